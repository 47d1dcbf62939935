// The preset search bar with its filter suggestions, built from GUI XML by
// the real builder over a preset manager and a browser controller on a
// database of the demo's factory presets: typed text becomes suggestions per
// category, a click adds the filter, keys move between them, and what a
// missing part of the dialog gives.

#include "FilterPanelsTestSupport.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/ActiveFiltersComponent.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SearchResultDialog.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartSearchBarPresetBrowser.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserManagerLink.h"
#include "juceveloranlib/src/PresetBrowser/tests/ControllerTestFixture.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"
#include "juceveloranlib/src/widgetbases/WidgetBasesFactory.h"

#include <filesystem>
#include <random>

using namespace FilterPanelsTest;
using Veloran::Inside;

namespace
{
namespace fs = std::filesystem;

const char* const kCategories[] = {"Instrument", "Type", "Subtype", "Style", "Banks", "SoundStore", "Designer"};

std::string DialogXml(const std::string& without = {})
{
    std::string xml = R"(<search-result-dialog title="SearchResultDialog" x="10" y="50" w="380" h="210")"
                      R"( bg-color="FF20242A" hover-color="FF4060A0" item-bg-color="FF303640")"
                      R"( item-text-color="FFE0E0E0" item-text-color-active="FFE0A030">)";
    for (int i = 0; i < 7; ++i)
    {
        const std::string zone = std::string(kCategories[i]) + " Filter Zone";
        const std::string row = std::string(kCategories[i]) + " Filter Result";
        if (zone != without)
            xml += "<smartcomponent title=\"" + zone + "\" x=\"0\" y=\"" + std::to_string(30 * i) +
                   "\" w=\"380\" h=\"30\">";
        if (row != without)
            xml += "<flex-horizontal title=\"" + row + "\" x=\"0\" y=\"0\" w=\"380\" h=\"30\"" + kFont + "/>";
        if (zone != without)
            xml += "</smartcomponent>";
    }
    return xml + "</search-result-dialog>";
}

const std::string kBar =
    R"(<smartsearchbarpresetbrowser title="Search" x="10" y="10" w="380" h="32" refresh-delay="20")"
    R"( bg-color="FF111111")" +
    kFont + "/>";

// A filter panel the controller needs beside the bar, out of its way.
std::string FilterPanelXml(const std::string& title)
{
    return "<smartfilledcomponent title=\"" + title +
           "\" x=\"390\" y=\"0\" w=\"10\" h=\"10\" item-h=\"24\" padding=\"4\"" + kFont + "/>";
}

class SearchSuggestions : public testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device device;
        mFolder = fs::temp_directory_path() / ("suggestions_" + std::to_string(device()) + std::to_string(device()));
        fs::create_directories(mFolder);
        fs::copy(fs::path(CONTENT_DIR) / "Presets" / "Corvane DORER", mFolder / "Corvane DORER",
                 fs::copy_options::recursive);
        const std::string root = fs::canonical(mFolder).generic_string();
        mManager.SetPresetsRoot(root);
        mLink = std::make_unique<JVL::PresetManagerBrowserLink>(mManager, root + "/db.db3");
        auto controller = std::make_unique<JVL::PresetBrowserController>(root + "/db.db3", mLink.get(),
                                                                         std::vector<std::string>{"Corvane DORER"});
        mController = controller.get();
        JVL::PopulationOptions options;
        options.mPresetsRoot = root;
        options.mResourcesFolder = root;
        Inside<JVL::PresetBrowserController>(*mController).SetPopulationOptions(options);
        mManager.SetPresetBrowserController(std::move(controller));
        mController->Init(false);
        mController->UpdatePresetList(true, false);
        mBuilder = std::make_unique<MemoryBuilder>(&mRoot, mGenerator, &mManager);
        mBuilder->AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        mBuilder->AddWidgetFactoryRows(JVL::GetWindowFactoryRows());
        mBuilder->AddWidgetFactoryRows(JVL::GetFilterPanelFactoryRows());
        mBuilder->AddWidgetFactoryRows(JVL::GetWidgetBasesFactoryRows());
    }
    void TearDown() override
    {
        // A controller with a view goes while the view's panels are there.
        if (mView != nullptr)
            mManager.SetPresetBrowserController(nullptr);
        mScreen.Close();
        mRoot.ClearSmartChildren();
        mBuilder.reset();
        mManager.SetPresetBrowserController(nullptr);
        std::error_code ignored;
        fs::remove_all(mFolder, ignored);
    }
    bool Build(const std::string& components)
    {
        static int builds = 0;
        const std::string path =
            ScratchFile("suggestions_" + std::to_string(::getpid()) + "_" + std::to_string(++builds) + ".xml",
                        R"(<rootnode><components x="0" y="0" w="400" h="300">)" + components +
                            "</components><actions></actions></rootnode>");
        if (!mBuilder->BuildUI(path))
            return false;
        mScreen.Show(mRoot, 400, 300);
        return true;
    }
    // The bar and its dialog on a browser page with the filter panels the
    // controller needs, the message pop-up and a result list.
    bool BuildOnBrowserPage(bool attach = true)
    {
        if (!Build(kBar + DialogXml() + FilterPanelXml("List Packs Filter") + FilterPanelXml("List Types Filter") +
                   FilterPanelXml("List Designers Filter") + MessagePopupXml()))
            return false;
        if (!attach)
            return true;
        mView = std::make_unique<GuiBrowserView>(*mBuilder);
        mView->mResultList = &mResultList;
        mController->setBrowserComponent(mView.get());
        return true;
    }
    JVL::SmartSearchBarPresetBrowser& Bar()
    {
        return dynamic_cast<JVL::SmartSearchBarPresetBrowser&>(*mBuilder->FindComponent("Search"));
    }
    JVL::SearchResultDialog& Dialog() { return *Inside(Bar()).GetDialog(); }
    // Types into the bar and waits for the quiet delay's suggestions.
    void TypeAndWait(const std::string& text, bool expectShown = true)
    {
        Bar().GetEditor().setText(juce::String(text), true);
        // The editor tells of the change through the message loop; the quiet delay follows.
        EditorWindow::WaitFor([&] {
            return Bar().GetStoredText() == text &&
                   !Bar().isTimerRunning(JVL::SmartSearchBarPresetBrowser::kRefreshTimer);
        });
        EXPECT_EQ(Dialog().IsShown(), expectShown) << text;
    }
    std::vector<std::string> Suggested(std::uint64_t category)
    {
        std::vector<std::string> names;
        for (const auto& item : Inside(Dialog()).GetItems())
            if (item->GetCategory() == category)
                names.push_back(item->GetFilterName());
        return names;
    }

    fs::path mFolder;
    JVL::IPresetManager mManager;
    std::unique_ptr<JVL::PresetManagerBrowserLink> mLink;
    JVL::PresetBrowserController* mController = nullptr;
    MemoryGenerator mGenerator;
    UI::ViewComp mRoot;
    std::unique_ptr<MemoryBuilder> mBuilder;
    Screen mScreen;
    JVL::Testing::FakeResultView mResultList;
    // The browser page as the controller sees it, when a test gives one.
    std::unique_ptr<GuiBrowserView> mView;
};

