#pragma once

#include <boost/signals2.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace Veloran::JuceVeloranLib
{
// A waveform view's "ZoomChanged" due from its next drawing: the window then
// shown goes out once to the followers, on the message thread, whichever
// thread drew (the OpenGL pass or the software paint).
class PendingZoom
{
public:
    using Signal = boost::signals2::signal<void(double, double)>;

    void Arm() { mDue.store(true, std::memory_order_release); }
    bool IsDue() const { return mDue.load(std::memory_order_acquire); }
    // Called by the drawing with the window it drew; a window of no width
    // is not sent.
    void SendIfDue(juce::Component& owner, Signal& signal, double start, double end);

private:
    std::atomic<bool> mDue{true};
};
} // namespace Veloran::JuceVeloranLib
