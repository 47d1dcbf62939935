/*
 * Converts presets between a single instrument and the slots of a multi-part host, then checks the
 * moved names, ids and child lists through PresetData's public fields. A slot's values sit in the
 * same flat maps as the host's, told apart by a name prefix such as "_Slot2_", so conversion,
 * extraction, slot removal, part moves and macro removal all come down to choosing names by
 * prefix. Slots count from 1 while the child list counts from 0, so slot 2 is mChildren[1].
 * Refused calls return false, and where the preset is compared afterwards it is unchanged; many of
 * those checks also look for the reason in a captured log.
 */
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/Preset/tests/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <utility>

using presettest::IdOf;
using presettest::StoredId;
using Veloran::JuceVeloranLib::PresetData;
using Veloran::JuceVeloranLib::PresetDataId;

namespace
{
// Builds the shared starting preset: instrument 84 with a nested child and two hardware mappings,
// one holding id 3 and one holding -1. The mapped and the -1 entry are both needed, because
// conversion to slot 2 renumbers the first and must leave the second alone.
PresetData MakeSingle()
{
    PresetData preset;
    preset.mId.mName = "Warm";
    preset.mId.mPackName = "Pads";
    preset.mId.mInstrumentIndex = 84;
    preset.mId.mVariationIndex = 0;
    preset.mId.mVersion = "1.0.0";
    preset.mFloatValues = {{"Level", 0.25f}, {"Pan", 0.5f}};
    preset.mStringValues = {{"Curve", "abc"}, {"__HW_Mapped__0", StoredId(3)}, {"__HW_Mapped__1", StoredId(-1)}};
    PresetDataId grandChild;
    grandChild.mName = "inner";
    preset.mChildren = {grandChild};
    // One empty group stands beside the one child, since mChildGroups runs parallel to mChildren.
    preset.mChildGroups = {{}};
    return preset;
}

// Matches a substring anywhere in the log, not a whole line. Expected texts can therefore start in
// the middle of a line, and one that ends in "\n" also pins where the line ends.
bool HasLine(const std::string& log, const std::string& text)
{
    return log.find(text) != std::string::npos;
}
} // namespace

TEST(PresetConversionsTest, SingleIntoSlot2MovesEveryValueUnderTheSlotPrefix)
{
    PresetData preset = MakeSingle();
    preset.mId.mInstrumentPart1 = 7;
    // The copy is taken after mInstrumentPart1 is set, because the whole id, that field included,
    // is expected to reappear as child 1.
    const PresetDataId single = preset.mId;

    ASSERT_TRUE(preset.ConvertPresetToOndineSlot(2, 1));

    EXPECT_EQ(preset.mId.mInstrumentIndex, 60);
    EXPECT_EQ(preset.mId.mMode, 1);
    EXPECT_EQ(preset.mId.mVersion, "5");
    // Filling slot 2 needs two children, so slot 1 gets a default id as a placeholder at index 0.
    ASSERT_EQ(preset.mChildren.size(), 2u);
    EXPECT_TRUE(preset.mChildren[0] == PresetDataId());
    EXPECT_TRUE(preset.mChildren[1] == single);
    ASSERT_EQ(preset.mChildGroups.size(), 2u);
    EXPECT_TRUE(preset.mChildGroups[0].empty());
    // The single's own children move one level down: "inner" was a child of the preset and is now
    // in the group of child 1, the entry for slot 2.
    ASSERT_EQ(preset.mChildGroups[1].size(), 1u);
    EXPECT_EQ(preset.mChildGroups[1][0].mName, "inner");
    // The slot's instrument and variation are also kept in the host's id, here 84 and 0 from the
    // single. The fields of part 1 belong to the other slot, so the 7 set above survives.
    EXPECT_EQ(preset.mId.mInstrumentPart2, 84u);
    EXPECT_EQ(preset.mId.mInstrumentPart2VariationIdx, 0);
    EXPECT_EQ(preset.mId.mInstrumentPart1, 7u);
    // Comparing the whole map also proves that the unprefixed "Level" and "Pan" are gone, not
    // merely copied.
    const std::map<std::string, float> floats = {{"_Slot2_Level", 0.25f}, {"_Slot2_Pan", 0.5f}};
    EXPECT_EQ(preset.mFloatValues, floats);
    EXPECT_EQ(preset.mStringValues.at("_Slot2_Curve"), "abc");
}

