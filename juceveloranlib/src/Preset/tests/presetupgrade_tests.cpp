/*
 * Checks the in-place upgrade of preset identities (`PresetDataId`) and whole presets
 * (`PresetData`) from older stored forms. The first tests cover an identity alone: type and
 * subtype are worked out from the legacy type, the characteristics, the name and the instrument
 * index. Later ones cover values held under string keys, where the instrument index and a version
 * text decide which rules apply. `Upgrade()` runs the steps for the preset and its children, so
 * its tests mainly guard against a rule being applied twice or a child being missed. The last test
 * covers rewriting stored mapping ids.
 */
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/Preset/tests/PresetTestSupport.h"

#include <gtest/gtest.h>

using presettest::IdOf;
using presettest::StoredId;
using Veloran::JuceVeloranLib::PresetData;
using Veloran::JuceVeloranLib::PresetDataId;

namespace
{
// Leaves `mType` and `mSubtype` untouched, so whatever they hold after an upgrade was derived from
// the legacy fields. The default name matters: "Default" suppresses the subtype and a name
// containing "arp" changes it for sequences, and "Preset" does neither. The order of
// `characteristics` is significant too, because the first recognised one decides the subtype.
PresetDataId Legacy(std::int32_t instrument, const std::string& type, std::vector<std::string> characteristics,
                    const std::string& name = "Preset")
{
    PresetDataId id;
    id.mName = name;
    id.mInstrumentIndex = instrument;
    id.mLegacyType = type;
    id.mLegacyCharacteristics = std::move(characteristics);
    return id;
}

// One row of the taxonomy table: the identity before the upgrade, then the type and subtype
// expected after it. The label is printed on failure, since several rows expect the same pair.
struct TaxonomyCase
{
    const char* label;
    PresetDataId id;
    std::string type;
    std::string subtype;
};
} // namespace

TEST(PresetUpgradeTest, TaxonomyOfLegacyTypes)
{
    PresetDataId woodwind60 = Legacy(60, "Dorer", {"Soft"});
    // A subtype already present is an input here. With legacy type "Dorer", "Woodwind" leads to a
    // winds subtype instead of "Dorer Synth", and the instrument index then picks between "Winds
    // Synth" (60) and "Winds Acoustic" (84).
    woodwind60.mSubtype = "Woodwind";
    PresetDataId woodwind84 = woodwind60;
    woodwind84.mInstrumentIndex = 84;
    PresetDataId stored = Legacy(84, "Lead", {});
    // A stored type takes precedence over the legacy "Lead". As it is not a known type, it becomes
    // the subtype and the type turns into "Custom", which keeps the user's text.
    stored.mType = "Chiptune Stuff";
    PresetDataId defaultName = Legacy(84, "Lead", {"Soft"}, "Default");

    // Rows differ from a neighbour in one deciding input where possible. In "first known
    // characteristic", "Odd" is skipped, "Short" gives "Plucked Bass", and "Dark" is never
    // considered. "Big ARPeggio" shows that the name match ignores case and beats the
    // characteristic "Dark", whereas type names are case-sensitive: "bass" passes through without
    // a subtype.
    const TaxonomyCase cases[] = {
        {"dorer on this instrument", Legacy(84, "Dorer", {"Soft"}), "Dorer & Winds", "Dorer Synth"},
        {"dorer on the preset host", Legacy(60, "Dorer", {"Soft"}), "Dorer & Winds", "Dorer Synth"},
        {"woodwind on the preset host", woodwind60, "Dorer & Winds", "Winds Synth"},
        {"woodwind on this instrument", woodwind84, "Dorer & Winds", "Winds Acoustic"},
        {"dorer without characteristics", Legacy(84, "Dorer", {}), "Dorer & Winds", ""},
        {"default name", defaultName, "Lead", ""},
        {"sequence named arp", Legacy(84, "Sequence", {"Dark"}, "Big ARPeggio"), "Sequence", "Arpeggio"},
        {"noise sequence", Legacy(84, "Sequence", {"Noise"}, "Walk"), "Sequence", "Noise Sequence"},
        {"first known characteristic", Legacy(84, "Bass", {"Odd", "Short", "Dark"}), "Bass", "Plucked Bass"},
        {"lead by characteristic", Legacy(84, "Lead", {"Short"}), "Lead", "Plucked Lead"},
        {"pad by characteristic", Legacy(84, "Pad", {"Bizarre"}), "Pad", "Evolving Pad"},
        {"strings by characteristic", Legacy(84, "Strings", {"Short"}), "Strings", "Plucked Strings"},
        {"sound effects read no table", Legacy(84, "Sound Effects", {"Noise"}), "Sound Effects", ""},
        {"types compare exactly", Legacy(84, "bass", {"Short"}), "bass", ""},
        {"funky keys", Legacy(84, "Keys", {"Funky"}), "Keys", "Plucked Keys"},
        {"other keys", Legacy(84, "Keys", {"Dark"}), "Keys", "Classic Synth Keys"},
        {"sfx", Legacy(84, "SFX", {"Noise"}), "Sound Effects", "Noise"},
        {"organ", Legacy(84, "Organ", {"x"}), "Organ", "Synth Organ"},
        {"guitar renamed", Legacy(84, "Guitar", {}), "Keys", ""},
        {"unknown stored type", stored, "Custom", "Chiptune Stuff"},
    };
    for (const TaxonomyCase& c : cases)
    {
        // The upgrade rewrites the identity in place, so it works on a copy of the const row.
        PresetDataId id = c.id;
        EXPECT_TRUE(id.UpgradeTaxonomy());
        EXPECT_EQ(id.mType, c.type) << c.label;
        EXPECT_EQ(id.mSubtype, c.subtype) << c.label;
    }
}

