#!/usr/bin/env bash
# Fails when the GUI library (its code, tests or build files) reaches into
# the plug-in layer built on top of it, or when a source of the library
# includes a header of a folder above its own in the folder layers listed at
# the top of juceveloranlib/CMakeLists.txt. Tests and fuzzers may include
# upward: they put the layers together.
set -euo pipefail
cd "$(dirname "$0")/.."

found=$(
  {
    grep -rnE '#[[:space:]]*include[[:space:]]*["<]wrapperlib/' juceveloranlib \
      --include='*.cpp' --include='*.h' --include='*.hpp' || true
    grep -rnE '(^|[^A-Za-z0-9_])wrapperlib_[A-Za-z0-9_]+' juceveloranlib \
      --include='CMakeLists.txt' --include='*.cmake' || true
  }
)
if [ -n "$found" ]; then
  echo "juceveloranlib must not use wrapperlib:"
  echo "$found"
  exit 1
fi
echo "== layering: juceveloranlib uses nothing of wrapperlib"

# "# layer <n> (<what>): <folder> <folder>..." lines; a file belongs to the
# longest listed folder that holds it.
layers=$(sed -nE 's/^#[[:space:]]*layer[[:space:]]+([0-9]+)[^:]*:(.*)$/\1 \2/p' juceveloranlib/CMakeLists.txt)
if [ -z "$layers" ]; then
  echo "juceveloranlib/CMakeLists.txt lists no folder layers"
  exit 1
fi

found=$(
  find juceveloranlib/src \( -name tests -o -name fuzz \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print | LC_ALL=C sort |
    xargs grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"juceveloranlib/src/' /dev/null |
    awk -v table="$layers" '
      BEGIN {
        rows = split(table, row, "\n")
        for (i = 1; i <= rows; i++) {
          fields = split(row[i], field, " ")
          for (j = 2; j <= fields; j++) layer[field[j]] = field[1]
        }
      }
      function folder(path,   parts, count, i, prefix, best) {
        sub(/^juceveloranlib\/src\//, "", path)
        count = split(path, parts, "/")
        best = ""
        prefix = ""
        for (i = 1; i < count; i++) {
          prefix = (i == 1) ? parts[i] : prefix "/" parts[i]
          if (prefix in layer) best = prefix
        }
        return best
      }
      {
        split($0, head, ":")
        file = head[1]
        line = head[2]
        header = $0
        sub(/^[^"]*"/, "", header)
        sub(/".*$/, "", header)
        from = folder(file)
        to = folder(header)
        if (from == "") {
          if (!(file in unplaced)) print file ": its folder is in no layer"
          unplaced[file] = 1
        } else if (to == "") {
          print file ":" line ": " header " is in a folder of no layer"
        } else if (layer[to] + 0 > layer[from] + 0) {
          print file ":" line ": " from " (layer " layer[from] ") includes " header \
            " of " to " (layer " layer[to] ")"
        }
      }'
)
if [ -n "$found" ]; then
  echo "juceveloranlib's folders must include only their own layer and those below:"
  echo "$found"
  exit 1
fi
echo "== layering: juceveloranlib's folders include only their own layer and those below"
