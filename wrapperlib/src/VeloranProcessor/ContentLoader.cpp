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

ContentLoader::ContentLoader(std::int32_t instrumentId, bool processors, std::vector<std::string> controllerNames)
    : mInstrumentId(instrumentId), mProcessors(processors), mControllerNames(std::move(controllerNames))
{
    mParsingContext.mLoader = this;
}

ContentLoader::~ContentLoader() = default;

std::unique_ptr<ContentLoader> ContentLoader::CreateContentLoader(std::int32_t instrumentId, bool processors,
                                                                  std::vector<std::string> controllerNames)
{
    return std::make_unique<ContentLoader>(instrumentId, processors, std::move(controllerNames));
}

std::uint32_t ContentLoader::ReadContent(void*)
{
    return kLoadFailed;
}

void ContentLoader::OnContentRead(ParsingContext&) {}

void ContentLoader::ReadItemLists(const XmlTools::Node*, ParsingContext&, bool)
{
    NotImplemented(__func__, __LINE__);
}

void ContentLoader::ReadMappingTables(const XmlTools::Node*, ParsingContext&)
{
    NotImplemented(__func__, __LINE__);
}

void ContentLoader::ReadProcessorNode(const XmlTools::Node*, bool)
{
    NotImplemented(__func__, __LINE__);
}

bool ContentLoader::ParseConstants(const XmlTools::Node*, ParsingContext&)
{
    NotImplemented(__func__, __LINE__);
}

void ContentLoader::ProcessIfNode(const XmlTools::Node*, ParsingContext&,
                                  const std::function<void(const XmlTools::Node*)>&)
{
    NotImplemented(__func__, __LINE__);
}

void ContentLoader::ReadParametersNode()
{
    NotImplemented(__func__, __LINE__);
}

std::unique_ptr<ContentLoader::ParametersParsingHelper> ContentLoader::CreateParametersParsingHelper(
    InstrumentParamDesc* descriptions, bool isVstSection, bool processors, bool allowAssignableInternalParam,
    bool midiAssignableByDefault)
{
    return std::make_unique<ParametersParsingHelper>(descriptions, isVstSection, processors,
                                                     allowAssignableInternalParam, midiAssignableByDefault);
}

std::uint64_t ContentLoader::CountParameters(const XmlTools::Node*, ParametersParsingHelper&, ParsingContext&)
{
    NotImplemented(__func__, __LINE__);
}

void ContentLoader::ReadSectionParams(const XmlTools::Node*, ParsingContext&, ParametersParsingHelper&,
                                      const std::string&)
{
    NotImplemented(__func__, __LINE__);
}

void ContentLoader::ReadAndInsertParamsTags(const XmlTools::Node*, ParsingContext&, ParametersParsingHelper&,
                                            const std::string&, const BlockState&)
{
    NotImplemented(__func__, __LINE__);
}

const XmlTools::Node* ContentLoader::ReadXmlFileInclude(const XmlTools::Node*, ParsingContext&, std::string&)
{
    NotImplemented(__func__, __LINE__);
}

std::string ContentLoader::ResolveBlockIndices(const std::string&, const std::string&, std::int32_t)
{
    NotImplemented(__func__, __LINE__);
}

ContentLoader::ParametersParsingHelper::ParametersParsingHelper(InstrumentParamDesc* descriptions, bool isVstSection,
                                                                bool processors, bool allowAssignableInternalParam,
                                                                bool midiAssignableByDefault)
    : mDescriptions(descriptions),
      mIsVstSection(isVstSection),
      mProcessors(processors),
      mAllowAssignableInternalParam(allowAssignableInternalParam),
      mMidiAssignableByDefault(midiAssignableByDefault)
{
}

ContentLoader::ParametersParsingHelper::~ParametersParsingHelper() = default;

void ContentLoader::ParametersParsingHelper::OnParamRead(ParameterDescriptor&, const XmlTools::Node*) {}

void ContentLoader::ParametersParsingHelper::AddParsedDescriptor(const ParameterDescriptor&)
{
    NotImplemented(__func__, __LINE__);
}

void ContentLoader::ParametersParsingHelper::AddParsedDescriptor(ParameterDescriptor&&)
{
    NotImplemented(__func__, __LINE__);
}

void ContentLoader::ParametersParsingHelper::PrepareDescriptor(ParameterDescriptor&)
{
    NotImplemented(__func__, __LINE__);
}

std::uint32_t ContentLoader::ParametersParsingHelper::NextIndex() const
{
    NotImplemented(__func__, __LINE__);
}
} // namespace Veloran::WrapperLib
