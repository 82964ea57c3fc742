import QtQuick
import Corvantix.App

// Recovery, third step: the new password, twice.
StepView {
    id: step
    required property var cubit
    required property var st
    AuthLabel { text: "New Password" }
    AuthField {
        id: newPassword
        objectName: "recoveryNewPassword"
        width: parent.width
        hint: "••••••••"
        iconName: "lock_outline"
        password: true
        accessibleName: "New Password"
        onAccepted: confirmation.forceFocus()
    }
    PasswordRequirementsBox {
        width: parent.width
        password: newPassword.text
        visible: newPassword.text !== "" && !AuthFormRules.isStrongPassword(newPassword.text)
    }
    AuthLabel { text: "Password Confirmation" }
    AuthField {
        id: confirmation
        objectName: "recoveryConfirmation"
        width: parent.width
        hint: "••••••••"
        iconName: "lock_outline"
        password: true
        accessibleName: "Password Confirmation"
        onAccepted: step.submit()
    }
    Item { width: 1; height: ScreenScale.px(4) }
    AuthSubmitButton {
        objectName: "recoverySave"
        width: parent.width
        text: "Save"
        loading: step.st.isLoading
        onClicked: step.submit()
    }
    function submit() {
        newPassword.errorText = AuthFormRules.newPasswordError(newPassword.text)
        confirmation.errorText = AuthFormRules.confirmationError(confirmation.text, newPassword.text)
        if (newPassword.errorText === "" && confirmation.errorText === "")
            step.cubit.submitNewPassword(confirmation.text, newPassword.text)
    }
}
