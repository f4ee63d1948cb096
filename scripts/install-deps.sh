#!/usr/bin/env bash
# Installs, from Debian's archive, everything the build and the tests need (run as root).
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    juce-modules-source-data
    zlib1g-dev libpng-dev libjpeg-dev libfreetype-dev libx11-dev libxext-dev libcairo2-dev
    clang libclang-rt-14-dev
)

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
