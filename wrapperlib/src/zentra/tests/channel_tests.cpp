/*
 * Tests the channel, the client and the record readers, mostly against a StandinAgent on a
 * temporary socket folder. The fixture owns the folders, the agent and the channel, and collects
 * download notices under a mutex so that test bodies can wait for them. One test starts the agent
 * as a real process through a link in the programs folder, kills it and checks that the client
 * starts it again. The last group needs no agent and feeds hand-made trees and texts to the
 * parsers.
 */
#include "wrapperlib/src/IPC/tests/IPCTestSupport.h"
#include "wrapperlib/src/zentra/ZentraChannel.h"
#include "wrapperlib/src/zentra/ZentraJson.h"
#include "wrapperlib/src/zentra/standin/StandinAgent.h"
#include "wrapperlib/src/zentra/tests/Inside.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/wait.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

using namespace Veloran::Zentra;
using namespace Veloran::IPC;
using Veloran::Inside;
using Veloran::IPC::Testing::TempSocketFolder;
using Veloran::IPC::Testing::WaitUntil;

namespace
{

// An empty programs folder, so that no real agent is ever started by a test.
class TempProgramsFolder
{
public:
    TempProgramsFolder()
    {
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/veloran-programs-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        mPath = made ? made : "";
        Veloran::TestAccess<ZentraClient>::SetProgramsFolderOverride(mPath);
    }
    ~TempProgramsFolder()
    {
        // The override goes first, so the client no longer points at the folder by the time it is
        // deleted.
        Veloran::TestAccess<ZentraClient>::SetProgramsFolderOverride(std::nullopt);
        // Recursive because tests create subfolders here. A symbolic link inside is removed as a
        // link, so the agent program it points to stays.
        [[maybe_unused]] int rc = std::system(("rm -rf '" + mPath + "'").c_str());
    }
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value) : mName(name)
    {
        // Copied into a string at once, because the pointer from getenv may no longer hold the old
        // value after setenv.
        if (const char* old = std::getenv(name))
            mOld = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        // A variable that was unset before is unset again, not left as an empty string, which
        // getenv would report differently.
        if (mOld)
            ::setenv(mName.c_str(), mOld->c_str(), 1);
        else
            ::unsetenv(mName.c_str());
    }

private:
    std::string mName;
    // Empty when the variable did not exist, as opposed to existing with an empty value.
    std::optional<std::string> mOld;
};

// Gives each test its own socket and programs folders. Agent and channel are created on request,
// so a test can choose the agent's options or run without an agent.
class ChannelFixture : public ::testing::Test
{
protected:
    // ASSERT_TRUE needs a function returning void, and a failure returns from this helper alone;
    // the test body goes on.
    void StartAgent(StandinAgentOptions options = {})
    {
        mAgent = std::make_unique<StandinAgent>(options);
        ASSERT_TRUE(mAgent->Start());
    }
    // The callbacks only store what they get, under mMutex, so a test can poll the counts while
    // notices are still arriving.
    void MakeChannel()
    {
        // This product name is the one the tests expect to map to number 584.
        mChannel = std::make_unique<ZentraChannel>(
            "Corvane DORER",
            [this](DownloadInfo&& info) {
                std::lock_guard<std::mutex> lock(mMutex);
                mInfos.push_back(std::move(info));
            },
            [this](DownloadProgress&& progress) {
                std::lock_guard<std::mutex> lock(mMutex);
                mProgress.push_back(std::move(progress));
            });
    }
    // Takes the lock itself, so it must not be called while the test holds mMutex: std::mutex is
    // not recursive.
    size_t InfoCount()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mInfos.size();
    }
    size_t ProgressCount()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mProgress.size();
    }

    // The two folders are declared first and so destroyed last, after the channel and the agent
    // that use them.
    TempSocketFolder mSockets;
    TempProgramsFolder mPrograms;
    std::unique_ptr<StandinAgent> mAgent;
    std::unique_ptr<ZentraChannel> mChannel;
    std::mutex mMutex;
    std::vector<DownloadInfo> mInfos;
    std::vector<DownloadProgress> mProgress;
};

