#!/usr/bin/env bash
# Cross-build static libpng and libjpeg-turbo for x86_64-w64-mingw32 (64-bit
# Windows) from Debian's own source packages, for the Windows build of the
# plug-in (Debian's JUCE has its bundled image codecs stripped, so JUCE's PNG
# and JPEG loaders need these libraries).
#
# Usage: scripts/build-mingw-deps.sh <cache-dir>
#
# Result:  <cache-dir>/include/{png.h,pngconf.h,pnglibconf.h,jpeglib.h,jconfig.h,
#                               jmorecfg.h,jerror.h,jpegint.h}
#          <cache-dir>/lib/{libpng16.a,libpng.a,libjpeg.a}
#          <cache-dir>/share/licenses/{libpng,libjpeg-turbo}/...
# zlib is not built: use Debian's MinGW zlib (libz-mingw-w64-dev), i.e. link
# with -lz (the static /usr/x86_64-w64-mingw32/lib/libz.a under -static).
#
# Needs (Debian packages): g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
# libz-mingw-w64-dev dpkg-dev cmake make.
#
# The script is idempotent: once it has succeeded, a stamp file in <cache-dir>
# makes later runs with the same cache dir return at once. It never changes
# the system's apt configuration: when no deb-src entries are configured it
# uses a private source list and private package lists under the cache dir.
#
# Environment: MINGW_DEPS_JOBS (parallel make jobs, default 2).

set -euo pipefail

# Bump when the recipe changes so existing caches are rebuilt.
readonly RECIPE_ID="mingw-deps-1"
readonly TRIPLE=x86_64-w64-mingw32
readonly MINGW_SYSROOT=/usr/$TRIPLE

log() { printf '==> %s\n' "$*"; }
run() { printf '+ %s\n' "$*"; "$@"; }
die() { printf 'build-mingw-deps: error: %s\n' "$*" >&2; exit 1; }

if [ "$#" -ne 1 ] || [ -z "$1" ]; then
    echo "usage: $0 <cache-dir>" >&2
    exit 2
fi

SCRIPT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
TOOLCHAIN_FILE=$(cd "$SCRIPT_DIR/../cmake" && pwd)/toolchain-mingw-w64-x86_64.cmake
CACHE_DIR=$(mkdir -p "$1" && cd "$1" && pwd)
STAMP="$CACHE_DIR/.build-mingw-deps.stamp"
JOBS=${MINGW_DEPS_JOBS:-2}

# --- 0. Already built? ---------------------------------------------------------
if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$RECIPE_ID" ] \
    && [ -f "$CACHE_DIR/lib/libpng.a" ] && [ -f "$CACHE_DIR/lib/libjpeg.a" ] \
    && [ -f "$CACHE_DIR/include/png.h" ] && [ -f "$CACHE_DIR/include/jpeglib.h" ]; then
    log "MinGW dependencies already built in $CACHE_DIR ($RECIPE_ID); nothing to do"
    exit 0
fi

# --- 1. Prerequisites ----------------------------------------------------------
log "checking prerequisites"
CC=$(command -v "$TRIPLE-gcc-posix" || true)
CXX=$(command -v "$TRIPLE-g++-posix" || true)
[ -n "$CC" ] && [ -n "$CXX" ] \
    || die "$TRIPLE-gcc-posix/g++-posix not found (apt-get install gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix)"
for tool in "$TRIPLE-ar" "$TRIPLE-ranlib" cmake make apt-get dpkg-source; do
    command -v "$tool" >/dev/null || die "'$tool' not found (needs binutils-mingw-w64-x86-64, cmake, make, dpkg-dev)"
done
[ -f "$MINGW_SYSROOT/include/zlib.h" ] && [ -f "$MINGW_SYSROOT/lib/libz.a" ] \
    || die "MinGW zlib not found in $MINGW_SYSROOT (apt-get install libz-mingw-w64-dev)"
[ -f "$TOOLCHAIN_FILE" ] || die "toolchain file not found: $TOOLCHAIN_FILE"

# All work happens in a scratch dir inside the cache dir, removed on success.
WORK="$CACHE_DIR/work"
STAGE="$WORK/stage"
log "scratch dir: $WORK"
rm -rf "$WORK"
mkdir -p "$WORK/src" "$STAGE"

# --- 2. Fetch Debian's source packages ----------------------------------------
APT_OPTS=()
if [ -n "$(apt-get indextargets 'Created-By: Sources' 2>/dev/null)" ]; then
    log "using the system's deb-src entries"
