/*
 * Turns mouse, key and timer events into changes of one ordered selection and of the hovered row,
 * then repaints what changed and tells the listeners. Row texts are fetched from the row source
 * whenever they are needed and no copy is kept. Pixel sizes are derived from the current width on
 * each use, so hit testing, scrolling and painting agree on the row height. mSelection keeps the
 * order in which rows were added: its last entry anchors ranges, arrow keys and the accessible
 * title. Columns must have been laid out before texts can be measured or drawn.
 */
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultList.h"

#include "juceveloranlib/src/graphics/ZFont.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Veloran::JuceVeloranLib
{
namespace
{
juce::String Utf8(const std::string& text)
{
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

juce::Colour WithAlphaTimes(const juce::Colour& colour, float factor)
{
    // The cap keeps the cast to eight bits from wrapping: alpha 200 times 2 gives 255 instead of
    // 400. Rounding makes 255 times 0.1 come out as 26.
    const float alpha = std::min(255.0f, std::round(static_cast<float>(colour.getAlpha()) * factor));
    return colour.withAlpha(static_cast<juce::uint8>(alpha));
}

bool Contains(const std::vector<std::int32_t>& rows, std::int32_t row)
{
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}
} // namespace

ResultList::ResultList(const std::string& name, const ResultListStyle& style, ISRows* rows)
    : SmartComponent(name), mRowSource(rows), mTextHoverColour(style.mTextHoverColour),
      mTextActiveColour(style.mTextActiveColour), mTextGreyColour(style.mTextGreyColour),
      mBackgroundHoverColour(style.mBackgroundHoverColour), mBackgroundActiveColour(style.mBackgroundActiveColour),
      mFontName(style.mFont), mFontSize(style.mFontSize), mRowHeight(style.mRowHeight), mPaddingX(style.mPaddingX),
      mNonClickableIcon(style.mNonClickableIcon)
{
    // The signals are registered as raw pointers while the members own them, so they have to live
    // as long as the registration is used.
    mListChangedSignal = std::make_unique<VoidSignal>();
    RegisterSignal("ListChanged", mListChangedSignal.get());
    mListDoubleClickedSignal = std::make_unique<VoidSignal>();
    RegisterSignal("ListDoubleClicked", mListDoubleClickedSignal.get());
    // Registers one slot that parses a colour text into the given member. The slot copies the
    // member pointer, because it runs long after the constructor's locals are gone.
    const auto colourSlot = [this](const char* slotName, juce::Colour ResultList::*field) {
        RegisterSlot<void(const std::string&)>(
            slotName, std::function<void(const std::string&)>([this, field](const std::string& t) {
                this->*field = ZDrawable::ParseHexColour(t);
                repaint();
            }));
    };
    colourSlot("SetTextHoverColor", &ResultList::mTextHoverColour);
    colourSlot("SetTextActiveColor", &ResultList::mTextActiveColour);
    colourSlot("SetBgActiveColor", &ResultList::mBackgroundActiveColour);
    // Without this the list could not take the focus, and keyPressed would not get the arrow keys.
    setWantsKeyboardFocus(true);
}

ResultList::~ResultList()
{
    stopTimer(kScrollTimer);
    mListDoubleClickedSignal.reset();
    mListChangedSignal.reset();
}

// ---- Geometry --------------------------------------------------------------------------------

int ResultList::GetRowHeightPixels() const
{
    // The declared width is the reference for scaling: a row height of 20 declared at width 400
    // becomes 40 pixels at width 800. With no positive declared width the row height is taken as
    // pixels.
    const int declared = mBoundsFromXml[2];
    const double width = getWidth();
    const double scaled = declared > 0 ? mRowHeight / declared * width : mRowHeight;
    // A row height that truncates to 0 would divide the hit test by 0.
    return std::max(1, static_cast<int>(scaled));
}

int ResultList::GetPaddingPixels() const
{
    // The fraction is truncated to whole pixels: 0.03125 of a width of 500 is 15.625 and gives 15.
    return static_cast<int>(static_cast<float>(getWidth()) * mPaddingX);
}

juce::Font ResultList::ListFont() const
{
    // The size is a fraction of the width here, which holds once UpdateAfterChildrenLoading has
    // divided it.
    return CSingleton<ZFont>::GetInstance()->GetFont(mFontName).withHeight(static_cast<float>(getWidth()) * mFontSize);
}

// Accepts the extra rows below the data as well, so callers must compare the result with
// GetRowCount before reading a text. With 3 rows, 1 extra and a height of 20, y 65 gives 3 and y
// 80 gives -1. The test of y itself is needed because integer division rounds -5 / 20 to 0.
std::int32_t ResultList::RowAtY(int y) const
{
    const int h = GetRowHeightPixels();
    const int r = y / h;
    if (y < 0 || r < 0 || r >= GetRowCount() + mExtraRows)
        return -1;
    return r;
}

int ResultList::RowTop(std::int32_t row) const
{
    // An invalid row counts as the top, so scrolling to one goes to the start of the list.
    if (row < 0 || row >= GetRowCount() + mExtraRows)
        return 0;
    return row * GetRowHeightPixels();
}

void ResultList::UpdateHeight()
{
    // An empty list without extra rows still keeps the height of one row. The product is formed in
    // 64 bits and capped, since 200 million rows of 20 pixels exceed an int.
    const int rows = std::max(1, GetRowCount() + mExtraRows);
    SetHeight(static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(rows) * GetRowHeightPixels(),
                                                      std::numeric_limits<int>::max())));
}

