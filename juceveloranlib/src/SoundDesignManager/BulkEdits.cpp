// Edits of every preset of the selection in one go. Each preset is read,
// changed and stored: its new file is written first through the atomic
// preset writer and its old file goes only afterwards, so a run that stops
// or fails half-way leaves every preset either as it was or as it was meant
// to become. The outcome lists the presets rewritten and those not saved.
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/SoundDesignManager/ControllerSoundDesigner.h"
#include "juceveloranlib/src/SoundDesignManager/PresetChecks.h"

#include <filesystem>
#include <optional>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
namespace
{
std::string Decimal(std::int64_t number)
{
    return std::to_string(number);
}

// No macro stays no value. The index must not be negative: the cast to an unsigned type would turn
// the -1 used elsewhere for all macros into a huge slot number.
std::optional<std::size_t> AsMacroSlot(const OptionalMacroIndex& macro)
{
    if (!macro)
        return std::nullopt;
    return static_cast<std::size_t>(*macro);
}

// "Setting AAA -> Aaa": a capital after the word's first one becomes small.
std::string NormalizeCase(const std::string& name)
{
    std::string result = name;
    // Set once a word has its capital, and cleared by a space or an underscore alone: "DEEP
    // BASS_TWO" becomes "Deep Bass_Two", but "A-BC" becomes "A-bc". Small letters leave it unset,
    // so "aBC" turns into "aBc".
    bool capitalKept = false;
    for (char& c : result)
    {
        if (c == ' ' || c == '_')
            capitalKept = false;
        else if (c >= 'A' && c <= 'Z')
        {
            if (capitalKept)
                c = static_cast<char>(c + 32);
            capitalKept = true;
        }
    }
    return result;
}

// What the edit of one listed preset asks of the run over the selection.
enum class Next
{
    Advance, // the progress bar moves a step
    Skip,    // on to the next preset; the bar stays
    Stop     // the run ends here, without its closing line
};
} // namespace

// Reads each listed preset and hands it to `edit`, whose answer decides whether the bar moves, the
// preset is passed over or the run ends. False means the run ended early; callers then leave out
// FinishEdit, so the last status stays. Storing is left to `edit`.
template <typename Edit>
bool ControllerSoundDesigner::EditEachListed(const std::vector<PresetDataId>& presets, Halt halt, Unread unread,
                                             Edit edit)
{
    // Each preset is worth an equal share of the bar, 0.25 for four presets. An empty list gets
    // 0.0 in place of a division by zero, and the run then counts as done.
    const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    for (const PresetDataId& listed : presets)
    {
        // Shutdown ends the run in either mode, a cancel request only with
        // Halt::OnCancelOrShutdown. The test comes before the read, so a preset already begun is
        // finished first.
        if ((halt == Halt::OnCancelOrShutdown && IsCancelRequested()) || mShuttingDown)
            return false;
        std::string path;
        PresetData data;
        Next next = Next::Advance;
        // An unreadable preset does not reach `edit`. With Unread::Reported the bar still advances
        // and the run goes on; otherwise the status names the preset and the run stops there.
        if (ReadListedPreset(listed, path, data))
            next = edit(listed, path, data);
        else if (unread == Unread::Reported)
            SetStatus("Error when loading preset", kStatusError);
        else
        {
            SetStatus("Error when loading preset " + listed.mName, kStatusError);
            next = Next::Stop;
        }
        if (next == Next::Stop)
            return false;
        if (next == Next::Advance)
            AddProgress(step);
    }
    return true;
}

// Changes just the name inside the preset's id. StorePreset works out the file path from that id
// and removes the old file if the path has become another one. A failed save does not end the run:
// StorePreset notes it in mEditOutcome, where FinishEdit finds it.
bool ControllerSoundDesigner::RenameEachSelected(const std::function<void(std::string&)>& rename)
{
    return EditEachListed(GetSelectedPresets(), Halt::OnCancelOrShutdown, Unread::Reported,
                          [&](const PresetDataId&, const std::string& path, PresetData& data) {
                              rename(data.mId.mName);
                              StorePreset(path, data);
                              return Next::Advance;
                          });
}

void ControllerSoundDesigner::SetAffix(bool prefix, bool add, const std::string& affix)
{
    StartEdit();
    SetStatus("Setting Affix", kStatusNotice);
    const bool done = RenameEachSelected([&](std::string& name) {
        // With affix "X_" and name "Deep", a prefix gives "X_Deep" and a suffix "DeepX_"; any
        // separator has to be part of the affix.
        if (add)
            name = prefix ? affix + name : name + affix;
        else if (const std::size_t at = affix.empty() ? std::string::npos : name.find(affix); at != std::string::npos)
            name.erase(at, affix.size());
    });
    if (done)
        FinishEdit("Affix Changed");
}

