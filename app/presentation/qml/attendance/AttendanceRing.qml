import QtQuick
import QtQuick.Shapes
import Corvantix.App

// A progress ring with its overtime ring, the elapsed time in the centre and
// its label below.
Column {
    id: ring
    property var figures
    property real diameter: 100
    property real timeFontSize: 16
    property real labelFontSize: 10
    property color activeColor: Theme.work
    property bool colored: true
    property bool active: false
    property bool dimmed: false
    property string label: ""
    readonly property real stroke: Math.max(4, diameter * 0.075)
    readonly property color textColor: dimmed ? Theme.dimmedText : Theme.textPrimary
    spacing: ScreenScale.px(6)

    Item {
        width: ring.diameter
        height: ring.diameter
        anchors.horizontalCenter: parent.horizontalCenter
        Shape {
            anchors.fill: parent
            layer.enabled: true
            layer.samples: 4
            ShapePath {
                fillColor: "transparent"
                strokeColor: Theme.ringTrack
                strokeWidth: ring.stroke
                PathAngleArc {
                    centerX: ring.diameter / 2; centerY: ring.diameter / 2
                    radiusX: (ring.diameter - ring.stroke) / 2; radiusY: radiusX
                    startAngle: -90; sweepAngle: 360
                }
            }
            ShapePath {
                fillColor: "transparent"
                strokeColor: ring.colored ? ring.activeColor : Theme.neutral
                strokeWidth: ring.stroke
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: ring.diameter / 2; centerY: ring.diameter / 2
                    radiusX: (ring.diameter - ring.stroke) / 2; radiusY: radiusX
                    startAngle: -90; sweepAngle: 360 * (ring.figures ? ring.figures.fill : 0)
                }
            }
            ShapePath {
                fillColor: "transparent"
                strokeColor: ring.figures && ring.figures.overtime > 0 ? Theme.destructive : "transparent"
                strokeWidth: ring.stroke
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: ring.diameter / 2; centerY: ring.diameter / 2
                    radiusX: (ring.diameter - ring.stroke) / 2; radiusY: radiusX
                    startAngle: -90 + 360 * (ring.figures ? ring.figures.fill : 0)
                    sweepAngle: 360 * (ring.figures ? ring.figures.overtime : 0)
                }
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
                font.pixelSize: Math.min(13, Math.max(10, ring.diameter * 0.085))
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
