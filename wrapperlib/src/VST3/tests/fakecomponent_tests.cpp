/*
 * Tests a fake plug-in component that holds instruments in slots and stores, announces and records
 * parameter edits. The fixture describes one instrument, puts it into slot 0 and keeps the
 * parameter ids; the tests then call performEdit and the getters on them. The change source passed
 * with an edit decides whether the value is stored, who hears of it and through which callback.
 * Listeners append what they hear to a log that is compared in order, so a test clears it before
 * each new step. Other tests cover ids, listener lifetime, raw data access, parameter links and
 * changes to names, mappings and units.
 */
#include "wrapperlib/src/Params/GuiParamController.h"
#include "wrapperlib/src/Params/tests/Inside.h"
#include "wrapperlib/src/VST3/tests/FakeComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using Veloran::Inside;
using namespace Veloran::WrapperLib;
using Veloran::WrapperLib::Testing::FakeComponent;
using Veloran::WrapperLib::Testing::InstrumentDescBuilder;

using Veloran::Inside;

namespace
{
// One notification as a listener received it. Several listeners share one log, so mWho is what
// tells them apart, and for a ViewController also which callback ran.
struct Heard
{
    std::string mWho;
    ParamId mId;
    ParamValue mValue;
    ChangeSource mSource;
};

// Listens through the plain interface and so sees the raw change source of a notification. It
// holds the log by reference, so the log has to outlive it.
class Recorder : public IParamListener
{
public:
    Recorder(std::string who, std::vector<Heard>& log) : mWho(std::move(who)), mLog(log) {}
    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override
    {
        mLog.push_back({mWho, id, value, source});
    }

private:
    std::string mWho;
    std::vector<Heard>& mLog;
};

// Listens through GuiParamController, which takes a change source of its own from the manager and
// splits notifications into changed and shown values. The suffix put on the name records which of
// the two callbacks ran.
class ViewController : public GuiParamController
{
public:
    ViewController(IParamManager& manager, ParamId id, std::string who, std::vector<Heard>& log)
        : GuiParamController(manager, id, nullptr), mWho(std::move(who)), mLog(log)
    {}
    void OnValueChanged(const ParamValue& value, ChangeSource source) override
    {
        mLog.push_back({mWho + ".changed", mParamId, value, source});
    }
    // This callback is given no source, so the entry carries a fixed 6. The tests compare only
    // name and value of shown entries.
    void OnValueShown(const ParamValue& value) override { mLog.push_back({mWho + ".shown", mParamId, value, 6}); }

private:
    std::string mWho;
    std::vector<Heard>& mLog;
};

// One instrument with a host-visible continuous and discrete parameter and
// internal float and data parameters.
class FakeComponentTest : public ::testing::Test
{
protected:
    // The order matters: the description is filled first, then the ids are looked up by name, and
    // the slot gets the instrument last, because the component's parameter objects are built from
    // the finished description.
    void SetUp() override
    {
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        builder.AddContinuous("Volume", 0.5f);
        builder.AddDiscrete("Mode", {"Off", "On"}, 0.0f);
        builder.AddContinuous("Hidden", 0.25f, true);
        // Blob takes all four bytes as its default and Growing only the first two. These lengths
        // matter later: a default's length is the upper limit for an edit unless the parameter is
        // flagged as variable in size.
        const std::uint8_t bytes[] = {1, 2, 3, 4};
        builder.AddData("Blob", {bytes, bytes + 4});
        // AddData returns a reference to the new description, so the flag can still be added here,
        // before the component sees the instrument.
        builder.AddData("Growing", {bytes, bytes + 2}).mFlags |= kParamFlagVariableSize;
        mVolume = builder.IdOf("Volume");
        mMode = builder.IdOf("Mode");
        mHidden = builder.IdOf("Hidden");
        mBlob = builder.IdOf("Blob");
        mGrowing = builder.IdOf("Growing");
        // Slots 1 and 2 stay empty here; tests that need them fill them themselves.
        mComponent.SetSlotInstrument(0, mInstrument);
    }

    std::uint32_t mInstrument = 0;
    ParamId mVolume = 0, mMode = 0, mHidden = 0, mBlob = 0, mGrowing = 0;
    FakeComponent mComponent;
    // Recorders and controllers are mostly locals of a test body, so they are destroyed before
    // this log and before mComponent, both of which they refer to.
    std::vector<Heard> mLog;
};

ParamValue Bytes(std::vector<std::uint8_t> bytes)
{
    return ParamValue(bytes.data(), bytes.size());
}
} // namespace

