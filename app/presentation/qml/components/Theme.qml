pragma Singleton
import QtQuick

// Every colour and the type of the application. No other file names a colour.
QtObject {
    // Brand
    readonly property color brand: "#00837E"
    readonly property color brandDark: "#005C59"
    readonly property color brandTint: Qt.rgba(0, 0x83 / 255, 0x7E / 255, 0.08)
    readonly property color brandDisabled: Qt.rgba(0, 0x83 / 255, 0x7E / 255, 0.6)
    readonly property color brandTintStrong: Qt.rgba(0, 0x83 / 255, 0x7E / 255, 0.12)

    // Surfaces and lines
    readonly property color white: "#FFFFFF"
    // Nothing drawn: an input whose text other items show.
    readonly property color none: "transparent"
    readonly property color background: "#F5F7F8"
    readonly property color fieldFill: "#F9F9F9"
    readonly property color border: "#E2E2E2"
    readonly property color divider: "#E5E7EB"
    readonly property color hover: "#E5E7EB"

    // Text
    readonly property color textPrimary: "#111827"
    readonly property color textCaption: "#1F2937"
    readonly property color textSecondary: "#6B7280"
    readonly property color textHint: "#9CA3AF"
    readonly property color textOnBrand: "#FFFFFF"
    readonly property color textOnBrandMuted: Qt.rgba(1, 1, 1, 0.75)
    readonly property color textOnBrandFaint: Qt.rgba(1, 1, 1, 0.4)
    readonly property color decoration: Qt.rgba(1, 1, 1, 0.08)

    // Meaning
    readonly property color error: "#E53935"
    readonly property color errorTint: Qt.rgba(0xE5 / 255, 0x39 / 255, 0x35 / 255, 0.06)
    readonly property color errorBorder: Qt.rgba(0xE5 / 255, 0x39 / 255, 0x35 / 255, 0.4)
    readonly property color messageBar: "#B3261E"
    readonly property color messageBarInfo: "#323232"
    readonly property color closeHover: "#C42B1C"
    readonly property color destructive: "#FF2F43"
    readonly property color offlineBackground: "#FFF4E5"
    readonly property color offlineText: "#8A5300"
    readonly property color scrim: Qt.rgba(0, 0, 0, 0.32)
    readonly property color promptScrim: Qt.rgba(0, 0, 0, 0.35)
    readonly property color floatingBackground: "#121620"
    readonly property color floatingText: "#F3F4F6"
    readonly property color floatingTextDim: Qt.rgba(1, 1, 1, 0.5)
    readonly property color floatingEdge: Qt.rgba(1, 1, 1, 0.12)
    readonly property color floatingButton: Qt.rgba(1, 1, 1, 0.08)
    readonly property color floatingButtonHover: Qt.rgba(1, 1, 1, 0.18)
    readonly property color floatingButtonStrong: Qt.rgba(0, 0x83 / 255, 0x7E / 255, 0.9)

    // The working day: status pills and dots, rings, stat values
    readonly property color dayPage: "#F5F5F5"
    readonly property color statusIdlePill: "#F2F2F2"
    readonly property color statusWorkingPill: "#E6F4F2"
    readonly property color statusBreakPill: "#FFF3E6"
    readonly property color statusDonePill: "#ECF6E2"
    readonly property color neutral: "#888888"
    readonly property color work: "#3CAC04"
    readonly property color breakTime: "#F98016"
    readonly property color ringTrack: "#E7E7E7"
    readonly property color dimmedText: "#6D6D6D"
    readonly property color warning: "#E8A317"
    readonly property color cardShadow: Qt.rgba(0, 0, 0, 0.08)

    // The activity dashboard: bands, session events and the active share
    readonly property color activityGreen: "#16A34A"
    readonly property color activityAmber: "#F59E0B"
    readonly property color activityOrange: "#EA580C"
    readonly property color activityNoData: "#94A3B8"
    readonly property color activitySlate: "#64748B"
    readonly property color activityBlue: "#2563EB"
    // The apps list: productivity and the usage bar's track
    readonly property color productive: "#1B9C68"
    readonly property color unproductive: "#D9483D"
    readonly property color unclassified: "#9A9A9A"
    readonly property color usageTrack: "#EDEDEF"
    // Behind a screenshot shown large, and the barrier of the full-screen view.
    readonly property color imageBackdrop: "#000000"
    readonly property color imageControlFill: Qt.rgba(1, 1, 1, 0.16)
    function productivityColor(key) {
        return key === "productive" ? productive : key === "unproductive" ? unproductive : unclassified
    }
    // A band ("high", "medium", "low", "none") or an event colour by name.
    function activityColor(key) {
        switch (key) {
        case "high": case "green": return activityGreen
        case "medium": case "amber": return activityAmber
        case "low": case "orange": return activityOrange
        case "blue": return activityBlue
        case "slate": return activitySlate
        default: return activityNoData
        }
    }
    function tinted(base, alpha) { return Qt.rgba(base.r, base.g, base.b, alpha) }

    // The ring around the control that has the keyboard focus: dark enough
    // to stand out on white, on the brand fill and on the dark strip.
    readonly property color focusRing: "#1D4ED8"
    readonly property color focusRingOnDark: "#93C5FD"
    readonly property real focusRingWidth: 2

    // Type
    readonly property string fontFamily: Qt.fontFamilies().indexOf("Inter") >= 0 ? "Inter" : "DejaVu Sans"
    // The type scale: every text takes its size and weight from one role.
    // Sizes are design units, turned into pixels by ScreenScale.
    readonly property QtObject title: QtObject {       // a screen's title
        readonly property real size: 20
        readonly property int weight: Font.DemiBold
    }
    readonly property QtObject display: QtObject {     // a code typed digit by digit
        readonly property real size: 22
        readonly property int weight: Font.DemiBold
    }
    readonly property QtObject figure: QtObject {      // a summary's figure
        readonly property real size: 17
        readonly property int weight: Font.Bold
    }
    readonly property QtObject heading: QtObject {     // a dialog's or a panel's title
        readonly property real size: 16
        readonly property int weight: Font.Bold
    }
    readonly property QtObject subheading: QtObject {  // a row's or a card's title, a form's main button
        readonly property real size: 14
        readonly property int weight: Font.DemiBold
    }
    readonly property QtObject body: QtObject {
        readonly property real size: 13
        readonly property int weight: Font.Normal
    }
    readonly property QtObject bodyStrong: QtObject {  // a button's label, a chosen entry
        readonly property real size: 13
        readonly property int weight: Font.DemiBold
    }
    readonly property QtObject label: QtObject {       // explanations and messages beside the body
        readonly property real size: 12
        readonly property int weight: Font.Normal
    }
    readonly property QtObject labelStrong: QtObject {
        readonly property real size: 12
        readonly property int weight: Font.DemiBold
    }
    readonly property QtObject caption: QtObject {     // a figure's name, a time under a picture
        readonly property real size: 11
        readonly property int weight: Font.Normal
    }
    readonly property QtObject captionStrong: QtObject {
        readonly property real size: 11
        readonly property int weight: Font.DemiBold
    }
    readonly property QtObject small: QtObject {       // a chart's axis
        readonly property real size: 10
        readonly property int weight: Font.Normal
    }
    readonly property QtObject tiny: QtObject {        // a navigation entry's name under its icon
        readonly property real size: 9
        readonly property int weight: Font.Normal
    }
    // Times in columns: every digit the same width.
    readonly property string monospaceFamily: "DejaVu Sans Mono"
    // The start-up failure screen's type scale, in points: it is drawn when
    // the application's own scale may not exist.
    readonly property real failureSmallPt: 11
    readonly property real failureBodyPt: 12
    readonly property real failureTitlePt: 16
    // The floating strip's type, in pixels: the strip keeps one size on
    // every screen.
    readonly property int stripTimerPx: 18
    readonly property int stripCaptionPx: 11
    readonly property string iconFamily: "Material Icons"
    readonly property bool iconsAvailable: Qt.fontFamilies().indexOf(iconFamily) >= 0
}
