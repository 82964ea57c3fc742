#!/usr/bin/env bash
# Cold start to the first drawn frame, and the resident memory once idle.
# Usage: scripts/with-xvfb.sh bench/cold_start.sh [build-dir] [runs]
set -euo pipefail
build_dir=${1:-build}
runs=${2:-9}
app="$build_dir/bin/corvantix-tracker"

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config TMPDIR=$home/tmp
export CORVANTIX_REPORT_FIRST_FRAME=1
mkdir -p "$TMPDIR"

times=()
for i in $(seq 1 "$runs"); do
  start=$(date +%s%3N)
  "$app" >"$home/out.log" 2>&1 &
  pid=$!
  frame=""
  for _ in $(seq 1 400); do
    frame=$(grep -m1 -o 'first-frame-epoch-ms [0-9]*' "$home/out.log" | awk '{print $2}' || true)
    [ -n "$frame" ] && break
    sleep 0.01
  done
  if [ -z "$frame" ]; then echo "run $i: no frame" >&2; kill "$pid"; exit 1; fi
  times+=($((frame - start)))
  if [ "$i" -eq "$runs" ]; then
    sleep "${IDLE_SECONDS:-5}"
    rss_kb=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  fi
  kill "$pid"; wait "$pid" 2>/dev/null || true
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | awk -v n="${#times[@]}" 'NR == int((n + 1) / 2)')
echo "cold start to first frame (ms): $(echo "$sorted" | tr '\n' ' ')"
echo "median: ${median} ms over ${runs} runs"
echo "idle RSS after ${IDLE_SECONDS:-5} s: $((rss_kb / 1024)) MiB (QSG_RHI_BACKEND=${QSG_RHI_BACKEND:-default}, QT_QUICK_BACKEND=${QT_QUICK_BACKEND:-default})"
