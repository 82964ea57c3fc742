#!/usr/bin/env bash
# The idle prompt in the real program, driven only through the window with
# xdotool: choose the Testing server (idle after 15 s, a 30 s countdown),
# sign in, clock in, then leave the machine alone. The prompt must come up
# pinned above other windows; a key press answers it as working; left alone
# again it turns into idle mode; the seconds in idle mode reach the stand-in
# as idle seconds of the batches.
# Usage: scripts/with-xvfb.sh tests/e2e/idle_prompt_e2e.sh <app> <stand-in>
set -euo pipefail
app=$1
standin=$2

# shellcheck source=tests/e2e/lib/drive.sh
source "$(dirname "$0")/lib/drive.sh"

# The build's default backend: the stand-in on its usual port; "Testing" is
# the third entry of the server menu, at a height of 175.
start_program
sign_in 175

# "Clock in" spans the card's foot, at (280, 335).
click_at 280 335
wait_for 45 standin_log 'POST /testing/api/application/attendance/clock-in -> 200' || fail "the clock-in never reached the stand-in"
xdotool mousemove 0 0
clocked_in=$SECONDS

# Hands off: after 15 s without input the prompt asks.
pinned() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
wait_for 40 logged 'asking whether the user is still working' || fail "no idle prompt within 40 s of the clock-in"
echo "the idle prompt came after $((SECONDS - clocked_in)) s"
wait_for 5 pinned || fail "the prompt's window is not kept above the others"
sleep 3
xdotool key shift
wait_for 10 logged 'idle prompt answered: working' || fail "a key press did not answer the prompt"
wait_for 5 bash -c "! xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" || fail "the window stayed pinned after the answer"

# Hands off again: the prompt comes back and, unanswered for its 30 s,
# becomes idle mode.
wait_for 40 bash -c "[ \$(grep -c 'asking whether the user is still working' '$home/app.log') -ge 2 ]" ||
  fail "no second idle prompt"
wait_for 45 logged 'idle prompt answered or expired: away' || fail "the unanswered prompt did not turn into idle mode"
away_at=$SECONDS
wait_for 5 pinned || fail "idle mode is not kept above the others"
sleep 20
xdotool key shift
wait_for 10 logged 'back from idle mode: working' || fail "a key press did not end idle mode"
away_for=$((SECONDS - away_at))
echo "idle mode lasted about $away_for s"

# Quitting sends the last stretch as a batch.
quit_and_stop_standin
read -r active idle batches <<<"$(sqlite3 -separator ' ' "$home/standin.db" \
  'SELECT COALESCE(SUM(active), 0), COALESCE(SUM(idle), 0), COUNT(*) FROM batches')"
echo "the stand-in holds $batches batches: $active active and $idle idle seconds"
# Every second of idle mode is an idle second; the prompts' seconds are not.
((idle >= away_for - 3)) || fail "$idle idle seconds for about $away_for s of idle mode"
((idle <= away_for + 3)) || fail "$idle idle seconds: more than the $away_for s of idle mode"
((active >= 30)) || fail "only $active active seconds"
echo "PASS"
