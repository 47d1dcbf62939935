/*
 * Keeps a stack of rows in step with a folder, a selection and the size its layout gives it.
 * SetFolder drops the rows, has the subclass refill them through Refresh, and then Relayout places
 * them and fits the list's height to them. The selection is held as an index and a path, and the
 * rows' look comes from mStyle, which is refreshed from the drawable whenever the bounds change.
 * Clicks pass through OnClick to the subclass's ItemClicked. InitAfterAllGUILoaded must run before
 * scrolling or removal has any effect, since it finds the zoomable parent and the pop-up.
 */
#include "juceveloranlib/src/SampleBrowserViews/NewSampleBrowserList.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/widgets/browsertools/BrowserTools.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace Veloran::JuceVeloranLib
{
// Works on its own copy, so the caller's text stays as it was. Comparisons convert both sides with
// it: "Kits\Snare.wav" and "Kits/Snare.wav" then count as the same row.
std::string GenericPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Drops the stars, lowers the case and cuts at semicolons; empty pieces are skipped, so
// "*.wav;;*.aif" still gives two entries. The lower case matters because NewSampleList::Accepts
// lowers the file's extension before comparing.
std::vector<std::string> WildcardExtensions(const std::string& wildcard)
{
    std::vector<std::string> extensions;
    std::string current;
    for (const char c : wildcard)
    {
        if (c == '*')
            continue;
        if (c == ';')
        {
            if (!current.empty())
                extensions.push_back(current);
            current.clear();
            continue;
        }
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char may hold for non-ASCII bytes.
        current += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The last piece has no semicolon after it to push it.
    if (!current.empty())
        extensions.push_back(current);
    return extensions;
}

NewSampleBrowserList::NewSampleBrowserList(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{}

NewSampleBrowserList::~NewSampleBrowserList()
{
    // The subclass part is already destroyed here, so ForgetItem runs as this class's empty
    // version. A subclass that relies on its own ForgetItem must clear the rows in its own
    // destructor.
    ClearRows();
}

void NewSampleBrowserList::ReadSelectionColours(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context)
{
    ReadSelectedColours(node, DeclarativeUI::GetPredefinedStyle(node, context), context, GetName(),
                        mStyle.mSelectedTextColour, mStyle.mSelectedBorderColour, mStyle.mSelectedBackgroundColour);
}

// With mResizeFont set, a list laid out 400 high whose rows stretched it to 800 and whose font
// came out at 20 gets 20 * 400 / 800 = 10, so adding rows doesn't enlarge the text.
void NewSampleBrowserList::RefreshStyleFromDrawable()
{
    const float scale = GetScaleFactor();
    mStyle.mFont = GetScaledFont();
    // The drawable's font follows its height, but the list's height follows
    // its rows: the rows take the font of the height its layout gives it.
    if (mResizeFont && mLaidOutHeight > 0 && getHeight() > 0 && getHeight() != mLaidOutHeight)
        mStyle.mFont.setHeight(mStyle.mFont.getHeight() * static_cast<float>(mLaidOutHeight) /
                               static_cast<float>(getHeight()));
    // The drawable's text offset is a share of its width.
    mStyle.mLeftMargin = mTextX * static_cast<float>(getWidth());
    // The drawable keeps its border relative to its width: this is its width in pixels now.
    const float border = mRelativeDone ? GetBorderThicknessPixels() : mBorderThickness * scale;
    // A requested border is at least 0.1 wide, while zero means that none was asked for.
    mStyle.mBorderWidth = mListBorder ? std::max(0.1f, border) : 0.0f;
    mStyle.mFontHeight = mStyle.mFont.getHeight();
    if (mOlderList)
    {
        mStyle.mCornerSize = GetCornerSizePixels();
        mStyle.mRoundedCorners = mRoundedCorners;
    }
}

// Takes over the drawable's colours as the look of an unselected row. mListBorder has to be set
// before the refresh, which reads it to decide the border width.
void NewSampleBrowserList::UpdateAfterChildrenLoading()
{
    mStyle.mTextColour = mTextColour;
    mStyle.mJustification = mJustification;
    mStyle.mHoverColour = mHoverColour;
    mStyle.mBorderColour = mBorderColour;
    mStyle.mBackgroundColour = mBackgroundColour;
    mListBorder = mBorder;
    RefreshStyleFromDrawable();
}

void NewSampleBrowserList::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    mMessagePopup = FindMandatoryMessagePopup(root);
    DeclarativeUI::SmartComponent* parent = nullptr;
    // Plain JUCE components on the way up are skipped, but the search ends at the nearest
    // SmartComponent: if that one isn't zoomable, the list refuses to start, even when a zoomable
    // component sits further up.
    for (juce::Component* up = getParentComponent(); up != nullptr && parent == nullptr; up = up->getParentComponent())
        parent = dynamic_cast<DeclarativeUI::SmartComponent*>(up);
    mZoomableParent = dynamic_cast<ZoomableComponent*>(parent);
    if (mZoomableParent == nullptr)
        throw std::runtime_error("Parent of SampleBrowserList \"" + GetName() + "\" should be a zoomablecomponent");
}

void NewSampleBrowserList::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Relayout sets this flag while it changes the bounds itself; the rows are already placed
    // then, and the new height is theirs rather than the layout's.
    if (mUpdating)
        return;
    // A height other than the one the rows gave the list is its layout's.
    if (getHeight() != mRowsHeight)
        mLaidOutHeight = getHeight();
    RefreshStyleFromDrawable();
    LayoutItems();
}

NewSampleBrowserItem* NewSampleBrowserList::GetItem(std::size_t index) const
{
    return index < mRows.size() ? mRows[index].get() : nullptr;
}

// Gives the first row in list order whose path matches, or null when none does.
NewSampleBrowserItem* NewSampleBrowserList::FindItem(const std::string& path) const
{
    for (const auto& row : mRows)
        if (GenericPath(row->GetPath()) == GenericPath(path))
            return row.get();
    return nullptr;
}

NewSampleBrowserItem* NewSampleBrowserList::AddRow(std::unique_ptr<NewSampleBrowserItem> row, std::int64_t position)
{
    return AddListItem(*this, this, mRows, std::move(row), position);
}

// An index past the end is ignored. The row is forgotten, unhooked and taken off the component
// while it is still alive, because the erase destroys it. Later rows move up by one, so a caller
// deleting a run of rows repeats the same index.
void NewSampleBrowserList::DeleteRow(std::size_t index)
{
    if (index >= mRows.size())
        return;
    NewSampleBrowserItem& row = *mRows[index];
    ForgetItem(row);
    row.RemoveListener(this);
    removeChildComponent(&row);
    mRows.erase(mRows.begin() + static_cast<std::ptrdiff_t>(index));
}

void NewSampleBrowserList::ClearRows()
{
    for (auto& row : mRows)
    {
        ForgetItem(*row);
        row->RemoveListener(this);
        removeChildComponent(row.get());
    }
    mRows.clear();
}

// Places the rows first, since LayoutItems returns the height they need, and then resizes the list
// to it under mUpdating.
void NewSampleBrowserList::Relayout()
{
    mUpdating = true;
    const int height = LayoutItems();
    // On the first pass the height from the layout must be kept before setBounds overwrites it, as
    // the font is scaled by it later.
    if (mLaidOutHeight <= 0)
        mLaidOutHeight = getHeight();
    mRowsHeight = height;
    setBounds(getX(), getY(), getWidth(), height);
    mUpdating = false;
}

// The same folder is not read again unless forced. When the folder doesn't exist, a list that
// isn't an older one remembers the name, drops its rows and is laid out empty.
void NewSampleBrowserList::SetFolder(const std::string& folder, bool force, bool readOnly, bool emptyChoice)
{
    std::error_code error;
    // The error_code form reports a failure as "does not exist" instead of throwing.
    const bool exists = !folder.empty() && std::filesystem::exists(folder, error);
    if (!exists && mOlderList)
        return;
    if (folder != mCurrentFolder || force)
    {
        // Stored before Refresh, which reads the folder from this member.
        mCurrentFolder = folder;
        ClearRows();
        if (exists)
            Refresh(readOnly, emptyChoice);
        Relayout();
    }
}

NewSampleBrowserItem::Flags NewSampleBrowserList::RowFlags() const
{
    NewSampleBrowserItem::Flags flags;
    flags.mSoundDesign = IsSoundDesignMode();
    flags.mOlder = mOlderList;
    return flags;
}

std::string NewSampleBrowserList::SelectionKey(const NewSampleBrowserItem& row) const
{
    if (!mSelectsByName)
        return GenericPath(row.GetPath());
    // The older browser selects by bank name, or by sample name: the file
    // name without its extension.
    const std::filesystem::path path(GenericPath(row.GetPath()));
    return (mStyle.mShowExtension ? path.filename() : path.stem()).generic_string();
}

// With border false the border colour stays untouched, which lets a caller use it for a separate
// mark such as the cue.
void NewSampleBrowserList::SetSelectedLook(NewSampleBrowserItem& row, bool selected, bool border)
{
    row.SetRowTextColour(selected ? mStyle.mSelectedTextColour : mStyle.mTextColour);
    if (border)
        row.mBorderColour = selected ? mStyle.mSelectedBorderColour : mStyle.mBorderColour;
    // The older lists mark a selection by its text and border only.
    if (!mOlderList)
    {
        row.mBackgroundColour = selected ? mStyle.mSelectedBackgroundColour : mStyle.mBackgroundColour;
        row.SetRowHoverColour(selected ? mStyle.mSelectedBackgroundColour : mStyle.mHoverColour);
    }
    row.repaint();
}

// Goes through all rows, so the old selection loses its look in the same pass. If two rows share a
// key, as "Snare.wav" and "Snare.aif" do when selecting by stem, both are highlighted and the
// later one is stored. With no match, nothing stays selected.
void NewSampleBrowserList::SelectItemByName(const std::string& name, bool)
{
    if (name.empty())
    {
        ClearSelection();
        return;
    }
    mSelectedName.clear();
    mSelectedIndex = -1;
    const std::string wanted = mSelectsByName ? name : GenericPath(name);
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        const bool match = SelectionKey(*mRows[i]) == wanted;
        if (match)
        {
            mSelectedName = mRows[i]->GetPath();
            mSelectedIndex = static_cast<std::int64_t>(i);
        }
        SetSelectedLook(*mRows[i], match);
    }
}

