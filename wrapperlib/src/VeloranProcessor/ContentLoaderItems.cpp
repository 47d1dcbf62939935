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

void ContentLoader::ReadParamItems(const XmlTools::Node*, ParsingContext&, ParameterDescriptor&)
{
    NotImplemented(__func__, __LINE__);
}

ItemList* ContentLoader::ReadUnversionnedItemList(const XmlTools::Node*, ParsingContext&, const std::string&, bool)
{
    NotImplemented(__func__, __LINE__);
}

void ContentLoader::ReadVersionnedItemList(ParsingContext&, ParameterDescriptor&, const XmlTools::Node*)
{
    NotImplemented(__func__, __LINE__);
}

ItemList* ContentLoader::GetPrecomputedFromToList(ItemList*, const XmlTools::Node*, const std::string&,
                                                  ParsingContext&, std::int32_t&)
{
    NotImplemented(__func__, __LINE__);
}

ItemList* ContentLoader::GetBlockItemList(ParsingContext&, const std::string&, const std::string&, std::int64_t)
{
    NotImplemented(__func__, __LINE__);
}
} // namespace Veloran::WrapperLib
