// The wavetable browser built from small GUI XML by the real builder, in a
// window on the screen, over a sample root of its own: a click on a bank
// and one on a wavetable write that file's path into the data parameter,
// the arrow keys step across the banks, imports never overwrite, deletions
// ask first, and nothing reaches outside the sample root.

#include "basictools/SoundFile.h"
#include "basictools/testing/WavFile.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/tests/FilterPanelsTestSupport.h"
#include "juceveloranlib/src/SampleBrowser/tests/FolderSamplesManager.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/tests/ButtonsTestSupport.h"
#include "juceveloranlib/src/graphics/Drawable.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/wtbrowser/WTBrowserFactory.h"
#include "juceveloranlib/src/widgets/wtbrowser/WTBrowserNames.h"
#include "juceveloranlib/src/widgets/wtbrowser/WavetableBrowser.h"
#include "juceveloranlib/src/widgets/wtbrowser/tests/Inside.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/windows/WindowFactory.h"
#include "juceveloranlib/src/zoomable/ZoomableFactory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace ButtonsTest;
namespace fs = std::filesystem;
namespace LS = Veloran::JuceVeloranLib::LumoraShared;
using FilterPanelsTest::kFont;
using Texts = std::vector<std::string>;
using Veloran::Inside;

// Has to match the param attribute in BrowserXml and the ids spelled out in the expected "begin
// 36000" calls.
constexpr std::uint32_t kPathParam = 36000;

// One table of a saw, written as the sound-file writer writes it.
void WriteWavetable(const fs::path& path)
{
    // Makes the bank folders on the way, so Tables gets a bank by naming a file in it.
    fs::create_directories(path.parent_path());
    std::vector<float> table(2048);
    // A rising ramp: sample 0 is -1, sample 1024 is 0 and sample 2047 is about 0.999.
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = 2.0f * static_cast<float>(i) / 2048.0f - 1.0f;
    std::string error;
    // A fatal assertion returns from this helper only. The test is marked as failed, but its
    // caller goes on with the next file.
    ASSERT_TRUE(Veloran::WriteWavFile(path.string(), table.data(), 2048, 1, 44100, true, &error)) << error;
}

// A sample root: factory banks Basic (the default table Init and two
// more), Empty, Hidden (ignored) and Pads; a user bank Mine; and a folder
// elsewhere on disk to import from.
struct Tables
{
    Tables()
    {
        // canonical needs a path that exists, so "root" is appended afterwards. With links
        // resolved, the paths the tests expect and the ones the browser forms from this root
        // compare equal as text.
        mRoot = fs::canonical(mDir.Path()) / "root";
        // "Warm.AIF" has an upper-case extension on purpose, to show that extensions are matched
        // without regard to case.
        for (const char* file :
             {"Factory/Basic/Init.wav", "Factory/Basic/Saw.wav", "Factory/Basic/Square.wav", "Factory/Pads/Glass.wav",
              "Factory/Pads/Warm.AIF", "Factory/Hidden/Secret.wav", "User/Mine/Mine.wav"})
            WriteWavetable(mRoot / file);
        // A bank without files, which stepping has to pass over.
        fs::create_directories(mRoot / "Factory/Empty");
        // Sits beside two wavetables and must not appear in the list of Pads.
        std::ofstream(mRoot / "Factory/Pads/notes.txt") << "not a table";
        // A sibling of the root, so its files are outside the sample root but still inside the
        // temporary folder.
        mOutside = fs::canonical(mDir.Path()) / "outside";
        // "Saw.wav" and "Pads" repeat names used under the root, while "a.wav" and "c.wav" stand
        // around the text file "b.txt" in the import of several files.
        for (const char* file : {"Saw.wav", "a.wav", "c.wav", "Pads/p.wav"})
            WriteWavetable(mOutside / file);
        std::ofstream(mOutside / "b.txt") << "text";
    }
    std::string Path(const std::string& relative) const { return (mRoot / relative).string(); }

    logtest::TempDir mDir;
    fs::path mRoot;
    fs::path mOutside;
};

// The extra attributes are pasted in unchanged and have to begin with a space. The width of 200 is
// what the item bounds expected in the tests are worked out from.
std::string ListXml(const char* element, const std::string& title, const std::string& extra)
{
    return "<" + std::string(element) + " title=\"" + title + "\" x=\"0\" y=\"0\" w=\"200\" h=\"250\"" +
           R"( text-color-selected="FF101216" bg-color-selected="FF4FA3D9" hover-color="30FFFFFF")"
           R"( border="1" border-color="FF3A3D44" text-justify="l" text-x="6")" +
           kFont + extra + "/>";
}

// Builds the XML of a complete browser named WT. Both attribute texts are pasted in unchanged and
// have to begin with a space. A suffix such as "_Close" in omit leaves out that one child, and the
// empty default leaves out none.
std::string BrowserXml(const std::string& browserAttributes = R"( default-wt="Init.wav")",
                       const std::string& bankAttributes = R"( ignore-banks="Hidden,")", const std::string& omit = "")
{
    std::string xml = R"(<wavetablebrowser title="WT" x="0" y="0" w="460" h="300" bg-color="FF1B1E23")"
                      R"( default-bank="Basic" default-user-bank="My Tables" param="36000")" +
                      browserAttributes + ">" + R"(<label title="WT Heading" x="10" y="6" w="200" h="24")" +
                      R"( text="Wavetables" text-justify="l")" + kFont + "/>";
    if (omit != "_BankList")
        xml += R"(<zoomablecomponent title="WT Banks" x="10" y="40" w="200" h="250" attached_comp="WT_BankList")"
               R"( zooming="0">)" +
               ListXml("wavetablebanklist", "WT_BankList", bankAttributes) + "</zoomablecomponent>";
    if (omit != "_WTList")
        xml += R"(<zoomablecomponent title="WT Files" x="220" y="40" w="230" h="250" attached_comp="WT_WTList")"
               R"( zooming="0">)" +
               ListXml("wavetablelist", "WT_WTList", "") + "</zoomablecomponent>";
    // The suffix completes the title, so "_Close" becomes "WT_Close". The second text gives the
    // attributes that differ between the buttons; the loop below adds those they share.
    const std::vector<std::pair<std::string, std::string>> buttons = {
        {"_Close", R"( x="420" w="30" text="X")"},
        {"_ImportFolder", R"( x="250" w="80" text="Folder")"},
        {"_ImportFile", R"( x="335" w="80" text="File")"}};
    for (const auto& [suffix, place] : buttons)
        if (omit != suffix)
            xml += "<button title=\"WT" + suffix + "\"" + place +
                   R"( y="6" h="26" bg-color="FF3A3D44" disable-color="A015181D")" + kFont + "/>";
    return xml + "</wavetablebrowser>";
}

