// The sample browser built from small GUI XML by the real builder, in a
// window on the screen, over a samples folder of its own: a click on a row
// writes its path into the slot's parameter, imports copy into the user
// banks without overwriting, nothing reaches outside the samples folder or
// the explorer's root, and the user folder index survives a damaged file.

#include "basictools/CException.h"
#include "basictools/SoundFile.h"
#include "basictools/testing/WavFile.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/tests/FilterPanelsTestSupport.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "juceveloranlib/src/SampleBrowser/tests/FolderSamplesManager.h"
#include "juceveloranlib/src/SampleBrowserViews/NewSampleBrowser.h"
#include "juceveloranlib/src/SampleBrowserViews/NewSampleBrowserItem.h"
#include "juceveloranlib/src/SampleBrowserViews/SampleBrowser.h"
#include "juceveloranlib/src/SampleBrowserViews/SampleBrowserViewsFactory.h"
#include "juceveloranlib/src/SampleBrowserViews/SampleLoader.h"
#include "juceveloranlib/src/SampleBrowserViews/UserFolderIndex.h"
#include "juceveloranlib/src/SampleBrowserViews/tests/Inside.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/tests/ButtonsTestSupport.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/windows/WindowFactory.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"
#include "juceveloranlib/src/zoomable/ZoomableFactory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace ButtonsTest;
namespace fs = std::filesystem;
using FilterPanelsTest::kFont;
using JVL::ISamplesManager;

constexpr std::uint32_t kPathParam = 1;
constexpr std::uint32_t kSampleParam = 2;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The samples manager over the test's folder, with the slot's sample parameter.
struct FolderSamplesManager : SamplesTest::FolderSamplesManager
{
    explicit FolderSamplesManager(std::string folder)
        : SamplesTest::FolderSamplesManager(std::move(folder), {kSampleParam})
    {}
};

// A samples folder: factory banks Basic (two samples) and Pads (one), and a
// folder elsewhere on disk for imports.
struct Samples
{
    Samples()
    {
        mRoot = fs::canonical(mDir.Path()) / "samples";
        for (const char* file : {"Factory/Basic/Air.wav", "Factory/Basic/Reed.wav", "Factory/Pads/Warm.wav"})
            WriteAll(mRoot / file, "RIFF");
        mOutside = fs::canonical(mDir.Path()) / "outside";
        for (const char* file : {"kick.wav", "snare.WAV", "notes.txt", "deeper/hat.wav"})
            WriteAll(mOutside / file, std::string("RIFF") + file);
    }
    std::string Path(const std::string& relative) const { return (mRoot / relative).generic_string(); }

    logtest::TempDir mDir;
    fs::path mRoot;
    fs::path mOutside;
};

std::string BrowserXml()
{
    const std::string list = R"( bg-color="FF262A31" text-color-selected="FF101216" bg-color-selected="FF4FA3D9")"
                             R"( border="1" border-color="FF3A3D44" text-justify="l" text-x="6")" +
                             kFont;
    return R"(<newsamplebrowser title="Samples" x="0" y="0" w="600" h="300" bg-color="FF1B1E23")"
           R"( default-bank="Basic" default-sample="" default-user-bank="My Samples" param="1">)"
           R"(<label title="Samples Heading" x="10" y="8" w="300" h="24" text="Samples" text-justify="l")" +
           kFont + "/>" +
           R"(<zoomablecomponent title="Samples Banks" x="10" y="40" w="180" h="250" attached_comp="Samples_FactoryBankList" zooming="0">)"
           R"(<newsamplebanklist title="Samples_FactoryBankList" x="0" y="0" w="180" h="250")" +
           list + "/></zoomablecomponent>" +
           R"(<zoomablecomponent title="Samples Folders" x="200" y="40" w="120" h="250" attached_comp="Samples_UserBankList" zooming="0">)"
           R"(<newsamplebanklist title="Samples_UserBankList" x="0" y="0" w="120" h="250")" +
           list + "/></zoomablecomponent>" +
           R"(<zoomablecomponent title="Samples Files" x="330" y="40" w="260" h="250" attached_comp="Samples_SampleList" zooming="0">)"
           R"(<newsamplelist title="Samples_SampleList" x="0" y="0" w="260" h="250" item-height="28")" +
           list + "/></zoomablecomponent>" +
           R"(<button title="Samples_Close" x="560" y="8" w="30" h="24" text="X" bg-color="FF3A3D44")" + kFont + "/>" +
           R"(<button title="Samples_ImportFolder" x="380" y="8" w="80" h="24" text="Folder" bg-color="FF3A3D44")" +
           kFont + "/>" +
           R"(<button title="Samples_ImportSample" x="470" y="8" w="80" h="24" text="File" bg-color="FF3A3D44")" +
           kFont + "/>" + "</newsamplebrowser>";
}

// Replaces the first `from` in the text; false when there is none.
bool ReplaceFirst(std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at == std::string::npos)
        return false;
    text.replace(at, from.size(), to);
    return true;
}

// The test browser as the older "samplebrowser" element, its opening tag's
// attributes given.
std::string OlderBrowserXml(const std::string& attributes = "")
{
    std::string xml = BrowserXml();
    ReplaceFirst(xml, R"(<newsamplebrowser title="Samples")", "<samplebrowser" + attributes + R"( title="Samples")");
    xml.replace(xml.rfind("</newsamplebrowser>"), std::string("</newsamplebrowser>").size(), "</samplebrowser>");
    return xml;
}

struct BrowserWindow
{
    explicit BrowserWindow(ISamplesManager& samples) : builder(&root, generator)
    {
        generator.mParams[kPathParam] = MakeParam("Sample Path", 0.0f, 0.0f, 0, 260);
        builder.GetBuildContext().mSamplesManager = &samples;
        builder.AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        builder.AddWidgetFactoryRows(JVL::GetWindowFactoryRows());
        builder.AddWidgetFactoryRows(JVL::GetZoomableFactoryRows());
        builder.AddWidgetFactoryRows(JVL::GetSampleBrowserViewsFactoryRows());
    }
    ~BrowserWindow()
    {
        screen.Close();
        root.ClearSmartChildren();
    }
    bool Build(const std::string& components, int width = 600, int height = 300)
    {
        static int builds = 0;
        const std::string file = "samples_" + std::to_string(::getpid()) + "_" + std::to_string(++builds) + ".xml";
        const std::string path =
            ScratchFile(file, "<rootnode>" + mHead + "<components x=\"0\" y=\"0\" w=\"" + std::to_string(width) +
                                  "\" h=\"" + std::to_string(height) + "\" bg-color=\"FF15171B\">" + components +
                                  FilterPanelsTest::MessagePopupXml() + "</components><actions></actions></rootnode>");
        if (!builder.BuildUI(path))
            return false;
        screen.Show(root, width, height);
        return true;
    }
    // The browser itself: the older element holds it in its panel.
    JVL::NewSampleBrowser& Browser()
    {
        UI::SmartComponent& element = *builder.FindComponent("Samples");
        if (auto* panel = dynamic_cast<JVL::SampleBrowser*>(&element))
            return Veloran::Inside(*panel).GetBrowser();
        return dynamic_cast<JVL::NewSampleBrowser&>(element);
    }
    // What opens and closes: the older element's panel, else the browser.
    UI::SmartComponent& Opened() { return *builder.FindComponent("Samples"); }
    std::string PathParam() const
    {
        const std::vector<std::uint8_t>& data = generator.mParams.at(kPathParam).mData;
        return std::string(data.begin(), std::find(data.begin(), data.end(), std::uint8_t{0}));
    }
    static bool WaitFor(const std::function<bool()>& condition, int limitMs = 10000)
    {
        return FilterPanelsTest::EditorWindow::WaitFor(condition, limitMs);
    }
    // Clicks the bank list's row and waits for the sample list to show that bank's samples.
    bool OpenBank(JVL::NewSampleBrowser& browser, std::size_t row, const std::vector<std::string>& samples)
    {
        screen.Click(*Veloran::Inside(browser).GetBankList()->GetItem(row), {20, 5});
        return WaitFor([&] { return Rows(*Veloran::Inside(browser).GetSampleList()) == samples; });
    }
    std::vector<std::string> Rows(JVL::NewSampleBrowserList& list) const
    {
        std::vector<std::string> rows;
        for (std::size_t i = 0; i < list.GetItemCount(); ++i)
            rows.push_back(list.GetItem(i)->GetText());
        return rows;
    }

    // What the document holds before its components (predefined styles).
    std::string mHead;
    MemoryGenerator generator;
    UI::ViewComp root;
    MemoryBuilder builder;
    Screen screen;
};

using Rows = std::vector<std::string>;
using Veloran::Inside;

// The test browser built over a samples folder of its own and shown.
class ShownSampleBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.Build(BrowserXml())) << window.builder.GetLastError();
        window.Browser().Show();
    }

    Samples samples;
    FolderSamplesManager manager{samples.mRoot.string()};
    BrowserWindow window{manager};
};

// ---- The user folder index ----------------------------------------------------------------------------------

TEST(UserFolderIndex, AddsEachFolderOnceAndRemovesOnlyWhatItHolds)
{
    logtest::TempDir dir;
    const JVL::UserFolderIndex index(dir.Path());
    EXPECT_TRUE(index.Read().empty());
    std::string error;
    EXPECT_TRUE(index.Add("/music/drums", &error)) << error;
    EXPECT_TRUE(index.Add("/music/pads & <keys>"));
    EXPECT_TRUE(index.Add("/music/drums"));
    EXPECT_EQ(index.Read(), (Rows{"/music/drums", "/music/pads & <keys>"}));
    EXPECT_FALSE(index.Remove("/music/none"));
    EXPECT_TRUE(index.Remove("/music/drums"));
    EXPECT_EQ(index.Read(), (Rows{"/music/pads & <keys>"}));
    // Written through a temporary file: nothing else is left in the folder.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, (Rows{JVL::UserFolderIndex::kFileName}));
}

// A damaged index, or a document that isn't the program's, is never written
// over: every operation says why and the bytes stay as they were.
TEST(UserFolderIndex, ADamagedIndexGivesAClearErrorAndIsLeftAsItWas)
{
    struct Case
    {
        const char* mContent;
        const char* mError;
        bool mLogged; // a file that can't be read is also logged
    };
    const std::vector<Case> cases = {
        {"<rootnode><folderpath path=\"/a\"", "Cannot parse", true},
        {"not xml at all <<<", "Cannot parse", true},
        {"<?xml version=\"1.0\"?><other><folderpath path=\"/a\"/></other>", "has no rootnode", false},
    };
    for (const Case& c : cases)
    {
        logtest::TempDir dir;
        const JVL::UserFolderIndex index(dir.Path());
        WriteAll(Inside(index).GetFilePath(), c.mContent);
        std::string error;
        {
            // as an error on the "internal" channel
            logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ninternal debug\n");
            index.Add("/b", &error);
            const std::string text = log.Text();
            if (c.mLogged)
            {
                EXPECT_NE(text.find("| internal"), std::string::npos) << text;
                EXPECT_NE(text.find("| error   | " + error), std::string::npos) << text;
            }
            else
                EXPECT_EQ(text, "");
        }
        EXPECT_NE(error.find(c.mError), std::string::npos) << c.mContent << ": " << error;
        error.clear();
        EXPECT_FALSE(index.Remove("/a", &error)) << c.mContent;
        EXPECT_EQ(ReadAll(Inside(index).GetFilePath()), c.mContent);
    }
}

// ---- The browser --------------------------------------------------------------------------------------------

