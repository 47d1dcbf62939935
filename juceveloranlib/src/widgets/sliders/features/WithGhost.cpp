/*
 * Draws the distance between the main value and the slider's ghost value as a coloured segment.
 * The ghost value lives in the slider, so SetGhostValue only asks for a repaint and Paint reads
 * the number from there.
 */
#include "juceveloranlib/src/widgets/sliders/features/WithGhost.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/sliders/FeatureSupport.h"
#include "juceveloranlib/src/widgets/sliders/features/FeatureParams.h"

namespace Veloran::JuceVeloranLib
{
void WithGhost::AddAttributes(AttributeDefinitions& schema)
{
    AttributesHolder::DeclareMemberAttribute(schema, "ghost-color", &WithGhost::mGhostColour,
                                             AttributeValue(juce::Colour(0x3FFFFFFFu)));
}

void WithGhost::Init(const SliderFeatureInit& init)
{
    if (const XmlTools::Attribute* colour =
            DeclarativeUI::FindAttribute("ghost-color", init.mNode, FeatureSupport::StyleOf(init)))
        mGhostColour = ZColour::ColourFromAttribute(colour, init.mContext);
}

void WithGhost::SetGhostValue(std::uint32_t, float)
{
    GetSlider().repaint();
}

void WithGhost::Paint(juce::Graphics& g)
{
    ISlider& slider = GetSlider();
    const float ghost = slider.mGhostValue;
    // Below 0 (or not a number) there is no ghost.
    if (!(ghost >= 0.0f))
        return;
    const std::uint32_t main = slider.MainParamId();
    const float v = slider.ViewValue(main);
    // The length is signed: a main value of 0.6 and a ghost of 0.4 give -0.2, so the segment runs
    // down from the main value.
    slider.DrawValue(g, v, ghost - v, mGhostColour, FeatureParams::OverlayOf(slider, main), false);
}
} // namespace Veloran::JuceVeloranLib
