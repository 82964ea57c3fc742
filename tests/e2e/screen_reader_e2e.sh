#!/usr/bin/env bash
# A working day with the keyboard alone, read through the accessibility bus
# as a screen reader reads it (tests/e2e/tools/screen_reader_journey.py):
# the real program against the stand-in, real keys from xdotool.
# Usage: scripts/with-xvfb.sh tests/e2e/screen_reader_e2e.sh <app> <stand-in>
set -euo pipefail
app=$1
standin=$2

# shellcheck source=tests/e2e/lib/drive.sh
source "$(dirname "$0")/lib/drive.sh"
# shellcheck source=tests/e2e/lib/browsers.sh
source "$(dirname "$0")/lib/browsers.sh"

/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || {
  echo "SKIP: python3-pyatspi is not installed"
  exit 77
}
start_accessibility || fail "no accessibility bus"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program
wait_for 10 size_is 600 560 || fail "the sign-in window is $(geometry), not 600 560"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
/usr/bin/python3 "$(dirname "$0")/tools/screen_reader_journey.py" "$home/standin.log" ||
  fail "the keyboard and screen-reader journey"
kill "$a11y_pid" 2>/dev/null || true
echo "PASS"
