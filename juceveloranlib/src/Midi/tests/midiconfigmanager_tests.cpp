/*
 * Checks MidiAssignmentConfig, which stores assignments by controller and channel, and
 * MidiConfigManager, which picks the configuration that answers a lookup and decides whether an
 * incoming control value may move a parameter. Many tests are tables: each row gets a fresh
 * object, runs its steps and is compared with expected numbers, and the row's name goes into the
 * failure text. Take-over state is kept per path, controller and channel between calls, so the
 * order of ApplyTakeover calls within a test is part of what is tested. Inside gives the tests the
 * take-over records and a way to add controller configurations. AssignmentCalls counts what the
 * assignment listeners are told.
 */
#include "basictools/RealtimeLog.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Midi/MidiConfigManager.h"
#include "juceveloranlib/src/Midi/tests/AssignmentCalls.h"
#include "juceveloranlib/src/Midi/tests/Inside.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>

using namespace Veloran::JuceVeloranLib;
using Veloran::Inside;

namespace
{
// The start values are ones the lookup is not expected to return, so a test can tell an output
// that was written with a default (such as -1, 0 or false) from one that was left alone.
struct Answer
{
    std::int32_t mId = 7777;
    float mMin = -5.0f;
    float mMax = -5.0f;
    bool mRelative = true;
    std::int32_t mMode = 99;
};

// The fields go in by reference with their start values, so after the call each field holds either
// what the manager wrote or its start value.
Answer Ask(const MidiConfigManager& manager, std::int32_t controller, std::int32_t channel, bool controllerFirst)
{
    Answer answer;
    manager.GetMIDIAssignment(controller, channel, answer.mId, answer.mMin, answer.mMax, answer.mRelative, answer.mMode,
                              controllerFirst);
    return answer;
}

// The range ends are stored in steps of 1/127: 0.25 * 127 = 31.75 becomes 32 and 0.75 * 127 =
// 95.25 becomes 95. Lookups therefore give 32/127 and 95/127, not 0.25 and 0.75.
MidiAssignment Assigned(std::int32_t id, std::int32_t mode = 0, bool relative = false, bool disabled = false)
{
    MidiAssignment assignment;
    assignment.mParamId = id;
    assignment.mTakeoverMode = mode;
    assignment.mRelative = relative;
    assignment.mDisabled = disabled;
    assignment.mMin = MidiAssignmentConfig::ToStoredRange(0.25f);
    assignment.mMax = MidiAssignmentConfig::ToStoredRange(0.75f);
    return assignment;
}
} // namespace

TEST(MidiAssignmentConfigTest, KeysAndStoredRange)
{
    std::uint32_t key = 0;
    // The highest controller on the highest channel gives 129 + 15 * 130 = 2079, the last of the
    // 2080 keys.
    EXPECT_TRUE(MidiAssignmentConfig::GetKey(129, 15, key));
    EXPECT_EQ(key, 129u + 15u * 130u);
    // Without the range check controller 130 on channel 0 would compute the key 130, which belongs
    // to controller 0 on channel 1.
    EXPECT_FALSE(MidiAssignmentConfig::GetKey(130, 0, key));
    EXPECT_FALSE(MidiAssignmentConfig::GetKey(0, 16, key));
    EXPECT_FALSE(MidiAssignmentConfig::GetKey(-1, 0, key));
    EXPECT_EQ(MidiAssignmentConfig::kNbAssignableControllers, 2080u);

    EXPECT_EQ(MidiAssignmentConfig::ToStoredRange(0.0f), 0);
    EXPECT_EQ(MidiAssignmentConfig::ToStoredRange(1.0f), 127);
    EXPECT_EQ(MidiAssignmentConfig::ToStoredRange(0.5f), 64); // 63.5 rounds away from zero
    // Values outside 0 to 1 are clamped before they are stored, so they end on 127 or 0 and do not
    // wrap.
    EXPECT_EQ(MidiAssignmentConfig::ToStoredRange(2.0f), 127);
    EXPECT_EQ(MidiAssignmentConfig::ToStoredRange(-1.0f), 0);
}

TEST(MidiAssignmentConfigTest, AssignmentRoundTripsThroughItsWord)
{
    MidiAssignmentConfig config("Mine");
    // The id has its top bit set and is negative as a signed number, so the round trip shows that
    // all 32 bits survive next to the range, mode and flags. Each other field also differs from
    // its usual value.
    MidiAssignment in = Assigned(static_cast<std::int32_t>(0x80000005u), 2, true, true);
    ASSERT_TRUE(config.SetAssignment(7, 3, in));
    const MidiAssignment out = config.GetAssignment(7, 3);
    EXPECT_EQ(out.mParamId, in.mParamId);
    EXPECT_EQ(out.mMin, in.mMin);
    EXPECT_EQ(out.mMax, in.mMax);
    EXPECT_TRUE(out.mRelative);
    EXPECT_EQ(out.mTakeoverMode, 2);
    EXPECT_TRUE(out.mDisabled);
    // The same controller on the next channel stays unassigned, which shows that the write touched
    // one key.
    EXPECT_FALSE(config.GetAssignment(7, 4).IsAssigned());
    // An ignored controller still names its parameter; a live one comes first.
    std::int32_t controller = 0, channel = 0;
    ASSERT_TRUE(config.FindAssignmentOfParam(in.mParamId, controller, channel));
    EXPECT_EQ(controller, 7);
    EXPECT_EQ(channel, 3);
    in.mDisabled = false;
    ASSERT_TRUE(config.SetAssignment(9, 1, in));
    ASSERT_TRUE(config.FindAssignmentOfParam(in.mParamId, controller, channel));
    EXPECT_EQ(controller, 9);
    EXPECT_EQ(channel, 1);
}

