/*
 * Checks a preset against the rules of its instrument and, for some findings, repairs the
 * parameter values in place. RunInstrumentRules is the entry: it bundles the caller's reports,
 * preset and modified flag by reference and picks at most one rule set by instrument index. Advice
 * goes to the warnings and failures to the errors, while a repair also sets the modified flag.
 * Nothing is saved here, so the caller has to act on that flag. The flag may already be set on
 * entry, and some rules read it. Many checks add the parameters they look up, so even a preset
 * without findings can gain entries.
 */
#include "juceveloranlib/src/SoundDesignManager/InstrumentRules.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/SoundDesignManager/PresetChecks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <regex>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
namespace
{
constexpr const char* kCommonChannel = "common";

// The float of a bit pattern: the rule sets compare with these exact values,
// also where a neighbouring pattern is the nearest float to a simple fraction.
constexpr float Bits(std::uint32_t pattern)
{
    // One step matters: 0x3F4CCCCE, used below, is the float just above 0x3F4CCCCD, which is what
    // 0.8f gives, so a comparison with 0.8f would miss it.
    return std::bit_cast<float>(pattern);
}

std::string Decimal(std::int64_t number)
{
    return std::to_string(number);
}

// The inputs every rule set gets.
struct RuleInput
{
    // References, so findings, repairs and the flag land directly in the caller's objects and must
    // not outlive them.
    PresetCheckReport& errors;
    PresetCheckReport& warnings;
    PresetData& preset;
    std::int32_t index;
    bool& modified;

