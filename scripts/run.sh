#!/usr/bin/env bash
# Builds TARVO and runs it. With no display it runs under Xvfb, saves a screenshot of the window
# and prints its path.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVO_BUILD_DIR:-$root/build}"

"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target tarvo tarvo_app

if [[ $(id -u) -eq 0 ]]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$build/bin/tarvo" "$@"
fi

shots="${TARVO_SCREENSHOT_DIR:-$root/out/screenshots}"
mkdir -p "$shots"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s "-screen 0 1440x960x24" \
  "$build/bin/tarvo" --screenshot "$shots/tarvo-window.png" "$@"