void ResultList::UpdateChildrenBounds()
{
    // The height is set first, so that the scrolling below works with the new content size.
    UpdateHeight();
    SmartComponent::UpdateChildrenBounds();
    // Brings the first selected row back into view after a resize, or the top when nothing is
    // selected. While mInRowsUpdate is set, the scroll position is left alone.
    if (!mInRowsUpdate)
        ScrollToRow(mSelection.empty() ? 0 : mSelection.front());
    // Padding is taken from both sides: at width 400 and padding 10 the columns share 380 pixels
    // starting at 10.
    const int p = GetPaddingPixels();
    LayoutColumns(mColumns, getWidth() - 2 * p, p);
}

void ResultList::ScrollToRow(std::int32_t row)
{
    if (mViewport == nullptr)
        return;
    juce::Viewport& viewport = mViewport->GetViewport();
    const juce::Point<int> visible = viewport.getViewPosition();
    // autoScroll expects a pointer position relative to the view and scrolls when it lies near an
    // edge, so the row's top is passed as that pointer. With rows of 20, a view 300 high at 600
    // and a row top of 1000, the pointer is 400; the view moves by 160 and the row ends 60 above
    // the bottom. A row already three rows away from both edges does not move the view. The huge
    // speed limit makes it a single jump.
    viewport.autoScroll(0 - visible.x, RowTop(row) - visible.y, 3 * GetRowHeightPixels(),
                        std::numeric_limits<int>::max());
}

std::int32_t ResultList::FirstVisibleRow() const
{
    if (mViewport == nullptr)
        return 0;
    const int top = mViewport->GetViewport().getViewArea().getY();
    // Starts one row early as a margin. The clamp also turns the -1 of RowAtY, which becomes -2
    // here, into 0.
    return std::clamp(RowAtY(top) - 1, 0, GetRowCount());
}

std::int32_t ResultList::LastVisibleRow() const
{
    if (mViewport == nullptr)
        return GetRowCount();
    const juce::Rectangle<int> area = mViewport->GetViewport().getViewArea();
    // An exclusive end: for a view from 0 to 100 and rows of 20, y 99 lies in row 4 and the result
    // is 5. The clamp keeps the extra rows out, as they have no text.
    return std::clamp(RowAtY(area.getBottom() - 1) + 1, 0, GetRowCount());
}

int ResultList::GetColumnTextWidth(std::int32_t column) const
{
    if (column < 0 || column >= static_cast<std::int32_t>(mColumns.size()))
        return 0;
    return mColumns[static_cast<std::size_t>(column)].mTextWidth;
}

