/*
 * Loads libsndfile at run time and reads sound files through it, as separate channels or as
 * fixed-size wavetables. The library's functions are bound by name into one process-wide record,
 * which the open methods fetch first, so a failing load throws before the object changes. A wide
 * path is converted and handed to Open, which refuses anything but a regular file before the
 * library sees it. Refusal reasons are kept per thread, so the error text must be asked for on the
 * thread that opened.
 */
#include "basictools/SoundFile.h"

#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/StringUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace Veloran
{
namespace
{
// Why this thread's last open stopped before the library saw it.
thread_local std::string tRefusalText;

// A missing symbol is no error here: the entry keeps what it held, so it must be empty beforehand.
// Signature has to match the library's function, because the cast checks nothing.
template <class Signature>
void Bind(const DyLib& library, const char* name, std::function<Signature>& entry)
{
    if (void* symbol = library.GetSymbol(name))
        entry = reinterpret_cast<Signature*>(symbol);
}
} // namespace

// ---- SoundFileLibrary ------------------------------------------------------

std::string SoundFileLibrary::GetLibraryName()
{
    {
        std::lock_guard<std::mutex> lock(sOverrideMutex);
        if (!sLibraryNameOverride.empty())
            return sLibraryNameOverride;
    }
    return CSingleton<Resources>::GetInstance()->GetSharedDllPathOr(kSharedLibraryBaseName, kDefaultLibraryName);
}

void SoundFileLibrary::LoadInto(SoundFileLibrary& record, const std::string& libraryName)
{
    // Emptied first because Bind skips missing symbols: a record loaded a second time would
    // otherwise keep entries of the earlier library. If the load throws, all entries stay empty.
    record.sf_open = nullptr;
    record.sf_wchar_open = nullptr;
    record.sf_close = nullptr;
    record.sf_readf_float = nullptr;
    record.sf_seek = nullptr;
    record.sf_strerror = nullptr;
    record.sf_writef_float = nullptr;
    record.sf_write_sync = nullptr;
    record.sf_get_chunk_iterator = nullptr;
    record.sf_get_chunk_size = nullptr;
    record.sf_get_chunk_data = nullptr;
    record.sf_open_virtual = nullptr;
    record.sf_command = nullptr;
    record.sf_readf_short = nullptr;
    if (!record.mLibrary.LoadLib(libraryName))
        throw std::runtime_error("ERROR : unable to load libsndfile at " + libraryName + ": " +
                                 record.mLibrary.GetError());
    const DyLib& library = record.mLibrary;
    Bind(library, "sf_open", record.sf_open);
    Bind(library, "sf_wchar_open", record.sf_wchar_open);
    Bind(library, "sf_close", record.sf_close);
    Bind(library, "sf_readf_float", record.sf_readf_float);
    Bind(library, "sf_seek", record.sf_seek);
    Bind(library, "sf_strerror", record.sf_strerror);
    Bind(library, "sf_write_sync", record.sf_write_sync);
    Bind(library, "sf_writef_float", record.sf_writef_float);
    Bind(library, "sf_get_chunk_iterator", record.sf_get_chunk_iterator);
    Bind(library, "sf_get_chunk_size", record.sf_get_chunk_size);
    Bind(library, "sf_get_chunk_data", record.sf_get_chunk_data);
    Bind(library, "sf_open_virtual", record.sf_open_virtual);
    Bind(library, "sf_command", record.sf_command);
    Bind(library, "sf_readf_short", record.sf_readf_short);
}

SoundFileLibrary& SoundFileLibrary::Load()
{
    // Only reached from the initialiser of Get's static: a throw leaves the
    // static uninitialised, so the next caller loads again.
    auto record = std::make_unique<SoundFileLibrary>();
    // If this throws, the unique_ptr frees the unfinished record; ownership is given up only once
    // binding is done.
    LoadInto(*record, GetLibraryName());
    return *record.release();
}

SoundFileLibrary& SoundFileLibrary::Get()
{
    // Never destroyed: files may still be closed by static destructors of
    // other units after this one's would have run.
    static SoundFileLibrary& library = Load();
    return library;
}

// ---- SoundFile -----------------------------------------------------------

bool IsRegularFilePath(const std::string& path)
{
    struct stat status
    {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string PathToGenericUtf8(const std::u16string& path)
{
    std::u16string copy = path;
    std::replace(copy.begin(), copy.end(), u'\\', u'/');
    return WideToUtf8(copy);
}

SoundFile::~SoundFile()
{
    try
    {
        Close();
    }
    catch (...)
    {
        // A library without sf_close: the handle is dropped.
        mHandle = nullptr;
    }
}

bool SoundFile::OpenWide(const std::u16string& path)
{
    // Loaded before Close, so a failed load throws while a file that is already open stays
    // untouched.
    SoundFileLibrary::Get();
    Close();
    if (path.empty() || path[0] == u'\0')
        return true;
    std::string utf8;
    try
    {
        // Text from an embedded NUL onward is dropped; without one, find gives npos and substr
        // keeps the whole path.
        utf8 = WideToUtf8(path.substr(0, path.find(u'\0')));
    }
    catch (const std::exception&)
    {
        tRefusalText = "Path is not valid UTF-16";
        mInfo = SoundFileInfo();
        return false;
    }
    return Open(utf8);
}

bool SoundFile::Open(const std::string& path)
{
    SoundFileLibrary& library = SoundFileLibrary::Get();
    Close();
    if (path.empty())
        return true;
    mInfo = SoundFileInfo();
    // An old refusal would otherwise hide the library's own message in GetLastErrorText when
    // sf_open fails.
    tRefusalText.clear();
    // A FIFO or a device would block in the open; folders never read.
    if (!IsRegularFilePath(path))
    {
        tRefusalText = "Not a regular file: " + path;
        return false;
    }
    mHandle = library.sf_open(path.c_str(), SndFileConstants::kModeRead, &mInfo);
    if (mHandle == nullptr)
        return false;
    if (CSingleton<CLog>::GetInstance()->IsEnabled("audio_engine", kLogNotice))
        VLOG("audio_engine", kLogNotice, "libsndfile: Opened sample file ", path);
    return true;
}

void SoundFile::Close()
{
    if (mHandle == nullptr)
        return;
    SndFileHandle* handle = mHandle;
    // Cleared before the call, so a throw from an empty sf_close entry cannot lead to a second
    // close of the same handle.
    mHandle = nullptr;
    if (SoundFileLibrary::Get().sf_close(handle) != 0)
        VLOG("audio_engine", kLogError, "libsndfile: error while closing sample file");
}

// Counts are in frames, not samples: 512 stereo frames need a buffer of 1024 floats. A closed file
// or a count of zero or less gives 0, which also ends the loop in ReadChannels.
std::int64_t SoundFile::ReadFramesFloat(float* buffer, std::int64_t frames)
{
    SoundFileLibrary& library = SoundFileLibrary::Get();
    if (mHandle == nullptr || frames <= 0)
        return 0;
    return library.sf_readf_float(mHandle, buffer, frames);
}

bool SoundFile::ReadChannels(std::vector<float>& left, std::vector<float>& right, std::uint64_t maxMilliseconds)
{
    SoundFileLibrary::Get();
    if (mHandle == nullptr || mInfo.frames < 0 || mInfo.samplerate < 0)
        return false;
    std::int64_t limit = mInfo.frames;
    if (maxMilliseconds != 0)
    {
        // Neither factor exceeds 2^31, so the product fits in 64 bits. At 44100 Hz, 500 ms gives
        // 22050 frames; fractions of a frame are dropped.
        const std::uint64_t byTime =
            static_cast<std::uint64_t>(mInfo.samplerate) * std::min<std::uint64_t>(maxMilliseconds, 1u << 31) / 1000u;
        limit = std::min<std::int64_t>(limit, static_cast<std::int64_t>(byTime));
    }
    if (mInfo.channels != 1 && mInfo.channels != 2)
        return false;
    // Tested after the time limit, so a longer file still passes when maxMilliseconds cuts it
    // short enough. This bounds the allocations below.
    if (limit > kMaxReadFrames)
        return false;
    const auto size = static_cast<std::size_t>(limit);
    if (mInfo.channels == 1)
    {
        left.resize(size);
        return ReadFramesFloat(left.data(), limit) == limit;
    }
    left.resize(size);
    right.resize(size);
    constexpr std::int64_t kBlock = 512;
    float block[kBlock * 2];
    std::int64_t done = 0;
    for (;;)
    {
        // The last request is cut to what is left: a limit of 1200 gives 512, 512 and 176, then 0,
        // which ends the loop. Writes therefore stay inside the resized vectors.
        const std::int64_t request = std::min(done + kBlock, limit) - done;
        const std::int64_t read = ReadFramesFloat(block, request);
        if (read <= 0)
            break;
        for (std::int64_t i = 0; i < read; ++i)
        {
            left[static_cast<std::size_t>(done + i)] = block[2 * i];
            right[static_cast<std::size_t>(done + i)] = block[2 * i + 1];
        }
        done += read;
    }
    // left holds limit samples, so a file that ends early gives false, though the vectors keep
    // their full size.
    return done == static_cast<std::int64_t>(left.size());
}

bool SoundFile::ReadWhole(std::string_view pathBytes, std::vector<float>& tables, std::uint64_t& tableCount)
{
    const std::string path(pathBytes.substr(0, pathBytes.find('\0')));
    std::u16string widePath;
    try
    {
        widePath = Utf8ToWide(path);
    }
    catch (const std::exception&)
    {
        tRefusalText = "Path is not valid UTF-8";
        return false;
    }
    SoundFile file;
    if (!file.OpenWide(widePath) || file.mInfo.frames < 0)
        return false;
    // An empty path opens nothing: a file of no frames, so no table.
    std::int64_t count = file.IsOpen() ? file.mInfo.frames / kWavetableSize : 0;
    // Only whole tables count: 5000 frames give 2 tables, and the 904 frames left over are
    // ignored.
    count = std::min(count, kMaxWavetables);
    tableCount = static_cast<std::uint64_t>(count);
    if (count == 0)
        return false;
    const std::int64_t total = count * kWavetableSize;
    // Zero-filled because the reads below are not checked for length: after a short read the
    // remaining samples are 0 and the result is still true.
    tables.assign(static_cast<std::size_t>(total), 0.0f);
    SoundFileLibrary& library = SoundFileLibrary::Get();
    if (file.mInfo.channels == 1)
    {
        library.sf_readf_float(file.mHandle, tables.data(), total);
        return true;
    }
    if (file.mInfo.channels != 2)
        return false; // an unexpected layout is a failure, not a flat table
    constexpr std::int64_t kBlock = 128;
    float block[kBlock * 2];
    std::int64_t stored = 0;
    for (;;)
    {
        // Frames arrive as left and right pairs, so index 2 * i picks the left sample. Once the
        // tables are full, one more block may be read, and the test on stored ends the loop
        // without keeping it.
        const std::int64_t read = library.sf_readf_float(file.mHandle, block, kBlock);
        if (read <= 0 || stored >= total)
            break;
        const std::int64_t copy = std::min(read, total - stored);
        for (std::int64_t i = 0; i < copy; ++i)
            tables[static_cast<std::size_t>(stored + i)] = block[2 * i];
        stored += copy;
    }
    return true;
}

std::string SoundFile::GetLastErrorText()
{
    SoundFileLibrary& library = SoundFileLibrary::Get();
    if (!tRefusalText.empty())
        return tRefusalText;
    // A failed open leaves no handle to ask, so null is passed to get the library's global error.
    const char* text = library.sf_strerror(nullptr);
    return text != nullptr ? std::string(text) : std::string();
}
} // namespace Veloran
