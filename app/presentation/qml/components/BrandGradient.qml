import QtQuick
import Corvantix.App

// The brand's diagonal gradient, teal at the top left to dark teal at the
// bottom right (a vertical gradient turned by 45°, clipped to this item).
Item {
    clip: true
    Rectangle {
        readonly property real side: Math.sqrt(parent.width * parent.width + parent.height * parent.height)
        anchors.centerIn: parent
        width: side
        height: side
        rotation: -45
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.brand }
            GradientStop { position: 1.0; color: Theme.brandDark }
        }
    }
}
