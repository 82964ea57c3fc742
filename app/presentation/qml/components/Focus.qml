pragma Singleton
import QtQuick

// Where the keyboard focus goes when the control that had it goes away.
QtObject {
    // To `item` if it can still take it, else to the first control of the
    // window that `anyItem` is in; never left nowhere.
    function giveBack(item, anyItem) {
        if (item && item.visible && item.enabled && item.Window.window) {
            item.forceActiveFocus(Qt.TabFocusReason)
            return
        }
        first(anyItem)
    }
    // The window's first control in the Tab order, unless a control of it
    // has the focus already.
    function first(anyItem) {
        const window = anyItem ? anyItem.Window.window : null
        if (!window || !window.contentItem) return
        const now = window.activeFocusItem
        if (now && now !== window.contentItem && now.visible && now.activeFocusOnTab) return
        const next = window.contentItem.nextItemInFocusChain(true)
        if (next && next !== window.contentItem) next.forceActiveFocus(Qt.TabFocusReason)
    }
}
