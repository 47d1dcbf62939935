#include "wrapperlib/src/actions/ParamSplitter.h"
#include "wrapperlib/src/actions/tests/Inside.h"
#include "wrapperlib/src/actions/tests/LimitTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Veloran::Inside;

namespace Veloran::WrapperLib::Testing
{
namespace
{
std::vector<std::string> Items(int count)
{
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i)
        items.push_back("item " + std::to_string(i));
    return items;
}

// Slot 0 holds: Selector (16 items), Sel8 (8 items), Single (1 item), Four
// and Four2 (4 items), Five (5 items), Level and Level2 (continuous).
class ParamSplitterTest : public ::testing::Test
{
protected:
    ParamSplitterTest()
    {
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        builder.AddDiscrete("Selector", Items(16), 0.0f);
        builder.AddDiscrete("Sel8", Items(8), 0.0f);
        builder.AddDiscrete("Single", Items(1), 0.0f);
        builder.AddDiscrete("Four", Items(4), 0.0f);
        builder.AddDiscrete("Four2", Items(4), 0.0f);
        builder.AddDiscrete("Five", Items(5), 0.0f);
        builder.AddContinuous("Level", 0.0f);
        builder.AddContinuous("Level2", 0.0f);
        mComponent.SetSlotInstrument(0, mInstrument);
        mContext.mStringConstants["TARGET"] = "Four";
    }

    std::unique_ptr<ParamSplitter> Make(const std::string& xml)
    {
        XmlSnippet snippet(xml);
        return ParamSplitter::Create(WithElement(mComponent.Frame(0, mContext), snippet.Root()));
    }

    ParamId Id(const std::string& name)
    {
        return InstrumentDescBuilder(InstrumentDescBuilder::Get(mInstrument)).IdOf(name);
    }
    float Value(const std::string& name) { return mComponent.GetParamValue(Id(name)); }
    void Set(const std::string& name, float value, ChangeSource source = kChangeSourceInternal)
    {
        mComponent.performEdit(source, Id(name), ParamValue(value));
    }

    std::uint32_t mInstrument = 0;
    ReservedActionComponent mComponent;
    ActionParsingContext mContext;
};
} // namespace

