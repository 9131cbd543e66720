#!/usr/bin/env bash
# Builds everything and runs every test (unit and end-to-end). What CI runs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVO_BUILD_DIR:-$root/build}"

"$root/scripts/deps.sh"

# The house style: every C++ file as .clang-format has it.
(cd "$root" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror)

# Warnings fail the test build.
cmake -S "$root" -B "$build" -G Ninja -DTARVO_BUILD_TESTS=ON -DTARVO_WERROR=ON >/dev/null
cmake --build "$build"

export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"

# Tests get a private home and config so nothing of the user's is read or written.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME"

cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