    // Reading through the map's indexing adds a missing parameter with 0.
    float& Value(const std::string& name) { return preset.mFloatValues[name]; }
    // Unlike Value, this leaves the preset unchanged and lets a rule tell an absent parameter
    // (null) from one stored as 0.
    const float* Find(const std::string& name) const
    {
        const auto found = preset.mFloatValues.find(name);
        return found == preset.mFloatValues.end() ? nullptr : &found->second;
    }
    const std::string& Name() const { return preset.mId.mName; }
    void Guideline(const std::string& text) { AddGuideline(warnings, preset, text, index); }
    void Failure(const std::string& text) { AddGuidelineFailure(errors, preset, text, index); }
    void Log(const std::string& text) const { VLOG(kCommonChannel, kLogWarning, text); }
};

// Only reports; the wheel value stays as it is. A preset without the parameter reads as 0 and gets
// no note.
void ModWheelNote(RuleInput& in)
{
    const float wheel = in.Value("VST3_CtrlModWheel");
    if (wheel != 0.0f)
        in.Guideline("Mod Wheel activated " + FormatFixed(wheel));
}

// ---------------------------------------------------------------- Tremont

constexpr std::array<FxSlotEffect, 5> kFxTable = {{
    {"Flanger On/Off", 0.0f},
    {"Phaser On/Off", 0.25f},
    {"Chorus On/Off", 0.5f},
    {"Delay On/Off", 0.75f},
    {"Overdrive On/Off", 1.0f},
}};

std::string FxSlotName(std::int32_t slot)
{
    return "FX " + Decimal(slot);
}

// Exact comparison works because 0, 0.25, 0.5, 0.75 and 1 have exact float forms. Without a match
// the result is null and `row` is left at 5, one past the table, so it may be used only after a
// non-null result.
const FxSlotEffect* FindFxRow(float selector, std::size_t& row)
{
    for (row = 0; row < kFxTable.size(); ++row)
        if (kFxTable[row].mSelector == selector)
            return &kFxTable[row];
    return nullptr;
}

void RuleTremont(RuleInput& in)
{
    // Taken before anything is moved: it gives both the new order and the reference for the check
    // at the end of the rule.
    const std::vector<std::size_t> active = CollectActiveFx(in.preset);
    bool allActive = true;
    // Stops at the first slot that is not active, so later slots are not examined here. A slot
    // with an unknown selector counts as inactive and is reported by the call itself.
    for (std::int32_t slot = 1; slot <= 5 && allActive; ++slot)
        allActive = IsFxSlotActive(in.preset, slot, in.warnings, in.index);
    if (allActive)
    {
        in.Guideline("All slots active. Knob 5 will not be accessible on Ondine");
        return;
    }
    // Reordering is needed only when the fifth slot is in use while an earlier one is not. If slot
    // 5 is inactive, the preset stays as it is.
    if (!IsFxSlotActive(in.preset, 5, in.warnings, in.index))
        return;
    in.Guideline("FX 5 active will not be accessible on Ondine - please reorder your fx");

    // The switched-on effects first, in their order, then the others.
    std::vector<float> order;
    for (const std::size_t row : active)
        order.push_back(kFxTable[row].mSelector);
    // Adds the table rows that no active slot holds. With Phaser active in slot 1 and Overdrive in
    // slot 5, `active` is {1, 4} and the order becomes 0.25, 1.0, 0, 0.5, 0.75, which leaves slot
    // 5 with a switched-off effect.
    for (std::size_t row = 0; row < kFxTable.size(); ++row)
        if (std::find(active.begin(), active.end(), row) == active.end())
            order.push_back(kFxTable[row].mSelector);
    // Distinct active rows plus the remaining rows make exactly five. With {1, 1, 4} there are
    // three entries plus the three missing rows, six in all, and the slots are left untouched.
    if (order.size() != 5)
    {
        // Two slots hold the same switched-on effect.
        in.errors.AddFinding(kIssueRuleAlgorithm, "[Tremont] " + in.Name(), in.preset, in.index);
        return;
    }
    for (std::int32_t slot = 1; slot <= 5; ++slot)
        in.Value(FxSlotName(slot)) = order[static_cast<std::size_t>(slot - 1)];
    in.modified = true;
    // The active effects must come out the same and in the same order. They differ, for example,
    // when an effect was switched on but held by no slot: the reorder gives it one. The flag is
    // already set by then, so a failed conversion still counts as a change.
    if (CollectActiveFx(in.preset) != active)
        in.Failure("Conversion failed");
}

// ---------------------------------------------------------------- Marisel

void RuleMarisel(RuleInput& in)
{
    // A missing Bass Volume reads as 0 and so counts as silent. With Cello at 0.8 and Bass Volume
    // at 0, both bass instruments go to 0 and the volume to 0.5; a second run then finds nothing
    // to report.
    if ((in.Value("Contrabass") > 0.0f || in.Value("Cello") > 0.0f) && in.Value("Bass Volume") == 0.0f)
    {
        in.Guideline("Some Bass instrument active but Bass Volume is 0 => disable Contrabass and Cello and set Bass "
                     "Volume to 0.5 for ZF integration");
        in.Value("Bass Volume") = 0.5f;
        in.Value("Contrabass") = 0.0f;
        in.Value("Cello") = 0.0f;
        in.modified = true;
    }
    // The same rule for the upper group, independent of the bass one: a preset can get both
    // repairs in one run.
    if ((in.Value("Violin") > 0.0f || in.Value("Viola") > 0.0f || in.Value("Trumpet") > 0.0f ||
         in.Value("Humana") > 0.0f || in.Value("Horn") > 0.0f) &&
        in.Value("Upper Volume") == 0.0f)
    {
        in.Guideline("Some Upper instrument active but Upper Volume is 0 => disable Violin, Viola, Trumpet, Horn and "
                     "Humana and set Upper Volume to 0.5 for ZF integration");
        in.Value("Upper Volume") = 0.5f;
        for (const char* name : {"Violin", "Viola", "Trumpet", "Horn", "Humana"})
            in.Value(name) = 0.0f;
        in.modified = true;
    }
}

// ---------------------------------------------------------------- Brenn

void RuleBrenn(RuleInput& in)
{
    constexpr float kLfoInput = Bits(0x3F088889);
    constexpr float kCutoffOutput = Bits(0x3EA0EA0F);
    constexpr float kFreeInput = Bits(0x3F4CCCCE);
    const auto slotName = [](std::int32_t slot, const char* what) {
        return "MODULATION0" + Decimal(slot) + "_" + what;
    };
    // The loop runs through all eight slots without a break, so `free` ends as the highest slot
    // holding the free pattern: with slots 3 and 6 free it is 6. A missing INPUT reads as 0, which
    // is not that pattern, so such a slot is not offered. 0 in `free` means none was found.
    bool connected = false;
    std::int32_t free = 0;
    for (std::int32_t slot = 1; slot <= 8; ++slot)
    {
        const float input = in.Value(slotName(slot, "INPUT"));
        // Input and output must match in the same slot, bit for bit; a neighbouring float value
        // does not count as connected.
        if (input == kLfoInput && in.Value(slotName(slot, "OUTPUT")) == kCutoffOutput)
            connected = true;
        if (input == kFreeInput)
            free = slot;
    }
    if (!connected)
    {
        in.Guideline(std::string("LFO must be connected on CUTOFF on modulation matrix") +
                     (free != 0 ? " (Slot " + Decimal(free) + " Available)" : std::string()));
        // With no free slot the guideline stands alone and the preset is not changed, since a slot
        // in use is not overwritten.
        if (free != 0)
        {
            in.Value(slotName(free, "INPUT")) = kLfoInput;
            in.Value(slotName(free, "AMOUNT")) = 0.5f;
            in.Value(slotName(free, "OUTPUT")) = kCutoffOutput;
            in.Log("[Brenn] " + in.Name() + " (modified)");
            in.modified = true;
        }
    }
    // Checked even after a repair above: a connection entered there does not switch the matrix on,
    // and this rule only points that out.
    if (in.Value("TRAPPE_MODUL") == 0.0f)
        in.Guideline("Modulation Matrix OFF");
    ModWheelNote(in);
}

// ---------------------------------------------------------------- TOLK

void RuleTolk(RuleInput& in)
{
    const auto modulation = [](std::int32_t k, const char* what) { return "Modulation " + Decimal(k) + " " + what; };
    // An oscillator's modulation source counts only when its mix differs from 0.5. A missing mix
    // reads as 0 and therefore does count.
    bool routed = in.Value("VCF Modulation Source") != 0.0f ||
                  (in.Value("VCO1 Modulation Source") != 0.0f && in.Value("VCO1 Mix") != 0.5f) ||
                  (in.Value("VCO2 Modulation Source") != 0.0f && in.Value("VCO2 Mix") != 0.5f);
    // Either of two source values in any of the eight slots is enough, and the search ends at the
    // first hit.
    for (std::int32_t k = 1; k <= 8 && !routed; ++k)
    {
        const float source = in.Value(modulation(k, "Source"));
        routed = source == 0.875f || source == 1.0f;
    }
    if (routed)
        return;
    in.Guideline("LFO not connected on modulation matrix / filter / vco1 / vco2");
    // An earlier check of the same preset that changed it rules the repair out.
    const bool alreadyModified = in.modified;
    // Takes the lowest slot whose source is 0; setting the flag ends the loop, so only one slot is
    // filled. With slots 1 and 2 in use and 3 empty, slot 3 gets the connection. If the flag was
    // set on entry, the loop does not run at all.
    for (std::int32_t k = 1; k <= 8 && !in.modified; ++k)
        if (in.Value(modulation(k, "Source")) == 0.0f)
        {
            in.Value(modulation(k, "Source")) = 0.875f;
            in.Value(modulation(k, "Amount")) = 0.5f;
            in.Value(modulation(k, "Destination")) = Bits(0x3E9D89D9);
            in.Log("[TOLK] " + in.Name() + " (modified)");
            in.modified = true;
        }
    // Failure is reported only when a repair was allowed and no slot was empty. Without the
    // remembered flag, this could not be told from a repair ruled out beforehand.
    if (!alreadyModified && !in.modified)
        in.Failure("LFO not connected - no empty slot");
}

// ---------------------------------------------------------------- Saltiro, Vedrin, Oskal

void RuleSaltiro(RuleInput& in)
{
    // Applies only when the mode is not 0, so a preset lacking SYNTH_MODE is passed over. After
    // the repair the line is 64, and the condition no longer holds on a later run.
    if (in.Value("SYNTH_MODE") != 0.0f && in.Value("MATRIX_LINE_1") == 0.0f)
    {
        in.Guideline("LFO not connected");
        // A plain value, not a normalised one.
        in.Value("MATRIX_LINE_1") = 64.0f;
        // An amount already stored for this line is overwritten with 0.
        in.Value("MATRIX_AMOUNT1") = 0.0f;
        in.Log("[Saltiro] " + in.Name() + " (modified)");
        in.modified = true;
    }
    ModWheelNote(in);
}

// The two sustain checks exclude each other: a time other than 0 without the pedal is only
// reported, whereas a time of 0, or a missing one, is repaired by setting both time and pedal to
// 1. The chorus check changes no existing value.
void RuleVedrin(RuleInput& in)
{
    if (in.Value("SUSTAIN_TIME") != 0.0f && in.Value("PEDALE_SUSTAIN_ON") == 0.0f)
        in.Guideline("Sustain Time defined but Pedal not activated");
    if (in.Value("SUSTAIN_TIME") == 0.0f)
    {
        in.Guideline("Sustain Time = 0, No Sustain Effect");
        in.Log("[Vedrin] " + in.Name() + " (modified)");
        in.Value("SUSTAIN_TIME") = 1.0f;
        in.Value("PEDALE_SUSTAIN_ON") = 1.0f;
        in.modified = true;
    }
    if (in.Value("ON_CHORUS") == 0.0f && in.Value("TYPE_CHORUS") == 0.0f && in.Value("DEPTH_CHORUS") == 0.0f)
        in.Guideline("Chorus Off / Tremolo Off / Depth = 0. Set the depth to a value > 0 to improve efficiency into "
                     "Ondine");
    ModWheelNote(in);
}

// The guideline needs all five amounts at 0; a single one that differs is enough to suppress it.
// Nothing is repaired.
void RuleOskal(RuleInput& in)
{
    if (in.Value("AMOUNT_FM3_OSC1") == 0.0f && in.Value("AMOUNT_FM3_OSC2") == 0.0f &&
        in.Value("AMOUNT_FM3_OSC3") == 0.0f && in.Value("AMOUNT_FM2_FILTER") == 0.0f &&
        in.Value("AMOUNT_AM_EXP_VCA") == 0.0f)
        in.Guideline("Amount ADSR empty");
    ModWheelNote(in);
}

// ---------------------------------------------------------------- Q47

void RuleQ47(RuleInput& in)
{
    constexpr std::int32_t kSlots = 40;
    constexpr float kStep = 1.0f / 27.0f;
    constexpr float kFilterFrequency = Bits(0x3E1882B9);
    constexpr float kFilterResonance = Bits(0x3E2E4C41);
    constexpr float kVca2 = Bits(0x3E59DF51);
    std::array<float, 5> envelopes{};
    std::array<float, 5> lfos{};
    // Sources are numbered in steps of 1/27: envelopes 1 to 5 sit at 11 to 15 steps, LFOs 1 to 5
    // at 16 to 20. Envelope 1 is thus about 0.4074 and LFO 1 about 0.5926. They are matched by
    // exact equality, so the way they are computed matters.
    for (std::size_t e = 0; e < 5; ++e)
    {
        envelopes[e] = static_cast<float>(11 + e) * kStep;
        lfos[e] = static_cast<float>(16 + e) * kStep;
    }
    const auto isOneOf = [](float value, const std::array<float, 5>& values) {
        return std::find(values.begin(), values.end(), value) != values.end();
    };
    const auto slot = [](std::int32_t s, const char* what) { return "Voice1_ModSlot" + Decimal(s) + "_" + what; };
    // Hands source and destination of each slot to `test` and stops at the first that passes. The
    // three mapping checks and the search for an unused envelope share it.
    const auto anySlot = [&](const auto& test) {
        for (std::int32_t s = 1; s <= kSlots; ++s)
            if (test(in.Value(slot(s, "src")), in.Value(slot(s, "dest"))))
                return true;
        return false;
    };

    // Source and destination must meet in one slot; an envelope in one slot and a filter target in
    // another do not count. Frequency and resonance are equally accepted.
    if (!anySlot([&](float src, float dest) {
            return (dest == kFilterFrequency || dest == kFilterResonance) && isOneOf(src, envelopes);
        }))
    {
        in.Guideline("No Envelope assigned to filter");
        std::int32_t free = 0;
        for (std::int32_t s = 1; s <= kSlots && free == 0; ++s)
            if (in.Value(slot(s, "src")) == 0.0f)
                free = s;
        // An envelope is unused only if no modulation slot has it as source and no lag, tracking
        // or LFO input refers to it. The repair below overwrites the envelope's settings, so
        // taking one in use would alter what it already drives.
        std::int32_t unused = 0;
        for (std::int32_t e = 1; e <= 5 && unused == 0; ++e)
        {
            const float value = envelopes[static_cast<std::size_t>(e - 1)];
            bool used = anySlot([&](float src, float) { return src == value; });
            std::vector<std::string> inputs = {"Voice1_Lag_In", "Voice1_Track1_Input", "Voice1_Track2_Input"};
            for (std::int32_t k = 1; k <= 4; ++k)
                inputs.push_back("Voice1_LFO" + Decimal(k) + "_Input");
            for (const std::string& input : inputs)
                used = used || in.Value(input) == value;
            if (!used)
                unused = e;
        }
        // Both a slot and an envelope are needed, and with either missing nothing is written. If
        // slots 1 to 6 and envelopes 1 and 2 are taken, envelope 3 (13/27, about 0.4815) goes into
        // slot 7.
        if (free == 0 || unused == 0)
            in.Failure("No Env mapped on Filter Freq/Res - no Env available");
        else
        {
            in.Log("[Q47] " + in.Name() + " (failed). Assign unused Env " + Decimal(unused) +
                   " to Filter Freq on modulation slot " + Decimal(free));
            in.Value(slot(free, "src")) = envelopes[static_cast<std::size_t>(unused - 1)];
            in.Value(slot(free, "dest")) = kFilterFrequency;
            in.Value(slot(free, "amount")) = 0.5f;
            const std::string envelope = "Voice1_Env" + Decimal(unused) + "_";
            in.Value(envelope + "Delay") = 0.0f;
            in.Value(envelope + "Attack") = 0.0f;
            in.Value(envelope + "Decay") = Bits(0x3ED34D35);
            in.Value(envelope + "Sustain") = 0.0f;
            in.Value(envelope + "Release") = 0.0f;
            in.Value(envelope + "Amp") = 1.0f;
            in.modified = true;
        }
    }
    // Runs whether or not the repair above took place, which does not help here because it targets
    // the filter. The destination is compared with a tolerance of 0.00001, the source still
    // exactly.
    if (!anySlot([&](float src, float dest) { return std::fabs(dest - kVca2) < 0.00001f && isOneOf(src, envelopes); }))
        in.Failure("No Env mapped on VCA2");
    // Only filter frequency counts as target this time, not resonance.
    if (!anySlot(
            [&](float src, float dest) { return isOneOf(src, lfos) && std::fabs(dest - kFilterFrequency) < 0.00001f; }))
        in.Guideline("No LFO as input of CUTOFF on modulation");
}

// ---------------------------------------------------------------- Orvik

void RuleOrvik(RuleInput& in)
{
    // Positions start at 0, so the first four slots are 0 to 3. The -1 stands for no empty slot so
    // far and is kept out by the lower bound in the test below.
    std::int32_t occupied = 0;
    std::int32_t latestEmpty = -1;
    for (std::size_t position = 0; position < in.preset.mChildren.size(); ++position)
    {
        if (in.preset.mChildren[position].mName == "Empty")
        {
            latestEmpty = static_cast<std::int32_t>(position);
            continue;
        }
        ++occupied;
        // This case goes to the log alone; neither report gets a finding for it.
        if (position >= 4 && latestEmpty >= 0 && latestEmpty < 4)
        {
            in.Log("[Orvik] " + in.Name() +
                   " (failed). There is an empty slot on the 4 first slot, but more than 4 slot defined.");
            break;
        }
    }
    if (occupied > 8)
        in.Guideline("More than 8 Voices defined, cannot access all voices level in Ondine (8 faders available)");
}

// ---------------------------------------------------------------- Fennick, Ambrel, Tessaly, Ondine

void RuleFennick(RuleInput& in)
{
    // Either name is enough, and both together still give one guideline. The comparison is exact,
    // so a renamed macro passes.
    if (GetPresetText(in.preset, "Macro 3 Name") == "Carr Env RM" ||
        GetPresetText(in.preset, "Macro 4 Name") == "Mods Env RM")
        in.Guideline("Default Macro. Probably no real effect => please make sure the macros are well connected and "
                     "update the name to what the macro do");
}

void RuleAmbrel(RuleInput& in)
{
    for (const char* shelf : {"Low", "High"})
    {
        const std::string active = std::string("Equalizer ") + shelf + " Shelf Active";
        // A missing switch reads as 0 and is treated as off. Switching the shelf on also sets its
        // gain to 0.5, whatever was stored before.
        if (in.Value(active) == 0.0f)
        {
            in.Guideline(std::string("Equalizer ") + shelf + " Shelf Not Active");
            in.Value(active) = 1.0f;
            in.Value(std::string("Equalizer ") + shelf + " Shelf Gain") = 0.5f;
            in.modified = true;
        }
    }
    constexpr float kDefaultQ = Bits(0x3DCCCCCD);
    for (std::int32_t band = 1; band <= 3; ++band)
    {
        const std::string prefix = "Equalizer Band " + Decimal(band) + " ";
        // Q is reset only for a band that is inactive or has its gain at 0.5; in other bands the
        // stored Q is kept. A missing Active or Q reads as 0, so a band without entries is given
        // the default.
        if ((in.Value(prefix + "Gain") == 0.5f || in.Value(prefix + "Active") == 0.0f) &&
            in.Value(prefix + "Q") != kDefaultQ)
        {
            in.Guideline("Bad Equalizer Band " + Decimal(band) + " Q default value -> set to 0.1f");
            in.Value(prefix + "Q") = kDefaultQ;
            in.modified = true;
        }
    }
    // The flag is shared with the checks that ran earlier, so it is not limited to changes made in
    // this rule.
    if (in.modified)
        in.Log("[Ambrel] " + in.Name() + " (modified).");
}

void RuleTessaly(RuleInput& in)
{
    constexpr float kStereoPan = Bits(0x3F19999A);
    // One pedal of the four with this module type satisfies the rule and ends it without a
    // finding.
    for (std::int32_t k = 4; k >= 1; --k)
        if (in.Value("Kavron_Pedal" + Decimal(k) + "_ModuleType") == kStereoPan)
            return;
    in.Guideline("No Stereo Pan defined as FW (needed for macro Movement");
}

// Name and assignment must go together: a macro with both or with neither is silent. One
// resolvable mapping among the four is enough, so a macro named "Bright" whose entries all give -1
// gets the second guideline.
void RuleOndine(RuleInput& in)
{
    for (std::int32_t macro = 1; macro <= 4; ++macro)
    {
        const std::string name = GetPresetText(in.preset, "__Macro" + Decimal(macro) + "_Name");
        bool mapped = false;
        for (std::int32_t k = 1; k <= 4 && !mapped; ++k)
        {
            // Looked up with find so that checking does not add empty mapping texts to the preset.
            const auto found = in.preset.mStringValues.find("Macro" + Decimal(macro) + "_Mapped" + Decimal(k));
            mapped = found != in.preset.mStringValues.end() && GetMappedParameterId(found->second) != -1;
        }
        if (name.empty() && mapped)
            in.Guideline("Macro " + Decimal(macro) + " has an empty name but has defined assigned paramaters");
        else if (!name.empty() && !mapped)
            in.Guideline("Macro " + Decimal(macro) + " has a defined name but no assigned paramaters");
    }
}

// ---------------------------------------------------------------- Lumora

struct SourceChoices
{
    // The number of choices of a source selector, then the zero-based positions of the mod wheel
    // and of macro 1 in that list. Macros 2 to 4 follow macro 1 directly.
    std::int32_t mChoices;
    std::int32_t mModWheel;
    std::int32_t mFirstMacro;
};

SourceChoices ChoicesForVersion(const std::string& version)
{
    // Compared as text, byte by byte: "10.0" sorts below "2.81.1".
    if (version < "1.2")
        return {26, 18, 12};
    // The upper bounds are exclusive: "2.81.1" itself already gets the next row, with 29 choices.
    if (version < "2.81.1")
        return {27, 18, 12};
    if (version < "3.1.2")
        return {29, 20, 14};
    return {31, 22, 16};
}

// Turns a normalised value into a list position from 0 to choices - 1. With 31 choices, 0.6 gives
// 18.6 and so 18, which is macro 3 when macro 1 is at 16; 0.72 gives 22, the mod wheel.
std::int32_t SelectorSource(float value, std::int32_t choices)
{
    const float product = value * static_cast<float>(choices);
    // Written as a negation so that NaN also ends here; converting it to an integer would be
    // undefined.
    if (!(product > 0.0f))
        return 0;
    if (product >= static_cast<float>(choices))
        return choices - 1;
    return static_cast<std::int32_t>(product);
}

void RuleLumora(RuleInput& in)
{
    // Built once: the patterns are the same for every preset.
    static const std::regex kHighlight("^Highlight_.*", std::regex::ECMAScript);
    static const std::regex kModWheelAmount("^Modulations_.*?_MW_Amount.*", std::regex::ECMAScript);
    static const std::regex kSideChain("^Modulations_.*?_SideChain", std::regex::ECMAScript);
    static const std::regex kCombinateSource("^Combinate.*?_Source", std::regex::ECMAScript);
    static const std::regex kCombinateMod("^Combinate.*?_Mod", std::regex::ECMAScript);
    static const std::regex kMacroAmount("^Modulations_.*?_Macro ([1-4])_Amount.*", std::regex::ECMAScript);

    std::int32_t highlights = 0;
    for (const auto& [name, text] : in.preset.mStringValues)
        if (std::regex_match(name, kHighlight))
            ++highlights;

    const std::string& version = in.preset.mId.mVersion;
    const SourceChoices choices = ChoicesForVersion(version);
    std::int32_t modWheel = 0;
    std::array<std::int32_t, 4> macroUses{};
    bool noVersion = false;
    bool fx1 = false;
    bool fx2 = false;
    for (const auto& [name, value] : in.preset.mFloatValues)
    {
        // The name alone counts here, not the value stored under it.
        if (std::regex_match(name, kModWheelAmount))
            ++modWheel;
        if (std::regex_match(name, kSideChain) || std::regex_match(name, kCombinateSource) ||
            std::regex_match(name, kCombinateMod) || name == "VCA_Source")
        {
            // Without a version the selector positions cannot be interpreted, so they are not
            // counted. The flag delays the report until after the loop, which gives one failure
            // instead of one per selector.
            if (version.empty())
                noVersion = true;
            else
            {
                const std::int32_t source = SelectorSource(value, choices.mChoices);
                if (source == choices.mModWheel)
                    ++modWheel;
                if (source >= choices.mFirstMacro && source <= choices.mFirstMacro + 3)
                    ++macroUses[static_cast<std::size_t>(source - choices.mFirstMacro)];
            }
        }
        std::smatch macro;
        // The pattern captures a digit from 1 to 4, so subtracting '1' gives an index within the
        // four counters.
        if (std::regex_search(name, macro, kMacroAmount))
            ++macroUses[static_cast<std::size_t>(macro[1].str()[0] - '1')];
        if (name == "FX1_ModuleType" && value > 0.0f)
            fx1 = true;
        if (name == "FX2_ModuleType" && value > 0.0f)
            fx2 = true;
    }

    if (noVersion)
    {
        VLOG("Preset Guideline", kLogError, "No Lumora version in the preset");
        in.Failure("ERROR : No Lumora version in the preset");
    }
    // Both ends are allowed: 2 and 8 pass, 1 and 9 are reported.
    if (highlights < 2 || highlights > 8)
        in.Guideline(": Invalid number (2-8) of highlighted parameters. Current: " + Decimal(highlights));
    if (modWheel == 0)
        in.Guideline(": Modwheel is not assigned");
    for (std::size_t m = 0; m < macroUses.size(); ++m)
        if (macroUses[m] == 0)
            in.Guideline(": Macro" + Decimal(static_cast<std::int64_t>(m) + 1) + " is not assigned");
    // Both FX slots need a module; a missing type leaves its flag false and is reported too.
    if (!fx1 || !fx2)
        in.Guideline(": Invalid FX configuration");
}

// ---------------------------------------------------------------- Ferrow

void RuleFerrow(RuleInput& in)
{
    // This rule reads through Find, so a missing parameter is skipped rather than judged as 0. The
    // limits 0.35 and 0.65 themselves pass.
    for (const char* name : {"Vcfs_MasterCutoff_A", "Vcfs_MasterCutoff_B"})
        if (const float* value = in.Find(name); value != nullptr && (*value < 0.35f || *value > 0.65f))
            in.Guideline(std::string(name) + " is not around 0.5 (Value :  " + FormatFixed(*value) + ")");

    if (const float* wheel = in.Find("ModWheel_Dest");
        wheel != nullptr && *wheel == 0.0f && !IsMatrixSourceUsed(in.preset, 9))
        in.Guideline("Wheel destination is Matrix but no modulation is using this source");
    // Each axis is judged separately, so a preset can get up to three guidelines here.
    if (const float* morph = in.Find("MorphCtrl_Dest"); morph != nullptr && *morph == 0.0f)
    {
        const std::array<std::pair<std::int32_t, const char*>, 3> sources = {{{9, "X"}, {10, "Y"}, {11, "Z"}}};
        for (const auto& [source, axis] : sources)
            if (!IsMatrixSourceUsed(in.preset, source))
                in.Guideline(std::string("Tactra destination is Matrix but modulation source ") + axis + " is unused");
    }

    // Order matters: each even entry and the one after it are the two filter sends of one source,
    // and the pair check below relies on that.
    static const std::array<const char*, 12> kMixer = {
        "Mixer_Vco1_ToSteiner_A",  "Mixer_Vco1_ToLadder_A",  "Mixer_Vco2_ToSteiner_A",  "Mixer_Vco2_ToLadder_A",
        "Mixer_Noise_ToSteiner_A", "Mixer_Noise_ToLadder_A", "Mixer_Vco1_ToSteiner_B",  "Mixer_Vco1_ToLadder_B",
        "Mixer_Vco2_ToSteiner_B",  "Mixer_Vco2_ToLadder_B",  "Mixer_Noise_ToSteiner_B", "Mixer_Noise_ToLadder_B"};
    // Reports only values strictly between the limits. 0.5 is reported, while 0.25 and 0.746 pass;
    // the upper limit lies a little below the 0.75 named in the text.
    for (const char* name : kMixer)
        if (const float* value = in.Find(name); value != nullptr && *value > 0.25f && *value < 0.745f)
            in.Guideline(std::string(name) +
                         " is not at 0.25 or 0.75 (Which are actually 0 and 1). Osc should be fully or not routed to "
                         "filters. (Value : " +
                         FormatFixed(*value) + ")");
    // Steps through the table in pairs. A source is reported when both sends are at or below 0.25,
    // for example 0.25 and 0.1, and a pair with a missing parameter is skipped.
    for (std::size_t pair = 0; pair < kMixer.size(); pair += 2)
    {
        const float* first = in.Find(kMixer[pair]);
        const float* second = in.Find(kMixer[pair + 1]);
        if (first != nullptr && second != nullptr && *first <= 0.25f && *second <= 0.25f)
            in.Guideline(std::string("VCO1, VCO2 And Noise should be fully routed to at least one filter (") +
                         kMixer[pair] + " = " + FormatFixed(*first) + ", " + kMixer[pair + 1] + " = " +
                         FormatFixed(*second) + ")");
    }

    static const std::array<const char*, 20> kStyles = {
        "Acid", "Aggressive", "Ambient", "Bizarre", "Bright", "Complex", "Dark",  "Digital", "Ensemble", "Evolving",
        "FM",   "Funky",      "Hard",    "Long",    "Noise",  "Quiet",   "Short", "Simple",  "Soft",     "Soundtrack"};
    const CharacteristicsMap& characteristics = in.preset.mId.mCharacteristics;
    if (characteristics.empty())
        in.Failure("No selected style");
    // Every value of every group must be in the list, spelled alike: "acid" fails where "Acid"
    // passes. Each mismatch is a failure of its own.
    for (const auto& [group, values] : characteristics)
        for (const std::string& value : values)
            if (std::find(kStyles.begin(), kStyles.end(), value) == kStyles.end())
                in.Failure("'" + value + "' is not an allowed style");
}

// ---------------------------------------------------------------- Brantle

std::int32_t Steps(float value, float steps, std::int32_t highest)
{
    // Truncated and limited to 0 to `highest`: 0.5 in 8 steps gives 4, and 0.95 gives 7.6 and is
    // held at 7. NaN falls under the first test and gives 0.
    const float product = value * steps;
    if (!(product > 0.0f))
        return 0;
    if (product >= static_cast<float>(highest))
        return highest;
    return static_cast<std::int32_t>(product);
}

void RuleBrantle(RuleInput& in)
{
    bool wheelAssigned = false;
    // Amount and destination must both be set for the same destination number. An amount of 0.5
    // counts as no modulation, while a missing one reads as 0 and counts as set.
    for (std::int32_t d = 5; d <= 10 && !wheelAssigned; ++d)
        wheelAssigned = in.Value("ModMatrixAmount_Src8_Dest" + Decimal(d)) != 0.5f &&
                        in.Value("ModMatrixDest" + Decimal(d)) != 0.0f;
    if (!wheelAssigned)
        in.Failure(": Modwheel is not assigned");
    for (std::int32_t j = 1; j <= 2; ++j)
    {
        if (in.Value("FX" + Decimal(j) + "_ModuleType") == 0.0f)
            in.Failure(": No FX is selected on slot " + Decimal(j));
        // A missing bypass parameter reads as 0 and so is reported as bypassed.
        if (in.Value("FX" + Decimal(j) + "_Bypass") == 0.0f)
            in.Failure(": FX " + Decimal(j) + " is bypassed");
    }
    // The steps start at 0, so adding 1 gives 1 to 8 unison voices and 1 to 10 for the polyphony.
    const std::int32_t unison = Steps(in.Value("UnisonNb"), 8.0f, 7) + 1;
    const std::int32_t poly = Steps(in.Value("Polyphony"), 10.0f, 9) + 1;
    if (poly < 9)
    {
        // A unison value of 0.5 gives 5 and a polyphony value of 0.25 gives 3; as 3 is below 5,
        // the text suggests 15. With both at 4 this test is false, so it cannot coincide with the
        // next one.
        if (poly < unison)
            in.Guideline("Uni = " + Decimal(unison) + " and poly = " + Decimal(poly) +
                         ". You should consider changing the poly to " + Decimal(unison * poly));
        if (in.Value("UnisonOn") <= 0.5f && poly == 4 && unison == 4)
            in.Guideline("Poly and unison are equal to 4. Maybe switch to 8/8 configuration");
    }
}

bool IsTemplate(const PresetData& preset)
{
    return preset.mId.mType == "Template";
}
} // namespace

