/*
 * Keeps the breakpoint curve and its bound parameters in step in both directions. Mouse actions
 * and LoadPoints change the points, then WriteParameters sends the count and the pairs between
 * BeginGesture and EndGesture. Changes from the model arrive in UpdateViewFromModel, which lights
 * a velocity marker, moves one point or rebuilds the point list; mWriting makes it ignore updates
 * raised by the editor's own writes. Lit markers are aged by the timer and drawn by
 * PaintBackground.
 */
#include "juceveloranlib/src/widgets/ormandv1/DeprecatedVelocityCurveEditor.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/ormandv1/LegacyAttributes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/ormandv1/DeprecatedVelocityCurveEditor";
}

DeprecatedVelocityCurveEditor::DeprecatedVelocityCurveEditor(const std::string& name,
                                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                                             const std::vector<std::uint32_t>& ids,
                                                             bool seqXAxisConstraint, bool firstXAxisFixed,
                                                             bool lastXAxisFixed, int gapSize)
    : DeprecatedBasicCurveEditor(name, seqXAxisConstraint, firstXAxisFixed, lastXAxisFixed, gapSize),
      IViewControlled(generator, ids, this)
{
    // 128 velocities and the point count come first, then the x/y pairs.
    if (ids.size() < static_cast<std::size_t>(kVelocityCount + 1))
        throw CException(name + ": velocity curve editor needs at least " + std::to_string(kVelocityCount + 1) +
                             " parameters, not " + std::to_string(ids.size()),
                         kSource, __LINE__);
    // The order of ids is the whole binding. With 133 ids, 0 to 127 are velocities, 128 is the
    // point count and 129 to 132 are the x/y pairs of two points.
    std::copy_n(ids.begin(), kVelocityCount, mVelocityParamIds.begin());
    mPointCountParamId = ids[kVelocityCount];
    mCurveParamIds.assign(ids.begin() + kVelocityCount + 1, ids.end());
    if (mCurveParamIds.size() % 2 != 0)
        throw CException("Velocity curve editor - Wrong number of curve parameters", kSource, 32);
    // Zero is possible when no pairs are bound, so WriteParameters checks it before dividing by
    // it.
    mMaxPoints = static_cast<int>(mCurveParamIds.size() / 2);
}

// An editor destroyed in mid-drag still sends the EndEdit calls that its BeginEdit calls are owed.
DeprecatedVelocityCurveEditor::~DeprecatedVelocityCurveEditor()
{
    stopTimer();
    EndGesture();
}

std::unique_ptr<DeprecatedVelocityCurveEditor> DeprecatedVelocityCurveEditor::Create(
    const XmlTools::Node* node, const std::string& name, DeclarativeUI::UIBuilderContext& context)
{
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    // The id list wins over the single id. A single id alone still ends in the constructor's
    // exception, which asks for at least 129.
    std::vector<std::uint32_t> ids = params.mIds;
    if (ids.empty() && params.mId != DeclarativeUI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    const auto find = [&](const char* attribute) { return DeclarativeUI::FindAttribute(attribute, node, nullptr); };
    return std::make_unique<DeprecatedVelocityCurveEditor>(
        name, context.mControllerGenerator, ids, Legacy::LeadingFlag(find("seqxaxisconstraint"), false),
        Legacy::LeadingFlag(find("firstxaxisfixed"), false), Legacy::LeadingFlag(find("lastxaxisfixed"), false),
        Legacy::LeadingInteger(find("gap-size"), 0));
}

// Linear search over the bound parameters. Null means unbound, and callers must test for it; the
// controller remains owned by its mParams entry.
DeclarativeUI::IParameterController* DeprecatedVelocityCurveEditor::ControllerOf(std::uint32_t id) const
{
    if (id == kNoParam)
        return nullptr;
    for (const auto& param : mParams)
        if (param->mParamId == id && param->mController != nullptr)
            return param->mController.get();
    return nullptr;
}

// Opens the count and every pair, including pairs beyond the present points, because one press can
// add or remove a point and so shift which pairs are in use. A second call while open does
// nothing, which keeps BeginEdit and EndEdit balanced.
void DeprecatedVelocityCurveEditor::BeginGesture()
{
    if (mInGesture)
        return;
    mInGesture = true;
    if (auto* count = ControllerOf(mPointCountParamId))
        count->BeginEdit();
    for (const std::uint32_t id : mCurveParamIds)
        if (auto* controller = ControllerOf(id))
            controller->BeginEdit();
}

void DeprecatedVelocityCurveEditor::EndGesture()
{
    if (!mInGesture)
        return;
    mInGesture = false;
    if (auto* count = ControllerOf(mPointCountParamId))
        count->EndEdit();
    for (const std::uint32_t id : mCurveParamIds)
        if (auto* controller = ControllerOf(id))
            controller->EndEdit();
}

// Positions are top-left corners, so the usable travel is the editor's size less one point size,
// held to at least 1 to avoid dividing by zero. At 210 by 110 with point size 10, a point at (50,
// 25) is written as x 0.25 and y 0.75, since y is turned to count from the bottom. Pairs beyond
// the current point count keep their old values.
void DeprecatedVelocityCurveEditor::WriteParameters()
{
    mWriting = true;
    const int s = GetPointSize();
    const float width = static_cast<float>(std::max(1, getWidth() - s));
    const float height = static_cast<float>(std::max(1, getHeight() - s));
    if (auto* count = ControllerOf(mPointCountParamId))
        count->SetValue(mMaxPoints > 0 ? static_cast<float>(GetPointCount()) / static_cast<float>(mMaxPoints) : 0.0f,
                        false);
    for (int i = 0; i < GetPointCount() && 2 * i + 1 < static_cast<int>(mCurveParamIds.size()); ++i)
    {
        const DeprecatedBasicPoint& point = GetPoint(i);
        if (auto* x = ControllerOf(mCurveParamIds[static_cast<std::size_t>(2 * i)]))
            x->SetValue(static_cast<float>(point.getX()) / width, false);
        if (auto* y = ControllerOf(mCurveParamIds[static_cast<std::size_t>(2 * i + 1)]))
            y->SetValue(1.0f - static_cast<float>(point.getY()) / height, false);
    }
    mWriting = false;
}

// AddPoint counts y from the top, hence the flip. If a gesture is already open, it is reused here
// and closed by the EndGesture below.
void DeprecatedVelocityCurveEditor::LoadPoints(const std::vector<std::pair<float, float>>& points)
{
    RemoveAllPoints();
    for (const auto& [x, y] : points)
        AddPoint(x, 1.0f - y);
    ApplyConstraints();
    UpdateCurve();
    BeginGesture();
    WriteParameters();
    EndGesture();
    mModified = false;
}

void DeprecatedVelocityCurveEditor::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (!event.mods.isLeftButtonDown())
        return;
    // The gesture has to be open before the point is added, so that the resulting writes fall
    // inside it.
    BeginGesture();
    AddPointAt(event.getPosition());
    WriteParameters();
}

