#pragma once

#include "juceveloranlib/src/widgets/sliders/SliderFeature.h"

namespace Veloran::JuceVeloranLib
{
// Copies the edited value into the parameter titled "secondary" once, at the
// release (and the edited parameter's default at a double click).
class WithNotifyOnMouseUp : public SliderFeature
{
public:
    static constexpr std::uint32_t kHooks = kHookInit | kHookOnMouseAction;

    void Init(const SliderFeatureInit& init);
    bool OnMouseAction(std::int32_t phase, const juce::MouseEvent& event, std::uint32_t& paramId);

    std::int32_t mSecondaryIndex = 0;
};

// Holds the parameter titled "mouse-down-param" at 1 while the button is down.
class WithMouseDownParam : public SliderFeature
{
public:
    static constexpr std::uint32_t kHooks = kHookInit | kHookOnMouseAction | kHookRelease;

    void Init(const SliderFeatureInit& init);
    bool OnMouseAction(std::int32_t phase, const juce::MouseEvent& event, std::uint32_t& paramId);
    // A slider destroyed while pressed does not leave the parameter at 1.
    void Release();

    std::int32_t mMouseDownIndex = 0;
    // A press set the parameter and no release has cleared it yet.
    bool mHeld = false;

private:
    void Write(float value);
};

// Hides the slider while its value sits at the default: an overlay in the
// hiding colour, or a transparent component in component mode.
class WithHideOnDefaultValue : public SliderFeature
{
public:
    static constexpr std::uint32_t kHooks = kHookAddAttributes | kHookInit | kHookUpdateViewFromModel | kHookPaint;

    static void AddAttributes(AttributeDefinitions& schema);
    void Init(const SliderFeatureInit& init);
    void UpdateViewFromModel(std::uint32_t paramId);
    void Paint(juce::Graphics& g);
    // The painted parameter sits exactly at its stored default (reversed or not).
    bool IsAtDefault();

    juce::Colour mHidingColour{0xFF555555u};
    bool mComponentMode = false;
};

// The empty feature of the set without features.
class WithNoFeature : public SliderFeature
{
public:
    static constexpr std::uint32_t kHooks = 0;
};
} // namespace Veloran::JuceVeloranLib
