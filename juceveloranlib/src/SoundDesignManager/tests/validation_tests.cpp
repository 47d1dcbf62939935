// Pack selection, validation over a pack with planted defects, and the
// repairs of what it finds: the repaired preset replaces its file and its
// database row, and a failed save leaves the old file as it was.
#include "juceveloranlib/src/Preset/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/tests/QuietBrowserView.h"
#include "juceveloranlib/src/SoundDesignManager/PresetChecks.h"
#include "juceveloranlib/src/SoundDesignManager/tests/PackTestFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
{
namespace
{
using NamedCodes = std::multiset<std::pair<std::string, std::int32_t>>;

// Flattens a report into pairs of preset name and code. A multiset ignores the order of the
// findings but keeps duplicates, so a defect reported twice fails the comparison.
NamedCodes ByName(const PresetCheckReport& report)
{
    NamedCodes codes;
    for (const auto& [code, issues] : report.mFindings)
        for (const PresetCheckFinding& issue : issues)
            codes.insert({issue.mPreset.mId.mName, code});
    return codes;
}

// Returns the first finding with this code and name, or null. The pointer leads into the report,
// so it must not be used after a commit has removed the finding. The name is the one the finding
// carries now: after a repair, search for the new name.
const PresetCheckFinding* FindIssue(PresetCheckReport& report, std::int32_t code, const std::string& name)
{
    const auto list = report.mFindings.find(code);
    if (list == report.mFindings.end())
        return nullptr;
    for (PresetCheckFinding& issue : list->second)
        if (issue.mPreset.mId.mName == name)
            return &issue;
    return nullptr;
}

// Shared by the hook below and the test that installs it. A test that lowers it has to put -1
// back, or later tests that install the hook start with a used-up allowance.
std::atomic<int> gWritesLeft{-1};
// Fails every write once the allowance is used up (-1: never).
bool FailWritesAfterAllowance(PresetWriteStage stage)
{
    // Other stages pass and use up nothing of the allowance.
    if (stage != PresetWriteStage::Write)
        return false;
    // True makes the write fail. With an allowance of 2, two writes pass and leave 1 and then 0;
    // the third and all later ones fail, because 0 is not lowered further.
    int left = gWritesLeft.load();
    if (left < 0)
        return false;
    if (left == 0)
        return true;
    gWritesLeft = left - 1;
    return false;
}

class ValidationTest : public PackTest
{
protected:
    // Writes five presets into Warm Pack, of which only Soft Pad has no finding in either report,
    // and one into Cold Pack that selecting Warm Pack has to leave out. The tests call it before
    // Open().
    void WriteDefectivePack()
    {
        Write(MakeValidPreset("Soft Pad", "Warm Pack"));
        Write(MakeValidPreset("pad of doom", "Warm Pack"));
        PresetData underscore = MakeValidPreset("Big_Lead", "Warm Pack");
        underscore.mId.mComment = "short";
        Write(underscore);
        PresetData spelling = MakeValidPreset("Muted Keys", "Warm Pack");
        spelling.mId.mComment = "A mellow keys sound with a brigth attack.";
        Write(spelling);
        PresetData user = MakeValidPreset("Night Bells", "Warm Pack");
        user.mId.mFactory = false;
        user.mId.mFavorite = true;
        Write(user);
        Write(MakeValidPreset("Other Pack Preset", "Cold Pack"));
    }
};

TEST_F(ValidationTest, ValidPackIsValid)
{
    Write(MakeValidPreset("Soft Pad", "Warm Pack"));
    Write(MakeValidPreset("Deep Pad", "Warm Pack"));
    Open();
    ASSERT_TRUE(mDesigner->SelectPack("Warm Pack"));
    EXPECT_EQ(Status().mText, "Selected Pack Warm Pack");
    EXPECT_EQ(mObserver.mCalls, std::vector<std::string>{"pack"});
    RunAndWait([this] { mDesigner->ValidatePack(); });
    EXPECT_EQ(Codes(mDesigner->GetCheckReport()), std::vector<std::int32_t>{});
    EXPECT_EQ(Codes(mDesigner->GetSpellReport()), std::vector<std::int32_t>{});
    EXPECT_EQ(Status().mText, "Warm Pack is valid !");
    EXPECT_EQ(Status().mKind, kStatusSuccess);
    EXPECT_EQ(mDesigner->GetProgress(), 1.0);
    // The sample check of the instrument was asked for each preset.
    EXPECT_EQ(std::count(mManager.mCalls.begin(), mManager.mCalls.end(), "samples:Soft Pad"), 1);
}

TEST_F(ValidationTest, PlantedDefectsGiveTheirIssues)
{
    WriteDefectivePack();
    Open();
    ASSERT_TRUE(mDesigner->SelectPack("Warm Pack"));
    RunAndWait([this] { mDesigner->ValidatePack(); });
    // The lower-case name gives 5, the underscore 4, and the user preset marked as favorite gives
    // both 8 and 9. Soft Pad and Muted Keys are absent because their ids pass these checks.
    EXPECT_EQ(ByName(mDesigner->GetCheckReport()),
              (NamedCodes{{"pad of doom", 5}, {"Big_Lead", 4}, {"Night Bells", 8}, {"Night Bells", 9}}));
    // The comment "short" alone gives three findings, among them 0 for the missing capital and 1
    // for the missing full stop. Code 40 is the misspelt word.
    EXPECT_EQ(ByName(mDesigner->GetSpellReport()),
              (NamedCodes{{"Big_Lead", 0}, {"Big_Lead", 1}, {"Big_Lead", 15}, {"Muted Keys", 40}}));
    const PresetCheckFinding* spelling = FindIssue(mDesigner->GetSpellReport(), 40, "Muted Keys");
    ASSERT_NE(spelling, nullptr);
    // rfind() from position 0 tests for a prefix. What follows the bracket comes from the
    // dictionary and is not pinned down.
    EXPECT_EQ(spelling->mMessage.rfind("Muted Keys:   brigth -> (", 0), 0u) << spelling->mMessage;
    EXPECT_EQ(Status().mText, "Warm Pack is not valid");
    EXPECT_EQ(Status().mKind, kStatusNotice);

    // Issue paths name the preset's file under the presets root.
    const PresetCheckFinding* underscore = FindIssue(mDesigner->GetCheckReport(), 4, "Big_Lead");
    ASSERT_NE(underscore, nullptr);
    EXPECT_EQ(underscore->mSecondPath, PresetPath(underscore->mPreset.mId));
    EXPECT_TRUE(Exists(underscore->mSecondPath));

    // Without a dictionary the spelling is not checked.
    Veloran::Inside(*mDesigner).SetSpellChecker(nullptr);
    // A validation replaces the earlier reports; the finding of code 40 from the first run would
    // otherwise still be there.
    RunAndWait([this] { mDesigner->ValidatePack(); });
    EXPECT_EQ(FindIssue(mDesigner->GetSpellReport(), 40, "Muted Keys"), nullptr);
}

TEST_F(ValidationTest, UnreadableAndNewerFilesAreReportedAndTheRestChecked)
{
    Write(MakeValidPreset("Soft Pad", "Warm Pack"));
    // Both files are written intact and damaged only after Open(), so the pack lists them and the
    // validation itself meets the damage.
    const std::string broken = Write(MakeValidPreset("Broken Pad", "Warm Pack"));
    const std::string newer = Write(MakeValidPreset("Newer Pad", "Warm Pack"));
    Open();
    logtest::WriteFile(broken, "22 serialization::archive 10 0 7 garbage");
    std::string bytes = Bytes(newer);
    // The header is 32 characters long and ends in the number that makes a file newer. The
    // assertion makes sure that index 31 really is that 7 before it becomes 8; with another header
    // the test would change the wrong byte.
    ASSERT_EQ(bytes.substr(0, 32), "22 serialization::archive 10 0 7");
    bytes[31] = '8';
    logtest::WriteFile(newer, bytes);

    ASSERT_TRUE(mDesigner->SelectPack("Warm Pack"));
    RunAndWait([this] { mDesigner->ValidatePack(); });
    PresetCheckReport& errors = mDesigner->GetCheckReport();
    // count() on the findings says whether the code is present, not how many findings it has, so
    // it has to come before at() and front().
    ASSERT_EQ(errors.mFindings.count(39), 1u);
    EXPECT_EQ(errors.mFindings.at(39).front().mMessage, "/Factory/Warm Pack/Broken Pad");
    ASSERT_EQ(errors.mFindings.count(33), 1u);
    EXPECT_EQ(errors.mFindings.at(33).front().mMessage,
              "Factory/Warm Pack/Newer Pad. This file will not be readbale into released KR6 ZF3 version. You should "
              "convert the bank by calling Export To KR6 Format from the menu and then revalidate your pack");
    EXPECT_EQ(Status().mText, "Warm Pack is not valid");
}

TEST_F(ValidationTest, CancellingKeepsTheIssuesFoundSoFar)
{
    WriteDefectivePack();
    Open();
    ASSERT_TRUE(mDesigner->SelectPack("Warm Pack"));
    int checked = 0;
    // The fixture's manager calls this once for each preset it checks, from within the task, so
    // the cancel arrives in the middle of the run: at the third of the five presets in Warm Pack.
    mManager.mSampleCheck = [&](PresetCheckReport&, const PresetData&, std::int32_t) {
        if (++checked == 3)
            mDesigner->RequestCancel();
    };
    RunAndWait([this] { mDesigner->ValidatePack(); });
    // A fourth call would mean that the validation went on to another preset after the cancel.
    EXPECT_EQ(checked, 3);
    EXPECT_EQ(Status().mText, "Validation cancelled");
    EXPECT_EQ(mDesigner->GetProgress(), 1.0);
    std::set<std::int32_t> indexes;
    for (const auto& [code, issues] : mDesigner->GetCheckReport().mFindings)
        for (const PresetCheckFinding& issue : issues)
            indexes.insert(issue.mNumber);
    // Only two of the five presets, Soft Pad and Muted Keys, have nothing in this report, so any
    // three checked ones include a preset with a finding.
    EXPECT_FALSE(indexes.empty());
    // The presets are numbered from 0, so three checked ones give at most 2. The set is ordered,
    // which makes its last element the highest number.
    EXPECT_LE(*indexes.rbegin(), 2);
}

TEST_F(ValidationTest, PackNamesAndTheResultList)
{
    Write(MakeValidPreset("One", "Warm Pack"));
    Write(MakeValidPreset("Two", "alpha"));
    Write(MakeValidPreset("Three", "Beta"));
    Open();
    // The names are ordered by their bytes, with capitals first: "alpha" comes after "Warm Pack".
    EXPECT_EQ(mDesigner->GetPackNames(), (std::vector<std::string>{"Beta", "Warm Pack", "alpha"}));

    // The browser's model is touched on its message thread only, hence Run(). Clearing first makes
    // the list empty whatever Open() left in it.
    static_cast<QueueMessageThread*>(mMessageThread.get())->Run([this] { mBrowser->GetModel().ClearResults(); });
    EXPECT_FALSE(mDesigner->SelectPack(kResultListName));
    EXPECT_EQ(Status().mText, "No Preset in bank Result List");
    EXPECT_EQ(Status().mKind, kStatusError);

    static_cast<QueueMessageThread*>(mMessageThread.get())->Run([this] {
        PresetResultRow row;
        row.filePath = mRoot + "/" + kInstrumentFolder + "/Factory/alpha/Two";
        mBrowser->GetModel().mResults = {row};
        // This row names a file that does not exist. Such a row is left out and does not make the
        // selection fail, so two rows give one preset below.
        row.filePath = mRoot + "/missing";
        mBrowser->GetModel().mResults.push_back(row);
    });
    EXPECT_TRUE(mDesigner->SelectPack(kResultListName));
    EXPECT_TRUE(mDesigner->IsResultListMode());
    const std::vector<PresetDataId> presets = mDesigner->GetSelectedPresets();
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets.front().mName, "Two");

    RunAndWait([this] { mDesigner->CollectSelectedPresets(); });
    EXPECT_EQ(mDesigner->GetCollectedPresets().size(), 1u);

    EXPECT_FALSE(mDesigner->SelectPack("Nothing Here"));
    EXPECT_EQ(Status().mText, "No Preset in bank Nothing Here");
    // An empty name takes back the selection, the one left by the calls before included, and asks
    // for a pack.
    mDesigner->SelectPack("");
    EXPECT_TRUE(mDesigner->GetSelectedPresets().empty());
    EXPECT_EQ(Status().mText, "Please select a pack");
}

// The result list of a browser page built hidden and never opened is the
// page's: it lists its results when the tool asks for them.
TEST_F(ValidationTest, TheResultListOfABrowserPageNeverOpenedIsListedFirst)
{
    Write(MakeValidPreset("One", "Warm Pack"));
    Open();
    QuietBrowserView page;
    static_cast<QueueMessageThread*>(mMessageThread.get())->Run([&] {
        // With the results cleared, the one preset found below can only come from the callback
        // given with the page.
        mBrowser->GetModel().ClearResults();
        mBrowser->SetViewToAttach(&page, [this] {
            PresetResultRow row;
            row.filePath = mRoot + "/" + kInstrumentFolder + "/Factory/Warm Pack/One";
            mBrowser->GetModel().mResults = {row};
        });
    });
    EXPECT_TRUE(mDesigner->SelectPack(kResultListName));
    const std::vector<PresetDataId> presets = mDesigner->GetSelectedPresets();
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets.front().mName, "One");
    // Asking for the result list has attached the page, so none is waiting any more.
    EXPECT_FALSE(mBrowser->IsViewWaiting());
}

