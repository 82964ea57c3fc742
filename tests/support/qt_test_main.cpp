// GoogleTest main with a Qt application object: tests use the event loop, QML
// and (offscreen by default) windows. A widgets application, as the program's
// host makes: the tray's menu is a widget.
#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
