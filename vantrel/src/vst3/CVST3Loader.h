#pragma once

// The VST 3 hosting core behind the VST 3 fake host: creates the plug-in
// instance from a factory class, initialises and connects its component and
// edit controller, scans its parameters and MIDI assignments, sets up buses
// and processing, runs the process calls of each AAX block and moves
// parameter values between the AAX side, the audio thread and the edit
// controller. Owned by the fake host; its reference counts do nothing.

#include "vantrel/src/vst3/HostingHelpers.h"
#include "vantrel/src/vst3/PlatformTimer.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

class IFakeHostOwner;

class CVST3Loader final : public Steinberg::Vst::IHostApplication,
                          public Steinberg::Vst::IComponentHandler,
                          public Steinberg::Vst::IUnitHandler,
                          public Vantrel::ITimerCallback
{
public:
    // The processing set-up's largest block; longer host blocks are processed in slices of this length.
    static constexpr Steinberg::int32 kMaxSamplesPerBlock = 256;
    static constexpr std::size_t kEventListCapacity = 2048;
    static constexpr int kTimerMilliseconds = 50;
    static constexpr int kMidiChannels = 16;
    static constexpr int kMidiTableSize = 130; // controllers 0..127, channel after-touch 128, pitch-bend 129

    // Takes over one reference of the factory and releases it at the end of the construction.
    CVST3Loader(Steinberg::IPluginFactory* factory, const Steinberg::PClassInfo& classInfo, IFakeHostOwner* owner);
    ~CVST3Loader() override;
    CVST3Loader(const CVST3Loader&) = delete;
    CVST3Loader& operator=(const CVST3Loader&) = delete;

    bool setupProcessing();
    // Buses again after their arrangement changed (component inactive).
    void RefreshBuses() { SetupBuses(); }

    // Audio thread: the block's channel arrays (either may be null), then the block.
    void MapBuses(float* const* inputs, float* const* outputs);
    void Process(Steinberg::int32 numSamples);

    Steinberg::Vst::IAudioProcessor* GetProcessor() const { return mProcessor; }
    Steinberg::Vst::IComponent* GetComponent() const { return mComponent; }
    Steinberg::Vst::IEditController* GetController() const { return mController; }
    // The block's input events (null when the plug-in has no input event bus) and parameter changes.
    Vantrel::EventList* GetInputEvents() const { return mInputEvents.get(); }
    Vantrel::ParameterChanges& GetInputChanges() { return mInputChanges; }
    Vantrel::ParameterChangeTransfer& GetInputTransfer() { return mInputTransfer; }
    Steinberg::Vst::ProcessContext& GetProcessContext() { return mProcessContext; }
    bool IsProcessContextAttached() const { return mProcessData.mData.processContext == &mProcessContext; }
    bool HasMidiTables() const { return mHasMidiTables.load(std::memory_order_acquire); }
    // The parameter assigned to a controller (0..129) of a channel, -1 when none.
    Steinberg::int32 GetMidiCCParam(int channel, int controller) const;
    Steinberg::int32 GetProgramChangeParam(int channel) const;
    Steinberg::int32 GetProgramChangeSteps(int channel) const;
    Steinberg::int32 GetBypassParamId() const { return mBypassParamId; }
    const std::string& GetBypassParamText() const { return mBypassParamText; }
    Steinberg::int32 GetInputLayout() const { return mInputLayout.load(std::memory_order_relaxed); }
    void SetInputLayout(Steinberg::int32 layout) { mInputLayout.store(layout, std::memory_order_relaxed); }
    void MarkStateRestored() { mStateRestored.store(true, std::memory_order_release); }
    // AAX output channels given to the plug-in's main output buses.
    Steinberg::int32 GetMappedOutputChannels() const { return mMappedOutputChannels; }

    // IHostApplication
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;
    // IComponentHandler
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;
    // IUnitHandler
    Steinberg::tresult PLUGIN_API notifyUnitSelection(Steinberg::Vst::UnitID unitId) override;
    Steinberg::tresult PLUGIN_API notifyProgramListChange(Steinberg::Vst::ProgramListID listId,
                                                          Steinberg::int32 programIndex) override;
    // FUnknown, for every base
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    // ITimerCallback
    void onTimer(Vantrel::PlatformTimer* timer) override;

private:
    void ScanParameters();
    void SetupBuses();
    void BuildMidiTables();
    void ProcessSlice(Steinberg::int32 start, Steinberg::int32 length, bool sliced);
    void PointBuses(Steinberg::int32 start);

    IFakeHostOwner* mOwner;
    Steinberg::Vst::IAudioProcessor* mProcessor = nullptr;
    Steinberg::Vst::IComponent* mComponent = nullptr;
    Steinberg::Vst::IEditController* mController = nullptr;
    Steinberg::Vst::IUnitInfo* mUnitInfo = nullptr;
    Steinberg::Vst::IMidiMapping* mMidiMapping = nullptr;
    Steinberg::Vst::IConnectionPoint* mProcessorConnection = nullptr;
    Steinberg::Vst::IConnectionPoint* mControllerConnection = nullptr;
    bool mComponentInitialized = false;
    bool mControllerInitialized = false;
    bool mConnected = false;
    bool mProcessing = false;
    bool mWasPlaying = false;
    std::atomic<bool> mStateRestored{false};

    Vantrel::HostProcessData mProcessData;
    Steinberg::Vst::ProcessContext mProcessContext{};
    Vantrel::ParameterChanges mInputChanges;
    Vantrel::ParameterChanges mOutputChanges;
    // A slice's share of the block's inputs, for host blocks longer than the largest.
    Vantrel::ParameterChanges mSliceChanges;
    std::unique_ptr<Vantrel::EventList> mInputEvents;
    std::unique_ptr<Vantrel::EventList> mSliceEvents;
    std::unique_ptr<Vantrel::EventList> mOutputEvents;
    Vantrel::ParameterChangeTransfer mInputTransfer;
    Vantrel::ParameterChangeTransfer mOutputTransfer;
    std::uint64_t mMainInputMask = 0;
    std::uint64_t mAuxInputMask = 0;
    std::uint64_t mMainOutputMask = 0;
    std::unique_ptr<Vantrel::PlatformTimer> mTimer;

    std::atomic<bool> mHasMidiTables{false};
    std::unique_ptr<std::atomic<Steinberg::int32>[]> mMidiCCTables;
    std::array<Steinberg::int32, kMidiChannels> mProgramChangeParams{};
    std::array<Steinberg::int32, kMidiChannels> mProgramChangeSteps{};
    Steinberg::int32 mBypassParamId = -1;
    std::string mBypassParamText;
    std::atomic<Steinberg::int32> mInputLayout{1};
    std::int32_t mParameterCount = 0;

    // The block's AAX channels and what stands in for absent ones.
    float* mBlockInputs[2] = {};
    float* mBlockOutputs[2] = {};
    Steinberg::int32 mMappedOutputChannels = 0;
    std::vector<float> mSilence;
    std::vector<float> mScratch;
};
