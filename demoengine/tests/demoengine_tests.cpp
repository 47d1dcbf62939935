// The demo engine as the plug-in sees it: loaded from its built module, and
// its sound checked through the same interface.
#include "basictools/Resources.h"
#include "basictools/testing/AllocationCounter.h"
#include "demoengine/DemoProcessor.h"
#include "demoengine/tests/Inside.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/PlugInLibraries.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>


namespace
{
namespace P = Veloran::Processor;
namespace D = Veloran::DemoEngine;
using Veloran::Inside;

// The setup, the transport records and BlocksFor share this rate, so seconds turned into blocks
// and crossings turned into hertz stay consistent. Changing it also moves the highest pitch that
// fits, which is half of this value, 24 kHz.
constexpr float kSampleRate = 48000.0f;

// Sets an environment variable for the scope and gives back the old value.
class ScopedEnv
{
public:
    // The name is kept as a pointer, so its text must outlive this object. The environment belongs
    // to the whole process, so the change also reaches a module loaded with dlopen.
    ScopedEnv(const char* name, const char* value) : mName(name)
    {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer be valid after the variable changes.
        if (const char* old = getenv(name))
            mOld = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        // An empty optional means the variable did not exist, which differs from a variable set to
        // an empty text. The first case has to remove the variable again instead of leaving an
        // empty one behind.
        if (mOld)
            setenv(mName, mOld->c_str(), 1);
        else
            unsetenv(mName);
    }

private:
    const char* mName;
    std::optional<std::string> mOld;
};

// Stands in for the plug-in's side of the handler interface. The processor keeps the pointer given
// to Init, as the ReadProcessorHandler check shows, so a handler has to stay alive until the
// processor has finished with it.
class RecordingHandler : public P::IProcessorHandler
{
public:
    // The level goes in front of the text, so level 2 with "ready" is stored as "2 ready".
    void Log(const char* text, P::int32 level) override { mLines.emplace_back(std::to_string(level) + " " + text); }
    void DumpData(const void*, P::uint64) override {}
    std::vector<std::string> mLines;
};

// Owns the buffers of one process data record.
struct Block
{
    // The record holds raw pointers into the three vectors and into this object's own pointer
    // arrays. A Block therefore must not be copied or moved, and its vectors must keep their size,
    // or mData would point at the wrong memory.
    explicit Block(P::uint32 frames) : mLeft(frames), mRight(frames), mFeedback(P::kFeedbackStreamSamples)
    {
        mChannels[0] = mLeft.data();
        mChannels[1] = mRight.data();
        mStreams[0] = mFeedback.data();
        mData.mOutputs = mChannels;
        mData.mOutputCount = 2;
        mData.mSampleCount = frames;
        mData.mFeedbackStreams = mStreams;
        mData.mFeedbackStreamCount = 1;
        // Both transport records get the same rate, since this one type of block is used with each
        // interface version the tests run.
        mData.mTransport.mSampleRate = kSampleRate;
        mData.mTransport_V3.mSampleRate = kSampleRate;
    }
    std::vector<float> mLeft, mRight, mFeedback;
    float* mChannels[2] = {};
    float* mStreams[1] = {};
    P::EngineProcessData mData;
};

// The peak is the largest absolute sample of both channels. The finite flag is kept apart because
// a NaN never shows up in the peak, so a test that looked at mPeak alone would miss it.
struct Loudness
{
    float mPeak = 0.0f;
    bool mFinite = true;
};

// Drives one processor the way the plug-in's block adapter does.
class Engine
{
public:
    // Init, GetBlockSize and SetUpProcessing run in this order before a test can queue anything.
    // The checks are EXPECT and not ASSERT because the fatal form returns from the function, which
    // a constructor does not allow.
    explicit Engine(P::uint32 version) : mProcessor(D::CreateDemoProcessor(version)), mVersion(version)
    {
        EXPECT_TRUE(mProcessor->Init(&mHandler));
        EXPECT_EQ(mProcessor->GetBlockSize(kSampleRate), static_cast<P::int32>(D::kEngineBlockSize));
        P::EngineProcessSetup setup;
        setup.mSampleRate = kSampleRate;
        setup.mBlockSize = static_cast<P::int32>(D::kEngineBlockSize);
        EXPECT_TRUE(mProcessor->SetUpProcessing(&setup));
    }

    // Queues the message for the first block of the next Run. The sample offset keeps the record's
    // own default, so a test that needs a note inside the block has to build the event itself and
    // push it into mPending.
    void Midi(P::uint8 status, P::uint8 d1, P::uint8 d2)
    {
        P::MidiEvent event;
        event.mStatus = status;
        event.mData1 = d1;
        event.mData2 = d2;
        event.mLength = 3;
        mPending.push_back(event);
    }
    // Does not clamp or check, so out-of-range values and NaN reach the engine as given.
    // Parameters and MIDI wait in separate lists, so the order of a Set call relative to a Midi
    // call is not passed on.
    void Set(P::uint32 index, float value) { mParams.push_back({index, 0, value}); }

    // Renders the given number of engine blocks; packets and events go into the first one.
    Loudness Run(int blocks)
    {
        // The result covers all the blocks of the run, but mBlock is overwritten each time and
        // afterwards holds the last block alone. Tests that need every sample therefore call
        // Run(1) in a loop and copy the buffers. With zero blocks nothing is rendered and queued
        // input stays queued.
        Loudness result;
        for (int b = 0; b < blocks; ++b)
        {
            // The pointers are taken again for each block, because a push_back since the last run
            // may have moved the vectors' storage.
            mBlock.mData.mParameters = mParams.data();
            mBlock.mData.mParameterCount = static_cast<P::uint32>(mParams.size());
            mBlock.mData.mMidiEvents = mPending.data();
            mBlock.mData.mMidiEventCount = static_cast<P::uint32>(mPending.size());
            // Direct processing below version 3, the block adapter's engine block from there on.
            if (mVersion >= 3)
                EXPECT_TRUE(P::RunEngineBlock(*mProcessor, mVersion, mBlock.mData, 0));
            else
                EXPECT_TRUE(P::CallProcessBlock(*mProcessor, mVersion, &mBlock.mData));
            // The lists may be emptied only after the call, since the record points into them.
            // From the second block on both counts are therefore 0 and the same note is not struck
            // again.
            mParams.clear();
            mPending.clear();
            for (P::uint32 i = 0; i < D::kEngineBlockSize; ++i)
                for (float x : {mBlock.mLeft[i], mBlock.mRight[i]})
                {
                    // Once one sample is not finite the flag stays false for the rest of the run.
                    result.mFinite = result.mFinite && std::isfinite(x);
                    // The order of the arguments matters for NaN: std::max returns its first
                    // argument when the comparison is false, so the peak so far survives a NaN
                    // sample and the flag above is what reports it.
                    result.mPeak = std::max(result.mPeak, std::fabs(x));
                }
        }
        return result;
    }

