// The tutorial files: which files count, how each element becomes a step,
// which errors drop a tutorial, and the names the list shows.

#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Tutorials/TutorialReader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace JVL = Veloran::JuceVeloranLib;
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;

// Fixture for the tests below: files are written first with Write, then Read searches the folder
// and parses what it found. The presets lie in a folder of their own, apart from the tutorial
// files.
struct Reader
{
    Reader()
    {
        mContext.mStringConstants["TITLE_CONST"] = "Replaced";
        // A name that is not in the table gives 0xFFFFFFFF, which the reader has to take as "no
        // such parameter".
        mContext.mParamIdLookup = [](const std::string&, const std::string& name, bool&) -> std::uint32_t {
            static const std::map<std::string, std::uint32_t> ids{{"Cutoff", 5}, {"Mode", 6}, {"Gain", 2}};
            const auto found = ids.find(name);
            return found != ids.end() ? found->second : 0xFFFFFFFFu;
        };
        std::filesystem::create_directories(mPresets / "Bank");
        logtest::WriteFile(mPresets / "Bank/Warm", "preset");
    }

    // The body goes inside a root node without being checked, so a test can also pass broken XML.
    void Write(const std::string& relative, const std::string& body)
    {
        logtest::WriteFile(mFolder / relative, "<rootnode>" + body + "</rootnode>");
    }

    void Read()
    {
        std::vector<JVL::TutorialFileEntry> entries;
        JVL::FindTutorialFiles(mFolder.Path(), entries);
        // Tutorials and ids are emptied so that a second Read would not add to the first one's
        // results.
        mTutorials.clear();
        mIds.clear();
        const JVL::TutorialReadContext read{mContext, "Tutorial", mPresets.Path() + "/"};
        JVL::ReadTutorialFiles(entries, mTutorials, mHasCategories, mIds, read);
    }

    logtest::TempDir mFolder;
    logtest::TempDir mPresets;
    UI::UIBuilderContext mContext;
    std::vector<JVL::Tutorial> mTutorials;
    std::vector<std::int32_t> mIds;
    // Starts as true, so a test that expects false shows that the reader itself wrote the value.
    bool mHasCategories = true;
};

constexpr const char* kGoodScreen = R"(<screen cond="next" title="Step"/>)";

TEST(TutorialFiles, EmptyOrMissingFolderGivesNothing)
{
    Reader reader;
    reader.Read();
    EXPECT_TRUE(reader.mTutorials.empty());
    EXPECT_FALSE(reader.mHasCategories);
    std::vector<JVL::TutorialFileEntry> entries;
    // Neither a missing folder nor an empty path throws; the list just stays empty.
    JVL::FindTutorialFiles(reader.mFolder / "missing", entries);
    JVL::FindTutorialFiles("", entries);
    EXPECT_TRUE(entries.empty());
}

TEST(TutorialFiles, OnlyLowerCaseXmlFilesCountAndSameNamesSortByPath)
{
    Reader reader;
    // 'T' comes before 's' in byte order, so "Tour.xml" precedes "sub/Tour.xml" and category A
    // comes first.
    reader.Write("Tour.xml", R"(<category title="A"/>)" + std::string(kGoodScreen));
    reader.Write("sub/Tour.xml", R"(<category title="B"/>)" + std::string(kGoodScreen));
    reader.Write("notes.XML", kGoodScreen);
    // Written without the fixture's Write, since that would add the root node whose absence is
    // tested here.
    logtest::WriteFile(reader.mFolder / "plain.xml", "<other/>");
    reader.Read();
    ASSERT_EQ(reader.mTutorials.size(), 2u);
    EXPECT_EQ(reader.mTutorials[0].mName, "Tour");
    EXPECT_EQ(reader.mTutorials[0].mCategory, "A") << "same names go in byte order of their paths";
    EXPECT_EQ(reader.mTutorials[1].mCategory, "B");
    EXPECT_TRUE(reader.mHasCategories);
}

