/*
 * Keeps a chain of effect slots consistent while the user, the host or a preset load changes their
 * parameters. Create checks the XML and builds the widget, then UpdateAfterChildrenLoading sorts
 * the children into panels per slot and records each slot's value. From then on
 * UpdateViewFromModel sends a slot's change to SlotChanged, which swaps duplicates, and the stop
 * marker to EndOfLoad, which fills empty slots. Both paths finish in UpdateVisibility. The current
 * effect is read from the controllers, while mSlotValues remembers the value before a change.
 */
#include "juceveloranlib/src/widgets/screens/Stomps.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/widgets/screens/ScreenGeometry.h"

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "Stomps.cpp";

// Needs 0 <= count <= ids.size(), or the range runs past the end; Create checks this before it
// constructs a Stomps.
std::vector<std::uint32_t> FirstIds(const std::vector<std::uint32_t>& ids, int count)
{
    return std::vector<std::uint32_t>(ids.begin(), ids.begin() + count);
}
} // namespace

// mSlotIds and mPanels get the same length, so one slot number indexes both. The ids after the
// first slotCount are not slots and matter only if their title is one of the two markers.
Stomps::Stomps(const std::string& name, UI::IParameterControllerGenerator* generator,
               const std::vector<std::uint32_t>& ids, const std::vector<std::string>& titles, int slotCount)
    : SmartComponent(name), IViewControlled(generator, ids, this), mSlotIds(FirstIds(ids, slotCount)),
      mPanels(static_cast<std::size_t>(slotCount))
{
    // Ids and titles pair up by position, so the shorter list ends the search. A marker that is
    // not found stays kUnset.
    for (std::size_t i = 0; i < ids.size() && i < titles.size(); ++i)
    {
        if (titles[i] == "Stop Loading Stomps")
            mStopLoadingId = ids[i];
        else if (titles[i] == "Start Loading Stomps")
            mStartLoadingId = ids[i];
    }
}