TEST(PresetUpgradeTest, FactoryCharacteristicsAreRenamedMergedAndSorted)
{
    // "Overdrive" becomes "Distorted" and merges with the entry already there, while "Quiet" does
    // not survive, leaving a single name out of three.
    PresetDataId id = Legacy(84, "Strings", {"Quiet", "Overdrive", "Distorted"});
    id.mFactory = true;
    id.UpgradeTaxonomy();
    EXPECT_EQ(id.mLegacyCharacteristics, std::vector<std::string>{"Distorted"});
    const std::map<std::string, std::vector<std::string>> kinds = {{"Characteristics", {"Distorted"}}};
    // The map by kind is built from the cleaned list, so neither "Quiet" nor "Overdrive" may show
    // up in it.
    EXPECT_EQ(id.mCharacteristics, kinds);

    PresetDataId user = Legacy(84, "Strings", {"Quiet", "Overdrive"});
    user.UpgradeTaxonomy();
    // Without the factory flag the user's own names stay as written. The extra parentheses stop
    // the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(user.mLegacyCharacteristics, (std::vector<std::string>{"Quiet", "Overdrive"}));
}

TEST(PresetUpgradeTest, CharacteristicsTakeTheirKindFromTheCatalogue)
{
    PresetDataId id = Legacy(84, "Custom", {"Warm", "Nowhere Listed"});
    id.UpgradeTaxonomy();
    // "Warm" is catalogued under "Styles". A name the catalogue lacks falls back to the
    // "Characteristics" kind instead of being lost.
    const std::map<std::string, std::vector<std::string>> kinds = {{"Characteristics", {"Nowhere Listed"}},
                                                                   {"Styles", {"Warm"}}};
    EXPECT_EQ(id.mCharacteristics, kinds);

    PresetDataId kept = id;
    kept.mLegacyCharacteristics = {"Dark"};
    kept.UpgradeTaxonomy(); // a map that is not empty is left alone
    EXPECT_EQ(kept.mCharacteristics, kinds);
}

TEST(PresetUpgradeTest, AmbientPadsOfFactoryPresets)
{
    PresetDataId pad = Legacy(84, "Pad", {"Soft"});
    pad.mFactory = true;
    // Copied before either upgrade runs, so both start from the same legacy state and differ only
    // in "Soundtrack".
    PresetDataId soundtrack = pad;
    soundtrack.mLegacyCharacteristics = {"Soft", "Soundtrack"};
    pad.UpgradeTaxonomy();
    soundtrack.UpgradeTaxonomy();
    EXPECT_EQ(pad.mSubtype, "Classic Synth Pad");
    // "Soft" comes first, so the subtype is the ambient pad before the factory rule.
    EXPECT_EQ(soundtrack.mSubtype, "Atmosphere");
}

