/*
 * Draws an envelope through five points and lets the mouse drag them, with the parameters as the
 * only lasting store of its shape. UpdatePoints turns the stored segment times and levels into
 * running positions, and painting and hit testing work from those cached points, so it has to run
 * after a parameter changes. A press picks the nearest point and opens the host gestures, drags
 * write values measured from that press, and the release closes the same gestures. ToPixel and
 * ToEnvelope convert between the component's pixels and the envelope's own units.
 */
#include "juceveloranlib/src/widgets/curves/EnvelopeEditor.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"
#include "juceveloranlib/src/widgets/curves/CurveParams.h"
#include "juceveloranlib/src/widgets/curves/EnvelopeGestures.h"

#include <cmath>
#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

std::unique_ptr<UI::SmartComponent> EnvelopeEditor::Create(const XmlTools::Node* node, const std::string& name,
                                                           UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    Attributes a;
    if (const XmlTools::Attribute* found = UI::FindAttribute("line-color", node, style))
        a.mLineColour = ZColour::ColourFromAttribute(found, context);
    // Both defaults are negative because Dragged subtracts the travel divided by this number. With
    // -1 a level of 0.4 dragged up by 0.2 becomes 0.6; with -5 it becomes 0.44.
    a.mMousePrecision = EnvelopeGestures::ReadPrecision(node, style, "mouse-precision", -1);
    a.mFinePrecision = EnvelopeGestures::ReadPrecision(node, style, "mouse-precision-finetune", -5);
    if (const XmlTools::Attribute* found = UI::FindAttribute("y5-locked", node, style))
        a.mY5Locked = XmlTools::ParseBool(XmlTools::ValueOf(found), name, "y5-locked");
    return std::make_unique<EnvelopeEditor>(name, context.mControllerGenerator, params.mIds, a);
}

EnvelopeEditor::EnvelopeEditor(const std::string& name, UI::IParameterControllerGenerator* generator,
                               const std::vector<std::uint32_t>& ids, const Attributes& attributes)
    : SmartComponent(name), IViewControlled(generator, ids, this), mIds(ids), mAttributes(attributes)
{
    mClickOnMouseDown = true;
    UpdatePoints();
}

std::uint32_t EnvelopeEditor::Entry(int entry) const
{
    return CurveParams::IdAt(mIds, entry);
}

float EnvelopeEditor::Read(int entry)
{
    return CurveParams::ReadAt(*this, mIds, entry);
}

void EnvelopeEditor::Write(int entry, float value)
{
    CurveParams::WriteAt(*this, mIds, entry, value);
}

int EnvelopeEditor::LastTimeEntry()
{
    // The cast truncates, so the switch counts as 1 from 1.0 up to just below 2.0; a value of 0.9
    // still selects entry 7.
    return static_cast<int>(Read(10)) == 1 ? 9 : 7;
}

void EnvelopeEditor::UpdatePoints()
{
    // Times are lengths of segments, so each x adds to the one before and the points must be
    // filled in this order. Times 0.1, 0.2, 0.3 and a last time of 0.4 put points 2 to 5 at x 0.1,
    // 0.3, 0.6 and 1.2, the last including the fixed 0.2 of kSustainWidth.
    mPoints[0] = {0.0f, Read(0)};
    mPoints[1] = {Read(1), Read(2)};
    mPoints[2] = {mPoints[1].x + Read(3), Read(4)};
    mPoints[3] = {mPoints[2].x + Read(5), Read(6)};
    mPoints[4] = {mPoints[3].x + kSustainWidth + Read(LastTimeEntry()), Read(8)};
}

std::array<int, 2> EnvelopeEditor::EntriesOf(int k) const
{
    // Point 1 is pinned to x = 0 and has a level only.
    if (k == 1)
        return {-1, 0};
    // Point 2 gives entries 1 and 2, point 5 gives 7 and 8. The second last time, entry 9, is
    // never returned here.
    if (k >= 2 && k <= 5)
        return {2 * k - 3, 2 * k - 2};
    return {-1, -1};
}

void EnvelopeEditor::UpdateViewFromModel(std::uint32_t)
{
    // The id is ignored because one changed time moves every later point as well.
    UpdatePoints();
    repaint();
}

void EnvelopeEditor::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Handles are 5% of the height, truncated: a height of 107 gives a diameter of 5.
    mDiameter = static_cast<int>(0.05f * static_cast<float>(getHeight()));
    UpdatePoints();
}

juce::Point<int> EnvelopeEditor::ToPixel(juce::Point<float> p) const
{
    // Adding 0.5 before the cast rounds to the nearest pixel. At a width of 430, x = 0 lands on
    // 0.05 / 4.29 * 429 + 0.5 = 5.5, so pixel 5. The y axis is flipped, as larger levels lie
    // higher up.
    return {static_cast<int>((p.x - kXMin) / kXRange * static_cast<float>(getWidth() - 1) + 0.5f),
            static_cast<int>((kYMax - p.y) / kYRange * static_cast<float>(getHeight() - 1) + 0.5f)};
}

juce::Point<float> EnvelopeEditor::ToEnvelope(juce::Point<float> pixel) const
{
    // At least 1, so a component without a size does not divide by zero.
    const auto w = static_cast<float>(std::max(1, getWidth()));
    const auto h = static_cast<float>(std::max(1, getHeight()));
    return {pixel.x / w * kXRange + kXMin, kYMax - pixel.y / h * kYRange};
}

