import QtQuick
import Corvantix.App
import QtQuick.Controls.Basic

// One of the title bar's window buttons: 46 × 32, the label as tooltip.
ActionButton {
    id: button
    property string iconName: ""
    property color hoverColor: Theme.hover
    property bool destructiveHover: false
    implicitWidth: ScreenScale.px(46)
    implicitHeight: ScreenScale.px(32)
    focusPolicy: Qt.TabFocus
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: text
    background: Rectangle {
        color: button.hovered || button.visualFocus ? button.hoverColor : Theme.none
        FocusRing { control: button; gap: -2; cornerRadius: 0 }
    }
    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: button.iconName
            size: ScreenScale.px(16)
            color: button.destructiveHover && (button.hovered || button.visualFocus) ? Theme.white : Theme.textSecondary
        }
    }
}
