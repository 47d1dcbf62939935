// The editor's build as a host runs it: a GUI file in, the component tree's
// names and bounds out; the errors that end a build and what they leave.

#include "BuilderTestSupport.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ElementHash.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"

#include <set>
#include <typeinfo>

using namespace BuilderTest;
using Veloran::Inside;

namespace
{
// One build under test: a root view and the builder that fills it. The builder holds a pointer to
// the root, so the root is declared first and outlives it.
struct Built
{
    explicit Built(unsigned slot = 0) : mBuilder(&mRoot, slot) {}
    // The body runs before the members are destroyed, so the root drops its children while the
    // builder and its context still exist.
    ~Built() { mRoot.ClearSmartChildren(); }
    UI::ViewComp mRoot;
    TestBuilder mBuilder;
};

// The error of a build of the given rootnode text, without the file's path.
std::string BuildError(const std::string& xml, const std::string& name)
{
    // The name picks the scratch folder. Suites that reuse a case name, such as norootnode, put a
    // prefix in front of it here to keep their files apart.
    const std::string path = WriteFile(ScratchDir(name) + "gui.xml", xml);
    Built built;
    // EXPECT and not ASSERT, because a function that returns a string can't use the ASSERT macros.
    // A build that succeeds by surprise is recorded here and the caller's comparison still runs.
    EXPECT_FALSE(built.mBuilder.BuildUI(path));
    const std::string prefix = "[XML] Error on parse file " + path + " : ";
    const std::string& error = built.mBuilder.GetLastError();
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // error begins with the prefix. An error without it is returned whole, which keeps its full
    // text in the failure output.
    if (error.rfind(prefix, 0) != 0)
        return error;
    return error.substr(prefix.size());
}
} // namespace

// Builds look elements up by hash alone, so two rows of one table with the same hash could not be
// told apart. Both tables are checked row by row for repeated names and repeated hashes.
TEST(FactoryTables, EveryNameOnceWithoutCollisions)
{
    using Tables = Veloran::TestAccess<UI::FactoryTables>;
    // The expected row counts are fixed numbers: a row added to or removed from either table needs
    // its count changed here.
    for (const auto& [rows, count] :
         {std::pair{Tables::WidgetRows(), std::size_t{241}}, std::pair{Tables::ActionRows(), std::size_t{44}}})
    {
        EXPECT_EQ(rows.size(), count);
        // Fresh sets for each table, so a widget and an action may share a name; only repeats
        // within one table fail.
        std::set<std::string> names;
        std::set<std::uint64_t> hashes;
        for (const Tables::Row& row : rows)
        {
            // The second member of insert's result is false when the value was already in the set,
            // which is how a repeat shows.
            EXPECT_TRUE(names.insert(row.mName).second) << row.mName;
            EXPECT_TRUE(hashes.insert(row.mHash).second) << row.mName;
            // The hash stored in the row has to be the one computed from its name, or a lookup by
            // an element's name would miss the row.
            EXPECT_EQ(row.mHash, UI::ElementHash(row.mName)) << row.mName;
            EXPECT_NE(std::string(row.mClassName), "") << row.mName;
        }
    }
}

TEST(FactoryTables, ElementHash)
{
    // The hash starts at 5381 and, for each character, multiplies by 33 and adds it. For led: 5381
    // gives 177681 after l, 5863574 after e and 193498042 after d.
    EXPECT_EQ(UI::ElementHash("led"), 193498042u);
    // Four letters already give a value above 4294967295, so the hash needs more than 32 bits;
    // cutting it to 32 would change this result.
    EXPECT_EQ(UI::ElementHash("knob"), 6385409711u);
    EXPECT_EQ(UI::ElementHash("label"), 210719225253u);
    // With no characters the start value comes back unchanged.
    EXPECT_EQ(UI::ElementHash(""), 5381u);
    EXPECT_NE(UI::ElementHash("Knob"), UI::ElementHash("knob"));
    // A byte of 0x80 or more adds a negative number.
    EXPECT_EQ(UI::ElementHash("\xff"), 5381u * 33u - 1u);
}

// One element that this build can't make, with the error it must end in.
struct FactoryCase
{
    // Becomes part of the test's name and of its scratch folder, so it has to be unique and made
    // of letters, digits or underscores.
    const char* name;
    const char* element;
    // Only the start of the error: the comparison stops at this length, so what follows the
    // opening bracket is left open.
    const char* message;
};

class FactoryFallBacks : public testing::TestWithParam<FactoryCase>
{};

