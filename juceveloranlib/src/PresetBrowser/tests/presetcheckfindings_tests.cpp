/*
 * Checks the report that groups preset findings by code and is kept up to date as presets are
 * fixed. A finding is identified by its code and by the number of its preset, so one preset can
 * appear under several codes. AddFinding files an entry and builds its path, RemoveFinding takes
 * one entry out, and UpdateFinding removes the fixed entry and carries its preset and path into
 * the other entries with the same number.
 */
#include "juceveloranlib/src/PresetBrowser/PresetCheckFindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Veloran::JuceVeloranLib;

namespace
{
// The factory flag chooses between the Factory and User folders in a finding's path, and index 84
// supplies the instrument folder. The float 0.5 is exact in binary, so the tests can compare it
// with ==.
PresetData MakePreset(const std::string& name, bool factory = false)
{
    PresetData preset;
    preset.mId.mName = name;
    preset.mId.mPackName = "Pack";
    preset.mId.mInstrumentIndex = 84;
    preset.mId.mFactory = factory;
    preset.mFloatValues["Volume"] = 0.5f;
    return preset;
}

// Code and number are enough to find an entry. The message and paths stay unset, and removal still
// works.
PresetCheckFinding Key(std::int32_t code, std::int32_t number)
{
    PresetCheckFinding finding;
    finding.mCode = code;
    finding.mNumber = number;
    return finding;
}

// Uses find because operator[] is not available on a const map and would insert a list for a
// missing code. A missing list and an empty one both come back as an empty vector.
std::vector<std::int32_t> NumbersOf(const PresetCheckReport& report, std::int32_t code)
{
    std::vector<std::int32_t> numbers;
    const auto list = report.mFindings.find(code);
    if (list != report.mFindings.end())
        for (const PresetCheckFinding& finding : list->second)
            numbers.push_back(finding.mNumber);
    return numbers;
}
} // namespace

TEST(PresetCheckFindings, AddingCreatesTheListAndThePaths)
{
    PresetCheckReport report;
    // Must be set before the first AddFinding, which builds the path from it: folder, instrument,
    // User or Factory, pack, name.
    report.mFolder = "/data/presets";
    EXPECT_TRUE(report.mFindings.empty());
    report.AddFinding(11, "Missing subtype", MakePreset("Lead 1"), 1);
    report.AddFinding(11, "Missing subtype", MakePreset("Lead 2", true), 2);
    report.AddFinding(4, "Bad type", MakePreset("Lead 1"), 1);

    ASSERT_EQ(report.mFindings.size(), 2u);
    EXPECT_EQ(report.mFindings.begin()->first, 4); // ascending codes
    const auto& list = report.mFindings.at(11);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].mPath, "/data/presets/Corvane DORER/User/Pack/Lead 1");
    EXPECT_EQ(list[1].mPath, "/data/presets/Corvane DORER/Factory/Pack/Lead 2");
    EXPECT_EQ(list[0].mSecondPath, list[0].mPath);
    EXPECT_EQ(list[0].mMessage, "Missing subtype");
    EXPECT_EQ(list[0].mCode, 11);
    EXPECT_EQ(list[1].mNumber, 2);
    EXPECT_EQ(list[0].mPreset.mFloatValues.at("Volume"), 0.5f);
}

TEST(PresetCheckFindings, Removing)
{
    struct Case
    {
        const char* what;
        PresetCheckFinding finding;
        bool result;
        std::vector<std::int32_t> left;
    };
    // The result tells whether a list exists for the code, not whether anything was removed:
    // number 42 returns true and leaves all four entries. With 1, 2, 1, 3, removing number 1 takes
    // out the first match and keeps 2, 1, 3.
    const Case cases[] = {
        {"no list for the code", Key(99, 1), false, {1, 2, 1, 3}},
        {"first of that number only", Key(11, 1), true, {2, 1, 3}},
        {"middle keeps order", Key(11, 2), true, {1, 1, 3}},
        {"no such number", Key(11, 42), true, {1, 2, 1, 3}},
    };
    for (const Case& c : cases)
    {
        // A fresh report for each case, because a removal would change the starting list of the
        // next one.
        PresetCheckReport report;
        for (const std::int32_t number : {1, 2, 1, 3})
            report.AddFinding(11, "m", MakePreset("P" + std::to_string(number)), number);
        EXPECT_EQ(report.RemoveFinding(c.finding), c.result) << c.what;
        EXPECT_EQ(NumbersOf(report, 11), c.left) << c.what;
    }
}

