/*
 * Exercises the readers that turn mapping XML into ranges, conditions, destination lists and a
 * naming record, and the resolver that then picks the parameter a destination stands for. Most
 * tests parse a small fragment, hand its root element to a reader, and compare either the filled
 * structures or the text of the exception thrown. The resolver test goes one step further and
 * evaluates loaded conditions against a fake source of fixed parameter values.
 */
#include "basictools/xml_tools.h"
#include "wrapperlib/src/Macros/ParamMappingInstrumentData.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

using namespace Veloran::WrapperLib;

namespace
{
// A parsed fragment whose first element is handed to the readers.
struct Fragment
{
    // Root() points into the tree held by mDocument, so a Fragment has to stay alive for as long
    // as a reader works on it.
    explicit Fragment(const std::string& xml) : mDocument(std::make_unique<XmlTools::XmlFileDocument>(xml, "test")) {}
    const XmlTools::Node* Root() const { return mDocument->Root; }
    std::unique_ptr<XmlTools::XmlFileDocument> mDocument;
};

// Returns the text of the exception, or an empty string when nothing is thrown. The bool result is
// dropped, so a fragment that yields no destination but reads without error also counts as fine.
std::string ErrorOf(const std::string& xml)
{
    Fragment fragment(xml);
    MappingDestinationList list;
    ParamMappingInstrumentData record;
    try
    {
        ParamMappingInstrumentData::LoadDefaultParams(fragment.Root(), list, record);
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return std::string();
}

struct LoadedParams
{
    bool mResult = false;
    MappingDestinationList mList;
    ParamMappingInstrumentData mRecord;
};

LoadedParams Load(const std::string& xml)
{
    Fragment fragment(xml);
    LoadedParams loaded;
    loaded.mResult = ParamMappingInstrumentData::LoadDefaultParams(fragment.Root(), loaded.mList, loaded.mRecord);
    return loaded;
}

// Parameters of one instrument in slot 1, by name.
class FakeValues : public IParamValueSource
{
public:
    // Stores a parameter under two keys: its name maps to the bare number, while value, item count
    // and sample flag are stored under the full id, slot times stride plus number. For number 2 in
    // slot 1 that is kParamIdSlotStride + 2. A caller that leaves out the slot part asks for an id
    // the maps don't hold, and at() throws.
    void Add(const std::string& name, ParamId number, float value, std::size_t items = 0, bool sample = false)
    {
        mNumbers[name] = number;
        const ParamId id = kSlot * kParamIdSlotStride + number;
        mValues[id] = value;
        mItems[id] = items;
        mSamples[id] = sample;
    }
    bool FindParamNumber(std::uint32_t instrument, const std::string& name, ParamId& outNumber) const override
    {
        if (instrument != kInstrument)
            return false;
        const auto found = mNumbers.find(name);
        if (found == mNumbers.end())
            return false;
        outNumber = found->second;
        return true;
    }
    float GetNormalizedValue(ParamId id) const override { return mValues.at(id); }
    std::size_t GetItemCount(ParamId id) const override { return mItems.at(id); }
    bool IsSampleActive(ParamId id) const override { return mSamples.at(id); }

    static constexpr std::uint32_t kInstrument = 84;
    static constexpr std::int32_t kSlot = 1;
    std::map<std::string, ParamId> mNumbers;
    std::map<ParamId, float> mValues;
    std::map<ParamId, std::size_t> mItems;
    std::map<ParamId, bool> mSamples;
};
} // namespace

// The leading number counts and the rest is ignored, so " 0.25xyz" gives 0.25. Leading blanks, a
// plus sign and hexadecimal floats are accepted too.
TEST(MappingNumbers, ConversionsAreLocaleFreeAndReportStandardTexts)
{
    EXPECT_FLOAT_EQ(MappingTextToFloat(" 0.25xyz"), 0.25f);
    EXPECT_FLOAT_EQ(MappingTextToFloat("-1.5"), -1.5f);
    EXPECT_FLOAT_EQ(MappingTextToFloat("+2"), 2.0f);
    EXPECT_FLOAT_EQ(MappingTextToFloat("0x10"), 16.0f);
    EXPECT_EQ(MappingTextToInt(" -12abc"), -12);
    EXPECT_EQ(MappingTextToUnsigned("7"), 7u);

    // Texts without a leading number are invalid; numbers too large for the type are out of range:
    // 1e99 exceeds the largest float, about 3.4e38. The unsigned "-1" needs a check of its own,
    // because std::stoul would accept it and wrap it to a huge value.
    const struct
    {
        std::string mText;
        int mKind; // 0 float, 1 int, 2 unsigned
        std::string mMessage;
    } cases[] = {
        {"abc", 0, "invalid stof argument"},
        {"", 0, "invalid stof argument"},
        {"1e99", 0, "stof argument out of range"},
        {"x1", 1, "invalid stoi argument"},
        {"99999999999", 1, "stoi argument out of range"},
        {"-", 1, "invalid stoi argument"},
        {"no", 2, "invalid stoul argument"},
        {"-1", 2, "stoul argument out of range"},
        {"99999999999999999999999", 2, "stoul argument out of range"},
    };
    for (const auto& c : cases)
    {
        std::string message;
        try
        {
            if (c.mKind == 0)
                MappingTextToFloat(c.mText);
            else if (c.mKind == 1)
                MappingTextToInt(c.mText);
            else
                MappingTextToUnsigned(c.mText);
        }
        catch (const std::exception& error)
        {
            message = error.what();
        }
        EXPECT_EQ(message, c.mMessage) << c.mText;
    }
}

// The results match value times item count, cut to a whole number and held within 0 to count - 1.
// With 4 items, 0.74 gives 2.96 and so 2, while 1.0 gives 4 and is lowered to 3. A count of 0
// gives index 0.
TEST(MappingItemIndex, TruncatesAndLimits)
{
    EXPECT_EQ(GetMappingItemIndex(0.7f, 0), 0);
    EXPECT_EQ(GetMappingItemIndex(0.5f, 4), 2);
    EXPECT_EQ(GetMappingItemIndex(0.74f, 4), 2);
    EXPECT_EQ(GetMappingItemIndex(0.75f, 4), 3);
    EXPECT_EQ(GetMappingItemIndex(1.0f, 4), 3);
    EXPECT_EQ(GetMappingItemIndex(-0.5f, 4), 0);
}

TEST(MappingRangeReader, StepsUpToTheFirstGapAndAtMost31)
{
    std::string steps31;
    for (int k = 1; k <= 31; ++k)
        steps31 += " env_step" + std::to_string(k) + "=\"" + std::to_string(k) + "\"";
    {
        Fragment fragment("<dest" + steps31 + " min=\"0.1\" max=\"x\" env_ymid=\"0.3\"/>");
        MappingRange range;
        ParamMappingInstrumentData::LoadRange(fragment.Root(), range);
        EXPECT_EQ(range.mEnvSteps.size(), 31u);
        EXPECT_EQ(range.mMin, "0.1");
        EXPECT_EQ(range.mMax, "x");
        EXPECT_EQ(range.mEnvYMid, "0.3");
        EXPECT_TRUE(range.mEnvYMin.empty());
    }
    {
        Fragment fragment("<dest" + steps31 + " env_step32=\"1\"/>");
        MappingRange range;
        EXPECT_THROW(ParamMappingInstrumentData::LoadRange(fragment.Root(), range), std::exception);
    }
    {
        // Reading stops at the first missing number, so env_step3 is not seen after the gap at
        // env_step2 and one step remains.
        Fragment fragment("<dest env_step1=\"0\" env_step3=\"1\"/>");
        MappingRange range;
        ParamMappingInstrumentData::LoadRange(fragment.Root(), range);
        EXPECT_EQ(range.mEnvSteps, std::vector<std::string>{"0"});
    }
    EXPECT_NE(ErrorOf("<param><dest name=\"A\"" + steps31 + " env_step32=\"1\"/></param>")
                  .find("Does not support more than 31 steps (e.g 32 points) on envelopes - you must modify both "
                        "gui-macro.xml and macro-internal-params.xml"),
              std::string::npos);
}

TEST(MappingConditionReader, WhichElementsDescribeAConditionAndWhatTheyHold)
{
    // A condition needs if, param and a test such as value, sample_active or less_than. The
    // exception is if="1", which holds without a test. Other elements are reported by returning
    // false, not by throwing, so a caller can skip them.
    const struct
    {
        const char* mXml;
        bool mIsCondition;
    } cases[] = {
        {"<c if=\"A\" param=\"B\" value=\"0.5\"/>", true},
        {"<c if=\"A\" param=\"B\"/>", false},
        {"<c if=\"1\" param=\"B\"/>", true},
        {"<c param=\"B\" value=\"0.5\"/>", false},
        {"<c if=\"A\" value=\"0.5\"/>", false},
        {"<c if=\"A\" param=\"B\" sample_active=\"0\"/>", true},
        {"<c if=\"A\" param=\"B\" less_than=\"0.2\"/>", true},
    };
    for (const auto& c : cases)
    {
        Fragment fragment(c.mXml);
        MappingCondition condition;
        EXPECT_EQ(ParamMappingInstrumentData::LoadCondition(fragment.Root(), condition, -1, -1), c.mIsCondition)
            << c.mXml;
    }

    Fragment fragment("<c if=\"Sel_IDX\" param=\"P_IDX_IDX2\" value=\"0.3\" discrete_value=\"2\" "
                      "display_name=\"Shown IDX\" and_if=\"Q\" and_value=\"0.1\" and_greater_than=\"0.2\" "
                      "and2_value=\"0.9\" else_param=\"E_IDX\" min=\"0.2\"/>");
    MappingCondition condition;
    // The last two arguments replace the index markers: IDX becomes 3 and IDX2 becomes 13, so
    // P_IDX_IDX2 reads P_3_13. IDX2 has to be treated as a marker of its own; replacing IDX first
    // would turn it into 32.
    ASSERT_TRUE(ParamMappingInstrumentData::LoadCondition(fragment.Root(), condition, 3, 13));
    EXPECT_EQ(condition.mIfParam, "Sel_3");
    EXPECT_EQ(condition.mParam, "P_3_13");
    EXPECT_FLOAT_EQ(condition.mDiscreteValue, 2.0f);
    EXPECT_EQ(condition.mValue, kMappingValueUnset) << "only the first main test by priority is read";
    // Index markers are replaced in parameter names but not in display names.
    EXPECT_EQ(condition.mDisplayName, "Shown IDX");
    EXPECT_EQ(condition.mAndIf, "Q");
    // Unlike the main tests, of which one is read, the tests on the and_if parameter are read side
    // by side.
    EXPECT_FLOAT_EQ(condition.mAndValue, 0.1f);
    EXPECT_FLOAT_EQ(condition.mAndGreaterThan, 0.2f);
    EXPECT_TRUE(condition.mAnd2If.empty());
    EXPECT_EQ(condition.mAnd2Value, kMappingValueUnset) << "and2 values need and2_if";
    EXPECT_EQ(condition.mElseParam, "E_3");
    EXPECT_EQ(condition.mElseDisplayName, "Shown IDX");
    EXPECT_EQ(condition.mRange.mMin, "0.2");
}

TEST(MappingDefaultParams, DestinationsConditionsLoopsAndLayouts)
{
    const LoadedParams loaded = Load(R"(<param>
        <dest name="Stepped" env_step1="0" env_step2="1" selectable="0"/>
        <dest name="Cutoff" display_name="Cut" min="0.1" max="0.9" if="Sel" param="Alt" discrete_value="1"
              display_name_unused="x">
            <condition if="Other" param="Alt2" greater_than="0.5" max="0.5" env_step1="0.3"/>
            <condition if="Other" param="Dropped"/>
            <for from="1" to="3" idx2="IDX+10">
                <condition if="Sel_IDX" param="Cutoff_IDX_IDX2" value="0.25"/>
            </for>
            <for from="3" to="1"><condition if="X" param="Never" value="1"/></for>
            <layout name="Surface" param="Knob1"/>
        </dest>
    </param>)");
    ASSERT_TRUE(loaded.mResult);
    ASSERT_EQ(loaded.mList.size(), 2u);
    EXPECT_FALSE(loaded.mList[0].mSelectable);
    const MappingDestination& cutoff = loaded.mList[1];
    EXPECT_EQ(cutoff.mName, "Cutoff");
    EXPECT_EQ(cutoff.mDisplayName, "Cut");
    EXPECT_TRUE(cutoff.mSelectable);
    // One condition comes from the destination's own attributes, one from the first child and
    // three from the loop over 1 to 3. Dropped has no test and is skipped, and the loop from 3 to
    // 1 runs zero times without an error.
    ASSERT_EQ(cutoff.mConditions.size(), 5u);
    EXPECT_EQ(cutoff.mConditions[0].mParam, "Alt");
    EXPECT_EQ(cutoff.mConditions[0].mRange.mMin, "0.1");
    EXPECT_EQ(cutoff.mConditions[1].mParam, "Alt2");
    EXPECT_EQ(cutoff.mConditions[1].mRange.mMin, "0.1") << "copied from the destination";
    EXPECT_EQ(cutoff.mConditions[1].mRange.mMax, "0.5") << "replaced by the condition";
    EXPECT_EQ(cutoff.mConditions[1].mRange.mEnvSteps, std::vector<std::string>{"0.3"});
    // The idx2 expression is computed afresh on each pass: with IDX+10, 1 gives 11, 2 gives 12 and
    // 3 gives 13.
    EXPECT_EQ(cutoff.mConditions[2].mParam, "Cutoff_1_11");
    EXPECT_EQ(cutoff.mConditions[2].mIfParam, "Sel_1");
    EXPECT_EQ(cutoff.mConditions[3].mParam, "Cutoff_2_12");
    EXPECT_EQ(cutoff.mConditions[4].mParam, "Cutoff_3_13");
    ASSERT_EQ(cutoff.mLayouts.size(), 1u);
    EXPECT_EQ(cutoff.mLayouts[0], (MappingLayout{"Surface", "Knob1"}));
}

TEST(MappingDefaultParams, NamingDataOfTheRecord)
{
    // L2 has no linked_value, Lonely no display_param_name, F no display_name and the last bipolar
    // no name; each is skipped without an error. So is the loop that has from but no to.
    const LoadedParams loaded = Load(R"(<param>
        <dest name="A" display_name="Alpha" if="S" param="B" value="0.5" display_name_x="" else_param="C"/>
        <link name="L1" linked_param="P" linked_value="0.5" linked_if_value="1" linked_param2="Q"
              linked_value2="0.25" linked_if_value2="0.75"/>
        <link name="L2" linked_param="P"/>
        <link name="L3" linked_param="P" linked_value="1" linked_param2="Q"/>
        <names name="N" display_param_name="Shown"/>
        <names name="Lonely"/>
        <display param="D" display_name="Dee"/>
        <display param="E" display_name="Eee" cond_param="S" cond_discrete_value="3"/>
        <display param="F"/>
        <for from="1" to="2">
            <display param="P_IDX" display_name="Pee" cond_param="S_IDX" cond_discrete_value="1"/>
            <display param="Incomplete_IDX" display_name="x"/>
            <bipolar name="Bi_IDX"/>
        </for>
        <for from="1"><display param="X" display_name="X" cond_param="Y" cond_discrete_value="0"/></for>
        <bipolar name="Pan"/>
        <bipolar/>
    </param>)");
    ASSERT_TRUE(loaded.mResult);
    const ParamMappingInstrumentData& record = loaded.mRecord;
    ASSERT_EQ(record.mLinks.size(), 2u);
    EXPECT_EQ(record.mLinks[0].mLinkedParam2, "Q");
    EXPECT_FLOAT_EQ(record.mLinks[0].mLinkedValue2, 0.25f);
    EXPECT_FLOAT_EQ(record.mLinks[0].mLinkedIfValue2, 0.75f);
    EXPECT_FLOAT_EQ(record.mLinks[0].mLinkedIfValue, 1.0f);
    EXPECT_TRUE(record.mLinks[1].mLinkedParam2.empty()) << "the second pair needs both attributes";
    // An absent second value reads as 1, so the empty mLinkedParam2, not the value, tells that
    // there is no second pair.
    EXPECT_FLOAT_EQ(record.mLinks[1].mLinkedValue2, 1.0f);
    ASSERT_EQ(record.mParamNames.size(), 1u);
    EXPECT_EQ(record.mParamNames[0].mDisplayParamName, "Shown");

    // Display elements come first, then those of the loop, then names taken from destinations. A
    // destination adds its condition's param, the else param and lastly itself, with a condition
    // value of -1, whereas a display element without a condition gets 0. Inside a loop the cond
    // attributes are required: Incomplete_IDX is dropped, though D is accepted without them.
    const std::vector<MappingDisplayName> expected = {
        {"D", "Dee", "", 0},    {"E", "Eee", "S", 3},   {"P_1", "Pee", "S_1", 1}, {"P_2", "Pee", "S_2", 1},
        {"B", "Alpha", "", -1}, {"C", "Alpha", "", -1}, {"A", "Alpha", "", -1},
    };
    EXPECT_EQ(record.mDisplayNames, expected);
    // Pan comes first although its element follows the loop: direct elements are gathered before
    // loop results.
    EXPECT_EQ(record.mBipolarParams, (std::vector<std::string>{"Pan", "Bi_1", "Bi_2"}));
}

TEST(MappingDefaultParams, ReplacesListAndRecordAndReportsEmpty)
{
    Fragment first("<param><dest name=\"A\"/><bipolar name=\"X\"/></param>");
    Fragment second("<param><bipolar name=\"Y\"/></param>");
    MappingDestinationList list;
    ParamMappingInstrumentData record;
    EXPECT_TRUE(ParamMappingInstrumentData::LoadDefaultParams(first.Root(), list, record));
    // False means here that no destination was found, not that the read failed. The record is
    // still replaced, Y taking the place of X, and the list is emptied instead of keeping A.
    EXPECT_FALSE(ParamMappingInstrumentData::LoadDefaultParams(second.Root(), list, record));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(record.mBipolarParams, std::vector<std::string>{"Y"});
}

TEST(MappingDefaultParams, OrderOfSteppedAndContinuousDestinations)
{
    // A destination with env_step attributes is stepped. Stepped ones have to precede continuous
    // ones, and the reverse order throws.
    EXPECT_TRUE(ErrorOf("<param><dest name=\"S\" env_step1=\"0\"/><dest name=\"C\"/></param>").empty());
    // An unnamed destination can't be given: name is required.
    EXPECT_NE(ErrorOf("<param><dest name=\"C\"/><dest name=\"S\" env_step1=\"0\"/></param>")
                  .find("[Mapping] Cannot define a discrete parameter after a continuous parameter on mapping"),
              std::string::npos);

    // A failed read leaves the record as it was.
    Fragment good("<param><dest name=\"A\"/><bipolar name=\"Keep\"/></param>");
    Fragment bad("<param><dest name=\"C\"/><dest name=\"S\" env_step1=\"0\"/><bipolar name=\"Lost\"/></param>");
    MappingDestinationList list;
    ParamMappingInstrumentData record;
    ParamMappingInstrumentData::LoadDefaultParams(good.Root(), list, record);
    EXPECT_THROW(ParamMappingInstrumentData::LoadDefaultParams(bad.Root(), list, record), std::exception);
    EXPECT_EQ(record.mBipolarParams, std::vector<std::string>{"Keep"});
    // The list is untouched as well: it holds A from the good read and not C, which precedes the
    // failing S in the text. Results may therefore be handed over only after the whole element has
    // been read.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mName, "A");
}

// A loop may cover at most 256 indexes: 1 to 256 reads, 1 to 257 does not. The range from
// -2147483648 to 2147483647 holds 2^32 indexes, more than a 32-bit count can express, so the span
// has to be computed in a wider type. That loop is refused even though its body is empty.
TEST(MappingDefaultParams, BadInputsAndTheirMessages)
{
    // Loops are also bounded by what they produce: 5 conditions over 256 passes would make 1280,
    // above the 1024 allowed in one element. Some odd inputs read without error: IDX/0 in an index
    // expression, nan as a test value, empty destination names, and an incomplete for directly
    // under param. Inside a destination an incomplete for is an error.
    const struct
    {
        const char* mXml;
        const char* mMessage; // empty: reads fine
    } cases[] = {
        {"<param><dest/></param>", "Attribute (name) required not defined"},
        {"<param><dest name=\"A\"><layout name=\"S\"/></dest></param>", "Attribute (param) required not defined"},
        {"<param><dest name=\"A\"><layout param=\"S\"/></dest></param>", "Attribute (name) required not defined"},
        {"<param><dest name=\"A\" selectable=\"yes\"/></param>", "required 0 or 1"},
        {"<param><dest name=\"A\"><for from=\"1\"/></dest></param>",
         "[XML] Mapping : For Node bad formed (from and to are mandatory)"},
        {"<param><dest name=\"A\"><for from=\"0\" to=\"2147483647\"><condition if=\"1\" param=\"B\"/></for></dest>"
         "</param>",
         "For Node covers too many indexes"},
        {"<param><dest name=\"A\"><for from=\"-2147483648\" to=\"2147483647\"/></dest></param>",
         "For Node covers too many indexes"},
        {"<param><for from=\"0\" to=\"2147483647\"><bipolar name=\"B\"/></for></param>",
         "For Node covers too many indexes"},
        {"<param><dest name=\"A\"><for from=\"1\" to=\"2\" idx2=\"IDX+\"><condition if=\"1\" param=\"B\"/></for>"
         "</dest></param>",
         "expression"},
        {"<param><dest name=\"A\"><for from=\"1\" to=\"2\" idx2=\"IDX 7\"><condition if=\"1\" param=\"B\"/></for>"
         "</dest></param>",
         "Unknown character in expression "},
        {"<param><dest name=\"A\"><for from=\"1\" to=\"1\" idx2=\"IDX/0\"><condition if=\"1\" param=\"B\"/></for>"
         "</dest></param>",
         ""},
        {"<param><dest name=\"A\"><for from=\"a\" to=\"2\"/></dest></param>", "invalid stoi argument"},
        {"<param><dest name=\"A\" if=\"S\" param=\"B\" value=\"zz\"/></param>", "invalid stof argument"},
        {"<param><dest name=\"A\" if=\"S\" param=\"B\" value=\"nan\"/></param>", ""},
        {"<param><link name=\"L\" linked_param=\"P\" linked_value=\"q\"/></param>", "invalid stof argument"},
        {"<param><display param=\"P\" display_name=\"D\" cond_discrete_value=\"x\"/></param>", "invalid stoi argument"},
        {"<param><for to=\"3\"><bipolar name=\"B\"/></for></param>", ""},
        {"<param><dest name=\"A\"><for from=\"1\" to=\"256\"><condition if=\"1\" param=\"B\"/></for></dest></param>",
         ""},
        {"<param><dest name=\"A\"><for from=\"1\" to=\"257\"><condition if=\"1\" param=\"B\"/></for></dest></param>",
         "For Node covers too many indexes"},
        {"<param><dest name=\"A\"><for from=\"1\" to=\"256\"><condition if=\"1\" param=\"B\"/>"
         "<condition if=\"1\" param=\"C\"/><condition if=\"1\" param=\"D\"/><condition if=\"1\" param=\"E\"/>"
         "<condition if=\"1\" param=\"F\"/></for></dest></param>",
         "more than 1024 conditions in one element"},
        {"<param><dest name=\"\"/><dest name=\"Ünïcødé\"/><dest name=\"\"/></param>", ""},
    };
    for (const auto& c : cases)
    {
        const std::string error = ErrorOf(c.mXml);
        if (*c.mMessage == '\0')
            EXPECT_TRUE(error.empty()) << c.mXml << " -> " << error;
        else
            EXPECT_NE(error.find(c.mMessage), std::string::npos) << c.mXml << " -> " << error;
    }
}

// When two conditions hold, as with X and Y, the later one is taken, but an if of 1 ends the
// search at once, so Always wins over Late. A main parameter that can't be found also ends the
// search, with the destination itself as the result, even if a later condition would hold.
TEST(MappingResolve, ConditionsAgainstCurrentValues)
{
    FakeValues values;
    // Sel at 0.5 with 4 items stands at index 2, and Other at 0.25 with 2 items at index 0 (0.25 *
    // 2 = 0.5, cut to 0). Level has no items and serves the tests by value.
    values.Add("Sel", 1, 0.5f, 4);
    values.Add("Level", 2, 0.5f);
    values.Add("Other", 3, 0.25f, 2);
    values.Add("Sample", 4, 0.0f, 0, true);
    values.Add("NoSample", 5, 0.0f, 0, false);

    const auto resolve = [&](const std::string& xml) {
        const LoadedParams loaded = Load("<param>" + xml + "</param>");
        return ResolveDestination(loaded.mList.at(0), FakeValues::kInstrument, FakeValues::kSlot, values).mName;
    };
    // value is a lower bound, and greater_than and less_than include their limit: Level at 0.5
    // passes all three at 0.5, but not value 0.51. When the condition fails, the destination
    // itself applies, or else_param if one is given.
    const struct
    {
        const char* mDest;
        const char* mResult;
    } cases[] = {
        {R"(<dest name="D"/>)", "D"},
        {R"(<dest name="D" if="Sel" param="P" discrete_value="2"/>)", "P"},
        {R"(<dest name="D" if="Sel" param="P" discrete_value="1"/>)", "D"},
        {R"(<dest name="D" if="Sel" param="P" discrete_value="1" else_param="E"/>)", "E"},
        {R"(<dest name="D" if="Sel" param="P" not_discrete_value="1"/>)", "P"},
        {R"(<dest name="D" if="Level" param="P" value="0.5"/>)", "P"},
        {R"(<dest name="D" if="Level" param="P" value="0.51"/>)", "D"},
        {R"(<dest name="D" if="Level" param="P" greater_than="0.5"/>)", "P"},
        {R"(<dest name="D" if="Level" param="P" less_than="0.5"/>)", "P"},
        {R"(<dest name="D" if="Level" param="P" less_than="0.4"/>)", "D"},
        {R"(<dest name="D" if="Sample" param="P" sample_active="1"/>)", "P"},
        {R"(<dest name="D" if="NoSample" param="P" sample_active="1"/>)", "D"},
        {R"(<dest name="D"><condition if="1" param="Always"/><condition if="Level" param="Late" value="0.5"/></dest>)",
         "Always"},
        {R"(<dest name="D"><condition if="Missing" param="X" value="0.5"/><condition if="1" param="Y"/></dest>)", "D"},
        {R"(<dest name="D"><condition if="Level" param="X" value="0.1"/><condition if="Level" param="Y" value="0.5"/></dest>)",
         "Y"},
        {R"(<dest name="D" if="Level" param="P" value="0.5" and_if="Other" and_discrete_value="0"/>)", "P"},
        {R"(<dest name="D" if="Level" param="P" value="0.5" and_if="Other" and_discrete_value="1"/>)", "D"},
        {R"(<dest name="D" if="Level" param="P" value="0.5" and_if="Other" and_greater_than="0.3"/>)", "D"},
        {R"(<dest name="D" if="Level" param="P" value="0.5" and_if="Other" and_not_value="0.25"/>)", "D"},
        {R"(<dest name="D" if="Level" param="P" value="0.5" and_if="Missing" and_value="0.9" and2_if="Sel" and2_value="0"/>)",
         "P"},
        {R"(<dest name="D" if="Level" param="P" value="0.5" and_if="Other" and2_if="Sel" and2_discrete_value="2"/>)",
         "P"},
        {R"(<dest name="D" if="Level" param="P" value="0.5" and_if="Other" and2_if="Sel" and2_not_discrete_value="2"/>)",
         "D"},
    };
    // Extra parameters are treated more leniently than the main one: an and_if that is missing or
    // has no test doesn't block the condition, and and2_if is still judged. With Sel at index 2,
    // and2_discrete_value 2 gives P and and2_not_discrete_value 2 gives D.
    for (const auto& c : cases)
        EXPECT_EQ(resolve(c.mDest), c.mResult) << c.mDest;

    // The range goes with the parameter that applies.
    const LoadedParams loaded = Load(
        R"(<param><dest name="D" min="0.1"><condition if="Level" param="P" value="0.5" max="0.7"/></dest></param>)");
    // Level at 0.5 meets the condition, so P applies. Its range joins the destination's min of
    // 0.1, which the condition doesn't override, with the condition's own max of 0.7.
    const ResolvedDestination resolved =
        ResolveDestination(loaded.mList[0], FakeValues::kInstrument, FakeValues::kSlot, values);
    EXPECT_EQ(resolved.mRange.mMin, "0.1");
    EXPECT_EQ(resolved.mRange.mMax, "0.7");
    // Another instrument knows none of the parameters.
    EXPECT_EQ(ResolveDestination(loaded.mList[0], 3, FakeValues::kSlot, values).mName, "D");
}
