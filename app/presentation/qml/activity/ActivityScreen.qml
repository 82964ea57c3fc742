import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// The Activity tab: how today went — totals, the day's session events and
// the 15-minute timeline.
Rectangle {
    id: screen
    objectName: "activityScreen"
    color: Theme.background
    // Asks the screen to load again (the tab was selected).
    function reload() { activity.reload() }

    ActivityScreenController {
        id: activity
        objectName: "activityController"
        // Held back while the window is hidden in the tray or minimised.
        shown: screen.visible && screen.Window.visibility !== Window.Hidden
               && screen.Window.visibility !== Window.Minimized
    }

    // One list for the whole page: the header holds the totals and the
    // chosen view; the rows are the apps list's, made only while on view.
    ListView {
        id: page
        objectName: "activityPage"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        readonly property bool showingApps: activity.body === ActivityScreenController.Body.Content && activity.view === ActivityScreenController.View.Apps
        model: showingApps && activity.appsBody === ActivityScreenController.AppsBody.List ? activity.appsModel : null
        spacing: ScreenScale.px(14)
        // Later, once the layout settled: a page asked for from inside the
        // list's own layout would change the list while it is laid out.
        onContentYChanged: Qt.callLater(checkPaging)
        function checkPaging() {
            if (showingApps) activity.pageScrolled(contentY - originY, contentHeight - height)
        }
        // A page arrived: once drawn, load the next if the list does not
        // fill the window yet.
        Timer { id: afterPage; interval: 50; onTriggered: page.checkPaging() }
        Connections {
            target: activity
            function onAppsPageLoaded() { afterPage.restart() }
        }

        header: Column {
            id: content
            x: ScreenScale.px(16)
            width: page.width - ScreenScale.px(32)
            topPadding: ScreenScale.px(16)
            bottomPadding: ScreenScale.px(14)
            spacing: ScreenScale.px(14)

            // Header: the title, its line and the refresh button.
            Item {
                width: parent.width
                height: Math.max(titles.implicitHeight, refresh.height)
                Column {
                    id: titles
                    anchors.left: parent.left
                    anchors.right: refresh.left
                    anchors.rightMargin: ScreenScale.px(8)
                    spacing: ScreenScale.px(2)
                    AppText { objectName: "activityTitle"; text: "Activity"; role: Theme.title }
                    AppText {
                        width: parent.width
                        text: "See where your time went while the timer was running."
                        color: Theme.textSecondary
                        wrapMode: Text.Wrap
                    }
                }
                RoundIconButton {
                    id: refresh
                    objectName: "activityRefresh"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "refresh"
                    text: "Refresh"
                    onClicked: activity.reload()
                }
            }

            Item {
                objectName: "activityLoading"
                visible: activity.body === ActivityScreenController.Body.Loading
                width: parent.width
                height: ScreenScale.px(160)
                Spinner { anchors.centerIn: parent; width: ScreenScale.px(34); height: width }
            }

            OfflineView {
                visible: activity.body === ActivityScreenController.Body.Offline
                width: parent.width
                height: Math.max(page.height - ScreenScale.px(100), ScreenScale.px(300))
                message: activity.failureMessage
                onRetryRequested: activity.reload()
            }

            ActivityErrorView {
                visible: activity.body === ActivityScreenController.Body.Failed
                width: parent.width
                message: activity.failureMessage
                onRetryRequested: activity.reload()
            }

            ActivityEmptyView { visible: activity.body === ActivityScreenController.Body.Empty; width: parent.width }

            Column {
                objectName: "activityContent"
                visible: activity.body === ActivityScreenController.Body.Content
                width: parent.width
                spacing: ScreenScale.px(14)

                ActivitySummary {
                    width: parent.width
                    values: activity.cardValues
                    percent: activity.activePercent
                    screenshots: activity.screenshotCount
                    countsNote: activity.countsNote
                }

                SegmentedControl {
                    objectName: "activityViews"
                    width: Math.min(parent.width, ScreenScale.px(360))
                    labels: ["States", "Apps", "Timeline"]
                    current: activity.view
                    onSelected: (index) => activity.selectView(index)
                }

                AppsFilterChips {
                    visible: activity.view === ActivityScreenController.View.Apps
                    current: activity.appsFilter
                    onChosen: (filter) => activity.chooseAppsFilter(filter)
                }
                AppsEmptyView {
                    visible: activity.view === ActivityScreenController.View.Apps && activity.appsBody !== ActivityScreenController.AppsBody.List
                    width: parent.width
                    body: activity.appsBody
                    error: activity.appsError
                    onRetryRequested: activity.retryApps()
                }
                SessionStatesView {
                    visible: activity.view === ActivityScreenController.View.States
                    width: parent.width
                    rows: activity.sessionRows
                }
                TimelineView {
                    visible: activity.view === ActivityScreenController.View.Timeline
                    width: parent.width
                    body: activity.timelineBody
                    bars: activity.timelineBars
                    cards: activity.timelineCards
                    startLabel: activity.timelineStart
                    endLabel: activity.timelineEnd
                }
            }
        }

        delegate: AppUsageCard { x: ScreenScale.px(16); width: page.width - ScreenScale.px(32) }
        footer: AppsListFooter {
            x: ScreenScale.px(16)
            width: page.width - ScreenScale.px(32)
            visible: page.showingApps && activity.appsBody === ActivityScreenController.AppsBody.List
            mode: activity.appsFooter
            error: activity.appsError
            onRetryRequested: activity.loadMoreApps()
        }
    }
}
