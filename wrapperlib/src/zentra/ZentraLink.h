#pragma once

#include "basictools/CRefCountedSingleton.h"
#include "basictools/TestAccess.h"
#include "basictools/ThreadTeardown.h"
#include "wrapperlib/src/zentra/ZentraChannel.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

namespace Veloran::Zentra
{

// Receives the agent's download notifications on the message thread.
class IZentraLinkListener
{
public:
    virtual ~IZentraLinkListener() = default;
    virtual void OnDownloadProgress(int32_t productNumber, float progress) = 0;
    // Not called for product number 0.
    virtual void OnDownloadFinished(int32_t productNumber, bool flag, const std::string& component) = 0;
};

// The process-wide holder of the companion channel. Callers take a Ref, then run
// one channel operation at a time through WithChannel (under the request mutex).
class ZentraLink : public CRefCountedSingleton<ZentraLink>
{
public:
    // Runs a task on the message thread (the component passes its own message-thread poster).
    using MessageThreadPoster = std::function<void(std::function<void()>)>;

    ZentraLink();
    ~ZentraLink() override;

    // Makes the channel, prepares the statistics command and asks the agent for its
    // version on a start-up thread. A second call does nothing. The statistics
    // request carries startTime (seconds since 1970), now when none is given:
    // a link started late stands for one started when its session began.
    void Start(const std::string& productName, MessageThreadPoster poster,
               std::optional<int64_t> startTime = std::nullopt);
    // Waits for the start-up thread and drops the channel.
    void Stop();

    // Runs op with the channel under the request mutex; false when the link is not started.
    bool WithChannel(const std::function<void(ZentraChannel&)>& op);
    // Waits until the start-up version request has finished.
    void WaitForStartUp();

    void SetStats(const nlohmann::json& document);
    void SendStats();

    // The listener is not owned; its owner clears it (message thread) before it goes.
    void SetListener(IZentraLinkListener* listener);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    struct Delivery
    {
        std::mutex mMutex;
        std::deque<std::variant<DownloadInfo, DownloadProgress>> mQueue;
        bool mScheduled = false;
        IZentraLinkListener* mListener = nullptr;
        MessageThreadPoster mPoster;
    };

    static void Queue(const std::weak_ptr<Delivery>& weak, std::variant<DownloadInfo, DownloadProgress> item);
    static void Deliver(const std::shared_ptr<Delivery>& delivery);

    std::mutex mRequestMutex;
    std::mutex mStatsMutex;
    std::mutex mStartMutex;
    AddStatsCommand mStatsCommand;
    std::shared_ptr<Delivery> mDelivery;
    std::unique_ptr<ZentraChannel> mChannel;
    std::thread mStartUp;
    ThreadTeardown::Registration mTeardown;
};

} // namespace Veloran::Zentra
