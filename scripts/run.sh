#!/usr/bin/env bash
# Starts the stand-in attendance service on loopback (the default backend of
# a local build), then Corvantix Tracker; stops the stand-in when the app quits.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no graphical display (DISPLAY is not set)." >&2
  echo "     To try it headless: scripts/with-xvfb.sh make run" >&2
  exit 1
fi

standin_dir="${XDG_DATA_HOME:-$HOME/.local/share}/CorvantixTracker-standin"
mkdir -p "$standin_dir"
"$build_dir/bin/attendance-standin" --port 47820 --db "$standin_dir/standin.db" --seed 2>"$standin_dir/standin.log" &
standin=$!
trap 'kill "$standin" 2>/dev/null || true' EXIT
sleep 0.3
kill -0 "$standin" 2>/dev/null || echo "run: the stand-in did not start (is port 47820 taken?); see $standin_dir/standin.log" >&2

"$build_dir/bin/corvantix-tracker"
