import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Corvantix.App

// The concealed environment menu: the chosen key is the route's result;
// dismissing it chooses nothing.
Menu {
    id: menu
    objectName: "serverMenu"
    property int routeId: -1
    parent: T.Overlay.overlay
    x: (parent ? parent.width - width : 0) / 2
    y: ScreenScale.px(60)
    modal: true
    padding: ScreenScale.px(6)
    T.Overlay.modal: Rectangle { color: Theme.scrim }
    background: Rectangle {
        implicitWidth: ScreenScale.px(180)
        radius: ScreenScale.px(10)
        color: Theme.white
        border.color: Theme.divider
    }
    onClosed: AppScope.navigator.finish(routeId, undefined)
    readonly property var entries: [
        { key: "production", label: "Production" },
        { key: "preproduction", label: "Pre-production" },
        { key: "testing", label: "Testing" },
        { key: "try", label: "Try" },
        { key: "new", label: "New" }
    ]
    Repeater {
        model: menu.entries
        MenuItem {
            id: entry
            required property var modelData
            objectName: "server_" + modelData.key
            text: modelData.label
            implicitHeight: ScreenScale.px(32)
            onTriggered: AppScope.navigator.finish(menu.routeId, modelData.key)
            Accessible.name: text
            // Qt's menu items leave a screen reader's Press to the item.
            Accessible.onPressAction: triggered()
            contentItem: AppText {
                text: entry.text
                role: Theme.body
                leftPadding: ScreenScale.px(6)
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: ScreenScale.px(6)
                color: entry.highlighted ? Theme.brandTint : Theme.none
            }
        }
    }
}
