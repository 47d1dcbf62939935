/*
 * Loads and saves the values of a declared list of parameters as one small file. Create reads the
 * declaration, binds the parameters it names and refuses a faulty configuration by throwing. A
 * load starts from a slot or from a change of the load parameter, decodes the whole file into a
 * list of changes and only then applies them. A save walks the same declared list, leaves out
 * parameters whose conditions do not hold, and writes the rest. Both return a code, with the
 * detail logged on the way, and the code is turned into a popup message at the end.
 */
#include "juceveloranlib/src/widgets/graphicswidgets/MiniPresetManager.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/widgets/graphicswidgets/MiniPresetFile.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <functional>
#include <system_error>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "MiniPresetManager.cpp";
constexpr const char* kChannel = "MiniPresetManager";
namespace UI = DeclarativeUI;
namespace fs = std::filesystem;

std::string Tag(const std::string& title)
{
    return " [" + title + "]";
}

// Never returns kNoParam: an unknown name throws, and so does any name when the context has no
// lookup function.
std::uint32_t ResolveParam(UI::UIBuilderContext& context, const std::string& title, const std::string& name)
{
    bool internal = false;
    const std::uint32_t id =
        context.mParamIdLookup ? context.mParamIdLookup(title, name, internal) : UI::ParametersAttributes::kNoParam;
    if (id == UI::ParametersAttributes::kNoParam)
        throw CException("[MiniPresetManager] Unknown parameter: " + name + Tag(title), kSource, __LINE__);
    return id;
}

// The optional parameter of an attribute; none when absent or empty.
std::uint32_t OptionalParam(const XmlTools::Node* node, const XmlTools::Node* style, const char* name,
                            UI::UIBuilderContext& context, const std::string& title)
{
    const XmlTools::Attribute* attribute = UI::FindAttribute(name, node, style);
    if (attribute == nullptr)
        return UI::IViewControlled::kNoParam;
    // Constants are replaced before the test for emptiness, so a constant with an empty value also
    // means no parameter. A name that is not empty must resolve, or this throws.
    const std::string text = UI::SubstituteConstants(UI::ValueOf(attribute), context.mStringConstants);
    return text.empty() ? UI::IViewControlled::kNoParam : ResolveParam(context, title, text);
}

// Whether a path from a slot or a parameter may be read or written: an
// absolute path without "..". A relative one would be found from the host's
// working directory.
bool IsAcceptablePath(const std::string& path, std::string& why)
{
    // Both callers normalize the separators first, so testing for "/" is enough. The empty test
    // must come first, since front() needs a character.
    if (path.empty() || path.front() != '/')
    {
        why = "not an absolute path";
        return false;
    }
    if (path.find('\0') != std::string::npos)
    {
        why = "a path holding a NUL";
        return false;
    }
    // Whole parts are compared, so "/a/..b/x" passes while "/a/../b" is refused.
    for (const fs::path& part : fs::path(path))
        if (part == "..")
        {
            why = "a path with \"..\"";
            return false;
        }
    return true;
}
} // namespace

MiniPresetManager::MiniPresetManager(const std::string& title, UI::IParameterControllerGenerator* generator,
                                     const std::vector<std::uint32_t>& ids, Settings settings,
                                     IPresetManager* presetManager, UI::SmartComponent* root)
    : IViewControlled(generator, ids, nullptr), ISmartComponentListener(title), mSettings(std::move(settings)),
      mPresetManager(presetManager), mRoot(root)
{
    // The base class has been built with ids by now, so the parameter's controller can be asked.
    // Create puts the load parameter among those ids; another caller must do the same.
    if (mSettings.mLoadParam != kNoParam && !IsData(mSettings.mLoadParam))
        throw CException("[MiniPresetManager] Load param should be a data representing a file path." + Tag(title),
                         kSource, __LINE__);
    // Both slots capture this, so they must not be called once the manager is gone. They return
    // nothing: failures reach the user through ReportError.
    RegisterSlot<void(const std::string&)>("LoadPreset", [this](const std::string& path) { Load(path); });
    RegisterSlot<void(const std::string&)>("SavePreset", [this](const std::string& path) {
        const int result = SaveInternal(path);
        if (result != kOk)
            ReportError(result, path);
    });
}