    std::unique_ptr<P::IProcessor> mProcessor;
    P::uint32 mVersion;
    RecordingHandler mHandler;
    Block mBlock{D::kEngineBlockSize};
    std::vector<P::MidiEvent> mPending;
    std::vector<P::ParameterPacket> mParams;
};

// Cuts to whole blocks and adds one, so the run lasts at least as long as asked. With blocks of 64
// samples, for example, 0.5 s would be 24000 / 64 = 375, plus one, 376 blocks. Callers that want
// no more than the given time subtract the one again.
int BlocksFor(float seconds)
{
    return static_cast<int>(seconds * kSampleRate / D::kEngineBlockSize) + 1;
}

// ---------------------------------------------------------------------------
// The built module, loaded as the plug-in loads it

class DemoEngineModule : public testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves all symbols here, so a missing one fails with the dlerror text instead
        // of later at a call. RTLD_LOCAL keeps the module's symbols apart from this program, which
        // also calls CreateDemoProcessor directly.
        mModule = dlopen(DEMOENGINE_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(mModule, nullptr) << dlerror();
        // A function pointer cannot be had from dlsym without a cast. The symbol name comes from
        // the shared constant, so the exporting and the loading side agree on it.
        mGetFactory = reinterpret_cast<P::GetProcessorFactoryFunction>(dlsym(mModule, P::kGetProcessorFactoryName));
        ASSERT_NE(mGetFactory, nullptr);
    }
    void TearDown() override
    {
        // TearDown runs even when a fatal check in SetUp failed, hence the null test. Factories
        // and processors from the module have to be gone by now, because their destructors are
        // code inside it; as locals of the test body they are.
        if (mModule != nullptr)
            dlclose(mModule);
    }
    void* mModule = nullptr;
    P::GetProcessorFactoryFunction mGetFactory = nullptr;
};

TEST_F(DemoEngineModule, ExportsTheMainFactoryWithItsTexts)
{
    // This build must not export the second factory, since a loader that looks for the symbol
    // would take its presence to mean that a pre-processor exists.
    EXPECT_EQ(dlsym(mModule, P::kGetPreProcessorFactoryName), nullptr);
    std::unique_ptr<P::IProcessorFactory> factory(mGetFactory());
    ASSERT_NE(factory, nullptr);
    // The texts live in the module's memory, so they are compared by content and not by address.
    EXPECT_STREQ(factory->mVersion, "1.0.0");
    EXPECT_STREQ(factory->mVendor, "Corvane");
    EXPECT_STREQ(factory->mName, "DemoEngine");
}

TEST_F(DemoEngineModule, InterfaceVersionFollowsTheEnvironmentAcrossTheModuleBoundary)
{
    struct Case
    {
        const char* mSetting;
        P::uint32 mVersion;
        bool mV4;
    };
    // The settings "9" (past the highest version) and "x" (not a number) both fall to version 6.
    // Version 2 already casts to IProcessor_V4, so a successful cast says nothing exact about the
    // version; GetInterfaceVersion does.
    const Case cases[] = {{"1", 1, false}, {"2", 2, true}, {"3", 3, true}, {"4", 4, true},
                          {"5", 5, true},  {"6", 6, true}, {"9", 6, true}, {"x", 6, true}};
    // One factory serves all the cases and is made before any setting is in place. The versions
    // can differ only if the variable is read when a processor is created.
    std::unique_ptr<P::IProcessorFactory> factory(mGetFactory());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mSetting);
        // The variable must be set before CreateProcessor. As a local of the loop body it is put
        // back at the end of each pass, so no case inherits the setting of the one before.
        ScopedEnv env(D::kInterfaceVersionVariable, c.mSetting);
        std::unique_ptr<P::IProcessor> processor(factory->CreateProcessor());
        ASSERT_NE(processor, nullptr);
        EXPECT_EQ(P::GetInterfaceVersion(processor.get()), c.mVersion);
        // The object was created in the module and is cast here, so this also checks that the type
        // information of both sides matches across the boundary.
        EXPECT_EQ(dynamic_cast<P::IProcessor_V4*>(processor.get()) != nullptr, c.mV4);
        RecordingHandler handler;
        ASSERT_TRUE(processor->Init(&handler));
        EXPECT_EQ(P::ReadProcessorHandler(processor.get()), &handler);
        const P::Info* info = processor->GetInfo();
        EXPECT_EQ(info->mParameterNumber, D::kParamCount);
        EXPECT_EQ(info->mOutputChannelCount, 2u);
        EXPECT_EQ(info->mInputChannelCount, 0u);
        if (c.mVersion >= 2)
        {
            // The record is known to have the version 2 fields only from version 2 on. The cast is
            // unchecked, so the test on the version above has to come first.
            const auto* v2 = static_cast<const P::Info_V2*>(info);
            EXPECT_EQ(v2->mFeedbackStreamCount, 1u);
            EXPECT_EQ(v2->mBlockSize, D::kEngineBlockSize);
        }
        if (c.mVersion >= 6)
        {
            // The record type is called V5 although it belongs to interface version 6, which is
            // the number its mInterfaceVersion field has to carry.
            P::Info_V5* v5 = processor->GetInfoV5();
            ASSERT_NE(v5, nullptr);
            EXPECT_EQ(v5->mInterfaceVersion, 6u);
            EXPECT_EQ(v5->mEventOutputStreamCount, 0u);
        }
        EXPECT_TRUE(processor->Terminate());
    }
}

TEST_F(DemoEngineModule, TheHandlersInformationIsWrittenBackIntoTheRecordTheEngineReports)
{
    std::unique_ptr<P::IProcessorFactory> factory(mGetFactory());
    for (const char* setting : {"4", "5", "6"})
    {
        SCOPED_TRACE(setting);
        ScopedEnv env(D::kInterfaceVersionVariable, setting);
        std::unique_ptr<P::IProcessor> processor(factory->CreateProcessor());
        const P::uint32 version = P::GetInterfaceVersion(processor.get());
        // The copy stands for the handler's own record: it is filled from what the engine reports,
        // changed, and then written back.
        P::Info_V5 copy;
        *copy.Fields() = *static_cast<const P::Info_V4*>(
            static_cast<const P::Info*>(version >= 6 ? processor->GetInfoV5()->Fields() : processor->GetInfo()));
        // The value has to differ from the engine's own block size, or the check below would pass
        // without any write. It does, since the test of sample offsets needs blocks of more than
        // 40 samples.
        copy.mBlockSize = 32;
        P::WriteBackProcessorInfo(processor.get(), version, copy);
        // Reads from the processor again and not from the copy, so it proves that the engine's own
        // record changed. For setting 6 the copy came from GetInfoV5, yet the new size must be
        // visible through GetInfo as well.
        EXPECT_EQ(static_cast<const P::Info_V2*>(processor->GetInfo())->mBlockSize, 32u);
    }
}

// ---------------------------------------------------------------------------
// Parameters against the instrument description

constexpr std::uint32_t kInstrument = 84;

class DemoEngineParameters : public testing::Test
{
protected:
    // Runs once for the whole suite, because loading the description is shared by its tests. The
    // result is stored and checked in SetUp, so that each test stops by itself when the load
    // failed.
    static void SetUpTestSuite()
    {
        using namespace Veloran::WrapperLib;
        // Both singletons may hold descriptions from tests that ran earlier in this process.
        // Dropping them first makes the load start from empty ones.
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        const std::string host = "Test Host";
        auto loader = ContentLoader::CreateContentLoader(kInstrument, true, {});
        // Load takes a pointer to a non-const string, hence the cast on the host name.
        sLoadResult = loader->Load(std::string(CONTENT_DIR) + "/Corvane DORER.xml", const_cast<std::string*>(&host));
    }
    void SetUp() override { ASSERT_EQ(sLoadResult, Veloran::kLoadRead); }
    static inline std::uint32_t sLoadResult = 0;
};

