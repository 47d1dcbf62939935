// The browser controller on real database files: filter clicks to result
// rows and their order, search, browsing modes, clearing, orphan clean-up,
// and the controller's own small operations.
#include "basictools/CException.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserControllerReaders.h"
#include "juceveloranlib/src/PresetBrowser/testing/PresetDatabaseGenerator.h"
#include "juceveloranlib/src/PresetBrowser/tests/ControllerTestFixture.h"
#include "juceveloranlib/src/PresetBrowser/tests/FilterTestFakes.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
namespace
{
using Testing::ControllerTest;
using Testing::FakeBrowserView;
using Testing::FakeToolbar;
using Testing::PresetRowInput;
using Veloran::Inside;

// Six presets that the result list tests share. Four are visible presets of instrument 84 and
// differ in type, pack, designer, favourite flag and characteristics, so that each filter splits
// them differently. The tests set filters or model fields, run the list and compare names. Many
// expected values, such as the counts 4, 5, 6 and 8, are worked out from these rows, so a change
// here reaches far.
class ResultFilterTest : public ControllerTest
{
protected:
    void SetUp() override
    {
        // Add and the controller come from the base fixture, so its set-up has to run first.
        ControllerTest::SetUp();
        Add({"Alpha Bass",
             "Pack A",
             true,
             "Bass",
             "Sub Bass",
             "Designer A",
             84,
             0,
             true,
             false,
             "",
             {{"Styles", {"Dark", "Warm"}}}});
        Add({"Beta Lead",
             "Pack A",
             true,
             "Lead",
             "Classic Lead",
             "Designer B",
             84,
             0,
             false,
             false,
             "",
             {{"Styles", {"Dark"}}}});
        Add({"Gamma Pad",
             "Pack B",
             false,
             "Pad",
             "Choir",
             "Designer A",
             84,
             0,
             true,
             false,
             "",
             {{"Styles", {"Warm"}}}});
        Add({"Delta Bass",
             "Pack B",
             false,
             "Bass",
             "Hard Bass",
             "Designer B",
             84,
             0,
             false,
             false,
             "",
             {{"Styles", {"Warm", "Dark"}}, {"Genres", {"Techno"}}}});
        // This preset and the next share type, pack and designer with Alpha Bass. If the hidden
        // flag or the instrument were not checked, they would turn up in the filter tests beside
        // it.
        Add({"Hidden Bass", "Pack A", true, "Bass", "Sub Bass", "Designer A", 84, 0, false, true});
        Add({"Other Instrument", "Pack A", true, "Bass", "Sub Bass", "Designer A", 2, 0});
    }
};

// Of the six presets the hidden one and the one of instrument 2 are left out, and the other four
// come in the order of their names.
TEST_F(ResultFilterTest, NoFilterListsVisiblePresetsOfTheProductByName)
{
    Refilter();
    EXPECT_EQ(ResultNames(), (std::vector<std::string>{"Alpha Bass", "Beta Lead", "Delta Bass", "Gamma Pad"}));
}

// Several types are alternatives, but several characteristics must all be present: Dark and Warm
// leave out Beta Lead, which has Dark alone. Different kinds of filter narrow each other, so Bass
// with Pack B leaves Delta Bass.
TEST_F(ResultFilterTest, FilterClicksGiveTheMatchingRows)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> types;
        std::vector<std::string> packs;
        std::vector<std::string> characteristics;
        std::vector<std::string> designers;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {"one type", {"Bass"}, {}, {}, {}, {"Alpha Bass", "Delta Bass"}},
        {"two types are alternatives", {"Bass", "Lead"}, {}, {}, {}, {"Alpha Bass", "Delta Bass", "Beta Lead"}},
        {"pack and type", {"Bass"}, {"Pack B"}, {}, {}, {"Delta Bass"}},
        {"one characteristic", {}, {}, {"Warm"}, {}, {"Alpha Bass", "Gamma Pad", "Delta Bass"}},
        {"two characteristics need both", {}, {}, {"Dark", "Warm"}, {}, {"Alpha Bass", "Delta Bass"}},
        {"designer and characteristic", {}, {}, {"Dark"}, {"Designer B"}, {"Beta Lead", "Delta Bass"}},
        {"nothing matches", {"Pad"}, {"Pack A"}, {}, {}, {}},
    };
    for (const Case& c : cases)
    {
        // Each case sets all four selections, the empty ones too, so that nothing is carried over
        // from the case before.
        mController->ClearAllFilters(false);
        mController->GetTypesFilter()->SetSelection(c.types, false);
        mController->GetPacksFilter()->SetSelection(c.packs, false);
        mController->GetCharacteristicsFilter()->SetSelection(c.characteristics, false);
        mController->GetDesignersFilter()->SetSelection(c.designers, false);
        Refilter();
        EXPECT_EQ(ResultSet(), c.expected) << c.what;
    }
}

TEST_F(ResultFilterTest, AClickOnAFilterRerunsTheList)
{
    auto view = FakeBrowserView::WithAllPanels();
    mController->setBrowserComponent(view.get());
    mController->SetBrowserOpen(true);
    // Opening the browser builds the list once by itself, so the count is taken after it. One
    // toggle must then add exactly one build.
    const int before = view->mBuildCount;
    mController->GetTypesFilter()->ToggleSelected("Lead", false, true);
    EXPECT_EQ(view->mBuildCount, before + 1);
    EXPECT_EQ(view->mRows, std::vector<std::string>{"Beta Lead"});
    EXPECT_GE(view->mRevealCount, 1);
    // The choice is a usage event of revision 1 with the name as its text.
    ASSERT_FALSE(mManager.mStats.empty());
    const std::string& stat = mManager.mStats.back();
    EXPECT_EQ(stat.rfind("Filter|", 0), 0u) << stat;
    const std::string tail = "|\"Lead\"|1";
    // The length is checked first because the subtraction below is unsigned and would wrap around
    // for a shorter text.
    ASSERT_GE(stat.size(), tail.size());
    EXPECT_EQ(stat.substr(stat.size() - tail.size()), tail);
}

