#!/usr/bin/env bash
# Builds the fuzz targets (clang, ASan + UBSan, in the sanitizer tree) and runs each for the given
# seconds (default 30) from its seed corpus, with its dictionary. A finding stops that target,
# leaves the input in build-sanitize/fuzz-findings/ and fails the script.
#   scripts/fuzz.sh [seconds] [target...]     TARVO_FUZZ_JOBS=2 runs two targets at a time
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVO_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
seconds="${1:-30}"
shift || true
jobs="${TARVO_FUZZ_JOBS:-1}"

"$root/scripts/deps.sh"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake --preset sanitize -S "$root" -B "$build" >/dev/null
fi
cmake --build "$build" --target fuzz_all

targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in "$root"/fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

work="$build/fuzz-corpus"
findings="$build/fuzz-findings"
logs="$build/fuzz-logs"
mkdir -p "$work" "$findings" "$logs"
# Leaks are reported by the sanitizer test run; here only crashes and broken properties count.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen

run() {
  local t="$1" dict=()
  [[ -f "$root/fuzz/dict/$t.dict" ]] && dict=(-dict="$root/fuzz/dict/$t.dict")
  mkdir -p "$work/$t"
  # New inputs go to the scratch corpus; the seeds in the repository are only read.
  "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$findings/$t-" "${dict[@]}" "$work/$t" "$root/fuzz/corpus/$t" \
    >"$logs/$t.log" 2>&1
}

failed=()
pids=()
names=()
for t in "${targets[@]}"; do
  run "$t" &
  pids+=($!)
  names+=("$t")
  if ((${#pids[@]} >= jobs)); then
    wait "${pids[0]}" || failed+=("${names[0]}")
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed+=("${names[$i]}")
done

for t in "${targets[@]}"; do
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$t.log" | grep -o '[0-9]*$' || true)"
  cov="$(grep -o 'cov: [0-9]*' "$logs/$t.log" | tail -1 || true)"
  printf 'fuzz: %-24s %ss %12s runs  %s\n' "$t" "$seconds" "${runs:-?}" "$cov"
done
if ((${#failed[@]} > 0)); then
  for t in "${failed[@]}"; do
    echo "fuzz: $t FAILED; log: $logs/$t.log" >&2
    grep -E 'ERROR|runtime error|property broken|Test unit written' "$logs/$t.log" >&2 || true
  done
  exit 1
fi
