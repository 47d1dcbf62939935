#pragma once
// The preset browser's tags: the tags listed (all of them in edit mode, else
// those shown in the menus), the tag browsing mode 2 shows, and the changes
// made to tags through their files and the database. One per browser
// controller, which owns it. Message thread.
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class PresetBrowserController;

// The tag list view the controller rebuilds after a change of tags.
class ITagsView
{
public:
    virtual ~ITagsView() = default;
    virtual void RebuildItems(bool reset) = 0;
};

class TagsController
{
public:
    // The name of the liked-presets entry, selected like a tag.
    static constexpr const char* kLikedTag = "Liked";

    explicit TagsController(PresetBrowserController& controller);
    ~TagsController();
    TagsController(const TagsController&) = delete;
    TagsController& operator=(const TagsController&) = delete;

    void ReloadTags();
    std::optional<std::size_t> FindTagIndex(const std::string& name) const;
    std::string GetSelectedTagDisplayName() const;
    // The tag's file and its database rows change together: false (logged)
    // when the file could not be written, and the rows are then set back to
    // what the file holds.
    bool AddPresetsToTag(const std::vector<std::string>& presetPaths, const TagEntry& tag);
    bool RemovePresetsFromTag(const std::vector<std::string>& presetPaths, const TagEntry& tag);
    // The tag's switch of the tag menus, in its file and its row; false
    // (logged) when the file could not be written, and nothing changes then.
    bool SetTagShownInMenu(const TagEntry& tag, bool shown);
    // On refusal or failure the message says why.
    bool RenameTag(const TagEntry& tag, const std::string& oldDisplayName, const std::string& newDisplayName,
                   std::string& message);

    // Set by the tag list view while it exists (not owned).
    void SetView(ITagsView* view) { *mView = view; }
    ITagsView* GetView() const { return *mView; }

    bool mEditMode = false;
    std::vector<TagEntry> mTags;
    // A tag's name, or kLikedTag.
    std::string mSelectedTag;

    // Runs the view's rebuild later on the message thread (at once without one).
    void PostRebuild();

private:
    void OnTagsChanged(bool becameShown);

    PresetBrowserController& mController;
    // Shared with posted rebuilds, which find the view gone (or the controller) and do nothing.
    std::shared_ptr<ITagsView*> mView = std::make_shared<ITagsView*>(nullptr);
};
} // namespace Veloran::JuceVeloranLib
