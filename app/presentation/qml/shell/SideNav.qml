import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// The narrow column at the left of the main window: the mark, the five tabs,
// "Log out" and the version.
Rectangle {
    id: nav
    objectName: "sideNav"
    property int selectedIndex: 0
    property string versionText: ""
    property string versionTooltip: ""
    signal tabSelected(int index)
    signal logoutRequested()
    // The entry of the tab shown, once the list has made it.
    function selectedEntry() { return tabs.itemAtIndex(selectedIndex) }
    width: ScreenScale.px(60)
    color: Theme.white

    readonly property var entries: [
        { label: "Attendance", icon: "schedule", name: "navAttendance" },
        { label: "Activity", icon: "bar_chart", name: "navActivity" },
        { label: "Shots", icon: "photo_library", name: "navShots" },
        { label: "Permissions", icon: "shield", name: "navPermissions" },
        { label: "My day", icon: "history", name: "navMyDay" }
    ]

    Rectangle {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: Theme.divider
    }

    Column {
        id: top
        anchors.top: parent.top
        anchors.topMargin: ScreenScale.px(12)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: ScreenScale.px(10)
        AppMark {
            width: ScreenScale.px(32)
            height: ScreenScale.px(32)
            tile: true
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Rectangle { width: ScreenScale.px(32); height: 1; color: Theme.divider; anchors.horizontalCenter: parent.horizontalCenter }
    }

    ListView {
        id: tabs
        anchors.top: top.bottom
        anchors.topMargin: ScreenScale.px(10)
        anchors.bottom: bottom.top
        anchors.bottomMargin: ScreenScale.px(6)
        anchors.horizontalCenter: parent.horizontalCenter
        width: ScreenScale.px(40)
        spacing: ScreenScale.px(8)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: nav.entries
        delegate: SideNavItem {
            required property var modelData
            required property int index
            objectName: modelData.name
            text: modelData.label
            iconName: modelData.icon
            selected: nav.selectedIndex === index
            onClicked: nav.tabSelected(index)
        }
    }

    Column {
        id: bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: ScreenScale.px(8)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: ScreenScale.px(6)
        Rectangle { width: ScreenScale.px(32); height: 1; color: Theme.divider; anchors.horizontalCenter: parent.horizontalCenter }
        SideNavItem {
            objectName: "navLogout"
            text: "Log out"
            iconName: "logout"
            destructive: true
            anchors.horizontalCenter: parent.horizontalCenter
            onClicked: nav.logoutRequested()
        }
        AppText {
            objectName: "sideNavVersion"
            anchors.horizontalCenter: parent.horizontalCenter
            text: nav.versionText
            role: Theme.tiny
            color: Theme.textHint
            HoverHandler { id: versionHover }
            ToolTip.visible: versionHover.hovered && nav.versionTooltip !== ""
            ToolTip.text: nav.versionTooltip
        }
    }
}
