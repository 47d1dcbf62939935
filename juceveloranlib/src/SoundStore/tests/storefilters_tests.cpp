// The pack lists in their listing modes, the search, the genre filters and
// the conditions they hand to the store's queries.
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"
#include "juceveloranlib/src/SoundStore/tests/Inside.h"
#include "juceveloranlib/src/SoundStore/tests/StoreTestSupport.h"

#include <gtest/gtest.h>

namespace Veloran::JuceVeloranLib::Testing
{
namespace
{
class StoreFiltersTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        PresetPackInfo free = MakePack(1, "Free Keys", {{"Pop", {"Ballad"}}});
        free.mIsFree = true;
        free.mIssueDate = boost::gregorian::date(2024, 1, 1);
        PresetPackInfo promo = MakePack(2, "Night's Bass", {{"Electronic", {"Techno", "House"}}});
        promo.mDiscount = "20%";
        promo.mIssueDate = boost::gregorian::date(2024, 6, 1);
        promo.mDescription = "Deep night grooves";
        PresetPackInfo regular = MakePack(3, "Studio Pads", {{"Electronic", {"Ambient"}}, {"Pop", {"Ballad"}}});
        regular.mPrice = regular.mBasePrice = "$9.99";
        regular.mIssueDate = boost::gregorian::date(2024, 3, 1);
        regular.mSoundDesigner = "Night Owl";
        for (PresetPackInfo* pack : {&free, &promo, &regular})
            pack->mContentHash = ComputePackContentHash(*pack);
        ASSERT_TRUE(Store().SyncPurchasablePacks({free, promo, regular}));
        AttachPanel();
        Store().SetStoreOpened(true);
    }

    std::string Key(const std::string& table, const std::string& name)
    {
        std::string key;
        Model().mDatabase.execute("SELECT key_id FROM " + table + " WHERE name = ?", {name}, SingleValueCallback, &key);
        return key;
    }
    std::vector<std::string> Listed(PurchasablePacksController& list) { return list.GetNames(); }
};
} // namespace

TEST_F(StoreFiltersTest, ListingModesAndDateOrder)
{
    EXPECT_EQ(Listed(Veloran::Inside(Store()).GetAllPacks()),
              (std::vector<std::string>{"Night's Bass", "Studio Pads", "Free Keys"}));
    EXPECT_EQ(Listed(Veloran::Inside(Store()).GetLibraryPacks()), Listed(Veloran::Inside(Store()).GetAllPacks()));
    // Free now, discounted or priced below the base price.
    EXPECT_EQ(Listed(Veloran::Inside(Store()).GetPromotionPacks()),
              (std::vector<std::string>{"Night's Bass", "Free Keys"}));
    EXPECT_EQ(Listed(Veloran::Inside(Store()).GetFreePacks()), (std::vector<std::string>{"Free Keys"}));
    // The name table covers every pack.
    EXPECT_EQ(Veloran::Inside(static_cast<PacksController&>(Veloran::Inside(Store()).GetFreePacks()))
                  .GetPackProductIds()
                  .size(),
              3u);
    EXPECT_EQ(Veloran::Inside(static_cast<PacksController&>(Veloran::Inside(Store()).GetFreePacks()))
                  .GetPackProductIds()
                  .at("Night's Bass"),
              2);
    // Promotions are shown beside the collection.
    EXPECT_EQ(mPanel.Signals("ShowPromos").back(), "ShowPromos 1");
    EXPECT_EQ(mPanel.Signals("collection").back(), "collection 10");
}

TEST_F(StoreFiltersTest, SearchRanksByNameFirstAndBindsTheText)
{
    // Letters lowered, blanks dropped: "NIGHT" matches the name of one pack
    // and the sound designer of another, which ranks after it.
    Store().SetBankFilterText("NI GHT");
    Store().RefreshPackLists();
    EXPECT_EQ(Listed(Veloran::Inside(Store()).GetAllPacks()),
              (std::vector<std::string>{"Night's Bass", "Studio Pads"}));
    EXPECT_EQ(Listed(Veloran::Inside(Store()).GetFreePacks()), (std::vector<std::string>{}));
    EXPECT_EQ(mPanel.Signals("collection").back(), "collection 11");
    EXPECT_EQ(mPanel.Signals("ShowPromos").back(), "ShowPromos 0");

    // A quote is a letter like any other; SQL of the text is only text.
    Store().SetBankFilterText("night's");
    Store().RefreshPackLists();
    EXPECT_EQ(Listed(Veloran::Inside(Store()).GetAllPacks()), (std::vector<std::string>{"Night's Bass"}));
    Store().SetBankFilterText("' OR 1=1 --");
    Store().RefreshPackLists();
    EXPECT_TRUE(Listed(Veloran::Inside(Store()).GetAllPacks()).empty());
    // The genres listed are those of the packs the search finds.
    Store().SetBankFilterText("studio");
    Store().RefreshPackLists();
    EXPECT_EQ(Store().GetGenresFilter().GetNames().size(), 2u);
    EXPECT_EQ(Store().GetSubgenresFilter().GetNames(), (std::vector<std::string>{"Ambient", "Ballad"}));
}

