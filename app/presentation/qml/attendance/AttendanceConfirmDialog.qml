import QtQuick
import Corvantix.App

// A yes-or-no question of the attendance state: the clock-out confirmation
// or the job-qualification warning, in the words it is given. The confirm
// button answers true, "Cancel" false; a click beside the dialog answers
// nothing.
AppDialog {
    id: dialog
    objectName: "attendanceConfirmDialog"
    property string question: ""
    property string acceptText: ""
    property string icon: ""
    // A step that cannot be taken back (clocking out) rather than a warning.
    property bool destructive: false
    // Drawn by the dialog itself, beside its icon.
    property string heading: ""
    accessibleName: heading
    description: question
    width: Math.min(parent ? parent.width - ScreenScale.px(48) : ScreenScale.px(400), ScreenScale.px(400))
    IconBadge {
        anchors.horizontalCenter: parent.horizontalCenter
        icon: dialog.icon
        tint: dialog.destructive ? Theme.destructive : Theme.warning
    }
    AppText {
        objectName: "confirmTitle"
        width: parent.width
        text: dialog.heading
        role: Theme.heading
        horizontalAlignment: Text.AlignHCenter
    }
    AppText {
        objectName: "confirmText"
        width: parent.width
        text: dialog.question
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
            text: dialog.acceptText
            filledColor: dialog.destructive ? Theme.destructive : Theme.brand
            onClicked: dialog.answer(true)
        }
    }
}
