// Parameter search over a generated pack, and one parameter set in every preset.
#include "juceveloranlib/src/SoundDesignManager/ExportFormats.h"
#include "juceveloranlib/src/SoundDesignManager/testing/CsvReader.h"
#include "juceveloranlib/src/SoundDesignManager/tests/Inside.h"
#include "juceveloranlib/src/SoundDesignManager/tests/PackTestFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
{
namespace
{
// Six of the forty, i = 3, 10, 17, 24, 31 and 38, go without the parameter, which leaves 34 that
// have it. The message texts below depend on these numbers.
constexpr int kGenerated = 40;

// Until the state is reached, or a limit that is a failure.
bool WaitFor(const std::function<bool()>& reached)
{
    // The steady clock does not jump when the system time is set, so the limit stays twenty
    // seconds.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!reached())
    {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Writes the generated pack, opens it and puts a counting view on the browser. The two maps record
// what was written, and the tests work out their expected results from them.
class ParameterSearchTest : public PackTest
{
protected:
    void SetUp() override
    {
        PackTest::SetUp();
        // Every seventh preset lacks the parameter; the others step through 0 to 1.
        for (int i = 0; i < kGenerated; ++i)
        {
            char name[16];
            std::snprintf(name, sizeof name, "Gen %02d", i);
            PresetData preset = MakeValidPreset(name, "Generated");
            // The ready-made preset may bring its own value; without the erase the presets meant
            // to lack the parameter could still have one.
            preset.mFloatValues.erase("Cutoff");
            if (i % 7 != 3)
            {
                // The same division is stored in the file and in mValues, so exact comparisons
                // hold later.
                const float value = static_cast<float>(i % 10) / 10.0f;
                preset.mFloatValues["Cutoff"] = value;
                mValues[name] = value;
            }
            mPaths[name] = Write(preset);
        }
        // Comes after the loop, so the pack is complete on disk when it is opened.
        Open();
        ASSERT_TRUE(mDesigner->SelectPack("Generated"));
        mView = CountingBrowserView::Make();
        // The browser belongs to the message thread, so the view is handed over there.
        Thread().Run([this] { mBrowser->setBrowserComponent(mView.get()); });
    }
    void TearDown() override
    {
        PackTest::TearDown();
        // The controller goes before the view it points at.
        mManager.SetPresetBrowserController(nullptr);
    }
    // The cast is unchecked and relies on PackTest having created a QueueMessageThread.
    QueueMessageThread& Thread() { return *static_cast<QueueMessageThread*>(mMessageThread.get()); }

    // Reads the model on its own thread. The lambda fills a local by reference, so Run must not
    // return before it has finished. Sorting makes the comparison independent of the row order.
    std::vector<std::string> ResultPaths()
    {
        std::vector<std::string> paths;
        Thread().Run([&] {
            for (const PresetResultRow& row : mBrowser->GetModel().mResults)
                paths.push_back(row.filePath);
        });
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // Holds just the presets that have the parameter, whereas mPaths holds all of them.
    std::map<std::string, float> mValues;
    std::map<std::string, std::string> mPaths;
    // Owned here; the browser gets a bare pointer.
    std::unique_ptr<CountingBrowserView> mView;
};

TEST_F(ParameterSearchTest, EveryComparisonOverTheGeneratedPack)
{
    // The values are ones that occur in the pack, so kAtMost and kBelow at 0.3 differ by the
    // presets that hold exactly 0.3, and likewise kAtLeast and kAbove at 0.7.
    const std::vector<std::pair<ParameterComparison, float>> searches{
        {kEqual, 0.5f}, {kAtMost, 0.3f}, {kAtLeast, 0.7f}, {kBelow, 0.3f}, {kAbove, 0.7f}, {kDiffers, 0.5f}};
    for (const auto& [comparison, value] : searches)
    {
        RunAndWait([&, comparison = comparison, value = value] {
            mDesigner->FilterPresetsByParameter("Cutoff", comparison, value);
        });
        std::vector<std::string> expected;
        // Presets without the parameter are not in mValues and so must not match, not even for
        // kDiffers: at 0.5 that gives 34 - 4 = 30. Since CompareParameter also builds the
        // expectation, this tests the search around it.
        for (const auto& [name, preset] : mValues)
            if (CompareParameter(preset, comparison, value))
                expected.push_back(mPaths[name]);
        std::sort(expected.begin(), expected.end());
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(ResultPaths(), expected) << comparison;
        EXPECT_EQ(Status().mText, std::to_string(expected.size()) + " presets match. See the result list");

        // The table names the files and their values.
        std::vector<std::vector<std::string>> records;
        ASSERT_TRUE(ParseCsv(Bytes(mExport + "/Cutoff.csv"), records));
        // One record more than the matches, for the header.
        ASSERT_EQ(records.size(), expected.size() + 1);
        EXPECT_EQ(records[0], (std::vector<std::string>{"Preset", "Value"}));
        for (std::size_t i = 1; i < records.size(); ++i)
        {
            const std::string name = fs::path(records[i][0]).filename().string();
            // The table writes floats as a default stream does, so 0.3f must read "0.3" and not
            // its longer decimal expansion.
            std::ostringstream value;
            value << mValues.at(name);
            EXPECT_EQ(records[i][1], value.str()) << name;
        }
    }
    // One notification for each search, not one for each row.
    EXPECT_EQ(mView->mResultsChanged, static_cast<int>(searches.size()));

    // The rows carry the database key, the path and the matched value.
    RunAndWait([this] { mDesigner->FilterPresetsByParameter("Cutoff", kEqual, 0.2f); });
    Thread().Run([this] {
        for (const PresetResultRow& row : mBrowser->GetModel().mResults)
        {
            EXPECT_EQ(std::to_string(row.presetKey), mBrowser->GetModel().GetPresetKeyId(row.filePath));
            EXPECT_EQ(row.matchedValue, 0.2f);
        }
    });
}

// A list the browser still awaited when the matches went in does not come
// in over them later: the browser takes it first and ends its search, and
// its view, taken back, shows the matches and hears of the new selection.
TEST_F(ParameterSearchTest, TheMatchesStayWhenTheBrowserStillAwaitedAList)
{
    // The values 0, 0.1 and 0.2 give twelve presets, less numbers 10 and 31, which lack the
    // parameter: ten are expected.
    std::vector<std::string> expected;
    for (const auto& [name, value] : mValues)
        if (CompareParameter(value, kBelow, 0.3f))
            expected.push_back(mPaths[name]);
    std::sort(expected.begin(), expected.end());
    ASSERT_FALSE(expected.empty());
    // The browser searches on its worker and hands the list over on the message thread.
    mBrowserManager.mMessageThread = mMessageThread;
    bool awaited = false;
    // The request, the look at the pending flag and the filter run in one go on the message
    // thread. The awaited list is delivered on that same thread, so it cannot slip in between
    // them.
    Thread().Run([&] {
        mBrowser->RequestPresetList(false);
        awaited = mBrowser->IsPresetListPending();
        mDesigner->FilterPresetsByParameter("Cutoff", kBelow, 0.3f);
    });
    // Without a search in progress the test would pass without proving anything.
    ASSERT_TRUE(awaited) << "the search was still running";
    // The awaited list would arrive and end the wait.
    ASSERT_TRUE(WaitFor([&] {
        bool pending = true;
        Thread().Run([&] { pending = mBrowser->IsPresetListPending(); });
        return !pending;
    }));
    EXPECT_EQ(ResultPaths(), expected);
    Thread().Run([&] {
        EXPECT_EQ(mBrowser->GetBrowser(), mView.get());
        EXPECT_EQ(mView->mRows.size(), expected.size()) << "the view shows the matches";
    });
    // Once for the matches; the list that was awaited must not count as a second change.
    EXPECT_EQ(mView->mResultsChanged, 1);
    EXPECT_EQ(mView->mSelectionsChanged, 1);
}

TEST_F(ParameterSearchTest, NoMatchLeavesTheResultList)
{
    // Only the value 0 lies below 0.1, which gives presets 0, 20 and 30.
    RunAndWait([this] { mDesigner->FilterPresetsByParameter("Cutoff", kBelow, 0.1f); });
    const std::vector<std::string> before = ResultPaths();
    ASSERT_FALSE(before.empty());
    RunAndWait([this] { mDesigner->FilterPresetsByParameter("Cutoff", kAbove, 5.0f); });
    EXPECT_EQ(Status().mText, "No preset match");
    EXPECT_EQ(ResultPaths(), before);
    // kDiffers would match if an absent parameter were treated as some default value.
    RunAndWait([this] { mDesigner->FilterPresetsByParameter("NoSuchParameter", kDiffers, 0.5f); });
    EXPECT_EQ(Status().mText, "No preset match");
    // A parameter name that is no file name still searches but writes no table.
    RunAndWait([this] { mDesigner->FilterPresetsByParameter("../Cutoff", kBelow, 0.1f); });
    EXPECT_FALSE(Exists(mDir / "Cutoff.csv"));
}

TEST_F(ParameterSearchTest, HostPacksSearchThePartParameter)
{
    // The host-pack answer is asked after CheckSameInstrument in both places, before the
    // conversion and after it.
    mDesigner->CheckSameInstrument();
    ASSERT_FALSE(Veloran::Inside(*mDesigner).IsPresetHostPack());
    RunAndWait([this] { mDesigner->ConvertPackToMulti(); });
    // A second designer, made for the host instrument, opens the converted pack.
    ControllerSoundDesigner host(&mManager, PresetHostInstrumentIndex);
    ASSERT_TRUE(host.SelectPack("Generated"));
    host.CheckSameInstrument();
    ASSERT_TRUE(Veloran::Inside(host).IsPresetHostPack());
    // Called directly, and the status is read straight after, so the search must be finished on
    // return. The four matches are presets 5, 15, 25 and 35.
    host.FilterPresetsByParameter("Cutoff", kEqual, 0.5f);
    EXPECT_EQ(host.GetStatus().mText, "4 presets match. See the result list");
    // The table carries the name of the parameter inside the host preset, with its slot prefix,
    // although the search was given the plain name.
    EXPECT_TRUE(Exists(mExport + "/_Slot1_Cutoff.csv"));
}

TEST_F(ParameterSearchTest, SetParameterInAllPresets)
{
    RunAndWait([this] { mDesigner->SetParameterInAllPresets("Cutoff", "0.25", false); });
    // The message counts the whole pack, not the files that changed: 34 of the 40 do, as the
    // checks below confirm.
    EXPECT_EQ(Status().mText, "Cutoff  changed to 0.25 for 40 presets");
    int set = 0;
    for (const auto& [name, path] : mPaths)
    {
        const PresetData preset = Read(path);
        const auto found = preset.mFloatValues.find("Cutoff");
        if (mValues.count(name))
        {
            ASSERT_NE(found, preset.mFloatValues.end()) << name;
            EXPECT_EQ(found->second, 0.25f) << name;
            ++set;
        }
        else
            EXPECT_EQ(found, preset.mFloatValues.end()) << name;
    }
    EXPECT_EQ(set, static_cast<int>(mValues.size()));
    EXPECT_EQ(mDesigner->GetEditOutcome().mChanged.size(), mValues.size());

    // With true the parameter is also created where it was absent, so at() must succeed for all
    // forty. The text "1e-1" has to be read as a number.
    RunAndWait([this] { mDesigner->SetParameterInAllPresets("Cutoff", "1e-1", true); });
    for (const auto& [name, path] : mPaths)
        EXPECT_EQ(Read(path).mFloatValues.at("Cutoff"), 0.1f) << name;
}

TEST_F(ParameterSearchTest, SetParameterRefusals)
{
    const std::string before = Bytes(mPaths["Gen 00"]);
    // Compares one file byte by byte, while the empty change list speaks for the rest of the pack.
    const auto unchanged = [&](const char* label) {
        EXPECT_EQ(Bytes(mPaths["Gen 00"]), before) << label;
        EXPECT_TRUE(mDesigner->GetEditOutcome().mChanged.empty()) << label;
    };
    RunAndWait([this] { mDesigner->SetParameterInAllPresets("Cutoff", "1.5", true); });
    // The status reads like a success even when the value is refused, so the refusals are judged
    // by the files and the change list.
    EXPECT_EQ(Status().mText, "Cutoff  changed to 1.5 for 40 presets");
    unchanged("out of range");
    RunAndWait([this] { mDesigner->SetParameterInAllPresets("Cutoff", " 0.5", true); });
    unchanged("leading blank: a text, and no text parameter of that name");
    RunAndWait([this] { mDesigner->SetParameterInAllPresets("Cutoff", "0.5x", true); });
    unchanged("trailing text");
    RunAndWait([this] { mDesigner->SetParameterInAllPresets("Resonance", "0.5", false); });
    unchanged("missing and not created");

    // A text value goes into a text parameter that exists.
    RunAndWait([this] { mDesigner->SetParameterInAllPresets("NoteCurve", "linear", false); });
    // The value is no number, so it goes to the text parameter, and false suffices because that
    // one exists already.
    EXPECT_EQ(Read(mPaths["Gen 00"]).mStringValues.at("NoteCurve"), "linear");
}
} // namespace
} // namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
