#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/ParamAction.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
// "xml_data_loader": each item of a discrete source parameter names an
// algorithm file; moving the source to another item reads that file's
// (dest, src) pairs into a 6-byte routing bit set written to the
// destination data parameter.
class XMLDataLoader : public IParamAction
{
public:
    static constexpr std::size_t kRoutingBytes = 6;

    static std::unique_ptr<XMLDataLoader> Create(const ActionCreation& creation);
    ~XMLDataLoader() override;

    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override;

    // The routing bits of one algorithm file; false (logged) when it can't
    // be used, and nothing should be written then.
    static bool ReadAlgorithmFile(const std::string& path, std::vector<std::uint8_t>& outBits);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    XMLDataLoader(ParamId sourceId, ParamId destinationId, std::vector<std::string> filePaths,
                  IParamManager* controller);

    ParamId mSourceId;
    ParamId mDestinationId;
    std::vector<std::string> mFilePaths;
    IParamManager* mController;
    std::vector<std::uint8_t> mRoutingBits;
    float mLastSourceValue = -1.0f;
};
} // namespace Veloran::WrapperLib
