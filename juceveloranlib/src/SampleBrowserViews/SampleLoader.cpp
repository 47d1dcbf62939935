/*
 * Loads sample files into sample parameters through the samples manager and keeps the button's
 * status text, name signals and optional name parameter in step. The slots lead to LoadSampleFile,
 * directly or after the duration check in LoadCheckedSample, or to ClearIfMatch; both paths end in
 * LoadInto, which calls the manager, emits the signals and records the result. The manager reports
 * changes back through SampleChanged. It isn't owned here: the pointer turns null when the manager
 * goes, and loading and clearing then do nothing.
 */
#include "juceveloranlib/src/SampleBrowserViews/SampleLoader.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <filesystem>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
const std::string kNoManager = "[SAMPLE LOADER] Unable to find samples manager";

// 500 gives "0.5", 2000 gives "2".
std::string Seconds(std::uint64_t milliseconds)
{
    std::string result = FormatFixed6(static_cast<double>(static_cast<float>(milliseconds) * 0.001f));
    // The point stops this loop, so zeros of the whole part survive: 10000 ms goes from
    // "10.000000" to "10." and then to "10".
    while (!result.empty() && result.back() == '0')
        result.pop_back();
    if (!result.empty() && result.back() == '.')
        result.pop_back();
    return result;
}

// Takes either slash and ignores trailing ones: "Kits\Kick.wav" gives "Kick.wav" and "Kits/808/"
// gives "808". An empty path gives an empty name.
std::string FileNameOf(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Cuts at the last dot only, so "kick.v2.wav" gives "kick.v2". Pass a bare file name: in a full
// path, a dot in a folder name could be taken for the extension's.
std::string StemOf(const std::string& fileName)
{
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

// Titles and ids are parallel lists. The role names stand in the order of SampleLoader::Role,
// which indexes the parameter ids.
DeclarativeUI::ParamRoleSpecification Roles(const std::vector<std::string>& titles,
                                            const std::vector<std::uint32_t>& ids)
{
    DeclarativeUI::ParamRoleSpecification roles;
    roles.mCount = 2;
    roles.mRoleNames = {"sample-object", "sample-short-name"};
    roles.mGivenNames = titles;
    roles.mGivenIds = ids;
    return roles;
}
} // namespace

// ---- The loading part -------------------------------------------------------------------------------------------

ISampleLoader::ISampleLoader(const std::string& name, ISamplesManager* manager)
    : Button(name, false), mSamplesManager(manager)
{
    if (mSamplesManager == nullptr)
        throw CException(kNoManager, "Veloran::JuceVeloranLib::ISampleLoader::ISampleLoader", __LINE__);
    RegisterSignal("SampleLoaded", &mSampleLoaded);
    mSamplesManager->AddListener(this);
}

// The listener is removed only while the manager still exists; SamplesManagerDestroyed has cleared
// the pointer otherwise.
ISampleLoader::~ISampleLoader()
{
    if (mSamplesManager != nullptr)
        mSamplesManager->RemoveListener(this);
    mMessagePopup = nullptr;
    mSamplesManager = nullptr;
}

// The pop-up can be looked up only once the whole GUI exists. With "show-message-popup" off the
// pointer stays null and ShowError does nothing; with it on, a GUI without a pop-up is refused by
// the exception.
void ISampleLoader::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    Button::InitAfterAllGUILoaded(root);
    if (!mShowMessagePopup)
        return;
    mMessagePopup = root != nullptr ? FindMessagePopup(*root) : nullptr;
    if (mMessagePopup == nullptr)
        throw std::runtime_error("Mandatory component MessagePopup not found");
}

void ISampleLoader::SamplesManagerDestroyed(ISamplesManager* manager)
{
    // A notice from a manager that is no longer the current one must not drop the current one.
    if (manager == mSamplesManager)
        mSamplesManager = nullptr;
}

void ISampleLoader::SamplesManagerReplaced(ISamplesManager* manager)
{
    if (manager == nullptr)
        throw CException(kNoManager, "Veloran::JuceVeloranLib::ISampleLoader::SamplesManagerReplaced", __LINE__);
    mSamplesManager = manager;
    mSamplesManager->AddListener(this);
}

void ISampleLoader::ShowError(const std::string& message)
{
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Error");
    mMessagePopup->SetMessage(message);
    mMessagePopup->Show();
}

// An empty sample counts as a good result, so clearing a parameter doesn't show "Error".
// LoadCheckedSample also reads the status text as its success flag, so it must be empty exactly
// when the last result was good.
void ISampleLoader::SetLoadResult(int result)
{
    if (result != ISamplesManager::kSuccess && result != ISamplesManager::kEmptySample)
    {
        mStatusText = "Error";
        VLOG("internal", kLogError, "[SAMPLE LOADER] Error loading sample: ", GetSampleResultText(result));
    }
    else
        mStatusText.clear();
    repaint();
}

