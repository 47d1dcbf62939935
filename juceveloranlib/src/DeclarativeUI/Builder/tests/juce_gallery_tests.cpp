// The gallery GUI: constants, styles, templates, loops, grouping elements,
// connections and one control of every widget family in one file, built as
// the editor builds it; names and bounds at two resolutions, signals
// delivered, its picture, and its controls driven with the mouse.

#include "ElementSearch.h"
#include "GalleryTestSupport.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/widgets/CableManager/CableManager.h"
#include "juceveloranlib/src/widgets/envelopes/LoopableMultipointEnvelopEditor.h"
#include "juceveloranlib/src/widgets/tools/FileNavigator.h"
#include "juceveloranlib/src/widgets/tools/LoggerOutputView.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"
#include "juceveloranlib/src/widgets/tools/tests/Inside.h"
#include "juceveloranlib/src/widgets/tools/tests/ScriptedChooser.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <cctype>
#include <filesystem>
#include <fstream>

using namespace BuilderTest;
using namespace GalleryTest;
using ElementSearch::HasElement;
using Veloran::Inside;

namespace
{
// Reads the whole file in binary mode, so the comparison sees its line endings as they are stored.
// A file that cannot be opened gives an empty string and no error.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Compares with the committed tree; a mismatch writes the actual tree beside the pictures.
void ExpectTree(const UI::SmartComponent& root, const std::string& name)
{
    const std::string actual = Tree(root);
    // A missing expected tree reads as empty text, so it shows up as a mismatch below and the
    // actual tree gets written, ready to be looked at.
    const std::string expected = ReadText(DataDir() + name + ".tree");
    // EXPECT rather than ASSERT: the function has to go on to write the actual tree, and the
    // caller still compares its second resolution in the same run.
    EXPECT_EQ(actual, expected) << name;
    if (actual != expected)
        std::ofstream(std::string(PICTURE_OUTPUT_DIR) + "/" + name + ".tree.actual") << actual;
}

// Base fixture of the gallery tests. The constructor fills the generator and builds the page into
// mRoot. Tests then look up what was built through mBuilder, and read what controls wrote from
// mGenerator.
struct Gallery
{
    // The parameters go in before the build, which is when the page's controls are tied to them.
    // The result is stored instead of asserted because GoogleTest's fatal assertions cannot be
    // used in a constructor; each test therefore asserts mResult first.
    Gallery()
    {
        AddGalleryParameters(mGenerator);
        mResult = mBuilder.BuildGallery();
    }
    // Runs before the members are destroyed. The window goes first, then the built children, while
    // the builder, the generator and the folders they were built with still exist.
    ~Gallery()
    {
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    // Declared first, so the folders exist before the page is built and outlast the other members.
    GalleryFolders mFolders;
    MemoryGenerator mGenerator;
    UI::ViewComp mRoot;
    // Takes the address of mRoot and a reference to mGenerator, so it must stay declared after
    // both. Reverse destruction order then also ends the builder before them.
    GalleryBuilder mBuilder{&mRoot, mGenerator};
    bool mResult = false;
};
} // namespace

// One gallery is built and then rescaled twice. The second tree therefore checks the change from
// 100% to 50% on live components, not a fresh build at half size.
TEST(Gallery, TreeAtTwoResolutions)
{
    Gallery gallery;
    ASSERT_TRUE(gallery.mResult) << gallery.mBuilder.GetLastError();
    gallery.mBuilder.SetResolution("100%");
    ExpectTree(gallery.mRoot, "gallery_100");
    gallery.mBuilder.SetResolution("50%");
    ExpectTree(gallery.mRoot, "gallery_50");
    // The percentage text ends up as a plain factor in the build context: "50%" gives 0.5.
    EXPECT_FLOAT_EQ(gallery.mBuilder.GetBuildContext().mScaleFactor, 0.5f);
}

TEST(Gallery, SignalsDelivered)
{
    Gallery gallery;
    ASSERT_TRUE(gallery.mResult) << gallery.mBuilder.GetLastError();
    UI::SmartComponent* padA = gallery.mBuilder.FindComponent("A pad");
    ASSERT_NE(padA, nullptr);
    // Setting the text starts a chain: the pad's change reaches Status, whose own change reaches
    // Title. Checking both ends shows that a slot's effect can set off a further signal.
    padA->SetText("changed");
    EXPECT_EQ(gallery.mBuilder.FindComponent("Status")->GetText(), "changed");
    // Status's own change goes on to the title, not back to itself.
    EXPECT_EQ(gallery.mBuilder.FindComponent("Title")->GetText(), "changed");

    // A click on pad B: every component whose name holds "Key" gets the text.
    UI::SmartComponent* padB = gallery.mBuilder.FindComponent("B pad");
    gallery.mRoot.setSize(640, 1000);
    // This gallery is not on the desktop, so there is no window to send events through. Synthetic
    // press and release events go straight to the pad's handlers instead.
    padB->mouseDown(UI::SmartComponent::MakeSyntheticMouseEvent(padB));
    padB->mouseUp(UI::SmartComponent::MakeSyntheticMouseEvent(padB));
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(gallery.mBuilder.FindComponent("Key " + std::to_string(i))->GetText(), "on") << i;
    // "Keys" is matched too: the connection looks for "Key" within the name, not for "Key"
    // followed by a number.
    EXPECT_EQ(gallery.mBuilder.FindComponent("Keys")->GetText(), "on");
}

TEST(Gallery, ArrayAndTabbedGroup)
{
    Gallery gallery;
    ASSERT_TRUE(gallery.mResult) << gallery.mBuilder.GetLastError();
    for (int i = 0; i < 4; ++i)
    {
        // Turns the loop index into the letter used in the names: 0 gives "A" and 3 gives "D".
        const std::string letter(1, static_cast<char>('A' + i));
        UI::SmartComponent* swatch = gallery.mBuilder.FindComponent("Swatch " + letter);
        ASSERT_NE(swatch, nullptr) << letter;
        EXPECT_EQ(swatch->GetText(), letter);
        // The loop variable also drives the position. Swatches stand 160 pixels apart, so "Swatch
        // C" with i = 2 starts at 320.
        EXPECT_EQ(swatch->getX(), i * 160) << letter;
    }
    // The array stops after its fourth entry. A fifth swatch would mean that the loop ran past the
    // end.
    EXPECT_EQ(gallery.mBuilder.FindComponent("Swatch E"), nullptr);
    auto* pager = dynamic_cast<TestTabbedGroup*>(gallery.mBuilder.FindAction("Pager"));
    ASSERT_NE(pager, nullptr);
    // ASSERT, because the next line reads index 1 and would run off a shorter vector.
    ASSERT_EQ(pager->mControllers.size(), 2u);
    EXPECT_EQ(pager->mControllers[1].mControl, gallery.mBuilder.FindComponent("Button Two"));
    // Comparing the whole list shows that building selected a page exactly once. The index counts
    // from zero, so "select 1" is Page Two, which the visibility checks below confirm.
    EXPECT_EQ(pager->mEvents, std::vector<std::string>{"select 1"});
    EXPECT_FALSE(gallery.mBuilder.FindComponent("Page One")->isVisible());
    EXPECT_TRUE(gallery.mBuilder.FindComponent("Page Two")->isVisible());
}

TEST(Gallery, Picture)
{
    Gallery gallery;
    ASSERT_TRUE(gallery.mResult) << gallery.mBuilder.GetLastError();
    // The console shows what the test writes, not what building logged.
    auto* console = dynamic_cast<JVL::LoggerOutputView*>(gallery.mBuilder.FindComponent("Console"));
    ASSERT_NE(console, nullptr);
    // Flushed before the document is emptied, so that lines still waiting from the build do not
    // turn up after the clearing and change the picture.
    console->Flush();
    Inside(*console).GetDocument().replaceAllContent({});
    console->WriteLine("| 12 | T1 | gui | info    | gallery opened\n");
    console->WriteLine("| 12 | T1 | gui | warning | preset without tags\n");
    console->WriteLine("| 12 | T1 | gui | error   | sample not found\n");
    // The three lines must be in the document before the snapshots are taken, so they are flushed
    // here and not left to a later update.
    console->Flush();
    // Background and font are fixed here so that the picture depends on the gallery's own font and
    // a known colour.
    Inside(*console).GetEditor().setColour(juce::CodeEditorComponent::backgroundColourId, juce::Colours::white);
    Inside(*console).GetEditor().setFont(gallery.mRoot.mFont.withHeight(12.0f));
    for (const char* resolution : {"100%", "50%"})
    {
        gallery.mBuilder.SetResolution(resolution);
        // The first character tells the two resolutions apart: "100%" starts with '1' and
        // everything else is named 50. Another resolution in the list would need a different rule
        // here.
        const std::string name = std::string("gallery_") + (resolution[0] == '1' ? "100" : "50");
        EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(gallery.mRoot), name)) << name;
    }
}