// Slot 2 mappings are stored 20 higher than in the single: id 3 becomes 23 on the way in and 3
// again on extraction. The value -1 is exempt in both directions; shifting it would give 19, which
// would look like a real id. Slot 1 keeps its numbers.
TEST(PresetConversionsTest, HardwareMappingsAreNumberedAboveInSlot2Only)
{
    PresetData slot2 = MakeSingle();
    ASSERT_TRUE(slot2.ConvertPresetToOndineSlot(2, 1));
    // The three underscores in a row are the end of "_Slot2_" followed by the two that open
    // "__HW_Mapped__0".
    EXPECT_EQ(IdOf(slot2.mStringValues.at("_Slot2___HW_Mapped__0")), 23);
    EXPECT_EQ(IdOf(slot2.mStringValues.at("_Slot2___HW_Mapped__1")), -1);
    ASSERT_TRUE(slot2.ConvertOndineSlotToPluginSingle(2));
    EXPECT_EQ(IdOf(slot2.mStringValues.at("__HW_Mapped__0")), 3);
    EXPECT_EQ(IdOf(slot2.mStringValues.at("__HW_Mapped__1")), -1);

    PresetData slot1 = MakeSingle();
    ASSERT_TRUE(slot1.ConvertPresetToOndineSlot(1, 0));
    EXPECT_EQ(IdOf(slot1.mStringValues.at("_Slot1___HW_Mapped__0")), 3);
}

TEST(PresetConversionsTest, ConversionRoundTripGivesTheSinglePresetBack)
{
    // Both slots are run because slot 2 also has to undo the shift of the hardware mappings, which
    // slot 1 doesn't have.
    for (unsigned slot : {1u, 2u})
    {
        PresetData preset = MakeSingle();
        // Extraction must restore instrument 84 and version "1.0.0", which the host's id replaces
        // with 60 and "5". They survive the trip in the child id of the slot.
        const PresetData original = preset;
        ASSERT_TRUE(preset.ConvertPresetToOndineSlot(slot, 1));
        preset.mFloatValues["FX1_SELECTOR"] = 0.25f; // a value of the multi-part preset itself
        ASSERT_TRUE(preset.ConvertOndineSlotToPluginSingle(slot));
        // The group list keeps the multi-part preset's lists at its lower indexes.
        EXPECT_EQ(preset.mChildGroups.size(), preset.mChildren.size());
        // The groups are put back from the original so that the comparison below is decided by the
        // remaining contents. FX1_SELECTOR has no slot prefix, so extraction must have dropped it
        // for the presets to match.
        preset.mChildGroups = original.mChildGroups;
        EXPECT_FALSE(preset.Differs(original)) << "slot " << slot;
    }
}

// Extraction filters by prefix and then strips it: "_Slot1_Level" becomes "Level" with 0.2, while
// the host's FX1_SELECTOR and slot 2's value go. The id of child 0 becomes the id of the preset,
// hence the name "first".
TEST(PresetConversionsTest, ExtractingSlot1DropsHostAndOtherSlotValues)
{
    PresetData preset;
    preset.mId.mInstrumentIndex = 60;
    preset.mId.mMode = 1;
    preset.mChildren.resize(2);
    preset.mChildren[0].mName = "first";
    preset.mChildGroups.resize(2);
    preset.mFloatValues = {{"FX1_SELECTOR", 0.1f}, {"_Slot1_Level", 0.2f}, {"_Slot2_Level", 0.3f}};
    ASSERT_TRUE(preset.ConvertOndineSlotToPluginSingle(1));
    EXPECT_EQ(preset.mId.mName, "first");
    const std::map<std::string, float> floats = {{"Level", 0.2f}};
    EXPECT_EQ(preset.mFloatValues, floats);
}

