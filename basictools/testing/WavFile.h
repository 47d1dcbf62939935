#pragma once

// Writing sound files, for the tests, the benchmarks and the demo content
// makers: the plug-in only reads them.

#include "basictools/SoundFile.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace Veloran
{
// Writes interleaved frames as a WAV file (temporary file, then renamed):
// 16-bit PCM or 32-bit float. False, with the error text, on failure.
inline bool WriteWavFile(const std::string& path, const float* interleaved, std::int64_t frames, int channels,
                         int sampleRate, bool asFloat, std::string* errorText = nullptr)
{
    SoundFileLibrary& library = SoundFileLibrary::Get();
    auto fail = [errorText](const std::string& text) {
        if (errorText != nullptr)
            *errorText = text;
        return false;
    };
    if (channels <= 0 || sampleRate <= 0 || frames < 0 || (frames > 0 && interleaved == nullptr))
        return fail("Invalid sound data");
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    SoundFileInfo info;
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format =
        SndFileConstants::kFormatWav | (asFloat ? SndFileConstants::kFormatFloat : SndFileConstants::kFormatPcm16);
    SndFileHandle* handle = library.sf_open(temporary.c_str(), SndFileConstants::kModeWrite, &info);
    if (handle == nullptr)
    {
        const char* text = library.sf_strerror(nullptr);
        return fail(text != nullptr ? text : "open failed");
    }
    const std::int64_t written = frames > 0 ? library.sf_writef_float(handle, interleaved, frames) : 0;
    const int closed = library.sf_close(handle);
    std::error_code error;
    if (written != frames || closed != 0)
    {
        std::filesystem::remove(temporary, error);
        return fail("Write failed: " + path);
    }
    std::filesystem::rename(temporary, path, error);
    if (error)
    {
        std::filesystem::remove(temporary, error);
        return fail("Rename failed: " + path);
    }
    return true;
}
} // namespace Veloran
