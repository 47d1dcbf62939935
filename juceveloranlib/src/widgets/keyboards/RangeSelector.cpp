/*
 * Edits a start and a stop parameter through two handles drawn over a child component. Create
 * reads the element and hands the ids to the constructor; UpdateAfterChildrenLoading must then
 * find the child, because handle positions and mouse events depend on it. HandleX turns a
 * normalized value into a pixel and mouseDrag does the inverse, writing through SetDraggedValue to
 * the parameter held in mDraggedParam. Changes of the split parameters reach the same write path
 * from UpdateViewFromModel. Painting reads the parameters each time, so no copy of the range is
 * kept here.
 */
#include "juceveloranlib/src/widgets/keyboards/RangeSelector.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/IDrawableComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/keyboards/RangeSelector";
constexpr std::uint32_t kNone = UI::IParameterController::kNoParam;

// Only absence is optional: a missing optional attribute gives kNone, but one that is present and
// names an unknown parameter throws whatever required says.
std::uint32_t ParamOf(const char* attribute, const XmlTools::Node* node, const std::string& name,
                      UI::UIBuilderContext& context, bool required)
{
    const XmlTools::Attribute* found = UI::FindAttribute(attribute, node, nullptr);
    if (found == nullptr)
    {
        if (required)
            throw CException(std::string("Attribute (") + attribute + ") required not defined", kSource, __LINE__);
        return kNone;
    }
    const std::uint32_t id = UI::GetParamIdFromAttribute(node, name, found, context).mId;
    if (id == kNone)
        throw CException(name + ": unknown parameter " + UI::ValueOf(found) + " in " + attribute, kSource, __LINE__);
    return id;
}
} // namespace

std::unique_ptr<RangeSelector> RangeSelector::Create(const XmlTools::Node* node, const std::string& name,
                                                     UI::UIBuilderContext& context)
{
    const std::uint32_t start = ParamOf("param-id-start", node, name, context, true);
    const std::uint32_t stop = ParamOf("param-id-stop", node, name, context, true);
    std::vector<std::string> images;
    for (const char* attribute : {"selector-img-path1", "selector-img-path2"})
        if (const XmlTools::Attribute* image = UI::FindAttribute(attribute, node, nullptr))
            images.push_back(UI::SubstituteConstants(UI::ValueOf(image), context.mStringConstants));
    const std::uint32_t splitStop = ParamOf("split-param-stop", node, name, context, false);
    const std::uint32_t splitStart = ParamOf("split-param-start", node, name, context, false);
    // Alpha is 0, so without selector-color the triangle and line markers are fully transparent.
    juce::Colour colour(0x00FFFFFFu);
    if (const XmlTools::Attribute* given = UI::FindAttribute("selector-color", node, nullptr))
        colour = ZColour::ColourFromAttribute(given, context);
    // The constructor takes start and stop by position, so they must stay the first two entries.
    // The split ids are also passed separately, since a list of three ids does not tell which
    // split is present.
    std::vector<std::uint32_t> ids = {start, stop};
    if (splitStop != kNone)
        ids.push_back(splitStop);
    if (splitStart != kNone)
        ids.push_back(splitStart);
    return std::make_unique<RangeSelector>(name, context.mControllerGenerator, ids, splitStop, splitStart, images,
                                           colour);
}

RangeSelector::RangeSelector(const std::string& name, UI::IParameterControllerGenerator* generator,
                             const std::vector<std::uint32_t>& ids, std::uint32_t splitStop, std::uint32_t splitStart,
                             const std::vector<std::string>& handleImages, juce::Colour handleColour)
    : SmartComponent(name), IViewControlled(generator, ids, this), mStart(ids.at(0)), mStop(ids.at(1)),
      mSplitStop(splitStop), mSplitStart(splitStart), mHandleColour(handleColour)
{
    for (std::size_t i = 0; i < handleImages.size() && i < 2; ++i)
    {
        const std::string entry = "handle" + std::to_string(mHandleImages.size());
        // A picture that fails to load still takes its place as an empty name, so the second
        // picture stays with the stop handle.
        if (SetDrawableImage(entry, handleImages[i], true))
            mHandleImages.push_back(entry);
        else
            mHandleImages.push_back(std::string());
    }
    // A preset or the host may have left the pair crossed or out of range:
    // the editor still opens, showing them clamped.
    const float startValue = ValueOf(mStart);
    const float stopValue = ValueOf(mStop);
    if (stopValue < startValue)
        VLOG("gui", kLogError, "[RangeSelector] ", name, ": Value param ", mStop, " is lower than value param ",
             mStart);
    for (const float value : {startValue, stopValue})
        if (!(value >= 0.0f && value <= 1.0f))
            VLOG("gui", kLogError, "[RangeSelector] ", name, ": Param Value should be normalized ",
                 FormatFixed6(static_cast<double>(value)));
}

