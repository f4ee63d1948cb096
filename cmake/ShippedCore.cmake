# The core the bundle ships: the demo core unless OMBRETTE_CORE_FILE names another, one per build
# tree (the Linux tree takes an ELF shared object, the Windows tree an x64 DLL). The file is checked
# here, at configure time, so a core the plug-in could not load never reaches a package.
set(OMBRETTE_CORE_FILE "" CACHE FILEPATH
    "The VST 2.4 core the bundle ships as 'LKH Ombrette.dll' (empty: the demo core)")
if(NOT OMBRETTE_CORE_FILE STREQUAL "")
    include("${CMAKE_CURRENT_LIST_DIR}/CoreFileCheck.cmake")
    ombrette_check_core_file("${OMBRETTE_CORE_FILE}")
    message(STATUS "The bundle ships the core ${OMBRETTE_CORE_FILE}")
endif()
