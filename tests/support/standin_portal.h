#pragma once

#include <QColor>
#include <QDBusConnection>
#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <chrono>

namespace corvantix::testing {

// How the stand-in portal back end answers.
struct StandinPortalBehaviour {
  bool allow = true;                     // the user's answer to the consent dialog
  std::chrono::milliseconds delay{200};  // how long each answer takes
  QSize size{640, 480};
  QColor left{0x1e, 0x88, 0xe5};
  QColor right{0xfb, 0x8c, 0x00};
};

// Stands in for a desktop's portal back end (the part that asks the user
// and takes the picture) behind the real portal front end
// (xdg-desktop-portal). The user is asked once, by the front end where it
// asks (through Access) or else at the first picture. Answers come later,
// on its event loop, as a person at a dialog and a compositor would give
// them. The picture is two halves of known colours, written as a PNG file
// into `dir` as the desktops do.
class StandinPortalBackend : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kName = "org.freedesktop.impl.portal.desktop.corvantixstandin";

  using Behaviour = StandinPortalBehaviour;

  explicit StandinPortalBackend(QString dir, Behaviour behaviour = {});
  // Owns the back end's name on `bus` and serves it there.
  bool serve(QDBusConnection bus);
  // Writes the file by which the front end finds this back end for the
  // desktops listed (XDG_CURRENT_DESKTOP), into `portalDir`
  // (XDG_DESKTOP_PORTAL_DIR).
  static bool writePortalFile(const QString& portalDir, const QString& desktops);

  [[nodiscard]] int consentAsked() const { return consentAsked_; }
  [[nodiscard]] int screenshotsTaken() const { return screenshotsTaken_; }
  [[nodiscard]] const Behaviour& behaviour() const { return behaviour_; }

  // Called by the interfaces' adaptors.
  void answerConsent(const class QDBusMessage& call);
  void answerScreenshot(const class QDBusMessage& call);

 private:
  QString dir_;
  Behaviour behaviour_;
  QDBusConnection bus_{QString()};
  bool askConsent();

  std::atomic<bool> consented_{false};
  std::atomic<int> consentAsked_{0};
  std::atomic<int> screenshotsTaken_{0};
};

}  // namespace corvantix::testing
