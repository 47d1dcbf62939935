/*
 * Google Test cases that check how the performance logger reads its settings, records values,
 * prints them and manages its lifetime. Configuration cases feed text and a fake environment
 * through Parse and compare both the resulting settings and the error messages. Recording and
 * printing cases use a StandaloneProbe, whose buffer index the test controls, so no logger or
 * printer thread is involved. Lifetime cases go through the real singleton, with ScopedPerfEnv and
 * ScopedPrinterOutput replacing process-wide state until the test ends; these helpers are declared
 * before the probes so that they outlive them.
 */
#include "basictools/PerfLogger.h"
#include "basictools/tests/Inside.h"

#include <gtest/gtest.h>

#include <locale.h>

#include <atomic>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

using Veloran::Inside;
using Veloran::PerfLogger;
using Veloran::PerfLoggerConf;
using Veloran::PerfProbe;

namespace
{
using Env = std::map<std::string, std::string>;

// The returned callable owns a copy of the map, so it stays valid when the caller passed a
// temporary such as {}. A key that is present with an empty value gives an engaged optional
// holding "", which is different from nullopt for a missing key.
PerfLogger::EnvLookup LookupIn(const Env& env)
{
    return [env](const std::string& name) -> std::optional<std::string> {
        const auto found = env.find(name);
        if (found == env.end())
            return std::nullopt;
        return found->second;
    };
}

// Runs ParseConf on in-memory text with the fake environment. Error text goes to a local stream
// and is copied out when messages is not null; otherwise it is dropped.
PerfLoggerConf Parse(const std::string& text, const Env& env, std::string* messages = nullptr)
{
    std::istringstream in(text);
    std::ostringstream out;
    PerfLoggerConf conf = PerfLogger::ParseConf(in, LookupIn(env), out);
    if (messages)
        *messages = out.str();
    return conf;
}

// Sets every "PERF_" variable for the test (empty when not given) and restores them afterwards,
// so a "log.conf" found near the binary cannot change the outcome.
class ScopedPerfEnv
{
public:
    // Names in values that are not listed in kNames are not set, so a new variable has to be added
    // to that list before a test can use it here.
    explicit ScopedPerfEnv(const Env& values)
    {
        for (const char* name : kNames)
        {
            const char* previous = std::getenv(name);
            // The text is copied before the setenv call below, because setenv may invalidate the
            // pointer returned by getenv. nullopt records that the variable did not exist.
            mSaved[name] = previous ? std::optional<std::string>(previous) : std::nullopt;
            const auto found = values.find(name);
            setenv(name, found == values.end() ? "" : found->second.c_str(), 1);
        }
    }
    // A variable that did not exist is removed rather than set to "", since an empty variable
    // still overrides the file. Tests declare this object first, so the environment is restored
    // after their probes are gone.
    ~ScopedPerfEnv()
    {
        for (const auto& [name, value] : mSaved)
        {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    static constexpr const char* kNames[] = {"PERF_LOGGER",       "PERF_LOGGER_COLOR",  "PERF_HISTO",
                                             "PERF_HISTO_HEIGHT", "PERF_HISTO_NB_BARS", "PERF_HISTO_CHARSET",
                                             "PERF_HISTO_MIN",    "PERF_HISTO_MAX"};
    // Value of each variable before the test; nullopt means it was not defined, which is not the
    // same as an empty string.
    std::map<std::string, std::optional<std::string>> mSaved;
};

// Sends the printer's output to a string while a test runs.
class ScopedPrinterOutput
{
public:
    // The address of mStream is handed over, so this object has to outlive the printer that writes
    // to it. Declare it before the probes: locals are destroyed in reverse order. Text takes no
    // lock, so call it once the printer has ended.
    ScopedPrinterOutput() { Veloran::TestAccess<PerfLogger>::SetOutputStream(&mStream); }
    ~ScopedPrinterOutput() { Veloran::TestAccess<PerfLogger>::SetOutputStream(nullptr); }
    std::string Text() const { return mStream.str(); }

private:
    std::ostringstream mStream;
};

// The escape character that starts a terminal colour sequence.
const std::string kEsc = "\x1b";
} // namespace

// ---------------------------------------------------------------------------
// Reading "log.conf"

TEST(PerfConf, ReadConfValues)
{
    // The rows fix the file syntax. An unquoted value ends at a blank, "#" or "//"; a quoted one
    // keeps its blanks and ends at the closing quote or the end of the line. The key must be the
    // first word of its line, a key without a value maps to "", and the last of two equal keys
    // wins.
    const struct
    {
        const char* mText;
        Env mExpected;
    } cases[] = {
        {"PERF_LOGGER 1\n", {{"PERF_LOGGER", "1"}}},
        {"PERF_HISTO \"dsp total\"\n", {{"PERF_HISTO", "dsp total"}}},
        {"PERF_HISTO dsp total\n", {{"PERF_HISTO", "dsp"}}},
        {"PERF_HISTO \"unterminated value\n", {{"PERF_HISTO", "unterminated value"}}},
        {"PERF_LOGGER 1 # comment\n", {{"PERF_LOGGER", "1"}}},
        {"PERF_LOGGER 1#comment\n", {{"PERF_LOGGER", "1"}}},
        {"PERF_HISTO dsp//comment\n", {{"PERF_HISTO", "dsp"}}},
        {"PERF_LOGGER \t  1\r\nPERF_HISTO x\r\n", {{"PERF_LOGGER", "1"}, {"PERF_HISTO", "x"}}},
        {"PERF_HISTO \"a b\"\r\n", {{"PERF_HISTO", "a b"}}},
        {"PERF_LOGGER 0\nPERF_LOGGER 1\n", {{"PERF_LOGGER", "1"}}},
        {"DebugAllFlag PERF_LOGGER 1\nPERF_HISTO x", {{"PERF_HISTO", "x"}}},
        {"# PERF_LOGGER 1\n", {}},
        {"PERF_HISTO\nPERF_LOGGER 1", {{"PERF_HISTO", ""}, {"PERF_LOGGER", "1"}}},
        {"\n\n   \n", {}},
        {"", {}},
    };
    for (const auto& c : cases)
    {
        std::istringstream in(c.mText);
        const auto values = PerfLogger::ReadConfValues(in);
        EXPECT_EQ(values, (std::map<std::string, std::string>(c.mExpected.begin(), c.mExpected.end()))) << c.mText;
    }
}

// The duration limits are in nanoseconds, so the default range of 0 to 1000000 covers one
// millisecond. Having no settings at all is not an error, hence the empty message text.
TEST(PerfConf, DefaultsWithoutFileOrEnvironment)
{
    std::string messages;
    const PerfLoggerConf conf = Parse("", {}, &messages);
    EXPECT_FALSE(conf.mEnabled);
    EXPECT_TRUE(conf.mColors);
    EXPECT_EQ(conf.mHistoMeasure, "");
    EXPECT_EQ(conf.mNbBars, 10);
    EXPECT_EQ(conf.mHistoHeight, 4);
    EXPECT_EQ(conf.mDurationMin, 0);
    EXPECT_EQ(conf.mDurationMax, 1000000);
    EXPECT_EQ(conf.mRatioMin, 0.0f);
    EXPECT_EQ(conf.mRatioMax, 100.0f);
    EXPECT_EQ(conf.mCharset, Veloran::kPerfCharsetFillBlock);
    EXPECT_EQ(conf.mPrintPeriodMs, 2000);
    EXPECT_EQ(messages, "");
}

// Both settings compare text, not numbers: "01" does not enable the logger and "00" does not turn
// colours off. Each value is given to both keys, so one row checks the two rules together.
TEST(PerfConf, OnlyExactOneEnablesAndOnlyExactZeroDisablesColours)
{
    const struct
    {
        const char* mValue;
        bool mEnabled;
        bool mColors;
    } cases[] = {{"1", true, true}, {"true", false, true}, {"01", false, true}, {"0", false, false},
                 {"", false, true}, {"yes", false, true},  {"00", false, true}};
    for (const auto& c : cases)
    {
        const PerfLoggerConf conf =
            Parse(std::string("PERF_LOGGER ") + c.mValue + "\nPERF_LOGGER_COLOR " + c.mValue + "\n", {});
        EXPECT_EQ(conf.mEnabled, c.mEnabled) << c.mValue;
        EXPECT_EQ(conf.mColors, c.mColors) << c.mValue;
    }
}

TEST(PerfConf, EnvironmentOverridesFile)
{
    // The file names a histogram and gives both of its limits because the number of bars is read
    // only when a histogram is requested, and missing limits would add an error.
    const std::string file =
        "PERF_LOGGER 1\nPERF_HISTO dsp\nPERF_HISTO_NB_BARS 5\nPERF_HISTO_MIN 0us\nPERF_HISTO_MAX 10us\n";
    EXPECT_EQ(Parse(file, {}).mNbBars, 5);
    EXPECT_EQ(Parse(file, {{"PERF_HISTO_NB_BARS", "7"}}).mNbBars, 7);
    // A variable that exists but is empty still wins over the file.
    EXPECT_FALSE(Parse(file, {{"PERF_LOGGER", ""}}).mEnabled);
    EXPECT_EQ(Parse(file, {{"PERF_HISTO", "voice"}}).mHistoMeasure, "voice");
    // Settings come from the environment alone too.
    const PerfLoggerConf fromEnv =
        Parse("", {{"PERF_LOGGER", "1"}, {"PERF_HISTO", "a b"}, {"PERF_HISTO_MIN", "1us"}, {"PERF_HISTO_MAX", "2us"}});
    EXPECT_TRUE(fromEnv.mEnabled);
    EXPECT_EQ(fromEnv.mHistoMeasure, "a b");
    // Limits are stored in nanoseconds, so 1us becomes 1000 and 2us becomes 2000.
    EXPECT_EQ(fromEnv.mDurationMin, 1000);
    EXPECT_EQ(fromEnv.mDurationMax, 2000);
}

TEST(PerfConf, QuotedHistogramNameKeepsBothWords)
{
    EXPECT_EQ(Parse("PERF_HISTO \"dsp total\"\n", {}).mHistoMeasure, "dsp total");
    EXPECT_EQ(Parse("PERF_HISTO dsp total\n", {}).mHistoMeasure, "dsp");
}

// Each of these three lines would cause an error message if it were read: 50 bars is above 20, the
// charset is unknown and the maximum is missing. The empty message text therefore shows that they
// are skipped when PERF_HISTO is not set.
TEST(PerfConf, HistogramKeysIgnoredWithoutHistogram)
{
    std::string messages;
    const PerfLoggerConf conf =
        Parse("PERF_HISTO_NB_BARS 50\nPERF_HISTO_CHARSET Bogus\nPERF_HISTO_MIN 5%\n", {}, &messages);
    EXPECT_EQ(conf.mNbBars, 10);
    EXPECT_EQ(conf.mCharset, Veloran::kPerfCharsetFillBlock);
    EXPECT_EQ(conf.mRatioMin, 0.0f);
    EXPECT_EQ(messages, "");
}

TEST(PerfConf, BarsHeightAndCharset)
{
    // A valid range keeps the error about missing limits out of the messages, so whatever appears
    // comes from the key under test.
    const std::string range = "\nPERF_HISTO_MIN 0us\nPERF_HISTO_MAX 10us\n";
    const std::string barsError = "PerfLogger error: PERF_HISTO_NB_BARS must be between 1 and 20, using ";
    const std::string heightError = "PerfLogger error: PERF_HISTO_HEIGHT must be at least 1, using 1.\n";
    // An empty value keeps the default silently. Leading digits are enough, so "12abc" gives 12,
    // while "abc" ends up at 1 just as "0" does. Out-of-range numbers are clamped and reported,
    // even one too long for a 64-bit integer, which becomes 20. The charset name is case sensitive
    // and an unknown one leaves FillBlock in place.
    const struct
    {
        const char* mKey;
        const char* mValue;
        // The charset is compared as its number: 0 for FillBlock, 1 for Shaded and 2 for Ascii.
        int32_t mBars, mHeight, mCharset;
        std::string mMessages;
    } cases[] = {
        {"PERF_HISTO_NB_BARS", "", 10, 4, 0, ""},
        {"PERF_HISTO_NB_BARS", "20", 20, 4, 0, ""},
        {"PERF_HISTO_NB_BARS", "1", 1, 4, 0, ""},
        {"PERF_HISTO_NB_BARS", "12abc", 12, 4, 0, ""},
        {"PERF_HISTO_NB_BARS", "21", 20, 4, 0, barsError + "20.\n"},
        {"PERF_HISTO_NB_BARS", "0", 1, 4, 0, barsError + "1.\n"},
        {"PERF_HISTO_NB_BARS", "-1", 1, 4, 0, barsError + "1.\n"},
        {"PERF_HISTO_NB_BARS", "abc", 1, 4, 0, barsError + "1.\n"},
        {"PERF_HISTO_NB_BARS", "99999999999999999999", 20, 4, 0, barsError + "20.\n"},
        {"PERF_HISTO_HEIGHT", "", 10, 4, 0, ""},
        {"PERF_HISTO_HEIGHT", "8", 10, 8, 0, ""},
        {"PERF_HISTO_HEIGHT", "0", 10, 1, 0, heightError},
        {"PERF_HISTO_HEIGHT", "-3", 10, 1, 0, heightError},
        {"PERF_HISTO_CHARSET", "", 10, 4, 0, ""},
        {"PERF_HISTO_CHARSET", "FillBlock", 10, 4, 0, ""},
        {"PERF_HISTO_CHARSET", "Shaded", 10, 4, 1, ""},
        {"PERF_HISTO_CHARSET", "Ascii", 10, 4, 2, ""},
        {"PERF_HISTO_CHARSET", "ascii", 10, 4, 0, "PerfLogger error: unknown PERF_HISTO_CHARSET : ascii\n"},
    };
    for (const auto& c : cases)
    {
        std::string messages;
        // The key under test comes through the environment, while the histogram name and the range
        // come from the file text.
        const PerfLoggerConf conf = Parse("PERF_HISTO dsp" + range, {{c.mKey, c.mValue}}, &messages);
        EXPECT_EQ(conf.mNbBars, c.mBars) << c.mKey << "=" << c.mValue;
        EXPECT_EQ(conf.mHistoHeight, c.mHeight) << c.mKey << "=" << c.mValue;
        EXPECT_EQ(conf.mCharset, c.mCharset) << c.mKey << "=" << c.mValue;
        EXPECT_EQ(messages, c.mMessages) << c.mKey << "=" << c.mValue;
    }
}

TEST(PerfConf, RangeValues)
{
    const std::string required =
        "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX are required if PERF_HISTO is not empty.\n";
    const std::string sameUnit = "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have the same unit.\n";
    const std::string units =
        "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have one of these units: %, ns, us, ms, s.\n";
    const std::string finite = "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must be finite numbers.\n";
    // The unit of the minimum decides the form of the range. With "10%" and "2ms" the units are
    // reported as different, but with "2ms" and "10%" the minimum has already selected durations,
    // so the maximum is reported as having an unknown unit.
    const struct
    {
        const char* mMin;
        const char* mMax;
        // Percentages are stored as fractions: 10% becomes 0.1. Without a usable percentage the
        // result is 0 to 1 when the minimum is a percentage or a limit is missing, and the
        // untouched defaults of 0 to 100 when the range is a duration.
        float mRatioMin, mRatioMax;
        // Nanoseconds, with the number cut to whole units before scaling: 1.5ms gives 1000000 and
        // 9.99us gives 9000. A limit that is rejected keeps its default while the other one is
        // still stored, so "5ms" with "3" gives 5000000 and 1000000.
        int64_t mDurationMin, mDurationMax;
        // The exact text matters, including how the number is printed back: 1e400 overflows to
        // infinity while being read and is reported as "infms". 1e300% is finite as a double but
        // beyond the range of a float, so it gets the finite-number error.
        std::string mMessages;
    } cases[] = {
        {"10%", "50%", 0.1f, 0.5f, 0, 1000000, ""},
        {"10%", "2ms", 0.1f, 1.0f, 0, 1000000, sameUnit},
        {"", "2ms", 0.0f, 1.0f, 0, 1000000, required},
        {"10%", "", 0.0f, 1.0f, 0, 1000000, required},
        {"1.5ms", "3ms", 0.0f, 100.0f, 1000000, 3000000, ""},
        {"250ns", "2s", 0.0f, 100.0f, 250, 2000000000, ""},
        {"7us", "9.99us", 0.0f, 100.0f, 7000, 9000, ""},
        {"-5ms", "5ms", 0.0f, 100.0f, -5000000, 5000000, ""},
        {"5xs", "3ms", 0.0f, 100.0f, 0, 3000000, units},
        {"5ms", "3", 0.0f, 100.0f, 5000000, 1000000, units},
        {"2ms", "10%", 0.0f, 100.0f, 2000000, 1000000, units},
        {"1ms", "1e19ns", 0.0f, 100.0f, 1000000, 1000000,
         "PerfLogger error: 1e+19ns is too big for a measure duration.\n"},
        {"1ms", "10000000000s", 0.0f, 100.0f, 1000000, 1000000,
         "PerfLogger error: 1e+10s is too big for a measure duration.\n"},
        {"1e400ms", "2ms", 0.0f, 100.0f, 0, 2000000, "PerfLogger error: infms is too big for a measure duration.\n"},
        {"nanms", "2ms", 0.0f, 100.0f, 0, 2000000, "PerfLogger error: nanms is too big for a measure duration.\n"},
        {"nan%", "5%", 0.0f, 1.0f, 0, 1000000, finite},
        {"1e300%", "5%", 0.0f, 1.0f, 0, 1000000, finite},
    };
    for (const auto& c : cases)
    {
        std::string messages;
        const PerfLoggerConf conf =
            Parse("PERF_HISTO dsp\n", {{"PERF_HISTO_MIN", c.mMin}, {"PERF_HISTO_MAX", c.mMax}}, &messages);
        const std::string label = std::string(c.mMin) + " .. " + c.mMax;
        EXPECT_FLOAT_EQ(conf.mRatioMin, c.mRatioMin) << label;
        EXPECT_FLOAT_EQ(conf.mRatioMax, c.mRatioMax) << label;
        EXPECT_EQ(conf.mDurationMin, c.mDurationMin) << label;
        EXPECT_EQ(conf.mDurationMax, c.mDurationMax) << label;
        EXPECT_EQ(messages, c.mMessages) << label;
    }
}

// Checks the conversion on both sides of the int64_t limit. In seconds the limit lies between
// 9223372036, which gives 9223372036000000000, and 9223372037, which would exceed
// 9223372036854775807.
TEST(PerfConf, ToNanosecondsLimits)
{
    const struct
    {
        // The literal 9223372036854775807.0 is rounded to 2^63 as a double, so half of it is
        // exactly 2^62, or 4611686018427387904. Fractions are dropped before scaling, which is why
        // 1.5 s gives 1000000000.
        double mNumber;
        const char* mUnit;
        bool mOk;
        int64_t mResult;
    } cases[] = {
        {1.9, "ns", true, 1},
        {1.5, "s", true, 1000000000},
        {9223372036854775807.0 / 2, "ns", true, 4611686018427387904},
        {9223372036854775808.0, "ns", false, 0}, // 2^63 itself does not fit
        {9223372036.0, "s", true, 9223372036000000000},
        {9223372037.0, "s", false, 0},
        {-9223372037.0, "s", false, 0},
        {-1e30, "ns", false, 0},
        {5, "min", false, 0},
    };
    for (const auto& c : cases)
    {
        std::ostringstream out;
        int64_t result = 0;
        EXPECT_EQ(PerfLogger::ToNanoseconds(c.mNumber, c.mUnit, result, out), c.mOk) << c.mNumber << c.mUnit;
        // The result is compared only on success; these cases set no rule for its value after a
        // failure. A failure must write a message, and rfind with position 0 checks just that the
        // text starts with the common prefix.
        if (c.mOk)
        {
            EXPECT_EQ(result, c.mResult) << c.mNumber << c.mUnit;
            EXPECT_EQ(out.str(), "");
        }
        else
            EXPECT_EQ(out.str().rfind("PerfLogger error: ", 0), 0u) << out.str();
    }
}

TEST(PerfConf, RangeNumbersIgnoreProcessLocale)
{
    const char* const kCommaLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
    // Copied into a string because later setlocale calls may overwrite the storage behind the
    // returned pointer.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* chosen = nullptr;
    for (const char* name : kCommaLocales)
        if (std::setlocale(LC_NUMERIC, name))
        {
            chosen = name;
            break;
        }
    // In this branch each setlocale call has failed and changed nothing, so there is no locale to
    // restore before skipping.
    if (!chosen)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // With a decimal comma active, functions such as strtod stop at the dot and would read 12 from
    // "12.5%", leaving ".5%" as the unit. The expected 0.125 needs a parser that does not follow
    // the locale.
    const PerfLoggerConf conf = Parse("PERF_HISTO dsp\n", {{"PERF_HISTO_MIN", "12.5%"}, {"PERF_HISTO_MAX", "87.5%"}});
    // The locale belongs to the whole process, so it is put back before the checks and before
    // other tests run.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_FLOAT_EQ(conf.mRatioMin, 0.125f);
    EXPECT_FLOAT_EQ(conf.mRatioMax, 0.875f);
}

// ---------------------------------------------------------------------------
// Recording

namespace
{
// A probe with its own buffer index, outside any logger.
struct StandaloneProbe
{
    explicit StandaloneProbe(std::vector<std::string> names, bool enabled = true)
        : mProbe(std::move(names), enabled, &mActive)
    {}
    // Declared before mProbe because the probe receives its address. Members are built in
    // declaration order and destroyed in reverse, so the index exists for the whole life of the
    // probe. Tests write to it to choose the buffer that is recorded into.
    std::atomic<uint32_t> mActive{0};
    PerfProbe mProbe;
};

// Builds settings without checking them, so tests can pass reversed limits or impossible sizes on
// purpose. Durations are in nanoseconds and ratios are fractions; the Ascii charset keeps the
// expected drawings readable.
PerfLoggerConf HistogramConf(int32_t bars, int64_t durationMin, int64_t durationMax, float ratioMin = 0.0f,
                             float ratioMax = 1.0f, int32_t height = 4, int32_t charset = Veloran::kPerfCharsetAscii)
{
    PerfLoggerConf conf;
    conf.mNbBars = bars;
    conf.mHistoHeight = height;
    conf.mDurationMin = durationMin;
    conf.mDurationMax = durationMax;
    conf.mRatioMin = ratioMin;
    conf.mRatioMax = ratioMax;
    conf.mCharset = charset;
    return conf;
}
} // namespace

TEST(PerfProbe, EmptyRecords)
{
    StandaloneProbe p({"a"});
    PerfProbe::Stats s = p.mProbe.GetStats(0, 0);
    EXPECT_FALSE(s.mRatio);
    // An empty record holds the largest possible minimum, so that the first value recorded is
    // taken as the new minimum.
    EXPECT_EQ(s.mMinNs, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(s.mMaxNs, 0);
    EXPECT_EQ(s.mTotalNs, 0);
    EXPECT_EQ(s.mCount, 0u);
    EXPECT_EQ(p.mProbe.GetUnitName(), std::string("us"));
    // Factor from nanoseconds to the printed unit: 5000 ns times 0.001 is 5 us.
    EXPECT_DOUBLE_EQ(Inside(p.mProbe).GetCalibration(), 0.001);
}

TEST(PerfProbe, DurationStatistics)
{
    StandaloneProbe p({"a", "b"});
    // The smallest value is in the middle, so a record that just kept the first or last value as
    // its minimum would fail.
    for (int64_t v : {7000, 5000, 9000})
        p.mProbe.Record(0, v);
    const PerfProbe::Stats s = p.mProbe.GetStats(0, 0);
    EXPECT_FALSE(s.mRatio);
    EXPECT_EQ(s.mMinNs, 5000);
    EXPECT_EQ(s.mMaxNs, 9000);
    EXPECT_EQ(s.mTotalNs, 21000);
    EXPECT_EQ(s.mCount, 3u);
    // GetStats takes the buffer first and the measure second. The other measure and the other
    // buffer must both remain empty.
    EXPECT_EQ(p.mProbe.GetStats(0, 1).mCount, 0u);
    EXPECT_EQ(p.mProbe.GetStats(1, 0).mCount, 0u);
}

TEST(PerfProbe, RatioStatistics)
{
    StandaloneProbe p({"load"});
    // A reference above zero turns the measure into a ratio: each value is divided by 1000, so the
    // four below become 0.5, 1.5, 1.0 and 0.25, with a sum of 3.25.
    p.mProbe.SetReference(0, 1000);
    for (int64_t v : {500, 1500, 1000, 250})
        p.mProbe.Record(0, v);
    const PerfProbe::Stats s = p.mProbe.GetStats(0, 0);
    EXPECT_TRUE(s.mRatio);
    EXPECT_DOUBLE_EQ(s.mMinRatio, 0.25);
    EXPECT_DOUBLE_EQ(s.mMaxRatio, 1.5);
    EXPECT_DOUBLE_EQ(s.mTotalRatio, 3.25);
    EXPECT_EQ(s.mCount, 1u); // only 1500 is above 100 %; exactly 100 % is not
    // In ratio form mCount holds the values above 100 %, so the number of recorded values has its
    // own field.
    EXPECT_EQ(s.mValueCount, 4u);
}

TEST(PerfProbe, ReferenceChangeStartsFreshRecord)
{
    StandaloneProbe p({"load"});
    // This duration must vanish when the reference is set, since nanoseconds and ratios cannot
    // share one minimum, maximum or total.
    p.mProbe.Record(0, 100);
    p.mProbe.SetReference(0, 2000);
    PerfProbe::Stats s = p.mProbe.GetStats(0, 0);
    EXPECT_TRUE(s.mRatio);
    EXPECT_EQ(s.mValueCount, 0u);
    EXPECT_EQ(s.mMinRatio, std::numeric_limits<double>::max());

    p.mProbe.Record(0, 1000);
    p.mProbe.SetReference(0, 4000); // same form: the record goes on
    p.mProbe.Record(0, 1000);
    s = p.mProbe.GetStats(0, 0);
    EXPECT_EQ(s.mValueCount, 2u);
    // Each value keeps the ratio it had when it was recorded: 1000 / 2000 + 1000 / 4000 = 0.75.
    // Changing the reference does not rescale earlier values.
    EXPECT_DOUBLE_EQ(s.mTotalRatio, 0.75);

    // A reference of zero returns the measure to durations and starts an empty record again.
    p.mProbe.SetReference(0, 0);
    s = p.mProbe.GetStats(0, 0);
    EXPECT_FALSE(s.mRatio);
    EXPECT_EQ(s.mCount, 0u);
    EXPECT_EQ(s.mMinNs, std::numeric_limits<int64_t>::max());
}

TEST(PerfProbe, RecordsIntoActiveBufferOnly)
{
    StandaloneProbe p({"a"});
    p.mProbe.Record(0, 10);
    // Plays the part of a buffer switch; the probe must read the index at each Record.
    p.mActive = 1;
    p.mProbe.Record(0, 20);
    p.mProbe.Record(0, 30);
    EXPECT_EQ(p.mProbe.GetStats(0, 0).mCount, 1u);
    EXPECT_EQ(p.mProbe.GetStats(1, 0).mCount, 2u);
    EXPECT_EQ(p.mProbe.GetStats(1, 0).mMinNs, 20);

    // Preparing a buffer empties it in the form the reference asks for.
    p.mProbe.SetReference(0, 100);
    // Buffer 1 is the active one here. Buffer 0 still holds the duration 10, so the call has to
    // clear that value as well as change the form.
    p.mProbe.PrepareBuffer(0);
    EXPECT_TRUE(p.mProbe.GetStats(0, 0).mRatio);
    EXPECT_EQ(p.mProbe.GetStats(0, 0).mValueCount, 0u);
}

TEST(PerfProbe, DisabledProbeOnlyClearsInterval)
{
    StandaloneProbe p({"a"}, false);
    // An interval left half done is simulated by writing both fields directly. Record must reset
    // them even though the probe is disabled, but must leave the statistics alone.
    Inside(p.mProbe).GetMeasure(0).mStart = 42;
    Inside(p.mProbe).GetMeasure(0).mAccumulatedNs = 1234;
    p.mProbe.Record(0, 5000);
    EXPECT_EQ(p.mProbe.GetStats(0, 0).mCount, 0u);
    EXPECT_EQ(Inside(p.mProbe).GetMeasure(0).mStart, 0u);
    EXPECT_EQ(Inside(p.mProbe).GetMeasure(0).mAccumulatedNs, 0u);
}

TEST(PerfProbe, IntervalsAccumulateThenRecord)
{
    StandaloneProbe p({"a"});
    p.mProbe.BeginInterval(0);
    p.mProbe.EndInterval(0);
    // The real interval may last zero nanoseconds on a coarse clock, so a known amount is added.
    // The check after RecordAccumulated compares with the value read here, not with a fixed
    // duration.
    Inside(p.mProbe).GetMeasure(0).mAccumulatedNs += 1000;
    const uint64_t accumulated = Inside(p.mProbe).GetMeasure(0).mAccumulatedNs;
    EXPECT_GE(accumulated, 1000u);
    p.mProbe.RecordAccumulated(0);
    EXPECT_EQ(p.mProbe.GetStats(0, 0).mTotalNs, static_cast<int64_t>(accumulated));
    EXPECT_EQ(Inside(p.mProbe).GetMeasure(0).mAccumulatedNs, 0u);
    // Expects one tick to equal one nanosecond.
    EXPECT_EQ(p.mProbe.TicksToNanoseconds(2500), 2500u);
}

TEST(PerfProbe, OutOfRangeIndexIsIgnored)
{
    StandaloneProbe p({"a"});
    // With one measure, 0 is the only valid index, so this is one past the end. The calls that
    // follow go further out, and none of them may touch measure 0.
    p.mProbe.Record(1, 10);
    p.mProbe.SetReference(7, 10);
    p.mProbe.BeginInterval(3);
    p.mProbe.EndInterval(3);
    p.mProbe.RenameMeasure(5, "x");
    EXPECT_EQ(p.mProbe.GetStats(0, 0).mCount, 0u);
    EXPECT_EQ(Inside(p.mProbe).GetMeasureName(5), "");
}

TEST(PerfProbe, HistogramLimitsAreRepaired)
{
    // Reversed limits are swapped, and equal ones are widened so that the range can be divided
    // into bars: 0.3 to 0.3 becomes 0.3 to 1.3, and 700 to 700 becomes 700 to 701. At INT64_MAX
    // the upper limit cannot grow, so the lower one moves down by one. Bars are clamped to 1 to 20
    // and the height to at least 1.
    const struct
    {
        PerfLoggerConf mConf;
        float mRatioMin, mRatioMax;
        int64_t mDurationMin, mDurationMax;
        int32_t mBars, mHeight;
    } cases[] = {
        {HistogramConf(10, 0, 100, 0.5f, 0.2f), 0.2f, 0.5f, 0, 100, 10, 4},
        {HistogramConf(10, 0, 100, 0.3f, 0.3f), 0.3f, 1.3f, 0, 100, 10, 4},
        {HistogramConf(10, 500, 200), 0.0f, 1.0f, 200, 500, 10, 4},
        {HistogramConf(10, 700, 700), 0.0f, 1.0f, 700, 701, 10, 4},
        {HistogramConf(10, INT64_MAX, INT64_MAX), 0.0f, 1.0f, INT64_MAX - 1, INT64_MAX, 10, 4},
        {HistogramConf(25, 0, 100, 0.0f, 1.0f, 0), 0.0f, 1.0f, 0, 100, 20, 1},
        {HistogramConf(-2, 0, 100), 0.0f, 1.0f, 0, 100, 1, 4},
    };
    for (const auto& c : cases)
    {
        StandaloneProbe p({"a"});
        p.mProbe.SetHistogram(0, c.mConf);
        const PerfProbe::HistogramSettings& h = Inside(p.mProbe).GetHistogramSettings();
        EXPECT_TRUE(Inside(p.mProbe).IsHistogramOn());
        EXPECT_FLOAT_EQ(h.mRatioMin, c.mRatioMin);
        EXPECT_FLOAT_EQ(h.mRatioMax, c.mRatioMax);
        EXPECT_EQ(h.mDurationMin, c.mDurationMin);
        EXPECT_EQ(h.mDurationMax, c.mDurationMax);
        EXPECT_EQ(h.mNbBars, c.mBars);
        EXPECT_EQ(h.mHeight, c.mHeight);
    }
}

TEST(PerfProbe, DurationHistogramBins)
{
    const struct
    {
        int64_t mValue;
        // Slots 0 to 19 are for bars, 20 counts values at or above the maximum and 21 those below
        // the minimum. With ten bars over 0 to 1000 each bar is 100 wide, so 550 falls in bar 5
        // and 1000 already counts as overflow.
        int mBin;
    } cases[] = {{-1, 21}, {0, 0}, {99, 0}, {100, 1}, {550, 5}, {999, 9}, {1000, 20}, {5000, 20}};
    for (const auto& c : cases)
    {
        StandaloneProbe p({"other", "dsp"});
        p.mProbe.SetHistogram(1, HistogramConf(10, 0, 1000));
        p.mProbe.Record(0, c.mValue); // not the histogram measure
        p.mProbe.Record(1, c.mValue);
        // Starts with all counts at zero, so comparing the whole set also shows that no other slot
        // was touched.
        PerfProbe::Bins expected{};
        expected[c.mBin] = 1;
        EXPECT_EQ(p.mProbe.GetBins(0), expected) << c.mValue;
    }
}

TEST(PerfProbe, HistogramBinsAtExtremeRanges)
{
    // The widest duration range: offsets do not overflow.
    StandaloneProbe p({"dsp"});
    // The width of this range is 2^64 - 1, which does not fit in int64_t, so a signed subtraction
    // of the limits would overflow.
    p.mProbe.SetHistogram(0, HistogramConf(20, INT64_MIN, INT64_MAX));
    p.mProbe.Record(0, INT64_MAX - 1);
    p.mProbe.Record(0, INT64_MIN);
    p.mProbe.Record(0, 0);
    const PerfProbe::Bins bins = p.mProbe.GetBins(0);
    // INT64_MAX - 1 is the largest value below the excluded maximum, so it belongs in the last bar
    // and not in the overflow slot.
    EXPECT_EQ(bins[19], 1u);
    EXPECT_EQ(bins[0], 1u);
    // Zero lies 2^63 above the minimum, just over half of the width, so 20 bars put it in bar 10.
    EXPECT_EQ(bins[10], 1u);
}

TEST(PerfProbe, RatioHistogramBins)
{
    const struct
    {
        int64_t mValue; // against a reference of 1000
        int mBin;
    } cases[] = {{50, 21}, {249, 21}, {250, 0}, {499, 0}, {500, 1}, {999, 2}, {1000, 20}, {3000, 20}};
    for (const auto& c : cases)
    {
        StandaloneProbe p({"load"});
        // Three bars over 0.25 to 1.0 are 0.25 wide each: 499 gives 0.499 and bar 0, 500 gives bar
        // 1, and 1000 reaches the excluded maximum. The duration limits are not used once the
        // reference makes this a ratio.
        p.mProbe.SetHistogram(0, HistogramConf(3, 0, 1000, 0.25f, 1.0f));
        p.mProbe.SetReference(0, 1000);
        p.mProbe.Record(0, c.mValue);
        PerfProbe::Bins expected{};
        expected[c.mBin] = 1;
        EXPECT_EQ(p.mProbe.GetBins(0), expected) << c.mValue;
    }
}

// ---------------------------------------------------------------------------
// Printing

TEST(PerfPrint, DurationLine)
{
    StandaloneProbe p({"dsp", "unused", "x"});
    for (int64_t v : {5000, 7000, 9000})
        p.mProbe.Record(0, v);
    // One nanosecond short of 2000 us, and it must print as 1999us: values are cut, not rounded.
    p.mProbe.Record(2, 1999999);
    std::ostringstream out;
    // The last argument is the width to which names are padded, here 6. The measure named "unused"
    // has no values and gets no line, and duration lines carry no colour codes even with colours
    // on.
    EXPECT_TRUE(PerfLogger::PrintStats(out, p.mProbe, 0, true, 6));
    EXPECT_EQ(out.str(), "dsp   | Avg: 7us, Min: 5us, Max: 9us, N: 3.\n"
                         "x     | Avg: 1999us, Min: 1999us, Max: 1999us, N: 1.\n");
}

TEST(PerfPrint, NothingRecordedWritesNothing)
{
    StandaloneProbe p({"dsp", "load"});
    // Makes the second measure a ratio, so both forms of an empty record are covered.
    p.mProbe.SetReference(1, 1000);
    std::ostringstream out;
    EXPECT_FALSE(PerfLogger::PrintStats(out, p.mProbe, 0, true, 4));
    EXPECT_EQ(out.str(), "");
}

TEST(PerfPrint, RatioLineColours)
{
    const std::string reset = kEsc + "[0m";
    // The colour follows the maximum: red at 100.0, yellow at 40.0, green at 10.0 and none at 6.0.
    // The rows at 100, 40 and 10 show that those values already take the stronger colour.
    const struct
    {
        int64_t mMaxValue; // the largest of the values, against a reference of 1000
        bool mColors;
        std::string mColour;
        std::string mMaxText;
    } cases[] = {
        {1200, true, kEsc + "[1;31m", "120.0"},
        {1000, true, kEsc + "[1;31m", "100.0"},
        {500, true, kEsc + "[1;33m", "50.0"},
        {400, true, kEsc + "[1;33m", "40.0"},
        {150, true, kEsc + "[1;32m", "15.0"},
        {100, true, kEsc + "[1;32m", "10.0"},
        {60, true, "", " 6.0"},
        {1200, false, "", "120.0"},
    };
    for (const auto& c : cases)
    {
        StandaloneProbe p({"load"});
        p.mProbe.SetReference(0, 1000);
        p.mProbe.Record(0, 50);
        p.mProbe.Record(0, c.mMaxValue);
        std::ostringstream out;
        EXPECT_TRUE(PerfLogger::PrintStats(out, p.mProbe, 0, c.mColors, 5));
        std::ostringstream avg;
        avg << std::fixed;
        avg.precision(1);
        avg.width(4);
        // The average of two ratios against 1000: with 50 and 1200 it is 1250 / 2000, printed as
        // 62.5. Width 4 pads small results, so 5.5 gets a leading blank.
        avg << (50 + c.mMaxValue) / 2000.0 * 100.0;
        // With colours on, the reset code is written even when no colour was chosen, as in the row
        // for 60.
        const std::string r = c.mColors ? reset : "";
        // A maximum of exactly 1000 is printed in red, yet the count of values above 100 % stays
        // 0.
        const std::string expected = c.mColour + "load " + r + "| Avg: " + avg.str() +
                                     "%, Min:  5.0%, Max: " + c.mColour + c.mMaxText + r +
                                     "%. >100%: " + (c.mMaxValue > 1000 ? "1" : "0") + ", N: 2.\n";
        EXPECT_EQ(out.str(), expected) << c.mMaxValue;
    }
}

TEST(PerfPrint, LeavesStreamSettingsAlone)
{
    StandaloneProbe p({"load"});
    p.mProbe.SetReference(0, 1000);
    p.mProbe.Record(0, 333);
    std::ostringstream out;
    // Printing 33.3% needs fixed notation with one decimal, and the caller's stream must get its
    // own flags and precision back afterwards.
    const auto flags = out.flags();
    const auto precision = out.precision();
    PerfLogger::PrintStats(out, p.mProbe, 0, false, 0);
    EXPECT_EQ(out.flags(), flags);
    EXPECT_EQ(out.precision(), precision);
}

TEST(PerfPrint, StatsIncludeHistogram)
{
    StandaloneProbe p({"dsp"});
    // Two bars of 1 us each: 100 and 200 ns go to the first, 1500 ns to the second. The average of
    // 600 ns is cut to 0us.
    p.mProbe.SetHistogram(0, HistogramConf(2, 0, 2000));
    p.mProbe.Record(0, 100);
    p.mProbe.Record(0, 200);
    p.mProbe.Record(0, 1500);
    std::ostringstream out;
    EXPECT_TRUE(PerfLogger::PrintStats(out, p.mProbe, 0, false, 3));
    EXPECT_EQ(out.str(), "dsp| Avg: 0us, Min: 0us, Max: 1us, N: 3.\n"
                         "dsp:\n"
                         "  2|  |    |\n"
                         "   |  | |  |\n"
                         "us | 0 1 2 |\n");
}

TEST(PerfPrint, Histograms)
{
    // Builds bin counts from pairs of index and count, leaving the rest at zero. Index 20 is the
    // overflow slot and 21 the underflow slot, drawn at the right and left edges.
    auto bins = [](std::initializer_list<std::pair<int, uint32_t>> counts) {
        PerfProbe::Bins b{};
        for (const auto& [index, count] : counts)
            b[index] = count;
        return b;
    };
    // The height is an upper limit: a largest bin of 2 uses two rows even when four are allowed.
    // With 8 and 6 over two rows each row stands for 4 values, so the second bar fills the bottom
    // row and half of the top one. A count of 1 against 20 still shows the smallest glyph.
    const struct
    {
        const char* mLabel;
        PerfLoggerConf mConf;
        PerfProbe::Bins mBins;
        bool mRatio;
        std::string mName;
        std::string mExpected;
    } cases[] = {
        {"largest bin 2, height 4: two rows of one value", HistogramConf(2, 0, 2000), bins({{0, 2}, {1, 1}}), false,
         "dsp",
         "dsp:\n"
         "  2|  |    |\n"
         "   |  | |  |\n"
         "us | 0 1 2 |\n"},
        {"underflow and overflow bars, no name", HistogramConf(2, 0, 2000), bins({{21, 1}, {20, 1}}), false, "",
         "  1||     ||\n"
         "us | 0 1 2 |\n"},
        {"ratio labels", HistogramConf(4, 0, 1000, 0.0f, 1.0f, 4), bins({{3, 1}}), true, "load",
         "load:\n"
         " 1|                |||    |\n"
         "% |   0   25  50  75 100  |\n"},
        {"even label width", HistogramConf(1, 10000, 20000), bins({{0, 1}}), false, "",
         "  1|   ||   |\n"
         "us |  10 20 |\n"},
        {"partial glyphs, at least one on the bottom row",
         HistogramConf(2, 0, 2000, 0, 1, 1, Veloran::kPerfCharsetFillBlock), bins({{0, 20}, {1, 1}}), false, "",
         " 20|  \u2588 \u2581  |\n"
         "us | 0 1 2 |\n"},
        {"shaded glyph in the middle of a row", HistogramConf(2, 0, 2000, 0, 1, 2, Veloran::kPerfCharsetShaded),
         bins({{0, 8}, {1, 6}}), false, "",
         "  8|  \u2588 \u2592  |\n"
         "   |  \u2588 \u2588  |\n"
         "us | 0 1 2 |\n"},
        {"empty bins", HistogramConf(2, 0, 2000), bins({}), false, "dsp", ""},
    };
    for (const auto& c : cases)
    {
        StandaloneProbe p({"m"});
        p.mProbe.SetHistogram(0, c.mConf);
        std::ostringstream out;
        // An empty expected drawing also means that the call must return false. The heading comes
        // from the name argument, not from the measure's own name "m", and an empty name leaves
        // the heading out.
        EXPECT_EQ(p.mProbe.PrintHistogram(out, c.mBins, c.mName, c.mRatio), !c.mExpected.empty()) << c.mLabel;
        EXPECT_EQ(out.str(), c.mExpected) << c.mLabel;
    }
}

// ---------------------------------------------------------------------------
// The logger and its probes

TEST(PerfLoggerLife, DisabledProbeRecordsNothingAndStartsNoPrinter)
{
    ScopedPerfEnv env(Env{});
    // A probe joins a logger that already exists, so one left over from another test would make
    // the checks below meaningless.
    ASSERT_FALSE(CSingleton<PerfLogger>::IsCreated());
    {
        PerfLogger::ProbePtr probe = PerfLogger::Probe({"dsp"});
        ASSERT_TRUE(CSingleton<PerfLogger>::IsCreated());
        PerfLogger* logger = CSingleton<PerfLogger>::GetInstance();
        EXPECT_FALSE(Inside(*logger).IsPrinterRunning());
        EXPECT_EQ(Inside(*logger).GetProbeCount(), 1u);
        EXPECT_FALSE(Inside(*probe).IsEnabled());
        probe->Record(0, 1000);
        EXPECT_EQ(probe->GetStats(Inside(*logger).GetActiveBuffer(), 0).mCount, 0u);
    }
    // Leaving the block released the only probe, and the logger goes with it; its raw pointer is
    // no longer usable.
    EXPECT_FALSE(CSingleton<PerfLogger>::IsCreated());
    EXPECT_EQ(Veloran::TestAccess<CRefCountedSingleton<PerfLogger>>::GetRefCount(), 0);
}

TEST(PerfLoggerLife, EnabledLoggerPrintsAndLastProbeTakesItAlong)
{
    ScopedPerfEnv env(Env{{"PERF_LOGGER", "1"}});
    ScopedPrinterOutput output;
    PerfLogger::ProbePtr first = PerfLogger::Probe({"dsp"});
    PerfLogger* logger = CSingleton<PerfLogger>::GetInstance();
    EXPECT_TRUE(Inside(*logger).IsPrinterRunning());
    EXPECT_TRUE(Inside(*first).IsEnabled());
    {
        PerfLogger::ProbePtr second = PerfLogger::Probe({"voices", "x"});
        // Both probes share one logger, and releasing the second must leave the logger alive for
        // the first.
        EXPECT_EQ(CSingleton<PerfLogger>::GetInstance(), logger);
        EXPECT_EQ(Inside(*logger).GetProbeCount(), 2u);
    }
    EXPECT_TRUE(CSingleton<PerfLogger>::IsCreated());
    EXPECT_EQ(Inside(*logger).GetProbeCount(), 1u);

    first->Record(0, 5000);
    first->Record(0, 9000);
    // Rounds are run directly so that the test does not wait for the printer's period.
    logger->PrintRound();
    logger->PrintRound();
    // The destructor wakes the printer instead of waiting for the end of its period.
    first.reset();
    // The logger pointer dangles from here on. The printer has ended as well, so its text can be
    // read without a lock.
    EXPECT_FALSE(CSingleton<PerfLogger>::IsCreated());
    // The printer's own round may have split the two values between the buffers.
    std::vector<std::string> lines;
    std::istringstream text(output.Text());
    for (std::string line; std::getline(text, line);)
        if (line.rfind("dsp", 0) == 0)
            lines.push_back(line);
    if (lines.size() == 1)
        EXPECT_EQ(lines[0], "dsp| Avg: 7us, Min: 5us, Max: 9us, N: 2.");
    else
        EXPECT_EQ(lines, (std::vector<std::string>{"dsp| Avg: 5us, Min: 5us, Max: 5us, N: 1.",
                                                   "dsp| Avg: 9us, Min: 9us, Max: 9us, N: 1."}))
            << output.Text();
}

TEST(PerfLoggerLife, HistogramTurnedOnForNamedMeasure)
{
    // The limits are reversed on purpose, to show that the repair also applies to settings from
    // the environment. PERF_LOGGER is empty, so the histogram is set up even though the logger is
    // disabled.
    ScopedPerfEnv env(Env{{"PERF_HISTO", "dsp total"}, {"PERF_HISTO_MIN", "20%"}, {"PERF_HISTO_MAX", "10%"}});
    PerfLogger::ProbePtr with = PerfLogger::Probe({"voices", "dsp total"});
    PerfLogger::ProbePtr without = PerfLogger::Probe({"voices"});
    EXPECT_TRUE(Inside(*with).IsHistogramOn());
    EXPECT_EQ(Inside(*with).GetHistogramIndex(), 1u);
    EXPECT_FLOAT_EQ(Inside(*with).GetHistogramSettings().mRatioMin, 0.1f);
    EXPECT_FLOAT_EQ(Inside(*with).GetHistogramSettings().mRatioMax, 0.2f);
    EXPECT_FALSE(Inside(*without).IsHistogramOn());
}

TEST(PerfLoggerLife, ReleasingNullProbeIsHarmless)
{
    // Must neither fail nor create the logger as a side effect.
    PerfLogger::ReleaseProbe(nullptr);
    EXPECT_FALSE(CSingleton<PerfLogger>::IsCreated());
}

// Recording on one thread while the printer switches and reads buffers (run under ThreadSanitizer in CI).
TEST(PerfLoggerLife, RecordingWhilePrinting)
{
    ScopedPerfEnv env(Env{{"PERF_LOGGER", "1"},
                          {"PERF_HISTO", "load"},
                          {"PERF_HISTO_MIN", "0%"},
                          {"PERF_HISTO_MAX", "100%"},
                          {"PERF_HISTO_CHARSET", "Ascii"},
                          {"PERF_LOGGER_COLOR", "0"}});
    ScopedPrinterOutput output;
    PerfLogger::ProbePtr probe = PerfLogger::Probe({"dsp", "load"});
    PerfLogger* logger = CSingleton<PerfLogger>::GetInstance();
    std::atomic<bool> done{false};
    std::thread audio([&] {
        probe->SetReference(1, 1000);
        for (int i = 0; i < 20000; ++i)
        {
            probe->Record(0, 1000 + i % 100);
            // Against a reference of 1000 these values give ratios from 0 to 1.499, so both the
            // bars and the overflow slot are filled.
            probe->Record(1, i % 1500);
            // Sets the same reference again, so the record continues while the printer may be
            // switching buffers.
            if (i % 5000 == 0)
                probe->SetReference(1, 1000);
        }
        done = true;
    });
    for (int round = 0; round < 5; ++round)
        logger->PrintRound();
    // The thread uses the probe and the flag by reference, so it must end before either goes away.
    audio.join();
    // Prints what was recorded after the last concurrent round.
    logger->PrintRound();
    probe.reset();
    EXPECT_FALSE(CSingleton<PerfLogger>::IsCreated());
    const std::string text = output.Text();
    EXPECT_TRUE(done);
    // "dsp" is padded to the width of "load", hence the blank after it.
    EXPECT_NE(text.find("dsp "), std::string::npos) << text;
    EXPECT_NE(text.find("load| Avg: "), std::string::npos) << text;
}