namespace
{
// The gallery on the desktop, driven through its window's peer.
struct ShownGallery : Gallery
{
    // The bounds are set before the window is made, so it opens at the page's size. The wait
    // matters because a window may not be showing as soon as it is added, and the mouse is created
    // for a root that is already on the screen.
    ShownGallery()
    {
        mRoot.setBounds(0, 0, 640, 1000);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        ComponentsTest::Pump(2000, [this] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
        mMouse = std::make_unique<FamilyTest::Mouse>(mRoot);
    }
    // Throws when the name is unknown or the component is of another type. That lets the gesture
    // lambdas use the result inline, and GoogleTest reports the exception as a failure of the
    // running test.
    template <class Kind = UI::SmartComponent>
    Kind& Get(const std::string& name)
    {
        auto* found = dynamic_cast<Kind*>(mBuilder.FindComponent(name));
        if (found == nullptr)
            throw std::runtime_error("no " + name);
        return *found;
    }
    // A member of the derived struct, so it is destroyed before the base destructor takes the root
    // off the desktop.
    std::unique_ptr<FamilyTest::Mouse> mMouse;
};

// Copies the current values by id, so that a later call can be compared with an earlier one after
// the generator has changed.
std::map<std::uint32_t, float> Values(const MemoryGenerator& generator)
{
    std::map<std::uint32_t, float> values;
    for (const auto& [id, param] : generator.mParams)
        values[id] = param.mValue;
    return values;
}

// Reads a parameter's bytes as text up to the first zero byte: 'a', 'b', 0, 'c' gives "ab".
// Without a zero the search ends at data.end() and the whole vector is taken.
std::string Text(const std::vector<std::uint8_t>& data)
{
    return std::string(data.begin(), std::find(data.begin(), data.end(), std::uint8_t{0}));
}
} // namespace

// Each control of the families, moved with the mouse as a user moves it:
// the parameters it edits change, each within one begin and end, and no
// other parameter moves.
TEST(Gallery, EveryControlEditsItsParametersInOneGesturePerDrag)
{
    ShownGallery gallery;
    ASSERT_TRUE(gallery.mResult) << gallery.mBuilder.GetLastError();
    using Point = juce::Point<int>;
    // One gesture and what it may change. Parameters that are not named in mEdited are checked as
    // well, to hold still.
    struct Case
    {
        const char* mName;
        std::function<void(ShownGallery&)> mGesture;
        // Each edited parameter and the sign of its change.
        std::map<std::uint32_t, int> mEdited;
        // Parameters the control writes back from its points' pixel positions:
        // they may move by less than a pixel.
        std::pair<std::uint32_t, std::uint32_t> mRewritten{0, 0};
        float mPixel = 0.0f;
    };
    const std::vector<Case> cases = {
        {"the joystick, right and up",
         [](ShownGallery& g) {
             // The drag goes 25 pixels right and 25 up. Screen y falls from 50 to 25 while
             // parameter 4 is expected to rise, so the vertical axis is turned over between pixels
             // and values.
             g.mMouse->Drag(g.Get("Pad"), {50, 50}, {75, 25});
         },
         {{3, +1}, {4, +1}}},
        {"a cable from the first input to the noise",
         [](ShownGallery& g) {
             UI::SmartComponent& input = g.Get("Patch In 1");
             // The mouse positions are relative to the input, while getBounds() and getPosition()
             // are relative to the parent. Subtracting the input's position turns the target's
             // centre into input coordinates, which holds as long as both have the same parent.
             const Point target = g.Get("Patch Out 3").getBounds().getCentre() - input.getPosition();
             g.mMouse->Drag(input, {12, 12}, target);
         },
         {{1, +1}}},
        {"the multi-mode screen, to the right",
         [](ShownGallery& g) {
             g.mMouse->Drag(g.Get("Multi"), {60, 60}, {160, 60});
         },
         {{12, +1}}},
        {"the comb screen, upwards",
         [](ShownGallery& g) {
             // Upwards means a smaller y: the pointer goes from 100 to 10 and parameter 18 has to
             // grow.
             g.mMouse->Drag(g.Get("Comb"), {100, 100}, {100, 10});
         },
         {{18, +1}}},
        {"the LFO screen, to the right",
         [](ShownGallery& g) {
             g.mMouse->Drag(g.Get("Lfo"), {40, 60}, {160, 60});
         },
         {{23, +1}}},
        {"the envelope's second point, right and down",
         [](ShownGallery& g) {
             auto& editor = g.Get<JVL::LoopableMultipointEnvelopEditor>("Envelope");
             // GetPoint counts from zero, so index 1 is the second point. Its centre is read at
             // run time because its place follows from the parameter values. Moving 20 right
             // raises parameter 302, and moving 15 down lowers 303.
             const Point centre = editor.GetPoint(1)->getBounds().getCentre();
             g.mMouse->Drag(editor, centre, centre + Point(20, 15));
         },
         {{302, +1}, {303, -1}}},
    };
    // The cases share one gallery, so each starts from the values the previous one left. That is
    // why the values are read again at the top of every pass.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const std::map<std::uint32_t, float> before = Values(gallery.mGenerator);
        // Cleared just before the gesture, so the counts below leave out calls from the build and
        // from earlier cases.
        gallery.mGenerator.mCalls.clear();
        c.mGesture(gallery);
        const std::map<std::uint32_t, float> after = Values(gallery.mGenerator);
        const std::vector<std::string>& calls = gallery.mGenerator.mCalls;
        for (const auto& [id, before_value] : before)
        {
            const std::string begin = "begin " + std::to_string(id);
            const std::string end = "end " + std::to_string(id);
            const auto begun = std::count(calls.begin(), calls.end(), begin);
            // Holds for untouched parameters as well: whatever begins a gesture has to end it, or
            // a host would go on treating the parameter as held.
            EXPECT_EQ(begun, std::count(calls.begin(), calls.end(), end)) << id;
            const auto edited = c.mEdited.find(id);
            if (edited == c.mEdited.end())
            {
                if (id >= c.mRewritten.first && id < c.mRewritten.second)
                    EXPECT_NEAR(after.at(id), before_value, c.mPixel) << id << " moved";
                else
                    EXPECT_FLOAT_EQ(after.at(id), before_value) << id << " moved";
                continue;
            }
            // One begin per drag, however many mouse moves it had. With the balance checked above,
            // this also means exactly one end.
            EXPECT_EQ(begun, 1) << id;
            // Reduces the change to its sign: 0.5 going to 0.3 gives -1, and an unchanged value
            // gives 0, which matches neither direction and so fails.
            EXPECT_EQ(after.at(id) > before_value ? 1 : after.at(id) < before_value ? -1 : 0, edited->second) << id;
        }
    }
}

