#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::TutoEditor
{
// "%d-%B_%H-%M-%S" of the local time, in the classic locale ("07-March_09-05-03").
std::string MakeTimestampText(std::time_t time);

// Moves the files directly in the tutorials folder into a new
// "tutorials_backup_<stamp>" folder beside it, when one of them is a ".xml"
// file; creates the tutorials folder when it is missing. A file is deleted
// only once its copy is written. Answers the backup folder, empty when none
// was made; false in ok when a file could not be moved.
std::string BackupTutos(const std::string& tutorialsFolder, std::time_t time, bool& ok);

// Where the converter lives and what it is given.
struct ConverterPaths
{
    std::string mFolder;
    std::string mProgram;
    std::string mOutputFolder;
    std::string mTokenFile;
};

// The converter "parse_tuto" in the maker's folder of the program-data
// folder, writing into the resources' tutorials folder.
ConverterPaths GetConverterPaths(const std::string& programDataFolder, const std::string& resourcesFolder);

// The argument vector, each value one argument whatever it holds.
std::vector<std::string> ConverterArguments(const ConverterPaths& paths, const std::string& id);

enum class ConverterResult
{
    kParsed,
    kEmptyId,
    kNoParser,
    kUnsafeParser,
    kNoFile,
};

// The converter run of "Parse Google Docs": checks the id and the program,
// backs the current tutorials up with backup, starts the program without a
// shell with fixed arguments and waits for it; kParsed when regular files are
// in the output folder afterwards.
ConverterResult RunConverter(const ConverterPaths& paths, const std::string& id, const std::function<void()>& backup);

// The dialog's message for a result.
std::string ConverterMessage(ConverterResult result, const ConverterPaths& paths);
} // namespace Veloran::JuceVeloranLib::TutoEditor
