#!/usr/bin/env bash
# A working day in the real program, driven only as a user would, with
# xdotool on its window and its tray icon: a real tray panel and, on a
# private session bus, a real Secret Service (gnome-keyring, unlocked for
# the test). Sign in (the Testing server: idle after 15 s); clock in; type
# and click in another window; a screenshot goes up; a break taken and
# ended; the idle prompt comes and is answered; clock out; "Quit" from the
# tray. Started again as at login (--autostart) it goes to the tray with no
# window mapped, still signed in, the token read from the Secret Service;
# signing out removes the token from there and leaves it in no file.
# The stand-in holds the batches with the keys and clicks xdotool produced,
# the screenshot with its counts, the break and the clock-out; the program's
# local queues are empty, and the batches follow each other without a gap.
# Two variants of the day: "standin-down", the stand-in's process killed
# for two minutes while the user works (the "Offline" state comes and goes,
# the batches and the screenshot taken meanwhile arrive after it returns,
# none lost); "killed", the program killed with SIGKILL once while clocked
# in, with batches queued (started again it is still signed in, tracking
# resumes, and every queued batch reaches the stand-in once).
# Usage: scripts/with-xvfb.sh tests/e2e/working_day_e2e.sh <app> <stand-in> [standin-down|killed]
set -euo pipefail
app=$1
standin=$2
variant=${3:-}

# shellcheck source=tests/e2e/lib/drive.sh
source "$(dirname "$0")/lib/drive.sh"
# shellcheck source=tests/e2e/lib/tray.sh
source "$(dirname "$0")/lib/tray.sh"
other=""
# The keyring daemon, on the test's own session bus (drive.sh), left our
# process group; it holds files in the home.
stop_keyring() {
  local pid
  for pid in $(pgrep -x gnome-keyring-d || true); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "HOME=$home"; then
      kill "$pid" 2>/dev/null || true
      wait_for 5 bash -c "! kill -0 $pid 2>/dev/null" || true
    fi
  done
}
trap '[ -z "$other" ] || kill "$other" 2>/dev/null || true; stop_panel; stop_keyring; cleanup' EXIT

eval "$(printf 'working-day' | gnome-keyring-daemon --unlock --components=secrets --daemonize)"
# The program's signed-in window among its visible ones (its tray icon is
# one too); sets $window.
signed_in_window() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
    window=$w
    size_is 500 392 && return 0
  done
  return 1
}
stored_token() { secret-tool lookup server CorvantixTracker user access_token 2>/dev/null; }
has_token() { stored_token >/dev/null; }
no_token() { ! has_token; }

start_panel
start_program
wait_for 15 find_icon || fail "no icon in the tray"
sign_in 175
wait_for 10 has_token || fail "the token is not in the Secret Service after signing in"
token=$(stored_token)
echo "signed in; the token is in the Secret Service"
# Never handed over on a command line or in an environment: neither the
# program's nor any process it started.
for pid in "$app_pid" $(pgrep -P "$app_pid" || true); do
  for part in cmdline environ; do
    ! grep -qaF "$token" "/proc/$pid/$part" 2>/dev/null || fail "the token is in /proc/$pid/$part"
  done
done

click_at 280 335
wait_for 45 standin_log 'POST /testing/api/application/attendance/clock-in -> 200' || fail "the clock-in never reached the stand-in"

