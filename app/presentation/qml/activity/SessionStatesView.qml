import QtQuick
import Corvantix.App

// The day's session events, newest first, in one bordered card.
Item {
    id: view
    property var rows: []
    implicitHeight: rows.length === 0 ? empty.implicitHeight : card.height
    height: implicitHeight

    Column {
        id: empty
        objectName: "sessionStatesEmpty"
        visible: view.rows.length === 0
        width: parent.width
        topPadding: ScreenScale.px(16)
        spacing: ScreenScale.px(4)
        AppText { anchors.horizontalCenter: parent.horizontalCenter; text: "No session events yet"; role: Theme.bodyStrong }
        AppText {
            width: parent.width
            text: "Starts, idle pauses and resumes show up here once the timer has run."
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    Rectangle {
        id: card
        objectName: "sessionStatesCard"
        visible: view.rows.length > 0
        width: parent.width
        height: list.implicitHeight
        radius: ScreenScale.px(12)
        color: Theme.white
        border.color: Theme.divider
        Column {
            id: list
            width: parent.width
            Repeater {
                model: view.rows
                Item {
                    id: row
                    required property int index
                    required property var modelData
                    objectName: "sessionStateRow"
                    width: list.width
                    height: ScreenScale.px(46)
                    readonly property color tone: Theme.activityColor(modelData.colorKey)
                    Rectangle {
                        visible: row.index > 0
                        width: parent.width
                        height: 1
                        color: Theme.divider
                    }
                    Rectangle {
                        id: badge
                        anchors.left: parent.left
                        anchors.leftMargin: ScreenScale.px(12)
                        anchors.verticalCenter: parent.verticalCenter
                        width: ScreenScale.px(28)
                        height: width
                        radius: width / 2
                        color: Theme.tinted(row.tone, 0.1)
                        Icon { anchors.centerIn: parent; name: row.modelData.icon; size: ScreenScale.px(16); color: row.tone }
                    }
                    AppText {
                        objectName: "sessionStateLabel"
                        anchors.left: badge.right
                        anchors.leftMargin: ScreenScale.px(10)
                        anchors.right: time.left
                        anchors.rightMargin: ScreenScale.px(8)
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.label
                        role: Theme.bodyStrong
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    AppText {
                        id: time
                        objectName: "sessionStateTime"
                        anchors.right: parent.right
                        anchors.rightMargin: ScreenScale.px(12)
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.time
                        color: Theme.textSecondary
                        font.family: Theme.monospaceFamily
                    }
                }
            }
        }
    }
}
