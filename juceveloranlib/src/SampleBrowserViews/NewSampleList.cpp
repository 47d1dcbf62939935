/*
 * Fills a browser list with the sound files of a folder, either flat (NewSampleList) or as a tree
 * whose folders open in place (SampleFolderExplorer). Refresh reads the disk and adds one row per
 * accepted entry; clicks and keys end in ItemClicked, which asks mOwner to cue or load. Two
 * positions are kept side by side, the selection and the cue, and the explorer adds a keyboard
 * focus. Opening or closing a folder sets a request on its row, which ApplyExpansionRequests turns
 * into inserted or deleted rows before Relayout adapts the height.
 */
#include "juceveloranlib/src/SampleBrowserViews/NewSampleList.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/widgets/tools/FileNavigator.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Veloran::JuceVeloranLib
{
namespace fs = std::filesystem;

namespace
{
std::string Lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Tells whether a name is a single folder level: separators, "." and "..", an embedded null and
// the empty name are refused. SetExpandedPath relies on it to drop the "/" that leads the
// remainder of a path.
bool IsPlainComponent(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}
} // namespace

// ---- The sample list ---------------------------------------------------------------------------------------

NewSampleList::NewSampleList(const std::string& name, float itemHeight, bool useCueItem)
    : NewSampleBrowserList(name), mItemHeight(itemHeight), mUseCueItem(useCueItem)
{
    mSampleType = "sample";
    setWantsKeyboardFocus(true);
}

// Shared by the Create functions of both classes. Wildcard and sample type are read from the node
// alone, without its style; the default "*.wav" becomes the single extension ".wav".
void NewSampleList::ReadCommonAttributes(NewSampleList& list, const XmlTools::Node* node,
                                         DeclarativeUI::UIBuilderContext& context)
{
    list.ReadSelectionColours(node, context);
    list.mWildcards = WildcardExtensions(
        DeclarativeUI::GetAttributeOrDefault("wildcard", node, nullptr, "*.wav", context.mStringConstants));
    list.mSampleType =
        DeclarativeUI::GetAttributeOrDefault("sample-type", node, nullptr, "sample", context.mStringConstants);
}

std::unique_ptr<NewSampleList> NewSampleList::Create(const XmlTools::Node* node, const std::string& name,
                                                     DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const auto height =
        DeclarativeUI::GetAttributeOrDefault<float>("item-height", node, style, 30.0f, context.mNumericConstants);
    const bool cue =
        DeclarativeUI::GetAttributeOrDefault<bool>("use-cue-item", node, nullptr, false, context.mNumericConstants);
    auto list = std::make_unique<NewSampleList>(name, height, cue);
    ReadCommonAttributes(*list, node, context);
    return list;
}

// Only the text from the last dot counts, in lower case: "Kick.01.WAV" is tested as ".wav". A name
// without a dot is refused.
bool NewSampleList::Accepts(const std::string& fileName) const
{
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string extension = Lowered(fileName.substr(dot));
    return std::find(mWildcards.begin(), mWildcards.end(), extension) != mWildcards.end();
}

// Lists this one folder, not those below it. An unreadable folder gives an empty list, and an
// error on the way ends the loop with the files found so far, without an exception.
std::vector<std::string> NewSampleList::ListFiles(const std::string& folder) const
{
    std::vector<std::string> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        // Kept apart from the loop's error, so an entry whose status can't be read is skipped
        // without ending the listing.
        std::error_code statusError;
        if (it->is_regular_file(statusError) && Accepts(it->path().filename().string()))
            files.push_back(it->path().generic_string());
    }
    // The directory iterator promises no order. This one compares bytes, so "Zap.wav" comes before
    // "kick.wav".
    std::sort(files.begin(), files.end());
    return files;
}

