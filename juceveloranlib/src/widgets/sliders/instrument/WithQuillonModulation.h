#pragma once

#include "juceveloranlib/src/widgets/sliders/features/WithModulationDisplay.h"

#include <array>
#include <string_view>

namespace Veloran::JuceVeloranLib
{
class SoftKnob;

namespace Quillon
{
// The instrument's modulation sliders: the modulation display, and a look of
// their own while the selected source modulates them (background, text
// colour and, on knobs, the span outline), the normal look coming back when
// it stops. The modulation manager switches it through
// ModulationManagerDest::SetModulated, as for any modulation display. Its
// attributes are read, never declared: its composed types' schemas hold
// none of the modulation display's entries either.
class WithQuillonModulation : public WithModulationDisplay
{
public:
    static constexpr std::uint32_t kHooks = WithModulationDisplay::kHooks;
    // What the set-up reads: the modulation display's attributes and the look's.
    static constexpr auto kReadAttributes = FeatureAttributeCheck::Join(
        WithModulationDisplay::kAttributeNames,
        std::array<std::string_view, 3>{"show-span-outline-on-mod-on", "bg-color-on-mod-on", "text-color-on-mod-on"});

    static void AddAttributes(AttributeDefinitions&) {}
    // The composed slider's set-up hook.
    void Init(const SliderFeatureInit& init) { SetupFromAttributes(init); }
    // Reads both looks ("bg-color", "text-color" and, on knobs,
    // "show-span-outline" for the normal one; the same names with
    // "-on-mod-on" for the modulated one, each defaulting to the normal),
    // then sets up the modulation display, whose initial state applies the
    // matching look. Run after the view's set-up.
    void SetupFromAttributes(const SliderFeatureInit& init);
    // The modulation display's switch, then the look of the new state; the
    // look is set again on every call, even when the state is unchanged.
    void SetModulated(bool modulated) override;

    // The look while modulated ("…On") and otherwise. Without an attribute
    // the normal look is the slider's own after its view's set-up: a slider
    // that names no colours keeps them (no transparent text).
    bool mOutlineOn = false;
    bool mOutlineOff = false;
    juce::Colour mBackgroundOn;
    juce::Colour mBackgroundOff;
    juce::Colour mTextOn;
    juce::Colour mTextOff;

private:
    // The view as a knob (also the image and sliding knobs), else null.
    SoftKnob* mKnob = nullptr;
};
} // namespace Quillon
} // namespace Veloran::JuceVeloranLib