TEST(PresetCheckFindings, RemovingAnElementOfTheReportItself)
{
    PresetCheckReport report;
    report.AddFinding(11, "a", MakePreset("A"), 1);
    report.AddFinding(11, "b", MakePreset("B"), 2);
    // The argument is the very element that gets erased, so nothing may read it through this
    // reference once the erase has happened.
    EXPECT_TRUE(report.RemoveFinding(report.mFindings.at(11).front()));
    EXPECT_EQ(NumbersOf(report, 11), (std::vector<std::int32_t>{2}));
    // Updating with a finding held by the report copies it first.
    report.AddFinding(18, "c", MakePreset("B"), 2);
    report.UpdateFinding(report.mFindings.at(11).front());
    EXPECT_EQ(report.mFindings.count(11), 0u);
    EXPECT_EQ(report.mFindings.at(18).front().mMessage, "b");
}

// Once its last entry is fixed, the code disappears from the map, so iterating over mFindings does
// not meet an empty list for it. The unrelated code 12 stays.
TEST(PresetCheckFindings, UpdateDropsEmptyLists)
{
    PresetCheckReport report;
    report.AddFinding(11, "only one", MakePreset("A"), 1);
    report.AddFinding(12, "other", MakePreset("B"), 2);
    report.UpdateFinding(report.mFindings.at(11).front());
    EXPECT_EQ(report.mFindings.count(11), 0u);
    EXPECT_EQ(report.mFindings.count(12), 1u);
}

TEST(PresetCheckFindings, UpdateCopiesTheFixIntoTheOtherFindingsOfThePreset)
{
    PresetCheckReport report;
    report.mFolder = "/root";
    report.AddFinding(18, "type disagrees with subtype", MakePreset("Five"), 5);
    report.AddFinding(11, "unknown subtype", MakePreset("Five"), 5);
    report.AddFinding(13, "old message", MakePreset("Five"), 5);
    report.AddFinding(11, "other preset", MakePreset("Six"), 6);
    report.AddFinding(13, "other preset too", MakePreset("Six"), 6);

    // A copy, so the edits below reach the report only through UpdateFinding.
    PresetCheckFinding fixed = report.mFindings.at(18).front();
    fixed.mPreset.mId.mType = "Bass";
    fixed.mPreset.mFloatValues["Volume"] = 0.75f;
    fixed.mPath = "/root/fixed/Five";
    // Deliberately different from mPath: the entries updated later must show "/root/fixed/Five" in
    // both paths, which proves that mPath fills the two of them.
    fixed.mSecondPath = "/elsewhere";
    fixed.mMessage = "fixed";
    report.UpdateFinding(fixed);

    EXPECT_EQ(report.mFindings.count(18), 0u);
    const PresetCheckFinding& in11 = report.mFindings.at(11)[0];
    EXPECT_EQ(in11.mCode, 11);
    EXPECT_EQ(in11.mNumber, 5);
    EXPECT_EQ(in11.mMessage, "fixed");
    EXPECT_EQ(in11.mPath, "/root/fixed/Five");
    EXPECT_EQ(in11.mSecondPath, "/root/fixed/Five");
    EXPECT_EQ(in11.mPreset.mId.mType, "Bass");
    EXPECT_EQ(in11.mPreset.mFloatValues.at("Volume"), 0.75f);

    // The message does not follow everywhere. The entry under 11 took "fixed", and the earlier
    // test shows 18 taking the new text as well, but 13 keeps its own message while still
    // receiving the path and the preset.
    const PresetCheckFinding& in13 = report.mFindings.at(13)[0];
    EXPECT_EQ(in13.mCode, 13);
    EXPECT_EQ(in13.mMessage, "old message");
    EXPECT_EQ(in13.mPath, "/root/fixed/Five");
    EXPECT_EQ(in13.mPreset.mId.mType, "Bass");

    // Findings of other numbers are never touched.
    const PresetCheckFinding& six = report.mFindings.at(11)[1];
    EXPECT_EQ(six.mMessage, "other preset");
    EXPECT_EQ(six.mPath, "/root/Corvane DORER/User/Pack/Six");
    EXPECT_EQ(report.mFindings.at(13)[1].mMessage, "other preset too");
}

TEST(PresetCheckFindings, UpdateWithoutAListStillCopies)
{
    PresetCheckReport report;
    report.AddFinding(11, "a", MakePreset("A"), 1);
    // No list exists for code 40, so there is nothing to remove, but the number still matches the
    // entry under 11. That entry takes the message and keeps its own code.
    PresetCheckFinding fix = Key(40, 1);
    fix.mMessage = "fixed";
    fix.mPath = "/p";
    report.UpdateFinding(fix);
    EXPECT_EQ(report.mFindings.at(11)[0].mMessage, "fixed");
    EXPECT_EQ(report.mFindings.at(11)[0].mCode, 11);
}
