#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <unordered_set>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class SmartComponent;

// What an object learns of the smart components it listens to. Both sides
// remember the link, so whichever goes first unhooks itself from the other.
// Message thread only.
class ISmartComponentListener
{
public:
    explicit ISmartComponentListener(std::string name);
    // Removes itself from every component it still listens to.
    virtual ~ISmartComponentListener();
    ISmartComponentListener(const ISmartComponentListener&) = delete;
    ISmartComponentListener& operator=(const ISmartComponentListener&) = delete;

    // Sent on mouse down when the component clicks on mouse down, otherwise on mouse up.
    virtual void OnClick(SmartComponent* component, const juce::MouseEvent& event) = 0;
    virtual void OnMouseDoubleClick(SmartComponent*, const juce::MouseEvent&) {}
    virtual void OnMouseEnter(SmartComponent*, const juce::MouseEvent&) {}
    virtual void OnMouseExit(SmartComponent*, const juce::MouseEvent&) {}
    // After OnClick when both are sent for the same press.
    virtual void OnMouseDown(SmartComponent*, const juce::MouseEvent&) {}
    // After OnClick when both are sent for the same release.
    virtual void OnMouseUp(SmartComponent*, const juce::MouseEvent&) {}
    virtual void OnMouseDrag(SmartComponent*, const juce::MouseEvent&) {}
    virtual void OnMouseMove(SmartComponent*, const juce::MouseEvent&) {}
    virtual void OnFocusGained(SmartComponent*) {}
    virtual void OnFocusLost(SmartComponent*) {}
    // Sent by buttons once their toggle state changed.
    virtual void OnToggleStateChanged(SmartComponent*) {}
    // Sent by text boxes when their text changed, also when an edit is cancelled.
    virtual void OnTextChanged(SmartComponent*) {}
    // accepted is false when the edit was cancelled with Escape.
    virtual void OnTextEditEnded(SmartComponent*, bool) {}
    // After OnTextEditEnded, for an edit accepted with Return.
    virtual void OnTextReturnKey(SmartComponent*) {}
    // The component reports the key as handled when any listener answers true.
    virtual bool OnEscapeKey(SmartComponent*) { return false; }
    virtual bool OnArrowKey(SmartComponent*, bool /*up*/) { return false; }
    virtual void OnResized(SmartComponent*) {}
    // No component sends it; positioning actions react to it as to OnMoved.
    virtual void OnLayoutChanged(SmartComponent*) {}
    virtual void OnMoved(SmartComponent*) {}
    // Asked before the visibility changes; it changes only when every listener agrees.
    virtual bool AllowVisibilityChange(SmartComponent*, bool /*visible*/) { return true; }
    // After a visibility change, also for the visible child components.
    virtual void OnVisibilityChanged(SmartComponent*, bool /*showing*/) {}
    virtual void OnComponentDeleted(SmartComponent*) {}
    // The whole editor has been built.
    virtual void onAllGUILoaded() {}

    // Forgets a component (nothing for null, or while this listener is being destroyed).
    void ForgetComponent(SmartComponent* component);

    const std::string& GetListenerName() const { return mName; }
    const std::unordered_set<SmartComponent*>& GetComponents() const { return mComponents; }

protected:
    std::string mName;
    bool mBeingDestroyed = false;
    std::unordered_set<SmartComponent*> mComponents;

private:
    friend class SmartComponent;
    void RememberComponent(SmartComponent* component) { mComponents.insert(component); }
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
