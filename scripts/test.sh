#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test:
# fuzz targets for a bounded time, the whole suite under ThreadSanitizer, the
# plain build (bundle, benchmarks, demonstration), then the whole suite under
# AddressSanitizer and UBSan (its summary is printed last, then the total time).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=$(nproc)
# The suites wait on windows, X servers and other processes for much of their
# time: twice as many tests as cores keep the cores busy.
TEST_JOBS=$((JOBS * 2))
# VELORAN_DROP_BUILDS=1 removes each build tree once its tests have passed, so
# the disk holds one tree at a time (CI sets it; a developer keeps warm trees).
# Each phase's time goes to the log, to keep CI's run within its budget.
phase() { echo "== [$(date -u +%H:%M:%S), ${SECONDS}s] $*"; }
# A test that hangs has its stacks printed and is ended by the watcher; the
# limit of CTest, for tests that set none of their own, is the backstop.
run_tests() {
  local dir=$1 rc=0 watcher
  shift
  bash scripts/hang-watch.sh "$dir" &
  watcher=$!
  xvfb-run -a ctest --test-dir "$dir" --timeout 900 "$@" || rc=$?
  kill "$watcher" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  return "$rc"
}
drop_tree() {
  if [ "${VELORAN_DROP_BUILDS:-0}" = 1 ]; then
    echo "== removing $1 ($(du -sh "$1" | cut -f1))"
    rm -rf "$1"
  fi
}

phase "installing packages"
bash scripts/install-deps.sh

# The sanitizer trees are built with clang, at -O1 for the engine, the
# processor and JUCE, where the tests spend their time, and at -O0 for the
# test programs' own code and the GUI library, where most of the compile
# time went: clang builds those at -O0 in a third of the time g++ took at
# -O1. Both trees use precompiled headers. The reports keep files and lines.
# The plain tree builds the bundle as it ships, with g++ at -O2.
SANITIZER_FLAGS=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")
TEST_TARGETS='_tests$|_test_support$'
GUI_LIBRARY='^juceveloranlib_'

# Formatting first: it takes seconds and a misformatted file fails the run.
phase "format check"
bash scripts/check-format.sh

# Fuzz targets, built with clang and run briefly over their seed corpora.
FUZZ_SECONDS=${FUZZ_SECONDS:-15}
if [ "$FUZZ_SECONDS" -gt 0 ]; then
  phase "fuzz build"
  cmake -S . -B build-fuzz -G Ninja -DFUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "${SANITIZER_FLAGS[@]}" \
    -DVELORAN_BUILD_JUCE=OFF -DVELORAN_BUILD_TESTS=OFF -DVELORAN_BUILD_BENCH=OFF >/dev/null
  # The fuzzers and what they link, not the tree's other programs.
  mapfile -t fuzz_targets < <(awk '{ n = split($1, p, "/"); print p[n] }' build-fuzz/fuzzers.txt)
  cmake --build build-fuzz -j "$JOBS" --target "${fuzz_targets[@]}"
  # One fuzzer per core at a time; crash inputs land in each fuzzer's own folder.
  run_fuzzer() {
    local fuzzer=$1 corpus=$2 name work
    name=$(basename "$fuzzer")
    work=$(mktemp -d)
    if [ -d "$corpus" ]; then cp -r "$corpus/." "$work/"; fi
    if (cd "$work" && "$fuzzer" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=1536 -print_final_stats=0 \
          "$work" 2>"$work.log"); then
      echo "== $name: ${FUZZ_SECONDS}s, nothing found"
      rm -rf "$work" "$work.log"
    else
      echo "== $name FAILED (inputs in $work)"
      tail -50 "$work.log"
      return 1
    fi
  }
  phase "fuzzing"
  pids=()
  while read -r fuzzer corpus; do
    while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do sleep 1; done
    run_fuzzer "$fuzzer" "$corpus" &
    pids+=("$!")
  done < build-fuzz/fuzzers.txt
  fuzz_failed=0
  for pid in "${pids[@]}"; do wait "$pid" || fuzz_failed=1; done
  [ "$fuzz_failed" -eq 0 ] || exit 1
  drop_tree build-fuzz
