// Samples carried by a preset bundle, imported the way the component imports
// them: placed by the samples manager, written by the bundle import. A bundle
// that is refused leaves the samples folder as it was; one that is accepted
// writes every sample whole; nothing planted beside a sample is followed.

#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetArchive.h"
#include "juceveloranlib/src/Preset/PresetBundle.h"
#include "juceveloranlib/src/Preset/tests/Inside.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "wrapperlib/src/actions/SampleExportDescription.h"
#include "wrapperlib/src/actions/SamplesManager.h"
#include "wrapperlib/src/actions/testing/ImportedSamples.h"
#include "wrapperlib/src/actions/tests/SamplesTestSupport.h"
#include "ziptool/src/ZipFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using namespace Veloran;
using namespace Veloran::WrapperLib;
using JuceVeloranLib::FileToExport;
using JuceVeloranLib::FileToImport;
using JuceVeloranLib::PresetData;
using Veloran::WrapperLib::Testing::SamplesFolderFixture;

// Every file and folder below the folder, with the files' content and the
// links' targets: two equal snapshots mean nothing was added, changed or
// removed.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> found;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(folder, error)))
        return found;
    for (fs::recursive_directory_iterator it(folder, error), end; it != end; it.increment(error))
    {
        const std::string name = it->path().lexically_relative(folder).generic_string();
        if (it->is_symlink(error))
            found[name] = "link to " + fs::read_symlink(it->path(), error).string();
        else if (it->is_directory(error))
            found[name] = "folder";
        else
            found[name] = SamplesFolderFixture::ReadText(it->path());
    }
    return found;
}

// Bytes that differ along the file, so a short or shifted write shows.
std::string Pattern(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    unsigned state = seed;
    for (char& c : bytes)
    {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

// A preset of this instrument whose one sample parameter names `sample`
// below the samples folder, and the files the bundle carries with it.
struct BundlePreset
{
    std::string mPack;
    std::string mName;
    std::string mSample;
    std::vector<std::pair<std::string, std::string>> mFiles;
};

class BundleSamplesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mDescription.mSampleParams = {"s1"};
        mDescription.mSamplesFolder = mFolder.Samples();
        SamplesFolderFixture::WriteText(Sample("User/MyPack/kept.wav"), "the user's own");
        fs::create_directories(Sample("Factory/Dorer"));
    }

    std::string Sample(const std::string& relative) const { return mFolder.Samples() + "/" + relative; }
    fs::path BundlePath() const { return mFolder.Root() / "in.bundle"; }
    fs::path FilesFolder() const { return mFolder.Root() / "bundle_files"; }

    // Writes the bundle with Export, each carried file read from a source file.
    void MakeBundle(const std::vector<BundlePreset>& specs)
    {
        std::vector<PresetData> presets;
        for (const BundlePreset& spec : specs)
        {
            PresetData preset;
            preset.mId.mInstrumentIndex = JuceVeloranLib::OwnInstrumentIndex;
            preset.mId.mPackName = spec.mPack;
            preset.mId.mName = spec.mName;
            if (!spec.mSample.empty())
            {
                JuceVeloranLib::ISamplesManager::AudioSample sample(spec.mSample);
                sample.mIndexer = 0;
                sample.mFolderNode = 0;
                preset.mStringValues["s1"] = JuceVeloranLib::SaveAudioSample(sample);
            }
            presets.push_back(std::move(preset));
        }
        std::size_t index = 0;
        int source = 0;
        ASSERT_TRUE(JuceVeloranLib::Export(BundlePath(), presets, [&](PresetData&, std::vector<FileToExport>& files) {
            for (const auto& [path, content] : specs[index].mFiles)
            {
                const fs::path file = mFolder.Root() / "sources" / std::to_string(source++);
                SamplesFolderFixture::WriteText(file, content);
                files.push_back({file, path, {}});
            }
            ++index;
        }));
    }

    bool ImportBundle(std::vector<PresetData>& presets, const JuceVeloranLib::ImportCheck& check = {})
    {
        return JuceVeloranLib::Import(
            BundlePath(), presets,
            [this](PresetData& preset, std::vector<FileToImport>& files) {
                SamplesManager::PlaceBundleSamples(preset, files, mDescription, true);
            },
            FilesFolder(), check);
    }

    SamplesFolderFixture mFolder;
    SampleExportDescription mDescription;
};

