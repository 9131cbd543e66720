#!/usr/bin/env bash
# Soak of the loopback API: 100 idle sockets held while 10,000 requests go over 64 concurrent
# connections, mixed routes, on a fixture of 100,000 messages. Prints errors, req/s, p50/p99.
#   bench/imessage/run_soak_bench.sh [build-dir] [requests] [concurrency] [idle]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
server="$build/bench/imessage_api_bench_server"
[[ -x "$server" ]] || { echo "build with -DTARVO_BUILD_BENCH=ON first ($server missing)" >&2; exit 1; }

work="$(mktemp -d)"
pid=""
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
password=bench-password
"$server" "$work/chat.db" "$port" "$password" 100000 200 >"$work/port" &
pid=$!
for _ in $(seq 1 600); do [[ -s "$work/port" ]] && break; sleep 0.1; done
[[ -s "$work/port" ]] || { echo "the bench server did not start" >&2; exit 1; }

python3 "$root/bench/imessage/soak_api.py" "$(cat "$work/port")" "$password" \
  "${2:-10000}" "${3:-64}" "${4:-100}"
echo "server cpu    $(ps -o times= -p "$pid" | tr -d ' ') s in all, rss $(ps -o rss= -p "$pid" | tr -d ' ') KiB"
