#!/usr/bin/env bash
# Configures a build tree: scripts/configure-tree.sh TREE [CMAKE-ARGUMENTS...], from the repository's
# top folder. A new tree is made with Ninja when it is installed (it keeps both cores busy through
# the whole build, where make's recursion waits between folders); a tree already there keeps its
# generator. Every tree compiles through ccache (cmake/CompilerCache.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$1
shift
generator=()
if [ ! -f "$tree/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    generator=(-G Ninja)
fi
exec cmake "${generator[@]}" -S . -B "$tree" "$@"
