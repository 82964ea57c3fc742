# Sourced by the scripts that run the real program against the stand-in: a
# private home (removed at exit with the processes in $app_pid and
# $standin_pid), and start_standin, which starts the given stand-in binary
# on the build's default port with the demo data (its log appended to, so a
# restart keeps the earlier lines). Sets $home.
home=$(mktemp -d)
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config TMPDIR=$home/tmp
mkdir -p "$TMPDIR"
cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "${standin_pid:-}" ] && kill "$standin_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

start_standin() {
  "$1" --port 47820 --db "$home/standin.db" --seed >>"$home/standin.out" 2>>"$home/standin.log" &
  standin_pid=$!
}
