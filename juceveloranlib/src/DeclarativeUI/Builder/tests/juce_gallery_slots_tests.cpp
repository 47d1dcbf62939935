// The gallery page of the buttons that reach widgets through their slots:
// the step sequencer's tools, a local preset menu's stepping, reloading,
// global preset, unselecting and save popup, the sample loaders' removal as
// a deleted file or folder does it, and the tooltip bubble of a control at
// the screen's right edge; and the page of a sample browser whose list
// previews a clicked sample and whose deletions clear a loader's sample.
// Clicked through the pages' windows; their pictures.

#include "GallerySamplesSupport.h"
#include "GalleryTestSupport.h"
#include "juceveloranlib/src/SampleBrowserViews/NewSampleBrowser.h"
#include "juceveloranlib/src/SampleBrowserViews/NewSampleList.h"
#include "juceveloranlib/src/SampleBrowserViews/SampleLoader.h"
#include "juceveloranlib/src/SampleBrowserViews/tests/Inside.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/dialogs/MessageManager.h"
#include "juceveloranlib/src/widgetbases/TooltipComponent.h"
#include "juceveloranlib/src/widgetbases/tests/Inside.h"
#include "juceveloranlib/src/widgets/graphicswidgets/LocalPresetComboboxBrowser.h"
#include "juceveloranlib/src/windows/InputPopups.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <filesystem>
#include <set>

using namespace GalleryTest;
using Veloran::Inside;
namespace fs = std::filesystem;

namespace
{
constexpr std::uint32_t kLength = 16000;
constexpr std::uint32_t kFirstStep = 16010;
constexpr std::uint32_t kLevel = 16020;
constexpr std::uint32_t kEdge = 16021;
constexpr std::uint32_t kSampleA = 16030;
constexpr std::uint32_t kSampleB = 16031;
constexpr float kSteps[8] = {0.2f, 0.8f, 0.5f, 0.65f, 0.3f, 0.9f, 0.4f, 0.7f};
// The factory presets of the level, in the menu's order.
const std::pair<const char*, float> kPresets[] = {{"Loud", 0.9f}, {"Medium", 0.5f}, {"Soft", 0.2f}};

struct SlotsPage : GalleryPage
{
    SlotsPage()
    {
        auto& params = mGenerator.mParams;
        params[kLength] = MakeParam("Sequence length", 1.0f, 1.0f, 7);
        params[kLength + 1] = MakeParam("Sequence step", 0.0f, 0.0f, 8);
        for (std::uint32_t i = 0; i < 8; ++i)
            params[kFirstStep + i] = MakeParam("Step " + std::to_string(i), kSteps[i], 0.5f);
        params[kLevel] = MakeParam("Level", 0.4f, 0.5f);
        params[kEdge] = MakeParam("Edge", 0.75f, 0.5f);
        for (std::uint32_t id : {kSampleA, kSampleB})
            params[id] = MakeParam("Sample " + std::to_string(id), 0.0f, 0.0f, 0, 300);
        const fs::path resources = fs::path(mPresetRoot.Path()) / "resources";
        for (const auto& [name, value] : kPresets)
            logtest::WriteFile(
                (resources / "Presets" / "Level" / "Factory" / (std::string(name) + ".lvl")).string(),
                "<rootnode><protection flag=\"Factory\"/><size nb-params=\"1\"/><param id=\"0\" value=\"" +
                    std::to_string(value) + "\"/></rootnode>");
        mSamples.mIds = {kSampleA, kSampleB};
        UI::AddAllActionFamilies(mBuilder);
        auto& context = mBuilder.GetBuildContext();
        context.mResourcesFolder = resources.string() + "/";
        context.mUserFolder = mUser.Path() + "/";
        context.mSamplesManager = &mSamples;
        mPreviousRunner = JVL::GetMenuRunner();
        JVL::GetMenuRunner() = [this](juce::PopupMenu& menu, const juce::PopupMenu::Options&,
                                      std::function<void(int)> done) {
            mMenu.clear();
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                mMenu.emplace_back(it.getItem().text.toStdString(), it.getItem().itemID);
            mDone = std::move(done);
        };
        Build("slots");
        mBuilder.SetResolution("100%");
    }
    ~SlotsPage() { JVL::GetMenuRunner() = mPreviousRunner; }
    void ClickButton(const std::string& name) { Click(*mBuilder.FindComponent(name)); }
    float Value(std::uint32_t id) { return mGenerator.mParams[id].mValue; }
    std::string SampleOf(std::uint32_t id) { return mSamples.mSamples[id].GetPath(); }
    // Picks the item of the open menu by its text.
    bool Choose(const std::string& text)
    {
        for (const auto& [item, id] : mMenu)
            if (item == text && mDone)
            {
                std::exchange(mDone, {})(id);
                return true;
            }
        return false;
    }

