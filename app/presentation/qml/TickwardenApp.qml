import QtQuick
import QtQuick.Controls

// The root of the main application.
Rectangle {
    id: app
    objectName: "tickwardenApp"
    color: "#FFFFFF"

    Column {
        anchors.centerIn: parent
        spacing: 8
        Text {
            objectName: "appTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Corvantix Tracker"
            font.pointSize: 16
            font.weight: Font.DemiBold
            color: "#00837E"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Ready"
            font.pointSize: 11
            color: "#6B7280"
        }
    }
}
