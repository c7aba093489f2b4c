#!/usr/bin/env bash
# The deployment beyond one process, on this machine: a PostgreSQL cluster (the truth), a Redis
# (leaderboards, counters, change notifications), N trivia-server processes on both, and HAProxy in
# front of them, all in a temporary folder. Prints the base URL once everything answers; Ctrl-C
# stops every part and removes the folder.
#
#   scripts/cluster.sh [-n N] [--port P] [--server PATH] [--keep]
#     -n N           server processes (default 3)
#     --port P       the balancer's port (default: a free one)
#     --server PATH  the trivia-server binary (default: build/release, build/rel, build/play or build/sanitize)
#     --keep         keep the folder (logs, data) after stopping
#     --simulator    serve the sign-in simulator's routes (for --platform android/ios on this machine);
#                    they and the sign-ins that redeem their credentials go to the first server
#
# Play against it with: trivia --server URL
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
count=3 port="" server="" keep=0 simulator=()
while [ $# -gt 0 ]; do
  case "$1" in
    -n) count="$2"; shift 2 ;;
    --port) port="$2"; shift 2 ;;
    --server) server="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    --simulator) simulator=(--simulator); shift ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) echo "cluster.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
case "$count" in ''|*[!0-9]*) echo "cluster.sh: -n takes a number" >&2; exit 2 ;; esac
if [ -z "$server" ]; then
  for candidate in build/release/app/trivia-server build/rel/app/trivia-server build/play/app/trivia-server build/sanitize/app/trivia-server; do
    [ -x "$candidate" ] && { server="$root/$candidate"; break; }
  done
fi
[ -x "$server" ] || { echo "cluster.sh: no trivia-server built (cmake --build build/release)" >&2; exit 1; }
for tool in redis-server haproxy; do
  command -v "$tool" >/dev/null || { echo "cluster.sh: $tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done
[ -n "$port" ] || port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

dir=$(mktemp -d /tmp/trivia-cluster-XXXXXX)
# PostgreSQL runs as its own user, which must reach its folder inside.
chmod 755 "$dir"
pids=()
stop() {
  trap - INT TERM EXIT
  echo "stopping..." >&2
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  scripts/postgres-temp.sh stop "$dir/pg" || true
  if [ "$keep" = 1 ]; then echo "kept $dir" >&2; else rm -rf "$dir"; fi
}
trap stop INT TERM EXIT

# PostgreSQL on a unix socket in the folder, with a database of the game's own.
scripts/postgres-temp.sh start "$dir/pg"
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
"$pgbin/createdb" -h "$dir/pg" -U postgres trivia
db="postgresql://postgres@/trivia?host=$dir/pg"

redis-server --port 0 --unixsocket "$dir/redis.sock" --save '' --appendonly no --dir "$dir" \
  --logfile "$dir/redis.log" &
pids+=($!)
for _ in $(seq 100); do [ -S "$dir/redis.sock" ] && break; sleep 0.05; done
redis="unix://$dir/redis.sock"

backends=""
for i in $(seq 0 $((count - 1))); do
  mkfifo "$dir/server-$i.url"
  "$server" --port 0 --db "$db" --redis "$redis" "${simulator[@]}" >"$dir/server-$i.url" 2>"$dir/server-$i.log" &
  pids+=($!)
  read -r url <"$dir/server-$i.url"
  backends+="  server s$i ${url#http://} check inter 500 fall 2 rise 2"$'\n'
  echo "server $i: $url" >&2
done

# The sign-in simulator's credentials live in the process that issued them (in memory, signed with a
# key of its own): its routes and the calls that redeem what it issued all go to the first server
# while it is up.
simulated=""
if [ ${#simulator[@]} -gt 0 ]; then
  simulated="  acl simulated path_beg /simulator/
  acl simulated path /game/SignInWithPlayGames /game/SignInWithAppleToken /game/LinkPlayGamesAccount
  acl simulated path /game/LinkAppleAccount /identity/v1/signInWithApple /identity/v1/link
  use-server s0 if simulated
"
fi
cat >"$dir/haproxy.cfg" <<CFG
global
  maxconn 4000
defaults
  mode http
  timeout connect 1s
  timeout client 60s
  timeout server 60s
  # A request that never reached a server goes to another; one a dying server took is not sent
  # twice (it may have committed).
  retries 3
  option redispatch 1
  retry-on conn-failure
  option http-keep-alive
frontend trivia
  bind 127.0.0.1:$port
  default_backend servers
backend servers
  balance roundrobin
$simulated$backends
CFG
haproxy -db -f "$dir/haproxy.cfg" >"$dir/haproxy.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.05; done

echo "http://127.0.0.1:$port"
echo "folder $dir; Ctrl-C stops everything" >&2
wait "${pids[-1]}"