// The flag has no effect here; NewSampleList overrides the pair and uses it to tell selection from
// cue.
std::int64_t NewSampleBrowserList::GetSelectedIndex(bool) const
{
    return mSelectedIndex;
}

void NewSampleBrowserList::SetSelectedIndex(std::int64_t index, bool)
{
    mSelectedIndex = index;
}

NewSampleBrowserItem* NewSampleBrowserList::GetSelectedItem() const
{
    return mSelectedIndex >= 0 ? GetItem(static_cast<std::size_t>(mSelectedIndex)) : nullptr;
}

// The row's look is reset first, because GetSelectedItem finds the row through the index that is
// cleared next.
void NewSampleBrowserList::ClearSelection()
{
    if (NewSampleBrowserItem* row = GetSelectedItem())
        SetSelectedLook(*row, false);
    mSelectedIndex = -1;
    mSelectedName.clear();
    repaint();
}

// With nothing selected, step 1 gives row 0 and step 3 gives row 2. From row 0 the step itself is
// the target, and a negative one ends at the range check. From other rows it wraps: with 5 rows,
// row 4 plus 1 gives 0, and row 1 minus 2 gives 4. The reading flag picks the index that is read,
// activate the one that is written.
void NewSampleBrowserList::SelectRelative(std::int64_t step, bool activate, bool reading)
{
    const std::int64_t current = GetSelectedIndex(reading);
    const auto count = static_cast<std::int64_t>(mRows.size());
    if (count == 0)
        return;
    std::int64_t target = -1;
    if (current == -1)
        target = step <= 0 ? 0 : step - 1;
    else if (current == 0)
        target = step == count ? count - 1 : step;
    else
        target = ((current + step) % count + count) % count;
    if (target < 0 || target >= count)
        return;
    ItemClicked(mRows[static_cast<std::size_t>(target)].get(), activate);
    // Written after the click, so the target is what remains even if handling the click changed
    // the index.
    SetSelectedIndex(target, activate);
}

