/*
 * Passes mouse events from one component on to others, in two ways. MouseDispatcher listens to a
 * mask and calls the mouse handlers of its targets, chosen by the button held.
 * ClickAndDragSelector listens to its children: OnClick samples the pressed control's value,
 * OnMouseDrag looks up the control under the pointer and either switches a button or hands the
 * drag to another slider, and OnMouseUp releases the controls touched on the way and resets the
 * state. Since forwarded events can run handlers that delete components, controls are mostly kept
 * as SafePointer and lists are copied or moved out before they are walked.
 */
#include "juceveloranlib/src/SliderActions/MouseActions.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/buttons/ButtonControlled.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
// ---- Mouse dispatcher ---------------------------------------------------------------------------

MouseDispatcher::MouseDispatcher(const std::string& title, UI::SmartComponent* mask)
    : NonVisualAction(title), mMask(mask)
{
    // The mask's events arrive through this listener, as does the notice of its deletion.
    if (mMask != nullptr)
        mMask->AddListener(this);
}

MouseDispatcher::~MouseDispatcher() = default;

std::unique_ptr<MouseDispatcher> MouseDispatcher::Create(const XmlTools::Node* node, const std::string& title,
                                                         UI::UIBuilder& builder)
{
    const std::string name = ActionSupport::RequiredAttribute(node, "mask-name", builder);
    UI::SmartComponent* mask = builder.FindComponent(name);
    if (mask == nullptr)
        VELORAN_THROW("Maskcomponent " + name + " not found for MouseDispatcher " + title);
    auto dispatcher = std::make_unique<MouseDispatcher>(title, mask);
    dispatcher->GetDispatcherTargets(node, builder);
    return dispatcher;
}

// Adds to the targets already there. A component listed twice gets each matching event twice, and
// one that should react to both buttons needs an entry for each.
void MouseDispatcher::GetDispatcherTargets(const XmlTools::Node* node, UI::UIBuilder& builder)
{
    UI::ForEachChildNode(node, builder.GetBuildContext(), [&](const XmlTools::Node* child) {
        const std::string element(UI::NameOf(child));
        if (element != "smartcomponent")
            VELORAN_THROW("[MOUSE DISPATCHER] Unknown node " + element);
        const std::string name = ActionSupport::RequiredAttribute(child, "title", builder);
        UI::SmartComponent* component = builder.FindComponent(name);
        if (component == nullptr)
            VELORAN_THROW("The MouseDispatcher target component " + name + " has not been found.");
        const std::string type = ActionSupport::RequiredAttribute(child, "event_type", builder);
        // Any event_type other than "right_click" counts as the left button.
        mTargets.push_back({component, type == "right_click" ? 0 : 1});
    });
}

// Calls forward for the targets of each button that is down, right-button targets first; with both
// buttons held, both groups are served. On a release, JUCE's modifiers still include the button
// being let go, so the same test works for OnMouseUp.
template <class Forward>
void MouseDispatcher::ForEachTarget(const juce::MouseEvent& event, Forward&& forward)
{
    // A target deleted since the build is skipped.
    const std::vector<Target> targets = mTargets;
    for (const int type : {0, 1})
    {
        const bool down = type == 0 ? event.mods.isRightButtonDown() : event.mods.isLeftButtonDown();
        if (!down)
            continue;
        for (const Target& target : targets)
            if (target.mEventType == type && target.mComponent != nullptr)
                forward(*target.mComponent);
    }
}

void MouseDispatcher::OnClick(UI::SmartComponent*, const juce::MouseEvent& event)
{
    // The event goes on unconverted: its positions stay relative to the component it came with,
    // not to the target.
    ForEachTarget(event, [&](UI::SmartComponent& target) { target.mouseDown(event); });
}

void MouseDispatcher::OnMouseUp(UI::SmartComponent*, const juce::MouseEvent& event)
{
    ForEachTarget(event, [&](UI::SmartComponent& target) { target.mouseUp(event); });
}

void MouseDispatcher::OnMouseDrag(UI::SmartComponent*, const juce::MouseEvent& event)
{
    // Kept as a local SafePointer because a target's handler may delete the mask while the loop is
    // running.
    const juce::Component::SafePointer<UI::SmartComponent> mask(mMask);
    ForEachTarget(event, [&](UI::SmartComponent& target) {
        // Raising the target would leave it above the mask, so the mask is raised again after each
        // target and stays on top.
        target.toFront(true);
        target.mouseDrag(event);
        if (mask != nullptr)
            mask->toFront(true);
    });
}

