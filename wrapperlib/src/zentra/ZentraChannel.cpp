#include "wrapperlib/src/zentra/ZentraChannel.h"

#include "basictools/JsonInteger.h"
#include "basictools/Log.h"
#include "wrapperlib/src/zentra/ZentraJson.h"

#include <cctype>
#include <cstdint>
#include <mutex>
#include <random>

namespace Veloran::Zentra
{

void AddStatsCommand::SetStats(const nlohmann::json& document)
{
    ptree parsed;
    // An event text taken from a file or a peer may hold bytes that are no
    // UTF-8: they become U+FFFD instead of ending the session's statistics.
    if (!ParseJsonText(document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), parsed))
    {
        VLOG(kCompanionLogChannel, kLogError, "Couldn't read json");
        return;
    }
    mStatsArgs.put_child(kStatsKey, parsed);
    mStatsArgs.put(std::string(kStatsKey) + "." + kStatsProductPathFirst + "." + kStatsProductPathSecond,
                   mStatsProductNumber);
    mStatsArgs.put(kStatsMarkerKey, kStatsMarkerValue);
    try
    {
        mSessionDuration = ReadSessionDuration(document);
    }
    catch (const nlohmann::json::exception& e)
    {
        VLOG(kCompanionLogChannel, kLogError, "Couldn't get session duration: ", e.what());
    }
}

int32_t AddStatsCommand::ReadSessionDuration(const nlohmann::json& document)
{
    return GetInteger<std::int32_t>(document.at("session_data").at("duration_s"));
}

void AddStatsCommand::Write(ptree& target) const
{
    ZentraCommand::Write(target);
    try
    {
        target.put_child(kArgsKey, mStatsArgs);
    }
    catch (const boost::property_tree::ptree_error& e)
    {
        VLOG(kCompanionLogChannel, kLogError, "Couldn't build the stats command: ", e.what());
    }
}

std::string ZentraChannel::MakeClientName(const std::string& productName)
{
    static std::mt19937 generator{std::random_device{}()};
    static std::mutex generatorMutex;
    std::string compact;
    for (const char c : productName)
        if (!std::isspace(static_cast<unsigned char>(c)))
            compact += c;
    uint32_t number = 0;
    {
        std::lock_guard<std::mutex> lock(generatorMutex);
        std::uniform_int_distribution<uint32_t> distribution(100000, 1000000);
        number = distribution(generator);
    }
    return std::to_string(kProductNumber) + "_" + compact + "_" + std::to_string(number);
}

ZentraChannel::ZentraChannel(const std::string& productName, DownloadInfoCallback onDownloadInfo,
                             DownloadProgressCallback onDownloadProgress)
    : mOnDownloadInfo(std::move(onDownloadInfo)), mOnDownloadProgress(std::move(onDownloadProgress)),
      mClientName(MakeClientName(productName))
{
    mClient =
        std::make_unique<ZentraClient>(mClientName, [this](const std::string& text) { HandleNotification(text); });
}

ZentraChannel::~ZentraChannel()
{
    // Ends the I/O thread before the callbacks go.
    mClient.reset();
}

bool ZentraChannel::SendCommand(const ptree& tree)
{
    std::string text;
    if (!WriteJsonText(tree, text))
        return false;
    if (mClient->SendRequest(text, true).mCode != IPC::kIPCSuccess)
        return false;
    mAwaitingReply = true;
    return true;
}

bool ZentraChannel::ReadReply(ptree& tree)
{
    tree.clear();
    std::string text;
    const IPC::IPCErrorCode result = mClient->GetReply(text);
    mAwaitingReply = false;
    if (result.mCode != IPC::kIPCSuccess)
        return false;
    return ParseJsonText(text, tree);
}

bool ZentraChannel::PassesVersionGate() const
{
    return mAgentVersion.mMajor >= 2 || (mAgentVersion.mMajor == 1 && mAgentVersion.mMinor >= 4);
}

