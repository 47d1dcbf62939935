/*
 * Connects the GUI's named signals and slots to the editor view and fits the root's height to the
 * display. CreateSignal and CreateSlot register names on request; the Emit methods then look
 * signals up by the same names, and slots act through mParentView. SetParentBaseView links the
 * view and starts a timer that calls UpdateSize, which applies height limits, passes on display
 * scale changes and reports whether the editor could be taller. SetSize records the wanted height
 * in mRequestedHeight, and UpdateSize measures against it.
 */
#include "wrapperlib/src/GUI/RidedViewComp.h"

#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "wrapperlib/src/GUI/RidedBaseView.h"
#include "wrapperlib/src/GUI/RidedUIBuilder.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <algorithm>

namespace Veloran::WrapperLib
{
namespace
{
// The Emit methods repeat these strings as literals, and a name that differs is silently dropped
// by EmitNamed. Change both places together, including the spelling "KeyPressedEchap", which
// EmitKeyPressedEscape sends.
const char* const kVoidSignalNames[] = {
    "CurrentGuiNotActivated", "CurrentGuiBuildInvalid", "SlotLoaded", "KeyPressedEchap", "GuiLoaded", "BaseViewLoaded"};
const char* const kIntSignalNames[] = {"CurrentSlotEdited", "SetAudioSettingsEnabled", "CanOptimizeSize",
                                       "UpOrDownArrowKeyPressed", "LeftOrRightArrowKeyPressed"};

// Uses find rather than operator[], so emitting a signal that was not created adds no null entry
// to the map.
template <class Map, class... Args>
void EmitNamed(Map& signals, const std::string& name, Args... args)
{
    const auto found = signals.find(name);
    if (found != signals.end())
        JuceVeloranLib::DeclarativeUI::EmitSignal(found->second, args...);
}
} // namespace

void SizeUpdaterTimer::timerCallback()
{
    mRoot.UpdateSize();
}

RidedViewComp::RidedViewComp(const std::string& name) : ViewComp(name) {}

RidedViewComp::~RidedViewComp()
{
    // The timer goes first because its callback runs UpdateSize on this object. The slot
    // connections end next, while the members that the slots use still exist.
    mSizeUpdater.reset();
    EndSlotConnections();
}

// Asking for a name again returns true and keeps the existing signal, so pointers already
// registered for it stay valid. The maps own the signals and RegisterSignal gets a raw pointer.
// Names not listed here go to the base class.
bool RidedViewComp::CreateSignal(const std::string& name)
{
    for (const char* known : kVoidSignalNames)
        if (name == known)
        {
            auto& signal = mVoidSignals[name];
            if (signal == nullptr)
            {
                signal = std::make_unique<VoidSignal>();
                RegisterSignal(name, signal.get());
            }
            return true;
        }
    for (const char* known : kIntSignalNames)
        if (name == known)
        {
            auto& signal = mIntSignals[name];
            if (signal == nullptr)
            {
                signal = std::make_unique<IntSignal>();
                RegisterSignal(name, signal.get());
            }
            return true;
        }
    if (name == "CurrentGuiVariation")
    {
        if (mGuiVariationSignal == nullptr)
        {
            mGuiVariationSignal = std::make_unique<StringSignal>();
            RegisterSignal(name, mGuiVariationSignal.get());
        }
        return true;
    }
    return ViewComp::CreateSignal(name);
}

bool RidedViewComp::CreateSlot(const std::string& name)
{
    // Each acts on the editor view that shows this root, and does nothing
    // outside one.
    const auto slot = [&](std::function<void(RidedBaseView&)> action) {
        // The action is copied into the registered function, since the local lambda is gone by the
        // time the slot fires. mParentView is read on each call, so a slot may be created before a
        // view is attached and follows a later change of view.
        RegisterSlot(name, std::function<void()>([this, action] {
                         if (mParentView != nullptr)
                             action(*mParentView);
                     }));
        return true;
    };
    if (name == "OptimizeSize")
        return slot([this](RidedBaseView&) {
            // The flag is set first and UpdateSize called directly, so the resize happens at once
            // instead of at the next timer tick.
            mOptimisePending = true;
            UpdateSize();
        });
    if (name == "ZoomIn")
        return slot([](RidedBaseView& view) {
            if (view.GetBuilder() != nullptr)
                view.GetBuilder()->SelectNextResolution();
        });
    if (name == "ZoomOut")
        return slot([](RidedBaseView& view) {
            if (view.GetBuilder() != nullptr)
                view.GetBuilder()->SelectPreviousResolution();
        });
    if (name == "OpenAbout")
        return slot([](RidedBaseView& view) { view.OpenAboutBox(); });
    if (name == "FocusSearchBar")
        return slot(
            [](RidedBaseView& view) { view.keyPressed(juce::KeyPress('f', juce::ModifierKeys::ctrlModifier, 'f')); });
    if (name == "OpenAudioSettings")
        return slot([](RidedBaseView& view) { view.OpenAudioSettings(); });
    if (name == "Automap")
        return slot([](RidedBaseView& view) {
            if (ParamMappingMgr* mapping = view.GetController().GetParamMappingMgr())
                mapping->LoadCurrentSlot(2, true, true, 0, std::nullopt, false, false, false, false);
        });
    if (name == "OpenZentra")
        return slot([](RidedBaseView& view) { view.GetController().OpenCompanionWindow(); });
    return ViewComp::CreateSlot(name);
}

// The view is not owned. Since the slots and UpdateSize use the pointer whenever it is not null,
// pass null or another view before deleting the current one.
void RidedViewComp::SetParentBaseView(RidedBaseView* parent)
{
    // The old view is called only while it is still this component's parent.
    if (mParentView != nullptr && getParentComponent() == static_cast<juce::Component*>(mParentView))
        mParentView->removeChildComponent(this);
    mParentView = parent;
    if (parent != nullptr)
    {
        parent->addAndMakeVisible(this);
        parent->setSize(getWidth(), getHeight());
        // Replacing the timer stops the old one, so a repeated call leaves a single timer running.
        mSizeUpdater = std::make_unique<SizeUpdaterTimer>(*this);
        mSizeUpdater->startTimer(kSizeUpdatePeriodMs);
        EmitNamed(mVoidSignals, "BaseViewLoaded");
    }
    else
        mSizeUpdater.reset();
}

void RidedViewComp::ShowSplash(const std::string& instrumentName)
{
    // The name goes into the path unchanged: "Piano" gives "images/instrument_splash/Piano.jpg".
    JuceVeloranLib::DeclarativeUI::EmitSignal(
        mGuiVariationSignal,
        instrumentName.empty() ? std::string() : "images/instrument_splash/" + instrumentName + ".jpg");
}

void RidedViewComp::EmitCurrentSlotEdited(int slot)
{
    EmitNamed(mIntSignals, "CurrentSlotEdited", slot);
}

void RidedViewComp::EmitSlotLoaded()
{
    EmitNamed(mVoidSignals, "SlotLoaded");
}

void RidedViewComp::EmitCurrentGuiBuildInvalid()
{
    EmitNamed(mVoidSignals, "CurrentGuiBuildInvalid");
}

void RidedViewComp::EmitCurrentGuiNotActivated()
{
    EmitNamed(mVoidSignals, "CurrentGuiNotActivated");
}

void RidedViewComp::EmitGuiLoaded()
{
    EmitNamed(mVoidSignals, "GuiLoaded");
}

void RidedViewComp::EmitKeyPressedEscape()
{
    EmitNamed(mVoidSignals, "KeyPressedEchap");
}

void RidedViewComp::EmitSetAudioSettingsEnabled(int enabled)
{
    EmitNamed(mIntSignals, "SetAudioSettingsEnabled", enabled);
}

void RidedViewComp::SetSize(int width, int height)
{
    // Only this method records the wanted height. The toolkit's setSize and setBounds, which
    // UpdateSize uses to fit the display, leave it alone, so the editor can grow back to it later.
    mRequestedHeight = height;
    ViewComp::SetSize(width, height);
}

int RidedViewComp::GetMaxHeight() const
{
    const float scale = mParentView != nullptr && mParentView->GetBuilder() != nullptr
                            ? mParentView->GetBuilder()->GetBuildContext().mScaleFactor
                            : 1.0f;
    // The floor grows with the build's scale: at 1.5 it is 1725.
    int lowest = static_cast<int>(scale * kLowestMaxHeight);
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Point<int> position =
        JuceVeloranLib::DeclarativeUI::IsShowingOnDesktop(*this) ? getScreenPosition() : getPosition();
    const juce::Displays::Display* display = displays.getDisplayForPoint(position);
    int available = INT_MAX;
    if (mParentView != nullptr && mParentView->isVisible())
    {
        if (display == nullptr)
            return INT_MAX;
        const int top = JuceVeloranLib::DeclarativeUI::IsShowingOnDesktop(*mParentView) ? mParentView->getScreenY()
                                                                                        : mParentView->getY();
        // Measures from the view's top to the bottom of the usable display area. With a bottom of
        // 1080 and a top of 200, 880 is available, but at scale 1 the floor of 1150 is returned.
        available = display->userArea.getBottom() - top;
        if (mParentView->GetBuilder() != nullptr && mParentView->GetBuilder()->GetBuildContext().mHostSupportsNks)
        {
            // With mHostSupportsNks the floor is dropped, so the display decides: the 880 above
            // becomes 812. The floor of 0 also keeps the result from going negative.
            available -= 68;
            lowest = 0;
        }
    }
    else if (display != nullptr)
        // No window frame on Linux: the host's decorations are its own.
        available = display->userArea.getHeight() - getY();
    return std::max(lowest, available);
}

// Runs on each timer tick, so the steps below compare with the last applied state to avoid
// repeating repaints, notifications and signals.
void RidedViewComp::UpdateSize()
{
    const bool compact = mParentView != nullptr && mParentView->GetBuilder() != nullptr &&
                         mParentView->GetBuilder()->GetBuildContext().mHostSupportsNks;
    if (compact)
    {
        // The height limit does not fall below 500 here: a maximum of 812 stays 812, while 300
        // becomes 500.
        const int height = static_cast<int>(std::max(500.0f, static_cast<float>(GetMaxHeight())));
        const int smaller = std::min(mRequestedHeight, height);
        if (smaller != mAppliedMaxHeight)
            setSize(getWidth(), smaller);
        // mAppliedMaxHeight starts at INT_MAX, so the first ordinary limit counts as a change and
        // triggers a repaint.
        if (height != mAppliedMaxHeight)
        {
            mAppliedMaxHeight = height;
            repaint();
        }
    }
    const juce::Point<int> position =
        JuceVeloranLib::DeclarativeUI::IsShowingOnDesktop(*this) ? getScreenPosition() : getPosition();
    // mAppliedScale starts at 0 and ForgetAppliedScale resets it to 0, so the next update with a
    // view and a display passes the scale on. The new scale is stored before the view is told, so
    // an update made from inside that call does not send it again.
    if (const juce::Displays::Display* display =
            juce::Desktop::getInstance().getDisplays().getDisplayForPoint(position);
        display != nullptr && mParentView != nullptr && static_cast<float>(display->scale) != mAppliedScale)
    {
        // The view reloads the images of the resolution for the new scale.
        mAppliedScale = static_cast<float>(display->scale);
        mParentView->OnDisplayScaleChanged(mAppliedScale);
    }
    // Without a recorded height, the current one stands in for it. With 900 requested, a maximum
    // of 1150 and a current height of 700, the limit is 900 and the editor can grow, so
    // "CanOptimizeSize" carries 1. It is judged before the resize below, so the matching 0 follows
    // on a later update.
    const int limit = std::min(mRequestedHeight > 0 ? mRequestedHeight : getHeight(), GetMaxHeight());
    const bool canOptimise = limit > getHeight();
    if (canOptimise != mCanOptimise)
    {
        mCanOptimise = canOptimise;
        EmitNamed(mIntSignals, "CanOptimizeSize", canOptimise ? 1 : 0);
    }
    if (mOptimisePending)
    {
        // Cleared before resizing, so an update triggered by the resize does not start another.
        // The limit may also be below the current height, in which case the editor shrinks.
        mOptimisePending = false;
        if (limit != getHeight())
        {
            setBounds(getX(), getY(), getWidth(), limit);
            FitParentToSize();
        }
    }
}

int RidedViewComp::FitParentToSize()
{
    if (mParentView == nullptr)
        return 0;
    // The flag stays up across both the resize and the host notification, marking the change as
    // coming from this root. The height is read back last, so the result is what the view ended up
    // with.
    mParentView->SetResizingFromChild(true);
    mParentView->setBounds(0, 0, getWidth(), getHeight());
    mParentView->NotifyHostOfSize(false);
    mParentView->SetResizingFromChild(false);
    return mParentView->getHeight();
}

bool RidedViewComp::keyPressed(const juce::KeyPress& key)
{
    // The key code leaves out modifiers, so Shift+Up counts as Up. Up and right send 1, down and
    // left send 0. Arrow keys are reported as handled even when no signal is connected, so they do
    // not travel on to the parent component.
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        EmitNamed(mIntSignals, "UpOrDownArrowKeyPressed", code == juce::KeyPress::upKey ? 1 : 0);
        return true;
    }
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        EmitNamed(mIntSignals, "LeftOrRightArrowKeyPressed", code == juce::KeyPress::rightKey ? 1 : 0);
        return true;
    }
    return ViewComp::keyPressed(key);
}
} // namespace Veloran::WrapperLib
