// The chunk readers of the wrapper over any bytes: the first byte picks the
// reader (the controls state's data, the VST 3 plug-in chunk, or a whole
// controls-state chunk restored into a parameters object), the rest is the
// chunk. Whatever a reader takes it reads back the same after writing.

#include "vantrel/src/VantrelProduct.h"
#include "vantrel/src/Vantrel_Parameters.h"
#include "vantrel/src/aax/AAX_CChunkDataParser.h"
#include "vantrel/src/vst3/PluginStateChunk.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

const char* const PLUGIN_TYPE = "vst3";

namespace
{
void ControlsStateData(const std::uint8_t* data, std::size_t size)
{
    AAX_CChunkDataParser::Entries entries;
    if (!AAX_CChunkDataParser::Parse(data, size, entries))
        return;
    AAX_CChunkDataParser parser;
    parser.Begin(static_cast<std::uint32_t>(entries.size()));
    for (const auto& [id, value] : entries)
        parser.AddDouble(id, value);
    AAX_CChunkDataParser::Entries again;
    if (!AAX_CChunkDataParser::Parse(parser.GetData().data(), parser.GetData().size(), again) || again != entries)
        std::abort();
}

void PluginChunk(const std::uint8_t* data, std::size_t size)
{
    const unsigned char* state = nullptr;
    std::uint32_t n = 0;
    if (!Vantrel::ReadPluginStateChunk(data, static_cast<std::uint32_t>(size), state, n))
        return;
    if (state < data || state + n > data + size)
        std::abort();
    std::uint32_t chunkSize = 0;
    if (!Vantrel::PluginStateChunkSize(n, chunkSize))
        std::abort();
    std::vector<unsigned char> chunk(chunkSize);
    if (!Vantrel::WritePluginStateChunk(state, n, chunk.data(), chunkSize))
        std::abort();
    const unsigned char* back = nullptr;
    std::uint32_t m = 0;
    if (!Vantrel::ReadPluginStateChunk(chunk.data(), chunkSize, back, m) || m != n || std::memcmp(back, state, n) != 0)
        std::abort();
}

void ControlsStateChunk(const std::uint8_t* data, std::size_t size)
{
    // Without a plug-in: the restore reaches only the bypass parameter.
    static const auto parameters = [] {
        auto made = std::make_unique<Vantrel_Parameters>(
            [](Vantrel_Parameters*) -> std::unique_ptr<IFakeHost> { return nullptr; });
        made->Initialize(nullptr);
        return made;
    }();
    std::vector<char> record(sizeof(AAX_SPlugInChunkHeader) + size + 1, 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    chunk->fSize = static_cast<std::int32_t>(size);
    if (size > 0)
        std::memcpy(chunk->fData, data, size);
    parameters->SetChunk(AAX_ControlsStateChunkID, chunk);
    if (parameters->IsLoadingChunk())
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0] % 3)
    {
    case 0:
        ControlsStateData(data + 1, size - 1);
        break;
    case 1:
        PluginChunk(data + 1, size - 1);
        break;
    default:
        ControlsStateChunk(data + 1, size - 1);
        break;
    }
    return 0;
}