// Joining the characteristics gives one row for each matching link of a preset. Grouping by preset
// and asking for a count of 2 keeps those that have both chosen names. The group has to stand
// last, since a condition added after HAVING would no longer belong to WHERE.
TEST_F(ResultFilterTest, CharacteristicsGroupEndsTheBaseCondition)
{
    mController->GetCharacteristicsFilter()->SetSelection({"Dark", "Warm"}, false);
    Refilter();
    const std::string& base =
        Veloran::Inside<Veloran::JuceVeloranLib::PresetBrowserController>(*mController).GetLastBaseCondition();
    const std::string tail = " GROUP BY pi.key_id HAVING COUNT(pi.key_id) = 2 ";
    ASSERT_GE(base.size(), tail.size());
    EXPECT_EQ(base.substr(base.size() - tail.size()), tail);
    // Calling rfind with position 0 is a test for how the text starts.
    EXPECT_EQ(base.rfind(" WHERE ", 0), 0u);
}

// Both sides are compared without blanks and in lower case: "Big Lead" becomes "biglead", which is
// in "BigLead" and "big lead" and also in the comment of Plain. "Bigger Lead" becomes "biggerlead"
// and does not contain it.
TEST_F(ResultFilterTest, SearchIgnoresBlanksAndCaseInNameAndComment)
{
    Add({"BigLead", "Pack C"});
    Add({"big lead", "Pack C"});
    PresetRowInput commented{"Plain", "Pack C"};
    commented.comment = "A Big Lead for the night";
    Add(commented);
    PresetRowInput other{"Bigger Lead", "Pack C"};
    Add(other);
    mController->SetSearchText("Big Lead");
    Refilter();
    EXPECT_EQ(ResultSet(), (std::set<std::string>{"BigLead", "big lead", "Plain"}));
    // Name matches come before comment matches.
    EXPECT_EQ(ResultNames().back(), "Plain");
    // The usage event holds the text as it was typed, not its lower-case form, and it is recorded
    // once.
    EXPECT_EQ(mManager.mStats, std::vector<std::string>{"Filter|Search|\"Big Lead\"|1"});
}

// The preset and pack names contain quotes, semicolons and SQL statements. They have to be found
// as they stand, by search and by selection, without ending the literal they are placed in.
TEST_F(ResultFilterTest, HostileSearchTextAndNamesAreOnlyText)
{
    const std::string hostile = "O'Brien\"; DROP TABLE Preset_Id; --";
    Add({hostile, "Pack 'Q'; DELETE FROM Packs"});
    mController->SetSearchText("o'brien\"; drop");
    Refilter();
    EXPECT_EQ(ResultNames(), std::vector<std::string>{hostile});
    // The search text is emptied first, so that the next result depends on the pack selection
    // alone.
    mController->SetSearchText("");
    mController->GetPacksFilter()->SetSelection({"Pack 'Q'; DELETE FROM Packs"}, false);
    Refilter();
    EXPECT_EQ(ResultNames(), std::vector<std::string>{hostile});
    // Pack A is still there, so the DELETE inside the pack name was treated as text.
    EXPECT_TRUE(mController->PackNameExists("Pack A"));
    // LIKE wildcards in the text keep their meaning.
    mController->GetPacksFilter()->ClearSelection(false);
    mController->SetSearchText("%");
    Refilter();
    // A single % matches any name, so all visible presets of the product are listed: four from the
    // fixture and the one added here.
    EXPECT_EQ(ResultSet().size(), 5u);
}

// Random texts are searched twice, through the controller and through a query with a bound value,
// and the number of rows has to agree. Binding needs no quoting, so a mistake in the quoting of
// the controller's SQL text would show as a difference or an error.
TEST_F(ResultFilterTest, AnySearchTextGivesTheRowsOfABoundLikeQuery)
{
    Add({"Semi;colon 'quoted' %100_x", "Pack C"});
    Add({"Back\\slash \"double\"", "Pack C"});
    // The alphabet mixes blanks, LIKE wildcards, quotes, a backslash and the zero character. Its
    // last two bytes form one UTF-8 character but are drawn separately, so a search text may hold
    // half a character.
    const std::string alphabet = std::string("ab %_'\";\\-()xyzAB", 18) + std::string(1, '\0') + "\xc3\xa9";
    // The fixed seed gives the same texts in each run, so a failing round can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 150; ++round)
    {
        std::string text;
        const std::size_t length = 1 + random() % 6;
        for (std::size_t i = 0; i < length; ++i)
            text.push_back(alphabet[random() % alphabet.size()]);
        // The expected pattern is built here by hand, without the function the controller uses, so
        // that both cannot share a mistake. Blanks and zero characters are dropped and the rest is
        // put in lower case. The cast to unsigned char is needed because tolower is undefined for
        // negative values.
        std::string pattern = "%";
        for (const char c : text)
            if (c != ' ' && c != '\0')
                pattern.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        pattern += "%";
        // The number in ?1 lets one bound value serve both comparisons. The other two conditions
        // repeat what the list itself requires: visible, and of instrument 84.
        const std::int32_t expected = Model().mDatabase.ExecuteInt(
            "SELECT COUNT(*) FROM Preset_Id pi WHERE pi.hide_in_browser = 0 AND pi.instrument_key = 84 AND "
            "(REPLACE(LOWER(pi.name), ' ', '') LIKE ?1 OR REPLACE(LOWER(pi.comment), ' ', '') LIKE ?1)",
            {pattern});
        mController->SetSearchText(text);
        Refilter();
        EXPECT_EQ(static_cast<std::int32_t>(Model().mResults.size()), expected) << text;
    }
    // Six presets of the fixture and the two added here: no search text has removed or added a
    // row.
    EXPECT_EQ(Model().mDatabase.ExecuteInt("SELECT COUNT(*) FROM Preset_Id"), 8);
}

