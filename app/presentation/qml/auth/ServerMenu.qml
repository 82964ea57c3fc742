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
            required property var modelData
            objectName: "server_" + modelData.key
            text: modelData.label
            font.family: Theme.fontFamily
            font.pixelSize: ScreenScale.px(13)
            onTriggered: AppScope.navigator.finish(menu.routeId, modelData.key)
        }
    }
}
