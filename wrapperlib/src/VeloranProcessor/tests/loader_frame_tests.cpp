/*
 * Exercises the reading of an instrument's XML description by ContentLoader, first step by step
 * and then as whole reads. Small XML texts are either written to a temporary folder and read from
 * disk, or parsed in memory and handed to a single reader with a hand-made ParsingContext. The
 * results are checked through the descriptions, the processor table, the context, or the beginning
 * of the error text. Descriptions and processors live in process-wide tables, so tests take new
 * instrument ids and mostly new processor names, and the processor table is destroyed between
 * fixtures. Later groups build on earlier ones: the counting pass and the walk use the constants,
 * conditions and blocks that are tested alone before them.
 */
#include "basictools/math/mapping/PotardMapping.h"
#include "basictools/tests/Inside.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/VeloranProcessor/tests/Inside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using Veloran::Inside;
using Veloran::WrapperLib::ContentLoader;
using Veloran::WrapperLib::InstrumentParamDesc;
using Veloran::WrapperLib::InstrumentParamDescArray;
using Veloran::WrapperLib::ParameterDescriptor;
using Veloran::WrapperLib::ProcessorDescriptors;
using Node = XmlTools::Node;
using Veloran::Inside;

namespace
{
// Exposes the read without the catch-all of ReadContent, so that the text of
// the error that ends a read can be checked.
class TestLoader : public ContentLoader
{
public:
    using ContentLoader::ContentLoader;
    using ContentLoader::ReadDescription;
};

// Every test uses instrument ids of its own: descriptions are process-wide.
std::int32_t NewInstrumentId()
{
    // The value before the increment is handed out, so the first caller gets 7000 and the next
    // 7001. An id is not given twice in one run, which keeps parameters left under an earlier id
    // out of a later test.
    static std::atomic<std::int32_t> next{7000};
    return next++;
}

// Makes processor and file names that do not meet again in the process. A processor name already
// in the process-wide table is refused as a duplicate, so fixed names would tie tests to each
// other.
std::string Unique(const std::string& base)
{
    // One counter serves all bases: Unique("a") then Unique("b") gives a0 and b1. Keep bases free
    // of a final digit, because "a1" with 0 and "a" with 10 would both become a10.
    static std::atomic<int> next{0};
    return base + std::to_string(next++);
}

// The text of the exception that f raises, or a marker when it raises none.
std::string ErrorOf(const std::function<void()>& f)
{
    // Errors derived from std::exception become text here. Another type would pass through and
    // fail the calling test, which is what a reader raising something unexpected should do.
    try
    {
        f();
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    // Tests compare with this marker literally, both for equality and for difference, so its
    // spelling has to stay the same everywhere in the file.
    return "<no error>";
}

// CException texts end with the location of the throw.
::testing::AssertionResult StartsWith(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix compares as different and does not throw, since position 0 is
    // valid even in an empty string. An empty prefix accepts any text; the Syntax case of
    // IncludeErrors relies on that.
    if (text.compare(0, prefix.size(), prefix) == 0)
        return ::testing::AssertionSuccess();
    // Both strings go into the failure message, because a bare false from a loop over cases would
    // not show which error was really raised.
    return ::testing::AssertionFailure() << "\"" << text << "\" does not begin with \"" << prefix << "\"";
}

// A parsed XML text whose root element is handed to the readers.
struct MemoryXml
{
    // The text is parsed on construction, so malformed XML fails here and not in the reader under
    // test. Root() points into the document owned by this object; keep the object in a named
    // variable for as long as nodes are used.
    explicit MemoryXml(const std::string& text) : mDocument(std::make_unique<XmlTools::XmlFileDocument>(text, "mem")) {}
    const Node* Root() const { return mDocument->Root; }
    std::unique_ptr<XmlTools::XmlFileDocument> mDocument;
};

// A folder of its own for a test or fixture, removed with its content at the end of the scope.
// Paths handed out by Write() are of no use after that.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp overwrites the six X characters in place, which is why it gets the writable
        // buffer of the string and why the same string is the folder's path afterwards.
        std::string pattern = ::testing::TempDir() + "loader_frame_XXXXXX";
        // Throwing from the constructor means the destructor does not run, so remove_all is not
        // called with a path that was not set.
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        mPath = pattern;
    }
    ~TempFolder()
    {
        // The overload with an error code reports a failed removal through the code; a throw from
        // a destructor would end the whole test program.
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }
    std::string Write(const std::string& name, const std::string& content) const
    {
        // The name may contain folders, as in sub/part.xml; the parent folders are created first
        // because opening the stream would not create them.
        const std::filesystem::path path = std::filesystem::path(mPath) / name;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the path is returned. An existing file is replaced, and binary mode keeps line
        // ends as given.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    std::string mPath;
};

// A loader reading into fresh descriptions, with a parsing context ready for
// the readers that are called directly.
struct LoaderFixture
{
    LoaderFixture() : mId(NewInstrumentId()), mLoader(mId, true, {})
    {
        // The entry has to exist before its address is taken. The context then gets that address
        // by hand, because tests that call a single reader do not go through ReadDescription and
        // would have no descriptions to fill.
        InstrumentParamDescArray::GetInstance()->Add(static_cast<std::uint32_t>(mId));
        mDescriptions = &InstrumentParamDescArray::GetInstance()->Get(static_cast<std::uint32_t>(mId));
        Context().mDescriptions = mDescriptions;
    }
    // The processors registered by the reads are dropped: other tests of the
    // process look for the main processor in that table.
    ~LoaderFixture() { ProcessorDescriptors::DestroyInstance(); }
    // A reference to the loader's own context: constants, folders or descriptions set through it
    // are seen by later calls that use the same loader.
    ContentLoader::ParsingContext& Context() { return mLoader.GetParsingContext(); }

    // Declared before mLoader because members are built in order of declaration and the loader is
    // constructed from this id. Swapping the two would pass an uninitialised number.
    std::int32_t mId;
    TestLoader mLoader;
    // Points into the process-wide array and is not owned. The destructor drops the processors but
    // leaves this entry in place, which is harmless for other tests as long as their ids come from
    // NewInstrumentId().
    InstrumentParamDesc* mDescriptions = nullptr;
};

// Wraps a body in the root element the loader expects. The default supplies the required version;
// a caller that passes attributes replaces the whole string and has to repeat the version itself,
// unless its absence is the point.
std::string Root(const std::string& body, const std::string& attributes = "version=\"1.0.0\"")
{
    return "<rootnode " + attributes + ">" + body + "</rootnode>";
}

// A processor element with the attributes a description must give. With these values the
// registered type is engines\Eng.dll, built from libpath64 and libname. Further attributes such as
// is_main go into extra.
std::string Processor(const std::string& instance, const std::string& extra = "")
{
    return "<processor instance=\"" + instance + "\" libname=\"Eng\" libpath=\"x86\" libpath64=\"engines\" " + extra +
           "/>";
}
} // namespace

// ---------------------------------------------------------------------------
// The read frame: each fixture fails at a known step, so the steps before it
// are shown to have passed.

struct FrameCase
{
    // Also becomes the last part of the test's name, so it must be unique in the list and made of
    // characters GoogleTest accepts there: letters and digits.
    const char* mName;
    std::string mXml;
    // The beginning of the expected error. A case that shows something being accepted names the
    // error of the next step that is bound to fail, for instance the missing vst node.
    std::string mError;
};

class LoaderFrameTest : public ::testing::TestWithParam<FrameCase>
{};

TEST_P(LoaderFrameTest, ReadStopsWithMessage)
{
    const FrameCase& param = GetParam();
    TempFolder folder;
    // The file name matters: the IncludeItself case includes instrument.xml, and it is a cycle
    // only because the description is stored under that very name.
    const std::string path = folder.Write("instrument.xml", param.mXml);
    LoaderFixture fixture;
    EXPECT_TRUE(StartsWith(ErrorOf([&] { fixture.mLoader.ReadDescription(path); }), param.mError));
}

