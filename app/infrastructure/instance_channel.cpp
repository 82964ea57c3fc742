#include "infrastructure/instance_channel.h"

#include "core/logging/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <utility>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvantix {
namespace {

constexpr char kShow[] = "show\n";
constexpr char kShown[] = "ok\n";

// The user the process at the other end of a connected socket runs as.
bool peerIsThisUser(const QLocalSocket& socket) {
  struct ucred credentials {};
  socklen_t length = sizeof credentials;
  if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
    return false;
  }
  return credentials.uid == ::getuid();
}

}  // namespace

InstanceChannel::InstanceChannel(QString folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {}

InstanceChannel::~InstanceChannel() = default;

namespace {

// A real folder (not a link) of this user's that no one else may enter.
bool isPrivateFolder(const QString& folder) {
  struct stat info {};
  return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

}  // namespace

QString InstanceChannel::defaultFolder() {
  // Somewhere of this user's alone: one folder shared by every user would
  // let another user's files decide whether this user's tracker may run.
  // The runtime folder when it really is this user's (a "su" keeps another
  // user's), else a name of this user's own in the temporary folder, else
  // (someone else took that name) the user's cache folder.
  QStringList candidates;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime)) {
    candidates << QDir(runtime).filePath(QStringLiteral("corvantix-tracker"));
  }
  candidates << QDir(QDir::tempPath()).filePath(QStringLiteral("corvantix-tracker-%1").arg(::getuid()));
  QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
  if (cache.isEmpty() || !QDir::isAbsolutePath(cache)) cache = QDir::home().filePath(QStringLiteral(".cache"));
  candidates << QDir(cache).filePath(QStringLiteral("corvantix-tracker"));
  for (const QString& candidate : candidates) {
    QDir().mkpath(QFileInfo(candidate).absolutePath());
    const QByteArray path = QFile::encodeName(candidate);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) continue;
    if (isPrivateFolder(candidate)) return candidate;
  }
  return candidates.first();  // none usable: its user's checks refuse it
}

QString InstanceChannel::socketPath() const { return QDir(folder_).filePath(QStringLiteral("instance.socket")); }

bool ensurePrivateFolder(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
  if (!isPrivateFolder(folder)) {
    qCWarning(lcStartup).noquote() << "the folder is not private to this user; not used:" << folder;
    return false;
  }
  return true;
}

bool InstanceChannel::folderIsPrivate() const { return ensurePrivateFolder(folder_); }

bool InstanceChannel::listen() {
  if (server_ != nullptr) return true;
  if (!folderIsPrivate()) return false;
  // Only the holder of the single-instance lock listens, so a socket file
  // here is one a crashed instance left.
  QLocalServer::removeServer(socketPath());
  auto* server = new QLocalServer(this);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(socketPath())) {
    qCWarning(lcStartup).noquote() << "the instance channel cannot listen:" << server->errorString();
    delete server;
    return false;
  }
  server_ = server;
  connect(server_, &QLocalServer::newConnection, this, &InstanceChannel::answer);
  return true;
}

void InstanceChannel::answer() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsThisUser(*socket)) {
      qCWarning(lcStartup) << "the instance channel refused a process of another user";
      socket->abort();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > 64) socket->abort();  // not one of ours
        return;
      }
      if (socket->readLine(64) == kShow) {
        socket->write(kShown);
        socket->flush();
        requestShow();
      }
      socket->disconnectFromServer();
    });
  }
}

void InstanceChannel::requestShow() {
  qCInfo(lcStartup) << "another start asked for the window";
  if (handler_) {
    handler_();
  } else {
    pendingShow_ = true;
  }
}

void InstanceChannel::setShowHandler(std::function<void()> handler) {
  handler_ = std::move(handler);
  if (handler_ && std::exchange(pendingShow_, false)) handler_();
}

bool InstanceChannel::askToShow(std::chrono::milliseconds limit) {
  const auto ms = static_cast<int>(limit.count());
  struct stat info {};
  if (!folderIsPrivate() || ::lstat(QFile::encodeName(socketPath()).constData(), &info) != 0) return false;
  QLocalSocket socket;
  socket.connectToServer(socketPath());
  if (!socket.waitForConnected(ms)) return false;
  if (!peerIsThisUser(socket)) {
    qCWarning(lcStartup) << "the instance channel is held by another user's process; not used";
    return false;
  }
  socket.write(kShow);
  if (!socket.waitForBytesWritten(ms)) return false;
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(ms)) return false;
  }
  return socket.readLine(64) == kShown;
}

}  // namespace corvantix
