#!/usr/bin/env bash
# Configures and builds the Linux tree in ./build and, unless OMBRETTE_SKIP_WINDOWS=1, the Windows
# x64 tree in ./build-win (cross-built with mingw-w64). Pass "linux" or "windows" to build one.
# Each tree then packs its bundle (CPack) into <tree>/package/ (docs/shipping.md).
set -euo pipefail
cd "$(dirname "$0")/.."
which=${1:-all}
jobs=$(nproc)

if [ "$which" = all ] || [ "$which" = linux ]; then
    scripts/configure-tree.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j"$jobs"
    cmake --build build --target package
fi
if { [ "$which" = all ] && [ "${OMBRETTE_SKIP_WINDOWS:-0}" != 1 ]; } || [ "$which" = windows ]; then
    scripts/configure-tree.sh build-win -DOMBRETTE_TARGET_WINDOWS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build-win -j"$jobs"
    cmake --build build-win --target package
fi
