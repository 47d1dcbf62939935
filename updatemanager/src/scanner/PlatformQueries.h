#pragma once

// The Linux forms of what the updater asks Windows: known folders, registry
// values (a per-user settings file) and the version resource of a program
// (a version file beside it).

#include <cstdint>
#include <optional>
#include <string>

namespace Veloran::UpdateManager
{
// Known folders by kind: 0 program data, 1 and 2 program files, 3 desktop,
// 4 downloads, 5 the user's home, 6 the "SystemDrive" variable followed by
// "/", 7 documents. False for any other kind or when the folder is unknown.
// Downloads and documents are $XDG_DOWNLOAD_DIR and $XDG_DOCUMENTS_DIR, else
// the user-dirs.dirs file of the configuration folder, else ~/Downloads and
// ~/Documents.
bool GetKnownFolderPathByKind(unsigned kind, std::string& folder);

// The folder that a user-dirs.dirs file gives to variable (XDG_DOWNLOAD_DIR):
// its last line of the form variable="$HOME/name" or variable="/path", read
// as desktops write it (comments, quotes, backslash escapes). A path that is
// not absolute is below home. None when no line gives one.
std::optional<std::string> UserDirFromFile(const std::string& content, const std::string& variable,
                                           const std::string& home);

enum class RegistryRoot
{
    CurrentUser,
    LocalMachine,
    ClassesRoot,
};

constexpr std::uint32_t kKeyRead = 0x20019;
constexpr std::uint32_t kKeyWow64_64Key = 0x0100;

// The root that a key path begins with (letter case ignored); none, with an
// error on "external", for anything else.
std::optional<RegistryRoot> ParseRegistryRoot(const std::string& keyPath);

// The settings file that stands for the registry: $VELORAN_UPDATER_SETTINGS,
// else $XDG_CONFIG_HOME/Veloran/updater-settings.json (~/.config when unset).
std::string GetRegistrySettingsPath();

// A text value of the settings file's "registry" object (or "registry64" when
// the access asks for the 64-bit view): member "<root>\<subkey>", then the
// value's name, both compared without regard to letter case. A plain string is
// a REG_SZ value; {"type": ..., "data": ...} has the type given.
bool ReadRegistryString(RegistryRoot root, const std::string& subkey, const std::string& valueName,
                        std::uint32_t access, std::string& value);

// The version of a program, from "<path>.version" beside it: a line of up to
// four dot-separated numbers (missing ones are 0), written as A.B.C.D with A
// and B taken modulo 256 as the version resource's reader does.
bool GetFileVersionString(const std::string& path, std::string& version);
} // namespace Veloran::UpdateManager
