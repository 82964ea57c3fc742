import QtQuick
import Corvantix.App

// Shown while signing out; refuses to be closed by the user.
AppDialog {
    objectName: "logoutProgressDialog"
    dismissible: false
    accessibleName: "Logging out…"
    width: ScreenScale.px(220)
    Row {
        spacing: ScreenScale.px(12)
        anchors.horizontalCenter: parent.horizontalCenter
        Spinner { width: ScreenScale.px(20); height: ScreenScale.px(20); color: Theme.brand }
        AppText {
            text: "Logging out…"
            role: Theme.body
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
