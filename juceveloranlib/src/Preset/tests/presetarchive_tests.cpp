#include "juceveloranlib/src/Preset/PresetArchive.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Veloran::JuceVeloranLib;

namespace
{
const char* const kExampleArchive =
    "22 serialization::archive 10 0 7 0 7 1 N 1 P 84 0  7 Unknown 0 0 0 0 0 0 0  0 3 1.0 0 0 0 0 -1 0 0 0  0 0 1 "
    "0 0 0 4 Type 5 Dorer 0 0 0 7 0 0 0 0 0 0 1 0 0 0 3 Vol 0.5 0 0\n";

PresetData MakeExamplePreset()
{
    PresetData preset;
    preset.mFloatValues["Vol"] = 0.5f;
    preset.mId.mName = "N";
    preset.mId.mPackName = "P";
    preset.mId.mInstrumentIndex = 84;
    preset.mId.mVersion = "1.0";
    preset.mId.mType = "Dorer";
    return preset;
}

std::string Write(PresetData preset)
{
    std::ostringstream out;
    WritePresetDataToStream(out, preset);
    return out.str();
}

PresetData Read(const std::string& text)
{
    std::istringstream in(text);
    PresetData preset;
    ReadPresetDataFromArchive(preset, in);
    return preset;
}
} // namespace

TEST(PresetArchiveGolden, ExampleArchiveByteForByte)
{
    EXPECT_EQ(Write(MakeExamplePreset()), kExampleArchive);
}

TEST(PresetArchiveGolden, ExampleArchiveReadsBack)
{
    const PresetData read = Read(kExampleArchive);
    EXPECT_FALSE(read.Differs(MakeExamplePreset()));
    EXPECT_EQ(read.mId.mType, "Dorer");
    EXPECT_EQ(read.mFloatValues.at("Vol"), 0.5f);
}
