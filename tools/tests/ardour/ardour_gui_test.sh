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
#   ardour_gui_test.sh BUNDLE VELORAN_HOST [--runs N | --zoom]
#   VELORAN_CHECK_BROWSER=1 ardour_gui_test.sh ...   also opens the preset browser
#
# With --runs, N such sessions are made and opened, four at a time, each
# with an X server and a home folder of its own, so that the machine is
# loaded while they open.
#
# With --zoom, the editor is walked through its sizes with the header's
# buttons and with Ctrl and + or -, Ardour's window following each; closed
# and opened again, and made anew (Ardour's "Edit with generic controls...",
# then the editor again), it comes back at the size last chosen; each
# picture is the whole editor at its size (against the command-line host's
# golden picture of that size, and against the first one seen at that size).
# Then the view is made anew ten more times and Ardour's resident memory
# must not grow by more than ARDOUR_GUI_CYCLE_KB (default 1536) a cycle.
# ARDOUR_GUI_XVFB_ARGS="-extension GLX" runs it on a server without OpenGL.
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
  # A picture of the screen is kept with its work folder, for a person to look.
  compgen -G "${work:-/nonexistent}/*.png" >/dev/null && VELORAN_KEEP_WORK=1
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
    [ "$code" -eq 0 ] || { failed="$failed $run"; grep -v '^| ' "$logs/$run.log" | tail -30 >&2; }
  done
  rm -rf "$logs"
  [ -z "$failed" ] || fail "runs$failed of $runs"
  echo "$runs sessions opened in Ardour's window: each saved what the plug-in plays"
  exit 0
fi
zoom=""
[ "${3:-}" = --zoom ] && zoom=1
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

# Pixels of the filter entries' own colour in an area of the editor (its
# coordinates at 100 %), on the screen.
colour_pixels() {
  local x=$(($1 + view_x)) y=$(($2 + view_y))
  DISPLAY=$(cat "$work/display") import -window root -crop "$3x$4+$x+$y" -format %c histogram:info:- 2>/dev/null |
    awk -v colour="srgb($5)" 'index($0, colour) { sum += $1 } END { print sum + 0 }'
}
entry_pixels() { colour_pixels "$1" "$2" "$3" "$4" 38,44,52; }
# The "Presets" button's text drawn: the view is up and takes clicks.
presets_drawn() { [ "$(colour_pixels 634 38 60 12 138,148,163)" -gt 60 ]; }
browser_filled() {
  [ "$(entry_pixels 12 136 248 54)" -gt 1500 ] && [ "$(entry_pixels 12 330 200 26)" -gt 1500 ]
}

if [ -n "$zoom" ]; then
  # shellcheck source=ardour_gui_zoom.sh
  . "$here/ardour_gui_zoom.sh"
  exit 0
fi

step setup "$work" "$bundle"
check "made headless"
step start "$work"
step save "$work"
check "opened in Ardour's window"
loads=$(grep -c "PresetLoader::LoadPreset" "$work/ardour.log" || true)
[ "$loads" -eq 1 ] || fail "the preset was loaded $loads times while the session opened, not once"
editor=$(bash "$gui" open-editor "$work") || fail "ardour_gui.sh open-editor"
step save "$work"
check "saved with the editor open"
# The preset browser as a new user opens it: its filter panels show their
# entries (the types, the bank list), not only the result list. Asked for
# with VELORAN_CHECK_BROWSER=1 (the CI's runs ask for it).
if [ -n "${VELORAN_CHECK_BROWSER:-}" ]; then
  # Where the view is on the screen, asked again while waiting: the window
  # manager may still place the editor's window after it is mapped.
  view_origin() {
    local origin
    origin=$(DISPLAY=$(cat "$work/display") xwininfo -tree -id "$editor" | awk '/"JUCE_BASE_VIEW"/ { print $NF; exit }')
    [ -n "$origin" ] || fail "the plug-in's view is not in the editor's window"
    view_x=$(echo "$origin" | cut -d+ -f2)
    view_y=$(echo "$origin" | cut -d+ -f3)
  }
  view_origin
  # A click that reaches a view not drawn yet is lost on a loaded machine.
  deadline=$((SECONDS + 60))
  until view_origin && presets_drawn; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      DISPLAY=$(cat "$work/display") import -window root "$work/no-presets.png" 2>/dev/null || true
      fail "the plug-in's view shows no \"Presets\" button (the screen: $work/no-presets.png)"
    fi
    sleep 0.2
  done
  DISPLAY=$(cat "$work/display") xdotool mousemove $((view_x + 664)) $((view_y + 44)) click 1
  deadline=$((SECONDS + 60))
  until browser_filled; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      DISPLAY=$(cat "$work/display") import -window root "$work/browser-empty.png" 2>/dev/null || true
      fail "the browser's filter panels stay empty (the screen: $work/browser-empty.png)"
    fi
    sleep 0.2
  done
  # A kept work folder keeps the filled browser's picture too.
  if [ -n "${VELORAN_KEEP_WORK:-}" ]; then
    DISPLAY=$(cat "$work/display") import -window root "$work/browser.png" 2>/dev/null || true
  fi
fi
step close-editor "$work"
step open-editor "$work" >/dev/null
step quit "$work"
echo "Ardour's window: the session opened, saved with and without the editor, as the plug-in plays"
