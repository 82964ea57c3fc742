#!/usr/bin/env bash
# The program's answers without a window: --help and --version, and
# --diagnostics, the report for support, read from a home with a chosen
# service address, queued batches and a screenshot, and an administrator's
# file that fixes the address.
# Usage: scripts/with-xvfb.sh tests/e2e/diagnostics_e2e.sh <app>
set -euo pipefail
app=$1
standin=""
# shellcheck source=tests/e2e/lib/drive.sh
source "$(dirname "$0")/lib/drive.sh"

"$app" --help | grep -q -- '--diagnostics' || fail "--help does not name --diagnostics"
"$app" --version | grep -qx 'corvantix-tracker [0-9][0-9.]*' || fail "--version said: $("$app" --version)"

mkdir -p "$XDG_CONFIG_HOME/Corvantix" "$XDG_DATA_HOME/CorvantixTracker"
printf '[General]\nattendance_api_base_url=s:https://own.example.org/api/\n' >"$XDG_CONFIG_HOME/Corvantix/CorvantixTracker.ini"
db=$XDG_DATA_HOME/CorvantixTracker/tracker_anonymous.db
sqlite3 "$db" "CREATE TABLE pending_activity_batches (id TEXT PRIMARY KEY, started_at TEXT NOT NULL);
  CREATE TABLE screenshots (id TEXT PRIMARY KEY, captured_at TEXT NOT NULL);
  INSERT INTO pending_activity_batches VALUES ('a', '$(date -u -d '-90 minutes' +%Y-%m-%dT%H:%M:%SZ)'),
                                              ('b', '$(date -u -d '-10 minutes' +%Y-%m-%dT%H:%M:%SZ)');
  INSERT INTO screenshots VALUES ('s', '$(date -u -d '-5 minutes' +%Y-%m-%dT%H:%M:%SZ)');"

report=$("$app" --diagnostics) || fail "--diagnostics failed"
echo "$report"
expect() { grep -qF -- "$1" <<<"$report" || fail "the report lacks \"$1\""; }
expect "Corvantix Tracker "
expect "Session: "
expect "Service address: https://own.example.org/api/ (the user's choice)"
expect "Signed in: no"
expect "Queued activity batches: 2 (oldest "
expect "1 h 30 min ago)"
expect "Queued screenshots: 1 (oldest "
expect "Last successful send: none recorded"
expect "Log folder: $home/.local/state/CorvantixTracker/log"
expect "Desktop capabilities: window titles yes, keys and clicks yes, idle time yes, screenshots yes"

# The administrator fixes another address, one in the clear: it is the one
# in use, and the report says it is refused.
mkdir -p "$home/xdg/Corvantix"
printf '[General]\nattendance_api_base_url=http://attendance.example.org/api/\nenvironment_locked=true\n' \
  >"$home/xdg/Corvantix/CorvantixTracker.ini"
report=$(XDG_CONFIG_DIRS=$home/xdg "$app" --diagnostics) || fail "--diagnostics failed"
expect "Service address: http://attendance.example.org/api/ (fixed by the administrator)"
expect "refused: The service address"
echo PASS
