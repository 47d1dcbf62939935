#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// What the sample widgets and the other subsystems see of the samples manager.
// The one implementation is Veloran::WrapperLib::SamplesManager.
class ISamplesManager
{
public:
    // Parameter identifiers as the parameter model has them (bit 31: internal).
    using ParamIdType = std::uint32_t;

    // Results of resolving or storing a sample; GetSampleResultText gives the texts.
    enum Result : int
    {
        kSuccess = 0,
        kInternalError = 1,
        kIndexerNotFound = 2,
        kPathNotFoundInIndexer = 3,
        kPathDoesNotExist = 4,
        kInvalidFolderPathFormat = 5,
        kFileNotFound = 6,
        kInvalidFilenameFormat = 7,
        kInvalidNodeDependency = 8,
        kEmptySample = 9,
        kPathTooLong = 10,
    };

    // The value of a sample parameter (in its archived form): one sample file,
    // either by full path (mIndexer -1) or relative to an indexed folder node.
    struct AudioSample
    {
        static constexpr std::size_t kPathSize = 256;
        static constexpr std::size_t kMaxPathLength = kPathSize - 1;

        AudioSample() = default;
        explicit AudioSample(std::string_view path) { SetPath(path); }

        // Makes the record of a text: at most 255 bytes are kept, the rest of the
        // field is zero, and the record names no indexer.
        void SetPath(std::string_view path);
        std::string GetPath() const { return std::string(mPath, static_cast<std::size_t>(mPathLength)); }
        bool IsEmpty() const { return mPathLength == 0; }

        bool operator==(const AudioSample&) const = default;

        char mPath[kPathSize] = {};
        std::uint64_t mPathLength = 0;
        std::int32_t mIndexer = -1;
        std::int32_t mFolderNode = -1;
    };

    class IListener
    {
    public:
        virtual ~IListener() = default;
        // A sample parameter changed; `result` is the resolution of its new record
        // and `path` the full path it resolved to (empty when it did not).
        virtual void SampleChanged(ParamIdType sampleParamId, int result, const std::string& path) = 0;
        // The manager is going away: forget it and never call it again.
        virtual void SamplesManagerDestroyed(ISamplesManager* manager) = 0;
        // The component made a new manager in place of the old one.
        virtual void SamplesManagerReplaced(ISamplesManager* manager) = 0;
    };

    ISamplesManager() = default;
    ISamplesManager(const ISamplesManager&) = delete;
    ISamplesManager& operator=(const ISamplesManager&) = delete;
    // Tells every registered listener that this manager goes away.
    virtual ~ISamplesManager();

    virtual bool AddIndexerFolder(int indexer, const std::string& folder, int& outNode, int parentNode) = 0;
    virtual bool FindIndexedFolder(const std::string& path, std::string& outFolder, std::string& outRelativePath,
                                   int& outNode) = 0;
    virtual Result ResolveSamplePath(const AudioSample& sample, std::string& outPath) = 0;
    virtual bool SetIndexerFolder(int indexer, int node, const std::string& name, int parentNode) = 0;
    virtual Result ApplySample(const AudioSample& sample, ParamIdType sampleParamId, bool storeSample,
                               std::string& outPath) = 0;
    virtual Result LoadSample(const std::string& path, ParamIdType sampleParamId, bool setPathParameter) = 0;
    virtual Result SetSamplePathParameter(const std::string& path, ParamIdType paramId) = 0;
    virtual std::string GetSamplesFolder() = 0;
    virtual AudioSample GetSample(ParamIdType sampleParamId) = 0;
    virtual const std::vector<ParamIdType>& GetSampleParameterIds() = 0;
    virtual const std::vector<std::string>& GetSampleExtensions() = 0;

    // The same operations under the names the parameter model uses.
    bool GetOrAddPathIndex(int indexId, const std::string& path, int& outEntry, int parentEntry)
    {
        return AddIndexerFolder(indexId, path, outEntry, parentEntry);
    }
    bool SplitSamplePath(const std::string& path, std::string& outFolder, std::string& outRest, int& outEntry)
    {
        return FindIndexedFolder(path, outFolder, outRest, outEntry);
    }
    bool SetPathAtIndex(int indexId, int entry, const std::string& path, int parentEntry)
    {
        return SetIndexerFolder(indexId, entry, path, parentEntry);
    }
    Result SetSampleFromPath(const std::string& path, ParamIdType sampleParamId, bool send)
    {
        return LoadSample(path, sampleParamId, send);
    }
    Result SetProcessorPath(const std::string& path, ParamIdType paramId)
    {
        return SetSamplePathParameter(path, paramId);
    }
    AudioSample GetAudioSample(ParamIdType sampleParamId) { return GetSample(sampleParamId); }
    const std::vector<ParamIdType>& GetSampleParamIds() { return GetSampleParameterIds(); }

    // Registration runs on the message thread; a pointer is held at most once.
    void AddListener(IListener* listener);
    void RemoveListener(IListener* listener);
    // Every listener is told of the successor and then to forget this
    // manager, as its end would; none is left registered here.
    void HandListenersTo(ISamplesManager& successor);

    // The resolution of a sample parameter's record; `outPath` is the path
    // it resolved to, or the record's own path when it did not resolve.
    Result GetSampleStatus(ParamIdType sampleParamId, std::string& outPath);
    // Tells every listener the status and path of each sample parameter
    // (what the component does once its editor is built).
    void ReportSampleStatuses();

protected:
    // Tells every listener, in set order; one that unregisters on the way is skipped.
    void NotifySampleChanged(ParamIdType sampleParamId, int result, const std::string& path);

    // Implementations read the set to notify; they do not copy it.
    std::set<IListener*> mListeners;
};

// The archive bytes of a record (a portable binary archive with its header).
// Stream failures raise the archive's output-stream error.
std::string SaveAudioSample(const ISamplesManager::AudioSample& sample);
void SaveAudioSample(const ISamplesManager::AudioSample& sample, std::string& out);

// The record held in archive bytes. Never throws: unreadable bytes are logged on
// "parameters" and the record keeps its empty values for what was not read.
ISamplesManager::AudioSample LoadAudioSample(const std::string& bytes);
ISamplesManager::AudioSample LoadAudioSample(const void* data, std::size_t size);

// The text shown for a result code; the empty text for an unknown code.
std::string GetSampleResultText(int result);

// The folder in which the samples of a product lie on this machine, or the empty
// text. The first form asks the system for the program-data folder and the module path.
std::string ResolveSamplesFolder(const std::string& subfolder);
// The same with the program-data folder (may be empty: none) and the plug-in
// binary's full path given, so it can run over any folders.
std::string ResolveSamplesFolder(const std::string& subfolder, const std::string& programDataFolder,
                                 const std::string& binaryPath);
} // namespace Veloran::JuceVeloranLib
