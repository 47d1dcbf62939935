/*
 * Feeds a host stream to the bank parser through Vst2StreamSource, which measures the bytes left
 * at construction and counts them down as it reads. The source keeps a plain pointer, so the
 * stream must outlive it. The stream is not rewound after a failed parse; a caller that wants to
 * try another format must restore the position itself.
 */
#include "wrapperlib/src/VST2/Vst2StateLoader.h"

#include <limits>

namespace Veloran::WrapperLib
{
using namespace Steinberg;

Vst2StreamSource::Vst2StreamSource(IBStream* stream) : mStream(stream)
{
    int64 start = 0, end = 0;
    if (!mStream || mStream->tell(&start) != kResultOk || start < 0)
        return;
    // Without a known end nothing counts as remaining, so every non-empty read fails; the seek
    // back still runs.
    if (mStream->seek(0, IBStream::kIBSeekEnd, &end) != kResultOk)
        end = start;
    int64 back = 0;
    if (mStream->seek(start, IBStream::kIBSeekSet, &back) != kResultOk || back != start)
    {
        // A stream that cannot go back is read no further.
        mStream = nullptr;
        return;
    }
    mRemaining = end > start ? static_cast<std::uint64_t>(end - start) : 0;
}

bool Vst2StreamSource::Read(void* destination, std::size_t size)
{
    if (!mStream || size > mRemaining)
        return false;
    auto* bytes = static_cast<char*>(destination);
    while (size > 0)
    {
        const auto step = static_cast<int32>(std::min<std::size_t>(size, std::numeric_limits<int32>::max()));
        int32 got = 0;
        // A short read counts as a failure too. Clearing the rest makes later non-empty reads fail
        // instead of resuming at an uncertain position.
        if (mStream->read(bytes, step, &got) != kResultOk || got != step)
        {
            mRemaining = 0;
            return false;
        }
        bytes += step;
        size -= static_cast<std::size_t>(step);
        mRemaining -= static_cast<std::uint64_t>(step);
    }
    return true;
}

std::optional<Vst2BankState> LoadVst2BankState(IBStream* stream, std::optional<std::int32_t> expectedUniqueId,
                                               std::string* error)
{
    if (!stream)
    {
        if (error)
            *error = "No stream";
        return std::nullopt;
    }
    Vst2StreamSource source(stream);
    return ReadVst2Bank(source, expectedUniqueId, error);
}
} // namespace Veloran::WrapperLib
