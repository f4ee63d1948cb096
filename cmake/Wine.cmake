# Windows programs built here run under Wine, in one prefix per build tree (created once by the
# wrapper, with the crash dialog off so that a crash fails fast instead of waiting for a click).
find_program(OMBRETTE_WINE NAMES wine wine64)
if(NOT OMBRETTE_WINE)
    message(WARNING "wine not found: the Windows tests cannot run here (install wine and wine64)")
endif()
set(OMBRETTE_WINE_PREFIX "${CMAKE_BINARY_DIR}/wineprefix")
configure_file("${CMAKE_SOURCE_DIR}/scripts/wine-run.sh.in" "${CMAKE_BINARY_DIR}/wine-run.sh"
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                WORLD_EXECUTE @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_BINARY_DIR}/wine-run.sh")
