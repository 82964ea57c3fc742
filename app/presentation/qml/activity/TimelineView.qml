import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// The day in 15-minute blocks: a bar per block, then a card per block
// with data.
Item {
    id: view
    property int body: ActivityScreenController.TimelineBody.Empty
    property var bars: []
    property var cards: []
    property string startLabel: ""
    property string endLabel: ""
    implicitHeight: body === ActivityScreenController.TimelineBody.Chart ? chartColumn.implicitHeight : ScreenScale.px(120)
    height: implicitHeight

    Spinner {
        visible: view.body === ActivityScreenController.TimelineBody.Loading
        anchors.centerIn: parent
        width: ScreenScale.px(30)
        height: width
    }

    Column {
        objectName: "timelineEmpty"
        visible: view.body === ActivityScreenController.TimelineBody.Empty
        anchors.centerIn: parent
        width: parent.width
        spacing: ScreenScale.px(4)
        AppText { anchors.horizontalCenter: parent.horizontalCenter; text: "No timeline yet"; role: Theme.bodyStrong }
        AppText {
            width: parent.width
            text: "Your day is split into 15-minute blocks once the timer has run."
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    Column {
        id: chartColumn
        visible: view.body === ActivityScreenController.TimelineBody.Chart
        width: parent.width
        spacing: ScreenScale.px(12)

        Rectangle {
            width: parent.width
            height: chart.implicitHeight + ScreenScale.px(24)
            radius: ScreenScale.px(12)
            color: Theme.white
            border.color: Theme.divider
            Column {
                id: chart
                x: ScreenScale.px(12)
                y: ScreenScale.px(12)
                width: parent.width - ScreenScale.px(24)
                spacing: ScreenScale.px(8)
                Row {
                    spacing: ScreenScale.px(6)
                    Icon { name: "timeline"; size: ScreenScale.px(18); color: Theme.brand }
                    AppText { text: "15-minute activity"; role: Theme.bodyStrong }
                }

                // The plot: a 0–100 axis, five grid lines and the bars.
                // Tab reaches it; Left and Right step through the bars,
                // each bar's figures shown as on hover and read out.
                Item {
                    id: plot
                    objectName: "timelinePlot"
                    width: parent.width
                    height: ScreenScale.px(140)
                    readonly property real axisWidth: ScreenScale.px(24)
                    property int current: -1
                    readonly property string currentText: current >= 0 && current < view.bars.length
                                                          ? view.bars[current].tooltip : ""
                    activeFocusOnTab: view.bars.length > 0
                    Accessible.role: Accessible.Chart
                    Accessible.name: "15-minute activity"
                    Accessible.description: currentText !== "" ? currentText
                                                               : "Left and Right arrows step through the blocks"
                    onActiveFocusChanged: if (activeFocus && current < 0) current = view.bars.length - 1
                    Keys.onLeftPressed: current = Math.max(0, current - 1)
                    Keys.onRightPressed: current = Math.min(view.bars.length - 1, current + 1)
                    Keys.onPressed: (event) => {
                        if (event.key === Qt.Key_Home) { current = 0; event.accepted = true }
                        else if (event.key === Qt.Key_End) { current = view.bars.length - 1; event.accepted = true }
                    }
                    FocusRing { control: plot; cornerRadius: ScreenScale.px(4) }
                    Repeater {
                        model: [100, 75, 50, 25, 0]
                        Item {
                            required property int index
                            required property int modelData
                            width: plot.width
                            y: plot.height * index / 4
                            AppText {
                                width: plot.axisWidth - ScreenScale.px(4)
                                y: -height / 2
                                text: modelData
                                role: Theme.tiny
                                color: Theme.textHint
                                horizontalAlignment: Text.AlignRight
                            }
                            Rectangle {
                                x: plot.axisWidth
                                width: plot.width - plot.axisWidth
                                height: 1
                                color: Theme.divider
                                opacity: index === 4 ? 1 : 0.5
                            }
                        }
                    }
                    Row {
                        id: barRow
                        x: plot.axisWidth
                        width: plot.width - plot.axisWidth
                        height: plot.height
                        spacing: ScreenScale.px(2)
                        readonly property real barWidth: view.bars.length > 0
                            ? Math.max(1, (width - spacing * (view.bars.length - 1)) / view.bars.length) : 0
                        Repeater {
                            model: view.bars
                            Item {
                                id: bar
                                required property var modelData
                                required property int index
                                objectName: "timelineBar"
                                property string tooltip: modelData.tooltip
                                width: barRow.barWidth
                                height: barRow.height
                                Rectangle {
                                    anchors.bottom: parent.bottom
                                    width: parent.width
                                    height: parent.height * bar.modelData.share
                                    radius: Math.min(width / 2, ScreenScale.px(3))
                                    color: Theme.activityColor(bar.modelData.bandKey)
                                    opacity: bar.modelData.faded ? 0.35 : 1
                                }
                                Rectangle {
                                    visible: plot.activeFocus && plot.current === bar.index
                                    anchors.fill: parent
                                    anchors.margins: -1
                                    color: Theme.none
                                    border.width: Theme.focusRingWidth
                                    border.color: Theme.focusRing
                                    radius: ScreenScale.px(3)
                                }
                                Accessible.role: Accessible.StaticText
                                Accessible.name: tooltip
                                HoverHandler { id: barHover }
                                ToolTip.visible: barHover.hovered || (plot.activeFocus && plot.current === bar.index)
                                ToolTip.text: tooltip
                            }
                        }
                    }
                }
                Item {
                    width: parent.width
                    height: startText.implicitHeight
                    AppText { id: startText; x: plot.axisWidth; text: view.startLabel; role: Theme.small; color: Theme.textSecondary }
                    AppText { anchors.right: parent.right; text: view.endLabel; role: Theme.small; color: Theme.textSecondary }
                }
                Flow {
                    width: parent.width
                    spacing: ScreenScale.px(12)
                    Repeater {
                        model: [{ key: "high", label: "High" }, { key: "medium", label: "Medium" },
                                { key: "low", label: "Low" }, { key: "none", label: "No data" }]
                        Row {
                            required property var modelData
                            spacing: ScreenScale.px(4)
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: ScreenScale.px(10)
                                height: width
                                radius: ScreenScale.px(2)
                                color: Theme.activityColor(modelData.key)
                            }
                            AppText { text: modelData.label; role: Theme.caption; color: Theme.textSecondary }
                        }
                    }
                }
            }
        }

        AppText {
            objectName: "timelineNoData"
            visible: view.cards.length === 0
            text: "No tracked activity in any slot yet."
            color: Theme.textSecondary
        }

        Repeater {
            model: view.cards
            Rectangle {
                id: slotCard
                required property var modelData
                objectName: "timelineSlotCard"
                width: chartColumn.width
                height: ScreenScale.px(92)
                radius: ScreenScale.px(12)
                color: Theme.white
                border.color: Theme.divider
                readonly property color tone: Theme.activityColor(modelData.bandKey)
                AppText {
                    x: ScreenScale.px(12)
                    y: ScreenScale.px(12)
                    text: slotCard.modelData.label
                    role: Theme.bodyStrong
                }
                Rectangle {
                    anchors.right: parent.right
                    anchors.rightMargin: ScreenScale.px(12)
                    y: ScreenScale.px(10)
                    width: badgeText.implicitWidth + ScreenScale.px(14)
                    height: badgeText.implicitHeight + ScreenScale.px(6)
                    radius: height / 2
                    color: Theme.tinted(slotCard.tone, 0.1)
                    AppText { id: badgeText; anchors.centerIn: parent; text: slotCard.modelData.badge; role: Theme.caption; color: slotCard.tone }
                }
                Row {
                    x: ScreenScale.px(12)
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: ScreenScale.px(10)
                    width: parent.width - ScreenScale.px(24)
                    Repeater {
                        model: [{ icon: "mouse", value: slotCard.modelData.mousePerMin, label: "Mouse/min" },
                                { icon: "keyboard", value: slotCard.modelData.keysPerMin, label: "Keys/min" },
                                { icon: "hourglass_empty", value: slotCard.modelData.idle, label: "Idle" }]
                        Row {
                            required property var modelData
                            width: parent.width / 3
                            spacing: ScreenScale.px(6)
                            Icon { anchors.verticalCenter: parent.verticalCenter; name: modelData.icon; size: ScreenScale.px(16) }
                            Column {
                                AppText { text: modelData.value; role: Theme.bodyStrong }
                                AppText { text: modelData.label; role: Theme.small; color: Theme.textSecondary }
                            }
                        }
                    }
                }
            }
        }
    }
}
