#pragma once

// The one object that the host sees as the plug-in: the VST 3 processor and
// edit controller at once. It owns every other part of the plug-in.

#include "basictools/TestAccess.h"
#include "basictools/ThreadTeardown.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/Midi/IMidiAssignmentManager.h"
#include "juceveloranlib/src/Midi/StandaloneHost.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystemGetter.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "wrapperlib/src/IPresetManagerHost.h"
#include "wrapperlib/src/Midi/ControllerNames.h"
#include "wrapperlib/src/Midi/LockFreeRing.h"
#include "wrapperlib/src/Midi/MidiRPN.h"
#include "wrapperlib/src/NKS/NKSHostNotifier.h"
#include "wrapperlib/src/ParameterUndoableChange.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InternalParam.h"
#include "wrapperlib/src/Params/MidiHelperSet.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/Preferences.h"
#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/src/PresetParamWrapper.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST2/HostProcessData.h"
#include "wrapperlib/src/VST2/Vst2Adapter.h"
#include "wrapperlib/src/VST3/HostBlockSlicer.h"
#include "wrapperlib/src/VST3/IBaseController.h"
#include "wrapperlib/src/VST3/IEditorHost.h"
#include "wrapperlib/src/VST3/SharedValue.h"
#include "wrapperlib/src/VST3/SingleComponentEffect.h"
#include "wrapperlib/src/VST3/VersionnedPresetConverter.h"
#include "wrapperlib/src/VeloranProcessor/IProcessController.h"
#include "wrapperlib/src/VeloranProcessor/SlotMixControl.h"
#include "wrapperlib/src/actions/ParamAction.h"
#include "wrapperlib/src/actions/SlotRecord.h"
#include "wrapperlib/src/zentra/ZentraStoreListener.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include <nlohmann/json.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Steinberg::Linux
{
class IRunLoop;
}

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
struct ParsingContext;
class IParameterControllerGenerator;
} // namespace Veloran::JuceVeloranLib::DeclarativeUI

namespace Veloran::JuceVeloranLib
{
struct FileToExport;
struct FileToImport;
class PresetBrowserController;
class PlaylistController;
class IBrowserPresetManager;
class IControllerTimer;
class SoundStoreController;
struct PresetPackInfo;
} // namespace Veloran::JuceVeloranLib