    logtest::TempDir mPresetRoot;
    logtest::TempDir mUser;
    logtest::TempDir mSampleDir;
    PageSamplesManager mSamples{mSampleDir.Path()};
    JVL::MenuRunner mPreviousRunner;
    std::vector<std::pair<std::string, int>> mMenu;
    std::function<void(int)> mDone;
};

// The picture of the page's window, with whatever of the page's own that
// shows in windows of its own (the tooltip bubble) where it is on the screen.
juce::Image PageWithBubble(SlotsPage& page, juce::Component& bubble)
{
    juce::Image picture = GraphicsTest::Snapshot(page.mRoot);
    juce::Graphics g(picture);
    const juce::Point<int> at = bubble.getScreenPosition() - page.mRoot.getScreenPosition();
    g.drawImageAt(GraphicsTest::Snapshot(bubble), at.x, at.y);
    return picture;
}
} // namespace

TEST(GallerySlots, TheToolButtonsChooseHowAPressEditsAndEraseOrRandomiseTheSteps)
{
    SlotsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show(page.mRoot.getBounds()));
    auto& steps = *page.mBuilder.FindComponent("Tools Steps");
    const auto top = [&](int step) { return juce::Point<int>(step * 38 + 17, steps.getHeight() / 10); };
    // Drawing, the default: a press near the top sets the step high.
    page.Click(steps, top(1));
    EXPECT_NEAR(page.Value(kFirstStep + 1), 0.9f, 0.02f);
    page.ClickButton("Tool Erase");
    page.Click(steps, top(5));
    EXPECT_FLOAT_EQ(page.Value(kFirstStep + 5), 0.25f) << "the erase tool puts the step back";
    page.ClickButton("Tool Draw");
    page.Click(steps, top(5));
    EXPECT_NEAR(page.Value(kFirstStep + 5), 0.9f, 0.02f);
    // The line tool: a drag from step 2 high to step 4 low draws a slope between.
    page.ClickButton("Tool Line");
    const juce::ModifierKeys down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
    ComponentsTest::SendMouse(page.mRoot, steps, top(2), {}, page.mTime += 300);
    ComponentsTest::SendMouse(page.mRoot, steps, top(2), down, page.mTime += 300);
    const juce::Point<int> low(4 * 38 + 17, steps.getHeight() * 9 / 10);
    ComponentsTest::SendMouse(page.mRoot, steps, low, down, page.mTime += 300);
    ComponentsTest::SendMouse(page.mRoot, steps, low, {}, page.mTime += 300);
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_NEAR(page.Value(kFirstStep + 2), 0.9f, 0.02f);
    EXPECT_NEAR(page.Value(kFirstStep + 3), 0.5f, 0.02f);
    EXPECT_NEAR(page.Value(kFirstStep + 4), 0.1f, 0.02f);

    page.ClickButton("Tools Erase All");
    for (std::uint32_t i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(page.Value(kFirstStep + i), 0.25f) << i;
    page.ClickButton("Tools Randomize");
    std::set<float> drawn;
    for (std::uint32_t i = 0; i < 8; ++i)
    {
        const float v = page.Value(kFirstStep + i);
        EXPECT_TRUE(v >= 0.0f && v < 1.0f) << v;
        drawn.insert(v);
    }
    EXPECT_GT(drawn.size(), 1u) << "each step a draw of its own";
    // Every change was a gesture the host saw closed.
    int open = 0;
    for (const std::string& call : page.mGenerator.mCalls)
        open += call.rfind("begin ", 0) == 0 ? 1 : call.rfind("end ", 0) == 0 ? -1 : 0;
    EXPECT_EQ(open, 0);
}

