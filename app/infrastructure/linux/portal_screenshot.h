#pragma once

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QImage>

#include <chrono>

namespace corvantix {

// The whole screen through the desktop portal, without its dialog: the
// desktop asks the user once whether the program may take screenshots and
// then answers silently. The portal writes the picture to a file, which is
// read and removed at once (screenshots are not kept on disk). A null image
// when there is no portal, it or the user refuses, or no answer comes within
// `patience` (the request is then withdrawn, closing any dialog left open).
QCoro::Task<QImage> portalScreenshot(std::chrono::milliseconds patience = std::chrono::seconds(60),
                                     QDBusConnection bus = QDBusConnection::sessionBus());

}  // namespace corvantix
