#pragma once

#include "basictools/xml_tools.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
// How the samples of an instrument's presets travel in exported bundles, as
// its "samplesmanager" element declares it. Parameters are named, so the
// record also serves instruments that are not loaded.
struct SampleExportDescription
{
    std::vector<std::string> mIndexerParams;
    std::vector<std::string> mSampleParams;
    std::vector<std::string> mProcessorParams;
    std::vector<std::string> mIgnoreExportExt;
    std::vector<std::string> mIgnoreExportFolders;
    // One per sample parameter ("" when the element gives none).
    std::vector<std::string> mExportSubfolders;
    // This machine's samples folder of the instrument.
    std::string mSamplesFolder;
    bool mFullInAppExport = false;
    // The sample file extensions the instrument accepts (".wav" when the
    // element names none): an export lists no other file.
    std::vector<std::string> mAcceptedExtensions{".wav"};
};

// Reads the "samplesmanager" element, in the id form for the samples manager
// and in the name form for the preset export, following "xmlfile_actions"
// includes until an element is found.
class SampleExportHelper
{
public:
    template <class ParamRef>
    using NameFunction = std::function<ParamRef(const std::string& name)>;

    // Appends to every out list. Throws Veloran::CException for a missing
    // "param"/"processor_param" or an unknown child; what was appended before
    // stays. Instantiated for ParamId and std::string.
    template <class ParamRef>
    static void GetAllParametersAndExtensions(const XmlTools::Node* element, ActionParsingContext& context,
                                              std::vector<ParamRef>& indexerParams, std::vector<ParamRef>& sampleParams,
                                              std::vector<ParamRef>& processorParams,
                                              std::vector<std::string>& extensions, std::string& samplesFolder,
                                              const NameFunction<ParamRef>& nameFunction,
                                              const std::string& productName, std::vector<std::string>& ignoreExportExt,
                                              std::vector<std::string>& ignoreExportFolders,
                                              std::vector<std::string>& exportSubfolders, bool& fullInAppExport);

    // Reads the element of an action file's root (constants first). The
    // record is empty when no element was found; on an exception it is reset
    // and the exception goes on.
    static void ReadExportDescription(std::optional<SampleExportDescription>& out, const XmlTools::Node* root,
                                      ActionParsingContext& context, std::uint32_t instrumentId);
    // The same for an action file found by path (parse errors throw).
    static void ReadExportDescriptionFile(std::optional<SampleExportDescription>& out, const std::string& path,
                                          ActionParsingContext& context, std::uint32_t instrumentId);

    SampleExportHelper(ActionParsingContext& context, std::uint32_t instrumentId, unsigned depth = 0);
    // One child of a root node.
    void VisitActionNode(const XmlTools::Node* child);

    std::optional<SampleExportDescription> mDescription;
    std::vector<std::string> mExtensions;

private:
    ActionParsingContext& mContext;
    std::uint32_t mInstrumentId;
    unsigned mDepth;
};

// The product name under which an instrument's samples folder lies: its full
// name with the edition.
std::string SamplesProductName(std::uint32_t instrumentId);
} // namespace Veloran::WrapperLib
