// The instrument rule sets: tables of presets in, findings and repaired
// presets out.
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/SoundDesignManager/InstrumentRules.h"
#include "juceveloranlib/src/SoundDesignManager/PresetChecks.h"

#include <gtest/gtest.h>

#include <bit>
#include <map>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
namespace
{
using Messages = std::vector<std::string>;
using Floats = std::map<std::string, float>;

// Names a float by its exact bit pattern. Several rules treat two neighbouring floats differently,
// so a rounded decimal literal in a table could silently pick the wrong one.
float Bits(std::uint32_t pattern)
{
    return std::bit_cast<float>(pattern);
}

// What one run leaves behind. The findings are flattened to text so that a table can state them as
// plain strings, and the preset is the one after repair.
struct Outcome
{
    // The code in front is the key under which the report filed the finding.
    Messages warnings; // "<code>:<message>"
    Messages errors;
    PresetData preset;
    // Goes into the rules as well as out of them: RunRules seeds it with the caller's value.
    bool modified = false;
};

// Walks the report code by code and keeps the order of the findings under each code. The tables
// compare whole vectors, so a rule that reports the same findings in another order fails its case.
Messages Flatten(const PresetCheckReport& report)
{
    Messages messages;
    for (const auto& [code, issues] : report.mFindings)
        for (const PresetCheckFinding& issue : issues)
            messages.push_back(std::to_string(code) + ":" + issue.mMessage);
    return messages;
}

// The preset is taken by value: the rules repair this copy, and the caller's preset stays as it
// was for a later comparison. Passing true for modified plays the part of an earlier check that
// already changed the preset, which makes some rule sets behave differently.
Outcome RunRules(PresetData preset, bool modified = false)
{
    PresetCheckReport errors;
    PresetCheckReport warnings;
    Outcome outcome;
    outcome.modified = modified;
    // Errors come before warnings. Both reports have the same type, so swapped arguments would
    // still compile and only show up as findings in the wrong list.
    RunInstrumentRules(errors, warnings, preset, 3, outcome.modified);
    outcome.warnings = Flatten(warnings);
    outcome.errors = Flatten(errors);
    // The move has to follow the call, since the rules write their repairs into this object.
    outcome.preset = std::move(preset);
    return outcome;
}

// Builds a preset that holds just the given parameters; what is not listed is really absent, not
// zero. The name appears in the findings as "P", and the name "Default" makes some rule sets skip
// the preset.
PresetData Preset(std::int32_t instrument, const Floats& floats = {}, const std::string& name = "P")
{
    PresetData preset;
    preset.mId.mInstrumentIndex = instrument;
    preset.mId.mName = name;
    preset.mFloatValues.insert(floats.begin(), floats.end());
    return preset;
}

// Every parameter of `expected` has that value in the preset.
void ExpectValues(const PresetData& preset, const Floats& expected, const std::string& label)
{
    // Looks only at the expected names. Parameters that a rule added or changed beyond them go
    // unnoticed here, and an empty table checks nothing.
    for (const auto& [name, value] : expected)
    {
        const auto found = preset.mFloatValues.find(name);
        // A failed ASSERT leaves this helper, not the calling test, so the following cases still
        // run.
        ASSERT_NE(found, preset.mFloatValues.end()) << label << ": " << name;
        // Compares bits instead of values: the neighbouring float fails, and so does -0.0 where
        // 0.0 is expected, although == would accept the latter.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(found->second), std::bit_cast<std::uint32_t>(value))
            << label << ": " << name << " = " << found->second;
    }
}

// One row of a rule table, filled by position. Warnings and errors have the same type, so swapping
// them in a row compiles. An empty repaired list means that no value is checked, so a row that
// must prove "no repair" relies on modified being false or lists the original values.
struct RuleCase
{
    const char* label;
    PresetData preset;
    Messages warnings;
    Messages errors;
    Floats repaired;
    bool modified;
};

// Runs the cases independently, each on a copy of its preset and with modified starting as false.
// The label is the only hint to the failing row.
void RunTable(const std::vector<RuleCase>& cases)
{
    for (const RuleCase& c : cases)
    {
        const Outcome outcome = RunRules(c.preset);
        EXPECT_EQ(outcome.warnings, c.warnings) << c.label;
        EXPECT_EQ(outcome.errors, c.errors) << c.label;
        EXPECT_EQ(outcome.modified, c.modified) << c.label;
        ExpectValues(outcome.preset, c.repaired, c.label);
    }
}

TEST(InstrumentRules, InstrumentsWithoutRuleSetPassUnchanged)
{
    for (const std::int32_t instrument : {0, 1, 2, 84, 90, 91})
    {
        const PresetData preset = Preset(instrument, {{"FX 1", 0.3f}, {"Contrabass", 1.0f}});
        // RunRules gets a copy, so preset still holds the input for the comparison below.
        const Outcome outcome = RunRules(preset);
        EXPECT_TRUE(outcome.warnings.empty()) << instrument;
        EXPECT_TRUE(outcome.errors.empty()) << instrument;
        EXPECT_FALSE(outcome.modified) << instrument;
        EXPECT_FALSE(preset.Differs(outcome.preset)) << instrument;
        // The count notices a rule set that adds a parameter while merely reading it.
        EXPECT_EQ(outcome.preset.mFloatValues.size(), 2u) << instrument;
    }
}

TEST(InstrumentRules, TemplatesAndDefaultsAreSkippedWhereTheRuleSetsSaySo)
{
    // The two parameters would bring findings on ordinary presets: the wheel value for 3 and 7,
    // SYNTH_MODE without a matrix line for 6, and no LFO connection at all for 8. Silence
    // therefore comes from the type "Template".
    for (const std::int32_t instrument : {3, 6, 7, 8})
    {
        PresetData preset = Preset(instrument, {{"VST3_CtrlModWheel", 0.5f}, {"SYNTH_MODE", 1.0f}});
        preset.mId.mType = "Template";
        const Outcome outcome = RunRules(preset);
        EXPECT_TRUE(outcome.warnings.empty() && outcome.errors.empty()) << instrument;
    }
    // Instrument 4 skips less than the others. Sustain, pedal and chorus are set so that none of
    // its other findings can interfere; then the wheel value alone is added, and it is reported
    // although the preset is a template.
    PresetData vedrin = Preset(4, {{"SUSTAIN_TIME", 0.5f}, {"PEDALE_SUSTAIN_ON", 1.0f}, {"ON_CHORUS", 1.0f}});
    vedrin.mId.mType = "Template";
    EXPECT_EQ(RunRules(vedrin).warnings, Messages{});
    vedrin.mFloatValues["VST3_CtrlModWheel"] = 1.0f;
    EXPECT_EQ(RunRules(vedrin).warnings, Messages{"13:[Cinder Piano] P - Mod Wheel activated 1.000000."});

    // These two rule sets go by the name, and by the whole of it: "Default" passes even with no
    // parameters, while "Default 2" is checked like any other preset.
    for (const std::int32_t instrument : {22, 51})
    {
        EXPECT_TRUE(RunRules(Preset(instrument, {}, "Default")).errors.empty()) << instrument;
        EXPECT_TRUE(RunRules(Preset(instrument, {}, "Default")).warnings.empty()) << instrument;
        const Outcome named = RunRules(Preset(instrument, {}, "Default 2"));
        EXPECT_FALSE(named.warnings.empty() && named.errors.empty()) << instrument;
    }
}

// The selectors FX 1 to FX 5 say which effect sits in which slot, with steps of 0.25 from 0 to 1
// for the five effects; the On/Off parameters belong to the effects, not to the slots. Whether
// slot 5 is active thus takes both.
TEST(InstrumentRules, Tremont)
{
    // Takes the switches by value and adds the selectors to that copy, so allOn can serve several
    // cases.
    const auto fx = [](float s1, float s2, float s3, float s4, float s5, Floats onOff) {
        onOff["FX 1"] = s1;
        onOff["FX 2"] = s2;
        onOff["FX 3"] = s3;
        onOff["FX 4"] = s4;
        onOff["FX 5"] = s5;
        return Preset(14, onOff, "T");
    };
    const Floats allOn = {{"Flanger On/Off", 1},
                          {"Phaser On/Off", 1},
                          {"Chorus On/Off", 1},
                          {"Delay On/Off", 1},
                          {"Overdrive On/Off", 1}};
    // In "reorder" three effects are on, with selectors 0.5, 0 and 1 in slots 1, 3 and 5. The
    // repair moves them to slots 1 to 3 in that order, and the two inactive ones, 0.25 and 0.75,
    // fill slots 4 and 5. With all five on no order helps, so there is just the warning. The
    // selector 0.3 lies on no step and is reported twice. When 0.5 stands in two slots, the
    // reorder is given up with an error and the slots keep their values.
    RunTable({
        {"reorder",
         fx(0.5f, 0.75f, 0.0f, 0.25f, 1.0f,
            {{"Chorus On/Off", 1},
             {"Delay On/Off", 0},
             {"Flanger On/Off", 1},
             {"Phaser On/Off", 0},
             {"Overdrive On/Off", 1}}),
         {"13:[Kestrel Comp] T - FX 5 active will not be accessible on Ondine - please reorder your fx."},
         {},
         {{"FX 1", 0.5f}, {"FX 2", 0.0f}, {"FX 3", 1.0f}, {"FX 4", 0.25f}, {"FX 5", 0.75f}},
         true},
        {"all active",
         fx(0.0f, 0.25f, 0.5f, 0.75f, 1.0f, allOn),
         {"13:[Kestrel Comp] T - All slots active. Knob 5 will not be accessible on Ondine."},
         {},
         {{"FX 1", 0.0f}},
         false},
        {"slot 5 off",
         fx(0.0f, 0.25f, 0.5f, 0.75f, 1.0f, {{"Overdrive On/Off", 0}, {"Flanger On/Off", 1}}),
         {},
         {},
         {},
         false},
        {"unknown selector asked twice",
         fx(0.0f, 0.25f, 0.5f, 0.75f, 0.3f, allOn),
         {"37:[Tremont] T", "37:[Tremont] T"},
         {},
         {},
         false},
        {"the same effect twice",
         fx(0.5f, 0.5f, 0.0f, 0.0f, 1.0f, {{"Chorus On/Off", 1}, {"Overdrive On/Off", 1}}),
         {"13:[Kestrel Comp] T - FX 5 active will not be accessible on Ondine - please reorder your fx."},
         {"38:[Tremont] T"},
         {{"FX 1", 0.5f}, {"FX 5", 1.0f}},
         false},
    });
}

TEST(InstrumentRules, Marisel)
{
    // Only a volume of exactly 0 triggers the rule: 0.001 passes. An instrument counts as active
    // at any of the levels used here, even 0.2, not just at 1. The repair writes the whole group,
    // so Violin and Horn end up in a preset that had neither. In the first case Upper Volume is
    // absent too, but without an active upper instrument that brings no finding.
    RunTable({
        {"bass",
         Preset(12, {{"Contrabass", 1.0f}, {"Bass Volume", 0.0f}}),
         {"13:[Juniper Delay] P - Some Bass instrument active but Bass Volume is 0 => disable Contrabass and Cello and "
          "set Bass Volume to 0.5 for ZF integration."},
         {},
         {{"Bass Volume", 0.5f}, {"Contrabass", 0.0f}},
         true},
        {"bass volume not zero",
         Preset(12, {{"Cello", 1.0f}, {"Bass Volume", 0.001f}, {"Upper Volume", 0.2f}}),
         {},
         {},
         {{"Bass Volume", 0.001f}, {"Cello", 1.0f}},
         false},
        {"upper",
         Preset(12, {{"Humana", 0.2f}, {"Upper Volume", 0.0f}, {"Bass Volume", 0.3f}}),
         {"13:[Juniper Delay] P - Some Upper instrument active but Upper Volume is 0 => disable Violin, Viola, "
          "Trumpet, Horn and Humana and set Upper Volume to 0.5 for ZF integration."},
         {},
         {{"Upper Volume", 0.5f}, {"Humana", 0.0f}, {"Violin", 0.0f}, {"Horn", 0.0f}},
         true},
    });
}

TEST(InstrumentRules, Brenn)
{
    // The source and destination values the repair must write, bit for bit.
    const float lfo = Bits(0x3F088889);
    const float cutoff = Bits(0x3EA0EA0F);
    // One float above 0.8f, whose pattern is 0x3F4CCCCD. The rule recognises an unused slot by
    // this exact value.
    const float free = Bits(0x3F4CCCCE);
    // With slots 2 and 5 free the repair takes 5 and leaves 2 alone, so the higher one wins. In
    // the second case slot 1 holds 0.8f, one float too low to be free: the warning loses its "Slot
    // Available" part, nothing is written, and no error is raised either. In the third, slot 8
    // already links LFO and cutoff, so only the absent TRAPPE_MODUL and the wheel are reported.
    RunTable({
        {"free slots 2 and 5",
         Preset(3, {{"MODULATION02_INPUT", free}, {"MODULATION05_INPUT", free}, {"TRAPPE_MODUL", 1}}),
         {"13:[Basalt] P - LFO must be connected on CUTOFF on modulation matrix (Slot 5 Available)."},
         {},
         {{"MODULATION05_INPUT", lfo},
          {"MODULATION05_AMOUNT", 0.5f},
          {"MODULATION05_OUTPUT", cutoff},
          {"MODULATION02_INPUT", free}},
         true},
        {"nearest float is not free",
         Preset(3, {{"MODULATION01_INPUT", Bits(0x3F4CCCCD)}, {"TRAPPE_MODUL", 1}}),
         {"13:[Basalt] P - LFO must be connected on CUTOFF on modulation matrix."},
         {},
         {{"MODULATION01_INPUT", Bits(0x3F4CCCCD)}},
         false},
        {"connected, matrix off, wheel",
         Preset(3, {{"MODULATION08_INPUT", lfo}, {"MODULATION08_OUTPUT", cutoff}, {"VST3_CtrlModWheel", 0.25f}}),
         {"13:[Basalt] P - Modulation Matrix OFF.", "13:[Basalt] P - Mod Wheel activated 0.250000."},
         {},
         {},
         false},
    });
}

TEST(InstrumentRules, Dask8TolkSaltiro)
{
    RunTable({
        {"dask8 wheel",
         Preset(7, {{"VST3_CtrlModWheel", 1.0f}}),
         {"13:[Tessel Duo] P - Mod Wheel activated 1.000000."},
         {},
         {},
         false},
        {"tolk routed through the filter", Preset(8, {{"VCF Modulation Source", 0.5f}}), {}, {}, {}, false},
        {"tolk routed through vco1",
         Preset(8, {{"VCO1 Modulation Source", 0.5f}, {"VCO1 Mix", 0.4f}}),
         {},
         {},
         {},
         false},
        {"tolk vco1 mix centred",
         Preset(8, {{"VCO1 Modulation Source", 0.5f},
                    {"VCO1 Mix", 0.5f},
                    {"Modulation 1 Source", 0.2f},
                    {"Modulation 2 Source", 0.0f}}),
         {"13:[Fennel Chorus] P - LFO not connected on modulation matrix / filter / vco1 / vco2."},
         {},
         {{"Modulation 1 Source", 0.2f},
          {"Modulation 2 Source", 0.875f},
          {"Modulation 2 Amount", 0.5f},
          {"Modulation 2 Destination", Bits(0x3E9D89D9)}},
         true},
        {"tolk matrix slot", Preset(8, {{"Modulation 6 Source", 1.0f}}), {}, {}, {}, false},
        {"tolk no empty slot",
         Preset(8, {{"Modulation 1 Source", 0.1f},
                    {"Modulation 2 Source", 0.1f},
                    {"Modulation 3 Source", 0.1f},
                    {"Modulation 4 Source", 0.1f},
                    {"Modulation 5 Source", 0.1f},
                    {"Modulation 6 Source", 0.1f},
                    {"Modulation 7 Source", 0.1f},
                    {"Modulation 8 Source", 0.1f}}),
         {"13:[Fennel Chorus] P - LFO not connected on modulation matrix / filter / vco1 / vco2."},
         {"13:[Fennel Chorus] P (failed). LFO not connected - no empty slot."},
         {},
         false},
        {"saltiro",
         Preset(6, {{"SYNTH_MODE", 1.0f}, {"MATRIX_AMOUNT1", 0.7f}}),
         {"13:[Echoplate] P - LFO not connected."},
         {},
         {{"MATRIX_LINE_1", 64.0f}, {"MATRIX_AMOUNT1", 0.0f}},
         true},
        {"saltiro connected", Preset(6, {{"SYNTH_MODE", 1.0f}, {"MATRIX_LINE_1", 0.1f}}), {}, {}, {}, false},
    });

    // An earlier check of the same preset changed it: the guideline, but neither repair nor failure.
    const Outcome tolk = RunRules(Preset(8), true);
    EXPECT_EQ(tolk.warnings,
              Messages{"13:[Fennel Chorus] P - LFO not connected on modulation matrix / filter / vco1 / vco2."});
    EXPECT_TRUE(tolk.errors.empty());
    // The preset started without parameters, so at() succeeding shows that the check itself added
    // this entry, with the value 0 of an unused slot.
    EXPECT_EQ(tolk.preset.mFloatValues.at("Modulation 1 Source"), 0.0f);
}

TEST(InstrumentRules, VedrinOskal)
{
    // Each instrument 4 case silences the chorus rule or the sustain rule to isolate the other: a
    // depth of 0.2 or ON_CHORUS does the first, sustain together with pedal the second. A sustain
    // time without pedal is only reported, but no sustain time at all is repaired by setting both
    // to 1. Absent parameters count as 0 throughout.
    RunTable({
        {"vedrin pedal off",
         Preset(4, {{"SUSTAIN_TIME", 0.3f}, {"DEPTH_CHORUS", 0.2f}}),
         {"13:[Cinder Piano] P - Sustain Time defined but Pedal not activated."},
         {},
         {},
         false},
        {"vedrin no sustain",
         Preset(4, {{"ON_CHORUS", 1.0f}}),
         {"13:[Cinder Piano] P - Sustain Time = 0, No Sustain Effect."},
         {},
         {{"SUSTAIN_TIME", 1.0f}, {"PEDALE_SUSTAIN_ON", 1.0f}},
         true},
        {"vedrin chorus",
         Preset(4, {{"SUSTAIN_TIME", 1.0f}, {"PEDALE_SUSTAIN_ON", 1.0f}}),
         {"13:[Cinder Piano] P - Chorus Off / Tremolo Off / Depth = 0. Set the depth to a value > 0 to improve "
          "efficiency into Ondine."},
         {},
         {},
         false},
        {"oskal empty", Preset(5), {"13:[Drift Organ] P - Amount ADSR empty."}, {}, {}, false},
        {"oskal set", Preset(5, {{"AMOUNT_AM_EXP_VCA", 0.1f}}), {}, {}, {}, false},
    });
}

TEST(InstrumentRules, Q47)
{
    // The step between neighbouring source choices, 1/27 as a float. The sources are multiples of
    // it.
    const float c = Bits(0x3D17B426);
    const float env1 = 11.0f * c;
    const float env2 = 12.0f * c;
    const float env3 = 13.0f * c;
    // Product and quotient differ here. 20.0f / 27.0f rounds to 0x3F3DA12F, while 20 times the
    // rounded step lands on 0x3F3DA130. The rule expects the product, so rewriting this as a
    // division would break the match.
    const float lfo5 = 20.0f * c;
    const float frequency = Bits(0x3E1882B9);
    const float vca2 = Bits(0x3E59DF51);
    EXPECT_EQ(1.0f / 27.0f, c);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(lfo5), 0x3F3DA130u);

