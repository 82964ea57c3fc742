#!/usr/bin/env bash
# The real program on a headless sway (wlroots) session, its window on
# Xwayland, against the stand-in: a user works in a native Wayland terminal,
# then leaves the machine alone. What reaches the stand-in must be true:
# the terminal's app id and name (not the program's own), active seconds as
# long as the typing, idle seconds for the hands-off stretch with the idle
# prompt coming, and a screenshot that shows the terminal (its background
# colour where no text is), while the Permissions tab says that keys and
# clicks are counted only in X11 applications here.
# Usage: tests/e2e/wayland_sway_e2e.sh <app> <stand-in> <pixel_at>
set -euo pipefail
app=$1
standin=$2
pixel_at=$3

# shellcheck source=tests/e2e/lib/drive.sh
source "$(dirname "$0")/lib/drive.sh"
# shellcheck source=tests/e2e/lib/sway_session.sh
source "$(dirname "$0")/lib/sway_session.sh"
trap 'cleanup; stop_sway' EXIT

# The terminal's background, dodger blue, looked for in the screenshot.
start_sway 1e90ff
export DISPLAY=$sway_display XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway
foot_focused() { [ "$(sway_focused)" = foot ]; }
sway_exec "foot --title 'Corvantix test terminal' bash --norc --noprofile"
wait_for 15 foot_focused || fail "the native terminal did not open"

# What the Permissions tab shows, as the support report prints it.
"$app" --diagnostics >"$home/diagnostics.txt" 2>&1 || fail "--diagnostics failed: $(cat "$home/diagnostics.txt")"
grep '^Desktop' "$home/diagnostics.txt"
grep -q 'Desktop capabilities: window titles yes, keys and clicks partly, idle time yes, screenshots yes' \
  "$home/diagnostics.txt" || fail "the desktop's sources are not reported as they are"

start_program
wait_for 10 logged 'desktop session wayland (wlroots): windows zwlr_foreign_toplevel_manager_v1' ||
  fail "the session was not recognised as wlroots"
grep 'desktop session' "$home/app.log" | head -n1

# Sign in with the Testing server (idle after 15 s): the concealed server
# menu by the pointer (XTEST into Xwayland), the fields typed through the
# compositor's virtual keyboard.
wait_for 10 size_is 600 560 || fail "the sign-in window is $(geometry), not 600 560"
sleep 1
for _ in 1 2 3 4; do
  click_at 300 110
  sleep 0.15
done
xdotool mousemove --window "$window" 300 110 mousedown 1
sleep 1
xdotool mouseup 1
sleep 0.5
click_at 260 175
sleep 0.5
click_at 300 304
wtype_keys 'demo@corvantix.test' -k Tab 'Demo-Pass1!' -k Tab -k Tab 'DEMO' -k Return
wait_for 20 standin_log 'auth/login -> 200' || fail "no sign-in"
wait_for 10 size_is 500 392 || fail "the attendance window is $(geometry), not 500 392"
sleep 2
click_at 280 335
wait_for 45 standin_log 'POST /testing/api/application/attendance/clock-in -> 200' || fail "the clock-in never reached the stand-in"
clocked_in=$SECONDS

# Work in the native terminal: key presses the compositor sees, in bursts
# closer together than a second.
focus_on 'app_id="foot"'
wait_for 5 foot_focused || fail "the terminal did not take the focus"
typing_started=$SECONDS
while ((SECONDS - typing_started < 40)); do
  wtype_keys 'echo worked' -k Return
  sleep 0.2
done
typed_for=$((SECONDS - typing_started))
typing_ended=$SECONDS
echo "typed in the native terminal for $typed_for s"