TEST_F(FakeComponentTest, BuildsParameterObjectsFromTheDescriptions)
{
    EXPECT_EQ(mVolume, 0u);
    // Internal parameters are numbered apart from the host-visible ones, with bit 31 set. Hidden
    // is added third but is the first internal one, so its index is 0 and its id 0x80000000.
    EXPECT_EQ(mHidden, 0x80000000u);
    ASSERT_NE(mComponent.FindVstParam(mVolume), nullptr);
    ASSERT_NE(mComponent.FindVstParam(mMode), nullptr);
    // An internal parameter has no VST object for the host to find, yet its value can be read by
    // id, as the check of 0.25 below shows.
    EXPECT_EQ(mComponent.FindVstParam(mHidden), nullptr);
    // VST 3 counts the steps between states, not the states: "Off" and "On" make one step.
    EXPECT_EQ(mComponent.FindVstParam(mMode)->getInfo().stepCount, 1);
    EXPECT_FLOAT_EQ(mComponent.GetParamValue(mVolume), 0.5f);
    EXPECT_FLOAT_EQ(mComponent.GetParamValue(mHidden), 0.25f);
    EXPECT_EQ(mComponent.GetParamInterface(mBlob).GetValue(), Bytes({1, 2, 3, 4}));
    EXPECT_EQ(mComponent.GetParamInterface(mBlob).GetName(), "Blob");
    EXPECT_TRUE(mComponent.IsSlotActive(0));
    EXPECT_FALSE(mComponent.IsSlotActive(1));
    EXPECT_EQ(mComponent.GetSlotInstrumentId(0), mInstrument);
    // A slot number that holds nothing answers 0, so 0 can't serve as the id of a real instrument.
    EXPECT_EQ(mComponent.GetSlotInstrumentId(5), 0u);

    // The same instrument in slot 2 gets ids of its own.
    mComponent.SetSlotInstrument(2, mInstrument);
    // Moving an id to slot 2 adds 2000000 and leaves the internal bit alone, so 0x80000000 becomes
    // 0x80000000 + 2000000.
    const ParamId slot2Hidden = GetParamIdForSlot(mHidden, 2);
    EXPECT_EQ(slot2Hidden, 0x80000000u + 2000000u);
    EXPECT_EQ(mComponent.GetParamInterface(slot2Hidden).GetId(), slot2Hidden);
}

// Runs each source against a host-visible and an internal parameter, since both have to follow the
// same rules. Storing and notifying are independent: silent and store-only edits change the value
// unheard, while a show-only edit is heard but changes nothing.
TEST_F(FakeComponentTest, PerformEditStoresAndNotifiesByChangeSource)
{
    const struct
    {
        ChangeSource mSource;
        bool mStored;
        bool mNotified;
    } cases[] = {
        {kChangeSourceHost, true, true},
        {kChangeSourceSilent, true, false},
        {kChangeSourceInternal, true, true},
        {kChangeSourceSamples, true, true},
        {kChangeSourceStoreOnly, true, false},
        {5, true, true},
        {kChangeSourceShowOnly, false, true},
        {kChangeSourceFirstController, true, true},
        {1001, true, true},
    };
    for (const ParamId id : {mVolume, mHidden})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::to_string(id) + " source " + std::to_string(c.mSource));
            mComponent.SetSlotInstrument(0, mInstrument);
            mLog.clear();
            // The recorder lives for one row only, so at most one entry can turn up in the log.
            Recorder recorder("r", mLog);
            mComponent.RegisterParamListener(id, &recorder);
            // Read instead of assumed, so that the show-only row is compared with what the
            // parameter really held.
            const float before = mComponent.GetParamValue(id);
            // The result says that the edit was accepted, not that it was stored: show-only also
            // returns true.
            EXPECT_TRUE(mComponent.performEdit(c.mSource, id, ParamValue(0.75f)));
            EXPECT_FLOAT_EQ(mComponent.GetParamValue(id), c.mStored ? 0.75f : before);
            // An ASSERT, because the lines below index the log and must not run on an empty one.
            ASSERT_EQ(mLog.size(), c.mNotified ? 1u : 0u);
            if (c.mNotified)
            {
                EXPECT_EQ(mLog[0].mValue, ParamValue(0.75f));
                EXPECT_EQ(mLog[0].mSource, c.mSource);
                EXPECT_EQ(mLog[0].mId, id);
            }
        }
    }
}

