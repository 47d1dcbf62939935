#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"
#include "juceveloranlib/src/widgets/Slider.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A stand-in drawn like a knob at a value of its own, so an animation can
// sweep it without touching the knob or its parameter.
class FakeSlider : public UI::SmartComponent
{
public:
    explicit FakeSlider(Slider& slider);
    void PaintBackground(juce::Graphics& g) override;
    Slider* GetSlider() const { return mSlider.getComponent(); }

    float mTarget = 0.0f;
    float mStart = 1.0f;
    float mValue = 1.0f;

private:
    juce::Component::SafePointer<Slider> mSlider;
};

// A stand-in that paints the background of a component.
class FakeComponent : public UI::SmartComponent
{
public:
    explicit FakeComponent(UI::SmartComponent& component);
    void PaintBackground(juce::Graphics& g) override;
    UI::SmartComponent* GetComponent() const { return mComponent.getComponent(); }

private:
    juce::Component::SafePointer<UI::SmartComponent> mComponent;
};

// Plays a short "show" or "hide" sweep of knobs and a fade of components
// ("knob-mover") with fakes in a container shown over the real controls,
// on a timer. Message thread.
class KnobMover : public NonVisualAction, public UI::Slots, public UI::Signals, public juce::Timer
{
public:
    KnobMover(const std::string& title, UI::SmartComponent* container, std::int32_t durationMs, std::int32_t stepCount,
              std::string type);
    ~KnobMover() override;

    static std::unique_ptr<KnobMover> Create(const XmlTools::Node* node, const std::string& title,
                                             UI::UIBuilder& builder);
    void GetComponents(const XmlTools::Node* node, UI::UIBuilder& builder);
    void Start();

    void timerCallback() override;
    void OnComponentDeleted(UI::SmartComponent* component) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    void DestroyFakes();

    UI::SmartComponent* mContainer;
    std::int32_t mDurationMs;
    std::int32_t mStepCount;
    std::string mType;
    std::vector<std::unique_ptr<FakeSlider>> mFakeSliders;
    std::vector<std::unique_ptr<FakeComponent>> mFakeComponents;
    std::int32_t mStep = 0;
    UI::SignalType<UI::e_void_void> mEndedSignal;
    UI::SignalType<UI::e_void_void> mLastStepSignal;
};
} // namespace Veloran::JuceVeloranLib
