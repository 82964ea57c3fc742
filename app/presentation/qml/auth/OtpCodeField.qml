import QtQuick
import Corvantix.App

// Six digit boxes over one invisible input that takes all typing and
// pasting: digits only, at most six, caret always at the end.
Item {
    id: field
    objectName: "otpCodeField"
    property bool hasError: false
    property alias text: input.text
    signal edited(string code)
    implicitWidth: ScreenScale.px(6 * 44 + 5 * 8)
    implicitHeight: ScreenScale.px(52)

    function clear() { input.text = "" }

    Row {
        anchors.centerIn: parent
        spacing: (field.width - 6 * ScreenScale.px(44)) / 5
        Repeater {
            model: 6
            Rectangle {
                required property int index
                width: ScreenScale.px(44)
                height: ScreenScale.px(52)
                radius: ScreenScale.px(8)
                color: Theme.fieldFill
                readonly property bool active: input.activeFocus && index === Math.min(input.text.length, 5)
                border.width: field.hasError || active ? 1.5 : 1
                border.color: field.hasError ? Theme.error : active ? Theme.brand : Theme.border
                AppText {
                    anchors.centerIn: parent
                    text: input.text.length > index ? input.text.charAt(index) : ""
                    role: Theme.display
                    color: Theme.brand
                }
            }
        }
    }

    TextInput {
        id: input
        objectName: "otpInput"
        anchors.fill: parent
        // Drawn by the boxes above; the input itself takes the keys, the
        // focus and a screen reader's questions.
        color: Theme.none
        selectionColor: Theme.none
        selectedTextColor: Theme.none
        cursorVisible: false
        activeFocusOnTab: true
        selectByMouse: false
        inputMethodHints: Qt.ImhDigitsOnly
        focus: true
        Accessible.role: Accessible.EditableText
        Accessible.name: "Verification code"
        onTextChanged: {
            const digits = AuthFormRules.otpDigits(text)
            if (digits !== text) {
                text = digits
                return
            }
            cursorPosition = text.length
            field.edited(text)
        }
        TapHandler { onTapped: { input.forceActiveFocus(); input.cursorPosition = input.text.length } }
    }
}
