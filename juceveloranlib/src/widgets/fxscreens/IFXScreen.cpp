/*
 * Keeps an effect screen's picture in step with its parameters and turns drags into parameter
 * edits. Value and size changes are stored under mLock, set mDirty and ask for a repaint; the next
 * DrawInto, from OpenGL or software, takes the same lock, rebuilds the curve if it is due and
 * draws background, masked fill and foreground. The margins must be computed before the curve,
 * which is laid out in mArea. The free functions read a node's parameter ids and attributes while
 * a screen is being created.
 */
#include "juceveloranlib/src/widgets/fxscreens/IFXScreen.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ViewContext.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/filterScreen/ScreenParams.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace Veloran::JuceVeloranLib::KrCommon
{
namespace UI = DeclarativeUI;
using namespace juce::gl;

IFXScreen::IFXScreen(const std::string& title, UI::IParameterControllerGenerator* generator,
                     const std::vector<std::uint32_t>& ids)
    : SmartComponent(title), IViewControlled(generator, ids, this), mIds(ids)
{
    SetOpenGLRendered(true);
}

IFXScreen::~IFXScreen()
{
    // Closes a gesture still open when the screen goes away in mid-drag.
    EndGestures();
}

std::vector<std::uint32_t> FXScreenParameterIds(const XmlTools::Node* node, const std::string& title,
                                                UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, title, context);
    std::vector<std::uint32_t> ids = params.mIds;
    // A list of ids wins; the single id serves only when the list is empty. With neither, the
    // result is empty and the count check refuses it for any count above 0.
    if (ids.empty() && params.mId != UI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    return ids;
}

void CheckFXScreenParameterCount(const std::vector<std::uint32_t>& ids, std::size_t count, const char* className,
                                 const XmlTools::Node* node, const std::string& title)
{
    // Every position up to count is read by the drawing.
    if (ids.size() >= count)
        return;
    throw CException("[" + std::string(className) + "] " + std::string(UI::NameOf(node)) + " \"" + title +
                         "\" should declare at least " + std::to_string(count) + " parameters, it declares " +
                         std::to_string(ids.size()),
                     "IFXScreen.cpp", __LINE__);
}

bool FXScreenFlag(const XmlTools::Node* node, UI::UIBuilderContext& context, const char* name, bool fallback)
{
    // The fallback covers a missing attribute only; a value that is present goes through ParseBool
    // after its constants are replaced.
    const XmlTools::Attribute* attribute = UI::FindAttribute(name, node, UI::GetPredefinedStyle(node, context));
    if (attribute == nullptr)
        return fallback;
    return XmlTools::ParseBool(UI::SubstituteConstants(UI::ValueOf(attribute), context.mStringConstants),
                               std::string(UI::NameOf(node)), name);
}

float FXScreenFloat(const XmlTools::Node* node, UI::UIBuilderContext& context, const char* name, float fallback)
{
    return UI::GetAttributeOrDefault<float>(name, node, UI::GetPredefinedStyle(node, context), fallback,
                                            context.mNumericConstants, std::numeric_limits<float>::max());
}

void IFXScreen::ComputeMargins(float, float)
{
    mArea.mMarginX = 0.0f;
    mArea.mMarginY = 0.0f;
}

float IFXScreen::ValueAt(std::size_t position)
{
    const std::uint32_t id = IdAt(position);
    // A missing position or controller reads as 0, so a drawing can ask for one without a check of
    // its own.
    if (id == kNone)
        return 0.0f;
    UI::IParameterController* controller = FindScreenController(*this, id);
    return controller != nullptr ? FXCurves::Normalised(controller->GetValue()) : 0.0f;
}

int IFXScreen::ItemAt(std::size_t position)
{
    const std::uint32_t id = IdAt(position);
    if (id == kNone)
        return 0;
    UI::IParameterController* controller = FindScreenController(*this, id);
    return controller != nullptr ? controller->GetDiscreteValueIndex() : 0;
}

bool IFXScreen::Store(float& stored, float value)
{
    // A repeated notification with the same value costs no recompute. The caller must hold mLock,
    // since the drawing reads and clears mDirty.
    if (stored == value)
        return false;
    stored = value;
    mDirty = true;
    return true;
}

bool IFXScreen::Replace(float& stored, float value)
{
    if (stored == value)
        return false;
    stored = value;
    return true;
}

void IFXScreen::AskRepaint()
{
    TriggerOpenGLRepaint();
    repaint();
}

void IFXScreen::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        const float width = static_cast<float>(getWidth());
        const float height = static_cast<float>(getHeight());
        // The margins come first because the drawable area is what they leave: a height of 200
        // with a margin of 20 gives 160.
        ComputeMargins(width, height);
        mArea.mWidth = width - 2.0f * mArea.mMarginX;
        mArea.mHeight = height - 2.0f * mArea.mMarginY;
        mDirty = true;
    }
    // Asked for after the lock is released, so a render that starts at once need not wait for this
    // thread.
    AskRepaint();
}

