/*
 * Exercises the reader that loads a whole mapping file into families, default macros and
 * per-instrument records. LoadConfig reads mapping.pref.xml from the context's folder, here a
 * temporary folder or the demo content, while LoadConfigFromText takes the XML directly and is
 * reached through Veloran::Inside. Both return false on failure, leave the reason in GetLastError
 * and must not change the config passed in. The context also sets the mode: a host instrument
 * gathers the default macros of other instruments, while a non-host gets generated macro families
 * appended after those of the file.
 */
#include "basictools/tests/LogTestSupport.h"
#include "wrapperlib/src/Macros/ParamMappingConfig.h"
#include "wrapperlib/src/Macros/tests/Inside.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Veloran::WrapperLib;
namespace fs = std::filesystem;

namespace
{
// Not a host instrument, as IsHostInstrument(84) confirms below. It is also the index in
// mDefaultMacros under which the root-level default macros of a file are stored.
constexpr std::int32_t kOwnInstrument = 84;

// A folder of its own under the system's temporary folder, removed afterwards.
class TempFolder
{
public:
    TempFolder()
    {
        // The counter keeps the folders of one process apart, and the process id in the name keeps
        // test processes running at the same time apart.
        static std::atomic<int> counter{0};
        mPath = fs::temp_directory_path() /
                ("mappingconfig_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(mPath);
    }
    ~TempFolder()
    {
        // With an error_code a failed removal is reported instead of thrown; an exception leaving
        // a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(mPath, ignored);
    }
    // Creates missing parent folders first, since ofstream does not, so paths such as
    // "Arcwave/resources/mapping.pref.xml" work. Writing to a path again replaces its content.
    void Write(const std::string& relative, const std::string& text) const
    {
        const fs::path file = mPath / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string Path() const { return mPath.string(); }

private:
    fs::path mPath;
};

// A file that can't be opened gives an empty string, not an error, so a wrong path shows up only
// in the checks that follow.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The defaults suit tests that pass their XML as text: the folder need not exist, and with a macro
// count of 0 no families are generated beside those of the text.
MappingConfigContext Context(const std::string& folder = "/nonexistent", std::size_t macros = 0,
                             std::int32_t instrument = kOwnInstrument)
{
    MappingConfigContext context;
    context.mResourcesFolder = folder;
    context.mSlot0InstrumentId = instrument;
    context.mMacroCount = macros;
    context.mHardwareControllerNames = {"Generic Surface"};
    return context;
}

std::vector<std::string> NamesOf(const ParamMappingConfig& config)
{
    std::vector<std::string> names;
    for (const MappingFamilyConfig& family : config.mFamilyConfigs)
        names.push_back(family.mName);
    return names;
}

// Returns the first family of that name, or nullptr. Names need not be unique, and the pointer
// leads into mFamilyConfigs, so it is valid only until that vector changes.
const MappingFamilyConfig* Find(const ParamMappingConfig& config, const std::string& name)
{
    for (const MappingFamilyConfig& family : config.mFamilyConfigs)
        if (family.mName == name)
            return &family;
    return nullptr;
}
} // namespace

TEST(MappingConfigFile, BlocksFamiliesAndListsOfTheFixture)
{
    TempFolder folder;
    folder.Write("mapping.pref.xml", ReadText(std::string(TEST_DATA_DIR) + "/mapping_blocks.pref.xml"));
    ParamMappingConfigReader reader(Context(folder.Path(), 2));
    ParamMappingConfig config;
    ASSERT_TRUE(reader.LoadConfig(config)) << Veloran::Inside(reader).GetLastError();

    // Names join the block names and the param name with underscores. A block repeated several
    // times adds its number, counted from 1, as in Env2_Inner3_Deep. The last two families are
    // generated from the macro count of 2.
    const std::vector<std::string> expected = {
        "Top",
        "Single_P",
        "Single",
        "Env1_Amount",
        "Env1_Inner1_Deep",
        "Env1_Inner2_Deep",
        "Env1_Inner3_Deep",
        "Env2_Amount",
        "Env2_Inner1_Deep",
        "Env2_Inner2_Deep",
        "Env2_Inner3_Deep",
        "Parts",
        "ByInstrument",
        "Macro1_Mapped",
        "Macro2_Mapped",
    };
    EXPECT_EQ(NamesOf(config), expected);

    const MappingFamilyConfig& top = config.mFamilyConfigs[0];
    EXPECT_EQ(top.mType, kMappingTypeDest);
    EXPECT_EQ(top.mBlockIndex, 0) << "a root-level type-0 family has block index 0";
    EXPECT_EQ(top.mDestSlot, kDestSlotCurrent);
    EXPECT_TRUE(top.mDefaultMapping);
    EXPECT_EQ(top.mSlotPrefixes, (std::array<std::string, 3>{"A ", "", "C "}));
    // A family of type dest keeps its destinations in a single set; the slot and instrument types
    // below keep one set per slot or instrument.
    ASSERT_EQ(top.mDestinationSets.size(), 1u);
    EXPECT_EQ(top.mDestinationSets[0].at(0).mName, "Level");

    EXPECT_FALSE(Find(config, "Single_P")->mDefaultMapping);
    EXPECT_EQ(Find(config, "Single")->mDestSlot, kDestSlotCurrent) << "type 0 ignores dest_slot";
    EXPECT_EQ(Find(config, "Env2_Amount")->mBlockIndex, 1);
    EXPECT_EQ(Find(config, "Env2_Inner3_Deep")->mBlockIndex, 2) << "innermost block's repetition";

    const MappingFamilyConfig& parts = *Find(config, "Parts");
    EXPECT_EQ(parts.mType, kMappingTypeSlot);
    EXPECT_EQ(parts.mDestSlot, 1);
    EXPECT_EQ(parts.mBlockIndex, -1);
    // The position of a set is the slot id, so a slot without destinations keeps an empty place
    // and S2 stays at index 2.
    ASSERT_EQ(parts.mDestinationSets.size(), 3u);
    EXPECT_EQ(parts.mDestinationSets[0].at(0).mName, "S0");
    EXPECT_TRUE(parts.mDestinationSets[1].empty());
    EXPECT_EQ(parts.mDestinationSets[2].at(0).mName, "S2");

    const MappingFamilyConfig& byInstrument = *Find(config, "ByInstrument");
    EXPECT_EQ(byInstrument.mType, kMappingTypeInstrument);
    EXPECT_EQ(byInstrument.mDestSlot, kDestSlotAny);
    ASSERT_EQ(byInstrument.mDestinationSets.size(), kMappingInstrumentCount);
    EXPECT_EQ(byInstrument.mDestinationSets[2].at(0).mName, "A1");
    EXPECT_TRUE(byInstrument.mDestinationSets[3].empty()) << "the list ends at the preset host without dest";

    const MappingFamilyConfig& macro2 = *Find(config, "Macro2_Mapped");
    EXPECT_EQ(macro2.mBlockIndex, 1);
    EXPECT_EQ(macro2.mDestSlot, kDestSlotAny);
    EXPECT_FALSE(macro2.mDefaultMapping);
    ASSERT_EQ(macro2.mDestinationSets.size(), 1u);
    EXPECT_TRUE(macro2.mDestinationSets[0].empty());

    ASSERT_EQ(config.mDefaultMacros[2].size(), 1u);
    EXPECT_EQ(config.mDefaultMacros[2][0].mName, "ArcMacro");
    // The file's own macros go under the slot 0 instrument given in the context, while index 2
    // takes those of Arcwave.
    ASSERT_EQ(config.mDefaultMacros[kOwnInstrument].size(), 2u);
    EXPECT_EQ(config.mDefaultMacros[kOwnInstrument][0].mDisplayParamName, "Shown");
    EXPECT_EQ(config.mDefaultMacros[kOwnInstrument][0].mDestinations.size(), 2u);
    EXPECT_TRUE(config.mDefaultMacros[kOwnInstrument][1].mName.empty());

    EXPECT_EQ(config.mInstrumentData[0].mBipolarParams, std::vector<std::string>{"FromSlot"})
        << "record 0 keeps what its last reader gave it";
    EXPECT_TRUE(config.mInstrumentData[2].mBipolarParams.empty()) << "macro data of an instrument is discarded";
}

TEST(MappingConfigFile, MissingFileLoadsNothingAndSucceeds)
{
    TempFolder folder;
    // A missing file is no error: the result is true and the config stays empty. The count of 3 is
    // what gives the check on generated families its meaning.
    ParamMappingConfigReader reader(Context(folder.Path(), 3));
    ParamMappingConfig config;
    EXPECT_TRUE(reader.LoadConfig(config));
    EXPECT_TRUE(config.mFamilyConfigs.empty()) << "no generated macro families either";
}

TEST(MappingConfigFile, FailedReadKeepsThePreviousConfig)
{
    TempFolder folder;
    // Good is complete; Bad fails because it mixes a direct dest with a slot. Good precedes it, so
    // this also shows that families read before an error are thrown away.
    folder.Write("mapping.pref.xml",
                 "<rootnode><param name=\"Good\" dest_slot=\"current\"><dest name=\"A\"/></param>"
                 "<param name=\"Bad\" dest_slot=\"current\"><dest name=\"A\"/><slot id=\"0\"/></param></rootnode>");
    ParamMappingConfig config;
    // An entry made beforehand tells a config that was left alone from one that was cleared.
    config.mFamilyConfigs.push_back({});
    config.mFamilyConfigs.back().mName = "Earlier";
    ParamMappingConfigReader reader(Context(folder.Path(), 1));
    EXPECT_FALSE(reader.LoadConfig(config));
    EXPECT_EQ(NamesOf(config), std::vector<std::string>{"Earlier"});
    const std::string path = folder.Path() + "/mapping.pref.xml";
    // rfind with position 0 can match only at the start of the string, so this checks a prefix.
    // The path occurs twice, once in the outer message and once in the inner reason.
    EXPECT_EQ(Veloran::Inside(reader).GetLastError().rfind(
                  "[XML] Error on parse mapping file " + path + " : Load mapped parameter failed on file : " + path, 0),
              0u)
        << Veloran::Inside(reader).GetLastError();

    // A good read appends to what was there.
    folder.Write("mapping.pref.xml",
                 "<rootnode><param name=\"Good\" dest_slot=\"0\"><dest name=\"A\"/></param></rootnode>");
    // The same reader is used again after its failure. Earlier stays in front, followed by the
    // file's family and then the one generated for the macro count of 1.
    EXPECT_TRUE(reader.LoadConfig(config)) << Veloran::Inside(reader).GetLastError();
    EXPECT_EQ(NamesOf(config), (std::vector<std::string>{"Earlier", "Good", "Macro1_Mapped"}));
}

TEST(MappingConfigFile, HostInstrumentsReadEveryInstrumentsOwnDefaultMacros)
{
    TempFolder folder;
    folder.Write("mapping.pref.xml",
                 "<rootnode><param name=\"F\" dest_slot=\"any\"><dest name=\"A\"/></param></rootnode>");
    // In an instrument's own file the first defaultmappingmacro counts and the second is passed
    // over, so Ignored does not appear. In the main file it is the other way round: a later list
    // replaces an earlier one.
    folder.Write("Arcwave/resources/mapping.pref.xml",
                 "<rootnode><other name=\"x\"/><defaultmappingmacro name=\"d\"><macro name=\"ArcM\"><dest name=\"X\"/>"
                 "<bipolar name=\"B\"/></macro></defaultmappingmacro><defaultmappingmacro name=\"second\">"
                 "<macro name=\"Ignored\"/></defaultmappingmacro></rootnode>");
    folder.Write("Ondine V/resources/mapping.pref.xml", "<rootnode/>");
    // Instrument 60 is a host, so the reader looks for default macros in the folders of the
    // instruments. An instrument without a file there is not an error.
    ParamMappingConfigReader reader(Context(folder.Path(), 2, 60));
    ParamMappingConfig config;
    ASSERT_TRUE(reader.LoadConfig(config)) << Veloran::Inside(reader).GetLastError();
    EXPECT_EQ(NamesOf(config), std::vector<std::string>{"F"}) << "no generated families in host mode";
    ASSERT_EQ(config.mDefaultMacros[2].size(), 1u);
    EXPECT_EQ(config.mDefaultMacros[2][0].mName, "ArcM");
    // Host mode keeps the naming data of the macros in the instrument's record, whereas the
    // fixture test above expects the record at this index to stay empty.
    EXPECT_EQ(config.mInstrumentData[2].mBipolarParams, std::vector<std::string>{"B"});
    EXPECT_TRUE(config.mDefaultMacros[60].empty());

    // A per-instrument file without "rootnode" fails the whole load.
    folder.Write("Basalt/resources/mapping.pref.xml", "<notroot/>");
    // The main file is still valid and only Basalt's file lacks its root node, yet family F is
    // dropped as well.
    ParamMappingConfig other;
    EXPECT_FALSE(reader.LoadConfig(other));
    EXPECT_NE(Veloran::Inside(reader).GetLastError().find("Error on opening mapping XML file : " + folder.Path() +
                                                          "/Basalt/resources/mapping.pref.xml"),
              std::string::npos)
        << Veloran::Inside(reader).GetLastError();
    EXPECT_TRUE(other.mFamilyConfigs.empty());
}

TEST(MappingConfigFile, ControllerNamesOfLayoutsMustBeKnown)
{
    const std::string text = R"(<rootnode>
        <param name="F" dest_slot="current"><dest name="A"><layout name="Zulu" param="k"/></dest>
            <dest name="B"><layout name="Generic Surface" param="k"/></dest></param>
        <defaultmappingmacro name="d"><macro><dest name="C"><layout name="Alpha" param="k"/></dest></macro>
        </defaultmappingmacro></rootnode>)";
    ParamMappingConfigReader reader(Context());
    ParamMappingConfig config;
    EXPECT_FALSE(Veloran::Inside(reader).LoadConfigFromText(text, config));
    // Neither Zulu nor Alpha is known to the context. The error names Alpha although Zulu comes
    // first in the text, so this expectation depends on the order in which names are checked.
    EXPECT_NE(Veloran::Inside(reader).GetLastError().find(
                  "Midi Controller name Alpha used in mapping.pref.xml not existing in controllers.pref.xml"),
              std::string::npos)
        << Veloran::Inside(reader).GetLastError();

