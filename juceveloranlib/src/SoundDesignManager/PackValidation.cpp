// The selection of the sound-design tools (a pack or the browser's result
// list), the validation of its presets and the repair of what it finds.
#include "basictools/StringUtils.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/SoundDesignManager/ControllerSoundDesigner.h"
#include "juceveloranlib/src/SoundDesignManager/InstrumentRules.h"
#include "juceveloranlib/src/SoundDesignManager/PresetChecks.h"
#include "juceveloranlib/src/SoundDesignManager/SpellChecker.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
namespace
{
// The instruments whose presets refer to sample files.
constexpr std::array<std::int32_t, 17> kSampleInstruments = {15, 22, 26, 34, 35, 52, 53, 60, 67,
                                                             69, 71, 75, 77, 78, 82, 84, 86};
// Instruments whose comments are not spell-checked.
constexpr std::array<std::int32_t, 2> kNoSpellingInstruments = {16, 18};

// Linear search is enough for these short tables. N is deduced from the array, so tables of
// different lengths share one function.
template <std::size_t N>
bool IsOneOf(std::int32_t value, const std::array<std::int32_t, N>& values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Removes trailing blanks in every call and leading ones only when front is true.
void TrimBlanks(std::string& text, bool front)
{
    // The blanks are spelled out, so the result depends neither on the locale nor on the sign of
    // char.
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    while (!text.empty() && isSpace(text.back()))
        text.pop_back();
    std::size_t first = 0;
    while (front && first < text.size() && isSpace(text[first]))
        ++first;
    // With front false, first is still 0 here and nothing is erased.
    text.erase(0, first);
}

// The issue's path with the last component replaced by the new name.
std::string PathWithName(const std::string& path, const std::string& oldName, const std::string& newName)
{
    // An empty old name would match at the end of any path, so it is treated as not found and the
    // new name is simply appended. "Factory/Pads/Soft_Pad" with "Soft_Pad" and "Soft Pad" gives
    // "Factory/Pads/Soft Pad"; text after the old name is dropped too.
    const std::size_t at = oldName.empty() ? std::string::npos : path.rfind(oldName);
    return (at == std::string::npos ? path : path.substr(0, at)) + newName;
}

// The issue's path with the pack folder replaced.
std::string PathWithPack(const std::string& path, const std::string& oldPack, const std::string& newPack,
                         const std::string& name)
{
    // The slashes on both sides keep the pack from matching inside a longer folder name.
    // "User/Old_Pack/Lead" is found at 4, the cut at 5 keeps "User/", and the new pack and the
    // name follow it.
    const std::size_t at = path.rfind("/" + oldPack + "/");
    return (at == std::string::npos ? path : path.substr(0, at + 1)) + newPack + "/" + name;
}

// ASCII test of the first byte; an empty text fails.
bool StartsWithCapitalOrDigit(const std::string& text)
{
    return !text.empty() && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= '0' && text[0] <= '9'));
}
} // namespace

// ---------------------------------------------------------------- selection

bool ControllerSoundDesigner::SelectPack(const std::string& name)
{
    // A refused call returns before the status or the selection is touched.
    if (RefuseWhileBusy())
        return false;
    SetStatus("Loading Pack " + name, kStatusSuccess);
    const bool resultList = name == kResultListName;
    // The selection has to be set before the presets are fetched, because GetSelectedPresets works
    // from it and not from an argument.
    SetSelection(resultList ? std::string(kResultListName) : name, resultList);
    std::vector<PresetDataId> presets;
    try
    {
        presets = GetSelectedPresets();
    }
    catch (const std::exception& failure)
    {
        SetStatus(failure.what(), kStatusError);
        NotifyStatusChanged();
        return false;
    }
    // Replaces any text that GetSelectedPresets put into the status, such as its request to select
    // a pack.
    if (presets.empty())
        SetStatus("No Preset in bank " + name, kStatusError);
    else
        SetStatus("Selected Pack " + name, kStatusSuccess);
    // Listeners hear of the new pack even when it holds no presets; only the return value tells
    // the caller that the selection is empty.
    NotifyPackChanged();
    NotifyStatusChanged();
    return !presets.empty();
}

