#!/usr/bin/env bash
# Builds with the benchmarks and runs the ones measured against a floor. Each prints one line per
# figure: TARVO's number, the floor's, their ratio and the goal.
#   scripts/bench.sh [--quick]     (--quick: fewer rounds, shorter loads, no memory pass; the
#                                   full run idles 10 minutes for the memory figures)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVO_BUILD_DIR:-$root/build}"
quick=0
[[ "${1:-}" == "--quick" ]] && quick=1

"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DTARVO_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target launch_bench imessage_api_bench_server escalation_sheet_bench

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"

if ((quick)); then
  "$build/bench/launch_bench" 3
  "$root/bench/imessage/run_api_bench.sh" "$build" 5
  "$build/bench/escalation_sheet_bench" 3
else
  "$build/bench/launch_bench" 9 --memory 50 --idle 600
  "$build/bench/launch_bench" 5 --under-load
  "$root/bench/imessage/run_api_bench.sh" "$build" 15
  "$build/bench/escalation_sheet_bench" 9
fi
