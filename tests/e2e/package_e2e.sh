#!/usr/bin/env bash
# The Debian package: `make package` builds it; lintian finds no error and no
# warning in it; its AppStream file is valid; apt-get installs it into this
# machine, /usr/bin/corvantix-tracker shows its window and runs the
# package's libraries; apt-get purge leaves nothing of it under /usr.
# Installing into the machine needs root: as anyone else it is skipped (77).
# Usage: scripts/with-xvfb.sh tests/e2e/package_e2e.sh <build dir> <stand-in>
set -euo pipefail
build_dir=$(cd "$1" && pwd)
standin=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing a package needs root"
  exit 77
fi
app=/usr/bin/corvantix-tracker

# shellcheck source=tests/e2e/lib/drive.sh
source "$(dirname "$0")/lib/drive.sh"
purge() { DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq corvantix-tracker >"$home/purge.log" 2>&1; }
trap 'cleanup; purge || true' EXIT

deb=$("$root/scripts/package.sh" "$build_dir") || fail "make package failed"
[[ $(basename "$deb") =~ ^corvantix-tracker_[0-9.]+_amd64\.deb$ ]] || fail "unexpected package name: $deb"

findings=$(lintian "$deb" 2>&1 | grep -E '^[EW]: ' || true)
[ -z "$findings" ] || fail "lintian: $findings"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/metainfo/com.corvantix.Tracker.metainfo.xml >"$home/metainfo.xml"
appstreamcli validate --no-net "$home/metainfo.xml" >"$home/appstream.log" 2>&1 || fail "appstream: $(cat "$home/appstream.log")"

if dpkg-query -W corvantix-tracker >/dev/null 2>&1; then purge || fail "an earlier install could not be removed"; fi
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$home/install.log" 2>&1 ||
  fail "apt-get install failed: $(tail -n 5 "$home/install.log")"
[ -x "$app" ] || fail "$app is not installed"
desktop-file-validate /usr/share/applications/corvantix-tracker.desktop || fail "the launcher is not valid"
"$app" --version | grep -qx "corvantix-tracker [0-9.]*" || fail "--version said: $("$app" --version)"

start_program
libraries=$(grep -oE '/[^ ]*libcorvantix-(app|engine)\.so' "/proc/$app_pid/maps" | sort -u)
while read -r library; do
  case $library in /usr/lib/*/corvantix-tracker/*) ;; *) fail "the installed program runs $library" ;; esac
done <<<"$libraries"
quit_and_stop_standin

purge || fail "apt-get purge failed: $(tail -n 5 "$home/purge.log")"
left=$(find /usr \( -iname '*corvantix*' \) -print 2>/dev/null || true)
[ -z "$left" ] || fail "left under /usr after purge: $left"
echo PASS