// One window with a browser built from XML, together with the parameter store and samples manager
// behind it. Build has to succeed before the widget getters are used, since they dereference what
// the builder finds.
struct BrowserWindow
{
    // The builder is given the root's address and the generator. Both are declared before it, so
    // they exist when it is made and are destroyed after it.
    explicit BrowserWindow(const Tables& tables) : manager(tables.mRoot.string()), builder(&root, generator)
    {
        // The 256 goes with the "longer than 256 bytes" message tested further down. The Level
        // parameter of the configuration test is made without it and is refused as not being data.
        generator.mParams[kPathParam] = MakeParam("Wavetable path", 0.0f, 0.0f, 0, 256);
        builder.GetBuildContext().mSamplesManager = &manager;
        // The rows tell the builder which elements it can make, so they have to be added before
        // Build reads any XML.
        builder.AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        builder.AddWidgetFactoryRows(JVL::GetWindowFactoryRows());
        builder.AddWidgetFactoryRows(JVL::GetZoomableFactoryRows());
        builder.AddWidgetFactoryRows(JVL::GetWTBrowserFactoryRows());
    }
    // Closes the window first, then clears the widgets while the builder, generator and manager
    // they were built with still exist. Members are destroyed only after this body has run.
    ~BrowserWindow()
    {
        screen.Close();
        root.ClearSmartChildren();
    }
    bool Build(const std::string& components, bool popup = true)
    {
        // The process id and a counter make the file name unique, so test processes running side
        // by side and several builds in one process do not overwrite each other's XML.
        static int builds = 0;
        const std::string file = "wt_" + std::to_string(::getpid()) + "_" + std::to_string(++builds) + ".xml";
        const std::string path =
            ScratchFile(file, R"(<rootnode><components x="0" y="0" w="460" h="300" bg-color="FF15171B">)" + components +
                                  (popup ? FilterPanelsTest::MessagePopupXml() : std::string()) +
                                  "</components><actions></actions></rootnode>");
        // On failure the window is never shown, and Error gives the reason.
        if (!builder.BuildUI(path))
            return false;
        screen.Show(root, 460, 300);
        return true;
    }
    // Cuts off everything up to the first " : ", three characters long: "a : b : c" becomes "b :
    // c". Text without that separator is returned whole.
    std::string Error() const
    {
        const std::string& error = builder.GetLastError();
        const auto at = error.find(" : ");
        return at == std::string::npos ? error : error.substr(at + 3);
    }
    // The cast is to a reference, so a component of another type throws std::bad_cast instead of
    // giving null.
    LS::WavetableBrowser& Browser() { return dynamic_cast<LS::WavetableBrowser&>(*builder.FindComponent("WT")); }
    LS::WavetableBankList& Banks() { return *Inside(Browser()).GetBankList(); }
    LS::WavetableList& Files() { return *Inside(Browser()).GetWavetableList(); }
    JVL::MessagePopup& Popup() { return dynamic_cast<JVL::MessagePopup&>(*builder.FindComponent("MessagePopup")); }
    // The stored bytes are taken as text over their full length, with no terminator expected.
    // Empty data gives the empty string, the value that stands for the default wavetable.
    std::string PathParam() const
    {
        const std::vector<std::uint8_t>& data = generator.mParams.at(kPathParam).mData;
        return std::string(data.begin(), data.end());
    }
    // Changes the value from outside the browser. Writing the bytes alone tells nobody, so the
    // live controllers of this parameter are notified afterwards.
    void SetPathParam(const std::string& path)
    {
        generator.mParams[kPathParam].mData.assign(path.begin(), path.end());
        for (MemoryController* controller : generator.mLive)
            if (controller->mParamId == kPathParam)
                controller->Changed();
    }
    // Returns the texts shown, in list order. They lack the file extension: "Saw.wav" reads "Saw".
    static Texts Names(const LS::WTBrowserList& list)
    {
        Texts names;
        for (std::size_t i = 0; i < list.GetItemCount(); ++i)
            names.push_back(list.GetItem(i)->GetText());
        return names;
    }
    static bool WaitFor(const std::function<bool()>& condition)
    {
        return FilterPanelsTest::EditorWindow::WaitFor(condition);
    }
    // The item of a list under the pointer: the item's hover group has to hear it.
    void Hover(juce::Component& target, juce::Point<int> at)
    {
        // The real pointer is moved as well as the event sent, so code that asks for the pointer's
        // position agrees with the event. No button is held.
        screen.Warp(target, at);
        screen.Send(target, at, {});
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // screen goes before the builder, and the root, generator and manager after it.
    SamplesTest::FolderSamplesManager manager;
    MemoryGenerator generator;
    UI::ViewComp root;
    MemoryBuilder builder;
    Screen screen;
};

// ---- What the lists compute -----------------------------------------------------------------------------

TEST(WTBrowserNames, WildcardsSplitsAndWrapping)
{
    // The star is dropped, letters become lower case and the empty part between the two semicolons
    // is kept. That empty extension is what lets the file "d" through.
    const std::vector<std::string> extensions = LS::WildcardToExtensions("*.WAV;;*.Aif");
    EXPECT_EQ(extensions, (Texts{".wav", "", ".aif"}));
    // The whole extension has to match: "f.aiff" is refused although ".aif" is in the list.
    const std::vector<std::pair<const char*, bool>> files = {{"a.wav", true}, {"b.WaV", true},  {"c.AIF", true},
                                                             {"d", true},     {"e.txt", false}, {"f.aiff", false}};
    for (const auto& [file, accepted] : files)
        EXPECT_EQ(LS::HasAcceptedExtension(file, extensions), accepted) << file;
    EXPECT_EQ(LS::WildcardToExtensions(JVL::LumoraShared::WavetableList::kDefaultWildcard),
              (Texts{".wav", ".aif", ".aiff"}));
    // The flag decides whether empty parts are kept. Without it, slashes at the ends or doubled
    // leave no trace, so this path gives two names.
    EXPECT_EQ(LS::SplitText("/Basic//Saw.wav/", '/', false), (Texts{"Basic", "Saw.wav"}));
    EXPECT_EQ(LS::SplitText("a;;b", ';', true), (Texts{"a", "", "b"}));

    struct Step
    {
        std::int64_t mCount, mSelected, mDelta, mExpected;
    };
    // A selection of -1 means nothing is selected. A step of 1 from there lands on the first item,
    // and a step of 10 on the tenth, index 9. With one item a step comes back to it.
    const std::vector<Step> steps = {{10, 9, 1, 0},   {10, 0, -1, 9}, {10, -1, 1, 0},
                                     {10, -1, 10, 9}, {10, 3, 0, 3},  {1, 0, 1, 0}};
    for (const Step& s : steps)
        EXPECT_EQ(LS::WrapIndex(s.mCount, s.mSelected, s.mDelta), s.mExpected)
            << s.mCount << " items, " << s.mSelected << " selected, step " << s.mDelta;

    // Sizes scale with the list's width. At 200 pixels the table height is 38 * 200 / 500 = 15.2,
    // cut to 15, and the bank pitch is 102 * 200 / 500 = 40.8, cut to 40. The next test checks
    // these.
    const LS::ItemGeometry tables = LS::WavetableItemGeometry(500);
    EXPECT_EQ((std::vector<int>{tables.mHeight, tables.mPitch, tables.mWidth}), (std::vector<int>{38, 38, 484}));
    const LS::ItemGeometry banks = LS::BankItemGeometry(500);
    EXPECT_EQ((std::vector<int>{banks.mHeight, banks.mPitch, banks.mWidth}), (std::vector<int>{85, 102, 458}));
}

// ---- The lists ----------------------------------------------------------------------------------------------

// The factory banks come first with a logo, then the default user bank
// (made when missing, listed once, never removable), then the user banks;
// an ignored bank is left out. The default wavetable leads its bank's
// list and its file shows again among the others.
TEST(WTBrowserLists, BanksAndWavetablesAreListedInTheirOrder)
{
    Tables tables;
    BrowserWindow window(tables);
    ASSERT_TRUE(window.Build(BrowserXml())) << window.Error();
    LS::WavetableBrowser& browser = window.Browser();
    // Show creates the default user bank's folder and fills both lists, so the checks come after
    // it.
    browser.Show();
    EXPECT_TRUE(fs::is_directory(tables.mRoot / "User/My Tables"));
    EXPECT_EQ(window.Names(window.Banks()), (Texts{"Basic", "Empty", "Pads", "My Tables", "Mine"}));
    for (std::size_t i = 0; i < 5; ++i)
    {
        const LS::WTBrowserItem& item = *window.Banks().GetItem(i);
        // Items 0 to 2 are the factory banks. Item 3 is the default user bank, with neither logo
        // nor remove button, and item 4 is the one bank that can be removed.
        EXPECT_EQ(Inside(item).GetLogo() != nullptr, i < 3) << i;
        EXPECT_EQ(Inside(item).GetRemoveButton() != nullptr, i == 4) << i;
    }
    EXPECT_EQ(window.Names(window.Files()), (Texts{"Init", "Init", "Saw", "Square"}));
    EXPECT_TRUE(window.Files().GetItem(0)->IsDefault());
    EXPECT_EQ(window.Files().GetSelectedIndex(), 1) << "both Init items are marked, the index is the file's";
    // The colour is bg-color-selected from ListXml.
    EXPECT_EQ(window.Files().GetItem(0)->mBackgroundColour, juce::Colour(0xFF4FA3D9u));
    EXPECT_EQ(window.Files().GetItem(2)->mBackgroundColour, Inside(window.Files()).GetStyle().mBackgroundColour);

    // The geometry follows the lists' width of 200 pixels.
    EXPECT_EQ(window.Banks().GetItem(1)->getBounds(), juce::Rectangle<int>(0, 40, 183, 34));
    EXPECT_EQ(window.Files().GetItem(1)->getBounds(), juce::Rectangle<int>(0, 15, 193, 15));
    // Four items of 15 pixels plus the spare row that LayoutItems adds.
    EXPECT_EQ(window.Files().getHeight(), 15 * 5);
}

// An ignored name is never listed, not even the default user bank's, whose
// folder is still made.
TEST(WTBrowserLists, IgnoredBanksAreLeftOutButTheDefaultUserBankIsMade)
{
    Tables tables;
    BrowserWindow window(tables);
    ASSERT_TRUE(window.Build(BrowserXml(R"( default-wt="Init.wav")", R"( ignore-banks=",Hidden,,My Tables,Pads")")))
        << window.Error();
    window.Browser().Show();
    // The empty parts at the start and between the double commas are dropped.
    EXPECT_EQ(Inside(window.Banks()).GetIgnoredBanks(), (Texts{"Hidden", "My Tables", "Pads"}));
    EXPECT_EQ(window.Names(window.Banks()), (Texts{"Basic", "Empty", "Mine"}));
    EXPECT_TRUE(fs::is_directory(tables.mRoot / "User/My Tables"));
}

// A removable item shows its remove button while the pointer is over it,
// also over the button itself; the button asks first: "Cancel" keeps the
// bank, "Ok" deletes it and the lists are refilled after the click.
TEST(WTBrowserLists, TheRemoveButtonShowsOnHoverAndAsksBeforeDeleting)
{
    Tables tables;
    BrowserWindow window(tables);
    ASSERT_TRUE(window.Build(BrowserXml())) << window.Error();
    LS::WavetableBrowser& browser = window.Browser();
    browser.Show();
    // This reference and the one to the button are valid until the lists are refilled. After the
    // deletion below neither may be used.
    LS::WTBrowserItem& mine = *window.Banks().GetItem(4);
    ASSERT_EQ(mine.GetName(), "Mine");
    JVL::Button& remove = *Inside(mine).GetRemoveButton();
    EXPECT_FALSE(remove.isVisible());
    window.Hover(mine, {20, 10});
    ASSERT_TRUE(window.WaitFor([&] { return remove.isVisible(); }));
    EXPECT_TRUE(mine.IsHovered());
    // Goes onto the button and back to the item. If entering the button counted as leaving the
    // item, the button would hide under the pointer and could not be clicked.
    window.Hover(remove, {5, 5});
    window.Hover(mine, {30, 10});
    // Gives a wrong hide time to happen; checking at once could pass before the events are
    // handled.
    Pump(30);
    EXPECT_TRUE(remove.isVisible()) << "moving over the item's own button is no exit";
    // The fifth bank starts at 4 * 40 = 160 and is 34 high, so 195 is just below it: still in the
    // list but over no item.
    window.Hover(window.Banks(), {20, 195});
    ASSERT_TRUE(window.WaitFor([&] { return !remove.isVisible(); }));

    window.Hover(mine, {20, 10});
    ASSERT_TRUE(window.WaitFor([&] { return remove.isVisible(); }));
    window.screen.Click(remove, {5, 5});
    JVL::MessagePopup& popup = window.Popup();
    ASSERT_TRUE(window.WaitFor([&] { return popup.isVisible(); }));
    EXPECT_EQ(Inside(window.Banks()).GetSelectedName(), "Basic") << "the click was the button's, not the item's";
    EXPECT_EQ(popup.GetTitleComponent()->GetText(), "Warning");
    EXPECT_EQ(popup.GetMessageComponent()->GetText(), "Are you sure you want to delete bank Mine ? All presets using "
                                                      "wavetables coming from this bank will be affected.");
    // Button 1 is "Cancel" and button 0 is "Ok".
    window.screen.Click(*popup.GetButton(1), {10, 10});
    ASSERT_TRUE(window.WaitFor([&] { return !popup.isVisible(); }));
    EXPECT_TRUE(fs::exists(tables.mRoot / "User/Mine/Mine.wav"));

    // Clicking in the popup took the pointer off the item, so it has to be hovered again before
    // the button shows.
    window.Hover(*window.Banks().GetItem(4), {20, 10});
    ASSERT_TRUE(window.WaitFor([&] { return Inside(*window.Banks().GetItem(4)).GetRemoveButton()->isVisible(); }));
    window.screen.Click(*Inside(*window.Banks().GetItem(4)).GetRemoveButton(), {5, 5});
    ASSERT_TRUE(window.WaitFor([&] { return popup.isVisible(); }));
    window.screen.Click(*popup.GetButton(0), {10, 10});
    // The refill comes after the click has been handled, so the count is waited for and not read
    // at once.
    ASSERT_TRUE(window.WaitFor([&] { return window.Banks().GetItemCount() == 4; }));
    EXPECT_FALSE(fs::exists(tables.mRoot / "User/Mine"));
    EXPECT_EQ(window.Names(window.Banks()), (Texts{"Basic", "Empty", "Pads", "My Tables"}));

    // A slot changes the selected items' background; text that is no hex number gives ParseHexColour's answer.
    for (const std::string text : {"FF00A050", "not a colour"})
    {
        CallSlot<void(const std::string&)>(window.Files(), "SetItemsBgColorActive", text);
        EXPECT_EQ(window.Files().GetItem(1)->mBackgroundColour, JVL::ZDrawable::ParseHexColour(text)) << text;
    }
}

// ---- The browser ----------------------------------------------------------------------------------------------

// A click on a bank shows its wavetables without touching the parameter; a
// click on a wavetable writes its full path in one edit, and the name and
// bank signals follow. The import-file button is off in a factory bank.
TEST(WavetableBrowserTest, AClickOnAWavetableWritesItsPathIntoTheParameter)
{
    Tables tables;
    BrowserWindow window(tables);
    ASSERT_TRUE(window.Build(BrowserXml())) << window.Error();
    LS::WavetableBrowser& browser = window.Browser();
    // Recording starts before Show, so signals sent while the lists are first filled are kept too.
    auto names = RecordTexts(browser, "WTNameChanged");
    auto banks = RecordTexts(browser, "BankChanged");
    browser.Show();
    EXPECT_FALSE(Inside(browser).GetImportFileButton()->isEnabled());

    // Bank 2 is Pads. Its text file is not listed.
    window.screen.Click(*window.Banks().GetItem(2), {20, 10});
    ASSERT_TRUE(window.WaitFor([&] { return window.Names(window.Files()) == Texts{"Glass", "Warm"}; }));
    EXPECT_EQ(window.PathParam(), "");
    // The current wavetable is still the default one in Basic, so nothing in Pads is marked.
    EXPECT_EQ(window.Files().GetSelectedIndex(), -1);
    // Forgets earlier calls, so that the comparison below sees just the edit made by the click.
    window.generator.mCalls.clear();
    window.screen.Click(*window.Files().GetItem(1), {20, 8});
    ASSERT_TRUE(window.WaitFor([&] { return window.PathParam() == tables.Path("Factory/Pads/Warm.AIF"); }))
        << window.PathParam();
    // One begin, one write and one end make a single edit. The number after the id is the length
    // of the path in bytes.
    EXPECT_EQ(window.generator.mCalls,
              (Texts{"begin 36000", "data 36000 " + std::to_string(window.PathParam().size()), "end 36000"}));
    EXPECT_EQ(Inside(browser).GetCurrentBank(), "Pads");
    // The selection is kept by file name with its extension, while the signal below carries the
    // name as shown.
    EXPECT_EQ(Inside(window.Files()).GetSelectedName(), "Warm.AIF");
    ASSERT_FALSE(names->empty());
    EXPECT_EQ(names->back(), "Warm");
    EXPECT_EQ(banks->back(), "Pads");

    window.generator.mCalls.clear();
    // Far enough from the first click not to make a double click of it.
    window.screen.Click(*window.Files().GetItem(1), {150, 8});
    EXPECT_TRUE(window.generator.mCalls.empty()) << "a click on the selected item chooses nothing";
    EXPECT_TRUE(browser.isVisible());

    // Bank 4 is the user bank Mine, which turns the import-file button on; going back to Basic
    // turns it off again.
    window.screen.Click(*window.Banks().GetItem(4), {20, 10});
    ASSERT_TRUE(window.WaitFor([&] { return Inside(browser).GetImportFileButton()->isEnabled(); }));
    window.screen.Click(*window.Banks().GetItem(0), {20, 10});
    ASSERT_TRUE(window.WaitFor([&] { return !Inside(browser).GetImportFileButton()->isEnabled(); }));
    // Item 0 is the default entry and not the file Init at index 1.
    window.screen.Click(*window.Files().GetItem(0), {20, 8});
    ASSERT_TRUE(window.WaitFor([&] { return window.PathParam().empty(); }))
        << "the default item of the default bank stores the empty value";
    EXPECT_EQ(names->back(), "Init");
    // The picture shows the state the clicks above have led to. Changing those steps changes what
    // the stored image has to show.
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(window.root), "wtbrowser"));
}

