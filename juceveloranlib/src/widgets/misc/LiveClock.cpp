/*
 * Draws one parameter as a clock hand with a fading trail. Each model update turns the value into
 * an angle, puts it at the front of mHistory and asks for a repaint; painting reads the deque
 * without changing it. Older angles are kept unwrapped, so they may be negative, which lets each
 * neighbouring pair be filled as one forward wedge.
 */
#include "juceveloranlib/src/widgets/misc/LiveClock.h"

#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr float kTurn = 6.2831855f;

juce::PathStrokeType Stroke(float thickness)
{
    return juce::PathStrokeType(thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
}

void StrokeLine(juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float thickness)
{
    juce::Path line;
    line.startNewSubPath(from);
    line.lineTo(to);
    g.strokePath(line, Stroke(thickness));
}
} // namespace

LiveClock::LiveClock(const std::string& name, UI::IParameterControllerGenerator* generator, std::uint32_t id)
    : SmartComponent(name), IViewControlled(generator, id, this)
{}

std::unique_ptr<UI::SmartComponent> LiveClock::Create(const XmlTools::Node* node, const std::string& name,
                                                      UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    return std::make_unique<LiveClock>(name, context.mControllerGenerator, params.mId);
}

void LiveClock::UpdateViewFromModel(std::uint32_t)
{
    if (GetParamCount() == 0)
        return;
    const float value = GetParameterController(kNoParam).GetValue();
    // A NaN or infinite value counts as 0, so it can't spread into the stored angles.
    const float a = (std::isfinite(value) ? value : 0.0f) * kTurn;
    mHistory.push_front(a);
    if (mHistory.size() > kHistory)
        mHistory.pop_back();
    // The newest angle keeps its place and the older ones move back a turn. Going from 0.9 to 0.1
    // turns shifts 0.9 to -0.1, so the wedge spans 0.2 turns forward, not 0.8 back.
    if (mHistory.size() >= 2 && mHistory[1] > a)
        for (std::size_t i = 1; i < mHistory.size(); ++i)
            mHistory[i] -= kTurn;
    repaint();
}

void LiveClock::PaintBackground(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const juce::Point<float> centre(w / 2.0f, h / 2.0f);
    const float thickness = 0.11f * w;
    const float inset = 0.1f * w;
    g.setColour(mBackgroundColour);
    g.fillRect(0.0f, 0.0f, w, h);
    const auto darker = [](juce::uint8 c) { return static_cast<juce::uint8>(c * 0.71428573f); };
    g.setColour(juce::Colour(darker(mBackgroundColour.getRed()), darker(mBackgroundColour.getGreen()),
                             darker(mBackgroundColour.getBlue()), mBackgroundColour.getAlpha()));
    StrokeLine(g, {w / 2.0f, 1.0f}, centre, thickness);
    const std::size_t n = mHistory.size();
    // Runs from the oldest pair to the newest, so newer wedges cover older ones. With 16 entries
    // and an opaque foreground, alpha climbs from 16 to 239.
    for (std::size_t k = 1; k < n; ++k)
    {
        juce::Path wedge;
        wedge.addPieSegment(inset, inset, w - 2.0f * inset, h - 2.0f * inset, mHistory[n - k], mHistory[n - k - 1],
                            0.0f);
        const float alpha =
            std::min(255.0f, std::round(mForegroundColour.getAlpha() * static_cast<float>(k) / static_cast<float>(n)));
        g.setColour(mForegroundColour.withAlpha(static_cast<juce::uint8>(alpha)));
        g.fillPath(wedge);
    }
    if (n == 0)
        return;
    const float a = mHistory.front();
    g.setColour(mForegroundColour);
    // Angle 0 points up and y grows downwards, hence sine for x and minus cosine for y.
    StrokeLine(g, centre, {w / 2.0f + std::sin(a) * (w / 2.0f - inset), h / 2.0f - std::cos(a) * (h / 2.0f - inset)},
               thickness);
}
} // namespace Veloran::JuceVeloranLib