TEST(GallerySlots, ThePresetButtonsStepReloadKeepTheGlobalPresetAndUnselect)
{
    SlotsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show(page.mRoot.getBounds()));
    auto& menu = page.Find<JVL::LocalPresetComboboxBrowser>("Slot Presets");
    EXPECT_EQ(menu.GetText(), "No preset");
    // Nothing chosen: the next is the first, the previous of the first the last.
    const struct
    {
        const char* mButton;
        std::size_t mPreset;
    } steps[] = {
        {"Preset Next", 0}, {"Preset Next", 1}, {"Preset Previous", 0}, {"Preset Previous", 2}, {"Preset Next", 0}};
    for (const auto& step : steps)
    {
        page.ClickButton(step.mButton);
        EXPECT_EQ(menu.GetText(), kPresets[step.mPreset].first) << step.mButton;
        EXPECT_NEAR(page.Value(kLevel), kPresets[step.mPreset].second, 1e-5f) << step.mButton;
    }
    // A moved level comes back with the chosen preset.
    page.mGenerator.HostSets(kLevel, 0.33f);
    page.ClickButton("Preset Reload");
    EXPECT_NEAR(page.Value(kLevel), kPresets[0].second, 1e-5f);

    // The global preset: written as the user's preset "Global", read back.
    page.mGenerator.HostSets(kLevel, 0.61f);
    page.ClickButton("Preset Save Global");
    EXPECT_TRUE(fs::is_regular_file(fs::path(page.mUser.Path()) / "Presets" / "Level" / "User" / "Global.lvl"));
    EXPECT_EQ(menu.GetText(), "Global");
    page.mGenerator.HostSets(kLevel, 0.1f);
    page.ClickButton("Preset Load Global");
    EXPECT_NEAR(page.Value(kLevel), 0.61f, 1e-5f);

    page.ClickButton("Preset Unselect");
    EXPECT_EQ(menu.GetText(), "No preset");
    page.ClickButton("Preset Reload");
    EXPECT_NEAR(page.Value(kLevel), 0.61f, 1e-5f) << "nothing chosen, nothing reloaded";

    // "Save As" opens the name entry; its close button shuts it.
    page.Click(menu);
    ASSERT_TRUE(page.Choose("Save As"));
    auto& popup = page.Find<JVL::TextInputPopup>("TextInputPopup");
    ASSERT_TRUE(popup.isVisible());
    page.ClickButton("TextInputPopup Close");
    EXPECT_FALSE(popup.isVisible());
}

TEST(GallerySlots, TheSampleButtonsRemoveWhatADeletedFileOrFolderHeld)
{
    SlotsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show(page.mRoot.getBounds()));
    auto& loaderA = page.Find<JVL::SampleLoader>("Slot Loader A");
    auto& loaderB = page.Find<JVL::SampleLoader>("Slot Loader B");
    auto& name = *page.mBuilder.FindComponent("Slot Loader A Name");
    // What a file browser's choice loads into each.
    const auto load = [&](const std::string& a, const std::string& b) {
        loaderA.LoadSampleFile(a);
        loaderB.LoadSampleFile(b);
        loaderA.LoadSampleFile(a);
    };
    const struct
    {
        const char* mButton;
        std::string mA, mB;    // the samples before
        bool mAStays, mBStays; // whose sample the click leaves
    } cases[] = {
        {"Sample Remove", "Drums/Kick.wav", "Keys/Felt.wav", false, true},
        {"Sample Clear File", "Drums/Kick.wav", "Drums/Kick.wav", false, true},
        {"Sample Clear File", "Drums/Snare.wav", "Drums/Kick.wav", true, true},
        {"Sample Clear Folder", "Drums/Snare.wav", "Drums/Kick.wav", false, true},
        {"Sample Clear Folder", "Keys/Felt.wav", "Drums/Kick.wav", true, true},
        {"Sample Clear Any File", "Keys/Felt.wav", "Keys/Felt.wav", false, false},
        {"Sample Clear Any File", "Keys/Low.wav", "Keys/Felt.wav", true, false},
        {"Sample Clear Any Folder", "Keys/Low.wav", "Keys/Felt.wav", false, false},
        {"Sample Clear Any Folder", "Drums/Kick.wav", "Keys/Felt.wav", true, false},
    };
    for (const auto& c : cases)
    {
        load(c.mA, c.mB);
        EXPECT_EQ(name.GetText(), fs::path(c.mA).filename().string());
        page.ClickButton(c.mButton);
        EXPECT_EQ(page.SampleOf(kSampleA), c.mAStays ? c.mA : "") << c.mButton << " " << c.mA;
        EXPECT_EQ(page.SampleOf(kSampleB), c.mBStays ? c.mB : "") << c.mButton << " " << c.mB;
        // The loader's name goes with its own sample, and stays when another's goes.
        EXPECT_EQ(name.GetText(), c.mAStays ? fs::path(c.mA).filename().string() : "") << c.mButton << " " << c.mA;
    }
}

