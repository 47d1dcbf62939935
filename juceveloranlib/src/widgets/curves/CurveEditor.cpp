/*
 * Turns mouse drags into edits of the curve parameter's float array. mouseDown opens the edit,
 * mouseDrag sorts the dragged range and ApplyTool then changes the model (freehand), a private
 * copy (flatten) or a preview buffer (range tools); mouseUp merges the result, writes it and
 * closes the edit. UpdateViewFromModel rebuilds the paths for PaintBackground and records undo
 * states, which mDrawing and mHistoryMove hold back during strokes and history moves.
 */
#include "juceveloranlib/src/widgets/curves/CurveEditor.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

std::unique_ptr<UI::SmartComponent> CurveEditor::Create(const XmlTools::Node* node, const std::string& name,
                                                        UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const XmlTools::Attribute* colour = UI::FindAttribute("color", node, style);
    const auto number = [&](const char* attribute) {
        return UI::GetAttributeOrDefault<float>(attribute, node, style, 1.0f, context.mNumericConstants);
    };
    const float glowSize = number("glow-size");
    const float alphaValue = number("alpha-value");
    return std::make_unique<CurveEditor>(
        name, context.mControllerGenerator, params.mIds, params.mTitles,
        colour != nullptr ? ZColour::ColourFromAttribute(colour, context) : juce::Colours::white, glowSize, alphaValue);
}

CurveEditor::CurveEditor(const std::string& name, UI::IParameterControllerGenerator* generator,
                         const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles,
                         juce::Colour colour, float glowSize, float alphaValue)
    : CurveSmallView(name, generator, ids, roles, colour), mGlowSize(glowSize), mAlphaValue(alphaValue)
{
    RegisterSlot<void(int)>("SetActive", [this](int tool) { SetTool(tool); });
    RegisterSlot<void()>("Undo", [this] { Undo(); });
    RegisterSlot<void()>("Redo", [this] { Redo(); });
}

void CurveEditor::UpdateAfterChildrenLoading()
{
    // From here on UpdateChildrenBounds may rebuild the paths. The base call reads the point count
    // they need and ends in the virtual UpdateViewFromModel.
    mLoaded = true;
    // Also the first state of the history: the curve as loaded.
    CurveSmallView::UpdateAfterChildrenLoading();
}

// Curve space has y pointing up: in a view 200 wide and 100 high, pixel (50, 0) gives (-0.5, 1). A
// drag that leaves the view stays on its edge.
juce::Point<float> CurveEditor::ToCurve(juce::Point<float> pixel) const
{
    const auto w = static_cast<float>(std::max(1, getWidth()));
    const auto h = static_cast<float>(std::max(1, getHeight()));
    return {std::clamp(2.0f * pixel.x / w - 1.0f, -1.0f, 1.0f), std::clamp(1.0f - 2.0f * pixel.y / h, -1.0f, 1.0f)};
}

// With 5 points mCentreIndex is 2, so x of -1, 0 and 1 fall on indices 0, 2 and 4.
int CurveEditor::IndexOf(float x) const
{
    return static_cast<int>(std::round((x + 1.0f) * mCentreIndex));
}

// Writes one value per index between the two ends, given in either order. With 5 points, a line
// from (-1, 0) to (1, 1) covers indices 0 to 4 in steps of 0.25 and writes 0, 0.25, 0.5, 0.75, 1.
// Equal x values leave the curve as it is.
void CurveEditor::DrawLine(std::vector<float>& values, float x1, float y1, float x2, float y2) const
{
    if (x1 == x2)
        return;
    const bool leftFirst = x1 < x2;
    const float f = (std::min(x1, x2) + 1.0f) * mCentreIndex;
    const float e = (std::max(x1, x2) + 1.0f) * mCentreIndex;
    const float from = leftFirst ? y1 : y2;
    const float to = leftFirst ? y2 : y1;
    const float step = e > f ? (to - from) / (e - f) : 0.0f;
    float y = from;
    const int last = std::min(static_cast<int>(std::round(e)), static_cast<int>(values.size()) - 1);
    for (int i = std::max(0, static_cast<int>(std::round(f))); i <= last; ++i, y += step)
        values[static_cast<std::size_t>(i)] = y;
}

