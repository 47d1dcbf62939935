/*
 * Turns a parameter change into at most one edit of another parameter, depending on which one
 * changed. Create resolves the names and checks the proxies against the selector's items; the
 * constructor registers the listeners and takes a change source. ParamChangedNotification then
 * passes each change to Handle, unless one is already being handled. mCurrentIndex says which
 * proxy is connected; it starts at 0 and moves only when a selector change is handled.
 */
#include "wrapperlib/src/actions/DiscreteParamSwapper.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/StringUtils.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "wrapperlib/src/Params/IParamManager.h"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

namespace Veloran::WrapperLib
{
namespace
{
namespace DeclUI = JuceVeloranLib::DeclarativeUI;

constexpr const char* kLocation = "Veloran::WrapperLib::DiscreteParamSwapper";
} // namespace

std::unique_ptr<DiscreteParamSwapper> DiscreteParamSwapper::Create(const ActionCreation& creation)
{
    const XmlTools::Node* element = creation.mElement;
    if (element == nullptr)
        throw CException("[DISCRETE PARAM SWAPPER] no element", kLocation, __LINE__);

    const ParamId selector = creation.GetRequiredParamAttribute("selector_param");
    if (selector == kUnknownParamId)
        throw CException("[DISCRETE PARAM SWAPPER] Selector ParamID undefined", kLocation, __LINE__);
    const ParamId target = creation.GetRequiredParamAttribute("target_param");
    if (target == kUnknownParamId)
        throw CException("[DISCRETE PARAM SWAPPER] Target ParamID undefined", kLocation, __LINE__);

    ActionParsingContext localContext;
    ActionParsingContext& context = creation.mContext != nullptr ? *creation.mContext : localContext;
    std::vector<ParamId> proxies;
    // The order of the nodes matters: the first proxy belongs to item 0 of the selector, the next
    // to item 1 and so on. An unknown name therefore throws rather than being skipped, which would
    // shift the proxies after it.
    DeclUI::BuildArrayNodes(element, context, "proxy_param", [&](const XmlTools::Node* child) {
        const ParamId id = creation.ResolveParamName(XmlTools::GetRequiredAttribute(child, "title"));
        if (id == kUnknownParamId)
            throw CException("[DISCRETE PARAM SWAPPER]  One of the Proxy Params ID undefined", kLocation, __LINE__);
        proxies.push_back(id);
    });

    if (IParamManager* manager = creation.mComponent.mParamManager)
    {
        // Handle scales the selector's value by the number of proxies, so the two counts must
        // agree. With 4 items but 3 proxies, 0.25 would mean item 1 yet give 3 * 0.25 = 0.75,
        // truncated to proxy 0. Without a manager the count can't be checked.
        if (manager->GetParamDescriptor(selector).GetNbItems() != proxies.size())
            throw CException("[DISCRETE PARAM SWAPPER] You should specify as much proxy_param as items number in "
                             "selector_param",
                             kLocation, __LINE__);
    }
    return std::make_unique<DiscreteParamSwapper>(selector, target, std::move(proxies), creation.mComponent,
                                                  ExpandVariables(creation.mElementName, creation.StringConstants()));
}

// mProxyCount is read from the argument before mProxies takes its contents, which holds only while
// mProxyCount is declared ahead of mProxies.
DiscreteParamSwapper::DiscreteParamSwapper(ParamId selector, ParamId target, std::vector<ParamId> proxies,
                                           const ActionComponent& component, const std::string& elementName)
    : mProxyCount(static_cast<std::int32_t>(proxies.size())), mSelector(selector), mTarget(target),
      mProxies(std::move(proxies)), mComponent(component)
{
    IParamManager* manager = mComponent.mParamManager;
    if (manager != nullptr)
    {
        // A throw here destroys the base, which removes what was registered.
        manager->RegisterParamListener(mSelector, this);
        manager->RegisterParamListener(mTarget, this);
    }
    for (const ParamId proxy : mProxies)
    {
        if (!IsInternalParamId(proxy))
            throw CException("ParamForcer (" + elementName +
                                 ") : Only one param should be vst (usualy the param used by engine), others should "
                                 "be internal",
                             kLocation, __LINE__);
        if (manager != nullptr)
            manager->RegisterParamListener(proxy, this);
    }
    // A code of its own: a fixed one would be the first view controller's,
    // which would then never see the swapper's writes.
    if (manager != nullptr && mComponent.mHost != nullptr)
        mChangeSource = static_cast<ChangeSource>(mComponent.mHost->TakeChangeSource());
}

void DiscreteParamSwapper::ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource /*source*/)
{
    // Drops notifications that arrive while one is being handled. Otherwise the write to a proxy
    // could come back as a change of that proxy and be written to the target again, and so on.
    if (mBusy || mComponent.mParamManager == nullptr)
        return;
    mBusy = true;
    try
    {
        Handle(id, value);
    }
    catch (const std::exception& error)
    {
        VLOG("parameters", kLogError, "[DISCRETE PARAM SWAPPER] error while handling ", id, ": ", error.what());
    }
    // Also reached after a logged exception, so one failed edit does not silence the swapper.
    mBusy = false;
}

void DiscreteParamSwapper::Handle(ParamId id, const ParamValue& value)
{
    IParamManager& manager = *mComponent.mParamManager;
    if (id == mSelector)
    {
        const std::int32_t n = mProxyCount;
        std::int32_t k = 0;
        if (n > 0)
        {
            // With 4 proxies, 0.6 gives 2.4 and so index 2, while 1.0 gives 4 and is limited to 3.
            // The limits are applied before the cast, because converting NaN or a float beyond the
            // integer's range is undefined.
            const float scaled = static_cast<float>(n) * value.GetFloat();
            if (!(scaled > 0.0f))
                k = 0; // also NaN
            else if (scaled >= static_cast<float>(n - 1))
                k = n - 1;
            else
                k = static_cast<std::int32_t>(std::trunc(scaled));
        }
        // Stored before the target is read: even if that read fails, later changes go through the
        // newly chosen proxy.
        mCurrentIndex = k;
        if (mProxies.empty())
            return;
        const ParamValue* targetValue = nullptr;
        try
        {
            targetValue = &manager.GetParamInterface(mTarget).GetValue();
        }
        catch (const std::out_of_range&)
        {}
        // A target that can't be read gives the proxy nothing to copy.
        if (targetValue == nullptr || !targetValue->IsFloat())
        {
            VLOG("parameters", kLogWarning, "[DISCRETE PARAM SWAPPER] target can't be read: ", mTarget);
            return;
        }
        // Only the proxy is written, so switching items leaves the target's value unchanged.
        manager.performEdit(mChangeSource, mProxies[static_cast<std::size_t>(k)], ParamValue(targetValue->GetFloat()));
        return;
    }
    if (mProxies.empty())
        return;
    // Within range without a check, since the selector branch limits the index and mProxies keeps
    // its size after construction. A change of a proxy that isn't the current one matches neither
    // test below and is ignored.
    const ParamId current = mProxies[static_cast<std::size_t>(mCurrentIndex)];
    if (id == mTarget)
        manager.performEdit(mChangeSource, current, value);
    else if (id == current)
        manager.performEdit(mChangeSource, mTarget, value);
}

std::unique_ptr<IParamAction> CreateDiscreteParamSwapper(const ActionCreation& creation)
{
    return DiscreteParamSwapper::Create(creation);
}
} // namespace Veloran::WrapperLib
