#include "basictools/CException.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"

namespace Veloran::WrapperLib
{
std::unique_ptr<IParamAction> CreateCustomablePresetParam(const ActionCreation& /*creation*/)
{
    throw CException("not implemented", "Veloran::WrapperLib::CreateCustomablePresetParam", __LINE__);
}
} // namespace Veloran::WrapperLib