namespace Veloran::WrapperLib
{
struct ActionCreation;
struct ActionComponent;
using ActionParsingContext = JuceVeloranLib::DeclarativeUI::ParsingContext;
class BaseControllerMessageListener;
class ContentLoader;
class PlugInsManager;
class ProcessDataManager;
class PlugInsMixer;
class PresetManager;
class OutputMidiManager;
class ParamMappingMgr;
class IParamMappingHost;
struct SampleExportDescription;
class OutputHWDisplay;
class UndoSystem;
class Preferences;
class IMidiOutputBackend;
class RemoteController;
class ComponentRemoteHost;
class IMidiPlaylistSelection;

// The product's instrument id: slot 0's instrument when nothing else is loaded.
inline constexpr std::uint32_t kInstrumentId = 84;

// The part a multi preset shows after its load: the only part that holds an
// instrument, else the one configured.
std::int32_t ChoosePartToShow(bool firstPartHeld, bool secondPartHeld, std::int32_t configured);

// The message the editor shows when the plug-in and its resources belong to
// different releases (their major numbers differ); empty when they fit or
// the resources name no version.
std::string VersionMismatchMessage(const std::string& version, const std::string& resourcesVersion);

// Process-wide GUI users (message thread only) and living components.
void RegisterGuiInstance(const void* component);
void UnregisterGuiInstance(const void* component);
class GuiInstanceList
{
    VELORAN_TESTS_LOOK_INSIDE;
    friend void RegisterGuiInstance(const void* component);
    friend void UnregisterGuiInstance(const void* component);
    static std::vector<const void*> sUsers;
};
// Capacity of the GUI-user list for n wanted elements: (n + n/2 + 8) rounded
// down to a multiple of 8.
std::size_t GuiListCapacityFor(std::size_t wanted);

// Host family code from the host number of the host detection.
std::int32_t HostFamilyFromHostNumber(std::int32_t hostNumber);

// The module's own file name (no folder) with a leading "lib" dropped.
std::string ModuleBaseName(const std::string& modulePath);


// Ranges of the reserved entries that name the first of several parameters.
std::uint32_t GeneralParamRange(unsigned position);
std::uint32_t ReservedVstParamRange(unsigned position);
std::uint32_t ReservedInternalParamRange(unsigned position);

class BaseController : public SingleComponentEffect,
                       public IBaseController,
                       public IProcessController,
                       public IParamManager,
                       public IParamListener,
                       public JuceVeloranLib::IUndoSystemGetter,
                       public IPresetManagerHost,
                       public IPresetParamHost,
                       public JuceVeloranLib::IPresetManager::IListener,
                       public JuceVeloranLib::IMidiAssignmentManager,
                       public IVst2NksLink,
                       public nks::INKS1Plugin,
                       public JuceVeloranLib::StandaloneHostNotifier,
                       public JuceVeloranLib::IStandaloneHostListener,
                       public Zentra::ZentraStoreListener,
                       public Steinberg::Vst::IMidiMapping
{
public:
    BaseController();
    ~BaseController() override;
    BaseController(const BaseController&) = delete;
    BaseController& operator=(const BaseController&) = delete;

    // IPluginBase
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    // IEditController2
    Steinberg::tresult PLUGIN_API setKnobMode(Steinberg::Vst::KnobMode) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API openHelp(Steinberg::TBool) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API openAboutBox(Steinberg::TBool onlyCheck) override;
    // With the message thread held: posted work (a host state being applied)
    // reads the handler.
    Steinberg::tresult PLUGIN_API setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;
    // Safe from any thread: reads the parameter's atomic copy of its value.
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID tag) override;
    // Slot 0's MIDI CC helpers follow the parameters of the container, in
    // index order, served from the set's helper array.
    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 paramIndex,
                                                   Steinberg::Vst::ParameterInfo& info) override;
    Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID tag,
                                                        Steinberg::Vst::ParamValue valueNormalized,
                                                        Steinberg::Vst::String128 string) override;
    Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID tag, Steinberg::Vst::TChar* string,
                                                        Steinberg::Vst::ParamValue& valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain(Steinberg::Vst::ParamID tag,
                                                                 Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized(Steinberg::Vst::ParamID tag,
                                                                 Steinberg::Vst::ParamValue plainValue) override;

    // IUnitInfo
    Steinberg::tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                               Steinberg::int32 busIndex, Steinberg::int32 channel,
                                               Steinberg::Vst::UnitID& unitId) override;

    // IComponent / IAudioProcessor
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
    // Only stereo first buses are accepted; the buses keep the arrangements
    // they were made with.
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
    // Slot 0's engine's latency: its own answer from interface version 4 on,
    // else its block size; 0 without an engine.
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    // Every output sample passes a soft clipper: unchanged up to +8 dBFS, a
    // quadratic knee above, never beyond +12 dBFS. Audio thread.
    static void SoftClipOutputs(Steinberg::Vst::ProcessData& data);
    static constexpr float kSoftClipThreshold = 2.5118864f;
    static constexpr float kSoftClipKneeEnd = 5.4502573f;
    static constexpr float kSoftClipCeiling = 3.9810717f;
    Steinberg::uint32 PLUGIN_API getTailSamples() override { return 0; }

    // IEditController
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID tag,
                                                     Steinberg::Vst::ParamValue value) override;
    // Builds the GUI at the first call, then a new view on it; null (logged)
    // when the product has no editor or nothing could be built.
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;
    // The view's notifications: attach and remove switch the GUI-visible
    // state, destruction forgets the view.
    void editorAttached(Steinberg::Vst::EditorView* editor) override;
    void editorRemoved(Steinberg::Vst::EditorView* editor) override;
    void editorDestroyed(Steinberg::Vst::EditorView* editor) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return SingleComponentEffect::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return SingleComponentEffect::release(); }

    // IBaseController
    void FindInstrumentFiles() override;
    // Builds the editor's GUI; false without an editor or on a failed build.
    // A light build is also the checked one: it records the components it
    // used and checks the image paths' case. Message thread.
    bool BuildGui(bool light) override;
    // Rebuilds the GUI in the open view; false without a view.
    bool RefreshView() override;
    // Slots 1 and 2: the slot's view leaves the main GUI with its builder and
    // the slot is no longer shown; with notify its "GUI Visible" goes to 0
    // (not while terminating). Posted when called off the message thread.
    void CloseSlotView(std::uint32_t slot, bool notify) override;
    // Slots 1 and 2: builds the slot's view of the instrument into the main
    // GUI; a full view (no side panel) shows the slot ("GUI Visible" 1).
    // Message thread.
    bool BuildSlotView(std::uint32_t slot, const std::string& instrumentName, bool sidePanel, bool light) override;
    // The builder of a slot (0: the main GUI's) as the generator of its
    // views' parameter controllers. Throws std::runtime_error "No UI builder
    // available for this slot idx: <slot>" when the slot has none.
    JuceVeloranLib::DeclarativeUI::IParameterControllerGenerator& GetUIBuilder(std::uint32_t slot);
    // The light view (the side panel) of slot 1 or 2 when the main GUI is
    // built and the slot holds an instrument; true when there is nothing to
    // build. Message thread.
    bool BuildLightGui(std::uint32_t slot);
    // Slots 1 and 2 after their instrument changed: the slot's view is built
    // again for the new instrument (closed for none), the editor told of the
    // load; nothing while the slot shows that instrument already, nothing
    // for another slot. Message thread (posted from elsewhere). The view is
    // built once the desktop has settled after the close (kSlotSettleMs
    // later, from the message listener's timer), never inside this call.
    void RebuildSlotGui(std::uint32_t slot);
    // The build that RebuildSlotGui left for later, when the slot is still
    // to be built: the message listener's timer calls it.
    void BuildPendingSlotView(std::uint32_t slot);
    // Whether slot 1 or 2 waits for its rebuild.
    bool IsSlotViewBuildPending(std::uint32_t slot) const { return slot < kSlotCount && mSlotViewBuildPending[slot]; }
    static constexpr int kSlotSettleMs = 100;
    // Slot 1 or 2 holding an instrument.
    bool CanBuildSlotGui(std::uint32_t slot) const;
    // A sibling organ whose slot view keeps room below it.
    static constexpr const char* kSiblingOrganProductName = "Wolde";
    bool SetMonoFlags(bool monoInput, bool monoOutput) override;
    bool GetInitialStateResult() override { return mInitialStateResult; }
    bool DumpParamNames(std::uint32_t slot) override;
    bool GetVstParamInfo(std::uint32_t id, std::int32_t& outType, std::int32_t& outNbItems,
                         std::string& outName) override;
    bool TakeProcessCalled() override { return mProcessCalled.exchange(false); }
    void SetUndoEnabled(bool enabled, bool clear) override;
    bool IsUndoEnabled() override;
    bool HasParamNamed(const std::string& name, std::uint32_t instrument) override;
    bool IsNamedParamOptimizeSave(const std::string& name, float& outDefault, std::uint32_t instrument) override;
    bool IsNamedParamSavedInState(const std::string& name, float& outDefault, std::uint32_t instrument) override;
    bool IsNamedParamSavedInPresetOnly(const std::string& name, float& outDefault, std::uint32_t instrument) override;
    bool IsNamedParamResetOnLoad(const std::string& name, std::uint32_t instrument) override;

    // IParametersModifier / IProcessController
    float GetParamValueAndMark(ParamId id, bool& outMark) override;
    float GetParamValue(ParamId id) override;
    bool LoadDefaultPreset(const std::string& bankName) override;
    bool IsSlotGuiVisible(std::uint32_t slot) override { return slot < kSlotCount && mSlotGuiVisible[slot]; }
    // Slot 0 always; slots 1 and 2 as the preset manager's part records say.
    bool IsSlotActive(std::uint32_t slot) override;
    std::uint32_t GetSlotInstrumentId(std::uint32_t slot) override;
    // The host's gesture and edit operations of the edit controller stay reachable.
    using SingleComponentEffect::beginEdit;
    using SingleComponentEffect::endEdit;
    using SingleComponentEffect::performEdit;
    // Off the message thread the edit is posted to the message listener (false
    // when there is none yet). On it: offered to the undo recorder, stored and
    // notified as the origin asks, linked parameters follow, then reported to
    // the host (host-visible parameters of slot 0) or sent to the engine.
    // Edits that come back to an edit in progress are cut (false).
    bool performEdit(ChangeSource origin, ParamId id, ParamValue value) override;

    // IParamManager
    JuceVeloranLib::IMidiAssignmentManager* GetMidiAssignmentManager() override { return this; }
    void SetLastSelectedParameterId(ParamId id, bool unassign, bool toggleLearnMode) override;
    void ClearLastSelectedParameterId() override;
    ParamId MIDICCAssignmentParamChanged() override;
    void beginEdit(ChangeSource origin, ParamId id) override;
    void endEdit(ChangeSource origin, ParamId id) override;
    void SetParamName(ParamId id, const std::string& name) override;
    void SetParamDefaultNormalized(ParamId id, double normalized) override;
    ParamMapping SetParamMapping(ParamId id, const ParamMapping& mapping) override;
    void SetParamUnit(ParamId id, const std::string& unit) override;
    std::uint32_t RegisterController(ParamId id, IParamListener* listener) override;
    void UnregisterController(ParamId id, IParamListener* listener) override;
    void ChangeRegisteredController(IParamListener* listener, ParamId oldId, ParamId newId) override;
    // Throw std::out_of_range "ParamInterface <id> not found".
    ParamInterface& GetParamInterface(ParamId id) override;
    ParamInterface& RegisterParamListener(ParamId id, IParamListener* listener) override;
    bool AddReservedInternalListener(std::uint32_t entry, std::uint32_t slot, IParamListener* listener) override;
    bool RemoveReservedInternalListener(std::uint32_t entry, std::uint32_t slot, IParamListener* listener) override;
    bool AddReservedSlotListener(std::uint32_t entry, std::uint32_t slot, IParamListener* listener) override;
    bool RemoveReservedSlotListener(std::uint32_t entry, std::uint32_t slot, IParamListener* listener) override;
    ParamInterface* GetReservedSlotParamInterface(std::uint32_t entry, std::uint32_t slot) override;
    // Throw std::out_of_range "ParamInterface for reserved vst|internal <name> not found".
    ParamInterface& GetReservedVstParamInterface(std::uint32_t entry, std::uint32_t slot) override;
    ParamInterface& GetReservedInternalParamInterface(std::uint32_t entry, std::uint32_t slot) override;
    bool HasReservedVstParam(std::uint32_t entry, std::uint32_t slot) override;
    bool HasReservedInternalParam(std::uint32_t entry, std::uint32_t slot) override;
    const ParameterDescriptor& GetParamDescriptor(ParamId id) override
    {
        return IProcessController::GetParamDescriptor(id);
    }
    bool GetPresetManagerFlag() override;
    IEditObserver* GetEditObserver() override { return mEditObserver; }
    IProcessController* GetProcessController() override { return this; }
    bool IsProcessCalled() override { return mProcessCalled.load(); }
    void GetParamData(ParamId id, std::uint64_t& outSize, const std::uint8_t*& outData, bool& outMark) override;
    void GetParamDataOnly(ParamId id, std::uint64_t& outSize, const std::uint8_t*& outData) override;
    std::int32_t GetAlternateStateMode() override { return GetLayoutKind() == 1 ? 1 : 0; }
    std::optional<ParamId> GetGeneralParamIdInTable(std::uint32_t table, std::uint32_t slot,
                                                    unsigned position) override;
    std::optional<ParamId> GetReservedInternalParamIdInTable(std::uint32_t table, std::uint32_t slot,
                                                             unsigned position) override;

    // IParamListener: the reserved parameters that the component follows.
    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override;

    // The parameter object of an id in the id's slot, or null (logged).
    ParamInterface* FindParamInterface(ParamId id);
    // Builds the parameter objects of the slot's instrument with their
    // default values (host-visible ones of slot 0 in the host's container)
    // and fills the slot's reserved ids. False when the instrument has no
    // descriptions.
    bool CreateSlotParameters(std::uint32_t slot);
    void ReleaseSlotParameters(std::uint32_t slot);
    // Registers the component on slot 0's reserved parameters.
    void RegisterReservedListeners();
    ReservedParamIdTable& GetReservedIds() { return mReservedIds; }
    const std::string& GetInstrumentVersion() const { return mInstrumentVersion; }
    // The product's sibling keys from its description: the sibling whose views
    // keep older widgets, then the one whose preset toolbar has no children.
    const std::pair<std::string, std::string>& GetSiblingProductKeys() const { return mSiblingProductKeys; }
    // The plug-in's own version, four numbers.
    static std::string GetVersionText();

    // Main-table operations.
    virtual void OnInitializeEnd() {}
    virtual bool IsVantrelHost() const { return mHostName == "Veloran ROV Ozazera"; }
    virtual bool HasSoundStore() const { return false; }
    virtual void InitUnits();
    virtual void ClearUnits();
    // The converter the preset manager runs on each preset it reads; the base
    // one changes nothing.
    virtual VersionnedPresetConverter& GetPresetConverter() { return VersionnedPresetConverter::GetDefault(); }
    // The product's own action elements; none in the base.
    virtual std::unique_ptr<IParamAction> CreateProductAction(const ActionCreation& /*creation*/) { return nullptr; }

    // Work of the message listener's messages and timers; the subsystems that
    // own the work fill it in.
    virtual void ApplyHostState();
    // Tells the host to read every value again when the instance holds other
    // values than the defaults its parameters declare (the initial preset
    // and the macros it sets off): a host that shows the declared defaults,
    // or read before the state settled, would save and show stale values.
    void ReportInitialValues();
    // The message thread is the plug-in's own, not the host's (no host run
    // loop attached): host calls made on it run beside the host's own work.
    static bool MessageThreadIsOwn();
    bool HostValuesDifferFromDefaults();
    // Message thread: every host-visible value that differs from what the
    // host was last told or set is handed to it as an edit of its own. A
    // re-read request alone is not enough: some hosts (Ardour) only refresh
    // a cache with it and keep their controls, which they save and show, on
    // what they last saw.
    void TellHostMovedValues();
    // Message thread: the host reads the values again that macros moved
    // without telling it, once no view's gesture holds them and no sooner
    // than the rate limit allows; a load or state under way asks on its own.
    void ReportValuesMovedUnseen();
    // The shortest time between two such requests, and the longest a view's
    // gesture holds one back (a gesture that never ends must not keep the
    // host on stale values).
    static constexpr std::chrono::milliseconds kValuesRereadInterval{200};
    static constexpr std::chrono::milliseconds kValuesRereadGestureHold{1000};
    virtual void ShowSampleRateWarning()
    {
        if (mEditorHost != nullptr)
            mEditorHost->ShowSampleRateWarning();
    }
    // False while the host's sample rate is above what the engines play (96 kHz).
    bool IsSampleRateSupported() const { return mSampleRateSupported.load(std::memory_order_acquire); }
    static constexpr double kMaxSupportedSampleRate = 96000.0;
    virtual void RefreshSlotParameters(std::uint32_t slot, ChangeSource origin);
    // After a preset was applied to a slot (0xFFFFFFFF: to every slot): the
    // slot's macro mappings, for slot 0 the controllers' pick-up and a
    // resend of every value, the part to show (or the light views of slots
    // 1 and 2), and the browser told of a load on slot 1 or 2.
    virtual void OnSlotPresetApplied(std::uint32_t slot);
    // What a product refreshes of its views after a preset on slot 0; nothing
    // in the base.
    virtual void RefreshViewsAfterPreset() {}
    // Tells the preset manager that the slot's preset load has ended.
    virtual void OnSlotLoadingEnded(std::uint32_t slot);
    // Every "Variations" parameter of slot 0 takes the value, and the
    // current preset's variation index follows it when the instrument has
    // variations.
    virtual void SetVariation(float value);
    // Applies the pending preset data as a host state would be.
    virtual bool ApplyPendingPresetData(bool honourModified);
    // Timer 0: the engines that switches replaced go back to the cache.
    virtual void ReleaseSwitchedProcessors();
    // Writes into each stream parameter of the instrument in the slot the id
    // of the live feedback stream its "stream" number names, so that the
    // views bound to it read that stream. Throws when two parameters name
    // one stream. Message thread.
    void PublishStreamBuffers(std::uint32_t instrument, std::uint32_t slot);
    // The slot's feedback streams sized for its active engine at the rate,
    // then published.
    void RefreshSlotStreams(std::uint32_t slot, float sampleRate);
    virtual void ToggleLike();
    virtual EditorFocus GrabEditorKeyboardFocus()
    {
        return mEditorHost != nullptr ? mEditorHost->GrabKeyboardFocus() : EditorFocus::kNoEditor;
    }
    // The product's editor; none in the base (no view is offered).
    virtual std::unique_ptr<IEditorHost> CreateEditorHost() { return nullptr; }
    IEditorHost* GetEditorHost() const { return mEditorHost.get(); }
    // The main GUI as the remote console acts on it; null without a built GUI.
    IRemoteEditor* GetMainUIBuilder() const
    {
        return mEditorHost != nullptr ? mEditorHost->GetMainUIBuilder() : nullptr;
    }
    // Slot 0's GUI-visible state and its "GUI Visible" parameter, which the
    // current part's slot follows when it holds an instrument.
    void SetGuiVisible(bool visible);

    bool IsRefreshPending(std::uint32_t slot) const { return slot < kSlotCount && mRefreshPending[slot]; }
    void SetRefreshPending(std::uint32_t slot, bool pending)
    {
        if (slot < kSlotCount)
            mRefreshPending[slot] = pending;
    }
    bool IsLongPressConsumed() const { return mLongPressConsumed; }
    void SetLongPressConsumed(bool consumed) { mLongPressConsumed = consumed; }

    // The listener of the last initialize (null before).
    BaseControllerMessageListener* GetMessageListener() const { return mMessageListener.get(); }
    // Posts a message to the listener from any thread; false without one.
    bool PostControllerMessage(std::int32_t kind, std::uint32_t first, std::uint32_t second, ParamValue value);

    // The engine host: plug-ins manager (engines loaded), process data manager
    // and mixer. False when the engines cannot be loaded.
    virtual bool InitProcessing();
    // Deletes the process data manager, the mixer and the plug-ins manager.
    void ReleaseProcessing();
    ProcessDataManager* GetProcessDataManager() const { return mProcessData.get(); }

    // Host tests: exact, case-sensitive comparisons of the whole host name.
    bool IsVst2WrapperHost() const { return mHostName == "VST2 Wrapper"; }
    bool IsVst3AuWrapperHost() const { return mHostName == "VST3-AU Wrapper"; }
    bool IsStandaloneHost() const { return mHostName == "Standalone Veloran"; }
    bool IsPlainHost() const
    {
        return !IsVst2WrapperHost() && !IsVst3AuWrapperHost() && !IsStandaloneHost() && !IsVantrelHost();
    }

    void SetGuiBuilding(bool flag);
    // Whether the view of a slot of the primary table is being built.
    bool IsBuildingSlotView(std::uint32_t slot) const;
    bool IsAnySlotViewBuilding() const;
    bool IsAnythingLoading() override;
    bool IsLoadingPreset() override { return mPresetLoadingMark.load() || mPresetLoading.load(); }

    // Services the component owns; null before they are created.
    PresetManager* GetPresetManager() const { return mPresetManager.get(); }
    OutputMidiManager* GetOutputMidiManager() override { return mOutputMidi.get(); }
    ParamMappingMgr* GetParamMappingMgr() override { return mMappingMgr.get(); }

    std::int32_t GetHostKind() const { return mHostKind; }
    const std::string& GetGuiXmlPath() const { return mGUIXML; }
    // The instrument's folder in the user's data folder ("/" at the end):
    // its preferences, MIDI configurations and per-session files. The
    // installed bundle is only read.
    static std::string GetUserFolder();
    // The editor's file as FindInstrumentFiles looks it up: "<module>_gui.xml".
    std::string GetGuiXmlName() const;

    static int GetLivingCount();

