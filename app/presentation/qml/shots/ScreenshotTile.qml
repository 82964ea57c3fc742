import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// One screenshot in the gallery: its thumbnail, its capture time and the
// keyboard and mouse bars of its interval. A tile with a picture opens the
// preview (click, Space, Enter or the accessible Press).
ActionButton {
    id: tile
    objectName: "screenshotTile"
    required property int index
    required property string source
    required property bool hasImage
    required property string timeText
    required property string sizeText
    required property real keyboardShare
    required property real mouseShare
    required property string accessibleText
    signal openRequested()
    readonly property real radius: ScreenScale.px(10)
    text: accessibleText
    Accessible.name: accessibleText
    onClicked: openRequested()

    pointing: hasImage
    background: Rectangle {
        radius: tile.radius
        color: Theme.white
        border.color: tile.hovered && tile.hasImage ? Theme.brand : Theme.divider
        FocusRing { control: tile; gap: 0; cornerRadius: tile.radius }
    }
    contentItem: Item {
    clip: true

    Rectangle {
        id: frame
        x: 1
        y: 1
        width: parent.width - 2
        height: parent.height - info.height - ScreenScale.px(10)
        radius: tile.radius - 1
        color: Theme.fieldFill
        clip: true
        Image {
            id: thumbnail
            objectName: "screenshotThumbnail"
            anchors.fill: parent
            source: tile.source
            // Decoded no wider than a tile needs, whatever the screen's size.
            sourceSize.width: 320
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            visible: status === Image.Ready
        }
        // Made only when needed: a tile is made each time its row scrolls
        // into view, and most tiles show just their picture.
        Loader {
            active: tile.hasImage && thumbnail.status === Image.Loading
            anchors.centerIn: parent
            sourceComponent: Spinner { width: ScreenScale.px(22); height: width }
        }
        Loader {
            objectName: "screenshotBroken"
            active: tile.hasImage && thumbnail.status === Image.Error
            visible: active
            anchors.centerIn: parent
            sourceComponent: Icon { name: "broken_image"; size: ScreenScale.px(30); color: Theme.textHint }
        }
        Loader {
            objectName: "screenshotNoImage"
            active: !tile.hasImage
            anchors.centerIn: parent
            sourceComponent: Column {
                spacing: ScreenScale.px(4)
                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "image_not_supported"
                    size: ScreenScale.px(30)
                    color: Theme.textHint
                }
                AppText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: tile.sizeText
                    role: Theme.caption
                    color: Theme.textSecondary
                }
            }
        }
    }

    Column {
        id: info
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: ScreenScale.px(8)
        spacing: ScreenScale.px(4)
        AppText {
            objectName: "screenshotTime"
            width: parent.width
            text: tile.timeText
            role: Theme.caption
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
        ActivityBar { width: parent.width; icon: "keyboard"; share: tile.keyboardShare }
        ActivityBar { width: parent.width; icon: "mouse"; share: tile.mouseShare }
    }
    }
}
