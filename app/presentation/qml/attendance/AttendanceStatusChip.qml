import QtQuick
import Corvantix.App

// The attendance status as a pill with a dot.
Rectangle {
    id: chip
    objectName: "attendanceStatusChip"
    // The status's words and its AttendanceScreenController.StatusTone.
    property string text: ""
    property int tone: AttendanceScreenController.StatusTone.Idle
    property real fontSize: ScreenScale.px(Theme.label.size)
    readonly property color pill: [Theme.statusIdlePill, Theme.statusWorkingPill, Theme.statusBreakPill,
                                   Theme.statusDonePill][tone]
    readonly property color dot: [Theme.neutral, Theme.brand, Theme.breakTime, Theme.work][tone]
    implicitWidth: row.implicitWidth + ScreenScale.px(20)
    implicitHeight: row.implicitHeight + ScreenScale.px(8)
    radius: height / 2
    color: pill
    Row {
        id: row
        anchors.centerIn: parent
        spacing: ScreenScale.px(6)
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: ScreenScale.px(7); height: width; radius: width / 2
            color: chip.dot
        }
        AppText {
            objectName: "attendanceStatusText"
            text: chip.text
            font.pixelSize: chip.fontSize * 0.88
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }
    }
}
