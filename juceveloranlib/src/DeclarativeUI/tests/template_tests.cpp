/*
 * Tests how template elements in an XML tree are expanded while a node's children are visited.
 * Table rows pair a snippet with either the joined list of children seen or the exact error text,
 * and one parameterized test runs them all through Walk with a fresh ParsingContext. The separate
 * tests below the tables cover what a single string can't show: which constants remain in the
 * context, when a component template is built and when it is instantiated, and whether depth and
 * open-template state is restored after an exception. Templates must be built into a context
 * before a walk over that context can use them.
 */
#include "DeclUITestSupport.h"
#include "juceveloranlib/src/AttributeParsing/ComponentTemplate.h"

using namespace DeclUITest;
using UI::kPublishNumericConstants;
using UI::kRefuseArrayAndReplace;
using UI::kTimeExpansions;

namespace
{
struct WalkCase
{
    // The root element is only the container: the walk starts at its children, so r itself does
    // not appear in the expected text. The snippet is also printed when a row fails, to identify
    // it.
    const char* xml;
    unsigned flags;
    // Children are written as name=v and joined by spaces, so an element without a v attribute
    // gives "e=". An empty string means the walk succeeded and visited nothing.
    const char* expected; // children seen, or the error message
};

// Holds no state of its own. Rows can't influence one another, because the test body builds a new
// document and context for each.
class TemplateWalk : public testing::TestWithParam<WalkCase>
{};

// Constants of every case: I (string), N (numeric) and the aliases.
UI::ParsingContext MakeContext()
{
    // I, J, W and V are absent on purpose, since for and with refuse names that already exist. The
    // replace element has the opposite rule, so %A% and %B% must be present, and %Z% is left out
    // to trigger its error.
    UI::ParsingContext context;
    // The "?" shows up in the output wherever a replace has not yet assigned the constant, as in
    // "e=0?". LONGNAME exists to contain NAME, which sets off the substring conflict.
    context.mStringConstants = {{"%A%", "?"}, {"%B%", "?"}, {"LONGNAME", "x"}};
    // THREE serves in expressions such as THREE*2, giving 6 as a loop bound. HALF gives the rows a
    // numeric name that HAL is a substring of.
    context.mNumericConstants = {{"THREE", 3.0}, {"HALF", 0.5}};
    return context;
}
} // namespace

TEST_P(TemplateWalk, Expands)
{
    const WalkCase& c = GetParam();
    Xml xml(c.xml);
    UI::ParsingContext context = MakeContext();
    std::string result;
    // The assignment sits inside the lambda, so an exception leaves result empty and children
    // visited before it are not compared.
    const std::string message = MessageOf([&] { result = Joined(Walk(xml.Root, context, c.flags)); });
    // An error takes precedence over the list, so a row that expects children also fails if the
    // walk reports a message.
    EXPECT_EQ(message.empty() ? result : message, c.expected) << c.xml;
}

