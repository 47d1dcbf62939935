#pragma once

#include "basictools/DyLib.h"
#include "basictools/TestAccess.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Veloran
{
// The few libsndfile types and constants the reader needs, declared here
// because the library is loaded at run time and its header is not used.
struct SndFileHandle; // libsndfile's opaque SNDFILE
struct SndChunkIterator;
struct SndChunkInfo;
struct SndVirtualIo;

// libsndfile's SF_INFO, field for field.
struct SoundFileInfo
{
    std::int64_t frames = 0;
    std::int32_t samplerate = 0;
    std::int32_t channels = 0;
    std::int32_t format = 0;
    std::int32_t sections = 0;
    std::int32_t seekable = 0;
};

namespace SndFileConstants
{
inline constexpr int kModeRead = 0x10;
inline constexpr int kModeWrite = 0x20;
inline constexpr int kFormatWav = 0x010000;
inline constexpr int kFormatPcm16 = 0x0002;
inline constexpr int kFormatFloat = 0x0006;
} // namespace SndFileConstants

// The process-wide table of libsndfile functions, bound by name once. An
// entry the library lacks stays empty; calling it throws std::bad_function_call.
class SoundFileLibrary
{
public:
    // The name handed to the dynamic loader (Debian's libsndfile1) when no
    // shared folder holds a copy of kSharedLibraryBaseName.
    static constexpr const char* kDefaultLibraryName = "libsndfile.so.1";
    static constexpr const char* kSharedLibraryBaseName = "libsndfile-2";

    std::function<SndFileHandle*(const char*, int, SoundFileInfo*)> sf_open;
    // Not exported on Linux; kept so the table matches the library's.
    std::function<SndFileHandle*(const wchar_t*, int, SoundFileInfo*)> sf_wchar_open;
    std::function<int(SndFileHandle*)> sf_close;
    std::function<std::int64_t(SndFileHandle*, float*, std::int64_t)> sf_readf_float;
    std::function<std::int64_t(SndFileHandle*, std::int64_t, int)> sf_seek;
    std::function<const char*(SndFileHandle*)> sf_strerror;
    std::function<std::int64_t(SndFileHandle*, const float*, std::int64_t)> sf_writef_float;
    std::function<void(SndFileHandle*)> sf_write_sync;
    std::function<SndChunkIterator*(SndFileHandle*, const SndChunkInfo*)> sf_get_chunk_iterator;
    std::function<int(const SndChunkIterator*, SndChunkInfo*)> sf_get_chunk_size;
    std::function<int(const SndChunkIterator*, SndChunkInfo*)> sf_get_chunk_data;
    std::function<SndFileHandle*(SndVirtualIo*, int, SoundFileInfo*, void*)> sf_open_virtual;
    std::function<int(SndFileHandle*, int, void*, int)> sf_command;
    std::function<std::int64_t(SndFileHandle*, short*, std::int64_t)> sf_readf_short;

    DyLib mLibrary;

    SoundFileLibrary() = default;
    SoundFileLibrary(const SoundFileLibrary&) = delete;
    SoundFileLibrary& operator=(const SoundFileLibrary&) = delete;

    // The process-wide record, loaded on first use (thread-safe; a failed load
    // is tried again by the next caller). Throws std::runtime_error
    // "ERROR : unable to load libsndfile at <name>: <loader error>".
    static SoundFileLibrary& Get();
    // The one-time initialiser behind Get: loads the library named by
    // GetLibraryName and binds the fourteen entries.
    static SoundFileLibrary& Load();
    // Loads a record of its own from the given library name (tests, tools).
    // Throws as Get does.
    static void LoadInto(SoundFileLibrary& record, const std::string& libraryName);

    // The library the next process-wide load uses: the copy in a shared
    // folder (Resources::GetSharedDllPath), else kDefaultLibraryName.
    static std::string GetLibraryName();

private:
    VELORAN_TESTS_LOOK_INSIDE;

    // Replaces kDefaultLibraryName when not empty (tests reach a failing load with it).
    static inline std::mutex sOverrideMutex;
    static inline std::string sLibraryNameOverride;
};

// One sound file, open for reading or closed. One user at a time.
class SoundFile
{
public:
    // Frames a whole-file read accepts per channel; longer files are refused
    // rather than allocated.
    static constexpr std::int64_t kMaxReadFrames = std::int64_t(1) << 27;
    static constexpr std::int64_t kWavetableSize = 2048;
    static constexpr std::int64_t kMaxWavetables = 256;

    SoundFile() = default;
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // Opens the file for reading (UTF-16 path, converted to UTF-8). An empty
    // path gives true with no file open. Only regular files are opened: a
    // folder, FIFO or device gives false without blocking. Throws when the
    // library cannot be loaded.
    bool OpenWide(const std::u16string& path);
    // The same with a UTF-8 path.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return mHandle != nullptr; }

    // Interleaved frames into the buffer; the number of frames read.
    std::int64_t ReadFramesFloat(float* buffer, std::int64_t frames);
    // Mono into left, stereo into left and right, up to maxMilliseconds
    // (0: the whole file). False for other channel counts, for a file longer
    // than kMaxReadFrames, or for a short read.
    bool ReadChannels(std::vector<float>& left, std::vector<float>& right, std::uint64_t maxMilliseconds);

    // Reads a wavetable file (UTF-8 path bytes, ending at the first NUL) as
    // whole tables of 2048 samples, at most 256; stereo keeps the left
    // channel. False when the file does not open, holds less than one table,
    // or has more than two channels.
    static bool ReadWhole(std::string_view pathBytes, std::vector<float>& tables, std::uint64_t& tableCount);

    // The library's text for the last error not tied to an open file, or the
    // reason this thread's last open was refused before reaching the library.
    static std::string GetLastErrorText();

    const SoundFileInfo& GetInfo() const { return mInfo; }

private:
    SndFileHandle* mHandle = nullptr;
    SoundFileInfo mInfo;
};

// A path as the plug-in stores and compares it: every "\" becomes "/", then
// UTF-16 to UTF-8. Nothing else changes.
std::string PathToGenericUtf8(const std::u16string& path);

// True when the path names a regular file (links followed); never opens it.
bool IsRegularFilePath(const std::string& path);
} // namespace Veloran
