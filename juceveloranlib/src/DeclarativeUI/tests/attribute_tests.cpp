/*
 * Checks how attributes of GUI XML elements are found and turned into text, numbers, flags and
 * colours. Most tests share a fixture that parses one XML text and fills a context with styles,
 * string constants and numeric constants; a lookup goes to the element first, then to its style,
 * and the text found is substituted or evaluated before it is converted. Failures are compared by
 * their exact message, so a change of wording in the reader shows up here. The last tests use
 * small contexts of their own for slider names, playlists, aliases and colours.
 */
#include "DeclUITestSupport.h"

#include <cmath>
#include <limits>

using namespace DeclUITest;
namespace JVL = Veloran::JuceVeloranLib;

namespace
{
// Here e1 and the "knob" style both define w, to show which one wins, while "knob" names a further
// style, to show that styles don't chain. The attributes of e4 each feed one conversion or
// substitution, and e3 names a style that is not defined.
const char* const kFixture = R"(<root>
  <styles>
    <style title="knob" w="40" label="from style" predefined-style="other" deep="no"/>
    <style title="other" deep="yes"/>
  </styles>
  <e1 predefined-style="knob" w="10"/>
  <e2 predefined-style="STYLE_NAME"/>
  <e3 predefined-style="missing"/>
  <e4 w="2.9" n="-2.9" f="1/3" b0="0" b5="0.5" s="TEXT" empty="" big="100" neg="-1" inf="1/0" huge="1000000000000"
      txt="AB_1" whole="AB" chain="PRE_B" title="Main knob"/>
</root>)";

struct AttributeFixture : testing::Test
{
    // Must stay above e1 to e4: their initialisers search this document, and the nodes they point
    // to live inside it.
    Xml xml{kFixture};
    UI::ParsingContext context;
    const XmlTools::Node* e1 = xml.Root->first_node("e1");
    const XmlTools::Node* e2 = xml.Root->first_node("e2");
    const XmlTools::Node* e3 = xml.Root->first_node("e3");
    const XmlTools::Node* e4 = xml.Root->first_node("e4");

    void SetUp() override
    {
        // The map stores pointers into xml, not copies, so it is valid as long as the fixture.
        // Each style in the text needs a title, because the result of first_attribute is used
        // without a null check.
        for (XmlTools::Node* style = xml.Root->first_node("styles")->first_node(); style; style = style->next_sibling())
            context.mPredefinedStyles[style->first_attribute("title")->value()] = style;
        // "A" is a prefix of "AB" to make the order of substitution visible. "PRE_" turns the text
        // "PRE_B" into "AB", which is itself a constant and so ends as "<ab>".
        context.mStringConstants = {
            {"A", "<a>"}, {"AB", "<ab>"}, {"STYLE_NAME", "knob"}, {"PRE_", "A"}, {"TEXT", "text value"}};
        context.mNumericConstants = {{"K", 4.0}};
    }
};
} // namespace

TEST_F(AttributeFixture, LookupOnElementThenStyleOnly)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(e1, context);
    ASSERT_NE(style, nullptr);
    // Both the element (10) and the style (40) have w; the element wins.
    EXPECT_EQ(UI::ValueOf(UI::FindAttribute("w", e1, style)), "10");
    EXPECT_EQ(UI::ValueOf(UI::FindAttribute("label", e1, style)), "from style");
    // The style's own style is not followed.
    EXPECT_EQ(UI::ValueOf(UI::FindAttribute("deep", e1, style)), "no");
    // An attribute found in neither place gives null, not an exception. Callers decide whether
    // that is an error.
    EXPECT_EQ(UI::FindAttribute("nothing", e1, style), nullptr);
    // No "predefined-style": the element alone.
    EXPECT_EQ(UI::GetPredefinedStyle(e4, context), nullptr);
    // A null element throws even though the style could have answered.
    EXPECT_EQ(MessageOf([&] { UI::FindAttribute("w", nullptr, style); }), "Node null when accessing to attribute w");
}

