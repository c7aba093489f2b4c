#!/usr/bin/env bash
# Whole games per second on 1, 2 and 4 trivia-server processes over PostgreSQL and Redis behind
# HAProxy (bench_cluster_games of a release build), with what each part spent meanwhile: every two
# seconds, the cores used by the servers, PostgreSQL, HAProxy, Redis, the benchmark's 64 clients and
# everything else on the machine, and the load average. The part near its cores (or the machine
# near all of them) is where the run saturates.
# Usage: bench/cluster_games.sh [BUILD_DIR]   (default build/rel, configured with -DTRIVIA_BENCH=ON)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/rel}"
cmake --build "$build" --target bench_cluster_games trivia-server >/dev/null
"$build/bench/bench_cluster_games" --benchmark_counters_tabular=true &
bench=$!
python3 - "$bench" <<'PY' >&2 &
import os, sys, time
bench = int(sys.argv[1])
parts = {"trivia-server": "servers", "postgres": "postgresql", "haproxy": "haproxy",
         "redis-server": "redis", "bench_cluster_g": "clients"}
tick = os.sysconf("SC_CLK_TCK")
def sample():
    use = {p: 0 for p in list(parts.values()) + ["other"]}
    for pid in os.listdir("/proc"):
        if not pid.isdigit(): continue
        try:
            with open("/proc/%s/stat" % pid) as f: text = f.read()
        except OSError: continue
        name = text[text.index("(") + 1:text.rindex(")")]
        fields = text[text.rindex(")") + 2:].split()
        use[parts.get(name, "other")] += int(fields[11]) + int(fields[12])
    return use
before, at = sample(), time.time()
while os.path.exists("/proc/%d" % bench):
    time.sleep(2)
    now, t = sample(), time.time()
    cores = {k: (now[k] - before.get(k, 0)) / tick / (t - at) for k in now}
    if cores["servers"] > 0.05:
        print("  cores: " + "  ".join("%s %.1f" % (k, max(0.0, v)) for k, v in cores.items()) +
              "  load %s" % open("/proc/loadavg").read().split()[0], flush=True)
    before, at = now, t
PY
sampler=$!
wait "$bench"
kill "$sampler" 2>/dev/null || true
