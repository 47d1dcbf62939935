// The display-free walk follows the builder: the same components with the
// same boxes for the gallery GUI, the same actions and connections, and the
// builder's errors for titles, nesting and connections.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/testing/RecordingBuildWalk.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"

#include <map>

using namespace BuilderTest;
using Veloran::Inside;

namespace
{
// Binary mode keeps the bytes as they are in the file. A file that can't be opened gives an empty
// string, which then shows as a failed walk instead of an error here.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Flattens the tree below the component into one map; the component passed in is not entered
// itself. Boxes are relative to the parent, as getBounds gives them. The map is keyed by name, so
// two children of one name would leave a single entry; the builder refuses repeated titles, which
// keeps the keys distinct.
void CollectBounds(const UI::SmartComponent& component, std::map<std::string, juce::Rectangle<int>>& bounds)
{
    for (unsigned i = 0; i < component.GetSmartChildCount(); ++i)
    {
        const UI::SmartComponent& child = *component.GetSmartChild(i);
        bounds[child.GetName()] = child.getBounds();
        CollectBounds(child, bounds);
    }
}
} // namespace

TEST(RecordingWalk, TheGalleryAsTheBuilderBuildsIt)
{
    GalleryTest::GalleryFolders folders;
    // The generator is declared before the builder that takes it, so it outlives the builder, and
    // its parameters are added before the gallery is built.
    ViewsTest::MemoryGenerator generator;
    GalleryTest::AddGalleryParameters(generator);
    UI::ViewComp root;
    GalleryTest::GalleryBuilder builder(&root, generator);
    ASSERT_TRUE(builder.BuildGallery()) << builder.GetLastError();
    std::map<std::string, juce::Rectangle<int>> built;
    CollectBounds(root, built);

    UI::RecordingBuildWalk walk;
    // The walk gets the file's text and neither a root view nor the generator, so its boxes come
    // from the XML alone.
    ASSERT_TRUE(walk.WalkText(ReadText(DataDir() + "gallery.xml"))) << walk.GetLastError();
    std::map<std::string, juce::Rectangle<int>> walked;
    for (const UI::RecordedElement& element : walk.GetComponents())
        walked[element.mTitle] = {element.mX, element.mY, element.mWidth, element.mHeight};
    // Equal maps mean the same titles with the same boxes, and none extra on either side. The root
    // is in neither map, and which parent a component sits in is not compared.
    EXPECT_EQ(walked, built);
    // An ASSERT, because the next line reads element 0.
    ASSERT_EQ(walk.GetActions().size(), 1u);
    EXPECT_EQ(walk.GetActions()[0].mTitle, "Pager");
    EXPECT_EQ(Inside(walk).GetConnections().size(), 4u);
    root.ClearSmartChildren();
}

// The name becomes part of the test's name and of its scratch folder, so it has to be unique and
// made of letters, digits or underscores. The error is the start of the walk's message, but may
// stand anywhere in the builder's.
struct WalkErrorCase
{
    const char* name;
    const char* xml;
    const char* error;
};

class RecordingWalkErrors : public testing::TestWithParam<WalkErrorCase>
{};

TEST_P(RecordingWalkErrors, SameAsTheBuilder)
{
    UI::RecordingBuildWalk walk;
    EXPECT_FALSE(walk.WalkText(GetParam().xml));
    // rfind with position 0 looks only at the start of the message: 0 means it begins with the
    // expected text, anything else fails.
    EXPECT_EQ(walk.GetLastError().rfind(GetParam().error, 0), 0u) << walk.GetLastError();

    // The builder stops with the same message.
    UI::ViewComp root;
    TestBuilder builder(&root);
    const std::string path = WriteFile(ScratchDir(std::string("walk_") + GetParam().name) + "gui.xml", GetParam().xml);
    EXPECT_FALSE(builder.BuildUI(path));
    // Searched for anywhere, since the builder can put the name of the parsed file in front of the
    // message.
    EXPECT_NE(builder.GetLastError().find(GetParam().error), std::string::npos) << builder.GetLastError();
    // A failed build can leave components behind: in the "twice" case the first label A comes
    // before the one that ends the build.
    root.ClearSmartChildren();
}