MiniPresetManager::~MiniPresetManager()
{
    // Done in the destructor's body, while the members that the slots work on still exist.
    EndSlotConnections();
}

// Works in a fixed order: read the declaration, collect the ids, build the manager, then check the
// condition values. The last step needs the manager, because the value names come from the
// controllers it has bound.
std::unique_ptr<MiniPresetManager> MiniPresetManager::Create(const XmlTools::Node* node, const std::string& title,
                                                             UI::UIBuilder& builder)
{
    UI::BuildContext& context = builder.GetBuildContext();
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    Settings settings;
    settings.mLoadParam = OptionalParam(node, style, "load", context, title);
    settings.mLoadingParam = OptionalParam(node, style, "preset-loading", context, title);
    if (const XmlTools::Attribute* reload = UI::FindAttribute("dont-reload", node, style))
        settings.mDontReload = XmlTools::ParseBool(
            UI::SubstituteConstants(UI::ValueOf(reload), context.mStringConstants), title, "dont-reload");

    std::vector<std::uint32_t> conditionParams;
    // The conditions open at the current element, outermost first.
    std::vector<SaveCondition> stack;
    // Recurses into "condition" elements only, so a "param" inside any other element is not found.
    // It is a std::function because a lambda cannot name itself; its references to locals are good
    // only within Create.
    std::function<void(const XmlTools::Node*, int)> read = [&](const XmlTools::Node* parent, int depth) {
        // Conditions nest as deep as elements may.
        if (depth > XmlTools::kMaxElementDepth)
            throw CException("[MiniPresetManager] Conditions nested too deep" + Tag(title), kSource, __LINE__);
        for (const XmlTools::Node* child = parent->first_node(); child != nullptr; child = child->next_sibling())
        {
            if (child->type() != rapidxml::node_element)
                continue;
            const std::string_view name = UI::NameOf(child);
            if (name == "param")
            {
                Param param;
                param.mKey = UI::GetRequiredAttribute("key", child, nullptr, context.mStringConstants, title);
                const std::string paramName =
                    UI::GetRequiredAttribute("name", child, nullptr, context.mStringConstants, title);
                // LoadInternal takes the first parameter with a matching key, so a second one with
                // the same key could never be loaded. Only keys are compared here, not the
                // parameters they stand for.
                for (const Param& other : settings.mParams)
                    if (other.mKey == param.mKey)
                        throw CException("[MiniPresetManager] Key: " + param.mKey + " already found." + Tag(title),
                                         kSource, __LINE__);
                param.mParamId = ResolveParam(context, title, paramName);
                // Copies the open conditions: a param inside two nested ones gets both, and
                // ConditionsHold then asks for both.
                param.mConditions = stack;
                settings.mParams.push_back(std::move(param));
            }
            else if (name == "condition")
            {
                SaveCondition condition;
                const std::string paramName =
                    UI::GetRequiredAttribute("param", child, nullptr, context.mStringConstants, title);
                condition.mParamId = ResolveParam(context, title, paramName);
                // "value", "value2", "value3"... or "value1", "value2"...; the first gap ends them.
                const bool plain = UI::FindAttribute("value", child, nullptr) != nullptr;
                // With "value" and "value2", the first round reads "value" and the second
                // "value2"; a "value1" beside "value" is not looked at. With "value2" alone the
                // first round finds nothing, and the empty list throws below.
                for (int i = 1;; ++i)
                {
                    const std::string key = i == 1 && plain ? "value" : "value" + std::to_string(i);
                    const XmlTools::Attribute* value = UI::FindAttribute(key, child, nullptr);
                    if (value == nullptr)
                        break;
                    condition.mValues.push_back(UI::SubstituteConstants(UI::ValueOf(value), context.mStringConstants));
                }
                if (condition.mValues.empty())
                    throw CException(
                        "[MiniPresetManager] Condition values are undefined. Make sure to define them as "
                        "value=\"MyFirstValue\" (or value1=\"MyFirstValue\") value2=\"MySecondValue\" etc.",
                        kSource, __LINE__);
                conditionParams.push_back(condition.mParamId);
                stack.push_back(std::move(condition));
                read(child, depth + 1);
                // Closes the condition again, so that the siblings after it do not inherit it.
                stack.pop_back();
            }
        }
    };
    read(node, 0);

    // Conditions are checked against their parameters' value names once they are bound.
    std::vector<SaveCondition> conditions;
    // Copied now, because settings is moved into the manager below. A condition around several
    // params appears once for each; checking it again changes nothing.
    for (const Param& param : settings.mParams)
        conditions.insert(conditions.end(), param.mConditions.begin(), param.mConditions.end());

    std::vector<std::uint32_t> ids = conditionParams;
    for (const std::uint32_t id : {settings.mLoadParam, settings.mLoadingParam})
        if (id != kNoParam)
            ids.push_back(id);
    for (const Param& param : settings.mParams)
        ids.push_back(param.mParamId);
    // One parameter may be saved, serve as a condition and be the load parameter at once. Sorting
    // puts equal ids side by side, which unique needs to leave one of each.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    auto manager = std::make_unique<MiniPresetManager>(title, context.mControllerGenerator, ids, std::move(settings),
                                                       builder.GetPresetManager(), builder.GetRootComponent());
    for (const SaveCondition& condition : conditions)
    {
        IParameterController& controller = manager->GetParameterController(condition.mParamId);
        const std::vector<std::string> names = controller.GetItemTexts();
        if (controller.GetParamNbDiscreteValues() <= 0 || names.empty())
            throw CException("[MiniPresetManager] Condition parameter must be discrete: " + controller.GetParamName() +
                                 Tag(title),
                             kSource, __LINE__);
        // Saving compares these texts exactly with the current item's name. A misspelt value would
        // never match, so it is refused here as a configuration error.
        for (const std::string& value : condition.mValues)
            if (std::find(names.begin(), names.end(), value) == names.end())
                throw CException("[MiniPresetManager] Condition value " + value + " not valid for parameter " +
                                     controller.GetParamName() + Tag(title),
                                 kSource, __LINE__);
    }
    return manager;
}

