import QtQuick
import Corvantix.App

// One application or site: its tile, name and share of the day, its time
// and its productivity.
Rectangle {
    id: card
    objectName: "appUsageCard"
    required property string name
    required property string initial
    required property color accent
    required property string duration
    required property int percent
    required property string productivityKey
    required property string productivityText
    height: ScreenScale.px(60)
    radius: ScreenScale.px(12)
    color: Theme.white
    border.color: Theme.divider

    Rectangle {
        id: tile
        anchors.left: parent.left
        anchors.leftMargin: ScreenScale.px(12)
        anchors.verticalCenter: parent.verticalCenter
        width: ScreenScale.px(28)
        height: width
        radius: ScreenScale.px(7)
        color: card.accent
        AppText { anchors.centerIn: parent; text: card.initial; color: Theme.textOnBrand; role: Theme.bodyStrong }
    }
    Column {
        anchors.left: tile.right
        anchors.leftMargin: ScreenScale.px(10)
        anchors.right: figures.left
        anchors.rightMargin: ScreenScale.px(12)
        anchors.verticalCenter: parent.verticalCenter
        spacing: ScreenScale.px(6)
        AppText {
            objectName: "appName"
            width: parent.width
            text: card.name
            role: Theme.bodyStrong
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Rectangle {
            width: parent.width
            height: ScreenScale.px(5)
            radius: height / 2
            color: Theme.usageTrack
            Rectangle {
                width: parent.width * card.percent / 100
                height: parent.height
                radius: height / 2
                color: card.accent
            }
        }
    }
    Column {
        id: figures
        anchors.right: parent.right
        anchors.rightMargin: ScreenScale.px(12)
        anchors.verticalCenter: parent.verticalCenter
        spacing: ScreenScale.px(2)
        AppText {
            objectName: "appDuration"
            anchors.right: parent.right
            text: card.duration
            role: Theme.bodyStrong
        }
        Row {
            anchors.right: parent.right
            spacing: ScreenScale.px(5)
            AppText { objectName: "appPercent"; text: card.percent + "% of day"; role: Theme.caption; color: Theme.textSecondary }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: ScreenScale.px(4)
                height: width
                radius: width / 2
                color: Theme.productivityColor(card.productivityKey)
            }
            AppText {
                objectName: "appProductivity"
                text: card.productivityText
                role: Theme.caption
                color: Theme.productivityColor(card.productivityKey)
            }
        }
    }
}
