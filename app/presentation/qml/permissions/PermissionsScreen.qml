import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// The Permissions tab: whether tracking has what it needs. On macOS the two
// permissions with the ways to grant them; on a desktop without permissions,
// what this display gives tracking, each row green or saying what to do.
Rectangle {
    id: screen
    objectName: "permissionsScreen"
    color: Theme.background

    PermissionsScreenController {
        id: permissions
        objectName: "permissionsController"
        shown: screen.visible
        onMessageRequested: (text, durationMs) => messageBar.show(text, false, durationMs)
    }

    Flickable {
        id: page
        anchors.fill: parent
        clip: true
        contentHeight: column.implicitHeight + 2 * ScreenScale.px(16)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: column
            x: ScreenScale.px(16)
            y: ScreenScale.px(16)
            width: page.width - 2 * ScreenScale.px(16)
            spacing: ScreenScale.px(12)

            AppText {
                objectName: "permissionsTitle"
                text: "Permissions"
                role: Theme.title
            }

            Repeater {
                model: permissions.rows
                delegate: Rectangle {
                    objectName: "permissionRow"
                    required property var modelData
                    width: column.width
                    height: rowContent.implicitHeight + 2 * ScreenScale.px(12)
                    radius: ScreenScale.px(10)
                    color: Theme.white
                    border.width: 1
                    border.color: Theme.border
                    Row {
                        id: rowContent
                        x: ScreenScale.px(12)
                        y: ScreenScale.px(12)
                        width: parent.width - 2 * ScreenScale.px(12)
                        spacing: ScreenScale.px(12)
                        Icon {
                            objectName: "permissionIcon"
                            anchors.verticalCenter: parent.verticalCenter
                            name: modelData.ok ? "check_circle" : "warning"
                            size: ScreenScale.px(22)
                            color: modelData.ok ? Theme.activityGreen : Theme.activityOrange
                        }
                        Column {
                            width: parent.width - (Theme.iconsAvailable ? ScreenScale.px(22) + parent.spacing : 0)
                            spacing: ScreenScale.px(2)
                            AppText {
                                objectName: "permissionTitle"
                                width: parent.width
                                text: modelData.title
                                role: Theme.subheading
                                elide: Text.ElideRight
                            }
                            AppText {
                                objectName: "permissionSubtitle"
                                width: parent.width
                                text: modelData.subtitle
                                role: Theme.label
                                color: Theme.textSecondary
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }

            // The requests and the system's settings exist on macOS only.
            Column {
                visible: !permissions.desktop
                width: column.width
                spacing: ScreenScale.px(8)
                PrimaryButton {
                    objectName: "requestAccessibility"
                    width: parent.width
                    text: "Request Accessibility"
                    iconName: "privacy_tip"
                    enabled: !permissions.requesting
                    onClicked: permissions.requestAccessibility()
                }
                PrimaryButton {
                    objectName: "requestScreenRecording"
                    width: parent.width
                    text: "Request Screen Recording"
                    iconName: "screenshot_monitor"
                    filledColor: Theme.brandDark
                    enabled: !permissions.requesting
                    onClicked: permissions.requestScreenRecording()
                }
                PrimaryButton {
                    objectName: "openAccessibilitySettings"
                    width: parent.width
                    outlined: true
                    text: "Open Accessibility Settings"
                    iconName: "settings"
                    onClicked: permissions.openAccessibilitySettings()
                }
                PrimaryButton {
                    objectName: "openScreenRecordingSettings"
                    width: parent.width
                    outlined: true
                    text: "Open Screen Recording Settings"
                    iconName: "settings"
                    onClicked: permissions.openScreenRecordingSettings()
                }
            }
            PrimaryButton {
                objectName: "turnOnAccessibility"
                visible: permissions.canTurnOnAccessibility
                width: column.width
                text: "Turn on accessibility for websites"
                iconName: "accessibility_new"
                enabled: !permissions.requesting
                onClicked: permissions.turnOnAccessibility()
            }
            PrimaryButton {
                objectName: "refreshPermissions"
                width: column.width
                outlined: true
                text: "Refresh status"
                iconName: "refresh"
                onClicked: permissions.refresh()
            }
            PrimaryButton {
                objectName: "resetPermissions"
                visible: !permissions.desktop
                width: column.width
                outlined: true
                text: "Fix stuck permissions (after update)"
                iconName: "restart_alt"
                onClicked: permissions.resetStalePermissions()
            }
            AppText {
                objectName: "permissionSteps"
                width: column.width
                text: permissions.stepsText
                role: Theme.label
                color: Theme.textSecondary
                wrapMode: Text.Wrap
                lineHeight: 1.2
            }
        }
    }

    MessageBar { id: messageBar; objectName: "permissionsMessageBar" }
}