TEST(TutorialFiles, ScreenBecomesStepWithTextsZonesTooltipsAndSignals)
{
    Reader reader;
    // In this raw string the backslashes are literal: the tooltip's \n reaches the reader as two
    // characters, and the reader turns them into a line break.
    reader.Write("01_Intro.xml", R"(
        <set>
          <multiple_params param="Cutoff" title="SetToMapped:440"/>
          <multiple_params param="Mode" title="x:0.5"/>
          <multiple_params param="Gain" title="0.5"/>
          <multiple_params param="Unknown" title="x:1"/>
          <signal dest="Panel" slot="Open" value="1"/>
        </set>
        <screen cond="next" title="TITLE_CONST" text="Plain text" components="A;B" preset="\Bank\Warm">
          <body style="header" text="Head"/>
          <body style="body" text="hidden" hide="1"/>
          <body style="body" text="shown" hide="-1"/>
          <body style="image" path="pic.png"/>
          <signal dest="Panel" slot="SwitchOn" value="1"/>
          <zone id="1" x="10" y="20" w="30" h="40"/>
          <zone id="2" x="1" y="1" w="1" h="1" hide="-1"/>
          <tooltip id="1" text="Line one\nLine two"/>
          <tooltip id="1" text="placed" x="5" y="6" w="7"/>
        </screen>)");
    reader.Read();
    ASSERT_EQ(reader.mTutorials.size(), 1u);
    const JVL::Tutorial& tutorial = reader.mTutorials[0];
    // Without a category element the tutorial falls under this default.
    EXPECT_EQ(tutorial.mCategory, "Main Panel");
    ASSERT_EQ(tutorial.mSteps.size(), 1u);
    const JVL::TutorialStep& step = tutorial.mSteps[0];
    EXPECT_EQ(step.mPreset, "\\Bank\\Warm");
    // Four parameters are set but two values remain: Gain's title has no ':' to read a value
    // after, and Unknown has no id.
    ASSERT_EQ(step.mParamValues.size(), 2u);
    EXPECT_EQ(step.mParamValues[0].mParamId, 5);
    EXPECT_FLOAT_EQ(step.mParamValues[0].mValue, 440.0f);
    // The text before the ':' decides this: "SetToMapped" marks the value as mapped, "x" does not.
    EXPECT_TRUE(step.mParamValues[0].mMapped);
    EXPECT_EQ(step.mParamValues[1].mParamId, 6);
    EXPECT_FLOAT_EQ(step.mParamValues[1].mValue, 0.5f);
    EXPECT_FALSE(step.mParamValues[1].mMapped);
    EXPECT_EQ(reader.mIds, (std::vector<std::int32_t>{5, 6, 2})) << "a title without ':' still lists its parameter";
    // The set's signals come before those of the screen, so "Open" precedes "SwitchOn".
    ASSERT_EQ(step.mPreSignals.size(), 2u);
    EXPECT_EQ(step.mPreSignals[0].mSlot, "Open");
    EXPECT_EQ(step.mPreSignals[1].mSlot, "SwitchOn");
    const JVL::TutorialScreen& screen = step.mScreen;
    EXPECT_EQ(screen.mTitle, "Replaced");
    EXPECT_EQ(screen.mComponents, "A;B");
    std::vector<std::pair<std::int32_t, std::string>> texts;
    for (const JVL::TutorialText& text : screen.mTexts)
        texts.emplace_back(text.mStyle, text.mText);
    // The screen's own title and text come first, then the bodies in file order. An image's path
    // takes the place of its text. A body is left out with hide 1 but kept with hide -1, the
    // reverse of what -1 does to a zone.
    EXPECT_EQ(texts, (std::vector<std::pair<std::int32_t, std::string>>{
                         {0, "Replaced"}, {2, "Plain text"}, {1, "Head"}, {2, "shown"}, {8, "pic.png"}}));
    ASSERT_EQ(screen.mZones.size(), 1u) << "a zone with hide -1 is left out";
    EXPECT_EQ(screen.mZones[0].mY, 20);
    // Tooltips are grouped by id, so one id can hold an unplaced tooltip and a placed one. The
    // placed one gives no h and gets a height of 1.
    const auto& tips = screen.mTooltips.at("1");
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(tips[0].mText, "Line one\nLine two");
    EXPECT_TRUE(tips[0].mNoCoordinates);
    EXPECT_EQ(tips[1].mW, 7);
    EXPECT_EQ(tips[1].mH, 1);
}

