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
# The Windows target is a lane of its own, beside the Linux steps: its libraries (looked up, or
# cross-built while the cache lacks them), its build, then its suite under Wine. Much of that waits
# on one process (configure scripts, Wine's single server), so the Linux build, the Linux suite and
# the sanitizer trees' builds fill the cores it leaves free. Its output goes to a log and is shown
# when the lane is waited for, before the sanitizer suites, which then have the machine alone.
windows_libraries() {
    if ! scripts/build-mingw-deps.sh "$cache_dir/mingw-deps" build-win/mingw-deps >build-win/mingw-deps.log 2>&1; then
        tail -n 60 build-win/mingw-deps.log
        echo "scripts/build-mingw-deps.sh failed; its whole output is in build-win/mingw-deps.log" >&2
        return 1
    fi
    tail -n 1 build-win/mingw-deps.log
}
windows_lane() {
    step "Windows libraries" windows_libraries
    step "Windows build" scripts/build.sh windows
    # Under Wine a test process now and then fails to start or hangs: a failed test runs once
    # more, and passes only if that run passes (ctest names every repeated test).
    step "Windows suite (Wine)" xvfb-run -a -s "-screen 0 1280x1024x24" \
        ctest --test-dir build-win --output-on-failure -j"$jobs" --repeat until-pass:2
}
lane_pid=""
lane_log=build-win/lane.log
lane_started=$SECONDS
if [ "${OMBRETTE_SKIP_WINDOWS:-0}" != 1 ]; then
    mkdir -p build-win
    echo "== Windows lane: libraries, build and suite beside the next steps (output in $lane_log)"
    # A process group of its own, so that a step that fails here ends the whole lane with the run.
    export cache_dir jobs
    setsid bash -c "set -euo pipefail; $(declare -f step windows_libraries windows_lane); windows_lane" >"$lane_log" 2>&1 &
    lane_pid=$!
    trap 'kill -- -"$lane_pid" 2>/dev/null || true' EXIT
fi
windows_lane_end() {
    local status=0
    wait "$lane_pid" || status=$?
    lane_pid=""
    if [ "$status" -ne 0 ]; then
        cat "$lane_log"
        echo "== The Windows lane failed ($status); its whole output is above and in $lane_log" >&2
        return 1
    fi
    # Its steps' times, and the suite's summary.
    grep -E '^== |tests passed|tests failed|Total Test time' "$lane_log"
    # Tests that passed only on their second run.
    grep -E '\*\*\*(Failed|Timeout|Exception)' "$lane_log" || true
    echo "(the lane ran $((SECONDS - lane_started)) s beside the steps above)"
}
step "Linux build" scripts/build.sh linux
# Most Linux tests wait (on a core's display update, an editor's idle, a child's end) more than they
# compute: twice as many at once as there are cores keeps the machine busy.
step "Linux suite" xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure -j"$((jobs * 2))"
# The whole suite under AddressSanitizer + UndefinedBehaviorSanitizer, the threaded tests under
# ThreadSanitizer, and the fuzzers, built in the same AddressSanitizer tree. The fuzzers run for a
# set time each whatever else runs, so they take their turn beside the Windows suite; the sanitizer
# suites, whose tests wait on time limits, run once the Windows lane has ended.
step "AddressSanitizer build" scripts/run-sanitizers.sh asan build
step "ThreadSanitizer build" scripts/run-sanitizers.sh tsan build
step "Fuzzers" scripts/run-fuzzers.sh 30
if [ -n "$lane_pid" ]; then
    step "Windows lane" windows_lane_end
fi
step "AddressSanitizer suite" scripts/run-sanitizers.sh asan test
step "ThreadSanitizer suite" scripts/run-sanitizers.sh tsan test
echo "== Compiler cache ($CCACHE_DIR):"
ccache --show-stats 2>/dev/null | sed -n '1,/Local storage/p' | sed '$d' || true
echo "== All steps passed in $SECONDS s"
