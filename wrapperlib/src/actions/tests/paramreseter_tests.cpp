/*
 * Tests ParamReseter, which writes preset values to other parameters when a discrete master
 * parameter selects an item. The fixture describes the parameters, Make builds the action from
 * XML, and tests change the master either through Edit, which records the edit itself, or directly
 * through the notifier, which does not; the expected counts depend on that choice. A selection
 * writes the values of the chosen child and then those of the common all element. Repeated values,
 * bypass, undo replay and loading states hold resets back, and the action remembers the last
 * master value across them.
 */
#include "wrapperlib/src/actions/ParamReseter.h"
#include "wrapperlib/src/actions/tests/Inside.h"
#include "wrapperlib/src/actions/tests/ResetActionsTestSupport.h"

#include <cstring>
#include <stdexcept>

using Veloran::Inside;

namespace Veloran::WrapperLib::Testing
{
namespace
{
// Repeats the in-memory bytes of one float, which is the layout a data parameter has after a reset
// with datainitval and no type.
std::vector<std::uint8_t> FloatBytes(float value, std::size_t count)
{
    std::vector<std::uint8_t> bytes(count * sizeof(float));
    for (std::size_t i = 0; i < count; ++i)
        std::memcpy(bytes.data() + i * sizeof(float), &value, sizeof value);
    return bytes;
}

std::vector<std::uint8_t> BytesOf(const ParamValue& value)
{
    return std::vector<std::uint8_t>(value.GetData(), value.GetData() + value.GetSize());
}

// A listener that fails on every change.
class ThrowingListener : public IParamListener
{
public:
    void ParamChangedNotification(ParamId, const ParamValue&, ChangeSource) override
    {
        // Thrown from inside the notification, hence in the middle of a reset when the changed
        // parameter is one that the action writes.
        throw std::runtime_error("listener failure");
    }
};
} // namespace

class ParamReseterTest : public ActionFixture
{
protected:
    ParamReseterTest()
    {
        mBuilder.AddDiscrete("Mode", {"A", "B", "C"}, 0.0f);
        // P1 to P3 are added one after the other, because the form first="P1" nb="3" addresses a
        // run of neighbouring parameters.
        mBuilder.AddContinuous("P1", 0.5f);
        mBuilder.AddContinuous("P2", 0.5f);
        mBuilder.AddContinuous("P3", 0.5f);
        mBuilder.AddContinuous("Level", 0.5f);
        mBuilder.AddContinuous("Bypass", 0.0f);
        ParamMapping zeroToTen;
        zeroToTen.SetRange(0.0f, 10.0f);
        // The reset value 0.3 differs from the default 0.5, so a test can tell which of the two
        // was used.
        mBuilder.AddContinuous("Cutoff", 0.5f, false, zeroToTen).mResetValueNorm = 0.3f;
        // Five items lie 0.25 apart, so item 2 is 2 / 4 = 0.5.
        mBuilder.AddDiscrete("Items5", {"1", "2", "3", "4", "5"}, 0.0f);
        // Eight bytes hold exactly two floats. Odd has six bytes, no multiple of four, and must be
        // refused for float data.
        mBuilder.AddData("Table", std::vector<std::uint8_t>(8, 0xAA));
        mBuilder.AddData("Odd", std::vector<std::uint8_t>(6, 0));
        LoadSlot();
    }

    std::unique_ptr<ParamReseter> Make(const std::string& text)
    {
        // The XML ends with this call, so the action has to carry its reset values itself.
        XmlSnippet xml(text);
        return ParamReseter::Create(Creation(xml));
    }

    // Each item resets a different parameter, and item B also a data parameter, so the written ids
    // reveal which child was applied. Level is written for whichever item is chosen.
    static constexpr const char* kThreeModes = R"(<param_reseter src="Mode" bypass-param="Bypass">
        <child name="A"><param name="P1" defaultvalnorm="0.1"/></child>
        <child name="B"><param name="P2" defaultvalnorm="0.2"/><param name="Table" datainitval="0.25"/></child>
        <child name="C"><param name="P3" defaultvalnorm="0.3"/></child>
        <all><param name="Level" defaultvalnorm="0.9"/></all>
    </param_reseter>)";
};

