#include "juceveloranlib/src/actions/MouseBoundsScroll.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
MouseBoundsScroll::MouseBoundsScroll(const std::string& title, UI::SmartComponent* ruler, UI::SmartComponent* dragged)
    : NonVisualAction(title), mRulerComponent(ruler), mRuler(dynamic_cast<ITimeRuler*>(ruler)),
      mScrollComp(dynamic_cast<IMouseBoundsScrollComp*>(dragged)), mDragged(dragged)
{
    if (dragged == nullptr)
        VELORAN_THROW("Dragged Comp  is NULL ");
    if (mRuler == nullptr)
        VELORAN_THROW("TimeRuler is NULL " + title);
    if (mScrollComp == nullptr)
        VELORAN_THROW("Dragged Comp " + dragged->GetName() + " is not a IMouseDragAutoComp ");
    mDragged->AddListener(this);
    // The ruler is moved too: forget it when it goes.
    mRulerComponent->AddListener(this);
}

MouseBoundsScroll::~MouseBoundsScroll()
{
    stopTimer();
}

std::unique_ptr<MouseBoundsScroll> MouseBoundsScroll::Create(const XmlTools::Node* node, const std::string& title,
                                                             UI::UIBuilder& builder)
{
    const std::string draggedName = ActionSupport::RequiredAttribute(node, "dragged-comp", builder);
    UI::SmartComponent* dragged = builder.FindComponent(draggedName);
    if (dragged == nullptr)
        VELORAN_THROW("Dragged Comp " + draggedName + " not found for MouseBoundsScroll " + title);
    if (dynamic_cast<IMouseBoundsScrollComp*>(dragged) == nullptr)
        VELORAN_THROW("Dragged Comp " + draggedName + " is not a IMouseDragAutoComp ");
    const std::string rulerName = ActionSupport::RequiredAttribute(node, "time-ruler", builder);
    UI::SmartComponent* ruler = builder.FindComponent(rulerName);
    if (ruler == nullptr)
        VELORAN_THROW("TimeRuler " + rulerName + " not found for MouseBoundsScroll " + title);
    if (dynamic_cast<ITimeRuler*>(ruler) == nullptr)
    {
        std::string written;
        ActionSupport::Attribute(node, "time-ruler", written);
        VELORAN_THROW("TimerRuler " + written + " is not a TimeRuler ");
    }
    return std::make_unique<MouseBoundsScroll>(title, ruler, dragged);
}

int MouseBoundsScroll::ComputeStep() const
{
    if (mRuler == nullptr || mScrollComp == nullptr)
        return 0;
    const int x = mRulerComponent->getX();
    const int W = mRulerComponent->getWidth();
    const int V = mRuler->GetVisibleWidth();
    IScrollDraggedPoint* point = mScrollComp->GetDraggablePoint(mScrollComp->mDragIndex);
    const int half = point != nullptr ? static_cast<int>(point->GetPointSize() * 0.5f) : 0;
    const int pos = mScrollComp->mDragX + x;
    int step = 0;
    if (pos < half)
        step = half - pos;
    else if (pos > V - half)
        step = (V - half) - pos;
    if (step > -x)
        step = -x;
    else if (V - step - x > W)
        step = V - W - x;
    return step;
}

void MouseBoundsScroll::OnMouseDrag(UI::SmartComponent*, const juce::MouseEvent&)
{
    if (mScrollComp == nullptr || mRuler == nullptr)
        return;
    if (!mInStep)
        ScrollStep();
    if (isTimerRunning())
        return;
    mStep = ComputeStep();
    startTimer(33);
}

void MouseBoundsScroll::OnMouseUp(UI::SmartComponent*, const juce::MouseEvent&)
{
    stopTimer();
}

void MouseBoundsScroll::timerCallback()
{
    ScrollStep();
}

void MouseBoundsScroll::ScrollStep()
{
    if (mScrollComp == nullptr || mRuler == nullptr)
        return;
    mInStep = true;
    if (mStep != 0 && mScrollComp->mDragIndex != -1 && mScrollComp->mLastDragEvent != nullptr)
        if (IScrollDraggedPoint* point = mScrollComp->GetDraggablePoint(mScrollComp->mDragIndex))
        {
            point->ShiftDragStartX(mStep);
            // The point's handling may replace the stored event: send a copy.
            const juce::MouseEvent event = *mScrollComp->mLastDragEvent;
            point->Redrag(event);
        }
    if (mScrollComp == nullptr || mRuler == nullptr)
    {
        mInStep = false;
        return;
    }
    mStep = ComputeStep();
    if (mStep != 0)
    {
        const int x = mRulerComponent->getX();
        const int W = mRulerComponent->getWidth();
        const int V = mRuler->GetVisibleWidth();
        const int newX = std::max(V - W, std::min(x + mStep, 0));
        mRulerComponent->setBounds(newX, mRulerComponent->getY(), W, mRulerComponent->getHeight());
        mRuler->SetScrollOffset(mRuler->GetScrollOffset() + mStep);
    }
    mInStep = false;
}

void MouseBoundsScroll::OnComponentDeleted(UI::SmartComponent*)
{
    stopTimer();
    mScrollComp = nullptr;
    mRuler = nullptr;
    mRulerComponent = nullptr;
    mDragged = nullptr;
}

MultiEnvAutoZoom::MultiEnvAutoZoom(const std::string& title) : NonVisualAction(title)
{
    RegisterSignal("SendLastPtPosition", &mSendSignal);
    RegisterSlot("LastPtPositionAsked",
                 std::function<void()>([this] { UI::EmitSignal(&mSendSignal, LargestLastPoint()); }));
}

std::unique_ptr<MultiEnvAutoZoom> MultiEnvAutoZoom::Create(const XmlTools::Node* node, const std::string& title,
                                                           UI::UIBuilder& builder)
{
    auto zoom = std::make_unique<MultiEnvAutoZoom>(title);
    UI::ForEachChildNode(node, builder.GetBuildContext(), [&](const XmlTools::Node* child) {
        const std::string element(UI::NameOf(child));
        std::string name;
        if (element != "comp" || !ActionSupport::Attribute(child, "name", name))
            VELORAN_THROW("[MultiEnvAutoZoom] Unknown node " + element + ", or missing name attribute");
        UI::SmartComponent* component = builder.FindComponent(name);
        if (component == nullptr)
            VELORAN_THROW("The component " + name + " has not been found.");
        if (dynamic_cast<DraggablePoint::Owner*>(component) == nullptr)
            VELORAN_THROW("[MultiEnvAutoZoom] Node " + element + " is not a DraggablePoint::Owner");
        zoom->AddOwner(component);
    });
    return zoom;
}

void MultiEnvAutoZoom::AddOwner(UI::SmartComponent* component)
{
    mOwners.push_back(component);
    // An owner that goes before the action is dropped rather than read.
    component->AddListener(this);
}

void MultiEnvAutoZoom::OnComponentDeleted(UI::SmartComponent* component)
{
    mOwners.erase(std::remove(mOwners.begin(), mOwners.end(), component), mOwners.end());
}

double MultiEnvAutoZoom::LargestLastPoint() const
{
    // A value that is no number fails the comparison and leaves the largest as it was.
    float largest = 0.0f;
    for (UI::SmartComponent* owner : mOwners)
        if (const auto* points = dynamic_cast<const DraggablePoint::Owner*>(owner))
        {
            const float extent = points->GetAutoZoomExtent();
            if (extent > largest)
                largest = extent;
        }
    return static_cast<double>(largest);
}
} // namespace Veloran::JuceVeloranLib
