# Every tree compiles through Debian's ccache when it is installed, into one cache outside the
# trees (OMBRETTE_CACHE_DIR/ccache), so that a fresh clone of the same commit, in another folder,
# compiles nothing it already has. The cache keys on the compiler (its path, size and date), every
# flag, and the content of the source and of every header it includes (depend mode, which reads
# the compiler's own dependency list instead of preprocessing twice), so another compiler, other
# flags or other sources miss; paths inside the source folder are hashed relative to it (base
# directory), and the working folder is left out of the hash (it only names the folder in the
# debug information of an object compiled in another clone). OMBRETTE_CCACHE=OFF compiles without it.
option(OMBRETTE_CCACHE "Compile through ccache when it is installed" ON)

# Where the tool's caches live: ccache's objects and the cross-built MinGW libraries.
if(DEFINED ENV{OMBRETTE_CACHE_DIR})
    set(_cache_default "$ENV{OMBRETTE_CACHE_DIR}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(_cache_default "$ENV{XDG_CACHE_HOME}/lkh-ombrette")
else()
    set(_cache_default "$ENV{HOME}/.cache/lkh-ombrette")
endif()
set(OMBRETTE_CACHE_DIR "${_cache_default}" CACHE PATH "Folder of the caches shared by every tree and clone")
set(OMBRETTE_CCACHE_MAX_SIZE "8G" CACHE STRING "Bound of the compiler cache")

if(OMBRETTE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    find_program(OMBRETTE_CCACHE_PROGRAM ccache)
    if(OMBRETTE_CCACHE_PROGRAM)
        set(_launcher env "CCACHE_DIR=${OMBRETTE_CACHE_DIR}/ccache" "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}"
                      CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 "CCACHE_MAXSIZE=${OMBRETTE_CCACHE_MAX_SIZE}" "${OMBRETTE_CCACHE_PROGRAM}")
        set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
        set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
        message(STATUS "Compiling through ccache, cache in ${OMBRETTE_CACHE_DIR}/ccache")
    else()
        message(STATUS "ccache not found: compiling without a cache (apt-get install ccache)")
    endif()
endif()
