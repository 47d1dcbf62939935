#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "wrapperlib/src/zentra/ZentraChannel.h"
#include "wrapperlib/src/zentra/ZentraClient.h"
#include "wrapperlib/src/zentra/ZentraLink.h"
#include "wrapperlib/src/zentra/standin/StandinAgent.h"

#include <boost/property_tree/ptree.hpp>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

template <>
struct Veloran::TestAccess<Veloran::Zentra::ZentraChannel>
{
    Veloran::Zentra::ZentraChannel& o;

    const Veloran::Zentra::ZentraVersion& GetAgentVersion() const { return o.mAgentVersion; }
    bool IsAwaitingReply() const { return o.mAwaitingReply; }
};

template <>
struct Veloran::TestAccess<Veloran::Zentra::ZentraLink>
{
    Veloran::Zentra::ZentraLink& o;

    std::size_t GetPendingCount() const
    {
        std::lock_guard<std::mutex> lock(o.mDelivery->mMutex);
        return o.mDelivery->mQueue.size();
    }
};

template <>
struct Veloran::TestAccess<Veloran::Zentra::StandinAgent>
{
    Veloran::Zentra::StandinAgent& o;

    // What the agent was sent, in order: command names.
    std::vector<std::string> GetReceivedCommands() const
    {
        std::lock_guard<std::mutex> lock(o.mMutex);
        return o.mCommands;
    }
    // Argument objects of the statistics requests and their request times.
    std::vector<boost::property_tree::ptree> GetReceivedStats() const
    {
        std::lock_guard<std::mutex> lock(o.mMutex);
        return o.mStats;
    }
    std::vector<int64_t> GetReceivedStatsTimes() const
    {
        std::lock_guard<std::mutex> lock(o.mMutex);
        return o.mStatsTimes;
    }
};

template <>
struct Veloran::TestAccess<Veloran::Zentra::ZentraClient>
{
    using ZentraClient = Veloran::Zentra::ZentraClient;

    // The folder of installed programs in place of $VELORAN_PROGRAMS_DIR and
    // /opt (empty optional: back to them).
    static void SetProgramsFolderOverride(std::optional<std::string> folder)
    {
        std::lock_guard<std::mutex> lock(ZentraClient::sSettingsMutex);
        ZentraClient::sProgramsFolder = std::move(folder);
    }
};