void MouseDispatcher::OnComponentDeleted(UI::SmartComponent* component)
{
    if (component != mMask)
        return;
    // Without targets, ForEachTarget has nothing to forward to. Deleted targets need no handling
    // here, as their SafePointers turn null.
    mTargets.clear();
    mMask = nullptr;
}

// ---- Click and drag selector -----------------------------------------------------------------------

namespace
{
// The direction in which the pointer crosses a row of controls, which is at right angles to the
// way each control itself moves.
enum class Sweep
{
    kNone,
    kHorizontal,
    kVertical,
};

// Vertical faders stand side by side, so a drag over them sweeps horizontally, and the reverse for
// horizontal ones. Rotary knobs and other styles have no sweep direction.
Sweep SweepOf(const Slider& slider)
{
    switch (slider.mStyle)
    {
    case Slider::kVerticalFader:
    case Slider::kVerticalBar:
    case Slider::kVerticalFaderAndBar:
    case Slider::kDraggableIcon:
        return Sweep::kHorizontal;
    case Slider::kHorizontalFader:
    case Slider::kHorizontalBar:
    case Slider::kHorizontalFaderAndBar:
        return Sweep::kVertical;
    default:
        return Sweep::kNone;
    }
}

// A point of the line a drag sweeps along: the current position across, the
// press's along the row.
juce::Point<int> OnSweepLine(Sweep sweep, juce::Point<int> at, juce::Point<int> press)
{
    // With a press at (10, 50) and the pointer now at (120, 200), a horizontal sweep gives (120,
    // 50): the column of the pointer at the height of the press.
    switch (sweep)
    {
    case Sweep::kHorizontal:
        return {at.x, press.y};
    case Sweep::kVertical:
        return {press.x, at.y};
    case Sweep::kNone:
        break;
    }
    return {0, 0};
}

void SetBindingFlagOf(juce::Component* component, bool on)
{
    // A null component is accepted, as the cast then gives null; OnMouseUp relies on this when the
    // pressed control was deleted during the release.
    if (auto* view = dynamic_cast<UI::IViewControlled*>(component))
        view->SetBindingFlag(on);
}

void LogClick(const char* kind, const std::string& name, float value)
{
    VLOG("gui", kLogDebug,
         SourcePositionPrefix(__FILE__, __LINE__,
                              "Veloran::JuceVeloranLib::ClickAndDragSelector::onSmartComponentClicked"),
         std::string(kind) + name + " on the ClickAndDragSelector : " + std::to_string(value));
}

// Keeps each control in the list once, however often the pointer comes back to it, so that
// OnMouseUp releases it once.
template <class Control>
void AddOnce(std::vector<juce::Component::SafePointer<Control>>& touched, Control* control)
{
    const bool known =
        std::any_of(touched.begin(), touched.end(), [&](const auto& entry) { return entry.getComponent() == control; });
    if (!known)
        touched.emplace_back(control);
}
} // namespace

ClickAndDragSelector::ClickAndDragSelector(const std::string& title, UI::SmartComponent* parent)
    : NonVisualAction(title), mParent(parent)
{}

ClickAndDragSelector::~ClickAndDragSelector() = default;

std::unique_ptr<ClickAndDragSelector> ClickAndDragSelector::Create(const XmlTools::Node* node, const std::string& title,
                                                                   UI::UIBuilder& builder)
{
    const std::string parentName = ActionSupport::RequiredAttribute(node, "parent-name", builder);
    UI::SmartComponent* parent = builder.FindComponent(parentName);
    if (parent == nullptr)
    {
        std::string written;
        ActionSupport::Attribute(node, "parent-name", written);
        VELORAN_THROW("Parentcomponent " + written + " not found for ClickAndDragSelector " + title);
    }
    auto selector = std::make_unique<ClickAndDragSelector>(title, parent);
    UI::ForEachChildNode(node, builder.GetBuildContext(), [&](const XmlTools::Node* child) {
        // Nodes with another name are skipped, not rejected.
        if (UI::NameOf(child) != "children")
            return;
        const std::string name = ActionSupport::RequiredAttribute(child, "component", builder);
        UI::SmartComponent* component = parent->FindChild(name, true);
        if (component == nullptr)
            VELORAN_THROW("Child component " + name + " not found for ClickAndDragSelector " + title);
        // OnClick samples the value that the drag then spreads, so the click has to come with the
        // press and not with the release.
        if (!component->mClickOnMouseDown)
            VELORAN_THROW("Button " + component->GetName() +
                          " should be trigonmousedown to be used on ClickAndDragSelector");
        selector->AddChild(component);
    });
    return selector;
}

