/*
 * Builds the destinations a mapping selector offers, applies the one that is picked, and answers a
 * few state queries from reserved parameters and the host. The nested host lets the free function
 * BuildSelectorChoices ask about names, labels and mappings without knowing the manager. Both
 * selector methods look the selector up in slot 0 and take the destination slot from
 * GetMappingTargetSlot, so a listed name is resolved in the same slot when it is set, as long as
 * the current slot stays the same.
 */
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <algorithm>

namespace Veloran::WrapperLib
{
// The manager's view of the descriptions for building a selector's choices.
class ParamMappingMgr::SelectorChoiceHost : public ISelectorChoiceHost
{
public:
    // Keeps only a reference, so it must not outlive the manager; both uses below build it as a
    // temporary.
    explicit SelectorChoiceHost(const ParamMappingMgr& manager) : mManager(manager) {}

    bool ResolveInSlot(const std::string& name, std::int32_t slot, ParamId& outId) const override
    {
        // Checked before the cast below, which would turn -1 into a huge unsigned slot number.
        if (slot < 0)
            return false;
        const auto id = mManager.ResolveName(static_cast<std::uint32_t>(slot), name);
        if (!id)
            return false;
        outId = static_cast<ParamId>(*id);
        return true;
    }
    std::string GetMappingDisplayName(ParamId id, bool withPrefix) const override
    {
        return mManager.GetMappingDisplayName(static_cast<std::int32_t>(id), withPrefix);
    }
    bool IsMappable(ParamId id) const override
    {
        const ParameterDescriptor* desc = mManager.Descriptor(static_cast<std::int32_t>(id));
        return desc != nullptr && (desc->mMappingFlags & kMappingFlagMappable) != 0;
    }
    // True in two cases: the parameter is listed among its own slot's macros, or the parameter it
    // is mapped to has a macro number. Only that one mapping step is followed here.
    bool IsMacroOrMappedToMacro(ParamId id) const override
    {
        const auto signedId = static_cast<std::int32_t>(id);
        std::uint32_t slot = 0;
        if (mManager.SlotOf(signedId, slot))
        {
            const auto& macros = mManager.mSlots[slot].mMacroParamIds;
            if (std::find(macros.begin(), macros.end(), signedId) != macros.end())
                return true;
        }
        std::int32_t mapped = kNoParam;
        std::int32_t macroNumber = 0;
        return mManager.FindMappingOfParam(signedId, mapped) && mManager.GetMacroIndexOfParam(mapped, macroNumber);
    }
    std::int32_t GetMappedSlot(ParamId id) const override
    {
        const ParameterDescriptor* desc = mManager.Descriptor(static_cast<std::int32_t>(id));
        // A parameter without a description reports 0, the same group BuildSelectorChoices gives
        // to choices that are not mappable.
        return desc != nullptr ? desc->mMappedSlot : 0;
    }

private:
    const ParamMappingMgr& mManager;
};

std::vector<SelectorChoice> ParamMappingMgr::GetSelectorChoices(const std::string& selectorName, bool withPrefix)
{
    // mCurrentSlot indexes mSlots further down, so a negative or too large slot ends here with no
    // choices.
    if (mCurrentSlot < 0 || mCurrentSlot >= static_cast<std::int32_t>(kSlots))
        return {};
    const auto id = ResolveName(0, selectorName);
    if (!id)
        return {};
    const MappableParamInfo* info = FindInfo(*id);
    if (info == nullptr || info->mConfig == nullptr)
        return {};
    const MappingFamilyConfig& config = *info->mConfig;
    const std::uint32_t page = GetCurrentMappingPage(config.mType);
    // The page comes from the current state and the list from the configuration, so a family may
    // have fewer destination sets than the page asks for.
    if (page >= config.mDestinationSets.size())
        return {};
    const MappingFamily& family = mSlots[static_cast<std::size_t>(mCurrentSlot)].mFamilies[config.mName];
    const MappingDestinationList candidates =
        BuildSelectorCandidates(config.mDestinationSets[page], family.mForeignNames);
    const std::int32_t target = GetMappingTargetSlot(config.mDestSlot, info->mSlot, mCurrentSlot);
    // mSlotPrefixes is indexed by the target, so a target outside the slots gets an empty prefix
    // instead.
    const std::string prefix =
        target >= 0 && target < static_cast<std::int32_t>(kSlots) ? config.mSlotPrefixes[target] : std::string();
    return BuildSelectorChoices(candidates, target, prefix, withPrefix, SelectorChoiceHost(*this));
}

bool ParamMappingMgr::SetSelectorDestination(const std::string& selectorName, const std::string& destinationName,
                                             std::int32_t mappingIndex, std::int32_t indirection)
{
    EditScope scope(*this);
    // Runs before any lookup, so assign mode is switched off even when the selector turns out to
    // be unknown.
    SetMapAssignMode(false);
    const auto id = ResolveName(0, selectorName);
    if (!id)
        return false;
    const MappableParamInfo* info = FindInfo(*id);
    if (info == nullptr)
        return false;
    const std::int32_t target = GetMappingTargetSlot(
        info->mConfig != nullptr ? info->mConfig->mDestSlot : kDestSlotCurrent, info->mSlot, mCurrentSlot);
    std::int32_t destination = kNoParam;
    bool result = false;
    // The target can still be negative, since mCurrentSlot is not range-checked in this method;
    // the destination then stays kNoParam.
    if (target >= 0)
        if (const auto found = ResolveName(static_cast<std::uint32_t>(target), destinationName))
        {
            destination = *found;
            result = true;
            // A destination that is itself mappable hands on to what it drives.
            while (indirection > 0 && destination != kNoParam && SelectorChoiceHost(*this).IsMappable(destination))
            {
                // Each pass follows one mapping: indirection 0 keeps the named parameter, 1 takes
                // what it is mapped to. The count also ends the walk if mappings form a loop.
                // Running into an unmapped parameter leaves kNoParam, yet the result stays true
                // because the name itself was found.
                std::int32_t next = kNoParam;
                destination = FindMappingOfParam(destination, next) ? next : kNoParam;
                --indirection;
            }
        }
    if (mSelectedSlot >= 0)
        if (const auto changed = ResolveName(static_cast<std::uint32_t>(mSelectedSlot), "HardwareMappingChanged"))
            Write(kMappingSourceGesture, *changed, 1.0f);
    // Reached for an unresolved destination name too, with kNoParam as destination and false as
    // the return value.
    SetMapping(*id, destination, mappingIndex);
    if (mHost != nullptr && mHost->HasPresetManager())
        mHost->MarkPresetModified(-1);
    return result;
}

std::int32_t ParamMappingMgr::GetCurrentMapAssignTarget() const
{
    const auto id = Reserved("CurrentMapAssignTargetParamId");
    float value = -1.0f;
    // The negated comparison also catches NaN, which compares false with everything, so neither it
    // nor a negative value reaches the unsigned cast.
    if (!id || !TryValueOf(static_cast<std::int32_t>(*id), value) || value == -1.0f || !(value >= 0.0f))
        return kNoParam;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

bool ParamMappingMgr::IsMidiLearnOn() const
{
    const auto id = Reserved("MIDI Assign");
    float value = 0.0f;
    // A missing parameter or value counts as off; anything above 0 counts as on.
    return id && TryValueOf(static_cast<std::int32_t>(*id), value) && value > 0.0f;
}

bool ParamMappingMgr::ArePartPrefixesShown() const
{
    if (mHost == nullptr || !mHost->HasPresetManager())
        return false;
    const MappingPresetIdentity preset = mHost->GetCurrentPresetIdentity();
    // Both parts must be non-zero, so a multi preset with one part filled shows no prefixes.
    return preset.mIsMulti && (preset.mInstrumentId == 1 || preset.mInstrumentId == 60) &&
           preset.mInstrumentPart1 != 0 && preset.mInstrumentPart2 != 0;
}
} // namespace Veloran::WrapperLib
