/*
 * Collects timings of named measures in probes and prints their averages, extremes and an optional
 * histogram from a background thread. A probe keeps two sets of statistics: recording writes to
 * the one named by the logger's active index, while a print round clears the other set, switches
 * the index, pauses briefly and then reads the set just finished. A measure with a positive
 * reference time is kept as ratios to it, otherwise as nanoseconds, and both forms share the same
 * 64-bit atomic words. The logger's mutex guards the list of probes, and each probe's mutex guards
 * its measure names. Settings are read once when the logger is built, with environment variables
 * taking precedence over log.conf.
 */
#include "basictools/PerfLogger.h"

#include "basictools/Resources.h"

#include <locale.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <limits>
#include <sstream>
#include <system_error>

namespace Veloran
{
namespace
{
// The empty minimum is the largest value of its type, so the first recorded value replaces it
// without a special case.
constexpr int64_t kEmptyDurationMin = std::numeric_limits<int64_t>::max();
constexpr double kEmptyRatioMin = std::numeric_limits<double>::max();
// 1000000 ns, that is 1 ms: the upper histogram limit used when none can be read from the
// settings.
constexpr int64_t kDefaultDurationMax = 1000000;
// A double holds 2^63 exactly but not the largest int64_t, which would round up to it, so range
// checks compare against this value with >=.
constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr const char* kUnitNames[] = {"ns", "us", "ms"};
constexpr const char* kErrorPrefix = "PerfLogger error: ";
constexpr const char* kEsc = "\x1b";

// Ratios are kept as the bit pattern of a double in the words that otherwise hold nanoseconds;
// they must be turned back before any arithmetic or comparison.
inline uint64_t DoubleBits(double value)
{
    return std::bit_cast<uint64_t>(value);
}
inline double BitsDouble(uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

// Relaxed load and store: each measure has one writer, the printer only reads.
template <class T>
inline T Load(const std::atomic<T>& a)
{
    return a.load(std::memory_order_relaxed);
}
// Converting to the atomic's own type here lets the resets pass plain literals such as 0 or false
// to fields of different types.
template <class T, class V>
inline void Store(std::atomic<T>& a, V value)
{
    a.store(static_cast<T>(value), std::memory_order_relaxed);
}

// Each step truncates towards zero: 1999999 ns with two steps becomes 1999 and then 1, shown as 1
// ms.
int64_t DivideByUnitSteps(int64_t value, int steps)
{
    for (int i = 0; i < steps; ++i)
        value /= 1000;
    return value;
}

// Characters, not bytes, so UTF-8 names line up.
size_t TextLength(const std::string& text)
{
    size_t length = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a letter stored in two
    // bytes counts once.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++length;
    return length;
}

// Pads by characters, where std::setw would count bytes. Text longer than the width is written
// whole.
void WritePadded(std::ostream& out, const std::string& text, size_t width)
{
    out << text;
    for (size_t n = TextLength(text); n < width; ++n)
        out << ' ';
}

// An odd blank goes to the left: "ab" in a width of 5 gets two blanks before it and one after. The
// histogram axis relies on this to centre its labels.
void WriteCentred(std::ostream& out, const std::string& text, size_t width)
{
    const size_t length = TextLength(text);
    const size_t pad = length < width ? width - length : 0;
    out << std::string((pad + 1) / 2, ' ') << text << std::string(pad / 2, ' ');
}

void WriteRight(std::ostream& out, const std::string& text, size_t width)
{
    const size_t length = TextLength(text);
    if (length < width)
        out << std::string(width - length, ' ');
    out << text;
}

// Gives a ratio as whole percent, so 0.5 becomes "50". Values whose rounded size would not fit a
// long long, and NaN, which fails the comparison, are written by a stream instead.
std::string RatioLabel(double ratio)
{
    const double rounded = std::round(ratio * 100.0);
    if (std::fabs(rounded) < 9.0e18)
        return std::to_string(static_cast<long long>(rounded));
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(0) << rounded;
    return text.str();
}

// minimum + (maximum - minimum) * i / bars without overflow.
int64_t DurationEdge(int64_t minimum, int64_t maximum, int i, int bars)
{
    // Needs maximum >= minimum. The unsigned subtraction gives the right span even where the
    // signed one would overflow, and 128 bits hold the product. For -100 to 300 with 4 bars, edge
    // 1 is -100 + 400 * 1 / 4 = 0.
    const unsigned __int128 span = static_cast<uint64_t>(maximum) - static_cast<uint64_t>(minimum);
    const uint64_t offset = static_cast<uint64_t>(span * static_cast<unsigned>(i) / static_cast<unsigned>(bars));
    return static_cast<int64_t>(static_cast<uint64_t>(minimum) + offset);
}

// A number followed directly by its unit, read in the "C" locale whatever the process locale is.
void SplitNumberAndUnit(const std::string& text, double& number, std::string& unit)
{
    // Created once and kept for the life of the process. If it cannot be created, the process
    // locale decides the decimal separator.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    const char* begin = text.c_str();
    char* end = const_cast<char*>(begin);
    number = cLocale ? strtod_l(begin, &end, cLocale) : std::strtod(begin, &end);
    // "12.5us" gives 12.5 and "us". Without a leading number the value is 0 and the whole text
    // becomes the unit; a blank before the unit stays part of it, so " us" does not match "us".
    unit.assign(end);
}

std::string NumberText(double number)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << number;
    return text.str();
}

// Integer as C atoi reads it, but bounded to the int range.
int32_t ReadInteger(const std::string& text)
{
    // strtol saturates on overflow and gives 0 for text without digits, so "abc" reaches the
    // callers as 0 and is caught by their lower limit of 1.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(
        std::clamp<long>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Keeps the caller's stream settings.
class StreamStateGuard
{
public:
    explicit StreamStateGuard(std::ostream& out)
        : mOut(out), mFlags(out.flags()), mPrecision(out.precision()), mFill(out.fill())
    {}
    // Runs on every way out of the printing code, so fixed notation, precision and fill do not
    // leak into whatever the stream's owner writes next.
    ~StreamStateGuard()
    {
        mOut.flags(mFlags);
        mOut.precision(mPrecision);
        mOut.fill(mFill);
    }

private:
    std::ostream& mOut;
    std::ios::fmtflags mFlags;
    std::streamsize mPrecision;
    char mFill;
};
} // namespace

// ---------------------------------------------------------------------------
// PerfProbe

void PerfProbe::StatRecord::ResetDuration()
{
    // In this form mCount is the number of values and mValueCount stays 0. The minimum is stored
    // as the unsigned image of a signed number and must be cast back before comparing.
    Store(mRatio, false);
    Store(mMin, static_cast<uint64_t>(kEmptyDurationMin));
    Store(mMax, 0);
    Store(mTotal, 0);
    Store(mCount, 0);
    Store(mValueCount, 0);
}

// In this form mValueCount is the number of values, and mCount only those above the reference.
void PerfProbe::StatRecord::ResetRatio()
{
    Store(mRatio, true);
    Store(mMin, DoubleBits(kEmptyRatioMin));
    Store(mMax, DoubleBits(0.0));
    Store(mTotal, DoubleBits(0.0));
    Store(mCount, 0);
    Store(mValueCount, 0);
}

// A measure's index in all later calls is its position in measureNames. The active buffer index is
// kept as a pointer, so its owner must outlive the probe.
PerfProbe::PerfProbe(std::vector<std::string> measureNames, bool enabled, const std::atomic<uint32_t>* activeBuffer)
    : mActiveBuffer(activeBuffer), mMeasures(measureNames.size()), mCalibration(0.001), mEnabled(enabled)
{
    for (size_t i = 0; i < measureNames.size(); ++i)
        mMeasures[i].mName = std::move(measureNames[i]);
    for (auto& stats : mStats)
    {
        // Records hold atomics, which can be neither copied nor moved, so a vector built at its
        // final size is moved in as a whole instead of resizing the existing one.
        stats = std::vector<StatRecord>(mMeasures.size());
        for (auto& record : stats)
            record.ResetDuration();
    }
    for (auto& bins : mBins)
        for (auto& bin : bins)
            Store(bin, 0);
}

PerfProbe::~PerfProbe() = default;

// Only crossing zero changes the form of the record and clears it: 0 to 200 starts ratios afresh,
// while 200 to 300 keeps those already collected against 200. The inactive buffer needs no change
// here, since PrepareBuffer picks its form before it is used.
void PerfProbe::SetReference(size_t index, int64_t referenceNs)
{
    if (index >= mMeasures.size())
        return;
    std::atomic<int64_t>& reference = mMeasures[index].mReference;
    const int64_t current = Load(reference);
    StatRecord& record = mStats[ActiveBuffer()][index];
    if (current > 0 && referenceNs <= 0)
        record.ResetDuration();
    else if (current <= 0 && referenceNs > 0)
        record.ResetRatio();
    Store(reference, referenceNs);
}

// The lower limit belongs to the first bar, the upper one to the overflow bin. With 0 to 1000 and
// 10 bars, 250 falls in bar 250 * 10 / 1000 = 2. The span is a divisor, so the limits must differ,
// which SetHistogram sees to.
int PerfProbe::DurationBin(int64_t value) const
{
    if (value < mHisto.mDurationMin)
        return kUnderflowBin;
    if (value >= mHisto.mDurationMax)
        return kOverflowBin;
    const unsigned __int128 offset = static_cast<uint64_t>(value) - static_cast<uint64_t>(mHisto.mDurationMin);
    const uint64_t span = static_cast<uint64_t>(mHisto.mDurationMax) - static_cast<uint64_t>(mHisto.mDurationMin);
    return static_cast<int>(offset * static_cast<unsigned>(mHisto.mNbBars) / span);
}

int PerfProbe::RatioBin(double ratio) const
{
    const double minimum = mHisto.mRatioMin;
    const double maximum = mHisto.mRatioMax;
    if (ratio < minimum)
        return kUnderflowBin;
    if (ratio >= maximum)
        return kOverflowBin;
    const double bin = (ratio - minimum) * mHisto.mNbBars / (maximum - minimum);
    // NaN and rounding at the upper edge must never index outside the bars.
    if (!(bin >= 0.0))
        return 0;
    // The double is capped before the cast because converting one beyond the int range is
    // undefined; the outer minimum then keeps a value rounded up to the edge in the last bar.
    return std::min(static_cast<int>(std::min(bin, static_cast<double>(kBarBins))), mHisto.mNbBars - 1);
}

// Takes one value into the active statistics and, for the chosen measure, into one histogram bin.
// For a valid index every path ends by clearing the open interval and the accumulated time, so the
// next measurement starts from zero. An unknown index is ignored.
void PerfProbe::Record(size_t index, int64_t valueNs)
{
    if (index >= mMeasures.size())
        return;
    Measure& measure = mMeasures[index];
    if (!mEnabled)
    {
        measure.mStart = 0;
        measure.mAccumulatedNs = 0;
        return;
    }
    // Read once, so that the statistics and the bin of one value land in the same buffer even if
    // the printer switches in between.
    const uint32_t buffer = ActiveBuffer();
    StatRecord& s = mStats[buffer][index];
    const int64_t reference = Load(measure.mReference);
    const bool histogram = mHistogramOn && index == mHistogramIndex;
    int bin = 0;
    if (reference <= 0)
    {
        // A record left in the other form by a reference change starts afresh.
        if (Load(s.mRatio))
            s.ResetDuration();
        // Compared as signed numbers; as unsigned ones a negative value would look huge.
        Store(s.mMin, static_cast<uint64_t>(std::min(static_cast<int64_t>(Load(s.mMin)), valueNs)));
        Store(s.mMax, static_cast<uint64_t>(std::max(static_cast<int64_t>(Load(s.mMax)), valueNs)));
        // The sum is unsigned, so an overflow wraps instead of being undefined.
        Store(s.mTotal, Load(s.mTotal) + static_cast<uint64_t>(valueNs));
        Store(s.mCount, Load(s.mCount) + 1);
        if (histogram)
            bin = DurationBin(valueNs);
    }
    else
    {
        if (!Load(s.mRatio))
            s.ResetRatio();
        // With a reference of 200, a value of 250 counts as above it and adds the ratio 1.25; a
        // value of exactly 200 adds 1.0 but does not count.
        if (valueNs > reference)
            Store(s.mCount, Load(s.mCount) + 1);
        const double ratio = static_cast<double>(valueNs) / static_cast<double>(reference);
        Store(s.mTotal, DoubleBits(BitsDouble(Load(s.mTotal)) + ratio));
        Store(s.mMin, DoubleBits(std::min(BitsDouble(Load(s.mMin)), ratio)));
        Store(s.mMax, DoubleBits(std::max(BitsDouble(Load(s.mMax)), ratio)));
        Store(s.mValueCount, Load(s.mValueCount) + 1);
        if (histogram)
            bin = RatioBin(ratio);
    }
    if (histogram)
    {
        // The underflow and overflow bins live in the same array as the bars, so values outside
        // the limits are counted too.
        std::atomic<uint32_t>& counter = mBins[buffer][bin];
        Store(counter, Load(counter) + 1);
    }
    measure.mStart = 0;
    measure.mAccumulatedNs = 0;
}

// Calling this again before EndInterval restarts the interval and drops the time since the first
// call.
void PerfProbe::BeginInterval(size_t index)
{
    if (index < mMeasures.size())
        mMeasures[index].mStart = ReadCounter();
}

// Adds the time since BeginInterval to the measure's sum, so several begin and end pairs add up
// until RecordAccumulated records them as one value.
void PerfProbe::EndInterval(size_t index)
{
    if (index >= mMeasures.size())
        return;
    Measure& measure = mMeasures[index];
    // A start of 0 means that no interval is open, so an end without a begin, or a second end,
    // adds nothing.
    if (measure.mStart == 0)
        return;
    measure.mAccumulatedNs += TicksToNanoseconds(ReadCounter() - measure.mStart);
    measure.mStart = 0;
}

void PerfProbe::RecordAccumulated(size_t index)
{
    if (index < mMeasures.size())
        Record(index, static_cast<int64_t>(mMeasures[index].mAccumulatedNs));
}

// The monotonic clock does not jump when the wall clock is set, so differences stay meaningful.
// One tick is one nanosecond: 2 s and 5 ns give 2000000005.
uint64_t PerfProbe::ReadCounter()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

// mCalibration is in microseconds per tick. With the constructor's 0.001, 500 ticks give 500 *
// 0.001 * 1000 = 500 ns.
uint64_t PerfProbe::TicksToNanoseconds(uint64_t ticks) const
{
    return static_cast<uint64_t>(static_cast<double>(ticks) * mCalibration * 1000.0);
}

// The lock is needed because PrintStats reads the names from the printer thread.
void PerfProbe::RenameMeasure(size_t index, const std::string& name)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (index < mMeasures.size())
        mMeasures[index].mName = name;
}

// Takes mMutex, which is not recursive, so it must not be called with that lock held; PrintRound
// calls it before PrintStats takes the lock.
size_t PerfProbe::GetLongestNameLength() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    size_t longest = 0;
    for (const Measure& measure : mMeasures)
        longest = std::max(longest, TextLength(measure.mName));
    return longest;
}

