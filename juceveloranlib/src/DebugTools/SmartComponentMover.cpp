/*
 * Keeps the rows and the target's bounds in step, in both directions. Drags and arrow keys go
 * through MoveInParent, which clamps the place and stores it with the parent; typed bounds go
 * straight to the target, unclamped and unstored, so the parent's next layout replaces them. A
 * drag needs the press before it, because the press records the origin that each later offset is
 * added to.
 */
#include "juceveloranlib/src/DebugTools/SmartComponentMover.h"

#include "basictools/Log.h"

#include <algorithm>
#include <exception>

namespace Veloran::JuceVeloranLib::Debug
{
namespace
{
// A coordinate kept inside the parent: not past its far edge, then not below 0
// (a target larger than its parent stays at 0).
int ClampInParent(int value, int parentSize, int ownSize)
{
    // In a parent 400 wide, a target 120 wide asked to go to 1040 gets min(1040, 280) = 280. One
    // 500 wide has the limit -100, which the next line turns into 0.
    const int clamped = std::min(value, parentSize - ownSize);
    return clamped > 0 ? clamped : 0;
}

// Null for a component without a parent or with a plain JUCE parent. Drags and arrow keys then
// move nothing, while typed bounds still apply.
DeclarativeUI::SmartComponent* SmartParentOf(DeclarativeUI::SmartComponent& component)
{
    return dynamic_cast<DeclarativeUI::SmartComponent*>(component.getParentComponent());
}

// Moves the component inside its smart parent, which keeps the place for its later layouts.
void MoveInParent(DeclarativeUI::SmartComponent& component, DeclarativeUI::SmartComponent& parent, int x, int y)
{
    const int left = ClampInParent(x, parent.getWidth(), component.getWidth());
    const int top = ClampInParent(y, parent.getHeight(), component.getHeight());
    component.setTopLeftPosition(left, top);
    // Without this the parent's next layout would put the component back at its old place.
    parent.SetChildBounds(&component, left, top, component.getWidth(), component.getHeight());
}
} // namespace

// UpdateFromTarget and the Return handler look the rows up by these names. A name changed only
// here would leave its row unfilled, and a bound read from it would count as 0.
SmartComponentMover::SmartComponentMover() : DebugComponentEditor("Component Mover", {"title", "x", "y", "w", "h"})
{
    for (const auto& row : mRows)
        row->GetField().addListener(this);
}

SmartComponentMover::~SmartComponentMover()
{
    // The base owns the rows and is destroyed after this body, so the fields still exist here.
    for (const auto& row : mRows)
        row->GetField().removeListener(this);
    if (DeclarativeUI::SmartComponent* target = GetTarget())
        target->SetDebugFlag(DeclarativeUI::SmartComponent::kDebugMoverFlag, false);
}

void SmartComponentMover::SetTarget(DeclarativeUI::SmartComponent* target)
{
    // The flag moves first, because GetTarget still returns the old target until the base call
    // below replaces it.
    if (DeclarativeUI::SmartComponent* old = GetTarget())
        old->SetDebugFlag(DeclarativeUI::SmartComponent::kDebugMoverFlag, false);
    if (target != nullptr)
        target->SetDebugFlag(DeclarativeUI::SmartComponent::kDebugMoverFlag, true);
    DebugComponentEditor::SetTarget(target);
}

void SmartComponentMover::OnMouseDown(DeclarativeUI::SmartComponent*, const juce::MouseEvent& event)
{
    if (DeclarativeUI::SmartComponent* target = GetTarget())
    {
        if (event.mods.isShiftDown())
        {
            setWantsKeyboardFocus(true);
            grabKeyboardFocus();
            // The origin for the whole drag; it stays fixed while the target moves.
            mDragOrigin = target->getPosition();
        }
        else
        {
            // The focus goes to the first parent that wants it.
            setWantsKeyboardFocus(false);
            grabKeyboardFocus();
        }
    }
    UpdateFromTarget();
}

void SmartComponentMover::OnMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    if (!event.mods.isShiftDown())
        return;
    if (component != nullptr)
        if (DeclarativeUI::SmartComponent* parent = SmartParentOf(*component))
        {
            // The offset counts from the press, not from the previous drag event, so a pointer
            // that overshot an edge and comes back meets the target where it would have been. An
            // origin of 40 and an offset of 30 give 70.
            const juce::Point<int> offset = event.getOffsetFromDragStart();
            MoveInParent(*component, *parent, mDragOrigin.x + offset.x, mDragOrigin.y + offset.y);
        }
    UpdateFromTarget();
}

bool SmartComponentMover::keyPressed(const juce::KeyPress& key)
{
    DeclarativeUI::SmartComponent* target = GetTarget();
    if (target == nullptr)
        return false;
    const int code = key.getKeyCode();
    int dx = 0;
    int dy = 0;
    if (code == juce::KeyPress::upKey)
        dy = -1;
    else if (code == juce::KeyPress::downKey)
        dy = 1;
    else if (code == juce::KeyPress::leftKey)
        dx = -1;
    else if (code == juce::KeyPress::rightKey)
        dx = 1;
    else
        return false;
    DeclarativeUI::SmartComponent* parent = SmartParentOf(*target);
    if (parent == nullptr)
        return false;
    MoveInParent(*target, *parent, target->getX() + dx, target->getY() + dy);
    // The key counts as handled even when the clamp kept the target where it was.
    return true;
}

void SmartComponentMover::textEditorReturnKeyPressed(juce::TextEditor& field)
{
    DeclarativeUI::SmartComponent* target = GetTarget();
    // Return in any row applies all four bounds, the title row included; the title's text itself
    // is not evaluated.
    if (target == nullptr || !IsRowField(field))
        return;
    // All four first: a row that is no expression leaves the target as it was.
    try
    {
        const juce::Rectangle<int> bounds(EvaluateRow("x"), EvaluateRow("y"), EvaluateRow("w"), EvaluateRow("h"));
        target->setBounds(bounds);
    }
    catch (const std::exception& e)
    {
        VLOG("gui", 4, "[Debug tool] Bounds not applied to ", target->GetName(), ": ", e.what());
    }
}

void SmartComponentMover::UpdateFromTarget()
{
    DeclarativeUI::SmartComponent* target = GetTarget();
    const auto show = [&](const char* row, const std::string& text) {
        if (ComponentAttributeEditor* editor = FindRow(row))
            editor->SetFieldText(text);
    };
    if (target == nullptr)
    {
        for (const char* row : {"title", "x", "y", "w", "h"})
            show(row, std::string());
        return;
    }
    show("title", target->GetName());
    show("x", std::to_string(target->getX()));
    show("y", std::to_string(target->getY()));
    show("w", std::to_string(target->getWidth()));
    show("h", std::to_string(target->getHeight()));
}
} // namespace Veloran::JuceVeloranLib::Debug
