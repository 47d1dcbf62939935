#pragma once

#include "basictools/TestAccess.h"

#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The folders a user added to the sample browser from anywhere on disk, kept
// in "folder_explorer_path.xml" in the samples folder. Errors are logged and
// returned as text, never thrown; a file that can't be read is never written.
class UserFolderIndex
{
public:
    static constexpr const char* kFileName = "folder_explorer_path.xml";

    explicit UserFolderIndex(std::string samplesFolder);

    // The entries in file order; on a damaged file, what was read before the
    // damage, and outError tells.
    std::vector<std::string> Read(std::string* outError = nullptr) const;
    // True when the index holds the folder afterwards (already or newly).
    bool Add(const std::string& folder, std::string* outError = nullptr) const;
    // True when an entry was removed.
    bool Remove(const std::string& folder, std::string* outError = nullptr) const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::string mFilePath;
};
} // namespace Veloran::JuceVeloranLib
