/*
 * Checks the logger from its conf-file grammar to the lines it writes, through the process-wide
 * CLog singleton. A typical test writes a conf file into a temporary folder, lets InitLog read it
 * while the console is captured, logs a few messages and compares the text that reached the
 * console, a file or a listener. The fixture destroys the singleton before and after a test,
 * because thresholds, the listener and the redirection of std::cout belong to that one object. Log
 * files are read back after the instance is gone. Later groups cover the assertion helpers,
 * logging from several threads, and the counted start-up and release used by plug-in instances.
 */
#include "LogTestSupport.h"
#include "basictools/AssertCheck.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/testing/AllocationCounter.h"
#include "basictools/tests/Inside.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <thread>
#include <vector>

using logtest::CerrCapture;
using logtest::ConfiguredLog;
using logtest::EnvGuard;
using logtest::ReadFile;
using logtest::TempDir;
using logtest::WriteFile;
using Veloran::Inside;

namespace
{
using Channels = std::map<std::string, int, std::less<>>;

// One conf text with the thresholds and the console output it must give. A threshold is a level
// number from 0 (debug) to 6 (assert); a message passes when its level is at least the threshold
// of its channel.
struct GrammarCase
{
    const char* name;
    std::string content;
    Channels channels;
    std::string messages; // everything the parse writes to the console
};

// Exactly the length at which the parser cuts a line, so the expected warning holds this string
// and nothing of the text after it.
const std::string kLong255(255, 'a');

std::vector<GrammarCase> GrammarCases()
{
    // Order matters inside a conf text: in the second row "gui error" keeps 4 because it stands
    // before DebugAllFlag 1, while "process error" after it becomes 0. Flag lines are echoed with
    // their raw text even when the value counts as 0, as "abc" and "-3" do; "2x" counts as 2 and
    // switches the flag on. An unknown level name still creates the channel, with threshold 4.
    return {
        {"first line for a channel wins", "gui debug\ngui error\n", {{"gui", 0}}, ""},
        {"debug-all affects only later lines",
         "gui error\nDebugAllFlag 1\nprocess error\n",
         {{"gui", 4}, {"process", 0}},
         "## DebugAllFlag : 1\n"},
        {"debug-all of letters is 0", "DebugAllFlag abc\ngui info\n", {{"gui", 1}}, "## DebugAllFlag : abc\n"},
        {"debug-all out of range is 0",
         "DebugAllFlag 99999999999\ngui info\n",
         {{"gui", 1}},
         "## DebugAllFlag : 99999999999\n"},
        {"debug-all negative", "DebugAllFlag -3\ngui info", {{"gui", 1}}, "## DebugAllFlag : -3\n"},
        {"debug-all with trailing text", "DebugAllFlag 2x\ngui error\n", {{"gui", 0}}, "## DebugAllFlag : 2x\n"},
        {"comment marker after blanks is a word", "  // note\n", {{"//", 4}}, "Log level note not existing.\n"},
        {"comments and blank lines", "//gui debug\n#gui debug\n \t \n\n//\n#\n", {}, ""},
        {"hash after a blank is a word", " #x debug\n", {{"#x", 0}}, ""},
        {"performance keys with many words are silent", "PERF_HISTO a b c\nPERF_X 1\n", {}, ""},
        {"three words are not well-formed",
         "gui debug extra\n",
         {},
         "## WARNING : this line is ignored as not well-formed gui debug extra\n"},
        {"one word is not well-formed", "  gui\n", {}, "## WARNING : this line is ignored as not well-formed   gui\n"},
        {"tabs, CRLF and trailing blanks",
         "gui\tdebug\r\ndescription   warning  \r\n\r\n",
         {{"gui", 0}, {"description", 3}},
         ""},
        {"unknown level", "gui verbose\n", {{"gui", 4}}, "Log level verbose not existing.\n"},
        {"level names are case-sensitive", "gui Debug\n", {{"gui", 4}}, "Log level Debug not existing.\n"},
        {"channel names are case-sensitive", "GUI info\ngui error\n", {{"GUI", 1}, {"gui", 4}}, ""},
        {"every level name",
         "a debug\nb info\nc notice\nd warning\ne error\nf except\ng assert\n",
         {{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}, {"e", 4}, {"f", 5}, {"g", 6}},
         ""},
        // A long line is cut at 255 characters and its rest is not read as another line.
        {"long line is cut and its rest skipped",
         kLong255 + " evil debug\ngui info\n",
         {{"gui", 1}},
         "## WARNING : this line is ignored as not well-formed " + kLong255 + "\n"},
        {"long line without newline",
         "gui info\n" + std::string(100000, 'b'),
         {{"gui", 1}},
         "## WARNING : this line is ignored as not well-formed " + std::string(255, 'b') + "\n"},
    };
}

// One conf text with the flag values it must give. The first row, an empty file, pins the
// defaults: extended file name on, logging in release off, colours on, no output file.
struct FlagCase
{
    const char* name;
    std::string content;
    bool extended, inRelease, colors;
    std::string outputFile;
    std::string messages;
};

// Ticks of a UTC calendar time.
std::int64_t TicksOf(int year, int month, int day, int hour, int minute, int second)
{
    // Zeroing the whole structure also clears the fields not set below, so no stray
    // daylight-saving value takes part.
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A tick is 100 ns, which makes 10,000,000 per second; one second after the 1970 epoch gives
    // 10000000. The widening to 64 bits comes before the multiplication, so the product does not
    // depend on the width of time_t.
    return static_cast<std::int64_t>(::timegm(&t)) * 10000000;
}

// Gives a test a logger in its initial state and a temporary folder for conf and log files.
// TearDown runs before the members are destroyed, so the logger has let go of its output file by
// the time mDir goes.
class LogTest : public testing::Test
{
protected:
    void SetUp() override { CSingleton<CLog>::DestroyInstance(); }
    // Also puts std::cout back on its own buffer when a test ends early while output is redirected
    // to a file.
    void TearDown() override { CSingleton<CLog>::DestroyInstance(); }

