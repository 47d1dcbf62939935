# cmake -DOUTPUT=<file.cpp> -DREGULAR=<font> -DBOLD=<font> -P EmbedFonts.cmake
# Writes the two font files as byte arrays of the updater's font source.
function(embed_file variable path out)
  file(READ ${path} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  # Sixty-four bytes a line.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){64})" "\\1\n" bytes "${bytes}")
  set(${out} "extern const unsigned char ${variable}[];\nconst unsigned char ${variable}[] = {\n${bytes}\n};\nextern const std::size_t ${variable}Size;\nconst std::size_t ${variable}Size = ${size};\n" PARENT_SCOPE)
endfunction()

embed_file(kUpdaterRegularFont ${REGULAR} regular)
embed_file(kUpdaterBoldFont ${BOLD} bold)
file(WRITE ${OUTPUT}.tmp "// Made at build time from the content's fonts.\n#include <cstddef>\n\nnamespace Veloran::Updater\n{\n${regular}${bold}} // namespace Veloran::Updater\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
