# JUCE from Debian (juce-modules-source-data), compiled once per build tree into one static,
# position-independent library with hidden symbols. No plug-in client or hosting code is built:
# every plug-in format's hosting is switched off.
set(OMBRETTE_JUCE_MODULES_DIR "/usr/share/juce/modules" CACHE PATH "Folder holding the JUCE modules")
set(OMBRETTE_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_audio_basics
    juce_audio_processors)

if(NOT EXISTS "${OMBRETTE_JUCE_MODULES_DIR}/juce_core/juce_core.h")
    message(FATAL_ERROR "JUCE modules not found in ${OMBRETTE_JUCE_MODULES_DIR}: install juce-modules-source-data")
endif()

set(_juce_sources)
foreach(module IN LISTS OMBRETTE_JUCE_MODULES)
    list(APPEND _juce_sources "${OMBRETTE_JUCE_MODULES_DIR}/${module}/${module}.cpp")
endforeach()

add_library(ombrette_juce STATIC ${_juce_sources})
set_target_properties(ombrette_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(ombrette_juce SYSTEM PUBLIC "${OMBRETTE_JUCE_MODULES_DIR}")

set(_juce_definitions
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_DARK_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_PLUGINHOST_VST=0
    JUCE_PLUGINHOST_VST3=0
    JUCE_PLUGINHOST_AU=0
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_PLUGINHOST_ARA=0
    JUCE_USE_XRANDR=0
    JUCE_USE_XINERAMA=0
    JUCE_USE_XCURSOR=0
    JUCE_USE_XSHM=0
    JUCE_USE_XRENDER=0
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    # Debug checks in JUCE are for JUCE's own development; the system runs it as a release library.
    JUCE_DISABLE_AUDIOPROCESSOR_BEGIN_END_GESTURE_CHECKING=1)
foreach(module IN LISTS OMBRETTE_JUCE_MODULES)
    list(APPEND _juce_definitions JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()
if(WIN32)
    list(APPEND _juce_definitions JUCE_USE_DIRECTWRITE=0)
endif()
target_compile_definitions(ombrette_juce PUBLIC ${_juce_definitions})
# JUCE's own sources are not ours to warn about, nor to step through: line tables (for backtraces)
# instead of full debug information take a quarter off its compile time in every tree.
target_compile_options(ombrette_juce PRIVATE -w $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)

if(WIN32)
    include("${CMAKE_CURRENT_LIST_DIR}/JuceWindowsDeps.cmake" OPTIONAL)
else()
    find_package(ZLIB REQUIRED)
    find_package(PNG REQUIRED)
    find_package(JPEG REQUIRED)
    find_package(Freetype REQUIRED)
    find_package(X11 REQUIRED)
    find_package(Threads REQUIRED)
    target_include_directories(ombrette_juce SYSTEM PRIVATE ${FREETYPE_INCLUDE_DIRS} ${X11_INCLUDE_DIR})
    target_link_libraries(ombrette_juce PUBLIC ZLIB::ZLIB PNG::PNG JPEG::JPEG Freetype::Freetype
                                               Threads::Threads ${CMAKE_DL_LIBS} rt)
endif()
