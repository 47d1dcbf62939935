// A preset of the demo instrument through its whole life on disk: saved,
// read back, placed into a multi-part preset and taken out again, and old
// files brought up to date.

#include "juceveloranlib/src/Preset/PresetArchive.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/Preset/tests/PresetTestSupport.h"
#include "ziptool/src/ZipFile.h"
#include "ziptool/src/tests/Inside.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>

using Veloran::JuceVeloranLib::PresetData;
using Veloran::JuceVeloranLib::PresetDataId;
namespace fs = std::filesystem;

namespace
{
// Passed to the reads that should both upgrade old data and check the preset against its folder.
// Such a read can rewrite the file on disk; the value 2, used once below, leaves the pack as it
// was stored.
constexpr unsigned kCheckAndUpgrade = 3;

class DemoPresetTest : public testing::Test
{
protected:
    std::string InstrumentFolder() const { return mDir / "Corvane DORER"; }

    // Places a fixture where the instrument keeps its presets.
    std::string Install(const std::string& fixture, const std::string& relativePath) const
    {
        const std::string target = InstrumentFolder() + "/" + relativePath;
        // copy_file doesn't create missing folders, so the parent has to exist first.
        fs::create_directories(fs::path(target).parent_path());
        // The tests work on a copy because a read with the place check may rewrite the file it
        // opens. copy_file throws if the target already exists, so a path can be installed only
        // once per folder.
        fs::copy_file(std::string(TEST_DATA_DIR) + "/" + fixture, target);
        return target;
    }

    logtest::TempDir mDir;
};
} // namespace

TEST_F(DemoPresetTest, WrittenPresetReadsBackEqual)
{
    PresetData preset = presettest::MakeDemoInstrumentPreset();
    // Makes sure the round trip has something to carry; an almost empty record would compare equal
    // without proving much.
    ASSERT_GT(preset.mFloatValues.size(), 50u);
    ASSERT_TRUE(preset.SaveToFile(InstrumentFolder()));

    const std::string path = InstrumentFolder() + "/User/Dorer/Lead 1";
    // Pins the first characters of a saved file, so a change of the written format is noticed here
    // even if the reader would still accept it.
    EXPECT_EQ(logtest::ReadFile(path).rfind("22 serialization::archive 10 0 7 0 7 ", 0), 0u);
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, kCheckAndUpgrade));
    EXPECT_FALSE(read.Differs(preset));
    // Differs allows small float deviations and skips some identity fields, so the result is
    // checked a second way.
    EXPECT_TRUE(presettest::Same(read, preset));

    PresetDataId id;
    // The identity can also be read by itself, and it has to agree with the one from the full
    // read.
    ASSERT_TRUE(PresetData::ReadPresetId(path, id, kCheckAndUpgrade));
    EXPECT_TRUE(id == preset.mId);
}

TEST_F(DemoPresetTest, ConvertedToMultiPartAndBack)
{
    const PresetData single = presettest::MakeDemoInstrumentPreset();
    for (unsigned slot : {1u, 2u})
    {
        // The conversion works in place, so each pass starts from a new copy and single stays
        // intact for the final comparison.
        PresetData multi = single;
        ASSERT_TRUE(multi.ConvertPresetToOndineSlot(slot, 1));
        // Has to follow the conversion, because the selector value it writes depends on which
        // child ended up in slot 1.
        ASSERT_TRUE(multi.SetOndineDefaultEffects());
        // Child 1 is this instrument (no selector row) or, for slot 2, an empty slot.
        EXPECT_FLOAT_EQ(multi.mFloatValues.at("FX1_SELECTOR"), slot == 1 ? 5.0f / 12.0f : 0.0f);
        multi.mId.mName = "Multi " + std::to_string(slot);
        multi.mId.mPackName = "Mine";
        ASSERT_TRUE(multi.SaveToFile(mDir / "Ondine V"));

        PresetData read;
        const std::string path = mDir / ("Ondine V/User/Mine/Multi " + std::to_string(slot));
        ASSERT_TRUE(PresetData::ReadPresetFile(path, read, kCheckAndUpgrade));
        // The read upgrades the empty slot's default identity as well.
        PresetData upgraded = multi;
        upgraded.Upgrade();
        EXPECT_FALSE(read.Differs(upgraded));
        // Compared with ==, so the floats must survive the text form exactly, without the
        // tolerance that Differs grants.
        EXPECT_EQ(read.mFloatValues, multi.mFloatValues);
        EXPECT_EQ(slot == 1 ? read.mId.mInstrumentPart1 : read.mId.mInstrumentPart2, 84u);

        // Starts from the record that was read, not from the one in memory, so anything lost on
        // disk would also show up in the single preset that comes out.
        ASSERT_TRUE(read.ConvertOndineSlotToPluginSingle(slot));
        EXPECT_FALSE(read.Differs(single)) << "slot " << slot;
        EXPECT_EQ(read.mFloatValues, single.mFloatValues);
        EXPECT_EQ(read.mStringValues, single.mStringValues);
    }
}

