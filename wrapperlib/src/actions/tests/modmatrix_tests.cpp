/*
 * Checks how a manager built from an XML matrix element turns source selectors, destination
 * selectors and bipolar amounts into engine amounts. The fixture fills a fake component with
 * parameters, Make builds the manager on top of it, and Set sends edits whose notifications make
 * the manager write engine amounts back. Results are read through Engine, the recorded calls or
 * the manager's inner tables. The expected figures follow one rule: the amounts of the cells
 * addressing an engine pair are added, limited to -1..1 and stored as 0.5 + sum / 2, so 0.5 is
 * neutral.
 */
#include "wrapperlib/src/Params/tests/Inside.h"
#include "wrapperlib/src/actions/ModMatrixManager.h"
#include "wrapperlib/src/actions/tests/ActLinkTestSupport.h"
#include "wrapperlib/src/actions/tests/Inside.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::WrapperLib::Testing
{
namespace
{
// 2 rows, 2 columns, 3 engine sources, 2 engine destinations; the user
// amounts AMT0..AMT3 fill the matrix row by row and map to -1..1.
constexpr const char* kMatrix = R"(<modmatrixmanager nb-rows="2" nb-cols="2" engine-src="3" engine-dest="2">
    <first_amount param="E0"/><first_gui_src param="SRC0"/><first_gui_dest param="DST0"/>
    <gui_amounts nb_amounts="4" param="AMT0"/>
  </modmatrixmanager>)";

// Positions that select: none, source 0, 1, 2 (out of 3) / destination 0, 1 (out of 2).
constexpr float kNone = 0.0f;
// A position times (choices + 1), rounded down, gives 0 for none and otherwise the choice counted
// from 1. With three sources, 0.5 * 4 = 2 picks source 1.
constexpr float kSource1 = 0.5f;
// Two destinations make three steps: 0.4 * 3 = 1.2 picks destination 0 and 0.9 * 3 = 2.7 picks
// destination 1.
constexpr float kDest0 = 0.4f;
constexpr float kDest1 = 0.9f;

// A test's manager is a local variable, so it is destroyed before these members and can still take
// its registrations back from the component.
class ModMatrixTest : public ::testing::Test
{
protected:
    // Parameters of one family are added one after the other because an element names just the
    // first of them and the others are reached by counting ids upwards.
    void SetUp() override
    {
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        // Six parameters cover 3 sources x 2 destinations. They start at the neutral 0.5. With
        // these flags the manager accepts E0 as its first engine amount, while SRC0 and AMT0,
        // which keep the flags AddContinuous gave them, are refused in that role further down.
        for (int i = 0; i < 6; ++i)
            builder.AddContinuous("E" + std::to_string(i), 0.5f, true).mFlags = kParamFlagSavedInState;
        for (const char* name : {"SRC0", "SRC1", "DST0", "DST1"})
            builder.AddContinuous(name, 0.0f, true);
        // Stored values 0..1 stand for amounts -1..1, so the default 0.5 is an amount of 0 and
        // 0.75 is an amount of 0.5.
        ParamMapping bipolar;
        bipolar.SetRange(-1.0f, 1.0f);
        // kMatrix uses the first four amounts. The other four serve the tests that declare further
        // runs in an element of their own.
        for (int i = 0; i < 8; ++i)
            builder.AddContinuous("AMT" + std::to_string(i), 0.5f, true, bipolar);
        builder.AddData("DATA", {1, 2});
        mComponent.SetSlotInstrument(0, mInstrument);
    }

    // Prepares the creation data for the first element of the XML, in slot 0. With withComponent
    // false the component is replaced by a default one, which is enough for tests that look only
    // at the parsed tables.
    ActionCreation Creation(const std::string& xml, bool withComponent = true)
    {
        // The creation is handed an element of this snippet, so the snippet is kept until the
        // fixture goes. Holding it by pointer keeps it in place when the vector grows.
        mSnippets.push_back(std::make_unique<XmlSnippet>(xml));
        ActionCreation creation = WithElement(mComponent.Frame(0, mContext), mSnippets.back()->First());
        if (!withComponent)
            creation.mComponent = ActionComponent();
        return creation;
    }
    // Exceptions from Create pass through, which the tests of refused elements rely on.
    std::unique_ptr<ModMatrixManager> Make(const std::string& xml = kMatrix, bool withComponent = true)
    {
        return ModMatrixManager::Create(Creation(xml, withComponent));
    }
    ParamId Id(const std::string& name) { return mComponent.Resolver(0)(name); }
    // The edit goes through the component, so it is recorded too: PerformCalls lists it ahead of
    // the writes it sets off. Source 13 passes as an ordinary change, whereas the manager ignores
    // changes from source 1.
    void Set(const std::string& name, float value, ChangeSource source = 13)
    {
        mComponent.performEdit(source, Id(name), ParamValue(value));
    }
    // Engine amounts lie destination by destination, three sources each: source 1 of destination 1
    // is E0 + 1 * 3 + 1 = E4. Nothing checks the indices here.
    float Engine(int source, int destination) { return mComponent.GetParamValue(Id("E0") + destination * 3 + source); }

    FakeActionComponent mComponent;
    ActionParsingContext mContext;
    std::vector<std::unique_ptr<XmlSnippet>> mSnippets;
    std::uint32_t mInstrument = 0;
};
} // namespace