std::vector<std::string> ControllerSoundDesigner::GetPackNames()
{
    // Called by the pack selector's mouse handler: a failure is shown, not thrown.
    std::vector<std::string> names;
    try
    {
        PresetBrowserController& browser = Browser();
        // The lambda fills a local by reference, so the sort below relies on RunOnMessageThread
        // coming back only after the lambda has run.
        RunOnMessageThread([&] {
            names = browser.GetPackNamesOfInstrument(2, PresetBrowserController::kAnyMode, OwnInstrumentIndex);
        });
    }
    catch (const std::exception& failure)
    {
        SetStatus(failure.what(), kStatusError);
        NotifyStatusChanged();
        return {};
    }
    // Byte order: capitals sort before small letters.
    std::sort(names.begin(), names.end());
    return names;
}

// Takes the presets from one of two sources: the rows shown in the browser, whose ids are read
// from their files, or a browser query for the selected pack. The selection must be set
// beforehand.
std::vector<PresetDataId> ControllerSoundDesigner::GetSelectedPresets()
{
    // Both parts of the selection are read once at the start, so the rest of the call works with
    // the same values.
    const std::string pack = GetSelectedPack();
    const bool resultList = IsResultListMode();
    PresetBrowserController& browser = Browser();
    std::vector<PresetDataId> presets;
    if (resultList)
    {
        // The rows belong to the message thread; their files are read here.
        std::vector<std::string> paths;
        RunOnMessageThread([&] {
            // A browser page never opened lists its results first.
            browser.EnsureViewAttached();
            for (const PresetResultRow& row : browser.GetModel().mResults)
                paths.push_back(row.filePath);
        });
        for (const std::string& path : paths)
        {
            PresetDataId id;
            // A row whose file can't be read is left out without a message, so the result can be
            // shorter than the list on screen.
            try
            {
                if (PresetData::ReadPresetId(path, id, 3))
                    presets.push_back(std::move(id));
            }
            catch (const std::exception&)
            {}
        }
        return presets;
    }
    // Only the query needs a pack name; the result list has returned above.
    if (pack.empty())
    {
        SetStatus("Please select a pack", kStatusError);
        return {};
    }
    // For the host instrument the query covers the presets of any instrument; otherwise it is
    // limited to the current one.
    const std::int32_t instrument = mInstrumentId == static_cast<std::uint32_t>(PresetHostInstrumentIndex)
                                        ? PresetBrowserController::kAnyInstrument
                                        : static_cast<std::int32_t>(mInstrumentId);
    // The query reads the browser's filter state, which the message thread owns.
    RunOnMessageThread([&] {
        presets = browser.GetPresetsByTypesAndPacks(PresetBrowserController::kAnyMode, pack, 2, "", instrument, "", {});
    });
    return presets;
}

// Copies the selection into mSelectedPresets and spreads 0.75 of the progress over it: 300 presets
// advance it by 0.0025 each. After a cancel the presets gathered so far stay in the list.
void ControllerSoundDesigner::CollectSelectedPresets()
{
    const std::vector<PresetDataId> presets = GetSelectedPresets();
    mSelectedPresets.clear();
    // The test for an empty list avoids a division by zero.
    const double step = presets.empty() ? 0.0 : 0.75 / static_cast<double>(presets.size());
    for (const PresetDataId& id : presets)
    {
        if (IsCancelRequested() || mShuttingDown)
        {
            mProgress = 1.0;
            SetStatus("Selection cancelled", kStatusNotice);
            return;
        }
        mSelectedPresets.push_back(id);
        AddProgress(step);
    }
}

