#include "wrapperlib/src/Midi/MidiOutputDevice.h"

#include <gtest/gtest.h>

using namespace Veloran::WrapperLib;

// On a machine without a MIDI sequencer the list is empty; either way listing
// and opening out of range never fail.
TEST(JuceMidiOutput, ListsAndRefusesOutOfRange)
{
    auto backend = CreateJuceMidiOutputBackend();
    ASSERT_NE(backend, nullptr);
    const auto devices = backend->ListDevices();
    EXPECT_EQ(backend->Open(devices.size()), nullptr);
    EXPECT_EQ(backend->Open(static_cast<std::size_t>(-1)), nullptr);
}
