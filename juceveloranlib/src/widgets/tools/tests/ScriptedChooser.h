#pragma once

// A file navigator's chooser for tests: it remembers how it was opened and,
// as the system's asynchronous one does, answers later, with what the test says.

#include "juceveloranlib/src/widgets/tools/FileNavigator.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib::Testing
{
class ScriptedChooser : public IFileDialogRunner
{
public:
    struct Opened
    {
        Mode mMode;
        std::string mTitle;
        std::string mStart;
        std::string mWildcard;
    };
    void Run(Mode mode, const juce::String& title, const juce::File& start, const juce::String& wildcard,
             Done done) override
    {
        mOpened.push_back({mode, title.toStdString(), start.getFullPathName().toStdString(), wildcard.toStdString()});
        mDone = std::move(done);
    }
    // False when the chooser is not open.
    bool Answer(const std::vector<std::filesystem::path>& paths)
    {
        if (!mDone)
            return false;
        juce::Array<juce::File> files;
        for (const std::filesystem::path& path : paths)
            files.add(juce::File(juce::String(path.string())));
        Done done = std::move(mDone);
        mDone = nullptr;
        done(files);
        return true;
    }
    std::vector<Opened> mOpened;
    Done mDone;
};
} // namespace Veloran::JuceVeloranLib::Testing