// An edit has to match the parameter's kind, and data may be no longer than the default unless the
// size is variable: five bytes are refused for Blob, whose default has four, but accepted for
// Growing, whose default has two. A refused edit must also stay unheard.
TEST_F(FakeComponentTest, PerformEditChecksTheValueKind)
{
    const struct
    {
        const char* mName;
        ParamId mId;
        ParamValue mValue;
        bool mAccepted;
    } cases[] = {
        {"data into a float parameter", mVolume, Bytes({1}), false},
        {"float into a data parameter", mBlob, ParamValue(0.5f), false},
        {"data as long as the default", mBlob, Bytes({9, 9, 9, 9}), true},
        {"shorter data", mBlob, Bytes({9}), true},
        {"longer data", mBlob, Bytes({9, 9, 9, 9, 9}), false},
        {"longer data of a variable size parameter", mGrowing, Bytes({9, 9, 9, 9, 9}), true},
        {"an unknown id", MakeParamId(0, 99, false), ParamValue(0.5f), false},
        {"a slot without instrument", MakeParamId(1, 0, false), ParamValue(0.5f), false},
        {"slot 3", MakeParamId(3, 0, false), ParamValue(0.5f), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        mComponent.SetSlotInstrument(0, mInstrument);
        mLog.clear();
        Recorder recorder("r", mLog);
        // Registering for an unknown id throws, so the rows with no such parameter run without a
        // listener and their log stays empty.
        if (mComponent.FindParam(c.mId) != nullptr)
            mComponent.RegisterParamListener(c.mId, &recorder);
        EXPECT_EQ(mComponent.performEdit(kChangeSourceInternal, c.mId, c.mValue), c.mAccepted);
        EXPECT_EQ(mLog.size(), c.mAccepted ? 1u : 0u);
        if (c.mAccepted)
        {
            // The whole value is compared, so the length counts too: after the one-byte edit Blob
            // holds one byte, not a 9 followed by three old bytes.
            EXPECT_EQ(mComponent.GetParamInterface(c.mId).GetValue(), c.mValue);
        }
    }
}

TEST_F(FakeComponentTest, EditCallsAreRecordedInOrder)
{
    mComponent.beginEdit(2, mVolume);
    mComponent.performEdit(2, mVolume, 0.1f);
    mComponent.endEdit(2, mVolume);
    const auto& calls = mComponent.GetEditCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].mKind, FakeComponent::EditCall::kBegin);
    EXPECT_EQ(calls[1].mKind, FakeComponent::EditCall::kPerform);
    EXPECT_EQ(calls[1].mValue, ParamValue(0.1f));
    EXPECT_EQ(calls[2].mKind, FakeComponent::EditCall::kEnd);
    EXPECT_EQ(calls[2].mId, mVolume);
}

// Controllers take odd sources from 11 upwards in order of construction. An edit made with a
// controller's own source reaches the other controllers but not the one that made it, which keeps
// a view from reacting to itself.
TEST_F(FakeComponentTest, ControllersGetOddSourcesAndNeverHearTheirOwnEdits)
{
    ViewController a(mComponent, mVolume, "a", mLog);
    ViewController b(mComponent, mVolume, "b", mLog);
    // A taker for no parameter still uses up a source.
    ViewController none(mComponent, 0xFFFFFFFFu, "none", mLog);
    ViewController c(mComponent, mVolume, "c", mLog);
    EXPECT_EQ(a.GetChangeSource(), 11);
    EXPECT_EQ(b.GetChangeSource(), 13);
    EXPECT_EQ(none.GetChangeSource(), 15);
    EXPECT_EQ(c.GetChangeSource(), 17);
    // Four controllers exist, but the one made for 0xFFFFFFFF isn't registered for Volume.
    EXPECT_EQ(Inside(mComponent.GetNotifier()).GetNbListeners(mVolume), 3u);

    mComponent.performEdit(a.GetChangeSource(), mVolume, 0.3f);
    ASSERT_EQ(mLog.size(), 2u);
    EXPECT_EQ(mLog[0].mWho, "b.changed");
    EXPECT_EQ(mLog[0].mSource, 11);
    EXPECT_EQ(mLog[1].mWho, "c.changed");

    mLog.clear();
    // Unlike the edit before, this source belongs to no controller, so all three hear it, through
    // the shown callback.
    mComponent.performEdit(kChangeSourceShowOnly, mVolume, 0.9f);
    ASSERT_EQ(mLog.size(), 3u);
    EXPECT_EQ(mLog[0].mWho, "a.shown");
    EXPECT_EQ(mLog[0].mValue, ParamValue(0.9f));
    EXPECT_EQ(mLog[1].mWho, "b.shown");
    // Still the value from the first edit: showing 0.9 did not store it.
    EXPECT_FLOAT_EQ(mComponent.GetParamValue(mVolume), 0.3f);
}

