#include "basictools/CException.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"

namespace Veloran::WrapperLib
{
std::unique_ptr<PolyLimiter> CreatePolyLimiter(const ActionCreation& /*creation*/)
{
    throw CException("not implemented", "Veloran::WrapperLib::CreatePolyLimiter", __LINE__);
}
} // namespace Veloran::WrapperLib
