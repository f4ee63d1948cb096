# `cmake --install` lays out the bundle exactly as it is copied into a host's plug-ins folder (the
# install prefix stands for that folder), and CPack packs the same files into one archive per
# target whose top entry is the bundle itself:
#
#   LKH Ombrette.aaxplugin/Contents/<arch>/LKH Ombrette.aaxplugin   the module
#   LKH Ombrette.aaxplugin/Contents/<arch>/LKH Ombrette.dll         the core
#   LKH Ombrette.aaxplugin/Contents/Resources/LKH Ombrette.dpm.xml  the page table
#
# docs/shipping.md lists the same files; tests/install checks them.
set(_bundle "LKH Ombrette.aaxplugin/Contents")
set(_binary_permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The module as a target, so that a stripped install (`cmake --install --strip`, and the package)
# strips it; the core as the file it was given.
install(TARGETS ombrette_module
        LIBRARY DESTINATION "${_bundle}/${OMBRETTE_BUNDLE_ARCH}" PERMISSIONS ${_binary_permissions}
        RUNTIME DESTINATION "${_bundle}/${OMBRETTE_BUNDLE_ARCH}" PERMISSIONS ${_binary_permissions})
install(FILES "${OMBRETTE_BUNDLE_DIR}/${OMBRETTE_CORE_FILE_NAME}" DESTINATION "${_bundle}/${OMBRETTE_BUNDLE_ARCH}"
        PERMISSIONS ${_binary_permissions})
install(FILES "${OMBRETTE_BUNDLE_RESOURCES_DIR}/${OMBRETTE_PAGE_TABLE_FILE_NAME}"
        DESTINATION "${_bundle}/Resources")

set(CPACK_PACKAGE_NAME "LKH-Ombrette")
set(CPACK_PACKAGE_VENDOR "Larkhollow")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "LKH Ombrette, the AAX plug-in bundle with its core")
if(WIN32)
    set(CPACK_GENERATOR "ZIP")
    set(CPACK_SYSTEM_NAME "windows-x64")
else()
    set(CPACK_GENERATOR "TGZ")
    set(CPACK_SYSTEM_NAME "linux-x86_64")
endif()
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME}")
# The packed module goes without its debug information (the build's own keeps it).
set(CPACK_STRIP_FILES TRUE)
# The archive unpacks straight into a plug-ins folder.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
include(CPack)
