#!/usr/bin/env bash
# Watches a test run: a program of the build tree that has run for longer
# than the limit has every thread's stack printed and is ended, so a test
# that hangs fails the run at once with the place it hangs named, instead of
# taking the rest of CI's time. Usage: hang-watch.sh BUILD_DIR [SECONDS]
set -uo pipefail
dir=$(realpath "$1")
limit=${2:-600}
declare -A seen=()
while sleep 10; do
  while read -r pid age program; do
    [ -n "${seen[$pid]:-}" ] && continue
    # The list is a few seconds old: the process may have ended since and its
    # id gone to another.
    read -r now_age now_program _ < <(ps -o etimes=,args= -p "$pid" 2>/dev/null) || continue
    [ "${now_program:-}" = "$program" ] && [ "${now_age:-0}" -ge "$age" ] || continue
    seen[$pid]=1
    echo "== hang-watch: $program (pid $pid) has run for ${age}s; its threads:" >&2
    timeout 120 gdb -p "$pid" -batch -nx -ex "set pagination off" -ex "thread apply all bt" 2>&1 |
      grep -v "^\[New LWP\|^\[Thread debugging\|^Using host libthread_db" >&2
    kill -KILL "$pid" 2>/dev/null
  done < <(ps -eo pid=,etimes=,args= | awk -v dir="$dir/" -v limit="$limit" \
             'index($3, dir) == 1 && $2 > limit { print $1, $2, $3 }')
done
