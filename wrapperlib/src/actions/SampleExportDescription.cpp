/*
 * Reads from an instrument's action file how its samples are indexed, stored and exported. A
 * helper visits the children of the root node; an include opens another file with a nested helper
 * one level deeper, and a samplesmanager element is turned into a description record. One template
 * does the parsing for both uses, with a caller's function that turns a parameter name into an id
 * or leaves it as text. String constants live in a context shared by the nested helpers, and they
 * have to be parsed before the nodes that use them.
 */
#include "wrapperlib/src/actions/SampleExportDescription.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/StringUtils.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"

#include <cstdlib>
#include <memory>

namespace Veloran::WrapperLib
{
namespace
{
namespace DeclUI = JuceVeloranLib::DeclarativeUI;

constexpr const char* kLocation = "Veloran::WrapperLib::SampleExportHelper";

std::string NameOf(const XmlTools::Node* node)
{
    // The length is passed explicitly, so the text does not have to end in a zero byte.
    return std::string(node->name(), node->name_size());
}

const XmlTools::Attribute* FirstAttribute(const XmlTools::Node* node, const char* name)
{
    return node->first_attribute(name);
}

std::string ValueOf(const XmlTools::Attribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

// Every item between ";", empty ones included.
std::vector<std::string> SplitAtSemicolons(const std::string& text)
{
    // The text "a;;b" gives "a", "" and "b". An empty text gives one empty item, not an empty
    // list.
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = text.find(';', start);
        items.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return items;
        start = end + 1;
    }
}

// A whole integer text, anything else 0.
long IntegerOrZero(const std::string& text)
{
    if (text.empty())
        return 0;
    char* end = nullptr;
    // strtol stops at the first character it can't use, and the end check turns such a text into
    // 0: "12" gives 12 while "12a" gives 0. Leading blanks are accepted, trailing ones are not.
    const long value = std::strtol(text.c_str(), &end, 10);
    return end != nullptr && *end == '\0' ? value : 0;
}
} // namespace

std::string SamplesProductName(std::uint32_t instrumentId)
{
    return JuceVeloranLib::GetInstrumentName(instrumentId, true);
}

template <class ParamRef>
void SampleExportHelper::GetAllParametersAndExtensions(
    const XmlTools::Node* element, ActionParsingContext& context, std::vector<ParamRef>& indexerParams,
    std::vector<ParamRef>& sampleParams, std::vector<ParamRef>& processorParams, std::vector<std::string>& extensions,
    std::string& samplesFolder, const NameFunction<ParamRef>& nameFunction, const std::string& productName,
    std::vector<std::string>& ignoreExportExt, std::vector<std::string>& ignoreExportFolders,
    std::vector<std::string>& exportSubfolders, bool& fullInAppExport)
{
    // The folder is replaced, unlike the lists, which are appended to.
    samplesFolder = JuceVeloranLib::ResolveSamplesFolder(productName);
    for (const XmlTools::Attribute* attribute = element->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        const std::string name(attribute->name(), attribute->name_size());
        if (name == "ignore-export-ext")
            for (std::string& item : SplitAtSemicolons(ValueOf(attribute)))
                ignoreExportExt.push_back(std::move(item));
        else if (name == "ignore-export-folders")
            for (std::string& item : SplitAtSemicolons(ValueOf(attribute)))
                ignoreExportFolders.push_back(std::move(item));
        else if (name == "full-inapp-export")
            fullInAppExport = IntegerOrZero(ValueOf(attribute)) > 0;
    }
    // Held by reference, so the lambda reads the context's own table and not a copy of it.
    const auto& strings = context.mStringConstants;
    DeclUI::ForEachChildNode(element, context, [&](const XmlTools::Node* child) {
        const std::string childName = NameOf(child);
        if (childName == "indexer")
        {
            // The extension is optional. When no indexer names one the list gets nothing, and the
            // callers keep their default of ".wav".
            if (const XmlTools::Attribute* extension = FirstAttribute(child, "extension"))
                for (const std::string& item : SplitAtSemicolons(ValueOf(extension)))
                    extensions.push_back(ExpandVariables(item, strings));
            const XmlTools::Attribute* param = FirstAttribute(child, "param");
            if (param == nullptr)
                throw CException("[SAMPLES MANAGER] missing param id for indexer " + childName, kLocation, __LINE__);
            indexerParams.push_back(nameFunction(ValueOf(param)));
        }
        else if (childName == "sample")
        {
            const XmlTools::Attribute* param = FirstAttribute(child, "param");
            const XmlTools::Attribute* processor = FirstAttribute(child, "processor_param");
            const XmlTools::Attribute* subfolder = FirstAttribute(child, "export-subfolder");
            // A sample and its processor path are used as a pair, so both names are checked before
            // either is appended.
            if (param == nullptr || processor == nullptr)
                throw CException("[SAMPLES MANAGER] missing param id for sample and/or processor path " + childName,
                                 kLocation, __LINE__);
            // These three lists grow together: entry i of one belongs to entry i of the others. A
            // missing subfolder is therefore stored as an empty text and not left out, which would
            // shift the later entries.
            sampleParams.push_back(nameFunction(ExpandVariables(ValueOf(param), strings)));
            processorParams.push_back(nameFunction(ExpandVariables(ValueOf(processor), strings)));
            exportSubfolders.push_back(subfolder != nullptr ? ExpandVariables(ValueOf(subfolder), strings)
                                                            : std::string());
        }
        else
        {
            // An unknown child is an error and not skipped, so a misspelt tag shows up when the
            // file is loaded.
            throw CException("[SAMPLES MANAGER] unknown tag name " + childName, kLocation, __LINE__);
        }
    });
}

// The template's body is in this source file, so other files can link only against the forms
// instantiated here. A further parameter type needs its own line.
template void SampleExportHelper::GetAllParametersAndExtensions<ParamId>(
    const XmlTools::Node*, ActionParsingContext&, std::vector<ParamId>&, std::vector<ParamId>&, std::vector<ParamId>&,
    std::vector<std::string>&, std::string&, const NameFunction<ParamId>&, const std::string&,
    std::vector<std::string>&, std::vector<std::string>&, std::vector<std::string>&, bool&);
template void SampleExportHelper::GetAllParametersAndExtensions<std::string>(
    const XmlTools::Node*, ActionParsingContext&, std::vector<std::string>&, std::vector<std::string>&,
    std::vector<std::string>&, std::vector<std::string>&, std::string&, const NameFunction<std::string>&,
    const std::string&, std::vector<std::string>&, std::vector<std::string>&, std::vector<std::string>&, bool&);

// The context is kept by reference and has to outlive the helper. The depth is 0 for the file the
// reading starts from and grows by one with each include.
SampleExportHelper::SampleExportHelper(ActionParsingContext& context, std::uint32_t instrumentId, unsigned depth)
    : mContext(context), mInstrumentId(instrumentId), mDepth(depth)
{}

void SampleExportHelper::ReadExportDescription(std::optional<SampleExportDescription>& out, const XmlTools::Node* root,
                                               ActionParsingContext& context, std::uint32_t instrumentId)
{
    // Emptied before anything can throw, so a caller that catches the exception doesn't find an
    // older record here.
    out.reset();
    SampleExportHelper helper(context, instrumentId);
    ActionFileParsingHelper::ParseActionConstants(root, context);
    DeclUI::ForEachChildNode(root, context, [&helper](const XmlTools::Node* child) { helper.VisitActionNode(child); });
    // The record starts with ".wav" as its accepted extension. The list replaces that default as a
    // whole, so an element naming ".aif" alone no longer accepts ".wav".
    if (helper.mDescription && !helper.mExtensions.empty())
        helper.mDescription->mAcceptedExtensions = helper.mExtensions;
    out = std::move(helper.mDescription);
}

void SampleExportHelper::ReadExportDescriptionFile(std::optional<SampleExportDescription>& out, const std::string& path,
                                                   ActionParsingContext& context, std::uint32_t instrumentId)
{
    out.reset();
    // The root node belongs to the document, so the document and its text have to stay in scope
    // until the description has been read.
    std::unique_ptr<XmlTools::Document> document;
    std::string text;
    const XmlTools::Node* root = nullptr;
    if (XmlTools::ParseFile(path, document, text))
        root = document->first_node("rootnode");
    // A file that could not be parsed and one without a rootnode end in the same exception.
    if (root == nullptr)
        throw CException("Node (rootnode) required not defined ", kLocation, __LINE__);
    ReadExportDescription(out, root, context, instrumentId);
}

void SampleExportHelper::VisitActionNode(const XmlTools::Node* child)
{
    const std::string name = NameOf(child);
    if (name == "xmlfile_actions")
    {
        // Once a description is known, later includes are not even opened.
        if (mDescription)
            return;
        const XmlTools::Attribute* attribute = FirstAttribute(child, "filename");
        if (attribute == nullptr)
            throw CException("Attribute (filename) required not defined", kLocation, __LINE__);
        // Includes may nest; a loop of files would never end.
        if (mDepth >= ActionFileParsingHelper::kMaxIncludeDepth)
            throw CException("Action files nested too deep: " + ValueOf(attribute), kLocation, __LINE__);
        const std::string fileName = ValueOf(attribute);
        std::string path;
        // An include that can't be found is logged and skipped, while one that is found but has no
        // rootnode throws.
        if (!ActionFileParsingHelper::FindResourceFile(mContext, fileName, false, path))
        {
            VLOG("description", kLogError, "[XML] Could not get file: ", fileName);
            return;
        }
        std::unique_ptr<XmlTools::Document> document;
        std::string text;
        const XmlTools::Node* root = nullptr;
        if (XmlTools::ParseFile(path, document, text))
            root = document->first_node("rootnode");
        if (root == nullptr)
            throw CException("Node (rootnode) required not defined ", kLocation, __LINE__);
        // A helper of its own collects the included file's result, so its extensions are taken
        // over only together with a description.
        SampleExportHelper included(mContext, mInstrumentId, mDepth + 1);
        // The constants go into the shared context, so nodes that follow the include in the outer
        // file can use them too.
        ActionFileParsingHelper::ParseActionConstants(root, mContext);
        DeclUI::ForEachChildNode(root, mContext,
                                 [&included](const XmlTools::Node* node) { included.VisitActionNode(node); });
        if (included.mDescription)
        {
            mDescription = std::move(included.mDescription);
            for (std::string& extension : included.mExtensions)
                mExtensions.push_back(std::move(extension));
        }
        return;
    }
    if (name == "samplesmanager")
    {
        // Filled as a local record and moved into the member at the end, so an exception while
        // parsing leaves no half-filled description.
        SampleExportDescription description;
        // Names stay as text here, which lets the record describe an instrument whose parameters
        // have no ids in this process.
        const NameFunction<std::string> identity = [](const std::string& text) { return text; };
        GetAllParametersAndExtensions<std::string>(
            child, mContext, description.mIndexerParams, description.mSampleParams, description.mProcessorParams,
            mExtensions, description.mSamplesFolder, identity, SamplesProductName(mInstrumentId),
            description.mIgnoreExportExt, description.mIgnoreExportFolders, description.mExportSubfolders,
            description.mFullInAppExport);
        mDescription = std::move(description);
    }
}
} // namespace Veloran::WrapperLib
