import QtQuick
import Corvantix.App

// The clock-out confirmation ("clockOut") or the job-qualification warning
// ("job"). The confirm button answers true, "Cancel" false; a click beside
// the dialog answers nothing.
AppDialog {
    id: dialog
    objectName: "attendanceConfirmDialog"
    property string kind: "clockOut"
    readonly property bool job: kind === "job"
    accessibleName: job ? "Clock in" : "Clock out"
    description: job ? "You may not be qualified for this job. Do you want to proceed?"
                     : "Are you sure you want to clock out?"
    width: Math.min(parent ? parent.width - ScreenScale.px(48) : ScreenScale.px(400), ScreenScale.px(400))
    IconBadge {
        anchors.horizontalCenter: parent.horizontalCenter
        icon: dialog.job ? "warning_amber" : "logout"
        tint: dialog.job ? Theme.warning : Theme.destructive
    }
    AppText {
        objectName: "confirmTitle"
        width: parent.width
        text: dialog.job ? "Clock in" : "Clock out"
        role: Theme.heading
        horizontalAlignment: Text.AlignHCenter
    }
    AppText {
        objectName: "confirmText"
        width: parent.width
        text: dialog.job ? "You may not be qualified for this job. Do you want to proceed?"
                         : "Are you sure you want to clock out?"
        role: Theme.body
        color: Theme.textSecondary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    Row {
        width: parent.width
        spacing: ScreenScale.px(10)
        PrimaryButton {
            objectName: "confirmCancel"
            width: (parent.width - parent.spacing) / 2
            implicitHeight: ScreenScale.px(42)
            text: "Cancel"
            outlined: true
            onClicked: dialog.answer(false)
        }
        PrimaryButton {
            objectName: "confirmAccept"
            width: (parent.width - parent.spacing) / 2
            implicitHeight: ScreenScale.px(42)
            text: dialog.job ? "Proceed" : "Clock out"
            filledColor: dialog.job ? Theme.brand : Theme.destructive
            onClicked: dialog.answer(true)
        }
    }
}