// With three choices, 0.74 * 4 = 2.96 still selects index 1. Position 1.0 and anything above stay
// on the last choice; negative positions, NaN and a count of zero select nothing.
TEST(ModMatrixSelection, PositionsSelectOneBasedChoices)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        std::uint32_t mCount;
        float mPosition;
        int mExpected; // -1: none
    } cases[] = {{3, 0.0f, -1}, {3, 0.2f, -1},  {3, 0.25f, 0}, {3, 0.5f, 1},  {3, 0.74f, 1}, {3, 1.0f, 2},
                 {3, 7.0f, 2},  {3, -1.0f, -1}, {3, nan, -1},  {0, 1.0f, -1}, {2, 0.4f, 0},  {2, 0.9f, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.mCount << " " << c.mPosition);
        // The result is optional and the index inside it counts from 0. The table uses -1 for an
        // empty one, as that can't be mistaken for an index.
        const auto selection = ModMatrixManager::SelectionFromPosition(c.mCount, c.mPosition);
        EXPECT_EQ(selection.has_value() ? *selection : -1, c.mExpected);
    }
}

// Both rows select source 1 and column 0 selects destination 0, so cells (0, 0) and (1, 0) address
// the same engine amount. 0.5 + 0.25 = 0.75 is stored as 0.5 + 0.375 = 0.875.
TEST_F(ModMatrixTest, EngineAmountIsTheRescaledSumOfTheAddressingCells)
{
    auto action = Make();
    Set("SRC0", kSource1);
    Set("SRC1", kSource1);
    Set("DST0", kDest0);
    Set("AMT0", 0.75f);  // (0, 0): 0.5
    Set("AMT2", 0.625f); // (1, 0): 0.25
    EXPECT_FLOAT_EQ(Engine(1, 0), 0.875f);
    // Writes to engine amounts carry change source 2.
    const auto performs = PerformCalls(mComponent);
    EXPECT_EQ(performs.back().mSource, 2);
    EXPECT_EQ(performs.back().mId, action->GetEngineAmountParamId(1, 0));

    // Row 0 moves away: (1, 0) is rebuilt from row 1 alone; row 1 as well: neutral.
    Set("SRC0", kNone);
    // Only the 0.25 of row 1 is left: 0.5 + 0.125 = 0.625.
    EXPECT_FLOAT_EQ(Engine(1, 0), 0.625f);
    mComponent.ClearEditCalls();
    Set("SRC1", kNone);
    EXPECT_FLOAT_EQ(Engine(1, 0), 0.5f);
    // One call is the selector edit itself, the other the write that returns the old pair to
    // neutral. The row now selects nothing, so no new pair is written.
    EXPECT_EQ(PerformCalls(mComponent).size(), 2u);
}

