import QtQuick
import Corvantix.App

// A row of equal segments, one of them selected.
Rectangle {
    id: control
    property var labels: []
    property int current: 0
    signal selected(int index)
    height: ScreenScale.px(34)
    radius: ScreenScale.px(8)
    color: Theme.white
    border.color: Theme.divider
    Row {
        anchors.fill: parent
        anchors.margins: ScreenScale.px(3)
        Repeater {
            model: control.labels
            Rectangle {
                id: segment
                required property int index
                required property string modelData
                objectName: "segment_" + modelData
                width: parent.width / control.labels.length
                height: parent.height
                radius: ScreenScale.px(6)
                color: index === control.current ? Theme.brandTintStrong : (hover.hovered ? Theme.background : "transparent")
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData
                Accessible.selected: index === control.current
                AppText {
                    anchors.centerIn: parent
                    text: segment.modelData
                    color: segment.index === control.current ? Theme.brandDark : Theme.textSecondary
                    font.weight: segment.index === control.current ? Font.DemiBold : Font.Normal
                }
                HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
                TapHandler { onTapped: control.selected(segment.index) }
            }
        }
    }
}
