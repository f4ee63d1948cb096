# The page table the effect description names, "LKH Ombrette.dpm.xml" in the bundle's Resources
# folder, written from the core that goes into the bundle: the build runs the aaxhost tool over the
# bundle it laid out (`aaxhost page-table`), so the controls are the plug-in's parameters over that
# core. resources/PageTable.dpm.xml is what the demo core gives.
#
# - OMBRETTE_PAGE_TABLE names a page table to ship instead; the build checks that it is well-formed
#   XML (xmllint), and `aaxhost validate --bundle` that it follows the core.
# - The Windows tree runs the Windows tool under Wine where Wine is installed; without Wine it
#   ships the demo core's page table with the demo core, and needs OMBRETTE_PAGE_TABLE with another.
# - The sanitizer trees, which ship nothing and hold the demo core, take the demo core's.
set(OMBRETTE_PAGE_TABLE "" CACHE FILEPATH
    "A page table to ship instead of the one the build writes from the bundle's core")

set(_page_table_relative "Plug-Ins/LKH Ombrette.aaxplugin/Contents/Resources/${OMBRETTE_PAGE_TABLE_FILE_NAME}")
set(_page_table "${CMAKE_BINARY_DIR}/${_page_table_relative}")
set(_demo_page_table "${CMAKE_SOURCE_DIR}/resources/PageTable.dpm.xml")
if(OMBRETTE_CORE_FILE STREQUAL "")
    set(_page_table_core ombrette_demo_core)
else()
    set(_page_table_core "${OMBRETTE_CORE_FILE}")
endif()

set(_page_table_source "")
set(_page_table_wine "")
if(NOT OMBRETTE_PAGE_TABLE STREQUAL "")
    set(_page_table_source "${OMBRETTE_PAGE_TABLE}")
elseif(NOT OMBRETTE_SANITIZE STREQUAL "")
    set(_page_table_source "${_demo_page_table}")
elseif(WIN32)
    find_program(OMBRETTE_WINE wine)
    if(OMBRETTE_WINE)
        set(_page_table_wine "${CMAKE_BINARY_DIR}/wine-run.sh")
    elseif(OMBRETTE_CORE_FILE STREQUAL "")
        set(_page_table_source "${_demo_page_table}")
    else()
        message(FATAL_ERROR "The Windows tree writes the page table of ${OMBRETTE_CORE_FILE} with the "
                            "Windows tool under Wine, and Wine is not installed: install it, or give "
                            "-DOMBRETTE_PAGE_TABLE=FILE (a page table naming MasterBypassID and the core's "
                            "parameter indices).")
    endif()
endif()

if(NOT _page_table_source STREQUAL "")
    find_program(OMBRETTE_XMLLINT xmllint)
    if(NOT OMBRETTE_XMLLINT)
        message(FATAL_ERROR "Checking the page table ${_page_table_source} needs xmllint (Debian's libxml2-utils).")
    endif()
    add_custom_command(OUTPUT "${_page_table}"
        COMMAND "${OMBRETTE_XMLLINT}" --noout --nonet "${_page_table_source}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${OMBRETTE_BUNDLE_RESOURCES_DIR}"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${_page_table_source}" "${_page_table}"
        DEPENDS "${_page_table_source}"
        COMMENT "Placing the page table ${_page_table_source} in the bundle's resources"
        VERBATIM)
else()
    # A path from the build tree, which the Windows tool under Wine reads as well.
    add_custom_command(OUTPUT "${_page_table}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${OMBRETTE_BUNDLE_RESOURCES_DIR}"
        COMMAND ${_page_table_wine} "$<TARGET_FILE:aaxhost>" page-table "${_page_table_relative}"
        WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
        DEPENDS aaxhost ombrette_module ${_page_table_core}
        COMMENT "Writing the page table from the bundle's core"
        VERBATIM)
endif()
add_custom_target(ombrette_bundle_resources ALL DEPENDS "${_page_table}")