TEST(PresetUpgradeTest, FactoryCharacteristicsLoseTheVintageMark)
{
    PresetDataId id = Legacy(84, "Pad", {});
    id.mFactory = true;
    id.mSubtype = "Bright Pad";
    id.mCharacteristics["Characteristics"] = {"Vintage Factory", "Long Release", "Vintage Factory"};
    id.UpgradeTaxonomy();
    // "Long Release" is shortened to "Long", the two equal entries merge into one, and the result
    // is in sorted order. The input began with "Vintage Factory", so the expected order cannot
    // come from insertion.
    EXPECT_EQ(id.mCharacteristics.at("Characteristics"), (std::vector<std::string>{"Long", "Vintage Factory"}));
}

TEST(PresetUpgradeTest, FilterAndTypeFromSubtype)
{
    PresetDataId id;
    id.mInstrumentIndex = 84;
    id.mCharacteristics = {{"Styles", {"Warm", "Loud"}}, {"Moods", {"Happy"}}};
    // Filtering works within each kind: "Loud" is dropped from "Styles", while "Warm" and the
    // "Moods" entry stay.
    EXPECT_TRUE(id.FilterCharacteristics());
    EXPECT_EQ(id.mCharacteristics.at("Styles"), std::vector<std::string>{"Warm"});
    EXPECT_EQ(id.mCharacteristics.at("Moods"), std::vector<std::string>{"Happy"});

    id.mType = "Lead";
    id.mSubtype = "Sub Bass";
    EXPECT_TRUE(id.FixTypeFromSubtype());
    EXPECT_EQ(id.mType, "Bass");
    // Here the result tells whether the type changed. The first call turned "Lead" into "Bass" to
    // match "Sub Bass", so a second has nothing to do. An unknown subtype also returns false and
    // leaves the type alone.
    EXPECT_FALSE(id.FixTypeFromSubtype());
    id.mSubtype = "Nothing";
    EXPECT_FALSE(id.FixTypeFromSubtype());
    EXPECT_EQ(id.mType, "Bass");
}

TEST(PresetUpgradeTest, VariationIndex)
{
    PresetData own;
    own.mId.mInstrumentIndex = 84;
    own.mId.mVariationIndex = -1;
    // Instrument 84 has no variation parameter, so the index is simply reset from -1 to 0.
    EXPECT_TRUE(own.UpdateVariationIndex());
    EXPECT_EQ(own.mId.mVariationIndex, 0);

    PresetData sections; // a row of three variations chosen by "Section"
    sections.mId.mInstrumentIndex = 41;
    // Without a "Section" value there is nothing to derive the index from, and the call reports
    // false.
    EXPECT_FALSE(sections.UpdateVariationIndex());
    // The range 0 to 1 is spread over indices 0 to 2, and -3.0 is held at 0 instead of giving a
    // negative index. The step from 0.0 to -3.0 keeps the index at 0 yet must still return true,
    // so true does not mean that the index changed.
    const std::pair<float, std::int32_t> values[] = {{0.5f, 1}, {1.0f, 2}, {0.0f, 0}, {-3.0f, 0}, {0.34f, 1}};
    for (const auto& [value, expected] : values)
    {
        sections.mFloatValues["Section"] = value;
        EXPECT_TRUE(sections.UpdateVariationIndex());
        EXPECT_EQ(sections.mId.mVariationIndex, expected) << value;
    }
    // Converting NaN to an integer is undefined in C++, and ordinary comparisons with it are
    // false, so a plain clamp may let it through. It has to be caught before the conversion and
    // yields index 0.
    sections.mFloatValues["Section"] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(sections.UpdateVariationIndex());
    EXPECT_EQ(sections.mId.mVariationIndex, 0);
}