// A parameter holds one assignment: a later one, ignored or not, removes the
// earlier one, except an ignored entry, which UnassignCC leaves in place.
// The lookup names the live controller first, else the ignored entry.
TEST(MidiAssignmentConfigTest, IgnoredControllerTakesThePlaceOfTheParametersAssignment)
{
    // Both rows give parameter 0 to (71, 0) as a live controller and to (2, 3) as an ignored one,
    // in opposite order. When the ignored entry comes first, both stay and the lookup names 71.
    // When it comes second, it removes the live one, so (71, 0) reads -1 and the lookup falls back
    // to (2, 3).
    const struct
    {
        const char* mName;
        bool mIgnoredFirst;
        std::int32_t mLive;  // parameter left on (71, 0)
        std::int32_t mFound; // controller the lookup gives
        std::int32_t mFoundChannel;
    } cases[] = {
        {"ignored, then live", true, 0, 71, 0},
        {"live, then ignored", false, -1, 2, 3},
    };
    for (const auto& c : cases)
    {
        MidiAssignmentConfig config("Mine");
        // Parameter 0 starts with an RPN assignment, so the first AssignCC of either row has an
        // earlier assignment to remove. The empty RPN list further down depends on this.
        ASSERT_TRUE(config.AssignRPN(5, 0, 0, false, true));
        if (c.mIgnoredFirst)
        {
            ASSERT_TRUE(config.AssignCC(2, 3, 0, true));
        }
        ASSERT_TRUE(config.AssignCC(71, 0, 0, false));
        if (!c.mIgnoredFirst)
        {
            ASSERT_TRUE(config.AssignCC(2, 3, 0, true));
        }
        EXPECT_TRUE(config.GetAssignment(2, 3).mDisabled) << c.mName;
        EXPECT_EQ(config.GetParamId(2, 3), 0) << c.mName;
        EXPECT_EQ(config.GetParamId(71, 0), c.mLive) << c.mName;
        EXPECT_TRUE(config.GetRPNAssignments(true).empty()) << c.mName;
        // Starting from -1 makes sure that the numbers compared below were written by the lookup.
        std::int32_t controller = -1, channel = -1;
        ASSERT_TRUE(config.FindAssignmentOfParam(0, controller, channel)) << c.mName;
        EXPECT_EQ(controller, c.mFound) << c.mName;
        EXPECT_EQ(channel, c.mFoundChannel) << c.mName;

        // Turning the ignored controller into a live one moves the parameter there.
        ASSERT_TRUE(config.AssignCC(2, 3, 0, false));
        // In the first row this removes a live assignment. In the second (71, 0) was empty
        // already, so both rows end with the parameter on (2, 3) alone.
        EXPECT_FALSE(config.GetAssignment(71, 0).IsAssigned()) << c.mName;
        ASSERT_TRUE(config.FindAssignmentOfParam(0, controller, channel));
        EXPECT_EQ(controller, 2) << c.mName;
        EXPECT_EQ(channel, 3) << c.mName;
    }
}

