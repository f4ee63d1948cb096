#!/usr/bin/env bash
# The render path in instructions: builds ombrette_render_driver and runs it under callgrind for
# every core, layout, block size and MIDI packet count, with instrumentation on only around each
# loop of blocks (the plug-in's render callback, then the core's processReplacing called directly).
# Prints instructions per block and the plug-in's own share (shell - direct), the figures the
# README quotes (own per block at 512 and 32 stereo, per MIDI event), and instance start-up against
# the core's display-text floor (ombrette_startup_driver, test cores of 8, 100 and 1000
# parameters). Linux only, needs
# valgrind. OMBRETTE_BENCH_BUILD picks the build tree (default: build), OMBRETTE_CALLGRIND_BLOCKS
# the blocks per loop (default 20), OMBRETTE_BENCH_MODULE another build of the module to measure;
# arguments pick the cores (default: test demo).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${OMBRETTE_BENCH_BUILD:-build}
blocks=${OMBRETTE_CALLGRIND_BLOCKS:-20}
cores=("$@")
[ ${#cores[@]} -gt 0 ] || cores=(test demo)
command -v valgrind >/dev/null || { echo "run-callgrind: valgrind is not installed" >&2; exit 1; }
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target ombrette_render_driver ombrette_startup_driver

configs=()
for layout in mono mono-stereo stereo; do
    for samples in 32 64 128 512 4096; do
        for midi in 0 16 1024; do
            configs+=("$layout:$samples:$midi")
        done
    done
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for core in "${cores[@]}"; do
    valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/$core.out" \
        "$build/bench/ombrette_render_driver" "$core" "$blocks" "${configs[@]}" >"$out/$core.log" 2>&1 ||
        { cat "$out/$core.log" >&2; exit 1; }
done

echo "Instructions per block (callgrind, $blocks blocks per loop); own = shell - direct"
printf "%-5s %-12s %7s %6s %12s %12s %10s\n" core layout samples midi direct shell own
for core in "${cores[@]}"; do
    # Each dump names its loop ("shell LAYOUT:SAMPLES:MIDI" or "direct ...") and holds its total.
    for dump in "$out/$core.out".*; do
        awk '/^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: /, ""); label = $0 }
             /^(summary|totals): / { total = $2 }
             END { if (label != "") print label, total }' "$dump"
    done | awk -v core="$core" -v blocks="$blocks" '
        { split($2, c, ":"); key = c[1] " " c[2] " " c[3]; t[key, $1] = $3
          if (!(key in seen)) { seen[key] = 1; order[++n] = key } }
        END {
            for (i = 1; i <= n; i++) {
                split(order[i], k, " ")
                d = t[order[i], "direct"] / blocks; s = t[order[i], "shell"] / blocks
                printf "%-5s %-12s %7d %6d %12.0f %12.0f %10.0f\n", core, k[1], k[2], k[3], d, s, s - d
            }
        }' | sort -k2,2 -k3,3n -k4,4n
done

# The dump's label and its total, one line per dump.
totals() {
    for dump in "$@"; do
        awk '/^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: /, ""); label = $0 }
             /^(summary|totals): / { total = $2 }
             END { if (label != "") print label, total }' "$dump"
    done
}

for core in "${cores[@]}"; do
    echo
    echo "Summary ($core core, stereo): own per block and per MIDI event"
    totals "$out/$core.out".* | awk -v blocks="$blocks" '
        { split($2, c, ":"); if (c[1] == "stereo") t[$1 " " c[2] " " c[3]] = $3 / blocks }
        END {
            for (n = split("32 512", size, " "); n > 0; n--) {
                s = size[n]; own = t["shell " s " 0"] - t["direct " s " 0"]
                midi = (t["shell " s " 1024"] - t["direct " s " 1024"] - own) / 1024
                printf "  blocks of %4d: %6.0f own per block, %5.1f per MIDI event\n", s, own, midi
            }
        }'
done

instances=3
valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/startup.out" \
    "$build/bench/ombrette_startup_driver" "$instances" 8 100 1000 >"$out/startup.log" 2>&1 ||
    { cat "$out/startup.log" >&2; exit 1; }
echo
echo "Instance start-up (construction and Initialize through the host) against the core's own"
echo "display texts (101 per parameter, the value set before each), instructions per instance"
totals "$out/startup.out".* | awk -v n="$instances" '
    { t[$1, $2] = $3 / n; if (!($2 in seen)) { seen[$2] = 1; order[++count] = $2 } }
    END {
        printf "  %10s %14s %14s %7s\n", "parameters", "start-up", "floor", "ratio"
        for (i = 1; i <= count; i++) {
            p = order[i]
            printf "  %10d %14.0f %14.0f %7.2f\n", p, t["startup", p], t["floor", p], t["startup", p] / t["floor", p]
        }
    }'