TEST_F(DemoEngineParameters, EveryEngineParameterOfTheDescriptionIsReportedWithItsValueCount)
{
    using namespace Veloran::WrapperLib;
    std::unique_ptr<P::IProcessor> processor(D::CreateDemoProcessor(6));
    std::map<std::string, P::int32> engine; // name -> value count
    for (P::uint32 i = 0; i < processor->GetInfo()->mParameterNumber; ++i)
    {
        P::ParameterInfo info;
        P::int32 id = -1;
        ASSERT_TRUE(processor->GetParameterInfo(i, &id, &info)) << i;
        // The id has to equal the index, because the tests use the engine's index constants
        // directly in parameter packets and in SetParameter.
        EXPECT_EQ(id, static_cast<P::int32>(i));
        // The emplace reports false when the name is already present. A duplicate would make
        // binding by name ambiguous, as one of the two parameters could not be reached.
        EXPECT_TRUE(engine.emplace(info.mName, info.mValueCount).second) << "twice: " << info.mName;
    }
    P::ParameterInfo past;
    P::int32 pastId = -1;
    // kParamCount is the first index past the end, so this catches a bound that is off by one.
    EXPECT_FALSE(processor->GetParameterInfo(D::kParamCount, &pastId, &past));

    const InstrumentParamDesc& desc = CSingleton<InstrumentParamDescArray>::GetInstance()->Get(kInstrument);
    std::set<std::string> described;
    // Names are gathered from both the host-visible and the internal list, since a parameter of
    // the engine may be described in either.
    for (const ParameterDescriptorList* list : {&desc.mVstParamDescriptors, &desc.mInternalParamDescriptors})
        for (const ParameterDescriptor& d : *list)
        {
            // An entry that is not sent to the processor, or has no processor name, cannot be
            // matched with an engine parameter.
            if (!d.mTransmittedToProcessor || d.mProcessorParamName.empty())
                continue;
            described.insert(d.mProcessorParamName);
            const auto found = engine.find(d.mProcessorParamName);
            if (found == engine.end())
                continue; // parameters every instrument has; the engine needs only its own
            // A list with 16 entries must be reported as 16 values. A parameter without a list, or
            // with a single entry, must be reported as 0, so a count of 1 is never expected.
            const P::int32 items = d.mItemList != nullptr ? static_cast<P::int32>(d.mItemList->GetNbItems()) : 0;
            EXPECT_EQ(found->second, items > 1 ? items : 0) << d.mProcessorParamName;
        }
    // The opposite direction to the loop above: a name that the engine reports but the description
    // lacks could never be bound.
    for (const auto& [name, count] : engine)
        EXPECT_TRUE(described.count(name) == 1) << "not in the description: " << name;
    // The instrument's own parameters must all reach the engine.
    for (const char* name : {"Level", "filter_cutoff", "filter_resonance", "lfo1_Rate", "lfo2_Shape", "AmpEnv_Attack",
                             "FilterEnv_Release", "ModEngineAmount9", "Voice4_Pan", "Voice4_Tune", "Ensemble",
                             "Breath Curve", "Algorithm Routing", "PresetLoading", "VST3_CtrlAllSoundsOff"})
        EXPECT_EQ(engine.count(name), 1u) << name;
}
// ---------------------------------------------------------------------------
// Sound

class DemoEngineSound : public testing::TestWithParam<P::uint32>
{};