TEST_P(FactoryFallBacks, Message)
{
    const FactoryCase& c = GetParam();
    // The element goes inside two nested smartcomponents, A around B, and the expected \"Node not
    // existing\" texts carry a (2). Changing the nesting here means looking at those texts too.
    const std::string xml = std::string("<rootnode><components x=\"0\" y=\"0\" w=\"100\" h=\"100\"><smartcomponent "
                                        "x=\"0\" y=\"0\" w=\"10\" h=\"10\" title=\"A\">"
                                        "<smartcomponent x=\"0\" y=\"0\" w=\"10\" h=\"10\" title=\"B\">") +
                            c.element + "</smartcomponent></smartcomponent></components></rootnode>";
    const std::string error = BuildError(xml, std::string("fallback_") + c.name);
    // The error is cut to the length of the expected text before comparing. An error shorter than
    // that is compared as it is and fails.
    EXPECT_EQ(error.substr(0, std::string(c.message).size()), c.message) << error;
}

// Two outcomes are told apart: most names end as a node not existing, while slider has a message
// of its own that says it is not available in this build. Knob with a capital is a different name
// from knob, as the hash depends on case.
INSTANTIATE_TEST_SUITE_P(
    Builder, FactoryFallBacks,
    testing::Values(FactoryCase{"capitalKnob", "<Knob title=\"K\"/>",
                                "[XML]         (2) Node not existing Knob title = K("},
                    // Table names whose family this build lacks fall back like unknown names.
                    FactoryCase{"knob", "<knob x=\"0\" y=\"0\" w=\"10\" h=\"10\" title=\"K\"/>",
                                "[XML]         (2) Node not existing knob title = K("},
                    FactoryCase{"slider", "<slider x=\"0\" y=\"0\" w=\"10\" h=\"10\" title=\"S\"/>",
                                "Element slider (slider, title = S) is not available in this build"},
                    FactoryCase{"resizer", "<windowresizerbutton x=\"0\" y=\"0\" w=\"10\" h=\"10\" title=\"W\"/>",
                                "[XML]         (2) Node not existing windowresizerbutton title = W("},
                    FactoryCase{"presetbrowser", "<presetbrowser x=\"0\" y=\"0\" w=\"10\" h=\"10\" title=\"P\"/>",
                                "[XML]         (2) Node not existing presetbrowser title = P("},
                    FactoryCase{"savePopup", "<preset-save-popup x=\"0\" y=\"0\" w=\"10\" h=\"10\" title=\"S\"/>",
                                "[XML]         (2) Node not existing preset-save-popup title = S("}),
    [](const testing::TestParamInfo<FactoryCase>& info) { return std::string(info.param.name); });

// Builds a stored GUI file and compares the whole tree with a stored text, then checks the
// builder's lookups, its log lines and its timing records against the same build.
TEST(BuildWalk, SmallGuiTree)
{
    Built built;
    // Created before the build, since the lines counted below are logged while it runs.
    GraphicsTest::ChannelLog timing("timing");
    ASSERT_TRUE(built.mBuilder.BuildUI(DataDir() + "small.xml")) << built.mBuilder.GetLastError();
    EXPECT_EQ(built.mBuilder.GetLastError(), "");
    // The report ends with the count of named components, the root included.
    EXPECT_EQ(timing.Count("[XML] Parse file OK. (7 Components)"), 1);
    EXPECT_EQ(timing.Count("[COMPONENTS+ACTIONS] BuildUI Loading time : "), 1);
    std::ifstream in(DataDir() + "small.tree");
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The comparison is exact, so a change to the GUI file or to the format Tree writes needs the
    // stored text updated with it.
    EXPECT_EQ(Tree(built.mRoot), expected);
    const auto& named = built.mBuilder.GetBuildContext().mNamedComponents;
    EXPECT_EQ(named.size(), 7u);
    EXPECT_EQ(built.mBuilder.FindComponent("View Component"), &built.mRoot);
    // The lookup by name and the search through the tree must give the same object, not just two
    // objects of one name.
    EXPECT_EQ(built.mBuilder.FindComponent("Second"), built.mRoot.FindChild("Second", true));
    EXPECT_NE(dynamic_cast<UI::SmartComponentOver*>(built.mBuilder.FindComponent("Grouped")), nullptr);
    EXPECT_NE(dynamic_cast<UI::DropComponentMouseGroup*>(built.mBuilder.FindComponent("Drop")), nullptr);
    EXPECT_EQ(built.mBuilder.FindComponent("Third"), nullptr);
    EXPECT_EQ(built.mBuilder.FindAction("Third"), nullptr);
    EXPECT_EQ(built.mBuilder.FindComponent("First")->GetText(), "First");
    // Every element kind met is timed.
    for (const char* kind : {"label", "smartcomponent", "smartcomponentover", "dropcomponentmousegroup"})
        EXPECT_EQ(Inside<UI::UIBuilder>(built.mBuilder).GetComponentTimes().count(kind), 1u) << kind;
}

