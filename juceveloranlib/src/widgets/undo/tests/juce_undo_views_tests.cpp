// The undo history's buttons and list built from GUI XML by the real builder
// over a history in memory, clicked with synthesised mouse events: enabled
// buttons and their tooltips, undo and redo, the list's rows and selection,
// jumps, the text gradient, and the picture of the family.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystemGetter.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/tests/Inside.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/undo/UndoSystemDisplay.h"
#include "juceveloranlib/src/widgets/undo/UndoSystemDisplayList.h"
#include "juceveloranlib/src/widgets/undo/UndoViewsFactory.h"
#include "juceveloranlib/src/widgets/undo/tests/Inside.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <stdexcept>

using namespace ViewsTest;
using JVL::UndoSystemDisplay;
using JVL::UndoSystemDisplayList;
using Veloran::Inside;

namespace
{
// A history of named transactions and a current index, telling its listeners every change.
class History : public JVL::IUndoSystem, public JVL::IUndoSystemGetter
{
public:
    // A set, so a listener added twice is told once.
    void AddUndoSystemListener(Listener* listener) override { mListeners.insert(listener); }
    void RemoveUndoSystemListener(Listener* listener) override { mListeners.erase(listener); }
    JVL::IUndoSystem* GetUndoSystem() override { return this; }

    // Adding after an undo drops the undone names first, as a new step ends the redo branch: with
    // A, B, C at index 1, adding D leaves A, D at index 2.
    void Add(const std::string& name)
    {
        mNames.resize(static_cast<std::size_t>(mIndex));
        mNames.push_back(name);
        mIndex = static_cast<int>(mNames.size());
        Tell();
    }
    // Both callbacks are dropped: these tests look at names and indices, and nothing is really
    // undone.
    void AddLambdaChange(std::function<bool()>, std::function<bool()>, const std::string& name) override { Add(name); }
    bool IsEnabled() const override { return true; }
    void SetEnabled(bool) override {}
    int GetCurrentIndex() const override { return mIndex; }
    std::size_t GetNbTransactions() const override { return mNames.size(); }
    // Indices count states, not names: 0 is the state before the first transaction, 1 reads
    // mNames[0]. An index past the end also reads "Initial State".
    std::string GetTransactionName(unsigned index) const override
    {
        return index == 0 || index > mNames.size() ? "Initial State" : mNames[index - 1];
    }
    // Undo and Redo go through GoToTransaction, so both count in mJumps, both tell the listeners
    // and both throw while mFails is set.
    void Undo() override { GoToTransaction(static_cast<unsigned>(std::max(0, mIndex - 1))); }
    bool CanUndo() const override { return mIndex > 0; }
    void Redo() override { GoToTransaction(static_cast<unsigned>(std::min<int>(mIndex + 1, Count()))); }
    bool CanRedo() const override { return mIndex < Count(); }
    bool IsBusy() const override { return false; }
    void Clear() override
    {
        mNames.clear();
        mIndex = 0;
        Tell();
    }
    // The throw comes before any change, so a failed step leaves the index and the jump count as
    // they were and tells no listener. An index past the newest transaction is brought back to
    // Count().
    void GoToTransaction(unsigned index) override
    {
        if (mFails)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        ++mJumps;
        mIndex = std::min<int>(static_cast<int>(index), Count());
        Tell();
    }
    void BeginTransaction(const std::string&, bool) override {}
    void EndTransaction(bool) override {}
    void SetPendingTransactionName(const std::string&) override {}
    void HoldTransaction() override {}
    void TouchLastChangeTime() override {}
    bool IsInTransaction() const override { return false; }
    bool IsPendingTransactionOpen() const override { return false; }
    bool ShouldCloseTransaction() const override { return false; }
    void SetUndoNewestFirst(bool) override {}

