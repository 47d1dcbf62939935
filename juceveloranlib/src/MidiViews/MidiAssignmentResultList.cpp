/*
 * Shows the current MIDI configuration as rows of live widgets, one row per assigned controller,
 * plus rows that wait for learning or have just lost their controller. Clicks, the row menu and
 * the Delete key send changes to the assignment manager, whose listener callbacks then add, mark
 * or rebuild rows. A row that already exists is rebuilt a little later from a timer, since the
 * change may come from one of its own cells. While the list is hidden a new configuration is just
 * noted, and its rows are made when the list shows or the next change arrives. Selection and hover
 * are row indexes, so code that removes rows must carry them along.
 */
#include "juceveloranlib/src/MidiViews/MidiAssignmentResultList.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ShownInGui.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZFont.h"

#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
// The order is fixed: GetText, the layout and the column constants below address columns by
// position, and the header and the list both read this table. The width ratios add up to 1.
const std::vector<MidiAssignmentColumn> kMidiAssignmentColumns = {
    {"Ch", 0.1f}, {"CC", 0.1f}, {"Control", 0.4f}, {"Min", 0.2f}, {"Max", 0.2f}};

namespace
{
constexpr std::size_t kControlColumn = 2;
constexpr std::size_t kMinColumn = 3;
constexpr std::size_t kMaxColumn = 4;

// Clears a flag on every way out of a scope.
struct FlagScope
{
    // The end of the scope sets the flag to false and does not restore an earlier value, so scopes
    // on the same flag must not be nested. The flag must also outlive the object.
    explicit FlagScope(bool& flag) : mFlag(flag) { mFlag = true; }
    ~FlagScope() { mFlag = false; }
    bool& mFlag;
};
} // namespace

std::string MidiAssignmentRow::GetText(std::int32_t column) const
{
    switch (column)
    {
    case 0:
        // Channels are stored from 0 and shown from 1, so 0 reads "1" and 15 reads "16". A row
        // without a channel shows a dash.
        return mChannel == -1 ? "-" : std::to_string(mChannel + 1);
    case 1:
        // An assigned row has a cell widget that shows the number itself. Text returned here would
        // be drawn a second time under it.
        return mControllerNumber == -1 ? "-" : std::string();
    case 2:
        // The controller can be null, because MakeController may return nothing, and then the name
        // stays blank.
        return mParamController != nullptr ? mParamController->GetLabelPrefix() + mParamController->GetParamName()
                                           : std::string();
    case 3:
    case 4:
        return {};
    default:
        throw CException("Out of bound column index in MidiAssignmentResultList", __FILE__, __LINE__);
    }
}

// ---- Header -----------------------------------------------------------------------------------

MidiAssignmentResultListHeader::MidiAssignmentResultListHeader(const std::string& name, const ResultListStyle& style)
    : ResultListHeader(name, style)
{
    mDisplayTitle = false;
    for (const MidiAssignmentColumn& column : kMidiAssignmentColumns)
        mColumns.emplace_back(column.mTitle, column.mWidthRatio, 0.0f, juce::Justification::centred);
}

std::unique_ptr<DeclarativeUI::SmartComponent> MidiAssignmentResultListHeader::Create(
    const XmlTools::Node* node, const std::string& name, DeclarativeUI::UIBuilderContext& context)
{
    return std::make_unique<MidiAssignmentResultListHeader>(name,
                                                            ResultList::ReadListStyleAttributes(node, name, context));
}

// ---- List ---------------------------------------------------------------------------------------

void MidiAssignmentResultList::AssignButtonListener::OnComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // The button can go before the list does. Forgetting it here keeps the destructor from calling
    // into a deleted button and turns AssignFromList into a no-op.
    if (component == mOwner.mAssignFromListButton)
        mOwner.mAssignFromListButton = nullptr;
}

MidiAssignmentResultList::MidiAssignmentResultList(const std::string& name, const ResultListStyle& style,
                                                   const MidiAssignmentCellStyle& cellStyle,
                                                   IPresetManager* presetManager, IMidiAssignmentManager& manager,
                                                   DeclarativeUI::IParameterControllerGenerator* builder)
    : ResultList(name, style, this), IViewControlled(builder, manager.GetAssignmentChangedParamId(), this),
      mListener(*this, name + "_Listener"), mPresetManager(presetManager), mMidiConfigManager(manager),
      mBuilder(builder), mCellStyle(cellStyle)
{
    // Shown until the first rebuild.
    mRows.emplace_back();
    InitMidiAssignables(&mMidiConfigManager, this);
    // Paired with RemoveListener in the destructor: the manager is held by reference and may live
    // longer than the list.
    mMidiConfigManager.AddListener(this);
    // Same table as in the header, but here the Control column is left-aligned, while the header
    // centres all its titles.
    for (std::size_t k = 0; k < kMidiAssignmentColumns.size(); ++k)
        mColumns.emplace_back(kMidiAssignmentColumns[k].mTitle, kMidiAssignmentColumns[k].mWidthRatio, 0.0f,
                              k == kControlColumn ? juce::Justification::centredLeft : juce::Justification::centred);
    mDeleteKey = true;
    mExtraRows = 0;
}

