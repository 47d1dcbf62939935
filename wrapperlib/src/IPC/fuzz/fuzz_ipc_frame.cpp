// Feeds arbitrary bytes, cut into chunks, to the frame assembler and reads every
// whole frame's header and payload, the way both ends of the transport do.
#include "wrapperlib/src/IPC/IPCFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

using namespace Veloran::IPC;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the chunk size, so that frames are split at many offsets.
    const std::size_t chunk = 1 + data[0] % 64;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;

    // A small cap keeps oversize frames reachable.
    FrameAssembler assembler(4096);
    std::size_t fed = 0;
    std::size_t frames = 0;
    std::string frame;
    bool oversize = false;
    while (fed < length && !oversize)
    {
        const std::size_t n = length - fed < chunk ? length - fed : chunk;
        assembler.Append(bytes + fed, n);
        fed += n;
        for (;;)
        {
            const FrameAssembler::Result result = assembler.Next(frame);
            if (result == FrameAssembler::Result::kNeedMore)
                break;
            if (result == FrameAssembler::Result::kOversize)
            {
                oversize = true;
                break;
            }
            if (frame.size() > 4096)
                std::abort();
            ++frames;
            std::istringstream stream(frame);
            std::string name;
            bool reply = false;
            bool notification = false;
            if (ReadFrameHeader(stream, name, reply, notification))
            {
                const std::string payload = ReadFramePayload(stream);
                if (payload.size() > frame.size() || name.size() > frame.size())
                    std::abort();
            }
        }
    }

    // Frames written by the builders always read back with what was put in.
    const std::string text(bytes, length < 512 ? length : 512);
    const std::string built = BuildClientFrame("fuzz", true, "x" + text + "x");
    std::istringstream stream(built);
    std::string name;
    bool reply = false;
    bool notification = false;
    if (!ReadFrameHeader(stream, name, reply, notification) || name != "fuzz" || !reply || notification)
        std::abort();
    (void)frames;
    return 0;
}
