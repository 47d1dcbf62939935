/*
 * Tests ParamLinked, which keeps a group of parameters at the same value, or at the complement for
 * reversed members. The fixture sets up two slots with different rules for members, Make builds an
 * action from XML, and Set edits a parameter through the fake component. That edit reaches the
 * action, whose own writes go back through the same component and are recorded there, so tests
 * compare both the values and the call list. An optional link parameter turns the group on and
 * off, and a preset load restricts which members propagate.
 */
#include "wrapperlib/src/Params/tests/Inside.h"
#include "wrapperlib/src/actions/ParamLinked.h"
#include "wrapperlib/src/actions/tests/ActLinkTestSupport.h"
#include "wrapperlib/src/actions/tests/Inside.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Veloran::WrapperLib::Testing
{
namespace
{
// Slot 0 holds internal parameters plus one host-visible exception, and slot 1 holds host-visible
// ones, because membership rules depend on the slot. Actions are locals of the tests and therefore
// end before the component they are registered with.
class ParamLinkedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        // The last argument marks the parameter as internal. V below passes false, which makes it
        // unacceptable as a member in slot 0.
        for (const char* name : {"A", "B", "C"})
            builder.AddContinuous(name, 0.5f, true);
        builder.AddContinuous("LINK", 0.0f, true);
        builder.AddData("DATA", {1, 2, 3});
        builder.AddContinuous("V", 0.5f, false);

        mSlot1Instrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder slot1(InstrumentDescBuilder::Get(mSlot1Instrument));
        slot1.AddContinuous("M", 0.5f, false);
        ParameterDescriptor& reversed = slot1.AddContinuous("ROK", 0.5f, false);
        // ROK meets both conditions for a reversed member in slot 1: it is not transmitted to the
        // processor and has no VST flags. RTX and RAUTO each meet just one of them, so that each
        // triggers its own refusal.
        reversed.mTransmittedToProcessor = false;
        reversed.mVstFlags = 0;
        slot1.AddContinuous("RTX", 0.5f, false).mVstFlags = 0;
        slot1.AddContinuous("RAUTO", 0.5f, false).mTransmittedToProcessor = false;
        slot1.AddContinuous("N", 0.5f, false);

        mComponent.SetSlotInstrument(0, mInstrument);
        mComponent.SetSlotInstrument(1, mSlot1Instrument);
    }

    std::unique_ptr<ParamLinked> Make(const std::string& xml, std::uint32_t slot = 0)
    {
        // The snippet is stored in the fixture, so the element passed to Create stays valid until
        // the test ends.
        mSnippets.push_back(std::make_unique<XmlSnippet>(xml));
        return ParamLinked::Create(WithElement(mComponent.Frame(slot, mContext), mSnippets.back()->First()));
    }
    std::function<void()> Creating(const std::string& xml, std::uint32_t slot = 0)
    {
        // The text and slot are captured by value, so the callable may run after the caller's
        // string is gone. The action it creates is dropped at once; the callable is meant for
        // checking exceptions.
        return [this, xml, slot] { Make(xml, slot); };
    }
    ParamId Id(const std::string& name, std::uint32_t slot = 0) { return mComponent.Resolver(slot)(name); }
    // Goes through performEdit, so the edit itself is recorded as the first call ahead of what the
    // action adds.
    void Set(const std::string& name, float value, ChangeSource source = 13, std::uint32_t slot = 0)
    {
        mComponent.performEdit(source, Id(name, slot), ParamValue(value));
    }
    float Get(const std::string& name, std::uint32_t slot = 0) { return mComponent.GetParamValue(Id(name, slot)); }

    FakeActionComponent mComponent;
    ActionParsingContext mContext;
    std::vector<std::unique_ptr<XmlSnippet>> mSnippets;
    std::uint32_t mInstrument = 0;
    std::uint32_t mSlot1Instrument = 0;
};

// Without a link attribute the group is linked from creation on.
constexpr const char* kThreeMembers =
    R"(<param_linked><param name="A"/><param name="B"/><param name="C"/></param_linked>)";
} // namespace

