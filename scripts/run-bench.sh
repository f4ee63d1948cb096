#!/usr/bin/env bash
# Builds the benchmarks in ./build and runs them (Linux only): Google Benchmark's table, then the
# ratio of processBlock to a direct processReplacing call on the same core and buffers, for every
# block size and MIDI event count. Extra arguments go to the benchmark program
# (e.g. --benchmark_filter=ProcessBlock).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target ombrette_bench

csv=$(mktemp)
trap 'rm -f "$csv"' EXIT
build/bench/ombrette_bench --benchmark_out="$csv" --benchmark_out_format=csv "$@"

echo
echo "processBlock / direct processReplacing (CPU time per block)"
awk -F, '
    /^"(ProcessBlock|DirectProcessReplacing)\/samples:[0-9]+\/events:[0-9]+"/ {
        name = $1; gsub(/"/, "", name)
        split(name, part, "/")
        sub("samples:", "", part[2]); sub("events:", "", part[3])
        key = part[2] " " part[3]
        if (part[1] == "ProcessBlock") block[key] = $4; else direct[key] = $4
        if (!(key in seen)) { seen[key] = 1; order[++count] = key }
    }
    END {
        printf "%8s %8s %14s %14s %8s\n", "samples", "events", "processBlock", "direct", "ratio"
        for (i = 1; i <= count; i++) {
            key = order[i]
            if (!(key in block) || !(key in direct) || direct[key] == 0) continue
            split(key, k, " ")
            printf "%8d %8d %11.1f ns %11.1f ns %8.2f\n", k[1], k[2], block[key], direct[key], block[key] / direct[key]
        }
    }' "$csv"