    // Fetches the instance on each call, creating it when there is none. Do not keep the returned
    // reference across DestroyInstance: the next call yields a new object.
    CLog& Log() { return *CSingleton<CLog>::GetInstance(); }

    // InitLog on a conf file written from text; returns what went to the console.
    std::string Init(const std::string& conf, const std::string& override = "")
    {
        // A second Init in the same test overwrites the same log.conf, so the logger sees the new
        // text alone.
        WriteFile(mDir / "log.conf", conf);
        // The capture has to exist before InitLog runs, since the messages of the parse are
        // written during that call.
        CerrCapture capture;
        Log().InitLog(mDir / "log.conf", override);
        return capture.Text();
    }

    TempDir mDir;
};

} // namespace

// Calls the static parser directly, so no row depends on the state of a logger instance. Console
// text is compared whole: an extra message fails a row just as a missing one does.
TEST_F(LogTest, ConfGrammar)
{
    for (const GrammarCase& c : GrammarCases())
    {
        SCOPED_TRACE(c.name);
        WriteFile(mDir / "grammar.conf", c.content);
        CerrCapture capture;
        const CLog::Conf conf = CLog::ParseConfFile(mDir / "grammar.conf");
        EXPECT_EQ(conf.mChannels, c.channels);
        EXPECT_EQ(capture.Text(), c.messages);
    }
}

TEST_F(LogTest, ConfFlags)
{
    // Flags read a leading integer and are on when it is positive: "2abc" gives 2 and switches
    // LogInRelease on, "-1" switches ExtendedFilename off. Text without a number leaves "yes" at
    // 0. Unlike DebugAllFlag, where 99999999999 counts as 0, a number too large for 64 bits still
    // switches LogInRelease on.
    const FlagCase cases[] = {
        {"defaults", "", true, false, true, "", ""},
        {"all keys", "ExtendedFilename 0\nLogInRelease 1\nLogOutputColors 0\nOutputFile /x/log.txt\n", false, true,
         false, "/x/log.txt",
         "## ExtendedFilename : 0\n## LogInRelease : 1\n## LogOutputColors : 0\n## OutputFile : /x/log.txt\n"},
        {"leading integer", "LogInRelease 2abc\nExtendedFilename -1\n", false, true, true, "",
         "## LogInRelease : 2abc\n## ExtendedFilename : -1\n"},
        {"letters are 0", "LogInRelease yes\nLogOutputColors no\n", true, false, false, "",
         "## LogInRelease : yes\n## LogOutputColors : no\n"},
        {"huge number is positive", "LogInRelease 99999999999999999999\n", true, true, true, "",
         "## LogInRelease : 99999999999999999999\n"},
        {"keys are case-sensitive", "loginrelease 1\n", true, false, true, "", "Log level 1 not existing.\n"},
    };
    for (const FlagCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(mDir / "flags.conf", c.content);
        CerrCapture capture;
        const CLog::Conf conf = CLog::ParseConfFile(mDir / "flags.conf");
        EXPECT_EQ(conf.mExtendedFilename, c.extended);
        EXPECT_EQ(conf.mLogInRelease, c.inRelease);
        EXPECT_EQ(conf.mLogOutputColors, c.colors);
        // Parsing just records the name of the output file. Redirection belongs to InitLog, so
        // this stays false even for the row that names /x/log.txt.
        EXPECT_FALSE(conf.mRedirected);
        EXPECT_EQ(conf.mOutputFile, c.outputFile);
        EXPECT_EQ(capture.Text(), c.messages);
        // One side is made a std::string so that the characters are compared and not two pointers.
        if (c.name == std::string("keys are case-sensitive"))
        {
            // A key in the wrong case is read as an ordinary channel line. "1" is then taken for a
            // level name, is unknown, and leaves the threshold at 4.
            EXPECT_EQ(conf.mChannels, (Channels{{"loginrelease", 4}}));
        }
    }
}

TEST_F(LogTest, ParseOfMissingFileGivesDefaults)
{
    const CLog::Conf conf = CLog::ParseConfFile(mDir / "absent.conf");
    EXPECT_TRUE(conf.mChannels.empty());
    EXPECT_TRUE(conf.mExtendedFilename);
    EXPECT_FALSE(conf.mLogInRelease);
}

// Without a configuration even level 6 is refused. The last check shows that asking leaves the
// table empty, whereas a configured logger adds a channel it is asked about.
TEST_F(LogTest, UnconfiguredLoggerIsSilent)
{
    for (const char* channel : {"gui", "description", "never-seen", ""})
    {
        for (int level = 0; level <= 6; ++level)
            EXPECT_FALSE(Log().IsEnabled(channel, level)) << channel << " " << level;
    }
    EXPECT_TRUE(Inside(Log()).GetConf().mChannels.empty());
}

