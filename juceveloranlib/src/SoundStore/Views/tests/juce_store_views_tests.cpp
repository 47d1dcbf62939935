/*
 * Builds a store header, a scroller and a result list from an XML string through the widget
 * factories, then drives the list with simulated mouse input and checks cells, columns, selection,
 * signals and error text. The fixture registers the factories on construction, so a test has only
 * to call Build, and List works once that has succeeded. Most expectations are indexes into the
 * three fixed records that Rows returns.
 */
#include "juceveloranlib/src/PresetBrowser/ResultList/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/tests/ResultListTestSupport.h"
#include "juceveloranlib/src/SoundStore/Views/SoundStoreViewsFactory.h"
#include "juceveloranlib/src/SoundStore/Views/StoreResultList.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/tests/ButtonsTestSupport.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/zoomable/ZoomableFactory.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using namespace ButtonsTest;
using Veloran::Inside;

// Checks the condition before pumping, so one that already holds returns at once; otherwise
// messages are pumped between checks to let pending work make it true.
bool WaitFor(const std::function<bool()>& condition)
{
    const auto start = juce::Time::getMillisecondCounter();
    while (!condition())
    {
        // The counter is unsigned, so the difference stays right even if the counter wraps during
        // the wait.
        if (juce::Time::getMillisecondCounter() - start > 10000u)
            return false;
        Pump(5);
    }
    return true;
}

// The order matters: tests address these records by index, for example row 1 for "Warm Horn" and
// row 2 for the only "Winter Pack" entry.
std::vector<JVL::StoreResultListRow> Rows()
{
    return {
        {"Brass Stab", "Stage Pack", "Lead", "Veloran", "Corvane DORER", "/p/Brass Stab", 11},
        {"Warm Horn", "Stage Pack", "Pad", "Mira Olsen", "Corvane DORER", "/p/Warm Horn", 12},
        {"Cold Air", "Winter Pack", "Atmosphere", "Veloran", "Corvane DORER", "/p/Cold Air", 13},
    };
}

class StoreList : public testing::Test
{
protected:
    StoreList()
    {
        builder.AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        builder.AddWidgetFactoryRows(JVL::GetZoomableFactoryRows());
        builder.AddWidgetFactoryRows(JVL::GetSoundStoreViewsFactoryRows());
    }
    ~StoreList() override
    {
        // The screen lets go of root before root's children are cleared. Both steps run while
        // builder and generator still exist, because members are destroyed only after this body.
        screen.Close();
        root.ClearSmartChildren();
    }
    bool Build(const std::string& listRowHeight = "20")
    {
        const std::string style = ResultListTest::StyleAttributes() + R"( text-color="FFE0E0E0")";
        // Only the list's copy takes the requested height; the header keeps the unmodified style,
        // so a bad height can fail in the list alone.
        std::string listStyle = style;
        listStyle.replace(listStyle.find("row-height=\"20\""), 16, "row-height=\"" + listRowHeight + "\"");
        // The sizes fit together: the header ends at 10 + 24 = 34, where the scroller starts, and
        // the 394 wide body plus the 6 wide scrollbar fills the scroller's 400. The scroller finds
        // its body through attached_comp, which must equal the list's title.
        const std::string xml =
            "<rootnode><components x=\"0\" y=\"0\" w=\"420\" h=\"140\" bg-color=\"FF15171B\">"
            "<storeresultlistheader title=\"Store PRL Header\" x=\"10\" y=\"10\" w=\"394\" h=\"24\"" +
            style +
            "/><zoomablecomponent title=\"Store PRL Scroller\" x=\"10\" y=\"34\" w=\"400\" h=\"96\""
            " attached_comp=\"Store PRL Body\" zooming=\"0\" show-scrollbar=\"vertical\" scrollbar-width=\"6\">"
            "<storeresultlist title=\"Store PRL Body\" x=\"0\" y=\"0\" w=\"394\" h=\"96\"" +
            listStyle + "/></zoomablecomponent></components><actions></actions></rootnode>";
        // The counter separates builds within one process and the process id separates parallel
        // runs, so no two builds share a scratch file.
        static int builds = 0;
        if (!builder.BuildUI(
                ScratchFile("store_" + std::to_string(::getpid()) + "_" + std::to_string(++builds) + ".xml", xml)))
            return false;
        screen.Show(root, 420, 140);
        return true;
    }
    JVL::StoreResultList& List()
    {
        // Needs a successful Build first, as the lookup result is dereferenced straight away; a
        // component of another type makes the cast throw.
        return dynamic_cast<JVL::StoreResultList&>(*builder.FindComponent("Store PRL Body"));
    }

    // Declaration order matters: builder takes root's address and generator, so both are
    // constructed before it and destroyed after it.
    MemoryGenerator generator;
    UI::ViewComp root;
    MemoryBuilder builder{&root, generator};
    Screen screen;
};

