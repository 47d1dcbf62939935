#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The cable pictures and the slot width of an "effect-pedals" element.
struct EffectPedalsAttributes
{
    std::string mInputCable;
    std::vector<std::string> mOutputCables;
    std::vector<std::string> mDirectOutputCables;
    std::vector<std::string> mLinkCables;
    std::string mNoStompCable;
    std::string mNoStompDirectCable;
    std::int32_t mSlotWidth = 0;
};

// A board of effect pedals ("effect-pedals"): a first pedal chosen by a
// parameter, then effect slots, each showing the effect child its parameter
// selects, with patch cables between the active positions. One effect stands
// in at most one slot. Bound parameters: routing, first position, then one
// per slot. Message thread.
class EffectPedals : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    EffectPedals(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::uint32_t>& ids, EffectPedalsAttributes attributes);
    ~EffectPedals() override;

    static EffectPedalsAttributes ReadAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void UpdateChildrenBounds() override;
    void UpdateCables();

    // Positions: the first pedal and the effect slots.
    int GetPositionCount() const;
    // The slot's value as an item index.
    std::int32_t SlotValue(int slot);
    int SlotWidthPixels() const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    struct Cables
    {
        DeclarativeUI::SmartComponent* mInput = nullptr;
        DeclarativeUI::SmartComponent* mOutput = nullptr;
        DeclarativeUI::SmartComponent* mDirectOutput = nullptr;
        // Indexed by target position.
        std::vector<DeclarativeUI::SmartComponent*> mLinks;
    };

    void Refresh(std::uint32_t paramId);
    std::int32_t DiscreteAt(std::size_t place);
    // A cable with its picture, placed and shown; null (and kept unplaced) without one.
    DeclarativeUI::SmartComponent* MakeCable(const std::string& name, const std::string& picture,
                                             const std::string& missingText, bool atBack,
                                             const std::function<juce::Rectangle<int>(int, int)>& bounds);
    void CreateCables();
    void ShowCable(DeclarativeUI::SmartComponent* cable);

    EffectPedalsAttributes mAttributes;
    std::vector<DeclarativeUI::SmartComponent*> mPedals;
    std::vector<DeclarativeUI::SmartComponent*> mEffects;
    std::vector<Cables> mCables;
    DeclarativeUI::SmartComponent* mNoStomp = nullptr;
    DeclarativeUI::SmartComponent* mNoStompDirect = nullptr;
    std::vector<std::unique_ptr<DeclarativeUI::SmartComponent>> mUnplaced;
    std::vector<DeclarativeUI::SmartComponent*> mAllCables;
    std::vector<int> mActive;
    float mRelativeSlotWidth = 0.0f;
};
} // namespace Veloran::JuceVeloranLib
