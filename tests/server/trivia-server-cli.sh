#!/usr/bin/env bash
# The trivia-server executable end to end: the base URL as the first line, content sub-commands seen
# by the running server, a clean stop on SIGTERM, --help, and a refused bad option.
# Usage: trivia-server-cli.sh PATH_TO_TRIVIA_SERVER
set -euo pipefail
bin="$1"
work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Through a file: grep -q quitting early would break the pipe, which pipefail reports.
"$bin" --help >"$work/help"
grep -q "import-questions" "$work/help" || fail "--help does not explain the sub-commands"
if "$bin" --port nope >/dev/null 2>&1; then fail "a bad --port was accepted"; fi

cat >"$work/questions.json" <<'JSON'
[{"question": "¿Cuántos lados tiene un hexágono?", "right": "Seis", "wrong": "Cinco", "worngTwo": "Ocho",
  "wrongThree": "Siete", "category": "Matemáticas", "SubTipo": "Geometría", "Dificultad": "Fácil", "ID": "cli-1"}]
JSON
echo '{"Items":[{"Status":"Off","Message":"Mantenimiento"}]}' >"$work/status.json"
mkdir -p "$work/assets"

"$bin" --port 0 --db "$work/cli.db" --assets "$work/assets" >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 200); do [ -s "$work/out" ] && break; sleep 0.05; done
base="$(head -n1 "$work/out")"
[[ "$base" =~ ^http://127\.0\.0\.1:[0-9]+$ ]] || fail "first line is not the base URL: $base"

total() { curl -s "$base/public/questions?limit=10&page=1" | sed -E 's/.*"total":([0-9]+).*/\1/'; }
[ "$(total)" = "0" ] || fail "the empty bank does not answer total 0"
"$bin" import-questions "$work/questions.json" --db "$work/cli.db" >/dev/null
"$bin" set-title-data ServerStatus "$work/status.json" --db "$work/cli.db" >/dev/null
# The running server sees a content change within a moment; a loaded machine makes the moment longer.
for _ in $(seq 100); do [ "$(total)" = "1" ] && break; sleep 0.1; done
[ "$(total)" = "1" ] || fail "the running server did not see the imported question"
token="$(curl -s -X POST "$base/game/SignInWithCustomId" -d '{"customId":"cli","createAccount":true}' |
  sed -E 's/.*"sessionToken":"([0-9a-f]+)".*/\1/')"
status() { curl -s -X POST "$base/game/FetchTitleData" -H "X-Session-Token: $token" -d '{}'; }
for _ in $(seq 100); do status | grep -q Mantenimiento && break; sleep 0.1; done
status | grep -q Mantenimiento || fail "the running server did not see the new title data"
if "$bin" import-questions /nonexistent.json --db "$work/cli.db" 2>/dev/null; then fail "a missing file was accepted"; fi

echo '{"Items":[{"ItemId":"Premio Trivolta","DisplayName":"Premio"}]}' >"$work/catalog.json"
"$bin" set-catalog default "$work/catalog.json" --db "$work/cli.db" >/dev/null
player="$(curl -s -X POST "$base/game/SignInWithCustomId" -d '{"customId":"cli"}' |
  sed -E 's/.*"playerId":"([0-9A-F]+)".*/\1/')"
"$bin" grant-item "$player" "Premio Trivolta" Code=XYZ --db "$work/cli.db" >/dev/null
curl -s -X POST "$base/game/FetchInventory" -H "X-Session-Token: $token" -d '{}' | grep -q '"Code":"XYZ"' ||
  fail "the granted prize is not in the inventory"
if "$bin" grant-item "$player" "No such item" --db "$work/cli.db" 2>/dev/null; then fail "an unknown item was granted"; fi
"$bin" new-season Trivolta --db "$work/cli.db" | grep -q "season 1" || fail "new-season did not start season 1"
board() { curl -s -X POST "$base/game/FetchLeaderboard" -H "X-Session-Token: $token" \
  -d '{"statisticName":"Trivolta","startPosition":0,"maxResultsCount":7}'; }
for _ in $(seq 100); do board | grep -q '"Version":1' && break; sleep 0.1; done
board | grep -q '"Version":1' || fail "the running server did not take over the new season"

# The account API: a winner reported by a registered player, listed for the operator, and none of the
# personal data in the server's log.
"$bin" grant-item "$player" "Premio Trivolta" "NombreDesafio=Copa 5/3/2026" --db "$work/cli.db" >/dev/null
curl -s -X POST "$base/public/register" -H "Content-Type: application/json" -d '{"email":"cli@example.com",
  "password":"clave-secreta-1","fullName":"Carla Pérez","phoneNumber":1155550000,"genre":"Femenino",
  "DNI":30123456,"birthday":"1990-01-02","province":"Salta"}' | grep -q registered || fail "registration refused"
access="$(curl -s -X POST "$base/public/login" -d '{"type":"user","email":"cli@example.com","password":"clave-secreta-1"}' |
  sed -E 's/.*"token":"([0-9a-f]+)".*/\1/')"
curl -s -X POST "$base/public/winner" -H "Authorization: Bearer $access" \
  -d "{\"playfabId\":\"$player\",\"date\":\"2026-03-05\",\"user\":\"\"}" | grep -q reported ||
  fail "the winner report was refused"
"$bin" winners --db "$work/cli.db" | grep -q "Carla Pérez <cli@example.com>  DNI 30123456" ||
  fail "winners does not list the report"
"$bin" winners --csv --db "$work/cli.db" | grep -q ",2026-03-05,.*,cli@example.com,Carla Pérez,30123456," ||
  fail "winners --csv does not list the report"
for secret in cli@example.com Carla 30123456 1155550000 1990-01-02 clave-secreta-1 "$access"; do
  if grep -q -- "$secret" "$work/err"; then fail "the server log holds personal data ($secret)"; fi
done

kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$pid" 2>/dev/null && fail "the server did not stop on SIGTERM"
wait "$pid" || fail "the server did not exit cleanly"
pid=""
echo "ok"
