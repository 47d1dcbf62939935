/*
 * Builds an action that holds a list of parameters at one normalized value taken from an action
 * file element. Creation reads the list first, then the value, and refuses the element before
 * anything is registered. After that each change notification is answered with a write of the
 * stored value to the same identifier, and a busy flag shared by the listed parameters keeps that
 * write from answering itself.
 */
#include "wrapperlib/src/actions/ParamForcer.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "wrapperlib/src/Params/IParamManager.h"

#include <exception>
#include <string_view>
#include <utility>

namespace Veloran::WrapperLib
{
namespace
{
namespace DeclUI = JuceVeloranLib::DeclarativeUI;

constexpr const char* kLocation = "Veloran::WrapperLib::ParamForcer";

// Holds the flag for one scope and clears it on leaving, also when an exception unwinds. It clears
// rather than restores, so scopes on one flag must not nest; the caller tests the flag first.
class BusyScope
{
public:
    explicit BusyScope(bool& flag) : mFlag(flag) { mFlag = true; }
    ~BusyScope() { mFlag = false; }
    // A copy would clear the flag when it dies, while the first scope still needs it.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& mFlag;
};
} // namespace

std::vector<ParamId> ParamForcer::ReadParamList(const ActionCreation& creation)
{
    // Stands in when the creation carries no parsing context, and lives only for this call.
    ActionParsingContext localContext;
    ActionParsingContext& context = creation.mContext != nullptr ? *creation.mContext : localContext;
    std::vector<ParamId> params;
    DeclUI::BuildArrayNodes(creation.mElement, context, "multiple_params", [&](const XmlTools::Node* child) {
        const ParamId id = creation.ResolveParamName(XmlTools::GetRequiredAttribute(child, "param"));
        if (id == kUnknownParamId)
            throw CException("ParamForcer: unknown param ", kLocation, __LINE__);
        params.push_back(id);
    });
    return params;
}

std::unique_ptr<ParamForcer> ParamForcer::Create(const ActionCreation& creation)
{
    if (creation.mElement == nullptr)
        throw CException("ParamForcer: no element", kLocation, __LINE__);
    std::vector<ParamId> params = ReadParamList(creation);

    const XmlTools::Attribute* val = creation.mElement->first_attribute("val");
    if (val == nullptr)
        throw CException("ParamForcer: you must specify a val ", kLocation, __LINE__);
    const auto value = ParseLeadingFloat(std::string_view(val->value(), val->value_size()));
    // Written as a negated range test so that NaN is refused too; 0 and 1 themselves pass.
    if (!(value >= 0.0f && value <= 1.0f))
        throw CException("ParamForcer: val attribute's value must be 0 <= x <= 1, but is " + FormatFixed6(value),
                         kLocation, __LINE__);
    return std::make_unique<ParamForcer>(value, std::move(params), creation.mComponent);
}

ParamForcer::ParamForcer(float forcedValue, std::vector<ParamId> params, const ActionComponent& component)
    : mForcedValue(forcedValue), mParams(std::move(params)), mComponent(component)
{
    if (IParamManager* manager = mComponent.mParamManager)
    {
        for (const ParamId id : mParams)
            manager->RegisterParamListener(id, this);
    }
}

void ParamForcer::ParamChangedNotification(ParamId id, const ParamValue& /*value*/, ChangeSource source)
{
    if (mBusy || mComponent.mParamManager == nullptr)
        return;
    // The write's own notification finds the action busy.
    BusyScope busy(mBusy);
    try
    {
        // Passing on the incoming source lets other listeners judge the correction like the change
        // that caused it.
        mComponent.mParamManager->performEdit(source, id, ParamValue(mForcedValue));
    }
    catch (const std::exception& error)
    {
        VLOG("parameters", kLogError, "[ParamForcer] error while forcing ", id, ": ", error.what());
    }
}

std::unique_ptr<IParamAction> CreateParamForcer(const ActionCreation& creation)
{
    return ParamForcer::Create(creation);
}
} // namespace Veloran::WrapperLib