// Here a single row feeds two columns. A column that changes its destination must refresh both the
// pair it leaves and the pair it joins.
TEST_F(ModMatrixTest, DestinationSelectorsWorkTheSameWay)
{
    auto action = Make();
    Set("SRC0", kSource1);
    Set("DST0", kDest1);
    Set("DST1", kDest1);
    Set("AMT0", 0.75f);                  // (0, 0): 0.5
    Set("AMT1", 1.0f);                   // (0, 1): 1
    EXPECT_FLOAT_EQ(Engine(1, 1), 1.0f); // 1.5 clamped
    Set("DST1", kDest0);
    // Cell (0, 0) alone remains on destination 1 with 0.5, giving 0.75. The full amount 1 of cell
    // (0, 1) moved to destination 0 and gives 1.0.
    EXPECT_FLOAT_EQ(Engine(1, 1), 0.75f);
    EXPECT_FLOAT_EQ(Engine(1, 0), 1.0f);
    Set("DST0", kNone);
    Set("DST1", kNone);
    EXPECT_FLOAT_EQ(Engine(1, 1), 0.5f);
    EXPECT_FLOAT_EQ(Engine(1, 0), 0.5f);
}

TEST_F(ModMatrixTest, SumsBeyondTheRangeClamp)
{
    auto action = Make();
    Set("SRC0", kSource1);
    Set("SRC1", kSource1);
    Set("DST0", kDest0);
    const struct
    {
        float mFirst, mSecond, mExpected;
    } cases[] = {{1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.5f}, {0.9f, 0.9f, 1.0f}};
    for (const auto& c : cases)
    {
        Set("AMT0", c.mFirst);
        Set("AMT2", c.mSecond);
        // Read only after both edits, since the first one already rebuilds the sum with the second
        // amount of the previous case.
        EXPECT_FLOAT_EQ(Engine(1, 0), c.mExpected);
    }
}

// A run fills columns first and then goes on to the next row: three amounts from (1, 1) land on
// (1, 1), (2, 0) and (2, 1). The second run gives no indices and starts at column 0 of row 3, not
// directly behind the first run's last cell.
TEST_F(ModMatrixTest, AmountRunsFillTheMatrixRowByRow)
{
    auto action = Make(R"(<modmatrixmanager nb-rows="4" nb-cols="2" engine-src="3" engine-dest="2">
        <first_amount param="E0"/><first_gui_src param="SRC0"/><first_gui_dest param="DST0"/>
        <gui_amounts nb_amounts="4" param="AMT0"/>
        <gui_amounts nb_amounts="1" param="AMT4"/>
        <gui_amounts nb_amounts="3" param="AMT5" source_index="1" dest_index="1"/>
        <gui_amounts nb_amounts="1" param="AMT0" source_index="3" dest_index="1"/>
      </modmatrixmanager>)",
                       false);
    const struct
    {
        const char* mName;
        int mRow, mColumn;
    } cells[] = {{"AMT0", 0, 0}, {"AMT1", 0, 1}, {"AMT2", 1, 0}, {"AMT3", 1, 1},
                 {"AMT4", 3, 0}, {"AMT5", 1, 1}, {"AMT6", 2, 0}, {"AMT7", 2, 1}};
    const auto& amountCells = Inside(*action).GetAmountCells();
    // The last run names AMT0 again for cell (3, 1). The amount keeps its first cell (0, 0), so
    // there are eight entries and not nine.
    EXPECT_EQ(amountCells.size(), 8u);
    for (const auto& c : cells)
    {
        SCOPED_TRACE(c.mName);
        const auto found = amountCells.find(Id(c.mName));
        ASSERT_NE(found, amountCells.end());
        EXPECT_EQ(found->second.mRow, c.mRow);
        EXPECT_EQ(found->second.mColumn, c.mColumn);
    }
    // The first declaration of a cell stays: (1, 1) is AMT3's, not AMT5's.
    EXPECT_EQ(Inside(*action).GetCellAmounts().at(1 * 2 + 1), Id("AMT3"));
    // Cells are keyed by row * columns + column, so (3, 0) has key 6.
    EXPECT_EQ(Inside(*action).GetCellAmounts().at(3 * 2 + 0), Id("AMT4"));
}

