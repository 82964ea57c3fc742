import QtQuick
import Corvantix.App

// Text in the application's font, sized in design units.
Text {
    property real size: 13
    font.family: Theme.fontFamily
    font.pixelSize: ScreenScale.px(size)
    color: Theme.textPrimary
    renderType: Text.QtRendering
    // What a sighted user reads, a screen reader reads; a label inside a
    // control that carries it as its name is left out (Accessible.ignored).
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
