/*
 * Exercises the preset browser's category filters and the active filter list that mirrors what
 * they have selected. Presets are added through the model, controllers are initialised with an
 * owner and read their names with a query they build, and the SQL condition for a selection is run
 * on the same database to see which presets it returns. The owner and the views are recording
 * fakes whose counts, signals and fills the tests read back. For the active filter list,
 * FilterHost brings its own controllers and passes each rebuild request on to the list.
 */
#include "juceveloranlib/src/PresetBrowser/ActiveFilterList.h"
#include "juceveloranlib/src/PresetBrowser/FilterControllers.h"
#include "juceveloranlib/src/PresetBrowser/testing/PresetDatabaseGenerator.h"
#include "juceveloranlib/src/PresetBrowser/tests/FilterTestFakes.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/tests/ModelTestFixture.h"

#include <set>

using namespace Veloran::JuceVeloranLib;
using namespace Veloran::JuceVeloranLib::Testing;

namespace
{
using Names = std::vector<std::string>;
using NameSet = std::set<std::string>;

// Names that would change a statement if they were pasted into SQL unquoted: apostrophes, a
// semicolon with a comment mark, percent and double quotes, and a condition that is always true.
// Tests store them as ordinary names and pick them by index, so their order matters.
const char* const kHostile[] = {"O'Brien", "a'; DROP TABLE Preset_Id; --", "100% \"pure\"", "x' OR '1'='1"};

// Row callback whose target set is passed as data. A SQL NULL arrives as a null pointer and is
// stored as an empty name.
int CollectNames(void* data, int, char** values, char**)
{
    static_cast<NameSet*>(data)->insert(values[0] != nullptr ? values[0] : "");
    return 0;
}

// A small hand-made database whose expected rows are known, and the filter
// family wired to a recording owner.
class FilterTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The owner works on the model's database, so the base SetUp has to come first. It gets
        // the type and subtype filters by address, which lets one of them act on the other.
        mOwner = std::make_unique<RecordingOwner>(mModel->mDatabase);
        mOwner->mTypes = &mTypes;
        mOwner->mSubtypes = &mSubtypes;
        mModel->AddInstrumentSet({84, 1, 26});
        // Multi is only a display name; the stored name of that variation is Ondine. Tests of
        // conditions and descriptions depend on the two being different.
        Exec("INSERT INTO Variations (name, display_name, variation_idx, instrument_id) VALUES "
             "('Corvane', 'Corvane', 0, 84), ('Ondine', 'Multi', 0, 26), ('Old', 'Old', 0, 1)");
    }

    void Exec(const std::string& sql, const SqlParams& params = {})
    {
        ASSERT_EQ(0, mModel->mDatabase.execute(sql, params, nullptr, nullptr)) << sql;
    }

    std::int32_t Key(const std::string& sql, const SqlParams& params)
    {
        return mModel->mDatabase.ExecuteInt(sql, params);
    }

    // One row for Add, with defaults for whatever a test does not care about. Tests name the
    // fields in braces, and C++ requires them in the order of declaration, so moving a field here
    // can break the calls.
    struct Preset
    {
        std::string name;
        std::string type = "Bass";
        std::string subtype = "Sub Bass";
        std::string designer = "D";
        std::string pack = "P";
        bool factory = true;
        std::string variation = "Corvane";
        std::vector<std::pair<std::string, std::string>> characteristics = {}; // (type, name)
        std::uint32_t part1 = 0, part2 = 0;
        bool hidden = false;
    };

    // Stores a preset together with the lookup rows it needs and returns its key. The path is made
    // up from the name, so no file is written for it and the names within a test have to differ.
    std::uint32_t Add(const Preset& p)
    {
        PresetDataId id;
        id.mName = p.name;
        const std::int32_t type = mModel->GetOrAddType(p.type);
        // An empty subtype is stored as key 0, without a row in the subtype table.
        const std::int32_t subtype = p.subtype.empty() ? 0 : mModel->GetOrAddSubtype(p.subtype, p.type);
        const std::int32_t designer = mModel->GetOrAddSoundDesigner(p.designer);
        const std::int32_t pack = mModel->GetOrAddPack(p.pack, p.factory);
        const std::int32_t variation = Key("SELECT key_id FROM Variations WHERE display_name = ?", {p.variation});
        // Has to agree with the variation rows from SetUp: Multi belongs to instrument 26, Old to
        // 1 and Corvane to 84.
        const std::uint32_t instrument = p.variation == "Multi" ? 26 : (p.variation == "Old" ? 1 : 84);
        const std::uint32_t key =
            mModel->AddPreset(id, type, subtype, instrument, designer, pack, variation, "/presets/" + p.name + ".vpr",
                              "", 1700000000, "0", false, {}, p.hidden, p.part1, p.part2, 1, 1, 0);
        EXPECT_NE(0u, key) << p.name;
        // Kind, characteristic and link are inserted in this order because each needs the key of
        // the one before. The characteristic is looked up by name alone, so within a test a name
        // may stand under one kind only.
        for (const auto& [kind, name] : p.characteristics)
        {
            Exec("INSERT OR IGNORE INTO Characteristics_Types (name) VALUES (?)", {kind});
            const std::int32_t kindKey = Key("SELECT key_id FROM Characteristics_Types WHERE name = ?", {kind});
            Exec("INSERT OR IGNORE INTO Characteristics (name, type_key) VALUES (?, ?)", {name, kindKey});
            const std::int32_t charKey = Key("SELECT key_id FROM Characteristics WHERE name = ?", {name});
            Exec("INSERT OR IGNORE INTO Preset_Characteristics (preset_key, characteristic_key) VALUES (?, ?)",
                 {static_cast<long long>(key), charKey});
        }
        return key;
    }

    // Gives each controller its own settings and the one shared owner, without which a controller
    // fills no names and builds no condition.
    void InitAll()
    {
        mPacks.Init(PacksSettings(), mOwner.get());
        mTypes.Init(TypesSettings(), mOwner.get());
        mSubtypes.Init(SubtypesSettings(), mOwner.get());
        mVariations.Init(VariationsSettings(), mOwner.get());
        mCharacteristics.Init(CharacteristicsSettings(), mOwner.get());
        mDesigners.Init(DesignersSettings(), mOwner.get());
    }

    // The presets a search with one category condition returns.
    NameSet Search(const std::string& condition, const std::string& joins = "")
    {
        // A set, because the tests compare which presets are found and not their order. An empty
        // condition leaves out WHERE and returns every preset, hidden ones included.
        NameSet names;
        const std::string sql =
            "SELECT DISTINCT pi.name FROM Preset_Id pi " + joins + (condition.empty() ? "" : " WHERE " + condition);
        EXPECT_EQ(0, mModel->mDatabase.execute(sql, CollectNames, &names)) << sql;
        return names;
    }

    // These pieces are pasted between other SQL text, so each brings its own leading space. The
    // aliases t and st have to match the ones given to BuildNamesQuery.
    static constexpr const char* kWhere = " WHERE pi.hide_in_browser = 0";
    static constexpr const char* kTypeJoin = " JOIN Types_V2 t ON pi.type_v2 = t.key_id ";
    static constexpr const char* kSubtypeJoin =
        " JOIN Subtypes_V2 st ON pi.subtype_v2 = st.key_id JOIN Types_V2 t ON pi.type_v2 = t.key_id ";

    // Declared before the controllers and so destroyed after them, as they were initialised with
    // its address.
    std::unique_ptr<RecordingOwner> mOwner;
    PacksController mPacks;
    FilterTypesController mTypes;
    FilterSubtypesController mSubtypes;
    FilterVariationsController mVariations;
    FilterCharacteristicsController mCharacteristics;
    FilterDesignersController mDesigners;
};
} // namespace

