// Output MIDI, hardware controllers and their display, the MIDI
// configurations at start and end, the NKS host and accessibility.

#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/MidiOutputDevice.h"
#include "wrapperlib/src/Midi/OutputHWDisplay.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/Preferences.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VeloranProcessor/HostApplicationDetection.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

// The VST 2 entry's effect and host callback, as the NKS notifier hands them back.
namespace Veloran::NKS
{
// Keeps the effect together with its callback, because the host callback needs the effect as its
// first argument. Null members mean that no VST 2 host is set.
struct Vst2EffectRecord
{
    WrapperLib::Vst2::AEffect* mEffect = nullptr;
    WrapperLib::Vst2::HostCallback mCallback = nullptr;
};
} // namespace Veloran::NKS

namespace Veloran::WrapperLib
{
using namespace Steinberg;

namespace
{
// Host number of Digital Performer in the host detection.
constexpr int kHostNumberDigitalPerformer = 14;
// The key in slot 0's mGuiStrPrefs that holds the chosen controller's name. Under another key,
// choices already stored would no longer be found.
constexpr const char* kControllerSettingKey = "MidiController";

// One flag for the whole process, shared by the component instances in it. Relaxed access is
// enough, as no other data is published through it.
std::atomic<bool> gAccessibilityOn{false};

// A plain function, since the notifier takes a function pointer; the record carries the state
// instead. Without a record or callback it answers 0.
std::intptr_t CallVst2Host(NKS::Vst2EffectRecord* record, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                           void* ptr, float option)
{
    if (record == nullptr || record->mCallback == nullptr)
        return 0;
    return record->mCallback(record->mEffect, opcode, index, value, ptr, option);
}

// Tests by really opening the file for reading, so an existing file that can't be read also counts
// as absent.
bool CanOpen(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}
} // namespace

// Holds the record by value, so the pointer from GetEffectRecord stays valid as long as the bridge
// does, and SetVst2Host can change the effect in place.
class BaseController::Vst2NksBridge final : public NKS::IVst2Effect
{
public:
    bool HasEditor() const override
    {
        return mRecord.mEffect != nullptr && (mRecord.mEffect->flags & Vst2::effFlagsHasEditor) != 0;
    }
    NKS::Vst2EffectRecord* GetEffectRecord() override { return &mRecord; }
    NKS::Vst2EffectRecord mRecord;
};

// The component as the hardware display sees it.
class BaseController::HardwareDisplayLink final : public IHardwareDisplayHost
{
public:
    explicit HardwareDisplayLink(BaseController& component) : mComponent(component) {}