TEST(TutorialFiles, SetNumbersReadTheSameWhateverTheLocale)
{
    struct NumberCase
    {
        const char* mTitle;
        float mValue;
        bool mMapped;
    };
    // Reading skips a leading space and stops at the first character that is no part of a number:
    // " 2.5 Hz" gives 2.5, and "0,5" gives 0 even where the comma is the decimal sign. No number
    // at all gives 0, and the entry is still kept.
    const std::vector<NumberCase> cases{
        {"x:0.5", 0.5f, false},     {"SetToMapped:440.25", 440.25f, true}, {"x: 2.5 Hz", 2.5f, false},
        {"x:-1e-2", -0.01f, false}, {"SetToMapped:", 0.0f, true},          {"x:0,5", 0.0f, false},
        {"Mode:abc", 0.0f, false},
    };
    Reader reader;
    std::string set = "<set>";
    for (const NumberCase& c : cases)
        set += std::string(R"(<multiple_params param="Cutoff" title=")") + c.mTitle + R"("/>)";
    reader.Write("Numbers.xml", set + "</set>" + kGoodScreen);

    // Copied into a string because a later setlocale call may overwrite the text the pointer leads
    // to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool comma =
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    // Only the read runs under the comma locale. The old one is restored before the skip and the
    // assertions, which can leave the test early and would otherwise pass the locale on to later
    // tests.
    if (comma)
        reader.Read();
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!comma)
        GTEST_SKIP() << "no comma-decimal locale on this machine";

    ASSERT_EQ(reader.mTutorials.size(), 1u);
    ASSERT_FALSE(reader.mTutorials[0].mSteps.empty());
    const std::vector<JVL::TutorialParamValue>& values = reader.mTutorials[0].mSteps[0].mParamValues;
    // All the entries name the same parameter, yet each keeps its own value in file order, so the
    // index matches a value to its case.
    ASSERT_EQ(values.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].mTitle);
        EXPECT_EQ(values[i].mParamId, 5);
        EXPECT_FLOAT_EQ(values[i].mValue, cases[i].mValue);
        EXPECT_EQ(values[i].mMapped, cases[i].mMapped);
    }
}

// One faulty body and a part of the log message it must cause; only that part is searched for, not
// the whole log.
struct BrokenCase
{
    const char* mBody;
    const char* mMessage;
};

class TutorialFilesBroken : public testing::TestWithParam<BrokenCase>
{};

TEST_P(TutorialFilesBroken, DropsTheTutorialAndLogsWhy)
{
    // The log has to be set up before the read, or the messages would not be in its text.
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\nGUI error\n");
    Reader reader;
    reader.Write("Bad.xml", GetParam().mBody);
    // A good file beside the bad one shows that an error costs only the tutorial it is in.
    reader.Write("Good.xml", kGoodScreen);
    reader.Read();
    ASSERT_EQ(reader.mTutorials.size(), 1u);
    EXPECT_EQ(reader.mTutorials[0].mName, "Good");
    EXPECT_NE(log.Text().find(GetParam().mMessage), std::string::npos) << log.Text();
}

// Many messages end with the step's title and the tutorial's name, hence "T Bad". Conditions are
// case-sensitive: "Next" is unknown where "next" works. Two tooltips without coordinates may not
// share an id. The last body leaves its tag open, so the whole document fails to parse.
INSTANTIATE_TEST_SUITE_P(
    Cases, TutorialFilesBroken,
    testing::Values(
        BrokenCase{R"(<screen title="T"/>)", "No condition has been specified to go to the next step : T Bad"},
        BrokenCase{R"(<screen cond="" title="T"/>)", "No condition has been specified"},
        BrokenCase{R"(<screen cond="Next"/>)", "The specified condition is unknownNext Bad"},
        BrokenCase{R"(<set/><category title="C"/><screen cond="next"/>)",
                   "The node 'Set' isn't followed by a node 'Screen'Bad"},
        BrokenCase{R"(<screen cond="next" preset="\Bank\Missing"/>)", "Preset not found  : \\Bank\\Missing Bad"},
        BrokenCase{R"(<screen cond="next"><body style="huge" text="x"/></screen>)", "Style doesn't exists  : huge Bad"},
        BrokenCase{R"(<screen cond="next" title="T"><zone x="1" y="2" w="3"/></screen>)",
                   "A zone is missing a mandatory argument for step T Bad"},
        BrokenCase{R"(<screen cond="next" title="T"><tooltip id="1"/></screen>)",
                   "A tooltip is missing a mandatory argument for step T Bad"},
        BrokenCase{R"(<screen cond="next" title="T"><tooltip id="3" text="a"/><tooltip id="3" text="b"/></screen>)",
                   "This tooltip already has empty coords T Bad"},
        BrokenCase{R"(<screen cond="next")", "Error parsing the XML document Bad"}));

