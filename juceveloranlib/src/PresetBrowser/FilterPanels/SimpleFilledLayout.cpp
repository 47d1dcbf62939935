// How a filter panel places its elements and how the keyboard moves between them.
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SimpleFilledComponent.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
// Works in pixels and never falls below 1, so a padding of 0 still leaves one pixel between
// neighbours.
float SimpleFilledComponent::Gap() const
{
    return std::max(1.0f, static_cast<float>(mPadding) * mScale);
}

// GetScaledFont's height is multiplied once more by the panel's mScale, so mScale must be current
// before this runs. The floor of 1 keeps a tiny scale from giving a font without height.
juce::Font SimpleFilledComponent::ElementFont(const EditableButton&) const
{
    juce::Font font = GetScaledFont();
    font.setHeight(std::max(1.0f, font.getHeight() * mScale));
    return font;
}

// Truncates to whole pixels: an item height of 25 at scale 1.5 gives 37.
int SimpleFilledComponent::ElementHeight() const
{
    return static_cast<int>(static_cast<float>(mItemHeight) * mScale);
}

// Measures in the font the element holds now, so the element must have received its font for the
// current scale first. Rounding up keeps the last glyph from losing a fraction of a pixel.
int SimpleFilledComponent::TextWidth(const EditableButton& element) const
{
    return static_cast<int>(
        std::ceil(element.mFont.getStringWidthFloat(juce::String::fromUTF8(element.GetText().c_str()))));
}

int SimpleFilledComponent::SecondaryTextWidth(const EditableButton& element) const
{
    if (!element.mIcon.mEnabled || element.mIcon.mText.empty())
        return 0;
    return static_cast<int>(
        std::ceil(element.mIcon.mFont.getStringWidthFloat(juce::String::fromUTF8(element.mIcon.mText.c_str()))));
}

float SimpleFilledComponent::PanelCornerPixels() const
{
    return GetCornerSizePixels() * mScale;
}

float SimpleFilledComponent::PanelBorderPixels() const
{
    return GetBorderThicknessPixels() * mScale;
}

// Square panels reserve no corner room in the element widths worked out by the two layouts.
float SimpleFilledComponent::PanelCorner() const
{
    return mRoundedCorners != 0 ? PanelCornerPixels() : 0.0f;
}

void SimpleFilledComponent::TakePanelShape(EditableButton& element) const
{
    element.SetCornerSizePixels(PanelCornerPixels());
    element.SetBorderThicknessPixels(PanelBorderPixels());
}

bool SimpleFilledComponent::DrawsBorder() const
{
    return mBorder && mBorderThickness > 0.0f;
}

// Order matters here: mScale is read first, because the heights, fonts and gaps below depend on
// it. The fonts are then set, because Reorganize measures texts in them. While Reorganize is
// running, mInLayout stops a nested call after the base class part.
void SimpleFilledComponent::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (!mLayoutReady || mInLayout)
        return;
    mScale = GetScaleFactor();
    for (auto& element : mElements)
    {
        element->setSize(element->getWidth(), ElementHeight());
        // The flag is raised just for this element's refresh and lowered again right after
        // SetFont.
        element->mResizeFont = true;
        element->ResizeDrawables();
        // The font follows the new scale once and is kept: texts are drawn and measured in it.
        element->SetFont(ElementFont(*element));
        element->mResizeFont = false;
    }
    Reorganize();
    // Separators take their position from the elements' final y, so they come after the layout.
    LayoutSeparators();
}

// Lays the elements out, then fits the panel's own size to the result. When adapting to the
// children, the width follows the content and the height is one element. Otherwise the width stays
// and the height follows the row count. A nested call returns at once through mInLayout.
void SimpleFilledComponent::Reorganize()
{
    if (mInLayout)
        return;
    mInLayout = true;
    if (mAdaptToChildrenWidth)
    {
        mRowCount = 1;
        // In this mode FlowLayout returns a width in pixels, not a number of rows.
        const std::int64_t width = FlowLayout();
        setBounds(getX(), getY(), static_cast<int>(std::max<std::int64_t>(width, 0)), std::max(ElementHeight(), 0));
    }
    else
    {
        mRowCount = mElemByRow <= 0 ? FlowLayout() : GridLayout(mElemByRow);
        const std::int64_t rows = mRowCount;
        // Height without rows: one pixel at scale 1, not the height of an empty row.
        int height = static_cast<int>(mScale);
        if (rows != 0)
        {
            // Each row counts one unit more than the item height, and the padding is counted once
            // more than the rows. With 3 rows, item height 20, padding 4 and scale 1 this gives 63
            // + 16 = 79. With bottom padding the second term becomes 2 * 4 * 4 + 10 = 42, and the
            // height 105.
            std::int64_t vertical = (rows + 1) * mPadding;
            if (mBottomPadding)
                vertical = 2 * (rows + 1) * mPadding + mItemHeight / 2;
            height = static_cast<int>(static_cast<float>((mItemHeight + 1) * rows + vertical) * mScale);
        }
        setBounds(getX(), getY(), getWidth(), height);
    }
    StoreBoundsInParent();
    // Lowered before the signal goes out, so that a connected slot can ask for a new layout
    // without being turned away.
    mInLayout = false;
    Emit(mReorganizedSignal);
}