void NewSampleBrowserList::AutoScrollTowards(int x, int y, int border, int maximumSpeed)
{
    if (mZoomableParent == nullptr)
        return;
    juce::Viewport& viewport = mZoomableParent->GetViewport();
    // autoScroll expects a point relative to the visible area: y 500 in a list scrolled down by
    // 300 becomes 200.
    viewport.autoScroll(x - viewport.getViewPositionX(), y - viewport.getViewPositionY(), border, maximumSpeed);
}

void NewSampleBrowserList::ScrollTo(const juce::Component& row)
{
    // The border of half a row brings the whole row into view, not just its centre: a row at 300
    // with height 30 is aimed at 315 with a margin of 15. The list's height as speed limit lets
    // one call cover the distance.
    AutoScrollTowards(row.getX(), row.getBounds().getCentreY(), row.getHeight() / 2, getHeight());
}

void NewSampleBrowserList::OnVisibilityChanged(bool showing)
{
    if (mSelectedIndex >= 0)
        if (NewSampleBrowserItem* row = GetItem(static_cast<std::size_t>(mSelectedIndex)))
        {
            // A row was found, so front() exists. The position is computed from the index and the
            // common row height: row 12 at height 30 gives 360, with a margin of three rows, or
            // 90.
            const int h = mRows.front()->getHeight();
            AutoScrollTowards(row->getX(), static_cast<int>(mSelectedIndex) * h, 3 * h,
                              std::numeric_limits<int>::max());
        }
    SmartComponent::OnVisibilityChanged(showing);
}