MidiAssignmentResultList::~MidiAssignmentResultList()
{
    // Cleared first, so that a menu result that arrives during or after the teardown finds a null
    // weak reference and does nothing.
    masterReference.clear();
    if (mAssignFromListButton != nullptr)
        mAssignFromListButton->RemoveListener(&mListener);
    mMidiConfigManager.RemoveListener(this);
    stopTimer(kPendingUpdateTimer);
    mPendingUpdate.reset();
    // The cells are child components of this list, so they go while it is still whole.
    mRows.clear();
}

MidiAssignmentCellStyle MidiAssignmentResultList::ReadCellAttributes(const XmlTools::Node* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const auto colour = [&](const char* attribute) {
        return ZColour::GetColourAttribute(attribute, node, style, context, name);
    };
    const auto number = [&](const char* attribute) {
        return DeclarativeUI::GetRequiredAttributeAs<float>(attribute, node, style, context.mNumericConstants, name);
    };
    MidiAssignmentCellStyle cells;
    // The margin is a whole number of pixels, because LayoutSlider takes it off integer bounds on
    // both sides.
    cells.mSliderMargin =
        DeclarativeUI::GetRequiredAttributeAs<int>("slider-margin", node, style, context.mNumericConstants, name);
    cells.mSliderEmptyColour = colour("slider-empty-color");
    cells.mSliderFillColour = colour("slider-fill-color");
    cells.mSliderBorderColour = colour("slider-border-color");
    cells.mSliderTextColour = colour("slider-text-color");
    cells.mSliderBackgroundTransparency = number("slider-background-transparency");
    cells.mSliderBorderThickness = number("slider-border-thickness");
    return cells;
}

std::unique_ptr<DeclarativeUI::SmartComponent> MidiAssignmentResultList::Create(
    const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager* manager,
    DeclarativeUI::UIBuilderContext& context)
{
    const ResultListStyle style = ReadListStyleAttributes(node, name, context);
    const MidiAssignmentCellStyle cells = ReadCellAttributes(node, name, context);
    // The constructor takes the manager by reference, so a null pointer has to be stopped here.
    if (manager == nullptr)
        throw CException("midiassignmentresultlist (title = " + name + ") needs the MIDI configuration manager",
                         __FILE__, __LINE__);
    // The generator need not be a UIBuilder. In that case there is no preset manager, and the
    // parameter menu stays without entries.
    auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    return std::make_unique<MidiAssignmentResultList>(name, style, cells,
                                                      builder != nullptr ? builder->GetPresetManager() : nullptr,
                                                      *manager, context.mControllerGenerator);
}

void MidiAssignmentResultList::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    DeclarativeUI::SmartComponent::InitAfterAllGUILoaded(root);
    // The button lives elsewhere in the tree and can be looked up once the whole tree is built. A
    // null root or a component of another type also ends in the exception below.
    mAssignFromListButton =
        root != nullptr ? dynamic_cast<Button*>(root->FindChild(kAssignFromListButton, true)) : nullptr;
    if (mAssignFromListButton == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + kAssignFromListButton + " not found");
    mAssignFromListButton->AddListener(&mListener);
    // Inside a zoomable component the list scrolls through it.
    FindViewport();
    // The editor opens on the assignments the working copy already holds.
    OnMIDIConfigChanged();
    repaint();
    // Told after the rows are in place, so that a listener of the signal sees the new list. If the
    // list is hidden, the rows follow later and EnsureConfigShown gives the signal again.
    if (mListChangedSignal != nullptr)
        (*mListChangedSignal)();
    mPendingUpdate.reset();
}

// Returns null without a builder or for a negative id such as -1, so callers must accept a row
// without a controller.
std::unique_ptr<IParameterController> MidiAssignmentResultList::MakeController(std::int32_t paramId)
{
    if (mBuilder == nullptr || paramId < 0)
        return nullptr;
    return mBuilder->CreateController(static_cast<std::uint32_t>(paramId), this, nullptr);
}

