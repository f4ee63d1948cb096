#!/usr/bin/env bash
# Cross-build static libraries for x86_64-w64-mingw32 (64-bit Windows) from
# Debian's own source packages, which Debian ships for Linux only:
#  - libpng and libjpeg-turbo for the plug-in (Debian's JUCE has its bundled
#    image codecs stripped, so JUCE's PNG and JPEG loaders need them);
#  - libsndfile (with FLAC, Ogg, Vorbis and Opus), cairo (image surface, PNG,
#    win32 fonts) over pixman, and libxml2 (parser and xmlTextWriter) for the
#    aaxhost tool (cmake/ToolDeps.cmake links them).
# Only the libraries are built: no programs, tests, examples or docs, and
# every feature the project does not use is off.
#
# Usage: scripts/build-mingw-deps.sh <cache-root> <link>
#
# The libraries are kept outside any build tree, in <cache-root>/<key>/, where
# the key hashes the recipe (this script and the MinGW toolchain file), the
# compilers (their versions and the MinGW runtime's and zlib's packages) and
# the sources (the deb-src records of every source package, with their files'
# checksums). A tree, or a fresh clone, that asks for the same key gets the
# folder that is there; a change to any of them builds a new one. <link> (the
# tree's mingw-deps) is made a symbolic link to the folder. The three most
# recently used folders are kept, older ones removed.
#
# Result:  <key-dir>/include/{png.h,pngconf.h,pnglibconf.h,jpeglib.h,jconfig.h,
#                             jmorecfg.h,jerror.h,jpegint.h,sndfile.h,FLAC/,ogg/,
#                             vorbis/,opus/,pixman-1/,cairo/,libxml2/libxml/}
#          <key-dir>/lib/{libpng16.a,libpng.a,libjpeg.a,libsndfile.a,libFLAC.a,
#                         libvorbisenc.a,libvorbis.a,libopus.a,libogg.a,
#                         libcairo.a,libpixman-1.a,libxml2.a,...}
#          <key-dir>/share/licenses/<package>/...
#          <key-dir>/VERSIONS (the Debian source versions built)
#          <key-dir>/RECIPE (the recipe's hashes, which CMake compares)
# zlib is not built: use Debian's MinGW zlib (libz-mingw-w64-dev), i.e. link
# with -lz (the static /usr/x86_64-w64-mingw32/lib/libz.a under -static).
#
# Needs (Debian packages): g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
# libz-mingw-w64-dev dpkg-dev cmake make pkg-config.
#
# It never changes the system's apt configuration: when no deb-src entries are
# configured it makes a private source list, from the Debian repositories the
# machine is configured with, and keeps its package lists under <cache-root>.
#
# Environment: MINGW_DEPS_JOBS (parallel make jobs, default 2).

set -euo pipefail

readonly TRIPLE=x86_64-w64-mingw32
readonly MINGW_SYSROOT=/usr/$TRIPLE
readonly SOURCE_PACKAGES=(libpng1.6 libjpeg-turbo libogg libvorbis opus flac libsndfile pixman cairo libxml2)
# Folders of other keys kept besides the one in use.
readonly KEEP_OTHERS=2

log() { printf '==> %s\n' "$*"; }
run() { printf '+ %s\n' "$*"; "$@"; }
die() { printf 'build-mingw-deps: error: %s\n' "$*" >&2; exit 1; }

if [ "$#" -ne 2 ] || [ -z "$1" ] || [ -z "$2" ]; then
    echo "usage: $0 <cache-root> <link>" >&2
    exit 2
fi

SCRIPT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
TOOLCHAIN_FILE=$(cd "$SCRIPT_DIR/../cmake" && pwd)/toolchain-mingw-w64-x86_64.cmake
CACHE_ROOT=$(mkdir -p "$1" && cd "$1" && pwd)
LINK=$2
JOBS=${MINGW_DEPS_JOBS:-2}