void NewSampleList::Refresh(bool readOnly, bool emptyChoice)
{
    NewSampleBrowserItem::Flags flags = RowFlags();
    flags.mReadOnly = readOnly;
    if (emptyChoice)
    {
        // Added before the files so that it becomes row 0, and read-only whatever the folder's own
        // setting is.
        NewSampleBrowserItem::Flags empty = flags;
        empty.mReadOnly = true;
        empty.mEmptyChoice = true;
        AddRow(std::make_unique<NewSampleBrowserItem>(mCueItemText, empty, mStyle, nullptr));
    }
    // Tested after the empty choice, which is offered even without a folder.
    if (mCurrentFolder.empty())
        return;
    for (const std::string& file : ListFiles(mCurrentFolder))
        AddRow(std::make_unique<NewSampleBrowserItem>(file, flags, mStyle, this));
}

// Rows fill 0.969 of the width and stack without gaps: item height 30 at scale 1.5 gives 45, and a
// width of 400 gives 387. The returned height has room for one row more, so 10 rows need 495.
int NewSampleList::LayoutItems()
{
    // Must precede ApplyStyle, which hands the style to the rows. SelectionKey reads the same
    // flag, so selecting by name then compares names without extension.
    mStyle.mShowExtension = false;
    const int h = static_cast<int>(GetScaleFactor() * mItemHeight);
    const int w = static_cast<int>(static_cast<float>(getWidth()) * 0.969f);
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        mRows[i]->setBounds(0, static_cast<int>(i) * h, w, h);
        mRows[i]->ApplyStyle(mStyle);
    }
    return h * (static_cast<int>(mRows.size()) + 1);
}

// The flag chooses which mark moves: true sets the cue and touches borders alone, false sets the
// selection. The name is compared as it is, so it must already have the form SelectionKey returns,
// with "/" in paths.
void NewSampleList::SelectItemByName(const std::string& name, bool cue)
{
    if (name.empty())
    {
        ClearSelection();
        return;
    }
    if (!cue)
    {
        // Cleared before the search so that a name without a row leaves nothing selected.
        mSelectedName.clear();
        mSelectedIndex = -1;
    }
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        NewSampleBrowserItem& row = *mRows[i];
        const bool match = SelectionKey(row) == name;
        if (cue)
        {
            if (match)
            {
                mCueName = name;
                mCueIndex = static_cast<std::int64_t>(i);
            }
            row.mBorderColour = match ? mStyle.mSelectedBorderColour : mStyle.mBorderColour;
            row.repaint();
        }
        else
        {
            if (match)
            {
                mSelectedName = row.GetPath();
                mSelectedIndex = static_cast<std::int64_t>(i);
            }
            // The cue marks its row by the border.
            SetSelectedLook(row, match, !mUseCueItem);
        }
    }
}

std::int64_t NewSampleList::GetSelectedIndex(bool main) const
{
    return main ? mSelectedIndex : mCueIndex;
}

// True addresses the selection, false the cue. SelectRelative passes its activate flag here, so an
// activated step moves the selection and a plain one the cue.
void NewSampleList::SetSelectedIndex(std::int64_t index, bool main)
{
    (main ? mSelectedIndex : mCueIndex) = index;
}

// Folders and null are ignored. In a list with cue rows a plain click only cues and activate
// loads; without them any click loads. The indices aren't set here: keyPressed and SelectRelative
// write them after the call.
void NewSampleList::ItemClicked(NewSampleBrowserItem* row, bool activate)
{
    if (row == nullptr || row->IsFolder())
        return;
    if (mOwner != nullptr)
    {
        if (mUseCueItem && !activate)
            mOwner->CueSample(row->GetPath(), row->mDepth);
        else
            mOwner->LoadSample(row->GetPath(), row->IsEmptyChoice(), row->mDepth);
    }
    ScrollTo(*row);
    TakeFocus();
}

std::unique_ptr<NewSampleList> NewSampleList::CreateOlder(const XmlTools::Node* node, const std::string& name,
                                                          DeclarativeUI::UIBuilderContext& context)
{
    std::unique_ptr<NewSampleList> list = Create(node, name, context);
    list->mOlderList = true;
    // The older element's row height is its own, never its style's.
    list->mItemHeight =
        DeclarativeUI::GetAttributeOrDefault<float>("item-height", node, nullptr, 30.0f, context.mNumericConstants);
    list->RegisterAdditionalElementClick();
    return list;
}