// Colour constants are read as the widgets read colour attributes: standard
// colour names too.
TEST(BuildWalk, ColourConstantsTakeStandardColourNames)
{
    const std::string path = WriteFile(ScratchDir("colournames") + "gui.xml",
                                       R"(<rootnode><constants><color name="LIGHT" value="white"/>
        <color name="ALARM" value="red"/><color name="DEEP" value="0xFF102030"/></constants>
        <components x="0" y="0" w="10" h="10"/></rootnode>)");
    Built built;
    ASSERT_TRUE(built.mBuilder.BuildUI(path)) << built.mBuilder.GetLastError();
    const auto& colours = built.mBuilder.GetBuildContext().mColourConstants;
    // The values hold alpha in the top byte, then red, green and blue. A standard name comes out
    // opaque: red gives 0xFFFF0000. A value written in hexadecimal keeps its own alpha byte.
    EXPECT_EQ(colours.at("LIGHT"), 0xFFFFFFFFu);
    EXPECT_EQ(colours.at("ALARM"), 0xFFFF0000u);
    EXPECT_EQ(colours.at("DEEP"), 0xFF102030u);
}

// One whole GUI text that must not build, with the start of its error.
struct BuildErrorCase
{
    const char* name;
    const char* xml;
    // Compared as a prefix. An empty text matches whatever the error says, so such a case checks
    // only that the build fails; the syntax case uses this to leave the wording open.
    const char* message;
};

class BuildErrors : public testing::TestWithParam<BuildErrorCase>
{};

TEST_P(BuildErrors, Message)
{
    const BuildErrorCase& c = GetParam();
    const std::string error = BuildError(c.xml, c.name);
    EXPECT_EQ(error.substr(0, std::string(c.message).size()), c.message) << error;
}

// In the duplicate case the two labels named A have different parents, the root's components and
// B, so titles must be unique over the whole tree and not just among siblings. The laterclass case
// uses an action name whose error gives its class, unlike the unknown action's error.
INSTANTIATE_TEST_SUITE_P(
    Builder, BuildErrors,
    testing::Values(
        BuildErrorCase{"norootnode", "<other/>", "Node (rootnode) required not defined "},
        BuildErrorCase{"nocomponents", "<rootnode><constants/></rootnode>", "Node (components) required not defined "},
        BuildErrorCase{"syntax", "<rootnode><components x=\"0\" y=\"0\" w=\"100\" h=\"100\"></rootnode>", ""},
        BuildErrorCase{"notitle",
                       "<rootnode><components x=\"0\" y=\"0\" w=\"100\" h=\"100\"><smartcomponent x=\"0\" y=\"0\" "
                       "w=\"10\" h=\"10\" title=\"P\"><label x=\"1\"/></smartcomponent>"
                       "</components></rootnode>",
                       "label: Attribute (title) required not defined. Parent: P"},
        BuildErrorCase{"duplicate",
                       "<rootnode><components x=\"0\" y=\"0\" w=\"100\" h=\"100\"><label x=\"0\" y=\"0\" w=\"10\" "
                       "h=\"10\" title=\"A\"/><smartcomponent x=\"0\" y=\"0\" w=\"10\" h=\"10\" title=\"B\"><label "
                       "x=\"0\" y=\"0\" w=\"10\" h=\"10\" title=\"A\"/>"
                       "</smartcomponent></components></rootnode>",
                       "Component A already found."},
        BuildErrorCase{"unknownaction",
                       "<rootnode><components x=\"0\" y=\"0\" w=\"100\" h=\"100\"/><actions><nosuchaction x=\"0\" "
                       "y=\"0\" w=\"10\" h=\"10\" title=\"X\"/></actions></rootnode>",
                       "Actions - Node not existing nosuchaction title = X"},
        BuildErrorCase{
            "actionnotitle",
            "<rootnode><components x=\"0\" y=\"0\" w=\"100\" h=\"100\"/><actions><layout/></actions></rootnode>",
            "Attribute (title) required not defined"},
        BuildErrorCase{"laterclass",
                       "<rootnode><components x=\"0\" y=\"0\" w=\"100\" h=\"100\"/><actions><tabbed_group x=\"0\" "
                       "y=\"0\" w=\"10\" h=\"10\" title=\"Tabs\"/></actions></rootnode>",
                       "Action tabbed_group (TabbedGroupControlled, title = Tabs) is not available in this build"},
        BuildErrorCase{"resolutionname",
                       "<rootnode><resolutions><resolution w=\"1\" h=\"1\"/></resolutions><components x=\"0\" y=\"0\" "
                       "w=\"100\" h=\"100\"/></rootnode>",
                       "Attribute (name) required not defined"},
        BuildErrorCase{"resolutionzero",
                       "<rootnode><resolutions><resolution name=\"0%\" w=\"1\" h=\"1\"/></resolutions><components "
                       "x=\"0\" y=\"0\" w=\"100\" h=\"100\"/>"
                       "</rootnode>",
                       "Resolution 0% Invalid name, should be of type 90% "}),
    [](const testing::TestParamInfo<BuildErrorCase>& info) { return std::string(info.param.name); });