// Walks through every channel call once against a default agent and ends by comparing what the
// agent recorded.
TEST_F(ChannelFixture, VersionResourcesContentDownloadAndStats)
{
    StartAgent();
    MakeChannel();
    // Has to come first: content and downloads are refused until a good enough version has been
    // received.
    EXPECT_EQ(mChannel->GetVersion(), ZentraVersionStatus::kVersionOk);
    EXPECT_EQ(Inside(*mChannel).GetAgentVersion(), ParseZentraVersion("2.1.0.0"));
    EXPECT_FALSE(Inside(*mChannel).IsAwaitingReply());

    nlohmann::json resources;
    ASSERT_TRUE(mChannel->GetResources(resources, 77));
    // The first two texts get descriptive keys and the other two numbered ones; the values are the
    // defaults of StandinAgentOptions.
    EXPECT_EQ(resources, nlohmann::json({{"ResourcesUrl", "Resource one"},
                                         {"FAQUrl", "Resource two"},
                                         {"text3", "Resource three"},
                                         {"text4", "Resource four"}}));

    std::vector<PurchasableContent> content;
    ASSERT_TRUE(mChannel->GetPurchasableContent(content));
    ASSERT_EQ(content.size(), 3u);
    // Element 1 is looked at most closely because it is the one with a discount; its id is 1000 +
    // 1.
    EXPECT_EQ(content[1].mId, 1001);
    EXPECT_EQ(content[1].mName, "Pack 1");
    ASSERT_EQ(content[1].mParents.size(), 1u);
    EXPECT_EQ(content[1].mParents[0].mId, 584);
    EXPECT_EQ(content[1].mDiscount, "20%");
    // Only element 0 is made free, so checking both elements shows that the flag is read for each
    // one.
    EXPECT_TRUE(content[0].mIsFree);
    EXPECT_FALSE(content[1].mIsFree);
    EXPECT_EQ(content[1].mIdList, (std::vector<int32_t>{10, 11}));
    // Element 2 has 10 * (2 + 1) presets, and the number stays text in the details tree.
    EXPECT_EQ(content[2].mDetails.get<std::string>("preset_count"), "30");
    EXPECT_EQ(content[1].mTextSets.at("tags").count("warm"), 1u);
    // The agent makes the day from 1 + 1 % 9, which is 2.
    EXPECT_EQ(boost::gregorian::to_iso_extended_string(content[1].mIssuedOn), "2024-03-02");

    DownloadArgs args;
    args.mId = 1001;
    args.mKind = "inapp";
    args.mFlag1 = args.mFlag2 = args.mFlag3 = true;
    args.mDestinationFolder = "/tmp/dest";
    args.mAuxText = "aux";
    ASSERT_TRUE(mChannel->Download(args));
    // Download returns on the acknowledgement while the notices come later. The end notice is sent
    // after the progress notices, so once it is here all four of those are expected too.
    ASSERT_TRUE(WaitUntil([&] { return InfoCount() == 1; }));
    {
        std::lock_guard<std::mutex> lock(mMutex);
        ASSERT_EQ(mProgress.size(), 4u);
        EXPECT_EQ(mProgress[0].mId, 1001);
        EXPECT_EQ(mProgress[0].mKind, "inapp");
        // Step 1 of 4 is 0.25 and step 4 is 1.0. The value went through decimal text, hence the
        // comparison with float tolerance.
        EXPECT_FLOAT_EQ(mProgress[0].mProgress, 0.25f);
        EXPECT_FLOAT_EQ(mProgress[3].mProgress, 1.0f);
        EXPECT_EQ(mInfos[0].mId, 1001);
        EXPECT_TRUE(mInfos[0].mFlag);
        // Destination folder, "/pack_", the id and ".zip", as the agent puts them together.
        EXPECT_EQ(mInfos[0].mFilePath, "/tmp/dest/pack_1001.zip");
        EXPECT_EQ(mInfos[0].mComponent, "presets");
    }

    mChannel->OpenGui();
    mChannel->ResetConfig();

    AddStatsCommand stats;
    stats.mStatsProductNumber = mChannel->GetProductNumber();
    // Saved before SetStats, so the last check can show that the command is sent with the time it
    // was created and not the time it was filled or sent.
    const int64_t startTime = stats.mTime;
    // 61 seconds is just long enough: a session of 60 is not sent, as
    // ShortSessionSendsNoStatistics checks.
    stats.SetStats(
        {{"session_data", {{"Date", "2024-01-01"}, {"duration_s", 61}, {"rev", "1"}}}, {"events", {1, 2, 3}}});
    EXPECT_EQ(stats.mSessionDuration, 61);
    mChannel->SendStats(stats);

    const auto commands = Inside(*mAgent).GetReceivedCommands();
    // One entry for each channel call, in call order. The progress and end notices are absent
    // because they travel the other way.
    EXPECT_EQ(commands, (std::vector<std::string>{"get_version", "get_resources", "get_purchasable_content", "download",
                                                  "open_gui", "reset_config", "add_stats"}));
    const auto received = Inside(*mAgent).GetReceivedStats();
    ASSERT_EQ(received.size(), 1u);
    // Numbers come back as text here, since a property tree stores its values as strings.
    EXPECT_EQ(received[0].get<std::string>("stats.product.id"), "584");
    EXPECT_EQ(received[0].get<std::string>("stats.session_data.duration_s"), "61");
    EXPECT_EQ(received[0].get<std::string>("origin"), "plugin");
    EXPECT_EQ(Inside(*mAgent).GetReceivedStatsTimes()[0], startTime);
}

