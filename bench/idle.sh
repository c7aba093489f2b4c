#!/usr/bin/env bash
# What the release client costs at rest on Home: a returning player (named, terms accepted) with
# the embedded server, left alone on Home; the CPU share of one core and the resident memory of
# the client's process, sampled from /proc over 10 s, in a window under Xvfb and headless.
# Each mode runs RUNS times (default 3); prints every run and the medians.
#   bench/idle.sh [BUILD_DIR]     (default build/release; configured as a release build if missing)
# Environment: RUNS, SETTLE (seconds on Home before sampling, default 6), SAMPLE (default 10),
# MODES (default "window headless"), TRIVIA_ARGS (extra client options), SDL_RENDER_DRIVER as SDL reads it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${RUNS:-3}
settle=${SETTLE:-6}
sample=${SAMPLE:-10}
modes=${MODES:-"window headless"}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRIVIA_TESTS=OFF
cmake --build "$build" -j "${TRIVIA_JOBS:-3}" --target trivia trivia-server pictures >/dev/null

work=$(mktemp -d /tmp/trivia-idle-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A returning player in a data folder the embedded server will open.
seed() {
  local data=$1
  mkdir -p "$data"
  python3 -c 'import secrets; print(secrets.token_hex(16), end="")' >"$data/device-id"
  "$build/app/trivia-server" --db "$data/trivia-server.db" >"$data/server.out" 2>/dev/null &
  local server=$!
  for _ in $(seq 50); do [ -s "$data/server.out" ] && break; sleep 0.1; done
  python3 - "$(head -n1 "$data/server.out")" "$(cat "$data/device-id")" <<'PY'
import json, sys, urllib.request
base, device = sys.argv[1], sys.argv[2]
def call(op, body, token=None):
    req = urllib.request.Request(f"{base}/game/{op}", json.dumps(body).encode(), {"Content-Type": "application/json"})
    if token:
        req.add_header("X-Session-Token", token)
    return json.load(urllib.request.urlopen(req))
token = call("SignInWithCustomId", {"customId": device, "createAccount": True})["sessionToken"]
call("SetDisplayName", {"displayName": "Jugadora Banco"}, token)
call("CallServerFunction", {"functionName": "UpdateInternalData", "functionParameter": {"idKey": "Terms", "idValue": 1}}, token)
PY
  kill "$server"
  wait "$server" 2>/dev/null || true
  # The first-visit tutorial and how-to-play pop-up over Home have been seen.
  echo '{"TutorialSeen": {"t": "int", "v": 1}, "HowsToPlay": {"t": "int", "v": 1}}' >"$data/prefs.json"
}

# Prints "cpu_percent rss_mb" of PID over the sample window: CPU from utime+stime, RSS the median
# of one reading every 0.5 s.
measure() {
  python3 - "$1" "$sample" <<'PY'
import os, statistics, sys, time
pid, span = sys.argv[1], float(sys.argv[2])
tick = os.sysconf("SC_CLK_TCK")
def cpu():
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick
def rss():
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024
rsses = []
c0, t0 = cpu(), time.monotonic()
while time.monotonic() - t0 < span:
    time.sleep(0.5)
    rsses.append(rss())
c1, t1 = cpu(), time.monotonic()
print(f"{100 * (c1 - c0) / (t1 - t0):.1f} {statistics.median(rsses):.1f}")
PY
}

# Starts the client, waits for Home plus the settle time, measures, stops it.
run_once() {
  local mode=$1 n=$2
  local data="$work/$mode-$n"
  seed "$data"
  local args=(--data-dir "$data")
  [ "$mode" = headless ] && args+=(--headless)
  # shellcheck disable=SC2206
  args+=(${TRIVIA_ARGS:-})
  SDL_AUDIODRIVER=dummy "$build/app/trivia" "${args[@]}" >"$data/client.out" 2>&1 &
  local client=$!
  pids+=("$client")
  for _ in $(seq 300); do
    grep -q "Scene shown: Home" "$data/client.out" && break
    sleep 0.1
  done
  grep -q "Scene shown: Home" "$data/client.out" || { echo "$mode: Home never shown" >&2; cat "$data/client.out" >&2; exit 1; }
  sleep "$settle"
  local figures
  figures=$(measure "$client")
  kill -TERM "$client" 2>/dev/null || true
  for _ in $(seq 30); do kill -0 "$client" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$client" 2>/dev/null || true
  wait "$client" 2>/dev/null || true
  echo "$figures"
}

display=""
start_xvfb() {
  for _ in $(seq 20); do
    local d=$((RANDOM % 800 + 100))
    [ -e "/tmp/.X11-unix/X$d" ] && continue
    Xvfb ":$d" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$d" ] && break; sleep 0.1; done
    display=":$d"
    return
  done
  echo "no free display" >&2
  exit 1
}

for mode in $modes; do
  if [ "$mode" = window ]; then
    start_xvfb
    export DISPLAY=$display
  else
    unset DISPLAY
  fi
  cpus=() rsss=()
  for n in $(seq "$runs"); do
    read -r c r < <(run_once "$mode" "$n")
    echo "$mode run $n: cpu ${c} % of a core, rss ${r} MB"
    cpus+=("$c")
    rsss+=("$r")
  done
  python3 - "$mode" "${cpus[*]}" "${rsss[*]}" <<'PY'
import statistics, sys
mode, cpus, rsss = sys.argv[1], sys.argv[2].split(), sys.argv[3].split()
print(f"{mode}: median cpu {statistics.median(map(float, cpus)):.1f} % of a core, "
      f"median rss {statistics.median(map(float, rsss)):.1f} MB")
PY
done
