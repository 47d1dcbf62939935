#!/usr/bin/env bash
# Drives Ardour's own window (Debian's `ardour`, GTK) under Xvfb, as a user
# does: a session with a plug-in on a MIDI track is made headlessly by
# ardour7-lua, opened in Ardour with a fresh home folder on an X server of its
# own with a window manager, the plug-in's editor opened by a double-click on
# the plug-in in the mixer strip's processor box, the session saved with
# Ctrl+S and Ardour quit with Ctrl+Q. Each step is a command of its own, and
# everything a step needs is kept in the work folder, so that another script
# runs the steps it wants with its own checks in between:
#
#   ardour_gui.sh setup WORK BUNDLE [NAME]  folders, the plug-in scanned, the session made
#                                           (NAME: the plug-in's name, default "Corvane DORER")
#   ardour_gui.sh start WORK                Xvfb, the window manager and Ardour with the session,
#                                           until its main window shows
#   ardour_gui.sh open-editor WORK          the mixer shown, the plug-in's editor opened, until
#                                           its window shows; prints the window's id
#   ardour_gui.sh close-editor WORK         the editor's window closed, until it is gone
#   ardour_gui.sh generic-editor WORK       the editor closed, then "Edit with generic controls..." from
#                                           the strip's menu (Ardour destroys the plug-in's view), until
#                                           the generic window shows; prints its id
#   ardour_gui.sh save WORK                 Ctrl+S, until the session file is written again
#   ardour_gui.sh quit WORK                 Ctrl+Q, until Ardour is gone; then the X server goes
#   ardour_gui.sh stop WORK                 whatever still runs of the above is ended
#   ardour_gui.sh screenshot WORK FILE      the screen as a picture (ImageMagick's import)
#   ardour_gui.sh env WORK                  DISPLAY=, ARDOUR_PID=, XSERVER_PID= for `eval`
#
# The session is WORK/session/gui/gui.ardour; Ardour's output is in
# WORK/ardour.log. Every wait is for the state it needs, bounded by
# ARDOUR_GUI_TIMEOUT seconds (default 120); a step that times out exits 1
# (with a picture of the screen in WORK/failed-STEP.png where it can). Exit
# status 77 where Ardour, Xvfb or the X tools are not installed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scan_bundle.sh
. "$here/scan_bundle.sh"
timeout_s=${ARDOUR_GUI_TIMEOUT:-120}
command=${1:-}
work=${2:-}
if [ -z "$command" ] || [ -z "$work" ]; then
  sed -n '2,31p' "$0" >&2
  exit 2
fi

for tool in ardour ardour7-lua Xvfb openbox xdotool wmctrl xdpyinfo xwininfo import; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

fail() {
  echo "FAIL: $*" >&2
  if [ -f "$work/display" ] && command -v import >/dev/null; then
    DISPLAY=$(cat "$work/display") import -window root "$work/failed-$command.png" 2>/dev/null || true
  fi
  exit 1
}

# The plug-in, Ardour and the X clients keep everything in the work folder.
use_work() {
  export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
  export VST3_PATH="$work/vst3" LANG=C.UTF-8
  if [ -f "$work/display" ]; then
    DISPLAY=$(cat "$work/display")
    export DISPLAY
  fi
}

alive() {
  local state
  state=$(awk '/^State:/ { print $2 }' "/proc/$1/status" 2>/dev/null)
  [ -n "$state" ] && [ "$state" != Z ]
}

pid_of() {
  [ -f "$work/$1.pid" ] && cat "$work/$1.pid"
}

