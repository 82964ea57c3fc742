import QtQuick
import Corvantix.App

// A Material Design icon by its ligature name ("cloud_off", "schedule", …).
// Takes no space and shows nothing when the icon font is missing, rather
// than spelling out the ligature's name.
Text {
    property string name: ""
    property real size: ScreenScale.px(18)
    text: Theme.iconsAvailable ? name : ""
    visible: Theme.iconsAvailable
    font.family: Theme.iconFamily
    font.pixelSize: size
    color: Theme.textSecondary
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    Accessible.ignored: true
}
