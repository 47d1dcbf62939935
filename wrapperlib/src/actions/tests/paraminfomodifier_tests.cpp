/*
 * Tests how ParamInfoModifier changes the name, unit, mapping and default of one parameter when a
 * discrete parameter moves. The fixture describes a slot with Shape as source and Knob as
 * destination, and Make builds an action from an XML text. A test then edits Shape, the action
 * picks the child record at value x (items - 1), and the test reads Knob, its descriptor or the
 * recorded edits. The returned action has to be kept in a local, because its listening ends with
 * it. Recorded edits include the test's own, so the expected counts start at one.
 */
#include "basictools/math/mapping/PotardMapping.h"
#include "basictools/tests/Inside.h"
#include "wrapperlib/src/Params/tests/Inside.h"
#include "wrapperlib/src/actions/ParamInfoModifier.h"
#include "wrapperlib/src/actions/tests/Inside.h"
#include "wrapperlib/src/actions/tests/ResetActionsTestSupport.h"

using Veloran::Inside;

namespace Veloran::WrapperLib::Testing
{
class ParamInfoModifierTest : public ActionFixture
{
protected:
    // Shape has three items, so 0, 0.5 and 1 select records 0, 1 and 2. Knob and Level are both
    // continuous: Knob is the usual destination, while Level serves as a bystander and as a source
    // that must be refused.
    ParamInfoModifierTest()
    {
        mBuilder.AddDiscrete("Shape", {"Saw", "Square", "Noise"}, 0.0f);
        mBuilder.AddContinuous("Knob", 0.5f);
        mBuilder.AddContinuous("Level", 0.5f);
        // Attributes refer to this table by its key "Steps". Its ends, 1 and 8, become the range
        // of a mapping built from it.
        Descriptions().mMappingTables["Steps"] =
            std::make_unique<MappingTools::TablePotardMapping>(std::vector<float>{1.0f, 2.0f, 4.0f, 8.0f});
        LoadSlot();
        // The constants stand in for attribute text: a child named RES_NAME shows up as
        // "Resonance", and a mapping-max of TOP reads as 100.
        mContext.mStringConstants["RES_NAME"] = "Resonance";
        mContext.mNumericConstants["TOP"] = 100.0;
    }

    std::unique_ptr<ParamInfoModifier> Make(const std::string& text)
    {
        // The snippet is a local and ends with this call, so the returned action has to work
        // without the XML it was built from.
        XmlSnippet xml(text);
        return ParamInfoModifier::Create(Creation(xml));
    }

    BaseParameter& Knob() { return *mComponent.FindParam(Id("Knob")); }
    // The mapping is read from the descriptor, whereas name, unit and default are read from the
    // parameter object; a record has to reach both.
    const ParameterDescriptor& KnobDescriptor() { return mComponent.GetParamDescriptor(Id("Knob")); }

    // One child per Shape item, each leaving out different attributes, so that tests can tell what
    // a record overwrites from what it leaves alone. The mapped default 50 over 0..TOP gives 50 /
    // 100 = 0.5 normalized.
    static constexpr const char* kModes = R"(<param_info_modifier src="Shape" dest="Knob">
        <child name="Cutoff" mapping-min="0" mapping-max="TOP" unit="Hz" defaultvalmapped="50" reset_on_change="0"/>
        <child name="RES_NAME" defaultvalnorm="0.25"/>
        <child name="Drive" reset_on_change="1"/>
    </param_info_modifier>)";
};

TEST_F(ParamInfoModifierTest, EachItemAppliesItsRecord)
{
    auto action = Make(kModes);
    ASSERT_EQ(Inside(*action).GetItemRecords().size(), 3u);

    // Item 0: name, mapping, unit, default, and the reset ("0" still resets).
    mComponent.ClearEditCalls();
    Edit("Shape", 0.0f);
    EXPECT_EQ(Knob().GetName(), "Cutoff");
    EXPECT_EQ(Inside(Knob()).GetUnit(), "Hz");
    EXPECT_FLOAT_EQ(KnobDescriptor().mMapping.GetMax(), 100.0f);
    EXPECT_FLOAT_EQ(Knob().GetDefaultNormalized(), 0.5f);
    auto calls = Performed();
    // The first call is the edit of Shape itself and the second is the reset of Knob. The reset
    // carries the internal source instead of the one used for Shape.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].mId, Id("Knob"));
    EXPECT_EQ(calls[1].mSource, kChangeSourceInternal);
    EXPECT_FLOAT_EQ(calls[1].mValue.GetFloat(), 0.5f);

    // 0.5 x 2 selects item 1: a text constant as name, the unit stays, no reset.
    mComponent.ClearEditCalls();
    Edit("Shape", 0.5f);
    EXPECT_EQ(Knob().GetName(), "Resonance");
    EXPECT_EQ(Inside(Knob()).GetUnit(), "Hz");
    EXPECT_FLOAT_EQ(Knob().GetDefaultNormalized(), 0.25f);
    EXPECT_EQ(Performed().size(), 1u);

    // Item 2 resets on change but has no default: the value is never written.
    mComponent.ClearEditCalls();
    Edit("Shape", 1.0f);
    EXPECT_EQ(Knob().GetName(), "Drive");
    // Still the 0.25 that item 1 set, since a record without a default leaves the previous one
    // standing.
    EXPECT_FLOAT_EQ(Knob().GetDefaultNormalized(), 0.25f);
    EXPECT_EQ(Performed().size(), 1u);
}

