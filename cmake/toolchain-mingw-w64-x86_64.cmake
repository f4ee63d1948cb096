# CMake toolchain file: cross-compile for 64-bit Windows with Debian's MinGW-w64
# (packages g++-mingw-w64-x86-64-posix, gcc-mingw-w64-x86-64-posix,
# binutils-mingw-w64-x86-64).
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64-x86_64.cmake
#
# The "-posix" compilers use the winpthreads thread model, which is what gives
# std::thread / std::mutex; the "-win32" variants lack them in GCC 12.
#
# CMAKE_CROSSCOMPILING_EMULATOR is deliberately not set here: the project's
# CMakeLists decides whether and how to run the Windows binaries (Wine).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)

find_program(MINGW_CC  NAMES ${MINGW_TRIPLE}-gcc-posix ${MINGW_TRIPLE}-gcc REQUIRED)
find_program(MINGW_CXX NAMES ${MINGW_TRIPLE}-g++-posix ${MINGW_TRIPLE}-g++ REQUIRED)
find_program(MINGW_RC  NAMES ${MINGW_TRIPLE}-windres REQUIRED)

set(CMAKE_C_COMPILER   "${MINGW_CC}")
set(CMAKE_CXX_COMPILER "${MINGW_CXX}")
set(CMAKE_RC_COMPILER  "${MINGW_RC}")

# Binutils matching the target (CMake usually finds these from the compiler
# prefix, but being explicit avoids picking up the host's ar/ranlib).
find_program(CMAKE_AR      NAMES ${MINGW_TRIPLE}-gcc-ar-posix ${MINGW_TRIPLE}-ar)
find_program(CMAKE_RANLIB  NAMES ${MINGW_TRIPLE}-gcc-ranlib-posix ${MINGW_TRIPLE}-ranlib)
find_program(CMAKE_OBJDUMP NAMES ${MINGW_TRIPLE}-objdump)
find_program(CMAKE_STRIP   NAMES ${MINGW_TRIPLE}-strip)

# Look for target headers and libraries only in the MinGW sysroot (plus any
# prefixes the project adds to CMAKE_FIND_ROOT_PATH / CMAKE_PREFIX_PATH, such
# as the cache produced by scripts/build-mingw-deps.sh); look for programs on
# the build host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
