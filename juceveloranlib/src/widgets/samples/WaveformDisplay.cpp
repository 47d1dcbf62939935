/*
 * Draws one cycle of a computed oscillator shape over its axes, driven by parameters whose roles
 * are given by name. Parameter updates are turned into a shape index and a phase, and each paint
 * samples the shape once per pixel column, then strokes and fills the resulting path. The height
 * noted after loading serves as the reference that scales the line and its glow on later resizes.
 */
#include "juceveloranlib/src/widgets/samples/WaveformDisplay.h"

#include "basictools/CSingleton.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

WaveformDisplay::WaveformDisplay(const std::string& name, UI::IParameterControllerGenerator* generator,
                                 const std::vector<std::uint32_t>& ids, const std::vector<std::string>& names)
    : SmartComponent(name), IViewControlled(generator, ids, this)
{
    // Ids and names are matched by position, so lists of different lengths are refused before the
    // loop indexes both. If an id occurs twice, its last name wins.
    if (ids.size() != names.size())
        throw std::runtime_error("The lists of param id and param name must have the same size");
    for (std::size_t i = 0; i < ids.size(); ++i)
        mRoles[ids[i]] = names[i];
}

std::unique_ptr<UI::SmartComponent> WaveformDisplay::Create(const XmlTools::Node* node, const std::string& name,
                                                            UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    std::vector<std::uint32_t> ids = params.mIds;
    // An element with a single parameter may fill only mId, so it is turned into a list of one;
    // the titles must then hold exactly one name.
    if (ids.empty() && params.mId != UI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    auto display = std::make_unique<WaveformDisplay>(name, context.mControllerGenerator, ids, params.mTitles);
    // The element's own attributes only, never its style's.
    if (const XmlTools::Attribute* wave = UI::FindAttribute("wave-color", node, nullptr))
        display->mWaveColour = ZColour::ColourFromAttribute(wave, context);
    if (const XmlTools::Attribute* centered = UI::FindAttribute("centered", node, nullptr))
        display->mCentered = XmlTools::GetBoolAttribute(centered, "waveformdisplay");
    if (const XmlTools::Attribute* axis = UI::FindAttribute("axis-color", node, nullptr))
        display->mAxisColour = ZColour::ColourFromAttribute(axis, context);
    return display;
}

void WaveformDisplay::UpdateViewFromModel(std::uint32_t id)
{
    const auto role = mRoles.find(id);
    if (role == mRoles.end())
        return;
    // The value is spread over five shapes by truncation: 0 gives 0, 0.25 gives 1, 0.6 gives 2 and
    // 1.0 gives 4. A value that is not finite must not reach the integer cast, so it becomes -1,
    // which selects no shape.
    const float value = GetParameterController(id).GetValue();
    if (role->second == "WaveForm")
        mShape = std::isfinite(value) ? static_cast<int>(4.0f * value) : -1;
    else if (role->second == "Phase")
        mPhase = std::isfinite(value) ? value : 0.0f;
    repaint();
}

void WaveformDisplay::UpdateAfterChildrenLoading()
{
    // Taken once the children are loaded; PaintBackground divides the current height by it.
    mReferenceHeight = getHeight();
    UpdateChildrenBounds();
}

bool WaveformDisplay::ShapeValue(int shape, float x, bool centered, float& value)
{
    // Keeps the fractional part, also for negative input: -0.25 becomes 0.75, so any phase shift
    // stays within one cycle.
    const auto wrap = [](float v) { return v - std::floor(v); };
    switch (shape)
    {
    case kSine:
        // Without centring, the sine is negated, which equals a shift of half a cycle; the other
        // shapes get that shift through an offset of 0.5.
        value = std::sin((centered ? 1.0f : -1.0f) * x * 6.2831855f);
        return true;
    case kTriangle:
    {
        const float e = wrap(x + (centered ? 0.0f : 0.5f));
        // Rises from -1 to 1 in the first half and falls back in the second: e = 0.25 gives 0 and
        // e = 0.75 gives 0 again.
        value = e < 0.5f ? 4.0f * e - 1.0f : 3.0f - 4.0f * e;
        return true;
    }
    case kRisingSaw:
        value = 2.0f * wrap(x + (centered ? 0.5f : 0.0f)) - 1.0f;
        return true;
    case kFallingSaw:
        value = 1.0f - 2.0f * wrap(x + (centered ? 0.5f : 0.0f));
        return true;
    case kSquare:
        value = wrap(x + (centered ? 0.0f : 0.5f)) >= 0.5f ? -1.0f : 1.0f;
        return true;
    default:
        return false;
    }
}

void WaveformDisplay::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const int width = getWidth();
    const int height = getHeight();
    // A display laid out before it had a height draws at its own scale.
    const float s = mReferenceHeight > 0 ? static_cast<float>(height) / static_cast<float>(mReferenceHeight) : 1.0f;
    juce::Graphics::ScopedSaveState state(g);
    g.setColour(mAxisColour);
    if (width > 0)
        g.fillRect(0, height / 2, width, 1);
    if (mCentered && height > 0)
        g.fillRect(width / 2, 0, 1, height);
    float probe = 0.0f;
    // Tests the shape once before sampling, so the loop can ignore the result; an unknown shape
    // shows the axes alone. The width test also guarantees that values[0] exists.
    if (width <= 0 || !ShapeValue(mShape, 0.0f, mCentered, probe))
        return;
    std::vector<float> values(static_cast<std::size_t>(width));
    // Starting at 1 means the curve can only be scaled down to fit, never stretched up.
    float peak = 1.0f;
    for (int i = 0; i < width; ++i)
    {
        ShapeValue(mShape, static_cast<float>(i) / static_cast<float>(width) + mPhase, mCentered,
                   values[static_cast<std::size_t>(i)]);
        peak = std::max(peak, std::abs(values[static_cast<std::size_t>(i)]));
    }
    const float h = (static_cast<float>(height) - 10.0f) * 0.5f;
    // Leaves 5 pixels above and below and snaps to whole pixels: at a height of 110, h is 50, so
    // -1 lands on 5, 0 on 55 and 1 on 105.
    const auto yOf = [&](float v) { return static_cast<float>(static_cast<int>(v / peak * h + h) + 5); };
    juce::Path path;
    // The path begins left of the display, so the stroke's rising edge stays out of view.
    path.startNewSubPath(-100.0f, static_cast<float>(height));
    path.lineTo(-50.0f, yOf(values[0]));
    for (int i = 0; i < width; ++i)
        path.lineTo(static_cast<float>(i), yOf(values[static_cast<std::size_t>(i)]));
    // Stroked before the path is taken down to the lower right corner, so that closing edge
    // belongs to the fill alone. At twice the reference height the line is 12 wide instead of 6.
    CSingleton<ZLookAndFeel>::GetInstance()->StrokePathWithGlow(g, path, 32.0f * s, mWaveColour,
                                                                juce::PathStrokeType(6.0f * s));
    path.lineTo(static_cast<float>(width), static_cast<float>(height));
    if (!g.getClipBounds().isEmpty() && !path.isEmpty())
    {
        g.setColour(mWaveColour.withAlpha(static_cast<juce::uint8>(38)));
        g.fillPath(path);
    }
}
} // namespace Veloran::JuceVeloranLib