// The arrow keys step through the wavetables across the banks, passing
// over a bank without any; a double click closes the browser.
TEST(WavetableBrowserTest, TheArrowKeysStepAcrossTheBanks)
{
    Tables tables;
    BrowserWindow window(tables);
    ASSERT_TRUE(window.Build(BrowserXml())) << window.Error();
    LS::WavetableBrowser& browser = window.Browser();
    browser.Show();
    // Basic lists the default entry, Init, Saw and Square, so item 2 is Saw.
    window.screen.Click(*window.Files().GetItem(2), {20, 8});
    ASSERT_EQ(window.PathParam(), tables.Path("Factory/Basic/Saw.wav"));
    // Each row starts from the result of the one before. Down from Square passes over Empty, and
    // down from Warm passes over My Tables. Down from Mine wraps to the default entry, whose value
    // is empty, and up from there wraps back to Mine.
    const std::vector<std::pair<int, std::string>> steps = {
        {juce::KeyPress::downKey, "Factory/Basic/Square.wav"},
        {juce::KeyPress::downKey, "Factory/Pads/Glass.wav"},
        {juce::KeyPress::downKey, "Factory/Pads/Warm.AIF"},
        {juce::KeyPress::downKey, "User/Mine/Mine.wav"},
        {juce::KeyPress::downKey, ""},
        {juce::KeyPress::upKey, "User/Mine/Mine.wav"},
        {juce::KeyPress::upKey, "Factory/Pads/Warm.AIF"},
        {juce::KeyPress::upKey, "Factory/Pads/Glass.wav"},
        {juce::KeyPress::upKey, "Factory/Basic/Square.wav"},
    };
    for (const auto& [key, expected] : steps)
    {
        // The parameter is read straight after the key, so the step has to be finished by the time
        // the key call returns.
        ASSERT_TRUE(window.screen.Key(juce::KeyPress(key))) << "the browser takes the arrow keys";
        EXPECT_EQ(window.PathParam(), expected.empty() ? expected : tables.Path(expected))
            << (key == juce::KeyPress::downKey ? "down to " : "up to ") << expected;
    }
    // The walk above ended on Square, so next leads to Glass and previous back to Square.
    CallSlot<void()>(browser, "LoadNext");
    EXPECT_EQ(window.PathParam(), tables.Path("Factory/Pads/Glass.wav"));
    CallSlot<void()>(browser, "LoadPrevious");
    EXPECT_EQ(window.PathParam(), tables.Path("Factory/Basic/Square.wav"));

    juce::Component& item = *window.Files().GetItem(1);
    window.screen.Warp(item, {20, 8});
    // The event times are set by hand: presses at 0 and 60 ms, releases at 10 and 70 ms. They
    // count as a double click however slowly the test runs.
    const juce::int64 t = juce::Time::currentTimeMillis();
    for (const juce::int64 at : {t, t + 60})
    {
        ComponentsTest::SendMouse(*window.screen.mWindow, item, {20, 8}, juce::ModifierKeys::leftButtonModifier, at);
        ComponentsTest::SendMouse(*window.screen.mWindow, item, {20, 8}, {}, at + 10);
    }
    ASSERT_TRUE(window.WaitFor([&] { return !browser.isVisible(); })) << "a double click closes the browser";
}

