import QtQuick
import Corvantix.App

// "Are you sure you want to log out?" — yes or no.
AppDialog {
    id: dialog
    objectName: "logoutConfirmDialog"
    title: "Log out"
    description: "Are you sure you want to log out?"
    AppText {
        width: parent.width
        text: "Are you sure you want to log out?"
        role: Theme.body
        color: Theme.textSecondary
        wrapMode: Text.Wrap
    }
    Row {
        anchors.right: parent.right
        spacing: ScreenScale.px(8)
        PrimaryButton {
            objectName: "logoutCancel"
            text: "Cancel"
            outlined: true
            width: ScreenScale.px(96)
            onClicked: dialog.answer(false)
        }
        PrimaryButton {
            objectName: "logoutConfirm"
            text: "Log out"
            filledColor: Theme.destructive
            width: ScreenScale.px(96)
            onClicked: dialog.answer(true)
            Component.onCompleted: forceActiveFocus()
        }
    }
}