void IFXScreen::SetCurve(FXCurves::Points points, float thickness, const FXCurves::Points& closing)
{
    // The points are moved in, so closing must not refer to the same vector.
    mPoints = std::move(points);
    UI::BuildThickPolyline(mPoints, mCurveStrip, thickness);
    mFillPolygon.clear();
    // Without points the fill polygon stays empty, and DrawInto then skips the fill.
    if (mPoints.empty())
        return;
    UI::PointsToFloatArray(mPoints, mFillPolygon);
    for (const juce::Point<float>& p : closing)
    {
        mFillPolygon.push_back(p.x);
        mFillPolygon.push_back(p.y);
    }
}

void IFXScreen::ClearCurve()
{
    mPoints.clear();
    mCurveStrip.clear();
    mFillPolygon.clear();
}

void IFXScreen::SetChorusWaveCurve(float room, float thickness)
{
    const float width = static_cast<float>(getWidth());
    FXCurves::Points points = FXCurves::ChorusWave(mArea, width, room);
    const float mid = mArea.Mid();
    // Built before the points are moved away, since it needs the first one's y. With width 100 and
    // room 30 it runs from (70, mid) to (0, mid) and back to the curve's start.
    const FXCurves::Points closing = points.empty()
                                         ? FXCurves::Points{}
                                         : FXCurves::Points{{width - room, mid}, {0.0f, mid}, {0.0f, points.front().y}};
    SetCurve(std::move(points), thickness, closing);
}

void IFXScreen::ReadLineThickness(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context)
{
    mLineThickness = FXScreenFloat(node, context, "line-thickness", mLineThickness);
}

void IFXScreen::ReadFillAlpha(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context)
{
    mFillAlpha = FXScreenFloat(node, context, "pretty-alpha-amount", mFillAlpha);
}

void IFXScreen::ComputeIfDirty()
{
    // Needs mLock held. The flag is cleared after ComputeCurve, so the curve stays due if that
    // throws.
    if (!mDirty)
        return;
    ComputeCurve();
    mDirty = false;
    mComputeCount.fetch_add(1);
}

void IFXScreen::DrawCurveGL(FXCanvas& canvas)
{
    canvas.TriangleStrip(mCurveStrip, Fg());
}

void IFXScreen::DrawMidline(FXCanvas& canvas, float x1, float x2)
{
    const float mid = mArea.Mid();
    canvas.Rect(x1, mid - 1.0f, x2, mid, Bg());
}

