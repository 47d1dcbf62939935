#include "juceveloranlib/src/SliderActions/KnobMover.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/widgets/Slider.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Throws when the attribute is absent, so Create never falls back to a default duration or step
// count.
int RequiredPlainInt(const XmlTools::Node* node, const char* name)
{
    std::string text;
    if (!ActionSupport::Attribute(node, name, text))
        VELORAN_THROW(std::string("Attribute (") + name + ") required not defined");
    return ActionSupport::PlainInt(text);
}
} // namespace

FakeSlider::FakeSlider(Slider& slider) : SmartComponent("Fake " + slider.GetName()), mSlider(&slider)
{
    // Clicks pass through the fake to whatever lies below it.
    setInterceptsMouseClicks(false, false);
}

// Draws the slider's own images at mValue instead of at its parameter. A rotary knob takes a strip
// frame in every case, a fader only if it has frames; a fader without them has its single image
// placed along the track, and other styles draw nothing there.
void FakeSlider::PaintBackground(juce::Graphics& g)
{
    Slider* slider = mSlider.getComponent();
    if (slider == nullptr)
        return;
    const int w = getWidth();
    const int h = getHeight();
    const std::int32_t f = slider->mNbImages;
    // Strip frames count from 1. With 64 frames, a value of 0.5 gives index 32 and so frame 33;
    // 1.0 gives 64, which is cut to 63 and so frame 64. Values outside 0 to 1 end at the first or
    // last frame.
    const auto frameImage = [&]() -> const juce::Image& {
        if (f <= 0)
            return slider->GetStripFrame("image", 1);
        const float scaled = static_cast<float>(f) * mValue;
        const std::int32_t index = scaled >= static_cast<float>(f) ? f - 1 : std::max(0, static_cast<int>(scaled));
        return slider->GetStripFrame("image", 1 + std::min(index, f - 1));
    };
    const std::int32_t style = slider->mStyle;
    if (style == Slider::kRotaryKnob ||
        (f > 0 && (style == Slider::kVerticalFader || style == Slider::kHorizontalFader)))
    {
        const juce::Image& frame = frameImage();
        if (frame.isValid())
            g.drawImage(frame, 0, 0, w, h, 0, 0, frame.getWidth(), frame.getHeight());
        return;
    }
    // Without a strip the whole image is moved along the fader.
    const juce::Image& whole = slider->GetDrawableImage("image");
    if (!whole.isValid())
        return;
    if (style == Slider::kVerticalFader && whole.getWidth() > 0)
    {
        // The image is scaled to fill the width: 40 by 20 pixels in a width of 20 gives s = 10.
        // With a height of 110 it can travel 100 pixels, so a value of 0.25 puts its top at 75;
        // value 1 is at the top. The product is taken in 64 bits so that it can't overflow an int.
        const int s = static_cast<int>(static_cast<std::int64_t>(whole.getHeight()) * w / whole.getWidth());
        const int y = static_cast<int>((1.0f - mValue) * static_cast<float>(h - s));
        g.drawImage(whole, 0, y, w, s, 0, 0, whole.getWidth(), whole.getHeight());
    }
    else if (style == Slider::kHorizontalFader && whole.getHeight() > 0)
    {
        // Same scaling with the axes swapped, but value 0 is at the left, so the position isn't
        // inverted.
        const int s = static_cast<int>(static_cast<std::int64_t>(whole.getWidth()) * h / whole.getHeight());
        const int x = static_cast<int>(static_cast<float>(w - s) * mValue);
        g.drawImage(whole, x, 0, s, h, 0, 0, whole.getWidth(), whole.getHeight());
    }
}

FakeComponent::FakeComponent(UI::SmartComponent& component)
    : SmartComponent("Fake " + component.GetName()), mComponent(&component)
{
    setInterceptsMouseClicks(false, false);
}

void FakeComponent::PaintBackground(juce::Graphics& g)
{
    // Runs the component's own background code on the fake's Graphics. This fits because Start
    // keeps the two at the same size.
    if (UI::SmartComponent* component = mComponent.getComponent())
        component->PaintBackground(g);
}

