// Sample records arrive inside presets: reading arbitrary bytes must never
// crash, hang or allocate without bound, and what was read must save again.
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "wrapperlib/src/Params/FilePathIndexer.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Veloran::JuceVeloranLib::LoadAudioSample;
    using Veloran::JuceVeloranLib::SaveAudioSample;

    // A record cut short keeps what was read; once saved, it reads back stable.
    const auto sample = LoadAudioSample(data, size);
    const auto saved = LoadAudioSample(SaveAudioSample(sample));
    if (!(LoadAudioSample(SaveAudioSample(saved)) == saved))
        __builtin_trap();

    try
    {
        Veloran::WrapperLib::FilePathIndexer indexer(data, size);
        const std::string bytes = indexer.SaveToBytes();
        Veloran::WrapperLib::FilePathIndexer copy(bytes.data(), bytes.size());
        if (!(copy == indexer))
            __builtin_trap();
    }
    catch (const std::exception&)
    {}
    return 0;
}