// Indices outside the grid are no error: the element is accepted and those amounts have no effect.
// Row -1 and column 5 don't exist here, and (0, 0), the cell that follows (-1, 1) row by row,
// already belongs to AMT0.
TEST_F(ModMatrixTest, CellsOutsideTheMatrixNeverTakePart)
{
    auto action = Make(R"(<modmatrixmanager nb-rows="2" nb-cols="2" engine-src="3" engine-dest="2">
        <first_amount param="E0"/><first_gui_src param="SRC0"/><first_gui_dest param="DST0"/>
        <gui_amounts nb_amounts="1" param="AMT0"/>
        <gui_amounts nb_amounts="2" param="AMT4" source_index="-1" dest_index="1"/>
        <gui_amounts nb_amounts="1" param="AMT6" source_index="0" dest_index="5"/>
      </modmatrixmanager>)");
    EXPECT_EQ(Inside(*action).GetCellAmounts().size(), 1u);
    Set("SRC0", kSource1);
    Set("DST0", kDest0);
    Set("AMT4", 1.0f);
    Set("AMT5", 1.0f);
    Set("AMT6", 1.0f);
    Set("AMT0", 0.75f);
    // Only AMT0's 0.5 counts. The three foreign amounts at full value would have pushed the result
    // to 1.0.
    EXPECT_FLOAT_EQ(Engine(1, 0), 0.75f);
}

// Loaded values bypass the manager, so its record of the selected rows and columns is out of date
// when the load ends. It has to read the selectors again and cannot trust the engine amounts found
// there.
TEST_F(ModMatrixTest, PresetLoadResetsEveryEngineAmountThenRebuilds)
{
    auto action = Make();
    ASSERT_EQ(mComponent.mPresetManager.mListeners.size(), 1u);
    // The loaded values arrive without notifications.
    for (int i = 0; i < 6; ++i)
        Set("E" + std::to_string(i), 0.1f, 1);
    Set("SRC1", kSource1, 1);
    Set("DST1", kDest0, 1);
    Set("AMT3", 1.0f, 1); // (1, 1)
    // Drops the silent edits from the record, so that the calls counted below come from the reload
    // alone.
    mComponent.ClearEditCalls();
    mComponent.mPresetManager.FirePresetLoaded();

    const auto performs = PerformCalls(mComponent);
    // Only the cell whose row and column both select writes.
    ASSERT_EQ(performs.size(), 6u + 1u);
    // The resets go source by source with the destinations inside, which is not the order of the
    // ids: E0, E3, E1, E4, E2, E5.
    int index = 0;
    for (int s = 0; s < 3; ++s)
    {
        for (int d = 0; d < 2; ++d, ++index)
        {
            EXPECT_EQ(performs[index].mId, action->GetEngineAmountParamId(s, d));
            EXPECT_FLOAT_EQ(performs[index].mValue.GetFloat(), 0.5f);
        }
    }
    // The seventh write comes after the resets. Cell (1, 1) joins source 1 to destination 0 with
    // amount 1, so 0.5 + 0.5 = 1.0; a reset coming later would wipe it out.
    EXPECT_FLOAT_EQ(Engine(1, 0), 1.0f);
    EXPECT_FLOAT_EQ(Engine(0, 0), 0.5f);
    ASSERT_TRUE(Inside(*action).GetRowSources()[1].has_value());
    EXPECT_EQ(*Inside(*action).GetRowSources()[1], 1);
    EXPECT_FALSE(Inside(*action).GetRowSources()[0].has_value());

    // The destructor must take the manager off the preset listeners, since the component lives on.
    action.reset();
    EXPECT_TRUE(mComponent.mPresetManager.mListeners.empty());
}