void ResultList::FindViewport()
{
    // The parent counts only when this list is its attached component. That may not hold yet when
    // the hierarchy changes, so InitAfterAllGUILoaded tries again.
    auto* zoomable = dynamic_cast<ZoomableComponent*>(FindSmartParent());
    if (zoomable != nullptr && zoomable->GetAttached() == this)
        mViewport = zoomable;
}

void ResultList::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    FindViewport();
}

void ResultList::UpdateAfterChildrenLoading()
{
    // PaintBackground draws nothing until this is set.
    mInitialised = true;
    // Turns the size from pixels into a fraction of the width, for example 14 at width 400 into
    // 0.035, which ListFont multiplies back. This must happen once only, since a second division
    // would shrink the text.
    if (getWidth() > 0)
        mFontSize /= static_cast<float>(getWidth());
}

void ResultList::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    FindViewport();
}

// ---- Selection -------------------------------------------------------------------------------

void ResultList::AddToSelection(std::int32_t row)
{
    // Keeps the selection free of duplicates and of rows outside the data, including the extra
    // rows.
    if (row < 0 || row >= GetRowCount() || Contains(mSelection, row))
        return;
    mSelection.push_back(row);
    UpdateAccessibleTitle({}, true);
    repaint();
}

void ResultList::RemoveFromSelection(std::int32_t row)
{
    mSelection.erase(std::remove(mSelection.begin(), mSelection.end(), row), mSelection.end());
    UpdateAccessibleTitle({}, true);
    repaint();
}

void ResultList::SelectRange(std::int32_t row)
{
    if (mSelection.empty())
        return;
    // The anchor is the row added last, and it must be read before the clear. The range is rebuilt
    // in ascending order: from 5 to 2 gives 2, 3, 4, 5. The last entry, here 5, is then the anchor
    // of the next range.
    const std::int32_t anchor = mSelection.back();
    mSelection.clear();
    for (std::int32_t r = std::min(anchor, row); r <= std::max(anchor, row); ++r)
        AddToSelection(r);
    repaint();
}

void ResultList::ClearSelection()
{
    mSelection.clear();
    mHighlightedRow = -1;
    UpdateAccessibleTitle({}, false);
    repaint();
}

// Takes the rows as they are, without the range and duplicate checks of AddToSelection, so the
// caller must pass valid, distinct rows. Listeners are not told.
void ResultList::SetSelection(const std::vector<std::int32_t>& rows, bool scroll)
{
    if (scroll)
    {
        // Decided before the assignment below, because it compares with the old selection: setting
        // the same single row again does not move the view. Several rows do not scroll either.
        if (rows.empty())
            ScrollToRow(0);
        else if (rows.size() == 1 && mSelection != rows)
            ScrollToRow(rows.front());
    }
    mSelection = rows;
    if (!rows.empty())
        mHighlightedRow = -1;
    repaint();
}

void ResultList::SetHighlightedRow(std::int32_t row)
{
    mHighlightedRow = row;
    // A negative row removes the highlight and leaves the view where it is.
    if (row >= 0)
        ScrollToRow(row);
    repaint();
}

void ResultList::SelectFirstRowAndFocus()
{
    if (GetRowCount() > 0)
    {
        SetSelection({0}, true);
        // Reports the row as a plain click would, since SetSelection alone does not activate it.
        HandleRowClick(1, 0, 0, {});
    }
    // The focus is taken for an empty list too.
    grabKeyboardFocus();
}

void ResultList::UpdateAccessibleTitle(const std::string&, bool)
{
    // With nothing selected the previous title stays.
    if (mSelection.empty())
        return;
    // Describes only the row added last, with its column texts joined by commas. Both parameters
    // are ignored here; they are there for overriding lists.
    const std::int32_t row = mSelection.back();
    std::string title;
    for (std::size_t k = 0; k < mColumns.size(); ++k)
    {
        if (k != 0)
            title += ", ";
        title += mRowSource->GetText(row, static_cast<std::int32_t>(k));
    }
    if (getTitle() != Utf8(title))
        SetAccessibilityTexts(title, {}, {}, false);
}

// ---- Notifications ---------------------------------------------------------------------------

