#!/usr/bin/env bash
# Builds the fuzzers of fuzz/ (fuzz/NameFuzzer.cpp, libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and their seed writers (fuzz/NameSeeds.cpp) in the clang sanitizer
# tree build-asan, the same tree scripts/run-sanitizers.sh runs the suite in, writes each seed
# corpus and runs each fuzzer for a bounded time, as many at once as the machine has cores: the first
# argument in seconds, 60 by default.
# A second argument picks one fuzzer by name ("State", "Midi", ...).
# Any finding (crash, sanitizer report, leak, time-out) fails the script once every fuzzer has
# run; the input that caused it is kept as build-asan/artifacts/Name-*. What the fuzzers found
# new stays in build-asan/fuzz/corpus/Name and is fuzzed again on the next run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
only=${2:-}
tree=build-asan
echo "== Fuzzers: build"
# Configured as scripts/run-sanitizers.sh configures it: one tree for the suite and the fuzzers.
CC=clang CXX=clang++ scripts/configure-tree.sh "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBRETTE_SANITIZE=address \
    -DOMBRETTE_FUZZ=ON
cmake --build "$tree" -j"$(nproc)" --target ombrette_fuzzers

bin="$tree/fuzz/bin"
mkdir -p "$tree/artifacts"
export ASAN_OPTIONS="detect_leaks=1:detect_odr_violation=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# One fuzzer a core at a time (libFuzzer runs one process of one thread); each one's output follows
# in one piece when it has ended.
logs="$tree/fuzz/logs"
rm -rf "$logs"
mkdir -p "$logs"
fuzz_one() {
    local name=$1 stem=$2
    local corpus="$tree/fuzz/corpus/$stem" seeds="$tree/fuzz/seeds/$stem"
    rm -rf "$seeds"
    mkdir -p "$corpus" "$seeds"
    if [ -x "$bin/${stem}Seeds" ]; then
        "$bin/${stem}Seeds" "$seeds" || return 1
    fi
    echo "== $name: running for $seconds s"
    # No display: the editor's calls run without a window, as on a render server.
    env -u DISPLAY "$bin/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
        -print_final_stats=1 -artifact_prefix="$tree/artifacts/$stem-" "$corpus" "$seeds"
}
names=()
pids=()
finish() {
    local i=$1 status=0
    wait "${pids[$i]}" || status=$?
    cat "$logs/${names[$i]}.log"
    [ "$status" -eq 0 ] || failed+=("${names[$i]}")
}
failed=()
first=0
for source in fuzz/*Fuzzer.cpp; do
    name=$(basename "$source" .cpp)
    stem=${name%Fuzzer}
    if [ -n "$only" ] && [ "$only" != "$stem" ]; then
        continue
    fi
    if [ $((${#pids[@]} - first)) -ge "$(nproc)" ]; then
        finish "$first"
        first=$((first + 1))
    fi
    fuzz_one "$name" "$stem" >"$logs/$name.log" 2>&1 &
    names+=("$name")
    pids+=("$!")
done
for ((i = first; i < ${#pids[@]}; i++)); do
    finish "$i"
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzers with findings: ${failed[*]} (inputs in $tree/artifacts/)" >&2
    exit 1
fi