protected:
    std::string mHostName;
    std::atomic<bool> mSampleRateSupported{true};
    std::int32_t mHostKind = 0;
    // The name FindInstrumentFiles looks for (the module's name).
    std::string mInstrumentFileName;
    std::string mParamXML;
    std::string mActionsXML;
    std::string mControllerMidiXML;
    std::string mGUIXML;
    std::string mAccessibilityStatePath;
    // Read by the audio thread as well.
    std::array<SharedValue<std::uint32_t>, kSlotCount> mSlotInstrumentIds{};
    std::atomic<bool> mPresetLoading{false};
    std::atomic<bool> mPresetLoadingMark{false};
    bool mInitialStateResult = true;
    bool mUndoEnabled = true;
    std::int32_t mPanicId = -1;
    std::string mInstrumentVersion;
    std::pair<std::string, std::string> mSiblingProductKeys;
    std::atomic<bool> mProcessCalled{false};
    std::atomic<std::uint64_t> mProcessedBlocks{0};
    Steinberg::Linux::IRunLoop* mRunLoop = nullptr;
    // The GUI and the view the host holds; message thread.
    std::unique_ptr<IEditorHost> mEditorHost;
    Steinberg::IPlugView* mPlugView = nullptr;

    struct SlotParams
    {
        std::vector<std::unique_ptr<InternalParam>> mInternal;
        // Slots 1 and 2: the host does not see their parameters.
        std::vector<Steinberg::IPtr<VstParam>> mVst;
        // GetParamData's copies of the internal float values.
        std::vector<float> mFloatBytes;
        // The MIDI CC helpers, after the host-visible parameter objects (none
        // when the instrument has no helpers at the end of its list).
        std::unique_ptr<MidiHelperSet> mHelpers;
    };
    ParameterNotifier mNotifier;
    std::array<SlotParams, kSlotCount> mSlotParams;
    ReservedParamIdTable mReservedIds{this};
    std::vector<ParamId> mOwnListenedIds;
    // Set from any thread by a refresh request, cleared on the message thread.
    std::array<std::atomic<bool>, kSlotCount> mRefreshPending{};
    bool mLongPressConsumed = false;
    std::unique_ptr<BaseControllerMessageListener> mMessageListener;
    std::uint32_t mChangeSourceCounter = kChangeSourceFirstController;
    std::unique_ptr<PlugInsManager> mPlugIns;
    std::unique_ptr<ProcessDataManager> mProcessData;
    std::unique_ptr<PlugInsMixer> mMixer;
    SlotMixControl mSlotMixControl;
    // Written on the message thread while no block runs, read by the audio thread.
    std::atomic<bool> mSlot0Bound{false};
    std::unique_ptr<PresetManager> mPresetManager;
    std::unique_ptr<OutputMidiManager> mOutputMidi;
    std::unique_ptr<ParamMappingMgr> mMappingMgr;
    std::unique_ptr<OutputHWDisplay> mHWDisplay;
    // Gives the history's parameter changes the preset manager of the moment;
    // it outlives the history that holds them.
    class UndoPresetManagerProvider final : public IPresetManagerProvider
    {
    public:
        explicit UndoPresetManagerProvider(BaseController& component) : mComponent(component) {}
        JuceVeloranLib::IPresetManager* GetPresetManager() override;

    private:
        BaseController& mComponent;
    };
    UndoPresetManagerProvider mUndoPresetManagerProvider{*this};
    std::unique_ptr<UndoSystem> mUndoSystem;
    // Whoever wants to hear of the views' edits (not owned; null: nobody).
    IEditObserver* mEditObserver = nullptr;
    // Instrument ids the preset browser shows (initialize step 14).
    std::vector<std::uint32_t> mBrowserInstrumentIds;
    // Preset steps of initialize and terminate (BaseControllerPresets.cpp),
    // also for components set up step by step:
    void InitPresetManager(); // slot 0 preferences folder, preset manager, preferences load
    void TerminatePresets();  // terminate: preferences saved, preset manager deleted

private:
    VELORAN_TESTS_LOOK_INSIDE;
    BaseParameter* FindBaseParameter(ParamId id);
    ParameterDescriptor* FindSlotDescriptor(ParamId id);

    Steinberg::tresult DoInitialize(Steinberg::FUnknown* context);
    Steinberg::tresult DoSetupProcessing(Steinberg::Vst::ProcessSetup& setup);
    std::optional<ParamId> HostGestureTargetOfMapping(ParamId id);
    Steinberg::tresult DoTerminate();

    // Steps of initialize and terminate, each in the unit of the subsystem
    // it wires. Presets (BaseControllerPresets.cpp):
    void InitPresetBrowser(); // database and browser; fills mBrowserInstrumentIds
    void ApplyInitialState(); // pending preset or engine bindings, then preference values
    void InitFilterDisplay(); // the hardware filter display shows its first item
    // Slot activity, store update, session record.
    void FinishPresetInit(int hostNumber);
    void StopPresetLoading(); // terminate: the asynchronous loader
    // MIDI, hardware controllers and host extensions (BaseControllerMidi.cpp):
    void InitOutputMidi(); // output MIDI manager and hardware display
    void InitNksHost(Steinberg::FUnknown* context);
    void InitControllerNames();          // controller names to the mapping manager
    void InitMidiConfigurations();       // user and controller MIDI configurations, current controller
    void InitHostQuirks(int hostNumber); // per-host switches once the host is known
    void InitAccessibility();
    void TerminateMidiBegin();     // "_Q" to the hardware display
    void TerminateMidiListeners(); // output MIDI stops following parameters
    void TerminateMidiEnd();       // MIDI configurations saved, NKS host released
    // Mapping and parameter actions (BaseControllerMapping.cpp):
    bool InitSlotMapping(std::uint32_t slot); // false when the configuration cannot be loaded
    void InitSlotActions(std::uint32_t slot); // the slot's parameter actions file
    void FinishMappingInit();                 // initialised flag, mappings refreshed
    void TerminateMapping();                  // mapping manager stops following parameters

    // Host state (BaseControllerState.cpp): one preset archive, read whole before anything is applied.
public:
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
    // kResultOk with `target` replaced, kInvalidArgument for a null or empty
    // stream, kResultFalse for anything unreadable (`target` unchanged). A
    // target that becomes the stored host state keeps its own version as its
    // stored-version text; any other takes the stored host state's.
    Steinberg::tresult readState(Steinberg::IBStream* state, JuceVeloranLib::PresetData& target,
                                 bool intoStoredHostState = true);
    // Applies a read state through the preset manager (message thread); the
    // reserved state keys are removed from `data`. False, with nothing
    // changed, without a preset manager.
    virtual bool setStateFromPresetData(JuceVeloranLib::PresetData& data, bool honourModifiedMark);
    virtual void OnStateReceived() {}
    // The state-saved values of the parts' parameters, identity included;
    // std::logic_error without a preset manager.
    JuceVeloranLib::PresetData GatherStateData();
    // The instance already holds exactly this state (what getState would
    // write now): a host that sets it again, or on the component and the
    // controller both, loads nothing more.
    bool IsStateInPlace(JuceVeloranLib::PresetData& state);
    // The featured preset of a product (and bank) as a path relative to the
    // presets folder; empty when there is none. Paths that leave the folder
    // are never answered.
    static std::string LoadFeaturedPresets(const std::string& productName, const std::string& presetsFolder,
                                           const std::string& fileName, const std::string& bankName);
    static bool ReadFeaturedPreset(const std::string& relativePath, const std::string& presetsFolder,
                                   JuceVeloranLib::PresetData& target);

