// The parameter attributes of component elements, read into the record and
// applied to a view: single, multiple and titled parameters, numbered
// families, a parameter the instrument does not have, and the tooltips.

#include "ViewsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParamTooltipManager.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

using namespace ViewsTest;

namespace
{
// The instrument's names; ids above 1000 are internal.
const std::map<std::string, std::uint32_t> kNames = {
    {"cutoff", 1},      {"resonance", 2},  {"osc_1_level", 11}, {"osc_2_level", 12},     {"osc_3_level", 13},
    {"env_attack", 21}, {"env_decay", 22}, {"macro1", 31},      {"secret", 0x80000005u},
};

// A context whose lookup answers from kNames and keeps a log of the names it was asked for. The
// lambda captures this, so the object has to stay at its address for as long as the lookup may be
// called; a copy would still log into the first object.
struct AttributesContext : Context
{
    AttributesContext()
    {
        // The request is logged before the search, so a name that is not found also shows up in
        // mLookups. FamilyNeedsItsIndexConstantAndLeavesTheBounds relies on this to prove which
        // names were asked for, and in what order.
        mParamIdLookup = [this](const std::string& component, const std::string& name, bool& internal) {
            mLookups.push_back(component + ":" + name);
            const auto found = kNames.find(name);
            // A miss returns before the flag is touched, so the value the caller read from the
            // node survives. That is why param="77" with internal="2x" ends as internal=1.
            if (found == kNames.end())
                return kNone;
            // The flag is the top bit of the id, and it is written on each hit, also when it is
            // clear. "secret" has the bit set and gives 1; "resonance" is 2, which resets the
            // node's internal="2x" to 0.
            internal = (found->second & 0x80000000u) != 0;
            return found->second;
        };
        // Constants for the table: OSC is replaced inside a multi-param name, so
        // OSC_PARAM_IDX_level asks for osc_1_level, and ONE shows that a tooltip attribute accepts
        // a numeric constant.
        mStringConstants["OSC"] = "osc";
        mNumericConstants["ONE"] = 1.0;
    }
    std::vector<std::string> mLookups;
};

// Flattens a record into one line, so that a table row can hold either a record or an error
// message as a single expected string. List entries each end in a comma, as in "ids=1,2,", and an
// empty list leaves nothing after the equals sign. kNone is written as -1, in the list as well.
std::string Describe(const UI::ParametersAttributes& record)
{
    std::string text = "id=" + (record.mId == kNone ? std::string("-1") : std::to_string(record.mId)) + " ids=";
    for (std::uint32_t id : record.mIds)
        text += (id == kNone ? std::string("-1") : std::to_string(id)) + ",";
    text += " titles=";
    for (const std::string& title : record.mTitles)
        text += title + ",";
    text += std::string(" internal=") + (record.mInternal ? "1" : "0");
    // Three numbers without separators: tooltip, pop-up, description. A node without tooltip
    // attributes gives 121, and the style "tips" changes the last two to give 110. The text is
    // unambiguous only while each value has one digit.
    text += " tip=" + std::to_string(record.mTooltip) + std::to_string(record.mTooltipPopup) +
            std::to_string(record.mTooltipDescription);
    return text;
}

// One row: the element, the parameter mode, and either the text Describe gives or the message of
// the exception.
struct AttributesCase
{
    const char* xml;
    // Decides what an unknown name does. Strict, "nothere" is an error; otherwise it yields -1,
    // and a numeric name such as "1234567" is taken as the id itself.
    bool strict;
    const char* expected;
};

class ParameterAttributesTable : public testing::TestWithParam<AttributesCase>
{};
} // namespace

TEST_P(ParameterAttributesTable, ReadsTheRecord)
{
    const AttributesCase& c = GetParam();
    AttributesContext context;
    context.mStrictParameters = c.strict;
    // A multi-param row fails without this string constant, whatever its bounds are. Rows without
    // a family are not affected by it.
    context.mStringConstants["PARAM_IDX"] = "0";
    Xml styles(R"(<styles>
        <style name="pair"><multiple_params param="cutoff" title="a"/><multiple_params param="resonance" title="b"/></style>
        <style name="tips" param-tooltip-popup="1" param-tooltip-desc="0"/>
    </styles>)");
    // The map holds pointers to nodes of the styles document, so styles must outlive the call
    // below. Each style needs a name attribute, because the result of first_attribute is
    // dereferenced directly.
    for (auto* style = styles.Root->first_node(); style != nullptr; style = style->next_sibling())
        context.mPredefinedStyles[style->first_attribute("name")->value()] = style;
    Xml xml(c.xml);
    std::string result;
    // If the read throws, the assignment never happens and result stays empty. The check below
    // therefore takes the record only when there is no message.
    const std::string error =
        AnyMessageOf([&] { result = Describe(UI::GetParametersAttributes(xml.Root, "comp", context)); });
    EXPECT_EQ(error.empty() ? result : error, c.expected) << c.xml;
}

