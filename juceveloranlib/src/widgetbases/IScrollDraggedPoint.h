#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veloran::JuceVeloranLib
{
// What the scroll needs of a dragged point of an envelope editor.
class IScrollDraggedPoint
{
public:
    virtual ~IScrollDraggedPoint() = default;
    virtual float GetPointSize() const = 0;
    // Moves the point's drag start left by pixels, so the same event places it further left.
    virtual void ShiftDragStartX(int pixels) = 0;
    // Handles a drag event again (the point follows the mouse after a scroll).
    virtual void Redrag(const juce::MouseEvent& event) = 0;
};
} // namespace Veloran::JuceVeloranLib
