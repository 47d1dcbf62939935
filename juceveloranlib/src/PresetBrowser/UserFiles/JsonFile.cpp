/*
 * Carries the path checks and file access that the JSON file templates build on. Stored paths are
 * texts relative to the folder of the database file, such as /A/b.json, and are accepted only when
 * each component between the slashes passes the component check. Reading tells a missing file
 * apart from an unreadable one, and writing renames a finished temporary file over the old one, so
 * a reader sees either the old content or the new.
 */
#include "juceveloranlib/src/PresetBrowser/UserFiles/JsonFile.h"

#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Veloran::JuceVeloranLib
{
namespace fs = boost::filesystem;

namespace
{
constexpr const char* kPresetChannel = "preset";
} // namespace

fs::path GetUserFilesBase(IUserFilesController* controller)
{
    if (controller == nullptr)
        return {};
    return fs::path(controller->GetDatabasePath()).parent_path();
}

std::string GetUserFilesBaseText(IUserFilesController* controller)
{
    std::string text = PathToUtf8String(GetUserFilesBase(controller), true);
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::string RelativePresetPath(IUserFilesController* controller, const std::string& path)
{
    const std::string base = GetUserFilesBaseText(controller);
    const std::string full = PathToUtf8String(fs::path(path), true);
    // The slash after the base is tested as well: with base /u/P the path /u/P/a.json gives
    // /a.json, while /u/P2/a.json shares the prefix but is refused.
    if (!base.empty() && full.size() > base.size() + 1 && full.compare(0, base.size(), base) == 0 &&
        full[base.size()] == '/')
    {
        const std::string relative = full.substr(base.size());
        if (IsSafeRelativePath(relative))
            return relative;
    }
    VLOG(kPresetChannel, kLogError, "[RelativePresetPath] path not below the presets root: ", path);
    return {};
}

bool IsSafePathComponent(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
    {
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    }
    return true;
}

bool IsSafeRelativePath(std::string_view relative)
{
    if (relative.size() < 2 || relative.front() != '/')
        return false;
    std::size_t start = 1;
    // The bound includes the size itself, so a trailing slash yields one last empty component and
    // is refused: in /a/ start reaches 3, the length. A double slash fails the same way.
    while (start <= relative.size())
    {
        std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos)
            end = relative.size();
        if (!IsSafePathComponent(relative.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

bool WriteFileAtomically(const fs::path& path, const std::string& text, std::string& error)
{
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    boost::system::error_code code;
    fs::create_directories(folder, code);
    if (code)
    {
        error = "cannot create folder " + folder.string() + ": " + code.message();
        return false;
    }
    // mkstemp overwrites the six X in place, so this has to be a writable string; the same folder
    // keeps the rename within one file system, where it replaces the target in one step.
    std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
    {
        error = "cannot create a temporary file in " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    bool written = true;
    std::size_t done = 0;
    // write may take only part of the text, so the loop goes on from done; a signal before any
    // byte was written just repeats the call.
    while (written && done < text.size())
    {
        const ssize_t count = ::write(descriptor, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            written = false;
        else
            done += static_cast<std::size_t>(count);
    }
    // The content is flushed before the rename; otherwise a crash could leave the final name on a
    // file whose data never reached the disk.
    if (!written)
        error = std::string("cannot write ") + temporary + ": " + std::strerror(errno);
    else if (::fsync(descriptor) != 0)
    {
        written = false;
        error = std::string("cannot flush ") + temporary + ": " + std::strerror(errno);
    }
    // mkstemp gives 0600; the user files are ordinary files of the user.
    ::fchmod(descriptor, 0644);
    // close stands first in the condition so that it runs after a failed write too, and that
    // earlier error text is kept.
    if (::close(descriptor) != 0 && written)
    {
        written = false;
        error = std::string("cannot close ") + temporary + ": " + std::strerror(errno);
    }
    if (written && ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        written = false;
        error = "cannot replace " + path.string() + ": " + std::strerror(errno);
    }
    if (!written)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // The new file is already in place here, so a folder that cannot be opened or flushed does not
    // change the result.
    if (folderDescriptor >= 0)
    {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
    return true;
}

namespace JsonFileDetail
{
void LogInvalidFile(const std::string& path)
{
    VLOG(kPresetChannel, kLogError, "[INVALID JSON] The json file is not valid ", path);
}

void LogInvalidData(const std::string& path, const std::string& error)
{
    VLOG(kPresetChannel, kLogError, "[INVALID JSON] The json data is not valid ", path, error);
}

void LogDatabaseNotUpdated(const std::string& path)
{
    VLOG(kPresetChannel, kLogError, "[JsonFile::Save] database not updated, file not written ", path);
}

bool ReadText(const std::string& path, bool& exists, std::string& text)
{
    boost::system::error_code code;
    const fs::file_status status = fs::status(fs::path(path), code);
    // exists is reported apart from the result, since ParseJsonFile takes a missing file as
    // success and an existing unreadable one as an error.
    exists = !code && fs::exists(status);
    if (!exists)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return !in.bad();
}

std::string WeaklyCanonicalText(const fs::path& path)
{
    return PathToUtf8String(path, false);
}
} // namespace JsonFileDetail
} // namespace Veloran::JuceVeloranLib
