/*
 * Holds the two process-wide functions through which a file or a folder is asked for. Each is
 * built on the first call of its getter and returned by reference, so assigning to the result
 * replaces the dialog for later callers. A run returns as soon as the dialog is launched, and the
 * answer arrives through done.
 */
#include "juceveloranlib/src/buttons/FileChooserRunner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Veloran::JuceVeloranLib
{
FileChooserRunner& GetFileChooserRunner()
{
    static FileChooserRunner runner = [](const std::string& title, const std::string& initialPath,
                                         const std::string& pattern, bool save, std::function<void(std::string)> done) {
        auto dialog = std::make_shared<juce::FileChooser>(juce::String::fromUTF8(title.c_str()),
                                                          juce::File(juce::String::fromUTF8(initialPath.c_str())),
                                                          juce::String::fromUTF8(pattern.c_str()));
        // Multiple selection is not among the flags, so the first result is the whole answer. The
        // overwrite warning goes with saving only.
        const int flags =
            juce::FileBrowserComponent::canSelectFiles |
            (save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                  : juce::FileBrowserComponent::openMode);
        // The chooser lives until its answer has been handed on.
        dialog->launchAsync(flags, [dialog, done = std::move(done)](const juce::FileChooser& chosen) {
            const juce::Array<juce::File> files = chosen.getResults();
            // A cancelled dialog gives no results, which done receives as an empty string.
            done(files.isEmpty() ? std::string() : files.getFirst().getFullPathName().toStdString());
        });
    };
    return runner;
}

FolderChooserRunner& GetFolderChooserRunner()
{
    static FolderChooserRunner runner = [](const std::string& title, const std::string& initialPath,
                                           std::function<void(std::string)> done) {
        auto dialog = std::make_shared<juce::FileChooser>(juce::String::fromUTF8(title.c_str()),
                                                          juce::File(juce::String::fromUTF8(initialPath.c_str())), "*");
        // Only directories can be selected here, so the "*" pattern leaves the choice open. As
        // above, the callback's copy of dialog keeps the chooser alive after this function
        // returns.
        dialog->launchAsync(juce::FileBrowserComponent::canSelectDirectories | juce::FileBrowserComponent::openMode,
                            [dialog, done = std::move(done)](const juce::FileChooser& chosen) {
                                const juce::Array<juce::File> folders = chosen.getResults();
                                done(folders.isEmpty() ? std::string()
                                                       : folders.getFirst().getFullPathName().toStdString());
                            });
    };
    return runner;
}
} // namespace Veloran::JuceVeloranLib