MidiAssignmentRow MidiAssignmentResultList::CreateRow(std::unique_ptr<IParameterController> controller,
                                                      std::int32_t paramId, std::int32_t channel,
                                                      std::int32_t controllerNumber, int y)
{
    // The range is read from the working copy and not passed in, so the manager must already hold
    // the assignment when a row is created.
    const MidiAssignmentConfig& config = mMidiConfigManager.GetCurrentMIDIConfig(false);
    const MidiAssignment assignment = config.GetAssignment(controllerNumber, channel);
    const std::string id = std::to_string(paramId);
    MidiAssignmentRow row;
    row.mParamId = paramId;
    row.mChannel = channel;
    row.mControllerNumber = controllerNumber;
    row.mMin = assignment.GetMin();
    row.mMax = assignment.GetMax();
    // The sliders keep a plain pointer to the controller, so they are made before the controller
    // moves into the row. The move leaves the object where it is, and the row then owns both. The
    // last argument, 0 or 1, picks the lower or the upper end.
    row.mMinSlider = std::make_unique<MidiMinMaxSlider>("Param_" + id + "_Min_Slider", &mMidiConfigManager,
                                                        controller.get(), controllerNumber, channel, 0);
    row.mMaxSlider = std::make_unique<MidiMinMaxSlider>("Param_" + id + "_Max_Slider", &mMidiConfigManager,
                                                        controller.get(), controllerNumber, channel, 1);
    row.mChannelWidget = std::make_unique<MidiAssignementChannel>("Channel_Selector_" + id, &mMidiConfigManager,
                                                                  controllerNumber, channel);
    row.mControllerWidget =
        std::make_unique<MidiAssignmentCCCell>("CC_Selector_" + id, &mMidiConfigManager, controllerNumber, channel);
    row.mParamController = std::move(controller);
    for (MidiMinMaxSlider* slider : {row.mMinSlider.get(), row.mMaxSlider.get()})
        addAndMakeVisible(*slider);
    row.mChannelWidget->SetHoverColour(juce::Colour(0x16FFFFFFu));
    addAndMakeVisible(*row.mChannelWidget);
    MidiAssignmentCCCell& cc = *row.mControllerWidget;
    cc.SetHoverColour(juce::Colour(0x16FFFFFFu));
    cc.SetTextColour(mTextColour);
    // Three digits are enough for the highest controller, 129, but they also let 130 to 999 be
    // typed, so this is no range check.
    cc.SetInputRestrictions(3, "0123456789");
    cc.setMouseCursor(juce::MouseCursor::IBeamCursor);
    cc.setEnabled(true);
    addAndMakeVisible(cc);
    // Placed last, when all four widgets exist. They live on the heap, so moving the row into a
    // vector later does not disturb their place in the component tree.
    LayoutRowCells(row, y);
    return row;
}

void MidiAssignmentResultList::LayoutSlider(MidiMinMaxSlider& slider, std::size_t column, int y)
{
    // The margin is taken off both sides: a column at 100 that is 50 wide, with a margin of 4,
    // gives a slider at 104 that is 42 wide. One pixel at the bottom of the row stays free.
    const ResultListColumn& c = mColumns[column];
    const int h = GetRowHeightPixels();
    const int margin = mCellStyle.mSliderMargin;
    slider.setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    slider.SetTextColour(mCellStyle.mSliderTextColour);
    // Bounds first: the font keeps its size relative to the cell's height at the time it is set.
    slider.setBounds(c.mX + margin, y, c.mWidth - 2 * margin, h - 1);
    slider.SetFont(CSingleton<ZFont>::GetInstance()->GetFont(mFontName).withHeight(static_cast<float>(h / 2)));
    slider.setVisible(true);
}

// Rows can be incomplete: a row waiting for learning has no widgets at all, so each pointer is
// checked.
void MidiAssignmentResultList::LayoutRowCells(MidiAssignmentRow& row, int y)
{
    const int h = GetRowHeightPixels();
    if (row.mMinSlider != nullptr)
        LayoutSlider(*row.mMinSlider, kMinColumn, y);
    if (row.mMaxSlider != nullptr)
        LayoutSlider(*row.mMaxSlider, kMaxColumn, y);
    // The channel and controller cells are created and dropped together, so without the first
    // there is no second to place.
    if (row.mChannelWidget == nullptr)
        return;
    const ResultListColumn& channel = mColumns[0];
    row.mChannelWidget->setBounds(channel.mX, y, channel.mWidth, h - 1);
    if (row.mControllerWidget != nullptr)
    {
        const ResultListColumn& controller = mColumns[1];
        // Bounds first: the font keeps its size relative to the cell's height at the time it is set.
        row.mControllerWidget->setBounds(controller.mX, y, controller.mWidth, h);
        // This font follows the width of the list, while the slider font follows the height of the
        // row.
        row.mControllerWidget->SetFont(CSingleton<ZFont>::GetInstance()->GetFont(mFontName).withHeight(
            static_cast<float>(getWidth()) * mFontSize));
    }
}

void MidiAssignmentResultList::Layout(bool scroll)
{
    // The flag is raised for this one layout pass unless scroll is set. It is lowered afterwards
    // in both cases, so later layouts do not inherit it.
    mInRowsUpdate = !scroll;
    UpdateChildrenBounds();
    mInRowsUpdate = false;
}