// In a list with cue rows the single click has merely cued, so the double click loads and then
// closes the browser. Without cue rows a single click has already loaded the sample, and nothing
// is left to do. The older list closes with the row's path.
void NewSampleList::OnMouseDoubleClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    auto* row = dynamic_cast<NewSampleBrowserItem*>(component);
    if (mOlderList)
    {
        if (row != nullptr && !row->IsFolder() && mOwner != nullptr)
            mOwner->CloseBrowser(row->GetPath());
        return;
    }
    if (row == nullptr || row->IsFolder() || !mUseCueItem || mOwner == nullptr)
        return;
    mOwner->LoadSample(row->GetPath(), row->IsEmptyChoice(), row->mDepth);
    mOwner->CloseBrowser(row->GetName());
}

// Handled keys return true even when they change nothing, such as up on row 0, so they aren't
// passed on.
bool NewSampleList::keyPressed(const juce::KeyPress& key)
{
    const auto count = static_cast<std::int64_t>(mRows.size());
    const auto choose = [&](std::int64_t target) {
        if (target < 0 || target >= count)
            return;
        // The index is written last, after the owner has been told, so the next key starts from
        // this row.
        ItemClicked(mRows[static_cast<std::size_t>(target)].get(), false);
        (mOlderList ? mSelectedIndex : mCueIndex) = target;
    };
    // Without cue rows the cue is neither shown nor set by clicks: the keys
    // step from the highlighted row then.
    const std::int64_t cue = mUseCueItem && !mOlderList ? mCueIndex : mSelectedIndex;
    if (key.isKeyCode(juce::KeyPress::upKey))
    {
        // With no starting row the first is chosen. Up stops at row 0, unlike down, which wraps.
        if (cue == -1)
            choose(0);
        else if (cue >= 1)
            choose(cue - 1);
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::downKey))
    {
        // The count is checked first because the remainder by zero is undefined. With 8 rows, row
        // 7 leads back to row 0.
        if (count > 0)
            choose(cue == -1 ? 0 : (cue + 1) % count);
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::leftKey))
    {
        if (mOwner != nullptr)
            mOwner->FocusBankList();
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::returnKey))
    {
        if (mSelectedIndex >= 0 && mOwner != nullptr)
        {
            if (mOlderList)
                mOwner->CloseBrowser(mSelectedName);
            else
                mOwner->LoadSample(mSelectedName, false, 0);
        }
        return true;
    }
    return false;
}

// Reached after the user has confirmed in the pop-up. The rows aren't touched here; the deletion
// is the owner's task.
void NewSampleList::RemoveItem(const std::string& path)
{
    if (mOwner != nullptr)
        mOwner->DeleteSample(path);
}

std::string NewSampleList::GetRemoveMessage(const std::string& path) const
{
    // The question names the file without folder and extension: "C:/Kits/Snare.wav" is asked about
    // as "Snare".
    const std::string stem = fs::path(GenericPath(path)).stem().string();
    return "Are you sure you want to delete " + mSampleType + " " + stem +
           " ? This will affect all presets using this " + mSampleType + ".\nIf this " + mSampleType +
           " was used in the current preset, it will be removed as well.";
}

void NewSampleList::PaintBackground(juce::Graphics& g)
{
    if (mRows.empty())
        return;
    const float scaled = mStyle.mBorderWidth;
    // Cutting to whole pixels means that a border below 1 draws no lines, and 1.9 draws them 1
    // pixel thick.
    const int thickness = static_cast<int>(scaled);
    if (thickness <= 0)
        return;
    const juce::Colour normal = mStyle.mTextColour.withAlpha(static_cast<std::uint8_t>(26));
    // The older list also marks the lines above and below the selected row.
    const auto lineColour = [&](std::int64_t i) {
        const bool selected = mOlderList && mSelectedIndex >= 0 && (i == mSelectedIndex || i == mSelectedIndex + 1);
        return selected ? mStyle.mSelectedTextColour : normal;
    };
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        g.setColour(lineColour(static_cast<std::int64_t>(i)));
        g.fillRect(mRows[i]->getX(), mRows[i]->getY(), mRows[i]->getWidth(), thickness);
    }
    const NewSampleBrowserItem& last = *mRows.back();
    const auto count = static_cast<std::int64_t>(mRows.size());
    // The bottom line has no row below it to draw it. When the last row is selected, it is marked
    // in the newer lists too.
    g.setColour(mSelectedIndex == count - 1 ? mStyle.mSelectedTextColour : lineColour(count));
    g.fillRect(last.getX(), last.getBottom(), last.getWidth(), thickness);
}