TEST_F(ParamReseterTest, SelectingAnItemWritesItsValuesThenTheCommonOnes)
{
    auto action = Make(kThreeModes);
    mComponent.ClearEditCalls();
    Edit("Mode", 0.5f, 13);

    const auto calls = Performed();
    // The edit of Mode, then P2 and Table from child B, then Level. Values of the item come before
    // the common ones, and all of them carry the source of the master's change.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].mId, Id("P2"));
    EXPECT_EQ(calls[2].mId, Id("Table"));
    EXPECT_EQ(calls[3].mId, Id("Level"));
    for (std::size_t i = 1; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].mSource, 13) << i;
    EXPECT_FLOAT_EQ(ValueOf("P2"), 0.2f);
    EXPECT_FLOAT_EQ(ValueOf("Level"), 0.9f);
    // P1 belongs to child A and keeps its initial value.
    EXPECT_FLOAT_EQ(ValueOf("P1"), 0.5f);
    EXPECT_EQ(BytesOf(mComponent.FindParam(Id("Table"))->GetValue()), FloatBytes(0.25f, 2));
}

TEST_F(ParamReseterTest, TheSameItemTwiceResetsOnce)
{
    auto action = Make(kThreeModes);
    // Only the latest value is compared, so returning to 0.5 after 1.0 resets again, while an
    // immediate repeat does not.
    const struct
    {
        float mValue;
        bool mResets;
    } steps[] = {{0.5f, true}, {0.5f, false}, {1.0f, true}, {0.5f, true}, {0.5f, false}};
    for (const auto& step : steps)
    {
        mComponent.ClearEditCalls();
        // Stores and notifies whether or not the value changed.
        mComponent.GetNotifier().Notify(Id("Mode"), ParamValue(step.mValue), 13);
        // Notifying records no edit of the master, so an empty list means that nothing was reset.
        EXPECT_EQ(!Performed().empty(), step.mResets) << step.mValue;
    }
}