// ---------------------------------------------------------------- validation

void ControllerSoundDesigner::ValidatePack()
{
    // Runs the checks over each selected preset and gathers the results in two reports, errors in
    // mCheckReport and spelling in mSpellReport. Findings carry the preset's position in the
    // selection as their number.
    const std::string pack = GetSelectedPack();
    SetStatus("Validating Pack " + pack, kStatusNotice);
    // Cleared before the presets are fetched, so an empty selection leaves no findings of an
    // earlier run behind.
    mCheckReport.mFindings.clear();
    mSpellReport.mFindings.clear();

    const std::vector<PresetDataId> presets = GetSelectedPresets();
    if (presets.empty())
        return;
    PresetBrowserController& browser = Browser();
    const double step = 0.75 / static_cast<double>(presets.size());
    bool cancelled = false;
    for (std::size_t i = 0; i < presets.size(); ++i)
    {
        // Tested between presets, outside the lock, so a cancel takes effect after the current
        // preset is finished.
        if (IsCancelRequested() || mShuttingDown)
        {
            cancelled = true;
            break;
        }
        // Held for one preset at a time, which lets other threads in between two presets. Since
        // std::mutex isn't recursive, nothing called on this thread in the loop body may lock
        // mTaskMutex again.
        std::lock_guard<std::mutex> lock(mTaskMutex);
        const auto index = static_cast<std::int32_t>(i);
        const PresetDataId& listed = presets[i];
        const std::string path = browser.GetPresetFilePath(listed, true);
        PresetData working;
        bool read = false;
        try
        {
            // An empty path counts as unreadable, just like a failed or throwing read.
            read = !path.empty() && PresetData::ReadPresetFile(path, working, 2);
        }
        catch (const std::exception&)
        {
            read = false;
        }
        // A failed read may have filled part of the preset; the finding below gets a fresh one
        // instead.
        if (!read)
            working = PresetData();
        const std::string relative = listed.GetPresetFilePath("", listed.mFactory);
        // Taken from the file's own contents, not from the listed id. A negative index has no name
        // and leaves the designation starting with "/".
        const std::int32_t instrument = working.mId.mInstrumentIndex;
        const std::string designation =
            (instrument < 0 ? std::string() : GetInstrumentName(static_cast<std::uint32_t>(instrument), true)) + "/" +
            relative;
        if (!read)
        {
            mCheckReport.AddFinding(kIssueUnreadablePreset, designation, working, index);
            SetStatus("Can't read " + designation, kStatusError);
            continue;
        }

        // The function returns one digit or -1, so only 8 and 9 get here; a header without a
        // version digit has already been reported by the function itself.
        if (ReadPresetArchiveVersion(mCheckReport, path, index) > 7)
            mCheckReport.AddFinding(kIssueNewerArchive,
                                    relative + ". This file will not be readbale into released KR6 ZF3 version. You "
                                               "should convert the bank by calling Export To KR6 Format from the "
                                               "menu and then revalidate your pack",
                                    working, index);
        // One flag per preset: a repair of one preset says nothing about the next.
        bool modified = false;
        // A negative index would turn into a huge one in the unsigned conversion, so it is raised
        // to 0 first.
        const bool effect = IsEffectInstrument(static_cast<std::uint32_t>(std::max(instrument, 0)));
        // The selected pack is the accepted one. This call also trims the comment of working, so
        // it comes before the spelling and instrument checks, which then see the trimmed text.
        CheckPresetMetadata(mCheckReport, mSpellReport, working,
                            effect ? kEffectTypesSubtypes : kInstrumentTypesSubtypes,
                            effect ? EffectCharacteristics : InstrumentCharacteristics, {pack}, index, modified);
        CheckPresetNameAgainstDisk(working, mCheckReport, index, std::filesystem::path(path).filename().string());
        // The lambda uses working and index by reference, so the loop has to wait for it before
        // going on.
        if (IsOneOf(instrument, kSampleInstruments) && mPresetManager != nullptr)
            RunOnMessageThread([&] { mPresetManager->CheckPresetSamples(mCheckReport, working, index); });
        if (mSpellChecker != nullptr && !IsOneOf(instrument, kNoSpellingInstruments))
        {
            std::istringstream comment(working.mId.mComment);
            // SpellCheckText appends the misspelled words to this prefix; without any, the message
            // is dropped.
            std::string message = working.mId.mName + ": ";
            if (SpellCheckText(comment, *mSpellChecker, message))
                mSpellReport.AddFinding(kIssueCommentSpelling, message, working, index);
        }
        RunInstrumentRules(mCheckReport, mSpellReport, working, index, modified);
        AddProgress(step);
    }

    mProgress = 1.0;
    // A cancel outranks the findings, as an incomplete run can't give a verdict. Otherwise either
    // report is enough: a single spelling finding makes the pack "not valid".
    if (cancelled)
        SetStatus("Validation cancelled", kStatusNotice);
    else if (!mCheckReport.mFindings.empty() || !mSpellReport.mFindings.empty())
        SetStatus(pack + " is not valid", kStatusNotice);
    else
        SetStatus(pack + " is valid !", kStatusSuccess);
}

