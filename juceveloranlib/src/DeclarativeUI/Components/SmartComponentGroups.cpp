/*
 * Turns raw pointer and drag events into signals for a component taken together with its children.
 * MouseEnterGroup records each enter or exit and compares it with the last reported state in a
 * later asynchronous update, so moving between children reports nothing. SmartComponentMouseGroup
 * forwards the remaining changes as signals, while DropComponentMouseGroup filters drag callbacks
 * directly with a flag. Signal objects are created only when CreateSignal is asked for their name.
 */
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

// The hover group, the drag hover group and the pointer watcher they share.

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
// The member owns the signal and the registry gets the raw pointer. A repeated request keeps the
// existing object, so earlier connections stay valid, and still returns true.
template <class Signal>
bool Make(Signals& registry, std::unique_ptr<Signal>& member, const std::string& name)
{
    if (member == nullptr)
    {
        member = std::make_unique<Signal>();
        registry.RegisterSignal(name, member.get());
    }
    return true;
}
} // namespace

// ---- MouseEnterGroup -----------------------------------------------------------------------------

MouseEnterGroup::MouseEnterGroup(juce::Component& owner) : mOwner(owner)
{
    // The true flag also delivers events from nested children; without it, a pointer entering
    // directly onto a child would go unnoticed.
    mOwner.addMouseListener(this, true);
}

MouseEnterGroup::~MouseEnterGroup()
{
    // An update still queued would otherwise call back into a destroyed object.
    cancelPendingUpdate();
    mOwner.removeMouseListener(this);
}

void MouseEnterGroup::Record(const juce::MouseEvent& event, bool inside)
{
    // The events say where the pointer is: the system's pointer may be
    // elsewhere (touch, events from a host or a test).
    mPendingInside = inside;
    // Kept relative to the owner: the child the event came from may be gone
    // by the time the update runs.
    mLastEvent = std::make_unique<juce::MouseEvent>(event.getEventRelativeTo(&mOwner));
    // Triggers before the next dispatch merge into one update, so only the last recorded state
    // counts.
    triggerAsyncUpdate();
}

void MouseEnterGroup::mouseEnter(const juce::MouseEvent& event)
{
    Record(event, true);
}

void MouseEnterGroup::mouseExit(const juce::MouseEvent& event)
{
    Record(event, false);
}

void MouseEnterGroup::handleAsyncUpdate()
{
    // An exit and an enter within one dispatch (onto a child) cancel out.
    if (mPendingInside == mReportedInside || mLastEvent == nullptr)
        return;
    mReportedInside = mPendingInside;
    // Copied because a handler may lead to another Record, which replaces the object mLastEvent
    // points to.
    const juce::MouseEvent event = *mLastEvent;
    if (mReportedInside)
        OnGroupEnter(event);
    else
        OnGroupExit(event);
}

// ---- SmartComponentMouseGroup --------------------------------------------------------------------

SmartComponentMouseGroup::SmartComponentMouseGroup(const std::string& name)
    : SmartComponent(name), MouseEnterGroup(static_cast<juce::Component&>(*this))
{}

SmartComponentMouseGroup::~SmartComponentMouseGroup()
{
    // Done first, while the members that the DisableMouseEvents slot writes through this still
    // exist.
    EndSlotConnections();
    mMouseEnterVoidSignal.reset();
    mMouseExitVoidSignal.reset();
    mMouseIsOverGroupSignal.reset();
}

void SmartComponentMouseGroup::OnGroupEnter(const juce::MouseEvent&)
{
    // The base class has already updated its reported state, so changes during a disabled spell
    // are not replayed later.
    if (!mMouseEventsEnabled)
        return;
    EmitSignal(mMouseEnterVoidSignal);
    EmitSignal(mMouseIsOverGroupSignal, 1);
}

void SmartComponentMouseGroup::OnGroupExit(const juce::MouseEvent&)
{
    if (!mMouseEventsEnabled)
        return;
    EmitSignal(mMouseExitVoidSignal);
    EmitSignal(mMouseIsOverGroupSignal, 0);
}

void SmartComponentMouseGroup::InitAfterAllGUILoaded(SmartComponent*)
{
    // Gives connected slots a defined starting state before the first pointer event.
    EmitSignal(mMouseIsOverGroupSignal, 0);
}

bool SmartComponentMouseGroup::CreateSignal(const std::string& name)
{
    Signals& registry = *this;
    if (name == "MouseEnterVoid")
        return Make(registry, mMouseEnterVoidSignal, name);
    if (name == "MouseExitVoid")
        return Make(registry, mMouseExitVoidSignal, name);
    if (name == "MouseIsOverGroup")
        return Make(registry, mMouseIsOverGroupSignal, name);
    return SmartComponent::CreateSignal(name);
}

bool SmartComponentMouseGroup::CreateSlot(const std::string& name)
{
    if (name == "DisableMouseEvents")
    {
        // The value is inverted: 0 enables the events, and any other value, such as 1 or -1,
        // disables them.
        RegisterSlot(name, std::function<void(int)>([this](int value) { mMouseEventsEnabled = value == 0; }));
        return true;
    }
    return SmartComponent::CreateSlot(name);
}

// ---- DropComponentMouseGroup ---------------------------------------------------------------------

DropComponentMouseGroup::DropComponentMouseGroup(const std::string& name) : SmartComponent(name) {}

DropComponentMouseGroup::~DropComponentMouseGroup()
{
    EndSlotConnections();
    mItemDragEnterVoidSignal.reset();
    mItemDragExitVoidSignal.reset();
    mItemDragIsOverGroupSignal.reset();
}

void DropComponentMouseGroup::itemDragEnter(const SourceDetails&)
{
    if (mDragOver)
        return;
    // Set before emitting, so a repeated enter during the signals is ignored.
    mDragOver = true;
    EmitSignal(mItemDragEnterVoidSignal);
    EmitSignal(mItemDragIsOverGroupSignal, 1);
}

void DropComponentMouseGroup::itemDragExit(const SourceDetails& details)
{
    // An exit counts only after an enter and with a local position of exactly (0, 0); one at (5,
    // 3) leaves the group marked as dragged over.
    if (!mDragOver || details.localPosition != juce::Point<int>())
        return;
    mDragOver = false;
    EmitSignal(mItemDragExitVoidSignal);
    EmitSignal(mItemDragIsOverGroupSignal, 0);
}

void DropComponentMouseGroup::InitAfterAllGUILoaded(SmartComponent*)
{
    EmitSignal(mItemDragIsOverGroupSignal, 0);
}

bool DropComponentMouseGroup::CreateSignal(const std::string& name)
{
    Signals& registry = *this;
    if (name == "ItemDragEnterVoid")
        return Make(registry, mItemDragEnterVoidSignal, name);
    if (name == "ItemDragExitVoid")
        return Make(registry, mItemDragExitVoidSignal, name);
    if (name == "ItemDragIsOverGroup")
        return Make(registry, mItemDragIsOverGroupSignal, name);
    return SmartComponent::CreateSignal(name);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
