/*
 * Reacts to presets dragged across a component: it reports the drag through named signals, tints
 * itself, and asks for a dropped preset to be loaded into its slot. Entering and leaving are also
 * passed on to the enclosing mouse groups. Separately, StartDraggingPreset starts a timer-driven
 * fade of the drag colour. Tint, fade and paintOverChildren share mCurrentColour, so entering,
 * leaving and dropping stop the timer before they set the colour; otherwise the next fade step
 * would paint over it.
 */
#include "juceveloranlib/src/PresetBrowser/PresetList/DropPresetComponent.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultList.h"
#include "juceveloranlib/src/graphics/Drawable.h"

#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Null when the source component is gone or is not a preset source, so the result has to be
// tested.
IPresetDragSource* PresetSource(const juce::DragAndDropTarget::SourceDetails& details)
{
    return dynamic_cast<IPresetDragSource*>(details.sourceComponent.get());
}

// Starts at the parent, so the component itself is not visited, and climbs to the top: nested
// groups are told from the inside out.
template <class Visit>
void ForEachGroupAbove(juce::Component* component, Visit visit)
{
    for (juce::Component* parent = component->getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
        if (auto* group = dynamic_cast<DeclarativeUI::DropComponentMouseGroup*>(parent))
            visit(*group);
}
} // namespace

DropPresetComponent::DropPresetComponent(const std::string& name, std::int32_t slot, bool dragOnly)
    : SmartComponent(name), mDragColour(UnsetColour()), mNormalColour(UnsetColour()), mSlot(slot), mDragOnly(dragOnly),
      mCurrentColour(UnsetColour())
{
    mSlotToLoad = std::make_unique<StringIntSignal>();
    RegisterSignal("SlotToLoad", mSlotToLoad.get());
    mDragEnteredOnDragOnly = std::make_unique<IntSignal>();
    RegisterSignal("DragEnteredOnDragOnly", mDragEnteredOnDragOnly.get());
    mDragEnter = std::make_unique<VoidSignal>();
    RegisterSignal("DragEnter", mDragEnter.get());
    mDragExit = std::make_unique<VoidSignal>();
    RegisterSignal("DragExit", mDragExit.get());
    mDragIsOver = std::make_unique<IntSignal>();
    RegisterSignal("DragIsOver", mDragIsOver.get());
    RegisterSlot<void()>("StartDraggingPreset", std::function<void()>([this] { StartDraggingPreset(); }));
    RegisterSlot<void(int)>("DisableDropPreset", std::function<void(int)>([this](int v) { DisableDropPreset(v); }));
}

DropPresetComponent::~DropPresetComponent()
{
    stopTimer();
}

std::unique_ptr<DropPresetComponent> DropPresetComponent::Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    std::int32_t slot = 0;
    if (const XmlTools::Attribute* a = node != nullptr ? XmlTools::FindAttribute(node, "slot") : nullptr)
    {
        std::string text = DeclarativeUI::ValueOf(a);
        // The text may be the name of a string constant, whose value is then parsed in its place.
        if (const auto constant = context.mStringConstants.find(text); constant != context.mStringConstants.end())
            text = constant->second;
        std::size_t used = 0;
        // stoi stops at the first character that does not belong to the number: "12a" gives 12
        // with used = 2, and the comparison with the length 3 rejects it.
        slot = static_cast<std::int32_t>(std::stoi(text, &used, 10));
        if (used != text.size())
            throw std::invalid_argument(name + ": \"slot\" is not a decimal number: " + text);
    }
    // The presence of the attribute decides, not its value.
    const bool dragOnly = DeclarativeUI::FindAttribute("drag_only", node, style) != nullptr;
    auto area = std::make_unique<DropPresetComponent>(name, slot, dragOnly);
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute("fg_drag_color", node, style))
        area->mDragColour = juce::Colour(DeclarativeUI::ColourFromString(context, DeclarativeUI::ValueOf(a)));
    return area;
}

void DropPresetComponent::UpdateAfterChildrenLoading()
{
    // The colour to return to after a drag. A drag-only area is not tinted, so its colour stays
    // unset.
    if (!mDragOnly)
        mNormalColour = mForegroundColour;
}

