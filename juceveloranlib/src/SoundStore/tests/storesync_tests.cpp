// The sync of the offered packs into the six store tables.
#include "juceveloranlib/src/SoundStore/tests/StoreTestSupport.h"

#include <gtest/gtest.h>

namespace Veloran::JuceVeloranLib::Testing
{
namespace
{
int AppendRowCallback(void* data, int columnCount, char** values, char**)
{
    std::string& text = *static_cast<std::string*>(data);
    for (int i = 0; i < columnCount; ++i)
        text += (i == 0 ? "" : "|") + std::string(values[i] != nullptr ? values[i] : "NULL");
    text += "\n";
    return 0;
}

class StoreSyncTest : public StoreTest
{
protected:
    std::string Query(const std::string& sql)
    {
        std::string text;
        Model().mDatabase.execute(sql, AppendRowCallback, &text);
        return text;
    }
    // Every row of the six store tables.
    std::string DumpStoreTables()
    {
        std::string dump;
        for (const char* table : {"Purchasable_Packs", "Purchasable_Packs_Preview", "Purchasable_Packs_Presets",
                                  "Genres", "SubGenres", "Purchasable_Packs_SubGenres"})
            dump += std::string(table) + ":\n" + Query(std::string("SELECT * FROM ") + table + " ORDER BY 1, 2");
        return dump;
    }
    std::string Column(std::int32_t productId, const std::string& column)
    {
        std::string value;
        Model().mDatabase.execute("SELECT " + column + " FROM Purchasable_Packs WHERE product_id = ?", {productId},
                                  SingleValueCallback, &value);
        return value;
    }
    std::vector<std::string> Names(const std::string& sql, std::int32_t productId)
    {
        std::vector<std::string> names;
        Model().mDatabase.execute(sql, {productId}, CollectFirstColumnCallback, &names);
        return names;
    }
};
} // namespace

TEST_F(StoreSyncTest, NewChangedRemovedAndUnchangedPacks)
{
    ASSERT_TRUE(Store().SyncPurchasablePacks({MakePack(1, "Alpha"), MakePack(2, "Bravo"), MakePack(3, "Charlie")}));
    EXPECT_EQ(CountRows("SELECT COUNT(*) FROM Purchasable_Packs"), 3);
    EXPECT_EQ(Column(1, "is_new"), "1");
    EXPECT_EQ(Column(1, "buy_url"), "");
    // Columns the sync never writes keep what they hold.
    Store().MarkAllPacksSeen();
    Model().mDatabase.execute("UPDATE Purchasable_Packs SET title_color = 'red'", nullptr, nullptr);

    PresetPackInfo bravo = MakePack(2, "Bravo", {{"Electronic", {"House"}}});
    bravo.mPrice = "$4.99";
    bravo.mPreviews = {"Bravo New"};
    bravo.mPresets = {"Bravo New", "Bravo Other"};
    bravo.mContentHash = ComputePackContentHash(bravo);
    ASSERT_TRUE(Store().SyncPurchasablePacks({MakePack(1, "Alpha"), bravo, MakePack(4, "Delta")}));

    EXPECT_EQ(Query("SELECT product_id, name, is_new, title_color FROM Purchasable_Packs ORDER BY product_id"),
              "1|Alpha|0|red\n2|Bravo|0|red\n4|Delta|1|\n");
    EXPECT_EQ(Column(2, "price"), "$4.99");
    EXPECT_EQ(Column(2, "hash"), std::to_string(static_cast<std::int64_t>(bravo.mContentHash)));
    EXPECT_EQ(Names("SELECT name FROM Purchasable_Packs_Preview WHERE product_id = ?", 2),
              (std::vector<std::string>{"Bravo New"}));
    EXPECT_EQ(Names("SELECT name FROM Purchasable_Packs_Presets WHERE product_id = ? ORDER BY name", 2),
              (std::vector<std::string>{"Bravo New", "Bravo Other"}));
    // Links are only added to.
    EXPECT_EQ(Names("SELECT sg.name FROM Purchasable_Packs_SubGenres ppg JOIN SubGenres sg ON sg.key_id = "
                    "ppg.subgenre_id WHERE ppg.product_id = ? ORDER BY sg.name",
                    2),
              (std::vector<std::string>{"House", "Techno"}));
    // A removed pack's rows in the other tables stay.
    EXPECT_EQ(Names("SELECT name FROM Purchasable_Packs_Preview WHERE product_id = ?", 3),
              (std::vector<std::string>{"Charlie One"}));
}

TEST_F(StoreSyncTest, UnchangedPacksAreNotRewrittenAndPacksWithoutHashAlwaysAre)
{
    PresetPackInfo unhashed = MakePack(2, "Bravo");
    unhashed.mHashComputed = false;
    ASSERT_TRUE(Store().SyncPurchasablePacks({MakePack(1, "Alpha"), unhashed}));
    EXPECT_EQ(Column(2, "hash"), "0");
    Model().mDatabase.execute("UPDATE Purchasable_Packs SET baseline = 'Tampered'", nullptr, nullptr);

    ASSERT_TRUE(Store().SyncPurchasablePacks({MakePack(1, "Alpha"), unhashed}));
    EXPECT_EQ(Column(1, "baseline"), "Tampered");
    EXPECT_EQ(Column(2, "baseline"), "Baseline of Bravo");
}

TEST_F(StoreSyncTest, TextFormsOfTheStoredValues)
{
    PresetPackInfo pack = MakePack(7, "Rock'n'Roll", {{"Rock's", {"Punk'ish"}}});
    pack.mIssueDate = boost::gregorian::date(boost::gregorian::not_a_date_time);
    pack.mParents = {{84, "Corvane DORER"}, {12, "Other, Pack"}};
    pack.mPreviews = {"It's Loud"};
    pack.mIsFree = true;
    // A hash of 2^63 and above is stored negative and read back as the same bits.
    pack.mContentHash = 0x8000000000000001ull;
    ASSERT_TRUE(Store().SyncPurchasablePacks({pack}));

    EXPECT_EQ(Query("SELECT name, issued_on, parents, is_free, is_currently_free, hash FROM Purchasable_Packs"),
              "Rock'n'Roll|not-a-date-time|84,Corvane DORER;12,Other, Pack|1|0|-9223372036854775807\n");
    EXPECT_EQ(Names("SELECT name FROM Purchasable_Packs_Preview WHERE product_id = ?", 7),
              (std::vector<std::string>{"It's Loud"}));
    EXPECT_EQ(Query("SELECT g.name, sg.name FROM SubGenres sg JOIN Genres g ON g.key_id = sg.genre_id"),
              "Rock's|Punk'ish\n");
    EXPECT_EQ(Store().GetPackProductId("Rock'n'Roll"), 7);

    Model().mDatabase.execute("UPDATE Purchasable_Packs SET baseline = 'Kept'", nullptr, nullptr);
    ASSERT_TRUE(Store().SyncPurchasablePacks({pack}));
    EXPECT_EQ(Column(7, "baseline"), "Kept");

    // Exactly 2^63 is the smallest stored value.
    PresetPackInfo edge = MakePack(8, "Edge");
    edge.mContentHash = 0x8000000000000000ull;
    ASSERT_TRUE(Store().SyncPurchasablePacks({pack, edge}));
    EXPECT_EQ(Column(8, "hash"), "-9223372036854775808");
}

TEST_F(StoreSyncTest, GenresWithoutSubgenresAddNothingAndKnownSubgenresKeepTheirGenre)
{
    ASSERT_TRUE(Store().SyncPurchasablePacks({MakePack(1, "Alpha", {{"Electronic", {"Techno"}}})}));
    PresetPackInfo pack = MakePack(2, "Bravo", {{"Ambient", {}}, {"Dance", {"Techno", "Disco"}}});
    ASSERT_TRUE(Store().SyncPurchasablePacks({MakePack(1, "Alpha", {{"Electronic", {"Techno"}}}), pack}));
    EXPECT_EQ(Query("SELECT name FROM Genres ORDER BY name"), "Dance\nElectronic\n");
    EXPECT_EQ(Query("SELECT sg.name, g.name FROM SubGenres sg JOIN Genres g ON g.key_id = sg.genre_id ORDER BY "
                    "sg.name"),
              "Disco|Dance\nTechno|Electronic\n");
    EXPECT_EQ(Store().GetGenreOfSubgenre("Techno"), std::optional<std::string>("Electronic"));
    EXPECT_EQ(Store().GetGenreOfSubgenre("Unknown"), std::nullopt);
    EXPECT_EQ(Store().GetSubgenresOfGenre("Dance"), (std::vector<std::string>{"Disco"}));
}

TEST_F(StoreSyncTest, EmptyOfferRemovesEveryPackOfTheInstrumentOnly)
{
    ASSERT_TRUE(Store().SyncPurchasablePacks({MakePack(1, "Alpha"), MakePack(2, "Bravo")}));
    Model().mDatabase.execute("INSERT INTO Purchasable_Packs (product_id, instrument_id, name, baseline, description) "
                              "VALUES (1, 12, 'Alpha', '', '')",
                              nullptr, nullptr);
    const std::string genres = Query("SELECT * FROM Genres") + Query("SELECT * FROM Purchasable_Packs_SubGenres");
    ASSERT_TRUE(Store().SyncPurchasablePacks({}));
    EXPECT_EQ(Query("SELECT product_id, instrument_id FROM Purchasable_Packs"), "1|12\n");
    EXPECT_EQ(Query("SELECT * FROM Genres") + Query("SELECT * FROM Purchasable_Packs_SubGenres"), genres);
}

TEST_F(StoreSyncTest, AFailureInTheMiddleLeavesThePreviousTables)
{
    ASSERT_TRUE(Store().SyncPurchasablePacks({MakePack(1, "Alpha"), MakePack(2, "Bravo")}));
    const std::string before = DumpStoreTables();
    // The preset rows of the changed pack are written after its new row and the removals.
    ASSERT_EQ(Model().mDatabase.execute("CREATE TRIGGER refuse BEFORE INSERT ON Purchasable_Packs_Presets WHEN "
                                        "NEW.name = 'Bravo Boom' BEGIN SELECT RAISE(ABORT, 'refused'); END",
                                        nullptr, nullptr),
              Sqlite::kOk);
    PresetPackInfo bravo = MakePack(2, "Bravo");
    bravo.mPresets = {"Bravo Boom"};
    bravo.mContentHash = ComputePackContentHash(bravo);
    EXPECT_FALSE(Store().SyncPurchasablePacks({bravo, MakePack(3, "Charlie")}));
    EXPECT_EQ(DumpStoreTables(), before);

    // Inside a transaction the caller holds, only this run is taken back.
    {
        ScopedTransaction outer(Model().mDatabase);
        Model().mDatabase.execute("INSERT INTO Genres (name) VALUES ('Outer')", nullptr, nullptr);
        EXPECT_FALSE(Store().SyncPurchasablePacks({bravo}));
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_EQ(CountRows("SELECT COUNT(*) FROM Genres WHERE name = 'Outer'"), 1);
    EXPECT_EQ(Query("SELECT product_id, price FROM Purchasable_Packs ORDER BY 1"), "1|$9.99\n2|$9.99\n");
}

TEST_F(StoreSyncTest, PacksWhoseNameIsNoPlainFileNameAreLeftOut)
{
    std::vector<PresetPackInfo> offer;
    std::int32_t id = 10;
    for (const char* name : {"../Outside", "a/b", "a\\b", "", ".", "..", "line\nbreak"})
        offer.push_back(MakePack(id++, name));
    offer.push_back(MakePack(0, "No Id"));
    offer.push_back(MakePack(20, "Good Pack"));
    offer.push_back(MakePack(20, "Twice"));
    ASSERT_TRUE(Store().SyncPurchasablePacks(offer));
    EXPECT_EQ(Query("SELECT product_id, name FROM Purchasable_Packs"), "20|Good Pack\n");
}
} // namespace Veloran::JuceVeloranLib::Testing
