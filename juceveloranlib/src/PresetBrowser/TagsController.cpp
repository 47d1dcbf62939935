/*
 * Applies changes of tags to three places that have to agree: the tag's JSON file, its database
 * rows and the list held for the browser. Each edit opens the tag's file afresh, changes the
 * record, saves it and then refreshes what is on screen. Adding and removing presets saves rows
 * and file in one call and rereads the file when that fails, while the menu switch writes the file
 * first and the row after it. View rebuilds are posted through a shared slot, so they may outlive
 * both the view and the controller.
 */
#include "juceveloranlib/src/PresetBrowser/TagsController.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/TagFile.h"

#include <exception>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kChannel = "gui";
constexpr std::int32_t kTagsBrowsingMode = 2;

// The tag's file as it is on disk, or none (logged) when it cannot be opened.
std::unique_ptr<TagFile> OpenTagFile(PresetBrowserController& controller, const std::string& name)
{
    IUserFilesController* files = controller.GetUserFilesController();
    if (files == nullptr)
    {
        VLOG(kChannel, kLogError, "[TagsController] no user files for tag ", name);
        return nullptr;
    }
    // An exception from opening ends here as a null pointer, so callers have one failure to test.
    try
    {
        return std::make_unique<TagFile>(name, files);
    }
    catch (const std::exception& error)
    {
        VLOG(kChannel, kLogError, "[TagsController] tag ", name, ": ", error.what());
        return nullptr;
    }
}

// A tag file that could not be written: its rows go back to what the file on disk holds.
void RestoreFromDisk(PresetBrowserController& controller, const std::string& name)
{
    VLOG(kChannel, kLogError, "[TagsController] tag file of ", name, " not written; its rows follow the file again");
    // A new TagFile is needed: the caller's object still carries the edits that did not reach the
    // disk.
    if (std::unique_ptr<TagFile> disk = OpenTagFile(controller, name))
        disk->UpdateDatabase();
}
} // namespace

TagsController::TagsController(PresetBrowserController& controller) : mController(controller) {}

TagsController::~TagsController()
{
    *mView = nullptr;
}

void TagsController::ReloadTags()
{
    // The whole vector is replaced: earlier indices and references to its entries, also a TagEntry
    // passed in from it, must not be used afterwards.
    mTags = mController.GetModel().GetTags(!mEditMode);
}

std::optional<std::size_t> TagsController::FindTagIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < mTags.size(); ++i)
        if (mTags[i].mName == name)
            return i;
    return std::nullopt;
}

std::string TagsController::GetSelectedTagDisplayName() const
{
    // Liked is asked before the tags: the liked entry stays reachable with no tag shown.
    if (mSelectedTag == kLikedTag)
        return kLikedTag;
    if (mSelectedTag.empty() || mTags.empty())
        return {};
    const std::optional<std::size_t> index = FindTagIndex(mSelectedTag);
    return index ? mTags[*index].mDisplayName : std::string();
}

void TagsController::PostRebuild()
{
    std::weak_ptr<ITagsView*> view = mView;
    const auto rebuild = [view] {
        if (const std::shared_ptr<ITagsView*> held = view.lock(); held && *held != nullptr)
            (*held)->RebuildItems(true);
    };
    // A thread that refuses the post is treated like no thread: the rebuild runs at once, before
    // this method returns.
    const std::shared_ptr<IMessageThread> thread = mController.GetMessageThread();
    if (thread == nullptr || !thread->Post(rebuild))
        rebuild();
}

void TagsController::OnTagsChanged(bool becameShown)
{
    if (becameShown)
    {
        // Reload before the rebuild, which may run at once and would otherwise show the old list.
        ReloadTags();
        PostRebuild();
        mController.AddLikedEntries();
    }
    if (mController.GetBrowsingMode() == kTagsBrowsingMode)
        mController.UpdatePresetList(true, true);
}

bool TagsController::AddPresetsToTag(const std::vector<std::string>& presetPaths, const TagEntry& tag)
{
    std::unique_ptr<TagFile> file = OpenTagFile(mController, tag.mName);
    if (!file)
        return false;
    // Read before the edit, to tell a tag that turns from hidden to shown from one that was shown
    // already; only the first needs the tag list reloaded.
    const bool wasShown = file->GetData().show_in_menu;
    for (const std::string& path : presetPaths)
        file->AddPreset(path);
    const bool saved = file->Save(true);
    if (!saved)
        RestoreFromDisk(mController, tag.mName);
    // Runs after a failure too, since the rows may have been changed and set back.
    OnTagsChanged(saved && !wasShown && file->GetData().show_in_menu);
    return saved;
}

bool TagsController::RemovePresetsFromTag(const std::vector<std::string>& presetPaths, const TagEntry& tag)
{
    std::unique_ptr<TagFile> file = OpenTagFile(mController, tag.mName);
    if (!file)
        return false;
    for (const std::string& path : presetPaths)
        file->RemovePreset(path);
    const bool saved = file->Save(true);
    if (!saved)
        RestoreFromDisk(mController, tag.mName);
    OnTagsChanged(false);
    return saved;
}

bool TagsController::SetTagShownInMenu(const TagEntry& tag, bool shown)
{
    std::unique_ptr<TagFile> file = OpenTagFile(mController, tag.mName);
    if (!file)
        return false;
    file->GetData().show_in_menu = shown;
    // File first: on failure neither the row nor the list has been touched.
    if (!file->Save(false))
        return false;
    mController.GetModel().SetTagShowInMenu(file->GetKey(), shown);
    // The listed copies are patched in place, so a tag just hidden stays listed until the next
    // ReloadTags.
    for (TagEntry& listed : mTags)
        if (listed.mName == tag.mName)
            listed.mShowInMenu = shown;
    return true;
}

bool TagsController::RenameTag(const TagEntry& tag, const std::string& oldDisplayName,
                               const std::string& newDisplayName, std::string& message)
{
    // Must come before the search for the new name, which would find the tag itself and report it
    // as taken.
    if (oldDisplayName == newDisplayName)
        return true;
    PresetBrowserModel& model = mController.GetModel();
    if (model.GetTagNameFromDisplayName(oldDisplayName).empty())
    {
        message = "This tag does not exist";
        return false;
    }
    if (!model.GetTagNameFromDisplayName(newDisplayName).empty())
    {
        message = "This tag already exists";
        return false;
    }
    if (const std::int32_t code = ValidateName(newDisplayName); code != kNameValid)
    {
        message = GetNameValidationMessage(code, "Tag");
        return false;
    }
    // Opened by the tag's name, which stays; only the display name changes.
    std::unique_ptr<TagFile> file = OpenTagFile(mController, tag.mName);
    if (!file)
    {
        message = "The tag " + oldDisplayName + " could not be renamed";
        return false;
    }
    file->SetDisplayName(newDisplayName);
    if (!file->Save(false))
    {
        // The row already holds the new name: the file keeps the old one, and so does the row.
        file->SetDisplayName(oldDisplayName);
        message = "The tag " + oldDisplayName + " could not be renamed";
        return false;
    }
    ReloadTags();
    PostRebuild();
    mController.AddLikedEntries();
    return true;
}
} // namespace Veloran::JuceVeloranLib