// Letter case is ignored, so a and A are equal and neither is less. Bytes are compared as signed
// values: in the last example the first byte, 0xC3, counts as -61 and comes before A at 65.
TEST(FilterNameOrder, UpperCaseSignedBytesPrefixFirst)
{
    EXPECT_TRUE(FilterNameLess("abc", "ABD"));
    EXPECT_TRUE(FilterNameLess("ab", "abc"));
    EXPECT_FALSE(FilterNameLess("B", "a"));
    EXPECT_FALSE(FilterNameLess("a", "A"));
    EXPECT_TRUE(FilterNameLess("\xc3\xa9", "A"));
}

// Without Init there is no owner, yet selecting still works. Queries give no names, and the
// condition ends up empty although x is selected. The stale text shows that AppendCondition
// replaces what the string held.
TEST(SmartFilledControllerNoOwner, NothingRunsBeforeInit)
{
    SmartFilledController controller;
    controller.UpdateNames("SELECT 1");
    EXPECT_TRUE(controller.GetNames().empty());
    controller.ToggleSelected("x", false, true);
    EXPECT_TRUE(controller.IsSelected("x"));
    EXPECT_TRUE(controller.GetMatchingIndexes().empty());
    std::string condition = "stale", joins;
    controller.AppendCondition(" OR ", condition, joins);
    EXPECT_EQ("", condition);
    EXPECT_EQ("", controller.GetName(5));
}

// Each controller takes only the descriptions stored under its own table name, so Bass has one
// text for types and another for packs. The row with NULL is not kept, which leaves two entries,
// and asking for it gives an empty text.
TEST_F(FilterTest, DescriptionsOfTheCategoryOnlyWithHostileNames)
{
    Exec("INSERT INTO Descriptions (table_display_name, name, description) VALUES ('Types', 'Bass', 'Low'), "
         "('Types', ?, 'quoted'), ('Banks', 'Bass', 'other'), ('Types', 'Pad', NULL)",
         {std::string(kHostile[1])});
    InitAll();
    EXPECT_EQ("Low", mTypes.GetDescription("Bass"));
    EXPECT_EQ("quoted", mTypes.GetDescription(kHostile[1]));
    EXPECT_EQ("", mTypes.GetDescription("Pad"));
    EXPECT_EQ(
        2u,
        Veloran::Inside(static_cast<Veloran::JuceVeloranLib::SmartFilledController&>(mTypes)).GetDescriptions().size());
    EXPECT_EQ("other", mPacks.GetDescription("Bass"));
}

TEST_F(FilterTest, SelectionSingleMultipleAndAddFlag)
{
    InitAll();
    RecordingView view;
    mDesigners.AttachComponent(&view);
    mDesigners.AttachComponent(&view);
    EXPECT_EQ(1u, mDesigners.GetComponents().size());

    // In a single-choice category a new name replaces the old one, as B replaces A, unless the add
    // flag is set, as for C. Toggling a selected name takes away that name alone.
    mDesigners.ToggleSelected("A", false, true);
    mDesigners.ToggleSelected("B", false, true);
    EXPECT_EQ(Names{"B"}, mDesigners.GetSelectedNames());
    mDesigners.ToggleSelected("C", true, false);
    EXPECT_EQ((Names{"B", "C"}), mDesigners.GetSelectedNames());
    mDesigners.ToggleSelected("C", false, false);
    EXPECT_EQ(Names{"B"}, mDesigners.GetSelectedNames());
    mDesigners.ToggleSelected("B", false, false);
    EXPECT_TRUE(mDesigners.GetSelectedNames().empty());
    // All five toggles rebuild the active filters, while the search count matches the two calls
    // that pass true last. Statistics are written on selecting and not on deselecting, which gives
    // three lines.
    EXPECT_EQ(2, mOwner->mSearchCount);
    EXPECT_EQ(5, mOwner->mActiveRebuilds);
    EXPECT_EQ((Names{"Filter|Sound Designers|A|1", "Filter|Sound Designers|B|1", "Filter|Sound Designers|C|1"}),
              mOwner->mStats);
    EXPECT_GE(view.mFillCount, 4);

    // Characteristics keep several names even without the add flag, and the names come back
    // sorted, not in the order of clicking.
    mCharacteristics.ToggleSelected("Warm", false, false);
    mCharacteristics.ToggleSelected("Dark", false, false);
    EXPECT_EQ((Names{"Dark", "Warm"}), mCharacteristics.GetSelectedNames());
}

TEST_F(FilterTest, PlainClickOnTypeDropsSubtypesCommandClickKeeps)
{
    InitAll();
    // The types reach the subtypes through the owner. With the add flag the subtype selection
    // stays; the plain choice of Bass replaces Keys and empties it.
    mSubtypes.SetSelection({"Sub Bass"}, false);
    mTypes.ToggleSelected("Keys", true, false);
    EXPECT_EQ(Names{"Sub Bass"}, mSubtypes.GetSelectedNames());
    mTypes.ToggleSelected("Bass", false, false);
    EXPECT_TRUE(mSubtypes.GetSelectedNames().empty());
    EXPECT_EQ(Names{"Bass"}, mTypes.GetSelectedNames());
}

TEST_F(FilterTest, AvailabilityAndKeyboardWalk)
{
    InitAll();
    // Each designer gets one preset. The base controller is used below because
    // FilterDesignersController drops designers with fewer than fifteen presets.
    for (const char* name : {"a", "b", "c", "d", "e"})
        Add({.name = std::string("p") + name, .designer = name});
    SmartFilledController plain;
    plain.Init(DesignersSettings(), mOwner.get());
    plain.UpdateNames("SELECT name FROM Sound_Designers");
    ASSERT_EQ((Names{"a", "b", "c", "d", "e"}), plain.GetNames());
    // The names a to e have indexes 0 to 4. From c at 2, a step of +1 passes d, which does not
    // match, and lands on e at 4. With only a matching it also ends at 4, and a step of 0 stays at
    // 2.
    plain.SetMatchingNames({"a", "e"});
    EXPECT_EQ(4, plain.GetNextAvailableIndex(2, +1));
    plain.SetMatchingNames({"a"});
    EXPECT_EQ(4, plain.GetNextAvailableIndex(2, +1));
    EXPECT_EQ(0, plain.GetNextAvailableIndex(2, -1));
    EXPECT_EQ(2, plain.GetNextAvailableIndex(2, 0));
    // A selected name counts as available even when the search does not match it, so c joins a,
    // while the matching list still holds only a.
    plain.ToggleSelected("c", false, false);
    EXPECT_EQ(2, plain.GetNextAvailableIndex(2, +7));
    EXPECT_EQ((std::vector<std::int32_t>{0, 2}), plain.GetAvailableIndexes());
    EXPECT_EQ((Names{"a", "c"}), plain.GetAvailableNames());
    EXPECT_EQ((std::vector<std::int32_t>{0}), plain.GetMatchingIndexes());
    // A disabled controller offers nothing but its selection.
    plain.SetEnabled(false);
    EXPECT_EQ(Names{"c"}, plain.GetAvailableNames());
    EXPECT_EQ("", plain.GetName(-1));
    EXPECT_EQ("e", plain.GetName(4));
}

