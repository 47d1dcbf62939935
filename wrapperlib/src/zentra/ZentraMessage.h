#pragma once

#include "wrapperlib/src/zentra/CompanionProtocolKeys.h"

#include <boost/property_tree/ptree.hpp>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace Veloran::Zentra
{

using boost::property_tree::ptree;

// Seconds since 1970-01-01 00:00 UTC, whole seconds.
int64_t ZentraNow();

// "a" "." "b": the path of a nested member (keys hold no ".").
inline std::string JoinKeys(const char* a, const char* b)
{
    return std::string(a) + "." + b;
}

// Common envelope of every document exchanged with the agent.
class ZentraMessage
{
public:
    ZentraMessage() = default;
    // A message made here: valid.
    ZentraMessage(std::string name, int64_t time) : mName(std::move(name)), mTime(time), mValid(true) {}
    // A received document; never throws, a bad one leaves mValid false.
    explicit ZentraMessage(const ptree& tree);
    virtual ~ZentraMessage() = default;

    virtual void Write(ptree& target) const;

    std::string mName;
    int64_t mTime = 0;
    bool mValid = false;
};

// A request.
class ZentraCommand : public ZentraMessage
{
public:
    using ZentraMessage::ZentraMessage;
    ZentraCommand() = default;
    // A request named name, made now.
    explicit ZentraCommand(std::string name) : ZentraMessage(std::move(name), ZentraNow()) {}

    void Write(ptree& target) const override;
};

// A reply or a notification.
class ZentraReply : public ZentraMessage
{
public:
    enum StatusCode
    {
        kStatusOk = 0,
        kStatusError = 1,
        kStatusOther = 2,
    };

    ZentraReply() = default;
    ZentraReply(std::string name, int64_t time, std::string status, std::string error = {})
        : ZentraMessage(std::move(name), time), mStatus(std::move(status)), mError(std::move(error))
    {}
    explicit ZentraReply(const ptree& tree);

    int GetStatusCode() const;
    void Write(ptree& target) const override;

    std::string mStatus;
    std::string mError;
};

// Request without arguments.
template <const char* const& Name>
class ZentraNoArgCommand : public ZentraCommand
{
public:
    ZentraNoArgCommand() : ZentraCommand(std::string(Name)) {}
};

// Request with an argument object; T gives Default(), WriteTree(const T&) and ReadTree(const ptree&).
template <const char* const& Name, class T>
class ZentraObjectCommand : public ZentraCommand
{
public:
    explicit ZentraObjectCommand(T args = T::Default()) : ZentraCommand(std::string(Name)), mArgs(std::move(args)) {}

    void Write(ptree& target) const override
    {
        ZentraCommand::Write(target);
        target.put_child(kArgsKey, T::WriteTree(mArgs));
    }

    T mArgs;
};

// Reply that carries nothing but its status.
template <const char* const& Name>
class ZentraNoArgReply : public ZentraReply
{
public:
    ZentraNoArgReply() : ZentraReply(std::string(Name), ZentraNow(), kStatusOkValue) {}
    explicit ZentraNoArgReply(const ptree& tree) : ZentraReply(tree) { mValid = mValid && mName == Name; }
};

// Reply with one result object.
template <const char* const& Name, class T>
class ZentraGetObjectReply : public ZentraReply
{
public:
    ZentraGetObjectReply() : ZentraReply(std::string(Name), ZentraNow(), kStatusOkValue), mObject(T::Default()) {}
    explicit ZentraGetObjectReply(const ptree& tree) : ZentraReply(tree), mObject(T::Default())
    {
        mValid = mValid && mName == Name;
        if (!mValid || GetStatusCode() != kStatusOk)
            return;
        try
        {
            mObject = T::ReadTree(tree.get_child(kResultKey));
        }
        catch (const std::exception&)
        {
            mObject = T::Default();
            mValid = false;
        }
    }

    void Write(ptree& target) const override
    {
        ZentraReply::Write(target);
        if (GetStatusCode() == kStatusOk)
            target.put_child(kResultKey, T::WriteTree(mObject));
    }

    T mObject;
};

// Reply with a list of result objects at result.list.
template <const char* const& Name, class T>
class ZentraGetVectorReply : public ZentraReply
{
public:
    ZentraGetVectorReply() : ZentraReply(std::string(Name), ZentraNow(), kStatusOkValue) {}
    explicit ZentraGetVectorReply(const ptree& tree) : ZentraReply(tree)
    {
        mValid = mValid && mName == Name;
        if (!mValid || GetStatusCode() != kStatusOk)
            return;
        try
        {
            for (const auto& child : tree.get_child(JoinKeys(kResultKey, kListKey)))
                mList.push_back(T::ReadTree(child.second));
        }
        catch (const std::exception&)
        {
            mList.clear();
            mValid = false;
        }
    }

    void Write(ptree& target) const override
    {
        ZentraReply::Write(target);
        if (GetStatusCode() != kStatusOk)
            return;
        ptree array;
        for (const T& element : mList)
            array.push_back({"", T::WriteTree(element)});
        target.put_child(JoinKeys(kResultKey, kListKey), array);
    }

    std::vector<T> mList;
};

} // namespace Veloran::Zentra
