// Bank, program and effect chunk readers over arbitrary bytes; what reads
// back is written again and must read back the same.
#include "wrapperlib/src/VST2/testing/Vst2RecordFiles.h"

#include <cstdlib>
#include <cstring>

using namespace Veloran::WrapperLib;

namespace
{
// Parameters are compared as bytes, because arbitrary input can hold a NaN, which is unequal to
// itself as a float. Empty lists skip memcmp, since their data pointers may be null.
bool SameProgram(const Vst2ProgramState& a, const Vst2ProgramState& b)
{
    return a.name == b.name && a.chunk == b.chunk && a.uniqueId == b.uniqueId && a.version == b.version &&
           a.parameters.size() == b.parameters.size() &&
           (a.parameters.empty() ||
            std::memcmp(a.parameters.data(), b.parameters.data(), a.parameters.size() * sizeof(float)) == 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (const auto bank = ReadVst2Bank(data, size))
    {
        // Bypass is stored in the wrapper header alone, so a bank with bypass set has to be
        // written with that header to read back equal.
        const auto bytes = WriteVst2Bank(*bank, bank->bypass);
        const auto again = ReadVst2Bank(bytes.data(), bytes.size());
        if (!again || again->chunk != bank->chunk || again->programs.size() != bank->programs.size() ||
            again->uniqueId != bank->uniqueId || again->bypass != bank->bypass)
            std::abort();
        for (std::size_t i = 0; i < bank->programs.size(); ++i)
            if (!SameProgram(bank->programs[i], again->programs[i]))
                std::abort();
    }
    // The same input goes to the program reader from its first byte, whatever the bank reader made
    // of it.
    Vst2MemorySource source(data, size);
    if (const auto program = ReadVst2Program(source))
    {
        const auto bytes = WriteVst2Program(*program);
        Vst2MemorySource again(bytes.data(), bytes.size());
        const auto read = ReadVst2Program(again);
        if (!read || !SameProgram(*read, *program))
            std::abort();
    }
    if (const auto chunk = ReadVst2EffectChunk(data, size))
    {
        // Both states and 16 further bytes must fit into the input; a larger sum would mean that
        // the reader took bytes it was not given.
        if (chunk->componentState.size() + chunk->controllerState.size() + 16 > size)
            std::abort();
    }
    return 0;
}
