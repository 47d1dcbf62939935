// The missing-sample pop-up over a samples manager that holds a preset's
// values: it opens when the editor reports a sample that is not on disk,
// relinks or copies back the file the user chooses, and closes when no row is
// left; the preset's other values stay as they were.

#include "WindowsTestSupport.h"
#include "juceveloranlib/src/windows/SampleMissingPopup.h"
#include "juceveloranlib/src/windows/tests/gui/Inside.h"

#include <filesystem>
#include <fstream>
#include <map>

using namespace WindowsTest;
using JVL::ISamplesManager;
using JVL::SampleMissingPopup;
namespace fs = std::filesystem;
using Veloran::Inside;

namespace
{
// A samples manager holding the sample records of a preset and its other values.
class PresetSamples : public ISamplesManager
{
public:
    // The index functions refuse everything, so in these tests a sample is found only through its
    // recorded path on disk.
    bool AddIndexerFolder(int, const std::string&, int&, int) override { return false; }
    bool FindIndexedFolder(const std::string&, std::string&, std::string&, int&) override { return false; }
    // The path is written to out even when the file is missing, because the pop-up shows it in the
    // sample's row. An empty record has its own result and is not reported as a missing file. A
    // directory counts as not found, since only regular files are accepted.
    Result ResolveSamplePath(const AudioSample& sample, std::string& out) override
    {
        out = sample.GetPath();
        if (out.empty())
            return kEmptySample;
        return fs::is_regular_file(out) ? kSuccess : kFileNotFound;
    }
    bool SetIndexerFolder(int, int, const std::string&, int) override { return false; }
    Result ApplySample(const AudioSample&, ParamIdType, bool, std::string&) override { return kSuccess; }
    Result LoadSample(const std::string& path, ParamIdType id, bool) override
    {
        // An id outside the preset is refused before anything is stored, counted or reported.
        if (std::find(mIds.begin(), mIds.end(), id) == mIds.end())
            return kInternalError;
        // The record is replaced even if the new file does not exist. The result then says
        // kFileNotFound, and the listeners hear the same.
        mRecords[id] = path;
        ++mLoads;
        std::string resolved;
        const Result result = ResolveSamplePath(AudioSample(path), resolved);
        // The loop runs over a copy of the listener set, because a listener may add or remove
        // itself during the call and that could invalidate the iteration.
        if (mNotify)
            for (IListener* listener : std::set<IListener*>(mListeners))
                listener->SampleChanged(id, result, resolved);
        return result;
    }
    Result SetSamplePathParameter(const std::string&, ParamIdType) override { return kSuccess; }
    std::string GetSamplesFolder() override { return mFolder; }
    // Reading an id without a record creates an empty one, so such a sample resolves to
    // kEmptySample and not to a missing file.
    AudioSample GetSample(ParamIdType id) override { return AudioSample(mRecords[id]); }
    const std::vector<ParamIdType>& GetSampleParameterIds() override { return mIds; }
    const std::vector<std::string>& GetSampleExtensions() override { return mExtensions; }

    std::vector<ParamIdType> mIds;
    std::vector<std::string> mExtensions{".wav", ".aif"};
    std::string mFolder;
    std::map<ParamIdType, std::string> mRecords;
    // No method of this class writes these values. A test compares them before and after a relink
    // to show that nothing else in the preset has changed.
    std::map<std::string, float> mOtherValues;
    // When this is false, LoadSample stores the path without telling the listeners, and the pop-up
    // has to update its rows by itself.
    bool mNotify = true;
    int mLoads = 0;
};

// The width applies to the pop-up and to its top and bottom parts alike, while the heights are
// fixed. Of the 200 in height, the top takes 50 and the bottom 50 from y = 150, which leaves 100
// between them for rows.
std::string Popup(int width, const std::string& attributes = std::string())
{
    const std::string w = std::to_string(width);
    return R"(<smartcomponent title="Panel" x="0" y="0" w="400" h="300" bg-color="FF30343A">
  <label title="Behind" x="10" y="10" w="100" h="24" text="Behind" font="Inter-Regular.ttf" fontsize="14" text-color="FFE0E0E0"/>
  <sample-missing-popup title="SampleMissingPopup" x="0" y="0" w=")" +
           w +
           R"(" h="200" bg-color="FF202328" sample-bg-color="FF3A3F47" sample-text-color="FFE0E0E0" sample-font="Inter-Regular.ttf" sample-textbox-fontsize="12" sample-button-fontsize="12" sample-button-hover="FF55C1FF" )" +
           attributes + R"(>
    <label title="SampleMissingPopup Top" x="0" y="0" w=")" +
           w +
           R"(" h="50" text="Some samples could not be found" font="Inter-Regular.ttf" fontsize="14" text-color="FFE0E0E0"/>
    <smartcomponent title="SampleMissingPopup Bottom" x="0" y="150" w=")" +
           w + R"(" h="50">
      <button title="SampleMissingPopup Ok Button" x="10" y="10" w="80" h="30" bg-color="FF55C1FF" text="Ok" font="Inter-Regular.ttf" fontsize="14"/>
    </smartcomponent>
  </sample-missing-popup>
</smartcomponent>)";
}