// One row describes a preset and a call that must be refused. Both operations share the table, and
// the last flag picks which of them runs.
struct RefusedCase
{
    const char* label;
    std::int32_t instrument;
    std::int32_t mode;
    // Number of default children given to the preset. The missing-child rows use 1 with slot 2, so
    // index 1 lies past the end, and the logged message repeats this count.
    std::size_t children;
    unsigned slot;
    bool single; // true: extract to single, false: remove the slot
    // Searched for as a substring. Where it ends in "p : ", the preset's name would follow, as "p
    // : Warm" does in the slot 0 and 3 checks.
    const char* message;
};

// Each row breaks one condition: the slot number, the instrument, the mode or the number of
// children. In the row for slot 2 of a single there are two children, so the refusal comes from
// mode 0 and not from a missing child.
TEST(PresetConversionsTest, RefusalsLeaveThePresetAndLogTheReason)
{
    const RefusedCase cases[] = {
        {"extract slot 0", 60, 1, 2, 0, true, "Cannot convert slot 0 (Not supported) - p : "},
        {"extract from own instrument", 84, 1, 2, 1, true, "Can convert ONLY ondine - p : "},
        {"extract slot 2 of a single", 60, 0, 2, 2, true, "Cannot convert slot 2 as the current slot is a Single - "},
        {"extract missing child", 50, 1, 1, 2, true,
         "Trying to extract slot 2 to single when preset only has 1 children - p : "},
        {"remove slot 0", 60, 1, 2, 0, false, "This preset is a Single - cannot remove slot - p : "},
        {"remove on own instrument", 84, 1, 2, 1, false, "Can remove slot ONLY on ondine - p : "},
        {"remove missing child", 1, 1, 1, 2, false, "Trying to remove slot 2 when preset only has 1 children - p : "},
    };
    for (const RefusedCase& c : cases)
    {
        // The log is set up inside the loop and before the call, so that a message is matched
        // against the log of its own case.
        logtest::ConfiguredLog log(presettest::kPresetLogConf);
        PresetData preset;
        preset.mId.mInstrumentIndex = c.instrument;
        preset.mId.mMode = c.mode;
        preset.mChildren.resize(c.children);
        // Gives the slot 1 rows a value to lose, so a call that dropped values before refusing
        // would show up in the comparison with the copy.
        preset.mFloatValues["_Slot1_Level"] = 0.5f;
        const PresetData before = preset;
        const bool done = c.single ? preset.ConvertOndineSlotToPluginSingle(c.slot) : preset.RemoveSlot(c.slot);
        EXPECT_FALSE(done) << c.label;
        EXPECT_TRUE(presettest::Same(preset, before)) << c.label;
        EXPECT_TRUE(HasLine(log.Text(), c.message)) << c.label << "\n" << log.Text();
    }
}

// Only slots 1 and 2 can be filled, so 0 and 3 are the nearest values on either side. Both calls
// share one preset and one log, and the comparison covers them together.
TEST(PresetConversionsTest, ConversionToSlot0Or3IsRefused)
{
    logtest::ConfiguredLog log(presettest::kPresetLogConf);
    PresetData preset = MakeSingle();
    const PresetData before = preset;
    EXPECT_FALSE(preset.ConvertPresetToOndineSlot(0, 1));
    EXPECT_FALSE(preset.ConvertPresetToOndineSlot(3, 1));
    EXPECT_TRUE(presettest::Same(preset, before));
    EXPECT_TRUE(HasLine(log.Text(), "| info    | Cannot load a preset on slot 0 p : Warm"));
    EXPECT_TRUE(HasLine(log.Text(), " [ Veloran::JuceVeloranLib::PresetData::ConvertPresetToOndineSlot ] Cannot "
                                    "convert on slot bigger than 2 (ondine slots nb)p : Warm"));
}

// The group list may be shorter than the child list. Here there are two children and one group, so
// extracting slot 2 looks for index 1 in a list whose last index is 0. The missing entry counts as
// no children, and both lists end up empty.
TEST(PresetConversionsTest, ExtractionLeavesParallelChildGroups)
{
    PresetData preset = MakeSingle();
    ASSERT_TRUE(preset.ConvertPresetToOndineSlot(1, 1));
    preset.mChildGroups.resize(1); // a shorter group list read from an old file
    preset.mChildren[1].mName = "second";
    ASSERT_TRUE(preset.ConvertOndineSlotToPluginSingle(2));
    EXPECT_EQ(preset.mId.mName, "second");
    EXPECT_TRUE(preset.mChildren.empty());
    EXPECT_TRUE(preset.mChildGroups.empty());
}