// Places elements in equal columns and returns the number of rows begun. Without paging, hidden
// elements are skipped and take no cell. With paging, elements in the range are placed even if
// hidden, because their visibility is decided after the placing.
std::int64_t SimpleFilledComponent::GridLayout(std::int32_t columns)
{
    if (columns < 1)
        return 0;
    const float gap = Gap();
    // The cell width is truncated, and gx then spreads the leftover pixels between the columns so
    // that the last one ends at the right edge. For a width of 100, 3 columns and a gap of 4, w is
    // 30 and gx is 5, which puts the cells at 0, 35 and 70. A single column has no gaps to share,
    // so gx falls back to the plain gap, which still spaces the rows.
    const int w = static_cast<int>((static_cast<float>(getWidth()) - static_cast<float>(columns - 1) * gap) /
                                   static_cast<float>(columns));
    const double gx = columns >= 2 ? static_cast<double>(getWidth() - columns * w) / (columns - 1) : gap;
    const bool paged = mFirstShownIndex != -1;
    std::size_t first = 0;
    std::size_t end = mCount;
    // The page starts at an element index, not at a row. With first index 4, 2 rows, 3 columns and
    // 20 names it covers indices 4 to 9.
    if (paged && !mShowAll && mMaxRows >= 1)
    {
        first = static_cast<std::size_t>(mFirstShownIndex);
        end = std::min(mCount, first + static_cast<std::size_t>(mMaxRows) * static_cast<std::size_t>(columns));
    }
    end = std::min(end, mElements.size());
    std::int64_t rows = 0;
    // Counts placed elements, so the column and row come from k and not from i; otherwise hidden
    // elements would leave holes.
    std::size_t k = 0;
    for (std::size_t i = first; i < end; ++i)
    {
        EditableButton& element = *mElements[i];
        if (!paged && !element.isVisible())
            continue;
        const std::size_t column = k % static_cast<std::size_t>(columns);
        const std::size_t row = k / static_cast<std::size_t>(columns);
        if (column == 0)
        {
            if (!mShowAll && paged && static_cast<std::int64_t>(row) >= mMaxRows)
                break;
            ++rows;
        }
        int width = w;
        // A dynamic width follows the text but never exceeds the cell.
        if (mDynamicWidth)
            width = std::min(w, static_cast<int>(PanelCorner()) + TextWidth(element) + 10);
        // The last element of the range takes the edit width while toggled on, again capped at the
        // cell.
        if (i + 1 == end && mEditWidth != 0 && element.GetToggleState())
            width = std::min(w, mEditWidth);
        const int x = static_cast<int>((w + gx) * static_cast<double>(column));
        // Rows are spaced by gx, the same distance as the columns.
        const int y = static_cast<int>(static_cast<float>(mItemHeight) * static_cast<float>(row) * mScale +
                                       static_cast<double>(row) * gx);
        element.setBounds(x, y, width, ElementHeight());
        // Must come before PlaceElement, which may replace this border thickness and move the
        // element away from its cell.
        TakePanelShape(element);
        PlaceElement(i);
        ++k;
    }
    // Shows exactly the current page. An element's child components follow it, except text boxes,
    // whose own visibility is left alone.
    if (paged)
        for (std::size_t i = 0; i < mCount && i < mElements.size(); ++i)
        {
            const bool shown = i >= first && i < end;
            mElements[i]->setVisible(shown);
            for (juce::Component* child : mElements[i]->getChildren())
                if (dynamic_cast<TextBox*>(child) == nullptr)
                    child->setVisible(shown);
        }
    return rows;
}

