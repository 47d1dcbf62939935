#include "juceveloranlib/src/actions/MouseActions.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/DeclarativeUI/UIBuilderUtils.h"
#include "juceveloranlib/src/buttons/ButtonControlled.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
// ---- Mouse dispatcher ---------------------------------------------------------------------------

MouseDispatcher::MouseDispatcher(const std::string& title, UI::SmartComponent* mask)
    : NonVisualAction(title), mMask(mask)
{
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
        mTargets.push_back({component, type == "right_click" ? 0 : 1});
    });
}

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
    ForEachTarget(event, [&](UI::SmartComponent& target) { target.mouseDown(event); });
}

void MouseDispatcher::OnMouseUp(UI::SmartComponent*, const juce::MouseEvent& event)
{
    ForEachTarget(event, [&](UI::SmartComponent& target) { target.mouseUp(event); });
}

void MouseDispatcher::OnMouseDrag(UI::SmartComponent*, const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<UI::SmartComponent> mask(mMask);
    ForEachTarget(event, [&](UI::SmartComponent& target) {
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
    mTargets.clear();
    mMask = nullptr;
}

// ---- Click and drag selector -----------------------------------------------------------------------

namespace
{
enum class Sweep
{
    kNone,
    kHorizontal,
    kVertical,
};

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
        if (UI::NameOf(child) != "children")
            return;
        const std::string name = ActionSupport::RequiredAttribute(child, "component", builder);
        UI::SmartComponent* component = parent->FindChild(name, true);
        if (component == nullptr)
            VELORAN_THROW("Child component " + name + " not found for ClickAndDragSelector " + title);
        if (!component->mClickOnMouseDown)
            VELORAN_THROW("Button " + component->GetName() +
                          " should be trigonmousedown to be used on ClickAndDragSelector");
        selector->AddChild(component);
    });
    return selector;
}

void ClickAndDragSelector::AddChild(UI::SmartComponent* child)
{
    if (auto* slider = dynamic_cast<Slider*>(child))
        slider->mUnboundedDrag = false;
    mChildren.push_back(child);
    child->AddListener(this);
}

void ClickAndDragSelector::OnClick(UI::SmartComponent* component, const juce::MouseEvent&)
{
    if (auto* button = dynamic_cast<Button*>(component))
    {
        mSelectorValue = button->GetToggleState() ? 1.0f : 0.0f;
        VLOG("gui", kLogDebug,
             SourcePositionPrefix(__FILE__, __LINE__,
                                  "Veloran::JuceVeloranLib::ClickAndDragSelector::onSmartComponentClicked"),
             "Click on button " + button->GetName() +
                 " on the ClickAndDragSelector : " + std::to_string(mSelectorValue));
    }
    else if (auto* slider = dynamic_cast<Slider*>(component))
    {
        slider->mDragDisabled = false;
        mSelectorValue = slider->GetParameterPosition();
        VLOG("gui", kLogDebug,
             SourcePositionPrefix(__FILE__, __LINE__,
                                  "Veloran::JuceVeloranLib::ClickAndDragSelector::onSmartComponentClicked"),
             "Click on slider " + slider->GetName() +
                 " on the ClickAndDragSelector : " + std::to_string(mSelectorValue));
    }
}

UI::SmartComponent* ClickAndDragSelector::ControlAt(juce::Point<int> point) const
{
    // The controls themselves, not the toolkit's hit test: a container that
    // keeps its children's clicks would answer for all of them.
    if (mParent == nullptr)
        return nullptr;
    for (UI::SmartComponent* child : mChildren)
        if (child->isShowing() || child->isVisible())
            if (mParent->getLocalArea(child, child->getLocalBounds()).contains(point))
                return child;
    return nullptr;
}

Slider* ClickAndDragSelector::SliderAt(juce::Point<int> point) const
{
    return dynamic_cast<Slider*>(ControlAt(point));
}

void ClickAndDragSelector::OnMouseDrag(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    if (mParent == nullptr)
        return;
    const juce::MouseEvent inParent = event.getEventRelativeTo(mParent.getComponent());
    const juce::Point<int> p = inParent.getPosition();
    if (auto* button = dynamic_cast<Button*>(ControlAt(p)))
    {
        const bool on = mSelectorValue > 0.0f;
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
}

void ClickAndDragSelector::DragSliders(Slider& pressed, const juce::MouseEvent& event)
{
    const juce::MouseEvent inParent = event.getEventRelativeTo(mParent.getComponent());
    const juce::Point<int> p = inParent.getPosition();
    Slider* target = nullptr;
    if (event.mods.isShiftDown() && mLastSlider != nullptr)
        target = mLastSlider.getComponent();
    else
    {
        target = SliderAt(p);
        if (target == nullptr)
        {
            const juce::Point<int> press = inParent.getMouseDownPosition();
            juce::Point<int> line(0, 0);
            switch (SweepOf(pressed))
            {
            case Sweep::kHorizontal:
                line = {p.x, press.y};
                break;
            case Sweep::kVertical:
                line = {press.x, p.y};
                break;
            case Sweep::kNone:
                break;
            }
            target = SliderAt(line);
            if (target == nullptr)
                target = mLastSlider.getComponent();
        }
    }
    if (target == nullptr)
        return;
    if (target != &pressed)
    {
        mTransferred = true;
        pressed.mDragDisabled = true;
        pressed.mouseExit(event);
    }
    if (mTransferred)
    {
        target->mDragDisabled = true;
        target->mouseDown(event.getEventRelativeTo(target));
    }
    if (target != &pressed && target != mLastSlider.getComponent())
    {
        const bool known = std::any_of(mTouchedSliders.begin(), mTouchedSliders.end(),
                                       [&](const auto& touched) { return touched.getComponent() == target; });
        if (!known)
            mTouchedSliders.emplace_back(target);
    }
    mLastSlider = target;
}

void ClickAndDragSelector::OnMouseUp(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    if (mInRelease)
        return;
    mInRelease = true;
    const std::vector<juce::Component::SafePointer<Slider>> touched = std::move(mTouchedSliders);
    mTouchedSliders.clear();
    for (const auto& slider : touched)
        if (slider != nullptr)
        {
            slider->mDragDisabled = false;
            slider->mouseUp(event.getEventRelativeTo(slider.getComponent()));
        }
    mLastSlider = nullptr;
    mInRelease = false;
    mSelectorValue = -1.0f;
    mTransferred = false;
    if (auto* slider = dynamic_cast<Slider*>(component))
        slider->mDragDisabled = false;
}

// Any control going ends the selector's work: later drags and releases do nothing.
void ClickAndDragSelector::OnComponentDeleted(UI::SmartComponent*)
{
    mChildren.clear();
    mParent = nullptr;
}
} // namespace Veloran::JuceVeloranLib