namespace
{
// A processor with a name no other case shares, for cases whose failure lies after the processors.
// A repeated name could stop the read earlier with the duplicate error and hide the step under
// test.
std::string P(const char* base)
{
    return Processor(Unique(base));
}

// Roughly in the order of the read: root element, version, flags, processors, constants, mapping
// tables, sections, blocks, conditions, includes. A message that appears too early or too late
// therefore shows that steps changed places.
std::vector<FrameCase> FrameCases()
{
    // Version 127.127.127 passes and the read fails at the missing vst, while 128 in one of the
    // three places is refused there. TooManyParameters multiplies nested blocks: 400 * 300 =
    // 120000 parameters, although both counts are far below the 100000 instances a block may have.
    // In ConstantConflict the name being added stands first in the message and the one already
    // known second.
    return {
        {"TopElementNotRootnode", "<root version=\"1.0.0\"/>", "Node (rootnode) required not defined "},
        {"EmptyFile", "", "Node (rootnode) required not defined "},
        {"MissingVersion", "<rootnode/>", "Attribute (version) required not defined"},
        {"VersionWithoutDots", Root("", "version=\"1\""), "Version without . : 1"},
        {"Version127Accepted", Root(P("v"), "version=\"127.127.127\""), "Node (vst) required not defined "},
        {"MajorAbove127", Root("", "version=\"128.0.0\""), "Version major should be inferior to 127"},
        {"MinorAbove127", Root("", "version=\"1.128.0\""), "Version minor should be inferior to 127"},
        {"BugfixAbove127", Root("", "version=\"1.0.128\""), "Version bugfix should be inferior to 127"},
        {"BadOndineFlag", Root("", "version=\"1.0.0\" ondine_params=\"yes\""),
         "Invalid argument for attribute ondine_params in node rootnode: required 0 or 1 instead of : yes"},
        {"BadMidiAssignableFlag", Root("", "version=\"1.0.0\" midi-assignable-by-default=\"true\""),
         "Invalid argument for attribute midi-assignable-by-default"},
        {"UnknownRootAttributesAndChildrenIgnored",
         Root(P("u") + "<whatever/><gui a=\"1\"/>", "version=\"1.0.0\" colour=\"red\""),
         "Node (vst) required not defined "},
        {"ProcessorWithoutLibpath", Root("<processor instance=\"a\" libname=\"Eng\" libpath64=\"engines\"/>"),
         "Attribute (libpath) required not defined"},
        {"ProcessorWithoutInstance", Root("<processor libname=\"Eng\" libpath=\"x\" libpath64=\"e\"/>"),
         "Attribute (instance) required not defined"},
        {"ProcessorBadIsMain", Root(Processor(Unique("m"), "is_main=\"2\"")),
         "Invalid argument for attribute is_main in node processor"},
        {"UnsupportedConstantAtRoot", Root(P("c") + "<constants><int name=\"A\" value=\"1\"/></constants>"),
         "[Param XML] Couldn't parse constants node."},
        {"ConstantConflict",
         Root(P("c") + "<constants><double name=\"Gain\" value=\"1\"/><double name=\"GainMax\" value=\"2\"/>"
                       "</constants>"),
         "Conflict in constant names (one is a substring of the other): GainMax vs Gain "},
        {"MappingTableWithoutName", Root(P("t") + "<mapping-table values=\"0 1\"/>"),
         "Attribute (name) required not defined"},
        {"MappingTableWithoutValues", Root(P("t") + "<mapping-table name=\"T\"/>"),
         "Attribute (values) required not defined"},
        {"MappingTableDuplicated",
         Root(P("t") + "<mapping-table name=\"T\" values=\"0 1\"/><mapping-table name=\"T\" values=\"0 2\"/>"),
         "Custom mapping 'T' already defined"},
        {"NoVst", Root(P("s") + "<internal/>"), "Node (vst) required not defined "},
        {"TwoVst", Root(P("s") + "<vst/><internal/><vst/>"), "Only one vst node is allowed"},
        {"NoInternal", Root(P("s") + "<vst/>"), "Node (internal) required not defined "},
        {"TwoInternal", Root(P("s") + "<internal/><vst/><internal/>"), "Only one internal node is allowed"},
        {"TextInsideVst", Root(P("s") + "<vst>stray</vst><internal/>"), "Node not enabled  under parent vst"},
        {"UnknownElementInCondition", Root(P("s") + "<vst><if constant=\"1\"><foo/></if></vst><internal/>"),
         "Node not enabled foo under parent if"},
        {"UnknownElementInBlock", Root(P("s") + "<vst><block name=\"B\" nbblock=\"2\"><bar/></block></vst><internal/>"),
         "Node not enabled bar under parent block"},
        {"NegativeNbblock", Root(P("s") + "<vst><block name=\"B\" nbblock=\"-1\"/></vst><internal/>"),
         "Bad nbblock in block B: -1"},
        {"NbblockWithTrailingText", Root(P("s") + "<vst><block name=\"B\" nbblock=\"2x\"/></vst><internal/>"),
         "Unknown character in expression 2x"},
        {"HugeNbblock", Root(P("s") + "<vst><block name=\"B\" nbblock=\"1000000000\"/></vst><internal/>"),
         "Bad nbblock in block B: 1000000000 (more than 100000 instances)"},
        {"BlockWithoutName", Root(P("s") + "<vst><block nbblock=\"1\"/></vst><internal/>"),
         "Attribute (name) required not defined"},
        {"BadUnderscore", Root(P("s") + "<vst><block name=\"B\" nbblock=\"1\" underscore=\"yes\"/></vst><internal/>"),
         "Invalid argument for attribute underscore"},
        {"TooManyParameters",
         Root(P("s") + "<vst><block name=\"A\" nbblock=\"400\"><block name=\"B\" nbblock=\"300\"><param name=\"p\"/>"
                       "</block></block></vst><internal/>"),
         "Too many parameters under"},
        {"IfOutOfRange", Root(P("s") + "<vst><if constant=\"2\"/></vst><internal/>"),
         "<if>: constant must evaluate to 0 or 1."},
        {"IfWithoutConstant", Root(P("s") + "<vst/><internal><if/></internal>"),
         "if: Attribute (constant) required not defined"},
        {"IncludeWithoutFilename", Root(P("s") + "<vst><xmlfile_parameters/></vst><internal/>"),
         "Attribute (filename) required not defined"},
        {"IncludeMissing", Root(P("s") + "<vst><xmlfile_parameters filename=\"nothere.xml\"/></vst><internal/>"),
         "xml file '"},
        {"IncludeAbsolute", Root(P("s") + "<vst><xmlfile_parameters filename=\"/etc/passwd\"/></vst><internal/>"),
         "xml file '/etc/passwd' must be a relative path inside the instrument's folder."},
        {"IncludeParent", Root(P("s") + "<vst><xmlfile_parameters filename=\"..\\x.xml\"/></vst><internal/>"),
         "xml file '..\\x.xml' must be a relative path inside the instrument's folder."},
        {"IncludeItself", Root(P("s") + "<vst><xmlfile_parameters filename=\"instrument.xml\"/></vst><internal/>"),
         "xml file '"},
    };
}
} // namespace

// Names the tests after their case, so a failure reads as NoVst and not as a number that shifts
// when a case is inserted.
INSTANTIATE_TEST_SUITE_P(Cases, LoaderFrameTest, ::testing::ValuesIn(FrameCases()),
                         [](const auto& info) { return std::string(info.param.mName); });

TEST(LoaderFrame, ReadContentTurnsErrorsIntoFailureAndReadsAPathOnce)
{
    TempFolder folder;
    // The wrong root element makes the read raise an error; Load has to turn it into a return
    // value and must not let it out.
    const std::string path = folder.Write("broken.xml", "<root version=\"1.0.0\"/>");
    const std::string host = "Some Host";
    ContentLoader first(NewInstrumentId(), true, {});
    EXPECT_EQ(first.Load(path, const_cast<std::string*>(&host)), Veloran::kLoadFailed);
    // The host name is kept although the load failed, so it is stored independently of the result
    // of the read.
    EXPECT_EQ(Inside(first).GetHostApplicationName(), host);

    // The same path is not read again in the process: the processor that the
    // file now declares is never registered.
    const std::string late = Unique("late");
    // The same path now holds a description that would register a processor, which makes a second
    // read visible.
    folder.Write("broken.xml", Root(Processor(late)));
    // Another instrument id, so what is remembered about the file is tied to its path and not to
    // the instrument.
    ContentLoader second(NewInstrumentId(), true, {});
    // The return value alone proves little: the new content has no vst node and would fail as well
    // if it were read. The check of the processor table below tells the two cases apart.
    EXPECT_EQ(second.Load(path, nullptr), Veloran::kLoadFailed);
    const auto all = ProcessorDescriptors::GetInstance()->GetDescriptors();
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), [&](const auto& d) { return d.mProcessorInstanceName == late; }));
}

TEST(LoaderFrame, EmptyPathFailsAndCreatesTheDescriptions)
{
    const std::int32_t id = NewInstrumentId();
    ContentLoader loader(id, true, {});
    // Called without Load, so no path has been set. The failure is returned and not thrown, and
    // the entry for this id can only come from ReadContent, as the test does not add it.
    EXPECT_EQ(loader.ReadContent(nullptr), Veloran::kLoadFailed);
    EXPECT_TRUE(InstrumentParamDescArray::GetInstance()->Contains(static_cast<std::uint32_t>(id)));
}

TEST(LoaderFrame, RootAttributesAreStored)
{
    TempFolder folder;
    // The three flags are set to the opposite of the defaults checked in
    // RootFlagsKeepTheirDefaults; a flag that is not read would keep its default and show up here.
    const std::string path = folder.Write("attrs.xml", Root(Processor(Unique("r")),
                                                            "version=\"1.2.3\" instrument_version_generated=\"4.5\" "
                                                            "ondine_params=\"0\" allow-assignable-internal-param=\"1\" "
                                                            "midi-assignable-by-default=\"0\""));
    LoaderFixture fixture;
    // Stopping at the missing vst node is intended: the root attributes are stored before the
    // sections are looked for, so a description without sections is enough.
    EXPECT_TRUE(StartsWith(ErrorOf([&] { fixture.mLoader.ReadDescription(path); }), "Node (vst)"));
    EXPECT_EQ(fixture.mDescriptions->mInstrumentVersionGenerated, "4.5");
    EXPECT_FALSE(Inside(fixture.mLoader).GetOndineParams());
    EXPECT_TRUE(Inside(fixture.mLoader).GetAllowAssignableInternalParam());
    EXPECT_FALSE(Inside(fixture.mLoader).GetMidiAssignableByDefault());
}

TEST(LoaderFrame, RootFlagsKeepTheirDefaults)
{
    TempFolder folder;
    const std::string path = folder.Write("defaults.xml", Root(Processor(Unique("d"))));
    LoaderFixture fixture;
    // The error is expected and its text is of no interest here; ErrorOf keeps the exception from
    // ending the test before the flags are checked.
    ErrorOf([&] { fixture.mLoader.ReadDescription(path); });
    EXPECT_TRUE(Inside(fixture.mLoader).GetOndineParams());
    EXPECT_FALSE(Inside(fixture.mLoader).GetAllowAssignableInternalParam());
    EXPECT_TRUE(Inside(fixture.mLoader).GetMidiAssignableByDefault());
    EXPECT_EQ(fixture.mDescriptions->mInstrumentVersionGenerated, "");
}

// ---------------------------------------------------------------------------
// Processors. These tests start from an empty process-wide table.

class LoaderProcessors : public ::testing::Test
{
protected:
    // The tests below count descriptors and look at their positions and ids, so processors left by
    // earlier tests would shift the numbers. The next GetInstance() starts with an empty table.
    void SetUp() override { ProcessorDescriptors::DestroyInstance(); }
    void TearDown() override { ProcessorDescriptors::DestroyInstance(); }

    // Reads the description up to its (missing) sections.
    std::string ReadUpToSections(LoaderFixture& fixture, const std::string& body)
    {
        // A new file name for each read, as one test may read several descriptions from the same
        // folder.
        const std::string path = mFolder.Write(Unique("proc") + ".xml", Root(body));
        // When the processors are accepted, the text begins with the missing vst node; an earlier
        // message means that a processor was refused.
        return ErrorOf([&] { fixture.mLoader.ReadDescription(path); });
    }
    TempFolder mFolder;
};

