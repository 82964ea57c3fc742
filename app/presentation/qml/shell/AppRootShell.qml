import QtQuick
import Corvantix.App

// What the main window shows: the login screen while nobody is signed in,
// otherwise the main window or, in overlay mode, the floating mini tracker.
Item {
    id: shell
    objectName: "appRootShell"

    AppRootShellController { id: controller }

    // Any press anywhere drops the hold on top taken after a system resume.
    ResumeSpotlightDismisser {}

    Loader {
        id: screenLoader
        anchors.fill: parent
        sourceComponent: controller.screen === AppRootShellController.Home ? home
                       : controller.screen === AppRootShellController.Floating ? floating
                       : login
    }
    Component { id: login; LoginScreen {} }
    Component { id: home; HomeShell {} }
    Component { id: floating; FloatingTrackerShell {} }
}
