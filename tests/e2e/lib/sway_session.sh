# shellcheck shell=bash disable=SC2154  # $home comes from private_session.sh
# Sourced by the Wayland end-to-end scripts: a headless sway 1.7 with
# Xwayland, run by a test user of its own (sway refuses root), and the
# helpers that drive it. The program itself runs as root beside it: root
# reaches the compositor's socket by its path, and the user lets root into
# Xwayland. Sets $sway_display (the X display), $WAYLAND_DISPLAY and
# $SWAYSOCK. Needs root; exits 77 (skipped) where sway cannot run.

sway_user=corvantix-wl
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: the Wayland journeys need root (to run the compositor as a user of its own)"
  exit 77
fi
for tool in sway Xwayland wtype foot xhost swaymsg; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/bootstrap.sh installs it)"
    exit 77
  fi
done
# A user of the test's own, removed with its home at the end.
created_sway_user=""
if ! id "$sway_user" >/dev/null 2>&1; then
  useradd --system --create-home --shell /usr/sbin/nologin "$sway_user"
  created_sway_user=1
fi
sway_home=$(getent passwd "$sway_user" | cut -d: -f6)

# The runtime folder must be the user's and private, as logind makes it.
sway_run=$(mktemp -d /tmp/corvantix-sway.XXXXXX)
chown "$sway_user" "$sway_run"
chmod 0700 "$sway_run"

# swaymsg exec <command>: runs as the user, with the session's variables.
sway_exec() { swaymsg exec "$1" >/dev/null; }

# start_sway <background colour of native terminals, rrggbb>
start_sway() {
  cat >"$sway_run/config" <<CONF
xwayland force
output HEADLESS-1 resolution 1920x1080 position 0 0
default_border none
default_floating_border none
# The program's X11 windows float above the tiled native ones.
for_window [shell="xwayland"] floating enable
CONF
  mkdir -p "$sway_home/.config/foot"
  printf '[colors]\nbackground=%s\nforeground=ffffff\n' "$1" >"$sway_home/.config/foot/foot.ini"
  chown -R "$sway_user" "$sway_home/.config" "$sway_run/config"
  runuser -u "$sway_user" -- env -i HOME="$sway_home" XDG_RUNTIME_DIR="$sway_run" PATH=/usr/bin:/bin \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$sway_run/config" >"$home/sway.log" 2>&1 &
  sway_pid=$!
  wait_for 20 bash -c "ls '$sway_run'/sway-ipc.*.sock >/dev/null 2>&1 && [ -S '$sway_run/wayland-1' ]" ||
    fail "sway did not start: $(tail -n 5 "$home/sway.log")"
  SWAYSOCK=$(ls "$sway_run"/sway-ipc.*.sock)
  export SWAYSOCK WAYLAND_DISPLAY=$sway_run/wayland-1
  # Xwayland comes up beside it; its display is in the session's variables.
  wait_for 20 bash -c "swaymsg exec 'echo \"\$DISPLAY\" > $sway_run/xdisplay' >/dev/null; sleep 0.3;
    grep -q : '$sway_run/xdisplay' 2>/dev/null" || fail "no Xwayland display"
  sway_display=$(cat "$sway_run/xdisplay")
  sway_exec "xhost +si:localuser:root"
  wait_for 10 env DISPLAY="$sway_display" xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 ||
    fail "root may not use Xwayland at $sway_display"
}
stop_sway() {
  [ -n "${sway_pid:-}" ] && kill "$sway_pid" 2>/dev/null
  wait "${sway_pid:-}" 2>/dev/null || true
  sway_pid=""
  # Its Xwayland and the terminal go with it.
  pkill -u "$sway_user" 2>/dev/null || true
  rm -rf "$sway_run"
  if [ -n "$created_sway_user" ]; then
    wait_for 5 bash -c "! pgrep -u $sway_user >/dev/null" || true
    userdel --remove "$sway_user" 2>/dev/null || true
  fi
}

# The focused window's app id (native) or class (X11), from sway's tree.
sway_focused() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("focused"):
        return node.get("app_id") or (node.get("window_properties") or {}).get("class") or node.get("name")
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        found = walk(child)
        if found:
            return found
print(walk(json.load(sys.stdin)) or "")'
}
focus_on() { swaymsg "[$1] focus" >/dev/null; }
# Keys through the compositor's virtual keyboard, into the focused window
# (Xwayland's XTEST loses Shift here). Each call is a new virtual keyboard,
# whose first event is lost unless the compositor has taken its keymap:
# hence the pause before the first key. Arguments as wtype takes them:
# texts, and -k <key> for a named key.
wtype_keys() { wtype -s 200 -d 30 "$@"; }
