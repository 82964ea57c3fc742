#!/usr/bin/env python3
"""A working day with the keyboard alone, checked as a screen reader sees it.

Reads the running program's tree on the accessibility bus (the one a screen
reader reads) and types real keys with xdotool: sign in, clock in, take and
end a break, clock out, read the Activity totals, open a screenshot, sign
out. On every screen it fails on a control without a name or a role, a
password field that gives away its text, a dialog without a name, and a
control that Tab does not reach. A few controls are worked through their
accessible Press action instead of a key, as a screen reader does.

Usage: screen_reader_journey.py <stand-in log>
"""
import re
import subprocess
import sys
import time

import pyatspi

STANDIN_LOG = sys.argv[1]
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_LINK, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_TEXT, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_SLIDER, pyatspi.ROLE_LIST_ITEM,
}
failures = []


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    failures.append(message)


def wait_for(what, seconds, check):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            value = check()
        except Exception:  # the tree changes under the walk; ask again
            value = None
        if value:
            return value
        time.sleep(0.25)
    fail("never: " + what)
    raise SystemExit(1)


def standin_saw(pattern):
    with open(STANDIN_LOG, encoding="utf-8", errors="replace") as log:
        return re.search(pattern, log.read()) is not None


def the_program():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and "corvantix" in (app.name or "").lower():
            return app
    return None


def states(node):
    return node.getState()


def showing(node):
    s = states(node)
    return s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE)


def walk(node, found=None, depth=0):
    """Every object under `node` that is shown (and its subtree)."""
    found = [] if found is None else found
    if node is None or depth > 60:
        return found
    try:
        if not showing(node):
            return found
        found.append(node)
        for child in node:
            walk(child, found, depth + 1)
    except Exception:
        pass
    return found


def label(node):
    return "%s '%s'" % (node.getRoleName(), node.name)


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return ""


def focused(app):
    """The deepest focused object: the dialogs and pages that hold the focus
    around the control that has it say they are focused too."""
    found = [node for node in walk(app) if states(node).contains(pyatspi.STATE_FOCUSED)]
    return found[-1] if found else None


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "40", *names], check=True)
    time.sleep(0.25)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)
    time.sleep(0.2)


def audit(app, screen, secrets=()):
    """The screen's faults, as a screen reader and a keyboard user meet them."""
    nodes = walk(app)
    controls = []
    for node in nodes:
        role = node.getRole()
        s = states(node)
        if role in CONTROL_ROLES and not (node.name or "").strip():
            fail("%s: a %s without a name" % (screen, node.getRoleName()))
        if s.contains(pyatspi.STATE_FOCUSABLE) and role in (pyatspi.ROLE_UNKNOWN, pyatspi.ROLE_INVALID,
                                                             pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL):
            fail("%s: %s is focusable without a role" % (screen, label(node)))
        # Texts are focusable for a screen reader's own cursor; Tab reaches
        # the controls.
        if role in CONTROL_ROLES and s.contains(pyatspi.STATE_ENABLED):
            controls.append(node)
        if role == pyatspi.ROLE_DIALOG and not (node.name or "").strip():
            fail("%s: a dialog without a name" % screen)
        for secret in secrets:
            if secret and (secret in text_of(node) or secret in (node.name or "") or
                           secret in (node.description or "")):
                fail("%s: %s gives away a password" % (screen, label(node)))
    return controls


def tab_cycle(app, screen, controls):
    """Tab from the focus all the way round: every control on the way."""
    reached = []
    first = focused(app)
    for _ in range(len(controls) * 2 + 10):
        key("Tab")
        now = focused(app)
        if now is None:
            fail("%s: Tab put the focus nowhere" % screen)
            break
        if reached and now == reached[0]:
            break
        if now not in reached:
            reached.append(now)
        if now == first and len(reached) > 1:
            break
    names = [(n.getRoleName(), n.name) for n in reached]
    for control in controls:
        if control not in reached:
            fail("%s: Tab never reaches %s (reached %s)" % (screen, label(control), names))
    return reached


