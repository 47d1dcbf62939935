/*
 * Runs the header row above a result list: it measures the columns, paints their titles, and turns
 * clicks and hovers on the column controls into sort and title events. A derived class fills
 * mColumns first; UpdateAfterChildrenLoading then binds each column to its child controls by name,
 * and UpdateChildrenBounds sets the geometry that PaintBackground draws from. Clicks arrive
 * through mControlsListener, change the selected column, its sort flag or its title, and go on to
 * mHeaderListeners. A column may lack any control, and ForgetControl clears the pointer to a
 * deleted one, so these pointers are tested or matched before use.
 */
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultListHeader.h"

#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/graphics/ZFont.h"

#include <functional>

namespace Veloran::JuceVeloranLib
{
// Lays the columns side by side from x. With innerWidth 288, x 6, a width ratio of 0.5 and a
// margin ratio of 0.02, the column gets mX 6, mWidth 144, mTextX 11 and mTextWidth 139, and the
// next one starts at 150.
void LayoutResultListColumns(std::vector<ResultListColumn>& columns, int innerWidth, int x)
{
    for (ResultListColumn& column : columns)
    {
        // Both products are cut to whole pixels, so the widths can add up to slightly less than
        // innerWidth: ratios 0.5, 0.3 and 0.2 of 288 give 144, 86 and 57, which is 287.
        const int width = static_cast<int>(static_cast<float>(innerWidth) * column.mWidthRatio);
        const int margin = static_cast<int>(static_cast<float>(innerWidth) * column.mTextMarginRatio);
        column.mX = x;
        column.mWidth = width;
        column.mTextX = x + margin;
        column.mTextWidth = width - margin;
        x += width;
    }
}

// Copies the style but adds no columns; a derived class must fill mColumns before
// UpdateAfterChildrenLoading binds the controls.
ResultListHeader::ResultListHeader(const std::string& name, const ResultListStyle& style)
    : SmartComponent(name), mControlsListener(*this, name + "_Listener"), mDisplayTitle(style.mDisplayTitle),
      mTitleColour(style.mTitleColour), mHeaderColour(style.mHeaderColour), mBarColour(style.mBarColour),
      mTextActiveColour(style.mTextActiveColour), mTextGreyColour(style.mTextGreyColour),
      mTitleFontName(style.mFontTitle), mFontName(style.mFont), mTitleFontSize(style.mFontSizeTitle),
      mFontSize(style.mFontSize), mScrollBarWidth(style.mScrollBarWidth), mPaddingX(style.mPaddingX)
{
    RegisterSlot<void(const std::string&)>("SetTitleColor",
                                           std::function<void(const std::string&)>([this](const std::string& text) {
                                               // The colour is read again at each paint, so storing
                                               // it and repainting is enough.
                                               mTitleColour = ZDrawable::ParseHexColour(text);
                                               repaint();
                                           }));
    RegisterSlot<void(const std::string&)>("SetTextActiveColor",
                                           std::function<void(const std::string&)>([this](const std::string& text) {
                                               // PaintBackground uses this colour for the subtitle.
                                               // The selected column's title takes mTextColour
                                               // instead, so this slot does not change it.
                                               mTextActiveColour = ZDrawable::ParseHexColour(text);
                                               repaint();
                                           }));
}

ResultListHeader::~ResultListHeader()
{
    for (ResultListColumn& column : mColumns)
    {
        // The casts give the braced list one element type, without which the loop would not
        // compile.
        for (DeclarativeUI::SmartComponent* control :
             {static_cast<DeclarativeUI::SmartComponent*>(column.mSortButton),
              static_cast<DeclarativeUI::SmartComponent*>(column.mSelectionButton), column.mHeaderComponent})
        {
            // mControlsListener is a member and is destroyed before the SmartComponent base, so a
            // control that still knew it would keep a dangling pointer.
            if (control != nullptr && mControlsListener.GetComponents().count(control) != 0)
                control->RemoveListener(&mControlsListener);
        }
    }
}

// Makes one column the selected one and recolours the controls of all columns to match. An index
// outside the columns is ignored and the old selection stays. No listener is told; callers send
// the events themselves.
void ResultListHeader::SelectColumn(std::int64_t index)
{
    if (index < 0 || index >= static_cast<std::int64_t>(mColumns.size()))
        return;
    mSelectedColumn = index;
    for (std::size_t j = 0; j < mColumns.size(); ++j)
    {
        ResultListColumn& column = mColumns[j];
        const bool selected = static_cast<std::int64_t>(j) == index;
        const juce::Colour& colour = selected ? mTextColour : mTextGreyColour;
        if (column.mSortButton != nullptr)
        {
            // Both state colours get the same value, so the arrow keeps its colour whichever
            // toggle state the button is in; ApplyStateColour then puts it to use for the current
            // state.
            column.mSortButton->mStateTextColours[0] = colour;
            column.mSortButton->mStateTextColours[1] = colour;
            column.mSortButton->ApplyStateColour(column.mSortButton->mToggleState);
            // With a header component the arrow shows on the sorted column only.
            if (column.mHeaderComponent != nullptr)
                column.mSortButton->setVisible(selected);
            column.mSortButton->repaint();
        }
        if (column.mHeaderComponent != nullptr)
        {
            column.mHeaderComponent->SetTextColour(colour);
            column.mHeaderComponent->repaint();
        }
    }
}

void ResultListHeader::ResetSortToFirstColumn()
{
    if (mColumns.empty())
        return;
    ResultListColumn& first = mColumns.front();
    // The flag is set first, and ToggleSort with false then leaves it alone and only refreshes the
    // arrow. Calling it with true would turn the order round again.
    first.mSortFlag = true;
    ToggleSort(first, false);
    if (first.mSortButton != nullptr)
    {
        first.mSortButton->UpdateLayout();
        first.mSortButton->repaint();
    }
    SelectColumn(0);
    NotifySortChanged(0, first.mTitleIndex, true);
}

void ResultListHeader::NotifySortChanged(std::int64_t column, std::int64_t titleIndex, bool sortFlag)
{
    // The loop walks a copy because a listener may add or remove listeners while it is being told,
    // which could invalidate an iterator into the set. The count test skips one that an earlier
    // listener has just removed. The set is ordered by address, so the order of the calls is not
    // the order of adding.
    const std::vector<IListener*> listeners(mHeaderListeners.begin(), mHeaderListeners.end());
    for (IListener* listener : listeners)
        if (mHeaderListeners.count(listener) != 0)
            listener->OnSortChanged(column, titleIndex, sortFlag);
}

void ResultListHeader::NotifyTitleChanged(std::int64_t column, std::int64_t titleIndex, bool flag)
{
    // Same scheme as in NotifySortChanged: a copy to walk, and a fresh look at the set before each
    // call.
    const std::vector<IListener*> listeners(mHeaderListeners.begin(), mHeaderListeners.end());
    for (IListener* listener : listeners)
        if (mHeaderListeners.count(listener) != 0)
            listener->OnColumnTitleChanged(column, titleIndex, flag);
}

void ResultListHeader::UpdateAfterChildrenLoading()
{
    const float width = static_cast<float>(getWidth());
    if (width > 0.0f)
    {
        // Turns pixels into fractions of the width: 12 pixels at width 300 become 0.04, which
        // paints as 24 pixels at width 600. The division is done in place, so it belongs here,
        // once, and not in a resize.
        mTitleFontSize /= width;
        mFontSize /= width;
    }
    const std::string& name = getName().toStdString();
    for (std::size_t i = 0; i < mColumns.size(); ++i)
    {
        // Control names count from 1 while columns count from 0: column 0 of a header named "Head"
        // looks for "Head Sort Button 1".
        const std::string n = std::to_string(i + 1);
        ResultListColumn& column = mColumns[i];
        // The cast gives null both when no child has the name and when the child is not a Button;
        // the column then works without it.
        column.mSortButton = dynamic_cast<Button*>(FindChild(name + " Sort Button " + n, true));
        column.mSelectionButton = dynamic_cast<Button*>(FindChild(name + " Sel Button " + n, true));
        column.mHeaderComponent = FindChild(name + " Header Component " + n, true);
        for (DeclarativeUI::SmartComponent* control :
             {static_cast<DeclarativeUI::SmartComponent*>(column.mSortButton),
              static_cast<DeclarativeUI::SmartComponent*>(column.mSelectionButton), column.mHeaderComponent})
            if (control != nullptr)
                control->AddListener(&mControlsListener);
    }
    // Has to follow the binding, since it colours the controls just found and hides the arrows of
    // unselected columns that have a header component.
    SelectColumn(0);
    mInitialised = true;
}

void ResultListHeader::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
}