// Which configuration answers: table of (controller configuration name,
// user configuration name, controller first, expected id).
TEST(MidiConfigManagerTest, AssignmentPrecedence)
{
    // The user configuration holds id 100 and the controller configuration id 200 on the same key,
    // so the returned id tells which of them answered.
    struct Case
    {
        const char* mControllerName;
        const char* mUserName;
        bool mControllerFirst;
        std::int32_t mExpected;
    };
    // With the controller first, a controller configuration called "Hardware" wins over the
    // user's. One with an empty name, "Default" or the long name gives way to a user configuration
    // that has a name, and answers when the user's name is empty. With the controller not first,
    // the user's configuration answers.
    const Case cases[] = {
        {"Hardware", "My config", true, 200},
        {"Hardware", "My config", false, 100},
        {"", "My config", true, 100},
        {"Default", "My config", true, 100},
        {"Default", "", true, 200},
        {"Riredez 9 Udadu + 9 Zezure", "My config", true, 100},
        {"Riredez 9 Udadu + 9 Zezure", "", true, 200},
    };
    for (const Case& c : cases)
    {
        MidiConfigManager manager;
        // Three different modes are in play: 2 in the manager, 1 in the user's assignment and 4 in
        // the controller's. The mode that comes back therefore shows its source, and a user answer
        // must give 2, not the 1 stored with it.
        manager.mMidiTakeoverMode = 2;
        // The assignment is put into the listed configuration before that is selected, because
        // selecting is what loads the list's version into the working copy.
        manager.AddUserConfig(c.mUserName).SetAssignment(10, 1, Assigned(100, 1));
        manager.SetCurrentMIDIConfig(c.mUserName);
        Veloran::Inside(manager).AddControllerConfig(c.mControllerName).SetAssignment(10, 1, Assigned(200, 4, true));
        ASSERT_TRUE(manager.SetCurrentControllerMIDIConfig(c.mControllerName));
        const Answer answer = Ask(manager, 10, 1, c.mControllerFirst);
        EXPECT_EQ(answer.mId, c.mExpected) << c.mControllerName << " / " << c.mUserName;
        // Both configurations store the same range, so this holds whichever of them answers.
        EXPECT_FLOAT_EQ(answer.mMin, 32.0f / 127.0f);
        EXPECT_FLOAT_EQ(answer.mMax, 95.0f / 127.0f);
        if (c.mExpected == 200)
        {
            EXPECT_TRUE(answer.mRelative);
            EXPECT_EQ(answer.mMode, 4); // the assignment's own mode
        }
        else
        {
            EXPECT_FALSE(answer.mRelative);
            EXPECT_EQ(answer.mMode, 2); // the manager's take-over mode
        }
    }
}

TEST(MidiConfigManagerTest, NoAssignmentGivesDefaults)
{
    MidiConfigManager manager;
    // With no assignment found all five outputs are written: id -1, the full range 0 to 1,
    // absolute, mode 0. None keeps its start value from Answer.
    Answer answer = Ask(manager, 10, 1, true);
    EXPECT_EQ(answer.mId, -1);
    EXPECT_EQ(answer.mMin, 0.0f);
    EXPECT_EQ(answer.mMax, 1.0f);
    EXPECT_FALSE(answer.mRelative);
    EXPECT_EQ(answer.mMode, 0);

    manager.AddUserConfig("User1");
    // Controller 200 lies beyond the last one, 129. The lookup answers it as unassigned, even with
    // a user configuration present.
    answer = Ask(manager, 200, 1, false);
    EXPECT_EQ(answer.mId, -1);
}

TEST(MidiConfigManagerTest, DisabledControllerAssignmentLeavesOtherOutputs)
{
    MidiConfigManager manager;
    manager.AddUserConfig("User1").SetAssignment(10, 1, Assigned(100));
    manager.SetCurrentMIDIConfig("User1");
    // The disabled entry ends the lookup: the user's id 100 on the same key is not reached. The id
    // becomes -1, but unlike a missing assignment, the range, relative flag and mode are not
    // written, so a caller must check the id before it uses them.
    Veloran::Inside(manager).AddControllerConfig("Hardware").SetAssignment(10, 1, Assigned(200, 0, true, true));
    manager.SetCurrentControllerMIDIConfig("Hardware");
    const Answer answer = Ask(manager, 10, 1, true);
    EXPECT_EQ(answer.mId, -1);
    EXPECT_EQ(answer.mMin, -5.0f);
    EXPECT_EQ(answer.mMax, -5.0f);
    EXPECT_TRUE(answer.mRelative);
    EXPECT_EQ(answer.mMode, 99);
}

TEST(MidiConfigManagerTest, BlockingControllerConfigSilencesUser)
{
    MidiConfigManager manager;
    manager.AddUserConfig("User1").SetAssignment(10, 1, Assigned(100));
    manager.SetCurrentMIDIConfig("User1");
    MidiAssignmentConfig& hardware = Veloran::Inside(manager).AddControllerConfig("Hardware");
    // The hardware configuration has no assignment on (10, 1), yet this flag keeps the lookup from
    // going on to the user's. The defaults are written, as for an unassigned key.
    hardware.mBlocksUserConfig = true;
    manager.SetCurrentControllerMIDIConfig("Hardware");
    const Answer answer = Ask(manager, 10, 1, true);
    EXPECT_EQ(answer.mId, -1);
    EXPECT_EQ(answer.mMax, 1.0f);
    EXPECT_EQ(answer.mMode, 0);
    // The block works when the controller configuration is asked first. A lookup that starts with
    // the user's still finds id 100.
    EXPECT_EQ(Ask(manager, 10, 1, false).mId, 100);
}