// A run limited to one row uses the current filters for its result but does not replace the stored
// base condition, which stays that of the last full run.
TEST_F(ResultFilterTest, LimitToOneKeepsTheBaseCondition)
{
    Refilter();
    const std::string base =
        Veloran::Inside<Veloran::JuceVeloranLib::PresetBrowserController>(*mController).GetLastBaseCondition();
    Model().mLimitToOne = true;
    mController->GetTypesFilter()->SetSelection({"Lead"}, false);
    Refilter();
    EXPECT_EQ(ResultNames(), std::vector<std::string>{"Beta Lead"});
    EXPECT_EQ(Veloran::Inside<Veloran::JuceVeloranLib::PresetBrowserController>(*mController).GetLastBaseCondition(),
              base);
    mController->GetTypesFilter()->ClearSelection(false);
    mController->GetCharacteristicsFilter()->SetSelection({"Dark", "Warm"}, false);
    Refilter();
    // Alpha Bass and Delta Bass both have the two characteristics, so the single row shows the
    // limit at work. This selection would also have added a group to the base condition, which is
    // still unchanged.
    EXPECT_EQ(ResultNames().size(), 1u);
    EXPECT_EQ(Veloran::Inside<Veloran::JuceVeloranLib::PresetBrowserController>(*mController).GetLastBaseCondition(),
              base);
}

// Mode 1 lists the favourites, Alpha Bass and Gamma Pad. Mode 3 lists the presets whose third
// value in the fixture is false, the two of Pack B. Mode 2 lists the presets linked to the
// selected tag.
TEST_F(ResultFilterTest, BrowsingModes)
{
    Model().mBrowsingMode = 1;
    Refilter();
    EXPECT_EQ(ResultSet(), (std::set<std::string>{"Alpha Bass", "Gamma Pad"}));
    Model().mBrowsingMode = 3;
    Refilter();
    EXPECT_EQ(ResultSet(), (std::set<std::string>{"Gamma Pad", "Delta Bass"}));

    // Tag mode: the presets of the current tag.
    Model().mDatabase.execute("INSERT INTO Tags_V2 (name, display_name, idx, show_in_menu, color) VALUES "
                              "('Red''s', 'Red', 0, 1, 'FF0000')",
                              nullptr, nullptr);
    // The tag table is joined without a condition, so Beta Lead is linked to each tag present at
    // this point.
    Model().mDatabase.execute("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) SELECT pi.key_id, "
                              "t.key_id, '1' FROM Preset_Id pi, Tags_V2 t WHERE pi.name = 'Beta Lead'",
                              nullptr, nullptr);
    // The selection uses the name of the tag and not its display name, "Red". The quote in it
    // shows that the name is also escaped when the list is queried.
    mController->GetTagsController().mSelectedTag = "Red's";
    Model().mBrowsingMode = 2;
    Refilter();
    EXPECT_EQ(ResultNames(), std::vector<std::string>{"Beta Lead"});
}

// Descending order reverses the names. With favourites first the list has two parts, each sorted
// by name: Alpha Bass and Gamma Pad, then Beta Lead and Delta Bass.
TEST_F(ResultFilterTest, SortOrderFollowsTheSearchState)
{
    Model().mSortDescending = true;
    Refilter();
    EXPECT_EQ(ResultNames(), (std::vector<std::string>{"Gamma Pad", "Delta Bass", "Beta Lead", "Alpha Bass"}));
    Model().mSortDescending = false;
    Model().mFavoritesFirst = true;
    Refilter();
    EXPECT_EQ(ResultNames(), (std::vector<std::string>{"Alpha Bass", "Gamma Pad", "Beta Lead", "Delta Bass"}));
}

// The view asks for another update while its list is being built. Without the guard each build
// would start the next without end. The inner call has to return without building, so the callback
// runs once and the build count stays at 1.
TEST_F(ResultFilterTest, ListUpdateIsNotReentrant)
{
    auto view = FakeBrowserView::WithAllPanels();
    mController->setBrowserComponent(view.get());
    int nested = 0;
    view->mOnBuild = [&] {
        ++nested;
        mController->UpdatePresetList(true, true);
    };
    mController->UpdatePresetList(true, true);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(view->mBuildCount, 1);
    // The guard is released afterwards.
    view->mOnBuild = nullptr;
    mController->UpdatePresetList(false, false);
    EXPECT_EQ(view->mBuildCount, 2);
    // The second update passes false and does not reveal the selection, and the nested call did
    // not either, so the one reveal belongs to the first update.
    EXPECT_EQ(view->mRevealCount, 1);
}

// The user's mode 1 would give two favourites, but the store listing shows all four visible
// presets. The three model fields have to keep their values, so that the user's own list can
// return once the store is closed.
TEST_F(ResultFilterTest, StoreListingIgnoresTheUsersModeAndKeepsIt)
{
    Model().mBrowsingMode = 1;
    Model().mFavoritesFirst = true;
    Model().mFeaturedOrder = true;
    mManager.mStoreShown = true;
    Refilter();
    EXPECT_EQ(ResultSet().size(), 4u);
    EXPECT_EQ(Model().mBrowsingMode, 1);
    EXPECT_TRUE(Model().mFavoritesFirst);
    EXPECT_TRUE(Model().mFeaturedOrder);
}

// A filtered query becomes the search state: the next list update lists the same rows.
TEST_F(ResultFilterTest, AFilteredListIsKeptByTheNextListUpdate)
{
    // All four visible names contain an "a", so this call shows the order and not the selection.
    // The checks below show that both the text and the descending order end up in the model.
    mController->filterPresetList("a", 0, false, false, 1, true, 0, false);
    const std::vector<std::string> filtered = ResultNames();
    EXPECT_EQ(filtered, (std::vector<std::string>{"Gamma Pad", "Delta Bass", "Beta Lead", "Alpha Bass"}));
    EXPECT_EQ(Model().mSearchText, "a");
    EXPECT_TRUE(Model().mSortDescending);
    mController->filterPresetList("lead", 0, false, false, 1, false, 0, false);
    EXPECT_EQ(ResultNames(), std::vector<std::string>{"Beta Lead"});
    // Refilter is given no text here. It finds Beta Lead again because the search state in the
    // model still holds "lead".
    Refilter();
    EXPECT_EQ(ResultNames(), std::vector<std::string>{"Beta Lead"});
}