# Every library and top-level header the project links or includes.
readonly RESULT_FILES=(
    lib/libpng16.a lib/libpng.a lib/libjpeg.a
    lib/libsndfile.a lib/libFLAC.a lib/libvorbisenc.a lib/libvorbis.a lib/libopus.a lib/libogg.a
    lib/libcairo.a lib/libpixman-1.a lib/libxml2.a
    include/png.h include/jpeglib.h include/sndfile.h include/cairo/cairo.h
    include/libxml2/libxml/xmlwriter.h
)
complete() {
    local f
    [ -f "$1/RECIPE" ] || return 1
    for f in "${RESULT_FILES[@]}"; do
        [ -f "$1/$f" ] || return 1
    done
}

# --- 1. Prerequisites ----------------------------------------------------------
log "checking prerequisites"
CC=$(command -v "$TRIPLE-gcc-posix" || true)
CXX=$(command -v "$TRIPLE-g++-posix" || true)
[ -n "$CC" ] && [ -n "$CXX" ] \
    || die "$TRIPLE-gcc-posix/g++-posix not found (apt-get install gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix)"
for tool in "$TRIPLE-ar" "$TRIPLE-ranlib" cmake make pkg-config apt-get dpkg-source sha256sum; do
    command -v "$tool" >/dev/null || die "'$tool' not found (needs binutils-mingw-w64-x86-64, cmake, make, pkg-config, dpkg-dev)"
done
[ -f "$MINGW_SYSROOT/include/zlib.h" ] && [ -f "$MINGW_SYSROOT/lib/libz.a" ] \
    || die "MinGW zlib not found in $MINGW_SYSROOT (apt-get install libz-mingw-w64-dev)"
[ -f "$TOOLCHAIN_FILE" ] || die "toolchain file not found: $TOOLCHAIN_FILE"

# One configure at a time per cache: another clone waits, then finds the folder built.
exec 8>"$CACHE_ROOT/.lock"
flock 8

# --- 2. Debian's source packages: the lists, and the key ----------------------
APT_OPTS=()
if [ -n "$(apt-get indextargets 'Created-By: Sources' 2>/dev/null)" ]; then
    log "using the system's deb-src entries"
else
    # No deb-src configured: a private source list from the Debian repositories the machine uses
    # (same mirror, suites, components), with its package lists under the cache root.
    APT_DIR="$CACHE_ROOT/apt"
    mkdir -p "$APT_DIR/sources.list.d" "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT) $(ORIGIN)' \
            'Created-By: Packages' 2>/dev/null \
        | awk '$4 == "Debian" { print $1, $2, $3 }' | sort -u > "$APT_DIR/repos"
    [ -s "$APT_DIR/repos" ] || die "this machine lists no Debian repository to take the libraries' sources from \
(apt-get indextargets shows none): add one to /etc/apt/sources.list or /etc/apt/sources.list.d/ and run apt-get update"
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

# The recipe's hashes, also written into the folder for CMake to compare.
recipe=$(sha256sum "${BASH_SOURCE[0]}" "$TOOLCHAIN_FILE" | awk '{ print $1 }' | paste -sd ' ')
sources="$CACHE_ROOT/sources.$$"
: >"$sources"
for pkg in "${SOURCE_PACKAGES[@]}"; do
    apt-cache "${APT_OPTS[@]}" showsrc --only-source "$pkg" 2>/dev/null \
        | grep -E '^(Package|Version|Checksums-Sha256):|^ [0-9a-f]{64} ' >>"$sources" \
        || { rm -f "$sources"; die "no source package '$pkg' in the deb-src lists"; }
