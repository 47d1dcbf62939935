#include "wrapperlib/src/zentra/ZentraLink.h"

#include "basictools/Log.h"

namespace Veloran::Zentra
{

ZentraLink::ZentraLink() : mDelivery(std::make_shared<Delivery>()) {}

ZentraLink::~ZentraLink()
{
    Stop();
}

void ZentraLink::Start(const std::string& productName, MessageThreadPoster poster, std::optional<int64_t> startTime)
{
    std::lock_guard<std::mutex> startLock(mStartMutex);
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        if (mChannel)
            return;
    }
    {
        std::lock_guard<std::mutex> lock(mDelivery->mMutex);
        mDelivery->mPoster = std::move(poster);
    }
    std::weak_ptr<Delivery> weak = mDelivery;
    // The client may start the agent and wait for it: outside the request mutex.
    auto channel = std::make_unique<ZentraChannel>(
        productName, [weak](DownloadInfo&& info) { Queue(weak, std::move(info)); },
        [weak](DownloadProgress&& progress) { Queue(weak, std::move(progress)); });
    {
        std::lock_guard<std::mutex> statsLock(mStatsMutex);
        mStatsCommand = AddStatsCommand();
        if (startTime)
            mStatsCommand.mTime = *startTime;
        mStatsCommand.mStatsProductNumber = channel->GetProductNumber();
    }
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mChannel = std::move(channel);
    }
    mStartUp = std::thread([this] {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        if (mChannel)
        {
            const ZentraVersionStatus status = mChannel->GetVersion();
            if (status != ZentraVersionStatus::kVersionOk)
                VLOG(kCompanionLogChannel, kLogInfo, "Companion agent version not usable (", int(status), ")");
        }
    });
    mTeardown.Set("companion link", [this] { Stop(); });
}

void ZentraLink::WaitForStartUp()
{
    std::lock_guard<std::mutex> startLock(mStartMutex);
    if (mStartUp.joinable())
        mStartUp.join();
}

void ZentraLink::Stop()
{
    mTeardown.Reset();
    WaitForStartUp();
    std::unique_ptr<ZentraChannel> channel;
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        channel = std::move(mChannel);
    }
    // The channel's I/O thread ends here, outside the request mutex.
    channel.reset();
    std::lock_guard<std::mutex> lock(mDelivery->mMutex);
    mDelivery->mQueue.clear();
}

bool ZentraLink::WithChannel(const std::function<void(ZentraChannel&)>& op)
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    if (!mChannel)
        return false;
    op(*mChannel);
    return true;
}

void ZentraLink::SetStats(const nlohmann::json& document)
{
    std::lock_guard<std::mutex> lock(mStatsMutex);
    mStatsCommand.SetStats(document);
}

void ZentraLink::SendStats()
{
    std::lock_guard<std::mutex> statsLock(mStatsMutex);
    std::lock_guard<std::mutex> lock(mRequestMutex);
    if (mChannel)
        mChannel->SendStats(mStatsCommand);
}

void ZentraLink::SetListener(IZentraLinkListener* listener)
{
    std::lock_guard<std::mutex> lock(mDelivery->mMutex);
    mDelivery->mListener = listener;
}

void ZentraLink::Queue(const std::weak_ptr<Delivery>& weak, std::variant<DownloadInfo, DownloadProgress> item)
{
    const std::shared_ptr<Delivery> delivery = weak.lock();
    if (!delivery)
        return;
    MessageThreadPoster poster;
    {
        std::lock_guard<std::mutex> lock(delivery->mMutex);
        delivery->mQueue.push_back(std::move(item));
        if (delivery->mScheduled || !delivery->mPoster)
            return;
        delivery->mScheduled = true;
        poster = delivery->mPoster;
    }
    // The task holds the queue weakly: a link gone by then delivers nothing.
    poster([weak] {
        if (const auto alive = weak.lock())
            Deliver(alive);
    });
}

void ZentraLink::Deliver(const std::shared_ptr<Delivery>& delivery)
{
    std::deque<std::variant<DownloadInfo, DownloadProgress>> items;
    IZentraLinkListener* listener = nullptr;
    {
        std::lock_guard<std::mutex> lock(delivery->mMutex);
        items.swap(delivery->mQueue);
        delivery->mScheduled = false;
        listener = delivery->mListener;
    }
    if (!listener)
        return;
    for (const auto& item : items)
    {
        if (const auto* progress = std::get_if<DownloadProgress>(&item))
            listener->OnDownloadProgress(progress->mId, progress->mProgress);
        else if (const auto* info = std::get_if<DownloadInfo>(&item); info && info->mId != 0)
            listener->OnDownloadFinished(info->mId, info->mFlag, info->mComponent);
    }
}

} // namespace Veloran::Zentra