void IFXScreen::DrawWaveFill(FXCanvas& canvas, float alpha)
{
    const float width = static_cast<float>(getWidth());
    const float mid = mArea.Mid();
    const juce::Colour strong = Fg().withAlpha(FXCurves::AlphaByte(alpha));
    // The same colour at zero alpha, so the gradient fades towards the midline without changing
    // hue.
    const juce::Colour clear = Fg().withAlpha(std::uint8_t{0});
    canvas.QuadStrip({{0.0f, mArea.mMarginY, strong},
                      {width, 0.0f, strong},
                      {0.0f, mid, clear},
                      {width, mid, clear},
                      {0.0f, mArea.mMarginY + mArea.mHeight, strong},
                      {width, mArea.mMarginY + mArea.mHeight, strong}});
}

void IFXScreen::DrawInto(FXCanvas& canvas)
{
    // Held for the whole picture, so values and sizes cannot change between the curve and its
    // fill.
    std::lock_guard<std::recursive_mutex> lock(mLock);
    ComputeIfDirty();
    DrawBackgroundGL(canvas);
    if (!mFillPolygon.empty())
    {
        // Mask and fill move together by the screen's offset. The pop restores the origin before
        // the foreground, which is drawn last and so lies over the fill.
        canvas.PushTranslation(GetFillOffset());
        canvas.FillInside(mFillPolygon, [this, &canvas] { DrawFill(canvas); });
        canvas.Pop();
    }
    DrawForegroundGL(canvas);
}

void IFXScreen::RenderOpenGL()
{
    // Without a context nothing is drawn and the curve stays due.
    if (mViewContext == nullptr || mViewContext->mOpenGLContext == nullptr)
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel of the component, with the origin at the bottom left and y growing
    // upwards.
    glOrtho(0.0, static_cast<double>(getWidth()), 0.0, static_cast<double>(getHeight()), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    GLFXCanvas canvas;
    DrawInto(canvas);
}

void IFXScreen::PaintWithoutOpenGL(juce::Graphics& g)
{
    GraphicsFXCanvas canvas(g, static_cast<float>(getHeight()));
    DrawInto(canvas);
}

void IFXScreen::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    mDrag.Start(event.getMouseDownPosition());
    // Lets a drag go on past the edge of the display; mouseUp turns this off again.
    event.source.enableUnboundedMouseMovement(true);
}

void IFXScreen::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    // Both are taken before Move changes mDrag: idle is true while no axis has been chosen yet.
    const bool idle = !mDrag.mHorizontal && !mDrag.mVertical;
    const juce::Point<int> last = mDrag.mLast;
    int delta = 0;
    if (!mDrag.Move({event.x, event.y}, kDragThreshold, delta))
        return;
    const std::uint32_t id = mDrag.mHorizontal ? GetHorizontalDragParamId() : GetVerticalDragParamId();
    UI::IParameterController* controller = id != kNone ? FindScreenController(*this, id) : nullptr;
    if (controller == nullptr)
    {
        // An axis without a parameter leaves the reference where it was.
        if (!idle)
            mDrag.mLast = last;
        return;
    }
    // Adds to the controller's present value, not to the one at the press: 75 pixels add 0.1, and
    // from 0.95 the sum 1.05 is held at 1.
    const float value =
        std::clamp(FXCurves::Normalised(controller->GetValue()) + static_cast<float>(delta) / kDragRange, 0.0f, 1.0f);
    // The gesture is begun before the value is set, and mEditing carries it to EndGestures, at the
    // release or in the destructor.
    BeginScreenGesture(*controller, id, mEditing);
    SetParamValue(id, value, true);
}

void IFXScreen::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    mDrag.Start(mDrag.mLast);
    event.source.enableUnboundedMouseMovement(false);
    EndGestures();
    // The pointer moved without bounds during the drag, so it is put back where the button was
    // pressed, once unbounded movement is off.
    if (isShowing())
        juce::Desktop::setMousePosition(localPointToGlobal(event.getMouseDownPosition()));
}

void IFXScreen::EndGestures()
{
    EndScreenGestures(*this, mEditing);
}
} // namespace Veloran::JuceVeloranLib::KrCommon
