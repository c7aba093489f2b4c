#!/usr/bin/env bash
# FetchTitleData under wrk (Debian) with 64 and 1,000 keep-alive connections, and with 64 beside 500
# idle ones, against: a trivia-server of this build, optionally a trivia-server of another build (the
# previous front), and bench/tools/bare_http_server sending the same bytes (the floor). Each case runs
# REPEATS times; prints the median req/s and p99 of each.
# Usage: bench/http_front.sh [BUILD_DIR] [OTHER_TRIVIA_SERVER] [SECONDS] [REPEATS]
#   (defaults: build/rel, none, 5, 3)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/rel}"
other="${2:-}"
seconds="${3:-5}"
repeats="${4:-3}"
work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

start_trivia() {  # BINARY NAME -> sets base, token
  "$1" --port 0 --db "$work/$2.db" >"$work/$2.out" 2>"$work/$2.err" &
  pids+=($!)
  for _ in $(seq 200); do [ -s "$work/$2.out" ] && break; sleep 0.05; done
  base="$(head -n1 "$work/$2.out")"
  token="$(curl -s -X POST "$base/game/SignInWithCustomId" -H 'Content-Type: application/json' \
    -d '{"customId":"load-test","createAccount":true}' | sed -E 's/.*"sessionToken":"([0-9a-f]+)".*/\1/')"
}

# Keeps N connections open beside the load: each sends one request, reads the answer and stays
# silent; one the server closes is opened again.
idle_clients() {  # BASE N
  python3 - "$1" "$2" "$token" <<'PY' &
import socket, sys, time, urllib.parse
url = urllib.parse.urlparse(sys.argv[1]); n = int(sys.argv[2]); token = sys.argv[3]
req = ("POST /game/FetchTitleData HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
       "X-Session-Token: %s\r\nContent-Length: 2\r\n\r\n{}" % token).encode()
def open_one():
    s = socket.create_connection((url.hostname, url.port)); s.sendall(req); s.settimeout(5)
    try: s.recv(65536)
    except Exception: pass
    s.setblocking(False); return s
conns = [open_one() for _ in range(n)]
while True:
    time.sleep(0.2)
    for i, s in enumerate(conns):
        try:
            if s.recv(65536) == b"": conns[i] = open_one()
        except BlockingIOError: pass
        except Exception: conns[i] = open_one()
PY
  idle_pid=$!
  sleep 1
}

cat >"$work/post.lua" <<'LUA'
wrk.method = "POST"
wrk.body = "{}"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["X-Session-Token"] = os.getenv("TOKEN")
LUA

run_case() {  # NAME BASE CONNECTIONS IDLE
  local rates=() p99s=()
  [ "$4" -gt 0 ] && idle_clients "$2" "$4"
  for _ in $(seq "$repeats"); do
    TOKEN="$token" wrk -t4 -c"$3" -d"${seconds}s" --latency -s "$work/post.lua" "$2/game/FetchTitleData" >"$work/wrk" 2>&1 || true
    rates+=("$(awk '/Requests\/sec/ {print $2}' "$work/wrk")")
    p99s+=("$(awk '$1 == "99%" {print $2}' "$work/wrk")")
  done
  [ "$4" -gt 0 ] && { kill "$idle_pid" 2>/dev/null || true; wait "$idle_pid" 2>/dev/null || true; }
  local rate p99
  rate="$(printf '%s\n' "${rates[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')"
  p99="$(printf '%s\n' "${p99s[@]}" | python3 -c 'import sys,re
def us(t):
    m=re.match(r"([\d.]+)(us|ms|s)",t); v=float(m.group(1)); return v*{"us":1,"ms":1e3,"s":1e6}[m.group(2)]
v=sorted(us(l.strip()) for l in sys.stdin if l.strip()); print("%.0fus" % v[(len(v)-1)//2] if v else "n/a")')"
  printf '%-16s %-22s %12s req/s   p99 %s\n' "$1" "c=$3 idle=$4" "$rate" "$p99"
}

cases=("64 0" "1000 0" "64 500")
start_trivia "$build/app/trivia-server" new
new_base="$base"; new_token="$token"
curl -s -X POST "$base/game/FetchTitleData" -H 'Content-Type: application/json' -H "X-Session-Token: $token" -d '{}' >"$work/title.json"
echo "title data: $(wc -c <"$work/title.json") bytes"
"$build/bench/bare_http_server" "$work/title.json" >"$work/bare.out" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/bare.out" ] && break; sleep 0.05; done
bare_base="$(head -n1 "$work/bare.out")"

for c in "${cases[@]}"; do
  set -- $c
  base="$new_base"; token="$new_token"; run_case "new front" "$new_base" "$1" "$2"
  if [ -n "$other" ]; then
    [ -z "${other_base:-}" ] && { start_trivia "$other" other; other_base="$base"; other_token="$token"; }
    base="$other_base"; token="$other_token"; run_case "previous front" "$other_base" "$1" "$2"
  fi
  token="$new_token"; run_case "bare floor" "$bare_base" "$1" "$2"
done