// The unit index is also the number of divisions by 1000: 0 for ns, 1 for us, 2 for ms.
const char* PerfProbe::GetUnitName() const
{
    return kUnitNames[std::min<int>(mUnitIndex, 2)];
}

// mRatio decides how the shared words are decoded, and only the fields of that form are filled in.
// An unknown index gives default statistics.
PerfProbe::Stats PerfProbe::GetStats(uint32_t buffer, size_t index) const
{
    Stats stats;
    if (index >= mMeasures.size())
        return stats;
    const StatRecord& s = mStats[buffer & 1u][index];
    stats.mRatio = Load(s.mRatio);
    if (stats.mRatio)
    {
        stats.mMinRatio = BitsDouble(Load(s.mMin));
        stats.mMaxRatio = BitsDouble(Load(s.mMax));
        stats.mTotalRatio = BitsDouble(Load(s.mTotal));
    }
    else
    {
        stats.mMinNs = static_cast<int64_t>(Load(s.mMin));
        stats.mMaxNs = static_cast<int64_t>(Load(s.mMax));
        stats.mTotalNs = static_cast<int64_t>(Load(s.mTotal));
    }
    stats.mCount = Load(s.mCount);
    stats.mValueCount = Load(s.mValueCount);
    return stats;
}

// Copies the counters, so that a whole histogram is scaled and drawn from the same numbers.
PerfProbe::Bins PerfProbe::GetBins(uint32_t buffer) const
{
    Bins bins{};
    for (int i = 0; i < kBinCount; ++i)
        bins[i] = Load(mBins[buffer & 1u][i]);
    return bins;
}

