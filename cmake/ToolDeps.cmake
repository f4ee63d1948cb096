# The aaxhost tool's libraries, the same two targets on both platforms:
#   ombrette_tool_libs     libsndfile (audio files), cairo (plots), libxml2 (JUnit reports);
#   ombrette_tool_headers  CLI11 and nlohmann-json, header-only.
# Linux takes them from Debian. The Windows tree links the static libraries that
# scripts/build-mingw-deps.sh cross-builds into OMBRETTE_MINGW_DEPS_DIR (cmake/JuceWindowsDeps.cmake)
# and sees Debian's two header-only trees through a folder of its own, never /usr/include itself.
# The tool's window library is not here: the tool links it itself.
add_library(ombrette_tool_libs INTERFACE)
add_library(ombrette_tool_headers INTERFACE)

if(WIN32)
    if(NOT OMBRETTE_MINGW_DEPS_DIR)
        message(FATAL_ERROR "cmake/ToolDeps.cmake needs OMBRETTE_MINGW_DEPS_DIR from cmake/JuceWindowsDeps.cmake")
    endif()
    set(_tool_deps "${OMBRETTE_MINGW_DEPS_DIR}")
    # The tool includes <cairo.h> and <libxml/...> as pkg-config's flags allow on Linux.
    target_include_directories(ombrette_tool_libs SYSTEM INTERFACE
        "${_tool_deps}/include" "${_tool_deps}/include/cairo" "${_tool_deps}/include/libxml2")
    # Static builds: without these the headers would declare DLL imports.
    target_compile_definitions(ombrette_tool_libs INTERFACE CAIRO_WIN32_STATIC_BUILD LIBXML_STATIC FLAC__NO_DLL)
    # Every static library before those it calls, then the system DLLs' import libraries of cairo's
    # GDI fonts and surfaces (gdi32, msimg32 for GradientFill and AlphaBlend, user32). libxml2 is
    # built without HTTP and FTP, so it needs no sockets.
    target_link_libraries(ombrette_tool_libs INTERFACE
        "${_tool_deps}/lib/libsndfile.a"
        "${_tool_deps}/lib/libFLAC.a"
        "${_tool_deps}/lib/libvorbisenc.a"
        "${_tool_deps}/lib/libvorbis.a"
        "${_tool_deps}/lib/libopus.a"
        "${_tool_deps}/lib/libogg.a"
        "${_tool_deps}/lib/libcairo.a"
        "${_tool_deps}/lib/libpixman-1.a"
        "${_tool_deps}/lib/libpng16.a"
        "${_tool_deps}/lib/libxml2.a"
        # The static zlib of libz-mingw-w64-dev (a plain -lz would pick the DLL's import library).
        "/usr/x86_64-w64-mingw32/lib/libz.a"
        gdi32 msimg32 user32)

    # Only Debian's CLI11 and nlohmann-json trees, linked into the build tree: /usr/include itself
    # holds the build machine's C library headers, which must never reach a MinGW compile.
    set(_tool_headers "${CMAKE_BINARY_DIR}/tool-headers")
    file(MAKE_DIRECTORY "${_tool_headers}")
    foreach(_tree CLI nlohmann)
        if(NOT EXISTS "/usr/include/${_tree}")
            message(FATAL_ERROR "/usr/include/${_tree} not found (apt-get install libcli11-dev nlohmann-json3-dev)")
        endif()
        file(CREATE_LINK "/usr/include/${_tree}" "${_tool_headers}/${_tree}" SYMBOLIC)
    endforeach()
    target_include_directories(ombrette_tool_headers SYSTEM INTERFACE "${_tool_headers}")
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(OMBRETTE_TOOL_LIBS REQUIRED IMPORTED_TARGET sndfile cairo libxml-2.0)
    target_link_libraries(ombrette_tool_libs INTERFACE PkgConfig::OMBRETTE_TOOL_LIBS)
    find_package(CLI11 REQUIRED)
    find_package(nlohmann_json REQUIRED)
    target_link_libraries(ombrette_tool_headers INTERFACE CLI11::CLI11 nlohmann_json::nlohmann_json)
endif()
