#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::Quillon
{
class LayerPartsOrganizer;

// One of the organiser's four slots ("layer-part-placeholder"): the part
// panel shown in it is its child; it takes the drags of its own organiser's
// drag icons. Message thread.
class LayerPartPlaceholder : public DeclarativeUI::SmartComponent, public juce::DragAndDropTarget
{
public:
    using SmartComponent::SmartComponent;

    static std::unique_ptr<LayerPartPlaceholder> Create(const XmlTools::Node* node, const std::string& name,
                                                        DeclarativeUI::UIBuilderContext& context);

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    void SetOwner(LayerPartsOrganizer* owner) { mOwner = owner; }
    LayerPartsOrganizer* GetOwner() const { return mOwner; }

private:
    LayerPartsOrganizer* mOwner = nullptr;
};

// Owns the order of the instrument's four layer parts in the editor's four
// slots ("layer-parts-organizer"): a 4-byte data parameter, byte i the part
// shown in slot i. Dragging a part's drag icon over a slot previews the
// part moved there; dropping writes the new order. Every accepted order
// rearranges the panels and writes each part's slot into its routing
// parameter. Message thread.
class LayerPartsOrganizer : public DeclarativeUI::SmartComponent,
                            public DeclarativeUI::IViewControlledWithParamList,
                            public DeclarativeUI::ISmartComponentListener,
                            public juce::DragAndDropContainer
{
public:
    static constexpr std::size_t kParts = 4;
    using Order = std::array<std::uint8_t, kParts>;

    LayerPartsOrganizer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const DeclarativeUI::ParamRoleSpecification& roles);
    ~LayerPartsOrganizer() override;

    static std::unique_ptr<LayerPartsOrganizer> Create(const XmlTools::Node* node, const std::string& name,
                                                       DeclarativeUI::UIBuilderContext& context);

    // A permutation of 0..3 of the parameter's size; anything else is refused.
    static bool IsValidOrder(const std::vector<std::uint8_t>& bytes);
    // The order with the part moved to the slot, the others keeping their relative order.
    static Order MovedTo(const Order& order, std::uint8_t part, std::size_t slot);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void OnMouseDown(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void dragOperationStarted(const juce::DragAndDropTarget::SourceDetails& details) override;
    void dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& details) override;

    // What the slots tell of a drag of this organiser's icons.
    void OnSlotEnter(LayerPartPlaceholder& slot);
    void OnSlotExit(LayerPartPlaceholder& slot);
    void OnSlotDrop(LayerPartPlaceholder& slot);

    Order GetPendingOrder() const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void ArrangeParts(const Order& order);
    int SlotIndex(const LayerPartPlaceholder& slot) const;
    void SetPartsInterceptClicks(bool children);

    Order mOrder{0, 1, 2, 3};
    std::size_t mDragIndex = 0;
    std::vector<std::uint8_t> mPendingOrder;
    std::array<DeclarativeUI::SmartComponent*, kParts> mDragIcons{};
    std::array<LayerPartPlaceholder*, kParts> mPlaceholders{};
    std::array<DeclarativeUI::SmartComponent*, kParts> mParts{};
    juce::Point<int> mSnapshotOffset;
};
} // namespace Veloran::JuceVeloranLib::Quillon