// Removing a slot resets its entry instead of erasing it. The child list stays at size 2, so slot
// 1 keeps its index and the host keeps its shape.
TEST(PresetConversionsTest, RemovingSlot2KeepsTheOtherValues)
{
    PresetData preset;
    preset.mId.mInstrumentIndex = 60;
    preset.mId.mMode = 1;
    preset.mId.mVersion = "5";
    preset.mId.mInstrumentPart1 = 84;
    preset.mId.mInstrumentPart2 = 84;
    preset.mId.mInstrumentPart2VariationIdx = 1;
    preset.mChildren.resize(2);
    preset.mChildren[1].mName = "gone";
    // Slot 2's group holds one id, so the emptiness check after the removal has something to
    // prove.
    preset.mChildGroups = {{}, {PresetDataId()}};
    preset.mFloatValues = {{"FX1_SELECTOR", 0.1f}, {"_Slot1_Level", 0.2f}, {"_Slot2_Level", 0.3f}};
    preset.mStringValues = {{"_Slot2_Curve", "x"}, {"_Slot1_Curve", "y"}};

    ASSERT_TRUE(preset.RemoveSlot(2));
    ASSERT_EQ(preset.mChildren.size(), 2u);
    EXPECT_TRUE(preset.mChildren[1] == PresetDataId());
    EXPECT_TRUE(preset.mChildGroups[1].empty());
    // An empty part is marked by instrument 0 and variation -1. The variation can't use 0 for
    // this, since 0 is a normal variation, as in the single built at the top.
    EXPECT_EQ(preset.mId.mInstrumentPart2, 0u);
    EXPECT_EQ(preset.mId.mInstrumentPart2VariationIdx, -1);
    EXPECT_EQ(preset.mId.mInstrumentPart1, 84u);
    const std::map<std::string, float> floats = {{"FX1_SELECTOR", 0.1f}, {"_Slot1_Level", 0.2f}};
    EXPECT_EQ(preset.mFloatValues, floats);
    // Of the two strings, "_Slot1_Curve" is the one left; "_Slot2_Curve" goes with its slot.
    EXPECT_EQ(preset.mStringValues.size(), 1u);
    EXPECT_EQ(preset.mId.mVersion, "5");
}

// These four instruments have no part names for a move to use, so moving child 0 to child 1 is
// refused and the value stays, even though it carries a slot prefix.
TEST(PresetConversionsTest, MovingPartsNeedsAnInstrumentWithPartNames)
{
    for (std::int32_t instrument : {60, 84, 1, 50})
    {
        logtest::ConfiguredLog log(presettest::kPresetLogConf);
        PresetData preset;
        preset.mId.mInstrumentIndex = instrument;
        preset.mFloatValues["_Slot1_Level"] = 0.2f;
        EXPECT_FALSE(preset.ConvertPresetChildXToChildY(0, 1));
        EXPECT_EQ(preset.mFloatValues.size(), 1u);
        EXPECT_TRUE(HasLine(log.Text(), "Cannot convert slot when no instrument specified - p : "));
        // Emptied so that the next check can't be met by text from the first call. Equal source
        // and destination get their own message even on these instruments, so that comparison
        // isn't hidden behind the instrument check.
        log.Clear();
        EXPECT_FALSE(preset.ConvertPresetChildXToChildY(1, 1));
        EXPECT_TRUE(HasLine(log.Text(), "| info    | Do not convert when src and dest are identical\n"));
    }
}

