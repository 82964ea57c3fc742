#!/usr/bin/env bash
# Runs every test label: unit, integration, ui, lint and the Xvfb end-to-end ones.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --timeout 300
