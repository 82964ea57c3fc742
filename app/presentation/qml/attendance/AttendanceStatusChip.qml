import QtQuick
import Corvantix.App

// The attendance status as a pill with a dot.
Rectangle {
    id: chip
    objectName: "attendanceStatusChip"
    property string status: "idle"
    property real fontSize: ScreenScale.px(Theme.label.size)
    readonly property var look: ({
        "idle": { text: "Not started", pill: Theme.statusIdlePill, dot: Theme.neutral },
        "working": { text: "Clocked in", pill: Theme.statusWorkingPill, dot: Theme.brand },
        "inBreak": { text: "On break", pill: Theme.statusBreakPill, dot: Theme.breakTime },
        "clockedOut": { text: "Complete", pill: Theme.statusDonePill, dot: Theme.work }
    })[status] || ({ text: "Not started", pill: Theme.statusIdlePill, dot: Theme.neutral })
    implicitWidth: row.implicitWidth + ScreenScale.px(20)
    implicitHeight: row.implicitHeight + ScreenScale.px(8)
    radius: height / 2
    color: look.pill
    Row {
        id: row
        anchors.centerIn: parent
        spacing: ScreenScale.px(6)
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: ScreenScale.px(7); height: width; radius: width / 2
            color: chip.look.dot
        }
        AppText {
            objectName: "attendanceStatusText"
            text: chip.look.text
            font.pixelSize: chip.fontSize * 0.88
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }
    }
}
