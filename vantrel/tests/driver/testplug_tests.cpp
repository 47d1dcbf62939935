// The VST 3 fake host and its loader with the tests' own plug-in, which has
// a separate controller, bypass, program-change and MIDI-mapped parameters,
// units, latency, aux buses and a view, and records what its host does.

#include "vantrel/tests/driver/Support.h"
#include "vantrel/tests/testplug/TestPlugLog.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>

namespace
{
using namespace VantrelDriverTests;
using VantrelTestPlug::Log;

// Looks at the wrapper from the plug-in's side: the test plug-in writes down the calls it gets in
// a log, and Act makes it behave as if its own editor or code had done something. The plug-in and
// the wrapper stay loaded for the suite.
class TestPlug : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A library that is already open is not loaded a second time by dlopen, so the log found
        // here is the one written by the plug-in the wrapper opens from the same file.
        sPlugin = ::dlopen(VANTREL_TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(sPlugin, nullptr) << ::dlerror();
        sLog = reinterpret_cast<VantrelTestPlug::LogProc>(::dlsym(sPlugin, "VantrelTestPlug_Log"))();
        sAct = reinterpret_cast<VantrelTestPlug::ActionProc>(::dlsym(sPlugin, "VantrelTestPlug_Act"));
        sLibrary = std::make_unique<AaxLibrary>(VANTREL_TEST_WRAPPER);
    }
    static void TearDownTestSuite()
    {
        // The wrapper goes first, while the code of the plug-in is still mapped. sLog and sAct are
        // of no use after the dlclose.
        sLibrary.reset();
        ::dlclose(sPlugin);
    }
    void SetUp() override
    {
        ASSERT_TRUE(sLibrary->IsLoaded()) << sLibrary->Error();
        // The log outlives the tests, so each one starts by emptying it.
        Plug().Clear();
    }

