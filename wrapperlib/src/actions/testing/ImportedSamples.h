#pragma once

// Writing the samples of an imported bundle straight to the samples folder,
// for the tests and the fuzz target (the plug-in hands them to the preset
// bundle's writer).

#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "wrapperlib/src/Params/FilePathIndexer.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <boost/filesystem.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
// Writes the entries left by ImportSamplesFromArchive, creating folders:
// each to a private temporary file beside it, flushed to the disk, then
// linked into place without replacing anything. The number written;
// failures go to `errors`.
inline std::size_t WriteImportedEntries(const std::vector<SamplesManager::ArchiveEntry>& entries,
                                        const std::string& samplesFolder, std::vector<std::string>* errors)
{
    std::size_t written = 0;
    auto fail = [errors](const std::string& text) {
        VLOG("internal", kLogError, text);
        if (errors != nullptr)
            errors->push_back(text);
    };
    const boost::filesystem::path root = PathFromText(samplesFolder);
    for (const SamplesManager::ArchiveEntry& entry : entries)
    {
        const boost::filesystem::path target = PathFromText(entry.mPath);
        if (!target.is_absolute() || !IsPathInside(root, target))
        {
            fail("Not below the samples folder: " + entry.mPath);
            continue;
        }
        boost::system::error_code error;
        boost::filesystem::create_directories(target.parent_path(), error);
        // The folders made may not lead out through a link either.
        if (error || !IsPathInside(root, target))
        {
            fail("Cannot create the folder of " + entry.mPath);
            continue;
        }
        // Never replaces a file, and a crash leaves no half-written sample.
        std::string reason;
        if (!JuceVeloranLib::WriteNewFile(target.string(), entry.mContent, reason))
        {
            fail("Cannot write " + entry.mPath + ": " + reason);
            continue;
        }
        ++written;
    }
    return written;
}
} // namespace Veloran::WrapperLib