// Opens the file only to measure it, then hands the path to LoadSampleFile. Returns true when the
// length is within both limits, which are inclusive, and the load left no error status.
bool ISampleLoader::LoadCheckedSample(const std::string& path)
{
    mSoundFile.Close();
    // Zero or negative frames or rate are refused here, which also keeps the division below from
    // dividing by zero.
    if (!mSoundFile.Open(path) || mSoundFile.GetInfo().frames <= 0 || mSoundFile.GetInfo().samplerate <= 0)
    {
        ShowError("An error happened while opening the sample. " + SoundFile::GetLastErrorText());
        mSoundFile.Close();
        return false;
    }
    const auto frames = static_cast<std::uint64_t>(mSoundFile.GetInfo().frames);
    const auto rate = static_cast<std::uint64_t>(mSoundFile.GetInfo().samplerate);
    mSoundFile.Close();
    // The product frames * 1000 would wrap above this bound and make a huge file look short. Such
    // a file is refused as too long, even when no maximum is set.
    const bool overflow = frames > std::numeric_limits<std::uint64_t>::max() / 1000u;
    // Whole milliseconds, rounded down: 22050 frames at 44100 Hz give 22050000 / 44100 = 500.
    const std::uint64_t duration = overflow ? std::numeric_limits<std::uint64_t>::max() : frames * 1000u / rate;
    if (!overflow && duration >= mMinDuration && duration <= mMaxDuration)
    {
        LoadSampleFile(path);
        return mStatusText.empty();
    }
    if (overflow || duration > mMaxDuration)
        ShowError("Sample is longer than " + std::to_string(mMaxDuration / 1000u) + " seconds ");
    else
        ShowError("Sample is shorter than " + Seconds(mMinDuration) + " seconds ");
    return false;
}

// ---- The element --------------------------------------------------------------------------------------------------

SampleLoader::SampleLoader(const std::string& name, ISamplesManager* manager,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::string>& titles, const std::vector<std::uint32_t>& ids)
    : ISampleLoader(name, manager), IViewControlledWithParamList(generator, this, Roles(titles, ids))
{
    RegisterSignal("SampleNameLoaded", &mSampleNameLoaded);
    RegisterSignal("SampleNameLoadedNoExt", &mSampleNameLoadedNoExt);
    RegisterSlot<void(const std::string&)>("FileSelected", [this](const std::string& path) { LoadSampleFile(path); });
    RegisterSlot<void(const std::string&)>("FileSelectedChecked",
                                           [this](const std::string& path) { LoadCheckedSample(path); });
    RegisterSlot<void()>("FileDeleted", [this] { LoadSampleFile(std::string()); });
    RegisterSlot<void(const std::string&)>(
        "ClearIfMatchCurrent", [this](const std::string& path) { ClearIfMatch(path, false, GetSampleParam()); });
    RegisterSlot<void(const std::string&)>(
        "ClearIfMatchCurrentFolder", [this](const std::string& path) { ClearIfMatch(path, true, GetSampleParam()); });
    // Tries the path against the sample of each parameter the manager lists. The ids are copied
    // first, so the loads made by ClearIfMatch can't disturb the loop. The slots below hold copies
    // of this lambda, as it ends with the constructor.
    const auto any = [this](const std::string& path, bool folders) {
        if (mSamplesManager == nullptr)
            return;
        const std::vector<ISamplesManager::ParamIdType> ids = mSamplesManager->GetSampleParameterIds();
        for (const auto id : ids)
            ClearIfMatch(path, folders, id);
    };
    RegisterSlot<void(const std::string&)>("ClearIfMatchAny", [any](const std::string& path) { any(path, false); });
    RegisterSlot<void(const std::string&)>("ClearIfMatchAnyFolder",
                                           [any](const std::string& path) { any(path, true); });
}

SampleLoader::~SampleLoader() = default;

std::unique_ptr<SampleLoader> SampleLoader::Create(const XmlTools::Node* node, const std::string& name,
                                                   DeclarativeUI::UIBuilderContext& context)
{
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    std::vector<std::string> titles = params.mTitles;
    std::vector<std::uint32_t> ids = params.mIds;
    titles.resize(ids.size());
    // The element's own parameter must come first, since the loader takes the first id as its
    // sample parameter. With own id 7 and ids {9} the list becomes {7, 9}; with no ids it becomes
    // {7}.
    if (ids.empty() || ids.front() != params.mId)
    {
        ids.insert(ids.begin(), params.mId);
        titles.insert(titles.begin(), "sample-object");
    }
    auto loader =
        std::make_unique<SampleLoader>(name, context.mSamplesManager, context.mControllerGenerator, titles, ids);
    loader->SetToggleAttributes(Button::GetToggleAttribute(node, context));
    loader->SetIconAttributes(Button::GetIconAttribute(node, context));
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    loader->mShowMessagePopup =
        DeclarativeUI::GetAttributeOrDefault<bool>("show-message-popup", node, style, true, context.mNumericConstants);
    // Both limits are in milliseconds; without the attributes no measurable length is refused.
    loader->mMaxDuration = DeclarativeUI::GetAttributeOrDefault<std::uint64_t>(
        "max-duration", node, style, std::numeric_limits<std::uint64_t>::max(), context.mNumericConstants);
    loader->mMinDuration =
        DeclarativeUI::GetAttributeOrDefault<std::uint64_t>("min-duration", node, style, 0, context.mNumericConstants);
    return loader;
}

