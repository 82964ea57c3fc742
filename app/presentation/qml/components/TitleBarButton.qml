import QtQuick
import Corvantix.App
import QtQuick.Controls.Basic

// One of the title bar's window buttons: 46 × 32, the label as tooltip.
AbstractButton {
    id: button
    property string iconName: ""
    property color hoverColor: Theme.hover
    property bool destructiveHover: false
    implicitWidth: ScreenScale.px(46)
    implicitHeight: ScreenScale.px(32)
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: text
    HoverHandler { cursorShape: Qt.PointingHandCursor }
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
