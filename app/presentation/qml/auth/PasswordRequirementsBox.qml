import QtQuick
import Corvantix.App

// What a new password still lacks: one row per rule, a teal check when met,
// a red cross when not.
Rectangle {
    id: box
    objectName: "passwordRequirements"
    property string password: ""
    readonly property var rules: AuthFormRules.passwordRules(password)
    implicitHeight: column.implicitHeight + ScreenScale.px(20)
    radius: ScreenScale.px(8)
    color: Theme.errorTint
    border.color: Theme.errorBorder
    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: ScreenScale.px(10)
        spacing: ScreenScale.px(4)
        AppText {
            width: parent.width
            text: "Your password is not strong enough. New password must:"
            role: Theme.captionStrong
            wrapMode: Text.Wrap
        }
        Repeater {
            model: box.rules
            Row {
                required property var modelData
                spacing: ScreenScale.px(6)
                Icon {
                    objectName: modelData.met ? "ruleMet" : "ruleUnmet"
                    name: modelData.met ? "check" : "close"
                    size: ScreenScale.px(14)
                    color: modelData.met ? Theme.brand : Theme.error
                }
                AppText {
                    width: column.width - ScreenScale.px(20)
                    text: modelData.text
                    role: Theme.caption
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
