/*
 * Keeps an editable breakpoint curve and a set of host parameters in step, and shows played
 * velocities as fading columns beneath the curve. User edits change the points first, then
 * SendToParameters derives the count and coordinates from their pixel centres. Changes from the
 * model take the opposite path through UpdateViewFromModel, which ignores calls while the editor
 * itself is writing. BeginGesture and EndGesture bracket the edits, and a timer runs as long as a
 * column is still lit.
 */
#include "juceveloranlib/src/widgets/curves/VelocityCurveEditor.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/curves/VelocityCurveEditor";

// Half a step of the 128-value grid rounds away from zero.
float OnGrid(double share)
{
    // Clamping first keeps points outside the widget in range. A share of 0.5 gives 63.5, which
    // becomes 64 / 127, about 0.504.
    return static_cast<float>(std::round(std::clamp(share, 0.0, 1.0) * 127.0) / 127.0);
}
} // namespace

std::unique_ptr<UI::SmartComponent> VelocityCurveEditor::Create(const XmlTools::Node* node, const std::string& name,
                                                                UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    return std::make_unique<VelocityCurveEditor>(name, ReadAttributes(node), context.mControllerGenerator, params.mIds);
}

VelocityCurveEditor::VelocityCurveEditor(const std::string& name, const Attributes& attributes,
                                         UI::IParameterControllerGenerator* generator,
                                         const std::vector<std::uint32_t>& ids)
    : BasicCurveEditor(name, attributes), IViewControlled(generator, ids, this)
{
    // Fewer than the reports and the count leaves nothing to edit.
    if (ids.size() < static_cast<std::size_t>(kHitCount + 1))
        throw CException(name + ": Velocity curve editor needs " + std::to_string(kHitCount + 1) +
                             " parameters or more, not " + std::to_string(ids.size()),
                         kSource, __LINE__);
    // The order of the ids is fixed: 128 velocity reports, the count, then x and y in turn. With
    // 133 ids, four remain after the count, so the curve can hold two points.
    std::copy_n(ids.begin(), kHitCount, mHitParameters.begin());
    mCountParameter = ids[kHitCount];
    mPointParameters.assign(ids.begin() + kHitCount + 1, ids.end());
    if (mPointParameters.size() % 2 != 0)
        throw CException("Velocity curve editor - Wrong number of curve parameters", kSource, __LINE__);
    mMaxPoints = static_cast<int>(mPointParameters.size() / 2);
}

VelocityCurveEditor::~VelocityCurveEditor()
{
    // A gesture still open when the editor goes away is closed here, so that its BeginEdit calls
    // get their EndEdit.
    stopTimer();
    EndGesture();
}

// A missing parameter or a value that is not finite reads as 0, as callers cast the result to
// pixel positions and such a value has no valid integer form.
float VelocityCurveEditor::ValueOf(std::uint32_t id)
{
    const float value = id != kNoParam ? GetParameterController(id).GetValue() : 0.0f;
    return std::isfinite(value) ? value : 0.0f;
}

void VelocityCurveEditor::BeginGesture()
{
    // The flag makes a repeated call harmless, so several mouse handlers may ask for the gesture
    // and each parameter still gets one BeginEdit.
    if (mInGesture)
        return;
    mInGesture = true;
    GetParameterController(mCountParameter).BeginEdit();
    // All pairs take part, not just those in use, because adding or removing a point shifts which
    // pairs carry values.
    for (const std::uint32_t id : mPointParameters)
        GetParameterController(id).BeginEdit();
}

void VelocityCurveEditor::EndGesture()
{
    if (!mInGesture)
        return;
    mInGesture = false;
    GetParameterController(mCountParameter).EndEdit();
    for (const std::uint32_t id : mPointParameters)
        GetParameterController(id).EndEdit();
}

