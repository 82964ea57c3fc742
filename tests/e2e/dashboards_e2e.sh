#!/usr/bin/env bash
# The dashboards of the real program after a stretch of real tracking,
# driven only through the window with xdotool: sign in, clock in, type and
# click in another window, clock out; then the Activity tab, its apps list
# and filter, the Shots tab, the preview and the full-screen view. The
# dashboards read back what the stand-in received; the stand-in must hold
# the counts xdotool produced. With E2E_GRABS set to a folder, each screen
# is saved there to be compared by eye with the figures printed at the end.
# Usage: scripts/with-xvfb.sh tests/e2e/dashboards_e2e.sh <app> <stand-in>
set -euo pipefail
app=$1
standin=$2

# shellcheck source=tests/e2e/lib/drive.sh
source "$(dirname "$0")/lib/drive.sh"

grab() {
  [ -n "${E2E_GRABS:-}" ] && command -v import >/dev/null || return 0
  mkdir -p "$E2E_GRABS"
  sleep 0.7
  import -window "${2:-$window}" "$E2E_GRABS/$1.png"
}

start_program
sign_in ""
click_at 280 335
wait_for 30 standin_log 'attendance/clock-in -> 200' || fail "the clock-in never reached the stand-in"

# Another program to work in: keys go to it, clicks land on its text.
timeout 120 xmessage -geometry 400x200+20+20 "Working here" &
other=$!
wait_for 10 bash -c "xdotool search --onlyvisible --class Xmessage >/dev/null 2>&1" || fail "no second window"
work 20
wait_for 30 standin_log 'POST .*desktop-tracking/screenshots -> 200' || fail "no screenshot reached the stand-in"
kill "$other"

# Clock out, and confirm.
xdotool windowactivate --sync "$window" 2>/dev/null || true
click_at 180 335
sleep 1
click_at 342 261
wait_for 30 standin_log 'attendance/clock-out -> 200' || fail "the clock-out never reached the stand-in"
wait_for 30 standin_log 'POST .*desktop-tracking/activity-batches -> 200' || fail "no activity batch reached the stand-in"
sleep 2
grab attendance

# Activity: the summary, the session states, the apps list and its filter.
click_at 30 164
wait_for 10 size_is 600 560 || fail "the dashboard window is $(geometry), not 600 560"
wait_for 15 standin_log 'GET .*desktop-tracking/activity -> 200' || fail "the Activity tab did not read the day"
wait_for 15 standin_log 'GET .*desktop-tracking/session-states -> 200' || fail "the Activity tab did not read the session states"
grab activity
apps_reads=$(standin_count 'GET .*desktop-tracking/apps/all -> 200')
click_at 307 428
wait_for 15 bash -c "[ \$(grep -c 'GET .*desktop-tracking/apps/all -> 200' '$home/standin.log') -gt $apps_reads ]" ||
  fail "choosing Apps did not read the apps"
grab apps
apps_reads=$(standin_count 'GET .*desktop-tracking/apps/all -> 200')
click_at 275 483
wait_for 15 bash -c "[ \$(grep -c 'GET .*desktop-tracking/apps/all -> 200' '$home/standin.log') -gt $apps_reads ]" ||
  fail "the Websites filter did not read the apps again"
grab websites

# Shots: the grid, the preview of the first tile, and its full-screen view.
click_at 36 255
wait_for 15 standin_log 'GET .*desktop-tracking/screenshots -> 200' || fail "the Shots tab did not read the screenshots"
wait_for 15 standin_log 'GET .*desktop-tracking/screenshots/[0-9]*/image -> 200' || fail "no thumbnail was fetched"
grab shots
click_at 148 170
sleep 1
grab preview
full_screen() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
click_at 300 280
wait_for 10 full_screen || fail "a click on the preview did not open the full-screen view"
grab full_screen
xdotool key Escape
wait_for 10 bash -c "! xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN" || fail "Escape did not leave full screen"
xdotool key Escape
sleep 0.5
grab shots_after

quit_and_stop_standin

read -r tracked active keyboard mouse <<<"$(sqlite3 -separator ' ' "$home/standin.db" \
  'SELECT SUM(tracked), SUM(active), SUM(keyboard), SUM(mouse) FROM batches')"
read -r shots shot_keyboard shot_mouse <<<"$(sqlite3 -separator ' ' "$home/standin.db" \
  'SELECT COUNT(*), COALESCE(SUM(keyboard), 0), COALESCE(SUM(mouse), 0) FROM screenshots')"
echo "the stand-in holds: $tracked s tracked, $active s active, $keyboard keys, $mouse clicks"
echo "and $shots screenshots ($shot_keyboard keys, $shot_mouse clicks in them); xdotool sent $keys keys and $clicks clicks in the other window"
((keyboard == keys)) || fail "$keyboard keys counted for $keys typed"
# The clicks in the other window, the clock-out and its confirmation.
((mouse == clicks + 2)) || fail "$mouse clicks counted for $clicks + 2"
((shots >= 1)) || fail "no screenshot stored"
echo "PASS"
