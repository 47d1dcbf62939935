#!/usr/bin/env bash
# scripts/check-layering.sh on small trees: a tree in layers passes, and each
# fault below fails it with its message.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check=$root/scripts/check-layering.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

put() { mkdir -p "$(dirname "$1")" && printf '%s\n' "$2" >"$1"; }

# Two libraries of two layers each, the wrapper with files of src/ itself.
clean_tree() {
  rm -rf "$work/tree"
  cd "$work" && mkdir tree && cd tree
  put juceveloranlib/CMakeLists.txt '# layer 1 (data): Base
# layer 2 (views): Views'
  put juceveloranlib/src/Base/CMakeLists.txt 'veloran_add_library(ui_base DEPS basictools)'
  put juceveloranlib/src/Base/Base.h '#include <string>'
  put juceveloranlib/src/Views/CMakeLists.txt 'veloran_add_library(ui_views GUI_TESTS
  DEPS ui_base basictools
  TEST_DEPS ui_base)'
  put juceveloranlib/src/Views/View.h '#include "juceveloranlib/src/Base/Base.h"'
  put juceveloranlib/src/Views/Sub/SubView.h '#include "juceveloranlib/src/Views/View.h"'
  put wrapperlib/CMakeLists.txt '# layer 1 (parameters): Params
# layer 2 (undo): .
# layer 3 (component): VST3'
  put wrapperlib/src/CMakeLists.txt 'veloran_add_library(wrapperlib_core DEPS wrapperlib_params $<TARGET_NAME_IF_EXISTS:ui_views>
  TEST_DEPS wrapperlib_vst3)'
  put wrapperlib/src/Undo.h '#include "wrapperlib/src/Params/IParamManager.h"'
  put wrapperlib/src/Params/CMakeLists.txt 'veloran_add_library(wrapperlib_params DEPS ui_base)'
  put wrapperlib/src/Params/IParamManager.h '#include "juceveloranlib/src/Base/Base.h"'
  put wrapperlib/src/VST3/CMakeLists.txt 'veloran_add_library(wrapperlib_vst3 DEPS wrapperlib_core wrapperlib_params)'
  put wrapperlib/src/VST3/Component.h '#include "wrapperlib/src/Undo.h"
#include <wrapperlib/src/Params/IParamManager.h>
#include "pluginterfaces/base/funknown.h"'
  # Tests and fuzzers put the layers together.
  put wrapperlib/src/Params/tests/params_tests.cpp '#include "wrapperlib/src/VST3/Component.h"'
  put wrapperlib/src/Params/fuzz/fuzz_params.cpp '#include "wrapperlib/src/VST3/Component.h"'
}