TEST_F(SearchSuggestions, TypedLettersListTheMatchingNamesOfEachCategoryAndAClickFiltersByOne)
{
    ASSERT_TRUE(Build(kBar + DialogXml())) << mBuilder->GetLastError();
    EXPECT_FALSE(Dialog().IsShown());
    TypeAndWait("S tu");
    // Lower-cased and without its spaces, the text is in every name suggested.
    for (const auto& item : Inside(Dialog()).GetItems())
    {
        std::string lowered = juce::String(item->GetFilterName()).toLowerCase().removeCharacters(" ").toStdString();
        EXPECT_NE(lowered.find("stu"), std::string::npos) << item->GetFilterName();
    }
    EXPECT_EQ(Suggested(4), std::vector<std::string>{"Studio"});
    EXPECT_TRUE(Inside(Dialog()).GetZone(4)->isVisible());
    EXPECT_FALSE(Inside(Dialog()).GetZone(0)->isVisible());
    int shownZones = 0;
    for (std::size_t i = 0; i < 7; ++i)
        shownZones += Inside(Dialog()).GetZone(i)->isVisible() ? 1 : 0;
    EXPECT_EQ(Dialog().getHeight(), 30 * shownZones);

    const auto validated = RecordInts(Bar(), "FilterValidated");
    JVL::SearchResultComponent* studio = nullptr;
    for (const auto& item : Inside(Dialog()).GetItems())
        if (item->GetFilterName() == "Studio")
            studio = item;
    ASSERT_NE(studio, nullptr);
    mScreen.Click(*studio, studio->getLocalBounds().getCentre());
    EXPECT_EQ(mController->GetPacksFilter()->GetSelectedNames(), std::vector<std::string>{"Studio"});
    EXPECT_EQ(*validated, (std::vector<int>{1, 0}));
    EXPECT_TRUE(Bar().GetStoredText().empty());
    EXPECT_FALSE(Dialog().IsShown());
}