void VelocityCurveEditor::SendToParameters()
{
    // Without a size the centres cannot be turned into shares, and the divisions below would be by
    // zero.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    // Stops UpdateViewFromModel from reacting to these writes. Otherwise a report arriving midway
    // could move points to their rounded values, or rebuild them from pairs not yet written.
    mWriting = true;
    // The count travels as a share of the maximum: 3 points out of 8 are sent as 0.375.
    SetParamValue(mCountParameter,
                  mMaxPoints > 0 ? static_cast<double>(GetPointCount()) / static_cast<double>(mMaxPoints) : 0.0, true);
    const auto width = static_cast<double>(getWidth());
    const auto height = static_cast<double>(getHeight());
    for (int i = 0; i < GetPointCount() && 2 * i + 1 < static_cast<int>(mPointParameters.size()); ++i)
    {
        const juce::Point<int> centre = GetPoint(i).GetCentre();
        SetParamValue(mPointParameters[static_cast<std::size_t>(2 * i)], OnGrid(centre.x / width), true);
        // Pixels grow downwards and values upwards, hence the flip: a centre at y = 25 in a height
        // of 100 is 0.75 before rounding to the grid.
        SetParamValue(mPointParameters[static_cast<std::size_t>(2 * i + 1)], OnGrid(1.0 - centre.y / height), true);
    }
    mWriting = false;
}

void VelocityCurveEditor::UpdateAfterChildrenLoading()
{
    BasicCurveEditor::UpdateAfterChildrenLoading();
    // The count goes first because it creates the points; a pair whose point does not exist yet
    // would be ignored.
    UpdateViewFromModel(mCountParameter);
    for (const std::uint32_t id : mPointParameters)
        UpdateViewFromModel(id);
}

void VelocityCurveEditor::UpdateViewFromModel(std::uint32_t id)
{
    if (mWriting || id == kNoParam)
        return;
    if (const auto hit = std::find(mHitParameters.begin(), mHitParameters.end(), id); hit != mHitParameters.end())
    {
        const float v = ValueOf(id);
        // A report of 0 lights nothing. Any other valid value restarts its own column at full
        // strength and makes sure the timer is running.
        if (v > 0.0f && v <= 1.0f)
        {
            const auto i = static_cast<std::size_t>(hit - mHitParameters.begin());
            mHits[i] = kFreshHit;
            mHitPositions[i] = v;
            startTimer(kTickMs);
        }
    }
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    if (const auto pair = std::find(mPointParameters.begin(), mPointParameters.end(), id);
        pair != mPointParameters.end())
    {
        // Either half of a pair leads to the same point: positions 4 and 5 both give n = 2, and
        // both coordinates are then read again.
        const int n = static_cast<int>(pair - mPointParameters.begin()) / 2;
        if (n < GetPointCount())
        {
            float x = ValueOf(mPointParameters[static_cast<std::size_t>(2 * n)]);
            const float y = ValueOf(mPointParameters[static_cast<std::size_t>(2 * n + 1)]);
            // The first and last points stay on the left and right edges whatever x their
            // parameters hold, so the curve spans the full width.
            if (n == 0)
                x = 0.0f;
            else if (n == GetPointCount() - 1)
                x = 1.0f;
            const juce::Point<int> target(static_cast<int>(width * x), static_cast<int>(height * (1.0f - y)));
            // Paths are rebuilt only if the whole-pixel position really changes.
            if (target != GetPoint(n).GetCentre())
            {
                GetPoint(n).SetRelativePosition(target.x, target.y);
                UpdatePaths();
            }
        }
    }
    if (id == mCountParameter)
    {
        // A count past the pairs would read past them.
        const int n = std::min(GetParameterController(id).GetDiscreteValueIndex(), mMaxPoints);
        // A curve needs two ends, so counts of 0 or 1 leave the present points alone, as does an
        // unchanged count.
        if (n != GetPointCount() && n >= 2)
        {
            RemoveAllPoints();
            for (int m = 0; m < n; ++m)
            {
                const float x = ValueOf(mPointParameters[static_cast<std::size_t>(2 * m)]);
                const float y = ValueOf(mPointParameters[static_cast<std::size_t>(2 * m + 1)]);
                AddPoint(std::trunc(width * x), std::trunc(height * (1.0f - y)));
            }
            ConstrainAllPoints();
        }
    }
    repaint();
}

