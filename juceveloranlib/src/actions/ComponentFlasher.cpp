/*
 * Fades one colour attribute of each registered component towards a flash colour and back, one
 * step per timer tick. Create reads timing, default colour and components from XML, and
 * AddComponent turns each component into an entry of mEntries. FlashComponents and FlashComponent
 * end a running flash, set the shared mStep and mFadingIn, paint the first step and start the
 * timer. timerCallback then moves that one step counter for all active entries, while FinishFlash
 * stops early and puts the own colours back.
 */
#include "juceveloranlib/src/actions/ComponentFlasher.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace
{
const char* const kElement = "component-flasher";

// rate x time / 1000 in whole steps, without the overflow of 32-bit products.
std::uint32_t StepsOf(std::int32_t rate, std::int32_t milliseconds)
{
    // Both arguments must be 0 or above, which Create checks before calling. 20 per second for
    // 1000 ms gives 20 steps; 20 for 40 ms gives 800 / 1000, which is cut to 0.
    const std::uint64_t steps = static_cast<std::uint64_t>(rate) * static_cast<std::uint64_t>(milliseconds) / 1000u;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(steps, std::numeric_limits<std::uint32_t>::max()));
}

juce::Colour Interpolated(juce::Colour own, juce::Colour flash, float proportion)
{
    return own.interpolatedWith(flash, proportion);
}
} // namespace

ComponentFlasher::ComponentFlasher(const std::string& name, const ComponentFlasherAttributes& attributes)
    : NonVisualAction(name), ComponentFlasherAttributes(attributes)
{
    RegisterSlot("FinishFlash", std::function<void()>([this] { FinishFlash(); }));
    RegisterSlot("FlashComponents", std::function<void()>([this] { FlashComponents(); }));
    // The int is ignored; this form lets a signal that carries an int start the same flash.
    RegisterSlot("FlashComponentsInt", std::function<void(int)>([this](int) { FlashComponents(); }));
}

ComponentFlasher::~ComponentFlasher()
{
    // Stops the ticks before mEntries is destroyed, as timerCallback walks that map.
    stopTimer();
}

