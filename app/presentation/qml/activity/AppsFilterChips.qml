import QtQuick
import Corvantix.App

// "All", "Apps", "Websites": the chosen one filled.
Row {
    id: chips
    property int current: 0
    signal chosen(int filter)
    spacing: ScreenScale.px(8)
    Repeater {
        model: ["All", "Apps", "Websites"]
        Rectangle {
            id: chip
            required property int index
            required property string modelData
            objectName: "appsFilter_" + modelData
            width: label.implicitWidth + ScreenScale.px(24)
            height: ScreenScale.px(30)
            radius: height / 2
            readonly property bool chosenNow: index === chips.current
            color: chosenNow ? Theme.brand : (hover.hovered ? Theme.hover : Theme.white)
            border.color: chosenNow ? Theme.brand : Theme.divider
            Accessible.role: Accessible.RadioButton
            Accessible.name: modelData
            Accessible.checked: chosenNow
            AppText {
                id: label
                anchors.centerIn: parent
                text: chip.modelData
                color: chip.chosenNow ? Theme.textOnBrand : Theme.textPrimary
                font.weight: chip.chosenNow ? Font.DemiBold : Font.Normal
            }
            HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: if (!chip.chosenNow) chips.chosen(chip.index) }
        }
    }
}
