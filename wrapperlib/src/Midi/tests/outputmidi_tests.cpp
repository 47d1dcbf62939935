/*
 * Drives the MIDI output manager against recording and hooked backends and checks what reaches the
 * device. A definitions file supplies controllers and their actions; a parameter change or a
 * direct ExecuteAction call then becomes SysEx or control-change messages, which the fixture
 * collects. Later tests fill the audio-side rings, drain them by hand or on the worker thread, and
 * check what is sent, dropped and logged.
 */
#include "basictools/tests/LogTestSupport.h"
#include "wrapperlib/src/Midi/ControllerNames.h"
#include "wrapperlib/src/Midi/tests/Inside.h"
#include "wrapperlib/src/Midi/tests/MidiTestSupport.h"

#include <gmock/gmock.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace Veloran::WrapperLib;
using namespace Veloran::WrapperLib::Testing;

using Veloran::Inside;

namespace
{
using Bytes = std::vector<std::uint8_t>;

// The tests address these parameters by id: Volume is 1, Cutoff 2, Mode 3 and Wave 4. Pad and
// Closed share a device name, so both count as connected. The init action on item 20 sends a
// message during loading, so tests that count messages empty the record first.
const char* kDefinitions = "<defaultcontroller name=\"Pad\"/>"
                           "<controller name=\"Pad\" midiname=\"Pad Out\" makerid=\"00 7F 01\">"
                           "<action type=\"set_value\" version=\"1\" param=\"Volume\" itemid=\"3\"/>"
                           "<action type=\"set_value\" version=\"2\" param=\"Cutoff\" itemid=\"4\" subcommandid=\"5\"/>"
                           "<action type=\"set_led\" version=\"1\" param=\"Mode\" itemid=\"9\" onlyfromcc=\"1\"/>"
                           "<actions type=\"set_led\" version=\"2\"><param param=\"Wave\"><item itemid=\"5\"/>"
                           "<item all_items_off=\"1\"/><item itemid=\"7\"/></param></actions>"
                           "<action type=\"set_led\" version=\"2\" init=\"\" itemid=\"20\" onvalue=\"0\"/>"
                           "</controller>"
                           "<controller name=\"Other\" midiname=\"Other\" substr=\"1\" openoutput=\"1\"/>"
                           "<controller name=\"Closed\" midiname=\"Pad Out\" openoutput=\"0\"/>";

struct Output : ::testing::Test
{
    FakeMidiHost mHost;
    TempFolder mFolder;
    std::shared_ptr<RecordingMidiOutputBackend> mBackend =
        std::make_shared<RecordingMidiOutputBackend>(std::vector<std::string>{"Some Synth", "Pad Out"});
    OutputMidiManager mManager{&mHost, mBackend};

    void SetUp() override
    {
        ASSERT_TRUE(mManager.LoadMIDIControllersFromFile(mFolder.Write("c.xml", Root(kDefinitions)), mHost.Resolver()));
    }
    ControllerAction& Action(int id)
    {
        // FindController hands out a const definition; the cast lets a test edit the manager's own
        // action in place, so later notifications see the change. at() throws when the parameter
        // has no action.
        return const_cast<ControllerDefinition&>(mManager.FindController("Pad")).mParamActions.at(id);
    }
    std::vector<Bytes> Take()
    {
        auto messages = Inside(*mBackend).GetMessages();
        mBackend->Clear();
        return messages;
    }
};
} // namespace

TEST_F(Output, LoadOpensMatchingDeviceAndRunsInitActions)
{
    EXPECT_EQ(Inside(mManager).GetCurrentOutputName(), "Pad Out");
    EXPECT_TRUE(mManager.IsOutputOpen());
    const auto records = Inside(*mBackend).GetRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].mDevice, "Pad Out");
    EXPECT_EQ(records[0].mBytes, (Bytes{0xF0, 0x00, 0x7F, 0x01, 0x7F, 0x42, 0x02, 0x00, 0x10, 20, 0, 0xF7}));
}