void ClickAndDragSelector::AddChild(UI::SmartComponent* child)
{
    // The pointer has to travel over the other controls.
    if (auto* slider = dynamic_cast<Slider*>(child))
        slider->mUnboundedDrag = false;
    else if (auto* view = dynamic_cast<ISlider*>(child))
        view->mUnboundedDrag = false;
    mChildren.push_back(child);
    // Presses, drags and releases of the child reach the selector through this listener.
    child->AddListener(this);
}

// Stores the value that buttons dragged over later will take: 1 or 0 from a button, the position
// from a slider. The pressed slider may drag itself again until the drag is handed to another one.
void ClickAndDragSelector::OnClick(UI::SmartComponent* component, const juce::MouseEvent&)
{
    if (auto* button = dynamic_cast<Button*>(component))
    {
        mSelectorValue = button->GetToggleState() ? 1.0f : 0.0f;
        LogClick("Click on button ", button->GetName(), mSelectorValue);
    }
    else if (auto* slider = dynamic_cast<Slider*>(component))
    {
        slider->mDragDisabled = false;
        slider->mJumpOnlyWhenFar = true;
        mSelectorValue = slider->GetParameterPosition();
        LogClick("Click on slider ", slider->GetName(), mSelectorValue);
    }
    else if (auto* view = dynamic_cast<ISlider*>(component))
    {
        view->mDragSuppressed = false;
        // The view's own orientation: 1 - v when reversed.
        mSelectorValue = view->ViewValue(view->MainParamId());
        LogClick("Click on slider ", view->GetName(), mSelectorValue);
    }
}

// JUCE returns the innermost component at the point, so a control is not found where another
// component that takes clicks covers it, even one of its own children. The result can be any such
// control inside the parent, whether or not it was added with AddChild.
template <class Control>
Control* ClickAndDragSelector::At(juce::Point<int> point) const
{
    return mParent != nullptr ? dynamic_cast<Control*>(mParent->getComponentAt(point)) : nullptr;
}

void ClickAndDragSelector::OnMouseDrag(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    if (mParent == nullptr)
        return;
    const juce::Point<int> p = event.getEventRelativeTo(mParent.getComponent()).getPosition();
    if (auto* button = At<Button>(p))
    {
        // Any value above 0 switches the button on, so a drag begun on a slider at 0.3 turns
        // buttons on and one begun at 0 turns them off.
        const bool on = mSelectorValue > 0.0f;
        // Drag events keep coming while the pointer stays on one button; this makes it switch, and
        // log, only once.
        if (button->GetToggleState() != on)
        {
            VLOG("gui", kLogInfo,
                 "Drag on button " + component->GetName() + "->" + button->GetName() +
                     " on the ClickAndDragSelector : " + std::to_string(mSelectorValue));
            // A controlled button writes its parameter as it switches.
            button->SetToggleState(on);
        }
    }
    if (auto* pressed = dynamic_cast<Slider*>(component))
        DragSliders(*pressed, event);
    else if (auto* view = dynamic_cast<ISlider*>(component))
        DragViews(*view, event);
}

// Chooses a target in this order: the slider under the pointer, the one on the sweep line, then
// the last target. The sweep line keeps the drag going when the pointer drifts off the row, as it
// can when a fader is pulled past its end.
void ClickAndDragSelector::DragSliders(Slider& pressed, const juce::MouseEvent& event)
{
    const juce::MouseEvent inParent = event.getEventRelativeTo(mParent.getComponent());
    const juce::Point<int> p = inParent.getPosition();
    Slider* target = nullptr;
    if (event.mods.isShiftDown())
    {
        // Shift holds the last target; before there is one, only the slider under the pointer.
        target = mLastSlider != nullptr ? mLastSlider.getComponent() : At<Slider>(p);
    }
    else
    {
        target = At<Slider>(p);
        if (target == nullptr)
        {
            target = At<Slider>(OnSweepLine(SweepOf(pressed), p, inParent.getMouseDownPosition()));
            if (target == nullptr)
                target = mLastSlider.getComponent();
        }
    }
    if (target == nullptr)
        return;
    if (target != &pressed)
    {
        // Stays set until the release, so going back to the pressed slider is also handled by a
        // forwarded press and not by its own drag.
        mTransferred = true;
        // The pressed slider still receives the real drag events from JUCE, so its own dragging
        // has to be switched off or it would go on following the pointer.
        pressed.mDragDisabled = true;
        pressed.SetBindingFlag(false);
        pressed.mouseExit(event);
    }
    if (mTransferred)
    {
        target->mDragDisabled = true;
        // Each drag event becomes a new press on the target. It carries the pointer's true
        // position, even if the target was found through the sweep line.
        target->mouseDown(event.getEventRelativeTo(target));
    }
    // The pressed slider is left out because JUCE sends it the real release; the others need one
    // from OnMouseUp. Comparing with the last target saves the search while the pointer stays on
    // one slider.
    if (target != &pressed && target != mLastSlider.getComponent())
        AddOnce(mTouchedSliders, target);
    mLastSlider = target;
}