void ResultListHeader::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // The padding is taken off both sides: width 300 with mPaddingX 0.02 gives 6 pixels each, so
    // the columns share 288 pixels starting at 6.
    const int padding = static_cast<int>(static_cast<float>(getWidth()) * mPaddingX);
    LayoutResultListColumns(mColumns, getWidth() - 2 * padding, padding);
}

// Flips the order if asked and, either way, sets the arrow to match the flag: up for true, down
// for false. It sends no event.
void ResultListHeader::ToggleSort(ResultListColumn& column, bool toggle)
{
    if (toggle)
        column.mSortFlag = !column.mSortFlag;
    if (column.mSortButton != nullptr)
        column.mSortButton->SetText(column.mSortFlag ? kSortUpGlyph : kSortDownGlyph);
}

void ResultListHeader::OnControlClicked(DeclarativeUI::SmartComponent* component)
{
    for (std::size_t i = 0; i < mColumns.size(); ++i)
    {
        ResultListColumn& column = mColumns[i];
        const auto index = static_cast<std::int64_t>(i);
        if (component == column.mSortButton)
        {
            // A click on another column's arrow keeps that column's order and only selects it; a
            // second click flips it. The comparison must come before SelectColumn, which
            // overwrites mSelectedColumn.
            ToggleSort(column, index == mSelectedColumn);
            NotifySortChanged(index, column.mTitleIndex, column.mSortFlag);
            SelectColumn(index);
            return;
        }
        if (component == column.mSelectionButton)
        {
            // With fewer than two titles there is nothing to choose, so no menu opens. Opening it
            // does not select the column; picking a title does.
            if (column.mTitles.size() >= 2)
                ShowTitlesMenu(i);
            return;
        }
        if (component == column.mHeaderComponent)
        {
            // The first click on a header component selects its column and keeps the sort order,
            // and further clicks flip it. The sort event follows in both cases.
            if (index != mSelectedColumn)
            {
                SelectColumn(index);
                NotifyTitleChanged(index, 0, true);
            }
            else
            {
                ToggleSort(column, true);
            }
            NotifySortChanged(index, column.mTitleIndex, column.mSortFlag);
            repaint();
            return;
        }
    }
}