// With 24 rows a shuffle that leaves all of them in place is extremely unlikely, and one changed
// order in five attempts is enough. The names are compared as sets, so a lost row would show while
// a new order does not matter.
TEST_F(ResultFilterTest, RandomModeKeepsTheRowsAndChangesTheOrder)
{
    for (int i = 0; i < 20; ++i)
        Add({"Extra " + std::to_string(i), "Pack C"});
    Refilter();
    const std::vector<std::string> ordered = ResultNames();
    mController->mRandomPresetMode = true;
    bool changed = false;
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        Refilter();
        const std::vector<std::string> shuffled = ResultNames();
        EXPECT_EQ(std::set<std::string>(shuffled.begin(), shuffled.end()),
                  std::set<std::string>(ordered.begin(), ordered.end()));
        changed = changed || shuffled != ordered;
    }
    EXPECT_TRUE(changed);
    // Switching the mode off must bring back the sorted order, so the shuffle may not leave a
    // lasting trace in the model.
    mController->mRandomPresetMode = false;
    Refilter();
    EXPECT_EQ(ResultNames(), ordered);
}

// With false, the search text and the type selection are cleared, but the sound bank selection
// stays and the old rows remain. With true, the sound banks are cleared too and the list is run
// again, which gives all four visible presets.
TEST_F(ResultFilterTest, ClearAllFilters)
{
    auto view = FakeBrowserView::WithAllPanels();
    mController->setBrowserComponent(view.get());
    mController->GetTypesFilter()->SetSelection({"Bass"}, false);
    Veloran::Inside(*mController).GetSoundBanksController().SetSelection({"Pack A"}, false);
    mController->SetSearchText("alpha");
    Refilter();
    const std::vector<std::string> rows = ResultNames();
    ASSERT_EQ(rows, std::vector<std::string>{"Alpha Bass"});
    // Signals sent during the set-up are dropped, so that the comparison below sees those of the
    // clearing alone, in their exact order.
    view->mSignals.clear();

    mController->ClearAllFilters(false);
    EXPECT_TRUE(Model().mSearchText.empty());
    EXPECT_TRUE(mController->GetTypesFilter()->GetSelectedSet().empty());
    EXPECT_EQ(Veloran::Inside(*mController).GetSoundBanksController().GetSelectedSet(),
              std::set<std::string>{"Pack A"});
    EXPECT_EQ(ResultNames(), rows);
    EXPECT_EQ(view->mSignals, (std::vector<std::string>{"clearsearch", "bank0", "select-1"}));

    mController->ClearAllFilters(true);
    EXPECT_TRUE(Veloran::Inside(*mController).GetSoundBanksController().GetSelectedSet().empty());
    EXPECT_EQ(ResultSet().size(), 4u);
}

TEST_F(ResultFilterTest, OrphanEntriesAreRemoved)
{
    // No preset uses this type or the designer on the next line, so both are entries that the
    // clean-up has to remove.
    Model().GetOrAddType("Organ");
    Model().GetOrAddSoundDesigner("Nobody");
    Model().mDatabase.execute("INSERT INTO Tags_V2 (name, display_name, idx, show_in_menu, color) VALUES "
                              "('Gone', 'Gone', 0, 1, 'FF0000')",
                              nullptr, nullptr);
    Model().mDatabase.execute("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) SELECT pi.key_id, "
                              "t.key_id, '1' FROM Preset_Id pi, Tags_V2 t WHERE pi.name = 'Beta Lead'",
                              nullptr, nullptr);
    Model().mDatabase.execute("DELETE FROM Tags_V2 WHERE name = 'Gone'", nullptr, nullptr);
    // Deleting the tag must leave its link row behind. If it went along with the tag, the zero
    // expected after the clean-up would prove nothing.
    ASSERT_EQ(Model().mDatabase.ExecuteInt("SELECT COUNT(*) FROM Preset_Tags_V2"), 1);

    mController->DeleteOrphanEntries(true);
    EXPECT_EQ(Model().mDatabase.ExecuteInt("SELECT COUNT(*) FROM Types_V2 WHERE name = 'Organ'"), 0);
    EXPECT_EQ(Model().mDatabase.ExecuteInt("SELECT COUNT(*) FROM Sound_Designers WHERE name = 'Nobody'"), 0);
    EXPECT_EQ(Model().mDatabase.ExecuteInt("SELECT COUNT(*) FROM Preset_Tags_V2"), 0);
    // Bass and Dark are still used by presets. They guard against a clean-up that removes too
    // much.
    EXPECT_EQ(Model().mDatabase.ExecuteInt("SELECT COUNT(*) FROM Types_V2 WHERE name = 'Bass'"), 1);
    EXPECT_EQ(Model().mDatabase.ExecuteInt("SELECT COUNT(*) FROM Characteristics WHERE name = 'Dark'"), 1);
}

