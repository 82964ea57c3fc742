import QtQuick
import Corvantix.App

// Recovery, done: back to the sign-in with the account filled in.
StepView {
    id: step
    required property var cubit
    required property var st
    signal returnRequested()
    Rectangle {
        width: ScreenScale.px(64)
        height: width
        radius: width / 2
        color: Theme.brandTintStrong
        anchors.horizontalCenter: parent.horizontalCenter
        Icon {
            anchors.centerIn: parent
            name: "check"
            size: ScreenScale.px(34)
            color: Theme.brand
        }
    }
    AppText {
        width: parent.width
        text: "Password changed successfully"
        role: Theme.heading
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    AppText {
        width: parent.width
        text: "Your password has been updated successfully. You can now sign in with your new password."
        role: Theme.label
        color: Theme.textSecondary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    AuthSubmitButton {
        objectName: "recoveryReturn"
        width: parent.width
        text: "Return to Login"
        onClicked: step.returnRequested()
    }
}
