#!/usr/bin/env bash
# Installs the instrument where hosts find it, or removes it again.
#
#   bash scripts/install-plugin.sh                      # for you: ~/.vst3, ~/.vst
#   sudo bash scripts/install-plugin.sh --prefix /usr/local   # for everyone: /usr/local/lib/vst3, /usr/local/lib/vst
#   bash scripts/install-plugin.sh --uninstall [--prefix DIR]
#
# Without a build tree it installs the packages and builds what the install
# needs in build/ first. The install itself is `cmake --install build`.
set -euo pipefail
cd "$(dirname "$0")/.."

prefix=""
uninstall=0
build=build
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix)
      [ $# -ge 2 ] && [ -n "$2" ] || { echo "install-plugin: --prefix needs a folder" >&2; exit 2; }
      prefix=$2
      shift 2
      ;;
    --build)
      [ $# -ge 2 ] && [ -n "$2" ] || { echo "install-plugin: --build needs a build tree" >&2; exit 2; }
      build=$2
      shift 2
      ;;
    --uninstall)
      uninstall=1
      shift
      ;;
    *)
      echo "usage: $0 [--prefix DIR] [--build DIR] [--uninstall]" >&2
      exit 2
      ;;
  esac
done

if [ "$uninstall" = 1 ]; then
  # The same folders the install picked: the home folder's for the user,
  # lib/Veloran under any other prefix.
  if [ -z "$prefix" ] || [ "${prefix%/}" = "${HOME%/}" ]; then
    script="${HOME%/}/.local/lib/Veloran/Corvane DORER/uninstall.sh"
  else
    script="${prefix%/}/lib/Veloran/Corvane DORER/uninstall.sh"
  fi
  if [ ! -f "$script" ]; then
    echo "install-plugin: nothing installed there ($script is missing)" >&2
    exit 1
  fi
  exec bash "$script"
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  bash scripts/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELORAN_BUILD_TESTS=OFF \
    -DVELORAN_BUILD_PLAIN_RUNTIME_TESTS=OFF -DVELORAN_BUILD_BENCH=OFF >/dev/null
fi
# What the install copies, brought up to date.
cmake --build "$build" --target corvanedorer_vst3 vantrel vantrel_vst2 updater
# Named even for the user's own install: a tree configured before the
# default prefix was the home folder still holds /usr/local.
cmake --install "$build" --prefix "${prefix:-$HOME}"