// The relative encoder: controller byte m gives the out value; -1 (127) is
// one step below the centre, -63 (65) the largest step down.
TEST(MidiConfigManagerTest, RelativeEncoderTable)
{
    struct Case
    {
        int mByte;
        float mExpected;
    };
    // Below 64 the byte is added to the centre: 1 gives 65/127 and 63 gives 127/127. From 64 on,
    // the byte minus 64 is taken off the centre: 65 gives 63/127 and 127 gives 1/127. Bytes 0 and
    // 64 both give the centre itself.
    const Case cases[] = {
        {0, 64.0f / 127.0f},  {1, 65.0f / 127.0f},  {63, 127.0f / 127.0f},
        {64, 64.0f / 127.0f}, {65, 63.0f / 127.0f}, {127, 1.0f / 127.0f},
    };
    MidiConfigManager manager;
    for (const Case& c : cases)
    {
        float value = 0.3f;
        // Dividing by 128 is exact in a float, so the byte can be recovered without a rounding
        // error. The start value 0.3 has no part in the results, and neither do the rows run
        // before on the same key.
        EXPECT_TRUE(manager.ApplyTakeover(0, 1, 0, static_cast<float>(c.mByte) / 128.0f, 3, value));
        EXPECT_FLOAT_EQ(value, c.mExpected) << c.mByte;
    }
    float value = 0.3f;
    EXPECT_TRUE(manager.ApplyTakeover(0, 1, 0, 1.0f, 3, value)); // 128 clamps to 127
    EXPECT_FLOAT_EQ(value, 1.0f / 127.0f);
}

// One row: the value sequence a control sends and what the parameter does.
TEST(MidiConfigManagerTest, TakeoverTable)
{
    // mV is what the control sends and mCurrent is the parameter's value just before. On a refused
    // step mOut equals mCurrent, since a refusal must leave the value alone.
    struct Step
    {
        float mV;
        float mCurrent;
        bool mResult;
        float mOut;
    };
    struct Case
    {
        const char* mName;
        std::int32_t mMode;
        std::vector<Step> mSteps;
    };
    // In mode 1 the control must meet the parameter first: 0.1 and 0.2 stay below 0.5 and are
    // refused, 0.6 passes it and catches, and then 0.3 is followed at once. In mode 2 the first
    // value only sets the starting point. Moving from 0.2 to 0.3 with the parameter at 0.5 then
    // gives 0.1 * 0.5 / 0.7 * 0.8 = 0.0571, so 0.5571.
    const Case cases[] = {
        {"mode 0 jumps", 0, {{0.9f, 0.1f, true, 0.9f}}},
        {"mode 4 jumps", 4, {{0.9f, 0.1f, true, 0.9f}}},
        {"other modes refuse", 6, {{0.9f, 0.1f, false, 0.1f}}},
        {"close value catches", 1, {{0.505f, 0.5f, true, 0.505f}, {0.9f, 0.505f, true, 0.9f}}},
        {"pick-up waits then crosses",
         1,
         {{0.1f, 0.5f, false, 0.5f}, {0.2f, 0.5f, false, 0.5f}, {0.6f, 0.5f, true, 0.6f}, {0.3f, 0.6f, true, 0.3f}}},
        {"repeated value refused", 1, {{0.1f, 0.5f, false, 0.5f}, {0.1f, 0.5f, false, 0.5f}}},
        {"first value of scaling refused", 2, {{0.2f, 0.6f, false, 0.6f}}},
        // Moving up, parameter above: C = 0.4, D = 0.7 -> step 0.1 * 0.4 / 0.7 * 0.8.
        {"scaling behind", 2, {{0.2f, 0.6f, false, 0.6f}, {0.3f, 0.6f, true, 0.6f + 0.1f * 0.4f / 0.7f * 0.8f}}},
        // Moving down, parameter above: C = 0.8, D = 0.3 -> step max(0.8/0.3*0.1, 1/64) = 0.2667 down.
        {"scaling ahead", 2, {{0.4f, 0.8f, false, 0.8f}, {0.3f, 0.8f, true, 0.8f - 0.8f / 0.3f * 0.1f}}},
        // Reaching the control catches.
        {"scaling catches", 2, {{0.5f, 0.55f, false, 0.55f}, {0.6f, 0.55f, true, 0.6f}, {0.7f, 0.6f, true, 0.7f}}},
        {"hook remembers, crosses, then follows",
         1,
         {{0.2f, 0.5f, false, 0.5f}, {0.6f, 0.5f, true, 0.6f}, {0.3f, 0.6f, true, 0.3f}}},
        {"scale approaches", 2, {{0.2f, 0.5f, false, 0.5f}, {0.3f, 0.5f, true, 0.557143f}}},
        {"scale step passing the control catches",
         2,
         {{0.4f, 0.5f, false, 0.5f}, {0.6f, 0.5f, true, 0.6f}, {0.2f, 0.6f, true, 0.2f}}},
        {"knob follows like none", 4, {{0.0f, 1.0f, true, 0.0f}, {1.0f, 0.0f, true, 1.0f}}},
    };
    for (const Case& c : cases)
    {
        // The take-over record outlives a call, so each case needs its own manager, while the
        // steps of one case must share it.
        MidiConfigManager manager;
        int index = 0;
        for (const Step& step : c.mSteps)
        {
            // In this table each mCurrent after the first equals the mOut before it. A different
            // number would mean that something else had moved the parameter, which releases a
            // caught control.
            float value = step.mCurrent;
            EXPECT_EQ(manager.ApplyTakeover(0, 20, 2, step.mV, c.mMode, value), step.mResult)
                << c.mName << " step " << index;
            // The scaled steps come from float products and quotients, so they are compared with a
            // small tolerance.
            EXPECT_NEAR(value, step.mOut, 1e-5f) << c.mName << " step " << index;
            ++index;
        }
    }
}