// Child x uses part number x + 1, so moving child 0 to child 1 renames "Voice1_Cutoff" to
// "Voice2_Cutoff". The moved 0.2 replaces the 0.9 already there, and "Master", which belongs to no
// part, is dropped.
TEST(PresetConversionsTest, APartsValuesMoveUnderTheNamesOfAnotherPart)
{
    struct Case
    {
        std::int32_t instrument;
        const char* source;      // prefix of part 1 (child 0)
        const char* destination; // prefix of part 2 (child 1)
    };
    // Not instrument 7: of its programs "PROG0_" and "PROG1_", child 1 would
    // name "PROG2_", which it does not have (see the failing moves below).
    for (const Case& c :
         {Case{13, "Voice1_", "Voice2_"}, Case{26, "Voice1_", "Voice2_"}, Case{4, "Patch1_", "Patch2_"}})
    {
        SCOPED_TRACE(c.instrument);
        PresetData preset;
        preset.mId.mInstrumentIndex = c.instrument;
        const std::string from = c.source;
        const std::string to = c.destination;
        preset.mFloatValues = {{from + "Cutoff", 0.2f}, {to + "Cutoff", 0.9f}, {"Master", 0.3f}};
        preset.mStringValues = {{from + "Wave", "ab"}, {to + "Wave", "cd"}};
        EXPECT_TRUE(preset.ConvertPresetChildXToChildY(0, 1));
        // Only the source's values stay, under the destination's names.
        EXPECT_EQ(preset.mFloatValues, (std::map<std::string, float>{{to + "Cutoff", 0.2f}}));
        EXPECT_EQ(preset.mStringValues, (std::map<std::string, std::string>{{to + "Wave", "ab"}}));
    }
}

// Instrument 13 has twelve voices, "Voice0_" to "Voice11_"; child x names
// voice x + 1, so child 0 ("Voice1_") and child 10 ("Voice11_") are the first
// and last that move, and they trade values like any two.
TEST(PresetConversionsTest, TheFirstAndLastVoicesOfATwelveVoiceInstrumentMove)
{
    struct Case
    {
        int from;
        int to;
        const char* source;
        const char* destination;
    };
    // The same pair is run in both directions: 0 to 10 must leave "Voice11_Cutoff" at 0.1, and 10
    // to 0 must leave "Voice1_Cutoff" at 0.9. "Voice2_Cutoff" belongs to neither part and goes
    // both times.
    for (const Case& c : {Case{0, 10, "Voice1_", "Voice11_"}, Case{10, 0, "Voice11_", "Voice1_"}})
    {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        PresetData preset;
        preset.mId.mInstrumentIndex = 13;
        const std::string from = c.source;
        const std::string to = c.destination;
        // "Voice1_" is not a prefix of "Voice11_": the trailing mark keeps voices apart.
        preset.mFloatValues = {{"Voice1_Cutoff", 0.1f}, {"Voice11_Cutoff", 0.9f}, {"Voice2_Cutoff", 0.5f}};
        preset.mStringValues = {{from + "Wave", "ab"}};
        // Read before the move, since afterwards the source name no longer exists and at() would
        // throw.
        const float moved = preset.mFloatValues.at(from + "Cutoff");
        EXPECT_TRUE(preset.ConvertPresetChildXToChildY(c.from, c.to));
        EXPECT_EQ(preset.mFloatValues, (std::map<std::string, float>{{to + "Cutoff", moved}}));
        EXPECT_EQ(preset.mStringValues, (std::map<std::string, std::string>{{to + "Wave", "ab"}}));
    }
}

