import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// One reason of the clock-out reason dialog. Its head chooses it; once
// chosen, the form's time reason asks for the time of the forgotten
// clock-out and its other reason for the user's own words.
Rectangle {
    id: card
    objectName: "reasonOption"
    required property string modelData
    required property int index
    // The dialog's ClockOutReasonForm, and the reason's icon.
    required property var form
    property string icon: ""
    // The head took the keyboard focus: the list brings the card into view.
    signal focused()
    // The time field asks for the picker; it takes the focus back after.
    signal timeRequested(Item field)
    readonly property bool chosen: card.form.selected === index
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
        onClicked: card.form.selected = card.index
        onActiveFocusChanged: if (activeFocus) card.focused()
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
                    name: card.icon
                    size: ScreenScale.px(17)
                    color: card.chosen ? Theme.brand : Theme.textSecondary
                }
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - iconTile.width - radio.width - parent.spacing * 2
                text: card.modelData
                Accessible.ignored: true
                role: card.chosen ? Theme.bodyStrong : Theme.body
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
            objectName: card.index === card.form.timeReason ? "reasonTimeField" : ""
            visible: card.chosen && card.index === card.form.timeReason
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
                    objectName: card.index === card.form.timeReason ? "reasonTimeText" : ""
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.form.hasTime ? card.form.timeText : "Select time"
                    role: card.form.hasTime ? Theme.bodyStrong : Theme.body
                    color: card.form.hasTime ? Theme.textPrimary : Theme.textHint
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
                objectName: card.index === card.form.timeReason ? "reasonTimeButton" : ""
                anchors.fill: parent
                text: card.form.hasTime ? "Clock-out time, " + card.form.timeText : "Select time"
                Accessible.role: Accessible.ButtonDropDown
                onClicked: card.timeRequested(timeButton)
                background: FocusRing { control: timeButton; gap: 0; cornerRadius: ScreenScale.px(8) }
            }
        }
        // The user's own reason.
        TextArea {
            objectName: card.index === card.form.otherReason ? "reasonOtherText" : ""
            visible: card.chosen && card.index === card.form.otherReason
            width: parent.width
            height: Math.max(implicitHeight, ScreenScale.px(72))
            placeholderText: "Write reason here...."
            Accessible.name: "Your reason"
            placeholderTextColor: Theme.textHint
            text: card.form.otherText
            onTextChanged: card.form.otherText = text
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
