/*
 * Captures two looks from a slider's attributes and swaps them as modulation goes on and off.
 * Set-up fills the stored colours and outline flags before it hands over to the modulation
 * display. From then on SetModulated copies the matching set into the slider, so those fields must
 * be filled before its first call.
 */
#include "juceveloranlib/src/widgets/sliders/instrument/WithQuillonModulation.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/sliders/FeatureSupport.h"
#include "juceveloranlib/src/widgets/sliders/SoftKnob.h"

namespace Veloran::JuceVeloranLib::Quillon
{
void WithQuillonModulation::SetupFromAttributes(const SliderFeatureInit& init)
{
    ISlider& slider = GetSlider();
    const XmlTools::Node* style = FeatureSupport::StyleOf(init);
    const auto colour = [&](std::string_view name, juce::Colour fallback) {
        if (const XmlTools::Attribute* attribute = DeclarativeUI::FindAttribute(name, init.mNode, style))
            return ZColour::ColourFromAttribute(attribute, init.mContext);
        return fallback;
    };
    mKnob = dynamic_cast<SoftKnob*>(&slider);
    if (mKnob != nullptr)
    {
        // The normal outline is whatever the knob shows at this moment, so set-up must not run
        // while the modulated look is applied.
        mOutlineOff = mKnob->mShowSpanOutline;
        mOutlineOn = FeatureSupport::Flag(init, "show-span-outline-on-mod-on", mOutlineOff);
    }
    mBackgroundOff = colour("bg-color", slider.mBackgroundColour);
    // Fallbacks chain: with neither attribute given, both backgrounds equal the slider's own
    // colour and switching changes nothing.
    mBackgroundOn = colour("bg-color-on-mod-on", mBackgroundOff);
    mTextOff = colour("text-color", slider.mTextColour);
    mTextOn = colour("text-color-on-mod-on", mTextOff);
    // Last: its initial state comes through SetModulated, with the looks above.
    WithModulationDisplay::Init(init);
}

void WithQuillonModulation::SetModulated(bool modulated)
{
    WithModulationDisplay::SetModulated(modulated);
    ISlider& slider = GetSlider();
    bool changed = false;
    if (mKnob != nullptr)
    {
        const bool outline = modulated ? mOutlineOn : mOutlineOff;
        // Compared before the write below, since afterwards the two would match and no repaint
        // would follow.
        changed = mKnob->mShowSpanOutline != outline;
        mKnob->mShowSpanOutline = outline;
    }
    const juce::Colour background = modulated ? mBackgroundOn : mBackgroundOff;
    const juce::Colour text = modulated ? mTextOn : mTextOff;
    changed = changed || slider.mBackgroundColour != background || slider.mTextColour != text;
    slider.mBackgroundColour = background;
    slider.SetTextColour(text);
    if (changed)
        slider.repaint();
}
} // namespace Veloran::JuceVeloranLib::Quillon
