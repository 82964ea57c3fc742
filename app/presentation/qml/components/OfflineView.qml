import QtQuick
import Corvantix.App
import QtQuick.Controls.Basic

// The full-area panel for a load that failed for lack of a connection.
Item {
    id: view
    objectName: "offlineView"
    property string message: ""
    signal retryRequested()

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, card.height + ScreenScale.px(32))
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Rectangle {
            id: card
            width: Math.min(parent.width - ScreenScale.px(32), ScreenScale.px(340))
            height: column.implicitHeight + ScreenScale.px(40)
            anchors.centerIn: parent
            radius: ScreenScale.px(14)
            color: Theme.white
            border.color: Theme.divider
            Column {
                id: column
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: ScreenScale.px(20)
                spacing: ScreenScale.px(10)
                Rectangle {
                    width: ScreenScale.px(52)
                    height: width
                    radius: width / 2
                    color: Theme.offlineBackground
                    anchors.horizontalCenter: parent.horizontalCenter
                    Icon {
                        anchors.centerIn: parent
                        name: "cloud_off"
                        size: ScreenScale.px(26)
                        color: Theme.offlineText
                    }
                }
                AppText {
                    width: parent.width
                    text: "You're offline"
                    role: Theme.heading
                    horizontalAlignment: Text.AlignHCenter
                }
                AppText {
                    objectName: "offlineMessage"
                    width: parent.width
                    text: view.message
                    role: Theme.label
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
                PrimaryButton {
                    objectName: "offlineRetry"
                    width: parent.width
                    text: "Try again"
                    onClicked: view.retryRequested()
                }
            }
        }
    }
}
