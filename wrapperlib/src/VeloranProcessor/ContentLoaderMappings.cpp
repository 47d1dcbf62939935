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

Veloran::ParamMapping ContentLoader::CreateParamMapping(const std::string&, ParsingContext&)
{
    NotImplemented(__func__, __LINE__);
}

void ContentLoader::ReadVersionnedMappings(const XmlTools::Node*, const MappingAttributeSet&, ParameterDescriptor&,
                                           ParsingContext&)
{
    NotImplemented(__func__, __LINE__);
}

std::optional<Veloran::ParamMapping> ContentLoader::ReadMappingAttributes(const MappingAttributeSet&,
                                                                          const std::string&, ParsingContext&)
{
    NotImplemented(__func__, __LINE__);
}

std::optional<Veloran::ParamMapping> ContentLoader::ReadNodeMapping(const XmlTools::Node*, const std::string&,
                                                                    ParsingContext&)
{
    NotImplemented(__func__, __LINE__);
}
} // namespace Veloran::WrapperLib
