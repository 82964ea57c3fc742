import QtQuick
import Corvantix.App

// The apps list before its first page, without items, or after a failed
// first page.
Item {
    id: view
    objectName: "appsEmpty"
    property int body: ActivityScreenController.AppsBody.Loading
    property string error: ""
    signal retryRequested()
    implicitHeight: body === ActivityScreenController.AppsBody.Loading ? ScreenScale.px(100) : column.implicitHeight + ScreenScale.px(24)
    height: implicitHeight

    Spinner {
        visible: view.body === ActivityScreenController.AppsBody.Loading
        anchors.centerIn: parent
        width: ScreenScale.px(30)
        height: width
    }
    Column {
        id: column
        visible: view.body !== ActivityScreenController.AppsBody.Loading
        y: ScreenScale.px(12)
        width: parent.width
        spacing: ScreenScale.px(8)
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: view.body === ActivityScreenController.AppsBody.Error ? "error_outline" : "apps"
            size: ScreenScale.px(40)
            color: view.body === ActivityScreenController.AppsBody.Error ? Theme.error : Theme.textHint
        }
        AppText {
            objectName: "appsEmptyTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: view.body === ActivityScreenController.AppsBody.Error ? "Could not load apps" : "No apps yet"
            role: Theme.bodyStrong
        }
        AppText {
            objectName: "appsEmptyText"
            width: parent.width
            text: view.body === ActivityScreenController.AppsBody.Error ? view.error : "Apps and websites appear here once the timer has run today."
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        PrimaryButton {
            objectName: "appsRetry"
            visible: view.body === ActivityScreenController.AppsBody.Error
            anchors.horizontalCenter: parent.horizontalCenter
            outlined: true
            implicitWidth: ScreenScale.px(140)
            implicitHeight: ScreenScale.px(36)
            text: "Try again"
            onClicked: view.retryRequested()
        }
    }
}
