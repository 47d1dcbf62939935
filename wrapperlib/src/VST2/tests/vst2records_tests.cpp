/*
 * Checks the readers and writers of VST 2 bank records, program records and effect chunks against
 * byte sequences assembled here by hand. Small builders put the record fields together in
 * big-endian order, and one list of valid banks feeds both the reading test and the truncation
 * test. Malformed records go through tables that pair the input with the exact error text
 * expected. Round trips compare what the writers produce with what the readers give back, and the
 * last tests read through a stream, where position and short reads matter.
 */
#include "wrapperlib/src/VST2/Vst2Records.h"
#include "wrapperlib/src/VST2/Vst2StateLoader.h"
#include "wrapperlib/src/VST2/Vst2Streams.h"
#include "wrapperlib/src/VST2/testing/Vst2RecordFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
// Records built field by field, independently of the writers under test.
struct Bytes
{
    std::vector<std::uint8_t> data;

    // Appends the value most significant byte first, so Int(7) adds 00 00 00 07. Each builder
    // returns *this, which lets a record be written as one chain in field order.
    Bytes& Int(std::uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            data.push_back(static_cast<std::uint8_t>(value >> shift));
        return *this;
    }
    Bytes& Magic(const char* text)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<std::uint8_t>(text[i]));
        return *this;
    }
    Bytes& Float(float value)
    {
        std::uint32_t bits = 0;
        // Copying the bits avoids a numeric conversion: 0.5f is stored as 3F 00 00 00, not as the
        // integer 0.
        std::memcpy(&bits, &value, 4);
        return Int(bits);
    }
    // Fills a field of fixed size: shorter text is padded with zeros and longer text is cut. Text
    // of exactly 28 characters in a 28-byte field therefore leaves no terminating zero.
    Bytes& Text(const std::string& text, std::size_t size)
    {
        std::vector<std::uint8_t> field(size, 0);
        std::memcpy(field.data(), text.data(), std::min(size, text.size()));
        data.insert(data.end(), field.begin(), field.end());
        return *this;
    }
    Bytes& Raw(const std::string& text)
    {
        for (char c : text)
            data.push_back(static_cast<std::uint8_t>(c));
        return *this;
    }
    Bytes& Zeros(std::size_t size)
    {
        data.insert(data.end(), size, 0);
        return *this;
    }
    Bytes& Append(const Bytes& other)
    {
        data.insert(data.end(), other.data.begin(), other.data.end());
        return *this;
    }
};

// Serves both as chunk content and, on its own, as input that must be refused because it does not
// begin with a record magic. It is 38 characters long.
const std::string kArchive = "22 serialization::archive 17 0 0 1 2 3";

// The fields up to the count take 28 bytes. Formats 1 and 2 add a block of 128, so the chunk size
// sits at offset 156 and the chunk at 160, while in format 0 the size sits at offset 28. The
// current program is written from format 2 on; below that the argument has no effect. The byte
// size after the first magic is left at 0, which the readers must accept.
Bytes ChunkBank(std::uint32_t formatVersion, std::uint32_t count, const std::string& chunk, std::uint32_t current = 0)
{
    Bytes b;
    b.Magic("CcnK").Int(0).Magic("FBCh").Int(formatVersion).Magic("Tkrn").Int(7).Int(count);
    if (formatVersion >= 2)
        b.Int(current).Zeros(124);
    else if (formatVersion == 1)
        b.Zeros(128);
    b.Int(static_cast<std::uint32_t>(chunk.size())).Raw(chunk);
    return b;
}

// A 28-byte head, a 28-byte name and four bytes for each value, so two values make a record of 64
// bytes.
Bytes ParamProgram(const std::string& name, const std::vector<float>& values)
{
    Bytes b;
    b.Magic("CcnK").Int(0).Magic("FxCk").Int(1).Magic("Tkrn").Int(3).Int(static_cast<std::uint32_t>(values.size()));
    b.Text(name, 28);
    for (float v : values)
        b.Float(v);
    return b;
}

Bytes ChunkProgram(const std::string& name, const std::string& chunk)
{
    Bytes b;
    b.Magic("CcnK").Int(0).Magic("FPCh").Int(1).Magic("Tkrn").Int(3).Int(0).Text(name, 28);
    b.Int(static_cast<std::uint32_t>(chunk.size())).Raw(chunk);
    return b;
}

