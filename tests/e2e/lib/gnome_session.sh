# shellcheck shell=bash disable=SC2154  # $home and $app come from the script that sources this
# Sourced by the GNOME end-to-end script: a headless GNOME Shell 43 with
# Xwayland on the private session bus of private_session.sh, a private
# system bus with a stand-in logind (the Shell will not start without one),
# settings in a key file, and the program's Shell extension installed for
# this home, allowed to answer the program under test. Sets $gnome_display
# and XAUTHORITY for Xwayland, and $WAYLAND_DISPLAY. Exits 77 (skipped)
# where the Shell cannot run.

for tool in gnome-shell Xwayland foot gsettings; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/bootstrap.sh installs it)"
    exit 77
  fi
done
if ! /usr/bin/python3 -c 'import dbusmock' 2>/dev/null; then
  echo "SKIP: python3-dbusmock is not installed (scripts/bootstrap.sh installs it)"
  exit 77
fi

start_gnome() {
  local before extension
  export GSETTINGS_BACKEND=keyfile
  extension=$XDG_DATA_HOME/gnome-shell/extensions/corvantix-tracker@corvantix.com
  mkdir -p "$extension"
  # This Shell (43) takes the script format; the service is shared.
  local files
  files="$(dirname "${BASH_SOURCE[0]}")/../../../packaging/gnome-shell-extension"
  cp "$files/legacy/"{metadata.json,extension.js} "$files/service.js" "$extension/"
  readlink -f "$app" >"$extension/allowed-executables"
  gsettings set org.gnome.shell enabled-extensions "['corvantix-tracker@corvantix.com']"
  gsettings set org.gnome.shell disable-user-extensions false

  { read -r DBUS_SYSTEM_BUS_ADDRESS; read -r system_bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  export DBUS_SYSTEM_BUS_ADDRESS
  /usr/bin/python3 -m dbusmock --system -t logind >"$home/logind.log" 2>&1 &
  logind_pid=$!
  before=$(live_x_displays)
  # Unsafe mode: the test closes the overview through the Shell's Eval.
  gnome-shell --headless --unsafe-mode --wayland --virtual-monitor 1920x1080 >"$home/shell.log" 2>&1 &
  shell_pid=$!
  shell_on_bus() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.gnome.Shell 2>/dev/null | grep -q true
  }
  wait_for 60 shell_on_bus || fail "GNOME Shell did not start: $(tail -n 5 "$home/shell.log")"
  # The Shell starts in the overview, where no window has the focus; a user
  # closes it first, once the start-up animation (which opens it) is over,
  # and it stays closed.
  overview_closed() {
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell --method org.gnome.Shell.Eval \
      'if (!Main.layoutManager._startingUp) Main.overview.hide();
       Main.layoutManager._startingUp || Main.overview.visible' 2>/dev/null | grep -q "'false'"
  }
  wait_for 30 overview_closed || fail "the Shell's overview did not close"
  sleep 2
  wait_for 10 overview_closed || fail "the Shell's overview opened again"
  export WAYLAND_DISPLAY=wayland-0
  gnome_x_display() {
    XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n1)
    [ -n "$XAUTHORITY" ] || return 1
    export XAUTHORITY
    new_x_display "$before" && gnome_display=$new_display
  }
  wait_for 30 gnome_x_display || fail "no Xwayland display from GNOME Shell"
}
stop_gnome() {
  local pid
  for pid in ${shell_pid:-} ${logind_pid:-} ${system_bus_pid:-}; do
    kill "$pid" 2>/dev/null || true
  done
  wait "${shell_pid:-}" "${logind_pid:-}" 2>/dev/null || true
  shell_pid="" logind_pid="" system_bus_pid=""
}

# start_remote_keys: a user at the keyboard, through Mutter's remote desktop
# interface (its presses reset the Shell's idle time; Xwayland's XTEST ones
# do not): Shift pressed and released every 300 ms until
# $remote_keys_pid is killed.
start_remote_keys() {
  /usr/bin/python3 - 3600 <<'PY' &
import sys, time
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
def call(path, interface, method, arguments=None, reply=None):
    return bus.call_sync('org.gnome.Mutter.RemoteDesktop', path, interface, method, arguments, reply,
                         Gio.DBusCallFlags.NONE, -1, None)
session = call('/org/gnome/Mutter/RemoteDesktop', 'org.gnome.Mutter.RemoteDesktop', 'CreateSession', None,
               GLib.VariantType('(o)')).unpack()[0]
call(session, 'org.gnome.Mutter.RemoteDesktop.Session', 'Start')
end = time.time() + float(sys.argv[1])
while time.time() < end:
    for pressed in (True, False):
        call(session, 'org.gnome.Mutter.RemoteDesktop.Session', 'NotifyKeyboardKeycode', GLib.Variant('(ub)', (42, pressed)))
    time.sleep(0.3)
PY
  remote_keys_pid=$!
}
