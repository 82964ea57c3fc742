import QtQuick
import Corvantix.App

// Recovery, second step: the code sent to the account's address.
StepView {
    id: step
    required property var cubit
    required property var st
    function clear() { otp.clear() }
    OtpCodeField {
        id: otp
        width: parent.width
        enabled: !step.st.isLoading
        hasError: step.st.hasError
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: ScreenScale.px(4)
        AppText {
            text: "Didn't you get the code?"
            role: Theme.label
            color: Theme.textSecondary
            anchors.verticalCenter: parent.verticalCenter
        }
        ActionButton {
            id: resend
            objectName: "recoveryResend"
            enabled: step.st.canResend
            text: step.st.resendText
            focusPolicy: Qt.TabFocus
            onClicked: step.cubit.submitResend()
            background: null
            contentItem: AppText {
                text: resend.text
                role: Theme.labelStrong
                font.underline: resend.visualFocus
                color: resend.enabled ? Theme.brand : Theme.textHint
            }
        }
    }
    AuthSubmitButton {
        objectName: "recoveryVerify"
        width: parent.width
        text: "Verify"
        loading: step.st.isLoading
        enabled: !step.st.isLoading && AuthFormRules.isValidOtp(otp.text)
        onClicked: step.cubit.submitCode(otp.text)
    }
}
