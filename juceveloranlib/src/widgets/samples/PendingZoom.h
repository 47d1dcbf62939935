#pragma once

#include "basictools/TestAccess.h"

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
    // Called by the drawing with the window it drew; a window of no width
    // is not sent.
    void SendIfDue(juce::Component& owner, Signal& signal, double start, double end);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::atomic<bool> mDue{true};
};
} // namespace Veloran::JuceVeloranLib
