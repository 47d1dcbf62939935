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

void ContentLoader::AssignVst3MidiControllerParams(InstrumentParamDesc&)
{
    NotImplemented(__func__, __LINE__);
}

bool ContentLoader::AddVstReservedParams(ParametersParsingHelper&, bool)
{
    NotImplemented(__func__, __LINE__);
}

bool ContentLoader::AddInternalReservedParams(ParametersParsingHelper&)
{
    NotImplemented(__func__, __LINE__);
}

bool CheckVeloranMandatoryParameterDescriptors(ContentLoader&)
{
    NotImplemented(__func__, __LINE__);
}
} // namespace Veloran::WrapperLib
