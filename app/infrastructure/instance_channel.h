#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class QLocalServer;

namespace corvantix {

// Makes `folder` (0700) when it is missing; true when it is a real folder
// (not a link) of this user's that no one else may enter.
bool ensurePrivateFolder(const QString& folder);

// How a second start reaches the running instance: a local socket in a
// folder that only this user may enter. The running instance listens; a
// second start asks it to show its window (which works even while the window
// is hidden in the tray, where focusing it by process id cannot reach it).
// Both ends check that the other runs as the same user.
class InstanceChannel : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kAnswerLimit{2000};

  // `folder` is created 0700 when missing and refused when it is a link, is
  // another user's or others may enter it.
  explicit InstanceChannel(QString folder, QObject* parent = nullptr);
  ~InstanceChannel() override;

  // "$XDG_RUNTIME_DIR/corvantix-tracker" when the runtime folder is this
  // user's, else "corvantix-tracker-<uid>" in the temporary folder, else
  // "corvantix-tracker" in the user's cache folder: the first that is (or
  // can be made) a private folder of this user's.
  static QString defaultFolder();
  [[nodiscard]] QString socketPath() const;

  // For the instance that holds the single-instance lock: a socket left by
  // a crashed instance is replaced. False when the folder is refused or the
  // socket cannot be made.
  bool listen();
  // Runs `handler` on each request to show the window; a request that came
  // before there was a handler runs it at once.
  void setShowHandler(std::function<void()> handler);
  // For a second start: true when the running instance answered.
  bool askToShow(std::chrono::milliseconds limit = kAnswerLimit);

 private:
  [[nodiscard]] bool folderIsPrivate() const;
  void answer();
  void requestShow();

  QString folder_;
  QLocalServer* server_ = nullptr;
  std::function<void()> handler_;
  bool pendingShow_ = false;
};

}  // namespace corvantix
