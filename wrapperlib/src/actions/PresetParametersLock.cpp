#include "basictools/CException.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"

namespace Veloran::WrapperLib
{
std::unique_ptr<PresetParametersLock> CreatePresetParametersLock(const ActionCreation& /*creation*/)
{
    throw CException("not implemented", "Veloran::WrapperLib::CreatePresetParametersLock", __LINE__);
}
} // namespace Veloran::WrapperLib