TEST(PresetUpgradeTest, PartVariationIndex)
{
    PresetData preset;
    preset.mId.mInstrumentIndex = 60;
    preset.mId.mInstrumentPart1 = 41;
    preset.mChildren.resize(2);
    EXPECT_FALSE(preset.UpdatePartVariationIndex(1));
    // A part reads the same parameter as a standalone preset of its instrument, but under the
    // prefix "_Slot1_". The index goes both to the identity's field and to `mChildren[0]`, since
    // part numbers start at 1.
    preset.mFloatValues["_Slot1_Section"] = 0.5f;
    EXPECT_TRUE(preset.UpdatePartVariationIndex(1));
    EXPECT_EQ(preset.mId.mInstrumentPart1VariationIdx, 1);
    EXPECT_EQ(preset.mChildren[0].mVariationIndex, 1);
    preset.mFloatValues["_Slot1_Section"] = 1.0f;
    EXPECT_TRUE(preset.UpdatePartVariationIndex(1));
    EXPECT_EQ(preset.mId.mInstrumentPart1VariationIdx, 2);

    preset.mChildren.clear(); // too few children: only the identity's field
    preset.mFloatValues["_Slot1_Section"] = 0.0f;
    EXPECT_TRUE(preset.UpdatePartVariationIndex(1));
    EXPECT_EQ(preset.mId.mInstrumentPart1VariationIdx, 0);
    // An empty part 2 is instrument 0, whose row names no parameter of the preset.
    EXPECT_FALSE(preset.UpdatePartVariationIndex(2));
    preset.mId.mInstrumentPart2 = 84; // no row
    // A part whose instrument has no row gets -1, unlike the preset's own index, which becomes 0
    // in that case.
    EXPECT_TRUE(preset.UpdatePartVariationIndex(2));
    EXPECT_EQ(preset.mId.mInstrumentPart2VariationIdx, -1);
}

TEST(PresetUpgradeTest, VersionTextsCompareAsBytes)
{
    struct MacroCase
    {
        const char* version;
        bool moved;
    };
    // Comparison goes character by character, not by number. "10.0" counts as older than "4.90.0"
    // because '1' sorts before '4', and an empty text sorts before everything, so a preset without
    // a version has its macros moved.
    const MacroCase cases[] = {{"0.90.5.B", true}, {"4.90.0", false}, {"5", false}, {"10.0", true}, {"", true}};
    for (const MacroCase& c : cases)
    {
        PresetData preset;
        preset.mId.mInstrumentIndex = 60;
        preset.mId.mVersion = c.version;
        preset.mFloatValues["Macro2"] = 0.75f;
        preset.mStringValues["Macro2_Name"] = "Wobble";
        // True is expected even for versions where nothing moves, so the result must not be read
        // as "something changed".
        EXPECT_TRUE(preset.UpgradeParameters(0));
        EXPECT_EQ(preset.mFloatValues.count("__Macro2"), c.moved ? 1u : 0u) << c.version;
        EXPECT_EQ(preset.mFloatValues.count("Macro2"), c.moved ? 0u : 1u) << c.version;
        EXPECT_EQ(preset.mStringValues.count("__Macro2_Name"), c.moved ? 1u : 0u) << c.version;
        if (c.moved)
        {
            EXPECT_EQ(preset.mFloatValues.at("__Macro2"), 0.75f);
        }
    }
    PresetData noChild; // a slot past the children is left alone
    noChild.mId.mInstrumentIndex = 60;
    noChild.mFloatValues["Macro1"] = 0.5f;
    EXPECT_TRUE(noChild.UpgradeParameters(3));
    EXPECT_EQ(noChild.mFloatValues.count("Macro1"), 1u);

    PresetData own; // this instrument has no rows
    own.mId.mInstrumentIndex = 84;
    own.mFloatValues["Macro2"] = 0.75f;
    own.UpgradeParameters(0);
    EXPECT_EQ(own.mFloatValues.count("Macro2"), 1u);
}