void ResultList::AddListener(IListener* listener)
{
    // Adding a listener twice has no effect, so it is told once and a single removal is enough.
    // The list does not own its listeners: each must be removed before it is destroyed.
    if (listener != nullptr &&
        std::find(mListListeners.begin(), mListListeners.end(), listener) == mListListeners.end())
        mListListeners.push_back(listener);
}

void ResultList::RemoveListener(IListener* listener)
{
    mListListeners.erase(std::remove(mListListeners.begin(), mListListeners.end(), listener), mListListeners.end());
}

void ResultList::NotifyDeleteRequest(const std::vector<std::int32_t>& selection)
{
    ForEachListListener([&](IListener& l) { l.OnDeleteRows(selection); });
}

void ResultList::NotifyRowClicked(std::int32_t row, std::int32_t clickType)
{
    ForEachListListener([&](IListener& l) { l.OnRowClicked(row, clickType); });
}

void ResultList::NotifySelectionChanged(const std::vector<std::int32_t>& selection)
{
    ForEachListListener([&](IListener& l) { l.OnSelectionChanged(selection); });
}

void ResultList::NotifyRowHovered(std::int32_t row)
{
    ForEachListListener([&](IListener& l) { l.OnRowHovered(row); });
}

// ---- Mouse -----------------------------------------------------------------------------------

void ResultList::HandleRowClick(std::int32_t clickType, std::int32_t row, int, juce::ModifierKeys modifiers)
{
    // A row whose first column is empty does not react to clicks. The text is read before any
    // range check, so the row must be valid and a row source must be set.
    if (mRowSource->GetText(row, 0).empty())
        return;
    if (clickType == 0)
    {
        if (IsRowClickable(row))
        {
            NotifyRowClicked(row, 0);
            if (mListDoubleClickedSignal != nullptr)
                (*mListDoubleClickedSignal)();
        }
        return;
    }
    if (clickType == 1 || (clickType == 2 && mSecondaryClickActivates))
    {
        // A click that edits a multiple selection does not activate the row as well.
        if (mMultiSelection && (modifiers.isCtrlDown() || (modifiers.isShiftDown() && !mSelection.empty())))
            return;
        if (IsRowClickable(row))
        {
            // Starts the text scroll over, including its initial pause.
            mScrollPhase = 0.0f;
            NotifyRowClicked(row, clickType);
        }
    }
}

void ResultList::mouseUp(const juce::MouseEvent& event)
{
    const std::int32_t r = RowAtY(event.y);
    const std::int32_t b = r < 0 ? 0 : std::min(r, GetRowCount());
    // The release that ends a drag is no click. It returns before the click time is stored, so it
    // cannot become half of a double click.
    if (mDragging)
    {
        mDragging = false;
        return;
    }
    const std::int64_t time = event.eventTime.toMilliseconds();
    const std::int64_t sinceLast = time - mLastClickTime;
    mLastClickTime = time;
    // Double clicks are detected from the times of two releases on the same row: 1000 and 1300 ms
    // are 300 apart and count, as 300 is below 400. The selection is left alone, since the first
    // release already handled it.
    if (sinceLast < kDoubleClickMs && b == mLastClickedRow)
    {
        HandleRowClick(0, b, event.x, event.mods);
        return;
    }
    // The extra rows end here: they can be neither selected nor activated.
    if (b >= GetRowCount())
        return;
    // After a right click no row matches -1, so the next click on the same row starts afresh
    // instead of completing a double click.
    mLastClickedRow = event.mods.isRightButtonDown() ? -1 : b;
    // A locked selection stays unchanged, but the click is still reported at the end.
    if (!mSelectionLocked)
    {
        if (mMultiSelection && event.mods.isCtrlDown())
        {
            if (Contains(mSelection, b))
                RemoveFromSelection(b);
            else
                AddToSelection(b);
            // Listeners are told after the change, so GetSelection already agrees with what they
            // receive.
            NotifySelectionChanged(mSelection);
        }
        else if (mMultiSelection && event.mods.isShiftDown() && !mSelection.empty())
        {
            SelectRange(b);
            NotifySelectionChanged(mSelection);
        }
        else if (IsRowClickable(b))
        {
            // Rows without a first text cannot be selected by a plain click, and the click is not
            // reported either.
            if (mRowSource->GetText(b, 0).empty())
                return;
            ClearSelection();
            AddToSelection(b);
            NotifySelectionChanged(mSelection);
        }
    }
    HandleRowClick(event.mods.isRightButtonDown() ? 2 : 1, b, event.x, event.mods);
}