// A usage event whose text came from a file with bytes that are no UTF-8
// (a preset name, a pack name) still gives the whole statistics document.
TEST(AddStatsCommandDocument, AnEventTextThatIsNoUtf8IsKeptWithReplacementCharacters)
{
    AddStatsCommand stats;
    // The byte C3 opens a two-byte UTF-8 sequence, and the string ends before the second byte.
    const nlohmann::json document = {
        {"session_data", {{"duration_s", 61}}},
        {"Events", {{{"content", std::string("Caf\xC3")}, {"Event", "Search"}, {"Category", "Filter"}}}}};
    // By default nlohmann::json throws when it serialises text that is not UTF-8, so the
    // conversion has to handle such text itself.
    ASSERT_NO_THROW(stats.SetStats(document));
    EXPECT_EQ(stats.mSessionDuration, 61);
    const auto events = stats.mStatsArgs.get_child_optional("stats.Events");
    ASSERT_TRUE(events.has_value());
    ASSERT_EQ(events->size(), 1u);
    // EF BF BD is U+FFFD, the replacement character. The event is an array element and has an
    // empty key, so it is reached through begin().
    EXPECT_EQ(events->begin()->second.get<std::string>("content"), "Caf\xEF\xBF\xBD");
    EXPECT_EQ(events->begin()->second.get<std::string>("Event"), "Search");
}

// Covers the limit itself, a negative duration and a duration that is not a number; none of them
// may reach the agent.
TEST_F(ChannelFixture, ShortSessionSendsNoStatistics)
{
    StartAgent();
    MakeChannel();
    AddStatsCommand stats;
    stats.SetStats({{"session_data", {{"duration_s", 60}}}});
    mChannel->SendStats(stats);
    stats.SetStats({{"session_data", {{"duration_s", -5}}}});
    mChannel->SendStats(stats);
    // A duration of another type keeps the earlier value.
    stats.SetStats({{"session_data", {{"duration_s", "long"}}}});
    // The text "long" leaves the -5 from the call before, so the third command is held back for
    // the same reason as the second.
    EXPECT_EQ(stats.mSessionDuration, -5);
    mChannel->SendStats(stats);
    EXPECT_TRUE(Inside(*mAgent).GetReceivedCommands().empty());
}