// A failed build's error names the function that raised it by its qualified
// name, also when the step runs inside a lambda.
struct LocationCase
{
    const char* name;
    const char* xml;
    // Class and function only; the test puts the namespaces in front.
    const char* function;
};

class BuildErrorLocations : public testing::TestWithParam<LocationCase>
{};

// Expects the error to end with the raising function's qualified name, a colon, a line number and
// a closing bracket.
TEST_P(BuildErrorLocations, QualifiedFunctionAndLine)
{
    const LocationCase& c = GetParam();
    const std::string error = BuildError(c.xml, std::string("location_") + c.name);
    const std::string location = std::string("(Veloran::JuceVeloranLib::DeclarativeUI::") + c.function + ":";
    // Searched from the back because the location stands at the end of the error, after any text
    // quoted from the GUI file.
    const std::size_t at = error.rfind(location);
    ASSERT_NE(at, std::string::npos) << error;
    const std::string line = error.substr(at + location.size());
    // At least one digit and the bracket must follow the colon. Without this check an empty rest
    // would make back() invalid, and a lone bracket would pass the digit test below, which is true
    // for an empty range.
    ASSERT_GE(line.size(), 2u) << error;
    EXPECT_EQ(line.back(), ')') << error;
    // Only the form of the number is checked, so code can move within the builder's source without
    // breaking these cases.
    EXPECT_TRUE(std::all_of(line.begin(), line.end() - 1, [](char ch) { return ch >= '0' && ch <= '9'; })) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Builder, BuildErrorLocations,
    testing::Values(
        LocationCase{"norootnode", "<other/>", "UIBuilder::BuildUIFromXML"},
        LocationCase{"nocomponents", "<rootnode><constants/></rootnode>", "UIBuilder::BuildUIFromXML"},
        LocationCase{"duplicate",
                     "<rootnode><components x=\"0\" y=\"0\" w=\"100\" h=\"100\"><label x=\"0\" y=\"0\" w=\"10\" "
                     "h=\"10\" title=\"A\"/><label x=\"0\" y=\"0\" w=\"10\" h=\"10\" title=\"A\"/>"
                     "</components></rootnode>",
                     "UIBuilder::AddComponent"},
        LocationCase{"unknownaction",
                     "<rootnode><components x=\"0\" y=\"0\" w=\"100\" h=\"100\"/><actions><nosuchaction x=\"0\" "
                     "y=\"0\" w=\"10\" h=\"10\" title=\"X\"/></actions></rootnode>",
                     "UIBuilder::BuildActionsNode"},
        LocationCase{"resolutionzero",
                     "<rootnode><resolutions><resolution name=\"0%\" w=\"1\" h=\"1\"/></resolutions><components "
                     "x=\"0\" y=\"0\" w=\"100\" h=\"100\"/></rootnode>",
                     "UIBuilder::BuildResolutionsNode"}),
    [](const testing::TestParamInfo<LocationCase>& info) { return std::string(info.param.name); });

TEST(BuildWalk, ErrorLinesCarryTheQualifiedFunction)
{
    // The log is set up before the builder runs, so that the error raised by the missing file is
    // caught in it.
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ngui error\n");
    Built built;
    EXPECT_FALSE(built.mBuilder.BuildUI(ScratchDir("missinglog") + "none.xml"));
    const std::string text = log.Text();
    EXPECT_NE(text.find("UIBuilder.cpp:"), std::string::npos) << text;
    // In the log the qualified function stands between the brackets ahead of the message, whereas
    // a parse error carries it at the end.
    EXPECT_NE(text.find(" [ Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder::BuildUI ] [XML] File not existing "),
              std::string::npos)
        << text;
}

TEST(BuildWalk, MissingFile)
{
    Built built;
    const std::string path = ScratchDir("missing") + "none.xml";
    EXPECT_FALSE(built.mBuilder.BuildUI(path));
    // A file that isn't there gives an error without the parse prefix and without a location, so
    // the whole text can be compared.
    EXPECT_EQ(built.mBuilder.GetLastError(), "[XML] File not existing " + path);
    EXPECT_EQ(built.mRoot.GetSmartChildCount(), 0u);
}

