#pragma once

#include "domain/entities/desktop_tracking_models.h"
#include "presentation/appending_list_model.h"
#include "presentation/blocs/screenshots_cubit.h"

#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>

#include <vector>

namespace corvantix {

class AppScope;
class AppWindowCubit;

// "Jan 5, 2025 9:05:07 AM" in US English: the locale's abbreviated date and
// its time with seconds.
QString screenshotTimeText(const QDateTime& at, const QLocale& locale = QLocale());
// "512 B", "3.4 KB", "1.2 MB".
QString fileSizeText(qint64 bytes);
// `value` of the largest `largest`, within 0…1; 0 when nothing was counted.
double activityShare(qint64 value, qint64 largest);
// Whether the screenshot at `index` is the earliest captured of `items`.
bool isEarliestCapture(const std::vector<RemoteScreenshotEntity>& items, std::size_t index);

// The gallery's tiles, one row per loaded screenshot. A further page adds
// rows; the activity bars of every row follow the largest counts loaded.
class ScreenshotsListModel final : public AppendingListModel<RemoteScreenshotEntity> {
  Q_OBJECT

 public:
  enum Role { Source = Qt::UserRole + 1, HasImage, TimeText, SizeText, KeyboardShare, MouseShare, AccessibleText };
  using AppendingListModel::AppendingListModel;

  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  void sync(const std::vector<RemoteScreenshotEntity>& items);

 private:
  qint64 mostKeys_ = 0, mostClicks_ = 0;
};

// The Shots tab: the gallery's body, its labels and paging.
class ScreenshotsScreenController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(Body body READ body NOTIFY changed)
  // "20 of 57", or empty before anything was counted.
  Q_PROPERTY(QString countText READ countText NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(Footer footer READ footer NOTIFY changed)
  Q_PROPERTY(QAbstractListModel* model READ model CONSTANT)
  Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

 public:
  // The first page loading, the day not reached, no screenshots, or the
  // gallery.
  enum class Body { Loading, Offline, Empty, Grid };
  Q_ENUM(Body)
  // Under the gallery: the next page loading, more to scroll to, the end.
  enum class Footer { Loading, More, End };
  Q_ENUM(Footer)

  explicit ScreenshotsScreenController(QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  [[nodiscard]] Body body() const;
  static Body bodyOf(const ScreenshotsState& shots);
  static Footer footerOf(const ScreenshotsState& shots);
  [[nodiscard]] QString countText() const;
  [[nodiscard]] QString error() const;
  [[nodiscard]] Footer footer() const;
  [[nodiscard]] QAbstractListModel* model() { return &model_; }
  [[nodiscard]] bool shown() const { return shown_; }
  void setShown(bool shown);

  // A full reload; `silent` keeps the gallery on screen meanwhile.
  Q_INVOKABLE void reload(bool silent = false);
  // The gallery was laid out `width` × `height` units large.
  Q_INVOKABLE void layoutChanged(double width, double height);
  // Scrolled to `position` of `maximum`: within 320 units of the end the
  // next page loads.
  Q_INVOKABLE void scrolled(double position, double maximum);
  // Opens the preview at `index`; a screenshot without a picture says so.
  Q_INVOKABLE void openPreview(int index);

 signals:
  void changed();
  void shownChanged();
  // A short note for the message bar.
  void messageRequested(const QString& text);

 private:
  [[nodiscard]] const ScreenshotsState& state() const;
  void onState();

  AppScope* scope_ = nullptr;
  ScreenshotsListModel model_;
  int lastPageSize_ = 0;
  bool laidOut_ = false;
  bool firstLoadDone_ = false;
  bool shown_ = true;
};

// The preview dialog's content: the screenshot at `index` of the loaded
// ones, stepping through them.
class ScreenshotPreviewController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(int index READ index WRITE setIndex NOTIFY changed)
  Q_PROPERTY(QString source READ source NOTIFY changed)
  Q_PROPERTY(QString timeText READ timeText NOTIFY changed)
  Q_PROPERTY(QString positionText READ positionText NOTIFY changed)
  Q_PROPERTY(QString caption READ caption NOTIFY changed)
  Q_PROPERTY(QString keyboard READ keyboard NOTIFY changed)
  Q_PROPERTY(QString mouse READ mouse NOTIFY changed)
  Q_PROPERTY(QString identity READ identity NOTIFY changed)
  Q_PROPERTY(bool hasPrevious READ hasPrevious NOTIFY changed)
  Q_PROPERTY(bool hasNext READ hasNext NOTIFY changed)

 public:
  explicit ScreenshotPreviewController(QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  [[nodiscard]] int index() const { return index_; }
  void setIndex(int index);
  [[nodiscard]] QString source() const;
  [[nodiscard]] QString timeText() const;
  [[nodiscard]] QString positionText() const;
  [[nodiscard]] QString caption() const;
  [[nodiscard]] QString keyboard() const;
  [[nodiscard]] QString mouse() const;
  [[nodiscard]] QString identity() const;
  [[nodiscard]] bool hasPrevious() const { return index_ > 0; }
  [[nodiscard]] bool hasNext() const;

  Q_INVOKABLE void previous();
  Q_INVOKABLE void next();
  // The screenshot on view in the full-screen view, with the main window
  // full screen until that view closes; nothing while it is open or before
  // the screenshot has a picture.
  Q_INVOKABLE void showFullScreen();

 signals:
  void changed();
  void fullScreenClosed();

 private:
  [[nodiscard]] const std::vector<RemoteScreenshotEntity>& items() const;
  [[nodiscard]] const RemoteScreenshotEntity* current() const;

  static QCoro::Task<> fullScreen(QPointer<ScreenshotPreviewController> self, AppWindowCubit* window, QString source,
                                  QString timeText);

  AppScope* scope_ = nullptr;
  int index_ = 0;
  bool fullScreen_ = false;
};

}  // namespace corvantix