// Copies the histogram settings and brings them into the order that DurationBin and RatioBin
// depend on, since ParseConf does not check that the minimum lies below the maximum.
void PerfProbe::SetHistogram(size_t index, const PerfLoggerConf& conf)
{
    mHistogramIndex = index;
    mHisto.mNbBars = std::clamp(conf.mNbBars, 1, kBarBins);
    mHisto.mHeight = std::max(conf.mHistoHeight, 1);
    mHisto.mDurationMin = conf.mDurationMin;
    mHisto.mDurationMax = conf.mDurationMax;
    mHisto.mRatioMin = conf.mRatioMin;
    mHisto.mRatioMax = conf.mRatioMax;
    mHisto.mCharset =
        std::clamp(conf.mCharset, static_cast<int32_t>(kPerfCharsetFillBlock), static_cast<int32_t>(kPerfCharsetAscii));
    // Reversed limits are swapped, and equal ones such as 0.5 and 0.5 become 0.5 to 1.5, because
    // their difference is a divisor.
    if (mHisto.mRatioMin > mHisto.mRatioMax)
        std::swap(mHisto.mRatioMin, mHisto.mRatioMax);
    else if (mHisto.mRatioMin == mHisto.mRatioMax)
        mHisto.mRatioMax = mHisto.mRatioMin + 1.0f;
    if (mHisto.mDurationMax < mHisto.mDurationMin)
        std::swap(mHisto.mDurationMin, mHisto.mDurationMax);
    else if (mHisto.mDurationMax == mHisto.mDurationMin)
    {
        // Equal limits are moved apart by 1 ns, so 5 and 5 become 5 and 6. At the largest value
        // the minimum moves down instead, as an increment would overflow.
        if (mHisto.mDurationMax == std::numeric_limits<int64_t>::max())
            --mHisto.mDurationMin;
        else
            ++mHisto.mDurationMax;
    }
    // The other buffer's bins are cleared by PrepareBuffer before it becomes active.
    for (auto& bin : mBins[ActiveBuffer()])
        Store(bin, 0);
    mHistogramOn = true;
}

