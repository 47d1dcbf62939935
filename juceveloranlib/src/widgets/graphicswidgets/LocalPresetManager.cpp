/*
 * Lists, loads, saves and deletes small XML preset files that hold the parameters of one or more
 * declared targets. WorkingList turns a target into an ordered list of parameters, and a position
 * in that list is what a file stores as "id", so saving and loading must build it alike.
 * LoadPreset checks a whole file through ReadFile before it applies the changes. Presets are
 * addressed by one index over the factory list followed by the user list, and Refresh rebuilds
 * both. Failures leave a code and a detail text behind. Linked handlers hear of a target's new
 * name when its name parameter changes.
 */
#include "juceveloranlib/src/widgets/graphicswidgets/LocalPresetManager.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "basictools/Resources.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "juceveloranlib/src/widgets/graphicswidgets/MiniPresetFile.h"
#include "juceveloranlib/src/widgets/graphicswidgets/MiniPresetManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
namespace fs = std::filesystem;

namespace
{
constexpr const char* kSource = "LocalPresetManager.cpp";
constexpr const char* kChannel = "Local Preset Manager";
// Error lines name the line that found the fault and the operation it belongs to.
#define FAIL(operation, error, detail) Fail((error), (operation), __LINE__, (detail))
// These are macros so that __LINE__ expands where the fault is found. Both yield false, so a
// caller can return them directly.
#define FAIL_FILE(operation, error, text, path) FailInFile((error), (operation), __LINE__, (text), (path))
// These two words serve both as folder names and as values of the "protection" flag in a file.
constexpr const char* kFactory = "Factory";
constexpr const char* kUser = "User";

// Built from pointer and size, so it does not depend on a terminating zero. A missing attribute
// reads as an empty string.
std::string Text(const XmlTools::Attribute* attribute)
{
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

std::string Name(const XmlTools::Node* node)
{
    return std::string(node->name(), node->name_size());
}

// Looks at direct element children only; text and comment nodes are passed over.
const XmlTools::Node* Child(const XmlTools::Node* node, const std::string& name)
{
    for (const XmlTools::Node* child = node->first_node(); child != nullptr; child = child->next_sibling())
        if (child->type() == rapidxml::node_element && Name(child) == name)
            return child;
    return nullptr;
}

// An optional sign and the leading digits; 0 when there are none; false
// when the number does not fit.
bool LeadingInteger(const std::string& text, long long& value)
{
    std::size_t i = 0;
    // The last operand steps past either sign but is true only for a minus: "-12x" gives -12, "+7"
    // gives 7, and "abc" leaves 0.
    const bool negative = i < text.size() && (text[i] == '-' || text[i] == '+') && text[i++] == '-';
    value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        // Tested before the multiplication, so the value stays near 2^40 * 10 at most and cannot
        // overflow a long long.
        if (value > (1LL << 40))
            return false;
        value = value * 10 + (text[i] - '0');
    }
    if (negative)
        value = -value;
    return true;
}

bool ReadBool(const XmlTools::Node* node, const char* name, UI::UIBuilderContext& context)
{
    const XmlTools::Attribute* attribute = UI::FindAttribute(name, node, nullptr);
    // The attribute's own name is the one the error gives.
    return attribute != nullptr && XmlTools::GetBoolAttribute(attribute, name, context.mNumericConstants);
}

// A preset name is the user's: a file name, or one below subfolders of the
// user folder ("Pads/Warm", as the lists name them), nothing that leaves it.
bool IsUserPresetName(const std::string& name)
{
    // The backslash is refused because it separates folders on Windows, and a zero byte because it
    // would end the file name early for the system. The length limit counts bytes.
    if (name.empty() || name.size() > 200 || name.find_first_of("\\") != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (true)
    {
        // Checks the parts between slashes one by one: "Pads/Warm" passes, while "../x", "a//b",
        // "/x" and "x/" fail on a ".." or an empty part.
        const std::size_t end = name.find('/', start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}
} // namespace

// A code without a text of its own gives an empty string.
std::string LocalPresetManager::ErrorText(std::int32_t error)
{
    switch (error)
    {
    case kNoError:
        return "No error.";
    case kParamsError:
        return "Could not load/save parameters.";
    case kFileNotFound:
        return "File not found.";
    case kCannotOpenFile:
        return "Could not open file.";
    case kCorruptedFile:
        return "Corrupted file.";
    case kCannotReadFile:
        return "Could not read file.";
    case kPresetAlreadyExists:
        return "Preset already existing. Please choose another name.";
    case kCannotCreateFile:
        return "Could not create file.";
    case kInvalidFileName:
        return "Invalid file name.";
    case kCannotWriteFile:
        return "Could not write in file.";
    case kFactoryRemovalForbidden:
        return "Removing factory presets is not allowed.";
    default:
        return {};
    }
}

LocalPresetManager::LocalPresetManager(const std::string& title, UI::IParameterControllerGenerator* generator,
                                       const std::vector<std::uint32_t>& ids, Settings settings,
                                       IPresetManager* presetManager)
    : IViewControlled(generator, ids, nullptr), ISmartComponentListener(title), mSettings(std::move(settings)),
      mPresetManager(presetManager), mTargetPresetNames(mSettings.mTargets.size())
{
    // Padded so that there is one name parameter id per target, which lets SetTargetPresetName and
    // UpdateViewFromModel use one index for both lists.
    mSettings.mNameParamIds.resize(mSettings.mTargets.size(), kNoParam);
    RegisterSignal("LocalPresetLoading", &mLoadingSignal);
    // After a deletion the current index may lie beyond the lists; that load
    // then fails with error 2, as a bad index does.
    RegisterSlot<void()>("LoadPrevious", [this] {
        // Index 0 wraps to the end: with 5 presets it becomes 5 - 1 = 4. With no presets the
        // unsigned subtraction gives a huge index, which LoadPreset rejects as out of bounds.
        const std::size_t index = mCurrentPreset == 0 ? GetPresetCount() : mCurrentPreset;
        LoadPreset(index - 1, mCurrentTarget);
    });
    RegisterSlot<void()>("LoadNext", [this] {
        // The count is tested first because a remainder by 0 is undefined. From the last of 5
        // presets, (4 + 1) % 5 leads back to 0.
        if (const std::size_t count = GetPresetCount(); count > 0)
            LoadPreset((mCurrentPreset + 1) % count, mCurrentTarget);
    });
    RegisterSlot<void(int)>("LoadIdx", [this](int index) {
        // An index outside the lists is ignored here, without setting an error.
        if (index >= 0 && static_cast<std::size_t>(index) < GetPresetCount())
            LoadPreset(static_cast<std::size_t>(index), mCurrentTarget);
    });
}

LocalPresetManager::~LocalPresetManager()
{
    // The slots capture this, so they are cut off first. Handlers that still exist then lose their
    // pointer to the manager and see null from there on.
    EndSlotConnections();
    for (GuiHandler* handler : LiveHandlers())
        handler->mManager = nullptr;
}

// An entry pairs a raw pointer with a weak token of the handler's lifetime. Entries whose token
// has expired are dropped without touching the pointer. The result is a copy, so a handler may be
// added while a caller is walking through it.
std::vector<LocalPresetManager::GuiHandler*> LocalPresetManager::LiveHandlers()
{
    mHandlers.erase(
        std::remove_if(mHandlers.begin(), mHandlers.end(), [](const auto& entry) { return entry.second.expired(); }),
        mHandlers.end());
    std::vector<GuiHandler*> live;
    for (const auto& entry : mHandlers)
        live.push_back(entry.first);
    return live;
}

void LocalPresetManager::AddHandler(GuiHandler* handler)
{
    // A handler named twice is linked twice and told twice.
    if (handler == nullptr)
        return;
    mHandlers.emplace_back(handler, handler->mLifetime);
    handler->mManager = this;
}

// ---- The declaration ------------------------------------------------------------------------------

std::unique_ptr<LocalPresetManager> LocalPresetManager::Create(const XmlTools::Node* node, const std::string& title,
                                                               UI::UIBuilder& builder)
{
    UI::BuildContext& context = builder.GetBuildContext();
    Settings settings;
    std::vector<std::uint32_t> ids;
    // Turns a parameter name into its id and stops the construction on an unknown name, or when
    // there is no lookup at all.
    const auto resolve = [&](const std::string& name) {
        bool internal = false;
        const std::uint32_t id = context.mParamIdLookup ? context.mParamIdLookup(title, name, internal) : kNoParam;
        if (id == kNoParam)
            throw CException("Local Preset Manager : unknown parameter " + name + " [" + title + "]", kSource,
                             __LINE__);
        return id;
    };
    // A component that controls no parameters arrives as null and is skipped. The view's ids also
    // go into the list the manager is bound to, since WorkingList later drops parameters that are
    // not bound.
    const auto addView = [&](std::vector<TargetEntry>& target, UI::IViewControlled* view) {
        if (view == nullptr)
            return;
        target.push_back({view, kNoParam});
        for (std::size_t i = 0; i < view->GetParamCount(); ++i)
            ids.push_back(view->GetParamIdFromIdx(static_cast<std::uint32_t>(i)));
    };
    // A std::function, because the lambda has to call itself by name. A component comes before its
    // children, and this order becomes the order of the parameters in the files.
    std::function<void(std::vector<TargetEntry>&, UI::SmartComponent*)> addRecursively =
        [&](std::vector<TargetEntry>& target, UI::SmartComponent* component) {
            if (component == nullptr)
                return;
            addView(target, dynamic_cast<UI::IViewControlled*>(component));
            // The declared children in their declaration order: the toolkit's
            // own list follows the stacking order, which changes at run time.
            for (int i = 0; i < component->getNumChildComponents(); ++i)
                addRecursively(target, component->GetSmartChild(static_cast<unsigned>(i)));
        };

    // Each block makes one target, and its place among the blocks is the target index that the
    // loading and saving methods take.
    UI::BuildArrayNodes(node, context, "controlled-block", [&](const XmlTools::Node* block) {
        std::vector<TargetEntry>& target = settings.mTargets.emplace_back();
        const std::string nameParam =
            UI::GetAttributeOrDefault("preset-name-param", block, nullptr, "", context.mStringConstants);
        if (!nameParam.empty())
        {
            // The name parameter is bound as well, so that its changes reach UpdateViewFromModel.
            const std::uint32_t id = resolve(nameParam);
            ids.push_back(id);
            settings.mNameParamIds.push_back(id);
        }
        else
            settings.mNameParamIds.push_back(kNoParam);
        // The order of these entries is part of the file format, as a file refers to a parameter
        // by position. Moving or inserting an entry changes what existing presets load.
        UI::BuildArrayNodes(block, context, "controlled", [&](const XmlTools::Node* entry) {
            const std::string name = UI::GetAttributeOrDefault("name", entry, nullptr, "", context.mStringConstants);
            const std::string param = UI::GetAttributeOrDefault("param", entry, nullptr, "", context.mStringConstants);
            if (!name.empty() && !param.empty())
                throw CException(title + ": controlled can't have both 'name' and 'param' attribute.", kSource,
                                 __LINE__);
            if (name.empty() && param.empty())
                throw CException(title + ": controlled requires either 'name' or 'param' attribute.", kSource,
                                 __LINE__);
            if (!param.empty())
            {
                const std::uint32_t id = resolve(param);
                ids.push_back(id);
                // An entry holds either a view or a single parameter id; a null view marks the
                // second kind.
                target.push_back({nullptr, id});
                return;
            }
            if (UI::SmartComponent* component = UI::FindComponent(context, name))
            {
                if (ReadBool(entry, "recursive", context))
                    addRecursively(target, component);
                else
                    addView(target, dynamic_cast<UI::IViewControlled*>(component));
            }
            else if (UI::ISmartComponentListener* action = UI::FindAction(context, name))
                addView(target, dynamic_cast<UI::IViewControlled*>(action));
        });
    });
    settings.mExtension = UI::GetRequiredAttribute("extension", node, nullptr, context.mStringConstants, title);
    const std::string path = UI::GetRequiredAttribute("path", node, nullptr, context.mStringConstants, title);
    if (path.empty())
        throw CException("Local Preset Manager : The preset path is empty.", kSource, __LINE__);
    settings.mPath = path;
    settings.mShowSubfolders = ReadBool(node, "show-subfolders", context);
    settings.mSaveOnlyShownTargets = ReadBool(node, "save-only-shown-targets", context);
    settings.mSaveAllTargets = ReadBool(node, "save-all-targets", context);
    settings.mReverseUndo = ReadBool(node, "reverse-undo", context);
    settings.mVerboseSave = ReadBool(node, "verbose-save", context);
    settings.mHistoryDescription =
        UI::GetAttributeOrDefault("history-description", node, nullptr, "", context.mStringConstants);

    if (const XmlTools::Attribute* prioritary = node->first_attribute("prioritary-param"))
    {
        long long value = -1;
        // A value that does not fit or lies outside -1 to 0x7FFFFFFF leaves the setting at its
        // default. The value -1 equals no parameter position, so it moves nothing to the front.
        if (LeadingInteger(Text(prioritary), value) && value >= -1 && value <= 0x7FFFFFFF)
            settings.mPrioritaryParam = static_cast<std::int32_t>(value);
    }
    // The listing made when the folder is set holds the top-level files
    // only; the subfolders join from the next refresh on.
    const bool showSubfolders = settings.mShowSubfolders;
    settings.mShowSubfolders = false;
    std::vector<std::uint32_t> bound = ids;
    auto manager = std::make_unique<LocalPresetManager>(title, context.mControllerGenerator, bound, std::move(settings),
                                                        builder.GetPresetManager());
    // The folder "resources" beside the resources folder, then the path.
    std::string root = GetFolderFromPath(context.mResourcesFolder);
    manager->SetPresetPath(root + "/resources/" + path);
    manager->SetUserFolder(context.mUserFolder);
    // Restored only now, as both calls above list the folders.
    manager->mSettings.mShowSubfolders = showSubfolders;

    // The attribute may be given several times, so the whole attribute list is walked instead of
    // asking for the first one by name. A name that cannot be found, or that is no GuiHandler,
    // stops the construction.
    for (const XmlTools::Attribute* attribute = node->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        if (std::string(attribute->name(), attribute->name_size()) != "handler")
            continue;
        const std::string name = UI::SubstituteConstants(Text(attribute), context.mStringConstants);
        UI::SmartComponent* component = UI::FindComponent(context, name);
        if (component == nullptr)
            throw CException("Local Preset Manager : handler " + name + " not found.", kSource, __LINE__);
        auto* handler = dynamic_cast<GuiHandler*>(component);
        if (handler == nullptr)
            throw CException("Local Preset Manager : handler " + name + " not a GuiHandler.", kSource, __LINE__);
        manager->AddHandler(handler);
    }
    return manager;
}

// ---- Folders and lists -------------------------------------------------------------------------

void LocalPresetManager::SetPresetPath(const std::string& folder)
{
    // An installed bundle may be read-only and is shared: nothing is made in it.
    mPresetPath = MiniPresetFile::NormalizeSeparators(folder);
    // The closing slash is relied on elsewhere: folder names are appended directly, and
    // RemovePreset compares path prefixes, where "/p/Lfo" without it would also match "/p/Lfo2/a".
    if (mPresetPath.empty() || mPresetPath.back() != '/')
        mPresetPath += '/';
    Refresh();
}

void LocalPresetManager::SetUserFolder(const std::string& folder)
{
    // Cleared first, so that a missing folder or a refused path leaves it empty. SavePreset takes
    // the empty value as a reason to fail.
    mUserPresetPath.clear();
    // Normalizing resolves inner ".." parts before the test: "Synth/../Pads" becomes "Pads" and
    // passes, while "Synth/../../x" becomes "../x" and is refused. An absolute path is refused
    // too, since joining it would replace the user folder.
    const fs::path relative = fs::path(MiniPresetFile::NormalizeSeparators(mSettings.mPath)).lexically_normal();
    const bool inside =
        !relative.empty() && relative.is_relative() &&
        std::none_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; });
    if (!folder.empty() && !inside)
        VLOG(kChannel, 4, "The preset path ", mSettings.mPath, " leaves the user folder: presets cannot be saved");
    // A user folder "/home/u" and a path "Presets/Lfo" give "/home/u/Presets/Lfo/User/".
    if (!folder.empty() && inside)
        mUserPresetPath =
            MiniPresetFile::NormalizeSeparators((fs::path(folder) / relative / kUser).lexically_normal().string()) +
            "/";
    Refresh();
}

// The order matters: GetPresetPathFromIdx searches from the back, so the user's own folder comes
// last and takes precedence over the one in the installation.
std::vector<std::string> LocalPresetManager::UserFolders() const
{
    std::vector<std::string> folders{mPresetPath + kUser};
    if (!mUserPresetPath.empty())
        folders.push_back(mUserPresetPath);
    return folders;
}

void LocalPresetManager::ListFolder(const std::string& folder, std::vector<std::string>& names,
                                    const std::string& prefix) const
{
    std::error_code error;
    // With the error code overloads a missing or unreadable folder simply adds no names instead of
    // throwing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        std::error_code status;
        // The extension is set without its dot and compared exactly, upper and lower case
        // included. Folders and other non-regular files are left out.
        if (!it->is_regular_file(status) || it->path().extension().string() != "." + mSettings.mExtension)
            continue;
        const std::string stem = it->path().stem().string();
        // Names from a subfolder carry the folder in front, as in "Pads/Warm", and become a path
        // again by adding the extension.
        names.push_back(prefix.empty() ? stem : prefix + "/" + stem);
    }
}

