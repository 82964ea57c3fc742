import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// Password recovery as a page: account → code → new password → done.
// Returns {email, serviceCode} from the confirmation; nothing otherwise.
Rectangle {
    id: screen
    objectName: "forgotPasswordScreen"
    property int routeId: -1
    property string initialEmail: ""
    property string initialServiceCode: ""
    readonly property var cubit: AppScope.forgotPassword
    readonly property var st: cubit.state
    property string lastError: ""
    property bool wasReset: false
    color: Theme.white

    Component.onCompleted: cubit.start(initialEmail, initialServiceCode)
    Component.onDestruction: cubit.reset()

    Connections {
        target: screen.cubit
        function onStateChanged() {
            const s = screen.cubit.state
            if (s.hasError && s.error !== screen.lastError) messageBar.show(s.error, true)
            screen.lastError = s.hasError ? s.error : ""
            if (screen.wasReset && s.isVerify) verifyView.clear()
            screen.wasReset = s.isReset
        }
    }

    function back() {
        if (st.isRequest) AppScope.navigator.finish(routeId, undefined)
        else cubit.goBack()
    }

    // A page takes the keyboard and pointer: nothing reaches the screen below.
    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }

    DesktopTitleBar {
        id: titleBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        onMinimizeRequested: AppScope.appWindow.hideWindow()
        onCloseRequested: AppScope.appWindow.hideWindow()
    }

    BrandGradient {
        id: header
        objectName: "recoveryHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        height: ScreenScale.px(104)

        ActionButton {
            id: backButton
            objectName: "recoveryBack"
            visible: !screen.st.isSuccess
            enabled: !screen.st.isLoading
            anchors.left: parent.left
            anchors.leftMargin: ScreenScale.px(8)
            anchors.top: parent.top
            anchors.topMargin: ScreenScale.px(10)
            width: ScreenScale.px(36)
            height: ScreenScale.px(36)
            focusPolicy: Qt.TabFocus
            Accessible.name: "Back"
            ToolTip.visible: hovered
            ToolTip.text: "Back"
            onClicked: screen.back()
            background: Rectangle {
                radius: width / 2
                color: backButton.hovered || backButton.visualFocus ? Theme.decoration : Theme.none
            }
            contentItem: Item {
                Icon {
                    anchors.centerIn: parent
                    name: "arrow_back"
                    size: ScreenScale.px(20)
                    color: backButton.enabled ? Theme.textOnBrand : Theme.textOnBrandFaint
                }
            }
        }
        Column {
            anchors.left: parent.left
            anchors.leftMargin: ScreenScale.px(52)
            anchors.right: parent.right
            anchors.rightMargin: ScreenScale.px(24)
            anchors.verticalCenter: parent.verticalCenter
            spacing: ScreenScale.px(4)
            AppText {
                objectName: "recoveryTitle"
                width: parent.width
                text: screen.st.title
                role: Theme.heading
                color: Theme.textOnBrand
                elide: Text.ElideRight
            }
            AppText {
                objectName: "recoverySubtitle"
                visible: text !== ""
                width: parent.width
                text: screen.st.subtitle
                role: Theme.label
                color: Theme.textOnBrand
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        Row {
            objectName: "stepDots"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: ScreenScale.px(10)
            spacing: ScreenScale.px(5)
            Repeater {
                model: 3
                Rectangle {
                    required property int index
                    width: ScreenScale.px(7)
                    height: width
                    radius: width / 2
                    color: index < screen.st.solidDots ? Theme.textOnBrand : Theme.textOnBrandFaint
                }
            }
        }
    }

    Flickable {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: Math.max(height, steps.height + ScreenScale.px(40))
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Item {
            id: steps
            width: Math.min(ScreenScale.px(360), body.width - ScreenScale.px(48))
            height: Math.max(requestView.implicitHeight, verifyView.implicitHeight, resetView.implicitHeight,
                             successView.implicitHeight)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(ScreenScale.px(20), (body.height - height) / 2)

            RecoveryRequestStep {
                id: requestView
                cubit: screen.cubit
                st: screen.st
                current: screen.st.isRequest
                initialEmail: screen.initialEmail
                initialServiceCode: screen.initialServiceCode
            }
            RecoveryCodeStep {
                id: verifyView
                cubit: screen.cubit
                st: screen.st
                current: screen.st.isVerify
            }
            RecoveryPasswordStep {
                id: resetView
                cubit: screen.cubit
                st: screen.st
                current: screen.st.isReset
            }
            RecoverySuccessStep {
                id: successView
                cubit: screen.cubit
                st: screen.st
                current: screen.st.isSuccess
                onReturnRequested: AppScope.navigator.finish(screen.routeId,
                                                             { email: screen.st.email, serviceCode: screen.st.serviceCode })
            }
        }
    }

    Keys.onEscapePressed: if (!st.isLoading && !st.isSuccess) back()

    MessageBar { id: messageBar }
}