// Must run before the buffer becomes active, while recordings still go to the other one. Each
// record gets the form that its measure's reference now calls for.
void PerfProbe::PrepareBuffer(uint32_t buffer)
{
    std::vector<StatRecord>& stats = mStats[buffer & 1u];
    for (size_t i = 0; i < stats.size(); ++i)
    {
        if (Load(mMeasures[i].mReference) > 0)
            stats[i].ResetRatio();
        else
            stats[i].ResetDuration();
    }
    for (auto& bin : mBins[buffer & 1u])
        Store(bin, 0);
}

// Draws the bins as columns from the top row down, with underflow at the left and overflow at the
// right, then the axis labels. Returns false and writes nothing when every bin is empty.
bool PerfProbe::PrintHistogram(std::ostream& out, const Bins& bins, const std::string& measureName, bool ratio) const
{
    static const std::vector<std::string> kFillBlock = {" ",      "\u2581", "\u2582", "\u2583", "\u2584",
                                                        "\u2585", "\u2586", "\u2587", "\u2588"};
    static const std::vector<std::string> kShaded = {" ", "\u2591", "\u2592", "\u2593", "\u2588"};
    static const std::vector<std::string> kAscii = {" ", "_", ".", ":", "!", "|"};
    const std::vector<std::string>& glyphs =
        mHisto.mCharset == kPerfCharsetShaded ? kShaded : (mHisto.mCharset == kPerfCharsetAscii ? kAscii : kFillBlock);
    const int64_t g = static_cast<int64_t>(glyphs.size());
    const int bars = std::clamp(mHisto.mNbBars, 1, kBarBins);

    const int64_t top = *std::max_element(bins.begin(), bins.end());
    if (top == 0)
        return false;
    if (!measureName.empty())
        out << measureName << ":\n";

    // There are never more rows than the highest count, so perRow is at least 1. A top of 25 with
    // a height of 10 gives 10 rows of 2 counts each; the remainder only fills the top row.
    const int64_t rows = std::min<int64_t>(top, std::max(mHisto.mHeight, 1));
    const int64_t perRow = top / rows;

    const std::string unit = ratio ? "%" : GetUnitName();
    auto label = [&](int i) -> std::string {
        if (ratio)
        {
            const double minimum = mHisto.mRatioMin;
            const double maximum = mHisto.mRatioMax;
            return RatioLabel(minimum + (maximum - minimum) * i / bars);
        }
        return std::to_string(
            DivideByUnitSteps(DurationEdge(mHisto.mDurationMin, mHisto.mDurationMax, i, bars), mUnitIndex));
    };
    const std::string minLabel = label(0);
    const std::string maxLabel = label(bars);
    const size_t barWidth = std::max(TextLength(minLabel), TextLength(maxLabel));
    const std::string topText = std::to_string(top);
    // The left margin has to hold both the top count with its bar and the unit followed by " |".
    const size_t margin = std::max(topText.size() + 1, unit.size() + 2);

    auto writeBar = [&](uint32_t count, int64_t row) {
        // d is what remains of the count above the rows below this one. With 9 glyphs and 10
        // counts per row, a rest of 5 picks glyph 9 * 5 / 10 = 4; a rest of 10 or more fills the
        // cell.
        const int64_t d = static_cast<int64_t>(count) - row * perRow;
        int64_t glyph = 0;
        if (d >= perRow)
            glyph = g - 1;
        else if (d > 0)
        {
            glyph = g * d / perRow;
            // Keeps small counts visible: 1 out of 100 per row would round down to the blank
            // glyph.
            if (row == 0)
                glyph = std::max<int64_t>(glyph, 1);
        }
        for (size_t n = 0; n < barWidth; ++n)
            out << glyphs[static_cast<size_t>(glyph)];
    };

    for (int64_t row = rows - 1; row >= 0; --row)
    {
        WriteRight(out, row == rows - 1 ? topText + "|" : std::string("|"), margin);
        writeBar(bins[kUnderflowBin], row);
        for (int i = 0; i < bars; ++i)
        {
            out << ' ';
            writeBar(bins[i], row);
        }
        out << ' ';
        writeBar(bins[kOverflowBin], row);
        out << "|\n";
    }

    WriteRight(out, unit + " |", margin);
    // Labels name the edges between bars, so they are shifted by half a column to sit under the
    // gaps. With a width of 3, the first label covers columns 2 to 4 and its centre, 3, is the gap
    // after the underflow bar. An even width needs one more blank at the left for the line to end
    // level with the rows.
    const size_t side = (barWidth + 1) / 2;
    out << std::string(side + (barWidth % 2 == 0 ? 1 : 0), ' ');
    for (int i = 0; i < bars; ++i)
    {
        WriteCentred(out, label(i), barWidth);
        out << ' ';
    }
    WriteCentred(out, maxLabel, barWidth);
    out << std::string(side, ' ') << "|\n";
    return true;
}

