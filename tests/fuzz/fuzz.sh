#!/usr/bin/env bash
# Runs every fuzz target for a while, one after another, and says what it
# ran and found. Needs the libFuzzer build (see the top CMakeLists.txt).
#   tests/fuzz/fuzz.sh build-fuzz 600 [work dir [target...]]
# New inputs go to <work dir>/<target>/ (seeded from tests/fuzz/corpus/),
# failing inputs to <work dir>/<target>-crash-*; a failing input, once its
# fault is fixed, belongs in tests/fuzz/corpus/<target>/ as a regression case.
# Leak reports are off: Qt keeps allocations for the life of the process.
set -uo pipefail
build=${1:?build dir of the libFuzzer build}
seconds=${2:-600}
work=${3:-/tmp/corvantix-fuzz}
shift $(($# < 3 ? $# : 3))
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for corpus in "$here"/corpus/*/; do targets+=("$(basename "$corpus")"); done
fi
export QT_QPA_PLATFORM=offscreen
status=0
for target in "${targets[@]}"; do
  corpus=$here/corpus/$target
  mkdir -p "$work/$target"
  log="$work/$target.log"
  started=$SECONDS
  "$build/bin/fuzz_$target" -detect_leaks=0 -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/$target-" "$work/$target" "$corpus" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "$target: ${runs:-?} executions in $((SECONDS - started)) s, exit $rc, $(find "$work" -maxdepth 1 -name "$target-*" | wc -l) failing inputs"
  [ "$rc" -eq 0 ] || status=1
done
exit $status
