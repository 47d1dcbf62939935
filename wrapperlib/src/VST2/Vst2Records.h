#pragma once
// VST 2 program and bank records ("CcnK" files, every integer most
// significant byte first), optionally behind the "VstW" wrapper header, as
// the component reads them, and the chunk that the VST 2 entry hands to
// hosts. Free of the VST 3 SDK so that the fuzz build can test it alone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
struct Vst2ProgramState
{
    std::vector<float> parameters;   // "FxCk"
    std::vector<std::uint8_t> chunk; // "FPCh"
    std::int32_t uniqueId = 0;
    std::int32_t version = 0;
    std::string name; // at most 28 characters
};

struct Vst2BankState
{
    std::vector<Vst2ProgramState> programs; // "FxBk"; empty for "FBCh"
    std::vector<std::uint8_t> chunk;        // "FBCh"; empty for "FxBk"
    std::int32_t uniqueId = 0;
    std::int32_t version = 0;
    std::int32_t currentProgram = 0;
    bool bypass = false; // from the "VstW" header
};

// A source of bytes that knows how many remain, so that no length read from
// it is trusted beyond what it can still deliver.
class Vst2ByteSource
{
public:
    virtual ~Vst2ByteSource() = default;
    // Reads exactly size bytes or fails.
    virtual bool Read(void* destination, std::size_t size) = 0;
    virtual std::uint64_t Remaining() const = 0;
};

constexpr std::size_t kVst2ProgramNameLength = 28;
// A chunk of 2^31 bytes or more is refused whatever the stream holds.
constexpr std::uint64_t kVst2MaxChunkSize = 0x7FFFFFFFu;

// Reads a bank record, behind its optional "VstW" header: none on a wrong
// magic or kind, a program count below 1, a chunk size of 0 or beyond the
// bytes left, a bad program record, a short read or another unique id than
// the expected one. error (optional) tells why.
std::optional<Vst2BankState> ReadVst2Bank(Vst2ByteSource& source, std::optional<std::int32_t> expectedUniqueId = {},
                                          std::string* error = nullptr);
// Reads one program record after its "CcnK" magic, as the bank reader does
// for each program of an "FxBk" bank; false on the faults above.
bool ReadVst2ProgramBody(Vst2ByteSource& source, Vst2ProgramState& program,
                         std::optional<std::int32_t> expectedUniqueId = {}, std::string* error = nullptr);

// The chunk of the VST 2 entry: 64-bit size of the component state, 64-bit
// size of the controller state (least significant byte first), then both.
struct Vst2EffectChunk
{
    std::vector<std::uint8_t> componentState;
    std::vector<std::uint8_t> controllerState;
};
std::vector<std::uint8_t> WriteVst2EffectChunk(const Vst2EffectChunk& chunk);
// None when the sizes ask for more bytes than given; bytes behind both
// states are ignored.
std::optional<Vst2EffectChunk> ReadVst2EffectChunk(const void* data, std::size_t size, std::string* error = nullptr);

} // namespace Veloran::WrapperLib