void ResultListHeader::ShowTitlesMenu(std::size_t columnIndex)
{
    ResultListColumn& column = mColumns[columnIndex];
    juce::PopupMenu menu;
    // Item ids start at 1 because a popup menu reports 0 when it is dismissed. The item of the
    // current title is ticked.
    for (std::size_t k = 0; k < column.mTitles.size(); ++k)
        menu.addItem(static_cast<int>(k) + 1, juce::String::fromUTF8(column.mTitles[k].c_str()), true,
                     static_cast<std::int64_t>(k) == column.mTitleIndex);
    // The button is this header's child: while it lives, so does the header.
    ShowMenuAt(menu, juce::PopupMenu::Options(), *column.mSelectionButton, [this, columnIndex](int result) {
        // Drops a dismissed menu. The lambda holds an index and not a reference, and checks it
        // again, because the columns may have changed while the menu was open.
        if (result < 1 || columnIndex >= mColumns.size())
            return;
        ResultListColumn& chosen = mColumns[columnIndex];
        const auto k = static_cast<std::size_t>(result - 1);
        if (k >= chosen.mTitles.size())
            return;
        const auto index = static_cast<std::int64_t>(columnIndex);
        chosen.mTitleIndex = static_cast<std::int64_t>(k);
        chosen.mTitle = chosen.mTitles[k];
        NotifyTitleChanged(index, chosen.mTitleIndex, true);
        // The sort event goes out only if the choice also moves the selection. Picking another
        // title in the selected column sends just the title event.
        if (index != mSelectedColumn)
        {
            SelectColumn(index);
            NotifySortChanged(index, chosen.mTitleIndex, chosen.mSortFlag);
        }
        repaint();
    });
}

