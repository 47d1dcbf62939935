/*
 * Reads and writes a preset archive through a host's IBStream. Reading tries three forms in order:
 * a VST 2 bank, a plain archive at the current position, and an archive embedded behind other
 * bytes. The helpers report failure by throwing, and ReadHostStateStream turns that into a result
 * code. They share the stream's position, so each attempt has to seek back to the start before the
 * next one. The result is built in a local preset and moved to the caller's only at the end.
 */
#include "wrapperlib/src/VST3/HostStateReader.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/PresetArchive.h"
#include "wrapperlib/src/VST2/Vst2StateLoader.h"

#include <cstring>
#include <exception>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
using namespace Steinberg;
using JuceVeloranLib::PresetData;

namespace
{
constexpr const char* kArchiveHeader = "22 serialization::archive";
// The whole header: 22 characters of text behind the "22 " that gives their count.
constexpr std::size_t kArchiveHeaderLength = 25;

std::int64_t Tell(IBStream* stream)
{
    int64 position = 0;
    if (stream->tell(&position) != kResultOk)
        throw std::runtime_error("tell failed on the state stream");
    return position;
}

void SeekTo(IBStream* stream, std::int64_t position)
{
    // Starts at -1, so a stream that reports success without setting the position it reached is
    // refused as well.
    int64 reached = -1;
    if (stream->seek(position, IBStream::kIBSeekSet, &reached) != kResultOk || reached != position)
        throw std::runtime_error("seek failed on the state stream");
}

// The bytes from the current position to the end. A stream that delivers
// fewer bytes than it claims is refused: a partial state is never used.
std::string ReadRemaining(IBStream* stream)
{
    const std::int64_t start = Tell(stream);
    int64 end = 0;
    if (stream->seek(0, IBStream::kIBSeekEnd, &end) != kResultOk)
        throw std::runtime_error("seek failed on the state stream");
    // Measuring the size moved the stream to its end, so it has to go back before the read.
    SeekTo(stream, start);
    const std::int64_t size = end - start;
    // IBStream takes a 32-bit byte count; a larger size would be cut by the cast below.
    if (size < 0 || size > std::numeric_limits<int32>::max())
        throw std::runtime_error("state stream size out of range");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    int32 got = 0;
    if (size > 0 && (stream->read(bytes.data(), static_cast<int32>(size), &got) != kResultOk || got != size))
    {
        VLOG("preset", 4, "error while reading in IBstream");
        throw std::runtime_error("short read on the state stream");
    }
    return bytes;
}

PresetData ParseArchive(const std::string& bytes)
{
    std::istringstream input(bytes);
    PresetData preset;
    JuceVeloranLib::ReadPresetDataFromArchive(preset, input);
    return preset;
}

void ReadStateFromStream(PresetData& target, IBStream* stream)
{
    // The target is assigned only after the whole parse has succeeded; an exception leaves it as
    // it was.
    target = ParseArchive(ReadRemaining(stream));
}

// Moves the stream to the archive inside the remaining bytes: the second one
// when there are several (the VST 2 chunk holds two copies behind two sizes).
void FindEmbeddedState(IBStream* stream)
{
    const std::int64_t start = Tell(stream);
    const std::string bytes = ReadRemaining(stream);
    std::vector<std::size_t> found;
    // Stops at two hits, as later ones would not change the choice.
    for (std::size_t at = bytes.find(kArchiveHeader); at != std::string::npos && found.size() < 2;
         at = bytes.find(kArchiveHeader, at + 1))
        found.push_back(at);
    if (found.empty())
    {
        VLOG("preset", 4, "No VST3 State found in IBstream");
        // Back to where the search began, since ReadRemaining left the stream at its end.
        SeekTo(stream, start);
        return;
    }
    // Hits are counted from the search's start, not from the stream's: with start at 100 and
    // headers at 8 and 5000, the stream moves to 5100.
    SeekTo(stream, start + static_cast<std::int64_t>(found.size() >= 2 ? found[1] : found[0]));
}

bool BeginsWithArchiveHeader(IBStream* stream)
{
    const std::int64_t start = Tell(stream);
    int64 end = 0;
    if (stream->seek(0, IBStream::kIBSeekEnd, &end) != kResultOk)
        throw std::runtime_error("seek failed on the state stream");
    SeekTo(stream, start);
    // A stream holding just the header, or less, has no archive content and does not count as one.
    if (end - start <= static_cast<std::int64_t>(kArchiveHeaderLength))
        return false;
    char head[kArchiveHeaderLength] = {};
    int32 got = 0;
    const bool read = stream->read(head, static_cast<int32>(kArchiveHeaderLength), &got) == kResultOk &&
                      got == static_cast<int32>(kArchiveHeaderLength);
    // Put back whether or not the read worked, so the caller can go on from the same position.
    SeekTo(stream, start);
    return read && std::memcmp(head, kArchiveHeader, kArchiveHeaderLength) == 0;
}

bool BeginsWithBankMagic(IBStream* stream)
{
    const std::int64_t start = Tell(stream);
    char head[4] = {};
    int32 got = 0;
    const bool read = stream->read(head, 4, &got) == kResultOk && got == 4;
    SeekTo(stream, start);
    return read && (std::memcmp(head, "CcnK", 4) == 0 || std::memcmp(head, "VstW", 4) == 0);
}

} // namespace

