/*
 * Answers folder, registry and version questions on Linux from environment variables, the password
 * database and small files. Folder lookups go from a variable to a file or the home folder, and
 * all but the drive lose their trailing slashes. Registry reads open the JSON settings file afresh
 * on each call, so no state is kept between calls. Failed lookups return false or an empty result,
 * and the bool functions then leave their output argument as it was.
 */
#include "updatemanager/src/scanner/PlatformQueries.h"

#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "updatemanager/src/JsonText.h"
#include "updatemanager/src/Safety.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace Veloran::UpdateManager
{
namespace
{
constexpr std::size_t kMaxSettingsBytes = 1024 * 1024;

std::string GetEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The last character is kept, so "/" stays "/", while "/srv//" becomes "/srv".
std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Takes $HOME when it is set and not empty, else the user's entry in the password database. Empty
// when neither gives a folder, which callers must test before adding a subpath.
std::string HomeFolder()
{
    std::string home = GetEnv("HOME");
    if (!home.empty())
        return WithoutTrailingSlash(home);
    // The strings that entry points to are stored in buffer, so buffer must live until pw_dir has
    // been copied out.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, and then leaves found null, so both
    // are tested.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return WithoutTrailingSlash(found->pw_dir);
    return {};
}

// $XDG_CONFIG_HOME when it is an absolute path (a relative one is ignored),
// else ~/.config; empty without a home folder.
std::string ConfigHome()
{
    const std::string config = GetEnv("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/')
        return WithoutTrailingSlash(config);
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

// An XDG user folder: the variable, else its line in the user-dirs file, else
// the home folder and the given name.
bool UserFolder(const char* variable, const char* name, std::string& folder)
{
    // The variable is taken as it stands; the file is read only when it is unset or empty and the
    // home folder is known, as paths in the file may be relative to it.
    std::string path = GetEnv(variable);
    const std::string home = HomeFolder();
    if (path.empty() && !home.empty())
    {
        const std::string config = ConfigHome();
        std::string content;
        if (!config.empty() && ReadSmallFile(config + "/user-dirs.dirs", content, kMaxSettingsBytes))
            path = UserDirFromFile(content, variable, home).value_or(std::string());
    }
    // Still empty when the file is missing or has no usable line. With "Downloads" and home
    // "/home/u" the result is then "/home/u/Downloads"; without a home there is nothing to build
    // on.
    if (path.empty())
    {
        if (home.empty())
            return false;
        path = home + "/" + name;
    }
    folder = WithoutTrailingSlash(path);
    return true;
}

const char* RootName(RegistryRoot root)
{
    switch (root)
    {
    case RegistryRoot::CurrentUser:
        return "HKEY_CURRENT_USER";
    case RegistryRoot::LocalMachine:
        return "HKEY_LOCAL_MACHINE";
    case RegistryRoot::ClassesRoot:
        return "HKEY_CLASSES_ROOT";
    }
    return "";
}

// Key names compare like the registry's: letter case ignored, "/" read as "\".
std::string KeyForm(const std::string& text)
{
    // Example: "HKEY_CURRENT_USER/Software/App/" and "hkey_current_user\software\app" both end as
    // the latter.
    std::string key = ToLowerAscii(text);
    for (char& c : key)
    {
        if (c == '/')
            c = '\\';
    }
    while (!key.empty() && key.back() == '\\')
        key.pop_back();
    return key;
}

bool ParseVersionNumber(const std::string& text, unsigned& value)
{
    std::uint64_t number = 0;
    if (!ParseUnsigned64(text, number) || number > 65535)
        return false;
    value = static_cast<unsigned>(number);
    return true;
}
} // namespace

std::optional<std::string> UserDirFromFile(const std::string& content, const std::string& variable,
                                           const std::string& home)
{
    std::optional<std::string> found;
    std::size_t start = 0;
    while (start < content.size())
    {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        const std::string_view line(content.data() + start, end - start);
        start = end + 1;

        std::size_t i = line.find_first_not_of(" \t\r");
        if (i == std::string_view::npos || line[i] == '#')
            continue;
        // This tests only the beginning of the word. The "=" demanded next rejects longer names,
        // so XDG_DOWNLOAD_DIRS does not pass for XDG_DOWNLOAD_DIR.
        if (line.substr(i, variable.size()) != variable)
            continue;
        i = line.find_first_not_of(" \t", i + variable.size());
        if (i == std::string_view::npos || line[i] != '=')
            continue;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string_view::npos)
            continue;

        // The value as the shell reads it: quoted or bare, with backslash escapes.
        const bool quoted = line[i] == '"';
        if (quoted)
            ++i;
        std::string value;
        // A bare value needs no end mark, whereas a quoted one counts only after its closing quote
        // is seen.
        bool closed = !quoted;
        bool escaped = false;
        for (; i < line.size(); ++i)
        {
            const char c = line[i];
            if (escaped)
            {
                value += c;
                escaped = false;
            }
            else if (c == '\\')
                escaped = true;
            else if (quoted && c == '"')
            {
                closed = true;
                break;
            }
            else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '#'))
                break;
            else
                value += c;
        }
        if (!closed)
            continue;

        // "$HOME/x" and any other relative path are below the home folder.
        bool relative = !value.empty() && value.front() != '/';
        for (const char* prefix : {"$HOME", "${HOME}"})
        {
            const std::size_t length = std::char_traits<char>::length(prefix);
            // The character after the prefix must be "/" or the end, so "$HOMEwork" is not cut and
            // becomes a plain name below home.
            if (value.compare(0, length, prefix) == 0 && (value.size() == length || value[length] == '/'))
            {
                value.erase(0, length);
                relative = true;
                break;
            }
        }
        if (relative)
        {
            // Traced for "$HOME/Files" with home "/home/u": the prefix is gone, then the leading
            // slash goes, and "Files" is joined to give "/home/u/Files". "$HOME" alone gives the
            // home folder itself.
            while (!value.empty() && value.front() == '/')
                value.erase(0, 1);
            value = value.empty() ? home : home + "/" + value;
        }
        // The last line that names the folder wins, as when the shell reads the file.
        if (!value.empty())
            found = value;
    }
    return found;
}