TEST_F(LoaderProcessors, SingleProcessorIsMainUnlessItSaysOtherwise)
{
    struct Case
    {
        std::string mExtra;
        // The flag as stored in the descriptor, which differs from the loader's choice in the
        // second case: with is_main="0" the descriptor says false, yet a processor that stands
        // alone still gives the main name.
        bool mStoredMain;
    };
    for (const Case& c : {Case{"", true}, Case{"is_main=\"0\"", false}, Case{"is_main=\"1\"", true}})
    {
        ProcessorDescriptors::DestroyInstance();
        LoaderFixture fixture;
        EXPECT_TRUE(StartsWith(ReadUpToSections(fixture, Processor("synth", c.mExtra)), "Node (vst)"));
        const auto descriptors = ProcessorDescriptors::GetInstance()->GetDescriptors();
        ASSERT_EQ(descriptors.size(), 1u) << c.mExtra;
        // Composed as libpath64, a backslash, libname and the ending .dll. The value of libpath,
        // x86 here, does not appear.
        EXPECT_EQ(descriptors[0].mType, "engines\\Eng.dll");
        EXPECT_EQ(descriptors[0].mProcessorInstanceName, "synth");
        EXPECT_EQ(descriptors[0].mProcessorId, 0);
        EXPECT_EQ(descriptors[0].mIsMain, c.mStoredMain) << c.mExtra;
        // Its name is the main processor's name whatever is_main says.
        EXPECT_EQ(Inside(fixture.mLoader).GetMainProcessorInstance(), "synth");
    }
}

TEST_F(LoaderProcessors, SeveralProcessorsTakeTheFirstMarkedMain)
{
    LoaderFixture fixture;
    // Two processors are marked. The name of the first marked one, synth, is taken; fx comes
    // earlier in the file but is unmarked, and other comes too late.
    ReadUpToSections(fixture,
                     Processor("fx") + Processor("synth", "is_main=\"1\"") + Processor("other", "is_main=\"1\""));
    EXPECT_EQ(Inside(fixture.mLoader).GetMainProcessorInstance(), "synth");
    const auto descriptors = ProcessorDescriptors::GetInstance()->GetDescriptors();
    ASSERT_EQ(descriptors.size(), 3u);
    EXPECT_FALSE(descriptors[0].mIsMain);
    // Ids follow the order of registration from 0, so the third processor has id 2.
    EXPECT_EQ(descriptors[2].mProcessorId, 2);
}

TEST_F(LoaderProcessors, SeveralProcessorsWithoutMainLeaveTheNameEmpty)
{
    LoaderFixture fixture;
    // With one processor a missing mark is made good, with two it is not. That is no error at this
    // point: the read goes on to the sections and fails later, when the reserved parameters need a
    // main processor.
    EXPECT_TRUE(StartsWith(ReadUpToSections(fixture, Processor("a") + Processor("b")), "Node (vst)"));
    EXPECT_EQ(Inside(fixture.mLoader).GetMainProcessorInstance(), "");
}

TEST_F(LoaderProcessors, AnotherInstrumentsMainProcessorIsNotTaken)
{
    // An instrument loaded earlier in the process left its main processor in the list.
    ProcessorDescriptors::GetInstance()->AddDescriptor("x64\\Other.dll", "other-main", true);
    // The table now holds a marked processor of another instrument. The name stays empty, so the
    // choice is made among the processors of this description and not from the whole table.
    LoaderFixture fixture;
    EXPECT_TRUE(StartsWith(ReadUpToSections(fixture, Processor("a") + Processor("b")), "Node (vst)"));
    EXPECT_EQ(Inside(fixture.mLoader).GetMainProcessorInstance(), "");

    // The first fixture is still alive, so its processors a and b remain in the table. This
    // description therefore needs other names, or it would stop at the duplicate check.
    LoaderFixture second;
    ReadUpToSections(second, Processor("c") + Processor("d", "is_main=\"1\""));
    EXPECT_EQ(Inside(second.mLoader).GetMainProcessorInstance(), "d");
}

TEST_F(LoaderProcessors, LibraryPathIsComposedAsWritten)
{
    LoaderFixture fixture;
    ReadUpToSections(fixture,
                     "<processor instance=\"p\" libname=\"Dorer Synth\" libpath=\"\" libpath64=\"C:\\lib\\\"/>");
    const auto descriptors = ProcessorDescriptors::GetInstance()->GetDescriptors();
    ASSERT_EQ(descriptors.size(), 1u);
    EXPECT_EQ(descriptors[0].mType, "C:\\lib\\\\Dorer Synth.dll");
}

TEST_F(LoaderProcessors, DuplicateInstanceFailsAfterTheFirstIsRegistered)
{
    LoaderFixture fixture;
    EXPECT_TRUE(
        StartsWith(ReadUpToSections(fixture, Processor("twin") + Processor("twin")), "Duplicate processor name twin"));
    // Registration happens element by element and is not undone: the first twin stays in the table
    // after the second has ended the read.
    EXPECT_EQ(ProcessorDescriptors::GetInstance()->GetDescriptors().size(), 1u);
}

TEST_F(LoaderProcessors, DuplicateAcrossDescriptionsOfTheProcess)
{
    // Has to stay in scope during the second read: its destructor empties the processor table, and
    // without the entry there would be no duplicate to find.
    LoaderFixture first;
    ReadUpToSections(first, Processor("shared"));
    LoaderFixture second;
    EXPECT_TRUE(StartsWith(ReadUpToSections(second, Processor("shared")), "Duplicate processor name shared"));
}

TEST_F(LoaderProcessors, EmptyInstanceRegistersNothingAndReadingGoesOn)
{
    LoaderFixture fixture;
    EXPECT_TRUE(
        StartsWith(ReadUpToSections(fixture, Processor("") + Processor("real", "is_main=\"1\"")), "Node (vst)"));
    // A processor with an empty instance name is passed over without an error, and the next one is
    // still registered and taken as main.
    const auto descriptors = ProcessorDescriptors::GetInstance()->GetDescriptors();
    ASSERT_EQ(descriptors.size(), 1u);
    EXPECT_EQ(descriptors[0].mProcessorInstanceName, "real");
}

TEST_F(LoaderProcessors, ProcessorsAreNotReadWithoutTheFlag)
{
    const std::int32_t id = NewInstrumentId();
    InstrumentParamDescArray::GetInstance()->Add(static_cast<std::uint32_t>(id));
    // Built by hand because LoaderFixture constructs its loader with the processors flag set. The
    // descriptions for the id are added beforehand, as the fixture would do.
    TestLoader loader(id, false, {});
    const std::string path = mFolder.Write("noproc.xml", Root(Processor("lonely")));
    EXPECT_TRUE(StartsWith(ErrorOf([&] { loader.ReadDescription(path); }), "Node (vst)"));
    // Without the flag the process-wide table stays empty, but the element is still looked at: the
    // next line finds its name as the main processor's name.
    EXPECT_EQ(ProcessorDescriptors::GetInstance()->GetDescriptors().size(), 0u);
    EXPECT_EQ(Inside(loader).GetMainProcessorInstance(), "lonely");
}

// ---------------------------------------------------------------------------
// Constants

struct ConstantsCase
{
    const char* mName;
    std::string mConstants;
    std::string mError; // empty: the constants are read
    // What ParseConstants returns when it raises nothing. False stands for a reading that stopped
    // at an unsupported element; the constants before that element are kept.
    bool mResult = true;
    // Compared as a whole map, so a constant too many fails the test just as a missing one does.
    // The same holds for mTexts.
    std::map<std::string, double> mNumbers = {};
    std::map<std::string, std::string> mTexts = {};
};

class LoaderConstantsTest : public ::testing::TestWithParam<ConstantsCase>
{};

TEST_P(LoaderConstantsTest, Parse)
{
    const ConstantsCase& c = GetParam();
    // ParseConstants looks for the constants element below the node it gets, so the cases are
    // wrapped in a root.
    const MemoryXml xml("<rootnode><constants>" + c.mConstants + "</constants></rootnode>");
    ContentLoader::ParsingContext context;
    bool result = false;
    const std::string error = ErrorOf([&] { result = ContentLoader::ParseConstants(xml.Root(), context); });
    if (!c.mError.empty())
    {
        // A case that expects an error ends here; the state of the constants after a throw is not
        // checked.
        EXPECT_TRUE(StartsWith(error, c.mError));
        return;
    }
    EXPECT_EQ(error, "<no error>");
    EXPECT_EQ(result, c.mResult);
    EXPECT_EQ(context.mConstants, c.mNumbers);
    EXPECT_EQ(context.mTextConstants, c.mTexts);
}