fi

# Every test under ThreadSanitizer (the logger, the
# profiler, the loaders and the process-wide tables are used from many threads).
phase "thread-sanitizer build"
cmake -S . -B build-tsan -G Ninja -DVELORAN_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "${SANITIZER_FLAGS[@]}" \
  -DVELORAN_UNOPTIMISED_TARGETS="$TEST_TARGETS|$GUI_LIBRARY" \
  -DVELORAN_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$JOBS"
# Everything unsanitized: the bundle, the benchmarks and the demonstration's
# programs, built at a lower priority while the ThreadSanitizer suite runs
# (it waits on windows and X servers much of the time), its output shown
# when the suite is done. The suite runs below under the address sanitizer
# instead; only tests labelled "plain_runtime" (they cannot run under a
# sanitizer) run here. Every header is also compiled on its own there: it
# includes what it uses. The tree has no precompiled header, so a header that
# its own unit includes first is checked by that unit, and each unit includes
# what it uses. VELORAN_PLAIN_TESTS=0 (CI) builds no other test there: the
# sanitizer trees build them all, and a developer's plain tree keeps them.
phase "thread-sanitizer tests, and the plain build beside them"
# The demonstration sets a new tree up with clang: the plain tree is g++'s.
PLAIN_COMPILER=()
if [ -f build/CMakeCache.txt ] && grep -q '^CMAKE_CXX_COMPILER:.*clang' build/CMakeCache.txt; then
  PLAIN_COMPILER=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELORAN_CHECK_HEADERS=ON -DVELORAN_PCH=OFF \
  "${PLAIN_COMPILER[@]}" \
  -DVELORAN_BUILD_TESTS="$([ "${VELORAN_PLAIN_TESTS:-1}" = 0 ] && echo OFF || echo ON)" \
  -DVELORAN_BUILD_PLAIN_RUNTIME_TESTS=ON >/dev/null
nice -n 10 ninja -C build -j "$JOBS" >build/plain-build.log 2>&1 &
plain_build=$!
if ! TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$ROOT/cmake/tsan.supp" \
    run_tests build-tsan -j "$TEST_JOBS" --output-on-failure; then
  kill "$plain_build" 2>/dev/null
  exit 1
fi
drop_tree build-tsan
phase "plain build"
plain_failed=0
wait "$plain_build" || plain_failed=1
cat build/plain-build.log
[ "$plain_failed" -eq 0 ] || exit 1
phase "plain tests"
run_tests build -L plain_runtime --no-tests=ignore --output-on-failure -j "$JOBS"
drop_tree build

# The whole suite under AddressSanitizer and UBSan: a memory error, a leak,
# a static initialised in the wrong order or undefined behaviour fails the run.
# Exported before the build, which runs the test programs to list their tests.
export ASAN_OPTIONS="detect_leaks=1 halt_on_error=1 check_initialization_order=1 strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"
phase "address-sanitizer build"
# This tree keeps the GUI library at -O1: most test programs link it, and
# unoptimised under these sanitizers its code is three times the size, which
# took the tree to 16 GB of disk (-O1 costs a tenth more of its compile time).
cmake -S . -B build-asan -G Ninja -DVELORAN_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "${SANITIZER_FLAGS[@]}" \
  -DVELORAN_UNOPTIMISED_TARGETS="$TEST_TARGETS" \
  -DVELORAN_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$JOBS"
# The tests need the programs, not the objects they were linked from.
if [ "${VELORAN_DROP_BUILDS:-0}" = 1 ]; then
  find build-asan -name '*.o' -delete
fi
phase "address-sanitizer tests"
run_tests build-asan --output-on-failure -j "$TEST_JOBS"
phase "done"