    Floats busy;
    // Occupies slots 1 to 6 with a source that is neither an envelope nor the LFO used here, which
    // leaves slot 7 as the first free one.
    for (int s = 1; s <= 6; ++s)
        busy["Voice1_ModSlot" + std::to_string(s) + "_src"] = 0.9f;
    busy["Voice1_ModSlot1_src"] = env1;
    busy["Voice1_ModSlot1_dest"] = vca2;
    // Envelope 2 has no destination here, yet it counts as used, so the repair has to move on to
    // envelope 3.
    busy["Voice1_ModSlot2_src"] = env2;
    // One float below lfo5. It goes to the filter frequency and still does not count as an LFO
    // there, hence the second warning.
    busy["Voice1_ModSlot3_src"] = Bits(0x3F3DA12F);
    busy["Voice1_ModSlot3_dest"] = frequency;
    // Envelope 1 on VCA 2 keeps that error out of the first case; the repair also gives the chosen
    // envelope its decay, amplitude and attack. The "routed" case shows that the filter accepts a
    // second destination value for the envelope and that VCA 2 is matched with a tolerance:
    // 0.000005 beside it still passes.
    RunTable({
        {"repair uses envelope 3 and slot 7",
         Preset(13, busy),
         {"13:[Mosaik] P - No Envelope assigned to filter.",
          "13:[Mosaik] P - No LFO as input of CUTOFF on modulation."},
         {},
         {{"Voice1_ModSlot7_src", env3},
          {"Voice1_ModSlot7_dest", frequency},
          {"Voice1_ModSlot7_amount", 0.5f},
          {"Voice1_Env3_Decay", Bits(0x3ED34D35)},
          {"Voice1_Env3_Amp", 1.0f},
          {"Voice1_Env3_Attack", 0.0f}},
         true},
        {"routed",
         Preset(13, {{"Voice1_ModSlot1_src", env1},
                     {"Voice1_ModSlot1_dest", Bits(0x3E2E4C41)},
                     {"Voice1_ModSlot2_src", env2},
                     {"Voice1_ModSlot2_dest", vca2 + 0.000005f},
                     {"Voice1_ModSlot3_src", lfo5},
                     {"Voice1_ModSlot3_dest", frequency}}),
         {},
         {},
         {},
         false},
    });

