/*
 * Checks that lines logged while a RealtimeLog::Scope is alive are held in a queue and reach the
 * log text when RealtimeLog::Drain runs. The tests install a log configuration, then drain and
 * clear once before they start, so that lines left in the queue by earlier code cannot disturb
 * their counts. After that they log inside a scope, drain outside it and compare the captured
 * text.
 */
#include "basictools/Log.h"
#include "basictools/RealtimeLog.h"
#include "basictools/tests/LogTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{
using Veloran::RealtimeLog;

// "process" lets everything from debug up through, while "quiet" starts at error, so an info line
// on "quiet" falls below its threshold.
const char* const kConf = "LogInRelease 1\nLogOutputColors 0\nprocess debug\nquiet error\n";

int Count(const std::string& text, const std::string& piece)
{
    int count = 0;
    // The search moves on by one character, so overlapping matches count: "aa" occurs twice in
    // "aaa".
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// A line logged on a real-time thread waits in the queue; the drain on
// another thread writes it as the logger would have.
TEST(RealtimeLog, LinesOfARealtimeThreadAreWrittenByTheDrain)
{
    logtest::ConfiguredLog log(kConf);
    RealtimeLog::Drain();
    log.Clear();
    std::thread audio([] {
        const RealtimeLog::Scope realtime;
        EXPECT_TRUE(RealtimeLog::IsRealtimeThread());
        VLOG("process", kLogError, "block ", 42, " of ", 7u, " at ", 0.5f, " ", 1.25, " ", true, " ", 'x', " ",
             std::string("text"), " ", static_cast<const char*>(nullptr));
        // Below the channel's threshold: nothing is queued.
        VLOG("quiet", kLogInfo, "never");
    });
    audio.join();
    // The thread has ended, yet nothing is written: logging under the mark must not reach the
    // output by itself.
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(RealtimeLog::Drain(), 1u);
    EXPECT_NE(log.Text().find("| process     | error   | (real-time) block 42 of 7 at 0.5 1.25 1 x text (null)\n"),
              std::string::npos)
        << log.Text();
    EXPECT_EQ(log.Text().find("never"), std::string::npos);
    EXPECT_FALSE(RealtimeLog::IsRealtimeThread());
}

TEST(RealtimeLog, AFullQueueDropsAndTheDrainSaysSoOnce)
{
    logtest::ConfiguredLog log(kConf);
    RealtimeLog::Drain();
    log.Clear();
    {
        const RealtimeLog::Scope realtime;
        // The last 10 lines meet a full queue, because nothing drains while the loop runs.
        for (std::size_t i = 0; i < RealtimeLog::kCapacity + 10; ++i)
            VLOG("process", kLogError, "line ", i);
    }
    // The notice about dropped lines is written as well but is not part of the returned number.
    EXPECT_EQ(RealtimeLog::Drain(), RealtimeLog::kCapacity);
    EXPECT_EQ(Count(log.Text(), "line "), static_cast<int>(RealtimeLog::kCapacity));
    EXPECT_EQ(Count(log.Text(), "10 log lines of the audio thread were dropped"), 1);
    log.Clear();
    // The drop count starts again at zero after it was reported, so an idle drain writes nothing.
    EXPECT_EQ(RealtimeLog::Drain(), 0u);
    EXPECT_EQ(log.Text(), "");
}

TEST(RealtimeLog, LongLinesAreCutAndMarksNest)
{
    logtest::ConfiguredLog log(kConf);
    RealtimeLog::Drain();
    log.Clear();
    {
        const RealtimeLog::Scope outer;
        {
            const RealtimeLog::Scope inner;
        }
        // The end of the inner scope must not clear the mark that the outer one still needs.
        EXPECT_TRUE(RealtimeLog::IsRealtimeThread());
        VLOG("process", kLogError, std::string(1000, 'a'));
    }
    EXPECT_FALSE(RealtimeLog::IsRealtimeThread());
    RealtimeLog::Drain();
    // Count sees overlaps, so exactly one match means a run of exactly kTextSize letters; one
    // letter more would give two.
    EXPECT_EQ(Count(log.Text(), std::string(RealtimeLog::kTextSize, 'a')), 1);
    EXPECT_EQ(Count(log.Text(), std::string(RealtimeLog::kTextSize + 1, 'a')), 0);
}
} // namespace