// ---- The folder explorer ---------------------------------------------------------------------------------------

SampleFolderExplorer::SampleFolderExplorer(const std::string& name, float itemHeight, bool useCueItem)
    : NewSampleList(name, itemHeight, useCueItem)
{}

// Repeats the reading of height and cue because NewSampleList::Create would build the flat class.
// The indent per level may also come from the style and defaults to 20.
std::unique_ptr<SampleFolderExplorer> SampleFolderExplorer::Create(const XmlTools::Node* node, const std::string& name,
                                                                   DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const auto height =
        DeclarativeUI::GetAttributeOrDefault<float>("item-height", node, style, 30.0f, context.mNumericConstants);
    const bool cue =
        DeclarativeUI::GetAttributeOrDefault<bool>("use-cue-item", node, nullptr, false, context.mNumericConstants);
    auto explorer = std::make_unique<SampleFolderExplorer>(name, height, cue);
    ReadCommonAttributes(*explorer, node, context);
    explorer->mFolderItemOffsetX = DeclarativeUI::GetAttributeOrDefault<double>("folder-item-offsetx", node, style,
                                                                                20.0, context.mNumericConstants);
    return explorer;
}

bool SampleFolderExplorer::IsInsideRoot(const std::string& path) const
{
    // Without a root nothing counts as inside, so no folder row can be opened.
    if (mCurrentFolder.empty())
        return false;
    return FileNavigator::IsInsideRoot(juce::File(mCurrentFolder), juce::File(path));
}

// The top level must be in place first, since RestoreExpandedFolders looks for the remembered
// folders among existing rows. The empty choice isn't offered here.
void SampleFolderExplorer::Refresh(bool readOnly, bool)
{
    InsertFolderItems(mCurrentFolder, 0, 0, readOnly);
    RestoreExpandedFolders();
}

// Reads a single level and inserts it as one block, folders before files, each group sorted. With
// position 3, two folders and one file take rows 3, 4 and 5. Deeper levels come from further calls
// with a higher depth.
void SampleFolderExplorer::InsertFolderItems(const std::string& folder, std::size_t position, std::int64_t depth,
                                             bool readOnly)
{
    std::vector<std::string> folders;
    std::vector<std::string> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const std::string path = it->path().generic_string();
        // A link may lead anywhere: only what stays below the root is shown.
        std::error_code linkError;
        if (it->is_symlink(linkError) && !IsInsideRoot(path))
            continue;
        std::error_code statusError;
        // Both tests follow links, so a link to a folder that stays below the root becomes a
        // folder row.
        if (it->is_directory(statusError))
            folders.push_back(path);
        else if (it->is_regular_file(statusError) && Accepts(it->path().filename().string()))
            files.push_back(path);
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    NewSampleBrowserItem::Flags flags = RowFlags();
    flags.mReadOnly = readOnly;
    flags.mBankGlyph = !mExplorerMode;
    flags.mExplorerMode = mExplorerMode;
    auto at = static_cast<std::int64_t>(position);
    for (const auto* group : {&folders, &files})
        for (const std::string& path : *group)
        {
            // Tells the groups apart by address, and has to be set before the row is built from
            // the flags.
            flags.mFolder = group == &folders;
            NewSampleBrowserItem* row = AddRow(std::make_unique<NewSampleBrowserItem>(path, flags, mStyle, this), at++);
            row->mDepth = depth;
        }
}

