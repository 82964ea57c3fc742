import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// "All", "Apps", "Websites": the chosen one filled; radio buttons for a
// keyboard and a screen reader.
Row {
    id: chips
    property int current: 0
    signal chosen(int filter)
    spacing: ScreenScale.px(8)
    Accessible.role: Accessible.Grouping
    Accessible.name: "Show"
    Repeater {
        model: ["All", "Apps", "Websites"]
        ActionChoice {
            id: chip
            required property int index
            required property string modelData
            readonly property bool chosenNow: index === chips.current
            objectName: "appsFilter_" + modelData
            width: label.implicitWidth + ScreenScale.px(24)
            height: ScreenScale.px(30)
            text: modelData
            checked: chosenNow
            Accessible.name: modelData
            Accessible.checked: chosenNow
            onClicked: if (!chosenNow) chips.chosen(index)
            background: Rectangle {
                radius: height / 2
                color: chip.chosenNow ? Theme.brand : (chip.hovered ? Theme.hover : Theme.white)
                border.color: chip.chosenNow ? Theme.brand : Theme.divider
                FocusRing { control: chip; cornerRadius: height / 2 }
            }
            contentItem: AppText {
                id: label
                text: chip.modelData
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: chip.chosenNow ? Theme.textOnBrand : Theme.textPrimary
                font.weight: chip.chosenNow ? Font.DemiBold : Font.Normal
                Accessible.ignored: true
            }
        }
    }
}
