#pragma once
// The base of the views that show the user's own preset collections (tags,
// playlists) as a column of item buttons: it owns the items, keeps which are
// selected, draws separators and a dragging line, and says whether it is
// empty. Dropping and clicking are the subclasses'. Message thread.
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/UserPresets/ViewBase/PopupsHelper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class Button;

class UserPresetsViewBase : public DeclarativeUI::SmartComponent,
                            public PopupsHelper,
                            public DeclarativeUI::ISmartComponentListener,
                            public juce::DragAndDropTarget
{
public:
    explicit UserPresetsViewBase(const std::string& name);
    ~UserPresetsViewBase() override;

    // The attributes the three views share, read by their creators.
    void ReadUserPresetsViewAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;

    void AddItem(std::unique_ptr<Button> item);
    virtual void ClearItems();
    virtual bool IsItemSelected(std::int32_t index) const;
    virtual void OnItemClicked(std::int32_t /*index*/) {}
    virtual void OnItemRightClicked(Button* /*item*/) {}
    void UpdateItemsState();
    void ShowDraggingLine(int y);
    // The separators, over the items.
    void PaintDebugFrame(juce::Graphics& g) override;

    // ---- juce::DragAndDropTarget: interest and drop are the subclasses'.
    void itemDragEnter(const SourceDetails&) override {}
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails&) override {}
    bool shouldDrawDragImageWhenOver() override { return true; }

    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    std::size_t GetItemCount() const { return mItems.size(); }
    // Null for an index outside the items.
    Button* GetItem(std::int32_t index) const;
    // -1 when the component is none of the items.
    std::int32_t IndexOfItem(const juce::Component* component) const;
    DeclarativeUI::SmartComponent& GetDraggingLine() { return mDraggingLine; }
    DeclarativeUI::SmartComponent* GetMinimumHeightComponent() const { return mMinimumHeightComponent; }

    bool mSeparators = true;
    std::set<std::int32_t> mSelection;
    std::int32_t mFocusedItem = -1;
    juce::Colour mItemHoverColour{0u};
    juce::Colour mItemActiveColour{0u};
    juce::Colour mTextHoverColour{0u};
    juce::Colour mTextActiveColour{0u};
    juce::Colour mTextGreyColour{0u};
    juce::Colour mSeparatorColour{0u};
    std::int32_t mItemHeight = 85;
    std::string mMinimumHeightComponentName;
    // Used by the playlist views only: the last clicked item, and whether
    // something is dragged over the view.
    std::int32_t mAnchor = -1;
    std::int32_t mDragOver = 0;

protected:
    // Stacks the visible items at the scaled item height, each with the view's
    // font scaled by the GUI and by fontScale(index); answers their total height.
    int StackItems(const std::function<float(std::int32_t)>& fontScale);

    std::vector<std::unique_ptr<Button>> mItems;

private:
    void EmitIsEmpty(bool empty);

    DeclarativeUI::SmartComponent mDraggingLine;
    DeclarativeUI::SmartComponent* mMinimumHeightComponent = nullptr;
    std::unique_ptr<Button> mParkedItem;
    using IntSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_int>;
    std::unique_ptr<IntSignal> mIsEmpty;
};
} // namespace Veloran::JuceVeloranLib
