#!/usr/bin/env bash
# The instrument in Ardour's own window under Xvfb, as a musician meets it
# (ardour_gui.sh drives it): a session made with the instrument on a MIDI
# track, its factory preset as loaded at creation and nothing edited, is
# opened in Ardour's GUI with a fresh home folder and saved; the editor is
# opened, the session saved again, the editor closed and opened again. After
# every save each value Ardour saved for its controls must be what the
# plug-in plays from the state saved beside it, and the session's opening
# loads the preset once.
#
#   ardour_gui_test.sh BUNDLE VELORAN_HOST [--runs N]
#
# With --runs, N such sessions are made and opened, four at a time, each
# with an X server and a home folder of its own, so that the machine is
# loaded while they open.
#
# Exit status 0 when all holds, 77 (skipped) without Ardour or the X tools, 1 otherwise.
set -euo pipefail

bundle=$(cd "$1" && pwd)
host=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
here=$(cd "$(dirname "$0")" && pwd)
gui="$here/ardour_gui.sh"
fail() {
  echo "FAIL: $*" >&2
  [ -f "${work:-}/ardour.log" ] && tail -40 "$work/ardour.log" >&2
  exit 1
}
if [ "${3:-}" = --runs ]; then
  runs=${4:?}
  logs=$(mktemp -d /tmp/veloran_ardour_gui_runs_XXXXXX)
  status=0
  seq "$runs" | xargs -P 4 -I{} sh -c 'bash "$0" "$1" "$2" >"$3/{}.log" 2>&1; echo "$?" >"$3/{}.status"' \
    "$0" "$bundle" "$host" "$logs"
  failed=""
  for run in $(seq "$runs"); do
    code=$(cat "$logs/$run.status")
    [ "$code" -eq 77 ] && { cat "$logs/$run.log"; rm -rf "$logs"; exit 77; }
    [ "$code" -eq 0 ] || { failed="$failed $run"; tail -30 "$logs/$run.log" >&2; }
  done
  rm -rf "$logs"
  [ -z "$failed" ] || fail "runs$failed of $runs"
  echo "$runs sessions opened in Ardour's window: each saved what the plug-in plays"
  exit 0
fi
work=$(mktemp -d /tmp/veloran_ardour_gui_XXXXXX)
trap 'bash "$gui" stop "$work" >/dev/null 2>&1 || true
      [ -n "${VELORAN_KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT

step() {
  local status=0
  bash "$gui" "$@" || status=$?
  [ "$status" -eq 77 ] && exit 77
  [ "$status" -eq 0 ] || fail "ardour_gui.sh $1 (exit status $status)"
}
check() {
  python3 "$here/check_saved.py" "$work/session/gui/gui.ardour" "$host" "$bundle" "$1" || fail "$1: saved values"
}

step setup "$work" "$bundle"
check "made headless"
step start "$work"
step save "$work"
check "opened in Ardour's window"
loads=$(grep -c "PresetLoader::LoadPreset" "$work/ardour.log" || true)
[ "$loads" -eq 1 ] || fail "the preset was loaded $loads times while the session opened, not once"
step open-editor "$work" >/dev/null
step save "$work"
check "saved with the editor open"
step close-editor "$work"
step open-editor "$work" >/dev/null
step quit "$work"
echo "Ardour's window: the session opened, saved with and without the editor, as the plug-in plays"
