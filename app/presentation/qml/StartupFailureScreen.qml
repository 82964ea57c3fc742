import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvantix.App

// Shown in place of the whole application when start-up fails, and in place of
// any screen element that could not be built.
Rectangle {
    id: root
    objectName: "startupFailureScreen"
    property string errorText: ""
    color: Theme.background

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: 24
        spacing: 12

        RowLayout {
            spacing: 8
            Rectangle {
                objectName: "startupFailureIcon"
                width: 20; height: 20; radius: 10
                color: Theme.brand
                Text { anchors.centerIn: parent; text: "!"; color: Theme.textOnBrand; font.bold: true; font.pointSize: Theme.failureSmallPt }
            }
            Text {
                objectName: "startupFailureTitle"
                text: "Corvantix Tracker could not start"
                font.pointSize: Theme.failureTitlePt
                font.weight: Font.DemiBold
                color: Theme.textPrimary
            }
        }

        ScrollView {
            id: errorScroll
            Layout.fillWidth: true
            Layout.maximumHeight: root.height * 0.5
            TextEdit {
                objectName: "startupFailureError"
                // Wraps at the panel's width: a long path must not run off screen.
                width: errorScroll.availableWidth
                text: root.errorText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font.pointSize: Theme.failureBodyPt
                color: Theme.textPrimary
            }
        }

        Text {
            objectName: "startupFailureHint"
            text: "Please send this message to your IT administrator."
            font.pointSize: Theme.failureSmallPt
            color: Theme.textSecondary
        }
    }
}
