import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// Picks a site or a profession from the labels it is given. A row answers
// its number; the close cross answers false; a click beside it answers
// nothing.
AppDialog {
    id: dialog
    objectName: "attendancePickerDialog"
    property string icon: ""
    property var labels: []
    // Drawn by the dialog itself, beside its icon.
    property string heading: ""
    accessibleName: heading
    width: Math.min(parent ? parent.width - ScreenScale.px(48) : ScreenScale.px(420), ScreenScale.px(420))
    Row {
        width: parent.width
        spacing: ScreenScale.px(10)
        Rectangle {
            id: badge
            width: ScreenScale.px(36); height: width; radius: width / 2
            color: Theme.brandTintStrong
            Icon {
                anchors.centerIn: parent
                name: dialog.icon
                size: parent.width * 0.55
                color: Theme.brand
            }
        }
        AppText {
            objectName: "pickerTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - badge.width - close.width - parent.spacing * 2
            text: dialog.heading
            role: Theme.heading
            elide: Text.ElideRight
        }
        RoundIconButton {
            id: close
            objectName: "pickerClose"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "close"
            text: "Close"
            onClicked: dialog.answer(false)
        }
    }
    ListView {
        id: list
        objectName: "pickerList"
        width: parent.width
        height: Math.min(contentHeight, (dialog.parent ? dialog.parent.height : 480) * 0.6)
        clip: true
        spacing: ScreenScale.px(8)
        model: dialog.labels
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: list.contentHeight > list.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
        delegate: Rectangle {
            objectName: "pickerRow"
            required property string modelData
            required property int index
            width: ListView.view.width
            height: ScreenScale.px(44)
            radius: ScreenScale.px(10)
            color: row.hovered ? Theme.hover : Theme.dayPage
            AppText {
                objectName: "pickerRowText"
                anchors.left: parent.left
                anchors.leftMargin: ScreenScale.px(14)
                anchors.right: chevron.left
                anchors.verticalCenter: parent.verticalCenter
                text: modelData
                role: Theme.body
                elide: Text.ElideRight
            }
            Icon {
                id: chevron
                anchors.right: parent.right
                anchors.rightMargin: ScreenScale.px(10)
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron_right"
            }
            ActionButton {
                id: row
                anchors.fill: parent
                text: modelData
                Accessible.name: modelData
                onClicked: dialog.answer(index)
                background: FocusRing { control: row; gap: 0; cornerRadius: ScreenScale.px(10) }
            }
        }
    }
}