// ---------------------------------------------------------------- fixes

bool ControllerSoundDesigner::ApplyFix(PresetCheckFinding& issue)
{
    // Repairs only the copy of the preset inside the issue, together with the issue's path;
    // CommitFix writes the result to disk. Most cases test the repaired text again and return
    // whether it now passes.
    if (RefuseWhileBusy())
        return false;
    PresetData& preset = issue.mPreset;
    PresetDataId& id = preset.mId;
    // The path helpers search for these names, so both must be present.
    if (id.mName.empty() || id.mPackName.empty())
        return false;
    // Copies, because the cases change id in place while the two lambdas still need the old names
    // to find their place in the path.
    const std::string oldName = id.mName;
    const std::string oldPack = id.mPackName;
    const auto renamed = [&] { issue.mPath = PathWithName(issue.mPath, oldName, id.mName); };
    const auto repacked = [&] { issue.mPath = PathWithPack(issue.mPath, oldPack, id.mPackName, id.mName); };

    switch (issue.mCode)
    {
    case kIssueCommentCapital:
        if (id.mComment.empty())
            return false;
        if (id.mComment[0] >= 'a' && id.mComment[0] <= 'z')
            id.mComment[0] = static_cast<char>(id.mComment[0] - 'a' + 'A');
        // Only a to z can be raised, so a comment that starts with another sign fails here.
        // Instrument 26 may start with ".IN", the same exception that CheckPresetMetadata makes.
        return StartsWithCapitalOrDigit(id.mComment) || (id.mInstrumentIndex == 26 && id.mComment.rfind(".IN", 0) == 0);
    case kIssueCommentFinalMark:
    {
        // Trailing blanks go first, or the full stop would stand apart from the last word: "Warm
        // pad " becomes "Warm pad."
        TrimBlanks(id.mComment, false);
        id.mComment += ".";
        const char last = id.mComment.back();
        return last == '.' || last == '?' || last == '!';
    }
    case kIssueNameOpenParenthesis:
        ReplaceAll(id.mName, "( ", "(");
        renamed();
        return id.mName.find("( ") == std::string::npos;
    case kIssueNameCloseParenthesis:
        ReplaceAll(id.mName, " )", ")");
        renamed();
        return id.mName.find(" )") == std::string::npos;
    case kIssueNameUnderscore:
        ReplaceAll(id.mName, "_", " ");
        renamed();
        return id.mName.find('_') == std::string::npos;
    case kIssueNameTitleCase:
        ApplyTitleCase(id.mName);
        renamed();
        return PassesTitleCaseTest(id.mName);
    case kIssuePackUnderscore:
        ReplaceAll(id.mPackName, "_", " ");
        // Underscores at the ends have just become blanks, so they are cut on both sides:
        // "_Drones_" ends up as "Drones".
        TrimBlanks(id.mPackName, true);
        repacked();
        return id.mPackName.find('_') == std::string::npos;
    case kIssueVariation:
        // Finds the failing part again, in the order used by the check, since the finding doesn't
        // say which part it was. One call updates one part.
        for (std::uint32_t part = 0; part <= 2; ++part)
            if (!CheckVariation(preset, part))
            {
                preset.UpdatePartVariationIndex(part);
                break;
            }
        return true;
    case kIssueFactory:
        if (!id.mFactory)
        {
            id.mFactory = true;
            const std::string user = "User/" + id.mPackName + "/" + id.mName;
            // The path follows the flag: "User/Pads/Soft" becomes "Factory/Pads/Soft". A path
            // without this user part is left as it is.
            const std::size_t at = issue.mPath.rfind(user);
            if (at != std::string::npos)
                issue.mPath = issue.mPath.substr(0, at) + "Factory/" + id.mPackName + "/" + id.mName;
        }
        return true;
    case kIssueFavorite:
        id.mFavorite = false;
        return true;
    case kIssueStyles:
        id.FilterCharacteristics();
        return true;
    case kIssueSubtype:
        id.FixTypeFromSubtype();
        return true;
    case kIssueMainSlotMacro:
        // Part 0 is the main slot, where the check found the leftover mappings.
        preset.RemoveMacrosParameters(0);
        return true;
    case kIssuePackTitleCase:
        ApplyTitleCase(id.mPackName);
        repacked();
        return PassesTitleCaseTest(id.mPackName);
    // Other codes leave the preset unchanged and still return true, so true doesn't mean that
    // something was edited.
    default:
        return true;
    }
}