else
    # No deb-src configured: build a private source list from the Debian
    # repositories the machine already uses (same mirror, suites, components),
    # and keep its package lists and caches under the scratch dir.
    APT_DIR="$WORK/apt"
    mkdir -p "$APT_DIR/sources.list.d" "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT) $(ORIGIN)' \
            'Created-By: Packages' 2>/dev/null \
        | awk '$4 == "Debian" { print $1, $2, $3 }' | sort -u > "$APT_DIR/repos"
    if [ ! -s "$APT_DIR/repos" ]; then
        codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
        echo "http://deb.debian.org/debian $codename main" > "$APT_DIR/repos"
    fi
    signed_by=""
    if [ -f /usr/share/keyrings/debian-archive-keyring.gpg ]; then
        signed_by=" [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]"
    fi
    while read -r uri suite component; do
        echo "deb-src$signed_by $uri $suite $component"
    done < "$APT_DIR/repos" > "$APT_DIR/sources.list"
    log "no deb-src entries configured; using a private source list:"
    sed 's/^/    /' "$APT_DIR/sources.list"
    APT_OPTS=(
        -o "Dir::Etc::SourceList=$APT_DIR/sources.list"
        -o "Dir::Etc::SourceParts=$APT_DIR/sources.list.d"
        -o "Dir::State::Lists=$APT_DIR/lists"
        -o "Dir::Cache=$APT_DIR/cache"
        # The private dirs belong to the invoking user, which apt's '_apt'
        # download sandbox user could not write to.
        -o "APT::Sandbox::User=$(id -un)"
    )
    run apt-get "${APT_OPTS[@]}" -q update
fi

cd "$WORK/src"