TEST(TutorialFiles, SkippedChildKeepsSetAndScreenTogether)
{
    Reader reader;
    // The element marked skip stands between the set and its screen. Without that mark it would
    // count as a wrong follower of the set; here the set's signal still reaches the step.
    reader.Write("T.xml", R"(<set><signal dest="a" slot="b"/></set><other skip="1"/><screen cond="next"/>)");
    reader.Read();
    ASSERT_EQ(reader.mTutorials.size(), 1u);
    ASSERT_EQ(reader.mTutorials[0].mSteps.size(), 1u);
    EXPECT_EQ(reader.mTutorials[0].mSteps[0].mPreSignals.size(), 1u);
}

TEST(TutorialFiles, SetMessageRepeatsForEveryChildUntilTheScreen)
{
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\nGUI error\n");
    Reader reader;
    // The category and the other element each log the message once and the screen ends the wait,
    // which makes two.
    reader.Write("T.xml", R"(<set/><category title="C"/><other/><screen cond="next"/>)");
    reader.Read();
    const std::string text = log.Text();
    std::size_t count = 0;
    // Starting again one character further on finds the next message instead of the same one.
    for (std::size_t at = text.find("isn't followed"); at != std::string::npos;
         at = text.find("isn't followed", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
}

TEST(TutorialFiles, TrailingElementAddsAnEmptyStepAndCategoryCarriesOver)
{
    Reader reader;
    reader.Write("A.xml", R"(<category title="Effects"/><screen cond="next"/>)");
    // The category after the last screen opens a second step that no screen fills; its condition
    // reads 1.
    reader.Write("B.xml", R"(<screen cond="next"/><category title=""/>)");
    reader.Read();
    ASSERT_EQ(reader.mTutorials.size(), 2u);
    // The category carries over from A.xml to B.xml, so the result depends on the order in which
    // the files are read.
    EXPECT_EQ(reader.mTutorials[1].mCategory, "Effects") << "an empty category takes the one before";
    ASSERT_EQ(reader.mTutorials[1].mSteps.size(), 2u);
    EXPECT_EQ(reader.mTutorials[1].mSteps[1].mScreen.mCondition, 1);
}

TEST(TutorialFiles, MissingRequiredAttributeReachesTheCaller)
{
    Reader reader;
    // Unlike the faults in the broken cases, a signal without dest is not logged and dropped: the
    // exception leaves ReadTutorialFiles and ends the whole read.
    reader.Write("T.xml", R"(<set><signal slot="b"/></set><screen cond="next"/>)");
    try
    {
        reader.Read();
        FAIL() << "no error";
    }
    catch (const std::exception& error)
    {
        EXPECT_NE(std::string(error.what()).find("set: Attribute (dest) required not defined"), std::string::npos)
            << error.what();
    }
}

TEST(TutorialFiles, DisplayNames)
{
    // A leading number is cut off together with its underscore, even a negative one, and the name
    // then ends at the next underscore: "2_Intro_More" shows "Intro". "7" has no underscore and
    // stays, while "3_" leaves nothing.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"01_Intro", "Intro"}, {"Intro", "Intro"}, {"2_Intro_More", "Intro"}, {"3_", ""}, {"7", "7"},
        {"-4_Neg", "Neg"}};
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(JVL::GetTutoDisplayName(name), shown) << name;
}
} // namespace