TEST_F(LogTest, UnknownChannelGetsWarningThreshold)
{
    Init("LogInRelease 1\nLogOutputColors 0\n");
    EXPECT_FALSE(Log().IsEnabled("fresh", kLogDebug));
    // The question itself entered "fresh" with threshold 3 (warning), although the answer was no.
    // IsEnabled therefore changes shared state on a configured logger.
    EXPECT_EQ(Inside(Log()).GetConf().mChannels, (Channels{{"fresh", 3}}));
    EXPECT_TRUE(Log().IsEnabled("fresh", kLogWarning));
    EXPECT_FALSE(Log().IsEnabled("fresh", kLogNotice));
    EXPECT_TRUE(Log().IsEnabled("other", kLogAssert));

    // "newer" has not been asked about before, so the first Log call adds it. Debug (0) is below 3
    // and is dropped, warning (3) passes, and the arguments "shown " and 42 are joined into one
    // message.
    CerrCapture capture;
    Log().Log("newer", kLogDebug, "hidden");
    Log().Log("newer", kLogWarning, "shown ", 42);
    EXPECT_EQ(capture.Text().find("hidden"), std::string::npos);
    // The search starts at the channel column because elapsed time and thread number differ from
    // run to run. "newer" is padded with six blanks to 11 characters.
    EXPECT_NE(capture.Text().find("| newer       | warning | shown 42\n"), std::string::npos) << capture.Text();
}

TEST_F(LogTest, ConfiguredThresholds)
{
    const std::string messages = Init("LogInRelease 1\nDebugAllFlag 0\ngui info\ndescription warning\n");
    // Flag lines are echoed; well-formed channel lines print nothing.
    EXPECT_EQ(messages, "## LogInRelease : 1\n## DebugAllFlag : 0\n");
    EXPECT_FALSE(Log().IsEnabled("gui", kLogDebug));
    EXPECT_TRUE(Log().IsEnabled("gui", kLogInfo));
    EXPECT_FALSE(Log().IsEnabled("description", kLogNotice));
    EXPECT_TRUE(Log().IsEnabled("description", kLogWarning));
    EXPECT_FALSE(Log().IsEnabled("GUI", kLogInfo)); // another channel, threshold 3
    EXPECT_GT(Inside(Log()).GetConsoleFlag(), -1);
}

TEST_F(LogTest, LineFormatFields)
{
    struct Case
    {
        std::int32_t ms;
        long tid;
        std::string channel;
        int level;
        std::string expected;
    };
    // Fields are left-aligned and padded to at least 9, 5, 11 and 7 characters. In the first row
    // 1534 gets five blanks, 8812 one, "description" none and "notice" one. A level without a
    // name, such as 9, is written as its number.
    const Case cases[] = {
        {1534, 8812, "description", 2, "| 1534      | T8812  | description | notice  | msg\n"},
        {5, 77, "gui", 0, "| 5         | T77    | gui         | debug   | msg\n"},
        // Values longer than their field are written whole.
        {5, 123456, "gui", 4, "| 5         | T123456 | gui         | error   | msg\n"},
        {1234567890, 1, "audio_engine", 6, "| 1234567890 | T1     | audio_engine | assert  | msg\n"},
        {-3, 1, "", 3, "| -3        | T1     |             | warning | msg\n"},
        {0, 1, "x", 9, "| 0         | T1     | x           | 9       | msg\n"},
    };
    // FormatLineAt takes time and thread as arguments, so whole lines can be compared exactly, and
    // it works on an unconfigured logger.
    for (const Case& c : cases)
        EXPECT_EQ(Log().FormatLineAt(c.ms, c.tid, c.channel, c.level, "msg"), c.expected);
}

TEST_F(LogTest, FormatLineUsesElapsedTimeAndThreadId)
{
    std::ostringstream message;
    // The message contains the column separator: the parser must split off the leading fields and
    // leave later bars in the message.
    message << "text with | bars";
    const std::string line = Log().FormatLine("timing", kLogExcept, message);
    logtest::LogLine fields;
    // Stops the test on failure, as the checks below read the fields filled in here.
    ASSERT_TRUE(logtest::ParseLogLine(line, fields)) << line;
    // The line carries the kernel's thread number, not the value of std::thread::id.
    EXPECT_EQ(fields.thread, std::to_string(::syscall(SYS_gettid)));
    EXPECT_EQ(fields.channel, "timing");
    EXPECT_EQ(fields.level, "except");
    EXPECT_EQ(fields.message, "text with | bars");
    // The elapsed time cannot be predicted, so it is only bounded: not negative and below 600000,
    // which is ten minutes in milliseconds.
    EXPECT_GE(std::stol(fields.elapsed), 0);
    EXPECT_LT(std::stol(fields.elapsed), 600000);
    // Fixed columns: "| " + 9 + " | T" + 5 + " | " + 11 + " | " + 7 + " | ".
    EXPECT_EQ(line.substr(11, 4), " | T");
    // With the fields at their minimum widths the offsets add up as 2 + 9 = 11, + 4 + 5 = 20, + 3
    // = 23 and + 11 = 34. The level column with a separator on both sides takes 3 + 7 + 3 = 13
    // characters.
    EXPECT_EQ(line.substr(20, 3), " | ");
    EXPECT_EQ(line.substr(23, 11), "timing     ");
    EXPECT_EQ(line.substr(34, 13), " | except  | ");
}

TEST_F(LogTest, LevelNames)
{
    const char* names[] = {"debug", "info", "notice", "warning", "error", "except", "assert"};
    for (int level = 0; level <= 6; ++level)
        EXPECT_EQ(CLog::LevelName(level), names[level]);
    // Numbers on either side of 0 to 6 come back as decimal text instead of failing.
    EXPECT_EQ(CLog::LevelName(7), "7");
    EXPECT_EQ(CLog::LevelName(-1), "-1");
}