    static Log& Plug() { return *sLog; }
    // What value and text mean depends on the action: a parameter's value, the flags of a restart,
    // the height of a view or a new title.
    static int Act(int what, std::uint32_t id, double value = 0.0, const char* text = nullptr)
    {
        return sAct(what, id, value, text);
    }
    std::unique_ptr<AaxInstance> NewInstance(AAX_EStemFormat input = AAX_eStemFormat_Stereo,
                                             AAX_EStemFormat output = AAX_eStemFormat_Stereo)
    {
        auto instance = std::make_unique<AaxInstance>(*sLibrary, 48000.0f, input, output);
        EXPECT_GT(instance->ParameterIDs().size(), 1u) << "the wrapper took no plug-in";
        return instance;
    }
    // Returns a copy made under the lock, so a test can go through it while the plug-in goes on
    // writing. Code that reads the log directly has to hold the mutex itself.
    static std::vector<VantrelTestPlug::BlockRecord> Blocks()
    {
        std::lock_guard<std::mutex> lock(Plug().mutex);
        return Plug().blocks;
    }
    static std::vector<std::string> ControllerCalls()
    {
        std::lock_guard<std::mutex> lock(Plug().mutex);
        return Plug().controllerCalls;
    }
    // Looks for one exact entry of the form id=value, such as 3=1.
    static bool Called(const std::string& call)
    {
        const auto calls = ControllerCalls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // The points of a parameter in the last block.
    static std::vector<VantrelTestPlug::BlockRecord::PointRecord> Points(std::uint32_t id)
    {
        std::vector<VantrelTestPlug::BlockRecord::PointRecord> points;
        // A recorded block is one slice. After Process(1000) this searches only the last slice, of
        // 232 frames.
        const auto blocks = Blocks();
        if (!blocks.empty())
            for (const auto& p : blocks.back().points)
                if (p.id == id)
                    points.push_back(p);
        return points;
    }

    static inline void* sPlugin = nullptr;
    static inline Log* sLog = nullptr;
    static inline VantrelTestPlug::ActionProc sAct = nullptr;
    static inline std::unique_ptr<AaxLibrary> sLibrary;
};

TEST_F(TestPlug, ASeparateControllerIsInitialisedConnectedAndGivenTheComponentsState)
{
    int connected = 0;
    {
        auto instance = NewInstance();
        // Declared after the instance and so released before it is destroyed, which lets the
        // plug-in write its disconnection into the log.
        std::lock_guard<std::mutex> lock(Plug().mutex);
        EXPECT_GE(Plug().processorInitialized, 1);
        EXPECT_GE(Plug().controllerInitialized, 1);
        EXPECT_GE(Plug().componentStateReceived, 1);
        connected = Plug().connected;
        // Two connections, since component and controller are each connected to the other; the
        // same number must be undone at the end.
        EXPECT_GE(connected, 2);
    }
    std::lock_guard<std::mutex> lock(Plug().mutex);
    EXPECT_GE(Plug().disconnected, 2);
}

TEST_F(TestPlug, ReadOnlyAndHiddenParametersAreNotPublished)
{
    auto instance = NewInstance();
    // The ids 7 and 8 are the ones left out. The order counts as well, with the wrapper's own
    // bypass first.
    EXPECT_EQ(instance->ParameterIDs(),
              (std::vector<std::string>{"MasterBypassID", "0", "1", "2", "3", "4", "5", "6", "9"}));
    EXPECT_EQ(instance->ParameterName("5"), "Mod Wheel");
    // Starts as true, so false has to come from the wrapper.
    bool automatable = true;
    instance->Parameters().GetParameterIsAutomatable("4", &automatable);
    EXPECT_FALSE(automatable);
    EXPECT_DOUBLE_EQ(instance->Value("0"), 0.5);
}

TEST_F(TestPlug, ProcessingIsSetUpForTheHostsRateAndSlicesOfTwoHundredFiftySix)
{
    auto instance = NewInstance();
    {
        std::lock_guard<std::mutex> lock(Plug().mutex);
        EXPECT_EQ(Plug().maxSamplesPerBlock, 256);
        EXPECT_DOUBLE_EQ(Plug().sampleRate, 48000.0);
    }
    instance->SetValue("0", 0.9);
    // Frame 300 lies in the second slice, at 300 - 256 = 44. The controller at 700 lies in the
    // third, at 700 - 512 = 188.
    instance->QueueMidi(300, 0x90, 60, 127);
    instance->QueueMidi(700, 0xB0, 1, 64);
    instance->Process(1000);
    const auto blocks = Blocks();
    // 1000 frames make three slices of 256 and one of 232.
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].numSamples, 256);
    EXPECT_EQ(blocks[3].numSamples, 232);
    // The host's change at the first slice's start only.
    ASSERT_EQ(blocks[0].points.size(), 1u);
    EXPECT_EQ(blocks[0].points[0].id, 0u);
    EXPECT_DOUBLE_EQ(blocks[0].points[0].value, 0.9);
    EXPECT_TRUE(blocks[1].points.empty());
    // The note in the second slice, the controller in the third, at their offsets there.
    ASSERT_EQ(blocks[1].events.size(), 1u);
    EXPECT_EQ(blocks[1].events[0].offset, 300 - 256);
    ASSERT_EQ(blocks[2].points.size(), 1u);
    EXPECT_EQ(blocks[2].points[0].id, 5u);
    EXPECT_EQ(blocks[2].points[0].offset, 700 - 512);
    // The project time moves on with every slice: the third begins 512 frames after the start of
    // the host's block.
    EXPECT_EQ(blocks[2].projectTimeSamples, 512);
    // The signal: a quarter from the note's very sample.
    EXPECT_FLOAT_EQ(instance->Output(0)[299], 0.0f);
    EXPECT_FLOAT_EQ(instance->Output(0)[300], 0.25f);
    EXPECT_EQ(instance->Latency(), 7);
}

TEST_F(TestPlug, TheLaterBypassParameterIsThePluginsAndItProcessesTheBypass)
{
    auto instance = NewInstance();
    for (int i = 0; i < 128; ++i)
        instance->Input(0)[static_cast<std::size_t>(i)] = 0.5f;
    instance->SetValue("MasterBypassID", 1.0);
    // Parameters 1 and 3 are both candidates for the bypass, and only the later one may follow the
    // master.
    EXPECT_TRUE(Called("3=1"));
    EXPECT_FALSE(Called("1=1"));
    instance->Process(128);
    // The processor gets the bypass as a parameter point, in addition to the call its controller
    // got.
    const auto points = Points(3);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_DOUBLE_EQ(points[0].value, 1.0);
    // The plug-in played its own bypass: the input as it is.
    EXPECT_FLOAT_EQ(instance->Output(0)[10], 0.5f);
    // And the plug-in's bypass moves the master bypass.
    instance->SetValue("3", 0.0);
    // The master follows by way of a request to the host, which Idle answers.
    instance->Idle();
    EXPECT_DOUBLE_EQ(instance->Value("MasterBypassID"), 0.0);
}