void WriteSample(const fs::path& path, const std::string& content)
{
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be read straight away.
    std::ofstream(path, std::ios::binary) << content;
}

std::string ReadFile(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, so comparing with known content also
    // proves that the file exists.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The editor with the pop-up, a preset's samples manager and a chooser that answers with a given file.
struct MissingFixture : testing::Test
{
    // The chooser is reached through a reference shared by all pop-ups, so the old one is saved
    // before the constructor body replaces it.
    MissingFixture() : mSaved(SampleMissingPopup::GetFileChooser())
    {
        // The replacement keeps the answer function instead of calling it. The test therefore
        // decides when the chooser answers, with which file, and whether the pop-up still exists
        // by then.
        SampleMissingPopup::GetFileChooser() = [this](const std::string& title, const std::string& initial,
                                                      const std::string& patterns,
                                                      std::function<void(std::string)> done) {
            mTitles.push_back(title);
            mInitial = initial;
            mPatterns = patterns;
            mPending = std::move(done);
        };
        mRoot = fs::path(mEditor.mFolder);
        mSamples.mFolder = (mRoot / "Samples").string();
        fs::create_directories(mSamples.mFolder);
    }
    // The installed chooser captures this fixture, so it has to be taken out before the fixture is
    // gone.
    ~MissingFixture() override { SampleMissingPopup::GetFileChooser() = mSaved; }

    SampleMissingPopup* Open(int width = 380, const std::string& attributes = std::string())
    {
        // A function that returns a value cannot use ASSERT, so a failed build is only recorded
        // here. Callers check the returned pointer before relying on it.
        EXPECT_TRUE(mEditor.Build(Popup(width, attributes))) << mEditor.mBuilder->GetLastError();
        SampleMissingPopup* popup = dynamic_cast<SampleMissingPopup*>(mEditor.mBuilder->GetSampleMissingPopup());
        if (popup != nullptr)
        {
            // What the plug-in component does once its editor is built.
            popup->AddSamplesManager(&mSamples);
            // The pop-up is registered with the manager before the report, so later changes to the
            // samples reach it as well. Missing samples found by the report open it at once.
            popup->ReportAllSamples(mSamples);
        }
        return popup;
    }
    // The user clicks the row's button and picks a file in the chooser.
    void LocateWith(SampleMissingPopup& popup, std::size_t row, const std::string& chosen)
    {
        // Row numbers are positions in the current list, not sample ids. They shift down when an
        // earlier row disappears.
        mEditor.Click(*Inside(popup).GetRowButton(row));
        Editor::Pump(20);
        // A failure here leaves only this helper, not the test that called it.
        ASSERT_TRUE(mPending);
        // The answer function is moved out and the member cleared before the call. A later use
        // then cannot pass by answering an old request. The explicit nullptr is needed because a
        // moved-from std::function may still hold something.
        auto done = std::move(mPending);
        mPending = nullptr;
        done(chosen);
        Editor::Pump(10);
    }

    Editor mEditor;
    PresetSamples mSamples;
    fs::path mRoot;
    SampleMissingPopup::FileChooser mSaved;
    std::vector<std::string> mTitles;
    std::string mInitial;
    std::string mPatterns;
    std::function<void(std::string)> mPending;
};
} // namespace

