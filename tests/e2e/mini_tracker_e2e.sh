#!/usr/bin/env bash
# The floating mini tracker of the real program under openbox, driven with
# xdotool: minimising turns the window into the 240 × 48 strip at the
# bottom-right of the work area, kept above the others and off the taskbar;
# dragging it to within 28 units of the bottom snaps it down; the position
# comes back after a restart; expand brings back the main window.
# Usage: scripts/with-xvfb.sh tests/e2e/mini_tracker_e2e.sh <app> <stand-in>
set -euo pipefail
app=$1
standin=$2

# shellcheck source=tests/e2e/lib/drive.sh
source "$(dirname "$0")/lib/drive.sh"

position() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'; }
at() { [ "$(position)" = "$1 $2" ]; }
read -r screen_w screen_h <<<"$(xwininfo -root | awk '/Width/ {w=$2} /Height/ {h=$2} END {print w, h}')"
to_strip() {
  click_at 432 15
  wait_for 10 size_is 240 48 || fail "minimising made a $(geometry) window, not the 240 × 48 strip"
}

start_program
sign_in ""
to_strip
wait_for 5 at $((screen_w - 240)) $((screen_h - 48)) || fail "the strip is at $(position), not the bottom-right corner"
state=$(xprop -id "$window" _NET_WM_STATE)
grep -q _NET_WM_STATE_ABOVE <<<"$state" || fail "the strip is not kept above the others: $state"
grep -q _NET_WM_STATE_SKIP_TASKBAR <<<"$state" || fail "the strip is on the taskbar: $state"

# Drag it by its time to 22 units above the bottom edge: it snaps down.
read -r x y <<<"$(position)"
xdotool mousemove --sync $((x + 40)) $((y + 24)) mousedown 1
sleep 0.3
for step in 1 2 3 4 5; do
  xdotool mousemove --sync $((x + 40 - step * 200)) $((y + 24 - 22))
  sleep 0.1
done
xdotool mouseup 1
target_x=$((x - 1000))
wait_for 5 at "$target_x" $((screen_h - 48)) || fail "after the drag the strip is at $(position), not snapped to ($target_x, $((screen_h - 48)))"
wait_for 5 bash -c "grep -q 'floating_overlay_physical_dx' '$home/config/Corvantix/CorvantixTracker.ini'" ||
  fail "the position was not stored"

# After a restart the strip comes back where it was left.
kill -TERM "$app_pid"
wait_for 15 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "the program did not quit"
"$app" >>"$home/app.log" 2>&1 &
app_pid=$!
wait_for 20 find_window || fail "no window after the restart"
sign_in ""
to_strip
wait_for 5 at "$target_x" $((screen_h - 48)) || fail "after a restart the strip is at $(position), not ($target_x, $((screen_h - 48)))"

# Expand: the main window again, no longer above the others.
click_at 174 24
wait_for 10 size_is 500 392 || fail "expand gave a $(geometry) window, not the main window"
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE && fail "the main window stayed above the others"
echo PASS