TEST(MidiConfigManagerTest, CaughtRecordResetsWhenParameterMovedElsewhere)
{
    MidiConfigManager manager;
    float value = 0.5f;
    // The control sends exactly the parameter's value, the shortest way to get a caught record.
    ASSERT_TRUE(manager.ApplyTakeover(0, 20, 2, 0.5f, 1, value));
    EXPECT_EQ(Inside(manager).GetTakeoverRecord(0, 20, 2)->mCaught.load(), 1);
    value = 0.9f; // changed by the editor
    // A caught control is followed while the parameter stands where the control left it. Here it
    // stands at 0.9 instead of 0.5, so the record goes back to not caught and 0.2 is refused,
    // which avoids a jump from 0.9 to 0.2.
    EXPECT_FALSE(manager.ApplyTakeover(0, 20, 2, 0.2f, 1, value));
    EXPECT_EQ(value, 0.9f);
    EXPECT_EQ(Inside(manager).GetTakeoverRecord(0, 20, 2)->mCaught.load(), 0);
    // The controller table is separate.
    EXPECT_EQ(Inside(manager).GetTakeoverRecord(1, 20, 2)->mLastControllerValue.load(), -1.0f);
}

TEST(MidiConfigManagerTest, ModeFiveUsesTheManagersMode)
{
    MidiConfigManager manager;
    manager.mMidiTakeoverMode = 0;
    float value = 0.1f;
    EXPECT_TRUE(manager.ApplyTakeover(0, 20, 2, 0.9f, MidiConfigManager::kTakeoverModeOfManager, value));
    EXPECT_EQ(value, 0.9f);
    manager.mMidiTakeoverMode = 1;
    value = 0.1f;
    // Controller 21 is used in place of 20 so that the earlier call on 20 has no influence. The
    // same input that jumped under mode 0 now waits for pick-up under mode 1.
    EXPECT_FALSE(manager.ApplyTakeover(0, 21, 2, 0.9f, MidiConfigManager::kTakeoverModeOfManager, value));
    EXPECT_EQ(value, 0.1f);
}

TEST(MidiConfigManagerTest, SetMIDICCAssigned)
{
    MidiConfigManager manager;
    // "Default" is treated as the built-in configuration. Since "User1" is already in the list,
    // the first edit of the built-in one has to take the next free name, "User2".
    manager.AddUserConfig("Default");
    manager.AddUserConfig("User1");
    manager.SetCurrentMIDIConfig("Default");
    AssignmentCalls told(manager);

    float value = 0.5f;
    // Both paths are caught first, so that the zeros read after the assignment come from a reset
    // and not from records that were never used.
    manager.ApplyTakeover(0, 1, 0, 0.5f, 1, value);
    manager.ApplyTakeover(1, 1, 0, 0.5f, 1, value);
    ASSERT_TRUE(manager.SetMIDICCAssigned(5, 1, 0));
    EXPECT_EQ(told.Count(), 1);
    EXPECT_EQ(Inside(manager).GetTakeoverRecord(0, 1, 0)->mCaught.load(), 0);
    EXPECT_EQ(Inside(manager).GetTakeoverRecord(1, 1, 0)->mCaught.load(), 0);
    const MidiAssignment assignment = manager.GetCurrentConfig()->GetAssignment(1, 0);
    EXPECT_EQ(assignment.mParamId, 5);
    EXPECT_FALSE(assignment.mRelative);
    EXPECT_EQ(assignment.GetMin(), 0.0f);
    EXPECT_EQ(assignment.GetMax(), 1.0f);
    // The first edit of the built-in configuration makes it a user one.
    EXPECT_EQ(manager.GetCurrentConfig()->GetName(), "User2");
    EXPECT_TRUE(manager.GetCurrentConfig()->mModified);

    std::int32_t controller = 0, channel = 0;
    manager.GetMIDIAssignmentOfParam(5, 0, controller, channel);
    EXPECT_EQ(controller, 1);
    EXPECT_EQ(channel, 0);

    // Controller -1 means removing the parameter's assignment. The first call finds one, returns
    // true and tells the listeners; the second finds none, returns false and tells nobody.
    EXPECT_TRUE(manager.SetMIDICCAssigned(5, -1, 0));
    EXPECT_FALSE(manager.GetCurrentConfig()->GetAssignment(1, 0).IsAssigned());
    EXPECT_FALSE(manager.SetMIDICCAssigned(5, -1, 0));
    // Controller 130 and channel 16 are the first values past their ranges. They are refused
    // without a notification, so the count stays at 2: one assignment and one removal.
    EXPECT_FALSE(manager.SetMIDICCAssigned(5, 130, 0));
    EXPECT_FALSE(manager.SetMIDICCAssigned(5, 1, 16));
    EXPECT_EQ(told.Count(), 2);
}