// Values are clamped to 0..1 and scaled to 127 with rounding: 0.5 gives 63.5 and is sent as 64, -2
// as 0 and 7 as 127. Version 1 puts the item at index 7 and the value at index 8; version 2 has
// the subcommand id at index 8, then item and value.
TEST_F(Output, SetValueBytesFollowTheValue)
{
    Take();
    struct Case
    {
        int mParam;
        float mValue;
        Bytes mExpected;
    };
    const Case cases[] = {
        {1, 1.0f, {0xF0, 0x00, 0x7F, 0x01, 0x02, 0x02, 0x03, 3, 127, 0xF7}},
        {1, 0.5f, {0xF0, 0x00, 0x7F, 0x01, 0x02, 0x02, 0x03, 3, 64, 0xF7}},
        {1, -2.0f, {0xF0, 0x00, 0x7F, 0x01, 0x02, 0x02, 0x03, 3, 0, 0xF7}},
        {1, 7.0f, {0xF0, 0x00, 0x7F, 0x01, 0x02, 0x02, 0x03, 3, 127, 0xF7}},
        {2, 1.0f, {0xF0, 0x00, 0x7F, 0x01, 0x7F, 0x42, 0x02, 0x00, 0x05, 4, 127, 0xF7}},
    };
    for (const auto& c : cases)
    {
        mManager.ParamChangedNotification(static_cast<ParamId>(c.mParam), ParamValue(c.mValue), 3);
        const auto messages = Take();
        ASSERT_EQ(messages.size(), 1u) << c.mValue;
        EXPECT_EQ(messages[0], c.mExpected) << c.mValue;
    }
}

// A discrete count of 0 means the full 0..127 range, and an on value of -1 means none is set. With
// 4 discrete values 1.0 gives the last step, 3, while 0.24 stays at 0; rounding 0.24 * 3 = 0.72 to
// nearest would give 1. A set on value replaces the scaled one, even for 0.0.
TEST_F(Output, DiscreteAndOnValueRules)
{
    Take();
    ControllerAction& volume = Action(1);
    struct Case
    {
        int mNbDiscrete;
        int mOnValue;
        float mValue;
        std::uint8_t mExpected;
    };
    const Case cases[] = {{4, -1, 1.0f, 3}, {4, -1, 0.24f, 0}, {0, -1, 1.0f, 127}, {0, 100, 0.0f, 100}};
    for (const auto& c : cases)
    {
        volume.mNbDiscreteValues = c.mNbDiscrete;
        volume.mOnValue = c.mOnValue;
        mManager.ExecuteAction(volume, ParamValue(c.mValue));
        const auto messages = Take();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0][8], c.mExpected);
    }
}

// An LED turns on strictly above one half, so 0.5 sends 0 and 0.5001 sends 127.
TEST_F(Output, LedThresholdAndItemLists)
{
    Take();
    ControllerAction& mode = Action(3);
    mManager.ExecuteAction(mode, ParamValue(0.5f));
    mManager.ExecuteAction(mode, ParamValue(0.5001f));
    auto messages = Take();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], (Bytes{0xF0, 0x00, 0x7F, 0x01, 0x02, 0x08, 0x03, 9, 0, 0xF7}));
    EXPECT_EQ(messages[1][8], 127);

    const ControllerAction& wave = Action(4);
    // Wave's entries are item 5, all off, and item 7. The listed items are switched off first,
    // then the chosen one on, so 0.9 gives 5 off, 7 off, 7 on. In the reverse order the off
    // message would leave item 7 dark.
    mManager.ExecuteAction(wave, ParamValue(0.9f));
    messages = Take();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0][9], 5);
    EXPECT_EQ(messages[0][10], 0);
    EXPECT_EQ(messages[1][9], 7);
    EXPECT_EQ(messages[1][10], 0);
    EXPECT_EQ(messages[2], (Bytes{0xF0, 0x00, 0x7F, 0x01, 0x7F, 0x42, 0x02, 0x00, 0x10, 7, 127, 0xF7}));
    // 0.5 falls on the all-off entry, so just the two off messages go out.
    mManager.ExecuteAction(wave, ParamValue(0.5f));
    EXPECT_EQ(Take().size(), 2u);
}