# Work in another program: keys go to it, clicks land on its text.
timeout 600 xmessage -buttons "" -geometry 400x200+20+20 "Working here" &
other=$!
wait_for 10 bash -c "xdotool search --onlyvisible --class Xmessage >/dev/null 2>&1" || fail "no second window"
standin_stopped() {
  kill "$standin_pid"
  wait "$standin_pid" 2>/dev/null || true
  standin_pid=""
}
restarted=0
case $variant in
  standin-down)
    standin_stopped
    down_at=$SECONDS
    work 30
    wait_for 60 logged 'offline: the service cannot be reached' || fail "the program did not go offline"
    while ((SECONDS - down_at < 120)); do work 1; done
    start_standin "$standin"
    wait_for 30 standin_listens || fail "the stand-in did not come back"
    wait_for 60 logged 'online again' || fail "the program did not come back online"
    echo "the stand-in was down for $((SECONDS - down_at)) s; the program went offline and came back" \
      "($(grep -c 'queued for retry' "$home/app.log" || true) uploads were queued meanwhile)"
    ;;
  killed)
    work 10
    standin_stopped
    work 15
    wait_for 30 bash -c "[ \$(sqlite3 \$(find '$XDG_DATA_HOME' -name 'tracker_*.db' | head -n1) \
      'SELECT COUNT(*) FROM pending_activity_batches') -ge 1 ]" || fail "no batch was queued while the stand-in was down"
    kill -KILL "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    echo "killed with SIGKILL while clocked in, with batches queued"
    start_standin "$standin"
    wait_for 30 standin_listens || fail "the stand-in did not come back"
    "$app" >>"$home/app.log" 2>&1 &
    app_pid=$!
    restarted=$(date +%s)
    wait_for 20 signed_in_window || fail "the restart did not open the signed-in window"
    wait_for 15 find_icon || fail "no icon in the tray after the restart"
    ;;
esac
work 20
wait_for 60 standin_log 'POST .*desktop-tracking/screenshots -> 200' || fail "no screenshot reached the stand-in"
echo "worked in another window: $keys keys, $clicks clicks; a screenshot went up"

# A break, taken and ended with the same button.
xdotool windowactivate --sync "$window" 2>/dev/null || true
breaks() { standin_count 'POST .*attendance/break -> 200'; }
click_at 380 335
wait_for 20 bash -c "[ \$(grep -c 'POST .*attendance/break -> 200' '$home/standin.log') -ge 1 ]" || fail "the break never reached the stand-in"
sleep 5
click_at 380 335
wait_for 20 bash -c "[ \$(grep -c 'POST .*attendance/break -> 200' '$home/standin.log') -ge 2 ]" || fail "the end of the break never reached the stand-in"
controls=2
xdotool mousemove 0 0
echo "a break was taken and ended ($(breaks) break requests)"

# Hands off: the idle prompt asks after 15 s; a key answers it.
log_count() { grep -c "$1" "$home/app.log" || true; }
more_logged() { [ "$(log_count "$1")" -gt "$2" ]; }
asked=$(log_count 'asking whether the user is still working')
answered=$(log_count 'idle prompt answered: working')
wait_for 45 more_logged 'asking whether the user is still working' "$asked" || fail "no idle prompt"
sleep 2
xdotool key shift
wait_for 10 more_logged 'idle prompt answered: working' "$answered" || fail "a key press did not answer the idle prompt"
echo "the idle prompt came and was answered"

# Clock out, and confirm.
xdotool windowactivate --sync "$window" 2>/dev/null || true
click_at 180 335
sleep 1
click_at 342 261
controls=$((controls + 2))
wait_for 30 standin_log 'attendance/clock-out -> 200' || fail "the clock-out never reached the stand-in"
kill "$other" 2>/dev/null || true
sleep 2

quit_from_tray
user_db=$(find "$XDG_DATA_HOME" -name 'tracker_*.db' | head -n1)
[ -n "$user_db" ] || fail "no user database"
queued() { sqlite3 "$user_db" "SELECT (SELECT COUNT(*) FROM pending_activity_batches) + (SELECT COUNT(*) FROM screenshots)"; }
[ "$(queued)" = 0 ] || fail "$(queued) batches or screenshots are still queued after quitting"

# Started again as at login: signed in from the Secret Service, no new
# sign-in, straight to the tray with no window mapped; "Show" opens it.
"$app" --autostart >>"$home/app.log" 2>&1 &
app_pid=$!
wait_for 20 find_icon || fail "no icon in the tray after starting at login"
sleep 3
mapped=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -vx "$icon_window" || true)
[ -z "$mapped" ] || fail "started at login with a stored sign-in, the program mapped a window: $mapped"
logged 'started at login: in the tray' || fail "the log does not say it started in the tray"
menu_keys Down Return
wait_for 20 signed_in_window || fail "\"Show\" after starting at login did not open the signed-in window"
[ "$(standin_count 'auth/login -> 200')" = 1 ] || fail "the restart signed in again"
echo "started again: still signed in"

