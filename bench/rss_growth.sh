#!/usr/bin/env bash
# Memory over a long stretch of work: the real program signed in and
# clocked in against the stand-in, under the scripted input of
# bench/lib/input.sh, hidden in the tray of a real tray panel; its RSS is
# sampled every minute. Prints the samples and the growth per hour after
# the first ten minutes (a least-squares line through the later samples).
# Usage: scripts/with-xvfb.sh bench/rss_growth.sh [build-dir] [minutes]
set -euo pipefail
build_dir=${1:-build}
minutes=${2:-60}
trayer --edge bottom --align right --widthtype pixel --width 200 --height 32 --SetDockType true \
  --transparent false >/dev/null 2>&1 &
tray_pid=$!
sleep 1
# shellcheck source=bench/lib/session.sh
source "$(dirname "$0")/lib/session.sh"
# shellcheck source=bench/lib/input.sh
source "$(dirname "$0")/lib/input.sh"
trap 'stop_input; kill $tray_pid 2>/dev/null || true; cleanup' EXIT

clock_in
sleep 5
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
start_input
samples="$home/rss.txt"
for minute in $(seq 0 "$minutes"); do
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$app_pid/status")
  echo "$minute $rss" | tee -a "$samples"
  [ "$minute" -lt "$minutes" ] && sleep 60
done
awk 'BEGIN {n = 0} $1 >= 10 {n++; x += $1; y += $2; xx += $1 * $1; xy += $1 * $2; last = $2}
  NR == 1 {first = $2}
  END {
    slope = (n * xy - x * y) / (n * xx - x * x)
    printf "RSS %.1f MiB at the start, %.1f MiB at the end; after the first 10 minutes it grows %.2f MiB per hour (%d samples)\n",
      first / 1024, last / 1024, slope * 60 / 1024, n
  }' "$samples"