namespace
{
// Standard error on a pseudo-terminal, or on a plain file, for the scope
// (the logger decides on colours when it reads its configuration).
class StderrRedirect
{
public:
    // Failure does not throw: descriptors that could not be opened stay at -1 and standard error
    // is left alone. The caller has to check with isatty that the redirection took place.
    explicit StderrRedirect(bool terminal)
    {
        if (terminal)
        {
            // The other end of a pseudo-terminal can be opened only after grantpt and unlockpt
            // have succeeded on this one. O_NOCTTY keeps it from becoming the controlling terminal
            // of the process.
            mMaster = ::posix_openpt(O_RDWR | O_NOCTTY);
            if (mMaster < 0 || ::grantpt(mMaster) != 0 || ::unlockpt(mMaster) != 0)
                return;
            const char* name = ::ptsname(mMaster);
            mTarget = name != nullptr ? ::open(name, O_RDWR | O_NOCTTY) : -1;
        }
        else
        {
            // The null device accepts writes but is not a terminal, so isatty reports false for
            // it.
            mTarget = ::open("/dev/null", O_WRONLY);
        }
        // The copy must be taken before dup2 replaces descriptor 2. Without it the original could
        // not be restored, which is why the replacement also depends on mSaved.
        mSaved = ::dup(STDERR_FILENO);
        if (mTarget >= 0 && mSaved >= 0)
            ::dup2(mTarget, STDERR_FILENO);
    }
    // Standard error is put back first, then the descriptors it was using are closed. The tests
    // for -1 let this run after a constructor that gave up halfway.
    ~StderrRedirect()
    {
        if (mSaved >= 0)
        {
            ::dup2(mSaved, STDERR_FILENO);
            ::close(mSaved);
        }
        if (mTarget >= 0)
            ::close(mTarget);
        if (mMaster >= 0)
            ::close(mMaster);
    }
    // A copy would close the same descriptors a second time.
    StderrRedirect(const StderrRedirect&) = delete;
    StderrRedirect& operator=(const StderrRedirect&) = delete;

private:
    // Held open for the whole scope, because closing the master side hangs up the terminal that
    // standard error points to.
    int mMaster = -1;
    int mTarget = -1;
    int mSaved = -1;
};
} // namespace

TEST_F(LogTest, ColourSequencesOnlyOnATerminal)
{
    const std::string esc = "\x1b";
    struct Case
    {
        bool terminal;
        bool colors;
        int level;
        std::string before, after;
    };
    // On a terminal with colours on, warning and error get a leading sequence, while the other
    // levels get none but still end with the reset sequence. With colours off, or without a
    // terminal, both ends stay empty.
    const Case cases[] = {
        {true, true, kLogWarning, esc + "[1;33m", esc + "[0m"},
        {true, true, kLogError, esc + "[1;31m", esc + "[0m"},
        {true, true, kLogNotice, "", esc + "[0m"},
        {true, true, kLogDebug, "", esc + "[0m"},
        {true, true, kLogAssert, "", esc + "[0m"},
        {true, false, kLogWarning, "", ""},
        {true, false, kLogError, "", ""},
        // A pipe (a host's log capture, a test run) never gets terminal sequences.
        {false, true, kLogWarning, "", ""},
        {false, true, kLogError, "", ""},
        {false, true, kLogNotice, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "terminal " << c.terminal << " colors " << c.colors << " level " << c.level);
        // Colours are decided when the conf is read, so a row needs a new logger configured under
        // its own kind of standard error.
        CSingleton<CLog>::DestroyInstance();
        {
            // The redirection ends with this block, before anything is logged. The colours seen
            // below therefore come from the decision stored by Init, not from a new look at the
            // descriptor.
            StderrRedirect redirect(c.terminal);
            ASSERT_EQ(::isatty(STDERR_FILENO) == 1, c.terminal) << "standard error could not be redirected";
            Init(std::string("LogInRelease 1\nLogOutputColors ") + (c.colors ? "1" : "0") + "\nt debug\n");
        }
        CerrCapture capture;
        Log().Log("t", c.level, "payload");
        const std::string text = capture.Text();
        // Guards the subtraction below: with a shorter text the unsigned result would wrap round.
        ASSERT_GE(text.size(), c.before.size() + c.after.size());
        EXPECT_EQ(text.substr(0, c.before.size()), c.before);
        EXPECT_EQ(text.substr(text.size() - c.after.size()), c.after);
        // Cuts off the expected sequences and leaves the plain line. An unexpected sequence, which
        // an empty "before" or "after" would not notice, stays in the line and fails the layout
        // check.
        const std::string line = text.substr(c.before.size(), text.size() - c.before.size() - c.after.size());
        EXPECT_TRUE(logtest::IsLogLine(line)) << line;
        // "| payload" and the newline make 10 characters. The newline belongs to the line, so the
        // reset sequence comes after it.
        EXPECT_EQ(line.substr(line.size() - 10), "| payload\n");
    }
}

// The channel's threshold is error (4), yet a debug line (0) comes out. Callers of Write have to
// ask IsEnabled themselves.
TEST_F(LogTest, WriteHasNoEnabledTestOfItsOwn)
{
    Init("LogInRelease 1\nLogOutputColors 0\nt error\n");
    CerrCapture capture;
    std::ostringstream message;
    message << "forced";
    Log().Write("t", kLogDebug, message);
    EXPECT_NE(capture.Text().find("| debug   | forced\n"), std::string::npos);
}

