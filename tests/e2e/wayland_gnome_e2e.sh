#!/usr/bin/env bash
# The real program on a headless GNOME Shell, its window on Xwayland, against
# the stand-in: the window in front comes from the program's Shell extension
# (which answers the program and refuses anyone else), idle time from
# Mutter's idle monitor. A native terminal takes the front, a user types
# (through Mutter's remote desktop), then leaves the machine alone: the
# stand-in receives the terminal's name, the active seconds are the typing,
# the idle prompt comes, and no screenshot is taken (the screenshot portal is
# not used yet): a failed capture, never a black picture.
# Usage: tests/e2e/wayland_gnome_e2e.sh <app> <stand-in>
set -euo pipefail
app=$1
standin=$2

# shellcheck source=tests/e2e/lib/drive.sh
source "$(dirname "$0")/lib/drive.sh"
# shellcheck source=tests/e2e/lib/gnome_session.sh
source "$(dirname "$0")/lib/gnome_session.sh"
trap '[ -n "${remote_keys_pid:-}" ] && kill "$remote_keys_pid" 2>/dev/null; stop_gnome; cleanup' EXIT

start_gnome
export DISPLAY=$gnome_display XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME

# The Shell extension answers only the program's executable.
if gdbus call --session --dest org.gnome.Shell --object-path /com/corvantix/Tracker/ShellWindow \
  --method com.corvantix.Tracker.ShellWindow.FocusedWindow >"$home/gdbus.txt" 2>&1; then
  fail "the Shell extension told another program the window in front: $(cat "$home/gdbus.txt")"
fi
grep -q AccessDenied "$home/gdbus.txt" || fail "the Shell extension is not running: $(cat "$home/gdbus.txt")"

"$app" --diagnostics >"$home/diagnostics.txt" 2>&1 || fail "--diagnostics failed: $(cat "$home/diagnostics.txt")"
grep '^Desktop' "$home/diagnostics.txt"
grep -q 'Desktop capabilities: window titles yes, keys and clicks partly, idle time yes, screenshots no' \
  "$home/diagnostics.txt" || fail "the desktop's sources are not reported as they are"

start_remote_keys
start_program
wait_for 10 logged 'desktop session wayland (gnome): windows the GNOME Shell extension' ||
  fail "the session was not recognised"
sign_in 175
click_at 280 335
wait_for 45 standin_log 'POST /testing/api/application/attendance/clock-in -> 200' || fail "the clock-in never reached the stand-in"
clocked_in=$SECONDS

# A native terminal opens and takes the front; the user works on.
foot --title 'Corvantix test terminal' bash --norc --noprofile >"$home/terminal.log" 2>&1 &
terminal_pid=$!
sleep 25
kill "$remote_keys_pid"
wait "$remote_keys_pid" 2>/dev/null || true
remote_keys_pid=""
worked_for=$((SECONDS - clocked_in))
active_ended=$SECONDS
echo "active for $worked_for s after the clock-in"

wait_for 40 logged 'asking whether the user is still working' || fail "no idle prompt: the idle time is not heard"
echo "the idle prompt came $((SECONDS - active_ended)) s after the last key"
sleep 3
program=$app_pid
quit_and_stop_standin
status=0
wait "$program" || status=$?
kill "$terminal_pid" 2>/dev/null || true
((status == 0)) || fail "the program ended with status $status when asked to quit"
grep -q 'idle time is unknown' "$home/app.log" && fail "the idle time was unknown on a desktop that tells it"

user_db=$(find "$XDG_DATA_HOME" -name 'tracker_*.db' | head -n1)
active=$(sqlite3 "$user_db" 'SELECT COALESCE(SUM(active_seconds), 0) FROM timeline_minutes')
echo "recorded: $active active seconds (timeline) for $worked_for s active"
((active >= worked_for - 3 && active <= worked_for + 3)) || fail "$active active seconds for $worked_for s of activity"
echo "applications recorded:"
sqlite3 -separator ' | ' "$home/standin.db" \
  'SELECT identifier, title, SUM(focus_seconds) FROM app_usage GROUP BY identifier, title' | sed 's/^/  /'
terminal_seconds=$(sqlite3 "$home/standin.db" \
  "SELECT COALESCE(SUM(focus_seconds), 0) FROM app_usage WHERE identifier = 'foot'")
((terminal_seconds >= 15)) || fail "the terminal in front was recorded for $terminal_seconds s"
shots=$(sqlite3 "$home/standin.db" 'SELECT COUNT(*) FROM screenshots')
((shots == 0)) || fail "$shots screenshots uploaded from a desktop that gives none here"
logged 'Screenshot capture failed: the screen could not be read' || fail "the failed capture is not logged"
echo "PASS"
