#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the app and the tests need.
# Idempotent: when everything is present it only checks and returns.
# Run as root (or with sudo available); otherwise it prints the exact apt-get line.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # Qt 6 and the QML modules the views use
  qt6-base-dev qt6-base-private-dev qt6-declarative-dev qt6-positioning-dev qt6-svg-dev
  qt6-qpa-plugins libqt6sql6-sqlite libqt6opengl6-dev
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-templates qml6-module-qtquick-window qml6-module-qtquick-dialogs
  qml6-module-qtquick-shapes
  # the text font and the icon font of the views (with fallbacks when missing)
  fonts-inter fonts-material-design-icons-iconfont
  # libraries of the stack
  qcoro-qt6-dev qtkeychain-qt6-dev nlohmann-json3-dev libcpp-httplib-dev libsqlite3-dev libssl-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev clang-format
  # X11 platform layer, audio
  libx11-dev libxi-dev libxss-dev libxext-dev libxfixes-dev libpulse-dev
  libxcb1-dev libxcb-xinput-dev libxcb-screensaver0-dev libxcb-shm0-dev libxcb-sync-dev
  # Wayland platform layer: the client library and the protocol descriptions
  libwayland-dev wayland-protocols plasma-wayland-protocols
  # X server, window manager and input generation for the UI and end-to-end tests
  xvfb xauth openbox xdotool x11-utils trayer desktop-file-utils sqlite3 dbus-x11 dbus-daemon pulseaudio pulseaudio-utils
  # a headless wlroots compositor, a native terminal and input for the Wayland tests
  sway xwayland x11-xserver-utils foot wtype wayland-utils
  # a headless KDE Plasma compositor and a native terminal for it; Qt's Wayland
  # plugin, for the window on a session without an X display
  kwin-wayland weston qt6-wayland
  # a headless GNOME Shell, and a stand-in logind on a private system bus for it
  gnome-shell python3-dbusmock
  # the counts-only input helper: logind over sd-bus
  libsystemd-dev
  # the desktop portal's front end: screenshots where the compositor gives
  # none of its own (its back end is the desktop's, or the tests' stand-in)
  xdg-desktop-portal
  # real browsers and the accessibility bus they tell their pages' addresses
  # on (the websites test)
  firefox-esr chromium at-spi2-core
  # a screen reader's view of the program: its tree on the accessibility bus
  # (the accessibility journey)
  python3-pyatspi
  # a real Secret Service for the stored login (the working-day test)
  gnome-keyring libsecret-tools
  # a real HTTP proxy for the proxy tests
  tinyproxy-bin
  # the Debian package and its checks
  lintian appstream file
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

cmd=(apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}")
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    cmd=(sudo "${cmd[@]}")
    upd=(sudo apt-get update)
  else
    echo "bootstrap: missing packages; run as root:" >&2
    echo "  apt-get update && ${cmd[*]}" >&2
    exit 1
  fi
else
  upd=(apt-get update)
fi

echo "bootstrap: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! { "${upd[@]}" -qq && "${cmd[@]}"; }; then
  echo "bootstrap: installation failed; the command was:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
