/*
 * Runs the GUI XML builder on small texts and checks what it leaves in the parsing context:
 * constants, predefined styles and component templates. A builder derived from the real base
 * replaces the instrument list, the slot storage and the parameter controllers with fixed answers
 * and records the calls it gets. Included files are written to a temporary folder that serves as
 * resources folder. Built-in constants are defined once per context, so tests that need other
 * built-in values start with a fresh context and a fresh builder. The order of style, constant and
 * include handling matters in many cases, and errors are matched by exact message.
 */
#include "DeclUITestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/UIBuilderBase.h"
#include "juceveloranlib/src/DeclarativeUI/tests/Inside.h"

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace DeclUITest;
using Veloran::Inside;
namespace JVL = Veloran::JuceVeloranLib;

namespace
{
// A parameter with a fixed number of steps and a plain stored value. It leaves
// GetDiscreteValueIndex to the base class, so the step calculation under test is the real one.
class FakeController : public UI::IParameterController
{
public:
    FakeController(int count, float value, std::string name) : mCount(count), mValue(value), mName(std::move(name)) {}
    float GetValue() const override { return mValue; }
    std::int32_t GetParamNbDiscreteValues() const override { return mCount; }
    std::string GetParamName() const override { return mName; }
    // Constant on purpose: the size macro test looks for this text in the context.
    std::string GetValueText() const override { return "75%"; }
    void SetValue(float value, bool) override { mValue = value; }

private:
    int mCount;
    float mValue;
    std::string mName;
};

// A variation record whose n names the browser shows (counted), or only lists.
JVL::VariationSet Variations(std::size_t n, bool counted = true)
{
    // With counted false the names are still in the record, but the variation total takes the
    // instrument as a single entry.
    return {"Variations", std::vector<std::string>(n, "v"), counted};
}

// The builder with fake neighbours: an instrument list, a variation table
// (the built-in one unless set) and one discrete parameter per index (3
// items, value 0.5).
class FakeBuilder : public UI::UIBuilderBase
{
public:
    using UIBuilderBase::UIBuilderBase;

    // Returned by GetInstrumentFilterKeys. While it is false the builder defines neither
    // INSTRUMENTS_NB nor VARIATIONS_NB.
    bool mHasBrowser = false;
    std::vector<std::string> mKeys;
    // The base keeps a pointer to this table, not a copy, once UseOwnVariations has run, so later
    // changes to it are seen by the next count.
    JVL::VariationTable mVariations;
    // Counts over the test's own variation table in place of the built-in one.
    void UseOwnVariations() { Veloran::Inside<UI::UIBuilderBase>(*this).SetInstrumentVariations(mVariations); }
    bool mSoundDesign = false;
    // Log of the slot writes in call order, each flattened to text such as "__SKIN__=dark saved
    // slot 0".
    std::vector<std::string> mSlotValues;
    // Shows whether a second definition reuses the controller or makes another.
    int mControllersMade = 0;

protected:
    bool IsSoundDesignMode() const override { return mSoundDesign; }
    void SetSlotStringValue(const std::string& key, const std::string& value, bool save, unsigned slot) override
    {
        mSlotValues.push_back(key + "=" + value + (save ? " saved" : "") + " slot " + std::to_string(slot));
    }
    bool GetInstrumentFilterKeys(std::vector<std::string>& keys) const override
    {
        keys = mKeys;
        return mHasBrowser;
    }
    std::unique_ptr<UI::IParameterController> CreateParameterController(std::uint32_t index) override
    {
        ++mControllersMade;
        // The index goes into the name so that messages reveal which parameter was asked for, as
        // in "param7". Value 0.5 with 3 steps is 1.5, so step 1, the second one, is current.
        return std::make_unique<FakeController>(3, 0.5f, "param" + std::to_string(index));
    }
};

struct BuilderFixture : testing::Test
{
    UI::ParsingContext context;
    TempFolder folder;

    // TempFolder's path ends in a slash, which included file names and the expected messages rely
    // on.
    void SetUp() override { context.mResourcesFolder = folder.Path(); }

    // Runs the "constants" node of text with the given builder.
    bool Constants(FakeBuilder& builder, const std::string& text, bool builtIns = true)
    {
        // The parsed text lives only for this call, so afterwards tests look at the context's maps
        // and not at nodes.
        Xml xml(text);
        return builder.BuildConstantsAndMacrosNode(xml.Root, builtIns);
    }
};
} // namespace