// ---- Parameter queries --------------------------------------------------------------------

bool MiniPresetManager::IsData(std::uint32_t id)
{
    // A parameter with a data size holds bytes; the others hold a single value. Loading and saving
    // both choose their format by this size.
    return GetParameterController(id).GetDataSize() > 0;
}

bool MiniPresetManager::HoldsFilePath(std::uint32_t id)
{
    return GetParameterController(id).IsAudioSamplePath();
}

bool MiniPresetManager::IsResetable(std::uint32_t id)
{
    return GetParameterController(id).IsResettable();
}

std::string MiniPresetManager::CurrentValueName(std::uint32_t id)
{
    return CurrentItemText(GetParameterController(id));
}

std::string MiniPresetManager::CurrentItemText(const IParameterController& controller)
{
    const std::vector<std::string> names = controller.GetItemTexts();
    const std::int32_t index = controller.GetDiscreteValueIndex();
    // An index outside the list, negative ones included, gives an empty text instead of reading
    // beyond the names.
    return index >= 0 && static_cast<std::size_t>(index) < names.size() ? names[static_cast<std::size_t>(index)]
                                                                        : std::string();
}

// The text stored for a parameter that is not data: the item's name if it has names, otherwise its
// mapped value as a number. DecodeEntry makes the same choice in reverse, so the two must change
// together.
std::string MiniPresetManager::MappedValueText(const IParameterController& controller)
{
    if (!controller.GetItemTexts().empty())
        return CurrentItemText(controller);
    return FormatFixed6(controller.GetParamMapping().NormalizedToMapped(controller.GetValue()));
}