TEST_F(StoreList, ANewListHoldsOneEmptyRowAndCellsFollowTheStoreColumns)
{
    ASSERT_TRUE(Build()) << builder.GetLastError();
    JVL::StoreResultList& list = List();
    EXPECT_EQ(list.GetNbRows(), 1);
    EXPECT_EQ(static_cast<const JVL::ISRows&>(list).GetText(0, 0), "");
    list.SetRows(Rows());
    struct Cell
    {
        std::int32_t mRow;
        std::int32_t mColumn;
        std::string mText;
    };
    // Columns do not follow the record's field order: column 1 is the designer, the fourth field.
    // Column 5 and rows -1 and 3 lie just outside the data and must give empty text.
    const std::vector<Cell> cells = {
        {0, 0, "Brass Stab"},
        {0, 1, "Veloran"},
        {0, 2, "Corvane DORER"},
        {1, 3, "Pad"},
        // The pack is kept though no column shows it.
        {2, 4, "Winter Pack"},
        {2, 5, ""},
        {-1, 0, ""},
        {3, 0, ""},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(static_cast<const JVL::ISRows&>(list).GetText(c.mRow, c.mColumn), c.mText)
            << c.mRow << "," << c.mColumn;
    // The list has four columns while the header has five, the last with an empty title.
    EXPECT_EQ(Inside<JVL::ResultList>(list).GetColumns().size(), 4u);
    auto& header = dynamic_cast<JVL::StoreResultListHeader&>(*builder.FindComponent("Store PRL Header"));
    std::vector<std::string> titles;
    for (const JVL::ResultListColumn& column : header.GetColumns())
        titles.push_back(column.mTitle);
    EXPECT_EQ(titles, (std::vector<std::string>{"Name", "Designer", "Instrument", "Type", ""}));
    EXPECT_EQ(list.GetRows()[1].mFilePath, "/p/Warm Horn");
}

TEST_F(StoreList, AClickSelectsARowAndNewRowsForgetTheHoveredOne)
{
    ASSERT_TRUE(Build()) << builder.GetLastError();
    JVL::StoreResultList& list = List();
    // The slot holds its own share of the counter, so a signal fired during fixture teardown,
    // after this body has ended, still writes to live memory.
    const auto changed = std::make_shared<int>(0);
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(list.GetSignal("ListChanged", entry));
    boost::any_cast<boost::signals2::signal<void()>*>(entry.mValue)->connect([changed] { ++*changed; });
    list.SetRows(Rows());
    EXPECT_EQ(*changed, 1);
    const int row = list.GetRowHeightPixels();
    // Aims at the middle of row 1: with a 20 pixel row, y is 20 + 10 = 30.
    screen.Warp(list, {50, row + row / 2});
    screen.Send(list, {50, row + row / 2}, {});
    ASSERT_TRUE(WaitFor([&] { return Inside<JVL::ResultList>(list).GetHoveredRow() == 1; }));
    screen.Click(list, {50, row + row / 2});
    EXPECT_EQ(list.GetSelectedRows(), (std::vector<std::int32_t>{1}));
    list.SelectRows({0, 2}, false);
    EXPECT_EQ(list.GetSelectedRows(), (std::vector<std::int32_t>{0, 2}));
    list.SetCurrentRow(2);
    EXPECT_EQ(list.GetCurrentRow(), 2);
    list.SetRows(Rows());
    EXPECT_EQ(Inside<JVL::ResultList>(list).GetHoveredRow(), -1);
    // Only the two SetRows calls count; the click, SelectRows and SetCurrentRow in between raised
    // no ListChanged.
    EXPECT_EQ(*changed, 2);
}

// The store listens to one preset at a time: Ctrl and Shift do not extend
// the selection, and Delete is left to the parents.
TEST_F(StoreList, CtrlAndShiftSelectOneRowAndDeleteIsNotTaken)
{
    ASSERT_TRUE(Build()) << builder.GetLastError();
    JVL::StoreResultList& list = List();
    list.SetRows(Rows());
    const int row = list.GetRowHeightPixels();
    // Sends move, press and release with the modifiers held throughout; only the press adds the
    // left button. The global modifier state is then cleared so that a held key does not leak into
    // later events.
    const auto clickWith = [&](std::int32_t target, juce::ModifierKeys held) {
        const juce::Point<int> at{50, target * row + row / 2};
        screen.Warp(list, at);
        screen.Send(list, at, held);
        screen.Send(list, at, held.withFlags(juce::ModifierKeys::leftButtonModifier));
        screen.Send(list, at, held);
        juce::ModifierKeys::currentModifiers = {};
        Pump(5);
    };
    clickWith(0, {});
    ASSERT_EQ(list.GetSelectedRows(), (std::vector<std::int32_t>{0}));
    struct Case
    {
        std::int32_t mRow;
        juce::ModifierKeys mHeld;
    };
    // Starting from row 0, an extending Ctrl click would give 0 and 2, and a Shift click from
    // there 1 and 2; each must leave only the clicked row.
    for (const Case& c : {Case{2, juce::ModifierKeys::ctrlModifier}, Case{1, juce::ModifierKeys::shiftModifier}})
    {
        clickWith(c.mRow, c.mHeld);
        EXPECT_EQ(list.GetSelectedRows(), (std::vector<std::int32_t>{c.mRow})) << c.mHeld.getRawFlags();
    }
    // Returning false tells JUCE the key was not consumed, so it is offered to the parent
    // components.
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
}

// The style's numbers are expressions: a refused one is the evaluator's own text.
TEST_F(StoreList, ABadStyleValueIsTheEvaluatorsError)
{
    EXPECT_FALSE(Build("tall"));
    EXPECT_EQ(GraphicsTest::BuiltErrorMessage(builder.GetLastError()), "Unknown character in expression tall");
}

} // namespace