// A part that the instrument does not have, or one that holds no value, would
// drop every value: the move fails and the preset keeps them all.
TEST(PresetConversionsTest, AMoveThatWouldDropEveryValueFailsAndKeepsThem)
{
    // A row holds the child numbers exactly as passed to the call, and the tail of the expected
    // message. The head of the message is built from the same numbers in the loop.
    struct Case
    {
        const char* label;
        std::int32_t instrument;
        int from;
        int to;
        const char* message;
    };
    // Shared by the rows where either end falls outside the instrument's parts. The rows for an
    // existing part without values expect a different text that names the prefix, such as
    // "Voice3_" for child 2.
    const char* const kNoSuchPart = ": the instrument has no such part - p : Pad";
    for (const Case& c :
         {Case{"a negative source", 13, -1, 1, kNoSuchPart}, Case{"a negative destination", 13, 0, -1, kNoSuchPart},
          Case{"past the last part a number can name", 13, 0, std::numeric_limits<int>::max(), kNoSuchPart},
          Case{"from past the twelve voices", 13, 12, 0, kNoSuchPart},
          Case{"onto past the twelve voices", 13, 0, 12, kNoSuchPart},
          // Child 11 names "Voice12_", child 9 of instrument 26 "Voice10_", child 1 of
          // instrument 7 "PROG2_": parts past the last ones their products have.
          Case{"from the child past the last voice", 13, 11, 0, kNoSuchPart},
          Case{"onto the child past the last voice", 13, 0, 11, kNoSuchPart},
          Case{"onto the child past the ten voices", 26, 0, 9, kNoSuchPart},
          Case{"onto past the ten voices", 26, 0, 10, kNoSuchPart},
          Case{"onto the second program", 7, 0, 1, kNoSuchPart}, Case{"from the second program", 7, 1, 0, kNoSuchPart},
          Case{"onto past the two programs", 7, 0, 2, kNoSuchPart},
          Case{"a voice without values", 13, 2, 0, ": no value is named Voice3_... - p : Pad"},
          Case{"a patch without values", 4, 5, 0, ": no value is named Patch6_... - p : Pad"}})
    {
        SCOPED_TRACE(c.label);
        logtest::ConfiguredLog log(presettest::kPresetLogConf);
        PresetData preset;
        preset.mId.mName = "Pad";
        preset.mId.mInstrumentIndex = c.instrument;
        // "Voice12_Cutoff" and "PROG2_Cutoff" are there on purpose. Moves from child 11 of
        // instrument 13 or child 1 of instrument 7 would find values under those names, so the
        // refusal must come from the part not existing and not from an empty source.
        const std::map<std::string, float> floats = {{"Voice1_Cutoff", 0.2f}, {"Voice12_Cutoff", 0.4f},
                                                     {"PROG1_Cutoff", 0.5f},  {"PROG2_Cutoff", 0.7f},
                                                     {"Patch1_Level", 0.6f},  {"Master", 0.3f}};
        const std::map<std::string, std::string> strings = {{"Voice1_Wave", "ab"}};
        preset.mFloatValues = floats;
        preset.mStringValues = strings;
        EXPECT_FALSE(preset.ConvertPresetChildXToChildY(c.from, c.to));
        EXPECT_EQ(preset.mFloatValues, floats);
        EXPECT_EQ(preset.mStringValues, strings);
        EXPECT_TRUE(HasLine(log.Text(), "| error   | ")) << log.Text();
        // The log names the child numbers as passed, not the part numbers: a move from child 12 to
        // child 0 reads "part 12 to part 0", although child 0 stands for "Voice1_".
        EXPECT_TRUE(HasLine(log.Text(), "PresetData::ConvertPresetChildXToChildY ] Cannot convert part " +
                                            std::to_string(c.from) + " to part " + std::to_string(c.to) + c.message))
            << log.Text();
    }
}

// The effect selectors depend on two instruments: the preset's own must be a suitable host, and
// that of child 0 chooses the values. Without children there is nothing to choose from, so the
// first call fails.
TEST(PresetConversionsTest, DefaultEffectsFollowTheFirstPartsInstrument)
{
    PresetData preset;
    EXPECT_FALSE(preset.SetOndineDefaultEffects()); // no children

    preset.mId.mInstrumentIndex = 60;
    preset.mChildren.resize(2);
    preset.mChildren[0].mInstrumentIndex = 84; // not in the selector table
    ASSERT_TRUE(preset.SetOndineDefaultEffects());
    // An instrument without a table entry falls back to defaults of 5/12, about 0.417, and 7/12,
    // about 0.583. The comparison allows for float rounding in the product.
    EXPECT_FLOAT_EQ(preset.mFloatValues.at("FX1_SELECTOR"), 5.0f * (1.0f / 12.0f));
    EXPECT_FLOAT_EQ(preset.mFloatValues.at("FX2_SELECTOR"), 7.0f * (1.0f / 12.0f));

    // The second call runs on the same preset, so the zeros also show that existing selector
    // values are overwritten.
    preset.mChildren[0].mInstrumentIndex = 0;
    ASSERT_TRUE(preset.SetOndineDefaultEffects());
    EXPECT_EQ(preset.mFloatValues.at("FX1_SELECTOR"), 0.0f);
    EXPECT_EQ(preset.mFloatValues.at("FX2_SELECTOR"), 0.0f);

    // Child 0 still has an instrument that worked a moment ago; changing the preset's own
    // instrument alone is enough for a refusal.
    preset.mId.mInstrumentIndex = 1;
    EXPECT_FALSE(preset.SetOndineDefaultEffects());
}

