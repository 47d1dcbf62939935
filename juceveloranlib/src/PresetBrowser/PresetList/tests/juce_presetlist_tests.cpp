// The preset result list and its header built from GUI XML by the real
// builder over a real browser controller on a temporary presets root (the
// demo presets, their database and the tag files): listing, sorting by the
// header, the liked hearts, loading by click and by key, tags by key and
// by menu, rows without components, and the elements' errors. Beside them
// the tags controller's changes of the tag files.

#include "juceveloranlib/src/PresetBrowser/PresetBrowserModelTags.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetListFactory.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetResultsBinding.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultList.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultListHeader.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/tests/ResultListTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/TagFile.h"
#include "juceveloranlib/src/UserPresets/tests/PlaylistTestSupport.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/tests/MenuRecorder.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"
#include "juceveloranlib/src/windows/WindowFactory.h"
#include "juceveloranlib/src/zoomable/ZoomableFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace
{
using namespace FamilyTest;
using JVL::PresetsResultList;
using JVL::PresetsResultListHeader;
using ResultListTest::StyleAttributes;
using ResultListTest::TimedMouse;
using Veloran::Inside;
namespace fs = std::filesystem;

// Hands the builder the browser controller of the test installation. The pointer is not owned, and
// a test may set it to null before Build.
class BrowserPresetManager : public JVL::IPresetManager
{
public:
    explicit BrowserPresetManager(JVL::PresetBrowserController* browser) : mBrowser(browser) {}
    JVL::IPresetBrowserLoader* GetPresetBrowserController() const override { return mBrowser; }

    JVL::PresetBrowserController* mBrowser;
};

// The test GUI mixes the list and its header with buttons, a scroller and a popup, so the rows of
// four widget families are registered before anything is built.
class ListBuilder : public MemoryBuilder
{
public:
    ListBuilder(UI::SmartComponent* root, MemoryGenerator& generator, JVL::IPresetManager* presets)
        : MemoryBuilder(root, generator, presets)
    {
        AddWidgetFactoryRows(JVL::GetPresetListFactoryRows());
        AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        AddWidgetFactoryRows(JVL::GetZoomableFactoryRows());
        AddWidgetFactoryRows(JVL::GetWindowFactoryRows());
    }
};

// The list refuses to build when no MessagePopup component is found, so the default GUI carries
// this one ahead of the header and the list.
const std::string kPopup = R"(<message-popup title="MessagePopup" x="0" y="0" w="200" h="100" bg-color="FF20242A">)"
                           R"(<label title="MessagePopup Title" x="0" y="0" w="200" h="20"/>)"
                           R"(<label title="MessagePopup Message" x="0" y="20" w="200" h="40"/>)"
                           R"(<button title="MessagePopup Buttons 1" x="0" y="70" w="60" h="20" text="Ok"/>)"
                           R"(<button title="MessagePopup Buttons 2" x="70" y="70" w="60" h="20" text="Cancel"/>)"
                           R"(</message-popup>)";

// The title is put together the way the header looks its toggles up: header "PRL Header" and which
// "Favorites" give "PRL Header Favorites Button". Another spelling makes the header report the
// button as missing.
std::string ToggleXml(const std::string& header, const char* which, int x)
{
    return R"(<button title=")" + header + " " + which + R"( Button" x=")" + std::to_string(x) +
           R"(" y="0" w="20" h="20" text="" bg-color="FF2A3038"/>)";
}

// The extra text goes into the opening tag as attributes. Children, when given, replace the whole
// default set of two toggles and a sort button, which is how a test leaves one toggle out.
std::string HeaderXml(const std::string& extra = "", const std::string& children = "")
{
    const std::string name = "PRL Header";
    return R"(<presetbrowserresultlistheader title=")" + name + R"(" x="0" y="0" w="400" h="24")" +
           R"( bg-color="FF1E2127" text-color="FFFFFFFF")" + StyleAttributes() + extra + ">" +
           (children.empty() ? ToggleXml(name, "Favorites", 0) + ToggleXml(name, "Featured", 120) +
                                   R"(<button title="PRL Header Sort Button 1" x="60" y="0" w="20" h="20")"
                                   R"( text="" bg-color="FF2A3038"/>)"
                             : children) +
           "</presetbrowserresultlistheader>";
}