// Each document breaks one rule. "noRootBox" gives y alone, so x is the attribute reported.
// "actionNamedLikeAComponent" shows that actions and components share one set of names.
// "missingSources" does have a source but no destination, and one message covers both. Trailing
// spaces in the expected texts are part of the messages, so trimming them in the builder or the
// walk alone would fail here.
INSTANTIATE_TEST_SUITE_P(
    Builder, RecordingWalkErrors,
    testing::Values(WalkErrorCase{"noRoot", "<other/>", "Node (rootnode) required not defined "},
                    WalkErrorCase{"noComponents", "<rootnode/>", "Node (components) required not defined "},
                    WalkErrorCase{"noRootBox", "<rootnode><components y=\"0\"/></rootnode>",
                                  "View Component: Attribute (x) required not defined"},
                    WalkErrorCase{"noTitle",
                                  "<rootnode><components x=\"0\" y=\"0\" w=\"10\" h=\"10\"><label x=\"0\" y=\"0\" "
                                  "w=\"1\" h=\"1\"/></components></rootnode>",
                                  "label: Attribute (title) required not defined. Parent: View Component"},
                    WalkErrorCase{"twice",
                                  "<rootnode><components x=\"0\" y=\"0\" w=\"10\" h=\"10\"><label title=\"A\" x=\"0\" "
                                  "y=\"0\" w=\"1\" h=\"1\"/><label title=\"A\" "
                                  "x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></components></rootnode>",
                                  "Component A already found."},
                    WalkErrorCase{"actionNamedLikeAComponent",
                                  "<rootnode><components x=\"0\" y=\"0\" w=\"10\" h=\"10\"><label title=\"A\" x=\"0\" "
                                  "y=\"0\" w=\"1\" h=\"1\"/></components>"
                                  "<actions><test_action title=\"A\"/></actions></rootnode>",
                                  "Name already used for component A."},
                    WalkErrorCase{"missingSources",
                                  "<rootnode><components x=\"0\" y=\"0\" w=\"10\" h=\"10\"/><actions><multi_connect "
                                  "signal=\"S\" slot=\"T\"><src "
                                  "name=\"View Component\"/></multi_connect></actions></rootnode>",
                                  "[multi_connect] Missing sources or destinations"},
                    WalkErrorCase{
                        "badResolution",
                        "<rootnode><resolutions><r name=\"0%\" w=\"1\" h=\"1\"/></resolutions><components/></rootnode>",
                        "Resolution 0% Invalid name, should be of type 90% "}),
    [](const testing::TestParamInfo<WalkErrorCase>& info) { return std::string(info.param.name); });

TEST(RecordingWalk, DeepNestingEnds)
{
    std::string xml = "<rootnode><components x=\"0\" y=\"0\" w=\"10\" h=\"10\">";
    // The titles run from N0 to N199, all different, so the error for a repeated title can't end
    // the walk before the depth limit does. 200 levels are well past the 64 allowed.
    for (int i = 0; i < 200; ++i)
        xml += "<smartcomponent title=\"N" + std::to_string(i) + "\" x=\"0\" y=\"0\" w=\"1\" h=\"1\">";
    // Every element is closed again, so the text is well-formed XML and the nesting is the only
    // thing wrong with it.
    for (int i = 0; i < 200; ++i)
        xml += "</smartcomponent>";
    xml += "</components></rootnode>";
    UI::RecordingBuildWalk walk;
    EXPECT_FALSE(walk.WalkText(xml));
    EXPECT_EQ(walk.GetLastError().rfind("[XML] Components nested deeper than 64 levels", 0), 0u) << walk.GetLastError();
}
