#!/usr/bin/env bash
# The real program on a headless KDE Plasma compositor (KWin 5.27, virtual
# backend), its window on Xwayland, against the stand-in: the window in
# front comes from the program's KWin script, idle time from the
# compositor's idle notifier. A native terminal is brought to the front, a
# user is active for a while (this KWin takes no test input, so activity is
# told to its idle detection directly), then the machine is left alone: the
# stand-in receives the terminal's name, the active seconds are the active
# stretch, and the idle prompt comes from the compositor's idle time.
# Screenshots: this KWin composites without OpenGL and so takes none, nor
# could KDE's portal back end (which asks KWin): the program falls back to
# the desktop portal, here the real front end with a stand-in back end that
# grants the consent and writes a picture of two known colours; the stand-in
# service receives that picture, and the portal's file is gone.
# Usage: tests/e2e/wayland_kwin_e2e.sh <app> <stand-in> <kde_idle_poke> <portal_standin> <pixel_at>
set -euo pipefail
app=$1
standin=$2
poke=$3
portal_standin=$4
pixel_at=$5

# shellcheck source=tests/e2e/lib/drive.sh
source "$(dirname "$0")/lib/drive.sh"
# shellcheck source=tests/e2e/lib/wayland_journey.sh
source "$(dirname "$0")/lib/wayland_journey.sh"
# shellcheck source=tests/e2e/lib/kwin_session.sh
source "$(dirname "$0")/lib/kwin_session.sh"
stop_portal() {
  local pid
  for pid in ${portal_pids:-}; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap '[ -n "${poke_pid:-}" ] && kill "$poke_pid" 2>/dev/null; stop_portal; cleanup; stop_kwin' EXIT

start_kwin
# A user at the machine from the start.
"$poke" 600 &
poke_pid=$!
export DISPLAY=$kwin_display XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE

# The portal: this session's bus starts nothing on demand, so the portal's
# processes are started here.
mkdir -p "$home/portals" "$home/pictures"
"$portal_standin" "$home/portals" KDE "$home/pictures" >"$home/portal_standin.log" 2>&1 &
portal_pids=$!
wait_for 10 grep -q ready "$home/portal_standin.log" || fail "the portal's stand-in back end did not start"
/usr/libexec/xdg-permission-store >"$home/permission_store.log" 2>&1 &
portal_pids+=" $!"
XDG_DESKTOP_PORTAL_DIR=$home/portals /usr/libexec/xdg-desktop-portal >"$home/portal.log" 2>&1 &
portal_pids+=" $!"
portal_on_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Desktop 2>/dev/null | grep -q true
}
wait_for 15 portal_on_bus || fail "the portal did not start: $(tail -n 5 "$home/portal.log")"

check_diagnostics 'Desktop capabilities: window titles yes, keys and clicks partly, idle time yes, screenshots yes'

start_program
wait_for 10 logged 'the window script runs in KWin' || fail "the window script was not loaded into KWin"
wait_for 10 logged 'desktop session wayland (kde): windows a KWin script' || fail "the session was not recognised"
logged 'screenshots the screenshot portal' || fail "the screenshot portal was not chosen"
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
echo "screenshots uploaded: $shots; the consent asked: $(grep -c 'consent asked' "$home/portal_standin.log" || true)"
((shots >= 1)) || fail "no screenshot came through the portal"
# The stand-in back end's right half, orange.
check_screenshot_shows "$pixel_at" 251 140 0 "the portal's picture"
left=$(find "$home/pictures" -type f | wc -l)
((left == 0)) || fail "$left of the portal's picture files were left on disk"
echo "PASS"