    // Every envelope in use somewhere: no repair.
    Floats used;
    // The sources of envelopes 1 to 5 are 11 to 15 steps, so e = 5 gives 15.0f * c.
    for (int e = 1; e <= 5; ++e)
        used["Voice1_ModSlot" + std::to_string(e) + "_src"] = static_cast<float>(10 + e) * c;
    // Satisfies the VCA 2 rule, so that the filter error stands alone.
    used["Voice1_ModSlot1_dest"] = vca2;
    const Outcome none = RunRules(Preset(13, used));
    EXPECT_EQ(none.errors, Messages{"13:[Mosaik] P (failed). No Env mapped on Filter Freq/Res - no Env available."});
    EXPECT_FALSE(none.modified);
    // An envelope on an LFO input counts as used.
    const Outcome lag = RunRules(Preset(13, {{"Voice1_Lag_In", env1}, {"Voice1_LFO4_Input", env2}}));
    // Envelopes 1 and 2 are taken by the lag and LFO inputs, and no slot is occupied, so the
    // repair puts envelope 3 into slot 1. The VCA 2 error stays, since that rule only reports.
    ExpectValues(lag.preset, {{"Voice1_ModSlot1_src", env3}}, "lag");
    EXPECT_EQ(lag.errors, Messages{"13:[Mosaik] P (failed). No Env mapped on VCA2."});
}

