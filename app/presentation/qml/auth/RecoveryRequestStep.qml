import QtQuick
import Corvantix.App

// Recovery, first step: the account whose password is to be reset.
StepView {
    id: step
    required property var cubit
    required property var st
    property string initialEmail: ""
    property string initialServiceCode: ""
    AuthLabel { text: "Email Or Username" }
    AuthField {
        id: recoveryEmail
        objectName: "recoveryEmail"
        width: parent.width
        text: step.initialEmail
        hint: "jane.doe@company.com"
        iconName: "person_outline"
        accessibleName: "Email Or Username"
        onAccepted: recoveryCode.forceFocus()
        Component.onCompleted: if (text === "") forceFocus()
    }
    AuthLabel { text: "Service Code" }
    AuthField {
        id: recoveryCode
        objectName: "recoveryServiceCode"
        width: parent.width
        text: step.initialServiceCode
        hint: "acme.jane"
        iconName: "business"
        accessibleName: "Service Code"
        onAccepted: step.submit()
    }
    Item { width: 1; height: ScreenScale.px(4) }
    AuthSubmitButton {
        objectName: "recoveryNext"
        width: parent.width
        text: "Next"
        loading: step.st.isLoading
        onClicked: step.submit()
    }
    function submit() {
        recoveryEmail.errorText = AuthFormRules.requiredTrimmed(recoveryEmail.text)
        recoveryCode.errorText = AuthFormRules.requiredTrimmed(recoveryCode.text)
        if (recoveryEmail.errorText === "" && recoveryCode.errorText === "")
            step.cubit.submitRequest(recoveryEmail.text, recoveryCode.text)
    }
}
