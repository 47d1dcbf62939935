#!/usr/bin/env bash
# Fails when the GUI library (its code, tests or build files) reaches into
# the plug-in layer built on top of it.
set -euo pipefail
cd "$(dirname "$0")/.."

found=$(
  {
    grep -rnE '#[[:space:]]*include[[:space:]]*["<]wrapperlib/' juceveloranlib \
      --include='*.cpp' --include='*.h' --include='*.hpp' || true
    grep -rnE '(^|[^A-Za-z0-9_])wrapperlib_[A-Za-z0-9_]+' juceveloranlib \
      --include='CMakeLists.txt' --include='*.cmake' || true
  }
)
if [ -n "$found" ]; then
  echo "juceveloranlib must not use wrapperlib:"
  echo "$found"
  exit 1
fi
echo "== layering: juceveloranlib uses nothing of wrapperlib"
