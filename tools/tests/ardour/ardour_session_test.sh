#!/usr/bin/env bash
# The instrument in Debian's Ardour, headless (ardour7-lua, "None (Dummy)"
# backend): a session is made with the instrument on a MIDI track, a few of
# its parameters edited, the phrase exported and the session saved; a fresh
# Ardour process opens it, reads every automatable parameter, exports and
# saves again, and a third does the same. Every parameter and every export
# must match the first: what the host shows and saves is what the plug-in
# plays, and a reloaded session comes back as it was saved. After each run
# the values Ardour saved are checked against the plug-in's own, read from
# the state it saved beside them.
#
#   ardour_session_test.sh BUNDLE VELORAN_HOST
#   ardour_session_test.sh BUNDLE VELORAN_HOST --creations N
#
# The second form makes N sessions with the instrument as loaded at creation
# (nothing edited), several at a time so that the machine is loaded, and
# checks each one's saved values: Ardour makes its controls some time after
# the instance, whatever the plug-in told it before is lost.
#
# Exit status 0 when all holds, 77 (skipped) without ardour7-lua, 1 otherwise.
set -euo pipefail

bundle=$(cd "$1" && pwd)
host=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
creations=0
[ "${3:-}" = --creations ] && creations=${4:?}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scan_bundle.sh
. "$here/scan_bundle.sh"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
if ! command -v ardour7-lua >/dev/null; then
  echo "SKIP: ardour7-lua is not installed (Debian package ardour)"
  exit 77
fi

if [ "$creations" -gt 0 ]; then
  # Four at a time, each a whole session of its own made from nothing.
  failed=$(seq "$creations" | xargs -P 4 -I{} sh -c \
    'VELORAN_ONLY_CREATE=1 VELORAN_EDITS= bash "$0" "$1" "$2" >"$3.{}" 2>&1 || echo {}' \
    "$0" "$bundle" "$host" "$(mktemp -u /tmp/veloran_creation_XXXXXX)" | sort -n | tr '\n' ' ')
  if [ -n "$failed" ]; then
    for run in $failed; do tail -20 /tmp/veloran_creation_*."$run" >&2 || true; done
    rm -f /tmp/veloran_creation_*
    fail "creations $failed of $creations: Ardour saved other values than the plug-in plays"
  fi
  rm -f /tmp/veloran_creation_*
  echo "$creations creations: Ardour saved what the plug-in plays each time"
  exit 0
fi

work=$(mktemp -d /tmp/veloran_ardour_XXXXXX)
trap '[ -n "${VELORAN_KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
mkdir -p "$work/vst3" "$work/config/ardour7/scripts" "$work/config/ardour7/export" "$work/export"
ln -s "$bundle" "$work/vst3/"
cp "$here/veloran_test_phrase.lua" "$work/config/ardour7/scripts/"
cp "$here/veloran_float.preset" "$work/config/ardour7/export/"

# Ardour and the plug-in keep everything in the test's folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export VST3_PATH="$work/vst3" LANG=C.UTF-8
export VELORAN_SESSION_DIR="$work/session" VELORAN_EXPORT_DIR="$work/export"
export VELORAN_EXPORT_PRESET="5e0c8a3e-9d2b-4f5e-8b7a-3c1d2e4f6a70"
# A few edits as a user makes them: a macro among them, which moves its destinations.
export VELORAN_EDITS="${VELORAN_EDITS-Cutoff=0.3,Resonance=0.45,Reverb Mix=0.35,Expression=0.7}"
mkdir -p "$HOME"

scan_bundle "$bundle" "$work/vst3/$(basename "$bundle")" "$work/scan.txt" || fail "Ardour's VST 3 scanner refused the bundle"

# Ardour 7.3 itself crashes often in a headless session, with its own synth
# as well (a heap corruption at the export's teardown, or registering a
# track's ports): on a busy machine the same script with its own synth ended
# by a signal in 19 runs of 40, and with this instrument in 12 of 52. A run
# that Ardour ends by a signal is made again from the session as it was
# before it, up to ten times in all, so that a run of crashes in a row does
# not fail the test; any other failure is final.
run() {
  local mode=$1 tag=$2 attempt status
  rm -rf "$work/session.before"
  [ -d "$work/session" ] && cp -a "$work/session" "$work/session.before"
  for attempt in $(seq 10); do
    status=0
    VELORAN_MODE=$mode VELORAN_PARAMS="$work/params_$tag.txt" VELORAN_EXPORT_NAME="render_$tag" \
      timeout 120 ardour7-lua "$here/ardour_session.lua" >"$work/ardour_$tag.txt" 2>&1 </dev/null || status=$?
    # The mark ends its line; Ardour's own messages on stderr can run into
    # its start (an XML parser names a file, then the mark, then its error).
    if [ "$status" -eq 0 ] && grep -q "done: $mode\$" "$work/ardour_$tag.txt"; then
      return 0
    fi
    if [ "$status" -le 128 ] || [ "$status" -eq 124 ]; then
      break
    fi
    echo "ardour7-lua ($tag) ended by signal $((status - 128)); run again ($attempt)"
    rm -rf "$work/session" "$work/export/render_$tag"*
    [ -d "$work/session.before" ] && cp -a "$work/session.before" "$work/session"
  done
  cat "$work/ardour_$tag.txt" >&2
  fail "ardour7-lua ($tag) did not finish (exit status $status)"
}
# What Ardour saved, against what the plug-in plays from the state saved
# beside it.
check() {
  python3 "$here/check_saved.py" "$work/session/reload.ardour" "$host" "$bundle" "$1" || fail "$1: saved values"
}
run create first
check first
[ -n "${VELORAN_ONLY_CREATE:-}" ] && exit 0
run load second
check second
run load third
check third

python3 "$here/compare_runs.py" "$work" first second third
