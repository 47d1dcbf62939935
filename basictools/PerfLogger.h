#pragma once

#include "basictools/CRefCountedSingleton.h"
#include "basictools/TestAccess.h"
#include "basictools/ThreadTeardown.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Veloran
{
// Glyph sets of the text histogram.
enum PerfCharset : int32_t
{
    kPerfCharsetFillBlock = 0,
    kPerfCharsetShaded = 1,
    kPerfCharsetAscii = 2,
};

// The "PERF_" settings.
struct PerfLoggerConf
{
    static constexpr int32_t kMaxBars = 20;

    bool mEnabled = false;
    bool mColors = true;
    std::string mHistoMeasure; // empty: no histogram
    int32_t mNbBars = 10;
    int32_t mHistoHeight = 4;
    int64_t mDurationMin = 0; // nanoseconds
    int64_t mDurationMax = 1000000;
    float mRatioMin = 0.0f; // 1.0 is 100 %
    float mRatioMax = 100.0f;
    int32_t mCharset = kPerfCharsetFillBlock;
    int64_t mPrintPeriodMs = 2000;
};

class PerfProbe;

// Real-time profiler of the audio path. Probes record without locks; a printer
// thread prints their statistics every print period. Lives while a probe (or
// another Ref) exists.
class PerfLogger : public CRefCountedSingleton<PerfLogger>, public PerfLoggerConf
{
public:
    struct ProbeDeleter
    {
        void operator()(PerfProbe* probe) const;
    };
    using ProbePtr = std::unique_ptr<PerfProbe, ProbeDeleter>;

    // Returns the value of an environment variable, or nothing when it does not exist.
    using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

    ~PerfLogger() override;

    // Creates and registers a probe with these measures (the logger is created on the first one).
    static ProbePtr Probe(std::vector<std::string> measureNames);
    // Unregisters and deletes a probe; the last one takes the logger with it.
    static void ReleaseProbe(PerfProbe* probe);

    // Settings from "log.conf" (resources search, then beside the binary) and the environment.
    static PerfLoggerConf ParseConf();
    // The "log.conf" to read, or an empty text.
    static std::string FindConfFile();
    // The "PERF_" values of a configuration text, later lines replacing earlier ones.
    static std::map<std::string, std::string> ReadConfValues(std::istream& in);
    // Settings from a configuration text and the environment; errors go to out.
    static PerfLoggerConf ParseConf(std::istream& in, const EnvLookup& env, std::ostream& out);
    static std::optional<std::string> GetEnvironment(const std::string& name);
    // Number and unit (ns, us, ms, s) to nanoseconds; false (with a message) when impossible.
    static bool ToNanoseconds(double number, const std::string& unit, int64_t& result, std::ostream& out);

    // One line per measure with values in the given buffer, then the histogram.
    // Returns whether anything was written.
    static bool PrintStats(std::ostream& out, PerfProbe& probe, uint32_t buffer, bool colors, size_t nameWidth);

    // One printer round: switch buffers, wait for recordings under way, print the finished buffer.
    void PrintRound();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    friend class CSingleton<PerfLogger>;
    PerfLogger();

    // Under mMutex.
    void StartPrinter();
    void PrinterLoop();

    std::thread mPrinter;
    ThreadTeardown::Registration mPrinterTeardown;
    void StopPrinter();
    std::atomic<bool> mStop{false};
    std::atomic<uint32_t> mActiveBuffer{0};
    mutable std::mutex mMutex;
    // Keeps whole rounds apart, so a buffer is never emptied before it is printed.
    std::mutex mRoundMutex;
    std::vector<PerfProbe*> mProbes;
    // Lets the destructor wake the printer instead of waiting for the end of its period.
    std::mutex mWaitMutex;
    std::condition_variable mWake;

    // Where the printer writes (nullptr: standard output).
    static inline std::atomic<std::ostream*> sOutput{nullptr};
};

// One registered set of measures. Record and SetReference may run on the audio
// thread: no lock, no allocation, only the active buffer is written.
class PerfProbe
{
public:
    static constexpr int kBarBins = 20;
    static constexpr int kOverflowBin = 20;  // values at or above the range maximum
    static constexpr int kUnderflowBin = 21; // values below the range minimum
    static constexpr int kBinCount = 22;
    using Bins = std::array<uint32_t, kBinCount>;

    struct Measure
    {
        std::string mName;                  // guarded by the probe's mutex
        uint64_t mStart = 0;                // counter at the start of an interval, 0 when idle
        uint64_t mAccumulatedNs = 0;        // finished intervals not yet recorded
        std::atomic<int64_t> mReference{0}; // > 0: values are shares of this duration
    };

    // A copy of one statistics record.
    struct Stats
    {
        bool mRatio = false;
        int64_t mMinNs = 0, mMaxNs = 0, mTotalNs = 0;         // duration records
        double mMinRatio = 0, mMaxRatio = 0, mTotalRatio = 0; // ratio records
        uint32_t mCount = 0;                                  // values (duration) or values above 100 % (ratio)
        uint32_t mValueCount = 0;                             // ratio records only
    };

    struct HistogramSettings
    {
        int32_t mNbBars = 10;
        int32_t mHeight = 4;
        int64_t mDurationMin = 0;
        int64_t mDurationMax = 1000000;
        float mRatioMin = 0.0f;
        float mRatioMax = 100.0f;
        int32_t mCharset = kPerfCharsetFillBlock;
    };

    // activeBuffer: the index (0 or 1) of the buffer that recordings go to; not owned.
    PerfProbe(std::vector<std::string> measureNames, bool enabled, const std::atomic<uint32_t>* activeBuffer);
    ~PerfProbe();
    PerfProbe(const PerfProbe&) = delete;
    PerfProbe& operator=(const PerfProbe&) = delete;

    void SetReference(size_t index, int64_t referenceNs);
    void Record(size_t index, int64_t valueNs);

    // Interval helpers for the owner: Begin/End accumulate, RecordAccumulated records the sum.
    void BeginInterval(size_t index);
    void EndInterval(size_t index);
    void RecordAccumulated(size_t index);

    // Monotonic counter and its conversion to nanoseconds.
    static uint64_t ReadCounter();
    uint64_t TicksToNanoseconds(uint64_t ticks) const;

    void RenameMeasure(size_t index, const std::string& name);
    size_t GetLongestNameLength() const;

    const char* GetUnitName() const;
    Stats GetStats(uint32_t buffer, size_t index) const;
    Bins GetBins(uint32_t buffer) const;

    // Draws measure `index` as a histogram, with a copy of the settings (limits repaired).
    void SetHistogram(size_t index, const PerfLoggerConf& conf);

    // Empties a buffer's records (in the form each measure's reference asks for) and bins.
    void PrepareBuffer(uint32_t buffer);

    // Writes the histogram of these bins; returns whether anything was written.
    bool PrintHistogram(std::ostream& out, const Bins& bins, const std::string& measureName, bool ratio) const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    friend class PerfLogger;

    struct StatRecord
    {
        // Doubles of ratio records are stored as their bits.
        std::atomic<bool> mRatio{false};
        std::atomic<uint64_t> mMin{0};
        std::atomic<uint64_t> mMax{0};
        std::atomic<uint64_t> mTotal{0};
        std::atomic<uint32_t> mCount{0};
        std::atomic<uint32_t> mValueCount{0};

        void ResetDuration();
        void ResetRatio();
    };

    uint32_t ActiveBuffer() const { return mActiveBuffer->load(std::memory_order_relaxed) & 1u; }
    int DurationBin(int64_t value) const;
    int RatioBin(double ratio) const;

    uint8_t mUnitIndex = 1;
    const std::atomic<uint32_t>* mActiveBuffer;
    std::vector<StatRecord> mStats[2];
    std::vector<Measure> mMeasures;
    mutable std::mutex mMutex;
    double mCalibration; // microseconds per counter tick
    bool mEnabled;
    std::array<std::atomic<uint32_t>, kBinCount> mBins[2];
    size_t mHistogramIndex = 0;
    bool mHistogramOn = false;
    HistogramSettings mHisto;
    std::optional<CRefCountedSingleton<PerfLogger>::Ref> mLoggerRef;
};
} // namespace Veloran

// The probe is also known by its short name.
using Veloran::PerfProbe;
