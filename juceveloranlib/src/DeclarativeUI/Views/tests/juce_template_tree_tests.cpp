// Component templates as the editor builds them: GUI XML in, the component
// tree's names and bounds out, compared with committed goldens; and the
// template errors that end a build.

#include "ViewsTestSupport.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/UIBuilderBase.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ViewsTest;

namespace
{
// Builds the "panel" elements of a GUI file as the builder does: templates
// first, then each component read after it was added to its parent.
class TreeBuilder
{
public:
    // The builder takes a reference to mContext here, so mContext must stay declared above
    // mBuilder: members are initialised in declaration order, whatever this list says.
    TreeBuilder() : mBuilder(mContext)
    {
        // Keep the trailing slash: file names are appended to this folder directly, as the message
        // expected for self_including.xml shows.
        mContext.mResourcesFolder = std::string(TEST_DATA_DIR) + "/templates/";
        mContext.mColourConstants["BG"] = 0xFF102030u;
        mRoot.setSize(400, 100);
    }
    ~TreeBuilder() { mRoot.ClearSmartChildren(); }

    void Build(const XmlTools::Node* rootNode)
    {
        // Templates get a pass of their own before any component is built, so an element may use a
        // template whose block comes later under the same root. Only direct children of the root
        // are looked at.
        UI::ForEachElement(rootNode, [&](const XmlTools::Node* child) {
            if (UI::NameOf(child) == "templates")
                mBuilder.BuildComponentTemplates(child);
        });
        BuildChildren(rootNode, mRoot);
    }

    std::string Tree() const
    {
        std::string text;
        Describe(mRoot, 0, text);
        return text;
    }

