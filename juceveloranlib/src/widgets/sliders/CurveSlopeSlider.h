#pragma once

#include "juceveloranlib/src/widgets/sliders/ISlider.h"

namespace Veloran::JuceVeloranLib
{
// The curvature slider ("curveslopeslider"): one quadratic curve from corner
// to corner, straight at the middle value and bowed towards one corner or
// the other; rising (bottom left to top right) or falling.
class CurveSlopeSlider : public ISlider
{
public:
    using ISlider::ISlider;

    void InitFromAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context) override;
    void UpdateAfterChildrenLoading() override;
    void enablementChanged() override;
    void PaintBackground(juce::Graphics& g) override;
    // The curve for the current value, in component pixels.
    juce::Path GetCurve() const;

    bool mRising = true;
    float mMargin = 6.0f;
    float mCurveSize = 4.0f;

private:
    void UpdateCursor();
};
} // namespace Veloran::JuceVeloranLib
