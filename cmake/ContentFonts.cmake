# The fonts of the instrument's content, in the build tree's content/fonts:
# copied from Debian's font packages, and the icon font "Veloran.ttf" written
# by scripts/make_icon_font.py with fontTools (see scripts/install-deps.sh).
# The symbol font "fontawesome-webfont.ttf" is Debian's file with the
# private-use icons it lacks added by the same script.
set(VELORAN_CONTENT_BUILD_DIR ${CMAKE_BINARY_DIR}/content)
set(VELORAN_FONTS_DIR ${VELORAN_CONTENT_BUILD_DIR}/fonts)

# content name | Debian file. FreeType reads Inter's OpenType outlines whatever
# the file's extension; the content names the file ".ttf".
set(VELORAN_PACKAGED_FONTS
  "Inter-Regular.ttf|/usr/share/fonts/opentype/inter/Inter-Regular.otf"
  "DejaVuSans.ttf|/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "DejaVuSans-Bold.ttf|/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")

set(VELORAN_FONT_FILES)
foreach(entry ${VELORAN_PACKAGED_FONTS})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 source)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${source} is missing: run scripts/install-deps.sh")
  endif()
  add_custom_command(OUTPUT ${VELORAN_FONTS_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELORAN_FONTS_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${VELORAN_FONTS_DIR}/${name}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND VELORAN_FONT_FILES ${VELORAN_FONTS_DIR}/${name})
endforeach()

# Debian's interpreter has python3-fonttools; another python3 first on the PATH may not.
set(VELORAN_FONT_PYTHON "")
foreach(candidate /usr/bin/python3 python3)
  find_program(candidate_path ${candidate} NO_CACHE)
  if(candidate_path)
    execute_process(COMMAND ${candidate_path} -c "import fontTools.fontBuilder"
      RESULT_VARIABLE fonttools_missing OUTPUT_QUIET ERROR_QUIET)
    if(NOT fonttools_missing)
      set(VELORAN_FONT_PYTHON ${candidate_path})
      break()
    endif()
  endif()
  unset(candidate_path)
endforeach()
if(NOT VELORAN_FONT_PYTHON)
  message(FATAL_ERROR "No python3 with fontTools: run scripts/install-deps.sh (python3-fonttools)")
endif()
add_custom_command(OUTPUT ${VELORAN_FONTS_DIR}/Veloran.ttf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELORAN_FONTS_DIR}
  COMMAND ${VELORAN_FONT_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/make_icon_font.py ${VELORAN_FONTS_DIR}/Veloran.ttf
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make_icon_font.py
  VERBATIM)
list(APPEND VELORAN_FONT_FILES ${VELORAN_FONTS_DIR}/Veloran.ttf)

set(VELORAN_SYMBOL_FONT_SOURCE /usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf)
if(NOT EXISTS ${VELORAN_SYMBOL_FONT_SOURCE})
  message(FATAL_ERROR "${VELORAN_SYMBOL_FONT_SOURCE} is missing: run scripts/install-deps.sh")
endif()
add_custom_command(OUTPUT ${VELORAN_FONTS_DIR}/fontawesome-webfont.ttf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELORAN_FONTS_DIR}
  COMMAND ${VELORAN_FONT_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/make_icon_font.py --symbols
          ${VELORAN_SYMBOL_FONT_SOURCE} ${VELORAN_FONTS_DIR}/fontawesome-webfont.ttf
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make_icon_font.py ${VELORAN_SYMBOL_FONT_SOURCE}
  VERBATIM)
list(APPEND VELORAN_FONT_FILES ${VELORAN_FONTS_DIR}/fontawesome-webfont.ttf)

add_custom_target(veloran_content_fonts ALL DEPENDS ${VELORAN_FONT_FILES})
