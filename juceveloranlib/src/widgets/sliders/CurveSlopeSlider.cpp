/*
 * Draws the bound parameter as a quadratic curve whose control point slides along the diagonal
 * that crosses the curve's own. InitFromAttributes reads the look and copies mRising into
 * mReverse, so the attribute has to be read first. GetCurve builds the path afresh from the main
 * controller at each call, and PaintBackground strokes and fills it. The cursor follows the
 * enabled state, set after loading and again at each change.
 */
#include "juceveloranlib/src/widgets/sliders/CurveSlopeSlider.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Veloran::JuceVeloranLib
{
void CurveSlopeSlider::InitFromAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    if (const XmlTools::Attribute* rising = DeclarativeUI::FindAttribute("rising", node, style))
        mRising =
            XmlTools::GetBoolAttribute(rising, std::string(DeclarativeUI::NameOf(node)), context.mNumericConstants);
    const auto number = [&](std::string_view name, float fallback) {
        return static_cast<float>(DeclarativeUI::GetAttributeOrDefault<double>(
            name, node, style, static_cast<double>(fallback), context.mNumericConstants,
            static_cast<double>(std::numeric_limits<float>::max())));
    };
    mMargin = number("margin", 6.0f);
    mCurveSize = number("curve-size", 4.0f);
    // A rising curve edits like a reversed slider.
    mReverse = mRising;
}

void CurveSlopeSlider::UpdateCursor()
{
    setMouseCursor(isEnabled() ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void CurveSlopeSlider::UpdateAfterChildrenLoading()
{
    UpdateCursor();
}

void CurveSlopeSlider::enablementChanged()
{
    UpdateCursor();
    ISlider::enablementChanged();
}

juce::Path CurveSlopeSlider::GetCurve() const
{
    const float k = GetScaleFactor();
    const float m = k * mMargin;
    const auto W = static_cast<float>(getWidth());
    const auto H = static_cast<float>(getHeight());
    const juce::Point<float> start = mRising ? juce::Point<float>(m, H - m) : juce::Point<float>(m, m);
    const juce::Point<float> end = mRising ? juce::Point<float>(W - m, m) : juce::Point<float>(W - m, H - m);
    // The parameter's own value is read here instead of ViewValue, because mReverse is applied
    // below and would otherwise count twice.
    const IParameterController* main = ControllerOf(kNoParam);
    const float raw = main != nullptr ? main->GetValue() : 0.0f;
    const float v = std::isnan(raw) ? 0.0f : std::clamp(raw, 0.0f, 1.0f);
    float t = 0.0f;
    if (mRising)
        t = mReverse ? 1.0f - (1.0f - v) : 1.0f - v;
    else
        t = mReverse ? 1.0f - v : v;
    // t places the control point between two corners of the inset area: top left to bottom right
    // when rising, bottom left to top right when falling. A rising 100 by 100 slider with a 10
    // pixel inset and t at 0.25 gets (30, 30), a bow towards the top left.
    const float cx = (W - 2.0f * m) * t + m;
    const float cy = mRising ? (H - 2.0f * m) * t + m : (H - m) - (H - 2.0f * m) * t;
    juce::Path path;
    path.startNewSubPath(start);
    path.quadraticTo({cx, cy}, end);
    return path;
}

void CurveSlopeSlider::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    juce::Path stroked;
    juce::PathStrokeType(GetScaleFactor() * mCurveSize, juce::PathStrokeType::curved, juce::PathStrokeType::butt)
        .createStrokedPath(stroked, GetCurve());
    if (stroked.isEmpty() || g.getClipBounds().isEmpty())
        return;
    g.setColour(mTextColour);
    g.fillPath(stroked);
}
} // namespace Veloran::JuceVeloranLib
