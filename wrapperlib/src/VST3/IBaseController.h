#pragma once

#include <cstdint>
#include <string>

namespace Veloran::WrapperLib
{
// The component as the editor, the UI builders and the product class see it.
// Operations whose argument types belong to the editor or the presets are
// declared where those types are.
class IBaseController
{
public:
    virtual ~IBaseController() = default;

    virtual void FindInstrumentFiles() = 0;
    virtual bool BuildGui(bool light) = 0;
    virtual bool RefreshView() = 0;
    virtual void CloseSlotView(std::uint32_t slot, bool notify) = 0;
    virtual bool BuildSlotView(std::uint32_t slot, const std::string& instrumentName, bool sidePanel, bool light) = 0;
    virtual bool SetMonoFlags(bool monoInput, bool monoOutput) = 0;
    virtual bool GetInitialStateResult() = 0;
    virtual bool IsMacroSlotAssigned() = 0;
    virtual std::int32_t GetMacroState() = 0;
    virtual void SetMacroValue(std::int32_t macroIndex, float value) = 0;
    virtual void LoadMacroSlot(std::int32_t macroIndex, float value) = 0;
    virtual bool DumpParamNames(std::uint32_t slot) = 0;
    // Type code, item count and name of a host-visible parameter.
    virtual bool GetVstParamInfo(std::uint32_t id, std::int32_t& outType, std::int32_t& outNbItems,
                                 std::string& outName) = 0;
    // True once after the host has called process since the last call.
    virtual bool TakeProcessCalled() = 0;
    virtual void SetUndoEnabled(bool enabled, bool clear) = 0;
    virtual bool IsUndoEnabled() = 0;
    // Names may carry the "_Slot<n>_" prefix.
    virtual bool HasParamNamed(const std::string& name, std::uint32_t instrument) = 0;
    virtual bool IsNamedParamOptimizeSave(const std::string& name, float& outDefault, std::uint32_t instrument) = 0;
    virtual bool IsNamedParamSavedInState(const std::string& name, float& outDefault, std::uint32_t instrument) = 0;
    virtual bool IsNamedParamSavedInPresetOnly(const std::string& name, float& outDefault,
                                               std::uint32_t instrument) = 0;
    virtual bool IsNamedParamResetOnLoad(const std::string& name, std::uint32_t instrument) = 0;
    // The preset manager passes these on to the component.
    virtual bool InstrumentHookA() = 0;
    virtual bool InstrumentHookB() = 0;
    virtual bool InstrumentHookC() = 0;
};
} // namespace Veloran::WrapperLib
