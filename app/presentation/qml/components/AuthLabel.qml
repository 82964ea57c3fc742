import QtQuick
import Corvantix.App

// A field caption.
AppText {
    role: Theme.bodyStrong
    color: Theme.textCaption
}
