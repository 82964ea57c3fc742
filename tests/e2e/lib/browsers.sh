# shellcheck shell=bash disable=SC2154  # $home comes from private_session.sh
# Sourced by the scripts that put a real browser in front of the program:
# the session's accessibility bus with the desktop's accessibility on, and
# a fresh Firefox profile that shows the page asked for at once.

# start_accessibility: the accessibility bus on the private session bus,
# and accessibility turned on before any browser starts, as a user does in
# the desktop's settings. Sets $a11y_pid; returns non-zero on failure.
start_accessibility() {
  export GSETTINGS_BACKEND=memory
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$home/a11y.log" 2>&1 &
  a11y_pid=$!
  local _
  for _ in $(seq 1 75); do
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress \
      >/dev/null 2>&1 && break
    sleep 0.2
  done
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' >/dev/null
}

# firefox_profile <dir>: a profile without the first-run pages.
firefox_profile() {
  mkdir -p "$1"
  cat >"$1/user.js" <<'JS'
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("datareporting.policy.dataSubmissionPolicyBypassNotification", true);
user_pref("datareporting.policy.firstRunURL", "");
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("trailhead.firstrun.didSeeAboutWelcome", true);
user_pref("app.update.enabled", false);
JS
}

# stop_profile_processes <profile dir>: every process that runs with that
# profile, the browser's own helpers among them (Chromium's zygote, renderers
# and crash handler outlive the process we started and go on writing into
# the profile for a while). Waits until none is left, so the profile can be
# removed.
stop_profile_processes() {
  local _
  pkill -TERM -f -- "$1" 2>/dev/null || true
  for _ in $(seq 1 50); do
    pgrep -f -- "$1" >/dev/null || return 0
    sleep 0.2
  done
  pkill -KILL -f -- "$1" 2>/dev/null || true
  sleep 0.5
}
