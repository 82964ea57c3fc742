import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// Why the clock-out is late or early: one of eight reasons, a time for a
// forgotten clock-out, a text for "Other", filled into the form it is
// given. "Confirm" answers true once the form has no error; "Cancel" and
// the cross answer false; a click beside it answers nothing.
AppDialog {
    id: dialog
    objectName: "clockOutReasonDialog"
    width: Math.min(parent ? parent.width - ScreenScale.px(32) : ScreenScale.px(440), ScreenScale.px(440))
    padding: ScreenScale.px(16)
    property bool pickingTime: false
    accessibleName: "Reason"
    readonly property var icons: ["timer", "schedule", "logout", "account_circle", "build",
                                  "favorite_border", "warning_amber", "more_horiz"]

    required property ClockOutReasonForm form

    Row {
        width: parent.width
        spacing: ScreenScale.px(10)
        Rectangle {
            id: tile
            width: ScreenScale.px(34); height: width; radius: ScreenScale.px(8)
            color: Theme.brandTintStrong
            Icon { anchors.centerIn: parent; name: "schedule"; color: Theme.brand }
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - tile.width - closeCross.width - parent.spacing * 2
            text: "Reason"
            role: Theme.heading
        }
        RoundIconButton {
            id: closeCross
            objectName: "reasonClose"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "close"
            text: "Close"
            fill: Theme.dayPage
            onClicked: dialog.answer(false)
        }
    }
    Rectangle { width: parent.width; height: 1; color: Theme.divider }

    // The picker takes the focus while it shows, and gives it back to the
    // time field after.
    onPickingTimeChanged: Qt.callLater(() => {
        const reason = Focus.reasonNow(timePicker)
        if (dialog.pickingTime) Focus.giveBack(Focus.firstIn(timePicker), timePicker, reason)
        else Focus.giveBack(dialog.timeField, timePicker, reason)
    })
    property Item timeField: null
    TimeOfDayPicker {
        id: timePicker
        visible: dialog.pickingTime
        width: parent.width
        onPicked: (hour, minute) => { dialog.form.pickTime(hour, minute); dialog.pickingTime = false }
        onCancelled: dialog.pickingTime = false
    }

    Flickable {
        id: options
        objectName: "reasonOptions"
        visible: !dialog.pickingTime
        width: parent.width
        // While a message shows at the window's foot, the list gives up
        // twice its height, so the centred dialog ends above the message.
        height: Math.min(cards.implicitHeight,
                         Math.max(ScreenScale.px(80), (dialog.parent ? dialog.parent.height : 600) * 0.55
                                                      - (messageBar.showing ? messageBar.height * 2 : 0)))
        contentHeight: cards.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: options.contentHeight > options.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
        Column {
            id: cards
            width: options.width - ScreenScale.px(6)
            spacing: ScreenScale.px(10)
            Repeater {
                model: dialog.form.reasons
                delegate: ClockOutReasonCard {
                    form: dialog.form
                    width: cards.width
                    icon: dialog.icons[index]
                    // Reached by Tab while scrolled away: brought into view.
                    onFocused: {
                        const top = mapToItem(cards, 0, 0).y
                        if (top < options.contentY) options.contentY = top
                        else if (top + height > options.contentY + options.height)
                            options.contentY = Math.min(top + height - options.height,
                                                        options.contentHeight - options.height)
                    }
                    onTimeRequested: (field) => {
                        dialog.timeField = field
                        timePicker.start(dialog.form.timeHour, dialog.form.timeMinute)
                        dialog.pickingTime = true
                    }
                }
            }
        }
    }
    Row {
        visible: !dialog.pickingTime
        width: parent.width
        spacing: ScreenScale.px(10)
        PrimaryButton {
            objectName: "reasonCancel"
            width: (parent.width - parent.spacing) / 2
            implicitHeight: ScreenScale.px(40)
            text: "Cancel"
            outlined: true
            onClicked: dialog.answer(false)
        }
        PrimaryButton {
            objectName: "reasonConfirm"
            width: (parent.width - parent.spacing) / 2
            implicitHeight: ScreenScale.px(40)
            text: "Confirm"
            onClicked: {
                const error = dialog.form.error()
                if (error) messageBar.show(error, true)
                else dialog.answer(true)
            }
        }
    }

    MessageBar {
        id: messageBar
        objectName: "reasonMessageBar"
        parent: dialog.parent
    }
}