// ---------------------------------------------------------------------------
// PerfLogger

void PerfLogger::ProbeDeleter::operator()(PerfProbe* probe) const
{
    // Letting go of a ProbePtr thus takes the probe off the logger's list before deleting it.
    PerfLogger::ReleaseProbe(probe);
}

PerfLogger::PerfLogger() : PerfLoggerConf(ParseConf()) {}

PerfLogger::~PerfLogger()
{
    // The teardown callback captures this logger, so it is dropped before the logger goes away.
    mPrinterTeardown.Reset();
    StopPrinter();
}

void PerfLogger::StopPrinter()
{
    {
        // Setting the flag under the mutex of the wait keeps it from falling between the printer's
        // check and its sleep; otherwise the wake-up could be lost and the join would last a whole
        // print period.
        std::lock_guard<std::mutex> lock(mWaitMutex);
        mStop.store(true);
    }
    mWake.notify_all();
    // Once the thread is joined, a further call finds nothing to join and returns.
    if (mPrinter.joinable())
        mPrinter.join();
}

PerfLogger::ProbePtr PerfLogger::Probe(std::vector<std::string> measureNames)
{
    Ref ref;
    PerfLogger& logger = *ref;

    std::optional<size_t> histogramIndex;
    // The name is looked up before the list is moved into the probe. Of duplicate names the first
    // gets the histogram.
    if (!logger.mHistoMeasure.empty())
    {
        const auto found = std::find(measureNames.begin(), measureNames.end(), logger.mHistoMeasure);
        if (found != measureNames.end())
            histogramIndex = static_cast<size_t>(found - measureNames.begin());
    }

    auto probe = std::make_unique<PerfProbe>(std::move(measureNames), logger.mEnabled, &logger.mActiveBuffer);
    // Holds the logger for as long as the probe lives; ReleaseProbe finds the logger through it.
    probe->mLoggerRef.emplace();
    {
        // Listing the probe and setting its histogram under one lock keeps a print round, which
        // takes the same mutex, from seeing it half configured.
        std::lock_guard<std::mutex> lock(logger.mMutex);
        logger.mProbes.push_back(probe.get());
        if (logger.mProbes.size() == 1)
            logger.StartPrinter();
        if (histogramIndex)
            probe->SetHistogram(*histogramIndex, logger);
    }
    return ProbePtr(probe.release());
}

