/*
 * Drives a component the way a standalone application would and checks both directions of the link
 * between them. A fixture builds one instrument with four parameters, gives slot 0 of a fresh
 * component that instrument and releases both after each test. Messages from the application go in
 * through Send, which delivers them on the message thread; what the component tells the
 * application ends up as ordered pairs in a recorder, and parameter edits end up as counts in
 * listeners. Tests that need controller definitions load them from an XML file in a temporary
 * folder before the application is attached, because attaching is what sends the stored settings
 * out.
 */
#include "wrapperlib/src/IPC/NamedPipeClient.h"
#include "wrapperlib/src/IPC/tests/IPCTestSupport.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Midi/tests/MidiTestSupport.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/FakeComponent.h"
#include "wrapperlib/src/VST3/tests/Inside.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
using JuceVeloranLib::IStandaloneHost;
using JuceVeloranLib::StandaloneTempo;
using Testing::InstrumentDescBuilder;

// Records what the plug-in tells the application: (code, text or flag).
class RecordingApplication : public IStandaloneHost
{
public:
    void OnPluginNotification(std::int32_t code, const void* data) override
    {
        // Stays empty when a notification carries no data, so such a call is recorded as a pair
        // like {7, ""}. For the enable code the data has to point to a bool, as it is dereferenced
        // without a null check; for the other codes it is read as a zero-terminated text.
        std::string text;
        if (code == JuceVeloranLib::kStandaloneEnableMidiOutput)
            text = *static_cast<const bool*>(data) ? "true" : "false";
        else if (data != nullptr)
            text = static_cast<const char*>(data);
        mNotifications.emplace_back(code, text);
    }
    std::vector<std::pair<std::int32_t, std::string>> mNotifications;
};

class CountingListener : public IParamListener
{
public:
    // Counts calls rather than distinct values, so a repeated edit with the same value would show
    // up as a higher count. The id is ignored, which is why each parameter under test gets a
    // listener of its own.
    void ParamChangedNotification(ParamId, const ParamValue& value, ChangeSource source) override
    {
        ++mCount;
        mLast = value.GetFloat();
        mLastSource = source;
    }
    int mCount = 0;
    float mLast = -1.0f;
    // A start value other than the 0 the test expects, so the check on the source passes only if a
    // notification really arrived.
    ChangeSource mLastSource = 99;
};

// The component with an output manager over given controller definitions.
class StandaloneComponent : public BaseController
{
public:
    // ASSERT_TRUE needs a function that returns void and leaves only this one, so after a failed
    // load the calling test runs on, marked as failed.
    void UseControllers(Testing::FakeMidiHost& host, const std::string& path)
    {
        mOutputMidi = std::make_unique<OutputMidiManager>(&host, std::make_shared<NullMidiOutputBackend>());
        ASSERT_TRUE(mOutputMidi->LoadMIDIControllersFromFile(path, host.Resolver()));
    }
};

class StandaloneLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        builder.AddContinuous("Volume", 0.5f);
        builder.AddDiscrete("MIDI Controller", {"None", "Pad", "Keys"}, 0.0f, true);
        builder.AddContinuous("StandaloneTempo", 0.0f, true, ParamMapping(20.0f, 320.0f, 1, 0.0f));
        builder.AddContinuous("StandaloneTempoExternalSync", 0.0f, true);
        // The component starts with one reference, owned by the fixture through a raw pointer. The
        // instrument must be fully described before this point, since the slot's parameters are
        // created from that description.
        mComponent = new StandaloneComponent();
        Inside(*mComponent).SetSlotInstrumentId(0, mInstrument);
        ASSERT_TRUE(mComponent->CreateSlotParameters(0));
    }
    void TearDown() override
    {
        mComponent->ReleaseSlotParameters(0);
        // A result of 0 shows that nothing else still holds a reference to the component at the
        // end of the test.
        EXPECT_EQ(mComponent->release(), 0u);
    }
    ParamId Id(const std::string& name) const
    {
        return InstrumentDescBuilder(InstrumentDescBuilder::Get(mInstrument)).IdOf(name);
    }
    // Events arrive on the message thread.
    void Send(std::int32_t code, const void* data)
    {
        // The lambda captures by reference, and the tests check their listeners right after Send,
        // so both rely on RunLocked finishing the call before it returns.
        PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->OnStandaloneHostMessage(code, data); });
    }
    void UseControllers(const std::string& body)
    {
        mComponent->UseControllers(mMidiHost, mFolder.Write("controllers.prefmidi.xml", Testing::Root(body)));
    }

    Testing::FakeMidiHost mMidiHost;
    Testing::TempFolder mFolder;
    StandaloneComponent* mComponent = nullptr;
    std::uint32_t mInstrument = 0;
};