// One list over the folders: a name found in several is listed once.
void LocalPresetManager::ListFolders(const std::vector<std::string>& folders, std::vector<std::string>& names,
                                     bool factory) const
{
    // Sorts the names from a given position to the end and then removes repeats, which std::unique
    // finds only when they are neighbours.
    const auto sortFrom = [&names](std::size_t first) {
        const auto begin = names.begin() + static_cast<std::ptrdiff_t>(first);
        std::sort(begin, names.end());
        names.erase(std::unique(begin, names.end()), names.end());
    };
    for (const std::string& folder : folders)
        ListFolder(folder, names, {});
    sortFrom(0);
    if (factory)
        if (auto found = std::find(names.begin(), names.end(), "Default"); found != names.end())
        {
            // Moves "Default" to the front after the sort: "Bass", "Default", "Lead" becomes
            // "Default", "Bass", "Lead".
            names.erase(found);
            names.insert(names.begin(), "Default");
        }
    if (!mSettings.mShowSubfolders)
        return;
    // Entries from subfolders are sorted on their own behind the top-level ones. This leaves
    // "Default" in front and keeps ungrouped names ahead of the first folder header in the
    // browser's menu.
    const std::size_t top = names.size();
    for (const std::string& folder : folders)
    {
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        {
            std::error_code status;
            // Goes one level down; folders inside a subfolder are not listed.
            if (it->is_directory(status))
                ListFolder(it->path().string(), names, it->path().filename().string());
        }
    }
    sortFrom(top);
}

