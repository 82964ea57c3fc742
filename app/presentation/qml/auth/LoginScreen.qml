import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// Sign-in: the brand panel above the form (two fifths and three fifths of
// the height below the title bar).
Rectangle {
    id: screen
    objectName: "loginScreen"
    color: Theme.white

    readonly property bool loading: AppScope.auth.state.isLoading

    function submit() {
        emailField.errorText = AuthFormRules.requiredTrimmed(emailField.text)
        passwordField.errorText = AuthFormRules.requiredExact(passwordField.text)
        serviceCodeField.errorText = AuthFormRules.requiredTrimmed(serviceCodeField.text)
        if (emailField.errorText !== "" || passwordField.errorText !== "" || serviceCodeField.errorText !== "")
            return
        AppScope.auth.submitLogin(emailField.text.trim(), passwordField.text, serviceCodeField.text.trim())
    }

    EnvironmentMenuGesture {
        id: gesture
        onOpenRequested: routes.openServerMenu()
    }

    LoginScreenController {
        id: routes
        onServerChosen: (key) => messageBar.show("Server: " + key, false, 2000)
        onAccountRecovered: (email, serviceCode) => {
            emailField.text = email
            serviceCodeField.text = serviceCode
        }
        onRouteClosed: Qt.callLater(emailField.forceFocus)
    }

    Connections {
        target: AppScope.auth
        function onLoginFailed(message) { messageBar.show(message, true) }
    }

    DesktopTitleBar {
        id: titleBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        onMinimizeRequested: AppScope.appWindow.hideWindow()
        onCloseRequested: AppScope.appWindow.hideWindow()
    }

    BrandPanel {
        id: brand
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        height: (screen.height - titleBar.height) * 2 / 5
        onLogoTapped: gesture.tap()
        onLogoLongPressed: gesture.longPress()
    }

    Item {
        id: formPanel
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: brand.bottom
        anchors.bottom: parent.bottom

        Column {
            id: form
            width: Math.min(ScreenScale.px(360), formPanel.width - ScreenScale.px(48))
            anchors.centerIn: parent
            spacing: ScreenScale.px(4)
            scale: Math.min(1, (formPanel.height - ScreenScale.px(20)) / Math.max(1, implicitHeight))

            AuthLabel { text: "Email" }
            AuthField {
                id: emailField
                objectName: "loginEmail"
                width: parent.width
                hint: "jane.doe@company.com"
                iconName: "mail_outline"
                accessibleName: "Email"
                input.inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                onAccepted: passwordField.forceFocus()
                Component.onCompleted: forceFocus()
            }
            AuthLabel { text: "Password" }
            AuthField {
                id: passwordField
                objectName: "loginPassword"
                width: parent.width
                hint: "••••••••"
                iconName: "lock_outline"
                password: true
                accessibleName: "Password"
                input.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                onAccepted: serviceCodeField.forceFocus()
            }
            AuthLabel { text: "Service Code" }
            AuthField {
                id: serviceCodeField
                objectName: "loginServiceCode"
                width: parent.width
                hint: "acme.jane"
                iconName: "business"
                accessibleName: "Service Code"
                onAccepted: screen.submit()
            }
            Item {
                width: parent.width
                height: forgot.implicitHeight
                ActionButton {
                    id: forgot
                    objectName: "forgotPasswordLink"
                    anchors.right: parent.right
                    text: "Forgot password?"
                    focusPolicy: Qt.TabFocus
                    Accessible.role: Accessible.Link
                    contentItem: AppText {
                        text: forgot.text
                        role: Theme.labelStrong
                        font.underline: forgot.hovered || forgot.visualFocus
                        color: Theme.brand
                        topPadding: ScreenScale.px(2)
                        bottomPadding: ScreenScale.px(4)
                    }
                    background: null
                    onClicked: routes.openPasswordRecovery(emailField.text, serviceCodeField.text)
                }
            }
            AuthSubmitButton {
                objectName: "signInButton"
                width: parent.width
                text: "Sign In"
                loading: screen.loading
                onClicked: screen.submit()
            }
        }
    }

    // Messages float over the lower edge of the brand panel, where they
    // never cover a field or the button.
    Item {
        anchors.fill: brand
        MessageBar { id: messageBar }
    }
}
