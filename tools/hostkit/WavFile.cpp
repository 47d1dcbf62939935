/*
 * Turns planar float channels into a little-endian WAV file. All input checks come first, because
 * the header states the sizes and is complete before the first sample goes out. The samples are
 * then interleaved frame by frame into a temporary file next to the target, and the rename comes
 * last. A failure in any of these steps fills error and returns false.
 */
#include "tools/hostkit/WavFile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace Veloran::HostKit
{
namespace
{
// Shifting puts the lowest byte first whatever the byte order of the machine; 18 becomes the bytes
// 18, 0, 0, 0.
void PutU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
} // namespace

bool WriteWavFloat(const std::string& path, const std::vector<std::vector<float>>& channels, int sampleRate,
                   std::string& error)
{
    // At most 64 channels keeps the frame size at 256 bytes or less, well inside its 16-bit header
    // field.
    if (channels.empty() || channels.size() > 64 || sampleRate <= 0)
    {
        error = "no channels or no sample rate";
        return false;
    }
    const std::size_t frames = channels.front().size();
    for (const auto& channel : channels)
        if (channel.size() != frames)
        {
            error = "channels of different lengths";
            return false;
        }
    const auto channelCount = static_cast<std::uint32_t>(channels.size());
    // Multiplied in 64 bits so that a long render cannot wrap before the limit is tested; 3 frames
    // of 2 channels give 24.
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(frames) * channelCount * 4u;
    // The RIFF size below adds 50 to dataBytes, so a margin of 64 keeps that sum within 32 bits
    // too.
    if (dataBytes > std::numeric_limits<std::uint32_t>::max() - 64u)
    {
        error = "too long for a WAV file";
        return false;
    }

    std::string header;
    header += "RIFF";
    // Counts what follows this field: "WAVE", the fmt chunk, the fact chunk and the data chunk's
    // own header. With 24 bytes of samples it is 74, in a file of 82.
    PutU32(header, static_cast<std::uint32_t>(4 + 26 + 12 + 8 + dataBytes));
    header += "WAVE";
    header += "fmt ";
    PutU32(header, 18);
    PutU16(header, 3); // IEEE float
    PutU16(header, static_cast<std::uint16_t>(channelCount));
    PutU32(header, static_cast<std::uint32_t>(sampleRate));
    PutU32(header, static_cast<std::uint32_t>(sampleRate) * channelCount * 4u);
    PutU16(header, static_cast<std::uint16_t>(channelCount * 4u));
    PutU16(header, 32);
    // The size of the format extension: none follows, but these two bytes are why the chunk is 18
    // long and not 16.
    PutU16(header, 0);
    // Players expect a fact chunk with the frame count in non-PCM files.
    header += "fact";
    PutU32(header, 4);
    PutU32(header, static_cast<std::uint32_t>(frames));
    header += "data";
    PutU32(header, static_cast<std::uint32_t>(dataBytes));

    const std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
        {
            error = "cannot create " + temporary;
            return false;
        }
        file.write(header.data(), static_cast<std::streamsize>(header.size()));
        std::vector<char> frame(channelCount * 4u);
        for (std::size_t i = 0; i < frames && file; ++i)
        {
            for (std::uint32_t c = 0; c < channelCount; ++c)
            {
                const float sample = channels[c][i];
                std::uint32_t bits = 0;
                std::memcpy(&bits, &sample, 4);
                for (int b = 0; b < 4; ++b)
                    frame[c * 4u + static_cast<std::uint32_t>(b)] = static_cast<char>((bits >> (8 * b)) & 0xFF);
            }
            file.write(frame.data(), static_cast<std::streamsize>(frame.size()));
        }
        // Pushes out buffered bytes so that a full disk shows up in the test below, before the
        // rename.
        file.flush();
        if (!file)
        {
            file.close();
            std::remove(temporary.c_str());
            error = "cannot write " + temporary;
            return false;
        }
    }
    // With an error code the rename reports a failure here instead of throwing.
    std::error_code renameError;
    std::filesystem::rename(temporary, path, renameError);
    if (renameError)
    {
        std::remove(temporary.c_str());
        error = "cannot rename to " + path + ": " + renameError.message();
        return false;
    }
    return true;
}
} // namespace Veloran::HostKit