// The list lies inside a scroller that names it in attached_comp. The scroller starts at y 24,
// right under the header's 24 pixels, and the list may grow taller than the 220 pixels it is given
// here.
std::string ListXml(const std::string& extra = "")
{
    return R"(<zoomablecomponent title="PRL Scroller" x="0" y="24" w="400" h="220" attached_comp="PRL Body")"
           R"( zooming="0"><presetbrowserresultlist title="PRL Body" x="0" y="0" w="400" h="220")"
           R"( bg-color="FF14161A" text-color="FFE0E0E0")" +
           StyleAttributes() + extra + "/></zoomablecomponent>";
}

// The editor's window: rows are dragged inside it.
class DragWindow : public juce::Component, public juce::DragAndDropContainer
{};

// Fixture that runs the list against a real installation in a temporary folder. Build makes the
// components and puts them in a desktop window; mouse and keys act on that window. The effects are
// then read where they end up: in the list's rows, the controller's model, the database, the tag
// files, or the paths that install.mManager was asked to load.
struct PresetListTest : testing::Test
{
    // The temporary folder's path is made canonical first, so links in it are resolved before
    // preset paths are built from it and compared.
    PresetListTest() : install(fs::canonical(dir.Path()).string() + "/presets") {}
    // The window lets go of the root before the root's children are cleared, and both happen while
    // the builder, the presets and the installation still exist. Either pointer is null when Build
    // was not called or failed early.
    ~PresetListTest() override
    {
        if (window != nullptr)
            window->removeAllChildren();
        if (root != nullptr)
            root->ClearSmartChildren();
    }
    bool Build(const std::string& components = kPopup + HeaderXml() + ListXml())
    {
        root = std::make_unique<Root>();
        root->setSize(400, 260);
        builder = std::make_unique<ListBuilder>(root.get(), generator, &presets);
        // A failed build returns before the window and the mouse are made for it; the builder is
        // kept for its error text.
        if (!builder->BuildUI(WriteGui(guiDir.Path(), ComponentsGui(components, 400, 260))))
            return false;
        list = dynamic_cast<PresetsResultList*>(builder->FindComponent("PRL Body"));
        header = dynamic_cast<PresetsResultListHeader*>(builder->FindComponent("PRL Header"));
        window = std::make_unique<DragWindow>();
        window->setBounds(10, 150, 400, 260);
        // The window does not take ownership: the fixture still owns the root, so the destructor
        // has to detach it.
        window->addAndMakeVisible(*root);
        window->addToDesktop(0);
        window->setVisible(true);
        // Waits until the window is showing and has its native peer, for at most 2000
        // milliseconds. Key sends its presses through that peer and would have nothing to call
        // without it.
        Pump(2000, [this] { return window->isShowing() && window->getPeer() != nullptr; });
        mouse = std::make_unique<TimedMouse>(*window);
        // The header may be null here without failing the build; tests that use it rely on the
        // default components.
        return list != nullptr;
    }
    JVL::PresetBrowserController& Browser() { return install.Browser(); }
    // The names as the list shows them, in row order. ResultNames gives the same from the
    // controller's model, so comparing the two tells whether the list follows its controller.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const JVL::SBrowserRow& row : Inside(*list).GetRows())
            names.push_back(row.mPresetName);
        return names;
    }
    std::vector<std::string> ResultNames()
    {
        std::vector<std::string> names;
        for (const JVL::PresetResultRow& row : Browser().GetModel().mResults)
            names.push_back(row.mId.mName);
        return names;
    }
    // Gives the vertical middle of a row, in the list's coordinates: with rows 20 pixels high, row
    // 2 gives y = 2 * 20 + 10 = 50. Without an x it points 40 pixels into the first column's text,
    // clear of the heart to its left.
    juce::Point<int> RowPoint(int row, int x = -1) const
    {
        const int h = list->GetRowHeightPixels();
        return {x < 0 ? Inside<JVL::ResultList>(*list).GetColumns()[0].mTextX + 40 : x, row * h + h / 2};
    }
    // The heart lies between the first column's left edge and its text. With mX 0, mTextX 30 and a
    // padding of 4, x is 15 + 4 = 19.
    juce::Point<int> HeartPoint(int row) const
    {
        const JVL::ResultListColumn& first = Inside<JVL::ResultList>(*list).GetColumns()[0];
        return RowPoint(row, (first.mTextX - first.mX) / 2 + list->GetPaddingPixels());
    }
    // The list takes the focus first, then the press goes in through the window's peer, so it
    // travels the way a real key does. The result tells whether some component used the key.
    bool Key(int code, int flags = 0)
    {
        list->grabKeyboardFocus();
        return window->getPeer()->handleKeyPress(juce::KeyPress(code, juce::ModifierKeys(flags), 0));
    }
    // Reads the stored like straight from the database, as text: "1" or "0", or an empty string
    // when no preset has that name. The list's own mFavorite can differ from it, which is why
    // tests check both.
    std::string FavoriteOf(const std::string& name)
    {
        const std::vector<std::string> values =
            install.Column("SELECT favorite FROM Preset_Id WHERE name = '" + name + "'");
        return values.empty() ? "" : values.front();
    }
    // Read from disk at each call, so it shows what was really written. A file that does not exist
    // gives an empty text.
    std::string TagFileText(const std::string& tag)
    {
        std::ifstream in(install.Root() + "/Shared/Tags/" + tag + ".json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    logtest::TempDir dir;
    logtest::TempDir guiDir;
    // The order of these members matters: the installation is made inside dir, and presets takes
    // its browser controller from the installation. Destruction runs the other way round.
    playlisttest::Installation install;
    BrowserPresetManager presets{&install.Browser()};
    MemoryGenerator generator;
    std::unique_ptr<Root> root;
    std::unique_ptr<ListBuilder> builder;
    std::unique_ptr<DragWindow> window;
    std::unique_ptr<TimedMouse> mouse;
    // Points into the tree under root, as header does. Both are set by Build and hold only as long
    // as the tree it made.
    PresetsResultList* list = nullptr;
    PresetsResultListHeader* header = nullptr;
};

TEST_F(PresetListTest, TheShownListHoldsTheControllersResultsWithTheirCounts)
{
    ASSERT_TRUE(Build()) << builder->GetLastError();
    ASSERT_NE(Inside(*list).GetBinding(), nullptr);
    EXPECT_TRUE(Inside(*list).GetBinding()->IsAttached());
    const std::vector<std::string> results = ResultNames();
    // The tests below use rows up to index 5 without checking that they exist; the demo presets
    // must be enough for that.
    ASSERT_GE(results.size(), 10u);
    EXPECT_EQ(Names(), results);
    EXPECT_EQ(Inside(*header).GetCountText(), std::to_string(results.size()) + " presets");
    EXPECT_EQ(Inside(*list).GetRows()[0].GetText(2), Browser().GetModel().mResults[0].mId.mSoundDesigner);
    // Rows are records, never components: a long list holds no child per row.
    std::vector<JVL::SBrowserRow> many(100000, Inside(*list).GetRows().front());
    list->SetRows(std::move(many));
    EXPECT_EQ(list->getNumChildComponents(), 0);
    // The height is that of all rows plus one more row.
    EXPECT_EQ(list->getHeight(), 100001 * list->GetRowHeightPixels());
    // It is the scroller around the list that is hidden, not the list. The binding must still let
    // go, after which the controller has no browser to tell.
    builder->FindComponent("PRL Scroller")->setVisible(false);
    EXPECT_FALSE(Inside(*list).GetBinding()->IsAttached());
    EXPECT_EQ(Browser().GetBrowser(), nullptr);
}

// A row is marked multi only for a multi preset of a host instrument whose
// two parts both name an instrument.
TEST_F(PresetListTest, ARowIsMarkedMultiOnlyWithBothPartInstruments)
{
    ASSERT_TRUE(Build()) << builder->GetLastError();
    ASSERT_NE(Inside(*list).GetBinding(), nullptr);
    ASSERT_FALSE(Browser().GetModel().mResults.empty());
    struct Case
    {
        const char* what;
        std::int32_t instrument;
        std::int32_t mode;
        std::uint32_t part1;
        std::uint32_t part2;
        bool multi;
    };
    // Instruments 60 and 1 count as hosts here and 15 does not; mode 1 is multi, and a part of 0
    // names no instrument. Each row that fails differs from a good one in a single condition.
    const Case cases[] = {
        {"host multi without a second part", 60, 1, 15, 0, false},
        {"host multi without a first part", 60, 1, 0, 5, false},
        {"host multi with both parts", 60, 1, 15, 5, true},
        {"first host multi with both parts", 1, 1, 15, 5, true},
        {"host single with both parts", 60, 0, 15, 5, false},
        {"other instrument multi with both parts", 15, 1, 15, 5, false},
    };
    std::vector<JVL::PresetResultRow> rows;
    for (const Case& c : cases)
    {
        // Each case starts from a real result and changes just the four fields under test, so the
        // rest of the row stays valid.
        JVL::PresetResultRow row = Browser().GetModel().mResults[0];
        row.mId.mInstrumentIndex = c.instrument;
        row.mId.mMode = c.mode;
        row.mId.mInstrumentPart1 = c.part1;
        row.mId.mInstrumentPart2 = c.part2;
        rows.push_back(row);
    }
    // The rows are built straight from these results, past the controller's search, and keep their
    // order; the checks below go by index.
    Inside(*list).GetBinding()->BuildResultRows(rows);
    ASSERT_EQ(Inside(*list).GetRows().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Inside(*list).GetRows()[i].mMulti, cases[i].multi) << cases[i].what;
}

TEST_F(PresetListTest, ARowClickedOrReachedByKeyIsLoadedThroughTheController)
{
    ASSERT_TRUE(Build()) << builder->GetLastError();
    const JVL::PresetResultRows& results = Browser().GetModel().mResults;
    // A click loads at once, and row n stands for result n of the model.
    mouse->Click(*list, RowPoint(2));
    ASSERT_EQ(install.mManager.mLoaded.size(), 1u);
    EXPECT_EQ(install.mManager.mLoaded.back(), results[2].filePath);
    EXPECT_EQ(list->GetSelection(), std::vector<std::int32_t>{2});

    EXPECT_TRUE(Key(juce::KeyPress::downKey));
    EXPECT_EQ(list->GetSelection(), std::vector<std::int32_t>{3});
    EXPECT_EQ(install.mManager.mLoaded.back(), results[3].filePath);
    EXPECT_TRUE(Key(juce::KeyPress::upKey));
    EXPECT_TRUE(Key(juce::KeyPress::upKey));
    EXPECT_EQ(install.mManager.mLoaded.back(), results[1].filePath);
    // One load for the click on row 2 and one for each key: down to 3, up to 2, up to 1. None was
    // skipped or doubled.
    EXPECT_EQ(install.mManager.mLoaded.size(), 4u);

    // Escape alone is told (the page closes); with Shift it is not.
    int escapes = 0;
    Listen<void()>(*list, "EscapePressed", [&] { ++escapes; });
    Key(juce::KeyPress::escapeKey);
    Key(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(escapes, 1);
    // Neither Escape loaded anything.
    EXPECT_EQ(install.mManager.mLoaded.size(), 4u);
}

TEST_F(PresetListTest, TheNameSortButtonReversesTheOrderOnItsSecondClick)
{
    ASSERT_TRUE(Build()) << builder->GetLastError();
    std::vector<std::string> ascending = Names();
    auto* sort = dynamic_cast<JVL::Button*>(builder->FindComponent("PRL Header Sort Button 1"));
    ASSERT_NE(sort, nullptr);
    // The featured order is on at first: the first click sorts by name and ends it.
    mouse->Click(*sort, {10, 10});
    EXPECT_FALSE(Browser().GetModel().mFeaturedOrder);
    // Read again, because the first click changed the order the rows had at the start.
    ascending = Names();
    std::vector<std::string> sorted = ascending;
    // The list sorts without regard to case, so the expected order must too; a plain string
    // compare would put every capital letter before the small ones.
    std::sort(sorted.begin(), sorted.end(),
              [](const std::string& a, const std::string& b) { return juce::String(a).compareIgnoreCase(b) < 0; });
    EXPECT_EQ(ascending, sorted);
    // Time moves on so that the two clicks count as separate ones and not as a double click.
    mouse->Advance(1000);
    mouse->Click(*sort, {10, 10});
    std::vector<std::string> descending = Names();
    std::reverse(descending.begin(), descending.end());
    // The reversed second order must equal the first, so the second click turns the sort round and
    // does not fall back to another order.
    EXPECT_EQ(descending, ascending);
    EXPECT_TRUE(Browser().GetModel().mSortDescending);
}

TEST_F(PresetListTest, TheHeartLikesTheRowOrTheSelectionWithoutLoading)
{
    ASSERT_TRUE(Build()) << builder->GetLastError();
    const std::string first = Names()[0];
    const std::string second = Names()[1];
    mouse->Click(*list, HeartPoint(0));
    EXPECT_TRUE(Inside(*list).GetRows()[0].mFavorite);
    EXPECT_EQ(FavoriteOf(first), "1");
    // The heart swallows the click: the row is neither selected nor loaded.
    EXPECT_TRUE(list->GetSelection().empty());
    EXPECT_TRUE(install.mManager.mLoaded.empty());

    // Ctrl+L on a selection whose first row is liked unlikes it all.
    list->SetSelection({0, 1}, false);
    EXPECT_TRUE(Key('L', juce::ModifierKeys::ctrlModifier));
    EXPECT_FALSE(Inside(*list).GetRows()[0].mFavorite);
    // The second row was never liked. Had each row been toggled by itself, it would be liked now;
    // the first row's state decides for the whole selection.
    EXPECT_FALSE(Inside(*list).GetRows()[1].mFavorite);
    EXPECT_EQ(FavoriteOf(first), "0");
    EXPECT_EQ(FavoriteOf(second), "0");
}

// A like made elsewhere (the toolbar's heart) shows on the first row of that
// preset without being stored again: the controller stored it already.
TEST_F(PresetListTest, ALikeMadeElsewhereShowsOnTheFirstRowOfThatNameAndType)
{
    ASSERT_TRUE(Build()) << builder->GetLastError();
    ASSERT_NE(Inside(*list).GetBinding(), nullptr);
    const JVL::PresetDataId& id = Browser().GetModel().mResults[2].mId;
    const std::string name = id.mName;
    // The type a row is matched by is the subtype when there is one, and otherwise the type.
    const std::string label = id.mSubtype.empty() ? id.mType : id.mSubtype;
    // Taken before any case runs; each case compares with it at its end, to prove that showing a
    // like writes nothing to the database.
    const std::string stored = FavoriteOf(name);
    struct Case
    {
        const char* mWhat;
        std::string mName;
        std::string mLabel;
        // The row shown liked afterwards; -1: none.
        int mRow;
    };
    const Case cases[] = {
        {"its name and type", name, label, 2},
        {"another type", name, label + " Other", -1},
        {"another name", name + " Other", label, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // Takes the hearts off all rows first, as the case before may have left one on.
        // ShowRowsLiked changes what is shown and leaves the stored value alone.
        for (int row = 0; row < list->GetNbRows(); ++row)
            list->ShowRowsLiked({row}, false);
        Inside(*list).GetBinding()->SetRowLiked(c.mName, c.mLabel, true);
        // Every row is checked, not just row 2, so a second row wrongly marked would be caught.
        for (int row = 0; row < list->GetNbRows(); ++row)
            EXPECT_EQ(Inside(*list).GetRow(row).mFavorite, row == c.mRow) << row;
        EXPECT_EQ(FavoriteOf(name), stored);
    }
}

TEST_F(PresetListTest, CtrlDigitAndTheMenuTagTheSelectionInTheTagFile)
{
    ASSERT_TRUE(Build()) << builder->GetLastError();
    const std::vector<JVL::TagEntry> tags = Browser().GetModel().GetTags(false);
    // With false the model gives the tags hidden from the menu too, so seven is the full set.
    ASSERT_EQ(tags.size(), 7u);
    const std::string name = Names()[0];
    list->SetSelection({0}, false);
    // Ctrl+Alt+1 is no shortcut; Ctrl+1 tags with the first tag.
    Key('1', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
    // The shortcut with Alt must not have written the preset into the first tag's file.
    EXPECT_EQ(TagFileText(tags[0].mName).find(name), std::string::npos);
    EXPECT_TRUE(Key('1', juce::ModifierKeys::ctrlModifier));
    EXPECT_NE(TagFileText(tags[0].mName).find(name), std::string::npos);
    EXPECT_EQ(Browser().GetModel().GetPresetTagNames(Browser().GetModel().mResults[0].filePath),
              std::vector<std::string>{tags[0].mName});

    ButtonsTest::MenuRecorder menus;
    // The last argument turns the click into the one that opens the row's menu, which the recorder
    // catches instead of showing.
    mouse->Click(*list, RowPoint(0), 0, true);
    ASSERT_TRUE(menus.IsOpen());
    ASSERT_GE(menus.mLines.size(), 9u);
    // The heading takes item id 1, so the tag at index n has id n + 2: the first tag is 2 and the
    // second is 3. The answer 2 below therefore picks the first tag.
    EXPECT_EQ(menus.mLines[0], "Tags...[1 disabled]");
    EXPECT_EQ(menus.mLines[1], tags[0].mDisplayName + "[2 ticked]");
    EXPECT_EQ(menus.mLines[2], tags[1].mDisplayName + "[3]");
    // The ticked tag chosen removes it; a dismissed menu changes nothing.
    menus.Answer(2);
    EXPECT_EQ(TagFileText(tags[0].mName).find(name), std::string::npos);
    mouse->Advance(1000);
    mouse->Click(*list, RowPoint(0), 0, true);
    menus.Answer(0);
    // The tag removed by the first menu has not come back after the second was dismissed with 0.
    EXPECT_TRUE(Browser().GetModel().GetPresetTagNames(Browser().GetModel().mResults[0].filePath).empty());
}

TEST_F(PresetListTest, TwoRowsDraggedArePresetsReadFromTheirFiles)
{
    ASSERT_TRUE(Build()) << builder->GetLastError();
    std::vector<int> listDrags;
    int singleDrags = 0;
    int drops = 0;
    Listen<void(int)>(*list, "StartDraggingPresetList", [&](int count) { listDrags.push_back(count); });
    Listen<void()>(*list, "StartDraggingPreset", [&] { ++singleDrags; });
    Listen<void()>(*list, "PresetDropped", [&] { ++drops; });
    list->SetSelection({1, 2}, false);
    // The drag starts on a row that is already selected, so the whole selection goes along, and it
    // moves 40 pixels so that it counts as a drag and not as a click.
    mouse->mMouse.Drag(*list, RowPoint(1), RowPoint(1) + juce::Point<int>(0, 40));
    // Several rows send the list signal with their count; the signal for a single preset stays
    // silent.
    EXPECT_EQ(listDrags, std::vector<int>{2});
    EXPECT_EQ(singleDrags, 0);
    EXPECT_EQ(drops, 1);
    // The dragged presets can still be asked for after the release.
    EXPECT_EQ(list->GetNbDraggedPresets(), 2);
    // With two presets there is no single path, so a target that loads one path gets an empty
    // text.
    EXPECT_EQ(list->GetDraggedPresetPath(), "");
    const std::vector<JVL::PresetData> dragged = list->GetDraggedPresetsData();
    ASSERT_EQ(dragged.size(), 2u);
    // The presets come in row order and match the selected rows 1 and 2.
    EXPECT_EQ(dragged[0].mId.mName, Names()[1]);
    EXPECT_EQ(dragged[1].mId.mName, Names()[2]);
    EXPECT_TRUE(install.mManager.mLoaded.empty()) << "a drag loads nothing";
}

TEST_F(PresetListTest, ADragReleasedOnTheHeartLeavesTheNextClickSelecting)
{
    ASSERT_TRUE(Build()) << builder->GetLastError();
    // Press and release both fall on hearts, of rows 1 and 3. Neither may act as a click, and
    // nothing of the press may be left over to spoil the click that follows.
    mouse->mMouse.Drag(*list, HeartPoint(1), HeartPoint(3));
    EXPECT_TRUE(list->GetSelection().empty());
    EXPECT_FALSE(Inside(*list).GetRows()[3].mFavorite) << "the release of a drag likes nothing";
    mouse->Advance(1000);
    mouse->Click(*list, RowPoint(5));
    EXPECT_EQ(list->GetSelection(), std::vector<std::int32_t>{5});
    ASSERT_FALSE(install.mManager.mLoaded.empty());
    EXPECT_EQ(install.mManager.mLoaded.back(), Browser().GetModel().mResults[5].filePath);
}

TEST_F(PresetListTest, TheAccessibleTitleReadsTheCountOrTheLastSelectedRow)
{
    ASSERT_TRUE(Build()) << builder->GetLastError();
    list->ClearSelection();
    list->UpdateAccessibleTitle("Lead", false);
    // With nothing selected the title is made of the given text and the number of rows.
    EXPECT_EQ(list->getTitle().toStdString(), "Lead presets, " + std::to_string(list->GetNbRows()) + " presets found");
    // The like is set before the row is selected, because selecting is what makes the title, and
    // the title names the like.
    list->SetRowsLiked({0}, true);
    list->AddToSelection(0);
    EXPECT_EQ(list->getTitle().toStdString(), Names()[0] + ", liked");
}

TEST_F(PresetListTest, TheHeaderCountsAndItsTogglesReachTheController)
{
    struct Case
    {
        std::int32_t selected;
        std::int32_t total;
        const char* text;
    };
    // Only the total decides between "preset" and "presets", and the selected part appears from
    // two on: 1 of 1 stays "1 preset". The last pair cannot come from a real list; it shows that
    // the two numbers are worded independently.
    for (const Case& c : {Case{0, 1, "1 preset"}, Case{1, 1, "1 preset"}, Case{3, 40, "40 presets ( 3 selected )"},
                          Case{2, 1, "1 preset ( 2 selected )"}})
        EXPECT_EQ(PresetsResultListHeader::CountText(c.selected, c.total), c.text);

    ASSERT_TRUE(Build()) << builder->GetLastError();
    std::vector<std::string> texts;
    // Connected after the build, so the texts gathered are those sent while the toggle is clicked,
    // not those of the first listing.
    Listen<void(const std::string&)>(*header, "NumSelectedShowResultsText",
                                     [&](const std::string& text) { texts.push_back(text); });
    JVL::Button* favorites = header->GetFavoritesButton();
    ASSERT_NE(favorites, nullptr);
    mouse->Click(*favorites, {10, 10});
    EXPECT_TRUE(Browser().GetModel().mFavoritesFirst);
    mouse->Advance(1000);
    mouse->Click(*favorites, {10, 10});
    EXPECT_FALSE(Browser().GetModel().mFavoritesFirst);
    ASSERT_FALSE(texts.empty());
    // The text for the results button carries the number of rows in the list.
    EXPECT_EQ(texts.back(), "Show results (" + std::to_string(list->GetNbRows()) + ")");
}

TEST_F(PresetListTest, BadElementsAreRefusedNamingTheirTitle)
{
    struct Case
    {
        std::string components;
        std::string error;
    };
    // The cases cover a flag that is neither 0 nor 1 on the list and on the header, a header
    // without one of its two toggles, and a GUI without the popup.
    const std::vector<Case> cases = {
        // A bad flag in the flag reader's words.
        {kPopup + HeaderXml() + ListXml(R"( display-only-two-columns="2")"),
         "Invalid argument for attribute display-only-two-columns in node presetbrowserresultlist: required 0 or 1 "
         "instead of : 2"},
        {kPopup + HeaderXml(R"( display-only-two-columns="yes")") + ListXml(),
         "Invalid argument for attribute display-only-two-columns in node presetbrowserresultlistheader: required 0 "
         "or 1 instead of : yes"},
        {kPopup + HeaderXml("", ToggleXml("PRL Header", "Featured", 0)) + ListXml(),
         "PRL component is missing : PRL Header Favorites Button"},
        {kPopup + HeaderXml("", ToggleXml("PRL Header", "Favorites", 0)) + ListXml(),
         "PRL component is missing : PRL Header Featured Button"},
        {HeaderXml() + ListXml(), "Mandatory component MessagePopup not found"},
    };
    for (const Case& c : cases)
    {
        // Each Build makes a new root and a new builder, so the error read next belongs to this
        // case alone.
        EXPECT_FALSE(Build(c.components)) << c.components;
        EXPECT_NE(builder->GetLastError().find(c.error), std::string::npos) << builder->GetLastError();
    }
}

TEST_F(PresetListTest, AListWithoutBrowserControllerIsNotBuilt)
{
    // Cleared before Build, since the builder asks for the controller while it makes the list.
    presets.mBrowser = nullptr;
    EXPECT_FALSE(Build());
    EXPECT_NE(builder->GetLastError().find("The preset Browser Controller hasn't been created yet"), std::string::npos)
        << builder->GetLastError();
}

// ---- The tags controller over the tag files ---------------------------------------------------

struct TagsControllerTest : testing::Test
{
    // As in the list tests, the path is made canonical. No GUI is built here: the tests call the
    // controller directly.
    TagsControllerTest() : install(fs::canonical(dir.Path()).string() + "/presets") {}
    JVL::TagsController& Tags() { return install.Browser().GetTagsController(); }
    // Looks a tag up by mName, which stays the same when the tag is renamed, and not by its
    // display name. It asks the model anew and returns a copy, so an entry kept from an earlier
    // call does not show later changes. An unknown name gives an empty entry.
    JVL::TagEntry Tag(const std::string& name)
    {
        for (const JVL::TagEntry& tag : install.Browser().GetModel().GetTags(false))
            if (tag.mName == name)
                return tag;
        return {};
    }
    std::string FileText(const std::string& tag)
    {
        std::ifstream in(install.Root() + "/Shared/Tags/" + tag + ".json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    logtest::TempDir dir;
    playlisttest::Installation install;
};

TEST_F(TagsControllerTest, RenamingChecksTheNamesAndRewritesTheFile)
{
    struct Case
    {
        std::string from;
        std::string to;
        bool ok;
        std::string message;
    };
    const std::string red = Tag("Red").mDisplayName;
    const std::string blue = Tag("Blue").mDisplayName;
    // The cases run in this order on the same files. Keeping the old name is accepted as no
    // change; the rename to "Hot" must come last, because after it the tag no longer carries the
    // name in red.
    const std::vector<Case> cases = {
        {red, red, true, ""},
        {red, blue, false, "This tag already exists"},
        {"No such tag", "Other", false, "This tag does not exist"},
        {red, " Hot", false, "This Tag name cannot start or end with a space."},
        {red, "Hot", true, ""},
    };
    for (const Case& c : cases)
    {
        std::string message;
        EXPECT_EQ(Tags().RenameTag(Tag("Red"), c.from, c.to, message), c.ok) << c.to;
        EXPECT_EQ(message, c.message) << c.to;
    }
    // A rename changes the display name alone: the tag is still found as "Red", and its file is
    // still Red.json.
    EXPECT_EQ(Tag("Red").mDisplayName, "Hot");
    EXPECT_NE(FileText("Red").find("\"display_name\":\"Hot\""), std::string::npos) << FileText("Red");
}

TEST_F(TagsControllerTest, AddingShowsAHiddenTagAndRemovingEmptiesTheFile)
{
    // A copy from before the change; it still says hidden when it is used below, so the later
    // checks fetch the tag again.
    const JVL::TagEntry purple = Tag("Purple");
    ASSERT_FALSE(purple.mShowInMenu);
    // Outside edit mode the controller's list leaves out tags that are hidden from the menu, so
    // Purple has no index yet.
    Tags().ReloadTags();
    EXPECT_FALSE(Tags().FindTagIndex("Purple").has_value());
    const std::string preset = install.Preset("Stage", "Growl Bass");
    ASSERT_TRUE(Tags().AddPresetsToTag({preset}, purple));
    EXPECT_TRUE(Tag("Purple").mShowInMenu);
    // Found without another ReloadTags by the test: adding a preset has refreshed the controller's
    // list.
    EXPECT_TRUE(Tags().FindTagIndex("Purple").has_value());
    EXPECT_NE(FileText("Purple").find("Growl Bass"), std::string::npos);
    EXPECT_EQ(install.Browser().GetModel().GetPresetTagNames(preset), std::vector<std::string>{"Purple"});

    ASSERT_TRUE(Tags().RemovePresetsFromTag({preset}, purple));
    EXPECT_EQ(FileText("Purple").find("Growl Bass"), std::string::npos);
    EXPECT_TRUE(install.Browser().GetModel().GetPresetTagNames(preset).empty());

    // In edit mode the reload lists all seven tags.
    Tags().mEditMode = true;
    Tags().ReloadTags();
    EXPECT_EQ(Tags().mTags.size(), 7u);
}

TEST_F(TagsControllerTest, ATagFileThatCannotBeWrittenLeavesTheRowsAsTheFileHasThem)
{
    const std::string preset = install.Preset("Stage", "Growl Bass");
    // A folder where the file was: nothing can be renamed over it.
    const fs::path file = install.Root() + "/Shared/Tags/Red.json";
    fs::remove(file);
    // The folder gets a child so that it is not empty and cannot be removed as an empty one could.
    fs::create_directories(file / "kept");
    EXPECT_FALSE(Tags().AddPresetsToTag({preset}, Tag("Red")));
    // The file is what counts: when the write fails, the model must not show a tag that the file
    // does not hold.
    EXPECT_TRUE(install.Browser().GetModel().GetPresetTagNames(preset).empty());
    std::string message;
    EXPECT_FALSE(Tags().RenameTag(Tag("Red"), "Red", "Hot", message));
    EXPECT_EQ(message, "The tag Red could not be renamed");
    // The same holds for a rename: the old display name stays, and the message names the tag that
    // could not be changed.
    EXPECT_EQ(Tag("Red").mDisplayName, "Red");
    // The folder in the way and its content are left as they were.
    EXPECT_TRUE(fs::is_directory(file / "kept"));
}

TEST_F(TagsControllerTest, TheSelectedTagShowsItsDisplayNameAndLikedStaysReachable)
{
    Tags().ReloadTags();
    Tags().mSelectedTag = "Red";
    EXPECT_EQ(Tags().GetSelectedTagDisplayName(), Tag("Red").mDisplayName);
    Tags().mSelectedTag = JVL::TagsController::kLikedTag;
    // With the list emptied, a normal tag's display name can no longer be found, while the liked
    // tag does not depend on the list. The last check shows the other side: "Red" now gives an
    // empty text.
    Tags().mTags.clear();
    EXPECT_EQ(Tags().GetSelectedTagDisplayName(), "Liked");
    Tags().mSelectedTag = "Red";
    EXPECT_EQ(Tags().GetSelectedTagDisplayName(), "");
}
} // namespace
