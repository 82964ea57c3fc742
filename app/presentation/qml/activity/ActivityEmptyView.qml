import QtQuick
import Corvantix.App

// Nothing tracked today yet: what to do to see something here.
Column {
    objectName: "activityEmpty"
    spacing: ScreenScale.px(12)
    Icon {
        anchors.horizontalCenter: parent.horizontalCenter
        name: "insights"
        size: ScreenScale.px(56)
        color: Theme.textHint
    }
    AppText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "No activity yet"
        role: Theme.heading
    }
    AppText {
        width: parent.width
        text: "Start the timer and work normally. Your activity will appear here."
        color: Theme.textSecondary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, ScreenScale.px(380))
        height: steps.implicitHeight + ScreenScale.px(28)
        radius: ScreenScale.px(12)
        color: Theme.white
        border.color: Theme.divider
        Column {
            id: steps
            anchors.centerIn: parent
            width: parent.width - ScreenScale.px(28)
            spacing: ScreenScale.px(10)
            Repeater {
                model: ["Go to Timer → press Start", "Work with the timer running", "Return here to see your activity"]
                Row {
                    required property int index
                    required property string modelData
                    width: steps.width
                    spacing: ScreenScale.px(10)
                    Rectangle {
                        width: ScreenScale.px(22)
                        height: width
                        radius: width / 2
                        color: Theme.brand
                        AppText {
                            anchors.centerIn: parent
                            text: index + 1
                            role: Theme.captionStrong
                            color: Theme.textOnBrand
                        }
                    }
                    AppText {
                        width: parent.width - ScreenScale.px(32)
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
