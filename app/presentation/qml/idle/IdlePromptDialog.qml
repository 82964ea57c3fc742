import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import QtQuick.Templates as T
import Corvantix.App

// The idle prompt: "Are you still working?" with its countdown, then "Idle
// mode" with its running counter. Only an answer closes it (or the timer
// no longer asking); a click anywhere on it answers "working".
AppDialog {
    id: dialog
    objectName: "idlePromptDialog"
    property int secondsRemaining: 0
    property real systemIdleSeconds: 0
    readonly property Item host: parent
    readonly property bool compact: host && (host.height < 400 || host.width < 420)
    // The theme's type on the screen's scale, a step smaller in a small window.
    readonly property real titleSize: ScreenScale.px(compact ? Theme.subheading.size : Theme.heading.size)
    readonly property real bodySize: ScreenScale.px(compact ? Theme.label.size : Theme.body.size)
    dismissible: false
    accessibleName: prompt.away ? "Idle mode" : "Are you still working?"
    description: prompt.away ? "" : prompt.explanation
    width: host ? (compact ? Math.min(360, host.width - 12) : Math.min(400, host.width - 20)) : 360
    height: host ? Math.max(160, Math.min(implicitHeight, host.height - (compact ? 8 : 12))) : implicitHeight
    padding: compact ? 14 : 20
    T.Overlay.modal: Rectangle { color: Theme.promptScrim }

    IdlePromptController {
        id: prompt
        secondsAtOpening: dialog.secondsRemaining
        systemIdleSeconds: dialog.systemIdleSeconds
        onCloseRequested: dialog.answer(undefined)
    }

    // Each face takes the focus at its answer that keeps the day going.
    Connections {
        target: prompt
        function onAwayChanged() { Qt.callLater(Focus.moveTo, prompt.away ? imWorkingButton : workingButton) }
    }
    onOpened: workingButton.forceActiveFocus(Qt.OtherFocusReason)

    // A click anywhere on the dialog answers "working".
    MouseArea {
        parent: dialog.background
        anchors.fill: parent
        onClicked: prompt.working()
    }

    // Validation face.
    Column {
        objectName: "idleValidationFace"
        visible: !prompt.away
        width: parent.width
        spacing: dialog.compact ? 8 : 12
        Item {
            id: ringBox
            readonly property real diameter: dialog.compact ? Math.min(64, Math.max(48, dialog.width * 0.22))
                                                            : Math.min(96, Math.max(72, dialog.width * 0.28))
            width: diameter; height: diameter
            anchors.horizontalCenter: parent.horizontalCenter
            Shape {
                anchors.fill: parent
                layer.enabled: true
                layer.samples: 4
                ShapePath {
                    fillColor: Theme.none; strokeColor: Theme.ringTrack; strokeWidth: 5
                    PathAngleArc {
                        centerX: ringBox.diameter / 2; centerY: ringBox.diameter / 2
                        radiusX: ringBox.diameter / 2 - 3; radiusY: radiusX
                        startAngle: -90; sweepAngle: 360
                    }
                }
                ShapePath {
                    fillColor: Theme.none; strokeColor: Theme.brand; strokeWidth: 5
                    capStyle: ShapePath.RoundCap
                    PathAngleArc {
                        centerX: ringBox.diameter / 2; centerY: ringBox.diameter / 2
                        radiusX: ringBox.diameter / 2 - 3; radiusY: radiusX
                        startAngle: -90; sweepAngle: 360 * prompt.countdownFraction
                    }
                }
            }
            AppText {
                objectName: "idleCountdown"
                anchors.centerIn: parent
                text: prompt.remaining
                font.pixelSize: parent.diameter * 0.32
                font.weight: Font.Bold
            }
        }
        AppText {
            objectName: "idleTitle"
            width: parent.width
            text: "Are you still working?"
            font.pixelSize: dialog.titleSize
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignHCenter
        }
        AppText {
            width: parent.width
            text: prompt.explanation
            font.pixelSize: dialog.bodySize
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Rectangle {
            width: parent.width
            height: stats.implicitHeight + 16
            radius: 10
            color: Theme.dayPage
            Column {
                id: stats
                x: 12; y: 8
                width: parent.width - 24
                spacing: 4
                component StatLine: Item {
                    property string caption
                    property string value
                    width: parent ? parent.width : 0
                    height: captionText.implicitHeight
                    AppText { id: captionText; text: parent.caption; font.pixelSize: dialog.bodySize; color: Theme.textSecondary }
                    AppText {
                        anchors.right: parent.right
                        text: parent.value
                        font.pixelSize: dialog.bodySize
                        font.weight: Font.DemiBold
                    }
                }
                StatLine { objectName: "idleSystemIdle"; caption: "System idle"; value: prompt.systemIdleText }
                StatLine {
                    visible: prompt.lastMinuteText !== ""
                    caption: "Last minute activity"
                    value: prompt.lastMinuteText
                }
                Rectangle {
                    width: chipText.implicitWidth + 16
                    height: chipText.implicitHeight + 6
                    radius: height / 2
                    color: Theme.statusBreakPill
                    AppText {
                        id: chipText
                        objectName: "idleChip"
                        anchors.centerIn: parent
                        text: prompt.chipText
                        font.pixelSize: dialog.bodySize * 0.92
                        color: Theme.breakTime
                    }
                }
            }
        }
        Row {
            width: parent.width
            spacing: 10
            PrimaryButton {
                objectName: "idleNotWorking"
                width: (parent.width - parent.spacing) / 2
                text: prompt.notWorkingLabel
                outlined: true
                onClicked: prompt.notWorking()
            }
            PrimaryButton {
                id: workingButton
                objectName: "idleWorking"
                width: (parent.width - parent.spacing) / 2
                text: prompt.workingLabel
                onClicked: prompt.working()
            }
        }
    }

    // Away face.
    Column {
        objectName: "idleAwayFace"
        visible: prompt.away
        width: parent.width
        spacing: dialog.compact ? 8 : 12
        IconBadge { anchors.horizontalCenter: parent.horizontalCenter; icon: "hourglass_empty"; tint: Theme.breakTime }
        AppText {
            objectName: "idleAwayTitle"
            width: parent.width
            text: "Idle mode"
            font.pixelSize: dialog.titleSize
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignHCenter
        }
        AppText {
            width: parent.width
            text: "You've been idle for"
            font.pixelSize: dialog.bodySize
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignHCenter
        }
        AppText {
            objectName: "idleAwayCounter"
            width: parent.width
            text: prompt.awayText
            font.pixelSize: dialog.titleSize * 1.8
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignHCenter
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: resumeText.implicitWidth + 16
            height: resumeText.implicitHeight + 6
            radius: height / 2
            color: Theme.brandTint
            AppText {
                id: resumeText
                anchors.centerIn: parent
                text: "Press a key or click anywhere to resume"
                font.pixelSize: dialog.bodySize * 0.92
                color: Theme.brand
            }
        }
        PrimaryButton {
            id: imWorkingButton
            objectName: "idleImWorking"
            width: parent.width
            text: "I'm working"
            onClicked: prompt.working()
        }
    }
}