void DeprecatedVelocityCurveEditor::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    EndGesture();
}

// The base class moves the point first, so what is written is the position it settled on. No
// gesture is opened here; a drag relies on the one from OnPointMouseDown.
void DeprecatedVelocityCurveEditor::MovePoint(int index, int x, int y)
{
    DeprecatedBasicCurveEditor::MovePoint(index, x, y);
    WriteParameters();
}

// Any button opens the gesture, so a following drag is covered. The right button also removes the
// point, after which all remaining pairs are rewritten because a pair belongs to an index, not to
// a particular point.
void DeprecatedVelocityCurveEditor::OnPointMouseDown(int index, const juce::MouseEvent& event)
{
    BeginGesture();
    if (!event.mods.isRightButtonDown())
        return;
    if (index >= 0 && index < GetPointCount())
        RemovePoint(index);
    UpdateCurve();
    WriteParameters();
}

void DeprecatedVelocityCurveEditor::OnPointMouseUp(int, const juce::MouseEvent&)
{
    EndGesture();
}

void DeprecatedVelocityCurveEditor::UpdateAfterChildrenLoading()
{
    DeprecatedBasicCurveEditor::UpdateAfterChildrenLoading();
    // The count must be applied before the pairs, since an update for a pair whose point does not
    // exist yet is dropped.
    UpdateViewFromModel(mPointCountParamId);
    for (const std::uint32_t id : mCurveParamIds)
        UpdateViewFromModel(id);
}