TEST_F(ResultFilterTest, MatchingNamesFollowTheOtherFilters)
{
    mController->SetBrowserOpen(true);
    mController->GetTypesFilter()->SetSelection({"Lead"}, false);
    Refilter();
    // Packs and designers of the Lead presets; the types themselves are
    // not restricted by their own selection.
    EXPECT_EQ(MatchingNamesOf(*mController->GetPacksFilter()), std::set<std::string>{"Pack A"});
    EXPECT_EQ(MatchingNamesOf(*mController->GetDesignersFilter()), std::set<std::string>{"Designer B"});
    EXPECT_EQ(MatchingNamesOf(*mController->GetTypesFilter()), (std::set<std::string>{"Bass", "Lead", "Pad"}));
    // Beta Lead is the one Lead preset that is listed, and its characteristics are Dark alone.
    EXPECT_EQ(Veloran::Inside(static_cast<Veloran::JuceVeloranLib::SmartFilledController&>(
                                  *mController->GetCharacteristicsFilter()))
                  .GetMatchingNames(),
              std::set<std::string>{"Dark"});
    // All four subtypes remain although Lead is selected: the selected type does not restrict the
    // subtypes, just as it does not restrict the types.
    EXPECT_EQ(MatchingNamesOf(*mController->GetSubtypesFilter()),
              (std::set<std::string>{"Choir", "Classic Lead", "Hard Bass", "Sub Bass"}));

    // Types and subtypes of the presets in the selected pack; a preset
    // without a subtype row adds its type only.
    Add({"No Subtype", "Pack B", false, "Keys", "Bell"});
    Model().mDatabase.execute("UPDATE Preset_Id SET subtype_v2 = 9999 WHERE name = 'No Subtype'", nullptr, nullptr);
    mController->GetTypesFilter()->ClearSelection(false);
    mController->GetPacksFilter()->SetSelection({"Pack B"}, false);
    Refilter();
    EXPECT_EQ(MatchingNamesOf(*mController->GetTypesFilter()), (std::set<std::string>{"Bass", "Keys", "Pad"}));
    // Bell is missing because the preset's subtype link now leads to no row, whereas its type Keys
    // was found above.
    EXPECT_EQ(MatchingNamesOf(*mController->GetSubtypesFilter()), (std::set<std::string>{"Choir", "Hard Bass"}));
}

// No preset has the name "marker". Where it survives a run the filter was not counted again, and
// where it is gone the names were computed anew. This is how the test tells the two cases apart.
TEST_F(ResultFilterTest, OnlyTheShownFilterGetsItsMatchingNames)
{
    mController->SetBrowserOpen(true);
    mController->SetFilterVisible(BrowserFilter::Types, 1);
    mController->GetPacksFilter()->SetMatchingNames({"marker"});
    mController->GetTypesFilter()->SetMatchingNames({"marker"});
    mController->GetPacksFilter()->SetSelection({"Pack B"}, false);
    Refilter();
    EXPECT_EQ(MatchingNamesOf(*mController->GetPacksFilter()), std::set<std::string>{"marker"});
    // The presets of Pack B are Gamma Pad and Delta Bass, hence the types Bass and Pad.
    EXPECT_EQ(MatchingNamesOf(*mController->GetTypesFilter()), (std::set<std::string>{"Bass", "Pad"}));

    // With this no panel is open, so the next run must leave the types alone as well.
    mController->SetFilterVisible(BrowserFilter::Types, 0);
    mController->GetTypesFilter()->SetMatchingNames({"marker"});
    Refilter();
    EXPECT_EQ(MatchingNamesOf(*mController->GetTypesFilter()), std::set<std::string>{"marker"});

    // A panel that opens counts anew; one shown once more while open keeps
    // what it has; opening another closes it, so it counts anew after.
    struct Step
    {
        const char* what;
        BrowserFilter filter;
        bool typesCounted;
    };
    // The steps build on each other and have to stay in this order: Types starts closed from
    // above, opens, is shown again while open, is closed by Packs and then opens once more.
    for (const Step& step : {Step{"shown again after closing", BrowserFilter::Types, true},
                             Step{"shown once more while open", BrowserFilter::Types, false},
                             Step{"another panel opened", BrowserFilter::Packs, false},
                             Step{"opened after another closed it", BrowserFilter::Types, true}})
    {
        SCOPED_TRACE(step.what);
        mController->GetTypesFilter()->SetMatchingNames({"marker"});
        mController->SetFilterVisible(step.filter, 1);
        const std::set<std::string> expected =
            step.typesCounted ? std::set<std::string>{"Bass", "Pad"} : std::set<std::string>{"marker"};
        EXPECT_EQ(MatchingNamesOf(*mController->GetTypesFilter()), expected);
        // The two panels exclude each other: after each step the one just shown is visible and the
        // other is not.
        EXPECT_EQ(mController->GetTypesFilter()->mFilterVisible, step.filter == BrowserFilter::Types);
        EXPECT_EQ(mController->GetPacksFilter()->mFilterVisible, step.filter == BrowserFilter::Packs);
    }
}

// One selected type does not count as an active filter but two do, while a single designer or a
// search text is enough.
TEST_F(ResultFilterTest, ActiveFiltersAndTheirCount)
{
    EXPECT_FALSE(mController->HasActiveFilters());
    mController->GetTypesFilter()->SetSelection({"Bass"}, false);
    EXPECT_FALSE(mController->HasActiveFilters());
    mController->GetTypesFilter()->SetSelection({"Bass", "Lead"}, false);
    EXPECT_TRUE(mController->HasActiveFilters());
    mController->GetTypesFilter()->ClearSelection(false);
    mController->GetDesignersFilter()->SetSelection({"Designer A"}, false);
    EXPECT_TRUE(mController->HasActiveFilters());
    mController->GetDesignersFilter()->ClearSelection(false);
    mController->SetSearchText("x");
    EXPECT_TRUE(mController->HasActiveFilters());
    // The total counts all six rows, including the hidden one and the one of the other instrument.
    EXPECT_EQ(mController->CountAllPresets(), 6u);
    // The search text "x" occurs in none of the names, yet five are counted, so this number is not
    // narrowed by the search text.
    EXPECT_EQ(mController->CountFilteredPresets(), 5u);
}

// Mode 3 leaves the two presets of Pack B, and the filters and the sound banks offer just the
// names that occur in them.
TEST_F(ResultFilterTest, PanelNamesFollowTheBrowsingMode)
{
    Model().mBrowsingMode = 3;
    mController->SetBrowserOpen(true);
    EXPECT_EQ(mController->GetPacksFilter()->GetNames(), std::vector<std::string>{"Pack B"});
    EXPECT_EQ(mController->GetTypesFilter()->GetNames(), (std::vector<std::string>{"Bass", "Pad"}));
    EXPECT_EQ(Veloran::Inside(*mController).GetSoundBanksController().GetNames(), std::vector<std::string>{"Pack B"});

    // In tag mode the panels' names are not restricted to the tag.
    Model().mBrowsingMode = 2;
    mController->GetTagsController().mSelectedTag = "Nothing tagged";
    // A changed mode does not reach the names by itself here; this call computes them again. The
    // selected tag has no presets, so the list is empty while the panels still offer all three
    // types.
    mController->UpdateSmartFilledControllers(false);
    EXPECT_EQ(mController->GetTypesFilter()->GetNames(), (std::vector<std::string>{"Bass", "Lead", "Pad"}));
    Refilter();
    EXPECT_TRUE(ResultNames().empty());
}