TEST(GallerySlots, ABubbleShowsTheValueOfAHoveredControlOnTheSideThatHasRoom)
{
    SlotsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    // The window at the right edge of the screen.
    const juce::Rectangle<int> area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    ASSERT_TRUE(
        page.Show(page.mRoot.getBounds().withPosition(area.getRight() - page.mRoot.getWidth(), area.getY() + 40)));
    auto* manager = dynamic_cast<JVL::MessageManager*>(page.mBuilder.GetMessageManager());
    ASSERT_NE(manager, nullptr);
    auto& bubble = dynamic_cast<JVL::TooltipComponent&>(manager->GetBubble());
    const auto hover = [&](const std::string& title) {
        auto& control = *page.mBuilder.FindComponent(title);
        juce::Desktop::setMousePosition(control.localPointToGlobal(control.getLocalBounds().getCentre()));
        ComponentsTest::SendMouse(page.mRoot, page.mRoot, {1, 1}, {}, page.mTime += 300);
        ComponentsTest::SendMouse(page.mRoot, control, control.getLocalBounds().getCentre(), {}, page.mTime += 300);
        ComponentsTest::Pump(5000, [&] { return bubble.isOnDesktop() && bubble.isVisible() && bubble.getWidth() > 0; });
        return control.getScreenBounds();
    };
    // Room on the right: the bubble beside the control's right side.
    const juce::Rectangle<int> level = hover("Preset Level");
    ASSERT_TRUE(bubble.isVisible());
    EXPECT_FALSE(Inside(bubble).IsFlipped());
    // 5 pixels off the side, moved by the controls' tooltip offsets (1 pixel each by default).
    EXPECT_EQ(bubble.getScreenX(), level.getRight() + 5 + 1);
    EXPECT_EQ(bubble.getScreenBounds().getCentreY(), level.getCentreY() + 1);
    EXPECT_GT(Inside(bubble).GetArrowLength(), 0.0f) << "laid out at the height it shows at";
    // At the edge: to its left, the arrow on the bubble's right.
    ComponentsTest::SendMouse(page.mRoot, page.mRoot, {1, 1}, {}, page.mTime += 300);
    ComponentsTest::Pump(5000, [&] { return !bubble.isVisible(); });
    const juce::Rectangle<int> edge = hover("Edge Control");
    ASSERT_TRUE(bubble.isVisible());
    EXPECT_TRUE(Inside(bubble).IsFlipped());
    EXPECT_EQ(bubble.getScreenBounds().getRight(), edge.getX() - 5 + 1);
    EXPECT_EQ(bubble.getScreenBounds().getCentreY(), edge.getCentreY() + 1);
    EXPECT_LE(bubble.getScreenBounds().getRight(), area.getRight());
    EXPECT_FALSE(Inside(bubble).GetShownText().empty());
    EXPECT_TRUE(GraphicsTest::MatchesGolden(PageWithBubble(page, bubble), "gallery_slots_bubble"));
}

TEST(GallerySlots, Picture)
{
    SlotsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.mSamples.LoadSample("Drums/Kick.wav", kSampleA, true);
    page.Find<JVL::SampleLoader>("Slot Loader A").LoadSampleFile("Drums/Kick.wav");
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_slots"));
}