// With one bank holding wavetables the steps come round to it: up from
// its first wavetable chooses its last, down from its last its first.
TEST(WavetableBrowserTest, StepsComeRoundToTheOnlyBankWithWavetables)
{
    Tables tables;
    // Leaves Saw and Square in Basic as the only wavetables to step to. The empty default-wt below
    // keeps a default entry out of the list as well.
    for (const char* gone : {"Factory/Pads", "Factory/Hidden", "User/Mine", "Factory/Basic/Init.wav"})
        fs::remove_all(tables.mRoot / gone);
    BrowserWindow window(tables);
    ASSERT_TRUE(window.Build(BrowserXml(R"( default-wt="")"))) << window.Error();
    LS::WavetableBrowser& browser = window.Browser();
    browser.Show();
    ASSERT_EQ(window.Names(window.Banks()), (Texts{"Basic", "Empty", "My Tables"}));
    // Saw is the first wavetable, so the step back has to pass over the two banks without files
    // and return to the end of Basic.
    window.SetPathParam(tables.Path("Factory/Basic/Saw.wav"));
    CallSlot<void()>(browser, "LoadPrevious");
    EXPECT_EQ(window.PathParam(), tables.Path("Factory/Basic/Square.wav"));
    CallSlot<void()>(browser, "LoadNext");
    EXPECT_EQ(window.PathParam(), tables.Path("Factory/Basic/Saw.wav"));
}

