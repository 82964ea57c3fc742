# shellcheck shell=bash
# Sourced by the scripts that run the real program against the stand-in: a
# private home and session bus (removed at exit with the processes in
# $app_pid and $standin_pid), and start_standin, which starts the given stand-in binary
# on the build's default port (CORVANTIX_STANDIN_PORT for a build configured with
# another) with the demo data (its log appended to, so a
# restart keeps the earlier lines). Sets $home.
home=$(mktemp -d)
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config TMPDIR=$home/tmp XDG_RUNTIME_DIR=$home/run
mkdir -p "$TMPDIR"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# The program's single-instance lock.
lock_file=$XDG_RUNTIME_DIR/corvantix-tracker/instance.lock
# A session bus of its own that starts no service on demand: on a machine
# with a desktop keyring installed, the first credential request would
# otherwise start it, and it would ask for a new keyring's password. A test
# that wants a Secret Service starts one on this bus.
mkdir -p "$home/dbus/services"
cat >"$home/dbus/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$home/dbus</listen>
  <servicedir>$home/dbus/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
{
  read -r DBUS_SESSION_BUS_ADDRESS
  read -r bus_pid
} < <(dbus-daemon --config-file="$home/dbus/session.conf" --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS
cleanup() {
  local pid
  # Only these: a caller's other children (a tray panel) are its own.
  for pid in ${app_pid:-} ${standin_pid:-}; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  kill "$bus_pid" 2>/dev/null || true
  # A process that has just been stopped may still be closing files here.
  rm -rf "$home" 2>/dev/null || { sleep 1 && rm -rf "$home"; }
}
trap cleanup EXIT

start_standin() {
  "$1" --port "${CORVANTIX_STANDIN_PORT:-47820}" --db "$home/standin.db" --seed >>"$home/standin.out" 2>>"$home/standin.log" &
  standin_pid=$!
}
