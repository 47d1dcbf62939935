#pragma once

#include "basictools/FlagScope.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Veloran::WrapperLib::MappingDetail
{
inline const std::string kUserFamily = "__Mapped__";
inline const std::string kHardwareFamily = "__HW_Mapped__";

// "Cutoff12" -> "Cutoff"; a name made only of digits stays whole.
std::string StripTrailingDigits(const std::string& name);
std::optional<std::uint64_t> TrailingNumber(const std::string& name);
std::string MacroFamilyName(std::size_t macroIndex);
// Whether a mapping parameter of paramSlot belongs to the mappable parameter.
bool InfoMatchesMappingParam(const MappableParamInfo& info, std::int32_t infoSlot, std::int32_t paramSlot,
                             const std::string& mappingParamName);

using Veloran::FlagScope;
} // namespace Veloran::WrapperLib::MappingDetail