bool DropPresetComponent::isInterestedInDragSource(const SourceDetails& details)
{
    IPresetDragSource* source = PresetSource(details);
    if (source == nullptr)
        return false;
    if (mDragOnly)
        return true;
    // The slot takes one preset, so a drag of two or more is refused. A prepared list is counted
    // directly; otherwise a negative count from the source is taken as 0.
    const std::size_t count = source->mHasPreparedPresets
                                  ? source->mPreparedPresets.size()
                                  : static_cast<std::size_t>(std::max(0, source->GetNbDraggedPresets()));
    return count == 1;
}

void DropPresetComponent::Tint(const juce::Colour& colour)
{
    mCurrentColour = colour;
    repaint();
}

void DropPresetComponent::itemDragEnter(const SourceDetails& details)
{
    if (!mDropEnabled || !isInterestedInDragSource(details))
        return;
    stopTimer();
    // A signal handler may delete this component, so the pointer is tested after an emission
    // before members are used again.
    const juce::Component::SafePointer<DropPresetComponent> alive(this);
    DeclarativeUI::EmitSignal(mDragEnter);
    if (alive != nullptr)
        DeclarativeUI::EmitSignal(mDragIsOver, 1);
    if (alive == nullptr)
        return;
    if (mDragOnly)
        DeclarativeUI::EmitSignal(mDragEnteredOnDragOnly, 1);
    else
        Tint(mDragColour);
    if (alive != nullptr)
        ForEachGroupAbove(this, [&](DeclarativeUI::DropComponentMouseGroup& group) { group.itemDragEnter(details); });
}

void DropPresetComponent::itemDragExit(const SourceDetails& details)
{
    if (!mDropEnabled || !isInterestedInDragSource(details))
        return;
    stopTimer();
    const juce::Component::SafePointer<DropPresetComponent> alive(this);
    DeclarativeUI::EmitSignal(mDragExit);
    if (alive != nullptr)
        DeclarativeUI::EmitSignal(mDragIsOver, 0);
    if (alive == nullptr)
        return;
    if (!mDragOnly)
        Tint(mNormalColour);
    ForEachGroupAbove(this, [&](DeclarativeUI::DropComponentMouseGroup& group) { group.itemDragExit(details); });
}

void DropPresetComponent::itemDropped(const SourceDetails& details)
{
    if (!mDropEnabled || mDragOnly || !isInterestedInDragSource(details))
        return;
    stopTimer();
    Tint(mNormalColour);
    IPresetDragSource* source = PresetSource(details);
    if (source == nullptr)
        return;
    const std::string path = source->GetDraggedPresetPath();
    VLOG("gui", 2, "drop on slot ", mSlot, " preset ", path);
    // Emitted last, so nothing of the component is used once a handler has run.
    if (!path.empty())
        DeclarativeUI::EmitSignal(mSlotToLoad, path, static_cast<int>(mSlot));
}

void DropPresetComponent::StartDraggingPreset()
{
    if (!mDropEnabled || mDragOnly)
        return;
    // Starts again from full strength, also when an earlier fade is still running.
    mFadeSteps = kFadeSteps;
    startTimer(kFirstFadeMs);
}

void DropPresetComponent::DisableDropPreset(int value)
{
    mDropEnabled = value < 1;
}

void DropPresetComponent::FadeStep()
{
    stopTimer();
    // Unsigned, so that the step after 0 ends the fade.
    if (!mDropEnabled || mDragOnly || static_cast<std::uint32_t>(mFadeSteps) > static_cast<std::uint32_t>(kFadeSteps))
        return;
    const double x = mDragColour.getAlpha() / 255.0 * mFadeSteps * 0.1;
    // With an opaque drag colour, step 10 gives x = 1 and alpha 255, step 4 gives 0.4 and 102, and
    // step 0 gives 0.
    const std::uint8_t alpha = x <= 0.0 ? 0 : x >= 1.0 ? 255 : static_cast<std::uint8_t>(juce::roundToInt(x * 255.0));
    Tint(mDragColour.withAlpha(alpha));
    // After step 0 this becomes -1, which the unsigned test above reads as far beyond kFadeSteps.
    // The timer started here then fires once more and is not started again.
    --mFadeSteps;
    startTimer(kFadeStepMs);
}

void DropPresetComponent::paintOverChildren(juce::Graphics& g)
{
    SmartComponent::paintOverChildren(g);
    // While the colour is unset nothing is drawn over the children, which is the lasting state of
    // a drag-only area.
    if (mDropEnabled && !IsUnset(mCurrentColour))
        DrawBackground(g, false, false, mCurrentColour, false);
}
} // namespace Veloran::JuceVeloranLib