// The first argument is the slot, with 0 for the bare names, and the optional second is a macro
// index from 0 to 3. Names count from 1, so index 2 removes the "Macro3" entries: its value,
// amount, envelope points, name and mapping.
TEST(PresetConversionsTest, MacroRemovalOfOneMacroOrAll)
{
    PresetData preset;
    preset.mId.mInstrumentIndex = 84;
    preset.mFloatValues = {{"__Macro3", 0.5f},
                           {"Macro3_Amount36", 1.0f},
                           {"Macro3_Env2_PointY32", 1.0f},
                           {"Macro3_Env1_LastActivePointIndex", 2.0f},
                           {"__Macro1", 0.1f},
                           {"Level", 0.3f}};
    preset.mStringValues = {{"__Macro3_Name", "Time"},
                            {"Macro3_Mapped1", StoredId(4)},
                            {"__HW_Mapped__19", StoredId(1)},
                            {"__Mapped__0", StoredId(2)}};

    PresetData one = preset;
    // Slot 1 of this instrument has no part prefix: the bare names go.
    ASSERT_TRUE(one.RemoveMacrosParameters(1, 2));
    const std::map<std::string, float> leftFloats = {{"__Macro1", 0.1f}, {"Level", 0.3f}};
    EXPECT_EQ(one.mFloatValues, leftFloats);
    // The two strings left are the hardware mapping and "__Mapped__0". Neither belongs to a single
    // macro, so they go only when all macros are removed.
    EXPECT_EQ(one.mStringValues.size(), 2u);
    EXPECT_EQ(one.mStringValues.count("__HW_Mapped__19"), 1u);

    PresetData all = preset;
    ASSERT_TRUE(all.RemoveMacrosParameters(0));
    const std::map<std::string, float> levelOnly = {{"Level", 0.3f}};
    EXPECT_EQ(all.mFloatValues, levelOnly);
    EXPECT_TRUE(all.mStringValues.empty());
    // The return value tells whether something was removed, so repeating the call gives false
    // without this being an error.
    EXPECT_FALSE(all.RemoveMacrosParameters(0)); // nothing left to remove

    logtest::ConfiguredLog log(presettest::kPresetLogConf);
    // Called on the untouched preset, which still has macros to remove, so the false result comes
    // from index 4 being one past the last macro.
    EXPECT_FALSE(preset.RemoveMacrosParameters(0, 4));
    EXPECT_TRUE(HasLine(log.Text(), "Cannot remove macro at index 4\n"));
}

// On host instrument 60, slot 2 means the prefix "_Slot2_", so the bare "__Macro1" is out of reach
// of this call and must stay.
TEST(PresetConversionsTest, MacroRemovalUsesTheSlotPrefixOfThePresetHost)
{
    PresetData preset;
    preset.mId.mInstrumentIndex = 60;
    preset.mFloatValues = {{"_Slot2___Macro1", 0.5f}, {"__Macro1", 0.5f}};
    ASSERT_TRUE(preset.RemoveMacrosParameters(2));
    const std::map<std::string, float> left = {{"__Macro1", 0.5f}};
    EXPECT_EQ(preset.mFloatValues, left);
}

