#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"
#include "juceveloranlib/src/widgetbases/DraggablePoint.h"
#include "juceveloranlib/src/widgetbases/IScrollDraggedPoint.h"
#include "juceveloranlib/src/widgetbases/ITimeRuler.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A component whose dragged point drives the scroll (the envelope editors
// implement it): the drag's x in the component, the point's index and a copy
// of the last drag event, all set by the editor's own drag handling.
class IMouseBoundsScrollComp
{
public:
    virtual ~IMouseBoundsScrollComp() = default;
    // The point of an index, or none for an index out of range.
    virtual IScrollDraggedPoint* GetDraggablePoint(int index) = 0;

    void SetDragInfo(int x, int index, const juce::MouseEvent& event)
    {
        mDragX = x;
        mDragIndex = index;
        mLastDragEvent = std::make_unique<juce::MouseEvent>(event);
    }
    int mDragX = 0;
    int mDragIndex = -1;
    std::unique_ptr<juce::MouseEvent> mLastDragEvent;
};

// Scrolls a time ruler while a point of an envelope editor is dragged past
// the visible edges, keeping the point under the mouse ("mouseboundsscroll").
// One step every 33 ms while the mouse is held near an edge; message thread.
class MouseBoundsScroll : public NonVisualAction, public juce::Timer
{
public:
    MouseBoundsScroll(const std::string& title, UI::SmartComponent* ruler, UI::SmartComponent* dragged);
    ~MouseBoundsScroll() override;

    static std::unique_ptr<MouseBoundsScroll> Create(const XmlTools::Node* node, const std::string& title,
                                                     UI::UIBuilder& builder);

    void OnMouseDrag(UI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseUp(UI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnComponentDeleted(UI::SmartComponent* component) override;
    void timerCallback() override;

    int ComputeStep() const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void ScrollStep();

    UI::SmartComponent* mRulerComponent;
    ITimeRuler* mRuler;
    IMouseBoundsScrollComp* mScrollComp;
    UI::SmartComponent* mDragged;
    int mStep = 0;
    bool mInStep = false;
};

// Answers the largest extent that several envelope editors (owners of
// draggable points) report ("multienvautozoom").
class MultiEnvAutoZoom : public NonVisualAction, public UI::Signals, public UI::Slots
{
public:
    explicit MultiEnvAutoZoom(const std::string& title);

    static std::unique_ptr<MultiEnvAutoZoom> Create(const XmlTools::Node* node, const std::string& title,
                                                    UI::UIBuilder& builder);
    // component must also be a DraggablePoint::Owner.
    void AddOwner(UI::SmartComponent* component);
    void OnComponentDeleted(UI::SmartComponent* component) override;
    double LargestLastPoint() const;

private:
    std::vector<UI::SmartComponent*> mOwners;
    UI::SignalType<UI::e_void_double> mSendSignal;
};
} // namespace Veloran::JuceVeloranLib