// The direction comes from the bounds, while inc has to be positive: 5 to 0 with inc 2 gives 5, 3,
// 1. With inclusive="0" the end value is dropped, so 2 to 2 gives no pass at all. Letters take
// their case from the first bound, so A to d runs A, B, C, D. Parallel sources must produce equal
// counts; 1 to 4 has 4 values and clashes with the 3 of 1 to 3. The limit applies to the count, so
// 0 to 1000000 is refused as 1000001 values. Clashes with numeric constants are tested with
// publishing on.
INSTANTIATE_TEST_SUITE_P(
    ForLoops, TemplateWalk,
    testing::Values(
        WalkCase{R"(<r><for src="I" from="1" to="3"><e v="I"/></for></r>)", 0, "e=1 e=2 e=3"},
        WalkCase{R"(<r><for src="I" from="1" to="3" inclusive="0"><e v="I"/></for></r>)", 0, "e=1 e=2"},
        WalkCase{R"(<r><for src="I" from="3" to="1"><e v="I"/></for></r>)", 0, "e=3 e=2 e=1"},
        WalkCase{R"(<r><for src="I" from="2" to="2"><e v="I"/></for></r>)", 0, "e=2"},
        WalkCase{R"(<r><for src="I" from="2" to="2" inclusive="0"><e v="I"/></for></r>)", 0, ""},
        WalkCase{R"(<r><for src="I" from="0" to="THREE*2" inc="2"><e v="I"/></for></r>)", 0, "e=0 e=2 e=4 e=6"},
        // A step that misses "to" ends after the computed count.
        WalkCase{R"(<r><for src="I" from="0" to="5" inc="2"><e v="I"/></for></r>)", 0, "e=0 e=2 e=4"},
        WalkCase{R"(<r><for src="I" from="5" to="0" inc="2" inclusive="0"><e v="I"/></for></r>)", 0, "e=5 e=3 e=1"},
        WalkCase{R"(<r><for src="I" from="a" to="d"><e v="I"/></for></r>)", 0, "e=a e=b e=c e=d"},
        WalkCase{R"(<r><for src="I" from="A" to="d"><e v="I"/></for></r>)", 0, "e=A e=B e=C e=D"},
        WalkCase{R"(<r><for src="I" from="d" to="a" inc="2"><e v="I"/></for></r>)", 0, "e=d e=b"},
        WalkCase{R"(<r><for src="I" from="1" to="2" src2="J" from2="b" to2="c"><e v="I-J"/></for></r>)", 0,
                 "e=1-b e=2-c"},
        WalkCase{
            R"(<r><for src="I" from="1" to="3" src2="J" from2="1" to2="4"><e/></for></r>)", 0,
            "<for>: All src must have the same number of values (4 values for J conflicts with 3 for previous srcs."},
        WalkCase{R"(<r><for from="1" to="3"><e/></for></r>)", 0, "<for>: requires at least one src."},
        WalkCase{R"(<r><for src="I" from="1"><e/></for></r>)", 0, "<for>: src needs from and to."},
        WalkCase{R"(<r><for src="I" from="1" to="2" src2="J" to2="3"><e/></for></r>)", 0,
                 "<for>: src2 needs from2 and to2."},
        WalkCase{R"(<r><for src="%A%" from="1" to="3"><e/></for></r>)", 0, "<for>: constant %A% must not exist !!"},
        WalkCase{R"(<r><for src="THREE" from="1" to="3"><e/></for></r>)", kPublishNumericConstants,
                 "<for>: constant THREE must not exist !"},
        WalkCase{R"(<r><for src="NAME" from="1" to="3"><e/></for></r>)", 0,
                 "Conflict in constant names in <for> node (one is a substring of the other): NAME vs LONGNAME "},
        WalkCase{R"(<r><for src="HAL" from="1" to="3"><e/></for></r>)", kPublishNumericConstants,
                 "Conflict in constant names in <for> node (one is a substring of the other): HAL vs HALF "},
        // Steps and bounds that would never end, or hardly.
        WalkCase{R"(<r><for src="I" from="1" to="3" inc="0"><e/></for></r>)", 0,
                 "<for>: inc of I must be greater than 0 (0)."},
        WalkCase{R"(<r><for src="I" from="1" to="3" inc="0-1"><e/></for></r>)", 0,
                 "<for>: inc of I must be greater than 0 (-1)."},
        WalkCase{R"(<r><for src="I" from="0" to="1000000"><e/></for></r>)", 0,
                 "<for>: I has too many values (1000001, at most 100000)."},
        WalkCase{R"(<r><for src="I" from="0/0" to="3"><e/></for></r>)", 0, "<for>: from is not a number"},
        WalkCase{R"(<r><for src="I" from="0" to="1/0"><e/></for></r>)", 0, "<for>: to out of range: inf"},
        WalkCase{R"(<r><for src="I" from="1" to="2" inclusive="2"><e/></for></r>)", 0,
                 "Invalid argument for attribute inclusive in node for: required 0 or 1 instead of : 2"}));