// Clears each pointer to a control that is being deleted, so that later calls such as SelectColumn
// and ToggleSort pass over it.
void ResultListHeader::ForgetControl(DeclarativeUI::SmartComponent* component)
{
    for (ResultListColumn& column : mColumns)
    {
        if (component == column.mSortButton)
            column.mSortButton = nullptr;
        if (component == column.mSelectionButton)
            column.mSelectionButton = nullptr;
        if (component == column.mHeaderComponent)
            column.mHeaderComponent = nullptr;
    }
}

void ResultListHeader::OnControlHovered(DeclarativeUI::SmartComponent* component, bool entered)
{
    for (std::size_t i = 0; i < mColumns.size(); ++i)
    {
        // The null test matters: a null component would otherwise match a column that has no
        // header component.
        if (component == nullptr || component != mColumns[i].mHeaderComponent)
            continue;
        const bool selected = static_cast<std::int64_t>(i) == mSelectedColumn;
        // On leaving, the selected column keeps the text colour and the others go back to grey.
        component->SetTextColour(entered || selected ? mTextColour : mTextGreyColour);
        component->repaint();
        return;
    }
}

void ResultListHeader::PaintBackground(juce::Graphics& g)
{
    if (!mInitialised)
        return;
    const int W = getWidth();
    const int H = getHeight();
    const float width = static_cast<float>(W);
    const int padding = static_cast<int>(width * mPaddingX);
    const int innerWidth = W - 2 * padding;
    // A title takes the second quarter of the height: with H 40 it is drawn from 10 to 20 and the
    // column titles get 20 to 40. Without a title both values are 0 and the columns have the full
    // height.
    const int q = mTitle.empty() ? 0 : H / 4;
    const int bandEnd = mTitle.empty() ? 0 : 2 * q;

    g.setColour(mBackgroundColour);
    g.fillRect(g.getClipBounds());

    ZFont& fonts = *CSingleton<ZFont>::GetInstance();
    if (mDisplayTitle && !mTitle.empty())
    {
        g.setFont(fonts.GetFont(mTitleFontName).withHeight(width * mTitleFontSize));
        g.setColour(mTitleColour);
        g.drawText(juce::String::fromUTF8(mTitle.c_str()), padding, q, innerWidth, bandEnd - q,
                   juce::Justification::centredLeft, false);
    }
    if (mDisplayTitle && !mSubtitle.empty())
    {
        g.setFont(fonts.GetFont(mFontName).withHeight(width * mTitleFontSize));
        g.setColour(mTextActiveColour);
        const int x = static_cast<int>(static_cast<float>(innerWidth) * 0.25f);
        g.drawText(juce::String::fromUTF8(mSubtitle.c_str()), x, q, innerWidth - x, bandEnd - q,
                   juce::Justification::centredLeft, false);
    }
    g.setFont(fonts.GetFont(mFontName).withHeight(width * mFontSize));
    for (std::size_t i = 0; i < mColumns.size(); ++i)
    {
        ResultListColumn& column = mColumns[i];
        if (column.mHeaderComponent != nullptr)
        {
            // A header component draws its own title, so the column's text is handed over here,
            // and only when it differs. This is how a title picked in the menu reaches it.
            if (column.mHeaderComponent->GetText() != column.mTitle)
                column.mHeaderComponent->SetText(column.mTitle);
            continue;
        }
        g.setColour(static_cast<std::int64_t>(i) == mSelectedColumn ? mTextColour : mHeaderColour);
        g.drawText(juce::String::fromUTF8(column.mTitle.c_str()), column.mTextX, bandEnd, column.mTextWidth,
                   H - bandEnd, juce::Justification(column.mJustification), false);
    }
    if (bandEnd < H)
    {
        g.setColour(mBackgroundColour);
        // Drawn after the titles and in the background colour, these one-pixel lines cut a gap at
        // the left edge of each column but the first.
        for (std::size_t i = 1; i < mColumns.size(); ++i)
            g.fillRect(mColumns[i].mX, bandEnd, 1, H - bandEnd);
    }
    if (padding < W)
    {
        g.setColour(mBarColour);
        // The bar lies four scaled pixels above the bottom edge: at H 40 and scale 1 its y is 36.
        g.fillRect(padding, static_cast<int>(static_cast<float>(H) - 4.0f * GetScaleFactor()), W - padding, 1);
    }
}
} // namespace Veloran::JuceVeloranLib
