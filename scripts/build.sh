#!/usr/bin/env bash
# Configures (first time only) and builds with Ninja.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
# Cache hits across checkouts in other folders (CI clones elsewhere).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$build_dir" --parallel "$jobs"
