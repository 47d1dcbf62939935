# veloran_add_library(<target> [GUI_TESTS] [MESSAGE_THREAD_TESTS] [DEPS <targets>...] [TEST_DEPS <targets>...]
#                     [JUCE_ONLY <globs relative to the folder>...])
# One static library per source folder: the folder's *.cpp, and when the folder
# has a tests/ subfolder, one GoogleTest executable <target>_tests from it.
# Sources and tests matching JUCE_ONLY are left out when the JUCE modules are
# not built (the fuzz build); otherwise the library links them. GUI_TESTS: the
# tests open windows, so each test runs on an X server of its own.
# MESSAGE_THREAD_TESTS: the tests run the code on one thread, so the
# thread-sanitizer build leaves them out (VELORAN_BUILD_MESSAGE_THREAD_TESTS).
# With FUZZ on, every fuzz/fuzz_*.cpp becomes a libFuzzer executable linked
# with the library; its seeds are in fuzz/corpus/<name>/.

# The allocation counter of the "no allocation" tests: it replaces the
# program's operator new, so each test program that counts compiles it in.
set(VELORAN_ALLOCATION_COUNTER ${PROJECT_SOURCE_DIR}/basictools/testing/AllocationCounter.cpp)

# The list of fuzzers and their seed folders, read by scripts/test.sh.
set(VELORAN_FUZZER_LIST "${CMAKE_BINARY_DIR}/fuzzers.txt")
file(WRITE "${VELORAN_FUZZER_LIST}" "")

function(veloran_add_fuzzers target folder)
  if(NOT FUZZ)
    return()
  endif()
  file(GLOB fuzzers CONFIGURE_DEPENDS ${folder}/fuzz/fuzz_*.cpp)
  foreach(src ${fuzzers})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${target} veloran_warnings)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    file(APPEND "${VELORAN_FUZZER_LIST}" "${CMAKE_CURRENT_BINARY_DIR}/${name} ${folder}/fuzz/corpus/${name}\n")
  endforeach()
endfunction()

# veloran_own_display(<test program>)
# Each test of the program runs on an X server of its own (scripts/own-display.sh):
# windows of tests running in parallel on one display take each other's
# keyboard focus. Call before veloran_discover_tests, which reads the property.
function(veloran_own_display target)
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/own-display.sh)
endfunction()

# veloran_discover_tests(<test program> [gtest_discover_tests arguments]...)
# gtest_discover_tests, whose listing of the tests after each link waits until
# the program can be started (scripts/await-runnable.sh).
function(veloran_discover_tests target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/await-runnable.sh $<TARGET_FILE:${target}>
    VERBATIM)
  gtest_discover_tests(${target} ${ARGN})
endfunction()