namespace
{
// Listener that keeps its own copy of the lines it receives. The logger is handed a bare pointer
// to it, so the tests detach it before it goes out of scope.
struct CollectingOutput : CLog::Output
{
    void Receive(const std::string& line) override { mLines.push_back(line); }
    std::vector<std::string> mLines;
};
} // namespace

TEST_F(LogTest, ListenerGetsEveryWrittenLine)
{
    Init("LogInRelease 1\nt info\n");
    CollectingOutput output;
    Log().SetOutput(&output);
    CerrCapture capture;
    Log().Log("t", kLogWarning, "one");
    Log().Log("t", kLogDebug, "hidden");
    // From here on lines go to the console alone, so "two" must not show up in the listener.
    Log().SetOutput(nullptr);
    Log().Log("t", kLogWarning, "two");
    ASSERT_EQ(output.mLines.size(), 1u);
    EXPECT_TRUE(logtest::IsLogLine(output.mLines[0]));
    // The conf leaves LogOutputColors at its default, on; the listener's text must be free of
    // escape sequences all the same.
    EXPECT_EQ(output.mLines[0].find('\x1b'), std::string::npos);
    // Looks for the line inside the console text, since the console also holds "two" and may have
    // colour sequences around the lines.
    EXPECT_NE(capture.Text().find(output.mLines[0]), std::string::npos);
}

TEST_F(LogTest, ListenerWithoutConsoleOrFile)
{
    // Nothing configured: Write still hands the line to the listener.
    CollectingOutput output;
    Log().SetOutput(&output);
    std::ostringstream message;
    message << "x";
    Log().Write("t", kLogInfo, message);
    Log().SetOutput(nullptr);
    EXPECT_EQ(output.mLines.size(), 1u);
}

TEST_F(LogTest, ReleasingAListenerLeavesAnotherInPlace)
{
    CollectingOutput first;
    CollectingOutput second;
    Log().SetOutput(&first);
    Log().SetOutput(&second);
    // The first going does not take the log from the second.
    Log().ReleaseOutput(&first);
    std::ostringstream message;
    message << "x";
    Log().Write("t", kLogInfo, message);
    EXPECT_TRUE(first.mLines.empty());
    EXPECT_EQ(second.mLines.size(), 1u);
    // Releasing the listener that is in place does detach it: the next Write leaves the count at
    // 1.
    Log().ReleaseOutput(&second);
    Log().Write("t", kLogInfo, message);
    EXPECT_EQ(second.mLines.size(), 1u);
}

TEST_F(LogTest, InitLogReportsEmptyAndMissingConf)
{
    Init("LogInRelease 1\nt info\n");
    {
        CerrCapture capture;
        // An empty path and a missing file are reported with different messages, and neither
        // touches the thresholds in force.
        Log().InitLog("", "");
        EXPECT_EQ(capture.Text(), "#### Log conf file empty.\n");
    }
    {
        CerrCapture capture;
        Log().InitLog(mDir / "nope.conf", "");
        EXPECT_EQ(capture.Text(), "Conf file " + (mDir / "nope.conf") + " not found.\n");
    }
    // The previous configuration stays.
    EXPECT_TRUE(Log().IsEnabled("t", kLogInfo));
    EXPECT_FALSE(Log().IsEnabled("t", kLogDebug));
}

TEST_F(LogTest, RedirectToFileAndRestoreStdout)
{
    std::streambuf* const original = std::cout.rdbuf();
    const std::string out = mDir / "out.txt";
    // ExtendedFilename 0 keeps the file name exactly as given, so the test can open it. Colours
    // are requested on purpose, to show that none reach the file.
    const std::string messages =
        Init("LogInRelease 1\nLogOutputColors 1\nExtendedFilename 0\nOutputFile " + out + "\nt debug\n");
    EXPECT_NE(messages.find("## OutputFile : " + out + "\n"), std::string::npos);
    EXPECT_NE(std::cout.rdbuf(), original);
    EXPECT_TRUE(Inside(Log()).GetConf().mRedirected);
    {
        // While redirected, accepted lines go to the file and no longer to the console.
        CerrCapture capture;
        Log().Log("t", kLogWarning, "into the file");
        Log().Log("t", kLogError, "again");
        EXPECT_EQ(capture.Text(), "");
    }
    // Destroying the logger gives std::cout its former buffer back; the file is read after that.
    CSingleton<CLog>::DestroyInstance();
    EXPECT_EQ(std::cout.rdbuf(), original);

    const std::string content = ReadFile(out);
    const std::string header = "#### Stdout redirected to file " + out + "\n";
    // Stops the test on a mismatch, because the code below skips the header by its length.
    ASSERT_EQ(content.substr(0, header.size()), header);
    EXPECT_EQ(content.find('\x1b'), std::string::npos);
    std::istringstream lines(content.substr(header.size()));
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
    {
        // getline removes the newline, which IsLogLine requires, so it is added again.
        EXPECT_TRUE(logtest::IsLogLine(line + "\n")) << line;
        ++count;
    }
    EXPECT_EQ(count, 2);
}

// LogInRelease is off by default, but a redirected output enables logging by itself. "any" is not
// listed and gets threshold 3, so warning and error pass.
TEST_F(LogTest, RedirectWithoutLogInReleaseEnablesLogging)
{
    const std::string out = mDir / "quiet.txt";
    Init("ExtendedFilename 0\nOutputFile " + out + "\n");
    EXPECT_TRUE(Log().IsEnabled("any", kLogWarning));
    Log().Log("any", kLogError, "written");
    CSingleton<CLog>::DestroyInstance();
    EXPECT_NE(ReadFile(out).find("| error   | written\n"), std::string::npos);
}