// A failed build is not rolled back. The label comes before the led that ends the build, so it
// stays both in the builder's names and in the root's children.
TEST(BuildWalk, WhatWasBuiltBeforeAnErrorStays)
{
    const std::string path = WriteFile(ScratchDir("partial") + "gui.xml",
                                       "<rootnode><components x=\"0\" y=\"0\" w=\"100\" h=\"100\"><label x=\"0\" "
                                       "y=\"0\" w=\"10\" h=\"10\" title=\"Kept\"/>"
                                       "<led x=\"0\" y=\"0\" w=\"10\" h=\"10\" title=\"L\"/></components></rootnode>");
    Built built;
    EXPECT_FALSE(built.mBuilder.BuildUI(path));
    EXPECT_NE(built.mBuilder.FindComponent("Kept"), nullptr);
    EXPECT_NE(built.mRoot.FindChild("Kept", false), nullptr);
}

TEST(BuildWalk, DeepNestingEndsTheBuild)
{
    std::string xml = "<rootnode><components x=\"0\" y=\"0\" w=\"100\" h=\"100\">";
    // Five levels past the builder's limit, taken from its constant so that the test follows a
    // change of the limit.
    const int depth = UI::UIBuilder::kMaxComponentDepth + 5;
    for (int i = 0; i < depth; ++i)
        xml += "<smartcomponent x=\"0\" y=\"0\" w=\"10\" h=\"10\" title=\"c" + std::to_string(i) + "\">";
    // Each level is closed again, which keeps the XML well formed: the build must stop because of
    // the depth and not because of a syntax error. The numbered titles rule out a duplicate name
    // in the same way.
    for (int i = 0; i < depth; ++i)
        xml += "</smartcomponent>";
    xml += "</components></rootnode>";
    const std::string error = BuildError(xml, "deep");
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
}

TEST(BuildWalk, LargeFileBuilds)
{
    // About 10 MB of components in groups of 50, each with a unique title.
    std::string xml = "<rootnode><components x=\"0\" y=\"0\" w=\"100\" h=\"100\">";
    // One counter numbers groups and labels alike, so no title repeats: group 0 holds component
    // numbers 1 to 50, and the next is group 51.
    int count = 0;
    // The size is tested once per group, so the text ends on a complete group a little over 10 MB.
    while (xml.size() < 10u * 1024u * 1024u)
    {
        xml += "<smartcomponent x=\"0\" y=\"0\" w=\"100\" h=\"100\" title=\"group " + std::to_string(count++) + "\">";
        for (int i = 0; i < 50; ++i)
            xml += "<label title=\"component number " + std::to_string(count++) +
                   "\" x=\"0\" y=\"0\" w=\"1\" h=\"1\" text=\"a label of some length to fill the file\"/>";
        xml += "</smartcomponent>";
    }
    xml += "</components></rootnode>";
    const std::string path = WriteFile(ScratchDir("large") + "gui.xml", xml);
    Built built;
    EXPECT_TRUE(built.mBuilder.BuildUI(path)) << built.mBuilder.GetLastError();
    // The root is registered as well, hence one more than the titles written.
    EXPECT_EQ(built.mBuilder.GetBuildContext().mNamedComponents.size(), static_cast<std::size_t>(count) + 1);
}

TEST(BuildWalk, UsedComponentsFile)
{
    // The csv is expected in the folder of the GUI file, under the GUI file's name without its
    // extension: my_gui.xml gives usedcomponents_my_gui.csv.
    const std::string folder = ScratchDir("used");
    const std::string path =
        WriteFile(folder + "my_gui.xml",
                  "<rootnode><components x=\"0\" y=\"0\" w=\"100\" h=\"100\"><smartcomponent x=\"0\" y=\"0\" w=\"10\" "
                  "h=\"10\" title=\"A\"><label x=\"0\" y=\"0\" w=\"10\" h=\"10\" title=\"B\"/>"
                  "<label x=\"0\" y=\"0\" w=\"10\" h=\"10\" title=\"C\"/><graphics/></smartcomponent><led x=\"0\" "
                  "y=\"0\" w=\"10\" h=\"10\" title=\"L\"/>"
                  "</components></rootnode>");
    Built built;
    built.mBuilder.SetFlags(6);
    // The led can't be made in this build, so the build fails. The list must be written all the
    // same, with the led in it.
    EXPECT_FALSE(built.mBuilder.BuildUI(path));
    std::ifstream in(folder + "/usedcomponents_my_gui.csv");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The attribute readers record the keys they meet too; the element names are all there, once each.
    for (const char* name : {"graphics,", "label,", "led,", "smartcomponent,"})
        EXPECT_EQ(text.find(name), text.rfind(name)) << text;
    for (const char* name : {"graphics,", "label,", "led,", "smartcomponent,"})
        EXPECT_NE(text.find(name), std::string::npos) << text;
}

