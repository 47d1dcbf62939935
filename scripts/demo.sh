#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the demonstration:
# the basic tools demo, then a phrase of the demo instrument rendered through
# the engine host into build/demo.wav.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
./build/tools/basictools_demo "$(pwd)/content"
./build/tools/veloran_render "$(pwd)/content" "$(pwd)/build/content" "$(pwd)/build/demo.wav"