# veloran_check_headers(<name> HEADERS <files>... LIBS <targets>...)
# With VELORAN_CHECK_HEADERS on, each header is compiled on its own, twice in
# one unit (object library <name>_headers): it has to include what it uses and
# keep a second inclusion harmless. The headers get the usage requirements of
# LIBS and, when <name> is a target, its compile definitions (set before or after).
# A header that the target's own unit of the same name includes first is left
# out when no precompiled header comes before it: that unit checks it already.
function(veloran_check_headers name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  if(NOT VELORAN_CHECK_HEADERS OR NOT ARG_HEADERS)
    return()
  endif()
  set(units)
  set(sources)
  if(TARGET ${name} AND NOT VELORAN_PCH)
    get_target_property(sources ${name} SOURCES)
  endif()
  foreach(header ${ARG_HEADERS})
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${header})
    # A header that its own unit includes first, with no precompiled header
    # before it, is already compiled on its own there; with "#pragma once" a
    # second inclusion is harmless too.
    get_filename_component(stem ${header} NAME_WE)
    get_filename_component(folder ${header} DIRECTORY)
    get_filename_component(file_name ${header} NAME)
    if("${folder}/${stem}.cpp" IN_LIST sources)
      file(STRINGS ${folder}/${stem}.cpp first REGEX "^[ \t]*#[ \t]*include" LIMIT_COUNT 1)
      file(STRINGS ${header} once REGEX "^[ \t]*#[ \t]*pragma[ \t]+once" LIMIT_COUNT 1)
      string(REGEX MATCH "[\"<]([^\">]+)[\">]" included "${first}")
      if(once AND (CMAKE_MATCH_1 STREQUAL path OR CMAKE_MATCH_1 STREQUAL file_name))
        continue()
      endif()
    endif()
    string(MAKE_C_IDENTIFIER ${path} unit)
    set(unit ${CMAKE_CURRENT_BINARY_DIR}/header_check/${unit}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${path}\"\n#include \"${path}\"\n")
    list(APPEND units ${unit})
  endforeach()
  if(NOT units)
    return()
  endif()
  add_library(${name}_headers OBJECT ${units})
  target_link_libraries(${name}_headers PRIVATE ${ARG_LIBS} veloran_warnings)
  if(TARGET ${name})
    target_compile_definitions(${name}_headers PRIVATE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
  endif()
endfunction()

function(veloran_add_library target)
  cmake_parse_arguments(ARG "GUI_TESTS;MESSAGE_THREAD_TESTS" "" "DEPS;TEST_DEPS;JUCE_ONLY" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.hpp)
  file(GLOB test_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
  if(ARG_JUCE_ONLY)
    if(TARGET veloran_juce)
      list(APPEND ARG_DEPS veloran_juce)
    else()
      foreach(pattern ${ARG_JUCE_ONLY})
        file(GLOB juce_only CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
        if(juce_only)
          list(REMOVE_ITEM sources ${juce_only})
          list(REMOVE_ITEM test_sources ${juce_only})
        endif()
      endforeach()
    endif()
  endif()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE veloran_warnings)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()

  set(build_tests ${VELORAN_BUILD_TESTS})
  if(ARG_MESSAGE_THREAD_TESTS)
    set(build_tests ${VELORAN_BUILD_MESSAGE_THREAD_TESTS})
  endif()
  if(build_tests AND test_sources)
    add_executable(${target}_tests ${test_sources})
    target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_TEST_DEPS} GTest::gmock GTest::gtest GTest::gtest_main veloran_warnings)
    target_compile_definitions(${target}_tests PRIVATE
      TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
      CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
    if(ARG_GUI_TESTS)
      veloran_own_display(${target}_tests)
    endif()
    veloran_discover_tests(${target}_tests DISCOVERY_TIMEOUT 60)
    veloran_check_headers(${target}_tests HEADERS ${test_headers} LIBS ${target} ${ARG_TEST_DEPS} GTest::gmock GTest::gtest)
  endif()
  veloran_check_headers(${target} HEADERS ${headers} LIBS ${target})
  veloran_add_fuzzers(${target} ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# Targets whose names match VELORAN_UNOPTIMISED_TARGETS (a regular
# expression) are compiled with -O0 after the tree's flags. The sanitizer
# trees build so the test programs and the GUI library, where most of their
# compile time went, while the tests spend theirs in the engine, the
# processor and JUCE, which keep the tree's optimisation.
set(VELORAN_UNOPTIMISED_TARGETS "" CACHE STRING "Regular expression of the targets compiled unoptimised")
# veloran_targets_below(<folder> <out>): the targets of a folder and of every
# folder below it.
function(veloran_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    veloran_targets_below(${subdirectory} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(veloran_apply_unoptimised_targets dir)
  if(NOT VELORAN_UNOPTIMISED_TARGETS)
    return()
  endif()
  veloran_targets_below(${dir} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(target MATCHES "${VELORAN_UNOPTIMISED_TARGETS}" AND NOT type STREQUAL "INTERFACE_LIBRARY")
      target_compile_options(${target} PRIVATE -O0)
    endif()
  endforeach()
endfunction()

# veloran_add_test_support(<name> SOURCES <files>... LIBS <targets>...)
# Helpers that several test programs share, compiled once: an object library
# (the helpers register test environments from static initialisers, which a
# static library would leave out), built only for the programs that link it.
# Its programs' own folders differ, so it gets no folder of theirs: golden
# pictures are compared in the programs' code, not in the helpers'.
function(veloran_add_test_support name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT VELORAN_BUILD_TESTS OR NOT TARGET veloran_juce)
    return()
  endif()
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} GTest::gmock GTest::gtest PRIVATE veloran_warnings)
  target_compile_definitions(${name} PRIVATE
    CONTENT_DIR="${PROJECT_SOURCE_DIR}/content"
    VELORAN_BUILD_CONTENT_DIR="${VELORAN_CONTENT_BUILD_DIR}"
    TEST_DATA_DIR="/no-golden-pictures-in-shared-test-helpers"
    PICTURE_OUTPUT_DIR="/no-golden-pictures-in-shared-test-helpers")
  add_dependencies(${name} veloran_content_fonts)
endfunction()

# Precompiled headers (VELORAN_PCH): the standard library, the JUCE modules
# for the targets that link them and GoogleTest for the test programs, parsed
# once per tree, where much of a unit's compile time went to parsing them. A
# precompiled header must match its users' optimisation level, sanitizers,
# position-independent code and feature macros, so there is one per kind of
# target; the units are all compiled as -fPIC (the programs link them as PIE
# all the same); the plug-in modules, built with hidden symbols, and the
# targets and units of another language standard parse their own. The header
# check's units have none: each header there has to include what it uses,
# and a tree without precompiled headers checks each unit too.
# On by default with clang only: with them g++ 12 inlines more of the string
# code and warns of bounds faults that are not there (-Warray-bounds).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(VELORAN_PCH_DEFAULT ON)
else()
  set(VELORAN_PCH_DEFAULT OFF)
endif()
option(VELORAN_PCH "Precompile the JUCE, standard-library and GoogleTest headers" ${VELORAN_PCH_DEFAULT})
set(VELORAN_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <filesystem> <fstream>
  <functional> <map> <memory> <mutex> <optional> <set> <sstream> <string> <string_view>
  <thread> <unordered_map> <utility> <vector>)

# What a target links, directly or through its libraries, that changes how
# the precompiled header must be built: the JUCE modules (JUCE) and POCO
# (POCO, whose definitions change the system headers' feature macros).
function(_veloran_pch_traits target out)
  get_property(known GLOBAL PROPERTY _veloran_pch_traits_${target} SET)
  if(known)
    get_property(traits GLOBAL PROPERTY _veloran_pch_traits_${target})
    set(${out} ${traits} PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY _veloran_pch_traits_${target} "")
  set(traits)
  if(target STREQUAL "veloran_juce")
    list(APPEND traits JUCE)
  endif()
  get_target_property(type ${target} TYPE)
  set(libs)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND libs ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND libs ${interface})
  endif()
  foreach(lib ${libs})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(lib MATCHES "^Poco::")
      list(APPEND traits POCO)
    elseif(TARGET ${lib})
      get_target_property(aliased ${lib} ALIASED_TARGET)
      if(aliased)
        set(lib ${aliased})
      endif()
      get_target_property(imported ${lib} IMPORTED)
      if(NOT imported)
        _veloran_pch_traits(${lib} linked)
        list(APPEND traits ${linked})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES traits)
  list(SORT traits)
  set_property(GLOBAL PROPERTY _veloran_pch_traits_${target} "${traits}")
  set(${out} ${traits} PARENT_SCOPE)
endfunction()

# The target whose precompiled header the targets of one kind reuse.
function(_veloran_pch_owner kind out)
  set(owner veloran_pch_${kind})
  if(NOT TARGET ${owner})
    set(unit ${PROJECT_BINARY_DIR}/pch/${kind}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "// The precompiled header's own unit.\n")
    add_library(${owner} OBJECT EXCLUDE_FROM_ALL ${unit})
    target_link_libraries(${owner} PRIVATE veloran_warnings)
    target_compile_options(${owner} PRIVATE -fPIC)
    set(headers ${VELORAN_PCH_HEADERS})
    if(kind MATCHES "_juce")
      target_link_libraries(${owner} PRIVATE veloran_juce)
      list(APPEND headers <juce_gui_basics/juce_gui_basics.h>)
    endif()
    if(kind MATCHES "^tests")
      target_link_libraries(${owner} PRIVATE GTest::gmock GTest::gtest)
      list(APPEND headers <gmock/gmock.h> <gtest/gtest.h>)
    endif()
    if(kind MATCHES "_O0")
      target_compile_options(${owner} PRIVATE -O0)
    endif()
    if(kind MATCHES "_poco")
      find_package(Poco REQUIRED COMPONENTS Foundation)
      target_link_libraries(${owner} PRIVATE Poco::Foundation)
    endif()
    target_precompile_headers(${owner} PRIVATE ${headers})
  endif()
  set(${out} ${owner} PARENT_SCOPE)
endfunction()

function(veloran_apply_precompiled_headers dir)
  if(NOT VELORAN_PCH)
    return()
  endif()
  veloran_targets_below(${dir} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
        AND NOT target MATCHES "^veloran_(juce|pch_.*)$|_headers$")
      get_target_property(sources ${target} SOURCES)
      set(has_cxx OFF)
      foreach(source ${sources})
        if(source MATCHES "\\.cpp$")
          set(has_cxx ON)
          break()
        endif()
      endforeach()
      _veloran_pch_traits(${target} traits)
      get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
      get_target_property(standard ${target} CXX_STANDARD)
      if(has_cxx AND NOT visibility AND (NOT standard OR standard STREQUAL CMAKE_CXX_STANDARD))
        if(target MATCHES "_tests$|_test_support$")
          set(kind tests)
        else()
          set(kind libraries)
        endif()
        if(VELORAN_UNOPTIMISED_TARGETS AND target MATCHES "${VELORAN_UNOPTIMISED_TARGETS}")
          string(APPEND kind _O0)
        endif()
        if("JUCE" IN_LIST traits)
          string(APPEND kind _juce)
        endif()
        if("POCO" IN_LIST traits)
          string(APPEND kind _poco)
        endif()
        _veloran_pch_owner(${kind} owner)
        target_compile_options(${target} PRIVATE -fPIC)
        if(kind MATCHES "^tests")
          target_link_libraries(${target} PRIVATE GTest::gmock GTest::gtest)
        endif()
        target_precompile_headers(${target} REUSE_FROM ${owner})
      endif()
    endif()
  endforeach()
endfunction()
