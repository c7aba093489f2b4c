#!/usr/bin/env bash
# Whole games per second (JugarTrivolta then NewScoreSystem, 10 answers) of one trivia-server on
# SQLite over loopback at 1, 16 and 64 keep-alive clients, beside the bare front's floor at 64 clients
# and the server's own write capacity (the same calls without HTTP, bench_economy_server's
# BM_WholeGamesInProcess), each run REPEATS times in turn; prints the medians, the median of each
# run's 64-client ratio to its floor, and the load of the machine before and after.
# Usage: bench/whole_games.sh [BUILD_DIR] [REPEATS]   (defaults: build/rel, 5)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/rel}"
repeats="${2:-5}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRIVIA_BENCH=ON -DTRIVIA_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "${TRIVIA_JOBS:-3}" --target bench_economy_server >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "load before: $(uptime | sed 's/.*load average: //') ($(nproc) cores)"
for i in $(seq "$repeats"); do
  "$build/bench/bench_economy_server" --benchmark_filter='WholeGames' --benchmark_format=json \
    --benchmark_out="$work/run-$i.json" --benchmark_out_format=json >/dev/null 2>"$work/run-$i.err"
done
echo "load after:  $(uptime | sed 's/.*load average: //')"

python3 - "$work" "$repeats" <<'PY'
import json, statistics, sys
work, repeats = sys.argv[1], int(sys.argv[2])
runs = []
for i in range(1, repeats + 1):
    with open(f"{work}/run-{i}.json") as f:
        runs.append({b["name"].split("/")[0] + "/" + b["name"].split("/")[-1]: b["items_per_second"]
                     for b in json.load(f)["benchmarks"]})
names = sorted({n for r in runs for n in r}, key=lambda n: (n.split("/")[0], int(n.split(":")[-1])))
print(f"games/s, median of {repeats} runs (each run's figures in brackets):")
for n in names:
    values = [r[n] for r in runs if n in r]
    print(f"  {n:38s} {statistics.median(values) / 1000:8.2f}k  [{' '.join(f'{v / 1000:.1f}k' for v in values)}]")
ratios = [r["BM_WholeGamesLoopback/threads:64"] / r["BM_WholeGamesBareFloor/threads:64"] for r in runs]
print(f"64 clients / bare floor of the same run: median {statistics.median(ratios):.3f}x "
      f"[{' '.join(f'{x:.3f}' for x in ratios)}]")
PY