TEST_F(TestPlug, ProgramChangesSelectTheProgramOfTheChannelsUnit)
{
    auto instance = NewInstance();
    // Program 5 of 10 steps becomes the normalized value 5 / 10 = 0.5. The last argument is the
    // length, as a program change has two bytes.
    instance->QueueMidi(12, 0xC1, 5, 0, 2); // channel 1 plays unit 1, whose program list has 10 steps
    instance->QueueMidi(20, 0xC0, 7, 0, 2); // channel 0 plays the root unit: no program list
    instance->Process(64);
    const auto points = Points(4);
    // A single point, at the offset of the first message: the one on channel 0 left nothing
    // behind.
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].offset, 12);
    EXPECT_DOUBLE_EQ(points[0].value, 0.5);
}

TEST_F(TestPlug, MappedControllersReachTheControllerOnceForTheLastValue)
{
    auto instance = NewInstance();
    VantrelDriver::ViewContainer container(AAX_eViewContainer_Type_X11Window, reinterpret_cast<void*>(0x77));
    AAX_IEffectGUI* gui = instance->OpenGUI(&container);
    // Ten values from 0 to 90 in one block. Only the last, 90 / 127 = 0.708661, is to reach the
    // edit controller.
    for (int i = 0; i < 10; ++i)
        instance->QueueMidi(static_cast<std::uint32_t>(i), 0xB0, 1, static_cast<unsigned char>(10 * i));
    // Both data bytes at 0x7F give 16383, the top of the 14-bit pitch bend range, which is 1 when
    // normalized.
    instance->QueueMidi(20, 0xE0, 0x7F, 0x7F);
    instance->Process(64);
    // Emptied after the block, so only what the timer hands over is counted below.
    Plug().Clear();
    gui->TimerWakeup();
    const auto calls = ControllerCalls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("5=", 0) == 0; }), 1);
    EXPECT_TRUE(Called("5=" + std::to_string(90.0 / 127.0).substr(0, 8)) || Called("5=0.708661"));
    EXPECT_TRUE(Called("6=1"));
}

TEST_F(TestPlug, HostEditsComeToTheBlockAfterAndAStateRestoreDropsThem)
{
    auto instance = NewInstance();
    instance->SetValue("0", 0.2);
    EXPECT_TRUE(Called("0=0.2"));
    instance->Process(64);
    ASSERT_EQ(Points(0).size(), 1u);
    EXPECT_EQ(Points(0)[0].offset, 0);

    const std::vector<char> chunk = instance->GetChunk(kPluginChunk);
    // This edit is still waiting for a block when the older state arrives. If it were kept, it
    // would overwrite the restored value in the next block.
    instance->SetValue("0", 0.7);
    EXPECT_EQ(instance->SetChunk(kPluginChunk, chunk), AAX_SUCCESS);
    instance->Process(64);
    EXPECT_TRUE(Points(0).empty());
}

