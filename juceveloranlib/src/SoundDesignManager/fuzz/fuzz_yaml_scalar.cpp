// Pack description values come from preset, pack and designer names: every
// text written as a value must read back, as a mapping value and as a list
// item, as the same text (blanks at the end of a plain value aside).
#include "juceveloranlib/src/SoundDesignManager/ExportFormats.h"
#include "juceveloranlib/src/SoundDesignManager/tests/YamlTree.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
using namespace Veloran::JuceVeloranLib::SoundDesignManager;
using Testing::ParseYaml;
using Testing::YamlNode;

void Check(const std::string& text, const std::string& written, const std::string& read)
{
    if (!IsValidUtf8(text))
        return; // bytes that are not text come back as the characters of their values
    std::string expected = text;
    if (written == text)
        expected.erase(expected.find_last_not_of(' ') + 1);
    if (read != expected)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string written = YamlScalar(text);

    YamlNode mapping;
    if (!ParseYaml("---\n  name: " + written + "\n  next: x\n", mapping) || mapping.mKind != YamlNode::kMapping ||
        mapping.mKeys.size() != 2)
        __builtin_trap();
    const YamlNode* value = mapping.Find("name");
    if (value == nullptr || value->mKind != YamlNode::kScalar)
        __builtin_trap();
    Check(text, written, value->mText);

    YamlNode list;
    if (!ParseYaml("  all: \n    - " + written + "\n    - x\n", list))
        __builtin_trap();
    const YamlNode* all = list.Find("all");
    if (all == nullptr || all->mKind != YamlNode::kSequence || all->mItems.size() != 2 ||
        all->mItems[0].mKind != YamlNode::kScalar)
        __builtin_trap();
    Check(text, written, all->mItems[0].mText);
    return 0;
}
