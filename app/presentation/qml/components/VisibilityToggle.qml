import QtQuick
import Corvantix.App
import QtQuick.Controls.Basic

// The trailing eye of a password field: crossed out while the text is hidden.
ActionButton {
    id: toggle
    property bool obscured: true
    implicitWidth: ScreenScale.px(32)
    implicitHeight: ScreenScale.px(32)
    focusPolicy: Qt.TabFocus
    Accessible.name: obscured ? "Show password" : "Hide password"
    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: toggle.obscured ? "visibility_off" : "visibility"
            size: ScreenScale.px(AuthFormStyles.iconSize)
            color: toggle.visualFocus ? Theme.brand : Theme.textHint
        }
    }
    background: null
}
