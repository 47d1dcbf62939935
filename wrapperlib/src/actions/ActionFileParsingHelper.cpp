#include "wrapperlib/src/actions/ActionFileParsingHelper.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/StringUtils.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/actions/SamplesManager.h"
#include "wrapperlib/src/actions/SlotRecord.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <list>

namespace Veloran::WrapperLib
{
namespace
{
namespace DeclUI = JuceVeloranLib::DeclarativeUI;

const std::map<std::string, double> kNoNumericConstants;
const std::map<std::string, std::string> kNoStringConstants;

// The action files being read on this thread, outermost first: an inclusion
// that comes back to one of them would never end.
thread_local std::vector<std::string> tOpenActionFiles;

const XmlTools::Attribute* FindAttributeOf(std::string_view name, const XmlTools::Node* element,
                                           const XmlTools::Node* style)
{
    if (element != nullptr)
    {
        if (const XmlTools::Attribute* attribute = element->first_attribute(name.data(), name.size()))
            return attribute;
    }
    if (style != nullptr)
        return style->first_attribute(name.data(), name.size());
    return nullptr;
}

std::string MissingAttributeMessage(std::string_view name, const std::string& contextText)
{
    std::string message = contextText.empty() ? std::string() : contextText + ": ";
    message += "Attribute (";
    message += name;
    message += ") required not defined";
    return message;
}

std::string ElementName(const XmlTools::Node* element)
{
    return std::string(element->name(), element->name_size());
}

std::string AttributeValue(const XmlTools::Attribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

// The first existing name that contains the new name or is contained in it.
template <class Map>
const std::string* FindOverlappingName(const Map& map, const std::string& name)
{
    for (const auto& entry : map)
    {
        if (entry.first.find(name) != std::string::npos || name.find(entry.first) != std::string::npos)
            return &entry.first;
    }
    return nullptr;
}

} // namespace

ActionFileParsingHelper::OpenFileGuard::OpenFileGuard(const std::string& path, const char* location)
{
    std::error_code error;
    std::string key = std::filesystem::weakly_canonical(path, error).string();
    if (error || key.empty())
        key = path;
    for (const std::string& open : tOpenActionFiles)
    {
        if (open == key)
            throw CException("Action file includes itself: " + path, location, __LINE__);
    }
    if (tOpenActionFiles.size() >= kMaxIncludeDepth)
        throw CException("Action files nested too deep: " + path, location, __LINE__);
    tOpenActionFiles.push_back(key);
}

ActionFileParsingHelper::OpenFileGuard::~OpenFileGuard()
{
    tOpenActionFiles.pop_back();
}

bool ActionFileParsingHelper::FindResourceFile(const ActionParsingContext& context, const std::string& name, bool warn,
                                               std::string& outPath)
{
    Resources& resources = *CSingleton<Resources>::GetInstance();
    const std::string nativeName = XmlTools::ToNativePath(name);
    // Names written in an action file stay inside the resources folders.
    const std::filesystem::path namePath(nativeName);
    bool escapes = nativeName.empty() || namePath.is_absolute();
    for (const auto& part : namePath.lexically_normal())
        escapes = escapes || part == "..";
    if (escapes)
        throw CException("File name must stay inside the resources folders: " + name,
                         "Veloran::WrapperLib::ActionFileParsingHelper::FindResourceFile", __LINE__);
    const std::string first =
        context.mResourcesFolder.empty() ? resources.GetResourcesFolder() : context.mResourcesFolder;
    std::list<std::string> folders = context.mSearchFolders;
    for (const std::string& folder : resources.GetSearchList())
        folders.push_back(folder);
    std::string folder;
    if (!resources.FindFile(nativeName, folder, warn, first, folders))
        return false;
    outPath = folder + nativeName;
    return true;
}

namespace
{

SlotRecord& RequireRecord(const ActionCreation& creation)
{
    if (creation.mSlotRecord == nullptr)
        throw CException("No slot record to store the action of " + creation.mElementName,
                         "Veloran::WrapperLib::ActionFileParsingHelper::CreateActionElement", __LINE__);
    return *creation.mSlotRecord;
}

void StorePolyLimiter(const ActionCreation& creation, std::unique_ptr<PolyLimiter> limiter)
{
    if (!limiter)
        return;
    // A limiter serves its slot's live record, also when it is read with a
    // set prepared in the alternate table (the swap leaves limiters in place).
    const std::uint32_t target = limiter->GetSlotId();
    SlotRecord* record = nullptr;
    if (creation.mComponent.mHost != nullptr)
        record = creation.mComponent.mHost->GetSlotRecord(target);
    else if (target == creation.mSlot)
        record = creation.mSlotRecord;
    if (record == nullptr)
    {
        VLOG("description", kLogError, "[PolyLimiter] no record for slot ", target, ": limiter dropped");
        return;
    }
    // The first limiter of a slot stays.
    if (!record->mPolyLimiter)
        record->mPolyLimiter = std::move(limiter);
}

void ReadIncludedFile(const ActionCreation& creation)
{
    const XmlTools::Attribute* attribute = FindAttributeOf("filename", creation.mElement, nullptr);
    if (attribute == nullptr)
        throw CException(MissingAttributeMessage("filename", std::string()),
                         "Veloran::WrapperLib::ActionFileParsingHelper::CreateActionElement", __LINE__);
    const std::string name = ExpandVariables(AttributeValue(attribute), creation.StringConstants());
    std::string path;
    if (!ActionFileParsingHelper::FindResourceFile(*creation.mContext, name, true, path))
    {
        VLOG("description", kLogError, "[XML] Could not get file: ", name);
        return;
    }
    ActionFileParsingHelper::ReadActionFile(path, creation);
}
} // namespace

// ---- ActionCreation ------------------------------------------------------

const std::map<std::string, double>& ActionCreation::NumericConstants() const
{
    return mContext != nullptr ? mContext->mNumericConstants : kNoNumericConstants;
}

const std::map<std::string, std::string>& ActionCreation::StringConstants() const
{
    return mContext != nullptr ? mContext->mStringConstants : kNoStringConstants;
}

ParamId ActionCreation::ResolveParamName(const std::string& name) const
{
    if (!mResolveParamName)
        return kUnknownParamId;
    return mResolveParamName(ExpandVariables(name, StringConstants()));
}

ParamId ActionCreation::GetRequiredParamAttribute(std::string_view attribute, const std::string& contextText) const
{
    const XmlTools::Attribute* found = FindAttributeOf(attribute, mElement, nullptr);
    if (found == nullptr)
        throw CException(MissingAttributeMessage(attribute, contextText),
                         "Veloran::WrapperLib::ActionCreation::GetRequiredParamAttribute", __LINE__);
    return ResolveParamName(AttributeValue(found));
}

// ---- The samples manager element ----------------------------------------

std::unique_ptr<IParamAction> CreateSamplesManager(const ActionCreation& creation)
{
    return SamplesManager::Create(creation);
}

namespace ActionFileParsingHelper
{
bool ParseActionConstants(const XmlTools::Node* root, ActionParsingContext& context)
{
    if (root == nullptr)
        return true;
    const XmlTools::Node* constants = root->first_node("constants");
    if (constants == nullptr)
        return true;
    for (const XmlTools::Node* child = constants->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const XmlTools::Attribute* nameAttribute = child->first_attribute("name");
        if (nameAttribute == nullptr)
            throw CException(MissingAttributeMessage("name", std::string()),
                             "Veloran::WrapperLib::ActionFileParsingHelper::ParseActionConstants", __LINE__);
        const std::string name = AttributeValue(nameAttribute);
        if (name.empty() || name[0] == '-' || (name[0] >= '0' && name[0] <= '9'))
            throw CException("Constants can't begin with a '-' or a number: " + name,
                             "Veloran::WrapperLib::ActionFileParsingHelper::ParseActionConstants", __LINE__);
        const std::string kind = ElementName(child);
        const bool isDouble = kind == "double";
        if (!isDouble && kind != "string")
        {
            VLOG("gui", kLogError,
                 SourcePositionPrefix(__FILE__, __LINE__,
                                      "Veloran::WrapperLib::ActionFileParsingHelper::ParseActionConstants"),
                 "[XML] Constants Node not supported in param xml: ", kind, " title = ", name);
            return false;
        }
        const XmlTools::Attribute* ignoreAttribute = child->first_attribute("ignore-if-exists");
        const bool ignoreIfExists = ignoreAttribute != nullptr && AttributeValue(ignoreAttribute) == "1";
        const bool exists =
            isDouble ? context.mNumericConstants.count(name) != 0 : context.mStringConstants.count(name) != 0;
        if (ignoreIfExists && exists)
            continue;
        const XmlTools::Attribute* valueAttribute = child->first_attribute("value");
        if (valueAttribute == nullptr)
            throw CException(MissingAttributeMessage("value", std::string()),
                             "Veloran::WrapperLib::ActionFileParsingHelper::ParseActionConstants", __LINE__);
        const std::string* overlap = isDouble ? FindOverlappingName(context.mNumericConstants, name)
                                              : FindOverlappingName(context.mStringConstants, name);
        if (overlap != nullptr)
            throw CException("Conflict in constant names (one is a substring of the other): " + name + " vs " +
                                 *overlap + " ",
                             "Veloran::WrapperLib::ActionFileParsingHelper::ParseActionConstants", __LINE__);
        if (isDouble)
            context.mNumericConstants[name] =
                ArithmeticExpression::evaluate(AttributeValue(valueAttribute), context.mNumericConstants);
        else
            context.mStringConstants[name] = AttributeValue(valueAttribute);
    }
    return true;
}

const std::vector<ElementEntry>& GetElementTable()
{
    static const std::vector<ElementEntry> table = {
        {"constants", ElementKind::kConstants, nullptr},
        {"param_info_modifier", ElementKind::kAction, &CreateParamInfoModifier},
        {"param_reseter", ElementKind::kAction, &CreateParamReseter},
        {"local_preset_reseter", ElementKind::kAction, &CreateLocalPresetReseter},
        {"param_linked", ElementKind::kAction, &CreateParamLinked},
        {"preset_parameters_lock", ElementKind::kPresetLock, nullptr},
        {"samplesmanager", ElementKind::kSamplesManager, &CreateSamplesManager},
        {"modmatrixmanager", ElementKind::kAction, &CreateModMatrixManager},
        {"xml_data_loader", ElementKind::kAction, &CreateXMLDataLoader},
        {"param_forcer", ElementKind::kAction, &CreateParamForcer},
        {"proxy_param", ElementKind::kAction, &CreateProxyParam},
        {"discrete_param_swapper", ElementKind::kAction, &CreateDiscreteParamSwapper},
        {"poly_limiter", ElementKind::kPolyLimiter, nullptr},
        {"engine_cache", ElementKind::kEngineCache, nullptr},
        {"param_splitter", ElementKind::kAction, &CreateParamSplitter},
        {"customablepresetparam", ElementKind::kAction, &CreateCustomablePresetParam},
        {"xmlfile_actions", ElementKind::kInclude, nullptr},
    };
    return table;
}

void CreateActionElement(const ActionCreation& creation)
{
    if (creation.mElement == nullptr || creation.mContext == nullptr)
        throw CException("Action element without element or parsing context",
                         "Veloran::WrapperLib::ActionFileParsingHelper::CreateActionElement", __LINE__);
    const std::string& name = creation.mElementName;
    for (const ElementEntry& entry : GetElementTable())
    {
        if (name != entry.mName)
            continue;
        switch (entry.mKind)
        {
        case ElementKind::kConstants:
            return;
        case ElementKind::kAction:
        {
            SlotRecord& record = RequireRecord(creation);
            std::unique_ptr<IParamAction> action = entry.mCreate(creation);
            record.mActions.push_back(std::move(action));
            return;
        }
        case ElementKind::kPresetLock:
        {
            SlotRecord& record = RequireRecord(creation);
            std::unique_ptr<PresetParametersLock> lock = CreatePresetParametersLock(creation);
            if (lock)
                record.mPresetLocks.push_back(std::move(lock));
            return;
        }
        case ElementKind::kSamplesManager:
        {
            SlotRecord& record = RequireRecord(creation);
            std::unique_ptr<IParamAction> manager = entry.mCreate(creation);
            if (manager)
                record.mSamplesManager = std::move(manager);
            return;
        }
        case ElementKind::kPolyLimiter:
            RequireRecord(creation);
            StorePolyLimiter(creation, CreatePolyLimiter(creation));
            return;
        case ElementKind::kEngineCache:
        {
            SlotRecord& record = RequireRecord(creation);
            std::unique_ptr<EngineCache> cache = CreateEngineCache(creation);
            if (cache)
                record.mEngineCache = std::move(cache);
            return;
        }
        case ElementKind::kInclude:
            ReadIncludedFile(creation);
            return;
        }
    }
    std::unique_ptr<IParamAction> productAction;
    if (creation.mComponent.mHost != nullptr)
        productAction = creation.mComponent.mHost->CreateProductAction(creation);
    if (!productAction)
        throw CException("Unknown action: " + name, "Veloran::WrapperLib::ActionFileParsingHelper::CreateActionElement",
                         __LINE__);
    RequireRecord(creation).mActions.push_back(std::move(productAction));
}

void ReadActionElements(const XmlTools::Node* root, const ActionCreation& base)
{
    if (base.mContext == nullptr)
        throw CException("Action file read without parsing context",
                         "Veloran::WrapperLib::ActionFileParsingHelper::ReadActionElements", __LINE__);
    DeclUI::ForEachChildNode(
        root, *base.mContext,
        [&base](const XmlTools::Node* element) {
            ActionCreation creation = base;
            creation.mElement = element;
            creation.mElementName = ElementName(element);
            CreateActionElement(creation);
        },
        DeclUI::kPublishNumericConstants | DeclUI::kRefuseArrayAndReplace);
}

void ReadActionFile(const std::string& path, const ActionCreation& base)
{
    try
    {
        if (base.mContext == nullptr)
            throw CException("Action file read without parsing context",
                             "Veloran::WrapperLib::ActionFileParsingHelper::ReadActionFile", __LINE__);
        OpenFileGuard guard(path, "Veloran::WrapperLib::ActionFileParsingHelper::ReadActionFile");
        std::unique_ptr<XmlTools::Document> document;
        std::string text;
        XmlTools::Node* root = nullptr;
        if (XmlTools::ParseFile(path, document, text))
            root = document->first_node("rootnode");
        if (root == nullptr)
            throw CException("Node (rootnode) required not defined ",
                             "Veloran::WrapperLib::ActionFileParsingHelper::ReadActionFile", __LINE__);
        ParseActionConstants(root, *base.mContext);
        ReadActionElements(root, base);
    }
    catch (const std::exception& error)
    {
        VLOG("description", kLogError, "[XML] Error on parse file ", path, " : ", error.what());
        throw;
    }
    catch (...)
    {
        VLOG("description", kLogError, "[XML] Error on parse file ", path);
        throw;
    }
}

std::uint32_t GetRequiredAttributeAs(std::string_view name, const XmlTools::Node* element,
                                     const std::map<std::string, double>& numericConstants,
                                     const std::string& contextText, std::uint32_t maximum)
{
    const XmlTools::Attribute* attribute = FindAttributeOf(name, element, nullptr);
    if (attribute == nullptr)
        throw CException(MissingAttributeMessage(name, contextText),
                         "Veloran::WrapperLib::ActionFileParsingHelper::GetRequiredAttributeAs", __LINE__);
    const std::string text = AttributeValue(attribute);
    const double value = std::trunc(ArithmeticExpression::evaluate(text, numericConstants));
    // A negative value takes its unsigned form; anything beyond 32 bits is no count at all.
    if (!(value >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
          value <= static_cast<double>(std::numeric_limits<std::uint32_t>::max())))
        throw CException(contextText + ": attribute " + std::string(name) + " out of range: " + text,
                         "Veloran::WrapperLib::ActionFileParsingHelper::GetRequiredAttributeAs", __LINE__);
    const auto result = static_cast<std::uint32_t>(static_cast<std::int64_t>(value));
    if (result > maximum)
        throw CException(contextText + ": attribute " + std::string(name) + " too big: " + std::to_string(result) +
                             " (max " + std::to_string(maximum) + ")",
                         "Veloran::WrapperLib::ActionFileParsingHelper::GetRequiredAttributeAs", __LINE__);
    return result;
}

std::int32_t GetAttributeOrDefault(std::string_view name, const XmlTools::Node* element, const XmlTools::Node* style,
                                   std::int32_t defaultValue, const std::map<std::string, double>& numericConstants,
                                   std::uint32_t maximum)
{
    const XmlTools::Attribute* attribute = FindAttributeOf(name, element, style);
    if (attribute == nullptr)
        return defaultValue;
    const std::string text = AttributeValue(attribute);
    const double value = std::trunc(ArithmeticExpression::evaluate(text, numericConstants));
    if (!(value >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
          value <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        throw CException("attribute " + std::string(name) + " out of range: " + text,
                         "Veloran::WrapperLib::ActionFileParsingHelper::GetAttributeOrDefault", __LINE__);
    const auto result = static_cast<std::int32_t>(value);
    if (static_cast<std::uint32_t>(result) > maximum)
        throw CException("attribute " + std::string(name) + " too big: " + std::to_string(result) + " (max " +
                             std::to_string(maximum) + ")",
                         "Veloran::WrapperLib::ActionFileParsingHelper::GetAttributeOrDefault", __LINE__);
    return result;
}
} // namespace ActionFileParsingHelper
} // namespace Veloran::WrapperLib