void SampleLoader::UpdateAfterChildrenLoading()
{
    if (mSamplesManager == nullptr)
        return;
    Button::UpdateAfterChildrenLoading();
    // The parameter may already hold a sample when the GUI is built. Its path is only resolved,
    // not loaded, so that a sample that can't be found shows "Error" from the start.
    const ISamplesManager::AudioSample sample = mSamplesManager->GetSample(GetSampleParam());
    if (sample.GetPath().empty())
        return;
    std::string path;
    SetLoadResult(mSamplesManager->ResolveSamplePath(sample, path));
}

// The one place that asks the manager to load; an empty path clears the parameter. The signals are
// emitted whatever the result, so a listener can't take them as proof of success. Status and names
// follow only the loader's own parameter, while SampleLoaded is also emitted for others.
void SampleLoader::LoadInto(const std::string& path, std::uint32_t paramId)
{
    if (mSamplesManager == nullptr)
        return;
    const int result = mSamplesManager->LoadSample(path, paramId, true);
    // The name signals tell the loader's own sample: a sample another
    // parameter lost ("ClearIfMatchAny") leaves the shown name as it is.
    if (paramId == GetSampleParam())
    {
        const std::string name = FileNameOf(path);
        mSampleNameLoaded(name);
        mSampleNameLoadedNoExt(StemOf(name));
    }
    mSampleLoaded();
    // The name parameter changes only on full success, so a failed or clearing load doesn't
    // overwrite it at this point.
    if (paramId == GetSampleParam() && GetNameParam() != kNoParam && result == ISamplesManager::kSuccess)
        SetNameParameter(path);
    if (paramId == GetSampleParam())
        SetLoadResult(result);
}

void SampleLoader::LoadSampleFile(const std::string& path)
{
    LoadInto(path, GetSampleParam());
}

// Writes the file name without extension as a block of the parameter's fixed size. With 8 bytes,
// "LongKick01" is cut to "LongKick" and "Kick" is followed by four zeros, which wipe the rest of a
// longer earlier name. A name that fills the block has no closing zero. Callers check first that
// there is a name parameter.
void SampleLoader::SetNameParameter(const std::string& path)
{
    DeclarativeUI::IParameterController& controller = GetParameterController(GetNameParam());
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max(0, controller.GetDataSize())), 0);
    const std::string stem = StemOf(FileNameOf(path));
    std::copy_n(stem.begin(), std::min(stem.size(), bytes.size()), bytes.begin());
    SetParamData(GetNameParam(), bytes.data(), static_cast<std::int32_t>(bytes.size()), false);
}

// Handles the manager's notice of a changed sample. Unlike LoadInto it emits no signals and writes
// the name whatever the result, so an empty path fills the name parameter with zeros.
void SampleLoader::SampleChanged(ISamplesManager::ParamIdType sampleParamId, int result, const std::string& path)
{
    if (sampleParamId != GetSampleParam())
        return;
    SetLoadResult(result);
    if (GetNameParam() != kNoParam)
        SetNameParameter(path);
}

void SampleLoader::ClearIfMatch(const std::string& path, bool compareFolders, std::uint32_t paramId)
{
    if (mSamplesManager == nullptr)
        return;
    std::string text = mSamplesManager->GetSample(paramId).GetPath();
    // A parameter without a sample has nothing to remove.
    if (text.empty())
        return;
    if (compareFolders)
    {
        text = std::filesystem::path(text).parent_path().generic_string();
        // A sample at the top of its indexed folder has no folder text, and
        // an empty text would be found in every deleted folder's path.
        if (text.empty())
            return;
    }
    // Paths written with either slash compare alike; an empty path matches every sample.
    std::string given = path;
    std::replace(text.begin(), text.end(), '\\', '/');
    std::replace(given.begin(), given.end(), '\\', '/');
    // Containment is tested both ways because either text may be the longer one. A stored
    // "Kits/Kick.wav" is found in a given "/Samples/Kits/Kick.wav"; with folders compared, a
    // stored "/Samples/Kits/808" contains the given "/Samples/Kits", so samples in sub-folders are
    // cleared too.
    if (given.find(text) != std::string::npos || text.find(given) != std::string::npos)
        LoadInto(std::string(), paramId);
}
} // namespace Veloran::JuceVeloranLib
