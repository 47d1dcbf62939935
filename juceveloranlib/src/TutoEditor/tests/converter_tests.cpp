// The converter run of the tutorial editor: fixed arguments without a shell,
// the checks before the program starts, the backup of the current tutorials
// and the judgement by the files it leaves.

#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/TutoEditor/TutoEditorFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace
{
namespace fs = std::filesystem;
namespace TE = Veloran::JuceVeloranLib::TutoEditor;

// 7 March 2026, 09:05:03 UTC.
constexpr std::time_t kTime = 1772874303;

// The editor's backup of the folder the converter writes into.
std::function<void()> BackupOf(const TE::ConverterPaths& paths)
{
    // The lambda copies the paths, so the returned function still works after the caller's object
    // is gone. The success flag of BackupTutos is dropped here: a failed move would show only in
    // the files that the test looks for afterwards.
    return [paths] {
        bool ok = true;
        TE::BackupTutos(paths.mOutputFolder, kTime, ok);
    };
}

struct Converter
{
    // The paths are computed in the constructor body, when both temporary folders already exist as
    // members. Each Converter therefore works in folders of its own.
    Converter() { mPaths = TE::GetConverterPaths(mProgramData.Path(), mResources.Path()); }

    // A converter that records its arguments, one a line, and writes a
    // tutorial into the output folder when writes is set.
    void Install(bool writes, mode_t mode = 0755)
    {
        fs::create_directories(mPaths.mFolder);
        std::ofstream script(mPaths.mProgram);
        // The script writes its own path and then each argument on a line of its own. The quotes
        // around $a keep spaces inside one line, so an argument that had been split would show as
        // two lines.
        script << "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > '" << mRecord << "'\n";
        // The arguments arrive as -id, the id, -o, the output folder, so $4 is the output folder.
        // A change in the argument order would send the tutorial elsewhere.
        if (writes)
            script << "printf '<rootnode/>' > \"$4/01_New.xml\"\n";
        // The stream is closed before the mode is set and the script is run: its text must be on
        // disk, and Linux refuses to execute a file that is still open for writing.
        script.close();
        ::chmod(mPaths.mProgram.c_str(), mode);
    }
    // If the script never ran there is no record file, the stream fails at once and the list is
    // empty. The refusal cases rely on this to tell that nothing was started.
    std::vector<std::string> Recorded() const
    {
        std::vector<std::string> lines;
        std::ifstream in(mRecord);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    logtest::TempDir mProgramData;
    logtest::TempDir mResources;
    // This initialiser reads mProgramData, so it has to stay declared after it.
    std::string mRecord = mProgramData / "argv.txt";
    TE::ConverterPaths mPaths;
};

TEST(TutoEditorConverter, PathsFollowTheMakersFolders)
{
    // One folder is given without a closing slash and one with it; both must come out with exactly
    // one separator.
    const TE::ConverterPaths paths = TE::GetConverterPaths("/data", "/res/");
    EXPECT_EQ(paths.mProgram, "/data/Veloran/parse_tuto/parse_tuto");
    EXPECT_EQ(paths.mOutputFolder, "/res/gui_xml/tutorials/");
    EXPECT_EQ(paths.mTokenFile, "/data/Veloran/parse_tuto/token.json");
}

TEST(TutoEditorConverter, EveryValueReachesTheProgramAsOneArgument)
{
    Converter converter;
    converter.Install(true);
    // The id carries quotes, spaces, a command substitution and a semicolon. A shell would split
    // it or run touch, which would leave a file named x in the current folder.
    const std::string id = "doc \"quoted\" $(touch x); id";
    EXPECT_EQ(TE::RunConverter(converter.mPaths, id, BackupOf(converter.mPaths)), TE::ConverterResult::kParsed);
    // Seven lines are expected: $0, which is the script's path, and six arguments, with the id
    // unchanged as the third line.
    EXPECT_EQ(converter.Recorded(),
              (std::vector<std::string>{converter.mPaths.mProgram, "-id", id, "-o", converter.mPaths.mOutputFolder,
                                        "-token", converter.mPaths.mTokenFile}));
    EXPECT_FALSE(fs::exists(fs::current_path() / "x")) << "no shell saw the id";
    // Install doesn't create the output folder, and the script's redirection fails without one.
    // The run depends on the backup step, which creates a missing folder.
    EXPECT_TRUE(fs::exists(converter.mPaths.mOutputFolder + "01_New.xml"));
}

TEST(TutoEditorConverter, RefusalsRunNothing)
{
    // Each case spoils one condition of a run that would otherwise succeed, so the result names
    // the check that stopped it.
    struct Case
    {
        const char* mWhat;
        bool mInstall;
        mode_t mMode;
        std::string mId;
        TE::ConverterResult mResult;
    };
    // Mode 0777 lets group and others write to the program, and 0644 has no execute bit; both give
    // the same result. The mode of the second case has no effect, because nothing is installed
    // there.
    for (const Case& c : {Case{"empty id", true, 0755, "", TE::ConverterResult::kEmptyId},
                          Case{"no parser", false, 0755, "id", TE::ConverterResult::kNoParser},
                          Case{"others may change it", true, 0777, "id", TE::ConverterResult::kUnsafeParser},
                          Case{"not executable", true, 0644, "id", TE::ConverterResult::kUnsafeParser}})
    {
        // A fresh Converter for each case means that a record file can't be left over from the
        // case before.
        Converter converter;
        if (c.mInstall)
            converter.Install(true, c.mMode);
        EXPECT_EQ(TE::RunConverter(converter.mPaths, c.mId, BackupOf(converter.mPaths)), c.mResult) << c.mWhat;
        EXPECT_TRUE(converter.Recorded().empty()) << c.mWhat;
    }
    Converter converter;
    EXPECT_EQ(TE::ConverterMessage(TE::ConverterResult::kNoParser, converter.mPaths),
              "The parser hasn't been found in : " + converter.mPaths.mFolder);
}

TEST(TutoEditorConverter, ARunWithoutFilesKeepsTheOldTutorialsInTheBackup)
{
    Converter converter;
    // This script runs and records its arguments but writes no tutorial. The result comes from the
    // files found afterwards, which is why a run that ended normally still gives kNoFile.
    converter.Install(false);
    logtest::WriteFile(converter.mPaths.mOutputFolder + "Old.xml", "<rootnode/>");
    EXPECT_EQ(TE::RunConverter(converter.mPaths, "id", BackupOf(converter.mPaths)), TE::ConverterResult::kNoFile);
    EXPECT_EQ(TE::ConverterMessage(TE::ConverterResult::kNoFile, converter.mPaths),
              "Error parsing the tutorial, no file were generated. Check the Tuto ID.");
    // The backup lies beside the tutorials folder, not inside it. Its name is built with the same
    // time and the same function as in the run, so the check holds in whatever time zone the
    // machine uses.
    const std::string backup =
        converter.mResources / ("gui_xml/tutorials_backup_" + TE::MakeTimestampText(kTime) + "/Old.xml");
    EXPECT_TRUE(fs::exists(backup));
    // The old tutorial isn't moved back after a run without files; the backup holds the one copy.
    EXPECT_FALSE(fs::exists(converter.mPaths.mOutputFolder + "Old.xml"));
}

TEST(TutoEditorBackup, MovesFilesOnlyWhenATutorialIsThere)
{
    logtest::TempDir root;
    const std::string tutorials = root / "tutorials";
    fs::create_directories(tutorials + "/sub");
    // The flag starts as false, so the true below must have been set by the call.
    bool ok = false;
    EXPECT_EQ(TE::BackupTutos(tutorials, kTime, ok), "") << "only a subfolder: nothing happens";
    EXPECT_TRUE(ok);
    logtest::WriteFile(tutorials + "/A.xml", "a");
    logtest::WriteFile(tutorials + "/notes.txt", "n");
    // The two files go together once one of them is an .xml: notes.txt moves along with A.xml,
    // while the subfolder stays where it is.
    const std::string backup = TE::BackupTutos(tutorials, kTime, ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(fs::exists(backup + "/A.xml"));
    EXPECT_TRUE(fs::exists(backup + "/notes.txt"));
    EXPECT_FALSE(fs::exists(tutorials + "/A.xml"));
    EXPECT_TRUE(fs::is_directory(tutorials + "/sub"));
    // An absent folder gives an empty backup path, and the call leaves the folder in place for the
    // converter to write into.
    EXPECT_TRUE(TE::BackupTutos(root / "missing", kTime, ok).empty());
    EXPECT_TRUE(fs::is_directory(root / "missing")) << "a missing folder is created";
}

TEST(TutoEditorBackup, TimestampInTheClassicLocale)
{
    // The zone is pinned and tzset makes the C library read it again. In a zone one hour ahead a
    // local-time conversion of the same value would give 10-05-03.
    logtest::EnvGuard zone("TZ", std::string("UTC"));
    ::tzset();
    // The month is the English name whatever the machine's language, and colons are left out of
    // the time, so the text can be part of a file name.
    EXPECT_EQ(TE::MakeTimestampText(kTime), "07-March_09-05-03");
}
} // namespace