void MidiAssignmentResultList::UpdateChildrenBounds()
{
    // Resizing to the rows' height lays out again from inside this call.
    if (mLayingOut)
        return;
    // The flag ends the recursion: the inner call returns at once and the outer one places the
    // cells with the final size.
    const FlagScope laying(mLayingOut);
    ResultList::UpdateChildrenBounds();
    const int h = GetRowHeightPixels();
    // The position comes from the row's current index, so at a height of 20 the fourth row sits at
    // 60. After a removal the rows below close the gap without further bookkeeping.
    for (std::size_t k = 0; k < mRows.size(); ++k)
        LayoutRowCells(mRows[k], static_cast<int>(k) * h);
    repaint();
}

void MidiAssignmentResultList::OnRowsChanged()
{
    // Repaints but places nothing, so code that changes the rows also has to call Layout.
    repaint();
}

void MidiAssignmentResultList::SelectRow(std::int32_t row)
{
    // Adds to the selection and leaves other selected rows as they are. Code that wants a single
    // row must clear the selection first.
    AddToSelection(row);
}

void MidiAssignmentResultList::DeselectRow(std::int32_t row)
{
    RemoveFromSelection(row);
}

std::int32_t MidiAssignmentResultList::FindRowOfKey(std::int32_t controller, std::int32_t channel) const
{
    // The first match wins, and -1 means that no row shows this key.
    for (std::size_t k = 0; k < mRows.size(); ++k)
        if (mRows[k].mControllerNumber == controller && mRows[k].mChannel == channel)
            return static_cast<std::int32_t>(k);
    return -1;
}

void MidiAssignmentResultList::RemoveRowsIf(const std::function<bool(const MidiAssignmentRow&)>& removed)
{
    // The selection keeps naming the same rows: a Delete key after a removal
    // must not reach the rows that moved up.
    std::vector<std::int32_t> newIndex(mRows.size(), -1);
    // With rows A, B, C, D and B removed, newIndex becomes 0, -1, 1, 2. A selection of 1 and 3
    // then turns into just 2, and a hover on 1 becomes -1. The test runs before the move, since a
    // moved-from row can no longer be asked.
    std::vector<MidiAssignmentRow> kept;
    for (std::size_t k = 0; k < mRows.size(); ++k)
    {
        if (removed(mRows[k]))
            continue;
        newIndex[k] = static_cast<std::int32_t>(kept.size());
        kept.push_back(std::move(mRows[k]));
    }
    std::vector<std::int32_t> selection;
    // Indexes that are out of range or name a removed row drop out, and the order of the others is
    // kept.
    for (const std::int32_t row : mSelection)
        if (row >= 0 && row < static_cast<std::int32_t>(newIndex.size()) &&
            newIndex[static_cast<std::size_t>(row)] >= 0)
            selection.push_back(newIndex[static_cast<std::size_t>(row)]);
    if (mHoveredRow >= 0 && mHoveredRow < static_cast<std::int32_t>(newIndex.size()))
        mHoveredRow = newIndex[static_cast<std::size_t>(mHoveredRow)];
    // Here the removed rows and their widgets are destroyed. Painting and layout are left to the
    // caller.
    mRows = std::move(kept);
    mSelection = std::move(selection);
}

void MidiAssignmentResultList::RemoveRowsOf(std::int32_t paramId)
{
    RemoveRowsIf([paramId](const MidiAssignmentRow& row) { return row.mParamId == paramId; });
}

void MidiAssignmentResultList::RemoveRowsWithoutController(bool keepUnassigned)
{
    // Two kinds of row have no controller: those waiting for learning, and those marked
    // mUnassigned after they lost one. With keepUnassigned the second kind stays, so the user
    // still sees the parameter.
    RemoveRowsIf([keepUnassigned](const MidiAssignmentRow& row) {
        return row.mControllerNumber == -1 && !(keepUnassigned && row.mUnassigned);
    });
}

// ---- The manager's changes ------------------------------------------------------------------------

void MidiAssignmentResultList::OnMIDIConfigChanged()
{
    // A list built hidden (its tab not shown) makes its rows when it shows.
    if (!DeclarativeUI::IsShownBelowTop(*this))
    {
        // The changes made meanwhile need no record of their own, because ShowConfig reads the
        // whole configuration when it runs.
        mConfigPending = true;
        return;
    }
    ShowConfig();
}

// The callbacks that patch single rows call this first. Otherwise they would change a list that
// still shows the previous configuration.
void MidiAssignmentResultList::EnsureConfigShown()
{
    if (!mConfigPending)
        return;
    ShowConfig();
    if (mListChangedSignal != nullptr)
        (*mListChangedSignal)();
}