// The default bank and the bank sub-folder name GUI constants in both
// elements; the default sample and the default user bank do only in the newer one.
TEST(NewSampleBrowserTest, OnlyTheNewerBrowserReadsConstantsInItsDefaultSampleAndUserBank)
{
    struct Case
    {
        bool mOlder;
        const char* mDefaultSample;
        const char* mDefaultUserBank;
    };
    for (const Case& c : {Case{false, "Air", "Mine"}, Case{true, "%SAMPLE%", "%USER%"}})
    {
        Samples samples;
        FolderSamplesManager manager(samples.mRoot.string());
        BrowserWindow window(manager);
        window.mHead = R"(<constants><string name="%BANK%" value="Pads"/><string name="%SAMPLE%" value="Air"/>)"
                       R"(<string name="%USER%" value="Mine"/><string name="%SUB%" value="Set"/></constants>)";
        std::string xml = c.mOlder ? OlderBrowserXml() : BrowserXml();
        ASSERT_TRUE(ReplaceFirst(xml, R"(default-bank="Basic" default-sample="" default-user-bank="My Samples")",
                                 R"(default-bank="%BANK%" default-sample="%SAMPLE%" default-user-bank="%USER%")"
                                 R"( bank-subfolder="%SUB%")"));
        ASSERT_TRUE(window.Build(xml)) << window.builder.GetLastError();
        const JVL::NewSampleBrowser::Config& config = Inside(window.Browser()).GetConfig();
        const char* element = c.mOlder ? "older" : "newer";
        EXPECT_EQ(config.mDefaultBank, "Pads") << element;
        EXPECT_EQ(config.mBankSubfolder, "Set") << element;
        EXPECT_EQ(config.mDefaultSample, c.mDefaultSample) << element;
        EXPECT_EQ(config.mDefaultUserBank, c.mDefaultUserBank) << element;
    }
}

// Opened with no sample loaded, the browser lists the factory banks and the
// default user bank it made, and shows the default bank's samples; a click
// on a bank shows its samples, a click on a sample writes its
// path into the slot's parameter and highlights it.
TEST(NewSampleBrowserTest, AClickOnASampleWritesItsPathIntoTheSlotsParameter)
{
    Samples samples;
    FolderSamplesManager manager(samples.mRoot.string());
    BrowserWindow window(manager);
    ASSERT_TRUE(window.Build(BrowserXml())) << window.builder.GetLastError();
    JVL::NewSampleBrowser& browser = window.Browser();
    auto names = RecordTexts(browser, "FileNameChanged");
    browser.Show();
    ASSERT_NE(Inside(browser).GetBankList(), nullptr);
    EXPECT_EQ(window.Rows(*Inside(browser).GetBankList()), (Rows{"Basic", "Pads", "My Samples"}));
    EXPECT_TRUE(fs::is_directory(samples.mRoot / "User" / "My Samples"));
    EXPECT_EQ(Inside(browser).GetBankList()->GetSelectedName(), "Basic");
    EXPECT_EQ(window.Rows(*Inside(browser).GetSampleList()), (Rows{"Air", "Reed"}));

    window.screen.Click(*Inside(browser).GetBankList()->GetItem(1), {20, 5});
    ASSERT_TRUE(window.WaitFor([&] { return window.Rows(*Inside(browser).GetSampleList()) == Rows{"Warm"}; }));
    window.screen.Click(*Inside(browser).GetSampleList()->GetItem(0), {20, 5});
    ASSERT_TRUE(window.WaitFor([&] { return window.PathParam() == samples.Path("Factory/Pads/Warm.wav"); }))
        << window.PathParam();
    EXPECT_EQ(Inside(browser).GetSampleList()->GetSelectedName(), samples.Path("Factory/Pads/Warm.wav"));
    EXPECT_EQ(Inside(browser).GetLoadedBank(), "Pads");
    ASSERT_FALSE(names->empty());
    EXPECT_EQ(names->back(), "Warm");
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(window.root), "samplebrowser"));
}

// The browser shown with the older bank list element, its additional entry named so.
void ShowWithOlderBankList(BrowserWindow& window, const std::string& additional)
{
    std::string xml = BrowserXml();
    ASSERT_TRUE(ReplaceFirst(xml, R"(<newsamplebanklist title="Samples_FactoryBankList")",
                             "<samplebanklist additional-element-name=\"" + additional +
                                 "\" title=\"Samples_FactoryBankList\""));
    ASSERT_TRUE(window.Build(xml)) << window.builder.GetLastError();
    window.Browser().Show();
}

// The older bank list element puts its additional entry ahead of the
// factory banks and tells a click on it from one on a bank; a click on the
// selected row tells nothing. Its question reads as that list's own.
TEST(NewSampleBrowserTest, TheOlderBankListPutsItsAdditionalEntryFirstAndTellsItsClicksApart)
{
    Samples samples;
    FolderSamplesManager manager(samples.mRoot.string());
    BrowserWindow window(manager);
    ASSERT_NO_FATAL_FAILURE(ShowWithOlderBankList(window, "Synth"));
    JVL::NewSampleBrowser& browser = window.Browser();
    JVL::NewSampleBankList& banks = *Inside(browser).GetBankList();
    EXPECT_EQ(window.Rows(banks), (Rows{"Synth", "Basic", "Pads", "My Samples"}));
    ASSERT_TRUE(window.OpenBank(browser, 1, {"Air", "Reed"}));
    ASSERT_EQ(banks.GetSelectedName(), "Basic");
    auto clicks = RecordInts(banks, "IsAdditionalElementClick");
    window.screen.Click(*banks.GetItem(1), {20, 5});
    window.screen.Click(*banks.GetItem(2), {20, 5});
    ASSERT_TRUE(window.WaitFor([&] { return banks.GetSelectedName() == "Pads"; }));
    window.screen.Click(*banks.GetItem(0), {20, 5});
    ASSERT_TRUE(window.WaitFor([&] { return banks.GetSelectedName() == "Synth"; }));
    window.screen.Click(*banks.GetItem(0), {20, 5});
    window.screen.Click(*banks.GetItem(2), {20, 5});
    ASSERT_TRUE(window.WaitFor([&] { return banks.GetSelectedName() == "Pads"; }));
    EXPECT_EQ(*clicks, (std::vector<int>{0, 1, 0}));

    EXPECT_EQ(banks.GetRemoveMessage("Drums"),
              "Are you sure you want to delete bank Drums ? All presets using samples coming from this bank will be "
              "affected.\nIf any samples of this bank were used in the current preset, they will be removed from "
              "their slots.");
    ASSERT_NE(Inside(browser).GetFolderList(), nullptr);
    EXPECT_NE(Inside(browser).GetFolderList()->GetRemoveMessage("Drums").find("were usedin the current"),
              std::string::npos);
}

