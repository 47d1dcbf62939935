/*
 * Keeps a draggable pin and two parameters in step: the pin's free travel, the parent's size less
 * its own, stands for 0 to 1 on each axis, with y counted upwards. A drag turns the pin's corner
 * into values and writes them, and UpdatePosition then reads them back to place the pin. Changes
 * from the model take the same way but may slide there. A slide is driven by the timer, which
 * calls StepSlide until the slide time has passed on mClock; any direct placement stops it.
 */
#include "juceveloranlib/src/widgets/joystick/XYParameterPin.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/AdapterArguments.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/joystick/PadParams.h"

#include <chrono>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/joystick/XYParameterPin";

std::int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

void XYParameterPinTimer::timerCallback()
{
    if (mPin != nullptr)
        mPin->StepSlide();
}

std::unique_ptr<XYParameterPin> XYParameterPin::Create(const XmlTools::Node* node, const std::string& name,
                                                       UI::UIBuilderContext& context)
{
    // The rest of the class indexes mIds[0] and mIds[1] without a check, so fewer than two ids
    // must stop here.
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    // Both coordinates are written on every drag.
    if (params.mIds.size() < 2)
        throw CException("XYParameterPin " + name + ": needs to have at least X and Y params.", kSource, __LINE__);
    auto pin = std::make_unique<XYParameterPin>(name, context.mControllerGenerator, params.mIds);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    // Without "time-ms" the slide time stays 0 and no timer is made, so every change jumps.
    if (const XmlTools::Attribute* time = UI::FindAttribute("time-ms", node, style))
        pin->SetSlideTime(UI::StoiFromText(UI::ValueOf(time)));
    return pin;
}

XYParameterPin::XYParameterPin(const std::string& name, UI::IParameterControllerGenerator* generator,
                               const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this), mIds(ids), mClock(SteadyNanoseconds)
{}

// The timer holds a bare pointer to this pin, so it is stopped before any member is destroyed.
XYParameterPin::~XYParameterPin()
{
    if (mTimer != nullptr)
        mTimer->stopTimer();
}

void XYParameterPin::SetSlideTime(int milliseconds)
{
    // A negative duration would never finish its slide.
    mSlideMs = std::max(0, milliseconds);
    // The timer is made even for 0 ms; UpdatePosition tests the time as well.
    if (mTimer == nullptr)
        mTimer = std::make_unique<XYParameterPinTimer>(this);
}

// A found parent is kept, but a null result is looked up again at the next call, so asking before
// the pin has been added does no harm.
UI::SmartComponent* XYParameterPin::Parent()
{
    if (mParent == nullptr)
        mParent = dynamic_cast<UI::SmartComponent*>(getParentComponent());
    return mParent;
}

// With a parent of 220 x 120, a pin of 20 x 20 and values 0.75 and 0.8, x is 200 * 0.75 = 150 and
// y is 120 - 80 - 20 = 20. With no parent the target is (0, 0).
void XYParameterPin::UpdatePosition(bool slide)
{
    UI::SmartComponent* parent = Parent();
    mX = PadParams::ValueOf(*this, mIds[0]);
    mY = PadParams::ValueOf(*this, mIds[1]);
    juce::Point<int> target;
    if (parent != nullptr)
    {
        const int w = getWidth();
        const int h = getHeight();
        const int W = parent->getWidth();
        const int H = parent->getHeight();
        target = {static_cast<int>(static_cast<float>(W - w) * mX),
                  H - static_cast<int>(static_cast<float>(H - h) * mY) - h};
    }
    // mPlaced makes the first placement a jump, as there is no earlier place to slide from.
    if (mSlideMs != 0 && slide && mPlaced && mTimer != nullptr)
    {
        // A change during a slide starts a new one from where the pin is now, with the full time
        // again.
        mSlideStart = getPosition();
        mSlideTarget = target;
        mSlideStartNs = mClock();
        mTimer->stopTimer();
        mTimer->startTimer(kTickMs);
        return;
    }
    // A tick left running would pull the pin back towards the old target.
    if (mTimer != nullptr)
        mTimer->stopTimer();
    setBounds(target.x, target.y, getWidth(), getHeight());
    mPlaced = true;
}