TEST_F(ValidationTest, ApplyFixTable)
{
    // One row of the table: before() plants the defect in a valid preset's id, after() checks the
    // repaired id, path is the expected mPath, and fixed is what ApplyFix() has to return.
    struct Case
    {
        std::int32_t code;
        std::function<void(PresetDataId&)> before;
        std::function<void(const PresetDataId&)> after;
        std::string path;
        bool fixed;
    };
    // The paths are only compared as text, so no file has to exist under this root.
    const std::string base = "/root/Corvane DORER/Factory/";
    // False does not always mean unchanged. The row for code 5 capitalises the name, leaving
    // "with" alone, and moves the path, yet returns false. Code 0 returns false where there is no
    // plain first letter to raise: an empty comment, or one that starts with a multi-byte UTF-8
    // letter. The reverse occurs too: code 16, and code 8 on a preset that is already a factory
    // one, return true with nothing to change.
    const std::vector<Case> cases{
        {0, [](PresetDataId& id) { id.mComment = "warm pad."; },
         [](const PresetDataId& id) { EXPECT_EQ(id.mComment, "Warm pad."); }, base + "Warm Pack/Soft Pad", true},
        {0, [](PresetDataId& id) { id.mComment = "\xc3\xa9t\xc3\xa9."; }, [](const PresetDataId&) {},
         base + "Warm Pack/Soft Pad", false},
        {0, [](PresetDataId& id) { id.mComment.clear(); }, [](const PresetDataId&) {}, base + "Warm Pack/Soft Pad",
         false},
        {1, [](PresetDataId& id) { id.mComment = "Warm pad  "; },
         [](const PresetDataId& id) { EXPECT_EQ(id.mComment, "Warm pad."); }, base + "Warm Pack/Soft Pad", true},
        {2, [](PresetDataId& id) { id.mName = "Lead ( Mono"; },
         [](const PresetDataId& id) { EXPECT_EQ(id.mName, "Lead (Mono"); }, base + "Warm Pack/Lead (Mono", true},
        {3, [](PresetDataId& id) { id.mName = "Lead Mono )"; },
         [](const PresetDataId& id) { EXPECT_EQ(id.mName, "Lead Mono)"); }, base + "Warm Pack/Lead Mono)", true},
        {4, [](PresetDataId& id) { id.mName = "Big_Soft_Pad"; },
         [](const PresetDataId& id) { EXPECT_EQ(id.mName, "Big Soft Pad"); }, base + "Warm Pack/Big Soft Pad", true},
        {5, [](PresetDataId& id) { id.mName = "(soft) pad with bells"; },
         [](const PresetDataId& id) { EXPECT_EQ(id.mName, "(Soft) Pad with Bells"); },
         base + "Warm Pack/(Soft) Pad with Bells", false},
        {6, [](PresetDataId& id) { id.mPackName = "Warm_Pack "; },
         [](const PresetDataId& id) { EXPECT_EQ(id.mPackName, "Warm Pack"); }, base + "Warm Pack/Soft Pad", true},
        {8, [](PresetDataId& id) { id.mFactory = false; }, [](const PresetDataId& id) { EXPECT_TRUE(id.mFactory); },
         base + "Warm Pack/Soft Pad", true},
        {8, [](PresetDataId&) {}, [](const PresetDataId& id) { EXPECT_TRUE(id.mFactory); }, base + "Warm Pack/Soft Pad",
         true},
        {9, [](PresetDataId& id) { id.mFavorite = true; }, [](const PresetDataId& id) { EXPECT_FALSE(id.mFavorite); },
         base + "Warm Pack/Soft Pad", true},
        {10, [](PresetDataId& id) { id.mCharacteristics["Styles"].push_back("Shiny"); },
         [](const PresetDataId& id) { EXPECT_EQ(id.mCharacteristics.at("Styles"), std::vector<std::string>{"Dark"}); },
         base + "Warm Pack/Soft Pad", true},
        {11, [](PresetDataId& id) { id.mSubtype = "Sub Bass"; },
         [](const PresetDataId& id) { EXPECT_EQ(id.mType, "Bass"); }, base + "Warm Pack/Soft Pad", true},
        {14, [](PresetDataId& id) { id.mPackName = "warm pack"; },
         [](const PresetDataId& id) { EXPECT_EQ(id.mPackName, "Warm Pack"); }, base + "Warm Pack/Soft Pad", true},
        {16, [](PresetDataId&) {}, [](const PresetDataId& id) { EXPECT_EQ(id.mName, "Soft Pad"); },
         base + "Warm Pack/Soft Pad", true},
    };
    Open(false);
    for (const Case& c : cases)
    {
        PresetCheckFinding issue;
        issue.mPreset = MakeValidPreset("Soft Pad", "Warm Pack");
        c.before(issue.mPreset.mId);
        issue.mCode = c.code;
        // The path is built from the id with its defect, so "Big_Soft_Pad" starts under its old
        // file name and the repair has something to move.
        issue.mPath = issue.mPreset.mId.GetPresetFilePath("/root/Corvane DORER", issue.mPreset.mId.mFactory);
        issue.mSecondPath = issue.mPath;
        const std::string initial = issue.mSecondPath;
        EXPECT_EQ(mDesigner->ApplyFix(issue), c.fixed) << c.code;
        c.after(issue.mPreset.mId);
        EXPECT_EQ(issue.mPath, c.path) << c.code;
        // mSecondPath keeps naming the file on disk while mPath moves to the repaired name.
        // CommitFix() needs both, to know which file the saved preset replaces.
        EXPECT_EQ(issue.mSecondPath, initial) << c.code;
    }

    // No repair for a preset without name or pack.
    PresetCheckFinding nameless;
    nameless.mCode = 9;
    nameless.mPreset.mId.mFavorite = true;
    EXPECT_FALSE(mDesigner->ApplyFix(nameless));
    // A refused repair leaves the preset untouched: the favorite flag, which code 9 would clear,
    // is still set.
    EXPECT_TRUE(nameless.mPreset.mId.mFavorite);
}