    int Count() const { return static_cast<int>(mNames.size()); }
    void Tell()
    {
        // The loop runs over a copy, so a listener that adds or removes itself while being told
        // does not disturb the iteration.
        const std::set<Listener*> listeners = mListeners;
        for (Listener* listener : listeners)
            listener->UndoSystemChanged();
    }
    std::vector<std::string> mNames;
    int mIndex = 0;
    // Counts the jumps that succeeded; Add and Clear leave it alone, so tests compare it before
    // and after a click.
    int mJumps = 0;
    bool mFails = false;
    std::set<Listener*> mListeners;
};

// The preset manager through which the widgets find their history. Both accessors lead to the same
// object, so a test can change mHistory directly and see the widgets follow.
class Presets : public JVL::IPresetManager
{
public:
    JVL::IUndoSystem* GetUndoSystem() override { return &mHistory; }
    JVL::IUndoSystemGetter* GetUndoSystemGetter() override { return &mHistory; }
    History mHistory;
};

// The tests' click positions rest on these sizes. Rows are 20 high, so in the list y = 10 hits row
// 0, y = 30 row 1 and y = 70 row 3. The buttons are 86 by 30, which puts {40, 15} near their
// middle.
const char* const kViews = R"(
  <undosystemdisplay title="History Buttons" x="10" y="10" w="180" h="30">
    <button title="Undo" x="0" y="0" w="86" h="30" text="Undo" bg-color="FF30363F" text-color="FFE8ECF1"/>
    <button title="Redo" x="94" y="0" w="86" h="30" text="Redo" bg-color="FF30363F" text-color="FFE8ECF1"/>
  </undosystemdisplay>
  <undosystemdisplaylist title="History List" x="10" y="50" w="180" h="120" font="Inter" fontsize="12"
    fontsize-title="12" text-color="FFE8ECF1" title-color="FFE0A030" header-color="FF8A94A3" bar-color="FF4FA3E0"
    scrollbar-width="8" row-height="20" padding-x="0" bg-hover-color="FF30363F" bg-active-color="FF2B4F66"
    text-hover-color="FFFFFFFF" text-active-color="FFFFFFFF" text-color-grey="FF8A94A3" bg-color="FF15181D"/>)";

