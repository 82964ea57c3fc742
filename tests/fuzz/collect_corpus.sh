#!/usr/bin/env bash
# Writes the seed corpora in tests/fuzz/corpus/ from a real stand-in: each
# answer as the program receives it, for the flows it runs (sign-in, recovery,
# the working day, the dashboards), plus the host channel's real messages.
# Usage: tests/fuzz/collect_corpus.sh <build dir>
set -euo pipefail
build=${1:?build dir}
here=$(cd "$(dirname "$0")" && pwd)
corpus=$here/corpus
work=$(mktemp -d)
port=47911
"$build/bin/attendance-standin" --port $port --db "$work/standin.db" --seed --control >"$work/standin.log" 2>&1 &
standin=$!
trap 'kill $standin 2>/dev/null; wait $standin 2>/dev/null; rm -rf "$work"' EXIT
base=http://127.0.0.1:$port/production/api/application
for _ in $(seq 50); do curl -s -o /dev/null "$base/home" && break; sleep 0.1; done

mkdir -p "$corpus"/{sign_in_answer,attendance_answer,desktop_tracking_answer,login_record,method_codec}

# save <corpus> <name> <curl arguments...>: the answer's body, whatever its status.
save() {
  local target=$1 name=$2
  shift 2
  curl -s -o "$corpus/$target/$name" -H 'Service-Code: DEMO' -H 'Accept: application/json' "$@"
}
json() { printf '%s' "$1"; }

save sign_in_answer login_ok -X POST -H 'Content-Type: application/json' \
  --data "$(json '{"email":"demo@corvantix.test","password":"Demo-Pass1!"}')" "$base/auth/login"
save sign_in_answer login_wrong_password -X POST -H 'Content-Type: application/json' \
  --data "$(json '{"email":"demo@corvantix.test","password":"nope"}')" "$base/auth/login"
save sign_in_answer login_missing_fields -X POST -H 'Content-Type: application/json' --data '{}' "$base/auth/login"
save sign_in_answer forgot_password -X POST -H 'Content-Type: application/json' \
  --data "$(json '{"email":"demo@corvantix.test"}')" "$base/auth/forgot-password"
save sign_in_answer verify_otp_wrong -X POST -H 'Content-Type: application/json' \
  --data "$(json '{"email":"demo@corvantix.test","otp":"000000"}')" "$base/auth/verify-otp"
save sign_in_answer reset_password_wrong -X POST -H 'Content-Type: application/json' \
  --data "$(json '{"email":"demo@corvantix.test","otp":"000000","password":"a","password_confirmation":"b"}')" \
  "$base/auth/reset-password"

token=$(sed -n 's/.*"token":"\([^"]*\)".*/\1/p' "$corpus/sign_in_answer/login_ok")
# The login record as the program stores it: the sign-in's user model,
# without the token (which goes to the credential store), and as an earlier
# release stored it, with the token inside.
sed -n 's/.*"model":\({[^}]*}\).*/\1/p' "$corpus/sign_in_answer/login_ok" >"$corpus/login_record/record"
sed 's/}$/,"token":"'"$token"'"}/' "$corpus/login_record/record" >"$corpus/login_record/record_with_token"

auth=(-H "Authorization: Bearer $token")
save attendance_answer home_before_work "${auth[@]}" "$base/home"
save attendance_answer sites "${auth[@]}" "$base/select/employeeFilledSites"
save attendance_answer professions "${auth[@]}" "$base/select/siteProfessions?site_id=1"
save attendance_answer clock_in "${auth[@]}" -X POST -H 'Content-Type: application/json' --data '{}' \
  "$base/attendance/clock-in"
save attendance_answer home_working "${auth[@]}" "$base/home"
save attendance_answer break_start "${auth[@]}" -X POST -H 'Content-Type: application/json' --data '{}' \
  "$base/attendance/break"
save attendance_answer home_on_break "${auth[@]}" "$base/home"
save attendance_answer break_end "${auth[@]}" -X POST -H 'Content-Type: application/json' --data '{}' \
  "$base/attendance/break"
save attendance_answer clock_in_again_refused "${auth[@]}" -X POST -H 'Content-Type: application/json' \
  --data '{}' "$base/attendance/clock-in"