TEST_F(ValidationTest, CommitFixReplacesTheFileAndUpdatesTheOtherIssues)
{
    WriteDefectivePack();
    Open();
    ASSERT_TRUE(mDesigner->SelectPack("Warm Pack"));
    RunAndWait([this] { mDesigner->ValidatePack(); });
    // The report itself is not const, only the pointer that FindIssue() returns, so writing
    // through it is allowed. The repair then changes the finding inside the report.
    PresetCheckFinding* issue = const_cast<PresetCheckFinding*>(FindIssue(mDesigner->GetCheckReport(), 4, "Big_Lead"));
    ASSERT_NE(issue, nullptr);
    // Copied now, because the commit removes the finding and the pointer must not be used after
    // it.
    const std::string oldPath = issue->mSecondPath;
    const std::string oldKey = mBrowser->GetModel().GetPresetKeyId(oldPath);
    ASSERT_FALSE(oldKey.empty());

    ASSERT_TRUE(mDesigner->ApplyFix(*issue));
    ASSERT_TRUE(mDesigner->CommitFix(*issue, true));
    const std::string newPath = mRoot + "/" + kInstrumentFolder + "/Factory/Warm Pack/Big Lead";
    EXPECT_FALSE(Exists(oldPath));
    EXPECT_TRUE(Exists(newPath));
    EXPECT_EQ(Read(newPath).mId.mName, "Big Lead");
    // The database row moves along with the file: the old path has no key any more and the new one
    // has.
    EXPECT_TRUE(mBrowser->GetModel().GetPresetKeyId(oldPath).empty());
    EXPECT_FALSE(mBrowser->GetModel().GetPresetKeyId(newPath).empty());
    EXPECT_EQ(Status().mText, "Fixed Big Lead");
    EXPECT_EQ(mObserver.mCalls.back(), "model:0");

    // The issue is gone; the preset's other issues now carry the fixed preset and file.
    EXPECT_EQ(FindIssue(mDesigner->GetCheckReport(), 4, "Big_Lead"), nullptr);
    EXPECT_EQ(mDesigner->GetCheckReport().mFindings.count(4), 0u);
    // Found under the new name and in the other report: the commit updates the preset's findings
    // in both reports, not only in the one the repair came from.
    const PresetCheckFinding* comment = FindIssue(mDesigner->GetSpellReport(), 15, "Big Lead");
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->mSecondPath, newPath);

    // Re-saving that preset for an issue without repair replaces the file in place.
    PresetCheckFinding second = *comment;
    ASSERT_TRUE(mDesigner->ApplyFix(second));
    ASSERT_TRUE(mDesigner->CommitFix(second, false));
    // The old and the new path are the same file here. Removing the old file, as a rename does,
    // would delete what was just saved.
    EXPECT_TRUE(Exists(newPath));
    EXPECT_EQ(FindIssue(mDesigner->GetSpellReport(), 15, "Big Lead"), nullptr);
}

