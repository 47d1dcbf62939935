#include "juceveloranlib/src/widgets/samples/PendingZoom.h"

#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"

namespace Veloran::JuceVeloranLib
{
void PendingZoom::SendIfDue(juce::Component& owner, Signal& signal, double start, double end)
{
    if (!mDue.exchange(false, std::memory_order_acq_rel) || end == start)
        return;
    // The render pass holds the message manager's lock, so the weak
    // reference can be made here; the followers hear it from the message
    // loop, never while a frame is drawn.
    juce::MessageManager::callAsync(
        [view = juce::Component::SafePointer<juce::Component>(&owner), &signal, start, end] {
            if (view != nullptr)
                DeclarativeUI::EmitSignal(&signal, end - start, start);
        });
}
} // namespace Veloran::JuceVeloranLib
