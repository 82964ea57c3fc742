#!/usr/bin/env bash
# The installed program: `cmake --install` into a fresh prefix puts the
# program, its two libraries, the launcher and the icon in their places; the
# launcher passes desktop-file-validate; the program started through
# <prefix>/bin shows its window, running the libraries from the prefix (not
# from the build tree); SIGTERM ends it in order.
# Usage: scripts/with-xvfb.sh tests/e2e/install_e2e.sh <build dir> <stand-in>
set -euo pipefail
build_dir=$(cd "$1" && pwd)
standin=$2
prefix=$(mktemp -d)
app=$prefix/bin/corvantix-tracker

# shellcheck source=tests/e2e/lib/drive.sh
source "$(dirname "$0")/lib/drive.sh"
trap 'cleanup; rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >"$home/install.log" || fail "cmake --install failed: $(tail -n 5 "$home/install.log")"
private=$(dirname "$(readlink -f "$app")")
for file in "$private/corvantix-tracker" "$private/libcorvantix-app.so" "$private/libcorvantix-engine.so" \
  "$prefix/share/applications/corvantix-tracker.desktop" \
  "$prefix/share/icons/hicolor/scalable/apps/corvantix-tracker.svg"; do
  [ -f "$file" ] || fail "not installed: $file"
done
case $private in "$prefix"/*) ;; *) fail "bin/corvantix-tracker leads out of the prefix: $private" ;; esac
desktop-file-validate "$prefix/share/applications/corvantix-tracker.desktop" || fail "the launcher is not valid"
for file in "$private"/*; do
  if readelf -d "$file" | grep -E 'R(UN)?PATH' | grep -qF "$build_dir"; then
    fail "$file looks for libraries in the build tree"
  fi
done

start_program
libraries=$(grep -oE '/[^ ]*libcorvantix-(app|engine)\.so' "/proc/$app_pid/maps" | sort -u)
[ "$(wc -l <<<"$libraries")" = 2 ] || fail "expected the two libraries mapped, got: $libraries"
while read -r library; do
  case $library in "$private"/*) ;; *) fail "the installed program runs $library" ;; esac
done <<<"$libraries"
quit_and_stop_standin
echo PASS