TEST_F(DemoPresetTest, OldVersionPresetIsUpgradedWhenRead)
{
    const std::string path = Install("preset_v2_dorer", "Factory/Dorer/Breath");
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, kCheckAndUpgrade));
    EXPECT_EQ(read.mId.mName, "Breath");
    EXPECT_EQ(read.mId.mInstrumentIndex, 84);
    // The upgrade leaves the stored version text as it is, so that text still tells which version
    // the preset came from.
    EXPECT_EQ(read.mId.mVersion, "0.9.1");
    EXPECT_EQ(read.mId.mType, "Dorer & Winds");
    EXPECT_EQ(read.mId.mSubtype, "Dorer Synth");
    EXPECT_EQ(read.mId.mLegacyCharacteristics, (std::vector<std::string>{"Soft", "Warm"}));
    // The old flat list is carried over under the kind Styles, and the legacy list above stays
    // filled next to it.
    EXPECT_EQ(read.mId.mCharacteristics.at("Styles"), (std::vector<std::string>{"Soft", "Warm"}));
    EXPECT_EQ(read.mId.mVariationIndex, 0);
    EXPECT_FLOAT_EQ(read.mFloatValues.at("Level"), 0.25f);
    EXPECT_EQ(read.mStringValues.at("Curve"), "abc");
    // Reading upgrades the record in memory only: the file is as it was.
    EXPECT_EQ(logtest::ReadFile(path), logtest::ReadFile(std::string(TEST_DATA_DIR) + "/preset_v2_dorer"));

    // Saved again, it is a current preset that reads back equal.
    ASSERT_TRUE(read.SaveToFile(mDir / "Saved"));
    PresetData again;
    // The record goes back under Factory with its pack and name as the path, so the place and the
    // identity agree when it is read again.
    ASSERT_TRUE(PresetData::ReadPresetFile(mDir / "Saved/Factory/Dorer/Breath", again, kCheckAndUpgrade));
    EXPECT_FALSE(again.Differs(read));
}

TEST_F(DemoPresetTest, FirstVersionPresetTakesItsPackFromItsFolder)
{
    const std::string path = Install("preset_v0_dorer", "Factory/Vintage Factory/Old Growth");
    PresetData read;
    // Without the place check the pack stays Factory, although the preset lies in the folder
    // Vintage Factory.
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, 2));
    EXPECT_EQ(read.mId.mPackName, "Factory");
    EXPECT_EQ(read.mId.mType, "Dorer & Winds");
    EXPECT_EQ(read.mId.mSubtype, "");
    EXPECT_EQ(read.mId.mMode, 1);
    EXPECT_EQ(read.mId.mLegacyByte1, 2);
    EXPECT_FLOAT_EQ(read.mFloatValues.at("Pan"), 1.5f);
    EXPECT_EQ(read.mStringValues, (std::map<std::string, std::string>{{"Name", "abc"}}));
    // Taken just before the checked read, so a difference found afterwards must come from that
    // read.
    const std::string original = logtest::ReadFile(path);

    // With the place check the file is rewritten in the current form, with the folder's pack.
    PresetData checked;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, checked, kCheckAndUpgrade));
    EXPECT_EQ(checked.mId.mPackName, "Vintage Factory");
    EXPECT_NE(logtest::ReadFile(path), original);
    EXPECT_EQ(logtest::ReadFile(path).rfind("22 serialization::archive 10 0 7 0 7 ", 0), 0u);

    // The favorite mark of this factory preset lives in the side file.
    PresetDataId favorite = checked.mId;
    favorite.mFavorite = true;
    // Only the side file is written here. The preset file isn't saved with the mark, so the
    // identity read below has to combine both files to report the favorite.
    ASSERT_TRUE(Veloran::JuceVeloranLib::WritePresetInfoFile(path, favorite));
    EXPECT_TRUE(fs::exists(mDir / "FactoryEdit/Corvane DORER/Factory/Factory/Old Growth.info"));
    PresetDataId id;
    ASSERT_TRUE(PresetData::ReadPresetId(path, id, kCheckAndUpgrade));
    EXPECT_TRUE(id.mFavorite);
}

