#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"
#include "juceveloranlib/src/widgets/Slider.h"
#include "juceveloranlib/src/widgets/sliders/ISlider.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// Forwards the presses, drags and releases a mask component receives to
// other components, by mouse button ("mouse_dispatcher"). Message thread.
class MouseDispatcher : public NonVisualAction
{
public:
    struct Target
    {
        juce::Component::SafePointer<UI::SmartComponent> mComponent;
        // 0: right button, 1: left button.
        int mEventType = 1;
    };

    MouseDispatcher(const std::string& title, UI::SmartComponent* mask);
    ~MouseDispatcher() override;

    static std::unique_ptr<MouseDispatcher> Create(const XmlTools::Node* node, const std::string& title,
                                                   UI::UIBuilder& builder);
    void GetDispatcherTargets(const XmlTools::Node* node, UI::UIBuilder& builder);

    void OnClick(UI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseUp(UI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseDrag(UI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnComponentDeleted(UI::SmartComponent* component) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    template <class Forward>
    void ForEachTarget(const juce::MouseEvent& event, Forward&& forward);

    UI::SmartComponent* mMask;
    std::vector<Target> mTargets;
};

// "Paints" a state or a value across a row of controls with one drag
// ("click_and_drag_selector"): press a toggle button and drag over the
// others to give them its state; press a knob, a fader or a slider view and
// drag over the others to hand them the drag. Message thread.
class ClickAndDragSelector : public NonVisualAction
{
public:
    ClickAndDragSelector(const std::string& title, UI::SmartComponent* parent);
    ~ClickAndDragSelector() override;

    static std::unique_ptr<ClickAndDragSelector> Create(const XmlTools::Node* node, const std::string& title,
                                                        UI::UIBuilder& builder);
    void AddChild(UI::SmartComponent* child);

    void OnClick(UI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseDrag(UI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseUp(UI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnComponentDeleted(UI::SmartComponent* component) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    // The parent's component at a point of the parent, as a control of that kind.
    template <class Control>
    Control* At(juce::Point<int> point) const;
    void DragSliders(Slider& pressed, const juce::MouseEvent& event);
    void DragViews(ISlider& pressed, const juce::MouseEvent& event);

    juce::Component::SafePointer<UI::SmartComponent> mParent;
    std::vector<UI::SmartComponent*> mChildren;
    bool mTransferred = false;
    float mSelectorValue = -1.0f;
    bool mInRelease = false;
    juce::Component::SafePointer<Slider> mLastSlider;
    std::vector<juce::Component::SafePointer<Slider>> mTouchedSliders;
    juce::Component::SafePointer<ISlider> mLastView;
    std::vector<juce::Component::SafePointer<ISlider>> mTouchedViews;
};
} // namespace Veloran::JuceVeloranLib