// Constants are evaluated in document order: Count = 3 makes Count*2 equal to 6, while the reverse
// order fails because Count is still unknown. Names clash if one contains the other, whichever
// comes first, but numbers and texts are compared separately, so both kinds may have a Gain. The
// ignore-if-exists attribute works with the value 1 and is checked before the value is needed. An
// int element stops the reading without a throw: A is kept, C is not reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderConstantsTest,
    ::testing::Values(
        ConstantsCase{"NumberAndText",
                      R"(<double name="Count" value="4"/><string name="Label" value="Osc"/>)",
                      "",
                      true,
                      {{"Count", 4.0}},
                      {{"Label", "Osc"}}},
        ConstantsCase{"NestedNamesConflict", R"(<double name="Gain" value="1"/><double name="GainMax" value="2"/>)",
                      "Conflict in constant names (one is a substring of the other): GainMax vs Gain "},
        ConstantsCase{"ContainedNameConflicts", R"(<string name="GainMax" value="a"/><string name="Gain" value="b"/>)",
                      "Conflict in constant names (one is a substring of the other): Gain vs GainMax "},
        ConstantsCase{"KindsDoNotConflict",
                      R"(<double name="Gain" value="1"/><string name="Gain" value="loud"/>)",
                      "",
                      true,
                      {{"Gain", 1.0}},
                      {{"Gain", "loud"}}},
        ConstantsCase{"IgnoreIfExistsKeepsFirst",
                      R"(<double name="Count" value="3"/><double name="Count" value="9" ignore-if-exists="1"/>)",
                      "",
                      true,
                      {{"Count", 3.0}}},
        ConstantsCase{"IgnoreIfExistsSkipsWithoutValue",
                      R"(<double name="Count" value="3"/><double name="Count" ignore-if-exists="1"/>)",
                      "",
                      true,
                      {{"Count", 3.0}}},
        ConstantsCase{"IgnoreIfExistsNotOne",
                      R"(<double name="Count" value="3"/><double name="Count" value="9" ignore-if-exists="true"/>)",
                      "Conflict in constant names (one is a substring of the other): Count vs Count "},
        ConstantsCase{"IgnoreIfExistsForNewName",
                      R"(<double name="Fresh" value="2" ignore-if-exists="1"/>)",
                      "",
                      true,
                      {{"Fresh", 2.0}}},
        ConstantsCase{"BeginsWithDigit", R"(<double name="2ndOsc" value="1"/>)",
                      "Constants can't begin with a '-' or a number: 2ndOsc"},
        ConstantsCase{"BeginsWithMinus", R"(<string name="-x" value="1"/>)",
                      "Constants can't begin with a '-' or a number: -x"},
        ConstantsCase{"EmptyName", R"(<double name="" value="1"/>)", "Constants can't begin with a '-' or a number: "},
        ConstantsCase{"MissingName", R"(<double value="1"/>)", "Attribute (name) required not defined"},
        ConstantsCase{"MissingValue", R"(<double name="A"/>)", "Attribute (value) required not defined"},
        ConstantsCase{"ExpressionOverEarlier",
                      R"(<double name="Count" value="3"/><double name="Total" value="Count*2"/>)",
                      "",
                      true,
                      {{"Count", 3.0}, {"Total", 6.0}}},
        ConstantsCase{"ExpressionBeforeItsConstant",
                      R"(<double name="Total" value="Count*2"/><double name="Count" value="3"/>)",
                      "Unknown character in expression"},
        ConstantsCase{"TextTakesEarlierTextValue",
                      R"(<string name="Base" value="Osc"/><string name="Copy" value="Base"/>)",
                      "",
                      true,
                      {},
                      {{"Base", "Osc"}, {"Copy", "Osc"}}},
        ConstantsCase{"UnsupportedKindStopsReading",
                      R"(<double name="A" value="1"/><int name="B" value="2"/><double name="C" value="3"/>)",
                      "",
                      false,
                      {{"A", 1.0}}},
        ConstantsCase{
            "TextAndCommentsSkipped", R"(<!-- note --> <double name="A" value="1"/>)", "", true, {{"A", 1.0}}}),
    [](const auto& info) { return std::string(info.param.mName); });

TEST(LoaderConstants, OnlyTheFirstConstantsElementIsRead)
{
    // The second element is well formed and holds a new name, so the missing B shows that it was
    // not looked at, rather than that it was refused.
    const MemoryXml xml(R"(<rootnode><constants><double name="A" value="1"/></constants>)"
                        R"(<constants><double name="B" value="2"/></constants></rootnode>)");
    ContentLoader::ParsingContext context;
    EXPECT_TRUE(ContentLoader::ParseConstants(xml.Root(), context));
    EXPECT_EQ(context.mConstants, (std::map<std::string, double>{{"A", 1.0}}));
}

TEST(LoaderConstants, NoConstantsElementIsFine)
{
    const MemoryXml xml("<rootnode/>");
    ContentLoader::ParsingContext context;
    // Having no constants counts as success; false is kept for an element that could not be read
    // completely.
    EXPECT_TRUE(ContentLoader::ParseConstants(xml.Root(), context));
}

// ---------------------------------------------------------------------------
// Conditions

TEST(LoaderConditions, ValueIsTruncatedAndMustBeZeroOrOne)
{
    struct Case
    {
        std::string mCondition;
        // Compared as a prefix, so an error can be given by its beginning.
        std::string mOutcome; // "on", "off" or the error
    };
    // The fraction is cut off towards zero before the check: 1.9 becomes 1 and runs the body, 0.5
    // and -0.5 become 0 and skip it. Flag is 1, so Flag-1 is 0. 2 and -1 remain outside the range
    // and raise the error.
    const Case cases[] = {
        {"1", "on"},
        {"1.9", "on"},
        {"0", "off"},
        {"0.5", "off"},
        {"-0.5", "off"},
        {"Flag", "on"},
        {"Flag-1", "off"},
        {"Switch", "on"}, // a text constant naming a numeric one
        {"2", "<if>: constant must evaluate to 0 or 1."},
        {"-1", "<if>: constant must evaluate to 0 or 1."},
        {"Unknown", "Unknown character in expression"},
    };
    ContentLoader::ParsingContext context;
    context.mConstants = {{"Flag", 1.0}};
    // Switch is replaced by its text Flag, which is then evaluated as the numeric constant 1.
    context.mTextConstants = {{"Switch", "Flag"}};
    for (const Case& c : cases)
    {
        const MemoryXml xml("<if constant=\"" + c.mCondition + "\"/>");
        // The callback is the one place that sets "on", so the initial value stands for a body
        // that was not run.
        std::string outcome = "off";
        const std::string error =
            ErrorOf([&] { ContentLoader::ProcessIfNode(xml.Root(), context, [&](const Node*) { outcome = "on"; }); });
        if (error != "<no error>")
            outcome = error;
        EXPECT_TRUE(StartsWith(outcome, c.mOutcome)) << c.mCondition;
    }
}

TEST(LoaderConditions, MissingConstant)
{
    const MemoryXml xml("<if/>");
    ContentLoader::ParsingContext context;
    EXPECT_TRUE(StartsWith(ErrorOf([&] { ContentLoader::ProcessIfNode(xml.Root(), context, [](const Node*) {}); }),
                           "if: Attribute (constant) required not defined"));
}

// ---------------------------------------------------------------------------
// Block indexes

TEST(LoaderBlockIndices, Resolve)
{
    struct Case
    {
        std::string mText;
        std::string mExpanded;
        // Added to the number found in the parameter name before it is written out.
        std::int32_t mOffset;
        std::string mResult; // or the error
    };
    // A reference names a block, and the digits after that block in the expanded parameter name
    // replace it. With Bank1_Osc12_Env3 and offset 5, IDX_Osc gives 12 + 5 = 17, and the _Env
    // behind it stays as text, because an underscore ends the block name. Two references may
    // follow each other directly: Osc2_Env3 gives 2 and 3, hence 23. A name that is not followed
    // by digits anywhere is an error, and so is a number too large for an index.
    const Case cases[] = {
        {"Osc IDX_Osc", "Osc2_Level", 0, "Osc 2"},
        {"IDX_Osc", "Osc2_Level", -1, "1"},
        {"IDX_Osc_Env", "Bank1_Osc12_Env3", 5, "17_Env"},
        {"IDX_OscIDX_Env", "Osc2_Env3", 0, "23"},
        {"no reference", "Osc2", 0, "no reference"},
        // Occurrences not followed by digits are passed over.
        {"IDX_Osc", "OscBank_Osc4", 0, "4"},
        {"IDX_ Osc", "Osc1", 0, "Empty block name in 'IDX_ Osc' for parameter Osc1"},
        {"IDX__x", "Osc1", 0, "Empty block name in 'IDX__x' for parameter Osc1"},
        {"IDX_Osc", "Osc_Level", 0, "Couldn't find idx in block Osc for parameter Osc_Level"},
        {"IDX_Lfo", "Osc2_Level", 0, "Couldn't find idx in block Lfo for parameter Osc2_Level"},
        {"IDX_Osc", "Osc99999999999", 0, "Bad block index for parameter Osc99999999999: 99999999999"},
    };
    for (const Case& c : cases)
    {
        std::string outcome;
        const std::string error =
            ErrorOf([&] { outcome = ContentLoader::ResolveBlockIndices(c.mText, c.mExpanded, c.mOffset); });
        if (error != "<no error>")
            outcome = error;
        EXPECT_TRUE(StartsWith(outcome, c.mResult)) << c.mText;
        // A prefix is enough for errors but not for results: an expected 1 would also accept 17.
        // Successful cases are therefore compared in full.
        if (error == "<no error>")
        {
            EXPECT_EQ(outcome, c.mResult);
        }
    }
}

// ---------------------------------------------------------------------------
// Block instances

namespace
{
// Copies of the strings the tests look at, so they can be compared after the document and the
// context they were read from are gone.
struct InstanceView
{
    std::string mName;
    std::string mDisplay;
    std::string mProcessor;
};

// Expands one block element as ReadBlockInstances does, in the order of the instances. Without a
// second argument the block stands at the top level; with one, its names are joined to those of
// the enclosing instance.
std::vector<InstanceView> Instances(const std::string& blockXml, const ContentLoader::BlockState& outer = {})
{
    const MemoryXml xml(blockXml);
    ContentLoader::ParsingContext context;
    // Lets a case write nbblock="Three" and so show that the count is an expression and not a
    // plain number.
    context.mConstants = {{"Three", 3.0}};
    std::vector<InstanceView> views;
    for (const auto& state : ContentLoader::ReadBlockInstances(xml.Root(), context, outer))
        views.push_back({state.mInBlockNodeName, state.mDisplayPrefix, state.mProcessorNamePrefix});
    return views;
}

std::vector<std::string> Names(const std::vector<InstanceView>& views)
{
    std::vector<std::string> names;
    for (const auto& view : views)
        names.push_back(view.mName);
    return names;
}

std::vector<std::string> Displays(const std::vector<InstanceView>& views)
{
    std::vector<std::string> names;
    for (const auto& view : views)
        names.push_back(view.mDisplay);
    return names;
}

using Strings = std::vector<std::string>;
} // namespace

