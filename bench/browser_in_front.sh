#!/usr/bin/env bash
# The cost of reading the browser's page while a browser is in front:
# signs in and clocks in through the real window, then leaves a window in
# front and reports the program's CPU over the stretch. Modes: "other" (a
# plain X11 window in front: no page to read), "browser" (Firefox ESR in
# front on one page: one read, then nothing while the title stays), "tabs"
# (Firefox, its page changing every 20 s: one read each). The desktop's
# accessibility is on throughout, on a private accessibility bus.
# Usage: scripts/with-xvfb.sh bench/browser_in_front.sh [build-dir] [seconds] [other|browser|tabs]
set -euo pipefail
build_dir=${1:-build}
seconds=${2:-120}
mode=${3:-browser}
pages=$(cd "$(dirname "$0")/../tests/e2e/pages" && pwd)
port=47832
# Each read of a page is logged (never its address).
export QT_LOGGING_RULES="corvantix.host.atspi.debug=true"
# shellcheck source=bench/lib/session.sh
source "$(dirname "$0")/lib/session.sh"
# shellcheck source=tests/e2e/lib/browsers.sh
source "$(dirname "$0")/../tests/e2e/lib/browsers.sh"
extra_pids=""
trap 'for p in $extra_pids; do kill "$p" 2>/dev/null || true; done; cleanup' EXIT
start_accessibility
extra_pids+=" $a11y_pid"
python3 -m http.server --bind 127.0.0.1 --directory "$pages" "$port" >/dev/null 2>&1 &
extra_pids+=" $!"

clock_in
sleep 3
if [ "$mode" = other ]; then
  xmessage -geometry 600x300+100+100 "Working here" &
  extra_pids+=" $!"
  front='Working here'
else
  firefox_profile "$home/firefox"
  firefox-esr --no-remote --profile "$home/firefox" "http://127.0.0.1:$port/index.html" >/dev/null 2>&1 &
  extra_pids+=" $!"
  front='Page One'
fi
for _ in $(seq 1 200); do
  w=$(xdotool search --onlyvisible --name "$front" 2>/dev/null | head -n 1 || true)
  [ -n "$w" ] && xdotool windowactivate --sync "$w" 2>/dev/null && break
  sleep 0.2
done
sleep 5  # the first read and the page's own start settle

ticks() { awk '{print $14 + $15}' "/proc/$app_pid/stat"; }
switches() { awk '/ctxt_switches/ {s += $2} END {print s}' /proc/"$app_pid"/task/*/status; }
hz=$(getconf CLK_TCK)
before=$(ticks)
switches_before=$(switches)
if [ "$mode" = tabs ]; then
  end=$((SECONDS + seconds))
  page=0
  while ((SECONDS < end)); do
    sleep 20
    page=$((1 - page))
    target=$([ "$page" = 1 ] && echo two.html || echo index.html)
    xdotool key ctrl+l
    xdotool type --delay 10 "127.0.0.1:$port/$target"
    xdotool key Return
  done
else
  sleep "$seconds"
fi
after=$(ticks)
switches_after=$(switches)
reads=$(grep -c 'browser read' "$home/app.log" || true)
awk -v m="$mode" -v s="$seconds" -v t=$((after - before)) -v hz="$hz" -v c=$((switches_after - switches_before)) \
  -v r="$reads" 'BEGIN {
  printf "clocked in, %s in front, %d s: CPU %.3f %% of a core, %.2f context switches a second, %d page reads in all\n",
    m, s, 100 * t / hz / s, c / s, r }'