void ControllerSoundDesigner::ConvertPackToMulti()
{
    StartEdit();
    SetStatus("Converting to Multi", kStatusNotice);
    const bool done = EditEachListed(GetSelectedPresets(), Halt::OnCancelOrShutdown, Unread::Stops,
                                     [&](const PresetDataId&, const std::string& path, PresetData& data) {
                                         if (data.mId.mInstrumentIndex == PresetHostInstrumentIndex)
                                             return Next::Skip;
                                         data.ConvertPresetToOndineSlot(1, 1);
                                         StorePreset(path, data);
                                         return Next::Advance;
                                     });
    if (done)
        FinishEdit("Conversion Done");
}

// Clears macro parameters and, where needed, has the instrument build them again. Without a macro
// index, a preset that is not a full host multi just loses the macros of parts 0 to 2 and nothing
// is loaded. With an index, or for a full multi, the preset is loaded into the instrument and the
// result is copied back into `preset`.
void ControllerSoundDesigner::ResetPresetMacros(PresetData& preset, OptionalMacroIndex macro)
{
    const int index = macro ? *macro : -1;
    bool converted = false;
    // Resetting one macro of a plugin preset is done in host form, and `converted` remembers to
    // turn it back at the end. IsFullHostMulti is asked only after this step, so it sees the
    // converted id.
    if (preset.mId.mInstrumentIndex != PresetHostInstrumentIndex && macro)
    {
        preset.ConvertPresetToOndineSlot(1, 0);
        converted = true;
    }
    preset.RemoveMacrosParameters(0, index);
    const bool twoParts = preset.mId.IsFullHostMulti();
    // For one macro of a full multi, parts 1 and 2 keep their parameters here and go to
    // GenerateDefaultMacros further down. In all other cases they are cleared as well.
    if (!(twoParts && macro))
    {
        preset.RemoveMacrosParameters(1, index);
        preset.RemoveMacrosParameters(2, index);
    }
    if (!macro && !twoParts)
        return;
    if (mPresetManager == nullptr)
        return;

    // The instrument rebuilds the macros of the loaded preset.
    bool loaded = false;
    PresetData current;
    // Loading, rebuilding and reading back share one visit to the message thread, so no other work
    // queued there can load something else in between.
    RunOnMessageThread([&] {
        loaded = mPresetManager->SetStateFromPresetData(preset);
        if (!loaded)
            return;
        // Past the early return above, a preset that is not a full multi has a macro index for
        // certain, so the second branch loads that one slot in each of the three parts.
        if (twoParts)
        {
            mPresetManager->GenerateDefaultMacros(1, AsMacroSlot(macro));
            mPresetManager->GenerateDefaultMacros(2, AsMacroSlot(macro));
        }
        else
            for (std::int32_t part = 0; part <= 2; ++part)
                mPresetManager->LoadMacroSlot(part, AsMacroSlot(macro));
        current = mPresetManager->GetCurrentPresetData();
    });
    if (!loaded)
    {
        SetStatus("Error when loading preset " + preset.mId.mName, kStatusError);
        return;
    }
    if (twoParts && !macro)
    {
        current.RemoveMacrosParameters(1);
        current.RemoveMacrosParameters(2);
    }
    if (converted)
        current.ConvertOndineSlotToPluginSingle(1);
    // These five members come from the instrument; the rest of `preset` keeps its values. The id
    // is among them, so StorePreset later derives the file path from the id the instrument gave
    // back.
    preset.mFloatValues = std::move(current.mFloatValues);
    preset.mStringValues = std::move(current.mStringValues);
    preset.mId = std::move(current.mId);
    preset.mChildren = std::move(current.mChildren);
    preset.mChildGroups = std::move(current.mChildGroups);
}

void ControllerSoundDesigner::ResetMacros(OptionalMacroIndex macro)
{
    StartEdit();
    SetStatus("Reseting Macros", kStatusNotice);
    const bool done = EditEachListed(GetSelectedPresets(), Halt::OnShutdown, Unread::Stops,
                                     [&](const PresetDataId&, const std::string& path, PresetData& data) {
                                         ResetPresetMacros(data, macro);
                                         StorePreset(path, data);
                                         return Next::Advance;
                                     });
    if (done)
        FinishEdit("Reset Macros Done");
}

