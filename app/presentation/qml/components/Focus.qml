pragma Singleton
import QtQuick

// Where the keyboard focus goes when the control that had it goes away, so
// that it is never left nowhere. The ring shows again only if it showed on
// the control that lost the focus (the user was on the keyboard).
QtObject {
    // (Asked late, an item may be gone: then no window.)
    function windowOf(item) {
        const attached = item ? item.Window : null
        return attached ? attached.window : null
    }

    // The reason to give a control the focus in place of `previous`.
    function reasonAfter(previous) {
        return previous && previous.visualFocus ? Qt.TabFocusReason : Qt.OtherFocusReason
    }

    // The same for whatever has the focus in `anyItem`'s window now.
    function reasonNow(anyItem) {
        const window = windowOf(anyItem)
        return reasonAfter(window ? window.activeFocusItem : null)
    }

    // No shown control of `anyItem`'s window has the focus (a dialog or a
    // page holding it in place of a control counts as none).
    function lost(anyItem) {
        const window = windowOf(anyItem)
        if (!window) return false
        const now = window.activeFocusItem
        return !now || now === window.contentItem || !now.visible || !now.enabled || !now.activeFocusOnTab
    }

    // Gives `item` the focus, the ring shown as it was where the focus was.
    function moveTo(item) {
        if (windowOf(item)) item.forceActiveFocus(reasonNow(item))
    }

    // Gives `item` the focus if the window's focus is lost; without `item`,
    // the first control of `anyItem`'s window.
    function take(item, anyItem) {
        if (!item || !item.visible) first(anyItem)
        else if (lost(item)) item.forceActiveFocus(reasonNow(item))
    }

    // To `item` if it can still take it, else to the window's first control.
    function giveBack(item, anyItem, reason) {
        if (item && item.visible && item.enabled && windowOf(item)) item.forceActiveFocus(reason)
        else first(anyItem)
    }

    // The window's first control in the Tab order, if the focus is lost.
    function first(anyItem) {
        if (!lost(anyItem)) return
        const window = windowOf(anyItem)
        const next = window.contentItem.nextItemInFocusChain(true)
        if (next && next !== window.contentItem) next.forceActiveFocus(reasonNow(anyItem))
    }

    // The first shown control inside `container`, in reading order.
    function firstIn(container) {
        if (!container) return null
        for (let i = 0; i < container.children.length; ++i) {
            const child = container.children[i]
            if (!child.visible || !child.enabled) continue
            if (child.activeFocusOnTab) return child
            const inner = firstIn(child)
            if (inner) return inner
        }
        return null
    }

    // While `popup` shows, the focus is on its first control (unless the
    // popup put it on another); when it closes, the control that had the
    // focus as it opened gets it back.
    function holdFor(popup) {
        let control = null
        let reason = Qt.OtherFocusReason
        popup.aboutToShow.connect(() => {
            const window = windowOf(popup.parent)
            control = window ? window.activeFocusItem : null
            reason = reasonAfter(control)
        })
        popup.openedChanged.connect(() => {
            const first = popup.opened ? firstIn(popup.contentItem) : null
            if (first && lost(first)) first.forceActiveFocus(reason)
        })
        popup.aboutToHide.connect(() => { reason = reasonNow(popup.parent) })
        popup.closed.connect(() => giveBack(control, popup.parent, reason))
    }
}