done
key=$(
    {
        echo "recipe $recipe"
        "$CC" --version | head -n 1
        "$CXX" --version | head -n 1
        dpkg-query -W -f='${Package} ${Version}\n' mingw-w64-x86-64-dev libz-mingw-w64-dev 2>/dev/null || true
        cat "$sources"
    } | sha256sum | cut -c1-16
)
rm -f "$sources"
KEY_DIR="$CACHE_ROOT/$key"
publish_link() {
    touch "$KEY_DIR/RECIPE"
    mkdir -p "$(dirname "$LINK")"
    # A tree from before the shared cache holds the libraries itself.
    if [ -d "$LINK" ] && [ ! -L "$LINK" ]; then
        rm -rf "$LINK"
    fi
    ln -sfn "$KEY_DIR" "$LINK"
    # Only the most recently used folders stay.
    local old
    for old in $(ls -1td "$CACHE_ROOT"/*/RECIPE 2>/dev/null | tail -n +$((KEEP_OTHERS + 2))); do
        old=$(dirname "$old")
        [ "$old" != "$KEY_DIR" ] && log "removing an older build: $old" && rm -rf "$old"
    done
    log "MinGW dependencies: $LINK -> $KEY_DIR"
}
if complete "$KEY_DIR"; then
    log "MinGW dependencies already built for key $key"
    publish_link
    exit 0
fi
log "building the MinGW dependencies for key $key"

# All work happens in a scratch dir beside the result, removed on success.
WORK="$CACHE_ROOT/work.$key"
STAGE="$WORK/stage"
log "scratch dir: $WORK"
# Under the lock, any scratch dir left is one of a build that was stopped.
rm -rf "$CACHE_ROOT"/work.* "$KEY_DIR"
mkdir -p "$WORK/src" "$STAGE"
cd "$WORK/src"

# Unpack only the upstream tarball of source package $1 version $2, when the
# .dsc and the tarball were fetched but Debian's diff was not (some mirrors
# lack e.g. pixman's .diff.gz). The tarball is checked against the .dsc.
unpack_upstream_only() {
    local pkg=$1 v=$2 upstream dsc tarball sum
    upstream=${v#*:}
    upstream=${upstream%-*}
    dsc="$WORK/src/${pkg}_${v#*:}.dsc"
    [ -f "$dsc" ] || return 1
    for tarball in "$WORK/src/${pkg}_${upstream}".orig.tar.*; do
        [ -f "$tarball" ] || return 1
        sum=$(awk -v f="${tarball##*/}" '/^Checksums-Sha256:/ { s = 1; next } /^[^ ]/ { s = 0 } s && $3 == f { print $1 }' "$dsc")
        [ -n "$sum" ] && echo "$sum  $tarball" | sha256sum --quiet -c - || return 1
        mkdir -p "$WORK/src/$pkg-$upstream"
        run tar -xf "$tarball" -C "$WORK/src/$pkg-$upstream" --strip-components=1
        return 0
    done
    return 1
}

# Fetch the newest available source version of a package; if its files cannot
# be downloaded (some mirrors/proxies lack e.g. the security archive's .dsc),
# fall back to the next older version, and then to the newest upstream tarball
# without Debian's diff, saying so.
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
    for v in "${versions[@]}"; do
        rm -rf "${WORK:?}/src/$pkg"-*/
        if unpack_upstream_only "$pkg" "$v"; then
            echo "$pkg $v (upstream tarball only: Debian's diff could not be fetched)" >> "$WORK/versions"
            log "WARNING: built $pkg $v from its upstream tarball alone (Debian's diff could not be fetched)"
            return 0
        fi
    done
    die "could not fetch any version of source package '$pkg'"
}
for pkg in "${SOURCE_PACKAGES[@]}"; do
    fetch_source "$pkg"
done

src_dir() {
    local d
    for d in "$WORK/src/$1"-*/; do
        [ -d "$d" ] && { echo "${d%/}"; return 0; }
    done
    die "source of $1 was not unpacked in $WORK/src"
}
PNG_SRC=$(src_dir libpng1.6)
JPEG_SRC=$(src_dir libjpeg-turbo)
OGG_SRC=$(src_dir libogg)
VORBIS_SRC=$(src_dir libvorbis)
OPUS_SRC=$(src_dir opus)
FLAC_SRC=$(src_dir flac)
SNDFILE_SRC=$(src_dir libsndfile)
PIXMAN_SRC=$(src_dir pixman)
CAIRO_SRC=$(src_dir cairo)
XML_SRC=$(src_dir libxml2)
for pkg in "${SOURCE_PACKAGES[@]}"; do
    log "$pkg source: $(src_dir "$pkg")"