// The navigator opens from its selector and takes the file the user chose,
// wherever it lies; the zoomable container scrolls under the wheel.
TEST(Gallery, TheNavigatorAndTheZoomableContainerAnswerTheUser)
{
    ShownGallery gallery;
    ASSERT_TRUE(gallery.mResult) << gallery.mBuilder.GetLastError();
    auto& navigator = gallery.Get<JVL::FileNavigator>("Navigator");
    auto chooser = std::make_unique<JVL::Testing::ScriptedChooser>();
    // The reference is taken before the chooser is moved into the navigator. Moving the unique_ptr
    // hands over ownership but leaves the object where it is, so the test can still answer the
    // dialog through it.
    JVL::Testing::ScriptedChooser& answering = *chooser;
    Inside(navigator).SetDialogRunner(std::move(chooser));
    const std::string samples = gallery.mFolders.Samples();
    // Lies beside the samples folder, not in it, so accepting it shows that the choice is not
    // limited to the samples.
    const std::string outside = std::filesystem::path(samples).parent_path().string() + "/outside.wav";
    std::ofstream(outside) << "RIFF";
    struct Case
    {
        const char* mName;
        std::string mChosen;
        std::string mStored;
    };
    // The order matters. The second case shows that a path with ".." is stored in its resolved
    // form. The third chooses a missing file and expects the value stored by the second to remain.
    const std::vector<Case> cases = {
        {"a sample", samples + "/kick.wav", samples + "/kick.wav"},
        {"up and out of the samples", samples + "/../outside.wav", outside},
        {"a file that is not there", samples + "/missing.wav", outside},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const std::size_t opened = answering.mOpened.size();
        // Start and end are the same point, so this drag amounts to a click on the selector.
        gallery.mMouse->Drag(gallery.Get("Open"), {20, 10}, {20, 10}, FamilyTest::Mouse::Left(), 0);
        ASSERT_EQ(answering.mOpened.size(), opened + 1);
        // The dialog has only been opened so far. The navigator hears of a choice when the
        // scripted answer is given here.
        ASSERT_TRUE(answering.Answer({c.mChosen}));
        EXPECT_EQ(Text(gallery.mGenerator.mParams.at(5).mData), c.mStored);
    }

    auto& zoom = gallery.Get<JVL::ZoomableComponent>("Zoom");
    EXPECT_EQ(zoom.GetViewport().getViewPositionY(), 0);
    // A negative wheel delta scrolls down the content, which makes the view position grow from 0.
    gallery.mMouse->Wheel(zoom, {150, 40}, -0.5f);
    // The result of the wait is not used; the EXPECT after it decides, and reports the position if
    // nothing moved in time.
    ComponentsTest::Pump(2000, [&] { return zoom.GetViewport().getViewPositionY() > 0; });
    EXPECT_GT(zoom.GetViewport().getViewPositionY(), 0);
}

