import QtQuick
import QtQuick.Shapes
import QtQuick.Controls.Basic
import Corvantix.App

// The floating mini tracker as drawn: a dark 240 × 48 strip with the running
// time, one button to pause, resume or clock in, one to open the main window
// and one to hide to the tray. Dragging the time moves the window; a
// secondary click asks for the same three choices as a menu. It holds no
// state of its own: FloatingTrackerShell gives it the tracker's. Sizes are
// window units as they stand: the strip has one fixed size, so the
// window-width scaling of the main window does not apply.
Rectangle {
    id: strip
    property string chronometerText: ""
    property string statusLabel: ""
    property bool running: false
    property bool paused: false
    property bool canToggle: false
    property bool busy: false
    signal toggleRequested()
    signal dashboardRequested()
    signal hideRequested()
    signal menuRequested()
    // A failed request, shown for a few seconds over the time.
    function showMessage(text) { message.text = text; messageTimer.restart() }
    color: Theme.floatingBackground
    radius: 10

    // The state at a glance: green while working, amber on a break.
    Rectangle {
        objectName: "floatingAccent"
        x: 0
        width: 4
        height: parent.height
        color: strip.running ? Theme.activityGreen : strip.paused ? Theme.activityAmber : Theme.neutral
    }
    Rectangle {
        x: strip.radius
        width: parent.width - 2 * strip.radius
        height: 1
        color: Theme.floatingEdge
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: strip.menuRequested()
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 8
        spacing: 4

        // The time: the seconds dimmed. Dragging it moves the window.
        Item {
            id: timeArea
            width: parent.width - 3 * 30 - 3 * parent.spacing
            height: parent.height
            Accessible.role: Accessible.StaticText
            Accessible.name: strip.statusLabel
            // The seconds apart from the rest, both plain text: each second
            // only their few glyphs are laid out again.
            Row {
                id: time
                objectName: "floatingTime"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                clip: true
                readonly property int cut: strip.chronometerText.lastIndexOf(":")
                Text {
                    textFormat: Text.PlainText
                    font.family: Theme.monospaceFamily
                    font.bold: true
                    font.pixelSize: Theme.stripTimerPx
                    color: Theme.floatingText
                    text: time.cut < 0 ? strip.chronometerText : strip.chronometerText.substring(0, time.cut)
                }
                Text {
                    textFormat: Text.PlainText
                    font.family: Theme.monospaceFamily
                    font.bold: true
                    font.pixelSize: Theme.stripTimerPx
                    color: Theme.floatingTextDim
                    text: time.cut < 0 ? "" : strip.chronometerText.substring(time.cut)
                }
            }
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                cursorShape: Qt.SizeAllCursor
                onPressed: Window.window.startSystemMove()
            }
            // A failed request, for a few seconds, over the time.
            Rectangle {
                id: message
                objectName: "floatingMessage"
                property string text: ""
                anchors.fill: parent
                anchors.topMargin: 5
                anchors.bottomMargin: 5
                visible: messageTimer.running
                radius: 6
                color: Theme.messageBar
                Accessible.role: Accessible.AlertMessage
                Accessible.name: message.text
                Text {
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    anchors.rightMargin: 4
                    verticalAlignment: Text.AlignVCenter
                    text: message.text
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: Theme.stripCaptionPx
                    lineHeight: 0.95
                    color: Theme.floatingText
                }
                Timer { id: messageTimer; interval: 6000 }
            }
        }

        StripButton {
            objectName: "floatingToggle"
            anchors.verticalCenter: parent.verticalCenter
            label: strip.running ? "Pause tracking" : "Resume tracking"
            enabled: strip.canToggle && !strip.busy
            strong: strip.canToggle
            onActivated: strip.toggleRequested()
            Spinner {
                anchors.centerIn: parent
                visible: strip.busy
                width: 16
                height: width
            }
            Icon {
                anchors.centerIn: parent
                visible: !strip.busy
                name: strip.running ? "pause" : "play_arrow"
                size: 18
                color: Theme.floatingText
            }
        }
        StripButton {
            objectName: "floatingExpand"
            anchors.verticalCenter: parent.verticalCenter
            label: "Open dashboard"
            onActivated: strip.dashboardRequested()
            // A rounded square with two arrows pointing out of it, on a
            // 24-unit grid.
            Shape {
                anchors.centerIn: parent
                width: 17
                height: width
                ShapePath {
                    strokeColor: Theme.floatingText
                    strokeWidth: Math.max(1, 2.5 * 17 / 24)
                    fillColor: Theme.none
                    capStyle: ShapePath.RoundCap
                    joinStyle: ShapePath.RoundJoin
                    scale: Qt.size(17 / 24, 17 / 24)
                    PathSvg {
                        path: "M 8 2 H 16 A 6 6 0 0 1 22 8 V 16 A 6 6 0 0 1 16 22 H 8 A 6 6 0 0 1 2 16 V 8 A 6 6 0 0 1 8 2 Z "
                              + "M 13 11 L 17.2 6.8 M 13.6 6.8 L 17.2 6.8 L 17.2 10.4 "
                              + "M 11 13 L 6.8 17.2 M 10.4 17.2 L 6.8 17.2 L 6.8 13.6"
                    }
                }
            }
        }
        StripButton {
            objectName: "floatingHide"
            anchors.verticalCenter: parent.verticalCenter
            label: "Hide to tray"
            onActivated: strip.hideRequested()
            Icon {
                anchors.centerIn: parent
                name: "close"
                size: 18
                color: Theme.floatingText
            }
        }
    }

    // A 30 × 30 button of the strip; its label is its accessible name (no
    // tooltip: the strip's window has no room for one).
    component StripButton: ActionButton {
        id: button
        property string label: ""
        property bool strong: false
        signal activated()
        width: 30
        height: width
        text: label
        opacity: enabled ? 1 : 0.45
        Accessible.name: label
        onClicked: activated()
        background: Rectangle {
            radius: 8
            color: button.hovered && button.enabled ? Theme.floatingButtonHover
                 : button.strong ? Theme.floatingButtonStrong : Theme.floatingButton
            FocusRing { control: button; onDark: true; gap: 1; cornerRadius: 8 }
        }
    }
}