TEST_F(Output, EchoRuleByTransmitMode)
{
    Take();
    // Default: a change from the controller is not sent back, nor a change right after it.
    mManager.ParamChangedNotification(1, ParamValue(0.3f), OutputMidiManager::kChangeSourceFromController);
    EXPECT_TRUE(Take().empty());
    // The time of the controller's change is kept in the action, so this change from source 3 is
    // still taken for an echo.
    mManager.ParamChangedNotification(1, ParamValue(0.3f), 3);
    EXPECT_TRUE(Take().empty());
    // Moving the stored time back by twice the window ends the suppression without sleeping.
    Action(1).mLastControllerChangeTime -= 2 * OutputMidiManager::kEchoWindowNs;
    mManager.ParamChangedNotification(1, ParamValue(0.3f), 3);
    EXPECT_EQ(Take().size(), 1u);
    // Only from the controller.
    mManager.ParamChangedNotification(3, ParamValue(1.0f), 3);
    EXPECT_TRUE(Take().empty());
    // Mode has onlyfromcc set, which turns the rule round: source 3 was held back above, and the
    // controller's own change is sent.
    mManager.ParamChangedNotification(3, ParamValue(1.0f), OutputMidiManager::kChangeSourceFromController);
    EXPECT_EQ(Take().size(), 1u);
    // Ignored sources and unknown parameters.
    mManager.ParamChangedNotification(2, ParamValue(1.0f), 0);
    mManager.ParamChangedNotification(2, ParamValue(1.0f), 6);
    mManager.ParamChangedNotification(77, ParamValue(1.0f), 3);
    EXPECT_TRUE(Take().empty());
}

// The value is scaled to 14 bits and cut, not rounded: 0.5 * 16383 = 8191.5 becomes 8191, which
// splits into 63 (0x3F) and 127 (0x7F). Each value takes four control changes in a fixed order:
// number low, number high, value low, value high.
TEST_F(Output, RpnAndNrpnSequences)
{
    Take();
    ControllerAction action;
    action.mType = ControllerActionType::kRpn;
    action.mVersion = 1;
    action.mItemId = 7 + 128 * 2;
    struct Case
    {
        float mValue;
        std::uint8_t mLsb;
        std::uint8_t mMsb;
    };
    const Case cases[] = {{1.0f, 0x7F, 0x7F}, {-0.3f, 0, 0}, {2.0f, 0x7F, 0x7F}, {0.5f, 0x7F, 0x3F}};
    for (const auto& c : cases)
    {
        mManager.ExecuteAction(action, ParamValue(c.mValue));
        EXPECT_EQ(Take(),
                  (std::vector<Bytes>{{0xB0, 0x64, 7}, {0xB0, 0x65, 2}, {0xB0, 0x26, c.mLsb}, {0xB0, 0x06, c.mMsb}}))
            << c.mValue;
    }
    // An assignment of another channel goes out on that channel with valid bytes.
    action.mType = ControllerActionType::kNrpn;
    // The item id packs the channel above a 14-bit number: 300 + 16384 * 3 is number 300 on
    // channel 3, so the status is 0xB3 and the number bytes are 44 and 2.
    action.mItemId = 300 + 16384 * 3;
    mManager.ExecuteAction(action, ParamValue(0.0f));
    EXPECT_EQ(Take(),
              (std::vector<Bytes>{{0xB3, 0x62, 300 % 128}, {0xB3, 0x63, 300 / 128}, {0xB3, 0x26, 0}, {0xB3, 0x06, 0}}));
}

// Of the four assignments only the one for parameter 50 is added. Parameter 1 already has an
// action from the file, 51 has its flag off, and 16 * 16384 asks for channel 16, beyond the valid
// 0..15.
TEST_F(Output, RpnActionsFromAssignmentsKeepFileActions)
{
    mManager.AddRpnActionsFromAssignments(
        "Pad", {{5 + 16384, 1, true}, {9, 50, true}, {10, 51, false}, {16 * 16384, 52, true}}, true);
    const ControllerDefinition& pad = mManager.FindController("Pad");
    EXPECT_EQ(pad.mParamActions.at(1).mType, ControllerActionType::kSetValue);
    ASSERT_EQ(pad.mParamActions.count(50), 1u);
    EXPECT_EQ(pad.mParamActions.at(50).mType, ControllerActionType::kNrpn);
    EXPECT_EQ(pad.mParamActions.at(50).mItemId, 9);
    EXPECT_EQ(pad.mParamActions.count(51), 0u);
    EXPECT_EQ(pad.mParamActions.count(52), 0u);
}

