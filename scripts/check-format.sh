#!/usr/bin/env bash
# Fails when a C++ file differs from what clang-format makes of it.
# With a base revision (argument or FORMAT_BASE), only the files changed since
# it are checked; without one, every tracked C++ file is.
set -euo pipefail
cd "$(dirname "$0")/.."

base=${1:-${FORMAT_BASE:-}}
if [ -n "$base" ]; then
  mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h' '*.hpp')
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp')
fi

bad=()
if [ ${#files[@]} -gt 0 ]; then
  mapfile -t bad < <(printf '%s\0' "${files[@]}" | xargs -0 -r -P "$(nproc)" -I{} \
    sh -c '[ ! -f "$1" ] || clang-format --dry-run --Werror "$1" >/dev/null 2>&1 || echo "$1"' _ {})
fi

if [ ${#bad[@]} -gt 0 ]; then
  echo "Not formatted (run: clang-format -i <file>):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "== format: ${#files[@]} files checked"