    std::optional<ParamId> GetHardwareDisplayParamId() override
    {
        return mComponent.mReservedIds.GetReservedInternalParamId(0, kReservedInternalHardwareDisplay);
    }
    ParameterDescriptor GetParameterDescriptor(ParamId id) override { return mComponent.GetParamDescriptor(id); }
    std::string GetParamName(ParamId id) override
    {
        ParamInterface* param = mComponent.FindParamInterface(id);
        return param != nullptr ? param->GetName() : std::string();
    }
    void PerformEdit(ChangeSource source, ParamId id, const ParamValue& value) override
    {
        mComponent.performEdit(source, id, value);
    }
    // Copies the parameter's bytes up to the first null: the bytes 'A', 'B', 0, 'C' give "AB". On
    // false the text is left as it was.
    bool ReadParamBytesAsText(ParamId id, std::string& text) override
    {
        ParamInterface* param = mComponent.FindParamInterface(id);
        // A float value has no byte block to read, so it is refused just like an unknown id.
        if (param == nullptr || param->GetValue().IsFloat())
            return false;
        const ParamValue& value = param->GetValue();
        text.assign(reinterpret_cast<const char*>(value.GetData()), static_cast<std::size_t>(value.GetSize()));
        // The value may be a fixed-size buffer with leftovers after its terminator; without a
        // null, find returns end() and nothing is erased.
        text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
        return true;
    }
    std::optional<ParamId> FindParamInSlot(std::uint32_t slot, const std::string& name) override
    {
        // Guards the index into mSlotInstrumentIds below.
        if (slot >= kSlotCount)
            return std::nullopt;
        return mComponent.mInstrumentParamDescProxy.GetParamIdFromNameInSlot(mComponent.mSlotInstrumentIds[slot], slot,
                                                                             name);
    }
    std::string GetMappingDisplayName(ParamId id, bool withPrefix) override
    {
        // Without a mapping manager the plain parameter name is returned and withPrefix has no
        // effect.
        if (mComponent.mMappingMgr == nullptr)
            return GetParamName(id);
        return mComponent.mMappingMgr->GetMappingDisplayName(static_cast<std::int32_t>(id), withPrefix);
    }
    std::optional<ParamId> FindMappingOfParam(ParamId id) override
    {
        // Starts at -1, and a negative target counts as no mapping even if the manager reports
        // success, because casting it to ParamId would give a huge id.
        std::int32_t target = -1;
        if (mComponent.mMappingMgr == nullptr ||
            !mComponent.mMappingMgr->FindMappingOfParam(static_cast<std::int32_t>(id), target) || target < 0)
            return std::nullopt;
        return static_cast<ParamId>(target);
    }
    bool HasPresetManager() override { return mComponent.mPresetManager != nullptr; }
    bool IsMultiWithBothParts() override
    {
        return mComponent.mMappingMgr != nullptr && mComponent.mMappingMgr->ArePartPrefixesShown();
    }
    bool GetCurrentPresetDisplayText(std::string& text) override
    {
        JuceVeloranLib::PresetBrowserController* browser = mComponent.GetPresetBrowserController();
        if (browser == nullptr)
            return false;
        text = BaseController::CurrentPresetDisplayText(*browser);
        return true;
    }
    void SetNotificationText(const std::string& text) override
    {
        // Without an editor host the text is dropped, not kept for a later one.
        if (mComponent.mEditorHost != nullptr)
            mComponent.mEditorHost->SetNotificationText(text);
    }
    bool IsAccessibilityOn() override { return BaseController::IsAccessibilityEnabled(); }
    void Announce(const std::string& text) override { mComponent.AnnounceForAccessibility(text); }

private:
    BaseController& mComponent;
};

// The component as the output MIDI manager sees it. A link rather than a
// base: the manager's listener registration has the component's name with
// another result.
class BaseController::OutputMidiLink final : public IOutputMidiHost
{
public:
    explicit OutputMidiLink(BaseController& component) : mComponent(component) {}

