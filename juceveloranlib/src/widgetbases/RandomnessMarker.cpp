/*
 * Paints up to two pairs of fading lobes around the marker's centre, one vertical and one
 * horizontal, each as long as its axis's amount. Painting only reads the public fields, so a
 * changed field shows at the next repaint.
 */
#include "juceveloranlib/src/widgetbases/RandomnessMarker.h"

namespace Veloran::JuceVeloranLib
{
RandomnessMarker::RandomnessMarker(const std::string& name, int index, juce::Point<int> centre)
    : SmartComponent(name), mIndex(index)
{
    // Uses the present size; after a resize CentreOn must be called again.
    CentreOn(centre);
    setInterceptsMouseClicks(false, false);
}

void RandomnessMarker::PaintBackground(juce::Graphics& g)
{
    if (mAmountX == 0.0f && mAmountY == 0.0f)
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float ax = mAmountX * w;
    const float ay = mAmountY * h;
    const float p = static_cast<float>(mPointSize);
    const juce::Point<float> centre(w / 2.0f, h / 2.0f);
    const juce::Colour colour = mColour.withAlpha(static_cast<juce::uint8>(mSelected ? 128 : 76));
    // One lobe from its apex to the point's rim, then the same turned half a turn.
    const auto lobes = [&](juce::Point<float> apex, float fromDegrees, float toDegrees) {
        juce::Path lobe;
        lobe.startNewSubPath(apex);
        lobe.addCentredArc(centre.x, centre.y, p / 2.0f, p / 2.0f, 0.0f, juce::degreesToRadians(fromDegrees),
                           juce::degreesToRadians(toDegrees));
        lobe.closeSubPath();
        // The radial gradient fades from the centre to nothing at the apex, so it also fits the
        // turned lobe.
        g.setGradientFill(juce::ColourGradient(colour, centre, colour.withAlpha(0.0f), apex, true));
        g.fillPath(lobe);
        lobe.applyTransform(juce::AffineTransform::rotation(juce::MathConstants<float>::pi, centre.x, centre.y));
        g.fillPath(lobe);
    };
    // A lobe is drawn only if it reaches beyond the point: height 100 and amount 0.5 give 50, an
    // apex 25 above the centre.
    if (p < ay)
        lobes({w / 2.0f, (h - ay) / 2.0f}, -45.0f, 45.0f);
    if (p < ax)
        lobes({(w - ax) / 2.0f, h / 2.0f}, -135.0f, -45.0f);
}
} // namespace Veloran::JuceVeloranLib
