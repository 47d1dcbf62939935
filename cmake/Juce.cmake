# The JUCE modules the project uses, compiled once into one static library.
# Consumers include the module headers (<juce_gui_basics/juce_gui_basics.h>)
# and get the same definitions the library was built with.
find_package(JUCE 7.0.5 CONFIG REQUIRED)

add_library(veloran_juce STATIC)
target_link_libraries(veloran_juce
  PRIVATE
    juce::juce_core juce::juce_events juce::juce_data_structures
    juce::juce_graphics juce::juce_gui_basics juce::juce_gui_extra juce::juce_opengl
    juce::juce_audio_basics juce::juce_audio_formats juce::juce_audio_devices
    juce::juce_audio_utils juce::juce_dsp juce::juce_cryptography
  PUBLIC
    juce::juce_recommended_config_flags)
# The JUCE package uses the system image codecs: a shared library linked with
# --no-undefined must name them after the JUCE modules.
target_link_libraries(veloran_juce INTERFACE png16 jpeg)

target_compile_definitions(veloran_juce
  PUBLIC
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
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
  INTERFACE
    $<TARGET_PROPERTY:veloran_juce,COMPILE_DEFINITIONS>)
target_include_directories(veloran_juce INTERFACE $<TARGET_PROPERTY:veloran_juce,INCLUDE_DIRECTORIES>)
set_target_properties(veloran_juce PROPERTIES
  POSITION_INDEPENDENT_CODE ON
  VISIBILITY_INLINES_HIDDEN ON
  C_VISIBILITY_PRESET hidden
  CXX_VISIBILITY_PRESET hidden)

# JUCE's own VST 3 hosting, for the programs that load the bundle as JUCE
# hosts do. Plug-in hosting is off in the project's JUCE library, so the
# modules they need are built once more with the VST 3 host on. Defined here,
# early: its modules are the longest units of the build, and the build starts
# the units in the order they are defined, so they do not end it alone. It
# must not link the project's VST 3 SDK library: JUCE's host compiles the SDK
# parts it uses itself.
add_library(veloran_juce_vst3host STATIC)
target_link_libraries(veloran_juce_vst3host
  PRIVATE
    juce::juce_core juce::juce_events juce::juce_data_structures
    juce::juce_graphics juce::juce_gui_basics juce::juce_gui_extra
    juce::juce_audio_basics juce::juce_audio_processors
  PUBLIC
    juce::juce_recommended_config_flags)
target_link_libraries(veloran_juce_vst3host INTERFACE png16 jpeg)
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

if(VELORAN_SANITIZE)
  # JUCE's GIF reader reads two bytes before its code buffer on a damaged file
  # (inside its own object); the bounds check is off for that module's unit only
  # (in both JUCE libraries).
  set_source_files_properties("${JUCE_MODULES_DIR}/juce_graphics/juce_graphics.cpp"
    TARGET_DIRECTORY veloran_juce PROPERTIES COMPILE_OPTIONS "-fno-sanitize=bounds")
endif()
