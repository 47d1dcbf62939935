#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
struct ComponentFlasherAttributes
{
    juce::Colour mFlashColour{0xFFFFFFFFu};
    float mFlashStrength = 1.0f;
    std::uint32_t mFadeInSteps = 0;
    std::uint32_t mFadeOutSteps = 20;
    std::int32_t mRefreshRate = 20;
    std::uint32_t mStep = 0;
    bool mFadingIn = true;
    bool mRefreshColourOnFlash = true;
};

// Draws attention to components by fading one colour attribute of each
// towards a flash colour and back ("component-flasher"), on a timer.
// Message thread.
class ComponentFlasher : public NonVisualAction, public UI::Slots, public juce::Timer, public ComponentFlasherAttributes
{
public:
    // The colour that stands for "no colour of its own" in AddComponent.
    static constexpr std::uint32_t kNoOwnColour = 0x00FFFFFFu;

    ComponentFlasher(const std::string& name, const ComponentFlasherAttributes& attributes);
    ~ComponentFlasher() override;

    static std::unique_ptr<ComponentFlasher> Create(const XmlTools::Node* node, const std::string& title,
                                                    UI::UIBuilder& builder);

    // Adds or replaces the component's entry; attribute names one of its colour attributes.
    void AddComponent(UI::SmartComponent* component, const std::string& attribute, juce::Colour colour);
    void FlashComponents();
    void FlashComponent(UI::SmartComponent* component);
    void FinishFlash();

    void timerCallback() override;
    void OnComponentDeleted(UI::SmartComponent* component) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    struct Entry
    {
        std::string mAttribute;
        juce::Colour mFlashColour;
        float mFlashStrength = 1.0f;
        juce::Colour mOwnColour;
        juce::Colour mCurrentColour;
        bool mActive = false;
    };

    static juce::Colour ReadColour(UI::SmartComponent& component, const std::string& attribute);
    static void WriteColour(UI::SmartComponent& component, const std::string& attribute, juce::Colour colour);
    void StartEntry(UI::SmartComponent& component, Entry& entry, bool readOwnColour);
    void StartTimerAtRate();

    std::map<UI::SmartComponent*, Entry> mEntries;
};
} // namespace Veloran::JuceVeloranLib
