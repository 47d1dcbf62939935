/*
 * Writes bank and program records into byte vectors and reads them back through a source over
 * memory. Numbers are big-endian, and each record is written with an empty size field that is
 * patched once its end is known. Programs inside a bank go through the same AppendProgram as a
 * single program, so both forms stay alike. Reading leaves the bodies to the component's own
 * reader, which is what lets a round trip test it.
 */
#include "wrapperlib/src/VST2/testing/Vst2RecordFiles.h"

#include <algorithm>
#include <cstring>

namespace Veloran::WrapperLib
{
namespace
{
// The current program number takes the first four of these bytes; the other 124 are zero.
constexpr std::size_t kBankReservedSize = 128;

// Shifting an unsigned copy puts the highest byte first for negative values too: 258 becomes 0, 0,
// 1, 2.
void PutInt(std::vector<std::uint8_t>& out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    out.push_back(static_cast<std::uint8_t>(bits >> 24));
    out.push_back(static_cast<std::uint8_t>(bits >> 16));
    out.push_back(static_cast<std::uint8_t>(bits >> 8));
    out.push_back(static_cast<std::uint8_t>(bits));
}

// The four characters of a magic are its big-endian integer.
void PutMagic(std::vector<std::uint8_t>& out, const char (&magic)[5])
{
    // One byte at a time: g++ 12 warns of an overflow, wrongly, for a range
    // inserted into an empty vector.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(magic[i]));
}

// Writes the byte size of everything after the size field.
void PatchByteSize(std::vector<std::uint8_t>& out, std::size_t recordStart)
{
    // The 8 bytes left out are the magic and the size field. A record that starts at 16 and ends
    // at 116 stores 92.
    const auto size = static_cast<std::uint32_t>(out.size() - recordStart - 8);
    out[recordStart + 4] = static_cast<std::uint8_t>(size >> 24);
    out[recordStart + 5] = static_cast<std::uint8_t>(size >> 16);
    out[recordStart + 6] = static_cast<std::uint8_t>(size >> 8);
    out[recordStart + 7] = static_cast<std::uint8_t>(size);
}

void AppendProgram(std::vector<std::uint8_t>& out, const Vst2ProgramState& program)
{
    // The output may already hold a bank header or other programs, so the size is patched relative
    // to this position.
    const std::size_t start = out.size();
    const bool isChunk = !program.chunk.empty();
    PutMagic(out, "CcnK");
    // Placeholder that keeps four bytes for PatchByteSize.
    PutInt(out, 0);
    PutMagic(out, isChunk ? "FPCh" : "FxCk");
    PutInt(out, 1);
    PutInt(out, program.uniqueId);
    PutInt(out, program.version);
    // The count is written for a chunk program as well, although its parameter values are not.
    PutInt(out, static_cast<std::int32_t>(program.parameters.size()));
    // Shorter names are padded with zeros, longer ones are cut; a name that fills the field has no
    // terminating zero.
    char name[kVst2ProgramNameLength] = {};
    std::memcpy(name, program.name.data(), std::min(program.name.size(), sizeof(name)));
    out.insert(out.end(), name, name + sizeof(name));
    if (isChunk)
    {
        PutInt(out, static_cast<std::int32_t>(program.chunk.size()));
        out.insert(out.end(), program.chunk.begin(), program.chunk.end());
    }
    else
    {
        for (float value : program.parameters)
        {
            // The float's bits are copied unchanged, so NaN and negative zero survive.
            std::int32_t bits = 0;
            std::memcpy(&bits, &value, sizeof(bits));
            PutInt(out, bits);
        }
    }
    PatchByteSize(out, start);
}

std::optional<Vst2ProgramState> Refuse(std::string* error, const char* text)
{
    if (error)
        *error = text;
    return std::nullopt;
}
} // namespace

// Null data counts as empty whatever size says, so Remaining answers 0.
Vst2MemorySource::Vst2MemorySource(const void* data, std::size_t size)
    : mData(static_cast<const std::uint8_t*>(data)), mSize(data ? size : 0)
{}

bool Vst2MemorySource::Read(void* destination, std::size_t size)
{
    // mPosition does not pass mSize, so the subtraction cannot wrap, whereas mPosition + size
    // could.
    if (size > mSize - mPosition)
    {
        // A failed read uses up the source: Remaining becomes 0 and further non-empty reads fail
        // too.
        mPosition = mSize;
        return false;
    }
    // An empty read may come with null pointers, which memcpy does not accept.
    if (size > 0)
        std::memcpy(destination, mData + mPosition, size);
    mPosition += size;
    return true;
}

std::uint64_t Vst2MemorySource::Remaining() const
{
    return mSize - mPosition;
}

std::optional<Vst2BankState> ReadVst2Bank(const void* data, std::size_t size,
                                          std::optional<std::int32_t> expectedUniqueId, std::string* error)
{
    Vst2MemorySource source(data, size);
    return ReadVst2Bank(source, expectedUniqueId, error);
}

std::optional<Vst2ProgramState> ReadVst2Program(Vst2ByteSource& source, std::optional<std::int32_t> expectedUniqueId,
                                                std::string* error)
{
    // The magic is consumed here because the body reader continues right after it.
    char magic[4];
    if (!source.Read(magic, sizeof(magic)))
        return Refuse(error, "VST 2 program record truncated");
    if (std::memcmp(magic, "CcnK", sizeof(magic)) != 0)
        return Refuse(error, "Not a VST 2 program record");
    Vst2ProgramState program;
    if (!ReadVst2ProgramBody(source, program, expectedUniqueId, error))
        return std::nullopt;
    return program;
}

std::vector<std::uint8_t> WriteVst2Bank(const Vst2BankState& bank, bool withWrapperHeader)
{
    std::vector<std::uint8_t> out;
    if (withWrapperHeader)
    {
        PutMagic(out, "VstW");
        PutInt(out, 8); // the two fields that follow
        PutInt(out, 1);
        PutInt(out, bank.bypass ? 1 : 0);
    }
    // Taken after the wrapper header, so the bank's size field does not count those 16 bytes.
    const std::size_t start = out.size();
    const bool isChunk = !bank.chunk.empty();
    PutMagic(out, "CcnK");
    PutInt(out, 0);
    PutMagic(out, isChunk ? "FBCh" : "FxBk");
    PutInt(out, 2);
    PutInt(out, bank.uniqueId);
    PutInt(out, bank.version);
    // A chunk bank without program entries still states one program.
    PutInt(out, isChunk ? std::max<std::int32_t>(1, static_cast<std::int32_t>(bank.programs.size()))
                        : static_cast<std::int32_t>(bank.programs.size()));
    PutInt(out, bank.currentProgram);
    out.insert(out.end(), kBankReservedSize - 4, 0);
    if (isChunk)
    {
        PutInt(out, static_cast<std::int32_t>(bank.chunk.size()));
        out.insert(out.end(), bank.chunk.begin(), bank.chunk.end());
    }
    else
    {
        for (const Vst2ProgramState& program : bank.programs)
            AppendProgram(out, program);
    }
    PatchByteSize(out, start);
    return out;
}

std::vector<std::uint8_t> WriteVst2Program(const Vst2ProgramState& program)
{
    std::vector<std::uint8_t> out;
    AppendProgram(out, program);
    return out;
}
} // namespace Veloran::WrapperLib
