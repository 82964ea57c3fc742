import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// One entry of the side navigation: a 40 × 40 icon button with its label as
// tooltip.
ActionTab {
    id: item
    property string iconName: ""
    property bool selected: false
    checked: selected
    property bool destructive: false
    implicitWidth: ScreenScale.px(40)
    implicitHeight: ScreenScale.px(40)
    focusPolicy: Qt.TabFocus
    ToolTip.visible: hovered || visualFocus
    ToolTip.delay: 500
    ToolTip.text: text
    background: Rectangle {
        radius: ScreenScale.px(10)
        color: item.selected ? Theme.brandTint : (item.hovered ? Theme.background : Theme.none)
        FocusRing { control: item; cornerRadius: ScreenScale.px(10) }
    }
    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: item.iconName
            size: ScreenScale.px(20)
            color: item.destructive ? Theme.destructive : item.selected ? Theme.brand : Theme.textSecondary
        }
    }
}