// Every condition must hold, and one matching value is enough for each. A param without conditions
// is always saved. Loading does not ask: an entry found in the file is applied whatever the
// conditions say.
bool MiniPresetManager::ConditionsHold(const Param& param)
{
    for (const SaveCondition& condition : param.mConditions)
    {
        const std::string shown = CurrentValueName(condition.mParamId);
        if (std::find(condition.mValues.begin(), condition.mValues.end(), shown) == condition.mValues.end())
            return false;
    }
    return true;
}

// ---- Loading ---------------------------------------------------------------------------------

void MiniPresetManager::UpdateViewFromModel(std::uint32_t paramId)
{
    // Without a load parameter mLoadParam is itself kNoParam, so the first test alone would let
    // that id through.
    if (paramId != mSettings.mLoadParam || paramId == kNoParam)
        return;
    const std::string text = GetParameterController(paramId).GetDataAsText();
    // While a whole preset or state is being loaded, the path is only remembered. Reading the file
    // now would overwrite the parameter values that this load sets.
    if (mPresetManager != nullptr && (mPresetManager->IsLoadingPreset() || mPresetManager->IsLoadingPresetOrState()))
    {
        mCurrentPath = MiniPresetFile::NormalizeSeparators(text);
        return;
    }
    if (!text.empty())
        Load(text);
}

void MiniPresetManager::Load(const std::string& path)
{
    if (path.empty())
        return;
    // Raised to 1 for the duration of the load and put back to 0 below. LoadInternal reports
    // failure by its code, so a refused file also gets as far as the reset.
    if (mSettings.mLoadingParam != kNoParam)
        SetParamValue(mSettings.mLoadingParam, 1.0, true);
    const int result = LoadInternal(path);
    if (result != kOk)
        ReportError(result, path);
    if (mSettings.mLoadingParam != kNoParam)
        SetParamValue(mSettings.mLoadingParam, 0.0, true);
}

// Keeps the detail, logs it and hands the code back, so that a caller can leave with a single
// return statement.
int MiniPresetManager::Fail(int code, const std::string& detail)
{
    mLastErrorDetail = detail;
    VLOG(kChannel, kLogError, SourcePositionPrefix(kSource, __LINE__, "MiniPresetManager"), detail);
    return code;
}

// Fills change without touching the parameter, so the caller can still give up the whole file. The
// order of the cases is data, then item names, then numbers; false leaves the reason in
// mLastErrorDetail.
bool MiniPresetManager::DecodeEntry(const Param& param, const std::string& value, Change& change)
{
    IParameterController& controller = GetParameterController(param.mParamId);
    change.mParamId = param.mParamId;
    const std::int32_t size = controller.GetDataSize();
    if (size > 0)
    {
        change.mIsData = true;
        if (HoldsFilePath(param.mParamId))
        {
            std::string path;
            std::string why;
            if (!MiniPresetFile::ResolveStoredPath(mBaseFolder, value, path, why))
            {
                mLastErrorDetail = " cannot use the path for key " + param.mKey + ": " + why;
                return false;
            }
            // The data size of the parameter is the limit: a path of exactly that length still
            // fits.
            if (path.size() > static_cast<std::size_t>(size))
            {
                mLastErrorDetail = " cannot use the path for key " + param.mKey + ": longer than the parameter";
                return false;
            }
            // The bytes are the path's characters without a terminating zero. An empty stored
            // value gives no bytes.
            change.mData.assign(path.begin(), path.end());
            return true;
        }
        if (!MiniPresetFile::DecodeBase64(value, change.mData))
        {
            mLastErrorDetail = " cannot decode data for key " + param.mKey;
            return false;
        }
        // Brings the data to exactly the parameter's size. For a size of 8, six decoded bytes get
        // two zeros appended, and twelve lose their last four.
        change.mData.resize(static_cast<std::size_t>(size), 0);
        return true;
    }
    const std::vector<std::string> names = controller.GetItemTexts();
    if (!names.empty())
    {
        const auto found = std::find(names.begin(), names.end(), value);
        const std::int32_t steps = controller.GetParamNbDiscreteValues();
        const auto index = static_cast<float>(found - names.begin());
        // Divides the name's position by the last step: the third of five names gives 2 / 4 = 0.5.
        // An unknown name gives 0 and is no error. The test for one step or fewer avoids a
        // division by zero.
        change.mValue = found == names.end() || steps <= 1 ? 0.0f : index / static_cast<float>(steps - 1);
        return true;
    }
    double number = 0.0;
    // The number is read as a double; the limit makes sure that the conversion to float below
    // stays in range.
    if (!MiniPresetFile::ParseNumber(value, number) || std::abs(number) > static_cast<double>(FLT_MAX))
    {
        mLastErrorDetail = " cannot decode float value for key " + param.mKey;
        return false;
    }
    change.mValue = controller.GetParamMapping().MappedToNormalized(static_cast<float>(number));
    return true;
}