// Rebuilds both lists from disk. An index taken before this call may mean another preset
// afterwards.
void LocalPresetManager::Refresh()
{
    mFactoryPresets.clear();
    mUserPresets.clear();
    ListFolders({mPresetPath + kFactory}, mFactoryPresets, true);
    ListFolders(UserFolders(), mUserPresets, false);
}

std::string LocalPresetManager::GetPresetName(std::size_t index) const
{
    // With 3 factory presets, index 4 is user entry 1. An index past the end gives an empty name
    // and, unlike GetPresetNameFromIdx, records no error.
    const std::size_t factory = mFactoryPresets.size();
    if (index >= GetPresetCount())
        return {};
    const std::string& entry = index < factory ? mFactoryPresets[index] : mUserPresets[index - factory];
    const std::size_t slash = entry.find('/');
    // Drops the folder part while subfolders are shown, so "Pads/Warm" is reported as "Warm".
    return mSettings.mShowSubfolders && slash != std::string::npos ? entry.substr(slash + 1) : entry;
}

std::string LocalPresetManager::GetPresetNameFromIdx(std::size_t presetIndex)
{
    if (presetIndex >= GetPresetCount())
    {
        FAIL("GetPresetNameFromIdx", kFileNotFound, "Preset idx out of bounds.");
        return {};
    }
    return GetPresetName(presetIndex);
}

