#!/usr/bin/env bash
# Starts Corvantix Tracker from the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no graphical display (DISPLAY is not set)." >&2
  echo "     To try it headless: scripts/with-xvfb.sh $build_dir/bin/corvantix-tracker" >&2
  exit 1
fi
exec "$build_dir/bin/corvantix-tracker"
