/*
 * Draws and edits the trim and loop markers of a sample, held as normalised positions in
 * mPositions. Changes come from mouse drags or from parameters; both paths fit the moved marker
 * against the others, push neighbours out of the way and write the results back. Triangles are
 * cached in pixels for drawing and hit testing, so a change of position, zoom window or height
 * must be followed by BuildMarkerShape. The software and OpenGL paths both draw the list made by
 * BuildDrawing.
 */
#include "juceveloranlib/src/widgets/samples/SampleMarker.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ViewContext.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
using namespace juce::gl;

// Indexed by Role, so the order must follow the enum. The first four entries double as marker
// numbers for mPositions, mShapes and mColours.
const std::array<const char*, SampleMarker::kRoleCount> SampleMarker::kRoleTitles = {
    "Sample Start", "Sample End", "Loop Start", "Loop End", "Loop Active", "Tune Position", "Feedback"};

namespace
{
// Infinities become 0 as well as NaN, so positive infinity does not end up at 1.
float Clamp01(float value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

// Solves for the weights u and v of the two edges leaving the first corner; the point is inside
// when neither is negative and their sum is at most 1. For corners (0,0), (0,10), (10,0) and point
// (2,3), u is 0.2 and v is 0.3, so it hits. Points on an edge count as inside.
bool InTriangle(const SampleMarker::Triangle& t, juce::Point<float> p)
{
    const float x0 = t[0], y0 = t[1];
    const float v0x = t[4] - x0, v0y = t[5] - y0;
    const float v1x = t[2] - x0, v1y = t[3] - y0;
    const float v2x = p.x - x0, v2y = p.y - y0;
    const float d00 = v0x * v0x + v0y * v0y;
    const float d01 = v0x * v1x + v0y * v1y;
    const float d11 = v1x * v1x + v1y * v1y;
    const float d20 = v2x * v0x + v2y * v0y;
    const float d21 = v2x * v1x + v2y * v1y;
    const float denominator = d00 * d11 - d01 * d01;
    // A triangle without area, as in a component of height 0, can't be hit and would divide by
    // zero.
    if (denominator == 0.0f)
        return false;
    const float u = (d11 * d20 - d01 * d21) / denominator;
    const float v = (d00 * d21 - d01 * d20) / denominator;
    return u >= 0.0f && v >= 0.0f && u + v <= 1.0f;
}
} // namespace

SampleMarker::SampleMarker(const std::string& name, UI::IParameterControllerGenerator* generator,
                           const std::vector<std::uint32_t>& ids, const std::vector<std::string>& titles)
    : SmartComponent(name), IViewControlled(generator, ids, this)
{
    SetOpenGLRendered(true);
    // Holds for each role an index into ids, later used on mParams, or -1 when no title names the
    // role. If a title occurs twice, the last one wins.
    mRoles.fill(-1);
    for (std::size_t i = 0; i < titles.size() && i < ids.size(); ++i)
        for (std::size_t role = 0; role < kRoleCount; ++role)
            if (titles[i] == kRoleTitles[role])
                mRoles[role] = static_cast<std::int32_t>(i);
    mColours.fill(juce::Colours::white);
    RegisterSignal("OptimalZoom", &mOptimalZoom);
    RegisterSlot<void(double, double)>("NewZoom", [this](double length, double start) { NewZoom(length, start); });
    RegisterSlot<void(int, float)>("MarkerChanged", [this](int id, float value) {
        SetMarkerFromParameter(static_cast<std::uint32_t>(id), value, false);
        repaint();
        TriggerOpenGLRepaint();
    });
    const char* hovers[] = {"TrimStartHover", "TrimEndHover", "LoopStartHover", "LoopEndHover", "NoHover"};
    // "NoHover" stores 4, which lies outside the markers 0 to 3 and is refused by the range checks
    // in mouseDrag and mouseDoubleClick.
    for (std::int32_t i = 0; i < 5; ++i)
        RegisterSlot<void()>(hovers[i], [this, i] { SetHovered(i); });
    RegisterSlot<void(int)>("LockUpdate", [this](int lock) { mLockUpdate = lock != 0; });
    RegisterSlot<void(int)>("SampleLength", [this](int frames) { SetSampleLength(frames); });
    RegisterSlot<void(double, double)>("SampleLengthAndSR",
                                       [this](double frames, double rate) { SetSampleLengthAndRate(frames, rate); });
    RegisterSlot<void()>("SendOptimalZoom", [this] { SendOptimalZoom(); });
    for (std::int32_t i = 0; i < 4; ++i)
        BuildMarkerShape(i);
}

std::unique_ptr<UI::SmartComponent> SampleMarker::Create(const XmlTools::Node* node, const std::string& name,
                                                         UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    std::vector<std::uint32_t> ids = params.mIds;
    if (ids.empty() && params.mId != UI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    if (ids.empty())
        VELORAN_THROW("Missing parameters for component '" + name + "' ");
    auto marker = std::make_unique<SampleMarker>(name, context.mControllerGenerator, ids, params.mTitles);
    // Runs after construction, so it ends by rebuilding the shapes that the constructor made
    // without the attributes.
    marker->ReadAttributes(node, name, context);
    return marker;
}

void SampleMarker::ReadAttributes(const XmlTools::Node* node, const std::string& name, UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const auto& numbers = context.mNumericConstants;
    const bool frames = UI::FindAttribute("min-loop-w", node, style) != nullptr;
    const bool milliseconds = UI::FindAttribute("min-loop-w-in-ms", node, style) != nullptr;
    if (frames && milliseconds)
        VELORAN_THROW(std::string("[SampleMarker] Attributes") + "min-loop-w" + " and " + "min-loop-w-in-ms" +
                      " are exclusive for component " + name);
    const double most = std::numeric_limits<double>::max();
    // The frame minimum is used by SetSampleLength and the millisecond minimum by
    // SetSampleLengthAndRate. Neither has an effect until one of those slots has supplied a
    // length.
    mMinLoopFrames = static_cast<int>(UI::GetAttributeOrDefault<double>("min-loop-w", node, style, 0.0, numbers, most));
    mMinLoopMilliseconds =
        static_cast<float>(UI::GetAttributeOrDefault<double>("min-loop-w-in-ms", node, style, 1.0, numbers, most));
    mHeightRatio =
        static_cast<float>(UI::GetAttributeOrDefault<double>("marker-height-ratio", node, style, 0.15, numbers, most));
    const auto colour = [&](const char* attribute, juce::Colour fallback) {
        const XmlTools::Attribute* found = UI::FindAttribute(attribute, node, style);
        return found != nullptr ? ZColour::ColourFromAttribute(found, context) : fallback;
    };
    const juce::Colour sampleColour = colour("sample-marker-color", juce::Colours::white);
    const juce::Colour loopColour = colour("loop-marker-color", juce::Colours::white);
    mColours = {sampleColour, sampleColour, loopColour, loopColour};
    mHoverColour = colour("marker-hover-color", juce::Colour(0x00FFFFFFu));
    mLoopFillColour = colour("loop-fill-color", juce::Colour(0x00FFFFFFu));
    mFillOutside = UI::GetAttributeOrDefault<bool>("fill-outside-markers", node, style, true, numbers);
    mHideLoopWhenInactive =
        UI::GetAttributeOrDefault<bool>("hide-loop-markers-when-unactive", node, style, false, numbers);
    mPreserveLoopSize = UI::GetAttributeOrDefault<bool>("preserve-loop-size", node, style, false, numbers);
    mBottomLine = UI::GetAttributeOrDefault<bool>("with-bottom-line", node, style, false, numbers);
    std::string shape = UI::GetAttributeOrDefault("loop-markers-shape", node, style, "half", context.mStringConstants);
    // The value may itself name a string constant, which then replaces it. Anything but "full"
    // gives the half shape.
    if (const auto constant = context.mStringConstants.find(shape); constant != context.mStringConstants.end())
        shape = constant->second;
    mFullLoopShape = shape == "full";
    UpdateAllMarkers();
}

// These two slots are registered on request by name. The flag they set makes
// SetMarkerFromParameter return at once; mouseDrag does not look at it and keeps its own limits.
bool SampleMarker::CreateSlot(const std::string& name)
{
    if (name == "ActivateConstraints")
    {
        RegisterSlot<void()>(name, [this] { mConstraintsOff = false; });
        return true;
    }
    if (name == "DeactivateConstraints")
    {
        RegisterSlot<void()>(name, [this] { mConstraintsOff = true; });
        return true;
    }
    return SmartComponent::CreateSlot(name);
}

std::uint32_t SampleMarker::RoleParam(Role role) const
{
    const std::int32_t index = mRoles[role];
    return index < 0 ? kNoParam : mParams[static_cast<std::size_t>(index)]->mParamId;
}

std::int32_t SampleMarker::MarkerOfParam(std::uint32_t id) const
{
    // The index check matters because RoleParam returns kNoParam for an unbound role, which must
    // not match an id.
    for (std::int32_t marker = 0; marker < 4; ++marker)
        if (mRoles[static_cast<std::size_t>(marker)] >= 0 && RoleParam(static_cast<Role>(marker)) == id)
            return marker;
    return kNoMarker;
}

void SampleMarker::GetHorizontalMargin(int, int, float& margin)
{
    margin = 0.0f;
}

float SampleMarker::ClampNormalized(float position)
{
    return Clamp01(position);
}

// Maps the shown window to the drawing width. With start 0.25, length 0.5, width 400 and no
// margin, position 0.5 lands at 200 and position 0 at -200, so results may lie outside the
// component. A window of no length gives the margin instead of dividing by zero.
float SampleMarker::ToPixel(float position) const
{
    if (mViewLength == 0.0f)
        return mMargin;
    return (position - mViewStart) / mViewLength * mDrawingWidth + mMargin;
}

// The inverse of ToPixel: in the same window, x = 200 gives 0.5 again. Before the component has a
// width, the start of the window is returned.
float SampleMarker::ToPosition(float x) const
{
    if (mDrawingWidth <= 0.0f)
        return mViewStart;
    return (x - mMargin) / mDrawingWidth * mViewLength + mViewStart;
}

void SampleMarker::BuildMarkerShape(std::int32_t marker)
{
    const float x = ToPixel(mPositions[static_cast<std::size_t>(marker)]);
    const float H = static_cast<float>(getHeight());
    // At height 200 and ratio 0.15, r is 30. The trim triangles then fill the top 30 pixels and
    // the loop triangles the bottom 30, each pointing into its range. The full loop shape has its
    // tip at 185, the half shape at the bottom edge.
    const float r = mHeightRatio * H;
    Triangle& t = mShapes[static_cast<std::size_t>(marker)];
    switch (marker)
    {
    case kSampleStart:
        t = {x, r, x + r, r / 2.0f, x, 0.0f};
        break;
    case kSampleEnd:
        t = {x, r, x - r, r / 2.0f, x, 0.0f};
        break;
    case kLoopStart:
        t = {x, H - r, x, H, x + r, mFullLoopShape ? H - r / 2.0f : H};
        break;
    default:
        t = {x, H - r, x, H, x - r, mFullLoopShape ? H - r / 2.0f : H};
        break;
    }
}

void SampleMarker::UpdateAllMarkers()
{
    for (std::int32_t i = 0; i < 4; ++i)
        BuildMarkerShape(i);
    repaint();
    TriggerOpenGLRepaint();
}

void SampleMarker::UpdateChildrenBounds()
{
    // Margin and width come first, since ToPixel needs both for the shapes rebuilt below.
    GetHorizontalMargin(getWidth(), getHeight(), mMargin);
    mDrawingWidth = static_cast<float>(getWidth()) - 2.0f * mMargin;
    UpdateAllMarkers();
}

// Takes the length before the start, the same order in which SendOptimalZoom sends them. The
// window must be stored before OnZoomChanged and the rebuild, which use the new one.
void SampleMarker::NewZoom(double length, double start)
{
    mViewLength = static_cast<float>(length);
    mViewStart = static_cast<float>(start);
    OnZoomChanged();
    UpdateAllMarkers();
}

// Turns the minimum into a fraction of the sample: 441 frames of 44100 give 0.01. It is capped at
// the whole sample and is 0 without one. Existing positions are not refitted here; the new minimum
// counts from the next change.
void SampleMarker::SetSampleLength(int frames)
{
    mMinLoopWidth =
        frames >= 1 ? std::min(static_cast<float>(mMinLoopFrames) / static_cast<float>(frames), 1.0f) : 0.0f;
}

void SampleMarker::SetSampleLengthAndRate(double frames, double rate)
{
    // 10 ms at a rate of 48000 is 480 frames, which in a sample of 96000 frames gives 0.005. This
    // is the same field SetSampleLength writes, so the later call decides.
    mMinLoopWidth =
        frames >= 1.0 ? std::min(static_cast<float>(mMinLoopMilliseconds * 0.001 * rate / frames), 1.0f) : 0.0f;
}

void SampleMarker::SendOptimalZoom()
{
    UI::EmitSignal(&mOptimalZoom, static_cast<double>(mPositions[1] - mPositions[0]),
                   static_cast<double>(mPositions[0]));
}

void SampleMarker::SetHovered(std::int32_t marker)
{
    mHovered = marker;
    repaint();
    TriggerOpenGLRepaint();
}

// Does nothing for an unbound role. Callers may pass a value outside 0 to 1, as it is clamped
// here.
void SampleMarker::WriteMarker(std::int32_t marker, float value, bool notify)
{
    const std::uint32_t id = RoleParam(static_cast<Role>(marker));
    if (id != kNoParam)
        SetParamValue(id, Clamp01(value), notify);
}

// Moves a marker other than the one being set, in the cached position, the shape and the parameter
// together. A marker without a parameter stays where it is.
void SampleMarker::Push(std::int32_t marker, float value, bool setsLoopMoved)
{
    if (RoleParam(static_cast<Role>(marker)) == kNoParam)
        return;
    mPositions[static_cast<std::size_t>(marker)] = Clamp01(value);
    BuildMarkerShape(marker);
    WriteMarker(marker, value, false);
    // Remembers that the loop was displaced while switched off; UpdateViewFromModel uses this when
    // the loop is switched on again.
    if (setsLoopMoved)
        mLoopMoved = !mLoopActive;
}

// Triangles take precedence, tested in marker order. Failing that, the vertical lines count within
// mHeightRatio times the height, for example 30 pixels at 0.15 and 200. The upper half of the view
// then finds trim markers and the lower half loop markers.
std::int32_t SampleMarker::HitTest(juce::Point<float> point) const
{
    std::int32_t candidate = kNoMarker;
    for (std::int32_t i = 0; i < 4 && candidate == kNoMarker; ++i)
        if (InTriangle(mShapes[static_cast<std::size_t>(i)], point))
            candidate = i;
    const float H = static_cast<float>(getHeight());
    if (candidate == kNoMarker)
    {
        const std::int32_t first = point.y <= H / 2.0f ? 0 : 2;
        for (std::int32_t i = first; i < first + 2 && candidate == kNoMarker; ++i)
            if (std::abs(ToPixel(mPositions[static_cast<std::size_t>(i)]) - point.x) < mHeightRatio * H)
                candidate = i;
    }
    const float xs = ToPixel(mPositions[0]);
    const float xe = ToPixel(mPositions[1]);
    const float xls = ToPixel(mPositions[2]);
    const float xle = ToPixel(mPositions[3]);
    // With both trim markers together at the left edge, the start has nowhere to go, so the end is
    // picked and the range can be opened again. The next test does the same for a loop collapsed
    // onto the sample start.
    if (candidate == kSampleStart && xe - xs <= 1.5f && xs == 0.0f)
        candidate = kSampleEnd;
    if (candidate == kLoopStart && xls - xs <= 1.5f && xle - xls <= 1.5f)
        candidate = kLoopEnd;
    return candidate;
}

void SampleMarker::mouseMove(const juce::MouseEvent& event)
{
    // The marker found here is the one mouseDrag moves. A drag does not test again, so it keeps
    // its marker while passing over others.
    mHovered = HitTest(event.position);
    setMouseCursor(mHovered != kNoMarker ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    repaint();
    TriggerOpenGLRepaint();
}

void SampleMarker::mouseExit(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    mHovered = kNoMarker;
    repaint();
    TriggerOpenGLRepaint();
}

void SampleMarker::mouseDrag(const juce::MouseEvent& event)
{
    if (mHovered < 0 || mHovered > 3)
        return;
    const float c = ClampNormalized(ToPosition(event.position.x));
    const float minW = mMinLoopWidth;
    const float S = mPositions[0], E = mPositions[1];
    float value = c;
    switch (mHovered)
    {
    case kSampleStart:
    {
        // With the end at 0.8, a minimum width of 0.1 and a loop from 0.3 to 0.5, dragging to 0.45
        // keeps 0.45, as the limit is 0.7. The loop start is pushed to 0.45 and the loop end to
        // 0.55.
        const float q = E - minW >= 1.0f ? 1.0f : E - minW;
        value = c < 0.0f ? 0.0f : std::min(c, q);
        if (mPositions[2] < value)
            Push(kLoopStart, value, true);
        if (mPositions[3] < value + minW)
            Push(kLoopEnd, value + minW, true);
        // Uses the loop start as already pushed. In the example above, a kept size of 0.2 puts the
        // loop end at 0.65; the sample end is the limit.
        if (mPreserveLoopSize)
            Push(kLoopEnd, std::min(mPositions[2] + mPreservedLoopSize, E), false);
        break;
    }
    case kSampleEnd:
    {
        const float lower = std::max(S + minW, 0.0f);
        value = c < lower ? lower : std::min(c, 1.0f);
        // The loop start is pushed to leave room for the minimum width before the new end, then
        // the loop end is pulled back to the end itself.
        if (mPositions[2] > value - minW)
            Push(kLoopStart, value - minW, true);
        if (mPositions[3] > value)
            Push(kLoopEnd, value, true);
        break;
    }
    case kLoopStart:
    {
        const float f = std::max(S, c);
        // The loop end has to move first, because the limit below is taken from it. For a loop
        // from 0.2 to 0.4 with minimum 0.05, dragging to 0.5 moves the end to 0.7 and the start
        // reaches 0.5; otherwise it would stop at 0.35.
        if (mPreserveLoopSize)
            Push(kLoopEnd, std::min(f + mPreservedLoopSize, E), false);
        value = std::min(f, std::max(mPositions[3] - minW, 0.0f));
        break;
    }
    default:
        value = std::max(std::min(c, E), std::min(mPositions[2] + minW, 1.0f));
        break;
    }
    mPositions[static_cast<std::size_t>(mHovered)] = Clamp01(value);
    BuildMarkerShape(mHovered);
    WriteMarker(mHovered, value, false);
    // Taken after the move, so the next drag event starts from the loop as it is now, including
    // one shortened at the sample end.
    mPreservedLoopSize = std::max(mPositions[3] - mPositions[2], minW);
    repaint();
    TriggerOpenGLRepaint();
}

void SampleMarker::mouseDoubleClick(const juce::MouseEvent& event)
{
    SmartComponent::mouseDoubleClick(event);
    if (mHovered < 0 || mHovered > 3)
        return;
    const std::uint32_t id = RoleParam(static_cast<Role>(mHovered));
    // Forced, because a default that already fits would otherwise move the marker without being
    // written to the parameter.
    if (id != kNoParam)
        SetMarkerFromParameter(id, GetParameterController(id).GetDefaultValue(), true);
}

// Fits a value that came from a parameter or the "MarkerChanged" slot. With the end at 0.6 and a
// minimum of 0.1, a start of 0.7 becomes 0.5 and pushes a loop lying before it. Ids that are
// unknown or belong to no marker are ignored.
void SampleMarker::SetMarkerFromParameter(std::uint32_t id, float x, bool force)
{
    if (GetParamIdxFromId(id) < 0 || mConstraintsOff)
        return;
    const std::int32_t marker = MarkerOfParam(id);
    if (marker == kNoMarker)
        return;
    const float minW = mMinLoopWidth;
    // References, so changes made by Push are visible in the comparisons that follow.
    float& S = mPositions[0];
    float& E = mPositions[1];
    float& LS = mPositions[2];
    float& LE = mPositions[3];
    float d = x;
    switch (marker)
    {
    case kSampleStart:
        d = x < 0.0f ? 0.0f : std::min(x, std::max(E - minW, 0.0f));
        if (LS < d)
            Push(kLoopStart, d, false);
        if (LE < d)
            Push(kLoopEnd, d, false);
        S = d;
        break;
    case kSampleEnd:
    {
        const float lower = std::min(S + minW, 1.0f);
        d = x < lower ? lower : std::min(x, 1.0f);
        if (LE > d)
            Push(kLoopEnd, d, false);
        if (LS > d)
            Push(kLoopStart, d, false);
        E = d;
        break;
    }
    case kLoopStart:
        // The outer limit is applied last, so the loop start stays at or after the sample start
        // even when the minimum width would ask for less. The loop end is held by the sample end
        // in the same way.
        d = std::max(std::min(x, LE - minW), S);
        LS = d;
        break;
    default:
        d = std::min(std::max(x, LS + minW), E);
        LE = d;
        break;
    }
    BuildMarkerShape(marker);
    // A value that fitted as it was needs no write, since the parameter already holds it.
    if (force || d != x)
        WriteMarker(marker, d, false);
    repaint();
    TriggerOpenGLRepaint();
}

void SampleMarker::UpdateViewFromModel(std::uint32_t id)
{
    if (GetParamIdxFromId(id) < 0)
        return;
    const float value = GetParameterController(id).GetValue();
    if (id == RoleParam(kRoleLoopActive))
    {
        const bool wasActive = mLoopActive;
        mLoopActive = value > 0.0f;
        // A loop displaced while hidden is set to the whole trim range when it is switched on,
        // through its parameters and not through mPositions.
        if (mLoopActive && !wasActive && mHideLoopWhenInactive && mLoopMoved)
        {
            if (RoleParam(kRoleLoopStart) != kNoParam)
                SetParamValue(RoleParam(kRoleLoopStart), Clamp01(mPositions[0]), true);
            if (RoleParam(kRoleLoopEnd) != kNoParam)
                SetParamValue(RoleParam(kRoleLoopEnd), Clamp01(mPositions[1]), true);
            mLoopMoved = false;
        }
        repaint();
        TriggerOpenGLRepaint();
        return;
    }
    if (id == RoleParam(kRoleFeedback))
    {
        mFeedbackPosition = value;
        repaint();
        TriggerOpenGLRepaint();
        return;
    }
    if (id == RoleParam(kRoleTunePosition))
    {
        mTunePosition = value;
        repaint();
        TriggerOpenGLRepaint();
        return;
    }
    // All bound markers are read again, as the fitting below compares the changed one with its
    // neighbours and must not use stale positions.
    for (std::int32_t marker = 0; marker < 4; ++marker)
    {
        const std::uint32_t markerId = RoleParam(static_cast<Role>(marker));
        if (markerId == kNoParam)
            continue;
        mPositions[static_cast<std::size_t>(marker)] = Clamp01(GetParameterController(markerId).GetValue());
        BuildMarkerShape(marker);
    }
    // Fitting writes parameters, which can lead back into this method; the flag stops the nested
    // call after it has read the positions. The "LockUpdate" slot sets the same flag, and values
    // are then taken over without fitting.
    if (mLockUpdate)
        return;
    mLockUpdate = true;
    SetMarkerFromParameter(id, value, false);
    mLockUpdate = false;
    mPreservedLoopSize = std::max(mPositions[3] - mPositions[2], mMinLoopWidth);
    repaint();
    TriggerOpenGLRepaint();
}

// Shapes are listed from back to front: fills, markers, bottom line, tune position, feedback. A
// rectangle uses the first four numbers as x, y, width and height; a triangle uses all six as
// corners.
std::vector<SampleMarker::DrawnShape> SampleMarker::BuildDrawing() const
{
    std::vector<DrawnShape> shapes;
    const auto rect = [&shapes](juce::Colour colour, float x, float y, float w, float h) {
        shapes.push_back({colour, false, {x, y, w, h, 0.0f, 0.0f}});
    };
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    // At least one device pixel.
    const float renderScale =
        mViewContext != nullptr && mViewContext->mRenderScale > 0.0f ? mViewContext->mRenderScale : 1.0f;
    // At scale 1 and a render scale of 0.4, one device pixel is 2.5 units, so the line becomes 2.5
    // wide instead of 2.
    const float w = std::max(2.0f * GetScaleFactor(), 1.0f / renderScale);
    const float xs = ToPixel(mPositions[0]);
    const float xe = ToPixel(mPositions[1]);
    if (mFillOutside)
    {
        const juce::Colour outside = IsUnset(mForegroundColour)
                                         ? juce::Colour(0xD3D3D3u).withAlpha(static_cast<juce::uint8>(51))
                                         : mForegroundColour;
        rect(outside, 0.0f, 0.0f, std::max(xs, 0.0f), H);
        // If the end lies left of the view, at -50 in a width of 400, the rectangle is 450 wide
        // and still stops at the right edge. The lower bound of 0 covers an end beyond it.
        rect(outside, xe, 0.0f, std::max(W - xe, 0.0f), H);
    }
    const float xls = ToPixel(mPositions[2]);
    const float xle = ToPixel(mPositions[3]);
    if (LoopVisible() && !IsUnset(mLoopFillColour) && xle >= 0.0f && xls <= W)
    {
        rect(mLoopFillColour, xls, 0.0f, std::max(xle - xls, 0.0f), H);
    }
    for (std::int32_t i = 0; i < 4; ++i)
    {
        const bool loopMarker = i >= 2;
        if (loopMarker && !LoopVisible())
            continue;
        juce::Colour colour = mColours[static_cast<std::size_t>(i)];
        // Hover replaces the colour before the fade below, so a hovered marker of an inactive loop
        // is faded too.
        if (i == mHovered)
            colour = IsUnset(mHoverColour) ? colour.interpolatedWith(juce::Colours::white, 0.5f) : mHoverColour;
        if (loopMarker && !mLoopActive)
            colour = colour.withAlpha(static_cast<juce::uint8>(102));
        const float x = ToPixel(mPositions[static_cast<std::size_t>(i)]);
        rect(colour, x - w / 2.0f, 0.0f, w, H);
        shapes.push_back({colour, true, mShapes[static_cast<std::size_t>(i)]});
    }
    if (mBottomLine && xe >= 0.0f && xs <= W)
    {
        rect(mColours[0], xs, H - w, std::max(xe - xs, 0.0f), w);
    }
    if (RoleParam(kRoleTunePosition) != kNoParam)
    {
        rect(juce::Colours::white.withAlpha(static_cast<juce::uint8>(102)), ToPixel(mTunePosition) - w / 2.0f, 0.0f, w,
             H);
    }
    // A position of exactly 0 or 1 draws no feedback line.
    if (mFeedbackPosition != 0.0f && mFeedbackPosition != 1.0f)
    {
        rect(mColours[0].withAlpha(static_cast<juce::uint8>(204)), ToPixel(mFeedbackPosition) - w / 2.0f, 0.0f, w, H);
    }
    return shapes;
}

void SampleMarker::PaintWithoutOpenGL(juce::Graphics& g)
{
    for (const DrawnShape& shape : BuildDrawing())
    {
        g.setColour(shape.mColour);
        const auto& p = shape.mPoints;
        if (shape.mTriangle)
        {
            juce::Path triangle;
            triangle.addTriangle(p[0], p[1], p[2], p[3], p[4], p[5]);
            g.fillPath(triangle);
        }
        else
            g.fillRect(juce::Rectangle<float>(p[0], p[1], p[2], p[3]));
    }
}

void SampleMarker::RenderOpenGL()
{
    if (mViewContext == nullptr || mViewContext->mOpenGLContext == nullptr)
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Puts y = 0 at the top, so the pixel coordinates from BuildDrawing fit both drawing paths
    // unchanged.
    glOrtho(0.0, static_cast<double>(getWidth()), static_cast<double>(getHeight()), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    DrawBeforeMarkers(getWidth(), getHeight());
    DrawMarkers();
    DrawAfterMarkers(getWidth(), getHeight());
}

void SampleMarker::DrawMarkers()
{
    for (const DrawnShape& shape : BuildDrawing())
    {
        const juce::Colour& c = shape.mColour;
        glColor4f(c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha());
        const auto& p = shape.mPoints;
        if (shape.mTriangle)
        {
            glBegin(GL_TRIANGLES);
            glVertex2f(p[0], p[1]);
            glVertex2f(p[2], p[3]);
            glVertex2f(p[4], p[5]);
        }
        else
        {
            // Expands x, y, width and height into four corners, going round the rectangle so that
            // the quad does not cross itself.
            glBegin(GL_QUADS);
            glVertex2f(p[0], p[1]);
            glVertex2f(p[0] + p[2], p[1]);
            glVertex2f(p[0] + p[2], p[1] + p[3]);
            glVertex2f(p[0], p[1] + p[3]);
        }
        glEnd();
    }
}
} // namespace Veloran::JuceVeloranLib