// Every version goes through its own processing path: direct for 1 and 2,
// engine blocks through the slot of the version from 3 on.
INSTANTIATE_TEST_SUITE_P(Versions, DemoEngineSound, testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

// Follows one note through its life: silence before it, a bounded sound while it is held, and
// exact silence once its release has run out.
TEST_P(DemoEngineSound, ANoteSoundsBoundedAndDecaysToSilenceAfterItsRelease)
{
    Engine engine(GetParam());
    // Rendering without a note must give exact zeros, so no constant offset and no idle noise may
    // leak into the output.
    EXPECT_EQ(engine.Run(4).mPeak, 0.0f);
    engine.Midi(0x90, 60, 100);
    const Loudness held = engine.Run(BlocksFor(0.5f));
    EXPECT_TRUE(held.mFinite);
    EXPECT_GT(held.mPeak, 0.05f);
    EXPECT_LE(held.mPeak, 1.0f);

    // The feedback stream carries the block's mono output.
    for (P::uint32 i = 0; i < D::kEngineBlockSize; ++i)
        EXPECT_FLOAT_EQ(engine.mBlock.mFeedback[i], 0.5f * (engine.mBlock.mLeft[i] + engine.mBlock.mRight[i]));

    engine.Midi(0x80, 60, 0);
    engine.Run(BlocksFor(3.0f)); // default release 0.4 s
    // Zero is compared exactly. A release that is merely very quiet would fail, so the voice must
    // really have ended by then.
    const Loudness after = engine.Run(4);
    EXPECT_EQ(after.mPeak, 0.0f);
}

TEST_P(DemoEngineSound, TheLevelReachesThePlugInAsAnOutputParameterAndAsFeedback)
{
    Engine engine(GetParam());
    engine.Midi(0x90, 64, 127);
    engine.Run(BlocksFor(0.2f));
    P::ParameterPacket* list = nullptr;
    P::uint32 count = 0;
    // From version 3 on the outputs are fetched with calls after the block. Versions 1 and 2 leave
    // them in the process data record, which still describes the last block of the run.
    if (GetParam() >= 3)
    {
        ASSERT_TRUE(engine.mProcessor->GetOutputParameters(&list, &count));
        P::MidiEvent* events = nullptr;
        P::uint32 eventCount = 0;
        ASSERT_TRUE(engine.mProcessor->GetOutputMidiEvents(&events, &eventCount));
        EXPECT_EQ(eventCount, 0u); // the echo belonged to the first block
    }
    else
    {
        list = engine.mBlock.mData.mOutputParameters;
        count = engine.mBlock.mData.mOutputParameterCount;
    }
    // A fatal check, because the entry is read straight afterwards and an empty list would have no
    // element 0.
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(list[0].mIndex, static_cast<P::uint32>(D::kOutputMeter));
    EXPECT_GT(list[0].mValue, 0.3f);
    EXPECT_LE(list[0].mValue, 1.0f);
    float meter = -1.0f;
    // The meter can also be read like an ordinary parameter, and must then give the same value as
    // the list of the last block.
    ASSERT_TRUE(engine.mProcessor->GetParameter(D::kOutputMeter, &meter));
    EXPECT_FLOAT_EQ(meter, list[0].mValue);
}

TEST(DemoEngineSound, NotesAreEchoedToTheMidiOutputOfTheirBlock)
{
    Engine engine(4);
    engine.Midi(0x90, 60, 90);
    engine.Midi(0xb0, 1, 64); // not a note: not echoed
    engine.Midi(0x80, 60, 0);
    // Exactly one block, because the output events belong to the block just rendered; after a
    // second one the list would be empty again.
    engine.Run(1);
    P::MidiEvent* events = nullptr;
    P::uint32 count = 0;
    ASSERT_TRUE(engine.mProcessor->GetOutputMidiEvents(&events, &count));
    // The controller message between the two notes is dropped and the notes keep their order, so
    // the note-off must be entry 1.
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(events[0].mStatus, 0x90);
    EXPECT_EQ(events[1].mStatus, 0x80);
}

// Extreme settings must neither blow up nor leave the output range.
TEST(DemoEngineSound, ExtremeSettingsStayFiniteAndBounded)
{
    // One row is a set of normalised values applied on top of the defaults.
    struct Setting
    {
        const char* mName;
        std::vector<std::pair<P::uint32, float>> mValues;
    };
    const Setting settings[] = {
        {"defaults", {}},
        {"loud and resonant", {{D::kLevel, 1.0f}, {D::kFilterResonance, 1.0f}, {D::kFilterCutoff, 1.0f}}},
        {"closed filter", {{D::kFilterCutoff, 0.0f}, {D::kFilterEnvAmount, 0.0f}}},
        {"full unison", {{D::kUnisonVoices, 1.0f}, {D::kUnisonDetune, 1.0f}, {D::kLevel, 1.0f}}},
        {"instant envelopes", {{D::kAmpAttack, 0.0f}, {D::kAmpDecay, 0.0f}, {D::kAmpRelease, 0.0f}}},
        {"all modulation",
         {{D::kVibratoDepth, 1.0f},
          {D::kVibratoRate, 1.0f},
          {D::kGrowl, 1.0f},
          {D::kBreath, 1.0f},
          {D::kPitchBend, 1.0f},
          {D::kPitchBendRange, 1.0f},
          {D::kGlideTime, 1.0f},
          {D::kGlideMode, 1.0f}}},
        {"out of range values", {{D::kLevel, 7.0f}, {D::kFilterCutoff, -3.0f}, {D::kFilterResonance, NAN}}},
    };
    // Each row gets a new engine, so the values and voices of one setting cannot affect the next.
    for (const Setting& setting : settings)
    {
        SCOPED_TRACE(setting.mName);
        Engine engine(6);
        for (const auto& [index, value] : setting.mValues)
            engine.Set(index, value);
        // Nine notes at full velocity add up, which is what tests the bound of 1. Note 127 is
        // about 12.5 kHz, already more than half of the 24 kHz limit at this sample rate, and the
        // row with full pitch bend starts from there.
        for (P::uint8 note : {24, 48, 60, 72, 84, 96, 108, 120, 127})
            engine.Midi(0x90, note, 127);
        const Loudness loud = engine.Run(BlocksFor(1.0f));
        EXPECT_TRUE(loud.mFinite);
        EXPECT_LE(loud.mPeak, 1.0f);
        // Without this an engine that answered extreme values with silence would pass the two
        // checks above.
        EXPECT_GT(loud.mPeak, 0.0f);
    }
}

TEST(DemoEngineSound, PolyphonyIsLimitedAndAllSoundsOffSilencesAtOnce)
{
    Engine engine(6);
    // Notes 40 to 79 are 40 notes for 16 voices, so 24 of them have to take a voice that is
    // already in use or go without one.
    for (P::uint8 note = 40; note < 80; ++note)
        engine.Midi(0x90, note, 100);
    engine.Run(2);
    // The voice count is not part of the processor interface, so the test goes to the concrete
    // class and reads its synth through the test access.
    const auto* demo = dynamic_cast<D::DemoProcessor*>(engine.mProcessor.get());
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(Inside(*demo).GetSynth().ActiveVoiceCount(), 16); // "16 Voices" by default
    // Sent as a parameter, unlike the notes. The voices must be gone within the same block, so
    // they may not pass through a release.
    engine.Set(D::kAllSoundsOff, 1.0f);
    engine.Run(1);
    EXPECT_EQ(Inside(*demo).GetSynth().ActiveVoiceCount(), 0);
    EXPECT_EQ(engine.Run(1).mPeak, 0.0f);
}

// MIDI controller 64 is the sustain pedal: 127 presses it and 0 lifts it.
TEST(DemoEngineSound, TheSustainPedalHoldsReleasedNotes)
{
    Engine engine(6);
    engine.Midi(0xb0, 64, 127);
    engine.Midi(0x90, 60, 100);
    engine.Run(BlocksFor(0.2f));
    engine.Midi(0x80, 60, 0);
    // Three seconds are far longer than the default release of 0.4 s, so whatever still sounds
    // after this is held by the pedal and is not a tail.
    engine.Run(BlocksFor(3.0f));
    EXPECT_GT(engine.Run(2).mPeak, 0.01f);
    // Lifting the pedal must start the release of the note whose key went up earlier. No further
    // note-off is sent, so a note forgotten here would sound on.
    engine.Midi(0xb0, 64, 0);
    engine.Run(BlocksFor(3.0f));
    EXPECT_EQ(engine.Run(2).mPeak, 0.0f);
}

TEST(DemoEngineSound, DirectProcessingAppliesEventsAtTheirSampleOffsets)
{
    // Version 1 takes the direct path, where one call receives the whole block together with the
    // events inside it.
    Engine engine(1);
    P::MidiEvent on;
    on.mStatus = 0x90;
    on.mData1 = 60;
    on.mData2 = 100;
    on.mLength = 3;
    on.mSampleOffset = 40;
    engine.mPending.push_back(on);
    engine.Run(1);
    // Samples 0 to 39 must be exactly zero. An engine that applied the event at the start of the
    // block would fail here.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(engine.mBlock.mLeft[i], 0.0f) << i;
    float tail = 0.0f;
    // The rest of the block is judged by its peak and not by sample 40, since a note that fades in
    // may begin with a zero.
    for (P::uint32 i = 40; i < D::kEngineBlockSize; ++i)
        tail = std::max(tail, std::fabs(engine.mBlock.mLeft[i]));
    EXPECT_GT(tail, 0.0f);
}

TEST(DemoEngineSound, ProcessingAllocatesNothing)
{
    for (P::uint32 version : {1u, 4u, 6u})
    {
        SCOPED_TRACE(version);
        // The engine is created and set up outside the counted part, because construction may
        // allocate.
        Engine engine(version);
        // Lists of the test are filled before counting starts.
        std::vector<P::MidiEvent> events;
        // Notes 50 to 69 are 20 notes, more than the 16 voices of the synth, so the handling of a
        // full voice table is counted too.
        for (P::uint8 note = 50; note < 70; ++note)
        {
            P::MidiEvent e;
            e.mStatus = 0x90;
            e.mData1 = note;
            e.mData2 = 100;
            e.mLength = 3;
            events.push_back(e);
        }
        // The packets go in again with every block, so the work that follows a parameter change
        // runs under the count 200 times and not just once.
        P::ParameterPacket packets[] = {
            {D::kFilterCutoff, 3, 0.2f}, {D::kUnisonVoices, 5, 1.0f}, {D::kPolyphony, 9, 0.25f}};
        const std::uint8_t routing[D::kAlgorithmRoutingSize] = {1, 2, 3, 4, 5, 6};
        P::DataPacket data;
        data.mIndex = D::kAlgorithmRouting;
        data.mSize = sizeof routing;
        data.mData = routing;
        P::EngineProcessData& record = engine.mBlock.mData;

        // Counting begins here, so anything the test itself allocates has to stand above this
        // line.
        Veloran::Testing::ScopedAllocationCount allocations;
        for (int block = 0; block < 200; ++block)
        {
            const bool first = block == 0;
            if (version >= 3)
            {
                // The size is passed by pointer and the call may write to it, so it is set again
                // for each block.
                P::uint32 size = sizeof routing;
                engine.mProcessor->SetParameterData(D::kAlgorithmRouting, routing, &size);
                // From version 3 on input arrives through calls made before the block, with the
                // parameter changes held between Begin and End. The older versions find the same
                // input in the record.
                engine.mProcessor->BeginParameterChanges();
                for (const P::ParameterPacket& p : packets)
                    engine.mProcessor->SetParameter(p.mIndex, p.mValue);
                engine.mProcessor->EndParameterChanges();
                if (first)
                    for (const P::MidiEvent& e : events)
                        engine.mProcessor->ProcessMidiEvent(&e);
            }
            else
            {
                // The notes are given once. Left in the record, all 20 would be struck again in
                // each of the 200 blocks.
                record.mMidiEvents = first ? events.data() : nullptr;
                record.mMidiEventCount = first ? static_cast<P::uint32>(events.size()) : 0;
                record.mParameters = packets;
                record.mParameterCount = 3;
                record.mData = &data;
                record.mDataCount = 1;
            }
            P::CallProcessBlock(*engine.mProcessor, version, &record);
            P::ParameterPacket* outParams = nullptr;
            P::DataPacket* outMessages = nullptr;
            P::MidiEvent* outEvents = nullptr;
            P::uint32 count = 0;
            // The getters are part of what a host calls around each block, so they fall under the
            // count as well. What they return does not matter here, which is why they can share
            // one count variable.
            engine.mProcessor->GetOutputParameters(&outParams, &count);
            engine.mProcessor->GetOutputMessages(&outMessages, &count);
            engine.mProcessor->GetOutputMidiEvents(&outEvents, &count);
            float value = 0.0f;
            engine.mProcessor->GetParameter(D::kOutputMeter, &value);
        }
        // Suspending and resuming are held to the same rule as rendering.
        engine.mProcessor->Suspend();
        engine.mProcessor->Resume();
        // Stop is evaluated before the comparison reports anything, so memory that a failure
        // message needs is not counted.
        EXPECT_EQ(allocations.Stop(), 0);
    }
}

// ---------------------------------------------------------------------------
// Parameter values

TEST(DemoEngineValues, DataParametersNeverGoPastTheGivenCapacity)
{
    std::unique_ptr<P::IProcessor> processor(D::CreateDemoProcessor(6));
    // Six different bytes, so a swapped or shifted copy shows up when they are read back.
    const std::uint8_t routing[] = {9, 8, 7, 6, 5, 4};
    P::uint32 size = sizeof routing;
    ASSERT_TRUE(processor->SetParameterData(D::kAlgorithmRouting, routing, &size));

    struct Case
    {
        P::uint32 mIndex;
        P::uint32 mCapacity;
        bool mResult;
        P::uint32 mSizeAfter;
    };
    // The size goes in as the buffer's capacity and comes out as the size of the data, even on
    // refusal: with 5 bytes for the routing the call fails but reports 6, so a caller can ask
    // again with enough room. The curve is eight floats, 32 bytes, so 31 is one short. For an
    // index without data the size stays untouched.
    const Case cases[] = {
        {D::kAlgorithmRouting, 6, true, 6}, {D::kAlgorithmRouting, 64, true, 6}, {D::kAlgorithmRouting, 5, false, 6},
        {D::kBreathCurve, 32, true, 32},    {D::kBreathCurve, 31, false, 32},    {D::kLevel, 64, false, 64},
        {D::kParamCount, 64, false, 64},    {D::kParamCount + 100, 4, false, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mIndex << " / " << c.mCapacity);
        // Eight guard bytes follow the stated capacity, and the whole buffer starts with a pattern
        // that shows any write.
        std::vector<std::uint8_t> buffer(c.mCapacity + 8, 0xee);
        P::uint32 inOut = c.mCapacity;
        EXPECT_EQ(processor->GetParameterData(c.mIndex, buffer.data(), &inOut), c.mResult);
        EXPECT_EQ(inOut, c.mSizeAfter);
        // After success the bytes behind the data must be untouched; after a refusal all of them
        // must be. With capacity 5 that means the 13 bytes of the buffer still hold the pattern,
        // so a partial copy fails as well.
        for (std::size_t i = c.mResult ? c.mSizeAfter : 0; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 0xee) << "written at " << i;
        if (c.mIndex == D::kAlgorithmRouting && c.mResult)
        {
            EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 6),
                      std::vector<std::uint8_t>(routing, routing + 6));
        }
    }

    // The breath curve starts at 0.5 for each of its eight points.
    float curve[8] = {};
    P::uint32 curveSize = sizeof curve;
    ASSERT_TRUE(processor->GetParameterData(D::kBreathCurve, curve, &curveSize));
    for (float point : curve)
        EXPECT_EQ(point, 0.5f);

    // One byte more than the routing holds. It must be refused and not cut to fit.
    const std::uint8_t tooLong[7] = {};
    P::uint32 longSize = sizeof tooLong;
    EXPECT_FALSE(processor->SetParameterData(D::kAlgorithmRouting, tooLong, &longSize));
    P::uint32 nullSize = 3;
    EXPECT_FALSE(processor->SetParameterData(D::kAlgorithmRouting, nullptr, &nullSize));
    // A float parameter takes no data block, whatever its size.
    EXPECT_FALSE(processor->SetParameterData(D::kLevel, routing, &size));
}