// Slot n of a product that names its parts is part number n: the names that
// the move of child n - 1 takes are the ones the macro removal of slot n takes.
// Instrument 7 moves no program: child 1 would name "PROG2_", which it does
// not have, so the move of child 0 fails and keeps the value.
TEST(PresetConversionsTest, MacroRemovalOfASlotTakesThePartNamesOfItsChild)
{
    struct Case
    {
        std::int32_t instrument;
        unsigned slot;
        const char* prefix;
        bool moves;
    };
    // Slot 11 of instrument 13 checks the link at a two-digit number: child 10 and "Voice11_". The
    // last field is false for instrument 7, whose macros can be removed by slot although its child
    // 0 can't be moved.
    for (const Case& c : {Case{13, 1, "Voice1_", true}, Case{13, 11, "Voice11_", true}, Case{26, 9, "Voice9_", true},
                          Case{7, 1, "PROG1_", false}, Case{4, 1, "Patch1_", true}})
    {
        SCOPED_TRACE(c.prefix);
        const std::string prefix = c.prefix;
        PresetData preset;
        preset.mId.mInstrumentIndex = c.instrument;
        // The bare "__Macro1" has the same macro name without the prefix. It must survive, which
        // shows that the slot's prefix limits the removal.
        preset.mFloatValues = {{prefix + "__Macro1", 0.5f}, {"__Macro1", 0.5f}};
        preset.mStringValues = {{prefix + "Macro1_Mapped1", StoredId(4)}, {prefix + "__HW_Mapped__19", StoredId(1)}};
        ASSERT_TRUE(preset.RemoveMacrosParameters(c.slot));
        EXPECT_EQ(preset.mFloatValues, (std::map<std::string, float>{{"__Macro1", 0.5f}}));
        EXPECT_TRUE(preset.mStringValues.empty());

        PresetData moved;
        moved.mId.mInstrumentIndex = c.instrument;
        moved.mFloatValues = {{prefix + "__Macro1", 0.5f}};
        const int child = static_cast<int>(c.slot) - 1;
        // The destination is child 1 when the source is child 0 and child 0 otherwise, because a
        // move onto itself would be refused for that reason alone.
        ASSERT_EQ(moved.ConvertPresetChildXToChildY(child, child == 0 ? 1 : 0), c.moves);
        EXPECT_EQ(moved.mFloatValues.count(prefix + "__Macro1"), c.moves ? 0u : 1u);
        // The size stays 1 either way: a successful move renames the value, and a failed one
        // leaves it where it was.
        EXPECT_EQ(moved.mFloatValues.size(), 1u);
    }
}

// An index selects one name, and leaving it out sets all four. Index 7 matches no macro, yet the
// call returns true and adds nothing, so the result can't be used to tell whether a name was set.
TEST(PresetConversionsTest, DefaultMacroNames)
{
    PresetData preset;
    EXPECT_TRUE(preset.SetDefaultMacroNames(7));
    EXPECT_TRUE(preset.mStringValues.empty());
    EXPECT_TRUE(preset.SetDefaultMacroNames(2));
    EXPECT_EQ(preset.mStringValues, (std::map<std::string, std::string>{{"__Macro3_Name", "Time"}}));
    // A custom name doesn't protect the entry: the call without an index overwrites "Mine" with
    // "Brightness".
    preset.mStringValues["__Macro1_Name"] = "Mine";
    EXPECT_TRUE(preset.SetDefaultMacroNames());
    const std::map<std::string, std::string> names = {{"__Macro1_Name", "Brightness"},
                                                      {"__Macro2_Name", "Timbre"},
                                                      {"__Macro3_Name", "Time"},
                                                      {"__Macro4_Name", "Movement"}};
    EXPECT_EQ(preset.mStringValues, names);
}

// The first list names float values and the second names strings. Unknown names are ignored and
// give false, while one hit in either list is enough for true.
TEST(PresetConversionsTest, RemoveParametersReportsWhetherAnythingWent)
{
    PresetData preset;
    preset.mFloatValues["a"] = 1.0f;
    preset.mStringValues["b"] = "x";
    EXPECT_FALSE(preset.RemoveParameters({"x"}, {"y"}));
    EXPECT_TRUE(preset.RemoveParameters({"a"}, {}));
    EXPECT_TRUE(preset.RemoveParameters({}, {"b"}));
    EXPECT_TRUE(preset.mFloatValues.empty() && preset.mStringValues.empty());
}
