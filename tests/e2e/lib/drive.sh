# shellcheck shell=bash disable=SC2154  # $app and $standin come from the script that sources this
# Sourced by the end-to-end scripts that drive the real program through its
# window with xdotool, as a user would: a private home and the stand-in (see
# scripts/lib/private_session.sh), waiting, the window and signing in.
# Needs $app and $standin set before it is sourced.

# shellcheck source=scripts/lib/private_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib/private_session.sh"

fail() {
  echo "FAIL: $*" >&2
  echo "--- app log" >&2
  tail -n 40 "$home/app.log" >&2 || true
  exit 1
}
# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  while ((SECONDS < end)); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
logged() { grep -q "$1" "$home/app.log"; }
standin_log() { grep -q "$1" "$home/standin.log"; }
standin_count() { grep -c "$1" "$home/standin.log" || true; }

# Starts the stand-in on the build's default port, then the program; sets
# $app_pid and, once it shows, $window.
standin_listens() { (exec 3<>/dev/tcp/127.0.0.1/47820) 2>/dev/null; }
start_program() {
  start_standin "$standin"
  # The stand-in seeds its database first; on a busy machine that can take
  # longer than the program takes to show its window.
  if ! wait_for 30 standin_listens; then
    tail -n 20 "$home/standin.log" >&2 || true
    fail "the stand-in is not listening on port 47820"
  fi
  "$app" >"$home/app.log" 2>&1 &
  app_pid=$!
  window=""
  wait_for 20 find_window || fail "no window"
}
# SIGTERM (a session ending) quits in order, as the tray's "Quit" does: the
# last stretch goes out as a batch. Then the stand-in stops, which keeps its
# database to itself while it runs, so that the test can read it.
quit_and_stop_standin() {
  kill -TERM "$app_pid"
  wait_for 15 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "the program did not quit"
  app_pid=""
  kill "$standin_pid"
  wait "$standin_pid" 2>/dev/null || true
  standin_pid=""
}
# work <rounds>: a person at work in another window at (20, 20), about two
# seconds a round: a click on its text and a word typed, counted in $keys
# and $clicks.
keys=0
clicks=0
work() {
  for _ in $(seq 1 "$1"); do
    xdotool mousemove 120 60 click 1
    clicks=$((clicks + 1))
    xdotool type --delay 120 'worked'
    keys=$((keys + 6))
    sleep 1
  done
}
# The program's window: its first visible one larger than a tray icon (the
# icon, once in the tray, is a visible window of the program too).
find_window() {
  local w size
  for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
    size=$(xwininfo -id "$w" 2>/dev/null | awk '/Width/ {w=$2} /Height/ {h=$2} END {print w + 0, h + 0}')
    if ((${size% *} > 100 && ${size#* } > 40)); then
      window=$w
      return 0
    fi
  done
  return 1
}
geometry() { xwininfo -id "$window" | awk '/Width/ {w=$2} /Height/ {h=$2} END {print w, h}'; }
size_is() { [ "$(geometry)" = "$1 $2" ]; }
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

# Picks the entry at height $1 of the sign-in window's concealed server
# menu: four taps on the logo, then a long press.
choose_server() {
  for _ in 1 2 3 4; do
    click_at 300 110
    sleep 0.15
  done
  xdotool mousemove --window "$window" 300 110 mousedown 1
  sleep 1
  xdotool mouseup 1
  sleep 0.5
  click_at 260 "$1"
  sleep 0.5
}
# Signs the demo user in from the sign-in window; with an argument, first
# picks the entry of the concealed server menu at that height.
sign_in() {
  wait_for 10 size_is 600 560 || fail "the sign-in window is $(geometry), not 600 560"
  sleep 0.5
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  [ -n "${1:-}" ] && choose_server "$1"
  # The e-mail field; Tab moves on (the password's eye takes a stop).
  click_at 300 304
  xdotool type --delay 5 'demo@corvantix.test'
  xdotool key Tab
  xdotool type --delay 5 'Demo-Pass1!'
  xdotool key Tab Tab
  xdotool type --delay 5 'DEMO'
  xdotool key Return
  wait_for 20 standin_log 'auth/login -> 200' || fail "no sign-in"
  wait_for 10 size_is 500 392 || fail "the attendance window is $(geometry), not 500 392"
  sleep 2
}
