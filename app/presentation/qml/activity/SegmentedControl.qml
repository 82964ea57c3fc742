import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// A row of equal segments, one of them selected: tabs, each taken by Tab
// and chosen with Space, Enter or the accessible Press.
Rectangle {
    id: control
    property var labels: []
    property int current: 0
    signal selected(int index)
    height: ScreenScale.px(34)
    radius: ScreenScale.px(8)
    color: Theme.white
    border.color: Theme.divider
    Accessible.role: Accessible.PageTabList
    Accessible.name: labels.join(", ")
    Row {
        anchors.fill: parent
        anchors.margins: ScreenScale.px(3)
        Repeater {
            model: control.labels
            ActionTab {
                id: segment
                required property int index
                required property string modelData
                readonly property bool chosen: index === control.current
                checked: chosen
                objectName: "segment_" + modelData
                width: parent.width / control.labels.length
                height: parent.height
                text: modelData
                Accessible.name: modelData
                Accessible.selected: chosen
                Accessible.selectable: true
                onClicked: control.selected(index)
                background: Rectangle {
                    radius: ScreenScale.px(6)
                    color: segment.chosen ? Theme.brandTintStrong : (segment.hovered ? Theme.background : Theme.white)
                    FocusRing { control: segment; gap: 0; cornerRadius: ScreenScale.px(6) }
                }
                contentItem: AppText {
                    text: segment.modelData
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: segment.chosen ? Theme.brandDark : Theme.textSecondary
                    font.weight: segment.chosen ? Font.DemiBold : Font.Normal
                    Accessible.ignored: true
                }
            }
        }
    }
}
