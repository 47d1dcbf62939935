#pragma once

// The component as the mapping manager and the parameter actions see it. Both
// interfaces name operations the component already has with other results
// (its listener registration, its preset manager and undo system), so each is
// a small object that forwards to the component instead of a base of it.

#include "wrapperlib/src/Macros/ParamMappingDescriptionsHost.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/actions/ParamAction.h"

namespace Veloran::WrapperLib
{
class BaseController::MappingHost final : public ParamMappingDescriptionsHost
{
public:
    explicit MappingHost(BaseController& component);

    std::string GetInstrumentName(std::uint32_t instrumentId) const override;
    bool GetParamValue(ParamId id, ParamValue& outValue) const override;
    void PerformEdit(ChangeSource source, ParamId id, const ParamValue& value) override;
    // By name among slot 0's parameters.
    std::optional<ParamId> FindReservedParam(const std::string& name) const override;
    void RegisterParamListener(ParamId id, IParamListener* listener) override;
    void RemoveParamListener(ParamId id, IParamListener* listener) override;
    void SetParamName(ParamId id, const std::string& name) override;
    // The manager's own changes go to the component's undo recording.
    void RecordParamUndo(ChangeSource source, ParamId id, float value, bool isMacro) override;
    void BeginParamEdit(ChangeSource source, ParamId id) override;
    void EndParamEdit(ChangeSource source, ParamId id) override;
    bool HasPresetManager() const override;
    bool IsPresetLoading() const override;
    MappingPresetIdentity GetCurrentPresetIdentity() const override;
    std::uint32_t GetPresetPartInstrument(std::uint32_t part) const override;
    bool SetCurrentEditedSlot(std::int32_t slot) override;
    // The preset browser controller's hooks (a missing controller throws).
    void OnMappingPageSelected(std::uint32_t page) override;
    void OnSlotShown(std::uint32_t slot) override;
    bool SelectSlotFromHardware(std::uint32_t shownPage, std::uint32_t slot, std::string& outName) override;
    void DisplayTextOnController(const std::string& text) override;
    // The engine host's copy of the value (what the audio side expands macros with).
    void StoreEngineParamValue(ParamId id, float value) override;
    bool AddUndoChange(std::function<void()> undo, std::function<void()> redo, const std::string& name) override;
    void MarkPresetModified(std::int32_t slot, std::int32_t singleId) override;
    // A controller of the current controller configuration drives the parameter.
    bool HasControllerAssignment(ParamId id) const override;

private:
    BaseController& mComponent;
};

class BaseController::ActionHost final : public IActionHost
{
public:
    explicit ActionHost(BaseController& component) : mComponent(component) {}

    bool IsLoadingPreset() const override { return mComponent.mPresetLoadingMark.load(); }
    // The mapping manager's refresh after a state or preset belongs to it:
    // actions that follow the user leave its writes alone.
    bool IsSettingStateFromPresetData() const override
    {
        return mComponent.mPresetLoading.load() || mComponent.mMappingRestore;
    }
    bool IsInitialized() const override { return mComponent.mInitialized; }
    bool IsBuildingSlotView(std::uint32_t slot) const override { return mComponent.IsBuildingSlotView(slot); }
    JuceVeloranLib::IPresetManager* GetPresetManager() override;
    JuceVeloranLib::IUndoSystem* GetUndoSystem() override;
    std::uint32_t TakeChangeSource() override;
    SlotRecord* GetSlotRecord(std::uint32_t slot) override { return mComponent.GetSlotRecord(slot); }
    std::unique_ptr<IParamAction> CreateProductAction(const ActionCreation& creation) override
    {
        return mComponent.CreateProductAction(creation);
    }

private:
    BaseController& mComponent;
};
} // namespace Veloran::WrapperLib
