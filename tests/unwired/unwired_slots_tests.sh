#!/usr/bin/env bash
# scripts/list-unwired.py --slots: this checkout gives every slot and signal
# that no GUI file connects a reason; on small trees, a name registered and
# neither connected nor listed fails the check, and connecting it passes.
set -euo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/list-unwired.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

put() { mkdir -p "$(dirname "$1")" && printf '%s\n' "$2" >"$1"; }

python3 "$script" --slots >"$work/out.txt" || { grep -A50 'not listed' "$work/out.txt"; exit 1; }

# A widget registering a slot over two lines and a signal; a test's
# registration does not count.
put "$work/tree/juceveloranlib/src/widgets/Dial.cpp" 'Dial::Dial() {
    RegisterSlot<void(const std::string&)>(
        "SpinTo", [this](const std::string& to) { Spin(to); });
    RegisterSignal("Spun", &mSpun);
}'
put "$work/tree/juceveloranlib/src/widgets/tests/dial_tests.cpp" 'RegisterSlot("OnlyInATest", [] {});'
put "$work/tree/content/Demo_gui.xml" '<rootnode><actions>
  <connect src="Knob" signal="Spun" dest="Label" slot="SetText"/>
</actions></rootnode>'
if python3 "$script" --slots --repo "$work/tree" >"$work/out.txt"; then
  echo "a slot neither connected nor listed passed"; exit 1
fi
grep -q $'^SpinTo\tslot\tjuceveloranlib/src/widgets/Dial.cpp' "$work/out.txt" || { cat "$work/out.txt"; exit 1; }
if grep -q 'Spun\|OnlyInATest' "$work/out.txt"; then
  echo "a connected signal or a test's slot was reported"; exit 1
fi

# Connected by the product's code: not missing, and said so.
put "$work/tree/juceveloranlib/src/widgets/Wheel.cpp" 'Wheel::Wheel() {
    RegisterSlot("Turn", [this] { Turn(); });
    UI::SignalConnector(*this, *dial).Connect("Spun", "Turn");
}'
python3 "$script" --slots --repo "$work/tree" >"$work/out.txt" || true
grep -q $'^Turn\tslot\tjuceveloranlib/src/widgets/Wheel.cpp\tWheel: connected in' "$work/out.txt" || { cat "$work/out.txt"; exit 1; }

# Connected in a gallery page, with arguments: the check passes.
put "$work/tree/juceveloranlib/src/DeclarativeUI/Builder/tests/data/gallery_dial.xml" '<rootnode><actions>
  <connect src="Button" signal="MouseDownVoid" dest="Dial" slot="SpinTo('"'"'north'"'"')"/>
</actions></rootnode>'
python3 "$script" --slots --repo "$work/tree" >"$work/out.txt" || { cat "$work/out.txt"; exit 1; }
echo "list-unwired --slots: ok"