TEST_F(ParamLinkedTest, AChangeIsWrittenToEveryOtherMemberBracketedByEditGestures)
{
    auto action = Make(kThreeMembers);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(Inside(*action).IsLinked());
    mComponent.ClearEditCalls();
    Set("A", 0.3f, 13);

    EXPECT_FLOAT_EQ(Get("B"), 0.3f);
    EXPECT_FLOAT_EQ(Get("C"), 0.3f);
    using Call = FakeComponent::EditCall;
    const auto& calls = mComponent.GetEditCalls();
    // One call for A, then begin, perform and end for B and for C: 1 + 2 x 3 = 7. The check must
    // stop the test on a mismatch, because the loop below uses the call index on the seven
    // expected entries.
    ASSERT_EQ(calls.size(), 7u);
    const struct
    {
        Call::Kind mKind;
        ChangeSource mSource;
        // The gestures around a write carry source 2, while the write keeps the source of the
        // change that caused it. A is not written back.
        const char* mName;
    } expected[] = {{Call::kPerform, 13, "A"}, {Call::kBegin, 2, "B"}, {Call::kPerform, 13, "B"},
                    {Call::kEnd, 2, "B"},      {Call::kBegin, 2, "C"}, {Call::kPerform, 13, "C"},
                    {Call::kEnd, 2, "C"}};
    for (std::size_t i = 0; i < calls.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].mKind, expected[i].mKind);
        EXPECT_EQ(calls[i].mSource, expected[i].mSource);
        EXPECT_EQ(calls[i].mId, Id(expected[i].mName));
    }
}

TEST_F(ParamLinkedTest, ReversedMembersTakeTheComplement)
{
    // A reversed member without a master is accepted here in slot 0; the cases for slot 1 in
    // FaultyElementsAreRefused demand one.
    auto action =
        Make(R"(<param_linked><param name="A" reverse="1"/><param name="B"/><param name="C"/></param_linked>)");
    const struct
    {
        const char* mMoved;
        float mValue;
        // Values expected after the move. Crossing between A and the others gives 1 - x: moving B
        // to 0.2 puts A at 0.8, while C, not reversed either, takes 0.2 as it is.
        float mA, mB, mC;
    } cases[] = {{"A", 0.3f, 0.3f, 0.7f, 0.7f}, {"B", 0.2f, 0.8f, 0.2f, 0.2f}, {"C", 1.0f, 0.0f, 1.0f, 1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mMoved);
        Set(c.mMoved, c.mValue);
        // The complement is computed in floating point, hence a tolerance instead of an exact
        // comparison.
        EXPECT_NEAR(Get("A"), c.mA, 1e-6);
        EXPECT_NEAR(Get("B"), c.mB, 1e-6);
        EXPECT_NEAR(Get("C"), c.mC, 1e-6);
    }
}

TEST_F(ParamLinkedTest, LinkParameterSwitchesTheLinkingAndAlignsTheGroupOnce)
{
    Set("LINK", 1.0f); // before creation: not seen
    auto action = Make(R"(<param_linked link="LINK"><param name="A"/><param name="B"/></param_linked>)");
    // The state starts as off even though LINK already stands at 1: it follows notifications and
    // is not read at creation.
    EXPECT_FALSE(Inside(*action).IsLinked());

    Set("A", 0.2f);
    Set("B", 0.9f);
    EXPECT_FLOAT_EQ(Get("A"), 0.2f);
    EXPECT_FLOAT_EQ(Get("B"), 0.9f);

    mComponent.ClearEditCalls();
    // Any value above 0 links, not just 1. The group then takes the value of its first member, so
    // B drops from 0.9 to A's 0.2.
    Set("LINK", 0.7f);
    EXPECT_TRUE(Inside(*action).IsLinked());
    EXPECT_FLOAT_EQ(Get("A"), 0.2f);
    EXPECT_FLOAT_EQ(Get("B"), 0.2f);
    // Every member, the first one included, is written with the link's source.
    const auto performs = PerformCalls(mComponent);
    // The edit of LINK, then one write for A and one for B.
    ASSERT_EQ(performs.size(), 3u);
    EXPECT_EQ(performs[1].mId, Id("A"));
    EXPECT_EQ(performs[2].mId, Id("B"));
    EXPECT_EQ(performs[2].mSource, 13);

    Set("B", 0.6f);
    EXPECT_FLOAT_EQ(Get("A"), 0.6f);

    // A value still above 0 changes nothing; 0 unlinks and leaves the values.
    mComponent.ClearEditCalls();
    Set("LINK", 0.4f);
    Set("LINK", 0.0f);
    // Just the two edits of LINK. Going from 0.7 to 0.4 is no switch, so the group is not aligned
    // again.
    EXPECT_EQ(PerformCalls(mComponent).size(), 2u);
    EXPECT_FALSE(Inside(*action).IsLinked());
    Set("A", 0.1f);
    EXPECT_FLOAT_EQ(Get("B"), 0.6f);
}

