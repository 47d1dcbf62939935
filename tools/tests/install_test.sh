#!/usr/bin/env bash
# The install as a musician runs it. `cmake --install` into a fresh home folder
# (the user's layout: ~/.vst3, ~/.vst, ~/.aax, ~/.local/lib/Veloran) that
# already holds another plug-in and the user's own files, then into a fresh
# prefix (the system's: lib/vst3, lib/vst, lib/aax, lib/Veloran). The installed
# copies are played by the command-line host (VST 3, and VST 2 through its
# link), found and played by JUCE's scan of the VST 3 folders and by the AAX
# wrappers, and put on a MIDI track by Ardour 7 where it is installed; the
# updater starts. A second install replaces the first and drops what only the
# first had; a manifest naming anything outside the install is refused with
# nothing removed; the uninstall leaves each folder as it was before, apart
# from what the instrument (and Ardour) wrote into the user's folders.
#
#   install_test.sh CMAKE BUILD_TREE HOST JUCE_CHECK AAX_DRIVER
set -euo pipefail

cmake=$1
build=$2
host=$3
juce_check=$4
driver=$5
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/veloran_install_XXXXXX")
trap 'rm -rf "$work"' EXIT
home="$work/home"
export HOME="$home"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME DESTDIR

# One line per entry: path, tab, type, mode and, for files, size and time.
listing() {
  (cd "$1" && find . \( -type d -printf '%p\t%y %m\n' \) -o -printf '%p\t%y %m %s %T@ %l\n' | LC_ALL=C sort)
}
# The listing without the entries the manifest names.
without_manifest() {
  awk -F'\t' 'NR == FNR { if ($0 ~ /^(file|link|dir) /) { sub(/^[a-z]+ /, ""); gone["./" $0] = 1 } next }
              !($1 in gone)' "$1" -
}
install_into() {
  if ! "$cmake" --install "$build" --prefix "$1" >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    fail "cmake --install into $1 failed"
  fi
}
play() {
  local name=$1
  shift
  if ! "$@" >"$work/$name.log" 2>&1; then
    cat "$work/$name.log" >&2
    fail "$name: $* failed"
  fi
}
# Nothing writes into a bundle, the built one that tests beside this one open included.
same_bundle() {
  diff -r "$build/corvanedorer_vst3.vst3" "$1" >&2
}
same_target() {
  [ -L "$1" ] || fail "$1 is not a link"
  [ "$(readlink -e "$1")" = "$(readlink -e "$2")" ] || fail "$1 leads to $(readlink -f "$1"), not to $2"
}

# The user's folder before: another plug-in and the user's own files.
mkdir -p "$home/.vst3/Other.vst3/Contents/x86_64-linux" "$home/.local/share/Veloran/Presets/User" \
  "$home/.config/Veloran"
echo "another maker's plug-in" >"$home/.vst3/Other.vst3/Contents/x86_64-linux/Other.so"
echo "the user's own sound" >"$home/.local/share/Veloran/Presets/User/Mine.preset"
echo "{}" >"$home/.config/Veloran/updater-settings.json"
before=$(listing "$home")

# == The user's install
install_into "$home"
bundle="$home/.vst3/corvanedorer_vst3.vst3"
module="$bundle/Contents/x86_64-linux/corvanedorer_vst3.so"
product="$home/.local/lib/Veloran/Corvane DORER"
manifest="$product/install_manifest.txt"
[ -f "$module" ] && [ -x "$module" ] || fail "no executable library at $module"
same_bundle "$bundle" || fail "the installed bundle differs from the built one"
same_target "$home/.vst/corvanedorer_vst3.so" "$module"
same_target "$home/.aax/vantrel.aaxplugin/Contents/resources/x64/corvanedorer_vst3.vst3" "$bundle"
same_target "$home/.aax/vantrel_vst2.aaxplugin/Contents/resources/x64/corvanedorer_vst3.so" "$module"
[ -x "$home/.local/lib/Veloran/updater" ] || fail "no updater in $home/.local/lib/Veloran"
[ -f "$manifest" ] && [ -x "$product/uninstall.sh" ] || fail "no manifest and uninstaller in $product"
grep -qx "layout user" "$manifest" || fail "the install into the home folder did not take the user's layout"
! grep -q "Other.vst3\|\.local/share\|^dir \.vst3$" "$manifest" || fail "the manifest claims what was there before"
if find "$home" -name '*.installing' | grep .; then fail "temporary files were left"; fi