void ResultList::RepaintRow(std::int32_t row)
{
    const int h = GetRowHeightPixels();
    // For row -1 the strip lies above the component, so nothing is repainted.
    repaint(0, row * h, getWidth(), h);
}

void ResultList::mouseMove(const juce::MouseEvent& event)
{
    const std::int32_t r = RowAtY(event.y);
    const std::int32_t b = r < 0 ? 0 : std::min(r, GetRowCount());
    if (b == mHoveredRow)
        return;
    stopTimer(kScrollTimer);
    // Puts the old row's texts back to their start. This has to come before mScrollRow changes,
    // because CellOverflow measures the row stored there, and StartTextScroll needs the new one.
    UpdateTextScroll(mScrollRow, 0);
    RepaintRow(mHoveredRow);
    mScrollRow = mHoveredRow = b;
    RepaintRow(mHoveredRow);
    StartTextScroll();
    // Over the extra row, listeners hear -1, although mHoveredRow holds the row count.
    NotifyRowHovered(r == GetRowCount() ? -1 : r);
}

void ResultList::mouseExit(const juce::MouseEvent&)
{
    if (mHoveredRow < 0)
        return;
    stopTimer(kScrollTimer);
    UpdateTextScroll(mScrollRow, 0);
    RepaintRow(mHoveredRow);
    mHoveredRow = -1;
    NotifyRowHovered(-1);
}

void ResultList::mouseDrag(const juce::MouseEvent& event)
{
    if (!mDragEnabled || mDragging)
        return;
    // Small movements still count as a click: 3 right and 4 down is 5 and does nothing, while 5
    // and 5 rounds to 7 and starts a drag.
    if (juce::roundToInt(event.position.getDistanceFrom(event.mouseDownPosition)) < kDragThreshold)
        return;
    juce::DragAndDropContainer* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    const std::int32_t r = RowAtY(event.y);
    // mDragging is not set yet, so a later movement can still start the drag once the pointer is
    // over a data row.
    if (container == nullptr || r < 0 || r >= GetRowCount())
        return;
    mDragging = true;
    // The changes below work on mSelection to reuse the selection methods; this copy puts the
    // visible selection back afterwards.
    const std::vector<std::int32_t> before = mSelection;
    const juce::ModifierKeys mods = juce::ModifierKeys::getCurrentModifiersRealtime();
    if (mods.isCtrlDown())
    {
        if (Contains(mSelection, r))
            RemoveFromSelection(r);
        else
            AddToSelection(r);
    }
    else if (mods.isShiftDown() && !mSelection.empty())
    {
        SelectRange(r);
    }
    else if (!Contains(mSelection, r))
    {
        ClearSelection();
        AddToSelection(r);
    }
    // The limit is 128 rows unless a concrete list overrides GetMaxDragRows.
    if (!mSelection.empty() && static_cast<std::int32_t>(mSelection.size()) <= GetMaxDragRows() && GetRowCount() > 0)
    {
        mDraggedRows = mSelection;
        // The selection is in the order of clicking; sorting 7, 2, 5 into 2, 5, 7 makes the image
        // follow the list. CreateDragImage reads mDraggedRows, so this must come first.
        std::sort(mDraggedRows.begin(), mDraggedRows.end());
        const auto [image, offset] = CreateDragImage(event.getMouseDownPosition());
        // The list shows the selection of before the press; the drag carries the new one.
        mSelection = before;
        repaint();
        UpdateAccessibleTitle({}, false);
        // Comes last, so an override finds the old selection restored and takes the rows from
        // mDraggedRows.
        StartDrag(*container, image, offset);
    }
}