TEST(InstrumentRules, OrvikVoiceSlots)
{
    // The gap finding goes to the log and not to the warnings, so the log has to be set up before
    // the rules run.
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ncommon warning\n");
    // Builds the voice slots as children in the given order; a child named "Empty" stands for an
    // unused slot.
    const auto slots = [](std::vector<std::string> names) {
        PresetData preset = Preset(26, {}, "O");
        for (const std::string& name : names)
        {
            PresetDataId child;
            child.mName = name;
            preset.mChildren.push_back(child);
        }
        return preset;
    };
    // Nine voices with a gap at slot 2. The gap is logged, and the warning about more than eight
    // voices stays away although there are nine.
    Outcome outcome = RunRules(slots({"A", "Empty", "B", "C", "D", "E", "F", "G", "H", "I"}));
    EXPECT_TRUE(outcome.warnings.empty());
    EXPECT_NE(log.Text().find("[Orvik] O (failed). There is an empty slot on the 4 first slot, but more than 4 slot "
                              "defined."),
              std::string::npos);
    // The log accumulates. Without this the line of the first run would still be found below.
    log.Clear();
    // The same gap at slot 2, but with a second one behind it and so eight voices: nothing is
    // logged.
    outcome = RunRules(slots({"A", "Empty", "B", "C", "Empty", "D", "E", "F", "G", "H"}));
    EXPECT_TRUE(outcome.warnings.empty());
    EXPECT_EQ(log.Text().find("[Orvik]"), std::string::npos);
    // Nine voices again, now with the gap at the end, so the first four slots are full and the
    // voice count is what gets reported.
    outcome = RunRules(slots({"A", "B", "C", "D", "E", "F", "G", "H", "I", "Empty"}));
    EXPECT_EQ(outcome.warnings, Messages{"13:[Orchestrion] O - More than 8 Voices defined, cannot access all voices "
                                         "level in Ondine (8 faders available)."});
    // Only a preset of exactly ten slots is looked at.
    EXPECT_TRUE(RunRules(slots({"A", "B", "C", "D", "E", "F", "G", "H", "I"})).warnings.empty());
}