// Programs start at offset 156 for formats 1 and 2, after 28 bytes of head and 128 of block; the
// tests that damage a program rely on that. For format 2 the current program is fixed at 1.
Bytes ParamBank(const std::vector<Bytes>& programs, std::uint32_t formatVersion = 1)
{
    Bytes b;
    b.Magic("CcnK")
        .Int(0)
        .Magic("FxBk")
        .Int(formatVersion)
        .Magic("Tkrn")
        .Int(7)
        .Int(static_cast<std::uint32_t>(programs.size()));
    if (formatVersion >= 2)
        b.Int(1).Zeros(124);
    else if (formatVersion == 1)
        b.Zeros(128);
    for (const Bytes& p : programs)
        b.Append(p);
    return b;
}

Bytes WrapperHeader(std::uint32_t bypass)
{
    Bytes b;
    b.Magic("VstW").Int(8).Int(1).Int(bypass);
    return b;
}

// A valid record with what the reader must report for it. The programs field counts parsed
// programs, so it is 0 for a chunk bank even where the record's own count is 1 or 4.
struct GoodBank
{
    const char* name;
    Bytes bytes;
    std::string chunk;
    std::size_t programs;
    std::int32_t currentProgram;
    bool bypass;
};

// No entry may carry bytes after its record, because the truncation test expects a failure for
// each shorter length.
std::vector<GoodBank> GoodBanks()
{
    return {
        {"chunk bank, format 2, behind the wrapper header",
         Bytes(WrapperHeader(1)).Append(ChunkBank(2, 1, kArchive, 3)), kArchive, 0, 3, true},
        {"chunk bank, format 2", ChunkBank(2, 1, kArchive, 0), kArchive, 0, 0, false},
        {"chunk bank, format 1", ChunkBank(1, 4, kArchive), kArchive, 0, 0, false},
        {"chunk bank, format 0: size right after the count", ChunkBank(0, 1, kArchive), kArchive, 0, 0, false},
        {"parameter bank of two programs",
         ParamBank({ParamProgram("One", {0.25f, 0.5f}), ParamProgram("Two", {1.0f, 0.0f})}), "", 2, 0, false},
        {"parameter bank, format 2, with a chunk program", ParamBank({ChunkProgram("Chunky", "abc")}, 2), "", 1, 1,
         false},
    };
}

TEST(Vst2Records, ReadsGoodBanks)
{
    for (const GoodBank& good : GoodBanks())
    {
        SCOPED_TRACE(good.name);
        std::string error;
        const auto bank = ReadVst2Bank(good.bytes.data.data(), good.bytes.data.size(), {}, &error);
        ASSERT_TRUE(bank) << error;
        EXPECT_EQ(std::string(bank->chunk.begin(), bank->chunk.end()), good.chunk);
        EXPECT_EQ(bank->programs.size(), good.programs);
        EXPECT_EQ(bank->uniqueId, 0x546B726E);
        EXPECT_EQ(bank->version, 7);
        EXPECT_EQ(bank->currentProgram, good.currentProgram);
        EXPECT_EQ(bank->bypass, good.bypass);
    }
}

