# The JUCE modules the project uses, compiled once into one static library.
# Consumers include the module headers (<juce_gui_basics/juce_gui_basics.h>)
# and get the same definitions the library was built with.
find_package(JUCE 7.0.5 CONFIG REQUIRED)

# The settings of the project's JUCE library. The modules that the two JUCE
# libraries below share are compiled with them once (cmake/juce_common).
set(VELORAN_JUCE_DEFINITIONS
  JUCE_WEB_BROWSER=0          # the embedded web view is a layer of our own
  JUCE_USE_CURL=0             # HTTP goes through POCO
  JUCE_USE_FLAC=0             # audio files go through libsndfile
  JUCE_USE_OGGVORBIS=0
  JUCE_PLUGINHOST_LADSPA=0
  JUCE_PLUGINHOST_VST3=0
  JUCE_PLUGINHOST_VST=0
  JUCE_MODAL_LOOPS_PERMITTED=0
  JUCE_STANDALONE_APPLICATION=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_USE_XRANDR=1
  JUCE_USE_XINERAMA=1
  JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
set(VELORAN_JUCE_COMMON_MODULES juce_core juce_data_structures juce_graphics juce_audio_basics)
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/juce_common ${CMAKE_BINARY_DIR}/juce_common)
# Both libraries here take those modules' objects from there; JUCE's module
# targets still add the modules' units, left uncompiled in this folder.
foreach(module ${VELORAN_JUCE_COMMON_MODULES})
  set_source_files_properties("${JUCE_MODULES_DIR}/${module}/${module}.cpp" PROPERTIES HEADER_FILE_ONLY ON)
endforeach()

add_library(veloran_juce STATIC)
target_link_libraries(veloran_juce
  PRIVATE
    juce::juce_core juce::juce_events juce::juce_data_structures
    juce::juce_graphics juce::juce_gui_basics juce::juce_gui_extra juce::juce_opengl
    juce::juce_audio_basics juce::juce_audio_formats juce::juce_audio_devices
    juce::juce_audio_utils juce::juce_dsp juce::juce_cryptography
    veloran_juce_common
  PUBLIC
    juce::juce_recommended_config_flags)
# The JUCE package uses the system image codecs: a shared library linked with
# --no-undefined must name them after the JUCE modules.
target_link_libraries(veloran_juce INTERFACE png16 jpeg)

target_compile_definitions(veloran_juce
  PUBLIC ${VELORAN_JUCE_DEFINITIONS}
  INTERFACE
    $<TARGET_PROPERTY:veloran_juce,COMPILE_DEFINITIONS>)
target_include_directories(veloran_juce INTERFACE $<TARGET_PROPERTY:veloran_juce,INCLUDE_DIRECTORIES>)
set_target_properties(veloran_juce PROPERTIES
  POSITION_INDEPENDENT_CODE ON
  VISIBILITY_INLINES_HIDDEN ON
  C_VISIBILITY_PRESET hidden
  CXX_VISIBILITY_PRESET hidden)

# JUCE's own VST 3 hosting, for the programs that load the bundle as JUCE
# hosts do. Plug-in hosting and modal loops are off in the project's JUCE
# library, so the modules whose code they change are built once more with
# both on; the others come from the shared objects, whose hidden symbols
# make no difference to the programs that link them. Defined here,
# early: its modules are the longest units of the build, and the build starts
# the units in the order they are defined, so they do not end it alone. It
# must not link the project's VST 3 SDK library: JUCE's host compiles the SDK
# parts it uses itself.
add_library(veloran_juce_vst3host STATIC)
target_link_libraries(veloran_juce_vst3host
  PRIVATE
    juce::juce_core juce::juce_events juce::juce_data_structures
    juce::juce_graphics juce::juce_gui_basics juce::juce_gui_extra juce::juce_opengl
    juce::juce_audio_basics juce::juce_audio_processors veloran_juce_common
  PUBLIC
    juce::juce_recommended_config_flags)
# The editor timing compares with a JUCE editor drawn through an OpenGL context.
find_package(OpenGL REQUIRED)
target_link_libraries(veloran_juce_vst3host INTERFACE png16 jpeg OpenGL::GL)
target_compile_definitions(veloran_juce_vst3host
  PUBLIC
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LADSPA=0    # needs ladspa.h
    JUCE_PLUGINHOST_VST=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_MODAL_LOOPS_PERMITTED=1  # the test runs the message loop for set times
    JUCE_STANDALONE_APPLICATION=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
  INTERFACE
    $<TARGET_PROPERTY:veloran_juce_vst3host,COMPILE_DEFINITIONS>)
target_include_directories(veloran_juce_vst3host INTERFACE
  $<TARGET_PROPERTY:veloran_juce_vst3host,INCLUDE_DIRECTORIES>)
set_target_properties(veloran_juce_vst3host PROPERTIES POSITION_INDEPENDENT_CODE ON)

