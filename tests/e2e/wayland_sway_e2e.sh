#!/usr/bin/env bash
# The real program on a headless sway (wlroots) session, its window on
# Xwayland, against the stand-in: a user works in a native Wayland terminal,
# then leaves the machine alone. What reaches the stand-in must be true:
# the terminal's app id and name (not the program's own), active seconds as
# long as the typing, idle seconds for the hands-off stretch with the idle
# prompt coming, and a screenshot that shows the terminal (its background
# colour where no text is), while the Permissions tab says that keys and
# clicks are counted only in X11 applications here, and on the whole desktop
# where the administrator's input helper answers.
# Usage: tests/e2e/wayland_sway_e2e.sh <app> <stand-in> <pixel_at>
set -euo pipefail
app=$1
standin=$2
pixel_at=$3

# shellcheck source=tests/e2e/lib/drive.sh
source "$(dirname "$0")/lib/drive.sh"
# shellcheck source=tests/e2e/lib/wayland_journey.sh
source "$(dirname "$0")/lib/wayland_journey.sh"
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
check_diagnostics 'Desktop capabilities: window titles yes, keys and clicks partly, idle time yes, screenshots yes'

# Where the administrator installed the input helper (here a stand-in that
# answers with counts), it counts the keys and clicks of the whole desktop.
"$(dirname "$0")/tools/fake_input_counter.py" "$home/input-counter.sock" &
helper_pid=$!
helper_listens() { [ -S "$home/input-counter.sock" ]; }
wait_for 10 helper_listens || fail "the stand-in input helper did not start"
CORVANTIX_INPUT_COUNTER_SOCKET=$home/input-counter.sock check_diagnostics \
  'Desktop capabilities: window titles yes, keys and clicks yes, idle time yes, screenshots yes'
grep -qF 'keys and clicks corvantix-input-counter' "$home/diagnostics.txt" ||
  fail "the input helper is not named as the source of the keys and clicks"
kill "$helper_pid"
wait "$helper_pid" 2>/dev/null || true

# The process of the window in front, from sway's IPC, in the log.
export QT_LOGGING_RULES="corvantix.host.wayland.debug=true"
start_program
wait_for 10 logged 'desktop session wayland (wlroots): windows zwlr_foreign_toplevel_manager_v1' ||
  fail "the session was not recognised as wlroots"
grep 'desktop session' "$home/app.log" | head -n1

# Sign in with the Testing server (idle after 15 s): the concealed server
# menu by the pointer (XTEST into Xwayland), the fields typed through the
# compositor's virtual keyboard.
wait_for 10 size_is 600 560 || fail "the sign-in window is $(geometry), not 600 560"
sleep 1
choose_server 175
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
quit_cleanly
check_active_seconds "$typed_for"
read -r idle keyboard <<<"$(sqlite3 -separator ' ' "$home/standin.db" \
  'SELECT COALESCE(SUM(idle), 0), COALESCE(SUM(keyboard), 0) FROM batches')"
# The keys typed in the native terminal are not counted (X11 applications
# only here), which the Permissions row and the Activity tab say.
echo "about $away_for s in idle mode; the stand-in holds $idle idle seconds and $keyboard keys"
((idle >= away_for - 3 && idle <= away_for + 3)) || fail "$idle idle seconds for about $away_for s of idle mode"
# Its app id, named as its desktop entry names it.
check_application "identifier = 'foot' AND title = 'Foot'" "$typed_for"
grep -q 'the window in front is of process [1-9]' "$home/app.log" ||
  fail "sway's IPC named no process for the window in front"
check_screenshot_shows "$pixel_at" 30 144 255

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