TEST(BuildWalk, FlagsReachTheRootAndTheViewRegisteredInItsPlace)
{
    // Declared before the builder that is given its address, so it outlives it.
    UI::ViewComp host;
    Built built(1);
    // Registered ahead of SetFlags, so that the flags have both views to reach. From here on the
    // root's name finds this view and no longer the builder's own root.
    built.mBuilder.RegisterComponent(&host);
    built.mBuilder.SetFlags(6);
    // Masked with 6, so other bits that may be set don't matter.
    EXPECT_EQ(built.mRoot.mDebugFlags & 6, 6);
    EXPECT_EQ(host.mDebugFlags & 6, 6);
    EXPECT_EQ(built.mBuilder.FindComponent("View Component"), &host);
}

// With slot 1 the three views build although no family makes them; with slot 0 the presetbrowser
// ends the build, as the fallback cases show.
TEST(BuildWalk, SlotViewsGetPlaceholders)
{
    const std::string path =
        WriteFile(ScratchDir("slot") + "gui.xml",
                  "<rootnode><components x=\"0\" y=\"0\" w=\"100\" h=\"100\"><presetbrowser x=\"0\" y=\"0\" w=\"10\" "
                  "h=\"10\" title=\"P\"><led x=\"0\" y=\"0\" w=\"10\" h=\"10\" title=\"Never\"/>"
                  "</presetbrowser><preset-viewer x=\"0\" y=\"0\" w=\"10\" h=\"10\" title=\"V\"/><toolbar_midiconfig "
                  "x=\"0\" y=\"0\" w=\"10\" h=\"10\" title=\"T\"/>"
                  "</components></rootnode>");
    UI::ViewComp root;
    TestBuilder builder(&root, 1);
    EXPECT_TRUE(builder.BuildUI(path)) << builder.GetLastError();
    for (const char* name : {"P", "V", "T"})
        EXPECT_NE(root.FindChild(name, false), nullptr) << name;
    // The placeholder's child nodes are skipped. The led inside would have failed the build, so
    // its success above depends on this too.
    EXPECT_EQ(builder.FindComponent("Never"), nullptr);
    root.ClearSmartChildren();
}

TEST(BuildWalk, TheSecondSiblingsSlotViewHasAPresetToolbarWithoutChildren)
{
    const std::string path = WriteFile(ScratchDir("sibling") + "gui.xml", R"(<rootnode>
  <components x="0" y="0" w="100" h="100">
    <browser_toolbar_preset x="0" y="0" w="50" h="50" title="Toolbar">
      <label x="0" y="0" w="10" h="10" title="Inside"/>
    </browser_toolbar_preset>
  </components>
</rootnode>)");
    // A slot and product key to build with, and whether the toolbar's child nodes are expected.
    struct Case
    {
        unsigned slot;
        const char* product;
        bool children;
    };
    // Only slot 1 together with the second legacy key leaves the children out. The other two cases
    // change one condition each and get them back, so neither is enough alone.
    for (const Case& c : {Case{1, "DUO12", false}, Case{0, "DUO12", true}, Case{1, "CORVANE", true}})
    {
        Built built(c.slot);
        Veloran::Inside<Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder>(built.mBuilder)
            .SetLegacyProductKeys("ORMAND1", "DUO12");
        // The row's last value asks for child nodes to be built. Where they are missing, it is
        // therefore the builder that left them out and not the row.
        built.mBuilder.AddWidgetFactoryRows(
            {{"browser_toolbar_preset",
              [](const XmlTools::Node*, const std::string& title, Veloran::JuceVeloranLib::IMidiAssignmentManager*,
                 UI::UIBuilderContext&) { return std::make_unique<UI::SmartComponent>(title); },
              true}});
        ASSERT_TRUE(built.mBuilder.BuildUI(path, c.product)) << built.mBuilder.GetLastError();
        EXPECT_NE(built.mBuilder.FindComponent("Toolbar"), nullptr);
        // Both sides are bools: the label was found, and it was expected.
        EXPECT_EQ(built.mBuilder.FindComponent("Inside") != nullptr, c.children) << c.slot << " " << c.product;
    }
}

