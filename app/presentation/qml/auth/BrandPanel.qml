import QtQuick
import Corvantix.App

// The teal panel above the sign-in form. The mark takes the taps and the
// long press of the concealed environment menu.
BrandGradient {
    id: panel
    objectName: "brandPanel"
    signal logoTapped()
    signal logoLongPressed()

    // Faint decorative circles.
    Repeater {
        model: [
            { x: -0.08, y: -0.35, d: 0.42 },
            { x: 0.78, y: 0.45, d: 0.36 },
            { x: 0.62, y: -0.25, d: 0.16 }
        ]
        Rectangle {
            required property var modelData
            x: panel.width * modelData.x
            y: panel.height * modelData.y
            width: panel.width * modelData.d
            height: width
            radius: width / 2
            color: Theme.decoration
        }
    }

    Column {
        id: content
        anchors.centerIn: parent
        spacing: ScreenScale.px(6)
        scale: Math.min(1, (panel.height - ScreenScale.px(12)) / Math.max(1, implicitHeight))
        AppMark {
            id: mark
            objectName: "brandLogo"
            width: ScreenScale.px(72)
            height: ScreenScale.px(72)
            anchors.horizontalCenter: parent.horizontalCenter
            TapHandler {
                longPressThreshold: 0.6
                onTapped: panel.logoTapped()
                onLongPressed: panel.logoLongPressed()
            }
        }
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Corvantix Tracker"
            role: Theme.title
            color: Theme.textOnBrand
        }
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Track your time, boost productivity."
            role: Theme.label
            color: Theme.textOnBrandMuted
        }
    }
}