// The bar tells of the active filters the panel shows: none without the
// panel, then the panel's visible names in its order, whatever the
// controller's list holds.
TEST_F(SearchSuggestions, TheActiveFiltersTextReadsThePanelsNames)
{
    ASSERT_TRUE(Build(kBar + DialogXml() +
                      R"(<activefilterscomponent title="Active Filters" x="10" y="260" w="380" h="30" item-h="24")"
                      R"( padding="4" cross="1")" +
                      kFont + "/>" + FilterPanelXml("List Packs Filter") + FilterPanelXml("List Types Filter") +
                      FilterPanelXml("List Designers Filter") + MessagePopupXml()))
        << mBuilder->GetLastError();
    EXPECT_EQ(Bar().GetActiveFiltersText(), "Currently no active filters.");
    mView = std::make_unique<GuiBrowserView>(*mBuilder);
    mController->setBrowserComponent(mView.get());
    EXPECT_EQ(Bar().GetActiveFiltersText(), "Currently  no active filters.");

    auto& panel = dynamic_cast<JVL::ActiveFiltersComponent&>(*mBuilder->FindComponent("Active Filters"));
    panel.FillWithNames({"Studio", "Keys"});
    EXPECT_TRUE(mController->GetActiveFilters().GetNames().empty());
    EXPECT_EQ(Bar().GetActiveFiltersText(), "Currently 2 Active filters : Keys, Studio, ");
    // A filter of the controller the panel does not show is not told of.
    mController->GetPacksFilter()->ToggleFromPanel("Studio", true);
    ASSERT_FALSE(mController->GetActiveFilters().GetNames().empty());
    panel.FillWithNames({"Bass"});
    EXPECT_EQ(Bar().GetActiveFiltersText(), "Currently 1 Active filters : Bass, ");
}

TEST_F(SearchSuggestions, ANameNoCategoryHoldsShowsNothingAndQuotesAreTypedText)
{
    ASSERT_TRUE(Build(kBar + DialogXml())) << mBuilder->GetLastError();
    TypeAndWait("zzzz", false);
    for (std::uint64_t category = 1; category <= 4; ++category)
    {
        EXPECT_TRUE(Dialog().RunCategoryQuery(category, "o'brien").empty());
        EXPECT_TRUE(Dialog().RunCategoryQuery(category, "%').schema--").empty());
    }
    // A category the suggestions do not search.
    EXPECT_TRUE(Dialog().RunCategoryQuery(7, "a").empty());
    // The limits per category: three types and styles, two subtypes and banks.
    EXPECT_LE(Dialog().RunCategoryQuery(1, "").size(), 3u);
    EXPECT_LE(Dialog().RunCategoryQuery(2, "").size(), 2u);
    EXPECT_EQ(Dialog().RunCategoryQuery(4, "").size(), 2u);
}

