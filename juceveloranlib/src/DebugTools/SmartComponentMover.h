#pragma once

#include "juceveloranlib/src/DebugTools/DebugComponentEditor.h"

namespace Veloran::JuceVeloranLib::Debug
{
// Shows the target's name and bounds and moves or resizes it: Shift-drag
// and the arrow keys move it inside its parent (which keeps the new place
// for its later layouts), Return in a row gives it the bounds typed in the
// rows until the parent's next layout. Nothing is written to a file.
class SmartComponentMover : public DebugComponentEditor
{
public:
    SmartComponentMover();
    ~SmartComponentMover() override;

    // The target carries the mover flag while it is the target.
    void SetTarget(DeclarativeUI::SmartComponent* target) override;
    void OnMouseDown(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void UpdateFromTarget() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void textEditorReturnKeyPressed(juce::TextEditor& field) override;


private:
    juce::Point<int> mDragOrigin;
};
} // namespace Veloran::JuceVeloranLib::Debug
