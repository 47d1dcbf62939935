/*
 * Turns mouse drags on a round pad into two parameter values and paints the point with a disc that
 * grows with its distance from the centre. A press only arms the drag; the first move opens the
 * gesture, moves clamp the pointer, write both parameters and read them back through
 * UpdateViewFromModel, and the release closes the gesture. mX and mY are fractions counted from
 * the top left, so the second parameter holds 1 - mY. A pad that is not showing skips the read and
 * catches up once it is shown.
 */
#include "juceveloranlib/src/widgets/joystick/VocalFilterComponentXY.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/joystick/PadParams.h"

#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/joystick/VocalFilterComponentXY";
}

std::unique_ptr<VocalFilterComponentXY> VocalFilterComponentXY::Create(const XmlTools::Node* node,
                                                                       const std::string& name,
                                                                       UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    // Every drag writes both coordinates.
    if (params.mIds.size() < 2)
        throw CException("VocalFilterComponentXY " + name + ": needs to have at least X and Y params.", kSource,
                         __LINE__);
    return std::make_unique<VocalFilterComponentXY>(name, context.mControllerGenerator, params.mIds);
}

VocalFilterComponentXY::VocalFilterComponentXY(const std::string& name, UI::IParameterControllerGenerator* generator,
                                               const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this), mIds(ids)
{
    RegisterSlot<void()>("initcurrentxy", [this] { InitCurrentXY(); });
}

juce::Point<float> VocalFilterComponentXY::ClampToCircle(juce::Point<float> mouse, float width, float height)
{
    const float cx = width * 0.5f;
    const float cy = height * 0.5f;
    const float dx = mouse.x - cx;
    const float dy = mouse.y - cy;
    const float d2 = dx * dx + dy * dy;
    if (d2 <= cx * cy)
        return mouse;
    // The squared radius is cx * cy. On a 200 x 200 pad a mouse at (300, 100) gives d2 = 40000
    // against 10000, so k is 0.5 and the result is (200, 100), in the same direction from the
    // centre.
    const float k = 1.0f / std::sqrt(d2 / (cx * cy));
    return {k * dx + cx, k * dy + cy};
}

float VocalFilterComponentXY::Scale() const
{
    // Before the children are loaded there is no reference yet.
    return mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
}

void VocalFilterComponentXY::InitCurrentXY()
{
    // Both coordinates must be exactly 0.5 to count as the centre; a point that is off it on one
    // axis alone stays where it is.
    if (mX != 0.5f || mY != 0.5f || (mPresets != nullptr && mPresets->IsInPresetMode()))
        return;
    mX = 0.6f;
    mY = 0.6f;
    PadParams::Write(*this, mIds[0], 0.6f, false);
    // mY counts downwards, so 0.6 becomes 0.4 here and the point lands to the right of the centre
    // and below it.
    PadParams::Write(*this, mIds[1], 1.0f - 0.6f, false);
    UpdateViewFromModel(kNoParam);
}

void VocalFilterComponentXY::mouseDown(const juce::MouseEvent& event)
{
    mDragging = true;
    SmartComponent::mouseDown(event);
}

void VocalFilterComponentXY::mouseDrag(const juce::MouseEvent& event)
{
    if (!mDragging)
        return;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // Both sizes are divisors below, so a pad without area must leave before the gesture opens.
    if (w <= 0.0f || h <= 0.0f)
        return;
    if (!mEditing)
    {
        // A click alone changes nothing, so the gesture opens with the first move.
        mEditing = true;
        PadParams::BeginEdits(*this, std::vector<std::uint32_t>{mIds[0], mIds[1]});
    }
    const juce::Point<float> at = ClampToCircle(event.position, w, h);
    mX = at.x / w;
    mY = at.y / h;
    PadParams::Write(*this, mIds[0], mX, false);
    PadParams::Write(*this, mIds[1], 1.0f - mY, false);
    UpdateViewFromModel(kNoParam);
    SmartComponent::mouseDrag(event);
}