# Hands off: the compositor's idle notice, not Xwayland, tells the program.
# Unanswered, the prompt turns into idle mode, whose seconds are the idle
# seconds of the batches.
wait_for 40 logged 'asking whether the user is still working' || fail "no idle prompt within 40 s of the last key"
echo "the idle prompt came $((SECONDS - typing_ended)) s after the last key"
wait_for 45 logged 'idle prompt answered or expired: away' || fail "the unanswered prompt did not turn into idle mode"
away_at=$SECONDS
sleep 10
away_for=$((SECONDS - away_at))

# Quitting in idle mode, with the prompt's window open, ends cleanly.
program=$app_pid
quit_and_stop_standin
status=0
wait "$program" || status=$?
((status == 0)) || fail "the program ended with status $status when asked to quit"
grep -q 'idle time is unknown' "$home/app.log" && fail "the idle time was unknown on a compositor that tells it"

user_db=$(find "$XDG_DATA_HOME" -name 'tracker_*.db' | head -n1)
active=$(sqlite3 "$user_db" 'SELECT COALESCE(SUM(active_seconds), 0) FROM timeline_minutes')
read -r tracked idle keyboard <<<"$(sqlite3 -separator ' ' "$home/standin.db" \
  'SELECT COALESCE(SUM(tracked), 0), COALESCE(SUM(idle), 0), COALESCE(SUM(keyboard), 0) FROM batches')"
echo "typed $typed_for s, about $away_for s in idle mode; recorded: $active active seconds (timeline)," \
  "the stand-in holds $tracked s tracked, $idle idle, $keyboard keys"
((active >= typed_for - 3 && active <= typed_for + 3)) || fail "$active active seconds for $typed_for s of typing"
((idle >= away_for - 3 && idle <= away_for + 3)) || fail "$idle idle seconds for about $away_for s of idle mode"
echo "applications recorded:"
sqlite3 -separator ' | ' "$home/standin.db" \
  'SELECT identifier, title, SUM(focus_seconds) FROM app_usage GROUP BY identifier, title' | sed 's/^/  /'
# Its app id, named as its desktop entry names it.
foot_seconds=$(sqlite3 "$home/standin.db" \
  "SELECT COALESCE(SUM(focus_seconds), 0) FROM app_usage WHERE identifier = 'foot' AND title = 'Foot'")
((foot_seconds >= typed_for)) || fail "the terminal was recorded for $foot_seconds s, not the $typed_for s of typing"

# The screenshot shows the terminal: its background at the screen's right
# edge, where no text reaches.
shot=$(sqlite3 "$home/standin.db" 'SELECT file FROM screenshots ORDER BY captured_at LIMIT 1')
[ -n "$shot" ] && [ -f "$shot" ] || fail "no screenshot reached the stand-in"
read -r red green blue <<<"$("$pixel_at" "$shot" 1900 1060)"
echo "the screenshot's pixel at (1900, 1060): $red $green $blue"
close() { (($1 - $2 <= 16 && $2 - $1 <= 16)); }
close "$red" 30 && close "$green" 144 && close "$blue" 255 || fail "the screenshot does not show the terminal's background"

# Without an X display the window is a native Wayland one: it opens, says
# in the log what it cannot do there, and quits cleanly.
if [ -d "$(qtpaths6 --plugin-dir 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)/wayland-shell-integration" ]; then
  env -u DISPLAY "$app" >"$home/native.log" 2>&1 &
  app_pid=$!
  native_window() { swaymsg -t get_tree | grep -q '"app_id": "corvantix-tracker"'; }
  wait_for 20 native_window || fail "no native window: $(tail -n 5 "$home/native.log")"
  grep -q 'no X display in this Wayland session: a native window is used' "$home/native.log" ||
    fail "the native window's limits are not logged"
  sleep 3
  program=$app_pid
  kill -TERM "$program"
  status=0
  wait "$program" || status=$?
  app_pid=""
  ((status == 0)) || fail "the native window's program ended with status $status: $(tail -n 5 "$home/native.log")"
  echo "without an X display: a native Wayland window, quit cleanly"
else
  echo "Qt's Wayland plugin is not installed: the native window is not tried"
fi
echo "PASS"