bool GetKnownFolderPathByKind(unsigned kind, std::string& folder)
{
    std::string path;
    switch (kind)
    {
    case 0:
        if (!GetKnownFolderPath(KnownFolder::ProgramData, path))
            return false;
        break;
    case 1:
    case 2:
        // Both program folders are the same here, and "/opt" is used when the variable is unset or
        // empty, so these kinds do not fail.
        path = GetEnv("VELORAN_PROGRAM_FILES");
        if (path.empty())
            path = "/opt";
        break;
    case 3:
        if (!GetKnownFolderPath(KnownFolder::Desktop, path))
            return false;
        break;
    case 4:
        if (!UserFolder("XDG_DOWNLOAD_DIR", "Downloads", path))
            return false;
        break;
    case 5:
        path = HomeFolder();
        if (path.empty())
            return false;
        break;
    case 6:
        path = GetEnv("SystemDrive");
        if (path.empty())
            return false;
        // Returns at once because the slash belongs to this result: "C:" gives "C:/", and the
        // common ending would strip it again.
        folder = path + "/";
        return true;
    case 7:
        if (!UserFolder("XDG_DOCUMENTS_DIR", "Documents", path))
            return false;
        break;
    default:
        return false;
    }
    folder = WithoutTrailingSlash(path);
    return true;
}

std::optional<RegistryRoot> ParseRegistryRoot(const std::string& keyPath)
{
    if (StartsWithNoCase(keyPath, "HKEY_CURRENT_USER"))
        return RegistryRoot::CurrentUser;
    if (StartsWithNoCase(keyPath, "HKEY_LOCAL_MACHINE"))
        return RegistryRoot::LocalMachine;
    if (StartsWithNoCase(keyPath, "HKEY_CLASSES_ROOT"))
        return RegistryRoot::ClassesRoot;
    VLOG("external", kLogError,
         "Reg Key is none of {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT}\n The registrykey could "
         "not be resolved.");
    return std::nullopt;
}

std::string GetRegistrySettingsPath()
{
    const std::string overridden = GetEnv("VELORAN_UPDATER_SETTINGS");
    if (!overridden.empty())
        return overridden;
    const std::string config = ConfigHome();
    if (config.empty())
        return {};
    return config + "/Veloran/updater-settings.json";
}

bool ReadRegistryString(RegistryRoot root, const std::string& subkey, const std::string& valueName,
                        std::uint32_t access, std::string& value)
{
    const std::string settingsPath = GetRegistrySettingsPath();
    if (settingsPath.empty())
        return false;
    JsonTree settings;
    try
    {
        ReadJsonFile(settingsPath, settings, kMaxSettingsBytes);
    }
    catch (const std::exception&)
    {
        return false;
    }
    // One view is searched per call. Falling back from "registry64" to "registry" is left to the
    // caller, as RegKeyVersionFinder does with two calls.
    const JsonTree* view = FindMember(settings, (access & kKeyWow64_64Key) != 0 ? "registry64" : "registry");
    if (view == nullptr)
        return false;
    const std::string wanted = KeyForm(std::string(RootName(root)) + "\\" + subkey);
    for (const auto& [keyName, key] : *view)
    {
        if (KeyForm(keyName) != wanted)
            continue;
        for (const auto& [name, data] : key)
        {
            if (ToLowerAscii(name) != ToLowerAscii(valueName))
                continue;
            std::string text;
            // A node without children is a plain JSON string. A node with children must state type
            // REG_SZ; another or missing type ends the lookup with false.
            if (data.empty())
                text = data.data();
            else if (data.get<std::string>("type", std::string()) == "REG_SZ")
                text = data.get<std::string>("data", std::string());
            else
                return false;
            // The text ends at its first NUL, and must fit the reader's buffer.
            const std::size_t nul = text.find('\0');
            if (nul != std::string::npos)
                text.resize(nul);
            if (text.size() >= 2048)
                return false;
            value = text;
            return true;
        }
        // The first key that matches decides; a later duplicate is not searched when the value is
        // missing from it.
        return false;
    }
    return false;
}

bool GetFileVersionString(const std::string& path, std::string& version)
{
    std::string content;
    // The suffix is added to the full name, so "/opt/app/run" is described by
    // "/opt/app/run.version".
    if (!ReadSmallFile(path + ".version", content, 4096))
        return false;
    const std::size_t end = content.find_first_of("\r\n");
    std::string line = content.substr(0, end);
    const std::size_t first = line.find_first_not_of(" \t");
    const std::size_t last = line.find_last_not_of(" \t");
    if (first == std::string::npos)
        return false;
    line = line.substr(first, last - first + 1);

    unsigned parts[4] = {0, 0, 0, 0};
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i)
    {
        const std::size_t dot = line.find('.', start);
        const std::string piece = line.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!ParseVersionNumber(piece, parts[i]))
            return false;
        if (dot == std::string::npos)
            break;
        // A dot after the fourth number means a fifth piece, so "1.2.3.4.5" is refused and not cut
        // short.
        if (i == 3)
            return false;
        start = dot + 1;
    }
    version = std::to_string(parts[0] & 0xFF) + "." + std::to_string(parts[1] & 0xFF) + "." + std::to_string(parts[2]) +
              "." + std::to_string(parts[3]);
    return true;
}
} // namespace Veloran::UpdateManager
