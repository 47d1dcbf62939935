// The engine's feedback streams as the editor's views reach them: a stream
// parameter names the live stream of its slot once processing is set up.

#include "basictools/CException.h"
#include "basictools/CSingleton.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"
#include "wrapperlib/src/VST3/tests/Inside.h"
#include "wrapperlib/src/VST3/tests/ProductComponentTest.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VeloranProcessor/tests/Inside.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

using Veloran::Inside;

namespace Veloran::WrapperLib
{
namespace
{
// The description lives in a singleton shared by the whole test program, so a test that changes it
// has to put it back.
InstrumentParamDesc& Demo()
{
    return CSingleton<InstrumentParamDescArray>::GetInstance()->Get(kInstrumentId);
}

// The name must exist in the demo instrument's description, because the lookup's result is
// dereferenced unchecked.
std::uint32_t IdOf(const std::string& name)
{
    return *Demo().GetParamIdFromName(name);
}

// The stream id a data parameter holds (its first four bytes).
std::uint32_t StreamIdIn(BaseController& component, ParamId id)
{
    const ParamValue& value = component.GetParamInterface(id).GetValue();
    // Stays 0 when the value is shorter than four bytes. The expectation above only records the
    // failure and goes on, so the size is tested again before the copy.
    std::uint32_t stream = 0;
    EXPECT_GE(value.GetSize(), sizeof(stream));
    if (value.GetSize() >= sizeof(stream))
        std::memcpy(&stream, value.GetData(), sizeof(stream));
    return stream;
}

// Runs the component for a number of stereo blocks of 512 samples, as a host would in real time.
// The note starts in the first block and is never released, so it is held through the rest: 8
// blocks are 4096 samples, about 85 ms at 48000 Hz.
void PlayBlocks(BaseController& component, int blocks, bool noteOn)
{
    std::vector<float> left(512), right(512);
    float* channels[] = {left.data(), right.data()};
    Steinberg::Vst::AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = channels;
    for (int block = 0; block < blocks; ++block)
    {
        // A new list for each block, so the note is not started again in the next one.
        HostEventList events;
        if (noteOn && block == 0)
            events.AddNote(true, 57, 0.8f, 0);
        Steinberg::Vst::ProcessData data{};
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numSamples = 512;
        data.numOutputs = 1;
        data.outputs = &output;
        data.inputEvents = &events;
        EXPECT_EQ(component.process(data), Steinberg::kResultOk);
    }
}

using ComponentStreams = Testing::ProductComponentTest<BaseController>;

// A component as a given host names itself (initialize reads no name here).
class NamedHostComponent : public BaseController
{
public:
    void SetHostName(const char* name) { mHostName = name; }
};
} // namespace

// Only the standalone application's device block size reaches the engines,
// and a refused sample size still sets the engines up at the host's rate.
TEST_F(ComponentStreams, SetupProcessingGivesTheEnginesWhatTheHostSetUp)
{
    using namespace Steinberg::Vst;
    auto* component = MakeInitialized<NamedHostComponent>();
    ASSERT_NE(Inside(*component).GetMixer(), nullptr);
    // The accepted sizes run from 1 to 4095; 0 and 4096 lie just outside. The cases share one
    // component, so the empty result right after 4095 also shows that an earlier size does not
    // stay.
    const struct
    {
        const char* mHost;
        Steinberg::int32 mMaxBlock;
        std::optional<Steinberg::uint32> mEngineBlock;
    } cases[] = {
        {"Standalone Veloran", 4095, 4095u}, {"Standalone Veloran", 4096, std::nullopt},
        {"Standalone Veloran", 1, 1u},       {"Standalone Veloran", 0, std::nullopt},
        {"Some Host", 512, std::nullopt},
    };
    for (const auto& c : cases)
    {
        component->SetHostName(c.mHost);
        ProcessSetup setup{kRealtime, kSample32, c.mMaxBlock, 48000.0};
        EXPECT_EQ(component->setupProcessing(setup), Steinberg::kResultOk) << c.mHost << " " << c.mMaxBlock;
        EXPECT_EQ(Inside(*Inside(*component).GetMixer()).GetEngineBlockSize(), c.mEngineBlock)
            << c.mHost << " " << c.mMaxBlock;
    }

    // The call reports the refusal and still passes on the new rate, here twice the 48000 of the
    // cases above, so a rate left over from them would be noticed.
    ProcessSetup refused{kRealtime, kSample64, 512, 96000.0};
    EXPECT_EQ(component->setupProcessing(refused), Steinberg::kResultFalse);
    EXPECT_EQ(Inside(*Inside(*component).GetMixer()).GetSampleRate(), 96000.0f);
    // The step follows the rate: 200 / 96000 is about 0.00208, or 480 steps for a full fade. At
    // the earlier 48000 it would be about 0.00417.
    EXPECT_FLOAT_EQ(Inside(*component).GetSlotMixControl().fastFadeStep, static_cast<float>(200.0 / 96000.0));
}

TEST_F(ComponentStreams, StreamParameterNamesTheLiveStreamOnceProcessingIsSetUp)
{
    BaseController* component = MakeInitialized<BaseController>();
    ProcessDataManager& streams = *component->GetProcessDataManager();
    const ParamId scope = IdOf("Output Scope");
    std::size_t read = 0;
    float rate = 0.0f;

    // Nothing is named before the host sets processing up.
    OnMessageThread([&] { EXPECT_FALSE(streams.ReadStream(StreamIdIn(*component, scope), nullptr, 0, read, rate)); });

    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512, 48000.0};
    ASSERT_EQ(component->setupProcessing(setup), Steinberg::kResultOk);
    ASSERT_EQ(component->setActive(true), Steinberg::kResultOk);
    // Kept outside the lambda because the read after the played note uses the same id.
    std::uint32_t stream = 0;
    OnMessageThread([&] {
        stream = StreamIdIn(*component, scope);
        EXPECT_EQ(stream, ProcessDataManager::FeedbackStreamId(0, 0));
        // A null buffer of length 0 fetches no samples; the call only tells whether the stream is
        // live and at what rate.
        EXPECT_TRUE(streams.ReadStream(stream, nullptr, 0, read, rate));
        EXPECT_EQ(rate, 48000.0f);
    });

