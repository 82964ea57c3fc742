import QtQuick
import Corvantix.App

// The window's floating overlay shape. Its strip (running time, the one
// button, expand and hide) is built with the desktop shell.
Rectangle {
    objectName: "floatingTrackerShell"
    color: Theme.floatingBackground
}
