#!/usr/bin/env bash
# The sanitizer builds, each a build tree of its own from the OMBRETTE_SANITIZE option:
#   build-asan  clang, AddressSanitizer + UndefinedBehaviorSanitizer with leak detection: the
#               whole suite. The same tree builds the fuzzers (OMBRETTE_FUZZ, scripts/run-fuzzers.sh),
#               so CI compiles JUCE with AddressSanitizer once.
#   build-tsan  ThreadSanitizer: the tests that run the plug-in from several threads
# Any report fails the run. "asan" or "tsan" as the first argument runs one; both by default.
# "build" or "test" as the second runs only that part (the test command builds both trees beside the
# Windows suite, then runs their suites).
# Windows are involved (editor tests), so the suites run on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
which=${1:-all}
phase=${2:-all}
case "$which/$phase" in
all/all | all/build | all/test | asan/all | asan/build | asan/test | tsan/all | tsan/build | tsan/test) ;;
*)
    echo "usage: scripts/run-sanitizers.sh [all|asan|tsan] [all|build|test]" >&2
    exit 2
    ;;
esac
building() { [ "$phase" = all ] || [ "$phase" = build ]; }
testing() { [ "$phase" = all ] || [ "$phase" = test ]; }
jobs=$(nproc)
# The AddressSanitizer suite waits on children and windows as the plain one does: one test more than
# there are cores keeps the machine busy without starving the threaded tests.
asan_test_jobs=$((jobs + 1))
supp="$PWD/tests/sanitizers"

# handle_segv=0: the validator's tests run a core that crashes on purpose and must see the signal
# itself; a crash elsewhere still fails its test.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_odr_violation=0:handle_segv=0:suppressions=$supp/asan.supp"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0:use_tls=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp"

if { [ "$which" = all ] || [ "$which" = asan ]; } && building; then
    echo "== AddressSanitizer + UndefinedBehaviorSanitizer: build"
    # Configured as scripts/run-fuzzers.sh configures it.
    CC=clang CXX=clang++ scripts/configure-tree.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBRETTE_SANITIZE=address \
        -DOMBRETTE_FUZZ=ON
    cmake --build build-asan -j"$jobs"
fi
if { [ "$which" = all ] || [ "$which" = asan ]; } && testing; then
    echo "== AddressSanitizer + UndefinedBehaviorSanitizer: whole suite"
    # The tests over third-party cores (amsynth, the DPF plug-ins) run without leak detection: those
    # cores are Debian's, not built with the sanitizer, and what they keep is reported only after
    # they are unloaded, when their frames have no module left to name. The docs' examples run with
    # them, since some of those run amsynth or a DPF plug-in as a user would (the tool's own runs are
    # leak-checked by its other tests). Every other check stays on.
    third_party='Amsynth|Dpf|realcores|DocsExample'
    # Every program loads and unloads the module and cores, and at the exit of any of them clang
    # 14's LeakSanitizer may read stale dynamic-TLS entries and crash ("Tracer caught signal 11")
    # before it reports anything: seen first in the hostile-core and aaxhost tests, since in the
    # end-to-end ones. So the leak check runs without thread-local storage as a root. That check
    # is only stricter: nothing it finds is hidden (lsan.supp names the one loader allocation it
    # then cannot place).
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build-asan --output-on-failure -j"$asan_test_jobs" \
        -E "$third_party"
    ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" xvfb-run -a -s "-screen 0 1280x1024x24" \
        ctest --test-dir build-asan --output-on-failure -j"$asan_test_jobs" -R "$third_party"
fi
if { [ "$which" = all ] || [ "$which" = tsan ]; } && building; then
    echo "== ThreadSanitizer: build"
    scripts/configure-tree.sh build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBRETTE_SANITIZE=thread
    # Only the programs that hold the threaded tests (with the module, cores and tool they run).
    cmake --build build-tsan -j"$jobs" --target ombrette_tests ombrette_e2e_tests ombrette_reliability_tests \
        ombrette_aax_support_tests ombrette_aaxhost_tests
fi
if { [ "$which" = all ] || [ "$which" = tsan ]; } && testing; then
    echo "== ThreadSanitizer: threaded tests"
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build-tsan --output-on-failure -j"$jobs" \
        -R 'ConcurrencyStress|ProcessorReentrancy|PluginEndToEnd|HostileCore|CoreReportGate|InstanceChurn|FromSeveralThreads|StoppedRun'
fi
