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
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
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
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -auth "$tmp/auth" 3>"$tmp/display" 2>"$tmp/server.log" &
server=$!
if ! read -r number <"$tmp/display" || [ -z "$number" ]; then
  echo "own-display: Xvfb did not start:" >&2
  cat "$tmp/server.log" >&2
  exit 1
fi
DISPLAY=":$number" XAUTHORITY="$tmp/auth" "$@"