// Runs the same calls against agents around the lowest accepted version and checks both the
// results and how many commands went out.
TEST_F(ChannelFixture, VersionGate)
{
    struct Case
    {
        const char* version;
        ZentraVersionStatus status;
        bool gate;
    };
    for (const Case& c :
         {Case{"1.3.9.9", ZentraVersionStatus::kVersionTooOld, false},
          Case{"1.4", ZentraVersionStatus::kVersionOk, true}, Case{"1.4.0.0", ZentraVersionStatus::kVersionOk, true},
          Case{"2.0", ZentraVersionStatus::kVersionOk, true}, Case{"1.a", ZentraVersionStatus::kVersionTooOld, false}})
    {
        StandinAgentOptions options;
        options.mVersionText = c.version;
        StartAgent(options);
        MakeChannel();
        // Starts with one element, so that the empty list after the refused call shows the call
        // cleared it.
        std::vector<PurchasableContent> content(1);
        // Nothing is asked before a version came.
        EXPECT_FALSE(mChannel->GetPurchasableContent(content));
        EXPECT_TRUE(content.empty());
        EXPECT_EQ(mChannel->GetVersion(), c.status) << c.version;
        EXPECT_EQ(mChannel->GetPurchasableContent(content), c.gate) << c.version;
        EXPECT_EQ(mChannel->Download(DownloadArgs{}), c.gate) << c.version;
        // With the gate open the agent sees the version, content and download requests. With it
        // closed it sees the version request alone, and in both cases the early content call adds
        // nothing.
        const size_t expected = c.gate ? 3u : 1u;
        EXPECT_EQ(Inside(*mAgent).GetReceivedCommands().size(), expected) << c.version;
        // The channel goes before the agent it talks to, and the agent before the next round
        // starts another one under the same server name.
        mChannel.reset();
        mAgent.reset();
    }
}

// An error reply is still a reply: the version call reports it as invalid, while the resources
// call succeeds with empty texts.
TEST_F(ChannelFixture, ErrorReplies)
{
    StandinAgentOptions options;
    options.mErrorReplies = true;
    StartAgent(options);
    MakeChannel();
    // An error reply has no version in it.
    EXPECT_EQ(mChannel->GetVersion(), ZentraVersionStatus::kVersionInvalidReply);
    // Starts as a number to show that the result replaces whatever the variable held.
    nlohmann::json resources = 5;
    // Asked although no valid version came, so resources are not behind the version gate.
    ASSERT_TRUE(mChannel->GetResources(resources, 1));
    EXPECT_EQ(resources, nlohmann::json({{"ResourcesUrl", ""}, {"FAQUrl", ""}, {"text3", ""}, {"text4", ""}}));
}

TEST_F(ChannelFixture, EmptyContentListIsAnAnswer)
{
    StandinAgentOptions options;
    // With no elements given and a count of zero, the agent takes its empty list branch.
    options.mContentCount = 0;
    StartAgent(options);
    MakeChannel();
    ASSERT_EQ(mChannel->GetVersion(), ZentraVersionStatus::kVersionOk);
    // The agent writes an empty list as "": the call still succeeds, and the old list goes.
    std::vector<PurchasableContent> content(2);
    EXPECT_TRUE(mChannel->GetPurchasableContent(content));
    EXPECT_TRUE(content.empty());
    EXPECT_FALSE(Inside(*mChannel).IsAwaitingReply());
}

// The agent receives the request but stays quiet, which must be told apart from a request that
// could not be sent.
TEST_F(ChannelFixture, AgentThatDoesNotAnswer)
{
    StandinAgentOptions options;
    options.mSilent = true;
    StartAgent(options);
    MakeChannel();
    EXPECT_EQ(mChannel->GetVersion(), ZentraVersionStatus::kVersionNoReply);
    // Giving up has to clear the waiting state as well.
    EXPECT_FALSE(Inside(*mChannel).IsAwaitingReply());
}