// The two calls also have to add up: the NRPN call keeps the RPN action put on parameter 51 before
// it, so the last Twin ends with both.
TEST(OutputMidiRpnActions, ANameGivenTwiceGetsTheActionsOnItsLastDefinition)
{
    FakeMidiHost host;
    TempFolder folder;
    OutputMidiManager manager{&host, std::make_shared<RecordingMidiOutputBackend>(std::vector<std::string>{})};
    ASSERT_TRUE(manager.LoadMIDIControllersFromFile(
        folder.Write("c.xml", Root("<defaultcontroller name=\"Twin\"/><controller name=\"Twin\" "
                                   "midiname=\"A\"/><controller name=\"Other\" midiname=\"C\"/>"
                                   "<controller name=\"Twin\" midiname=\"B\"/>")),
        host.Resolver()));
    for (const bool nrpn : {false, true})
        manager.AddRpnActionsFromAssignments("Twin", {{nrpn ? 9 : 4, nrpn ? 50u : 51u, true}}, nrpn);
    const auto& definitions = manager.GetControllers();
    ASSERT_EQ(definitions.size(), 3u);
    EXPECT_TRUE(definitions[0].mParamActions.empty());
    EXPECT_TRUE(definitions[1].mParamActions.empty());
    ASSERT_EQ(definitions[2].mParamActions.size(), 2u);
    EXPECT_EQ(definitions[2].mParamActions.at(50).mType, ControllerActionType::kNrpn);
    EXPECT_EQ(definitions[2].mParamActions.at(51).mType, ControllerActionType::kRpn);
    EXPECT_EQ(definitions[2].mParamActions.at(51).mItemId, 4);
}

// ExecuteAction drops what it cannot encode. Version 3 is one such case, and so is an LED colour
// at version 1, a type that does send at version 2.
TEST_F(Output, UnsupportedVersionsAndTypesSendNothing)
{
    Take();
    ControllerAction action;
    action.mItemId = 1;
    action.mVersion = 3;
    mManager.ExecuteAction(action, ParamValue(1.0f));
    action.mVersion = 1;
    action.mType = ControllerActionType::kSetLedColor;
    mManager.ExecuteAction(action, ParamValue(1.0f));
    action.mType = static_cast<ControllerActionType>(9);
    mManager.ExecuteAction(action, ParamValue(1.0f));
    EXPECT_TRUE(Take().empty());
}

// Mode is part of the resend although its ordinary changes go out just when they come from the
// controller. The init action on item 20 is not part of it.
TEST_F(Output, SendCurrentValuesSendsEveryValueAction)
{
    Take();
    ControllerAction action;
    action.mType = ControllerActionType::kSendCurrentValues;
    action.mVersion = 1;
    mManager.ExecuteAction(action, ParamValue(1.0f));
    // Volume, Cutoff, Mode (one LED), Wave (two items off, selected entry 5 on).
    EXPECT_EQ(Take().size(), 1u + 1u + 1u + 3u);
}

TEST_F(Output, ControllerSelection)
{
    std::vector<std::string> connected;
    mManager.ListConnectedControllers(connected);
    EXPECT_EQ(connected, (std::vector<std::string>{"Pad", "Closed"}));

    // Re-selecting keeps the devices; a closed definition opens nothing.
    const int opened = Inside(*mBackend).GetNbOpened();
    mManager.SetCurrentControllerByName("Pad");
    EXPECT_EQ(Inside(mManager).GetCurrentOutputName(), "Pad Out");
    EXPECT_EQ(Inside(*mBackend).GetNbOpened(), opened + 1);
    // The returned flag does not say whether a port is open: it is false here, where Closed still
    // becomes current, and true further down for Pad when its port fails to open. IsOutputOpen
    // gives that answer.
    EXPECT_FALSE(mManager.SetCurrentController(mManager.FindController("Closed"), mBackend->ListDevices(), {}, {}));
    EXPECT_EQ(mManager.GetCurrentControllerName(), "Closed");
    EXPECT_FALSE(mManager.IsOutputOpen());
    Take();
    mManager.ParamChangedNotification(1, ParamValue(1.0f), 3);
    EXPECT_TRUE(Take().empty());

    // Substring names match device names that contain them.
    Inside(*mBackend).SetDevices({"My Other Box", "Pad Out"});
    // Selection works on the present device list, so a box that appeared after loading is found:
    // My Other Box contains the name Other, whose definition has substr set.
    EXPECT_TRUE(mManager.SelectControllerForInputDevice("My Other Box"));
    EXPECT_EQ(mManager.GetCurrentControllerName(), "Other");
    EXPECT_EQ(Inside(mManager).GetCurrentOutputName(), "My Other Box");
    EXPECT_FALSE(mManager.SelectControllerForInputDevice("Unknown"));

    // A device that does not open leaves nothing open and nothing fails.
    Inside(*mBackend).SetOpenFails(true);
    EXPECT_TRUE(mManager.SetCurrentController(mManager.FindController("Pad"), mBackend->ListDevices(), {}, {}));
    EXPECT_FALSE(mManager.IsOutputOpen());
}

