#!/usr/bin/env bash
# The trivia client as a real process: SIGTERM and SIGINT end a headless run cleanly, at once, with
# the preferences saved and the embedded server's database closed (SQLite leaves no -wal file).
# Usage: trivia-signals.sh PATH_TO_TRIVIA
set -euo pipefail
bin="$1"
work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/err" ] && tail -n 20 "$work/err" >&2; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset DISPLAY

for signal in TERM INT; do
  data="$work/$signal"
  "$bin" --headless --data-dir "$data" >"$work/out" 2>"$work/err" &
  pid=$!
  # Running: the client logged its session start and the embedded server took its first writes.
  for _ in $(seq 600); do
    [ -s "$data/analytics.jsonl" ] && [ -e "$data/trivia-server.db-wal" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the client ended by itself before SIG$signal"
    sleep 0.1
  done
  [ -e "$data/trivia-server.db-wal" ] || fail "the embedded server never wrote before SIG$signal"
  [ ! -e "$data/prefs.json" ] || fail "the preferences were there before the quit; the check proves nothing"
  kill -"$signal" "$pid"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then fail "still running 10 s after SIG$signal"; fi
  status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" = 0 ] || fail "SIG$signal ended the client with status $status"
  [ -s "$data/prefs.json" ] || fail "the preferences were not written on SIG$signal"
  python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$data/prefs.json" ||
    fail "the preferences written on SIG$signal are not whole"
  [ ! -e "$data/trivia-server.db-wal" ] || fail "the embedded server's database was left open on SIG$signal"
done
echo "ok"