# A second install over the first: what only the first had goes.
stale="$bundle/Contents/resources/Old Sound.xml"
echo "from an older version" >"$stale"
mkdir "$bundle/Contents/resources/gone"
printf 'file .vst3/corvanedorer_vst3.vst3/Contents/resources/Old Sound.xml\ndir .vst3/corvanedorer_vst3.vst3/Contents/resources/gone\n' \
  >>"$manifest"
install_into "$home"
[ ! -e "$stale" ] && [ ! -e "$bundle/Contents/resources/gone" ] || fail "the second install left the first's stale files"
! grep -q "Old Sound\|gone" "$manifest" || fail "the second install kept the stale entries in its manifest"
same_bundle "$bundle" || fail "the bundle installed again differs from the built one"

# The installed copies, played.
play vst3_and_vst2 "$host" --bundle "$bundle" --out "$work/vst3.wav" --vst2-out "$work/vst2.wav"
play vst2_link "$host" --bundle "$home/.vst/corvanedorer_vst3.so" --notes-only \
  --out "$work/notes_vst3.wav" --vst2-out "$work/notes_vst2.wav"
play juce_scan "$juce_check" --expect "$bundle"
play aax_vst3 "$driver" --wrapper "$home/.aax/vantrel.aaxplugin/Contents/x86_64-linux/vantrel.so" \
  --block 1000 --reference "$work/notes_vst3.wav" --out "$work/aax_vst3.wav"
play aax_vst2 "$driver" --wrapper "$home/.aax/vantrel_vst2.aaxplugin/Contents/x86_64-linux/vantrel_vst2.so" \
  --block 1000 --reference "$work/notes_vst2.wav" --out "$work/aax_vst2.wav"
# Without a product the updater prints its usage and ends with 1.
status=0
"$home/.local/lib/Veloran/updater" >"$work/updater.log" 2>&1 || status=$?
[ "$status" -eq 1 ] && grep -q "^Usage: updater --product-sku" "$work/updater.log" ||
  fail "the installed updater did not start (status $status): $(cat "$work/updater.log")"
# Ardour 7, where it is installed: its VST 3 scanner indexes the installed
# bundle, and its session without a window puts the instrument on a MIDI track.
ardour_libs=/usr/lib/ardour7
if command -v ardour7-lua >/dev/null && [ -x "$ardour_libs/ardour-vst3-scanner" ]; then
  play ardour_scan env LD_LIBRARY_PATH="$ardour_libs" "$ardour_libs/ardour-vst3-scanner" -v -f "$bundle"
  grep -q "Found Plugin: Corvane DORER" "$work/ardour_scan.log" || fail "Ardour's VST 3 scanner did not find the instrument"
  play ardour_session env SESSION="$work/ardour_session" ardour7-lua "$source_dir/tools/tests/ardour_install_check.lua"
  grep -q "ARDOUR CHECK PASSED" "$work/ardour_session.log" ||
    fail "Ardour did not put the instrument on a track: $(tail -5 "$work/ardour_session.log")"
  echo "Ardour 7: scanned, listed and put on a MIDI track"
else
  echo "Ardour 7 is not installed: the install is not tried in it"
fi
for file in "$home/.local/share/Veloran/Presets/db.db3" "$home/.local/share/Veloran/Corvane DORER/tmp/plugin.pref.xml"; do
  [ -s "$file" ] || fail "the runs left no $file"
done
played=$(listing "$home")

