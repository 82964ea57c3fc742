#!/usr/bin/env bash
# Renders every screen and dialog, in its important states, with the
# stand-in's data, into build/screens/NAME.png at 1×. Look at each image at
# its real size: clipped or overlapping text, a colour that is not the
# theme's, "NaN" or "undefined" are bugs.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
cmake --build "$build_dir" --target screen_tour >/dev/null
rm -rf "$build_dir/screens"
QT_QPA_PLATFORM=offscreen "$build_dir/bin/screen_tour" "$build_dir/screens"