// Over indices 0 to 4 with y = 1 this gives 0, 1, 0, -1, 0.
void CurveEditor::DrawSine(std::vector<float>& values, int a, int b, float y)
{
    if (b < a)
        return;
    // One period over the range; a range of one index holds 0.
    const double step = b > a ? 2.0 * juce::MathConstants<double>::pi / (b - a) : 0.0;
    double h = 0.0;
    for (int i = a; i <= b && i < static_cast<int>(values.size()); ++i, h += step)
        values[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(h)) * y;
}

// The low half comes first: for 0 to 4 the middle is 0 + 4 / 2 = 2, so indices 0 and 1 take -y and
// 2 to 4 take y.
void CurveEditor::DrawSquare(std::vector<float>& values, int a, int b, float y)
{
    for (int i = a; i <= b && i < static_cast<int>(values.size()); ++i)
        values[static_cast<std::size_t>(i)] = i >= a + (b - a) / 2 ? y : -y;
}

void CurveEditor::DrawExponential(std::vector<float>& values, int a, int b, float y, float curvature)
{
    if (b < a)
        return;
    // A range of one index would divide 0 by 0 and hand the engine a NaN.
    if (b == a)
    {
        if (a < static_cast<int>(values.size()))
            values[static_cast<std::size_t>(a)] = 0.0f;
        return;
    }
    // Dividing by norm makes index b reach y, so curvature must not be 0. With curvature 1 the
    // curve starts at 0, passes about 0.62 y halfway and ends at y.
    const double norm = 1.0 - std::exp(-static_cast<double>(curvature));
    for (int i = a; i <= b && i < static_cast<int>(values.size()); ++i)
        values[static_cast<std::size_t>(i)] = static_cast<float>(
            (1.0 - std::exp(curvature * static_cast<double>(a - i) / static_cast<double>(b - a))) / norm * y);
}

void CurveEditor::ApplyTool(juce::Point<float> at)
{
    const int a = std::max(0, IndexOf(mStartX));
    const int b = std::min(mPointCount - 1, IndexOf(mEndX));
    switch (mTool)
    {
    case kFreehand:
    {
        mStartX = mEndX = 0.0f;
        std::vector<float> values = ReadCurve();
        DrawLine(values, mLastPoint.x, mLastPoint.y, at.x, at.y);
        mLastPoint = at;
        // Set before the write, so view updates during the stroke add no undo state; mouseUp
        // pushes one for the whole stroke.
        mDrawing = true;
        WriteCurve(values);
        break;
    }
    case kFlatten:
        // An empty range keeps the preview out of it: BuildPaths draws the whole curve from
        // ShownCurve, and mouseUp finds no index to copy from mPreview.
        mStartX = mEndX = 0.0f;
        // One copy for the whole gesture, so every step adds to the steps before it.
        if (mFlattened.empty())
            mFlattened = ReadCurve();
        DrawLine(mFlattened, mLastPoint.x, 0.0f, at.x, 0.0f);
        mLastPoint = at;
        break;
    case kLine:
        mPreviewActive = true;
        DrawLine(mPreview, mStartX, mStartY, mEndX, mEndY);
        break;
    case kExponential:
        mPreviewActive = true;
        DrawExponential(mPreview, a, b, at.y, mCurvature);
        break;
    case kSine:
        mPreviewActive = true;
        DrawSine(mPreview, a, b, at.y);
        break;
    case kNoise:
    {
        mPreviewActive = true;
        const std::vector<float> values = ReadCurve();
        for (int i = a; i <= b && i < static_cast<int>(values.size()); ++i)
        {
            // The seed spans the signed 32-bit range, so the noise stays within about 0.215 times
            // at.y. From seed 0 the first index is unchanged and the second gets 907633515 *
            // 1e-10, about 0.091 times at.y. It is added to the model's curve, so it does not pile
            // up during the drag.
            mPreview[static_cast<std::size_t>(i)] =
                values[static_cast<std::size_t>(i)] + static_cast<float>(mNoiseSeed) * 1e-10f * at.y;
            mNoiseSeed = static_cast<std::int32_t>(static_cast<std::uint32_t>(mNoiseSeed) * 196314165u + 907633515u);
        }
        break;
    }
    case kSquare:
        mPreviewActive = true;
        DrawSquare(mPreview, a, b, at.y);
        break;
    default:
        break;
    }
}

