/*
 * Remembers the user's values of a list of float parameters and writes them back after a preset
 * load while a lock parameter is on. Creation reads the names from an XML element and takes the
 * parameters' present values as the first remembered ones. Later change notifications update the
 * map, except those caused by a preset or state change, so a preset load leaves the user's values
 * in it. Applying the lock then compares the map with the present values and edits the parameters
 * that differ.
 */
#include "wrapperlib/src/actions/PresetParametersLock.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"

#include <exception>

namespace Veloran::WrapperLib
{
namespace
{
namespace DeclUI = JuceVeloranLib::DeclarativeUI;

constexpr const char* kCreateOrigin = "Veloran::WrapperLib::PresetParametersLock::Create";
} // namespace

PresetParametersLock::PresetParametersLock(ParamId lockId, std::unordered_map<ParamId, float> remembered,
                                           const ActionComponent& component)
    : mLockId(lockId), mRemembered(std::move(remembered)), mComponent(component)
{
    // Without a valid component nothing is registered, and the object stays inert because the
    // other methods make the same check.
    if (!mComponent.IsValid())
        return;
    for (const auto& entry : mRemembered)
        mComponent.mParamManager->RegisterParamListener(entry.first, this);
}

std::unique_ptr<PresetParametersLock> PresetParametersLock::Create(const ActionCreation& creation)
{
    const XmlTools::Node* element = creation.mElement;
    if (element == nullptr)
        throw CException("[PresetParametersLock] no element", kCreateOrigin, __LINE__);
    const auto& strings = creation.StringConstants();
    const ParamId lockId = creation.ResolveParamName(DeclUI::GetRequiredAttribute("lock", element, nullptr, strings));
    if (lockId == kUnknownParamId)
        throw CException("[PresetParametersLock] Lock parameter not found", kCreateOrigin, __LINE__);

    IParamManager* manager = creation.mComponent.mParamManager;
    IParametersModifier* modifier = creation.mComponent.mParametersModifier;
    std::unordered_map<ParamId, float> remembered;
    ActionParsingContext localContext;
    // The element may come without a shared context; the local one then has to live until the walk
    // below is done.
    ActionParsingContext& context = creation.mContext != nullptr ? *creation.mContext : localContext;
    DeclUI::BuildArrayNodes(
        element, context, "param",
        [&](const XmlTools::Node* child) {
            const std::string name = DeclUI::GetRequiredAttribute("name", child, nullptr, strings);
            const ParamId id = creation.ResolveParamName(name);
            if (id == kUnknownParamId)
                throw CException("[PresetParametersLock] Lockable parameter not found: " + name, kCreateOrigin,
                                 __LINE__);
            // Values are kept and compared as floats, so a parameter holding data is refused while
            // the element is read. Without a manager the type is not checked.
            if (manager != nullptr && !manager->GetParamDescriptor(id).mDefaultValue.IsFloat())
                throw CException("[PresetParametersLock] Lockable parameters must be floats: " + name, kCreateOrigin,
                                 __LINE__);
            // -1 is the start value when there is no modifier to ask. ApplyLock returns early
            // without a modifier, so this -1 is not written to a parameter.
            const float current = modifier != nullptr ? modifier->GetParamValue(id) : -1.0f;
            // emplace keeps an existing entry, so a parameter listed twice is remembered once.
            remembered.emplace(id, current);
        },
        DeclUI::kPublishNumericConstants);

    return std::make_unique<PresetParametersLock>(lockId, std::move(remembered), creation.mComponent);
}

void PresetParametersLock::ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source)
{
    if (!mComponent.IsValid() || mComponent.IsPresetOrStateChange(source))
        return;
    // Looks up with find and never inserts: ApplyLock may be walking the map when one of its own
    // edits leads back here.
    auto found = mRemembered.find(id);
    if (found == mRemembered.end() || !value.IsFloat())
        return;
    found->second = value.GetFloat();
}

bool PresetParametersLock::ApplyLock()
{
    if (!mComponent.IsValid() || mComponent.mParametersModifier == nullptr)
        return false;
    IParametersModifier& modifier = *mComponent.mParametersModifier;
    // The negated comparison makes NaN count as unlocked, as exactly 0.5 does.
    if (!(modifier.GetParamValue(mLockId) > 0.5f))
        return false;
    JuceVeloranLib::IPresetManager* presetManager =
        mComponent.mHost != nullptr ? mComponent.mHost->GetPresetManager() : nullptr;
    bool restored = false;
    for (const auto& [id, value] : mRemembered)
    {
        // Values the preset left alone are neither edited nor reported as modified.
        if (modifier.GetParamValue(id) == value)
            continue;
        if (!mComponent.mParamManager->performEdit(kChangeSourceStoreOnly, id, ParamValue(value)))
            continue;
        restored = true;
        if (presetManager != nullptr)
        {
            const std::uint32_t slot = GetParamIdSlot(id);
            // A slot number of kSlotCount or more is reported as slot 0; smaller ones pass
            // unchanged.
            const std::int32_t reportedSlot = slot < kSlotCount ? static_cast<std::int32_t>(slot) : 0;
            presetManager->ReportParameterModified(id, reportedSlot,
                                                   mComponent.mParamManager->GetParamDescriptor(id).mSingleId);
        }
    }
    return restored;
}

std::unique_ptr<PresetParametersLock> CreatePresetParametersLock(const ActionCreation& creation)
{
    return PresetParametersLock::Create(creation);
}
} // namespace Veloran::WrapperLib