// Widget and action families publish rows; a builder uses them before its own
// table, for table names and slider names only.
TEST(FactoryFamilies, RowsReplaceTheTablesCreators)
{
    Built built;
    int windows = 0;
    int actions = 0;
    // Rows have to be in place before BuildUI, which looks for them as it meets each element. The
    // window row asks for its child nodes with the last value; the knob row leaves that at its
    // default.
    built.mBuilder.AddWidgetFactoryRows(
        {{"window",
          [&](const XmlTools::Node*, const std::string& title, Veloran::JuceVeloranLib::IMidiAssignmentManager*,
              UI::UIBuilderContext&) {
              ++windows;
              return std::make_unique<UI::SmartComponentOver>(title);
          },
          true},
         {"knob", [](const XmlTools::Node*, const std::string& title, Veloran::JuceVeloranLib::IMidiAssignmentManager*,
                     UI::UIBuilderContext&) { return std::make_unique<UI::SmartComponent>(title); }}});
    built.mBuilder.AddActionFactoryRows(
        {{"signal_dispatcher", [&](const XmlTools::Node*, const std::string& title, UI::UIBuilder& builder) {
              ++actions;
              // An action's creator receives the builder that runs it, the same object and not a
              // copy.
              EXPECT_EQ(&builder, &built.mBuilder);
              return std::make_unique<TestAction>(title);
          }}});
    const std::string path = WriteFile(ScratchDir("families") + "gui.xml", R"(<rootnode>
  <components x="0" y="0" w="100" h="100">
    <window x="0" y="0" w="50" h="50" title="Win">
      <label x="0" y="0" w="10" h="10" title="Inside"/>
    </window>
    <knob x="50" y="0" w="10" h="10" title="Knob"/>
  </components>
  <actions><signal_dispatcher title="Dispatch"/></actions>
</rootnode>)");
    ASSERT_TRUE(built.mBuilder.BuildUI(path)) << built.mBuilder.GetLastError();
    // The counters show that the rows' creators ran, once per element, where finding the
    // components alone would not tell who made them.
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(actions, 1);
    EXPECT_NE(dynamic_cast<UI::SmartComponentOver*>(built.mBuilder.FindComponent("Win")), nullptr);
    // The row asked for its child nodes to be built.
    EXPECT_NE(built.mBuilder.FindComponent("Win")->FindChild("Inside", false), nullptr);
    EXPECT_NE(built.mBuilder.FindComponent("Knob"), nullptr);
    EXPECT_NE(dynamic_cast<TestAction*>(built.mBuilder.FindAction("Dispatch")), nullptr);

    // A working creator, so that the exceptions below can come only from the names.
    const auto make = [](const XmlTools::Node*, const std::string& title,
                         Veloran::JuceVeloranLib::IMidiAssignmentManager*,
                         UI::UIBuilderContext&) { return std::make_unique<UI::SmartComponent>(title); };
    // A row is refused when its name is not in the builder's table: one differs only in case, one
    // is unknown and one is empty.
    for (const char* unknown : {"Window", "no_such_element", ""})
        EXPECT_THROW(built.mBuilder.AddWidgetFactoryRows({{unknown, make}}), Veloran::CException) << unknown;
    // Here the name is good and the missing creator is what gets the row refused.
    EXPECT_THROW(built.mBuilder.AddWidgetFactoryRows({{"label", nullptr}}), Veloran::CException);
    // Widget and action names are checked against separate tables, so a widget's name is no use
    // for an action row.
    EXPECT_THROW(built.mBuilder.AddActionFactoryRows(
                     {{"window", [](const XmlTools::Node*, const std::string& title,
                                    UI::UIBuilder&) { return std::make_unique<TestAction>(title); }}}),
                 Veloran::CException);
}


// A family creator that makes no view gives the builder's error for a node it
// can't make.
TEST(FactoryFamilies, ACreatorThatReturnsNoneFailsAsANodeNotExisting)
{
    Built built;
    built.mBuilder.AddWidgetFactoryRows(
        {{"window", [](const XmlTools::Node*, const std::string&, Veloran::JuceVeloranLib::IMidiAssignmentManager*,
                       UI::UIBuilderContext&) { return std::unique_ptr<UI::SmartComponent>(); }}});
    const std::string path = WriteFile(ScratchDir("family_none") + "gui.xml", R"(<rootnode>
  <components x="0" y="0" w="100" h="100">
    <window x="0" y="0" w="50" h="50" title="Win"/>
  </components>
</rootnode>)");
    EXPECT_FALSE(built.mBuilder.BuildUI(path));
    // Searched for from the closing bracket on, which leaves the number in front of it open.
    EXPECT_NE(built.mBuilder.GetLastError().find(") Node not existing window title = Win("), std::string::npos)
        << built.mBuilder.GetLastError();
    EXPECT_EQ(built.mBuilder.FindComponent("Win"), nullptr);
}

