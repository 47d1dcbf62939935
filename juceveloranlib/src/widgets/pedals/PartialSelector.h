#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/dialogs/SCList.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class ComponentFlasher;

// What the "partialselector" element says.
struct PartialSelectorAttributes
{
    std::int32_t mCount = 12;
    bool mImageMode = false;
    bool mAlphaMode = false;
    bool mFlashMode = false;
    juce::Colour mDefaultColour{0u};
    juce::Colour mHoverColour{0u};
    juce::Colour mSelectedColour{0u};
    juce::Colour mActiveColour{0u};
    std::string mImageFolder;
    std::string mDefaultSuffix;
    std::string mSelectedSuffix;
    std::string mDisabledSuffix;
    std::string mActiveSuffix;
};

// A row of partials ("partialselector") on the scrolling list: one current
// partial (the edited one), a selection, and five looks per item (current,
// selected, hovered, normal, disabled by the mute and solo parameters),
// shown by image or colour. Items blink on request. Bound parameters:
// current partial, then n selected, n mute and n solo parameters (the last
// two blocks optional). The selector takes no keyboard focus: keys act as
// the click modifiers of the list (shift for a range, ctrl to toggle).
// Message thread.
class PartialSelector : public SCList, public DeclarativeUI::IViewControlled, private juce::Timer
{
public:
    static constexpr const char* kItemStatusSignal = "PartialSelect_ItemStatus";
    static constexpr const char* kLastActiveSignal = "PartialSelect_LastActiveSignal";
    static constexpr int kBlinkCounters = 12;
    enum Status : int
    {
        kStatusNormal = 0,
        kStatusSelected = 1,
        kStatusHovered = 2,
        kStatusCurrent = 3,
    };

    PartialSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<std::uint32_t>& ids, PartialSelectorAttributes attributes);
    ~PartialSelector() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void SetLastActive(int index);
    void UpdateItem(int index);
    void UpdateAllItems();
    void Blink(int index);
    void BlinkActive();

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void OnMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    // The image file of item index with the suffix, in the image folder.
    std::string ImagePath(int index, const std::string& suffix) const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    using IntIntSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_int_int>;
    using IntSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_int>;

    void timerCallback() override;
    int ItemCount() const { return static_cast<int>(GetItems().size()); }
    DeclarativeUI::SmartComponent* Item(int index) const;
    int IndexOf(const DeclarativeUI::SmartComponent* component) const;
    // The value at a place of the bound list; 0 beyond it.
    float ValueAt(std::int64_t place);
    int CurrentIndex();
    void WriteAt(std::int64_t place, float value);
    void StartBlinkTimer(int period);

    PartialSelectorAttributes mAttributes;
    bool mAnySolo = false;
    int mHovered = -1;
    int mShownCurrent = -1;
    std::vector<juce::Colour> mSavedForeground;
    std::vector<juce::Colour> mSavedBackground;
    std::vector<int> mStatuses;
    std::array<int, kBlinkCounters> mBlink{};
    std::unique_ptr<ComponentFlasher> mFlasher;
    IntIntSignal mItemStatus;
    IntSignal mLastActive;
};
} // namespace Veloran::JuceVeloranLib