TEST_F(StoreFiltersTest, GenreSelectionNarrowsThePackLists)
{
    Store().GetGenresFilter().SetSelection({"Electronic"}, true);
    EXPECT_EQ(Listed(Veloran::Inside(Store()).GetAllPacks()),
              (std::vector<std::string>{"Night's Bass", "Studio Pads"}));
    EXPECT_EQ(Listed(Veloran::Inside(Store()).GetPromotionPacks()), (std::vector<std::string>{"Night's Bass"}));
    // The library and free lists are not narrowed by genre.
    EXPECT_EQ(Listed(Veloran::Inside(Store()).GetFreePacks()), (std::vector<std::string>{"Free Keys"}));
    EXPECT_EQ(mPanel.Signals("collection").back(), "collection 11");

    // A sub-genre alone stands for its genre.
    Store().GetSubgenresFilter().SetSelection({"House"}, true);
    EXPECT_EQ(Listed(Veloran::Inside(Store()).GetAllPacks()), (std::vector<std::string>{"Night's Bass"}));
}

// Removing a store record of the active filters lets the first store filter
// that has the name selected go of it, and the store lists again.
TEST_F(StoreFiltersTest, RemovingAStoreFilterRecordDeselectsItsName)
{
    Store().GetGenresFilter().SetSelection({"Electronic"}, true);
    ASSERT_EQ(Listed(Veloran::Inside(Store()).GetAllPacks()),
              (std::vector<std::string>{"Night's Bass", "Studio Pads"}));
    ActiveFilter(kFilterStore, "Electronic", &Store(), &Store()).RunUndo();
    EXPECT_TRUE(Store().GetGenresFilter().GetSelectedSet().empty());
    EXPECT_EQ(Listed(Veloran::Inside(Store()).GetAllPacks()).size(), 3u);

    // A pack of the lists; a name no filter holds changes nothing.
    Veloran::Inside(Store()).GetFreePacks().SetSelection({"Free Keys"}, false);
    ActiveFilter(kFilterStore, "Nothing Selected", &Store(), &Store()).RunUndo();
    EXPECT_EQ(Veloran::Inside(Store()).GetFreePacks().GetSelectedNames(), (std::vector<std::string>{"Free Keys"}));
    ActiveFilter(kFilterStore, "Free Keys", &Store(), &Store()).RunUndo();
    EXPECT_TRUE(Veloran::Inside(Store()).GetFreePacks().GetSelectedSet().empty());

    // The store's preset list selects the row of a name.
    Store().SelectStoreRow("Warm Pad");
    EXPECT_EQ(mPanel.Signals("select preset"), (std::vector<std::string>{"select preset Warm Pad"}));

    // Without the panel both do nothing.
    Store().GetGenresFilter().SetSelection({"Pop"}, false);
    Store().ForgetStoreViews();
    Store().RemoveFromStoreFilters("Pop");
    Store().SelectStoreRow("Warm Pad");
    EXPECT_EQ(Store().GetGenresFilter().GetSelectedNames(), (std::vector<std::string>{"Pop"}));
    EXPECT_EQ(mPanel.Signals("select preset").size(), 1u);
}