    // A note played: the stream carries the sound the view draws.
    PlayBlocks(*component, 8, true);
    OnMessageThread([&] {
        // Room for all that was played: 8 blocks of 512 samples.
        std::vector<float> samples(4096);
        ASSERT_TRUE(streams.ReadStream(stream, samples.data(), samples.size(), read, rate));
        EXPECT_GT(read, 0u);
        // Sums magnitudes, since the positive and negative halves of a wave would cancel out in a
        // plain sum.
        double energy = 0.0;
        for (std::size_t i = 0; i < read; ++i)
            energy += std::fabs(samples[i]);
        EXPECT_GT(energy, 0.0);
    });
    EXPECT_EQ(component->setActive(false), Steinberg::kResultOk);

    // A live id means nothing to another run: never saved, whatever the description says.
    const ParameterDescriptor& descriptor = Demo().GetDescriptor(scope);
    EXPECT_TRUE(descriptor.mHasStream);
    // None of the three flags may be set, so a stream id goes into no state, preset or preference
    // file.
    EXPECT_EQ(descriptor.mFlags & (kParamFlagSavedInState | kParamFlagSavedInPreset | kParamFlagSavedInPrefFile), 0u);
}

TEST_F(ComponentStreams, TwoParametersNamingOneStreamAreRefused)
{
    BaseController* component = MakeInitialized<BaseController>();
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512, 48000.0};
    ASSERT_EQ(component->setupProcessing(setup), Steinberg::kResultOk);

    // A second parameter on stream 0, for this test only.
    InstrumentParamDesc& demo = Demo();
    const ParamId other = IdOf("Scope Frequencies");
    ParameterDescriptor& descriptor = demo.GetDescriptor(other);
    // A full copy, because the descriptor is changed in place in the shared description and has to
    // be restored at the end.
    const ParameterDescriptor saved = descriptor;
    descriptor.mHasStream = true;
    descriptor.mStreamId = 0;
    demo.mStreamParams.insert(other);
    OnMessageThread([&] {
        // The exception is caught inside the work given to the message loop, so it does not have
        // to travel through the loop to reach the test.
        try
        {
            component->PublishStreamBuffers(kInstrumentId, 0);
            // Reached only when publishing did not throw, which would leave two parameters on one
            // stream unnoticed.
            ADD_FAILURE() << "no error";
        }
        catch (const CException& e)
        {
            EXPECT_NE(std::string(e.what()).find("Multiple streams define the same id for their \"stream\" attribute."),
                      std::string::npos)
                << e.what();
        }
    });
    // Later tests use the same description, so the set and the descriptor both go back. Erasing
    // matches the insert because this parameter was not a stream parameter before.
    demo.mStreamParams.erase(other);
    descriptor = saved;
}
} // namespace Veloran::WrapperLib
