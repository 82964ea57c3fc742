import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import Corvantix.App

// My day: what this computer recorded about the user's day and why each
// stretch counted as it did, and everything that left the computer.
Rectangle {
    id: screen
    objectName: "myDayScreen"
    color: Theme.background

    MyDayController {
        id: day
        objectName: "myDayController"
        shown: screen.visible && screen.Window.visibility !== Window.Hidden
               && screen.Window.visibility !== Window.Minimized
        onMessage: (text, error) => messageBar.show(text, error)
    }

    FileDialog {
        id: saveDialog
        objectName: "myDaySaveDialog"
        title: "Save my day"
        fileMode: FileDialog.SaveFile
        defaultSuffix: "csv"
        nameFilters: ["CSV files (*.csv)"]
        selectedFile: day.suggestedFile
        onAccepted: day.save(selectedFile)
    }

    Flickable {
        id: page
        objectName: "myDayPage"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: content.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: content
            x: ScreenScale.px(16)
            width: page.width - ScreenScale.px(32)
            topPadding: ScreenScale.px(16)
            bottomPadding: ScreenScale.px(16)
            spacing: ScreenScale.px(14)

            Item {
                width: parent.width
                height: Math.max(titles.implicitHeight, save.height)
                Column {
                    id: titles
                    anchors.left: parent.left
                    anchors.right: save.left
                    anchors.rightMargin: ScreenScale.px(8)
                    spacing: ScreenScale.px(2)
                    AppText { objectName: "myDayTitle"; text: "My day"; role: Theme.title; Accessible.role: Accessible.Heading }
                    AppText {
                        width: parent.width
                        text: "What this computer recorded about your day, why each part counted as it did, and everything it sent."
                        color: Theme.textSecondary
                        wrapMode: Text.Wrap
                    }
                }
                PrimaryButton {
                    id: save
                    objectName: "myDaySave"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    outlined: true
                    iconName: "download"
                    implicitWidth: ScreenScale.px(150)
                    text: "Save my day"
                    enabled: day.body === MyDayController.Body.Content
                    onClicked: saveDialog.open()
                }
            }

            Item {
                objectName: "myDayLoading"
                visible: day.body === MyDayController.Body.Loading
                width: parent.width
                height: ScreenScale.px(160)
                Spinner { anchors.centerIn: parent; width: ScreenScale.px(34); height: width }
            }

            AppText {
                objectName: "myDayFailure"
                visible: day.body === MyDayController.Body.Failed
                width: parent.width
                text: day.failure
                color: Theme.error
                wrapMode: Text.Wrap
                Accessible.role: Accessible.AlertMessage
            }

            Column {
                objectName: "myDayContent"
                visible: day.body === MyDayController.Body.Content
                width: parent.width
                spacing: ScreenScale.px(10)

                AppText { text: "Your day, newest first"; role: Theme.heading; Accessible.role: Accessible.Heading }
                Rectangle {
                    width: parent.width
                    height: stretches.implicitHeight
                    radius: ScreenScale.px(12)
                    color: Theme.white
                    border.color: Theme.divider
                    Column {
                        id: stretches
                        width: parent.width
                        Repeater {
                            model: day.stretches
                            Item {
                                id: stretch
                                required property int index
                                required property var modelData
                                objectName: "myDayStretch"
                                width: stretches.width
                                height: stretchText.implicitHeight + ScreenScale.px(20)
                                readonly property color tone: Theme.activityColor(modelData.tone)
                                Rectangle { visible: stretch.index > 0; width: parent.width; height: 1; color: Theme.divider }
                                Rectangle {
                                    id: dot
                                    x: ScreenScale.px(14)
                                    y: ScreenScale.px(16)
                                    width: ScreenScale.px(10)
                                    height: width
                                    radius: width / 2
                                    color: stretch.tone
                                }
                                Column {
                                    id: stretchText
                                    anchors.left: dot.right
                                    anchors.leftMargin: ScreenScale.px(12)
                                    anchors.right: parent.right
                                    anchors.rightMargin: ScreenScale.px(14)
                                    y: ScreenScale.px(10)
                                    spacing: ScreenScale.px(2)
                                    Item {
                                        width: parent.width
                                        height: kind.implicitHeight
                                        AppText {
                                            id: kind
                                            objectName: "myDayStretchKind"
                                            anchors.left: parent.left
                                            anchors.right: when.left
                                            anchors.rightMargin: ScreenScale.px(8)
                                            text: stretch.modelData.kind
                                            role: Theme.bodyStrong
                                            elide: Text.ElideRight
                                        }
                                        AppText {
                                            id: when
                                            anchors.right: parent.right
                                            text: stretch.modelData.length === "" ? stretch.modelData.time
                                                  : stretch.modelData.time + "  ·  " + stretch.modelData.length
                                            color: Theme.textSecondary
                                            font.family: Theme.monospaceFamily
                                        }
                                    }
                                    AppText {
                                        objectName: "myDayStretchSentence"
                                        width: parent.width
                                        text: stretch.modelData.sentence
                                        color: Theme.textSecondary
                                        wrapMode: Text.Wrap
                                    }
                                }
                            }
                        }
                    }
                }

                AppText {
                    topPadding: ScreenScale.px(8)
                    text: "What was sent"
                    role: Theme.heading
                    Accessible.role: Accessible.Heading
                }
                AppText {
                    objectName: "myDaySentTotals"
                    width: parent.width
                    text: day.sentTotals
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                }
                Rectangle {
                    visible: day.sent.length > 0
                    width: parent.width
                    height: sentList.implicitHeight
                    radius: ScreenScale.px(12)
                    color: Theme.white
                    border.color: Theme.divider
                    Column {
                        id: sentList
                        width: parent.width
                        Repeater {
                            model: day.sent
                            Item {
                                id: item
                                required property int index
                                required property var modelData
                                objectName: "myDaySentRow"
                                width: sentList.width
                                height: Math.max(itemText.implicitHeight, picture.visible ? picture.height : 0) + ScreenScale.px(20)
                                readonly property color tone: Theme.activityColor(modelData.tone)
                                Rectangle { visible: item.index > 0; width: parent.width; height: 1; color: Theme.divider }
                                Image {
                                    id: picture
                                    objectName: "myDaySentPicture"
                                    visible: item.modelData.picture !== ""
                                    x: ScreenScale.px(14)
                                    y: ScreenScale.px(10)
                                    width: visible ? ScreenScale.px(64) : 0
                                    height: ScreenScale.px(40)
                                    source: item.modelData.picture
                                    sourceSize.width: ScreenScale.px(128)
                                    fillMode: Image.PreserveAspectCrop
                                    asynchronous: true
                                    Accessible.ignored: true
                                }
                                Column {
                                    id: itemText
                                    anchors.left: picture.right
                                    anchors.leftMargin: ScreenScale.px(picture.visible ? 12 : 0)
                                    anchors.right: parent.right
                                    anchors.rightMargin: ScreenScale.px(14)
                                    y: ScreenScale.px(10)
                                    spacing: ScreenScale.px(2)
                                    AppText {
                                        width: parent.width
                                        text: item.modelData.what + "  " + item.modelData.time
                                        role: Theme.bodyStrong
                                        wrapMode: Text.Wrap
                                    }
                                    AppText {
                                        objectName: "myDaySentState"
                                        width: parent.width
                                        text: item.modelData.state
                                        color: item.tone
                                        role: Theme.bodyStrong
                                        wrapMode: Text.Wrap
                                    }
                                    AppText {
                                        width: parent.width
                                        text: item.modelData.figures
                                        color: Theme.textSecondary
                                        wrapMode: Text.Wrap
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    MessageBar { id: messageBar; objectName: "myDayMessageBar" }
}
