#pragma once

#include <functional>
#include <string>

namespace Veloran::JuceVeloranLib
{
// Asks for one file without waiting; done gets the full path, or the empty
// text when the user cancelled, on the message thread. save: a file to write
// (with a warning before overwriting); initialPath is a folder or a default
// file. Tests replace it, as they do the menu runner.
using FileChooserRunner =
    std::function<void(const std::string& title, const std::string& initialPath, const std::string& pattern, bool save,
                       std::function<void(std::string)> done)>;

// The runner the views' file choosers go through; by default a JUCE file
// chooser without a modal loop.
FileChooserRunner& GetFileChooserRunner();

// Asks for one folder the same way; done gets its full path, or the empty text.
using FolderChooserRunner = std::function<void(const std::string& title, const std::string& initialPath,
                                               std::function<void(std::string)> done)>;
FolderChooserRunner& GetFolderChooserRunner();
} // namespace Veloran::JuceVeloranLib
