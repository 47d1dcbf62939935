/*
 * Runs the whole input through one MidiRPN, so state left by earlier triples affects later ones.
 */
#include "wrapperlib/src/Midi/MidiRPN.h"

#include <cstddef>
#include <cstdint>

// Feeds arbitrary (channel, controller, value) triples; a result is always in range.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int kControllers[] = {98, 99, 100, 101, 6, 38, 7, 0};
    Veloran::WrapperLib::MidiRPN rpn;
    for (size_t k = 0; k + 2 < size; k += 3)
    {
        // Channels span -1 to 16 and values -32/127 to 223/127, beyond both ends of the valid
        // ranges.
        const auto result =
            rpn.Feed(static_cast<int>(data[k] % 18) - 1, kControllers[data[k + 1] % 8], (data[k + 2] - 32) / 127.0);
        if (result.mIsValid &&
            (result.mNumber > 16383 || result.mValue > 16383 || result.mChannel < 0 || result.mChannel > 15))
            __builtin_trap();
    }
    return 0;
}
