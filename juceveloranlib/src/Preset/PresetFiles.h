#pragma once

// Preset files on disk: the presets folder, the ".info" side files of factory
// presets, the checks on names that become path components, and the stamps
// of the preset-host product's versions.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/Preset/PresetData.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The plug-in's own four-part version, stamped into playlist presets.
inline constexpr const char* kPluginVersionText = "1.0.0.3538";

// The folder that holds all presets, in the user's data folder, created
// when missing. At its first use in a process it takes in the presets that
// the installation ships (SyncShippedPresets).
std::string GetPresetsFolderPath();
// The folder "preset" beside the resources folder: the presets an
// installation ships, only read. Empty when there is none.
std::string GetShippedPresetsFolderPath();

// Copies shipped presets into the user's presets folder: every file the user
// folder lacks, and the factory presets and instrument files the installation
// has in a newer form. The user's own files are never replaced; the database
// and "tmp" are never copied. Each copy and each failure is logged.
void SyncShippedPresets(const std::string& shippedFolder, const std::string& userFolder);

// Reads the favorite mark of a factory preset from its side file into the
// identity; false (identity unchanged) when there is no readable side file.
bool ReadPresetInfoFile(const std::string& presetPath, PresetDataId& id);
// Writes the identity's favorite mark into the side file of the preset.
bool WritePresetInfoFile(const std::string& presetPath, const PresetDataId& id);
// The side file of a preset path R/I/K/A/N: R/FactoryEdit/I/K/A'/N.info, A'
// being "Factory" for "Vintage Factory". Empty when the path has too few
// components to name one.
std::string GetPresetInfoFilePath(const std::string& presetPath);

// Only for the preset-host product's index: the first version of a factory
// preset, and the last one when asked.
void StampOndineVersions(std::uint32_t instrumentIndex, PresetDataId& id, bool stampLast);

// A preset name or pack may become exactly one path component: not empty,
// not "." or "..", no "/", "\", NUL or other control character, at most 255
// bytes.
bool IsValidPresetPathComponent(const std::string& name);
// Whether the path, once normalised, lies strictly inside the folder.
bool IsPathInsideFolder(const std::string& path, const std::string& folder);

// Writes the bytes to a private temporary file beside path (created
// exclusively, so nothing planted there is followed or truncated), flushes it
// to the disk, links it in at path and flushes the folder: path holds either
// nothing or the whole content, and a file already there is never replaced.
// False with the reason in `error`; the temporary file is gone either way.
bool WriteNewFile(const std::string& path, const std::string& content, std::string& error);

// The private temporary files beside a target are named "." + the target's
// file name + ".tmp" + the process id + "_" + a number that the process
// counts up; a writer tries kAttempts numbers in turn, each created
// exclusively.
class TemporaryFileNumbers
{
public:
    static constexpr unsigned kAttempts = 100;
    static unsigned Take() { return sNext.fetch_add(1); }
    // The most bytes a temporary file's name adds to its target's: ".",
    // ".tmp", the process id (at most 7 digits: Linux counts to 2^22), "_"
    // and the number.
    static constexpr std::size_t kAddedBytes = 1 + 4 + 7 + 1 + std::numeric_limits<unsigned>::digits10 + 1;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    static std::atomic<unsigned> sNext;
};

// The longest preset or pack name a save writes: the name with the longest
// suffix an import adds to take a free one ("_" and a number), in the
// longest temporary file name beside it, stays within a file name's 255
// bytes. A longer name would fail its save after the preset's samples were
// placed.
inline constexpr std::size_t kMaxSavedNameBytes =
    255 - TemporaryFileNumbers::kAddedBytes - (1 + std::numeric_limits<int>::digits10 + 1);

// Points of a preset write where a test may make the write fail.
enum class PresetWriteStage
{
    Open,   // creating the temporary file
    Write,  // writing the temporary file
    Verify, // reading it back and comparing
    Rename, // putting it in place of the old file
};
// Whether a preset write fails at a stage on purpose: never, unless a test
// set a hook.
class PresetWriteFaults
{
public:
    static bool At(PresetWriteStage stage);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // Answers true for a stage that must fail; null for none.
    using Hook = bool (*)(PresetWriteStage);
    static std::atomic<Hook> sHook;
};
} // namespace Veloran::JuceVeloranLib
