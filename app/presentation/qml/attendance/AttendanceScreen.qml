import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// The attendance tab: the working day of the signed-in user, its clock-in,
// breaks and clock-out, and the dialogs the day asks for.
Rectangle {
    id: screen
    objectName: "attendanceScreen"
    color: Theme.dayPage

    AttendanceScreenController {
        id: day
        // Nothing to announce while the window is hidden in the tray or
        // minimised: its texts would be laid out each second for nobody.
        shown: screen.visible && screen.Window.visibility !== Window.Hidden
               && screen.Window.visibility !== Window.Minimized
        onMessageRequested: (text) => messageBar.show(text, true)
    }

    // Loading the day.
    Column {
        objectName: "attendanceLoading"
        visible: day.body === AttendanceScreenController.Body.Loading
        anchors.centerIn: parent
        spacing: ScreenScale.px(12)
        Spinner { anchors.horizontalCenter: parent.horizontalCenter; width: ScreenScale.px(34); height: width }
        AppText { text: "Loading your day…"; color: Theme.textSecondary }
    }

    OfflineView {
        visible: day.body === AttendanceScreenController.Body.Offline
        anchors.fill: parent
        message: day.failureMessage
        onRetryRequested: day.refresh()
    }

    // A first load that failed for another reason.
    Rectangle {
        objectName: "attendanceError"
        visible: day.body === AttendanceScreenController.Body.Failed
        anchors.centerIn: parent
        width: Math.min(parent.width - ScreenScale.px(32), ScreenScale.px(340))
        height: errorColumn.implicitHeight + ScreenScale.px(40)
        radius: ScreenScale.px(14)
        color: Theme.white
        Column {
            id: errorColumn
            anchors.centerIn: parent
            width: parent.width - ScreenScale.px(40)
            spacing: ScreenScale.px(14)
            IconBadge { anchors.horizontalCenter: parent.horizontalCenter; icon: "cloud_off"; tint: Theme.destructive }
            AppText {
                objectName: "attendanceErrorText"
                width: parent.width
                text: day.failureMessage
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            PrimaryButton {
                objectName: "attendanceRetry"
                width: parent.width
                implicitHeight: ScreenScale.px(42)
                text: "Try again"
                onClicked: day.refresh()
            }
        }
    }

    // The day: the user's header above the timer card.
    Item {
        id: panel
        objectName: "attendancePanel"
        visible: day.body === AttendanceScreenController.Body.Day
        anchors.fill: parent
        anchors.leftMargin: ScreenScale.px(12)
        anchors.rightMargin: ScreenScale.px(12)
        anchors.topMargin: ScreenScale.px(10)
        anchors.bottomMargin: ScreenScale.px(10)
        readonly property var m: day.metrics(width, height)

        Row {
            id: header
            width: parent.width
            spacing: panel.m.itemGap * 0.5
            readonly property real avatarSize: Math.min(45, Math.max(34, panel.width * 0.09))
            Rectangle {
                id: avatar
                width: header.avatarSize; height: width; radius: 8
                color: Theme.brandTintStrong
                clip: true
                AppText {
                    visible: !photo.visible && day.shownName.trim() !== ""
                    anchors.centerIn: parent
                    text: day.shownName.trim().charAt(0).toUpperCase()
                    font.pixelSize: avatar.width * 0.42
                    font.weight: Font.Bold
                    color: Theme.brand
                }
                Icon {
                    visible: !photo.visible && day.shownName.trim() === ""
                    anchors.centerIn: parent
                    name: "person"
                    size: avatar.width * 0.55
                    color: Theme.brand
                }
                Image {
                    id: photo
                    anchors.fill: parent
                    source: day.avatarUrl
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    sourceSize.width: width * 2
                    visible: source != "" && status === Image.Ready
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: header.width - avatar.width - refreshButton.width - header.spacing * 2
                AppText {
                    objectName: "attendanceUserName"
                    width: parent.width
                    text: day.shownName
                    font.pixelSize: panel.m.bodyFontSize
                    font.weight: Font.Bold
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                }
                AppText {
                    objectName: "attendanceUserId"
                    visible: text !== ""
                    width: parent.width
                    text: day.idLine
                    font.pixelSize: panel.m.bodyFontSize * 0.88
                    color: Theme.neutral
                    elide: Text.ElideRight
                }
            }
            RoundIconButton {
                id: refreshButton
                objectName: "attendanceRefresh"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "refresh"
                iconColor: Theme.brand
                text: "Refresh"
                onClicked: day.refresh()
            }
        }

        AttendanceTimerCard {
            anchors.top: header.bottom
            anchors.topMargin: panel.m.itemGap * 0.6
            anchors.bottom: parent.bottom
            width: parent.width
            day: day
        }
    }

    MessageBar { id: messageBar; objectName: "attendanceMessageBar" }
}
