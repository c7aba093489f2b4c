#!/usr/bin/env bash
# FetchTitleData under load: a release trivia-server on a fresh database, one signed-in player, and
# wrk (Debian) with 16 keep-alive connections on the same machine. Prints wrk's report.
# Usage: bench/title_data_load.sh [BUILD_DIR] [SECONDS]   (default build/release, 10)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/release}"
seconds="${2:-10}"
work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

"$build/app/trivia-server" --port 0 --db "$work/load.db" >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 100); do [ -s "$work/out" ] && break; sleep 0.05; done
base="$(head -n1 "$work/out")"
token="$(curl -s -X POST "$base/game/SignInWithCustomId" -H 'Content-Type: application/json' \
  -d '{"customId":"load-test","createAccount":true}' | sed -E 's/.*"sessionToken":"([0-9a-f]+)".*/\1/')"

cat >"$work/post.lua" <<LUA
wrk.method = "POST"
wrk.body = "{}"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["X-Session-Token"] = "$token"
LUA
wrk -t4 -c16 -d"${seconds}s" --latency -s "$work/post.lua" "$base/game/FetchTitleData"