std::pair<juce::Image, juce::Point<int>> ResultList::CreateDragImage(juce::Point<int> mouseDown) const
{
    const int k = static_cast<int>(mDraggedRows.size());
    const int W = getWidth();
    const int h = GetRowHeightPixels();
    const int margin = static_cast<int>(W * 0.025);
    // At least one pixel each way, since an image cannot be created with a size of 0.
    juce::Image image(juce::Image::ARGB, std::max(1, W - margin), std::max(1, h * k), true);
    {
        // The block ends the graphics context before the image is handed out.
        juce::Graphics g(image);
        g.setColour(mBackgroundActiveColour.withMultipliedAlpha(0.5f));
        g.fillAll();
        g.setFont(ListFont());
        g.setColour(mTextActiveColour.withMultipliedAlpha(0.6f));
        for (int i = 0; i < k; ++i)
        {
            const std::int32_t row = mDraggedRows[static_cast<std::size_t>(i)];
            // A row that no longer exists leaves its strip without text.
            if (row >= GetRowCount())
                continue;
            g.drawText(Utf8(mRowSource->GetText(row, 0)), margin, i * h, W / 2 - margin, h,
                       juce::Justification::centredLeft, false);
            g.drawText(Utf8(mRowSource->GetText(row, 1)), W / 2, i * h, W / 2 - margin, h,
                       juce::Justification::centredLeft, false);
        }
    }
    const std::int32_t under = std::clamp(RowAtY(mouseDown.y), 0, GetRowCount());
    const auto found = std::find(mDraggedRows.begin(), mDraggedRows.end(), under);
    // Puts the middle of the pressed row's strip under the pointer. With rows of 20 and 2, 5, 7
    // dragged, a press on row 5 gives 10 - 40 = -30, the middle of the second strip. When the
    // pressed row is not dragged, the last strip is used: 10 - 60 = -50.
    const int y =
        found != mDraggedRows.end() ? h / 2 - h * (static_cast<int>(found - mDraggedRows.begin()) + 1) : h / 2 - h * k;
    // The negative x lines the image's left edge up with that of the list.
    return {image, {-mouseDown.x, y}};
}

// ---- Keys ------------------------------------------------------------------------------------

bool ResultList::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::deleteKey)
    {
        // Returning false lets the key travel on to the parent components.
        if (!mDeleteKey)
            return false;
        // No row is removed here; that is left to the listeners, who are also told when the
        // selection is empty.
        NotifyDeleteRequest(mSelection);
        return true;
    }
    // Tab brings the focus in from a child of the list; once the list itself has it, the key goes
    // to the base class.
    if (code == juce::KeyPress::tabKey && !hasKeyboardFocus(false))
    {
        grabKeyboardFocus();
        return true;
    }
    const std::int32_t count = GetRowCount();
    if ((code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) && count > 0)
    {
        // With nothing selected, both arrow keys choose the first row.
        std::int32_t d = 0;
        if (!mSelection.empty())
        {
            // Wraps around at both ends: with 5 rows, down from 4 gives 5 and so row 0, and up
            // from 0 gives -1 and so row 4.
            const std::int32_t e = mSelection.back() + (code == juce::KeyPress::upKey ? -1 : 1);
            d = e < 0 ? count - 1 : (e >= count ? 0 : e);
            if (mViewport != nullptr)
            {
                juce::Viewport& viewport = mViewport->GetViewport();
                const juce::Point<int> visible = viewport.getViewPosition();
                const int h = GetRowHeightPixels();
                // Limits how far the view moves per key. A normal step has e equal to d and allows
                // 1.5 rows, 30 pixels at a height of 20; a wrap in a list of 5 allows 5 rows,
                // enough to cross the whole list.
                const double speed = h * std::max(std::abs(e - d) * 1.0, 1.5);
                viewport.autoScroll(0 - visible.x, RowTop(d) - visible.y, 3 * h, static_cast<int>(speed));
            }
        }
        ClearSelection();
        AddToSelection(d);
        NotifySelectionChanged(mSelection);
        // Moving with the arrows also activates the row, like a click without modifiers.
        HandleRowClick(1, d, 0, {});
        repaint();
        return true;
    }
    return SmartComponent::keyPressed(key);
}