void VelocityCurveEditor::PointDragged(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent&)
{
    if (index >= GetPointCount())
        return;
    // The point has to move first, since SendToParameters takes its values from the points'
    // centres.
    MovePoint(index, centre.x, centre.y);
    UpdatePaths();
    SendToParameters();
}

void VelocityCurveEditor::PointPressed(DraggablePoint&, int index, juce::Point<int>, const juce::MouseEvent& event)
{
    // A left press leaves the gesture open for the drag, and PointReleased closes it. A right
    // press removes the point and is complete at once.
    BeginGesture();
    if (!event.mods.isRightButtonDown())
        return;
    if (index < GetPointCount())
        RemovePoint(index);
    UpdatePaths();
    SendToParameters();
    // The point is gone, so no release closes this gesture.
    EndGesture();
}

void VelocityCurveEditor::PointReleased(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&)
{
    EndGesture();
}

void VelocityCurveEditor::mouseDown(const juce::MouseEvent& event)
{
    // Decided before the base class handles the press, as that may change the number of points.
    // The gesture must also be open before anything is sent.
    const bool adds = event.mods.isLeftButtonDown() && GetPointCount() < mMaxPoints;
    if (adds)
        BeginGesture();
    BasicCurveEditor::mouseDown(event);
    if (adds)
        SendToParameters();
}

void VelocityCurveEditor::mouseUp(const juce::MouseEvent& event)
{
    BasicCurveEditor::mouseUp(event);
    EndGesture();
}

void VelocityCurveEditor::StepHits()
{
    bool any = false;
    for (int& hit : mHits)
    {
        // Each tick takes one step off, so a fresh column goes from 20 to 0 in 20 ticks of 60 ms,
        // about 1.2 seconds. Once none is lit the timer stops, until the next report starts it
        // again.
        if (hit <= kFreshHit)
            hit = std::max(0, hit - 1);
        any = any || hit > 0;
    }
    if (!any)
        stopTimer();
    repaint();
}

void VelocityCurveEditor::PaintBackground(juce::Graphics& g)
{
    BasicCurveEditor::PaintBackground(g);
    const int count = GetPointCount();
    if (count < 2)
        return;
    // The point size scaled to the current height, or unscaled if there is no reference height.
    // Columns are inset by half of it on each side: with a width of 210 and h = 10, a velocity of
    // 0.5 falls at x = 105.
    const int h = GetReferenceHeight() > 0 ? GetPointSize() * getHeight() / GetReferenceHeight() : GetPointSize();
    const int height = getHeight();
    for (int i = 0; i < kHitCount; ++i)
    {
        const int hit = mHits[static_cast<std::size_t>(i)];
        if (hit <= 0)
            continue;
        const int x = static_cast<int>(static_cast<float>(getWidth() - h) * mHitPositions[static_cast<std::size_t>(i)] +
                                       static_cast<float>(h / 2));
        // Finds the segment around x, stopping at the last point so that right stays a valid
        // index. The column's top is interpolated on it: between (0, 100) and (50, 50), x = 25
        // gives y = 75. Two points at the same x would divide by zero, so the left one's height is
        // used.
        int right = 1;
        while (right < count - 1 && GetPoint(right).GetCentre().x <= x)
            ++right;
        const juce::Point<int> a = GetPoint(right - 1).GetCentre();
        const juce::Point<int> b = GetPoint(right).GetCentre();
        const float y = b.x == a.x
                            ? static_cast<float>(a.y)
                            : static_cast<float>(a.y) + static_cast<float>(b.y - a.y) * static_cast<float>(x - a.x) /
                                                            static_cast<float>(b.x - a.x);
        if (y >= static_cast<float>(height))
            continue;
        // Opacity follows the remaining steps at 0.05 each: 20 is opaque and 10 is half
        // transparent.
        g.setColour(juce::Colour::fromRGB(211, 211, 211).withAlpha(std::min(1.0f, 0.05f * static_cast<float>(hit))));
        g.fillRect(juce::Rectangle<float>(static_cast<float>(x), y, 1.0f, static_cast<float>(height) - y));
    }
}
} // namespace Veloran::JuceVeloranLib
