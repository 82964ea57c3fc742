pragma Singleton
import QtQuick

// The screen-size scaling. Design units of a 500 × 360 design, scaled to the
// window: sizes and font sizes follow the window width. The root view sets
// windowWidth. (Not "Scale": QtQuick has a type of that name.)
QtObject {
    property real windowWidth: 500
    readonly property real factor: Math.max(0.5, windowWidth / 500)
    function px(units) { return Math.round(units * factor * 100) / 100 }
}