// In the style row, "pair" gives a=1 and b=2; the node's own b is 22 and takes the second place,
// so the ids are 1,22 and not 1,2,22. Without a param of its own a node takes the first listed id
// as its id, while macro1 keeps 31 beside 21,22. Bounds 2 to 4 fail at osc_4_level, since the
// names end at 3. Bounds 0 to 9999999999 count 10000000000 entries, more than 32 bits can hold,
// and are refused by the limit.
INSTANTIATE_TEST_SUITE_P(
    Views, ParameterAttributesTable,
    testing::Values(
        // Single parameters.
        AttributesCase{R"(<knob param="cutoff"/>)", true, "id=1 ids= titles= internal=0 tip=121"},
        AttributesCase{R"(<knob param="secret"/>)", true, "id=2147483653 ids= titles= internal=1 tip=121"},
        // The lookup has the last word on the flag; a name it does not know keeps the node's.
        AttributesCase{R"(<knob param="resonance" internal="2x"/>)", true, "id=2 ids= titles= internal=0 tip=121"},
        AttributesCase{R"(<knob param="77" internal="2x"/>)", false, "id=77 ids= titles= internal=1 tip=121"},
        AttributesCase{R"(<knob/>)", true, "id=-1 ids= titles= internal=0 tip=121"},
        // A parameter the instrument does not have.
        AttributesCase{R"(<knob param="nothere"/>)", true, "Param id not found nothere"},
        AttributesCase{R"(<knob param="1234567"/>)", false, "id=1234567 ids= titles= internal=0 tip=121"},
        AttributesCase{R"(<knob param="nothere"/>)", false, "id=-1 ids= titles= internal=0 tip=121"},
        // Multiple parameters, titled and not.
        AttributesCase{R"(<xy><multiple_params param="cutoff"/><multiple_params param="resonance"/></xy>)", true,
                       "id=1 ids=1,2, titles= internal=0 tip=121"},
        AttributesCase{R"(<xy><multiple_params param="cutoff" title="x"/><multiple_params param="resonance"/></xy>)",
                       true, "id=1 ids=1,2, titles=x, internal=0 tip=121"},
        AttributesCase{R"(<xy><multiple_params param="cutoff"/><multiple_params param="resonance" title="y"/></xy>)",
                       true,
                       "Component comp : You cannot add multiple_params with a title after multiple_params without "
                       "title."},
        AttributesCase{
            R"(<xy><multiple_params param="cutoff" title="x"/><multiple_params param="resonance" title="x"/></xy>)",
            true, "Component comp : There are multiple_params nodes sharing the same title, this seems to be a typo."},
        AttributesCase{R"(<xy><multiple_params title="x"/></xy>)", true, "Attribute (param) required not defined"},
        AttributesCase{
            R"(<xy param="macro1"><params><multiple_params param="env_attack"/><params><multiple_params param="env_decay"/></params></params></xy>)",
            true, "id=31 ids=21,22, titles= internal=0 tip=121"},
        // A titled entry replaces its style's entry of the same title in place.
        AttributesCase{R"(<xy predefined-style="pair"><multiple_params param="env_decay" title="b"/></xy>)", true,
                       "id=1 ids=1,22, titles=a,b, internal=0 tip=121"},
        // Numbered families.
        AttributesCase{R"(<bank multi-param="OSC_PARAM_IDX_level" param-idx-min="1" param-idx-max="3"/>)", true,
                       "id=11 ids=11,12,13, titles=osc_1_level,osc_2_level,osc_3_level, internal=0 tip=121"},
        AttributesCase{R"(<bank multi-param="osc_PARAM_IDX_level" param-idx-min="3" param-idx-max="1"/>)", true,
                       "id=-1 ids= titles= internal=0 tip=121"},
        AttributesCase{R"(<bank multi-param="osc_PARAM_IDX_level" param-idx-min="2" param-idx-max="4"/>)", true,
                       "Param id not found osc_4_level"},
        AttributesCase{R"(<bank multi-param="osc_PARAM_IDX_level" param-idx-min="0" param-idx-max="9999999999"/>)",
                       false, "multi-param: too many parameters (10000000000, at most 100000)"},
        AttributesCase{R"(<bank multi-param="osc_PARAM_IDX_level" param-idx-max="3"/>)", true,
                       "Attribute (param-idx-min) required not defined"},
        AttributesCase{R"(<bank multi-param="osc_PARAM_IDX_level" param-idx-min="1"/>)", true,
                       "Attribute (param-idx-max) required not defined"},
        // Tooltips, on the node or its style.
        AttributesCase{R"(<knob param="cutoff" param-tooltip="0" param-tooltip-popup="ONE"/>)", true,
                       "id=1 ids= titles= internal=0 tip=011"},
        AttributesCase{R"(<knob param="cutoff" predefined-style="tips"/>)", true,
                       "id=1 ids= titles= internal=0 tip=110"},
        AttributesCase{R"(<knob param="cutoff" param-tooltip-popup="yes"/>)", true,
                       "Invalid argument for attribute param-tooltip-popup in node comp: required 0 or 1 instead of : "
                       "yes"}));