INSTANTIATE_TEST_SUITE_P(
    Conditions, TemplateWalk,
    testing::Values(
        WalkCase{R"(<r><if constant="1"><e v="a"/></if><if constant="0"><e v="b"/></if></r>)", 0, "e=a"},
        WalkCase{R"(<r><if constant="THREE-1"><e v="a"/></if></r>)", 0, ""},
        WalkCase{R"(<r><if constant="THREE-1" positive_or_negative=""><e v="a"/></if></r>)", 0, "e=a"},
        WalkCase{R"(<r><if constant="HALF+0.4"><e/></if><if constant="0.9" positive_or_negative="1"><e/></if></r>)", 0,
                 ""},
        WalkCase{R"(<r><if><e/></if></r>)", 0, "if: Attribute (constant) required not defined"},
        WalkCase{R"(<r><if constant="%A%"><e/></if></r>)", 0, "Unknown character in expression ?"},
        WalkCase{R"(<r><with src="W" double="2.7"><e v="W"/><if constant="W==2"><e v="yes"/></if></with></r>)", 0,
                 "e=2 e=yes"},
        WalkCase{R"(<r><with src="W" string="%A%!" src2="V" double2="THREE"><e v="W V"/></with><e v="W"/></r>)", 0,
                 "e=?! 3 e=W"},
        WalkCase{R"(<r><with src="W" string="a" double="1"><e/></with></r>)", 0,
                 "<with>: src can't have both string and double."},
        WalkCase{R"(<r><with src="W" string="a" src2="V"><e/></with></r>)", 0,
                 "<with>: src2 needs string2 or double2."},
        WalkCase{R"(<r><with src="%A%" string="a"><e/></with></r>)", 0, "<with>: constant %A% must not exist !!"},
        WalkCase{R"(<r><with src="THREE" double="1"><e/></with></r>)", 0, "<with>: constant THREE must not exist !"},
        WalkCase{R"(<r><with src="NAME" string="a"><e/></with></r>)", 0,
                 "Conflict in constant names in <with> node (one is a substring of the other): NAME vs LONGNAME "},
        WalkCase{R"(<r><with><e v="plain"/></with></r>)", 0, "e=plain"},
        // "message" never reaches the callback; "attribute" is skipped.
        WalkCase{R"(<r><message title="t" text="x" eval=""/><message/><attribute name="a"/><e/></r>)", 0, "e="},
        WalkCase{R"(<r><template: v="1"/></r>)", 0, "template:=1"},
        WalkCase{R"(<r><template:nope/></r>)", 0,
                 "template: invalid id: 'nope' not found in the component template map"}));

