import QtQuick
import Corvantix.App
import QtQuick.Controls.Basic

// A filled teal button; `filledColor` for destructive or other accents,
// `iconName` for an icon before the text.
ActionButton {
    id: button
    property color filledColor: Theme.brand
    property bool outlined: false
    property string iconName: ""
    implicitHeight: ScreenScale.px(36)
    padding: 6
    horizontalPadding: 8
    contentItem: Item {
        // From the label's own width: the label is narrowed to the room the
        // button has, which comes from this width, and would otherwise
        // shrink a button without a set width to nothing.
        implicitWidth: (icon.visible ? icon.width + content.spacing : 0) + label.implicitWidth
        implicitHeight: label.implicitHeight
        Row {
            id: content
            anchors.centerIn: parent
            spacing: ScreenScale.px(8)
            Icon {
                id: icon
                visible: button.iconName !== "" && Theme.iconsAvailable
                anchors.verticalCenter: parent.verticalCenter
                name: button.iconName
                color: label.color
            }
            AppText {
                id: label
                width: Math.min(implicitWidth, button.availableWidth - (icon.visible ? icon.width + content.spacing : 0))
                text: button.text
                role: Theme.bodyStrong
                color: button.outlined ? Theme.textPrimary : Theme.textOnBrand
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
        }
    }
    background: Rectangle {
        radius: ScreenScale.px(8)
        color: button.outlined ? (button.hovered ? Theme.background : Theme.white)
                               : (button.enabled ? button.filledColor : Theme.brandDisabled)
        border.width: button.outlined ? 1 : 0
        border.color: Theme.border
        opacity: button.down ? 0.85 : 1
        FocusRing { control: button; cornerRadius: ScreenScale.px(8) }
    }
}