private:
    struct PostedHostState
    {
        std::uint64_t mTicket = 0;
        std::shared_ptr<JuceVeloranLib::PresetData> mState;
    };
    // Applies the state before it returns when the caller can hold the
    // message thread; otherwise the message thread applies it and the caller
    // waits for that.
    void PostHostState(JuceVeloranLib::PresetData state);
    // Applies a state still waiting when the caller holds the message thread.
    void ApplyPendingHostState();
    mutable std::mutex mHostStateMutex;
    std::condition_variable mHostStateApplied;
    // How long a host thread that cannot hold the message thread waits for it
    // to apply the state it handed over.
    static std::atomic<std::int64_t> sHostStateWaitMs;
    JuceVeloranLib::PresetData mStoredHostState;
    JuceVeloranLib::PresetData mComponentStateCopy;
    // Copies posted to the message thread, oldest first: it never reads
    // what a host thread is writing.
    std::vector<PostedHostState> mPostedHostStates;
    std::uint64_t mLastHostStateTicket = 0;
    std::uint64_t mAppliedHostStateTicket = 0;
    std::atomic<bool> mHostStatePending{false};

    // While a state (or the initial preset) is applied, the host-visible
    // values it restored are not written over by what its application sets
    // off (actions, links, forcers, resets, macros): message thread only.
    void BeginStateRestore();
    void EndStateRestore();
    int mStateRestoreDepth = 0;
    std::set<ParamId> mStateRestoredIds;

public:
    // True for a host-visible value that the state being applied restored.
    bool IsKeptByStateRestore(ParamId id) const;

    // Edit path and undo recording (BaseControllerEdit.cpp, BaseControllerUndo.cpp).
public:
    // Hands a value to its slot's engine through the process data manager.
    virtual void SendParamToProcessor(ParamId id, const ParamValue& value);
    // Kind 2 is a slot refresh; any other kind goes to the message listener as
    // (kind, argument, -1, value), handled at once on the message thread.
    virtual void PostControllerMessage(std::int32_t kind, std::uint32_t argument, float value);
    // Marks the slot (slot 0: every slot) and has it refreshed on the message thread.
    void RequestSlotRefresh(ChangeSource origin, std::uint32_t slot);
    // Operations of neighbouring units that the edit path calls; their owners
    // give them their bodies.
    virtual void TransferParamToParts(ParamId id, float value);
    virtual std::int32_t PlayKeyboardNote(std::int32_t key, bool on, bool force);
    // The value a poly limiter of the slot sends in place of the parameter's.
    virtual bool FindPolyLimiterOverride(std::uint32_t slot, ParamId id, float& outValue);

    // Undo recording: what becomes undoable and under which name.
    bool ShouldRecordParamUndo(ChangeSource origin, ParamId id);
    void RecordParamUndo(ChangeSource origin, ParamId id, const ParamValue& value, bool force);
    // Around a preset load: the load becomes one undoable change.
    void BeginPresetChangeUndo(std::int32_t slot);
    void EndPresetChangeUndo();
    // A load that was given up: nothing is recorded, undo works as before.
    void CancelPresetChangeUndo();
    // IUndoSystemGetter
    UndoSystem* GetUndoSystem() override;
    void AddUndoSystemListener(JuceVeloranLib::IUndoSystem::Listener* listener) override;
    void RemoveUndoSystemListener(JuceVeloranLib::IUndoSystem::Listener* listener) override;
    // After every recorded parameter change.
    virtual void OnParamUndoRecorded(ChangeSource /*origin*/, ParamId /*id*/, const ParamValue& /*value*/) {}

    // Set while the mapping manager restores its configuration: no preset
    // modified mark, no warning when the host refuses a reported edit.
    bool mMappingRestore = false;
    // Begin/EndMappingStateApply pairs still open (message thread).
    int mMappingStateApplyDepth = 0;

protected:
    struct PendingPresetChange
    {
        bool mPending = false;
        std::int32_t mSlot = 0;
        bool mUndoWasEnabled = true;
        JuceVeloranLib::PresetData mStateBefore;
        bool mModifiedBefore = false;
        std::string mNameBefore;
    };
    // The values the undo history last saw, by parameter name.
    JuceVeloranLib::PresetData mRecordedValues;
    PendingPresetChange mPendingPresetChange;
    // Targets whose next change a recorded macro change already covers.
    std::vector<ParamId> mUndoSkipIds;
    bool mUndoSuspended = false;
    bool mVoiceConversionOpen = false;

private:
    bool DoPerformEdit(ChangeSource origin, ParamId id, const ParamValue& value);
    void StoreEditedValue(BaseParameter& param, ChangeSource origin, ParamId id, const ParamValue& value,
                          const ParameterDescriptor& descriptor, std::uint32_t slot);
    void ReportEdit(ChangeSource origin, ParamId id, const ParamValue& value, const ParameterDescriptor& descriptor,
                    std::uint32_t slot, bool slotKnown);
    void NameUndoTransaction(ChangeSource origin, ParamId id, const ParamValue& value,
                             const ParameterDescriptor& descriptor);
    JuceVeloranLib::PresetData GatherPresetChangeState(std::int32_t slot);
    // The current preset as the browser's playlists name it.
    std::string CurrentPresetName();

public:
    // Edits running on the message thread: a link, mapping or reaction that
    // comes back to one of them with the same value is cut.
    struct EditInFlight
    {
        ParamId mId;
        ChangeSource mOrigin;
        ParamValue mValue;
    };

private:
    std::vector<EditInFlight> mEditsInFlight;
    // The parameter the host is editing through setParamNormalized; what its
    // edit makes the instrument change elsewhere is the host's to see.
    std::optional<ParamId> mHostEditId;
    // Set when the host's edit moved another host-visible value that was
    // not reported to it.
    bool mHostValuesMoved = false;
    // The host has activated the instance once (the initial values are then reported again).
    bool mActivatedOnce = false;
    // Set while the host handles a restart request: one asked for meanwhile
    // waits in the pending flags until it returns.
    bool mInHostRestart = false;
    std::int32_t mPendingRestartFlags = 0;
    // Host-visible values a macro moved (the mapping's own writes, which the
    // host does not record) since the host last read them all.
    bool mValuesMovedUnseen = false;
    // A message or the timer of ReportValuesMovedUnseen is on its way.
    bool mValuesRereadQueued = false;
    std::chrono::steady_clock::time_point mLastValuesReread{};
    std::optional<std::chrono::steady_clock::time_point> mValuesHeldSince;
    // The parameters whose gesture (beginEdit) is open, once per begin.
    std::vector<ParamId> mOpenGestures;
    // What the host holds for each host-visible parameter: the declared
    // default until it is told or sets another value.
    std::unordered_map<Steinberg::Vst::ParamID, double> mHostHeldValues;
    bool mHostValuesTellQueued = false;
    void ResetHostHeldValues();
    void NoteHostHolds(Steinberg::Vst::ParamID id, double value);
    void QueueTellHostMovedValues();
    void NoteValuesMovedUnseen();
    void RequestValuesReread();

public:
    // Slots, parameter sets, lookups and engine feedback (BaseControllerSlots.cpp,
    // BaseControllerFeedback.cpp, BaseControllerSurfaceValues.cpp, BaseControllerParams.cpp).
public:
    // What a slot holds besides its parameter lists: one per slot in the
    // primary table (live) and one in the alternate table (a preset being
    // prepared while the live one keeps playing).
    struct InstrumentSlot
    {
        SlotRecord mRecord;
        Preferences mPreferences;
        // The engine must follow the slot's new instrument.
        bool mProcessorChanged = false;
        // The instrument differs from the previous preset's.
        bool mDiffers = false;
    };
    // One slot's set in one table, as lookups and creation address it.
    struct SlotParamRange
    {
        SlotParams* mParams = nullptr;
        SharedValue<std::uint32_t>* mProcessorId = nullptr;
        InstrumentSlot* mSlot = nullptr;
        // Slot 0's host-visible parameters live here.
        Steinberg::Vst::ParameterContainer* mContainer = nullptr;
        std::uint32_t mSlotNumber = 0;
        bool mAlternate = false;
    };
    static constexpr const char* kCompactControllerMk2Name = WrapperLib::kCompactControllerMk2Name;
    static constexpr const char* kPocketControllerName = WrapperLib::kPocketControllerName;
    static constexpr const char* kGenericControllerName = WrapperLib::kGenericControllerName;
    // A step of a controller-surface encoder; the remainder is always 0 here.
    struct EncoderStep
    {
        std::int32_t mStep = 0;
        std::int32_t mRemainder = 0;
        bool operator==(const EncoderStep& other) const
        {
            return mStep == other.mStep && mRemainder == other.mRemainder;
        }
    };

    // 1 while the calling thread applies a preset into the alternate table.
    std::int32_t GetLayoutKind() override;
    std::uint32_t GetSlotInstrumentIdInTable(std::uint32_t table, std::uint32_t slot) override;
    // The set of the id's slot that the calling thread works on.
    SlotParamRange GetSlotParamRange(ParamId id);
    SlotParamRange GetSlotRange(std::uint32_t slot, bool alternate);
    InstrumentSlot* GetInstrumentSlot(std::uint32_t table, std::uint32_t slot);
    // Null (logged) when the range holds no such parameter.
    ParamInterface* FindParamInterface(ParamId id, const SlotParamRange& range);
    // Never raises, never logs a miss of -1.
    ParamInterface* FindCurrentParamInterface(ParamId id);
    std::optional<float> FindParamFloat(ParamId id, const SlotParamRange& range);
    ParamInterface& AddParamListener(ParamId id, IParamListener* listener)
    {
        return RegisterParamListener(id, listener);
    }
    bool SlotHasContent(std::uint32_t slot);
    std::uint32_t GetSlotProcessorId(std::uint32_t slot);

    // (Re)creates the range's parameters for the instrument `id` (0 empties
    // them) and fills the slot's reserved ids in `table`. Always true.
    bool CreateSlotParameters(const SlotParamRange& range, std::uint32_t table, std::uint32_t id);
    // Values that survive a preset keeping the slot's instrument.
    void CarryKeptParamValues(std::uint32_t slot);
    // After a preset was applied to the slot; kind 1: it went to the alternate set.
    void ApplyAlternateSet(std::uint32_t slot, std::int32_t kind);
    void ActivateSwappedSlot(std::uint32_t slot, std::int32_t kind);
    void SwapSlotSets(std::uint32_t slot);
    // The live and the alternate object of an instrument-local id.
    std::pair<ParamInterface*, ParamInterface*> FindParamPair(std::uint32_t slot, ParamId localId);

    // Slot content (BaseControllerSlots.cpp).
    void LoadSlotContent(std::uint32_t slot, std::uint32_t id);
    virtual std::unique_ptr<ContentLoader> CreateContentLoader(std::uint32_t id, bool firstLoad,
                                                               std::vector<std::string> controllerNames);
    void ResetSlot(std::uint32_t slot);
    bool SetSlotActive(std::uint32_t slot, bool active);
    // Fills the slot's optional controller ids from the new instrument or,
    // failing that, through its own MIDI configuration.
    void FindSlotControllerParams(std::uint32_t mainInstrument, std::uint32_t newInstrument, std::uint32_t table,
                                  std::uint32_t slot, const std::string& folderName);
    // Engine feedback (BaseControllerFeedback.cpp).
    void DeliverEngineFeedback() override;
    bool SendEngineValue(std::uint32_t slot, std::uint32_t index, const ParamValue& value, std::int32_t count);
    // Re-binds host to engine parameters: slot 0 handles the three slots,
    // another slot only itself. True when every binding held.
    bool UpdateEngineBindings(std::uint32_t slot);
    // The binding bit of the descriptors' send mask: a host state being
    // applied sends what the state keeps (bit 0), anything else what a
    // preset keeps (bit 1).
    std::uint32_t EngineBindingBit() const { return mPresetLoading.load() ? 0u : 1u; }
    // Slot 0's "MIDI Controller" back to the first entry; false without it.
    bool ResetControllerSelection();
    // Controller-surface conversions (BaseControllerSurfaceValues.cpp).
    void RemapBrowseParam(ParamId& id);
    EncoderStep DecodeRelativeEncoder(ParamId id, float value);
    virtual EncoderStep StepFromEncoder(std::int32_t delta);
    float ConvertControllerButton(ParamId id, float value);
    // The preset browser's filter focus; raises std::runtime_error while the
    // browser controller does not exist.
    virtual bool GetBrowserFilterFocus();
    // The current hardware controller's name; empty without one.
    virtual std::string GetCurrentControllerName();

