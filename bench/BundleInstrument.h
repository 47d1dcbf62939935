/*
 * Lets a benchmark run the built instrument one audio block at a time. FindBundleModule gives the
 * module path; BundleInstrument enters the module, takes its factory and has InstrumentInstance
 * bring up the component. The caller checks IsReady, fills Events, calls Process with a block
 * index and reads the samples through Left or Data. One ProcessData, pointing into the object's
 * own buffers, serves every block.
 */
#pragma once

// The built bundle's instrument as a VST 3 host drives it, for the benchmarks
// that compare another audio path with it: loaded with dlopen, initialised,
// a stereo output, processing at 48 kHz, and the host's data for one block
// (output buffers, events, parameter changes, a playing transport).

#include "bench/ScratchHome.h"
#include "tools/hostkit/Vst3Host.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::Bench
{
// The bundle's module file: VELORAN_BUNDLE_PATH's, else the built one.
inline std::string FindBundleModule()
{
    // A set variable wins even when it is empty; a null result falls through to the folder given
    // by the build.
    if (const char* path = std::getenv("VELORAN_BUNDLE_PATH"))
        return HostKit::ModuleFileOfBundle(path);
#ifdef VELORAN_BUNDLE_DIR
    return HostKit::ModuleFileOfBundle(VELORAN_BUNDLE_DIR);
#else
    return {};
#endif
}

// One instance of the instrument made through the module's factory as a
// host makes it: created, initialised with the host's context, a stereo
// output, set up at 48 kHz for blocks of that size, active and processing.
class InstrumentInstance
{
public:
    // Any failed step returns with mReady still false; the destructor then releases the pointers
    // obtained so far.
    InstrumentInstance(Steinberg::IPluginFactory& factory, Steinberg::FUnknown& host, Steinberg::int32 blockSize,
                       double rate)
    {
        using namespace Steinberg;
        using namespace Steinberg::Vst;
        static const TUID kInstrumentCid = {'n', 'r', 'l', 'V', 'V', 'A', 'S', 'I',
                                            'T', 'k', 'r', 'n', 'P', 'r', 'o', 'c'};
        if (factory.createInstance(kInstrumentCid, IComponent::iid, reinterpret_cast<void**>(&mComponent)) !=
                kResultOk ||
            mComponent == nullptr)
            return;
        // Each successful query adds a reference, which the destructor releases. The controller is
        // asked of the component itself, so a plug-in with a separate controller class would not
        // become ready.
        if (mComponent->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&mProcessor)) != kResultOk ||
            mComponent->queryInterface(IEditController::iid, reinterpret_cast<void**>(&mController)) != kResultOk ||
            mComponent->initialize(&host) != kResultOk)
            return;
        SpeakerArrangement stereo = SpeakerArr::kStereo;
        mProcessor->setBusArrangements(nullptr, 0, &stereo, 1);
        mComponent->activateBus(kEvent, kInput, 0, true);
        // VST 3 wants the setup made while the component is inactive, then active, then
        // processing; && keeps that order and stops at the first failure.
        ProcessSetup setup{kRealtime, kSample32, blockSize, rate};
        mReady = mProcessor->setupProcessing(setup) == kResultOk && mComponent->setActive(true) == kResultOk &&
                 mProcessor->setProcessing(true) == kResultOk;
    }
    ~InstrumentInstance()
    {
        if (mController != nullptr)
            mController->release();
        if (mProcessor != nullptr)
        {
            mProcessor->setProcessing(false);
            mComponent->setActive(false);
            mProcessor->release();
        }
        if (mComponent != nullptr)
        {
            mComponent->terminate();
            mComponent->release();
        }
    }
    InstrumentInstance(const InstrumentInstance&) = delete;
    InstrumentInstance& operator=(const InstrumentInstance&) = delete;

    bool IsReady() const { return mReady; }
    // Call these after IsReady gave true: the pointers stay null when creation or their query
    // failed.
    Steinberg::Vst::IAudioProcessor& Processor() { return *mProcessor; }
    Steinberg::Vst::IEditController& Controller() { return *mController; }