TEST_F(ResultFilterTest, FilterEnablingIsReapplied)
{
    auto view = FakeBrowserView::WithAllPanels();
    mController->setBrowserComponent(view.get());
    mController->GetTypesFilter()->SetEnabled(false);
    // The record is cleared after disabling the filter, so the single false below was sent by
    // RefreshFilterEnabling and not by SetEnabled.
    view->Panel("List Types Filter")->mShown.clear();
    mController->RefreshFilterEnabling();
    EXPECT_EQ(view->Panel("List Types Filter")->mShown, std::vector<bool>{false});
    EXPECT_EQ(view->Panel("List Packs Filter")->mShown, std::vector<bool>{true});
}

// Rows 0 to 4 are favourites. With mode 1 they are shuffled among themselves and have to stay in
// the first five places, ahead of the other seven.
TEST(RandomOrder, LikedModeKeepsFavouritesAhead)
{
    std::vector<PresetResultRow> rows(12);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        rows[i].mId.mName = std::to_string(i);
        rows[i].mId.mFavorite = i < 5;
    }
    // The fixed seed makes the orders repeatable. Ten attempts share one engine, so each continues
    // its sequence and does not repeat the first order.
    std::mt19937 engine(7);
    bool moved = false;
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        std::vector<PresetResultRow> shuffled = rows;
        ShuffleResults(shuffled, 1, engine);
        std::set<std::string> head;
        std::set<std::string> tail;
        for (std::size_t i = 0; i < shuffled.size(); ++i)
        {
            (i < 5 ? head : tail).insert(shuffled[i].mId.mName);
            moved = moved || shuffled[i].mId.mName != rows[i].mId.mName;
        }
        EXPECT_EQ(head, (std::set<std::string>{"0", "1", "2", "3", "4"}));
        // Twelve rows less five favourites leave seven. The tail is a set, so a row that was
        // doubled in place of another would make it smaller.
        EXPECT_EQ(tail.size(), 7u);
        EXPECT_EQ(tail.count("4"), 0u);
    }
    EXPECT_TRUE(moved);

    // An empty list and a list of one row are the smallest inputs. They have nothing to swap and
    // must come through without a change in size.
    std::vector<PresetResultRow> none;
    ShuffleResults(none, 0, engine);
    std::vector<PresetResultRow> one(1);
    ShuffleResults(one, 1, engine);
    EXPECT_EQ(one.size(), 1u);
}

// ---------------------------------------------------------------- controller basics

TEST_F(ControllerTest, InitialisesTheFiltersWithTheirSettings)
{
    // The display name is not public, so it is read through Inside. Packs and sound banks are
    // separate filters that carry the same name, "Banks".
    const auto displayName = [](const SmartFilledController& filter) { return Inside(filter).GetDisplayName(); };
    EXPECT_EQ(displayName(*mController->GetPacksFilter()), "Banks");
    EXPECT_EQ(displayName(*mController->GetTypesFilter()), "Types");
    EXPECT_EQ(displayName(*mController->GetCharacteristicsFilter()), "Styles");
    EXPECT_EQ(displayName(*mController->GetVariationsFilter()), "Instruments");
    EXPECT_EQ(displayName(*mController->GetDesignersFilter()), "Sound Designers");
    EXPECT_EQ(displayName(Veloran::Inside(*mController).GetSoundBanksController()), "Banks");
    // The expected value comes from the same table that describes the products, so the test holds
    // for a product with variations as well as for one without an entry.
    const auto variations = InstrumentVariations.find(OwnInstrumentIndex);
    EXPECT_EQ(mController->IsVariationsFilterOffered(),
              variations != InstrumentVariations.end() && variations->second.visibleInBrowser);
    EXPECT_FALSE(mController->IsEffectProduct());
}

TEST_F(ControllerTest, InitShowsTheVariationViewsAsTheProductOffersThem)
{
    const auto variations = InstrumentVariations.find(OwnInstrumentIndex);
    const bool offered = variations != InstrumentVariations.end() && variations->second.visibleInBrowser;
    PresetBrowserController fresh((mFolder / "fresh.db3").string(), &mManager,
                                  std::vector<std::string>{"Corvane DORER"});
    // Views attached before Init, each showing the other way.
    Testing::RecordingView panel;
    Testing::RecordingView home;
    // Both views start in the state opposite to the expected one. Init has to change them, and a
    // view it does not touch fails the test.
    panel.mVisible = home.mVisible = !offered;
    fresh.GetVariationsFilter()->AttachComponent(&panel);
    fresh.GetVariationsFilter()->SetHomeComponentView(&home);
    fresh.Init(false);
    EXPECT_EQ(panel.mVisible, offered);
    EXPECT_EQ(home.mVisible, offered);
    // The views are declared after the controller and are therefore destroyed before it. They are
    // detached while they still exist.
    fresh.GetVariationsFilter()->DetachComponents();
}