TEST_F(LogTest, ReinitSwitchesFilesAndKeepsStdoutValid)
{
    std::streambuf* const original = std::cout.rdbuf();
    const std::string first = mDir / "first.txt";
    const std::string second = mDir / "second.txt";
    Init("ExtendedFilename 0\nOutputFile " + first + "\n");
    Log().Log("t", kLogError, "one");
    // A conf without OutputFile closes the redirection. The restored buffer must be the one from
    // before the first redirection, not that of the file just left.
    Init("ExtendedFilename 0\nt debug\n"); // no output file any more: back to the old stdout
    EXPECT_EQ(std::cout.rdbuf(), original);
    EXPECT_FALSE(Inside(Log()).GetConf().mRedirected);
    Init("ExtendedFilename 0\nOutputFile " + second + "\n");
    Log().Log("t", kLogError, "two");
    CSingleton<CLog>::DestroyInstance();
    EXPECT_EQ(std::cout.rdbuf(), original);
    EXPECT_NE(ReadFile(first).find("| one\n"), std::string::npos);
    // Shows that the second redirection really left the first file and did not write to both.
    EXPECT_EQ(ReadFile(first).find("| two\n"), std::string::npos);
    EXPECT_NE(ReadFile(second).find("| two\n"), std::string::npos);
}

TEST_F(LogTest, MissingConfKeepsTheOpenFile)
{
    const std::string out = mDir / "kept.txt";
    Init("ExtendedFilename 0\nOutputFile " + out + "\n");
    Log().Log("t", kLogError, "before");
    {
        CerrCapture capture;
        // A conf that cannot be found must leave the open file and std::cout as they are; "after"
        // then lands in the same file as "before".
        Log().InitLog(mDir / "absent.conf", "");
    }
    Log().Log("t", kLogError, "after");
    CSingleton<CLog>::DestroyInstance();
    const std::string content = ReadFile(out);
    EXPECT_NE(content.find("| before\n"), std::string::npos);
    EXPECT_NE(content.find("| after\n"), std::string::npos);
}

TEST_F(LogTest, OverrideReplacesOutputFile)
{
    const std::string out = mDir / "override.txt";
    // The second argument takes the place of the OutputFile line. The file named in the conf must
    // not even be created, which the last check confirms.
    Init("ExtendedFilename 0\nOutputFile " + (mDir / "ignored.txt") + "\n", out);
    CSingleton<CLog>::DestroyInstance();
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(mDir / "ignored.txt"));
}

// The folders in the path do not exist, so the file cannot be opened. The logger then stays
// unredirected and goes on writing to the console.
TEST_F(LogTest, UnopenableOutputFileFallsBackToConsole)
{
    Init("LogInRelease 1\nLogOutputColors 0\nExtendedFilename 0\nOutputFile " + (mDir / "no/such/dir/x.txt") + "\n");
    EXPECT_FALSE(Inside(Log()).GetConf().mRedirected);
    CerrCapture capture;
    Log().Log("t", kLogWarning, "console");
    EXPECT_NE(capture.Text().find("| console\n"), std::string::npos);
}

TEST_F(LogTest, BareOutputNameGoesToDesktop)
{
    TempDir desktop;
    // Has to be set before Init, which turns the name without a folder into a full path. The
    // header written to the file shows that full path.
    EnvGuard guard("XDG_DESKTOP_DIR", desktop.Path());
    Init("ExtendedFilename 0\nOutputFile log.txt\n");
    CSingleton<CLog>::DestroyInstance();
    EXPECT_NE(ReadFile(desktop / "log.txt").find("#### Stdout redirected to file " + (desktop / "log.txt")),
              std::string::npos);
}

