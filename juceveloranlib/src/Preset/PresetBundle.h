#pragma once

// Preset bundles: one ZIP file of the own minimal kind carrying presets and
// the additional files (user samples) they need. Entry names are only map
// keys; additional file paths read from a bundle are outside input and are
// placed under the target folder chosen for them.

#include "juceveloranlib/src/Preset/PresetData.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// One file to carry in a bundle.
struct FileToExport
{
    // The file to read now.
    std::filesystem::path mSourcePath;
    // The path recorded in the bundle, under which the file is recreated.
    std::filesystem::path mArchivePath;
    // Kept by the samples manager for its own use; bundles do not use it.
    std::filesystem::path mOtherPath;
};

// One carried file: where it is to be created and its bytes.
struct FileToImport
{
    std::filesystem::path mPath;
    std::string mContent;
    // The folder the file is written in (an absolute path must lie inside
    // it); empty for the import's files folder. Not archived.
    std::filesystem::path mFolder;
};

// Called with the preset and the empty list to fill.
using ExportCallback = std::function<void(PresetData&, std::vector<FileToExport>&)>;
// Called with the imported preset and the files read for it; it may change
// the preset, the list and the paths, and writes nothing itself: the import
// writes the files left in the list, each under its folder. An exception
// refuses the bundle.
using ImportCallback = std::function<void(PresetData&, std::vector<FileToImport>&)>;
// Called with every preset read, before anything is written; false refuses
// the bundle.
using ImportCheck = std::function<bool(const PresetData&)>;

// Writes the bundle to a temporary file beside the target and renames it over
// the target, so a failed export leaves an existing file as it was. The
// presets of the list are changed in place (host singles converted, factory
// origin remembered). False (logged) when the bundle could not be written.
bool Export(const std::filesystem::path& target, std::vector<PresetData>& presets, const ExportCallback& callback = {});

// Reads a bundle and appends its presets to the list; the list changes only
// when every preset is of this instrument. Additional files are written under
// `filesFolder`, or the folder the callback gave them (relative paths only,
// no "..", no link followed out of it), each to a temporary file that is
// flushed and linked in; an existing file with other content is never
// overwritten. With an empty folder no file is written (each one is
// reported). True when every entry and file was imported cleanly. An import
// that is not clean writes nothing: every entry is read and checked before
// the first file is written, and the files written before a later failure are
// removed again. ZIP structure errors throw.
// Entries are read from the file as they are needed; the files of one preset
// are held in memory at a time. A bundle above this size is refused.
inline constexpr std::uintmax_t kMaxBundleBytes = std::uintmax_t(1) << 30;
bool Import(const std::filesystem::path& path, std::vector<PresetData>& presets, const ImportCallback& callback = {},
            const std::filesystem::path& filesFolder = {}, const ImportCheck& check = {});

// Appends the files that could be read as a second archive to the stream;
// an empty list writes nothing.
void AddFilesToStream(std::ostream& stream, const std::vector<FileToExport>& files);

// The whole content of the stream; throws std::runtime_error "Failed to read
// file." when fewer bytes than its size could be read.
std::string ReadStreamToString(std::istream& stream);

// The archive form of the list of carried files (class version 1 items).
void WriteFilesToImport(std::ostream& stream, const std::vector<FileToImport>& files);
void ReadFilesToImport(std::istream& stream, std::vector<FileToImport>& files);

// Where a carried file goes: `relative` joined under `folder`. Empty when the
// folder or the path is empty, the path is absolute, has a root name, an
// empty, "." or ".." component, a NUL or control character, or when an
// existing component below the folder is a symbolic link or the result does
// not lie under the folder once resolved.
std::filesystem::path ResolveImportPath(const std::filesystem::path& folder, const std::filesystem::path& relative);
} // namespace Veloran::JuceVeloranLib