TEST_F(ParamLinkedTest, SwitchingOnWithAnUnreadableFirstMemberWritesMinusOneToEveryMember)
{
    // DATA comes first and holds bytes, so there is no float to align the group with. The value
    // written instead is -1.
    auto action = Make(R"(<param_linked link="LINK"><param name="DATA"/><param name="A"/></param_linked>)");
    Set("A", 0.25f);
    mComponent.ClearEditCalls();
    Set("LINK", 1.0f);
    EXPECT_TRUE(Inside(*action).IsLinked());
    const auto performs = PerformCalls(mComponent);
    ASSERT_EQ(performs.size(), 3u); // the link, then each member
    for (std::size_t i = 1; i < performs.size(); ++i)
    {
        // The type has to be confirmed before GetFloat is called, because one of the targets is a
        // data parameter.
        ASSERT_TRUE(performs[i].mValue.IsFloat());
        EXPECT_FLOAT_EQ(performs[i].mValue.GetFloat(), -1.0f);
    }
    EXPECT_EQ(performs[1].mId, Id("DATA"));
    EXPECT_EQ(performs[2].mId, Id("A"));
    EXPECT_FLOAT_EQ(Get("A"), -1.0f);
}

TEST_F(ParamLinkedTest, WhilePresetLoadsOnlyMastersPropagate)
{
    auto action = Make(
        R"(<param_linked link="LINK"><param name="A" master="1"/><param name="B"/><param name="C"/></param_linked>)");
    // Linking happens before the load starts and aligns the group at 0.5, the value the next
    // checks expect to find unchanged.
    Set("LINK", 1.0f);
    mComponent.mPresetManager.mLoadingPreset = true;

    // B is not a master, so its change stays its own while the preset loads. A is one and still
    // drives the others.
    Set("B", 0.1f);
    EXPECT_FLOAT_EQ(Get("A"), 0.5f);
    EXPECT_FLOAT_EQ(Get("C"), 0.5f);
    Set("A", 0.8f);
    EXPECT_FLOAT_EQ(Get("B"), 0.8f);
    EXPECT_FLOAT_EQ(Get("C"), 0.8f);

    // The link parameter only takes its state while a preset loads.
    mComponent.ClearEditCalls();
    Set("LINK", 0.0f);
    EXPECT_FALSE(Inside(*action).IsLinked());
    Set("LINK", 1.0f);
    EXPECT_TRUE(Inside(*action).IsLinked());
    // The two edits of LINK alone: switching on during a load sets the state without aligning the
    // members.
    EXPECT_EQ(PerformCalls(mComponent).size(), 2u);

    // Without a preset manager nothing counts as a preset load.
    mComponent.mHasPresetManager = false;
    // The loading flag is still set at this point. Since B now drives A, the flag must count only
    // when a preset manager exists.
    Set("B", 0.3f);
    EXPECT_FLOAT_EQ(Get("A"), 0.3f);
}

