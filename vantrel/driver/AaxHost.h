#pragma once

// The AAX host side for the wrapper library: loads the library with dlopen,
// reads its description through the entry points, and holds instances the
// way a host does: the controller, automation, transport and MIDI nodes,
// one algorithm context laid out from the description, its buffers and
// packets, the chunks and the editor's view container. Everything runs on
// the thread that calls it, except the plug-in's requests, which may come
// from any thread and are answered by Idle.

#include "vantrel/src/Vantrel_Describe.h"
#include "vantrel/src/aax/AAX_Exports.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VantrelDriver
{
// The assertion reports of the library.
class HostServices final : public AAX_IHostServices, public IACFUnknown
{
public:
    void* QueryInterface(AAX_CTypeID interfaceID) override;
    AAX_Result HandleAssertFailure(const char* file, std::int32_t line, const char* note, std::int32_t flags) override;
    std::vector<std::string> Asserts() const;
    void ClearAsserts();

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mAsserts;
};

class AaxLibrary
{
public:
    explicit AaxLibrary(const std::string& path);
    ~AaxLibrary();
    AaxLibrary(const AaxLibrary&) = delete;
    AaxLibrary& operator=(const AaxLibrary&) = delete;

    bool IsLoaded() const { return mCollection != nullptr && mEffect != nullptr && mComponent != nullptr; }
    const std::string& Error() const { return mError; }
    const std::string& Path() const { return mPath; }
    AAX_Result DescriptionResult() const { return mDescriptionResult; }
    const AAX_CRecordingCollection& Collection() const { return *mCollection; }
    const AAX_CRecordingEffectDescriptor& Effect() const { return *mEffect; }
    const AAX_CRecordingComponentDescriptor& Component() const { return *mComponent; }
    const std::string& EffectID() const { return mEffectID; }

    AAX_CreateEffectParametersProc CreateParameters() const { return mCreateParameters; }
    AAX_CreateEffectGUIProc CreateGUI() const { return mCreateGUI; }
    AAX_CProcessProc ProcessProc() const { return mComponent != nullptr ? mComponent->mProcessProc : nullptr; }
    AAX_Result CanUnloadNow() const;
    HostServices& Services() { return mServices; }

private:
    std::string mPath;
    std::string mError;
    void* mHandle = nullptr;
    HostServices mServices;
    ACFShutdownProc mShutdown = nullptr;
    ACFCanUnloadNowProc mCanUnloadNow = nullptr;
    AAX_Result mDescriptionResult = AAX_ERROR_NULL_OBJECT;
    const AAX_CRecordingCollection* mCollection = nullptr;
    const AAX_CRecordingEffectDescriptor* mEffect = nullptr;
    const AAX_CRecordingComponentDescriptor* mComponent = nullptr;
    std::string mEffectID;
    AAX_CreateEffectParametersProc mCreateParameters = nullptr;
    AAX_CreateEffectGUIProc mCreateGUI = nullptr;
};

// A view container of the test's own: a window id and the sizes asked of it.
class ViewContainer final : public AAX_IViewContainer
{
public:
    ViewContainer(std::int32_t type, void* window) : mType(type), mWindow(window) {}
    std::int32_t GetType() override { return mType; }
    void* GetPtr() override { return mWindow; }
    AAX_Result SetViewSize(AAX_Point& size) override;
    std::vector<AAX_Point> mSizes;

private:
    std::int32_t mType;
    void* mWindow;
};

struct Request
{
    enum Kind
    {
        kSet,
        kTouch,
        kRelease
    } mKind;
    std::string mId;
    double mValue;
};

class AaxInstance final : public IACFUnknown,
                          public AAX_IController,
                          public AAX_IAutomationDelegate,
                          public AAX_ITransport
{
public:
    static constexpr std::int32_t kMaxFrames = 4096;

    AaxInstance(AaxLibrary& library, float sampleRate = 48000.0f, AAX_EStemFormat input = AAX_eStemFormat_Stereo,
                AAX_EStemFormat output = AAX_eStemFormat_Stereo);
    ~AaxInstance() override;
    AaxInstance(const AaxInstance&) = delete;
    AaxInstance& operator=(const AaxInstance&) = delete;

    bool IsReady() const { return mParameters != nullptr; }
    AAX_IEffectParameters& Parameters() { return *mParameters; }
    AlgorithmContext& Context() { return mContext; }

    // --- parameters as the host sees them
    std::vector<std::string> ParameterIDs() const;
    std::string ParameterName(const std::string& id) const;
    double Value(const std::string& id) const;
    // The id of the first parameter of that name, empty when none.
    std::string FindParameter(const std::string& name) const;
    // The host sets the parameter (automation, a control surface).
    AAX_Result SetValue(const std::string& id, double value);
    // The host's idle call (the plug-in's TimerWakeup), then answers the
    // plug-in's requests; the number answered.
    std::size_t Idle();
    std::vector<Request> TakeHandledRequests();

    // --- a block
    void QueueMidi(std::uint32_t timestamp, unsigned char status, unsigned char data1 = 0, unsigned char data2 = 0,
                   std::uint32_t length = 3, bool immediate = false);
    std::vector<float>& Input(int channel) { return mInputs[static_cast<std::size_t>(channel)]; }
    const std::vector<float>& Output(int channel) const { return mOutputs[static_cast<std::size_t>(channel)]; }
    // Absent channels: a null pointer in the context.
    void SetInputPresent(int channel, bool present);
    void SetOutputPresent(int channel, bool present);
    // Fills every output with this value before each block (to see what is written).
    void SetOutputFill(float value)
    {
        mOutputFill = value;
        mFillOutputs = true;
    }
    void Process(std::int32_t frames);
    // One call of the process procedure for several instances.
    static void ProcessTogether(const std::vector<AaxInstance*>& instances, std::int32_t frames);
    const std::vector<AAX_CMidiPacket>& MidiOut() const { return mMidiOut; }
    std::int32_t Latency() const { return mLatency.load(); }
    std::int32_t BypassPacket() const { return mBypassPort; }

    // --- transport
    double mTempo = 120.0;
    std::int32_t mMeterNumerator = 4;
    std::int32_t mMeterDenominator = 4;
    bool mPlaying = true;
    std::int64_t mSamplePosition = 0;

    // --- chunks
    std::vector<char> GetChunk(AAX_CTypeID id, AAX_Result* result = nullptr) const;
    AAX_Result SetChunk(AAX_CTypeID id, const std::vector<char>& chunk);
    // The chunk's data only, and a chunk record made of data.
    static std::vector<char> ChunkData(const std::vector<char>& chunk);
    static std::vector<char> MakeChunk(AAX_CTypeID id, const std::vector<char>& data);

    // --- editor
    AAX_IEffectGUI* OpenGUI(ViewContainer* container);
    void CloseGUI();
    AAX_IEffectGUI* GUI() { return mGUI; }

    // IACFUnknown, AAX_IController, AAX_IAutomationDelegate, AAX_ITransport
    void* QueryInterface(AAX_CTypeID interfaceID) override;
    AAX_Result GetSampleRate(AAX_CSampleRate* sampleRate) const override;
    AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const override;
    AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const override;
    AAX_Result SetSignalLatency(std::int32_t samples) override;
    AAX_Result PostPacket(AAX_CFieldIndex port, const void* data, std::uint32_t size) override;
    AAX_Result PostSetValueRequest(AAX_CParamID id, double normalizedValue) override;
    AAX_Result PostTouchRequest(AAX_CParamID id) override;
    AAX_Result PostReleaseRequest(AAX_CParamID id) override;
    AAX_Result GetCurrentTempo(double* bpm) const override;
    AAX_Result GetCurrentMeter(std::int32_t* numerator, std::int32_t* denominator) const override;
    AAX_Result GetCurrentTickPosition(std::int64_t* ticks) const override;
    AAX_Result GetCurrentNativeSampleLocation(std::int64_t* sample) const override;
    AAX_Result IsTransportPlaying(bool* playing) const override;

private:
    class Node final : public AAX_IMIDINode
    {
    public:
        explicit Node(AaxInstance& owner) : mOwner(owner) {}
        AAX_CMidiStream* GetNodeBuffer() override { return &mStream; }
        AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) override;
        AAX_ITransport* GetTransport() override { return &mOwner; }
        AAX_CMidiStream mStream{0, nullptr};
        bool mIsOutput = false;

    private:
        AaxInstance& mOwner;
    };

    void PrepareBlock(std::int32_t frames);
    void FinishBlock(std::int32_t frames);

    AaxLibrary& mLibrary;
    AAX_IEffectParameters* mParameters = nullptr;
    AAX_IEffectGUI* mGUI = nullptr;
    float mSampleRate;
    AAX_EStemFormat mInputFormat;
    AAX_EStemFormat mOutputFormat;
    std::atomic<std::int32_t> mLatency{0};

    AlgorithmContext mContext{};
    std::int32_t mBypassPort = 0;
    std::int32_t mFrames = 0;
    std::map<AAX_CFieldIndex, std::vector<unsigned char>> mPrivateBlocks;
    Node mMidiIn{*this};
    Node mMidiOutNode{*this};
    Node mTransportNode{*this};
    std::vector<AAX_CMidiPacket> mPendingMidi;
    std::vector<AAX_CMidiPacket> mBlockMidi;
    std::vector<AAX_CMidiPacket> mMidiOut;
    std::vector<std::vector<float>> mInputs;
    std::vector<std::vector<float>> mOutputs;
    std::vector<float*> mInputPointers;
    std::vector<float*> mOutputPointers;
    float mOutputFill = 0.0f;
    bool mFillOutputs = false;

    mutable std::mutex mRequestMutex;
    std::vector<Request> mRequests;
    std::vector<Request> mHandled;
};

// Interleaved 32-bit float WAV files as the command-line host writes them.
bool ReadWavFloat(const std::string& path, std::vector<std::vector<float>>& channels, int& sampleRate,
                  std::string& error);
} // namespace VantrelDriver