TEST_F(ParamInfoModifierTest, PresentationFollowsEveryChangeSource)
{
    auto action = Make(kModes);
    // A preset load must not hold back the presentation, so the flag stays set for all three
    // sources.
    mComponent.mLoadingPreset = true;
    for (const ChangeSource source : {0, 2, 13})
    {
        SCOPED_TRACE(source);
        // Going through item 0 first makes the name change in each round. Without it the second
        // and third rounds would start at "Resonance" and prove nothing.
        Edit("Shape", 0.0f, source);
        Edit("Shape", 0.5f, source);
        EXPECT_EQ(Knob().GetName(), "Resonance");
    }
}

TEST_F(ParamInfoModifierTest, DefaultsFromTheChildMapping)
{
    // Mapped defaults are normalized through the child's own mapping and limited to 0..1: 2.5 over
    // 0..10 gives 0.25, 500 gives 1 and -3 gives 0. In the table, 8 is the last step and gives 1.
    // Text that is no number counts as 0.
    const struct
    {
        const char* mAttributes;
        float mDefault;
    } cases[] = {
        {R"(mapping-min="0" mapping-max="10" defaultvalmapped="2.5")", 0.25f},
        {R"(mapping-min="0" mapping-max="10" defaultvalmapped="500")", 1.0f},
        {R"(mapping-min="0" mapping-max="10" defaultvalmapped="-3")", 0.0f},
        {R"(mapping-table="Steps" defaultvalmapped="8")", 1.0f},
        {R"(defaultvalnorm="0.75")", 0.75f},
        {R"(defaultvalnorm="abc")", 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        // The children Y and Z are there to reach the three items of Shape; with X alone the
        // element would be refused.
        auto action = Make(std::string(R"(<param_info_modifier src="Shape" dest="Knob"><child name="X" )") +
                           c.mAttributes + R"(/><child name="Y"/><child name="Z"/></param_info_modifier>)");
        ASSERT_TRUE(Inside(*action).GetItemRecords()[0].mDefault.has_value());
        EXPECT_FLOAT_EQ(*Inside(*action).GetItemRecords()[0].mDefault, c.mDefault);
    }
}

TEST_F(ParamInfoModifierTest, MappingAttributesOfTheChild)
{
    // The raw string needs the X delimiter because the text Exp(3)" contains the sequence that
    // would end a plain raw string.
    auto action = Make(R"X(<param_info_modifier src="Shape" dest="Knob">
        <child name="A" mapping="Exp(3)" mapping-min="20" mapping-max="20000" mapping-precision="2"
               mapping-flipped="1"/>
        <child name="B" mapping-table="Steps"/>
        <child name="C"/>
    </param_info_modifier>)X");
    const auto& records = Inside(*action).GetItemRecords();
    ASSERT_TRUE(records[0].mMapping.has_value());
    EXPECT_FLOAT_EQ(records[0].mMapping->GetMin(), 20.0f);
    EXPECT_FLOAT_EQ(records[0].mMapping->GetMax(), 20000.0f);
    EXPECT_EQ(records[0].mMapping->GetPrecision(), 2);
    // No attribute of its own is given for the fine tune precision; it is expected to match
    // mapping-precision.
    EXPECT_EQ(records[0].mMapping->GetFineTunePrecision(), 2);
    EXPECT_TRUE(Inside(*records[0].mMapping).IsFlipped());
    ASSERT_TRUE(records[1].mMapping.has_value());
    EXPECT_FLOAT_EQ(records[1].mMapping->GetMin(), 1.0f);
    EXPECT_FLOAT_EQ(records[1].mMapping->GetMax(), 8.0f);
    // Absent attributes stay empty in the record instead of taking defaults, which is what lets
    // applying it leave the earlier mapping and unit untouched.
    EXPECT_FALSE(records[2].mMapping.has_value());
    EXPECT_FALSE(records[2].mUnit.has_value());
    EXPECT_FALSE(records[2].mResetOnChange);

    Edit("Shape", 0.5f);
    EXPECT_FLOAT_EQ(KnobDescriptor().mMapping.GetMax(), 8.0f);
    // A record without mapping leaves the last one in place.
    Edit("Shape", 1.0f);
    EXPECT_FLOAT_EQ(KnobDescriptor().mMapping.GetMax(), 8.0f);
}

TEST_F(ParamInfoModifierTest, MoreChildrenThanItemsAreAccepted)
{
    auto action = Make(R"(<param_info_modifier src="Shape" dest="Knob">
        <child name="A"/><child name="B"/><child name="C"/><child name="D"/></param_info_modifier>)");
    Edit("Shape", 1.0f);
    // 1.0 x 2 selects index 2, so the fourth child can't be reached. Surplus children are
    // tolerated, whereas too few are refused.
    EXPECT_EQ(Knob().GetName(), "C");
}

TEST_F(ParamInfoModifierTest, ValuesOutsideTheItemsChangeNothing)
{
    auto action = Make(kModes);
    Edit("Shape", 0.5f);
    for (const float value : {-0.5f, 1.5f})
    {
        // Notifying directly hands the action the raw value. -0.5 x 2 is -1 and 1.5 x 2 is 3, both
        // outside the indices 0..2, so no record may be applied.
        mComponent.GetNotifier().Notify(Id("Shape"), ParamValue(value), 13);
        EXPECT_EQ(Knob().GetName(), "Resonance") << value;
    }
}

TEST_F(ParamInfoModifierTest, OnlyTheSourceIsWatched)
{
    auto action = Make(kModes);
    mComponent.ClearEditCalls();
    Edit("Knob", 0.1f);
    Edit("Level", 0.1f);
    EXPECT_EQ(Performed().size(), 2u);
    // The name is also unchanged by creation: records take effect on a change of Shape, not when
    // the action is built.
    EXPECT_EQ(Knob().GetName(), "Knob");
}

TEST_F(ParamInfoModifierTest, RefusedElements)
{
    // A full set of children, so that the case using Level as source can't fail for their number.
    const std::string items = R"(<child name="A"/><child name="B"/><child name="C"/>)";
    const struct
    {
        std::string mXml;
        std::string mMessage;
    } cases[] = {
        {R"(<param_info_modifier dest="Knob"/>)", "[DISCRETE PARAM CONVERTER] Attribute (src) required not defined"},
        {R"(<param_info_modifier src="Shape"/>)", "[DISCRETE PARAM CONVERTER] Attribute (dest) required not defined"},
        {R"(<param_info_modifier src="Nope" dest="Knob"/>)", "[DISCRETE PARAM CONVERTER] src param not found: Nope"},
        {R"(<param_info_modifier src="Shape" dest="RES_NAME"/>)",
         "[DISCRETE PARAM CONVERTER] dest param not found: Resonance"},
        {R"(<param_info_modifier src="Shape" dest="Knob"><kid/></param_info_modifier>)",
         "[DISCRETE PARAM CONVERTER] Unknown node kid"},
        {R"(<param_info_modifier src="Shape" dest="Knob"><child/></param_info_modifier>)",
         "Attribute (name) required not defined"},
        {R"(<param_info_modifier src="Shape" dest="Knob"><child name="X" defaultvalnorm="0" mapping-min="0" mapping-max="1" defaultvalmapped="0"/></param_info_modifier>)",
         "Param X: can't have both defaultvalnorm and defaultvalmapped."},
        {R"(<param_info_modifier src="Shape" dest="Knob"><child name="X" defaultvalmapped="0"/></param_info_modifier>)",
         "Param X: can't defaultvalmapped without a mapping."},
        {R"(<param_info_modifier src="Shape" dest="Knob"><child name="X" mapping="linear" mapping-min="0"/></param_info_modifier>)",
         "X: Attribute (mapping-max) required not defined"},
        {R"(<param_info_modifier src="Shape" dest="Knob"><child name="X" mapping-table="Missing"/></param_info_modifier>)",
         "mapping-table 'Missing' not found."},
        {R"(<param_info_modifier src="Shape" dest="Knob"><child name="X" mapping-table="Steps" mapping-min="0"/></param_info_modifier>)",
         "mapping-table is not compatible with mapping, mapping-min, and mapping-max."},
        {R"(<param_info_modifier src="Shape" dest="Knob"><child name="A"/><child name="B"/></param_info_modifier>)",
         "[DISCRETE PARAM CONVERTER] Number of child: 2 < Numbers of param values: 3"},
        {R"(<param_info_modifier src="Level" dest="Knob">)" + items + "</param_info_modifier>",
         "[DISCRETE PARAM CONVERTER] src param must be discrete: Level"},
    };
    // Several cases have too few children and still expect another message: the parameter lookups
    // and the checks on single children come before the count.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mXml);
        EXPECT_TRUE(HasMessage(ErrorText([&] { Make(c.mXml); }), c.mMessage));
    }
    // Nothing stays registered after a refusal.
    Edit("Shape", 0.5f);
    // 0.5 would select the second record, so an unchanged name shows that no half-built action is
    // still listening.
    EXPECT_EQ(Knob().GetName(), "Knob");
}
} // namespace Veloran::WrapperLib::Testing
