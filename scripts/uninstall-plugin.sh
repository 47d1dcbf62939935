#!/usr/bin/env bash
# Removes what `cmake --install` put in place, as listed by the manifest beside
# this script (installed as "uninstall.sh" in the updater's folder under
# "Corvane DORER/"). Files and links it lists are removed, then the folders it
# lists once they are empty; nothing else is touched, so the user's presets,
# preset database, preferences, MIDI configurations and logs stay.
#
#   uninstall.sh [--dry-run]
#
# The manifest is checked whole before anything is removed: an entry outside
# the install's own folders stops the run with nothing removed.
set -euo pipefail

dry_run=0
case "${1:-}" in
  "") ;;
  --dry-run) dry_run=1 ;;
  *)
    echo "usage: $0 [--dry-run]" >&2
    exit 2
    ;;
esac

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)
manifest="$here/install_manifest.txt"
fail() {
  echo "uninstall: $*; nothing was removed" >&2
  exit 1
}
[ -f "$manifest" ] || fail "no manifest at $manifest"

layout=$(sed -n 's/^layout //p' "$manifest" | head -n 1)
case "$layout" in
  user) roots=(.vst3 .vst .aax .local/lib/Veloran) ;;
  system) roots=(lib/vst3 lib/vst lib/aax lib/Veloran) ;;
  *) fail "$manifest names no layout (user or system)" ;;
esac
# The prefix is what is left of this folder's path without the maker's one.
suffix="${roots[3]}/Corvane DORER"
case "$here" in
  */"$suffix") prefix=${here%/"$suffix"} ;;
  *) fail "$here is not the folder a $layout install puts this script in (…/$suffix)" ;;
esac
[ -n "$prefix" ] || prefix=/

# An entry is one relative path without "." or ".." parts, inside one of the
# install's folders (a folder entry may also be one above them).
inside() {
  local path=$1 root
  for root in "${roots[@]}"; do
    case "$path" in "$root"/*) return 0 ;; esac
  done
  return 1
}
above() {
  local path=$1 root
  for root in "${roots[@]}"; do
    case "$root/" in "$path"/*) return 0 ;; esac
  done
  return 1
}
files=()
dirs=()
number=0
while IFS= read -r line || [ -n "$line" ]; do
  number=$((number + 1))
  case "$line" in "" | "#"* | "layout "*) continue ;; esac
  kind=${line%% *}
  path=${line#* }
  if [ "$kind" = "$line" ] || [ -z "$path" ]; then
    fail "line $number of $manifest is not \"kind path\": $line"
  fi
  case "/$path/" in
    //* | */./* | */../* | *//*) fail "line $number of $manifest names a path outside the prefix: $path" ;;
  esac
  case "$kind" in
    file | link)
      inside "$path" || fail "line $number of $manifest names $path, outside the install's folders"
      files+=("$path")
      ;;
    dir)
      inside "$path" || above "$path" ||
        fail "line $number of $manifest names the folder $path, outside the install's folders"
      dirs+=("$path")
      ;;
    *) fail "line $number of $manifest has an unknown kind \"$kind\"" ;;
  esac
done <"$manifest"

remove() {
  if [ "$dry_run" = 1 ]; then
    echo "would remove $1"
  else
    "${@:2}" "$1"
  fi
}
removed=0
for path in "${files[@]}"; do
  full="$prefix/$path"
  if [ -L "$full" ] || [ -f "$full" ]; then
    remove "$full" rm -f --
    removed=$((removed + 1))
  elif [ -e "$full" ]; then
    echo "uninstall: kept $full: it is no longer a file" >&2
  fi
done
# Innermost folders first; one that holds what the install did not put there stays.
for ((i = ${#dirs[@]} - 1; i >= 0; i--)); do
  full="$prefix/${dirs[i]}"
  [ -d "$full" ] && [ ! -L "$full" ] || continue
  if [ "$dry_run" = 1 ]; then
    echo "would remove $full if empty"
  elif ! rmdir -- "$full" 2>/dev/null; then
    inside "${dirs[i]}" && echo "uninstall: kept $full: it holds files the install did not put there" >&2
  fi
done
[ "$dry_run" = 1 ] || echo "uninstall: removed $removed files and links under $prefix"
