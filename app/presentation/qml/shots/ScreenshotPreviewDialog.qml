import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Corvantix.App

// A loaded screenshot shown large, stepping through the others with the
// arrows or the Left and Right keys; a click on the picture shows it full
// screen.
Popup {
    id: dialog
    objectName: "screenshotPreview"
    property int routeId: -1
    property int startIndex: 0
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: parent ? parent.width * 0.9 : ScreenScale.px(400)
    height: parent ? parent.height * 0.85 : ScreenScale.px(300)
    modal: true
    focus: true
    padding: ScreenScale.px(14)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: AppScope.navigator.finish(routeId, undefined)
    Component.onCompleted: Focus.holdFor(dialog)

    ScreenshotPreviewController { id: preview; objectName: "previewController"; index: dialog.startIndex }

    function showFullScreen() { preview.showFullScreen() }
    Connections {
        target: preview
        function onFullScreenClosed() { dialog.contentItem.forceActiveFocus() }
    }

    // Named on the popup's own item, as the dialogs are (see AppDialog).
    Binding { target: dialog.contentItem.parent.Accessible; property: "name"; value: preview.timeText }
    Binding { target: dialog.contentItem.parent.Accessible; property: "description"; value: preview.positionText }

    T.Overlay.modal: Rectangle { color: Theme.scrim }
    background: Rectangle { radius: ScreenScale.px(14); color: Theme.white }

    contentItem: Item {
        focus: true
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Left) { preview.previous(); event.accepted = true }
            else if (event.key === Qt.Key_Right) { preview.next(); event.accepted = true }
        }

        Item {
            id: header
            width: parent.width
            height: Math.max(titles.implicitHeight, close.height)
            Column {
                id: titles
                anchors.left: parent.left
                anchors.right: close.left
                anchors.verticalCenter: parent.verticalCenter
                AppText {
                    objectName: "previewTime"
                    width: parent.width
                    text: preview.timeText
                    role: Theme.subheading
                    elide: Text.ElideRight
                }
                AppText {
                    objectName: "previewPosition"
                    text: preview.positionText
                    role: Theme.label
                    color: Theme.textSecondary
                }
            }
            RoundIconButton {
                id: close
                objectName: "previewClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                iconName: "close"
                text: "Close"
                onClicked: dialog.close()
            }
        }

        Rectangle {
            id: stage
            objectName: "previewStage"
            anchors.top: header.bottom
            anchors.topMargin: ScreenScale.px(10)
            anchors.bottom: panel.top
            anchors.bottomMargin: ScreenScale.px(10)
            width: parent.width
            radius: ScreenScale.px(10)
            color: Theme.imageBackdrop
            clip: true

            // Two pictures, so a new one fades in over the last.
            property bool frontIsA: true
            property string shown: preview.source
            onShownChanged: {
                const incoming = frontIsA ? pictureB : pictureA
                incoming.source = shown
                frontIsA = !frontIsA
                fade.restart()
            }
            Component.onCompleted: pictureA.source = shown
            readonly property Image front: frontIsA ? pictureA : pictureB
            NumberAnimation {
                id: fade
                target: stage.front
                property: "opacity"
                from: 0
                to: 1
                duration: 150
            }
            Image {
                id: pictureA
                objectName: stage.frontIsA ? "previewImage" : ""
                anchors.fill: parent
                sourceSize.width: 1000
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                smooth: true
                mipmap: true
                visible: stage.frontIsA || fade.running
                z: stage.frontIsA ? 1 : 0
            }
            Image {
                id: pictureB
                objectName: stage.frontIsA ? "" : "previewImage"
                anchors.fill: parent
                sourceSize.width: 1000
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                smooth: true
                mipmap: true
                visible: !stage.frontIsA || fade.running
                z: stage.frontIsA ? 0 : 1
            }
            Spinner {
                visible: stage.front.status === Image.Loading
                anchors.centerIn: parent
                width: ScreenScale.px(30)
                height: width
                color: Theme.white
                z: 2
            }
            AppText {
                objectName: "previewFailed"
                visible: stage.front.status === Image.Error
                anchors.centerIn: parent
                text: "Could not load this image."
                color: Theme.white
                z: 2
            }
            // The picture itself: a button that shows it full screen.
            ActionButton {
                id: pictureButton
                objectName: "previewPicture"
                anchors.fill: parent
                text: "Show full screen"
                Accessible.description: preview.caption
                onClicked: dialog.showFullScreen()
                background: FocusRing { control: pictureButton; onDark: true; gap: 0; cornerRadius: 0 }
                z: 3
            }

            RoundIconButton {
                objectName: "previewPrevious"
                visible: preview.hasPrevious
                anchors.left: parent.left
                anchors.leftMargin: ScreenScale.px(8)
                anchors.verticalCenter: parent.verticalCenter
                diameter: ScreenScale.px(36)
                fill: Theme.imageControlFill
                iconName: "chevron_left"
                iconColor: Theme.white
                text: "Previous"
                onClicked: preview.previous()
                z: 4
            }
            RoundIconButton {
                objectName: "previewNext"
                visible: preview.hasNext
                anchors.right: parent.right
                anchors.rightMargin: ScreenScale.px(8)
                anchors.verticalCenter: parent.verticalCenter
                diameter: ScreenScale.px(36)
                fill: Theme.imageControlFill
                iconName: "chevron_right"
                iconColor: Theme.white
                text: "Next"
                onClicked: preview.next()
                z: 4
            }
        }

        Row {
            id: panel
            anchors.bottom: parent.bottom
            width: parent.width
            spacing: ScreenScale.px(10)
            AppText {
                objectName: "previewCaption"
                anchors.verticalCenter: parent.verticalCenter
                text: preview.caption
                color: Theme.textSecondary
                role: Theme.label}
            Repeater {
                model: [{ name: "previewKeyboard", icon: "keyboard", label: "Keyboard", value: preview.keyboard },
                        { name: "previewMouse", icon: "mouse", label: "Mouse", value: preview.mouse }]
                Rectangle {
                    required property var modelData
                    objectName: modelData.name
                    readonly property string text: modelData.value
                    width: chip.implicitWidth + ScreenScale.px(20)
                    height: ScreenScale.px(28)
                    radius: height / 2
                    color: Theme.brandTint
                    Row {
                        id: chip
                        anchors.centerIn: parent
                        spacing: ScreenScale.px(6)
                        Icon { name: modelData.icon; size: ScreenScale.px(14); color: Theme.brand; anchors.verticalCenter: parent.verticalCenter }
                        AppText { text: modelData.label; role: Theme.label; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                        AppText { text: modelData.value; role: Theme.labelStrong;  anchors.verticalCenter: parent.verticalCenter }
                    }
                }
            }
        }
    }
}