// The lookup skips the lists for names they cannot hold: it must answer as
// the lists do for every name, including ones whose summary bits collide.
TEST_F(AttributeFixture, ALookupAnswersAsTheAttributeListsDo)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(e1, context);
    // Names that exist, the empty name, and "W", which differs from "w" only in case. The 600
    // invented names that follow are there to make some summaries collide with those of real
    // attributes.
    std::vector<std::string> names = {"w", "label", "deep", "predefined-style", "title", "txt", "whole", "", "W"};
    for (int i = 0; i < 600; ++i)
        names.push_back("a" + std::to_string(i));
    using Pair = std::pair<const XmlTools::Node*, const XmlTools::Node*>;
    // An element with its style, an element that has none, and an element whose style is withheld,
    // so that style-only names must then come back as null.
    for (const auto& [element, elementStyle] : {Pair{e1, style}, Pair{e4, nullptr}, Pair{e1, nullptr}})
    {
        const UI::AttributeLookup lookup(element, elementStyle);
        // Attribute pointers are compared, so both ways must return the same node and not merely
        // equal text.
        for (const std::string& name : names)
            EXPECT_EQ(lookup.Find(name), UI::FindAttribute(name, element, elementStyle)) << name;
    }
    const UI::AttributeLookup onE4(e4, nullptr);
    EXPECT_EQ(UI::GetAttributeOrDefault<int>("big", onE4, 7, context.mNumericConstants), 100);
    EXPECT_EQ(UI::GetAttributeOrDefault<double>("absent", onE4, 7.5, context.mNumericConstants), 7.5);
    // The overload taking a lookup must fail with the same words as the one taking element and
    // style, so the two can be swapped without changing messages.
    EXPECT_EQ(MessageOf([&] { UI::GetAttributeOrDefault<int>("big", onE4, 0, context.mNumericConstants, 99); }),
              MessageOf([&] { UI::GetAttributeOrDefault<int>("big", e4, nullptr, 0, context.mNumericConstants, 99); }));
    // Constructing a lookup on a null element is allowed; the exception comes from the first Find.
    const UI::AttributeLookup noElement(nullptr, style);
    EXPECT_EQ(MessageOf([&] { noElement.Find("w"); }), "Node null when accessing to attribute w");
}

TEST_F(AttributeFixture, StyleNamesResolveThroughConstants)
{
    // The attribute text "STYLE_NAME" is a string constant with value "knob", and the style is
    // searched under that value. The result is the very node stored in the map.
    EXPECT_EQ(UI::GetPredefinedStyle(e2, context), context.mPredefinedStyles["knob"]);
    EXPECT_EQ(MessageOf([&] { UI::GetPredefinedStyle(e3, context); }), "Style missing not existing");
}

TEST_F(AttributeFixture, TextAttributes)
{
    const auto& strings = context.mStringConstants;
    // Whole-text match first; otherwise names in order, A before AB.
    EXPECT_EQ(UI::GetRequiredAttribute("whole", e4, nullptr, strings), "<ab>");
    // In "AB_1" the name A is replaced first, giving "<a>B_1", and then no "AB" is left to match.
    // Only a text that equals a constant as a whole, like "AB", skips this order.
    EXPECT_EQ(UI::GetRequiredAttribute("txt", e4, nullptr, strings), "<a>B_1");
    // A substituted text that names a constant gives that constant.
    EXPECT_EQ(UI::GetRequiredAttribute("chain", e4, nullptr, strings), "<ab>");
    EXPECT_EQ(UI::GetRequiredAttribute("s", e4, nullptr, strings), "text value");
    // The default is returned as given: "TEXT" and "AB" in it are not substituted.
    EXPECT_EQ(UI::GetAttributeOrDefault("absent", e4, nullptr, "TEXT AB", strings), "TEXT AB");
    EXPECT_EQ(MessageOf([&] { UI::GetRequiredAttribute("absent", e4, nullptr, strings, "knob"); }),
              "knob: Attribute (absent) required not defined");
    EXPECT_EQ(MessageOf([&] { UI::GetRequiredAttribute("absent", e4, nullptr, strings); }),
              "Attribute (absent) required not defined");
    EXPECT_EQ(JVL::GetConstStringAlias(context, "TEXT"), "text value");
    try
    {
        JVL::GetConstStringAlias(context, "NOPE");
        // Reached only if nothing was thrown. FAIL returns from the test, it does not throw, so
        // the handler below can't swallow it.
        FAIL();
    }
    catch (const Veloran::CException& error)
    {
        // Only the start is compared, because the text goes on after the function name with a
        // location that changes when that source is edited.
        EXPECT_EQ(std::string(error.what())
                      .rfind("String constant is missing : NOPE(Veloran::JuceVeloranLib::GetConstStringAlias:", 0),
                  0u)
            << error.what();
    }
}

