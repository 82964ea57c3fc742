import QtQuick
import Corvantix.App

// A round badge: the colour at 10 % behind the icon in that colour.
Rectangle {
    property string icon: ""
    property color tint: Theme.brand
    width: ScreenScale.px(56); height: width; radius: width / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.1)
    Icon { anchors.centerIn: parent; name: parent.icon; size: parent.width * 0.5; color: parent.tint }
}
