import QtQuick
import Corvantix.App
import QtQuick.Controls.Basic

// A dense filled form field with a leading icon, rounded borders (grey at
// rest, teal focused, red in error), an optional password eye, and the error
// text below it.
Column {
    id: field
    property alias text: input.text
    property alias input: input
    property string hint: ""
    property string iconName: ""
    property string errorText: ""
    property bool password: false
    property bool obscured: true
    property string accessibleName: ""
    signal accepted()
    spacing: ScreenScale.px(2)

    function forceFocus() { input.forceActiveFocus() }

    TextField {
        id: input
        objectName: field.objectName + "Input"
        width: parent.width
        height: ScreenScale.px(34)
        font.family: Theme.fontFamily
        font.pixelSize: ScreenScale.px(Theme.body.size)
        color: Theme.textPrimary
        placeholderText: field.hint
        placeholderTextColor: Theme.textHint
        echoMode: field.password && field.obscured ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        leftPadding: ScreenScale.px(36)
        rightPadding: field.password ? ScreenScale.px(38) : ScreenScale.px(12)
        verticalAlignment: TextInput.AlignVCenter
        selectByMouse: true
        selectionColor: Theme.brandTintStrong
        selectedTextColor: Theme.textPrimary
        Accessible.name: field.accessibleName
        // Qt keeps a password field's accessible name to itself; the
        // program's own accessible text fields read it from here.
        readonly property string accessibleLabel: field.accessibleName
        Accessible.description: field.errorText
        Accessible.passwordEdit: field.password
        onAccepted: field.accepted()
        background: Rectangle {
            radius: ScreenScale.px(8)
            color: Theme.fieldFill
            border.width: input.activeFocus ? AuthFormStyles.focusBorderWidth : AuthFormStyles.restBorderWidth
            border.color: field.errorText !== "" ? Theme.error
                        : input.activeFocus ? Theme.brand : Theme.border
        }
        Icon {
            anchors.left: parent.left
            anchors.leftMargin: ScreenScale.px(10)
            anchors.verticalCenter: parent.verticalCenter
            name: field.iconName
            size: ScreenScale.px(AuthFormStyles.iconSize)
            color: Theme.textHint
        }
        VisibilityToggle {
            objectName: field.objectName + "Visibility"
            visible: field.password
            anchors.right: parent.right
            anchors.rightMargin: ScreenScale.px(4)
            anchors.verticalCenter: parent.verticalCenter
            obscured: field.obscured
            onClicked: field.obscured = !field.obscured
        }
    }
    AppText {
        objectName: field.objectName + "Error"
        visible: field.errorText !== ""
        text: field.errorText
        Accessible.role: Accessible.AlertMessage
        Accessible.name: field.accessibleName + ": " + field.errorText
        role: Theme.caption
        color: Theme.error
        leftPadding: ScreenScale.px(4)
    }
}
