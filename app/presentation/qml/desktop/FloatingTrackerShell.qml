import QtQuick
import Corvantix.App

// The floating mini tracker: the tracker's state from its controller, drawn
// by FloatingMiniTracker, whose requests go back to the controller.
FloatingMiniTracker {
    id: strip
    objectName: "floatingTrackerShell"
    chronometerText: tracker.chronometerText
    statusLabel: tracker.statusLabel
    running: tracker.running
    paused: tracker.paused
    canToggle: tracker.canToggle
    busy: tracker.busy
    onToggleRequested: tracker.toggle()
    onDashboardRequested: tracker.openDashboard()
    onHideRequested: tracker.hide()
    onMenuRequested: tracker.openMenu()

    FloatingTrackerController {
        id: tracker
        objectName: "floatingTracker"
        onMessageRequested: (text) => strip.showMessage(text)
    }
}