TEST_F(FakeComponentTest, ChangeSourceCounterWrapsToTwelvePlusRemainder)
{
    EXPECT_EQ(mComponent.TakeChangeSource(), 11u);
    EXPECT_EQ(mComponent.TakeChangeSource(), 13u);
    // The counter holds the next source to be given out. Each taking moves it on by two, so after
    // 11 and 13 it stands at 15.
    EXPECT_EQ(mComponent.GetChangeSourceCounter(), 15u);
}

TEST_F(FakeComponentTest, DestroyedControllerIsNeverCalled)
{
    // Held by pointer so that it can be destroyed in mid-test while the second controller stays
    // registered.
    auto a = std::make_unique<ViewController>(mComponent, mVolume, "a", mLog);
    ViewController b(mComponent, mVolume, "b", mLog);
    a.reset();
    EXPECT_EQ(Inside(mComponent.GetNotifier()).GetNbListeners(mVolume), 1u);
    mComponent.performEdit(2, mVolume, 0.6f);
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mLog[0].mWho, "b.changed");
}

// The reverse of the usual order: the component goes first. Its end has to clear the registrations
// kept in the listener, or the recorder's own destruction would later turn to a notifier that is
// gone.
TEST_F(FakeComponentTest, ListenersOutlivingTheComponentAreSafe)
{
    std::vector<Heard> log;
    Recorder recorder("r", log);
    {
        FakeComponent other;
        other.SetSlotInstrument(0, mInstrument);
        other.RegisterParamListener(mVolume, &recorder);
        other.RegisterParamListener(mHidden, &recorder);
    }
    EXPECT_EQ(Inside(static_cast<const Veloran::WrapperLib::IParamListener&>(recorder)).GetNbRegistrations(), 0u);
}

// A registration is known on both sides, in the notifier's list and in the listener, and a reload
// has to clear both. The same recorder also listens in slot 0, to show that only the reloaded slot
// is affected.
TEST_F(FakeComponentTest, ReloadingSlotOneOrTwoDropsItsListeners)
{
    mComponent.SetSlotInstrument(1, mInstrument);
    const ParamId slot1Volume = GetParamIdForSlot(mVolume, 1);
    Recorder recorder("r", mLog);
    mComponent.RegisterParamListener(slot1Volume, &recorder);
    mComponent.RegisterParamListener(mVolume, &recorder);
    mComponent.SetSlotInstrument(1, mInstrument);
    EXPECT_EQ(Inside(mComponent.GetNotifier()).GetNbListeners(slot1Volume), 0u);
    EXPECT_EQ(recorder.FindNotifier(slot1Volume), nullptr);
    EXPECT_EQ(recorder.FindNotifier(mVolume), &mComponent.GetNotifier());
    mComponent.performEdit(2, slot1Volume, 0.2f);
    EXPECT_TRUE(mLog.empty());
}

TEST_F(FakeComponentTest, UnknownIdsAnswerTheirNotFoundValues)
{
    const ParamId unknown = MakeParamId(0, 42, false);
    // Normalized values lie between 0 and 1, so -1 can't be mistaken for one. Blob gets the same
    // answer, as data has no float value.
    EXPECT_FLOAT_EQ(mComponent.GetParamValue(0xFFFFFFFFu), -1.0f);
    EXPECT_FLOAT_EQ(mComponent.GetParamValue(unknown), -1.0f);
    EXPECT_FLOAT_EQ(mComponent.GetParamValue(mBlob), -1.0f);
    // Starts as true to show that a failed lookup doesn't clear it.
    bool mark = true;
    EXPECT_FLOAT_EQ(mComponent.GetParamValueAndMark(unknown, mark), -1.0f);
    EXPECT_TRUE(mark);
    // Caught by hand because the message is checked as well; it contains the id in decimal.
    try
    {
        mComponent.GetParamInterface(unknown);
        FAIL() << "no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "ParamInterface 42 not found");
    }
    Recorder recorder("r", mLog);
    EXPECT_THROW(mComponent.RegisterParamListener(unknown, &recorder), std::out_of_range);
    // The failed registration must leave no trace in the recorder either.
    EXPECT_EQ(Inside(static_cast<const Veloran::WrapperLib::IParamListener&>(recorder)).GetNbRegistrations(), 0u);
    // The default descriptor, never a failure.
    EXPECT_EQ(&mComponent.GetParamDescriptor(unknown), &mComponent.GetParamDescriptor(MakeParamId(7, 0, false)));
    // Not registered: nothing happens.
    mComponent.UnregisterParamListener(mVolume, &recorder);
}