// ---------------------------------------------------------------- shared operations

std::vector<std::size_t> CollectActiveFx(PresetData& preset)
{
    // Gives table rows, not slot numbers, in slot order. Two slots holding the same switched-on
    // effect yield its row twice, which the reorder uses to detect the clash. Unknown selectors
    // are skipped without a report.
    std::vector<std::size_t> active;
    for (std::int32_t slot = 1; slot <= 5; ++slot)
    {
        std::size_t row = 0;
        const FxSlotEffect* effect = FindFxRow(preset.mFloatValues[FxSlotName(slot)], row);
        if (effect != nullptr && preset.mFloatValues[effect->mOnOffParameter] != 0.0f)
            active.push_back(row);
    }
    return active;
}

// Takes the preset as modifiable because the lookups add missing parameters. An unknown selector
// is reported on each call, so calling this twice for such a slot gives two findings.
bool IsFxSlotActive(PresetData& preset, std::int32_t slot, PresetCheckReport& warnings, std::int32_t presetIndex)
{
    std::size_t row = 0;
    const FxSlotEffect* effect = FindFxRow(preset.mFloatValues[FxSlotName(slot)], row);
    if (effect == nullptr)
    {
        warnings.AddFinding(kIssueUnknownFxSlot, "[Tremont] " + preset.mId.mName, preset, presetIndex);
        return false;
    }
    return preset.mFloatValues[effect->mOnOffParameter] > 0.0f;
}