void MidiAssignmentResultList::ShowConfig()
{
    // Cleared before the work, so a nested call to EnsureConfigShown does not start a second
    // build.
    mConfigPending = false;
    const MidiAssignmentConfig& config = mMidiConfigManager.GetCurrentMIDIConfig(false);
    struct Assigned
    {
        std::int32_t mParamId, mChannel, mController;
        float mMin, mMax;
    };
    // Collected by channel and then by controller, which is also the order of the rows. A change
    // that was appended at the end moves to its sorted place at the next full build.
    std::vector<Assigned> assigned;
    for (std::int32_t channel = 0; channel < static_cast<std::int32_t>(MidiAssignmentConfig::kNbChannels); ++channel)
        for (std::int32_t cc = 0; cc < static_cast<std::int32_t>(MidiAssignmentConfig::kNbControllersPerChannel); ++cc)
        {
            const MidiAssignment assignment = config.GetAssignment(cc, channel);
            if (assignment.IsAssigned())
                assigned.push_back({assignment.mParamId, channel, cc, assignment.GetMin(), assignment.GetMax()});
        }
    // The editor's first build tells the list twice (its own start, then the
    // toolbar's publishing): rows that already show the configuration are
    // kept, since each row's cells are costly widgets.
    const bool shown =
        mRows.size() == assigned.size() &&
        std::equal(assigned.begin(), assigned.end(), mRows.begin(), [](const Assigned& a, const auto& row) {
            // The sizes are compared first, since std::equal would otherwise read past the end of
            // mRows. The ranges can be compared exactly because both sides come from the same
            // stored steps. A row with a missing widget counts as different, so placeholder and
            // unassigned rows are replaced.
            return !row.mUnassigned && row.mParamId == a.mParamId && row.mChannel == a.mChannel &&
                   row.mControllerNumber == a.mController && row.mMin == a.mMin && row.mMax == a.mMax &&
                   row.mMinSlider != nullptr && row.mMaxSlider != nullptr && row.mChannelWidget != nullptr &&
                   row.mControllerWidget != nullptr;
        });
    if (!shown)
    {
        const int h = GetRowHeightPixels();
        // The new rows are built next to the old ones, which go in one step when the vector is
        // replaced.
        std::vector<MidiAssignmentRow> rows;
        for (const Assigned& a : assigned)
            rows.push_back(CreateRow(MakeController(a.mParamId), a.mParamId, a.mChannel, a.mController,
                                     static_cast<int>(rows.size()) * h));
        mRows = std::move(rows);
    }
    // An update still waiting refers to the previous rows. It is dropped even when the rows are
    // kept, as is the selection.
    mPendingUpdate.reset();
    mSelection.clear();
    OnRowsChanged();
    Layout(false);
}

void MidiAssignmentResultList::OnParamSelectedForMidiCCAssignment(std::int32_t paramId)
{
    EnsureConfigShown();
    ClearSelection();
    // Removes the row of a parameter that was waiting before, so at most the new one waits. Rows
    // that lost their controller stay.
    RemoveRowsWithoutController(true);
    // An id of -1 means that no parameter is selected any more, and then the clean-up above is all
    // there is to do.
    if (paramId != -1)
    {
        const auto found = std::find_if(mRows.begin(), mRows.end(),
                                        [paramId](const MidiAssignmentRow& row) { return row.mParamId == paramId; });
        if (found != mRows.end())
        {
            const auto index = static_cast<std::int32_t>(found - mRows.begin());
            SelectRow(index);
            // After a click in the list the row is already under the pointer, and scrolling would
            // move it away.
            if (!mHandlingClick)
                ScrollToRow(index);
        }
        else
        {
            // The row has a name but no widgets, since there is no key yet that they could edit.
            // Its range of -1 lies outside 0 to 1.
            MidiAssignmentRow waiting;
            waiting.mParamController = MakeController(paramId);
            waiting.mParamId = paramId;
            waiting.mMin = -1.0f;
            waiting.mMax = -1.0f;
            mRows.push_back(std::move(waiting));
            SelectRow(static_cast<std::int32_t>(mRows.size()) - 1);
        }
    }
    Layout(!mHandlingClick);
}