// Each case sets up one reason to ignore a change and calls the manager directly, without the
// component's own edit path in between.
TEST_F(ModMatrixTest, ChangesAreIgnoredInTheComponentsBusyStates)
{
    auto action = Make();
    const ParamId src0 = Id("SRC0");
    const struct
    {
        const char* mWhat;
        ChangeSource mSource;
        // Points to the component flag that is raised for the case, or is null when the source or
        // the view build is the reason.
        bool FakeActionComponent::*mFlag;
        bool mBuildingView;
    } cases[] = {{"source 1", 1, nullptr, false},
                 {"source 4", 4, nullptr, false},
                 {"preset load", 13, &FakeActionComponent::mLoadingPreset, false},
                 {"state restore", 13, &FakeActionComponent::mSettingStateFromPresetData, false},
                 {"slot view build", 13, nullptr, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        if (c.mFlag != nullptr)
            mComponent.*c.mFlag = true;
        mComponent.mSlotRecords[2].mGuiBuilding = c.mBuildingView;
        action->ParamChangedNotification(src0, ParamValue(kSource1), c.mSource);
        EXPECT_FALSE(Inside(*action).GetRowSources()[0].has_value());
        // Each state is cleared again. Left standing, it would make the following cases pass for
        // the wrong reason.
        if (c.mFlag != nullptr)
            mComponent.*c.mFlag = false;
        mComponent.mSlotRecords[2].mGuiBuilding = false;
    }
    // The same call with no state raised does select the row, which shows that the states above
    // were what blocked it.
    action->ParamChangedNotification(src0, ParamValue(kSource1), 13);
    EXPECT_TRUE(Inside(*action).GetRowSources()[0].has_value());
}

TEST_F(ModMatrixTest, EngineAmountIdsAreCheckedAgainstTheGrid)
{
    auto action = Make();
    // The last pair of the grid: 1 * 3 + 2 = 5. The two calls below go one step past the sources
    // and one past the destinations.
    EXPECT_EQ(action->GetEngineAmountParamId(2, 1), Id("E0") + 5);
    EXPECT_TRUE(
        ThrowsMessage([&] { action->GetEngineAmountParamId(3, 0); }, "[ModMatrixManager] out of range src index."));
    EXPECT_TRUE(
        ThrowsMessage([&] { action->GetEngineAmountParamId(0, 2); }, "[ModMatrixManager] out of range dest index."));
}

// Each element differs from a valid one in one respect, so the message shows which check stopped
// it.
TEST_F(ModMatrixTest, FaultyElementsAreRefused)
{
    const std::string children =
        R"(<first_amount param="E0"/><first_gui_src param="SRC0"/><first_gui_dest param="DST0"/><gui_amounts nb_amounts="4" param="AMT0"/>)";
    const auto matrix = [](const std::string& attributes, const std::string& content) {
        return "<modmatrixmanager " + attributes + ">" + content + "</modmatrixmanager>";
    };
    const std::string counts = R"(nb-rows="2" nb-cols="2" engine-src="3" engine-dest="2")";
    // The last three cases are about size. 100000 sources and 100000 destinations are each below
    // the limit, but their product of 10000000000 is above it and doesn't fit in 32 bits.
    // 4000000000 is beyond a signed 32-bit integer and still has to appear unchanged in the
    // message.
    const struct
    {
        std::string mXml;
        const char* mMessage;
    } cases[] = {
        {matrix(R"(nb-cols="2" engine-src="3" engine-dest="2")", children), "Attribute (nb-rows) required not defined"},
        {matrix(R"(nb-rows="2" engine-src="3" engine-dest="2")", children), "Attribute (nb-cols) required not defined"},
        {matrix(R"(nb-rows="2" nb-cols="2" engine-dest="2")", children), "Attribute (engine-src) required not defined"},
        {matrix(R"(nb-rows="2" nb-cols="2" engine-src="3")", children), "Attribute (engine-dest) required not defined"},
        {matrix(
             counts,
             R"(<first_gui_src param="SRC0"/><first_gui_dest param="DST0"/><gui_amounts nb_amounts="1" param="AMT0"/>)"),
         "[ModMatrixManager] node first_amount missing"},
        {matrix(
             counts,
             R"(<first_amount param="E0"/><first_gui_dest param="DST0"/><gui_amounts nb_amounts="1" param="AMT0"/>)"),
         "[ModMatrixManager] node first_gui_src missing"},
        {matrix(counts,
                R"(<first_amount param="E0"/><first_gui_src param="SRC0"/><gui_amounts nb_amounts="1" param="AMT0"/>)"),
         "[ModMatrixManager] node first_gui_dest missing"},
        {matrix(counts, R"(<first_amount param="E0"/><first_gui_src param="SRC0"/><first_gui_dest param="DST0"/>)"),
         "[ModMatrixManager] must declare at least one gui_amounts node"},
        {matrix(
             counts,
             R"(<first_amount param="E0"/><first_gui_src param="SRC0"/><first_gui_dest param="DST0"/><gui_amounts param="AMT0"/>)"),
         "Attribute (nb_amounts) required not defined"},
        {matrix(
             counts,
             R"(<first_amount/><first_gui_src param="SRC0"/><first_gui_dest param="DST0"/><gui_amounts nb_amounts="1" param="AMT0"/>)"),
         "Attribute (param) required not defined"},
        {matrix(
             counts,
             R"(<first_amount param="E0"/><first_gui_src param="Nope"/><first_gui_dest param="DST0"/><gui_amounts nb_amounts="1" param="AMT0"/>)"),
         "[ModMatrixManager] unknown param Nope"},
        {matrix(
             counts,
             R"(<first_amount param="SRC0"/><first_gui_src param="SRC0"/><first_gui_dest param="DST0"/><gui_amounts nb_amounts="1" param="AMT0"/>)"),
         "[ModMatrixManager] engine amounts parameter must not be saved in preset. Use notsedmodified=1"},
        {matrix(R"(nb-rows="1000000000" nb-cols="2" engine-src="3" engine-dest="2")", children),
         "[ModMatrixManager] attribute nb-rows too big: 1000000000 (max 1000000)"},
        {matrix(R"(nb-rows="2" nb-cols="2" engine-src="100000" engine-dest="100000")", children),
         "[ModMatrixManager] too many engine amounts: 100000 x 100000 (max 1000000)"},
        {matrix(
             counts,
             R"(<first_amount param="E0"/><first_gui_src param="SRC0"/><first_gui_dest param="DST0"/><gui_amounts nb_amounts="4000000000" param="AMT0"/>)"),
         "[ModMatrixManager] too many gui amounts: 4000000000 (max 1000000)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mXml);
        EXPECT_TRUE(ThrowsMessage([&] { Make(c.mXml); }, c.mMessage));
    }
}

// The element is sound apart from its first engine amount. A listener left behind by a failed
// creation would have the component notify an object that doesn't exist.
TEST_F(ModMatrixTest, ARefusedElementLeavesNoRegistrationBehind)
{
    EXPECT_TRUE(ThrowsMessage(
        [&] {
            Make(R"(<modmatrixmanager nb-rows="2" nb-cols="2" engine-src="3" engine-dest="2">
                <first_amount param="AMT0"/><first_gui_src param="SRC0"/><first_gui_dest param="DST0"/>
                <gui_amounts nb_amounts="4" param="AMT0"/></modmatrixmanager>)");
        },
        "[ModMatrixManager] engine amounts parameter must not be saved in preset. Use notsedmodified=1"));
    for (const char* name : {"SRC0", "SRC1", "DST0", "DST1", "AMT0", "AMT3"})
        EXPECT_EQ(Inside(mComponent.GetNotifier()).GetNbListeners(Id(name)), 0u) << name;
    EXPECT_TRUE(mComponent.mPresetManager.mListeners.empty());
}

// The loop runs for ROW 0 and 1, both included, and each pass places AMT0 and AMT1 in its row.
TEST_F(ModMatrixTest, LoopsInsideTheElementDeclareAmountRuns)
{
    auto action = Make(R"(<modmatrixmanager nb-rows="2" nb-cols="2" engine-src="3" engine-dest="2">
        <first_amount param="E0"/><first_gui_src param="SRC0"/><first_gui_dest param="DST0"/>
        <for src="ROW" from="0" to="1"><gui_amounts nb_amounts="2" param="AMT0" source_index="ROW"/></for>
      </modmatrixmanager>)");
    // The loop variable is a numeric constant of the expressions.
    EXPECT_EQ(Inside(*action).GetCellAmounts().size(), 4u);
    // Key 2 is cell (1, 0), which the second pass fills with AMT0 again. Four cells therefore
    // share two amounts, and the table by amount has just two entries.
    EXPECT_EQ(Inside(*action).GetCellAmounts().at(2), Id("AMT0"));
    EXPECT_EQ(Inside(*action).GetAmountCells().size(), 2u);
}
} // namespace Veloran::WrapperLib::Testing