// Off the screen, nothing of the gallery animates: the cables' rope stops
// stepping, and no control keeps a timer running.
TEST(Gallery, NoTimerRunsOnceTheGalleryLeavesTheScreen)
{
    ShownGallery gallery;
    ASSERT_TRUE(gallery.mResult) << gallery.mBuilder.GetLastError();
    auto& bay = gallery.Get<JVL::CableManager>("Patch");
    // Shows that something was animating to begin with. Without this the checks at the end could
    // pass on a gallery that had no timer running at all.
    EXPECT_TRUE(bay.isTimerRunning());
    std::vector<juce::Timer*> timers;
    // Walks the component tree and keeps the components that are themselves timers by inheritance.
    // A timer held as a member is not found this way. It is a std::function so that the lambda can
    // call itself.
    std::function<void(juce::Component&)> collect = [&](juce::Component& component) {
        if (auto* timer = dynamic_cast<juce::Timer*>(&component))
            timers.push_back(timer);
        for (juce::Component* child : component.getChildren())
            collect(*child);
    };
    collect(gallery.mRoot);
    const auto running = [&] {
        return std::count_if(timers.begin(), timers.end(), [](juce::Timer* t) { return t->isTimerRunning(); });
    };
    // The components stay alive when the window goes, so the collected pointers remain valid. Only
    // the loss of the screen can stop the timers here.
    gallery.mRoot.removeFromDesktop();
    ComponentsTest::Pump(2000, [&] { return running() == 0; });
    EXPECT_EQ(running(), 0);
    EXPECT_FALSE(bay.isTimerRunning());
}