TEST_F(AttributeFixture, NumericConversions)
{
    const auto& numbers = context.mNumericConstants;
    // Conversion to int cuts toward zero: 2.9 gives 2 here and -2.9 gives -2 below.
    EXPECT_EQ(UI::GetAttributeOrDefault<int>("w", e4, nullptr, 0, numbers), 2);
    EXPECT_EQ(UI::GetAttributeOrDefault<int>("n", e4, nullptr, 0, numbers), -2);
    // The text "1/3" is evaluated as a floating-point expression and narrowed only at the end;
    // integer division would give 0.
    EXPECT_EQ(UI::GetAttributeOrDefault<float>("f", e4, nullptr, 0.f, numbers), static_cast<float>(1.0 / 3.0));
    EXPECT_DOUBLE_EQ(UI::GetAttributeOrDefault<double>("f", e4, nullptr, 0.0, numbers), 1.0 / 3.0);
    EXPECT_FALSE(UI::GetAttributeOrDefault<bool>("b0", e4, nullptr, true, numbers));
    // Any nonzero value is true. Going through int first would turn 0.5 into 0 and so into false.
    EXPECT_TRUE(UI::GetAttributeOrDefault<bool>("b5", e4, nullptr, false, numbers));
    EXPECT_EQ(UI::GetAttributeOrDefault<std::uint64_t>("big", e4, nullptr, 0, numbers), 100u);
    // Absent: the default, even above the maximum.
    EXPECT_EQ(UI::GetAttributeOrDefault<int>("absent", e4, nullptr, 500, numbers, 10), 500);
    // The maximum is inclusive: 100 passes with a limit of 100, and the failure cases show it
    // rejected with 99.
    EXPECT_EQ(UI::GetAttributeOrDefault<int>("big", e4, nullptr, 0, numbers, 100), 100);
    EXPECT_EQ(UI::GetRequiredAttributeAs<int>("big", e4, nullptr, numbers, "ctx", 100), 100);
    EXPECT_EQ(UI::GetOwnedAttributeOrDefault("ctx", "big", e4, nullptr, 0, numbers, 100), 100);
    EXPECT_EQ(UI::GetOwnedAttributeOrDefault("ctx", "absent", e4, nullptr, 500, numbers, 10), 500);
}

