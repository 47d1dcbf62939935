/*
 * Recomputes the alpha of the slider's background colour when the painted parameter changes, from
 * the distance between its view value and an origin. Init validates the settings and derives the
 * divisor that AlphaByteFor relies on, so it has to run before the first update if the attributes
 * differ from the defaults.
 */
#include "juceveloranlib/src/widgets/sliders/WithVaryingColor.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/widgets/sliders/FeatureSupport.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/WithVaryingColor";
}

void WithVaryingColor::AddAttributes(AttributeDefinitions& schema)
{
    AttributesHolder::DeclareMemberAttribute(schema, "min-alpha", &WithVaryingColor::mMinAlpha, AttributeValue(0.5));
    AttributesHolder::DeclareMemberAttribute(schema, "max-alpha", &WithVaryingColor::mMaxAlpha, AttributeValue(1.0));
    AttributesHolder::DeclareMemberAttribute(schema, "alpha-origin", &WithVaryingColor::mAlphaOrigin,
                                             AttributeValue(0.5));
}

void WithVaryingColor::Init(const SliderFeatureInit& init)
{
    using FeatureSupport::Message;
    mMinAlpha = static_cast<float>(FeatureSupport::Number(init, "min-alpha", 0.5));
    // Written as a negated range test so that NaN is rejected too.
    if (!(mMinAlpha >= 0.0f && mMinAlpha <= 1.0f))
        throw CException(Message(init, "WithVaryingColor", ": Invalid min alpha"), kSource, __LINE__);
    mMaxAlpha = static_cast<float>(FeatureSupport::Number(init, "max-alpha", 1.0));
    if (!(mMinAlpha >= 0.0f && mMaxAlpha <= 1.0f && mMaxAlpha >= mMinAlpha))
        throw CException(Message(init, "WithVaryingColor", ": Invalid max alpha"), kSource, __LINE__);
    mAlphaOrigin = static_cast<float>(FeatureSupport::Number(init, "alpha-origin", 0.5));
    if (!(mAlphaOrigin >= 0.0f && mAlphaOrigin <= 1.0f))
        throw CException(Message(init, "WithVaryingColor", ": Invalid alpha origin"), kSource, __LINE__);
    // Since the maximum is not below the minimum, this cannot be negative. The default settings
    // give max(0.5, 0.0) = 0.5.
    mDistanceNormaliser = std::max(mMaxAlpha - mAlphaOrigin, mAlphaOrigin - mMinAlpha);
}

std::uint8_t WithVaryingColor::AlphaByteFor(float v) const
{
    float b = std::abs(v - mAlphaOrigin) / mDistanceNormaliser;
    // The divisor is zero when origin, minimum and maximum coincide. Zero distance then yields
    // NaN, which is mapped to 0, and a larger distance yields infinity, which is clamped to 1.
    b = std::isnan(b) ? 0.0f : std::clamp(b, 0.0f, 1.0f);
    const float alpha = b * (mMaxAlpha - mMinAlpha) + mMinAlpha;
    if (!(alpha > 0.0f))
        return 0;
    if (alpha >= 1.0f)
        return 255;
    // With the defaults, a value of 0.75 gives b = 0.5 and alpha 0.75; 191.25 is then rounded to
    // 191.
    return static_cast<std::uint8_t>(std::nearbyint(alpha * 255.0f));
}

void WithVaryingColor::UpdateViewFromModel(std::uint32_t paramId)
{
    ISlider& slider = GetSlider();
    if (paramId != slider.PaintedParamId())
        return;
    const std::uint8_t alpha = AlphaByteFor(slider.ViewValue(paramId));
    // The colour channels are kept and the previous alpha is discarded, so repeated updates do not
    // accumulate.
    const juce::uint32 rgb = slider.mBackgroundColour.getARGB() & 0x00FFFFFFu;
    slider.mBackgroundColour = juce::Colour((static_cast<juce::uint32>(alpha) << 24) | rgb);
    slider.repaint();
}
} // namespace Veloran::JuceVeloranLib