TEST_F(FilterTest, EnabledStateShowsOnlySelectionWhenDisabled)
{
    InitAll();
    RecordingView list, home, disabledInTree;
    disabledInTree.mEnabledInTree = false;
    mTypes.AttachComponent(&list);
    mTypes.AttachComponent(&disabledInTree);
    mTypes.SetHomeComponentView(&home);
    // With nothing selected there is nothing to show, so the attached list and the home view are
    // hidden. The view that reports itself disabled in the tree stays visible.
    mTypes.SetEnabled(false);
    EXPECT_FALSE(list.mShown);
    EXPECT_FALSE(list.mVisible);
    EXPECT_FALSE(list.mSelectedOnly);
    EXPECT_FALSE(home.mVisible);
    EXPECT_TRUE(disabledInTree.mVisible);
    // Once a name is selected, disabling keeps the list visible but limited to the selection, and
    // enabling removes that limit.
    mTypes.ToggleSelected("Bass", false, false);
    mTypes.SetEnabled(false);
    EXPECT_TRUE(list.mVisible);
    EXPECT_TRUE(list.mSelectedOnly);
    mTypes.SetEnabled(true);
    EXPECT_TRUE(list.mShown);
    EXPECT_FALSE(list.mSelectedOnly);
    mTypes.DetachComponents();
    EXPECT_TRUE(mTypes.GetComponents().empty());
}

TEST_F(FilterTest, BrowserAfterClickSignals)
{
    InitAll();
    // The argument asks to close the filter panels. Ctrl held down, or a category that allows
    // several choices, overrides it: the panels stay open and the signal is result+.
    mTypes.UpdateBrowserAfterClick(true);
    EXPECT_EQ((Names{"close", "result-"}), mOwner->mSignals);
    mOwner->mSignals.clear();
    mTypes.UpdateBrowserAfterClick(false);
    EXPECT_EQ(Names{"result-"}, mOwner->mSignals);
    mOwner->mSignals.clear();
    mOwner->mCtrlDown = true;
    mTypes.UpdateBrowserAfterClick(true);
    EXPECT_EQ(Names{"result+"}, mOwner->mSignals);
    mOwner->mSignals.clear();
    mOwner->mCtrlDown = false;
    mCharacteristics.UpdateBrowserAfterClick(true);
    EXPECT_EQ(Names{"result+"}, mOwner->mSignals);
    mOwner->mSignals.clear();
    mOwner->mHasBrowserView = false;
    mTypes.UpdateBrowserAfterClick(true);
    EXPECT_TRUE(mOwner->mSignals.empty());
}

TEST_F(FilterTest, FocusHighlightsAndToggles)
{
    Add({.name = "a", .type = "Pad", .subtype = "Choir"});
    Add({.name = "b", .type = "Bass"});
    InitAll();
    RecordingView first, second, home;
    mTypes.AttachComponent(&first);
    mTypes.AttachComponent(&second);
    mTypes.SetHomeComponentView(&home);
    mTypes.UpdateNames(mTypes.BuildNamesQuery(kTypeJoin, kWhere, "t", "", ""));
    ASSERT_EQ((Names{"Bass", "Pad"}), mTypes.GetNames());
    // The names are sorted, so index 1 is Pad. Both views get the highlight, but only the first
    // attached one is scrolled; the second still holds -2.
    mTypes.SetFocusedIndex(1, 3);
    EXPECT_EQ(1, first.mHighlighted);
    EXPECT_EQ(1, second.mHighlighted);
    EXPECT_EQ(1, first.mScrolled);
    EXPECT_EQ(-2, second.mScrolled);
    mTypes.ToggleFocused();
    EXPECT_EQ(Names{"Pad"}, mTypes.GetSelectedNames());
    EXPECT_EQ(std::vector<std::int32_t>{1}, home.mUpdated);
    // 9 lies past the two names, so the toggle that follows finds nothing to change and Pad stays
    // selected.
    mTypes.SetFocusedIndex(9, 0);
    mTypes.ToggleFocused();
    EXPECT_EQ(Names{"Pad"}, mTypes.GetSelectedNames());
}

TEST_F(FilterTest, ImagePathFromTheFirstViewThatHasOne)
{
    InitAll();
    RecordingView a, b;
    b.mImageName = "Bass";
    b.mImagePath = "/img/bass.png";
    mTypes.AttachComponent(&a);
    mTypes.AttachComponent(&b);
    // The views are asked in the order they were attached. The first has no image, so the path
    // comes from the second; a name that no view knows gives an empty path.
    EXPECT_EQ("/img/bass.png", mTypes.GetItemImagePath("Bass"));
    EXPECT_EQ("", mTypes.GetItemImagePath("Pad"));
}

TEST_F(FilterTest, NamesQueryWithFixedCondition)
{
    SmartFilledControllerSettings settings = TypesSettings();
    settings.conditionColumn = "key_id";
    settings.conditionValue = "3";
    settings.conditionOperator = 1;
    SmartFilledController controller;
    controller.Init(settings, mOwner.get());
    // The text is compared to the space: an empty slot for extra columns leaves two spaces before
    // FROM. Without a where clause the fixed condition opens its own, and with one it is joined by
    // AND.
    EXPECT_EQ("SELECT DISTINCT t.name  FROM Preset_Id pi  J WHERE t.key_id != 3",
              controller.BuildNamesQuery(" J", "", "t", "", ""));
    EXPECT_EQ("W SELECT DISTINCT t.name x FROM Preset_Id pi  J WHERE a AND t.key_id != 3",
              controller.BuildNamesQuery(" J", " WHERE a", "t", "x", "W "));
    settings.conditionOperator = 7;
    controller.Init(settings, mOwner.get());
    EXPECT_EQ("SELECT DISTINCT t.name  FROM Preset_Id pi  WHERE t.key_id3",
              controller.BuildNamesQuery("", "", "t", "", ""));
}

TEST_F(FilterTest, UpdateNamesSortsAndPrunesSelection)
{
    Add({.name = "1", .type = "Pad", .subtype = "Choir"});
    Add({.name = "2", .type = "Bass"});
    Add({.name = "3", .type = "Lead", .subtype = "", .hidden = true});
    Add({.name = "4", .type = "Odd Type", .subtype = ""});
    InitAll();
    // Lead is selected before the names are read. Its only preset is hidden, so the query does not
    // return it and the selection loses it. Odd Type is returned, but it has no place in the fixed
    // type order and is dropped from the names.
    mTypes.SetSelection({"Lead", "Pad"}, false);
    mTypes.UpdateNames(mTypes.BuildNamesQuery(kTypeJoin, kWhere, "t", "", ""));
    EXPECT_EQ((Names{"Bass", "Pad"}), mTypes.GetNames());
    EXPECT_EQ(Names{"Pad"}, mTypes.GetSelectedNames());
    EXPECT_TRUE(mTypes.IsMatching("Bass"));

    // The base order: case-insensitive.
    Add({.name = "5", .designer = "alpha"});
    Add({.name = "6", .designer = "Beta"});
    SmartFilledController plain;
    SmartFilledControllerSettings sorted = DesignersSettings();
    sorted.sortNames = true;
    plain.Init(sorted, mOwner.get());
    plain.UpdateNames("SELECT name FROM Sound_Designers");
    EXPECT_EQ((Names{"alpha", "Beta", "D"}), plain.GetNames());
    // Without sortNames the order of the query stays. The database compares bytes here, so
    // descending order gives a at 97, then D at 68, then B at 66.
    SmartFilledControllerSettings unsorted = DesignersSettings();
    plain.Init(unsorted, mOwner.get());
    plain.UpdateNames("SELECT name FROM Sound_Designers ORDER BY name DESC");
    EXPECT_EQ((Names{"alpha", "D", "Beta"}), plain.GetNames());
}