TEST_F(LogTest, ExtendedFileNameSuffix)
{
    // Pins local time to UTC, so that calendar times built with TicksOf come back unchanged in the
    // suffix.
    EnvGuard tz("TZ", "UTC");
    ::tzset();
    struct Case
    {
        std::int64_t ticks;
        std::string suffix;
    };
    // The last row adds 9999999 ticks, one short of a full second, and still expects 07: fractions
    // are cut off, not rounded.
    const Case cases[] = {
        {TicksOf(2024, 3, 4, 9, 5, 33), "_2024_Mar_04_09-05-33"},
        {TicksOf(1999, 12, 31, 23, 59, 59), "_1999_Dec_31_23-59-59"},
        {TicksOf(2030, 1, 15, 0, 0, 7) + 9999999, "_2030_Jan_15_00-00-07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLog::MakeTimeSuffix(c.ticks), c.suffix);

    const std::string out = mDir / "log.txt";
    // ExtendedFilename is on by default. The suffix goes after the whole name, behind ".txt".
    Init("OutputFile " + out + "\n");
    // The start time must be read while the instance still exists, as the name is built from that
    // instance's own start.
    const std::string expected = out + CLog::MakeTimeSuffix(Inside(Log()).GetStartTicks());
    CSingleton<CLog>::DestroyInstance();
    EXPECT_TRUE(std::filesystem::exists(expected)) << expected;
    ::unsetenv("TZ");
}

TEST_F(LogTest, LogErrorUsesLevelError)
{
    Init("LogInRelease 1\nLogOutputColors 0\n");
    CerrCapture capture;
    Log().LogError("channel", "bad thing");
    EXPECT_NE(capture.Text().find("| channel     | error   | bad thing\n"), std::string::npos) << capture.Text();
}

// The checking assertion: what it logs, and when it throws, by the threshold of "internal".
TEST_F(LogTest, AssertCheckLogsOnInternalAndThrowsOnlyWhenExceptIsEnabled)
{
    struct Case
    {
        const char* name;
        std::string conf;
        bool logged, thrown;
    };
    // The message is logged at error (4) and the throw depends on except (5). At threshold except
    // the line is hidden, 4 being below 5, but the exception is thrown; at assert (6) neither
    // happens. An unlisted "internal" gets 3, so both do.
    const std::vector<Case> cases = {
        {"unconfigured", "", false, false},
        {"internal at debug", "LogInRelease 1\nLogOutputColors 0\ninternal debug\n", true, true},
        {"internal not listed (warning)", "LogInRelease 1\nLogOutputColors 0\n", true, true},
        {"internal at except", "LogInRelease 1\nLogOutputColors 0\ninternal except\n", false, true},
        {"internal at assert", "LogInRelease 1\nLogOutputColors 0\ninternal assert\n", false, false},
    };
    // The source path is reduced to its last part, and the trailing arguments are joined,
    // "controller = " with 130.
    const std::string expected = "| internal    | error   | assert fail  => key < 130\nat file : Table.cpp:42\n"
                                 "[LOG] ## controller = 130\n";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSingleton<CLog>::DestroyInstance();
        if (!c.conf.empty())
            Init(c.conf);
        CerrCapture capture;
        // A check that holds returns true and writes nothing, whatever the threshold.
        EXPECT_TRUE(Veloran::AssertCheck(true, "key < 130", "/src/Table.cpp", 41, "never"));
        EXPECT_EQ(capture.Text(), "");
        bool thrown = false;
        try
        {
            // The return value false is seen only where no exception is thrown; otherwise control
            // goes straight to the catch block.
            EXPECT_FALSE(Veloran::AssertCheck(false, "key < 130", "/src/Table.cpp", 42, "[LOG] ## controller = ", 130));
        }
        catch (const std::logic_error& error)
        {
            thrown = true;
            EXPECT_STREQ(error.what(), "key < 130");
        }
        EXPECT_EQ(thrown, c.thrown);
        EXPECT_EQ(capture.Text().find(expected) != std::string::npos, c.logged) << capture.Text();
    }
}

// On a real-time thread a failed check only queues its line: no throw, no allocation.
TEST_F(LogTest, AssertCheckOnARealtimeThreadQueuesWithoutThrowingOrAllocating)
{
    Init("LogInRelease 1\nLogOutputColors 0\ninternal debug\n");
    // Empties the queue of lines left by earlier code, so that the count of 1 expected later
    // belongs to this test.
    Veloran::RealtimeLog::Drain();
    CerrCapture capture;
    // These start at values that would fail the checks, so a thread that did not reach the
    // assertion cannot pass.
    long allocations = -1;
    bool result = true;
    bool thrown = false;
    std::thread audio([&] {
        const Veloran::RealtimeLog::Scope realtime;
        // Counting starts inside the thread, which leaves the allocations needed to create it out
        // of the result.
        Veloran::Testing::ScopedAllocationCount count;
        // An exception leaving the thread function would end the process, so it is caught and
        // reported through the flag.
        try
        {
            result = Veloran::AssertCheck(false, "channel < 16", __FILE__, 7, "out of range channel");
        }
        catch (...)
        {
            thrown = true;
        }
        allocations = count.Stop();
    });
    // The results are plain variables written by the other thread; joining first makes reading
    // them here well defined.
    audio.join();
    EXPECT_FALSE(result);
    EXPECT_FALSE(thrown);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(capture.Text(), "");
    // Nothing was written until now. Drain writes the queued line from this thread and returns how
    // many it handled.
    EXPECT_EQ(Veloran::RealtimeLog::Drain(), 1u);
    EXPECT_NE(capture.Text().find("| internal    | error   | (real-time) assert fail  => channel < 16\n"
                                  "at file : log_tests.cpp:7\nout of range channel\n"),
              std::string::npos)
        << capture.Text();
}

TEST(AssertionPrefix, NamesTheExpressionAndTheSourceLine)
{
    // This prefix puts the line number after " +", unlike the ":42" form of the checking
    // assertion.
    EXPECT_EQ(Veloran::AssertionPrefix("false", "/a/b/View.cpp", 248),
              "assert fail  => false\nat file : View.cpp +248\n");
}

TEST_F(LogTest, ManyThreadsLogWhileChannelsAppearAndConfigChanges)
{
    const std::string confA = mDir / "a.conf";
    const std::string confB = mDir / "b.conf";
    WriteFile(confA, "LogInRelease 1\nLogOutputColors 0\nknown info\n");
    // The two confs differ in "known" and in "k3", which is listed here alone. Channels listed in
    // neither get threshold 3 under both.
    WriteFile(confB, "LogInRelease 1\nLogOutputColors 0\nknown warning\nk3 debug\n");
    {
        CerrCapture quiet;
        Log().InitLog(confA, "");
    }
    CerrCapture capture;
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 600; ++i)
            {
                // 7 and 150 share no factor, so 150 steps in a row visit all 150 channels and 600
                // steps do so four times. The offset t makes the threads meet new channels at
                // different moments, while i % 7 runs through the levels.
                const std::string channel = logtest::Numbered("k", (i * 7 + t) % 150);
                CSingleton<CLog>::GetInstance()->Log(channel, i % 7, "m ", t, " ", i);
                CSingleton<CLog>::GetInstance()->Log("known", kLogWarning, "w");
                (void)CSingleton<CLog>::GetInstance()->IsEnabled("known", kLogInfo);
            }
        });
    }
    std::thread reconfigure([&] {
        for (int i = 0; i < 40 && !stop.load(); ++i)
            CSingleton<CLog>::GetInstance()->InitLog(i % 2 ? confA : confB, "");
    });
    // The workers finish first; then the flag ends the reconfiguring loop early if it has not done
    // its 40 rounds.
    for (std::thread& thread : threads)
        thread.join();
    stop = true;
    reconfigure.join();

    // Every written line is whole.
    std::istringstream text(capture.Text());
    std::string line;
    int lines = 0;
    while (std::getline(text, line))
    {
        if (line.rfind("## ", 0) == 0)
            continue; // the parse messages of InitLog
        ASSERT_TRUE(logtest::IsLogLine(line + "\n")) << line;
        ++lines;
    }
    // Without this the test would pass on an empty capture, since the loop above would have
    // checked nothing.
    EXPECT_GT(lines, 0);
    // The table is consistent after the storm.
    for (int k = 0; k < 150; ++k)
    {
        const std::string channel = logtest::Numbered("k", k);
        EXPECT_TRUE(Log().IsEnabled(channel, kLogWarning));
        // "k3" has threshold 0 or 3 depending on which conf was read last, so notice (2) may pass
        // there. Warning passes in both cases.
        if (channel != "k3")
        {
            EXPECT_FALSE(Log().IsEnabled(channel, kLogNotice)) << channel;
        }
    }
}