TEST(DemoEngineValues, FloatParametersReadBackAndRefuseWhatTheyCannotHold)
{
    std::unique_ptr<P::IProcessor> processor(D::CreateDemoProcessor(6));
    float value = -1.0f;
    ASSERT_TRUE(processor->GetParameter(D::kFilterCutoff, &value));
    EXPECT_FLOAT_EQ(value, 0.7f); // the description's default
    EXPECT_TRUE(processor->SetParameter(D::kFilterCutoff, 0.25f));
    ASSERT_TRUE(processor->GetParameter(D::kFilterCutoff, &value));
    EXPECT_FLOAT_EQ(value, 0.25f);
    // A finite value outside the range is accepted and limited, so the call returns true and the
    // parameter reads 1.
    EXPECT_TRUE(processor->SetParameter(D::kFilterCutoff, 3.0f));
    ASSERT_TRUE(processor->GetParameter(D::kFilterCutoff, &value));
    EXPECT_FLOAT_EQ(value, 1.0f);

    // NaN has no nearest value in the range, so it is refused where 3.0 was limited.
    EXPECT_FALSE(processor->SetParameter(D::kFilterCutoff, NAN));
    EXPECT_FALSE(processor->SetParameter(D::kParamCount, 0.5f));
    // The breath curve is a data parameter and has no single float value to set.
    EXPECT_FALSE(processor->SetParameter(D::kBreathCurve, 0.5f));
    EXPECT_FALSE(processor->SetParameter(D::kOutputMeter, 0.5f)); // written by the engine only
    EXPECT_FALSE(processor->GetParameter(D::kParamCount, &value));
    // A missing output pointer must be answered with false instead of being written through.
    EXPECT_FALSE(processor->GetParameter(D::kLevel, nullptr));
}

TEST(DemoEngineValues, SetUpRefusesSampleRatesItCannotRunAt)
{
    std::unique_ptr<P::IProcessor> processor(D::CreateDemoProcessor(6));
    // NaN fails every comparison, so a plain test for values up to zero would let it pass. The
    // last rate is positive and finite, which shows that there is an upper limit too.
    for (float rate : {0.0f, -44100.0f, NAN, INFINITY, 1e7f})
    {
        P::EngineProcessSetup setup;
        setup.mSampleRate = rate;
        EXPECT_FALSE(processor->SetUpProcessing(&setup)) << rate;
    }
    EXPECT_FALSE(processor->SetUpProcessing(nullptr));
    P::EngineProcessSetup good;
    good.mSampleRate = 96000.0f;
    // The same processor must still accept a usable rate after all the refusals, so a failed
    // set-up may not leave it unusable.
    EXPECT_TRUE(processor->SetUpProcessing(&good));
}

