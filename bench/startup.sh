#!/usr/bin/env bash
# Times whole starts of the release client with hyperfine: with the embedded server and a data
# folder seeded with a returning player (named, terms accepted), rendering off-screen, (1) to the
# first frame and (2) to the Home scene. Prints hyperfine's summary; medians in the JSON export.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build/release
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRIVIA_TESTS=OFF
cmake --build "$build" --target trivia trivia-server pictures

data=$(mktemp -d /tmp/trivia-bench-XXXXXX)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$data"
}
trap cleanup EXIT

# The returning player: a device id of the data folder, signed in once with a name and the terms
# accepted, in the database the embedded server will open.
python3 -c 'import secrets; print(secrets.token_hex(16), end="")' > "$data/device-id"
"$build/app/trivia-server" --db "$data/trivia-server.db" > "$data/server.out" &
server_pid=$!
for _ in $(seq 50); do [ -s "$data/server.out" ] && break; sleep 0.1; done
base=$(head -n1 "$data/server.out")
python3 - "$base" "$(cat "$data/device-id")" <<'PY'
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
kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=""

export SDL_AUDIODRIVER=dummy
unset DISPLAY
client="$build/app/trivia --data-dir $data --headless"
$client --exit-on-scene Home  # warm the page cache and check the player is a returning one
hyperfine --warmup 2 --runs 15 --export-json "$build/startup-bench.json" \
  -n first-frame "$client --exit-on-scene Start" \
  -n to-home "$client --exit-on-scene Home"
python3 - "$build/startup-bench.json" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(f"{r['command']}: median {r['median']:.3f} s")
PY