// Fails with one of two codes: kFileNotFound for an index outside the lists, and kCorruptedFile
// for a listed preset whose file has since disappeared. Both give an empty path.
std::string LocalPresetManager::GetPresetPathFromIdx(std::size_t presetIndex)
{
    const std::size_t factory = mFactoryPresets.size();
    if (presetIndex >= GetPresetCount())
    {
        FAIL("GetPresetPathFromIdx", kFileNotFound, "Preset idx out of bounds.");
        return {};
    }
    const bool isFactory = presetIndex < factory;
    const std::string& entry = isFactory ? mFactoryPresets[presetIndex] : mUserPresets[presetIndex - factory];
    const std::string file = entry + "." + mSettings.mExtension;
    const std::vector<std::string> folders =
        isFactory ? std::vector<std::string>{mPresetPath + kFactory} : UserFolders();
    // The user folder's file wins over an older version's of the same name.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
    {
        const std::string path = (fs::path(*folder) / file).string();
        std::error_code error;
        if (fs::is_regular_file(path, error))
            return path;
    }
    FAIL("GetPresetPathFromIdx", kCorruptedFile, (fs::path(folders.back()) / file).string() + " is no longer there");
    return {};
}

// ---- Parameters ----------------------------------------------------------------------------------

bool LocalPresetManager::IsData(std::uint32_t id)
{
    // A parameter with a data size holds a block of bytes; the others hold a single number.
    // Loading and saving branch on this.
    return GetParameterController(id).GetDataSize() > 0;
}

bool LocalPresetManager::HoldsFilePath(std::uint32_t id)
{
    return GetParameterController(id).IsAudioSamplePath();
}