bool WriteStateToStream(IBStream* stream, PresetData& preset)
{
    std::ostringstream output;
    JuceVeloranLib::WritePresetDataToStream(output, preset);
    const std::string text = output.str();
    // Checked before anything is written, so a state that is too large leaves the stream
    // untouched.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32>::max()))
        return false;
    int32 written = 0;
    if (stream->write(const_cast<char*>(text.data()), static_cast<int32>(text.size()), &written) != kResultOk ||
        written != static_cast<int32>(text.size()))
    {
        VLOG("preset", 4, "error while writing in IBstream");
        return false;
    }
    return true;
}

tresult ReadHostStateStream(IBStream* state, PresetData& target, const std::string* storedHostStateVersion)
{
    if (state == nullptr)
    {
        VLOG("state", 2, "Empty component state");
        return kInvalidArgument;
    }
    try
    {
        const std::int64_t start = Tell(state);
        // One byte is read as a probe to tell an empty stream, which is an invalid argument, from
        // one whose content cannot be read.
        char first = 0;
        int32 got = 0;
        if (state->read(&first, 1, &got) != kResultOk || got != 1)
        {
            VLOG("state", 2, "Size null");
            return kInvalidArgument;
        }
        SeekTo(state, start);

        PresetData read;
        if (std::optional<Vst2BankState> bank = LoadVst2BankState(state))
        {
            // A bank of parameter lists carries nothing this component can use.
            if (bank->chunk.empty())
                return kResultFalse;
            // The chunk's bytes must be an archive from their first byte on; the search for an
            // embedded one is not used for a bank.
            read = ParseArchive(std::string(bank->chunk.begin(), bank->chunk.end()));
        }
        else
        {
            // The bank attempt may have moved the stream, and both the magic check and the plain
            // read need its first byte.
            SeekTo(state, start);
            // A record that starts as a VST 2 bank but does not read as one
            // (a size that lies, data cut short) is damaged: not searched.
            if (BeginsWithBankMagic(state))
                throw std::runtime_error("damaged VST 2 bank record");
            try
            {
                // The usual case, an archive at the current position. Only when it fails is the
                // start examined to choose between refusing and searching.
                ReadStateFromStream(read, state);
            }
            catch (const std::exception&)
            {
                // The failed read consumed the stream, so the header check would otherwise look at
                // its end.
                SeekTo(state, start);
                // A stream that starts with an archive which does not read is
                // damaged: refused, nothing of it is used.
                if (BeginsWithArchiveHeader(state))
                    throw;
                FindEmbeddedState(state);
                read = PresetData();
                ReadStateFromStream(read, state);
            }
        }
        read.mId.mFromHostState = true;
        // These marks are set after parsing, so they replace whatever the archive held, and before
        // NormalizeIdentity, so that it works on the final values.
        read.mId.mHostStateText = storedHostStateVersion != nullptr ? *storedHostStateVersion : read.mId.mVersion;
        read.mId.mConvertedToMulti = false;
        read.mId.mBothParts = false;
        read.NormalizeIdentity();
        // Nothing before this line touches target, which is why every failure leaves the caller's
        // preset unchanged.
        target = std::move(read);
        return kResultOk;
    }
    catch (const std::exception& e)
    {
        VLOG("state", 3, "state not read: ", e.what());
    }
    catch (...)
    {}
    return kResultFalse;
}
} // namespace Veloran::WrapperLib
