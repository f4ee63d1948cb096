# The plug-in bundle: Plug-Ins/LKH Ombrette.aaxplugin/Contents/<arch>/ holding the module
# "LKH Ombrette.aaxplugin" and, beside it, the core "LKH Ombrette.dll"; and Contents/Resources/
# holding the page table "LKH Ombrette.dpm.xml" (from resources/PageTable.dpm.xml), where the host
# looks for the files the effect description names.
if(WIN32)
    set(OMBRETTE_BUNDLE_ARCH "x64")
else()
    set(OMBRETTE_BUNDLE_ARCH "x86_64-linux")
endif()
set(OMBRETTE_PLUGINS_DIR "${CMAKE_BINARY_DIR}/Plug-Ins")
set(OMBRETTE_BUNDLE_DIR "${OMBRETTE_PLUGINS_DIR}/LKH Ombrette.aaxplugin/Contents/${OMBRETTE_BUNDLE_ARCH}")
set(OMBRETTE_MODULE_PATH "${OMBRETTE_BUNDLE_DIR}/LKH Ombrette.aaxplugin")
set(OMBRETTE_CORE_FILE_NAME "LKH Ombrette.dll")
set(OMBRETTE_BUNDLE_RESOURCES_DIR "${OMBRETTE_PLUGINS_DIR}/LKH Ombrette.aaxplugin/Contents/Resources")
set(OMBRETTE_PAGE_TABLE_FILE_NAME "LKH Ombrette.dpm.xml")

# Names a shared library exactly `file_name` in `directory`, with no prefix or suffix added.
function(ombrette_name_library target directory file_name)
    get_filename_component(_stem "${file_name}" NAME_WLE)
    get_filename_component(_ext "${file_name}" LAST_EXT)
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME "${_stem}"
        SUFFIX "${_ext}"
        LIBRARY_OUTPUT_DIRECTORY "${directory}"
        RUNTIME_OUTPUT_DIRECTORY "${directory}")
endfunction()

# Modules and cores: everything hidden but the named entry points, unloadable, self-contained.
function(ombrette_shared_library_options target)
    cmake_parse_arguments(ARG "" "" "EXPORTS" ${ARGN})
    if(WIN32)
        # dllexport marks the entry points; nothing else is exported.
        target_link_options(${target} PRIVATE -Wl,--exclude-all-symbols)
    else()
        # A version script also hides the template instantiations that the standard headers
        # would otherwise export with default visibility.
        set(_script "${CMAKE_CURRENT_BINARY_DIR}/${target}.exports.map")
        list(JOIN ARG_EXPORTS "; " _globals)
        file(GENERATE OUTPUT "${_script}" CONTENT "{\n  global: ${_globals};\n  local: *;\n};\n")
        target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL "-Wl,--version-script=${_script}")
        if(OMBRETTE_SANITIZE STREQUAL "")
            # Sanitizer runtimes resolve their symbols from the program, so only plain builds check.
            target_link_options(${target} PRIVATE -Wl,--no-undefined)
        endif()
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${_script}")
    endif()
endfunction()
