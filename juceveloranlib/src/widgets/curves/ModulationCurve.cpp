/*
 * Lets the user shape a quadratic curve by dragging three handles, with the parameters as the
 * lasting state and the four handle fields as a copy for drawing. A press is converted to curve
 * units, HitPoint picks a handle and opens its gestures, SetHandle writes the new position, and
 * mouseUp closes the same gestures. After a write, or when the model reports a change, the fields
 * are read back from the parameters and the widget repaints.
 */
#include "juceveloranlib/src/widgets/curves/ModulationCurve.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/curves/CurveParams.h"

#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/curves/ModulationCurve";
} // namespace

std::unique_ptr<UI::SmartComponent> ModulationCurve::Create(const XmlTools::Node* node, const std::string& name,
                                                            UI::UIBuilderContext& context)
{
    // The size test comes first, so begin() + 4 is valid when any_of runs. Only the first four ids
    // are checked, since the curve reads no others.
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    // The four numbers are the curve: a curve without one of them has nothing to draw.
    if (params.mIds.size() < 4 ||
        std::any_of(params.mIds.begin(), params.mIds.begin() + 4, [](std::uint32_t id) { return id == kNoParam; }))
        throw CException(name + ": ModulationCurve needs four parameters: start level, control x, control y, end level",
                         kSource, __LINE__);
    auto curve = std::make_unique<ModulationCurve>(name, context.mControllerGenerator, params.mIds);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    // A colour given neither on the node nor in its style stays fully transparent, so that part of
    // the drawing is invisible.
    const auto colour = [&](const char* attribute) {
        const XmlTools::Attribute* found = UI::FindAttribute(attribute, node, style);
        return found != nullptr ? ZColour::ColourFromAttribute(found, context) : juce::Colour(0x00000000u);
    };
    curve->mLineColour = colour("line-color");
    curve->mBackground = colour("background-color");
    curve->mArrowColour = colour("arrow-color");
    return curve;
}

// mIds has to be filled before ReadHandles runs, because Read looks the ids up there.
ModulationCurve::ModulationCurve(const std::string& name, UI::IParameterControllerGenerator* generator,
                                 const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this), mIds(ids)
{
    ReadHandles();
    repaint();
}

float ModulationCurve::Read(int index)
{
    return CurveParams::ReadAt(*this, mIds, index);
}

void ModulationCurve::Write(int index, float value)
{
    // The press may lie outside the unit square; the parameters never do.
    CurveParams::WriteAt(*this, mIds, index, juce::jlimit(0.0f, 1.0f, value));
}

void ModulationCurve::ReadHandles()
{
    mStart = Read(0);
    mControlX = Read(1);
    mControlY = Read(2);
    mEnd = Read(3);
}

void ModulationCurve::UpdateViewFromModel(std::uint32_t)
{
    ReadHandles();
    repaint();
}

// Maps a handle number, counted from 1, to positions in mIds. HitPoint and mouseUp both go through
// it, so the gestures that are closed match those that were opened. Other numbers, such as the -1
// for no selection, give an empty list.
std::vector<int> ModulationCurve::ParamsOf(int handle) const
{
    switch (handle)
    {
    case 1:
        return {0};
    case 2:
        return {1, 2};
    case 3:
        return {3};
    default:
        return {};
    }
}

bool ModulationCurve::HitPoint(float x, float y)
{
    // Distances are in curve units, not pixels, and stay squared to save a root. The limit 0.02 is
    // a radius of about 0.14: with the start level at 0, a press at (0.1, 0.05) gives 0.0125 and
    // can take handle 1.
    const auto squared = [&](float hx, float hy) { return (x - hx) * (x - hx) + (y - hy) * (y - hy); };
    const float d[3] = {squared(0.0f, mStart), squared(mControlX, mControlY), squared(1.0f, mEnd)};
    int nearest = 0;
    for (int i = 1; i < 3; ++i)
        if (d[i] < d[nearest])
            nearest = i;
    if (d[nearest] > 0.02f)
        return false;
    mSelected = nearest + 1;
    for (const int index : ParamsOf(mSelected))
        GetParameterController(mIds[static_cast<std::size_t>(index)]).BeginEdit();
    // The end handles move only vertically, so their grab point has its x fixed at 0 or 1. The y
    // is that of the press, not of the handle, as mouseDown moves the handle there at once.
    mGrab = mSelected == 1   ? juce::Point<float>(0.0f, y)
            : mSelected == 2 ? juce::Point<float>(x, y)
                             : juce::Point<float>(1.0f, y);
    return true;
}