TEST_F(FilterTest, KeyConditionSelectsTheCategoryRowsWithHostileNames)
{
    for (const char* designer : kHostile)
        Add({.name = std::string("by ") + designer, .designer = designer});
    Add({.name = "plain", .designer = "Plain"});
    InitAll();
    for (const char* designer : kHostile)
    {
        // The condition names the designer by key and not by text, so no quote from the name ends
        // up in the statement.
        mDesigners.SetSelection({designer}, false);
        std::string condition, joins;
        mDesigners.AppendCondition(" OR ", condition, joins);
        EXPECT_EQ(0u, condition.find("(sound_designer=")) << condition;
        EXPECT_EQ(NameSet{std::string("by ") + designer}, Search(condition)) << designer;
    }
    mDesigners.SetSelection({kHostile[0], "Plain"}, false);
    std::string condition, joins;
    mDesigners.AppendCondition(" OR ", condition, joins);
    EXPECT_EQ((NameSet{"by O'Brien", "plain"}), Search(condition));
    EXPECT_NE(std::string::npos, condition.find(" OR "));

    // Names the table does not hold, and the empty name, restrict nothing.
    mDesigners.SetSelection({"nobody", ""}, false);
    mDesigners.AppendCondition(" OR ", condition, joins);
    EXPECT_EQ("", condition);
    // The length is given because the text holds a null byte; without it the string would end
    // after the first three characters.
    mDesigners.SetSelection({std::string("nul\0inside", 10)}, false);
    mDesigners.AppendCondition(" OR ", condition, joins);
    EXPECT_EQ("", condition);
    EXPECT_EQ(5, Count("SELECT COUNT(*) FROM Preset_Id"));
}

TEST_F(FilterTest, TypesFollowTheFixedOrder)
{
    InitAll();
    // Zither has no place in the fixed order, so SortNames not only sorts but also removes it.
    Names names{"Pad", "Zither", "Bass"};
    mTypes.SortNames(names);
    EXPECT_EQ((Names{"Bass", "Pad"}), names);
}

TEST_F(FilterTest, TypeAndSubtypeConditionsFormOneGroup)
{
    Add({.name = "keys-lofi", .type = "Keys", .subtype = "Lofi Keys"});
    Add({.name = "keys-bells", .type = "Keys", .subtype = "Bells"});
    Add({.name = "bass-sub", .type = "Bass", .subtype = "Sub Bass"});
    Add({.name = "bass-hard", .type = "Bass", .subtype = "Hard Bass"});
    Add({.name = "pad", .type = "Pad", .subtype = "Choir"});
    InitAll();
    mTypes.UpdateNames(mTypes.BuildNamesQuery(kTypeJoin, kWhere, "t", "", ""));
    mSubtypes.UpdateNames(mSubtypes.BuildNamesQuery(kSubtypeJoin, kWhere, "st", "", ""));
    EXPECT_EQ((Names{"Bells", "Lofi Keys"}), mSubtypes.GetSubtypes("Keys"));
    EXPECT_EQ((Names{"Hard Bass", "Sub Bass"}), mSubtypes.GetSubtypes("Bass"));
    EXPECT_TRUE(mSubtypes.GetSubtypes("Lead").empty());

    std::string condition, joins;
    // A subtype narrows its own type: with Keys and Bells selected only the subtype key is
    // searched, as the key of Keys would let keys-lofi in as well.
    mTypes.SetSelection({"Keys"}, false);
    mSubtypes.SetSelection({"Bells"}, false);
    mTypes.AppendCondition(" OR ", condition, joins);
    EXPECT_EQ(NameSet{"keys-bells"}, Search(condition)) << condition;
    EXPECT_EQ(0u, condition.find("(subtype_v2="));

    // Sub Bass belongs to Bass, so it does not narrow Keys. All Keys presets are found, and
    // bass-sub in addition.
    mSubtypes.SetSelection({"Sub Bass"}, false);
    mTypes.AppendCondition(" OR ", condition, joins);
    EXPECT_EQ((NameSet{"keys-lofi", "keys-bells", "bass-sub"}), Search(condition)) << condition;
    // One pair of brackets around all the alternatives keeps an AND with another category from
    // binding to just one of them.
    EXPECT_EQ(1, std::count(condition.begin(), condition.end(), '('));
    EXPECT_EQ(1, std::count(condition.begin(), condition.end(), ')'));

    mSubtypes.SetSelection({}, false);
    mTypes.SetSelection({"Keys", "Pad"}, false);
    mTypes.AppendCondition(" OR ", condition, joins);
    EXPECT_EQ((NameSet{"keys-lofi", "keys-bells", "pad"}), Search(condition)) << condition;
}

TEST_F(FilterTest, SubtypePanelsAndScopedNavigation)
{
    Add({.name = "k1", .type = "Keys", .subtype = "Lofi Keys"});
    Add({.name = "k2", .type = "Keys", .subtype = "Bells"});
    Add({.name = "b1", .type = "Bass", .subtype = "Sub Bass"});
    InitAll();
    RecordingView list, keysPanel, bassPanel, replacement;
    mSubtypes.AttachComponent(&list);
    // Each panel belongs to one type and is filled with the subtypes of that type only. The
    // attached list depends on the selected types and stays empty while there are none.
    mSubtypes.AddTypeComponent({"Keys", &keysPanel});
    mSubtypes.AddTypeComponent({"Bass", &bassPanel});
    mTypes.UpdateNames(mTypes.BuildNamesQuery(kTypeJoin, kWhere, "t", "", ""));
    mSubtypes.UpdateNames(mSubtypes.BuildNamesQuery(kSubtypeJoin, kWhere, "st", "", ""));
    EXPECT_EQ((Names{"Bells", "Lofi Keys", "Sub Bass"}), mSubtypes.GetNames());
    EXPECT_EQ((Names{"Bells", "Lofi Keys"}), keysPanel.mFilled);
    EXPECT_EQ(Names{"Sub Bass"}, bassPanel.mFilled);
    EXPECT_TRUE(list.mFilled.empty());

    // No type selected: the walk runs over every subtype.
    EXPECT_EQ("Sub Bass", mSubtypes.GetName(2));
    EXPECT_EQ((std::vector<std::int32_t>{0, 1, 2}), mSubtypes.GetAvailableIndexes());

    // Indexes now count through the two subtypes of Keys shown in the list. Out-of-range values
    // are moved to the nearest end, so 7 becomes 1 and -3 becomes 0, and a step past the last
    // entry stays on it. The base controller gives an empty name instead.
    mTypes.ToggleSelected("Keys", false, false);
    EXPECT_EQ((Names{"Bells", "Lofi Keys"}), list.mFilled);
    EXPECT_EQ("Lofi Keys", mSubtypes.GetName(7));
    EXPECT_EQ("Bells", mSubtypes.GetName(-3));
    EXPECT_EQ((std::vector<std::int32_t>{0, 1}), mSubtypes.GetAvailableIndexes());
    EXPECT_EQ(1, mSubtypes.GetNextAvailableIndex(0, 1));
    EXPECT_EQ(1, mSubtypes.GetNextAvailableIndex(1, 1));
    mSubtypes.SetFocusedIndex(1, 0);
    EXPECT_EQ(1, keysPanel.mHighlighted);
    EXPECT_EQ(-2, bassPanel.mHighlighted);

    // A selected subtype of another type brings that type's subtypes in.
    mSubtypes.ToggleSelected("Sub Bass", true, false);
    EXPECT_EQ((Names{"Bells", "Lofi Keys", "Sub Bass"}), list.mFilled);

    // Forgetting a view keeps the entry of its type with a null pointer. The next view for Keys
    // takes over that entry, which keeps the count at two, and is filled at once. A view replaced
    // while still in place is told that it was removed.
    mSubtypes.ForgetComponent(&keysPanel);
    EXPECT_EQ(nullptr, mSubtypes.GetTypeComponents()[0].view);
    mSubtypes.AddTypeComponent({"Keys", &replacement});
    EXPECT_EQ(2u, mSubtypes.GetTypeComponents().size());
    EXPECT_EQ((Names{"Bells", "Lofi Keys"}), replacement.mFilled);
    RecordingView again;
    mSubtypes.AddTypeComponent({"Keys", &again});
    EXPECT_EQ(1, replacement.mRemovedCount);
    mSubtypes.DetachComponents();
    EXPECT_TRUE(mSubtypes.GetTypeComponents().empty());
}