void DeprecatedVelocityCurveEditor::UpdateViewFromModel(std::uint32_t paramId)
{
    if (mWriting || paramId == kNoParam)
        return;
    const auto velocity = std::find(mVelocityParamIds.begin(), mVelocityParamIds.end(), paramId);
    if (velocity != mVelocityParamIds.end())
    {
        const auto* controller = ControllerOf(paramId);
        const float v = controller != nullptr ? controller->GetValue() : 0.0f;
        // Written as a negation so that NaN is rejected too. A zero neither lights a marker nor
        // clears one that is fading.
        if (!(v > 0.0f && v <= 1.0f))
            return;
        const auto k = static_cast<std::size_t>(velocity - mVelocityParamIds.begin());
        mMarkerLife[k] = kMarkerLife;
        mMarkerPosition[k] = v;
        // Also while hidden: the fade runs out and the timer stops itself.
        startTimer(kTickMs);
        repaint();
        return;
    }
    const auto curve = std::find(mCurveParamIds.begin(), mCurveParamIds.end(), paramId);
    if (curve != mCurveParamIds.end())
    {
        // Both ids of a pair lead to the same point: offsets 4 and 5 give point 2. The two values
        // are then read together, whichever of them changed.
        const int p = static_cast<int>(curve - mCurveParamIds.begin()) / 2;
        if (p >= GetPointCount())
            return;
        const auto* x = ControllerOf(mCurveParamIds[static_cast<std::size_t>(2 * p)]);
        const auto* y = ControllerOf(mCurveParamIds[static_cast<std::size_t>(2 * p + 1)]);
        const float vx = x != nullptr ? x->GetValue() : 0.0f;
        const float vy = y != nullptr ? y->GetValue() : 0.0f;
        const int s = GetPointSize();
        // Inverse of the mapping in WriteParameters, cut to whole pixels. The point is placed
        // directly rather than through MovePoint, so a change from the model is not written back.
        const juce::Point<int> target(static_cast<int>(static_cast<float>(getWidth() - s) * vx),
                                      static_cast<int>(static_cast<float>(getHeight() - s) * (1.0f - vy)));
        DeprecatedBasicPoint& point = GetPoint(p);
        if (point.getPosition() == target)
            return;
        point.setTopLeftPosition(target);
        ApplyConstraints();
        return;
    }
    if (paramId == mPointCountParamId)
    {
        const auto* controller = ControllerOf(paramId);
        if (controller == nullptr)
            return;
        // More points than pairs would be written past the list.
        const int n = std::min(controller->GetDiscreteValueIndex(), mMaxPoints);
        if (n == GetPointCount() || n < 2)
            return;
        // The loop adds n - 2 points and so counts on Reset leaving two; a count of 5 adds three.
        // They start in the bottom right corner until their pairs are applied.
        Reset();
        for (int i = 0; i < n - 2; ++i)
            AddPoint(1.0f, 1.0f);
        UpdateCurve();
    }
}

// A marker lit at 20 lasts 20 ticks of 60 ms, about 1.2 seconds. The repaint after stopping is
// needed to erase the last one.
void DeprecatedVelocityCurveEditor::timerCallback()
{
    int sum = 0;
    for (int& life : mMarkerLife)
    {
        if (life <= kMarkerLife)
            life = std::max(0, life - 1);
        sum += life;
    }
    if (sum <= 0)
        stopTimer();
    repaint();
}

void DeprecatedVelocityCurveEditor::PaintBackground(juce::Graphics& g)
{
    DeprecatedBasicCurveEditor::PaintBackground(g);
    const int count = GetPointCount();
    if (count < 2)
        return;
    const int s = GetPointSize();
    std::vector<juce::Point<float>> centres;
    for (int i = 0; i < count; ++i)
    {
        const DeprecatedBasicPoint& point = GetPoint(i);
        centres.emplace_back(static_cast<float>(point.getX()) + static_cast<float>(s) * 0.5f,
                             static_cast<float>(point.getY()) + static_cast<float>(s) * 0.5f);
    }
    for (std::size_t k = 0; k < kVelocityCount; ++k)
    {
        const int life = mMarkerLife[k];
        if (life <= 0)
            continue;
        // Opacity follows the remaining life: 20 gives 255, 5 gives 0.25 and so 64.
        const float t = static_cast<float>(life) * 0.05f;
        const int alpha = t >= 1.0f ? 255 : juce::roundToInt(t * 255.0f);
        // Half a point size is added so that the marker lines up with point centres, not with
        // their corners.
        const float x = std::trunc(static_cast<float>(getWidth() - s) * mMarkerPosition[k] + static_cast<float>(s / 2));
        std::size_t o = 0;
        // Finds the segment holding x, taking the points as ordered from left to right. Stopping
        // at the last segment keeps o + 1 valid; an x outside the end points is placed on the
        // extended line of the nearest segment.
        while (o + 2 < centres.size() && !(centres[o + 1].x > x))
            ++o;
        const float dx = centres[o + 1].x - centres[o].x;
        // Two points at one x have no slope to stand on.
        if (dx == 0.0f)
            continue;
        // Linear interpolation: between centres (5, 105) and (105, 5), x = 30 gives y = 80. The
        // bar then runs from there to the bottom edge.
        const float y = (x - centres[o].x) / dx * (centres[o + 1].y - centres[o].y) + centres[o].y;
        if (y < static_cast<float>(getHeight()))
        {
            g.setColour(juce::Colour(static_cast<std::uint8_t>(0xD3), static_cast<std::uint8_t>(0xD3),
                                     static_cast<std::uint8_t>(0xD3), static_cast<std::uint8_t>(alpha)));
            g.fillRect(juce::Rectangle<float>(x, y, 1.0f, static_cast<float>(getHeight()) - y));
        }
    }
}
} // namespace Veloran::JuceVeloranLib
