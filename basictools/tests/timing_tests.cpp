/*
 * Checks the tick arithmetic, level filter, message text and clock of CTiming. Ticks are 100 ns
 * long, so 10 make a microsecond and 10000 a millisecond. Tables drive the conversions, and a
 * derived probe moves the stored start back so that elapsed time can be checked without sleeping.
 */
#include "basictools/Timing.h"

#include <gtest/gtest.h>

using Veloran::CTiming;

namespace
{
// Lets a test put the start in the past.
class TimingProbe : public CTiming
{
public:
    using CTiming::CTiming;
    void SetStart(int64_t ticks) { mStart = ticks; }
    int64_t GetStart() const { return mStart; }
    int64_t GetStop() const { return mStop; }
};

struct TicksCase
{
    int64_t mTicks;
    bool mMilliseconds;
    int64_t mExpected;
};

// Integer division drops the rest: 1539999 ticks / 10000 is 153.9999 and shows as 153.
const TicksCase kTicksCases[] = {
    {4000, true, 0}, // 0.4 ms shows as 0 ms
    {9999, true, 0},  {10000, true, 1},     {1539999, true, 153}, {0, true, 0}, {9, false, 0},
    {15, false, 1},   {12345, false, 1234}, {-15, false, -1}, // a clock stepped backwards still truncates toward zero
    {-9999, true, 0},
};
} // namespace

TEST(Timing, TicksToUnitTruncates)
{
    for (const TicksCase& c : kTicksCases)
        EXPECT_EQ(CTiming::TicksToUnit(c.mTicks, c.mMilliseconds), c.mExpected)
            << c.mTicks << (c.mMilliseconds ? " ms" : " us");
}

TEST(Timing, OnlyLevelsOneToThreeLog)
{
    const struct
    {
        int mLevel;
        bool mLogs;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {2, true}, {3, true}, {4, false}, {6, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CTiming::LogsAtLevel(c.mLevel), c.mLogs) << c.mLevel;
}

TEST(Timing, UnitNameAndLogText)
{
    CTiming ms("Read Parameter XML desc.xml", 2, true);
    EXPECT_EQ(ms.GetUnitName(), "ms");
    EXPECT_EQ(ms.GetLogText(153), "Read Parameter XML desc.xml : 153 ms");
    CTiming us("query", 1, false);
    EXPECT_EQ(us.GetUnitName(), "micros");
    EXPECT_EQ(us.GetLogText(0), "query : 0 micros");
}

TEST(Timing, GetElapsedStoresStopAndMeasuresFromStart)
{
    TimingProbe timing("op", 0, true);
    EXPECT_EQ(timing.GetStop(), 0);
    // Start two seconds ago: at least 2000 ms have passed, whatever the machine's speed.
    timing.SetStart(CTiming::Now() - 20000000);
    const int64_t elapsed = timing.GetElapsed();
    EXPECT_GE(elapsed, 2000);
    EXPECT_GE(timing.GetStop() - timing.GetStart(), 20000000);
    // The stop tick stored by GetElapsed is the one it measured with, so converting the stored
    // pair again must give the same number.
    EXPECT_EQ(elapsed, CTiming::TicksToUnit(timing.GetStop() - timing.GetStart(), true));
}

TEST(Timing, NowCountsHundredNanosecondsSince1970)
{
    // 2020-01-01 and 2200-01-01 in 100-ns ticks.
    const int64_t now = CTiming::Now();
    // A count from 1601 would be about 11.6 billion seconds larger and break the upper bound; one
    // in microseconds would fall below the lower.
    EXPECT_GT(now, 1577836800LL * 10000000);
    EXPECT_LT(now, 7258118400LL * 10000000);
}

TEST(Timing, EndsQuietlyAtEveryLevel)
{
    for (int level : {-1, 0, 1, 2, 3, 7})
    {
        // Destroyed at the end of each round; the test asserts nothing beyond getting through.
        CTiming timing("scope", level, level % 2 == 0);
    }
}