TEST_F(AttributeFixture, NumericFailures)
{
    const auto& n = context.mNumericConstants;
    struct Case
    {
        std::function<void()> call;
        std::string message;
    };
    // The value is converted before it is compared with the limit, and messages print the
    // converted one: -1 as a 64-bit unsigned number wraps to 18446744073709551615, and 0.5 as a
    // bool prints as 1. Floating types print six decimals. With an empty owner the required form
    // still writes ": " in front, while the owned optional form leaves the prefix out.
    const std::vector<Case> cases = {
        {[&] { UI::GetAttributeOrDefault<int>("big", e4, nullptr, 0, n, 99); }, "attribute big too big: 100 (max 99)"},
        {[&] { UI::GetRequiredAttributeAs<int>("big", e4, nullptr, n, "knob", 99); },
         "knob: attribute big too big: 100 (max 99)"},
        {[&] { UI::GetRequiredAttributeAs<int>("big", e4, nullptr, n, "", 99); },
         ": attribute big too big: 100 (max 99)"},
        {[&] { UI::GetRequiredAttributeAs<int>("absent", e4, nullptr, n, "knob"); },
         "knob: Attribute (absent) required not defined"},
        // The optional form that names its owner, for the readers whose size error does.
        {[&] { UI::GetOwnedAttributeOrDefault("knob", "big", e4, nullptr, 0, n, 99); },
         "knob: attribute big too big: 100 (max 99)"},
        {[&] { UI::GetOwnedAttributeOrDefault("knob", "huge", e4, nullptr, 0, n); },
         "knob: attribute huge too big: 1000000000000 (max 2147483647)"},
        {[&] { UI::GetOwnedAttributeOrDefault("", "big", e4, nullptr, 0, n, 99); },
         "attribute big too big: 100 (max 99)"},
        {[&] { UI::GetAttributeOrDefault<float>("big", e4, nullptr, 0.f, n, 1.f); },
         "attribute big too big: 100.000000 (max 1.000000)"},
        {[&] { UI::GetAttributeOrDefault<double>("f", e4, nullptr, 0.0, n, 0.25); },
         "attribute f too big: 0.333333 (max 0.250000)"},
        {[&] { UI::GetAttributeOrDefault<std::uint64_t>("neg", e4, nullptr, 0, n, 1000); },
         "attribute neg too big: 18446744073709551615 (max 1000)"},
        {[&] { UI::GetAttributeOrDefault<bool>("b5", e4, nullptr, false, n, false); },
         "attribute b5 too big: 1 (max 0)"},
        // Values an int can't hold, and NaN, never reach a conversion.
        {[&] { UI::GetAttributeOrDefault<int>("inf", e4, nullptr, 0, n); },
         "attribute inf too big: inf (max 2147483647)"},
        {[&] { UI::GetAttributeOrDefault<int>("huge", e4, nullptr, 0, n); },
         "attribute huge too big: 1000000000000 (max 2147483647)"},
        {[&] { UI::GetAttributeOrDefault<int>("s", e4, nullptr, 0, n); }, "Unknown character in expression TEXT"},
        {[&] { UI::GetAttributeOrDefault<int>("empty", e4, nullptr, 0, n); }, "Unexpected end of expression "},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        EXPECT_EQ(MessageOf(cases[i].call), cases[i].message) << "case " << i;
    }
    // 0/0 evaluates to NaN, and the second value lies below the smallest int. Both are reported as
    // "out of range", whereas a value above the maximum is "too big".
    Xml nanXml(R"(<e v="0/0" low="0-1000000000000"/>)");
    EXPECT_EQ(MessageOf([&] { UI::GetAttributeOrDefault<int>("v", nanXml.Root, nullptr, 0, n); }),
              "attribute v out of range: nan");
    EXPECT_EQ(MessageOf([&] { UI::GetAttributeOrDefault<int>("low", nanXml.Root, nullptr, 0, n); }),
              "attribute low out of range: -1000000000000");
}

TEST_F(AttributeFixture, CheckRequiredIsLocatedAtTheCaller)
{
    try
    {
        // A macro, so that __FILE__ and __LINE__ expand at this call and the message points to the
        // reader that needed the attribute.
        DECLUI_CHECK_REQUIRED(UI::FindAttribute("absent", e4, nullptr), "absent", "node");
        FAIL();
    }
    catch (const Veloran::CException& error)
    {
        const std::string text = error.what();
        EXPECT_EQ(text.rfind("node: Attribute (absent) required not defined(", 0), 0u) << text;
        EXPECT_NE(text.find("attribute_tests.cpp:"), std::string::npos) << text;
    }
    EXPECT_NO_THROW(UI::CheckRequired(UI::FindAttribute("w", e4, nullptr), __FILE__, __LINE__, "w", ""));
}