namespace
{
constexpr std::uint32_t kLoadedPath = 16100;
constexpr std::uint32_t kCuePath = 16101;
constexpr std::uint32_t kLoaded = 16102;

// The sample browser whose list previews a clicked sample, over a samples
// folder of the test's own, shown.
struct CuePage : GalleryPage
{
    CuePage()
    {
        for (const char* file : {"Factory/Drums/Kick.wav", "Factory/Drums/Snare.wav", "Factory/Keys/Felt.wav",
                                 "User/My Samples/Hat.wav", "User/Loops/Beat.wav"})
            logtest::WriteFile((fs::path(mSamples.mFolder) / file).string(), "RIFF");
        mGenerator.mParams[kLoadedPath] = MakeParam("Sample path", 0.0f, 0.0f, 0, 256);
        mGenerator.mParams[kCuePath] = MakeParam("Cue path", 0.0f, 0.0f, 0, 256);
        mGenerator.mParams[kLoaded] = MakeParam("Loaded sample", 0.0f, 0.0f, 0, 300);
        mSamples.mIds = {kLoaded};
        mBuilder.GetBuildContext().mSamplesManager = &mSamples;
        Build("cue");
        mBuilder.SetResolution("100%");
    }
    std::string PathOf(std::uint32_t id)
    {
        const std::vector<std::uint8_t>& data = mGenerator.mParams[id].mData;
        return std::string(data.begin(), std::find(data.begin(), data.end(), 0));
    }
    // Two presses in quick succession at the centre of the component.
    void DoubleClick(juce::Component& target)
    {
        const juce::Point<int> at = target.getLocalBounds().getCentre();
        juce::Desktop::setMousePosition(target.localPointToGlobal(at));
        const juce::ModifierKeys down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
        ComponentsTest::SendMouse(mRoot, target, at, {}, mTime += 300);
        for (int i = 0; i < 2; ++i)
            for (const juce::ModifierKeys& mods : {down, juce::ModifierKeys()})
                ComponentsTest::SendMouse(mRoot, target, at, mods, mTime += 50);
        juce::ModifierKeys::currentModifiers = {};
    }
    // The rows of the list of samples.
    std::vector<std::string> Rows(JVL::NewSampleBrowserList& list) const
    {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < list.GetItemCount(); ++i)
            texts.push_back(list.GetItem(i)->GetText());
        return texts;
    }
    // The row of that text, looked up when needed: the lists make their rows
    // again as they follow the parameters.
    JVL::NewSampleBrowserItem* Row(JVL::NewSampleBrowserList& list, const std::string& text) const
    {
        const std::vector<std::string> rows = Rows(list);
        const auto at = std::find(rows.begin(), rows.end(), text);
        return at == rows.end() ? nullptr : list.GetItem(static_cast<std::size_t>(at - rows.begin()));
    }
    // Clicks the bank of that name and waits for its samples.
    bool OpenBank(JVL::NewSampleBrowser& browser, const std::string& bank, std::size_t samples)
    {
        JVL::NewSampleBrowserList& banks = *Inside(browser).GetBankList();
        if (Row(banks, bank) == nullptr)
            return false;
        Click(*Row(banks, bank), juce::Point<int>(40, 5));
        JVL::NewSampleList& list = *Inside(browser).GetSampleList();
        ComponentsTest::Pump(5000, [&] { return list.GetItemCount() == samples; });
        return list.GetItemCount() == samples;
    }
    // The host's sample path.
    void SetPath(std::uint32_t id, const std::string& path)
    {
        mGenerator.mParams[id].mData.assign(path.begin(), path.end());
        mGenerator.mParams[id].mData.push_back(0);
        mGenerator.NotifyLive(id, nullptr);
    }
    std::string Sample(const std::string& relative) { return (fs::path(mSamples.mFolder) / relative).generic_string(); }

    logtest::TempDir mSampleDir;
    PageSamplesManager mSamples{fs::canonical(mSampleDir.Path()).string()};
};
} // namespace

std::size_t Index(const std::vector<std::string>& rows, const std::string& text)
{
    return static_cast<std::size_t>(std::find(rows.begin(), rows.end(), text) - rows.begin());
}