TEST_F(ParamReseterTest, SuspendedChangesResetNothingAndRecordTheValue)
{
    struct Case
    {
        const char* mWhat;
        ChangeSource mSource;
        // Switches the condition on or off in the component. The two source cases need no switch,
        // because the source passed to the notifier is what suspends them.
        std::function<void(FakeActionComponent&, bool)> mSet;
    };
    const Case cases[] = {
        {"change source 1", 1, [](FakeActionComponent&, bool) {}},
        {"change source 4", 4, [](FakeActionComponent&, bool) {}},
        {"preset load", 13, [](FakeActionComponent& c, bool on) { c.mLoadingPreset = on; }},
        {"state restore", 13, [](FakeActionComponent& c, bool on) { c.mSettingStateFromPresetData = on; }},
        {"slot view build", 13, [](FakeActionComponent& c, bool on) { c.mSlotRecords[2].mGuiBuilding = on; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // Each case gets a fresh action, which ends before the next one is built, so two never
        // listen at the same time.
        auto action = Make(kThreeModes);
        c.mSet(mComponent, true);
        mComponent.ClearEditCalls();
        // Sources 1 and 4 store silently through performEdit; the notifier
        // still tells the action of such changes when others make them.
        mComponent.GetNotifier().Notify(Id("Mode"), ParamValue(0.5f), c.mSource);
        EXPECT_TRUE(Performed().empty());
        c.mSet(mComponent, false);
        // The value equals the one seen while suspended. Had it not been recorded, this
        // notification would count as a change and reset late.
        mComponent.GetNotifier().Notify(Id("Mode"), ParamValue(0.5f), 13);
        EXPECT_TRUE(Performed().empty());
        // A different value resets, which shows that the suspension itself is over.
        mComponent.GetNotifier().Notify(Id("Mode"), ParamValue(1.0f), 13);
        EXPECT_FALSE(Performed().empty());
    }
}

TEST_F(ParamReseterTest, BypassParameterSwitchesResetsOff)
{
    auto action = Make(kThreeModes);
    // Bypass starts at 0.5: this value switches resets off and 0.49 below switches them on again.
    Edit("Bypass", 0.5f);
    EXPECT_TRUE(Inside(*action).IsBypassed());
    mComponent.ClearEditCalls();
    Edit("Mode", 0.5f);
    // The edit of Mode alone. The value is still remembered, which matters for the repeat further
    // down.
    EXPECT_EQ(Performed().size(), 1u);

    mComponent.ClearEditCalls();
    Edit("Bypass", 0.49f);
    EXPECT_FALSE(Inside(*action).IsBypassed());
    EXPECT_EQ(Performed().size(), 1u); // the bypass change alone
    Edit("Mode", 0.5f);
    EXPECT_EQ(Performed().size(), 2u); // same value as during the bypass: no reset
    Edit("Mode", 1.0f);
    // The count runs on since the last clear: one edit of Bypass, two of Mode, then P3 and Level
    // from item C, 5 in all.
    EXPECT_EQ(Performed().size(), 5u);
}

TEST_F(ParamReseterTest, UndoReplayResetsOnlyWithoutTheUndoBypass)
{
    // Lets the last case show that the attribute accepts a named constant as well as a literal.
    mContext.mNumericConstants["UNDO_BYPASS"] = 1.0;
    const struct
    {
        const char* mAttribute;
        bool mResets;
    } cases[] = {{"", true},
                 {R"(bypass-on-undo-redo="0")", true},
                 {R"(bypass-on-undo-redo="1")", false},
                 {R"(bypass-on-undo-redo="UNDO_BYPASS")", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mAttribute);
        // The children are empty, so Level is the one parameter a reset writes here.
        auto action = Make(std::string("<param_reseter src=\"Mode\" ") + c.mAttribute +
                           R"(><child name="A"/><child name="B"/><child name="C"/>
                              <all><param name="Level" defaultvalnorm="0.9"/></all></param_reseter>)");
        mComponent.mUndoSystem.mBusy = true;
        mComponent.ClearEditCalls();
        // Picks a value other than the remembered one. Otherwise the rule against repeats could
        // hold the reset back and hide the effect of the attribute.
        mComponent.GetNotifier().Notify(Id("Mode"),
                                        ParamValue(Inside(*action).GetLastMasterValue() == 0.5f ? 1.0f : 0.5f), 2);
        // At most the write of Level is counted, as the notification is no recorded edit.
        EXPECT_EQ(Performed().size(), c.mResets ? 1u : 0u);
        mComponent.mUndoSystem.mBusy = false;
    }
}

TEST_F(ParamReseterTest, ResetValuesFromEachKindOfDefault)
{
    auto action = Make(R"(<param_reseter src="Mode">
        <child name="A"/><child name="B"/><child name="C"/>
        <all>
          <param first="P1" nb="3" defaultvalnorm="0.125"/>
          <param name="Items5" default_item="2"/>
          <param name="Cutoff" defaultvalmapped="5"/>
          <param name="Cutoff"/>
          <param name="Table" datainitype="byte" datainitval="7"/>
          <param name="Table" datainitype="other" datainitval="7"/>
          <param name="Nope" defaultvalnorm="1"/>
        </all>
    </param_reseter>)");
    const auto& floats = Inside(*action).GetAllFloats();
    // Three from the run starting at P1, one for Items5 and two for Cutoff. Naming a parameter
    // twice gives two records rather than one merged record, and the unknown name gives none.
    ASSERT_EQ(floats.size(), 6u);
    EXPECT_EQ(floats[0].mId, Id("P1"));
    EXPECT_EQ(floats[1].mId, Id("P2"));
    EXPECT_EQ(floats[2].mId, Id("P3"));
    EXPECT_FLOAT_EQ(floats[2].mValue, 0.125f);
    EXPECT_FLOAT_EQ(floats[3].mValue, 0.5f); // item 2 of 5
    EXPECT_FLOAT_EQ(floats[4].mValue, 0.5f); // 5 over 0..10
    EXPECT_FLOAT_EQ(floats[5].mValue, 0.3f); // the descriptor's reset value
    const auto& data = Inside(*action).GetAllData();
    // The byte type fills all eight bytes with 7. An unrecognized type is not refused but yields
    // zeros, whatever datainitval says.
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].mBytes, std::vector<std::uint8_t>(8, 7));
    EXPECT_EQ(data[1].mBytes, std::vector<std::uint8_t>(8, 0));

    // The unknown name is dropped: nothing is written to a missing parameter.
    mComponent.ClearEditCalls();
    Edit("Mode", 1.0f);
    for (const auto& call : Performed())
        EXPECT_NE(call.mId, kUnknownParamId);
    // The edit of Mode, six floats and two data blocks: 1 + 6 + 2 = 9. Child C itself is empty.
    EXPECT_EQ(Performed().size(), 9u);
    EXPECT_FLOAT_EQ(ValueOf("P2"), 0.125f);
    EXPECT_FLOAT_EQ(ValueOf("Items5"), 0.5f);
}