TEST_F(FilterTest, DesignersNeedFifteenPresets)
{
    for (int i = 0; i < 15; ++i)
        Add({.name = "f" + std::to_string(i), .type = "Pad", .subtype = "Choir", .designer = "Fifteen"});
    for (int i = 0; i < 14; ++i)
        Add({.name = "e" + std::to_string(i), .designer = "Fourteen"});
    for (int i = 0; i < 20; ++i)
        Add({.name = "t" + std::to_string(i), .designer = "Twenty"});
    InitAll();
    // The search holds only the Pad presets, yet the order uses the whole database.
    const std::string query = mDesigners.BuildNamesQuery(
        " JOIN Sound_Designers sd ON pi.sound_designer = sd.key_id JOIN Types_V2 t ON pi.type_v2 = t.key_id",
        " WHERE t.name = 'Pad' OR sd.name != 'Fifteen'", "sd", "", "");
    // The query returns all three designers: Fifteen through its Pad presets and the others
    // through the second condition. Fourteen is then dropped, and the rest are ordered by preset
    // count, 20 before 15.
    mDesigners.UpdateNames(query);
    EXPECT_EQ((Names{"Twenty", "Fifteen"}), mDesigners.GetNames());
    ASSERT_EQ(3u, Veloran::Inside(mDesigners).GetPresetCounts().size());
    EXPECT_EQ(std::make_pair(std::string("Twenty"), 20), Veloran::Inside(mDesigners).GetPresetCounts()[0]);
    // A name without any count is kept and goes last, while Fourteen, whose count is known to be
    // too small, is removed.
    Names names{"Unknown", "Fourteen", "Fifteen", "Twenty"};
    mDesigners.SortNames(names);
    EXPECT_EQ((Names{"Twenty", "Fifteen", "Unknown"}), names);
}

TEST_F(FilterTest, VariationsExcludeSubstitutedKeysAndMulti)
{
    // Old sits on instrument 1, which the names query leaves out. The two Multi presets differ in
    // their second part: 5 for multi2 and 0 for multi1.
    Add({.name = "own", .variation = "Corvane"});
    Add({.name = "old", .variation = "Old"});
    Add({.name = "multi2", .variation = "Multi", .part1 = 3, .part2 = 5});
    Add({.name = "multi1", .variation = "Multi", .part1 = 3});
    InitAll();
    const std::string joins = " JOIN Variations v ON pi.instrument_variation_key_id = v.key_id ";
    const std::string query = mVariations.BuildNamesQuery(joins, kWhere, "v", "", "");
    EXPECT_NE(std::string::npos, query.find(" AND pi.instrument_key NOT IN ('1','4','6','7','16','17','18','28')"));
    mVariations.UpdateNames(query);
    EXPECT_EQ((Names{"Corvane", "Multi"}), mVariations.GetNames());
    // Without the owner's where the exclusion opens the clause itself.
    mVariations.UpdateNames(mVariations.BuildNamesQuery(joins, "", "v", "", ""));
    EXPECT_EQ((Names{"Corvane", "Multi"}), mVariations.GetNames());

    std::string condition, extraJoins;
    // Multi is translated to the stored name Ondine, and selected alone it asks for both parts to
    // be set, so multi1 is left out.
    mVariations.SetSelection({"Multi"}, false);
    mVariations.AppendCondition(" OR ", condition, extraJoins);
    EXPECT_EQ("(v.name='Ondine' AND pi.instrument_key_part1 != 0 AND pi.instrument_key_part2 != 0)", condition);
    EXPECT_EQ(NameSet{"multi2"}, Search(condition, joins));
    // Together with another variation the demand for two parts falls away, and multi1 is found
    // too.
    mVariations.SetSelection({"Multi", "Corvane"}, false);
    mVariations.AppendCondition(" OR ", condition, extraJoins);
    EXPECT_EQ((NameSet{"own", "multi1", "multi2"}), Search(condition, joins)) << condition;
}

TEST_F(FilterTest, CharacteristicsByTypeAndAnyOfTheSelected)
{
    Add({.name = "warm", .characteristics = {{"Styles", "Warm"}}});
    Add({.name = "dark", .characteristics = {{"Characteristics", "Dark"}}});
    Add({.name = "both", .characteristics = {{"Styles", "Warm"}, {"Characteristics", kHostile[1]}}});
    Add({.name = "none"});
    InitAll();
    RecordingView styles, characteristics, old;
    mCharacteristics.AddTypeComponent({"Styles", &old});
    mCharacteristics.AddTypeComponent({"Styles", &styles});
    EXPECT_EQ(1, old.mRemovedCount);
    mCharacteristics.AddTypeComponent({"Characteristics", &characteristics});
    mCharacteristics.UpdateNames(mCharacteristics.BuildNamesQuery("", kWhere, "c", "", ""));
    // Compared as sets because the order is not part of this test. begin and end come from
    // separate calls, which works only while GetNames returns a reference to one list.
    EXPECT_EQ(NameSet({"Warm", "Dark", kHostile[1]}),
              NameSet(mCharacteristics.GetNames().begin(), mCharacteristics.GetNames().end()));
    EXPECT_EQ(Names{"Warm"}, styles.mFilled);
    EXPECT_EQ(NameSet({"Dark", kHostile[1]}), NameSet(characteristics.mFilled.begin(), characteristics.mFilled.end()));

    std::string condition, joins;
    mCharacteristics.SetSelection({"Dark", "Warm"}, false);
    // Any one of the selected names is enough, even though AND is passed in: warm and dark each
    // have only one of them. The condition relies on alias c0 from the text added to joins, so
    // both have to go into the query.
    mCharacteristics.AppendCondition(" AND ", condition, joins);
    EXPECT_EQ("c0.name IN ( 'Dark' , 'Warm' )", condition);
    EXPECT_EQ((NameSet{"warm", "dark", "both"}), Search(condition, joins));
    // AppendCondition replaces condition but adds to joins, so joins is emptied before each new
    // call.
    joins.clear();
    mCharacteristics.SetSelection({kHostile[1]}, false);
    mCharacteristics.AppendCondition(" AND ", condition, joins);
    EXPECT_EQ(NameSet{"both"}, Search(condition, joins));
    joins.clear();
    mCharacteristics.SetSelection({}, false);
    mCharacteristics.AppendCondition(" AND ", condition, joins);
    EXPECT_EQ("", condition);
    EXPECT_EQ("", joins);
}

