import QtQuick
import Corvantix.App
import QtQuick.Controls.Basic

// A small round icon button; its text is the tooltip and the accessible name.
ActionButton {
    id: button
    property string iconName: ""
    property color iconColor: Theme.textSecondary
    property color fill: Theme.none
    property real diameter: ScreenScale.px(30)
    implicitWidth: diameter
    implicitHeight: diameter
    ToolTip.visible: hovered && text !== ""
    ToolTip.delay: 600
    ToolTip.text: text
    background: Rectangle {
        radius: width / 2
        color: button.hovered ? Theme.hover : button.fill
        FocusRing { control: button; cornerRadius: width / 2 }
    }
    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: button.iconName
            size: button.diameter * 0.55
            color: button.iconColor
        }
    }
}
