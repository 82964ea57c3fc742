import QtQuick
import QtQuick.Shapes
import Corvantix.App

// A progress ring with its overtime ring, the elapsed time in the centre and
// its label below.
Column {
    id: ring
    property var figures
    property real diameter: 100
    property real timeFontSize: ScreenScale.px(Theme.heading.size)
    property real labelFontSize: ScreenScale.px(Theme.small.size)
    property color activeColor: Theme.work
    property bool colored: true
    property bool active: false
    property bool dimmed: false
    property string label: ""
    readonly property real stroke: Math.max(4, diameter * 0.075)
    readonly property real fill: figures ? figures.fill : 0
    readonly property real overtime: figures ? figures.overtime : 0
    readonly property color textColor: dimmed ? Theme.dimmedText : Theme.textPrimary
    spacing: ScreenScale.px(6)

    // One arc of a ring `size` across: `from` and `sweep` in turns, from the top.
    component Arc: ShapePath {
        id: arc
        property real size: 0
        property real from: 0
        property real sweep: 0
        fillColor: Theme.none
        capStyle: sweep < 1 ? ShapePath.RoundCap : ShapePath.FlatCap
        PathAngleArc {
            centerX: arc.size / 2; centerY: arc.size / 2
            radiusX: (arc.size - arc.strokeWidth) / 2; radiusY: radiusX
            startAngle: -90 + 360 * arc.from
            sweepAngle: 360 * arc.sweep
        }
    }

    Item {
        width: ring.diameter
        height: ring.diameter
        anchors.horizontalCenter: parent.horizontalCenter
        Shape {
            anchors.fill: parent
            layer.enabled: true
            layer.samples: 4
            Arc { size: ring.diameter; strokeWidth: ring.stroke; strokeColor: Theme.ringTrack; sweep: 1 }
            Arc {
                size: ring.diameter; strokeWidth: ring.stroke
                strokeColor: ring.colored ? ring.activeColor : Theme.neutral
                sweep: ring.fill
            }
            Arc {
                size: ring.diameter; strokeWidth: ring.stroke
                strokeColor: ring.overtime > 0 ? Theme.destructive : Theme.none
                from: ring.fill
                sweep: ring.overtime
            }
        }
        Column {
            anchors.centerIn: parent
            width: ring.diameter * 0.72
            AppText {
                objectName: "ringElapsed"
                width: parent.width
                text: ring.figures ? ring.figures.elapsedText : ""
                font.pixelSize: ring.timeFontSize
                font.weight: Font.DemiBold
                color: ring.textColor
                horizontalAlignment: Text.AlignHCenter
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
            }
            AppText {
                objectName: "ringTarget"
                visible: text !== ""
                width: parent.width
                text: ring.figures ? ring.figures.targetText : ""
                font.pixelSize: Math.min(ScreenScale.px(Theme.body.size), Math.max(ScreenScale.px(Theme.small.size), ring.diameter * 0.085))
                color: Theme.neutral
                horizontalAlignment: Text.AlignHCenter
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 7
            }
        }
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: ScreenScale.px(5)
        Rectangle {
            visible: ring.active
            anchors.verticalCenter: parent.verticalCenter
            width: ScreenScale.px(6); height: width; radius: width / 2
            color: ring.activeColor
        }
        AppText {
            objectName: "ringLabel"
            text: ring.label
            font.pixelSize: ring.labelFontSize * 1.15
            font.weight: Font.DemiBold
            color: ring.textColor
        }
    }
}
