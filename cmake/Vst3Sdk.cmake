# The VST 3 SDK sources that the JUCE package installs, compiled from there.
set(VST3_SDK_ROOT "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
if(NOT JUCE_MODULES_DIR)
  set(VST3_SDK_ROOT "/usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK")
endif()
if(NOT EXISTS "${VST3_SDK_ROOT}/pluginterfaces/base/funknown.h")
  message(FATAL_ERROR "VST 3 SDK not found under ${VST3_SDK_ROOT} (package juce-modules-source)")
endif()

file(GLOB VST3_SDK_SOURCES CONFIGURE_DEPENDS
  "${VST3_SDK_ROOT}/base/source/*.cpp"
  "${VST3_SDK_ROOT}/base/thread/source/flock.cpp"
  "${VST3_SDK_ROOT}/pluginterfaces/base/*.cpp"
  "${VST3_SDK_ROOT}/public.sdk/source/common/*.cpp"
  "${VST3_SDK_ROOT}/public.sdk/source/vst/*.cpp")

# The folder lacks the source that defines the editor interface ids.
add_library(vst3sdk STATIC ${VST3_SDK_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/vst3_gui_iids.cpp)
target_include_directories(vst3sdk SYSTEM PUBLIC "${VST3_SDK_ROOT}")
target_compile_definitions(vst3sdk PUBLIC RELEASE=1)
target_compile_options(vst3sdk PRIVATE -w)
target_link_libraries(vst3sdk PUBLIC Threads::Threads)
set_target_properties(vst3sdk PROPERTIES POSITION_INDEPENDENT_CODE ON)
# On Linux the reference count's atomic add is followed by a plain read, so
# two threads dropping the last references could both see zero or neither:
# this file takes the counter through the C atomics instead (C++23 has them).
set_source_files_properties("${VST3_SDK_ROOT}/pluginterfaces/base/funknown.cpp" PROPERTIES
  COMPILE_OPTIONS "-std=c++2b" COMPILE_DEFINITIONS "SMTG_USE_STDATOMIC_H=1" SKIP_PRECOMPILE_HEADERS ON)
