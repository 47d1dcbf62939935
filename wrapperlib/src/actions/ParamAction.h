#pragma once

#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <cstdint>
#include <memory>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;
class IUndoSystem;
} // namespace Veloran::JuceVeloranLib

namespace Veloran::WrapperLib
{
class IParamManager;
class IParametersModifier;
struct SlotRecord;
struct ActionCreation;
class IParamAction;

// What the component offers the actions beyond parameter access: its state
// flags, its preset manager and undo history, its change-source counter and
// its slot records. Message thread.
class IActionHost
{
public:
    virtual ~IActionHost() = default;

    // True while the preset manager loads a preset.
    virtual bool IsLoadingPreset() const = 0;
    // True while a stored host state is applied as preset data.
    virtual bool IsSettingStateFromPresetData() const = 0;
    // Set near the end of the component's initialisation.
    virtual bool IsInitialized() const = 0;
    // True while the editor of that slot is being built.
    virtual bool IsBuildingSlotView(std::uint32_t slot) const = 0;
    // Null until the preset manager exists.
    virtual JuceVeloranLib::IPresetManager* GetPresetManager() = 0;
    // Null when the component has no undo history.
    virtual JuceVeloranLib::IUndoSystem* GetUndoSystem() = 0;
    // Hands out 11, 13, 15, ... in the order of the takers.
    virtual std::uint32_t TakeChangeSource() = 0;
    // The record of slot 0 to 2; null for any other slot.
    virtual SlotRecord* GetSlotRecord(std::uint32_t slot) = 0;
    // The product's own action elements; null for an element it does not know.
    virtual std::unique_ptr<IParamAction> CreateProductAction(const ActionCreation& /*creation*/) { return nullptr; }
};

// The component as an action sees it. Every pointer may be null: an action
// created without a component registers nothing.
struct ActionComponent
{
    IParamManager* mParamManager = nullptr;
    IParametersModifier* mParametersModifier = nullptr;
    IActionHost* mHost = nullptr;

    bool IsValid() const { return mParamManager != nullptr; }

    // True for changes that do not come from the user: a preset load or a
    // host state being applied, change source 1 or 4, or the editor of one of
    // the slots being built. Actions that follow the user ignore them.
    bool IsPresetOrStateChange(ChangeSource source) const
    {
        if (IsStoreWithoutNotify(source))
            return true;
        if (mHost == nullptr)
            return false;
        if (mHost->IsLoadingPreset() || mHost->IsSettingStateFromPresetData())
            return true;
        for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
            if (mHost->IsBuildingSlotView(slot))
                return true;
        return false;
    }
};

// The base of every parameter action: a parameter listener created from an
// element of an action file. Destroying it removes every registration it made.
class IParamAction : public IParamListener
{
public:
    IParamAction() = default;
    ~IParamAction() override = default;

    void ParamChangedNotification(ParamId /*id*/, const ParamValue& /*value*/, ChangeSource /*source*/) override {}
};
} // namespace Veloran::WrapperLib
