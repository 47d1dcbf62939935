#pragma once

#include "juceveloranlib/src/widgets/sliders/SoftKnob.h"

namespace Veloran::JuceVeloranLib
{
// The knob whose thumb of fixed angular length slides along the ring track
// ("slidingknob"), in place of an arc growing from the start.
class SlidingKnob : public SoftKnob
{
public:
    enum ThumbPosition : std::int32_t
    {
        kThumbStandard = 0,
        kThumbCentered = 1,
        kThumbLeft = 2,
        kThumbRight = 3,
    };

    using SoftKnob::SoftKnob;

    static AttributeDefinitions BuildSlidingKnobAttributes(const AttributeDefinitions& knobSchema);
    const AttributeDefinitions& GetAttributeDefinitions() const override;
    static std::int32_t ParseThumbPosition(const std::string& text, const std::string& componentName);
    // A thumb has no fill to grow from the middle of the sweep.
    bool IsBipolar() const override { return false; }

    void InitFromAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context) override;
    void PaintBackground(juce::Graphics& g) override;
    // Where the thumb starts for a value (a fraction of the sweep) and its length.
    float ThumbStart(float value) const;
    float ThumbLength() const;

    float mThumbAngle = 0.15707964f;
    std::int32_t mThumbPosition = kThumbStandard;
};
} // namespace Veloran::JuceVeloranLib
