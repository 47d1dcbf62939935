/*
 * Draws a lamp from one parameter's value. Create reads the element's attributes and image, a
 * model update marks the value as received and asks for a repaint, and PaintBackground then reads
 * the value afresh from the controller, as an image's opacity or an inner disc's alpha.
 */
#include "juceveloranlib/src/widgets/indicators/Led.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

Led::Led(const std::string& name, UI::IParameterControllerGenerator* generator, std::uint32_t id)
    : SmartComponent(name), IViewControlled(generator, id, this)
{}

std::unique_ptr<UI::SmartComponent> Led::Create(const XmlTools::Node* node, const std::string& name,
                                                UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    auto led = std::make_unique<Led>(name, context.mControllerGenerator, params.mId);
    // The image is the element's own, never its style's.
    if (const XmlTools::Attribute* image = UI::FindAttribute("image", node, nullptr))
    {
        const std::string file = UI::SubstituteConstants(UI::ValueOf(image), context.mStringConstants);
        // An attribute that resolves to an empty name leaves the lamp on its discs; a named image
        // that can't be set throws, and the lamp made above is freed.
        if (!file.empty() && !led->SetDrawableImage("image", file, true))
            VELORAN_THROW("Can't find image " + file + " for Led " + name);
    }
    return led;
}

void Led::UpdateViewFromModel(std::uint32_t)
{
    // Set before the repaint, since painting returns early until the flag is true.
    mValueReceived = true;
    repaint();
}

juce::uint8 Led::InnerAlpha(float value)
{
    // Negated so that NaN, which fails the comparison, ends here and not in the rounding.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<juce::uint8>(juce::roundToInt(value * 255.0f));
}

void Led::PaintBackground(juce::Graphics& g)
{
    if (!mValueReceived || GetParamCount() == 0)
        return;
    const float v = GetParameterController(kNoParam).GetValue();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (const juce::Image& image = GetDrawableImage("image"); image.isValid())
    {
        SmartComponent::PaintBackground(g);
        g.setOpacity(std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f);
        g.drawImage(image, juce::Rectangle<float>(0.0f, 0.0f, w, h));
        return;
    }
    g.setColour(mBackgroundColour);
    g.fillEllipse(0.0f, 0.0f, w, h);
    // The inset is the width's on both axes.
    const float o = 0.15f * w;
    // withAlpha replaces the colour's own alpha. On a lamp of 40 by 20 the inset is 6, so the
    // inner disc is 28 by 8.
    g.setColour(mForegroundColour.withAlpha(InnerAlpha(v)));
    g.fillEllipse(o, o, w - 2.0f * o, h - 2.0f * o);
}
} // namespace Veloran::JuceVeloranLib