void PerfLogger::ReleaseProbe(PerfProbe* probe)
{
    if (probe == nullptr)
        return;
    // The lock ends with this block, before the probe is deleted: a logger destroyed along with it
    // joins the printer, which may itself be waiting for this mutex.
    if (probe->mLoggerRef)
    {
        PerfLogger& logger = **probe->mLoggerRef;
        std::lock_guard<std::mutex> lock(logger.mMutex);
        logger.mProbes.erase(std::remove(logger.mProbes.begin(), logger.mProbes.end(), probe), logger.mProbes.end());
    }
    // The probe's reference goes with it and may take the logger along.
    delete probe;
}

void PerfLogger::StartPrinter()
{
    // A thread not told to stop is left running. One that was must be joined first, because
    // assigning to a std::thread that is still joinable terminates the process.
    if (mPrinter.joinable())
    {
        if (!mStop.load())
            return;
        mPrinterTeardown.Reset();
        if (mPrinter.joinable())
            mPrinter.join();
    }
    // A period of 0 would make the loop print without pause, so it starts no thread.
    if (!mEnabled || mPrintPeriodMs == 0)
        return;
    // Cleared before the thread starts, or the loop would end at its first check.
    mStop.store(false);
    try
    {
        mPrinter = std::thread(&PerfLogger::PrinterLoop, this);
        mPrinterTeardown.Set("performance printer", [this] { StopPrinter(); });
    }
    catch (const std::system_error&)
    {
        std::cout << kErrorPrefix << "the printer thread could not be started." << std::endl;
    }
}

void PerfLogger::PrinterLoop()
{
    // Linux accepts at most 15 characters for a thread name.
    pthread_setname_np(pthread_self(), "PerfPrinter");
    while (!mStop.load())
    {
        PrintRound();
        std::unique_lock<std::mutex> lock(mWaitMutex);
        // The predicate is checked before sleeping, so a stop requested during the print round
        // ends the wait at once.
        mWake.wait_for(lock, std::chrono::milliseconds(mPrintPeriodMs), [this] { return mStop.load(); });
    }
}

void PerfLogger::PrintRound()
{
    // Held for the whole round, because mMutex is released in the middle: a second round in that
    // gap would switch back to the buffer this one is about to read.
    std::lock_guard<std::mutex> round(mRoundMutex);
    uint32_t finished = 0;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        finished = mActiveBuffer.load() & 1u;
        // All probes have their next buffer cleared before the switch, so the first value recorded
        // after it meets a fresh record.
        const uint32_t next = finished ^ 1u;
        for (PerfProbe* probe : mProbes)
            probe->PrepareBuffer(next);
        mActiveBuffer.store(next);
    }
    // Recordings that read the old index just before the switch finish meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // Probes may have come or gone during the pause, so the list is walked anew. A probe added
    // since the switch has nothing in the finished buffer and prints no line.
    std::lock_guard<std::mutex> lock(mMutex);
    size_t width = 0;
    for (const PerfProbe* probe : mProbes)
        width = std::max(width, probe->GetLongestNameLength());
    std::ostream* target = sOutput.load();
    std::ostream& out = target ? *target : std::cout;
    bool printed = false;
    // PrintStats stands to the left of ||, so it runs for every probe even after one has printed.
    for (PerfProbe* probe : mProbes)
        printed = PrintStats(out, *probe, finished, mColors, width) || printed;
    if (printed)
        out << "\n";
    out.flush();
}

bool PerfLogger::PrintStats(std::ostream& out, PerfProbe& probe, uint32_t buffer, bool colors, size_t nameWidth)
{
    // Keeps RenameMeasure from changing a name while it is written. GetStats and GetBins take no
    // lock and may be called here.
    std::lock_guard<std::mutex> lock(probe.mMutex);
    StreamStateGuard guard(out);
    out << std::fixed << std::setprecision(1) << std::setfill(' ') << std::right;
    const std::string reset = colors ? std::string(kEsc) + "[0m" : std::string();
    const int steps = std::min<int>(probe.mUnitIndex, 2);
    const std::string unitName = probe.GetUnitName();
    bool printed = false;

    for (size_t i = 0; i < probe.mMeasures.size(); ++i)
    {
        const PerfProbe::Stats s = probe.GetStats(buffer, i);
        const std::string& name = probe.mMeasures[i].mName;
        if (s.mRatio)
        {
            if (s.mValueCount == 0)
                continue;
            std::string colour;
            if (colors)
            {
                // The worst value picks the colour: red from 100 %, yellow from 40 %, green from
                // 10 %, none below. A maximum ratio of 0.45 is shown in yellow.
                const double maxPercent = s.mMaxRatio * 100.0;
                if (maxPercent >= 100.0)
                    colour = std::string(kEsc) + "[1;31m";
                else if (maxPercent >= 40.0)
                    colour = std::string(kEsc) + "[1;33m";
                else if (maxPercent >= 10.0)
                    colour = std::string(kEsc) + "[1;32m";
            }
            out << colour;
            WritePadded(out, name, nameWidth);
            out << reset << "| Avg: " << std::setw(4) << s.mTotalRatio / s.mValueCount * 100.0
                << "%, Min: " << std::setw(4) << s.mMinRatio * 100.0 << "%, Max: " << colour << std::setw(4)
                << s.mMaxRatio * 100.0 << reset << "%. >100%: " << s.mCount << ", N: " << s.mValueCount << ".\n";
        }
        else
        {
            if (s.mCount == 0)
                continue;
            auto shown = [&](int64_t ns) { return std::to_string(DivideByUnitSteps(ns, steps)) + unitName; };
            WritePadded(out, name, nameWidth);
            // The average is a whole number of nanoseconds before it is scaled: a total of 10 over
            // 4 values shows 2 ns.
            out << "| Avg: " << shown(s.mTotalNs / static_cast<int64_t>(s.mCount)) << ", Min: " << shown(s.mMinNs)
                << ", Max: " << shown(s.mMaxNs) << ", N: " << s.mCount << ".\n";
        }
        printed = true;
    }

    if (probe.mHistogramOn && probe.mHistogramIndex < probe.mMeasures.size())
    {
        // The form comes from the finished record, not from the current reference, which may have
        // changed since those values were binned.
        const PerfProbe::Stats s = probe.GetStats(buffer, probe.mHistogramIndex);
        printed =
            probe.PrintHistogram(out, probe.GetBins(buffer), probe.mMeasures[probe.mHistogramIndex].mName, s.mRatio) ||
            printed;
    }
    return printed;
}

