import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// Picks a site ("site") or a profession ("profession"). A row answers
// {id}; the close cross answers false; a click beside it answers nothing.
AppDialog {
    id: dialog
    objectName: "attendancePickerDialog"
    property string kind: "site"
    property var entries: []
    accessibleName: kind === "site" ? "Select site" : "Select profession"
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
                name: dialog.kind === "site" ? "place" : "badge"
                size: parent.width * 0.55
                color: Theme.brand
            }
        }
        AppText {
            objectName: "pickerTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - badge.width - close.width - parent.spacing * 2
            text: dialog.kind === "site" ? "Select site" : "Select profession"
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
        model: dialog.entries
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: list.contentHeight > list.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
        delegate: Rectangle {
            objectName: "pickerRow"
            required property var modelData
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
                text: modelData.label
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
                text: modelData.label
                Accessible.name: modelData.label
                onClicked: dialog.answer({ id: modelData.id })
                background: FocusRing { control: row; gap: 0; cornerRadius: ScreenScale.px(10) }
            }
        }
    }
}