TEST_F(TestPlug, ThePluginsOwnEditsReachTheHostAndAreNotSentBack)
{
    auto instance = NewInstance();
    // Takes away the requests left from making the instance, so exactly those of the edit are
    // counted.
    instance->TakeHandledRequests();
    EXPECT_EQ(Act(VantrelTestPlug::kBeginEdit, 0), Steinberg::kResultOk);
    // The host's own update meanwhile is not sent to the plug-in.
    instance->SetValue("0", 0.3);
    EXPECT_FALSE(Called("0=0.3"));
    EXPECT_EQ(Act(VantrelTestPlug::kPerformEdit, 0, 0.6), Steinberg::kResultOk);
    EXPECT_EQ(Act(VantrelTestPlug::kEndEdit, 0), Steinberg::kResultOk);
    // The plug-in's edits wait as requests until the host's idle call; only then do they become
    // parameter values.
    instance->Idle();
    const std::vector<VantrelDriver::Request> handled = instance->TakeHandledRequests();
    ASSERT_EQ(handled.size(), 3u);
    EXPECT_EQ(handled[0].mKind, VantrelDriver::Request::kTouch);
    EXPECT_EQ(handled[1].mKind, VantrelDriver::Request::kSet);
    EXPECT_EQ(handled[1].mId, "0");
    EXPECT_DOUBLE_EQ(handled[1].mValue, 0.6);
    EXPECT_EQ(handled[2].mKind, VantrelDriver::Request::kRelease);
    EXPECT_DOUBLE_EQ(instance->Value("0"), 0.6);
    // The host's new value came from the plug-in, so handing it back would be an echo.
    EXPECT_FALSE(Called("0=0.6"));
    // The plug-in's edit also reached its processor.
    instance->Process(32);
    ASSERT_FALSE(Points(0).empty());
    EXPECT_DOUBLE_EQ(Points(0).back().value, 0.6);
    // After the edit the host's updates go through again.
    instance->SetValue("0", 0.1);
    EXPECT_TRUE(Called("0=0.1"));
}

TEST_F(TestPlug, RestartsRefreshTitlesValuesAndLatency)
{
    auto instance = NewInstance();
    Act(VantrelTestPlug::kRename, 5, 0.0, "Expression");
    Act(VantrelTestPlug::kSetAutomatable, 5, 0.0);
    // The restart flags travel in the value argument, as a double.
    EXPECT_EQ(Act(VantrelTestPlug::kRestart, 0, Steinberg::Vst::kParamTitlesChanged), Steinberg::kResultOk);
    EXPECT_EQ(instance->ParameterName("5"), "Expression");
    bool automatable = false;
    instance->Parameters().GetParameterIsAutomatable("5", &automatable);
    EXPECT_TRUE(automatable);
    Act(VantrelTestPlug::kSetAutomatable, 5, 1.0);
    Act(VantrelTestPlug::kRename, 5, 0.0, "Mod Wheel");

    // Empties the list again. The eight requests expected below are the nine published ids without
    // MasterBypassID, which the plug-in does not know.
    instance->TakeHandledRequests();
    EXPECT_EQ(Act(VantrelTestPlug::kRestart, 0, Steinberg::Vst::kParamValuesChanged), Steinberg::kResultOk);
    instance->Idle();
    // One request for each published parameter (the read-only and hidden ones are refused).
    EXPECT_EQ(instance->TakeHandledRequests().size(), 8u);
    EXPECT_EQ(Act(VantrelTestPlug::kRestart, 0, Steinberg::Vst::kLatencyChanged), Steinberg::kResultOk);
    EXPECT_EQ(instance->Latency(), 7);
    EXPECT_EQ(Act(VantrelTestPlug::kRestart, 0, Steinberg::Vst::kMidiCCAssignmentChanged), Steinberg::kResultOk);
    // Reloading the component is the one restart of this test that the wrapper declines, and the
    // plug-in is told so.
    EXPECT_EQ(Act(VantrelTestPlug::kRestart, 0, Steinberg::Vst::kReloadComponent), Steinberg::kResultFalse);
}