protected:
    std::array<SlotParams, kSlotCount> mAltSlotParams;
    std::array<SharedValue<std::uint32_t>, kSlotCount> mAltSlotInstrumentIds{};
    // [table][slot]
    std::array<std::array<InstrumentSlot, kSlotCount>, 2> mInstrumentSlots;
    Steinberg::Vst::ParameterContainer mAltParameters;
    // Read by the audio thread (engine feedback of visible slots).
    std::array<std::atomic<bool>, kSlotCount> mSlotGuiVisible{true, false, false};
    // The instrument each slot's view was last built for (empty: none).
    std::array<std::string, kSlotCount> mSlotViewNames;
    // Slots whose view RebuildSlotGui closed and builds after the settle.
    std::array<bool, kSlotCount> mSlotViewBuildPending{};
    void CancelPendingSlotViewBuilds();
    std::atomic<bool> mResendAllValues{false};
    float mEncoderAccumulator = 0.0f;
    // The name dump goes to this folder (empty: the desktop).
    std::string mDumpFolder;
    SlotControllerRouting mSlotControllerRouting;

private:
    // The engine of a slot follows its new instrument (prepared entry swapped in).
    void FollowProcessorChange(std::uint32_t slot, bool audioDriven);
    void FlushSlotQueuesLocked(std::uint32_t slot);
    // Index of the slot's (or the alternate) reserved id arrays for the getters.
    std::optional<ParamId> ReservedId(unsigned kind, std::uint32_t entry, std::uint32_t slot);
    void LogMissingParam(ParamId id, const char* idName, const char* operation, int line);
    // A parameter of the range, or null (no log).
    ParamInterface* LookUpSlotParam(ParamId id, const SlotParamRange& range);
    // The number of host-visible parameters of a set, helpers included.
    static std::size_t CountSlotVstParams(const SlotParamRange& range);
    // Slot 0's live helpers when the id is one of them, else null.
    MidiHelperSet* FindLiveHelpers(Steinberg::Vst::ParamID tag);
    // The helpers of the range when the id is one of them, else null.
    static MidiHelperSet* FindHelpersOf(ParamId id, const SlotParamRange& range);
    // Slot 0 keeping its instrument: the live and the alternate values change
    // places, the objects stay.
    void ExchangeSlotValues(std::uint32_t slot);
    // Locks the parts that the load does not hold already; answers them.
    std::vector<std::uint32_t> LockPartsForSwap(std::uint32_t slot);

    // Engine switches and fades of the slots (BaseControllerSwitches.cpp).
public:
    // Per slot, shared with the audio thread.
    struct SlotSwitch
    {
        // 0 idle, 1 fade-out requested or running, 2 faded out.
        std::atomic<std::int32_t> mFadeState{0};
        // 0 idle, 1 a prepared engine waits for the audio thread, 2 switched,
        // 3 the previous engine is to be released.
        std::atomic<std::int32_t> mSwitchState{0};
        // Instruments, written by the side that owns the current state.
        std::int32_t mPreviousProcessorId = 0;
        std::int32_t mCurrentProcessorId = 0;
        std::int32_t mPendingProcessorId = 0;
    };
    // Fades the slot out and waits for the audio thread (at most 0.1 s);
    // nothing while a state is applied or while no block runs.
    void FadeOutSlot(std::uint32_t slot);
    // Hands the slots whose engine changed (records of the table) to the
    // audio thread and waits for it (at most 0.5 s); without blocks running
    // they switch at once.
    void SwitchSlotProcessors(const std::array<std::int32_t, 3>& instruments, std::int32_t table);

protected:
    // Audio thread: the block through the mixer, with the pending switches
    // and fade starts before it and the fade steps after it.
    bool RunSlotMixer(Steinberg::Vst::ProcessData& data);
    void HandlePendingSwitches();
    // False when the slot's entries are busy: the switch waits a block.
    bool CommitSlotSwitch(std::uint32_t slot);
    void AdvanceSlotFades(std::int32_t samples);
    // Message thread, host deactivation: every slot idle, previous engines
    // to be released.
    void ResetSlotSwitches();
    // Slots of the engine host (1 or 3; 0 without one).
    std::uint32_t EngineSlotCount() const;
    // Loader and message thread around the prepared entries and the engine
    // cache (never the audio thread).
    std::mutex mEngineEntriesMutex;

private:
    // A slot with a prepared engine switches now (no block running).
    void SwapPreparedEngineNow(std::uint32_t slot);
    std::array<SlotSwitch, kSlotCount> mSlotSwitches;
    // Audio thread: each slot's fade state as the block began.
    std::array<std::int32_t, kSlotCount> mFadeAtBlockStart{};

    // Presets (BaseControllerPresets.cpp, BaseControllerPresetLinks.cpp).
    // Preset manager, database and browser, pending preset, slot preferences,
    // and the host interfaces that the preset manager and its wrapper use.