void CurveEditor::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    mLastPoint = mDownPoint = ToCurve(event.position);
    mFlattened.clear();
    if (mTool == kExponentialDrawn)
        mTool = kExponential;
    // mPressed lets a second button pressed during the drag pass without another BeginEdit, which
    // keeps it paired with the one EndEdit in mouseUp.
    if (CurveId() != kNoParam && !mPressed)
    {
        mPressed = true;
        GetParameterController(CurveId()).BeginEdit();
    }
}

void CurveEditor::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (!mPressed || !IsCurveParamDataValid())
        return;
    const juce::Point<float> at = ToCurve(event.position);
    // x and y swap together, so mStartX <= mEndX and a line keeps its slope: pressed at x = 0.5
    // and dragged to -0.25, the range is -0.25 to 0.5.
    const bool ordered = mDownPoint.x <= at.x;
    mStartX = ordered ? mDownPoint.x : at.x;
    mStartY = ordered ? mDownPoint.y : at.y;
    mEndX = ordered ? at.x : mDownPoint.x;
    mEndY = ordered ? at.y : mDownPoint.y;
    ApplyTool(at);
    UpdateViewFromModel(CurveId());
    repaint();
}

void CurveEditor::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    if (!mPressed)
        return;
    if (IsCurveParamDataValid())
    {
        std::vector<float> values = ShownCurve();
        // After a press without a drag the range is still empty from the last release, so nothing
        // is copied and the unchanged curve adds no undo state.
        if (mTool != kFreehand)
        {
            // The first index of the range keeps its value.
            const int last = std::min(mPointCount - 1, IndexOf(mEndX));
            for (int i = std::max(0, IndexOf(mStartX) + 1); i <= last; ++i)
                values[static_cast<std::size_t>(i)] = mPreview[static_cast<std::size_t>(i)];
        }
        if (mTool == kExponential)
            mTool = kExponentialDrawn;
        mStartX = mEndX = mStartY = mEndY = 0.0f;
        mDownPoint = {};
        mPreviewActive = false;
        WriteCurve(values);
        // Needed for freehand, whose view updates pushed nothing while mDrawing was set; a curve
        // already on top is not pushed twice.
        PushUndoState();
    }
    mFlattened.clear();
    mDrawing = false;
    mPressed = false;
    // Outside the data check, so an edit that was begun is also ended when the data became invalid
    // during the drag.
    GetParameterController(CurveId()).EndEdit();
}

void CurveEditor::PushUndoState()
{
    std::vector<float> values = ReadCurve();
    if (values.empty() || (!mUndoStack.empty() && mUndoStack.back() == values))
        return;
    mUndoStack.push_back(std::move(values));
    if (mUndoStack.size() > kMaxHistory)
        mUndoStack.erase(mUndoStack.begin());
    // A new state ends what could be redone.
    mRedoStack.clear();
}

// Callers check for a curve parameter and pass the top of mUndoStack by reference. mHistoryMove
// therefore matters twice: view updates during the write record no state, and no push can move the
// vector that values refers to.
void CurveEditor::Restore(const std::vector<float>& values)
{
    mHistoryMove = true;
    GetParameterController(CurveId()).BeginEdit();
    WriteCurve(values);
    GetParameterController(CurveId()).EndEdit();
    mHistoryMove = false;
}

// The top is the current curve, so going back takes two: with A, B, C stacked, C moves to
// mRedoStack and B is written.
void CurveEditor::Undo()
{
    if (mUndoStack.size() < 2 || CurveId() == kNoParam)
        return;
    mRedoStack.push_back(std::move(mUndoStack.back()));
    if (mRedoStack.size() > kMaxHistory)
        mRedoStack.erase(mRedoStack.begin());
    mUndoStack.pop_back();
    Restore(mUndoStack.back());
}

// No limit check is needed: PushUndoState empties mRedoStack, and Undo and Redo only move curves
// across, so both stacks together never exceed kMaxHistory.
void CurveEditor::Redo()
{
    if (mRedoStack.empty() || CurveId() == kNoParam)
        return;
    mUndoStack.push_back(std::move(mRedoStack.back()));
    mRedoStack.pop_back();
    Restore(mUndoStack.back());
}

std::vector<float> CurveEditor::ShownCurve()
{
    return static_cast<int>(mFlattened.size()) == mPointCount ? mFlattened : ReadCurve();
}

