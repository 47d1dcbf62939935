/*
 * Stands in for a samples manager in tests by keeping its state in public members that a test can
 * set and inspect. LoadSample notes the path and stores a record, which GetSample returns and
 * ResolveSamplePath checks against the disk. No listener is notified by these overrides, and the
 * indexer calls return false without writing their outputs.
 */
#pragma once

// The samples manager's side the editor's views use, over a folder of the
// test's own: its folder, and the loads it was asked for.

#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace SamplesTest
{
class FolderSamplesManager : public Veloran::JuceVeloranLib::ISamplesManager
{
public:
    explicit FolderSamplesManager(std::string folder, std::vector<ParamIdType> ids = {})
        : mFolder(std::move(folder)), mIds(std::move(ids))
    {}
    bool AddIndexerFolder(int, const std::string&, int&, int) override { return false; }
    bool FindIndexedFolder(const std::string&, std::string&, std::string&, int&) override { return false; }
    // Looks at the path text only, not at mIndexer or mFolderNode. out receives the path even when
    // the file is missing.
    Result ResolveSamplePath(const AudioSample& sample, std::string& out) override
    {
        out = sample.GetPath();
        std::error_code error;
        return out.empty() ? kEmptySample : std::filesystem::exists(out, error) ? kSuccess : kFileNotFound;
    }
    bool SetIndexerFolder(int, int, const std::string&, int) override { return false; }
    Result ApplySample(const AudioSample&, ParamIdType, bool, std::string&) override { return kSuccess; }
    // An empty path is noted and stored too, before kEmptySample is returned. mLoads keeps the
    // whole text, while the record holds at most 255 bytes of it.
    Result LoadSample(const std::string& path, ParamIdType id, bool) override
    {
        mLoads.push_back(path);
        mSamples[id] = AudioSample(path);
        return path.empty() ? kEmptySample : kSuccess;
    }
    Result SetSamplePathParameter(const std::string&, ParamIdType) override { return kSuccess; }
    std::string GetSamplesFolder() override { return mFolder; }
    // operator[] adds an empty record for an id not loaded yet, so asking also enlarges mSamples.
    AudioSample GetSample(ParamIdType id) override { return mSamples[id]; }
    const std::vector<ParamIdType>& GetSampleParameterIds() override { return mIds; }
    const std::vector<std::string>& GetSampleExtensions() override { return mExtensions; }

    std::string mFolder;
    std::vector<std::string> mLoads;
    std::map<ParamIdType, AudioSample> mSamples;
    std::vector<ParamIdType> mIds;
    std::vector<std::string> mExtensions{".wav"};
};
} // namespace SamplesTest
