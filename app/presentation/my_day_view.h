#pragma once

#include "core/time/scheduler.h"
#include "domain/services/my_day.h"

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QUrl>
#include <QVariantList>

#include <memory>

namespace corvantix {

class AppScope;

// The rows the view shows, one map each: a stretch ("kind", "time",
// "since 10:05" and no length for the `open` one going on now,
// "length", "sentence", "tone") and an item sent ("what", "time",
// "figures", "state", "tone", "picture").
QVariantMap stretchRow(const DayStretch& stretch, bool open);
QVariantMap sentRow(const SentItem& item);
// "Taken by the service today: 2 h 5 min tracked, …".
QString sentTotalsText(const SentTotals& totals, bool anySent);

// The My day tab: reads the day from the local records when the tab shows,
// again each minute while it stays shown, and saves it as CSV.
class MyDayController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
  Q_PROPERTY(Body body READ body NOTIFY changed)
  Q_PROPERTY(QVariantList stretches READ stretches NOTIFY changed)
  Q_PROPERTY(QVariantList sent READ sent NOTIFY changed)
  Q_PROPERTY(QString sentTotals READ sentTotals NOTIFY changed)
  Q_PROPERTY(QString failure READ failure NOTIFY changed)
  // Where "Save my day" offers to save: today's file in the documents.
  Q_PROPERTY(QUrl suggestedFile READ suggestedFile NOTIFY changed)

 public:
  enum class Body { Loading, Failed, Content };
  Q_ENUM(Body)
  static constexpr std::chrono::minutes kRereadEvery{1};

  explicit MyDayController(QObject* parent = nullptr);
  ~MyDayController() override;
  void classBegin() override {}
  void componentComplete() override;

  [[nodiscard]] bool shown() const { return shown_; }
  void setShown(bool shown);
  [[nodiscard]] Body body() const { return body_; }
  [[nodiscard]] QVariantList stretches() const { return stretches_; }
  [[nodiscard]] QVariantList sent() const { return sent_; }
  [[nodiscard]] QString sentTotals() const { return sentTotals_; }
  [[nodiscard]] QString failure() const { return failure_; }
  [[nodiscard]] QUrl suggestedFile() const;
  [[nodiscard]] const MyDay& day() const { return day_; }

  Q_INVOKABLE void reload();
  // Writes the day as CSV to `file` (a local file the user chose) and says
  // how it went in a message.
  Q_INVOKABLE void save(const QUrl& file);

  QCoro::Task<> reloadNow();

 signals:
  void shownChanged();
  void changed();
  // A floating message for the user: the file saved, or why it was not.
  void message(const QString& text, bool error);

 private:
  // Reads now and each minute while shown; stops reading when not.
  void follow();

  AppScope* scope_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool shown_ = false;
  bool reading_ = false;
  Body body_ = Body::Loading;
  MyDay day_;
  QVariantList stretches_;
  QVariantList sent_;
  QString sentTotals_;
  QString failure_;
  TimerPtr reread_;
};

}  // namespace corvantix
