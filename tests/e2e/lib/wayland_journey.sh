# shellcheck shell=bash disable=SC2154  # $home, $app, $app_pid come from drive.sh and the script
# Sourced by the Wayland end-to-end scripts, after drive.sh: the steps and
# checks their journeys share.

# The X displays that answer now, one a line (":N"). A socket file left by
# a server that died does not count: a new server may take its number.
live_x_displays() {
  local socket
  for socket in /tmp/.X11-unix/X*; do
    [ -S "$socket" ] || continue
    DISPLAY=":${socket##*/X}" xprop -root >/dev/null 2>&1 && echo ":${socket##*/X}"
  done
  return 0
}

# new_x_display <live_x_displays before>: sets $new_display to a display
# with a window manager that answers now and did not before.
new_x_display() {
  local display
  for display in $(live_x_displays); do
    grep -qx "$display" <<<"$1" && continue
    DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || continue
    new_display=$display
    return 0
  done
  return 1
}

# check_diagnostics <line>: the support report says what the Permissions tab
# shows.
check_diagnostics() {
  "$app" --diagnostics >"$home/diagnostics.txt" 2>&1 || fail "--diagnostics failed: $(cat "$home/diagnostics.txt")"
  grep '^Desktop' "$home/diagnostics.txt"
  grep -qF "$1" "$home/diagnostics.txt" || fail "the desktop's sources are not reported as they are"
}

# quit_cleanly: SIGTERM, as a session's end; the program must end with
# status 0, and must never have lost the compositor's idle time.
quit_cleanly() {
  local program=$app_pid status=0
  quit_and_stop_standin
  wait "$program" || status=$?
  ((status == 0)) || fail "the program ended with status $status when asked to quit"
  if grep -q 'idle time is unknown' "$home/app.log"; then
    fail "the idle time was unknown on a desktop that tells it"
  fi
}

# check_active_seconds <seconds>: the timeline minutes hold that many active
# seconds, give or take 3.
check_active_seconds() {
  local user_db active
  user_db=$(find "$XDG_DATA_HOME" -name 'tracker_*.db' | head -n1)
  active=$(sqlite3 "$user_db" 'SELECT COALESCE(SUM(active_seconds), 0) FROM timeline_minutes')
  echo "recorded: $active active seconds (timeline) for $1 s active"
  ((active >= $1 - 3 && active <= $1 + 3)) || fail "$active active seconds for $1 s of activity"
}

# check_application <SQL condition on identifier and title> <least seconds>
check_application() {
  local seconds
  echo "applications recorded:"
  sqlite3 -separator ' | ' "$home/standin.db" \
    'SELECT identifier, title, SUM(focus_seconds) FROM app_usage GROUP BY identifier, title' | sed 's/^/  /'
  seconds=$(sqlite3 "$home/standin.db" "SELECT COALESCE(SUM(focus_seconds), 0) FROM app_usage WHERE $1")
  ((seconds >= $2)) || fail "the terminal in front was recorded for $seconds s, not at least $2 s"
}

# check_screenshot_shows <pixel_at> <r> <g> <b> [what]: the newest screenshot
# the stand-in holds has that colour at the screen's bottom right, where the
# terminal's background (or `what`) is and no text reaches.
check_screenshot_shows() {
  local shot red green blue
  shot=$(sqlite3 "$home/standin.db" 'SELECT file FROM screenshots ORDER BY captured_at DESC LIMIT 1')
  [ -n "$shot" ] && [ -f "$shot" ] || fail "no screenshot reached the stand-in"
  read -r red green blue <<<"$("$1" "$shot" 1900 1060)"
  local what=${5:-the terminal}
  echo "the screenshot's pixel at (1900, 1060): $red $green $blue ($what: $2 $3 $4)"
  close() { (($1 - $2 <= 16 && $2 - $1 <= 16)); }
  close "$red" "$2" && close "$green" "$3" && close "$blue" "$4" || fail "the screenshot does not show $what"
}

# stop_user <pid>: the user's input (the process giving it) stops; sets
# $worked_for (seconds since $clocked_in) and $active_ended.
stop_user() {
  kill "$1"
  wait "$1" 2>/dev/null || true
  worked_for=$((SECONDS - clocked_in))
  active_ended=$SECONDS
  echo "active for $worked_for s after the clock-in"
}

# wait_for_idle_prompt: hands off, the compositor's idle time brings the
# prompt (the Testing server's 15 s).
wait_for_idle_prompt() {
  wait_for 40 logged 'asking whether the user is still working' || fail "no idle prompt: the idle time is not heard"
  echo "the idle prompt came $((SECONDS - active_ended)) s after the last input"
}