TEST(ParamSplitterPattern, ParsesBitsAndVariables)
{
    struct Case
    {
        std::string pattern;
        std::uint32_t value;
        std::uint32_t mask;
        std::map<char, std::pair<std::uint64_t, std::uint64_t>> variables;
    };
    const std::vector<Case> cases = {
        {"1ab?", 8, 8, {{'a', {2, 3}}, {'b', {1, 2}}}},
        {"0aa", 0, 4, {{'a', {0, 2}}}},
        {"", 0, 0, {}},
        {"10?1", 9, 13, {}},
        {"xxxx", 0, 0, {{'x', {0, 4}}}},
        {"1" + std::string(31, '?'), 0x80000000u, 0x80000000u, {}},
        {std::string(32, 'v'), 0, 0, {{'v', {0, 32}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        const ParamSplitter::BitPattern pattern = ParamSplitter::ParseBitPattern(c.pattern);
        EXPECT_EQ(pattern.mValueBits, c.value);
        EXPECT_EQ(pattern.mMaskBits, c.mask);
        ASSERT_EQ(pattern.mVariables.size(), c.variables.size());
        for (const auto& [name, range] : c.variables)
        {
            ASSERT_EQ(pattern.mVariables.count(name), 1u);
            EXPECT_EQ(pattern.mVariables.at(name).mLowestBit, range.first);
            EXPECT_EQ(pattern.mVariables.at(name).mEndBit, range.second);
        }
    }
}

TEST(ParamSplitterPattern, RefusesLongAndSplitPatterns)
{
    const std::string tooLong(33, '?');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {tooLong, "[param_splitter] bit_pattern is too long: " + tooLong},
        {"a?a", "[param_splitter] pattern for variable a is not continguous: a?a"},
        {"ab1a", "[param_splitter] pattern for variable a is not continguous: ab1a"},
    };
    for (const auto& [pattern, message] : cases)
        EXPECT_EQ(ThrownMessage([&, &pattern = pattern] { ParamSplitter::ParseBitPattern(pattern); }), message)
            << pattern;
}

TEST(ParamSplitterPattern, ExtractsVariableValues)
{
    const ParamSplitter::BitPattern pattern = ParamSplitter::ParseBitPattern("1ab?");
    EXPECT_EQ(ParamSplitter::ExtractBits(14, pattern.mVariables.at('a')), 1u);
    EXPECT_EQ(ParamSplitter::ExtractBits(14, pattern.mVariables.at('b')), 1u);
    EXPECT_EQ(ParamSplitter::ExtractBits(10, pattern.mVariables.at('a')), 0u);
    const ParamSplitter::BitPattern wide = ParamSplitter::ParseBitPattern(std::string(32, 'v'));
    EXPECT_EQ(ParamSplitter::ExtractBits(0xFFFFFFFFu, wide.mVariables.at('v')), 0xFFFFFFFFu);
}

TEST_F(ParamSplitterTest, CreationErrors)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(<param_splitter param="Nothing"/>)", "[param_splitter] source param not found"},
        {R"(<param_splitter param="Level"/>)", "[param_splitter] source param must be discrete: Level"},
        {R"(<param_splitter/>)", "Attribute (param) required not defined"},
        {R"(<param_splitter param="Selector"><other/></param_splitter>)", "[param_splitter] unknown node 'other'"},
        {R"(<param_splitter param="Selector"><case param="Four" value="1"/></param_splitter>)",
         "Attribute (bit_pattern) required not defined"},
        {R"(<param_splitter param="Selector"><case bit_pattern="a" value="1"/></param_splitter>)",
         "Attribute (param) required not defined"},
        {R"(<param_splitter param="Selector"><case bit_pattern="a" param="Four"/></param_splitter>)",
         "Attribute (value) required not defined"},
        {R"(<param_splitter param="Selector"><case bit_pattern="a?a" param="Four" value="1"/></param_splitter>)",
         "[param_splitter] pattern for variable a is not continguous: a?a"},
        {R"(<param_splitter param="Selector"><case bit_pattern="ab" param="Four" value="1" merge="1"/></param_splitter>)",
         "Only 1 variable is allowed when using the `merge` attribute "},
        {R"(<param_splitter param="Selector"><case bit_pattern="11" param="Four" value="1" merge="1"/></param_splitter>)",
         "Only 1 variable is allowed when using the `merge` attribute "},
        {R"(<param_splitter param="Selector"><case bit_pattern="1aa" param="Level" value="1" merge="1"/></param_splitter>)",
         "Parameter declared with attribute `merge` are required to be discrete: `Level`"},
        {R"(<param_splitter param="Sel8"><case bit_pattern="1aa" param="Five" value="_a_" merge="1"/></param_splitter>)",
         "The value does not fit in the bit pattern"},
        {R"(<param_splitter param="Selector"><case bit_pattern="a" param="Nothing" value="1"/></param_splitter>)",
         "[param_splitter] target param not found: Nothing"},
        {R"(<param_splitter param="Selector"><case bit_pattern="a" param="Four" value="1" merge="yes"/></param_splitter>)",
         "Invalid argument for attribute merge in node case: required 0 or 1 instead of : yes"},
    };
    for (const auto& [xml, message] : cases)
        EXPECT_EQ(ThrownMessage([&, xml = xml] { Make(xml); }), message) << xml;
}