TEST_F(ParamReseterTest, LoopsInsideTheElementPublishTheirVariables)
{
    // The loop bounds are inclusive, so 1 to 3 makes three children. All are named "A", which is
    // accepted: a name must be one of the items, but need not be unique. K is replaced inside the
    // name too, turning PK into P1 to P3, and K/10 gives 0.3 for the last.
    auto action = Make(R"(<param_reseter src="Mode">
        <for src="I" from="1" to="3"><child name="A"/></for>
        <all><for src="K" from="1" to="3"><param name="PK" defaultvalnorm="K/10"/></for></all>
    </param_reseter>)");
    ASSERT_EQ(Inside(*action).GetItemRecords().size(), 3u);
    const auto& floats = Inside(*action).GetAllFloats();
    ASSERT_EQ(floats.size(), 3u);
    EXPECT_EQ(floats[0].mId, Id("P1"));
    EXPECT_EQ(floats[2].mId, Id("P3"));
    EXPECT_FLOAT_EQ(floats[2].mValue, 0.3f);
}

TEST_F(ParamReseterTest, ResetsThatTriggerEachOtherEnd)
{
    // Each item's reset selects the other item of the same master.
    auto action = Make(R"(<param_reseter src="Mode">
        <child name="A"><param name="Mode" default_item="1"/></child>
        <child name="B"><param name="Mode" default_item="2"/></child>
        <child name="C"><param name="Mode" default_item="0"/></child>
    </param_reseter>)");
    mComponent.ClearEditCalls();
    // Selecting B writes item 2, which is 1.0 and selects C. That writes 0.0 for A, which writes
    // 0.5 for B again. The value differs at each step, so the rule against repeats can't break the
    // circle and the nesting limit has to.
    Edit("Mode", 0.5f);
    EXPECT_LE(Performed().size(), ParamReseter::kMaxNestedResets + 2);
    // More than two edits prove that the resets really nested, so the upper bound was not met by
    // doing nothing.
    EXPECT_GT(Performed().size(), 2u);
}

TEST_F(ParamReseterTest, AFailingListenerOfAResetParameterStaysInside)
{
    auto action = Make(kThreeModes);
    ThrowingListener listener;
    mComponent.RegisterParamListener(Id("P2"), &listener);
    // Child B writes P2, so the listener throws during the reset. The exception must not reach
    // whoever edited Mode, and the value of P2 is kept all the same.
    EXPECT_NO_THROW(Edit("Mode", 0.5f));
    EXPECT_FLOAT_EQ(ValueOf("P2"), 0.2f);
}

TEST_F(ParamReseterTest, ADestroyedActionResetsNothing)
{
    auto action = Make(kThreeModes);
    action.reset();
    mComponent.ClearEditCalls();
    Edit("Mode", 0.5f);
    // The edit of Mode alone; the destroyed action must no longer be registered for it.
    EXPECT_EQ(Performed().size(), 1u);
}