void ResultList::focusGained(juce::Component::FocusChangeType cause)
{
    // The title is brought up to date before the base class handles the focus.
    UpdateAccessibleTitle({}, false);
    SmartComponent::focusGained(cause);
}

std::unique_ptr<juce::AccessibilityHandler> ResultList::createAccessibilityHandler()
{
    return std::make_unique<ResultListAH>(*this);
}

// ---- Text scroll -----------------------------------------------------------------------------

int ResultList::CellOverflow(std::int32_t column) const
{
    const juce::Font font = ListFont();
    const int textWidth =
        static_cast<int>(std::ceil(font.getStringWidthFloat(Utf8(mRowSource->GetText(mScrollRow, column)))));
    // Negative when the text does not fit: a cell of 100 with a text of 130.2 gives 100 - 131 =
    // -31. A positive result is free room. The text comes from mScrollRow, which the callers have
    // checked.
    return GetColumnTextWidth(column) - textWidth;
}

void ResultList::StartTextScroll()
{
    mScrollOverflow = 0;
    if (!mTextScroll || mScrollRow < 0 || mScrollRow >= GetRowCount())
        return;
    // Finds the most negative value, so the widest overflow sets the pace: 5, -30 and -12 give
    // -30. Texts that fit leave it at 0.
    for (std::size_t k = 0; k < mColumns.size(); ++k)
        mScrollOverflow = std::min(mScrollOverflow, CellOverflow(static_cast<std::int32_t>(k)));
    if (mScrollOverflow != 0)
    {
        mScrollPhase = 0.0f;
        // The speed is in milliseconds per pixel: 30 pixels at 20 take 600 ms. The timer runs only
        // for a non-zero overflow, so timerCallback does not divide by 0.
        mScrollDuration = static_cast<float>(-mScrollOverflow) * mScrollSpeed;
        startTimer(kScrollTimer, static_cast<int>(mScrollTick));
    }
}

void ResultList::timerCallback(int timerId)
{
    if (timerId != kScrollTimer)
        return;
    // The clamp creates a pause at both ends. With a delay of 500, a duration of 600 and an
    // overflow of -30, phase 800 gives 0.5 and an offset of -15.
    const float progress = std::clamp((mScrollPhase - mScrollDelay) / mScrollDuration, 0.0f, 1.0f);
    UpdateTextScroll(mScrollRow, static_cast<int>(progress * static_cast<float>(mScrollOverflow)));
    mScrollPhase += mScrollTick;
    // One round is pause, scroll and pause, here 500 + 600 + 500 = 1600 ms, and then the texts
    // jump back to the start.
    if (mScrollPhase > 2.0f * mScrollDelay + mScrollDuration)
        mScrollPhase = 0.0f;
}

void ResultList::UpdateTextScroll(std::int32_t row, int offset)
{
    if (!mTextScroll || row < 0 || row >= GetRowCount())
        return;
    mScrollOffsets.assign(mColumns.size(), 0);
    for (std::size_t k = 0; k < mColumns.size(); ++k)
    {
        const int c = CellOverflow(static_cast<std::int32_t>(k));
        // Each column stops at its own end: at offset -15 a cell with overflow -12 stays at -12,
        // while one with -30 is at -15. Cells with room to spare keep 0.
        if (c < 1)
            mScrollOffsets[k] = std::max(c, offset);
    }
    RepaintRow(mHoveredRow);
}

// ---- Painting --------------------------------------------------------------------------------

