/*
 * Draws a grain's envelope curve and lets a vertical drag edit a parameter. Model changes and
 * resizes only store the new state and set mDirty; the next frame, from RenderOpenGL or
 * PaintWithoutOpenGL, rebuilds the points under mLock and draws them. The curve follows kAmount
 * while the drag writes kEdited, so dragging does not touch mShapeAmount itself. Curve and layout
 * use y upwards from the bottom edge, which the software path has to flip.
 */
#include "juceveloranlib/src/widgets/shapes/GrainShapeScreen.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
using namespace juce::gl;

namespace
{
constexpr juce::uint8 kFillAlpha = 76;
constexpr float kDragRange = 600.0f;
} // namespace

const std::vector<std::string>& GrainShapeScreen::RoleNames()
{
    // The order must follow the Role enum, since RoleId uses a role as an index into mParamIds.
    static const std::vector<std::string> names = {"env-type", "env-param", "env-param-cont"};
    return names;
}

GrainShapeScreen::GrainShapeScreen(const std::string& name, UI::IParameterControllerGenerator* generator,
                                   const UI::ParamRoleSpecification& roles)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, roles)
{
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
}

GrainShapeScreen::~GrainShapeScreen()
{
    // If the screen goes away in the middle of a drag, mouseUp will not come, so the open edit is
    // ended here.
    if (mEditing && RoleId(kEdited) != kNoParam && GetParamIdxFromId(RoleId(kEdited)) >= 0)
        GetParameterController(RoleId(kEdited)).EndEdit();
}

std::unique_ptr<UI::SmartComponent> GrainShapeScreen::Create(const XmlTools::Node* node, const std::string& name,
                                                             UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    UI::ParamRoleSpecification roles{RoleNames().size(), RoleNames(), params.mTitles, params.mIds};
    auto screen = std::make_unique<GrainShapeScreen>(name, context.mControllerGenerator, roles);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    // Without the attribute the default order stays, in which item n shows shape n.
    if (const XmlTools::Attribute* order = UI::FindAttribute("shape-order", node, style))
        screen->SetShapeOrder(
            GrainShapes::ParseShapeOrder(UI::SubstituteConstants(UI::ValueOf(order), context.mStringConstants), name));
    screen->SetOpenGLRendered(true);
    return screen;
}

float GrainShapeScreen::ValueOf(Role role)
{
    const std::uint32_t id = RoleId(role);
    if (id == kNoParam || GetParamIdxFromId(id) < 0)
        return 0.0f;
    const float v = GetParameterController(id).GetValue();
    // The finite test has to come first: clamp passes NaN through, because its comparisons with
    // NaN are false.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

void GrainShapeScreen::Relayout()
{
    // UpdateViewFromModel calls this with mLock already held, which is why the mutex is recursive.
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mLayout = GrainShapes::ComputeLayout(mShape, getWidth(), getHeight(), GetScaleFactor());
    mDirty = true;
}

void GrainShapeScreen::RebuildCurve()
{
    // Takes no lock itself: both drawing methods hold mLock when they call it. The stroke and the
    // outline are derived from mCurve, so the curve is built first.
    mCurve = GrainShapes::BuildCurve(mShape, mShapeAmount, getWidth(), mLayout);
    UI::BuildThickPolyline(mCurve, mStroke, 3.0f * GetScaleFactor());
    UI::PointsToFloatArray(mCurve, mOutline);
    // One more x, y pair, at the left end of the baseline, is the last corner of the filled area.
    mOutline.insert(mOutline.end(), {0.0f, mLayout.mBaseline});
    mDirty = false;
}

void GrainShapeScreen::AskRepaint()
{
    // In software and with OpenGL alike, the next frame shows the new curve.
    repaint();
}

void GrainShapeScreen::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    mShapeAmount = ValueOf(kAmount);
    UpdateViewFromModel(RoleId(kType));
    // UpdateViewFromModel lays out only when the shape changes. If the parameter selects shape 0,
    // the initial one, nothing would be computed without this call.
    Relayout();
}

void GrainShapeScreen::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    Relayout();
}

void GrainShapeScreen::UpdateViewFromModel(std::uint32_t id)
{
    if (id == kNoParam)
        return;
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (id == RoleId(kAmount))
    {
        const float amount = ValueOf(kAmount);
        if (amount != mShapeAmount)
        {
            mShapeAmount = amount;
            mDirty = true;
            AskRepaint();
        }
    }
    else if (id == RoleId(kType) && GetParamIdxFromId(id) >= 0)
    {
        const int item = GetParameterController(id).GetDiscreteValueIndex();
        // An item the order does not list keeps the shape shown.
        if (item < 0 || item >= static_cast<int>(mShapeOrder.size()))
            return;
        // With an order of {2, 0, 1}, item 0 shows shape 2 and item 1 shows shape 0.
        const int shape = mShapeOrder[static_cast<std::size_t>(item)];
        if (shape != mShape)
        {
            mShape = shape;
            // The layout depends on the shape but not on the amount, so a new amount above only
            // marks the curve dirty.
            Relayout();
            AskRepaint();
        }
    }
}