TEST_F(ParamReseterTest, RefusedElements)
{
    // A complete set of children gets a case past the count check, so that it fails on what its
    // all element holds.
    const std::string items = R"(<child name="A"/><child name="B"/><child name="C"/>)";
    const struct
    {
        // Owning strings, because many entries are joined with the items at run time and a plain
        // pointer would outlive the temporary text.
        std::string mXml;
        std::string mMessage;
    } cases[] = {
        {R"(<param_reseter/>)", "[ParamReseter] Attribute (src) required not defined"},
        {R"(<param_reseter src="Nope"/>)", "[ParamReseter] master param not found"},
        {R"(<param_reseter src="P1"/>)", "[ParamReseter] SrcParam must be discrete: P1 [param_reseter]"},
        {R"(<param_reseter src="Mode"><child/></param_reseter>)", "Attribute (name) required not defined"},
        {R"(<param_reseter src="Mode"><child name="D"/></param_reseter>)",
         "[ParamReseter] Child name:  D not in params names."},
        {R"(<param_reseter src="Mode"><kid/></param_reseter>)", "[ParamReseter] Unknown node kid"},
        {R"(<param_reseter src="Mode"><child name="A"/><child name="B"/></param_reseter>)",
         "[ParamReseter] Number of child:  2 != Numbers of param values: 3"},
        {R"(<param_reseter src="Mode">)" + items + R"(<child name="A"/></param_reseter>)",
         "[ParamReseter] Number of child:  4 != Numbers of param values: 3"},
        {R"(<param_reseter src="Mode">)" + items + R"(<all><param name="P1" first="P2" nb="1"/></all></param_reseter>)",
         "[ParamReseter] param must either have a \"name\" attribute, or have the \"first\" and \"nb\" attributes."},
        {R"(<param_reseter src="Mode">)" + items + R"(<all><param first="P2"/></all></param_reseter>)",
         "[ParamReseter] param must either have a \"name\" attribute, or have the \"first\" and \"nb\" attributes."},
        {R"(<param_reseter src="Mode">)" + items + R"(<all><param/></all></param_reseter>)",
         "[ParamReseter] param must either have a \"name\" attribute, or have the \"first\" and \"nb\" attributes."},
        {R"(<param_reseter src="Mode">)" + items + R"(<all><param name="Table"/></all></param_reseter>)",
         "[ParamReseter] When using data, you must provide a data reset value."},
        {R"(<param_reseter src="Mode">)" + items + R"(<all><param name="Odd" datainitval="1"/></all></param_reseter>)",
         "When using datainitval, the datasize should be a multiple of 4"},
        {R"(<param_reseter src="Mode">)" + items +
             R"(<all><param name="Table" datainitype="byte" datainitval="300"/></all></param_reseter>)",
         "byte datainitval must be between 0 and 255."},
        {R"(<param_reseter src="Mode">)" + items +
             R"(<all><param name="Table" datainitype="byte" datainitval="-1"/></all></param_reseter>)",
         "byte datainitval must be between 0 and 255."},
        {R"(<param_reseter src="Mode">)" + items +
             R"(<all><param name="P1" defaultvalnorm="0" default_item="1"/></all></param_reseter>)",
         "[ParamReseter] param P1: \"defaultvalnorm\", \"defaultvalmapped\", and \"default_item\" are exclusive."},
        {R"(<param_reseter src="Mode">)" + items +
             R"(<all><param name="P1" defaultvalmapped="0" default_item="1"/></all></param_reseter>)",
         "[ParamReseter] param P1: \"defaultvalnorm\", \"defaultvalmapped\", and \"default_item\" are exclusive."},
        {R"(<param_reseter src="Mode">)" + items +
             R"(<all><param name="Items5" default_item="5"/></all></param_reseter>)",
         "[ParamReseter] Items5: default_item 5 invalid. Parameter has 5 discrete values."},
        {R"(<param_reseter src="Mode">)" + items +
             R"(<all><param name="Items5" default_item="-1"/></all></param_reseter>)",
         "[ParamReseter] Items5: default_item -1 invalid. Parameter has 5 discrete values."},
        {R"(<param_reseter src="Mode">)" + items + R"(<all><param name="P1" default_item="0"/></all></param_reseter>)",
         "[ParamReseter] P1: default_item 0 invalid. Parameter has 0 discrete values."},
        {R"(<param_reseter src="Mode">)" + items + R"(<all><param first="P1" nb="1000000000"/></all></param_reseter>)",
         "[ParamReseter] param P1: nb 1000000000 goes beyond the slot's parameters."},
    };
    // Surplus children are refused here too: the number must match the items exactly. For P1 any
    // default_item is invalid, since a continuous parameter has 0 discrete values. The huge nb is
    // refused by comparing it with the slot's parameters.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mXml);
        mComponent.ClearEditCalls();
        EXPECT_TRUE(HasMessage(ErrorText([&] { Make(c.mXml); }), c.mMessage));
        // A refused element leaves nothing registered.
        Edit("Mode", 0.5f);
        // Returning to 0 gives the next case the same starting point, and both edits change the
        // value. A leftover action could therefore react, which would raise the count above the
        // two edits.
        Edit("Mode", 0.0f);
        EXPECT_EQ(Performed().size(), 2u);
    }
}

TEST_F(ParamReseterTest, ExpressionErrorsRefuseTheElement)
{
    // ErrorText gives the compared text when nothing was thrown, so this asks for some error on
    // the incomplete expression and leaves its wording open.
    EXPECT_NE(ErrorText([&] {
                  Make(R"(<param_reseter src="Mode"><child name="A"/><child name="B"/><child name="C"/>
                          <all><param name="P1" defaultvalnorm="1+"/></all></param_reseter>)");
              }),
              "<no exception>");
}
} // namespace Veloran::WrapperLib::Testing
