/*
 * Shows four part panels in four slots and lets the user reorder them by dragging their icons.
 * UpdateAfterChildrenLoading finds icons, slots and panels by name and must have run before any
 * panel can move. A mouse press copies the accepted order into a pending one, the drag starts a
 * JUCE drag and drop, and the slots report enter, exit and drop back to the organiser. Enter and
 * exit change only the pending order and the layout, while a drop writes the data parameter. The
 * accepted order, mOrder, changes only in UpdateViewFromModel, which also writes the routing
 * parameters.
 */
#include "juceveloranlib/src/Quillon/LayerPartsOrganizer.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib::Quillon
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "LayerPartsOrganizer.cpp";
// The routing parameter's four items are the four slots.
constexpr float kSlotStep = 0.33333334f;

// Walks up the JUCE parents and returns the nearest one that is a SmartComponent, skipping plain
// JUCE components in between; null when there is none.
UI::SmartComponent* SmartParentOf(const juce::Component& component)
{
    for (juce::Component* parent = component.getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
        if (auto* smart = dynamic_cast<UI::SmartComponent*>(parent))
            return smart;
    return nullptr;
}

UI::ParamRoleSpecification Roles(const UI::ParametersAttributes& params)
{
    UI::ParamRoleSpecification roles;
    // The position in this list is a contract: index 0 is the order parameter and index part + 1
    // the routing of that part. The constructor and UpdateViewFromModel index mParamIds this way,
    // so the names must not be reordered.
    roles.mRoleNames = {"layer-part-organization", "multisample1-routing", "multisample2-routing", "synth1-routing",
                        "synth2-routing"};
    roles.mCount = roles.mRoleNames.size();
    roles.mGivenNames = params.mTitles;
    roles.mGivenIds = params.mIds;
    return roles;
}
} // namespace

// ---- Slots -----------------------------------------------------------------------------

std::unique_ptr<LayerPartPlaceholder> LayerPartPlaceholder::Create(const XmlTools::Node*, const std::string& name,
                                                                   UI::UIBuilderContext&)
{
    return std::make_unique<LayerPartPlaceholder>(name);
}

bool LayerPartPlaceholder::isInterestedInDragSource(const SourceDetails& details)
{
    // The description is the organiser's name, which OnMouseDrag passes to startDragging. A slot
    // without an owner takes no drag.
    return mOwner != nullptr && details.description.toString().toStdString() == mOwner->GetName();
}

void LayerPartPlaceholder::itemDragEnter(const SourceDetails&)
{
    if (mOwner != nullptr)
        mOwner->OnSlotEnter(*this);
    repaint();
}

void LayerPartPlaceholder::itemDragExit(const SourceDetails&)
{
    if (mOwner != nullptr)
        mOwner->OnSlotExit(*this);
    repaint();
}

void LayerPartPlaceholder::itemDropped(const SourceDetails&)
{
    if (mOwner != nullptr)
        mOwner->OnSlotDrop(*this);
}

// ---- Organiser -------------------------------------------------------------------------

LayerPartsOrganizer::LayerPartsOrganizer(const std::string& name, UI::IParameterControllerGenerator* generator,
                                         const UI::ParamRoleSpecification& roles)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, roles), ISmartComponentListener(name)
{
    CheckRequiredParameter(name, 0);
    IParameterController& order = GetParameterController(mParamIds[0]);
    if (!order.IsDataParameter())
        throw CException("LayerPartsOrganizer : parameter should be a data.", kSource, __LINE__);
    if (order.GetDataSize() != static_cast<std::int32_t>(kParts))
        throw CException("LayerPartsOrganizer : wrong data size. Should be 4 bytes.", kSource, __LINE__);
    // A routing parameter may be absent, but one that is given must have exactly four values,
    // because slots are written to it as 0, 1/3, 2/3 and 1.
    for (std::size_t role = 1; role <= kParts; ++role)
        if (mParamIds[role] != kNoParam &&
            GetParameterController(mParamIds[role]).GetParamNbDiscreteValues() != static_cast<std::int32_t>(kParts))
            throw CException("LayerPartsOrganizer : wrong discrete value nb for part size.", kSource, __LINE__);
    // Reserving leaves the vector empty. Until the first mouse press its size differs from kParts,
    // which is how OnSlotEnter and OnSlotDrop know there is nothing to move.
    mPendingOrder.reserve(kParts);
}

LayerPartsOrganizer::~LayerPartsOrganizer()
{
    // The slots outlive this part of the organiser while its children are torn down.
    for (LayerPartPlaceholder* slot : mPlaceholders)
        if (slot != nullptr && slot->GetOwner() == this)
            slot->SetOwner(nullptr);
    // The icons hold this object as a listener, so they must let go of it before it is gone. Icons
    // deleted earlier were set to null by OnComponentDeleted.
    for (UI::SmartComponent* icon : mDragIcons)
        if (icon != nullptr)
            icon->RemoveListener(this);
}

