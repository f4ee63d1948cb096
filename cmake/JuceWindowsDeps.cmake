# Windows: JUCE's image loaders need libpng and libjpeg, which Debian ships for Linux only. They
# are cross-built from Debian's sources once per build tree (scripts/build-mingw-deps.sh).
set(OMBRETTE_MINGW_DEPS_DIR "${CMAKE_BINARY_DIR}/mingw-deps")
if(NOT EXISTS "${OMBRETTE_MINGW_DEPS_DIR}/lib/libjpeg.a" OR NOT EXISTS "${OMBRETTE_MINGW_DEPS_DIR}/lib/libpng16.a")
    message(STATUS "Cross-building libpng and libjpeg-turbo into ${OMBRETTE_MINGW_DEPS_DIR}")
    execute_process(
        COMMAND "${CMAKE_SOURCE_DIR}/scripts/build-mingw-deps.sh" "${OMBRETTE_MINGW_DEPS_DIR}"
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