// The factory knows names by their hash alone; a table name that no family
// of this build makes goes on to the slider factory and the subclass's hook.
TEST(FactoryFamilies, NamesOfOneHashAreAlikeAndRowsWithoutACreatorFallBack)
{
    // Records each element that reaches the subclass's hook, in order, and answers with a type
    // that the rows and the table's label don't give, so a component's type tells which way it was
    // made.
    class HookBuilder : public TestBuilder
    {
    public:
        using TestBuilder::TestBuilder;
        UI::SmartComponent* CreateSpecificComponent(const XmlTools::Node* node, const std::string& title,
                                                    bool& buildChildren) override
        {
            mHooked.emplace_back(UI::NameOf(node));
            // Tells the builder to leave the element's child nodes alone; the label inside the
            // window checks it.
            buildChildren = false;
            return new UI::SmartComponentMouseGroup(title);
        }
        std::vector<std::string> mHooked;
    };
    // Two names of one hash: the second character one up, the third 33 down.
    static_assert(UI::ElementHash("lMob") == UI::ElementHash("knob"));
    // Each character weighs 33 times the one after it. In lbAel the second letter is one higher
    // than in label, adding 35937, and the third is 33 lower, taking away 33 * 1089 = 35937, so
    // the sum stays the same.
    static_assert(UI::ElementHash("lbAel") == UI::ElementHash("label"));
    UI::ViewComp root;
    HookBuilder builder(&root);
    builder.AddWidgetFactoryRows(
        {{"knob", [](const XmlTools::Node*, const std::string& title, Veloran::JuceVeloranLib::IMidiAssignmentManager*,
                     UI::UIBuilderContext&) { return std::make_unique<UI::SmartComponentOver>(title); }}});
    // Each element takes its own route: lMob uses the knob row, lbAel the table's label creator,
    // and window and presetbrowser have no creator and go to the hook.
    const std::string path = WriteFile(ScratchDir("hashes") + "gui.xml", R"(<rootnode>
  <components x="0" y="0" w="100" h="100">
    <lMob x="0" y="0" w="10" h="10" title="Alias"/>
    <lbAel x="10" y="0" w="10" h="10" title="Plain"/>
    <window x="20" y="0" w="10" h="10" title="Win"><label x="0" y="0" w="5" h="5" title="Inside"/></window>
    <presetbrowser x="30" y="0" w="10" h="10" title="Browser"/>
  </components>
</rootnode>)");
    ASSERT_TRUE(builder.BuildUI(path)) << builder.GetLastError();
    EXPECT_NE(dynamic_cast<UI::SmartComponentOver*>(builder.FindComponent("Alias")), nullptr);
    UI::SmartComponent* plain = builder.FindComponent("Plain");
    // Needed before the next line, since typeid of a dereferenced null pointer throws.
    ASSERT_NE(plain, nullptr);
    // The exact type is compared, because a dynamic_cast would also accept the derived types that
    // the row and the hook return.
    EXPECT_EQ(typeid(*plain), typeid(UI::SmartComponent));
    EXPECT_NE(dynamic_cast<UI::SmartComponentMouseGroup*>(builder.FindComponent("Win")), nullptr);
    EXPECT_EQ(builder.FindComponent("Inside"), nullptr) << "the hook cleared buildChildren";
    // The order is that of the file. The two names that share a hash with a known one are absent,
    // as they were made before the hook was asked.
    EXPECT_EQ(builder.mHooked, (std::vector<std::string>{"window", "presetbrowser"}));
    root.ClearSmartChildren();

    // A family row may be given under a name of the same hash.
    UI::ViewComp otherRoot;
    // A new builder starts without the knob row given to the first one, so with the same file lMob
    // now ends up at the hook.
    HookBuilder other(&otherRoot);
    other.AddWidgetFactoryRows(
        {{"lbAel", [](const XmlTools::Node*, const std::string& title, Veloran::JuceVeloranLib::IMidiAssignmentManager*,
                      UI::UIBuilderContext&) { return std::make_unique<UI::SmartComponentOver>(title); }}});
    ASSERT_TRUE(other.BuildUI(path)) << other.GetLastError();
    EXPECT_NE(dynamic_cast<UI::SmartComponentOver*>(other.FindComponent("Plain")), nullptr);
    // lbAel is missing from the list because the family row made it, though the row was given
    // under the alias and not under label.
    EXPECT_EQ(other.mHooked, (std::vector<std::string>{"lMob", "window", "presetbrowser"}));
    otherRoot.ClearSmartChildren();
}