// A replace repeats its siblings once per value. A second source needs only from2: for 0 to 2 with
// from2 10 it counts 10, 11, 12, but for 2 to 0 it gives 8, 9, 10, reaching from2 on the last
// copy. That is why 5 to 0 with from2 "b" would fall before A. With two replaces in one node the
// second run starts after the first has finished, with %A% still at its last value 1, hence e=10
// e=11 e=12. Items expand constants in dest, so one%A% becomes one0.
INSTANTIATE_TEST_SUITE_P(
    ReplaceAndArray, TemplateWalk,
    testing::Values(
        WalkCase{R"(<r><replace src="%A%" from="0" to="2" src2="%B%" from2="10"/><e v="%A%:%B%"/></r>)", 0,
                 "e=0:10 e=1:11 e=2:12"},
        WalkCase{R"(<r><replace src="%A%" from="2" to="0" src2="%B%" from2="10"/><e v="%A%:%B%"/></r>)", 0,
                 "e=2:8 e=1:9 e=0:10"},
        WalkCase{R"(<r><replace src="%A%" from="b" to="d"/><e v="%A%"/></r>)", 0, "e=b e=c e=d"},
        WalkCase{R"(<r><replace src="%A%" from="B" to="D" src2="%B%" from2="x"/><e v="%A%%B%"/></r>)", 0,
                 "e=Bx e=Cy e=Dz"},
        WalkCase{R"(<r><replace src="%A%" from="0" to="2" src2="%B%" from2="y"/><e/></r>)", 0,
                 "Can't use letters in array node because it would go after Z."},
        WalkCase{R"(<r><replace src="%A%" from="5" to="0" src2="%B%" from2="b"/><e/></r>)", 0,
                 "Can't use letters in array node because it would go before A."},
        WalkCase{R"(<r><replace src="%A%"/><e v="%A%"/></r>)", 0, "e=0"},
        WalkCase{
            R"(<r><replace src="%A%" from="0" to="0"><item src="%B%" dest="one%A%"/><item src="%A%" dest="two"/></replace><e v="%A%,%B%"/></r>)",
            0, "e=0,one0 e=two,one0"},
        WalkCase{R"(<r><replace src="%A%" from="0" to="1"/><replace src="%B%" from="0" to="2"/><e v="%A%%B%"/></r>)", 0,
                 "e=0? e=1? e=10 e=11 e=12"},
        WalkCase{R"(<r><replace src="%Z%" from="0" to="1"/><e/></r>)", 0,
                 "Constants %Z% has not be defined in constants"},
        WalkCase{R"(<r><e v="before"/><group><replace src="%A%" from="1" to="2"/><e v="%A%"/></group></r>)", 0,
                 "e=before group= e=1 e=2"},
        WalkCase{R"(<r><group><replace src="%A%" from="1" to="1"/><e v="g"/></group><e v="after"/></r>)", 0,
                 "Group failed in r: as soon as there is a group, we cant have different children - move it to a group "
                 "wihtout replace"},
        WalkCase{R"(<r><replace src="%A%" from="0" to="1"/><for src="I" from="1" to="2"/></r>)", 0,
                 "Can't mix <for> and <replace> inside the same node"},
        WalkCase{R"(<r><replace src="%A%" from="0" to="1"/><e/></r>)", kRefuseArrayAndReplace,
                 "<array> and <replace> nodes are not supported in this context. Use <for> instead."},
        WalkCase{R"(<r><array><replace src="%A%" from="0" to="1"/><e v="%A%"/></array></r>)", kRefuseArrayAndReplace,
                 "<array> and <replace> nodes are not supported in this context. Use <for> instead."},
        WalkCase{R"(<r><e v="x"/><array><replace src="%A%" from="0" to="1"/><e v="%A%"/></array></r>)", 0,
                 "e=x e=0 e=1"},
        // Template elements among a duplicate's children reach the callback as they are.
        WalkCase{R"(<r><array><replace src="%A%" from="0" to="0"/><for v="%A%"/><if v="%A%"/></array></r>)", 0,
                 "for=0 if=0"},
        WalkCase{R"(<r><replace src="%A%" from="0" to="1000000"/><e/></r>)", 0,
                 "<replace>: too many values (1000001, at most 100000)"},
        WalkCase{R"(<r><replace src="%A%" from="0/0" to="1"/><e/></r>)", 0, "<replace>: from is not a number"}));

TEST(DeclarativeUITemplates, LoopConstantsAreGoneAfterTheLoop)
{
    Xml xml(R"(<r><for src="I" from="1" to="2"><e n="I*10"/></for></r>)");
    const auto run = [&](UI::ParsingContext& context, unsigned flags) {
        std::vector<int> values;
        UI::ForEachChildNode(
            xml.Root, context,
            [&](const XmlTools::Node* child) {
                values.push_back(UI::GetAttributeOrDefault<int>("n", child, nullptr, 0, context.mNumericConstants));
            },
            flags);
        return values;
    };
    // Without publishing, I is only a string constant, unknown to expressions.
    UI::ParsingContext context = MakeContext();
    EXPECT_EQ(MessageOf([&] { run(context, 0); }), "Unknown character in expression I*10");
    // Starts from a new context so that nothing from the run that threw can affect the second one.
    context = MakeContext();
    EXPECT_EQ(run(context, kPublishNumericConstants), (std::vector<int>{10, 20}));
    EXPECT_EQ(context.mStringConstants.count("I"), 0u);
    EXPECT_EQ(context.mNumericConstants.count("I"), 0u);
}

// Unlike a loop constant, a replaced constant belongs to the caller's context and is overwritten
// in place, so the final values 3 and c outlive the walk.
TEST(DeclarativeUITemplates, ReplaceKeepsTheLastValuesAndPublishesNumbers)
{
    Xml xml(R"(<r><replace src="%A%" from="1" to="3" src2="%B%" from2="a"/><e/></r>)");
    UI::ParsingContext context = MakeContext();
    Walk(xml.Root, context, kPublishNumericConstants);
    EXPECT_EQ(context.mStringConstants["%A%"], "3");
    EXPECT_EQ(context.mStringConstants["%B%"], "c");
    EXPECT_EQ(context.mNumericConstants["%A%"], 3.0);
    // The letter c has no numeric value, so publishing adds an entry for %A% alone.
    EXPECT_EQ(context.mNumericConstants.count("%B%"), 0u);
}