    Context mContext;
    UI::UIBuilderBase mBuilder;
    UI::SmartComponent mRoot{"root"};

private:
    void BuildChildren(const XmlTools::Node* element, UI::SmartComponent& parent)
    {
        // The walk takes the context because it expands template elements as it goes, so the
        // callback receives the panels of a template body as if they were written in place.
        UI::ForEachChildNode(element, mContext, [&](const XmlTools::Node* child) {
            if (UI::NameOf(child) != "panel")
                return;
            const std::string title = UI::GetRequiredAttribute("title", child, nullptr, mContext.mStringConstants);
            auto component = std::make_unique<UI::SmartComponent>(title);
            UI::SmartComponent* raw = component.get();
            parent.addAndMakeVisible(raw);
            mBuilder.ResetLayoutConstants();
            UI::SmartComponent::GetSmartComponentAttribute(*child, *raw, mContext);
            // Ownership leaves the unique_ptr only here. If reading the title or an attribute
            // throws earlier, the half-built component is freed during unwinding; raw remains
            // usable afterwards for the recursion.
            parent.AddSmartChild(component.release());
            // Recursing inside the callback keeps the surrounding template expansion open while
            // its panels' children are built. That is how a template reached again through a
            // nested panel is still seen as recursive.
            BuildChildren(child, *raw);
        });
    }
    // Writes one line per component, parents before children, indented two spaces per level: name,
    // then x,y,width,height, then the text in quotes if there is any. The root line of an empty
    // build starts with "root 0,0,400,100".
    static void Describe(const UI::SmartComponent& component, int depth, std::string& text)
    {
        const juce::Rectangle<int> b = component.getBounds();
        text += std::string(static_cast<std::size_t>(depth) * 2, ' ') + component.GetName() + " " +
                std::to_string(b.getX()) + "," + std::to_string(b.getY()) + "," + std::to_string(b.getWidth()) + "," +
                std::to_string(b.getHeight());
        if (!component.GetText().empty())
            text += " \"" + component.GetText() + "\"";
        text += "\n";
        for (unsigned i = 0; i < component.GetSmartChildCount(); ++i)
            Describe(*component.GetSmartChild(i), depth + 1, text);
    }
};

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps line endings as stored, since goldens are compared byte for byte. A file
    // that can't be opened yields "", which no tree equals because the root line is present in all
    // of them.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST(TemplateTrees, GoldenTrees)
{
    for (const char* name : {"knobs"})
    {
        const std::string folder = std::string(TEST_DATA_DIR) + "/templates/";
        Xml xml(ReadFile(folder + name + ".xml"));
        TreeBuilder builder;
        builder.Build(xml.Root);
        const std::string actual = builder.Tree();
        const std::string expected = ReadFile(folder + name + ".tree");
        EXPECT_EQ(actual, expected) << name;
        // On a mismatch the tree is also written out under the output folder, so it can be
        // compared with the golden or copied over it after an intended change.
        if (actual != expected)
        {
            std::filesystem::create_directories(PICTURE_OUTPUT_DIR);
            std::ofstream(std::string(PICTURE_OUTPUT_DIR) + "/" + name + ".tree.actual") << actual;
        }
        // Template attributes live as constants named "${...}" only while their template is being
        // expanded. One left behind would leak its value into later elements.
        for (const char* key : {"${w}", "${count}"})
            EXPECT_EQ(builder.mContext.mNumericConstants.count(key), 0u) << key;
        EXPECT_EQ(builder.mContext.mStringConstants.count("${label}"), 0u);
        EXPECT_EQ(builder.mContext.mColourConstants.count("${col}"), 0u);
    }
}

struct TemplateErrorCase
{
    const char* xml;
    const char* message;
};

class TemplateErrors : public testing::TestWithParam<TemplateErrorCase>
{};

TEST_P(TemplateErrors, EndTheBuildAndLeaveNoConstants)
{
    const TemplateErrorCase& c = GetParam();
    Xml xml(c.xml);
    TreeBuilder builder;
    // Taken before the build, while the context holds just what the constructor put there.
    const std::size_t numeric = builder.mContext.mNumericConstants.size();
    EXPECT_EQ(AnyMessageOf([&] { builder.Build(xml.Root); }), c.message);
    // Both the list of open templates and the depth counter must unwind when an exception leaves
    // an expansion, otherwise the next build with this context would report a false recursion or
    // reach the depth limit early.
    EXPECT_TRUE(builder.mContext.mOpenTemplates.empty());
    EXPECT_EQ(builder.mContext.mExpansionDepth, 0u);
    // rfind with position 0 tests the prefix alone: it returns 0 for "${w}" and npos for a name
    // with "${" further in.
    for (const auto& constant : builder.mContext.mNumericConstants)
        EXPECT_EQ(constant.first.rfind("${", 0), std::string::npos) << constant.first;
    (void)numeric;
}

// In the second case a opens, its panel is built, b opens inside it and asks for a again, so the
// error names a and not b. Both have set a constant by then, which the test expects to be gone.
INSTANTIATE_TEST_SUITE_P(
    Views, TemplateErrors,
    testing::Values(
        TemplateErrorCase{R"(<r><templates><template id="a"><template:a/></template></templates><template:a/></r>)",
                          "template: recursive use of id 'a'"},
        TemplateErrorCase{
            R"(<r><templates><template id="a"><attribute name="x" type="double" default="1"/><panel title="p" x="0" y="0" w="1" h="1"><template:b/></panel></template>
               <template id="b"><attribute name="y" type="double" default="1"/><template:a/></template></templates><template:a/></r>)",
            "template: recursive use of id 'a'"},
        TemplateErrorCase{R"(<r><template:nothing/></r>)",
                          "template: invalid id: 'nothing' not found in the component template map"},
        TemplateErrorCase{
            R"(<r><templates><template id="a"><attribute name="w" type="double"/></template></templates><template:a/></r>)",
            "template:: attribute w must be defined or have a default value"},
        // A body that fails takes its constants with it.
        TemplateErrorCase{
            R"(<r><templates><template id="a"><attribute name="w" type="double" default="3"/><panel x="0"/></template></templates><template:a/></r>)",
            "Attribute (title) required not defined"},
        TemplateErrorCase{R"(<r><templates><template-xml-file filename="missing.xml"/></templates></r>)",
                          "template-xml-file: File missing.xml not found"}));

TEST(TemplateTrees, TemplateFileThatIncludesItself)
{
    Xml xml(R"(<r><templates><template-xml-file filename="self_including.xml"/></templates></r>)");
    TreeBuilder builder;
    EXPECT_EQ(AnyMessageOf([&] { builder.Build(xml.Root); }),
              "File " + builder.mContext.mResourcesFolder + "self_including.xml includes itself");
}

TEST(TemplateTrees, DepthOfDistinctTemplatesIsBounded)
{
    // 300 templates, each instantiating the next inside a component: no
    // recursion, but deeper than a build may go.
    std::string text = "<r><templates>";
    // Each t(i) holds one panel that uses t(i+1), so no id is ever open twice and the recursion
    // check stays silent. Only the depth limit can stop this chain.
    for (int i = 0; i < 300; ++i)
        text += "<template id=\"t" + std::to_string(i) + "\"><panel title=\"p" + std::to_string(i) +
                "\" x=\"0\" y=\"0\" w=\"1\" h=\"1\"><template:t" + std::to_string(i + 1) + "/></panel></template>";
    // The empty t300 ends the chain, so without the limit the build would succeed instead of
    // failing on an unknown id.
    text += "<template id=\"t300\"/></templates><template:t0/></r>";
    Xml xml(text);
    TreeBuilder builder;
    EXPECT_EQ(AnyMessageOf([&] { builder.Build(xml.Root); }),
              "Template elements nested too deeply (more than 200 levels)");
    EXPECT_EQ(builder.mContext.mExpansionDepth, 0u);
    EXPECT_TRUE(builder.mContext.mOpenTemplates.empty());
}
