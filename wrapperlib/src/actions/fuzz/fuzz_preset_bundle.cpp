// A preset bundle imported as the plug-in imports one: its samples placed by
// the samples manager, its side files under a files folder, all written by
// the import. The input names the entries and the harness zips them (so the
// CRCs always match and the entries themselves are fuzzed):
//
//   <lines "path=content": files in the samples folder before the import>
//   @@@ <entry name>
//   <entry content: a preset archive, optionally followed by a file list>
//   @@@ <next entry name>
//   ...
//
// Nothing may land outside the two folders or through a link, an import
// that is not clean leaves both folders as they were, and only sample files
// reach the samples folder. The entries are also placed and written
// directly, entry by entry, into a folder of their own. What each input
// wrote is kept for the test that runs the seeds.
#include "juceveloranlib/src/Preset/PresetArchive.h"
#include "juceveloranlib/src/Preset/PresetBundle.h"
#include "wrapperlib/src/actions/SampleExportDescription.h"
#include "wrapperlib/src/actions/SamplesManager.h"
#include "wrapperlib/src/actions/fuzz/PresetBundleFuzz.h"
#include "wrapperlib/src/actions/testing/ImportedSamples.h"
#include "ziptool/src/ZipFile.h"

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

using namespace Veloran;
using namespace Veloran::JuceVeloranLib;
using Veloran::WrapperLib::SampleExportDescription;
using Veloran::WrapperLib::SamplesManager;
namespace fs = std::filesystem;

namespace
{
constexpr const char* kEntryMark = "\n@@@ ";

Veloran::WrapperLib::Testing::PresetBundleFuzzRun sLastRun;

// A fresh folder for the run, removed when the fuzzer ends.
class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& name)
    {
        std::string pattern = (fs::temp_directory_path() / (name + "_XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        mPath = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(mPath, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return mPath; }

private:
    fs::path mPath;
};

bool IsBelow(const fs::path& path, const fs::path& root)
{
    const fs::path relative = path.lexically_normal().lexically_relative(root.lexically_normal());
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file, folder and link below the folder, with the files' content;
// aborts on anything that is a link or lies outside it.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> found;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(folder, error)))
        return found;
    for (fs::recursive_directory_iterator it(folder, error), end; it != end; it.increment(error))
    {
        if (!IsBelow(it->path(), folder) || it->is_symlink(error))
            std::abort();
        const std::string name = it->path().lexically_relative(folder).generic_string();
        found[name] = it->is_directory(error) ? std::string("folder") : "file " + ReadText(it->path());
    }
    return found;
}

// Only sample files (".wav", no hidden file) are added to the samples folder.
void CheckOnlySamplesAdded(const std::map<std::string, std::string>& before,
                           const std::map<std::string, std::string>& after)
{
    for (const auto& [name, content] : after)
    {
        if (before.count(name) != 0 || content == "folder")
            continue;
        const fs::path file(name);
        const std::string leaf = file.filename().string();
        if (leaf.empty() || leaf.front() == '.' || file.extension() != ".wav")
            std::abort();
    }
}

// The files that are in `after` and not in `before`.
std::size_t CountAddedFiles(const std::map<std::string, std::string>& before,
                            const std::map<std::string, std::string>& after)
{
    std::size_t added = 0;
    for (const auto& [name, content] : after)
        if (content != "folder" && before.count(name) == 0)
            ++added;
    return added;
}

// The prelude's files, placed below the samples folder when their names stay there.
void PlaceExisting(const std::string& prelude, const fs::path& samples)
{
    std::istringstream lines(prelude);
    for (std::string line; std::getline(lines, line);)
    {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0)
            continue;
        const fs::path target = ResolveImportPath(samples, line.substr(0, equals));
        if (target.empty())
            continue;
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        if (!error && !fs::exists(fs::symlink_status(target, error)))
            std::ofstream(target, std::ios::binary) << line.substr(equals + 1);
    }
}

// The entries named by the input, in order; the text before the first mark
// is the prelude.
std::vector<std::pair<std::string, std::string>> SplitEntries(const std::string& bytes, std::string& prelude)
{
    std::vector<std::pair<std::string, std::string>> entries;
    const std::string mark = kEntryMark;
    std::size_t at = bytes.find(mark);
    prelude = bytes.substr(0, at);
    while (at != std::string::npos)
    {
        const std::size_t nameStart = at + mark.size();
        const std::size_t nameEnd = bytes.find('\n', nameStart);
        if (nameEnd == std::string::npos)
            break;
        const std::size_t next = bytes.find(mark, nameEnd);
        entries.emplace_back(
            bytes.substr(nameStart, nameEnd - nameStart),
            bytes.substr(nameEnd + 1, next == std::string::npos ? std::string::npos : next - nameEnd - 1));
        at = next;
    }
    return entries;
}

// Each entry's preset and carried files handed straight to the samples
// manager and written into a folder of their own.
void PlaceDirectly(const std::vector<std::pair<std::string, std::string>>& entries,
                   const SampleExportDescription& description)
{
    for (const auto& [name, content] : entries)
    {
        PresetData preset;
        std::vector<FileToImport> files;
        try
        {
            std::istringstream in(content);
            ReadPresetDataFromArchive(preset, in);
            const std::streamoff end = in.tellg();
            if (end > 0 && static_cast<std::size_t>(end) + 1 < content.size())
            {
                std::istringstream rest(content.substr(static_cast<std::size_t>(end)));
                ReadFilesToImport(rest, files);
            }
        }
        catch (const std::exception&)
        {}
        std::vector<SamplesManager::ArchiveEntry> archive;
        for (FileToImport& file : files)
            archive.push_back({file.mPath.generic_string(), std::move(file.mContent)});
        try
        {
            SamplesManager::ImportSamplesFromArchive(preset, archive, description, std::string(), true);
        }
        catch (const std::exception&)
        {}
        std::vector<std::string> errors;
        Veloran::WrapperLib::WriteImportedEntries(archive, description.mSamplesFolder, &errors);
    }
}
} // namespace

