import QtQuick
import Corvantix.App

// One step of the recovery page: fades in while sliding from slightly right.
Column {
    id: view
    property bool current: false
    width: parent ? parent.width : 0
    spacing: ScreenScale.px(8)
    opacity: current ? 1 : 0
    // Shown at once when it becomes current, so the fade has frames to run in.
    visible: current || opacity > 0
    enabled: current
    // The step shown takes the keyboard focus at its first control (the one
    // before it is out of sight, out of the Tab order).
    onCurrentChanged: if (current) Qt.callLater(() => Focus.take(Focus.firstIn(view), view))
    x: current ? 0 : ScreenScale.px(24)
    Behavior on x { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
    Behavior on opacity { NumberAnimation { duration: 220 } }
}
