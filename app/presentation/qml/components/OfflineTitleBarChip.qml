import QtQuick
import Corvantix.App
import QtQuick.Controls.Basic

// "Offline" in the title bar while the connection is down; no space otherwise.
Rectangle {
    id: chip
    objectName: "offlineChip"
    readonly property bool offline: AppScope.connectivity.state.offline
    visible: offline
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    width: offline ? row.implicitWidth + ScreenScale.px(16) : 0
    height: ScreenScale.px(20)
    radius: height / 2
    color: Theme.offlineBackground
    Accessible.name: "Offline"
    Row {
        id: row
        anchors.centerIn: parent
        spacing: ScreenScale.px(4)
        Icon {
            name: "cloud_off"
            size: ScreenScale.px(13)
            color: Theme.offlineText
            anchors.verticalCenter: parent.verticalCenter
        }
        AppText {
            text: "Offline"
            role: Theme.captionStrong
            color: Theme.offlineText
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered
    ToolTip.text: "You're offline — we'll reconnect automatically."
}