// The filter applies to the children handed to the callback, not to for, if, with or array, whose
// names differ from "k" but whose contents must still be searched.
TEST(DeclarativeUITemplates, NameFilterStillExpandsTemplateElements)
{
    Xml xml(R"(<r><k v="1"/><e v="2"/><for src="I" from="1" to="2"><k v="I"/><e/></for>
               <if constant="1"><k v="if"/></if><with src="W" string="w"><k v="W"/></with>
               <array><replace src="%A%" from="0" to="0"/><k v="arr"/><e/></array></r>)");
    UI::ParsingContext context = MakeContext();
    EXPECT_EQ(Joined(Walk(xml.Root, context, 0, "k")), "k=1 k=1 k=2 k=if k=w k=arr");
    std::vector<std::string> all;
    UI::ForEachChildNode(xml.Root, context, [&](const XmlTools::Node* child) { all.emplace_back(UI::NameOf(child)); });
    // Without a filter: 2 direct children, 2 passes of 2 from the loop, 1 from if, 1 from with and
    // 2 from the array make 10. The second walk can reuse the context because the loop and with
    // names were removed after the first.
    EXPECT_EQ(all.size(), 10u);
}

TEST(DeclarativeUITemplates, ComponentTemplateInstances)
{
    Xml xml(R"(<r>
      <templates>
        <template id="knob">
          <attribute name="w" type="double" default="10"/>
          <attribute name="label" type="string" default="none"/>
          <attribute name="col" type="color" default="#102030"/>
          <e v="${label}"/><if constant="${w}==25"><e v="w25"/></if>
        </template>
        <template id="knob"><e v="second definition"/></template>
        <template id="self"><template:self/></template>
        <template id="twice"><attribute name="a" type="double" default="1"/><attribute name="a" type="double" default="2"/></template>
      </templates>
      <body><template:knob w="20+5" label="TXT" id="ignored"><e v="own child"/></template:knob><template:knob/></body>
      <self><template:self/></self>
      <twice><template:twice/></twice>
      <empty><template:knob label=""/></empty>
    </r>)");
    UI::ParsingContext context = MakeContext();
    // Lets the label="TXT" argument show that instance attributes are resolved against the
    // caller's string constants.
    context.mStringConstants["TXT"] = "text";
    UI::BuildComponentTemplates(xml.Root->first_node("templates"), context);
    // Four definitions leave three entries, because the first knob wins and the repeated id is not
    // added.
    EXPECT_EQ(context.mComponentTemplates.size(), 3u);

    // The first instance evaluates 20+5 to 25, so the inner if adds w25; its id and its own child
    // have no effect. The second instance uses the defaults, 10 and "none", so its condition
    // fails.
    EXPECT_EQ(Joined(Walk(xml.Root->first_node("body"), context)), "e=text e=w25 e=none");
    // One check per attribute type, since double, string and color values live in separate maps
    // and each has to be cleared after the instance.
    EXPECT_EQ(context.mNumericConstants.count("${w}"), 0u);
    EXPECT_EQ(context.mStringConstants.count("${label}"), 0u);
    EXPECT_EQ(context.mColourConstants.count("${col}"), 0u);

    EXPECT_EQ(MessageOf([&] { Walk(xml.Root->first_node("self"), context); }), "template: recursive use of id 'self'");
    // The id must be released on the error path too, or a later use in the same context would look
    // recursive.
    EXPECT_TRUE(context.mOpenTemplates.empty());
    // The duplicate attribute passed the build step above without an error; it is detected only
    // when the template is instantiated.
    EXPECT_EQ(
        MessageOf([&] { Walk(xml.Root->first_node("twice"), context); }),
        "template:: attribute ${a} is already defined in the map, probably declared twice in the definition node");
    // An explicitly empty label is an error and does not fall back to the default "none".
    EXPECT_EQ(MessageOf([&] { Walk(xml.Root->first_node("empty"), context); }), "template:: attribute has no value");
}