TEST(LoaderBlocks, InstanceNames)
{
    struct Case
    {
        std::string mBlock;
        Strings mNames;
    };
    // A block with one instance keeps its bare name, even if firstblock is 5. Otherwise numbering
    // starts at firstblock, or at 1 without it. Counts are cut off towards zero, so 2.7 gives two
    // instances, and -0.5 gives none and no error. The 2 in block2_name is a position, not an
    // index: with firstblock 0 it renames the second instance, which would have been Osc1.
    const Case cases[] = {
        {R"(<block name="Osc" nbblock="3"/>)", {"Osc1", "Osc2", "Osc3"}},
        {R"(<block name="Osc" nbblock="Three" firstblock="0"/>)", {"Osc0", "Osc1", "Osc2"}},
        {R"(<block name="Osc" nbblock="1"/>)", {"Osc"}},
        {R"(<block name="Osc" nbblock="1" firstblock="5"/>)", {"Osc"}},
        {R"(<block name="Osc" nbblock="0"/>)", {}},
        {R"(<block name="Osc" nbblock="2.7"/>)", {"Osc1", "Osc2"}},
        {R"(<block name="Osc" nbblock="0.5"/>)", {}},
        {R"(<block name="Osc" nbblock="-0.5"/>)", {}},
        {R"(<block name="Osc" nbblock="3" firstblock="0" block2_name="Sub"/>)", {"Osc0", "Sub", "Osc2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(Instances(c.mBlock)), c.mNames) << c.mBlock;
}

TEST(LoaderBlocks, BadFirstBlockRaisesTheConversionError)
{
    // The type alone is checked: the std::invalid_argument of the number conversion leaves
    // ReadBlockInstances unchanged.
    EXPECT_THROW(Instances(R"(<block name="Osc" nbblock="2" firstblock="x"/>)"), std::invalid_argument);
}

TEST(LoaderBlocks, DisplayNames)
{
    struct Case
    {
        std::string mBlock;
        std::string mOuterDisplay;
        Strings mDisplays;
    };
    // The instance number is appended to display_name after references are resolved: "Osc IDX_Osc
    // of 2 " becomes "Osc 1 of 2 " and then "Osc 1 of 2 1". A block2_displayname is complete in
    // itself, so "Second IDX_Osc" ends as "Second 2" without a further number. A non-empty
    // enclosing prefix is put in front with a space.
    const Case cases[] = {
        {R"(<block name="Osc" nbblock="2"/>)", "", {"Osc1", "Osc2"}},
        {R"(<block name="Osc" nbblock="2" display_name="Oscillator "/>)", "", {"Oscillator 1", "Oscillator 2"}},
        {R"(<block name="Osc" nbblock="2" display_name="Osc IDX_Osc of 2 "/>)", "", {"Osc 1 of 2 1", "Osc 2 of 2 2"}},
        // Nothing left after resolution: the enclosing prefix passes on.
        {R"(<block name="Osc" nbblock="2" display_name=""/>)", "Synth", {"Synth", "Synth"}},
        {R"(<block name="Osc" nbblock="2" display_name="Oscillator "/>)",
         "Synth",
         {"Synth Oscillator 1", "Synth Oscillator 2"}},
        {R"(<block name="Osc" nbblock="2" display_name="X" block2_displayname="Second IDX_Osc"/>)",
         "",
         {"X1", "Second 2"}},
    };
    for (const Case& c : cases)
    {
        ContentLoader::BlockState outer;
        outer.mDisplayPrefix = c.mOuterDisplay;
        EXPECT_EQ(Displays(Instances(c.mBlock, outer)), c.mDisplays) << c.mBlock;
    }
}

TEST(LoaderBlocks, SeparatorOfTheEnclosingLevelJoinsPrefixes)
{
    ContentLoader::BlockState outer;
    outer.mInBlockNodeName = "Bank1";
    outer.mDisplayPrefix = "Bank 1";
    outer.mProcessorNamePrefix = "bank1";
    outer.mSeparator = false; // the enclosing block said underscore="0"
    const auto views = Instances(R"(<block name="Osc" nbblock="2" block_procname="osc"/>)", outer);
    ASSERT_EQ(views.size(), 2u);
    // The missing separator of the outer level applies to all three names: no underscore in the
    // parameter and processor names, and no space in the display name.
    EXPECT_EQ(views[1].mName, "Bank1Osc2");
    EXPECT_EQ(views[1].mDisplay, "Bank 1Osc2");
    EXPECT_EQ(views[1].mProcessor, "bank1osc2");

    // The block's own underscore="0" goes into its state for the levels below; it does not change
    // how the block itself is joined to its parent.
    const MemoryXml xml(R"(<block name="Osc" nbblock="1" underscore="0" block_procname_no_prefix="1"/>)");
    ContentLoader::ParsingContext context;
    const auto states = ContentLoader::ReadBlockInstances(xml.Root(), context, ContentLoader::BlockState{});
    ASSERT_EQ(states.size(), 1u);
    EXPECT_FALSE(states[0].mSeparator);
    EXPECT_TRUE(states[0].mNoPrefix);
    // A block read directly under a default state is at depth 1.
    EXPECT_EQ(states[0].mDepth, 1u);
}

TEST(LoaderBlocks, ProcessorNamePrefixPassesThroughBlocksWithoutProcname)
{
    const auto outer = Instances(R"(<block name="A" nbblock="2" block_procname="osc"/>)");
    ASSERT_EQ(outer.size(), 2u);
    EXPECT_EQ(outer[0].mProcessor, "osc1");
    // Plays the part of the second instance of A, named A2 with processor prefix osc2, as the
    // enclosing level of the inner block.
    ContentLoader::BlockState state;
    state.mInBlockNodeName = outer[1].mName;
    state.mProcessorNamePrefix = outer[1].mProcessor;
    const auto inner = Instances(R"(<block name="B" nbblock="2"/>)", state);
    ASSERT_EQ(inner.size(), 2u);
    // B has no block_procname, so it adds neither its name nor its number to the prefix; both
    // instances would give the same text. The separator after osc2 is already part of the result.
    EXPECT_EQ(inner[0].mProcessor, "osc2_");
    EXPECT_EQ(inner[1].mName, "A2_B2");
}

// ---------------------------------------------------------------------------
// Mapping tables

TEST(LoaderMappingTables, ValuesText)
{
    struct Case
    {
        std::string mValues;
        // The numbers expected at the start of the stored table, in the order of the text.
        std::vector<float> mTable; // empty: the error below
        // The word "table" is a marker and not an expected text: the error comes from the mapping
        // itself, and it is enough that there is one.
        std::string mError;
    };
    // Commas, spaces or both may separate numbers, a final f is allowed, and 1e1 is read as 10. A
    // tab or line break is accepted in front of a number but not after the last one, where it is
    // reported as a value that cannot be converted. A falling table such as 1 0 is refused.
    const Case cases[] = {
        {"0, 0.25f,0.5 1", {0.0f, 0.25f, 0.5f, 1.0f}, ""},
        {"0,\t1f", {0.0f, 1.0f}, ""},
        {"0,\n1", {0.0f, 1.0f}, ""},
        {"-1 1e1", {-1.0f, 10.0f}, ""},
        {"0, x", {}, "mapping-table 'T': Can't convert value to float: x"},
        {"0 1\n", {}, "mapping-table 'T': Can't convert value to float: \n"},
        {"", {}, "table"}, // an empty table is refused by the mapping
        {"1 0", {}, "table"},
    };
    for (const Case& c : cases)
    {
        // A new set of descriptions in every round, since the table is called T each time and a
        // second T in the same descriptions would be a duplicate.
        LoaderFixture fixture;
        const MemoryXml xml("<rootnode><mapping-table name=\"T\" values=\"" + c.mValues + "\"/></rootnode>");
        const std::string error = ErrorOf([&] { ContentLoader::ReadMappingTables(xml.Root(), fixture.Context()); });
        if (c.mTable.empty())
        {
            EXPECT_NE(error, "<no error>") << c.mValues;
            if (c.mError != "table")
            {
                EXPECT_TRUE(StartsWith(error, c.mError));
            }
            // A refused table leaves no entry behind, so a later lookup cannot find a half-built
            // mapping.
            EXPECT_EQ(fixture.mDescriptions->mMappingTables.count("T"), 0u);
            continue;
        }
        ASSERT_EQ(error, "<no error>") << c.mValues;
        const auto& table = fixture.mDescriptions->mMappingTables.at("T");
        // As many entries as the text has numbers are compared; what the stored table may hold
        // beyond them is not checked.
        const std::vector<float> values(Inside(*table).GetTable().begin(),
                                        Inside(*table).GetTable().begin() + c.mTable.size());
        EXPECT_EQ(values, c.mTable) << c.mValues;
        EXPECT_EQ(table->GetMin(), c.mTable.front());
        EXPECT_EQ(table->GetMax(), c.mTable.back());
    }
}

TEST(LoaderMappingTables, ReadIndependentOfTheLocale)
{
    // Called with a null pointer, setlocale just answers the current setting. The text is copied
    // into a string because a later call may overwrite the buffer it points to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // A failed attempt leaves the locale as it was, so nothing has to be restored before the skip.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma";
    LoaderFixture fixture;
    const MemoryXml xml(R"(<rootnode><mapping-table name="T" values="0.5 1.5"/></rootnode>)");
    const std::string error = ErrorOf([&] { ContentLoader::ReadMappingTables(xml.Root(), fixture.Context()); });
    // Restored before the first assertion: a failing ASSERT leaves the test at once, and the
    // changed locale would then hold for the rest of the process.
    std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_EQ(error, "<no error>");
    // A conversion that followed the locale would stop at the point in 0.5 and not give this
    // value.
    EXPECT_EQ(fixture.mDescriptions->mMappingTables.at("T")->GetMin(), 0.5f);
}

TEST(LoaderMappingTables, DuplicatedNameKeepsTheFirst)
{
    LoaderFixture fixture;
    const MemoryXml xml(R"(<rootnode><mapping-table name="T" values="0 1"/><mapping-table name="T" values="0 5"/>)"
                        R"(</rootnode>)");
    EXPECT_TRUE(StartsWith(ErrorOf([&] { ContentLoader::ReadMappingTables(xml.Root(), fixture.Context()); }),
                           "Custom mapping 'T' already defined"));
    // The maximum tells the tables apart: 1 belongs to the first, 5 would mean that the second had
    // replaced it.
    EXPECT_EQ(fixture.mDescriptions->mMappingTables.at("T")->GetMax(), 1.0f);
}

// ---------------------------------------------------------------------------
// Counting pass and included files

namespace
{
// Everything the counting pass and the walk need when they are called without ReadDescription. The
// main description exists twice: parsed in memory, where its nodes are visited, and on disk, where
// its path and folder serve to resolve includes. Included files can be written after construction,
// as they are opened during the pass.
struct IncludeFixture : LoaderFixture
{
    explicit IncludeFixture(const std::string& mainBody)
    {
        mMainPath = mFolder.Write("main.xml", Root(mainBody));
        mMain = std::make_unique<MemoryXml>(Root(mainBody));
        // Set by hand because no read has opened the main file. Includes are searched from the
        // root folder, and tests compare the current file with mMainPath to see that it was put
        // back.
        Context().mCurrentFile = mMainPath;
        Context().mRootFolder = mFolder.mPath;
        mHelper = mLoader.CreateParametersParsingHelper(mDescriptions, true, true, false, true);
    }
    // Counts under the first child of the root named section.
    std::uint64_t Count(const std::string& section = "vst")
    {
        const Node* element = mMain->Root()->first_node(section.c_str());
        // Goes through the fixture's own context, so constants and included documents found while
        // counting can be inspected afterwards, and a second call meets what the first one left.
        return mLoader.CountParameters(element, *mHelper, Context());
    }
    // Runs the whole count again at each call; IncludeChainIsBounded calls it twice and expects
    // the same error both times.
    std::string CountError(const std::string& section = "vst")
    {
        return ErrorOf([&] { Count(section); });
    }
    TempFolder mFolder;
    std::string mMainPath;
    std::unique_ptr<MemoryXml> mMain;
    std::unique_ptr<ContentLoader::ParametersParsingHelper> mHelper;
};
} // namespace

TEST(LoaderCounting, CountsParamsInBlocksConditionsAndIncludes)
{
    // The include is written with a backslash and is found as sub/part.xml. The disabled condition
    // around f adds nothing to the total.
    IncludeFixture fixture(R"(<vst><param name="a"/><block name="B" nbblock="3"><param name="b"/><param name="c"/>)"
                           R"(<block name="C" nbblock="2"><param name="d"/></block></block>)"
                           R"(<if constant="1"><param name="e"/></if><if constant="0"><param name="f"/></if>)"
                           R"(<xmlfile_parameters filename="sub\part.xml"/></vst>)");
    // PartCount is defined in the included file and used there as nbblock, so a file's constants
    // have to be read before its parameters are counted.
    fixture.mFolder.Write("sub/part.xml", R"(<part><constants><double name="PartCount" value="4"/></constants>)"
                                          R"(<block name="P" nbblock="PartCount"><param name="p"/></block></part>)");
    // 1 + 3 * (2 + 2) + 1 + 4
    EXPECT_EQ(fixture.Count(), 18u);
    // The included file's constants are now defined, and the file parsed once.
    EXPECT_EQ(fixture.Context().mConstants.at("PartCount"), 4.0);
    EXPECT_EQ(fixture.Context().mIncludedDocuments.size(), 1u);
    // After the include the main file is the current one again and no file is left marked as open;
    // otherwise a later include of the same file would look like a cycle.
    EXPECT_EQ(fixture.Context().mCurrentFile, fixture.mMainPath);
    EXPECT_TRUE(fixture.Context().mOpenFiles.empty());
}

TEST(LoaderCounting, FileIncludedTwiceIsParsedOnceAndItsConstantsReadTwice)
{
    const std::string twice =
        R"(<vst><xmlfile_parameters filename="part.xml"/><xmlfile_parameters filename="./part.xml"/>)"
        R"(</vst>)";
    {
        // The two spellings part.xml and ./part.xml lead to the same file. Its constants are still
        // read at each inclusion, so the second definition of K clashes with the first.
        IncludeFixture fixture(twice);
        fixture.mFolder.Write("part.xml", R"(<part><constants><double name="K" value="1"/></constants>)"
                                          R"(<param name="p"/></part>)");
        EXPECT_TRUE(
            StartsWith(fixture.CountError(), "Conflict in constant names (one is a substring of the other): K vs K "));
    }
    {
        IncludeFixture fixture(twice);
        fixture.mFolder.Write("part.xml", R"(<part><constants><double name="K" value="1" ignore-if-exists="1"/>)"
                                          R"(</constants><param name="p"/></part>)");
        // One parameter for each of the two inclusions, from a document that was parsed once. The
        // ignore-if-exists attribute is what lets the second reading of K pass.
        EXPECT_EQ(fixture.Count(), 2u);
        EXPECT_EQ(fixture.Context().mIncludedDocuments.size(), 1u);
    }
}

TEST(LoaderCounting, UnsupportedConstantInIncludedFileOnlyStopsItsConstants)
{
    IncludeFixture fixture(R"(<vst><xmlfile_parameters filename="part.xml"/></vst>)");
    // At the root an unsupported constant ends the whole read; in an included file it does not. A
    // is kept, B stops the constants so that C stays unknown, and the parameter p is still
    // counted.
    fixture.mFolder.Write("part.xml", R"(<part><constants><double name="A" value="1"/><int name="B" value="2"/>)"
                                      R"(<double name="C" value="3"/></constants><param name="p"/></part>)");
    EXPECT_EQ(fixture.Count(), 1u);
    EXPECT_EQ(fixture.Context().mConstants, (std::map<std::string, double>{{"A", 1.0}}));
}

TEST(LoaderCounting, IncludeErrors)
{
    struct Case
    {
        const char* mName;
        std::map<std::string, std::string> mFiles;
        std::string mInclude;
        // May be empty, as in the Syntax case: then some error has to be raised, but its text,
        // which depends on the XML parser, is left open.
        std::string mError;
    };
    // In the Parent case the path goes down one level and up two, so it leaves the folder although
    // it begins inside it. Cycle needs two files, as a check against the including file alone
    // would miss it.
    const std::vector<Case> cases = {
        {"Missing", {}, "absent.xml", "xml file '"},
        {"Empty", {{"empty.xml", ""}}, "empty.xml", "Failed to parse xml file '"},
        {"Syntax", {{"bad.xml", "<part><param></part>"}}, "bad.xml", ""},
        {"SelfInclude",
         {{"self.xml", R"(<part><xmlfile_parameters filename="self.xml"/></part>)"}},
         "self.xml",
         "xml file '"},
        {"Cycle",
         {{"a.xml", R"(<part><xmlfile_parameters filename="b.xml"/></part>)"},
          {"b.xml", R"(<part><xmlfile_parameters filename="a.xml"/></part>)"}},
         "a.xml",
         "xml file '"},
        {"Absolute", {}, "/etc/hosts", "xml file '/etc/hosts' must be a relative path inside the instrument's folder."},
        {"Parent", {}, "sub/../../x.xml", "xml file 'sub/../../x.xml' must be a relative path inside"},
        {"DriveLetter", {}, "C:\\x.xml", "xml file 'C:\\x.xml' must be a relative path inside"},
    };
    for (const Case& c : cases)
    {
        IncludeFixture fixture("<vst><xmlfile_parameters filename=\"" + c.mInclude + "\"/></vst>");
        for (const auto& [name, content] : c.mFiles)
            fixture.mFolder.Write(name, content);
        const std::string error = fixture.CountError();
        EXPECT_NE(error, "<no error>") << c.mName;
        EXPECT_TRUE(StartsWith(error, c.mError)) << c.mName;
        // A missing file and a cycle both begin with the same words, so the cycle cases look for
        // their reason further on in the text.
        if (std::string(c.mName) == "SelfInclude" || std::string(c.mName) == "Cycle")
        {
            EXPECT_NE(error.find("include cycle"), std::string::npos) << error;
        }
        // The bookkeeping of open files has to be undone on the way out of an error too, whatever
        // the depth at which it was raised.
        EXPECT_TRUE(fixture.Context().mOpenFiles.empty()) << c.mName;
        EXPECT_EQ(fixture.Context().mCurrentFile, fixture.mMainPath) << c.mName;
    }
}

TEST(LoaderCounting, DeepNestingEndsWithAnError)
{
    std::string open;
    std::string close;
    // 100 conditions that are all met, well above the limit of 64, with the parameter in the
    // innermost one, so the depth alone can stop the count.
    for (int i = 0; i < 100; ++i)
    {
        open += "<if constant=\"1\">";
        close += "</if>";
    }
    IncludeFixture fixture("<vst>" + open + "<param name=\"p\"/>" + close + "</vst>");
    EXPECT_TRUE(StartsWith(fixture.CountError(), "Nesting of block, if and xmlfile_parameters deeper than 64"));
}

namespace
{
// NumberedFile("f", 3) gives f3.xml. The chains below link files by number, with file i including
// file i + 1.
std::string NumberedFile(const char* base, int number)
{
    std::string name(base);
    name.append(std::to_string(number));
    name.append(".xml");
    return name;
}

// A root that includes the files in order.
std::string IncludingPart(const std::vector<std::string>& files)
{
    std::string text("<part>");
    for (const std::string& file : files)
    {
        text.append("<xmlfile_parameters filename=\"");
        text.append(file);
        text.append("\"/>");
    }
    text.append("</part>");
    return text;
}
} // namespace

TEST(LoaderCounting, IncludeChainIsBounded)
{
    // A chain of distinct files longer than the include limit.
    IncludeFixture fixture(R"(<vst><xmlfile_parameters filename="f0.xml"/></vst>)");
    // Files f0 to f39 each include the next, and f40 ends the chain. No file comes twice, so this
    // is not a cycle, and 40 levels stay below the general nesting limit of 64: the limit on
    // includes has to act by itself.
    for (int i = 0; i < 40; ++i)
        fixture.mFolder.Write(NumberedFile("f", i), IncludingPart({NumberedFile("f", i + 1)}));
    fixture.mFolder.Write("f40.xml", "<part/>");
    EXPECT_TRUE(StartsWith(fixture.CountError(), "xml file '"));
    // The beginning of the message is shared with missing files and cycles; these words show that
    // the length of the chain was the reason.
    EXPECT_NE(fixture.CountError().find("nested file inclusions"), std::string::npos);
}

TEST(LoaderCounting, ExponentialFanOutIsBounded)
{
    // Each file includes the next one twice: 2^20 visits without limits.
    IncludeFixture fixture(R"(<vst><xmlfile_parameters filename="g0.xml"/></vst>)");
    for (int i = 0; i < 20; ++i)
    {
        // Naming the next file twice doubles the visits at each level. Parsing a file once does
        // not help, as its content is still gone through for each inclusion, so the total work has
        // to be limited too.
        const std::string next = NumberedFile("g", i + 1);
        fixture.mFolder.Write(NumberedFile("g", i), IncludingPart({next, next}));
    }
    fixture.mFolder.Write("g20.xml", "<part/>");
    EXPECT_TRUE(StartsWith(fixture.CountError(), "Description too complex"));
}

TEST(LoaderCounting, HugeCountsAreRefusedBeforeAnyWork)
{
    struct Case
    {
        std::string mVst;
        std::string mError;
    };
    // Each nbblock of 100000 is just within the limit for a block, but two parameters make 200000,
    // and three nested levels make 10 to the power of 15. The product in the last case is 1e+27,
    // more than a 64-bit integer can hold, and is refused by its floating-point value.
    const Case cases[] = {
        {R"(<block name="A" nbblock="100000"><param name="a"/><param name="b"/></block>)", "Too many parameters under"},
        {R"(<block name="A" nbblock="100000"><block name="B" nbblock="100000"><block name="C" nbblock="100000">)"
         R"(<param name="c"/></block></block></block>)",
         "Too many parameters under"},
        {R"(<block name="A" nbblock="1000000000*1000000000*1000000000"/>)",
         "Bad nbblock in block A: 1e+27 (more than 100000 instances)"},
    };
    for (const Case& c : cases)
    {
        // The test ends quickly only if the totals are found by multiplying; a count that went
        // through the instances one by one would run for a very long time.
        IncludeFixture fixture("<vst>" + c.mVst + "</vst>");
        EXPECT_TRUE(StartsWith(fixture.CountError(), c.mError)) << c.mVst;
    }
}

// ---------------------------------------------------------------------------
// The walk, for what it does without reading parameters.

TEST(LoaderWalk, EmptyNestedBlocksAreBounded)
{
    // Without a parameter the limit on parameters has nothing to count. The 100000 * 100000 empty
    // instances would still be visited by the walk, so it needs a limit on its steps as well.
    IncludeFixture fixture(R"(<vst><block name="A" nbblock="100000"><block name="B" nbblock="100000"/></block></vst>)");
    const Node* vst = fixture.mMain->Root()->first_node("vst");
    EXPECT_TRUE(
        StartsWith(ErrorOf([&] { fixture.mLoader.ReadSectionParams(vst, fixture.Context(), *fixture.mHelper, ""); }),
                   "Description too complex"));
}

TEST(LoaderWalk, SkipsConstantsListsAndTablesAndDisabledConditions)
{
    // The skipped elements lack names and values, and would be refused by the readers meant for
    // them. The unknown elements lie in a condition that is off and in a block with no instances,
    // so they are not reached and raise nothing.
    IncludeFixture fixture(R"(<vst><constants><int/></constants><item_list/><mapping-table/>)"
                           R"(<if constant="0"><unknown/></if><block name="B" nbblock="0"><unknown/></block>)"
                           R"(<xmlfile_parameters filename="part.xml"/></vst>)");
    // The root element of an included file may have any name; its children are treated as if they
    // stood at the place of the include.
    fixture.mFolder.Write("part.xml", "<anything><constants/></anything>");
    const Node* vst = fixture.mMain->Root()->first_node("vst");
    EXPECT_EQ(ErrorOf([&] { fixture.mLoader.ReadSectionParams(vst, fixture.Context(), *fixture.mHelper, ""); }),
              "<no error>");
    EXPECT_EQ(fixture.mDescriptions->mVstParamDescriptors.size(), 0u);
}

TEST(LoaderWalk, UnknownElementOfAnIncludedRootNamesThatRoot)
{
    IncludeFixture fixture(R"(<vst><xmlfile_parameters filename="part.xml"/></vst>)");
    fixture.mFolder.Write("part.xml", "<part><strange/></part>");
    const Node* vst = fixture.mMain->Root()->first_node("vst");
    EXPECT_TRUE(
        StartsWith(ErrorOf([&] { fixture.mLoader.ReadSectionParams(vst, fixture.Context(), *fixture.mHelper, ""); }),
                   "Node not enabled strange under parent part"));
    // The walk restores the current file after an error in an included one, as the counting pass
    // does.
    EXPECT_EQ(fixture.Context().mCurrentFile, fixture.mMainPath);
}

// ---------------------------------------------------------------------------
// Adding parsed descriptors

namespace
{
// A descriptor with just the members AddParsedDescriptor is tested for. Bit 0 of the flags marks
// it as automatable; an empty display name is left for the helper to fill in.
ParameterDescriptor Descriptor(const std::string& name, bool automatable = true, const std::string& display = "")
{
    ParameterDescriptor descriptor;
    descriptor.mName = name;
    descriptor.mDisplayName = display;
    descriptor.mVstFlags = automatable ? 1 : 0;
    return descriptor;
}
} // namespace

TEST(LoaderAddDescriptor, IndexesDisplayNamesAndAutomatableOrder)
{
    LoaderFixture fixture;
    ContentLoader::ParametersParsingHelper helper(fixture.mDescriptions, true, true, false, true);
    // No display name is given, and the check further down finds the parameter's own name in its
    // place.
    helper.AddParsedDescriptor(Descriptor("A"));
    const ParameterDescriptor shown = Descriptor("B", true, "Bee");
    helper.AddParsedDescriptor(shown);
    helper.AddParsedDescriptor(Descriptor("C", false));
    // C is not automatable, which closes the automatable part of the section: D may follow because
    // it is not automatable either, while E is refused.
    EXPECT_FALSE(helper.mPreviousAutomatable);
    helper.AddParsedDescriptor(Descriptor("D", false));
    EXPECT_TRUE(StartsWith(ErrorOf([&] { helper.AddParsedDescriptor(Descriptor("E")); }),
                           "Parameter E can't be automatable because the previous parameter  is non automatable."));

    const auto& vst = fixture.mDescriptions->mVstParamDescriptors;
    // A, B, C and D; the refused E was not stored.
    ASSERT_EQ(vst.size(), 4u);
    EXPECT_EQ(vst[0].mDisplayName, "A");
    EXPECT_EQ(vst[1].mDisplayName, "Bee");
    EXPECT_EQ(fixture.mDescriptions->GetParamIdFromName("C"), 2u);

    // The internal section has no automatable order and indexes with bit 31.
    helper.mIsVstSection = false;
    // Set back to true so that I0 and I1 start from a fresh state. I1 is automatable and follows
    // I0, which is not; in the VST section this order would be an error.
    helper.mPreviousAutomatable = true;
    helper.AddParsedDescriptor(Descriptor("I0", false));
    helper.AddParsedDescriptor(Descriptor("I1", true));
    // I1 is the second internal parameter, so its index is 1 with bit 31 set, which keeps it apart
    // from index 1 of the VST section.
    EXPECT_EQ(fixture.mDescriptions->GetParamIdFromName("I1"), 0x80000001u);
    // A belongs to the VST section and the helper is now in the internal one: names have to be
    // unique across both.
    EXPECT_TRUE(
        StartsWith(ErrorOf([&] { helper.AddParsedDescriptor(Descriptor("A")); }), "A: duplicate parameter name."));
    EXPECT_EQ(fixture.mDescriptions->mInternalParamDescriptors.size(), 2u);
}

TEST(LoaderFrame, CreateContentLoaderStartsWithDefaults)
{
    const std::int32_t id = NewInstrumentId();
    // Added before the loader is created, so that the context can point to this entry. The last
    // check of the test shows the other case, an id without an entry, where the pointer stays
    // null.
    InstrumentParamDescArray::GetInstance()->Add(static_cast<std::uint32_t>(id));
    const auto loader = ContentLoader::CreateContentLoader(id, true, {"Pad A", "Pad B"});
    EXPECT_EQ(loader->GetInstrumentId(), id);
    EXPECT_TRUE(loader->GetProcessorsFlag());
    EXPECT_EQ(Inside(*loader).GetControllerNames(), (std::vector<std::string>{"Pad A", "Pad B"}));
    EXPECT_TRUE(Inside(*loader).GetOndineParams());
    EXPECT_FALSE(Inside(*loader).GetAllowAssignableInternalParam());
    EXPECT_TRUE(Inside(*loader).GetMidiAssignableByDefault());
    // The context refers back to the loader that owns it, so code that gets only the context can
    // reach the loader.
    EXPECT_EQ(loader->GetParsingContext().mLoader, loader.get());
    EXPECT_EQ(loader->GetParsingContext().mDescriptions,
              &InstrumentParamDescArray::GetInstance()->Get(static_cast<std::uint32_t>(id)));
    EXPECT_EQ(ContentLoader::CreateContentLoader(NewInstrumentId(), false, {})->GetParsingContext().mDescriptions,
              nullptr);
}

// ---------------------------------------------------------------------------
// Whole reads: the walk with parameters, the reserved parameters and the
// final checks together.

namespace
{
// Whole reads need the parameter reader and the reserved parameters; while a
// tree holds only their placeholders these tests have nothing to check.
bool WholeReadsAvailable()
{
    LoaderFixture fixture;
    const MemoryXml xml("<param name=\"probe\"/>");
    ParameterDescriptor descriptor;
    // True unless the text begins with "not implemented". Other errors and the no error marker
    // count as implemented, because the probes are not meant to succeed, just to reach real code.
    const auto implemented = [](const std::string& error) { return error.rfind("not implemented", 0) != 0; };
    // Both parts are tried, the second only if the first is there. The fixture has its own
    // instrument id and is dropped on return, so the probes leave nothing in the descriptions the
    // tests use.
    return implemented(ErrorOf([&] {
               fixture.mLoader.ReadParam(descriptor, xml.Root(), fixture.Context(), true, {}, "probe", false, true, "");
           })) &&
           implemented(ErrorOf([&] { fixture.mLoader.AssignVst3MidiControllerParams(*fixture.mDescriptions); }));
}

class LoaderReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!WholeReadsAvailable())
            GTEST_SKIP() << "parameter reader or reserved parameters not built in this tree";
    }

    // Reads a description made of body (after one processor of its own);
    // answers the error text, or "<no error>".
    std::string Read(const std::string& body, const std::string& attributes = "version=\"1.0.0\"")
    {
        // Reads into the fixture shared by the test, so it suits one read per test: a second one
        // would meet the parameters of the first. Loops over cases call ReadInto with a new
        // fixture each time.
        return ReadInto(mFixture, body, attributes);
    }
    std::string ReadInto(LoaderFixture& fixture, const std::string& body,
                         const std::string& attributes = "version=\"1.0.0\"")
    {
        // Remembered so that a test can compare it with the name the loader took as the main
        // processor.
        mProcessor = Unique("synth");
        const std::string path = mFolder.Write(Unique("read") + ".xml", Root(Processor(mProcessor) + body, attributes));
        // The assignment happens only if the read returns; after an error mResult keeps its former
        // value, 0 in a new test.
        return ErrorOf([&] { mResult = fixture.mLoader.ReadDescription(path); });
    }
    const ParameterDescriptor* Find(const std::string& name) const
    {
        // An unknown name gives a null pointer, so tests can check that a parameter is absent as
        // well as present.
        const auto id = mFixture.mDescriptions->GetParamIdFromName(name);
        return id ? &mFixture.mDescriptions->GetDescriptor(*id) : nullptr;
    }
    // Names of the first parameters of the VST section. The loader adds reserved parameters to the
    // same list after those of the description, so tests ask for as many as they declared; a
    // shorter list gives fewer names and no error.
    std::vector<std::string> VstNames(std::size_t count) const
    {
        std::vector<std::string> names;
        const auto& list = mFixture.mDescriptions->mVstParamDescriptors;
        for (std::size_t i = 0; i < count && i < list.size(); ++i)
            names.push_back(list[i].mName);
        return names;
    }

    TempFolder mFolder;
    LoaderFixture mFixture;
    std::string mProcessor;
    std::uint32_t mResult = 0;
};
} // namespace