TEST_F(ValidationTest, PackRepairRemovesTheEmptiedFolder)
{
    // The pack name is also the folder's name, so repairing it moves the preset to another folder.
    // This is the only preset in the old one, which is therefore left empty and has to go.
    const std::string old = Write(MakeValidPreset("Soft Pad", "Warm_Pack"));
    Open();
    // Built by hand, without a validation before it: a finding does not have to be in a report to
    // be repaired and committed.
    PresetCheckFinding issue;
    issue.mCode = 6;
    issue.mPreset = Read(old);
    issue.mPath = old;
    issue.mSecondPath = old;
    ASSERT_TRUE(mDesigner->ApplyFix(issue));
    ASSERT_TRUE(mDesigner->CommitFix(issue, false));
    EXPECT_FALSE(Exists(old));
    EXPECT_FALSE(Exists(fs::path(old).parent_path().string()));
    EXPECT_TRUE(Exists(mRoot + "/" + kInstrumentFolder + "/Factory/Warm Pack/Soft Pad"));
}

TEST_F(ValidationTest, FailedSaveKeepsTheOldFileAndTheIssue)
{
    WriteDefectivePack();
    Open();
    ASSERT_TRUE(mDesigner->SelectPack("Warm Pack"));
    RunAndWait([this] { mDesigner->ValidatePack(); });
    PresetCheckFinding* issue = const_cast<PresetCheckFinding*>(FindIssue(mDesigner->GetCheckReport(), 4, "Big_Lead"));
    ASSERT_NE(issue, nullptr);
    const std::string oldPath = issue->mSecondPath;
    // Comparing the bytes shows more than the file's existence: a save that damaged the old file
    // before failing would be noticed.
    const std::string before = Bytes(oldPath);
    ASSERT_TRUE(mDesigner->ApplyFix(*issue));

    // An allowance of 0 makes the very first write fail.
    gWritesLeft = 0;
    Veloran::TestAccess<Veloran::JuceVeloranLib::PresetWriteFaults>::SetHook(&FailWritesAfterAllowance);
    EXPECT_FALSE(mDesigner->CommitFix(*issue, true));
    // The hook and the allowance are reset before the checks, so that neither the reads below nor
    // later tests run with failing writes.
    Veloran::TestAccess<Veloran::JuceVeloranLib::PresetWriteFaults>::SetHook(nullptr);
    gWritesLeft = -1;

    EXPECT_EQ(Bytes(oldPath), before);
    EXPECT_FALSE(Exists(mRoot + "/" + kInstrumentFolder + "/Factory/Warm Pack/Big Lead"));
    EXPECT_FALSE(mBrowser->GetModel().GetPresetKeyId(oldPath).empty());
    // The finding stays so that the repair can be tried again. It carries the new name, since
    // ApplyFix() had already changed it in place.
    EXPECT_NE(FindIssue(mDesigner->GetCheckReport(), 4, "Big Lead"), nullptr);
    EXPECT_EQ(Status().mText, "Error when trying to fix Big Lead");
    EXPECT_EQ(Status().mKind, kStatusError);
    // The failed entry is the old path, the file that still exists, and not the target that was
    // never written.
    EXPECT_EQ(mDesigner->GetEditOutcome().mFailed, std::vector<std::string>{oldPath});
}

TEST_F(ValidationTest, CommitOfAPresetWhoseFileIsGoneOnlySaves)
{
    const std::string path = Write(MakeValidPreset("Soft Pad", "Warm Pack"));
    Open();
    PresetCheckFinding issue;
    issue.mCode = 16;
    issue.mPreset = Read(path);
    // Both paths lead nowhere while the preset's id still names its real file. There is no old
    // file to replace, and that alone must not make the commit fail.
    issue.mPath = mRoot + "/gone";
    issue.mSecondPath = mRoot + "/gone";
    EXPECT_TRUE(mDesigner->CommitFix(issue, false));
    EXPECT_TRUE(Exists(path));
}
} // namespace
} // namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