private:
    Steinberg::Vst::IComponent* mComponent = nullptr;
    Steinberg::Vst::IAudioProcessor* mProcessor = nullptr;
    Steinberg::Vst::IEditController* mController = nullptr;
    bool mReady = false;
};

// Has to stay where it was built: mData, mBus and mChannels hold addresses of its members and of
// the sample vectors, which must not be resized.
class BundleInstrument
{
public:
    static constexpr double kRate = 48000.0;

    BundleInstrument(const std::string& module, Steinberg::int32 blockSize, const std::string& hostName)
        : mModule(module), mHost(hostName, &mRunLoop), mLeft(static_cast<std::size_t>(blockSize)),
          mRight(static_cast<std::size_t>(blockSize))
    {
        using namespace Steinberg;
        using namespace Steinberg::Vst;
        // After a return here mInstance is null, so Controller and Process must wait for a true
        // IsReady.
        if (!mModule.IsLoaded() || !mModule.Enter())
            return;
        mFactory = mModule.Factory();
        if (mFactory == nullptr)
            return;
        mInstance = std::make_unique<InstrumentInstance>(*mFactory, mHost, blockSize, kRate);
        mReady = mInstance->IsReady();

        mChannels[0] = mLeft.data();
        mChannels[1] = mRight.data();
        mBus.numChannels = 2;
        mBus.channelBuffers32 = mChannels;
        mEvents.mEvents.reserve(8);
        // kTempoValid tells the plug-in that tempo is filled in; at 120 beats a minute and 48000
        // samples a second a beat lasts 24000 samples.
        mTransport.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
        mTransport.sampleRate = kRate;
        mTransport.tempo = 120.0;
        mData.processMode = kRealtime;
        // Has to match channelBuffers32, as the 32-bit and 64-bit buffer pointers of a bus share
        // one union.
        mData.symbolicSampleSize = kSample32;
        mData.numSamples = blockSize;
        mData.numOutputs = 1;
        mData.outputs = &mBus;
        mData.inputEvents = &mEvents;
        mData.inputParameterChanges = &mChanges;
        mData.processContext = &mTransport;
    }
    ~BundleInstrument()
    {
        // The instance was made by the factory, so it goes before the factory is released.
        mInstance.reset();
        if (mFactory != nullptr)
            mFactory->release();
    }
    BundleInstrument(const BundleInstrument&) = delete;
    BundleInstrument& operator=(const BundleInstrument&) = delete;

    bool IsReady() const { return mReady; }
    Steinberg::Vst::IEditController& Controller() { return mInstance->Controller(); }
    HostKit::HostRunLoop& RunLoop() { return mRunLoop; }

    // The block's events; filled by the caller, kept by the next block.
    WrapperLib::HostEventList& Events() { return mEvents; }
    Steinberg::Vst::ProcessData& Data() { return mData; }
    const float* Left() const { return mLeft.data(); }

    // The component's process() for the block with this index.
    void Process(std::uint64_t block)
    {
        // The position follows from the index alone: block 3 of 512 samples starts at 1536.
        // Consecutive indices keep the transport continuous.
        mTransport.projectTimeSamples = static_cast<Steinberg::Vst::TSamples>(block) * mData.numSamples;
        mInstance->Processor().process(mData);
    }

private:
    // Members are destroyed in reverse order, so the module outlives what came from it, and
    // mRunLoop exists before mHost takes its address.
    HostKit::PluginModule mModule;
    HostKit::HostRunLoop mRunLoop;
    HostKit::HostApplication mHost;
    Steinberg::IPluginFactory* mFactory = nullptr;
    std::unique_ptr<InstrumentInstance> mInstance;
    bool mReady = false;

    std::vector<float> mLeft;
    std::vector<float> mRight;
    float* mChannels[2] = {};
    Steinberg::Vst::AudioBusBuffers mBus{};
    WrapperLib::HostEventList mEvents;
    WrapperLib::HostParameterChanges mChanges;
    Steinberg::Vst::ProcessContext mTransport{};
    Steinberg::Vst::ProcessData mData{};
};
} // namespace Veloran::Bench
