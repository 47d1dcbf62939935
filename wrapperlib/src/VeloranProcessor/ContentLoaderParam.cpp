#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"

#include "basictools/CException.h"

namespace Veloran::WrapperLib
{
namespace
{
[[noreturn]] void NotImplemented(const char* function, int line)
{
    throw Veloran::CException("not implemented", function, line);
}
} // namespace

ParameterDescriptor& ContentLoader::ReadParam(ParameterDescriptor&, const XmlTools::Node*, ParsingContext&, bool,
                                              const BlockState&, const std::string&, bool, bool, const std::string&)
{
    NotImplemented(__func__, __LINE__);
}

void ContentLoader::ReadMappingRoleAttribute(const ParamAttributeSlots&, std::size_t, ParameterDescriptor&, unsigned)
{
    NotImplemented(__func__, __LINE__);
}

ParameterDescriptor& ContentLoader::MakeProgramChangeDescriptor(ParameterDescriptor&, ParametersParsingHelper&, int)
{
    NotImplemented(__func__, __LINE__);
}

int ContentLoader::GetParamAttributePosition(std::string_view)
{
    NotImplemented(__func__, __LINE__);
}

const std::string& ContentLoader::GetParamAttributeName(std::size_t)
{
    NotImplemented(__func__, __LINE__);
}
} // namespace Veloran::WrapperLib
