import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// The base of the program's own buttons: clicked by the pointer, Space,
// Enter and a screen reader's Press.
AbstractButton {
    id: control
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.name: text
    // Qt's controls leave a screen reader's Press to the item.
    Accessible.onPressAction: if (enabled) clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    // Hidden while it has the focus: the focus goes on, not nowhere.
    onVisibleChanged: if (!visible && activeFocus) Qt.callLater(Focus.first, control)
    // The pointing hand while it does something when clicked.
    property bool pointing: enabled
    HoverHandler { cursorShape: control.pointing ? Qt.PointingHandCursor : Qt.ArrowCursor }
}
