#!/usr/bin/env bash
# The whole test suite: set-up, build both targets, then every test through CTest, each suite on a
# virtual display: the Linux suite natively (its editor tests open real X11 windows), the Windows
# suite under Wine (Wine needs a display to create JUCE's message window). OMBRETTE_SKIP_WINDOWS=1 runs the Linux suite alone.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
jobs=$(nproc)

echo "== Linux suite"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure -j"$jobs"

if [ "${OMBRETTE_SKIP_WINDOWS:-0}" != 1 ]; then
    echo "== Windows suite (Wine)"
    # Under Wine a test process now and then fails to start or hangs on a loaded machine: a failed
    # test runs once more, and passes only if that run passes (ctest names every repeated test).
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build-win --output-on-failure -j"$jobs" \
        --repeat until-pass:2
fi
# The sanitizer trees: the whole suite under AddressSanitizer + UndefinedBehaviorSanitizer, the
# threaded tests under ThreadSanitizer; then the fuzzers, built in the same AddressSanitizer tree.
scripts/run-sanitizers.sh
scripts/run-fuzzers.sh 30