done

# pkg-config and CMake see only what this script installs and the MinGW
# sysroot (its zlib.pc, which libpng's requires), never the build machine's
# own libraries.
export PKG_CONFIG_LIBDIR="$STAGE/lib/pkgconfig:$MINGW_SYSROOT/lib/pkgconfig" PKG_CONFIG_PATH=""

# A static library's CMake build, installed into the stage.
cmake_library() {
    local name=$1 src=$2
    shift 2
    log "building $name"
    run cmake -S "$src" -B "$WORK/build-$name" -G "Unix Makefiles" -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN_FILE" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$STAGE" \
        -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_INCLUDEDIR=include \
        -DCMAKE_FIND_ROOT_PATH="$STAGE" -DCMAKE_PREFIX_PATH="$STAGE" \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@"
    run cmake --build "$WORK/build-$name" --parallel "$JOBS"
    run cmake --install "$WORK/build-$name"
}

# Debian's patches leave some autotools inputs newer than the configure scripts
# and Makefile.in files generated from them; make the generated files newer so
# that make never tries to regenerate them (no autotools needed).
freeze_autotools() {
    find "$1" -name aclocal.m4 -exec touch {} +
    find "$1" \( -name configure -o -name Makefile.in -o -name config.h.in \) -exec touch {} +
}
readonly NO_AUTOTOOLS=(ACLOCAL=: AUTOCONF=: AUTOMAKE=: AUTOHEADER=:)

# A static library's autotools configure, in its build dir.
configure_library() {
    local name=$1 src=$2
    shift 2
    log "building $name"
    freeze_autotools "$src"
    mkdir -p "$WORK/build-$name"
    (
        cd "$WORK/build-$name"
        run "$src/configure" --host="$TRIPLE" --prefix="$STAGE" \
            --disable-shared --enable-static --disable-dependency-tracking \
            CC="$CC" AR="$TRIPLE-ar" RANLIB="$TRIPLE-ranlib" CFLAGS="-O2" \
            PKG_CONFIG=pkg-config "$@"
    )
}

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

# --- 5. The tool's audio files: Ogg, Vorbis, Opus, FLAC, libsndfile ----------
build_audio_libraries() {
    cmake_library ogg "$OGG_SRC" -DINSTALL_DOCS=OFF
    cmake_library vorbis "$VORBIS_SRC"
    # Opus 1.3.1's CMake build is incomplete in its release tarball: autotools.
    # Its configure adds _FORTIFY_SOURCE unless it is already defined, and MinGW has
    # the checked memcpy that needs only in libssp: keep it off, as for the others.
    configure_library opus "$OPUS_SRC" --disable-doc --disable-extra-programs --disable-stack-protector \
        CPPFLAGS=-D_FORTIFY_SOURCE=0
    run make -C "$WORK/build-opus" -j"$JOBS" "${NO_AUTOTOOLS[@]}"
    run make -C "$WORK/build-opus" install "${NO_AUTOTOOLS[@]}"
    cmake_library flac "$FLAC_SRC" -DWITH_OGG=ON \
        -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF \
        -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF
    # libsndfile's own FLAC lookup does not pass on FLAC__NO_DLL, without which
    # its calls would go to a FLAC DLL's import stubs.
    cmake_library sndfile "$SNDFILE_SRC" -DCMAKE_C_FLAGS=-DFLAC__NO_DLL \
        -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF \
        -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_REGTEST=OFF -DENABLE_CPACK=OFF -DINSTALL_MANPAGES=OFF
}

