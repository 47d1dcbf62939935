/*
 * Checks how an action file becomes live actions: constants are read into the parsing context,
 * elements are created in document order, loops and included files are expanded, and attributes
 * turn into bounded numbers. A probe action made through the product hook stands in for real ones
 * and copies the constants it saw, which keeps the reader's state visible after it has moved on.
 * Later tests cover two real elements, the engine cache and the XML data loader, the latter driven
 * by edits of its source parameter. Files are written to a temporary folder that serves as the
 * resources folder.
 */
#include "basictools/StringUtils.h"
#include "basictools/tests/LogTestSupport.h"
#include "wrapperlib/src/Params/tests/Inside.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/XMLDataLoader.h"
#include "wrapperlib/src/actions/tests/ActionTestSupport.h"
#include "wrapperlib/src/actions/tests/Inside.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Veloran::WrapperLib::Testing
{
namespace
{
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The message of what `body` throws, or "" when it throws nothing.
std::string ThrownMessage(const std::function<void()>& body)
{
    // An exception with an empty text would look the same as none, and one not derived from
    // std::exception passes through to the test framework.
    try
    {
        body();
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return std::string();
}

// A fresh folder for one test, removed afterwards.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp() replaces the six X in the buffer itself, so it needs a writable string, and
        // pattern holds the real name afterwards.
        std::string pattern = testing::TempDir() + "actionframe_XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        // The closing slash lets a file name be joined by plain concatenation, here in Write() and
        // in the tests that expect complete paths.
        mPath = pattern + "/";
    }
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return mPath; }
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = mPath + name;
        // Makes the folders in between, so a name such as sub/inc.xml works without preparation.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

private:
    std::string mPath;
};

// Stands for any action: records its tag and the numeric constants it saw.
class ProbeAction : public IParamAction
{
public:
    std::string mTag;
    std::map<std::string, double> mConstants;
};

// A component whose product knows the element "probe" (and the product's
// converter), so that the reader can be tried without the other actions.
class ProbeComponent : public FakeActionComponent
{
public:
    std::unique_ptr<IParamAction> CreateProductAction(const ActionCreation& creation) override
    {
        // Null tells the reader that the product does not know the element, which the reader then
        // refuses as an unknown action. A probe for just any name would hide misspelt elements.
        if (creation.mElementName != "probe" && creation.mElementName != "natural_release_link_converter")
            return nullptr;
        auto probe = std::make_unique<ProbeAction>();
        // Text constants are put in at creation time, so the tag shows both the order of creation
        // and the constants in force at that point. Without the attribute the tag stays empty.
        if (const XmlTools::Attribute* tag = creation.mElement->first_attribute("tag"))
            probe->mTag = ExpandVariables(tag->value(), creation.StringConstants());
        // The map is copied because a loop variable leaves the context once the loop is done,
        // while the probe must still show what held at its creation.
        probe->mConstants = creation.NumericConstants();
        return probe;
    }

    std::vector<const ProbeAction*> Probes(std::uint32_t slot = 0)
    {
        std::vector<const ProbeAction*> probes;
        // An action of another type gives a null entry; it keeps its place so that positions still
        // match the slot's list, and Tags() shows it as a placeholder text.
        for (const auto& action : mSlotRecords[slot].mActions)
            probes.push_back(dynamic_cast<const ProbeAction*>(action.get()));
        return probes;
    }
};

std::string Wrap(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<rootnode>" + body + "</rootnode>";
}

// ---- Constants ------------------------------------------------------------

struct ConstantsResult
{
    bool mResult;
    std::map<std::string, double> mNumbers;
    std::map<std::string, std::string> mTexts;
};

ConstantsResult ReadConstants(const std::string& body)
{
    // The snippet and the context live just for this call, so the maps are copied into the result.
    // Exceptions pass through, which the table of refused constants relies on.
    XmlSnippet xml(Wrap(body));
    ActionParsingContext context;
    ConstantsResult result;
    result.mResult = ActionFileParsingHelper::ParseActionConstants(xml.Root(), context);
    result.mNumbers = context.mNumericConstants;
    result.mTexts = context.mStringConstants;
    return result;
}

TEST(ActionConstants, NumbersAndTexts)
{
    const ConstantsResult read = ReadConstants(R"(<constants>
        <double name="gain" value="0.5"/>
        <double name="x2" value="gain * 2 + 1"/>
        <string name="%MODE%" value="Legato"/>
        <string name="%COPY%" value="%MODE%"/>
        <double name="w" value="3"/>
        <string name="w" value="width"/>
      </constants>)");
    EXPECT_TRUE(read.mResult);
    // An expression may use constants read before it: x2 is 0.5 * 2 + 1 = 2. Numbers and texts are
    // separate sets, so w can be in both without a conflict, though a second w of the same kind
    // would be refused.
    EXPECT_EQ(read.mNumbers, (std::map<std::string, double>{{"gain", 0.5}, {"w", 3.0}, {"x2", 2.0}}));
    // A text constant keeps another constant's name as written.
    EXPECT_EQ(read.mTexts,
              (std::map<std::string, std::string>{{"%COPY%", "%MODE%"}, {"%MODE%", "Legato"}, {"w", "width"}}));
}

TEST(ActionConstants, NoConstantsElementReadsNothing)
{
    const ConstantsResult read = ReadConstants("<probe/>");
    EXPECT_TRUE(read.mResult);
    // A file without constants is a success with nothing read, not an error.
    EXPECT_TRUE(read.mNumbers.empty());
    EXPECT_TRUE(read.mTexts.empty());
}

TEST(ActionConstants, OnlyTheFirstConstantsElementCounts)
{
    const ConstantsResult read = ReadConstants(R"(<constants><double name="a" value="1"/></constants>
        <constants><double name="b" value="2"/></constants>)");
    EXPECT_EQ(read.mNumbers, (std::map<std::string, double>{{"a", 1.0}}));
}

