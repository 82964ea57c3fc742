import QtQuick

// The minimal application that replaces the main one when start-up fails.
Item {
    id: app
    objectName: "startupFailureApp"
    property string errorText: ""

    StartupFailureScreen {
        anchors.fill: parent
        errorText: app.errorText
    }
}