// Draws three pieces that share y at their joints: the curve up to index j, the preview from j to
// k, the curve from k on. The fill follows all of them and closes on the middle line, where the
// value is 0.
void CurveEditor::BuildPaths()
{
    mCurvePath.clear();
    mFillPath.clear();
    mPreviewPath.clear();
    if (!IsCurveParamDataValid())
        return;
    const std::vector<float> values = ShownCurve();
    mPreview.resize(static_cast<std::size_t>(mPointCount), 0.0f);
    const int n = mPointCount;
    const int j = std::clamp(IndexOf(mStartX), 0, n - 1);
    const int k = std::clamp(IndexOf(mEndX), j, n - 1);
    // An index takes one nth of the width: 4 points over 100 pixels lie at 0, 25, 50 and 75, and
    // the fill runs on to 100.
    const float o = static_cast<float>(getWidth()) / static_cast<float>(n);
    const auto half = static_cast<float>(getHeight()) / 2.0f;
    float y = YOf(values.front());
    mCurvePath.startNewSubPath(0.0f, y);
    mFillPath.startNewSubPath(0.0f, half);
    for (int i = 0; i <= j; ++i)
    {
        y = YOf(DrawnValue(values, i));
        mCurvePath.lineTo(static_cast<float>(i) * o, y);
        mFillPath.lineTo(static_cast<float>(i) * o, y);
    }
    mPreviewPath.startNewSubPath(static_cast<float>(j) * o, y);
    if (mPreviewActive || mTool == kExponentialDrawn)
        for (int i = j + 1; i <= k; ++i)
        {
            y = YOf(DrawnValue(mPreview, i));
            mPreviewPath.lineTo(static_cast<float>(i) * o, y);
            mFillPath.lineTo(static_cast<float>(i) * o, y);
        }
    mCurvePath.startNewSubPath(static_cast<float>(k) * o, y);
    for (int i = k + 1; i < n; ++i)
    {
        y = YOf(DrawnValue(values, i));
        mCurvePath.lineTo(static_cast<float>(i) * o, y);
        mFillPath.lineTo(static_cast<float>(i) * o, y);
    }
    mFillPath.lineTo(static_cast<float>(getWidth()), half);
    mFillPath.closeSubPath();
}

void CurveEditor::UpdateViewFromModel(std::uint32_t)
{
    UpdateQuantization();
    if (CurveId() != kNoParam)
        BuildPaths();
    UpdateRemanence();
    if (!mDrawing && !mHistoryMove)
        PushUndoState();
    repaint();
}

void CurveEditor::UpdateChildrenBounds()
{
    CurveSmallView::UpdateChildrenBounds();
    if (!mLoaded)
        return;
    UpdateQuantization();
    UpdateRemanence();
    BuildPaths();
}

void CurveEditor::PaintBackground(juce::Graphics& g)
{
    // Strokes scale with the height since loading: loaded at 200 and now 300 high, s is 1.5 and
    // the 3-pixel line is 4.5 wide.
    const float s =
        mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
    auto* look = dynamic_cast<ZLookAndFeel*>(&getLookAndFeel());
    const auto glowing = [&](const juce::Path& path, juce::Colour colour) {
        if (look != nullptr)
            look->DrawStrokeWithGlow(g, path, 3.0f * s, mGlowSize * 50.0f * s, colour);
        else
        {
            g.setColour(colour);
            g.strokePath(path, juce::PathStrokeType(3.0f * s));
        }
    };
    bool enabled = true;
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        enabled = enabled && c->isEnabled();
    if (!enabled)
    {
        g.setColour(mColour.withAlpha(static_cast<juce::uint8>(13)));
        g.strokePath(mCurvePath, juce::PathStrokeType(6.0f * s));
        g.fillPath(mFillPath);
        return;
    }
    glowing(mCurvePath, mColour);
    g.setColour(mColour.withAlpha(
        static_cast<juce::uint8>(juce::roundToInt(std::clamp(mAlphaValue * 0.3f, 0.0f, 1.0f) * 255.0f))));
    g.fillPath(mFillPath);
    glowing(mPreviewPath, mPreviewColour);
    g.setColour(mBrightColour);
    g.fillPath(mDotsPath);
    glowing(mDotsPath, mBrightColour);
    float alpha = 1.0f;
    for (const juce::Path& path : mRemanencePaths)
    {
        g.setColour(mBrightColour.withMultipliedAlpha(alpha));
        g.strokePath(path, juce::PathStrokeType(6.0f * s));
        alpha *= 0.8f;
    }
}
} // namespace Veloran::JuceVeloranLib
