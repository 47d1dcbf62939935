#include "basictools/CException.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"

namespace Veloran::WrapperLib
{
std::unique_ptr<IParamAction> CreateParamLinked(const ActionCreation& /*creation*/)
{
    throw CException("not implemented", "Veloran::WrapperLib::CreateParamLinked", __LINE__);
}
} // namespace Veloran::WrapperLib
