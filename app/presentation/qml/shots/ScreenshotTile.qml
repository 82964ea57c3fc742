import QtQuick
import Corvantix.App

// One screenshot in the gallery: its thumbnail, its capture time and the
// keyboard and mouse bars of its interval. A tile with a picture opens the
// preview.
Rectangle {
    id: tile
    objectName: "screenshotTile"
    required property int index
    required property string source
    required property bool hasImage
    required property string timeText
    required property string sizeText
    required property real keyboardShare
    required property real mouseShare
    signal openRequested()
    radius: ScreenScale.px(10)
    color: Theme.white
    border.color: hover.hovered && hasImage ? Theme.brand : Theme.divider
    clip: true

    HoverHandler { id: hover; cursorShape: tile.hasImage ? Qt.PointingHandCursor : Qt.ArrowCursor }
    TapHandler { onTapped: tile.openRequested() }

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
        Spinner {
            visible: tile.hasImage && thumbnail.status === Image.Loading
            anchors.centerIn: parent
            width: ScreenScale.px(22)
            height: width
        }
        Icon {
            objectName: "screenshotBroken"
            visible: tile.hasImage && thumbnail.status === Image.Error
            anchors.centerIn: parent
            name: "broken_image"
            size: ScreenScale.px(30)
            color: Theme.textHint
        }
        Column {
            objectName: "screenshotNoImage"
            visible: !tile.hasImage
            anchors.centerIn: parent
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
                size: 11
                color: Theme.textSecondary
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
            size: 11
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
        Repeater {
            model: [{ icon: "keyboard", share: tile.keyboardShare }, { icon: "mouse", share: tile.mouseShare }]
            Row {
                required property var modelData
                width: info.width
                spacing: ScreenScale.px(4)
                Icon {
                    id: barIcon
                    name: modelData.icon
                    size: ScreenScale.px(12)
                    anchors.verticalCenter: parent.verticalCenter
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - barIcon.width - parent.spacing
                    height: ScreenScale.px(4)
                    radius: height / 2
                    color: Theme.usageTrack
                    Rectangle {
                        width: parent.width * modelData.share
                        height: parent.height
                        radius: height / 2
                        color: Theme.activityGreen
                    }
                }
            }
        }
    }
}