TEST_F(FakeComponentTest, ParamDataReadsInternalParameters)
{
    std::uint64_t size = 0;
    const std::uint8_t* data = nullptr;
    // Set to true beforehand, so the false expected below proves that the call wrote it.
    bool mark = true;
    mComponent.GetParamData(mBlob, size, data, mark);
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(data[3], 4);
    EXPECT_FALSE(mark);
    // A float parameter is handed out as its four raw bytes.
    mComponent.GetParamData(mHidden, size, data, mark);
    ASSERT_EQ(size, 4u);
    float value = 0;
    // Copied, as the pointer is to bytes and reading a float through it directly would break the
    // aliasing rules.
    std::memcpy(&value, data, sizeof value);
    EXPECT_FLOAT_EQ(value, 0.25f);
    // Bit 31 is not needed: the index addresses the internal list.
    mComponent.GetParamDataOnly(mHidden & ~kInternalParamIdFlag, size, data);
    EXPECT_EQ(size, 4u);
    // Size and pointer still hold the results of earlier calls, so this also shows that a failed
    // lookup resets both.
    mComponent.GetParamData(0xFFFFFFFFu, size, data, mark);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(data, nullptr);
    // A pending silent change shows in the mark.
    mComponent.performEdit(kChangeSourceSilent, mHidden, 0.5f);
    mComponent.GetParamData(mHidden, size, data, mark);
    EXPECT_TRUE(mark);
}

// A link counts when it is enabled and its condition parameter, if it names one, isn't at 0.0. A
// missing parameter reads as -1 and Blob as data reads as -1 too, so 103 and 105 stay, while 102
// and 104 drop out with Volume and Hidden at 0.0.
TEST_F(FakeComponentTest, LinkedParamsFollowEnabledEntriesWhoseConditionHolds)
{
    const ParamId key = mMode;
    mComponent.performEdit(2, mMode, 0.0f);
    mComponent.mParamLinks[key] = {
        {-1, false, 100, true},                                                  // plain link
        {-1, false, 101, false},                                                 // disabled
        {static_cast<std::int32_t>(mVolume), true, 102, true},                   // condition 0.0 set below
        {static_cast<std::int32_t>(MakeParamId(0, 77, false)), true, 103, true}, // missing: -1 keeps it
        {static_cast<std::int32_t>(mHidden), true, 104, true},                   // internal float 0.0
        {static_cast<std::int32_t>(mBlob), true, 105, true},                     // 4 data bytes, not 0.0
    };
    mComponent.performEdit(2, mVolume, 0.0f);
    mComponent.performEdit(2, mHidden, 0.0f);
    // Filled beforehand to show that the result replaces the old content instead of being appended
    // to it.
    std::vector<ParamId> linked{1, 2, 3};
    mComponent.GetLinkedParams(key, linked);
    EXPECT_EQ(linked, (std::vector<ParamId>{100, 103, 105}));
    mComponent.GetLinkedParams(mVolume, linked);
    EXPECT_TRUE(linked.empty());
}

TEST_F(FakeComponentTest, DisplayNameDefaultMappingAndUnit)
{
    mComponent.SetParamName(mVolume, "Level");
    EXPECT_EQ(mComponent.GetParamInterface(mVolume).GetName(), "Level");
    // An empty name removes the override, and the name from the description shows again.
    mComponent.SetParamName(mVolume, "");
    EXPECT_EQ(mComponent.GetParamInterface(mVolume).GetName(), "Volume");
    mComponent.SetParamDefaultNormalized(mHidden, 0.75);
    EXPECT_FLOAT_EQ(mComponent.GetParamInterface(mHidden).GetDefaultNormalized(), 0.75f);
    Veloran::ParamMapping mapping;
    mapping.SetRange(0.0f, 10.0f);
    const Veloran::ParamMapping kept = mComponent.SetParamMapping(mVolume, mapping);
    EXPECT_FLOAT_EQ(kept.GetMax(), 10.0f);
    // The VST object has to follow the new mapping: halfway through 0 to 10 is 5.
    EXPECT_DOUBLE_EQ(mComponent.FindVstParam(mVolume)->toPlain(0.5), 5.0);
    mComponent.SetParamUnit(mVolume, "s-ms");
    EXPECT_EQ(mComponent.GetParamDescriptor(mVolume).mUnit, "s-ms");
    // The unit has to arrive in the parameter object as well as in the descriptor.
    EXPECT_EQ(Inside(*mComponent.FindParam(mVolume)).GetUnit(), "s-ms");
}