void VocalFilterComponentXY::mouseUp(const juce::MouseEvent& event)
{
    // A click without a move opened no gesture, so there is none to close.
    if (mEditing)
        PadParams::EndEdits(*this, std::vector<std::uint32_t>{mIds[0], mIds[1]});
    mEditing = false;
    mDragging = false;
    SmartComponent::mouseUp(event);
}

void VocalFilterComponentXY::OnVisibilityChanged(bool showing)
{
    SmartComponent::OnVisibilityChanged(showing);
    if (showing)
        UpdateViewFromModel(kNoParam);
}

void VocalFilterComponentXY::UpdateAfterChildrenLoading()
{
    // The height at load time counts as scale 1. Loaded at 200 and later resized to 300, the pad
    // draws its 24 pixel pin at 36.
    mReferenceHeight = getHeight();
}

// The id is ignored: any change reads both coordinates again. A parameter without a controller
// reads as 0, which means the left edge for X and the bottom for Y.
void VocalFilterComponentXY::UpdateViewFromModel(std::uint32_t)
{
    if (!isShowing())
        return;
    mX = PadParams::ValueOf(*this, mIds[0]);
    mY = 1.0f - PadParams::ValueOf(*this, mIds[1]);
    repaint();
}

void VocalFilterComponentXY::PaintBackground(juce::Graphics& g)
{
    const float s = Scale();
    const float d = kPinDiameter * s;
    const auto cx = static_cast<float>(getWidth() / 2);
    const auto cy = static_cast<float>(getHeight() / 2);
    // The pin's left edge travels over the width less the diameter, so fractions 0 to 1 keep it
    // whole inside the pad: at width 200 and diameter 24, mX = 1 gives 176.
    const float px = (static_cast<float>(getWidth()) - d) * mX;
    const float py = (static_cast<float>(getHeight()) - d) * mY;
    // The radius runs to the middle of the pin, not its corner, hence d / 2. With the point at the
    // centre of an even-sized pad the disc shrinks to nothing.
    const float r = juce::Point<float>(cx, cy).getDistanceFrom({px + d / 2.0f, py + d / 2.0f});
    const juce::Rectangle<float> disc(cx - r, cy - r, 2.0f * r, 2.0f * r);
    g.setColour(mForegroundColour);
    g.drawEllipse(disc, 2.0f * s);
    g.setColour(mForegroundColour.withAlpha(static_cast<std::uint8_t>(51)));
    g.fillEllipse(disc);
    g.setColour(mForegroundColour.withAlpha(static_cast<std::uint8_t>(204)));
    g.fillEllipse(px, py, d, d);
}

void VocalFilterComponentXY::UpdateChildrenBounds()
{
    for (unsigned i = 0; i < GetSmartChildCount(); ++i)
    {
        SmartComponent* child = GetSmartChild(i);
        const SmartChildEntry* entry = FindEntry(child);
        if (child == nullptr || entry == nullptr)
            continue;
        // Entries 2 and 3 are fractions of the pad's width and height, and adding 0.5 rounds to
        // the nearest pixel. Only the size is set here, not the position.
        const auto w = static_cast<int>(getWidth() * entry->mRelativeBounds[2] + 0.5);
        const auto h = static_cast<int>(getHeight() * entry->mRelativeBounds[3] + 0.5);
        child->setSize(w, h);
    }
    UpdateViewFromModel(kNoParam);
}

void VocalFilterComponentXY::ResetAllParams(bool notify)
{
    IViewControlled::ResetAllParams(notify);
    // Direct children that control parameters of their own are reset as well; the cast gives null
    // for the others, which are skipped.
    for (unsigned i = 0; i < GetSmartChildCount(); ++i)
        if (auto* view = dynamic_cast<UI::IViewControlled*>(GetSmartChild(i)))
            view->ResetAllParams(notify);
}
} // namespace Veloran::JuceVeloranLib