// Writes the repaired preset, brings both reports up to date and refreshes the browser. With
// report false the caller gets only the return value and has to show the outcome itself.
bool ControllerSoundDesigner::CommitFix(PresetCheckFinding& issue, bool report)
{
    if (RefuseWhileBusy())
        return false;
    // Called by the fix buttons: a failure is shown, not thrown.
    PresetBrowserController* found = dynamic_cast<PresetBrowserController*>(
        mPresetManager != nullptr ? mPresetManager->GetBrowserController() : nullptr);
    // Reached without a preset manager, without a browser, or with a browser controller of another
    // type.
    if (found == nullptr)
    {
        SetStatus(kNoBrowserText, kStatusError);
        NotifyStatusChanged();
        return false;
    }
    PresetBrowserController& browser = *found;
    // Opens the edit before the store, so that the outcome read below belongs to this preset.
    StartEdit();
    const bool saved = StorePreset(issue.mSecondPath, issue.mPreset, true);
    const std::string name = issue.mPreset.mId.mName;
    if (saved)
    {
        // The other issues of the preset now point at the file written.
        const EditOutcome outcome = GetEditOutcome();
        if (!outcome.mChanged.empty())
            issue.mPath = outcome.mChanged.back();
        // A copy, so the argument stays stable if issue is itself an element of one of the reports
        // being updated.
        const PresetCheckFinding fixed = issue;
        mSpellReport.UpdateFinding(fixed);
        mCheckReport.UpdateFinding(fixed);
    }
    // Done after a failed store as well, so the list is brought up to date in either case.
    RunOnMessageThread([&] {
        browser.DeleteOrphanEntries(true);
        browser.UpdateSmartFilledControllers(false);
        browser.UpdatePresetList(true, true);
    });
    if (report)
    {
        if (saved)
            SetStatus("Fixed " + name, kStatusSuccess);
        else
            SetStatus("Error when trying to fix " + name, kStatusError);
        NotifyStatusChanged();
        NotifyModelChanged();
    }
    return saved;
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
