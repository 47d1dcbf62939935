#include "wrapperlib/src/actions/XMLDataLoader.h"

#include "basictools/CException.h"

namespace Veloran::WrapperLib
{
XMLDataLoader::XMLDataLoader(ParamId sourceId, ParamId destinationId, std::vector<std::string> filePaths,
                             IParamManager* controller)
    : mSourceId(sourceId), mDestinationId(destinationId), mFilePaths(std::move(filePaths)), mController(controller)
{
}

XMLDataLoader::~XMLDataLoader() = default;

std::unique_ptr<XMLDataLoader> XMLDataLoader::Create(const ActionCreation& /*creation*/)
{
    throw CException("not implemented", "Veloran::WrapperLib::XMLDataLoader::Create", __LINE__);
}

void XMLDataLoader::ParamChangedNotification(ParamId, const ParamValue&, ChangeSource) {}

bool XMLDataLoader::ReadAlgorithmFile(const std::string&, std::vector<std::uint8_t>&)
{
    return false;
}

std::unique_ptr<IParamAction> CreateXMLDataLoader(const ActionCreation& creation)
{
    return XMLDataLoader::Create(creation);
}
} // namespace Veloran::WrapperLib