TEST(DemoEnginePreModule, TheSecondBuildAlsoExportsAPreProcessorFactory)
{
    void* module = dlopen(DEMOENGINE_PRE_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    // Both factories have the same function type, so one loop covers them. The names differ, which
    // shows that the two symbols do not lead to the same factory.
    for (const auto& [symbol, name] : {std::pair{P::kGetProcessorFactoryName, "DemoEngine"},
                                       std::pair{P::kGetPreProcessorFactoryName, "DemoPreEngine"}})
    {
        auto get = reinterpret_cast<P::GetProcessorFactoryFunction>(dlsym(module, symbol));
        ASSERT_NE(get, nullptr) << symbol;
        std::unique_ptr<P::IProcessorFactory> factory(get());
        EXPECT_STREQ(factory->mName, name);
        std::unique_ptr<P::IProcessor> processor(factory->CreateProcessor());
        EXPECT_NE(processor, nullptr);
    }
    // The factory and the processor of each pass end with the loop body, before the module that
    // holds their code is closed.
    dlclose(module);
}

// The engine cache creates, initialises and sets up instances on several threads at once.
TEST_F(DemoEngineModule, InstancesAreCreatedAndSetUpConcurrently)
{
    // All the threads share this one factory, so CreateProcessor itself is called concurrently,
    // not just the methods of separate processors.
    std::unique_ptr<P::IProcessorFactory> factory(mGetFactory());
    constexpr int kThreads = 8;
    // Successes are counted and compared once at the end, so the threads need no test macros of
    // their own.
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            // Every pass has its own processor, handler and setup. The threads share nothing but
            // the factory and the counter, so a failure points to state shared inside the engine.
            for (int i = 0; i < 20; ++i)
            {
                std::unique_ptr<P::IProcessor> processor(factory->CreateProcessor());
                RecordingHandler handler;
                P::EngineProcessSetup setup;
                setup.mSampleRate = kSampleRate;
                P::ParameterInfo info;
                P::int32 id = -1;
                // The chain stops at the first step that fails, so an instance counts only when
                // all of them worked. The name is compared last, after the call that fills it is
                // known to have succeeded, and it would reveal a parameter table read before it
                // was complete.
                if (processor && processor->Init(&handler) && processor->GetParameterInfo(3, &id, &info) &&
                    processor->GetBlockSize(kSampleRate) > 0 && processor->SetUpProcessing(&setup) &&
                    processor->Terminate() && std::string(info.mName) == "Breath")
                    good.fetch_add(1);
            }
        });
    // The threads use locals of this function by reference, so they must be joined before it
    // returns, and before the total is read.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(good.load(), kThreads * 20);
}

// With vibrato and noise off the voice plays the note's own pitch.
TEST(DemoEngineSound, ANotePlaysAtItsPitch)
{
    struct Case
    {
        P::uint8 mNote;
        float mHz;
    };
    // The notes lie an octave apart around A at 440 Hz: note 57 is twelve semitones below 69 and
    // therefore 220 Hz.
    for (const Case& c : {Case{57, 220.0f}, Case{69, 440.0f}, Case{81, 880.0f}})
    {
        SCOPED_TRACE(static_cast<int>(c.mNote));
        Engine engine(6);
        engine.Set(D::kVibratoDepth, 0.0f);
        engine.Set(D::kBreath, 0.0f);
        engine.Set(D::kFilterCutoff, 0.2f); // a dark tone: one crossing pair per period
        engine.Set(D::kFilterEnvAmount, 0.5f);
        engine.Set(D::kFilterKeyTracking, 0.0f);
        engine.Set(D::kBrightness, 0.5f);
        engine.Midi(0x90, c.mNote, 100);
        // Skips the start of the note, so the count begins on a settled tone.
        engine.Run(BlocksFor(0.3f));
        int crossings = 0;
        float previous = 0.0f;
        // BlocksFor rounds up by one block; taking it off again leaves the whole blocks that fit
        // into one second.
        const int blocks = BlocksFor(1.0f) - 1; // about one second
        for (int b = 0; b < blocks; ++b)
        {
            engine.Run(1);
            for (float x : engine.mBlock.mLeft)
            {
                // Only steps from below zero upwards count, which gives one per period. The
                // starting value 0 cannot produce a false one.
                crossings += (previous < 0.0f && x >= 0.0f) ? 1 : 0;
                // The last sample is kept across blocks, so a crossing that falls between two
                // blocks is not lost.
                previous = x;
            }
        }
        // The time is worked out from the blocks really rendered, which may be slightly less than
        // a second. The 2 % tolerance is 4.4 Hz at 220 Hz: wider than an error of one crossing,
        // but narrower than a semitone, which is about 6 %.
        const float seconds = static_cast<float>(blocks * D::kEngineBlockSize) / kSampleRate;
        EXPECT_NEAR(static_cast<float>(crossings) / seconds, c.mHz, c.mHz * 0.02f);
    }
}