// Places elements from left to right at their natural width and wraps at the panel's edge. Returns
// the number of rows, or the used width in pixels when the panel adapts to its children. It walks
// the whole element list, beyond mCount too, and hides elements without text.
std::int64_t SimpleFilledComponent::FlowLayout()
{
    const float gap = Gap();
    int x = 0;
    std::int64_t r = 0;
    bool placed = false;
    const std::string plus = GetAdditionalElementName();
    for (std::size_t i = 0; i < mElements.size(); ++i)
    {
        EditableButton& element = *mElements[i];
        element.setSize(element.getWidth(), ElementHeight());
        if (element.GetText().empty())
        {
            element.setVisible(false);
            continue;
        }
        // Brings a hidden element back unless mNotMatching is 2; in that mode a hidden element
        // stays hidden and takes no room.
        if (!element.isVisible() && mNotMatching != 2 && i < mCount)
            element.setVisible(true);
        int natural = static_cast<int>(PanelCorner()) + TextWidth(element) + 10;
        if (const int secondary = SecondaryTextWidth(element); secondary > 0)
            natural += secondary + 18;
        // The additional entry may grow but does not shrink below its current width.
        if (element.GetText() == plus)
            natural = std::max(natural, element.getWidth());
        if (!element.isVisible())
            continue;
        // Short texts still get an element twice as wide as high. With height 20 and corner 4, a
        // text of 12 pixels needs 26 and gets 40, while a text of 50 gets 64.
        int m = std::max(natural, 2 * ElementHeight());
        if (mCross)
        {
            // The closing extra entry has no cross, so it also gets no added width.
            if (mLastElement && mCount > 0 && i + 1 == mCount)
                element.RemoveDeleteButton();
            else
            {
                m += static_cast<int>(30.0f * mScale);
                // The text moves 24 pixels left, towards the room the cross
                // leaves; the element keeps its text offset as a share of its width.
                element.mTextX = static_cast<float>(static_cast<int>(-24.0f * mScale)) / static_cast<float>(m);
            }
        }
        // The gap after the element has to fit as well. In a panel 200 wide with gap 4, a third
        // element of 64 would start at 136 and reach 204 with its gap, so it wraps. A panel that
        // adapts to its children never wraps, since its width is the result.
        if (static_cast<float>(x + m) + gap > static_cast<float>(getWidth()) && !mAdaptToChildrenWidth)
        {
            ++r;
            x = 0;
        }
        element.setBounds(x, static_cast<int>((static_cast<float>(mItemHeight) * mScale + gap) * static_cast<float>(r)),
                          m, ElementHeight());
        TakePanelShape(element);
        PlaceElement(i);
        x += m + static_cast<int>(gap);
        placed = true;
    }
    // Zero tells Reorganize that there is nothing to show.
    if (!placed && r == 0)
        return 0;
    // Includes the gap after the last element: three elements of 64 with gap 4 return 204.
    if (mAdaptToChildrenWidth)
        return x;
    return r + 1;
}

// Separator s lies above the first element of row s + 1, counted over the visible elements. With 3
// per row and 7 visible, the first two lines sit above visible elements 3 and 6, and a third would
// need element 9 and is hidden. Lines are reused, not created or removed here.
void SimpleFilledComponent::LayoutSeparators()
{
    if (!mSeparator || mElemByRow == 0)
        return;
    std::vector<EditableButton*> visible;
    for (auto& element : mElements)
        if (element->isVisible())
            visible.push_back(element.get());
    const int thickness = std::max(1, static_cast<int>(2.0f * mScale));
    for (std::size_t s = 0; s < mSeparators.size(); ++s)
    {
        const std::size_t i = s + 1;
        DeclarativeUI::SmartComponent& line = *mSeparators[s];
        const std::size_t at = i * static_cast<std::size_t>(mElemByRow);
        if (at < visible.size())
        {
            // PlaceElement has moved the element by this offset, so it is taken out again to keep
            // the line above the grid cell.
            const float shift = mElementResize && mElementBounds.size() == 4 ? mElementBounds[1] * mScale : 0.0f;
            line.setBounds(0, visible[at]->getY() - thickness - static_cast<int>(shift), getWidth(), thickness);
            line.setVisible(true);
        }
        else
            line.setVisible(false);
    }
}

