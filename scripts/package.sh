#!/usr/bin/env bash
# Builds the Debian package from the build's install rules into the build
# folder and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
(cd "$build_dir" && cpack -G DEB -C RelWithDebInfo >cpack.log) || { cat "$build_dir/cpack.log" >&2; exit 1; }
ls "$build_dir"/corvantix-tracker_*_amd64.deb
