/*
 * Gives a remote console access to the plugin component: parameters, macro mappings, the preset
 * browser and bundle imports. Most calls look up the component's current object, forward to it and
 * turn a null result into an empty value, false or nullopt. Parameter queries go through
 * FindDescriptor, which resolves an id within one instrument's description, while value reads and
 * edits go to the live component. Bundle import takes two steps that share mPendingImport:
 * ImportPresetBundle fills it and AddPresetsToDataBase empties it. The host keeps a reference to
 * the component, which therefore has to outlive it.
 */
#include "wrapperlib/src/VST3/ComponentRemoteHost.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetBundle.h"
#include "juceveloranlib/src/PresetBrowser/BundleImport.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include <algorithm>
#include <exception>

namespace Veloran::WrapperLib
{
using JuceVeloranLib::PresetBrowserController;
using JuceVeloranLib::PresetData;

namespace
{
// Can return null, so each caller tests the result before using it.
PresetBrowserController* BrowserOf(BaseController& component)
{
    return component.GetPresetBrowserController();
}
} // namespace

// The browser as the console uses it; every call finds the browser again, so
// a browser replaced by the preset manager is never used stale.
class ComponentRemoteHost::PresetBrowserLink : public IRemotePresetBrowser
{
public:
    explicit PresetBrowserLink(BaseController& component) : mComponent(component) {}