TEST_F(LoaderReadTest, MinimalDescriptionLoadsWithReservedParameters)
{
    // The plug-in needs the two controller parameters of the host.
    ASSERT_EQ(Read(R"(<vst/><internal><param name="VST3_CtrlAllSoundsOff"/><param name="VST3_CtrlAllNotesOff"/>)"
                   R"(</internal>)",
                   "version=\"127.127.127\""),
              "<no error>");
    EXPECT_EQ(mResult, Veloran::kLoadRead);
    // The description holds a single processor without a mark, and it is taken as main. Whole
    // reads depend on this, because the reserved parameters need one.
    EXPECT_EQ(Inside(mFixture.mLoader).GetMainProcessorInstance(), mProcessor);
    // The host-visible reserved parameters and the MIDI CC helpers.
    EXPECT_EQ(mFixture.mDescriptions->mVstParamDescriptors.size(), 82u + 2080u);
    // The vst element is empty, so this parameter was added by the loader. The next test switches
    // it off with ondine_params.
    EXPECT_NE(Find("__Mapped__0"), nullptr);
}

TEST_F(LoaderReadTest, OndineParamsZeroDropsTheMappingSlots)
{
    // The same reserved parameters are looked up by name here, as their absence would shift the
    // positions in the list.
    ASSERT_EQ(Read("<vst/><internal/>", "version=\"1.0.0\" ondine_params=\"0\""), "<no error>");
    EXPECT_EQ(Find("__Mapped__0"), nullptr);
    EXPECT_EQ(Find("__HW_Mapped__19"), nullptr);
}