void MidiAssignmentResultList::OnMIDIAssignmentChanged(std::int32_t paramId, std::int32_t controller,
                                                       std::int32_t channel, float, float)
{
    EnsureConfigShown();
    if (paramId == -1)
    {
        // An id of -1 reports that the key lost its assignment. The parameter is not named, so the
        // row has to be found by its key.
        const std::int32_t index = FindRowOfKey(controller, channel);
        if (index >= 0)
        {
            // Must come before anything else changes the rows, as it works with the index just
            // found.
            RemoveFromSelection(index);
            MidiAssignmentRow& row = mRows[static_cast<std::size_t>(index)];
            row.mChannel = -1;
            row.mControllerNumber = -1;
            row.mMinSlider.reset();
            row.mMaxSlider.reset();
            const bool moving = row.mChannelWidget != nullptr && row.mControllerWidget != nullptr &&
                                (row.mChannelWidget->mUpdating || row.mControllerWidget->mUpdating);
            // A cell that is moving its assignment is still running: it stays until the row is rebuilt.
            if (moving)
            {
                // With -1 the cell no longer names the old key, and MidiAssignmentCCCell ignores a
                // further validated edit.
                row.mChannelWidget->mControllerNumber = -1;
                row.mControllerWidget->mControllerNumber = -1;
            }
            else
            {
                row.mChannelWidget.reset();
                row.mControllerWidget.reset();
            }
            // The mark keeps the row through RemoveRowsWithoutController(true) and makes
            // ShowConfig rebuild it.
            row.mUnassigned = true;
        }
    }
    else
    {
        // A row matches in two ways: the parameter moved here from another key, or this key now
        // belongs to another parameter. Either way the row is reused and no second one is added.
        const auto found = std::find_if(mRows.begin(), mRows.end(), [&](const MidiAssignmentRow& row) {
            return row.mParamId == paramId || (row.mControllerNumber == controller && row.mChannel == channel);
        });
        std::unique_ptr<IParameterController> made = MakeController(paramId);
        const int h = GetRowHeightPixels();
        if (found == mRows.end())
        {
            // The row count is read before the row is added, so with 4 rows the new one is placed
            // at 4 * h.
            mRows.push_back(
                CreateRow(std::move(made), paramId, channel, controller, static_cast<int>(mRows.size()) * h));
            const auto index = static_cast<std::int32_t>(mRows.size()) - 1;
            SelectRow(index);
            ScrollToRow(index);
        }
        else
        {
            const auto index = static_cast<std::int32_t>(found - mRows.begin());
            // The row is not replaced here, because the change may have been started by one of its
            // cells, which is then still running. The update carries all that is needed to build
            // the row later.
            PendingUpdate update;
            update.mRowIndex = index;
            update.mParamId = paramId;
            update.mController = std::move(made);
            update.mChannel = channel;
            update.mControllerNumber = controller;
            update.mY = index * h;
            // The id the row shows now, not the new one. The timer compares it to find out whether
            // the index still names the same row.
            update.mRowParamId = found->mParamId;
            // A newer update replaces one not yet done.
            mPendingUpdate = std::move(update);
            startTimer(kPendingUpdateTimer, kPendingUpdateMs);
        }
    }
    Layout(false);
}

void MidiAssignmentResultList::OnMIDIAssignmentRangeChanged(std::int32_t controller, std::int32_t channel, float min,
                                                            float max)
{
    EnsureConfigShown();
    const std::int32_t index = FindRowOfKey(controller, channel);
    if (index >= 0)
    {
        MidiAssignmentRow& row = mRows[static_cast<std::size_t>(index)];
        // Kept in step with the manager, because ShowConfig compares these numbers to decide
        // whether the rows can stay.
        row.mMin = min;
        row.mMax = max;
        // A slider that is being dragged already shows the value, so it is not written back. One
        // stored step is 1/127, about 0.0079, and stays under the limit, while two steps, about
        // 0.0157, refresh the slider.
        if (row.mMinSlider != nullptr && std::abs(row.mMinSlider->GetValue() - min) > 0.01f)
            row.mMinSlider->UpdateFromAssignment();
        if (row.mMaxSlider != nullptr && std::abs(row.mMaxSlider->GetValue() - max) > 0.01f)
            row.mMaxSlider->UpdateFromAssignment();
    }
    repaint();
}

void MidiAssignmentResultList::timerCallback(int timerId)
{
    if (timerId != kPendingUpdateTimer)
    {
        ResultList::timerCallback(timerId);
        return;
    }
    // JUCE timers repeat until they are stopped, and this one is meant to fire once per update.
    stopTimer(kPendingUpdateTimer);
    if (!mPendingUpdate.has_value())
        return;
    // Taken out before the row is built, so that an update queued during the build is not erased
    // afterwards.
    PendingUpdate update = std::move(*mPendingUpdate);
    mPendingUpdate.reset();
    // Dropped when its row went meanwhile.
    if (update.mRowIndex < 0 || update.mRowIndex >= static_cast<std::int32_t>(mRows.size()) ||
        mRows[static_cast<std::size_t>(update.mRowIndex)].mParamId != update.mRowParamId)
        return;
    // The assignment destroys the old row with its cells. By now the call that started the change
    // has returned.
    mRows[static_cast<std::size_t>(update.mRowIndex)] =
        CreateRow(std::move(update.mController), update.mParamId, update.mChannel, update.mControllerNumber, update.mY);
    // Selects the row when nothing is selected, so a selection the user has made in the meantime
    // stays.
    if (mSelection.empty())
        SelectRow(update.mRowIndex);
    Layout(false);
}

// ---- Clicks, menus and keys ---------------------------------------------------------------------