# --- 6. The tool's XML: libxml2's parser, tree and xmlTextWriter --------------
build_xml_library() {
    cmake_library libxml2 "$XML_SRC" \
        -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_TESTS=OFF \
        -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF -DLIBXML2_WITH_LZMA=OFF -DLIBXML2_WITH_ZLIB=OFF \
        -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF -DLIBXML2_WITH_MODULES=OFF -DLIBXML2_WITH_CATALOG=OFF \
        -DLIBXML2_WITH_DOCB=OFF -DLIBXML2_WITH_HTML=OFF -DLIBXML2_WITH_C14N=OFF -DLIBXML2_WITH_DEBUG=OFF \
        -DLIBXML2_WITH_LEGACY=OFF -DLIBXML2_WITH_SCHEMAS=OFF -DLIBXML2_WITH_SCHEMATRON=OFF \
        -DLIBXML2_WITH_XINCLUDE=OFF -DLIBXML2_WITH_XPTR=OFF -DLIBXML2_WITH_XPATH=OFF \
        -DLIBXML2_WITH_PATTERN=OFF -DLIBXML2_WITH_REGEXPS=OFF -DLIBXML2_WITH_READER=OFF -DLIBXML2_WITH_VALID=OFF
}

# --- 7. The tool's plots: pixman and cairo (autotools only in cairo 1.16) -----
build_drawing_libraries() {
    configure_library pixman "$PIXMAN_SRC" --disable-gtk --disable-libpng --disable-openmp --disable-timers
    # The library alone: pixman's demos and tests are left out.
    run make -C "$WORK/build-pixman/pixman" -j"$JOBS" "${NO_AUTOTOOLS[@]}"
    run make -C "$WORK/build-pixman/pixman" install "${NO_AUTOTOOLS[@]}"
    run make -C "$WORK/build-pixman" install-pkgconfigDATA "${NO_AUTOTOOLS[@]}"
    # Image surfaces, PNG through the libpng above, text through GDI fonts; every
    # other surface, font backend and utility off.
    configure_library cairo "$CAIRO_SRC" --disable-gtk-doc --disable-valgrind \
        --enable-win32=yes --enable-win32-font=yes --enable-png=yes \
        --enable-xlib=no --enable-xlib-xrender=no --enable-xcb=no --enable-xlib-xcb=no --enable-xcb-shm=no \
        --enable-qt=no --enable-quartz=no --enable-quartz-font=no --enable-quartz-image=no \
        --enable-os2=no --enable-beos=no --enable-drm=no --enable-gallium=no \
        --enable-gl=no --enable-glesv2=no --enable-glesv3=no --enable-cogl=no --enable-directfb=no \
        --enable-vg=no --enable-egl=no --enable-glx=no --enable-wgl=no \
        --enable-script=no --enable-ft=no --enable-fc=no --enable-ps=no --enable-pdf=no --enable-svg=no \
        --enable-test-surfaces=no --enable-tee=no --enable-xml=no --enable-pthread=no --enable-gobject=no \
        --enable-trace=no --enable-interpreter=no --enable-symbol-lookup=no
    # Cairo turns on _FORTIFY_SOURCE whatever is defined: take it out of its
    # Makefile, so that nothing needs libssp.
    run sed -i 's/ -Wp,-D_FORTIFY_SOURCE=2//g' "$WORK/build-cairo/src/Makefile"
    ! grep -q _FORTIFY_SOURCE "$WORK/build-cairo/src/Makefile" || die "cairo still builds with _FORTIFY_SOURCE"
    # src/ alone: cairo's docs, utilities, tests and perf tools are left out.
    run make -C "$WORK/build-cairo/src" -j"$JOBS" "${NO_AUTOTOOLS[@]}"
    run make -C "$WORK/build-cairo/src" install "${NO_AUTOTOOLS[@]}"
}

# The three groups need nothing from each other (cairo needs only the libpng
# above), so they build side by side: their configure scripts, which run one
# process at a time, then overlap with the others' compiling. Each group's
# output follows in one piece when it has ended.
groups=(audio xml drawing)
pids=()
for group in "${groups[@]}"; do
    case $group in
        audio) build_audio_libraries ;;
        xml) build_xml_library ;;
        drawing) build_drawing_libraries ;;
    esac >"$WORK/group-$group.log" 2>&1 &
    pids+=("$!")
