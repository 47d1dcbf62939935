#pragma once

// The instrument's bridge between preset values and its parameters: gathers
// the current values into a PresetData and applies a PresetData to the
// parameters, bringing values saved by older versions up to date.

#include "juceveloranlib/src/Preset/IPresetParamWrapper.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::WrapperLib
{
class InstrumentParamDesc;
class ParameterDescriptor;
struct PresetConversionContext;

// What the wrapper reads of the component: the part tables, the parameter
// objects and a few services. Parameter objects are addressed by identifier
// and table.
class IPresetParamHost
{
public:
    virtual ~IPresetParamHost() = default;
    // Instrument index held by the part in the table; 0 = empty part.
    virtual std::uint32_t GetPartInstrument(std::uint32_t part, std::int32_t table) const = 0;
    // The value the parameter object holds; none without an object.
    virtual std::optional<ParamValue> GetParamObjectValue(ParamId id, std::int32_t table) const = 0;
    // The current float of a host-visible parameter (-1 when absent).
    virtual float GetParamValue(ParamId id) const = 0;
    // The raw bytes of an internal parameter; none when absent.
    virtual std::optional<std::string> GetParamRaw(ParamId id) const = 0;
    // Puts the value into the parameter object directly: pending-change flag
    // set, stored value replaced, its apply step run with `source`. False
    // without an object.
    virtual bool StoreParamValue(ParamId id, std::int32_t table, const ParamValue& value, std::int32_t source) = 0;
    // The full path of an edit.
    virtual void PerformEdit(std::int32_t source, ParamId id, const ParamValue& value) = 0;
    // Whether the user changed a macro (the macro manager's flag).
    virtual bool UserChangedMacro() const = 0;
    // The descriptor used for identifiers whose instrument has none loaded.
    virtual const ParameterDescriptor& GetDefaultDescriptor() const = 0;
    // Runs the part's instrument converter; false when there is none.
    virtual bool RunPresetConverter(PresetConversionContext& /*context*/, std::uint32_t /*part*/,
                                    std::int32_t /*table*/)
    {
        return false;
    }
};

// The record handed to an instrument's preset converter for one part.
struct PresetConversionContext
{
    const InstrumentParamDesc* mDescriptors = nullptr;
    std::string mNamePrefix;
    std::uint32_t mPart = 0;
    JuceVeloranLib::PresetData* mPreset = nullptr;
    JuceVeloranLib::PresetDataId* mIdentity = nullptr;

    // The float stored under prefix + name (or null) and the descriptor of
    // that name (or null).
    std::pair<float*, const ParameterDescriptor*> Find(const std::string& name) const;
    // As Find; a missing float is inserted with the descriptor's default (0
    // without a descriptor).
    std::pair<float*, const ParameterDescriptor*> FindOrInsert(const std::string& name) const;
    bool CopyValue(const std::string& source, const std::string& destination) const;
    bool IsVersionBefore(std::int32_t major, std::int32_t minor, std::int32_t patch) const;
};

class PresetParamWrapper : public JuceVeloranLib::IPresetParamWrapper
{
public:
    PresetParamWrapper(IPresetParamHost* host, JuceVeloranLib::IPresetManager* manager);

    using IPresetParamWrapper::ApplyParamValue;
    using IPresetParamWrapper::ApplyPresetData;
    using IPresetParamWrapper::ListParamIds;
    using IPresetParamWrapper::RemoveFilteredParams;
    void RemoveFilteredParams(JuceVeloranLib::PresetData& preset, std::uint32_t part, std::int32_t table,
                              const JuceVeloranLib::PresetParamFilter& filter) override;
    void UpgradeVersionedParam(JuceVeloranLib::PresetData& preset, std::uint32_t paramId, std::int32_t table) override;
    bool RunPresetConverter(JuceVeloranLib::PresetData& preset, std::uint32_t part, std::int32_t table) override;
    void ApplyParamValue(const JuceVeloranLib::PresetData& preset, std::uint32_t paramId, std::int32_t table,
                         std::int32_t applyMode) override;
    void ReadParamValue(JuceVeloranLib::PresetData& preset, std::uint32_t paramId, std::int32_t table) override;
    std::string GetParamDisplayName(std::uint32_t paramId) override;
    std::string GetParamName(std::uint32_t paramId) override;
    std::int32_t GetParamSingleId(std::uint32_t paramId) override;
    void ListParamIds(std::vector<std::uint32_t>& ids, std::uint32_t part, std::int32_t table,
                      const JuceVeloranLib::PresetParamFilter& filter) override;
    bool ApplyPresetData(JuceVeloranLib::PresetData& preset, std::uint32_t part, std::int32_t table,
                         const JuceVeloranLib::PresetParamFilter& filter) override;
    std::string GetInstrumentVersion(std::int32_t instrumentIndex) override;

    // Copies the raw bytes of an internal parameter; false when it has none.
    bool GetParamData(ParamId id, std::string& out) const;

    // Brings one saved float to the current version of its descriptor.
    static void UpgradeSavedValue(JuceVeloranLib::PresetData& preset, const ParameterDescriptor& descriptor,
                                  const std::string& key, std::uint32_t part);

private:
    std::vector<std::uint32_t> PartList(std::uint32_t part, std::int32_t table) const;
    const ParameterDescriptor& DescriptorOf(ParamId id, std::int32_t table) const;
    void ApplyDescriptorValue(const JuceVeloranLib::PresetData& preset, const ParameterDescriptor& descriptor,
                              ParamId id, std::uint32_t part, std::int32_t table, std::int32_t applyMode);
    void ApplyValue(const ParameterDescriptor& descriptor, ParamId id, std::int32_t table, std::int32_t applyMode,
                    const ParamValue& value);

    IPresetParamHost* mHost;
};
} // namespace Veloran::WrapperLib
