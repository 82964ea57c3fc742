import QtQuick
import Corvantix.App

// A load that failed for a reason other than the connection.
Rectangle {
    id: view
    objectName: "activityError"
    property string message: ""
    signal retryRequested()
    height: column.implicitHeight + ScreenScale.px(40)
    radius: ScreenScale.px(14)
    color: Theme.white
    border.color: Theme.divider
    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(parent.width - ScreenScale.px(40), ScreenScale.px(320))
        spacing: ScreenScale.px(14)
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "error_outline"
            size: ScreenScale.px(36)
            color: Theme.error
        }
        AppText {
            objectName: "activityErrorText"
            width: parent.width
            text: view.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        PrimaryButton {
            objectName: "activityRetry"
            width: parent.width
            implicitHeight: ScreenScale.px(40)
            text: "Try again"
            onClicked: view.retryRequested()
        }
    }
}