// With no agent running and an empty programs folder there is nothing to connect to and nothing to
// start.
TEST_F(ChannelFixture, NoAgentInstalledFailsEverything)
{
    MakeChannel();
    EXPECT_EQ(mChannel->GetVersion(), ZentraVersionStatus::kVersionNotSent);
    nlohmann::json resources = "unchanged";
    EXPECT_FALSE(mChannel->GetResources(resources, 1));
    // A failed resources call leaves the caller's value alone, whereas a refused content call
    // empties its list.
    EXPECT_EQ(resources, "unchanged");
    std::vector<PurchasableContent> content;
    EXPECT_FALSE(mChannel->GetPurchasableContent(content));
    mChannel->OpenGui();
    EXPECT_FALSE(Inside(*mChannel).IsAwaitingReply());

    ZentraClient client("me", nullptr);
    EXPECT_EQ(client.SendRequest("{}", true).mCode, kIPCNotConnected);
    const IPCConnectResult connect = client.EnsureConnected();
    EXPECT_EQ(connect.mError.mCode, kIPCNotConnected);
    // Set although connecting failed: it tells that the earlier connection was not there, so read
    // it together with mError.
    EXPECT_TRUE(connect.mReconnected);
    EXPECT_EQ(client.Connect().mCode, kIPCNotConnected);
}

// Hands texts straight to HandleNotification, so no agent is needed and the counts can be checked
// without waiting.
TEST_F(ChannelFixture, NotificationsThatAreDropped)
{
    MakeChannel();
    const std::string progressError = R"({"name":"download_progress","time":"1","status":"error","error":"x"})";
    const std::string infoError = R"({"name":"download","time":"1","status":"error","error":"x"})";
    // In turn: no JSON, a name the channel does not handle, a time that is not a number, and a
    // download result with nothing but an id.
    for (const char* text : {"not json", R"({"name":"other","time":"1","status":"ok","result":""})",
                             R"({"name":"download","time":"x","status":"ok","result":""})",
                             R"({"name":"download","time":"1","status":"ok","result":{"id":"1"}})"})
        mChannel->HandleNotification(text);
    mChannel->HandleNotification(infoError);
    // The download error is dropped too, so nothing has been delivered up to here.
    EXPECT_EQ(InfoCount(), 0u);
    EXPECT_EQ(ProgressCount(), 0u);
    mChannel->HandleNotification(progressError);
    // A progress error, unlike a download error, is passed on as a record with default values: id
    // 0, kind "soft", progress 0.
    ASSERT_EQ(ProgressCount(), 1u);
    EXPECT_EQ(mProgress[0].mId, 0);
    EXPECT_EQ(mProgress[0].mKind, "soft");
    EXPECT_EQ(mProgress[0].mProgress, 0.0f);
}

// The name is made of the product number, the product name without its space and tab, and a number
// that varies.
TEST_F(ChannelFixture, ClientNameHoldsProductAndNumber)
{
    const std::string name = ZentraChannel::MakeClientName("Corvane DORER\tX");
    ASSERT_EQ(name.rfind("584_CorvaneDORERX_", 0), 0u);
    // 18 is the length of the prefix: 4 for "584_", 13 for the product name and 1 for the last
    // underscore.
    const long number = std::stol(name.substr(18));
    EXPECT_GE(number, 100000);
    EXPECT_LE(number, 1000000);
}

// ---------------------------------------------------------------------------------------------
// Starting the agent program

