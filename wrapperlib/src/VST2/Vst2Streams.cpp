/*
 * Implements two in-memory streams: one reads a caller's bytes in place, the other grows its own
 * buffer as it is written. Both keep a position between 0 and the size, which reads, writes and
 * seeks rely on and preserve. The read stream copies nothing at construction, so the caller's
 * bytes must outlive it. Reading back from the write stream needs a seek first, as reads and
 * writes share one position.
 */
#include "wrapperlib/src/VST2/Vst2Streams.h"

#include <algorithm>
#include <cstring>

namespace Veloran::WrapperLib
{
using namespace Steinberg;

namespace
{
// New position for a seek, or -1 when it falls outside [0, size].
int64 SeekTarget(int64 pos, int32 mode, int64 current, int64 size)
{
    int64 base = 0;
    switch (mode)
    {
    case IBStream::kIBSeekSet:
        base = 0;
        break;
    case IBStream::kIBSeekCur:
        base = current;
        break;
    case IBStream::kIBSeekEnd:
        base = size;
        break;
    default:
        return -1;
    }
    // base is never negative here, so only a positive pos can overflow. The upper bound is left to
    // the callers: with size 100, an end seek by -10 gives 90, while one by 5 gives 105, which
    // they refuse.
    if ((pos > 0 && base > INT64_MAX - pos) || base + pos < 0)
        return -1;
    return base + pos;
}
} // namespace

// The streams live on the stack of the adapter's calls: they start with the
// count 1 that their owner never gives back, so a callee's addRef/release
// pair leaves them alone.
IMPLEMENT_FUNKNOWN_METHODS(Vst2ReadStream, IBStream, IBStream::iid)
IMPLEMENT_FUNKNOWN_METHODS(Vst2WriteStream, IBStream, IBStream::iid)

Vst2ReadStream::Vst2ReadStream(const void* data, std::size_t size)
    : mData(static_cast<const std::uint8_t*>(data)), mSize(data ? static_cast<std::int64_t>(size) : 0){FUNKNOWN_CTOR}

      tresult PLUGIN_API Vst2ReadStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (numBytesRead)
        *numBytesRead = 0;
    if (numBytes < 0 || (numBytes > 0 && !buffer))
        return kInvalidArgument;
    // Cut to what is left, so a read at the end delivers 0 bytes and still returns kResultOk; a
    // caller notices the end by numBytesRead alone.
    const int64 count = std::min<int64>(numBytes, mSize - mPosition);
    if (count > 0)
        std::memcpy(buffer, mData + mPosition, static_cast<std::size_t>(count));
    mPosition += count;
    if (numBytesRead)
        *numBytesRead = static_cast<int32>(count);
    return kResultOk;
}

tresult PLUGIN_API Vst2ReadStream::write(void*, int32, int32* numBytesWritten)
{
    if (numBytesWritten)
        *numBytesWritten = 0;
    return kResultFalse;
}

tresult PLUGIN_API Vst2ReadStream::seek(int64 pos, int32 mode, int64* result)
{
    const int64 target = SeekTarget(pos, mode, mPosition, mSize);
    // A target equal to the size is allowed and means the end. On refusal the position and result
    // stay as they were.
    if (target < 0 || target > mSize)
        return kInvalidArgument;
    mPosition = target;
    if (result)
        *result = mPosition;
    return kResultOk;
}

tresult PLUGIN_API Vst2ReadStream::tell(int64* pos)
{
    if (!pos)
        return kInvalidArgument;
    *pos = mPosition;
    return kResultOk;
}

Vst2WriteStream::Vst2WriteStream(){FUNKNOWN_CTOR}

tresult PLUGIN_API Vst2WriteStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (numBytesRead)
        *numBytesRead = 0;
    if (numBytes < 0 || (numBytes > 0 && !buffer))
        return kInvalidArgument;
    const int64 size = static_cast<int64>(mData.size());
    // A null buffer gets this far only with numBytes 0, which makes count 0 and skips the copy.
    const int64 count = std::min<int64>(numBytes, std::max<int64>(0, size - mPosition));
    if (count > 0)
        std::memcpy(buffer, mData.data() + mPosition, static_cast<std::size_t>(count));
    mPosition += count;
    if (numBytesRead)
        *numBytesRead = static_cast<int32>(count);
    return kResultOk;
}

tresult PLUGIN_API Vst2WriteStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytesWritten)
        *numBytesWritten = 0;
    if (numBytes < 0 || (numBytes > 0 && !buffer))
        return kInvalidArgument;
    // Overwrites from the position on and grows only by what reaches past the end: with 10 bytes
    // held and the position at 8, writing 4 replaces two bytes and leaves 12. The resize must
    // precede the copy, since it can move the buffer.
    const auto end = static_cast<std::size_t>(mPosition) + static_cast<std::size_t>(numBytes);
    if (end > mData.size())
        mData.resize(end);
    if (numBytes > 0)
        std::memcpy(mData.data() + mPosition, buffer, static_cast<std::size_t>(numBytes));
    mPosition += numBytes;
    if (numBytesWritten)
        *numBytesWritten = numBytes;
    return kResultOk;
}

tresult PLUGIN_API Vst2WriteStream::seek(int64 pos, int32 mode, int64* result)
{
    const int64 target = SeekTarget(pos, mode, mPosition, static_cast<int64>(mData.size()));
    // Seeking past the end is refused, so a write cannot leave a gap behind the existing bytes.
    if (target < 0 || target > static_cast<int64>(mData.size()))
        return kInvalidArgument;
    mPosition = target;
    if (result)
        *result = mPosition;
    return kResultOk;
}

tresult PLUGIN_API Vst2WriteStream::tell(int64* pos)
{
    if (!pos)
        return kInvalidArgument;
    *pos = mPosition;
    return kResultOk;
}
} // namespace Veloran::WrapperLib
