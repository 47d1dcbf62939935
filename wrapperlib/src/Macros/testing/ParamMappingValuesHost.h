#pragma once

#include "wrapperlib/src/Macros/ParamMappingDescriptionsHost.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include <cstddef>
#include <map>
#include <set>

namespace Veloran::WrapperLib
{
// The mapping manager's host where no component runs (the render tool, the
// macro tests): values start at the descriptors' defaults and are kept here,
// edits run the manager's reactions as the component's edit path does, and
// the component's reserved "Macro Edited" parameter is made up with one item
// per macro.
class ParamMappingValuesHost : public ParamMappingDescriptionsHost
{
public:
    static constexpr ParamId kMacroEditedId = kInternalParamIdFlag | 900000u;

    ParamMappingValuesHost(const InstrumentParamDescProxy& proxy,
                           std::function<std::uint32_t(std::uint32_t slot)> slotInstrument, std::size_t macroCount);

    // The macros of an instrument: its mappable parameters with more than one mapping.
    static std::size_t CountMacros(const InstrumentParamDesc& descriptions);

    const ParameterDescriptor* GetParamDescriptor(ParamId id) const override;
    bool GetParamValue(ParamId id, ParamValue& outValue) const override;
    void PerformEdit(ChangeSource source, ParamId id, const ParamValue& value) override;
    std::optional<ParamId> FindReservedParam(const std::string& name) const override;
    void RegisterParamListener(ParamId id, IParamListener*) override { mListened.insert(id); }
    void RemoveParamListener(ParamId id, IParamListener*) override { mListened.erase(id); }

    ParamMappingMgr* mManager = nullptr;
    std::map<ParamId, ParamValue> mValues;

private:
    std::set<ParamId> mListened;
    ItemList mMacroItems;
    ParameterDescriptor mMacroEdited;
};
} // namespace Veloran::WrapperLib
