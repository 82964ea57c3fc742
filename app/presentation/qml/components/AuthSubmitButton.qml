import QtQuick
import Corvantix.App
import QtQuick.Controls.Basic

// The forms' full-width teal button: disabled with a white spinner while
// loading, otherwise the label.
ActionButton {
    id: button
    property bool loading: false
    enabled: !loading
    implicitHeight: ScreenScale.px(AuthFormStyles.submitHeight)
    padding: 6
    horizontalPadding: 8
    contentItem: Item {
        AppText {
            anchors.centerIn: parent
            visible: !button.loading
            text: button.text
            role: Theme.subheading
            color: Theme.textOnBrand
        }
        Spinner {
            objectName: button.objectName + "Spinner"
            anchors.centerIn: parent
            visible: button.loading
            width: ScreenScale.px(18)
            height: ScreenScale.px(18)
            color: Theme.textOnBrand
        }
    }
    background: Rectangle {
        radius: ScreenScale.px(10)
        color: button.loading || !button.enabled ? Theme.brandDisabled : Theme.brand
        opacity: button.down ? 0.9 : 1
        FocusRing { control: button; cornerRadius: ScreenScale.px(10) }
    }
}