public:
    // The browser's instrument ids (true when the browser was set up; false
    // when the GUI description is missing). Throws for an unreadable GUI
    // description or an unknown instrument name.
    bool InitPresetDatabase(std::vector<std::uint32_t>& outInstrumentIds);
    // Creates the browser controller, hands it to the preset manager and
    // starts it.
    virtual void CreatePresetBrowserController(const std::string& databasePath,
                                               const std::vector<std::string>& instrumentNames, bool hasSoundStore);
    bool ApplyPreferenceParams(std::uint32_t slot);
    // Without an id: every preference-kept parameter of the slot; saves the file.
    bool SavePreferenceParams(std::uint32_t slot, std::optional<ParamId> id = std::nullopt);
    Preferences& GetSlotPreferences(std::uint32_t slot, bool alternate = false);
    JuceVeloranLib::PresetBrowserController* GetPresetBrowserController() const;

    // Preset-browser links.
    // What the hardware display shows of the browser: the current preset, or
    // the selection a step reached (announced, marked outside a playlist or
    // in the filter focus).
    enum class DisplayedPreset
    {
        Current,
        Selection
    };
    void ShowPresetOnDisplay(DisplayedPreset shown = DisplayedPreset::Current);
    // The current preset's text for the hardware display: with the playlist's
    // row while a playlist drives the browser, plain otherwise.
    static std::string CurrentPresetDisplayText(JuceVeloranLib::PresetBrowserController& browser);
    // The current hardware controller can select the filtering mode.
    bool HasControllerFeature() const;
    std::int32_t GetBrowserMode();
    void RefreshBrowserResults();

    // IPresetManager::IListener
    void PresetManagerChangedNotification() override {}
    // The browser follows every load, wherever it was started (message thread).
    void CurrentPresetChangedNotification() override;

    // IPresetManagerHost. The engine switches (BaseControllerSwitches.cpp)
    // hand the audio thread its requests through atomics only.
    // Engines ready (the engine cache's smooth transition) and processing active.
    bool CanSwitchPartEngines() const override;
    bool HasSwitchingEngineHost() const override;
    // The host has activated processing and a block has run since.
    bool IsProcessingActive() const override;
    // The part's content for the table of the loader's pending request.
    void SetPartInstrument(std::int32_t part, std::int32_t instrument) override;
    void PauseSlotProcessing(std::int32_t part) override;
    void ClearPauseRequest(std::int32_t part) override;
    // Off the message thread only the release timer is started.
    void CompleteSlotSwitches() override;
    void SwitchSlotInstruments(const std::array<std::int32_t, 3>& instruments, std::int32_t table) override;
    bool IsPartPresent(std::int32_t part, std::int32_t table) const override;
    // A part with a prepared engine: its switch is handed to the audio
    // thread. A part with nothing prepared has nothing to switch (no request).
    bool RequestPartSwitch(std::int32_t part, std::int32_t instrument) override;
    bool IsPartSwitchPending(std::int32_t part) const override;
    void SwitchSlotEngineNow(std::int32_t part) override;
    void ClearSwitchRequest(std::int32_t part) override;
    // Carries the kept values into the alternate set (same instrument only).
    void SyncAlternateParameters(std::int32_t part) override;
    void ClearMacroBaseValues() override;
    bool HasEngineSlots() const override { return mMixer != nullptr; }
    std::int32_t GetEngineSlotCount() const override;
    void LockSlotProcessing(bool lock, std::int32_t slot) override;
    void ReleaseSlotProcessing(bool flag, std::int32_t part) override;
    // Table 1: the alternate set the load prepared becomes the live one.
    void FinishSlotLoad(std::int32_t part, std::int32_t table) override;
    // The preset locks of the part (part 0: of every part) set their values back.
    bool ReapplyLockedValues(std::int32_t part) override;
    bool BindSlotParameters(std::int32_t part) override;
    void PostParameterRefresh(std::int32_t kind, std::int32_t part) override;
    std::int32_t GetPartInstrument(std::int32_t part, std::int32_t table) const override;
    bool IsRestoringState() const override { return mPresetLoading.load(); }
    bool IsPresetLoadingFlag() const override { return mPresetLoadingMark.load(); }
    void SetPresetLoadingFlag(bool loading) override { mPresetLoadingMark.store(loading); }
    bool RestartHost(std::int32_t flags) override;
    bool SetStateFromPresetData(const JuceVeloranLib::PresetData& preset, bool flag) override;
    JuceVeloranLib::PresetData GetCurrentPresetData() override;
    std::int64_t GetReservedParamId(const std::string& name, std::int32_t part) const override;
    void PerformEdit(std::int32_t source, std::uint32_t id, float value) override;
    std::optional<std::optional<float>> GetParamObjectFloat(std::uint32_t id) const override;
    std::int32_t GetParamItemCount(std::uint32_t id) const override;
    const ParameterDescriptor& GetDefaultDescriptor() const override;
    JuceVeloranLib::IUndoSystemGetter* GetUndoSystemGetter() override { return this; }
    // A preset load becomes one undoable change.
    void BeginPresetChange(std::int32_t part) override { BeginPresetChangeUndo(part); }
    void EndPresetChange() override { EndPresetChangeUndo(); }
    void CancelPresetChange() override { CancelPresetChangeUndo(); }
    void SendTextToHardwareDisplay(const std::string& text) override;
    bool IsMidiAssignModeOn() override { return IsMidiLearnOn(); }
    // This instrument takes every hook of the preset manager, and its preset
    // info view shows the style and genre sets.
    bool InstrumentHookA() override { return true; }
    bool InstrumentHookB() override { return true; }
    bool InstrumentHookC() override { return true; }
    bool SkipsStyleAndGenreSets() override { return false; }
    // The device name of the maker's small keyboard controller.
    std::string GetControllerName() const override { return KeyboardControllerName; }
    // The macro manager's part and its macros (BaseControllerMapping.cpp).
    void SetMacroCurrentPart(std::int32_t part) override;
    bool GenerateDefaultMacros(std::int32_t number, std::optional<std::size_t> macro) override;
    bool LoadMacroSlot(std::int32_t mode, std::int32_t number, std::optional<std::size_t> macro) override;
    // The engine-side copy of a value the macro manager computed; nothing
    // without an engine host.
    void SetEngineParamValue(std::uint32_t id, float value) override;
    // The preset database's first population, when it still runs.
    void WaitForPresetDatabaseTask() override;
    // Parts 1 and 2: the part's editor view (BaseControllerEditor.cpp).
    void ShowSlotEditor(std::int32_t part) override;
    // The preset manager's store requests (BaseControllerStore.cpp).
    bool RequestPackDownload(std::int32_t pack, const std::wstring& destination,
                             const std::wstring& component) override;
    void RefreshStoreContent(bool load, bool refilter) override;
    // CollectPresetSamples and ImportPresetSamples: with the parameter actions below.
    // Kept, and sent through the companion link (BaseControllerStore.cpp).
    void SendStats(const nlohmann::json& record) override;
    bool GetResources(nlohmann::json& out, std::int32_t productId) override;
    std::map<std::string, std::string>* GetPartStringValues(std::int32_t part) override;
    std::map<std::string, float>* GetPartFloatValues(std::int32_t part) override;
    // The part's preferences take its current parameter values and are saved.
    void RefreshPartValues(std::int32_t part) override;

    // IPresetParamHost
    std::uint32_t GetPartInstrument(std::uint32_t part, std::int32_t table) const override;
    std::optional<ParamValue> GetParamObjectValue(ParamId id, std::int32_t table) const override;
    float GetParamValue(ParamId id) const override;
    std::optional<std::string> GetParamRaw(ParamId id) const override;
    bool StoreParamValue(ParamId id, std::int32_t table, const ParamValue& value, std::int32_t source) override;
    void PerformEdit(std::int32_t source, ParamId id, const ParamValue& value) override;
    bool UserChangedMacro() const override { return false; }
    // Runs GetPresetConverter on the part's values.
    bool RunPresetConverter(PresetConversionContext& context, std::uint32_t part, std::int32_t table) override;

protected:
    // Whether the browser's first population runs on its own thread (not in
    // the library test programs).
    virtual bool UsesAsyncBrowserPopulation() const;
    // The manager path of setStateFromPresetData and the reserved state keys.
    bool SetStateThroughPresetManager(JuceVeloranLib::PresetData& data, bool honourModifiedMark);
    void AddPresetStateKeys(JuceVeloranLib::PresetData& preset);
    bool GatherPresetManagerState(JuceVeloranLib::PresetData& preset);
    // Binds a slot's engine to its parameters and sends their values; slot 0
    // is first bound at the first processing set-up.
    bool BindSlotEngine(std::uint32_t slot);
    // The slot's poly limiter follows the slot's instrument (none: it stops listening).
    void SetUpSlotLimiter(std::uint32_t slot);
    void ShowLinesOnHardware(const std::vector<std::string>& lines);

    JuceVeloranLib::PresetData mPendingPresetData;
    // The browser's view of the preset manager; outlives the browser controller.
    std::shared_ptr<JuceVeloranLib::IBrowserPresetManager> mBrowserManagerLink;
    // The browser controller's timer (the store has its own); outlives the browser controller.
    std::shared_ptr<JuceVeloranLib::IControllerTimer> mBrowserTimer;
    std::shared_ptr<JuceVeloranLib::IMessageThread> mPresetMessageThread;
    std::array<bool, kSlotCount> mSlotsLockedForLoad{};
    // MIDI learn, hardware controllers, NKS and accessibility (BaseControllerMidi.cpp, BaseControllerMidiAssignment.cpp).
public:
    JuceVeloranLib::MidiConfigManager* GetMidiConfigManager() override { return this; }

    // IMidiAssignmentManager. The tables change on the message thread only:
    // a call from another thread (the host's parameter thread during MIDI
    // learn) is queued and runs there in call order, while the audio side
    // reads the tables' atomics without a lock.
    std::int32_t RemoveMIDIConfig(const std::string& name) override;
    void SetMIDIAssignmentRelative(bool relative, std::int32_t controller, std::int32_t channel,
                                   bool controllerConfig) override;
    void SetMIDIAssignmentRange(float min, float max, std::int32_t controller, std::int32_t channel,
                                bool controllerConfig) override;
    // Off the message thread: true when the change was queued (a controller of
    // 130 or more is refused at once).
    bool SetMIDICCAssigned(std::int32_t paramId, std::int32_t controller, std::int32_t channel, bool controllerConfig,
                           bool notifyHost) override;
    bool IsAftertouchController(std::int32_t controller) override { return controller == 128; }
    bool IsPitchBendController(std::int32_t controller) override { return controller == 129; }
    bool HasAssignmentTableSize(std::uint32_t nbChannels, std::uint32_t nbControllersPerChannel) override
    {
        return nbChannels == JuceVeloranLib::MidiAssignmentConfig::kNbChannels &&
               nbControllersPerChannel == JuceVeloranLib::MidiAssignmentConfig::kNbControllersPerChannel;
    }
    bool IsMidiLearnOn() override;
    void SetMidiLearnMode(bool on) override;
    std::int32_t GetSelectedParamForMidiLearn() override;
    void SetSelectedParamForMidiLearn(std::int32_t paramId) override;
    std::uint32_t GetMidiAssignParamId() override;
    std::uint32_t GetAssignmentChangedParamId() override;
    std::string GetParameterName(std::uint32_t paramId) override;
    // Runs the table changes that other threads queued (message thread).
    void RunPendingMidiTableChanges();

    // The 24-byte record that "ParamIdMidiAssignmentChanged" receives.
    static std::array<std::uint8_t, 24> MakeAssignmentRecord(std::uint32_t paramId, std::int32_t controller,
                                                             std::int32_t channel, float min, float max, bool relative,
                                                             bool controllerConfig);

    // IVst2NksLink: the VST 2 entry's effect and host callback for the NKS notifier.
    void PLUGIN_API SetVst2Host(Vst2::AEffect* effect, Vst2::HostCallback hostCallback) override;
    Vst2::VstIntPtr PLUGIN_API HandleVendorSpecific(Vst2::VstInt32 index, Vst2::VstIntPtr value, void* ptr,
                                                    float opt) override;
    NKSHostNotifier& GetNksHostNotifier() { return mNksNotifier; }
    // nks::INKS1Plugin: a VST 3 host's vendor queries, answered as the VST 2 ones.
    Steinberg::TPtrInt PLUGIN_API HandleHostQuery(Steinberg::int32 code, Steinberg::int32 sizeOrKind,
                                                  void* data) override;

    // Main-table operations.
    virtual void SendHardwareDisplayText(const std::string& text);
    // Replaces the output MIDI manager (and builds the hardware display once).
    virtual void CreateOutputMidiManager();
    virtual std::shared_ptr<IMidiOutputBackend> CreateMidiOutputBackend();
    // Slot 0's preferences, whose settings map may name the "MidiController".
    virtual Preferences* GetControllerSettings();

    // The hardware controller that initialize publishes: the output manager's
    // own current one when it knows none, or two or more with a
    // "MidiController" setting; otherwise the first of the list.
    static std::string ChooseHardwareController(const std::vector<std::string>& names, bool hasControllerSetting,
                                                const std::string& managerCurrent);
    // Sets "MIDI Controller" of slot 0 to the item of that name (origin 2);
    // false when the parameter or the item does not exist.
    bool PublishHardwareController(const std::string& name);

    // {value, found}: found is false when the file cannot be opened; value is
    // true only for a first line of exactly "1".
    std::pair<bool, bool> ReadAccessibilityState() const;
    // Writes "1" or "0" through a temporary file and sets the process-wide flag.
    bool SaveAccessibilityState(bool on);
    static bool IsAccessibilityEnabled();
    static void SetAccessibilityEnabled(bool on);
    // The shipped user MIDI configuration, resources folder +
    // "/plugin.prefmidi.xml" (only read), or the copy saved at terminate,
    // user folder + "tmp/plugin.prefmidi.xml".
    std::string GetUserMidiConfigPath(bool temporaryCopy) const;
    // Makes the user folder and its "tmp" folder, and takes in the files an
    // earlier version kept in the resources folder's "tmp".
    void PrepareUserFolder();

