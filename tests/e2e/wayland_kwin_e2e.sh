#!/usr/bin/env bash
# The real program on a headless KDE Plasma compositor (KWin 5.27, virtual
# backend), its window on Xwayland, against the stand-in: the window in
# front comes from the program's KWin script, idle time from the
# compositor's idle notifier. A native terminal is brought to the front, a
# user is active for a while (this KWin takes no test input, so activity is
# told to its idle detection directly), then the machine is left alone: the
# stand-in receives the terminal's name, the active seconds are the active
# stretch, the idle prompt comes from the compositor's idle time, and no
# screenshot is taken (this KWin offers none without OpenGL, and the
# screenshot portal is not used yet): a failed capture, never a black
# picture.
# Usage: tests/e2e/wayland_kwin_e2e.sh <app> <stand-in> <kde_idle_poke>
set -euo pipefail
app=$1
standin=$2
poke=$3

# shellcheck source=tests/e2e/lib/drive.sh
source "$(dirname "$0")/lib/drive.sh"
# shellcheck source=tests/e2e/lib/wayland_journey.sh
source "$(dirname "$0")/lib/wayland_journey.sh"
# shellcheck source=tests/e2e/lib/kwin_session.sh
source "$(dirname "$0")/lib/kwin_session.sh"
trap '[ -n "${poke_pid:-}" ] && kill "$poke_pid" 2>/dev/null; cleanup; stop_kwin' EXIT

start_kwin
# A user at the machine from the start.
"$poke" 600 &
poke_pid=$!
export DISPLAY=$kwin_display XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE

check_diagnostics 'Desktop capabilities: window titles yes, keys and clicks partly, idle time yes, screenshots no'

start_program
wait_for 10 logged 'the window script runs in KWin' || fail "the window script was not loaded into KWin"
wait_for 10 logged 'desktop session wayland (kde): windows a KWin script' || fail "the session was not recognised"
sign_in 175
click_at 280 335
wait_for 45 standin_log 'POST /testing/api/application/attendance/clock-in -> 200' || fail "the clock-in never reached the stand-in"

clocked_in=$SECONDS

# A native terminal opens and is brought to the front; the user works on.
weston-terminal >"$home/terminal.log" 2>&1 &
terminal_pid=$!
cat >"$home/front.js" <<'JS'
var windows = workspace.clientList();
for (var i = 0; i < windows.length; ++i) {
  if (String(windows[i].resourceClass).indexOf("weston") >= 0) workspace.activeClient = windows[i];
}
JS
sleep 3
kwin_script "$home/front.js"
sleep 25
stop_user "$poke_pid"
poke_pid=""
wait_for_idle_prompt
sleep 3
quit_cleanly
kill "$terminal_pid" 2>/dev/null || true
check_active_seconds "$worked_for"
check_application "identifier LIKE '%weston%'" 10
shots=$(sqlite3 "$home/standin.db" 'SELECT COUNT(*) FROM screenshots')
((shots == 0)) || fail "$shots screenshots uploaded from a desktop that gives none"
logged 'Screenshot capture failed: the screen could not be read' || fail "the failed capture is not logged"
echo "PASS"