pid_t PeerPid(const std::string& serverName)
{
    // Opens a connection of its own just to ask the kernel which process is at the other end; -1
    // means that there was no server or no answer.
    Veloran::IPC::Testing::RawConnection raw(serverName);
    if (!raw.IsOpen())
        return -1;
    struct ucred cred
    {};
    socklen_t length = sizeof(cred);
    // For a connected local socket Linux reports the credentials of the process that was
    // listening.
    if (::getsockopt(raw.Fd(), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return -1;
    return cred.pid;
}

// Follows a whole life: started on demand, asked for its version, terminated, and started again by
// the next connection check.
TEST_F(ChannelFixture, AgentIsStartedFromTheProgramsFolderAndConnected)
{
    const std::string folder = mPrograms.Path() + "/Veloran/Veloran Software Center";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    ASSERT_EQ(::symlink(STANDIN_AGENT_PATH, (folder + "/VeloranSoftwareCenterAgent").c_str()), 0);
    EXPECT_EQ(ZentraClient::GetAgentPath(), folder + "/VeloranSoftwareCenterAgent");

    // The program finds the socket folder through the environment.
    ScopedEnv sockets(Veloran::IPC::kSocketFolderEnv, mSockets.Path());
    // A short start delay: the client's 7 x 100 ms of attempts must also cover
    // the program's own start on a loaded machine (and under ThreadSanitizer).
    ScopedEnv delay("VELORAN_STANDIN_START_DELAY_MS", "50");
    // If the test stops early, the started program still ends by itself after two seconds without
    // a client.
    ScopedEnv idle("VELORAN_STANDIN_IDLE_EXIT_MS", "2000");
    ScopedEnv version("VELORAN_STANDIN_VERSION", "1.4.2");

    class Client : public ZentraClient
    {
    public:
        Client() : ZentraClient("me", nullptr) {}
    };
    Client client;
    const IPCConnectResult running = client.EnsureConnected();
    EXPECT_EQ(running.mError.mCode, kIPCSuccess);
    // Only the constructor ran before this call, so false means that the constructor had already
    // started the program and connected.
    EXPECT_FALSE(running.mReconnected);

    ptree request;
    GetVersionCommand().Write(request);
    std::string text;
    ASSERT_TRUE(WriteJsonText(request, text));
    // The second argument asks for an answer, which GetReply then fetches; the agent does not
    // answer requests sent without it.
    ASSERT_EQ(client.SendRequest(text, true).mCode, kIPCSuccess);
    std::string replyText;
    ASSERT_EQ(client.GetReply(replyText).mCode, kIPCSuccess);
    ptree replyTree;
    ASSERT_TRUE(ParseJsonText(replyText, replyTree));
    const GetVersionReply reply(replyTree);
    ASSERT_TRUE(reply.mValid);
    EXPECT_EQ(reply.mVersionText, "1.4.2");

    // The agent goes away: the next check starts it again.
    const pid_t pid = PeerPid("VeloranSoftwareCenterAgent");
    // Must stop the test on -1, because kill with pid -1 signals every process the user may
    // signal.
    ASSERT_GT(pid, 0);
    // The program's handler just sets a flag, which its main loop looks at every 20 ms, so the
    // exit takes a moment.
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    // Gone for good: reaped when it is this process's child, else no longer
    // there. A server that only fails to accept a probe may still be running
    // and hold the client's connection.
    ASSERT_TRUE(WaitUntil([&] { return ::waitpid(pid, nullptr, WNOHANG) == pid || ::kill(pid, 0) != 0; }));
    const IPCConnectResult restarted = client.EnsureConnected();
    EXPECT_EQ(restarted.mError.mCode, kIPCSuccess);
    // True this time, because the connection had to be made anew.
    EXPECT_TRUE(restarted.mReconnected);

    const pid_t second = PeerPid("VeloranSoftwareCenterAgent");
    ASSERT_GT(second, 0);
    // A different process id shows that a new program was started and that the old one did not
    // survive.
    EXPECT_NE(second, pid);
    ::kill(second, SIGTERM);
}

// The file is where the agent should be, but touch creates it empty and without execute
// permission, so the client has nothing it can run.
TEST_F(ChannelFixture, AgentFileThatIsNotAProgramIsNotStarted)
{
    const std::string folder = mPrograms.Path() + "/Veloran/Veloran Software Center";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "' && touch '" + folder + "/VeloranSoftwareCenterAgent'").c_str()),
              0);
    ZentraClient client("me", nullptr);
    EXPECT_EQ(client.Connect().mCode, kIPCNotConnected);
}

// ---------------------------------------------------------------------------------------------
// Record readers

