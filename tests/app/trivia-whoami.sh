#!/usr/bin/env bash
# `trivia --whoami` end to end: a fresh data folder has no player, a first start-up makes one, and
# the id printed then is the PLAYER that trivia-server grant-item takes on the embedded database.
# Usage: trivia-whoami.sh PATH_TO_TRIVIA PATH_TO_TRIVIA_SERVER
set -euo pipefail
client="$1"
server="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$client" --help | grep -q -- "--whoami" || fail "--help does not name --whoami"
if "$client" --data-dir "$work" --whoami >"$work/out" 2>"$work/err"; then fail "a fresh folder named a player"; fi
grep -q "no player" "$work/err" || fail "a fresh folder did not say it has no player: $(cat "$work/err")"

# A first start-up signs a guest in (it then waits at the name prompt; the screenshot ends it).
timeout 60 "$client" --data-dir "$work" --screenshot "$work/start.png" >/dev/null 2>&1 ||
  fail "the first start-up did not settle"
"$client" --data-dir "$work" --whoami >"$work/out" 2>"$work/err" || fail "no player id: $(cat "$work/err")"
player="$(cat "$work/out")"
[[ "$player" =~ ^[0-9A-Za-z]+$ ]] || fail "--whoami printed more than the id: $player"
[ "$("$client" --data-dir "$work" --whoami)" = "$player" ] || fail "a second --whoami named another player"
"$server" grant-item "$player" "Premio Trivolta" TituloDelPremio=Prueba --db "$work/trivia-server.db" >/dev/null ||
  fail "grant-item did not know the player $player"
