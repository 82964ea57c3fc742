pragma Singleton
import QtQuick

// The measures of the sign-in and recovery forms, shared by AuthLabel,
// AuthField, VisibilityToggle and AuthSubmitButton (their colours are the
// Theme's: textCaption, fieldFill, textHint, border at rest, brand focused,
// error in error).
QtObject {
    readonly property real iconSize: 18
    readonly property real restBorderWidth: 1
    readonly property real focusBorderWidth: 1.5
    readonly property real submitHeight: 40
}
