import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// A full-width action of the timer card: icon and label, or a spinner in
// the content colour while its action runs (presses are ignored meanwhile).
ActionButton {
    id: button
    property string iconName: ""
    property bool loading: false
    property color fill: Theme.brand
    property color content: Theme.textOnBrand
    property color borderColor: fill
    property real fontSize: ScreenScale.px(Theme.body.size)
    // Emitted for a click, Space, Enter or the accessible Press, never while
    // the action runs.
    signal activated()
    implicitHeight: Math.max(label.implicitHeight, fontSize * 1.15) + verticalPadding * 2
    verticalPadding: 7
    Accessible.description: loading ? "Working…" : ""
    onClicked: if (!loading) activated()
    background: Rectangle {
        radius: 12
        color: button.fill
        border.width: 1.2
        border.color: button.borderColor
        opacity: button.down && !button.loading ? 0.85 : 1
        FocusRing { control: button; cornerRadius: 12 }
    }
    contentItem: Item {
        Row {
            visible: !button.loading
            anchors.centerIn: parent
            width: Math.min(implicitWidth, button.width - 16)
            spacing: ScreenScale.px(6)
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: button.iconName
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
                Accessible.ignored: true
            }
        }
        Spinner {
            visible: button.loading
            anchors.centerIn: parent
            width: button.fontSize * 1.2; height: width
            color: button.content
        }
    }
}