TEST(PresetUpgradeTest, EffectMixOfThePresetHost)
{
    struct MixCase
    {
        const char* version;
        std::int32_t mode;
        float selector;
        float mix;
        float expected;
    };
    // Doubling needs mode 1, a selector such as 0.7 (0.8 is already another effect) and a version
    // inside the window. A mix of 0.6 would double to 1.2 and is capped at 1.0. "5.4.10.B" falls
    // inside because, as bytes, it sorts between "5.4.1.B" and "5.4.2.B"; "5.4.0" lies before the
    // window and "5.4.4" after it.
    const MixCase cases[] = {
        {"5.4.2.B", 1, 0.7f, 0.3f, 0.6f}, {"5.4.2.B", 1, 0.7f, 0.6f, 1.0f},  {"5.4.2.B", 1, 0.8f, 0.3f, 0.3f},
        {"5.4.2.B", 0, 0.7f, 0.3f, 0.3f}, {"5.4.10.B", 1, 0.7f, 0.3f, 0.6f}, {"5.4.1.B", 1, 0.7f, 0.3f, 0.6f},
        {"5.4.3.B", 1, 0.7f, 0.3f, 0.6f}, {"5.4.4", 1, 0.7f, 0.3f, 0.3f},    {"5.4.0", 1, 0.7f, 0.3f, 0.3f},
    };
    for (const MixCase& c : cases)
    {
        PresetData preset;
        preset.mId.mInstrumentIndex = 60;
        preset.mId.mMode = c.mode;
        preset.mId.mVersion = c.version;
        preset.mFloatValues = {{"FX1_SELECTOR", c.selector}, {"FX1_Dry_Wet", c.mix}};
        preset.UpgradeParameters(0);
        EXPECT_FLOAT_EQ(preset.mFloatValues.at("FX1_Dry_Wet"), c.expected) << c.version << " " << c.selector;
    }
}

TEST(PresetUpgradeTest, WholeUpgradeDoublesTheEffectMixOnlyOnce)
{
    PresetData preset;
    preset.mId.mInstrumentIndex = 60;
    preset.mId.mMode = 1;
    preset.mId.mVersion = "5.4.2.B";
    // The preset and both children carry a version inside the window, so three steps qualify for
    // one shared mix value. Doubling at each would go 0.2, 0.4, 0.8 and end at the cap of 1.0.
    preset.mChildren.resize(2);
    preset.mChildren[0].mVersion = "5.4.2.B";
    preset.mChildren[1].mVersion = "5.4.2.B";
    preset.mFloatValues = {{"FX2_SELECTOR", 0.7f}, {"FX2_Dry_Wet", 0.2f}};
    EXPECT_TRUE(preset.Upgrade());
    EXPECT_FLOAT_EQ(preset.mFloatValues.at("FX2_Dry_Wet"), 0.4f);
}

TEST(PresetUpgradeTest, SlotStepsInTurnDoubleTheEffectMixOnce)
{
    // The whole upgrade is the slot steps in turn: running them one by one
    // gives the same single doubling, and a child inside the version window
    // applies it when the preset's own version lies outside.
    struct SlotCase
    {
        const char* own;
        const char* first;
        const char* second;
        float expected;
    };
    const SlotCase cases[] = {{"5.4.2.B", "5.4.2.B", "5.4.2.B", 0.4f},
                              {"5.4.0", "5.4.0", "5.4.3.B", 0.4f},
                              {"5.4.0", "5.4.4", "5.4.0", 0.2f}};
    for (const SlotCase& c : cases)
    {
        PresetData preset;
        preset.mId.mInstrumentIndex = 60;
        preset.mId.mMode = 1;
        preset.mId.mVersion = c.own;
        preset.mChildren.resize(2);
        preset.mChildren[0].mVersion = c.first;
        preset.mChildren[1].mVersion = c.second;
        preset.mFloatValues = {{"FX2_SELECTOR", 0.7f}, {"FX2_Dry_Wet", 0.2f}};
        // Taken before the loop, because the slot steps modify `preset` and both routes must start
        // from the same values.
        PresetData whole = preset;
        // Slot 0 stands for the preset's own version, and slots 1 and 2 for the children at index
        // 0 and 1. As these are separate calls, a guard living solely inside `Upgrade()` would not
        // keep the first row at 0.4.
        for (unsigned slot = 0; slot <= 2; ++slot)
            EXPECT_TRUE(preset.UpgradeParameters(slot));
        EXPECT_FLOAT_EQ(preset.mFloatValues.at("FX2_Dry_Wet"), c.expected) << c.own << " " << c.second;
        EXPECT_TRUE(whole.Upgrade());
        EXPECT_FLOAT_EQ(whole.mFloatValues.at("FX2_Dry_Wet"), c.expected) << c.own << " " << c.second;
    }
}

