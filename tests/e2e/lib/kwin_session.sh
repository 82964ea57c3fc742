# shellcheck shell=bash disable=SC2154  # $home comes from private_session.sh
# Sourced by the KDE Plasma end-to-end script: a headless KWin 5.27
# (virtual backend, QPainter compositing) with Xwayland on the private
# session bus of private_session.sh. Sets $kwin_display (the X display)
# and $WAYLAND_DISPLAY. Exits 77 (skipped) where KWin cannot run.

for tool in kwin_wayland Xwayland weston-terminal; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/bootstrap.sh installs it)"
    exit 77
  fi
done

start_kwin() {
  # The packaged binary carries a file capability that this sandbox may not
  # exec: a plain copy (cp drops it), still named kwin_wayland.
  mkdir -p "$home/kwin"
  cp "$(command -v kwin_wayland)" "$home/kwin/kwin_wayland"
  local before
  before=$(live_x_displays)
  QT_QPA_PLATFORM=offscreen KWIN_COMPOSE=Q "$home/kwin/kwin_wayland" --virtual --xwayland --no-lockscreen \
    --no-global-shortcuts --socket wayland-kwin --width 1920 --height 1080 >"$home/kwin.log" 2>&1 &
  kwin_pid=$!
  wait_for 30 test -S "$XDG_RUNTIME_DIR/wayland-kwin" || fail "KWin did not start: $(tail -n 5 "$home/kwin.log")"
  export WAYLAND_DISPLAY=wayland-kwin
  wait_for 30 kwin_on_bus || fail "KWin is not on the session bus"
  # Xwayland's display: the X socket that KWin added.
  kwin_x_display() { new_x_display "$before" && kwin_display=$new_display; }
  wait_for 30 kwin_x_display || fail "no Xwayland display from KWin"
}
kwin_on_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.kde.KWin 2>/dev/null | grep -q true
}
# kwin_script <file>: loads and runs a script of the test's in KWin.
kwin_script() {
  local name id
  name=test-$RANDOM
  id=$(dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.loadScript \
    string:"$1" string:"$name" | awk '/int32/ {print $2}')
  [[ "$id" =~ ^[0-9]+$ ]] || fail "KWin did not load the test's script $1 (answer: ${id:-none})"
  # KWin 5.27 exports a loaded script as /<id>.
  dbus-send --session --print-reply --dest=org.kde.KWin "/$id" org.kde.kwin.Script.run >/dev/null ||
    fail "KWin did not run the test's script $1"
}
stop_kwin() {
  [ -n "${kwin_pid:-}" ] && kill "$kwin_pid" 2>/dev/null
  wait "${kwin_pid:-}" 2>/dev/null || true
  kwin_pid=""
}
