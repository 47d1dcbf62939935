// Components kept in other GUI files and the shared components section: the
// file's styles and templates stay local, its constants and components stay,
// include cycles and unknown shared elements end the build.

#include "BuilderTestSupport.h"

using namespace BuilderTest;

namespace
{
// Each part leans on another. PANEL_W makes the components box 120 wide, and PW in both labels
// then comes out as 120, the width of the component around them. The "local" style and the
// "local-row" template are used inside the file that defines them, and the connection joins a
// plain label to "row", which exists only once the template has been put in.
constexpr const char* kPanel = R"x(<rootnode>
  <constants><double name="PANEL_W" value="120"/></constants>
  <predefined-styles><predefined-style title="local" bg-color="FF00FF00"/></predefined-styles>
  <templates><template id="local-row"><label title="row" x="0" y="0" w="PW" h="10"/></template></templates>
  <components x="0" y="20" w="PANEL_W" h="50" predefined-style="local">
    <label title="Panel label" x="0" y="0" w="PW" h="10" predefined-style="local"/>
    <template:local-row/>
  </components>
  <actions><connect src="Panel label" signal="TextChanged" dest="row" slot="SetText"/></actions>
</rootnode>)x";

// One scratch folder for a test's files. Add returns the path of the file it wrote. The folder is
// joined to the name without a slash, so it has to end in one.
struct Files
{
    explicit Files(const std::string& name) : mFolder(ScratchDir(name)) {}
    std::string Add(const std::string& file, const std::string& text) { return WriteFile(mFolder + file, text); }
    std::string mFolder;
};

// The constructor runs the whole build, so files that the GUI includes, and logs that should hear
// it, must exist before this object does. mRoot is declared ahead of mBuilder, which takes its
// address; the destructor clears the children while both are still alive.
struct FileBuild
{
    FileBuild(Files& files, const std::string& gui) : mBuilder(&mRoot)
    {
        // Set before BuildUI, so that a plain name such as "panel.xml" is looked up in the test's
        // own folder.
        mBuilder.GetBuildContext().mResourcesFolder = files.mFolder;
        mPath = files.Add("gui.xml", gui);
        mResult = mBuilder.BuildUI(mPath);
    }
    ~FileBuild() { mRoot.ClearSmartChildren(); }
    // Takes off the prefix that names this build's gui.xml, leaving the message itself for
    // comparison. An error that doesn't begin with exactly that prefix comes back whole.
    std::string Error() const
    {
        const std::string prefix = "[XML] Error on parse file " + mPath + " : ";
        const std::string& error = mBuilder.GetLastError();
        return error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
    }
    UI::ViewComp mRoot;
    TestBuilder mBuilder;
    std::string mPath;
    bool mResult = false;
};

// The shared section stands before the components. An empty one is still written, so every build
// made through here also goes through that section.
std::string Gui(const std::string& inside, const std::string& shared = std::string())
{
    return "<rootnode><sharedcomponents>" + shared +
           "</sharedcomponents><components x=\"0\" y=\"0\" w=\"300\" h=\"200\">" + inside + "</components></rootnode>";
}
} // namespace