void MidiAssignmentResultList::HandleRowClick(std::int32_t clickType, std::int32_t index, int x,
                                              juce::ModifierKeys modifiers)
{
    // OnParamSelectedForMidiCCAssignment reads this flag when the learning call below leads back
    // into the list, and then does not scroll.
    const FlagScope handling(mHandlingClick);
    ResultList::HandleRowClick(clickType, index, x, modifiers);
    if (index < 0 || index >= static_cast<std::int32_t>(mRows.size()))
        return;
    const MidiAssignmentRow& row = mRows[static_cast<std::size_t>(index)];
    if (clickType == 2)
    {
        ShowRowMenu(index);
        return;
    }
    if (clickType == 0)
        return;
    // A click that extends the selection keeps it: learning would select the one row again.
    if (mMultiSelection && (modifiers.isCtrlDown() || (modifiers.isShiftDown() && !mSelection.empty())))
        return;
    const std::int32_t learning = mMidiConfigManager.GetSelectedParamForMidiLearn();
    std::int32_t target = -1;
    // Clicking a row starts learning for its parameter, and clicking the same row again ends it. A
    // row without a key is the exception: it keeps waiting, since ending would leave it with
    // nothing to wait for.
    if (learning != row.mParamId || row.mControllerNumber == -1 || row.mChannel == -1)
    {
        SelectRow(index);
        target = row.mParamId;
    }
    else
    {
        DeselectRow(index);
    }
    // Must stay the last step: the manager may call back and remove or move rows, after which the
    // row reference is no longer valid. The target was copied for that reason.
    mMidiConfigManager.SetSelectedParamForMidiLearn(target);
}

void MidiAssignmentResultList::ShowRowMenu(std::int32_t index)
{
    // The index is not checked here, so the caller has to make sure that it names a row.
    const MidiAssignmentRow& row = mRows[static_cast<std::size_t>(index)];
    const bool relative =
        row.mControllerNumber != -1 &&
        mMidiConfigManager.GetCurrentMIDIConfig(false).GetAssignment(row.mControllerNumber, row.mChannel).mRelative;
    // A row waiting for learning has no assignment to switch or give away.
    const bool keyed = row.mControllerNumber != -1 && row.mChannel != -1;
    // The item numbers 1 to 4 are the ones OnRowMenuChosen tests for. Delete stays enabled for a
    // row without a key, because such a row can still be taken off the list.
    juce::PopupMenu menu;
    menu.addItem(1, "Absolute", keyed, !relative);
    menu.addItem(2, "Relative", keyed, relative);
    menu.addItem(3, "Delete");
    menu.addItem(4, "Change Parameter", keyed);
    // The answer comes after this method has returned, when rows may have moved. So the parameter
    // and its key are copied, and neither the index nor the row is kept.
    const std::int32_t paramId = row.mParamId;
    const std::int32_t controller = row.mControllerNumber;
    const std::int32_t channel = row.mChannel;
    juce::WeakReference<MidiAssignmentResultList> self(this);
    auto chosen = [self, paramId, controller, channel](int result) {
        if (self != nullptr)
            self->OnRowMenuChosen(paramId, controller, channel, result);
    };
    const auto options = juce::PopupMenu::Options().withMinimumWidth(200);
    // A row without cells has nothing to open under: the menu opens at the pointer.
    if (row.mMinSlider != nullptr)
        ShowMenuAt(menu, options, *row.mMinSlider, std::move(chosen));
    else
        ShowMenuAtMouse(menu, options, *this, std::move(chosen));
}

void MidiAssignmentResultList::OnRowMenuChosen(std::int32_t paramId, std::int32_t controller, std::int32_t channel,
                                               int result)
{
    // A menu closed without a choice gives 0, which matches no branch.
    if (result == 1 || result == 2)
    {
        if (controller == -1)
            return;
        VLOG("gui", kLogInfo, "Right-Click - Set Absolute/Relative");
        mMidiConfigManager.SetMIDIAssignmentRelative(result == 2, controller, channel, false);
    }
    else if (result == 3)
    {
        // The manager is told first. Its callback may leave the row in the list, marked as
        // unassigned, so the row is removed explicitly below.
        mMidiConfigManager.SetMIDICCAssigned(paramId, -1, channel, false, true);
        // Checked before the removal, while the index still refers to the rows as they are. The
        // bound is needed because the manager's callback may have changed the list.
        if (!mSelection.empty() && mSelection.front() < static_cast<std::int32_t>(mRows.size()) &&
            mRows[static_cast<std::size_t>(mSelection.front())].mParamId == paramId)
            mSelection.clear();
        RemoveRowsOf(paramId);
        OnRowsChanged();
        Layout(false);
    }
    else if (result == 4)
    {
        if (controller == -1)
            return;
        juce::WeakReference<MidiAssignmentResultList> self(this);
        ChooseParameter(*this, [self, paramId, controller, channel](std::int32_t chosen) {
            if (self == nullptr || chosen == -1)
                return;
            // The row takes the new id before the manager is told. Say parameter 5 on a key
            // becomes 9: the removal of 5 finds the row by its key and clears that, then the
            // assignment of 9 finds the row by its id. With the old id it would match neither way,
            // and a second row would be added.
            for (MidiAssignmentRow& row : self->mRows)
                if (row.mParamId == paramId && row.mControllerNumber == controller && row.mChannel == channel)
                    row.mParamId = chosen;
            self->mMidiConfigManager.SetMIDICCAssigned(paramId, -1, channel, false, true);
            self->mMidiConfigManager.SetMIDICCAssigned(chosen, controller, channel, false, true);
        });
    }
}