std::unique_ptr<LayerPartsOrganizer> LayerPartsOrganizer::Create(const XmlTools::Node* node, const std::string& name,
                                                                 UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    return std::make_unique<LayerPartsOrganizer>(name, context.mControllerGenerator, Roles(params));
}

bool LayerPartsOrganizer::IsValidOrder(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() != kParts)
        return false;
    std::array<bool, kParts> seen{};
    for (const std::uint8_t part : bytes)
    {
        // The range test comes first because it guards the index into seen. {2, 0, 1, 3} passes;
        // {0, 0, 1, 3} fails at the second 0, and a byte of 4 fails before seen is read. Four
        // distinct values below 4 are necessarily a permutation.
        if (part >= kParts || seen[part])
            return false;
        seen[part] = true;
    }
    return true;
}

LayerPartsOrganizer::Order LayerPartsOrganizer::MovedTo(const Order& order, std::uint8_t part, std::size_t slot)
{
    std::vector<std::uint8_t> moved(order.begin(), order.end());
    // The slot counts positions after the part has been taken out. Moving part 0 of {0, 1, 2, 3}
    // to slot 2 leaves {1, 2, 3} and gives {1, 2, 0, 3}. A slot past the end appends the part.
    moved.erase(std::remove(moved.begin(), moved.end(), part), moved.end());
    moved.insert(moved.begin() + static_cast<std::ptrdiff_t>(std::min(slot, moved.size())), part);
    Order result{};
    std::copy_n(moved.begin(), std::min(moved.size(), kParts), result.begin());
    return result;
}

LayerPartsOrganizer::Order LayerPartsOrganizer::GetPendingOrder() const
{
    Order order = mOrder;
    if (mPendingOrder.size() == kParts)
        std::copy(mPendingOrder.begin(), mPendingOrder.end(), order.begin());
    return order;
}

void LayerPartsOrganizer::UpdateAfterChildrenLoading()
{
    const std::string& name = GetName();
    for (std::size_t n = 1; n <= kParts; ++n)
    {
        const std::string number = std::to_string(n);
        // A drag icon is optional and leaves a null entry, so that part just cannot be dragged. A
        // missing slot or panel throws.
        if (UI::SmartComponent* icon = FindChild(name + " Drag Icon " + number, true))
        {
            mDragIcons[n - 1] = icon;
            icon->AddListener(this);
            icon->setMouseCursor(juce::MouseCursor::DraggingHandCursor);
        }
        const std::string slotName = name + " Placeholder " + number;
        auto* slot = dynamic_cast<LayerPartPlaceholder*>(FindChild(slotName, true));
        if (slot == nullptr)
            throw CException("LayerPartsOrganizer : cannot find component : " + slotName, kSource, __LINE__);
        mPlaceholders[n - 1] = slot;
        slot->SetOwner(this);
        const std::string partName = name + " Part " + number;
        mParts[n - 1] = FindChild(partName, true);
        if (mParts[n - 1] == nullptr)
            throw CException("LayerPartsOrganizer : cannot find component : " + partName, kSource, __LINE__);
    }
    // An order accepted before the children were found is already in mOrder, although ArrangeParts
    // returned early then; this call makes it visible.
    ArrangeParts(mOrder);
}

void LayerPartsOrganizer::ArrangeParts(const Order& order)
{
    if (std::any_of(mParts.begin(), mParts.end(), [](const UI::SmartComponent* part) { return part == nullptr; }) ||
        std::any_of(mPlaceholders.begin(), mPlaceholders.end(), [](const auto* slot) { return slot == nullptr; }))
        return;
    for (std::size_t slot = 0; slot < kParts; ++slot)
    {
        // The order maps slot to part, so every entry must be below kParts. During the loop a slot
        // can briefly hold two panels; a permutation leaves one in each at the end.
        UI::SmartComponent* part = mParts[order[slot]];
        if (UI::SmartComponent* holder = SmartParentOf(*part))
        {
            // The panel is linked both as a smart child and as a JUCE child, so both links are cut
            // before the new slot takes it.
            holder->DetachSmartChild(part);
            holder->removeChildComponent(part);
        }
        part->setVisible(true);
        mPlaceholders[slot]->addChildComponent(part);
        mPlaceholders[slot]->AddSmartChild(part);
    }
}