TEST(DeclarativeUIUtils, SliderNamesAndPlaylists)
{
    for (const char* name : {"slider", "softbar", "softknob", "softimageknob", "slidingknob", "imageslider",
                             "textslider", "imagetextslider", "curveslopeslider"})
        EXPECT_TRUE(UI::IsSliderElementName(name)) << name;
    for (const char* name : {"knob", "fader", "Slider", ""})
        EXPECT_FALSE(UI::IsSliderElementName(name)) << name;

    UI::ParsingContext context;
    // Without the constant playlists count as used; only an explicit 0 turns them off.
    EXPECT_TRUE(UI::IsUsingPlaylists(context));
    context.mNumericConstants["IS_USING_PLAYLISTS"] = 1;
    EXPECT_TRUE(UI::IsUsingPlaylists(context));
    context.mNumericConstants["IS_USING_PLAYLISTS"] = 0;
    EXPECT_FALSE(UI::IsUsingPlaylists(context));
}

TEST(DeclarativeUIUtils, ApplyAliasMap)
{
    // An alias may only overwrite a constant that already exists, which is why %A% and %B% are
    // defined up front and %C% fails below.
    std::map<std::string, std::string> constants = {{"%A%", "old"}, {"%B%", "x"}, {"NAME", "knob"}};
    // In name order: %B% sees the value %A% was just given.
    UI::ApplyAliasMap({{"%A%", "NAME_1"}, {"%B%", "%A%-2"}}, constants);
    // "NAME_1" is itself substituted before it is stored: NAME becomes "knob", giving "knob_1".
    EXPECT_EQ(constants["%A%"], "knob_1");
    EXPECT_EQ(constants["%B%"], "knob_1-2");
    EXPECT_EQ(MessageOf([&] {
                  UI::ApplyAliasMap({{"%C%", "1"}}, constants);
              }),
              "Constants %C% has not be defined in constants");
}

TEST(DeclarativeUIUtils, ColourTexts)
{
    UI::ParsingContext context;
    context.mColourConstants = {{"RED", 0xFFFF0000u}};
    context.mStringConstants = {{"%C%", "RED"}};
    struct Case
    {
        const char* text;
        UI::Colour32 colour;
        const char* message;
    };
    // The part after the slash is a percentage of opacity: 50 gives 127.5 of 255, rounded to 0x80.
    // 500 is held at 0xFF, and "abc" reads as 0. "#" with six digits is opaque, while the "0x"
    // form carries its own alpha byte.
    const Case cases[] = {
        {"RED", 0xFFFF0000u, ""},
        {"%C%", 0xFFFF0000u, ""},
        {"RED/50", 0x80FF0000u, ""},
        {"RED/500", 0xFFFF0000u, ""},
        {"RED/abc", 0x00FF0000u, ""},
        {"#123456", 0xFF123456u, ""},
        {"0x80123456", 0x80123456u, ""},
        {"BLUE/50", 0, "BLUE is not a valid color constant name."},
        {"RED/5/0", 0, "Attribute color malformed RED/5/0. Expecting color formated as COLOR_NAME/alpha_value."},
        {"nonsense", 0, "Invalid colour nonsense"},
    };
    for (const Case& c : cases)
    {
        if (*c.message == '\0')
            EXPECT_EQ(UI::ColourFromString(context, c.text), c.colour) << c.text;
        else
            EXPECT_EQ(MessageOf([&] { UI::ColourFromString(context, c.text); }), c.message);
    }
    // A parser set in the context replaces the built-in reading entirely; "anything" would
    // otherwise be an invalid colour.
    context.mColourParser = [](const UI::ParsingContext&, const std::string&) { return 42u; };
    EXPECT_EQ(UI::ColourFromString(context, "anything"), 42u);
}
