/*
 * Fills a browser list with the sample banks found below a folder and passes clicks, arrow keys
 * and deletions on to the owner. Create reads the settings from the node; CreateOlder builds on it
 * and sets mOlderList, which then switches painting, logos, protection and selection. Refresh
 * turns folder names into rows, and LayoutItems places those rows and marks the selected one.
 * Mouse and keyboard both end in ItemClicked, so the owner is told of a chosen bank in one place.
 */
#include "juceveloranlib/src/SampleBrowserViews/NewSampleBankList.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/SampleBrowserViews/UserFolderIndex.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Veloran::JuceVeloranLib
{
namespace fs = std::filesystem;

NewSampleBankList::NewSampleBankList(const std::string& name) : NewSampleBrowserList(name)
{
    mSampleType = "sample";
    // JUCE sends key presses to the focused component, so keyPressed depends on this.
    setWantsKeyboardFocus(true);
}

std::unique_ptr<NewSampleBankList> NewSampleBankList::Create(const XmlTools::Node* node, const std::string& name,
                                                             DeclarativeUI::UIBuilderContext& context)
{
    auto list = std::make_unique<NewSampleBankList>(name);
    list->ReadSelectionColours(node, context);
    const std::string ignored =
        DeclarativeUI::GetAttributeOrDefault("ignore-banks", node, nullptr, "", context.mStringConstants);
    std::string bank;
    // The added comma closes the last name, so no extra step is needed after the loop. "A,,B"
    // gives A and B, as empty pieces are dropped; spaces are kept as part of a name.
    for (const char c : ignored + ",")
    {
        if (c != ',')
        {
            bank += c;
            continue;
        }
        if (!bank.empty())
            list->mIgnoredBanks.push_back(bank);
        bank.clear();
    }
    list->mSampleType =
        DeclarativeUI::GetAttributeOrDefault("sample-type", node, nullptr, "sample", context.mStringConstants);
    return list;
}

std::unique_ptr<NewSampleBankList> NewSampleBankList::CreateOlder(const XmlTools::Node* node, const std::string& name,
                                                                  DeclarativeUI::UIBuilderContext& context)
{
    std::unique_ptr<NewSampleBankList> list = Create(node, name, context);
    list->mOlderList = true;
    list->mAdditionalElementName =
        DeclarativeUI::GetAttributeOrDefault("additional-element-name", node, nullptr, "", context.mStringConstants);
    list->RegisterAdditionalElementClick();
    return list;
}

void NewSampleBankList::UpdateAfterChildrenLoading()
{
    // The base step comes first so that the two values set below stand, whatever it assigned.
    NewSampleBrowserList::UpdateAfterChildrenLoading();
    // The older bank lists paint no border or background of their own: their rows do.
    if (mOlderList)
    {
        mBorder = false;
        mBackgroundColour = juce::Colour(0x00000000u);
    }
}

void NewSampleBankList::PaintBackground(juce::Graphics& g)
{
    // Nor a hover colour, an image or noise behind the rows.
    if (!mOlderList)
        NewSampleBrowserList::PaintBackground(g);
}

// Returns the direct subfolders of a folder, without the ignored ones. If reading breaks off, the
// error is set and the names found so far are still returned, so the caller has to look at the
// error.
std::vector<std::string> NewSampleBankList::ListBanks(const std::string& folder, std::error_code& error) const
{
    std::vector<std::string> names;
    error.clear();
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        // A separate error for the entry's type means that one unreadable entry is skipped and
        // does not end the loop.
        std::error_code statusError;
        if (!it->is_directory(statusError))
            continue;
        const std::string name = it->path().filename().generic_string();
        if (std::find(mIgnoredBanks.begin(), mIgnoredBanks.end(), name) == mIgnoredBanks.end())
            names.push_back(name);
    }
    // Folder iteration has no defined order. The sort compares characters by value, so "Zoo" comes
    // before "apple".
    std::sort(names.begin(), names.end());
    return names;
}