Veloran::WrapperLib::Testing::PresetBundleFuzzRun Veloran::WrapperLib::Testing::LastPresetBundleFuzzRun()
{
    return sLastRun;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    static const ScratchFolder scratch("fuzz_preset_bundle");
    const fs::path& base = scratch.Path();
    const fs::path samples = base / "samples";
    const fs::path files = base / "files";
    const fs::path direct = base / "direct";
    std::error_code ignored;
    for (const fs::path& folder : {samples, files, direct})
    {
        fs::remove_all(folder, ignored);
        fs::create_directories(folder);
    }

    const fs::path resolved = ResolveImportPath(files, bytes.substr(0, bytes.find('\n')));
    if (!resolved.empty() && !IsBelow(resolved, files))
        std::abort();

    std::string prelude;
    const std::vector<std::pair<std::string, std::string>> entries = SplitEntries(bytes, prelude);
    PlaceExisting(prelude, samples);
    {
        zip::ZipFile zip;
        for (const auto& [name, content] : entries)
        {
            std::istringstream in(content);
            zip.AddFile(name, in, 0);
        }
        // No flush to the disk: the runs stay fast.
        std::ofstream out(base / "in.bundle", std::ios::binary | std::ios::trunc);
        zip.Write(out);
        if (!out)
            std::abort();
    }

    SampleExportDescription description;
    description.mSampleParams = {"Sample", "Other Sample"};
    description.mExportSubfolders = {"Recorded"};
    description.mSamplesFolder = samples.string();
    const auto samplesBefore = Snapshot(samples);
    std::vector<PresetData> presets;
    bool clean = false;
    try
    {
        clean = Import(
            base / "in.bundle", presets,
            [&description](PresetData& preset, std::vector<FileToImport>& carried) {
                SamplesManager::PlaceBundleSamples(preset, carried, description, true);
            },
            files, [](const PresetData& preset) { return preset.mId.mName.front() != '.'; });
    }
    catch (const std::exception&)
    {}
    const auto samplesAfter = Snapshot(samples);
    const auto filesAfter = Snapshot(files);
    if (!clean && (samplesAfter != samplesBefore || !filesAfter.empty()))
        std::abort();
    CheckOnlySamplesAdded(samplesBefore, samplesAfter);

    description.mSamplesFolder = direct.string();
    PlaceDirectly(entries, description);
    const auto directAfter = Snapshot(direct);
    CheckOnlySamplesAdded({}, directAfter);

    sLastRun = {clean, CountAddedFiles(samplesBefore, samplesAfter), CountAddedFiles({}, filesAfter),
                CountAddedFiles({}, directAfter)};

    for (const fs::directory_entry& entry : fs::directory_iterator(base))
    {
        const fs::path name = entry.path().filename();
        if (name != "in.bundle" && name != "samples" && name != "files" && name != "direct")
            std::abort();
    }
    return 0;
}
