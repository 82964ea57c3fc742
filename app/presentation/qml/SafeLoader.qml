import QtQuick

// Loads a screen element; if it cannot be built, shows the readable error
// view with the reason in its place instead of leaving a blank area.
Item {
    id: holder
    property alias source: loader.source
    property alias sourceComponent: loader.sourceComponent
    readonly property alias item: loader.item
    readonly property bool failed: loader.status === Loader.Error
    property string errorText: ""

    Loader {
        id: loader
        anchors.fill: parent
        onStatusChanged: {
            if (status === Loader.Error) {
                holder.errorText = (sourceComponent ? sourceComponent.errorString() : "")
                        || ("Could not build " + source)
            }
        }
    }

    StartupFailureScreen {
        anchors.fill: parent
        visible: holder.failed
        errorText: holder.errorText
    }
}
