/*
 * Filters log messages by channel, formats them as aligned lines and writes them to an output file
 * or standard error, then to an optional listener. A channel's threshold sits in a hash table that
 * readers probe without a lock; writers fill or replace it under the configuration mutex. InitLog
 * parses a configuration file, publishes its channels and then swaps std::cout's buffer for the
 * output file's. Locks nest in the order reconfiguration, console, configuration, so code holding
 * the configuration mutex must not write to the console. Two counted functions at the end
 * configure and destroy the shared logger.
 */
#include "basictools/Log.h"

#include "basictools/Resources.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <iomanip>
#include <iostream>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace
{
constexpr std::size_t kMaxConfLine = 255;
// Thresholds are indexes into kLevelNames: 3 lets "warning" and higher through.
constexpr int kDefaultThreshold = 3;
constexpr int kUnknownLevelThreshold = 4;

// The position is the level number, and thresholds compare by it, so reordering the names changes
// what configuration files mean.
const char* const kLevelNames[] = {"debug", "info", "notice", "warning", "error", "except", "assert"};

// Serialises everything the loggers write to the standard streams and every
// change of std::cout's buffer; never destroyed because singletons may still
// write while static objects are torn down. It lives in static storage, not
// on the heap, so a library that is unloaded (a plug-in, a wrapper) leaks nothing.
std::mutex& ConsoleMutex()
{
    alignas(std::mutex) static unsigned char storage[sizeof(std::mutex)];
    static std::mutex* mutex = ::new (storage) std::mutex;
    return *mutex;
}

// True while a logger has made its file the buffer of std::cout.
std::atomic<bool> gStdoutRedirected{false};

// The logger's "console": std::cout once it goes to the output file, standard error otherwise.
void ConsoleWrite(const std::string& text)
{
    // The mutex is not recursive, so a caller that already holds it must write to the stream
    // directly, as RedirectStdout does.
    std::lock_guard<std::mutex> lock(ConsoleMutex());
    std::ostream& out = gStdoutRedirected.load() ? std::cout : std::cerr;
    out << text;
    out.flush();
}

long CurrentThreadId()
{
    thread_local const long tid = static_cast<long>(::syscall(SYS_gettid));
    return tid;
}

bool StartsWith(const std::string& text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::size_t SkipCSpace(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    return i;
}

// The leading integer as the C library's atoi reads it, but saturated instead
// of undefined on overflow.
long long LeadingInteger(const std::string& text)
{
    std::size_t i = SkipCSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        // Once value reaches 10^12, further digits are read but dropped. The largest result is
        // therefore 9999999999999, far from overflow, and the sign still comes out right.
        if (value < 1000000000000LL)
            value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// A decimal int with leading blanks and trailing text allowed; anything that
// is not a number or is out of range is 0.
int StrictInteger(const std::string& text)
{
    std::size_t i = SkipCSpace(text);
    // from_chars rejects a leading plus, so it is stepped over. In "+-5" it stays, which makes the
    // conversion fail and give 0.
    if (i < text.size() && text[i] == '+' && i + 1 < text.size() && text[i + 1] != '-')
        ++i;
    int value = 0;
    const char* begin = text.data() + i;
    auto result = std::from_chars(begin, text.data() + text.size(), value);
    if (result.ec != std::errc())
        return 0;
    return value;
}

// Reads one line of at most kMaxConfLine characters; the rest of a longer
// line is skipped. Returns false at the end of the stream.
bool ReadConfLine(std::streambuf& in, std::string& line)
{
    line.clear();
    bool any = false;
    for (;;)
    {
        const int c = in.sbumpc();
        if (c == std::char_traits<char>::eof())
            break;
        any = true;
        if (c == '\n')
            break;
        if (line.size() < kMaxConfLine)
            line.push_back(static_cast<char>(c));
    }
    // An empty line still returns true, and so does a last line without a newline; false means
    // nothing was read.
    return any;
}

std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (true)
    {
        const std::size_t begin = line.find_first_not_of(" \t", pos);
        if (begin == std::string::npos)
            break;
        const std::size_t end = line.find_first_of(" \t", begin);
        words.push_back(line.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos)
            break;
        pos = end;
    }
    return words;
}

// A channel name as two overlapping words: for names of up to 16 bytes the
// two words hold every byte, so comparing them (and the length) compares the
// names. Longer names compare their bytes as well.
struct ChannelKey
{
    explicit ChannelKey(std::string_view name) : mSize(name.size())
    {
        const char* p = name.data();
        const std::size_t n = name.size();
        // For 12 bytes mA takes bytes 0-7 and mB bytes 4-11. memcpy reads them without any
        // alignment demand.
        if (n >= 8)
        {
            std::memcpy(&mA, p, 8);
            std::memcpy(&mB, p + n - 8, 8);
        }
        else if (n >= 4)
        {
            std::uint32_t a = 0;
            std::uint32_t b = 0;
            std::memcpy(&a, p, 4);
            std::memcpy(&b, p + n - 4, 4);
            mA = a;
            mB = b;
        }
        else if (n > 0)
        {
            // First, middle and last byte: "ab" packs a, b, b and "abc" packs a, b, c. "abb" packs
            // like "ab", so mSize has to be compared too.
            mA = static_cast<unsigned char>(p[0]) |
                 static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
                 static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
        }
    }

    // Fibonacci hashing: the table takes the top bits, which depend on every input bit.
    std::uint64_t Hash() const
    {
        // An 8-byte name has equal mA and mB; multiplying one and rotating the other keeps them
        // from cancelling in the XOR.
        return ((mA * 0x9E3779B97F4A7C15ULL) ^ (mB << 21 | mB >> 43) ^ mSize) * 0xC2B2AE3D27D4EB4FULL;
    }

    bool operator==(const ChannelKey& other) const { return mA == other.mA && mB == other.mB && mSize == other.mSize; }

    std::uint64_t mA = 0;
    std::uint64_t mB = 0;
    std::size_t mSize;
};

struct ChannelEntry
{
    // mKey is built from the member mName, not the moved-from parameter, so mName must stay
    // declared before mKey.
    ChannelEntry(std::string name, int threshold) : mName(std::move(name)), mKey(mName), mThreshold(threshold) {}

    bool Is(std::string_view name, const ChannelKey& key) const
    {
        if (!(mKey == key))
            return false;
        return name.size() <= 16 || std::string_view(mName) == name;
    }

    std::string mName;
    ChannelKey mKey;
    int mThreshold;
};

// Must be a power of two: the mask and shift of ChannelTable depend on it, and doubling preserves
// it.
constexpr std::size_t kMinTableCapacity = 64;
} // namespace

// Open-addressed table of immutable entries. Readers probe without a lock;
// slots are filled (never changed) under the configuration mutex, and the
// table is kept at most half full so every probe meets an empty slot.
struct CLog::ChannelTable
{
    // With 64 slots the mask is 63 and the shift 58, so Home() yields the top 6 hash bits, 0 to
    // 63. The trailing () sets the slots to null, the mark of a free slot.
    explicit ChannelTable(std::size_t capacity)
        : mMask(capacity - 1), mShift(64 - std::countr_zero(capacity)),
          mSlots(new std::atomic<const ChannelEntry*>[capacity]())
    {}

    std::size_t Home(const ChannelKey& key) const { return static_cast<std::size_t>(key.Hash() >> mShift); }

    std::size_t Capacity() const { return mMask + 1; }

    const ChannelEntry* Find(std::string_view name) const
    {
        const ChannelKey key(name);
        for (std::size_t i = Home(key);; i = (i + 1) & mMask)
        {
            const ChannelEntry* entry = mSlots[i].load(std::memory_order_acquire);
            if (entry == nullptr)
                return nullptr;
            if (entry->Is(name, key))
                return entry;
        }
    }

    // Expects a name that is not in the table yet and a free slot. A published table may be filled
    // this way: the release store pairs with the readers' acquire load, so they see a complete
    // entry or none.
    void Place(const ChannelEntry* entry)
    {
        std::size_t i = Home(entry->mKey);
        while (mSlots[i].load(std::memory_order_relaxed) != nullptr)
            i = (i + 1) & mMask;
        mSlots[i].store(entry, std::memory_order_release);
        ++mCount;
    }

    std::size_t mMask;
    int mShift;
    std::unique_ptr<std::atomic<const ChannelEntry*>[]> mSlots;
    // A plain integer, because it is used under the configuration mutex and not by the lock-free
    // readers.
    std::size_t mCount = 0;
};

struct CLog::Impl
{
    explicit Impl(CLog& log) : mLog(log) {}

    // The logger's configuration, its lock and where the current table is
    // published (CLog::mChannelTable).
    CLog& mLog;
    // Every table ever published stays alive until the logger goes, so a
    // reader that loaded an old pointer can finish its probe.
    std::vector<std::unique_ptr<ChannelTable>> mTables;
    // The tables hold raw pointers into this container. A deque leaves existing elements in place
    // on emplace_back, which a vector would not.
    std::deque<ChannelEntry> mEntries;

    std::atomic<bool> mLogInRelease{false};
    std::atomic<bool> mColors{true};
    std::atomic<bool> mExtended{true};

    // Serialises InitLog and RedirectStdout (RedirectStdout runs inside InitLog).
    std::recursive_mutex mReconfigureMutex;

    // Guarded by ConsoleMutex().
    std::ofstream mFile;
    std::string mFilePath;
    std::streambuf* mPreviousCout = nullptr;

    // Held while the listener runs, so that clearing it waits for a line in flight.
    std::recursive_mutex mOutputMutex;
    std::atomic<Output*> mOutput{nullptr};

    std::uint8_t mChannelWidth = 11;

    // Caller holds mLog.mConfMutex.
    void Publish(const std::map<std::string, int, std::less<>>& channels)
    {
        // Keeps the table at most half full with one name to spare: 40 channels need 82 slots, so
        // 64 doubles to 128.
        std::size_t capacity = kMinTableCapacity;
        while (capacity < 2 * (channels.size() + 1))
            capacity *= 2;
        auto table = std::make_unique<ChannelTable>(capacity);
        for (const auto& [name, threshold] : channels)
        {
            mEntries.emplace_back(name, threshold);
            table->Place(&mEntries.back());
        }
        mLog.mChannelTable.store(table.get(), std::memory_order_release);
        mTables.push_back(std::move(table));
    }

    // First use of a channel: adds it with the default threshold.
    int AddChannel(std::string_view name)
    {
        std::lock_guard<std::mutex> lock(mLog.mConfMutex);
        ChannelTable* table = mLog.mChannelTable.load(std::memory_order_relaxed);
        // Looked up again under the lock, as another thread may have added the name or published
        // another table since the caller's probe.
        if (const ChannelEntry* entry = table->Find(name))
            return entry->mThreshold;
        // With 64 slots the 33rd name triggers growth, since 2 * 33 exceeds 64. Entries are shared
        // between the tables, so just their pointers are copied.
        if (2 * (table->mCount + 1) > table->Capacity())
        {
            auto grown = std::make_unique<ChannelTable>(table->Capacity() * 2);
            for (std::size_t i = 0; i < table->Capacity(); ++i)
            {
                if (const ChannelEntry* entry = table->mSlots[i].load(std::memory_order_relaxed))
                    grown->Place(entry);
            }
            table = grown.get();
            mTables.push_back(std::move(grown));
        }
        mEntries.emplace_back(std::string(name), kDefaultThreshold);
        table->Place(&mEntries.back());
        // Published after the entry is in, so no reader sees a table without it.
        mLog.mChannelTable.store(table, std::memory_order_release);
        mLog.mConf.mChannels.emplace(std::string(name), kDefaultThreshold);
        return kDefaultThreshold;
    }
};

CLog::CLog() : mImpl(new Impl(*this)), mStartTicks(NowTicks())
{
    std::cout.clear();
    std::lock_guard<std::mutex> lock(mConfMutex);
    // An empty table has to be in place before the first lookup, because the readers use the
    // pointer without a null check.
    mImpl->Publish({});
}

CLog::~CLog()
{
    // Has to come first: it needs mImpl, and std::cout would otherwise point to the buffer of a
    // destroyed file.
    CloseOutputFile();
    delete mImpl;
}

std::int64_t CLog::NowTicks()
{
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    // A tick lasts 100 ns: 10000 make a millisecond, 10000000 a second. FormatLine and
    // MakeTimeSuffix rely on these factors.
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string CLog::LevelName(int level)
{
    if (level >= 0 && level < static_cast<int>(std::size(kLevelNames)))
        return kLevelNames[level];
    return std::to_string(level);
}

namespace
{
// Names longer than 16 bytes and channels seen for the first time.
[[gnu::noinline]] bool IsChannelEnabledSlow(const CLog::ChannelTable& table, CLog::Impl& impl, std::string_view channel,
                                            int level)
{
    if (const ChannelEntry* entry = table.Find(channel))
        return entry->mThreshold <= level;
    return impl.AddChannel(channel) <= level;
}
} // namespace

bool CLog::IsChannelEnabled(std::string_view channel, int level)
{
    const ChannelTable* table = mChannelTable.load(std::memory_order_acquire);
    const ChannelKey key(channel);
    // The common case, a short name already known: words compared, no call.
    if (channel.size() <= 16)
    {
        for (std::size_t i = table->Home(key);; i = (i + 1) & table->mMask)
        {
            const ChannelEntry* entry = table->mSlots[i].load(std::memory_order_acquire);
            // An empty slot ends the probe: the name is unknown in this table, and the slow path
            // adds it.
            if (entry == nullptr)
                break;
            // A channel passes when its threshold is not above the level: threshold 3 admits 4 and
            // rejects 2. The key includes the length, so a longer name cannot match here.
            if (entry->mKey == key)
                return entry->mThreshold <= level;
        }
    }
    return IsChannelEnabledSlow(*table, *mImpl, channel, level);
}

// Answers an unknown channel with the default that AddChannel would store, but takes no lock and
// changes nothing. While mActive is off the answer is false for every channel.
bool CLog::IsEnabledWithoutAdding(std::string_view channel, int level) const
{
    if (!mActive.load(std::memory_order_acquire))
        return false;
    const ChannelTable* table = mChannelTable.load(std::memory_order_acquire);
    if (const ChannelEntry* entry = table->Find(channel))
        return entry->mThreshold <= level;
    return kDefaultThreshold <= level;
}

void CLog::SetRedirected(bool redirected)
{
    {
        std::lock_guard<std::mutex> lock(mConfMutex);
        mConf.mRedirected = redirected;
    }
    // Called after the lock's scope has ended, because UpdateActive takes the same non-recursive
    // mutex.
    UpdateActive();
}

void CLog::UpdateActive()
{
    bool redirected = false;
    {
        std::lock_guard<std::mutex> lock(mConfMutex);
        redirected = mConf.mRedirected;
    }
    // Recomputed from both sources, so this has to run after either of them changes.
    mActive.store(mImpl->mLogInRelease.load() || redirected, std::memory_order_release);
}

std::string CLog::FormatLineAt(std::int32_t elapsedMs, long threadId, std::string_view channel, int level,
                               const std::string& message) const
{
    std::ostringstream line;
    // The classic locale keeps digits ungrouped. Widths are minimums, so a longer channel name
    // shifts the rest of its line. A usual line looks like "| 1500      | T4242  | audio       |
    // warning | text".
    line.imbue(std::locale::classic());
    line << std::left;
    line << "| " << std::setw(9) << elapsedMs;
    line << " | T" << std::setw(5) << threadId;
    line << " | " << std::setw(mImpl->mChannelWidth) << channel;
    line << " | " << std::setw(7) << LevelName(level);
    line << " | " << message << "\n";
    return line.str();
}

std::string CLog::FormatLine(std::string_view channel, int level, const std::ostringstream& message) const
{
    const auto elapsed = static_cast<std::int32_t>((NowTicks() - mStartTicks) / 10000);
    return FormatLineAt(elapsed, CurrentThreadId(), channel, level, message.str());
}

void CLog::Write(std::string_view channel, int level, const std::ostringstream& message)
{
    const std::string line = FormatLine(channel, level, message);
    {
        std::lock_guard<std::mutex> lock(ConsoleMutex());
        // std::cout writes to mFile while it is open. Without a file, standard error gets the line
        // if LogInRelease is set; otherwise just the listener does.
        if (mImpl->mFile.is_open())
        {
            std::cout << line;
            std::cout.flush();
        }
        else if (mImpl->mLogInRelease.load())
        {
            const bool colors = mImpl->mColors.load();
            if (colors && level == kLogWarning)
                std::cerr << "\x1b[1;33m";
            else if (colors && level == kLogError)
                std::cerr << "\x1b[1;31m";
            std::cerr << line;
            if (colors)
                std::cerr << "\x1b[0m";
            std::cerr.flush();
        }
    }
    // This load avoids the lock when there is no listener. The pointer is read again under the
    // lock, since it may have been cleared in between. The console mutex is released by now and
    // the output mutex is recursive, so a listener can detach itself from within Receive without a
    // deadlock.
    if (mImpl->mOutput.load(std::memory_order_acquire) != nullptr)
    {
        std::lock_guard<std::recursive_mutex> lock(mImpl->mOutputMutex);
        if (Output* output = mImpl->mOutput.load(std::memory_order_relaxed))
            output->Receive(line);
    }
}

void CLog::LogError(const std::string& channel, const std::string& message)
{
    Log(channel, kLogError, message);
}

void CLog::SetOutput(Output* output)
{
    // Waits for a Receive running on another thread, so once this returns a replaced listener gets
    // no further lines.
    std::lock_guard<std::recursive_mutex> lock(mImpl->mOutputMutex);
    mImpl->mOutput.store(output, std::memory_order_release);
}

void CLog::ReleaseOutput(Output* output)
{
    std::lock_guard<std::recursive_mutex> lock(mImpl->mOutputMutex);
    // A copy, since compare_exchange overwrites it on a mismatch. If another listener has been set
    // meanwhile, that one stays.
    Output* expected = output;
    mImpl->mOutput.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

std::string CLog::MakeTimeSuffix(std::int64_t ticks)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t seconds = static_cast<std::time_t>(ticks / 10000000);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return {};
    char text[64];
    // Local time as _year_month_day_hour-minute-second. The month comes from the fixed table, not
    // the locale, and its index is wrapped into 0 to 11.
    std::snprintf(text, sizeof(text), "_%04d_%s_%02d_%02d-%02d-%02d", local.tm_year + 1900,
                  kMonths[(local.tm_mon % 12 + 12) % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// Returns the defaults when the file cannot be opened. Must run without the console or
// configuration mutex held, because it reports through ConsoleWrite.
CLog::Conf CLog::ParseConfFile(const std::string& path)
{
    Conf conf;
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in.is_open())
        return conf;
    int debugAll = 0;
    std::string line;
    while (ReadConfLine(*in.rdbuf(), line))
    {
        std::erase(line, '\r');
        std::erase(line, '\n');
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        // Comment marks count only in the first column; the blank test above guarantees that
        // line[0] exists.
        if (StartsWith(line, "//") || line[0] == '#')
            continue;
        const std::vector<std::string> words = SplitWords(line);
        if (words.size() != 2)
        {
            // Performance-logger settings may carry more words.
            if (!StartsWith(words.front(), "PERF_"))
                ConsoleWrite("## WARNING : this line is ignored as not well-formed " + line + "\n");
            continue;
        }
        const std::string& key = words[0];
        const std::string& value = words[1];
        if (StartsWith(key, "PERF_"))
            continue;
        if (key == "OutputFile")
        {
            ConsoleWrite("## OutputFile : " + value + "\n");
            conf.mOutputFile = value;
        }
        else if (key == "ExtendedFilename")
        {
            ConsoleWrite("## ExtendedFilename : " + value + "\n");
            conf.mExtendedFilename = LeadingInteger(value) > 0;
        }
        else if (key == "LogInRelease")
        {
            ConsoleWrite("## LogInRelease : " + value + "\n");
            conf.mLogInRelease = LeadingInteger(value) > 0;
        }
        else if (key == "LogOutputColors")
        {
            ConsoleWrite("## LogOutputColors : " + value + "\n");
            conf.mLogOutputColors = LeadingInteger(value) > 0;
        }
        else if (key == "DebugAllFlag")
        {
            ConsoleWrite("## DebugAllFlag : " + value + "\n");
            // Takes effect from here on: channel lines above keep the level they name, while lines
            // below get threshold 0 when the flag is positive.
            debugAll = StrictInteger(value);
        }
        else
        {
            int threshold = 0;
            if (debugAll <= 0)
            {
                threshold = -1;
                for (int level = 0; level < static_cast<int>(std::size(kLevelNames)); ++level)
                {
                    if (value == kLevelNames[level])
                        threshold = level;
                }
                if (threshold < 0)
                {
                    ConsoleWrite("Log level " + value + " not existing.\n");
                    threshold = kUnknownLevelThreshold;
                }
            }
            // emplace keeps an existing entry, so the first line for a channel wins, whereas the
            // settings above take the last.
            conf.mChannels.emplace(key, threshold);
        }
    }
    return conf;
}

void CLog::CloseOutputFile()
{
    std::lock_guard<std::mutex> lock(ConsoleMutex());
    if (!mImpl->mFile.is_open())
        return;
    // Order matters: pending text is flushed while std::cout still uses the file's buffer, then
    // the old buffer returns, and only then is the file closed. clear() drops error flags so that
    // the stream can be opened again.
    std::cout.flush();
    std::cout.rdbuf(mImpl->mPreviousCout);
    mImpl->mPreviousCout = nullptr;
    mImpl->mFile.close();
    mImpl->mFile.clear();
    mImpl->mFilePath.clear();
    gStdoutRedirected.store(false);
    SetRedirected(false);
}

void CLog::InitLog(const std::string& confPath, const std::string& outputOverride)
{
    std::lock_guard<std::recursive_mutex> reconfigure(mImpl->mReconfigureMutex);
    if (confPath.empty())
    {
        ConsoleWrite("#### Log conf file empty.\n");
    }
    else
    {
        {
            std::lock_guard<std::mutex> lock(ConsoleMutex());
            std::cout.setf(std::ios::left, std::ios::adjustfield);
        }
        // ParseConfFile would return defaults for a missing file; probing first leaves the current
        // configuration as it is.
        std::ifstream probe(confPath);
        if (!probe.is_open())
        {
            ConsoleWrite("Conf file " + confPath + " not found.\n");
        }
        else
        {
            probe.close();
            Conf parsed = ParseConfFile(confPath);
            parsed.mRedirected = false;
            CloseOutputFile();
            {
                // One lock covers the table and the map, so AddChannel cannot slip in between and
                // leave them different. Channels added on first use are dropped here and come back
                // with the default threshold unless the file names them.
                std::lock_guard<std::mutex> lock(mConfMutex);
                mImpl->Publish(parsed.mChannels);
                mConf = parsed;
            }
            mImpl->mExtended.store(parsed.mExtendedFilename);
            // Terminal sequences only reach a terminal: never a pipe or a file.
            mImpl->mColors.store(parsed.mLogOutputColors && ::isatty(STDERR_FILENO) == 1);
            mImpl->mLogInRelease.store(parsed.mLogInRelease);
            UpdateActive();
            if (parsed.mLogInRelease && mConsole == 0)
                mConsole = ::isatty(STDERR_FILENO) ? 1 : 0;
        }
    }
    std::string outputFile;
    {
        std::lock_guard<std::mutex> lock(mConfMutex);
        // The override is stored, so a later call without one uses it again unless a configuration
        // file replaces it.
        if (!outputOverride.empty())
            mConf.mOutputFile = outputOverride;
        outputFile = mConf.mOutputFile;
    }
    RedirectStdout(outputFile, mImpl->mExtended.load());
}

void CLog::RedirectStdout(const std::string& name, bool extended)
{
    std::lock_guard<std::recursive_mutex> reconfigure(mImpl->mReconfigureMutex);
    if (name.empty())
        return;
    std::string path = name;
    if (name.find_first_of("/\\") == std::string::npos)
    {
        std::string desktop;
        if (Veloran::GetKnownFolderPath(Veloran::KnownFolder::Desktop, desktop))
            path = desktop + "/" + name;
    }
    // Using the logger's start time, not the current time, keeps the path the same on a repeated
    // call, which lets the check below recognise the open file.
    if (extended)
        path += MakeTimeSuffix(mStartTicks);

    {
        std::lock_guard<std::mutex> lock(ConsoleMutex());
        // A file already open under this name keeps its content.
        if (mImpl->mFile.is_open() && mImpl->mFilePath == path)
            return;
    }
    CloseOutputFile();

    std::lock_guard<std::mutex> lock(ConsoleMutex());
    mImpl->mFile.open(path, std::ios::out | std::ios::trunc);
    // On failure std::cout keeps its earlier buffer, and the stream state is reset for a later
    // attempt.
    if (!mImpl->mFile.is_open())
    {
        mImpl->mFile.clear();
        return;
    }
    mImpl->mFilePath = path;
    mImpl->mPreviousCout = std::cout.rdbuf(mImpl->mFile.rdbuf());
    gStdoutRedirected.store(true);
    SetRedirected(true);
    std::cout << "#### Stdout redirected to file " << path << "\n";
    std::cout.flush();
}

namespace
{
std::mutex gLiveMutex;
int gLiveCount = 0;
} // namespace

// Only a call that finds the count at zero configures the logger. The count goes up even when no
// log.conf is found, so callers pair each completed call with one release.
void InitLogFromResources()
{
    std::lock_guard<std::mutex> live(gLiveMutex);
    if (gLiveCount == 0)
    {
        Veloran::Resources* resources = CSingleton<Veloran::Resources>::GetInstance();
        resources->EnsureInitialized();
        std::string folder;
        if (resources->FindFile("log.conf", folder, true))
        {
            CLog* log = CSingleton<CLog>::GetInstance();
            std::lock_guard<std::mutex> init(log->GetInitMutex());
            log->InitLog(folder + "log.conf", "");
        }
    }
    ++gLiveCount;
}

// The last release destroys the logger, whose destructor closes the output file and restores
// std::cout. After two inits the first release leaves a count of 1 and the logger stays.
void ReleaseLogFromResources()
{
    std::lock_guard<std::mutex> live(gLiveMutex);
    --gLiveCount;
    if (gLiveCount <= 0)
    {
        // An unmatched release must not make the next InitLogFromResources skip its configuration.
        gLiveCount = 0;
        CSingleton<CLog>::DestroyInstance();
    }
}
