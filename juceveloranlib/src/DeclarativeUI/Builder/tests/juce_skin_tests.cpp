// Skins found in the resources' skins folder, the slot's stored choice, the
// mode marker files and the listeners put on every component.

#include "BuilderTestSupport.h"

#include <cstdlib>

using namespace BuilderTest;

namespace
{
// The label's text is the constant itself, so after a build the label shows which value __SKIN__
// ended up with. A test can then check both the context and a built component.
constexpr const char* kGui = R"(<rootnode>
  <constants><string name="__SKIN__" value="Default"/></constants>
  <components x="0" y="0" w="100" h="100"><label title="L" x="0" y="0" w="10" h="10" text="__SKIN__"/></components>
</rootnode>)";

// A resources folder with a skins folder of its own for one test.
class SkinsFolder
{
public:
    // Both strings are set before the body runs, so mPrevious holds the earlier folder by the time
    // the shared Resources object is pointed at the scratch one. The scratch path is joined to
    // "gui_xml/skins" without a slash, so it has to end in one.
    explicit SkinsFolder(const std::string& name)
        : mResources(ScratchDir(name)), mPrevious(CSingleton<Veloran::Resources>::GetInstance()->GetResourcesFolder())
    {
        std::filesystem::create_directories(mResources + "gui_xml/skins");
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(mResources);
    }
    // Resources is a singleton shared by the tests of a process, so the earlier folder goes back
    // even when an ASSERT leaves the test early.
    ~SkinsFolder() { CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(mPrevious); }
    void Add(const std::string& file, const std::string& text)
    {
        WriteFile(mResources + "gui_xml/skins/" + file, text);
    }
    std::string Gui() const { return WriteFile(mResources + "gui.xml", kGui); }

private:
    std::string mResources;
    std::string mPrevious;
};

// Joins name and display name, as in "Blue=Ocean", so one vector comparison checks the names, the
// display names and their order.
std::vector<std::string> Names(const UI::BuildContext& context)
{
    std::vector<std::string> names;
    for (const auto& skin : context.mSkins)
        names.push_back(skin.mName + "=" + skin.mDisplayName);
    return names;
}

// The listener tests ask only whether this object is registered, by its address, so the click
// handler has nothing to do.
class Counter : public UI::ISmartComponentListener
{
public:
    Counter() : ISmartComponentListener("counter") {}
    void OnClick(UI::SmartComponent*, const juce::MouseEvent&) override {}
};
} // namespace

TEST(Skins, ScanSortsAndReadsDisplayNames)
{
    SkinsFolder folder("skins_scan");
    folder.Add("Light.xml", "<rootnode/>");
    // An upper-case extension and an empty file both still count as a skin. With no display-name
    // to read, the name stands in for it: "Dark=Dark".
    folder.Add("Dark.XML", "");
    folder.Add("notes.txt", "not a skin");
    folder.Add("Blue.xml", "<rootnode><skin display-name=\"Ocean\"/></rootnode>");
    UI::ViewComp root;
    TestBuilder builder(&root);
    // The choice has to be in place before BuildUI, which settles the skin while it builds.
    builder.mHasStoredSkin = true;
    builder.mStoredSkin = "Light";
    ASSERT_TRUE(builder.BuildUI(folder.Gui())) << builder.GetLastError();
    EXPECT_EQ(Names(builder.GetBuildContext()), (std::vector<std::string>{"Blue=Ocean", "Dark=Dark", "Light=Light"}));
    // The stored choice wins over the file's default.
    EXPECT_EQ(builder.GetBuildContext().mCurrentSkin, "Light");
    EXPECT_EQ(builder.GetBuildContext().mStringConstants.at("__SKIN__"), "Light");
    EXPECT_EQ(root.FindChild("L", false)->GetText(), "Light");
    root.ClearSmartChildren();
}

