#!/usr/bin/env bash
# FetchTitleData under wrk (Debian) with 64 and 1,000 keep-alive connections, and with 64 beside 500
# idle ones, against: a trivia-server of this build, optionally a trivia-server of another build (the
# previous front), and bench/tools/bare_http_server sending the same bytes (the floor). The servers
# take turns within each repetition, so that a change in the machine's load meets them alike; each
# case runs REPEATS times and the median req/s and p99 of each are printed, with the ratio to the
# floor and the load average.
# Usage: bench/http_front.sh [BUILD_DIR] [OTHER_TRIVIA_SERVER] [SECONDS] [REPEATS]
#   (defaults: build/rel, none, 5, 5)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/rel}"
other="${2:-}"
seconds="${3:-5}"
repeats="${4:-5}"
work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

start_trivia() {  # BINARY NAME LABEL -> appends to names, bases, tokens
  "$1" --port 0 --db "$work/$2.db" >"$work/$2.out" 2>"$work/$2.err" &
  pids+=($!)
  for _ in $(seq 200); do [ -s "$work/$2.out" ] && break; sleep 0.05; done
  local base
  base="$(head -n1 "$work/$2.out")"
  names+=("$3"); bases+=("$base")
  tokens+=("$(curl -s -X POST "$base/game/SignInWithCustomId" -H 'Content-Type: application/json' \
    -d '{"customId":"load-test","createAccount":true}' | sed -E 's/.*"sessionToken":"([0-9a-f]+)".*/\1/')")
}

# Keeps N connections open beside the load: each sends one request, reads the answer and stays
# silent; one the server closes is opened again.
idle_clients() {  # BASE N TOKEN -> appends its pid to idlers
  python3 - "$1" "$2" "$3" >/dev/null <<'PY' &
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
  idlers+=($!)
}

cat >"$work/post.lua" <<'LUA'
wrk.method = "POST"
wrk.body = "{}"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["X-Session-Token"] = os.getenv("TOKEN")
LUA

names=() bases=() tokens=()
start_trivia "$build/app/trivia-server" new "new front"
[ -n "$other" ] && start_trivia "$other" other "previous front"
curl -s -X POST "${bases[0]}/game/FetchTitleData" -H 'Content-Type: application/json' \
  -H "X-Session-Token: ${tokens[0]}" -d '{}' >"$work/title.json"
echo "title data: $(wc -c <"$work/title.json") bytes; $(nproc) cores"
"$build/bench/bare_http_server" "$work/title.json" >"$work/bare.out" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/bare.out" ] && break; sleep 0.05; done
names+=("bare floor"); bases+=("$(head -n1 "$work/bare.out")"); tokens+=("${tokens[0]}")

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
us() { awk '{v=$1; u=1; if (v ~ /us$/) u=1; else if (v ~ /ms$/) u=1000; else if (v ~ /s$/) u=1000000; sub(/[a-z]+$/, "", v); printf "%.0f\n", v*u}'; }

for c in "64 0" "1000 0" "64 500"; do
  set -- $c
  conns=$1 idle=$2
  idlers=()
  if [ "$idle" -gt 0 ]; then
    for i in "${!bases[@]}"; do idle_clients "${bases[$i]}" "$idle" "${tokens[$i]}"; done
    sleep 2
  fi
  declare -A rates=() p99s=()
  loads=()
  for _ in $(seq "$repeats"); do
    for i in "${!bases[@]}"; do
      TOKEN="${tokens[$i]}" wrk -t4 -c"$conns" -d"${seconds}s" --latency -s "$work/post.lua" \
        "${bases[$i]}/game/FetchTitleData" >"$work/wrk" 2>&1 || true
      rates[$i]+="$(awk '/Requests\/sec/ {print $2}' "$work/wrk") "
      p99s[$i]+="$(awk '$1 == "99%" {print $2}' "$work/wrk" | us) "
      loads+=("$(cut -d' ' -f1 /proc/loadavg)")
    done
  done
  for p in "${idlers[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  floor="$(echo "${rates[$((${#bases[@]} - 1))]}" | tr ' ' '\n' | grep . | median)"
  for i in "${!bases[@]}"; do
    rate="$(echo "${rates[$i]}" | tr ' ' '\n' | grep . | median)"
    p99="$(echo "${p99s[$i]}" | tr ' ' '\n' | grep . | median)"
    printf '%-16s %-18s %12s req/s  p99 %7s us  %5.2fx floor\n' "${names[$i]}" "c=$conns idle=$idle" \
      "$rate" "$p99" "$(awk -v a="$rate" -v b="$floor" 'BEGIN {print a / b}')"
  done
  echo "  load average during the case: $(printf '%s\n' "${loads[@]}" | median) (median of $((${#loads[@]})) samples)"
done
