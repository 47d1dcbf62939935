#pragma once

#include "juceveloranlib/src/widgets/sliders/SoftKnob.h"

namespace Veloran::JuceVeloranLib
{
// The soft knob with images in place of the vector centre ("softimageknob"):
// a centre image and its hover variant, a tinted background image and an
// image shown while the pointer is on the ring band.
class SoftImageKnob : public SoftKnob
{
public:
    using SoftKnob::SoftKnob;

    static AttributeDefinitions BuildSoftImageKnobAttributes(const AttributeDefinitions& knobSchema);
    const AttributeDefinitions& GetAttributeDefinitions() const override;

    void InitFromAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context) override;
    void UpdateAfterChildrenLoading() override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void DrawBackgroundImage(juce::Graphics& g) override;
    void DrawCenter(juce::Graphics& g, bool centreHovered) override;
    // Where the centre image goes, following the component's height.
    juce::Rectangle<int> GetCenterImageBounds() const;

    juce::Colour mBackgroundImageColour{0x00FFFFFFu};
    juce::Colour mSpanHoverImageColour{0x00FFFFFFu};
    std::int32_t mCenterImageX = 0;
    std::int32_t mCenterImageY = 0;
    std::int32_t mCenterImageW = -1;
    std::int32_t mCenterImageH = -1;
};
} // namespace Veloran::JuceVeloranLib