TEST(Skins, UnknownStoredChoiceIsIgnored)
{
    SkinsFolder folder("skins_unknown");
    folder.Add("Light.xml", "<rootnode/>");
    folder.Add("Default.xml", "<rootnode/>");
    UI::ViewComp root;
    TestBuilder builder(&root);
    builder.mHasStoredSkin = true;
    // Neither Light.xml nor Default.xml gives this name, so the stored choice matches no entry of
    // the scanned list.
    builder.mStoredSkin = "Red";
    ASSERT_TRUE(builder.BuildUI(folder.Gui())) << builder.GetLastError();
    // The file's default applies instead.
    EXPECT_EQ(builder.GetBuildContext().mCurrentSkin, "Default");
    EXPECT_EQ(root.FindChild("L", false)->GetText(), "Default");
    root.ClearSmartChildren();
}

TEST(Skins, MalformedSkinFileEndsTheBuild)
{
    SkinsFolder folder("skins_malformed");
    // The skin element is never closed, so the XML does not parse. Unlike the empty Dark.XML
    // above, which is accepted, this stops the whole build.
    folder.Add("Bad.xml", "<rootnode><skin></rootnode>");
    UI::ViewComp root;
    TestBuilder builder(&root);
    EXPECT_FALSE(builder.BuildUI(folder.Gui()));
    EXPECT_NE(builder.GetLastError(), "");
}

TEST(Skins, LowerCaseExtension)
{
    EXPECT_EQ(UI::GetLowerCaseExtension("C:/a/B.XmL"), ".xml");
    // The dot belongs to the folder "a.b"; only a dot after the last slash starts an extension.
    EXPECT_EQ(UI::GetLowerCaseExtension("C:/a.b/file"), "");
    EXPECT_EQ(UI::GetLowerCaseExtension("name"), "");
}

TEST(ModeMarkers, FileInTheMakersProgramDataFolder)
{
    const std::string folder = ScratchDir("markers");
    auto* resources = CSingleton<Veloran::Resources>::GetInstance();
    ASSERT_FALSE(resources->GetProgramDataFolder().empty());
    UI::ViewComp root;
    TestBuilder builder(&root);
    const std::string marker = resources->GetProgramDataFolder() + "/Veloran/tutoeditormode.txt";
    // The marker may really exist on the machine that runs the test, so the expected answer is
    // read from the disk. The process id in the second name makes a match with an existing file
    // unlikely.
    const bool existed = std::filesystem::exists(marker);
    EXPECT_EQ(builder.IsModeMarkerPresent("tutoeditor"), existed);
    EXPECT_FALSE(builder.IsModeMarkerPresent("no-such-mode-" + std::to_string(::getpid())));
}

TEST(DebugListeners, AttachedToEveryComponentOnce)
{
    const std::string path = WriteFile(ScratchDir("debug") + "gui.xml", kGui);
    UI::ViewComp root;
    TestBuilder builder(&root);
    ASSERT_TRUE(builder.BuildUI(path)) << builder.GetLastError();
    Counter first;
    Counter second;
    builder.SetDebugController(&first);
    // Setting the same listener again must not register it twice: a leftover registration would
    // show below, where the second listener replaces it and the label must no longer have the
    // first.
    builder.SetDebugController(&first);
    UI::SmartComponent* label = root.FindChild("L", false);
    EXPECT_TRUE(label->HasListener(&first));
    EXPECT_TRUE(root.HasListener(&first));
    builder.SetDebugController(&second);
    EXPECT_FALSE(label->HasListener(&first));
    EXPECT_TRUE(label->HasListener(&second));
    builder.SetDebugController(nullptr);
    EXPECT_FALSE(label->HasListener(&second));
    // The debug listener is already cleared here, so finding this one on the label can only come
    // from the tutorial editor's setter.
    builder.SetTutorialEditorListener(&first);
    EXPECT_TRUE(label->HasListener(&first));
    builder.SetTutorialEditorListener(nullptr);
    EXPECT_FALSE(label->HasListener(&first));
    root.ClearSmartChildren();
}
