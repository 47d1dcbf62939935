#include "updatemanager/src/app/UpdaterApplication.h"
#include "updatemanager/src/app/UpdaterSettings.h"

int main(int argc, char* argv[])
{
    Veloran::Updater::RunOutcome& outcome = Veloran::Updater::ProcessOutcome();
    for (int i = 1; i < argc; ++i)
        outcome.arguments.emplace_back(argv[i]);
    Veloran::Updater::InitUpdaterLog();

    juce::JUCEApplicationBase::createInstance = &Veloran::Updater::CreateUpdaterApplication;
    juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
    return Veloran::Updater::FinishRun(outcome);
}