// The first preset (in entry order) is harmless and would have been written
// before the refusal came; the bundle is refused as a whole.
TEST_F(BundleSamplesTest, ARefusedBundleLeavesTheSamplesFolderAsItWas)
{
    const BundlePreset good{"MyPack", "A good one", "User/MyPack/good.wav", {{"User/MyPack/good.wav", "RIFF good"}}};
    const BundlePreset side{"MyPack", "A side file", "", {{"Notes/read me.txt", "notes"}}};
    struct Case
    {
        const char* mLabel;
        BundlePreset mBad;
    };
    const std::vector<Case> cases = {
        {"unsafe preset name", {"MyPack", "Bad: name", "User/MyPack/b.wav", {{"User/MyPack/b.wav", "RIFF b"}}}},
        {"unsafe pack name", {"My|Pack", "Bad", "User/My|Pack/b.wav", {{"User/My|Pack/b.wav", "RIFF b"}}}},
        {"sample name leaves the folder", {"MyPack", "Bad", "../../b.wav", {{"../../b.wav", "RIFF b"}}}},
        {"dotfile sample", {"MyPack", "Bad", "User/MyPack/.b.wav", {{"User/MyPack/.b.wav", "RIFF b"}}}},
        {"dotfile named like a type", {"MyPack", "Bad", "User/MyPack/.wav", {{"User/MyPack/.wav", "RIFF b"}}}},
        {"script as sample", {"MyPack", "Bad", "User/MyPack/b.sh", {{"User/MyPack/b.sh", "#!/bin/sh"}}}},
        {"no type", {"MyPack", "Bad", "User/MyPack/bashrc", {{"User/MyPack/bashrc", "alias"}}}},
        {"type in the middle", {"MyPack", "Bad", "User/MyPack/b.wav.desktop", {{"User/MyPack/b.wav.desktop", "x"}}}},
        {"side file leaves the folder", {"MyPack", "Bad", "", {{"../outside/x", "x"}}}},
        {"side file over another", {"MyPack", "Bad", "", {{"Notes/read me.txt", "other notes"}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        std::error_code ignored;
        fs::remove_all(FilesFolder(), ignored);
        const auto samplesBefore = Snapshot(mFolder.Samples());
        MakeBundle({good, side, c.mBad});
        std::vector<PresetData> presets;
        // The check the browser passes: names that are no file names refuse.
        EXPECT_FALSE(ImportBundle(presets, [](const PresetData& preset) {
            for (const std::string& name : {preset.mId.mPackName, preset.mId.mName})
                if (name.find_first_of(":|") != std::string::npos)
                    return false;
            return true;
        }));
        EXPECT_EQ(Snapshot(mFolder.Samples()), samplesBefore);
        EXPECT_TRUE(Snapshot(FilesFolder()).empty());
        EXPECT_FALSE(fs::exists(mFolder.Root() / "outside"));
    }
}

// Failures found only once earlier presets' samples are written (one of
// them in a pack folder of its own): what was written is removed again.
TEST_F(BundleSamplesTest, AFailureAfterWritingRemovesWhatWasWritten)
{
    const auto samplesBefore = Snapshot(mFolder.Samples());
    // With `cut`, the file list ends inside the sample's bytes.
    auto entry = [](const std::string& pack, const std::string& name, bool cut = false) {
        PresetData preset;
        preset.mId.mInstrumentIndex = JuceVeloranLib::OwnInstrumentIndex;
        preset.mId.mPackName = pack;
        preset.mId.mName = name;
        JuceVeloranLib::ISamplesManager::AudioSample sample("User/" + pack + "/" + name + ".wav");
        sample.mIndexer = 0;
        sample.mFolderNode = 0;
        preset.mStringValues["s1"] = JuceVeloranLib::SaveAudioSample(sample);
        std::ostringstream text;
        JuceVeloranLib::WritePresetDataToStream(text, preset);
        JuceVeloranLib::WriteFilesToImport(
            text, {{"Notes/" + name, name, {}}, {"User/" + pack + "/" + name + ".wav", "RIFF " + name, {}}});
        const std::string whole = text.str();
        return cut ? whole.substr(0, whole.size() - 3) : whole;
    };
    struct Case
    {
        const char* mLabel;
        std::string mLast;
        int mRefuseAtCall;
    };
    const std::vector<Case> cases = {
        {"a file list cut short", entry("MyPack", "c", true), 0},
        {"a sample refused", entry("MyPack", "c"), 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        {
            zip::ZipFile zip;
            const std::vector<std::pair<std::string, std::string>> entries = {
                {"a", entry("MyPack", "a")}, {"b", entry("New Pack", "b")}, {"c", c.mLast}};
            for (const auto& [name, content] : entries)
            {
                std::istringstream in(content);
                ASSERT_TRUE(zip.AddFile(name, in));
            }
            ASSERT_TRUE(zip.WriteToFile(BundlePath().string()));
        }
        int calls = 0;
        std::vector<std::string> seen;
        std::vector<PresetData> presets;
        const bool clean = JuceVeloranLib::Import(
            BundlePath(), presets,
            [&](PresetData& preset, std::vector<FileToImport>& files) {
                // The samples of the presets before are in place by now.
                for (const std::string& name : seen)
                    EXPECT_TRUE(fs::exists(Sample(name))) << name;
                seen.push_back("User/" + preset.mId.mPackName + "/" + preset.mId.mName + ".wav");
                SampleExportDescription description = mDescription;
                if (++calls == c.mRefuseAtCall)
                    description.mAcceptedExtensions = {".aif"};
                SamplesManager::PlaceBundleSamples(preset, files, description, true);
            },
            FilesFolder());
        EXPECT_FALSE(clean);
        EXPECT_EQ(calls, 3);
        EXPECT_EQ(Snapshot(mFolder.Samples()), samplesBefore);
        EXPECT_TRUE(Snapshot(FilesFolder()).empty());
    }
}

// The third preset is refused once the first two wrote their files, the
// second into subfolders of folders the first one made: every folder the
// import made goes again.
TEST_F(BundleSamplesTest, AFailureRemovesTheSubfoldersOfEarlierFoldersToo)
{
    // A samples folder with nothing of the user's in it yet.
    std::error_code ignored;
    fs::remove_all(Sample("User"), ignored);
    fs::remove_all(FilesFolder(), ignored);
    const auto samplesBefore = Snapshot(mFolder.Samples());
    // In entry order: A makes User/ and User/Deep/, B User/Other/; A makes
    // Notes/Deep/, B Notes/Deep/Sub/.
    MakeBundle({{"Deep", "A", "User/Deep/a.wav", {{"User/Deep/a.wav", "RIFF a"}, {"Notes/Deep/a.txt", "a"}}},
                {"Other", "B", "User/Other/b.wav", {{"User/Other/b.wav", "RIFF b"}, {"Notes/Deep/Sub/b.txt", "b"}}},
                {"Other", "C", "", {{"../outside/c", "c"}}}});
    std::vector<std::string> written;
    std::vector<PresetData> presets;
    EXPECT_FALSE(JuceVeloranLib::Import(
        BundlePath(), presets,
        [&](PresetData& preset, std::vector<FileToImport>& files) {
            // The files of the presets before are in place by now.
            for (const std::string& path : written)
                EXPECT_TRUE(fs::exists(path)) << path;
            SamplesManager::PlaceBundleSamples(preset, files, mDescription, true);
            for (const FileToImport& file : files)
                written.push_back(((file.mFolder.empty() ? FilesFolder() : file.mFolder) / file.mPath).string());
        },
        FilesFolder()));
    EXPECT_EQ(written.size(), 4u);
    EXPECT_EQ(Snapshot(mFolder.Samples()), samplesBefore);
    EXPECT_FALSE(fs::exists(FilesFolder()));
    EXPECT_FALSE(fs::exists(mFolder.Root() / "outside"));
}

TEST_F(BundleSamplesTest, AnAcceptedBundleWritesEverySampleWhole)
{
    const std::string a = Pattern(3u << 20, 1);
    const std::string b = Pattern(70001, 2);
    const std::string notes = Pattern(5000, 3);
    // The user's own file of b's name stays; b takes the first free number.
    SamplesFolderFixture::WriteText(Sample("User/MyPack/b.wav"), "the user's b");
    MakeBundle({{"MyPack", "A", "User/MyPack/a.wav", {{"User/MyPack/a.wav", a}, {"Notes/notes.bin", notes}}},
                {"MyPack", "B", "User/MyPack/b.wav", {{"User/MyPack/b.wav", b}}},
                {"MyPack", "Same as A", "User/MyPack/a.wav", {{"User/MyPack/a.wav", a}}}});
    std::vector<PresetData> presets;
    ASSERT_TRUE(ImportBundle(presets));
    ASSERT_EQ(presets.size(), 3u);
    EXPECT_EQ(SamplesFolderFixture::ReadText(Sample("User/MyPack/a.wav")), a);
    EXPECT_EQ(SamplesFolderFixture::ReadText(Sample("User/MyPack/b_1.wav")), b);
    EXPECT_EQ(SamplesFolderFixture::ReadText(Sample("User/MyPack/b.wav")), "the user's b");
    EXPECT_EQ(SamplesFolderFixture::ReadText(FilesFolder() / "Notes/notes.bin"), notes);
    const std::vector<std::string> records = {"User/MyPack/a.wav", "User/MyPack/b_1.wav", "User/MyPack/a.wav"};
    for (std::size_t i = 0; i < presets.size(); ++i)
        EXPECT_EQ(JuceVeloranLib::LoadAudioSample(presets[i].mStringValues["s1"]).GetPath(), records[i]) << i;
    // Nothing but the samples: no temporary file is left beside them.
    EXPECT_EQ(Snapshot(Sample("User/MyPack")).size(), 4u);
}

// The sample's temporary file is made afresh: links planted at every name a
// writer can pick (its old fixed name, every numbered one of the next write)
// point at the user's files, which are neither followed nor truncated; the
// write that finds every name taken fails, the next one takes names past
// them; an existing sample is never replaced.
TEST_F(BundleSamplesTest, LinksPlantedAtTheTemporaryNameAreNotFollowed)
{
    using Numbers = JuceVeloranLib::TemporaryFileNumbers;
    const std::string target = Sample("User/MyPack/x.wav");
    const fs::path victims = mFolder.Root() / "victims";
    std::vector<fs::path> planted = {target + ".import" + std::to_string(::getpid())};
    const unsigned next = Veloran::TestAccess<Numbers>::Next();
    for (unsigned i = 0; i < Numbers::kAttempts; ++i)
        planted.push_back(
            Sample("User/MyPack/.x.wav.tmp" + std::to_string(::getpid()) + "_" + std::to_string(next + i)));
    for (std::size_t i = 0; i < planted.size(); ++i)
    {
        const fs::path victim = victims / std::to_string(i);
        SamplesFolderFixture::WriteText(victim, "the user's file");
        fs::create_symlink(victim, planted[i]);
    }
    const auto untouched = [&] {
        for (std::size_t i = 0; i < planted.size(); ++i)
        {
            EXPECT_TRUE(fs::is_symlink(planted[i])) << planted[i];
            EXPECT_EQ(SamplesFolderFixture::ReadText(victims / std::to_string(i)), "the user's file") << i;
        }
    };
    const std::string content = Pattern(100000, 4);
    std::vector<std::string> errors;
    EXPECT_EQ(Veloran::WrapperLib::WriteImportedEntries({{target, content}}, mFolder.Samples(), &errors), 0u);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    untouched();

    errors.clear();
    EXPECT_EQ(Veloran::WrapperLib::WriteImportedEntries({{target, content}}, mFolder.Samples(), &errors), 1u);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(SamplesFolderFixture::ReadText(target), content);
    untouched();
    errors.clear();
    EXPECT_EQ(Veloran::WrapperLib::WriteImportedEntries({{Sample("User/MyPack/kept.wav"), content}}, mFolder.Samples(),
                                                        &errors),
              0u);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(SamplesFolderFixture::ReadText(Sample("User/MyPack/kept.wav")), "the user's own");
}
} // namespace