std::unique_ptr<ComponentFlasher> ComponentFlasher::Create(const XmlTools::Node* node, const std::string& title,
                                                           UI::UIBuilder& builder)
{
    UI::BuildContext& context = builder.GetBuildContext();
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    ComponentFlasherAttributes attributes;
    attributes.mRefreshRate =
        UI::GetAttributeOrDefault<int>("refresh-rate", node, nullptr, 20, context.mNumericConstants);
    const int fadeIn = UI::GetAttributeOrDefault<int>("fade-in", node, nullptr, 0, context.mNumericConstants);
    const int fadeOut = UI::GetAttributeOrDefault<int>("fade-out", node, nullptr, 1000, context.mNumericConstants);
    // A rate of 0 or below has no timer period, and a negative time would
    // wrap to billions of steps: a flash that never ends.
    if (attributes.mRefreshRate <= 0)
        VELORAN_THROW("[ComponentFlasher] " + title + ": refresh-rate must be above 0");
    if (fadeIn < 0 || fadeOut < 0)
        VELORAN_THROW("[ComponentFlasher] " + title + ": fade-in and fade-out can't be negative");
    attributes.mFadeInSteps = StepsOf(attributes.mRefreshRate, fadeIn);
    // At least one step, because the fade-out count is the divisor in StartEntry and
    // timerCallback, and a short fade can round down to 0. A fade-in of 0 steps is allowed: the
    // flash then starts at full strength.
    attributes.mFadeOutSteps = std::max<std::uint32_t>(1u, StepsOf(attributes.mRefreshRate, fadeOut));
    if (const XmlTools::Attribute* colour = node->first_attribute("flash-color"))
    {
        const juce::Colour c = ZColour::ColourFromAttribute(colour, context);
        // The alpha becomes the strength and the colour itself is made opaque. An alpha of 128
        // gives 128 / 255, about 0.5, so the peak of the flash lies halfway between own and flash
        // colour.
        attributes.mFlashStrength = static_cast<float>(c.getAlpha()) / 255.0f;
        attributes.mFlashColour = c.withAlpha(static_cast<juce::uint8>(255));
    }
    if (const XmlTools::Attribute* refresh = UI::FindAttribute("refresh-comp-color-on-flash", node, style))
        attributes.mRefreshColourOnFlash = XmlTools::GetBoolAttribute(refresh, kElement, context.mNumericConstants);

    // The attributes must be complete here, since AddComponent copies the default colour and
    // strength into each entry that has none of its own.
    auto flasher = std::make_unique<ComponentFlasher>(title, attributes);
    UI::ForEachChildNode(node, context, [&](const XmlTools::Node* child) {
        if (UI::NameOf(child) != "smartcomponent")
            return;
        const std::string name = ActionSupport::RequiredAttribute(child, "title", builder);
        UI::SmartComponent* component = builder.FindComponent(name);
        if (component == nullptr)
            VELORAN_THROW("[ComponentFlasher] Unknown component " + name);
        std::string flashType;
        if (!ActionSupport::Attribute(child, "flash-type", flashType))
            VELORAN_THROW("Attribute (flash-type) required not defined");
        const auto& definitions = component->GetAttributeDefinitions().mDefinitions;
        const auto found = definitions.find(flashType);
        if (found == definitions.end())
            VELORAN_THROW("[ComponentFlasher] Unknown flash-type in component-flasher " + title + ": " + flashType);
        // A flash both reads and writes the attribute, so it needs a getter as well as a setter.
        if (found->second.mType != kColour || (found->second.mFlags & kAttributeReadOnly) != 0 ||
            !found->second.mSetter || !found->second.mGetter)
            VELORAN_THROW("[ComponentFlasher] Attribute " + flashType + " for SmartComponent " + component->GetName() +
                          " is not a color or is read only");
        juce::Colour colour(kNoOwnColour);
        if (const XmlTools::Attribute* own = child->first_attribute("flash-color"))
            colour = ZColour::ColourFromAttribute(own, context);
        flasher->AddComponent(component, flashType, colour);
    });
    return flasher;
}

void ComponentFlasher::AddComponent(UI::SmartComponent* component, const std::string& attribute, juce::Colour colour)
{
    if (component == nullptr)
        return;
    Entry entry;
    entry.mAttribute = attribute;
    if (colour.getARGB() == kNoOwnColour)
    {
        // Taken over by value: a later change of the flasher's default does not reach this entry.
        entry.mFlashColour = mFlashColour;
        entry.mFlashStrength = mFlashStrength;
    }
    else
    {
        entry.mFlashStrength = static_cast<float>(colour.getAlpha()) / 255.0f;
        entry.mFlashColour = colour.withAlpha(static_cast<juce::uint8>(255));
    }
    // This colour is what the flash returns to when mRefreshColourOnFlash is off and
    // FlashComponents starts it.
    entry.mOwnColour = ReadColour(*component, attribute);
    entry.mCurrentColour = entry.mOwnColour;
    mEntries.insert_or_assign(component, entry);
    // The map is keyed by a plain pointer that it does not own; OnComponentDeleted is where the
    // entry is dropped again.
    component->AddListener(this);
}

juce::Colour ComponentFlasher::ReadColour(UI::SmartComponent& component, const std::string& attribute)
{
    return component.GetAttribute(attribute).ToColour();
}

void ComponentFlasher::WriteColour(UI::SmartComponent& component, const std::string& attribute, juce::Colour colour)
{
    component.SetAttribute(attribute, AttributeValue(colour));
    component.repaint();
}

// Paints the entry at the current mStep and marks it active, so mStep and mFadingIn must be set
// before the call. mCurrentColour keeps what was written, for timerCallback to compare with.
void ComponentFlasher::StartEntry(UI::SmartComponent& component, Entry& entry, bool readOwnColour)
{
    if (readOwnColour)
        entry.mOwnColour = ReadColour(component, entry.mAttribute);
    const float d = static_cast<float>(mFadingIn ? mFadeInSteps : mFadeOutSteps);
    entry.mCurrentColour =
        Interpolated(entry.mOwnColour, entry.mFlashColour, static_cast<float>(mStep) * entry.mFlashStrength / d);
    entry.mActive = true;
    WriteColour(component, entry.mAttribute, entry.mCurrentColour);
}