RangeSelector::~RangeSelector()
{
    // The child keeps a plain pointer to its listener, so it must be dropped before this object
    // goes. mChild is null when no child was ever found.
    if (mChild != nullptr)
        mChild->removeMouseListener(this);
}

// Reads NaN and infinities as 0, so the clamps, comparisons and casts to int that use the result
// get a finite number.
float RangeSelector::ValueOf(std::uint32_t id)
{
    const float value = GetParameterController(id).GetValue();
    return std::isfinite(value) ? value : 0.0f;
}

void RangeSelector::UpdateAfterChildrenLoading()
{
    mChild = FindChild(GetName() + "_Child", false);
    if (mChild == nullptr)
        throw CException(GetName() + ": Midi Zone should have a keyboard child name " + GetName() + "_Child", kSource,
                         __LINE__);
    // The flag true also delivers events from components nested inside the child, so a press on
    // one of them can still grab a handle.
    mChild->addMouseListener(this, true);
}

void RangeSelector::InitAfterAllGUILoaded(UI::SmartComponent*)
{
    // The width at this moment is the scale on which the grab tolerance is 10 pixels. A bounds
    // update that ran earlier divided by the initial reference of 1, hence the new computation of
    // the tolerance here.
    mReferenceWidth = std::max(1, getWidth());
    mGrabTolerance = static_cast<float>(getWidth()) * 10.0f / static_cast<float>(mReferenceWidth);
}

void RangeSelector::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // The tolerance grows with the component: with a reference width of 400, a resize to 600 gives
    // 600 * 10 / 400 = 15 pixels.
    mGrabTolerance = static_cast<float>(getWidth()) * 10.0f / static_cast<float>(mReferenceWidth);
}

float RangeSelector::HandleX(int handle) const
{
    if (mChild == nullptr)
        return 0.0f;
    const float value = std::clamp(const_cast<RangeSelector*>(this)->ValueOf(handle == 0 ? mStart : mStop), 0.0f, 1.0f);
    // The value 1 falls on the child's last pixel, hence width - 1. A child at x 20 with width 201
    // and value 0.25 gives 20 + 200 * 0.25 = 70.
    return static_cast<float>(mChild->getX()) + static_cast<float>(mChild->getWidth() - 1) * value;
}

void RangeSelector::mouseDown(const juce::MouseEvent& raw)
{
    // Events forwarded from the child carry the child's coordinates, while HandleX answers in this
    // component's.
    const juce::MouseEvent event = raw.getEventRelativeTo(this);
    mGrabbed = false;
    for (int handle = 0; handle < 2 && !mGrabbed; ++handle)
    {
        // A handle is grabbed only near the top edge, so presses lower down are left to the child.
        // The start handle is tested first and wins when both are in reach; if they lie on the
        // same spot, dragging right passes the drag on to stop in mouseDrag.
        if (std::fabs(event.position.x - HandleX(handle)) < mGrabTolerance && event.position.y <= kGrabHeight)
        {
            mGrabbed = true;
            mDraggedParam = handle == 0 ? mStart : mStop;
            // A curve under the handle must not draw while the handle moves.
            if (auto* drawing = dynamic_cast<UI::IDrawableComponent*>(mChild))
                drawing->mMouseDrawingEnabled = false;
        }
    }
}

