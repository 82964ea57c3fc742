// The stand-in portal back end as a process of its own on the session bus,
// for the journeys on desktops whose own back end cannot work headless:
//   portal_standin <portal-dir> <desktops> <pictures-dir>
// writes the file by which the portal's front end finds it into
// <portal-dir> (XDG_DESKTOP_PORTAL_DIR) for <desktops>, prints "ready" and
// serves until killed, writing its pictures into <pictures-dir>.
#include "standin_portal.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: portal_standin <portal-dir> <desktops> <pictures-dir>\n");
    return 2;
  }
  using corvantix::testing::StandinPortalBackend;
  if (!StandinPortalBackend::writePortalFile(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]))) {
    std::fprintf(stderr, "portal_standin: cannot write the portal file\n");
    return 1;
  }
  StandinPortalBackend::Behaviour screen;
  screen.size = QSize(1920, 1080);  // the journeys' screen
  StandinPortalBackend backend{QString::fromLocal8Bit(argv[3]), screen};
  if (!backend.serve(QDBusConnection::sessionBus())) {
    std::fprintf(stderr, "portal_standin: cannot serve on the session bus\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return QCoreApplication::exec();
}