TEST(InstrumentRules, FennickAmbrelTessalyOndine)
{
    PresetData fennick = Preset(25);
    // The explicit length keeps the zero byte and the "x" behind it; a plain literal would end at
    // the zero. The name must be recognised as a default one in spite of that tail.
    fennick.mStringValues["Macro 3 Name"] = std::string("Carr Env RM\0x", 13);
    PresetData ondine = Preset(60);
    ondine.mStringValues["__Macro1_Name"] = "Tone";
    // Mappings are raw bytes with zeros among them, so the length must be given here as well.
    ondine.mStringValues["Macro2_Mapped3"] = std::string("\x05\x00\x00\x00", 4);
    // Four 0xff bytes mean no assignment: macro 3 gets the same finding as macro 1, which has no
    // mapping entry at all.
    ondine.mStringValues["Macro3_Mapped1"] = std::string("\xff\xff\xff\xff", 4);
    ondine.mStringValues["__Macro3_Name"] = "Space";
    ondine.mStringValues["Macro4_Mapped5"] = std::string("\x05\x00\x00\x00", 4); // past the four asked
    // The same float as 0.1f, the Q value the repair writes.
    const float q = Bits(0x3DCCCCCD);
    // Instrument 28 gets its absent low shelf switched on with gain 0.5, and the Q of band 1 goes
    // from 0.3 to 0.1f, while band 3 already has that value and is not reported. For instrument 59
    // the module type must be exactly 0.6f: adding 0.0000001f moves it two floats up, and the pan
    // is no longer found.
    RunTable({
        {"fennick default names",
         fennick,
         {"13:[Tamarisk Tape] P - Default Macro. Probably no real effect => please make sure the macros are well "
          "connected and update the name to what the macro do."},
         {},
         {},
         false},
        {"ambrel",
         Preset(28, {{"Equalizer High Shelf Active", 1},
                     {"Equalizer Band 2 Active", 1},
                     {"Equalizer Band 2 Gain", 0.6f},
                     {"Equalizer Band 3 Q", q},
                     {"Equalizer Band 1 Q", 0.3f}}),
         {"13:[Vesper] P - Equalizer Low Shelf Not Active.",
          "13:[Vesper] P - Bad Equalizer Band 1 Q default value -> set to 0.1f."},
         {},
         {{"Equalizer Low Shelf Active", 1.0f},
          {"Equalizer Low Shelf Gain", 0.5f},
          {"Equalizer Band 1 Q", q},
          {"Equalizer Band 3 Q", q}},
         true},
        {"tessaly pan in pedal 2", Preset(59, {{"Kavron_Pedal2_ModuleType", Bits(0x3F19999A)}}), {}, {}, {}, false},
        {"tessaly no pan",
         Preset(59, {{"Kavron_Pedal2_ModuleType", 0.6f + 0.0000001f}}),
         {"13:[Umbra] P - No Stereo Pan defined as FW (needed for macro Movement."},
         {},
         {},
         false},
        {"ondine names and mappings",
         ondine,
         {"13:[Ondine] P - Macro 1 has a defined name but no assigned paramaters.",
          "13:[Ondine] P - Macro 2 has an empty name but has defined assigned paramaters.",
          "13:[Ondine] P - Macro 3 has a defined name but no assigned paramaters."},
         {},
         {},
         false},
    });

    // Nothing to repair, but an earlier check changed the preset: the line is still logged.
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ncommon warning\n");
    // Both shelves and all three bands are on, so no rule has a reason to repair.
    Floats clean = {{"Equalizer Low Shelf Active", 1}, {"Equalizer High Shelf Active", 1}};
    for (int b = 1; b <= 3; ++b)
        clean["Equalizer Band " + std::to_string(b) + " Active"] = 1;
    const Outcome ambrel = RunRules(Preset(28, clean, "A"), true);
    EXPECT_TRUE(ambrel.warnings.empty());
    EXPECT_NE(log.Text().find("[Ambrel] A (modified)."), std::string::npos);
}