TEST_F(FilterTest, PacksFactoryFirstThenFactoryThenUser)
{
    // The pack named Factory comes first, then the other factory packs, then the user packs, with
    // letter case ignored within a group. The hostile name leads the user packs because 1 sorts
    // before A.
    Add({.name = "1", .pack = "zeta user", .factory = false});
    Add({.name = "2", .pack = "Alpha user", .factory = false});
    Add({.name = "3", .pack = "beta", .factory = true});
    Add({.name = "4", .pack = "Factory", .factory = true});
    Add({.name = "5", .pack = "Alpha", .factory = true});
    Add({.name = "6", .pack = kHostile[2], .factory = false});
    Exec("INSERT INTO Purchasable_Packs (product_id, name, baseline, description, icons_folder) VALUES "
         "(42, 'beta', '', '', '/icons/'), (7, ?, '', '', '/store/')",
         {std::string(kHostile[2])});
    InitAll();
    RecordingView list, home;
    mPacks.AttachComponent(&list);
    const std::string joins = " JOIN Packs p ON pi.pack = p.key_id ";
    mPacks.UpdateNames(mPacks.BuildNamesQuery(joins, kWhere, "p", "", ""));
    EXPECT_EQ((Names{"Factory", "Alpha", "beta", kHostile[2], "Alpha user", "zeta user"}), mPacks.GetNames());
    EXPECT_EQ(mPacks.GetNames(), list.mFilled);
    EXPECT_GE(list.mColourCount, 1);
    EXPECT_EQ((std::map<std::string, std::int32_t>{{"beta", 42}, {kHostile[2], 7}}),
              Veloran::Inside(mPacks).GetPackProductIds());
    // The home view gets just the packs that have a product id, here 7 and 42.
    mPacks.SetHomeComponent(&home);
    EXPECT_EQ((Names{kHostile[2], "beta"}), home.mFilled);

    std::string condition, extraJoins;
    mPacks.SetSelection({kHostile[2], "beta"}, false);
    mPacks.AppendCondition(" OR ", condition, extraJoins);
    EXPECT_EQ((NameSet{"3", "6"}), Search(condition));
}

TEST_F(FilterTest, GeneratedDatabaseConditionsMatchDirectCounts)
{
    PresetDatabaseGeneratorOptions options;
    options.presetCount = 1000;
    options.packCount = 30;
    options.designerCount = 20;
    GeneratePresetDatabase(*mModel, options);
    InitAll();
    mTypes.UpdateNames(mTypes.BuildNamesQuery(kTypeJoin, kWhere, "t", "", ""));
    ASSERT_FALSE(mTypes.GetNames().empty());
    const std::string type = mTypes.GetNames().front();
    mTypes.SetSelection({type}, false);
    std::string condition, joins;
    mTypes.AppendCondition(" OR ", condition, joins);
    ASSERT_FALSE(condition.empty());
    // Two routes to the same number: the count by type name through the join, and the count by the
    // key in the condition. Neither leaves out hidden presets.
    const std::int32_t expected = Count(
        "SELECT COUNT(*) FROM Preset_Id pi JOIN Types_V2 t ON pi.type_v2 = t.key_id WHERE t.name = " + SqlText(type));
    EXPECT_GT(expected, 0);
    EXPECT_EQ(expected, Count("SELECT COUNT(*) FROM Preset_Id pi WHERE " + condition));

    const std::string designerJoin = " JOIN Sound_Designers sd ON pi.sound_designer = sd.key_id ";
    mDesigners.UpdateNames(mDesigners.BuildNamesQuery(designerJoin, kWhere, "sd", "", ""));
    for (const std::string& designer : mDesigners.GetNames())
        EXPECT_GE(Count("SELECT COUNT(*) FROM Preset_Id pi" + designerJoin + "WHERE sd.name = " + SqlText(designer)),
                  15);

    mCharacteristics.UpdateNames(mCharacteristics.BuildNamesQuery("", kWhere, "c", "", ""));
    ASSERT_GE(mCharacteristics.GetNames().size(), 2u);
    const Names two{mCharacteristics.GetNames()[0], mCharacteristics.GetNames()[1]};
    mCharacteristics.SetSelection(two, false);
    joins.clear();
    mCharacteristics.AppendCondition(" AND ", condition, joins);
    // DISTINCT on both sides, because a preset with both characteristics appears in two joined
    // rows and would be counted twice.
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT pc.preset_key) FROM Preset_Characteristics pc JOIN Characteristics c ON "
                    "pc.characteristic_key = c.key_id WHERE c.name IN (" +
                    SqlText(two[0]) + "," + SqlText(two[1]) + ")"),
              Count("SELECT COUNT(DISTINCT pi.key_id) FROM Preset_Id pi " + joins + " WHERE " + condition));
}

namespace
{
// The browser as the active filter list and the filters see it.
class FilterHost : public RecordingOwner, public IActiveFilterHost, public IActiveFilterStore
{
public:
    // The order of the steps matters: the owner knows the types and subtypes before any controller
    // starts, each controller is initialised before a panel is attached, and the list comes last,
    // when everything it reads is in place.
    explicit FilterHost(Database& database) : RecordingOwner(database)
    {
        mTypes = &mTypesFilter;
        mSubtypes = &mSubtypesFilter;
        mPacksFilter.Init(PacksSettings(), this);
        mTypesFilter.Init(TypesSettings(), this);
        mSubtypesFilter.Init(SubtypesSettings(), this);
        mVariationsFilter.Init(VariationsSettings(), this);
        mCharacteristicsFilter.Init(CharacteristicsSettings(), this);
        mDesignersFilter.Init(DesignersSettings(), this);
        Wire(mPacksFilter, mPacksPanel);
        Wire(mTypesFilter, mTypesPanel);
        Wire(mVariationsFilter, mVariationsPanel);
        Wire(mDesignersFilter, mDesignersPanel);
        mSubtypesPanel.mSelection = &mSubtypesFilter.GetSelectedSet();
        mStylesPanel.mSelection = &mCharacteristicsFilter.GetSelectedSet();
        // mWithStore is false at this point, so the list works without a store. Tests of store
        // actions pass the host to each ActiveFilter themselves.
        mList.Attach(this, mWithStore ? this : nullptr, &mStrip);
    }
    // The panel gets a pointer to the controller's own selection set, so it sees later changes
    // without being filled again.
    void Wire(SmartFilledController& controller, RecordingView& panel)
    {
        panel.mSelection = &controller.GetSelectedSet();
        controller.AttachComponent(&panel);
    }

