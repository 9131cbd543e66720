#!/usr/bin/env bash
# Loads the iMessage API with wrk on loopback and compares it with nginx serving the same JSON
# bytes from files, in the same run. Both close the connection after each answer, as the API does.
# The database: 500,000 messages in 1,000 chats, a third of them stored only as typed bodies.
# Prints one line per route with both figures, their ratio and the ratio of their p99 latencies.
#   bench/imessage/run_api_bench.sh [build-dir] [seconds]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
seconds="${2:-10}"
server="$build/bench/imessage_api_bench_server"
[[ -x "$server" ]] || { echo "build with -DTARVO_BUILD_BENCH=ON first ($server missing)" >&2; exit 1; }

work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

password=bench-password
"$server" "$work/chat.db" "$(free_port)" "$password" 500000 1000 3 >"$work/port" &
pids+=($!)
for _ in $(seq 1 600); do [[ -s "$work/port" ]] && break; sleep 0.1; done
api_port="$(cat "$work/port")"

mkdir -p "$work/www/api/v1"
curl -sf "http://127.0.0.1:$api_port/api/v1/ping?password=$password" >"$work/www/api/v1/ping"
curl -sf "http://127.0.0.1:$api_port/api/v1/chat?password=$password" >"$work/www/api/v1/chat"

nginx_port="$(free_port)"
cat >"$work/nginx.conf" <<CONF
user $(id -un);
worker_processes auto;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 4096; }
http {
  access_log off;
  keepalive_timeout 0;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
    location / { default_type application/json; }
  }
}
CONF
nginx -c "$work/nginx.conf" -p "$work" &
pids+=($!)
sleep 0.5

measure() { # url -> "rps p99"
  local out
  out="$(wrk -t2 -c32 -d"${seconds}s" --latency "$1")"
  local rps p99
  rps="$(awk '/Requests\/sec/ {print $2}' <<<"$out")"
  p99="$(awk '$1 == "99%" {print $2}' <<<"$out")"
  echo "$rps $p99"
}

# wrk prints latencies as "850.00us", "1.23ms" or "1.02s": in microseconds.
micros() {
  awk -v t="$1" 'BEGIN {
    n = t + 0
    if (t ~ /us$/) print n; else if (t ~ /ms$/) print n * 1000
    else if (t ~ /m$/) print n * 60000000; else print n * 1000000
  }'
}

report() { # route, goal
  local api_rps api_p99 ngx_rps ngx_p99 ratio p99_ratio
  read -r api_rps api_p99 < <(measure "http://127.0.0.1:$api_port/api/v1/$1?password=$password")
  read -r ngx_rps ngx_p99 < <(measure "http://127.0.0.1:$nginx_port/api/v1/$1")
  ratio="$(awk -v a="$api_rps" -v b="$ngx_rps" 'BEGIN {printf "%.3f", a / b}')"
  p99_ratio="$(awk -v a="$(micros "$api_p99")" -v b="$(micros "$ngx_p99")" \
    'BEGIN {printf "%.2f", a / b}')"
  echo "loopback API GET /api/v1/$1: $api_rps req/s (p99 $api_p99), nginx on the same bytes" \
    "$ngx_rps req/s (p99 $ngx_p99), ratio ${ratio}x, p99 ratio ${p99_ratio}x (goal $2)"
}
report ping ">= 1.0x"
report chat ">= 1.0x, p99 <= 1.5x nginx's"
