import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Corvantix.App

// A screenshot over the whole (full-screen) window: the wheel or a pinch
// zooms, a drag pans, a click, the close button or Escape closes it.
Popup {
    id: view
    objectName: "screenshotFullScreen"
    property int routeId: -1
    property string source: ""
    property string timeText: ""
    parent: T.Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onClosed: AppScope.navigator.finish(routeId, undefined)

    T.Overlay.modal: Rectangle { color: Theme.imageBackdrop }
    background: Rectangle { color: Theme.imageBackdrop }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120 } }

    contentItem: Item {
        Flickable {
            id: flick
            objectName: "fullScreenFlick"
            anchors.fill: parent
            property real zoom: 1
            contentWidth: Math.max(width, width * zoom)
            contentHeight: Math.max(height, height * zoom)
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            // Zooms about `point` (in the view), keeping it under the pointer.
            function zoomTo(value, point) {
                const next = Math.max(1, Math.min(6, value))
                const fx = (contentX + point.x) / contentWidth
                const fy = (contentY + point.y) / contentHeight
                zoom = next
                contentX = Math.max(0, fx * contentWidth - point.x)
                contentY = Math.max(0, fy * contentHeight - point.y)
            }
            Image {
                id: picture
                objectName: "fullScreenImage"
                width: flick.contentWidth
                height: flick.contentHeight
                source: view.source
                // Decoded at the window's size: sharp when fitted, and the
                // zoom enlarges what was decoded.
                sourceSize.width: Math.max(1000, view.width)
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                smooth: true
                mipmap: true
            }
            WheelHandler {
                onWheel: (event) => flick.zoomTo(flick.zoom * (event.angleDelta.y > 0 ? 1.2 : 1 / 1.2), point.position)
            }
            PinchHandler {
                target: null
                onActiveScaleChanged: flick.zoomTo(flick.zoom * activeScale / (lastScale || 1), centroid.position)
                property real lastScale: 1
                onActiveChanged: lastScale = 1
            }
            TapHandler { onTapped: view.close() }
        }
        Spinner {
            visible: picture.status === Image.Loading
            anchors.centerIn: parent
            width: ScreenScale.px(34)
            height: width
            color: Theme.white
        }
        AppText {
            visible: picture.status === Image.Error
            anchors.centerIn: parent
            text: "Could not load this image."
            color: Theme.white
        }
        RoundIconButton {
            objectName: "fullScreenClose"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: ScreenScale.px(14)
            diameter: ScreenScale.px(36)
            fill: Theme.imageControlFill
            iconName: "close"
            iconColor: Theme.white
            text: "Close"
            onClicked: view.close()
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: ScreenScale.px(16)
            width: time.implicitWidth + ScreenScale.px(24)
            height: time.implicitHeight + ScreenScale.px(10)
            radius: height / 2
            color: Theme.imageControlFill
            AppText {
                id: time
                objectName: "fullScreenTime"
                anchors.centerIn: parent
                text: view.timeText
                color: Theme.white
            }
        }
    }
}