KnobMover::KnobMover(const std::string& title, UI::SmartComponent* container, std::int32_t durationMs,
                     std::int32_t stepCount, std::string type)
    : NonVisualAction(title), mContainer(container), mDurationMs(durationMs), mStepCount(stepCount),
      mType(std::move(type))
{
    // The slots capture this and the signals are registered by address, so the mover must stay
    // where it was built.
    RegisterSlot("StartAnimation", std::function<void()>([this] { Start(); }));
    RegisterSlot("StopAnimation", std::function<void()>([this] { stopTimer(); }));
    RegisterSignal("AnimationEnded", &mEndedSignal);
    RegisterSignal("AnimationLastStep", &mLastStepSignal);
    if (mContainer != nullptr)
        mContainer->AddListener(this);
}

KnobMover::~KnobMover()
{
    // The timer goes first, so no tick can reach fakes that are being destroyed. Each fake's JUCE
    // destructor then takes it out of the container.
    stopTimer();
    DestroyFakes();
}

// GetComponents can still throw after the mover is built; the unique_ptr then destroys it together
// with the fakes made so far.
std::unique_ptr<KnobMover> KnobMover::Create(const XmlTools::Node* node, const std::string& title,
                                             UI::UIBuilder& builder)
{
    UI::SmartComponent* container =
        builder.GetComponentOfAttribute(node->first_attribute("component"), "component", "knob-mover", true);
    const int duration = RequiredPlainInt(node, "time-ms");
    const int steps = RequiredPlainInt(node, "nb-step");
    std::string type;
    if (!ActionSupport::Attribute(node, "type", type))
        VELORAN_THROW("Attribute (type) required not defined");
    if (type != "show" && type != "hide")
        VELORAN_THROW("Invalid type for knob mover: valid types are 'show' and 'hide'.");
    // The timer period divides by the step count.
    if (steps < 1)
        VELORAN_THROW("nb-step of knob mover " + title + " must be at least 1");
    auto mover = std::make_unique<KnobMover>(title, container, duration, steps, type);
    mover->GetComponents(node, builder);
    return mover;
}

void KnobMover::DestroyFakes()
{
    mFakeSliders.clear();
    mFakeComponents.clear();
}

void KnobMover::GetComponents(const XmlTools::Node* node, UI::UIBuilder& builder)
{
    // A second call replaces the fakes instead of adding to them.
    DestroyFakes();
    UI::ForEachChildNode(node, builder.GetBuildContext(), [&](const XmlTools::Node* child) {
        const std::string element(UI::NameOf(child));
        if (element != "knob" && element != "smartcomponent")
            VELORAN_THROW("[Fake Animator] Unknown node " + element);
        const std::string name = ActionSupport::RequiredAttribute(child, "title", builder);
        UI::SmartComponent* component = builder.FindComponent(name);
        if (component == nullptr)
            VELORAN_THROW("The child component " + name + " has not been found.");
        UI::SmartComponent* fake = nullptr;
        if (element == "knob")
        {
            // A knob fake needs a real Slider, whose parameter position and images it reads.
            auto* slider = dynamic_cast<Slider*>(component);
            if (slider == nullptr)
                VELORAN_THROW("The child component " + name + " is not a slider.");
            mFakeSliders.push_back(std::make_unique<FakeSlider>(*slider));
            fake = mFakeSliders.back().get();
        }
        else
        {
            mFakeComponents.push_back(std::make_unique<FakeComponent>(*component));
            fake = mFakeComponents.back().get();
        }
        // JUCE bounds are relative to the parent, so the fake covers its original only if the
        // container and the original's parent share the same origin.
        fake->setBounds(component->getBounds());
        if (mContainer != nullptr)
            mContainer->addChildComponent(fake);
        // The qualified call goes straight to JUCE and bypasses any override of setVisible.
        fake->juce::Component::setVisible(false);
    });
    if (mContainer != nullptr)
        mContainer->juce::Component::setVisible(false);
}