// ---------------------------------------------------------------------------
// Settings

std::optional<std::string> PerfLogger::GetEnvironment(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    if (value == nullptr)
        return std::nullopt;
    // A variable that is set but empty counts as found, and so hides the value from the
    // configuration file.
    return std::string(value);
}

std::string PerfLogger::FindConfFile()
{
    static const std::string kConfName = "log.conf";
    std::string folder;
    // The resource search comes first, then the folder of the binary, then the folder two levels
    // above that one. For /a/b/c/lib.so these last two are /a/b/c/log.conf and /a/log.conf.
    if (CSingleton<Resources>::GetInstance()->FindFile(kConfName, folder, false))
    {
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        return folder + kConfName;
    }
    const std::string binary = GetDyLibFullPath();
    if (binary.empty())
        return {};
    namespace fs = std::filesystem;
    const fs::path binaryFolder = fs::path(binary).parent_path();
    for (const fs::path& candidate : {binaryFolder / kConfName, binaryFolder.parent_path().parent_path() / kConfName})
    {
        // With the error code, a path that cannot be examined counts as not found instead of
        // throwing.
        std::error_code error;
        if (fs::is_regular_file(candidate, error))
            return candidate.string();
    }
    return {};
}

PerfLoggerConf PerfLogger::ParseConf()
{
    const std::string path = FindConfFile();
    std::ifstream file;
    std::istringstream none;
    if (!path.empty())
        file.open(path);
    // Without a readable file an empty stream is parsed, so the environment settings still apply.
    std::istream& in = file.is_open() ? static_cast<std::istream&>(file) : none;
    return ParseConf(in, &PerfLogger::GetEnvironment, std::cout);
}

std::map<std::string, std::string> PerfLogger::ReadConfValues(std::istream& in)
{
    std::map<std::string, std::string> values;
    std::string word;
    std::string rest;
    // Reading a word skips blank lines, and getline then takes the rest of its line, so each pass
    // starts on a new one. The line PERF_HISTO "main loop" # note stores "main loop".
    while (in >> word)
    {
        rest.clear();
        std::getline(in, rest);
        if (word.rfind("PERF_", 0) != 0)
            continue;
        // Files written on Windows end their lines with CR.
        if (!rest.empty() && rest.back() == '\r')
            rest.pop_back();
        std::string value;
        const size_t start = rest.find_first_not_of(" \t");
        if (start != std::string::npos)
        {
            if (rest[start] == '"')
            {
                // Quotes keep blanks, '#' and '/' in the value. Without a closing quote it runs to
                // the end of the line.
                const size_t close = rest.find('"', start + 1);
                value = rest.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
            }
            else
            {
                // An unquoted value ends at a blank, '#' or '/', so a comment may follow it
                // directly.
                const size_t end = rest.find_first_of(" \t#/", start);
                value = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
            }
        }
        // When a key is repeated, its last line wins.
        values[word] = value;
    }
    return values;
}

// Writes result only on success; on failure it reports the reason and leaves the fallback to the
// caller.
bool PerfLogger::ToNanoseconds(double number, const std::string& unit, int64_t& result, std::ostream& out)
{
    auto tooBig = [&] {
        out << kErrorPrefix << NumberText(number) << unit << " is too big for a measure duration." << std::endl;
        return false;
    };
    // 2^63 itself does not fit either; NaN and huge negatives would not convert.
    if (std::isnan(number) || number >= kTwoPow63 || number < -kTwoPow63)
        return tooBig();
    int64_t factor = 0;
    if (unit == "ns")
        factor = 1;
    else if (unit == "us")
        factor = 1000;
    else if (unit == "ms")
        factor = 1000000;
    else if (unit == "s")
        factor = 1000000000;
    else
    {
        out << kErrorPrefix << "PERF_HISTO_MIN and PERF_HISTO_MAX must have one of these units: %, ns, us, ms, s."
            << std::endl;
        return false;
    }
    int64_t product = 0;
    // Ten thousand million seconds would be 10^19 ns, beyond the limit of about 9.2 * 10^18, and
    // is reported instead of wrapping.
    if (__builtin_mul_overflow(static_cast<int64_t>(number), factor, &product))
        return tooBig();
    result = product;
    return true;
}

