#include "basictools/CException.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"

namespace Veloran::WrapperLib
{
std::unique_ptr<IParamAction> CreateParamSplitter(const ActionCreation& /*creation*/)
{
    throw CException("not implemented", "Veloran::WrapperLib::CreateParamSplitter", __LINE__);
}
} // namespace Veloran::WrapperLib
