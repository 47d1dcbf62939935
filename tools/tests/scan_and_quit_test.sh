#!/usr/bin/env bash
# A DAW's plug-in scanner, run many times, several at a time, each in the
# fresh home folder of a new user: the bundle is loaded through its VST 3
# factory and its VST 2 entry, read, and the process exits at once (closing
# and unloading first, or with --no-close without either). No run may crash
# or print a sanitizer report. Afterwards each run's preset database passes
# SQLite's integrity check, and a second scanner in the same home, kept open
# until its population has ended, leaves one row per shipped preset.
#
#   scan_and_quit_test.sh SCANNER BUNDLE RUNS PARALLEL [--no-close]
set -uo pipefail

scanner=$1
bundle=$2
runs=$3
parallel=$4
mode=${5:-}

work=$(mktemp -d /tmp/veloran_scan_XXXXXX)
trap 'rm -rf "$work"' EXIT
shipped=$(find "$bundle/Contents/preset" -path '*/Factory/*' -type f | wc -l)
[ "$shipped" -gt 0 ] || {
  echo "FAIL: no shipped presets in $bundle"
  exit 1
}

# A failure leaves its output in the run's folder, which is then printed.
report() {
  local home=$1 what=$2
  echo "FAIL: run $(basename "$home"): $what"
  for f in "$home/out.txt" "$home/err.txt"; do
    if [ -s "$f" ]; then
      echo "--- $f"
      tail -40 "$f"
    else
      echo "--- $f: empty or missing"
    fi
  done
  return 1
}

sanitizer_report() {
  grep -qE '^(==[0-9]+==ERROR|WARNING: ThreadSanitizer|ERROR: ThreadSanitizer|SUMMARY: (Address|Thread|UndefinedBehavior)Sanitizer)|runtime error:' "$1"
}

run_scanner() {
  local home=$1
  shift
  env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_DESKTOP_DIR="$home/desktop" \
    "$scanner" --bundle "$bundle" "$@" >>"$home/out.txt" 2>>"$home/err.txt"
}

one_run() {
  local home=$work/$1 status database rows
  mkdir -p "$home"
  # A scanner that exits without closing never releases the instance: what it
  # holds is not a leak of the module's, so the leak check is off for that run
  # (the memory checks stay on; the second run below closes and is checked).
  if [ "$mode" = --no-close ]; then
    ASAN_OPTIONS="${ASAN_OPTIONS:-} detect_leaks=0" run_scanner "$home" $mode
  else
    run_scanner "$home" $mode
  fi
  status=$?
  [ "$status" -eq 0 ] || report "$home" "the scanner ended with status $status" || return 1
  ! sanitizer_report "$home/err.txt" || report "$home" "a sanitizer report" || return 1
  grep -q '^VST 3 ' "$home/out.txt" && grep -q '^VST 2 ' "$home/out.txt" ||
    report "$home" "the description was not read" || return 1

  database=$home/data/Veloran/Presets/db.db3
  if [ -f "$database" ]; then
    [ "$(sqlite3 "$database" 'PRAGMA integrity_check')" = ok ] ||
      report "$home" "the database left by the scan is damaged" || return 1
  fi
  # A second instance finishes what the first one's population left: the
  # scanner holds it open until the test has seen every preset in the
  # database and the population's status row free again.
  local done=$home/population_done
  run_scanner "$home" --vst3-only --hold-until "$done" --hold-seconds 300 &
  local holder=$!
  rows=0
  for _ in $(seq 1 3000); do
    if [ -f "$database" ]; then
      rows=$(sqlite3 -cmd '.timeout 2000' "$database" 'SELECT COUNT(*) FROM Preset_Id' 2>/dev/null || echo 0)
      free=$(sqlite3 -cmd '.timeout 2000' "$database" "SELECT value FROM Status WHERE name = 'DBUpdate'" \
        2>/dev/null || true)
      [ "$rows" = "$shipped" ] && [ "$free" = 0 ] && break
    fi
    kill -0 "$holder" 2>/dev/null || break
    sleep 0.1
  done
  touch "$done"
  wait "$holder"
  status=$?
  [ "$status" -eq 0 ] || report "$home" "the second scanner ended with status $status" || return 1
  ! sanitizer_report "$home/err.txt" || report "$home" "a sanitizer report in the second run" || return 1
  [ "$rows" = "$shipped" ] || report "$home" "the database holds $rows presets for $shipped shipped ones" || return 1
  [ "$(sqlite3 "$database" 'PRAGMA integrity_check')" = ok ] ||
    report "$home" "the database is damaged after the second run" || return 1
  rm -rf "$home"
}

start=$SECONDS
failed=0
for run in $(seq 1 "$runs"); do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    wait -n || failed=$((failed + 1))
  done
  one_run "$run" &
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do
  wait -n || failed=$((failed + 1))
done
echo "$runs scans ${mode:-closing}, $parallel at a time, in $((SECONDS - start)) s: $failed failed"
[ "$failed" -eq 0 ]