TEST_F(ParamLinkedTest, OndineCreatesNothingWhateverTheChildren)
{
    // Both children would be refused in a normal element, so a null result without an exception
    // shows that they are not examined. The value "0" acts like a missing attribute.
    EXPECT_EQ(Make(R"(<param_linked ondine="1"><bogus/><param/></param_linked>)"), nullptr);
    EXPECT_NE(Make(R"(<param_linked ondine="0"><param name="A"/></param_linked>)"), nullptr);
}

TEST_F(ParamLinkedTest, HostVisibleMembersOnlyOutsideSlot0)
{
    EXPECT_TRUE(ThrowsMessage(Creating(R"(<param_linked><param name="V"/></param_linked>)"),
                              "ParamLinked must be used with internal parameters only"));
    // M and N are as host-visible as V, but in slot 1 this is allowed.
    auto action = Make(R"(<param_linked><param name="M"/><param name="N"/></param_linked>)", 1);
    ASSERT_NE(action, nullptr);
    Set("M", 0.1f, 13, 1);
    EXPECT_FLOAT_EQ(Get("N", 1), 0.1f);
}

TEST_F(ParamLinkedTest, ReversedMemberRecordsItsMasterInItsDescriptor)
{
    auto action = Make(
        R"(<param_linked><param name="N"/><param name="M" master="1"/><param name="ROK" reverse="1"/></param_linked>)",
        1);
    ASSERT_NE(action, nullptr);
    // M is recorded although N comes first: the mark master="1" decides, not the position. The
    // field is signed because -1 stands for no master.
    EXPECT_EQ(mComponent.GetParamDescriptor(Id("ROK", 1)).mReversedLinkMaster, static_cast<std::int32_t>(Id("M", 1)));
    EXPECT_EQ(mComponent.GetParamDescriptor(Id("N", 1)).mReversedLinkMaster, -1);
}

// Slot 1 is used where the rule concerns reversed host-visible members. The case with ROK ahead of
// M shows that a master counts only if it precedes the reversed member.
TEST_F(ParamLinkedTest, FaultyElementsAreRefused)
{
    const struct
    {
        const char* mXml;
        std::uint32_t mSlot;
        const char* mMessage;
    } cases[] = {
        {R"(<param_linked ondine="yes"><param name="A"/></param_linked>)", 0,
         "Invalid argument for attribute ondine in node param_linked: required 0 or 1 instead of : yes"},
        {R"(<param_linked><param name="A" reverse="true"/></param_linked>)", 0,
         "Invalid argument for attribute reverse in node param: required 0 or 1 instead of : true"},
        {R"(<param_linked><param name="A" master="2"/></param_linked>)", 0,
         "Invalid argument for attribute master in node param: required 0 or 1 instead of : 2"},
        {R"(<param_linked link="DATA"><param name="A"/></param_linked>)", 0,
         "[ParamLinked] Link param must be a float param"},
        {R"(<param_linked><param name="A"/><parameter name="B"/></param_linked>)", 0,
         "[ParamLinked] Unknown node parameter"},
        {R"(<param_linked><param title="A"/></param_linked>)", 0, "Attribute (name) required not defined"},
        {R"(<param_linked><param name="A"/><param name="V"/></param_linked>)", 0,
         "ParamLinked must be used with internal parameters only"},
        {R"(<param_linked><param name="M" master="1"/><param name="RTX" reverse="1"/></param_linked>)", 1,
         "Reversed ParamLinked must be used with vst non transmitted to processor only"},
        {R"(<param_linked><param name="M" master="1"/><param name="RAUTO" reverse="1"/></param_linked>)", 1,
         "Reversed ParamLinked must be used with vst non automatable only"},
        {R"(<param_linked><param name="ROK" reverse="1"/><param name="M" master="1"/></param_linked>)", 1,
         "Reversed ParamLinked must be associated with a master parameter"},
        {R"(<param_linked link="LINK"><param name="A" reverse="1"/></param_linked>)", 0,
         "[ParamLinked] reverse and link_param does not work well together"},
        {R"(<param_linked link="LINK"></param_linked>)", 0, "[ParamLinked] Found no parameters to link "},
        {R"(<param_linked><param name="Nope"/></param_linked>)", 0, "[ParamLinked] param not found: Nope"},
        {R"(<param_linked link="Nope"><param name="A"/></param_linked>)", 0,
         "[ParamLinked] Link param not found: Nope"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mXml);
        EXPECT_TRUE(ThrowsMessage(Creating(c.mXml, c.mSlot), c.mMessage));
    }
    // A refused reversed member leaves its descriptor as it was.
    EXPECT_TRUE(ThrowsMessage(
        Creating(R"(<param_linked link="M"><param name="M" master="1"/><param name="ROK" reverse="1"/></param_linked>)",
                 1),
        "[ParamLinked] reverse and link_param does not work well together"));
    // M and ROK satisfy the rules for reversed members here, so the refusal comes from combining
    // reverse with a link. The descriptor must not have been written by then.
    EXPECT_EQ(mComponent.GetParamDescriptor(Id("ROK", 1)).mReversedLinkMaster, -1);
}