// Pad is the default controller and is not set to open all inputs, so attaching has to name its
// port. The excluded devices are comma-separated lists, and each name in them is sent as a
// notification of its own.
const char* kTwoControllers = "<defaultcontroller name=\"Pad\" standaloneopenallinputs=\"0\"/>\n"
                              "<standalone enablemidioutput=\"1\" excludedmidiinputs=\"In A,In B\""
                              " excludedmidioutputs=\"Out A\"/>\n"
                              "<controller name=\"Pad\" midiname=\"Pad Port\"/>\n"
                              "<controller name=\"Keys\" midiname=\"Keys Port\"/>\n";
} // namespace

TEST_F(StandaloneLink, AttachSendsExclusionsThenThePort)
{
    UseControllers(kTwoControllers);
    RecordingApplication application;
    mComponent->SetStandaloneHost(&application);
    using N = std::vector<std::pair<std::int32_t, std::string>>;
    // The order matters here: exclusions for inputs and outputs come first, then the MIDI output
    // flag, and the port to open comes last, when the application already knows what to leave out.
    EXPECT_EQ(application.mNotifications, (N{{4, "In A"}, {4, "In B"}, {5, "Out A"}, {3, "true"}, {1, "Pad Port"}}));
}

TEST_F(StandaloneLink, OpenAllPortsSendsNoPortName)
{
    UseControllers("<defaultcontroller name=\"Pad\" standaloneopenallinputs=\"1\"/>\n"
                   "<standalone excludedmidiinputs=\"In A\"/>\n"
                   "<controller name=\"Pad\" midiname=\"Pad Port\"/>\n");
    RecordingApplication application;
    mComponent->SetStandaloneHost(&application);
    using N = std::vector<std::pair<std::int32_t, std::string>>;
    EXPECT_EQ(application.mNotifications, (N{{4, "In A"}, {7, ""}}));
}

TEST_F(StandaloneLink, NotificationsWithoutApplicationAreDropped)
{
    UseControllers(kTwoControllers);
    RecordingApplication application;
    mComponent->SetStandaloneHost(&application);
    mComponent->ClearStandaloneHost();
    mComponent->NotifyStandaloneHost(JuceVeloranLib::kStandaloneOpenAllPorts, nullptr);
    // The five come from attaching, before the link was cleared; a delivered sixth would be the
    // open-all call above.
    EXPECT_EQ(application.mNotifications.size(), 5u);
    EXPECT_FALSE(mComponent->HasStandaloneHost());
}

