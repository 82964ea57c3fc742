#!/usr/bin/env bash
# Signs in and clocks in through the real window with xdotool, then leaves
# the main window visible with nothing else happening and reports how many
# frames it draws per second and the process's CPU and memory meanwhile.
# The target is one redraw a second (the running clock), not an animation.
# Usage: scripts/with-xvfb.sh bench/clocked_in_window.sh [build-dir] [seconds]
set -euo pipefail
build_dir=${1:-build}
seconds=${2:-60}
# shellcheck source=bench/lib/session.sh
source "$(dirname "$0")/lib/session.sh"

# "Clock in" spans the card's foot: design point (280, 335) of 500 × 392.
read -r x y w _ <<<"$(geometry)"
s=$(awk -v w="$w" 'BEGIN {print w / 500}')
xdotool mousemove "$(awk -v x="$x" -v s="$s" 'BEGIN {printf "%d", x + 280 * s}')" \
  "$(awk -v y="$y" -v s="$s" 'BEGIN {printf "%d", y + 335 * s}')" click 1
clicked=$(date +%s.%N)
for _ in $(seq 1 450); do
  grep -q 'POST /production/api/application/attendance/clock-in -> 200' "$home/standin.log" && break
  sleep 0.1
done
echo "clock-in reached the stand-in after $(awk -v a="$clicked" -v b="$(date +%s.%N)" 'BEGIN {printf "%.1f", b - a}') s"
grep -q "clock-in -> 200" "$home/standin.log" || { echo "the clock-in never reached the stand-in" >&2; exit 1; }
# The pointer leaves the window, so no hover state is left to draw.
xdotool mousemove 0 0
sleep 5  # the clock-in's reload and the tracking start settle

ticks() { awk '{print $14 + $15}' "/proc/$app_pid/stat"; }
hz=$(getconf CLK_TCK)
marker=$(wc -l <"$home/app.log")
before=$(ticks)
sleep "$seconds"
after=$(ticks)
frames=$(tail -n +"$((marker + 1))" "$home/app.log" | grep -c '^frame-ms' || true)
rss_kb=$(awk '/VmRSS/ {print $2}' "/proc/$app_pid/status")
awk -v f="$frames" -v s="$seconds" -v t=$((after - before)) -v hz="$hz" -v rss="$rss_kb" 'BEGIN {
  printf "clocked in, main window visible, %d s: %d frames (%.2f per second), CPU %.2f %% of a core, RSS %d MiB\n",
    s, f, f / s, 100 * t / hz / s, rss / 1024 }'
