#!/usr/bin/env bash
# The tray of the real program, with a real tray panel (trayer) and the
# openbox window manager, driven only with xdotool: the icon appears; a
# primary click opens the menu, the other click shows the window; closing
# the window hides it and the tray brings it back; the "Mini tracker" check
# marks follow the choice and survive a restart; the icon comes back after
# the panel restarts; a second start shows the hidden window; waking from a
# suspension brings the window forward; the strip hidden from its own
# button comes back at the first "Show"; "Quit" ends the process in order.
# Without a tray panel, closing minimises the window instead, and the strip
# minimised stays on the taskbar and comes back at a second start.
# Usage: scripts/with-xvfb.sh tests/e2e/tray_e2e.sh <app> <stand-in>
set -euo pipefail
app=$1
standin=$2

# shellcheck source=tests/e2e/lib/drive.sh
source "$(dirname "$0")/lib/drive.sh"
# shellcheck source=tests/e2e/lib/tray.sh
source "$(dirname "$0")/lib/tray.sh"
trap 'stop_panel; cleanup' EXIT

# With E2E_GRABS set to a folder, the screen is saved there to be looked at.
grab_screen() {
  [ -n "${E2E_GRABS:-}" ] && command -v import >/dev/null || return 0
  mkdir -p "$E2E_GRABS"
  import -window root "$E2E_GRABS/$1.png"
}

start_panel
start_program
wait_for 15 find_icon || fail "no icon in the tray"
echo "the icon is in the tray at ($icon_x, $icon_y)"

# A primary click opens the menu; Escape closes it.
open_menu
grab_screen tray_menu
xdotool key Escape
menu_closed() { ! menu_open; }
wait_for 5 menu_closed || fail "the menu stayed open"

# Closing the window hides it (the process runs on); the other click shows it.
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
main_hidden() { ! main_shown; }
wait_for 10 main_hidden || fail "closing did not hide the window"
kill -0 "$app_pid" || fail "closing the window ended the program"
click_icon 3
wait_for 10 main_shown || fail "a secondary click on the icon did not show the window"

# A second start while the window is hidden shows the first's window and
# ends.
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
wait_for 10 main_hidden || fail "closing did not hide the window"
timeout 20 "$app" >"$home/second.log" 2>&1 || fail "the second start failed or hung (status $?)"
wait_for 10 main_shown || fail "a second start did not show the hidden window"
logged 'another start asked for the window' || fail "the first instance was not asked through its channel"

# "Show" brings it back as well.
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
wait_for 10 main_hidden || fail "closing did not hide the window"
menu_keys Down Return
wait_for 10 main_shown || fail "\"Show\" did not show the window"

# "Mini tracker" → "Hidden when minimized" is stored.
menu_keys Down Down Right Return
wait_for 5 bash -c "grep -rqxE 'mini_tracker_mode=(s:)?hidden' '$home/config'" || fail "\"Hidden when minimized\" was not stored"
grab_screen tray_menu_after_choice

# "Start at login" writes the user's autostart entry, a valid one that
# starts the program for the tray.
autostart=$home/config/autostart/corvantix-tracker.desktop
menu_keys Down Down Down Return
wait_for 5 test -f "$autostart" || fail "\"Start at login\" wrote no autostart entry"
desktop-file-validate "$autostart" || fail "the autostart entry is not valid"
grep -qE '^Exec=.*corvantix-tracker"? --autostart$' "$autostart" || fail "the autostart entry starts: $(grep ^Exec "$autostart")"

quit_from_tray

# After a restart the mode is in force: signed in, minimising hides the
# window (no strip).
"$app" >>"$home/app.log" 2>&1 &
app_pid=$!
wait_for 20 find_window || fail "no window after the restart"
wait_for 15 find_icon || fail "no icon in the tray after the restart"
sign_in ""
# The check box follows the entry at start: checked, so choosing it removes
# the entry.
menu_keys Down Down Down Return
wait_for 5 test ! -e "$autostart" || fail "\"Start at login\" after a restart did not remove the entry"
click_at 432 15
wait_for 10 main_hidden || fail "minimising with \"Hidden when minimized\" did not hide the window"

# Waking up: a process stopped for 25 s (as by system sleep) brings the
# window forward, kept above the others until a press in it.
kill -STOP "$app_pid"
sleep 25
kill -CONT "$app_pid"
above() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
wait_for 10 main_shown || fail "the window did not come forward after the process was stopped for 25 s"
wait_for 5 above || fail "the window that came forward after waking is not kept above the others"
[ "$(grep -c 'the process was suspended' "$home/app.log")" = 1 ] || fail "waking up was not reported exactly once"
click_at 250 200
wait_for 5 bash -c "! xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" ||
  fail "a press in the window did not release it from above the others"

# "Visible when minimized": minimising turns the window into the strip.
menu_keys Down Down Right Down Return
wait_for 5 bash -c "grep -rqxE 'mini_tracker_mode=(s:)?visible' '$home/config'" || fail "\"Visible when minimized\" was not stored"
click_at 432 15
wait_for 10 size_is 240 48 || fail "minimising with \"Visible when minimized\" made a $(geometry) window, not the 240 × 48 strip"

# The strip hidden from its own "Hide to tray" button: the first "Show"
# brings the main window back.
click_at 217 24
wait_for 10 main_hidden || fail "the strip's \"Hide to tray\" did not hide it"
menu_keys Down Return
wait_for 10 main_shown || fail "after the strip was hidden, the first \"Show\" did not show the window"
wait_for 10 size_is 500 392 || fail "\"Show\" after the hidden strip gave a $(geometry) window, not the main window"
click_at 432 15
wait_for 10 size_is 240 48 || fail "minimising again did not make the strip"

# The panel restarts: the icon comes back.
stop_panel
sleep 1
start_panel
wait_for 15 find_icon || fail "the icon did not come back after the panel restarted"
quit_from_tray

# Without a tray panel, closing minimises the window instead of hiding it.
stop_panel
"$app" >>"$home/app.log" 2>&1 &
app_pid=$!
wait_for 20 find_window || fail "no window without a tray"
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
iconic() { xprop -id "$window" WM_STATE | grep -q Iconic; }
wait_for 10 iconic || fail "without a tray, closing did not minimise the window"
kill -0 "$app_pid" || fail "without a tray, closing ended the program"
logged 'no system tray' || fail "the log does not say why the window was minimised"
not_iconic() { ! iconic; }
second_start() { timeout 20 "$app" >"$home/second.log" 2>&1 || fail "the second start failed or hung (status $?)"; }
second_start
wait_for 10 not_iconic || fail "without a tray, a second start left the window minimised"
# The strip hidden from its own button without a tray: minimised, on the
# taskbar so that it can be reached, and a second start brings the main
# window back.
sign_in ""
click_at 432 15
wait_for 10 size_is 240 48 || fail "minimising did not make the strip"
click_at 217 24
wait_for 10 iconic || fail "without a tray, the strip's \"Hide to tray\" did not minimise it"
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR && fail "the minimised strip is off the taskbar"
second_start
wait_for 10 not_iconic || fail "a second start left the minimised strip minimised"
wait_for 10 size_is 500 392 || fail "a second start after the minimised strip gave a $(geometry) window, not the main window"
kill -TERM "$app_pid"
wait_for 15 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "SIGTERM did not end the program"
echo PASS
