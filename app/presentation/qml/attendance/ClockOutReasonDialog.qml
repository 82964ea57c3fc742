import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// Why the clock-out is late or early: one of eight reasons, a time for a
// forgotten clock-out, a text for "Other". "Confirm" answers {reason, time};
// "Cancel" and the cross answer false; a click beside it answers nothing.
AppDialog {
    id: dialog
    objectName: "clockOutReasonDialog"
    width: Math.min(parent ? parent.width - ScreenScale.px(32) : ScreenScale.px(440), ScreenScale.px(440))
    padding: ScreenScale.px(16)
    property bool pickingTime: false
    accessibleName: "Reason"
    readonly property var icons: ["timer", "schedule", "logout", "account_circle", "build",
                                  "favorite_border", "warning_amber", "more_horiz"]

    ClockOutReasonForm { id: form }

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
        onPicked: (hour, minute) => { form.pickTime(hour, minute); dialog.pickingTime = false }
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
                model: form.reasons
                delegate: Rectangle {
                    id: card
                    objectName: "reasonOption"
                    required property string modelData
                    required property int index
                    readonly property bool chosen: form.selected === index
                    width: cards.width
                    height: cardColumn.implicitHeight + ScreenScale.px(20)
                    radius: ScreenScale.px(12)
                    color: chosen ? Theme.brandTint : Theme.white
                    border.width: chosen ? 1.4 : 1
                    border.color: chosen ? Theme.brand : Theme.border
                    Behavior on color { ColorAnimation { duration: 180 } }
                    // The card's head chooses its reason; the time field
                    // and the text area below it take their own presses.
                    ActionChoice {
                        id: choice
                        objectName: "reasonChoice"
                        width: parent.width
                        height: headerRow.height + ScreenScale.px(20)
                        text: card.modelData
                        Accessible.name: card.modelData
                        Accessible.checked: card.chosen
                        onClicked: form.selected = card.index
                        // Reached by Tab while scrolled away: brought into view.
                        onActiveFocusChanged: if (activeFocus) {
                            const top = card.mapToItem(cards, 0, 0).y
                            if (top < options.contentY) options.contentY = top
                            else if (top + card.height > options.contentY + options.height)
                                options.contentY = Math.min(top + card.height - options.height,
                                                            options.contentHeight - options.height)
                        }
                        background: FocusRing { control: choice; gap: 0; cornerRadius: card.radius }
                    }
                    Column {
                        id: cardColumn
                        x: ScreenScale.px(12)
                        y: ScreenScale.px(10)
                        width: parent.width - ScreenScale.px(24)
                        spacing: ScreenScale.px(10)
                        Row {
                            id: headerRow
                            width: parent.width
                            spacing: ScreenScale.px(10)
                            Rectangle {
                                id: iconTile
                                width: ScreenScale.px(30); height: width; radius: ScreenScale.px(8)
                                color: card.chosen ? Theme.brandTintStrong : Theme.dayPage
                                Icon {
                                    anchors.centerIn: parent
                                    name: dialog.icons[card.index]
                                    size: ScreenScale.px(17)
                                    color: card.chosen ? Theme.brand : Theme.textSecondary
                                }
                            }
                            AppText {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - iconTile.width - radio.width - parent.spacing * 2
                                text: card.modelData
                                Accessible.ignored: true
                                role: Theme.body
                                font.weight: card.chosen ? Font.DemiBold : Font.Normal
                                color: card.chosen ? Theme.brand : Theme.textPrimary
                                elide: Text.ElideRight
                            }
                            Rectangle {
                                id: radio
                                anchors.verticalCenter: parent.verticalCenter
                                width: ScreenScale.px(20); height: width; radius: width / 2
                                color: Theme.none
                                border.width: 1.5
                                border.color: card.chosen ? Theme.brand : Theme.border
                                Rectangle {
                                    visible: card.chosen
                                    anchors.centerIn: parent
                                    width: ScreenScale.px(10); height: width; radius: width / 2
                                    color: Theme.brand
                                }
                            }
                        }
                        // The time of a forgotten clock-out.
                        Rectangle {
                            objectName: card.index === 0 ? "reasonTimeField" : ""
                            visible: card.chosen && card.index === 0
                            width: parent.width
                            height: ScreenScale.px(40)
                            radius: ScreenScale.px(8)
                            color: Theme.white
                            border.width: 1
                            border.color: Theme.border
                            Row {
                                anchors.left: parent.left
                                anchors.leftMargin: ScreenScale.px(10)
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: ScreenScale.px(8)
                                Icon { name: "schedule"; color: Theme.brand; anchors.verticalCenter: parent.verticalCenter }
                                AppText {
                                    objectName: card.index === 0 ? "reasonTimeText" : ""
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: form.hasTime ? form.timeText : "Select time"
                                    role: Theme.body
                                    font.weight: form.hasTime ? Font.DemiBold : Font.Normal
                                    color: form.hasTime ? Theme.textPrimary : Theme.textHint
                                }
                            }
                            Icon {
                                anchors.right: parent.right
                                anchors.rightMargin: ScreenScale.px(8)
                                anchors.verticalCenter: parent.verticalCenter
                                name: "arrow_drop_down"
                            }
                            ActionButton {
                                id: timeButton
                                objectName: card.index === 0 ? "reasonTimeButton" : ""
                                anchors.fill: parent
                                text: form.hasTime ? "Clock-out time, " + form.timeText : "Select time"
                                Accessible.role: Accessible.ButtonDropDown
                                function pick() {
                                    dialog.timeField = timeButton
                                    timePicker.start(form.timeHour, form.timeMinute)
                                    dialog.pickingTime = true
                                }
                                onClicked: pick()
                                background: FocusRing { control: timeButton; gap: 0; cornerRadius: ScreenScale.px(8) }
                            }
                        }
                        // The user's own reason.
                        TextArea {
                            objectName: card.index === 7 ? "reasonOtherText" : ""
                            visible: card.chosen && card.index === 7
                            width: parent.width
                            height: Math.max(implicitHeight, ScreenScale.px(72))
                            placeholderText: "Write reason here...."
                            Accessible.name: "Your reason"
                            placeholderTextColor: Theme.textHint
                            text: form.otherText
                            onTextChanged: form.otherText = text
                            wrapMode: TextEdit.Wrap
                            font.family: Theme.fontFamily
                            font.pixelSize: ScreenScale.px(Theme.body.size)
                            color: Theme.textPrimary
                            background: Rectangle {
                                radius: ScreenScale.px(8)
                                color: Theme.white
                                border.width: 1
                                border.color: parent.activeFocus ? Theme.brand : Theme.border
                            }
                        }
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
                const result = form.confirm()
                if (result.error) {
                    messageBar.show(result.error, true)
                    return
                }
                dialog.answer(result)
            }
        }
    }

    MessageBar {
        id: messageBar
        objectName: "reasonMessageBar"
        parent: dialog.parent
    }
}
