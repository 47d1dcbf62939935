// One named parameter across the presets of the selection: the presets whose
// value compares true go into the browser's result list and a table, or the
// parameter gets one value in every preset.
#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/SoundDesignManager/ControllerSoundDesigner.h"
#include "juceveloranlib/src/SoundDesignManager/ExportFormats.h"

#include <locale>
#include <sstream>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
namespace
{
std::string FloatText(float value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

// The whole text read as a float from its first character.
bool ReadWholeFloat(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> std::noskipws >> value;
    return !in.fail() && in.peek() == std::char_traits<char>::eof();
}

// The view the browser showed before it let go, with its panels; a view
// without them (a list alone) is shown the rows all the same.
void ReattachBrowserView(PresetBrowserController& browser, IPresetBrowserView& view)
{
    try
    {
        browser.setBrowserComponent(&view);
    }
    catch (const std::exception& error)
    {
        VLOG("gui", kLogWarning, "[SoundDesign] ", error.what());
    }
}

std::int32_t KeyNumber(const std::string& text)
{
    try
    {
        return text.empty() ? 0 : std::stoi(text);
    }
    catch (const std::exception&)
    {
        return 0;
    }
}
} // namespace

void ControllerSoundDesigner::FilterPresetsByParameter(const std::string& name, ParameterComparison comparison,
                                                       float value)
{
    SetStatus("Filtering all the presets for the parameter " + name, kStatusNotice);
    // The parts of a host preset name their parameters "_Slot<n>_"; the search looks at part 1.
    const std::string key = mPresetHostPack ? "_Slot1_" + name : name;
    PresetBrowserController& browser = Browser();
    const std::vector<PresetDataId> presets = GetSelectedPresets();

    std::vector<PresetResultRow> rows;
    for (const PresetDataId& listed : presets)
    {
        std::string path;
        PresetData data;
        if (!ReadListedPreset(listed, path, data))
            continue;
        const auto found = data.mFloatValues.find(key);
        if (found == data.mFloatValues.end() || !CompareParameter(found->second, comparison, value))
            continue;
        PresetResultRow row;
        row.mId = listed;
        row.presetKey = KeyNumber(browser.GetModel().GetPresetKeyId(path));
        row.filePath = path;
        row.matchedValue = found->second;
        rows.push_back(std::move(row));
    }
    if (rows.empty())
    {
        SetStatus("No preset match", kStatusNotice);
        return;
    }

    const std::string folder = GetExportFolder();
    RunOnMessageThread([&] {
        std::string target;
        if (ExportTarget(folder, key + ".csv", target))
        {
            std::string text = "Preset,Value\n";
            for (const PresetResultRow& row : rows)
                text += CsvField(row.filePath) + "," + FloatText(row.matchedValue) + "\n";
            WriteExportFile(target, text);
        }
        // When it lets go of its views the browser takes a list it still
        // awaits and ends its search: no list comes in later over the
        // matches. Its view, taken back, shows them as rows put there from
        // outside.
        IPresetBrowserView* view = browser.GetBrowser();
        browser.SetBrowserOpen(false);
        browser.SetBrowserOpen(true);
        if (view != nullptr)
            ReattachBrowserView(browser, *view);
        PresetBrowserModel& model = browser.GetModel();
        model.ClearResults();
        model.mResults.insert(model.mResults.end(), rows.begin(), rows.end());
        SetStatus(std::to_string(rows.size()) + " presets match. See the result list", kStatusSuccess);
        browser.UpdatePresetList(false, false);
        if (IPresetBrowserView* shown = browser.GetBrowser())
        {
            shown->OnResultsChanged();
            shown->ResultSelectionChanged();
        }
    });
}

void ControllerSoundDesigner::SetParameterInAllPresets(const std::string& name, const std::string& value,
                                                       bool createIfMissing)
{
    StartEdit();
    SetStatus("Setting all the presets for the parameter " + name, kStatusNotice);
    const std::vector<PresetDataId> presets = GetSelectedPresets();
    float number = 0.0f;
    const bool isNumber = ReadWholeFloat(value, number);
    const std::string refused = "Can't set the value : " + value + " to parameter: " + name;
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
        if (!isNumber)
        {
            const auto text = data.mStringValues.find(name);
            if (text == data.mStringValues.end())
            {
                SetStatus(refused, kStatusError);
                continue;
            }
            text->second = value;
            StorePreset(path, data);
            continue;
        }
        if (number < 0.0f || number > 1.0f)
        {
            SetStatus("The value must be between 0 and 1", kStatusError);
            continue;
        }
        const auto found = data.mFloatValues.find(name);
        if (found == data.mFloatValues.end() && !createIfMissing)
        {
            SetStatus(refused, kStatusError);
            continue;
        }
        data.mFloatValues[name] = number;
        StorePreset(path, data);
    }
    FinishEdit(name + "  changed to " + value + " for " + std::to_string(presets.size()) + " presets");
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