    int GetResultCount() override
    {
        auto* browser = BrowserOf(mComponent);
        // The console steps through the page's results: a page still waiting lists them first.
        if (browser != nullptr)
            browser->EnsureViewAttached();
        return browser != nullptr ? static_cast<int>(browser->GetModel().mResults.size()) : 0;
    }
    int GetCurrentResultIndex() override
    {
        auto* browser = BrowserOf(mComponent);
        // -1 stands for no browser, since 0 is a valid position in the results.
        return browser != nullptr ? browser->GetModel().mCurrentIndex : -1;
    }
    bool SelectResultAt(int index) override
    {
        auto* browser = BrowserOf(mComponent);
        return browser != nullptr && browser->SelectResultAt(index);
    }
    std::string GetCurrentPresetName() override
    {
        auto* browser = BrowserOf(mComponent);
        return browser != nullptr ? browser->GetCurrentPresetId().mName : std::string();
    }
    bool LoadPresetFromPath(int mode, int slot, const std::string& path, int source, bool /*flag*/) override
    {
        auto* browser = BrowserOf(mComponent);
        // Any nonzero mode becomes true. The last argument of the interface is not used.
        return browser != nullptr && browser->LoadPresetFromPath(mode != 0, slot, path, source);
    }
    bool PackNameExists(const std::string& bank) override
    {
        auto* browser = BrowserOf(mComponent);
        return browser != nullptr && browser->PackNameExists(bank);
    }
    bool PresetNameExists(const std::string& preset) override
    {
        auto* browser = BrowserOf(mComponent);
        return browser != nullptr && browser->PresetNameExists(preset);
    }
    // An empty result means either no match or no browser; the caller cannot tell the two apart.
    std::vector<RemoteFoundPreset> FindPresets(const std::string& preset, const std::string& bank,
                                               std::uint32_t instrumentId) override
    {
        std::vector<RemoteFoundPreset> result;
        auto* browser = BrowserOf(mComponent);
        if (browser == nullptr)
            return result;
        std::vector<std::pair<std::string, std::int32_t>> found;
        browser->FindPresetPaths(found, preset, bank, static_cast<std::int32_t>(instrumentId));
        // The browser works with signed keys and the console with unsigned ones, so the number is
        // converted on the way out, as instrumentId is on the way in.
        for (const auto& [path, key] : found)
            result.push_back({path, static_cast<std::uint32_t>(key)});
        return result;
    }
    std::vector<std::string> FindPresetNames(const std::string& partial, const std::string& bank,
                                             std::uint32_t instrumentId) override
    {
        std::vector<std::string> names;
        // The browser fills the list in place; without one the list stays empty. The two methods
        // below work the same way, each completing one part of the preset, bank and instrument
        // triple with the other parts as filters.
        if (auto* browser = BrowserOf(mComponent))
            browser->CompletePresetNames(names, partial, bank, static_cast<std::int32_t>(instrumentId));
        return names;
    }
    std::vector<std::string> FindBankNames(const std::string& partial, const std::string& preset,
                                           std::uint32_t instrumentId) override
    {
        std::vector<std::string> names;
        if (auto* browser = BrowserOf(mComponent))
            browser->CompletePackNames(names, partial, preset, static_cast<std::int32_t>(instrumentId));
        return names;
    }
    std::vector<std::string> FindInstrumentNames(const std::string& partial, const std::string& preset,
                                                 const std::string& bank) override
    {
        std::vector<std::string> names;
        if (auto* browser = BrowserOf(mComponent))
            browser->CompleteInstrumentNames(names, partial, preset, bank);
        return names;
    }
    bool DeleteBank(const std::string& bank) override
    {
        auto* browser = BrowserOf(mComponent);
        // False covers a missing browser as well as a deletion the browser did not carry out.
        return browser != nullptr && browser->DeleteBank(bank);
    }

private:
    BaseController& mComponent;
};

// The link stores only the component reference, so the host can be created before any preset
// browser exists.
ComponentRemoteHost::ComponentRemoteHost(BaseController& component)
    : mComponent(component), mBrowserLink(std::make_unique<PresetBrowserLink>(component))
{}

// Defined here, where PresetBrowserLink is a complete type; a unique_ptr to it cannot be destroyed
// where the class is only declared.
ComponentRemoteHost::~ComponentRemoteHost() = default;

bool ComponentRemoteHost::IsMessageThread()
{
    return PluginMessageLoop::GetInstance().IsMessageThread();
}

// No other method in this class posts its work, so a caller on another thread has to use this for
// calls that belong on the message thread. The result tells whether the loop took the call.
bool ComponentRemoteHost::PostToMessageThread(std::function<void()> call)
{
    return PluginMessageLoop::GetInstance().Post(std::move(call));
}

std::uint32_t ComponentRemoteHost::GetSlotInstrumentId(std::uint32_t slot)
{
    return mComponent.GetSlotInstrumentId(slot);
}

std::optional<ParamId> ComponentRemoteHost::FindParamId(std::uint32_t instrumentId, const std::string& name)
{
    return mComponent.GetInstrumentParamDescProxy().GetParamIdFromName(instrumentId, name);
}

// Returns a pointer into the instrument's description, not a copy, or null if the instrument has
// no description or the id lies outside its list.
const ParameterDescriptor* ComponentRemoteHost::FindDescriptor(std::uint32_t instrumentId, ParamId id) const
{
    const InstrumentParamDesc* descriptions =
        mComponent.GetInstrumentParamDescProxy().GetInstrumentParamDesc(instrumentId);
    if (descriptions == nullptr)
        return nullptr;
    const std::uint32_t index = GetParamIdIndex(id);
    // The same index can occur in both lists, so the internal flag of the id must choose the list
    // before the index is used.
    const auto& list =
        IsInternalParamId(id) ? descriptions->mInternalParamDescriptors : descriptions->mVstParamDescriptors;
    // Index 5 in a list of 5 gives null, because the last valid index is 4.
    return index < list.size() ? &list[index] : nullptr;
}

std::optional<RemoteParamInfo> ComponentRemoteHost::GetParamInfo(std::uint32_t instrumentId, ParamId id)
{
    const ParameterDescriptor* descriptor = FindDescriptor(instrumentId, id);
    if (descriptor == nullptr)
        return std::nullopt;
    RemoteParamInfo info;
    info.mName = descriptor->mName;
    // The type of the default value decides whether the parameter counts as a float, so no live
    // parameter is needed for this.
    info.mIsFloat = descriptor->mDefaultValue.IsFloat();
    info.mItemCount = static_cast<std::uint32_t>(descriptor->GetNbItems());
    // The descriptor's kind decides: a discrete parameter whose list is empty
    // has no value to set.
    info.mIsDiscrete = descriptor->mType == kParamTypeDiscrete;
    info.mLower = descriptor->mMapping.GetMin();
    info.mUpper = descriptor->mMapping.GetMax();
    return info;
}

// An unknown parameter returns the value unconverted, so 0.7 comes back as 0.7; callers that must
// notice this should ask GetParamInfo first. Known values are narrowed to float before mapping.
double ComponentRemoteHost::MappedToNormalized(std::uint32_t instrumentId, ParamId id, double value)
{
    const ParameterDescriptor* descriptor = FindDescriptor(instrumentId, id);
    return descriptor != nullptr ? descriptor->mMapping.MappedToNormalized(static_cast<float>(value)) : value;
}

double ComponentRemoteHost::NormalizedToMapped(std::uint32_t instrumentId, ParamId id, double normalized)
{
    const ParameterDescriptor* descriptor = FindDescriptor(instrumentId, id);
    return descriptor != nullptr ? descriptor->mMapping.NormalizedToMapped(static_cast<float>(normalized)) : normalized;
}

// Reads the live parameter instead of the description, so an id that is described but has no
// parameter in the component gives nullopt, as does a value that is not a float.
std::optional<double> ComponentRemoteHost::GetNormalizedValue(ParamId id)
{
    ParamInterface* param = mComponent.FindParamInterface(id);
    if (param == nullptr)
        return std::nullopt;
    const ParamValue& value = param->GetValue();
    if (!value.IsFloat())
        return std::nullopt;
    return value.GetFloat();
}

bool ComponentRemoteHost::PerformEdit(int changeSource, ParamId id, float value)
{
    // The number is cast without a range check, so the caller must pass a valid ChangeSource.
    return mComponent.performEdit(static_cast<ChangeSource>(changeSource), id, value);
}

// Plain parameters come first, then internal ones. A position in the result is therefore not a
// parameter index: with 3 plain names, the first internal one is at position 3 but has index 0 in
// its own list.
std::vector<std::string> ComponentRemoteHost::GetParamNames(std::uint32_t instrumentId)
{
    std::vector<std::string> names;
    const InstrumentParamDesc* descriptions =
        mComponent.GetInstrumentParamDescProxy().GetInstrumentParamDesc(instrumentId);
    if (descriptions == nullptr)
        return names;
    for (const auto& descriptor : descriptions->mVstParamDescriptors)
        names.push_back(descriptor.mName);
    for (const auto& descriptor : descriptions->mInternalParamDescriptors)
        names.push_back(descriptor.mName);
    return names;
}

bool ComponentRemoteHost::GetMappedParam(ParamId source, ParamId& target, std::uint32_t index)
{
    const ParamMappingMgr* mapping = mComponent.GetParamMappingMgr();
    std::int32_t destination = kNoParam;
    // target is written only on success; on failure the caller's variable keeps its value.
    if (mapping == nullptr || !mapping->FindMappingTarget(static_cast<std::int32_t>(source), destination, index))
        return false;
    target = static_cast<ParamId>(destination);
    return true;
}

std::vector<ParamId> ComponentRemoteHost::GetMappingGroupParamIds()
{
    std::vector<ParamId> ids;
    const ParamMappingMgr* mapping = mComponent.GetParamMappingMgr();
    if (mapping == nullptr)
        return ids;
    // The parameters whose mappings show_macro prints: the macros and the
    // owners of every family's entries (mirrored and hardware-mapped
    // parameters); the mapping parameters only hold targets.
    const auto add = [&ids](std::int32_t id) {
        // Entries without a parameter hold kNoParam; cast to ParamId they would look like a real
        // id.
        if (id != kNoParam)
            ids.push_back(static_cast<ParamId>(id));
    };
    // Ids come out slot by slot, macros before family sources. Nothing removes duplicates, so an
    // id found in two places is listed twice.
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        const SlotMappingData& data = mapping->GetSlot(slot);
        for (const std::int32_t id : data.mMacroParamIds)
            add(id);
        for (const auto& [name, family] : data.mFamilies)
            for (const std::int32_t id : family.mSourceIds)
                add(id);
    }
    return ids;
}