TEST(ActionConstants, IgnoreIfExistsKeepsTheFirstValueOnlyForExactlyOne)
{
    // The second s has no value attribute, which is otherwise required. It passes because an
    // existing name with the flag is skipped before its value is asked for.
    const ConstantsResult kept = ReadConstants(R"(<constants><double name="gain" value="1"/>
        <double name="gain" value="2" ignore-if-exists="1"/>
        <string name="s" value="first"/><string name="s" ignore-if-exists="1"/></constants>)");
    EXPECT_EQ(kept.mNumbers.at("gain"), 1.0);
    EXPECT_EQ(kept.mTexts.at("s"), "first");
    // A new name with the flag is simply added.
    EXPECT_EQ(
        ReadConstants(R"(<constants><double name="x" value="4" ignore-if-exists="1"/></constants>)").mNumbers.at("x"),
        4.0);
}

TEST(ActionConstants, NumbersIgnoreTheLocale)
{
    // A host may run with a comma decimal separator.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The text is copied because the next setlocale() call may overwrite the one returned.
    const std::string saved = previous != nullptr ? previous : "C";
    // When the locale is not installed the call returns null and changes nothing. The test then
    // still runs in the current locale, and the failure text tells which case it was.
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const ConstantsResult read = ReadConstants(R"(<constants><double name="x" value="0.25"/></constants>)");
    // Put back before the check, so the comma locale does not leak into the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(read.mNumbers.at("x"), 0.25) << (switched ? "with a comma locale" : "in the C locale");
}

TEST(ActionConstants, UnsupportedChildStopsTheReading)
{
    // The log is set up before the reading, since the error appears in the log and not as an
    // exception.
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ngui error\n");
    const ConstantsResult read = ReadConstants(R"(<constants><double name="a" value="1"/>
        <colour name="red" value="#ff0000"/><double name="b" value="2"/></constants>)");
    // An unknown child gives false rather than an exception. What came before it stays, so a is
    // there, and b after it is not read.
    EXPECT_FALSE(read.mResult);
    EXPECT_EQ(read.mNumbers, (std::map<std::string, double>{{"a", 1.0}}));
    // The error names where it was raised, then the element.
    EXPECT_THAT(log.Text(),
                ::testing::ContainsRegex("ActionFileParsingHelper\\.cpp:[0-9]+ \\[ "
                                         "Veloran::WrapperLib::ActionFileParsingHelper::ParseActionConstants \\] "
                                         "\\[XML\\] Constants Node not supported in param xml: colour title = red"));
}

struct ConstantsErrorCase
{
    const char* mBody;
    const char* mMessage;
};

class ActionConstantsErrors : public ::testing::TestWithParam<ConstantsErrorCase>
{};

TEST_P(ActionConstantsErrors, Refused)
{
    // The message is compared by its start, because the exception text goes on with the place it
    // was raised.
    const std::string body = std::string("<constants>") + GetParam().mBody + "</constants>";
    EXPECT_THAT(ThrownMessage([&] { ReadConstants(body); }), StartsWith(GetParam().mMessage)) << body;
}

// The conflict rows show that the check works in both directions: w lies inside width, and id lies
// inside width when it comes second. The name being added is reported first. The value true for
// ignore-if-exists is not the exact 1, so that row is an ordinary duplicate. An empty name fails
// the same check as one that starts with a dash or a digit.
INSTANTIATE_TEST_SUITE_P(
    Table, ActionConstantsErrors,
    ::testing::Values(
        ConstantsErrorCase{R"(<double value="1"/>)", "Attribute (name) required not defined"},
        ConstantsErrorCase{R"(<double name="a"/>)", "Attribute (value) required not defined"},
        ConstantsErrorCase{R"(<string name="a"/>)", "Attribute (value) required not defined"},
        ConstantsErrorCase{R"(<double name="" value="1"/>)", "Constants can't begin with a '-' or a number: "},
        ConstantsErrorCase{R"(<double name="-a" value="1"/>)", "Constants can't begin with a '-' or a number: -a"},
        ConstantsErrorCase{R"(<string name="7up" value="x"/>)", "Constants can't begin with a '-' or a number: 7up"},
        ConstantsErrorCase{R"(<double name="w" value="1"/><double name="width" value="2"/>)",
                           "Conflict in constant names (one is a substring of the other): width vs w "},
        ConstantsErrorCase{R"(<string name="width" value="1"/><string name="id" value="2"/>)",
                           "Conflict in constant names (one is a substring of the other): id vs width "},
        ConstantsErrorCase{R"(<double name="gain" value="1"/><double name="gain" value="2" ignore-if-exists="true"/>)",
                           "Conflict in constant names (one is a substring of the other): gain vs gain "},
        ConstantsErrorCase{R"(<double name="gain" value="1"/><double name="gain" value="2"/>)",
                           "Conflict in constant names (one is a substring of the other): gain vs gain "}));

TEST(ActionConstants, BadExpressionIsRefused)
{
    // The unknown name in the expression must raise an error rather than count as 0. The text
    // comes from the evaluation, so just its presence is checked.
    EXPECT_NE(ThrownMessage([] { ReadConstants(R"(<constants><double name="a" value="2 * nothing"/></constants>)"); }),
              "");
}

// ---- Element table --------------------------------------------------------

TEST(ActionElementTable, NamesInComparisonOrder)
{
    // Compared as an ordered list, so a new element or a change of place in the table fails here
    // and has to be made on purpose.
    std::vector<std::string> names;
    for (const auto& entry : ActionFileParsingHelper::GetElementTable())
        names.push_back(entry.mName);
    EXPECT_EQ(names, (std::vector<std::string>{"constants", "param_info_modifier", "param_reseter",
                                               "local_preset_reseter", "param_linked", "preset_parameters_lock",
                                               "samplesmanager", "modmatrixmanager", "xml_data_loader", "param_forcer",
                                               "proxy_param", "discrete_param_swapper", "poly_limiter", "engine_cache",
                                               "param_splitter", "customablepresetparam", "xmlfile_actions"}));
}

// ---- Reading action files -----------------------------------------------