// Start-up and release from the plug-in instances.
class LogFromResourcesTest : public LogTest
{
protected:
    // Points the resources folder at the temporary one, so InitLogFromResources finds the log.conf
    // written by the test. TearDown undoes this in reverse order.
    void SetUp() override
    {
        LogTest::SetUp();
        CSingleton<Veloran::Resources>::DestroyInstance();
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(mDir.Path());
    }
    void TearDown() override
    {
        CSingleton<Veloran::Resources>::DestroyInstance();
        LogTest::TearDown();
    }
};

TEST_F(LogFromResourcesTest, FirstInstanceConfiguresLastReleaseDestroys)
{
    CerrCapture capture;
    WriteFile(mDir / "log.conf", "LogInRelease 1\nLogOutputColors 0\ngui info\n");
    InitLogFromResources();
    EXPECT_TRUE(Log().IsEnabled("gui", kLogInfo));

    // A second instance does not read the file again.
    WriteFile(mDir / "log.conf", "LogInRelease 1\ngui error\n");
    // Had the file been read again, gui would now stand at error and refuse info.
    InitLogFromResources();
    EXPECT_TRUE(Log().IsEnabled("gui", kLogInfo));

    // Two starts need two releases: the first leaves the logger in place for the other instance,
    // the second destroys it.
    ReleaseLogFromResources();
    EXPECT_TRUE(CSingleton<CLog>::IsCreated());
    ReleaseLogFromResources();
    EXPECT_FALSE(CSingleton<CLog>::IsCreated());

    // The next first instance gets a fresh logger and the new file.
    InitLogFromResources();
    EXPECT_FALSE(Log().IsEnabled("gui", kLogWarning));
    EXPECT_TRUE(Log().IsEnabled("gui", kLogError));
    ReleaseLogFromResources();
    EXPECT_FALSE(CSingleton<CLog>::IsCreated());
}

TEST_F(LogFromResourcesTest, UnmatchedReleaseDoesNotSkipTheNextConfiguration)
{
    CerrCapture capture;
    WriteFile(mDir / "log.conf", "LogInRelease 1\ngui info\n");
    // A release with no start before it must not be counted. Otherwise the next start would not be
    // taken for the first and would skip the conf file.
    ReleaseLogFromResources();
    InitLogFromResources();
    EXPECT_TRUE(Log().IsEnabled("gui", kLogInfo));
    ReleaseLogFromResources();
    EXPECT_FALSE(CSingleton<CLog>::IsCreated());
}

// The folder holds no log.conf, so the logger stays unconfigured and refuses even assert.
TEST_F(LogFromResourcesTest, NoConfLeavesTheLoggerSilent)
{
    InitLogFromResources();
    EXPECT_FALSE(Log().IsEnabled("gui", kLogAssert));
    ReleaseLogFromResources();
}

TEST(LogLineParser, RejectsBrokenLayouts)
{
    // The checker used by the tests above must itself refuse near misses.
    EXPECT_TRUE(logtest::IsLogLine("| 5         | T77    | gui         | debug   | msg\n"));
    // The four lines from here are each one blank short in a single column: time, thread, channel,
    // then level. The last two lack the newline and have a time that is not a number.
    EXPECT_FALSE(logtest::IsLogLine("| 5        | T77    | gui         | debug   | msg\n"));
    EXPECT_FALSE(logtest::IsLogLine("| 5         | T77   | gui         | debug   | msg\n"));
    EXPECT_FALSE(logtest::IsLogLine("| 5         | T77    | gui        | debug   | msg\n"));
    EXPECT_FALSE(logtest::IsLogLine("| 5         | T77    | gui         | debug  | msg\n"));
    EXPECT_FALSE(logtest::IsLogLine("| 5         | T77    | gui         | debug   | msg"));
    EXPECT_FALSE(logtest::IsLogLine("| x         | T77    | gui         | debug   | msg\n"));
}