void EnvelopeEditor::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    const juce::Point<float> at = ToEnvelope(event.position);
    const auto [best, nearest] = EnvelopeGestures::NearestPoint(at, [this](int k) { return GetPoint(k); });
    // The distance is squared, so the reach is 0.1 in envelope units. As the axes are scaled
    // separately, the area that catches the mouse is generally an ellipse in pixels.
    if (nearest <= 0.01f)
    {
        mSelected = best;
        const auto [time, level] = EntriesOf(best);
        for (const int entry : {time, level})
            if (const std::uint32_t id = Entry(entry); id != kNoParam)
                GetParameterController(id).BeginEdit();
        // Point 5 starts from the last time it shows, though a drag writes entry 7.
        mDownTime = time < 0 ? 0.0f : Read(best == 5 ? LastTimeEntry() : time);
        mDownLevel = Read(level);
        mDivisor = EnvelopeGestures::DragDivisor(event.mods, mAttributes.mFinePrecision, mAttributes.mMousePrecision);
        mDown = at;
        repaint();
    }
    SmartComponent::mouseDown(event);
}

void EnvelopeEditor::mouseDrag(const juce::MouseEvent& event)
{
    // A drag that began away from the points has no selection and ends here, before the base class
    // hears of it.
    if (!isEnabled() || mSelected < 0)
        return;
    const juce::Point<float> at = ToEnvelope(event.position);
    const auto divisor = static_cast<float>(mDivisor);
    // Measured from the press and not from the previous event, so rounding does not add up. A
    // pointer that has gone past a limit moves the value again only once it is back in range.
    const float time = EnvelopeGestures::Dragged(mDownTime, mDown.x, at.x, divisor);
    const float level = EnvelopeGestures::Dragged(mDownLevel, mDown.y, at.y, divisor);
    const auto [timeEntry, levelEntry] = EntriesOf(mSelected);
    if (timeEntry >= 0)
        Write(timeEntry, time);
    // With the lock on, point 5 keeps the level it had at the press, while its time can still be
    // dragged.
    Write(levelEntry, mSelected == 5 && mAttributes.mY5Locked ? mDownLevel : level);
    UpdatePoints();
    repaint();
    SmartComponent::mouseDrag(event);
}

void EnvelopeEditor::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    mDown = {};
    // Only a press that caught a point opened gestures, so only then are there any to end. The
    // entries must be the same ones mouseDown used, which is why the selection is cleared last.
    if (mSelected > 0)
    {
        const auto [time, level] = EntriesOf(mSelected);
        for (const int entry : {time, level})
            if (const std::uint32_t id = Entry(entry); id != kNoParam)
                GetParameterController(id).EndEdit();
        mSelected = -1;
    }
    SmartComponent::mouseUp(event);
}

void EnvelopeEditor::BuildPaths(juce::Path& line, juce::Path& fill) const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const auto pixel = [&](int k) { return ToPixel(GetPoint(k)).toFloat(); };
    line.startNewSubPath(pixel(1));
    // Unlike the line, the fill runs to both side edges: it begins at the bottom left corner and
    // rises to the level of point 1.
    fill.startNewSubPath(0.0f, h);
    fill.lineTo(0.0f, pixel(1).y);
    for (int k = 1; k <= 4; ++k)
    {
        if (k > 1)
            line.lineTo(pixel(k));
        fill.lineTo(pixel(k));
    }
    const juce::Point<float> p4 = pixel(4);
    const juce::Point<float> p5 = pixel(5);
    // The control point lies 30% along and 92% of the way to the final level, so the curve changes
    // quickly and then flattens. From (100, 20) to (200, 120) it is (130, 112).
    const juce::Point<float> control(p4.x + 0.3f * std::abs(p5.x - p4.x), p4.y + 0.92f * (p5.y - p4.y));
    line.quadraticTo(control, p5);
    fill.quadraticTo(control, p5);
    fill.lineTo(w, p5.y);
    fill.lineTo(w, h);
    fill.closeSubPath();
}

void EnvelopeEditor::PaintBackground(juce::Graphics& g)
{
    const auto h = static_cast<float>(getHeight());
    const juce::Colour colour = mAttributes.mLineColour;
    juce::Path line;
    juce::Path fill;
    BuildPaths(line, fill);
    if (auto* look = dynamic_cast<ZLookAndFeel*>(&getLookAndFeel()))
        look->DrawStrokeWithGlow(g, line, 0.007f * h, 0.03f * h, colour);
    else
    {
        g.setColour(colour);
        g.strokePath(line, juce::PathStrokeType(0.007f * h));
    }
    // The cast to uint8 selects the 0 to 255 overload of withAlpha; the plain 0.0f selects the one
    // that takes 0 to 1. The fill fades from the top of the component to nothing at its bottom,
    // wherever the line runs.
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(static_cast<juce::uint8>(0x21)), 0.0f, 0.0f,
                                           colour.withAlpha(0.0f), 0.0f, h, false));
    g.fillPath(fill);
    const auto d = static_cast<float>(mDiameter);
    for (int k = 1; k <= 5; ++k)
    {
        const juce::Point<float> c = ToPixel(GetPoint(k)).toFloat();
        g.setColour(colour);
        g.drawEllipse(c.x - d * 0.5f, c.y - d * 0.5f, d, d, 0.005f * h);
        g.setColour(colour.withAlpha(static_cast<juce::uint8>(0x80)));
        // Inset by one pixel on each side, so the translucent disc sits within the ring.
        g.fillEllipse(c.x - d * 0.5f + 1.0f, c.y - d * 0.5f + 1.0f, d - 2.0f, d - 2.0f);
    }
}
} // namespace Veloran::JuceVeloranLib
