import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// The Shots tab: the day's screenshots as the service holds them, four
// tiles a row, a page at a time as the user scrolls.
Rectangle {
    id: screen
    objectName: "screenshotsScreen"
    color: Theme.background
    // Asks the gallery to load again (the tab was selected, or the network came back).
    function reload() { shots.reload(false) }

    ScreenshotsScreenController { id: shots; objectName: "screenshotsController"; shown: screen.visible }

    Column {
        id: head
        x: ScreenScale.px(16)
        y: ScreenScale.px(16)
        width: parent.width - ScreenScale.px(32)
        spacing: ScreenScale.px(4)
        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, refresh.height)
            AppText {
                id: title
                objectName: "screenshotsTitle"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "Screenshots"
                role: Theme.title
            }
            AppText {
                objectName: "screenshotsCount"
                visible: text !== ""
                anchors.left: title.right
                anchors.leftMargin: ScreenScale.px(10)
                anchors.baseline: title.baseline
                text: shots.countText
                color: Theme.textSecondary
            }
            RoundIconButton {
                id: refresh
                objectName: "screenshotsRefresh"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                iconName: "refresh"
                text: "Refresh"
                onClicked: shots.reload(false)
            }
        }
        AppText {
            objectName: "screenshotsError"
            visible: text !== ""
            width: parent.width
            text: shots.error
            color: Theme.error
            wrapMode: Text.Wrap
        }
        AppText {
            width: parent.width
            text: "Each shot stores exact keyboard and mouse counts for its interval."
            color: Theme.textSecondary
            role: Theme.label
            wrapMode: Text.Wrap
        }
    }

    // The area the gallery fills; its size sets the page size.
    Item {
        id: area
        objectName: "screenshotsArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: head.bottom
        anchors.bottom: parent.bottom
        anchors.leftMargin: ScreenScale.px(16)
        anchors.rightMargin: ScreenScale.px(16)
        anchors.topMargin: ScreenScale.px(12)
        onWidthChanged: Qt.callLater(laidOut)
        onHeightChanged: Qt.callLater(laidOut)
        Component.onCompleted: Qt.callLater(laidOut)
        function laidOut() { shots.layoutChanged(width / ScreenScale.factor, height / ScreenScale.factor) }

        Spinner {
            objectName: "screenshotsLoading"
            visible: shots.body === ScreenshotsScreenController.Body.Loading
            anchors.centerIn: parent
            width: ScreenScale.px(34)
            height: width
        }

        OfflineView {
            visible: shots.body === ScreenshotsScreenController.Body.Offline
            anchors.fill: parent
            message: "Screenshots could not be loaded. Check your connection."
            onRetryRequested: shots.reload(false)
        }

        ScreenshotsEmptyView {
            visible: shots.body === ScreenshotsScreenController.Body.Empty
            anchors.fill: parent
            onRefreshRequested: shots.reload(false)
        }

        GridView {
            id: grid
            objectName: "screenshotsGrid"
            visible: shots.body === ScreenshotsScreenController.Body.Grid
            // Four tiles with three 8-unit gaps across the area: each cell
            // holds a tile and the gap after it.
            readonly property real gap: ScreenScale.px(8)
            readonly property real tileWidth: Math.max(1, (area.width - 3 * gap) / 4)
            readonly property real tileHeight: tileWidth / 0.72
            width: area.width + gap
            height: area.height
            clip: true
            cellWidth: tileWidth + gap
            cellHeight: tileHeight + gap
            model: visible ? shots.model : null
            boundsBehavior: Flickable.DragOverBounds
            // Rows made ahead of the view, a little each frame, so a quick
            // scroll finds them ready.
            cacheBuffer: Math.round(cellHeight)
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            delegate: ScreenshotTile {
                width: grid.tileWidth
                height: grid.tileHeight
                onOpenRequested: shots.openPreview(index)
            }

            footer: Item {
                width: area.width
                height: shots.footer === ScreenshotsScreenController.Footer.End ? ScreenScale.px(12) : ScreenScale.px(44)
                Spinner {
                    objectName: "screenshotsLoadingMore"
                    visible: shots.footer === ScreenshotsScreenController.Footer.Loading
                    anchors.centerIn: parent
                    width: ScreenScale.px(20)
                    height: width
                }
                AppText {
                    objectName: "screenshotsScrollForMore"
                    visible: shots.footer === ScreenshotsScreenController.Footer.More
                    anchors.centerIn: parent
                    text: "Scroll for more"
                    role: Theme.caption
                    color: Theme.textSecondary
                }
            }

            // Later, once the layout settled: a page asked for from inside
            // the grid's own layout would change it while it is laid out.
            onContentYChanged: Qt.callLater(checkPaging)
            onContentHeightChanged: Qt.callLater(checkPaging)
            function checkPaging() {
                if (visible) {
                    shots.scrolled((contentY - originY) / ScreenScale.factor,
                                   Math.max(0, contentHeight - height) / ScreenScale.factor)
                }
            }
            // Pulled down past the top and let go: a refresh that keeps the gallery.
            onDragEnded: if (contentY - originY < -ScreenScale.px(64)) shots.reload(true)
        }
    }

    MessageBar { id: messageBar; objectName: "screenshotsMessageBar" }
    Connections {
        target: shots
        function onMessageRequested(text) { messageBar.show(text, false) }
    }
}