private:
    class HardwareDisplayLink;
    class OutputMidiLink;
    class Vst2NksBridge;
    // Posted runs of queued table changes reach the component through it;
    // cleared, with the message thread held, when the component goes (with
    // the hardware display and the output manager, which use the links).
    struct MidiChangeGate
    {
        explicit MidiChangeGate(BaseController* component);
        ~MidiChangeGate();
        MidiChangeGate(const MidiChangeGate&) = delete;
        MidiChangeGate& operator=(const MidiChangeGate&) = delete;
        std::shared_ptr<std::atomic<BaseController*>> mTarget;
    };
    JuceVeloranLib::MidiConfigManager::ParamNameResolver MakeSlot0NameResolver();
    void RunMidiTableChange(std::function<void()> change);
    void ApplyAssignmentChange(std::int32_t paramId, std::int32_t controller, std::int32_t channel,
                               bool controllerConfig, bool notifyHost, bool* outResult);
    void SelectAndPublishHardwareController();

    std::vector<std::string> mControllerNames;
    // Set once initialize has read the user configurations: only then does
    // terminate write them (an empty list is the user's to save too).
    bool mUserMidiConfigsRead = false;
    NKSHostNotifier mNksNotifier;
    std::shared_ptr<HardwareDisplayLink> mHardwareDisplayLink;
    std::shared_ptr<OutputMidiLink> mOutputMidiLink;
    std::shared_ptr<Vst2NksBridge> mVst2NksBridge;
    mutable std::mutex mMidiChangesMutex;
    std::vector<std::function<void()>> mMidiChanges;
    // Shared pointers: their types are the unit's own. The gate is destroyed
    // first of the members, so posted runs stop before anything goes.
    MidiChangeGate mMidiChangeGate{this};

    // Standalone application link and remote console (BaseControllerStandalone.cpp).
public:
    // Stores the application, then sends it the MIDI-port wishes of the
    // controller definitions.
    void SetStandaloneHost(JuceVeloranLib::IStandaloneHost* host) override;
    void OnStandaloneHostMessage(std::int32_t code, const void* data) override;
    const InstrumentParamDescProxy& GetInstrumentParamDescProxy() const { return mInstrumentParamDescProxy; }
    // Normalised position of the first item of the parameter's list equal to
    // `item`: index / (count - 1), 0 for a single item; none when absent.
    static std::optional<float> FindItemPosition(const ParameterDescriptor& descriptor, const std::string& item);

private:
    void SelectControllerOfInputDevice(const std::string& deviceName);
    void ApplyStandaloneTempo(const JuceVeloranLib::StandaloneTempo& tempo);
    std::unique_ptr<ComponentRemoteHost> mRemoteHost;
    std::unique_ptr<RemoteController> mRemoteConsole;

    // Sound store link (BaseControllerStore.cpp); in effect only for products whose HasSoundStore answers true.
public:
    void AskPurchasableContentAtInit();
    void UpdatePurchasableContent();
    // Runs AskPurchasableContentAtInit on the store-content task, once the
    // previous one ended; also without a store (it then only loads).
    void StartPurchasableContentUpdate(const std::vector<std::uint32_t>& instrumentIds);
    virtual void LoadPurchasableContentIntoStore(bool contentChanged, bool refilter);
    bool StartPresetPackDownload(std::int32_t packId, const std::string& folder, const std::string& name);
    void OnPackContentChanged(const std::set<std::int32_t>& packIds) override;
    void OnDownloadProgress(std::int32_t packId, float progress) override;
    void OnDownloadDone(const Zentra::DownloadInfo& info) override;
    void OnSyncDone() override;
    void OnPacksAvailable(bool success, const std::vector<std::int32_t>& packIds) override;
    void OnPackAvailable(std::int32_t packId) override;
    void RefreshStoreAndSlotViews() override;
    void UpdateStorePackSamplesFolders() override;
    // The store's record of one content record; a record that lists no presets
    // keeps those the store has for its pack of that name.
    static JuceVeloranLib::PresetPackInfo MakeStorePack(const Zentra::PurchasableContent& content,
                                                        JuceVeloranLib::SoundStoreController* store = nullptr);
    // Closes the views of slots 1 and 2 (notified); nothing to close without an editor.
    virtual void CloseExtraSlotViews();
    // Asks the companion application to open its window. The command waits
    // for the companion's answer, so it runs off the message thread; a
    // request while one runs adds nothing.
    void OpenCompanionWindow();

protected:
    // Asks the companion; false (list unchanged) when the request failed.
    virtual bool RequestPurchasableContent(std::vector<Zentra::PurchasableContent>& content);
    virtual bool SendStoreDownload(const Zentra::DownloadArgs& args);
    JuceVeloranLib::SoundStoreController* GetSoundStore() const;
    void WaitForStoreTask();
    std::vector<Zentra::PurchasableContent> mPurchasableContent;
    std::future<void> mStoreTask;

private:
    // The store controller with its host and its timers on the message thread.
    std::unique_ptr<JuceVeloranLib::PresetBrowserController> MakeSoundStore(
        const std::string& databasePath, const std::vector<std::string>& instrumentNames);
    void ReleaseStoreLink();
    // The companion link, started by the first request that needs it (a long
    // session's statistics at the latest); the component then receives the
    // download notices.
    void EnsureCompanionLink();
    void ReleaseCompanionLink();
    class SoundStoreLink;
    // Shared: its type is complete in BaseControllerStore.cpp only.
    std::shared_ptr<SoundStoreLink> mStoreLink;
    std::mutex mCompanionLinkMutex;
    std::unique_ptr<Zentra::ZentraLink::Ref> mCompanionLink;
    // When initialize began (seconds since 1970): the time the companion link
    // stands for when it is only started later.
    std::int64_t mSessionStartTime = 0;
    std::future<void> mCompanionWindowTask;
    // Both tasks above, for a process that exits with the component open.
    ThreadTeardown::Registration mCompanionTasksTeardown;
    void ListCompanionTasks();

protected:
    // Macro and hardware mapping, parameter actions (BaseControllerMapping.cpp, BaseControllerActions.cpp).
public:
    bool IsMacroSlotAssigned() override;
    std::int32_t GetMacroState() override;
    void SetMacroValue(std::int32_t macroIndex, float value) override;
    void LoadMacroSlot(std::int32_t macroIndex, float value) override;
    // Re-evaluates the macro mappings of one slot, or of all for 0.
    void RefreshMappings(std::uint32_t slot);
    // Around applying a host state: no mapping refresh while it is applied,
    // then one for every slot (none after a failed apply).
    void BeginMappingStateApply();
    void EndMappingStateApply(bool refresh = true);

    // What the action reader is told about the slot it reads for.
    struct ActionSlotContext
    {
        SlotRecord* mSlot = nullptr;
        std::uint32_t mSlotIndex = 0;
        // The instrument is taken from the alternate table.
        bool mFromAlternate = false;
    };
    // Reads the actions file of one slot and creates its actions; exceptions
    // are logged and passed on.
    void ReadActionsFile(const ActionSlotContext& slot, const std::string& instrumentName);
    virtual void ParseActions(const ActionSlotContext& slot, const XmlTools::Node* root, ActionParsingContext& context);
    void CreateAction(const ActionSlotContext& slot, const XmlTools::Node* element, ActionParsingContext& context);
    // A parameter name of the slot's instrument to its global id (slot * 1000000
    // added); kUnknownParamId when the instrument lacks it. The instrument is
    // the alternate table's on a thread that loads into it.
    std::function<ParamId(const std::string& name)> ParameterNameResolver(std::uint32_t slot);
    // The records of the slots' actions (primary or alternate table); null
    // past slot 2.
    SlotRecord* GetSlotRecord(std::uint32_t slot, std::uint32_t table = IProcessController::kPrimaryTable);
    // The sample export description of an instrument, from the slot that holds
    // it or read from its actions file; false when there is none.
    bool GetSampleExportData(std::uint32_t instrumentId, SampleExportDescription& out);
    // The preset manager's sample export and import for the preset's
    // instrument: nothing when it has no sample export description.
    void CollectPresetSamples(JuceVeloranLib::PresetData& preset, std::vector<JuceVeloranLib::FileToExport>& out,
                              bool inApp) override;
    void ImportPresetSamples(JuceVeloranLib::PresetData& preset, std::vector<JuceVeloranLib::FileToImport>& files,
                             bool inApp) override;

private:
    class MappingHost;
    class ActionHost;
    // Constructor step: the mapping manager with its host, the actions' host.
    void CreateMappingServices();
    ActionComponent MakeActionComponent();
    void ReadIncludedActions(const ActionSlotContext& slot, const XmlTools::Node* element,
                             ActionParsingContext& context);
    // Destroys every slot's actions (they reach the component and the host
    // above while they go).
    void ReleaseAllActions();
    std::unique_ptr<MappingHost> mMappingHost;
    std::unique_ptr<ActionHost> mActionHost;
    // Last member, so destroyed first: the actions go before their host.
    struct ActionsRelease
    {
        BaseController& mComponent;
        ~ActionsRelease() { mComponent.ReleaseAllActions(); }
    } mActionsRelease{*this};

    // Playlists (BaseControllerPlaylists.cpp).
public:
    // The playlist controller of the preset browser; null without a browser.
    JuceVeloranLib::PlaylistController* GetPlaylistController() const;

protected:
    // Gives the browser its playlist controller, before its population starts.
    void AttachPlaylistController(JuceVeloranLib::PresetBrowserController& browser);
    // Reopens the saved playlist and its current row; both keys are consumed.
    // True when a playlist was reopened.
    bool RestorePlaylistState(JuceVeloranLib::PresetData& data);
    void AddPlaylistStateKeys(JuceVeloranLib::PresetData& preset);