TEST_F(MissingFixture, APresetWhoseSampleWasMovedIsRelinkedByLocate)
{
    const fs::path kick = fs::path(mSamples.mFolder) / "drums" / "kick.wav";
    const fs::path snare = fs::path(mSamples.mFolder) / "drums" / "snare.wav";
    WriteSample(snare, "snare");
    // The preset names its kick where it was before it moved.
    mSamples.mIds = {101, 102};
    mSamples.mRecords[101] = kick.string();
    mSamples.mRecords[102] = snare.string();
    mSamples.mOtherValues = {{"Cutoff", 0.3f}, {"Gain", 0.8f}};
    const auto others = mSamples.mOtherValues;
    const fs::path moved = mRoot / "elsewhere" / "kick.wav";
    WriteSample(moved, "kick");

    SampleMissingPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Inside<JVL::ZTopLevelComponent>(*popup).IsOpen());
    ASSERT_EQ(Inside(*popup).GetRows().size(), 1u);
    EXPECT_EQ(Inside(*popup).GetRows()[0].mSampleId, 101u);
    EXPECT_EQ(Inside(*popup).GetRowPathBox(0)->GetText(), kick.string());
    EXPECT_EQ(Inside(*popup).GetRowButton(0)->GetText(), "Locate");
    // The height is the top part, one row of 100 and the bottom part. With no row left it shrinks
    // to 50 + 50, as checked at the end.
    EXPECT_EQ(popup->getHeight(), 50 + 100 + 50);

    LocateWith(*popup, 0, moved.string());
    // The chooser's title carries only the file name, not the whole path. Its patterns come from
    // the manager's extensions, each with a star in front and joined by semicolons.
    EXPECT_EQ(mTitles, std::vector<std::string>{"Locate Sample kick.wav"});
    EXPECT_EQ(mPatterns, "*.wav;*.aif");
    EXPECT_EQ(mSamples.mRecords[101], moved.string());
    EXPECT_EQ(mSamples.mRecords[102], snare.string());
    EXPECT_EQ(mSamples.mOtherValues, others);
    // The row goes away because the manager reports success for the new path. It was the only row,
    // so the pop-up closes too.
    EXPECT_TRUE(Inside(*popup).GetRows().empty());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(popup->getHeight(), 100);
}

TEST_F(MissingFixture, CancelledChooserAndOkChangeNothing)
{
    mSamples.mIds = {7};
    mSamples.mRecords[7] = (fs::path(mSamples.mFolder) / "gone.wav").string();
    SampleMissingPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    // An empty answer means the user cancelled the chooser. It must not reach LoadSample, or the
    // record would be overwritten with an empty path.
    LocateWith(*popup, 0, "");
    EXPECT_EQ(mSamples.mLoads, 0);
    ASSERT_EQ(Inside(*popup).GetRows().size(), 1u);
    mEditor.Click(*Inside(*popup).GetOkButton());
    // Ok only hides the pop-up. The sample is still missing, so its row stays in the list.
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(Inside(*popup).GetRows().size(), 1u);
    // The next report of a missing sample opens it again.
    popup->SampleChanged(7, ISamplesManager::kFileNotFound, "/other/gone.wav");
    EXPECT_TRUE(Inside<JVL::ZTopLevelComponent>(*popup).IsOpen());
    // The report is for the same id 7, so it updates the path of the existing row instead of
    // adding a second one.
    EXPECT_EQ(Inside(*popup).GetRows().size(), 1u);
    EXPECT_EQ(Inside(*popup).GetRowPathBox(0)->GetText(), "/other/gone.wav");
}

TEST_F(MissingFixture, TwoSamplesOfOneFileAreRelinkedByOneChoice)
{
    const std::string missing = (fs::path(mSamples.mFolder) / "pad.wav").string();
    mSamples.mIds = {1, 2, 3};
    mSamples.mRecords = {{1, missing}, {2, missing}, {3, (fs::path(mSamples.mFolder) / "other.wav").string()}};
    // This manager does not report its own changes: the pop-up reports them itself.
    mSamples.mNotify = false;
    SampleMissingPopup* popup = Open();
    ASSERT_EQ(Inside(*popup).GetRows().size(), 3u);
    const fs::path found = mRoot / "found" / "pad.wav";
    WriteSample(found, "pad");
    // The file is chosen for the second row, sample 2, and sample 1 has to follow because its
    // recorded path is the same. Sample 3 names another file, so it keeps its row and the pop-up
    // stays open.
    LocateWith(*popup, 1, found.string());
    EXPECT_EQ(mSamples.mRecords[1], found.string());
    EXPECT_EQ(mSamples.mRecords[2], found.string());
    ASSERT_EQ(Inside(*popup).GetRows().size(), 1u);
    EXPECT_EQ(Inside(*popup).GetRows()[0].mSampleId, 3u);
    EXPECT_TRUE(Inside<JVL::ZTopLevelComponent>(*popup).IsOpen());
}