// Keeps the code and the detail for a later query, writes the log line, and returns false so that
// the caller can pass the failure on.
bool LocalPresetManager::Fail(std::int32_t error, const char* operation, int line, const std::string& detail)
{
    mLastError = error;
    mLastErrorDetail = detail;
    LogError(operation, line, detail);
    return false;
}

bool LocalPresetManager::FailInFile(std::int32_t error, const char* operation, int line, const std::string& text,
                                    const std::string& path)
{
    // The error line keeps its fixed text; the file follows on a line of its own.
    mLastError = error;
    mLastErrorDetail = text + " (" + path + ")";
    LogError(operation, line, text);
    VLOG(kChannel, 4, "Preset file : ", path);
    return false;
}

// Writes to the log only. The last error stays as it is, so a caller can add a line to a failure
// that has already been recorded.
void LocalPresetManager::LogError(const char* operation, int line, const std::string& text)
{
    VLOG(kChannel, 4,
         SourcePositionPrefix(__FILE__, line,
                              (std::string("Veloran::JuceVeloranLib::LocalPresetManager::") + operation).c_str()),
         " ", text);
}

void LocalPresetManager::AppendTargetParamIds(const TargetEntry& entry, std::vector<ParamIdEntry>& entries)
{
    if (entry.mView == nullptr)
    {
        // A parameter named directly has no view that could be hidden, so it is saved in any case.
        entries.push_back({entry.mParamId, true});
        return;
    }
    // A hidden view's parameters stay in the list and are only marked as not saved. Leaving them
    // out would shift the positions of those after them, and the ids would depend on what was
    // visible.
    bool save = true;
    if (mSettings.mSaveOnlyShownTargets)
        if (const UI::SmartComponent* component = entry.mView->GetComponent())
            save = component->isShowing();
    for (std::size_t i = 0; i < entry.mView->GetParamCount(); ++i)
    {
        const ParamIdEntry item{entry.mView->GetParamIdFromIdx(static_cast<std::uint32_t>(i)), save};
        // Applies to the parameter position within a view and inserts at the front of the whole
        // list. With views A (a0, a1) and B (b0, b1) and a setting of 1, the result is b1, a1, a0,
        // b0.
        if (static_cast<std::int64_t>(i) == mSettings.mPrioritaryParam)
            entries.insert(entries.begin(), item);
        else
            entries.push_back(item);
    }
}

// Builds the list whose positions are the ids in a file. Loading and saving both come through
// here, and its order must stay stable for existing files to keep their meaning.
bool LocalPresetManager::WorkingList(std::size_t target, std::vector<ParamIdEntry>& entries)
{
    if (target >= mSettings.mTargets.size())
        return FAIL("InitParamIdsFromTarget", kParamsError, "Trying to set param ids from an out of bounds target");
    entries.clear();
    // With this setting the target number is still range-checked, but the list covers the entries
    // of all targets.
    if (mSettings.mSaveAllTargets)
    {
        for (const std::vector<TargetEntry>& each : mSettings.mTargets)
            for (const TargetEntry& entry : each)
                AppendTargetParamIds(entry, entries);
    }
    else
        for (const TargetEntry& entry : mSettings.mTargets[target])
            AppendTargetParamIds(entry, entries);
    // Only what this manager is bound to can be read or written, and only
    // what a preset holds (or a sample path).
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [this](const ParamIdEntry& entry) {
                                     // Whether the id is bound is settled before its controller is
                                     // asked for. The removal keeps the order of the entries that
                                     // remain.
                                     bool bound = false;
                                     for (std::size_t i = 0; i < GetParamCount() && !bound; ++i)
                                         bound = GetParamIdFromIdx(static_cast<std::uint32_t>(i)) == entry.mParamId;
                                     if (!bound)
                                         return true;
                                     UI::IParameterController& controller = GetParameterController(entry.mParamId);
                                     return !controller.IsPresetRelevant() && !controller.IsAudioSamplePath();
                                 }),
                  entries.end());
    return true;
}

// ---- Loading -----------------------------------------------------------------------------------------