// Imports copy into the user banks and never over another file: a file
// while a factory bank is shown goes to the default user bank, a folder
// becomes a new bank with its wavetables only.
TEST(WavetableBrowserTest, ImportsCopyUnderFreeNamesIntoTheUserBanks)
{
    Tables tables;
    BrowserWindow window(tables);
    ASSERT_TRUE(window.Build(BrowserXml())) << window.Error();
    LS::WavetableBrowser& browser = window.Browser();
    browser.Show();
    const fs::path bank = tables.mRoot / "User/My Tables";
    // The same file is imported three times. Basic is shown at first, so the first copy goes to
    // the default user bank, which is then the bank shown and takes the other two.
    for (const char* expected : {"Saw.wav", "Saw(1).wav", "Saw(2).wav"})
    {
        CallSlot<void(const std::string&)>(browser, "AddFile", (tables.mOutside / "Saw.wav").string());
        EXPECT_TRUE(fs::exists(bank / expected)) << expected;
        EXPECT_EQ(window.PathParam(), (bank / expected).string());
    }
    EXPECT_EQ(Inside(browser).GetBrowsedBank(), "My Tables");
    // The files are sorted with their extensions, and "(" comes before ".", so the numbered copies
    // stand before the first one.
    EXPECT_EQ(window.Names(window.Files()), (Texts{"Saw(1)", "Saw(2)", "Saw"}));

    // With "Pads" and "Pads(1)" taken among the user banks, the import has to end up in "Pads(2)".
    // The slash at the end of the path must not lead to an empty bank name.
    fs::create_directories(tables.mRoot / "User/Pads");
    fs::create_directories(tables.mRoot / "User/Pads(1)");
    CallSlot<void(const std::string&)>(browser, "AddFolder", (tables.mOutside / "Pads").string() + "/");
    EXPECT_TRUE(fs::exists(tables.mRoot / "User/Pads(2)/p.wav"));
    EXPECT_EQ(Inside(browser).GetBrowsedBank(), "Pads(2)");
    EXPECT_EQ(window.Files().GetSelectedIndex(), -1) << "a folder import chooses nothing";

    const std::string a = (tables.mOutside / "a.wav").string();
    const std::string b = (tables.mOutside / "b.txt").string();
    const std::string c = (tables.mOutside / "c.wav").string();
    // Pads(2) is still the bank shown, so the files go there. The text file is skipped, and the
    // last wavetable, "c.wav", is the one chosen.
    CallSlot<void(const std::string&)>(browser, "AddMultipleFiles", a + ";" + b + ";" + c);
    EXPECT_TRUE(fs::exists(tables.mRoot / "User/Pads(2)/a.wav"));
    EXPECT_FALSE(fs::exists(tables.mRoot / "User/Pads(2)/b.txt"));
    EXPECT_EQ(window.PathParam(), tables.Path("User/Pads(2)/c.wav"));
    // A list may mix files and folders: "a.wav" gets a free name in the shown bank, while the
    // folder becomes a bank of its own.
    CallSlot<void(const std::string&)>(browser, "AddMultipleFiles", a + ";" + tables.mOutside.string());
    EXPECT_TRUE(fs::exists(tables.mRoot / "User/Pads(2)/a(1).wav"));
    EXPECT_TRUE(fs::exists(tables.mRoot / "User/outside/Saw.wav"));
    EXPECT_EQ(window.PathParam(), tables.Path("User/Pads(2)/c.wav")) << "the last entry was a folder";
}