// The work is put off until the browser is first opened. That one opening fills the names, the
// panel and the list, and further requests find them ready.
TEST_F(ControllerTest, BrowserOpenComputesTheFilterNamesOnce)
{
    Add({"One"});
    auto view = FakeBrowserView::WithAllPanels();
    mController->setBrowserComponent(view.get());
    // Before the browser was shown nothing is computed.
    mController->UpdateSmartFilledControllers(true);
    EXPECT_EQ(view->mBuildCount, 0);
    EXPECT_TRUE(mController->GetTypesFilter()->GetNames().empty());

    mController->SetBrowserOpen(true);
    EXPECT_EQ(view->mBuildCount, 1);
    EXPECT_EQ(mController->GetTypesFilter()->GetNames(), std::vector<std::string>{"Bass"});
    EXPECT_EQ(view->Panel("List Types Filter")->mFilled, std::vector<std::string>{"Bass"});
    // Neither a second opening nor the explicit request may build the list again, so the count
    // stays at 1.
    mController->SetBrowserOpen(true);
    mController->EnsureFilterCountsReady();
    EXPECT_EQ(view->mBuildCount, 1);

    mController->GetTypesFilter()->SetSelection({"Bass"}, false);
    // Closing lets go of the view and of the attached panels. The selection and the result rows
    // belong to the controller and the model and stay as they were.
    mController->SetBrowserOpen(false);
    EXPECT_EQ(mController->GetBrowser(), nullptr);
    EXPECT_TRUE(mController->GetTypesFilter()->GetComponents().empty());
    EXPECT_EQ(mController->GetTypesFilter()->GetSelectedSet(), std::set<std::string>{"Bass"});
    EXPECT_EQ(ResultNames(), std::vector<std::string>{"One"});
}

// Panels are found by their names and tied to the matching filter. A panel name that is changed in
// the view has to be changed in the wiring too.
TEST_F(ControllerTest, WiringAttachesEveryPanelFound)
{
    auto view = FakeBrowserView::WithAllPanels();
    mController->setBrowserComponent(view.get());
    EXPECT_EQ(view->mActive->mOwnerList, &mController->GetActiveFilters());
    EXPECT_EQ(view->Panel("Grid Packs Filter")->mController, mController->GetPacksFilter());
    EXPECT_TRUE(view->Panel("Grid Packs Filter")->mSelectedOnly);
    EXPECT_EQ(view->Panel("List Subtypes Filter")->mController, mController->GetSubtypesFilter());
    EXPECT_EQ(view->Panel("Browser Sound Banks Filter")->mController,
              &Veloran::Inside(*mController).GetSoundBanksController());
    EXPECT_EQ(view->Panel("Grid Characteristics Genres Filter")->mController, mController->GetCharacteristicsFilter());
    EXPECT_FALSE(view->Panel("Grid Characteristics Genres Filter")->mSelectedOnly);
    EXPECT_EQ(mController->GetCharacteristicsFilter()->GetTypeComponents().size(), 3u);
    // The home panel has already been filled once by the wiring, although the browser has not been
    // opened in this test.
    EXPECT_EQ(view->Panel("Home Types Filter")->mFillCount, 1);
    EXPECT_EQ(mController->GetTypesFilter()->GetComponents().size(), 2u);
}

TEST_F(ControllerTest, WiringNeedsOnePacksAndOneTypesPanel)
{
    FakeBrowserView gridsOnly;
    gridsOnly.AddPanel("Grid Packs Filter");
    gridsOnly.AddPanel("Grid Types Filter");
    // Either the list or the grid form of the panel will do, so a view with the two grids is
    // accepted.
    EXPECT_NO_THROW(mController->setBrowserComponent(&gridsOnly));

    FakeBrowserView noTypes;
    noTypes.AddPanel("List Packs Filter");
    try
    {
        // FAIL in the try block catches the case where nothing is thrown. The message has to give
        // both accepted panel names.
        mController->setBrowserComponent(&noTypes);
        FAIL() << "no exception";
    }
    catch (const CException& e)
    {
        EXPECT_NE(std::string(e.what()).find(
                      "SmartFilledComponent named \"List Types Filter\" or \"Grid Types Filter\" not found"),
                  std::string::npos)
            << e.what();
    }
    // The view is stored before its panels are checked, so after the exception the controller
    // still holds the view whose wiring failed.
    EXPECT_EQ(mController->GetBrowser(), &noTypes);

    FakeBrowserView noPacks;
    try
    {
        // This view lacks both panels, and the message speaks of packs. The packs panel is thus
        // checked before the types panel.
        mController->setBrowserComponent(&noPacks);
        FAIL() << "no exception";
    }
    catch (const CException& e)
    {
        EXPECT_NE(std::string(e.what()).find("\"List Packs Filter\" or \"Grid Packs Filter\""), std::string::npos);
    }
    EXPECT_THROW(mController->setBrowserComponent(nullptr), std::runtime_error);
    EXPECT_THROW(mController->SetToolbarBrowser(nullptr), std::runtime_error);
}

// The kind is not the index of the flag: kind 0 sets flag 4, kind 1 sets flag 2 and kind 2 sets
// flag 3. Other kinds, such as 3 and -1, change nothing; their empty braces stand for six times
// false.
TEST_F(ControllerTest, HardwareButtonKinds)
{
    struct Case
    {
        std::int32_t kind;
        std::array<bool, 6> expected;
    };
    const Case cases[] = {
        {0, {false, false, false, false, true, false}},
        {1, {false, false, true, false, false, false}},
        {2, {false, false, false, true, false, false}},
        {3, {}},
        {-1, {}},
    };
    for (const Case& c : cases)
    {
        PresetBrowserController& controller = *mController;
        // The controller is shared by all cases, so the flags of the three known kinds are
        // switched off first. Otherwise the flag of the case before would still be set.
        for (std::int32_t kind = 0; kind < 3; ++kind)
            controller.SetHardwareButtonState(kind, false);
        controller.SetHardwareButtonState(c.kind, true);
        EXPECT_EQ(controller.GetHardwareButtons(), c.expected) << c.kind;
    }
}

