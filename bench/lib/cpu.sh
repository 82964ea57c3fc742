# shellcheck shell=bash
# CPU time of a process, exact: the scheduler's own count for each thread
# (/proc/PID/task/TID/schedstat, in nanoseconds), where /proc/PID/stat counts
# in ticks of 10 ms, too coarse for a program that spends a millisecond a
# second. A thread that ends between two readings leaves out what it spent
# after the first; one that starts between them counts whole.

# thread_cpu <pid>: "tid nanoseconds" lines, one a thread.
thread_cpu() {
  local task
  for task in /proc/"$1"/task/*; do
    read -r ns _ <"$task/schedstat" 2>/dev/null && echo "${task##*/} $ns"
  done
}

# cpu_spent <before> <after>: nanoseconds spent between two thread_cpu readings.
cpu_spent() {
  awk 'NR == FNR {before[$1] = $2; next} {s += $2 - ($1 in before ? before[$1] : 0)} END {printf "%d\n", s}' \
    <(echo "$1") <(echo "$2")
}
