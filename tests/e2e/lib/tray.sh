# shellcheck shell=bash disable=SC2154  # $app_pid, $window and $lock_file come from drive.sh
# Sourced after drive.sh by the end-to-end scripts that use the tray: a real
# tray panel (trayer) at the screen's bottom-right corner, the program's icon
# in it, its menu driven with the keyboard, and "Quit".

panel_pid=""
start_panel() {
  trayer --edge bottom --align right --widthtype pixel --width 200 --height 32 --SetDockType true \
    --transparent false >/dev/null 2>&1 &
  panel_pid=$!
}
stop_panel() {
  [ -n "$panel_pid" ] || return 0
  kill "$panel_pid" 2>/dev/null || true
  wait "$panel_pid" 2>/dev/null || true
  panel_pid=""
}
# The icon's window inside the panel, and the centre of it on the screen.
icon_x="" icon_y="" icon_window=""
find_icon() {
  local line
  line=$(xwininfo -root -tree | grep '"CorvantixTracker": ("corvantix-tracker"' | grep -v ' 1x1+' | head -n1) || return 1
  icon_window=$(($(awk '{print $1}' <<<"$line")))
  read -r w h x y <<<"$(sed -E 's/.* ([0-9]+)x([0-9]+)\+-?[0-9]+\+-?[0-9]+ +\+(-?[0-9]+)\+(-?[0-9]+).*/\1 \2 \3 \4/' <<<"$line")"
  icon_x=$((x + w / 2))
  icon_y=$((y + h / 2))
  # Inside the panel at the screen's bottom-right corner.
  ((icon_x > 1700 && icon_y > 1040))
}
click_icon() { xdotool mousemove "$icon_x" "$icon_y" click "$1"; }
# Our windows on view other than the main one and the icon: the menu.
menu_open() {
  xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -vx -e "$window" -e "$icon_window" | grep -q .
}
main_shown() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -qx "$window"; }
# A primary click on the icon opens the menu. The click goes where the icon
# is now: the panel moves its icons as others come and go (the icon of a
# killed program leaves it some time after the program died), so a place
# found earlier may be empty panel by then. One run on a fresh machine saw
# a click open nothing; a user would click again, and so does this, once,
# saying so in the output.
open_menu() {
  wait_for 5 find_icon || fail "no icon in the tray"
  click_icon 1
  wait_for 4 menu_open && return 0
  echo "the menu did not open on the first click; clicking again"
  wait_for 5 find_icon || fail "no icon in the tray"
  click_icon 1
  wait_for 4 menu_open || fail "a primary click on the icon did not open the menu"
}
# Picks an entry of the tray menu with the keyboard, as a user can.
menu_keys() {
  open_menu
  sleep 0.3
  xdotool key --delay 150 "$@"
}

# "Quit": the process ends in order and lets go of its lock.
quit_from_tray() {
  menu_keys Up Return
  wait_for 15 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "\"Quit\" did not end the program"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  ((status == 0)) || fail "the program ended with status $status"
  flock -n "$lock_file" true || fail "the lock is still held after quitting"
}