TEST_F(TestPlug, ThePluginsOutputValuesReachItsControllerOnTheTimer)
{
    auto instance = NewInstance();
    Plug().Clear();
    // Each slice of 256 reports 256/1024.
    instance->Process(512);
    // The loader's timer hands them over every 50 ms when the host's idle call
    // serves it, with no window open: wait for it, whatever the machine's load.
    EXPECT_TRUE(WaitUntil(*instance, [] { return Called("7=0.25"); }));
    // The editor's timer serves it too.
    VantrelDriver::ViewContainer container(AAX_eViewContainer_Type_X11Window, reinterpret_cast<void*>(0x78));
    AAX_IEffectGUI* gui = instance->OpenGUI(&container);
    ASSERT_NE(gui, nullptr);
    // Removes the entry from the first half, so the second can only pass through the editor's
    // timer.
    Plug().Clear();
    instance->Process(512);
    bool arrived = false;
    for (int i = 0; i < 10000 && !arrived; ++i)
    {
        // Idle is not called in this loop, so the values can come only from the window's own
        // wakeup.
        gui->TimerWakeup();
        arrived = Called("7=0.25");
        if (!arrived)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(arrived);
    // The edit controller is used on the thread that made the instance, never on a timer's own.
    std::lock_guard<std::mutex> lock(Plug().mutex);
    // Without this check an empty list would let the loop below pass without having compared
    // anything.
    ASSERT_FALSE(Plug().valueThreads.empty());
    for (const std::thread::id thread : Plug().valueThreads)
        EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(TestPlug, StoppingTheTransportRestartsProcessingOnce)
{
    auto instance = NewInstance();
    instance->Process(64);
    instance->Process(64);
    // The first block after this is the third, so blocks[2] is the first one without the playing
    // flag.
    instance->mPlaying = false;
    instance->Process(64);
    instance->Process(64);
    instance->mPlaying = true;
    instance->Process(64);
    std::lock_guard<std::mutex> lock(Plug().mutex);
    // On at the start, then off and on again at the stop. The second stopped block and the new
    // start add nothing.
    EXPECT_EQ(Plug().processingCalls, (std::vector<int>{1, 0, 1}));
    ASSERT_EQ(Plug().blocks.size(), 5u);
    EXPECT_NE(Plug().blocks[0].state & Steinberg::Vst::ProcessContext::kPlaying, 0u);
    EXPECT_EQ(Plug().blocks[2].state & Steinberg::Vst::ProcessContext::kPlaying, 0u);
    EXPECT_DOUBLE_EQ(Plug().blocks[0].tempo, 120.0);
}

TEST_F(TestPlug, TheAuxOutputsOfThePluginAreNotHeard)
{
    auto instance = NewInstance();
    // Nonzero beforehand, so the zeros below have to be written by the wrapper.
    instance->SetOutputFill(0.5f);
    instance->Process(256);
    for (int c = 2; c < kVantrelNumOutputChannels; ++c)
        EXPECT_EQ(instance->Output(c)[100], 0.0f) << "channel " << c;
}

// A plug-in that reads its side chain gets silence there, said so, rather
// than channels it cannot read.
TEST_F(TestPlug, TheAuxInputOfThePluginIsMarkedSilence)
{
    auto instance = NewInstance();
    // The main input carries a signal, so silence on the side chain is not merely a copy of a
    // silent input.
    for (int c = 0; c < 2; ++c)
        std::fill(instance->Input(c).begin(), instance->Input(c).end(), 0.5f);
    instance->Process(64);
    const auto blocks = Blocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].auxInputChannels, 2);
    EXPECT_TRUE(blocks[0].auxInputSilentBuffers);
    // VST 3 keeps one silence bit for each channel; here all 64 are set, whatever the number of
    // channels.
    EXPECT_EQ(blocks[0].auxInputSilenceFlags, ~std::uint64_t{0});
}

TEST_F(TestPlug, AMonoInputIsArrangedWhileTheComponentIsInactive)
{
    auto instance = NewInstance(AAX_eStemFormat_Mono, AAX_eStemFormat_Stereo);
    {
        std::lock_guard<std::mutex> lock(Plug().mutex);
        ASSERT_FALSE(Plug().arrangements.empty());
        // The log writes an arrangement as input/output, each the decimal number of its speaker
        // arrangement.
        EXPECT_EQ(Plug().arrangements.back(), std::to_string(Steinberg::Vst::SpeakerArr::kMono) + "/" +
                                                  std::to_string(Steinberg::Vst::SpeakerArr::kStereo));
    }
    instance->Process(64);
    const auto blocks = Blocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].inputChannels, 1);
    EXPECT_EQ(blocks[0].outputChannels, 2);
}