    Database& GetDatabase() override { return RecordingOwner::GetDatabase(); }
    // A toggle in a controller ends up here. The base keeps the count that tests read, and the
    // rebuild then brings the list in line with the controllers.
    void RebuildActiveFilters() override
    {
        RecordingOwner::RebuildActiveFilters();
        mList.Rebuild();
    }
    FilterVariationsController* GetVariationsFilter() override { return &mVariationsFilter; }
    FilterTypesController* GetTypesFilter() override { return &mTypesFilter; }
    FilterSubtypesController* GetSubtypesFilter() override { return &mSubtypesFilter; }
    FilterCharacteristicsController* GetCharacteristicsFilter() override { return &mCharacteristicsFilter; }
    PacksController* GetPacksFilter() override { return &mPacksFilter; }
    FilterDesignersController* GetDesignersFilter() override { return &mDesignersFilter; }
    bool IsVariationsFilterOffered() override { return mVariationsFilter.mOffered; }
    void LeaveFilterBrowsingNode() override { ++mNodeLeaves; }
    // One answer for the filters and for the active filter list.
    bool HasBrowserView() const override { return RecordingOwner::HasBrowserView(); }
    void CloseFilterPanels() override { RecordingOwner::CloseFilterPanels(); }
    void RemoveFromStoreFilters(const std::string& name) override { mStoreCalls.push_back("remove " + name); }
    void SelectStoreRow(const std::string& name) override { mStoreCalls.push_back("select " + name); }
    void FilterByName(const std::string& name) override { mStoreCalls.push_back("filter " + name); }

    bool mWithStore = false;
    PacksController mPacksFilter;
    FilterTypesController mTypesFilter;
    FilterSubtypesController mSubtypesFilter;
    FilterVariationsController mVariationsFilter;
    FilterCharacteristicsController mCharacteristicsFilter;
    FilterDesignersController mDesignersFilter;
    RecordingView mPacksPanel, mTypesPanel, mVariationsPanel, mDesignersPanel, mSubtypesPanel, mStylesPanel, mStrip;
    // Declared after the controllers and panels, so it is destroyed before the objects it works
    // with.
    ActiveFilterList mList;
    int mNodeLeaves = 0;
    std::vector<std::string> mStoreCalls;
};

class ActiveFilterTest : public FilterTest
{
protected:
    void SetUp() override
    {
        // The fixture's own controllers stay without Init here; these tests use the ones inside
        // FilterHost, on the same database.
        FilterTest::SetUp();
        mHost = std::make_unique<FilterHost>(mModel->mDatabase);
        // The panels show every name of this test.
        for (RecordingView* panel :
             {&mHost->mPacksPanel, &mHost->mTypesPanel, &mHost->mDesignersPanel, &mHost->mVariationsPanel})
            panel->mShownNames = {"A", "B", "T", "Keys"};
    }
    std::unique_ptr<FilterHost> mHost;
};
} // namespace

TEST_F(ActiveFilterTest, RebuildKeepsOrderOfArrivalAndDropsDeselected)
{
    PacksController& packs = mHost->mPacksFilter;
    // The active list is not touched directly: each toggle makes the host rebuild it. T as a type
    // comes third because items already listed keep their place, although a rebuild visits types
    // before packs.
    packs.ToggleSelected("A", true, false);
    packs.ToggleSelected("B", true, false);
    mHost->mTypesFilter.ToggleSelected("T", false, false);
    EXPECT_EQ((Names{"A", "B", "T"}), mHost->mList.GetNames());
    EXPECT_EQ(mHost->mList.GetNames(), mHost->mStrip.mFilled);

    // The same name as a type and as a pack gives two items; a type rebuilt earlier still comes in order of arrival.
    packs.ToggleSelected("T", true, false);
    EXPECT_EQ((Names{"A", "B", "T", "T"}), mHost->mList.GetNames());
    EXPECT_EQ(kFilterPacks, mHost->mList.GetFilters()[3].GetType());

    // B is already selected, so this toggle deselects it, and the rebuild drops its item while the
    // others move up.
    packs.ToggleSelected("B", true, false);
    EXPECT_EQ((Names{"A", "T", "T"}), mHost->mList.GetNames());

    // A duplicate record is refused.
    EXPECT_FALSE(mHost->mList.AddFilter(ActiveFilter(kFilterPacks, "A", mHost.get(), nullptr)));
    // Type and name together identify a record, so A is accepted again as a designer.
    EXPECT_TRUE(mHost->mList.AddFilter(ActiveFilter(kFilterDesigners, "A", mHost.get(), nullptr)));
}

TEST_F(ActiveFilterTest, ClickingAnItemDeselectsItInItsController)
{
    mHost->mPacksFilter.ToggleSelected("A", true, false);
    mHost->mDesignersFilter.ToggleSelected("B", true, false);
    ASSERT_EQ((Names{"A", "B"}), mHost->mList.GetNames());
    const int searches = mHost->mSearchCount;
    // Removing goes through the controller: A is deselected there, one search runs, and the
    // rebuild leaves B at index 0. The browsing node is not left while another item remains.
    mHost->mList.RemoveFilter(0, true);
    EXPECT_TRUE(mHost->mPacksFilter.GetSelectedNames().empty());
    EXPECT_EQ(Names{"B"}, mHost->mList.GetNames());
    EXPECT_EQ(searches + 1, mHost->mSearchCount);
    EXPECT_EQ(0, mHost->mNodeLeaves);

    // The only item: deselected, the list emptied, the browsing node left, rebuilt.
    mHost->mList.RemoveFilter(0, true);
    EXPECT_TRUE(mHost->mDesignersFilter.GetSelectedNames().empty());
    EXPECT_TRUE(mHost->mList.GetNames().empty());
    EXPECT_TRUE(mHost->mStrip.mFilled.empty());
    EXPECT_GE(mHost->mNodeLeaves, 1);

    mHost->mList.RemoveFilter(5, true);
    EXPECT_TRUE(mHost->mList.GetNames().empty());
}

TEST_F(ActiveFilterTest, SelectedButDisabledIsDeselectedDuringRebuild)
{
    mHost->mTypesFilter.ToggleSelected("Keys", false, false);
    mHost->mTypesFilter.ToggleSelected("T", true, false);
    ASSERT_EQ((Names{"Keys", "T"}), mHost->mList.GetNames());
    // The panel now reports Keys as disabled. A rebuild does more than read: it takes Keys out of
    // the controller's selection as well as out of the list.
    mHost->mTypesPanel.mDisabled = {"Keys"};
    mHost->mList.Rebuild();
    EXPECT_EQ(Names{"T"}, mHost->mTypesFilter.GetSelectedNames());
    EXPECT_EQ(Names{"T"}, mHost->mList.GetNames());
}

