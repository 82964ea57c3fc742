import QtQuick
import Corvantix.App

// A field caption.
AppText {
    size: AuthFormStyles.labelSize
    font.weight: Font.Medium
    color: Theme.textCaption
}
