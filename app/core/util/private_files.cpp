#include "core/util/private_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvantix {

bool makePrivateDir(const QString& path) {
  if (!QDir().mkpath(path)) return false;
  // chmod, not the mode given at creation: that one passes through the umask.
  return ::chmod(QFile::encodeName(path).constData(), S_IRWXU) == 0;
}

bool makePrivateFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return false;
  const bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  ::close(fd);
  return ok;
}

void tightenFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::lstat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  if ((info.st_mode & 07777) != (S_IRUSR | S_IWUSR)) ::chmod(name.constData(), S_IRUSR | S_IWUSR);
}

void tightenFilesIn(const QString& folder) {
  QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  while (files.hasNext()) tightenFile(files.next());
}

}  // namespace corvantix