// Refines an element that a layout has just put into its cell. The offsets are added to the
// current position, so this must run once per placing; a second run would shift the element again.
void SimpleFilledComponent::PlaceElement(std::size_t index)
{
    if (index >= mElements.size())
        return;
    EditableButton& element = *mElements[index];
    if (mElementResize && mElementBounds.size() == 4)
    {
        // The first two values are offsets and the last two replace the size, all before scaling.
        // With bounds 5, 3, 40, 40 at scale 2, a cell at 100, 50 becomes 110, 56 with a size of 80
        // by 80.
        element.setBounds(static_cast<int>(std::lround(mElementBounds[0] * mScale + element.getX())),
                          static_cast<int>(std::lround(mElementBounds[1] * mScale + element.getY())),
                          static_cast<int>(std::lround(mElementBounds[2] * mScale)),
                          static_cast<int>(std::lround(mElementBounds[3] * mScale)));
        element.mCornerSize = 200.0f;
        element.SetBorderThicknessPixels(2.0f * PanelBorderPixels());
        element.mBorderOffset = mBorderOffset * mScale;
    }
    if (mDisplayTitleOutOfElement && mTitleBounds.size() == 4)
        if (DeclarativeUI::SmartComponent* title = element.FindChild(TitleName(element.GetText()), false))
        {
            const juce::String text = juce::String::fromUTF8(element.GetText().c_str());
            const int width = mIsTitleButton ? static_cast<int>(std::ceil(title->mFont.getStringWidthFloat(text))) + 20
                                             : static_cast<int>(std::lround(mTitleBounds[2] * mScale));
            // Reads the element's position after the resize above, so the title follows the moved
            // element.
            title->setBounds(static_cast<int>(mTitleBounds[0] * mScale) + element.getX(),
                             static_cast<int>(mTitleBounds[1] * mScale) + element.getY(), width,
                             static_cast<int>(mTitleBounds[3] * mScale));
        }
}

// Moves the first shown index by one less than a row, so that one element of the old page stays in
// view. With 5 per row and 12 names, next goes from 0 to 4 and then to 7, the last start that
// still fills a row. GridLayout picks up the new index at the next layout.
void SimpleFilledComponent::ScrollElements(bool next)
{
    if (mFirstShownIndex == -1 || mShowAll)
        return;
    const std::int64_t step = mElemByRow - 1;
    const std::int64_t count = static_cast<std::int64_t>(mCount);
    std::int64_t first = mFirstShownIndex;
    if (next)
        first = std::min(first + step, std::max<std::int64_t>(count - mElemByRow, 0));
    else
        first = std::max<std::int64_t>(first - step, 0);
    mFirstShownIndex = static_cast<std::int32_t>(first);
    // A slot on the first signal may delete the panel, so the second signal is sent only if the
    // panel still exists.
    const juce::Component::SafePointer<SimpleFilledComponent> alive(this);
    Emit(mDisablePreviousSignal, first == 0 ? 1 : 0);
    if (alive != nullptr)
        Emit(mDisableNextSignal, first == count - mElemByRow ? 1 : 0);
}

// ---- Keyboard ------------------------------------------------------------------------------------------------

bool SimpleFilledComponent::keyPressed(const juce::KeyPress& key)
{
    // In tab mode the keys are left to the base class.
    if (!mArrowKeyNavigation)
        return SmartComponent::keyPressed(key);
    const juce::ModifierKeys mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown() && !mods.isCommandDown();
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::tabKey)
    {
        // With the focus on the panel itself, Tab goes to the base class. From an element inside,
        // it first brings the focus back to the panel and restarts the index at 0.
        if (hasKeyboardFocus(false))
            return SmartComponent::keyPressed(key);
        GrabPanelFocus();
        mFocusedIndex = 0;
        return mTabKeyResult;
    }
    if (plain && (code == juce::KeyPress::homeKey || code == juce::KeyPress::endKey))
    {
        if (mElements.empty())
            return true;
        // End uses mCount, not the size of the element list, which may differ; GetElement then
        // returns null for an index out of range.
        mFocusedIndex = code == juce::KeyPress::homeKey ? 0 : (mCount == 0 ? 0 : mCount - 1);
        if (EditableButton* element = GetElement(mFocusedIndex))
        {
            element->setWantsKeyboardFocus(true);
            element->grabKeyboardFocus();
        }
        return true;
    }
    const bool backward = code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey;
    const bool forward = code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey;
    if (plain && (backward || forward))
    {
        // From the panel itself an arrow enters the elements, at the first visible one going
        // forward and the last going backward. From an element it steps to a neighbour.
        if (hasKeyboardFocus(false))
            FocusFirstElement(forward);
        else
            MoveFocus(forward);
        return true;
    }
    return SmartComponent::keyPressed(key);
}

