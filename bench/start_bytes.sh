#!/usr/bin/env bash
# Bytes the server writes while the release client starts against it (headless, 8 s each): a first
# start with an empty data folder, then a second start of the same player with its bank unchanged.
# The server reports its total at exit; the difference between runs is each start's share.
# Usage: bench/start_bytes.sh [BUILD_DIR] [SECONDS]   (default build/rel, 8)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/rel}"
seconds="${2:-8}"
work="$(mktemp -d)"
trap 'kill "${pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy

served() {  # runs one client start against a fresh server process on the same database
  "$build/app/trivia-server" --port 0 --db "$work/server.db" >"$work/out" 2>"$work/err" &
  pid=$!
  for _ in $(seq 200); do [ -s "$work/out" ] && break; sleep 0.05; done
  base="$(head -n1 "$work/out")"
  timeout "$seconds" "$build/app/trivia" --headless --server "$base" --data-dir "$work/player" >/dev/null 2>&1 || true
  kill -INT "$pid"; wait "$pid" 2>/dev/null || true
  grep -ho '[0-9]* bytes written' "$work/out" "$work/err" | awk '{print $1}' | tail -n1
}

first="$(served)"
second="$(served)"
echo "first start:     $first bytes"
echo "returning start: $second bytes"