TEST(GallerySlots, AClickedSampleIsCuedAndADoubleClickedOneLoaded)
{
    CuePage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto& browser = page.Find<JVL::NewSampleBrowser>("Cue Samples");
    page.SetPath(kLoadedPath, page.Sample("Factory/Drums/Kick.wav"));
    browser.Show();
    ASSERT_TRUE(page.Show(page.mRoot.getBounds()));
    JVL::NewSampleList& list = *Inside(browser).GetSampleList();
    ASSERT_TRUE(page.OpenBank(browser, "Drums", 2)) << ::testing::PrintToString(page.Rows(list));
    const auto rows = [&] { return page.Rows(list); };
    const auto row = [&](const std::string& text) { return page.Row(list, text); };
    ASSERT_NE(row("Snare"), nullptr) << ::testing::PrintToString(rows());
    // One click: the sample is previewed, the loaded one stays.
    page.Click(*row("Snare"));
    EXPECT_EQ(page.PathOf(kCuePath), page.Sample("Factory/Drums/Snare.wav"));
    EXPECT_EQ(page.PathOf(kLoadedPath), page.Sample("Factory/Drums/Kick.wav"));
    ComponentsTest::Pump(2000, [&] { return list.GetSelectedIndex(false) >= 0; });
    EXPECT_EQ(list.GetSelectedIndex(false), static_cast<std::int64_t>(Index(rows(), "Snare")));
    EXPECT_EQ(list.GetSelectedIndex(true), static_cast<std::int64_t>(Index(rows(), "Kick")));
    auto& status = *page.mBuilder.FindComponent("Cue Status");
    EXPECT_EQ(status.GetText(), "Kick");
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_cue"));
    // A double click loads it, and the browser closes.
    page.DoubleClick(*row("Snare"));
    EXPECT_EQ(page.PathOf(kLoadedPath), page.Sample("Factory/Drums/Snare.wav"));
    EXPECT_FALSE(browser.isVisible());
    EXPECT_EQ(status.GetText(), "Snare");
}

// Deleting a user sample or a user bank in the browser, once asked, removes
// it from the loader that held it.
TEST(GallerySlots, ASampleOrBankDeletedInTheBrowserLeavesTheLoaderThatHeldIt)
{
    CuePage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto& browser = page.Find<JVL::NewSampleBrowser>("Cue Samples");
    auto& loader = page.Find<JVL::SampleLoader>("Cue Loader");
    auto& name = *page.mBuilder.FindComponent("Cue Loader Name");
    auto& popup = page.Find<JVL::MessagePopup>("MessagePopup");
    browser.Show();
    ASSERT_TRUE(page.Show(page.mRoot.getBounds()));
    JVL::NewSampleList& list = *Inside(browser).GetSampleList();
    JVL::NewSampleBrowserList& banks = *Inside(browser).GetBankList();
    // The pointer over a row shows its remove button; a click on it asks.
    const auto removeRow = [&](JVL::NewSampleBrowserItem* row) {
        if (row == nullptr || Inside(*row).GetRemoveButton() == nullptr)
            return false;
        juce::Component& button = *Inside(*row).GetRemoveButton();
        const juce::Point<int> over = button.getBounds().getCentre();
        juce::Desktop::setMousePosition(row->localPointToGlobal(over));
        ComponentsTest::SendMouse(page.mRoot, *row, over, {}, page.mTime += 300);
        ComponentsTest::Pump(2000, [&] { return button.isVisible(); });
        if (!button.isVisible())
            return false;
        page.Click(button);
        return true;
    };
    const auto confirm = [&] {
        ComponentsTest::Pump(2000, [&] { return popup.isVisible(); });
        if (!popup.isVisible())
            return false;
        page.Click(*popup.GetButton(0));
        ComponentsTest::Pump(2000, [&] { return !popup.isVisible(); });
        return !popup.isVisible();
    };

    const std::string hat = page.Sample("User/My Samples/Hat.wav");
    loader.LoadSampleFile(hat);
    EXPECT_EQ(name.GetText(), "Hat.wav");
    ASSERT_TRUE(page.OpenBank(browser, "My Samples", 1)) << ::testing::PrintToString(page.Rows(list));
    ASSERT_TRUE(removeRow(page.Row(list, "Hat")));
    ASSERT_TRUE(confirm());
    EXPECT_EQ(page.PathOf(kCuePath), "") << "the click was the remove mark's, not the row's";
    EXPECT_FALSE(fs::exists(hat));
    EXPECT_EQ(page.mSamples.mSamples[kLoaded].GetPath(), "");
    EXPECT_EQ(name.GetText(), "");

    const std::string beat = page.Sample("User/Loops/Beat.wav");
    loader.LoadSampleFile(beat);
    EXPECT_EQ(name.GetText(), "Beat.wav");
    ASSERT_TRUE(removeRow(page.Row(banks, "Loops"))) << ::testing::PrintToString(page.Rows(banks));
    ASSERT_TRUE(confirm());
    EXPECT_FALSE(fs::exists(fs::path(beat).parent_path()));
    EXPECT_EQ(page.mSamples.mSamples[kLoaded].GetPath(), "");
    EXPECT_EQ(name.GetText(), "");
}