// Selecting the variant controller sets a state in the manager that outlasts the selection, so the
// steps must run in this order: the same Volume action sends 0 at index 7 before it and 16 after
// it. Cutoff has a subcommand id and stays at 0 even while the variant is current.
TEST(OutputMidiDisplayVariant, TheVariantControllerSwitchesSingleValuesToVariant16ForGood)
{
    FakeMidiHost host;
    TempFolder folder;
    auto backend = std::make_shared<RecordingMidiOutputBackend>(std::vector<std::string>{"Pad Out"});
    OutputMidiManager manager{&host, backend};
    const std::string variant = OutputMidiManager::kDisplayVariantControllerName;
    const std::string actions = "<action type=\"set_value\" version=\"2\" param=\"Volume\" itemid=\"3\"/>"
                                "<action type=\"set_value\" version=\"2\" param=\"Cutoff\" itemid=\"4\" "
                                "subcommandid=\"5\"/>";
    ASSERT_TRUE(manager.LoadMIDIControllersFromFile(
        folder.Write("c.xml", Root("<defaultcontroller name=\"Pad\"/><controller name=\"Pad\" midiname=\"Pad Out\">" +
                                   actions + "</controller><controller name=\"" + variant + "\" midiname=\"Pad Out\">" +
                                   actions + "</controller>")),
        host.Resolver()));
    struct Step
    {
        const char* mController;
        int mParam;
        std::uint8_t mByte7;
    };
    const Step steps[] = {
        {"Pad", 1, 0x00},
        {variant.c_str(), 1, 16},
        {variant.c_str(), 2, 0x00}, // a sub-command keeps byte 7 at 0
        {"Pad", 1, 16},             // nothing sets it back
    };
    for (const Step& step : steps)
    {
        manager.SetCurrentControllerByName(step.mController);
        backend->Clear();
        manager.ParamChangedNotification(static_cast<ParamId>(step.mParam), ParamValue(1.0f), 3);
        const auto messages = Inside(*backend).GetMessages();
        ASSERT_EQ(messages.size(), 1u) << step.mController;
        EXPECT_EQ(messages[0][7], step.mByte7) << step.mController << " " << step.mParam;
    }
}

// The builders are given numbers outside their ranges, such as 300, -5 or channel 20, and still
// have to return well-formed messages. The checker refuses a data byte of 0x80 or more, a SysEx
// without the closing 0xF7, a message that starts with a data byte, and an empty one.
TEST(OutputMidiMessages, BuiltMessagesAreValid)
{
    const SysExMakerId maker{0x00, 0x7F, 0x01};
    EXPECT_TRUE(OutputMidiManager::IsValidMessage(OutputMidiManager::BuildV1Message(maker, 0x02, 300, 255)));
    EXPECT_TRUE(OutputMidiManager::IsValidMessage(OutputMidiManager::BuildV2Message(maker, 0x02, 0xFF, 0x90, 999, -1)));
    for (const auto& message : OutputMidiManager::BuildRpnMessages(true, 20, 99999, -5))
        EXPECT_TRUE(OutputMidiManager::IsValidMessage(message));
    EXPECT_FALSE(OutputMidiManager::IsValidMessage({0xF0, 0x80, 0xF7}));
    EXPECT_FALSE(OutputMidiManager::IsValidMessage({0xF0, 0x01}));
    EXPECT_FALSE(OutputMidiManager::IsValidMessage({0x90, 0x80, 0x10}));
    EXPECT_FALSE(OutputMidiManager::IsValidMessage({0x40, 0x10, 0x10}));
    EXPECT_FALSE(OutputMidiManager::IsValidMessage({}));
    EXPECT_TRUE(OutputMidiManager::IsValidMessage({0xC0, 0x05}));
}