int MiniPresetManager::LoadInternal(const std::string& path)
{
    mLastErrorDetail.clear();
    const std::string normalized = MiniPresetFile::NormalizeSeparators(path);
    // Compares normalized paths, so the same file written with "\" counts as the same. A path
    // remembered by UpdateViewFromModel during a preset load counts as current too.
    if (mSettings.mDontReload && normalized == mCurrentPath)
        return kOk;
    mCurrentPath = normalized;

    std::string why;
    if (!IsAcceptablePath(normalized, why))
        return Fail(kCannotOpen, " Cannot open " + normalized + ": " + why);
    std::error_code error;
    // The overload with an error code does not throw for a missing file or one that cannot be
    // examined; it returns false, as it does for a folder.
    if (!fs::is_regular_file(normalized, error))
        return Fail(kCannotOpen, " Cannot open " + normalized + ": not a file");
    // The size is asked before reading, so a huge file is never brought into memory.
    const std::uintmax_t size = fs::file_size(normalized, error);
    if (error || size > MiniPresetFile::kMaxFileSize)
        return Fail(kCorrupted, " Cannot read " + normalized + ": larger than " +
                                    std::to_string(MiniPresetFile::kMaxFileSize) + " bytes");
    std::string text = XmlTools::ReadFile(normalized);
    // An empty file ends here as well, since it cannot be told from a failed read.
    if (text.empty())
        return Fail(kCannotOpen, " Cannot read " + normalized);
    const MiniPresetFile::ReadResult read = MiniPresetFile::Read(std::move(text));
    // Text that is no usable XML counts as a file that cannot be opened; a param lacking its key
    // or value counts as corrupted content.
    if (read.mStatus != MiniPresetFile::ReadStatus::kOk)
        return Fail(read.mStatus == MiniPresetFile::ReadStatus::kUnreadable ? kCannotOpen : kCorrupted,
                    " " + normalized + ": " + read.mError);

    // Every value is decoded before the first is applied: a file that fails
    // anywhere leaves the parameters as they were.
    std::vector<Change> changes;
    // The resets go into the list first, so a value from the file overrides them: a default of 0.3
    // is set, then 0.8 from the file. A resettable parameter missing from the file returns to its
    // default, and any other keeps its current value. For data the reset holds no bytes, and
    // mValue is not used.
    for (const Param& param : mSettings.mParams)
        if (IsResetable(param.mParamId))
        {
            Change reset;
            reset.mParamId = param.mParamId;
            reset.mIsData = IsData(param.mParamId);
            reset.mValue = GetParameterController(param.mParamId).GetDefaultValue();
            changes.push_back(std::move(reset));
        }
    for (const MiniPresetFile::Entry& entry : read.mEntries)
    {
        const auto param = std::find_if(mSettings.mParams.begin(), mSettings.mParams.end(),
                                        [&](const Param& p) { return p.mKey == entry.mKey; });
        // Keys that the declaration does not know are skipped without an error. If a key occurs
        // twice in the file, both changes are applied in order, so the later one stays.
        if (param == mSettings.mParams.end())
            continue;
        Change change;
        // DecodeEntry has left its reason in mLastErrorDetail; passing it on gets it logged.
        // Nothing has been applied yet.
        if (!DecodeEntry(*param, entry.mValue, change))
            return Fail(kCorrupted, mLastErrorDetail);
        changes.push_back(std::move(change));
    }
    // The order of the list matters, because the resets stand before the file's values. A data
    // reset passes a size of 0, and its pointer may then be null.
    for (const Change& change : changes)
    {
        if (change.mIsData)
            SetParamData(change.mParamId, change.mData.data(), static_cast<std::int32_t>(change.mData.size()), false);
        else
            SetParamValue(change.mParamId, change.mValue, false);
    }
    return kOk;
}