struct UndoViews : testing::Test
{
    UndoViews()
    {
        // Both tables are needed, since the undo display in the XML has ordinary button elements
        // as children.
        mBuilder.AddWidgetFactoryRows(JVL::GetUndoViewsFactoryRows());
        mBuilder.AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        mFolder = GraphicsTest::ScratchFolder();
    }
    // The view is taken down in the body, while the builder and the history still exist: the
    // list's destructor calls the history to unregister.
    ~UndoViews() override
    {
        mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    // Writes the XML to the scratch folder, builds it, finds both widgets by title and puts the
    // root on the desktop. It returns void because the ASSERT macros leave the function with a
    // plain return. History added before or after it reaches the widgets alike, as the list fills
    // itself on construction.
    void Build()
    {
        const std::string path = mFolder + "undo.xml";
        std::ofstream(path, std::ios::binary)
            << "<rootnode><components x=\"0\" y=\"0\" w=\"200\" h=\"180\" bg-color=\"FF15181D\">" << kViews
            << "</components></rootnode>";
        ASSERT_TRUE(mBuilder.BuildUI(path)) << mBuilder.GetLastError();
        mButtons = dynamic_cast<UndoSystemDisplay*>(mBuilder.FindComponent("History Buttons"));
        mList = dynamic_cast<UndoSystemDisplayList*>(mBuilder.FindComponent("History List"));
        ASSERT_NE(mButtons, nullptr);
        ASSERT_NE(mList, nullptr);
        ASSERT_NE(Inside(*mButtons).GetUndoButton(), nullptr);
        ASSERT_NE(Inside(*mButtons).GetRedoButton(), nullptr);
        mRoot.setBounds(10, 150, 200, 180);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        // Messages are pumped until the window has a peer and is showing, so that clicks do not
        // meet a view still being opened.
        Pump(50, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
    }
    // Sends a move, a press and a release at a point given in the target's own coordinates. Held
    // modifiers such as Ctrl are present in all three events, the left button just in the press.
    void Click(juce::Component& target, juce::Point<int> at, juce::ModifierKeys held = {})
    {
        const juce::ModifierKeys down = held.withFlags(juce::ModifierKeys::leftButtonModifier);
        // A button asks the display where the pointer is at the release: it goes there first.
        const juce::Point<int> screen = target.localPointToGlobal(at);
        juce::Desktop::setMousePosition(screen);
        Pump(50, [&] { return juce::Desktop::getMousePosition() == screen; });
        // Each click starts 2000 ms after the one before, too late to be taken for the second half
        // of a double click, while its own press and release are 1 ms apart.
        mTime += 2000;
        ComponentsTest::SendMouse(mRoot, target, at, held, mTime);
        ComponentsTest::SendMouse(mRoot, target, at, down, mTime + 1);
        ComponentsTest::SendMouse(mRoot, target, at, held, mTime + 2);
        // The modifier state is global to JUCE: without this reset a Ctrl held in one click could
        // leak into the next.
        juce::ModifierKeys::currentModifiers = {};
    }
    // Reads the texts through the row interface, column 0, so the tests compare what the list
    // offers for display.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (std::int32_t i = 0; i < mList->GetNbRows(); ++i)
            rows.push_back(static_cast<const JVL::ISRows*>(mList)->GetText(i, 0));
        return rows;
    }

    MemoryGenerator generator;
    // Declaration order matters here: mBuilder takes the addresses of the members above it, and
    // mPresets, declared before mRoot, is destroyed after it, so the history outlives the widgets
    // that listen to it.
    Presets mPresets;
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, generator, &mPresets};
    std::string mFolder;
    UndoSystemDisplay* mButtons = nullptr;
    UndoSystemDisplayList* mList = nullptr;
    // A running clock for the synthetic events, which Click moves forward.
    juce::int64 mTime = juce::Time::currentTimeMillis();
};
} // namespace

// "text-gradient" is read by the number reader, whose refusal is its own text.
TEST_F(UndoViews, ABadGradientFlagIsTheNumberReadersError)
{
    std::string views = kViews;
    // 13 is the length of fontsize="12", so the attribute is put back whole with the bad flag
    // behind it. The search does not stop at fontsize-title, whose name goes on before the equals
    // sign.
    views.replace(views.find("fontsize=\"12\""), 13, "fontsize=\"12\" text-gradient=\"yes\"");
    const std::string path = mFolder + "undo.xml";
    std::ofstream(path, std::ios::binary)
        << "<rootnode><components x=\"0\" y=\"0\" w=\"200\" h=\"180\">" << views << "</components></rootnode>";
    EXPECT_FALSE(mBuilder.BuildUI(path));
    EXPECT_EQ(GraphicsTest::BuiltErrorMessage(mBuilder.GetLastError()), "Unknown character in expression yes");
}

// With no transactions there is still one row, for index 0, and it is selected. Neither step is
// possible, so both buttons are disabled and their tooltips carry no transaction name.
TEST_F(UndoViews, AnEmptyHistory)
{
    Build();
    EXPECT_EQ(Rows(), std::vector<std::string>{"Initial State"});
    EXPECT_EQ(mList->GetSelection(), std::vector<std::int32_t>{0});
    EXPECT_FALSE(Inside(*mButtons).GetUndoButton()->isEnabled());
    EXPECT_FALSE(Inside(*mButtons).GetRedoButton()->isEnabled());
    EXPECT_EQ(Inside(*mButtons).GetUndoButton()->mTooltipText, "Undo");
    EXPECT_EQ(Inside(*mButtons).GetRedoButton()->mTooltipText, "Redo");
}