TEST_F(ParamLinkedTest, TextConstantsApplyToNames)
{
    mContext.mStringConstants["WHICH"] = "B";
    auto action = Make(R"(<param_linked link="LINK"><param name="A"/><param name="WHICH"/></param_linked>)");
    // Members keep the order of their elements, so index 1 is the one named through the constant.
    EXPECT_EQ(Inside(*action).GetMembers().at(1).mId, Id("B"));
}

TEST_F(ParamLinkedTest, DestroyingTheActionRemovesItsRegistrations)
{
    auto action = Make(R"(<param_linked link="LINK"><param name="A"/><param name="B"/></param_linked>)");
    // One registration for the link parameter and one per member. The cast asks for the listener
    // base, where the registrations are counted.
    EXPECT_EQ(Inside(static_cast<const Veloran::WrapperLib::IParamListener&>(*action)).GetNbRegistrations(), 3u);
    EXPECT_EQ(Inside(mComponent.GetNotifier()).GetNbListeners(Id("LINK")), 1u);
    action.reset();
    // The notifier must hold nothing for these parameters, or the next change would call a
    // destroyed object.
    for (const char* name : {"LINK", "A", "B"})
        EXPECT_EQ(Inside(mComponent.GetNotifier()).GetNbListeners(Id(name)), 0u) << name;
}

TEST_F(ParamLinkedTest, LinksThatReachEachOtherTerminate)
{
    // Each pair links the same parameters in both directions. In the second and third pair the two
    // actions contradict each other, one asking for x and the other for 1 - x, so the values can't
    // settle and something else has to end the exchange.
    const struct
    {
        const char* mFirst;
        const char* mSecond;
    } cases[] = {
        {R"(<param_linked><param name="A"/><param name="B"/></param_linked>)",
         R"(<param_linked><param name="B"/><param name="A"/></param_linked>)"},
        {R"(<param_linked><param name="A"/><param name="B" reverse="1"/></param_linked>)",
         R"(<param_linked><param name="B"/><param name="A"/></param_linked>)"},
        {R"(<param_linked><param name="A"/><param name="B"/><param name="C" reverse="1"/></param_linked>)",
         R"(<param_linked><param name="C"/><param name="A"/></param_linked>)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mSecond);
        auto first = Make(c.mFirst);
        auto second = Make(c.mSecond);
        mComponent.ClearEditCalls();
        Set("A", 0.3f);
        // 100 is a loose ceiling: the test asks that the exchange ends, not how many writes it
        // takes or which values remain.
        EXPECT_LT(PerformCalls(mComponent).size(), 100u);
        // Both stay usable.
        mComponent.ClearEditCalls();
        // A second edit from the other side shows that whatever stopped the first exchange was
        // released again.
        Set("B", 0.6f);
        EXPECT_LT(PerformCalls(mComponent).size(), 100u);
    }
}
} // namespace Veloran::WrapperLib::Testing