// The audio side asks while the message thread assigns: each answer is a
// whole assignment, never a mix of two.
TEST(MidiConfigManagerTest, ConcurrentAssignAndLookup)
{
    MidiConfigManager manager;
    // The writer thread edits this object directly while the test thread looks up the same key
    // through the manager.
    MidiAssignmentConfig& user = *manager.GetCurrentConfig();
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i)
        {
            // The id and the relative flag change together: 1000 goes with true and 2000 with
            // false. An answer that mixed two writes would pair them the wrong way.
            MidiAssignment a = Assigned(i % 2 == 0 ? 1000 : 2000, 0, i % 2 == 0);
            user.SetAssignment(3, 4, a);
        }
        stop = true;
    });
    int seen = 0;
    // The body runs at least once, so seen is above zero even if the writer ends before the first
    // check. An answer of -1 from before the first write matches neither branch and is accepted.
    do
    {
        const Answer answer = Ask(manager, 3, 4, false);
        if (answer.mId == 1000)
        {
            EXPECT_TRUE(answer.mRelative);
        }
        else if (answer.mId == 2000)
        {
            EXPECT_FALSE(answer.mRelative);
        }
        ++seen;
    } while (!stop.load());
    // The writer refers to locals of this test, so it must have ended before they go.
    writer.join();
    EXPECT_GT(seen, 0);
}

TEST(MidiConfigManagerTest, TakeoverOutsideTheTablesIsRefused)
{
    MidiConfigManager manager;
    float value = 0.4f;
    // One call for each coordinate that is just out of range: controller 130, channel 16 and path
    // 2. The value must stay at 0.4 in all three.
    EXPECT_FALSE(manager.ApplyTakeover(0, 130, 0, 0.9f, 1, value));
    EXPECT_FALSE(manager.ApplyTakeover(0, 0, 16, 0.9f, 1, value));
    EXPECT_FALSE(manager.ApplyTakeover(2, 0, 0, 0.9f, 1, value));
    EXPECT_EQ(value, 0.4f);
    EXPECT_EQ(Inside(manager).GetTakeoverRecord(0, -1, 0), nullptr);

    // A negative controller never reaches another key (-1 on channel 1 would be key 129).
    EXPECT_FALSE(manager.ApplyTakeover(0, -1, 1, 0.9f, 1, value));
    // A last controller value of -1 means that no value has come in on that key yet, since real
    // ones run from 0 to 1.
    EXPECT_EQ(Inside(manager).GetTakeoverRecord(0, 129, 0)->mLastControllerValue.load(), -1.0f);
    const struct
    {
        // An index is controller + channel * 130, so (5, 2) gives 265 and (129, 15) gives 2079.
        // With a coordinate out of range the result is -1, also for (-1, 1), where the plain sum
        // would give the valid looking 129.
        std::int32_t mController, mChannel, mIndex;
    } keys[] = {{0, 0, 0}, {5, 2, 265}, {129, 15, 2079}, {130, 0, -1}, {-1, 1, -1}, {0, 16, -1}, {0, -1, -1}};
    for (const auto& k : keys)
        EXPECT_EQ(MidiConfigManager::GetTakeoverIndex(k.mController, k.mChannel), k.mIndex)
            << k.mController << " " << k.mChannel;
}

// Out-of-range checks go through the assertion facility: on channel
// "internal", throwing where that channel asks for it, except on the audio
// path, which only queues its line and refuses.
TEST(MidiConfigManagerTest, OutOfRangeChecksAreAssertions)
{
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ninternal error\n");
    // Lines that earlier tests left in the real-time queue are written out and then cleared, so
    // that the texts and the queue count below come from this test.
    Veloran::RealtimeLog::Drain();
    log.Clear();
    MidiConfigManager manager;
    AssignmentCalls told(manager);
    EXPECT_THROW(manager.SetMIDICCAssigned(5, 130, 0), std::logic_error);
    EXPECT_NE(log.Text().find("| internal    | error   | assert fail  => controller < kNbControllersPerChannel && "
                              "channel < kNbChannels\nat file : MidiConfigManager.cpp:"),
              std::string::npos)
        << log.Text();
    EXPECT_NE(log.Text().find("\n[LOG] ## controller = 130 channel = 0\n"), std::string::npos) << log.Text();
    // The check comes before the change, so the listeners hear nothing of the refused assignment.
    EXPECT_EQ(told.Count(), 0);

    const struct
    {
        std::int32_t mController, mChannel;
        const char* mExpression;
        const char* mText;
    } cases[] = {
        {130, 0, "inMidiCC < MidiAssignmentConfig::kNbControllersPerChannel", "out of range CC"},
        {-1, 1, "inMidiCC < MidiAssignmentConfig::kNbControllersPerChannel", "out of range CC"},
        {0, 16, "channel < MidiAssignmentConfig::kNbChannels", "out of range channel"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mText);
        log.Clear();
        // Both flags start with the opposite of what is expected or with the harmless value, so
        // applied turns false only if the call really returned a refusal.
        bool applied = true;
        bool thrown = false;
        std::thread audio([&] {
            // For the lifetime of this object the thread counts as real-time. This is what makes a
            // failed check queue its line and return, where the call on the main thread above
            // throws.
            const Veloran::RealtimeLog::Scope realtime;
            float value = 0.4f;
            // An exception that leaves a std::thread function ends the whole program, so it is
            // caught here and reported through a flag.
            try
            {
                applied =
                    manager.ApplyTakeover(MidiConfigManager::kAudioPath, c.mController, c.mChannel, 0.9f, 1, value);
            }
            catch (...)
            {
                thrown = true;
            }
        });
        // The two flags are plain bools, so they may be read once the thread has been joined.
        audio.join();
        EXPECT_FALSE(applied);
        EXPECT_FALSE(thrown);
        // Draining returns the number of queued lines and writes them to the log, so it has to
        // come before the text is searched.
        EXPECT_EQ(Veloran::RealtimeLog::Drain(), 1u);
        EXPECT_NE(log.Text().find(std::string("| internal    | error   | (real-time) assert fail  => ") +
                                  c.mExpression + "\nat file : MidiConfigManager.cpp:"),
                  std::string::npos)
            << log.Text();
        EXPECT_NE(log.Text().find(std::string("\n") + c.mText + "\n"), std::string::npos) << log.Text();
    }
}

