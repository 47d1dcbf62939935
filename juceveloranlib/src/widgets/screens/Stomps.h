#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A chain of effect slots ("stomps"): each slot's parameter picks an effect,
// whose panel (a child named "Effect...<slot>") shows in the slot. An effect
// sits in one slot at a time: picking one that another slot holds swaps the
// two. Between the "Start Loading Stomps" and "Stop Loading Stomps" markers a
// preset loads; at its end every empty slot takes a free effect and the
// effects that were placed or left free get their controls' defaults.
// Message thread.
class Stomps : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr std::uint32_t kUnset = kNoParam;

    Stomps(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
           const std::vector<std::uint32_t>& ids, const std::vector<std::string>& titles, int slotCount);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void UpdateAfterChildrenLoading() override;
    void resized() override;

    void SetEmptyIndex(int index) { mEmptyIndex = index; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    int EffectIndex(std::size_t slot);
    bool IsHeld(int effect);
    void SlotChanged(std::size_t slot, std::uint32_t id);
    void EndOfLoad();
    void ResetPanelControls(int effect);
    void UpdateVisibility();

    std::vector<std::uint32_t> mSlotIds;
    std::vector<std::vector<SmartComponent*>> mPanels;
    std::map<std::uint32_t, float> mSlotValues;
    bool mLoaded = false;
    bool mLoading = false;
    std::uint32_t mStartLoadingId = kUnset;
    std::uint32_t mStopLoadingId = kUnset;
    int mEmptyIndex = -1;
};

// A cable drawn between two stomp slots ("stomp-cable"); it only keeps them.
class StompCable : public DeclarativeUI::SmartComponent
{
public:
    StompCable(const std::string& name, int fromSlot, int toSlot);
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    const int mFromSlot;
    const int mToSlot;
};
} // namespace Veloran::JuceVeloranLib