IRemotePresetBrowser* ComponentRemoteHost::GetPresetBrowser()
{
    // The browser is checked only to report whether one exists now. The link looks it up again on
    // each call, so a pointer obtained earlier still copes if the browser goes away. The host owns
    // the link.
    return BrowserOf(mComponent) != nullptr ? mBrowserLink.get() : nullptr;
}

std::uint32_t ComponentRemoteHost::GetInstrumentIndexFromName(const std::string& name)
{
    const std::int32_t index = JuceVeloranLib::GetInstrumentIndexFromName(name);
    // Zero and negative results all become 0, which callers read as not found. Cast directly, -1
    // would turn into 4294967295 and pass for an index.
    return index > 0 ? static_cast<std::uint32_t>(index) : 0;
}

std::uint32_t ComponentRemoteHost::GetInstrumentIndexFromKey(const std::string& key)
{
    const std::int32_t index = JuceVeloranLib::GetInstrumentIndexFromKey(key);
    return index > 0 ? static_cast<std::uint32_t>(index) : 0;
}

void ComponentRemoteHost::AddStatsEvent(const std::string& category, const std::string& name, int count)
{
    // Without a preset manager the event is dropped and not kept for later.
    if (PresetManager* manager = mComponent.GetPresetManager())
        manager->SendStatsEvent(category, name, count);
}

