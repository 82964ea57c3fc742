#!/usr/bin/env bash
# Signs in and clocks in through the real window with xdotool, then leaves
# the program alone in one of three ways — the main window visible
# ("window"), minimised to the floating mini tracker ("mini"), or hidden in
# the tray of a real tray panel ("tray") — and reports how many frames it
# draws per second and the process's CPU and memory meanwhile. The target
# is one redraw a second (the running clock) while a clock is on view, none
# in the tray.
# Usage: scripts/with-xvfb.sh bench/clocked_in_window.sh [build-dir] [seconds] [window|mini|tray]
# With PROFILE=file, perf samples the program meanwhile into that file
# (the figures then include perf's own cost). With HEAPTRACK=file, the
# program runs under heaptrack, which records every allocation into
# file.zst; at the end, what was still allocated is told by owner (QML
# type data and objects, fonts, images, the scene graph...). The CPU and
# memory figures are then heaptrack's too.
set -euo pipefail
if [ -n "${HEAPTRACK:-}" ]; then
  BENCH_WRAP="heaptrack -o $HEAPTRACK"
fi
build_dir=${1:-build}
seconds=${2:-60}
mode=${3:-window}
if [ "$mode" = tray ]; then
  trayer --edge bottom --align right --widthtype pixel --width 200 --height 32 --SetDockType true \
    --transparent false >/dev/null 2>&1 &
  sleep 1
fi
# shellcheck source=bench/lib/session.sh
source "$(dirname "$0")/lib/session.sh"
# shellcheck source=bench/lib/cpu.sh
source "$(dirname "$0")/lib/cpu.sh"

clock_in
# The pointer leaves the window, so no hover state is left to draw.
xdotool mousemove 0 0
sleep 5  # the clock-in's reload and the tracking start settle
case $mode in
  mini)
    minimise
    wait_size 240 48
    xdotool mousemove 0 0
    ;;
  tray)
    xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
    for _ in $(seq 1 100); do
      xdotool search --onlyvisible --name '^Corvantix Tracker$' >/dev/null 2>&1 || break
      sleep 0.1
    done
    ;;
esac
sleep 3

# Each thread's switches so far (voluntary and involuntary): "tid name
# count" lines. A thread that ends between two readings leaves out what it
# did after the first.
thread_switches() {
  for task in /proc/"$app_pid"/task/*; do
    awk -v t="${task##*/}" '/^Name:/ {n = $2} /ctxt_switches/ {s += $2} END {print t, n, s}' "$task/status"
  done
}
marker=$(wc -l <"$home/app.log")
before=$(thread_cpu "$app_pid")
threads_before=$(thread_switches)
if [ -n "${PROFILE:-}" ]; then
  # Where the time goes: samples of every thread, written to $PROFILE.
  perf record -q -F "${PROFILE_HZ:-2000}" --call-graph "${PROFILE_STACKS:-fp}" -p "$app_pid" -o "$PROFILE" -- sleep "$seconds" >/dev/null 2>&1
else
  sleep "$seconds"
fi
after=$(thread_cpu "$app_pid")
threads_after=$(thread_switches)
frames=$(tail -n +"$((marker + 1))" "$home/app.log" | grep -c '^frame-ms' || true)
rss_kb=$(awk '/VmRSS/ {print $2}' "/proc/$app_pid/status")
case $mode in
  mini) shown="the mini tracker shown" ;;
  tray) shown="hidden in the tray" ;;
  *) shown="main window visible" ;;
esac
awk -v m="$shown" -v f="$frames" -v s="$seconds" -v ns="$(cpu_spent "$before" "$after")" -v rss="$rss_kb" \
  -v cs="$(awk 'NR == FNR {b[$1] = $3; next} {s += $3 - ($1 in b ? b[$1] : 0)} END {print s}' \
    <(echo "$threads_before") <(echo "$threads_after"))" 'BEGIN {
  printf "clocked in, %s, %d s: %d frames (%.2f per second), CPU %.3f %% of a core, %.2f context switches a second, RSS %d MiB\n",
    m, s, f, f / s, 100 * ns / 1e9 / s, cs / s, rss / 1024 }'
# Files written and not yet on disk show as dirty pages of every process
# that maps them: a library just built would count as the program's own
# memory until the kernel writes it back.
sync
# What the resident memory is: shared with other processes (PSS counts a
# share of it) or the program's own (private), and of that the heap.
awk '/^Pss:/ {pss = $2} /^Private_Clean:/ {pc = $2} /^Private_Dirty:/ {pd = $2}
  END {printf "  PSS %.1f MiB, private %.1f MiB (%.1f dirty, %.1f clean)\n", pss / 1024, (pc + pd) / 1024, pd / 1024, pc / 1024}' \
  "/proc/$app_pid/smaps_rollup"
# Where the private dirty memory is: the main heap, the other threads'
# malloc arenas, their stacks, the QML engine's heaps, libraries' own data.
python3 "$(dirname "$0")/lib/private_memory.py" "$app_pid"
# Which threads switch: those that switched at least once every 20 s.
awk -v s="$seconds" 'NR == FNR {before[$1] = $3; next} {d = $3 - before[$1]; if (d * 20 >= s) printf "  thread %s: %.2f switches a second\n", $2, d / s}' \
  <(echo "$threads_before") <(echo "$threads_after")
if [ -n "${HEAPTRACK:-}" ]; then
  # heaptrack writes its file once the program has ended. Killed, the
  # program frees nothing on its way out, so what is still allocated is
  # what it held while it ran.
  kill -KILL "$app_pid"
  wait "$wrapper_pid" 2>/dev/null || true
  heaptrack_print --flamegraph-cost-type leaked -F "$home/heap.stacks" "$HEAPTRACK.zst" >/dev/null
  python3 "$(dirname "$0")/lib/heap_owners.py" "$home/heap.stacks"
fi