// Up and Down in an older bank list highlight the bank they choose by its
// name, also without an owner, and the row chosen becomes the selected
// one, also when another row has its name.
TEST(NewSampleBrowserTest, TheOlderBankListsArrowsSelectTheRowTheyChoose)
{
    Samples samples;
    FolderSamplesManager manager(samples.mRoot.string());
    BrowserWindow window(manager);
    ASSERT_NO_FATAL_FAILURE(ShowWithOlderBankList(window, "Basic"));
    JVL::NewSampleBrowser& browser = window.Browser();
    JVL::NewSampleBankList& banks = *Inside(browser).GetBankList();
    ASSERT_EQ(window.Rows(banks), (Rows{"Basic", "Basic", "Pads", "My Samples"}));
    banks.ClearSelection();
    banks.mOwner = nullptr;
    struct Step
    {
        int mKey;
        std::int64_t mIndex;
        const char* mName;
        std::vector<bool> mHighlighted;
    };
    const std::vector<Step> steps = {
        {juce::KeyPress::downKey, 0, "Basic", {true, true, false, false}},
        {juce::KeyPress::downKey, 1, "Basic", {true, true, false, false}},
        {juce::KeyPress::downKey, 2, "Pads", {false, false, true, false}},
        {juce::KeyPress::upKey, 1, "Basic", {true, true, false, false}},
        {juce::KeyPress::upKey, 0, "Basic", {true, true, false, false}},
        {juce::KeyPress::upKey, 0, "Basic", {true, true, false, false}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        const Step& step = steps[i];
        EXPECT_TRUE(banks.keyPressed(juce::KeyPress(step.mKey))) << i;
        EXPECT_EQ(banks.GetSelectedIndex(true), step.mIndex) << i;
        EXPECT_EQ(banks.GetSelectedName(), step.mName) << i;
        for (std::size_t row = 0; row < step.mHighlighted.size(); ++row)
            EXPECT_EQ(banks.GetItem(row)->mTextColour == juce::Colour(0xFF101216u), step.mHighlighted[row])
                << "step " << i << ", row " << row;
    }
}

// The older element binds its list as the slot selector, the slots' sample
// paths and their additional parameters: it tells each slot's sample name
// with the slot's index, and a slot whose additional parameter says
// "factory sound" shows the default factory bank and tells no name.
TEST(NewSampleBrowserTest, TheOlderBrowserFollowsItsSlotsAndTheirAdditionalParameters)
{
    constexpr std::uint32_t kSelector = 10;
    constexpr std::uint32_t kFirstPath = 11;
    constexpr std::uint32_t kSecondPath = 12;
    constexpr std::uint32_t kFirstExtra = 13;
    constexpr std::uint32_t kSecondExtra = 14;
    Samples samples;
    FolderSamplesManager manager(samples.mRoot.string());
    BrowserWindow window(manager);
    window.generator.mParams[kSelector] = MakeParam("Slot", 0.0f, 0.0f, 2);
    window.generator.mParams[kFirstPath] = MakeParam("Slot 1 path", 0.0f, 0.0f, 0, 260);
    window.generator.mParams[kSecondPath] = MakeParam("Slot 2 path", 0.0f, 0.0f, 0, 260);
    window.generator.mParams[kFirstExtra] = MakeParam("Slot 1 user", 1.0f, 1.0f);
    window.generator.mParams[kSecondExtra] = MakeParam("Slot 2 user", 1.0f, 1.0f);
    std::string xml = OlderBrowserXml(R"( additional-parameters="1")");
    ASSERT_TRUE(
        ReplaceFirst(xml, R"( param="1">)",
                     R"(><multiple_params param="10"/><multiple_params param="11"/><multiple_params param="12"/>)"
                     R"(<multiple_params param="13"/><multiple_params param="14"/>)"));
    ASSERT_TRUE(window.Build(xml)) << window.builder.GetLastError();
    JVL::NewSampleBrowser& browser = window.Browser();
    EXPECT_EQ(Inside(browser).GetConfig().mSamplePathParams, (std::vector<std::uint32_t>{kFirstPath, kSecondPath}));
    EXPECT_EQ(Inside(browser).GetConfig().mCurrentSampleParam, kSelector);

    auto slotNames = std::make_shared<std::vector<std::pair<std::string, int>>>();
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(browser.GetSignal("FileNameChangedOnIdx", entry));
    boost::any_cast<boost::signals2::signal<void(const std::string&, int)>*>(entry.mValue)
        ->connect([slotNames](const std::string& name, int slot) { slotNames->emplace_back(name, slot); });
    auto names = RecordTexts(browser, "FileNameChanged");
    auto display = RecordInts(browser, "AdditionalDisplaySelected");

    // The second slot's sample changes while the first is shown: only its name is told.
    const std::string warm = samples.Path("Factory/Pads/Warm.wav");
    window.generator.mParams[kSecondPath].mData.assign(warm.begin(), warm.end());
    window.generator.mParams[kSecondPath].mData.push_back(0);
    window.generator.NotifyLive(kSecondPath, nullptr);
    EXPECT_EQ(*slotNames, (std::vector<std::pair<std::string, int>>{{"Warm", 1}}));
    EXPECT_TRUE(names->empty());

    // The selector moves to it: the browser shows it as the current sample.
    window.generator.HostSets(kSelector, 1.0f);
    ASSERT_FALSE(names->empty());
    EXPECT_EQ(names->back(), "Warm");
    EXPECT_EQ(slotNames->back(), (std::pair<std::string, int>{"Warm", 1}));
    EXPECT_EQ(Inside(browser).GetLoadedBank(), "Pads");
    ASSERT_FALSE(display->empty());
    EXPECT_EQ(display->back(), 1);

    // Back to the first slot, which plays a factory sound: the default bank, no name told.
    window.generator.mParams[kFirstExtra].mValue = 0.0f;
    const std::size_t told = names->size();
    window.generator.HostSets(kSelector, 0.0f);
    EXPECT_EQ(names->size(), told);
    EXPECT_EQ(Inside(browser).GetLoadedBank(), "Basic");
    EXPECT_EQ(Inside(browser).GetViewedBank(), "Basic");
    EXPECT_EQ(display->back(), 0);

    // The triggers set the current slot's additional parameter.
    CallSlot<void(int)>(browser, "AdditionalParamTrigger", 0);
    EXPECT_EQ(window.generator.mParams[kFirstExtra].mValue, 1.0f);
    CallSlot<void(int)>(browser, "AdditionalParamTrigger", 1);
    EXPECT_EQ(window.generator.mParams[kFirstExtra].mValue, 0.0f);
    browser.Show();
    ASSERT_EQ(Inside(browser).GetBankList()->GetSelectedName(), "Basic");
    window.generator.mParams[kFirstExtra].mValue = 1.0f;
    CallSlot<void()>(browser, "FactoryButtonClicked");
    EXPECT_EQ(window.generator.mParams[kFirstExtra].mValue, 0.0f);
    EXPECT_EQ(window.generator.mParams[kSecondExtra].mValue, 1.0f);
}

// The older element keeps the factory banks and the user banks in lists of
// their own: "ViewFactoryBankList" switches between them (it has no folder
// view), and a bank is deleted from the user bank list only, which then
// shows the default user bank.
TEST(NewSampleBrowserTest, TheOlderBrowserShowsItsUserBanksInTheUserBankList)
{
    Samples samples;
    WriteAll(samples.mRoot / "User" / "Drums" / "kick.wav", "RIFF");
    FolderSamplesManager manager(samples.mRoot.string());
    BrowserWindow window(manager);
    ASSERT_TRUE(window.Build(OlderBrowserXml())) << window.builder.GetLastError();
    JVL::NewSampleBrowser& browser = window.Browser();
    auto switched = RecordInts(browser, "SwitchedToFactoryBankList");
    auto removed = RecordTexts(browser, "RemovedFolder");
    browser.Show();
    // It opens on its user banks: the factory banks are a click away.
    CallSlot<void(int)>(browser, "ViewFactoryBankList", 1);
    EXPECT_EQ(window.Rows(*Inside(browser).GetBankList()), (Rows{"Basic", "Pads"}));
    EXPECT_TRUE(window.OpenBank(browser, 0, {"Air", "Reed"}));

    CallSlot<void(int)>(browser, "ViewFactoryBankList", 0);
    EXPECT_FALSE(Inside(browser).IsFolderView());
    EXPECT_EQ(window.Rows(*Inside(browser).GetFolderList()), (Rows{"My Samples", "Drums"}));
    EXPECT_EQ(Inside(browser).GetViewedBank(), "My Samples");
    // Deleting from the factory list's side does nothing.
    CallSlot<void(int)>(browser, "ViewFactoryBankList", 1);
    browser.DeleteBank("Drums");
    EXPECT_TRUE(fs::is_directory(samples.mRoot / "User" / "Drums"));

    CallSlot<void(int)>(browser, "ViewFactoryBankList", 0);
    window.screen.Click(*Inside(browser).GetFolderList()->GetItem(1), {20, 5});
    ASSERT_TRUE(window.WaitFor([&] { return window.Rows(*Inside(browser).GetSampleList()) == Rows{"kick"}; }));
    EXPECT_EQ(Inside(browser).GetViewedBank(), "Drums");
    browser.DeleteBank("Drums");
    EXPECT_FALSE(fs::exists(samples.mRoot / "User" / "Drums"));
    EXPECT_EQ(*removed, (Rows{(samples.mRoot / "User" / "Drums").generic_string()}));
    EXPECT_EQ(Inside(browser).GetViewedBank(), "My Samples");
    ASSERT_FALSE(switched->empty());
    EXPECT_EQ(switched->back(), 0);
    // After the event the user bank list is filled again without the bank.
    EXPECT_TRUE(window.WaitFor([&] { return window.Rows(*Inside(browser).GetFolderList()) == Rows{"My Samples"}; }));
    EXPECT_EQ(Inside(browser).GetFolderList()->GetSelectedName(), "My Samples");

    // A sample from outside the samples folder shows the default factory bank.
    auto names = RecordTexts(browser, "FileNameChanged");
    const std::string outside = (samples.mOutside / "kick.wav").generic_string();
    window.generator.mParams[kPathParam].mData.assign(outside.begin(), outside.end());
    window.generator.mParams[kPathParam].mData.push_back(0);
    window.generator.NotifyLive(kPathParam, nullptr);
    EXPECT_EQ(Inside(browser).GetLoadedBank(), "Basic");
    EXPECT_EQ(Inside(browser).GetViewedBank(), "Basic");
    EXPECT_EQ(window.Rows(*Inside(browser).GetBankList()), (Rows{"Basic", "Pads"}));
    EXPECT_EQ(*names, (Rows{"kick"}));
}

// The older browser with the older sample list, shown on its factory banks
// (it opens on its user banks: the factory banks are a click away).
void ShowOlderBrowserOnItsFactoryBanks(BrowserWindow& window)
{
    std::string xml = OlderBrowserXml();
    ASSERT_TRUE(
        ReplaceFirst(xml, R"(<newsamplelist title="Samples_SampleList")", R"(<samplelist title="Samples_SampleList")"));
    ASSERT_TRUE(window.Build(xml)) << window.builder.GetLastError();
    window.Browser().Show();
    CallSlot<void(int)>(window.Browser(), "ViewFactoryBankList", 1);
}

// In the older sample list a click loads the sample and Enter closes the
// browser with it; the slot keeps the sample the click chose.
TEST(NewSampleBrowserTest, EnterInTheOlderSampleListClosesTheBrowser)
{
    Samples samples;
    FolderSamplesManager manager(samples.mRoot.string());
    BrowserWindow window(manager);
    ASSERT_NO_FATAL_FAILURE(ShowOlderBrowserOnItsFactoryBanks(window));
    JVL::NewSampleBrowser& browser = window.Browser();
    ASSERT_TRUE(browser.isVisible());
    JVL::NewSampleList& samplesList = *Inside(browser).GetSampleList();
    ASSERT_TRUE(window.OpenBank(browser, 0, {"Air", "Reed"}));
    window.screen.Click(*samplesList.GetItem(1), {20, 5});
    ASSERT_TRUE(window.WaitFor([&] { return window.PathParam() == samples.Path("Factory/Basic/Reed.wav"); }))
        << window.PathParam();
    ASSERT_TRUE(
        window.WaitFor([&] { return samplesList.GetSelectedName() == samples.Path("Factory/Basic/Reed.wav"); }));
    EXPECT_TRUE(samplesList.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_FALSE(window.Opened().isVisible());
    EXPECT_EQ(window.PathParam(), samples.Path("Factory/Basic/Reed.wav"));
}

// Counts the clicks a component reports.
struct ClickCounter : UI::ISmartComponentListener
{
    ClickCounter() : ISmartComponentListener("Clicks") {}
    void OnClick(UI::SmartComponent*, const juce::MouseEvent&) override { ++mCount; }
    int mCount = 0;
};

// The older browser opens over the editor: while it is open a click on the
// editor beside it lands on its transparent panel and reaches nothing
// underneath, also once the editor was resized; its close button closes it
// and hands the keyboard back to the component that had it.
TEST(SampleBrowserTest, TheOlderBrowserCoversTheEditorUntilItsCloseButtonHandsTheKeyboardBack)
{
    Samples samples;
    FolderSamplesManager manager(samples.mRoot.string());
    BrowserWindow window(manager);
    const std::string behind =
        R"(<button title="Behind" x="650" y="10" w="100" h="24" text="Behind" bg-color="FF3A3D44")" + kFont + "/>";
    ASSERT_TRUE(window.Build(behind + OlderBrowserXml(), 800, 400)) << window.builder.GetLastError();
    UI::SmartComponent& opened = window.Opened();
    EXPECT_FALSE(opened.isVisible());
    UI::SmartComponent& button = *window.builder.FindComponent("Behind");
    ClickCounter clicks;
    button.AddListener(&clicks);
    window.screen.Click(button, {20, 5});
    ASSERT_EQ(clicks.mCount, 1);
    button.setWantsKeyboardFocus(true);
    button.grabKeyboardFocus();
    ASSERT_TRUE(window.WaitFor([&] { return button.hasKeyboardFocus(false); }));

    CallSlot<void()>(opened, "OpenComponentVoid");
    ASSERT_TRUE(opened.isVisible());
    // The panel lies in the browser's parent, over everything there but the browser.
    UI::SmartComponent* panel = nullptr;
    for (juce::Component* child : window.root.getChildren())
        if (auto* smart = dynamic_cast<UI::SmartComponent*>(child))
            if (smart->GetName() == "Samples_TransparentPanel")
                panel = smart;
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getBounds(), window.root.getLocalBounds());
    // With nothing loaded it shows its user banks, whose list has the
    // keyboard; Escape is none of the browser's keys.
    EXPECT_TRUE(Inside(window.Browser()).GetFolderList()->hasKeyboardFocus(true));
    window.screen.Key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(opened.isVisible());
    window.screen.Click(button, {20, 5});
    EXPECT_EQ(clicks.mCount, 1);
    EXPECT_EQ(window.root.getComponentAt(button.getBounds().getCentre()), panel);

    window.root.setSize(700, 350);
    ASSERT_TRUE(window.WaitFor([&] { return panel->getBounds() == window.root.getLocalBounds(); }))
        << panel->getBounds().toString();
    window.screen.Click(button, {10, 5});
    EXPECT_EQ(clicks.mCount, 1);
    EXPECT_TRUE(opened.isVisible());

    window.screen.Click(*window.builder.FindComponent("Samples_Close"), {10, 5});
    ASSERT_TRUE(window.WaitFor([&] { return !opened.isVisible(); }));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(button.hasKeyboardFocus(false));
    window.screen.Click(button, {10, 5});
    EXPECT_EQ(clicks.mCount, 2);
    button.RemoveListener(&clicks);
}

// The GUI XML reaches the older browser's signals and slots by the element's
// name: the panel offers the browser's as its own, and closing goes through it.
TEST(SampleBrowserTest, TheOlderElementsNameReachesTheBrowsersSignalsAndSlots)
{
    Samples samples;
    FolderSamplesManager manager(samples.mRoot.string());
    BrowserWindow window(manager);
    ASSERT_TRUE(window.Build(OlderBrowserXml())) << window.builder.GetLastError();
    UI::SmartComponent& opened = window.Opened();
    const auto names = RecordTexts(opened, "FileNameChanged");
    CallSlot<void()>(opened, "OpenComponentVoid");
    ASSERT_TRUE(opened.isVisible());
    CallSlot<void(const std::string&)>(opened, "LoadInSampleRoot", std::string("Basic/Reed"));
    ASSERT_TRUE(window.WaitFor([&] { return !names->empty() && names->back() == "Reed"; }));
    EXPECT_EQ(window.PathParam(), "Reed");
    CallSlot<void()>(opened, "CloseBrowser");
    EXPECT_FALSE(opened.isVisible());
}

// The older browser lives in a component of the editor: placed in any
// other parent it stops the building with the reason.
TEST(SampleBrowserTest, TheOlderBrowserOutsideAComponentOfTheEditorSaysSo)
{
    Samples samples;
    FolderSamplesManager manager(samples.mRoot.string());
    BrowserWindow window(manager);
    std::string text = OlderBrowserXml();
    text.push_back('\0');
    XmlTools::Document document;
    document.parse<0>(text.data());
    std::unique_ptr<JVL::SampleBrowser> browser =
        JVL::SampleBrowser::Create(document.first_node(), "Samples", window.builder.GetBuildContext());
    juce::Component plain;
    plain.addAndMakeVisible(*browser);
    std::string message;
    try
    {
        browser->UpdateAfterChildrenLoading();
    }
    catch (const Veloran::CException& error)
    {
        message = error.what();
    }
    EXPECT_NE(message.find("The parent component of toplevel Samples should be a smartcomponent"), std::string::npos)
        << message;
    plain.removeChildComponent(browser.get());
}

// Escape hides the browser in either view and is not taken by it, so the
// enclosing components and the host still receive the key; the arrows stay
// the browser's own.
TEST(NewSampleBrowserTest, EscapeHidesTheBrowserAndIsLeftToTheOthers)
{
    struct Case
    {
        int mView; // "ViewFactoryBankList": 0 shows the folder view
        int mKey;
        bool mHandled;
        bool mVisibleAfter;
    };
    const std::vector<Case> cases = {
        {1, juce::KeyPress::escapeKey, false, false},
        {0, juce::KeyPress::escapeKey, false, false},
        {1, juce::KeyPress::downKey, true, true},
    };
    Samples samples;
    FolderSamplesManager manager(samples.mRoot.string());
    BrowserWindow window(manager);
    ASSERT_TRUE(window.Build(BrowserXml())) << window.builder.GetLastError();
    JVL::NewSampleBrowser& browser = window.Browser();
    for (const Case& c : cases)
    {
        CallSlot<void(int)>(browser, "ViewFactoryBankList", c.mView);
        browser.Show();
        ASSERT_TRUE(browser.isVisible()) << c.mView << "/" << c.mKey;
        EXPECT_EQ(browser.keyPressed(juce::KeyPress(c.mKey)), c.mHandled) << c.mView << "/" << c.mKey;
        EXPECT_EQ(browser.isVisible(), c.mVisibleAfter) << c.mView << "/" << c.mKey;
    }
}

// A file imported while a factory bank is shown is copied into the default
// user bank under a free name, never over another file, and loaded.
TEST_F(ShownSampleBrowserTest, AnImportedSampleIsCopiedIntoTheUserBankUnderAFreeName)
{
    JVL::NewSampleBrowser& browser = window.Browser();
    const std::string kick = (samples.mOutside / "kick.wav").string();
    const fs::path bank = samples.mRoot / "User" / "My Samples";
    for (const char* expected : {"kick.wav", "kick(1).wav", "kick(2).wav"})
    {
        CallSlot<void(const std::string&)>(browser, "AddSample", kick);
        EXPECT_EQ(ReadAll(bank / expected), "RIFFkick.wav") << expected;
        EXPECT_EQ(window.PathParam(), (bank / expected).generic_string());
    }
    EXPECT_EQ(ReadAll(samples.mOutside / "kick.wav"), "RIFFkick.wav");
    EXPECT_EQ(Inside(browser).GetViewedKindPath(), "User");
    // Sorted byte by byte: "(" comes before ".".
    EXPECT_EQ(window.Rows(*Inside(browser).GetSampleList()), (Rows{"kick(1)", "kick(2)", "kick"}));

    // A folder becomes a new bank with its top-level samples, whatever their case.
    CallSlot<void(const std::string&)>(browser, "AddFolder", samples.mOutside.string());
    EXPECT_TRUE(fs::exists(samples.mRoot / "User" / "outside" / "kick.wav"));
    EXPECT_TRUE(fs::exists(samples.mRoot / "User" / "outside" / "snare.WAV"));
    EXPECT_FALSE(fs::exists(samples.mRoot / "User" / "outside" / "notes.txt"));
    EXPECT_FALSE(fs::exists(samples.mRoot / "User" / "outside" / "deeper"));
    CallSlot<void(const std::string&)>(browser, "AddFolder", samples.mOutside.string());
    EXPECT_TRUE(fs::exists(samples.mRoot / "User" / "outside(1)" / "kick.wav"));
}

// An import that fails says so in the log: a bank folder that can't be
// made, then the copy that can't be done, whatever the source is; the
// newer browser also shows that the loading failed.
TEST(NewSampleBrowserTest, AFailedImportLogsWhatCouldNotBeDone)
{
    struct Case
    {
        const char* mSource; // in the outside folder
        bool mBankIsAFile;   // the user bank's folder is taken by a file
        bool mCannotCreate;  // the bank folder can't be made
    };
    const std::vector<Case> cases = {{"kick.wav", true, true}, {"deeper", false, false}};
    for (const Case& c : cases)
    {
        Samples samples;
        FolderSamplesManager manager(samples.mRoot.string());
        BrowserWindow window(manager);
        ASSERT_TRUE(window.Build(BrowserXml())) << window.builder.GetLastError();
        JVL::NewSampleBrowser& browser = window.Browser();
        browser.Show();
        const fs::path bank = samples.mRoot / "User" / "My Samples";
        if (c.mBankIsAFile)
        {
            fs::remove_all(bank);
            WriteAll(bank, "not a folder");
        }
        const fs::path source = samples.mOutside / c.mSource;
        logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\nsample debug\n");
        CallSlot<void(const std::string&)>(browser, "AddSample", source.string());
        const std::string text = log.Text();
        EXPECT_EQ(text.find("| error   | Cannot create directory " + bank.generic_string() + ": ") != std::string::npos,
                  c.mCannotCreate)
            << text;
        EXPECT_NE(text.find("| error   | Cannot copy file " + source.string() + " to " +
                            (bank / c.mSource).generic_string() + ": "),
                  std::string::npos)
            << text;
        EXPECT_EQ(window.PathParam(), "") << c.mSource;
        // The user bank it was to go into is shown all the same, not the
        // factory bank of before.
        EXPECT_EQ(Inside(browser).GetViewedBank(), "My Samples") << c.mSource;
        EXPECT_EQ(window.Rows(*Inside(browser).GetSampleList()), Rows{}) << c.mSource;
        auto* popup = dynamic_cast<JVL::MessagePopup*>(window.builder.FindComponent("MessagePopup"));
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible()) << c.mSource;
        EXPECT_EQ(popup->GetMessageComponent()->GetText(), "Failed to load sample.") << c.mSource;
    }
}

