# shellcheck shell=bash
# Sourced by the benchmarks that need someone at work: two windows to type
# into and switch between, and one person's input, the same for every run:
# about three keys a second with pauses (eight seconds typing, two resting),
# a click every five seconds, a switch between the windows every twenty.
# start_input sets $input_pids; stop_input ends them.
start_input() {
  xmessage -buttons "" -title "Notes A" -geometry 400x200+100+100 "Notes A" &
  input_pids=$!
  xmessage -buttons "" -title "Notes B" -geometry 400x200+600+100 "Notes B" &
  input_pids+=" $!"
  sleep 1
  (
    target=A
    x=300
    while true; do
      xdotool search --name "^Notes $target\$" windowactivate 2>/dev/null || true
      for second in $(seq 1 20); do
        if [ $((second % 10)) -lt 8 ]; then
          xdotool key --delay 330 a s d
        else
          sleep 1
        fi
        if [ $((second % 5)) -eq 0 ]; then
          xdotool mousemove "$x" 250 click 1
        fi
      done
      if [ "$target" = A ]; then target=B x=800; else target=A x=300; fi
    done
  ) &
  input_pids+=" $!"
}
stop_input() {
  # shellcheck disable=SC2086  # a list of pids
  kill ${input_pids:-} 2>/dev/null || true
}
