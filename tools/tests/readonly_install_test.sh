#!/usr/bin/env bash
# The bundle installed read-only in two system folders and run there by a user
# who cannot write them, as a DAW runs it: it plays, every file it writes goes
# to the user's data folder, the user's preferences and MIDI configurations
# are kept from one run to the next, the preset database holds one row per
# preset whichever path loaded the bundle, and the log holds no warning or
# error (nor terminal colours, since it goes to a pipe).
#
#   readonly_install_test.sh HOST BUNDLE
#
# Exit status 0 when all holds, 77 (skipped) when no unprivileged user can be
# taken on, 1 otherwise.
set -euo pipefail

host=$1
bundle=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Everything under a fresh folder that any user can reach.
work=$(mktemp -d /tmp/veloran_readonly_XXXXXX)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -p "$work/usr/lib/vst3" "$work/opt/veloran" "$work/bin" "$work/home"
cp -r "$bundle" "$work/usr/lib/vst3/"
cp -r "$bundle" "$work/opt/veloran/"
cp "$host" "$work/bin/veloran_host"
chmod -R a-w,a+rX "$work/usr" "$work/opt"
chmod 755 "$work/bin/veloran_host"
bundles=("$work/usr/lib/vst3/$(basename "$bundle")" "$work/opt/veloran/$(basename "$bundle")")

# As root, the run drops to the unprivileged "nobody" id; as another user,
# the read-only files already keep that user out.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  if command -v setpriv >/dev/null; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  elif command -v runuser >/dev/null && id nobody >/dev/null 2>&1; then
    as_user=(runuser -u nobody --)
  else
    echo "SKIP: running as root and no way to run as an unprivileged user (setpriv or runuser)"
    exit 77
  fi
  chown -R 65534:65534 "$work/home"
fi
# A sanitizer build's options go along; a suppressions file they name is
# copied where the user can read it.
sanitizer_env=()
for name in TSAN_OPTIONS ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  value=${!name:-}
  [ -n "$value" ] || continue
  if [[ $value =~ suppressions=([^ :]+) ]] && [ -f "${BASH_REMATCH[1]}" ]; then
    cp "${BASH_REMATCH[1]}" "$work/bin/$name.supp"
    chmod 644 "$work/bin/$name.supp"
    value=${value/${BASH_REMATCH[1]}/$work/bin/$name.supp}
  fi
  sanitizer_env+=("$name=$value")
done
run_as_user() {
  "${as_user[@]}" env -i HOME="$work/home" PATH=/usr/bin:/bin LANG=C.UTF-8 "${sanitizer_env[@]}" "$@"
}
if run_as_user sh -c "touch '${bundles[0]}/Contents/probe'" 2>/dev/null; then
  fail "the user can write into the installed bundle; the test proves nothing"
fi

listing() {
  (cd "$1" && find . -printf '%p %s %m %T@\n' | LC_ALL=C sort)
}

data="$work/home/.local/share/Veloran"
user_tmp="$data/Corvane DORER/tmp"
database="$data/Presets/db.db3"

run=0
for installed in "${bundles[@]}"; do
  run=$((run + 1))
  before=$(listing "$installed")
  log="$work/log_$run.txt"
  if ! run_as_user "$work/bin/veloran_host" --bundle "$installed" \
      --out "$work/home/run_$run.wav" --vst2-out "$work/home/run_${run}_vst2.wav" >"$work/out_$run.txt" 2>"$log"; then
    cat "$work/out_$run.txt" "$log" >&2
    fail "run $run from $installed did not play and round-trip"
  fi
  [ "$(listing "$installed")" = "$before" ] || fail "run $run changed the installed bundle $installed"
  if grep -E '\| (warning|error|except|assert) +\|' "$log" >&2; then
    fail "run $run logged the warnings or errors above"
  fi
  if grep -q $'\x1b\[' "$log"; then
    fail "run $run wrote terminal colours into a pipe"
  fi
  for file in "$database" "$user_tmp/plugin.pref.xml" "$user_tmp/plugin.prefmidi.xml"; do
    [ -s "$file" ] || fail "run $run left no $file"
  done

  if [ "$run" -eq 1 ]; then
    # What the user made since: a MIDI configuration and an editor setting,
    # which the next run reads and writes back.
    run_as_user sed -i 's|</rootnode>|<midiconfig name="Made By The User"/></rootnode>|' \
      "$user_tmp/plugin.prefmidi.xml"
    run_as_user sed -i 's|</rootnode>|<guiStr name="MadeByTheUser" value="kept"/></rootnode>|' \
      "$user_tmp/plugin.pref.xml"
  fi
done

grep -q 'name="Made By The User"' "$user_tmp/plugin.prefmidi.xml" || fail "the user's MIDI configuration was lost"
grep -q 'name="MadeByTheUser" value="kept"' "$user_tmp/plugin.pref.xml" || fail "the user's preference was lost"

# One row per shipped preset, all of them in the user's folder.
shipped=$(find "${bundles[0]}/Contents/preset" -path '*/Factory/*' -type f | wc -l)
rows=$(sqlite3 "$database" 'SELECT COUNT(*) FROM Preset_Id')
[ "$rows" -eq "$shipped" ] || fail "the database holds $rows presets for $shipped shipped ones"
outside=$(sqlite3 "$database" "SELECT COUNT(*) FROM Preset_Id WHERE file_path NOT LIKE '$data/Presets/%'")
[ "$outside" -eq 0 ] || fail "$outside database rows name files outside the user's presets folder"
echo "read-only install: 2 runs as $(run_as_user id -un 2>/dev/null || echo "uid $(run_as_user id -u)"), $rows presets"
