/*
 * Moves tutorial files aside into a time-stamped folder and runs the external converter that
 * writes new ones. RunConverter holds the sequence: the id, the converter's folder and its program
 * file are checked, then the caller's backup runs, then the program is started and the files in
 * its output folder are counted. File system calls take an error_code, so their failures come back
 * as return values, in ok or in the log and not as exceptions.
 */
#include "juceveloranlib/src/TutoEditor/TutoEditorFiles.h"

#include "basictools/Log.h"
#include "basictools/ProcessRunner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iomanip>
#include <locale>
#include <sstream>

namespace Veloran::JuceVeloranLib::TutoEditor
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kChannel = "TutoEditor";

// A null extension counts regular files of any name; otherwise the dot is part of the extension
// and case matters, so "a.XML" does not count for ".xml". A folder that is missing or can't be
// opened counts 0.
std::size_t CountRegularFiles(const fs::path& folder, const char* extension)
{
    std::error_code error;
    std::size_t count = 0;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error))
    {
        std::error_code fileError;
        if (it->is_regular_file(fileError) && (extension == nullptr || it->path().extension() == extension))
            ++count;
    }
    return count;
}

// The program runs with the author's rights: it must be an absolute path to
// an executable regular file that nobody but its owner can change.
bool IsSafeProgram(const std::string& program)
{
    if (program.empty() || program.front() != '/')
        return false;
    struct stat info
    {};
    // lstat looks at the entry itself, so a symbolic link is refused even when its target would
    // pass.
    if (::lstat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // Mode 0755 passes here, 0775 and 0757 do not.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return false;
    return ::access(program.c_str(), X_OK) == 0;
}

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}
} // namespace

std::string MakeTimestampText(std::time_t time)
{
    std::tm local{};
    ::localtime_r(&time, &local);
    std::ostringstream out;
    // Keeps the month name English whatever the global locale is, as the text becomes part of
    // folder names.
    out.imbue(std::locale::classic());
    out << std::put_time(&local, "%d-%B_%H-%M-%S");
    return out.str();
}

std::string BackupTutos(const std::string& tutorialsFolder, std::time_t time, bool& ok)
{
    ok = true;
    std::error_code error;
    const fs::path folder(tutorialsFolder);
    // A missing folder is created and leaves nothing to back up: the answer is empty, and ok is
    // false only when the creation failed.
    if (!fs::is_directory(folder, error))
    {
        fs::create_directories(folder, error);
        ok = !error;
        return {};
    }
    if (CountRegularFiles(folder, ".xml") == 0)
        return {};
    // A trailing slash leaves an empty last part: "/a/tutorials/" is cut to "/a/tutorials", so the
    // backup lands in "/a" and not inside the folder being emptied.
    fs::path trimmed = folder;
    if (!trimmed.has_filename())
        trimmed = trimmed.parent_path();
    const fs::path backup = trimmed.parent_path() / ("tutorials_backup_" + MakeTimestampText(time));
    // create_directory also answers false without an error when the folder is already there; that
    // folder is then used.
    if (!fs::create_directory(backup, error) && error)
    {
        VLOG(kChannel, kLogError, "Can't create the tutorials backup ", backup.string(), " : ", error.message());
        ok = false;
        return {};
    }
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error))
    {
        std::error_code entryError;
        if (it->is_directory(entryError))
            continue;
        // copy_options::none refuses to overwrite, so a file whose name is already in the backup
        // stays where it is and ok turns false.
        const fs::path target = backup / it->path().filename();
        // A file goes only once its copy is there.
        if (!fs::copy_file(it->path(), target, fs::copy_options::none, entryError))
        {
            VLOG(kChannel, kLogError, "Can't back up ", it->path().string(), " : ", entryError.message());
            ok = false;
            continue;
        }
        fs::remove(it->path(), entryError);
    }
    return backup.string();
}

ConverterPaths GetConverterPaths(const std::string& programDataFolder, const std::string& resourcesFolder)
{
    ConverterPaths paths;
    paths.mFolder = WithSlash(programDataFolder) + "Veloran/parse_tuto/";
    paths.mProgram = paths.mFolder + "parse_tuto";
    paths.mOutputFolder = WithSlash(resourcesFolder) + "gui_xml/tutorials/";
    paths.mTokenFile = paths.mFolder + "token.json";
    return paths;
}

std::vector<std::string> ConverterArguments(const ConverterPaths& paths, const std::string& id)
{
    return {paths.mProgram, "-id", id, "-o", paths.mOutputFolder, "-token", paths.mTokenFile};
}

ConverterResult RunConverter(const ConverterPaths& paths, const std::string& id, const std::function<void()>& backup)
{
    if (id.empty())
        return ConverterResult::kEmptyId;
    std::error_code error;
    if (!fs::exists(fs::path(paths.mFolder), error))
        return ConverterResult::kNoParser;
    if (!IsSafeProgram(paths.mProgram))
        return ConverterResult::kUnsafeParser;
    // The checks that can refuse a run lie above, so a refused run leaves the current tutorials in
    // place.
    if (backup)
        backup();
    fs::create_directories(fs::path(paths.mOutputFolder), error);
    // The exit code is only logged; the answer rests on the regular files directly in the output
    // folder.
    const int code = SpawnAndWait(paths.mProgram, ConverterArguments(paths, id));
    VLOG(kChannel, kLogNotice, "parse_tuto ended with ", code);
    return CountRegularFiles(fs::path(paths.mOutputFolder), nullptr) > 0 ? ConverterResult::kParsed
                                                                         : ConverterResult::kNoFile;
}

std::string ConverterMessage(ConverterResult result, const ConverterPaths& paths)
{
    switch (result)
    {
    case ConverterResult::kParsed:
        return "Tutorials successfully parsed";
    case ConverterResult::kEmptyId:
        return "Error parsing the tutorial (internal).";
    case ConverterResult::kNoParser:
        return "The parser hasn't been found in : " + paths.mFolder;
    case ConverterResult::kUnsafeParser:
        return "The parser isn't a program that only its owner can change : " + paths.mProgram;
    default:
        return "Error parsing the tutorial, no file were generated. Check the Tuto ID.";
    }
}
} // namespace Veloran::JuceVeloranLib::TutoEditor
