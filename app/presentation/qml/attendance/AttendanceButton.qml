import QtQuick
import Corvantix.App

// A full-width action of the timer card: icon and label, or a spinner in
// the content colour while its action runs (taps are ignored meanwhile).
Rectangle {
    id: button
    property string text: ""
    property string icon: ""
    property bool loading: false
    property color fill: Theme.brand
    property color content: Theme.textOnBrand
    property color borderColor: fill
    property real fontSize: 13
    property real verticalPadding: 7
    signal clicked()
    implicitHeight: Math.max(label.implicitHeight, fontSize * 1.15) + verticalPadding * 2
    radius: 12
    color: fill
    border.width: 1.2
    border.color: borderColor
    opacity: mouse.pressed && !loading ? 0.85 : 1
    Accessible.role: Accessible.Button
    Accessible.name: text
    Row {
        visible: !button.loading
        anchors.centerIn: parent
        width: Math.min(implicitWidth, button.width - 16)
        spacing: ScreenScale.px(6)
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: button.icon
            size: button.fontSize * 1.15
            color: button.content
        }
        AppText {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, button.width - 16 - button.fontSize * 1.5)
            text: button.text
            font.pixelSize: button.fontSize
            font.weight: Font.DemiBold
            color: button.content
            elide: Text.ElideRight
        }
    }
    Spinner {
        visible: button.loading
        anchors.centerIn: parent
        width: button.fontSize * 1.2; height: width
        color: button.content
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: if (!button.loading) button.clicked()
    }
}