// The suggestions follow the chosen variation, and all presets again once
// the variation is cleared.
TEST_F(SearchSuggestions, ClearingTheVariationListsTheNamesOfEveryVariationAgain)
{
    ASSERT_TRUE(Build(kBar + DialogXml())) << mBuilder->GetLastError();
    JVL::Database& database = mController->GetDatabase();
    const std::vector<std::string> before = Dialog().RunCategoryQuery(4, "");
    ASSERT_EQ(before.size(), 2u);

    std::vector<std::string> preset;
    std::int32_t columns = -1;
    JVL::AllColumnsTarget target{&preset, &columns};
    database.execute("SELECT pi.key_id, p.name FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack "
                     "WHERE pi.instrument_key = 84 AND pi.hide_in_browser = 0 ORDER BY pi.key_id LIMIT 1",
                     JVL::CollectAllColumnsCallback, &target);
    ASSERT_EQ(preset.size(), 2u);
    ASSERT_EQ(database.execute("INSERT INTO Variations (name, variation_idx, instrument_id) VALUES "
                               "('Only One', 7, 84)",
                               nullptr, nullptr),
              0);
    const std::int64_t variation = Veloran::Inside(database).LastInsertRowId();
    ASSERT_EQ(database.execute("UPDATE Preset_Id SET instrument_variation_key_id = ? WHERE key_id = ?",
                               {JVL::SqlParam(variation), JVL::SqlParam(preset[0])}, nullptr, nullptr),
              0);

    mController->mVariationName = "Only One";
    mController->CheckVariationsOnDB();
    ASSERT_TRUE(mController->mVariationFilterOn);
    EXPECT_EQ(Dialog().RunCategoryQuery(4, ""), std::vector<std::string>{preset[1]});

    mController->mVariationName.clear();
    mController->CheckVariationsOnDB();
    EXPECT_EQ(Dialog().RunCategoryQuery(4, ""), before);
    TypeAndWait("S tu");
    EXPECT_EQ(Suggested(4), std::vector<std::string>{"Studio"});
}