start=$(date -u -d '-2 minutes' +%Y-%m-%dT%H:%M:%SZ)
end=$(date -u -d '-1 minute' +%Y-%m-%dT%H:%M:%SZ)
save desktop_tracking_answer activity_batch_accepted "${auth[@]}" -X POST -H 'Content-Type: application/json' \
  --data "{\"batch_id\":\"b-1\",\"started_at\":\"$start\",\"ended_at\":\"$end\",\"tracked_seconds\":60,\
\"active_seconds\":50,\"idle_seconds\":10,\"mouse_events\":7,\"keyboard_events\":31,\"screenshot_count\":1,\
\"meeting_time\":0,\"activity_rate_percentage\":83,\"activity_rate_mouse_percentage\":12,\
\"activity_rate_keyboard_percentage\":52,\"app_usage\":[{\"type\":\"app\",\"identifier\":\"xterm\",\
\"title\":\"XTerm\",\"focus_seconds\":40},{\"type\":\"website\",\"identifier\":\"example.org\",\
\"title\":\"Example\",\"focus_seconds\":10}],\"session_states\":[{\"state\":\"active\",\
\"occurred_at\":\"$start\"}]}" "$base/desktop-tracking/activity-batches"
printf '\xff\xd8\xff\xd9' >"$work/shot.jpg"
save desktop_tracking_answer screenshot_upload "${auth[@]}" -F "screenshots[0][image]=@$work/shot.jpg" \
  -F "screenshots[0][captured_at]=$end" -F 'screenshots[0][client_capture_id]=c-1' \
  -F 'screenshots[0][mouse_events]=7' -F 'screenshots[0][keyboard_events]=31' "$base/desktop-tracking/screenshots"
save desktop_tracking_answer activity_batch_refused "${auth[@]}" -X POST -H 'Content-Type: application/json' \
  --data '{}' "$base/desktop-tracking/activity-batches"
save desktop_tracking_answer activity "${auth[@]}" "$base/desktop-tracking/activity"
save desktop_tracking_answer timeline "${auth[@]}" "$base/desktop-tracking/timeline"
save desktop_tracking_answer session_states "${auth[@]}" "$base/desktop-tracking/session-states"
save desktop_tracking_answer apps "${auth[@]}" "$base/desktop-tracking/apps/all?page=1&page_size=20"
save desktop_tracking_answer screenshots "${auth[@]}" "$base/desktop-tracking/screenshots?page=1&page_size=20"
save attendance_answer clock_out "${auth[@]}" -X POST -H 'Content-Type: application/json' \
  --data '{"active_time":120,"idle_time":5}' "$base/attendance/clock-out"
save attendance_answer home_after_work "${auth[@]}" "$base/home"
save attendance_answer not_signed_in "$base/home"

# The host channel: calls the program makes and the host's replies, in the
# codec's wire form (tag bytes, LEB128 sizes, little-endian 64-bit numbers).
python3 - "$corpus/method_codec" <<'PY'
import struct, sys
out = sys.argv[1]
def size(n):
    b = bytearray()
    while True:
        x = n & 0x7f; n >>= 7
        b.append(x | (0x80 if n else 0))
        if not n: return bytes(b)
def enc(v):
    if v is None: return b'\x00'
    if v is True: return b'\x01'
    if v is False: return b'\x02'
    if isinstance(v, int): return b'\x03' + struct.pack('<q', v)
    if isinstance(v, float): return b'\x04' + struct.pack('<d', v)
    if isinstance(v, str): s = v.encode(); return b'\x05' + size(len(s)) + s
    if isinstance(v, list): return b'\x06' + size(len(v)) + b''.join(enc(i) for i in v)
    if isinstance(v, dict): return b'\x07' + size(len(v)) + b''.join(enc(k) + enc(i) for k, i in v.items())
seeds = {
    'call_foreground_window': enc('getForegroundWindow') + enc(None),
    'call_start_counter': enc('startInputEventCounter') + enc({'intervalSeconds': 60}),
    'reply_foreground_window': b'\x00' + enc({'processName': 'xterm', 'windowTitle': 'bash — ~/work',
                                            'appDisplayName': 'XTerm', 'url': None}),
    'reply_counts': b'\x00' + enc({'keyboard': 31, 'mouse': 7}),
    'reply_idle': b'\x00' + enc(12.5),
    'reply_capabilities': b'\x00' + enc({'windowTitles': True, 'inputCounts': True, 'idleTime': False,
                                       'screenshots': True}),
    'reply_error': b'\x01' + enc('UNAVAILABLE') + enc('no display') + enc(['detail', 3, [True, False]]),
    'reply_not_implemented': b'',
}
for name, data in seeds.items():
    open(f'{out}/{name}', 'wb').write(data)
PY
wc -c "$corpus"/*/* | tail -1
