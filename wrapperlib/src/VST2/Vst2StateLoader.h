#pragma once
// The VST 2 bank reader over a host stream, as the component's state reader
// tries it first.

#include "wrapperlib/src/VST2/Vst2Records.h"

#include "pluginterfaces/base/ibstream.h"

namespace Veloran::WrapperLib
{
// Reads a bank record from the stream's current position; the stream stays
// where reading stopped. None when the stream holds no readable bank.
std::optional<Vst2BankState> LoadVst2BankState(Steinberg::IBStream* stream,
                                               std::optional<std::int32_t> expectedUniqueId = {},
                                               std::string* error = nullptr);

// Byte source over an IBStream; what remains is measured once, from the
// position at construction to the stream's end.
class Vst2StreamSource : public Vst2ByteSource
{
public:
    explicit Vst2StreamSource(Steinberg::IBStream* stream);
    bool Read(void* destination, std::size_t size) override;
    std::uint64_t Remaining() const override { return mRemaining; }

private:
    Steinberg::IBStream* mStream;
    std::uint64_t mRemaining = 0;
};
} // namespace Veloran::WrapperLib
