#!/usr/bin/env bash
# Acknowledged writes survive a kill -9: eight clients rename their players and eight play whole
# games (open, then score, through the group commit) as fast as the server answers until it is
# killed mid-load (commits append to the log; checkpoints run beside them); the server started again
# on the same file shows each player under the last name it acknowledged before the kill, or a later
# one, and each player's score at least the sum of the scores it acknowledged.
# Usage: trivia-server-kill.sh PATH_TO_TRIVIA_SERVER
set -euo pipefail
bin="$1"
work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT

start() {  # sets pid and base
  : >"$work/out"
  "$bin" --port 0 --db "$work/kill.db" --assets "$work/assets" >"$work/out" 2>"$work/err" &
  pid=$!
  for _ in $(seq 200); do [ -s "$work/out" ] && break; sleep 0.05; done
  base="$(head -n1 "$work/out")"
}
mkdir -p "$work/assets/game"
# Games cost one ticket, from plenty.
echo '{"TicketsIniciales": 1000000, "CostoTrivolta": 1}' >"$work/assets/game/economy.json"
echo '{"Nombre": "Trivolta", "PreguntasAResponder": 10, "TiempoParaResponder": 15, "PuntosBasicos": 100,
  "BonusRacha": 10, "BonusTiempo": 5}' >"$work/assets/game/trivolta.json"
start
python3 - "$base" "$work" <<'PY'
import http.client, json, sys, threading, time, urllib.parse
base, work = sys.argv[1], sys.argv[2]
u = urllib.parse.urlparse(base)
def post(c, path, body, token=None):
    h = {"Content-Type": "application/json"}
    if token: h["X-Session-Token"] = token
    c.request("POST", path, json.dumps(body), h)
    r = c.getresponse(); data = r.read()
    return r.status, data
tokens = []
for i in range(8):
    c = http.client.HTTPConnection(u.hostname, u.port, timeout=5)
    tokens.append(json.loads(post(c, "/game/SignInWithCustomId", {"customId": "kill-%d" % i, "createAccount": True})[1])["sessionToken"])
players = []
for i in range(8):
    c = http.client.HTTPConnection(u.hostname, u.port, timeout=5)
    players.append(json.loads(post(c, "/game/SignInWithCustomId", {"customId": "game-%d" % i, "createAccount": True})[1])["sessionToken"])
acked = [0] * 8
points = [0] * 8
game = {"functionName": "NewScoreSystem", "functionParameter": {"Leaderboardname": "Trivolta",
        "Racha": [1, 2, 3, 1, 2, 1, 2, 3, 4, 5], "Tiempo": [12.5, 9.1, 3.3, 14.0, 7.7, 1.2, 5.5, 8.8, 10.1, 2.2]}}
def play(i):
    c = http.client.HTTPConnection(u.hostname, u.port, timeout=5)
    try:
        while True:
            status, data = post(c, "/game/CallServerFunction", {"functionName": "JugarTrivolta"}, players[i])
            if status != 200 or json.loads(data)["functionResult"] is not True: break
            status, data = post(c, "/game/CallServerFunction", game, players[i])
            if status != 200: break
            r = json.loads(data)["functionResult"]
            points[i] += r["Puntos Base"] + r["Puntos Racha"] + r["Puntos Tiempo"]
    except Exception:
        pass
def run(i):
    c = http.client.HTTPConnection(u.hostname, u.port, timeout=5)
    n = 0
    try:
        while True:
            n += 1
            status, _ = post(c, "/game/SetDisplayName", {"displayName": "Jugador %d" % n}, tokens[i])
            if status != 200: break
            acked[i] = n
    except Exception:
        pass
threads = [threading.Thread(target=run, args=(i,), daemon=True) for i in range(8)]
threads += [threading.Thread(target=play, args=(i,), daemon=True) for i in range(8)]
[t.start() for t in threads]
time.sleep(1.5)
json.dump({"tokens": tokens, "acked": acked[:], "points": points[:]}, open(work + "/acked.json", "w"))
time.sleep(0.05)
PY
kill -9 "$pid"; wait "$pid" 2>/dev/null || true
start
python3 - "$base" "$work" <<'PY'
import http.client, json, sys, urllib.parse
base, work = sys.argv[1], sys.argv[2]
u = urllib.parse.urlparse(base)
state = json.load(open(work + "/acked.json"))
c = http.client.HTTPConnection(u.hostname, u.port, timeout=5)
bad = []
for i, token in enumerate(state["tokens"]):
    c.request("POST", "/game/SignInWithCustomId", json.dumps({"customId": "kill-%d" % i, "createAccount": False}),
              {"Content-Type": "application/json"})
    t = json.loads(c.getresponse().read())["sessionToken"]
    c.request("POST", "/game/FetchAccountInfo", "{}", {"Content-Type": "application/json", "X-Session-Token": t})
    name = json.loads(c.getresponse().read())["accountInfo"]["TitleDisplayName"]
    n = int(name.split()[-1]) if name.startswith("Jugador ") else 0
    if n < state["acked"][i]: bad.append((i, state["acked"][i], name))
for i, acked in enumerate(state["points"]):
    c.request("POST", "/game/SignInWithCustomId", json.dumps({"customId": "game-%d" % i, "createAccount": False}),
              {"Content-Type": "application/json"})
    t = json.loads(c.getresponse().read())["sessionToken"]
    c.request("POST", "/game/FetchPlayerStatistics", "{}", {"Content-Type": "application/json", "X-Session-Token": t})
    stats = json.loads(c.getresponse().read())["Statistics"]
    kept = sum(s["Value"] for s in stats if s["StatisticName"] == "Trivolta")
    if kept < acked: bad.append(("game", i, acked, kept))
if sum(state["acked"]) < 8: sys.exit("FAIL: the clients got too few answers before the kill: %s" % state["acked"])
if min(state["points"]) <= 0: sys.exit("FAIL: a player scored no game before the kill: %s" % state["points"])
if bad: sys.exit("FAIL: acknowledged writes lost by kill -9: %s" % bad)
print("kept every acknowledged name and score: %d names, %d points" % (sum(state["acked"]), sum(state["points"])))
PY
