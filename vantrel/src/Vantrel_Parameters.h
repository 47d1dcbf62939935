#pragma once

// The AAX effect-parameters object of one wrapper instance: it finds the
// wrapped plug-in's library, owns the fake host that holds the plug-in,
// mirrors the plug-in's parameters as AAX parameters with a "Master Bypass",
// and saves and restores the instance in two chunks.

#include "vantrel/src/AudioThreadLog.h"
#include "vantrel/src/FairRecursiveMutex.h"
#include "vantrel/src/IFakeHost.h"
#include "vantrel/src/IFakeHostOwner.h"
#include "vantrel/src/aax/AAX_CEffectParameters.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

constexpr AAX_CTypeID kVantrelPluginChunkID = 0x546B726E; // 'Tkrn', cWrapper_ProductID
extern const char* const kVantrelBypassID;                // "MasterBypassID"

class Vantrel_Parameters final : public AAX_CEffectParameters, public IFakeHostOwner
{
public:
    static AAX_IEffectParameters* Create();

    using FakeHostMaker = std::function<std::unique_ptr<IFakeHost>(Vantrel_Parameters*)>;

    Vantrel_Parameters();
    // With the fake host that makeHost gives instead of the one for the
    // plug-in found on disk; the vendor and unique-id checks still apply.
    explicit Vantrel_Parameters(const FakeHostMaker& makeHost);
    ~Vantrel_Parameters() override;

    AAX_Result Initialize(IACFUnknown* controller) override;
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value) override;
    AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, std::uint32_t size) const override;
    AAX_Result GetNumberOfChunks(std::int32_t* count) const override;
    AAX_Result GetChunkIDFromIndex(std::int32_t index, AAX_CTypeID* chunkID) const override;
    AAX_Result GetChunkSize(AAX_CTypeID chunkID, std::uint32_t* size) const override;
    AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const override;
    AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) override;
    AAX_Result TimerWakeup() override;

    // IFakeHostOwner.
    AAX_IController* GetHostController() const override { return Controller(); }
    void BeginPluginEdit(AAX_CParamID id) override;
    void EndPluginEdit(AAX_CParamID id) override;
    // The plug-in announced new parameter titles.
    std::int32_t UpdateParameterStatus() override;
    // A value the plug-in reports for one of its parameters: asked of the host
    // like any change, and not sent back to the plug-in when the host answers.
    AAX_Result SetParameterFromPlugin(std::int32_t index, double value) override;
    // The plug-in says any of its values may have moved (a state applied):
    // each is read back from it and reported as above.
    void SetParametersFromPlugin() override;

    IFakeHost* GetFakeHost() const { return mFakeHost.get(); }
    bool IsLoadingChunk() const { return mLoadingChunk.load(std::memory_order_acquire); }
    bool IsForwardingHostChanges() const { return mForwardHostChanges.load(std::memory_order_acquire); }
    void SetForwardHostChanges(bool forward) { mForwardHostChanges.store(forward, std::memory_order_release); }
    AudioThreadLog& GetAudioLog() const override { return mAudioLog; }
    // The host's channels of this instance, from its stem formats: the main
    // input, and the main output with the aux output stems.
    int GetInputChannelCount() const override { return mInputChannels; }
    int GetOutputChannelCount() const override { return mOutputChannels; }

    // Where the plug-in is looked for, in order, for a file extension.
    static std::vector<std::string> PluginCandidates(const std::string& extension);
    // The library file of a candidate: a bundle folder's module inside it, a file itself.
    static std::string ModuleFileOfCandidate(const std::string& candidate);
    // The first candidate whose library opens for reading; empty when none does.
    static std::string FindPlugin(const std::vector<std::string>& candidates);

    AAX_Result Uninitialize() override;

protected:
    AAX_Result EffectInit() override;

private:
    // True (and forgotten) when the host's update is the answer to a value the plug-in reported.
    bool IsAnswerToPlugin(const char* id, double value);
    // From here on the plug-in's reports of all its values are dropped.
    void StopPluginReports();

    std::unique_ptr<IFakeHost> mFakeHost;
    // The fake host once it and the parameters are made and set up, for what
    // the plug-in reports from its own thread; cleared before the fake host goes.
    std::atomic<IFakeHost*> mReportingHost{nullptr};
    // The plug-in reported values before the parameters were all made.
    std::atomic<bool> mReportMissed{false};
    // One report at a time, from either thread, in the order they come: a pass
    // that starts later reads values no older than an earlier one's, so a
    // stale value never lands last.
    FairRecursiveMutex mReportPassMutex;
    // The plug-in's reports that the host has not answered yet, by parameter id.
    std::mutex mPluginReportsMutex;
    std::map<std::string, std::deque<double>, std::less<>> mPluginReports;
    std::string mPluginPath;
    int mInputChannels = kVantrelNumInputChannels;
    int mOutputChannels = kVantrelNumOutputChannels;
    std::atomic<bool> mLoadingChunk{false};
    std::atomic<bool> mForwardHostChanges{true};
    mutable AudioThreadLog mAudioLog;
};

// Objects alive in the library (parameters objects and GUIs).
std::int32_t Vantrel_LiveObjectCount();
void Vantrel_CountLiveObject(std::int32_t delta);