    // Layouts of conditions are not checked; nothing to check passes.
    MappingConfigContext context = Context();
    context.mHardwareControllerNames = {"Zulu", "Generic Surface", "Alpha"};
    ParamMappingConfigReader known(context);
    EXPECT_TRUE(Veloran::Inside(known).LoadConfigFromText(text, config)) << Veloran::Inside(known).GetLastError();
}

// Files that must be refused, with a part of the logged error; each leaves the config empty.
TEST(MappingConfigFile, HostileAndMalformedFilesAreRefused)
{
    // Ten nested blocks exceed the limit of 8. Each repeats once, so it is the depth alone that
    // gets refused.
    std::string deepBlocks = "<param name=\"P\" dest_slot=\"current\"><dest name=\"A\"/></param>";
    for (int i = 0; i < 10; ++i)
        deepBlocks = "<block name=\"B\" nbblock=\"1\">" + deepBlocks + "</block>";
    // Five levels of 256 repetitions would mean 256^5, over 10^12, visits to an empty block
    // without creating a single family. Neither the nesting limit nor the family limit would stop
    // that, so block expansion needs a bound of its own.
    std::string wideEmptyBlocks = "<block name=\"E\" nbblock=\"0\"/>";
    for (int i = 0; i < 5; ++i)
        wideEmptyBlocks = "<block name=\"W\" nbblock=\"256\">" + wideEmptyBlocks + "</block>";
    // 100 times 100 repetitions would give 10000 families, above 4096, while each block alone
    // stays within its limit of 256.
    std::string manyFamilies = "<param name=\"P\" dest_slot=\"current\"><dest name=\"A\"/></param>";
    manyFamilies =
        "<block name=\"X\" nbblock=\"100\"><block name=\"Y\" nbblock=\"100\">" + manyFamilies + "</block></block>";

    // One destination gets 256 * 3 = 768 conditions, within the 1024 allowed per element. The
    // first case below repeats it 200 times, which makes 153600, so the total needs a limit of its
    // own.
    const std::string loopedConditions =
        "<param name=\"P\" dest_slot=\"current\"><dest name=\"A\"><for from=\"1\" to=\"256\">"
        "<condition if=\"1\" param=\"B\"/><condition if=\"1\" param=\"C\"/><condition if=\"1\" param=\"D\"/>"
        "</for></dest></param>";
    // Numbers have to be checked before they are narrowed: cut to 32 bits, nbblock 4294967296
    // would become 0, and slot id 4294967295 would become -1 as a signed value, and both would
    // pass a plain upper limit. For dest_slot, -3 is refused while -2 still loads, as the edge
    // cases show.
    const struct
    {
        std::string mText;
        std::string mError;
    } cases[] = {
        {"<rootnode><block name=\"M\" nbblock=\"200\">" + loopedConditions + "</block></rootnode>",
         "destinations and conditions in all"},
        {"", "Error on opening mapping XML file : "},
        {"<other/>", "Error on opening mapping XML file : "},
        {"<rootnode><param", "Error"},
        {"<rootnode><param dest_slot=\"current\"><dest name=\"A\"/></param></rootnode>",
         "Attribute (name) required not defined"},
        {"<rootnode><block name=\"B\"/></rootnode>", "Attribute (nbblock) required not defined"},
        {"<rootnode><block name=\"B\" nbblock=\"x\"/></rootnode>", "invalid stoul argument"},
        {"<rootnode><block name=\"B\" nbblock=\"-1\"/></rootnode>", "stoul argument out of range"},
        {"<rootnode><block name=\"B\" nbblock=\"99999999999999999999\"/></rootnode>", "stoul argument out of range"},
        {"<rootnode><block name=\"B\" nbblock=\"4294967296\"/></rootnode>", "above the limit of 256"},
        {"<rootnode><block name=\"B\" nbblock=\"257\"/></rootnode>", "above the limit of 256"},
        {"<rootnode>" + deepBlocks + "</rootnode>", "blocks nested deeper than 8 levels"},
        {"<rootnode>" + wideEmptyBlocks + "</rootnode>", "blocks expand to more than"},
        {"<rootnode>" + manyFamilies + "</rootnode>", "more than 4096 mapping families"},
        {"<rootnode><param name=\"P\"><dest name=\"A\"/></param></rootnode>",
         "Attribute (dest_slot) required not defined"},
        {"<rootnode><param name=\"P\" dest_slot=\"7\"><dest name=\"A\"/></param></rootnode>",
         "dest_slot 7 out of range"},
        {"<rootnode><param name=\"P\" dest_slot=\"-3\"><dest name=\"A\"/></param></rootnode>",
         "dest_slot -3 out of range"},
        {"<rootnode><param name=\"P\" dest_slot=\"text\"><dest name=\"A\"/></param></rootnode>",
         "invalid stoi argument"},
        {"<rootnode><param name=\"P\" dest_slot=\"99999999999\"><dest name=\"A\"/></param></rootnode>",
         "stoi argument out of range"},
        {"<rootnode><param name=\"P\" dest_slot=\"current\" default_mapping=\"2\"><dest name=\"A\"/></param>"
         "</rootnode>",
         "required 0 or 1"},
        {"<rootnode><param name=\"P\" dest_slot=\"current\"/></rootnode>", "Load mapped parameter failed on file : "},
        {"<rootnode><param name=\"P\" dest_slot=\"current\"><dest name=\"A\"/><slot id=\"0\"/></param></rootnode>",
         "Load mapped parameter failed on file : "},
        {"<rootnode><param name=\"P\" dest_slot=\"0\"><slot id=\"3\"><dest name=\"A\"/></slot></param></rootnode>",
         "slot id 3 out of range"},
        {"<rootnode><param name=\"P\" dest_slot=\"0\"><slot id=\"4294967295\"><dest name=\"A\"/></slot></param>"
         "</rootnode>",
         "slot id 4294967295 out of range"},
        {"<rootnode><param name=\"P\" dest_slot=\"0\"><slot id=\"x\"><dest name=\"A\"/></slot></param></rootnode>",
         "invalid stoul argument"},
        {"<rootnode><param name=\"P\" dest_slot=\"0\"><slot><dest name=\"A\"/></slot></param></rootnode>",
         "Attribute (id) required not defined"},
        {"<rootnode><param name=\"P\" dest_slot=\"0\"><slot id=\"0\"/></param></rootnode>",
         "Load mapped parameter failed on file : "},
        {"<rootnode><param name=\"P\" dest_slot=\"any\"><instrument name=\"Nowhere\"><dest name=\"A\"/></instrument>"
         "</param></rootnode>",
         "Load mapped parameter failed on file : "},
        {"<rootnode><param name=\"P\" dest_slot=\"any\"><instrument><dest name=\"A\"/></instrument></param></rootnode>",
         "Attribute (name) required not defined"},
        {"<rootnode><param name=\"P\" dest_slot=\"any\"><instrument name=\"Arcwave\"/></param></rootnode>",
         "Load mapped parameter failed on file : "},
        {"<rootnode><param name=\"P\" dest_slot=\"current\"><dest name=\"A\"><for from=\"0\" to=\"2147483647\">"
         "<condition if=\"1\" param=\"B\"/></for></dest></param></rootnode>",
         "For Node covers too many indexes"},
        {"<rootnode><other/></rootnode>", "Attribute (name) required not defined"},
    };
    for (const auto& c : cases)
    {
        // The folder supplies the path expected in the error prefix below; the XML itself comes
        // from the case.
        ParamMappingConfigReader reader(Context("/res", 2));
        ParamMappingConfig config;
        EXPECT_FALSE(Veloran::Inside(reader).LoadConfigFromText(c.mText, config)) << c.mText.substr(0, 200);
        EXPECT_NE(Veloran::Inside(reader).GetLastError().find(c.mError), std::string::npos)
            << c.mText.substr(0, 200) << " -> " << Veloran::Inside(reader).GetLastError();
        EXPECT_EQ(Veloran::Inside(reader).GetLastError().rfind(
                      "[XML] Error on parse mapping file /res/mapping.pref.xml : ", 0),
                  0u)
            << Veloran::Inside(reader).GetLastError();
        // This also rules out the two generated macro families that the count of 2 would add to a
        // successful load.
        EXPECT_TRUE(config.mFamilyConfigs.empty());
    }
}

TEST(MappingConfigFile, EdgeCasesThatLoad)
{
    // Empty name parts are left out along with their underscore: block B around an unnamed param
    // gives B, an unnamed block around P gives P. A block with one repetition adds no number,
    // hence B1_C_P and B2_C_P. With nbblock 0 the content is not evaluated, so its param may lack
    // the otherwise required dest_slot. Two families may share a name.
    const struct
    {
        std::string mText;
        std::vector<std::string> mNames;
    } cases[] = {
        {"<rootnode><block name=\"B\" nbblock=\"1\"><param name=\"\" dest_slot=\"current\"><dest name=\"A\"/>"
         "</param></block></rootnode>",
         {"B"}},
        {"<rootnode><block name=\"B\" nbblock=\"2\"><block name=\"C\" nbblock=\"1\"><param name=\"P\" "
         "dest_slot=\"current\"><dest name=\"A\"/></param></block></block></rootnode>",
         {"B1_C_P", "B2_C_P"}},
        {"<rootnode><block name=\"B\" nbblock=\"0\"><param name=\"P\"/></block></rootnode>", {}},
        {"<rootnode><block name=\"\" nbblock=\"1\"><param name=\"P\" dest_slot=\"current\"><dest name=\"A\"/>"
         "</param></block></rootnode>",
         {"P"}},
        {"<rootnode><param name=\"Ü ünï\" dest_slot=\"any\"><dest name=\"Ω\"/></param>"
         "<param name=\"Ü ünï\" dest_slot=\"2\"><dest name=\"Ω\"/></param></rootnode>",
         {"Ü ünï", "Ü ünï"}},
        {"<rootnode><param name=\"P\" dest_slot=\"-2\"><slot id=\"1\"><dest name=\"A\"/></slot></param></rootnode>",
         {"P"}},
        {"<rootnode><param name=\"P\" dest_slot=\"any\"><instrument name=\"Ondine V\"/>"
         "<instrument name=\"Nowhere\"/></param></rootnode>",
         {"P"}},
    };
    // In the last case the instrument list ends at Ondine V, a host without destinations, so the
    // unknown Nowhere after it does no harm. On its own Nowhere is an error, and so is the
    // non-host Arcwave without a dest.
    for (const auto& c : cases)
    {
        ParamMappingConfigReader reader(Context());
        ParamMappingConfig config;
        EXPECT_TRUE(Veloran::Inside(reader).LoadConfigFromText(c.mText, config))
            << c.mText << " -> " << Veloran::Inside(reader).GetLastError();
        EXPECT_EQ(NamesOf(config), c.mNames) << c.mText;
    }

    // Instruments named by their key when no name matches.
    ParamMappingConfigReader reader(Context());
    ParamMappingConfig config;
    ASSERT_TRUE(Veloran::Inside(reader).LoadConfigFromText(
        "<rootnode><param name=\"P\" dest_slot=\"current\"><instrument "
        "name=\"Basalt 3\"><dest name=\"K\"/></instrument></param></rootnode>",
        config))
        << Veloran::Inside(reader).GetLastError();
    // The set is found under the instrument's id, 62, to which the key "Basalt 3" leads.
    EXPECT_EQ(config.mFamilyConfigs[0].mDestinationSets[62].at(0).mName, "K");
    EXPECT_EQ(config.mFamilyConfigs[0].mDestSlot, kDestSlotCurrent);
}

TEST(MappingConfigFile, RootLevelDefaultMacrosReplaceEarlierOnes)
{
    ParamMappingConfigReader reader(Context());
    ParamMappingConfig config;
    ASSERT_TRUE(Veloran::Inside(reader).LoadConfigFromText(
        "<rootnode><defaultmappingmacro name=\"a\"><macro name=\"One\"/><macro name=\"Two\"/></defaultmappingmacro>"
        "<defaultmappingmacro name=\"b\"><macro name=\"Three\"/></defaultmappingmacro></rootnode>",
        config));
    // The second list replaces the first as a whole, so One and Two are gone.
    ASSERT_EQ(config.mDefaultMacros[kOwnInstrument].size(), 1u);
    EXPECT_EQ(config.mDefaultMacros[kOwnInstrument][0].mName, "Three");
}

TEST(MappingConfigPaths, JoinAndInstrumentFolders)
{
    // One slash separates the parts whether or not the folder already ends in one.
    EXPECT_EQ(ParamMappingConfigReader::JoinPath("/a", "f"), "/a/f");
    EXPECT_EQ(ParamMappingConfigReader::JoinPath("/a/", "f"), "/a/f");
    EXPECT_EQ(ParamMappingConfigReader::InstrumentConfigPath("/r", 2), "/r/Arcwave/resources/mapping.pref.xml");
    EXPECT_EQ(ParamMappingConfigReader::InstrumentConfigPath("/r", 60), "/r/Ondine V/resources/mapping.pref.xml");
    // Id 0 has no instrument folder, which the empty path expresses.
    EXPECT_TRUE(ParamMappingConfigReader::InstrumentConfigPath("/r", 0).empty());
    EXPECT_TRUE(ParamMappingConfigReader::IsHostInstrument(1));
    EXPECT_TRUE(ParamMappingConfigReader::IsHostInstrument(50));
    EXPECT_TRUE(ParamMappingConfigReader::IsHostInstrument(60));
    EXPECT_FALSE(ParamMappingConfigReader::IsHostInstrument(84));
}

// The demo instrument's own file.
TEST(MappingConfigDemo, LoadsTheDemoMacrosAndFamilies)
{
    ParamMappingConfigReader reader(Context(CONTENT_DIR, 3));
    ParamMappingConfig config;
    ASSERT_TRUE(reader.LoadConfig(config)) << Veloran::Inside(reader).GetLastError();

    // The macro families appear twice: first as written in the file, then as generated for the
    // macro count of 3. A lookup by name that takes the first match, as Find does, gets the file's
    // family, which has choices.
    const std::vector<std::string> expected = {"__Mapped__",    "__HW_Mapped__", "Macro1_Mapped", "Macro2_Mapped",
                                               "Macro3_Mapped", "Macro1_Mapped", "Macro2_Mapped", "Macro3_Mapped"};
    EXPECT_EQ(NamesOf(config), expected);

    const MappingFamilyConfig& macro2 = config.mFamilyConfigs[3];
    EXPECT_EQ(macro2.mBlockIndex, 1);
    EXPECT_FALSE(macro2.mDefaultMapping);
    EXPECT_EQ(macro2.mSlotPrefixes[1], "Part 1 ");
    const MappingDestinationList& choices = macro2.mDestinationSets.at(0);
    ASSERT_GE(choices.size(), 20u);
    EXPECT_EQ(choices[0].mName, "Mute Type");
    EXPECT_EQ(choices[0].mRange.mEnvSteps.size(), 4u);
    const auto lfo = std::find_if(choices.begin(), choices.end(),
                                  [](const MappingDestination& d) { return d.mName == "LFO1_Depth"; });
    ASSERT_NE(lfo, choices.end());
    ASSERT_EQ(lfo->mConditions.size(), 2u);
    EXPECT_EQ(lfo->mConditions[1].mParam, "LFO2_Depth");
    EXPECT_EQ(lfo->mConditions[1].mAndIf, "ModDest1");

    const MappingFamilyConfig& pages = config.mFamilyConfigs[0];
    EXPECT_EQ(pages.mType, kMappingTypeSlot);
    ASSERT_EQ(pages.mDestinationSets.size(), 3u);
    EXPECT_EQ(pages.mDestinationSets[1].size(), 2u);
    EXPECT_EQ(pages.mDestSlot, kDestSlotCurrent);
    EXPECT_EQ(config.mFamilyConfigs[1].mType, kMappingTypeDest);

    const auto& macros = config.mDefaultMacros[kOwnInstrument];
    ASSERT_EQ(macros.size(), 3u);
    EXPECT_EQ(macros[0].mName, "Brightness");
    EXPECT_EQ(macros[1].mName, "Expression");
    EXPECT_EQ(macros[2].mName, "Space");
    EXPECT_EQ(macros[0].mDestinations.at(0).mName, "Filter Cutoff");
    // Range limits are compared as text, just as the file has them: "0.35" and "0.350" would
    // differ here.
    EXPECT_EQ(macros[0].mDestinations.at(0).mRange.mEnvYMid, "0.35");
    EXPECT_EQ(macros[2].mDestinations.at(0).mRange.mMax, "0.6");
    for (const DefaultMacroConfig& macro : macros)
        EXPECT_EQ(macro.mDestinations.size(), 4u) << macro.mName;

    const ParamMappingInstrumentData& record = config.mInstrumentData[0];
    EXPECT_NE(std::find(record.mBipolarParams.begin(), record.mBipolarParams.end(), "Voice4_Tune"),
              record.mBipolarParams.end());
}

// Every destination the demo's macros name is a parameter of the demo instrument.
TEST(MappingConfigDemo, DefaultMacroDestinationsExistInTheDescription)
{
    // Both files are joined because a parameter may be described in either. The check below is a
    // plain text search for the name attribute, so a match on any element counts, and an
    // unreadable file adds nothing to search.
    const std::string description = ReadText(std::string(CONTENT_DIR) + "/Corvane DORER.xml") +
                                    ReadText(std::string(CONTENT_DIR) + "/Corvane DORER_effects.xml");
    ParamMappingConfigReader reader(Context(CONTENT_DIR, 3));
    ParamMappingConfig config;
    ASSERT_TRUE(reader.LoadConfig(config));
    for (const DefaultMacroConfig& macro : config.mDefaultMacros[kOwnInstrument])
        for (const MappingDestination& destination : macro.mDestinations)
            EXPECT_NE(description.find("name=\"" + destination.mName + "\""), std::string::npos) << destination.mName;
}

TEST(MappingConfigFile, LogLinesNameTheSourcePositionAndTheInstrumentsDisplayName)
{
    // With the parameters category set to debug, the line about a missing file is part of the
    // captured text although the load succeeds.
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\nparameters debug\n");
    TempFolder missing;
    TempFolder partial;
    // Instrument 40 shows as "Basalt " and is keyed "Basalt 2".
    partial.Write("mapping.pref.xml", "<rootnode><param name=\"P\" dest_slot=\"any\"><instrument name=\"Basalt 2\"/>"
                                      "</param></rootnode>");
    // An empty folder gives "/mapping.pref.xml". The last text has two blanks before "not found"
    // because the display name "Basalt " ends in one itself.
    const struct
    {
        std::string folder;
        bool result;
        std::string text;
    } cases[] = {
        {missing.Path(), true,
         "[ Veloran::WrapperLib::ParamMappingMgr::LoadConfig ]  No param mapping file : " + missing.Path() +
             "/mapping.pref.xml"},
        {"", true, "[ Veloran::WrapperLib::ParamMappingMgr::LoadConfig ]  No param mapping file : /mapping.pref.xml"},
        {partial.Path(), false, "[XML] Mapping : instrument Basalt  not found."},
    };
    for (const auto& c : cases)
    {
        // Captured text would otherwise build up over the cases, and a line from an earlier case
        // could satisfy a later check.
        log.Clear();
        ParamMappingConfigReader reader(Context(c.folder));
        ParamMappingConfig config;
        EXPECT_EQ(reader.LoadConfig(config), c.result) << c.folder;
        const std::string text = log.Text();
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        if (c.result)
            EXPECT_NE(text.find("ParamMappingConfig.cpp:"), std::string::npos) << text;
    }
}