# Manifests that name anything but the install: refused, nothing removed.
cp "$manifest" "$work/manifest"
bad_entries=(
  "file ../outside.so"
  "file /etc/hostname"
  "file .vst3/corvanedorer_vst3.vst3/../Other.vst3/Contents/x86_64-linux/Other.so"
  "file .vst3//corvanedorer_vst3.vst3"
  "file .local/share/Veloran/Presets/User/Mine.preset"
  "link .config/Veloran/updater-settings.json"
  "dir .local/share/Veloran"
  "dir .vst3/./corvanedorer_vst3.vst3"
  "rmdir .vst3"
  "file"
)
for entry in "${bad_entries[@]}"; do
  { cat "$work/manifest"; echo "$entry"; } >"$manifest"
  status=0
  bash "$product/uninstall.sh" >"$work/refused.log" 2>&1 || status=$?
  [ "$status" -eq 1 ] && grep -q "nothing was removed" "$work/refused.log" ||
    fail "the uninstaller did not refuse the entry \"$entry\" (status $status): $(cat "$work/refused.log")"
  [ "$(listing "$home" | grep -v install_manifest)" = "$(grep -v install_manifest <<<"$played")" ] ||
    fail "the refused entry \"$entry\" changed the install"
done
sed 's/^layout user$/layout portable/' "$work/manifest" >"$manifest"
status=0
bash "$product/uninstall.sh" >"$work/refused.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "the uninstaller took a manifest without a known layout"
cp "$work/manifest" "$manifest"
mkdir -p "$work/elsewhere"
cp "$product/uninstall.sh" "$manifest" "$work/elsewhere/"
status=0
bash "$work/elsewhere/uninstall.sh" >"$work/refused.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "an uninstaller outside its install folder ran"
[ "$(listing "$home" | grep -v install_manifest)" = "$(grep -v install_manifest <<<"$played")" ] ||
  fail "the refused manifests changed the install"

# The uninstall, through the script a musician runs.
if ! bash "$source_dir/scripts/install-plugin.sh" --uninstall >"$work/uninstall.log" 2>&1; then
  cat "$work/uninstall.log" >&2
  fail "the uninstall failed"
fi
after=$(listing "$home")
expected=$(without_manifest "$work/manifest" <<<"$played")
if [ "$after" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$after") >&2 || true
  fail "the uninstall did not remove exactly what the install put there"
fi
missing=$(LC_ALL=C comm -23 <(echo "$before") <(echo "$after"))
[ -z "$missing" ] || fail "the uninstall took what was there before: $missing"
[ ! -e "$home/.vst" ] && [ ! -e "$home/.aax" ] && [ ! -e "$home/.local/lib" ] || fail "folders the install made are left"

# == The system's install, into a prefix of its own
prefix="$work/usr/local"
mkdir -p "$prefix"
prefix_before=$(listing "$prefix")
install_into "$prefix"
system_bundle="$prefix/lib/vst3/corvanedorer_vst3.vst3"
grep -qx "layout system" "$prefix/lib/Veloran/Corvane DORER/install_manifest.txt" ||
  fail "the install into $prefix did not take the system's layout"
same_bundle "$system_bundle" || fail "the bundle in $prefix differs from the built one"
same_target "$prefix/lib/vst/corvanedorer_vst3.so" "$system_bundle/Contents/x86_64-linux/corvanedorer_vst3.so"
same_target "$prefix/lib/aax/vantrel.aaxplugin/Contents/resources/x64/corvanedorer_vst3.vst3" "$system_bundle"
[ -x "$prefix/lib/Veloran/updater" ] || fail "no updater in $prefix/lib/Veloran"
play system_juce_scan "$juce_check" --expect "$system_bundle" --folder "$prefix/lib/vst3"
play system_vst2_link "$host" --bundle "$prefix/lib/vst/corvanedorer_vst3.so" --notes-only \
  --out "$work/system_vst3.wav" --vst2-out "$work/system_vst2.wav"
user_data=$(listing "$home")
bash "$prefix/lib/Veloran/Corvane DORER/uninstall.sh" >"$work/system_uninstall.log" 2>&1 ||
  fail "the system uninstall failed: $(cat "$work/system_uninstall.log")"
[ "$(listing "$prefix")" = "$prefix_before" ] || fail "the system uninstall left: $(listing "$prefix")"
[ "$(listing "$home" | cut -f1)" = "$(cut -f1 <<<"$user_data")" ] || fail "the system uninstall touched the home folder"
echo "install test: user and system installs played and removed"