// Follows the same steps as DragSliders for slider views, with mDragSuppressed in place of
// mDragDisabled and with the target's binding flag turned off too.
void ClickAndDragSelector::DragViews(ISlider& pressed, const juce::MouseEvent& event)
{
    const juce::MouseEvent inParent = event.getEventRelativeTo(mParent.getComponent());
    const juce::Point<int> p = inParent.getPosition();
    ISlider* target = nullptr;
    if (event.mods.isShiftDown())
    {
        target = mLastView != nullptr ? mLastView.getComponent() : At<ISlider>(p);
    }
    else
    {
        target = At<ISlider>(p);
        if (target == nullptr)
        {
            // A view is either horizontal or not, so unlike a knob it has a sweep direction in
            // every case.
            const Sweep sweep = pressed.IsHorizontal() ? Sweep::kVertical : Sweep::kHorizontal;
            target = At<ISlider>(OnSweepLine(sweep, p, inParent.getMouseDownPosition()));
            if (target == nullptr)
                target = mLastView.getComponent();
        }
    }
    if (target == nullptr)
        return;
    if (target != &pressed)
    {
        mTransferred = true;
        pressed.mDragSuppressed = true;
        pressed.SetBindingFlag(false);
        pressed.mouseExit(event);
        target->SetBindingFlag(false);
    }
    if (mTransferred)
    {
        // When the pointer has returned to the pressed view, the branch above is skipped, so the
        // suppression is set here as well.
        pressed.mDragSuppressed = true;
        target->mouseDown(event.getEventRelativeTo(target));
        // Written again after the press, so the flag is off whatever mouseDown did to it.
        target->SetBindingFlag(false);
    }
    if (target != &pressed && target != mLastView.getComponent())
        AddOnce(mTouchedViews, target);
    mLastView = target;
}

void ClickAndDragSelector::OnMouseUp(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    // The touched controls' releases come back here.
    if (mInRelease)
        return;
    mInRelease = true;
    const juce::Component::SafePointer<UI::SmartComponent> pressed(component);
    // The list is moved to a local one, so that handlers run by the releases can't change it
    // during the loop. Clearing the member afterwards puts the moved-from vector into a known
    // state.
    const std::vector<juce::Component::SafePointer<Slider>> sliders = std::move(mTouchedSliders);
    mTouchedSliders.clear();
    for (const auto& slider : sliders)
        if (slider != nullptr)
        {
            // Drag is allowed again before the release is sent, so mouseUp finds the slider in its
            // normal state.
            slider->mDragDisabled = false;
            slider->mouseUp(event.getEventRelativeTo(slider.getComponent()));
        }
    const std::vector<juce::Component::SafePointer<ISlider>> views = std::move(mTouchedViews);
    mTouchedViews.clear();
    for (const auto& view : views)
        if (view != nullptr)
        {
            view->mouseUp(event.getEventRelativeTo(view.getComponent()));
            // The release may have deleted the view, so the pointer is tested a second time.
            if (view != nullptr)
                view->SetBindingFlag(true);
        }
    mLastSlider = nullptr;
    mLastView = nullptr;
    mInRelease = false;
    // Back to the idle value of -1, which counts as off because it isn't above 0.
    mSelectorValue = -1.0f;
    mTransferred = false;
    // The pressed control comes last and is looked up again, since one of the releases above may
    // have deleted it. A view's mDragSuppressed is not reset here but at its next press, in
    // OnClick.
    if (auto* slider = dynamic_cast<Slider*>(pressed.getComponent()))
        slider->mDragDisabled = false;
    SetBindingFlagOf(pressed.getComponent(), true);
}

// Any control going ends the selector's work: later drags and releases do nothing.
void ClickAndDragSelector::OnComponentDeleted(UI::SmartComponent*)
{
    mChildren.clear();
    // OnMouseDrag and At test this pointer, so nothing is looked up in the parent any more, even
    // if the parent itself still exists.
    mParent = nullptr;
}
} // namespace Veloran::JuceVeloranLib