bool IsMatrixSourceUsed(const PresetData& preset, std::int32_t source)
{
    for (std::int32_t k = 0; k < 64; ++k)
    {
        const auto found = preset.mFloatValues.find("Matrix_ConnectionMap_" + Decimal(k));
        // Connections below 0.5 are ignored. The negated comparison also drops NaN, and the last
        // test drops infinity, which could not be converted below.
        if (found == preset.mFloatValues.end() || !(found->second >= 0.5f) || !std::isfinite(found->second))
            continue;
        // A 14-bit word: the source in bits 7 to 13.
        const double scaled = std::trunc((static_cast<double>(found->second) - 0.5) * 16384.0);
        // The remainder is taken before the cast so that large values stay in range. A value of
        // 0.5703125 gives 0.0703125 * 16384 = 1152, and 1152 >> 7 is source 9.
        const auto word = static_cast<std::uint32_t>(std::fmod(scaled, 16384.0)) & 0x3FFFu;
        if (static_cast<std::int32_t>((word >> 7) & 0x7Fu) == source)
            return true;
    }
    return false;
}

// Expects the instrument index in the preset's identity to be set. The flag is only ever raised
// here, not cleared, so the caller has to initialise it.
void RunInstrumentRules(PresetCheckReport& errors, PresetCheckReport& warnings, PresetData& preset,
                        std::int32_t presetIndex, bool& modified)
{
    RuleInput in{errors, warnings, preset, presetIndex, modified};
    const std::int32_t instrument = preset.mId.mInstrumentIndex;
    const bool isDefault = preset.mId.mName == "Default";
    // An index without a case gets no rules and no finding. Some cases leave out templates or the
    // preset named "Default", so new rule sets need that choice made here.
    switch (instrument)
    {
    case 14:
        RuleTremont(in);
        break;
    case 12:
        RuleMarisel(in);
        break;
    case 3:
        if (!IsTemplate(preset))
            RuleBrenn(in);
        break;
    case 7:
        if (!IsTemplate(preset))
            ModWheelNote(in);
        break;
    case 8:
        if (!IsTemplate(preset))
            RuleTolk(in);
        break;
    case 6:
        if (!IsTemplate(preset))
            RuleSaltiro(in);
        break;
    case 4:
        RuleVedrin(in);
        break;
    case 5:
        RuleOskal(in);
        break;
    case 13:
        RuleQ47(in);
        break;
    case 26:
        // The slot rule is applied only to presets with exactly ten children; others pass without
        // a finding.
        if (preset.mChildren.size() == 10)
            RuleOrvik(in);
        break;
    case 25:
        RuleFennick(in);
        break;
    case 28:
        RuleAmbrel(in);
        break;
    case 59:
        RuleTessaly(in);
        break;
    case 60:
        RuleOndine(in);
        break;
    case 22:
        if (!isDefault)
            RuleLumora(in);
        break;
    case 48:
        RuleFerrow(in);
        break;
    case 51:
        if (!isDefault)
            RuleBrantle(in);
        break;
    default:
        break;
    }
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