class ActionFileReading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        // The parameters are declared before SetSlotInstrument(), which builds the slot's
        // parameter objects from what the description holds at that time. Both slots share this
        // one description and differ in the ids they give its parameters.
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        builder.AddDiscrete("Algo", {"A", "B", "C"}, 0.0f);
        builder.AddData("Routing", std::vector<std::uint8_t>(6, 0));
        mComponent.SetSlotInstrument(0, mInstrument);
        mComponent.SetSlotInstrument(1, mInstrument);
        mContext.mResourcesFolder = mFolder.Path();
    }

    void Read(const std::string& name, std::uint32_t slot = 0)
    {
        // The context is the fixture's, so constants of one Read() are still there in the next one
        // of the same test.
        ActionFileParsingHelper::ReadActionFile(mFolder.Path() + name, mComponent.Frame(slot, mContext));
    }
    std::string ReadError(const std::string& name, std::uint32_t slot = 0)
    {
        // An empty text means that the file was read without an exception.
        return ThrownMessage([&] { Read(name, slot); });
    }
    std::vector<std::string> Tags(std::uint32_t slot = 0)
    {
        std::vector<std::string> tags;
        for (const ProbeAction* probe : mComponent.Probes(slot))
            tags.push_back(probe != nullptr ? probe->mTag : std::string("<not a probe>"));
        return tags;
    }

    TempFolder mFolder;
    std::uint32_t mInstrument = 0;
    ProbeComponent mComponent;
    ActionParsingContext mContext;
};

TEST_F(ActionFileReading, OnlyConstantsCreatesNothing)
{
    mFolder.Write("a.xml", Wrap(R"(<constants><double name="x" value="1"/></constants>)"));
    EXPECT_EQ(ReadError("a.xml"), "");
    EXPECT_TRUE(mComponent.mSlotRecords[0].mActions.empty());
    // The constants stay in the context after the file is done, which is what lets an including
    // file use those of an included one.
    EXPECT_EQ(mContext.mNumericConstants.at("x"), 1.0);
}