// One forward pass is enough, because a folder's children are inserted right below it and the loop
// meets them next. For "Drums", "Kicks": Drums at row 2 is opened, its children start at row 3,
// and the search for Kicks goes on from there. A level that no longer exists ends the restoring at
// that depth.
void SampleFolderExplorer::RestoreExpandedFolders()
{
    std::size_t k = 0;
    for (std::size_t j = 0; j < mRows.size() && k < mExpandedPaths.size(); ++j)
    {
        NewSampleBrowserItem& row = *mRows[j];
        if (!row.IsFolder() || fs::path(row.GetPath()).filename().string() != mExpandedPaths[k])
            continue;
        row.SetExpanded(true);
        InsertFolderItems(row.GetPath(), j + 1, row.mDepth + 1, false);
        ++k;
    }
}

// Remembers a single branch as folder names relative to the root: with root "C:/Samples", the row
// "C:/Samples/Drums/Kicks" gives "Drums" and "Kicks". The root itself, or a path that doesn't
// begin with it, leaves the branch empty.
void SampleFolderExplorer::SetExpandedPath(const std::string& rowPath)
{
    mExpandedPaths.clear();
    const std::string root = GenericPath(mCurrentFolder);
    const std::string path = GenericPath(rowPath);
    if (path.size() <= root.size() || path.compare(0, root.size(), root) != 0)
        return;
    // Every level of the branch, one-letter folders too.
    for (const auto& part : fs::path(path.substr(root.size())))
    {
        const std::string name = part.string();
        if (IsPlainComponent(name))
            mExpandedPaths.push_back(name);
    }
}

void SampleFolderExplorer::ApplyExpansionRequests()
{
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        // Refers to the item, not to its slot in the vector, so it stays valid while rows are
        // inserted or deleted below it.
        NewSampleBrowserItem& row = *mRows[i];
        if (row.mExpandRequested)
        {
            row.mExpandRequested = false;
            // Children go directly below their folder and one level deeper; collapsing relies on
            // that order.
            InsertFolderItems(row.GetPath(), i + 1, row.mDepth + 1, false);
            row.SetExpanded(true);
        }
        else if (row.mCollapseRequested)
        {
            row.mCollapseRequested = false;
            // What belongs to a folder is the run of deeper rows after it. For a folder of depth 1
            // at row 4, followed by depths 2, 3, 2 and 1, row 5 is deleted three times and the row
            // of depth 1 stays.
            while (i + 1 < mRows.size() && mRows[i + 1]->mDepth >= row.mDepth + 1)
                DeleteRow(i + 1);
            row.SetExpanded(false);
        }
    }
}

// Moves the keyboard focus to the clicked row first. Files are then handled as in the flat list,
// while a folder toggles between open and closed whatever activate says.
void SampleFolderExplorer::ItemClicked(NewSampleBrowserItem* row, bool activate)
{
    if (row == nullptr)
        return;
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i]->GetName() == row->GetName())
        {
            mFocusedIndex = static_cast<std::int64_t>(i);
            break;
        }
    if (!row->IsFolder())
    {
        NewSampleList::ItemClicked(row, activate);
        return;
    }
    // A folder row whose link leads out of the root is never opened.
    if (!IsInsideRoot(row->GetPath()))
        return;
    // Stored before the rows change, so that a later Refresh can open the same branch again.
    SetExpandedPath(row->GetPath());
    if (row->IsExpanded())
    {
        row->mCollapseRequested = true;
        // The closed folder is the last name of its own branch. Without it, "Drums", "Kicks"
        // becomes "Drums", and a refresh keeps the parent open.
        if (!mExpandedPaths.empty())
            mExpandedPaths.pop_back();
    }
    else
        row->mExpandRequested = true;
    // The rows must be inserted or deleted before Relayout, which derives the list's height from
    // their number.
    ApplyExpansionRequests();
    Relayout();
    TakeFocus();
}

