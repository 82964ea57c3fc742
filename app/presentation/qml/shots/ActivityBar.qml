import QtQuick
import Corvantix.App

// An icon and a thin green bar filled to `share` (0…1).
Item {
    id: bar
    property string icon: ""
    property real share: 0
    implicitHeight: ScreenScale.px(12)
    Icon {
        id: glyph
        name: bar.icon
        size: ScreenScale.px(12)
        anchors.verticalCenter: parent.verticalCenter
    }
    Rectangle {
        anchors.left: glyph.right
        anchors.leftMargin: ScreenScale.px(4)
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: ScreenScale.px(4)
        radius: height / 2
        color: Theme.usageTrack
        Rectangle {
            width: parent.width * Math.max(0, Math.min(1, bar.share))
            height: parent.height
            radius: height / 2
            color: Theme.activityGreen
        }
    }
}