// createdPresets is left untouched, so the caller sees an import that created nothing.
void ComponentRemoteHost::ImportSysexFile(const std::string& path, std::vector<std::string>& /*createdPresets*/,
                                          const std::string& /*folderKind*/)
{
    // This instrument has no hardware sysex format to convert.
    VLOG("internal", 3, "no sysex import for this instrument: ", path);
}

// Reads a bundle and holds its presets for AddPresetsToDataBase. Names are appended to
// importedPresets without clearing it, and they are added even when the import is not clean and
// the method returns false.
bool ComponentRemoteHost::ImportPresetBundle(const std::string& path, std::vector<std::string>& importedPresets)
{
    PresetManager* manager = mComponent.GetPresetManager();
    if (manager == nullptr)
        return false;
    std::vector<PresetData> presets;
    // Cleared first, so after a failed import a later AddPresetsToDataBase cannot save the presets
    // of an earlier bundle.
    mPendingImport.clear();
    try
    {
        // The browser's check: a bank or preset name that is no file name
        // refuses the bundle before a sample is written.
        const bool clean = JuceVeloranLib::ImportUserBundle(manager, path, presets);
        if (presets.empty())
            return false;
        // The names must be read before the presets are moved into mPendingImport below.
        for (const PresetData& preset : presets)
            importedPresets.push_back(preset.GetPresetName());
        // What an import that is not clean read is not saved: it wrote nothing.
        if (clean)
            mPendingImport = std::move(presets);
        return clean;
    }
    catch (const std::exception& error)
    {
        // Only exceptions derived from std::exception end up as false; others pass through to the
        // caller.
        VLOG("internal", 4, "could not import the bundle ", path, " : ", error.what());
        return false;
    }
}

// The list of names is ignored: what gets saved is the content of mPendingImport, whatever the
// caller passes.
void ComponentRemoteHost::AddPresetsToDataBase(const std::vector<std::string>& /*presets*/, bool flag)
{
    // The presets of the last bundle import: saved into one pack under names
    // the database does not know yet, and listed.
    PresetManager* manager = mComponent.GetPresetManager();
    // Without a preset manager the pending presets are kept, so a later call can still save them.
    if (manager == nullptr || mPendingImport.empty())
        return;
    // Taken out of the member before saving, so a repeated call finds nothing and does not add the
    // presets twice. The clear is needed because a moved-from vector is not guaranteed to be
    // empty.
    std::vector<PresetData> presets = std::move(mPendingImport);
    mPendingImport.clear();
    manager->AddPresetsToDataBase(presets, flag);
}

bool ComponentRemoteHost::HasStandaloneHost()
{
    return mComponent.HasStandaloneHost();
}

void ComponentRemoteHost::NotifyStandaloneHost(std::int32_t code, const void* data)
{
    // Neither argument is looked at here; data is passed on as the bare pointer, so it must stay
    // valid at least for the duration of the call.
    mComponent.NotifyStandaloneHost(code, data);
}

IRemoteEditor* ComponentRemoteHost::GetMainUIBuilder()
{
    return mComponent.GetMainUIBuilder();
}
} // namespace Veloran::WrapperLib
