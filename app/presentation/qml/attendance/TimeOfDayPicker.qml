import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// A time of day in 12-hour form: hour, minutes and AM/PM wheels, shown in
// place of its dialog's content. "OK" emits picked(hour 0–23, minute);
// "Cancel" emits cancelled and changes nothing.
Column {
    id: picker
    objectName: "timeOfDayPicker"
    signal picked(int hour, int minute)
    signal cancelled()
    spacing: ScreenScale.px(12)
    // Starts the wheels at `hour` (0–23) and `minute`.
    function start(hour, minute) {
        // Placed, not spun there: the wheels show the time at once.
        hours.positionViewAtIndex((hour % 12 === 0 ? 12 : hour % 12) - 1, Tumbler.Center)
        minutes.positionViewAtIndex(minute, Tumbler.Center)
        halves.positionViewAtIndex(hour < 12 ? 0 : 1, Tumbler.Center)
    }
    function accept() {
        const h12 = hours.currentIndex + 1
        const h24 = (h12 % 12) + (halves.currentIndex === 1 ? 12 : 0)
        picker.picked(h24, minutes.currentIndex)
    }
    component Wheel: Tumbler {
        clip: true
        width: ScreenScale.px(56)
        height: ScreenScale.px(150)
        visibleItemCount: 3
        delegate: Component {
            AppText {
                required property var modelData
                required property int index
                text: modelData
                role: Theme.heading
                font.weight: Tumbler.tumbler.currentIndex === index ? Font.Bold : Font.Normal
                color: Tumbler.tumbler.currentIndex === index ? Theme.brand : Theme.textSecondary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                opacity: 1.0 - Math.abs(Tumbler.displacement) / 2
            }
        }
    }
    Column {
        width: parent.width
        spacing: ScreenScale.px(12)
        AppText { text: "Select time"; role: Theme.heading }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: ScreenScale.px(4)
            Wheel { id: hours; objectName: "pickerHours"; model: Array.from({ length: 12 }, (_, i) => String(i + 1)) }
            AppText { anchors.verticalCenter: parent.verticalCenter; text: ":"; role: Theme.heading; font.weight: Font.Normal }
            Wheel {
                id: minutes
                objectName: "pickerMinutes"
                model: Array.from({ length: 60 }, (_, i) => (i < 10 ? "0" : "") + i)
            }
            Wheel { id: halves; objectName: "pickerHalf"; model: ["AM", "PM"]; wrap: false }
        }
        Row {
            anchors.right: parent.right
            spacing: ScreenScale.px(8)
            PrimaryButton {
                objectName: "pickerCancel"
                text: "Cancel"
                outlined: true
                width: ScreenScale.px(80)
                onClicked: picker.cancelled()
            }
            PrimaryButton {
                objectName: "pickerOk"
                text: "OK"
                width: ScreenScale.px(80)
                onClicked: picker.accept()
            }
        }
    }
}