def tab_to(app, name, roles=None, limit=40):
    for _ in range(limit):
        now = focused(app)
        if now is not None and now.name == name and (roles is None or now.getRole() in roles):
            return now
        key("Tab")
    now = focused(app)
    fail("Tab never reached '%s' (the focus is on %s)" % (name, label(now) if now else "nothing"))
    raise SystemExit(1)


def find(app, name, roles=None):
    for node in walk(app):
        if node.name == name and (roles is None or node.getRole() in roles):
            return node
    return None


def find_text(app, startswith):
    for node in walk(app):
        if (node.name or "").startswith(startswith):
            return node
    return None


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            action.doAction(i)
            time.sleep(0.3)
            return
    fail("%s has no Press action" % label(node))


def main():
    app = wait_for("the program on the accessibility bus", 30, the_program)
    print("program on the bus: %s" % app.name)

    # Sign in.
    wait_for("the sign-in screen", 30, lambda: find(app, "Sign In", {pyatspi.ROLE_PUSH_BUTTON}))
    email = wait_for("the e-mail field", 10, lambda: find(app, "Email"))
    controls = audit(app, "sign-in")
    tab_cycle(app, "sign-in", controls)
    tab_to(app, "Email")
    type_text("demo@corvantix.test")
    password = tab_to(app, "Password")
    if password.getRole() != pyatspi.ROLE_PASSWORD_TEXT:
        fail("the password field is a %s, not a password text" % password.getRoleName())
    type_text("Demo-Pass1!")
    audit(app, "sign-in, typed", secrets=["Demo-Pass1!"])
    tab_to(app, "Service Code")
    type_text("DEMO")
    tab_to(app, "Sign In", {pyatspi.ROLE_PUSH_BUTTON})
    key("space")
    wait_for("the sign-in at the stand-in", 30, lambda: standin_saw("auth/login -> 200"))
    del email

    # The working day: focus lands on the screen, clock in by keyboard.
    clock_in = wait_for("the attendance screen", 30, lambda: find(app, "Clock in", {pyatspi.ROLE_PUSH_BUTTON}))
    wait_for("the focus on the signed-in window", 10, lambda: focused(app))
    controls = audit(app, "attendance")
    tab_cycle(app, "attendance", controls)
    tab_to(app, "Clock in", {pyatspi.ROLE_PUSH_BUTTON})
    key("space")
    wait_for("the clock-in at the stand-in", 30, lambda: standin_saw("attendance/clock-in -> 200"))
    wait_for("'Clocked in' read out", 15, lambda: find(app, "Clocked in"))
    del clock_in

    # A break through the accessible Press action, its end by keyboard.
    press(wait_for("the Break button", 15, lambda: find(app, "Break", {pyatspi.ROLE_PUSH_BUTTON})))
    wait_for("'On break' read out", 30, lambda: find(app, "On break"))
    audit(app, "on a break")
    tab_to(app, "End break", {pyatspi.ROLE_PUSH_BUTTON})
    key("Return")
    wait_for("back at work", 30, lambda: find(app, "Clocked in"))
    # A screenshot taken while at work, for the Shots tab below.
    wait_for("a screenshot at the stand-in", 240, lambda: standin_saw(r"POST .*desktop-tracking/screenshots -> 200"))

    # Clock out: the dialog takes the focus and is named by its title.
    wait_for("the Clock out button usable", 15,
             lambda: find(app, "Clock out", {pyatspi.ROLE_PUSH_BUTTON}) and
             states(find(app, "Clock out", {pyatspi.ROLE_PUSH_BUTTON})).contains(pyatspi.STATE_ENABLED))
    tab_to(app, "Clock out", {pyatspi.ROLE_PUSH_BUTTON})
    key("space")
    dialog = wait_for("the clock-out dialog", 15, lambda: find(app, "Clock out", {pyatspi.ROLE_DIALOG}))
    if "clock out" not in (dialog.description or "").lower():
        fail("the clock-out dialog does not say what it asks: '%s'" % dialog.description)
    audit(app, "clock-out dialog")
    inside = wait_for("the focus inside the dialog", 10, lambda: focused(app))
    if inside.name not in ("Cancel", "Clock out"):
        fail("the focus is on %s, not on the dialog's buttons" % label(inside))
    # Tab stays in the dialog.
    for _ in range(4):
        key("Tab")
        now = focused(app)
        if now is None or now.name not in ("Cancel", "Clock out"):
            fail("Tab left the clock-out dialog for %s" % (label(now) if now else "nothing"))
            break
    tab_to(app, "Clock out", {pyatspi.ROLE_PUSH_BUTTON}, limit=4)
    key("Return")
    # An early clock-out asks why: the first reason, then Confirm.
    def clocked_out_or_reason():
        return standin_saw("attendance/clock-out -> 200") or find(app, "Reason", {pyatspi.ROLE_DIALOG})
    wait_for("the clock-out or its reason", 30, clocked_out_or_reason)
    if not standin_saw("attendance/clock-out -> 200"):
        audit(app, "reason dialog")
        reason = wait_for("a reason to choose", 10,
                          lambda: [n for n in walk(app) if n.getRole() == pyatspi.ROLE_RADIO_BUTTON])
        tab_to(app, reason[1].name, {pyatspi.ROLE_RADIO_BUTTON})
        key("space")
        tab_to(app, "Confirm", {pyatspi.ROLE_PUSH_BUTTON})
        key("space")
        wait_for("the clock-out at the stand-in", 30, lambda: standin_saw("attendance/clock-out -> 200"))
    wait_for("'Complete' read out", 30, lambda: find(app, "Complete"))
    wait_for("the focus back in the window", 10, lambda: focused(app))

    # The Activity totals, read with their labels.
    tab_to(app, "Activity", {pyatspi.ROLE_PAGE_TAB})
    key("space")
    total = wait_for("the total read with its label", 30, lambda: find_text(app, "Total tracked, "))
    print("read: %s" % total.name)
    if "NaN" in total.name or "undefined" in total.name:
        fail("the total reads '%s'" % total.name)
    audit(app, "activity")

    # A screenshot: its tile by keyboard, the preview named, Escape closes.
    press(wait_for("the Shots tab", 10, lambda: find(app, "Shots", {pyatspi.ROLE_PAGE_TAB})))
    tile = wait_for("a screenshot tile", 30, lambda: find_text(app, "Screenshot at "))
    audit(app, "shots")
    tab_to(app, tile.name, {pyatspi.ROLE_PUSH_BUTTON}, limit=60)
    key("Return")
    preview = wait_for("the preview", 15, lambda: [n for n in walk(app) if n.getRole() == pyatspi.ROLE_DIALOG])
    print("preview: %s (%s)" % (preview[0].name, preview[0].description))
    audit(app, "preview")
    key("Escape")
    wait_for("the preview closed", 10,
             lambda: not [n for n in walk(app) if n.getRole() == pyatspi.ROLE_DIALOG])
    wait_for("the focus back in the window", 10, lambda: focused(app))

    # Sign out.
    tab_to(app, "Log out", {pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_PUSH_BUTTON}, limit=60)
    key("space")
    wait_for("the log-out dialog", 15, lambda: find(app, "Log out", {pyatspi.ROLE_DIALOG}))
    audit(app, "log-out dialog")
    tab_to(app, "Log out", {pyatspi.ROLE_PUSH_BUTTON}, limit=4)
    key("Return")
    wait_for("the sign-in screen again", 30, lambda: find(app, "Sign In", {pyatspi.ROLE_PUSH_BUTTON}))

    if failures:
        print("%d faults" % len(failures), file=sys.stderr)
        return 1
    print("the day by keyboard and screen reader: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