// Two flags choose the source. With neither mFactoryFlag nor mBanksOfOneKind the rows come from
// the user folder index. With both there are factory banks alone, with mFactoryFlag alone factory
// banks and then user banks, and with mBanksOfOneKind alone just user banks.
void NewSampleBankList::Refresh(bool, bool)
{
    // Never a folder relative to the working directory.
    if (mCurrentFolder.empty())
        return;
    NewSampleBrowserItem::Flags flags = RowFlags();
    flags.mFolder = true;
    flags.mBankGlyph = true;
    if (!mFactoryFlag && !mBanksOfOneKind)
    {
        for (const std::string& folder : UserFolderIndex(mCurrentFolder).Read())
            AddRow(std::make_unique<NewSampleBrowserItem>(folder, flags, mStyle, this));
        return;
    }
    const fs::path root(mCurrentFolder);
    const fs::path suffix = mBankSubfolder.empty() ? fs::path() : fs::path(mBankSubfolder);
    const fs::path factory = root / "Factory" / suffix;
    std::error_code error;
    if (mFactoryFlag)
    {
        std::vector<std::string> factoryBanks;
        // A missing factory folder means no factory banks and does not stop the user banks from
        // being listed.
        if (fs::is_directory(factory, error))
            factoryBanks = ListBanks(factory.string(), error);
        // Inserted after the sort, so it is the first row whatever its name, even when no factory
        // folder exists.
        if (!mAdditionalElementName.empty())
            factoryBanks.insert(factoryBanks.begin(), mAdditionalElementName);
        flags.mReadOnly = true;
        for (const std::string& name : factoryBanks)
            AddRow(std::make_unique<NewSampleBrowserItem>(name, flags, mStyle, this));
        if (mBanksOfOneKind)
            return;
    }
    flags.mReadOnly = false;
    // The older list gives its factory banks alone a logo.
    flags.mBankGlyph = !mOlderList;
    const fs::path user = root / "User" / suffix;
    try
    {
        // Creates missing parents as well and does nothing for folders that exist. It has to run
        // before the listing so that a new default bank shows up at once. On failure the factory
        // rows already added stay.
        fs::create_directories(user);
        if (!mDefaultUserBank.empty())
            fs::create_directories(user / mDefaultUserBank);
    }
    catch (const fs::filesystem_error& failure)
    {
        VLOG("sample", kLogError, "Failed to create sample default user bank directory: ", failure.what());
        return;
    }
    const std::vector<std::string> userBanks = ListBanks(user.string(), error);
    if (error)
    {
        VLOG("sample", kLogError, "Failed to create sample default user bank directory: ", error.message());
        return;
    }
    // Taken before user rows are added: after three factory rows it is 3, and that is the position
    // passed for the default user bank, while the other banks pass -1.
    const std::size_t firstUser = mRows.size();
    for (const std::string& name : userBanks)
    {
        NewSampleBrowserItem::Flags userFlags = flags;
        // The older list protects its default user bank.
        userFlags.mReadOnly = mOlderList && name == mDefaultUserBank;
        AddRow(std::make_unique<NewSampleBrowserItem>(name, userFlags, mStyle, this),
               name == mDefaultUserBank ? static_cast<std::int64_t>(firstUser) : -1);
    }
}

// Sizes follow the width, cut to whole pixels. For a width of 200 the rows are 34 high and 183
// wide, and the pitch is 34 + 6 = 40, since subtracting a negative share adds the gap.
int NewSampleBankList::LayoutItems()
{
    const int w = getWidth();
    const int h = static_cast<int>(static_cast<float>(w) * 0.17f);
    const int pitch = h - static_cast<int>(static_cast<float>(h) * -0.2f);
    const int itemWidth = static_cast<int>(static_cast<float>(w) * 0.916f);
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        mRows[i]->setBounds(0, static_cast<int>(i) * pitch, itemWidth, h);
        mRows[i]->ApplyStyle(mStyle);
        SetSelectedLook(*mRows[i], static_cast<std::int64_t>(i) == mSelectedIndex);
    }
    // Counts one pitch more than there are rows, which leaves free space below the last one: three
    // rows at pitch 40 give 160.
    return pitch * (static_cast<int>(mRows.size()) + 1);
}

// Deleting is left to the owner; without one nothing happens and the row stays.
void NewSampleBankList::RemoveItem(const std::string& path)
{
    if (mOwner != nullptr)
        mOwner->DeleteBank(path);
}

void NewSampleBankList::ItemClicked(NewSampleBrowserItem* row, bool)
{
    if (row == nullptr)
        return;
    // A plain pointer to a row held in mRows, which ForgetItem has to clear before that row goes
    // away.
    mLastSelected = row;
    const std::string bank = row->GetPath();
    if (mOwner != nullptr)
        mOwner->OnBankSelected(bank, IsFactoryBank(*row));
    // The older list highlights the bank itself, with or without an owner.
    if (mOlderList)
        SelectItemByName(bank, false);
    ScrollTo(*row);
    TakeFocus();
}

std::string NewSampleBankList::GetRemoveMessage(const std::string& path) const
{
    return "Are you sure you want to delete bank " + path + " ? All presets using " + mSampleType +
           "s coming from this bank will be affected.\nIf any " + mSampleType + "s of this bank were " +
           (mOlderList ? "used in" : "usedin") + " the current preset, they will be removed from their slots.";
}

// Compares addresses and not names, so a different row with the same name leaves the pointer
// alone.
void NewSampleBankList::ForgetItem(NewSampleBrowserItem& row)
{
    if (&row == mLastSelected)
        mLastSelected = nullptr;
}

bool NewSampleBankList::keyPressed(const juce::KeyPress& key)
{
    const auto count = static_cast<std::int64_t>(mRows.size());
    const auto choose = [&](std::int64_t target) {
        // The range test also covers an empty list, where the up key asks for row 0.
        if (target < 0 || target >= count)
            return;
        ItemClicked(mRows[static_cast<std::size_t>(target)].get(), true);
        // The row chosen is the selected one, even among rows of one name.
        if (mOlderList)
            mSelectedIndex = target;
    };
    if (key.isKeyCode(juce::KeyPress::upKey))
    {
        // With nothing selected, up and down both choose the first row. Up stops at the first row,
        // while down wraps around.
        if (mSelectedIndex == -1)
            choose(0);
        else if (mSelectedIndex > 0)
            choose(mSelectedIndex - 1);
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::downKey))
    {
        if (count > 0)
            choose(mSelectedIndex == -1 ? 0 : (mSelectedIndex + 1) % count);
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::rightKey))
    {
        if (mOwner != nullptr)
            mOwner->FocusSampleList();
        // The key counts as handled even without an owner or a move, so JUCE does not offer it to
        // the parent components.
        return true;
    }
    return false;
}
} // namespace Veloran::JuceVeloranLib
