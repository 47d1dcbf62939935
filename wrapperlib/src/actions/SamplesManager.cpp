/*
 * Ties a slot's sample parameters to files on this machine. A sample parameter holds a record (a
 * path, an indexer and a folder entry), which is resolved through the folder indexes to a full
 * path for the paired processor parameter. Changes of either parameter and preset loads start this
 * work, and a busy flag keeps the resulting edits from starting it again. Indexer parameters store
 * the folder indexes, whose entry 0 is this machine's samples folder. Export rewrites records to
 * portable relative names and lists the files; import matches records with archive entries and
 * picks free places below the samples folder.
 */
#include "wrapperlib/src/actions/SamplesManager.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/actions/SlotRecord.h"

#include <Poco/DigestEngine.h>
#include <Poco/MD5Engine.h>
#include <Poco/MemoryStream.h>
#include <boost/filesystem.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
// The SamplesManager constructor throws for an instrument id that is not in this set.
const std::set<std::uint32_t> UsesSamples = {OwnInstrumentIndex};
} // namespace Veloran::JuceVeloranLib

namespace Veloran::WrapperLib
{
namespace
{
namespace bfs = boost::filesystem;
using JuceVeloranLib::ISamplesManager;
using AudioSample = ISamplesManager::AudioSample;

constexpr const char* kLocation = "Veloran::WrapperLib::SamplesManager";
// Numbered names tried for one imported file before it is given up.
constexpr int kMaxNumberedNames = 10000;

std::string LowerCase(std::string text)
{
    // tolower is defined only for unsigned char values and EOF, so the byte is taken as unsigned
    // char; a negative char would be undefined behaviour.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool Exists(const bfs::path& path)
{
    // The overload with an error code doesn't throw; a path that can't be examined counts as
    // missing. Links are followed, so a link whose target is gone counts as missing too.
    boost::system::error_code error;
    return bfs::exists(path, error);
}

bool IsRegularFile(const bfs::path& path)
{
    boost::system::error_code error;
    return bfs::is_regular_file(path, error);
}

// Compares over the entry's bytes in place; the content is not copied.
bool IsSameContent(const bfs::path& file, const std::string& content)
{
    Poco::MemoryInputStream stream(content.data(), content.size());
    return IsSameFileContent(file, stream, content.size());
}

// The extension from the last dot of the file name, dot included.
std::string ExtensionOf(const bfs::path& path)
{
    return path.filename().extension().string();
}

bool HasAcceptedExtension(const bfs::path& path, const std::vector<std::string>& extensions)
{
    // Only the file's extension is put into lower case, so the list has to hold lower-case entries
    // with their dot: "Kick.WAV" matches ".wav".
    const std::string extension = LowerCase(ExtensionOf(path));
    return !extension.empty() && std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

// The only files a bundle carries to or from the samples folder: a sample
// type the instrument accepts, and no hidden file.
bool IsSampleFileName(const bfs::path& path, const std::vector<std::string>& extensions)
{
    const std::string name = path.filename().string();
    return !name.empty() && name.front() != '.' && HasAcceptedExtension(path, extensions);
}

// One plain name, usable as a single path element.
bool IsSafeComponent(const std::string& name)
{
    // Both kinds of slash are refused on every platform, so a name that came from another system
    // can't add a folder level either.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// Paths are stored both with a closing zero byte (LoadSample) and without one (ApplySample).
// Cutting at the first zero reads both alike; without a zero the whole text is returned.
std::string DataText(const std::string& bytes)
{
    return bytes.substr(0, bytes.find('\0'));
}

// A new path for a record read from a preset: index 0, entry position kept.
void Repath(AudioSample& sample, const std::string& path)
{
    // The entry is read before SetPath and put back after it, so it survives whatever SetPath does
    // to the record.
    const std::int32_t entry = sample.mFolderNode;
    sample.SetPath(path);
    sample.mIndexer = 0;
    sample.mFolderNode = entry;
}

// Sets the flag for a scope and puts the earlier value back instead of false. This matters because
// SetParamData takes a guard inside a notification that already holds one: the inner guard must
// leave the flag true for the rest of the outer scope.
class BusyGuard
{
public:
    explicit BusyGuard(bool& busy) : mBusy(busy), mPrevious(busy) { mBusy = true; }
    ~BusyGuard() { mBusy = mPrevious; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool& mBusy;
    bool mPrevious;
};
} // namespace

// ---- Creation --------------------------------------------------------------

std::unique_ptr<IParamAction> SamplesManager::Create(const ActionCreation& creation)
{
    if (creation.mElement == nullptr || creation.mContext == nullptr)
        throw CException("No samplesmanager node.", kLocation, __LINE__);
    // The record names the slot's instrument; before the component fills it
    // the component's own answer is taken.
    std::uint32_t instrumentId = creation.mSlotRecord != nullptr ? creation.mSlotRecord->mInstrumentId : 0;
    // An id of 0 counts as not filled in yet.
    if (instrumentId == 0 && creation.mComponent.mParametersModifier != nullptr)
        instrumentId = creation.mComponent.mParametersModifier->GetSlotInstrumentId(creation.mSlot);
    // An unknown name throws here, so the constructor is never given an unresolved id. The lambda
    // refers to the creation data and is used only within this call.
    const SampleExportHelper::NameFunction<ParamId> resolve = [&creation](const std::string& name) {
        const ParamId id = creation.mResolveParamName ? creation.mResolveParamName(name) : kUnknownParamId;
        if (id == kUnknownParamId)
            throw CException("[SAMPLES MANAGER] unknown parameter " + name, kLocation, __LINE__);
        return id;
    };
    std::vector<ParamId> indexers, samples, processors;
    std::vector<std::string> extensions, ignoreExt, ignoreFolders, subfolders;
    std::string samplesFolder;
    bool fullInApp = false;
    SampleExportHelper::GetAllParametersAndExtensions<ParamId>(
        creation.mElement, *creation.mContext, indexers, samples, processors, extensions, samplesFolder, resolve,
        SamplesProductName(instrumentId), ignoreExt, ignoreFolders, subfolders, fullInApp);
    auto manager = std::make_unique<SamplesManager>(std::move(indexers), std::move(samples), std::move(processors),
                                                    samplesFolder, creation.mComponent, instrumentId);
    // With no extension named, the manager keeps the list it was constructed with.
    if (!extensions.empty())
        manager->SetExtensions(std::move(extensions));
    manager->SetExportSettings(std::move(ignoreExt), std::move(ignoreFolders), std::move(subfolders), fullInApp);
    return manager;
}

SamplesManager::SamplesManager(std::vector<ParamId> indexerParams, std::vector<ParamId> sampleParams,
                               std::vector<ParamId> processorParams, std::string samplesFolder,
                               ActionComponent component, std::uint32_t instrumentId)
    : mComponent(component), mIndexerParams(std::move(indexerParams)), mSampleParams(std::move(sampleParams)),
      mProcessorParams(std::move(processorParams)), mSamplesFolder(std::move(samplesFolder)),
      mInstrumentId(instrumentId)
{
    // The checks come before the first registration, so a refused configuration leaves no listener
    // behind.
    if (JuceVeloranLib::UsesSamples.count(instrumentId) == 0)
        throw CException("[SamplesManager] You need to add the current instrumentId to JuceVeloranLib::UsesSamples",
                         kLocation, __LINE__);
    if (!mComponent.IsValid() || mComponent.mHost == nullptr)
        throw CException("[SamplesManager] Controller not initialized", kLocation, __LINE__);
    JuceVeloranLib::IPresetManager* presets = mComponent.mHost->GetPresetManager();
    if (presets == nullptr)
        throw CException("[SamplesManager] Preset Manager not initialized", kLocation, __LINE__);
    // The two lists are used as pairs by position, so a difference in length would index past the
    // end of the shorter one.
    if (mSampleParams.size() != mProcessorParams.size())
        throw CException("[SAMPLES MANAGER] sample and processor parameter counts differ", kLocation, __LINE__);
    if (mIndexerParams.empty())
        throw CException("[SAMPLE MGR] Indexer count insufficient", kLocation, __LINE__);
    presets->AddListener(this);
    // This source marks the edits made through SetParamData.
    mChangeSource = static_cast<ChangeSource>(mComponent.mHost->TakeChangeSource());
    try
    {
        for (ParamId id : mSampleParams)
            mComponent.mParamManager->RegisterParamListener(id, this);
        for (ParamId id : mProcessorParams)
            mComponent.mParamManager->RegisterParamListener(id, this);
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so the preset
        // manager would keep a dangling pointer without this.
        presets->RemoveListener(this);
        throw;
    }
    auto& indexes = mIndexes.GetIndexes();
    for (std::size_t i = 0; i < mIndexerParams.size(); ++i)
    {
        // Only the capacity is taken from the stored index here. Its entries are read in
        // CurrentPresetChangedNotification.
        const std::string data = GetParamData(mIndexerParams[i]);
        int capacity = FilePathIndexer::kDefaultCapacity;
        if (!data.empty())
            capacity = FilePathIndexer(data.data(), data.size()).GetCapacity();
        if (capacity <= 0)
            capacity = FilePathIndexer::kDefaultCapacity;
        // An index's id is its position in mIndexerParams. SaveChain depends on this when it picks
        // the parameter to write.
        const int id = static_cast<int>(i);
        if (mIndexes.Find(id) == nullptr)
            indexes.push_back(std::make_unique<FilePathIndexer>(id, capacity));
    }
    // No samples folder on this machine: entry 0 stays free rather than
    // naming the current folder.
    if (!mSamplesFolder.empty())
    {
        int entry = -1;
        // Becomes entry 0 of index 0, with -1 for no parent. Records with indexer 0 and folder
        // entry 0 are resolved against it, which is the form an export writes.
        mIndexes.GetOrAddPathIndex(0, mSamplesFolder, entry, -1);
    }
}

// The preset manager is asked for again, since the host may no longer have one. The host itself
// has to outlive this object.
SamplesManager::~SamplesManager()
{
    if (mComponent.mHost != nullptr)
        if (JuceVeloranLib::IPresetManager* presets = mComponent.mHost->GetPresetManager())
            presets->RemoveListener(this);
}

void SamplesManager::SetExtensions(std::vector<std::string> extensions)
{
    mExtensions = std::move(extensions);
    // An empty list would refuse every indexed sample, so it falls back to ".wav".
    if (mExtensions.empty())
        mExtensions = {".wav"};
}

void SamplesManager::SetExportSettings(std::vector<std::string> ignoreExportExt,
                                       std::vector<std::string> ignoreExportFolders,
                                       std::vector<std::string> exportSubfolders, bool fullInAppExport)
{
    mIgnoreExportExt = std::move(ignoreExportExt);
    mIgnoreExportFolders = std::move(ignoreExportFolders);
    // Read by position: entry i belongs to sample parameter i.
    mExportSubfolders = std::move(exportSubfolders);
    mFullInAppExport = fullInAppExport;
}

// ---- Parameter data --------------------------------------------------------

std::string SamplesManager::GetParamData(ParamId id) const
{
    // An unknown id, a float value, missing data and a parameter the manager does not know all
    // give an empty string, which the callers treat as no sample.
    if (id == kUnknownParamId || mComponent.mParamManager == nullptr)
        return {};
    try
    {
        const ParamValue& value = mComponent.mParamManager->GetParamInterface(id).GetValue();
        if (value.IsFloat() || value.GetData() == nullptr)
            return {};
        // Copied with its size because the data is binary and may contain zero bytes.
        return std::string(reinterpret_cast<const char*>(value.GetData()), static_cast<std::size_t>(value.GetSize()));
    }
    catch (const std::out_of_range&)
    {
        return {};
    }
}

void SamplesManager::SetParamData(ParamId id, const void* bytes, std::size_t size)
{
    if (mComponent.mParamManager == nullptr)
        return;
    // The edit can notify this object. The guard makes ParamChangedNotification ignore that, or
    // writing a processor path would be taken for a new choice of sample.
    BusyGuard guard(mBusy);
    // Size 0 becomes a null pointer, which is how the callers clear a parameter.
    ParamValue value(size == 0 ? nullptr : bytes, size);
    mComponent.mParamManager->performEdit(mChangeSource, id, std::move(value));
}

// The position found here also selects the partner in mProcessorParams; -1 means the id is no
// sample parameter.
int SamplesManager::SamplePosition(ParamId id) const
{
    const auto found = std::find(mSampleParams.begin(), mSampleParams.end(), id);
    return found == mSampleParams.end() ? -1 : static_cast<int>(found - mSampleParams.begin());
}

int SamplesManager::ProcessorPosition(ParamId id) const
{
    const auto found = std::find(mProcessorParams.begin(), mProcessorParams.end(), id);
    return found == mProcessorParams.end() ? -1 : static_cast<int>(found - mProcessorParams.begin());
}

bool SamplesManager::SaveChain(int indexId)
{
    return mIndexes.SaveIndexChain(indexId, [this](int position, const std::string& bytes) {
        // The test for a negative position has to come before the cast, which would turn it into a
        // huge index. Returning false reports that there is no parameter for this index.
        if (position < 0 || static_cast<std::size_t>(position) >= mIndexerParams.size())
            return false;
        SetParamData(mIndexerParams[static_cast<std::size_t>(position)], bytes.data(), bytes.size());
        return true;
    });
}

bool SamplesManager::IsAcceptedExtension(const std::string& path) const
{
    return HasAcceptedExtension(PathFromText(path), mExtensions);
}

// ---- ISamplesManager -------------------------------------------------------

bool SamplesManager::AddIndexerFolder(int indexer, const std::string& folder, int& outNode, int parentNode)
{
    return mIndexes.GetOrAddPathIndex(indexer, folder, outNode, parentNode);
}

bool SamplesManager::FindIndexedFolder(const std::string& path, std::string& outFolder, std::string& outRelativePath,
                                       int& outNode)
{
    return mIndexes.SplitSamplePath(path, outFolder, outRelativePath, outNode);
}

bool SamplesManager::SetIndexerFolder(int indexer, int node, const std::string& name, int parentNode)
{
    return mIndexes.SetPathAtIndex(indexer, node, name, parentNode);
}

ISamplesManager::Result SamplesManager::ResolveSamplePath(const AudioSample& sample, std::string& outPath)
{
    // The path is set even when the result is a failure, so that a caller can still report which
    // file was meant.
    outPath = sample.GetPath();
    if (outPath.empty())
        return kEmptySample;
    if (!IsValidPathText(outPath))
        return kFileNotFound;
    // Entry -1 means the path is not tied to an index folder and is taken as it stands. If nothing
    // exists there, the lookup goes on through the index.
    if (sample.mFolderNode == -1 && Exists(PathFromText(outPath)))
    {
        // Only a regular file: a folder, FIFO or device from a preset is
        // refused. The extension is checked for entries of an index only.
        const bfs::path path = PathFromText(outPath);
        return IsRegularFile(path) ? kSuccess : kFileNotFound;
    }
    // A store pack's samples sit in its own folder, named relative to the
    // samples folder as the product's own are: what the samples folder does
    // not have is looked for there.
    const auto fromPack = [&](Result failed) {
        // The pack is tried only for records relative to the samples folder, that is indexer 0
        // with entry 0. For others, or when the pack lacks the file, the caller's own failure code
        // is returned unchanged.
        if (sample.mIndexer != 0 || sample.mFolderNode != 0)
            return failed;
        const std::string extra = FindInExtraFolder(sample.GetPath());
        if (extra.empty())
            return failed;
        outPath = extra;
        return IsAcceptedExtension(outPath) ? kSuccess : kInvalidFilenameFormat;
    };
    const FilePathIndexer* index = mIndexes.Find(sample.mIndexer);
    if (index == nullptr)
        return fromPack(kIndexerNotFound);
    // The pack is consulted wherever the samples folder fails: entry missing, folder absent,
    // folder path naming a file, or sample not there. A file present in both places is therefore
    // taken from the samples folder.
    std::string folderText;
    const Result entryResult = mIndexes.ResolveEntryPath(*index, sample.mFolderNode, folderText);
    if (entryResult != kSuccess)
        return fromPack(entryResult);
    const bfs::path folder = PathFromText(folderText);
    // A relative record stays below its folder.
    const bool contained = IsContainedRelativePath(sample.GetPath());
    const bfs::path file = folder / PathFromText(sample.GetPath());
    outPath = GenericText(file);
    // These tests run from the folder to the file, so the result code names the first level that
    // is wrong.
    if (!Exists(folder))
        return fromPack(kPathDoesNotExist);
    if (IsRegularFile(folder))
        return fromPack(kInvalidFolderPathFormat);
    // A name that climbs out of its folder is refused without trying the pack; FindInExtraFolder
    // makes the same test for the earlier branches.
    if (!contained)
        return kFileNotFound;
    if (!Exists(file) || !IsRegularFile(file))
        return fromPack(kFileNotFound);
    return IsAcceptedExtension(outPath) ? kSuccess : kInvalidFilenameFormat;
}

std::string SamplesManager::FindInExtraFolder(const std::string& relative) const
{
    // An empty result means not found, including when no extra folder is set.
    if (mExtraSamplesFolder.empty() || !IsContainedRelativePath(relative))
        return {};
    const bfs::path file = PathFromText(mExtraSamplesFolder) / PathFromText(relative);
    // Links inside the pack's folder may not lead out of it.
    if (!IsRegularFile(file) || !IsPathInside(PathFromText(mExtraSamplesFolder), file))
        return {};
    return GenericText(file);
}

void SamplesManager::PlaceExtraFolder()
{
    if (mExtraSamplesFolder.empty())
        return;
    const FilePathIndexer* index = mIndexes.Find(0);
    // Entry 0 is this machine's samples folder (left free when it has none):
    // the extra folder never takes it.
    if (index == nullptr || index->GetCount() == 0)
        return;
    // An entry used before is rewritten in place, so switching packs doesn't add a folder each
    // time. With the samples folder as entry 0 and pack A as entry 1, choosing pack B replaces
    // entry 1.
    if (mExtraEntry > 0 && mExtraEntry < index->GetCount())
    {
        if (SetPathAtIndex(0, mExtraEntry, mExtraSamplesFolder, -1))
            return;
    }
    int entry = -1;
    // The test for a positive entry keeps the samples folder's own entry 0 from being remembered
    // as the extra one when both paths are the same.
    if (GetOrAddPathIndex(0, mExtraSamplesFolder, entry, -1) && entry > 0)
        mExtraEntry = entry;
}

void SamplesManager::SetStorePackFolder(const std::string& folder, bool applySamples)
{
    const std::string product = JuceVeloranLib::GetInstrumentName(mInstrumentId, true);
    std::string extra;
    // For the folder "/packs/a" and a product named "Synth" this gives "/packs/a/Samples/Synth".
    // An empty folder, or a product name that is no single path element, leaves the extra folder
    // empty and so switches it off.
    if (!folder.empty() && IsSafeComponent(product))
        extra = GenericText(PathFromText(folder) / "Samples" / product);
    // An unchanged folder ends the call before any sample is applied again, even when applySamples
    // is true.
    if (extra == mExtraSamplesFolder)
        return;
    mExtraSamplesFolder = extra;
    // The index has to name the new folder before the samples are resolved against it.
    PlaceExtraFolder();
    if (applySamples)
        ApplyAllSamples();
}

void SamplesManager::ApplyAllSamples()
{
    for (ParamId id : mSampleParams)
    {
        std::string path;
        // The stored records are not rewritten (false): they stay as the preset gave them, and
        // only the paths derived from them are set. A failing sample is reported and the loop goes
        // on to the next.
        const Result result = ApplySample(GetAudioSample(id), id, false, path);
        NotifySampleChanged(id, result, path);
    }
}

ISamplesManager::Result SamplesManager::ApplySample(const AudioSample& sample, ParamIdType sampleParamId,
                                                    bool storeSample, std::string& outPath)
{
    outPath.clear();
    const int position = SamplePosition(sampleParamId);
    if (position < 0)
        return kInternalError;
    const ParamId processor = mProcessorParams[static_cast<std::size_t>(position)];
    const Result result = ResolveSamplePath(sample, outPath);
    // Clearing the path makes sure the processor doesn't go on with the previous sample under the
    // new record.
    if (result != kSuccess)
    {
        SetParamData(processor, nullptr, 0);
        return result;
    }
    // The index is stored before the path and the record that refer to it.
    if (!SaveChain(sample.mIndexer))
        return kIndexerNotFound;
    // A path that doesn't fit a record's path field is refused as a whole; a shortened one could
    // name another file.
    if (outPath.size() >= AudioSample::kPathSize)
    {
        SetParamData(processor, nullptr, 0);
        return kPathTooLong;
    }
    SetParamData(processor, outPath.data(), outPath.size());
    // The record is written only after the path was accepted, so a failed call leaves the stored
    // record as it was.
    if (storeSample)
    {
        const std::string bytes = JuceVeloranLib::SaveAudioSample(sample);
        SetParamData(sampleParamId, bytes.data(), bytes.size());
    }
    return kSuccess;
}

ISamplesManager::Result SamplesManager::LoadSample(const std::string& path, ParamIdType sampleParamId,
                                                   bool setPathParameter)
{
    AudioSample sample;
    // Turns the full path into a record, relative to an indexed folder where one fits.
    mIndexes.FindIndexedLocation(path, sample);
    const int position = SamplePosition(sampleParamId);
    // The record is stored only if its index could be saved, since it would otherwise point to an
    // entry the parameters don't hold.
    if (position >= 0 && SaveChain(sample.mIndexer))
    {
        const std::string bytes = JuceVeloranLib::SaveAudioSample(sample);
        SetParamData(sampleParamId, bytes.data(), bytes.size());
    }
    // Without setPathParameter the call ends here: the record may be stored, but the processor's
    // path is left alone.
    if (!setPathParameter)
        return kSuccess;
    if (position < 0)
        return kInternalError;
    const ParamId processor = mProcessorParams[static_cast<std::size_t>(position)];
    // An empty path is the way to unload a sample: the processor parameter is cleared and the
    // result says so.
    if (path.empty())
    {
        SetParamData(processor, nullptr, 0);
        return kEmptySample;
    }
    // The closing zero byte is stored as well, so the longest path that fits has
    // kProcessorPathSize - 1 bytes.
    if (path.size() >= kProcessorPathSize)
    {
        SetParamData(processor, nullptr, 0);
        return kPathTooLong;
    }
    // The engine never gets a folder, FIFO or device to open.
    if (Exists(PathFromText(path)) && !IsRegularFile(PathFromText(path)))
    {
        SetParamData(processor, nullptr, 0);
        return kFileNotFound;
    }
    // size() + 1 includes the closing zero byte; DataText removes it again on reading.
    SetParamData(processor, path.c_str(), path.size() + 1);
    return kSuccess;
}

ISamplesManager::Result SamplesManager::SetSamplePathParameter(const std::string& path, ParamIdType paramId)
{
    // Takes the id of the processor parameter directly and does not look for the sample parameter
    // that belongs to it, so the record is not updated here.
    if (path.size() >= kProcessorPathSize)
    {
        SetParamData(paramId, nullptr, 0);
        return kPathTooLong;
    }
    SetParamData(paramId, path.c_str(), path.size() + 1);
    return kSuccess;
}

ISamplesManager::AudioSample SamplesManager::GetSample(ParamIdType sampleParamId)
{
    // An id that is no sample parameter gives a default record, just as a parameter without data
    // does.
    if (SamplePosition(sampleParamId) < 0)
        return AudioSample();
    const std::string data = GetParamData(sampleParamId);
    if (data.empty())
        return AudioSample();
    return JuceVeloranLib::LoadAudioSample(data);
}

// ---- Notifications ---------------------------------------------------------

void SamplesManager::ParamChangedNotification(ParamId id, const ParamValue& /*value*/, ChangeSource /*source*/)
{
    if (mBusy)
        return;
    // Held for the whole handler: the edits below change the partner parameter, whose notification
    // would otherwise come back here and undo or repeat the work.
    BusyGuard guard(mBusy);
    // The record changed, so the processor's path is derived from it. The other direction, from
    // path to record, follows below.
    if (SamplePosition(id) >= 0)
    {
        std::string path;
        const Result result = ApplySample(GetAudioSample(id), id, false, path);
        NotifySampleChanged(id, result, path);
        return;
    }
    const int position = ProcessorPosition(id);
    if (position < 0)
        return;
    const ParamId sampleId = mSampleParams[static_cast<std::size_t>(position)];
    // Read from the parameter itself; the value passed in is not used.
    std::string text = DataText(GetParamData(id));
    bool relative = false;
    // A path that does not exist as given is taken as relative. This includes the empty text,
    // which stays empty and then differs from any resolved sample.
    if (!Exists(PathFromText(text)))
    {
        relative = true;
        // A relative engine path is read below the samples folder, else below
        // the extra folder when the file is there.
        if (!text.empty())
        {
            const std::string extra = FindInExtraFolder(text);
            // The samples folder wins when both have the file. With "/s" as samples folder,
            // "User/a.wav" becomes "/s/User/a.wav" unless only the pack holds that file. A text
            // that would leave the folder becomes empty.
            if (!extra.empty() &&
                (mSamplesFolder.empty() || !Exists(PathFromText(mSamplesFolder) / PathFromText(text))))
                text = extra;
            else
                text = IsContainedRelativePath(text) && !mSamplesFolder.empty() ? mSamplesFolder + "/" + text
                                                                                : std::string();
        }
    }
    std::string current;
    const Result result = ResolveSamplePath(GetSample(sampleId), current);
    // Canonical forms are compared, so two spellings of one file count as the same. The validity
    // tests come first, so CanonicalPathText is not called with an invalid text.
    const bool same = result == kSuccess && IsValidPathText(text) && IsValidPathText(current) &&
                      CanonicalPathText(text) == CanonicalPathText(current);
    if (!same)
    {
        SetSampleFromPath(text, sampleId, relative);
    }
    else if (relative)
    {
        ParamValue full(text.c_str(), text.size() + 1);
        mComponent.mParamManager->performEdit(kChangeSourceSamples, id, std::move(full));
    }
}

// Takes over the indexes of the newly loaded preset. The order matters: indexes first, then this
// machine's folders in them, then the samples, whose records are resolved through both.
void SamplesManager::CurrentPresetChangedNotification()
{
    auto& indexes = mIndexes.GetIndexes();
    for (std::size_t i = 0; i < mIndexerParams.size(); ++i)
    {
        const std::string data = GetParamData(mIndexerParams[i]);
        const FilePathIndexer stored = data.empty() ? FilePathIndexer() : FilePathIndexer(data.data(), data.size());
        std::unique_ptr<FilePathIndexer> fresh;
        // A stored index without a usable id is replaced by an empty one whose id is its position.
        // Its capacity is kept if positive, otherwise the default is used.
        if (stored.GetId() < 0)
            fresh = std::make_unique<FilePathIndexer>(static_cast<int>(i), stored.GetCapacity() > 0
                                                                               ? stored.GetCapacity()
                                                                               : FilePathIndexer::kDefaultCapacity);
        else
            fresh = std::make_unique<FilePathIndexer>(stored);
        // Replaced at the same position, so index i goes on belonging to indexer parameter i.
        // Pointers to the earlier index objects end here.
        if (i < indexes.size())
            indexes[i] = std::move(fresh);
        else
            indexes.push_back(std::move(fresh));
        if (i == 0 && !mSamplesFolder.empty())
        {
            // Entry 0 may name the samples folder of the machine the preset was saved on. It is
            // overwritten with the local one; an index without entries gets it added, which makes
            // it entry 0.
            if (stored.GetCount() == 0)
            {
                int entry = -1;
                GetOrAddPathIndex(0, mSamplesFolder, entry, -1);
            }
            else
            {
                SetPathAtIndex(0, 0, mSamplesFolder, -1);
            }
        }
    }
    // The preset's index may hold another machine's folder where the extra
    // folder was: it is put in place again before the samples are applied.
    mExtraEntry = -1;
    PlaceExtraFolder();
    // Runs last, because a record for the samples folder or the pack resolves only once both
    // entries are in place.
    ApplyAllSamples();
}

SampleExportDescription SamplesManager::GetExportDescription() const
{
    SampleExportDescription description;
    // Gives one name for each id, an empty one when there is no manager, so the three name lists
    // keep the positions of the id lists.
    auto names = [this](const std::vector<ParamId>& ids) {
        std::vector<std::string> out;
        for (ParamId id : ids)
            out.push_back(mComponent.mParamManager != nullptr ? mComponent.mParamManager->GetParamDescriptor(id).mName
                                                              : std::string());
        return out;
    };
    description.mIndexerParams = names(mIndexerParams);
    description.mSampleParams = names(mSampleParams);
    description.mProcessorParams = names(mProcessorParams);
    description.mIgnoreExportExt = mIgnoreExportExt;
    description.mIgnoreExportFolders = mIgnoreExportFolders;
    description.mExportSubfolders = mExportSubfolders;
    description.mSamplesFolder = mSamplesFolder;
    description.mFullInAppExport = mFullInAppExport;
    description.mAcceptedExtensions = mExtensions;
    return description;
}

// ---- Export and import of a preset's samples ---------------------------------

void SamplesManager::ExportPresetSamples(JuceVeloranLib::PresetData& preset, std::vector<ExportedFile>& files,
                                         const SampleExportDescription& description, const std::string& keyPrefix,
                                         bool inApp)
{
    // The two ignore lists are bypassed only for an in-app export of an instrument that declares
    // full in-app export.
    const bool listsApply = !inApp || !description.mFullInAppExport;
    const std::string& pack = preset.mId.mPackName;
    for (std::size_t i = 0; i < description.mSampleParams.size(); ++i)
    {
        // Parameters are looked up by name in the preset's string values; one the preset doesn't
        // hold is passed over.
        const auto found = preset.mStringValues.find(keyPrefix + description.mSampleParams[i]);
        if (found == preset.mStringValues.end())
            continue;
        AudioSample sample = JuceVeloranLib::LoadAudioSample(found->second);
        const std::string text = sample.GetPath();
        if (text.empty() || !IsValidPathText(text))
            continue;
        const bfs::path m = PathFromText(text);
        const std::string extension = ExtensionOf(m);
        bool ignored = listsApply && std::find(description.mIgnoreExportExt.begin(), description.mIgnoreExportExt.end(),
                                               extension) != description.mIgnoreExportExt.end();
        if (ignored)
            continue;
        bfs::path source;
        std::string base;
        // An absolute path is its own source: the ignored folders are not applied to it and its
        // base stays empty. A relative one is looked up below the samples folder, which is then
        // passed on as the base.
        if (m.is_absolute())
        {
            source = m;
        }
        else
        {
            const std::string generic = GenericText(m);
            // Matched as a plain part of the text, not by path element: the entry "Loops" also
            // ignores "User/MyLoops/a.wav". Empty entries are skipped, since an empty text is
            // found in every path.
            for (const std::string& folder : description.mIgnoreExportFolders)
                ignored = ignored || (listsApply && !folder.empty() && generic.find(folder) != std::string::npos);
            if (ignored || !IsContainedRelativePath(text) || description.mSamplesFolder.empty())
                continue;
            source = PathFromText(description.mSamplesFolder) / m;
            base = description.mSamplesFolder;
        }
        // Only real sample files leave the machine: never a file of another
        // kind that a received preset happens to name.
        boost::system::error_code error;
        // canonical follows links and fails for a missing file. The name is tested before and
        // after: a link "kick.wav" to "notes.txt" has an acceptable name of its own but is refused
        // for its target.
        const bfs::path target = bfs::canonical(source, error);
        if (error || !IsRegularFile(target) || !IsSampleFileName(source, description.mAcceptedExtensions) ||
            !IsSampleFileName(target, description.mAcceptedExtensions))
        {
            VLOG("internal", kLogWarning, "Sample not exported (not a sample file): ", GenericText(source));
            continue;
        }
        bfs::path destination;
        // A path that starts with "Factory" keeps its place. Everything else goes to User, then
        // the subfolder, the pack and the bare file name: "/home/me/kick.wav" in pack "P" without
        // a subfolder becomes "User/P/kick.wav".
        if (!m.is_absolute() && !m.empty() && *m.begin() == "Factory")
        {
            destination = m;
        }
        else
        {
            // The pack name becomes a folder, so it has to be a single path element.
            if (!pack.empty() && !IsSafeComponent(pack))
            {
                VLOG("internal", kLogWarning, "Sample not exported (pack name): ", pack);
                continue;
            }
            // The list may be shorter than the sample parameters; a missing entry means no
            // subfolder.
            const std::string subfolder =
                i < description.mExportSubfolders.size() ? description.mExportSubfolders[i] : std::string();
            if (!subfolder.empty() && !IsContainedRelativePath(subfolder))
                continue;
            destination = "User";
            if (!subfolder.empty())
                destination /= PathFromText(subfolder);
            if (!pack.empty())
                destination /= pack;
            destination /= m.filename();
        }
        // The preset's record is rewritten to the name the file has in the bundle. Indexer 0 with
        // entry 0 makes the importing machine resolve it against its own samples folder. Samples
        // skipped above keep their old record.
        sample.SetPath(GenericText(destination));
        sample.mIndexer = 0;
        sample.mFolderNode = 0;
        found->second = JuceVeloranLib::SaveAudioSample(sample);
        files.push_back({GenericText(source), GenericText(destination), base});
    }
}

// Matches the preset's records with the archive's entries and returns how many entries were
// refused. A claimed entry leaves with its full target path; one whose content is already on disk
// is removed, and its record names the file found. Entries no record claims stay as they were.
// Nothing is written to disk here.
std::size_t SamplesManager::ImportSamplesFromArchive(JuceVeloranLib::PresetData& preset,
                                                     std::vector<ArchiveEntry>& entries,
                                                     const SampleExportDescription& description,
                                                     const std::string& keyPrefix, bool /*inApp*/)
{
    std::size_t refused = 0;
    const bfs::path root = PathFromText(description.mSamplesFolder);
    // Without a target folder no entry can be placed. The list is emptied so the caller writes
    // nothing, and the result is 0 because nothing was refused.
    if (description.mSamplesFolder.empty())
    {
        VLOG("internal", kLogError, "No samples folder: samples of the archive are not imported");
        entries.clear();
        return refused;
    }
    const std::string& pack = preset.mId.mPackName;
    for (std::size_t i = 0; i < description.mSampleParams.size(); ++i)
    {
        const auto found = preset.mStringValues.find(keyPrefix + description.mSampleParams[i]);
        if (found == preset.mStringValues.end())
            continue;
        AudioSample sample = JuceVeloranLib::LoadAudioSample(found->second);
        if (!IsValidPathText(sample.GetPath()))
            continue;
        // Both names are normalized before they are compared, so different spellings of one
        // relative path still match.
        const std::string p = NormalizePathText(sample.GetPath());
        if (p.empty())
            continue;
        auto entry = std::find_if(entries.begin(), entries.end(), [&p](const ArchiveEntry& candidate) {
            return IsValidPathText(candidate.mPath) && NormalizePathText(candidate.mPath) == p;
        });
        // A record without a file in the archive is no refusal: it is logged and stays unchanged.
        if (entry == entries.end())
        {
            VLOG("internal", kLogError, "Couldn't find sample file ", p, " in imported archive.", __FILE__, __LINE__);
            continue;
        }
        // Names from the bundle and the preset stay below the samples folder.
        auto refuse = [&entries, &entry, &refused](const std::string& why) {
            VLOG("internal", kLogError, "Sample file refused in imported archive: ", entry->mPath, " (", why, ")");
            // Erasing invalidates the iterator, so the caller has to continue with the next
            // parameter right after refuse. The log line above still needs the entry and therefore
            // comes first.
            entries.erase(entry);
            ++refused;
        };
        if (!IsContainedRelativePath(entry->mPath))
        {
            refuse("name leaves the samples folder");
            continue;
        }
        bfs::path relative = PathFromText(NormalizePathText(entry->mPath));
        // Only the kind of file an export carries lands in the samples folder.
        if (!IsSampleFileName(relative, description.mAcceptedExtensions))
        {
            refuse("not a sample file");
            continue;
        }
        bfs::path o = root / relative;
        // If something already lies at the bundled name, the sample is compared with it there;
        // only a free name is moved to the folder the preset belongs to.
        bool placed = Exists(o);
        if (!placed)
        {
            if (!pack.empty() && !IsSafeComponent(pack))
            {
                refuse("pack name");
                continue;
            }
            const std::string subfolder =
                i < description.mExportSubfolders.size() ? description.mExportSubfolders[i] : std::string();
            if (!subfolder.empty() && !IsContainedRelativePath(subfolder))
            {
                refuse("export subfolder");
                continue;
            }
            // The folder follows this preset and not the name in the bundle. For a user preset of
            // pack "P" without a subfolder, "User/Old/kick.wav" is placed at "User/P/kick.wav".
            bfs::path r = preset.mId.mFactory ? "Factory" : "User";
            if (!subfolder.empty())
                r /= PathFromText(subfolder);
            if (!pack.empty())
                r /= pack;
            r /= relative.filename();
            // The bundled name is already the right one, so the record needs no change.
            if (r == relative)
            {
                // The name test above sees only text. This one also covers a link below the
                // samples folder that would lead the written file elsewhere.
                if (!IsPathInside(root, o))
                {
                    refuse("link out of the samples folder");
                    continue;
                }
                entry->mPath = GenericText(o);
                continue;
            }
            o = root / r;
            Repath(sample, GenericText(r));
            found->second = JuceVeloranLib::SaveAudioSample(sample);
            // From here on o is again root / relative, which the numbering below depends on.
            relative = r;
            if (!Exists(o))
            {
                if (!IsPathInside(root, o))
                {
                    refuse("link out of the samples folder");
                    continue;
                }
                entry->mPath = GenericText(o);
                continue;
            }
            entry->mPath = GenericText(r);
        }
        // Something is already at o.
        if (IsRegularFile(o) && IsSameContent(o, entry->mContent))
        {
            // The same bytes are already there under the name the record holds, so there is
            // nothing to write.
            entries.erase(entry);
            continue;
        }
        // Another file has this name. Numbers are tried until one is free or holds the same
        // content: if "kick.wav" and "kick_1.wav" are other samples, "kick_2.wav" is next.
        // Importing a bundle twice thus finds the earlier copy instead of adding one.
        int n = 1;
        bool identical = false;
        for (; n <= kMaxNumberedNames; ++n)
        {
            const bfs::path numbered = MakeNumberedPath(o, n);
            if (!Exists(numbered))
                break;
            if (IsRegularFile(numbered) && IsSameContent(numbered, entry->mContent))
            {
                identical = true;
                break;
            }
        }
        // The counter goes past the limit only when the loop ended without a break, that is when
        // no number was free and none had the same content.
        if (n > kMaxNumberedNames)
        {
            refuse("no free name");
            continue;
        }
        // The number found for the full path is applied to the relative one, so the record and the
        // file on disk get the same name.
        const bfs::path numberedRelative = MakeNumberedPath(relative, n);
        Repath(sample, GenericText(numberedRelative));
        found->second = JuceVeloranLib::SaveAudioSample(sample);
        // The record now names the existing numbered file, and the archive's copy is not needed.
        if (identical)
        {
            entries.erase(entry);
            continue;
        }
        const bfs::path target = root / numberedRelative;
        if (!IsPathInside(root, target))
        {
            refuse("link out of the samples folder");
            continue;
        }
        entry->mPath = GenericText(target);
    }
    return refused;
}

void SamplesManager::PlaceBundleSamples(JuceVeloranLib::PresetData& preset,
                                        std::vector<JuceVeloranLib::FileToImport>& files,
                                        const SampleExportDescription& description, bool inApp)
{
    // A name that would leave the samples folder, or a claimed file that is
    // no sample file, refuses the bundle. The files the records claim come
    // back with their place in the samples folder, for the import to write,
    // and the records name them.
    std::vector<ArchiveEntry> entries;
    entries.reserve(files.size());
    for (JuceVeloranLib::FileToImport& file : files)
    {
        std::string name = file.mPath.generic_string();
        // Every name is checked here, also those of files no record claims, which
        // ImportSamplesFromArchive does not look at.
        if (!IsContainedRelativePath(name))
            throw CException("Sample file refused in imported archive: " + name + " (name leaves the samples folder)",
                             kLocation, __LINE__);
        // The content is moved out of the caller's list. After an exception that list must not be
        // used any more.
        entries.push_back({std::move(name), std::move(file.mContent)});
    }
    // The key prefix is empty because the preset's values are looked up by the bare parameter
    // name.
    if (ImportSamplesFromArchive(preset, entries, description, std::string(), inApp) > 0)
        throw CException("Sample files refused in imported archive", kLocation, __LINE__);
    std::vector<JuceVeloranLib::FileToImport> left;
    left.reserve(entries.size());
    for (ArchiveEntry& entry : entries)
    {
        JuceVeloranLib::FileToImport file{entry.mPath, std::move(entry.mContent), {}};
        // Claimed files come back with a full path below the samples folder and get that folder
        // recorded. Unclaimed ones keep their relative name and an empty folder.
        if (file.mPath.is_absolute())
            file.mFolder = description.mSamplesFolder;
        left.push_back(std::move(file));
    }
    files = std::move(left);
}

// ---- Helpers -------------------------------------------------------------

boost::filesystem::path MakeNumberedPath(const boost::filesystem::path& path, int n)
{
    // With n = 2, "User/kick.wav" becomes "User/kick_2.wav": the number goes before the extension,
    // so the file type stays recognizable.
    const bfs::path extension = path.filename().extension();
    bfs::path result = path.parent_path() / path.filename().stem();
    // += appends to the file name itself; /= would start a new path element.
    result += "_" + std::to_string(n);
    result += extension;
    return result;
}

// The size is compared first, so both contents are hashed only when the sizes are equal. A file
// that can't be measured or opened counts as different. The stream is read from its current
// position to the end and is used up afterwards.
bool IsSameFileContent(const boost::filesystem::path& file, std::istream& content, std::uintmax_t size)
{
    boost::system::error_code error;
    const std::uintmax_t onDisk = bfs::file_size(file, error);
    if (error || onDisk != size)
        return false;
    std::ifstream in(file.string(), std::ios::binary);
    if (!in)
        return false;
    return ComputeStreamMD5(content) == ComputeStreamMD5(in);
}

std::string ComputeStreamMD5(std::istream& stream)
{
    Poco::MD5Engine engine;
    char block[8192];
    // The last block is usually short: read then sets the stream's fail state, but gcount still
    // tells how many bytes came. A stream of 10000 bytes is hashed as 8192 and then 1808, after
    // which the loop ends.
    while (stream)
    {
        stream.read(block, sizeof(block));
        const std::streamsize count = stream.gcount();
        // A length that is an exact multiple of the block size leads to one more read that
        // delivers nothing.
        if (count > 0)
            engine.update(block, static_cast<unsigned>(count));
    }
    return Poco::DigestEngine::digestToHex(engine.digest());
}
} // namespace Veloran::WrapperLib
