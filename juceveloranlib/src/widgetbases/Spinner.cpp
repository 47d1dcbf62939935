/*
 * Turns a component's text by a fixed angle at each timer tick, so a late tick slows the turn
 * instead of making it jump. The constructor fixes the angle from the period. The timer is meant
 * to run only while mSpinning is set and the component is visible, and Create, SetSpinning and
 * visibilityChanged each apply that rule.
 */
#include "juceveloranlib/src/widgetbases/Spinner.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "Spinner.cpp";
constexpr double kTwoPi = 6.283185307179586;

// Radians per tick: a period of 2 s gives 6.2832 * 20 / 2000 = 0.0628, so 100 ticks make one turn.
float StepFor(double periodSeconds)
{
    // The negated comparison also catches NaN, which would pass a plain "<= 0" test.
    if (!(periodSeconds > 0.0) || !std::isfinite(periodSeconds))
        return 0.0f;
    return static_cast<float>(kTwoPi * Spinner::kTickMs / (periodSeconds * 1000.0));
}
} // namespace

Spinner::Spinner(const std::string& name, double periodSeconds) : SmartComponent(name), mStep(StepFor(periodSeconds))
{
    RegisterSlot<void(int)>("SetSpinning", [this](int on) { SetSpinning(on); });
}

double Spinner::GetPeriodSeconds() const
{
    // Inverts StepFor; the step is a float, so the result may differ from the given period in the
    // last digits.
    return mStep > 0.0f ? kTwoPi * kTickMs / (static_cast<double>(mStep) * 1000.0) : 0.0;
}

Spinner::~Spinner()
{
    stopTimer();
}

std::unique_ptr<Spinner> Spinner::Create(const XmlTools::Node* node, const std::string& name,
                                         DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const XmlTools::Attribute* spinning = DeclarativeUI::FindAttribute("spinning", node, style);
    const bool spin = spinning == nullptr || AttributeReading::FlagOrConstant(spinning, "spinner", context, name);
    const double period =
        DeclarativeUI::GetRequiredAttributeAs<double>("period", node, style, context.mNumericConstants, "");
    // A period of 0 would turn the glyph by an infinite step.
    if (!(period > 0.0))
        throw CException(name + ": attribute period must be above 0, not " + std::to_string(period), kSource, __LINE__);
    auto spinner = std::make_unique<Spinner>(name, period);
    spinner->mSpinning = spin;
    // A spinner that is still hidden here gets its timer later, from visibilityChanged.
    if (!spin)
    {
        spinner->stopTimer();
        spinner->mTextRotation = 0.0f;
    }
    else if (spinner->isVisible() && !spinner->isTimerRunning())
        spinner->startTimer(kTickMs);
    return spinner;
}

void Spinner::SetSpinning(int on)
{
    mSpinning = on != 0;
    if (!mSpinning)
    {
        stopTimer();
        // Stopping sets the text upright, whereas hiding keeps the angle for the next show.
        mTextRotation = 0.0f;
        repaint();
    }
    else if (isVisible() && !isTimerRunning())
        startTimer(kTickMs);
}

void Spinner::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (mSpinning && isVisible())
        startTimer(kTickMs);
    else
        stopTimer();
}

void Spinner::timerCallback()
{
    // The wrap keeps the angle small, so float precision does not fade over a long wait: 6.25 +
    // 0.0628 becomes 0.0296.
    mTextRotation = static_cast<float>(std::fmod(static_cast<double>(mTextRotation) + mStep, kTwoPi));
    mTextRotateStyle = 0;
    repaint();
}
} // namespace Veloran::JuceVeloranLib