std::unique_ptr<UI::SmartComponent> Stomps::Create(const XmlTools::Node* node, const std::string& name,
                                                   UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    std::vector<std::uint32_t> ids = params.mIds;
    // A stomps element with a single param attribute becomes a list of one id, good for at most
    // one slot.
    if (ids.empty() && params.mId != UI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    const XmlTools::Attribute* effects = node->first_attribute("nb-effects");
    if (effects == nullptr)
        throw CException("Attribute (nb-effects) required not defined", kSource, __LINE__);
    const int slotCount = UI::GetRequiredAttributeAs<int>("nb-effects", node, nullptr, context.mNumericConstants, name);
    // Every slot reads its own parameter.
    if (slotCount < 0 || static_cast<std::size_t>(slotCount) > ids.size())
        throw CException(name + ": nb-effects (" + std::to_string(slotCount) + ") is more than the " +
                             std::to_string(ids.size()) + " parameters of the stomps",
                         kSource, __LINE__);
    auto stomps = std::make_unique<Stomps>(name, context.mControllerGenerator, ids, params.mTitles, slotCount);
    // Without the attribute mEmptyIndex stays -1 and item 0 counts as an ordinary effect.
    if (node->first_attribute("empty-index") != nullptr)
        stomps->SetEmptyIndex(
            UI::GetRequiredAttributeAs<int>("empty-index", node, nullptr, context.mNumericConstants, name));
    return stomps;
}

// Runs once the children exist, as the panels are found by name among them. A child whose name
// StompPanelSlot rejects, such as a cable, is left as it is.
void Stomps::UpdateAfterChildrenLoading()
{
    const int slots = static_cast<int>(mSlotIds.size());
    for (unsigned i = 0; i < GetSmartChildCount(); ++i)
    {
        SmartComponent* child = GetSmartChild(i);
        const int slot = ScreenGeometry::StompPanelSlot(child->getName().toStdString(), slots);
        if (slot < 0)
            continue;
        // A panel's position in this list is its effect's item index, so the XML must list each
        // slot's panels in the order of the parameter's items.
        mPanels[static_cast<std::size_t>(slot)].push_back(child);
        child->setVisible(false);
        child->setAlwaysOnTop(true);
    }
    // SlotChanged needs a value from before the first change, or the first swap would hand over 0.
    for (std::uint32_t id : mSlotIds)
        mSlotValues[id] = GetParameterController(id).GetValue();
    // Set only when panels and values are in place; before that, UpdateViewFromModel ignores
    // changes and resized leaves the panels alone.
    mLoaded = true;
    // Each slot shows its effect from the start, not only after a first resize.
    UpdateVisibility();
}

void Stomps::resized()
{
    SmartComponent::resized();
    // A new size only shows the panels again: it is no preset load.
    if (mLoaded && !mSlotIds.empty())
        UpdateVisibility();
}

int Stomps::EffectIndex(std::size_t slot)
{
    return GetParameterController(mSlotIds[slot]).GetDiscreteValueIndex();
}

bool Stomps::IsHeld(int effect)
{
    for (std::size_t slot = 0; slot < mSlotIds.size(); ++slot)
        if (EffectIndex(slot) == effect)
            return true;
    return false;
}

void Stomps::UpdateViewFromModel(std::uint32_t id)
{
    // The kUnset test matters when a marker is missing: its id is kUnset too, and such an id would
    // otherwise pass for the marker.
    if (!mLoaded || id == kUnset)
        return;
    // Any report on a marker counts, whatever its value.
    if (id == mStartLoadingId)
        mLoading = true;
    else if (id == mStopLoadingId)
    {
        // The panels are refreshed after EndOfLoad because it can give slots new effects.
        mLoading = false;
        EndOfLoad();
        UpdateVisibility();
        return;
    }
    for (std::size_t slot = 0; slot < mSlotIds.size(); ++slot)
        if (mSlotIds[slot] == id)
        {
            SlotChanged(slot, id);
            return;
        }
}

// Called when the slot's controller already has the new value and mSlotValues[id] still has the
// old one; the swap depends on that difference.
void Stomps::SlotChanged(std::size_t slot, std::uint32_t id)
{
    const int k = EffectIndex(slot);
    const std::vector<SmartComponent*>& panels = mPanels[slot];
    SmartComponent* panel =
        k >= 0 && static_cast<std::size_t>(k) < panels.size() ? panels[static_cast<std::size_t>(k)] : nullptr;
    // The last child of the chosen panel is switched on if it is a Button. During a preset load it
    // is left alone.
    if (!mLoading && panel != nullptr)
        if (auto* button = dynamic_cast<Button*>(panel->FindChild(panel->GetLastChildName(), false)))
            button->SetToggleState(true);
    if (k != mEmptyIndex)
    {
        // Example: slot 1 goes from 0.5 to 1 while slot 2 holds 1. The previous value is 0.5, so
        // slot 2 is set to 0.5 and the two have traded effects.
        const float previous = mSlotValues[id];
        for (std::size_t other = 0; other < mSlotIds.size(); ++other)
        {
            if (other == slot || EffectIndex(other) != k)
                continue;
            // Recorded before SetValue, so the map is already right if the controller reports back
            // to this view during the call.
            mSlotValues[mSlotIds[other]] = previous;
            IParameterController& controller = GetParameterController(mSlotIds[other]);
            controller.BeginEdit();
            controller.SetValue(previous, false);
            controller.EndEdit();
        }
    }
    // Must come after the old value has been read above, which it overwrites.
    mSlotValues[id] = GetParameterController(id).GetValue();
    UpdateVisibility();
}

// Gives each empty slot the lowest effect that no slot holds, then resets the controls of the
// effects still free. Effects that the preset itself placed keep their settings.
void Stomps::EndOfLoad()
{
    for (std::size_t slot = 0; slot < mSlotIds.size(); ++slot)
    {
        if (EffectIndex(slot) != mEmptyIndex)
            continue;
        IParameterController& controller = GetParameterController(mSlotIds[slot]);
        const int count = controller.GetParamNbDiscreteValues();
        for (int j = 0; j < count; ++j)
        {
            // IsHeld asks the controllers again, so this relies on SetValue taking effect at once;
            // otherwise two empty slots could get the same effect.
            if (j == mEmptyIndex || IsHeld(j))
                continue;
            // With three items, item 1 becomes 1 / 2 = 0.5.
            const float value = ScreenGeometry::DiscreteValue(j, count);
            mSlotValues[mSlotIds[slot]] = value;
            controller.SetValue(value, false);
            ResetPanelControls(j);
            break;
        }
    }
    if (mSlotIds.empty())
        return;
    // The first slot's item count stands for all slots, which assumes that they offer the same
    // effects.
    const int count = GetParameterController(mSlotIds.front()).GetParamNbDiscreteValues();
    for (int j = 0; j < count; ++j)
        if (j != mEmptyIndex && !IsHeld(j))
            ResetPanelControls(j);
}

void Stomps::ResetPanelControls(int effect)
{
    // Only the first slot's panels are searched for controls, whichever slot the effect sits in.
    // An effect without a panel there has nothing to reset.
    if (mPanels.empty() || effect < 0 || static_cast<std::size_t>(effect) >= mPanels.front().size())
        return;
    SmartComponent* panel = mPanels.front()[static_cast<std::size_t>(effect)];
    // Each view's own reset: a view that holds bound views resets them too.
    for (unsigned i = 0; i < panel->GetSmartChildCount(); ++i)
        if (auto* view = dynamic_cast<UI::IViewControlled*>(panel->GetSmartChild(i)))
            view->ResetAllParams(true);
}

void Stomps::UpdateVisibility()
{
    // Hiding everything first leaves at most one panel visible per slot, and none when the slot's
    // item has no panel.
    for (const auto& panels : mPanels)
        for (SmartComponent* panel : panels)
            panel->setVisible(false);
    for (std::size_t slot = 0; slot < mSlotIds.size(); ++slot)
    {
        const int k = EffectIndex(slot);
        if (k >= 0 && static_cast<std::size_t>(k) < mPanels[slot].size())
            mPanels[slot][static_cast<std::size_t>(k)]->setVisible(true);
    }
}

StompCable::StompCable(const std::string& name, int fromSlot, int toSlot)
    : SmartComponent(name), mFromSlot(fromSlot), mToSlot(toSlot)
{}

std::unique_ptr<UI::SmartComponent> StompCable::Create(const XmlTools::Node* node, const std::string& name,
                                                       UI::UIBuilderContext& context)
{
    for (const char* required : {"from-slot", "to-slot"})
        if (node->first_attribute(required) == nullptr)
            throw CException(std::string("Attribute (") + required + ") required not defined", kSource, __LINE__);
    const int from = UI::GetRequiredAttributeAs<int>("from-slot", node, nullptr, context.mNumericConstants, name);
    const int to = UI::GetRequiredAttributeAs<int>("to-slot", node, nullptr, context.mNumericConstants, name);
    return std::make_unique<StompCable>(name, from, to);
}
} // namespace Veloran::JuceVeloranLib