// A folder whose bank cannot be made fails, even when it holds no wavetable.
TEST(WavetableBrowserTest, AFolderImportWithoutItsBankFails)
{
    // Root may write to a folder without write permission, so the failure this test needs would
    // not occur.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    Tables tables;
    BrowserWindow window(tables);
    ASSERT_TRUE(window.Build(BrowserXml())) << window.Error();
    LS::WavetableBrowser& browser = window.Browser();
    browser.Show();
    // A copy, because the getter returns a reference that would follow a change.
    const std::string bank = Inside(browser).GetBrowsedBank();
    const fs::path user = tables.mRoot / "User";
    // Holds no wavetable, so there is nothing to copy and the failure can come only from making
    // the bank.
    const fs::path empty = tables.mOutside / "Texts";
    fs::create_directories(empty);
    std::ofstream(empty / "b.txt") << "no wavetable";
    // Counted after Show, which has already added the default user bank.
    const auto before = std::distance(fs::directory_iterator(user), fs::directory_iterator());
    // Read and search stay allowed while writing is taken away, so the folder can be listed but no
    // new bank can be made in it.
    fs::permissions(user, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    CallSlot<void(const std::string&)>(browser, "AddFolder", empty.string());
    // Write permission is put back before the checks, so that the folder's content can be removed
    // again whatever their outcome.
    fs::permissions(user, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(Inside(browser).GetBrowsedBank(), bank) << "the browsed bank stays";
    EXPECT_EQ(std::distance(fs::directory_iterator(user), fs::directory_iterator()), before) << "no new bank";
    JVL::MessagePopup& popup = window.Popup();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetTitleComponent()->GetText(), "Import failed");
    EXPECT_EQ(popup.GetMessageComponent()->GetText(), "The folder could not be imported completely.");
}

// Deleting the bank that holds the current wavetable shows the default
// bank with nothing selected; the parameter keeps its value.
TEST(WavetableBrowserTest, DeletingTheCurrentBankGoesBackToTheDefaultBank)
{
    Tables tables;
    BrowserWindow window(tables);
    ASSERT_TRUE(window.Build(BrowserXml(R"( default-wt="")"))) << window.Error();
    LS::WavetableBrowser& browser = window.Browser();
    browser.Show();
    window.SetPathParam(tables.Path("User/Mine/Mine.wav"));
    EXPECT_EQ(Inside(browser).GetCurrentCategory(), "User");
    // Called directly, as after a confirmed question, so no popup is involved.
    browser.OnDeleteBank("Mine");
    EXPECT_EQ(window.Banks().GetItemCount(), 5u) << "the lists are refilled after the deletion's caller returned";
    ASSERT_TRUE(window.WaitFor([&] { return window.Banks().GetItemCount() == 4; }));
    EXPECT_EQ(Inside(browser).GetBrowsedBank(), "Basic");
    // With an empty default-wt there is no leading default entry, so Init appears once.
    EXPECT_EQ(window.Names(window.Files()), (Texts{"Init", "Saw", "Square"}));
    EXPECT_EQ(window.Files().GetSelectedIndex(), -1);
    EXPECT_EQ(window.PathParam(), tables.Path("User/Mine/Mine.wav"));

    // Stepping when no bank holds a wavetable chooses nothing.
    for (const char* file : {"Basic/Init.wav", "Basic/Saw.wav", "Basic/Square.wav", "Pads/Glass.wav", "Pads/Warm.AIF"})
        fs::remove(tables.mRoot / "Factory" / file);
    browser.Show();
    ASSERT_EQ(window.Files().GetItemCount(), 0u);
    // The search for the next wavetable has to end after going round the banks once, although it
    // finds none.
    for (const char* slot : {"LoadNext", "LoadPrevious"})
        CallSlot<void()>(browser, slot);
    EXPECT_EQ(window.PathParam(), tables.Path("User/Mine/Mine.wav"));
}

// Values the browser reads: under the root by category, bank and file;
// elsewhere, or in a folder that is no category, the default bank shows.
TEST(WavetableBrowserTest, TheParameterNamesTheCurrentBankAndWavetable)
{
    Tables tables;
    BrowserWindow window(tables);
    ASSERT_TRUE(window.Build(BrowserXml(R"( default-wt="")"))) << window.Error();
    LS::WavetableBrowser& browser = window.Browser();
    auto names = RecordTexts(browser, "WTNameChanged");
    struct Case
    {
        std::string mValue, mCategory, mBank, mWavetable, mName;
    };
    // The empty value shows as "Empty" because no default wavetable is named. In the last two rows
    // the category and bank fall back to the defaults. Under the root the file name keeps its
    // extension, while for a path outside it the name is stored without one.
    const std::vector<Case> cases = {
        {"", "Factory", "Basic", "", "Empty"},
        {tables.Path("User/Mine/Mine.wav"), "User", "Mine", "Mine.wav", "Mine"},
        {tables.Path("Factory/Pads/Glass.wav"), "Factory", "Pads", "Glass.wav", "Glass"},
        {tables.Path("Other/Pads/Glass.wav"), "Factory", "Basic", "Glass.wav", "Glass"},
        {(tables.mOutside / "Saw.wav").string(), "Factory", "Basic", "Saw", "Saw"},
    };
    // One browser takes all the values in turn, so a row also shows that nothing is left over from
    // the row before.
    for (const Case& c : cases)
    {
        window.SetPathParam(c.mValue);
        EXPECT_EQ((Texts{Inside(browser).GetCurrentCategory(), Inside(browser).GetCurrentBank(),
                         Inside(browser).GetCurrentWavetable()}),
                  (Texts{c.mCategory, c.mBank, c.mWavetable}))
            << c.mValue;
        ASSERT_FALSE(names->empty());
        EXPECT_EQ(names->back(), c.mName) << c.mValue;
    }
}

// Names from slots and lists stay one element inside the sample root; a
// path the parameter cannot hold whole is refused with a message, never cut.
TEST(WavetableBrowserTest, NothingOutsideTheSampleRootIsChosenOrDeleted)
{
    Tables tables;
    BrowserWindow window(tables);
    ASSERT_TRUE(window.Build(BrowserXml())) << window.Error();
    LS::WavetableBrowser& browser = window.Browser();
    browser.Show();
    window.SetPathParam(tables.Path("Factory/Basic/Saw.wav"));
    // The slot wants exactly a bank and a file. "Saw.wav" has one part, "//" has none and
    // "Basic/Saw.wav/x" has three, while ".." is no name to go by. The parameter has to keep its
    // value through all of them.
    for (const std::string text : {"../x", "Basic/../../etc", "Basic/Saw.wav/x", "Saw.wav", "//", "../Basic/Saw.wav"})
        CallSlot<void(const std::string&)>(browser, "LoadInSampleRoot", text);
    EXPECT_EQ(window.PathParam(), tables.Path("Factory/Basic/Saw.wav"));
    // Empty parts are dropped, which leaves "Pads" and "Glass.wav".
    CallSlot<void(const std::string&)>(browser, "LoadInSampleRoot", "/Pads//Glass.wav/");
    EXPECT_EQ(window.PathParam(), tables.Path("Factory/Pads/Glass.wav"));
    CallSlot<void(const std::string&)>(browser, "LoadInSampleRoot", "Basic/Init.wav");
    EXPECT_EQ(window.PathParam(), "") << "the default wavetable by name";

    // None of these is the plain name of one folder. Joined to the user folder, ".." would mean
    // the whole sample root, and the empty name or "." the user folder itself.
    for (const std::string bank : {"..", ".", "", "../Factory", "/"})
        browser.OnDeleteBank(bank);
    // Wavetables are deleted from the bank shown, so Basic is chosen first. From there "../Pads"
    // would reach another bank.
    browser.OnBankChosen("Basic", true);
    for (const std::string name : {"..", "../Pads", "", "."})
        browser.OnDeleteWavetable(name);
    // Lets work that was put off until after the calls run before the files are checked.
    Pump(30);
    EXPECT_TRUE(fs::exists(tables.mRoot / "Factory/Basic/Saw.wav"));
    EXPECT_TRUE(fs::exists(tables.mRoot / "Factory/Pads/Glass.wav"));
    EXPECT_TRUE(fs::exists(tables.mRoot / "User"));

    // A user bank that links elsewhere goes as a link: what it points at stays.
    fs::create_directory_symlink(tables.mOutside, tables.mRoot / "User/Linked");
    browser.OnDeleteBank("Linked");
    // Looks at the link itself. Plain exists would follow it and say nothing about whether the
    // link is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tables.mRoot / "User/Linked")));
    EXPECT_TRUE(fs::exists(tables.mOutside / "a.wav"));

    const std::string before = window.PathParam();
    // The name has 254 bytes and "/User/Mine/" adds 11, so the path passes 256 bytes whatever the
    // length of the root.
    const std::string longName = std::string(250, 'w') + ".wav";
    browser.OnBankChosen("Mine", false);
    browser.OnWavetableChosen(longName, false);
    EXPECT_EQ(window.PathParam(), before);
    JVL::MessagePopup& popup = window.Popup();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetMessageComponent()->GetText(), "The path of this wavetable is longer than 256 bytes.");

    CallSlot<void()>(browser, "LoadingFailed");
    EXPECT_EQ(popup.GetTitleComponent()->GetText(), "Loading failed");
    EXPECT_EQ(popup.GetMessageComponent()->GetText(),
              "Failed to load wavetable.\nWavetables are .wav files that must contain 1 to 256 waves of 2048 "
              "samples each.");
}