void SimpleFilledComponent::GrabPanelFocus()
{
    // JUCE gives a component the focus only if it wants it; otherwise the request could end up
    // with a child.
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

// Searches from the chosen end and stops at the first visible element. If none is visible, both
// the focus and mFocusedIndex stay as they were.
void SimpleFilledComponent::FocusFirstElement(bool forward)
{
    const std::size_t count = std::min(mCount, mElements.size());
    for (std::size_t k = 0; k < count; ++k)
    {
        const std::size_t i = forward ? k : count - 1 - k;
        if (mElements[i]->isVisible())
        {
            mFocusedIndex = i;
            mElements[i]->setWantsKeyboardFocus(true);
            mElements[i]->grabKeyboardFocus();
            return;
        }
    }
}

// Steps past hidden and disabled elements and does not wrap: at either end nothing changes.
void SimpleFilledComponent::MoveFocus(bool forward)
{
    if (mElements.empty() || mCount == 0)
        return;
    const std::size_t old = mFocusedIndex;
    const std::size_t count = std::min(mCount, mElements.size());
    // Signed, so that stepping back from index 0 gives -1 and ends the search instead of wrapping
    // to a huge value.
    std::int64_t candidate = static_cast<std::int64_t>(old) + (forward ? 1 : -1);
    while (candidate >= 0 && candidate < static_cast<std::int64_t>(count))
    {
        EditableButton& element = *mElements[static_cast<std::size_t>(candidate)];
        if (element.isVisible() && EnabledInTreeOf(element))
            break;
        candidate += forward ? 1 : -1;
    }
    if (candidate < 0 || candidate >= static_cast<std::int64_t>(count))
        return;
    EditableButton& target = *mElements[static_cast<std::size_t>(candidate)];
    // Set before the grab, so a focus callback that runs during it already sees the new index.
    mFocusedIndex = static_cast<std::size_t>(candidate);
    target.setWantsKeyboardFocus(true);
    target.grabKeyboardFocus();
    // The focus may be refused. Then both the index and the focus return to the previous element,
    // so the two stay in step. Focus on a child of the target counts as success.
    if (!target.hasKeyboardFocus(true))
    {
        mFocusedIndex = old;
        if (EditableButton* previous = GetElement(old))
        {
            previous->setWantsKeyboardFocus(true);
            previous->grabKeyboardFocus();
        }
    }
}

bool SimpleFilledComponent::EnabledInTreeOf(const juce::Component& component)
{
    for (const juce::Component* c = &component; c != nullptr; c = c->getParentComponent())
        if (!c->isEnabled())
            return false;
    return true;
}

// Gives one element the hover look without a pointer and takes it from the one highlighted before.
// An index out of range leaves the old highlight in place.
void SimpleFilledComponent::HighlightElement(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mElements.size())
        return;
    EditableButton& element = *mElements[static_cast<std::size_t>(index)];
    element.mForcedHover = true;
    // The qualified call runs Button's own handler and bypasses an override in a derived class.
    element.Button::mouseEnter(MakeSyntheticMouseEvent(&element));
    element.repaint();
    // The stored index is checked again because the element list may have shrunk since.
    // Highlighting the same element twice must not end its hover.
    if (mHighlightedIndex.has_value() && *mHighlightedIndex != index && *mHighlightedIndex >= 0 &&
        static_cast<std::size_t>(*mHighlightedIndex) < mElements.size())
    {
        EditableButton& previous = *mElements[static_cast<std::size_t>(*mHighlightedIndex)];
        previous.mForcedHover = false;
        previous.Button::mouseExit(MakeSyntheticMouseEvent(&previous));
        previous.repaint();
    }
    mHighlightedIndex = index;
    ScrollToElement(index);
}

void SimpleFilledComponent::ScrollToElement(std::int32_t index)
{
    // mZoomable turns null by itself when the ancestor is deleted.
    if (mZoomable == nullptr || index < 0 || static_cast<std::size_t>(index) >= mElements.size())
        return;
    VeloranViewport& viewport = mZoomable->GetViewport();
    const juce::Component* content = viewport.getViewedComponent();
    const EditableButton& element = *mElements[static_cast<std::size_t>(index)];
    if (content == nullptr || !content->isParentOf(&element))
        return;
    // As a pointer resting on the element: the view moves just enough to show it.
    const int y = content->getLocalPoint(&element, juce::Point<int>()).y;
    // Both coordinates are converted from the content to the visible area, and the element's
    // height serves as the border that triggers scrolling. For an element at y 500 and 30 high,
    // with a view 300 high at 100, the point is 400 and the view moves by 130 to 230, so the
    // element ends at its lower edge. Horizontally the point is the content's left edge.
    viewport.autoScroll(-viewport.getViewPositionX(), y - viewport.getViewPositionY(), element.getHeight(), 10000);
}
} // namespace Veloran::JuceVeloranLib
