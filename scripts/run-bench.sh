#!/usr/bin/env bash
# Builds the benchmarks (Linux only) and runs them, printing Google Benchmark's tables and then
# summaries:
#   - processBlock / direct processReplacing, per block size and MIDI event count (ombrette_bench);
#   - the plug-in's render callback as the host calls it (one context, eight contexts) against the
#     same core's processReplacing called directly, per core, layout, block size and MIDI packets;
#   - instance start-up against the core's own display-text floor, and registration;
#   - chunk save and restore.
# OMBRETTE_BENCH_BUILD picks the build tree (default: build), OMBRETTE_BENCH_MIN_TIME the seconds
# per benchmark (default 0.05). Extra arguments go to both programs (e.g. --benchmark_filter=Render/demo).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${OMBRETTE_BENCH_BUILD:-build}
min_time=${OMBRETTE_BENCH_MIN_TIME:-0.05}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target ombrette_bench ombrette_plugin_bench

csv=$(mktemp)
plugin_csv=$(mktemp)
trap 'rm -f "$csv" "$plugin_csv"' EXIT
"$build"/bench/ombrette_bench --benchmark_min_time="$min_time" --benchmark_out="$csv" \
    --benchmark_out_format=csv "$@"
"$build"/bench/ombrette_plugin_bench --benchmark_min_time="$min_time" --benchmark_out="$plugin_csv" \
    --benchmark_out_format=csv "$@"

# CPU time of a CSV row in nanoseconds.
to_ns='function ns(t, unit) { return unit == "us" ? t * 1e3 : unit == "ms" ? t * 1e6 : unit == "s" ? t * 1e9 : t }'

echo
echo "processBlock / direct processReplacing (CPU time per block)"
awk -F, "$to_ns"'
    /^"(ProcessBlock|DirectProcessReplacing)\/samples:[0-9]+\/events:[0-9]+"/ {
        name = $1; gsub(/"/, "", name)
        split(name, part, "/")
        sub("samples:", "", part[2]); sub("events:", "", part[3])
        key = part[2] " " part[3]
        if (part[1] == "ProcessBlock") block[key] = ns($4, $5); else direct[key] = ns($4, $5)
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

echo
echo "Render callback (shell) / direct processReplacing, CPU time per call; own = shell - direct;"
echo "x8: one call with eight instances' contexts against eight direct calls, per instance"
awk -F, "$to_ns"'
    /^"Render\// {
        name = $1; gsub(/"/, "", name)
        split(name, part, "/")
        sub("samples:", "", part[4]); sub("midi:", "", part[5])
        key = part[2] " " part[3] " " part[4] " " part[5]
        t[key, part[6]] = ns($4, $5)
        if (!(key in seen)) { seen[key] = 1; order[++count] = key }
    }
    END {
        printf "%-5s %-12s %7s %6s %12s %12s %7s %10s %12s %12s %7s\n", "core", "layout", "samples", "midi",
               "direct", "shell", "ratio", "own", "direct x8", "shell x8", "ratio"
        for (i = 1; i <= count; i++) {
            key = order[i]
            split(key, k, " ")
            d = t[key, "direct"]; s = t[key, "shell"]; d8 = t[key, "directx8"] / 8; s8 = t[key, "shellx8"] / 8
            if (d == 0 || d8 == 0) continue
            printf "%-5s %-12s %7d %6d %9.1f ns %9.1f ns %7.3f %7.1f ns %9.1f ns %9.1f ns %7.3f\n", k[1], k[2], k[3],
                   k[4], d, s, s / d, s - d, d8, s8, s8 / d8
        }
    }' "$plugin_csv"

echo
echo "Instance start-up (construction + Initialize) against the core's 101 display texts per parameter"
awk -F, "$to_ns"'
    /^"InstanceStartUp\/params:/ { n = $1; gsub(/[^0-9]/, "", n); up[n] = ns($4, $5); order[++count] = n }
    /^"CoreDisplayFloor\/params:/ { n = $1; gsub(/[^0-9]/, "", n); floor_[n] = ns($4, $5) }
    /^"Registration"/ { reg = ns($4, $5) }
    END {
        printf "%8s %14s %14s %8s\n", "params", "start-up", "floor", "ratio"
        for (i = 1; i <= count; i++) {
            n = order[i]
            if (floor_[n] == 0) continue
            printf "%8d %11.1f us %11.1f us %8.2f\n", n, up[n] / 1e3, floor_[n] / 1e3, up[n] / floor_[n]
        }
        if (reg > 0) printf "Registration (ACFRegisterPlugin): %.1f us\n", reg / 1e3
    }' "$plugin_csv"

echo
echo "Chunks: save and restore through the host (CPU time per call, throughput of the chunk's bytes)"
awk -F, "$to_ns"'
    /^"(Save|Restore)(All|Elck)\/(params|chunk)\/[0-9]+"/ {
        name = $1; gsub(/"/, "", name)
        split(name, part, "/")
        op = part[1]; chunk = (op ~ /All$/) ? "All " : "elck"; sub(/(All|Elck)$/, "", op)
        key = chunk "|" part[2] "|" part[3]
        t[key, op] = ns($4, $5); if (op == "Save") b[key] = $6
        if (!(key in seen)) { seen[key] = 1; order[++count] = key }
    }
    /^"ChunkCopyFloor\/[0-9]+"/ { n = $1; gsub(/[^0-9]/, "", n); copy[n] = ns($4, $5) }
    END {
        for (n in copy) printf "One memcpy of %d bytes (the floor): %.1f us\n", n, copy[n] / 1e3
        printf "%-8s %-7s %9s %13s %13s %11s\n", "chunk", "shape", "size", "save", "restore", "save MB/s"
        for (i = 1; i <= count; i++) {
            key = order[i]
            split(key, k, "|")
            printf "%-8s %-7s %9s %10.1f us %10.1f us %11.0f\n", sprintf("%c%s%c", 39, k[1], 39), k[2], k[3], t[key, "Save"] / 1e3,
                   t[key, "Restore"] / 1e3, b[key] / 1e6
        }
    }' "$plugin_csv"
