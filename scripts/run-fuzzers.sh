#!/usr/bin/env bash
# Builds every fuzzer in fuzz/ (fuzz/NameFuzzer.cpp) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, writes its seed corpus with fuzz/NameSeeds.cpp when
# there is one, and runs it for a bounded time: the first argument in seconds, 60 by default.
# Any finding (crash, sanitizer report, leak, time-out) fails the script; the input that caused
# it is kept as build-fuzz/artifacts/Name-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
out=build-fuzz
mkdir -p "$out/objects" "$out/artifacts"

flags=(-std=c++17 -O1 -g -fno-omit-frame-pointer -Wall -Wextra -I.)
sanitizers=address,undefined
# The support library and the platform layer, instrumented for coverage but without a main.
objects=()
for source in aax_support/*.cpp platform/posix/Win32Posix.cpp; do
    object="$out/objects/$(echo "$source" | tr / _).o"
    clang++ "${flags[@]}" -fsanitize=fuzzer-no-link,$sanitizers -fno-sanitize-recover=all -c "$source" -o "$object"
    objects+=("$object")
done

for fuzzer in fuzz/*Fuzzer.cpp; do
    name=$(basename "$fuzzer" .cpp)
    stem=${name%Fuzzer}
    echo "== $name: building"
    clang++ "${flags[@]}" -fsanitize=fuzzer,$sanitizers -fno-sanitize-recover=all "$fuzzer" "${objects[@]}" \
        -o "$out/$name" -ldl -pthread
    corpus="$out/corpus/$stem"
    mkdir -p "$corpus"
    if [ -f "fuzz/${stem}Seeds.cpp" ]; then
        clang++ "${flags[@]}" -fsanitize=$sanitizers -fno-sanitize-recover=all "fuzz/${stem}Seeds.cpp" \
            "${objects[@]}" -o "$out/${stem}Seeds" -ldl -pthread
        "$out/${stem}Seeds" "$corpus"
    fi
    echo "== $name: running for $seconds s"
    "$out/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
        -artifact_prefix="$out/artifacts/$stem-" "$corpus"
done