failures=0
expect() {
  local name=$1 status=$2 pattern=$3 output rc=0
  output=$(bash "$check" "$work/tree" 2>&1) || rc=$?
  if [ "$rc" -ne "$status" ] || ! grep -qF -- "$pattern" <<<"$output"; then
    echo "FAIL $name: exit $rc (want $status), no line with: $pattern"
    echo "$output" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

clean_tree
expect "a tree in layers" 0 "== layering: wrapperlib's libraries link only their own layer's and those below"

# name | file | its text (\n between lines) | the message the check gives
cases=(
  "include up a layer|wrapperlib/src/Params/ParamId.h|#include \"wrapperlib/src/VST3/Component.h\"|Params (layer 1) includes wrapperlib/src/VST3/Component.h of VST3 (layer 3)"
  "include up from src itself|wrapperlib/src/Undo.cpp|#include \"wrapperlib/src/VST3/Component.h\"|. (layer 2) includes wrapperlib/src/VST3/Component.h of VST3 (layer 3)"
  "include up with angle brackets|juceveloranlib/src/Base/Data.h|#include <juceveloranlib/src/Views/View.h>|Base (layer 1) includes juceveloranlib/src/Views/View.h of Views (layer 2)"
  "include from a testing folder|wrapperlib/src/Params/testing/Helper.h|#include \"wrapperlib/src/Undo.h\"|Params (layer 1) includes wrapperlib/src/Undo.h of . (layer 2)"
  "include beside the file|wrapperlib/src/VST3/Other.h|#include \"Component.h\"|Component.h is included from its folder; write it from the project root"
  "include of a parent folder|wrapperlib/src/VST3/Other.h|#include \"../Params/IParamManager.h\"|../Params/IParamManager.h is included from its folder"
  "include of a folder of no layer|wrapperlib/src/VST3/Other.h|#include \"wrapperlib/src/Stray/Stray.h\"|wrapperlib/src/Stray/Stray.h is in a folder of no layer"
  "source in a folder of no layer|wrapperlib/src/Stray/Stray.h|#pragma once|wrapperlib/src/Stray/Stray.h: its folder is in no layer"
  "link up a layer|wrapperlib/src/Params/CMakeLists.txt|veloran_add_library(wrapperlib_params DEPS ui_base\n  \$<TARGET_NAME_IF_EXISTS:wrapperlib_vst3> TEST_DEPS wrapperlib_core)|wrapperlib_params of Params (layer 1) links wrapperlib_vst3 of VST3 (layer 3)"
  "library in a folder of no layer|wrapperlib/src/Stray/CMakeLists.txt|veloran_add_library(wrapperlib_stray DEPS wrapperlib_params)|wrapperlib_stray is in a folder of no layer"
  "UI library names the wrapper|juceveloranlib/src/Views/CMakeLists.txt|veloran_add_library(ui_views DEPS ui_base wrapperlib_params)|juceveloranlib must not use wrapperlib"
  "UI library includes the wrapper|juceveloranlib/src/Views/Bad.h|#include \"wrapperlib/src/Undo.h\"|juceveloranlib must not use wrapperlib"
  "a subfolder listed in a layer|juceveloranlib/CMakeLists.txt|# layer 1 (data): Base\n# layer 2 (views): Views Views/Sub|list top folders only: Views/Sub"
  "no layer lines|wrapperlib/CMakeLists.txt|add_subdirectory(src)|wrapperlib/CMakeLists.txt lists no folder layers"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name file text message <<<"$row"
  clean_tree
  put "$file" "$(printf '%b' "$text")"
  expect "$name" 1 "$message"
done

# The GUI library's own layer lines: a back-include between two of the
# layers its families, models and views were split into fails the check,
# and the same include the other way passes.
real_layers=$(grep -E '^#[[:space:]]*layer' "$root/juceveloranlib/CMakeLists.txt")
real_tree() {
  rm -rf "$work/tree"
  cd "$work" && mkdir tree && cd tree
  put juceveloranlib/CMakeLists.txt "$real_layers"
  put wrapperlib/CMakeLists.txt '# layer 1 (all): Params'
  put juceveloranlib/src/widgets/Slider.h '#include "juceveloranlib/src/actions/ActionSupport.h"'
  put juceveloranlib/src/actions/ActionSupport.h '#pragma once'
  put juceveloranlib/src/BrowserPage/Page.h '#include "juceveloranlib/src/PresetBrowser/Model.h"'
  put juceveloranlib/src/PresetBrowser/Model.h '#pragma once'
}
real_tree
expect "the library's layers, pointing down" 0 "== layering: juceveloranlib's folders include only their own layer and those below"
real_cases=(
  "an action includes a widget|juceveloranlib/src/actions/Mover.h|#include \"juceveloranlib/src/widgets/Slider.h\"|actions (layer 5) includes juceveloranlib/src/widgets/Slider.h of widgets (layer 6)"
  "the browser's model includes its page|juceveloranlib/src/PresetBrowser/Lists.h|#include \"juceveloranlib/src/BrowserPage/Page.h\"|PresetBrowser (layer 5) includes juceveloranlib/src/BrowserPage/Page.h of BrowserPage (layer 8)"
)
for row in "${real_cases[@]}"; do
  IFS='|' read -r name file text message <<<"$row"
  real_tree
  put "$file" "$(printf '%b' "$text")"
  expect "$name" 1 "$message"
done

total=$((${#cases[@]} + ${#real_cases[@]} + 2))
if [ "$failures" -gt 0 ]; then
  echo "$failures of $total cases failed"
  exit 1
fi
echo "all $total cases pass"
