#!/usr/bin/env bash
# Builds everything and runs every test (unit and end-to-end). What CI runs.
#   scripts/test.sh [ctest args]   the normal build (GCC, warnings as errors) and every test
#   scripts/test.sh --sanitize     the sanitizer build (clang, ASan + UBSan) and its tests
# With CI=true it runs both, then each fuzz target for 30 s (scripts/fuzz.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVO_BUILD_DIR:-$root/build}"
sanitize_build="${TARVO_SANITIZE_BUILD_DIR:-$root/build-sanitize}"

mode=normal
if [[ "${1:-}" == "--sanitize" ]]; then
  mode=sanitize
  shift
fi

"$root/scripts/deps.sh"

export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"

# Tests get a private home and config so nothing of the user's is read or written.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME"

normal() {
  # The house style: every C++ file as .clang-format has it.
  (cd "$root" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run --Werror)
  # A test skips through TARVO_SKIP, which fails in CI: a skip there is no pass.
  if (cd "$root" && git grep -n 'QSKIP(' -- tests ':!tests/support/skip_or_fail.h'); then
    echo "test.sh: skip with TARVO_SKIP (tests/support/skip_or_fail.h), not QSKIP" >&2
    exit 1
  fi
  # Warnings fail the test build.
  cmake -S "$root" -B "$build" -G Ninja -DTARVO_BUILD_TESTS=ON -DTARVO_WERROR=ON >/dev/null
  cmake --build "$build"
  (cd "$build" && ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@")
}

# The unit tests under ASan + UBSan. The end-to-end tests run only in the normal build: they
# drive QtWebEngine, whose Chromium runs its own allocator and helper processes that the
# sanitizer runtime does not see, so they would be slow there without checking our code better.
# So does the tray test (label xcb): on X, libxkbcommon-x11 reads past its own buffer.
sanitized() {
  cmake --preset sanitize -S "$root" -B "$sanitize_build" >/dev/null
  local tests
  mapfile -t tests < <(cd "$sanitize_build" && ctest -N -L unit | sed -n 's/^ *Test *#[0-9]*: //p')
  cmake --build "$sanitize_build" --target "${tests[@]}" fuzz_all
  # Leaks are left out: what is still held at exit are coroutines suspended on replies that
  # never came and objects owned by Qt's globals, not growth while running.
  ASAN_OPTIONS="detect_leaks=0:strict_string_checks=1:detect_stack_use_after_return=1" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    bash -c 'cd "$0" && ctest --output-on-failure --timeout 600 -j "$(nproc)" -L unit "$@"' \
    "$sanitize_build" "$@"
}

case "$mode" in
normal)
  normal "$@"
  if [[ "${CI:-}" == "true" ]]; then
    sanitized
    TARVO_FUZZ_JOBS="$(nproc)" "$root/scripts/fuzz.sh" 30
  fi
  ;;
sanitize) sanitized "$@" ;;
esac
