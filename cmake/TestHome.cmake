# Every test of the tree runs with a home and XDG folders of the tree's own,
# so that no test reads or writes the user's real ones (preferences, presets,
# backups, caches of the libraries the GUI loads). ctest reads the file below
# before it starts any test, and the variables it sets are inherited by every
# test; a test that sets its own through its ENVIRONMENT property still wins.
# Every directory includes it, so that ctest run in a subdirectory of the tree
# is covered too.

function(veloran_directories_below dir out)
  set(directories ${dir})
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    veloran_directories_below(${subdirectory} below)
    list(APPEND directories ${below})
  endforeach()
  set(${out} ${directories} PARENT_SCOPE)
endfunction()

# ctest reads the script before the tests of <dir> and of every folder below
# it, wherever in the tree it is run.
function(veloran_include_in_every_test_folder dir script)
  veloran_directories_below(${dir} directories)
  foreach(directory ${directories})
    set_property(DIRECTORY ${directory} APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  endforeach()
endfunction()

function(veloran_apply_test_home dir)
  if(NOT VELORAN_BUILD_TESTS)
    return()
  endif()
  set(home ${CMAKE_BINARY_DIR}/test-home)
  set(script ${CMAKE_BINARY_DIR}/VeloranTestHome.cmake)
  # An X display's cookie is found through HOME when XAUTHORITY is not set:
  # it is kept where it is.
  file(WRITE ${script}
    "if(NOT DEFINED ENV{XAUTHORITY} AND DEFINED ENV{HOME} AND EXISTS \"\$ENV{HOME}/.Xauthority\")\n"
    "  set(ENV{XAUTHORITY} \"\$ENV{HOME}/.Xauthority\")\n"
    "endif()\n"
    "file(MAKE_DIRECTORY \"${home}/data\" \"${home}/config\" \"${home}/cache\" \"${home}/desktop\")\n"
    "set(ENV{HOME} \"${home}\")\n"
    "set(ENV{XDG_DATA_HOME} \"${home}/data\")\n"
    "set(ENV{XDG_CONFIG_HOME} \"${home}/config\")\n"
    "set(ENV{XDG_CACHE_HOME} \"${home}/cache\")\n"
    "set(ENV{XDG_DESKTOP_DIR} \"${home}/desktop\")\n")
  veloran_include_in_every_test_folder(${dir} ${script})
endfunction()
