import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// Today's six totals in two rows of three, and the active share below.
Column {
    id: summary
    property var values: []
    property int percent: 0
    property string screenshots: "0"
    // Where the desktop lets keys and clicks be counted only in part.
    property string countsNote: ""
    spacing: ScreenScale.px(10)
    readonly property var cards: [
        { icon: "schedule", label: "Total tracked", tip: "Total tracked while this app is open" },
        { icon: "bolt", label: "Active input", tip: "" },
        { icon: "hourglass_empty", label: "Idle time", tip: "Idle time — not the same as break time" },
        { icon: "keyboard", label: "Keyboard", tip: "" },
        { icon: "mouse", label: "Mouse", tip: "" },
        { icon: "videocam", label: "Meeting time", tip: "" }
    ]

    Grid {
        columns: 3
        width: parent.width
        spacing: ScreenScale.px(10)
        Repeater {
            model: summary.cards
            Rectangle {
                id: card
                required property int index
                required property var modelData
                objectName: "summaryCard" + index
                width: (summary.width - 2 * ScreenScale.px(10)) / 3
                height: ScreenScale.px(78)
                radius: ScreenScale.px(12)
                color: Theme.white
                border.color: Theme.divider
                readonly property string value: summary.values.length > index ? summary.values[index] : ""
                // Reached by Tab too, so that what the pointer's hover shows
                // is there for the keyboard and read with the figure.
                activeFocusOnTab: true
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.label + ", " + value
                Accessible.description: modelData.tip
                ToolTip.visible: (cardHover.hovered || activeFocus) && modelData.tip !== ""
                ToolTip.delay: activeFocus ? 0 : 500
                ToolTip.text: modelData.tip
                HoverHandler { id: cardHover }
                FocusRing { control: card; gap: 0; cornerRadius: card.radius }
                Column {
                    anchors.fill: parent
                    anchors.margins: ScreenScale.px(10)
                    spacing: ScreenScale.px(2)
                    Icon { name: card.modelData.icon; size: ScreenScale.px(18); color: Theme.brand }
                    AppText {
                        objectName: "summaryValue" + card.index
                        width: parent.width
                        text: card.value
                        role: Theme.figure
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: ScreenScale.px(9)
                        elide: Text.ElideRight
                    }
                    AppText {
                        width: parent.width
                        text: card.modelData.label
                        role: Theme.caption
                        color: Theme.textSecondary
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }

    Row {
        objectName: "countsNote"
        visible: summary.countsNote !== ""
        width: parent.width
        spacing: ScreenScale.px(6)
        Icon {
            id: noteIcon
            name: "info"
            size: ScreenScale.px(16)
            color: Theme.activityOrange
        }
        AppText {
            objectName: "countsNoteText"
            width: parent.width - noteIcon.width - parent.spacing
            text: summary.countsNote
            role: Theme.caption
            color: Theme.textSecondary
            wrapMode: Text.WordWrap
        }
    }

    // The active share: the figure, its bar and the day's screenshots.
    Rectangle {
        width: parent.width
        height: ScreenScale.px(44)
        radius: ScreenScale.px(12)
        color: Theme.white
        border.color: Theme.divider
        Row {
            anchors.fill: parent
            anchors.leftMargin: ScreenScale.px(12)
            anchors.rightMargin: ScreenScale.px(12)
            spacing: ScreenScale.px(12)
            AppText {
                id: share
                objectName: "activePercentText"
                anchors.verticalCenter: parent.verticalCenter
                text: summary.percent + "% active"
                color: Theme.activityGreen
                role: Theme.bodyStrong
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - share.width - shots.width - 2 * parent.spacing
                height: ScreenScale.px(8)
                radius: height / 2
                color: Theme.divider
                Rectangle {
                    objectName: "activePercentBar"
                    width: parent.width * Math.max(0, Math.min(100, summary.percent)) / 100
                    height: parent.height
                    radius: height / 2
                    color: Theme.activityGreen
                }
            }
            Row {
                id: shots
                anchors.verticalCenter: parent.verticalCenter
                spacing: ScreenScale.px(4)
                Icon { name: "photo_camera"; size: ScreenScale.px(16); anchors.verticalCenter: parent.verticalCenter }
                AppText { objectName: "screenshotCountText"; text: summary.screenshots; color: Theme.textSecondary }
            }
        }
    }
}