TEST(ZentraVersionTest, ParsesLikeTheAgentWritesIt)
{
    struct Case
    {
        const char* text;
        uint32_t major, minor, patch, build;
    };
    // Empty parts are skipped ("1..5" is 1.5), a fifth part is ignored, and characters after the
    // digits are dropped ("1b" is 1). A leading minus wraps around, so -1 becomes 4294967295,
    // while 4294967296 is out of range and turns the whole version into 0.
    for (const Case& c :
         {Case{"1.4", 1, 4, 0, 0}, Case{"1..5", 1, 5, 0, 0}, Case{".1.2.", 1, 2, 0, 0}, Case{"1.a", 0, 0, 0, 0},
          Case{"1.2.3.4.5", 1, 2, 3, 4}, Case{"", 0, 0, 0, 0}, Case{" 1.4", 1, 4, 0, 0}, Case{"1b.4", 1, 4, 0, 0},
          Case{"-1.4", 4294967295u, 4, 0, 0}, Case{"4294967295.1", 4294967295u, 1, 0, 0},
          Case{"4294967296.1", 0, 0, 0, 0}, Case{"7", 7, 0, 0, 0}, Case{"1.2.3", 1, 2, 3, 0}})
    {
        const ZentraVersion v = ParseZentraVersion(c.text);
        EXPECT_EQ(v.mMajor, c.major) << c.text;
        EXPECT_EQ(v.mMinor, c.minor) << c.text;
        EXPECT_EQ(v.mPatch, c.patch) << c.text;
        EXPECT_EQ(v.mBuild, c.build) << c.text;
    }
    EXPECT_TRUE(ParseZentraVersion("1.4.0.0") < ParseZentraVersion("1.4.0.1"));
    // The lowest version is itself accepted, since the comparison is a strict less-than.
    EXPECT_FALSE(ParseZentraVersion("1.4.0.0") < GetLowestAgentVersion());
    EXPECT_TRUE(ParseZentraVersion("1.3.99.99") < GetLowestAgentVersion());
}

// Builds the tree of a successful content reply by hand, so the reader can be tested with elements
// that no agent would have to send.
ptree ListReply(const std::vector<ptree>& elements)
{
    ptree tree;
    tree.put(kNameKey, ZentraCommandNames::kGetPurchasableContentCommandName);
    tree.put(kTimeKey, "1");
    tree.put(kStatusKey, kStatusOkValue);
    ptree list;
    for (const ptree& e : elements)
        list.push_back({"", e});
    // The joined keys form a path, and put_child creates the result node on the way to the list.
    tree.put_child(JoinKeys(kResultKey, kListKey), list);
    return tree;
}

// Separates members that may be missing or unreadable from those whose absence makes the whole
// reply invalid.
TEST(PurchasableContentTest, DatesAndRequiredMembers)
{
    ptree monthName = StandinAgent::MakeContentElement(0);
    // put replaces the value already there, so the element keeps a single date member; the month
    // may be a name as well as a number.
    monthName.put(kIssuedOnKey, "2023-Jan-05");
    ptree word = StandinAgent::MakeContentElement(1);
    word.put(kIssuedOnKey, "yesterday");
    ptree noDate = StandinAgent::MakeContentElement(2);
    // Removes the three optional members at once; they are expected to read as not-a-date, an
    // empty string and an empty map.
    noDate.erase(kIssuedOnKey);
    noDate.erase(kDiscountKey);
    noDate.erase(kTextSetsKey);
    const PurchasableContentReply reply(ListReply({monthName, word, noDate}));
    ASSERT_TRUE(reply.mValid);
    ASSERT_EQ(reply.mList.size(), 3u);
    EXPECT_EQ(reply.mList[0].mIssuedOn, boost::gregorian::date(2023, 1, 5));
    // An unreadable date does not reject the element.
    EXPECT_TRUE(reply.mList[1].mIssuedOn.is_not_a_date());
    EXPECT_TRUE(reply.mList[2].mIssuedOn.is_not_a_date());
    EXPECT_EQ(reply.mList[2].mDiscount, "");
    EXPECT_TRUE(reply.mList[2].mTextSets.empty());

    // Date, discount, text sets and the placeholder are not in this list because a reply stays
    // valid without them.
    for (const char* required :
         {kContentIdKey, kContentNameKey, kParentsKey, kBaselineKey, kDescriptionKey, kPriceKey, kBasePriceKey,
          kFreeFlagKey, kCurrentlyFreeFlagKey, kKindKey, kDetailsKey, kIconsFolderKey, kIdListKey})
    {
        ptree broken = StandinAgent::MakeContentElement(1);
        broken.erase(required);
        // The broken element stands between two good ones, so the empty list below shows that none
        // of the good ones are kept.
        const PurchasableContentReply bad(ListReply({monthName, broken, noDate}));
        EXPECT_FALSE(bad.mValid) << required;
        EXPECT_TRUE(bad.mList.empty()) << required;
    }
    ptree badFlag = StandinAgent::MakeContentElement(1);
    // Flags accept "true", "false" and numbers such as "1", but not words such as "yes".
    badFlag.put(kFreeFlagKey, "yes");
    EXPECT_FALSE(PurchasableContentReply(ListReply({badFlag})).mValid);
    ptree numericFlag = StandinAgent::MakeContentElement(1);
    numericFlag.put(kFreeFlagKey, "1");
    // at() throws on an empty list, so a rejected reply fails the test instead of reading past the
    // end.
    EXPECT_TRUE(PurchasableContentReply(ListReply({numericFlag})).mList.at(0).mIsFree);
}