TEST(PresetUpgradeTest, WholeUpgradeReachesEveryChild)
{
    PresetData preset;
    preset.mId.mInstrumentIndex = 60;
    preset.mId.mVersion = "5";
    // The legacy fields sit on the children, not on the host, so the expected names appear only if
    // the taxonomy upgrade descends into both of them.
    preset.mChildren = {Legacy(84, "Dorer", {"Soft"}), Legacy(84, "SFX", {})};
    EXPECT_TRUE(preset.Upgrade());
    EXPECT_EQ(preset.mChildren[0].mSubtype, "Dorer Synth");
    EXPECT_EQ(preset.mChildren[1].mType, "Sound Effects");
}

TEST(PresetUpgradeTest, MappingFixups)
{
    PresetData preset;
    preset.mStringValues = {{"__Mapped__0", StoredId(12)},
                            {"__Mapped__1", StoredId(-1)},
                            {"__Mapped__2", StoredId(21)},
                            {"__Mapped__3", "odd"},
                            {"Other", StoredId(12)}};
    preset.RebaseMappedIds(10, 20);
    // Id 12 lies in the range starting at 10, so it becomes its offset 2 with the top bit set as a
    // marker. The cast to unsigned is for the comparison, as a marked id is negative when read as
    // a signed number.
    EXPECT_EQ(static_cast<std::uint32_t>(IdOf(preset.mStringValues.at("__Mapped__0"))), 0x80000002u);
    // -1 means unmapped and must survive, although its bit pattern also has the top bit set. Id 21
    // is outside the range, "odd" is no stored id, and "Other" lacks the "__Mapped__" prefix, so
    // those stay as well.
    EXPECT_EQ(IdOf(preset.mStringValues.at("__Mapped__1")), -1);
    EXPECT_EQ(IdOf(preset.mStringValues.at("__Mapped__2")), 21);
    EXPECT_EQ(preset.mStringValues.at("__Mapped__3"), "odd");
    EXPECT_EQ(IdOf(preset.mStringValues.at("Other")), 12);

    PresetData macros;
    macros.mStringValues = {{"_Slot1_Macro1_Mapped1", StoredId(static_cast<std::int32_t>(0x80000000u | 7))},
                            {"_Slot1_Macro1_Mapped2", StoredId(static_cast<std::int32_t>(0x80000000u | 9))},
                            {"_Slot1_Macro1_Mapped3", StoredId(9)},
                            {"_Slot1_Macro1_Mapped36", StoredId(-1)}};
    // Marked ids 7 and 9 become 100 and 102, so the gap between them is kept. The plain 9 in
    // "Mapped3" lacks the top bit and is not touched, even though its number is in the list.
    macros.RepointMacroMappings("_Slot1_", "Macro1", {7, 9}, 100);
    EXPECT_EQ(static_cast<std::uint32_t>(IdOf(macros.mStringValues.at("_Slot1_Macro1_Mapped1"))), 0x80000000u | 100);
    EXPECT_EQ(static_cast<std::uint32_t>(IdOf(macros.mStringValues.at("_Slot1_Macro1_Mapped2"))), 0x80000000u | 102);
    EXPECT_EQ(IdOf(macros.mStringValues.at("_Slot1_Macro1_Mapped3")), 9);
    EXPECT_EQ(IdOf(macros.mStringValues.at("_Slot1_Macro1_Mapped36")), -1);

    PresetData shifted;
    shifted.mStringValues = {
        {"Macro2_Mapped1", StoredId(5)}, {"Macro2_Mapped2", StoredId(50)}, {"Macro2_Mapped3", StoredId(-1)}};
    PresetData unchanged = shifted;
    // One threshold against two shifts: lists of unequal length change nothing at all.
    unchanged.ShiftMacroMappings("", "Macro2", {10}, {1, 2});
    EXPECT_TRUE(presettest::Same(unchanged, shifted));
    shifted.ShiftMacroMappings("", "Macro2", {10, 40}, {3, 4});
    EXPECT_EQ(IdOf(shifted.mStringValues.at("Macro2_Mapped1")), 5);
    // Shifts add up for each threshold the id has passed: 50 is beyond both 10 and 40, giving 50 +
    // 3 + 4 = 57, while 5 is below both and stays.
    EXPECT_EQ(IdOf(shifted.mStringValues.at("Macro2_Mapped2")), 57);
    EXPECT_EQ(IdOf(shifted.mStringValues.at("Macro2_Mapped3")), -1);
}