// Bit 1 of the builder's flags makes the readers strict: a parameter name the
// instrument does not know ends the build instead of being read as a number.
TEST(Gallery, StrictBuildsRefuseParameterNamesTheInstrumentDoesNotKnow)
{
    struct Case
    {
        std::uint32_t mFlags;
        const char* mParam;
        std::string mError;
    };
    // The value 2 sets bit 1. In strict mode even "32012" is refused, although a parameter with
    // that id exists, because it is not a name. With the bit clear the same two texts build. An
    // empty mError stands for a build that succeeds.
    const Case cases[] = {
        {2, "Cutoff", ""},
        {2, "Nope", "Param id not found Nope"},
        {2, "32012", "Param id not found 32012"},
        {0, "Nope", ""},
        {0, "32012", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mFlags) + " " + c.mParam);
        // Folders, generator, root and builder are new in each pass, so an error left by one case
        // cannot be taken for the next one's.
        GalleryFolders folders;
        MemoryGenerator generator;
        generator.mParams[32012] = MakeParam("Cutoff", 0.5f, 0.5f);
        UI::ViewComp root;
        MemoryBuilder builder(&root, generator, nullptr, MemoryBuilder::kByName);
        Veloran::Inside<Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder>(builder).SetImageSwitchingEnabled(false);
        UI::AddAllWidgetFamilies(builder);
        // Flags and widget families are set before BuildUI, whose reading of the page depends on
        // them.
        builder.SetFlags(c.mFlags);
        const std::string path = folders.Resources() + "/strict.xml";
        // The stream is a temporary, so it is closed at the end of this statement and BuildUI
        // reads a complete file.
        std::ofstream(path) << R"(<rootnode><components x="0" y="0" w="100" h="100">)"
                            << R"(<softknob title="K" x="0" y="0" w="40" h="40" param=")" << c.mParam
                            << R"("/></components></rootnode>)";
        const bool built = builder.BuildUI(path);
        EXPECT_EQ(built, c.mError.empty()) << builder.GetLastError();
        if (!c.mError.empty())
            EXPECT_NE(builder.GetLastError().find(c.mError), std::string::npos) << builder.GetLastError();
        // The children go while the builder and the generator still exist, as in the Gallery
        // destructor.
        root.ClearSmartChildren();
    }
}

