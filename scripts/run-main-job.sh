#!/usr/bin/env bash
# The main job: set-up, build, then load the plug-in bundle and print what it holds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build/host/ombrette_probe "build/Plug-Ins/LKH Ombrette.aaxplugin/Contents/x86_64-linux/LKH Ombrette.aaxplugin"
