#pragma once

// The shared part of the playlist lists (the playlists menu and the playlist
// panel): a column of item buttons, the selection with its anchor and the
// highlighted item, the list's attributes and the pop-ups that ask for names
// and confirmations.

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/UIBuilderContext.h"
#include "juceveloranlib/src/UserPresets/Views/PopupsHelper.h"
#include "juceveloranlib/src/buttons/Button.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class PlaylistController;

class UserPresetsViewBase : public DeclarativeUI::SmartComponent,
                            public DeclarativeUI::ISmartComponentListener,
                            public PopupsHelper
{
public:
    UserPresetsViewBase(const std::string& name, PlaylistController& controller);
    ~UserPresetsViewBase() override;

    // "item-h", "text-color-grey", "minimum-height-component" and the item
    // colours "item-bg-color", "item-active-color", "text-color-active".
    void ReadListAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;

    std::size_t GetItemCount() const { return mItems.size(); }
    Button* GetItem(std::int32_t index) const;
    std::int32_t IndexOfItem(const juce::Component* component) const;
    void UpdateItemsState();
    virtual bool IsItemSelected(std::int32_t index) const = 0;

    PlaylistController& GetController() const { return mController; }

    std::int32_t mItemHeight = 85;
    juce::Colour mGreyTextColour{0u};
    std::string mMinimumHeightName;
    juce::Colour mItemColour{0x00FFFFFFu};
    juce::Colour mItemActiveColour{0x00FFFFFFu};
    juce::Colour mItemTextActiveColour{0x00FFFFFFu};

    std::set<std::int32_t> mSelection;
    std::int32_t mAnchor = -1;
    std::int32_t mHighlight = -1;

protected:
    void ClearItems();
    // Takes the item, gives it the list's colours and font and listens to it.
    Button& AddItem(std::unique_ptr<Button> item);
    // Stacks the items at the scaled item height; fontScale(i) multiplies the
    // list's font height for item i. Answers the sum of the heights.
    int StackItems(const std::function<float(std::int32_t)>& fontScale);
    int MinimumHeight() const;
    // Runs work after the current event, while the view lives.
    void Post(std::function<void()> work);

    PlaylistController& mController;
    std::vector<std::unique_ptr<Button>> mItems;

private:
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mMinimumHeight;
};

// The playlist controller of the builder's preset manager; std::runtime_error
// "The preset Browser Controller hasn't been created yet" when there is none.
PlaylistController& RequirePlaylistController(DeclarativeUI::UIBuilderContext& context);
} // namespace Veloran::JuceVeloranLib