// The three calls share one context on purpose: each leaves constants behind that the next checks
// look at.
TEST(ParameterAttributes, FamilyNeedsItsIndexConstantAndLeavesTheBounds)
{
    AttributesContext context;
    Xml xml(R"(<bank multi-param="osc_PARAM_IDX_level" param-idx-min="1" param-idx-max="3"/>)");
    EXPECT_EQ(MessageOf([&] { UI::GetParametersAttributes(xml.Root, "bank", context); }),
              "PARAM_IDX need to be defined as string when using multi-param");
    context.mStringConstants["PARAM_IDX"] = "";
    Xml reversed(R"(<bank multi-param="osc_PARAM_IDX_level" param-idx-min="3" param-idx-max="1"/>)");
    // Reversed bounds produce no parameters, yet both bounds are still published as numeric
    // constants, 3 and 1 here.
    UI::GetParametersAttributes(reversed.Root, "bank", context);
    EXPECT_EQ(context.mNumericConstants["PARAM_MIN"], 3.0);
    EXPECT_EQ(context.mNumericConstants["PARAM_MAX"], 1.0);
    // The element that failed above now succeeds, as the index constant exists. The index is
    // written into that constant for each step from 1 to 3 and is not restored afterwards.
    UI::GetParametersAttributes(xml.Root, "bank", context);
    EXPECT_EQ(context.mStringConstants["PARAM_IDX"], "3") << "the last index stays";
    // Only three lookups in total: neither the call that failed nor the one with reversed bounds
    // reached the lookup.
    EXPECT_EQ(context.mLookups, (std::vector<std::string>{"bank:osc_1_level", "bank:osc_2_level", "bank:osc_3_level"}));
}

TEST(ParameterAttributes, AppliedToAViewAndItsTooltip)
{
    MemoryGenerator generator;
    // The generator's ids match kNames: 1 is cutoff, 2 is resonance and 31 is macro1, which the
    // macro-param-id attribute needs.
    for (std::uint32_t id : {1u, 2u, 31u})
        generator.mParams[id] = MakeParam("p" + std::to_string(id), 0.0f, 0.0f);
    AttributesContext context;
    Xml xml(R"(<xy param-tooltip-name="Filter" param-tooltip-popup="1" macro-param-id="macro1">
        <multiple_params param="cutoff"/><multiple_params param="resonance"/></xy>)");
    const UI::ParametersAttributes record = UI::GetParametersAttributes(xml.Root, "xy", context);
    // The view starts with the record's first id alone. The second parameter checked below can
    // therefore only come from ApplyParameterAttributes.
    RecordingView view(&generator, {record.mId});
    UI::ApplyParameterAttributes(xml.Root, "xy", context, record, view, true);
    EXPECT_EQ(view.GetParamCount(), 2u);
    EXPECT_EQ(view.GetParamIdFromIdx(1), 2u);
    EXPECT_EQ(view.GetCurrentIndex(), 0);
    // An ASSERT, because the next line dereferences the controller.
    ASSERT_NE(view.GetMacroController(), nullptr);
    EXPECT_EQ(view.GetMacroController()->mParamId, 31u);
    EXPECT_EQ(view.mTooltipName, "Filter");
    EXPECT_EQ(view.GetTooltipName(kNone), "Filter");

    // Declared after the view and so destroyed before it, while the view is still registered and
    // has the manager as listener.
    UI::ParamTooltipManager tooltips;
    // Without a manager the registration leaves the view's pop-up flag off; the same record with a
    // manager turns it on.
    UI::RegisterParamTooltip(&view, view, nullptr, record);
    EXPECT_FALSE(view.mTooltipPopup);
    UI::RegisterParamTooltip(&view, view, &tooltips, record);
    EXPECT_TRUE(view.mTooltipPopup);
    EXPECT_EQ(tooltips.FindView(&view), &view);
    EXPECT_TRUE(view.HasListener(&tooltips));
    std::vector<UI::ParamTooltipInfo> infos;
    // The value changes after the registration, so the tooltip has to read it when it is filled:
    // 0.5 becomes "50%" as text and "0.500000" as value.
    generator.mParams[1].mValue = 0.5f;
    view.FillValueTooltip(infos);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].mParamId, 1u);
    EXPECT_EQ(infos[0].mText, "50%");
    EXPECT_EQ(infos[0].mValue, "0.500000");
    EXPECT_EQ(infos[0].mParamName, "p1");
    // The vector is reused with the value entry still in it. The first entry must afterwards hold
    // the description and no parameter id.
    view.FillDescriptionTooltip(infos);
    EXPECT_EQ(infos[0].mText, "p1 description");
    EXPECT_EQ(infos[0].mParamId, kNone);
    {
        // The inner scope ends this view's life before the manager's, so the count has to fall
        // from 2 back to 1 without an explicit removal.
        RecordingView shortLived(&generator, {2});
        UI::RegisterParamTooltip(&shortLived, shortLived, &tooltips, record);
        EXPECT_EQ(tooltips.GetCount(), 2u);
    }
    EXPECT_EQ(tooltips.GetCount(), 1u) << "a deleted component leaves the registry";
}
