#pragma once

// A samples manager for a gallery page: a folder of the test's own, and the
// samples that loads give each sample parameter, kept as given.

#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"

#include <map>
#include <string>
#include <vector>

namespace GalleryTest
{
// The samples folder of the page; loads are taken and kept.
class PageSamplesManager final : public Veloran::JuceVeloranLib::ISamplesManager
{
public:
    explicit PageSamplesManager(std::string folder) : mFolder(std::move(folder)) {}
    bool AddIndexerFolder(int, const std::string&, int&, int) override { return false; }
    bool FindIndexedFolder(const std::string&, std::string&, std::string&, int&) override { return false; }
    Result ResolveSamplePath(const AudioSample& sample, std::string& out) override
    {
        out = sample.GetPath();
        return out.empty() ? kEmptySample : kSuccess;
    }
    bool SetIndexerFolder(int, int, const std::string&, int) override { return false; }
    Result ApplySample(const AudioSample&, ParamIdType, bool, std::string&) override { return kSuccess; }
    Result LoadSample(const std::string& path, ParamIdType id, bool) override
    {
        mSamples[id] = AudioSample(path);
        return path.empty() ? kEmptySample : kSuccess;
    }
    Result SetSamplePathParameter(const std::string&, ParamIdType) override { return kSuccess; }
    std::string GetSamplesFolder() override { return mFolder; }
    AudioSample GetSample(ParamIdType id) override { return mSamples[id]; }
    const std::vector<ParamIdType>& GetSampleParameterIds() override { return mIds; }
    const std::vector<std::string>& GetSampleExtensions() override { return mExtensions; }

    std::string mFolder;
    std::map<ParamIdType, AudioSample> mSamples;
    std::vector<ParamIdType> mIds;
    std::vector<std::string> mExtensions{".wav"};
};
} // namespace GalleryTest