TEST_F(StandaloneLink, InputDeviceSelectsItsController)
{
    UseControllers(kTwoControllers);
    CountingListener listener;
    mComponent->RegisterParamListener(Id("MIDI Controller"), &listener);

    // Nobody claims it, an empty and a null text: nothing changes.
    Send(JuceVeloranLib::kStandaloneMidiInputInUse, "Unknown Device");
    Send(JuceVeloranLib::kStandaloneMidiInputInUse, "");
    Send(JuceVeloranLib::kStandaloneMidiInputInUse, nullptr);
    EXPECT_EQ(listener.mCount, 0);

    Send(JuceVeloranLib::kStandaloneMidiInputInUse, "Keys Port");
    EXPECT_EQ(listener.mCount, 1);
    // Item indexes are spread over 0 to 1, so index 2 of three items gives 2 / (3 - 1) = 1.
    EXPECT_FLOAT_EQ(listener.mLast, 1.0f); // "Keys" is item 2 of 3
    EXPECT_EQ(listener.mLastSource, 0u);
    EXPECT_EQ(mComponent->GetOutputMidiManager()->GetCurrentControllerName(), "Keys");
    mComponent->UnregisterController(Id("MIDI Controller"), &listener);
}

TEST_F(StandaloneLink, SameTempoTwiceEditsOnce)
{
    CountingListener tempo;
    CountingListener sync;
    mComponent->RegisterParamListener(Id("StandaloneTempo"), &tempo);
    mComponent->RegisterParamListener(Id("StandaloneTempoExternalSync"), &sync);
    const StandaloneTempo record{170.0f, true};
    // The second, identical record must not cause another edit: both counts below stay at 1.
    Send(JuceVeloranLib::kStandaloneTempoChanged, &record);
    Send(JuceVeloranLib::kStandaloneTempoChanged, &record);
    EXPECT_EQ(tempo.mCount, 1);
    // The parameter maps 20 to 320 onto 0 to 1, so 170 gives (170 - 20) / 300 = 0.5. The 95 used
    // further down gives 75 / 300 = 0.25.
    EXPECT_NEAR(tempo.mLast, 0.5f, 1e-5f);
    EXPECT_EQ(sync.mCount, 1);
    EXPECT_FLOAT_EQ(sync.mLast, 1.0f);
    // The record's layout: the flag is the byte right after the tempo.
    unsigned char bytes[sizeof(StandaloneTempo)]{};
    const float slower = 95.0f;
    std::memcpy(bytes, &slower, sizeof slower);
    bytes[4] = 0;
    Send(JuceVeloranLib::kStandaloneTempoChanged, bytes);
    EXPECT_EQ(tempo.mCount, 2);
    EXPECT_NEAR(tempo.mLast, 0.25f, 1e-5f);
    EXPECT_EQ(sync.mCount, 2);
    EXPECT_FLOAT_EQ(sync.mLast, 0.0f);
    // The listeners live on this function's stack, so they have to be taken off the component
    // before the function returns.
    mComponent->UnregisterController(Id("StandaloneTempo"), &tempo);
    mComponent->UnregisterController(Id("StandaloneTempoExternalSync"), &sync);
}

TEST_F(StandaloneLink, SecondConsoleReplacesTheFirstAndAnswers)
{
    IPC::Testing::TempSocketFolder sockets;
    EXPECT_EQ(Inside(*mComponent).GetRemoteConsole(), nullptr);
    Send(JuceVeloranLib::kStandaloneStartRemoteConsole, nullptr);
    ASSERT_NE(Inside(*mComponent).GetRemoteConsole(), nullptr);
    Send(JuceVeloranLib::kStandaloneStartRemoteConsole, nullptr);
    ASSERT_NE(Inside(*mComponent).GetRemoteConsole(), nullptr);

    // The console runs its commands on the plug-in's message thread.
    auto reply = std::async(std::launch::async, [] {
        IPC::NamedPipeClient client("tool", RemoteController::kServerName, nullptr, 3000, true);
        // Returned empty when the request fails, which makes the search for "Volume" at the end of
        // the test fail instead of hanging.
        std::string text;
        if (client.SendRequest("get Volume", false).mCode == IPC::kIPCSuccess)
            client.GetReply(text);
        return text;
    });
    // The client runs on another thread so that this one can put a limit on the wait; a console
    // that does not answer fails the test after ten seconds.
    ASSERT_EQ(reply.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_NE(reply.get().find("Volume"), std::string::npos);
}
} // namespace Veloran::WrapperLib
