#!/usr/bin/env bash
# Runs a command on a private Xvfb display with the openbox window manager,
# then stops both. Usage: scripts/with-xvfb.sh <command> [args...]
set -euo pipefail

if ! command -v Xvfb >/dev/null; then
  echo "with-xvfb: Xvfb is not installed (scripts/bootstrap.sh installs it)" >&2
  exit 1
fi

workdir=$(mktemp -d)
cleanup() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$workdir"
}
trap cleanup EXIT

# -displayfd picks a free display number and reports it when ready.
exec {fd}<> "$workdir/display"
Xvfb -displayfd "$fd" -screen 0 "${XVFB_SCREEN:-1920x1080x24}" -nolisten tcp -noreset >"$workdir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  display=$(head -n1 "$workdir/display" 2>/dev/null || true)
  [ -n "$display" ] && break
  sleep 0.05
done
if [ -z "${display:-}" ]; then
  echo "with-xvfb: Xvfb did not start" >&2
  cat "$workdir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"

if command -v openbox >/dev/null; then
  openbox --sm-disable >"$workdir/wm.log" 2>&1 &
  wm_pid=$!
  # Wait until the window manager has claimed the screen.
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
fi

"$@"
