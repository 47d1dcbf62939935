#pragma once

#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <cstdint>
#include <optional>

namespace Veloran::JuceVeloranLib
{
class MidiConfigManager;
}

namespace Veloran::WrapperLib
{
class OutputMidiManager;
class ParamMappingMgr;

// The edit origin of values that the engines report.
inline constexpr ChangeSource kEditOriginEngine = 3;

// The component as the engine host's process path sees it: the parameter
// reads of IParametersModifier plus the edit entry, the process flag, the
// reserved ids of the slot tables and the services it owns. Operations with
// a body have a harmless default for components (and tests) that lack them.
class IProcessController : public IParametersModifier
{
public:
    // The two slot tables: 0 the primary one, 1 the alternate one used while a
    // preset of layout kind 1 is applied.
    static constexpr std::uint32_t kPrimaryTable = 0;
    static constexpr std::uint32_t kAlternateTable = 1;

    ~IProcessController() override = default;

    // Every parameter change; off the message thread only posted.
    virtual bool performEdit(ChangeSource origin, ParamId id, ParamValue value) = 0;
    // True once after the host called process since the last call (atomic exchange).
    virtual bool TakeProcessCalled() = 0;
    // The same flag read without clearing it (the edit path must not consume
    // it). A component that cannot tell answers false: the direct hand-over
    // is then still guarded by the slot's processing lock word.
    virtual bool IsProcessCalled() { return false; }
    // 1 while the calling thread applies a preset to the alternate set.
    virtual std::int32_t GetLayoutKind() { return 0; }
    // The table that the calling thread works on.
    std::uint32_t GetCurrentTable() { return GetLayoutKind() == 1 ? kAlternateTable : kPrimaryTable; }

    // Reserved ids of a slot in one table, by position in the name lists of
    // ReservedParamIdTable.h (per-slot, host-visible, internal, controller);
    // none when the slot's instrument lacks the parameter.
    virtual std::optional<ParamId> GetGeneralParamIdInTable(std::uint32_t /*table*/, std::uint32_t /*slot*/,
                                                            unsigned /*position*/)
    {
        return std::nullopt;
    }
    virtual std::optional<ParamId> GetReservedInternalParamIdInTable(std::uint32_t /*table*/, std::uint32_t /*slot*/,
                                                                     unsigned /*position*/)
    {
        return std::nullopt;
    }

    // The instrument (processor id) of a slot in one table; 0 for none.
    virtual std::uint32_t GetSlotInstrumentIdInTable(std::uint32_t table, std::uint32_t slot)
    {
        return table == kPrimaryTable ? GetSlotInstrumentId(slot) : 0;
    }
    // The descriptor of a parameter in its slot's instrument (table of the
    // calling thread); the default descriptor for a slot of 3 or more or an
    // instrument without descriptions.
    virtual const ParameterDescriptor& GetParamDescriptor(ParamId id)
    {
        const std::uint32_t slot = GetParamIdSlot(id);
        return mInstrumentParamDescProxy.GetParamDescriptor(
            id, slot < kSlotCount ? GetSlotInstrumentIdInTable(GetCurrentTable(), slot) : 0);
    }
    // The same, always from the primary table.
    virtual const ParameterDescriptor& GetSlotDescriptor(ParamId id)
    {
        const std::uint32_t slot = GetParamIdSlot(id);
        return mInstrumentParamDescProxy.GetParamDescriptor(id, slot < kSlotCount ? GetSlotInstrumentId(slot) : 0);
    }

    // Services the component owns (not owned by the caller); null when absent.
    virtual OutputMidiManager* GetOutputMidiManager() { return nullptr; }
    virtual JuceVeloranLib::MidiConfigManager* GetMidiConfigManager() { return nullptr; }
    virtual ParamMappingMgr* GetParamMappingMgr() { return nullptr; }

    // Message thread, after every drain of the engine queues: delivers the
    // values read back from the engines.
    virtual void DeliverEngineFeedback() {}
};
} // namespace Veloran::WrapperLib
