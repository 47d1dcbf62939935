#include "updatemanager/src/app/UpdaterApplication.h"

#include "basictools/Log.h"
#include "updatemanager/src/app/CommandLine.h"
#include "updatemanager/src/app/Relaunch.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>

namespace Veloran::Updater
{
namespace
{
// Every desktop window takes the new default look.
void TellDesktopLookAndFeelChanged()
{
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (juce::Component* component = desktop.getComponent(i))
            component->sendLookAndFeelChange();
}
} // namespace

RunOutcome& ProcessOutcome()
{
    static RunOutcome outcome;
    return outcome;
}

JUCEUpdaterApplication::~JUCEUpdaterApplication()
{
    mLookAndFeel.reset();
    mMainWindow.reset();
}

void JUCEUpdaterApplication::initialise(const juce::String&)
{
    RunOutcome& outcome = ProcessOutcome();
    const std::optional<CommandLine> commandLine = ParseCommandLine(outcome.arguments);
    if (!commandLine)
    {
        std::cout << kUsageText << std::flush;
        outcome.exitCode = 1;
        setApplicationReturnValue(1);
        quit();
        return;
    }
    outcome.relaunchArguments = commandLine->relaunchArguments;

    // Before any window, so that the window's close button is made by it.
    mLookAndFeel = std::make_unique<UpdaterLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel(mLookAndFeel.get());
    juce::Typeface::clearTypefaceCache();
    TellDesktopLookAndFeelChanged();

    mMainWindow = std::make_unique<UpdaterWindow>(commandLine->sku, commandLine->server, commandLine->affinity);
    mMainWindow->Start();
}

void JUCEUpdaterApplication::shutdown()
{
    RunOutcome& outcome = ProcessOutcome();
    if (mMainWindow != nullptr)
    {
        // The window goes at once; the session may still finish a request.
        mMainWindow->setVisible(false);
        // Nothing decides anything once the window has been read.
        mMainWindow->Stop();
        if (mMainWindow->StartFailed())
            outcome.exitCode = 1;
        outcome.relaunch = mMainWindow->RelaunchProduct();
        if (!mMainWindow->UpdateCompleted() && !outcome.relaunchArguments.empty())
            outcome.relaunchArguments.emplace_back(kDisableAutoUpdate);
    }
    mMainWindow.reset();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    TellDesktopLookAndFeelChanged();
    setApplicationReturnValue(outcome.exitCode);
}

juce::JUCEApplicationBase* CreateUpdaterApplication()
{
    return new JUCEUpdaterApplication();
}

int FinishRun(RunOutcome& outcome)
{
    if (outcome.relaunch && !outcome.relaunchArguments.empty())
    {
        const std::string program = RelaunchProgramFile(outcome.relaunchArguments.front());
        std::cout << std::flush;
        std::fflush(nullptr);
        std::string error;
        if (StartProcess(program, RelaunchArgumentVector(outcome.relaunchArguments), error))
            ::_exit(0);
        VLOG("update_manager", kLogError, "Could not start ", program, " again: ", error);
        return 1;
    }
    CSingleton<CLog>::GetInstance();
    CSingleton<CLog>::DestroyInstance();
    return outcome.exitCode;
}
} // namespace Veloran::Updater
