import QtQuick
import Corvantix.App
import QtQuick.Controls.Basic
import QtQuick.Templates as T

// The modal dialog frame of the navigator's dialog routes. answer() closes
// the route with a result; every other way of closing answers nothing.
Popup {
    id: dialog
    property int routeId: -1
    property string title: ""
    // The name a screen reader gives the dialog: its title, drawn here or by
    // the dialog itself.
    property string accessibleName: title
    // What the dialog asks, for a screen reader as it opens.
    property string description: ""
    property bool dismissible: true
    default property alias content: body.data
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    width: Math.min(parent ? parent.width - ScreenScale.px(48) : ScreenScale.px(320), ScreenScale.px(320))
    padding: ScreenScale.px(20)
    closePolicy: dismissible ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose
    onClosed: AppScope.navigator.finish(routeId, undefined)
    Component.onCompleted: Focus.holdFor(dialog)

    function answer(result) { AppScope.navigator.finish(routeId, result) }

    // The dialog's node on the accessibility bus is the popup's own item, to
    // which Qt 6.4 passes no name set on the popup: it is named here.
    Binding { target: dialog.contentItem.parent.Accessible; property: "name"; value: dialog.accessibleName }
    Binding { target: dialog.contentItem.parent.Accessible; property: "description"; value: dialog.description }

    T.Overlay.modal: Rectangle { color: Theme.scrim }
    background: Rectangle {
        radius: ScreenScale.px(14)
        color: Theme.white
    }
    contentItem: Column {
        spacing: ScreenScale.px(12)
        AppText {
            objectName: "dialogTitle"
            visible: dialog.title !== ""
            width: parent.width
            text: dialog.title
            role: Theme.heading
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Column {
            id: body
            width: parent.width
            spacing: ScreenScale.px(12)
        }
    }
}
