# Installs the built tree into an empty prefix and compares what lands there with the file list
# of docs/shipping.md (the block between its "install-layout" markers, <arch> standing for the
# target's folder); the binaries are the bundle's own, byte for byte.
#   cmake -DBUILD=<build tree> -DPREFIX=<folder> -DDOC=docs/shipping.md -DARCH=<arch>
#         -DSTAGED=<the build's bundle folder> -P InstallLayoutTest.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${_out}${_err}")
endif()

file(STRINGS "${DOC}" _doc_lines)
set(_documented)
set(_inside FALSE)
foreach(_line IN LISTS _doc_lines)
    if(_line MATCHES "<!-- install-layout -->")
        set(_inside TRUE)
    elseif(_line MATCHES "<!-- /install-layout -->")
        set(_inside FALSE)
    elseif(_inside AND _line MATCHES "^    ([^ ].*[^ ]) +#")
        string(REPLACE "<arch>" "${ARCH}" _path "${CMAKE_MATCH_1}")
        list(APPEND _documented "${_path}")
    endif()
endforeach()
if(NOT _documented)
    message(FATAL_ERROR "${DOC} lists no installed files")
endif()

file(GLOB_RECURSE _installed LIST_DIRECTORIES FALSE RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT _installed)
list(SORT _documented)
if(NOT _installed STREQUAL _documented)
    message(FATAL_ERROR "installed:\n  ${_installed}\ndocumented:\n  ${_documented}")
endif()

foreach(_binary "LKH Ombrette.aaxplugin" "LKH Ombrette.dll")
    file(SHA256 "${PREFIX}/LKH Ombrette.aaxplugin/Contents/${ARCH}/${_binary}" _installed_hash)
    file(SHA256 "${STAGED}/${_binary}" _staged_hash)
    if(NOT _installed_hash STREQUAL _staged_hash)
        message(FATAL_ERROR "the installed ${_binary} is not the bundle's")
    endif()
endforeach()
message(STATUS "installed as documented: ${_installed}")
file(REMOVE_RECURSE "${PREFIX}")