TEST(Gallery, OnlyTheElementsThatOwnTheirChildrenLeaveThemUnbuilt)
{
    // The first six elements take other elements as children and build them. The last three, tied
    // to a parameter, leave a nested label alone.
    const struct
    {
        const char* element;
        const char* attributes;
        bool childBuilt;
    } cases[] = {
        {"button", "", true},
        {"icon-button", "", true},
        {"textbox", "", true},
        {"dialog", R"( window-title="D")", true},
        {"tuto_focus_component", "", true},
        {"smartcomponent", "", true},
        {"knob", R"( param="Cutoff")", false},
        {"fader", R"( param="Cutoff")", false},
        {"softknob", R"( param="Cutoff")", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        GalleryFolders folders;
        MemoryGenerator generator;
        generator.mParams[32012] = MakeParam("Cutoff", 0.5f, 0.5f);
        UI::ViewComp root;
        MemoryBuilder builder(&root, generator, nullptr, MemoryBuilder::kByName);
        Veloran::Inside<Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder>(builder).SetImageSwitchingEnabled(false);
        UI::AddAllWidgetFamilies(builder);
        const std::string path = folders.Resources() + "/children.xml";
        // The attributes text is placed straight after a closing quote, so a non-empty one must
        // begin with a space, as in the dialog's entry. The element name appears twice, in the
        // opening and the closing tag.
        std::ofstream(path) << R"(<rootnode><components x="0" y="0" w="100" h="100"><)" << c.element
                            << R"( title="Holder" x="0" y="0" w="40" h="40")" << c.attributes
                            << R"(><label title="Inner" x="0" y="0" w="5" h="5"/></)" << c.element
                            << R"(></components></rootnode>)";
        // Has to succeed in every case: a child that is left unbuilt is passed over, not reported
        // as an error.
        ASSERT_TRUE(builder.BuildUI(path)) << builder.GetLastError();
        ASSERT_NE(builder.FindComponent("Holder"), nullptr);
        EXPECT_EQ(builder.FindComponent("Inner") != nullptr, c.childBuilt);
        root.ClearSmartChildren();
    }
}

namespace
{
// The text of the instrument's GUI files and of every gallery page.
std::string EditorAndGalleryText()
{
    namespace fs = std::filesystem;
    // Two files are named outright and the folders below add the rest. A folder that does not
    // exist makes the directory iterator throw, which fails the test instead of shortening the
    // text unnoticed.
    std::vector<fs::path> files = {fs::path(CONTENT_DIR) / "Corvane DORER_gui.xml",
                                   fs::path(CONTENT_DIR) / "Corvane DORER_editor.xml"};
    for (const fs::path& folder : {fs::path(CONTENT_DIR) / "gui_xml", fs::path(DataDir())})
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        {
            const std::string name = entry.path().filename().string();
            // From gui_xml every .xml file counts. From the data folder only names that begin with
            // "gallery" do, so other test pages there cannot stand in for a real use. rfind with
            // position 0 is a test for the beginning of the name.
            if (entry.is_regular_file() && entry.path().extension() == ".xml" &&
                (folder.filename() == "gui_xml" || name.rfind("gallery", 0) == 0))
                files.push_back(entry.path());
        }
    std::string text;
    // The files come in whatever order the file system lists them. That does no harm, as the text
    // is only searched for element names.
    for (const fs::path& file : files)
        text += ReadText(file.string());
    return text;
}

} // namespace

// Every element the widget factory can build is met by a user: it appears
// in the instrument's GUI files or in a gallery page that a test paints.
TEST(Gallery, EveryElementOfTheWidgetFactoryIsInTheEditorOrAGalleryPage)
{
    const std::string text = EditorAndGalleryText();
    using Tables = Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::FactoryTables>;
    // Goes through the factory's own table, so a newly added row fails here until some GUI file or
    // gallery page uses it.
    for (const auto& row : Tables::WidgetRows())
        EXPECT_TRUE(HasElement(text, row.mName))
            << row.mName << " is in no GUI file of the instrument and no gallery page";
    // These names are written out by hand: a new slider element must be added here to be covered.
    // The first check in the loop catches a name in this list that stops being a slider element.
    for (const char* slider : {"slider", "softbar", "softknob", "softimageknob", "slidingknob", "imageslider",
                               "textslider", "imagetextslider", "curveslopeslider"})
    {
        EXPECT_TRUE(UI::IsSliderElementName(slider)) << slider;
        EXPECT_TRUE(HasElement(text, slider)) << slider << " is in no GUI file of the instrument and no gallery page";
    }
}

// The same for the actions of the GUI files' actions sections (the builder's
// table, which every family's action rows must be in) and for the template
// elements that the child walk expands.
TEST(Gallery, EveryActionAndTemplateElementIsInTheEditorOrAGalleryPage)
{
    const std::string text = EditorAndGalleryText();
    using Tables = Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::FactoryTables>;
    for (const auto& row : Tables::ActionRows())
        EXPECT_TRUE(HasElement(text, row.mName))
            << row.mName << " is in no GUI file of the instrument and no gallery page";
    // A list by hand as well, since these elements are expanded by the child walk and do not come
    // from the action table above.
    for (const char* keyword :
         {"replace", "group", "item", "array", "for", "with", "if", "message", "attribute", "template:"})
        EXPECT_TRUE(HasElement(text, keyword)) << keyword << " is in no GUI file of the instrument and no gallery page";
}