TEST(XmlFileComponents, BuildsTheFilesComponentsWithLocalStylesAndTemplates)
{
    Files files("xmlfile");
    files.Add("panel.xml", kPanel);
    // "After" lies outside the panel but takes its width from PANEL_W, so it comes out as 120 only
    // if the panel's constant outlives the panel.
    FileBuild build(files, Gui(R"x(<xmlfile_component title="Side" filename="panel.xml"/>
        <label title="After" x="0" y="0" w="PANEL_W" h="10"/>)x"));
    ASSERT_TRUE(build.mResult) << build.mBuilder.GetLastError();
    // "Side" has its title from the including element and its box, 0,20,120,50, from the
    // components element of panel.xml. "row" stands beside "Panel label", with no extra level for
    // the template.
    EXPECT_EQ(Tree(build.mRoot), "View Component 0,0,300,200\n"
                                 "  Side 0,20,120,50\n"
                                 "    Panel label 0,0,120,10\n"
                                 "    row 0,0,120,10\n"
                                 "  After 0,0,120,10\n");
    const UI::BuildContext& context = build.mBuilder.GetBuildContext();
    EXPECT_EQ(context.mPredefinedStyles.count("local"), 0u);
    EXPECT_EQ(context.mComponentTemplates.count("local-row"), 0u);
    // The text reaches "row" only through the connect action in panel.xml, so this shows that an
    // included file's actions are carried out too.
    build.mBuilder.FindComponent("Panel label")->SetText("linked");
    EXPECT_EQ(build.mBuilder.FindComponent("row")->GetText(), "linked");
}

TEST(XmlFileComponents, ComponentsWithoutAttributesGoStraightIntoTheParent)
{
    Files files("xmlfile_flat");
    // This components element has no box, so no component is made for it: the title "Unused"
    // appears nowhere in the tree, and "Flat" sits in the root with its own box.
    files.Add("flat.xml", R"x(<rootnode><components><label title="Flat" x="1" y="2" w="3" h="4"/></components>
        </rootnode>)x");
    FileBuild build(files, Gui(R"x(<xmlfile_component title="Unused" filename="flat.xml"/>)x"));
    ASSERT_TRUE(build.mResult) << build.mBuilder.GetLastError();
    EXPECT_EQ(Tree(build.mRoot), "View Component 0,0,300,200\n  Flat 1,2,3,4\n");
}

TEST(XmlFileComponents, TheReadIsLoggedAtInfoLevelAlsoForAMissingFile)
{
    Files files("xmlfile_log");
    const std::string flat = files.Add("flat.xml", R"x(<rootnode><components/></rootnode>)x");
    // For a file that is found the line ends in its full path. For a missing one nothing follows
    // the prefix, yet the line is still logged before the build fails.
    const struct
    {
        const char* file;
        std::string logged;
        bool built;
    } cases[] = {{"flat.xml", "Read xmlfilecomponent " + flat, true}, {"none.xml", "Read xmlfilecomponent ", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The log has to exist before FileBuild, whose constructor already does the reading that
        // is to be heard.
        GraphicsTest::ChannelLog log("gui");
        FileBuild build(files, Gui(std::string(R"x(<xmlfile_component title="X" filename=")x") + c.file + "\"/>"));
        EXPECT_EQ(build.mResult, c.built) << build.mBuilder.GetLastError();
        const auto line = std::find_if(log.mLines.begin(), log.mLines.end(), [](const logtest::LogLine& logged) {
            return logged.message.rfind("Read xmlfilecomponent ", 0) == 0;
        });
        // An ASSERT, because the iterator is dereferenced below.
        ASSERT_NE(line, log.mLines.end());
        EXPECT_EQ(line->message, c.logged);
        EXPECT_EQ(line->level, "info");
    }
}

// "inside" goes into the components element and "shared" into the shared section. "message" is
// only the beginning of the expected error, after Error() has removed the prefix.
struct FileErrorCase
{
    const char* name;
    const char* inside;
    const char* shared;
    const char* message;
};

class XmlFileErrors : public testing::TestWithParam<FileErrorCase>
{};

TEST_P(XmlFileErrors, Message)
{
    const FileErrorCase& c = GetParam();
    Files files(std::string("xmlfile_") + c.name);
    // This file includes itself, which makes the cycle. The "children" and "notitle" cases name it
    // as well, and their own messages show that those checks come before the cycle is met.
    files.Add("self.xml", R"x(<rootnode><components x="0" y="0" w="1" h="1">
        <xmlfile_component title="Again" filename="self.xml"/></components></rootnode>)x");
    files.Add("empty.xml", "");
    FileBuild build(files, Gui(c.inside, c.shared));
    EXPECT_FALSE(build.mResult);
    const std::string error = build.Error();
    // Cuts the error to the length of the expected text, so a failure prints the two beginnings
    // side by side. A shorter error is compared whole and fails.
    EXPECT_EQ(error.substr(0, std::string(c.message).size()), c.message) << error;
}

// "escape" is refused for its name, with a message different from the one for a missing file.
// "cycle" and "empty" compare only the opening words of their messages. "sharedlater" leaves the
// components empty, so its error comes from the shared section alone.
INSTANTIATE_TEST_SUITE_P(
    Builder, XmlFileErrors,
    testing::Values(FileErrorCase{"children",
                                  R"x(<xmlfile_component title="X" filename="self.xml"><label/></xmlfile_component>)x",
                                  "", "XML File component X Should not have children"},
                    FileErrorCase{"missing", R"x(<xmlfile_component title="X" filename="none.xml"/>)x", "",
                                  "File \"none.xml\" not found."},
                    FileErrorCase{"escape", R"x(<xmlfile_component title="X" filename="../gui.xml"/>)x", "",
                                  "Included file name must stay inside the resources folders: ../gui.xml"},
                    FileErrorCase{"cycle", R"x(<xmlfile_component title="X" filename="self.xml"/>)x", "", "File "},
                    FileErrorCase{"empty", R"x(<xmlfile_component title="X" filename="empty.xml"/>)x", "",
                                  "Node (rootnode in file "},
                    FileErrorCase{"notitle", R"x(<xmlfile_component filename="self.xml"/>)x", "",
                                  "Attribute (title) required not defined"},
                    FileErrorCase{"sharedlater", "", R"x(<messagemanager/>)x",
                                  "Shared component messagemanager is not available in this build"}),
    [](const testing::TestParamInfo<FileErrorCase>& info) { return std::string(info.param.name); });

TEST(SharedComponents, StylesAndAcceptedElements)
{
    Files files("shared");
    // The label has no text of its own, so "from shared" can only come from the style. The other
    // two shared elements add nothing that is checked here; they just must not end the build, as
    // messagemanager does in the cases above.
    FileBuild build(files, Gui(R"x(<label title="L" x="0" y="0" w="10" h="10" predefined-style="shared"/>)x",
                               R"x(<predefined-style title="shared" text="from shared"/><dialog_midi_assign/>
                                   <instrument_specific/>)x"));
    ASSERT_TRUE(build.mResult) << build.mBuilder.GetLastError();
    EXPECT_EQ(build.mBuilder.FindComponent("L")->GetText(), "from shared");
}

// Of a GUI file, an included file and a template file alike, only the root's
// first "templates" element is read; a later one is ignored.
TEST(XmlFileComponents, OnlyTheFirstTemplatesElementOfARootIsRead)
{
    // The templates differ in id and in label title, so finding "one" shows that the first element
    // was the one read.
    const std::string twoElements =
        R"x(<templates><template id="first"><label title="one" x="0" y="0" w="5" h="5"/></template></templates>
  <templates><template id="second"><label title="two" x="0" y="0" w="6" h="6"/></template></templates>)x";
    struct Case
    {
        const char* mName;
        // The GUI file around the instance; "@" stands for it.
        std::string mGui;
        // The included file, when there is one.
        const char* mFile = nullptr;
        // The defaults let the main-file case stop after its GUI text.
        std::string mFileText = {};
    };
    // The "@" stands where the template is used: in the GUI for the first and last case, in
    // panel.xml for the middle one. In the last case the template is defined in library.xml but
    // used in the GUI file.
    const std::vector<Case> cases = {
        {"main file",
         "<rootnode>" + twoElements + R"x(<components x="0" y="0" w="300" h="200">@</components></rootnode>)x"},
        {"xml-file component",
         R"x(<rootnode><components x="0" y="0" w="300" h="200">
               <xmlfile_component title="Side" filename="panel.xml"/></components></rootnode>)x",
         "panel.xml", "<rootnode>" + twoElements + R"x(<components>@</components></rootnode>)x"},
        {"template file",
         R"x(<rootnode><templates><template-xml-file filename="library.xml"/></templates>
               <components x="0" y="0" w="300" h="200">@</components></rootnode>)x",
         "library.xml", "<rootnode>" + twoElements + "</rootnode>"},
    };
    // Replaces the first "@" only. A text without one, such as library.xml, comes back unchanged,
    // so the same call serves both files of every case.
    const auto place = [](std::string text, const std::string& instance) {
        if (const std::size_t at = text.find('@'); at != std::string::npos)
            text.replace(at, 1, instance);
        return text;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        for (const bool second : {false, true})
        {
            Files files(std::string("xmlfile_templates_") + (second ? "b" : "a"));
            const std::string instance = second ? "<template:second/>" : "<template:first/>";
            // Written before FileBuild, which builds at once and would not find the file
            // otherwise.
            if (c.mFile != nullptr)
                files.Add(c.mFile, place(c.mFileText, instance));
            FileBuild build(files, place(c.mGui, instance));
            if (!second)
            {
                ASSERT_TRUE(build.mResult) << build.mBuilder.GetLastError();
                EXPECT_NE(build.mBuilder.FindComponent("one"), nullptr);
            }
            else
            {
                EXPECT_FALSE(build.mResult);
                // Searched for anywhere in the error, because a message raised within an included
                // file may carry more text in front.
                EXPECT_NE(build.Error().find("template: invalid id: 'second' not found in the component template map"),
                          std::string::npos)
                    << build.Error();
            }
        }
    }
}
