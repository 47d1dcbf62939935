#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// "sclist": the children named <list>_Item_1, <list>_Item_2 … as a list
// that the user selects in with clicks (shift for a range, ctrl to toggle)
// and the arrow and page keys. Selected items are painted in the active
// colour; "SCList_LastActive" tells the last active item and
// "SCList_CleanItem" a click on an item's "<item>_Clean" child. With
// "fit-on-child-resize" the items are stacked and the list fits them.
// Message thread.
class SCList : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    struct Item
    {
        bool mActive = true;
        DeclarativeUI::SmartComponent* mComponent = nullptr;
        bool mOwned = false;
    };
    static constexpr const char* kLastActiveSignal = "SCList_LastActive";
    static constexpr const char* kCleanItemSignal = "SCList_CleanItem";

    explicit SCList(const std::string& name);
    ~SCList() override;

    static std::unique_ptr<SCList> Create(const XmlTools::Node* node, const std::string& name,
                                          DeclarativeUI::UIBuilderContext& context);

    virtual void Select(int index, bool notify);
    virtual void DeselectAll();
    void Toggle(int index);
    void Highlight(int index);
    void ReorganizeToFit(int start);

    // ---- Component overrides -----------------------------------------------------------
    bool keyStateChanged(bool isKeyDown) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    bool CreateSignal(const std::string& name) override;

    // ---- What the items tell ------------------------------------------------------------
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnResized(DeclarativeUI::SmartComponent* component) override;
    bool AllowVisibilityChange(DeclarativeUI::SmartComponent* component, bool visible) override;
    void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    int GetLastActive() const { return mLastActive; }
    const std::vector<int>& GetSelection() const { return mSelection; }
    const std::vector<Item>& GetItems() const { return mItems; }

    bool mFitOnChildResize = false;
    juce::Colour mActiveColour{0x00000000u};
    bool mHasActiveColour = false;
    bool mAllowEmptySelection = true;
    bool mAllowMultipleSelection = true;
    int mLastActiveFollowsSelection = 1;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    using StringIntSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_string_int>;

    void Restore(int index);
    void EmitLastActive();
    DeclarativeUI::SmartComponent* FindCleanChild(DeclarativeUI::SmartComponent* item) const;
    void StopListening();

    int mLastActive = -1;
    std::vector<int> mSelection;
    bool mReorganizing = false;
    juce::Colour mSavedColour{0x00000000u};
    std::size_t mVisibleCount = 0;
    std::vector<Item> mItems;
    std::unique_ptr<StringIntSignal> mLastActiveSignal;
    std::unique_ptr<StringIntSignal> mCleanItemSignal;
};
} // namespace Veloran::JuceVeloranLib
