#!/usr/bin/env bash
# Websites on Linux, read the way a screen reader reads them: the real
# program against the stand-in, with a real Firefox ESR and a real Chromium
# showing pages of a web server on loopback, on a session with its
# accessibility bus and the desktop's accessibility turned on. The stand-in
# receives the website segments (host names) of the browsing, never a query
# string or a fragment, and the meeting site (a host name mapped to loopback
# in Chromium) counts as a meeting: hands off in front of it, the seconds
# are active.
# Usage: scripts/with-xvfb.sh tests/e2e/websites_e2e.sh <app> <stand-in>
set -euo pipefail
app=$1
standin=$2

for tool in firefox-esr chromium python3 /usr/libexec/at-spi-bus-launcher; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/bootstrap.sh installs it)"
    exit 77
  fi
done

# shellcheck source=tests/e2e/lib/drive.sh
source "$(dirname "$0")/lib/drive.sh"
# shellcheck source=tests/e2e/lib/browsers.sh
source "$(dirname "$0")/lib/browsers.sh"
pages=$(cd "$(dirname "$0")/pages" && pwd)
port=47831
browser_pids=""
stop_browsers() {
  local pid
  for pid in $browser_pids; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  browser_pids=""
  stop_profile_processes "$home/chromium"
  stop_profile_processes "$home/firefox"
}
trap 'stop_browsers; cleanup' EXIT
# The desktop's accessibility on before the browsers start.
start_accessibility || fail "no accessibility bus: $(tail -n 5 "$home/a11y.log")"
browser_pids+=" $a11y_pid"

python3 -m http.server --bind 127.0.0.1 --directory "$pages" "$port" >"$home/web.log" 2>&1 &
browser_pids+=" $!"
web_up() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
wait_for 10 web_up || fail "the web server did not start"

# How long each read of a browser's page takes, in the program's log.
export QT_LOGGING_RULES="corvantix.host.atspi.debug=true"
start_program
sign_in ""
click_at 280 335
wait_for 30 standin_log 'attendance/clock-in -> 200' || fail "the clock-in never reached the stand-in"

# in_front <title part>: the browser window with that title is activated.
in_front() {
  local w
  w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
  [ -n "$w" ] && xdotool windowactivate --sync "$w" 2>/dev/null
}

# Firefox: a page with a query string and a fragment, then a link followed.
firefox_profile "$home/firefox"
firefox-esr --no-remote --profile "$home/firefox" \
  "http://127.0.0.1:$port/index.html?q=salary-search#frag-secret" >"$home/firefox.log" 2>&1 &
browser_pids+=" $!"
wait_for 40 in_front 'Page One' || fail "Firefox did not show the page"
sleep 12
xdotool key ctrl+l
sleep 0.5
xdotool type --delay 20 "127.0.0.1:$port/two.html?from=one#top"
xdotool key Return
wait_for 15 in_front 'Page Two' || fail "Firefox did not follow to the second page"
sleep 10

# Chromium: a meeting site (its host name mapped to loopback; not one whose
# domain the browser knows to be HTTPS-only), then a second tab with a page
# of the local server.
chromium --user-data-dir="$home/chromium" --no-first-run --no-default-browser-check --password-store=basic \
  --disable-gpu --no-sandbox --force-renderer-accessibility --disable-features=HttpsUpgrades \
  --host-resolver-rules="MAP meet.jit.si 127.0.0.1:$port" \
  "http://meet.jit.si/meeting.html?pwd=secret-token" >"$home/chromium.log" 2>&1 &
browser_pids+=" $!"
wait_for 30 in_front 'Daily stand-up' || fail "Chromium did not show the meeting: $(tail -n 5 "$home/chromium.log")"
# Hands off in front of the meeting: a meeting in front makes each second
# active (elsewhere only a second with input is).
meeting_for=25
sleep "$meeting_for"
# The running Chromium opens a second tab for the same profile.
timeout 20 chromium --user-data-dir="$home/chromium" --no-sandbox "http://127.0.0.1:$port/index.html?tab=two" \
  >>"$home/chromium.log" 2>&1 || true
wait_for 15 in_front 'Page One - Chromium' || fail "Chromium did not show the second tab"
sleep 10

quit_and_stop_standin
echo "reads of the browser's page (one per window or title change):"
grep 'browser read' "$home/app.log" | sed 's/^/  /'
user_db=$(find "$XDG_DATA_HOME" -name 'tracker_*.db' | head -n1)
active=$(sqlite3 "$user_db" 'SELECT COALESCE(SUM(active_seconds), 0) FROM timeline_minutes')
echo "active seconds (timeline): $active, of which $meeting_for hands off in front of the meeting"
((active >= meeting_for - 3)) || fail "the hands-off meeting did not count as active: $active active seconds"
echo "websites and applications recorded:"
sqlite3 -separator ' | ' "$home/standin.db" \
  'SELECT type, identifier, title, SUM(focus_seconds) FROM app_usage GROUP BY type, identifier, title' | sed 's/^/  /'
seconds() { sqlite3 "$home/standin.db" "SELECT COALESCE(SUM(focus_seconds), 0) FROM app_usage WHERE $1"; }
local_site=$(seconds "identifier LIKE '%127.0.0.1%'")
meeting_site=$(seconds "identifier LIKE '%meet.jit.si%'")
((local_site >= 20)) || fail "the local pages were recorded for $local_site s, not at least 20 s"
((meeting_site >= 20)) || fail "the meeting site was recorded for $meeting_site s, not at least 20 s"
# Nothing of the query strings or fragments left the computer, nor stayed
# in the program's database or log.
sqlite3 "$home/standin.db" .dump >"$home/standin.dump"
sqlite3 "$user_db" .dump >"$home/local.dump"
for secret in salary-search secret-token 'from=one' 'tab=two' frag-secret; do
  for kept in "$home/standin.dump" "$home/standin.log" "$home/local.dump" "$home/app.log"; do
    if grep -q -F -- "$secret" "$kept"; then
      fail "\"$secret\" from an address is in ${kept##*/}"
    fi
  done
done
echo "PASS"