private:
    class PlaylistHost;
    class MidiPlaylists;
    // Shared with the playlist controller, which may outlive the component's
    // other members while the preset manager goes.
    std::shared_ptr<PlaylistHost> mPlaylistHost;
    std::shared_ptr<MidiPlaylists> mMidiPlaylists;

    // MIDI controllers from the host (BaseControllerMidiControllers.cpp).
public:
    // IMidiMapping: (bus, channel, controller) -> the helper parameter, an
    // MPE or instrument controller parameter, or kResultFalse.
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                              Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                              Steinberg::Vst::ParamID& id) override;
    // The MIDI part of setParamNormalized, after the preset-loading refusal and
    // the range checks (values outside 0..1 are left to the ordinary path).
    // True when it answered the call (outResult set); false when the ordinary
    // path goes on.
    // Helper and program-change parameters moved off the message thread are
    // posted there, so the RPN state and the MIDI-learn bookkeeping have one
    // thread only.
    bool HandleMidiParamNormalized(ParamId id, double value, Steinberg::tresult& outResult);
    // Message thread (or holding it): the host's edit of an ordinary
    // parameter, the last steps of setParamNormalized.
    Steinberg::tresult ApplyHostEdit(ParamId id, double value);
    // Message thread: a helper or program-change parameter moved to `value`
    // (set by the host, or drained from a block's parameter changes).
    Steinberg::tresult ApplyMidiControllerParam(ParamId id, float value);
    // Audio thread, no lock or allocation: the helper and program-change
    // changes of a block are queued for the message thread.
    void QueueMidiControllerChanges(Steinberg::Vst::IParameterChanges* changes);
    // Message thread: applies what the audio thread queued; answers the count.
    std::size_t DrainMidiControllerChanges();
    // Message thread: starts the periodic drain (idempotent); the stop drops
    // what is still queued.
    void StartMidiControllerDrain();
    void StopMidiControllerDrain();

    virtual void LearnMidiController(std::int32_t controller, std::int32_t channel);
    // Which controllers MIDI learn may take; every one in the base.
    virtual bool AcceptsMidiLearn(std::int32_t /*controller*/, std::int32_t /*channel*/) { return true; }
    virtual std::int32_t FindMidiAssignedParam(std::int32_t controller, std::int32_t channel, bool controllerConfig);
    bool ResolveRpnParam(ParamId& outId, ParamValue& outValue, const MidiRPNResult& message);
    bool SelectPresetByProgramChange(ParamId id, float value, std::uint32_t channelFilter);
    // Item index of the "MIDI Channel" filter: 0 every channel, k channel k - 1.
    std::uint32_t GetMidiChannelFilterIndex();
    // Playlists that bank select and program change browse: the browser's
    // playlist controller (BaseControllerPlaylists.cpp); null without one.
    virtual IMidiPlaylistSelection* GetMidiPlaylistSelection();
    // The selection's part for macro mapping while map-assign mode is on: a
    // host parameter touched becomes the selected mappable parameter's
    // destination, or goes to the edited macro's free entry
    // (BaseControllerMapping.cpp).
    virtual void SelectForMapAssign(ParamId id);

private:
    struct MidiControllerChange
    {
        ParamId mId;
        float mValue;
    };
    class MidiControllerDrain;
    struct MidiControllerDrainDeleter
    {
        void operator()(MidiControllerDrain* drain) const;
    };
    // What the controller mapping depends on, read from slot 0's reserved
    // parameters on the message thread.
    struct MidiMappingSettings
    {
        static constexpr int kNoRouting = -2;
        static constexpr int kEveryChannel = -1;
        std::uint32_t mFilter = 0;
        bool mMpe = false;
        int mMasterChannel = 0;
        int mNoteChannels = 15;
        int mSlideController = 74;
        // Item of "Slot1_MidiChannel" / "Slot2_MidiChannel".
        int mSlot1Item = kNoRouting;
        int mSlot2Item = kNoRouting;
    };
    MidiMappingSettings ReadMidiMappingSettings();
    // Message thread: the copy other threads read.
    void PublishMidiMappingSettings();
    std::atomic<std::uint32_t> mMidiSettingsFilter{0};
    std::atomic<bool> mMidiSettingsMpe{false};
    std::atomic<int> mMidiSettingsMaster{0};
    std::atomic<int> mMidiSettingsNotes{15};
    std::atomic<int> mMidiSettingsSlide{74};
    std::atomic<int> mMidiSettingsSlot1{MidiMappingSettings::kNoRouting};
    std::atomic<int> mMidiSettingsSlot2{MidiMappingSettings::kNoRouting};
    // Whether a program change of this id would be taken (channel and filter).
    bool TakesProgramChange(ParamId id, std::uint32_t channelFilter);
    std::uint32_t ComputeFirstMidiHelper();
    void RefreshMidiControllerIds();
    // Number bytes 0 at first: a data entry pair before any number is RPN 0.
    MidiRPN mMidiRPN;
    LockFreeRing<MidiControllerChange, 1024> mMidiQueue;
    std::atomic<std::uint64_t> mMidiQueueDropped{0};
    // Read by the audio thread: the helper block and the program-change block.
    std::atomic<std::uint32_t> mMidiFirstHelper{0xFFFFFFFFu};
    std::atomic<std::uint32_t> mMidiProgramChangeBase{0xFFFFFFFFu};
    // Set once the host moves helpers through setParamNormalized: the block's
    // copies of them are then not applied a second time.
    std::atomic<bool> mHostSetsMidiHelpers{false};
    std::atomic<bool> mHostSetsProgramChanges{false};
    std::unique_ptr<MidiControllerDrain, MidiControllerDrainDeleter> mMidiDrain;

    // Parameter changes of blocks without frames (BaseControllerProcessing.cpp).
private:
    // Audio thread: a host's flush (a block without audio) goes to the
    // engines through the mixer's parameter-only pass, with what was carried.
    void FlushParamChanges(Steinberg::Vst::IParameterChanges* changes);
    // Audio thread: a block that does not play keeps the last value of each
    // parameter for the next block that does, where it goes first.
    void CarryParamChanges(Steinberg::Vst::IParameterChanges* changes);
    Steinberg::Vst::IParameterChanges* MergeCarriedParamChanges(Steinberg::Vst::IParameterChanges* changes);
    std::vector<std::pair<Steinberg::Vst::ParamID, double>> mCarriedParams;
    std::size_t mCarriedCount = 0;
    std::atomic<std::uint64_t> mCarriedDropped{0};
    std::unique_ptr<FixedParameterChanges> mCarriedChanges;
    // Audio thread: one playable block through the mixer, in slices of the
    // engine host's longest block when it is longer (HostBlockSlicer.h).
    bool PlayBlock(Steinberg::Vst::ProcessData& data);
    std::unique_ptr<HostBlockSlicer> mBlockSlicer;
    // Message thread: what the drops of the audio side's queues were at their last report.
    std::uint64_t mReportedMidiDrops = 0;
    std::uint64_t mReportedCarriedDrops = 0;
    // Controller-surface commands, part and octave display (BaseControllerCommands.cpp, BaseControllerPartDisplay.cpp).
public:
    // True when a controller command of that origin must be ignored: while
    // the preset browser's list view is on screen, and for any origin but
    // the host (0) and a learned controller (5). Throws std::runtime_error
    // when there is a preset manager without a browser controller.
    bool ShouldIgnoreControllerCommand(ChangeSource origin);
    // TransferParamToParts (declared with the edit path): toggles the
    // transfer of a changed parameter to the parts whose select control the
    // hardware holds, once per gesture, and shows the result.
    // Steps the octave of part 1 or 2 by step items and shows it; 0.
    std::int32_t ChangePartOctave(std::int32_t part, std::int32_t step);
    // PlayKeyboardNote (declared with the edit path): presses (100/127) or
    // releases key 0..127 of the keyboard parameters in one gesture; 0.
    // Part 2 on the mixer's worker; the audio thread reads it each block.
    bool IsMultiCoreRequested() const { return mMultiCoreRequested.load(std::memory_order_acquire); }
    // Posted to the screen reader while the switch is on.
    void AnnounceForAccessibility(const std::string& text) override;
    // Product hooks; nothing in the base.
    virtual void OnEngineKeyboardNote(std::uint32_t /*key*/, float /*value*/) {}
    virtual void OnSplitPointSwap() {}
    virtual void OnSplitPointMode() {}
    // Key states and key lights for the NKS host (nothing without one).
    virtual void SendKeyStateToHost(std::uint32_t key, bool pressed);
    virtual void SendKeyColourToHost(std::uint32_t key, std::uint8_t code);
    // An edit that a listener of the parameter's own edit asks for (a
    // button set back, an encoder re-centred): it runs once the outermost
    // edit is over, so that the host hears it last.
    void RequestFollowUpEdit(ChangeSource origin, ParamId id, ParamValue value);
    // Editor settings from the command parameters; nothing without an editor.
    virtual void SetEditorResolution(const std::string& resolution)
    {
        if (mEditorHost != nullptr)
            mEditorHost->SetResolution(resolution);
    }
    virtual void SetEditorAntiAliasing(bool on)
    {
        if (mEditorHost != nullptr)
            mEditorHost->SetAntiAliasing(on);
    }
    virtual void SetEditorFrameLimit(std::int32_t swapInterval)
    {
        if (mEditorHost != nullptr)
            mEditorHost->SetSwapInterval(swapInterval);
    }

private:
    void DispatchControllerCommand(ParamId id, const ParamValue& value, ChangeSource origin);
    bool DispatchBrowserCommand(ParamId id, float value, ChangeSource origin);
    bool DispatchKeyLightCommand(ParamId id);
    void SelectHardwareController(float value, ChangeSource origin);
    void PaintSplitLayout();
    void PaintBassLayout();
    void PaintMidiModeLayout(ParamId changed);
    // The float value of a parameter; fallback when it is missing or holds data.
    float ReadParamFloat(std::optional<ParamId> id, float fallback);
    void StartLongPress(bool start);
    bool mActiveFilterPresetHeld = false;
    bool mActiveFilterCategoryHeld = false;
    float mLastMpeEnabled = 0.0f;
    bool mLastLatencyUpdated = false;
    std::atomic<bool> mMultiCoreRequested{false};
    void RunFollowUpEdits();
    struct FollowUpEdit
    {
        ChangeSource mOrigin = 0;
        ParamId mId = 0;
        ParamValue mValue;
    };
    std::vector<FollowUpEdit> mFollowUpEdits;
    bool mRunningFollowUpEdits = false;
};
} // namespace Veloran::WrapperLib