// A browser that cannot work stops the build with a clear error.
TEST(WavetableBrowserTest, ConfigurationErrorsNameWhatIsMissing)
{
    struct Case
    {
        // The error is searched for inside the builder's full message, so it may be given without
        // the text in front of it.
        std::string mXml;
        std::string mError;
        bool mPopup = true;
    };
    Tables tables;
    std::string noDefaultBank = BrowserXml();
    // The text from the leading space to the closing quote is 21 characters long: 1 + 12 + 1 + 7.
    noDefaultBank.replace(noDefaultBank.find(R"( default-bank="Basic")"), 21, "");
    std::string floatParam = BrowserXml();
    // Points the browser at the parameter 36001, which the loop below adds to each window as a
    // number and not as data.
    floatParam.replace(floatParam.find("36000"), 5, "36001");
    const std::vector<Case> cases = {
        {BrowserXml("", R"( ignore-banks="Hidden")"), "Attribute (default-wt) required not defined"},
        {noDefaultBank, "Attribute (default-bank) required not defined"},
        {floatParam, "WavetableBrowser : Sample path param muts be a data."},
        {BrowserXml(R"( default-wt="Init.wav")", "", "_BankList"),
         "WavetableBrowser : couldn't find wavetable bank list component."},
        {BrowserXml(R"( default-wt="Init.wav")", "", "_WTList"),
         "WavetableBrowser : couldn't find wavetable list component."},
        {BrowserXml(R"( default-wt="Init.wav")", "", "_Close"), "WavetableBrowser : couldn't find close button."},
        {BrowserXml(R"( default-wt="Init.wav")", "", "_ImportFolder"),
         "WavetableBrowser : couldn't find import folder button."},
        {BrowserXml(R"( default-wt="Init.wav")", "", "_ImportFile"),
         "WavetableBrowser : couldn't find import file button."},
        {BrowserXml(), "Mandatory component MessagePopup not found", false},
    };
    for (const Case& c : cases)
    {
        // A new window for each case, so that no widget or error is left over from the case
        // before.
        BrowserWindow window(tables);
        window.generator.mParams[36001] = MakeParam("Level", 0.5f, 0.5f);
        EXPECT_FALSE(window.Build(c.mXml, c.mPopup));
        EXPECT_NE(window.builder.GetLastError().find(c.mError), std::string::npos) << window.builder.GetLastError();
    }
    BrowserWindow rootless(tables);
    // The folder is read during the build, so it is cleared before Build is called.
    rootless.manager.mFolder.clear();
    EXPECT_FALSE(rootless.Build(BrowserXml()));
    EXPECT_NE(rootless.builder.GetLastError().find("WavetableBrowser : sample root folder not defined."),
              std::string::npos)
        << rootless.builder.GetLastError();
}
} // namespace
