import QtQuick
import Corvantix.App
import QtQuick.Controls.Basic

// The trailing eye of a password field: crossed out while the text is hidden.
AbstractButton {
    id: toggle
    property bool obscured: true
    implicitWidth: ScreenScale.px(32)
    implicitHeight: ScreenScale.px(32)
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: obscured ? "Show password" : "Hide password"
    HoverHandler { cursorShape: Qt.PointingHandCursor }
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
