#pragma once

#include "core/desktop/permission_gateway.h"

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace corvantix {

class TrackerHealthMonitor;

// The status rows of the permissions tab: on macOS the two permissions;
// on a desktop without permissions, what the display gives tracking. When
// the organisation requires a location, `locationService` says whether the
// desktop has a service to give one, and a row shows it.
// Each problem the tracker's own check finds is a row of its own.
QVariantList permissionRows(const std::optional<DesktopCapabilities>& desktop, bool accessibility, bool screenRecording,
                            std::optional<bool> locationService = std::nullopt, const QStringList& problems = {});

// The permissions tab: the state of what tracking needs, the requests and
// the ways to fix it. Refreshes when the tab is shown and whenever the
// application comes back to the foreground (a permission granted in the
// system's settings meanwhile shows up on return).
class PermissionsScreenController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
  Q_PROPERTY(bool desktop READ desktop NOTIFY changed)
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  Q_PROPERTY(bool requesting READ requesting NOTIFY changed)
  Q_PROPERTY(QString stepsText READ stepsText NOTIFY changed)
  // The desktop's accessibility is off, and so websites are not read.
  Q_PROPERTY(bool canTurnOnAccessibility READ canTurnOnAccessibility NOTIFY changed)

 public:
  static constexpr int kRequestHintMs = 6000;
  static constexpr int kResetMessageMs = 8000;

  explicit PermissionsScreenController(QObject* parent = nullptr);
  ~PermissionsScreenController() override;
  void classBegin() override {}
  void componentComplete() override;
  // Works over `gateway` (the scope's, once in QML).
  void attach(PermissionGateway& gateway);
  // Asked at each refresh: nothing when no location is required, else
  // whether the desktop has a location service.
  void setLocationCheck(std::function<std::optional<bool>()> check) { locationCheck_ = std::move(check); }

  [[nodiscard]] bool shown() const { return shown_; }
  void setShown(bool shown);
  [[nodiscard]] bool desktop() const { return desktop_.has_value(); }
  [[nodiscard]] QVariantList rows() const;
  [[nodiscard]] bool requesting() const { return requesting_; }
  [[nodiscard]] QString stepsText() const;
  [[nodiscard]] bool canTurnOnAccessibility() const { return desktop_ && !desktop_->accessibility; }

  Q_INVOKABLE void refresh();
  Q_INVOKABLE void requestAccessibility();
  Q_INVOKABLE void requestScreenRecording();
  Q_INVOKABLE void openAccessibilitySettings();
  Q_INVOKABLE void openScreenRecordingSettings();
  Q_INVOKABLE void resetStalePermissions();
  // Only at the user's word (the button beside the Websites row).
  Q_INVOKABLE void turnOnAccessibility();

  QCoro::Task<> refreshNow();
  QCoro::Task<> requestNow(bool accessibility);
  QCoro::Task<> resetNow();
  QCoro::Task<> turnOnAccessibilityNow();

  // What the tracker's own check finds now.

 signals:
  void shownChanged();
  void changed();
  // A floating message for `durationMs`.
  void messageRequested(const QString& text, int durationMs);

 private:
  TrackerHealthMonitor* health_ = nullptr;
  void onApplicationState(Qt::ApplicationState state);

  PermissionGateway* gateway_ = nullptr;
  // Cleared when the screen goes: answers that arrive later are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool shown_ = false;
  bool watchingApplication_ = false;
  std::optional<DesktopCapabilities> desktop_;
  bool accessibility_ = false;
  bool screenRecording_ = false;
  std::optional<bool> locationService_;
  std::function<std::optional<bool>()> locationCheck_;
  bool requesting_ = false;
};

}  // namespace corvantix
