#!/usr/bin/env bash
# Installs what is needed, builds the programs of the demonstration (and
# nothing else: no benchmark and no test but the gallery's; scripts/test.sh
# builds everything) and
# runs it:
# the basic tools demo, then a phrase of the demo instrument rendered through
# the engine host into build/demo.wav, then the plug-in bundle loaded by the
# command-line host through VST 3 and VST 2 (build/demo_vst3.wav,
# build/demo_vst2.wav) with its state round trips checked, then its editor
# opened by the same host in a window of a virtual display with audio playing
# and "Cutoff" automated (its picture in build/editor.png), then the AAX
# wrapper vantrel.so through its VST 3 and VST 2 fake hosts, compared with the
# command-line host sample for sample, then an update run of the updater
# program against the stand-in resources server in a virtual display, and
# last the gallery GUI files (the views the instrument's editor has no room
# for) built and painted at both of their sizes, and the pages built over the
# instrument's own component (build/gallery/*.png).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# A new tree is clang's: with its precompiled headers it builds these programs
# in well under half of g++'s time, and without line tables in a tenth less
# again. A tree set up before keeps its compiler and flags.
COMPILER=()
[ -f build/CMakeCache.txt ] || COMPILER=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG")
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${COMPILER[@]}" >/dev/null
# The demonstration's own targets; each brings what it links and loads (the
# engine, the bundle with its content, the wrappers, the updater program).
DEMO_TARGETS=(basictools_demo veloran_render demoengine corvanedorer_vst3 veloran_host
  vantrel vantrel_vst2 vantrel_driver updater updater_demo juceveloranlib_builder_tests quillon_controller_tests)
cmake --build build -j "$(nproc)" --target "${DEMO_TARGETS[@]}"
./build/tools/basictools_demo "$(pwd)/content"
./build/tools/veloran_render "$(pwd)/content" "$(pwd)/build/content" "$(pwd)/build/demo.wav"
./build/tools/veloran_host --bundle "$(pwd)/build/corvanedorer_vst3.vst3" \
  --out "$(pwd)/build/demo_vst3.wav" --vst2-out "$(pwd)/build/demo_vst2.wav"
# The editor in the host's window, through VST 3 and VST 2, its pictures
# compared with the committed ones; on a screen that holds its largest size
# (1350x870: xvfb-run's own screen is 1280 wide, and a window that leaves the
# screen cannot be read back).
xvfb-run -a -s "-screen 0 1920x1200x24" ./build/tools/veloran_host --editor --bundle "$(pwd)/build/corvanedorer_vst3.vst3" \
  --screenshot "$(pwd)/build/editor.png" --golden "$(pwd)/tools/tests/data/golden/demo_editor.png"
# The AAX wrapper through both of its fake hosts, against the same notes
# played by the command-line host.
./build/tools/veloran_host --bundle "$(pwd)/build/corvanedorer_vst3.vst3" --notes-only \
  --out "$(pwd)/build/demo_notes_vst3.wav" --vst2-out "$(pwd)/build/demo_notes_vst2.wav"
./build/vantrel/driver/vantrel_driver --wrapper "$(pwd)/build/vantrel.aaxplugin/Contents/x86_64-linux/vantrel.so" \
  --block 1000 --reference "$(pwd)/build/demo_notes_vst3.wav" --out "$(pwd)/build/demo_aax_vst3.wav"
./build/vantrel/driver/vantrel_driver \
  --wrapper "$(pwd)/build/vantrel_vst2.aaxplugin/Contents/x86_64-linux/vantrel_vst2.so" \
  --block 1000 --reference "$(pwd)/build/demo_notes_vst2.wav" --out "$(pwd)/build/demo_aax_vst2.wav"
# The updater: download, verified silent install and the product started
# again, against the stand-in resources server.
xvfb-run -a ./build/updatemanager/src/app/updater_demo --work "$(pwd)/build/updater_demo"
# The gallery GUI files, through the builder's gallery tests, which compare
# each picture with the committed one and keep it in build/gallery.
rm -rf "$(pwd)/build/gallery"
VELORAN_PICTURE_KEEP="$(pwd)/build/gallery" bash scripts/own-display.sh \
  ./build/juceveloranlib/src/DeclarativeUI/Builder/juceveloranlib_builder_tests --gtest_filter='*Gallery*' --gtest_brief=1
# The pages that need the instrument's own component (its actions and
# history), built over it.
VELORAN_PICTURE_KEEP="$(pwd)/build/gallery" bash scripts/own-display.sh \
  ./build/quillon/src/controller/quillon_controller_tests --gtest_filter='ReleaseLinkTest.*' --gtest_brief=1
ls "$(pwd)/build/gallery"
