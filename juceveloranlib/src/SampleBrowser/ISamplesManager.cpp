/*
 * Turns sample records into archive bytes and back, tells registered listeners about sample
 * changes and the manager's end, and searches for the folder the samples lie in. SaveAudioSample
 * and LoadAudioSample reach the save and load templates below through the portable binary archive.
 * The notifying methods share mListeners and walk a copy of it, because a listener can change the
 * set during its call. Resolving and fetching a sample is left to pure virtual functions of the
 * implementing class.
 */
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"

#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/portable_binary_archive.hpp"

#include <boost/filesystem.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>

using AudioSample = Veloran::JuceVeloranLib::ISamplesManager::AudioSample;

// Records are values, saved by value only: no tracking, class version 0.
BOOST_CLASS_IMPLEMENTATION(AudioSample, boost::serialization::object_class_info)
BOOST_CLASS_TRACKING(AudioSample, boost::serialization::track_never)
BOOST_CLASS_VERSION(AudioSample, 0)

namespace boost::serialization
{
// The order is 256 path bytes, length, indexer, folder node. load reads the same order, so a field
// added or moved on one side only would shift everything after it.
template <class Archive>
void save(Archive& ar, const AudioSample& sample, const unsigned int /*version*/)
{
    // Each byte on its own: an array would be preceded by a count.
    for (const char& c : sample.mPath)
        ar << c;
    ar << sample.mPathLength;
    ar << sample.mIndexer;
    ar << sample.mFolderNode;
}

template <class Archive>
void load(Archive& ar, AudioSample& sample, const unsigned int version)
{
    // The serialization library reads newer class versions without complaint.
    if (version > 0)
        throw boost::archive::archive_exception(boost::archive::archive_exception::unsupported_class_version);
    for (char& c : sample.mPath)
        ar >> c;
    // The text always ends inside the field and nothing follows it, whatever the
    // stored bytes were, so the record can be used as a C string.
    sample.mPath[AudioSample::kMaxPathLength] = '\0';
    const std::size_t text = ::strnlen(sample.mPath, AudioSample::kMaxPathLength);
    // A stored field of "a", zero, "b" gives a text length of 1, and the fill wipes the "b". The
    // defaulted operator== compares the whole array, so leftover bytes would make records with
    // equal paths differ.
    std::fill(sample.mPath + text, sample.mPath + AudioSample::kPathSize, '\0');
    std::uint64_t length = 0;
    // Read although its value is dropped, because the indexer comes after it in the stream.
    ar >> length;
    // The stored length is not trusted: it is that of the text really there.
    sample.mPathLength = text;
    ar >> sample.mIndexer;
    ar >> sample.mFolderNode;
}

template <class Archive>
void serialize(Archive& ar, AudioSample& sample, const unsigned int version)
{
    split_free(ar, sample, version);
}
} // namespace boost::serialization