TEST_F(ActionFileReading, ElementsInDocumentOrderThroughTheProductHook)
{
    // The middle tag is the name of a text constant and comes out as two, so expansion and
    // document order are checked together.
    mFolder.Write("a.xml", Wrap(R"(<constants><string name="%N%" value="two"/></constants>
        <probe tag="one"/><natural_release_link_converter tag="%N%"/><probe tag="three"/>)"));
    Read("a.xml");
    EXPECT_EQ(Tags(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(ActionFileReading, UnknownElementEndsTheFileAndKeepsEarlierActions)
{
    // The element differs from the known param_reseter by one doubled letter. The probe before it
    // survives, as actions are stored one by one and not taken back when the file fails.
    mFolder.Write("a.xml", Wrap(R"(<probe tag="kept"/><param_resetter src="Algo"/><probe tag="never"/>)"));
    EXPECT_THAT(ReadError("a.xml"), StartsWith("Unknown action: param_resetter"));
    EXPECT_EQ(Tags(), (std::vector<std::string>{"kept"}));

    // Without a product hook every unknown name is refused.
    FakeActionComponent plain;
    // The plain component makes no product actions, so the name that ProbeComponent accepts in the
    // test above is unknown here.
    plain.SetSlotInstrument(0, mInstrument);
    ActionParsingContext context;
    mFolder.Write("b.xml", Wrap("<natural_release_link_converter/>"));
    EXPECT_THAT(ThrownMessage([&] {
                    ActionFileParsingHelper::ReadActionFile(mFolder.Path() + "b.xml", plain.Frame(0, context));
                }),
                StartsWith("Unknown action: natural_release_link_converter"));
}

TEST_F(ActionFileReading, ForLoopCreatesOneElementPerTurnWithItsNumber)
{
    // Both bounds are included: from 1 to 3 gives three turns. The number enters the tag without
    // decimals, so the turn for 3 gives p3 and not p3.0.
    mFolder.Write("a.xml", Wrap(R"(<for src="#K" from="1" to="3"><probe tag="p#K"/></for>)"));
    Read("a.xml");
    EXPECT_EQ(Tags(), (std::vector<std::string>{"p1", "p2", "p3"}));
    // The loop variable is a numeric constant while the element is created.
    const auto probes = mComponent.Probes();
    // Asserted rather than expected, because the next line reads the third entry.
    ASSERT_EQ(probes.size(), 3u);
    EXPECT_EQ(probes[2]->mConstants.at("#K"), 3.0);
    // The loop variable is gone from the shared context after the loop, so a later loop can use
    // the same name again.
    EXPECT_EQ(mContext.mNumericConstants.count("#K"), 0u);
}

TEST_F(ActionFileReading, ArrayAndReplaceAreRefused)
{
    mFolder.Write("a.xml", Wrap(R"(<array nb="2"><probe/></array>)"));
    EXPECT_THAT(ReadError("a.xml"),
                HasSubstr("<array> and <replace> nodes are not supported in this context. Use <for> instead."));
}

TEST_F(ActionFileReading, EmptyOrRootlessOrMalformedFile)
{
    mFolder.Write("empty.xml", "");
    mFolder.Write("rootless.xml", "<?xml version=\"1.0\"?><other><probe/></other>");
    mFolder.Write("broken.xml", "<rootnode><probe></rootnode>");
    // A file that is missing, empty or has another root element gives the same error when it is
    // read directly. A malformed one fails in the parser, whose text is not fixed here.
    EXPECT_THAT(ReadError("empty.xml"), StartsWith("Node (rootnode) required not defined "));
    EXPECT_THAT(ReadError("rootless.xml"), StartsWith("Node (rootnode) required not defined "));
    EXPECT_THAT(ReadError("missing.xml"), StartsWith("Node (rootnode) required not defined "));
    EXPECT_NE(ReadError("broken.xml"), "");
    EXPECT_TRUE(mComponent.mSlotRecords[0].mActions.empty());
}

TEST_F(ActionFileReading, IncludedFileInPlaceWithItsConstants)
{
    // The included file sees the constants of the including one: OUTER is 1, so INCLUDED becomes
    // 2.
    mFolder.Write("sub/inc.xml", Wrap(R"(<constants><double name="INCLUDED" value="OUTER + 1"/>
        <string name="%WHO%" value="inner"/></constants><probe tag="%WHO%"/>)"));
    // The backslash in the file name counts as a separator and leads to sub/inc.xml. The last
    // probe uses a text constant that the included file defined, so constants flow back out as
    // well.
    mFolder.Write("main.xml", Wrap(R"(<constants><double name="OUTER" value="1"/></constants>
        <probe tag="before"/><xmlfile_actions filename="sub\inc.xml"/><probe tag="after %WHO%"/>)"));
    Read("main.xml");
    EXPECT_EQ(Tags(), (std::vector<std::string>{"before", "inner", "after inner"}));
    EXPECT_EQ(mComponent.Probes()[2]->mConstants.at("INCLUDED"), 2.0);
}

TEST_F(ActionFileReading, MissingIncludedFileIsSkipped)
{
    // A missing file is skipped in silence when it is included, and reading goes on behind it; the
    // same absence is an error for a file that is read directly.
    mFolder.Write("main.xml", Wrap(R"(<probe tag="a"/><xmlfile_actions filename="nowhere.xml"/><probe tag="b"/>)"));
    EXPECT_EQ(ReadError("main.xml"), "");
    EXPECT_EQ(Tags(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ActionFileReading, IncludeErrors)
{
    mFolder.Write("nofile.xml", Wrap(R"(<xmlfile_actions name="x.xml"/>)"));
    EXPECT_THAT(ReadError("nofile.xml"), StartsWith("Attribute (filename) required not defined"));
    mFolder.Write("empty.xml", "");
    // An included file that exists but is empty is an error, unlike one that does not exist.
    mFolder.Write("incempty.xml", Wrap(R"(<xmlfile_actions filename="empty.xml"/>)"));
    EXPECT_THAT(ReadError("incempty.xml"), StartsWith("Node (rootnode) required not defined "));
}

TEST_F(ActionFileReading, IncludedNamesStayInsideTheResources)
{
    // Names are judged by where they lead: sub/../../outside.xml goes one folder down and two up
    // and so leaves the resources folder. Absolute names, backslash forms and the empty name are
    // refused too.
    for (const char* name : {"../outside.xml", "sub/../../outside.xml", "/etc/hosts", "..\\outside.xml", ""})
    {
        mFolder.Write("a.xml", Wrap(std::string("<xmlfile_actions filename=\"") + name + "\"/>"));
        EXPECT_THAT(ReadError("a.xml"), StartsWith("File name must stay inside the resources folders: ")) << name;
    }
    mFolder.Write("sub/inner.xml", Wrap(R"(<probe tag="inner"/>)"));
    // A dot step stays inside the folder and is accepted, so the check does not refuse harmless
    // spellings.
    mFolder.Write("a.xml", Wrap(R"(<xmlfile_actions filename="sub/./inner.xml"/>)"));
    Read("a.xml");
    EXPECT_EQ(Tags(), (std::vector<std::string>{"inner"}));
}

TEST_F(ActionFileReading, FilesThatIncludeThemselvesEnd)
{
    // The probe stands before the include, so the file has already created an action when the
    // repeat is found.
    mFolder.Write("self.xml", Wrap(R"(<probe tag="s"/><xmlfile_actions filename="self.xml"/>)"));
    EXPECT_THAT(ReadError("self.xml"), StartsWith("Action file includes itself: "));
    mFolder.Write("a.xml", Wrap(R"(<xmlfile_actions filename="b.xml"/>)"));
    // The way back is spelled ./a.xml, so the files must be compared by the path they lead to and
    // not by the text of the name.
    mFolder.Write("b.xml", Wrap(R"(<xmlfile_actions filename="./a.xml"/>)"));
    EXPECT_THAT(ReadError("a.xml"), StartsWith("Action file includes itself: "));

    // A chain of distinct files deeper than the limit.
    const unsigned depth = ActionFileParsingHelper::kMaxIncludeDepth + 1;
    // Writes one including file per level and then a last one that includes nothing. Were the
    // limit 4, depth would be 5, with chain0 to chain4 including the next and chain5 holding the
    // probe. No file repeats, so the depth check alone can stop the reading.
    for (unsigned i = 0; i < depth; ++i)
        mFolder.Write("chain" + std::to_string(i) + ".xml",
                      Wrap("<xmlfile_actions filename=\"chain" + std::to_string(i + 1) + ".xml\"/>"));
    mFolder.Write("chain" + std::to_string(depth) + ".xml", Wrap("<probe/>"));
    EXPECT_THAT(ReadError("chain0.xml"), StartsWith("Action files nested too deep: "));
    // The guard is released: the same file can be read again afterwards.
    mFolder.Write("fine.xml", Wrap(R"(<probe tag="fine"/>)"));
    EXPECT_EQ(ReadError("fine.xml"), "");
}

TEST_F(ActionFileReading, SamplesManagerOfAnInstrumentWithoutSamplesIsAnError)
{
    mFolder.Write("a.xml", Wrap(R"(<samplesmanager/><probe tag="next"/>)"));
    // The error leaves the slot without a samples manager and ends the file, so the probe behind
    // it is not created.
    EXPECT_THAT(ReadError("a.xml"), HasSubstr("[SamplesManager] You need to add the current instrumentId"));
    EXPECT_EQ(mComponent.mSlotRecords[0].mSamplesManager, nullptr);
    EXPECT_TRUE(Tags().empty());
}

TEST_F(ActionFileReading, EngineCacheReplacesTheSlotsEarlierOne)
{
    mContext.mNumericConstants["CAP"] = 3;
    // The second element wins, with 3 taken from the constant CAP. The cache has its own place in
    // the slot record, so the action list stays empty, and slot 0 is not touched when slot 1 is
    // read.
    mFolder.Write("a.xml", Wrap(R"(<engine_cache max_count="8"/><engine_cache max_count="CAP"/>)"));
    Read("a.xml", 1);
    ASSERT_NE(mComponent.mSlotRecords[1].mEngineCache, nullptr);
    EXPECT_EQ(mComponent.mSlotRecords[1].mEngineCache->GetSettings().mMaxCount, 3);
    EXPECT_TRUE(mComponent.mSlotRecords[1].mActions.empty());
    EXPECT_EQ(mComponent.mSlotRecords[0].mEngineCache, nullptr);
}

TEST_F(ActionFileReading, RereadingSlotOneLeavesNoFormerRegistration)
{
    // One small file serves as all three children, since the loader wants one child per item of
    // Algo and its content does not matter here.
    mFolder.Write("algo.xml", Wrap(R"(<dest id="0"><src id="1"/></dest>)"));
    mFolder.Write("a.xml", Wrap(R"(<xml_data_loader src="Algo" dest="Routing">
        <child path="algo.xml"/><child path="algo.xml"/><child path="algo.xml"/></xml_data_loader>)"));
    // The id is that of slot 1; the listeners are counted per parameter id, so the id of slot 0
    // would show nothing.
    const ParamId algo = InstrumentDescBuilder(InstrumentDescBuilder::Get(mInstrument)).IdOf("Algo", 1);
    Read("a.xml", 1);
    EXPECT_EQ(Inside(mComponent.GetNotifier()).GetNbListeners(algo), 1u);
    // Clearing the slot destroys the loader, and that must take its registration along. Otherwise
    // the second reading would count two listeners, one of them dangling.
    mComponent.mSlotRecords[1].ClearActions();
    EXPECT_EQ(Inside(mComponent.GetNotifier()).GetNbListeners(algo), 0u);
    Read("a.xml", 1);
    EXPECT_EQ(Inside(mComponent.GetNotifier()).GetNbListeners(algo), 1u);
    EXPECT_EQ(mComponent.mSlotRecords[1].mActions.size(), 1u);
}

// ---- Attribute readers ----------------------------------------------------

struct UnsignedCase
{
    const char* mElement;
    std::uint32_t mMaximum;
    std::uint32_t mValue;
    const char* mMessage; // empty: no error
};

class RequiredUnsignedAttribute : public ::testing::TestWithParam<UnsignedCase>
{};

TEST_P(RequiredUnsignedAttribute, Reads)
{
    const UnsignedCase& c = GetParam();
    XmlSnippet xml(c.mElement);
    const std::map<std::string, double> constants{{"N", 4}};
    // Starts at 0 and is compared only in the cases without error, where the call has assigned it.
    std::uint32_t value = 0;
    const std::string message = ThrownMessage([&] {
        value = ActionFileParsingHelper::GetRequiredAttributeAs("n", xml.Root(), constants, "ctx", c.mMaximum);
    });
    if (std::string(c.mMessage).empty())
    {
        EXPECT_EQ(message, "");
        EXPECT_EQ(value, c.mValue);
    }
    else
        EXPECT_THAT(message, StartsWith(c.mMessage));
}

// Fractions are cut: 4 * 2 + 0.9 = 8.9 reads as 8. A value of -1 wraps to 4294967295, which passes
// the full range and is too big for a maximum of 9. 1000000000000 does not fit 32 bits at all and
// is out of range rather than wrapped.
INSTANTIATE_TEST_SUITE_P(
    Table, RequiredUnsignedAttribute,
    ::testing::Values(UnsignedCase{R"(<e n="N * 2 + 0.9"/>)", 0xFFFFFFFFu, 8u, ""},
                      UnsignedCase{R"(<e n="-1"/>)", 0xFFFFFFFFu, 0xFFFFFFFFu, ""},
                      UnsignedCase{R"(<e n="4294967295"/>)", 0xFFFFFFFFu, 0xFFFFFFFFu, ""},
                      UnsignedCase{R"(<e n="10"/>)", 9u, 0u, "ctx: attribute n too big: 10 (max 9)"},
                      UnsignedCase{R"(<e n="-1"/>)", 9u, 0u, "ctx: attribute n too big: 4294967295 (max 9)"},
                      UnsignedCase{R"(<e n="1000000000000"/>)", 0xFFFFFFFFu, 0u,
                                   "ctx: attribute n out of range: 1000000000000"},
                      UnsignedCase{R"(<e m="1"/>)", 0xFFFFFFFFu, 0u, "ctx: Attribute (n) required not defined"}));

TEST(AttributeReaders, RequiredWithoutContextText)
{
    XmlSnippet xml(R"(<e/>)");
    // With an empty context the message has no leading colon, unlike the last row of the table
    // above.
    EXPECT_THAT(ThrownMessage([&] { ActionFileParsingHelper::GetRequiredAttributeAs("n", xml.Root(), {}, ""); }),
                StartsWith("Attribute (n) required not defined"));
}

TEST(AttributeReaders, SignedOrDefault)
{
    // The value -3.7 is cut towards zero and gives -3, not -4.
    XmlSnippet xml(R"(<e a="-3.7" b="12" c="30000000000"/>)");
    XmlSnippet style(R"(<s d="5"/>)");
    const auto read = [&](const char* name, std::uint32_t maximum) {
        return ActionFileParsingHelper::GetAttributeOrDefault(name, xml.Root(), style.Root(), 42, {}, maximum);
    };
    EXPECT_EQ(read("a", 0xFFFFFFFFu), -3);
    // The default comes back unchecked: 42 is returned although the maximum is 10.
    EXPECT_EQ(read("missing", 10u), 42);
    // The attribute d is missing on the element itself and is taken from the style element before
    // the default is considered.
    EXPECT_EQ(read("d", 0xFFFFFFFFu), 5);
    EXPECT_THAT(ThrownMessage([&] { read("b", 10u); }), StartsWith("attribute b too big: 12 (max 10)"));
    // -3 is 4294967293 unsigned.
    EXPECT_THAT(ThrownMessage([&] { read("a", 10u); }), StartsWith("attribute a too big: -3 (max 10)"));
    EXPECT_THAT(ThrownMessage([&] { read("c", 0xFFFFFFFFu); }), StartsWith("attribute c out of range: 30000000000"));
}

// ---- Engine cache ---------------------------------------------------------

class FakeEngineHost : public PlugInsManager
{
public:
    // Keeps the last settings handed over, while mInitCount tells how often the cache was started.
    void SetEngineCacheSettings(const EngineCacheSettings& settings) override { mSettings = settings; }
    bool AreEngineLibrariesLoaded() const override { return mLoaded; }
    void InitEngineCache() override { ++mInitCount; }

    EngineCacheSettings mSettings;
    bool mLoaded = false;
    int mInitCount = 0;
};

class EngineCacheElement : public ::testing::Test
{
protected:
    std::unique_ptr<EngineCache> Create(const std::string& element)
    {
        // Held by the fixture so that the element the frame points to stays valid until the next
        // Create().
        mXml = std::make_unique<XmlSnippet>(element);
        ActionCreation creation = WithElement(mComponent.Frame(0, mContext), mXml->Root());
        // Library paths of the description's processors, in their order.
        creation.mFindProcessorByLibPath = [](const std::string& text) -> std::int32_t {
            // The first path that contains the text wins: demoengine and demoengine.dll both give
            // 0, otherengine gives 1, and flute gives -1, which the creation must refuse.
            const std::vector<std::string> paths{"x64\\demoengine.dll", "x64\\otherengine.dll"};
            for (std::size_t i = 0; i < paths.size(); ++i)
                if (paths[i].find(text) != std::string::npos)
                    return static_cast<std::int32_t>(i);
            return -1;
        };
        return CreateEngineCache(creation);
    }
    std::string Error(const std::string& element)
    {
        return ThrownMessage([&] { Create(element); });
    }

    FakeActionComponent mComponent;
    ActionParsingContext mContext;
    std::unique_ptr<XmlSnippet> mXml;
};

TEST_F(EngineCacheElement, RecordsPerProcessor)
{
    // CAP is 6, so CAP + 0.5 = 6.5 is cut to 6.
    mContext.mNumericConstants["CAP"] = 6;
    const auto cache = Create(R"(<engine_cache max_count="CAP + 0.5">
        <instrument name="demoengine" min_count="2"/>
        <other name="ignored"/>
        <instrument name="demoengine.dll" max_count="1"/>
        <instrument name="otherengine" max_count="CAP"/>
      </engine_cache>)");
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetSettings().mMaxCount, 6);
    EXPECT_FALSE(cache->GetSmoothTransition());
    // Two instrument elements lead to processor 0 and are merged: the minimum 2 comes from the
    // first and the maximum 1 from the second. Processor 1 has no minimum given and gets 0, and
    // its maximum is the constant 6. The element named other leaves no record.
    EXPECT_EQ(cache->GetSettings().mProcessorLimits,
              (ProcessorLimitsMap{{0, ProcessorLimits{2, 1}}, {1, ProcessorLimits{0, 6}}}));
}

TEST_F(EngineCacheElement, SmoothTransition)
{
    mContext.mNumericConstants["SMOOTH"] = 1;
    EXPECT_TRUE(Create(R"(<engine_cache max_count="1" smooth_transition="1"/>)")->GetSmoothTransition());
    // The attribute is evaluated like a number, so a constant works; the word yes is no known name
    // and is refused further down.
    EXPECT_TRUE(Create(R"(<engine_cache max_count="1" smooth_transition="SMOOTH"/>)")->GetSmoothTransition());
    EXPECT_FALSE(Create(R"(<engine_cache max_count="1" smooth_transition="0"/>)")->GetSmoothTransition());
    EXPECT_NE(Error(R"(<engine_cache max_count="1" smooth_transition="yes"/>)"), "");
}

TEST_F(EngineCacheElement, Errors)
{
    EXPECT_THAT(Error(R"(<engine_cache/>)"), StartsWith("engine_cache: Attribute (max_count) required not defined"));
    // The context prefix engine_cache belongs to the element's own attributes; a missing name on
    // an instrument is reported without it.
    EXPECT_THAT(Error(R"(<engine_cache max_count="2"><instrument min_count="1"/></engine_cache>)"),
                StartsWith("Attribute (name) required not defined"));
    EXPECT_THAT(Error(R"(<engine_cache max_count="2"><instrument name="flute"/></engine_cache>)"),
                StartsWith("Instrument name 'flute' not linked to an audio processor."));
    // Counts of instances are never negative.
    EXPECT_THAT(Error(R"(<engine_cache max_count="-1"/>)"), HasSubstr("too big"));
    EXPECT_THAT(Error(R"(<engine_cache max_count="2"><instrument name="demoengine" min_count="-2"/></engine_cache>)"),
                HasSubstr("attribute min_count too big: -2"));
}

TEST_F(EngineCacheElement, HandedToTheEngineHost)
{
    auto cache = Create(R"(<engine_cache max_count="3" smooth_transition="1">
        <instrument name="demoengine" min_count="1" max_count="2"/></engine_cache>)");
    FakeEngineHost host;
    // The settings reach the host even though its libraries are not loaded, but the cache is not
    // started yet.
    cache->ApplyTo(host);
    EXPECT_EQ(host.mSettings.mMaxCount, 3);
    EXPECT_TRUE(host.mSettings.mSmoothTransition);
    EXPECT_EQ(host.mSettings.mProcessorLimits, (ProcessorLimitsMap{{0, ProcessorLimits{1, 2}}}));
    EXPECT_EQ(host.mInitCount, 0);
    host.mLoaded = true;
    // Once the libraries are loaded the same call also starts the cache, so applying again after
    // loading is what completes the setup.
    cache->ApplyTo(host);
    EXPECT_EQ(host.mInitCount, 1);
}

// ---- XML data loader ------------------------------------------------------

class XmlDataLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        builder.AddDiscrete("Algo", {"A", "B", "C"}, 0.0f);
        builder.AddContinuous("Cont", 0.5f);
        builder.AddData("Routing", std::vector<std::uint8_t>(6, 0));
        mComponent.SetSlotInstrument(0, mInstrument);
        mAlgo = builder.IdOf("Algo");
        mRouting = builder.IdOf("Routing");
        mContext.mResourcesFolder = mFolder.Path();
        // A pair sets bit dest * 6 + src - 1, with dest from 0 to 7 and src from 1 to 6, which
        // makes 48 bits in six bytes. Here src 1 and 6 of dest 0 give bits 0 and 5, so byte 0 is
        // 0x01 + 0x20 = 0x21.
        mFolder.Write("a.xml", Wrap(R"(<dest id="0"><src id="1"/><src id="6"/></dest>)"));
        // The id has a leading blank and a plus sign and still reads as 7, and the element between
        // the two dest elements is passed over.
        mFolder.Write("b.xml", Wrap(R"(<dest id=" +7"><src id="6"/></dest><other/><dest id="1"><src id="1"/></dest>)"));
        // The id 3x reads as 3, so the pair is bit 2 * 6 + 2 = 14, which is 0x40 in byte 1.
        mFolder.Write("c.xml", Wrap(R"(<dest id="2"><src id="3x"/></dest>)"));
    }

    std::unique_ptr<XMLDataLoader> Create(const std::string& element)
    {
        mXml = std::make_unique<XmlSnippet>(element);
        return XMLDataLoader::Create(WithElement(mComponent.Frame(0, mContext), mXml->Root()));
    }
    std::string Error(const std::string& element)
    {
        return ThrownMessage([&] { Create(element); });
    }
    // The routing bytes the component holds.
    std::vector<std::uint8_t> Routing()
    {
        // Copied out of the parameter, so a result kept by a test does not change with the next
        // edit.
        const ParamValue& value = mComponent.FindParam(mRouting)->GetValue();
        return std::vector<std::uint8_t>(value.GetData(), value.GetData() + value.GetSize());
    }
    std::size_t RoutingWrites()
    {
        std::size_t writes = 0;
        for (const auto& call : mComponent.GetEditCalls())
        {
            if (call.mKind == FakeComponent::EditCall::kPerform && call.mId == mRouting)
            {
                // The loader has to write under the internal source, so a write passed on with the
                // host's source fails wherever the writes are counted.
                EXPECT_EQ(call.mSource, kChangeSourceInternal);
                ++writes;
            }
        }
        // Counts since the last ClearEditCalls(), or since the start of the test.
        return writes;
    }

    static constexpr const char* kThree =
        R"(<xml_data_loader src="Algo" dest="Routing"><child path="a.xml"/><child path="b.xml"/><child path="c.xml"/></xml_data_loader>)";

    TempFolder mFolder;
    std::uint32_t mInstrument = 0;
    FakeActionComponent mComponent;
    ActionParsingContext mContext;
    std::unique_ptr<XmlSnippet> mXml;
    ParamId mAlgo = 0;
    ParamId mRouting = 0;
};

TEST_F(XmlDataLoaderTest, CreationReadsOneFilePerItem)
{
    // The loader has to be kept in a variable: it listens as long as it lives, and a discarded
    // result would unregister at once.
    const auto loader = Create(kThree);
    EXPECT_EQ(Inside(*loader).GetSourceId(), mAlgo);
    EXPECT_EQ(Inside(*loader).GetDestinationId(), mRouting);
    EXPECT_EQ(Inside(*loader).GetFilePaths(),
              (std::vector<std::string>{mFolder.Path() + "a.xml", mFolder.Path() + "b.xml", mFolder.Path() + "c.xml"}));
    EXPECT_EQ(Inside(mComponent.GetNotifier()).GetNbListeners(mAlgo), 1u);
    // Nothing is loaded before the source moves.
    EXPECT_EQ(RoutingWrites(), 0u);
}

TEST_F(XmlDataLoaderTest, ChildrenMayComeFromALoop)
{
    // N is used for the loop's upper bound, so constants do work in the for element itself.
    mContext.mNumericConstants["N"] = 3;
    // The path is taken literally: constants never reach it.
    mFolder.Write("#i.xml", Wrap(""));
    const auto loader = Create(R"(<xml_data_loader src="Algo" dest="Routing">
        <for src="#i" from="1" to="N"><child path="#i.xml"/></for></xml_data_loader>)");
    // Three turns add the same literal path three times, which also satisfies the count of one
    // child per item.
    EXPECT_EQ(Inside(*loader).GetFilePaths(), std::vector<std::string>(3, mFolder.Path() + "#i.xml"));
}

struct LoaderErrorCase
{
    const char* mElement;
    const char* mMessage;
};

class XmlDataLoaderErrors : public XmlDataLoaderTest, public ::testing::WithParamInterface<LoaderErrorCase>
{};

TEST_P(XmlDataLoaderErrors, Refused)
{
    EXPECT_THAT(Error(GetParam().mElement), StartsWith(GetParam().mMessage));
    // A creation that fails must not leave a listener behind, since the notifier would later call
    // an object that does not exist.
    EXPECT_EQ(Inside(mComponent.GetNotifier()).GetNbListeners(mAlgo), 0u);
}

// A missing file is not counted, so three children with one absent are reported as 2. The row with
// Cont has an unknown child as well, yet the source error is raised, so the source is checked
// before the children. The counts must match exactly, and a path that leaves the resources folder
// is an error rather than a skipped child.
INSTANTIATE_TEST_SUITE_P(
    Table, XmlDataLoaderErrors,
    ::testing::Values(
        LoaderErrorCase{
            R"(<xml_data_loader src="Algo" dest="Routing"><child path="a.xml"/><child path="missing.xml"/><child path="c.xml"/></xml_data_loader>)",
            "[XMLDataLoader] Number of child:  2 != Numbers of param values: 3"},
        LoaderErrorCase{R"(<xml_data_loader src="Algo" dest="Routing"><child path="a.xml"/></xml_data_loader>)",
                        "[XMLDataLoader] Number of child:  1 != Numbers of param values: 3"},
        LoaderErrorCase{R"(<xml_data_loader src="Cont" dest="Routing"><file path="a.xml"/></xml_data_loader>)",
                        "[XMLDataLoader] SrcParam must be discrete: Cont"},
        LoaderErrorCase{R"(<xml_data_loader src="Algo" dest="Routing"><file path="a.xml"/></xml_data_loader>)",
                        "[XMLDataLoader] Unknown node file"},
        LoaderErrorCase{R"(<xml_data_loader src="Algo" dest="Routing"><child name="a.xml"/></xml_data_loader>)",
                        "Attribute (path) required not defined"},
        LoaderErrorCase{R"(<xml_data_loader dest="Routing"/>)", "Attribute (src) required not defined"},
        LoaderErrorCase{R"(<xml_data_loader src="Algo"/>)", "Attribute (dest) required not defined"},
        LoaderErrorCase{R"(<xml_data_loader src="Nope" dest="Routing"/>)", "[XMLDataLoader] SrcParam not found: Nope"},
        LoaderErrorCase{R"(<xml_data_loader src="Algo" dest="Nope"/>)", "[XMLDataLoader] DestParam not found: Nope"},
        LoaderErrorCase{R"(<xml_data_loader src="Algo" dest="Routing"><child path="../a.xml"/></xml_data_loader>)",
                        "File name must stay inside the resources folders: ../a.xml"}));

TEST_F(XmlDataLoaderTest, BitsOfTheSelectedFile)
{
    const auto loader = Create(kThree);
    // With three items 0 selects a.xml and 0.5 selects b.xml.
    mComponent.performEdit(kChangeSourceHost, mAlgo, 0.0f);
    EXPECT_EQ(Routing(), (std::vector<std::uint8_t>{0x21, 0, 0, 0, 0, 0}));
    // Dest 7 src 6 is bit 47; dest 1 src 1 bit 6.
    mComponent.performEdit(kChangeSourceHost, mAlgo, 0.5f);
    // Bit 47 is the highest one, 0x80 in byte 5, and bit 6 is 0x40 in byte 0. The bits of a.xml
    // are gone, so a load starts from zeros and does not add to the former routing.
    EXPECT_EQ(Routing(), (std::vector<std::uint8_t>{0x40, 0, 0, 0, 0, 0x80}));
    EXPECT_EQ(Inside(*loader).GetRoutingBits(), Routing());
    EXPECT_EQ(RoutingWrites(), 2u);
}

TEST_F(XmlDataLoaderTest, ItemIndexFromTheValue)
{
    const auto loader = Create(kThree);
    struct Step
    {
        float mValue;
        std::uint8_t mFirstByte;
    };
    // 0x21 from a.xml, 0x40 from b.xml, byte 1 = 0x40 from c.xml (its "3x" reads as 3).
    for (const Step step :
         {Step{0.5f, 0x40}, Step{-0.3f, 0x21}, Step{0.4f, 0x40}, Step{0.999f, 0x00}, Step{1.0f, 0x00}})
    {
        mComponent.performEdit(kChangeSourceHost, mAlgo, step.mValue);
        EXPECT_EQ(Routing()[0], step.mFirstByte) << step.mValue;
    }
    EXPECT_EQ(Routing()[1], 0x40);
    // The steps 0.999 and 1 both select c.xml and are still written twice: a new value loads again
    // even when the item stays the same.
    EXPECT_EQ(RoutingWrites(), 5u);
}

TEST_F(XmlDataLoaderTest, SameValueLoadsOnce)
{
    const auto loader = Create(kThree);
    mComponent.performEdit(kChangeSourceHost, mAlgo, 0.0f);
    // The repeated value causes no second write, so a host that sends the same value again does
    // not make the file load again.
    mComponent.performEdit(kChangeSourceHost, mAlgo, 0.0f);
    EXPECT_EQ(RoutingWrites(), 1u);
}

TEST_F(XmlDataLoaderTest, UnusableFilesWriteNothing)
{
    // Created while the files are still good, since creation counts only those that exist. The
    // cases then change a.xml underneath it, which works because the file is read at the time of
    // the edit.
    const auto loader = Create(kThree);
    const std::string path = mFolder.Path() + "a.xml";
    struct FileCase
    {
        const char* mText;   // null: the file is removed
        std::string mLogged; // after the location; empty: nothing is logged
    };
    // Pairs with a missing id are dropped without a log line, and as no pair is left nothing is
    // written. An id that is no number, or does not fit an int, is logged with the reason. An
    // empty file and one with another root element give the same message.
    const FileCase cases[] = {{nullptr, "[XML] Error on parse algorithm file " + path},
                              {"", " Error on opening XML file : algorithm = " + path},
                              {"<other/>", " Error on opening XML file : algorithm = " + path},
                              {"<rootnode><dest><src id=\"1\"/></dest></rootnode>", ""},
                              {"<rootnode><dest id=\"1\"><src/></dest></rootnode>", ""},
                              {"<rootnode><dest id=\"x\"><src id=\"1\"/></dest></rootnode>",
                               "[XML] Error on parse XML data file " + path + " : invalid stoi argument"},
                              {"<rootnode><dest id=\"99999999999\"><src id=\"1\"/></dest></rootnode>",
                               "[XML] Error on parse XML data file " + path + " : stoi argument out of range"},
                              {"<rootnode><dest id=\"1\"><src id=\"2\"></dest></rootnode>",
                               "[XML] Error on parse XML data file " + path + " : Failed to parse file: " + path}};
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ndescription error\n");
    for (const FileCase& file : cases)
    {
        SCOPED_TRACE(file.mText ? file.mText : "<removed>");
        if (file.mText == nullptr)
            std::filesystem::remove(path);
        else
            mFolder.Write("a.xml", file.mText);
        // Moves the source to b.xml first, so that the edit back to 0 below is a change and loads
        // a.xml. The calls and the log are cleared after it, as this edit writes a routing of its
        // own.
        mComponent.performEdit(kChangeSourceHost, mAlgo, 0.5f);
        mComponent.ClearEditCalls();
        log.Clear();
        mComponent.performEdit(kChangeSourceHost, mAlgo, 0.0f);
        EXPECT_EQ(RoutingWrites(), 0u);
        if (file.mLogged.empty())
            EXPECT_THAT(log.Text(), Not(HasSubstr("XMLDataLoader")));
        else
            EXPECT_THAT(
                log.Text(),
                AllOf(HasSubstr("| XMLDataLoader.cpp:"),
                      HasSubstr(" [ Veloran::WrapperLib::XMLDataLoader::ParamChangedNotification ] " + file.mLogged)));
    }
}

TEST_F(XmlDataLoaderTest, PairsOutsideTheSixBytesAreIgnored)
{
    // Dest 8 would begin at bit 48, past the end, and dest -1 with src 6 would be bit -1. Src 7 of
    // dest 0 would be bit 6, which lies inside the bytes but belongs to dest 1, so src needs a
    // range check of its own. What remains is src 2, bit 1, or 0x02.
    mFolder.Write("a.xml", Wrap(R"(<dest id="8"><src id="1"/></dest><dest id="-1"><src id="6"/></dest>
        <dest id="0"><src id="0"/><src id="7"/><src id="2"/></dest>)"));
    const auto loader = Create(kThree);
    mComponent.performEdit(kChangeSourceHost, mAlgo, 0.0f);
    EXPECT_EQ(Routing(), (std::vector<std::uint8_t>{0x02, 0, 0, 0, 0, 0}));
}

TEST_F(XmlDataLoaderTest, DataSourceValueSelectsTheFirstItem)
{
    const auto loader = Create(kThree);
    // Called on the loader directly, because the component is not needed to hand it a value that
    // is no float. Such a value counts as the first item, so a.xml is loaded.
    loader->ParamChangedNotification(mAlgo, ParamValue("ab", 2), kChangeSourceHost);
    EXPECT_EQ(Routing()[0], 0x21);
    // Other identifiers are not looked at.
    mComponent.ClearEditCalls();
    // The value 0.5 would load b.xml if it came from the source parameter. Ignoring the
    // destination's own id also keeps the loader from reacting to what it writes.
    loader->ParamChangedNotification(mRouting, 0.5f, kChangeSourceHost);
    EXPECT_EQ(RoutingWrites(), 0u);
}
} // namespace
} // namespace Veloran::WrapperLib::Testing