TEST(OutputMidiQueues, ParameterRingHolds512)
{
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\nparameters warning\n");
    OutputMidiManager manager;
    OutputParamValue packet;
    for (int k = 0; k < 512; ++k)
        ASSERT_TRUE(manager.AddParameterPacketOnAudioMidiOutputQueue(packet)) << k;
    // Packets beyond 512 are refused and counted without logging, since writing a log could stall
    // an audio thread. The next drain logs the count and clears it, so the drain after that stays
    // silent.
    EXPECT_FALSE(manager.AddParameterPacketOnAudioMidiOutputQueue(packet));
    EXPECT_FALSE(manager.AddParameterPacketOnAudioMidiOutputQueue(packet));
    EXPECT_EQ(log.Text(), "") << "the audio side only counts";
    EXPECT_EQ(manager.DrainQueues(), 512u);
    EXPECT_FALSE(manager.HasQueuedData());
    // The drain reports the drops once.
    EXPECT_NE(log.Text().find("| parameters  | error   | OutputMidiManager.cpp:"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find(" [ Veloran::WrapperLib::OutputMidiManager::AddParameterPacketOnAudioMidiOutputQueue ] "
                              "No more space available in the parameter outputqueue: 2 values dropped"),
              std::string::npos)
        << log.Text();
    log.Clear();
    EXPECT_EQ(manager.DrainQueues(), 0u);
    EXPECT_EQ(log.Text(), "");
}

// The small keyboard controller is known by its device name, whatever device
// names its definition lists; no other definition is.
TEST(OutputMidiKeyboardController, ItsDeviceNameMeansThePocketDefinition)
{
    FakeMidiHost host;
    TempFolder folder;
    for (const bool listed : {false, true})
    {
        // Listed: the definition names the device itself, which still counts once.
        const std::string pocketOut = listed ? KeyboardControllerName : "Pocket Out";
        const std::string file = std::string("<defaultcontroller name=\"Pad\"/><controller name=\"") +
                                 kPocketControllerName + "\" midiname=\"" + pocketOut + "\" inputname=\"Pocket In\"/>" +
                                 "<controller name=\"Pad\" midiname=\"Pad Out\" inputname=\"Pad In\"/>";
        auto backend =
            std::make_shared<RecordingMidiOutputBackend>(std::vector<std::string>{"Pad Out", KeyboardControllerName});
        OutputMidiManager manager(&host, backend);
        ASSERT_TRUE(manager.LoadMIDIControllersFromFile(folder.Write("k.xml", Root(file)), host.Resolver()));
        std::vector<std::string> connected;
        manager.ListConnectedControllers(connected);
        EXPECT_EQ(connected, (std::vector<std::string>{kPocketControllerName, "Pad"})) << listed;
        // In the unlisted case no name in the definition matches a present device, so the link
        // from this device name to the definition has to come from the manager itself.
        EXPECT_TRUE(manager.SelectControllerForInputDevice(KeyboardControllerName));
        EXPECT_EQ(manager.GetCurrentControllerName(), kPocketControllerName);
        EXPECT_FALSE(manager.SelectControllerForInputDevice("Pocket Keys"));
    }
}

TEST(OutputMidiQueues, NoBackendListsNothingAndNothingFails)
{
    OutputMidiManager manager;
    std::vector<std::string> names;
    manager.ListConnectedControllers(names);
    EXPECT_TRUE(names.empty());
    manager.SetCurrentControllerByName("Anything");
    EXPECT_FALSE(manager.IsOutputOpen());
}

// A device whose sends from any thread but the test's run a hook first.
class HookedPortBackend : public IMidiOutputBackend
{
public:
    std::vector<std::string> ListDevices() override { return {"Pad Out"}; }
    std::shared_ptr<IMidiOutputPort> Open(std::size_t index) override
    {
        return index == 0 ? std::make_shared<Port>(*this) : nullptr;
    }

    // Taken when the backend is built, so it has to be built on the test thread. Sends during
    // loading then run without the hook.
    std::thread::id mTestThread = std::this_thread::get_id();
    // Read by the worker without a lock, so it must be set before StartWorker.
    std::function<void()> mOnWorkerSend;

private:
    struct Port : IMidiOutputPort
    {
        explicit Port(HookedPortBackend& backend) : mBackend(backend) {}
        void Send(const std::vector<std::uint8_t>&) override
        {
            if (std::this_thread::get_id() != mBackend.mTestThread && mBackend.mOnWorkerSend)
                mBackend.mOnWorkerSend();
        }
        // A plain reference: the backend must outlive its ports. The test keeps its own shared
        // pointer, declared ahead of the manager.
        HookedPortBackend& mBackend;
    };
};

// The worker's stop step run on the worker itself (a teardown reaching it
// there) cannot join it: the manager keeps the thread, whose loop then ends,
// and joins it when it goes, so no worker outlives its manager.
TEST(OutputMidiQueues, AStopStepOnTheWorkerItselfLeavesItsJoinToTheManager)
{
    FakeMidiHost host;
    TempFolder folder;
    auto backend = std::make_shared<HookedPortBackend>();
    auto manager = std::make_unique<OutputMidiManager>(&host, backend);
    ASSERT_TRUE(manager->LoadMIDIControllersFromFile(folder.Write("c.xml", Root(kDefinitions)), host.Resolver()));
    manager->SetEnabled(true);

    std::mutex mutex;
    std::condition_variable stepRan;
    bool ran = false;
    bool ownedAfterStep = false;
    // The hook runs inside Send on the worker, so the stop step meets the very thread it would
    // have to join. The flag limits the step to the first send, as further sends may follow before
    // the loop ends.
    backend->mOnWorkerSend = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        if (ran)
            return;
        Inside(*manager).RunTeardownStep();
        ownedAfterStep = Inside(*manager).IsWorkerRunning();
        ran = true;
        stepRan.notify_all();
    };
    manager->StartWorker();
    ASSERT_TRUE(manager->AddMidiNoteOnAudioMidiOutputQueue(60, 100, true, 0));
    manager->Wake();
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The wait releases the mutex so that the hook can take it; testing the flag first covers
        // a hook that finished before this point.
        stepRan.wait(lock, [&] { return ran; });
    }
    EXPECT_TRUE(ownedAfterStep) << "the worker was let go of";
    EXPECT_TRUE(Inside(*manager).IsWorkerRunning());
    // The reset has to happen here: the hook captures the mutex, the condition variable and the
    // flags, which are declared after the manager and would be destroyed before it. Joining the
    // worker now means no send can touch them afterwards.
    manager.reset();
}

