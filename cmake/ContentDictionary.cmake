# The spell-check dictionary of the sound-design tools, in the build tree's
# content/dictionary: Debian's en_US files (hunspell-en-us, see
# scripts/install-deps.sh) beside the maker's own word list from content/.
set(VELORAN_DICTIONARY_DIR ${CMAKE_BINARY_DIR}/content/dictionary)
set(VELORAN_DICTIONARY_FILES)
foreach(entry
    "en_US.aff|/usr/share/hunspell/en_US.aff"
    "en_US.dic|/usr/share/hunspell/en_US.dic"
    "en_US_veloran.dic|${PROJECT_SOURCE_DIR}/content/dictionary/en_US_veloran.dic")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 source)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${source} is missing: run scripts/install-deps.sh")
  endif()
  add_custom_command(OUTPUT ${VELORAN_DICTIONARY_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELORAN_DICTIONARY_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${VELORAN_DICTIONARY_DIR}/${name}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND VELORAN_DICTIONARY_FILES ${VELORAN_DICTIONARY_DIR}/${name})
endforeach()
add_custom_target(veloran_content_dictionary ALL DEPENDS ${VELORAN_DICTIONARY_FILES})