// The vibrato switch silences every vibrato source: a deep, wheel-driven
// vibrato switched off renders sample for sample as no vibrato at all.
TEST(DemoEngineSound, TheVibratoSwitchTurnsEveryVibratoOff)
{
    // Each call builds a new engine, so every run starts from the same state, including the fixed
    // noise seed. That is what allows whole sample vectors to be compared for equality.
    const auto render = [](float depth, float modWheel, float on) {
        Engine engine(6);
        engine.Set(D::kVibratoDepth, depth);
        // Without a delay the vibrato acts from the start of the note, so the half second rendered
        // is enough to hear it.
        engine.Set(D::kVibratoDelay, 0.0f);
        engine.Set(D::kModWheel, modWheel);
        engine.Set(D::kVibratoOn, on);
        engine.Midi(0x90, 60, 100);
        std::vector<float> samples;
        for (int b = 0; b < BlocksFor(0.5f); ++b)
        {
            engine.Run(1);
            samples.insert(samples.end(), engine.mBlock.mLeft.begin(), engine.mBlock.mLeft.end());
        }
        return samples;
    };
    // The reference has the switch on but nothing to play: both depth and wheel are zero.
    const std::vector<float> plain = render(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(render(1.0f, 1.0f, 0.0f), plain);
    EXPECT_NE(render(1.0f, 1.0f, 1.0f), plain) << "switched on, the same settings do move the pitch";
}

// A note out of silence plays the same samples however many silent blocks
// came before it (a host's idle blocks, the warm-up block of each binding):
// the vibrato, the growl and the control-rate clock start with the note.
TEST(DemoEngineSound, ANoteOutOfSilencePlaysTheSameWhateverRanBefore)
{
    // Before the note: some silent blocks, or a breathy note played to its end.
    const auto render = [](int silentBlocks, bool noteBefore) {
        // Vibrato, growl and breath are all turned up, because each of them carries a phase or
        // noise state that could run on between notes.
        Engine engine(6);
        engine.Set(D::kVibratoDepth, 0.6f);
        engine.Set(D::kVibratoDelay, 0.0f);
        engine.Set(D::kVibratoRate, 0.5f);
        engine.Set(D::kGrowl, 0.8f);
        engine.Set(D::kGrowlRate, 0.3f);
        engine.Set(D::kBreath, 0.7f);
        if (noteBefore)
        {
            engine.Midi(0x90, 64, 90);
            engine.Run(BlocksFor(0.2f));
            engine.Midi(0x80, 64, 0);
            // Until it has died away: a few blocks of exact silence in a row.
            int silentInARow = 0;
            // Four silent blocks in a row are required before the note counts as ended, and any
            // sound sets the count back to 0. The limit of 30 seconds keeps the loop finite if the
            // note never stops.
            for (int b = 0; b < BlocksFor(30.0f) && silentInARow < 4; ++b)
                silentInARow = engine.Run(1).mPeak == 0.0f ? silentInARow + 1 : 0;
            EXPECT_EQ(silentInARow, 4) << "the first note never ended";
        }
        // With 0 this renders nothing. The note is queued after it, so it starts at the head of
        // the first recorded block in each variant.
        engine.Run(silentBlocks);
        engine.Midi(0x90, 60, 100);
        std::vector<float> samples;
        for (int b = 0; b < BlocksFor(0.3f); ++b)
        {
            engine.Run(1);
            samples.insert(samples.end(), engine.mBlock.mLeft.begin(), engine.mBlock.mLeft.end());
        }
        return samples;
    };
    const std::vector<float> first = render(0, false);
    // Different counts would leave a free-running phase at different points, so it could hardly
    // match the reference every time.
    for (const int silent : {1, 3, 37})
        EXPECT_EQ(render(silent, false), first) << silent << " silent blocks";
    // The stricter case: the earlier note has used up noise values and moved the filters, so these
    // must start afresh too and not just the phases.
    EXPECT_EQ(render(0, true), first) << "after a note that ended";
}

// The modulation matrix as a table: each pair adds source x amount to its
// destination, a neutral amount (0.5) adds nothing, the pairs of a destination
// sum, and the editor's row-matrix grid (ModEngineAmount) adds nothing.
TEST(DemoEngineModulation, PairsAddSourceTimesAmountToTheirDestination)
{
    struct Case
    {
        const char* mWhat;
        std::vector<std::pair<P::uint32, float>> mSettings;
        D::ModSourceValues mSources;
        D::ModDestinationValues mExpected;
    };
    const P::uint32 pair = D::kModPairAmount1;
    const P::uint32 engine = D::kModEngineAmount1;
    // The pairs are stored destination by destination. With three sources, the wheel (source 2) to
    // the level (destination 2) is 2 x 3 + 2 = 8 entries after the first.
    const auto at = [](P::uint32 first, P::uint32 dest, P::uint32 source) {
        return first + dest * D::kModSources + source;
    };
    // A normalised value v stands for the amount 2v - 1, so 1 gives 1, 0.75 gives 0.5, 0.25 gives
    // -0.5 and 0 gives -1. In the cutoff row 0.8 x -0.5 = -0.4; in the summing row 0.5 x 1 + 0.25
    // x -1 + 1 x 0.5 = 0.75.
    const Case cases[] = {
        {"all neutral", {}, {1.0f, -1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
        {"LFO 1 to pitch, full", {{at(pair, D::kModToPitch, 0), 1.0f}}, {0.5f, 1.0f, 1.0f}, {0.5f, 0.0f, 0.0f}},
        {"LFO 2 to cutoff, negative", {{at(pair, D::kModToCutoff, 1), 0.25f}}, {1.0f, 0.8f, 1.0f}, {0.0f, -0.4f, 0.0f}},
        {"wheel to level", {{at(pair, D::kModToLevel, 2), 0.75f}}, {1.0f, 1.0f, 0.6f}, {0.0f, 0.0f, 0.3f}},
        {"a silent source moves nothing",
         {{at(pair, D::kModToLevel, 2), 1.0f}},
         {1.0f, 1.0f, 0.0f},
         {0.0f, 0.0f, 0.0f}},
        {"the three sources of cutoff sum",
         {{at(pair, D::kModToCutoff, 0), 1.0f},
          {at(pair, D::kModToCutoff, 1), 0.0f},
          {at(pair, D::kModToCutoff, 2), 0.75f}},
         {0.5f, 0.25f, 1.0f},
         {0.0f, 0.5f - 0.25f + 0.5f, 0.0f}},
        {"one source to every destination",
         {{at(pair, D::kModToPitch, 1), 0.75f},
          {at(pair, D::kModToCutoff, 1), 1.0f},
          {at(pair, D::kModToLevel, 1), 0.0f}},
         {0.0f, 0.5f, 0.0f},
         {0.25f, 0.5f, -0.5f}},
        {"the row matrix's grid plays no part",
         {{at(engine, D::kModToPitch, 0), 1.0f}, {at(engine, D::kModToLevel, 2), 0.0f}},
         {1.0f, 1.0f, 1.0f},
         {0.0f, 0.0f, 0.0f}},
        {"beside a pair, the grid still adds nothing",
         {{at(pair, D::kModToPitch, 0), 0.75f}, {at(engine, D::kModToPitch, 0), 1.0f}},
         {1.0f, 0.0f, 0.0f},
         {0.5f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        std::array<float, D::kParamCount> params{};
        // The defaults must be filled in first. Left at zero, every pair would stand for the
        // amount -1 instead of the neutral 0, and all the expected sums would be off.
        for (P::uint32 i = 0; i < D::kParamCount; ++i)
            params[i] = D::GetParamSpecs()[i].mDefault;
        for (const auto& [index, value] : c.mSettings)
            params[index] = value;
        // Called without a synth, as the result depends on nothing but the two arguments.
        const D::ModDestinationValues out = D::DemoSynth::Modulation(params, c.mSources);
        for (P::uint32 d = 0; d < D::kModDestinations; ++d)
            EXPECT_NEAR(out[d], c.mExpected[d], 1e-6f) << "destination " << d;
    }
}

namespace
{
// Upward zero crossings per second of a held middle C, dark and without
// vibrato, after the given settings; and the peak.
struct Heard
{
    float mHz = 0.0f;
    // Taken from both channels, while the pitch and the samples come from the left one.
    float mPeak = 0.0f;
    std::vector<float> mSamples;
};
Heard HearNote(const std::vector<std::pair<P::uint32, float>>& settings)
{
    Engine engine(6);
    engine.Set(D::kVibratoDepth, 0.0f);
    engine.Set(D::kVibratoOn, 0.0f);
    engine.Set(D::kBreath, 0.0f);
    engine.Set(D::kFilterCutoff, 0.2f);
    engine.Set(D::kFilterEnvAmount, 0.5f);
    engine.Set(D::kFilterKeyTracking, 0.0f);
    engine.Set(D::kBrightness, 0.5f);
    // The given settings are queued after the fixed ones, and all of them before the note, so they
    // travel in the same first block.
    for (const auto& [index, value] : settings)
        engine.Set(index, value);
    engine.Midi(0x90, 60, 100);
    engine.Run(BlocksFor(0.3f));
    Heard heard;
    int crossings = 0;
    float previous = 0.0f;
    const int blocks = BlocksFor(0.5f);
    for (int b = 0; b < blocks; ++b)
    {
        // One block at a time, because the loop below reads the samples of the block that this
        // call has just rendered.
        heard.mPeak = std::max(heard.mPeak, engine.Run(1).mPeak);
        for (float x : engine.mBlock.mLeft)
        {
            crossings += (previous < 0.0f && x >= 0.0f) ? 1 : 0;
            previous = x;
            heard.mSamples.push_back(x);
        }
    }
    // Crossings divided by the rendered time. Over half a second one crossing more or less moves
    // the result by about 2 Hz, which is why the callers allow 3 %, or 3.9 Hz at the lowest pitch
    // they expect.
    heard.mHz = static_cast<float>(crossings) * kSampleRate / static_cast<float>(blocks * D::kEngineBlockSize);
    return heard;
}
} // namespace

// The engine applies the pairs: moving sources with neutral amounts render
// sample for sample as no modulation; the wheel at full with a full pitch
// pair plays an octave up; a full negative level pair silences; a cutoff pair
// changes the tone and leaves the pitch.
TEST(DemoEngineModulation, TheEngineAppliesEachPairToItsDestination)
{
    const P::uint32 pair = D::kModPairAmount1;
    const auto at = [](P::uint32 dest, P::uint32 source) { return pair + dest * D::kModSources + source; };
    // All the sources are at work here, so any pair that leaves its neutral amount is heard at
    // once.
    const std::vector<std::pair<P::uint32, float>> sources = {{D::kLfo1Depth, 1.0f},
                                                              {D::kLfo1Rate, 0.5f},
                                                              {D::kLfo2Depth, 1.0f},
                                                              {D::kLfo2Shape, 0.5f},
                                                              {D::kModWheel, 1.0f}};
    const Heard plain = HearNote({});
    // Fatal, because the comparisons below mean nothing if the unmodulated note is already off its
    // pitch.
    ASSERT_NEAR(plain.mHz, 261.6f, 261.6f * 0.03f);
    EXPECT_EQ(HearNote(sources).mSamples, plain.mSamples) << "neutral amounts modulate nothing";

    // Works on a copy of the source settings, so each check changes a single pair and the others
    // stay neutral.
    auto with = [&](P::uint32 index, float value) {
        auto settings = sources;
        settings.push_back({index, value});
        return HearNote(settings);
    };
    // The wheel at 1 times the amount 1 is a full modulation of 12 semitones, which doubles 261.6
    // Hz to 523.3 Hz. The value 0 in the next check is the amount -1 and halves it to 130.8 Hz.
    EXPECT_NEAR(with(at(D::kModToPitch, 2), 1.0f).mHz, 523.3f, 523.3f * 0.03f);
    EXPECT_NEAR(with(at(D::kModToPitch, 2), 0.0f).mHz, 130.8f, 130.8f * 0.03f);
    EXPECT_LT(with(at(D::kModToLevel, 2), 0.0f).mPeak, 1e-6f);
    EXPECT_GT(with(at(D::kModToLevel, 2), 1.0f).mPeak, plain.mPeak * 1.2f);
    // A full cutoff modulation is four octaves, a factor of 16. The tone changes clearly, but the
    // number of periods per second must not.
    const Heard bright = with(at(D::kModToCutoff, 2), 1.0f);
    EXPECT_NE(bright.mSamples, plain.mSamples);
    EXPECT_NEAR(bright.mHz, plain.mHz, plain.mHz * 0.03f);
    // An LFO's pair moves the pitch over time: the note no longer repeats its plain samples.
    EXPECT_NE(with(at(D::kModToPitch, 0), 0.75f).mSamples, plain.mSamples);
}

// The description's library text "x64\\demoengine.dll" finds the built module
// in the content folder of the build tree, and the plug-in's binding by name
// reaches every engine parameter of the description.
TEST_F(DemoEngineParameters, TheDescriptionsLibraryLoadsAndBindsByName)
{
    using namespace Veloran::WrapperLib;
    // The first parent is the folder of the module and the second one the content folder, from
    // which the description's library path is resolved.
    const std::filesystem::path contentFolder = std::filesystem::path(DEMOENGINE_MODULE).parent_path().parent_path();
    Veloran::Resources* resources = CSingleton<Veloran::Resources>::GetInstance();
    // The resources are shared by the whole process, so the old folder is kept and put back at the
    // end for the tests that follow.
    const std::string savedFolder = resources->GetResourcesFolder();
    resources->SetResourcesFolder(contentFolder.string());

    {
        const ProcessorDescriptor dorer = ProcessorDescriptors::GetInstance()->GetDescriptorByName("dorer");
        ASSERT_GE(dorer.mProcessorId, 0);
        // Declared before the processor, so it is destroyed after it: the loaded library must
        // outlive the objects whose code it holds.
        PlugInLibraries libraries;
        libraries.PrepareLibraries(ProcessorDescriptors::GetInstance()->GetDescriptors());
        ASSERT_TRUE(libraries.LoadPluginLibrary(dorer.mProcessorId));
        const ProcessorFactoryPair* factories = libraries.GetFactories(dorer.mProcessorId);
        ASSERT_NE(factories, nullptr);
        // This module does not export the pre-processor factory, and that must arrive here as a
        // null entry beside a valid main factory.
        EXPECT_EQ(factories->mPreProcessor, nullptr);
        EXPECT_STREQ(factories->mMain->mName, "DemoEngine");

        std::unique_ptr<P::IProcessor> processor(factories->mMain->CreateProcessor());
        ASSERT_NE(processor, nullptr);
        RecordingHandler handler;
        ASSERT_TRUE(processor->Init(&handler));
        P::Info_V5 info;
        // The default version can be expected because no ScopedEnv is active here. A run with the
        // version variable set to something else would give that version instead.
        EXPECT_EQ(P::ReadProcessorInfo(processor.get(), info), D::kDefaultInterfaceVersion);
        EXPECT_EQ(info.mParameterNumber, D::kParamCount);
        EXPECT_EQ(info.mFeedbackStreamCount, 1u);

        std::map<std::string, P::int32> indexOf;
        for (P::uint32 i = 0; i < info.mParameterNumber; ++i)
        {
            P::ParameterInfo parameter;
            P::int32 id = -1;
            ASSERT_TRUE(processor->GetParameterInfo(i, &id, &parameter));
            indexOf[parameter.mName] = id;
        }
        // Initial values of the bound parameters, as the plug-in sends them at binding.
        const InstrumentParamDesc& desc = CSingleton<InstrumentParamDescArray>::GetInstance()->Get(kInstrument);
        int bound = 0;
        for (const ParameterDescriptorList* list : {&desc.mVstParamDescriptors, &desc.mInternalParamDescriptors})
            for (const ParameterDescriptor& d : *list)
            {
                // An entry that is not sent to the processor is treated like an unknown name and
                // skipped.
                const auto found = d.mTransmittedToProcessor ? indexOf.find(d.mProcessorParamName) : indexOf.end();
                // Data parameters have no float value to send, and the meter refuses SetParameter,
                // so neither can take part in the count.
                if (found == indexOf.end() || D::GetParamSpecs()[found->second].mKind != D::ParamKind::kFloat ||
                    found->second == static_cast<P::int32>(D::kOutputMeter))
                    continue;
                // Every default of the description must be a value the engine accepts; a refusal
                // would leave the engine and the plug-in with different values after binding.
                EXPECT_TRUE(processor->SetParameter(static_cast<P::uint32>(found->second), d.mDefaultValue.GetFloat()))
                    << d.mName;
                ++bound;
            }
        // The loop above skips names the engine does not know without complaint, so this total is
        // what reveals an engine parameter that nothing in the description binds to.
        EXPECT_EQ(bound, static_cast<int>(D::kParamCount) - 3); // all but the meter and the two data parameters
        EXPECT_TRUE(processor->Terminate());
    }
    // Restored after the inner block, when the processor and the library holder that worked with
    // the test's folder are gone.
    resources->SetResourcesFolder(savedFolder);
}
} // namespace