void ModulationCurve::SetHandle(float x, float y)
{
    switch (mSelected)
    {
    case 1:
        Write(0, y);
        break;
    case 2:
        Write(1, x);
        Write(2, y);
        break;
    case 3:
        Write(3, y);
        break;
    default:
        return;
    }
    // Reading back makes the drawing show what the parameters hold after clamping, not the raw
    // pointer position.
    ReadHandles();
    repaint();
}

// The visible range is a little larger than the unit square, which leaves room for handles on its
// edge. In a widget 1100 wide and 120 high, pixel (55, 10) becomes (0, 1). The y axis is flipped,
// and a size of zero counts as 1 to avoid dividing by zero.
juce::Point<float> ModulationCurve::ToCurve(juce::Point<float> pixel) const
{
    const auto w = static_cast<float>(std::max(1, getWidth()));
    const auto h = static_cast<float>(std::max(1, getHeight()));
    return {pixel.x / w * (kXMax - kXMin) + kXMin, kYMax - pixel.y / h * (kYMax - kYMin)};
}

juce::Point<int> ModulationCurve::ToPixel(float x, float y) const
{
    // Scales to the last pixel index, and adding 0.5 before the cast rounds to the nearest pixel.
    // At a width of 1101, x = 1 lands on pixel 1055.
    return {static_cast<int>((x - kXMin) / (kXMax - kXMin) * static_cast<float>(getWidth() - 1) + 0.5f),
            static_cast<int>((kYMax - y) / (kYMax - kYMin) * static_cast<float>(getHeight() - 1) + 0.5f)};
}

juce::Point<int> ModulationCurve::HandlePixel(int handle) const
{
    switch (handle)
    {
    case 1:
        return ToPixel(0.0f, mStart);
    case 2:
        return ToPixel(mControlX, mControlY);
    default:
        return ToPixel(1.0f, mEnd);
    }
}

void ModulationCurve::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    const juce::Point<float> at = ToCurve(event.position);
    if (HitPoint(at.x, at.y))
    {
        // HitPoint has already set mSelected and begun the edits, which SetHandle depends on. The
        // handle jumps to the press position even if the mouse never moves.
        mPress = at;
        SetHandle(at.x, at.y);
    }
    SmartComponent::mouseDown(event);
}

void ModulationCurve::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    if (mSelected > 0)
    {
        const juce::Point<float> at = ToCurve(event.position);
        // The target is the grab point plus the pointer's travel since the press, held in the unit
        // square. A grab at (0.4, 0.3) moved by (0.1, -0.5) gives (0.5, 0).
        SetHandle(juce::jlimit(0.0f, 1.0f, mGrab.x + (at.x - mPress.x)),
                  juce::jlimit(0.0f, 1.0f, mGrab.y + (at.y - mPress.y)));
    }
    SmartComponent::mouseDrag(event);
}

void ModulationCurve::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    mPress = {};
    if (mSelected > 0)
    {
        // The edits end before mSelected is cleared, because ParamsOf needs the handle number to
        // find them.
        for (const int index : ParamsOf(mSelected))
            GetParameterController(mIds[static_cast<std::size_t>(index)]).EndEdit();
        mSelected = -1;
    }
    SmartComponent::mouseUp(event);
}

void ModulationCurve::PaintBackground(juce::Graphics& g)
{
    const auto h = static_cast<float>(getHeight());
    g.fillAll(mBackground);
    const auto point = [&](float x, float y) { return ToPixel(x, y).toFloat(); };
    g.setColour(mArrowColour);
    // Line widths, arrow heads and handle dots scale with the height: at 200 pixels the shafts are
    // 2 wide and the dots 8. The horizontal axis sits at level 0.5, the middle of the value range.
    g.drawArrow(juce::Line<float>(point(0.0f, 0.0f), point(0.0f, 1.0f)), 0.01f * h, 0.04f * h, 0.08f * h);
    g.drawArrow(juce::Line<float>(point(0.0f, 0.5f), point(1.0f, 0.5f)), 0.01f * h, 0.04f * h, 0.08f * h);
    g.setColour(mLineColour);
    const float d = 0.04f * h;
    for (int handle = 1; handle <= 3; ++handle)
    {
        const juce::Point<float> c = HandlePixel(handle).toFloat();
        g.fillEllipse(c.x - d * 0.5f, c.y - d * 0.5f, d, d);
    }
    juce::Path curve;
    curve.startNewSubPath(point(0.0f, mStart));
    curve.quadraticTo(point(mControlX, mControlY), point(1.0f, mEnd));
    g.strokePath(curve, juce::PathStrokeType(0.01f * h));
}
} // namespace Veloran::JuceVeloranLib
