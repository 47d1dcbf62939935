#pragma once

#include "updatemanager/src/app/UpdaterLookAndFeel.h"
#include "updatemanager/src/app/UpdaterWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Veloran::Updater
{
// What a run leaves for after the toolkit has ended: the product's command
// line, whether to start it again, and the exit code.
struct RunOutcome
{
    std::vector<std::string> arguments;
    std::vector<std::string> relaunchArguments;
    bool relaunch = false;
    int exitCode = 0;
};

// The process's one outcome, filled by the entry point and the application.
RunOutcome& ProcessOutcome();

// The updater's application object.
class JUCEUpdaterApplication : public juce::JUCEApplication
{
public:
    JUCEUpdaterApplication() = default;
    ~JUCEUpdaterApplication() override;

    const juce::String getApplicationName() override { return "Updater"; }
    const juce::String getApplicationVersion() override { return "2.5.0.2193"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    // The toolkit's text of the command line is not used: the arguments come
    // from the entry point as the system gave them.
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted(const juce::String&) override {}
    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<UpdaterWindow> mMainWindow;
    std::unique_ptr<UpdaterLookAndFeel> mLookAndFeel;
};

juce::JUCEApplicationBase* CreateUpdaterApplication();

// After the toolkit has ended: starts the product again when that was decided
// (the process then ends at once with 0, or returns 1 when it cannot start
// it), else ends the logger. Returns the exit code.
int FinishRun(RunOutcome& outcome);
} // namespace Veloran::Updater