bool LocalPresetManager::ReadFile(const std::string& path, const std::vector<std::uint32_t>& ids,
                                  std::vector<Change>& changes)
{
    // Turns the file into a list of changes without setting a parameter, so a fault found halfway
    // leaves the current state as it was. The ids passed in must be in working list order.
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error || size == 0)
        return FAIL("OpenPreset", kCannotOpenFile, "Error on opening XML file (" + path + ")");
    // The size is tested before the file is read into memory.
    if (size > kMaxFileSize)
        return FAIL("OpenPreset", kCorruptedFile, path + ": larger than " + std::to_string(kMaxFileSize) + " bytes");
    std::unique_ptr<XmlTools::XmlFileDocument> document;
    try
    {
        document = std::make_unique<XmlTools::XmlFileDocument>(XmlTools::ReadFile(path), path);
    }
    catch (const std::exception& parse)
    {
        return FAIL("OpenPreset", kCorruptedFile, path + ": " + parse.what());
    }
    const XmlTools::Node* root = Child(&document->mDocument, "rootnode");
    if (root == nullptr)
        return FAIL("OpenPreset", kCannotOpenFile, "Error on opening XML file (" + path + ")");
    const XmlTools::Node* sizeNode = Child(root, "size");
    if (sizeNode == nullptr)
        return FAIL_FILE("IsPresetValid", kCorruptedFile, "Invalid preset : no size node found.", path);
    const XmlTools::Attribute* count = sizeNode->first_attribute("nb-params");
    long long declared = 0;
    // Text without digits counts as 0 here and is then caught by the comparison with the real
    // number of param nodes, unless there are none.
    if (count == nullptr || !LeadingInteger(Text(count), declared))
        return FAIL_FILE("IsPresetValid", kCorruptedFile, "Invalid preset : invalid size node format.", path);
    std::vector<const XmlTools::Node*> params;
    for (const XmlTools::Node* child = root->first_node(); child != nullptr; child = child->next_sibling())
        if (child->type() == rapidxml::node_element && Name(child) == "param")
            params.push_back(child);
    // The declared count must match the nodes found, which exposes a file with missing or surplus
    // entries.
    if (declared < 0 || static_cast<std::size_t>(declared) != params.size())
        return FAIL_FILE("IsPresetValid", kCorruptedFile,
                         "Invalid preset : inconsistent nb of param between size node and param nodes.", path);

    changes.clear();
    std::vector<bool> covered(ids.size(), false);
    for (std::size_t j = 0; j < params.size(); ++j)
    {
        const XmlTools::Attribute* value = params[j]->first_attribute("value");
        if (value == nullptr)
            return FAIL("LoadPreset", kCorruptedFile, path + ": param " + std::to_string(j) + " has no value");
        // A param without an id takes its own place in the file as its position. An id too large
        // to read becomes -1 and is skipped below.
        long long position = static_cast<long long>(j);
        if (const XmlTools::Attribute* id = params[j]->first_attribute("id"))
            if (!LeadingInteger(Text(id), position))
                position = -1;
        // A position outside the target names nothing of it.
        if (position < 0 || static_cast<unsigned long long>(position) >= ids.size())
            continue;
        const std::uint32_t id = ids[static_cast<std::size_t>(position)];
        // Marks the position as given by the file, so the loop at the end does not reset it. If
        // two params name one position, both changes are kept and the later one wins when they are
        // applied.
        covered[static_cast<std::size_t>(position)] = true;
        Change change;
        change.mParamId = id;
        const std::string text = Text(value);
        if (IsData(id))
        {
            change.mIsData = true;
            const auto dataSize = static_cast<std::size_t>(std::max(0, GetParameterController(id).GetDataSize()));
            if (HoldsFilePath(id))
            {
                std::string sample;
                std::string why;
                // An empty text means no sample and is not resolved. The path bytes are stored at
                // their own length, while other data is brought to the parameter's size.
                if (!text.empty() && !MiniPresetFile::ResolveStoredPath(mSamplesRoot, text, sample, why))
                    return FAIL("LoadPreset", kCorruptedFile, path + ": param " + std::to_string(j) + ": " + why);
                change.mData.assign(sample.begin(), sample.end());
            }
            else
            {
                if (!MiniPresetFile::DecodeBase64(text, change.mData))
                    return FAIL("LoadPreset", kCorruptedFile,
                                "Error while reading preset (bad data for param index " + std::to_string(j) +
                                    " - name " + GetParameterController(id).GetParamName() + ") " + path);
                // Cut to or filled up to the parameter's size.
                change.mData.resize(dataSize, 0);
            }
        }
        else
        {
            // The leading number, as the files made outside are read; a text
            // without any number, or NaN, is a damaged file.
            const std::optional<double> number = FindLeadingDouble(text);
            // NaN has to be caught here, because std::clamp would pass it through unchanged.
            if (!number || std::isnan(*number))
                return FAIL("LoadPreset", kCorruptedFile,
                            path + ": param " + std::to_string(j) + " value \"" + text + "\" is not a number");
            // Values are held to the range 0 to 1, so 1.7 is loaded as 1.
            change.mValue = static_cast<float>(std::clamp(*number, 0.0, 1.0));
        }
        changes.push_back(std::move(change));
    }
    // What the file does not name returns to its default (data keeps its bytes).
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (!covered[i] && !IsData(ids[i]))
        {
            // With 5 parameters and a file that names positions 0, 1 and 3, positions 2 and 4 get
            // a reset unless they hold data.
            Change reset;
            reset.mParamId = ids[i];
            reset.mValue = GetParameterController(ids[i]).GetDefaultValue();
            changes.push_back(std::move(reset));
        }
    return true;
}