void ResultList::PaintBackground(juce::Graphics& g)
{
    if (!mInitialised)
        return;
    const juce::Rectangle<int> clip = g.getClipBounds();
    g.setColour(mBackgroundColour);
    g.fillRect(clip);

    const int W = getWidth();
    const int h = GetRowHeightPixels();
    const int p = GetPaddingPixels();
    // The visible rows that meet the clip: the work does not grow with the row count.
    const std::int32_t first = std::max(FirstVisibleRow(), clip.getY() / h);
    // Also an exclusive end. With rows of 20 a clip bottom of 45 gives 3, but so does 40, where
    // row 2 is not touched; the strip tests in the loops skip such a row.
    const std::int32_t last = std::min(LastVisibleRow(), clip.getBottom() / h + 1);
    const auto strip = [&](std::int32_t i) { return juce::Rectangle<int>(0, i * h, W, h); };
    const auto selected = [&](std::int32_t i) { return Contains(mSelection, i); };
    const auto hovered = [&](std::int32_t i) { return i == mHoveredRow || i == mHighlightedRow; };

    for (std::int32_t i = first; i < last; ++i)
    {
        if (!strip(i).intersects(clip))
            continue;
        // Selection wins over hover, and a highlighted row looks like a hovered one.
        if (selected(i))
            g.setColour(mBackgroundActiveColour);
        else if (hovered(i))
            g.setColour(mBackgroundHoverColour);
        else
            continue;
        g.fillRect(p, i * h, W, h);
    }
    // The separators are drawn after the row backgrounds, which would otherwise cover them.
    g.setColour(WithAlphaTimes(mTextColour, 0.1f));
    for (std::int32_t i = first; i < last; ++i)
        if (strip(i).intersects(clip))
            g.fillRect(p, (i + 1) * h - 1, W, 1);

    const juce::Font font = ListFont();
    g.setFont(font);
    for (std::int32_t i = first; i < last; ++i)
    {
        if (!strip(i).intersects(clip))
            continue;
        juce::Colour primary = mTextColour;
        juce::Colour secondary = mTextGreyColour;
        // A concrete list may change the colours of a row, but selection and hover still override
        // them below.
        GetRowColours(primary, secondary, i);
        if (selected(i))
            primary = secondary = mTextActiveColour;
        else if (hovered(i))
            primary = secondary = mTextHoverColour;
        const bool clickable = IsRowClickable(i);
        if (!clickable)
        {
            primary = WithAlphaTimes(primary, 0.5f);
            secondary = WithAlphaTimes(primary, 0.5f);
            if (!mNonClickableIcon.empty() && !mColumns.empty())
            {
                g.setColour(primary);
                g.setFont(CSingleton<ZFont>::GetInstance()
                              ->GetFont("fontawesome-webfont.ttf")
                              .withPointHeight(1.3f * font.getHeight()));
                g.drawText(Utf8(mNonClickableIcon), mColumns[0].mTextX, i * h, GetColumnTextWidth(0) - h / 2, h,
                           juce::Justification::centredRight, false);
                // The cells below draw with the current font, so the icon font must not stay set.
                g.setFont(font);
            }
        }
        for (std::size_t k = 0; k < mColumns.size(); ++k)
        {
            const ResultListColumn& column = mColumns[k];
            int cellWidth = GetColumnTextWidth(static_cast<std::int32_t>(k));
            // Keeps one row height free at the right of the first cell for the icon, whether or
            // not one is set.
            if (k == 0 && !clickable)
                cellWidth -= h;
            const juce::Rectangle<int> cell(column.mTextX, i * h, cellWidth, h);
            const juce::String text = Utf8(mRowSource->GetText(i, static_cast<std::int32_t>(k)));
            g.setColour(k == 0 ? primary : secondary);
            // The size test covers offsets that have not been computed yet or were computed for
            // fewer columns.
            const int offset = i == mScrollRow && k < mScrollOffsets.size() ? mScrollOffsets[k] : 0;
            if (offset != 0)
            {
                // The clip keeps the moving text inside its cell, and the saved state lifts it
                // again for the next one.
                juce::Graphics::ScopedSaveState saved(g);
                g.reduceClipRegion(cell);
                // The box grows by as much as it moves left: a cell of 100 at offset -31 is drawn
                // 131 wide, so the end of the text becomes visible.
                g.drawText(text, column.mTextX + offset, i * h, std::max(0, cell.getWidth() - offset), h,
                           juce::Justification(column.mJustification), false);
            }
            else
            {
                // Only the first column shows an ellipsis when its text is too long.
                g.drawText(text, cell, juce::Justification(column.mJustification), k == 0);
            }
        }
    }
}
} // namespace Veloran::JuceVeloranLib