TEST(InstrumentRules, Lumora)
{
    // The highlights are numbered entries of which only the count matters; 2 to 8 are accepted.
    const auto lumora = [](const std::string& version, Floats floats, int highlights) {
        PresetData preset = Preset(22, floats, "L");
        preset.mId.mVersion = version;
        for (int i = 0; i < highlights; ++i)
            preset.mStringValues["Highlight_" + std::to_string(i)] = "x";
        return preset;
    };
    // The amounts are 0 on purpose: a wheel or macro counts as assigned when a parameter of the
    // right name exists, whatever its value. "_Amount2" is accepted as well as "_Amount".
    const Floats complete = {{"Modulations_A_MW_Amount", 0.0f},
                             {"Modulations_B_Macro 1_Amount", 0.0f},
                             {"Modulations_B_Macro 2_Amount2", 0.0f},
                             {"Modulations_C_Macro 3_Amount", 0.0f},
                             {"Modulations_D_Macro 4_Amount", 0.0f},
                             {"FX1_ModuleType", 0.1f},
                             {"FX2_ModuleType", 0.2f}};
    // Version "10.0" sorts below "2.81.1": 27 choices, wheel 18, macros 12 to 15.
    Floats bySources = {{"Combinate1_Source", 18.0f / 27.0f + 0.001f},
                        {"VCA_Source", 12.5f / 27.0f},
                        {"Modulations_X_SideChain", 13.5f / 27.0f},
                        {"Combinate2_Mod", 14.5f / 27.0f},
                        {"Combinate3_Source", 1.0f},
                        {"FX1_ModuleType", 1.0f},
                        {"FX2_ModuleType", 1.0f}};
    // A selector is scaled by 27 and cut down to a whole number: 12.5f / 27.0f gives 12, the first
    // macro, and 18.0f / 27.0f + 0.001f gives 18, the wheel. Sources 12, 13 and 14 cover macros 1
    // to 3, and Combinate3_Source at 1.0 gives 26, so only macro 4 is left over. In "no version"
    // the names already assign everything, but VCA_Source cannot be decoded without a version,
    // which is an error.
    RunTable({
        {"complete", lumora("3.2", complete, 4), {}, {}, {}, false},
        {"by source selectors",
         lumora("10.0", bySources, 2),
         {"13:[Lumora] L - : Macro4 is not assigned."},
         {},
         {},
         false},
        {"nothing",
         lumora("3.2", {{"FX2_ModuleType", 0.0f}}, 9),
         {"13:[Lumora] L - : Invalid number (2-8) of highlighted parameters. Current: 9.",
          "13:[Lumora] L - : Modwheel is not assigned.", "13:[Lumora] L - : Macro1 is not assigned.",
          "13:[Lumora] L - : Macro2 is not assigned.", "13:[Lumora] L - : Macro3 is not assigned.",
          "13:[Lumora] L - : Macro4 is not assigned.", "13:[Lumora] L - : Invalid FX configuration."},
         {},
         {},
         false},
        {"no version",
         lumora("",
                {{"VCA_Source", 0.5f},
                 {"Modulations_Q_MW_Amount", 1},
                 {"Modulations_Q_Macro 1_Amount", 1},
                 {"Modulations_Q_Macro 2_Amount", 1},
                 {"Modulations_Q_Macro 3_Amount", 1},
                 {"Modulations_Q_Macro 4_Amount", 1},
                 {"FX1_ModuleType", 1},
                 {"FX2_ModuleType", 1}},
                2),
         {},
         {"13:[Lumora] L (failed). ERROR : No Lumora version in the preset."},
         {},
         false},
    });
    // The whole name must match: a selector name with a tail is no selector.
    const Outcome tail = RunRules(lumora("", {{"VCA_Source2", 0.5f}, {"Combinate1_Source_x", 0.5f}}, 2));
    // The version is empty here too, but nothing has to be decoded, so it is not asked for.
    EXPECT_TRUE(tail.errors.empty());
    // A selector of 1.0 with 27 choices is source 26, neither the wheel nor a macro.
    const Outcome top =
        RunRules(lumora("1.5", {{"VCA_Source", 1.0f}, {"FX1_ModuleType", 1}, {"FX2_ModuleType", 1}}, 2));
    // The wheel and the four macros. Without the cap 1.0 would give 27, one past the last choice.
    EXPECT_EQ(top.warnings.size(), 5u);
    // Lumora reads only what the preset has.
    EXPECT_EQ(top.preset.mFloatValues.size(), 3u);
}