// The audio thread fills both rings while the worker drains them and the
// message thread sends actions to the same device.
TEST(OutputMidiQueues, WorkerDrainsWhileAudioThreadQueues)
{
    FakeMidiHost host;
    TempFolder folder;
    auto backend = std::make_shared<RecordingMidiOutputBackend>(std::vector<std::string>{"Pad Out"});
    OutputMidiManager manager(&host, backend);
    ASSERT_TRUE(manager.LoadMIDIControllersFromFile(folder.Write("c.xml", Root(kDefinitions)), host.Resolver()));
    manager.SetEnabled(true);
    // Drops the init message, which is SysEx too and would make the final count 201.
    backend->Clear();
    manager.StartWorker();
    ASSERT_TRUE(Inside(manager).IsWorkerRunning());

    constexpr int kNotes = 2000;
    std::thread audio([&] {
        int sent = 0;
        while (sent < kNotes)
        {
            OutputParamValue packet;
            packet.mParamId = 1;
            packet.mValue = 0.5f;
            // The result is ignored, as a full parameter ring may drop packets here. These packets
            // lead to no SysEx, or the exact count of 200 below could not hold.
            manager.AddParameterPacketOnAudioMidiOutputQueue(packet);
            // A full ring refuses the note; the counter then stays put and the same note is tried
            // again, so exactly 2000 notes are queued.
            if (manager.AddMidiNoteOnAudioMidiOutputQueue(static_cast<std::uint32_t>(sent % 128), 100, true, 0))
                ++sent;
            manager.Wake();
            if (sent % 64 == 0)
                std::this_thread::yield();
        }
    });
    for (int k = 0; k < 200; ++k)
        manager.ParamChangedNotification(2, ParamValue(static_cast<float>(k) / 200.0f), 3);
    audio.join();
    // The worker takes up every note.
    for (int k = 0; k < 1000 && (manager.HasQueuedData() || Inside(*backend).GetMessages().size() < kNotes + 200u); ++k)
    {
        // Polls for about two seconds at least before giving up. The message count is checked as
        // well, since an empty ring does not show that the last note has reached the backend.
        manager.Wake();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto messages = Inside(*backend).GetMessages();
    std::size_t notes = 0;
    std::size_t sysex = 0;
    for (const auto& message : messages)
    {
        EXPECT_TRUE(OutputMidiManager::IsValidMessage(message));
        if (message[0] == 0x90)
            ++notes;
        else if (message[0] == 0xF0)
            ++sysex;
    }
    EXPECT_EQ(notes, static_cast<std::size_t>(kNotes));
    EXPECT_EQ(sysex, 200u);
}

TEST_F(Output, DisplayLedColourAndWideValues)
{
    Take();
    ControllerAction lcd;
    lcd.mType = ControllerActionType::kLcd;
    lcd.mVersion = 2;
    const std::uint8_t text[] = {0x41, 0x42, 0x00, 0x43, 0x44};
    // The text goes out between a 9-byte header and 0xF7, with the zero in the middle kept. A text
    // of one zero byte and a plain number give no message.
    mManager.ExecuteAction(lcd, ParamValue(text, sizeof text));
    EXPECT_EQ(Take(), (std::vector<Bytes>{
                          {0xF0, 0x00, 0x7F, 0x01, 0x7F, 0x42, 0x04, 0x00, 0x60, 0x41, 0x42, 0x00, 0x43, 0x44, 0xF7}}));
    const std::uint8_t empty[] = {0x00};
    mManager.ExecuteAction(lcd, ParamValue(empty, sizeof empty));
    mManager.ExecuteAction(lcd, ParamValue(0.5f));
    EXPECT_TRUE(Take().empty());
    // Long and high-bit texts stay one valid message of at most 99 text bytes.
    const std::string longText(150, static_cast<char>(0xE9));
    // 0xE9 has its high bit set and may not appear as a SysEx data byte, so it has to be changed
    // on the way. The 150 bytes are cut to the limit, and framing adds 10.
    mManager.ExecuteAction(lcd, ParamValue(longText.data(), longText.size()));
    auto messages = Take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].size(), 10u + OutputMidiManager::kMaxDisplayBytes);
    EXPECT_TRUE(OutputMidiManager::IsValidMessage(messages[0]));

    ControllerAction wide;
    wide.mType = ControllerActionType::kSetValueWide;
    wide.mVersion = 2;
    wide.mItemId = 6;
    // The wide value is 14 bits, high byte first, and is rounded: 0.5 * 16383 = 8191.5 becomes
    // 8192, sent as 64 and 0. The RPN messages cut the same value to 8191.
    mManager.ExecuteAction(wide, ParamValue(0.5f));
    mManager.ExecuteAction(wide, ParamValue(1.0f));
    messages = Take();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], (Bytes{0xF0, 0x00, 0x7F, 0x01, 0x7F, 0x42, 0x0A, 0x00, 0x00, 6, 64, 0, 0xF7}));
    EXPECT_EQ(messages[1][10], 127);
    EXPECT_EQ(messages[1][11], 127);

    ControllerAction colour;
    colour.mType = ControllerActionType::kSetLedColor;
    colour.mVersion = 2;
    // Item 0 in the list is skipped, and the on value 33 is sent for 2 and 8 even though the
    // parameter is 0.0.
    colour.mItems = {2, 0, 8};
    colour.mOnValue = 33;
    mManager.ExecuteAction(colour, ParamValue(0.0f));
    EXPECT_EQ(Take(), (std::vector<Bytes>{{0xF0, 0x00, 0x7F, 0x01, 0x7F, 0x42, 0x02, 0x00, 0x11, 2, 33, 0xF7},
                                          {0xF0, 0x00, 0x7F, 0x01, 0x7F, 0x42, 0x02, 0x00, 0x11, 8, 33, 0xF7}}));
    colour.mItems.clear();
    colour.mItemId = 4;
    // With the list empty the single item id is used, and 0.4 sends 0 although the on value is
    // still 33.
    mManager.ExecuteAction(colour, ParamValue(0.4f));
    EXPECT_EQ(Take().at(0)[10], 0);
}