// Applying a store record shows the store filtered by that name alone: the
// search, the genres and the pack go, and the first filter listing the name
// (genres, sub-genres, then the pack lists) selects it.
TEST_F(StoreFiltersTest, ApplyingAStoreRecordFiltersTheStoreByItsName)
{
    const struct
    {
        std::uint64_t mType;
        const char* mName;
        std::vector<std::string> mGenres;
        std::vector<std::string> mSubgenres;
        std::vector<std::string> mPack;
        std::vector<std::string> mListed;
    } cases[] = {
        {kFilterStore, "Electronic", {"Electronic"}, {}, {}, {"Night's Bass", "Studio Pads"}},
        {kFilterStore, "House", {}, {"House"}, {}, {"Night's Bass"}},
        {kFilterStore, "Studio Pads", {}, {}, {"Studio Pads"}, {"Night's Bass", "Studio Pads", "Free Keys"}},
        // Listed by the promotions and the free packs too: the all-packs list comes first.
        {kFilterStore, "Free Keys", {}, {}, {"Free Keys"}, {"Night's Bass", "Studio Pads", "Free Keys"}},
        // A preset filters by the pack that offers it, then its row is selected.
        {kFilterStorePreset,
         "Night's Bass Two",
         {},
         {},
         {"Night's Bass"},
         {"Night's Bass", "Studio Pads", "Free Keys"}},
        // A name no filter lists leaves the store reset.
        {kFilterStore, "Nobody's Pack", {}, {}, {}, {"Night's Bass", "Studio Pads", "Free Keys"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // Whatever the store showed before: a search, a genre, a sub-genre and a pack.
        Store().SetBankFilterText("night");
        Store().RefreshPackLists();
        Store().GetGenresFilter().SetSelection({"Pop"}, false);
        Store().GetSubgenresFilter().SetSelection({"Techno"}, false);
        Veloran::Inside(Store()).GetAllPacks().SetSelection({"Night's Bass"}, true);
        ASSERT_EQ(Store().GetCurrentPackInfo().mName, "Night's Bass");
        mPanel.mSignals.clear();

        ActiveFilter(c.mType, c.mName, &Store(), &Store()).Apply();
        EXPECT_EQ(Store().GetGenresFilter().GetSelectedNames(), c.mGenres);
        EXPECT_EQ(Store().GetSubgenresFilter().GetSelectedNames(), c.mSubgenres);
        EXPECT_EQ(Veloran::Inside(Store()).GetAllPacks().GetSelectedNames(), c.mPack);
        EXPECT_EQ(Store().GetCurrentPackInfo().mName, c.mPack.empty() ? "" : c.mPack.front());
        for (PurchasablePacksController* other :
             {&Veloran::Inside(Store()).GetPromotionPacks(), &Veloran::Inside(Store()).GetLibraryPacks(),
              &Veloran::Inside(Store()).GetFreePacks()})
            EXPECT_TRUE(other->GetSelectedSet().empty());
        EXPECT_EQ(Listed(Veloran::Inside(Store()).GetAllPacks()), c.mListed);
        EXPECT_EQ(mPanel.Signals("search cleared").size(), 1u);
        const bool preset = c.mType == kFilterStorePreset && !c.mPack.empty();
        EXPECT_EQ(mPanel.Signals("select preset"),
                  preset ? std::vector<std::string>{std::string("select preset ") + c.mName}
                         : std::vector<std::string>{});
    }

    // A preset no pack offers changes nothing.
    Store().GetGenresFilter().SetSelection({"Pop"}, false);
    Veloran::Inside(Store()).GetAllPacks().SetSelection({"Night's Bass"}, true);
    mPanel.mSignals.clear();
    ActiveFilter(kFilterStorePreset, "Nobody's Preset", &Store(), &Store()).Apply();
    EXPECT_EQ(Store().GetGenresFilter().GetSelectedNames(), (std::vector<std::string>{"Pop"}));
    EXPECT_EQ(Veloran::Inside(Store()).GetAllPacks().GetSelectedNames(), (std::vector<std::string>{"Night's Bass"}));
    EXPECT_TRUE(mPanel.mSignals.empty());

    // Without the panel nothing changes.
    Veloran::Inside(Store()).GetAllPacks().SetSelection({}, true);
    Store().ForgetStoreViews();
    ActiveFilter(kFilterStore, "Electronic", &Store(), &Store()).Apply();
    ActiveFilter(kFilterStorePreset, "Night's Bass Two", &Store(), &Store()).Apply();
    EXPECT_EQ(Store().GetGenresFilter().GetSelectedNames(), (std::vector<std::string>{"Pop"}));
    EXPECT_TRUE(Veloran::Inside(Store()).GetAllPacks().GetSelectedSet().empty());
}

TEST_F(StoreFiltersTest, GenreConditionCombinesGenresAndSubgenres)
{
    std::string condition;
    std::string joins;
    Store().GetGenresFilter().SetSelection({"Pop"}, false);
    Store().GetSubgenresFilter().SetSelection({"Techno"}, false);
    Store().GetGenresFilter().AppendCondition(" OR ", condition, joins);
    EXPECT_EQ(condition,
              "(sg.genre_id=" + Key("Genres", "Pop") + " OR ppg.subgenre_id=" + Key("SubGenres", "Techno") + ")");

    // A genre whose own sub-genre is selected is left to the sub-genre.
    Store().GetGenresFilter().SetSelection({"Electronic"}, false);
    Store().GetGenresFilter().AppendCondition(" OR ", condition, joins);
    EXPECT_EQ(condition, "(ppg.subgenre_id=" + Key("SubGenres", "Techno") + ")");
    EXPECT_TRUE(joins.empty());

    Store().GetSubgenresFilter().SetSelection({}, false);
    Store().GetGenresFilter().SetSelection({}, false);
    Store().GetGenresFilter().AppendCondition(" OR ", condition, joins);
    EXPECT_EQ(condition, "");
}

TEST_F(StoreFiltersTest, SubgenreListFollowsTheGenresAndClearingAGenreClearsItsSubgenres)
{
    FakePackList& subgenres = mPanel.List("Store Subgenres Filter");
    Store().GetGenresFilter().SetSelection({"Pop"}, false);
    Store().GetGenresFilter().RefreshComponents();
    EXPECT_EQ(subgenres.mFilled, (std::vector<std::string>{"Ballad"}));

    // A sub-genre selected without its genre still shows its genre's list.
    Store().GetGenresFilter().SetSelection({}, false);
    Store().GetSubgenresFilter().SetSelection({"House"}, false);
    EXPECT_EQ(std::set<std::string>(subgenres.mFilled.begin(), subgenres.mFilled.end()),
              (std::set<std::string>{"Techno", "House", "Ambient"}));

    // A click that empties the genre selection empties the sub-genre selection too.
    Store().GetGenresFilter().SetSelection({"Electronic"}, false);
    Store().GetGenresFilter().ToggleSelected("Electronic", false, false);
    EXPECT_TRUE(Store().GetSubgenresFilter().GetSelectedSet().empty());
    Store().GetSubgenresFilter().SetSelection({"House"}, false);
    Store().GetGenresFilter().ClearSelection(false);
    EXPECT_TRUE(Store().GetSubgenresFilter().GetSelectedSet().empty());
}

TEST_F(StoreFiltersTest, PackConditionOfTheStorePresetQuery)
{
    PurchasablePacksController& packs = Veloran::Inside(Store()).GetAllPacks();
    std::string condition = "unchanged";
    std::string joins;
    // Nothing selected while the store is open: no preset at all.
    packs.SetSelection({}, false);
    packs.AppendCondition(" OR ", condition, joins);
    EXPECT_EQ(condition, "1=0");
    // Selected names that no offered pack has: no restriction.
    packs.SetSelection({"Nobody's Pack"}, false);
    packs.AppendCondition(" OR ", condition, joins);
    EXPECT_EQ(condition, "");
    // Offered but without presets in the database yet: none.
    packs.SetSelection({"Night's Bass"}, false);
    packs.AppendCondition(" OR ", condition, joins);
    EXPECT_EQ(condition, "1=0");

    const std::string bass = std::to_string(Model().GetOrAddPack("Night's Bass", true));
    const std::string pads = std::to_string(Model().GetOrAddPack("Studio Pads", true));
    packs.SetSelection({"Night's Bass", "Studio Pads"}, false);
    packs.AppendCondition(" OR ", condition, joins);
    EXPECT_EQ(condition, "(pi.pack=" + bass + " OR pi.pack=" + pads + ")");
    EXPECT_TRUE(joins.empty());

    // Closed store, nothing selected: no restriction.
    Store().ForgetStoreViews();
    packs.SetSelection({}, false);
    packs.AppendCondition(" OR ", condition, joins);
    EXPECT_EQ(condition, "");
}

TEST_F(StoreFiltersTest, PackListViewsGetStatusProgressAndRefreshes)
{
    FakePackList& library = mPanel.List("My Library List");
    FakePackList& all = mPanel.List("Sound Banks List");
    Store().SetPackStatus(3, kPackStatusInstalled);
    Store().SetPackDownloadProgress(3, 0.25f);
    // The library list shows progress but gets no status codes.
    EXPECT_EQ(library.mCalls, (std::vector<std::string>{"progress Studio Pads 0.250000"}));
    EXPECT_EQ(all.mCalls, (std::vector<std::string>{"status Studio Pads 3", "progress Studio Pads 0.250000"}));
    // The companion's progress is kept within 0 and 1.
    Store().SetPackDownloadProgress(3, 7.0f);
    EXPECT_EQ(all.mCalls.back(), "progress Studio Pads 1.000000");

    // Every view of a list scrolls to the focused pack.
    FakePackList second("second");
    Veloran::Inside(Store()).GetAllPacks().AttachComponent(&second);
    Veloran::Inside(Store()).GetAllPacks().SetFocusedIndex(1, 0);
    EXPECT_FALSE(all.mScrolls.empty());
    EXPECT_EQ(second.mScrolls.back(), 1);
    Veloran::Inside(Store()).GetAllPacks().ForgetComponent(&second);
    Store().ForgetStoreViews();
}
} // namespace Veloran::JuceVeloranLib::Testing
