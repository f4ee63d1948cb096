# cmake/CoreFileCheck.cmake over a table of files: each is accepted or refused with its reason.
#   cmake -DCHECK=... -DWORK=<folder> -DOBJDUMP=... -DCC=<target C compiler> -DKIND=elf|pe
#         -DGOOD_MAIN=... -DGOOD_CAPITAL_MAIN=... -DNO_ENTRY=... -P CoreFileCheckTest.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

if(KIND STREQUAL "pe")
    set(_other elf)
    set(_not_kind "it is not a PE file")
    set(_not_other "it is not an ELF file")
    set(_suffix .dll)
else()
    set(_other pe)
    set(_not_kind "it is not an ELF file")
    set(_not_other "it is not a PE file")
    set(_suffix .so)
endif()

# Fixtures made with the target's compiler: an object file (not a library) and a library whose
# only export is not the entry.
file(WRITE "${WORK}/other.c" "int ombretteOther(void) { return 1; }\n")
execute_process(COMMAND "${CC}" -c "${WORK}/other.c" -o "${WORK}/other.o" RESULT_VARIABLE _object)
execute_process(COMMAND "${CC}" -shared -fPIC "${WORK}/other.c" -o "${WORK}/other${_suffix}"
                RESULT_VARIABLE _library)
if(NOT _object EQUAL 0 OR NOT _library EQUAL 0)
    message(FATAL_ERROR "cannot build the fixtures with ${CC}")
endif()
file(WRITE "${WORK}/notes.txt"
     "LKH Ombrette.dll is the bundle's core; this is a page of notes about it, and no library at all.\n")
file(WRITE "${WORK}/tiny.bin" "MZ")

if(KIND STREQUAL "pe")
    set(_object_fault "it is not a PE file") # a COFF object has no MZ header
else()
    set(_object_fault "it is an ELF file but no shared object")
endif()

# file | kind | expected: "ok" or a piece of the refusal
set(_cases
    "${GOOD_MAIN}|${KIND}|ok"
    "${GOOD_CAPITAL_MAIN}|${KIND}|ok"
    "${WORK}/missing${_suffix}|${KIND}|no such file"
    "${WORK}|${KIND}|no such file"
    "${WORK}/notes.txt|${KIND}|${_not_kind}"
    "${WORK}/tiny.bin|${KIND}|it is too short to be a library"
    "${WORK}/other.o|${KIND}|${_object_fault}"
    "${WORK}/other${_suffix}|${KIND}|exports neither \"main\" nor \"Main\""
    "${NO_ENTRY}|${KIND}|exports neither \"main\" nor \"Main\""
    "${GOOD_MAIN}|${_other}|${_not_other}")

set(_failures 0)
foreach(_case IN LISTS _cases)
    string(REPLACE "|" ";" _fields "${_case}")
    list(GET _fields 0 _file)
    list(GET _fields 1 _kind)
    list(SUBLIST _fields 2 -1 _expected)
    execute_process(COMMAND "${CMAKE_COMMAND}" "-DCORE_FILE=${_file}" -DKIND=${_kind} "-DTOOL=${OBJDUMP}"
                            -P "${CHECK}"
                    RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    string(REGEX REPLACE "[ \n]+" " " _said "${_out}${_err}")
    if(_expected STREQUAL "ok")
        if(NOT _result EQUAL 0)
            message(SEND_ERROR "${_file} (${_kind}) was refused: ${_said}")
        endif()
        continue()
    endif()
    set(_matched FALSE)
    foreach(_piece IN LISTS _expected)
        string(FIND "${_said}" "${_piece}" _at)
        if(_at GREATER -1)
            set(_matched TRUE)
        endif()
    endforeach()
    string(REGEX MATCHALL "CMake Error" _errors "${_said}")
    list(LENGTH _errors _error_count)
    if(_result EQUAL 0 OR NOT _matched OR NOT _error_count EQUAL 1)
        message(SEND_ERROR "${_file} (${_kind}): expected one refusal naming '${_expected}', got: ${_said}")
    else()
        message(STATUS "${_file} (${_kind}) refused as expected")
    endif()
endforeach()