TEST_F(TestPlug, TheEditorOpensResizesClosesAndOpensAgain)
{
    auto instance = NewInstance();
    VantrelDriver::ViewContainer container(AAX_eViewContainer_Type_X11Window, reinterpret_cast<void*>(0x1234));
    // The second round opens the editor again after its container was taken away, without a
    // CloseGUI between them.
    for (int round = 0; round < 2; ++round)
    {
        AAX_IEffectGUI* gui = instance->OpenGUI(&container);
        ASSERT_NE(gui, nullptr);
        {
            std::lock_guard<std::mutex> lock(Plug().mutex);
            EXPECT_EQ(Plug().platformType, "X11EmbedWindowID");
            EXPECT_EQ(Plug().parent, reinterpret_cast<void*>(0x1234));
            EXPECT_TRUE(Plug().hasFrame);
            EXPECT_EQ(Plug().viewsAlive, 1);
        }
        AAX_Point size{0.0f, 0.0f};
        gui->GetViewSize(&size);
        EXPECT_EQ(size.horz, 320.0f);
        EXPECT_EQ(size.vert, 200.0f);
        container.mSizes.clear();
        // The width goes in the id argument and the height in the value. The plug-in asks for the
        // new size, and the host's container must hear of it exactly once.
        EXPECT_EQ(Act(VantrelTestPlug::kResizeView, 400, 300.0), 0);
        ASSERT_EQ(container.mSizes.size(), 1u);
        EXPECT_EQ(container.mSizes[0].horz, 400.0f);
        EXPECT_EQ(container.mSizes[0].vert, 300.0f);
        // Taking the container away has to close the view completely: no frame left, no view
        // alive, and as many removals as attachments.
        gui->SetViewContainer(nullptr);
        std::lock_guard<std::mutex> lock(Plug().mutex);
        EXPECT_FALSE(Plug().hasFrame);
        EXPECT_EQ(Plug().viewsAlive, 0);
        EXPECT_EQ(Plug().attached, Plug().removed);
    }
    instance->CloseGUI();
}

TEST_F(TestPlug, AViewIsNotAttachedToAWindowKindItDoesNotTake)
{
    auto instance = NewInstance();
    int attached = 0;
    {
        std::lock_guard<std::mutex> lock(Plug().mutex);
        // Noted beforehand, so the test compares two readings and does not rely on the counter
        // starting at zero.
        attached = Plug().attached;
    }
    VantrelDriver::ViewContainer container(AAX_eViewContainer_Type_HWND, reinterpret_cast<void*>(0x99));
    instance->OpenGUI(&container);
    instance->CloseGUI();
    std::lock_guard<std::mutex> lock(Plug().mutex);
    EXPECT_EQ(Plug().attached, attached);
    // The view that could not be attached must still be released.
    EXPECT_EQ(Plug().viewsAlive, 0);
}

TEST_F(TestPlug, WithoutAViewTheWindowStaysEmpty)
{
    ::setenv("VANTREL_TESTPLUG_NO_VIEW", "1", 1);
    {
        // The variable is set before the instance is made and removed only after this scope has
        // destroyed it, so its whole life falls under the setting.
        auto instance = NewInstance();
        VantrelDriver::ViewContainer container(AAX_eViewContainer_Type_X11Window, reinterpret_cast<void*>(0x55));
        AAX_IEffectGUI* gui = instance->OpenGUI(&container);
        // AAX_Point begins with vert, so 10 is the height and 20 the width. Both must come back
        // unchanged, since there is no view to ask.
        AAX_Point size{10.0f, 20.0f};
        gui->GetViewSize(&size);
        EXPECT_EQ(size.vert, 10.0f);
        EXPECT_EQ(size.horz, 20.0f);
        gui->TimerWakeup();
        instance->CloseGUI();
        EXPECT_TRUE(container.mSizes.empty());
    }
    ::unsetenv("VANTREL_TESTPLUG_NO_VIEW");
}

TEST_F(TestPlug, APluginOfAnotherVendorIsNotLoaded)
{
    ::setenv("VANTREL_TESTPLUG_VENDOR", "Veloran Audio Ltd", 1);
    {
        // Made directly, because NewInstance expects more than one parameter and would report the
        // very result wanted here.
        AaxInstance instance(*sLibrary);
        EXPECT_EQ(instance.ParameterIDs(), std::vector<std::string>{"MasterBypassID"});
        instance.SetOutputFill(0.5f);
        instance.Process(64);
        // With no plug-in accepted the wrapper still processes, and replaces the fill of 0.5 with
        // silence.
        EXPECT_EQ(instance.Output(0)[3], 0.0f);
    }
    ::unsetenv("VANTREL_TESTPLUG_VENDOR");
}
} // namespace
