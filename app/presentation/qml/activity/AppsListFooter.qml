import QtQuick
import Corvantix.App

// Under the apps list: a page on its way, a failed page with a retry, or
// the hint that more pages follow.
Item {
    id: footer
    objectName: "appsFooter"
    property int mode: ActivityScreenController.AppsFooter.End
    property string error: ""
    signal retryRequested()
    height: mode === ActivityScreenController.AppsFooter.Error ? errorRow.implicitHeight + ScreenScale.px(28) : ScreenScale.px(44)

    Spinner {
        objectName: "appsLoadingMore"
        visible: footer.mode === ActivityScreenController.AppsFooter.Loading
        anchors.centerIn: parent
        width: ScreenScale.px(20)
        height: width
    }
    AppText {
        objectName: "appsScrollForMore"
        visible: footer.mode === ActivityScreenController.AppsFooter.More
        anchors.centerIn: parent
        text: "Scroll for more"
        role: Theme.caption
        color: Theme.textSecondary
    }
    Column {
        id: errorRow
        visible: footer.mode === ActivityScreenController.AppsFooter.Error
        anchors.centerIn: parent
        width: parent.width
        spacing: ScreenScale.px(6)
        AppText {
            width: parent.width
            text: footer.error
            color: Theme.error
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        PrimaryButton {
            objectName: "appsLoadMoreRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            outlined: true
            implicitWidth: ScreenScale.px(140)
            implicitHeight: ScreenScale.px(34)
            text: "Try again"
            onClicked: footer.retryRequested()
        }
    }
}