TEST(InstrumentRules, Ferrow)
{
    // Source 9 gives 9 * 128 = 1152, and 1152 / 16384 + 0.5 = 0.5703125. These values are exact in
    // a float, so no rounding blurs the source.
    const auto matrix = [](std::int32_t source) {
        // A connection word with its source in bits 7 to 13.
        return 0.5f + static_cast<float>(source << 7) / 16384.0f;
    };
    const std::string mixer = " is not at 0.25 or 0.75 (Which are actually 0 and 1). Osc should be fully or not routed "
                              "to filters. (Value : ";
    // The values sit at the edges of the rules. The wheel needs source 9, found in entry 3. Entry
    // 63, the last one looked at, holds source 11, so just the other Tactra source is reported. In
    // the mixer 0.745 still passes for 0.75, while 0.7449 does not. The noise pair, 0.1 and 0.25,
    // reaches neither filter fully and gets the joint finding.
    PresetData styled = Preset(48, {{"Vcfs_MasterCutoff_A", 0.3f},
                                    {"Vcfs_MasterCutoff_B", 0.5f},
                                    {"ModWheel_Dest", 0.0f},
                                    {"Matrix_ConnectionMap_3", matrix(9)},
                                    {"MorphCtrl_Dest", 0.0f},
                                    {"Matrix_ConnectionMap_63", matrix(11)},
                                    {"Mixer_Vco1_ToSteiner_A", 0.75f},
                                    {"Mixer_Vco1_ToLadder_A", 0.745f},
                                    {"Mixer_Vco2_ToSteiner_A", 0.7449f},
                                    {"Mixer_Vco2_ToLadder_A", 0.0f},
                                    {"Mixer_Noise_ToSteiner_B", 0.1f},
                                    {"Mixer_Noise_ToLadder_B", 0.25f}});
    // "Dark" passes and "Shiny" does not; the entry under "Genres" is not measured against the
    // styles.
    styled.mId.mCharacteristics = {{"Styles", {"Dark", "Shiny"}}, {"Genres", {"Ambient"}}};
    // The second case has a matrix entry, but with source 10 instead of 9, so the wheel is still
    // reported as unused.
    RunTable({
        {"findings",
         styled,
         {"13:[Drift Organ] P - Vcfs_MasterCutoff_A is not around 0.5 (Value :  0.300000).",
          "13:[Drift Organ] P - Tactra destination is Matrix but modulation source Y is unused.",
          "13:[Drift Organ] P - Mixer_Vco2_ToSteiner_A" + mixer + "0.744900).",
          "13:[Drift Organ] P - VCO1, VCO2 And Noise should be fully routed to at least one filter "
          "(Mixer_Noise_ToSteiner_B = 0.100000, Mixer_Noise_ToLadder_B = 0.250000)."},
         {"13:[Drift Organ] P (failed). 'Shiny' is not an allowed style."},
         {},
         false},
        {"wheel source unused, no style",
         Preset(48, {{"ModWheel_Dest", 0.0f}, {"Matrix_ConnectionMap_0", matrix(10)}}),
         {"13:[Drift Organ] P - Wheel destination is Matrix but no modulation is using this source."},
         {"13:[Drift Organ] P (failed). No selected style."},
         {},
         false},
    });
    // Ferrow reads only what the preset has.
    const Outcome outcome = RunRules(Preset(48, {{"ModWheel_Dest", 1.0f}}));
    EXPECT_EQ(outcome.preset.mFloatValues.size(), 1u);

    PresetData connections;
    connections.mFloatValues["Matrix_ConnectionMap_5"] = 0.4f; // below 0.5: no connection
    // Converting infinity to an integer is undefined behaviour in C++, so such a value has to be
    // sorted out before the source bits are taken.
    connections.mFloatValues["Matrix_ConnectionMap_6"] = std::numeric_limits<float>::infinity();
    connections.mFloatValues["Matrix_ConnectionMap_64"] = matrix(9); // past the 64 asked
    EXPECT_FALSE(IsMatrixSourceUsed(connections, 9));
    // Source 0 is what a value below 0.5 would yield if it were clamped instead of rejected.
    EXPECT_FALSE(IsMatrixSourceUsed(connections, 0));
    // The highest source that seven bits hold. The added 0.00001 is about 0.16 of one step of
    // 1/16384, so the word stays the same.
    connections.mFloatValues["Matrix_ConnectionMap_7"] = matrix(127) + 0.00001f;
    EXPECT_TRUE(IsMatrixSourceUsed(connections, 127));
}