TEST(DeclarativeUITemplates, TemplateDefinitionErrors)
{
    struct Case
    {
        const char* xml;
        const char* message;
    };
    const Case cases[] = {
        {R"(<templates><template id="a"/><other/></templates>)", "templates can only have template children"},
        {R"(<templates><template id="a"><attribute name="x" type="Double"/></template></templates>)",
         "<attribute>: type Double is not supported. Supported types: 'double', 'string', 'color'"},
        {R"(<templates><template><e/></template></templates>)", "Attribute (id) required not defined"},
        // A repeated id is still read through.
        {R"(<templates><template id="a"/><template id="a"><attribute name="x" type="int"/></template></templates>)",
         "<attribute>: type int is not supported. Supported types: 'double', 'string', 'color'"},
        {R"(<templates><template id="a"/><template id="a"><attribute type="double"/></template></templates>)",
         "Attribute (name) required not defined"},
    };
    for (const Case& c : cases)
    {
        Xml xml(c.xml);
        // A new context per case keeps id "a" from one case from counting as a repeated id in the
        // next.
        UI::ParsingContext context;
        EXPECT_EQ(MessageOf([&] { UI::BuildComponentTemplates(xml.Root, context); }), c.message);
    }
    // A missing argument can't be known at definition time, so the build is expected to succeed
    // here and the error comes from the walk that instantiates t without n.
    Xml xml(
        R"(<r><templates><template id="t"><attribute name="n" type="double"/><e/></template></templates><template:t/></r>)");
    UI::ParsingContext context;
    UI::BuildComponentTemplates(xml.Root->first_node("templates"), context);
    EXPECT_EQ(MessageOf([&] { Walk(xml.Root, context); }),
              "template:: attribute n must be defined or have a default value");
}

TEST(DeclarativeUITemplates, DeepNestingEndsWithAnError)
{
    // Builds 400 balanced if elements, twice the limit of 200. Every condition is true, so
    // expansion keeps descending until the limit stops it.
    std::string text = "<r>";
    for (int i = 0; i < 400; ++i)
        text += "<if constant=\"1\">";
    text += "<e/>";
    for (int i = 0; i < 400; ++i)
        text += "</if>";
    text += "</r>";
    Xml xml(text);
    UI::ParsingContext context;
    EXPECT_EQ(MessageOf([&] { Walk(xml.Root, context); }),
              "Template elements nested too deeply (more than 200 levels)");
    // The depth counter lives in the context, so it must unwind to 0 with the exception; otherwise
    // later walks would start with fewer levels left.
    EXPECT_EQ(context.mExpansionDepth, 0u);
}

TEST(DeclarativeUITemplates, CallbackExceptionsPropagate)
{
    Xml xml(R"(<r><for src="I" from="1" to="3"><e/></for></r>)");
    UI::ParsingContext context;
    int calls = 0;
    EXPECT_THROW(UI::ForEachChildNode(xml.Root, context,
                                      [&](const XmlTools::Node*) {
                                          // Throws in the middle of a three-pass loop, so the test
                                          // can tell an immediate stop (2 calls) from a loop that
                                          // carries on to the third child.
                                          if (++calls == 2)
                                              throw std::runtime_error("stop");
                                      }),
                 std::runtime_error);
    EXPECT_EQ(calls, 2);
    // An exception from the caller's own callback must restore the depth just as an expansion
    // error does.
    EXPECT_EQ(context.mExpansionDepth, 0u);
}

// Turning timing on must not change which children are delivered or their order. Titles are set on
// the parent, the loop and the array; the timing output itself is not checked.
TEST(DeclarativeUITemplates, TimedExpansionsStillExpand)
{
    Xml xml(R"(<r title="p"><for title="loop" src="I" from="1" to="2"><e v="I"/></for>
               <array title="arr"><replace src="%A%" from="0" to="0"/><e v="%A%"/></array></r>)");
    UI::ParsingContext context = MakeContext();
    EXPECT_EQ(Joined(Walk(xml.Root, context, kTimeExpansions)), "e=1 e=2 e=0");
}