// The step index of a stepped parameter: the value stored as i / count gives
// step i back; values outside 0..1 take the nearest step.
TEST(ParameterController, StepIndexOfTheValue)
{
    struct Case
    {
        int count;
        float value;
        int index;
    };
    // 0.7f is slightly less than 0.7, so cutting its exact product with 10 would give 6 instead of
    // 7; the same holds for 0.29f with 100. 0.99 stays in step 9 and 1.0 is held at the last step,
    // not 10. NaN and a count of zero or less give index 0.
    const Case cases[] = {
        {10, 0.7f, 7},    {10, 0.3f, 3},          {10, 0.6f, 6},  {3, 2.0f / 3.0f, 2}, {5, 0.6f, 3},
        {100, 0.29f, 29}, {10, 0.0f, 0},          {10, 0.99f, 9}, {10, 1.0f, 9},       {10, 7.5f, 9},
        {10, -0.5f, 0},   {10, std::nanf(""), 0}, {1, 0.5f, 0},   {0, 0.5f, 0},        {-3, 0.5f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FakeController(c.count, c.value, "p").GetDiscreteValueIndex(), c.index)
            << c.value << " of " << c.count;
}

TEST_F(BuilderFixture, BuiltInConstants)
{
    FakeBuilder builder(context);
    builder.mSoundDesign = true;
    builder.SetHosted(true);
    // A null node is accepted: the built-ins are defined even when the GUI has no constants
    // element.
    EXPECT_TRUE(builder.BuildConstantsAndMacrosNode(nullptr, true));
    EXPECT_EQ(context.mNumericConstants.at("__HOSTED__"), 1.0);
    EXPECT_EQ(context.mNumericConstants.at("SOUND_DESIGN_MODE"), 1.0);
    // No browser here, so the two counts must be absent, not zero.
    EXPECT_EQ(context.mNumericConstants.count("INSTRUMENTS_NB"), 0u);
    EXPECT_EQ(context.mNumericConstants.count("VARIATIONS_NB"), 0u);

    // Slot 2 never counts instruments, even with a browser.
    UI::ParsingContext slotContext;
    // The second argument is the slot. The browser is switched on so that the slot alone can
    // explain the absent count.
    FakeBuilder slotBuilder(slotContext, 2);
    slotBuilder.mHasBrowser = true;
    slotBuilder.BuildConstantsAndMacrosNode(nullptr, true);
    EXPECT_EQ(slotContext.mNumericConstants.count("INSTRUMENTS_NB"), 0u);
    // Not hosted is still defined, as 0, so expressions can use the name either way.
    EXPECT_EQ(slotContext.mNumericConstants.at("__HOSTED__"), 0.0);
}

TEST_F(BuilderFixture, InstrumentAndVariationCounts)
{
    struct Case
    {
        std::vector<std::string> keys;
        double instruments;
        double variations;
    };
    // Instruments are the number of keys plus 1, repeated keys included. Variations start at 1 and
    // add each distinct key once: 3 adds 4, 7 adds 1 and 9 adds 2, giving 8 for the first row and
    // 7 for the second, where 3 comes twice.
    const Case cases[] = {
        {{"3", "7", "9"}, 4, 1 + 4 + 1 + 2},
        {{"3", "3", "9"}, 4, 1 + 4 + 2},
        {{}, 1, 1},
    };
    for (const Case& c : cases)
    {
        // Built-ins already in a context are kept, so reusing one would return the counts of the
        // previous row.
        UI::ParsingContext local;
        FakeBuilder builder(local);
        builder.mHasBrowser = true;
        builder.mKeys = c.keys;
        // Key 7 lists variations the browser does not show: it counts 1.
        builder.mVariations = JVL::VariationTable{{3, Variations(4)}, {7, Variations(3, false)}, {9, Variations(2)}};
        // Must come before the constants are built, since the counts are taken during that call.
        builder.UseOwnVariations();
        builder.BuildConstantsAndMacrosNode(nullptr, true);
        EXPECT_EQ(local.mNumericConstants.at("INSTRUMENTS_NB"), c.instruments);
        EXPECT_EQ(local.mNumericConstants.at("VARIATIONS_NB"), c.variations);
    }
}

// The builder's own table: instrument 41 lists three sections that the
// browser does not show, so it counts as one entry like 84.
TEST_F(BuilderFixture, VariationCountOfTheInstrumentTable)
{
    FakeBuilder builder(context);
    builder.mHasBrowser = true;
    // Three keys give 4 instruments. The repeated 41 counts once for variations, so these are 1 +
    // 1 + 1 = 3.
    builder.mKeys = {"41", "84", "41"};
    builder.BuildConstantsAndMacrosNode(nullptr, true);
    EXPECT_EQ(context.mNumericConstants.at("INSTRUMENTS_NB"), 4.0);
    EXPECT_EQ(context.mNumericConstants.at("VARIATIONS_NB"), 3.0);
}

TEST(InstrumentVariations, KeysReadAsDecimalIntegersAndABadKeyThrows)
{
    const auto count = [](std::vector<std::string> keys) {
        UI::ParsingContext local;
        FakeBuilder builder(local);
        builder.mHasBrowser = true;
        builder.mKeys = std::move(keys);
        // Only key 9 is in the table; an instrument without a record adds a single entry at most.
        builder.mVariations = JVL::VariationTable{{9, Variations(2)}};
        builder.UseOwnVariations();
        builder.BuildConstantsAndMacrosNode(nullptr, true);
        return local.mNumericConstants.at("VARIATIONS_NB");
    };
    // Read as leading decimal integers: " 9" and "9abc" are key 9, "-0" is key 0.
    EXPECT_EQ(count({" 9", "9abc", "-0", "+7"}), 1 + 2 + 1);
    struct Case
    {
        std::vector<std::string> keys;
        const char* message;
        bool outOfRange;
    };
    // The valid "3" in front of "organ" shows that one bad key ends the whole count instead of
    // being skipped.
    const Case cases[] = {
        {{"3", "organ"}, "invalid stoi argument", false},
        {{""}, "invalid stoi argument", false},
        {{"99999999999"}, "stoi argument out of range", true},
    };
    for (const Case& c : cases)
    {
        try
        {
            count(c.keys);
            // ADD_FAILURE records the problem and goes on, so the remaining rows still run.
            ADD_FAILURE() << "no error for " << c.keys.back();
        }
        catch (const std::out_of_range& error)
        {
            // The two exception types are siblings under std::logic_error, so neither handler can
            // take the other's exception. The flag checks that the right one was thrown.
            EXPECT_TRUE(c.outOfRange) << c.keys.back();
            EXPECT_STREQ(error.what(), c.message);
        }
        catch (const std::invalid_argument& error)
        {
            EXPECT_FALSE(c.outOfRange) << c.keys.back();
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST_F(BuilderFixture, SecondCallKeepsBuiltInsAndResetsLayout)
{
    FakeBuilder builder(context);
    builder.BuildConstantsAndMacrosNode(nullptr, true);
    // Simulates what building a component leaves behind, which the second call has to clear.
    context.mNumericConstants["PW"] = 300;
    context.mNumericConstants["FILL"] = 1;
    builder.SetHosted(true);
    builder.BuildConstantsAndMacrosNode(nullptr, true);
    // SetHosted(true) came after the first call had defined the constant, so it has no effect on
    // it. Set the flag before the first build.
    EXPECT_EQ(context.mNumericConstants.at("__HOSTED__"), 0.0);
    // Unlike the other built-ins, the layout names are written again on each call and return to 0.
    for (const char* name : {"PW", "PH", "PXB", "PXE", "PYB", "PYE", "FILL"})
        EXPECT_EQ(context.mNumericConstants.at(name), 0.0) << name;
}

// Writing a set of constants in one walk of the map leaves the map as
// writing them one by one does, whatever keys lie between them and whatever
// order they come in.
TEST(LayoutConstants, AssignConstantsMatchesOneByOneWrites)
{
    namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;
    using Map = std::map<std::string, double>;
    // The names are chosen by sort order: PH, PW, PXB, PXE ascending, with "A" before them and
    // "ZZ" after.
    const std::string a = "PH", b = "PW", c = "PXB", d = "PXE", e = "A", z = "ZZ";
    struct Case
    {
        Map start;
        std::vector<UI::ConstantValue> values;
    };
    // The rows cover an empty map, all names present, foreign keys between the names (PHX and PV
    // fall between PH and PW), values out of order, repeated names, and a step back from the end.
    // With repeated names the last write wins, so PH ends as 2 and PW as 4.
    const Case cases[] = {
        {{}, {{a, 1}, {b, 2}, {c, 3}, {d, 4}}},
        {{{"PH", 9}, {"PW", 9}, {"PXB", 9}, {"PXE", 9}}, {{a, 1}, {b, 2}, {c, 3}, {d, 4}}},
        {{{"PHX", 5}, {"PV", 6}, {"PX", 7}, {"PXC", 8}}, {{a, 1}, {b, 2}, {c, 3}, {d, 4}}},
        {{{"PW", 9}, {"B", 1}}, {{d, 4}, {a, 1}, {z, 5}, {e, 6}, {b, 2}}},
        {{{"PH", 9}}, {{a, 1}, {a, 2}, {b, 3}, {b, 4}}},
        {{{"PXE", 9}}, {{z, 1}, {d, 2}}},
    };
    for (const Case& test : cases)
    {
        Map expected = test.start;
        // The plain map writes are the reference result.
        for (const UI::ConstantValue& value : test.values)
            expected[value.mName] = value.mValue;
        Map actual = test.start;
        // Takes a pointer range whose end is one past the last value.
        UI::AssignConstants(actual, test.values.data(), test.values.data() + test.values.size());
        // Whole maps are compared, so a foreign key that was changed or dropped would also fail.
        EXPECT_EQ(actual, expected);
    }
}

TEST_F(BuilderFixture, ConstantKindsAndErrors)
{
    struct Case
    {
        const char* xml;
        const char* message; // "" when it succeeds
    };
    // Name conflicts are checked in both directions and against built-ins: PWM contains the layout
    // name PW, DARKRED contains RED, IDX is part of BLOCK_IDX and MY_BLOCK_IDX_2 contains it. A
    // repeated name is its own substring, hence "SIZE vs SIZE". Only the text "1" switches on
    // ignore-if-exists; "true" does not. In the last row the current step is 1, and it is the
    // second child that has no val.
    const Case cases[] = {
        {R"(<c><double name="SIZE" value="2*3"/><string name="%T%" value="hello"/><color name="RED" value="#FF0000"/></c>)",
         ""},
        {R"(<c><double name="PWM" value="1"/></c>)",
         "Conflict in constant names (one is a substring of the other): PWM vs PW "},
        {R"(<c><double name="SIZE" value="1"/><double name="SIZE" value="2"/></c>)",
         "Conflict in constant names (one is a substring of the other): SIZE vs SIZE "},
        {R"(<c><double name="SIZE" value="1"/><double name="SIZE" value="2" ignore-if-exists="true"/></c>)",
         "Conflict in constant names (one is a substring of the other): SIZE vs SIZE "},
        {R"(<c><double name="SIZE" value="1"/><double name="SIZE" value="2" ignore-if-exists="1"/></c>)", ""},
        {R"(<c><color name="RED" value="#FF0000"/><color name="DARKRED" value="#800000"/></c>)",
         "Conflict in color constant names (one is a substring of the other): DARKRED vs RED "},
        {R"(<c><string name="IDX" value="1"/></c>)",
         "Constant IDX conflicts with macro BLOCK_IDX reserved by ParamBlockSelector."},
        {R"(<c><string name="MY_BLOCK_IDX_2" value="1"/></c>)",
         "Constant MY_BLOCK_IDX_2 conflicts with macro BLOCK_IDX reserved by ParamBlockSelector."},
        {R"(<c><double name="1A" value="1"/></c>)", "Constants can't begin with a '-' or a number: 1A"},
        {R"(<c><double name="-A" value="1"/></c>)", "Constants can't begin with a '-' or a number: -A"},
        {R"(<c><double name="" value="1"/></c>)", "Constants can't begin with a '-' or a number: "},
        {R"(<c><double value="1"/></c>)", "Attribute (name) required not defined"},
        {R"(<c><string name="S"/></c>)", "Attribute (value) required not defined"},
        {R"(<c><double name="D" value="nope"/></c>)", "Unknown character in expression nope"},
        {R"(<c><double name="D" param="p"><v val="1"/><v val="2"/></double></c>)",
         "Number of values node of constant D doesn't match with nb of discrete values of param param7 : 2 vs 3 "},
        {R"(<c><double name="D" param="p"><v val="1"/><v/><v val="3"/></double></c>)",
         "Attribute (val) required not defined"},
    };
    for (const Case& c : cases)
    {
        // A context per row, because a constant left from one row would conflict with the next.
        UI::ParsingContext local;
        local.mParameterLookup = [](const std::string&) { return 7; };
        FakeBuilder builder(local);
        Xml xml(c.xml);
        // MessageOf returns "" when nothing is thrown, so the rows that succeed go through the
        // same comparison.
        EXPECT_EQ(MessageOf([&] { builder.BuildConstantsAndMacrosNode(xml.Root, true); }), c.message) << c.xml;
    }

    FakeBuilder builder(context);
    ASSERT_TRUE(
        Constants(builder, R"(<c><double name="SIZE" value="1"/><double name="SIZE" value="2" ignore-if-exists="1"/>
        <string name="%T%" value="hi"/><string name="%U%" value="%T% there"/><color name="RED" value="#FF0000"/></c>)"));
    // ignore-if-exists keeps the first value and drops the second definition.
    EXPECT_EQ(context.mNumericConstants.at("SIZE"), 1.0);
    // Constants are read in document order, and each value is substituted with those before it:
    // %T% is already "hi".
    EXPECT_EQ(context.mStringConstants.at("%U%"), "hi there");
    EXPECT_EQ(context.mColourConstants.at("RED"), 0xFFFF0000u);
}

TEST_F(BuilderFixture, ParamDrivenConstants)
{
    // A negative index means the parameter does not exist, which leads to the error at the end of
    // this test.
    context.mParameterLookup = [](const std::string& name) { return name == "mode" ? 4 : -1; };
    FakeBuilder builder(context);
    ASSERT_TRUE(Constants(builder, R"(<c>
        <double name="GAIN" param="mode"><a val="10"/><b val="20*2"/><c val="30"/></double>
        <string name="%L%" param="mode"><x val="low"/><x val="mid"/><x val="high"/></string></c>)"));
    // Three items at 0.5: the second child.
    EXPECT_EQ(context.mNumericConstants.at("GAIN"), 40.0);
    // The child is picked by position alone; its element name is free, as a, b, c above and x
    // three times here show.
    EXPECT_EQ(context.mStringConstants.at("%L%"), "mid");
    EXPECT_EQ(MessageOf([&] { Constants(builder, R"(<c><double name="X" param="other"><a val="1"/></double></c>)"); }),
              "Unknown parameter other");
}

TEST_F(BuilderFixture, UnknownKindStopsTheNode)
{
    FakeBuilder builder(context);
    // An unknown element is not an exception: the call returns false and stops there. A, read
    // before it, stays defined, while C after it is never reached.
    EXPECT_FALSE(Constants(
        builder, R"(<c><double name="A" value="1"/><int name="B" value="2"/><string name="C" value="3"/></c>)"));
    EXPECT_EQ(context.mNumericConstants.count("A"), 1u);
    EXPECT_EQ(context.mStringConstants.count("C"), 0u);
}

TEST_F(BuilderFixture, SkinMacro)
{
    FakeBuilder builder(context);
    // No skins: nothing defined.
    ASSERT_TRUE(Constants(builder, R"(<c><string name="__SKIN__" value="dark"/></c>)"));
    EXPECT_EQ(context.mStringConstants.count("__SKIN__"), 0u);

    // From here on the macro is active: its value must be a key of this map ("dark"), not a
    // display name ("Dark").
    context.mSkins = {{"dark", "Dark"}, {"light", "Light"}};
    EXPECT_EQ(MessageOf([&] { Constants(builder, R"(<c><string name="__SKIN__" value="blue"/></c>)"); }),
              "[UIBuilder] Default value for __SKIN__ macro is not a valid skin (blue)");
    // The value is substituted before it is checked against the skins, so a constant may choose
    // the skin.
    context.mStringConstants["%S%"] = "dark";
    ASSERT_TRUE(Constants(builder, R"(<c><string name="__SKIN__" value="%S%"/></c>)"));
    EXPECT_EQ(context.mStringConstants.at("__SKIN__"), "dark");
    EXPECT_EQ(context.mCurrentSkin, "dark");
    // The single entry shows that the rejected "blue" was never stored, and that the accepted
    // default is saved under slot 0.
    EXPECT_EQ(builder.mSlotValues, (std::vector<std::string>{"__SKIN__=dark saved slot 0"}));
    // A second definition is skipped without any check.
    ASSERT_TRUE(Constants(builder, R"(<c><string name="__SKIN__" value="nonsense"/></c>)"));
    // "nonsense" would fail the skin check, so no exception here means the existing definition
    // ended the handling first.
    EXPECT_EQ(context.mStringConstants.at("__SKIN__"), "dark");
}

TEST_F(BuilderFixture, SizeMacroBindsOneController)
{
    context.mParameterLookup = [](const std::string&) { return 12; };
    FakeBuilder builder(context);
    ASSERT_TRUE(Constants(builder, R"(<c><string name="__SIZE__" param="size"/></c>)"));
    // Repeated on purpose: the second run must find the controller of the first and neither fail
    // nor make another.
    ASSERT_TRUE(Constants(builder, R"(<c><string name="__SIZE__" param="size"/></c>)"));
    EXPECT_EQ(context.mSizeParamIndex, 12u);
    // Comes from GetValueText of the fake controller.
    EXPECT_EQ(context.mCurrentSize, "75%");
    EXPECT_EQ(builder.mControllersMade, 1);
    // The macro only binds the parameter and fills mCurrentSize; no string constant of that name
    // appears.
    EXPECT_EQ(context.mStringConstants.count("__SIZE__"), 0u);
    // The controller has no public accessor, so it is read through the test access struct.
    ASSERT_NE(Inside<UI::UIBuilderBase>(builder).GetSizeParamController(), nullptr);
}

TEST_F(BuilderFixture, ConstantsFiles)
{
    // An included file must have a "rootnode" whose "constants" child is read like the including
    // node; noroot.xml below lacks it.
    folder.Write("more.xml", R"(<rootnode><constants><double name="FROM_FILE" value="5"/></constants></rootnode>)");
    folder.Write("self.xml", R"(<rootnode><constants><xmlfile filename="self.xml"/></constants></rootnode>)");
    folder.Write("a.xml", R"(<rootnode><constants><xmlfile filename="b.xml"/></constants></rootnode>)");
    folder.Write("b.xml", R"(<rootnode><constants><xmlfile filename="a.xml"/></constants></rootnode>)");
    folder.Write("noroot.xml", R"(<other/>)");
    FakeBuilder builder(context);
    // File names are substituted too: "%F%.xml" opens more.xml.
    context.mStringConstants["%F%"] = "more";
    // The second include names a file that does not exist, and the call still returns true:
    // constants files are optional, unlike template files, which throw.
    ASSERT_TRUE(Constants(builder, R"(<c><xmlfile filename="%F%.xml"/><xmlfile filename="missing.xml"/></c>)"));
    EXPECT_EQ(context.mNumericConstants.at("FROM_FILE"), 5.0);

    const std::string self = MessageOf([&] { Constants(builder, R"(<c><xmlfile filename="self.xml"/></c>)"); });
    EXPECT_EQ(self, "File " + folder.Path() + "self.xml includes itself");
    const std::string cycle = MessageOf([&] { Constants(builder, R"(<c><xmlfile filename="a.xml"/></c>)"); });
    // Opening order is a, b, a. The error names the file that is reached while still open, so
    // a.xml and not b.xml.
    EXPECT_EQ(cycle, "File " + folder.Path() + "a.xml includes itself");
    EXPECT_EQ(MessageOf([&] { Constants(builder, R"(<c><xmlfile filename="noroot.xml"/></c>)"); }),
              "Node (rootnode in file " + folder.Path() + "noroot.xml) required not defined ");
    // Since a file that does not exist is passed over without error, these two messages can only
    // come from the check on the name itself.
    EXPECT_EQ(MessageOf([&] { Constants(builder, R"(<c><xmlfile filename="../escape.xml"/></c>)"); }),
              "Included file name must stay inside the resources folders: ../escape.xml");
    EXPECT_EQ(MessageOf([&] { Constants(builder, R"(<c><xmlfile filename="/etc/passwd"/></c>)"); }),
              "Included file name must stay inside the resources folders: /etc/passwd");
}

// ---- Predefined styles ----

namespace
{
// Lists attributes in their order in the node, each followed by a space, so order counts in the
// comparisons and a trailing space is expected.
std::string AttributesOf(const XmlTools::Node* node)
{
    std::string text;
    for (const XmlTools::Attribute* a = node->first_attribute(); a; a = a->next_attribute())
        text += std::string(UI::NameOf(a)) + "=" + UI::ValueOf(a) + " ";
    return text;
}

std::string ChildrenOf(const XmlTools::Node* node)
{
    std::string text;
    UI::ForEachElement(node, [&](const XmlTools::Node* child) { text += std::string(UI::NameOf(child)) + " "; });
    return text;
}
} // namespace

TEST_F(BuilderFixture, InheritedStyleIsMerged)
{
    Xml xml(R"(<predefined-styles>
        <predefined-style title="knob" w="40" h="40" image="k.png"><a/><b/></predefined-style>
        <predefined-style title="knobBig:knob" w="80" label="big"><c/></predefined-style>
      </predefined-styles>)");
    FakeBuilder builder(context);
    // The map then points to nodes of xml, which has to outlive the checks below.
    builder.BuildPredefinedStylesNode(xml.Root);
    // In "knobBig:knob" the part before the colon is the new name and the key; the rest names the
    // parent.
    const XmlTools::Node* big = context.mPredefinedStyles.at("knobBig");
    EXPECT_EQ(UI::NameOf(big), "predefined-style");
    // The child's w=80 replaces the parent's 40, and h and image are inherited. The order is own
    // attributes not in the parent first, then the parent's in their order.
    EXPECT_EQ(AttributesOf(big), "label=big w=80 h=40 image=k.png ");
    // The parent's children come before the child's own.
    EXPECT_EQ(ChildrenOf(big), "a b c ");
    // The merged node carries no title; the name exists only as the key of the map.
    EXPECT_EQ(UI::FindAttribute("title", big, nullptr), nullptr);
    // The parent is untouched.
    EXPECT_EQ(AttributesOf(context.mPredefinedStyles.at("knob")), "title=knob w=40 h=40 image=k.png ");
}

TEST_F(BuilderFixture, StyleErrors)
{
    struct Case
    {
        const char* xml;
        const char* message;
    };
    // The title is split at the first colon, so "x:a:b" asks for a parent "a:b" even though "a"
    // exists. A parent must be defined before its child in document order. 0-1 evaluates to -1,
    // which is refused with positive_or_negative as well. An array has to wrap its styles in a
    // "predefined-styles" node.
    const Case cases[] = {
        {R"(<s><predefined-style title="a"/><predefined-style title="x:a:b"/></s>)",
         "Style    a:b not found in predefined styles so x can't inherits from"},
        {R"(<s><predefined-style title="x:later"/><predefined-style title="later"/></s>)",
         "Style    later not found in predefined styles so x can't inherits from"},
        {R"(<s><predefined-style title="a"/><predefined-style title="a"/></s>)",
         "Style    a already found    in predefined styles"},
        {R"(<s><style title="a"/></s>)", "predefined-styles    - Node not existing    style"},
        {R"(<s><predefined-style/></s>)", "Attribute (title) required not defined"},
        {R"(<s><if constant="2"><predefined-style title="a"/></if></s>)", "<if>: constant must evaluate to 0 or 1."},
        {R"(<s><if constant="0-1" positive_or_negative=""><predefined-style title="a"/></if></s>)",
         "<if>: constant must evaluate to 0 or 1."},
        {R"(<s><array><replace src="%A%" from="0" to="1"/><x/></array></s>)",
         "Node (predefined-styles) required not defined "},
    };
    for (const Case& c : cases)
    {
        // A fresh context per row keeps the title "a" from being reported as a duplicate.
        UI::ParsingContext local;
        local.mStringConstants["%A%"] = "";
        Xml xml(c.xml);
        FakeBuilder builder(local);
        EXPECT_EQ(MessageOf([&] { builder.BuildPredefinedStylesNode(xml.Root); }), c.message) << c.xml;
    }
}

TEST_F(BuilderFixture, GeneratedStyles)
{
    context.mStringConstants["%A%"] = "";
    // A plain condition of 0.7 counts as 0, so "never" is not built, while 2 is accepted because
    // of positive_or_negative. The loop runs from 1 to 3 inclusive. Two arrays use the same
    // replaced name over different ranges, and the include of a file that does not exist is passed
    // over.
    Xml xml(R"(<s>
        <if constant="0.7"><predefined-style title="never"/></if>
        <if constant="2" positive_or_negative=""><predefined-style title="positive"/></if>
        <for src="I" from="1" to="3"><predefined-style title="loop_I" w="I0"/></for>
        <array><replace src="%A%" from="a" to="b"/><predefined-styles><predefined-style title="arr_%A%" n="1"/></predefined-styles></array>
        <array><replace src="%A%" from="x" to="y"/><predefined-styles><predefined-style title="arr_%A%"/></predefined-styles></array>
        <predef-xml-file filename="missing.xml"/>
      </s>)");
    FakeBuilder builder(context);
    builder.BuildPredefinedStylesNode(xml.Root);
    std::string names;
    for (const auto& style : context.mPredefinedStyles)
        names += style.first + " ";
    // The map lists names alphabetically, so this shows which styles exist but not the order they
    // were built in.
    EXPECT_EQ(names, "arr_a arr_b arr_x arr_y loop_1 loop_2 loop_3 positive ");
    EXPECT_EQ(UI::ValueOf(UI::FindAttribute("w", context.mPredefinedStyles.at("loop_2"), nullptr)), "20");
    // The loop name must not outlive the loop, or an "I" in later texts would be replaced as well.
    EXPECT_EQ(context.mStringConstants.count("I"), 0u);
}

TEST_F(BuilderFixture, StyleFilesAndRelease)
{
    // The constants of a style file are read before its styles, so %N% works in the titles of the
    // same file, also as the parent name after the colon.
    folder.Write("styles.xml", R"(<rootnode><constants><string name="%N%" value="fromfile"/></constants>
        <predefined-styles><predefined-style title="%N%" w="1"/><predefined-style title="child:%N%" h="2"/></predefined-styles></rootnode>)");
    folder.Write(
        "loop.xml",
        R"(<rootnode><predefined-styles><predef-xml-file filename="loop.xml"/></predefined-styles></rootnode>)");
    FakeBuilder builder(context);
    // The styles end up in the context although this text holds only the include; the nodes belong
    // to the included document.
    Xml xml(R"(<s><predef-xml-file filename="styles.xml"/></s>)");
    builder.BuildPredefinedStylesNode(xml.Root);
    ASSERT_EQ(context.mPredefinedStyles.count("fromfile"), 1u);
    ASSERT_EQ(context.mPredefinedStyles.count("child"), 1u);
    // Built-ins were defined by the style file.
    EXPECT_EQ(context.mNumericConstants.count("SOUND_DESIGN_MODE"), 1u);

    Xml again(R"(<s><predefined-style title="fromfile"/></s>)");
    // The duplicate check also covers styles that came from included files.
    EXPECT_EQ(MessageOf([&] { builder.BuildPredefinedStylesNode(again.Root); }),
              "Style    fromfile already found    in predefined styles");

    // Styles of released files are dropped; merged copies stay with the builder.
    builder.ReleaseIncludedDocuments();
    // This style is a node of the released document, so keeping the entry would leave a dangling
    // pointer.
    EXPECT_EQ(context.mPredefinedStyles.count("fromfile"), 0u);
    // "child" was merged from its parent into a new node, so it does not depend on the released
    // file.
    EXPECT_EQ(context.mPredefinedStyles.count("child"), 1u);

    Xml loop(R"(<s><predef-xml-file filename="loop.xml"/></s>)");
    EXPECT_EQ(MessageOf([&] { builder.BuildPredefinedStylesNode(loop.Root); }),
              "File " + folder.Path() + "loop.xml includes itself");
}

TEST_F(BuilderFixture, RemoveStyles)
{
    FakeBuilder builder(context);
    Xml xml(R"(<s><predefined-style title="base"/><predefined-style title="local:base"/></s>)");
    builder.BuildPredefinedStylesNode(xml.Root);
    // The full title "local:base" is enough to remove the entry "local"; the parent part is
    // ignored. Afterwards "base" is removed through its own node.
    builder.RemovePredefinedStyle(xml.Root->last_node());
    builder.RemovePredefinedStyle(xml.Root->first_node());
    EXPECT_TRUE(context.mPredefinedStyles.empty());
    Xml absent(R"(<predefined-style title="none"/>)");
    // Removing a style that was never registered does nothing.
    EXPECT_NO_THROW(builder.RemovePredefinedStyle(absent.Root));
}

TEST_F(BuilderFixture, TemplateFiles)
{
    folder.Write("templates.xml",
                 R"(<rootnode><templates><template id="t"><e v="from file"/></template></templates></rootnode>)");
    folder.Write("notemplates.xml", R"(<rootnode/>)");
    // A file of zero length is accepted as one without templates, in contrast to notemplates.xml,
    // which has a root but no "templates" node and is an error.
    folder.Write("empty.xml", "");
    FakeBuilder builder(context);
    Xml xml(
        R"(<templates><template-xml-file filename="templates.xml"/><template-xml-file filename="empty.xml"/></templates>)");
    builder.BuildComponentTemplates(xml.Root);
    Xml use(R"(<r><template:t/></r>)");
    // Expanding "template:t" hands over the body's element e, which proves that the template was
    // registered under its id from the included file.
    EXPECT_EQ(Joined(Walk(use.Root, context)), "e=from file");
    Xml missing(R"(<templates><template-xml-file filename="nothere.xml"/></templates>)");
    EXPECT_EQ(MessageOf([&] { builder.BuildComponentTemplates(missing.Root); }),
              "template-xml-file: File nothere.xml not found");
    Xml none(R"(<templates><template-xml-file filename="notemplates.xml"/></templates>)");
    // Unlike the message for an absent file, this one does not name the file.
    EXPECT_EQ(MessageOf([&] { builder.BuildComponentTemplates(none.Root); }),
              "template-xml-file: No node templates found");
    // Templates of released files are dropped with them.
    builder.ReleaseIncludedDocuments();
    // Template bodies are nodes of the included document, so an entry left here would point to
    // freed memory.
    EXPECT_EQ(context.mComponentTemplates.count("t"), 0u);
}
