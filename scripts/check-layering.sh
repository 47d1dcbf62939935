#!/usr/bin/env bash
# Fails when the GUI library (its code, tests or build files) reaches into
# the plug-in wrapper built on top of it, or when, in either library, a
# production source includes a header of a folder above its own, or a
# library links one of a folder above its own, in the folder layers listed
# at the top of <library>/CMakeLists.txt. Tests and fuzzers may include and
# link upward: they put the layers together. With an argument, checks the
# tree in that folder instead of this one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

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

# The "# layer <n> (<what>): <folder> <folder>..." lines of a library: top
# folders of src/ only, each with all its subfolders; "." stands for the
# files of src/ itself.
layer_table() {
  local lib=$1 table bad
  table=$(sed -nE 's/^#[[:space:]]*layer[[:space:]]+([0-9]+)[^:]*:(.*)$/\1 \2/p' "$lib/CMakeLists.txt")
  if [ -z "$table" ]; then
    echo "$lib/CMakeLists.txt lists no folder layers" >&2
    return 1
  fi
  bad=$(printf '%s\n' "$table" | tr ' ' '\n' | grep / | tr '\n' ' ' || true)
  if [ -n "$bad" ]; then
    echo "$lib/CMakeLists.txt: a folder and its subfolders are one layer; list top folders only: $bad" >&2
    return 1
  fi
  printf '%s\n' "$table"
}

# The awk functions that place a path of <lib>/src in its layer.
placing='
  function load(table, lib,   rows, row, fields, field, i, j) {
    rows = split(table, row, "\n")
    for (i = 1; i <= rows; i++) {
      fields = split(row[i], field, " ")
      for (j = 2; j <= fields; j++) layer[field[j]] = field[1]
    }
    prefix = lib "/src/"
  }
  # The listed folder that holds a path of the library, "" when none does.
  function folder(path,   top) {
    if (index(path, prefix) != 1) return ""
    path = substr(path, length(prefix) + 1)
    top = (index(path, "/") == 0) ? "." : substr(path, 1, index(path, "/") - 1)
    return (top in layer) ? top : ""
  }
'

# Production sources in a folder of no layer, and their includes: of a
# folder above (or of no layer), or written from the including file's folder
# rather than from the project's root.
check_includes() {
  local lib=$1 table=$2 files
  files=$(find "$lib/src" \( -name tests -o -name fuzz \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print | LC_ALL=C sort)
  [ -n "$files" ] || return 0
  {
    printf '%s\n' "$files" | sed 's/$/:0:/'
    printf '%s\n' "$files" | xargs grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' /dev/null || true
  } |
    awk -v table="$table" -v lib="$lib" "$placing"'
      BEGIN { load(table, lib) }
      {
        split($0, head, ":")
        file = head[1]
        line = head[2]
        from = folder(file)
        if (line == 0) {
          if (from == "") print file ": its folder is in no layer"
          next
        }
        if (from == "") next
        header = $0
        sub(/^[^"<]*/, "", header)
        quoted = (substr(header, 1, 1) == "\"")
        header = substr(header, 2)
        sub(/[">].*$/, "", header)
        dir = file
        sub(/\/[^\/]*$/, "", dir)
        if (header ~ /^\.\.?\// || (quoted && header !~ /\// && system("test -f \"" dir "/" header "\"") == 0)) {
          print file ":" line ": " header " is included from its folder; write it from the project root"
          next
        }
        if (index(header, prefix) != 1) next
        to = folder(header)
        if (to == "")
          print file ":" line ": " header " is in a folder of no layer"
        else if (layer[to] + 0 > layer[from] + 0)
          print file ":" line ": " from " (layer " layer[from] ") includes " header " of " to " (layer " layer[to] ")"
      }'
}

# The DEPS of every veloran_add_library() of the library: a target of the
# library in a folder above is reported (TEST_DEPS are the tests').
check_links() {
  local lib=$1 table=$2
  find "$lib/src" -name CMakeLists.txt | LC_ALL=C sort |
    xargs awk -v table="$table" -v lib="$lib" "$placing"'
      BEGIN { load(table, lib) }
      FNR == 1 { call = ""; open = 0 }
      {
        text = $0
        sub(/#.*$/, "", text)
        if (!open && text ~ /^[[:space:]]*veloran_add_library[[:space:]]*\(/) {
          open = 1
          call = ""
          dir = FILENAME
          sub(/\/CMakeLists\.txt$/, "", dir)
          where = FILENAME ":" FNR
        }
        if (!open) next
        call = call " " text
        if (text ~ /\)[[:space:]]*$/) {
          open = 0
          sub(/^[^(]*\(/, "", call)
          sub(/\)[[:space:]]*$/, "", call)
          gsub(/\$<TARGET_NAME_IF_EXISTS:/, "", call)
          gsub(/>/, "", call)
          count = split(call, word, " ")
          target = word[1]
          owner[target] = folder(dir "/")
          place[target] = where
          section = ""
          for (i = 2; i <= count; i++) {
            if (word[i] ~ /^(DEPS|TEST_DEPS|JUCE_ONLY|GUI_TESTS|MESSAGE_THREAD_TESTS)$/) {
              section = word[i]
              continue
            }
            if (section == "DEPS") deps[target] = deps[target] " " word[i]
          }
        }
      }
      END {
        for (target in owner) {
          from = owner[target]
          if (from == "") {
            print place[target] ": " target " is in a folder of no layer"
            continue
          }
          count = split(deps[target], dep, " ")
          for (i = 1; i <= count; i++) {
            if (!(dep[i] in owner) || owner[dep[i]] == "") continue
            to = owner[dep[i]]
            if (layer[to] + 0 > layer[from] + 0)
              print place[target] ": " target " of " from " (layer " layer[from] ") links " dep[i] \
                " of " to " (layer " layer[to] ")"
          }
        }
      }' | LC_ALL=C sort
}

# report <what was found> <the rule>: the rule and the faults, or that it holds.
status=0
report() {
  if [ -n "$1" ]; then
    echo "$2, but not these:"
    echo "$1"
    status=1
  else
    echo "== layering: $2"
  fi
}

for lib in juceveloranlib wrapperlib; do
  table=$(layer_table "$lib") || exit 1
  report "$(check_includes "$lib" "$table")" "$lib's folders include only their own layer and those below"
  report "$(check_links "$lib" "$table")" "$lib's libraries link only their own layer's and those below"
done
exit $status
