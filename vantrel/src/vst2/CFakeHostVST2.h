#pragma once

// The fake host for a VST 2 plug-in: loads the library, creates the effect
// through its VST 2 entry with this host's callback, and implements the
// fake-host operations with the effect's dispatcher and its parameter and
// processing functions. Transport, MIDI input and MIDI output pass between
// the AAX context and the effect.

#include "basictools/DyLib.h"
#include "vantrel/src/IFakeHost.h"
#include "wrapperlib/src/VST2/Vst2Types.h"

#include <memory>
#include <string>
#include <vector>

class CFakeHostVST2 final : public IFakeHost
{
public:
    using AEffect = Veloran::WrapperLib::Vst2::AEffect;
    using VstIntPtr = Veloran::WrapperLib::Vst2::VstIntPtr;
    using VstInt32 = Veloran::WrapperLib::Vst2::VstInt32;

    // Bytes after the effect's chunk in the state chunk.
    static constexpr std::uint32_t kStateTrailer = 60;
    // MIDI packets of one block that are handed to the effect; more are dropped.
    static constexpr std::size_t kMaxEventsPerBlock = 512;
    // Longest block for which absent channels are stood in for.
    static constexpr std::int32_t kMaxStandInFrames = 8192;

    CFakeHostVST2(IFakeHostOwner* owner, const std::string& path);
    ~CFakeHostVST2() override;

    void Init() override;
    void Setup() override;
    void Quit() override;
    std::string GetVendorString() override;
    std::string GetVendorVersion() override;
    std::int32_t GetUniqueID() override;
    std::int32_t GetParameterCount() override;
    bool GetParameterInfo(std::int32_t index, std::string& name, double& value, bool& automatable) override;
    void Process(AlgorithmContext* context) override;
    void AddInputChangeForProcessing(std::int32_t id, double value) override;
    void SetParameter(std::int32_t id, double value) override;
    void CloseEditor() override;
    void CreateGUI(AAX_IViewContainer* container) override;
    void GetViewSize(float* width, float* height) override;
    std::int32_t OnTimer() override;
    bool GetState(std::uint32_t* size, void* data) override;
    bool SetState(std::uint32_t size, const void* data) override;
    std::int32_t GetOutputChannelCount() override;

    static std::string VersionText(std::uint32_t version);

    static VstIntPtr AudioMasterCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                         float opt);

private:
    VstIntPtr staticHostCallback(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
    std::string Text(VstInt32 opcode, VstInt32 index = 0);
    void RunDiagnostics();

    Veloran::DyLib mLibrary;
    AEffect* mEffect = nullptr;
    Veloran::WrapperLib::Vst2::VstTimeInfo mTimeInfo{};
    AlgorithmContext* mContext = nullptr;
    // The block handed to the effect: one event at a time.
    Veloran::WrapperLib::Vst2::VstEvents mEvents{};
    // One event per packet of the block: the effect may read them until the block is processed.
    std::unique_ptr<Veloran::WrapperLib::Vst2::VstMidiEvent[]> mMidiEvents;
    AAX_IViewContainer* mViewContainer = nullptr;
    bool mSizePending = true;
    std::vector<float> mSilence;
    std::vector<float> mScratch;
    std::vector<float*> mInputs;
    std::vector<float*> mOutputs;
};
