#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/zentra/ZentraClient.h"
#include "wrapperlib/src/zentra/ZentraTypes.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::Zentra
{

constexpr const char* kCompanionLogChannel = "zentra";

enum class ZentraVersionStatus
{
    kVersionOk,
    kVersionTooOld,
    kVersionInvalidReply,
    kVersionNoReply,
    kVersionNotSent,
};

// The session's usage statistics, sent at the end of a session.
class AddStatsCommand : public ZentraCommand
{
public:
    AddStatsCommand() : ZentraCommand(ZentraCommandNames::kAddStatsCommandName) {}

    // Takes the statistics document and the session's duration from it.
    void SetStats(const nlohmann::json& document);
    void Write(ptree& target) const override;
    // The document's "session_data"."duration_s"; throws nlohmann::json::exception
    // when it is missing or not a number that fits.
    static int32_t ReadSessionDuration(const nlohmann::json& document);
    // Shorter sessions send no statistics.
    static bool IsSentAfter(int32_t sessionDuration) { return sessionDuration > kMinStatsDurationS; }

    // Sessions up to this many seconds send no statistics.
    static constexpr int32_t kMinStatsDurationS = 60;

    int32_t mStatsProductNumber = 0;
    int32_t mSessionDuration = 0;
    ptree mStatsArgs;
};

// The commands of the companion agent over one ZentraClient. One request at a time:
// callers serialise every operation (the link's request mutex).
class ZentraChannel
{
public:
    static constexpr int32_t kProductNumber = 584;

    using DownloadInfoCallback = std::function<void(DownloadInfo&&)>;
    using DownloadProgressCallback = std::function<void(DownloadProgress&&)>;

    ZentraChannel(const std::string& productName, DownloadInfoCallback onDownloadInfo,
                  DownloadProgressCallback onDownloadProgress);
    ~ZentraChannel();

    ZentraChannel(const ZentraChannel&) = delete;
    ZentraChannel& operator=(const ZentraChannel&) = delete;

    ZentraVersionStatus GetVersion();
    void OpenGui();
    void ResetConfig();
    bool GetPurchasableContent(std::vector<PurchasableContent>& content);
    bool GetResources(nlohmann::json& resources, int32_t productNumber);
    bool Download(const DownloadArgs& args);
    // Sends the statistics when the session lasted long enough.
    void SendStats(const AddStatsCommand& command);

    // Notification callback of the client (its I/O thread).
    void HandleNotification(const std::string& text);

    bool SendCommand(const ptree& tree);
    bool ReadReply(ptree& tree);

    int32_t GetProductNumber() const { return mProductNumber; }

    // "584_<product name without white space>_<100000..1000000>"
    static std::string MakeClientName(const std::string& productName);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    bool PassesVersionGate() const;
    bool SendNoArgAndRead(const ZentraCommand& command, const char* name);

    bool mAwaitingReply = false;
    int32_t mProductNumber = kProductNumber;
    ZentraVersion mAgentVersion;
    DownloadInfoCallback mOnDownloadInfo;
    DownloadProgressCallback mOnDownloadProgress;
    std::string mClientName;
    // Last: its I/O thread calls back into the members above.
    std::unique_ptr<ZentraClient> mClient;
};

} // namespace Veloran::Zentra
