#include "wrapperlib/src/zentra/ZentraMessage.h"

#include <chrono>

namespace Veloran::Zentra
{

int64_t ZentraNow()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

ZentraMessage::ZentraMessage(const ptree& tree)
{
    try
    {
        mName = tree.get<std::string>(kNameKey);
        mTime = tree.get<int64_t>(kTimeKey);
        mValid = true;
    }
    catch (const boost::property_tree::ptree_error&)
    {
        mValid = false;
    }
}

void ZentraMessage::Write(ptree& target) const
{
    target.clear();
    target.data().clear();
    if (!mValid)
        return;
    target.put(kNameKey, mName);
    target.put(kTimeKey, std::to_string(mTime));
}

void ZentraCommand::Write(ptree& target) const
{
    ZentraMessage::Write(target);
    target.put_child(kArgsKey, ptree());
}

ZentraReply::ZentraReply(const ptree& tree) : ZentraMessage(tree)
{
    if (!mValid)
        return;
    try
    {
        mStatus = tree.get<std::string>(kStatusKey);
        switch (GetStatusCode())
        {
        case kStatusOk:
            tree.get_child(kResultKey);
            break;
        case kStatusError:
            mError = tree.get<std::string>(kErrorKey);
            break;
        default:
            mValid = false;
            break;
        }
    }
    catch (const boost::property_tree::ptree_error&)
    {
        mValid = false;
    }
}

int ZentraReply::GetStatusCode() const
{
    if (mStatus == kStatusOkValue)
        return kStatusOk;
    if (mStatus == kStatusErrorValue)
        return kStatusError;
    return kStatusOther;
}

void ZentraReply::Write(ptree& target) const
{
    ZentraMessage::Write(target);
    target.put(kStatusKey, mStatus);
    if (GetStatusCode() == kStatusError)
        target.put(kErrorKey, mError);
    else
        target.put_child(kResultKey, ptree());
}

} // namespace Veloran::Zentra