// Moves the grabbed handle, and changes which parameter is dragged when the pointer passes the
// other handle. With start 0.4 and stop 0.5, dragging start to 0.7 makes stop the dragged
// parameter and sets it to 0.7, while start stays at 0.4.
void RangeSelector::mouseDrag(const juce::MouseEvent& raw)
{
    const juce::MouseEvent event = raw.getEventRelativeTo(this);
    if (mGrabbed && mChild != nullptr)
    {
        const float span = static_cast<float>(std::max(1, mChild->getWidth() - 1));
        // Inverse of HandleX: for the child at x 20 with width 201, pixel 70 gives (70 - 20) / 200
        // = 0.25. Positions beyond the child's ends stick to 0 or 1, and the minimum span of 1
        // avoids a division by zero.
        const float v = std::clamp((event.position.x - static_cast<float>(mChild->getX())) / span, 0.0f, 1.0f);
        // The handles never cross: the other one takes over.
        if (mDraggedParam == mStart && v > ValueOf(mStop))
            mDraggedParam = mStop;
        else if (mDraggedParam == mStop && v < ValueOf(mStart))
            mDraggedParam = mStart;
        VLOG("gui", kLogNotice, "Drag (", GetName(), ": val = ", v, " for param ", mDraggedParam);
        SetDraggedValue(v);
    }
    repaint();
}

void RangeSelector::mouseUp(const juce::MouseEvent&)
{
    mGrabbed = false;
    if (auto* drawing = dynamic_cast<UI::IDrawableComponent*>(mChild))
        drawing->mMouseDrawingEnabled = true;
}

// Writes to mDraggedParam, so callers must set that first. Each call is a complete edit gesture of
// its own, which means a drag makes one gesture per mouse move.
void RangeSelector::SetDraggedValue(float value)
{
    UI::IParameterController& controller = GetParameterController(mDraggedParam);
    controller.BeginEdit();
    SetParamValue(mDraggedParam, value, false);
    controller.EndEdit();
}

// Copies a changed split parameter into the stop or the start; other ids only cause a repaint. The
// kNone tests keep an absent split from matching an id.
void RangeSelector::UpdateViewFromModel(std::uint32_t id)
{
    if (mSplitStop != kNone && id == mSplitStop)
    {
        mDraggedParam = mStop;
        SetDraggedValue(ValueOf(id));
    }
    else if (mSplitStart != kNone && id == mSplitStart)
    {
        mDraggedParam = mStart;
        SetDraggedValue(ValueOf(id));
    }
    repaint();
}

void RangeSelector::PaintDebugFrame(juce::Graphics& g)
{
    SmartComponent::PaintDebugFrame(g);
    if (mChild == nullptr)
        return;
    const int W = getWidth();
    const int H = getHeight();
    const int start = static_cast<int>(HandleX(0));
    const int stop = static_cast<int>(HandleX(1));
    g.setColour(juce::Colour(0x80555555u));
    g.fillRect(0, 0, start, H);
    g.fillRect(stop, 0, W - stop, H);
    for (int handle = 0; handle < 2; ++handle)
    {
        const int x = handle == 0 ? start : stop;
        const std::size_t index = static_cast<std::size_t>(handle);
        // When no picture was given, the reference binds to a temporary empty image, which lives
        // as long as the reference does.
        const juce::Image& image =
            index < mHandleImages.size() ? GetDrawableImage(mHandleImages[index]) : juce::Image();
        if (image.isValid())
        {
            const int iw = image.getWidth();
            // The start picture has its left edge on the handle and the stop picture its right
            // edge, so both lie inside the range. With W 300 and a picture 20 wide, stop at 290
            // draws from 270, and start at 290 is pulled back to 280. The inner max keeps the
            // clamp's bounds ordered when the picture is wider than the component.
            const int dx = std::clamp(handle == 1 ? x - iw : x, 0, std::max(0, W - iw));
            g.drawImage(image, dx, 0, iw, H, 0, 0, iw, image.getHeight());
            continue;
        }
        g.setColour(mHandleColour);
        juce::Path marker;
        // The tip ends at kGrabHeight, so the triangle is exactly as tall as the zone in which
        // mouseDown accepts a grab.
        marker.addTriangle(static_cast<float>(x - 7), 0.0f, static_cast<float>(x + 7), 0.0f, static_cast<float>(x),
                           kGrabHeight);
        g.fillPath(marker);
        if (H > 0)
            g.fillRect(x, 0, 1, H);
    }
}
} // namespace Veloran::JuceVeloranLib
