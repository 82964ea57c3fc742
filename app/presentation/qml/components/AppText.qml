import QtQuick
import Corvantix.App

// Text in the application's font, in one role of the theme's type scale.
Text {
    property QtObject role: Theme.body
    font.family: Theme.fontFamily
    font.pixelSize: ScreenScale.px(role.size)
    font.weight: role.weight
    color: Theme.textPrimary
    renderType: Text.QtRendering
    // What a sighted user reads, a screen reader reads; a label inside a
    // control that carries it as its name is left out (Accessible.ignored).
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
