/*
 * Parses VST 2 bank and program records from a byte source, and packs and unpacks the chunk that
 * holds a component state and a controller state. ReadVst2Bank takes an optional wrapper header
 * and the record magic, then ReadBankBody reads the bank header and either one opaque chunk or a
 * run of programs, each through ReadVst2ProgramBody. The source only moves forward, so fields must
 * be read in record order, even those whose value goes unused. Record lengths and counts are
 * checked against Remaining() before memory is sized by them.
 */
#include "wrapperlib/src/VST2/Vst2Records.h"

#include <algorithm>
#include <cstring>

namespace Veloran::WrapperLib
{
namespace
{
// Puts the first letter in the top byte, the order in which ReadInt assembles a file integer, so
// the two compare directly: "CcnK" gives 0x43636E4B. The array of 5 holds four letters and the
// terminator; a text of another length does not compile.
constexpr std::int32_t Magic(const char (&text)[5])
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])));
}

constexpr std::int32_t kChunkMagic = Magic("CcnK");
constexpr std::int32_t kBankMagic = Magic("FxBk");
constexpr std::int32_t kBankChunkMagic = Magic("FBCh");
constexpr std::int32_t kProgramMagic = Magic("FxCk");
constexpr std::int32_t kProgramChunkMagic = Magic("FPCh");
constexpr std::int32_t kWrapperMagic = Magic("VstW");

// Bytes of a program record before its parameters or chunk: seven integers
// and the name.
constexpr std::uint64_t kProgramHeaderSize = 7 * 4 + kVst2ProgramNameLength;
constexpr std::size_t kBankReservedSize = 128;

// Returns false so that a bool reader can report and leave in one statement; readers that return
// an optional follow the call with a comma and std::nullopt. A null error drops the text.
bool Fail(std::string* error, const char* text)
{
    if (error)
        *error = text;
    return false;
}

// Assembles the value byte by byte, so the result does not depend on the machine's byte order: 00
// 00 01 02 gives 258. On a failed read value keeps what it had.
bool ReadInt(Vst2ByteSource& source, std::int32_t& value)
{
    unsigned char bytes[4];
    if (!source.Read(bytes, 4))
        return false;
    value = static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
        (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]));
    return true;
}

// Reads into a scratch buffer because the source has no seek: 124 bytes take one step of 64 and
// one of 60.
bool Skip(Vst2ByteSource& source, std::size_t size)
{
    unsigned char scratch[64];
    while (size > 0)
    {
        const std::size_t step = std::min(size, sizeof(scratch));
        if (!source.Read(scratch, step))
            return false;
        size -= step;
    }
    return true;
}

// Reads a chunk size and the chunk, bounded by what the source still holds.
bool ReadChunk(Vst2ByteSource& source, std::vector<std::uint8_t>& chunk, std::string* error)
{
    std::int32_t size = 0;
    if (!ReadInt(source, size))
        return Fail(error, "VST 2 record truncated before its chunk size");
    // A size field of 2^31 or more comes out of ReadInt as negative and is refused here, which
    // also keeps the cast to unsigned below from wrapping.
    if (size <= 0)
        return Fail(error, "VST 2 record with an empty or negative chunk size");
    // Must come before the resize, or a few bytes of input could demand almost 2 GB of memory.
    if (static_cast<std::uint64_t>(size) > source.Remaining())
        return Fail(error, "VST 2 record chunk size larger than the data");
    chunk.resize(static_cast<std::size_t>(size));
    if (!source.Read(chunk.data(), chunk.size()))
    {
        chunk.clear();
        return Fail(error, "VST 2 record truncated in its chunk");
    }
    return true;
}

