#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/IPC/NamedPipeServer.h"

#include <boost/property_tree/ptree.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Veloran::Zentra
{

// What the stand-in answers.
struct StandinAgentOptions
{
    std::string mVersionText = "2.1.0.0";
    std::string mResourceTexts[4] = {"Resource one", "Resource two", "Resource three", "Resource four"};
    int mContentCount = 3;
    int mProgressSteps = 4;
    // Answers with an error status instead (every command).
    bool mErrorReplies = false;
    // Never answers requests.
    bool mSilent = false;
    // The purchasable content listed; empty: mContentCount elements made by MakeContentElement.
    std::vector<boost::property_tree::ptree> mContentElements;
    // Runs for each download request on the thread that handles it, before its
    // notices go out, with the product id, the destination folder and the
    // component asked for (what a store puts there); its answer is the end
    // notice's success flag. Without it every download succeeds.
    std::function<bool(const std::string& id, const std::string& folder, const std::string& component)> mOnDownload;
};

// Speaks the companion agent's protocol on the transport, for tests and for the stand-in program.
class StandinAgent
{
public:
    explicit StandinAgent(StandinAgentOptions options = {}, std::string serverName = "VeloranSoftwareCenterAgent");
    ~StandinAgent();

    bool Start();
    void Stop();

    // Frames that were not a valid request.
    uint32_t GetConnectedSessionCount() { return mServer.GetConnectedSessionCount(); }

    // The purchasable-content element of index i that the agent lists.
    static boost::property_tree::ptree MakeContentElement(int index);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void OnMessage(std::shared_ptr<IPC::IMessageServer::Session> session, const std::string& text, bool reply);

    StandinAgentOptions mOptions;
    IPC::NamedPipeServer mServer;
    std::mutex mMutex;
    // What the agent was sent, in order: command names; the argument objects
    // of the statistics requests and their request times.
    std::vector<std::string> mCommands;
    std::vector<boost::property_tree::ptree> mStats;
    std::vector<int64_t> mStatsTimes;
    std::atomic<int> mBadRequests{0};
};

} // namespace Veloran::Zentra