PerfLoggerConf PerfLogger::ParseConf(std::istream& in, const EnvLookup& env, std::ostream& out)
{
    const std::map<std::string, std::string> stored = ReadConfValues(in);
    // The environment is asked first, then the file; a key found in neither reads as an empty
    // text.
    auto setting = [&](const std::string& key) -> std::string {
        if (env)
            if (std::optional<std::string> value = env(key))
                return *value;
        const auto found = stored.find(key);
        return found == stored.end() ? std::string() : found->second;
    };

    PerfLoggerConf conf;
    // Logging is off unless the value is exactly "1", while colours are on unless it is exactly
    // "0".
    conf.mEnabled = setting("PERF_LOGGER") == "1";
    conf.mColors = setting("PERF_LOGGER_COLOR") != "0";
    conf.mHistoMeasure = setting("PERF_HISTO");
    // Without a measure name there is no histogram, so its other settings are neither read nor
    // reported.
    if (conf.mHistoMeasure.empty())
        return conf;

    const std::string height = setting("PERF_HISTO_HEIGHT");
    if (!height.empty())
        conf.mHistoHeight = ReadInteger(height);
    if (conf.mHistoHeight < 1)
    {
        out << kErrorPrefix << "PERF_HISTO_HEIGHT must be at least 1, using 1." << std::endl;
        conf.mHistoHeight = 1;
    }

    const std::string bars = setting("PERF_HISTO_NB_BARS");
    if (!bars.empty())
        conf.mNbBars = ReadInteger(bars);
    if (conf.mNbBars < 1 || conf.mNbBars > kMaxBars)
    {
        const int32_t clamped = std::clamp(conf.mNbBars, 1, kMaxBars);
        out << kErrorPrefix << "PERF_HISTO_NB_BARS must be between 1 and " << kMaxBars << ", using " << clamped << "."
            << std::endl;
        conf.mNbBars = clamped;
    }

    const std::string charset = setting("PERF_HISTO_CHARSET");
    if (charset.empty() || charset == "FillBlock")
        conf.mCharset = kPerfCharsetFillBlock;
    else if (charset == "Shaded")
        conf.mCharset = kPerfCharsetShaded;
    else if (charset == "Ascii")
        conf.mCharset = kPerfCharsetAscii;
    else
    {
        out << kErrorPrefix << "unknown PERF_HISTO_CHARSET : " << charset << std::endl;
        conf.mCharset = kPerfCharsetFillBlock;
    }

    const std::string minText = setting("PERF_HISTO_MIN");
    const std::string maxText = setting("PERF_HISTO_MAX");
    if (minText.empty() || maxText.empty())
    {
        out << kErrorPrefix << "PERF_HISTO_MIN and PERF_HISTO_MAX are required if PERF_HISTO is not empty."
            << std::endl;
        // Both forms get limits, 0 to 100 % and 0 to 1 ms, because the measure only becomes a
        // ratio once it is given a reference.
        conf.mRatioMin = 0.0f;
        conf.mRatioMax = 1.0f;
        conf.mDurationMin = 0;
        conf.mDurationMax = kDefaultDurationMax;
        return conf;
    }

    double minNumber = 0.0;
    double maxNumber = 0.0;
    std::string minUnit;
    std::string maxUnit;
    SplitNumberAndUnit(minText, minNumber, minUnit);
    SplitNumberAndUnit(maxText, maxNumber, maxUnit);
    // The unit of the minimum decides the form. Percentages are stored as fractions, so "10%"
    // becomes 0.1; after "0%" a maximum of "5ms" is reported and replaced by 100 %.
    if (minUnit == "%")
    {
        if (maxUnit != "%")
        {
            out << kErrorPrefix << "PERF_HISTO_MIN and PERF_HISTO_MAX must have the same unit." << std::endl;
            maxNumber = 100.0;
        }
        const float ratioMin = static_cast<float>(minNumber * 0.01);
        const float ratioMax = static_cast<float>(maxNumber * 0.01);
        if (std::isfinite(ratioMin) && std::isfinite(ratioMax))
        {
            conf.mRatioMin = ratioMin;
            conf.mRatioMax = ratioMax;
        }
        else
        {
            // NaN or infinite limits would leave no bar to count a value in.
            out << kErrorPrefix << "PERF_HISTO_MIN and PERF_HISTO_MAX must be finite numbers." << std::endl;
            conf.mRatioMin = 0.0f;
            conf.mRatioMax = 1.0f;
        }
        return conf;
    }

    // Each limit falls back on its own, so a bad maximum leaves a valid minimum in place. A
    // maximum in % after a minimum in time also ends here, as ToNanoseconds does not accept that
    // unit.
    if (!ToNanoseconds(minNumber, minUnit, conf.mDurationMin, out))
        conf.mDurationMin = 0;
    if (!ToNanoseconds(maxNumber, maxUnit, conf.mDurationMax, out))
        conf.mDurationMax = kDefaultDurationMax;
    return conf;
}
} // namespace Veloran
