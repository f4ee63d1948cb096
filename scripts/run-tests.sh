#!/usr/bin/env bash
# The whole test suite: set-up, build both targets, then every test through CTest, each suite on a
# virtual display: the Linux suite natively (its editor tests open real X11 windows), the Windows
# suite under Wine (Wine needs a display to create JUCE's message window); then the sanitizer
# trees and the fuzzers. OMBRETTE_SKIP_WINDOWS=1 leaves the Windows target out. Each step prints
# how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

step() {
    local name=$1
    shift
    local started=$SECONDS
    echo "== $name"
    "$@"
    echo "== $name: $((SECONDS - started)) s"
}

step "Set-up" scripts/install-deps.sh
# Every tree compiles through one compiler cache (cmake/CompilerCache.cmake); its counts are zeroed
# here and printed at the end: how much of this run's compiling the cache answered.
cache_dir=${OMBRETTE_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/lkh-ombrette}
export CCACHE_DIR="$cache_dir/ccache"
ccache --zero-stats >/dev/null 2>&1 || true
# The Windows tree's libraries (scripts/build-mingw-deps.sh) are looked up, and cross-built when the
# cache does not hold them yet, beside the Linux build: much of that is downloading and configure
# scripts of one process each, which leave a core free.
deps_pid=""
if [ "${OMBRETTE_SKIP_WINDOWS:-0}" != 1 ]; then
    mkdir -p build-win
    scripts/build-mingw-deps.sh "$cache_dir/mingw-deps" build-win/mingw-deps >build-win/mingw-deps.log 2>&1 &
    deps_pid=$!
    # A step that fails ends the run: the libraries' build ends with it (its scratch folder is
    # cleared by the next one, under the cache's lock).
    trap 'kill "$deps_pid" 2>/dev/null || true' EXIT
fi
windows_libraries() {
    local status=0
    wait "$deps_pid" || status=$?
    if [ "$status" -ne 0 ]; then
        tail -n 60 build-win/mingw-deps.log
        echo "scripts/build-mingw-deps.sh failed ($status); its whole output is in build-win/mingw-deps.log" >&2
        return 1
    fi
    tail -n 1 build-win/mingw-deps.log
}
step "Linux build" scripts/build.sh linux
# Most Linux tests wait (on a core's display update, an editor's idle, a child's end) more than they
# compute: twice as many at once as there are cores keeps the machine busy.
step "Linux suite" xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure -j"$((jobs * 2))"

if [ "${OMBRETTE_SKIP_WINDOWS:-0}" != 1 ]; then
    step "Windows libraries" windows_libraries
    step "Windows build" scripts/build.sh windows
    # Under Wine a test process now and then fails to start or hangs on a loaded machine: a failed
    # test runs once more, and passes only if that run passes (ctest names every repeated test).
    step "Windows suite (Wine)" xvfb-run -a -s "-screen 0 1280x1024x24" \
        ctest --test-dir build-win --output-on-failure -j"$jobs" --repeat until-pass:2
fi
# The whole suite under AddressSanitizer + UndefinedBehaviorSanitizer, the threaded tests under
# ThreadSanitizer; then the fuzzers, built in the same AddressSanitizer tree.
step "AddressSanitizer tree" scripts/run-sanitizers.sh asan
step "ThreadSanitizer tree" scripts/run-sanitizers.sh tsan
step "Fuzzers" scripts/run-fuzzers.sh 30
echo "== Compiler cache ($CCACHE_DIR):"
ccache --show-stats 2>/dev/null | sed -n '1,/Local storage/p' | sed '$d' || true
echo "== All steps passed in $SECONDS s"