TEST_F(ControllerTest, ResultListPreferences)
{
    // Without a view nothing happens.
    mManager.mPreferences["Pref_presetbrowserresultlist_column2_type"] = 1;
    mController->ApplyResultListPreferences();

    auto view = FakeBrowserView::WithAllPanels();
    mController->setBrowserComponent(view.get());
    mController->ApplyResultListPreferences();
    // The column is first set back to type 0 and then given its type and title. The last call
    // reports featured as 1 although this preference was not set, so that is its default.
    EXPECT_EQ(view->mResultList->mCalls,
              (std::vector<std::string>{"type2=0", "type2=1", "title2=Subtype", "featured=1"}));

    view->mResultList->mCalls.clear();
    // Type 7 is not one the column can show, so nothing follows the reset to 0 and no title is
    // set.
    mManager.mPreferences["Pref_presetbrowserresultlist_column2_type"] = 7;
    mManager.mPreferences["Pref_presetbrowserresultlist_favorites"] = 1;
    mManager.mPreferences["Pref_presetbrowserresultlist_featured"] = 0;
    mController->ApplyResultListPreferences();
    EXPECT_EQ(view->mResultList->mCalls, (std::vector<std::string>{"type2=0", "favorites=1", "featured=0"}));

    view->mResultList->mCalls.clear();
    mManager.mPreferences["Pref_presetbrowserresultlist_column2_type"] = -3;
    // With two columns there is no column with index 2, so not even the reset is sent. The other
    // two preferences are applied all the same.
    view->mResultList->mColumns = 2;
    mController->ApplyResultListPreferences();
    EXPECT_EQ(view->mResultList->mCalls, (std::vector<std::string>{"favorites=1", "featured=0"}));

    // A view without a result list must be tolerated, just like the missing view at the start of
    // the test.
    view->mResultList.reset();
    mController->ApplyResultListPreferences();
}

TEST_F(ControllerTest, SmallOperations)
{
    mManager.mCurrent.mName = "Current";
    mManager.mCurrent.mInstrumentIndex = OwnInstrumentIndex;
    EXPECT_EQ(mController->GetCurrentPresetId().mName, "Current");
    EXPECT_EQ(mController->GetActivePresetId().mName, "Current");
    // The short name where the product has one, else the table's name without edition.
    EXPECT_EQ(mController->GetInstrumentNameOfPreset(mManager.mCurrent), "Corv. DORER");
    // The last three indexes have no name. They give empty text and no error, a negative index
    // included.
    const std::vector<std::pair<std::int32_t, std::string>> names{{1, "Ondine"}, {40, "Basalt"}, {60, "Multi"},
                                                                  {0, ""},       {91, ""},       {-1, ""}};
    for (const auto& [index, name] : names)
        EXPECT_EQ(mController->GetInstrumentNameOfIndex(index), name) << index;

    // Setting an empty text where the text is already empty is not a search and must not record a
    // usage event.
    mController->SetSearchText("");
    EXPECT_TRUE(mManager.mStats.empty());

    FakeToolbar toolbar;
    EXPECT_FALSE(mController->IsToolbarPopupShowing());
    mController->SetToolbarBrowser(&toolbar);
    // A toolbar alone is not enough. The answer turns true once the toolbar reports a message.
    EXPECT_FALSE(mController->IsToolbarPopupShowing());
    toolbar.mMessage = true;
    EXPECT_TRUE(mController->IsToolbarPopupShowing());

    EXPECT_EQ(mController->GetHiddenCondition(true), "(pi.hide_in_browser = 0)");
    EXPECT_FALSE(mController->LoadPresetFromPath(false, 0, "/x", 0));
    EXPECT_FALSE(mController->HandleHardwareButton(true));
    EXPECT_TRUE(mController->AcceptPresetInfoChange("a", "b", "c"));
    EXPECT_FALSE(mController->IsStageView());
}

TEST_F(ControllerTest, DestroyingWithoutAPopulationDoesNotWait)
{
    // There is no value to compare. If the destructor waited for a population that never started,
    // the test would hang here and not reach its end.
    mController.reset();
    SUCCEED();
}

// A controller that keeps the instrument combinations of each result list.
class CombinationsController : public PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    void OnInstrumentCombinations(const std::set<InstrumentCombination>& combinations) override
    {
        mSeen.push_back(combinations);
    }
    std::vector<std::set<InstrumentCombination>> mSeen;
};

TEST_F(ControllerTest, InstrumentCombinationsOfTheResultsUnlessLimitedToOne)
{
    Add({"Single"});
    Refilter();
    // A second controller works on the same database file, so it finds the preset that was added
    // through the fixture.
    CombinationsController asking(mDatabasePath, &mManager, {"Corvane DORER"});
    Inside<PresetBrowserController>(asking).SetPopulateOnInit(false);
    asking.Init(false);
    asking.UpdatePresetList(true, false);
    ASSERT_EQ(asking.mSeen.size(), 1u);
    // The expected id is read from the variation row the fixture uses, so the test does not depend
    // on a fixed number.
    const std::uint32_t instrumentId = static_cast<std::uint32_t>(Model().mDatabase.ExecuteInt(
        "SELECT instrument_id FROM Variations WHERE key_id = " + std::to_string(mVariation)));
    EXPECT_EQ(asking.mSeen[0], (std::set<InstrumentCombination>{{instrumentId, 0, 0}}));
    asking.GetModel().mLimitToOne = true;
    asking.UpdatePresetList(true, false);
    // The size is still 1, so the run limited to one row did not report any combinations, not even
    // an empty set.
    EXPECT_EQ(asking.mSeen.size(), 1u);
}

// Blanks are removed, letters put in lower case, quotes doubled and the result wrapped in % and
// quotes, ready to be placed in SQL text. Empty input gives '%%', which matches any text. The
// blank at the end is part of the result.
TEST(SearchPattern, LowerCaseWithoutBlanksQuotesDoubled)
{
    EXPECT_EQ(BuildSearchLikePattern("Big Dorer Lead"), "'%bigdorerlead%' ");
    EXPECT_EQ(BuildSearchLikePattern("O'Neil"), "'%o''neil%' ");
    EXPECT_EQ(BuildSearchLikePattern(""), "'%%' ");
    // The bound form of the same value, as the suggestions and the store use it.
    EXPECT_EQ(SearchLikeValue("Big Dorer Lead"), "%bigdorerlead%");
    // The explicit length 7 keeps the zero character inside the string, which would otherwise end
    // after "O'N". It is dropped from the value. The quote is not doubled here, because a bound
    // value is not parsed as SQL.
    EXPECT_EQ(SearchLikeValue(std::string("O'N\0eil", 7)), "%o'neil%");
}
} // namespace
} // namespace Veloran::JuceVeloranLib
