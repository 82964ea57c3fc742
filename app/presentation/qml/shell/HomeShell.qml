import QtQuick
import Corvantix.App

// The signed-in main window: title bar, side navigation and the five tab
// screens, all kept alive, only the selected one shown.
Rectangle {
    id: home
    objectName: "homeShell"
    color: Theme.background

    HomeShellController { id: controller }
    // Signed in, or the control that had the focus on the tab just hidden:
    // the keyboard goes on from the entry of the tab shown.
    function keepFocus() { Focus.take(nav.selectedEntry(), home) }
    Component.onCompleted: Qt.callLater(keepFocus)
    Connections {
        target: controller
        function onSelectedTabChanged() { Qt.callLater(home.keepFocus) }
    }
    property alias controller: controller

    DesktopTitleBar {
        id: titleBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        trailing: OfflineTitleBarChip {}
        onMinimizeRequested: controller.minimize()
        onCloseRequested: controller.close()
    }

    SideNav {
        id: nav
        anchors.left: parent.left
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        selectedIndex: controller.selectedTab
        versionText: controller.versionText
        versionTooltip: controller.versionTooltip
        onTabSelected: (index) => controller.selectTab(index)
        onLogoutRequested: controller.confirmLogout()
    }

    Item {
        id: tabs
        objectName: "homeTabs"
        anchors.left: nav.right
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        // The tab screens of the attendance day, the dashboards and the
        // permissions; each keeps its state while another tab is shown.
        Item {
            objectName: "attendanceTab"
            anchors.fill: parent
            visible: controller.selectedTab === HomeShellController.Tab.Attendance
            AttendanceScreen { anchors.fill: parent }
        }
        Item {
            objectName: "activityTab"
            anchors.fill: parent
            visible: controller.selectedTab === HomeShellController.Tab.Activity
            ActivityScreen { id: activityScreen; anchors.fill: parent }
            Connections {
                target: controller
                function onActivityReloadRequested() { activityScreen.reload() }
            }
        }
        Item {
            objectName: "shotsTab"
            anchors.fill: parent
            visible: controller.selectedTab === HomeShellController.Tab.Shots
            ScreenshotsScreen { id: shotsScreen; anchors.fill: parent }
            Connections {
                target: controller
                function onShotsReloadRequested() { shotsScreen.reload() }
            }
        }
        Item {
            objectName: "permissionsTab"
            anchors.fill: parent
            visible: controller.selectedTab === HomeShellController.Tab.Permissions
            PermissionsScreen { anchors.fill: parent }
        }
        Item {
            objectName: "myDayTab"
            anchors.fill: parent
            visible: controller.selectedTab === HomeShellController.Tab.MyDay
            MyDayScreen { anchors.fill: parent }
        }
    }
}