TEST_F(UndoViews, TheButtonsStepThroughTheHistory)
{
    Build();
    for (const char* name : {"Level", "Brightness", "Breath"})
        mPresets.mHistory.Add(name);
    // No click has happened yet: the tooltip follows from the history telling its listeners in
    // Add.
    EXPECT_EQ(Inside(*mButtons).GetUndoButton()->mTooltipText, "Undo \"Breath\"");
    Click(*Inside(*mButtons).GetUndoButton(), {40, 15});
    EXPECT_EQ(mPresets.mHistory.mIndex, 2);
    // An undo takes no row away. "Breath" stays in the list as the step that Redo would take, and
    // just the selection moves, from row 3 to row 2.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Initial State", "Level", "Brightness", "Breath"}));
    EXPECT_EQ(mList->GetSelection(), std::vector<std::int32_t>{2});
    EXPECT_EQ(Inside(*mButtons).GetUndoButton()->mTooltipText, "Undo \"Brightness\"");
    EXPECT_EQ(Inside(*mButtons).GetRedoButton()->mTooltipText, "Redo \"Breath\"");
    EXPECT_TRUE(Inside(*mButtons).GetRedoButton()->isEnabled());
    Click(*Inside(*mButtons).GetRedoButton(), {40, 15});
    EXPECT_EQ(mPresets.mHistory.mIndex, 3);
    EXPECT_FALSE(Inside(*mButtons).GetRedoButton()->isEnabled());
    EXPECT_FALSE(Inside(*mButtons).GetRedoButton()->GetToggleState()) << "the button is set back to off";
}

TEST_F(UndoViews, ARowClickJumpsTheHistoryOnce)
{
    Build();
    for (const char* name : {"Level", "Brightness", "Breath"})
        mPresets.mHistory.Add(name);
    // The count is taken before the click, so the check below sees the jumps of this one click.
    const int jumps = mPresets.mHistory.mJumps;
    Click(*mList, {40, 10});
    EXPECT_EQ(mPresets.mHistory.mIndex, 0) << "row 0 undoes everything";
    EXPECT_EQ(mPresets.mHistory.mJumps, jumps + 1) << "the refill's selection jumps nowhere";
    EXPECT_EQ(mList->GetSelection(), std::vector<std::int32_t>{0});
    // y = 70 with rows of 20 is row 3, the newest of three transactions.
    Click(*mList, {40, 70});
    EXPECT_EQ(mPresets.mHistory.mIndex, 3) << "the last row redoes everything";
}

// The list keeps the result list's multi-selection: Ctrl and Shift extend
// the selection instead of jumping to the row clicked, and the history goes
// to the first selected row, whose refill selects it alone again.
TEST_F(UndoViews, CtrlAndShiftExtendTheSelectionAndTheFirstSelectedRowIsJumpedTo)
{
    Build();
    for (const char* name : {"Level", "Brightness", "Breath"})
        mPresets.mHistory.Add(name);
    // A plain click on row 1 takes the history from index 3 to 1, which gives both modifier clicks
    // the same starting selection.
    Click(*mList, {40, 30});
    ASSERT_EQ(mPresets.mHistory.mIndex, 1);
    for (const juce::ModifierKeys held : {juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::shiftModifier})
    {
        const int jumps = mPresets.mHistory.mJumps;
        // Row 3 is clicked while row 1 is selected. The extended selection still begins with row
        // 1, and NotifySelectionChanged takes its front, so the history goes from 1 to 1.
        Click(*mList, {40, 70}, held);
        EXPECT_EQ(mPresets.mHistory.mIndex, 1) << held.getRawFlags() << ": row 1 is the first selected";
        EXPECT_EQ(mPresets.mHistory.mJumps, jumps + 1) << held.getRawFlags();
        // Even a jump to the present index tells the listeners, and that refill reduces the
        // selection to row 1 before the next modifier is tried.
        EXPECT_EQ(mList->GetSelection(), std::vector<std::int32_t>{1}) << held.getRawFlags();
    }
}

