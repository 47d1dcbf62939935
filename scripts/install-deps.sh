#!/usr/bin/env bash
# Installs every Debian package the project builds, tests or runs with.
# apt-get update runs only when something is missing, so a ready machine pays nothing.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ clang clang-format cmake ninja-build ccache mold pkg-config git
  # scripts/list-unwired.py reads the AST through libclang
  python3-clang-14
  # locales for the tests that check numbers are read the same under a comma locale
  locales-all
  # tests and benchmarks; Mesa's software OpenGL for the editor's OpenGL under Xvfb
  libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb xauth libgl1-mesa-dri
  # the stacks of a test that hangs
  gdb
  # the read-only install test: reading the preset database, running as another user
  sqlite3 util-linux
  # the install test also puts the installed plug-in into Ardour 7, the DAW it is made for
  ardour
  # the updater's tests make their certificates; its benchmark compares with curl
  openssl curl
  # JUCE 7 and what its modules need on Linux
  juce-modules-source libasound2-dev libfreetype-dev libfontconfig1-dev libgl-dev
  libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev
  libcurl4-gnutls-dev libjpeg-dev libpng-dev zlib1g-dev
  # the editor's tests and the command-line host drive X input and read pictures back
  libxtst-dev
  # libraries the code calls
  libboost-dev libboost-serialization-dev libboost-filesystem-dev libboost-system-dev
  libboost-date-time-dev
  libpoco-dev libssl-dev libsqlite3-0 libsqlite3-dev libsndfile1 libsndfile1-dev
  libhunspell-dev hunspell-en-us libyaml-dev nlohmann-json3-dev librapidxml-dev libutfcpp-dev
  # the content's fonts (copied at build time) and the icon font's generator
  fonts-inter fonts-font-awesome fonts-dejavu-core python3-fonttools
  # a real DAW for the session reload test (ardour7-lua, headless)
  ardour
  # Ardour's own window driven under Xvfb: a window manager, input and window tools
  openbox xdotool wmctrl x11-utils imagemagick
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