TEST_F(ActiveFilterTest, PerTypePanelsAndOfferedVariations)
{
    RecordingView keys, styles;
    keys.mSelection = &mHost->mSubtypesFilter.GetSelectedSet();
    keys.mShownNames = {"Bells", "Mallets"};
    styles.mSelection = &mHost->mCharacteristicsFilter.GetSelectedSet();
    styles.mShownNames = {"Warm"};
    mHost->mSubtypesFilter.AddTypeComponent({"Keys", &keys});
    mHost->mCharacteristicsFilter.AddTypeComponent({"Styles", &styles});
    mHost->mCharacteristicsFilter.ToggleSelected("Warm", false, false);
    mHost->mSubtypesFilter.ToggleSelected("Bells", false, false);
    // While variations are not offered, A is selected in the controller but does not appear in the
    // list. A later rebuild adds it at the end.
    mHost->mVariationsFilter.mOffered = false;
    mHost->mVariationsFilter.ToggleSelected("A", false, false);
    EXPECT_EQ((Names{"Warm", "Bells"}), mHost->mList.GetNames());
    mHost->mVariationsFilter.mOffered = true;
    mHost->mList.Rebuild();
    // Rebuild order: types, subtypes, variations, characteristics, packs, designers; old items stay first.
    EXPECT_EQ((Names{"Warm", "Bells", "A"}), mHost->mList.GetNames());
    // Clear empties the list but leaves the selections alone, so the next rebuild finds all three
    // again, this time in the order in which it visits the categories.
    mHost->mList.Clear();
    mHost->mList.Rebuild();
    EXPECT_EQ((Names{"Bells", "A", "Warm"}), mHost->mList.GetNames());
}

TEST_F(ActiveFilterTest, RecordTypesAndStoreActions)
{
    // Types 0 to 7 are known, and 8 is the first that is not. The inner catch checks the message
    // and throws again, because EXPECT_THROW checks only the exception's type.
    EXPECT_THROW(
        {
            try
            {
                ActiveFilter(8, "x", nullptr, nullptr);
            }
            catch (const std::runtime_error& error)
            {
                EXPECT_STREQ("Filter callback not found", error.what());
                throw;
            }
        },
        std::runtime_error);
    // Records without a controller or store do nothing.
    for (std::uint64_t type = 0; type <= 7; ++type)
        ActiveFilter(type, "x", nullptr, nullptr).RunUndo();

    Exec("INSERT INTO Purchasable_Packs (product_id, name, baseline, description) VALUES (5, ?, '', '')",
         {std::string(kHostile[1])});
    Exec("INSERT INTO Purchasable_Packs_Presets (product_id, name) VALUES (5, ?)", {std::string(kHostile[0])});
    // Undoing a store preset removes the filter on its pack and then selects the preset's row. The
    // unknown preset belongs to no pack and leaves no call behind, which makes three calls in all.
    ActiveFilter(kFilterStore, "Genre", mHost.get(), mHost.get()).RunUndo();
    ActiveFilter(kFilterStorePreset, kHostile[0], mHost.get(), mHost.get()).RunUndo();
    ActiveFilter(kFilterStorePreset, "unknown", mHost.get(), mHost.get()).RunUndo();
    EXPECT_EQ((Names{"remove Genre", std::string("remove ") + kHostile[1], std::string("select ") + kHostile[0]}),
              mHost->mStoreCalls);
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM Purchasable_Packs"));

    // Applied, the store records filter the store by the name (a preset by
    // its pack, then its row); the browser's own toggle the name.
    mHost->mStoreCalls.clear();
    for (std::uint64_t type = 0; type <= 7; ++type)
        ActiveFilter(type, "x", nullptr, nullptr).Apply();
    ActiveFilter(kFilterStore, "Genre", mHost.get(), mHost.get()).Apply();
    ActiveFilter(kFilterStorePreset, kHostile[0], mHost.get(), mHost.get()).Apply();
    ActiveFilter(kFilterStorePreset, "unknown", mHost.get(), mHost.get()).Apply();
    ActiveFilter(kFilterStore, "Genre", mHost.get(), nullptr).Apply();
    EXPECT_EQ((Names{"filter Genre", std::string("filter ") + kHostile[1], std::string("select ") + kHostile[0]}),
              mHost->mStoreCalls);
    // A browser record goes to its controller instead: A becomes selected in the packs filter.
    ActiveFilter(kFilterPacks, "A", mHost.get(), mHost.get()).Apply();
    EXPECT_EQ(Names{"A"}, mHost->mPacksFilter.GetSelectedNames());
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM Purchasable_Packs"));
}

TEST_F(FilterTest, DescriptionGoesToTheBrowserWithTheInternalName)
{
    // The text is stored under the internal name Ondine, while the caller passes the display name
    // Multi. Description and image are both found by the internal name, and the display name is
    // passed along with them.
    Exec("INSERT INTO Descriptions (table_display_name, name, description) VALUES ('Instruments', 'Ondine', 'Two')");
    InitAll();
    RecordingView view;
    view.mImageName = "Ondine";
    view.mImagePath = "/img/o.png";
    mVariations.AttachComponent(&view);
    // The first two numbers recorded are the middle of the given box: 10 + 100 / 2 = 60 and 20 +
    // 40 / 2 = 40.
    mVariations.ShowDescription("Multi", 10, 20, 100, 40, 3, true, false);
    EXPECT_EQ(Names{"60,40|Ondine|Multi|Two|/img/o.png|3F"}, mOwner->mDescriptions);
    EXPECT_EQ("/img/o.png", mVariations.GetItemImagePath("Multi"));
    mOwner->mHasBrowserView = false;
    mVariations.ShowDescription("Multi", 0, 0, 0, 0, 0, false, false);
    EXPECT_EQ(1u, mOwner->mDescriptions.size());
}

TEST_F(FilterTest, PackIconsAreCopiedOnlyForPlainNames)
{
    namespace fs = std::filesystem;
    const fs::path icons = mFolder / "icons";
    const fs::path images = mFolder / "images";
    fs::create_directories(icons);
    fs::create_directories(images);
    // The icon files are named after product ids, which the rows below tie to the pack names.
    // Their content is just the text png, so nothing here depends on a real image.
    for (const char* id : {"42", "43"})
    {
        std::FILE* file = std::fopen((icons / (std::string(id) + ".png")).c_str(), "wb");
        ASSERT_NE(nullptr, file);
        std::fputs("png", file);
        std::fclose(file);
    }
    Add({.name = "1", .pack = "Store Pack"});
    // As a file name this would lead out of the images folder: images/../escape.png is escape.png
    // in mFolder.
    Add({.name = "2", .pack = "../escape"});
    Exec("INSERT INTO Purchasable_Packs (product_id, name, baseline, description, icons_folder) VALUES "
         "(42, 'Store Pack', '', '', ?), (43, '../escape', '', '', ?)",
         {icons.string(), icons.string()});
    InitAll();
    RecordingView panel, noFolder;
    panel.mImageFolder = images.string();
    // The view without an image folder is attached first, so the search for a target folder has to
    // go on to the next view.
    mPacks.AttachComponent(&noFolder);
    mPacks.AttachComponent(&panel);
    mPacks.UpdateNames(mPacks.BuildNamesQuery(" JOIN Packs p ON pi.pack = p.key_id ", kWhere, "p", "", ""));
    ASSERT_EQ(icons.string(), Veloran::Inside(mPacks).GetIconsFolder());
    // The copy bears the pack's name and not the product id: 42.png becomes Store Pack.png.
    EXPECT_EQ((images / "Store Pack.png").string(), mPacks.GetItemImagePath("Store Pack"));
    EXPECT_EQ("", mPacks.GetItemImagePath("../escape"));
    EXPECT_FALSE(fs::exists(mFolder / "escape.png"));
    EXPECT_EQ("", mPacks.GetItemImagePath("Unknown"));
}