TEST_F(LoaderReadTest, BlockNamesReachTheParameters)
{
    ASSERT_EQ(Read(R"(<vst><param name="Top"/><block name="Osc" nbblock="3"><param name="Level"/></block>)"
                   R"(<block name="Bank" nbblock="2" underscore="0"><block name="Osc" nbblock="2">)"
                   R"(<param name="Level"/></block></block><block name="One" nbblock="1"><param name="Gain"/></block>)"
                   R"(</vst><internal/>)"),
              "<no error>");
    // The outer block runs slowest. Bank has underscore="0", so its number and Osc are joined
    // directly, but Osc keeps the default and puts an underscore before Level: Bank1Osc1_Level.
    // One has a single instance and no number.
    EXPECT_EQ(VstNames(9),
              (std::vector<std::string>{"Top", "Osc1_Level", "Osc2_Level", "Osc3_Level", "Bank1Osc1_Level",
                                        "Bank1Osc2_Level", "Bank2Osc1_Level", "Bank2Osc2_Level", "One_Gain"}));
}

TEST_F(LoaderReadTest, BlockIndexReferencesInParameters)
{
    ASSERT_EQ(Read(R"(<vst><block name="Osc" nbblock="2" display_name="Osc "><param name="Level")"
                   R"( display_name="Level IDX_Osc"/></block></vst><internal/>)"),
              "<no error>");
    const ParameterDescriptor* second = Find("Osc2_Level");
    ASSERT_NE(second, nullptr);
    // Two parts joined by a space: the block prefix "Osc " with the number 2 appended, and the
    // parameter's own "Level IDX_Osc", whose reference is resolved against the name Osc2_Level.
    EXPECT_EQ(second->mDisplayName, "Osc 2 Level 2");
}