# Sign out: the token leaves the Secret Service and is in no file.
click_at 30 363
sleep 1
click_at 341 226
wait_for 15 size_is 600 560 || fail "signing out did not come back to the sign-in ($(geometry))"
wait_for 10 no_token || fail "the token is still in the Secret Service after signing out"
left=$(grep -rlF --exclude='standin.*' "$token" "$home" 2>/dev/null || true)
[ -z "$left" ] || fail "the token is still in: $left"
echo "signed out: the token is gone from the Secret Service and from every file"
quit_and_stop_standin

echo "the batches (start, end, tracked, active, idle, keys, clicks):"
sqlite3 -separator ' ' "$home/standin.db" \
  "SELECT datetime(started_at, 'unixepoch'), datetime(ended_at, 'unixepoch'), tracked, active, idle, keyboard, mouse
   FROM batches ORDER BY started_at" | sed 's/^/  /'
read -r tracked keyboard mouse <<<"$(sqlite3 -separator ' ' "$home/standin.db" \
  'SELECT SUM(tracked), SUM(keyboard), SUM(mouse) FROM batches')"
read -r shots shot_keyboard shot_mouse <<<"$(sqlite3 -separator ' ' "$home/standin.db" \
  'SELECT COUNT(*), COALESCE(SUM(keyboard), 0), COALESCE(SUM(mouse), 0) FROM screenshots')"
echo "the stand-in holds: $tracked s tracked, $keyboard keys, $mouse clicks; $shots screenshots ($shot_keyboard keys, $shot_mouse clicks)"
echo "xdotool sent $keys keys and $clicks clicks in the other window, 1 key to the prompt and $controls clicks on the buttons"
# The keys typed and the key that answered the prompt; the clicks in the
# other window and those on the buttons (the break's and the clock-out's,
# counted as the pause and the end fall).
# A killed program loses what it had counted but not yet put in a batch:
# at most the stretch typed between the stand-in going down and the kill.
lost_keys=0 lost_clicks=0
[ "$variant" = killed ] && lost_keys=90 lost_clicks=15
((keyboard >= keys - lost_keys && keyboard <= keys + 1)) || fail "$keyboard keys counted for $keys (+1) sent"
((mouse >= clicks - lost_clicks && mouse <= clicks + controls)) || fail "$mouse clicks counted for $clicks (+$controls) sent"
((shots >= 1)) || fail "no screenshot stored"
# Each batch starts where the one before ended: no tracked stretch lost
# (but the one the killed program had not yet sent).
gaps=$(sqlite3 "$home/standin.db" "SELECT COUNT(*) FROM (SELECT started_at, LAG(ended_at) OVER (ORDER BY started_at)
  AS previous FROM batches) WHERE previous IS NOT NULL AND started_at != previous")
allowed=0
[ "$variant" = killed ] && allowed=1
((gaps <= allowed)) || fail "$gaps gaps between the batches"
read -r received distinct <<<"$(sqlite3 -separator ' ' "$home/standin.db" \
  'SELECT COUNT(*), COUNT(DISTINCT started_at) FROM batch_receipts')"
echo "$received batches received, $distinct distinct; $gaps gaps"
((received == distinct)) || fail "$((received - distinct)) batches arrived twice"
if [ "$variant" = killed ]; then
  after=$(sqlite3 "$home/standin.db" "SELECT COUNT(*) FROM batches WHERE started_at >= $restarted AND keyboard > 0")
  ((after >= 1)) || fail "tracking did not resume after the restart"
fi
((shot_keyboard > 0 && shot_keyboard <= keyboard)) || fail "the screenshot counts $shot_keyboard keys"
echo "PASS"
