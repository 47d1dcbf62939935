# `cmake --install build` puts the plug-in where hosts find it: for the user
# by default (~/.vst3, ~/.vst), for everyone with --prefix (/usr/local gives
# /usr/local/lib/vst3 and /usr/local/lib/vst). The layout and the manifest are
# worked out at install time by cmake/InstallPlugin.cmake, since --prefix is
# only known then. Included after every target is defined.

if(NOT TARGET corvanedorer_vst3 OR NOT TARGET vantrel OR NOT TARGET vantrel_vst2 OR NOT TARGET updater)
  return()
endif()

set(VELORAN_INSTALL_CODE "")
foreach(pair
    "BUILD_DIR;${CMAKE_BINARY_DIR}"
    "DEFAULT_PREFIX;${VELORAN_USER_INSTALL_PREFIX}"
    "BUNDLE;${CMAKE_BINARY_DIR}/corvanedorer_vst3.vst3"
    "WRAPPERS;${CMAKE_BINARY_DIR}/vantrel.aaxplugin\\;${CMAKE_BINARY_DIR}/vantrel_vst2.aaxplugin"
    "UPDATER;$<TARGET_FILE:updater>"
    "UNINSTALLER;${PROJECT_SOURCE_DIR}/scripts/uninstall-plugin.sh")
  list(GET pair 0 name)
  list(GET pair 1 value)
  string(APPEND VELORAN_INSTALL_CODE "set(VELORAN_INSTALL_${name} \"${value}\")\n")
endforeach()
install(CODE "${VELORAN_INSTALL_CODE}include(\"${PROJECT_SOURCE_DIR}/cmake/InstallPlugin.cmake\")")

# Installs into a temporary home and prefix, plays the installed bundle
# through the command-line host, JUCE's hosting and the AAX wrappers, and
# uninstalls. The plain tree is what a musician installs: the test runs there.
if(VELORAN_BUILD_PLAIN_RUNTIME_TESTS AND NOT VELORAN_SANITIZE AND NOT VELORAN_TSAN AND NOT FUZZ
   AND TARGET veloran_host AND TARGET vantrel_driver AND TARGET quillon_juce_install_check)
  add_test(NAME install.user_and_system
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/own-display.sh bash ${PROJECT_SOURCE_DIR}/tools/tests/install_test.sh
      ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} $<TARGET_FILE:veloran_host> $<TARGET_FILE:quillon_juce_install_check>
      $<TARGET_FILE:vantrel_driver>)
  set_tests_properties(install.user_and_system PROPERTIES LABELS plain_runtime TIMEOUT 300)
endif()