// Fixes the order of the written members and checks that a record with mostly default values can
// be read back.
TEST(PurchasableContentTest, WritesMembersInOrder)
{
    PurchasableContent content;
    content.mId = 3;
    content.mIdList = {4, 5};
    content.mTextSets["t"] = {"b", "a"};
    const ptree tree = PurchasableContent::WriteTree(content);
    std::vector<std::string> keys;
    for (const auto& child : tree)
        keys.push_back(child.first);
    // A property tree keeps insertion order, so this compares the exact sequence. The placeholder
    // member is written although the record has no field for it.
    EXPECT_EQ(keys, (std::vector<std::string>{kContentIdKey, kContentNameKey, kParentsKey, kBaselineKey,
                                              kDescriptionKey, kIssuedOnKey, kPriceKey, kBasePriceKey, kFreeFlagKey,
                                              kCurrentlyFreeFlagKey, kKindKey, kDetailsKey, kIconsFolderKey,
                                              kPlaceholderKey, kDiscountKey, kIdListKey, kTextSetsKey}));
    // A date that is not set is written as this text, which ReadTree accepts again.
    EXPECT_EQ(tree.get<std::string>(kIssuedOnKey), "not-a-date-time");
    EXPECT_EQ(tree.get<std::string>(kFreeFlagKey), "false");
    const PurchasableContent back = PurchasableContent::ReadTree(tree);
    EXPECT_EQ(back.mIdList, content.mIdList);
    EXPECT_EQ(back.mTextSets, content.mTextSets);
}

TEST(StatsCommandTest, WritesArgumentsAndKeepsTimeOfCreation)
{
    AddStatsCommand stats;
    // A fixed value far from the present shows that Write uses the stored time and does not ask
    // the clock.
    stats.mTime = 1234;
    stats.mStatsProductNumber = 584;
    stats.SetStats({{"session_data", {{"duration_s", 75.9}}}});
    // The fraction is cut off, not rounded: 75.9 becomes 75.
    EXPECT_EQ(stats.mSessionDuration, 75);
    ptree tree;
    stats.Write(tree);
    EXPECT_EQ(tree.get<std::string>(kNameKey), "add_stats");
    EXPECT_EQ(tree.get<std::string>(kTimeKey), "1234");
    // The statistics document sits below args.stats, with the product number added beside the
    // session data.
    EXPECT_EQ(tree.get<std::string>("args.stats.product.id"), "584");
    EXPECT_EQ(tree.get<std::string>("args.origin"), "plugin");

    AddStatsCommand missing;
    missing.SetStats({{"other", 1}});
    // Without session_data the duration keeps its initial 0, which is too short for the command to
    // be sent.
    EXPECT_EQ(missing.mSessionDuration, 0);
}

} // namespace
