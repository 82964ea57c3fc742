import QtQuick
import QtQuick.Templates as T
import Corvantix.App

// A tab of the program's own look (told to a screen reader as a tab):
// chosen by the pointer, Space, Enter and a screen reader's Press; shown
// chosen by the state it is bound to, not by its own clicks.
T.TabButton {
    id: control
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.name: text
    // Qt's controls leave a screen reader's Press to the item.
    Accessible.onPressAction: if (enabled) clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    HoverHandler { cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
    checkable: false
}
