#!/usr/bin/env bash
# Bytes the server writes while the release client starts against it (headless, 8 s each) for a
# player with an account, a name and the terms accepted (as bench/startup.sh seeds one): a first
# start with nothing kept, then a second start with the bank unchanged. The server reports what it
# wrote at exit; each start runs against a fresh server process on the same database and port.
# The pictures' share is shown apart: the sponsors' images, incompressible, kept by address.
# Usage: bench/start_bytes.sh [BUILD_DIR] [SECONDS]   (default build/rel, 8)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/rel}"
seconds="${2:-8}"
work="$(mktemp -d)"
trap 'kill "${pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy

# One port for every server process: the pictures' addresses name it, and a player's cache keeps
# them by address, as it would against a deployment's one stable address.
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"

served() {  # NAME: one client start against a fresh server process on the same database
  touch "$work/mark"
  sleep 0.01
  "$build/app/trivia-server" --port "$port" --db "$work/server.db" >"$work/out" 2>"$work/err" &
  pid=$!
  for _ in $(seq 200); do [ -s "$work/out" ] && break; sleep 0.05; done
  base="$(head -n1 "$work/out")"
  timeout -k 2 "$seconds" "$build/app/trivia" --headless --server "$base" --data-dir "$work/player" \
    >"$work/client.log" 2>&1 </dev/null || true
  kill -INT "$pid"
  wait "$pid" 2>/dev/null || true
  local total pictures
  total="$(grep -ho '[0-9]* bytes written' "$work/out" "$work/err" | awk '{print $1}' | tail -n1)"
  # The pictures (PNG, sent as they are) land in the image cache byte for byte: what is new there
  # came down in this start.
  pictures="$(find "$work/player/ImageCache" -type f -newer "$work/mark" -printf '%s\n' 2>/dev/null |
    awk '{s += $1} END {print s + 0}')"
  echo "$1: $total bytes, of which pictures $pictures, everything else $((total - pictures))"
}

mkdir -p "$work/player"
python3 -c 'import secrets; print(secrets.token_hex(16), end="")' >"$work/player/device-id"
"$build/app/trivia-server" --port "$port" --db "$work/server.db" >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 200); do [ -s "$work/out" ] && break; sleep 0.05; done
python3 - "$(head -n1 "$work/out")" "$(cat "$work/player/device-id")" <<'PY'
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
kill -INT "$pid"; wait "$pid" 2>/dev/null || true

served "first start    "
served "returning start"
