// The process procedure over a fake host: what each output channel carries
// for every state of an instance.

#include "vantrel/tests/core/FakeHost.h"
#include "vantrel/tests/core/Rig.h"
#include "vantrel/tests/core/TestController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// One wrapper instance ready to process: the parameters own the fake host their factory made, and
// the rig's context refers to the parameters. Members are destroyed in reverse order, so rig goes
// first and controller, whose address Initialize received, goes last.
struct Instance
{
    // The factory captures these arguments by reference, so it can only be called while the
    // constructor runs.
    explicit Instance(std::function<void(FakeHost&)> configure = {}, bool withHost = true,
                      AAX_EStemFormat input = AAX_eStemFormat_Stereo, AAX_EStemFormat output = AAX_eStemFormat_Stereo)
        : parameters([&](Vantrel_Parameters* owner) -> std::unique_ptr<IFakeHost> {
              // Stands for a plug-in that could not be loaded. host stays null then, so a test
              // that passes withHost false must not read its counters.
              if (!withHost)
                  return nullptr;
              auto made = std::make_unique<FakeHost>(owner);
              host = made.get();
              // The host is configured before it is handed over, so a layout or a throw kind is in
              // place before the parameters first use it.
              if (configure)
                  configure(*made);
              return made;
          }),
          rig(&parameters)
    {
        // The stem formats have to be set before Initialize, which is where the parameters are
        // given the controller.
        controller.input = input;
        controller.output = output;
        parameters.Initialize(&controller);
        // A ramp that tells the channels apart: frame 7 holds 0.07 on channel 0 and 0.14 on
        // channel 1. It repeats every 50 frames and peaks at 0.98.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < Rig::kFrames; ++i)
                rig.inputs[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                    static_cast<float>(c + 1) * 0.01f * static_cast<float>(i % 50);
    }
    bool IsInput(int output, int input) const
    {
        // Compares the whole buffers exactly, so a gain, a shift or swapped channels all fail.
        return rig.outputs[static_cast<std::size_t>(output)] == rig.inputs[static_cast<std::size_t>(input)];
    }

    TestController controller;
    // Borrowed from parameters. It is declared before them so that its null initializer cannot run
    // after the factory has stored the pointer.
    FakeHost* host = nullptr;
    Vantrel_Parameters parameters;
    Rig rig;
};

TEST(Process, ThePluginWritesTheMainOutputAndTheStemsAreSilent)
{
    Instance instance;
    instance.rig.Run();
    EXPECT_EQ(instance.host->processes, 1);
    EXPECT_TRUE(instance.rig.All(0, 0.5f));
    EXPECT_TRUE(instance.rig.All(1, 0.5f));
    // These zeros have to be written: an output nobody touches still reads 7.0, as the tests of
    // skipped contexts show.
    for (int c = 2; c < kVantrelNumOutputChannels; ++c)
        EXPECT_TRUE(instance.rig.All(c, 0.0f)) << "channel " << c;
}

TEST(Process, BypassWithoutAPluginBypassPassesTheInput)
{
    struct Case
    {
        std::int32_t layout;
        int output1From; // -1: silence
    };
    // Output 0 gets input 0 in all three cases. Output 1 gets input 1 with layout 1, input 0 again
    // with layout 2, and nothing with layout 0.
    for (const Case c : {Case{1, 1}, Case{2, 0}, Case{0, -1}})
    {
        Instance instance([&](FakeHost& host) { host.layout = c.layout; });
        instance.rig.bypass = 1;
        instance.rig.Run();
        EXPECT_EQ(instance.host->processes, 0) << "layout " << c.layout;
        EXPECT_TRUE(instance.IsInput(0, 0)) << "layout " << c.layout;
        if (c.output1From >= 0)
            EXPECT_TRUE(instance.IsInput(1, c.output1From)) << "layout " << c.layout;
        else
            EXPECT_TRUE(instance.rig.All(1, 0.0f)) << "layout " << c.layout;
        for (int ch = 2; ch < kVantrelNumOutputChannels; ++ch)
            EXPECT_TRUE(instance.rig.All(ch, 0.0f)) << "channel " << ch;
    }
}

TEST(Process, BypassWithAPluginBypassStillProcesses)
{
    Instance instance([](FakeHost& host) { host.bypassIndex = 3; });
    instance.rig.bypass = 1;
    instance.rig.Run();
    EXPECT_EQ(instance.host->processes, 1);
    // The plug-in's 0.5 rather than the ramp: a plug-in with its own bypass decides what is heard.
    EXPECT_TRUE(instance.rig.All(0, 0.5f));
}

TEST(Process, AnAbsentInputPassesAsSilence)
{
    Instance instance;
    instance.rig.bypass = 1;
    // Only the pointer goes; the ramp stays in the buffer behind it, so copying from there would
    // show.
    instance.rig.inputPointers[1] = nullptr;
    instance.rig.Run();
    EXPECT_TRUE(instance.IsInput(0, 0));
    EXPECT_TRUE(instance.rig.All(1, 0.0f));
}

TEST(Process, NothingToPlayIsSilenceOnEveryOutput)
{
    Instance withoutPlugin({}, false);
    withoutPlugin.rig.Run();
    for (int c = 0; c < kVantrelNumOutputChannels; ++c)
        EXPECT_TRUE(withoutPlugin.rig.All(c, 0.0f)) << "channel " << c;

    Instance withoutParameters;
    // The plug-in still exists here, but the context no longer leads to it.
    withoutParameters.rig.privateData.mParameters = nullptr;
    withoutParameters.rig.Run();
    for (int c = 0; c < kVantrelNumOutputChannels; ++c)
        EXPECT_TRUE(withoutParameters.rig.All(c, 0.0f)) << "channel " << c;
}

TEST(Process, ContextsWithoutPrivateDataOrFirstOutputAreLeftAlone)
{
    Instance noPrivate;
    noPrivate.rig.context.mPrivate = nullptr;
    noPrivate.rig.Run();
    EXPECT_TRUE(noPrivate.rig.All(0, 7.0f));
    EXPECT_EQ(noPrivate.host->processes, 0);

    Instance noOutput;
    // Output 1 is still there, yet it keeps its 7.0 below: without a first output the context is
    // skipped as a whole.
    noOutput.rig.outputPointers[0] = nullptr;
    noOutput.rig.Run();
    EXPECT_TRUE(noOutput.rig.All(1, 7.0f));
    EXPECT_EQ(noOutput.host->processes, 0);
}

TEST(Process, AnExceptionSilencesItsInstanceAndTheOthersGoOn)
{
    for (const FakeHost::Throw kind : {FakeHost::Throw::kCException, FakeHost::Throw::kStd, FakeHost::Throw::kOther})
    {
        Instance failing([&](FakeHost& host) { host.throws = kind; });
        Instance next;
        // Both instances start from 7.0, so the zeros of the failing one must have been written
        // after its exception.
        for (auto* rig : {&failing.rig, &next.rig})
            for (auto& c : rig->outputs)
                std::fill(c.begin(), c.end(), 7.0f);
        // The failing context comes first, so the second is reached only if the loop goes on after
        // the exception. The end pointer is one past the last context.
        AlgorithmContext* contexts[] = {&failing.rig.context, &next.rig.context};
        EXPECT_NO_THROW(Vantrel_AlgorithmProcessProc(reinterpret_cast<void* const*>(contexts), contexts + 2));
        for (int c = 0; c < kVantrelNumOutputChannels; ++c)
            EXPECT_TRUE(failing.rig.All(c, 0.0f)) << "channel " << c;
        EXPECT_TRUE(next.rig.All(0, 0.5f));
    }
}

TEST(Process, MonoStemsAreNeitherReadNorWrittenBeyondTheirChannels)
{
    // A mono input and a mono main output: one channel less on each side.
    Instance instance({}, true, AAX_eStemFormat_Mono, AAX_eStemFormat_Mono);
    instance.rig.bypass = 1;
    instance.rig.inputPointers[1] = reinterpret_cast<float*>(0x10); // not the host's: never read
    instance.rig.Run();
    EXPECT_TRUE(instance.IsInput(0, 0));
    for (int c = 1; c < kVantrelNumOutputChannels - 1; ++c)
        EXPECT_TRUE(instance.rig.All(c, 0.0f)) << "channel " << c;
    // Past the last channel the host gave: untouched.
    EXPECT_TRUE(instance.rig.All(kVantrelNumOutputChannels - 1, 7.0f));

    // The same limit with the plug-in playing instead of the bypass copying. The unreadable second
    // input pointer is still in place.
    instance.rig.bypass = 0;
    instance.rig.Run();
    EXPECT_TRUE(instance.rig.All(kVantrelNumOutputChannels - 1, 7.0f));
}

TEST(Process, OnlyAMonoInputBeforeAMonoOrStereoOutputIsArrangedInThePlugin)
{
    Instance stereo;
    EXPECT_TRUE(stereo.host->monoArrangements.empty());
    Instance toStereo({}, true, AAX_eStemFormat_Mono, AAX_eStemFormat_Stereo);
    // One entry for each arrangement asked of the host, true when the output is mono. A stereo
    // input or an absent output leaves the list empty.
    EXPECT_EQ(toStereo.host->monoArrangements, std::vector<bool>{false});
    Instance toMono({}, true, AAX_eStemFormat_Mono, AAX_eStemFormat_Mono);
    EXPECT_EQ(toMono.host->monoArrangements, std::vector<bool>{true});
    Instance toNone({}, true, AAX_eStemFormat_Mono, AAX_eStemFormat_None);
    EXPECT_TRUE(toNone.host->monoArrangements.empty());
}

TEST(Process, BlocksOfNoFramesWriteNothing)
{
    Instance instance;
    instance.rig.frames = 0;
    instance.rig.Run();
    // Channel 2 would be cleared to zero in a block with frames, so 7.0 here shows that not even
    // the silence was written.
    EXPECT_EQ(instance.rig.outputs[2][0], 7.0f);
}
} // namespace