// Starts behind the "CcnK" magic. On false the bank may be partly filled, so the caller has to
// drop it, as ReadVst2Bank does.
bool ReadBankBody(Vst2ByteSource& source, Vst2BankState& bank, std::optional<std::int32_t> expectedUniqueId,
                  std::string* error)
{
    // byteSize is read only to move past it; the limits come from the counts and from what the
    // source still holds.
    std::int32_t byteSize = 0, kind = 0, formatVersion = 0, count = 0;
    if (!ReadInt(source, byteSize) || !ReadInt(source, kind))
        return Fail(error, "VST 2 bank record truncated");
    if (kind != kBankMagic && kind != kBankChunkMagic)
        return Fail(error, "VST 2 bank record of an unknown kind");
    if (!ReadInt(source, formatVersion) || !ReadInt(source, bank.uniqueId) || !ReadInt(source, bank.version) ||
        !ReadInt(source, count))
        return Fail(error, "VST 2 bank record truncated");
    if (expectedUniqueId && *expectedUniqueId != bank.uniqueId)
        return Fail(error, "VST 2 bank record of another plug-in");
    if (count < 1)
        return Fail(error, "VST 2 bank record without programs");
    // Format 0 has neither the current program nor the reserved bytes;
    // format 1 has 128 reserved bytes; format 2 and later the current
    // program and 124 reserved bytes.
    if (formatVersion >= 2)
    {
        if (!ReadInt(source, bank.currentProgram) || !Skip(source, kBankReservedSize - 4))
            return Fail(error, "VST 2 bank record truncated in its header");
    }
    else if (formatVersion == 1)
    {
        if (!Skip(source, kBankReservedSize))
            return Fail(error, "VST 2 bank record truncated in its header");
    }
    // A chunk bank ends here: programs stays empty, and count, though required to be at least 1,
    // plays no further part.
    if (kind == kBankChunkMagic)
        return ReadChunk(source, bank.chunk, error);

    // Each program takes at least 56 bytes, so a count of 1000 needs 56000 bytes left. This bounds
    // the reserve below; the product is formed in 64 bits because it can exceed 32.
    if (static_cast<std::uint64_t>(count) * kProgramHeaderSize > source.Remaining())
        return Fail(error, "VST 2 bank record program count larger than the data");
    bank.programs.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
    {
        std::int32_t magic = 0;
        if (!ReadInt(source, magic))
            return Fail(error, "VST 2 bank record truncated in its programs");
        if (magic != kChunkMagic)
            return Fail(error, "VST 2 bank record with a bad program magic");
        // The program reader expects its magic to be consumed already, as just done. The expected
        // id is passed on, so one program with another id fails the whole bank.
        Vst2ProgramState program;
        if (!ReadVst2ProgramBody(source, program, expectedUniqueId, error))
            return false;
        bank.programs.push_back(std::move(program));
    }
    return true;
}

// Goes from the last byte down, shifting the earlier ones up, so that bytes[0] ends lowest. The
// caller must provide 8 readable bytes.
std::uint64_t LoadLe64(const std::uint8_t* bytes)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// The mirror of LoadLe64: 258 is appended as 02 01 and six zero bytes.
void PutLe64(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
} // namespace

std::optional<Vst2BankState> ReadVst2Bank(Vst2ByteSource& source, std::optional<std::int32_t> expectedUniqueId,
                                          std::string* error)
{
    Vst2BankState bank;
    std::int32_t magic = 0;
    if (!ReadInt(source, magic))
        return Fail(error, "VST 2 bank record truncated"), std::nullopt;
    // Behind a wrapper header magic is read anew, so the check that follows serves both layouts; a
    // second wrapper header in a row fails it.
    if (magic == kWrapperMagic)
    {
        std::int32_t headerSize = 0, headerVersion = 0, bypass = 0;
        if (!ReadInt(source, headerSize) || !ReadInt(source, headerVersion) || !ReadInt(source, bypass) ||
            !ReadInt(source, magic))
            return Fail(error, "VST 2 wrapper header truncated"), std::nullopt;
        bank.bypass = bypass != 0;
    }
    if (magic != kChunkMagic)
        return Fail(error, "Not a VST 2 bank record"), std::nullopt;
    if (!ReadBankBody(source, bank, expectedUniqueId, error))
        return std::nullopt;
    return bank;
}