TEST(InstrumentRules, Brantle)
{
    // Meets the wheel and FX rules, so that the cases built on it show the voice rules alone. A
    // bypass value of 1 means that the effect is not bypassed: the last case lacks it and is told
    // that both are.
    Floats wheelAndFx = {{"ModMatrixAmount_Src8_Dest7", 0.7f},
                         {"ModMatrixDest7", 0.2f},
                         {"FX1_ModuleType", 0.1f},
                         {"FX2_ModuleType", 0.2f},
                         {"FX1_Bypass", 1.0f},
                         {"FX2_Bypass", 1.0f}};
    Floats voices = wheelAndFx;
    voices["UnisonNb"] = 0.5f;
    voices["Polyphony"] = 0.2f;
    Floats nine = wheelAndFx;
    nine["UnisonNb"] = 1.0f;
    nine["Polyphony"] = 0.85f;
    Floats fours = wheelAndFx;
    fours["UnisonNb"] = 0.375f;
    fours["Polyphony"] = 0.3f;
    // The messages show the decoded counts: unison 0.5 is 5 and 0.375 is 4, polyphony 0.2 is 3 and
    // 0.3 is 4. Polyphony below unison and the pair 4 and 4 are only warned about, whereas a wheel
    // or FX that is not set is an error. Absent voice parameters bring no finding.
    RunTable({
        {"poly below unison",
         Preset(51, voices),
         {"13:[Osprey] P - Uni = 5 and poly = 3. You should consider changing the poly to 15."},
         {},
         {},
         false},
        {"poly 9", Preset(51, nine), {}, {}, {}, false},
        {"four and four",
         Preset(51, fours),
         {"13:[Osprey] P - Poly and unison are equal to 4. Maybe switch to 8/8 configuration."},
         {},
         {},
         false},
        {"nothing set",
         Preset(51),
         {},
         {"13:[Osprey] P (failed). : Modwheel is not assigned.",
          "13:[Osprey] P (failed). : No FX is selected on slot 1.", "13:[Osprey] P (failed). : FX 1 is bypassed.",
          "13:[Osprey] P (failed). : No FX is selected on slot 2.", "13:[Osprey] P (failed). : FX 2 is bypassed."},
         {},
         false},
    });
}
} // namespace
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
