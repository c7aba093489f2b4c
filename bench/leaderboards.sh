#!/usr/bin/env bash
# The leaderboards' figures in one run, each beside its floor, medians of REPEATS repetitions:
# - a page of 7 and around-the-player at 1,000,000 players over loopback with the in-memory ranking,
#   beside a Redis round trip of the same run (bench_economy_server; the three interleaved);
# - the same with Redis (PostgreSQL + Redis), beside ZREVRANGE's round trip, and ZADD's own time
#   inside Redis at 1,000,000 members (bench_economy_redis);
# - a score update in the in-memory ranking at 1,000,000 players (bench_economy_ranks);
# - a board of 1,000,000 and of 10,000,000 players loaded from SQLite, and the resident memory per
#   ranked player after the load (bench_ranking_load).
# Builds the benchmarks first (Release, at most TRIVIA_JOBS jobs). The machine's load is printed
# before each part.
# Usage: bench/leaderboards.sh [BUILD_DIR] [REPEATS]   (defaults: build/bench, 5)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/bench}"
repeats="${2:-5}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRIVIA_BENCH=ON >/dev/null
cmake --build "$build" -j "${TRIVIA_JOBS:-3}" --target bench_economy_server bench_economy_redis \
  bench_economy_ranks bench_ranking_load >/dev/null

run() {  # BINARY FILTER [EXTRA...]
  local binary="$1" filter="$2"
  shift 2
  echo "== $binary ($(uptime | sed -E 's/.*(load average)/\1/'))"
  "$build/bench/$binary" --benchmark_filter="$filter" --benchmark_repetitions="$repeats" \
    --benchmark_report_aggregates_only=true "$@" 2>/dev/null |
    grep -E '_median' || true
}

run bench_economy_server 'Leaderboard|Around|RedisPage' --benchmark_enable_random_interleaving=true
run bench_economy_redis 'Zadd|Zrevrange|LoopbackRedis'
run bench_economy_ranks 'UpdateScore|PageOfSeven|RankOfPlayer'
# Five loads of each board (their repetitions are fixed in the benchmark).
echo "== bench_ranking_load ($(uptime | sed -E 's/.*(load average)/\1/'))"
"$build/bench/bench_ranking_load" 2>/dev/null | grep -E '_median'
