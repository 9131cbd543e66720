#!/usr/bin/env bash
# Installs every Debian package the build, the app, the tests and the benchmarks need.
# Idempotent: does nothing when everything is already installed.
set -euo pipefail

packages=(
  # build
  # clang-format by major version: another one formats differently and the check would fail
  cmake ninja-build g++ pkg-config git clang-format-14
  # the sanitizer build and the fuzz targets (libFuzzer is in clang's runtime package)
  clang libclang-rt-14-dev
  # Qt 6 and friends
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev
  qt6-httpserver-dev qt6-websockets-dev qt6-multimedia-dev
  qcoro-qt6-dev qtkeychain-qt6-dev
  # the translations: lupdate and lrelease, and the CMake functions that run them
  qt6-l10n-tools qt6-tools-dev
  # Qt's own texts (standard buttons, a field's menu) in the user's language
  qt6-translations-l10n
  libsqlite3-dev libcld2-dev libfontconfig-dev
  # running headless, outside programs the app uses, test servers
  xvfb xauth dbus dbus-x11 dunst openssl util-linux iproute2 xdg-utils
  fonts-dejavu-core fonts-noto-core libgl1-mesa-dri
  sqlite3 curl
  # the accessibility bus and a screen reader's view of it (the accessibility tests)
  at-spi2-core python3-pyatspi
  # spell check: hunspell dictionaries, converted for the web engine at build time
  hunspell-en-us
  # the Debian package (scripts/package.sh) and its checks
  dpkg-dev file librsvg2-bin lintian desktop-file-utils appstream libglib2.0-bin
  # benchmarks
  libbenchmark-dev wrk nginx-light
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "deps: installing ${missing[*]}" >&2
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