TEST_F(SearchSuggestions, DownSelectsTheFirstSuggestionAndUpFromTheFirstRowReturnsToTheBar)
{
    ASSERT_TRUE(BuildOnBrowserPage()) << mBuilder->GetLastError();
    TypeAndWait("st");
    ASSERT_FALSE(Inside(Dialog()).GetItems().empty());
    EXPECT_EQ(Dialog().SelectedRow(), JVL::SearchResultDialog::kNoRow);
    EXPECT_TRUE(Bar().keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(Dialog().GetSelectedIndex(), 0);
    const std::int32_t firstRow = Dialog().SelectedRow();
    EXPECT_NE(firstRow, JVL::SearchResultDialog::kNoRow);
    // The selected suggestion is drawn in the highlight colour.
    EXPECT_EQ(Dialog().GetItem(0)->mBackgroundColour, Dialog().GetItem(0)->GetHoverColour());
    while (Dialog().SelectedRow() != JVL::SearchResultDialog::kNoRow && Dialog().SelectedRow() != 0)
        Dialog().SelectPreviousRow();
    Dialog().SelectPreviousRow();
    EXPECT_EQ(Dialog().GetSelectedIndex(), -1);

    // Return with nothing selected validates the text.
    const auto validated = RecordInts(Bar(), "FilterValidated");
    Bar().textEditorReturnKeyPressed(Bar().GetEditor());
    EditorWindow::WaitFor([&] { return !validated->empty(); });
    EXPECT_EQ(*validated, (std::vector<int>{1, 0}));
    EXPECT_FALSE(Dialog().IsShown());
    // And moves into the results.
    EXPECT_EQ(mResultList.mFirstRowFocusCount, 1);
}

// Each suggestion is a button to a screen reader; hidden, a selected one
// is drawn in the dialog's own text colour again.
TEST_F(SearchSuggestions, ASuggestionIsAButtonAndHidingGivesTheSelectedOneTheDialogsTextColour)
{
    std::string xml = DialogXml();
    xml.replace(xml.find(" bg-color="), 0, R"( text-color="FF10C010")");
    ASSERT_TRUE(Build(kBar + xml)) << mBuilder->GetLastError();
    TypeAndWait("st");
    ASSERT_FALSE(Inside(Dialog()).GetItems().empty());
    JVL::SearchResultComponent& first = *Dialog().GetItem(0);
    EXPECT_EQ(first.createAccessibilityHandler()->getRole(), juce::AccessibilityRole::button);
    Dialog().SelectNextRow();
    ASSERT_EQ(Dialog().GetSelectedIndex(), 0);
    Dialog().HideResults();
    EXPECT_EQ(first.mTextColour, juce::Colour(0xFF10C010u));
    EXPECT_NE(first.mTextColour, Dialog().mItemTextColour);
}

// Return with a modifier on the bar is the default key handling, which is
// no click: the hidden suggestions stay hidden.
TEST_F(SearchSuggestions, AModifiedReturnOnTheBarOpensNoSuggestions)
{
    ASSERT_TRUE(BuildOnBrowserPage()) << mBuilder->GetLastError();
    TypeAndWait("st");
    for (const juce::ModifierKeys mods :
         {juce::ModifierKeys(juce::ModifierKeys::shiftModifier), juce::ModifierKeys(juce::ModifierKeys::ctrlModifier),
          juce::ModifierKeys(juce::ModifierKeys::altModifier)})
    {
        Dialog().HideResults();
        ASSERT_FALSE(Dialog().IsShown());
        EXPECT_FALSE(Bar().keyPressed(juce::KeyPress(juce::KeyPress::returnKey, mods, 0))) << mods.getRawFlags();
        EXPECT_FALSE(Dialog().IsShown()) << mods.getRawFlags();
    }
}

// The bar's keys need the browser's result list: without the page, or on a
// page without a list, a key is logged and left to others.
TEST_F(SearchSuggestions, WithoutTheBrowsersResultListAKeyIsLoggedAndNotHandled)
{
    ASSERT_TRUE(BuildOnBrowserPage(false)) << mBuilder->GetLastError();
    TypeAndWait("st");
    ASSERT_FALSE(Inside(Dialog()).GetItems().empty());
    struct Case
    {
        const char* name;
        bool page;
        bool list;
    };
    for (const Case& c :
         {Case{"no page", false, false}, Case{"page without list", true, false}, Case{"page with list", true, true}})
    {
        if (c.page && mView == nullptr)
        {
            mView = std::make_unique<GuiBrowserView>(*mBuilder);
            mController->setBrowserComponent(mView.get());
        }
        if (mView != nullptr)
            mView->mResultList = c.list ? &mResultList : nullptr;
        logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ngui debug\n");
        EXPECT_EQ(Bar().keyPressed(juce::KeyPress(juce::KeyPress::downKey)), c.list) << c.name;
        EXPECT_EQ(Dialog().GetSelectedIndex(), c.list ? 0 : -1) << c.name;
        const std::string text = log.Text();
        EXPECT_EQ(text.find("Missing components in SmartSearchBarPresetBrowser::keyPressed.") != std::string::npos,
                  !c.list)
            << c.name << ": " << text;
        if (!c.list)
            EXPECT_NE(text.find(logtest::LevelField("error")), std::string::npos) << text;
    }
}

// Each suggestion is an item of its row, a flex container that places it
// after the one before it; what would end past the row is left out.
TEST_F(SearchSuggestions, TheSuggestionsAreItemsOfTheirRowsFlexLayoutAndOneThatWouldNotFitIsLeftOut)
{
    ASSERT_TRUE(Build(kBar + DialogXml())) << mBuilder->GetLastError();
    TypeAndWait("st");
    const JVL::SearchResultDialog& dialog = Dialog();
    ASSERT_GE(Inside(dialog).GetItems().size(), 2u);
    bool twoInARow = false;
    for (std::size_t i = 0; i < Inside(dialog).GetItems().size(); ++i)
    {
        const JVL::SearchResultComponent& item = *Inside(dialog).GetItems()[i];
        auto* row = dynamic_cast<UI::SmartComponent*>(item.getParentComponent());
        ASSERT_NE(row, nullptr);
        EXPECT_NE(row->FindEntry(&item), nullptr) << item.GetFilterName();
        const int w = 16 * static_cast<int>(item.GetFilterName().size()) + 30;
        EXPECT_EQ(item.mFlexProperties.mAlignSelf, 3);
        EXPECT_EQ(item.mFlexProperties.mMarginRight, 10);
        EXPECT_EQ(item.mFlexProperties.mMaxHeight, 80);
        EXPECT_EQ(item.mFlexProperties.mMinWidth, w);
        EXPECT_EQ(item.getWidth(), w) << item.GetFilterName();
        // Centred on the row at most 80 high.
        EXPECT_EQ(item.getHeight(), 80);
        EXPECT_EQ(item.getBounds().getCentreY(), row->getHeight() / 2);
        // Its text as high as the dialog's item text height.
        EXPECT_NEAR(item.GetScaledFont().getHeight(), 20.0f, 0.5f) << item.GetFilterName();
        // The margins the item does not set stay -1, as for any item made in code.
        if (i == 0 || Inside(dialog).GetItems()[i - 1]->getParentComponent() != row)
            EXPECT_EQ(item.getX(), -1) << item.GetFilterName();
        else
        {
            twoInARow = true;
            EXPECT_EQ(item.getX(), Inside(dialog).GetItems()[i - 1]->getRight() + 10 - 1) << item.GetFilterName();
        }
        EXPECT_LE(item.getRight(), row->getWidth()) << item.GetFilterName();
    }
    EXPECT_TRUE(twoInARow);

    // The second suggestion of a row is left out when the margin and its
    // width after the first one's right edge reach the row's width.
    const std::uint64_t category = Suggested(1).size() >= 2 ? 1 : 3;
    const std::vector<std::string> before = Suggested(category);
    ASSERT_GE(before.size(), 2u);
    const JVL::SearchResultComponent* first = nullptr;
    for (const JVL::SearchResultComponent* item : Inside(dialog).GetItems())
        if (first == nullptr && item->GetCategory() == category)
            first = item;
    const int firstRight = first->getRight();
    const int end = firstRight + 10 + 16 * static_cast<int>(before[1].size()) + 30;
    for (const auto& [width, kept] : {std::pair<int, bool>{end, false}, std::pair<int, bool>{end + 1, true}})
    {
        Dialog().ShowResults("st", 10, 50, width);
        ASSERT_EQ(Dialog().getWidth(), width);
        const std::vector<std::string> shown = Suggested(category);
        EXPECT_EQ(std::find(shown.begin(), shown.end(), before[1]) != shown.end(), kept) << width;
        for (const JVL::SearchResultComponent* item : Inside(Dialog()).GetItems())
            EXPECT_LT(item->getRight(), width) << item->GetFilterName();
    }
}

TEST_F(SearchSuggestions, AMissingPartOfTheDialogStopsTheBuild)
{
    const std::pair<std::string, std::string> cases[] = {
        {kBar, "Mandatory component SearchResultDialog not found."},
        {kBar + DialogXml("Style Filter Result"),
         "SearchResultDialog not all mandatory Results component have been found."},
        {kBar + DialogXml("Designer Filter Zone"),
         "SearchResultDialog not all mandatory Zones component have been found."},
    };
    for (const auto& [xml, error] : cases)
    {
        // A controller with a view goes while the view's panels are there.
        if (mView != nullptr)
            mManager.SetPresetBrowserController(nullptr);
        mScreen.Close();
        mRoot.ClearSmartChildren();
        mBuilder = std::make_unique<MemoryBuilder>(&mRoot, mGenerator, &mManager);
        mBuilder->AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        mBuilder->AddWidgetFactoryRows(JVL::GetFilterPanelFactoryRows());
        mBuilder->AddWidgetFactoryRows(JVL::GetWidgetBasesFactoryRows());
        EXPECT_FALSE(Build(xml));
        EXPECT_NE(mBuilder->GetLastError().find(error), std::string::npos) << mBuilder->GetLastError();
    }
}
} // namespace