    std::string GetControllerPreference() override
    {
        Preferences* settings = mComponent.GetControllerSettings();
        if (settings == nullptr)
            return {};
        // Uses find, because operator[] would insert an entry, and
        // SelectAndPublishHardwareController takes the mere presence of the key as a stored
        // choice.
        const auto found = settings->mGuiStrPrefs.find(kControllerSettingKey);
        return found != settings->mGuiStrPrefs.end() ? found->second : std::string();
    }
    void SetControllerPreference(const std::string& name) override
    {
        if (Preferences* settings = mComponent.GetControllerSettings())
            settings->mGuiStrPrefs[kControllerSettingKey] = name;
    }
    int GetParamNbItems(ParamId id) override
    {
        return static_cast<int>(mComponent.GetParamDescriptor(id).GetItemList().mItems.size());
    }
    bool IsParamDiscrete(ParamId id) override { return mComponent.GetParamDescriptor(id).mType == kParamTypeDiscrete; }
    // A value that holds bytes reads as 0.
    float GetParamValue(ParamId id) override
    {
        const ParamValue& value = mComponent.GetParamInterface(id).GetValue();
        return value.IsFloat() ? value.GetFloat() : 0.0f;
    }
    // Looks the parameter up first, so the manager learns through false that the id is unknown and
    // no listener was added.
    bool RegisterParamListener(ParamId id, IParamListener* listener) override
    {
        if (mComponent.FindParamInterface(id) == nullptr)
            return false;
        mComponent.RegisterParamListener(id, listener);
        return true;
    }
    void UnregisterParamListener(ParamId id, IParamListener* listener) override
    {
        mComponent.UnregisterController(id, listener);
    }
    bool IsMessageThread() override { return PluginMessageLoop::GetInstance().IsMessageThreadOrLocked(); }

private:
    BaseController& mComponent;
};

// The result points into the slot object and isn't owned. It is null while slot 0 has no
// instrument slot, so callers test it each time instead of keeping it.
Preferences* BaseController::GetControllerSettings()
{
    InstrumentSlot* slot = GetInstrumentSlot(0, 0);
    return slot != nullptr ? &slot->mPreferences : nullptr;
}

std::shared_ptr<IMidiOutputBackend> BaseController::CreateMidiOutputBackend()
{
    return CreateJuceMidiOutputBackend();
}

// The link is made once and reused; the manager is rebuilt on each call. The manager gets a raw
// pointer to the link, so the link has to live longer.
void BaseController::CreateOutputMidiManager()
{
    if (mOutputMidiLink == nullptr)
        mOutputMidiLink = std::make_shared<OutputMidiLink>(*this);
    // The old manager goes first, so its worker has been joined before a new backend is created.
    // Assigning the new one directly would build it while the old one still ran.
    mOutputMidi.reset();
    mOutputMidi = std::make_unique<OutputMidiManager>(mOutputMidiLink.get(), CreateMidiOutputBackend());
    // The worker drains what the audio side queues (engine values, forwarded
    // notes); the manager's destructor stops and joins it.
    mOutputMidi->StartWorker();
}

// Calling this again replaces the MIDI manager but keeps an existing display and its link.
void BaseController::InitOutputMidi()
{
    CreateOutputMidiManager();
    if (mHWDisplay == nullptr)
    {
        mHardwareDisplayLink = std::make_shared<HardwareDisplayLink>(*this);
        mHWDisplay = std::make_unique<OutputHWDisplay>(mHardwareDisplayLink.get(), CreateJuceMultiTimer());
    }
}

void BaseController::SendHardwareDisplayText(const std::string& text)
{
    if (mHWDisplay != nullptr)
        mHWDisplay->SendDisplayText(text);
}

// Looks for the NKS interface on the host context. A null context or a host without the interface
// passes null on, which clears an earlier host from the notifier.
void BaseController::InitNksHost(FUnknown* context)
{
    nks::INKS1Host* host = nullptr;
    if (context != nullptr &&
        context->queryInterface(nks::INKS1Host::iid, reinterpret_cast<void**>(&host)) != kResultOk)
        host = nullptr;
    // The notifier keeps a reference of its own and drops the one it held.
    mNksNotifier.SetVst3HostInterface(host);
    // Balances the reference that queryInterface added.
    if (host != nullptr)
        host->release();
}

// May be called again with another effect: the bridge is reused and its record filled before the
// notifier sees it. A null callback also clears the notifier's callback.
void PLUGIN_API BaseController::SetVst2Host(Vst2::AEffect* effect, Vst2::HostCallback hostCallback)
{
    if (mVst2NksBridge == nullptr)
        mVst2NksBridge = std::make_shared<Vst2NksBridge>();
    mVst2NksBridge->mRecord.mEffect = effect;
    mVst2NksBridge->mRecord.mCallback = hostCallback;
    mNksNotifier.SetVst2Effect(mVst2NksBridge.get());
    mNksNotifier.SetVst2HostCallback(hostCallback != nullptr ? &CallVst2Host : nullptr);
}

// VST 2 vendor calls and the VST 3 host query below end in the same HandleHostCall, so a change
// there affects both formats. The float argument is not used.
Vst2::VstIntPtr PLUGIN_API BaseController::HandleVendorSpecific(Vst2::VstInt32 index, Vst2::VstIntPtr value, void* ptr,
                                                                float)
{
    return HandleHostCall(mNksNotifier, index, value, ptr);
}

TPtrInt PLUGIN_API BaseController::HandleHostQuery(int32 code, int32 sizeOrKind, void* data)
{
    return HandleHostCall(mNksNotifier, code, sizeOrKind, data);
}

void BaseController::InitControllerNames()
{
    // Cleared before the test, so that names from an earlier controller file don't remain when
    // there is no XML.
    mControllerNames.clear();
    if (mControllerMidiXML.empty())
        return;
    // In file order, as the file names them: the items of "MIDI Controller" follow this list.
    mControllerNames = OutputMidiManager::ParseControllerNames(mControllerMidiXML);
    if (mMappingMgr != nullptr)
        mMappingMgr->SetHardwareControllerNames(mControllerNames);
}

// The lambda captures this and reads slot 0's instrument id when it is called, not when it is
// made, so it must not outlive the component. An unknown name gives -1.
JuceVeloranLib::MidiConfigManager::ParamNameResolver BaseController::MakeSlot0NameResolver()
{
    return [this](const std::string& name) -> std::int32_t {
        const auto id = mInstrumentParamDescProxy.GetParamIdFromNameInSlot(mSlotInstrumentIds[0], 0, name);
        return id ? static_cast<std::int32_t>(*id) : -1;
    };
}

// Gives the path of the saved copy or of the file in the resources folder; an empty result means
// that the folder isn't known, and callers skip the file.
std::string BaseController::GetUserMidiConfigPath(bool temporaryCopy) const
{
    if (temporaryCopy)
    {
        const std::string user = GetUserFolder();
        // The parts are joined as they are, so the user folder has to bring its own trailing
        // separator.
        return user.empty() ? std::string() : user + "tmp/plugin.prefmidi.xml";
    }
    std::string folder = CSingleton<Resources>::GetInstance()->GetResourcesFolder();
    // Drops trailing separators of either kind: "/res//" becomes "/res" and then
    // "/res/plugin.prefmidi.xml". A folder made up of separators alone ends as an empty path.
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    if (folder.empty())
        return {};
    return folder + "/plugin.prefmidi.xml";
}

void BaseController::InitMidiConfigurations()
{
    const auto resolver = MakeSlot0NameResolver();
    // Stored configurations go to the copy that terminate writes too.
    SetStoreFile(GetUserMidiConfigPath(true));
    // The copy saved at the last terminate is read last, so it wins.
    for (const bool copy : {false, true})
    {
        // The first pass takes the file in the resources folder, the second the saved copy. Either
        // may be missing, as on a first start without a saved copy.
        const std::string path = GetUserMidiConfigPath(copy);
        if (!path.empty() && CanOpen(path))
            LoadMIDIConfigs(path, false, resolver);
    }
    // Allows TerminateMidiEnd to write the copy. It is set after the loads, so a load that throws
    // leaves the last saved copy untouched, and before the return below, so sessions without a
    // controller file save too.
    mUserMidiConfigsRead = true;
    if (mControllerMidiXML.empty() || mOutputMidi == nullptr)
        return;
    // The controller file comes with the instrument (nothing writes it): an
    // error in it ends the initialisation, through initialize's handler.
    LoadControllerMIDIConfig(mControllerMidiXML, resolver);
    // The same XML is read a second time: the call above fills the component's configurations,
    // this one the manager's controller definitions.
    mOutputMidi->LoadMIDIControllersFromFile(mControllerMidiXML, resolver);
    if (const JuceVeloranLib::MidiAssignmentConfig* config = GetCurrentControllerConfig())
    {
        const std::string& name = config->GetName();
        const auto& definitions = mOutputMidi->GetControllers();
        const bool known = std::any_of(definitions.begin(), definitions.end(),
                                       [&](const ControllerDefinition& d) { return d.mName == name; });
        // The RPN actions are added by controller name, so a configuration without a definition of
        // that name is skipped.
        if (known)
        {
            // One pass for RPN and one for NRPN, as the configuration returns the two kinds
            // separately and the manager is told which it gets.
            for (const bool nrpn : {false, true})
            {
                std::vector<RpnActionSource> sources;
                for (const auto& [key, assignment] : config->GetRPNAssignments(nrpn))
                    sources.push_back({static_cast<int>(key), static_cast<ParamId>(assignment.mParamId),
                                       assignment.mSendRPNByAction});
                mOutputMidi->AddRpnActionsFromAssignments(name, sources, nrpn);
            }
        }
    }
    mOutputMidi->RegisterAsParamListener();
    // Comes after the registration, so the manager is already listening when publishing edits the
    // controller parameter.
    SelectAndPublishHardwareController();
}

// A single connected controller is taken even over a stored choice. With several, a stored choice
// keeps the manager's current one, and without one the first is taken. For example, "A" and "B"
// connected with current "C" give "C" if a setting exists and "A" if not; "A" alone gives "A".
// With none connected the current name stays.
std::string BaseController::ChooseHardwareController(const std::vector<std::string>& names, bool hasControllerSetting,
                                                     const std::string& managerCurrent)
{
    if (names.empty() || (names.size() >= 2 && hasControllerSetting))
        return managerCurrent;
    return names.front();
}

void BaseController::SelectAndPublishHardwareController()
{
    // Only a controller that is plugged in is taken over the loaded choice.
    std::vector<std::string> names;
    mOutputMidi->ListConnectedControllers(names);
    Preferences* settings = GetControllerSettings();
    // The presence of the key counts, whatever text it holds.
    const bool hasSetting = settings != nullptr && settings->mGuiStrPrefs.count(kControllerSettingKey) != 0;
    const std::string chosen = ChooseHardwareController(names, hasSetting, mOutputMidi->GetCurrentControllerName());
    // Skips the switch when nothing was chosen or the choice is already current. Publishing below
    // happens in either case, so the parameter follows the manager even without a switch.
    if (!chosen.empty() && chosen != mOutputMidi->GetCurrentControllerName())
        mOutputMidi->SetCurrentControllerByName(chosen);
    PublishHardwareController(chosen);
}

// Turns the name into the index of the matching list item, the index into its normalized value,
// and sends that as an internal edit. False can mean a missing parameter, a name that isn't in the
// list, or a refused edit.
bool BaseController::PublishHardwareController(const std::string& name)
{
    const auto id = mReservedIds.GetReservedInternalParamId(0, kReservedInternalMIDIController);
    if (!id || FindParamInterface(*id) == nullptr)
        return false;
    const ParameterDescriptor& descriptor = GetParamDescriptor(*id);
    const std::vector<std::string>& items = descriptor.GetItemList().mItems;
    const auto found = std::find(items.begin(), items.end(), name);
    // An unlisted name leaves the parameter alone; the end iterator would otherwise give an index
    // one past the last item.
    if (found == items.end())
        return false;
    const float value = descriptor.GetItemNormalizedValue(static_cast<std::size_t>(found - items.begin()));
    return performEdit(kChangeSourceInternal, *id, ParamValue(value));
}

// mProcessData has to exist by now: with a null pointer the setting is skipped and not made up for
// later.
void BaseController::InitHostQuirks(int hostNumber)
{
    // This host takes the plug-in's MIDI output for its own input.
    if (hostNumber == kHostNumberDigitalPerformer && mProcessData != nullptr)
        mProcessData->SetMidiOutEnabled(false);
}

bool BaseController::IsAccessibilityEnabled()
{
    return gAccessibilityOn.load(std::memory_order_relaxed);
}

// Changes the running process alone; SaveAccessibilityState also writes the file.
void BaseController::SetAccessibilityEnabled(bool on)
{
    gAccessibilityOn.store(on, std::memory_order_relaxed);
}

// Returns the state and whether a file was found. A first line of "1" means on, and any other
// content, even an empty file, means off but found. A file that can't be opened gives false for
// both, which makes InitAccessibility write one.
std::pair<bool, bool> BaseController::ReadAccessibilityState() const
{
    std::ifstream file(mAccessibilityStatePath, std::ios::binary);
    if (!file.is_open())
        return {false, false};
    std::string line;
    std::getline(file, line);
    // getline leaves the '\r' of a Windows line end, and "1\r" would otherwise read as off.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return {line == "1", true};
}

// The flag is set first, so the choice applies to this process even if the file can't be written;
// the result speaks of the file alone.
bool BaseController::SaveAccessibilityState(bool on)
{
    SetAccessibilityEnabled(on);
    if (mAccessibilityStatePath.empty())
        return false;
    const std::filesystem::path target(mAccessibilityStatePath);
    std::error_code error;
    // The error isn't tested here: if the folder can't be made, opening the temporary file fails
    // and is handled below.
    std::filesystem::create_directories(target.parent_path(), error);
    // A fresh file beside the old one, renamed over it: a failed write keeps the old state.
    const std::filesystem::path temporary = target.string() + ".tmp";
    {
        // The inner scope closes the stream before the rename, since Windows refuses to rename a
        // file that is still open.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << (on ? "1" : "0");
        // Pushes the buffered character out, so that a full disk shows in the stream state tested
        // next.
        file.flush();
        if (!file)
        {
            // Closed before the removal for the same reason as before the rename.
            file.close();
            std::filesystem::remove(temporary, error);
            VLOG("gui", 4, "Can't write the accessibility state file ", mAccessibilityStatePath);
            return false;
        }
    }
    std::filesystem::rename(temporary, target, error);
    if (error)
    {
        std::filesystem::remove(temporary, error);
        VLOG("gui", 4, "Can't write the accessibility state file ", mAccessibilityStatePath);
        return false;
    }
    return true;
}

// A saved state wins over the parameter's current value. Without a file, the current value is
// saved and becomes the state for the next start.
void BaseController::InitAccessibility()
{
    const auto id = mReservedIds.GetReservedInternalParamId(0, kReservedInternalEnableAccessibility);
    ParamInterface* param = id ? FindCurrentParamInterface(*id) : nullptr;
    if (param == nullptr)
        return;
    const auto [value, found] = ReadAccessibilityState();
    if (found)
    {
        // Set before the edit, so code that the edit triggers already reads the new state.
        SetAccessibilityEnabled(value);
        performEdit(kChangeSourceInternal, *id, ParamValue(value ? 1.0f : 0.0f));
        return;
    }
    const ParamValue& current = param->GetValue();
    // A value that isn't a float is saved as off.
    SaveAccessibilityState(current.IsFloat() && current.GetFloat() != 0.0f);
}

// Needs the display to be still there; without one, SendHardwareDisplayText sends nothing.
void BaseController::TerminateMidiBegin()
{
    SendHardwareDisplayText("_Q");
}

// The counterpart of RegisterAsParamListener in InitMidiConfigurations. The manager itself stays
// alive afterwards.
void BaseController::TerminateMidiListeners()
{
    if (mOutputMidi != nullptr)
        mOutputMidi->UnregisterAsParamListener();
}

// Applies the queued table changes, saves, then lets go of the NKS host. Saving first would lose
// the changes still in the queue.
void BaseController::TerminateMidiEnd()
{
    // Changes still queued by other threads belong in the saved copy.
    RunPendingMidiTableChanges();
    // Initialize stopped before reading the configurations: the copy of the
    // last session stays as it is.
    const std::string path = GetUserMidiConfigPath(true);
    if (!path.empty() && mUserMidiConfigsRead)
    {
        std::error_code error;
        // An error here isn't tested; an existing folder is not an error for create_directories.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
        SaveMIDIConfigs(path);
    }
    // A second call without a new InitMidiConfigurations then doesn't write the file again.
    mUserMidiConfigsRead = false;
    // Makes the notifier drop the host reference that it took in InitNksHost.
    mNksNotifier.SetVst3HostInterface(nullptr);
}
} // namespace Veloran::WrapperLib
