#!/usr/bin/env bash
# aaxhost's render and generate beside sox: makes ten minutes of stereo 48 kHz in a temporary
# folder, renders it through the demo core without and with --plot, copies it with sox, and prints
# each one's best wall time over OMBRETTE_SPEED_RUNS runs (default 3), its real-time factor, its
# wall time against sox's and its peak memory (generate streams: its peak does not grow with the
# length). Arguments name other aaxhost builds to measure beside the tree's, over the tree's
# plug-in bundle (an older build kept to compare). Linux only; needs sox and GNU time
# (/usr/bin/time). OMBRETTE_BENCH_BUILD picks the build tree (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${OMBRETTE_BENCH_BUILD:-build}
runs=${OMBRETTE_SPEED_RUNS:-3}
seconds=600
command -v sox >/dev/null || { echo "run-render-speed: sox is not installed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "run-render-speed: GNU time (/usr/bin/time) is not installed" >&2; exit 1; }
cmake --build "$build" --target aaxhost >/dev/null
bundle="$PWD/$build/Plug-Ins/LKH Ombrette.aaxplugin"
tools=("$PWD/$build/aaxhost/aaxhost" "$@")

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
in="$out/in.wav"

# The best wall time of the command over the runs, and its peak memory in KB: "SECONDS KB".
best() {
    local best="" peak=0 wall kb
    for _ in $(seq "$runs"); do
        /usr/bin/time -f "%e %M" -o "$out/time" "$@" >/dev/null 2>"$out/log" || { cat "$out/log" >&2; exit 1; }
        read -r wall kb <"$out/time"
        if [ -z "$best" ] || awk -v a="$wall" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$wall; fi
        [ "$kb" -gt "$peak" ] && peak=$kb
    done
    echo "$best $peak"
}

# One row: wall time, real-time factor, wall time against sox's, peak memory.
show() {
    awk -v l="$1" -v w="$2" -v k="$3" -v s="$seconds" -v x="$sox" 'BEGIN {
        w = w > 0 ? w : 0.005
        printf "%-44s %7.2f s %7.0fx %7.1fx %8.1f MB\n", l, w, s / w, w / (x > 0 ? x : 0.005), k / 1000 }'
}

row() {
    local label=$1 wall kb
    shift
    read -r wall kb < <(best "$@")
    show "$label" "$wall" "$kb"
}

"${tools[0]}" generate --audio "$in" --seconds "$seconds" --channels 2 >/dev/null
read -r sox soxkb < <(best sox "$in" "$out/sox.wav")
echo "$seconds s of stereo 48 kHz 32-bit float WAV ($(($(stat -c %s "$in") / 1000000)) MB), best of $runs runs"
printf "%-44s %9s %8s %8s %11s\n" "" "wall" "x real" "x sox" "peak"
show "sox (a copy)" "$sox" "$soxkb"
for tool in "${tools[@]}"; do
    name=$([ "$tool" = "${tools[0]}" ] && echo aaxhost || echo "$tool")
    row "$name generate" "$tool" generate --audio "$out/tone.wav" --seconds "$seconds" --channels 2
    row "$name render" "$tool" render "$in" "$out/out.wav" --overwrite --bundle "$bundle"
    row "$name render --plot" "$tool" render "$in" "$out/out.wav" --overwrite --plot "$out/plot.png" \
        --bundle "$bundle"
done
