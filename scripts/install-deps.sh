#!/usr/bin/env bash
# Installs, from Debian's archive, everything the build and the tests need (run as root).
set -euo pipefail

packages=(
    build-essential cmake pkg-config ninja-build ccache
    libgtest-dev libgmock-dev libbenchmark-dev
    juce-modules-source-data
    zlib1g-dev libpng-dev libjpeg-dev libfreetype-dev libx11-dev libxext-dev libcairo2-dev
    clang libclang-rt-14-dev
    libsndfile1-dev libcli11-dev nlohmann-json3-dev libxml2-dev libxml2-utils
    xvfb xauth
    # Real third-party VST 2.4 cores the end-to-end suite and `aaxhost validate` run over.
    amsynth dpf-plugins-vst
)
# The Windows x64 build (mingw-w64 with the posix thread model) and its test run under Wine.
windows_packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev
    wine wine64
)
if [ "${OMBRETTE_SKIP_WINDOWS:-0}" != 1 ]; then
    packages+=("${windows_packages[@]}")
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
else
    echo "All build packages are installed."
fi

if [ "${OMBRETTE_SKIP_WINDOWS:-0}" != 1 ]; then
    # JUCE needs std::mutex and std::thread, which only the posix thread model provides.
    update-alternatives --set x86_64-w64-mingw32-g++ /usr/bin/x86_64-w64-mingw32-g++-posix >/dev/null
    update-alternatives --set x86_64-w64-mingw32-gcc /usr/bin/x86_64-w64-mingw32-gcc-posix >/dev/null
fi
