#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test:
# fuzz targets for a bounded time, the whole suite under ThreadSanitizer, the
# plain build (bundle, benchmarks, demonstration), then the whole suite under
# AddressSanitizer and UBSan (its summary is the last thing printed).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=$(nproc)
# VELORAN_DROP_BUILDS=1 removes each build tree once its tests have passed, so
# the disk holds one tree at a time (CI sets it; a developer keeps warm trees).
drop_tree() {
  if [ "${VELORAN_DROP_BUILDS:-0}" = 1 ]; then
    echo "== removing $1 ($(du -sh "$1" | cut -f1))"
    rm -rf "$1"
  fi
}

bash scripts/install-deps.sh

# Formatting first: it takes seconds and a misformatted file fails the run.
bash scripts/check-format.sh

# Fuzz targets, built with clang and run briefly over their seed corpora.
FUZZ_SECONDS=${FUZZ_SECONDS:-15}
if [ "$FUZZ_SECONDS" -gt 0 ]; then
  cmake -S . -B build-fuzz -G Ninja -DFUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVELORAN_BUILD_JUCE=OFF -DVELORAN_BUILD_TESTS=OFF -DVELORAN_BUILD_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$JOBS"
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
cmake -S . -B build-tsan -G Ninja -DVELORAN_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELORAN_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$JOBS"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$ROOT/cmake/tsan.supp" xvfb-run -a ctest --test-dir build-tsan -j "$JOBS" --output-on-failure
drop_tree build-tsan

# Everything unsanitized: the bundle, the benchmarks and the demonstration's
# programs. The suite runs below under the address sanitizer instead; only
# tests labelled "plain_runtime" (they cannot run under a sanitizer) run here.
# Every header is also compiled on its own there: it includes what it uses.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELORAN_CHECK_HEADERS=ON >/dev/null
cmake --build build -j "$JOBS"
xvfb-run -a ctest --test-dir build -L plain_runtime --no-tests=ignore --output-on-failure -j "$JOBS"
drop_tree build

# The whole suite under AddressSanitizer and UBSan: a memory error, a leak,
# a static initialised in the wrong order or undefined behaviour fails the run.
# Exported before the build, which runs the test programs to list their tests.
export ASAN_OPTIONS="detect_leaks=1 halt_on_error=1 check_initialization_order=1 strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"
cmake -S . -B build-asan -G Ninja -DVELORAN_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELORAN_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$JOBS"
xvfb-run -a ctest --test-dir build-asan --output-on-failure -j "$JOBS"