TEST_F(ParamSplitterTest, FirstMatchingCaseComputesItsTarget)
{
    auto splitter = Make(R"(<param_splitter param="Selector">
        <case bit_pattern="0aa" param="Level" value="_a_"/>
        <case bit_pattern="1ab?" param="TARGET" value="(_a_*2)+_b_"/>
        <case bit_pattern="????" param="Level2" value="_a_ + 1"/>
    </param_splitter>)");
    struct Case
    {
        int index;
        const char* target;
        float expected;
    };
    // 14 = 1110: a = 1, b = 1, 3 on a 4-item target is its last item.
    // 0aa only looks at the 3 lowest bits: 8 = 1000 and 9 = 1001 match it.
    const std::vector<Case> cases = {
        {14, "Four", 1.0f}, {12, "Four", 2.0f / 3.0f}, {13, "Four", 2.0f / 3.0f},
        {3, "Level", 1.0f}, {8, "Level", 0.0f},        {9, "Level", 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        Set("Four", 0.5f);
        Set("Level", 0.5f);
        Set("Selector", static_cast<float>(c.index) / 15.0f);
        EXPECT_FLOAT_EQ(Value(c.target), c.expected);
    }
    // 6 = 0110: bit 2 must be 0 for the first case and the second needs bit
    // 3; the third has no variable a, so its expression fails: nothing is
    // written and the edit itself still goes through.
    Set("Level2", 0.25f);
    mComponent.ClearEditCalls();
    Set("Selector", 6.0f / 15.0f);
    EXPECT_FLOAT_EQ(Value("Selector"), 6.0f / 15.0f);
    EXPECT_FLOAT_EQ(Value("Level2"), 0.25f);
    EXPECT_EQ(mComponent.GetEditCalls().size(), 1u);
}

TEST_F(ParamSplitterTest, ResultsAreClampedAndDiscreteTargetsScaled)
{
    auto splitter = Make(R"(<param_splitter param="Selector">
        <case bit_pattern="1ab?" param="Level" value="(_a_*2)+_b_"/>
        <case bit_pattern="01??" param="Level" value="0-5"/>
        <case bit_pattern="001?" param="Level" value="0.25"/>
        <case bit_pattern="000?" param="Four" value="2.9"/>
    </param_splitter>)");
    const std::vector<std::pair<int, std::pair<const char*, float>>> cases = {
        {14, {"Level", 1.0f}},
        {5, {"Level", 0.0f}},
        {2, {"Level", 0.25f}},
        {1, {"Four", 2.0f / 3.0f}},
    };
    for (const auto& [index, expected] : cases)
    {
        SCOPED_TRACE(index);
        Set("Selector", static_cast<float>(index) / 15.0f);
        EXPECT_FLOAT_EQ(Value(expected.first), expected.second);
    }
}

TEST_F(ParamSplitterTest, InvWritesTheComplementOfTheTarget)
{
    auto splitter = Make(
        R"(<param_splitter param="Selector"><case bit_pattern="????" param="Level" value="INV"/></param_splitter>)");
    const std::vector<std::pair<float, float>> cases = {{0.25f, 0.75f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
    for (const auto& [before, after] : cases)
    {
        Set("Level", before);
        Set("Selector", 0.0f);
        EXPECT_FLOAT_EQ(Value("Level"), after) << before;
    }
}

TEST_F(ParamSplitterTest, SplitPassesTheChangeSourceOn)
{
    auto splitter =
        Make(R"(<param_splitter param="Selector"><case bit_pattern="????" param="Level" value="1"/></param_splitter>)");
    mComponent.ClearEditCalls();
    Set("Selector", 1.0f, 17);
    ASSERT_EQ(mComponent.GetEditCalls().size(), 2u);
    EXPECT_EQ(mComponent.GetEditCalls()[1].mId, Id("Level"));
    EXPECT_EQ(mComponent.GetEditCalls()[1].mSource, 17);
}

TEST_F(ParamSplitterTest, SingleItemSourceAlwaysSplitsIndexZero)
{
    auto splitter = Make(R"(<param_splitter param="Single">
        <case bit_pattern="aa" param="Four" value="_a_ + 2" merge="1"/>
    </param_splitter>)");
    for (const float v : {0.0f, 0.5f, 1.0f})
    {
        Set("Four", 0.0f);
        Set("Single", v);
        EXPECT_FLOAT_EQ(Value("Four"), 2.0f / 3.0f) << v;
    }
    // Every merge writes 0.
    for (const float v : {0.0f, 0.4f, 1.0f})
    {
        Set("Single", 1.0f, kChangeSourceStoreOnly);
        Set("Four", v);
        EXPECT_FLOAT_EQ(Value("Single"), 0.0f) << v;
    }
}

TEST_F(ParamSplitterTest, MergeTargetWritesItsIndexIntoTheSource)
{
    auto splitter = Make(R"(<param_splitter param="Sel8">
        <case bit_pattern="1aa" param="Four" value="_a_" merge="1"/>
    </param_splitter>)");
    struct Case
    {
        float target;
        float source;
    };
    // Index 2 of the target: values from 0.5 up to, not including, 0.75.
    const std::vector<Case> cases = {{0.5f, 6.0f / 7.0f}, {0.74f, 6.0f / 7.0f}, {0.0f, 4.0f / 7.0f}, {1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        Set("Sel8", 0.0f, kChangeSourceStoreOnly);
        Set("Four", c.target);
        EXPECT_FLOAT_EQ(Value("Sel8"), c.source) << c.target;
    }
}

TEST_F(ParamSplitterTest, MergeIgnoresSourcesFourFiveAndSix)
{
    auto splitter = Make(R"(<param_splitter param="Sel8">
        <case bit_pattern="1aa" param="Four" value="_a_" merge="1"/>
    </param_splitter>)");
    for (const ChangeSource source : {4, 5, 6})
    {
        Set("Sel8", 0.0f, kChangeSourceStoreOnly);
        mComponent.ClearEditCalls();
        Set("Four", 0.5f, source);
        EXPECT_FLOAT_EQ(Value("Sel8"), 0.0f) << source;
        EXPECT_EQ(mComponent.GetEditCalls().size(), 1u) << source;
    }
}

TEST_F(ParamSplitterTest, WriteBackUsesTheFirstMergeCaseOfTheTarget)
{
    auto splitter = Make(R"(<param_splitter param="Sel8">
        <case bit_pattern="0ab" param="Four" value="_a_"/>
        <case bit_pattern="1aa" param="Four" value="_a_" merge="1"/>
    </param_splitter>)");
    Set("Four", 0.25f);
    EXPECT_FLOAT_EQ(Value("Sel8"), 5.0f / 7.0f);
}

TEST_F(ParamSplitterTest, SourceAndMergeTargetSettleWithoutLooping)
{
    auto splitter = Make(R"(<param_splitter param="Sel8">
        <case bit_pattern="1aa" param="Four" value="_a_" merge="1"/>
        <case bit_pattern="0aa" param="Four2" value="_a_" merge="1"/>
    </param_splitter>)");
    mComponent.ClearEditCalls();
    Set("Sel8", 5.0f / 7.0f); // 101: a = 1
    EXPECT_FLOAT_EQ(Value("Four"), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Value("Sel8"), 5.0f / 7.0f);
    // Source, target, the target's write-back; the write-back is not split again.
    EXPECT_EQ(mComponent.GetEditCalls().size(), 3u);
    Set("Four2", 1.0f); // 0aa with a = 3
    EXPECT_FLOAT_EQ(Value("Sel8"), 3.0f / 7.0f);
}

TEST_F(ParamSplitterTest, WriteBackIsClampedToTheSourceRange)
{
    // Five items: 1aa describes indexes up to 7.
    auto splitter = Make(R"(<param_splitter param="Five">
        <case bit_pattern="1aa" param="Four" value="_a_" merge="1"/>
    </param_splitter>)");
    Set("Four", 1.0f);
    EXPECT_FLOAT_EQ(Value("Five"), 1.0f);
}

TEST_F(ParamSplitterTest, DestroyedSplitterNoLongerListens)
{
    auto splitter =
        Make(R"(<param_splitter param="Selector"><case bit_pattern="????" param="Level" value="1"/></param_splitter>)");
    splitter.reset();
    Set("Level", 0.0f);
    Set("Selector", 1.0f);
    EXPECT_FLOAT_EQ(Value("Level"), 0.0f);
}

TEST_F(ParamSplitterTest, ReadFromAnActionFileElement)
{
    XmlSnippet snippet(R"(<rootnode><param_splitter param="Selector">
        <for src="BIT" from="0" to="1"><case bit_pattern="???BIT" param="Level" value="0.5"/></for>
    </param_splitter></rootnode>)");
    SlotRecord& record = *mComponent.GetSlotRecord(0);
    ActionFileParsingHelper::ReadActionElements(snippet.Root(), mComponent.Frame(0, mContext));
    ASSERT_EQ(record.mActions.size(), 1u);
    auto* splitter = dynamic_cast<ParamSplitter*>(record.mActions[0].get());
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(Inside(*splitter).GetCases().size(), 2u);
}
} // namespace Veloran::WrapperLib::Testing
