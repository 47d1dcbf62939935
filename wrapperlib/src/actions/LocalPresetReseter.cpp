/*
 * Builds an action from an XML element and, on preset notifications, copies the values of a small
 * XML file into a fixed list of float parameters. Create validates the element and builds the file
 * path, and the constructor registers with the preset manager. From then on
 * CurrentPresetChangedNotification decides whether LoadLocalPreset runs. The file is read anew on
 * each load, and its values are matched to the parameters purely by position.
 */
#include "wrapperlib/src/actions/LocalPresetReseter.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "basictools/Resources.h"
#include "basictools/StringUtils.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "wrapperlib/src/Params/IParamManager.h"

#include <exception>
#include <string_view>

namespace Veloran::WrapperLib
{
namespace
{
namespace DeclUI = JuceVeloranLib::DeclarativeUI;

constexpr const char* kCreateLocation = "Veloran::WrapperLib::LocalPresetReseter::Create";
constexpr const char* kLoadLocation = "Veloran::WrapperLib::LocalPresetReseter::LoadLocalPreset";
constexpr const char* kElementName = "local_preset_reseter";

std::string Prefixed(const std::string& text)
{
    return std::string(LocalPresetReseter::kMessagePrefix) + text;
}

// The context text only improves the message: with "reset" as context and "path" as name it reads
// "reset: Attribute (path) required not defined".
std::string RequiredAttribute(const XmlTools::Node* element, const char* name, const std::string& contextText)
{
    const XmlTools::Attribute* attribute = XmlTools::FindAttribute(element, name);
    if (attribute == nullptr)
    {
        std::string message = contextText.empty() ? std::string() : contextText + ": ";
        message += "Attribute (";
        message += name;
        message += ") required not defined";
        throw CException(message, kCreateLocation, __LINE__);
    }
    return XmlTools::ValueOf(attribute);
}

// The local preset is content of the instrument: its path stays inside the
// instrument's "resources" folder.
bool IsInsideFolder(const std::string& relativePath)
{
    if (relativePath.empty() || relativePath.front() == '/')
        return false;
    std::size_t start = 0;
    while (start <= relativePath.size())
    {
        // find gives npos for the last segment, and min turns that into the end of the text. Whole
        // segments are compared, so "a/../b" is refused while "a..b/c" passes.
        const std::size_t end = std::min(relativePath.find('/', start), relativePath.size());
        if (relativePath.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

// The three log lines of LoadLocalPreset carry the place they come from.
template <class... Pieces>
void LogLoadError(int line, const Pieces&... pieces)
{
    VLOG(LocalPresetReseter::kLogChannel, kLogError, "LocalPresetReseter.cpp:", line, " [ ", kLoadLocation, " ] ",
         pieces...);
}
} // namespace

std::unique_ptr<LocalPresetReseter> LocalPresetReseter::Create(const ActionCreation& creation)
{
    if (creation.mElement == nullptr)
        throw CException(Prefixed("no element"), kCreateLocation, __LINE__);
    const XmlTools::Node* element = creation.mElement;
    const std::string contextText = creation.mElementName.empty() ? std::string(kElementName) : creation.mElementName;

    // Stands in when the creation brings no context, so the parsing below can take a reference in
    // both cases.
    DeclUI::ParsingContext localContext;
    DeclUI::ParsingContext& context = creation.mContext != nullptr ? *creation.mContext : localContext;

    std::vector<ParamId> parameters;
    DeclUI::BuildArrayNodes(
        element, context, "param",
        [&](const XmlTools::Node* param) {
            const XmlTools::Attribute* name = XmlTools::FindAttribute(param, "name");
            if (name == nullptr)
                throw CException("Attribute (name) required not defined", kCreateLocation, __LINE__);
            // The expanded name serves the error messages; the lookup gets the attribute as
            // written.
            const std::string expanded = ExpandVariables(XmlTools::ValueOf(name), creation.StringConstants());
            const ParamId id = creation.ResolveParamName(XmlTools::ValueOf(name));
            if (id == kUnknownParamId)
                throw CException(Prefixed("preset parameter not found: " + expanded), kCreateLocation, __LINE__);
            // The type can only be checked when there is a parameter manager; without one the
            // parameter is accepted by its id alone.
            if (IParamManager* manager = creation.mComponent.mParamManager)
            {
                if (!manager->GetParamDescriptor(id).mDefaultValue.IsFloat())
                    throw CException(Prefixed("preset parameters must be floats: " + expanded), kCreateLocation,
                                     __LINE__);
            }
            // The order of this list is the contract with the preset file: the first "param"
            // element takes the first value there, and so on.
            parameters.push_back(id);
        },
        DeclUI::kPublishNumericConstants);

    std::string relativePath =
        ExpandVariables(RequiredAttribute(element, "path", contextText), creation.StringConstants());
    // Files made on Windows write their folders with backslashes.
    for (char& c : relativePath)
    {
        if (c == '\\')
            c = '/';
    }
    if (!IsInsideFolder(relativePath))
        throw CException(Prefixed("path must stay inside the resources folder: " + relativePath), kCreateLocation,
                         __LINE__);
    const std::string resourcesFolder =
        creation.mContext != nullptr ? creation.mContext->mResourcesFolder : std::string();
    std::string path = GetFolderFromPath(resourcesFolder) + "/resources/" + relativePath;

    const std::string enableName = RequiredAttribute(element, "reset-enable-param", contextText);
    // The attribute must be present, but a name that doesn't resolve is not an error:
    // kUnknownParamId makes the reset independent of any switch.
    const ParamId enableParam = creation.ResolveParamName(enableName);

    return std::make_unique<LocalPresetReseter>(creation.mComponent, std::move(parameters), std::move(path),
                                                enableParam);
}

LocalPresetReseter::LocalPresetReseter(const ActionComponent& component, std::vector<ParamId> parameters,
                                       std::string path, ParamId enableParam)
    : mComponent(component), mParameters(std::move(parameters)), mLocalPresetPath(std::move(path)),
      mEnableParam(enableParam)
{
    if (mComponent.mHost != nullptr)
    {
        // The manager is remembered so that the destructor unregisters from the same one; it stays
        // null, and nothing is removed, when there is no host or no preset manager.
        mPresetManager = mComponent.mHost->GetPresetManager();
        if (mPresetManager != nullptr)
            mPresetManager->AddListener(this);
    }
}

LocalPresetReseter::~LocalPresetReseter()
{
    if (mPresetManager != nullptr)
        mPresetManager->RemoveListener(this);
}

void LocalPresetReseter::CurrentPresetChangedNotification()
{
    IParamManager* manager = mComponent.mParamManager;
    if (manager == nullptr)
        return;
    // The preset manager calls its listeners one after the other: a fault of
    // this one must not keep the others from hearing of the load.
    try
    {
        const IActionHost* host = mComponent.mHost;
        // A missing host counts as initialized and not restoring, which leaves the decision to the
        // enabling parameter.
        const bool restoring = host != nullptr && host->IsSettingStateFromPresetData();
        const bool initialized = host == nullptr || host->IsInitialized();
        bool enabled = true;
        if (mEnableParam != kUnknownParamId)
        {
            const ParamValue& value = manager->GetParamInterface(mEnableParam).GetValue();
            // A switch is on from 0.5 upwards; a value that isn't a float counts as off.
            enabled = value.IsFloat() && value.GetFloat() >= 0.5f;
        }
        // While state is being restored, the load runs only before the host is initialized, and
        // then whatever the switch says. A restore after that leaves the restored values alone.
        // Outside a restore the switch alone decides.
        if ((restoring && !initialized) || (!restoring && enabled))
            LoadLocalPreset();
    }
    catch (const std::exception& error)
    {
        VLOG(kLogChannel, kLogError, kMessagePrefix, "local preset ", mLocalPresetPath, " not applied: ", error.what());
    }
}

void LocalPresetReseter::LoadLocalPreset()
{
    if (mLocalPresetPath.empty())
    {
        LogLoadError(__LINE__, " specified path is empty.");
        return;
    }
    // Both are declared out here so that they live as long as the nodes below root are walked.
    std::unique_ptr<XmlTools::Document> document;
    std::string text;
    const XmlTools::Node* root = XmlTools::ParseFileRootNode(mLocalPresetPath, document, text);
    if (root == nullptr)
    {
        LogLoadError(__LINE__, " Error on opening XML file (", mLocalPresetPath, ")");
        return;
    }

    // All values are collected before the first one is written, so a file that is incomplete or of
    // the wrong length changes no parameter.
    std::vector<float> values;
    for (const XmlTools::Node* param = root->first_node(); param != nullptr; param = param->next_sibling())
    {
        if (!XmlTools::IsElement(param) || XmlTools::NameOf(param) != "param")
            continue;
        const XmlTools::Attribute* value = XmlTools::FindAttribute(param, "value");
        if (value == nullptr)
            return;
        values.push_back(static_cast<float>(ParseLeadingDouble(XmlTools::ValueOf(value))));
    }
    // Values carry no usable name here, so the count is the only test that file and declaration
    // belong together: 3 parameters with 4 values are refused rather than filled with the first
    // three.
    if (values.size() != mParameters.size())
    {
        LogLoadError(__LINE__,
                     "Error, the number of params declared does not correspond to the number of parameters in the "
                     "preset file");
        return;
    }
    IParamManager* manager = mComponent.mParamManager;
    if (manager == nullptr)
        return;
    // The two lists have equal length at this point, so k is valid in both.
    for (std::size_t k = 0; k < values.size(); ++k)
        manager->performEdit(kChangeSourceInternal, mParameters[k], ParamValue(values[k]));
}

std::unique_ptr<IParamAction> CreateLocalPresetReseter(const ActionCreation& creation)
{
    return LocalPresetReseter::Create(creation);
}
} // namespace Veloran::WrapperLib
