import QtQuick
import Corvantix.App

// The white card of the day: status and date, the work and break rings,
// the clock-in, shift and clock-out figures, and the actions.
Rectangle {
    id: card
    objectName: "attendanceTimerCard"
    property AttendanceScreenController day
    readonly property var m: day.metrics(width, height)
    readonly property int tone: day.statusTone
    readonly property bool working: day.working
    readonly property bool onBreak: day.onBreak
    readonly property bool done: day.dayDone
    radius: m.cardRadius
    // When the action that had the focus gives way to another (Clock in to
    // Clock out and Break, and back), the focus moves to the one now shown.
    onToneChanged: Qt.callLater(() => Focus.take(clockInButton.visible ? clockInButton : clockOutButton, card))
    color: Theme.white
    border.width: 1
    border.color: Theme.cardShadow

    Column {
        id: content
        x: card.m.cardPaddingH
        y: 8
        width: card.width - card.m.cardPaddingH * 2
        spacing: card.m.itemGap * 0.8

        Item {
            width: parent.width
            height: chip.height
            AttendanceStatusChip {
                id: chip
                text: card.day.statusText
                tone: card.tone
                fontSize: card.m.bodyFontSize
            }
            AppText {
                objectName: "attendanceDate"
                anchors.right: parent.right
                anchors.verticalCenter: chip.verticalCenter
                text: card.day.todayText()
                font.pixelSize: card.m.bodyFontSize * 0.88
                color: Theme.neutral
            }
        }

        Row {
            id: rings
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Math.max(card.m.itemGap, (parent.width - 2 * card.m.progressSize) / 3)
            AttendanceRing {
                objectName: "workRing"
                figures: card.day.workRing
                diameter: card.m.progressSize
                timeFontSize: card.m.timeFontSize
                labelFontSize: card.m.labelFontSize
                activeColor: Theme.work
                colored: card.working || card.done
                active: card.working
                dimmed: !(card.working || card.done)
                label: card.onBreak ? "Paused" : "Work"
            }
            AttendanceRing {
                objectName: "breakRing"
                figures: card.day.breakRing
                diameter: card.m.progressSize
                timeFontSize: card.m.timeFontSize
                labelFontSize: card.m.labelFontSize
                activeColor: Theme.breakTime
                colored: card.onBreak || card.done
                active: card.onBreak
                dimmed: !(card.onBreak || card.done)
                label: "Break"
            }
        }

        Rectangle { width: parent.width; height: 1; color: Theme.divider }

        Row {
            id: stats
            width: parent.width
            component Stat: Column {
                property string caption
                property string value
                property color valueColor
                property int align: Text.AlignLeft
                spacing: 2
                AppText {
                    width: parent.width
                    text: parent.caption
                    font.pixelSize: card.m.bodyFontSize * 0.88
                    color: Theme.neutral
                    horizontalAlignment: parent.align
                    elide: Text.ElideRight
                }
                AppText {
                    objectName: "statValue"
                    width: parent.width
                    text: parent.value !== "" ? parent.value : "—"
                    font.pixelSize: card.m.bodyFontSize
                    font.weight: Font.DemiBold
                    color: parent.value !== "" ? parent.valueColor : Theme.neutral
                    horizontalAlignment: parent.align
                    elide: Text.ElideRight
                }
            }
            Stat {
                objectName: "clockInStat"
                width: stats.width * 0.3
                caption: "Clock in"
                value: card.day.clockInText
                valueColor: Theme.work
            }
            Stat {
                objectName: "shiftStat"
                width: stats.width * 0.4
                caption: "Scheduled shift"
                value: card.day.shiftText !== "" ? card.day.shiftText : "No scheduled shifts"
                valueColor: Theme.textPrimary
                align: Text.AlignHCenter
            }
            Stat {
                objectName: "clockOutStat"
                width: stats.width * 0.3
                caption: "Clock out"
                value: card.day.clockOutText
                valueColor: Theme.destructive
                align: Text.AlignRight
            }
        }

        // The actions of the status.
        Item {
            width: parent.width
            height: Math.max(clockInButton.visible ? clockInButton.implicitHeight : 0,
                             clockOutButton.visible ? clockOutButton.implicitHeight : 0)
            AttendanceButton {
                id: clockInButton
                objectName: "clockInButton"
                visible: !(card.working || card.onBreak)
                width: parent.width
                text: "Clock in"
                iconName: "login"
                loading: card.day.clockInLoading
                fontSize: card.m.buttonFontSize
                verticalPadding: card.m.buttonVerticalPadding
                onActivated: card.day.clockIn()
            }
            AttendanceButton {
                id: clockOutButton
                objectName: "clockOutButton"
                visible: card.working || card.onBreak
                width: (parent.width - card.m.itemGap * 0.7) / 2
                text: "Clock out"
                iconName: "logout"
                fill: Theme.white
                content: Theme.brand
                borderColor: Theme.brand
                loading: card.day.clockOutLoading
                fontSize: card.m.buttonFontSize
                verticalPadding: card.m.buttonVerticalPadding
                onActivated: card.day.clockOut()
            }
            AttendanceButton {
                objectName: "breakButton"
                visible: card.working || card.onBreak
                anchors.right: parent.right
                width: clockOutButton.width
                text: card.onBreak ? "End break" : "Break"
                iconName: card.onBreak ? "play_arrow" : "free_breakfast"
                loading: card.day.breakLoading
                fontSize: card.m.buttonFontSize
                verticalPadding: card.m.buttonVerticalPadding
                onActivated: card.day.toggleBreak()
            }
        }
    }
}