// ---- Saving ---------------------------------------------------------------------------------

int MiniPresetManager::SaveInternal(const std::string& path)
{
    // Clears the detail of an earlier load or save, so that it describes only this one.
    mLastErrorDetail.clear();
    const std::string normalized = MiniPresetFile::NormalizeSeparators(path);
    std::string why;
    if (!IsAcceptablePath(normalized, why))
        return Fail(kCannotWrite, " Failed to save preset " + path + ": " + why);
    std::error_code error;
    if (fs::is_directory(normalized, error))
        return Fail(kCannotWrite, " Failed to save preset " + path + ": a folder");

    std::vector<MiniPresetFile::Entry> entries;
    for (const Param& param : mSettings.mParams)
    {
        // A parameter left out here is absent from the file. Loading that file then resets it if
        // it is resettable, or leaves it alone.
        if (!ConditionsHold(param))
            continue;
        IParameterController& controller = GetParameterController(param.mParamId);
        MiniPresetFile::Entry entry;
        entry.mKey = param.mKey;
        if (controller.GetDataSize() > 0)
        {
            // A sample outside mBaseFolder is stored as an empty text, which loads back as an
            // empty path.
            entry.mValue = HoldsFilePath(param.mParamId)
                               ? MiniPresetFile::ToStoredPath(mBaseFolder, controller.GetDataAsText())
                               : MiniPresetFile::EncodeBase64(controller.GetData());
        }
        else
        {
            entry.mValue = MappedValueText(controller);
            // An extra beside the mapped value: DecodeEntry goes by mValue alone, so changing this
            // text does not change what a load sets.
            entry.mNormalized = FormatFixed6(controller.GetValue());
        }
        entries.push_back(std::move(entry));
    }
    try
    {
        // The two ways to fail get different codes: false means the file could not be written,
        // while an exception means that the document could not be made from the entries.
        if (!MiniPresetFile::Save(normalized, entries))
            return Fail(kCannotWrite, " Failed to save preset " + path);
    }
    catch (const std::exception& failure)
    {
        return Fail(kCannotCreate, std::string(" Error on creating XML document. ") + failure.what());
    }
    return kOk;
}

std::string MiniPresetManager::ErrorMessage(int code, const std::string& path)
{
    switch (code)
    {
    case kCannotOpen:
        return "An error occured when loading file " + path + ". File could not be opened.";
    case kCorrupted:
        return "An error occured when loading file " + path + ". File content is corrupted.";
    case kCannotCreate:
        return "An error occured when saving file " + path + ". File content could not be created.";
    case kCannotWrite:
        return "An error occured when saving file " + path + ". File could not be written on disk.";
    default:
        // kOk and unknown codes have no message; ReportError takes the empty text as nothing to
        // show.
        return std::string();
    }
}

void MiniPresetManager::ReportError(int code, const std::string& path)
{
    const std::string message = ErrorMessage(code, path);
    if (message.empty())
        return;
    // The search runs once. The flag is set before the result is known, so a root without a popup
    // is not searched again on each error.
    if (!mPopupSearched && mRoot != nullptr)
    {
        mPopupSearched = true;
        mMessagePopup = FindMessagePopup(*mRoot);
    }
    // Null when no popup was found or the component is of another type. The error is then not
    // shown, and what Fail has logged is the only trace of it.
    auto* popup = dynamic_cast<MessagePopup*>(mMessagePopup.getComponent());
    if (popup == nullptr)
        return;
    popup->Reset();
    popup->SetTitle("Error");
    popup->SetMessage(message);
    popup->Show();
}
} // namespace Veloran::JuceVeloranLib
