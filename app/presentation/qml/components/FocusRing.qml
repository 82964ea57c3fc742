import QtQuick
import Corvantix.App

// The visible mark of the keyboard focus, drawn just outside the control it
// is given to (its parent: the control or its background); shown only when
// the focus came from the keyboard.
Rectangle {
    property Item control: parent
    property bool onDark: false
    property real gap: 2
    property real cornerRadius: 6
    anchors.fill: parent
    anchors.margins: -gap
    radius: cornerRadius + gap
    color: Theme.none
    border.width: Theme.focusRingWidth
    border.color: onDark ? Theme.focusRingOnDark : Theme.focusRing
    // A control's focus from the keyboard; an item that is not a control
    // shows the ring whenever it has the focus (only Tab gives it).
    visible: !control ? false : control.visualFocus !== undefined ? control.visualFocus === true : control.activeFocus
    z: 10
}
