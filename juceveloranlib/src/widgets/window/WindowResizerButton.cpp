/*
 * Turns a button's toggle state into a change of the root view's size. Create reads the steps from
 * the XML and builds the button; once the GUI is loaded, the button registers as its own listener
 * and applies its step if it is already on. Later toggles reach Resize through
 * OnToggleStateChanged, and a resolution change comes back through ApplyResize. While there is no
 * root view, a timer repeats the attempt. The plain and the parameter-bound button share this path
 * and differ in their button base and in Create.
 */
#include "juceveloranlib/src/widgets/window/WindowResizerButton.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

ResizerAttributes ResizerAttributes::Read(const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    ResizerAttributes steps;
    // A missing attribute reads as 0, which leaves that dimension unchanged when the button
    // toggles.
    steps.mWidthStep = UI::GetAttributeOrDefault<int>("width-resize", node, style, 0, context.mNumericConstants,
                                                      std::numeric_limits<int>::max());
    steps.mHeightStep = UI::GetAttributeOrDefault<int>("height-resize", node, style, 0, context.mNumericConstants,
                                                       std::numeric_limits<int>::max());
    return steps;
}

StepWindowResizer::StepWindowResizer(UI::SmartComponent& owner, const ResizerAttributes& steps,
                                     UI::UIBuilderContext& context)
    : ResizerAttributes(steps), mOwner(owner)
{
    // The builder is the build's parameter controller generator.
    mBuilder = dynamic_cast<UI::UIBuilder*>(context.mControllerGenerator);
    if (mBuilder != nullptr)
    {
        // The token lets Builder() notice that the builder is gone; the raw pointer alone could
        // not tell.
        mBuilderAlive = mBuilder->GetAliveToken();
        mBuilder->AddResolutionListener(this);
    }
}

StepWindowResizer::~StepWindowResizer()
{
    stopTimer();
    // Builder() gives null once the token has expired, so a button that outlives its builder does
    // not call into it.
    if (UI::UIBuilder* builder = Builder())
        builder->RemoveResolutionListener(this);
}

UI::ViewComp* StepWindowResizer::FindRoot() const
{
    UI::UIBuilder* builder = Builder();
    return builder != nullptr ? dynamic_cast<UI::ViewComp*>(builder->GetRootComponent()) : nullptr;
}

void StepWindowResizer::ApplyResize()
{
    // An off button has added nothing to the window, so Resize(false) here would take away a step
    // that was never given.
    if (IsOn())
        Resize(true);
}

void StepWindowResizer::timerCallback()
{
    // The state is read at this tick, not remembered from the call that found no root.
    if (mRetryPending && FindRoot() != nullptr)
        Resize(IsOn());
}

void StepWindowResizer::Resize(bool on)
{
    const int sign = on ? 1 : -1;
    const float scale = mOwner.GetScaleFactor();
    // The sign is applied after rounding down, so both directions move by the same amount: a step
    // of 75 at scale 1.5 is 112 pixels either way, while flooring -112.5 would give -113.
    const int dw = static_cast<int>(std::floor(static_cast<float>(mWidthStep) * scale));
    const int dh = static_cast<int>(std::floor(static_cast<float>(mHeightStep) * scale));
    UI::ViewComp* root = FindRoot();
    if (root == nullptr)
    {
        // The root view comes later in a build: try again until it is there.
        mRetryPending = true;
        startTimer(50);
        return;
    }
    // JUCE timers repeat until stopped; without this a successful retry would be followed by
    // further ticks.
    stopTimer();
    // The root may be shorter than asked when the screen limits it: the step
    // goes on the height that was asked for, so on and off cancel out. A root
    // never sized through SetSize has asked for its own height.
    const int asked = root->GetRequestedHeight() > 0 ? root->GetRequestedHeight() : root->getHeight();
    // With 800 asked for, a step of 100 and a screen limit of 850, on asks for 900 and off returns
    // to 800. Starting from the visible 850 would end at 750.
    root->SetSize(root->getWidth() + sign * dw, asked + sign * dh);
    root->RequestHostResize();
    mRetryPending = false;
}

WindowResizerButton::WindowResizerButton(const std::string& name, bool isToggle, const ResizerAttributes& steps,
                                         UI::UIBuilderContext& context)
    : Button(name, isToggle), ISmartComponentListener(name), StepWindowResizer(*this, steps, context)
{}

std::unique_ptr<UI::SmartComponent> WindowResizerButton::Create(const XmlTools::Node* node, const std::string& name,
                                                                UI::UIBuilderContext& context)
{
    const ToggleAttributes toggle = GetToggleAttribute(node, context);
    const ResizerAttributes steps = ResizerAttributes::Read(node, context);
    auto button = std::make_unique<WindowResizerButton>(name, toggle.mIsToggle, steps, context);
    button->SetToggleAttributes(toggle);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    if (UI::GetAttributeOrDefault<bool>("is-icon", node, style, false, context.mNumericConstants))
        button->SetIconAttributes(GetIconAttribute(node, context));
    return button;
}

void WindowResizerButton::InitAfterAllGUILoaded(UI::SmartComponent* root)
{
    Button::InitAfterAllGUILoaded(root);
    // The check keeps the button registered once if this runs again, so that one toggle does not
    // count as two steps.
    if (!HasListener(this))
        AddListener(this);
    ApplyResize();
}

void WindowResizerButton::OnToggleStateChanged(UI::SmartComponent* component)
{
    if (component == this)
        Resize(GetToggleState());
}

WindowResizerButtonControlled::WindowResizerButtonControlled(const std::string& name, bool isToggle,
                                                             UI::IParameterControllerGenerator* generator,
                                                             std::uint32_t paramId, const ResizerAttributes& steps,
                                                             UI::UIBuilderContext& context)
    : ButtonControlled(name, isToggle, generator, paramId), ISmartComponentListener(name),
      StepWindowResizer(*this, steps, context)
{}

std::unique_ptr<UI::SmartComponent> WindowResizerButtonControlled::Create(const XmlTools::Node* node,
                                                                          const std::string& name,
                                                                          IMidiAssignmentManager* midiManager,
                                                                          UI::UIBuilderContext& context)
{
    const ResizerAttributes steps = ResizerAttributes::Read(node, context);
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const ToggleAttributes toggle = GetToggleAttribute(node, context);
    auto button = std::make_unique<WindowResizerButtonControlled>(name, toggle.mIsToggle, context.mControllerGenerator,
                                                                  FirstId(params), steps, context);
    // The button must exist with its parameter id and steps first; the base class's Create then
    // fills in the rest on that same object.
    ButtonControlled::Create(*button, node, name, midiManager, context, toggle, params);
    return button;
}

void WindowResizerButtonControlled::InitAfterAllGUILoaded(UI::SmartComponent* root)
{
    ButtonControlled::InitAfterAllGUILoaded(root);
    if (!HasListener(this))
        AddListener(this);
    // No toggle is reported for a state the button already has, so a button that starts on gets
    // its step here.
    ApplyResize();
}

void WindowResizerButtonControlled::OnToggleStateChanged(UI::SmartComponent* component)
{
    if (component == this)
        Resize(GetToggleState());
}
} // namespace Veloran::JuceVeloranLib