void ControllerSoundDesigner::RenameMacros(OptionalMacroIndex macro)
{
    StartEdit();
    SetStatus("Renaming Macros " + (macro ? Decimal(*macro + 1) : std::string("All")), kStatusNotice);
    const bool done = EditEachListed(GetSelectedPresets(), Halt::OnShutdown, Unread::Stops,
                                     [&](const PresetDataId& listed, const std::string& path, PresetData& data) {
                                         data.SetDefaultMacroNames(macro ? *macro : -1);
                                         // Written back in place; the database row stays as it is.
                                         const bool written = PresetData::WritePresetFile(path, data);
                                         {
                                             // The direct write bypasses StorePreset, which would
                                             // note the result in mEditOutcome, so it is noted
                                             // here. Unlike the edits that go through StorePreset,
                                             // a failed write ends this run.
                                             std::lock_guard<std::mutex> lock(mDataMutex);
                                             (written ? mEditOutcome.mChanged : mEditOutcome.mFailed).push_back(path);
                                         }
                                         if (!written)
                                         {
                                             SetStatus("Error when saving preset " + listed.mName, kStatusError);
                                             return Next::Stop;
                                         }
                                         return Next::Advance;
                                     });
    if (done)
        FinishEdit("Rename Macros Done");
}

void ControllerSoundDesigner::DuplicateFxFromBasePreset(const std::string& baseName)
{
    StartEdit();
    const std::vector<PresetDataId> presets = GetSelectedPresets();
    PresetData base;
    for (const PresetDataId& listed : presets)
        if (listed.mName == baseName)
        {
            std::string path;
            ReadListedPreset(listed, path, base);
        }
    // Name and pack still empty mean that the base was not in the selection or gave no usable
    // data. No preset has been changed up to this point.
    if (base.mId.mName.empty() || base.mId.mPackName.empty())
    {
        SetStatus("Base Preset " + baseName + " not initialized", kStatusError);
        return;
    }
    SetStatus("Duplicate FX from " + baseName, kStatusNotice);
    const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    for (const PresetDataId& listed : presets)
    {
        if (listed.mName == baseName)
            continue;
        if (IsCancelRequested() || mShuttingDown)
            return;
        std::string path;
        PresetData data;
        if (!ReadListedPreset(listed, path, data))
        {
            SetStatus("Error when loading preset " + listed.mName, kStatusError);
            return;
        }
        if (data.mId.mInstrumentIndex != PresetHostInstrumentIndex)
        {
            SetStatus("Preset " + listed.mName + " must be an Ondine preset", kStatusError);
            continue;
        }
        // Matches names that begin with "FXBus"; a shorter name such as "FX" just fails to match.
        // Values are set or added by key, so an FXBus value of the target that the base lacks
        // stays as it is.
        for (const auto& [name, value] : base.mFloatValues)
            if (name.compare(0, 5, "FXBus") == 0)
                data.mFloatValues[name] = value;
        StorePreset(path, data);
        AddProgress(step);
    }
    FinishEdit("Duplicate FX from " + baseName + ": OK");
}