TEST(MidiConfigManagerTest, SelectingAnotherConfigResetsTakeover)
{
    MidiConfigManager manager;
    manager.AddUserConfig("A");
    manager.AddUserConfig("B");
    manager.SetCurrentMIDIConfig("A");
    float value = 0.5f;
    ASSERT_TRUE(manager.ApplyTakeover(1, 3, 0, 0.5f, 1, value));
    EXPECT_TRUE(manager.SetCurrentMIDIConfig("A")); // already current: no reset
    EXPECT_EQ(Inside(manager).GetTakeoverRecord(1, 3, 0)->mCaught.load(), 1);
    // A real change of configuration releases the caught control, because the same controller may
    // now belong to another parameter.
    EXPECT_TRUE(manager.SetCurrentMIDIConfig("B"));
    EXPECT_EQ(Inside(manager).GetTakeoverRecord(1, 3, 0)->mCaught.load(), 0);
    // A name that is not known returns false and leaves no controller configuration selected.
    EXPECT_FALSE(manager.SetCurrentControllerMIDIConfig("Nothing"));
    EXPECT_EQ(manager.GetCurrentControllerConfig(), nullptr);
}

// A controller that MIDI learn gives to a parameter, or takes from one, picks
// up again from its next value on both paths.
TEST(MidiConfigManagerTest, LearningAControllerResetsItsTakeover)
{
    MidiConfigManager manager;
    float value = 0.5f;
    for (std::int32_t path : {0, 1})
        ASSERT_TRUE(manager.ApplyTakeover(path, 3, 0, 0.5f, 1, value));
    ASSERT_TRUE(manager.ApplyTakeover(1, 4, 0, 0.5f, 1, value));
    ASSERT_TRUE(manager.SetMIDICCAssigned(7, 3, 0));
    for (std::int32_t path : {0, 1})
        EXPECT_EQ(Inside(manager).GetTakeoverRecord(path, 3, 0)->mCaught.load(), 0) << path;
    // Controller 4 was caught as well but has no part in the assignment, so its record must stay.
    EXPECT_EQ(Inside(manager).GetTakeoverRecord(1, 4, 0)->mCaught.load(), 1);

    // The records were just reset, so they have to be caught again before the removal can be seen
    // to reset them.
    for (std::int32_t path : {0, 1})
        ASSERT_TRUE(manager.ApplyTakeover(path, 3, 0, 0.5f, 1, value));
    // The caller names just the parameter. The manager has to find that it sat on controller 3 and
    // reset that controller's records on both paths.
    ASSERT_TRUE(manager.SetMIDICCAssigned(7, -1, -1));
    for (std::int32_t path : {0, 1})
        EXPECT_EQ(Inside(manager).GetTakeoverRecord(path, 3, 0)->mCaught.load(), 0) << path;
}