// A step that fails ends in the log: the click returns, the button is off
// again and the list takes the next click.
TEST_F(UndoViews, AStepThatFailsEndsInTheLog)
{
    Build();
    for (const char* name : {"Level", "Brightness"})
        mPresets.mHistory.Add(name);
    // From here each step throws inside GoToTransaction, whether it comes from the button or from
    // the list.
    mPresets.mHistory.mFails = true;
    Click(*Inside(*mButtons).GetUndoButton(), {40, 15});
    EXPECT_FALSE(Inside(*mButtons).GetUndoButton()->GetToggleState());
    Click(*mList, {40, 10});
    // Row 0 was clicked but the failed jump left the history at its newest state.
    EXPECT_EQ(mPresets.mHistory.mIndex, 2);
    mPresets.mHistory.mFails = false;
    // The same click now succeeds, which shows that the list lowered mJumping after the failure;
    // left raised, it would swallow this jump.
    Click(*mList, {40, 10});
    EXPECT_EQ(mPresets.mHistory.mIndex, 0);
}

TEST_F(UndoViews, LongNamesAndTheGradient)
{
    // 149 characters is the longest text that stays whole.
    EXPECT_EQ(UndoSystemDisplay::LimitTooltip(std::string(149, 'a')).size(), 149u);
    // 6 characters of prefix, 200 of name and a closing quote make 207, cut to 147 plus the three
    // dots.
    const std::string cut = UndoSystemDisplay::LimitTooltip("Undo \"" + std::string(200, 'a') + "\"");
    EXPECT_EQ(cut.size(), 150u);
    EXPECT_EQ(cut.substr(147), "...");
    Build();
    for (const char* name : {"A", "B", "C", "D"})
        mPresets.mHistory.Add(name);
    // White has brightness 1, so the results are the gradient's factors themselves. Four
    // transactions make five rows: row 0 gets 0.6 and row 4 gets 1.0.
    const juce::Colour white(0xFFFFFFFFu);
    juce::Colour first = white;
    juce::Colour last = white;
    juce::Colour secondary;
    mList->GetRowColours(first, secondary, 0);
    mList->GetRowColours(last, secondary, 4);
    EXPECT_NEAR(first.getBrightness(), 0.6f, 0.01f);
    EXPECT_NEAR(last.getBrightness(), 1.0f, 0.01f);
}

// A step name too long for the list scrolls while the pointer rests on it.
TEST_F(UndoViews, ALongStepNameScrollsUnderThePointer)
{
    Build();
    EXPECT_EQ(mList->mExtraRows, 0);
    mPresets.mHistory.Add("Brightness of the second oscillator's wavetable position");
    // A move with no button held, at y = 30, rests the pointer on row 1, the long name just added.
    ComponentsTest::SendMouse(mRoot, *mList, {40, 30}, {}, mTime);
    ASSERT_EQ(Inside<JVL::ResultList>(*mList).GetHoveredRow(), 1);
    ASSERT_TRUE(mList->isTimerRunning(JVL::ResultList::kScrollTimer));
    // The ticks are stepped here, not by the clock: 500 ms still, then it moves.
    mList->stopTimer(JVL::ResultList::kScrollTimer);
    for (int tick = 0; tick < 40; ++tick)
        mList->timerCallback(JVL::ResultList::kScrollTimer);
    // One offset, as the list has a single column; a negative one means that the text has moved
    // left.
    ASSERT_EQ(Inside<JVL::ResultList>(*mList).GetScrollOffsets().size(), 1u);
    EXPECT_LT(Inside<JVL::ResultList>(*mList).GetScrollOffsets().front(), 0);
}

TEST_F(UndoViews, ThePicture)
{
    Build();
    for (const char* name : {"Level", "Brightness", "Breath", "Vibrato"})
        mPresets.mHistory.Add(name);
    // One step back from the newest of four puts the history at index 3, so the picture has both
    // buttons enabled and a row below the selected one.
    mPresets.mHistory.Undo();
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "undo_views"));
}
