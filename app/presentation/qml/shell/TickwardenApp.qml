import QtQuick
import QtQuick.Controls.Basic
import Corvantix.App

// The root of the application: the design scale, the screens under
// AppRootShell, and the host of the navigator's routes (dialogs and pages).
Rectangle {
    id: app
    objectName: "tickwardenApp"
    color: Theme.white

    Binding { target: ScreenScale; property: "windowWidth"; value: app.width }

    AppRootShell {
        id: rootShell
        anchors.fill: parent
        // A page pushed above covers it: out of sight, out of the Tab order
        // and of a screen reader's reach.
        visible: pageLayer.children.length === 0
    }

    // Pages pushed above the root view, the newest on top.
    Item {
        id: pageLayer
        objectName: "pageLayer"
        anchors.fill: parent
    }

    // Every route the application can open, by name. A route's view takes
    // `routeId` and closes through the navigator.
    readonly property var routes: ({
        "logoutConfirm": logoutConfirm,
        "logoutProgress": logoutProgress,
        "serverMenu": serverMenu,
        "forgotPassword": forgotPassword,
        "attendanceConfirm": attendanceConfirm,
        "attendancePicker": attendancePicker,
        "clockOutReason": clockOutReason,
        "idlePrompt": idlePrompt,
        "screenshotPreview": screenshotPreview,
        "screenshotFullScreen": screenshotFullScreen
    })
    property var views: ({})

    Component { id: logoutConfirm; LogoutConfirmDialog {} }
    Component { id: logoutProgress; LogoutProgressDialog {} }
    Component { id: serverMenu; ServerMenu {} }
    Component { id: forgotPassword; ForgotPasswordScreen {} }
    Component { id: attendanceConfirm; AttendanceConfirmDialog {} }
    Component { id: attendancePicker; AttendancePickerDialog {} }
    Component { id: clockOutReason; ClockOutReasonDialog {} }
    Component { id: idlePrompt; IdlePromptDialog {} }
    Component { id: screenshotPreview; ScreenshotPreviewDialog {} }
    Component { id: screenshotFullScreen; ScreenshotFullScreenView {} }

    Connections {
        target: AppScope.navigator
        function onRouteRequested(id, name, properties) {
            const component = app.routes[name]
            if (!component) {
                console.warn("no view for route", name)
                AppScope.navigator.finish(id, undefined)
                return
            }
            const props = Object.assign({ routeId: id }, properties)
            const isPage = name === "forgotPassword"
            const view = component.createObject(isPage ? pageLayer : app, props)
            if (!view) {
                console.warn("could not build route", name, component.errorString())
                AppScope.navigator.finish(id, undefined)
                return
            }
            app.views[id] = view
            if (isPage) {
                view.anchors.fill = pageLayer
            } else {
                view.open()
            }
        }
        function onRouteClosed(id, result) {
            const view = app.views[id]
            delete app.views[id]
            if (!view) return
            if (view.close && view.opened) view.close()
            view.destroy()
        }
    }
}
