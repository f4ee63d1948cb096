# Windows: JUCE's image loaders need libpng and libjpeg, and the aaxhost tool libsndfile, cairo and
# libxml2 (cmake/ToolDeps.cmake), which Debian ships for Linux only. They are cross-built from
# Debian's sources once per build tree (scripts/build-mingw-deps.sh), and again when the script's
# recipe changes.
set(OMBRETTE_MINGW_DEPS_DIR "${CMAKE_BINARY_DIR}/mingw-deps")
set(_deps_script "${CMAKE_SOURCE_DIR}/scripts/build-mingw-deps.sh")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_deps_script}")

# Built when the stamp names the script's recipe and every library is there.
file(STRINGS "${_deps_script}" _deps_recipe REGEX "^readonly RECIPE_ID=")
string(REGEX REPLACE "^readonly RECIPE_ID=\"([^\"]*)\".*" "\\1" _deps_recipe "${_deps_recipe}")
set(_deps_stamp "")
if(EXISTS "${OMBRETTE_MINGW_DEPS_DIR}/.build-mingw-deps.stamp")
    file(STRINGS "${OMBRETTE_MINGW_DEPS_DIR}/.build-mingw-deps.stamp" _deps_stamp LIMIT_COUNT 1)
endif()
set(_deps_built TRUE)
if(NOT _deps_recipe OR NOT _deps_stamp STREQUAL _deps_recipe)
    set(_deps_built FALSE)
endif()
foreach(_lib png16 jpeg sndfile FLAC vorbisenc vorbis opus ogg cairo pixman-1 xml2)
    if(NOT EXISTS "${OMBRETTE_MINGW_DEPS_DIR}/lib/lib${_lib}.a")
        set(_deps_built FALSE)
    endif()
endforeach()

if(NOT _deps_built)
    message(STATUS "Cross-building the MinGW libraries into ${OMBRETTE_MINGW_DEPS_DIR}")
    execute_process(
        COMMAND "${_deps_script}" "${OMBRETTE_MINGW_DEPS_DIR}"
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
