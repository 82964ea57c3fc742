#!/usr/bin/env bash
# The real program on a headless GNOME Shell, its window on Xwayland, against
# the stand-in: the window in front comes from the program's Shell extension
# (which answers the program and refuses anyone else), idle time from
# Mutter's idle monitor. A native terminal takes the front, a user types
# (through Mutter's remote desktop), then leaves the machine alone: the
# stand-in receives the terminal's name, the active seconds are the typing,
# the idle prompt comes, and the screenshot (the Shell's own, through the
# extension) shows the terminal.
# Usage: tests/e2e/wayland_gnome_e2e.sh <app> <stand-in> <pixel_at>
set -euo pipefail
app=$1
standin=$2
pixel_at=$3

# shellcheck source=tests/e2e/lib/drive.sh
source "$(dirname "$0")/lib/drive.sh"
# shellcheck source=tests/e2e/lib/wayland_journey.sh
source "$(dirname "$0")/lib/wayland_journey.sh"
# shellcheck source=tests/e2e/lib/gnome_session.sh
source "$(dirname "$0")/lib/gnome_session.sh"
trap '[ -n "${remote_keys_pid:-}" ] && kill "$remote_keys_pid" 2>/dev/null; cleanup; stop_gnome' EXIT

start_gnome
export DISPLAY=$gnome_display XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME

# The Shell extension answers only the program's executable.
if gdbus call --session --dest org.gnome.Shell --object-path /com/corvantix/Tracker/ShellWindow \
  --method com.corvantix.Tracker.ShellWindow.FocusedWindow >"$home/gdbus.txt" 2>&1; then
  fail "the Shell extension told another program the window in front: $(cat "$home/gdbus.txt")"
fi
grep -q AccessDenied "$home/gdbus.txt" || fail "the Shell extension is not running: $(cat "$home/gdbus.txt")"

check_diagnostics 'Desktop capabilities: window titles yes, keys and clicks partly, idle time yes, screenshots yes'

start_remote_keys
start_program
wait_for 10 logged 'desktop session wayland (gnome): windows the GNOME Shell extension' ||
  fail "the session was not recognised"
sign_in 175
click_at 280 335
wait_for 45 standin_log 'POST /testing/api/application/attendance/clock-in -> 200' || fail "the clock-in never reached the stand-in"
clocked_in=$SECONDS

# A native terminal opens over the whole screen (dodger blue, looked for in
# the screenshot) and takes the front; the user works on.
mkdir -p "$XDG_CONFIG_HOME/foot"
printf '[colors]\nbackground=1e90ff\nforeground=ffffff\n' >"$XDG_CONFIG_HOME/foot/foot.ini"
foot --fullscreen --title 'Corvantix test terminal' bash --norc --noprofile >"$home/terminal.log" 2>&1 &
terminal_pid=$!
sleep 25
stop_user "$remote_keys_pid"
remote_keys_pid=""
wait_for_idle_prompt
# What the Shell itself has in front, for the record.
echo "the Shell's focus: $(gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
  --method org.gnome.Shell.Eval \
  'global.display.focus_window ? global.display.focus_window.get_title() : "none"' 2>&1)"
sleep 3
quit_cleanly
kill "$terminal_pid" 2>/dev/null || true
check_active_seconds "$worked_for"
check_application "identifier = 'foot'" 15
check_screenshot_shows "$pixel_at" 30 144 255
echo "PASS"
