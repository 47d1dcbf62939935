#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/PresetBundle.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/FilePathIndexSet.h"
#include "wrapperlib/src/actions/ParamAction.h"
#include "wrapperlib/src/actions/SampleExportDescription.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <istream>
#include <set>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The instruments of the product line that keep user samples.
extern const std::set<std::uint32_t> UsesSamples;
} // namespace Veloran::JuceVeloranLib

namespace Veloran::WrapperLib
{
// Keeps each sample parameter (a sample record) and its processor parameter
// (the full path the engine reads) in step, makes records portable through
// the path indexes, and rewrites a preset's samples for bundle export and
// import. Message thread; the static export and import touch no manager.
class SamplesManager : public JuceVeloranLib::ISamplesManager,
                       public JuceVeloranLib::IPresetManager::IListener,
                       public IParamAction
{
public:
    // Size limits of the processor path data, terminating zero included.
    static constexpr std::size_t kProcessorPathSize = 260;

    // One file to put into a bundle: read from mSource, stored as
    // mDestination (also its place below the samples folder on import).
    struct ExportedFile
    {
        std::string mSource;
        std::string mDestination;
        std::string mBase;
        bool operator==(const ExportedFile&) const = default;
    };
    // One file of a bundle: relative path when read, absolute place to write
    // it after ImportSamplesFromArchive.
    struct ArchiveEntry
    {
        std::string mPath;
        std::string mContent;
    };

    static std::unique_ptr<IParamAction> Create(const ActionCreation& creation);

    SamplesManager(std::vector<ParamId> indexerParams, std::vector<ParamId> sampleParams,
                   std::vector<ParamId> processorParams, std::string samplesFolder, ActionComponent component,
                   std::uint32_t instrumentId);
    ~SamplesManager() override;

    void SetExtensions(std::vector<std::string> extensions);
    void SetExportSettings(std::vector<std::string> ignoreExportExt, std::vector<std::string> ignoreExportFolders,
                           std::vector<std::string> exportSubfolders, bool fullInAppExport);

    // ISamplesManager
    bool AddIndexerFolder(int indexer, const std::string& folder, int& outNode, int parentNode) override;
    bool FindIndexedFolder(const std::string& path, std::string& outFolder, std::string& outRelativePath,
                           int& outNode) override;
    Result ResolveSamplePath(const AudioSample& sample, std::string& outPath) override;
    bool SetIndexerFolder(int indexer, int node, const std::string& name, int parentNode) override;
    Result ApplySample(const AudioSample& sample, ParamIdType sampleParamId, bool storeSample,
                       std::string& outPath) override;
    Result LoadSample(const std::string& path, ParamIdType sampleParamId, bool setPathParameter) override;
    Result SetSamplePathParameter(const std::string& path, ParamIdType paramId) override;
    std::string GetSamplesFolder() override { return mSamplesFolder; }
    AudioSample GetSample(ParamIdType sampleParamId) override;
    const std::vector<ParamIdType>& GetSampleParameterIds() override { return mSampleParams; }
    const std::vector<std::string>& GetSampleExtensions() override { return mExtensions; }

    // IPresetManager::IListener
    void PresetManagerChangedNotification() override {}
    void CurrentPresetChangedNotification() override;

    // IParamListener
    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override;

    SampleExportDescription GetExportDescription() const;

    // The store pack's folder: its "Samples/<instrument>" folder becomes the
    // manager's extra samples folder, an entry of index 0 (added the first
    // time, replaced afterwards, and again after every preset load). Records
    // relative to this machine's samples folder and relative engine paths
    // that are not found there are looked for below it. An empty folder
    // stops the lookup there. Every sample is applied again unless
    // `applySamples` is false (a manager just created: the next preset load
    // applies them).
    void SetStorePackFolder(const std::string& folder, bool applySamples = true);

    // Lists the preset's sample files for a bundle and rewrites its records
    // to their places in the bundle. Only regular files (links resolved)
    // with one of the description's accepted extensions are listed.
    static void ExportPresetSamples(JuceVeloranLib::PresetData& preset, std::vector<ExportedFile>& files,
                                    const SampleExportDescription& description, const std::string& keyPrefix,
                                    bool inApp);
    // Decides where each bundle file goes below the samples folder, drops
    // files already present (same size and MD5) and rewrites the records.
    // Entries whose names would leave the samples folder, and those that are
    // no sample file the export would carry (another type, a hidden file),
    // are dropped: the number dropped so.
    static std::size_t ImportSamplesFromArchive(JuceVeloranLib::PresetData& preset, std::vector<ArchiveEntry>& entries,
                                                const SampleExportDescription& description,
                                                const std::string& keyPrefix, bool inApp);

    // The bundle import's handling of one preset's carried files: the files
    // its sample records claim get their place below the samples folder (and
    // that folder) for the import to write, and the records are rewritten;
    // the others are left in the list. Writes nothing; throws CException for
    // a file refused by ImportSamplesFromArchive or a name that leaves the
    // samples folder, which refuses the bundle.
    static void PlaceBundleSamples(JuceVeloranLib::PresetData& preset, std::vector<JuceVeloranLib::FileToImport>& files,
                                   const SampleExportDescription& description, bool inApp);

    // The bytes of a parameter's data; empty for -1, an unknown id or a float.
    std::string GetParamData(ParamId id) const;
    void SetParamData(ParamId id, const void* bytes, std::size_t size);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    int SamplePosition(ParamId id) const;
    int ProcessorPosition(ParamId id) const;
    bool SaveChain(int indexId);
    bool IsAcceptedExtension(const std::string& path) const;
    // Puts the extra folder into index 0 (the same entry once it has one).
    void PlaceExtraFolder();
    // The relative path below the extra folder when the file is there; empty otherwise.
    std::string FindInExtraFolder(const std::string& relative) const;
    void ApplyAllSamples();

    ActionComponent mComponent;
    ChangeSource mChangeSource = 0;
    FilePathIndexSet mIndexes;
    std::vector<ParamId> mIndexerParams;
    std::vector<ParamIdType> mSampleParams;
    std::vector<ParamId> mProcessorParams;
    std::vector<std::string> mExtensions{".wav"};
    std::vector<std::string> mExportSubfolders;
    std::vector<std::string> mIgnoreExportExt;
    std::vector<std::string> mIgnoreExportFolders;
    bool mFullInAppExport = false;
    std::string mSamplesFolder;
    std::string mExtraSamplesFolder;
    // The entry of index 0 that holds the extra folder; -1 before it is added.
    int mExtraEntry = -1;
    std::uint32_t mInstrumentId = 0;
    bool mBusy = false;
};

// "Kick.wav" with 2 gives "Kick_2.wav"; a name without extension just gets the suffix.
boost::filesystem::path MakeNumberedPath(const boost::filesystem::path& path, int n);
// The file is as long as size and its MD5 equals the stream's.
bool IsSameFileContent(const boost::filesystem::path& file, std::istream& content, std::uintmax_t size);
// Lower-case hexadecimal MD5 of what the stream holds, read in 8192-byte blocks.
std::string ComputeStreamMD5(std::istream& stream);
} // namespace Veloran::WrapperLib
