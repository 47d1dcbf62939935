#include "wrapperlib/src/Params/IParamListener.h"

#include "wrapperlib/src/Params/ParameterNotifier.h"

#include <utility>

namespace Veloran::WrapperLib
{
IParamListener::IParamListener() : mAlive(std::make_shared<bool>(true)), mAliveToken(mAlive) {}

IParamListener::~IParamListener()
{
    mDestroying = true;
    *mAlive = false;
    // The notifiers leave the registry alone while destroying is set.
    for (const auto& [id, notifier] : mRegistry)
        notifier->RemoveListener(id, this);
    mRegistry.clear();
}

void IParamListener::RemoveNotifier(const ParameterNotifier* notifier)
{
    if (mDestroying)
        return;
    for (auto it = mRegistry.begin(); it != mRegistry.end();)
    {
        if (it->second == notifier)
            it = mRegistry.erase(it);
        else
            ++it;
    }
}

ParameterNotifier* IParamListener::FindNotifier(ParamId id) const
{
    const auto found = mRegistry.find(id);
    return found == mRegistry.end() ? nullptr : found->second;
}

void IParamListener::RecordNotifier(ParamId id, ParameterNotifier* notifier)
{
    if (!mDestroying)
        mRegistry[id] = notifier;
}

void IParamListener::ForgetNotifier(ParamId id)
{
    if (!mDestroying)
        mRegistry.erase(id);
}
} // namespace Veloran::WrapperLib
