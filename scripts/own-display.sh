#!/bin/bash
# Runs one test program on an X server of its own. Tests that open windows
# take the keyboard focus; on a display shared by parallel tests another
# program's window takes it away in the middle of a test. The server picks a
# free display itself (-displayfd), so parallel runs never race for a number.
set -u
if ! command -v Xvfb >/dev/null || ! command -v xauth >/dev/null; then
  exec "$@"
fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/own-display.XXXXXX")
server=
number=
running() {
  local state
  state=$(awk '/^State:/ { print $2 }' "/proc/$server/status" 2>/dev/null)
  [ -n "$state" ] && [ "$state" != Z ]
}
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    # Xvfb can miss a SIGTERM that comes as it goes to sleep, and then waits
    # for ever: after five seconds it is killed and its files removed.
    for _ in $(seq 50); do
      running || break
      sleep 0.1
    done
    if running; then
      kill -KILL "$server" 2>/dev/null
      wait "$server" 2>/dev/null
      if [ -n "$number" ] && [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$number-lock")" = "$server" ]; then
        rm -f "/tmp/.X$number-lock" "/tmp/.X11-unix/X$number"
      fi
    fi
    wait "$server" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# A wildcard entry (any address, any display number) carries a fresh cookie,
# since the display number is known only once the server runs.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
printf 'ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 %s\n' "$cookie" |
  xauth -q -f "$tmp/auth" nmerge - 2>/dev/null
mkfifo "$tmp/display"
# OWN_DISPLAY_SCREEN sets the screen (a test of the editor's largest size
# needs a larger one than the default); OWN_DISPLAY_ARGS adds arguments of the
# server ("-extension GLX": a server without OpenGL). -noreset: a server whose
# last client leaves starts anew and refuses connections meanwhile, and the
# plug-in closes its connection with its last instance and opens another.
# shellcheck disable=SC2086 # a list of arguments
Xvfb -displayfd 3 -screen 0 "${OWN_DISPLAY_SCREEN:-1280x1024x24}" -nolisten tcp -noreset ${OWN_DISPLAY_ARGS:-} -auth "$tmp/auth" \
  3>"$tmp/display" 2>"$tmp/server.log" &
server=$!
if ! read -r number <"$tmp/display" || [ -z "$number" ]; then
  echo "own-display: Xvfb did not start:" >&2
  cat "$tmp/server.log" >&2
  exit 1
fi
DISPLAY=":$number" XAUTHORITY="$tmp/auth" "$@"