void KnobMover::Start()
{
    if (mContainer == nullptr)
        return;
    stopTimer();
    for (const auto& fake : mFakeSliders)
    {
        Slider* slider = fake->GetSlider();
        if (slider == nullptr)
            continue;
        // With the parameter at 0.8, "show" sweeps from 0.5 to 0.8 and "hide" from 0.8 to 0.5.
        const float p = slider->GetParameterPosition();
        if (mType == "show")
        {
            fake->mStart = fake->mValue = 0.5f;
            fake->mTarget = p;
        }
        else
        {
            fake->mStart = fake->mValue = p;
            fake->mTarget = 0.5f;
        }
        // The original may have been moved or resized since the fakes were made.
        if (fake->getBounds() != slider->getBounds())
            fake->setBounds(slider->getBounds());
        fake->juce::Component::setVisible(true);
    }
    for (const auto& fake : mFakeComponents)
    {
        UI::SmartComponent* component = fake->GetComponent();
        if (component == nullptr)
            continue;
        if (fake->getBounds() != component->getBounds())
            fake->setBounds(component->getBounds());
        fake->juce::Component::setVisible(true);
        fake->setAlpha(mType == "show" ? 0.0f : 1.0f);
    }
    mContainer->juce::Component::setVisible(true);
    // Whole milliseconds: 500 ms in 30 steps gives a period of 16. A duration below the step count
    // gives 0, which JUCE raises to 1.
    startTimer(mDurationMs / mStepCount);
}

// Steps count from 0 to n - 1. With n = 10, ticks 0 to 8 move the fakes, tick 8 also announces the
// last step beforehand, and tick 9 ends the run. With n = 1 the first tick ends it and no last
// step is announced.
void KnobMover::timerCallback()
{
    if (mContainer == nullptr)
    {
        stopTimer();
        return;
    }
    const std::int32_t n = mStepCount;
    const std::int32_t k = mStep;
    if (k >= n - 1)
    {
        stopTimer();
        for (const auto& fake : mFakeSliders)
            fake->juce::Component::setVisible(false);
        // Reset before the signal goes out, so its handlers already see a finished run.
        mStep = 0;
        // A handler may delete the container, so both the local pointer and the member are checked
        // before it is used again.
        const juce::Component::SafePointer<UI::SmartComponent> container(mContainer);
        UI::EmitSignal(&mEndedSignal);
        if (container != nullptr && mContainer != nullptr)
            mContainer->juce::Component::setVisible(false);
        return;
    }
    if (k == n - 2)
    {
        const juce::Component::SafePointer<UI::SmartComponent> container(mContainer);
        UI::EmitSignal(&mLastStepSignal);
        if (container == nullptr || mContainer == nullptr)
            return;
    }
    // Moves happen n - 1 times by 1/n of the distance: from 0.5 to 1.0 in 10 steps, the fake gets
    // to 0.95 before it is hidden.
    for (const auto& fake : mFakeSliders)
        fake->mValue += (fake->mTarget - fake->mStart) / static_cast<float>(n);
    // At k = 2 of 10, "show" gives 0.2 and alpha 51, "hide" gives 0.8 and alpha 204.
    float x = static_cast<float>(k) / static_cast<float>(n);
    if (mType == "hide")
        x = 1.0f - x;
    const int alpha = std::clamp(static_cast<int>(std::lround(x * 255.0f)), 0, 255);
    // Compared in 8-bit steps, so a tick that doesn't change the visible alpha doesn't call
    // setAlpha.
    for (const auto& fake : mFakeComponents)
        if (static_cast<int>(std::lround(fake->getAlpha() * 255.0f)) != alpha)
            fake->setAlpha(static_cast<float>(alpha) / 255.0f);
    // Writing mValue doesn't trigger any painting by itself.
    mContainer->repaint();
    mStep = k + 1;
}

void KnobMover::OnComponentDeleted(UI::SmartComponent* component)
{
    if (component != mContainer)
        return;
    stopTimer();
    DestroyFakes();
    // Start and timerCallback test this pointer and do nothing once it is null.
    mContainer = nullptr;
}
} // namespace Veloran::JuceVeloranLib