// MIDI learn edits a working copy: the list changes only when it is stored,
// and selecting a configuration overwrites unstored edits.
TEST(MidiConfigManagerTest, WorkingCopyOfTheCurrentConfiguration)
{
    struct Case
    {
        const char* mLabel;
        std::function<void(MidiConfigManager&)> mSteps;
        const char* mCurrent;
        std::vector<std::string> mNames;
        bool mModified;
        std::int32_t mWorkingParam; // at controller 1, channel 0
        std::int32_t mListedParam;  // the same key in the listed configuration of the current name, -2 when none
        int mTold;                  // assignment listener calls
    };
    const Case cases[] = {
        {"a range edit of the built-in renames the working copy only",
         [](MidiConfigManager& m) { m.SetMIDIAssignmentRange(0.5f, 1.0f, 1, 0); },
         "User2",
         {"Default", "Empty", "User1"},
         true,
         10,
         -2,
         0},
        {"storing a renamed built-in appends it",
         [](MidiConfigManager& m) {
             // The edit gives the working copy the name "User2". Storing then finds no such name
             // in the list and appends it, and the modified flag goes back to false.
             m.SetMIDICCAssigned(20, 1, 0);
             m.StoreCurrentMIDIConfig();
         },
         "User2",
         {"Default", "Empty", "User1", "User2"},
         false,
         20,
         20,
         1},
        {"storing a user configuration replaces the listed one",
         [](MidiConfigManager& m) {
             m.SetCurrentMIDIConfig("User1");
             m.SetMIDICCAssigned(30, 1, 0);
             m.StoreCurrentMIDIConfig();
         },
         "User1",
         {"Default", "Empty", "User1"},
         false,
         30,
         30,
         1},
        {"an unstored edit stays out of the list",
         [](MidiConfigManager& m) {
             m.SetCurrentMIDIConfig("User1");
             // The working copy now holds 30 while the listed "User1" still holds 11, because no
             // store follows.
             m.SetMIDICCAssigned(30, 1, 0);
         },
         "User1",
         {"Default", "Empty", "User1"},
         true,
         30,
         11,
         1},
        {"selecting again drops unstored edits",
         [](MidiConfigManager& m) {
             m.SetCurrentMIDIConfig("User1");
             m.SetMIDICCAssigned(30, 1, 0);
             // Selecting the name that is already current still loads the list's version again, so
             // 30 is lost and 11 comes back.
             m.SetCurrentMIDIConfig("User1");
         },
         "User1",
         {"Default", "Empty", "User1"},
         false,
         11,
         11,
         1},
        {"a name the list does not hold keeps the assignments",
         [](MidiConfigManager& m) { EXPECT_FALSE(m.SetCurrentMIDIConfig("Nowhere")); },
         "Nowhere",
         {"Default", "Empty", "User1"},
         false,
         10,
         -2,
         0},
        {"removing the current configuration selects Empty",
         [](MidiConfigManager& m) {
             m.SetCurrentMIDIConfig("User1");
             // The manager may not keep a current name that is no longer listed, so it moves to
             // "Empty", where the key reads -1.
             m.RemoveMIDIConfig("User1");
         },
         "Empty",
         {"Default", "Empty"},
         false,
         -1,
         -1,
         0},
        {"removing another one keeps the current name",
         [](MidiConfigManager& m) { m.RemoveMIDIConfig("User1"); },
         "Default",
         {"Default", "Empty"},
         false,
         10,
         10,
         0},
        {"removing a parameter without a controller changes nothing",
         [](MidiConfigManager& m) { EXPECT_FALSE(m.SetMIDICCAssigned(99, -1, -1)); },
         "Default",
         {"Default", "Empty", "User1"},
         false,
         10,
         10,
         0},
    };
    for (const Case& c : cases)
    {
        MidiConfigManager manager;
        manager.AddUserConfig("Default").AssignCC(1, 0, 10, false);
        manager.AddUserConfig("Empty");
        manager.AddUserConfig("User1").AssignCC(1, 0, 11, false);
        manager.SetCurrentMIDIConfig("Default");
        // The counter is attached after the setup, so it counts the calls made by the row's own
        // steps.
        AssignmentCalls told(manager);
        c.mSteps(manager);
        EXPECT_EQ(manager.GetCurrentMIDIConfigName(), c.mCurrent) << c.mLabel;
        EXPECT_EQ(manager.GetMIDIConfigNames(), c.mNames) << c.mLabel;
        EXPECT_EQ(manager.GetCurrentMIDIConfig(false).mModified, c.mModified) << c.mLabel;
        EXPECT_EQ(manager.GetCurrentMIDIConfig(false).GetParamId(1, 0), c.mWorkingParam) << c.mLabel;
        // Asking for an unknown name still returns a configuration, so the list is checked first.
        // The -2 keeps "not listed" apart from -1, "listed, but the key is unassigned".
        const std::int32_t listed =
            manager.HasMIDIConfig(c.mCurrent) ? manager.GetMIDIConfig(c.mCurrent).GetParamId(1, 0) : -2;
        EXPECT_EQ(listed, c.mListedParam) << c.mLabel;
        // The shipped built-in is never edited.
        EXPECT_EQ(manager.GetMIDIConfig("Default").GetParamId(1, 0), 10) << c.mLabel;
        EXPECT_EQ(told.Count(), c.mTold) << c.mLabel;
    }
    MidiConfigManager manager;
    // No configuration has been added to this manager, so the answer is a nameless one. An unknown
    // name gives the very same object, as the address comparison shows.
    EXPECT_TRUE(manager.GetCurrentMIDIConfig(true).GetName().empty());
    EXPECT_EQ(&manager.GetCurrentMIDIConfig(true), &manager.GetMIDIConfig("no such name"));
}