bool ReadVst2ProgramBody(Vst2ByteSource& source, Vst2ProgramState& program,
                         std::optional<std::int32_t> expectedUniqueId, std::string* error)
{
    std::int32_t byteSize = 0, kind = 0, formatVersion = 0, count = 0;
    if (!ReadInt(source, byteSize) || !ReadInt(source, kind))
        return Fail(error, "VST 2 program record truncated");
    if (kind != kProgramMagic && kind != kProgramChunkMagic)
        return Fail(error, "VST 2 program record of an unknown kind");
    if (!ReadInt(source, formatVersion) || !ReadInt(source, program.uniqueId) || !ReadInt(source, program.version) ||
        !ReadInt(source, count))
        return Fail(error, "VST 2 program record truncated");
    if (expectedUniqueId && *expectedUniqueId != program.uniqueId)
        return Fail(error, "VST 2 program record of another plug-in");
    char name[kVst2ProgramNameLength];
    if (!source.Read(name, sizeof(name)))
        return Fail(error, "VST 2 program record truncated in its name");
    // A name may fill all 28 bytes without a terminator, so the search for its end is bounded by
    // the field.
    program.name.assign(name, strnlen(name, sizeof(name)));
    // For a chunk program count is neither checked nor used.
    if (kind == kProgramChunkMagic)
        return ReadChunk(source, program.chunk, error);

    if (count < 0)
        return Fail(error, "VST 2 program record with a negative parameter count");
    if (static_cast<std::uint64_t>(count) * 4 > source.Remaining())
        return Fail(error, "VST 2 program record parameter count larger than the data");
    program.parameters.resize(static_cast<std::size_t>(count));
    for (float& value : program.parameters)
    {
        std::int32_t bits = 0;
        if (!ReadInt(source, bits))
            return Fail(error, "VST 2 program record truncated in its parameters");
        // Copies the bit pattern instead of converting the number: 3F 80 00 00 becomes 1.0f, where
        // a cast would give 1065353216.0f.
        std::memcpy(&value, &bits, sizeof(value));
    }
    return true;
}

// The sizes go first so that the reader can split the states without a separator: states of 3 and
// 2 bytes give 21 bytes in all. An empty state still has its size field.
std::vector<std::uint8_t> WriteVst2EffectChunk(const Vst2EffectChunk& chunk)
{
    std::vector<std::uint8_t> out;
    out.reserve(16 + chunk.componentState.size() + chunk.controllerState.size());
    PutLe64(out, chunk.componentState.size());
    PutLe64(out, chunk.controllerState.size());
    out.insert(out.end(), chunk.componentState.begin(), chunk.componentState.end());
    out.insert(out.end(), chunk.controllerState.begin(), chunk.controllerState.end());
    return out;
}

std::optional<Vst2EffectChunk> ReadVst2EffectChunk(const void* data, std::size_t size, std::string* error)
{
    if (!data || size < 16)
        return Fail(error, "VST 2 chunk shorter than its two sizes"), std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const std::uint64_t componentSize = LoadLe64(bytes);
    const std::uint64_t controllerSize = LoadLe64(bytes + 8);
    const std::uint64_t room = size - 16;
    // Subtracts instead of adding, since the sum of two 64-bit sizes could wrap and pass. With 20
    // bytes given, room is 4: sizes 3 and 1 fit, while 3 and 2 fail because 2 exceeds 4 - 3.
    if (componentSize > room || controllerSize > room - componentSize)
        return Fail(error, "VST 2 chunk sizes larger than the data"), std::nullopt;
    Vst2EffectChunk chunk;
    chunk.componentState.assign(bytes + 16, bytes + 16 + componentSize);
    chunk.controllerState.assign(bytes + 16 + componentSize, bytes + 16 + componentSize + controllerSize);
    return chunk;
}

} // namespace Veloran::WrapperLib