// Saves each selected preset as a variation of this effect instrument. All checks come before the
// loop, so a refused call writes no file. Variation index, pack name and parameter value are set
// together; the index counts from 0, so the third name gives 2.
void ControllerSoundDesigner::ConvertPackToVariation(const std::string& variation)
{
    StartEdit();
    if (variation.empty())
    {
        SetStatus("Variation is empty.", kStatusError);
        return;
    }
    if (!IsEffectInstrument(mInstrumentId))
    {
        SetStatus("This instrument is not an FX.", kStatusError);
        return;
    }
    const auto entry = InstrumentVariations.find(static_cast<std::int32_t>(mInstrumentId));
    if (entry == InstrumentVariations.end() || entry->second.visibleInBrowser)
    {
        SetStatus("This instrument doesn't have variations or they are visible in the browser.", kStatusError);
        return;
    }
    const std::vector<std::string>& names = entry->second.names;
    const auto found = std::find(names.begin(), names.end(), variation);
    if (found == names.end())
    {
        SetStatus("Variation " + variation + " is not a valid variation.", kStatusError);
        return;
    }
    const auto number = static_cast<std::size_t>(found - names.begin());
    const float value = GetVariationNormalizedValue(entry->second, number);

    std::int64_t created = 0;
    std::int64_t replaced = 0;
    const std::vector<PresetDataId> presets = GetSelectedPresets();
    // Captures by reference, so each call reads the counts of that moment: 10 presets with 3
    // created and 2 replaced give 5 left.
    const auto tally = [&] {
        const std::int64_t left = static_cast<std::int64_t>(presets.size()) - created - replaced;
        return "(Presets :" + Decimal(created) + " created, " + Decimal(replaced) + " replaced, " + Decimal(left) +
               " left)";
    };
    SetStatus("Converting to variation " + variation, kStatusNotice);
    const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    for (const PresetDataId& listed : presets)
    {
        if (IsCancelRequested() || mShuttingDown)
        {
            SetStatus("Convertion cancelled " + tally(), kStatusNotice);
            return;
        }
        std::string path;
        PresetData data;
        if (!ReadListedPreset(listed, path, data))
        {
            SetStatus("Error when loading preset " + path + ". " + tally(), kStatusError);
            return;
        }
        data.mId.mVariationIndex = static_cast<std::int32_t>(number);
        data.mId.mPackName = variation;
        data.mFloatValues[entry->second.paramName] = value;
        // An existing file of the variation is replaced by the atomic writer;
        // the preset's old file stays where it is.
        std::error_code error;
        const std::string target = GetSavePath(data);
        // Asked before the save, since afterwards the file would exist in both cases. With the
        // error code a failed lookup does not throw and counts as created, as does an empty
        // target.
        if (!target.empty() && std::filesystem::exists(target, error))
            ++replaced;
        else
            ++created;
        // StorePreset is not used because it would remove the old file. Its bookkeeping in
        // mEditOutcome is therefore done below, with the source path when there is no target.
        const bool saved = SavePresetOnMessageThread(data);
        {
            std::lock_guard<std::mutex> lock(mDataMutex);
            (saved ? mEditOutcome.mChanged : mEditOutcome.mFailed).push_back(target.empty() ? path : target);
        }
        AddProgress(step);
    }
    SetStatus("Convert to Variation" + variation + ": OK " + tally(), kStatusSuccess);
    if (!GetEditOutcome().mFailed.empty())
        FinishEdit("Convert to Variation" + variation + ": OK " + tally());
}

void ControllerSoundDesigner::NormalizeNameCase()
{
    StartEdit();
    SetStatus("Setting AAA -> Aaa", kStatusNotice);
    if (RenameEachSelected([](std::string& name) { name = NormalizeCase(name); }))
        FinishEdit("Conversion Done");
}

// GetSavePath takes the folder from the instrument index, so a new index can lead to another
// folder; StorePreset then writes there first and removes the old file. The run stops for shutdown
// but not for a cancel request, and passes over unreadable presets.
void ControllerSoundDesigner::ChangeInstrumentId(std::int32_t instrumentId)
{
    StartEdit();
    const std::vector<PresetDataId> presets = GetSelectedPresets();
    for (const PresetDataId& listed : presets)
    {
        if (mShuttingDown)
            return;
        std::string path;
        PresetData data;
        if (!ReadListedPreset(listed, path, data))
        {
            SetStatus("Error when loading preset", kStatusError);
            continue;
        }
        data.mId.mInstrumentIndex = instrumentId;
        if (StorePreset(path, data))
            SetStatus("Instrument ID changed to " + GetInstrumentDisplayName(instrumentId) +
                          " - Please reload the bank",
                      kStatusSuccess);
    }
    if (!GetEditOutcome().mFailed.empty())
        FinishEdit("Instrument ID changed to " + GetInstrumentDisplayName(instrumentId) + " - Please reload the bank");
}

// Finds out whether the selected presets share one instrument and whether that is the preset host.
// The first difference settles it: indices 7, 7, 9 end the loop at the third with both flags
// false. An empty selection counts as the same instrument.
void ControllerSoundDesigner::CheckSameInstrument()
{
    // Called by the Utilities tab directly: a failure is shown, not thrown.
    std::vector<PresetDataId> presets;
    try
    {
        presets = GetSelectedPresets();
    }
    catch (const std::exception& failure)
    {
        SetStatus(failure.what(), kStatusError);
        NotifyStatusChanged();
        mSameInstrument = false;
        mPresetHostPack = false;
        return;
    }
    std::int32_t packInstrument = 0;
    for (const PresetDataId& listed : presets)
    {
        std::string path;
        PresetData data;
        ReadListedPreset(listed, path, data);
        const std::int32_t instrument = data.mId.mInstrumentIndex;
        // 0 serves as "none seen yet": leading presets with index 0 set nothing to compare with,
        // but a 0 after another index is a difference.
        if (packInstrument == 0)
        {
            packInstrument = instrument;
            continue;
        }
        if (instrument != packInstrument)
        {
            mSameInstrument = false;
            mPresetHostPack = false;
            return;
        }
    }
    mSameInstrument = true;
    mPresetHostPack = packInstrument == PresetHostInstrumentIndex;
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
