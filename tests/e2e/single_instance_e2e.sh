#!/usr/bin/env bash
# A second start of the real program while the first runs: the second exits
# at once, and the first one's window is brought to the front.
set -euo pipefail
app=$1

home=$(mktemp -d)
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config TMPDIR=$home/tmp XDG_RUNTIME_DIR=$home/run
mkdir -p "$TMPDIR"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
cleanup() {
  [ -n "${first:-}" ] && kill "$first" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$app" >"$home/first.log" 2>&1 &
first=$!

window=""
for _ in $(seq 1 200); do
  window=$(xdotool search --onlyvisible --pid "$first" 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { cat "$home/first.log"; fail "the first instance showed no window"; }
[ "$(cat "$XDG_RUNTIME_DIR/corvantix-tracker/instance.lock")" = "$first" ] || fail "lock file does not hold the first pid"

# Put the window away so that bringing it forward is observable.
xdotool windowminimize --sync "$window"
active=$(xdotool getactivewindow 2>/dev/null || echo none)
[ "$active" != "$window" ] || fail "the window is still active after minimising"

start=$(date +%s%N)
timeout 20 "$app" >"$home/second.log" 2>&1 || fail "the second instance failed or hung (status $?)"
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "second instance exited after ${elapsed_ms} ms"

kill -0 "$first" 2>/dev/null || fail "the first instance died"
# Up to 10 s: on a loaded machine the window manager can take its time.
for _ in $(seq 1 200); do
  [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$window" ] && break
  sleep 0.05
done
[ "$(xdotool getactivewindow 2>/dev/null || true)" = "$window" ] || fail "the first instance was not brought to the front (active: $(xdotool getactivewindow 2>/dev/null || echo none), ours: $window, state: $(xprop -id "$window" _NET_WM_STATE WM_STATE 2>/dev/null | tr "\n" " "))"

# A lock left by a killed instance does not block the next start.
kill -9 "$first"; wait "$first" 2>/dev/null || true
"$app" >"$home/third.log" 2>&1 &
first=$!
for _ in $(seq 1 200); do
  xdotool search --onlyvisible --pid "$first" >/dev/null 2>&1 && break
  sleep 0.05
done
xdotool search --onlyvisible --pid "$first" >/dev/null 2>&1 || fail "a stale lock blocked the next start"

# SIGTERM quits in order: the process ends cleanly.
kill -TERM "$first"
for _ in $(seq 1 100); do
  kill -0 "$first" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$first" 2>/dev/null; then fail "SIGTERM did not quit"; fi
wait "$first" && status=0 || status=$?
[ "$status" -eq 0 ] || { cat "$home/third.log"; fail "quit ended with status $status"; }
first=""
echo "PASS"
