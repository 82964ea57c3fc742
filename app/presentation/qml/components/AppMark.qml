import QtQuick
import Corvantix.App

// The application's mark: white on teal, or white alone on a teal surface.
Item {
    id: mark
    property bool tile: false
    Rectangle {
        anchors.fill: parent
        visible: mark.tile
        radius: width * 0.25
        color: Theme.brand
    }
    Image {
        anchors.centerIn: parent
        width: mark.tile ? parent.width * 0.72 : parent.width
        height: width
        source: "qrc:/qt/qml/Corvantix/App/assets/app_mark.svg"
        sourceSize: Qt.size(width * 2, height * 2)
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
