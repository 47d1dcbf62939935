// The database filled from the demo instrument's shipped factory presets, as
// a scan of the presets folder fills it, and queried the way the browser
// queries it.

#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/PresetBrowser/testing/PresetDatabaseGenerator.h"
#include "juceveloranlib/src/PresetBrowser/tests/ModelTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace Veloran::JuceVeloranLib
{
namespace
{
namespace fs = std::filesystem;

// Runs the whole fill for each test. SetUp stores every preset file first and the featured list
// after it, because a featured row needs the key its preset already has. The tests then set sort
// or search values on mModel and read the result through Query.
class DemoPresetsDatabaseTest : public Testing::ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Paths are compared as plain text later, so the root is made absolute, with links
        // resolved and forward slashes. canonical throws when the folder does not exist.
        mRoot = fs::canonical(fs::path(CONTENT_DIR) / "Presets").generic_string();
        FillFromPresetsFolder();
        ImportFeatured();
    }

    // Every preset file under the instrument's folder, with its lookup rows
    // and characteristics, through the model.
    void FillFromPresetsFolder()
    {
        mModel->AddInstrumentSet({OwnInstrumentIndex});
        mModel->GetOrAddVariation(0, OwnInstrumentIndex, true);
        const int variation = mModel->GetOrAddVariation(0, OwnInstrumentIndex, false);
        ASSERT_GT(variation, 0);
        mModel->AddLegacyTypes({"Unknown"});
        // The row has to be added before the tables are loaded, since at throws for a name the map
        // lacks.
        const std::int32_t legacyType = mModel->LoadLookupTables().mLegacyTypes.at("Unknown");

        std::vector<fs::path> files;
        // Preset files have no extension, so presets.featured.xml in the same folder is passed
        // over.
        for (const auto& entry : fs::recursive_directory_iterator(mRoot + "/Corvane DORER"))
            if (entry.is_regular_file() && entry.path().extension().empty())
                files.push_back(entry.path());
        // Directory iteration has no fixed order; sorting makes each scan add the presets in the
        // same sequence.
        std::sort(files.begin(), files.end());
        ASSERT_EQ(files.size(), 12u);

        for (const auto& file : files)
        {
            PresetDataId id;
            ASSERT_TRUE(PresetData::ReadPresetId(file.string(), id, 0)) << file;
            // The preset row refers to these four lookup rows by key, so they are found or added
            // before AddPreset. A subtype is looked up together with the name of its type.
            const std::int32_t type = mModel->GetOrAddType(id.mType);
            const std::int32_t subtype = mModel->GetOrAddSubtype(id.mSubtype, id.mType);
            const std::int32_t designer = mModel->GetOrAddSoundDesigner(id.mSoundDesigner);
            const std::int32_t pack = mModel->GetOrAddPack(id.mPackName, id.mFactory);
            ASSERT_GT(type, 0) << id.mType;
            ASSERT_GT(subtype, 0) << id.mSubtype;
            ASSERT_GT(designer, 0);
            ASSERT_GT(pack, 0);
            const std::uint32_t key = mModel->AddPreset(
                id, type, subtype, static_cast<std::uint32_t>(id.mInstrumentIndex), designer, pack, variation,
                file.generic_string(), id.mComment, id.mTimeLastSave, std::to_string(id.mMode), id.mFavorite,
                id.mMetadata, false, id.mInstrumentPart1, id.mInstrumentPart2, 1, 1, legacyType);
            ASSERT_GT(key, 0u) << file;

            // The names are added before the map is loaded, and the map is loaded anew for each
            // file; otherwise at could throw for a characteristic that first occurs in this
            // preset.
            mModel->AddCharacteristicsOfPreset(id.mCharacteristics);
            const auto characteristics = mModel->LoadCharacteristics();
            // Each characteristic is found by name and kind together. OR IGNORE skips a row that
            // would break a uniqueness rule of the table instead of failing the statement, which
            // matters when the folder is scanned a second time.
            for (const auto& [kind, names] : id.mCharacteristics)
                for (const auto& name : names)
                    mModel->mDatabase.execute("INSERT OR IGNORE INTO Preset_Characteristics (preset_key, "
                                              "characteristic_key) VALUES (?, ?)",
                                              {static_cast<long long>(key), characteristics.at({name, kind})}, nullptr,
                                              nullptr);
            // Keyed by name alone, so the preset names have to differ.
            mPaths[id.mName] = file.generic_string();
        }
    }

    // The featured list beside the presets: the first item gets the highest
    // position.
    void ImportFeatured()
    {
        std::ifstream in(mRoot + "/Corvane DORER/presets.featured.xml", std::ios::binary);
        ASSERT_TRUE(in);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string xml = text.str();
        // The path has to be the first attribute of the item element to be found.
        const std::regex item(R"re(<item\s+path="([^"]+)")re");
        std::vector<std::string> paths;
        // Inserting at the front reverses the file's order: items A, B, C become C, B, A and get
        // positions 1, 2, 3. The captured path is joined to mRoot without a separator, so it has
        // to begin with a slash.
        for (auto it = std::sregex_iterator(xml.begin(), xml.end(), item); it != std::sregex_iterator(); ++it)
            paths.insert(paths.begin(), mRoot + (*it)[1].str());
        ScopedTransaction transaction(mModel->mDatabase);
        int idx = 1;
        for (const auto& path : paths)
        {
            // The key arrives as text, and empty means that no preset has this path. The check
            // comes first because stoll throws on empty text.
            const std::string key = mModel->GetPresetKeyId(path);
            ASSERT_FALSE(key.empty()) << path;
            mModel->mDatabase.execute("INSERT INTO Featured (instrument_key, preset_key, featured_idx) VALUES "
                                      "(?, ?, ?)",
                                      {OwnInstrumentIndex, std::stoll(key), idx}, nullptr, nullptr);
            ++idx;
        }
        ASSERT_TRUE(transaction.Commit());
    }

    // Returns the names in the order the database gives them. Sort, search and featured settings
    // come from mModel, and extra is a further condition. EXPECT is used because the ASSERT macros
    // need a function that returns void.
    std::vector<std::string> Query(const std::string& extra = {})
    {
        mModel->ClearResults();
        EXPECT_EQ(mModel->mDatabase.execute(BuildResultQuery(*mModel, extra), PresetResultRowCallback, mModel.get()), 0)
            << BuildResultQuery(*mModel, extra);
        std::vector<std::string> names;
        for (const auto& row : mModel->mResults)
            names.push_back(row.mId.mName);
        return names;
    }

    std::string mRoot;
    std::map<std::string, std::string> mPaths;
};

const std::vector<std::string> kByName = {
    "Big Unison Lead", "Breathy Pad",   "Bright Solo", "Dirty Sax Lead", "Evolving Choir",   "Growl Bass",
    "Muted Lead",      "Night Session", "Punchy Stab", "Soft Flute Air", "Synth Brass Keys", "Warm Section",
};

TEST_F(DemoPresetsDatabaseTest, TablesHoldTheShippedPresets)
{
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 12);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Packs WHERE factory = 1"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Sound_Designers"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Types_V2"), 5);
    // The rows were inserted with OwnInstrumentIndex, so this count also requires that constant to
    // be 84.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Featured WHERE instrument_key = 84"), 12);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Characteristics"), 62);
    EXPECT_EQ(Single("SELECT comment FROM Preset_Id WHERE name = 'Growl Bass'"),
              "Play it low; velocity opens the growl.");
}

TEST_F(DemoPresetsDatabaseTest, MainResultQuery)
{
    mModel->mSortColumn = 1;
    EXPECT_EQ(Query(), kByName);
    // Refers into mResults, so it may be used only until the next Query call clears the rows.
    const PresetResultRow& first = mModel->mResults[0];
    EXPECT_EQ(first.mId.mPackName, "Stage");
    EXPECT_EQ(first.mId.mType, "Lead");
    EXPECT_EQ(first.mId.mSubtype, "Big Lead");
    EXPECT_EQ(first.mId.mSoundDesigner, "Lena Voss");
    EXPECT_EQ(first.mId.mInstrumentIndex, 84);
    EXPECT_TRUE(first.mId.mFactory);
    EXPECT_TRUE(first.isFeatured);
    EXPECT_EQ(first.filePath, mPaths.at("Big Unison Lead"));

    // Descending, and in the featured list's order.
    mModel->mSortDescending = true;
    EXPECT_EQ(Query(), std::vector<std::string>(kByName.rbegin(), kByName.rend()));
    mModel->mSortDescending = false;
    // Position 12 comes first and position 1 last, and this order wins over the name column that
    // is still set.
    mModel->mFeaturedOrder = true;
    EXPECT_EQ(Query(),
              (std::vector<std::string>{"Warm Section", "Bright Solo", "Muted Lead", "Breathy Pad", "Growl Bass",
                                        "Punchy Stab", "Big Unison Lead", "Dirty Sax Lead", "Night Session",
                                        "Synth Brass Keys", "Evolving Choir", "Soft Flute Air"}));

    // By designer, then by name.
    mModel->mFeaturedOrder = false;
    // Column 3 is the designer. The names fall into three designer groups of five, four and three,
    // each starting over in the alphabet.
    mModel->mSortColumn = 3;
    mModel->mSecondarySortColumn = 1;
    EXPECT_EQ(Query(), (std::vector<std::string>{"Bright Solo", "Night Session", "Punchy Stab", "Soft Flute Air",
                                                 "Warm Section", "Big Unison Lead", "Breathy Pad", "Evolving Choir",
                                                 "Synth Brass Keys", "Dirty Sax Lead", "Growl Bass", "Muted Lead"}));
}

TEST_F(DemoPresetsDatabaseTest, TypeFilter)
{
    mModel->mSortColumn = 1;
    // Every preset has one type, so the lists split the twelve names without overlap: 3 + 5 + 2 +
    // 1 + 1.
    const struct
    {
        const char* type;
        std::vector<std::string> names;
    } cases[] = {
        {"Lead", {"Big Unison Lead", "Dirty Sax Lead", "Muted Lead"}},
        {"Dorer & Winds", {"Bright Solo", "Night Session", "Punchy Stab", "Soft Flute Air", "Warm Section"}},
        {"Pad", {"Breathy Pad", "Evolving Choir"}},
        {"Bass", {"Growl Bass"}},
        {"Keys", {"Synth Brass Keys"}},
    };
    for (const auto& c : cases)
    {
        const std::string key = mModel->GetTypeKeyId(c.type);
        ASSERT_FALSE(key.empty()) << c.type;
        EXPECT_EQ(Query("pi.type_v2 = " + std::to_string(std::stoll(key))), c.names) << c.type;
    }
    // A subtype narrows the type.
    const std::string subtype = mModel->GetSubtypeKeyId("Winds Acoustic", "Dorer & Winds");
    ASSERT_FALSE(subtype.empty());
    EXPECT_EQ(Query("pi.subtype_v2 = " + std::to_string(std::stoll(subtype))),
              std::vector<std::string>{"Night Session"});
    // A type no shipped preset has gives no row.
    const std::int32_t organ = mModel->GetOrAddType("Organ");
    EXPECT_TRUE(Query("pi.type_v2 = " + std::to_string(organ)).empty());
}

TEST_F(DemoPresetsDatabaseTest, PackFilter)
{
    mModel->mSortColumn = 1;
    const struct
    {
        const char* pack;
        std::vector<std::string> names;
    } cases[] = {
        {"Factory", {"Breathy Pad", "Bright Solo", "Muted Lead", "Warm Section"}},
        {"Stage", {"Big Unison Lead", "Dirty Sax Lead", "Growl Bass", "Punchy Stab"}},
        {"Studio", {"Evolving Choir", "Night Session", "Soft Flute Air", "Synth Brass Keys"}},
    };
    for (const auto& c : cases)
    {
        const std::string key = mModel->GetPackKeyId(c.pack, true);
        ASSERT_FALSE(key.empty()) << c.pack;
        EXPECT_EQ(Query("pi.pack = " + std::to_string(std::stoll(key))), c.names) << c.pack;
        // The factory flag is part of a pack's identity: the same name asked for as a user pack
        // has no key.
        EXPECT_TRUE(mModel->GetPackKeyId(c.pack, false).empty()) << c.pack;
    }
    // Pack and type together.
    EXPECT_EQ(
        Query("pi.pack = " + mModel->GetPackKeyId("Stage", true) + " AND pi.type_v2 = " + mModel->GetTypeKeyId("Lead")),
        (std::vector<std::string>{"Big Unison Lead", "Dirty Sax Lead"}));
}

TEST_F(DemoPresetsDatabaseTest, Search)
{
    mModel->mSortColumn = 1;
    mModel->mSearchText = "lead";
    EXPECT_EQ(Query(), (std::vector<std::string>{"Big Unison Lead", "Dirty Sax Lead", "Muted Lead"}));
    // A name match ranks before a comment match.
    mModel->mSearchText = "air";
    // Sorting by name alone would put Breathy Pad first, since B comes before S; the rank of the
    // match goes ahead of the sort column.
    EXPECT_EQ(Query(), (std::vector<std::string>{"Soft Flute Air", "Breathy Pad"}));
    mModel->mSearchText = "Growl";
    EXPECT_EQ(Query(), std::vector<std::string>{"Growl Bass"});
    mModel->mSearchText = "no such preset";
    EXPECT_TRUE(Query().empty());
    // Quotes in the search text are text, not SQL.
    mModel->mSearchText = "Growl' OR '1'='1";
    // Taken as SQL, the text would make the condition true for every row, so an empty result shows
    // that it was searched as written.
    EXPECT_TRUE(Query().empty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 12);
}

TEST_F(DemoPresetsDatabaseTest, RescanKeepsKeysAndFeaturedLinks)
{
    const std::string before = mModel->GetPresetKeyId(mPaths.at("Warm Section"));
    // The featured list is not imported again, so its twelve links hold only if the second scan
    // finds each preset by its path and leaves the key unchanged.
    FillFromPresetsFolder();
    EXPECT_EQ(mModel->GetPresetKeyId(mPaths.at("Warm Section")), before);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 12);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Featured f INNER JOIN Preset_Id pi ON pi.key_id = f.preset_key"), 12);
    // Warm Section is the first featured item, hence position 12.
    EXPECT_EQ(Single("SELECT f.featured_idx FROM Featured f WHERE f.preset_key = " + before), "12");
}
} // namespace
} // namespace Veloran::JuceVeloranLib