// A folder import whose bank can't be made: the older browser logs it, goes
// on copying (each failed copy logged too) and shows the new bank; the
// newer one stops there and shows that the loading failed.
TEST(NewSampleBrowserTest, AFailedFolderImportStopsOnlyTheNewerBrowser)
{
    struct Case
    {
        bool mOlder;
        bool mCopiesTried; // a "Cannot copy" line for each sample file
        bool mPopup;
        const char* mViewedBank;
    };
    for (const Case& c : {Case{true, true, false, "outside"}, Case{false, false, true, ""}})
    {
        Samples samples;
        // The user banks' folder is taken by a file: no bank can be made in it.
        WriteAll(samples.mRoot / "User", "not a folder");
        FolderSamplesManager manager(samples.mRoot.string());
        BrowserWindow window(manager);
        ASSERT_TRUE(window.Build(c.mOlder ? OlderBrowserXml() : BrowserXml())) << window.builder.GetLastError();
        JVL::NewSampleBrowser& browser = window.Browser();
        browser.Show();
        const std::string before = Inside(browser).GetViewedBank();
        logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\nsample debug\n");
        CallSlot<void(const std::string&)>(browser, "AddFolder", samples.mOutside.string());
        const std::string text = log.Text();
        const fs::path bank = samples.mRoot / "User" / "outside";
        EXPECT_NE(text.find("| error   | Cannot create directory " + bank.generic_string() + ": "), std::string::npos)
            << text;
        for (const char* file : {"kick.wav", "snare.WAV"})
            EXPECT_EQ(text.find("| error   | Cannot copy " + (samples.mOutside / file).string() + " to " +
                                (bank / file).string() + ": ") != std::string::npos,
                      c.mCopiesTried)
                << file << (c.mOlder ? " (older)\n" : "\n") << text;
        EXPECT_EQ(Inside(browser).GetViewedBank(), *c.mViewedBank != '\0' ? std::string(c.mViewedBank) : before);
        auto* popup = dynamic_cast<JVL::MessagePopup*>(window.builder.FindComponent("MessagePopup"));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->isVisible(), c.mPopup) << (c.mOlder ? "older" : "newer");
        if (c.mPopup)
            EXPECT_EQ(popup->GetMessageComponent()->GetText(), "Failed to load sample.");
    }
}

// The folder view with no added folder chosen lists nothing: never a folder
// of the working directory named like a bank.
TEST_F(ShownSampleBrowserTest, TheFolderViewWithNoFolderChosenListsNothing)
{
    JVL::NewSampleBrowser& browser = window.Browser();
    const fs::path here = fs::current_path();
    const fs::path work = samples.mOutside / "work";
    for (const char* bank : {"Basic", "My Samples", "User Bank"})
        WriteAll(work / bank / "stray.wav", "RIFF");
    fs::current_path(work);
    CallSlot<void(int)>(browser, "ViewFactoryBankList", 0);
    const Rows shown = window.Rows(*Inside(browser).GetSampleList());
    fs::current_path(here);
    ASSERT_TRUE(Inside(browser).IsFolderView());
    EXPECT_EQ(shown, Rows{});
}

