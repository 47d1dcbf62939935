#pragma once

#include "wrapperlib/src/zentra/ZentraLink.h"
#include "wrapperlib/src/zentra/ZentraTypes.h"

#include <cstdint>
#include <set>
#include <vector>

namespace Veloran::Zentra
{
// The companion's store events, as a component with a store follows them
// (message thread). The link's download notifications arrive through the
// IZentraLinkListener part and are handed on as download events.
class ZentraStoreListener : public IZentraLinkListener
{
public:
    ~ZentraStoreListener() override = default;

    virtual void OnPackContentChanged(const std::set<std::int32_t>& packIds) = 0;
    virtual void OnDownloadDone(const DownloadInfo& info) = 0;
    virtual void OnSyncDone() = 0;
    virtual void OnPacksAvailable(bool success, const std::vector<std::int32_t>& packIds) = 0;
    virtual void OnPackAvailable(std::int32_t packId) = 0;

    // IZentraLinkListener: OnDownloadProgress stays for the implementer.
    void OnDownloadFinished(std::int32_t productNumber, bool flag, const std::string& component) override
    {
        DownloadInfo info;
        info.mId = productNumber;
        info.mFlag = flag;
        info.mComponent = component;
        OnDownloadDone(info);
    }
};
} // namespace Veloran::Zentra