done
failed=()
for i in "${!groups[@]}"; do
    status=0
    wait "${pids[$i]}" || status=$?
    cat "$WORK/group-${groups[$i]}.log"
    [ "$status" -eq 0 ] || failed+=("${groups[$i]}")
done
[ "${#failed[@]}" -eq 0 ] || die "the ${failed[*]} libraries failed to build (their output is above)"

# --- 8. Check the headers work the way JUCE and the plug-in use them ----------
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

# The tool's libraries link statically with the defines and system libraries
# that cmake/ToolDeps.cmake gives the tool, in the same order.
log "checking the tool's libraries link with $CXX"
cat > "$WORK/check_tool.cpp" <<'EOF'
#include <cairo.h>
#include <libxml/parser.h>
#include <libxml/xmlwriter.h>
#include <sndfile.h>
int main (int argc, char** argv)
{
    // Linked, not run: every call the tool makes of each library must resolve.
    if (argc < 2)
        return 0;
    SF_INFO info {};
    SNDFILE* audio = sf_open (argv[1], SFM_READ, &info);
    sf_close (audio);
    cairo_surface_t* surface = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create (surface);
    cairo_select_font_face (cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_show_text (cr, "0 dBFS");
    cairo_destroy (cr);
    cairo_surface_write_to_png (surface, argv[1]);
    cairo_surface_destroy (surface);
    xmlTextWriterPtr writer = xmlNewTextWriterFilename (argv[1], 0);
    xmlFreeTextWriter (writer);
    xmlFreeDoc (xmlReadFile (argv[1], nullptr, 0));
    return 0;
}
EOF
run "$CXX" -std=c++17 -static -O1 -DCAIRO_WIN32_STATIC_BUILD -DLIBXML_STATIC -DFLAC__NO_DLL \
    -I"$STAGE/include" -I"$STAGE/include/cairo" -I"$STAGE/include/libxml2" \
    "$WORK/check_tool.cpp" -o "$WORK/check_tool.exe" -L"$STAGE/lib" \
    -lsndfile -lFLAC -lvorbisenc -lvorbis -lopus -logg -lcairo -lpixman-1 -lpng16 -lxml2 -lz \
    -lgdi32 -lmsimg32 -luser32

# --- 9. Publish into the cache root --------------------------------------------
# Assembled beside the result, then renamed into place: a folder under its key is always whole.
OUT="$WORK/out"
log "installing into $KEY_DIR/{include,lib}"
mkdir -p "$OUT/include" "$OUT/lib"
cp -a "$STAGE/include/." "$OUT/include/"
# Only the static libraries; no libtool archives, pkg-config or CMake files
# (they would carry the scratch dir's paths).
cp -a "$STAGE"/lib/*.a "$OUT/lib/"
licenses() {
    local name=$1
    shift
    mkdir -p "$OUT/share/licenses/$name"
    cp -a "$@" "$OUT/share/licenses/$name/"
}
licenses libpng "$PNG_SRC/LICENSE"
licenses libjpeg-turbo "$JPEG_SRC/LICENSE.md" "$JPEG_SRC/README.ijg"
licenses libogg "$OGG_SRC/COPYING"
licenses libvorbis "$VORBIS_SRC/COPYING"
licenses opus "$OPUS_SRC/COPYING"
licenses flac "$FLAC_SRC"/COPYING.Xiph
licenses libsndfile "$SNDFILE_SRC/COPYING"
licenses pixman "$PIXMAN_SRC/COPYING"
licenses cairo "$CAIRO_SRC"/COPYING "$CAIRO_SRC"/COPYING-LGPL-2.1 "$CAIRO_SRC"/COPYING-MPL-1.1
licenses libxml2 "$XML_SRC/Copyright"
# Debian source package versions the libraries were built from.
cp "$WORK/versions" "$OUT/VERSIONS"
echo "$recipe" >"$OUT/RECIPE"
ls -l "$OUT/lib"
mv "$OUT" "$KEY_DIR"
cd "$CACHE_ROOT"
rm -rf "$WORK"
publish_link