// Remembers whether the list wanted focus so that focusLost can put it back. The early return
// keeps a second call from saving the temporary true as if it were the original setting.
void NewSampleBrowserList::TakeFocus()
{
    if (hasKeyboardFocus(false))
        return;
    mSavedFocusFlag = getWantsKeyboardFocus() && isEnabled();
    setWantsKeyboardFocus(true);
    if (isShowing())
        grabKeyboardFocus();
}

void NewSampleBrowserList::focusLost(juce::Component::FocusChangeType cause)
{
    setWantsKeyboardFocus(mSavedFocusFlag);
    SmartComponent::focusLost(cause);
}

void NewSampleBrowserList::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    auto* row = dynamic_cast<NewSampleBrowserItem*>(component);
    // Clicking the row that is already selected does nothing, so it isn't loaded again.
    if (row == nullptr || row->GetPath() == mSelectedName)
        return;
    if (mOlderList && !row->GetPath().empty())
        mAdditionalElementClick(row->GetPath() == mAdditionalElementName ? 1 : 0);
    ItemClicked(row, false);
}

void NewSampleBrowserList::RegisterAdditionalElementClick()
{
    RegisterSignal("IsAdditionalElementClick", &mAdditionalElementClick);
}

void NewSampleBrowserList::OnRemoveRequested(NewSampleBrowserItem& row)
{
    if (mMessagePopup == nullptr)
        return;
    // The answer comes later: the path is copied because the row may be gone by then, and the
    // SafePointer turns null if the list itself was deleted.
    const std::string path = row.GetPath();
    const juce::Component::SafePointer<NewSampleBrowserList> self(this);
    ConfirmRemoval(*mMessagePopup, GetRemoveMessage(path), [self, path] {
        if (self != nullptr)
            self->RemoveItem(path);
    });
}

bool NewSampleBrowserList::IsSoundDesignMode() const
{
    return ReadModeMarkerFiles().mSoundDesignMode;
}
} // namespace Veloran::JuceVeloranLib