bool LocalPresetManager::LoadPreset(std::size_t presetIndex, std::size_t target)
{
    // Refuses a load started from within another one, for instance by a slot of the loading
    // signal. The last error is left alone, as it belongs to the outer load.
    if (mIsLoading)
        return false;
    // Ties the start and end of a load to a scope, so that the end signal and the cleared flags
    // follow on every return path below.
    struct Loading
    {
        LocalPresetManager& mManager;
        explicit Loading(LocalPresetManager& manager) : mManager(manager)
        {
            if (mManager.mPresetManager != nullptr)
                mManager.mPresetManager->SetClientFlag(true);
            // Set before the signal goes out, so that a slot reacting to the start cannot begin a
            // second load.
            mManager.mIsLoading = true;
            mManager.mLoadingSignal(1);
        }
        // After a load that went through, the end signal comes while it still
        // counts as loading (its slots cannot start another load); after a
        // failure it comes once the load is over.
        ~Loading()
        {
            if (!mSucceeded)
                mManager.mIsLoading = false;
            mManager.mLoadingSignal(0);
            mManager.mIsLoading = false;
            if (mManager.mPresetManager != nullptr)
                mManager.mPresetManager->SetClientFlag(false);
        }
        bool mSucceeded = false;
    } loading(*this);
    mLastError = kNoError;
    mLastErrorDetail.clear();
    std::vector<ParamIdEntry> entries;
    if (!WorkingList(target, entries))
        return false;
    // The index in this vector is the position that the file's ids refer to.
    std::vector<std::uint32_t> ids;
    for (const ParamIdEntry& entry : entries)
        ids.push_back(entry.mParamId);
    const std::string path = GetPresetPathFromIdx(presetIndex);
    // The index has said why (code 2 or 4).
    if (path.empty())
    {
        LogError("OpenPreset", __LINE__, "OpenPreset : specified path is empty.");
        return false;
    }
    // The whole file is checked first: a bad one changes nothing.
    std::vector<Change> changes;
    if (!ReadFile(path, ids, changes))
        return false;
    const std::string name = GetPresetNameFromIdx(presetIndex);
    IUndoSystem* undo = mPresetManager != nullptr ? mPresetManager->GetUndoSystem() : nullptr;
    // Inside a caller's step (the MSEG browser's click) the load joins it.
    if (undo != nullptr && undo->IsInTransaction())
        undo = nullptr;
    if (undo != nullptr)
        undo->BeginTransaction(
            (mSettings.mHistoryDescription.empty() ? std::string("Load") : mSettings.mHistoryDescription) + " " + name,
            mSettings.mReverseUndo);
    // Applied in the order of the file, with the resets to default last. A parameter moved to the
    // front of the working list is saved first and so is set first.
    for (const Change& change : changes)
    {
        if (change.mIsData)
            SetParamData(change.mParamId, change.mData.data(), static_cast<std::int32_t>(change.mData.size()), true);
        else
            SetParamValue(change.mParamId, change.mValue, true);
    }
    SetTargetPresetName(target, name);
    // Updated only after a load that went through, so LoadNext and LoadPrevious continue from the
    // last preset that was really loaded.
    mCurrentTarget = target;
    mCurrentPreset = presetIndex;
    if (undo != nullptr)
        undo->EndTransaction(false);
    // Must be set before the return, since the destructor of loading reads it to decide when the
    // loading flag is cleared.
    loading.mSucceeded = true;
    return true;
}

// ---- Saving and removing --------------------------------------------------------------------------------

bool LocalPresetManager::SavePreset(const std::string& name, std::size_t target, bool failIfExists)
{
    mLastError = kNoError;
    mLastErrorDetail.clear();
    // Checked before anything else because the name becomes part of a file path.
    if (!IsUserPresetName(name))
        return FAIL("SavePreset", kInvalidFileName, "Invalid preset name \"" + name + "\"");
    std::vector<ParamIdEntry> entries;
    if (!WorkingList(target, entries))
    {
        // Replaces the code that WorkingList has set, while its detail text stays.
        mLastError = kCannotCreateFile;
        return false;
    }
    if (mUserPresetPath.empty())
        return FAIL("SavePreset", kCannotCreateFile, "No user data folder: " + name + " cannot be saved");
    const std::string file = name + "." + mSettings.mExtension;
    const std::string path = mUserPresetPath + file;
    // An older version's preset of that name is listed: "Save As" keeps it.
    for (const std::string& folder : UserFolders())
    {
        std::error_code error;
        // Without failIfExists an existing file in the user folder is overwritten. A preset of
        // that name in the installation stays untouched and is hidden behind the new one, as the
        // user folder is searched first.
        if (failIfExists && fs::exists(fs::path(folder) / file, error))
            return FAIL("SavePreset", kPresetAlreadyExists, (fs::path(folder) / file).string() + " exists");
    }
    std::error_code error;
    // Folders that exist already are no error here.
    fs::create_directories(mUserPresetPath, error);
    if (error)
        return FAIL("SavePreset", kCannotCreateFile, "Cannot create " + mUserPresetPath + ": " + error.message());
    try
    {
        auto document = std::make_unique<XmlTools::Document>();
        XmlTools::Node* root = XmlTools::CreateDocument(document);
        if (root == nullptr)
            return FAIL("SavePreset", kCannotCreateFile, "Error on creating XML document.");
        // RemovePreset reads this flag and refuses files marked as factory presets.
        XmlTools::AddAttribute(*document, XmlTools::AddChildNode(*document, "protection", root), "flag", kUser);
        // Counts just the entries that will be written, since ReadFile rejects a file whose count
        // differs from its param nodes.
        const auto saved = std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.mSave; });
        XmlTools::AddAttribute(*document, XmlTools::AddChildNode(*document, "size", root), "nb-params",
                               std::to_string(saved));
        // "id" is the position in the working list, hidden entries counted.
        std::vector<std::uint32_t> ids;
        for (const ParamIdEntry& entry : entries)
            ids.push_back(entry.mParamId);
        for (std::size_t i = 0; i < ids.size(); ++i)
        {
            // Skipped entries leave gaps in the ids: if the second of 4 is hidden, the file holds
            // ids 0, 2 and 3 and a count of 3. On loading, position 1 then returns to its default
            // unless it holds data.
            if (!entries[i].mSave)
                continue;
            UI::IParameterController& controller = GetParameterController(ids[i]);
            XmlTools::Node* param = XmlTools::AddChildNode(*document, "param", root);
            // The name and the mapped value are for human readers; ReadFile looks only at "id" and
            // "value".
            if (mSettings.mVerboseSave)
                XmlTools::AddAttribute(*document, param, "param-name", controller.GetParamName());
            std::string value;
            if (IsData(ids[i]))
            {
                // Mirrors ReadFile: the stored form of a sample path is undone there by
                // ResolveStoredPath, and other data by DecodeBase64. A change on one side needs
                // the same on the other.
                if (HoldsFilePath(ids[i]))
                    value = MiniPresetFile::ToStoredPath(mSamplesRoot, controller.GetDataAsText());
                else
                    value = MiniPresetFile::EncodeBase64(controller.GetData());
            }
            else
            {
                // The reader is locale-free: a comma locale must not write "0,500000".
                value = FormatFixed6(controller.GetValue());
                if (mSettings.mVerboseSave)
                    XmlTools::AddAttribute(*document, param, "mapped-value",
                                           MiniPresetManager::MappedValueText(controller));
            }
            XmlTools::AddAttribute(*document, param, "id", std::to_string(i));
            XmlTools::AddAttribute(*document, param, "value", value);
        }
        // Written to a temporary file renamed over the old one.
        if (!XmlTools::SaveDocument(path, document))
            return FAIL("SavePreset", kCannotCreateFile, "Failed to save preset " + path);
    }
    catch (const std::exception& failure)
    {
        // Exceptions from building or writing the document end here and become an error code, so
        // callers need to test only the result.
        return FAIL("SavePreset", kCannotWriteFile,
                    "[XML] Error on write preset file " + path + " : " + failure.what());
    }
    catch (...)
    {
        return FAIL("SavePreset", kCannotWriteFile, "[XML] Error on write preset file " + path);
    }
    // The lists are rebuilt before the name is set, because a handler told of the new name looks
    // it up in them.
    Refresh();
    SetTargetPresetName(target, name);
    return true;
}