TEST_F(MissingFixture, StatusReportsAddReplaceAndRemoveRows)
{
    // The two ids have no records, so they resolve to empty samples. The first report therefore
    // gives no row and the pop-up stays closed.
    mSamples.mIds = {1, 2};
    SampleMissingPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isVisible());
    // An internal error counts as a missing sample too, not only a file that is not found.
    popup->SampleChanged(1, ISamplesManager::kInternalError, "a.wav");
    EXPECT_TRUE(Inside<JVL::ZTopLevelComponent>(*popup).IsOpen());
    popup->SampleChanged(1, ISamplesManager::kFileNotFound, "b.wav");
    ASSERT_EQ(Inside(*popup).GetRows().size(), 1u);
    EXPECT_EQ(Inside(*popup).GetRows()[0].mPath, "b.wav");
    popup->SampleChanged(2, ISamplesManager::kFileNotFound, "c.wav");
    EXPECT_EQ(Inside(*popup).GetRows().size(), 2u);
    // An emptied sample and a found one both lose their row. The pop-up closes with the last of
    // them.
    popup->SampleChanged(2, ISamplesManager::kEmptySample, "");
    popup->SampleChanged(1, ISamplesManager::kSuccess, "b.wav");
    EXPECT_TRUE(Inside(*popup).GetRows().empty());
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(MissingFixture, RowGeometryFollowsTheWidth)
{
    for (const int width : {2400, 1200})
    {
        Editor editor;
        ASSERT_TRUE(editor.Build(Popup(width))) << editor.mBuilder->GetLastError();
        SampleMissingPopup* popup = dynamic_cast<SampleMissingPopup*>(editor.mBuilder->GetSampleMissingPopup());
        // The row comes from a direct call, without a samples manager, since only its layout
        // matters here.
        popup->SampleChanged(1, ISamplesManager::kFileNotFound, "x.wav");
        // The margin grows in proportion to the width: 70 at 2400 becomes 35 at 1200. The path box
        // is 1920 or 960 wide, and the button ends at 2330 or 1165, as far from the right edge as
        // the box is from the left.
        const int margin = width == 2400 ? 70 : 35;
        EXPECT_EQ(Inside(*popup).GetRowPathBox(0)->getX(), margin);
        EXPECT_EQ(Inside(*popup).GetRowPathBox(0)->getWidth(), width * 4 / 5);
        EXPECT_EQ(Inside(*popup).GetRowPathBox(0)->getY(), 50 + 10);
        // A row is 100 high with 10 free above and below, which leaves 80 for the path box.
        EXPECT_EQ(Inside(*popup).GetRowPathBox(0)->getHeight(), 80);
        EXPECT_EQ(Inside(*popup).GetRowButton(0)->getRight(), width - margin);
    }
}

TEST_F(MissingFixture, ReimportCopiesIntoTheSamplesFolderOnly)
{
    const fs::path expected = fs::path(mSamples.mFolder) / "lost" / "bell.wav";
    const fs::path outside = mRoot / "outside" / "bell.wav";
    const fs::path taken = fs::path(mSamples.mFolder) / "taken" / "bell.wav";
    WriteSample(taken, "keep me");
    // Sample 1 is expected inside the samples folder and sample 2 outside it. Sample 3 is expected
    // as bell.aif in a folder that already holds a bell.wav, the same name as the file that will
    // be chosen for it.
    mSamples.mIds = {1, 2, 3};
    mSamples.mRecords = {
        {1, expected.string()}, {2, outside.string()}, {3, (taken.parent_path() / "bell.aif").string()}};
    SampleMissingPopup* popup = Open(380, R"(copy-no-relocate="1")");
    // Each repaired sample loses its row, so index 0 below stands for samples 1, 2 and 3 in turn.
    ASSERT_EQ(Inside(*popup).GetRows().size(), 3u);
    EXPECT_EQ(Inside(*popup).GetRowButton(0)->GetText(), "Reimport");
    const fs::path chosen = mRoot / "usb" / "bell.wav";
    WriteSample(chosen, "ding");

    // Copied back where the preset expects it, the folder made on the way.
    LocateWith(*popup, 0, chosen.string());
    EXPECT_EQ(ReadFile(expected), "ding");
    // The file was brought back to the place the preset names, so the record keeps its old path
    // and the chosen file is only the source. The temporary file used on the way must be gone
    // afterwards.
    EXPECT_EQ(mSamples.mRecords[1], expected.string());
    EXPECT_FALSE(fs::exists(expected.string() + ".reimport.tmp"));

    // A preset path outside the samples folder gets no folder and no file: the chosen file is linked.
    LocateWith(*popup, 0, chosen.string());
    // Even the missing parent folder must not be created, so nothing at all is written outside the
    // samples folder. The preset is pointed at the chosen file instead.
    EXPECT_FALSE(fs::exists(outside.parent_path()));
    EXPECT_EQ(mSamples.mRecords[2], chosen.string());

    // An existing file of another sample is never replaced.
    const fs::path other = mRoot / "usb2" / "bell.wav";
    WriteSample(other, "new");
    LocateWith(*popup, 0, other.string());
    // The content tells the two files apart, since both are named bell.wav. The sample is linked
    // to the chosen file where it lies.
    EXPECT_EQ(ReadFile(taken), "keep me");
    EXPECT_EQ(mSamples.mRecords[3], other.string());
    EXPECT_TRUE(Inside(*popup).GetRows().empty());
}

