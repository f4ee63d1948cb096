# Windows: JUCE's image loaders need libpng and libjpeg, and the aaxhost tool libsndfile, cairo and
# libxml2 (cmake/ToolDeps.cmake), which Debian ships for Linux only. scripts/build-mingw-deps.sh
# cross-builds them from Debian's sources into a folder outside the tree, under a key of the
# recipe, the compilers and the sources (OMBRETTE_CACHE_DIR/mingw-deps/<key>), which any tree or
# clone asking for the same key reuses; the tree's mingw-deps is a link to it.
set(OMBRETTE_MINGW_DEPS_DIR "${CMAKE_BINARY_DIR}/mingw-deps")
set(_deps_script "${CMAKE_SOURCE_DIR}/scripts/build-mingw-deps.sh")
set(_deps_toolchain "${CMAKE_SOURCE_DIR}/cmake/toolchain-mingw-w64-x86_64.cmake")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_deps_script}" "${_deps_toolchain}")

# The tree's link is current when it names a whole folder of the script's and toolchain's recipe.
# (A change of the compilers or of Debian's sources is seen when a tree is configured afresh.)
file(SHA256 "${_deps_script}" _script_hash)
file(SHA256 "${_deps_toolchain}" _toolchain_hash)
set(_deps_built FALSE)
if(EXISTS "${OMBRETTE_MINGW_DEPS_DIR}/RECIPE")
    file(STRINGS "${OMBRETTE_MINGW_DEPS_DIR}/RECIPE" _deps_recipe LIMIT_COUNT 1)
    if(_deps_recipe STREQUAL "${_script_hash} ${_toolchain_hash}")
        set(_deps_built TRUE)
    endif()
endif()
foreach(_lib png16 jpeg sndfile FLAC vorbisenc vorbis opus ogg cairo pixman-1 xml2)
    if(NOT EXISTS "${OMBRETTE_MINGW_DEPS_DIR}/lib/lib${_lib}.a")
        set(_deps_built FALSE)
    endif()
endforeach()

if(NOT _deps_built)
    message(STATUS "MinGW libraries: looking in ${OMBRETTE_CACHE_DIR}/mingw-deps, cross-building them if not there")
    execute_process(
        COMMAND "${_deps_script}" "${OMBRETTE_CACHE_DIR}/mingw-deps" "${OMBRETTE_MINGW_DEPS_DIR}"
        RESULT_VARIABLE _deps_result)
    if(NOT _deps_result EQUAL 0)
        message(FATAL_ERROR "scripts/build-mingw-deps.sh failed (${_deps_result})")
    endif()
endif()

target_include_directories(ombrette_juce SYSTEM PUBLIC "${OMBRETTE_MINGW_DEPS_DIR}/include")
# Big translation units exceed the COFF section limit in unoptimised builds.
target_compile_options(ombrette_juce PRIVATE -Wa,-mbig-obj)
target_link_libraries(ombrette_juce PUBLIC
    "${OMBRETTE_MINGW_DEPS_DIR}/lib/libpng16.a"
    "${OMBRETTE_MINGW_DEPS_DIR}/lib/libjpeg.a"
    # The static zlib of libz-mingw-w64-dev (a plain -lz would pick the DLL's import library).
    "/usr/x86_64-w64-mingw32/lib/libz.a"
    uuid wsock32 wininet version ole32 ws2_32 oleaut32 imm32 comdlg32 shlwapi rpcrt4 winmm dxgi gdi32)
