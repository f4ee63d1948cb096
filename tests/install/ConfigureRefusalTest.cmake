# Configures the source tree with a core file that does not exist: the configuration stops with
# the check's one line, before anything else is set up.
#   cmake -DSOURCE=... -DWORK=<folder> -DWINDOWS=ON|OFF -P ConfigureRefusalTest.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
set(_missing "${WORK}/no-such-core.so")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}/build" "-DOMBRETTE_TARGET_WINDOWS=${WINDOWS}"
                        "-DOMBRETTE_CORE_FILE=${_missing}"
                RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
string(REGEX REPLACE "[ \n]+" " " _said "${_err}")
if(_result EQUAL 0)
    message(FATAL_ERROR "the configuration accepted a missing core: ${_out}")
endif()
string(FIND "${_said}" "OMBRETTE_CORE_FILE ${_missing} cannot be the bundle's core: no such file." _at)
if(_at EQUAL -1)
    message(FATAL_ERROR "the configuration failed without naming the missing core: ${_said}")
endif()
# It stopped at the check: the libraries' set-up never ran.
file(STRINGS "${WORK}/build/CMakeCache.txt" _juce REGEX "^OMBRETTE_JUCE_MODULES_DIR")
if(_juce)
    message(FATAL_ERROR "the configuration went on past the check")
endif()
file(REMOVE_RECURSE "${WORK}")
