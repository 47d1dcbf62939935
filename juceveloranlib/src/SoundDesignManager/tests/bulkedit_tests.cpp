// Bulk edits of a pack: each operation's change, and runs that fail or are
// cancelled half-way leave every preset either old or new, never half-written,
// with the outcome naming the presets rewritten and those not saved.
#include "juceveloranlib/src/Preset/tests/Inside.h"
#include "juceveloranlib/src/SoundDesignManager/tests/Inside.h"
#include "juceveloranlib/src/SoundDesignManager/tests/PackTestFixture.h"

#include <gtest/gtest.h>

#include <atomic>

namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
{
namespace
{
// The writes a test lets through before the next one fails, and what to do
// at a given write; shared with the write hook.
std::atomic<int> gWriteCount{0};
// Writes are counted from 1, so -1 never matches and means that no write fails.
std::atomic<int> gFailingWrite{-1};
std::atomic<int> gCancellingWrite{-1};
// The hook is a plain function without access to the fixture, so it reaches the designer through
// this pointer. It is set only between SetUp and TearDown.
std::atomic<ControllerSoundDesigner*> gDesigner{nullptr};

// Only the rename stage is counted, so the other stages of a write do not move the number.
// Returning true makes that write fail.
bool CountingWriteHook(PresetWriteStage stage)
{
    if (stage != PresetWriteStage::Rename)
        return false;
    const int write = ++gWriteCount;
    // The write that requests the cancel still goes through, since the hook returns false for it;
    // the edit stops before the next preset.
    if (write == gCancellingWrite)
        gDesigner.load()->RequestCancel();
    return write == gFailingWrite;
}

// Starts each test with six valid presets in one selected pack, and keeps their original bytes and
// their upgraded values for comparison.
class BulkEditTest : public PackTest
{
protected:
    void SetUp() override
    {
        PackTest::SetUp();
        // Written before Open, because Open fills the database from the files present at that
        // moment, and SelectPack needs the pack listed.
        for (const char* name : {"Alpha Pad", "Bravo Pad", "Charlie Pad", "Delta Pad", "Echo Pad", "Foxtrot Pad"})
            mPaths[name] = Write(MakeValidPreset(name, "Warm Pack"));
        Open();
        ASSERT_TRUE(mDesigner->SelectPack("Warm Pack"));
        for (const auto& [name, path] : mPaths)
        {
            mBytes[name] = Bytes(path);
            // As the edits read them: upgraded.
            ASSERT_TRUE(PresetData::ReadPresetFile(path, mUpgraded[name], 2));
        }
        // These globals keep their values from one test to the next, so each test starts again
        // from no counted writes, no failure and no cancel.
        gWriteCount = 0;
        gFailingWrite = -1;
        gCancellingWrite = -1;
        gDesigner = mDesigner.get();
    }
    void TearDown() override
    {
        // Hook and pointer are cleared before the base class destroys the designer, so no write
        // can reach a designer that is gone.
        Veloran::TestAccess<Veloran::JuceVeloranLib::PresetWriteFaults>::SetHook(nullptr);
        gDesigner = nullptr;
        PackTest::TearDown();
    }

    std::string PackFile(const std::string& name) const
    {
        return mRoot + "/" + kInstrumentFolder + "/Factory/Warm Pack/" + name;
    }
    std::vector<std::string> PackFiles() const
    {
        return FilesBelow(mRoot + "/" + kInstrumentFolder + "/Factory/Warm Pack");
    }
    // Each preset of the pack is there exactly once: as it was, or renamed
    // with the suffix and otherwise the same values.
    void ExpectEachOldOrNew(const std::string& suffix, std::size_t& renamed)
    {
        renamed = 0;
        for (const auto& [name, path] : mPaths)
        {
            const bool old = Exists(path);
            const bool changed = Exists(PackFile(name + suffix));
            // The two flags must differ: both true would be a preset left in duplicate, both false
            // a lost one.
            EXPECT_NE(old, changed) << name;
            if (old)
                EXPECT_EQ(Bytes(path), mBytes[name]) << name;
            else
            {
                // A renamed preset was read, upgraded and stored again, so its bytes may differ
                // from the old file. Its values are compared with the upgraded reading instead.
                ++renamed;
                const PresetData preset = Read(PackFile(name + suffix));
                EXPECT_EQ(preset.mId.mName, name + suffix);
                EXPECT_EQ(preset.mFloatValues, mUpgraded[name].mFloatValues) << name;
                EXPECT_EQ(preset.mStringValues, mUpgraded[name].mStringValues) << name;
            }
        }
        // No temporary file is left beside the presets.
        for (const std::string& file : PackFiles())
            EXPECT_TRUE(file.find(".tmp") == std::string::npos && file[0] != '.') << file;
    }

    std::map<std::string, std::string> mPaths;
    std::map<std::string, std::string> mBytes;
    std::map<std::string, PresetData> mUpgraded;
};

TEST_F(BulkEditTest, SetAffixAddsAndRemoves)
{
    // The first flag chooses the front (true) or the end (false), the second adds (true) or
    // removes (false). " Soft" brings its own blank, as the text is joined as given.
    RunAndWait([this] { mDesigner->SetAffix(false, true, " Soft"); });
    EXPECT_EQ(Status().mText, "Affix Changed");
    EXPECT_EQ(PackFiles(), (std::vector<std::string>{"Alpha Pad Soft", "Bravo Pad Soft", "Charlie Pad Soft",
                                                     "Delta Pad Soft", "Echo Pad Soft", "Foxtrot Pad Soft"}));
    // The database follows: old rows gone, new rows there.
    EXPECT_TRUE(mBrowser->GetModel().GetPresetKeyId(mPaths["Alpha Pad"]).empty());
    // The key is looked up by file path, so a rename must remove the row of the old path and add
    // one for the new path.
    EXPECT_FALSE(mBrowser->GetModel().GetPresetKeyId(PackFile("Alpha Pad Soft")).empty());
    EXPECT_EQ(mDesigner->GetEditOutcome().mChanged.size(), 6u);

    RunAndWait([this] { mDesigner->SetAffix(true, true, "New "); });
    EXPECT_TRUE(Exists(PackFile("New Alpha Pad Soft")));
    // Removal also finds the text inside the name: "New Alpha Pad Soft" without "Pad " becomes
    // "New Alpha Soft".
    RunAndWait([this] { mDesigner->SetAffix(true, false, "Pad "); });
    EXPECT_TRUE(Exists(PackFile("New Alpha Soft")));
    // An affix that does not occur: each preset is stored again unchanged.
    const PresetData before = Read(PackFile("New Alpha Soft"));
    // All six presets still count as changed although no name differs, because each one is written
    // again.
    RunAndWait([this] { mDesigner->SetAffix(true, false, "Zulu"); });
    EXPECT_EQ(PackFiles().size(), 6u);
    EXPECT_EQ(mDesigner->GetEditOutcome().mChanged.size(), 6u);
    EXPECT_EQ(Read(PackFile("New Alpha Soft")).mFloatValues, before.mFloatValues);
    EXPECT_EQ(Read(PackFile("New Alpha Soft")).mId.mName, "New Alpha Soft");
}

TEST_F(BulkEditTest, FailedWriteHalfWayLeavesEveryPresetOldOrNew)
{
    // The third of six renames fails. The run goes on with the remaining presets, which gives five
    // renamed and one failed.
    gFailingWrite = 3;
    Veloran::TestAccess<Veloran::JuceVeloranLib::PresetWriteFaults>::SetHook(&CountingWriteHook);
    RunAndWait([this] { mDesigner->SetAffix(false, true, " Two"); });
    Veloran::TestAccess<Veloran::JuceVeloranLib::PresetWriteFaults>::SetHook(nullptr);

    std::size_t renamed = 0;
    ExpectEachOldOrNew(" Two", renamed);
    EXPECT_EQ(renamed, 5u);
    const EditOutcome outcome = mDesigner->GetEditOutcome();
    EXPECT_EQ(outcome.mChanged.size(), 5u);
    ASSERT_EQ(outcome.mFailed.size(), 1u);
    // A failed preset is named by a path that still exists and is still listed in the database, so
    // its old version stays usable.
    EXPECT_TRUE(Exists(outcome.mFailed.front()));
    EXPECT_FALSE(mBrowser->GetModel().GetPresetKeyId(outcome.mFailed.front()).empty());
    for (const std::string& changed : outcome.mChanged)
        EXPECT_TRUE(Exists(changed)) << changed;
    // The failure count is appended to the normal final text, and the status kind becomes an
    // error.
    EXPECT_EQ(Status().mText, "Affix Changed - 1 preset(s) could not be saved, see the log");
    EXPECT_EQ(Status().mKind, kStatusError);
}

TEST_F(BulkEditTest, CancelBetweenPresetsStopsWithoutFinalStatus)
{
    // The cancel arrives during the third write, which completes, so exactly three presets carry
    // the suffix and three keep their old bytes.
    gCancellingWrite = 3;
    Veloran::TestAccess<Veloran::JuceVeloranLib::PresetWriteFaults>::SetHook(&CountingWriteHook);
    RunAndWait([this] { mDesigner->SetAffix(false, true, " Cut"); });
    Veloran::TestAccess<Veloran::JuceVeloranLib::PresetWriteFaults>::SetHook(nullptr);
    std::size_t renamed = 0;
    ExpectEachOldOrNew(" Cut", renamed);
    EXPECT_EQ(renamed, 3u);
    EXPECT_EQ(mDesigner->GetEditOutcome().mChanged.size(), 3u);
    // The progress text stays, because a cancelled run does not set "Affix Changed".
    EXPECT_EQ(Status().mText, "Setting Affix");
}

TEST_F(BulkEditTest, NormalizeNameCaseTable)
{
    // A capital directly after another capital is lowered, so "BIG" becomes "Big". An underscore,
    // blank or digit starts a new word, but a hyphen does not: "ABC-DEF" gives "Abc-def". A
    // capital after a small letter stays ("aBC" to "aBc"), and so does one after a non-ASCII
    // letter.
    const std::vector<std::pair<std::string, std::string>> names{
        {"MY_PRESET", "My_Preset"}, {"BIG PAD", "Big Pad"},
        {"ABC-DEF", "Abc-def"},     {"aBC", "aBc"},
        {"12AB", "12Ab"},           {"SOFT PAD 2", "Soft Pad 2"},
        {"Tall Pad", "Tall Pad"},   {"\xc3\x89TE", "\xc3\x89Te"},
    };
    for (const auto& [from, to] : names)
        Write(MakeValidPreset(from, "Case Pack"));
    // Open has already filled the database, so the new pack must be read in before it can be
    // selected.
    Populate();
    ASSERT_TRUE(mDesigner->SelectPack("Case Pack"));
    RunAndWait([this] { mDesigner->NormalizeNameCase(); });
    EXPECT_EQ(Status().mText, "Conversion Done");
    std::vector<std::string> expected;
    for (const auto& [from, to] : names)
        expected.push_back(to);
    // FilesBelow returns sorted names, so the expected ones are put in the same order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesBelow(mRoot + "/" + kInstrumentFolder + "/Factory/Case Pack"), expected);
}

TEST_F(BulkEditTest, ConvertToMultiAndChangeInstrument)
{
    RunAndWait([this] { mDesigner->ConvertPackToMulti(); });
    EXPECT_EQ(Status().mText, "Conversion Done");
    // Converted presets move to the folder of the preset-host product under the same pack name;
    // the check below that the old folder is empty shows that they are not copies.
    const std::string host = mRoot + "/" + GetInstrumentName(PresetHostInstrumentIndex, true) + "/Factory/Warm Pack";
    ASSERT_EQ(FilesBelow(host).size(), 6u);
    const PresetData converted = Read(host + "/Alpha Pad");
    EXPECT_EQ(converted.mId.mInstrumentIndex, PresetHostInstrumentIndex);
    EXPECT_EQ(converted.mId.mMode, 1);
    EXPECT_TRUE(PackFiles().empty());

    // Host presets are not converted again.
    mDesigner->GetEditOutcome();
    // A second designer over the same manager works as the host product. It calls its operations
    // directly, without a task, so the results can be checked at once.
    ControllerSoundDesigner hostDesigner(&mManager, PresetHostInstrumentIndex);
    ASSERT_TRUE(hostDesigner.SelectPack("Warm Pack"));
    hostDesigner.ConvertPackToMulti();
    EXPECT_TRUE(hostDesigner.GetEditOutcome().mChanged.empty());

    // Changing the instrument moves the files as well: the six presets are back in the
    // instrument's own folder and the host folder is empty.
    hostDesigner.ChangeInstrumentId(OwnInstrumentIndex);
    EXPECT_EQ(hostDesigner.GetStatus().mText, "Instrument ID changed to Corvane DORER - Please reload the bank");
    EXPECT_EQ(PackFiles().size(), 6u);
    EXPECT_TRUE(FilesBelow(host).empty());
}

TEST_F(BulkEditTest, CheckSameInstrument)
{
    mDesigner->CheckSameInstrument();
    EXPECT_TRUE(mDesigner->IsSameInstrument());
    EXPECT_FALSE(Veloran::Inside(*mDesigner).IsPresetHostPack());

    PresetData other = MakeValidPreset("Zulu Pad", "Warm Pack");
    Write(other);
    Populate();
    // The file is spoiled after Populate, so the pack still lists it. A preset that cannot be read
    // makes the pack count as not all of the same instrument.
    logtest::WriteFile(PackFile("Zulu Pad"), "unreadable");
    mDesigner->CheckSameInstrument();
    EXPECT_FALSE(mDesigner->IsSameInstrument());

    // No pack has this name, so the selection fails, and the check over no presets gives true.
    EXPECT_FALSE(mDesigner->SelectPack("Empty"));
    mDesigner->CheckSameInstrument();
    EXPECT_TRUE(mDesigner->IsSameInstrument());
}

TEST_F(BulkEditTest, MacroOperations)
{
    // Macro numbers count from 0 while the stored names count from 1: index 1 sets
    // "__Macro2_Name". Without a number all macros are renamed, as the fourth one shows below.
    RunAndWait([this] { mDesigner->RenameMacros(1); });
    EXPECT_EQ(Status().mText, "Rename Macros Done");
    EXPECT_EQ(Read(mPaths["Alpha Pad"]).mStringValues.at("__Macro2_Name"), "Timbre");
    RunAndWait([this] { mDesigner->RenameMacros(std::nullopt); });
    EXPECT_EQ(Read(mPaths["Bravo Pad"]).mStringValues.at("__Macro4_Name"), "Movement");

    // A reset of all macros of single presets only removes their settings.
    PresetData withMacro = Read(mPaths["Charlie Pad"]);
    // Gives one preset a macro setting, so that its removal by the reset can be seen.
    withMacro.mFloatValues["Macro1_Amount1"] = 0.7f;
    ASSERT_TRUE(PresetData::WritePresetFile(mPaths["Charlie Pad"], withMacro));
    // Clears earlier entries, so the count of "load:" calls below covers this reset alone.
    mManager.mCalls.clear();
    EXPECT_TRUE(mDesigner->RunTask([this] { mDesigner->ResetMacros(std::nullopt); }, false));
    EXPECT_EQ(Status().mText, "Reset Macros Done");
    EXPECT_EQ(Read(mPaths["Charlie Pad"]).mFloatValues.count("Macro1_Amount1"), 0u);
    EXPECT_EQ(std::count_if(mManager.mCalls.begin(), mManager.mCalls.end(),
                            [](const std::string& call) { return call.rfind("load:", 0) == 0; }),
              0);

    // One macro: the preset goes through the instrument, which rebuilds it.
    mManager.mCalls.clear();
    const PresetData original = Read(mPaths["Delta Pad"]);
    PresetData single = original;
    // Resetting macro 0 loads the preset once and then loads that macro's mapping for parts 0, 1
    // and 2, in this order.
    mDesigner->ResetPresetMacros(single, 0);
    EXPECT_EQ(mManager.mCalls,
              (std::vector<std::string>{"load:Delta Pad", "mapping:0:0", "mapping:1:0", "mapping:2:0"}));
    // Loaded as a part of the preset-host product and turned back into a single preset.
    EXPECT_EQ(mManager.mCurrent.mId.mInstrumentIndex, PresetHostInstrumentIndex);
    EXPECT_EQ(single.mId.mInstrumentIndex, OwnInstrumentIndex);
    EXPECT_EQ(single.mId.mName, "Delta Pad");
    // The recording manager hands back the preset it was given, so equal values show that the way
    // to a host part and back loses none of them.
    EXPECT_EQ(single.mFloatValues, original.mFloatValues);
    // The manager now refuses the load, and the status must name the preset concerned.
    mManager.mCanLoad = false;
    PresetData refused = Read(mPaths["Echo Pad"]);
    mDesigner->ResetPresetMacros(refused, 2);
    EXPECT_EQ(Status().mText, "Error when loading preset Echo Pad");
}

TEST_F(BulkEditTest, DuplicateFxAndVariations)
{
    // A base preset that is not in the pack ends the operation with a message instead of an edit.
    RunAndWait([this] { mDesigner->DuplicateFxFromBasePreset("Nobody"); });
    EXPECT_EQ(Status().mText, "Base Preset Nobody not initialized");
    RunAndWait([this] { mDesigner->DuplicateFxFromBasePreset("Alpha Pad"); });
    EXPECT_EQ(Status().mText, "Duplicate FX from Alpha Pad: OK");
    // The six presets are built from the same values, so success is reported without any preset
    // being rewritten.
    EXPECT_TRUE(mDesigner->GetEditOutcome().mChanged.empty());

    // The empty name is reported even though this instrument is not an effect, so the name is
    // checked before the product.
    RunAndWait([this] { mDesigner->ConvertPackToVariation(""); });
    EXPECT_EQ(Status().mText, "Variation is empty.");
    RunAndWait([this] { mDesigner->ConvertPackToVariation("Mono"); });
    EXPECT_EQ(Status().mText, "This instrument is not an FX.");

    // An effect product whose variations the browser hides.
    ControllerSoundDesigner effect(&mManager, 6);
    // No pack is selected here: an unknown variation name is refused on its own account.
    effect.ConvertPackToVariation("Quad");
    EXPECT_EQ(effect.GetStatus().mText, "Variation Quad is not a valid variation.");
    // "Mono" was a name worth checking for the other product; here the refusal comes from the
    // product itself.
    ControllerSoundDesigner noVariations(&mManager, 83);
    noVariations.ConvertPackToVariation("Mono");
    EXPECT_EQ(noVariations.GetStatus().mText,
              "This instrument doesn't have variations or they are visible in the browser.");
}

TEST_F(BulkEditTest, ConvertPackToVariationCountsCreatedAndReplaced)
{
    // Presets of an effect with hidden variations, selected by an effect product's manager.
    for (const char* name : {"Room One", "Room Two"})
    {
        PresetData preset = MakeValidPreset(name, "Rooms");
        // The fixture's Write would put the file in the fixture's own instrument folder, so these
        // presets are saved through the manager, which also lists them.
        preset.mId.mInstrumentIndex = 6;
        preset.mId.mType = "Reverb";
        preset.mId.mSubtype = "Room";
        // Saved and listed as the instrument saves presets.
        static_cast<QueueMessageThread*>(mMessageThread.get())->Run([&] {
            ASSERT_TRUE(mManager.SavePresetFileAndUpdatePresetList(preset, 0, true, false));
        });
    }
    ControllerSoundDesigner effect(&mManager, 6);
    ASSERT_TRUE(effect.SelectPack("Rooms"));
    effect.ConvertPackToVariation("Mono");
    EXPECT_EQ(effect.GetStatus().mText, "Convert to VariationMono: OK (Presets :2 created, 0 replaced, 0 left)");
    const std::string folder = mRoot + "/" + GetInstrumentName(6, true) + "/Factory";
    // The variation's name becomes the pack folder of the new presets, and the originals stay in
    // "Rooms".
    EXPECT_EQ(FilesBelow(folder),
              (std::vector<std::string>{"Mono/Room One", "Mono/Room Two", "Rooms/Room One", "Rooms/Room Two"}));
    const PresetData mono = Read(folder + "/Mono/Room One");
    // The variation is stored twice, as the index in the id and as the "Variations" value, and
    // both must agree.
    EXPECT_EQ(mono.mId.mVariationIndex, 1);
    EXPECT_EQ(mono.mFloatValues.at("Variations"), 1.0f);
    // "Rooms" is still selected, so the same two presets are converted again. Their "Mono"
    // versions now exist and are counted as replaced, not created.
    effect.ConvertPackToVariation("Mono");
    EXPECT_EQ(effect.GetStatus().mText, "Convert to VariationMono: OK (Presets :0 created, 2 replaced, 0 left)");
}
} // namespace
} // namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
