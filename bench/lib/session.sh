# Shared by the benchmarks that drive the real window: starts the stand-in
# and the app (signed out, frames reported) in a private home, finds the
# window, and signs in through it with xdotool. Expects $build_dir; sets
# $home, $app_pid, $window and the helpers geometry and wait_size.
app="$build_dir/bin/corvantix-tracker"
# shellcheck source=scripts/lib/private_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/private_session.sh"
# The build's default backend: the stand-in on its usual port.
start_standin "$build_dir/bin/attendance-standin"
sleep 0.3

# BENCH_WRAP runs the program under a tool (heaptrack -o FILE, say); the
# figures are then the program's, the tool's child.
# shellcheck disable=SC2086 # the wrapper's words are split on purpose
CORVANTIX_REPORT_FRAMES=1 ${BENCH_WRAP:-} "$app" >"$home/app.log" 2>&1 &
app_pid=$!
if [ -n "${BENCH_WRAP:-}" ]; then
  wrapper_pid=$app_pid
  app_pid=""
  for _ in $(seq 1 200); do
    app_pid=$(pgrep -n -f "^$app" || true)
    [ -n "$app_pid" ] && [ "$app_pid" != "$wrapper_pid" ] && break
    sleep 0.05
  done
  [ -n "$app_pid" ] || { echo "the wrapped program did not start" >&2; exit 1; }
fi

window=""
for _ in $(seq 1 200); do
  window=$(xdotool search --onlyvisible --name '^Corvantix Tracker$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "no window" >&2; exit 1; }

geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }
wait_size() {
  for _ in $(seq 1 200); do
    read -r _ _ w h <<<"$(geometry)"
    [ "$w" = "$1" ] && [ "$h" = "$2" ] && return 0
    sleep 0.05
  done
  echo "window never became $1x$2" >&2
  [ -n "${BENCH_GRAB:-}" ] && import -window root "$BENCH_GRAB" && cp "$home/app.log" "$BENCH_GRAB.log"
  return 1
}

wait_size 600 560
sleep 0.5
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
# The e-mail field has the focus; Tab moves on (the password's eye takes a stop).
xdotool type --delay 5 'demo@corvantix.test'
xdotool key Tab
xdotool type --delay 5 'Demo-Pass1!'
xdotool key Tab Tab
xdotool type --delay 5 'DEMO'
xdotool key Return
wait_size 500 392
sleep 2


# click_design X Y: a click at a design point of the window (its layout is
# 500 units wide, scaled to the window's width).
click_design() {
  local x y w s
  read -r x y w _ <<<"$(geometry)"
  s=$(awk -v w="$w" 'BEGIN {print w / 500}')
  xdotool mousemove "$(awk -v x="$x" -v s="$s" -v p="$1" 'BEGIN {printf "%d", x + p * s}')" \
    "$(awk -v y="$y" -v s="$s" -v p="$2" 'BEGIN {printf "%d", y + p * s}')" click 1
}

# Presses "Clock in" (the card's foot) and waits until the stand-in took it.
clock_in() {
  local clicked
  click_design 280 335
  clicked=$(date +%s.%N)
  for _ in $(seq 1 450); do
    grep -q 'POST /production/api/application/attendance/clock-in -> 200' "$home/standin.log" && break
    sleep 0.1
  done
  echo "clock-in reached the stand-in after $(awk -v a="$clicked" -v b="$(date +%s.%N)" 'BEGIN {printf "%.1f", b - a}') s"
  grep -q "clock-in -> 200" "$home/standin.log" || { echo "the clock-in never reached the stand-in" >&2; exit 1; }
}

# Minimises through the title bar's "Minimize" (design point 432, 15).
minimise() { click_design 432 15; }