# Fetch the newest available source version of a package; if its files cannot
# be downloaded (some mirrors/proxies lack e.g. the security archive's .dsc),
# fall back to the next older version, saying so.
fetch_source() {
    local pkg=$1 v i j tmp
    local -a versions=()
    mapfile -t versions < <(apt-cache "${APT_OPTS[@]}" showsrc --only-source "$pkg" 2>/dev/null \
                              | awk '/^Version:/ { print $2 }' | sort -u)
    [ "${#versions[@]}" -gt 0 ] || die "no source package '$pkg' in the configured deb-src lists"
    # Sort newest first with dpkg's own version ordering.
    for ((i = 0; i < ${#versions[@]}; i++)); do
        for ((j = i + 1; j < ${#versions[@]}; j++)); do
            if dpkg --compare-versions "${versions[j]}" gt "${versions[i]}"; then
                tmp=${versions[i]}; versions[i]=${versions[j]}; versions[j]=$tmp
            fi
        done
    done
    for v in "${versions[@]}"; do
        rm -rf "${WORK:?}/src/$pkg"-*/
        if run apt-get "${APT_OPTS[@]}" -q source --only-source "$pkg=$v"; then
            echo "$pkg $v" >> "$WORK/versions"
            [ "$v" = "${versions[0]}" ] \
                || log "WARNING: built $pkg $v, not the newest $pkg ${versions[0]} (its source could not be fetched)"
            return 0
        fi
        log "could not fetch $pkg $v; trying an older version"
    done
    die "could not fetch any version of source package '$pkg'"
}
fetch_source libpng1.6
fetch_source libjpeg-turbo

src_dir() {
    local d
    for d in "$WORK/src/$1"-*/; do
        [ -d "$d" ] && { echo "${d%/}"; return 0; }
    done
    die "source of $1 was not unpacked in $WORK/src"
}
PNG_SRC=$(src_dir libpng1.6)
JPEG_SRC=$(src_dir libjpeg-turbo)
log "libpng source:        $PNG_SRC"
log "libjpeg-turbo source: $JPEG_SRC"

# --- 3. libjpeg-turbo (static, no SIMD so that no nasm is needed) ------------
log "building libjpeg-turbo"
run cmake -S "$JPEG_SRC" -B "$WORK/build-jpeg" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN_FILE" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$STAGE" \
    -DCMAKE_INSTALL_LIBDIR="$STAGE/lib" \
    -DCMAKE_INSTALL_INCLUDEDIR="$STAGE/include" \
    -DENABLE_SHARED=0 -DENABLE_STATIC=1 \
    -DWITH_SIMD=0 -DWITH_TURBOJPEG=0
run cmake --build "$WORK/build-jpeg" --parallel "$JOBS"
run cmake --install "$WORK/build-jpeg"

# JUCE's JPEG loader defines JPEG_INTERNALS before including <jpeglib.h>, which
# then includes "jpegint.h". Upstream does not install that header (Debian's
# libjpeg62-turbo-dev does), so install it as Debian does.
run install -m 644 "$JPEG_SRC/jpegint.h" "$STAGE/include/jpegint.h"

# Patch jconfig.h so that 'boolean' is always typedef'd.
#
# libjpeg-turbo's Windows jconfig.h reads
#     #ifndef __RPCNDR_H__   /* don't conflict if rpcndr.h already read */
#     typedef unsigned char boolean;
#     #endif
#     #define HAVE_BOOLEAN
# i.e. it skips the typedef when <windows.h> (which pulls in rpcndr.h) came
# first and relies on rpcndr.h's global 'typedef unsigned char boolean;'.
# JUCE includes <jpeglib.h> inside its own namespace (juce::jpeglibNamespace)
# after <windows.h>, and on MinGW then does 'using jpeglibNamespace::boolean;',
# which fails unless jpeglib.h declared 'boolean' in that namespace too.
# Declaring it unconditionally as 'unsigned char' -- the very type MinGW's
# rpcndr.h uses -- is harmless: a typedef repeated with the same type is valid
# C++ and C11. It stays guarded by HAVE_BOOLEAN, libjpeg's switch for "the
# application typedefs boolean itself".
log "patching jconfig.h: always typedef boolean as unsigned char (matching MinGW's rpcndr.h)"
JCONFIG="$STAGE/include/jconfig.h"
grep -q '__RPCNDR_H__' "$JCONFIG" || die "unexpected $JCONFIG: no __RPCNDR_H__ guard to patch"
perl -0pi -e '
    s{\#ifndef\s+__RPCNDR_H__[^\n]*\n(\s*typedef\s+unsigned\s+char\s+boolean;\s*\n)\#endif[^\n]*\n}
     {/* build-mingw-deps.sh: typedef boolean even after <windows.h> (rpcndr.h\n * typedefs it as unsigned char too); JUCE needs it in its own namespace. */\n\#ifndef HAVE_BOOLEAN\n$1\#endif\n}s
' "$JCONFIG"
if grep -q '__RPCNDR_H__' "$JCONFIG" || ! grep -q '^#ifndef HAVE_BOOLEAN' "$JCONFIG"; then
    die "patching $JCONFIG failed; its boolean block is:
$(grep -n -B2 -A3 boolean "$JCONFIG")"
fi
grep -n -B1 -A3 '^#ifndef HAVE_BOOLEAN' "$JCONFIG" | sed 's/^/    /'

# --- 4. libpng (static, against Debian's MinGW zlib) --------------------------
log "building libpng"
mkdir -p "$WORK/build-png"
(
    cd "$WORK/build-png"
    # Debian's patches may leave autotools inputs newer than their outputs;
    # never try to regenerate them (no autotools needed).
    run "$PNG_SRC/configure" --host="$TRIPLE" --prefix="$STAGE" \
        --disable-shared --enable-static --disable-maintainer-mode \
        CC="$CC" AR="$TRIPLE-ar" RANLIB="$TRIPLE-ranlib" \
        CFLAGS="-O2" CPPFLAGS="-I$MINGW_SYSROOT/include" LDFLAGS="-L$MINGW_SYSROOT/lib"
    run make -j"$JOBS"
    run make install
)

# --- 5. Check the headers work the way JUCE and the plug-in use them ----------
log "checking the installed headers with $CXX"
# Plain code: <windows.h>, then libpng, then libjpeg, at global scope.
cat > "$WORK/check_global.cpp" <<'EOF'
#include <windows.h>
#include <png.h>
extern "C" {
#include <jpeglib.h>
}
int check_juce_style();
int main()
{
    jpeg_error_mgr err;
    jpeg_std_error (&err);
    return png_get_libpng_ver (nullptr)[0] == '1' ? check_juce_style() : 1;
}
EOF
# As juce_graphics does it: <windows.h> first, then <jpeglib.h> with
# JPEG_INTERNALS inside a namespace, then 'using ns::boolean'.
cat > "$WORK/check_juce_style.cpp" <<'EOF'
#include <windows.h>
#include <cstdio>
namespace jpeglib_ns {
    #define JPEG_INTERNALS
    #undef FAR
    #include <jpeglib.h>
}
namespace helpers {
    using namespace jpeglib_ns;
    using jpeglib_ns::boolean;
    static_assert (sizeof (boolean) == 1, "boolean must be unsigned char, as in rpcndr.h");
    static boolean fill (j_decompress_ptr) { return TRUE; }
}
int check_juce_style()
{
    jpeglib_ns::jpeg_source_mgr src {};
    src.fill_input_buffer = helpers::fill;
    return src.fill_input_buffer (nullptr) ? 0 : 1;
}
EOF
run "$CXX" -std=c++17 -static -O1 -I"$STAGE/include" \
    "$WORK/check_global.cpp" "$WORK/check_juce_style.cpp" -o "$WORK/check.exe" \
    -L"$STAGE/lib" -lpng16 -ljpeg -lz

# --- 6. Publish into the cache dir --------------------------------------------
log "installing into $CACHE_DIR/{include,lib}"
rm -rf "$CACHE_DIR/include" "$CACHE_DIR/lib" "$CACHE_DIR/share"
mkdir -p "$CACHE_DIR/include" "$CACHE_DIR/lib" "$CACHE_DIR/share/licenses/libpng" "$CACHE_DIR/share/licenses/libjpeg-turbo"
cp -a "$STAGE/include/." "$CACHE_DIR/include/"
# Only the static libraries; no libtool archives, pkg-config or CMake files
# (they would carry the scratch dir's paths).
cp -a "$STAGE"/lib/*.a "$CACHE_DIR/lib/"
cp -a "$PNG_SRC/LICENSE" "$CACHE_DIR/share/licenses/libpng/"
cp -a "$JPEG_SRC/LICENSE.md" "$JPEG_SRC/README.ijg" "$CACHE_DIR/share/licenses/libjpeg-turbo/"
# Debian source package versions the libraries were built from.
cp "$WORK/versions" "$CACHE_DIR/VERSIONS"

ls -l "$CACHE_DIR/lib"
rm -rf "$WORK"
echo "$RECIPE_ID" > "$STAMP"
log "done: MinGW dependencies are in $CACHE_DIR"