namespace Veloran::JuceVeloranLib
{
namespace fs = boost::filesystem;

// A 300-byte path is cut to its first 255 bytes and mPathLength becomes 255, so the last byte of
// the field stays zero. path must not view this record's own mPath, which is cleared before the
// copy.
void ISamplesManager::AudioSample::SetPath(std::string_view path)
{
    std::memset(mPath, 0, sizeof(mPath));
    const std::size_t length = std::min(path.size(), kMaxPathLength);
    // An empty string_view may hold a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (length > 0)
        std::memcpy(mPath, path.data(), length);
    mPathLength = length;
    mIndexer = -1;
    mFolderNode = -1;
}

// The implementing class is already destroyed when this runs, so a listener must not call the
// manager's virtual functions from SamplesManagerDestroyed. RemoveListener still works, since
// mListeners is alive.
ISamplesManager::~ISamplesManager()
{
    // A listener may unregister from inside the call: walk a snapshot.
    const std::vector<IListener*> listeners(mListeners.begin(), mListeners.end());
    // The lookup skips a listener that an earlier one in the walk has unregistered, whose pointer
    // may no longer be valid.
    for (IListener* listener : listeners)
        if (mListeners.count(listener) != 0)
            listener->SamplesManagerDestroyed(this);
    mListeners.clear();
}

void ISamplesManager::AddListener(IListener* listener)
{
    if (listener != nullptr)
        mListeners.insert(listener);
}

void ISamplesManager::RemoveListener(IListener* listener)
{
    mListeners.erase(listener);
}

void ISamplesManager::HandListenersTo(ISamplesManager& successor)
{
    if (&successor == this)
        return;
    std::vector<IListener*> listeners(mListeners.begin(), mListeners.end());
    // Cleared before the calls, so the destructor does not tell these listeners a second time.
    // They are not put into the successor's set here; registering there is left to them.
    mListeners.clear();
    for (IListener* listener : listeners)
    {
        listener->SamplesManagerReplaced(&successor);
        listener->SamplesManagerDestroyed(this);
    }
}

ISamplesManager::Result ISamplesManager::GetSampleStatus(ParamIdType sampleParamId, std::string& outPath)
{
    const AudioSample sample = GetSample(sampleParamId);
    // The resolver writes to a local, so text it leaves behind on failure does not reach outPath.
    std::string resolved;
    const Result status = ResolveSamplePath(sample, resolved);
    outPath = status == kSuccess ? resolved : sample.GetPath();
    return status;
}

void ISamplesManager::ReportSampleStatuses()
{
    // By copy: a listener may change the list of samples it is told of.
    const std::vector<ParamIdType> ids = GetSampleParameterIds();
    for (const ParamIdType id : ids)
    {
        std::string path;
        const Result status = GetSampleStatus(id, path);
        // Takes a new snapshot for each sample, so a listener registered while one is reported
        // also hears of those after it.
        NotifySampleChanged(id, status, path);
    }
}

void ISamplesManager::NotifySampleChanged(ParamIdType sampleParamId, int result, const std::string& path)
{
    const std::vector<IListener*> listeners(mListeners.begin(), mListeners.end());
    for (IListener* listener : listeners)
        if (mListeners.count(listener) != 0)
            listener->SampleChanged(sampleParamId, result, path);
}

void SaveAudioSample(const ISamplesManager::AudioSample& sample, std::string& out)
{
    std::ostringstream stream(std::ios::out | std::ios::binary);
    {
        archive::portable_binary_oarchive ar(stream, 0);
        ar << sample;
    }
    out = std::move(stream).str();
}

std::string SaveAudioSample(const ISamplesManager::AudioSample& sample)
{
    std::string out;
    SaveAudioSample(sample, out);
    return out;
}

// Null, zero-sized data and data starting with a zero byte give an empty record without a log
// line. mPathLength is set only after the path and the stored length were read, so a failure
// before that leaves IsEmpty() true even if some path bytes arrived.
ISamplesManager::AudioSample LoadAudioSample(const void* data, std::size_t size)
{
    ISamplesManager::AudioSample sample;
    if (data == nullptr || size == 0 || *static_cast<const char*>(data) == '\0')
        return sample;
    try
    {
        std::istringstream stream(std::string(static_cast<const char*>(data), size), std::ios::in | std::ios::binary);
        archive::portable_binary_iarchive ar(stream, 0);
        ar >> sample;
    }
    catch (const boost::archive::archive_exception& e)
    {
        VLOG("parameters", kLogError,
             "[AudioSample]: Unable to deserialize audio sample data, boost exception: ", e.what());
    }
    catch (const std::exception& e)
    {
        VLOG("parameters", kLogError, "[AudioSample]: Unable to deserialize audio sample data with error : ", e.what());
    }
    catch (...)
    {
        VLOG("parameters", kLogError, "[AudioSample]: Unable to deserialize audio sample data");
    }
    return sample;
}

ISamplesManager::AudioSample LoadAudioSample(const std::string& bytes)
{
    return LoadAudioSample(bytes.data(), bytes.size());
}

// The position in the table is the Result value: 9 gives "Empty sample", while -1 and 11 give the
// empty text. A new code needs its text at the matching place and a larger array size.
std::string GetSampleResultText(int result)
{
    static const std::array<const char*, 11> kTexts = {
        "Success",
        "Internal error",
        "Indexer not found",
        "Path not found in indexer",
        "Path doesn't exist on filesystem",
        "Invalid folder path format",
        "File not found on filesystem",
        "Invalid filename format",
        "Invalid node dependency",
        "Empty sample",
        "Path to sample file is too long",
    };
    if (result < 0 || static_cast<std::size_t>(result) >= kTexts.size())
        return {};
    return kTexts[static_cast<std::size_t>(result)];
}

namespace
{
std::string WithoutTrailingSeparators(std::string path)
{
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

// The folder of a path: trailing separators dropped, cut at the last separator.

// The product name becomes one folder name below the samples root; anything that
// could climb out of it or name another folder is refused.
bool IsSafeSubfolder(const std::string& name)
{
    if (name.empty())
        return true;
    if (name == "." || name == "..")
        return false;
    // The explicit length 3 puts the zero byte into the searched set; without it the set would end
    // before that byte.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool Exists(const fs::path& path)
{
    boost::system::error_code error;
    return fs::exists(path, error);
}

// Exists, holds something and grants at least one permission bit. A folder that
// can't be listed counts as unusable rather than failing the whole search.
bool IsUsableCandidate(const fs::path& path)
{
    boost::system::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status))
        return false;
    if ((status.permissions() & fs::perms::all_all) == fs::perms::no_perms)
        return false;
    const bool empty = fs::is_empty(path, error);
    return !error && !empty;
}
} // namespace

// With subfolder "Pads" and program data "/pd/" the first candidate is /pd/Veloran/Samples/Pads.
// If that is missing, empty or without permission bits, data/sample/Pads below the root derived
// from the binary replaces it, but only when it exists. Otherwise the first candidate stays
// chosen, so an existing but empty program-data folder can still be returned. A refused subfolder
// name gives the same empty text as a search that finds nothing.
std::string ResolveSamplesFolder(const std::string& subfolder, const std::string& programDataFolder,
                                 const std::string& binaryPath)
{
    if (!IsSafeSubfolder(subfolder))
    {
        VLOG("description", kLogInfo, "[CONF] No samples folder defined.");
        return {};
    }
    const std::string suffix = subfolder.empty() ? std::string() : "/" + subfolder;

    std::string chosen;
    if (!programDataFolder.empty())
        chosen = WithoutTrailingSeparators(programDataFolder) + "/Veloran/Samples" + suffix;
    if (chosen.empty() || !IsUsableCandidate(chosen))
    {
        std::string root = binaryPath;
        // Stops early when the path runs out. An empty root is then passed over, since it would
        // turn the second candidate into /data/sample at the top of the file system.
        for (int i = 0; i < 3 && !root.empty(); ++i)
            root = GetFolderFromPath(root);
        if (!root.empty())
        {
            const std::string second = root + "/data/sample" + suffix;
            if (Exists(second))
                chosen = second;
        }
    }
    if (!chosen.empty() && Exists(chosen))
    {
        VLOG("description", kLogInfo, "[CONF] Samples located on ", chosen);
        return chosen;
    }
    VLOG("description", kLogInfo, "[CONF] No samples folder defined.");
    return {};
}

std::string ResolveSamplesFolder(const std::string& subfolder)
{
    std::string programData;
    if (!GetKnownFolderPath(KnownFolder::ProgramData, programData))
        programData.clear();
    return ResolveSamplesFolder(subfolder, programData, GetDyLibFullPath());
}
} // namespace Veloran::JuceVeloranLib