void GrainShapeScreen::mouseDown(const juce::MouseEvent& event)
{
    if (mSmartMouse)
        SmartComponent::mouseDown(event);
    mLastMouse = event.getPosition();
    mPressScreen = event.getScreenPosition();
    // Unbounded movement lets a long drag go on past the edge of the display; mouseUp then puts
    // the pointer back where it was pressed.
    event.source.enableUnboundedMouseMovement(true);
    const std::uint32_t id = RoleId(kEdited);
    if (!mEditing && id != kNoParam && GetParamIdxFromId(id) >= 0)
    {
        GetParameterController(id).BeginEdit();
        mEditing = true;
    }
}

void GrainShapeScreen::mouseDrag(const juce::MouseEvent& event)
{
    if (mSmartMouse)
        SmartComponent::mouseDrag(event);
    const juce::Point<int> at = event.getPosition();
    const std::uint32_t id = RoleId(kEdited);
    if (id != kNoParam && GetParamIdxFromId(id) >= 0)
    {
        // Screen y grows downwards, so moving from y 200 to 140 gives 60 / 600 and adds 0.1. Each
        // step starts from the parameter's current value and the last position, so after running
        // into 0 or 1 a drag back takes effect at once, without first undoing the overshoot.
        const float v = std::clamp(ValueOf(kEdited) + static_cast<float>(mLastMouse.y - at.y) / kDragRange, 0.0f, 1.0f);
        SetParamValue(id, v, false);
    }
    mLastMouse = at;
}

void GrainShapeScreen::mouseUp(const juce::MouseEvent& event)
{
    if (mSmartMouse)
        SmartComponent::mouseUp(event);
    event.source.enableUnboundedMouseMovement(false);
    if (isShowing())
        juce::Desktop::setMousePosition(mPressScreen);
    const std::uint32_t id = RoleId(kEdited);
    if (mEditing && id != kNoParam && GetParamIdxFromId(id) >= 0)
        GetParameterController(id).EndEdit();
    mEditing = false;
}

void GrainShapeScreen::RenderOpenGL()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (mDirty)
        RebuildCurve();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one component pixel with the origin at the bottom left, matching the layout's
    // coordinates.
    glOrtho(0.0, w, 0.0, h, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const juce::Colour colour = CurveColour();
    const float top = mLayout.mBaseline + mLayout.mHeight;
    const float bottom = mLayout.mBaseline;
    UI::DrawGLVertexArray(mOutline, [=] {
        // The colour is set per pair of corners, so OpenGL blends the alpha from 76 at the top of
        // the curve area to 0 at the baseline.
        glBegin(GL_QUADS);
        UI::SetGLColour(colour.withAlpha(kFillAlpha));
        glVertex2f(0.0f, top);
        glVertex2f(w, top);
        UI::SetGLColour(colour.withAlpha(static_cast<juce::uint8>(0)));
        glVertex2f(w, bottom);
        glVertex2f(0.0f, bottom);
        glEnd();
    });
    if (mStroke.size() < 4)
        return;
    UI::SetGLColour(colour);
    UI::DrawTriangleStrip(mStroke);
}

void GrainShapeScreen::PaintWithoutOpenGL(juce::Graphics& g)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (mDirty)
        RebuildCurve();
    if (mCurve.empty())
        return;
    const float h = static_cast<float>(getHeight());
    // JUCE counts y from the top: in a height of 100, a curve point at y 20 is drawn at 80.
    const auto at = [h](juce::Point<float> p) { return juce::Point<float>(p.x, h - p.y); };
    juce::Path curve;
    curve.startNewSubPath(at(mCurve.front()));
    for (std::size_t i = 1; i < mCurve.size(); ++i)
        curve.lineTo(at(mCurve[i]));
    // The fill is closed on a copy, so that the stroke follows the curve alone and gets no line
    // along the baseline.
    juce::Path fill(curve);
    fill.lineTo(at({0.0f, mLayout.mBaseline}));
    fill.closeSubPath();
    const juce::Colour colour = CurveColour();
    g.setGradientFill(
        juce::ColourGradient(colour.withAlpha(kFillAlpha), 0.0f, h - (mLayout.mBaseline + mLayout.mHeight),
                             colour.withAlpha(static_cast<juce::uint8>(0)), 0.0f, h - mLayout.mBaseline, false));
    g.fillPath(fill);
    g.setColour(colour);
    g.strokePath(curve, juce::PathStrokeType(3.0f * GetScaleFactor()));
}
} // namespace Veloran::JuceVeloranLib