bool LocalPresetManager::RemovePreset(std::size_t presetIndex)
{
    // Clears what an earlier operation left, so that the error read after this call belongs to it.
    mLastError = kNoError;
    mLastErrorDetail.clear();
    const std::string path = GetPresetPathFromIdx(presetIndex);
    // The index has said why (code 2 or 4).
    if (path.empty())
    {
        LogError("OpenPreset", __LINE__, "OpenPreset : specified path is empty.");
        return false;
    }
    // Only a file whose protection flag can be read is deleted.
    bool factory = false;
    try
    {
        XmlTools::XmlFileDocument document(XmlTools::ReadFile(path), path);
        const XmlTools::Node* root = Child(&document.mDocument, "rootnode");
        if (root == nullptr)
            return FAIL("OpenPreset", kCannotOpenFile, "Error on opening XML file (" + path + ")");
        // A file without a protection node counts as a user preset.
        if (const XmlTools::Node* protection = Child(root, "protection"))
        {
            const XmlTools::Attribute* given = protection->first_attribute("flag");
            const std::string flag = Text(given);
            factory = flag == kFactory;
            // An empty flag is an unknown one too.
            if (given != nullptr && flag != kFactory && flag != kUser)
                LogError("IsFactory", __LINE__, "Unkonwn protection flag. Set to User by default");
        }
    }
    catch (const std::exception& parse)
    {
        return FAIL("OpenPreset", kCorruptedFile, path + ": " + parse.what());
    }
    // Nothing in the installation is changed, whatever its flag says.
    const bool installed = path.compare(0, mPresetPath.size(), mPresetPath) == 0;
    // The factory flag blocks the removal wherever the file lies. For installed files the index
    // decides which of the two codes is given: a factory entry is forbidden, while a user entry is
    // reported as not writable.
    if (factory || (installed && presetIndex < mFactoryPresets.size()))
        return FAIL("RemovePreset", kFactoryRemovalForbidden, path + " is a factory preset");
    if (installed)
        return FAIL("RemovePreset", kCannotWriteFile, path + " lies in the installation, which is only read");
    std::error_code error;
    // remove returns false without an error when the file was already gone, so both results are
    // tested.
    if (!fs::remove(path, error) || error)
        return FAIL("RemovePreset", kCannotWriteFile,
                    "Cannot remove " + path + (error ? ": " + error.message() : std::string()));
    // Later presets move down by one, and mCurrentPreset is not adjusted. If the installation has
    // a user preset of the same name, the name stays listed and now leads to that file.
    Refresh();
    return true;
}

// ---- Names shown for targets ---------------------------------------------------------------------------

void LocalPresetManager::SetTargetPresetName(std::size_t target, const std::string& name)
{
    if (target >= mTargetPresetNames.size())
        return;
    mTargetPresetNames[target] = name;
    // A target without a name parameter keeps its name in this object only, and the method ends
    // there.
    const std::uint32_t id = mSettings.mNameParamIds[target];
    if (id == kNoParam)
        return;
    std::vector<std::uint8_t> bytes(name.begin(), name.end());
    // The data has a fixed size, so the name is filled up with zeros or cut: at a size of 32,
    // "Warm" is sent as 4 letters and 28 zeros.
    bytes.resize(static_cast<std::size_t>(std::max(0, GetParameterController(id).GetDataSize())), 0);
    SetParamData(id, bytes.data(), static_cast<std::int32_t>(bytes.size()), false);
}

void LocalPresetManager::UpdateViewFromModel(std::uint32_t paramId)
{
    const std::vector<GuiHandler*> handlers = LiveHandlers();
    // kNoParam is sorted out before the search, because it also stands in mNameParamIds for
    // targets without a name parameter and would match the first of them.
    if (handlers.empty() || paramId == kNoParam)
        return;
    const auto found = std::find(mSettings.mNameParamIds.begin(), mSettings.mNameParamIds.end(), paramId);
    if (found == mSettings.mNameParamIds.end())
        return;
    const auto target = static_cast<std::size_t>(found - mSettings.mNameParamIds.begin());
    std::string name = GetParameterController(paramId).GetDataAsText();
    // Cuts the zeros that SetTargetPresetName adds. A name that fills the whole size has none and
    // is kept entire.
    name = name.substr(0, name.find('\0'));
    mTargetPresetNames[target] = name;
    // Handlers get the name of whichever target changed and pick out their own by its number.
    for (GuiHandler* handler : handlers)
        handler->OnTargetPresetNameChanged(target, name);
}
} // namespace Veloran::JuceVeloranLib