// Progress comes from the clock and not from a count of ticks, so late ticks do not lengthen the
// slide. After 100 of 300 ms from x = 150 to 0, the pin is at about 100.
void XYParameterPin::StepSlide()
{
    const std::int64_t elapsedMs = (mClock() - mSlideStartNs) / 1000000;
    // The lower bound of 1 avoids a division by zero if the time was set to 0 during a slide.
    const float p = static_cast<float>(elapsedMs) / static_cast<float>(std::max(1, mSlideMs));
    if (p >= 1.0f)
    {
        // Sets the exact target, free of the rounding in mix.
        setBounds(mSlideTarget.x, mSlideTarget.y, getWidth(), getHeight());
        if (mTimer != nullptr)
            mTimer->stopTimer();
        return;
    }
    const auto mix = [p](int from, int to) {
        return static_cast<int>(static_cast<float>(from) * (1.0f - p) + static_cast<float>(to) * p);
    };
    setBounds(mix(mSlideStart.x, mSlideTarget.x), mix(mSlideStart.y, mSlideTarget.y), getWidth(), getHeight());
}

void XYParameterPin::mouseDown(const juce::MouseEvent& event)
{
    // mouseDrag adds the whole offset since the press to this corner, so rounding does not build
    // up over a drag.
    mDownCorner = getPosition();
    PadParams::BeginEdits(*this, std::vector<std::uint32_t>{mIds[0], mIds[1]});
    mEditing = true;
    SmartComponent::mouseDown(event);
}

void XYParameterPin::mouseDrag(const juce::MouseEvent& event)
{
    // The offset in the parent's pixels: the pin itself moves under the mouse.
    const juce::Point<float> offset =
        event
            .getEventRelativeTo(getParentComponent() != nullptr ? getParentComponent()
                                                                : static_cast<juce::Component*>(this))
            .getOffsetFromDragStart()
            .toFloat();
    const juce::Point<int> corner(juce::roundToInt(static_cast<float>(mDownCorner.x) + offset.x),
                                  juce::roundToInt(static_cast<float>(mDownCorner.y) + offset.y));
    if (UI::SmartComponent* parent = Parent())
    {
        // A pin as wide as its parent divides by zero here; the infinity takes the drag's sign and
        // clamps to 1 or 0.
        const float qx = static_cast<float>(corner.x) / static_cast<float>(parent->getWidth() - getWidth());
        const float qy = static_cast<float>(corner.y) / static_cast<float>(parent->getHeight() - getHeight());
        mX = PadParams::Clamp01(qx);
        mY = 1.0f - PadParams::Clamp01(qy);
    }
    // The writes must come before UpdatePosition, which places the pin from the stored values.
    PadParams::Write(*this, mIds[0], mX, false);
    PadParams::Write(*this, mIds[1], mY, false);
    UpdatePosition(false);
    SmartComponent::mouseDrag(event);
}

void XYParameterPin::mouseUp(const juce::MouseEvent& event)
{
    // The flag pairs each EndEdits with a BeginEdits.
    if (mEditing)
    {
        mEditing = false;
        PadParams::EndEdits(*this, std::vector<std::uint32_t>{mIds[0], mIds[1]});
    }
    SmartComponent::mouseUp(event);
}

void XYParameterPin::mouseEnter(const juce::MouseEvent&)
{
    repaint();
}

void XYParameterPin::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void XYParameterPin::parentSizeChanged()
{
    // The values are unchanged but their pixels are not, so the pin jumps to its new place.
    UpdatePosition(false);
}

void XYParameterPin::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    UpdatePosition(false);
}

void XYParameterPin::UpdateViewFromModel(std::uint32_t)
{
    // The id is not needed, since both values are read again.
    UpdatePosition(true);
}
} // namespace Veloran::JuceVeloranLib
