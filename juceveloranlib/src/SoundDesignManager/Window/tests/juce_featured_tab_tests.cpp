// The Featured tab: the pack's presets, drag and drop between the lists,
// their statistics and the featured-list files.
#include "WindowTestSupport.h"
#include "juceveloranlib/src/Preset/PresetTypeTaxonomy.h"
#include "juceveloranlib/src/SoundDesignManager/Window/DraggableListBox.h"
#include "juceveloranlib/src/SoundDesignManager/Window/TabOrganize.h"

#include <fstream>

namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
{
namespace
{
// Sets just the three fields the tests look at. Equal arguments give equal ids, so a test can
// remove an entry with a newly built id instead of keeping the one it added.
PresetDataId Named(const std::string& name, const std::string& type = "Pad", const std::string& designer = "A")
{
    PresetDataId id;
    id.mName = name;
    id.mType = type;
    id.mSoundDesigner = designer;
    return id;
}

// Keeps order and repeats, so one comparison checks both the content and the sequence of a list.
std::vector<std::string> Names(const std::vector<PresetDataId>& items)
{
    std::vector<std::string> names;
    for (const PresetDataId& id : items)
        names.push_back(id.mName);
    return names;
}
} // namespace

TEST(DraggableListTest, AMovedElementLandsOnTheDropBoundary)
{
    struct Case
    {
        int mFrom;
        int mBoundary;
        std::vector<std::string> mOrder;
    };
    // A boundary is a gap counted before the move: 0 is ahead of "a" and 3 is after "c". Moving 0
    // to 3 takes "a" out, which shifts the gap down to index 2 and gives b, c, a. Boundaries 0 and
    // 1 both touch "a" itself, so the order stays. Index 5 names no element and leaves the list
    // alone.
    const std::vector<Case> cases = {
        {0, 3, {"b", "c", "a"}}, {0, 0, {"a", "b", "c"}}, {0, 1, {"a", "b", "c"}}, {2, 0, {"c", "a", "b"}},
        {1, 3, {"a", "c", "b"}}, {2, 1, {"a", "c", "b"}}, {5, 0, {"a", "b", "c"}},
    };
    for (const Case& c : cases)
    {
        std::vector<PresetDataId> items = {Named("a"), Named("b"), Named("c")};
        MoveToBoundary(items, c.mFrom, c.mBoundary);
        EXPECT_EQ(Names(items), c.mOrder) << c.mFrom << " -> " << c.mBoundary;
    }
    // Half of 35 is 17.5: position 10 falls before it and gives 0, position 20 falls past it and
    // gives 1. Position 500 is far beyond the end and stops at 3, the number of elements.
    EXPECT_EQ(DropBoundary(35, 0, 10, 0, 3), 0);
    EXPECT_EQ(DropBoundary(35, 0, 20, 0, 3), 1);
    EXPECT_EQ(DropBoundary(35, 70, 500, 0, 3), 3);
}

TEST_F(WindowTest, StatisticsCountTypesAndDesignersOfAList)
{
    OpenWindow();
    InfoFeatured panel(Controller());
    // A new panel already holds an entry for each known type, which is why at("Pad") and
    // at("Bass") can be called without checking for the key.
    EXPECT_EQ(Inside(panel).GetTypeCounts().size(), kInstrumentTypesSubtypes.size());
    panel.Add(Named("1", "Pad", "A"));
    panel.Add(Named("2", "Pad", "A"));
    panel.Add(Named("3", "Bass", "B"));
    // B with one preset comes before A with two, so the lines do not follow the designers' names.
    EXPECT_EQ(Inside(panel).GetDesignerText(), "1 B\n2 A\n");
    EXPECT_EQ(Inside(panel).GetTypeCounts().at("Pad"), 2);
    panel.Remove(Named("3", "Bass", "B"));
    // Unlike a type, a designer whose last preset is removed disappears from the text.
    EXPECT_EQ(Inside(panel).GetDesignerText(), "2 A\n");
    // A type stays listed at 0.
    EXPECT_EQ(Inside(panel).GetTypeCounts().at("Bass"), 0);
    EXPECT_TRUE(Inside(panel).GetTypeText().contains("0 Bass\n"));
}

TEST_F(WindowTest, DraggingFromTheSourceCopiesOnceAndTheListsRoundTripThroughTheirFile)
{
    ButtonsTest::MenuRecorder menus;
    ChooserAnswers choosers;
    Write(MakeValidPreset("Soft Pad", "Warm Pack"));
    Write(MakeValidPreset("Deep Pad", "Warm Pack"));
    Write(MakeValidPreset("Warm Keys", "Warm Pack"));
    OpenWindow();
    // The tab is opened before the pack is chosen, so that the presets are collected while the
    // controller's current tab is the featured one.
    Click(*mContent->GetTabs().getTabbedButtonBar().getTabButton(1));
    ASSERT_EQ(Controller().GetCurrentTab(), kTabFeatured);
    ChoosePack(menus, "Warm Pack");
    ASSERT_TRUE(WaitForIdle());
    auto* tab = dynamic_cast<TabOrganize*>(mContent->GetTabs().getTabContentComponent(1));
    ASSERT_NE(tab, nullptr);
    // Row components are created during layout, and the lookup returns null until then. Row 2 is
    // the last of the three, so waiting for it covers the rows dropped below.
    ComponentsTest::Pump(2000, [tab] { return Inside(*tab).GetSource().getComponentForRowNumber(2) != nullptr; });
    DraggableListBox& source = Inside(*tab).GetSource();
    FeaturedPresetList& featured = Inside(*tab).GetFeatured();
    ASSERT_EQ(Controller().GetCollectedPresets().size(), 3u);

    // Each row dropped at the end of the featured list, the second one twice.
    const auto drop = [&](int row) {
        // Calls the list's drop-target callbacks directly in the order a real drag makes them:
        // enter, move, drop. The position two pixels above the bottom edge lies below the few rows
        // present, so each drop appends. A failed assertion leaves just this lambda, not the whole
        // test.
        auto* item = dynamic_cast<DraggableListBoxItem*>(source.getComponentForRowNumber(row));
        ASSERT_NE(item, nullptr);
        juce::DragAndDropTarget::SourceDetails details(DraggableListBox::kDragDescription, item,
                                                       {10, Inside(featured).GetList().getHeight() - 2});
        Inside(featured).GetList().itemDragEnter(details);
        Inside(featured).GetList().itemDragMove(details);
        Inside(featured).GetList().itemDropped(details);
    };
    drop(2);
    drop(0);
    drop(0);
    EXPECT_EQ(Controller().GetStatus().mText, Controller().GetCollectedPresets()[0].mName + " is already in list");
    EXPECT_EQ(Controller().GetStatus().mKind, kStatusError);
    // Rows 2 and 0 were accepted and the repeat of row 0 refused, so preset 0 sits at index 1. The
    // count of 2 in the panel shows that a refused drop is not counted either.
    ASSERT_EQ(Inside(featured).GetItems().size(), 2u);
    EXPECT_EQ(Inside(featured).GetItems()[1], Controller().GetCollectedPresets()[0]);
    EXPECT_EQ(Inside(featured.GetPanel()).GetDesignerText(), "2 Lena Voss\n");

    // The featured list to a file and back into the candidate list.
    const std::string file = mExport + "/Featured Spring.xml";
    choosers.mAnswers = {file};
    Click(Inside(featured).GetExportButton());
    const std::string xml = Bytes(file);
    // Presets are stored by their full path, which the import needs to find them again; the name
    // alone would not do.
    EXPECT_NE(xml.find("path=\"/Corvane DORER/Factory/Warm Pack/"), std::string::npos) << xml;
    FeaturedPresetList& candidate = Inside(*tab).GetCandidate();
    // Queued a second time because the export has already consumed the first answer.
    choosers.mAnswers = {file};
    Click(Inside(candidate).GetImportButton());
    EXPECT_EQ(Names(Inside(candidate).GetItems()), Names(Inside(featured).GetItems()));
    EXPECT_EQ(Inside(candidate).GetNameEditor().getText(), "Featured Spring");
    EXPECT_EQ(Inside(candidate.GetPanel()).GetTypeCounts().at("Pad"), 2);

    // A file that is no list leaves the list as it was.
    const std::string broken = mExport + "/broken.xml";
    // The text stops inside an attribute, so it cannot be parsed as XML. The temporary stream is
    // destroyed at the end of the statement, which closes the file before the import reads it.
    std::ofstream(broken) << "<rootnode><item path=";
    choosers.mAnswers = {broken};
    Click(Inside(candidate).GetImportButton());
    EXPECT_EQ(Names(Inside(candidate).GetItems()), Names(Inside(featured).GetItems()));
    EXPECT_EQ(Inside(candidate).GetNameEditor().getText(), "Featured Spring");
    EXPECT_EQ(Controller().GetStatus().mKind, kStatusError);

    // Removing a row of the source lowers the featured counts.
    ComponentsTest::Pump(2000, [&] { return source.getComponentForRowNumber(0) != nullptr; });
    // Looked up again instead of reusing an earlier pointer, because a list may rebuild or
    // reassign its row components when it updates.
    auto* first = dynamic_cast<DraggableListBoxItem*>(source.getComponentForRowNumber(0));
    ASSERT_NE(first, nullptr);
    Click(Inside(*first).GetRemoveButton());
    // The removal is not finished when the click returns, so the loop is pumped until the
    // collection has shrunk.
    ComponentsTest::Pump(2000, [&] { return Controller().GetCollectedPresets().size() == 2u; });
    EXPECT_EQ(Controller().GetCollectedPresets().size(), 2u);
    // The removed preset 0 was one of the two featured ones, so the count drops from 2 to 1.
    EXPECT_EQ(Inside(featured.GetPanel()).GetDesignerText(), "1 Lena Voss\n");
    EXPECT_EQ(Controller().GetStatus().mText.rfind("Removed ", 0), 0u);
}

TEST_F(WindowTest, AnImportedListNamesItselfAfterItsFileAndSkipsElementsWithoutPath)
{
    // Both kinds of separator are understood, and only the last extension is cut: "a.b.xml"
    // becomes "a.b", and a name without a dot is kept whole.
    EXPECT_EQ(ListNameFromPath("C:\\lists\\Featured Spring.xml"), "Featured Spring");
    EXPECT_EQ(ListNameFromPath("C:\\lists\\noext"), "noext");
    EXPECT_EQ(ListNameFromPath("/lists/a.b.xml"), "a.b");
    Write(MakeValidPreset("Soft Pad", "Warm Pack"));
    OpenWindow();
    FeaturedPresetList list(Controller(), "Featured");
    const std::string file = mExport + "/list.xml";
    // Four elements cover four cases: a known preset, an element without a path, a path that leads
    // to no preset, and a repeat of the first.
    std::ofstream(file) << "<rootnode><item path=\"/Corvane DORER/Factory/Warm Pack/Soft Pad\"/><item/>"
                           "<item path=\"/Corvane DORER/Factory/Warm Pack/Gone\"/>"
                           "<item path=\"/Corvane DORER/Factory/Warm Pack/Soft Pad\"/></rootnode>";
    ASSERT_TRUE(list.ImportList(file));
    // The unknown path still takes up a row under a placeholder name, while the element without a
    // path leaves no trace. The import succeeds in spite of both.
    EXPECT_EQ(Names(Inside(list).GetItems()), (std::vector<std::string>{"Soft Pad", "Preset Not Found"}));
    // Listed once, counted each time.
    EXPECT_EQ(Inside(list.GetPanel()).GetDesignerCounts().at("Lena Voss"), 2);
    // Writes two entries into the same file the empty list exports to next. Finding no item
    // afterwards therefore also shows that an export replaces the old content instead of appending
    // to it.
    EXPECT_TRUE(list.ExportList(mExport + "/empty.xml"));
    FeaturedPresetList empty(Controller(), "Empty");
    ASSERT_TRUE(empty.ExportList(mExport + "/empty.xml"));
    EXPECT_EQ(Bytes(mExport + "/empty.xml").find("<item"), std::string::npos);
    // An empty list read over a full one leaves no count of the presets gone.
    ASSERT_TRUE(list.ImportList(mExport + "/empty.xml"));
    EXPECT_TRUE(Inside(list).GetItems().empty());
    EXPECT_EQ(Inside(list.GetPanel()).GetDesignerText(), "");
    // An untouched panel supplies the expected text with all types at 0, so the check keeps
    // working when the set of types changes.
    const InfoFeatured fresh(Controller());
    EXPECT_EQ(Inside(list.GetPanel()).GetTypeText(), Inside(fresh).GetTypeText());
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing

namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
{
TEST_F(WindowTest, RowsAreDraggedWithTheMouseOntoAndWithinTheLists)
{
    ButtonsTest::MenuRecorder menus;
    Write(MakeValidPreset("Soft Pad", "Warm Pack"));
    Write(MakeValidPreset("Deep Pad", "Warm Pack"));
    OpenWindow();
    Click(*mContent->GetTabs().getTabbedButtonBar().getTabButton(1));
    ChoosePack(menus, "Warm Pack");
    ASSERT_TRUE(WaitForIdle());
    auto* tab = dynamic_cast<TabOrganize*>(mContent->GetTabs().getTabContentComponent(1));
    ASSERT_NE(tab, nullptr);
    DraggableListBox& source = Inside(*tab).GetSource();
    DraggableListBox& featured = Inside(Inside(*tab).GetFeatured()).GetList();
    ComponentsTest::Pump(2000, [&] { return source.getComponentForRowNumber(1) != nullptr; });

    // One press, moves in small steps and a release, as a hand does.
    const auto drag = [&](juce::Component& from, juce::Component& onto, juce::Point<int> at) {
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        const juce::Point<int> start = from.getLocalBounds().getCentre();
        ComponentsTest::SendMouse(*mContent, from, start, left, mClock);
        // The whole gesture is sent to the component that was pressed, even when the pointer is
        // over another list, so the target point is converted into that component's coordinates.
        const juce::Point<int> end = from.getLocalPoint(&onto, at);
        // Multiplying before dividing keeps the integer steps even and makes the last one land
        // exactly on the end: for a distance of 37, step 5 moves 18 and step 10 moves 37. Dividing
        // first would stop at 30.
        for (int step = 1; step <= 10; ++step)
            ComponentsTest::SendMouse(*mContent, from, start + (end - start) * step / 10, left, mClock + 20 * step);
        ComponentsTest::SendMouse(*mContent, from, end, {}, mClock + 300);
        // The release comes 300 ms after the press, so the next press follows 700 ms later and is
        // not taken for a double click.
        mClock += 1000;
        ComponentsTest::Pump(2000, [&] { return !tab->isDragAndDropActive(); });
    };
    // Dereferences without a check, so the caller must first have pumped until the row exists.
    const auto row = [](DraggableListBox& list, int index) -> juce::Component& {
        return *list.getComponentForRowNumber(index);
    };
    drag(row(source, 0), featured, {20, 10});
    ComponentsTest::Pump(2000, [&] { return Inside(Inside(*tab).GetFeatured()).GetItems().size() == 1u; });
    // Aimed below the row copied before, so the second preset is appended and the copied order
    // matches the collected one.
    drag(row(source, 1), featured, {20, 60});
    ComponentsTest::Pump(2000, [&] { return Inside(Inside(*tab).GetFeatured()).GetItems().size() == 2u; });
    ASSERT_EQ(Inside(Inside(*tab).GetFeatured()).GetItems().size(), 2u);
    // Names returns a copy, which keeps the old order for comparison after the live list has been
    // rearranged.
    const std::vector<std::string> copied = Names(Inside(Inside(*tab).GetFeatured()).GetItems());
    EXPECT_EQ(copied, Names(Controller().GetCollectedPresets()));

    // The first featured row dragged below the last one.
    ComponentsTest::Pump(2000, [&] { return featured.getComponentForRowNumber(1) != nullptr; });
    // Two row heights plus 10 lies below both rows, at boundary 2. Moving row 0 there swaps the
    // pair.
    drag(row(featured, 0), featured, {20, 2 * featured.getRowHeight() + 10});
    EXPECT_EQ(Names(Inside(Inside(*tab).GetFeatured()).GetItems()), (std::vector<std::string>{copied[1], copied[0]}));
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing

namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
{
TEST_F(WindowTest, InfosShowsTheStatisticsBelowTheListAndHidesThemAgain)
{
    OpenWindow();
    Click(*mContent->GetTabs().getTabbedButtonBar().getTabButton(1));
    auto* tab = dynamic_cast<TabOrganize*>(mContent->GetTabs().getTabContentComponent(1));
    ASSERT_NE(tab, nullptr);
    FeaturedPresetList& featured = Inside(*tab).GetFeatured();
    // Measured after the tab is opened and before the panel is shown, as the height both later
    // checks refer to.
    const int listHeight = Inside(featured).GetList().getHeight();
    Click(Inside(featured).GetInfosButton());
    EXPECT_TRUE(featured.GetPanel().isVisible());
    // The panel takes its space from the list, so the two heights must add up to the old one. The
    // sum would also hold for a panel of height 0, hence the separate check that it is larger.
    EXPECT_EQ(Inside(featured).GetList().getHeight() + featured.GetPanel().getHeight(), listHeight);
    EXPECT_GT(featured.GetPanel().getHeight(), 0);
    Click(Inside(featured).GetInfosButton());
    EXPECT_FALSE(featured.GetPanel().isVisible());
    EXPECT_EQ(Inside(featured).GetList().getHeight(), listHeight);
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