void LayerPartsOrganizer::UpdateViewFromModel(std::uint32_t paramId)
{
    if (paramId != mParamIds[0])
        return;
    IParameterController& controller = GetParameterController(paramId);
    const std::vector<std::uint8_t> bytes = controller.GetData();
    // Data of the wrong size or with a repeated part is ignored, leaving the last accepted order
    // and layout in place.
    if (static_cast<std::int32_t>(bytes.size()) != controller.GetDataSize() || !IsValidOrder(bytes))
        return;
    std::copy(bytes.begin(), bytes.end(), mOrder.begin());
    ArrangeParts(mOrder);
    for (std::size_t slot = 0; slot < kParts; ++slot)
    {
        // With mOrder {0, 2, 1, 3}, slot 1 holds part 2, so role 3 (synth1-routing) receives 1 *
        // 0.33333334.
        const std::uint32_t routing = mParamIds[mOrder[slot] + 1u];
        if (routing != kNoParam)
            SetParamValue(routing, static_cast<float>(slot) * kSlotStep, false);
    }
}

void LayerPartsOrganizer::OnMouseDown(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    for (std::size_t part = 0; part < kParts; ++part)
    {
        // The null test matters because a missing icon is a null entry and would otherwise match a
        // null component. The index found is the part's number, not the slot it is shown in.
        if (component == nullptr || component != mDragIcons[part])
            continue;
        mDragIndex = part;
        mPendingOrder.assign(mOrder.begin(), mOrder.end());
        // Pressing at (30, 12) inside the panel gives (-30, -12), which puts the dragged image
        // exactly over the panel it was taken from.
        if (mParts[part] != nullptr)
            mSnapshotOffset = -event.getEventRelativeTo(mParts[part]).getPosition();
        return;
    }
}

void LayerPartsOrganizer::OnMouseDrag(UI::SmartComponent* component, const juce::MouseEvent&)
{
    // Mouse drags arrive continuously, so a drag already running must not be started again.
    if (isDragAndDropActive() || component == nullptr || component != mDragIcons[mDragIndex] ||
        mParts[mDragIndex] == nullptr)
        return;
    UI::SmartComponent* part = mParts[mDragIndex];
    const juce::Image snapshot = part->createComponentSnapshot({0, 0, part->getWidth(), part->getHeight()}, true, 1.0f);
    startDragging(juce::var(juce::String(GetName())), component, juce::ScaledImage(snapshot), false, &mSnapshotOffset,
                  nullptr);
}

void LayerPartsOrganizer::OnComponentDeleted(UI::SmartComponent* component)
{
    // Only the icon that goes: the others still hold this organiser as their listener.
    for (UI::SmartComponent*& icon : mDragIcons)
        if (icon == component)
            icon = nullptr;
}

void LayerPartsOrganizer::SetPartsInterceptClicks(bool children)
{
    // The first argument stays false in both cases: after a drag only the panel's children take
    // clicks again, not the panel itself.
    for (UI::SmartComponent* part : mParts)
        if (part != nullptr)
            part->setInterceptsMouseClicks(false, children);
}

void LayerPartsOrganizer::dragOperationStarted(const juce::DragAndDropTarget::SourceDetails&)
{
    // The slots under the pointer receive the drag, not the panels in them.
    SetPartsInterceptClicks(false);
}

void LayerPartsOrganizer::dragOperationEnded(const juce::DragAndDropTarget::SourceDetails&)
{
    SetPartsInterceptClicks(true);
}

int LayerPartsOrganizer::SlotIndex(const LayerPartPlaceholder& slot) const
{
    for (std::size_t i = 0; i < kParts; ++i)
        if (mPlaceholders[i] == &slot)
            return static_cast<int>(i);
    return -1;
}

void LayerPartsOrganizer::OnSlotEnter(LayerPartPlaceholder& slot)
{
    const int index = SlotIndex(slot);
    if (index < 0 || mPendingOrder.size() != kParts)
        return;
    // JUCE reports the exit from the old slot before the entry into the next, and the exit resets
    // the pending order, so previews do not pile up. Dragging part 3 onto slot 1 of {0, 1, 2, 3}
    // shows {0, 3, 1, 2}.
    const Order moved =
        MovedTo(GetPendingOrder(), static_cast<std::uint8_t>(mDragIndex), static_cast<std::size_t>(index));
    mPendingOrder.assign(moved.begin(), moved.end());
    ArrangeParts(moved);
}

void LayerPartsOrganizer::OnSlotExit(LayerPartPlaceholder& slot)
{
    if (SlotIndex(slot) < 0)
        return;
    mPendingOrder.assign(mOrder.begin(), mOrder.end());
    ArrangeParts(mOrder);
}

void LayerPartsOrganizer::OnSlotDrop(LayerPartPlaceholder& slot)
{
    if (SlotIndex(slot) < 0 || mPendingOrder.size() != kParts)
        return;
    // mOrder is left alone here; it follows when UpdateViewFromModel accepts the parameter's new
    // data.
    SetParamData(mParamIds[0], mPendingOrder.data(), static_cast<std::int32_t>(kParts), true);
}
} // namespace Veloran::JuceVeloranLib::Quillon
