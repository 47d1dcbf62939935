/*
 * Gives the MIDI tests a host backed by a map of parameters, a folder on disk for definition files
 * and the XML frame around their content. Resolver turns the names in a definition into ids, and
 * the manager's later questions by id are answered through Find. Registrations are recorded, so a
 * test can compare what was taken with what was given back.
 */
#pragma once

#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Midi/tests/RecordingMidiOutputBackend.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Veloran::WrapperLib::Testing
{
// Parameters by name: id, item count, discrete flag, value.
class FakeMidiHost : public IOutputMidiHost
{
public:
    struct Param
    {
        int mId = 0;
        int mNbItems = 0;
        bool mDiscrete = false;
        float mValue = 0.0f;
    };

    // Two continuous parameters without items and two discrete ones with 4 and 3 items, so both
    // kinds are at hand.
    FakeMidiHost()
    {
        mParams["Volume"] = {1, 0, false, 0.25f};
        mParams["Cutoff"] = {2, 0, false, 0.5f};
        mParams["Mode"] = {3, 4, true, 1.0f};
        mParams["Wave"] = {4, 3, true, 0.0f};
    }

    std::string GetControllerPreference() override { return mPreference; }
    void SetControllerPreference(const std::string& name) override { mPreference = name; }
    int GetParamNbItems(ParamId id) override { return Find(id).mNbItems; }
    bool IsParamDiscrete(ParamId id) override { return Find(id).mDiscrete; }
    float GetParamValue(ParamId id) override { return Find(id).mValue; }
    bool RegisterParamListener(ParamId id, IParamListener*) override
    {
        // Only mMissing decides: an id listed there fails even if mParams has it, and any other id
        // is accepted.
        if (mMissing.count(id) != 0)
            return false;
        mRegistered.insert(id);
        return true;
    }
    void UnregisterParamListener(ParamId id, IParamListener*) override
    {
        // The list keeps repeats that the set would hide, so unregistering an id twice shows up.
        mUnregisterCalls.push_back(id);
        mRegistered.erase(id);
    }

    ParamNameResolver Resolver()
    {
        // Looks in the map at each call, so parameters added later are found; the host must
        // outlive the resolver.
        return [this](const std::string& name) {
            const auto it = mParams.find(name);
            return it == mParams.end() ? -1 : it->second.mId;
        };
    }

    // The map is keyed by name, so an id needs a search. An unknown id throws, for the item count
    // and discrete flag as well as the value.
    const Param& Find(ParamId id)
    {
        for (const auto& entry : mParams)
            if (entry.second.mId == static_cast<int>(id))
                return entry.second;
        throw std::runtime_error("no parameter " + std::to_string(id));
    }

    std::map<std::string, Param> mParams;
    std::string mPreference;
    std::set<ParamId> mRegistered;
    // Parameters the host does not have: registering them fails.
    std::set<ParamId> mMissing;
    std::vector<ParamId> mUnregisterCalls;
};

class TempFolder
{
public:
    TempFolder()
    {
        // Null outside a running test, so create the folder within one.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep parallel runs apart, but two folders in one test would
        // share a path, the second emptying the first.
        mPath = std::filesystem::temp_directory_path() / ("veloran_midi_" + std::string(info->test_suite_name()) + "_" +
                                                          info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
    }
    ~TempFolder() { std::filesystem::remove_all(mPath); }

    std::string Write(const std::string& name, const std::string& text) const
    {
        const auto path = mPath / name;
        // Binary mode writes line breaks unchanged; the stream closes on return, so the file is
        // complete when the caller gets its path.
        std::ofstream out(path, std::ios::binary);
        out << text;
        return path.string();
    }
    // Creates nothing, so it can also name a file that doesn't exist.
    std::string Path(const std::string& name) const { return (mPath / name).string(); }

private:
    std::filesystem::path mPath;
};

inline std::string Root(const std::string& body)
{
    // The body goes in unescaped and must be well-formed XML unless a test wants a parse error.
    return "<?xml version=\"1.0\"?>\n<rootnode>\n" + body + "</rootnode>\n";
}
} // namespace Veloran::WrapperLib::Testing
