#pragma once
// Bank and program records in memory: the writers and readers that the
// round trips of the tests and the fuzz target use around the component's
// own reader.

#include "wrapperlib/src/VST2/Vst2Records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
class Vst2MemorySource : public Vst2ByteSource
{
public:
    Vst2MemorySource(const void* data, std::size_t size);
    bool Read(void* destination, std::size_t size) override;
    std::uint64_t Remaining() const override;

private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPosition = 0;
};

// The component's bank reader over bytes in memory.
std::optional<Vst2BankState> ReadVst2Bank(const void* data, std::size_t size,
                                          std::optional<std::int32_t> expectedUniqueId = {},
                                          std::string* error = nullptr);
// A program record, "CcnK" magic first.
std::optional<Vst2ProgramState> ReadVst2Program(Vst2ByteSource& source,
                                                std::optional<std::int32_t> expectedUniqueId = {},
                                                std::string* error = nullptr);

// A bank holds its chunk ("FBCh") when it has one, else its programs
// ("FxBk"); a program holds its chunk ("FPCh") when it has one, else its
// parameters ("FxCk"). Bank format version 2.
std::vector<std::uint8_t> WriteVst2Bank(const Vst2BankState& bank, bool withWrapperHeader = false);
std::vector<std::uint8_t> WriteVst2Program(const Vst2ProgramState& program);
} // namespace Veloran::WrapperLib