int SampleFolderExplorer::LayoutItems()
{
    mStyle.mShowExtension = false;
    const int h = static_cast<int>(GetScaleFactor() * mItemHeight);
    const int w = static_cast<int>(static_cast<float>(getWidth()) * 0.969f);
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        // The indent is taken off the width too, so the right edges stay aligned: depth 2 at 20
        // per level gives x 40, and a row of 387 shrinks to 347.
        const int x = static_cast<int>(static_cast<double>(mRows[i]->mDepth) * mFolderItemOffsetX);
        mRows[i]->setBounds(x, static_cast<int>(i) * h, w - x, h);
        mRows[i]->ApplyStyle(mStyle);
    }
    return h * (static_cast<int>(mRows.size()) + 1);
}

// Takes the previous index, as mFocusedIndex already holds the new one. The old row gets its
// normal border back only if the focus really moved; an index that no longer has a row is skipped.
void SampleFolderExplorer::MoveFocus(std::int64_t from)
{
    if (from != mFocusedIndex)
        if (NewSampleBrowserItem* old = from >= 0 ? GetItem(static_cast<std::size_t>(from)) : nullptr)
        {
            old->mBorderColour = mStyle.mBorderColour;
            old->repaint();
        }
    if (NewSampleBrowserItem* row = mFocusedIndex >= 0 ? GetItem(static_cast<std::size_t>(mFocusedIndex)) : nullptr)
    {
        row->mBorderColour = mStyle.mSelectedBorderColour;
        ScrollTo(*row);
        row->repaint();
    }
}

// Does nothing without a focused row and leaves the key to others. The starting index is kept in f
// because clicks and arrows change mFocusedIndex, and MoveFocus needs the old one at the end.
bool SampleFolderExplorer::keyPressed(const juce::KeyPress& key)
{
    const std::int64_t f = mFocusedIndex;
    NewSampleBrowserItem* row = f >= 0 ? GetItem(static_cast<std::size_t>(f)) : nullptr;
    if (row == nullptr)
        return false;
    // Before anything has been cued, the first row stands in.
    const std::int64_t cue = mCueIndex == -1 ? 0 : mCueIndex;
    if (key.isKeyCode(juce::KeyPress::returnKey))
    {
        if (row->IsFolder())
            ItemClicked(row, true);
        else
        {
            // On a file, return loads the cued row, which need not be the focused one, and makes
            // it the selection.
            ItemClicked(GetItem(static_cast<std::size_t>(cue)), true);
            mSelectedIndex = cue;
        }
    }
    else if (key.isKeyCode(juce::KeyPress::rightKey))
    {
        if (row->IsFolder())
        {
            // ItemClicked toggles, so an open folder is left alone here; otherwise the right key
            // would close it.
            if (!row->IsExpanded())
                ItemClicked(row, false);
        }
        else
        {
            ItemClicked(GetItem(static_cast<std::size_t>(cue)), false);
            mCueIndex = cue;
        }
    }
    else if (key.isKeyCode(juce::KeyPress::leftKey))
    {
        // At the top level the left key leaves for the bank list. Deeper down it closes an open
        // folder, and on other rows it has no effect.
        if (row->mDepth == 0)
        {
            if (mOwner != nullptr)
                mOwner->FocusBankList();
        }
        else if (row->IsFolder() && row->IsExpanded())
            ItemClicked(row, false);
    }
    else if (key.isKeyCode(juce::KeyPress::upKey) || key.isKeyCode(juce::KeyPress::downKey))
    {
        const bool up = key.isKeyCode(juce::KeyPress::upKey);
        // The focus stops at both ends instead of wrapping. Landing on a file cues it at once,
        // while a folder is merely highlighted.
        if (up && f > 0)
            --mFocusedIndex;
        else if (!up && f + 1 < static_cast<std::int64_t>(mRows.size()))
            ++mFocusedIndex;
        NewSampleBrowserItem* focused = GetItem(static_cast<std::size_t>(mFocusedIndex));
        if (focused != nullptr && !focused->IsFolder() && mOwner != nullptr)
            mOwner->CueSample(focused->GetPath(), focused->mDepth);
    }
    else
        return false;
    MoveFocus(f);
    return true;
}
} // namespace Veloran::JuceVeloranLib
