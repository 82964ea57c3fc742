import QtQuick
import Corvantix.App

// The floating transient message bar. show() replaces any message on screen.
Item {
    id: holder
    objectName: "messageBarHost"
    property string text: ""
    property bool error: true
    property bool showing: false
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    height: bar.height + ScreenScale.px(16)
    z: 100

    function show(message, isError, durationMs) {
        text = message
        error = isError === undefined ? true : isError
        hideTimer.interval = durationMs === undefined ? 4000 : durationMs
        showing = true
        bar.opacity = 1
        hideTimer.restart()
    }
    function hide() {
        hideTimer.stop()
        showing = false
        bar.opacity = 0
    }

    // Only the bar's own disappearance: nothing of the application waits on it.
    Timer { id: hideTimer; onTriggered: holder.hide() }

    Rectangle {
        id: bar
        objectName: "messageBar"
        opacity: 0
        // Shown at once, so the fade has frames to run in.
        visible: holder.showing || opacity > 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: ScreenScale.px(16)
        anchors.rightMargin: ScreenScale.px(16)
        height: label.implicitHeight + ScreenScale.px(20)
        radius: ScreenScale.px(8)
        color: holder.error ? Theme.messageBar : Theme.messageBarInfo
        // Read out by a screen reader as it appears, as an error or a notice.
        Accessible.role: Accessible.AlertMessage
        Accessible.name: holder.text
        Behavior on opacity { NumberAnimation { duration: 150 } }
        AppText {
            id: label
            objectName: "messageBarText"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: ScreenScale.px(14)
            anchors.rightMargin: ScreenScale.px(14)
            text: holder.text
            role: Theme.label
            color: Theme.textOnBrand
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
        }
        TapHandler { onTapped: holder.hide() }
    }
}
