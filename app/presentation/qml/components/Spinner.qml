import QtQuick
import Corvantix.App

// A small progress spinner: an arc turning while visible.
Item {
    id: spinner
    property color color: Theme.brand
    property real lineWidth: Math.max(2, width / 9)
    implicitWidth: ScreenScale.px(20)
    implicitHeight: ScreenScale.px(20)
    Canvas {
        id: canvas
        anchors.fill: parent
        renderStrategy: Canvas.Cooperative
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = spinner.lineWidth
            ctx.lineCap = "round"
            ctx.strokeStyle = spinner.color
            ctx.beginPath()
            const r = Math.min(width, height) / 2 - spinner.lineWidth
            ctx.arc(width / 2, height / 2, r, 0, Math.PI * 1.5)
            ctx.stroke()
        }
        RotationAnimator on rotation {
            from: 0; to: 360; duration: 900
            loops: Animation.Infinite
            running: spinner.visible
        }
    }
    onColorChanged: canvas.requestPaint()
}
