#pragma once
// Small IBStream implementations over bytes, for the chunks that the VST 2
// entry exchanges with the host.

#include "pluginterfaces/base/ibstream.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Veloran::WrapperLib
{
// Reads (and seeks in) bytes that it does not own; writes fail.
class Vst2ReadStream : public Steinberg::IBStream
{
public:
    Vst2ReadStream(const void* data, std::size_t size);
    virtual ~Vst2ReadStream() = default;
    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes,
                                       Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;
    DECLARE_FUNKNOWN_METHODS

private:
    const std::uint8_t* mData;
    std::int64_t mSize;
    std::int64_t mPosition = 0;
};

// Collects what is written; reads back what was written.
class Vst2WriteStream : public Steinberg::IBStream
{
public:
    Vst2WriteStream();
    virtual ~Vst2WriteStream() = default;
    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes,
                                       Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;
    DECLARE_FUNKNOWN_METHODS

    const std::vector<std::uint8_t>& Data() const { return mData; }

private:
    std::vector<std::uint8_t> mData;
    std::int64_t mPosition = 0;
};
} // namespace Veloran::WrapperLib
