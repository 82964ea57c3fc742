import QtQuick
import Corvantix.App

// No screenshots for the day. Scrolls, so a pull still reaches the top.
Flickable {
    id: view
    objectName: "screenshotsEmpty"
    signal refreshRequested()
    // A short area gets the small drawing.
    readonly property bool compact: height < ScreenScale.px(260)
    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + ScreenScale.px(24))
    clip: true
    boundsBehavior: Flickable.DragOverBounds
    onDragEnded: if (contentY < -ScreenScale.px(64)) refreshRequested()

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(view.width - ScreenScale.px(32), ScreenScale.px(360))
        spacing: view.compact ? ScreenScale.px(6) : ScreenScale.px(12)
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: view.compact ? ScreenScale.px(44) : ScreenScale.px(72)
            height: width
            radius: width / 2
            color: Theme.brandTint
            Icon {
                anchors.centerIn: parent
                name: "photo_library"
                size: parent.width * 0.5
                color: Theme.brand
            }
        }
        AppText {
            width: parent.width
            text: "No screenshots for this date"
            role: Theme.heading
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        AppText {
            width: parent.width
            text: "Screenshots captured while the timer is running will appear here."
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        PrimaryButton {
            objectName: "screenshotsEmptyRefresh"
            anchors.horizontalCenter: parent.horizontalCenter
            outlined: true
            text: "Refresh"
            onClicked: view.refreshRequested()
        }
    }
}