# Waits until the command succeeds; false after the time-out.
wait_for() {
  local deadline=$((SECONDS + timeout_s))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# Ardour's windows: its process's top-level windows with the name matching.
ardour_window() {
  local pid
  pid=$(pid_of ardour) || return 1
  wmctrl -lp 2>/dev/null | awk -v pid="$pid" -v pattern="$1" '$3 == pid && index($0, pattern) { print $1; exit }'
}

# The plug-in's editor: Ardour titles its window "TRACK: NAME (by MAKER) [VST3]".
editor_window() {
  local id
  id=$(ardour_window ": $(cat "$work/name") (") && [ -n "$id" ] && echo "$id"
}

setup() {
  local bundle=$1 name=${2:-Corvane DORER}
  bundle=$(cd "$bundle" && pwd)
  rm -rf "$work"
  mkdir -p "$work/vst3" "$work/config/ardour7/scripts" "$work/home" "$work/data" "$work/cache"
  ln -s "$bundle" "$work/vst3/"
  cp "$here/veloran_test_phrase.lua" "$work/config/ardour7/scripts/"
  printf '%s\n' "$name" >"$work/name"
  use_work
  scan_bundle "$bundle" "$work/vst3/$(basename "$bundle")" "$work/scan.txt" || fail "Ardour's VST 3 scanner refused the bundle"
  local attempt status=0
  # Ardour 7.3 now and then crashes at the end of a headless run (see
  # ardour_session_test.sh): a run ended by a signal is made again, up to ten
  # times.
  for attempt in $(seq 10); do
    rm -rf "$work/session"
    status=0
    VELORAN_MODE=make VELORAN_SESSION_NAME=gui VELORAN_SESSION_DIR="$work/session/gui" VELORAN_INSTRUMENT="$name" \
      timeout 120 ardour7-lua "$here/ardour_session.lua" >"$work/make.log" 2>&1 </dev/null || status=$?
    if [ "$status" -eq 0 ] && grep -q "done: make\$" "$work/make.log"; then
      break
    fi
    [ "$status" -gt 128 ] && [ "$status" -ne 124 ] || break
    echo "ardour7-lua ended by signal $((status - 128)); run again ($attempt)"
  done
  if ! grep -q "done: make\$" "$work/make.log"; then
    cat "$work/make.log" >&2
    fail "the session was not made (exit status $status)"
  fi
  # A user who has run Ardour before, whose engine starts by itself with the
  # dummy backend: no first-run wizard, no audio setup dialog.
  touch "$work/config/ardour7/.a7"
  cat >"$work/config/ardour7/config" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device=""
          sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0" lm-input=""
          lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="$(date +%s)">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
EOF
}

# A server that took the number of one killed before (its socket file left
# behind) can report a display no client reaches: it is ended and another
# started, which takes the next number.
start_server() {
  local attempt number
  for attempt in 1 2 3; do
    rm -f "$work/display.fifo"
    mkfifo "$work/display.fifo"
    # ARDOUR_GUI_XVFB_ARGS: more of the server's arguments ("-extension GLX":
    # a server without OpenGL, where the editor paints in software).
    # -noreset: a server whose last client leaves starts anew, and a client
    # that connects meanwhile is refused (the window manager after xdpyinfo).
    # shellcheck disable=SC2086 # a list of arguments
    setsid Xvfb -displayfd 3 -screen 0 "${ARDOUR_GUI_SCREEN:-1920x1200x24}" -nolisten tcp -noreset ${ARDOUR_GUI_XVFB_ARGS:-} \
      3>"$work/display.fifo" >"$work/xvfb.log" 2>&1 </dev/null &
    echo $! >"$work/xvfb.pid"
    if ! read -r number <"$work/display.fifo" || [ -z "$number" ]; then
      cat "$work/xvfb.log" >&2
      fail "Xvfb did not start"
    fi
    rm -f "$work/display.fifo"
    echo ":$number" >"$work/display"
    use_work
    reachable() { xdpyinfo >/dev/null 2>&1; }
    local saved_timeout=$timeout_s
    timeout_s=20
    if wait_for reachable; then
      timeout_s=$saved_timeout
      break
    fi
    timeout_s=$saved_timeout
    echo "the X server of display :$number takes no client; another is started ($attempt)"
    kill "$(pid_of xvfb)" 2>/dev/null || true
  done
  reachable || fail "no X server that takes a client"
  # A window manager that could not connect has ended: it is started again.
  local deadline
  for attempt in 1 2 3; do
    setsid openbox >"$work/openbox.log" 2>&1 </dev/null &
    echo $! >"$work/wm.pid"
    deadline=$((SECONDS + timeout_s))
    until wmctrl -m >/dev/null 2>&1; do
      alive "$(pid_of wm)" && [ "$SECONDS" -lt "$deadline" ] || break
      sleep 0.2
    done
    wmctrl -m >/dev/null 2>&1 && return 0
    echo "the window manager did not start ($attempt): $(cat "$work/openbox.log")"
    kill "$(pid_of wm)" 2>/dev/null || true
  done
  fail "the window manager did not start"
}

start() {
  [ -d "$work/session/gui" ] || fail "no session: run setup first"
  use_work
  [ -f "$work/display" ] && alive "$(pid_of xvfb)" || start_server
  # Ardour's wrapper script ends by exec, so its process is Ardour's.
  setsid ardour "$work/session/gui" >"$work/ardour.log" 2>&1 </dev/null &
  echo $! >"$work/ardour.pid"
  main_shown() {
    alive "$(pid_of ardour)" || fail "Ardour ended (see $work/ardour.log)"
    local id
    id=$(ardour_window "gui - Ardour") && [ -n "$id" ] && echo "$id" >"$work/main.window"
  }
  wait_for main_shown || fail "Ardour's main window did not show"
}

ardour_keys() {
  local window=$1
  shift
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers --window "$window" "$@"
}

main_window() {
  alive "$(pid_of ardour)" || fail "Ardour is not running"
  cat "$work/main.window"
}

# The instrument's entry in the mixer's strip, once the mixer shows it.
strip_spot() {
  local main=$1 picture="$work/mixer.ppm"
  import -window "$main" -depth 8 "ppm:$picture" 2>/dev/null && python3 "$here/ardour_gui_locate.py" "$picture" 2>/dev/null
}

# The mixer is a page of the main window; the instrument's entry in its
# strip goes to $spot. Alt+M goes from the editor page, where Ardour starts,
# to the mixer and back: it is pressed once a session, as the mixer may be
# unpainted for a moment after a window over it closed.
show_mixer() {
  local main=$1
  spotted() { spot=$(strip_spot "$main"); }
  if [ ! -f "$work/mixer.shown" ] && ! spotted; then
    ardour_keys "$main" alt+m
  fi
  wait_for spotted || fail "the mixer with the instrument's strip did not show"
  touch "$work/mixer.shown"
}

# The instrument is double-clicked in the mixer, as a user opens a plug-in's
# editor.
open_editor() {
  use_work
  local main spot
  main=$(main_window)
  if ! editor_window >/dev/null; then
    show_mixer "$main"
    mixer_drawn() { spot=$(strip_spot "$main"); }
    # A loaded machine can lose the double-click (the strip still moving, or
    # Ardour busy between the two clicks): the strip is found and
    # double-clicked again, three times in all within the same time.
    local saved_timeout=$timeout_s attempt
    timeout_s=$((saved_timeout / 3))
    for attempt in 1 2 3; do
      if [ "$attempt" != 1 ]; then
        wait_for mixer_drawn || break
        # A late editor is there already: a second double-click could close it.
        ! editor_window >/dev/null || break
      fi
      # shellcheck disable=SC2086 # "X Y"
      xdotool mousemove --window "$main" $spot click --repeat 2 --delay 80 1
      wait_for editor_window >/dev/null && break
    done
    timeout_s=$saved_timeout
    editor_window >/dev/null || fail "the plug-in's editor did not open"
  fi
  editor_window | tee "$work/editor.window"
}

# The plug-in's own view in a window of Ardour's: its X window is named so.
has_plugin_view() {
  xwininfo -tree -id "$1" 2>/dev/null | grep -q '"JUCE_BASE_VIEW"'
}

generic_editor() {
  use_work
  close_editor
  local main spot id
  main=$(main_window)
  show_mixer "$main"
  # The strip's menu: "Presets", "Edit...", "Edit with generic controls...";
  # a menu is a window of Ardour's on the screen's own level.
  menu_shown() { [ -n "$(xdotool search --onlyvisible --maxdepth 1 --class ardour 2>/dev/null)" ]; }
  # shellcheck disable=SC2086 # "X Y"
  xdotool mousemove --window "$main" $spot click 3
  wait_for menu_shown || fail "the strip's menu did not show"
  xdotool key --clearmodifiers Down Down Return
  generic_shown() { id=$(editor_window) && ! has_plugin_view "$id"; }
  wait_for generic_shown || fail "Ardour's generic controls did not show"
  echo "$id"
}

close_editor() {
  use_work
  local id
  id=$(editor_window) || return 0
  wmctrl -i -c "$id"
  gone() { ! editor_window >/dev/null; }
  wait_for gone || fail "the plug-in's editor did not close"
}

# Ctrl+S in the main window; done when the session file is newer than before.
# The window manager may not have given the main window the focus yet when
# the keys come (on a loaded machine, with the editor's window over it): a
# Ctrl+S that went nowhere is pressed again every few seconds.
save() {
  use_work
  local main file="$work/session/gui/gui.ardour" before next
  main=$(main_window)
  before=$(stat -c %Y.%y "$file")
  ardour_keys "$main" ctrl+s
  next=$((SECONDS + 5))
  saved() {
    [ "$(stat -c %Y.%y "$file")" != "$before" ] && return 0
    if [ "$SECONDS" -ge "$next" ]; then
      ardour_keys "$main" ctrl+s
      next=$((SECONDS + 5))
    fi
    return 1
  }
  wait_for saved || fail "the session was not saved"
}

# Ctrl+Q in the main window (a dialog that asks whether to save is answered
# "Just quit"); then the X server and the window manager go.
quit() {
  use_work
  local pid
  pid=$(pid_of ardour || true)
  if [ -n "$pid" ] && alive "$pid"; then
    ardour_keys "$(cat "$work/main.window")" ctrl+q
    ardour_gone() {
      alive "$pid" || return 0
      # "Save and quit" / "Just quit" / "Cancel": the session is saved only by `save`.
      local dialog
      dialog=$(wmctrl -lp 2>/dev/null | awk -v pid="$pid" '$3 == pid && /Unsaved Session/ { print $1; exit }')
      [ -n "$dialog" ] && xdotool windowactivate --sync "$dialog" key --clearmodifiers alt+j >/dev/null 2>&1
      false
    }
    wait_for ardour_gone || fail "Ardour did not quit"
  fi
  stop
}

stop() {
  local what pid
  for what in ardour wm xvfb; do
    pid=$(pid_of "$what" || true)
    [ -n "$pid" ] || continue
    if alive "$pid"; then
      kill "$pid" 2>/dev/null || true
      gone() { ! alive "$pid"; }
      local saved_timeout=$timeout_s
      timeout_s=10
      wait_for gone || kill -KILL "$pid" 2>/dev/null || true
      timeout_s=$saved_timeout
    fi
    rm -f "$work/$what.pid"
  done
  rm -f "$work/display" "$work/main.window" "$work/editor.window" "$work/mixer.shown"
}

case "$command" in
  setup)
    [ $# -ge 3 ] || fail "setup needs WORK and BUNDLE"
    setup "$3" "${4:-}"
    ;;
  start) start ;;
  open-editor) open_editor ;;
  close-editor) close_editor ;;
  generic-editor) generic_editor ;;
  save) save ;;
  quit) quit ;;
  stop) stop ;;
  env)
    echo "DISPLAY=$(cat "$work/display" 2>/dev/null)"
    echo "ARDOUR_PID=$(pid_of ardour || true)"
    echo "XSERVER_PID=$(pid_of xvfb || true)"
    ;;
  screenshot)
    use_work
    import -window root "$3"
    ;;
  *)
    echo "unknown command $command" >&2
    exit 2
    ;;
esac
