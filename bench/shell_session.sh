#!/usr/bin/env bash
# Signs in through the real window with xdotool, visits the four tabs of the
# main window, and reports the longest frame while switching tabs and the
# resident memory of the signed-in main window.
# Usage: scripts/with-xvfb.sh bench/shell_session.sh [build-dir] [rounds]
set -euo pipefail
build_dir=${1:-build}
rounds=${2:-5}
# shellcheck source=bench/lib/session.sh
source "$(dirname "$0")/lib/session.sh"

click_tab() {  # index 0..3: the side navigation's entries
  read -r x y w _ <<<"$(geometry)"
  local s
  s=$(awk -v w="$w" 'BEGIN {print w / 500}')
  local cx cy
  cx=$(awk -v x="$x" -v s="$s" 'BEGIN {printf "%d", x + 30 * s}')
  cy=$(awk -v y="$y" -v s="$s" -v i="$1" 'BEGIN {printf "%d", y + (117 + 48 * i) * s}')
  xdotool mousemove "$cx" "$cy" click 1
}

marker=$(wc -l <"$home/app.log")
for _ in $(seq 1 "$rounds"); do
  click_tab 1; wait_size 600 560; sleep 0.4
  click_tab 2; sleep 0.4
  click_tab 3; sleep 0.4
  click_tab 0; wait_size 500 392; sleep 0.4
done
longest=$(tail -n +"$((marker + 1))" "$home/app.log" | awk '/^frame-ms/ {if ($2 > m) m = $2; n++} END {print m + 0, n + 0}')
sleep 3
rss_kb=$(awk '/VmRSS/ {print $2}' "/proc/$app_pid/status")
hwm_kb=$(awk '/VmHWM/ {print $2}' "/proc/$app_pid/status")
read -r max frames <<<"$longest"
echo "tab switches: $((rounds * 4)), frames drawn: $frames, longest frame: ${max} ms"
echo "signed-in main window RSS: $((rss_kb / 1024)) MiB (peak $((hwm_kb / 1024)) MiB)"