TEST(Vst2Records, ReadsProgramsOfAParameterBank)
{
    // Mixes both program kinds in one bank. The second name fills its field completely, so the
    // reader has to stop at 28 bytes rather than look for a zero.
    const Bytes bytes =
        ParamBank({ParamProgram("One", {0.25f, 0.5f}), ChunkProgram("A name of exactly 28 chars..", "xyz")});
    const auto bank = ReadVst2Bank(bytes.data.data(), bytes.data.size());
    ASSERT_TRUE(bank);
    ASSERT_EQ(bank->programs.size(), 2u);
    EXPECT_EQ(bank->programs[0].name, "One");
    EXPECT_EQ(bank->programs[0].parameters, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(bank->programs[0].version, 3);
    EXPECT_EQ(bank->programs[1].name, "A name of exactly 28 chars..");
    EXPECT_EQ(std::string(bank->programs[1].chunk.begin(), bank->programs[1].chunk.end()), "xyz");
    EXPECT_TRUE(bank->chunk.empty());
}

TEST(Vst2Records, EveryTruncationIsRefused)
{
    for (const GoodBank& good : GoodBanks())
    {
        SCOPED_TRACE(good.name);
        // Runs from no bytes at all up to one byte less than the record. The error text is new for
        // each length, so it cannot be left over from the previous one.
        for (std::size_t size = 0; size < good.bytes.data.size(); ++size)
        {
            std::string error;
            EXPECT_FALSE(ReadVst2Bank(good.bytes.data.data(), size, {}, &error)) << "size " << size;
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(Vst2Records, BadRecordsAreRefusedWithAReason)
{
    Bytes hugeProgramCount;
    hugeProgramCount.Magic("CcnK").Int(0).Magic("FxBk").Int(1).Magic("Tkrn").Int(1).Int(100000000).Zeros(128);
    Bytes hugeParamCount;
    // At four bytes each, 0x20000000 values need 2^31 bytes, one more than a signed 32-bit size
    // can hold, so the check must not overflow.
    hugeParamCount.Magic("CcnK").Int(0).Magic("FxCk").Int(1).Magic("Tkrn").Int(1).Int(0x20000000).Text("p", 28);
    Bytes negativeParamCount;
    negativeParamCount.Magic("CcnK").Int(0).Magic("FxCk").Int(1).Magic("Tkrn").Int(1).Int(0xFFFFFFFF).Text("p", 28);
    Bytes badProgramMagic = ParamBank({ParamProgram("One", {0.5f})});
    // Offset 156 is the first byte of the first program, and its kind begins eight bytes later,
    // behind the magic and the byte size.
    badProgramMagic.data[156] = 'X';
    Bytes badProgramKind = ParamBank({ParamProgram("One", {0.5f})});
    badProgramKind.data[156 + 8] = 'X';

    // Format 0 puts the chunk size straight after the count, and the stated size can differ from
    // the number of bytes present. Stating 17 with 16 present probes the limit by one byte.
    auto withChunkSize = [](std::uint32_t size, std::size_t present) {
        Bytes b;
        b.Magic("CcnK").Int(0).Magic("FBCh").Int(0).Magic("Tkrn").Int(1).Int(1).Int(size).Zeros(present);
        return b;
    };

    struct Case
    {
        const char* name;
        Bytes bytes;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"archive text", Bytes().Raw(kArchive), "Not a VST 2 bank record"},
        {"wrong magic", Bytes().Magic("CcnX").Int(0).Magic("FBCh"), "Not a VST 2 bank record"},
        {"wrapper header, then no CcnK", Bytes(WrapperHeader(0)).Magic("FxBk"), "Not a VST 2 bank record"},
        {"wrapper header cut short", Bytes().Magic("VstW").Int(8), "VST 2 wrapper header truncated"},
        {"unknown kind", Bytes().Magic("CcnK").Int(0).Magic("FxQQ"), "VST 2 bank record of an unknown kind"},
        {"program kind where a bank is expected", Bytes(ChunkProgram("p", "x")),
         "VST 2 bank record of an unknown kind"},
        {"program count 0", ChunkBank(2, 0, "x"), "VST 2 bank record without programs"},
        {"negative program count", ChunkBank(2, 0xFFFFFFFF, "x"), "VST 2 bank record without programs"},
        {"chunk size 0", withChunkSize(0, 16), "VST 2 record with an empty or negative chunk size"},
        {"chunk size 2^31", withChunkSize(0x80000000u, 16), "VST 2 record with an empty or negative chunk size"},
        {"chunk size 2^31 - 1", withChunkSize(0x7FFFFFFFu, 16), "VST 2 record chunk size larger than the data"},
        {"chunk size one beyond the data", withChunkSize(17, 16), "VST 2 record chunk size larger than the data"},
        {"program count beyond the data", hugeProgramCount, "VST 2 bank record program count larger than the data"},
        {"bad program magic", badProgramMagic, "VST 2 bank record with a bad program magic"},
        {"bad program kind", badProgramKind, "VST 2 program record of an unknown kind"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(ReadVst2Bank(c.bytes.data.data(), c.bytes.data.size(), {}, &error));
        EXPECT_EQ(error, c.error);
    }

    const std::vector<Case> programCases = {
        {"parameter count beyond the data", hugeParamCount,
         "VST 2 program record parameter count larger than the data"},
        {"negative parameter count", negativeParamCount, "VST 2 program record with a negative parameter count"},
        {"bank where a program is expected", ChunkBank(2, 1, "x"), "VST 2 program record of an unknown kind"},
    };
    for (const Case& c : programCases)
    {
        SCOPED_TRACE(c.name);
        std::string error;
        Vst2MemorySource source(c.bytes.data.data(), c.bytes.data.size());
        EXPECT_FALSE(ReadVst2Program(source, {}, &error));
        EXPECT_EQ(error, c.error);
    }
}

// The id is optional: other tests pass none and the bank is accepted, while a given id has to
// match the one in the record.
TEST(Vst2Records, ExpectedUniqueIdFilters)
{
    const Bytes bytes = ChunkBank(2, 1, kArchive);
    EXPECT_TRUE(ReadVst2Bank(bytes.data.data(), bytes.data.size(), 0x546B726E));
    std::string error;
    EXPECT_FALSE(ReadVst2Bank(bytes.data.data(), bytes.data.size(), 0x41424344, &error));
    EXPECT_EQ(error, "VST 2 bank record of another plug-in");
}

TEST(Vst2Records, BankRoundTrip)
{
    Vst2BankState chunkBank;
    chunkBank.chunk.assign(kArchive.begin(), kArchive.end());
    chunkBank.uniqueId = 0x546B726E;
    // 16777426 is 01 00 00 D2 in hex, so a swapped byte order would change the value.
    chunkBank.version = 16777426;
    chunkBank.currentProgram = 2;
    chunkBank.bypass = true;

    Vst2BankState paramBank;
    paramBank.uniqueId = 5;
    paramBank.version = 6;
    paramBank.programs.resize(2);
    paramBank.programs[0].name = "First";
    paramBank.programs[0].parameters = {0.0f, 1.0f, 0.125f};
    paramBank.programs[0].uniqueId = 5;
    paramBank.programs[1].name = "Second";
    // Holds a zero and a 255, so the chunk must be kept by its length and not treated as text.
    paramBank.programs[1].chunk = {1, 2, 3, 0, 255};
    paramBank.programs[1].uniqueId = 5;

    for (bool header : {false, true})
    {
        for (const Vst2BankState* original : {&chunkBank, &paramBank})
        {
            const auto bytes = WriteVst2Bank(*original, header);
            const std::size_t start = header ? 16 : 0;
            // The size field counts what follows it.
            const std::uint32_t byteSize = (std::uint32_t(bytes[start + 4]) << 24) |
                                           (std::uint32_t(bytes[start + 5]) << 16) |
                                           (std::uint32_t(bytes[start + 6]) << 8) | bytes[start + 7];
            EXPECT_EQ(byteSize, bytes.size() - start - 8);
            const auto read = ReadVst2Bank(bytes.data(), bytes.size());
            ASSERT_TRUE(read);
            EXPECT_EQ(read->chunk, original->chunk);
            EXPECT_EQ(read->uniqueId, original->uniqueId);
            EXPECT_EQ(read->version, original->version);
            EXPECT_EQ(read->currentProgram, original->currentProgram);
            // Bypass is stored in the wrapper header alone: chunkBank has it set, yet must read
            // back as false when written without the header.
            EXPECT_EQ(read->bypass, header && original->bypass);
            ASSERT_EQ(read->programs.size(), original->programs.size());
            for (std::size_t i = 0; i < read->programs.size(); ++i)
            {
                EXPECT_EQ(read->programs[i].name, original->programs[i].name);
                EXPECT_EQ(read->programs[i].parameters, original->programs[i].parameters);
                EXPECT_EQ(read->programs[i].chunk, original->programs[i].chunk);
            }
        }
    }
}

// The 28-byte name field keeps the first 28 characters without a terminator. Nothing remaining in
// the source shows that the reader consumed the whole record, which matters when programs follow
// each other in a bank.
TEST(Vst2Records, ProgramRoundTripCutsTheName)
{
    Vst2ProgramState program;
    program.name = "A program name longer than twenty-eight characters";
    program.chunk.assign(kArchive.begin(), kArchive.end());
    program.uniqueId = 9;
    program.version = 10;
    const auto bytes = WriteVst2Program(program);
    Vst2MemorySource source(bytes.data(), bytes.size());
    const auto read = ReadVst2Program(source);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, program.name.substr(0, 28));
    EXPECT_EQ(read->chunk, program.chunk);
    EXPECT_EQ(read->uniqueId, 9);
    EXPECT_EQ(read->version, 10);
    EXPECT_EQ(source.Remaining(), 0u);
}

// Two 64-bit sizes in little-endian order come first, then the two states back to back: 8 + 8 + 3
// + 2 gives 21 bytes. This is the opposite byte order to the bank records.
TEST(Vst2EffectChunk, RoundTripAndLayout)
{
    Vst2EffectChunk chunk;
    chunk.componentState = {'a', 'b', 'c'};
    chunk.controllerState = {'d', 'e'};
    const auto bytes = WriteVst2EffectChunk(chunk);
    ASSERT_EQ(bytes.size(), 21u);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[8], 2);
    for (int i = 1; i < 8; ++i)
    {
        EXPECT_EQ(bytes[static_cast<std::size_t>(i)], 0);
        EXPECT_EQ(bytes[static_cast<std::size_t>(8 + i)], 0);
    }
    EXPECT_EQ(std::string(bytes.begin() + 16, bytes.end()), "abcde");
    const auto read = ReadVst2EffectChunk(bytes.data(), bytes.size());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->componentState, chunk.componentState);
    EXPECT_EQ(read->controllerState, chunk.controllerState);

    // An extra byte after the states is ignored, so the second state must be cut by its size and
    // not extend to the end of the data.
    auto padded = bytes;
    padded.push_back('!');
    const auto readPadded = ReadVst2EffectChunk(padded.data(), padded.size());
    ASSERT_TRUE(readPadded);
    EXPECT_EQ(readPadded->controllerState, chunk.controllerState);
}

TEST(Vst2EffectChunk, SizesThatDisagreeWithTheDataAreRefused)
{
    auto chunk = [](std::uint64_t first, std::uint64_t second, std::size_t present) {
        std::vector<std::uint8_t> bytes;
        for (std::uint64_t v : {first, second})
            for (int i = 0; i < 8; ++i)
                bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        bytes.insert(bytes.end(), present, 'x');
        return bytes;
    };
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // With 10 bytes present, 5 + 6 is one too many. The last two cases wrap in 64 bits: 2^64 - 1
    // plus 2 gives 1, and 2 plus 2^64 - 2 gives 0, so comparing the plain sum with 10 would accept
    // both.
    const std::vector<Case> cases = {
        {"shorter than the sizes", std::vector<std::uint8_t>(15, 0)},
        {"first size too large", chunk(11, 0, 10)},
        {"second size too large", chunk(5, 6, 10)},
        {"sizes that overflow when added", chunk(~0ull, 2, 10)},
        {"second size that overflows", chunk(2, ~0ull - 1, 10)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(ReadVst2EffectChunk(c.bytes.data(), c.bytes.size(), &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(ReadVst2EffectChunk(chunk(4, 6, 10).data(), 26));
}

// The loader must read what the record states and no more, so the stream is left on the first byte
// of "tail", where a caller can read on.
TEST(Vst2StateLoader, ReadsABankFromAStreamAndStopsBehindIt)
{
    Bytes bytes = ChunkBank(2, 1, kArchive);
    bytes.Raw("tail");
    Vst2ReadStream stream(bytes.data.data(), bytes.data.size());
    const auto bank = LoadVst2BankState(&stream);
    ASSERT_TRUE(bank);
    EXPECT_EQ(std::string(bank->chunk.begin(), bank->chunk.end()), kArchive);
    Steinberg::int64 position = 0;
    stream.tell(&position);
    EXPECT_EQ(static_cast<std::size_t>(position), bytes.data.size() - 4);
}

TEST(Vst2StateLoader, RefusesNullAndForeignStreams)
{
    std::string error;
    EXPECT_FALSE(LoadVst2BankState(nullptr, {}, &error));
    EXPECT_EQ(error, "No stream");
    Vst2ReadStream archive(kArchive.data(), kArchive.size());
    EXPECT_FALSE(LoadVst2BankState(&archive, {}, &error));
    EXPECT_EQ(error, "Not a VST 2 bank record");
    // A chunk size that the stream cannot hold is refused before anything is
    // allocated for it.
    // The empty chunk's record ends with its size field, replaced by a lie.
    Bytes lying = ChunkBank(2, 1, "");
    ASSERT_GE(lying.data.size(), 4u);
    lying.data.erase(lying.data.end() - 4, lying.data.end());
    lying.Int(0x7FFFFFF0u).Raw("short");
    Vst2ReadStream lyingStream(lying.data.data(), lying.data.size());
    EXPECT_FALSE(LoadVst2BankState(&lyingStream, {}, &error));
    EXPECT_EQ(error, "VST 2 record chunk size larger than the data");
}

// A stream that delivers fewer bytes than asked.
class ShortReadStream : public Vst2ReadStream
{
public:
    using Vst2ReadStream::Vst2ReadStream;
    // Requests above four bytes get half, so 38 bytes come back as 19, while requests of four
    // bytes or less pass unchanged.
    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
    {
        return Vst2ReadStream::read(buffer, numBytes > 4 ? numBytes / 2 : numBytes, numBytesRead);
    }
};

// The byte count reported by the stream has to be compared with the count asked for; otherwise
// half a field would pass as a complete one.
TEST(Vst2StateLoader, AShortReadIsAFailure)
{
    const Bytes bytes = ChunkBank(2, 1, kArchive);
    ShortReadStream stream(bytes.data.data(), bytes.data.size());
    std::string error;
    EXPECT_FALSE(LoadVst2BankState(&stream, {}, &error));
    EXPECT_FALSE(error.empty());
}
} // namespace
} // namespace Veloran::WrapperLib