ZentraVersionStatus ZentraChannel::GetVersion()
{
    if (!mAwaitingReply)
    {
        ptree request;
        GetVersionCommand().Write(request);
        SendCommand(request);
    }
    if (!mAwaitingReply)
        return ZentraVersionStatus::kVersionNotSent;
    ptree replyTree;
    if (!ReadReply(replyTree))
        return ZentraVersionStatus::kVersionNoReply;
    const GetVersionReply reply(replyTree);
    if (!reply.mValid)
        return ZentraVersionStatus::kVersionInvalidReply;
    mAgentVersion = ParseZentraVersion(reply.mVersionText);
    return mAgentVersion < GetLowestAgentVersion() ? ZentraVersionStatus::kVersionTooOld
                                                   : ZentraVersionStatus::kVersionOk;
}

bool ZentraChannel::SendNoArgAndRead(const ZentraCommand& command, const char* name)
{
    ptree request;
    command.Write(request);
    if (!SendCommand(request))
        return false;
    ptree replyTree;
    if (!ReadReply(replyTree))
        return false;
    const ZentraReply reply(replyTree);
    return reply.mValid && reply.mName == name;
}

void ZentraChannel::OpenGui()
{
    SendNoArgAndRead(OpenGuiCommand(), ZentraCommandNames::kOpenGuiCommandName);
}

void ZentraChannel::ResetConfig()
{
    SendNoArgAndRead(ResetConfigCommand(), ZentraCommandNames::kResetConfigCommandName);
}

bool ZentraChannel::GetPurchasableContent(std::vector<PurchasableContent>& content)
{
    content.clear();
    if (mAwaitingReply || !PassesVersionGate())
        return false;
    ptree request;
    GetPurchasableContentCommand(mProductNumber).Write(request);
    if (!SendCommand(request))
        return false;
    ptree replyTree;
    if (!ReadReply(replyTree))
        return false;
    PurchasableContentReply reply(replyTree);
    if (!reply.mValid || reply.GetStatusCode() != ZentraReply::kStatusOk)
        return false;
    content = std::move(reply.mList);
    return true;
}

bool ZentraChannel::GetResources(nlohmann::json& resources, int32_t productNumber)
{
    if (mAwaitingReply)
        return false;
    ptree request;
    GetResourcesCommand(productNumber).Write(request);
    if (!SendCommand(request))
        return false;
    ptree replyTree;
    if (!ReadReply(replyTree))
        return false;
    const ResourcesReply reply(replyTree);
    if (!reply.mValid)
        return false;
    std::string text;
    if (!WriteJsonText(ResourcesContent::WriteTree(reply.mObject), text))
        return false;
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded())
        return false;
    resources.swap(parsed);
    return true;
}

bool ZentraChannel::Download(const DownloadArgs& args)
{
    if (mAwaitingReply || !PassesVersionGate())
        return false;
    ptree request;
    DownloadCommand(args).Write(request);
    if (!SendCommand(request))
        return false;
    ptree replyTree;
    if (!ReadReply(replyTree))
        return false;
    const DownloadReply reply(replyTree);
    return reply.mValid && reply.mStatus == kStatusOkValue;
}

void ZentraChannel::SendStats(const AddStatsCommand& command)
{
    // A negative duration is no long session either.
    if (!AddStatsCommand::IsSentAfter(command.mSessionDuration))
        return;
    ptree request;
    command.Write(request);
    SendCommand(request);
    ptree ignored;
    ReadReply(ignored);
}

void ZentraChannel::HandleNotification(const std::string& text)
{
    ptree tree;
    if (!ParseJsonText(text, tree))
        return;
    const ZentraMessage envelope(tree);
    if (!envelope.mValid)
        return;
    if (envelope.mName == ZentraCommandNames::kDownloadCommandName)
    {
        DownloadInfoReply reply(tree);
        if (reply.mValid && reply.GetStatusCode() == ZentraReply::kStatusOk && mOnDownloadInfo)
            mOnDownloadInfo(std::move(reply.mObject));
    }
    else if (envelope.mName == ZentraCommandNames::kDownloadProgressCommandName)
    {
        DownloadProgressReply reply(tree);
        if (reply.mValid && mOnDownloadProgress)
            mOnDownloadProgress(std::move(reply.mObject));
    }
}

} // namespace Veloran::Zentra