TEST_F(LoaderReadTest, ConditionsAndIncludedFilesAddTheirParameters)
{
    // Voices is defined in the same file as the block that uses it, and the file is read from a
    // subfolder named with a backslash in the include.
    mFolder.Write("parts/osc.xml", R"(<part><constants><double name="Voices" value="2"/></constants>)"
                                   R"(<item_list name="Waves"><item text="Sine"/><item text="Saw"/></item_list>)"
                                   R"(<block name="Voice" nbblock="Voices"><param name="Tune"/></block></part>)");
    ASSERT_EQ(
        Read(R"(<constants><double name="WithFx" value="0"/></constants>)"
             R"(<vst><if constant="1-WithFx"><param name="Dry"/></if><if constant="WithFx"><param name="Fx"/></if>)"
             R"(<xmlfile_parameters filename="parts\osc.xml"/></vst><internal/>)"),
        "<no error>");
    // WithFx is 0, so 1-WithFx gives 1 and adds Dry, while the second condition is off. The
    // parameters of the included file follow at the place of the include, two of them because
    // Voices is 2.
    EXPECT_EQ(VstNames(3), (std::vector<std::string>{"Dry", "Voice1_Tune", "Voice2_Tune"}));
    EXPECT_EQ(Find("Fx"), nullptr);
    // Item lists met in an included file go into the same context as those of the main
    // description, where parameters can refer to them.
    EXPECT_EQ(mFixture.mLoader.GetParsingContext().mItemLists.count("Waves"), 1u);
}

TEST_F(LoaderReadTest, ReadErrorsOfTheWalk)
{
    struct Case
    {
        const char* mName;
        std::string mBody;
        std::string mError;
    };
    // Written once for all rounds, because the folder belongs to the test and not to the fixture
    // that is renewed for each case.
    mFolder.Write("lists.xml", R"(<part><item_list name="Shared"><item text="a"/></item_list></part>)");
    // An item list has to be unique in the whole description, so including the file that defines
    // it twice is an error. Parameter names are compared across the vst and internal sections. In
    // the last case the single instance of Osc has no number, the parameter is called Osc_L, and
    // IDX_Osc finds no digits.
    const std::vector<Case> cases = {
        {"DuplicatedRootItemList",
         R"(<item_list name="L"><item text="a"/></item_list><item_list name="L"><item text="b"/></item_list>)"
         R"(<vst/><internal/>)",
         "Duplicated Item List name L"},
        {"ItemListOfIncludedFileReadTwice",
         R"(<vst><xmlfile_parameters filename="lists.xml"/><xmlfile_parameters filename="lists.xml"/></vst>)"
         R"(<internal/>)",
         "Duplicated Item List name Shared"},
        {"AutomatableAfterNonAutomatable",
         R"(<vst><param name="Fixed" automatable="0"/><param name="Free"/></vst><internal/>)",
         "Parameter Free can't be automatable because the previous parameter  is non automatable."},
        {"DuplicateName", R"(<vst><param name="A"/></vst><internal><param name="A"/></internal>)",
         "A: duplicate parameter name."},
        {"IndexOfSingleInstanceBlock",
         R"(<vst><block name="Osc" nbblock="1"><param name="L" display_name="IDX_Osc"/></block></vst><internal/>)",
         "Couldn't find idx in block Osc for parameter Osc_L"},
    };
    for (const Case& c : cases)
    {
        // A new fixture for each case, since a failed read leaves behind the parameters it had
        // added before the error.
        LoaderFixture fixture;
        EXPECT_TRUE(StartsWith(ReadInto(fixture, c.mBody), c.mError)) << c.mName;
    }
}

TEST_F(LoaderReadTest, SeveralProcessorsWithoutMainFailWhenReservedParametersAreAdded)
{
    // A marked processor of another instrument in the table could be found as the main one and
    // hide the error, so the table is emptied before the read.
    ProcessorDescriptors::DestroyInstance();
    // Written directly and not through Read(), which would put a further processor in front of
    // these two.
    const std::string path =
        mFolder.Write("twoproc.xml", Root(Processor(Unique("a")) + Processor(Unique("b")) + "<vst/><internal/>"));
    // Choosing the main name raised no error for two unmarked processors; the lack of one becomes
    // an error here, once both sections are present and the reserved parameters are added.
    EXPECT_TRUE(StartsWith(ErrorOf([&] { mFixture.mLoader.ReadDescription(path); }), "No main processor !"));
    ProcessorDescriptors::DestroyInstance();
}
