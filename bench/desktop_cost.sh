#!/usr/bin/env bash
# What the running program costs, signed in and clocked in against the
# stand-in, under the same scripted input (bench/lib/input.sh) in three modes
# one after another: hidden in the tray of a real tray panel, the main window
# visible, and the floating mini tracker. Per mode: CPU in % of one core,
# RSS and the peak RSS of the mode. When workrave (an activity monitor that
# counts the same input all day) is installed it runs beside, on the same
# input, and its figures and the ratios are printed too.
# Usage: scripts/with-xvfb.sh bench/desktop_cost.sh [build-dir] [seconds per mode]
set -euo pipefail
build_dir=${1:-build}
seconds=${2:-120}
trayer --edge bottom --align right --widthtype pixel --width 200 --height 32 --SetDockType true \
  --transparent false >/dev/null 2>&1 &
tray_pid=$!
sleep 1
# shellcheck source=bench/lib/session.sh
source "$(dirname "$0")/lib/session.sh"
# shellcheck source=bench/lib/input.sh
source "$(dirname "$0")/lib/input.sh"
# shellcheck source=bench/lib/cpu.sh
source "$(dirname "$0")/lib/cpu.sh"
trap 'stop_input; kill $tray_pid ${peer_pid:-} 2>/dev/null || true; cleanup' EXIT

clock_in
sleep 5  # the clock-in's reload and the tracking start settle
# A library just built is dirty in the page cache until written back, and
# would count as the program's own memory.
sync

peer=""
if command -v workrave >/dev/null; then
  workrave >"$home/workrave.log" 2>&1 &
  peer_pid=$!
  peer=workrave
  sleep 5
fi

kib() { awk -v k="$2" '$1 == k":" {print $2}' "/proc/$1/status"; }
results=()
# measure <mode>: CPU, RSS and the mode's peak RSS of ours (and the peer's).
measure() {
  local ours_before peer_before="" peer_after="" ours_after line ours_ns peer_ns
  echo 5 >"/proc/$app_pid/clear_refs" 2>/dev/null || true # restarts the peak
  ours_before=$(thread_cpu "$app_pid")
  [ -n "$peer" ] && peer_before=$(thread_cpu "$peer_pid")
  sleep "$seconds"
  ours_after=$(thread_cpu "$app_pid")
  [ -n "$peer" ] && peer_after=$(thread_cpu "$peer_pid")
  ours_ns=$(cpu_spent "$ours_before" "$ours_after")
  # PSS counts a share of what is mapped by others too; private dirty is
  # the program's own (heap, arenas, stacks, the QML engine's heaps).
  line=$(awk -v m="$1" -v t="$ours_ns" -v s="$seconds" \
    -v rss="$(kib "$app_pid" VmRSS)" -v hwm="$(kib "$app_pid" VmHWM)" \
    '/^Pss:/ {pss = $2} /^Private_Dirty:/ {pd = $2}
    END {printf "| %s | %.3f | %.1f | %.1f | %.1f | %.1f |", m, 100 * t / 1e9 / s, rss / 1024, hwm / 1024,
      pss / 1024, pd / 1024}' "/proc/$app_pid/smaps_rollup")
  if [ -n "$peer" ]; then
    peer_ns=$(cpu_spent "$peer_before" "$peer_after")
    line+=$(awk -v t="$peer_ns" -v o="$ours_ns" -v s="$seconds" \
      -v rss="$(kib "$peer_pid" VmRSS)" -v ours="$(kib "$app_pid" VmRSS)" \
      'BEGIN {printf " %.3f | %.1f | %s | %.2f |", 100 * t / 1e9 / s, rss / 1024,
        (t > 0 ? sprintf("%.2f", o / t) : "-"), ours / rss}')
  fi
  results+=("$line")
  echo "measured: $1" >&2
}

# Each mode is entered with the input stopped, so that a key or a click meant
# for our window cannot land in the typist's and the reverse.
# Hidden in the tray: the window closed.
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
hidden=""
for _ in $(seq 1 100); do
  xdotool search --onlyvisible --name '^Corvantix Tracker$' >/dev/null 2>&1 || { hidden=1; break; }
  sleep 0.1
done
[ -n "$hidden" ] || { echo "the window did not hide into the tray" >&2; exit 1; }
start_input
sleep 3
measure "hidden in the tray"

# The main window: a second start shows it.
stop_input
"$app" >/dev/null 2>&1 || true
wait_size 500 392
xdotool mousemove 0 0
start_input
sleep 3
measure "main window visible"

# The mini tracker: minimised.
stop_input
minimise
wait_size 240 48
xdotool mousemove 0 0
start_input
sleep 3
measure "mini tracker"

echo
echo "$seconds s per mode, scripted input (about 3 keys/s with pauses, a click every 5 s, a window switch every 20 s)"
if [ -n "$peer" ]; then
  echo "| mode | CPU % of a core | RSS MiB | peak RSS MiB | PSS MiB | private dirty MiB | $peer CPU % | $peer RSS MiB | CPU ours/$peer | RSS ours/$peer |"
  echo "|---|---|---|---|---|---|---|---|---|---|"
else
  echo "| mode | CPU % of a core | RSS MiB | peak RSS MiB | PSS MiB | private dirty MiB |"
  echo "|---|---|---|---|---|---|"
fi
printf '%s\n' "${results[@]}"
echo "budgets: tray <= 0.08 % and <= 16 MiB private; visible <= 0.2 %; mini tracker <= 0.15 %"