TEST_F(MissingFixture, ReimportOfTheFileAlreadyInPlaceRelinksWithoutCopying)
{
    const fs::path there = fs::path(mSamples.mFolder) / "bass.wav";
    WriteSample(there, "bass");
    mSamples.mIds = {1};
    // The record names it through a Windows-style path of the same folder.
    const std::string windowsStyle = mSamples.mFolder + "\\bass.wav";
    mSamples.mRecords = {{1, windowsStyle}};
    SampleMissingPopup* popup = Open(380, R"(copy-no-relocate="1")");
    // On a POSIX file system the backslash is an ordinary character of the name, so the path is
    // not found and gets a row although the file exists.
    ASSERT_EQ(Inside(*popup).GetRows().size(), 1u);
    LocateWith(*popup, 0, there.string());
    EXPECT_EQ(mSamples.mRecords[1], there.string());
    // Source and target are the same file here. Copying it onto itself could empty it, so the
    // content is compared as well as the record.
    EXPECT_EQ(ReadFile(there), "bass");
}

TEST_F(MissingFixture, AChooserAnsweringAfterTheEditorClosedIsIgnored)
{
    mSamples.mIds = {1};
    mSamples.mRecords = {{1, "/nowhere/a.wav"}};
    std::function<void(std::string)> late;
    {
        // This editor is local to the block, so it is destroyed with its pop-up while the answer
        // function taken from the chooser lives on.
        Editor editor;
        ASSERT_TRUE(editor.Build(Popup(380))) << editor.mBuilder->GetLastError();
        SampleMissingPopup* popup = dynamic_cast<SampleMissingPopup*>(editor.mBuilder->GetSampleMissingPopup());
        popup->AddSamplesManager(&mSamples);
        popup->ReportAllSamples(mSamples);
        editor.Click(*Inside(*popup).GetRowButton(0));
        Editor::Pump(20);
        late = std::move(mPending);
    }
    ASSERT_TRUE(late);
    late("/somewhere/a.wav");
    // The count is checked before the LoadSample call below, which adds one itself. That call also
    // notifies the listeners, so a pop-up that was still registered would be reached after its
    // destruction.
    EXPECT_EQ(mSamples.mLoads, 0);
    // The destroyed pop-up left the manager's listeners.
    EXPECT_EQ(mSamples.LoadSample("/x.wav", 1, true), ISamplesManager::kFileNotFound);
}

TEST_F(MissingFixture, TitleAndOkButtonAreRequired)
{
    // Only the first match is replaced. The closing quote after SampleMissingPopup makes the first
    // case hit the pop-up's own title and not those of its parts, which go on with a space. A text
    // that is not found makes replace throw.
    const auto replaced = [](std::string xml, const std::string& from, const std::string& to) {
        return xml.replace(xml.find(from), from.size(), to);
    };
    const std::pair<std::string, std::string> cases[] = {
        {replaced(Popup(380), "title=\"SampleMissingPopup\"", "title=\"Samples\""),
         "sample-missing-popup must have title=\"SampleMissingPopup\"."},
        // A plain component under the Ok button's name is no button.
        {replaced(Popup(380), "<button title=\"SampleMissingPopup Ok Button\"",
                  "<label title=\"SampleMissingPopup Ok Button\""),
         "Missing mandatory Ok Button in SampleMissingPopup"},
    };
    for (const auto& [xml, message] : cases)
    {
        Editor editor;
        // Both mistakes must fail the whole build and leave their message in the builder, as with
        // the other pop-ups.
        EXPECT_FALSE(editor.Build(xml)) << message;
        EXPECT_NE(editor.mBuilder->GetLastError().find(message), std::string::npos) << editor.mBuilder->GetLastError();
    }
}

TEST_F(MissingFixture, Picture)
{
    mSamples.mIds = {1};
    // The path is a fixed text and not one below mRoot, so the row in the picture reads the same
    // wherever the test runs. It only has to be missing on that machine.
    mSamples.mRecords = {{1, "/home/user/Samples/Drums/Acoustic/kick_long_room.wav"}};
    SampleMissingPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mEditor.mRoot), "sample_missing_popup"));
}