void ComponentFlasher::StartTimerAtRate()
{
    // The period is cut to whole milliseconds: a rate of 20 gives 50 ms, a rate of 30 gives 33 ms.
    startTimer(static_cast<int>(1000.0f / static_cast<float>(mRefreshRate)));
}

void ComponentFlasher::FlashComponents()
{
    // Must come before StartEntry: it puts the own colours back, and otherwise a half-faded colour
    // would be read as the own colour and kept.
    FinishFlash();
    if (mFadeInSteps != 0)
    {
        mStep = 0;
        mFadingIn = true;
    }
    else
    {
        // Without a fade-in the count starts at the top, so the first colour has the proportion
        // mFadeOutSteps / mFadeOutSteps times the strength: the full flash.
        mStep = mFadeOutSteps;
        mFadingIn = false;
    }
    for (auto& [component, entry] : mEntries)
        StartEntry(*component, entry, mRefreshColourOnFlash);
    StartTimerAtRate();
}

void ComponentFlasher::FlashComponent(UI::SmartComponent* component)
{
    // Looked up before FinishFlash, so that a call for an unknown component leaves a running flash
    // alone.
    const auto found = mEntries.find(component);
    if (found == mEntries.end())
        return;
    FinishFlash();
    if (mFadeInSteps != 0)
    {
        mStep = 0;
        mFadingIn = true;
    }
    else
    {
        mStep = mFadeOutSteps;
        mFadingIn = false;
    }
    // The own colour is read afresh here whatever mRefreshColourOnFlash says. The other entries
    // stay inactive and timerCallback passes over them.
    StartEntry(*component, found->second, true);
    StartTimerAtRate();
}

void ComponentFlasher::FinishFlash()
{
    stopTimer();
    mStep = 0;
    // Entries that already left the flash are not written, so a colour set by someone else in the
    // meantime stays.
    for (auto& [component, entry] : mEntries)
        if (entry.mActive)
        {
            entry.mActive = false;
            WriteColour(*component, entry.mAttribute, entry.mOwnColour);
        }
}

// Advances the fade by one step. With 4 fade-in and 20 fade-out steps the proportions run 1/4,
// 2/4, 3/4, 4/4, then 19/20 down to 0/20, each times the strength. The tick after 0 stops the
// timer.
void ComponentFlasher::timerCallback()
{
    // The turn to fading out happens in the same tick as the first step down, so the peak is not
    // shown twice.
    if (mFadingIn && mStep >= mFadeInSteps)
    {
        mFadingIn = false;
        mStep = mFadeOutSteps;
    }
    float d = 1.0f;
    if (mFadingIn)
    {
        ++mStep;
        d = static_cast<float>(mFadeInSteps);
    }
    else
    {
        if (mStep == 0)
        {
            stopTimer();
            return;
        }
        --mStep;
        d = static_cast<float>(mFadeOutSteps);
    }
    for (auto& [component, entry] : mEntries)
    {
        // The attribute must still hold the colour written last; this is how a change from outside
        // is noticed.
        if (entry.mActive && ReadColour(*component, entry.mAttribute) == entry.mCurrentColour)
        {
            entry.mCurrentColour = Interpolated(entry.mOwnColour, entry.mFlashColour,
                                                static_cast<float>(mStep) * entry.mFlashStrength / d);
            WriteColour(*component, entry.mAttribute, entry.mCurrentColour);
            // Step 0 has just written the own colour, so nothing is left for FinishFlash to
            // restore.
            if (!mFadingIn && mStep == 0)
                entry.mActive = false;
        }
        else
        {
            // Someone else changed the colour: that component leaves the flash.
            entry.mActive = false;
        }
    }
}

void ComponentFlasher::OnComponentDeleted(UI::SmartComponent* component)
{
    mEntries.erase(component);
    // With no entries left there is nothing to fade, so the timer need not run on to step 0.
    if (mEntries.empty())
        stopTimer();
}
} // namespace Veloran::JuceVeloranLib