void MidiAssignmentResultList::ChooseParameter(juce::Component& target, std::function<void(std::int32_t)> done)
{
    std::vector<std::uint32_t> ids;
    // Without a preset manager the list of ids stays empty, and so does the menu.
    if (mPresetManager != nullptr)
        mPresetManager->ListParamIds(ids, 0);
    juce::PopupMenu menu;
    std::map<int, std::int32_t> items;
    for (const std::uint32_t id : ids)
    {
        // Made just to ask for the name and whether it can be learned, and destroyed at the end of
        // each round.
        const std::unique_ptr<IParameterController> controller = MakeController(static_cast<std::int32_t>(id));
        if (controller == nullptr || !controller->IsMidiLearnable())
            continue;
        // Numbers start at 1, because JUCE returns 0 when a menu is dismissed. Skipped parameters
        // leave no gaps, so the map is needed to get back to the id.
        const int item = static_cast<int>(items.size()) + 1;
        items[item] = static_cast<std::int32_t>(id);
        menu.addItem(item, juce::String::fromUTF8((controller->GetLabelPrefix() + controller->GetParamName()).c_str()));
    }
    // The map is copied and the callback moved into the lambda, as both must outlive this method.
    // A dismissed menu is reported as -1.
    ShowMenuAt(menu, juce::PopupMenu::Options(), target, [items, done = std::move(done)](int result) {
        const auto found = items.find(result);
        done(found != items.end() ? found->second : -1);
    });
}

void MidiAssignmentResultList::AssignFromList()
{
    if (mAssignFromListButton == nullptr)
        return;
    juce::WeakReference<MidiAssignmentResultList> self(this);
    // The choice starts learning for the parameter. The controller follows when the user moves
    // one.
    ChooseParameter(*mAssignFromListButton, [self](std::int32_t chosen) {
        if (self != nullptr && chosen != -1)
            self->mMidiConfigManager.SetSelectedParamForMidiLearn(chosen);
    });
}

bool MidiAssignmentResultList::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
    {
        // With no rows the key is not used and can go on to another component. With rows it counts
        // as handled, even when nothing is selected.
        if (mRows.empty())
            return false;
        DeleteSelectedRows();
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        // Escape also goes on to the base class after the selection is cleared.
        mSelection.clear();
        repaint();
    }
    return ResultList::keyPressed(key);
}

void MidiAssignmentResultList::DeleteSelectedRows()
{
    // Ids are collected first because each removal shifts the indexes: with rows 0 and 1 selected,
    // index 1 would name the former third row once row 0 is gone.
    std::vector<std::pair<std::int32_t, std::int32_t>> selected;
    for (const std::int32_t index : mSelection)
        if (index >= 0 && index < static_cast<std::int32_t>(mRows.size()))
            selected.emplace_back(mRows[static_cast<std::size_t>(index)].mParamId,
                                  mRows[static_cast<std::size_t>(index)].mChannel);
    mSelection.clear();
    for (const auto& [paramId, channel] : selected)
    {
        mMidiConfigManager.SetMIDICCAssigned(paramId, -1, channel, false, true);
        RemoveRowsOf(paramId);
    }
    // Cleared once more, since the manager's callbacks in the loop may have selected rows.
    ClearSelection();
    OnRowsChanged();
    Layout(false);
}

void MidiAssignmentResultList::OnVisibilityChanged(bool showing)
{
    ResultList::OnVisibilityChanged(showing);
    // The list can become visible while a parent is still hidden, so the whole chain is checked
    // before the costly rows are made.
    if (mConfigPending && DeclarativeUI::IsShownBelowTop(*this))
        EnsureConfigShown();
    if (showing)
        return;
    // Hidden as the build places it, it ends no learning the user started.
    if (!mBeingBuilt)
    {
        // Learning ends when the user leaves the list, so that a controller moved later is not
        // assigned unseen.
        mMidiConfigManager.SetMidiLearnMode(false);
        mMidiConfigManager.SetSelectedParamForMidiLearn(-1);
    }
    ClearSelection();
    // Unlike when another parameter is selected, rows that lost their controller go as well, so
    // the list shows just real assignments when it opens again.
    RemoveRowsWithoutController(false);
    Layout(false);
}
} // namespace Veloran::JuceVeloranLib
