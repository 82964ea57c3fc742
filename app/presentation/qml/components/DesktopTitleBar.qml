import QtQuick
import Corvantix.App
import QtQuick.Controls.Basic

// The application's own title bar: a drag area with the mark and the name,
// an optional trailing item, then "Minimize" and "Close".
Rectangle {
    id: bar
    objectName: "desktopTitleBar"
    signal minimizeRequested()
    signal closeRequested()
    property alias trailing: trailingHolder.data
    implicitHeight: ScreenScale.px(32)
    height: ScreenScale.px(32)
    color: Theme.white

    Item {
        id: dragArea
        objectName: "titleBarDragArea"
        anchors.left: parent.left
        anchors.right: trailingHolder.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        DragHandler {
            target: null
            onActiveChanged: if (active) bar.Window.window.startSystemMove()
        }
        Row {
            anchors.left: parent.left
            anchors.leftMargin: ScreenScale.px(10)
            anchors.verticalCenter: parent.verticalCenter
            spacing: ScreenScale.px(8)
            AppMark {
                width: ScreenScale.px(18)
                height: ScreenScale.px(18)
                tile: true
                anchors.verticalCenter: parent.verticalCenter
            }
            AppText {
                text: "Corvantix Tracker"
                role: Theme.labelStrong
                color: Theme.textPrimary
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    Item {
        id: trailingHolder
        anchors.right: buttons.left
        anchors.rightMargin: ScreenScale.px(4)
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: childrenRect.width
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.top: parent.top
        TitleBarButton {
            objectName: "titleBarMinimize"
            text: "Minimize"
            iconName: "remove"
            onClicked: bar.minimizeRequested()
        }
        TitleBarButton {
            objectName: "titleBarClose"
            text: "Close"
            iconName: "close"
            hoverColor: Theme.closeHover
            destructiveHover: true
            onClicked: bar.closeRequested()
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.divider
    }
}