TEST_F(DemoPresetTest, FilesIgnoreACommaLocale)
{
    // The C locale and the global C++ locale are separate settings and both are saved. Restoring
    // them in the destructor also covers the early returns of ASSERT_TRUE and GTEST_SKIP;
    // otherwise later tests would run with comma decimals.
    struct LocaleGuard
    {
        // The name is copied into a std::string because a later setlocale call may overwrite the
        // text behind the returned pointer.
        LocaleGuard() : mOld(std::setlocale(LC_ALL, nullptr)), mOldGlobal(std::locale())
        {
            // setlocale returns null for a locale that isn't installed, whereas constructing
            // std::locale with that name would throw; asking here first turns a missing locale
            // into a skipped test.
            mActive = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
            if (mActive)
                std::locale::global(std::locale("de_DE.UTF-8"));
        }
        ~LocaleGuard()
        {
            std::setlocale(LC_ALL, mOld.c_str());
            std::locale::global(mOldGlobal);
        }
        std::string mOld;
        std::locale mOldGlobal;
        bool mActive = false;
    } guard;
    if (!guard.mActive)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";

    PresetData preset = presettest::MakeDemoInstrumentPreset();
    preset.mFloatValues["Half"] = 0.5f;
    ASSERT_TRUE(preset.SaveToFile(InstrumentFolder()));
    const std::string path = InstrumentFolder() + "/User/Dorer/Lead 1";
    // A stream that followed the German locale would write 0,5 and this search would fail. One
    // half is exact in binary, so its text is simply 0.5.
    EXPECT_NE(logtest::ReadFile(path).find(" 4 Half 0.5 "), std::string::npos);
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, kCheckAndUpgrade));
    EXPECT_EQ(read.mFloatValues, preset.mFloatValues);

    // The old format is read under the same locale too, since it has to give the same 0.25 as in
    // the upgrade test.
    const std::string old = Install("preset_v2_dorer", "User/Dorer/Breath");
    ASSERT_TRUE(PresetData::ReadPresetFile(old, read, kCheckAndUpgrade));
    EXPECT_FLOAT_EQ(read.mFloatValues.at("Level"), 0.25f);
}

// A bundle carries preset archives as ZIP entries: what comes out of the
// bundle file is the preset that went in, byte for byte.
TEST_F(DemoPresetTest, BundledIntoAndOutOfAZip)
{
    PresetData preset = presettest::MakeDemoInstrumentPreset();
    std::ostringstream archive;
    Veloran::JuceVeloranLib::WritePresetDataToStream(archive, preset);
    // Kept as the reference for the byte comparison after the bundle has been to disk and back.
    const std::string bytes = archive.str();

    Veloran::zip::ZipFile bundle;
    std::istringstream entry(bytes);
    ASSERT_TRUE(bundle.AddFile("Presets/Corvane DORER/User/Dorer/Lead 1", entry));
    const std::string path = mDir / "bundle.zip";
    ASSERT_TRUE(bundle.WriteToFile(path));

    Veloran::zip::ZipFile read;
    // Binary mode matters on platforms that translate line ends in text mode, as that would alter
    // the ZIP data.
    std::ifstream in(path, std::ios::binary);
    read.Read(in);
    // Find reports a missing entry as null, hence the assertion before the pointer is used. The
    // Inside object is a temporary, so the string it points to has to belong to something that
    // outlives it.
    const std::string* stored = Veloran::Inside(read).Find("Presets/Corvane DORER/User/Dorer/Lead 1");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, bytes);

    std::istringstream back(*stored);
    PresetData unpacked;
    // The argument order is the reverse of the writing call: the record comes first here, the
    // stream second.
    Veloran::JuceVeloranLib::ReadPresetDataFromArchive(unpacked, back);
    EXPECT_FALSE(unpacked.Differs(preset));
    EXPECT_TRUE(presettest::Same(unpacked, preset));
}