// Names that come from signals or rows never reach outside the samples
// folder: a bank "..", a sample path of another folder, a too long path.
TEST_F(ShownSampleBrowserTest, NothingOutsideTheSamplesFolderIsDeletedOrLoaded)
{
    JVL::NewSampleBrowser& browser = window.Browser();
    for (const std::string& bank : std::vector<std::string>{"..", "../Factory", "/", samples.mRoot.string()})
        browser.DeleteBank(bank);
    EXPECT_TRUE(fs::exists(samples.mRoot / "Factory" / "Basic" / "Air.wav"));
    browser.DeleteSample((samples.mOutside / "kick.wav").string());
    EXPECT_TRUE(fs::exists(samples.mOutside / "kick.wav"));
    const std::string before = window.PathParam();
    for (const std::string text : {"../x", "Basic/../../etc", "a/b/c", "/etc/passwd"})
        CallSlot<void(const std::string&)>(browser, "LoadInSampleRoot", text);
    EXPECT_EQ(window.PathParam(), before);

    browser.LoadSample(std::string(257, 'a'), false, 0);
    EXPECT_EQ(window.PathParam(), before);
    auto* popup = dynamic_cast<JVL::MessagePopup*>(window.builder.FindComponent("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetMessageComponent()->GetText(), "Failed to load sample: Sample path is too long.");
    const std::string longest = "/" + std::string(255, 'a');
    browser.LoadSample(longest, false, 0);
    EXPECT_EQ(window.PathParam(), longest);
}

// "LoadNext" and "LoadPrevious" step through the samples across the banks,
// passing over empty ones and wrapping round.
TEST(NewSampleBrowserTest, SteppingGoesAcrossBanksAndPassesOverEmptyOnes)
{
    Samples samples;
    // Between the two banks, in both directions.
    fs::create_directories(samples.mRoot / "Factory/Empty");
    FolderSamplesManager manager(samples.mRoot.string());
    BrowserWindow window(manager);
    ASSERT_TRUE(window.Build(BrowserXml())) << window.builder.GetLastError();
    JVL::NewSampleBrowser& browser = window.Browser();
    browser.Show();
    browser.LoadSample(samples.Path("Factory/Basic/Air.wav"), false, 0);
    const std::vector<std::pair<const char*, const char*>> steps = {
        {"LoadNext", "Factory/Basic/Reed.wav"},     {"LoadNext", "Factory/Pads/Warm.wav"},
        {"LoadNext", "Factory/Basic/Air.wav"},      {"LoadPrevious", "Factory/Pads/Warm.wav"},
        {"LoadPrevious", "Factory/Basic/Reed.wav"}, {"LoadPrevious", "Factory/Basic/Air.wav"},
    };
    for (const auto& [slot, expected] : steps)
    {
        CallSlot<void()>(browser, slot);
        EXPECT_EQ(window.PathParam(), samples.Path(expected)) << slot << " to " << expected;
    }
}

// Back from the folder view, the bank list shows again the bank chosen
// there with that bank's own kind: a user bank keeps its samples listed and
// loadable, a factory bank stays a factory bank.
TEST(NewSampleBrowserTest, TheBankChosenBeforeTheFolderViewIsShownAgainWithItsKind)
{
    struct Case
    {
        const char* mBank;
        const char* mKindPath;
        Rows mSamples;
    };
    const std::vector<Case> cases = {
        {"My Samples", "User", {"Hum"}},
        {"Loops", "User", {"Beat", "Groove"}},
        {"Pads", "Factory", {"Warm"}},
    };
    Samples samples;
    for (const char* file : {"User/My Samples/Hum.wav", "User/Loops/Beat.wav", "User/Loops/Groove.wav"})
        WriteAll(samples.mRoot / file, "RIFF");
    FolderSamplesManager manager(samples.mRoot.string());
    BrowserWindow window(manager);
    ASSERT_TRUE(window.Build(BrowserXml())) << window.builder.GetLastError();
    JVL::NewSampleBrowser& browser = window.Browser();
    browser.Show();
    for (const Case& c : cases)
    {
        JVL::NewSampleBrowserItem* row = Inside(browser).GetBankList()->FindItem(c.mBank);
        ASSERT_NE(row, nullptr) << c.mBank;
        window.screen.Click(*row, {20, 5});
        ASSERT_TRUE(window.WaitFor([&] { return window.Rows(*Inside(browser).GetSampleList()) == c.mSamples; }))
            << c.mBank;
        CallSlot<void(int)>(browser, "ViewFactoryBankList", 0);
        CallSlot<void(int)>(browser, "ViewFactoryBankList", 1);
        EXPECT_EQ(Inside(browser).GetBankList()->GetSelectedName(), c.mBank);
        EXPECT_EQ(Inside(browser).GetViewedKindPath(), c.mKindPath) << c.mBank;
        ASSERT_EQ(window.Rows(*Inside(browser).GetSampleList()), c.mSamples) << c.mBank;
        window.screen.Click(*Inside(browser).GetSampleList()->GetItem(0), {20, 5});
        const std::string loaded =
            samples.Path(std::string(c.mKindPath) + "/" + c.mBank + "/" + c.mSamples[0] + ".wav");
        EXPECT_TRUE(window.WaitFor([&] { return window.PathParam() == loaded; })) << window.PathParam();
    }
}

// In the folder view a folder is added to the user folder index, not
// copied; removing it takes it out of the index only. A damaged index is
// reported and left as it was.
TEST_F(ShownSampleBrowserTest, TheFolderViewKeepsItsFoldersInTheUserFolderIndex)
{
    JVL::NewSampleBrowser& browser = window.Browser();
    auto removed = RecordTexts(browser, "RemovedFolder");
    CallSlot<void(int)>(browser, "ViewFactoryBankList", 0);
    ASSERT_TRUE(Inside(browser).IsFolderView());
    const std::string outside = samples.mOutside.generic_string();
    CallSlot<void(const std::string&)>(browser, "AddFolder", outside);
    const JVL::UserFolderIndex index(samples.mRoot.string());
    EXPECT_EQ(index.Read(), (Rows{outside}));
    EXPECT_EQ(window.Rows(*Inside(browser).GetFolderList()), (Rows{"outside"}));
    EXPECT_EQ(window.Rows(*Inside(browser).GetSampleList()), (Rows{"kick", "snare"}));
    EXPECT_FALSE(fs::exists(samples.mRoot / "User" / "outside"));

    browser.DeleteBank(outside);
    EXPECT_TRUE(index.Read().empty());
    EXPECT_EQ(*removed, (Rows{outside}));
    EXPECT_TRUE(fs::exists(samples.mOutside / "kick.wav"));

    const std::string damaged = "<rootnode><folderpath path=\"/a\"";
    WriteAll(Inside(index).GetFilePath(), damaged);
    CallSlot<void(const std::string&)>(browser, "AddFolder", outside);
    auto* popup = dynamic_cast<JVL::MessagePopup*>(window.builder.FindComponent("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetMessageComponent()->GetText(),
              "Failed to load sample: The list of added folders can't be updated.");
    EXPECT_EQ(ReadAll(Inside(index).GetFilePath()), damaged);
}

// A user sample's remove button, shown under the pointer and clicked with
// the mouse, asks first: "Cancel" keeps the file, "Ok" deletes it, tells its
// path and refills the list after the click.
TEST_F(ShownSampleBrowserTest, ARemovedSampleIsDeletedOnlyOnceTheQuestionIsAnswered)
{
    JVL::NewSampleBrowser& browser = window.Browser();
    auto removed = RecordTexts(browser, "RemovedSample");
    CallSlot<void(const std::string&)>(browser, "AddSample", (samples.mOutside / "kick.wav").string());
    const fs::path copy = samples.mRoot / "User" / "My Samples" / "kick.wav";
    JVL::NewSampleList& list = *Inside(browser).GetSampleList();
    ASSERT_EQ(list.GetItemCount(), 1u);
    // Factory rows have none.
    ASSERT_NE(Inside(*list.GetItem(0)).GetRemoveButton(), nullptr);
    auto* popup = dynamic_cast<JVL::MessagePopup*>(window.builder.FindComponent("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    for (const int answer : {1, 0})
    {
        if (answer == 1)
        {
            JVL::NewSampleBrowserItem& row = *list.GetItem(0);
            JVL::Button& remove = *Inside(row).GetRemoveButton();
            window.screen.Send(row, {20, 5}, {});
            ASSERT_TRUE(window.WaitFor([&] { return remove.isShowing(); }));
            window.screen.Click(remove, remove.getLocalBounds().getCentre());
        }
        else
            list.OnRemoveRequested(*list.GetItem(0));
        ASSERT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->GetMessageComponent()->GetText(),
                  "Are you sure you want to delete sample kick ? This will affect all presets using this sample.\n"
                  "If this sample was used in the current preset, it will be removed as well.");
        window.screen.Click(*popup->GetButton(answer), {10, 10});
        ASSERT_TRUE(window.WaitFor([&] { return !popup->isVisible(); }));
        EXPECT_EQ(fs::exists(copy), answer == 1) << answer;
    }
    EXPECT_EQ(*removed, (Rows{copy.generic_string()}));
    EXPECT_TRUE(window.WaitFor([&] { return list.GetItemCount() == 0; }));
    EXPECT_TRUE(fs::exists(samples.mOutside / "kick.wav"));
}

// A row's remove button rests at a faint alpha 26 of the style's text colour;
// a later recolouring of the row (its selected or normal look) leaves it at
// 178. Hovered and pressed, it always shows the text colour itself.
TEST(NewSampleBrowserItemTest, TheRemoveButtonRestsFaintUntilTheRowIsRecoloured)
{
    JVL::RowStyle style;
    style.mTextColour = juce::Colours::white;
    JVL::NewSampleBrowserItem row("/samples/User/Mine/kick.wav", JVL::NewSampleBrowserItem::Flags{}, style, nullptr);
    JVL::Button* remove = Inside(row).GetRemoveButton();
    ASSERT_NE(remove, nullptr);
    struct Step
    {
        const char* mName;
        std::function<void()> mApply;
        juce::Colour mColour;
        std::uint8_t mRestingAlpha;
    };
    const std::vector<Step> steps = {
        {"built", [] {}, juce::Colours::white, 26},
        {"recoloured", [&] { row.SetRowTextColour(juce::Colours::red); }, juce::Colours::red, 178},
        {"styled again", [&] { row.ApplyStyle(style); }, juce::Colours::white, 26},
    };
    for (const Step& step : steps)
    {
        step.mApply();
        EXPECT_EQ(remove->mStateTextColours[0], step.mColour.withAlpha(step.mRestingAlpha)) << step.mName;
        EXPECT_EQ(remove->mStateTextColours[1], step.mColour) << step.mName;
        EXPECT_EQ(remove->mStateTextColours[2], step.mColour) << step.mName;
    }
    // The older rows rest at 179 once recoloured.
    JVL::NewSampleBrowserItem::Flags older;
    older.mOlder = true;
    JVL::NewSampleBrowserItem olderRow("/samples/User/Mine/kick.wav", older, style, nullptr);
    ASSERT_NE(Inside(olderRow).GetRemoveButton(), nullptr);
    olderRow.SetRowTextColour(juce::Colours::red);
    EXPECT_EQ(Inside(olderRow).GetRemoveButton()->mStateTextColours[0],
              juce::Colours::red.withAlpha(std::uint8_t{179}));
}

// A row draws the border its list declares, in pixels, whatever the width
// the list and its rows are laid out at.
TEST_F(ShownSampleBrowserTest, RowsDrawTheListsBorderWidthAtEverySize)
{
    JVL::NewSampleBrowser& browser = window.Browser();
    ASSERT_TRUE(window.OpenBank(browser, 0, {"Air", "Reed"}));
    for (JVL::NewSampleBrowserList* list : std::initializer_list<JVL::NewSampleBrowserList*>{
             Inside(browser).GetBankList(), Inside(browser).GetSampleList()})
        for (const int times : {1, 2})
        {
            // The list's border grows with it, as its drawable's does.
            const int width = list->getWidth() * times;
            list->setSize(width, list->getHeight());
            ASSERT_GT(list->GetItemCount(), 0u);
            const JVL::NewSampleBrowserItem& row = *list->GetItem(0);
            EXPECT_TRUE(row.mBorder) << list->GetName();
            EXPECT_NEAR(row.GetBorderThicknessPixels(), static_cast<float>(times), 0.01f)
                << list->GetName() << " at " << width;
        }
}

// The rows draw the border of their list's element (the newer rows its
// background too). The older bank lists paint nothing themselves, not even
// a hover colour or an image between their rows; the newer lists keep their
// element's.
TEST(NewSampleBrowserTest, OnlyTheOlderBankListsLeaveTheirBorderAndBackgroundToTheirRows)
{
    for (const bool older : {false, true})
    {
        Samples samples;
        // The content's fonts and an image of the test's own.
        const fs::path resources = fs::path(samples.mDir.Path()) / "resources";
        fs::create_directories(resources);
        fs::create_directory_symlink(GraphicsTest::ContentDir() + "fonts", resources / "fonts");
        juce::Image green(juce::Image::ARGB, 8, 8, true);
        green.clear(green.getBounds(), juce::Colour(0xFF00FF00u));
        ASSERT_TRUE(PictureTesting::WritePng(green, juce::File((resources / "green.png").string())));
        const GraphicsTest::ScopedResourcesFolder folder(resources.string() + "/");
        FolderSamplesManager manager(samples.mRoot.string());
        BrowserWindow window(manager);
        std::string xml = older ? OlderBrowserXml() : BrowserXml();
        for (const char* list : {"Samples_FactoryBankList", "Samples_UserBankList"})
            ASSERT_TRUE(ReplaceFirst(xml, std::string(R"(<newsamplebanklist title=")") + list + "\"",
                                     std::string(older ? "<samplebanklist" : "<newsamplebanklist") + " title=\"" +
                                         list + R"(" hover-color="FFFF0000" bg-image="green.png")"));
        ASSERT_TRUE(window.Build(xml)) << window.builder.GetLastError();
        JVL::NewSampleBrowser& browser = window.Browser();
        browser.Show();
        // The older browser opens on its user banks when no bank is known.
        if (older)
            CallSlot<void(int)>(browser, "ViewFactoryBankList", 1);
        for (JVL::NewSampleBankList* list : {Inside(browser).GetBankList(), Inside(browser).GetFolderList()})
        {
            EXPECT_EQ(list->mBorder, !older) << list->GetName() << (older ? " (older)" : "");
            EXPECT_EQ(list->mBackgroundColour, older ? juce::Colour(0x00000000u) : juce::Colour(0xFF262A31u))
                << list->GetName() << (older ? " (older)" : "");
        }
        // A row that is not selected.
        ASSERT_GT(Inside(browser).GetBankList()->GetItemCount(), 1u);
        const JVL::NewSampleBrowserItem& row = *Inside(browser).GetBankList()->GetItem(1);
        EXPECT_TRUE(row.mBorder);
        // The older rows have a border but no background of their own.
        if (!older)
            EXPECT_EQ(row.mBackgroundColour, juce::Colour(0xFF262A31u));

        // The pointer between two rows and beside them.
        JVL::NewSampleBankList& list = *Inside(browser).GetBankList();
        list.mForcedHover = true;
        const juce::Image painted = GraphicsTest::Snapshot(list);
        const JVL::NewSampleBrowserItem& first = *list.GetItem(0);
        const JVL::NewSampleBrowserItem& second = *list.GetItem(1);
        ASSERT_LT(first.getBottom(), second.getY());
        for (const juce::Point<int> at :
             {juce::Point<int>(10, first.getBottom()), juce::Point<int>(first.getRight() + 2, 5),
              juce::Point<int>(10, list.getHeight() - 2)})
            EXPECT_EQ(painted.getPixelAt(at.x, at.y).getAlpha(), older ? 0 : 255)
                << at.toString() << (older ? " (older)" : "");
        // The newer list draws its image over its hover colour.
        if (!older)
            EXPECT_EQ(painted.getPixelAt(10, first.getBottom()), juce::Colour(0xFF00FF00u));
        // The rows themselves still paint (their border and text).
        int rowPixels = 0;
        for (int y = first.getY(); y < first.getBottom(); ++y)
            for (int x = first.getX(); x < first.getRight(); ++x)
                rowPixels += painted.getPixelAt(x, y).getAlpha() != 0 ? 1 : 0;
        EXPECT_GT(rowPixels, 0) << (older ? "older" : "newer");
    }
}

// A list that grew or shrank to its rows keeps its font: laid out again at a
// later resize, or given its element's height back by its parent, its rows
// keep the font they had, and a bank chosen then changes nothing of it.
TEST_F(ShownSampleBrowserTest, ARowsFontKeepsItsSizeWhenTheListIsLaidOutAgain)
{
    JVL::NewSampleBrowser& browser = window.Browser();
    ASSERT_TRUE(window.OpenBank(browser, 0, {"Air", "Reed"}));
    for (JVL::NewSampleBrowserList* list : std::initializer_list<JVL::NewSampleBrowserList*>{
             Inside(browser).GetBankList(), Inside(browser).GetSampleList()})
    {
        ASSERT_GT(list->GetItemCount(), 0u);
        const float before = list->GetItem(0)->mFont.getHeight();
        ASSERT_GT(before, 0.0f);
        list->setSize(list->getWidth() + 10, list->getHeight());
        EXPECT_NEAR(list->GetItem(0)->mFont.getHeight(), before, 0.01f) << list->GetName();
        // The element's height in the test's layout.
        list->setSize(list->getWidth(), 250);
        EXPECT_NEAR(list->GetItem(0)->mFont.getHeight(), before, 0.01f) << list->GetName();
    }
    ASSERT_TRUE(window.OpenBank(browser, 1, {"Warm"}));
    ASSERT_TRUE(window.OpenBank(browser, 0, {"Air", "Reed"}));
    const float font = Inside(browser).GetSampleList()->GetItem(0)->mFont.getHeight();
    for (std::size_t i = 0; i < Inside(browser).GetBankList()->GetItemCount(); ++i)
        EXPECT_NEAR(Inside(browser).GetBankList()->GetItem(i)->mFont.getHeight(), font, 0.01f) << i;
}

// Shown with no bank to show, the older browser shows the bank of its
// sample: with the additional parameters the default factory bank when
// nothing is loaded, else none; it says which list it shows. Its bank list
// then has the keyboard: Up and Down step through the banks, not the samples.
TEST(NewSampleBrowserTest, TheOlderBrowserShownGivesItsBankListTheArrows)
{
    constexpr std::uint32_t kExtra = 3;
    for (const bool additional : {false, true})
    {
        Samples samples;
        FolderSamplesManager manager(samples.mRoot.string());
        BrowserWindow window(manager);
        window.generator.mParams[kExtra] = MakeParam("User sample", 1.0f, 1.0f);
        std::string xml = OlderBrowserXml(additional ? R"( additional-parameters="1")" : "");
        if (additional)
            ASSERT_TRUE(
                ReplaceFirst(xml, R"( param="1">)", R"(><multiple_params param="1"/><multiple_params param="3"/>)"));
        for (const char* list : {"Samples_FactoryBankList", "Samples_UserBankList"})
            ASSERT_TRUE(ReplaceFirst(xml, std::string(R"(<newsamplebanklist title=")") + list + "\"",
                                     std::string(R"(<samplebanklist title=")") + list + "\""));
        ASSERT_TRUE(ReplaceFirst(xml, R"(<newsamplelist title="Samples_SampleList")",
                                 R"(<samplelist title="Samples_SampleList")"));
        ASSERT_TRUE(window.Build(xml)) << window.builder.GetLastError();
        juce::Desktop::setMousePosition({0, 0});
        JVL::NewSampleBrowser& browser = window.Browser();
        auto switched = RecordInts(browser, "SwitchedToFactoryBankList");
        browser.Show();
        // With no bank known the browser chose a list as it is shown: the user
        // banks, none chosen; with the additional parameters it is the
        // default factory bank, chosen as it was built.
        EXPECT_EQ(*switched, additional ? std::vector<int>{} : std::vector<int>{0});
        EXPECT_EQ(Inside(browser).GetViewedBank(), additional ? "Basic" : "");
        JVL::NewSampleBankList& banks = *Inside(browser).GetBankList();
        if (!additional)
        {
            // With none chosen, Down chooses the first user bank; the
            // factory list then shows its default bank.
            JVL::NewSampleBankList& users = *Inside(browser).GetFolderList();
            ASSERT_EQ(users.GetSelectedName(), "");
            ASSERT_TRUE(window.WaitFor([&] { return users.hasKeyboardFocus(true); }));
            EXPECT_EQ(window.Rows(*Inside(browser).GetSampleList()), Rows{});
            EXPECT_TRUE(window.screen.Key(juce::KeyPress(juce::KeyPress::downKey)));
            EXPECT_EQ(Inside(browser).GetViewedBank(), "My Samples");
            CallSlot<void(int)>(browser, "ViewFactoryBankList", 1);
            EXPECT_EQ(Inside(browser).GetViewedBank(), "Basic");
            EXPECT_EQ(window.Rows(*Inside(browser).GetSampleList()), (Rows{"Air", "Reed"}));
            banks.TakeFocus();
        }
        ASSERT_EQ(banks.GetSelectedName(), "Basic");
        ASSERT_TRUE(window.WaitFor([&] { return banks.hasKeyboardFocus(true); })) << additional;

        EXPECT_TRUE(window.screen.Key(juce::KeyPress(juce::KeyPress::downKey)));
        EXPECT_EQ(Inside(browser).GetViewedBank(), "Pads");
        EXPECT_EQ(window.Rows(*Inside(browser).GetSampleList()), (Rows{"Warm"}));
        EXPECT_TRUE(window.screen.Key(juce::KeyPress(juce::KeyPress::upKey)));
        EXPECT_EQ(Inside(browser).GetViewedBank(), "Basic");
        EXPECT_EQ(window.PathParam(), "");
    }
}

// The older lists' rows take the list's corners at every size, show a
// selection by their text and border colours only, and take the keyboard
// while the pointer is over them, giving back their focus wish after.
TEST(NewSampleBrowserTest, TheOlderRowsTakeTheListsCornersAndTheKeyboardUnderThePointer)
{
    struct Case
    {
        const char* mElement;
        bool mOlder;
    };
    const juce::Colour background(0xFF262A31u), hover(0xFF30343Bu), selectedBackground(0xFF4FA3D9u);
    for (const Case& c : {Case{"samplelist", true}, Case{"newsamplelist", false}})
    {
        Samples samples;
        FolderSamplesManager manager(samples.mRoot.string());
        BrowserWindow window(manager);
        const std::string xml =
            R"(<zoomablecomponent title="Files Zoom" x="0" y="0" w="300" h="300" attached_comp="Files" zooming="0"><)" +
            std::string(c.mElement) +
            R"( title="Files" x="0" y="0" w="300" h="300" item-height="24" rounded-corners-size="6")"
            R"( bg-color="FF262A31" hover-color="FF30343B" bg-color-selected="FF4FA3D9" text-color="FF00FF00")"
            R"( text-color-selected="FFFF0000" border="1" border-color="FF0000FF" border-color-selected="FFFFFF00")" +
            kFont + "/></zoomablecomponent>";
        ASSERT_TRUE(window.Build(xml, 300, 300)) << window.builder.GetLastError();
        auto& list = dynamic_cast<JVL::NewSampleList&>(*window.builder.FindComponent("Files"));
        WriteAll(samples.mRoot / "User" / "Mine" / "a.wav", "RIFF");
        WriteAll(samples.mRoot / "User" / "Mine" / "b.wav", "RIFF");
        list.SetFolder(samples.Path("User/Mine"), true, false, false);
        ASSERT_EQ(list.GetItemCount(), 2u) << c.mElement;
        JVL::NewSampleBrowserItem& first = *list.GetItem(0);
        JVL::NewSampleBrowserItem& second = *list.GetItem(1);

        for (const int times : {1, 2})
        {
            list.setSize(300 * times, list.getHeight());
            EXPECT_NEAR(first.GetCornerSizePixels(), c.mOlder ? 6.0f * static_cast<float>(times) : 0.0f, 0.01f)
                << c.mElement << " at " << times;
            EXPECT_EQ(first.mRoundedCorners != 0, c.mOlder) << c.mElement;
        }

        const juce::Colour unselected = first.mBackgroundColour;
        list.SelectItemByName(samples.Path("User/Mine/a.wav"), false);
        ASSERT_EQ(list.GetSelectedIndex(true), 0) << c.mElement;
        EXPECT_EQ(first.mTextColour, juce::Colour(0xFFFF0000u)) << c.mElement;
        EXPECT_EQ(first.mBorderColour, juce::Colour(0xFFFFFF00u)) << c.mElement;
        EXPECT_EQ(first.mBackgroundColour, c.mOlder ? unselected : selectedBackground) << c.mElement;
        EXPECT_EQ(first.mHoverColour, c.mOlder ? hover : selectedBackground) << c.mElement;
        list.ClearSelection();
        EXPECT_EQ(first.mBackgroundColour, c.mOlder ? unselected : background) << c.mElement;
        EXPECT_EQ(first.mHoverColour, hover) << c.mElement;

        const bool wanted = first.getWantsKeyboardFocus();
        window.screen.Warp(first, {20, 5});
        window.screen.Send(first, {20, 5}, {});
        if (c.mOlder)
            EXPECT_TRUE(window.WaitFor([&] { return first.hasKeyboardFocus(false); })) << c.mElement;
        else
            EXPECT_FALSE(first.hasKeyboardFocus(false)) << c.mElement;
        window.screen.Warp(second, {20, 5});
        window.screen.Send(second, {20, 5}, {});
        if (c.mOlder)
            EXPECT_TRUE(window.WaitFor([&] { return second.hasKeyboardFocus(false); })) << c.mElement;
        EXPECT_EQ(first.getWantsKeyboardFocus(), wanted) << c.mElement;
        juce::Desktop::setMousePosition({0, 0});
    }
}

// A folder that isn't there leaves the list empty, without the row for "no
// sample" too; the older list keeps what it showed.
TEST(NewSampleBrowserTest, AMissingFolderEmptiesTheListButNotTheOlderOne)
{
    struct Case
    {
        const char* mElement;
        Rows mAfter;
    };
    const std::vector<Case> cases = {{"newsamplelist", {}}, {"samplelist", {"", "Air", "Reed"}}};
    for (const Case& c : cases)
    {
        Samples samples;
        FolderSamplesManager manager(samples.mRoot.string());
        BrowserWindow window(manager);
        const std::string xml =
            R"(<zoomablecomponent title="Files Zoom" x="0" y="0" w="300" h="300" attached_comp="Files" zooming="0"><)" +
            std::string(c.mElement) + R"( title="Files" x="0" y="0" w="300" h="300" item-height="24")" + kFont +
            "/></zoomablecomponent>";
        ASSERT_TRUE(window.Build(xml, 300, 300)) << window.builder.GetLastError();
        auto& list = dynamic_cast<JVL::NewSampleList&>(*window.builder.FindComponent("Files"));
        list.SetFolder(samples.Path("Factory/Basic"), true, false, true);
        ASSERT_EQ(window.Rows(list), (Rows{"", "Air", "Reed"})) << c.mElement;
        list.SetFolder(samples.Path("Factory/Gone"), true, false, true);
        EXPECT_EQ(window.Rows(list), c.mAfter) << c.mElement;
    }
}

// The older sample list takes its row height from its own element only,
// the newer one also from its predefined style.
TEST(NewSampleBrowserTest, OnlyTheNewerSampleListTakesItsRowHeightFromItsStyle)
{
    struct Case
    {
        const char* mElement;
        int mRowHeight;
    };
    const std::vector<Case> cases = {{"newsamplelist", 50}, {"samplelist", 30}};
    for (const Case& c : cases)
    {
        Samples samples;
        FolderSamplesManager manager(samples.mRoot.string());
        BrowserWindow window(manager);
        window.mHead = R"(<predefined-styles><predefined-style title="rows" item-height="50"/></predefined-styles>)";
        const std::string xml =
            R"(<zoomablecomponent title="Files Zoom" x="0" y="0" w="300" h="300" attached_comp="Files" zooming="0"><)" +
            std::string(c.mElement) + R"( title="Files" predefined-style="rows" x="0" y="0" w="300" h="300")" + kFont +
            "/></zoomablecomponent>";
        ASSERT_TRUE(window.Build(xml, 300, 300)) << window.builder.GetLastError();
        auto& list = dynamic_cast<JVL::NewSampleList&>(*window.builder.FindComponent("Files"));
        list.SetFolder(samples.Path("Factory/Basic"), true, false, false);
        ASSERT_EQ(list.GetItemCount(), 2u) << c.mElement;
        EXPECT_EQ(list.GetItem(0)->getHeight(), c.mRowHeight) << c.mElement;
    }
}

// Every older list, the sample list too, tells of a click on a row it
// hasn't selected whether it chose the additional entry.
TEST(NewSampleBrowserTest, EveryOlderListTellsAClickOnANewRow)
{
    Samples samples;
    FolderSamplesManager manager(samples.mRoot.string());
    BrowserWindow window(manager);
    ASSERT_NO_FATAL_FAILURE(ShowOlderBrowserOnItsFactoryBanks(window));
    JVL::NewSampleBrowser& browser = window.Browser();
    JVL::NewSampleList& list = *Inside(browser).GetSampleList();
    ASSERT_TRUE(window.OpenBank(browser, 0, {"Air", "Reed"}));
    auto clicks = RecordInts(list, "IsAdditionalElementClick");
    window.screen.Click(*list.GetItem(1), {20, 5});
    ASSERT_TRUE(window.WaitFor([&] { return list.GetSelectedName() == samples.Path("Factory/Basic/Reed.wav"); }));
    window.screen.Click(*list.GetItem(0), {20, 5});
    ASSERT_TRUE(window.WaitFor([&] { return list.GetSelectedName() == samples.Path("Factory/Basic/Air.wav"); }));
    // A click on the selected row tells nothing.
    window.screen.Click(*list.GetItem(0), {20, 5});
    EXPECT_EQ(*clicks, (std::vector<int>{0, 0}));
}

// Shown again, a list scrolls its selected row towards the view, keeping
// three rows of room to the edge.
TEST(NewSampleBrowserTest, AListShownAgainScrollsItsSelectedRowWellIntoView)
{
    Samples samples;
    for (int i = 10; i < 30; ++i)
        WriteAll(samples.mRoot / "Factory" / "Many" / ("s" + std::to_string(i) + ".wav"), "RIFF");
    FolderSamplesManager manager(samples.mRoot.string());
    BrowserWindow window(manager);
    const std::string xml =
        R"(<zoomablecomponent title="Files Zoom" x="0" y="0" w="300" h="100" attached_comp="Files" zooming="0">)"
        R"(<newsamplelist title="Files" x="0" y="0" w="300" h="100" item-height="20")" +
        kFont + "/></zoomablecomponent>";
    ASSERT_TRUE(window.Build(xml, 300, 300)) << window.builder.GetLastError();
    auto& list = dynamic_cast<JVL::NewSampleList&>(*window.builder.FindComponent("Files"));
    auto& zoom = dynamic_cast<JVL::ZoomableComponent&>(*window.builder.FindComponent("Files Zoom"));
    list.SetFolder(samples.Path("Factory/Many"), true, false, false);
    ASSERT_EQ(list.GetItemCount(), 20u);
    const int h = list.GetItem(0)->getHeight();
    ASSERT_GT(h, 0);
    list.SelectItemByName(samples.Path("Factory/Many/s20.wav"), false);
    ASSERT_EQ(list.GetSelectedIndex(true), 10);
    juce::Viewport& viewport = zoom.GetViewport();
    viewport.setViewPosition(0, 0);
    list.OnVisibilityChanged(true);
    // The row's top three rows above the view's bottom.
    EXPECT_EQ(viewport.getViewPositionY(), 10 * h - (viewport.getViewHeight() - 3 * h));
}

// An empty cue clears the loaded sample's highlight as an empty name does.
TEST_F(ShownSampleBrowserTest, AnEmptyCueClearsTheSampleListsSelection)
{
    JVL::NewSampleBrowser& browser = window.Browser();
    JVL::NewSampleList& list = *Inside(browser).GetSampleList();
    ASSERT_TRUE(window.OpenBank(browser, 0, {"Air", "Reed"}));
    browser.LoadSample(samples.Path("Factory/Basic/Reed.wav"), false, 0);
    ASSERT_EQ(list.GetSelectedIndex(true), 1);
    list.SelectItemByName("", true);
    EXPECT_EQ(list.GetSelectedName(), "");
    EXPECT_EQ(list.GetSelectedIndex(true), -1);
}

// Emptying the cue parameter leaves the cue and the loaded bank as they
// were: the loaded sample stays highlighted, whether a sample was cued
// before or not, and also in its own bank when a default sample names
// another.
TEST(NewSampleBrowserTest, AnEmptiedCueParameterKeepsTheLoadedSampleHighlighted)
{
    constexpr std::uint32_t kCueParam = 4;
    struct Case
    {
        const char* mWhat;
        const char* mDefaultSample;
        std::size_t mBankRow;
        Rows mBankSamples;
        std::size_t mOtherRow;
        Rows mOtherSamples;
        const char* mLoaded;
        const char* mCuedFirst;
    };
    const Case cases[] = {
        {"after a cue", "", 0, {"Air", "Reed"}, 1, {"Warm"}, "Factory/Basic/Reed.wav", "Factory/Basic/Air.wav"},
        {"before any cue", "", 0, {"Air", "Reed"}, 1, {"Warm"}, "Factory/Basic/Reed.wav", nullptr},
        // The default bank lists its default item first.
        {"a default sample in another bank",
         "Air",
         1,
         {"Warm"},
         0,
         {"Air", "Air", "Reed"},
         "Factory/Pads/Warm.wav",
         nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        Samples samples;
        FolderSamplesManager manager(samples.mRoot.string());
        BrowserWindow window(manager);
        window.generator.mParams[kCueParam] = MakeParam("Cue", 0.0f, 0.0f, 0, 260);
        std::string xml = BrowserXml();
        ASSERT_TRUE(ReplaceFirst(xml, R"( param="1">)",
                                 R"( param="1"><multiple_params param="1" title="sample-path"/>)"
                                 R"(<multiple_params param="4" title="cue-sample-path"/>)"));
        ASSERT_TRUE(
            ReplaceFirst(xml, R"(default-sample="")", std::string("default-sample=\"") + c.mDefaultSample + "\""));
        ASSERT_TRUE(window.Build(xml)) << window.builder.GetLastError();
        JVL::NewSampleBrowser& browser = window.Browser();
        ASSERT_EQ(Inside(browser).GetConfig().mCueParam, kCueParam);
        browser.Show();
        JVL::NewSampleList& list = *Inside(browser).GetSampleList();
        ASSERT_TRUE(window.OpenBank(browser, c.mBankRow, c.mBankSamples));
        const std::string loaded = samples.Path(c.mLoaded);
        browser.LoadSample(loaded, false, 0);
        const std::int64_t row = list.GetSelectedIndex(true);
        ASSERT_GE(row, 0);
        const auto setCue = [&](const std::string& path) {
            std::vector<std::uint8_t>& data = window.generator.mParams[kCueParam].mData;
            data.assign(path.begin(), path.end());
            data.push_back(0);
            window.generator.NotifyLive(kCueParam, nullptr);
        };
        if (c.mCuedFirst != nullptr)
        {
            setCue(samples.Path(c.mCuedFirst));
            EXPECT_EQ(list.GetSelectedIndex(false), 0);
            EXPECT_EQ(list.GetSelectedIndex(true), row);
        }
        setCue("");
        EXPECT_EQ(list.GetSelectedIndex(true), row);
        EXPECT_EQ(list.GetSelectedName(), loaded);
        // Another bank, then this one again: it still shows where the loaded sample is.
        ASSERT_TRUE(window.OpenBank(browser, c.mOtherRow, c.mOtherSamples));
        ASSERT_TRUE(window.OpenBank(browser, c.mBankRow, c.mBankSamples));
        EXPECT_EQ(list.GetSelectedIndex(true), row);
        EXPECT_EQ(list.GetItem(static_cast<std::size_t>(row))->mTextColour, juce::Colour(0xFF101216u));
    }
}

// The older browser knows its sample by name: one from outside the samples
// folder selects the row of that name in the default bank. It steps with
// Up and Down and leaves every other key to the others.
TEST(NewSampleBrowserTest, TheOlderBrowserSelectsItsSampleByNameAndTakesTheArrowsOnly)
{
    Samples samples;
    WriteAll(samples.mRoot / "Factory" / "Basic" / "kick.wav", "RIFF");
    FolderSamplesManager manager(samples.mRoot.string());
    BrowserWindow window(manager);
    std::string xml = OlderBrowserXml();
    ASSERT_TRUE(
        ReplaceFirst(xml, R"(<newsamplelist title="Samples_SampleList")", R"(<samplelist title="Samples_SampleList")"));
    ASSERT_TRUE(window.Build(xml)) << window.builder.GetLastError();
    JVL::NewSampleBrowser& browser = window.Browser();
    browser.Show();
    const std::string outside = (samples.mOutside / "kick.wav").generic_string();
    window.generator.mParams[kPathParam].mData.assign(outside.begin(), outside.end());
    window.generator.mParams[kPathParam].mData.push_back(0);
    window.generator.NotifyLive(kPathParam, nullptr);
    EXPECT_EQ(Inside(browser).GetViewedBank(), "Basic");
    EXPECT_EQ(Inside(browser).GetSampleList()->GetSelectedName(), samples.Path("Factory/Basic/kick.wav"));

    for (const int key : {juce::KeyPress::rightKey, juce::KeyPress::returnKey, juce::KeyPress::escapeKey})
        EXPECT_FALSE(browser.keyPressed(juce::KeyPress(key))) << key;
    EXPECT_TRUE(window.Opened().isVisible());
    // Air, Reed, kick: byte order.
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(window.PathParam(), samples.Path("Factory/Basic/Reed.wav"));
}

// The older bank lists give their factory banks a logo and protect the
// default user bank; the newer one lets the user remove that bank too.
TEST(NewSampleBrowserTest, OnlyTheOlderBankListsProtectTheDefaultUserBank)
{
    Samples samples;
    FolderSamplesManager manager(samples.mRoot.string());
    {
        BrowserWindow window(manager);
        std::string xml = OlderBrowserXml();
        for (const char* list : {"Samples_FactoryBankList", "Samples_UserBankList"})
            ASSERT_TRUE(ReplaceFirst(xml, std::string(R"(<newsamplebanklist title=")") + list + "\"",
                                     std::string(R"(<samplebanklist title=")") + list + "\""));
        ASSERT_TRUE(window.Build(xml)) << window.builder.GetLastError();
        JVL::NewSampleBrowser& browser = window.Browser();
        browser.Show();
        // It opens on its user banks: the factory banks are a click away.
        CallSlot<void(int)>(browser, "ViewFactoryBankList", 1);
        ASSERT_EQ(window.Rows(*Inside(browser).GetBankList()), (Rows{"Basic", "Pads"}));
        EXPECT_NE(Inside(*Inside(browser).GetBankList()->GetItem(0)).GetLogo(), nullptr);
        EXPECT_EQ(Inside(*Inside(browser).GetBankList()->GetItem(0)).GetLogo()->GetText(),
                  juce::String::charToString(0xE900).toStdString());
        CallSlot<void(int)>(browser, "ViewFactoryBankList", 0);
        ASSERT_EQ(window.Rows(*Inside(browser).GetFolderList()), (Rows{"My Samples"}));
        const JVL::NewSampleBrowserItem& mine = *Inside(browser).GetFolderList()->GetItem(0);
        EXPECT_EQ(Inside(mine).GetLogo(), nullptr);
        EXPECT_EQ(Inside(mine).GetRemoveButton(), nullptr);
    }
    BrowserWindow window(manager);
    ASSERT_TRUE(window.Build(BrowserXml())) << window.builder.GetLastError();
    JVL::NewSampleBrowser& browser = window.Browser();
    browser.Show();
    ASSERT_EQ(window.Rows(*Inside(browser).GetBankList()), (Rows{"Basic", "Pads", "My Samples"}));
    EXPECT_NE(Inside(*Inside(browser).GetBankList()->GetItem(2)).GetRemoveButton(), nullptr);
    EXPECT_EQ(Inside(*Inside(browser).GetBankList()->GetItem(0)).GetRemoveButton(), nullptr);
}

// Stepping back with no bank selected starts from the first bank.
TEST(NewSampleBrowserTest, SteppingBackWithNoBankSelectedStartsAtTheFirstBank)
{
    Samples samples;
    FolderSamplesManager manager(samples.mRoot.string());
    BrowserWindow window(manager);
    std::string xml = BrowserXml();
    ASSERT_TRUE(ReplaceFirst(xml, R"(default-bank="Basic")", R"(default-bank="Gone")"));
    ASSERT_TRUE(window.Build(xml)) << window.builder.GetLastError();
    JVL::NewSampleBrowser& browser = window.Browser();
    browser.Show();
    ASSERT_EQ(Inside(browser).GetBankList()->GetSelectedIndex(true), -1);
    CallSlot<void()>(browser, "LoadPrevious");
    EXPECT_EQ(window.PathParam(), samples.Path("Factory/Basic/Reed.wav"));
}

// A folder taken out of the folder view is forgotten by the browser even
// when the index no longer held it.
TEST_F(ShownSampleBrowserTest, AFolderRemovedFromTheFolderViewIsForgottenEvenWhenTheIndexLostIt)
{
    JVL::NewSampleBrowser& browser = window.Browser();
    auto removed = RecordTexts(browser, "RemovedFolder");
    CallSlot<void(int)>(browser, "ViewFactoryBankList", 0);
    const std::string outside = samples.mOutside.generic_string();
    CallSlot<void(const std::string&)>(browser, "AddFolder", outside);
    ASSERT_EQ(Inside(browser).GetViewedBank(), outside);
    ASSERT_TRUE(JVL::UserFolderIndex(samples.mRoot.string()).Remove(outside));
    browser.DeleteBank(outside);
    EXPECT_EQ(Inside(browser).GetViewedBank(), "");
    EXPECT_TRUE(removed->empty());
    EXPECT_EQ(window.Rows(*Inside(browser).GetFolderList()), Rows{});
}

// The older sample list marks the lines above and below its selected row.
TEST(NewSampleBrowserTest, TheOlderSampleListMarksTheLinesAroundItsSelection)
{
    struct Case
    {
        const char* mElement;
        juce::Colour mBelowSelected;
    };
    const std::vector<Case> cases = {{"samplelist", juce::Colour(0xFFFF0000u)},
                                     {"newsamplelist", juce::Colour(0xFF000000u)}};
    for (const Case& c : cases)
    {
        Samples samples;
        FolderSamplesManager manager(samples.mRoot.string());
        BrowserWindow window(manager);
        const std::string xml =
            R"(<zoomablecomponent title="Files Zoom" x="0" y="0" w="300" h="300" attached_comp="Files" zooming="0"><)" +
            std::string(c.mElement) +
            R"( title="Files" x="0" y="0" w="300" h="300" item-height="24" border="1" text-color="FF00FF00")"
            R"( text-color-selected="FFFF0000")" +
            kFont + "/></zoomablecomponent>";
        ASSERT_TRUE(window.Build(xml, 300, 300)) << window.builder.GetLastError();
        auto& list = dynamic_cast<JVL::NewSampleList&>(*window.builder.FindComponent("Files"));
        list.SetFolder(samples.Path("Factory/Basic"), true, false, false);
        ASSERT_EQ(list.GetItemCount(), 2u);
        list.SelectItemByName(samples.Path("Factory/Basic/Air.wav"), false);
        const juce::Image image = GraphicsTest::Snapshot(window.root);
        const juce::Point<int> below = window.root.getLocalPoint(&list, juce::Point<int>(150, list.GetItem(1)->getY()));
        const juce::Colour pixel = image.getPixelAt(below.x, below.y);
        EXPECT_EQ(pixel.getRed() > 200, c.mBelowSelected.getRed() > 200) << c.mElement << " " << pixel.toString();
    }
}

// ---- The folder explorer -----------------------------------------------------------------------------------

TEST(SampleFolderExplorerTest, ItStaysInsideItsRoot)
{
    Samples samples;
    const fs::path basic = samples.mRoot / "Factory" / "Basic";
    WriteAll(basic / "Sub" / "Low.wav", "RIFF");
    WriteAll(basic / "Sub" / "x" / "Deep.wav", "RIFF");
    fs::create_directory_symlink(samples.mOutside, basic / "escape");
    fs::create_symlink(samples.mOutside / "kick.wav", basic / "kick.wav");
    fs::create_directory_symlink(samples.mRoot / "Factory" / "Pads", basic / "pads");
    fs::create_directory_symlink(basic / "Sub", basic / "inner");
    FolderSamplesManager manager(samples.mRoot.string());
    BrowserWindow window(manager);
    const std::string xml =
        R"(<zoomablecomponent title="Explorer Zoom" x="0" y="0" w="300" h="300" attached_comp="Explorer" zooming="0">)"
        R"(<samplefolderexplorer title="Explorer" x="0" y="0" w="300" h="300" item-height="24")" +
        kFont + "/></zoomablecomponent>";
    ASSERT_TRUE(window.Build(xml, 300, 300)) << window.builder.GetLastError();
    auto& explorer = dynamic_cast<JVL::SampleFolderExplorer&>(*window.builder.FindComponent("Explorer"));
    explorer.SetFolder(basic.generic_string(), true, false, false);
    // Links that lead out are not shown; one that stays inside is.
    EXPECT_EQ(window.Rows(explorer), (Rows{"Sub", "inner", "Air", "Reed"}));
    EXPECT_TRUE(explorer.IsInsideRoot((basic / "inner").string()));
    EXPECT_FALSE(explorer.IsInsideRoot((basic / "pads").string()));
    EXPECT_FALSE(explorer.IsInsideRoot((basic / ".." / "Pads").string()));
    EXPECT_FALSE(explorer.IsInsideRoot("/etc"));
    EXPECT_TRUE(Inside(explorer).GetExpandedPaths().empty());

    // A one-letter folder is remembered like any other when its branch opens.
    explorer.ItemClicked(explorer.GetItem(0), false);
    EXPECT_EQ(window.Rows(explorer), (Rows{"Sub", "x", "Low", "inner", "Air", "Reed"}));
    explorer.ItemClicked(explorer.GetItem(1), false);
    EXPECT_EQ(Inside(explorer).GetExpandedPaths(), (Rows{"Sub", "x"}));
    EXPECT_EQ(window.Rows(explorer), (Rows{"Sub", "x", "Deep", "Low", "inner", "Air", "Reed"}));
    // A refill opens the same branch again.
    explorer.SetFolder(basic.generic_string(), true, false, false);
    EXPECT_EQ(window.Rows(explorer), (Rows{"Sub", "x", "Deep", "Low", "inner", "Air", "Reed"}));
    // Collapsing a folder drops every row below it.
    explorer.ItemClicked(explorer.GetItem(0), false);
    EXPECT_EQ(window.Rows(explorer), (Rows{"Sub", "inner", "Air", "Reed"}));
}

// ---- The sample loader ---------------------------------------------------------------------------------------

TEST(SampleLoaderTest, ASampleOutsideTheDurationLimitsIsRefusedWithTheReason)
{
    logtest::TempDir dir;
    const std::string file = dir.Path() + "/half.wav";
    const std::vector<float> frames(24000, 0.0f);
    std::string error;
    ASSERT_TRUE(Veloran::WriteWavFile(file, frames.data(), 24000, 1, 48000, false, &error)) << error;
    WriteAll(dir.Path() + "/broken.wav", "not a sound");
    struct Case
    {
        const char* mLimits;
        std::string mFile;
        bool mLoaded;
        const char* mMessage;
    };
    const std::vector<Case> cases = {
        {R"(min-duration="500" max-duration="1000")", file, true, ""},
        {R"(min-duration="501")", file, false, "Sample is shorter than 0.501 seconds "},
        {R"(max-duration="400")", file, false, "Sample is longer than 0 seconds "},
        {"", dir.Path() + "/broken.wav", false, "An error happened while opening the sample. "},
    };
    for (const Case& c : cases)
    {
        FolderSamplesManager manager(dir.Path());
        BrowserWindow window(manager);
        window.generator.mParams[kSampleParam] = MakeParam("Sample", 0.0f, 0.0f, 0, 300);
        ASSERT_TRUE(
            window.Build(std::string(R"(<sampleloader title="Loader" x="10" y="10" w="100" h="30" param="2" )") +
                             c.mLimits + kFont + "/>",
                         200, 60))
            << window.builder.GetLastError();
        auto& loader = dynamic_cast<JVL::SampleLoader&>(*window.builder.FindComponent("Loader"));
        auto names = RecordTexts(loader, "SampleNameLoadedNoExt");
        EXPECT_EQ(loader.LoadCheckedSample(c.mFile), c.mLoaded) << c.mLimits;
        EXPECT_EQ(manager.mLoads.size(), c.mLoaded ? 1u : 0u) << c.mLimits;
        auto* popup = dynamic_cast<JVL::MessagePopup*>(window.builder.FindComponent("MessagePopup"));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->isVisible(), !c.mLoaded) << c.mLimits;
        if (!c.mLoaded)
            EXPECT_EQ(popup->GetMessageComponent()->GetText().rfind(c.mMessage, 0), 0u)
                << popup->GetMessageComponent()->GetText();
        else
            EXPECT_EQ(*names, (Rows{"half"}));
        // "FileDeleted" clears the sample: not an error.
        CallSlot<void()>(loader, "FileDeleted");
        EXPECT_TRUE(Inside(static_cast<JVL::ISampleLoader&>(loader)).GetStatusText().empty());
        EXPECT_EQ(manager.mLoads.back(), "");
    }
}

// The clear slots remove the samples whose path or folder and the given path
// contain each other, whichever slash either uses; an empty path matches all.
TEST(SampleLoaderTest, TheClearSlotsRemoveTheMatchingSamples)
{
    logtest::TempDir dir;
    const std::string base = dir.Path();
    std::string backslashed = base + "/Pads";
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    struct Case
    {
        const char* mSlot;
        std::string mPath;
        std::vector<std::uint32_t> mCleared;
    };
    const std::vector<Case> cases = {
        {"ClearIfMatchAny", "", {kSampleParam, 3}},
        {"ClearIfMatchCurrentFolder", base + "/Pads", {kSampleParam}},
        {"ClearIfMatchCurrentFolder", backslashed, {kSampleParam}},
        {"ClearIfMatchCurrent", base + "/Pads/other.wav", {}},
        {"ClearIfMatchCurrent", base + "/Pads/a.wav", {kSampleParam}},
        {"ClearIfMatchCurrent", base + "/Keys/b.wav", {}},
        {"ClearIfMatchAnyFolder", base + "/Keys", {3}},
        {"ClearIfMatchAny", base + "/Keys/b.wav", {3}},
    };
    // Samples stored relative to an indexed folder: one at its top has no
    // folder, so no deleted folder holds it; one in "Keys" goes with Keys.
    const std::vector<Case> relative = {
        {"ClearIfMatchAnyFolder", base + "/Pads", {}},
        {"ClearIfMatchAnyFolder", base + "/Keys", {3}},
        {"ClearIfMatchCurrentFolder", base + "/Keys", {}},
    };
    const std::pair<std::string, std::string> absolute(base + "/Pads/a.wav", base + "/Keys/b.wav");
    for (const auto& [table, stored] :
         {std::pair{&cases, absolute},
          std::pair{&relative, std::pair<std::string, std::string>("top.wav", "Keys/b.wav")}})
        for (const Case& c : *table)
        {
            SCOPED_TRACE(stored.first + ": " + c.mSlot + "(" + c.mPath + ")");
            SamplesTest::FolderSamplesManager manager(base, {kSampleParam, 3});
            manager.mSamples[kSampleParam] = ISamplesManager::AudioSample(stored.first);
            manager.mSamples[3] = ISamplesManager::AudioSample(stored.second);
            BrowserWindow window(manager);
            window.generator.mParams[kSampleParam] = MakeParam("Sample", 0.0f, 0.0f, 0, 300);
            window.generator.mParams[3] = MakeParam("Other sample", 0.0f, 0.0f, 0, 300);
            ASSERT_TRUE(window.Build(
                std::string(R"(<sampleloader title="Loader" x="10" y="10" w="100" h="30" param="2" )") + kFont + "/>",
                200, 60))
                << window.builder.GetLastError();
            auto& loader = dynamic_cast<JVL::SampleLoader&>(*window.builder.FindComponent("Loader"));
            manager.mLoads.clear();
            auto names = RecordTexts(loader, "SampleNameLoaded");
            CallSlot<void(const std::string&)>(loader, c.mSlot, c.mPath);
            EXPECT_EQ(manager.mLoads, std::vector<std::string>(c.mCleared.size(), ""));
            // The loader's name signals follow its own sample only.
            const bool own = std::find(c.mCleared.begin(), c.mCleared.end(), kSampleParam) != c.mCleared.end();
            EXPECT_EQ(*names, own ? Rows{""} : Rows{});
            for (const std::uint32_t id : {kSampleParam, std::uint32_t{3}})
            {
                const bool cleared = std::find(c.mCleared.begin(), c.mCleared.end(), id) != c.mCleared.end();
                EXPECT_EQ(manager.mSamples[id].GetPath().empty(), cleared) << id;
            }
        }
}
} // namespace
