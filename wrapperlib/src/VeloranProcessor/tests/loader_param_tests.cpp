// The "param" element reader, item lists and mapping declarations, driven on
// parsed elements with a hand-made parsing context.

#include "basictools/CException.h"
#include "basictools/NumberText.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/tests/Inside.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/HostDetection.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Veloran::WrapperLib;
using Veloran::Inside;
using Veloran::ParamMapping;

namespace
{
// Both names are registered by SetUp and resolved to ids there. They have to differ from each
// other, because the tests tell from the id whether the reader took the main processor or the one
// named by "processor_instance".
constexpr const char* kMainProcessor = "loaderparam_main";
constexpr const char* kOtherProcessor = "loaderparam_fx";

// The message part of a CException text (which ends with "(location:line)").
bool StartsWithMessage(const std::string& text, const std::string& message)
{
    // Starting rfind at position 0 lets it match only at the beginning, which makes it a prefix
    // test. The added "(" pins the end of the message to the start of the location, so expecting
    // "Item too long x" does not accept "Item too long xy(...)".
    return text.rfind(message + "(", 0) == 0;
}

// Runs f and checks that it throws a std::exception whose text begins with message.
void ExpectError(const std::function<void()>& f, const std::string& message)
{
    try
    {
        f();
        // Reached only when f returned normally. ADD_FAILURE is non-fatal, so a loop over a table
        // of cases goes on and reports the remaining cases too.
        ADD_FAILURE() << "no exception, expected: " << message;
    }
    catch (const std::exception& e)
    {
        // Both texts are printed because the expected message is only a prefix; the actual one
        // also carries the location. An exception that is not a std::exception passes through and
        // is reported by gtest itself.
        EXPECT_TRUE(StartsWithMessage(e.what(), message)) << "got:      " << e.what() << "\nexpected: " << message;
    }
}

// Returns a copy of the texts, so that a whole list can be compared with a vector literal in one
// EXPECT_EQ, which also prints both sides when they differ.
std::vector<std::string> Texts(const ItemList& list)
{
    return list.mItems;
}

// gtest builds a new fixture for each TEST_F, so descriptions, item lists, state and documents
// start empty every time. The processor registry comes from GetInstance and is shared by the tests
// of the process. A test sets the fields below first and then calls Read, which passes their
// current values on.
class LoaderParamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* processors = ProcessorDescriptors::GetInstance();
        // This runs before each test against the shared registry, so the same two names are added
        // again and again in one process. The ids are therefore looked up by name afterwards
        // instead of being assumed from the order of registration.
        processors->AddUniqueDescriptor("engines\\x64\\LoaderParam.dll", kMainProcessor, false);
        processors->AddUniqueDescriptor("engines\\x64\\LoaderParamFx.dll", kOtherProcessor, false);
        mMainId = processors->GetDescriptorByName(kMainProcessor).mProcessorId;
        mOtherId = processors->GetDescriptorByName(kOtherProcessor).mProcessorId;
        // The ids start at -1, so an id that was not resolved fails here. A fatal failure in SetUp
        // makes gtest skip the test body, which keeps later id comparisons from passing or failing
        // for the wrong reason.
        ASSERT_GE(mMainId, 0);
        ASSERT_GE(mOtherId, 0);

        // The context holds plain pointers to the fixture's own members. A test can point mLoader
        // at another loader, or set it to null, without touching the loader on which ReadParam is
        // called.
        mContext.mDescriptions = &mDescriptions;
        mContext.mLoader = &mLoader;
        // Numeric attributes that accept expressions take these names: "THREE*2" gives 6 and
        // "HALF/2" gives 0.25. ON and OFF serve as 1 and 0 in boolean attributes.
        mContext.mConstants = {{"ON", 1.0}, {"OFF", 0.0}, {"THREE", 3.0}, {"HALF", 0.5}};
        // Text constants are a separate table, used here for versions: version="VERSION_B" is read
        // as 2.1.0.
        mContext.mTextConstants = {{"VERSION_B", "2.1.0"}};
    }

    // The first element of the text; the document lives as long as the test.
    const XmlTools::Node* Parse(const std::string& xml)
    {
        // The new document goes to the end of the list, so mDocuments.back() belongs to the
        // element returned last. Tests that append an attribute allocate it from that document and
        // must do so before the next Parse.
        mDocuments.push_back(std::make_unique<XmlTools::XmlFileDocument>(xml, "test.xml"));
        return mDocuments.back()->Root;
    }

    // Reads one element into a fresh descriptor, so nothing carries over from an earlier call
    // except what the context and the descriptions have gathered, such as cached lists. With vst
    // set to true the element is read as a host parameter, with false as an internal one.
    ParameterDescriptor Read(const std::string& xml, bool vst = true)
    {
        ParameterDescriptor descriptor;
        mLoader.ReadParam(descriptor, Parse(xml), mContext, vst, mState, mMain, mAllowInternal, mMidiByDefault, mHost);
        return descriptor;
    }

    // Wraps Read for ExpectError, which needs a callable. The text and the vst choice are captured
    // by value, so a temporary string may be passed; the fixture is captured by pointer, so mState
    // or mMain count as they are when the closure runs, not when it is made.
    std::function<void()> Reading(const std::string& xml, bool vst = true)
    {
        return [this, xml, vst] { Read(xml, vst); };
    }

    // Registers a root-level list the way the frame does.
    ItemList* AddRootList(const std::string& name, const std::string& xml)
    {
        // Reading the list does not make it known by name. The entry in mItemLists on the next
        // line does that; without it an item_list reference to the name would fail with "Item List
        // ... not existing".
        ItemList* list = ContentLoader::ReadUnversionnedItemList(Parse(xml), mContext, name, false);
        mContext.mItemLists[name] = list;
        return list;
    }

    // The descriptions own the table, and the mappings read from it point at that same object (see
    // TableMappings). Adding a second table under a used name would destroy the first one, so
    // descriptors already read from it could no longer be used.
    void AddTable(const std::string& name, std::vector<float> values)
    {
        mDescriptions.mMappingTables[name] =
            std::make_unique<Veloran::MappingTools::TablePotardMapping>(std::move(values));
    }

    ContentLoader mLoader{84, true, {}};
    InstrumentParamDesc mDescriptions;
    ContentLoader::ParsingContext mContext;
    ContentLoader::BlockState mState;
    // Processor used when the element has no "processor_instance". Emptying it makes that
    // attribute mandatory.
    std::string mMain = kMainProcessor;
    // Lets internal parameters, those read with vst set to false, be MIDI assignable. While it is
    // false, midiassignable="1" on such a parameter is an error.
    bool mAllowInternal = false;
    // Used when "midiassignable" is absent; the attribute overrides it in both directions.
    bool mMidiByDefault = true;
    // Host name given to the reader. The default matches no known host, so tests see the general
    // behaviour unless they set a name such as "Studio One 6".
    std::string mHost = "Test Host";
    std::int32_t mMainId = -1;
    std::int32_t mOtherId = -1;
    // Owns the parsed documents, which in turn own the nodes. Keeping them behind unique_ptr means
    // that adding a document does not move the earlier ones, so node pointers handed out by Parse
    // stay valid.
    std::list<std::unique_ptr<XmlTools::XmlFileDocument>> mDocuments;
};

// ---------------------------------------------------------------------------
// Attribute table

TEST(LoaderParamAttributes, TableHasEveryNameOnceInOrder)
{
    // The place in this list is the expected position of the name, so an attribute inserted in the
    // middle of the reader's table has to be inserted at the same place here. Spelling and case
    // count, as in "historyignorefromUI" and the names written with hyphens.
    const std::vector<std::string> names = {"name",
                                            "display_name",
                                            "text_desc",
                                            "processor_instance",
                                            "processor_paramname",
                                            "unit",
                                            "resetable",
                                            "resetvalnorm",
                                            "defaultvalnorm",
                                            "defaultvalnormeval",
                                            "defaultvalmapped",
                                            "default_item",
                                            "midiassignable",
                                            "midiprefixname",
                                            "mappable",
                                            "mapping_param",
                                            "nb_mapping",
                                            "mapped_slot",
                                            "map_assignable",
                                            "is_mapping_param",
                                            "is_mapping_amount_param",
                                            "is_mapping_amount_env_param",
                                            "is_mapping_basevalue_param",
                                            "is_mapping_totalvalue_param",
                                            "is_mapping_minvalue_param",
                                            "is_mapping_maxvalue_param",
                                            "mappable_param",
                                            "mapping_index",
                                            "is_macro_name_param",
                                            "ignoreonload",
                                            "resetonload",
                                            "notsetmodified",
                                            "sendatendloading",
                                            "singleid",
                                            "enginelistener",
                                            "can-lose-message-from-processor",
                                            "stream",
                                            "optimizesave",
                                            "optimizeload",
                                            "optimizesaveload",
                                            "hide-on-mono",
                                            "datasize",
                                            "variablesize",
                                            "datainitval",
                                            "datainittype",
                                            "vstunitid",
                                            "vstnoflag",
                                            "bypass",
                                            "automatable",
                                            "midicc",
                                            "ismetervalue",
                                            "isprogramchange",
                                            "savedinstate",
                                            "savedinpreset",
                                            "savedinpreffile",
                                            "savedinpresetifuserchangemacro",
                                            "transmittedtoprocessor",
                                            "updatepresetchangefromengine",
                                            "historyignorefromUI",
                                            "historyignorefromprocessor",
                                            "is_file_indexer",
                                            "indexer_max_paths_count",
                                            "is_audio_sample_object",
                                            "is_audio_sample_path",
                                            "rpnscalefactor",
                                            "realtimemidi",
                                            "mapping",
                                            "mapping-min",
                                            "mapping-max",
                                            "mapping-precision",
                                            "mapping-precision-finetune",
                                            "mapping-flipped",
                                            "mapping-table",
                                            "nb",
                                            "step"};
    // Fatal on purpose: with more names here than in the table, the loop below would call
    // GetParamAttributeName past the end, which throws.
    ASSERT_EQ(names.size(), ContentLoader::kParamAttributeCount);
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        // Checks the lookup in both directions, for example "display_name" to 1 and 1 back to
        // "display_name". A name listed twice would fail, since one name cannot give two
        // positions.
        EXPECT_EQ(ContentLoader::GetParamAttributePosition(names[i]), static_cast<int>(i)) << names[i];
        EXPECT_EQ(ContentLoader::GetParamAttributeName(i), names[i]);
    }
    // The lookup is exact, so another case or an empty name gives -1. An unknown name is thus an
    // ordinary result, while a position outside the table is an exception.
    EXPECT_EQ(ContentLoader::GetParamAttributePosition("Name"), -1);
    EXPECT_EQ(ContentLoader::GetParamAttributePosition("historyignorefromui"), -1);
    EXPECT_EQ(ContentLoader::GetParamAttributePosition(""), -1);
    EXPECT_THROW(ContentLoader::GetParamAttributeName(ContentLoader::kParamAttributeCount), Veloran::CException);
}

// ---------------------------------------------------------------------------
// Plain parameters

TEST_F(LoaderParamTest, NameOnlyVstParameterHasTheDefaults)
{
    const ParameterDescriptor d = Read(R"~(<param name="Cutoff"/>)~");
    // One attribute feeds three fields: the display name and the processor parameter name both
    // fall back to "name" when their own attributes are absent and no prefix is set.
    EXPECT_EQ(d.mName, "Cutoff");
    EXPECT_EQ(d.mDisplayName, "Cutoff");
    ASSERT_TRUE(d.mDefaultValue.IsFloat());
    EXPECT_FLOAT_EQ(d.mDefaultValue.GetFloat(), 0.5f);
    // The reset value follows the default value, here the 0.5 used when nothing else is given.
    EXPECT_FLOAT_EQ(d.mResetValueNorm, 0.5f);
    EXPECT_EQ(d.mProcessorParamName, "Cutoff");
    EXPECT_EQ(d.mProcessorId, mMainId);
    EXPECT_EQ(d.mVstFlags, 1);
    // 0x10003 is bit 16 for MIDI assignable plus the two low bits for saving in the state and in
    // the preset. Most flag tests below start from this value and show what an attribute adds or
    // removes.
    EXPECT_EQ(d.mFlags, 0x10003u);
    EXPECT_EQ(d.mMappingFlags, 0u);
    EXPECT_TRUE(d.mTransmittedToProcessor);
    EXPECT_EQ(d.mType, kParamTypeContinuous);
    EXPECT_EQ(d.mItemList, nullptr);
    EXPECT_FLOAT_EQ(d.mRpnScaleFactor, 1.0f);
}

TEST_F(LoaderParamTest, MidiAssignableByDefaultOffClearsBit16)
{
    // The two results differ by 0x10000 alone, which is bit 16. The attribute sets it even though
    // the default is now off.
    mMidiByDefault = false;
    EXPECT_EQ(Read(R"~(<param name="P"/>)~").mFlags, 0x3u);
    EXPECT_EQ(Read(R"~(<param name="P" midiassignable="1"/>)~").mFlags, 0x10003u);
}

TEST_F(LoaderParamTest, InternalParameterHasNoHostFlagsAndIsNotAssignable)
{
    // With vst set to false the MIDI bit stays clear although mMidiByDefault is true, and this is
    // not an error because nothing asked for the bit explicitly. Once internal parameters are
    // allowed, the default applies to them and midiassignable="0" can still turn it off.
    const ParameterDescriptor d = Read(R"~(<param name="P"/>)~", false);
    EXPECT_EQ(d.mVstFlags, 0);
    EXPECT_EQ(d.mFlags, 0x3u);

    mAllowInternal = true;
    EXPECT_EQ(Read(R"~(<param name="P"/>)~", false).mFlags, 0x10003u);
    EXPECT_EQ(Read(R"~(<param name="P" midiassignable="0"/>)~", false).mFlags, 0x3u);
}

TEST_F(LoaderParamTest, UnknownAttributesAreIgnored)
{
    // Attribute names are case sensitive, so "Resetable" and "NAME" count as unknown. Their values
    // are not checked either: resetable="maybe" in the right case would raise the error for an
    // invalid boolean.
    const ParameterDescriptor d = Read(R"~(<param name="P" Resetable="maybe" colour="red" NAME="Other"/>)~");
    EXPECT_EQ(d.mName, "P");
    EXPECT_FALSE(d.mResetable);
}

TEST_F(LoaderParamTest, LaterOccurrenceOfAnAttributeCounts)
{
    // Hand-built: RapidXML keeps repeated attributes, as the parser of the files does.
    const XmlTools::Node* element = Parse(R"~(<param name="First"/>)~");
    // The parser creates the node as a non-const object, so removing const from the pointer is
    // valid. RapidXML stores the pointers it is given instead of copying the text, which is fine
    // here because string literals outlive the document.
    auto* mutableElement = const_cast<XmlTools::Node*>(element);
    mutableElement->append_attribute(mDocuments.back()->mDocument.allocate_attribute("name", "Second"));
    ParameterDescriptor d;
    // Called directly because Read would parse the text again and lose the appended attribute.
    mLoader.ReadParam(d, element, mContext, true, mState, mMain, false, true, mHost);
    EXPECT_EQ(d.mName, "Second");

    // The item reading is the exception: it takes the first "default_item".
    const XmlTools::Node* items = Parse(R"~(<param name="P" default_item="1"><item from="1" to="5"/></param>)~");
    const_cast<XmlTools::Node*>(items)->append_attribute(
        mDocuments.back()->mDocument.allocate_attribute("default_item", "3"));
    ParameterDescriptor withItems;
    mLoader.ReadParam(withItems, items, mContext, true, mState, mMain, false, true, mHost);
    // Item 1 of five gives 1 / (5 - 1) = 0.25. Had the appended "3" counted, the result would be
    // 0.75.
    EXPECT_FLOAT_EQ(withItems.mDefaultValue.GetFloat(), 0.25f);
}

TEST_F(LoaderParamTest, SendAtEndLoadingChangesNothing)
{
    // The attribute is accepted with any text. "anything" would be rejected if it were read as a
    // boolean, so the second Read also shows that the value is not parsed.
    const ParameterDescriptor plain = Read(R"~(<param name="P"/>)~");
    const ParameterDescriptor with = Read(R"~(<param name="P" sendatendloading="anything"/>)~");
    EXPECT_EQ(with.mFlags, plain.mFlags);
    EXPECT_EQ(with.mVstFlags, plain.mVstFlags);
    EXPECT_TRUE(with.mDefaultValue == plain.mDefaultValue);
}

// ---------------------------------------------------------------------------
// Names and prefixes

struct PrefixCase
{
    // The prefix goes to mInBlockNodeName, and the separator flag decides whether "_" joins it to
    // the name. The display prefix is independent of both.
    const char* label;
    const char* prefix;
    bool separator;
    const char* displayPrefix;
    const char* xml;
    const char* name;
    const char* displayName;
};

TEST_F(LoaderParamTest, NamePrefixes)
{
    // "_" is only put between two parts that are not empty: "Osc1" with "Gain" gives "Osc1_Gain",
    // but with an empty name just "Osc1". The display name falls back to the bare name without the
    // block prefix, and a display prefix is joined with a space, again only when something follows
    // it.
    const PrefixCase cases[] = {
        {"prefix and separator", "Osc1", true, "", R"~(<param name="Gain"/>)~", "Osc1_Gain", "Gain"},
        {"empty name", "Osc1", true, "", R"~(<param name=""/>)~", "Osc1", ""},
        {"no separator", "Osc1", false, "", R"~(<param name="Gain"/>)~", "Osc1Gain", "Gain"},
        {"display prefix", "", true, "Osc 1", R"~(<param name="Gain"/>)~", "Gain", "Osc 1 Gain"},
        {"display prefix, empty display name", "", true, "Osc 1", R"~(<param name="Gain" display_name=""/>)~", "Gain",
         "Osc 1"},
        {"display name", "", true, "", R"~(<param name="Gain" display_name="Level"/>)~", "Gain", "Level"},
    };
    for (const PrefixCase& c : cases)
    {
        // mState belongs to the fixture and would carry the previous case's prefixes into this
        // one, so it is rebuilt before the fields are set.
        mState = ContentLoader::BlockState();
        mState.mInBlockNodeName = c.prefix;
        mState.mSeparator = c.separator;
        mState.mDisplayPrefix = c.displayPrefix;
        const ParameterDescriptor d = Read(c.xml);
        EXPECT_EQ(d.mName, c.name) << c.label;
        EXPECT_EQ(d.mDisplayName, c.displayName) << c.label;
    }
}

struct ProcessorNameCase
{
    // procPrefix is the separate prefix for the processor side; noPrefix switches off the fallback
    // to the block name prefix.
    const char* label;
    const char* procPrefix;
    bool noPrefix;
    const char* xml;
    const char* expected;
};

TEST_F(LoaderParamTest, ProcessorParameterNamePrefixes)
{
    // An explicit "processor_paramname" takes the processor prefix if there is one, even with the
    // no-prefix flag: "E" and "Q" give "E_Q". Otherwise it takes the block prefix "P", unless the
    // flag forbids it. Without the attribute the full parameter name "P_N" is used as it is,
    // whatever the processor prefix. A parameter that is not transmitted has no processor name at
    // all.
    const ProcessorNameCase cases[] = {
        {"name prefix", "", false, R"~(<param name="N" processor_paramname="Q"/>)~", "P_Q"},
        {"no-prefix flag", "", true, R"~(<param name="N" processor_paramname="Q"/>)~", "Q"},
        {"default is the full name", "", false, R"~(<param name="N"/>)~", "P_N"},
        {"default ignores the processor prefix", "E", false, R"~(<param name="N"/>)~", "P_N"},
        {"processor prefix wins", "E", true, R"~(<param name="N" processor_paramname="Q"/>)~", "E_Q"},
        {"processor prefix alone", "E", false, R"~(<param name="N" processor_paramname=""/>)~", "E"},
        {"not transmitted", "", false, R"~(<param name="N" processor_paramname="Q" transmittedtoprocessor="0"/>)~", ""},
    };
    for (const ProcessorNameCase& c : cases)
    {
        mState = ContentLoader::BlockState();
        mState.mInBlockNodeName = "P";
        mState.mProcessorNamePrefix = c.procPrefix;
        mState.mNoPrefix = c.noPrefix;
        EXPECT_EQ(Read(c.xml).mProcessorParamName, c.expected) << c.label;
    }
}

TEST_F(LoaderParamTest, ProcessorAndTransmission)
{
    const ParameterDescriptor fx = Read(
        R"~(<param name="P" processor_instance="loaderparam_fx" updatepresetchangefromengine="1" text_desc="T"/>)~");
    // "processor_instance" takes precedence over the main processor that the fixture passes in.
    EXPECT_EQ(fx.mProcessorId, mOtherId);
    EXPECT_TRUE(fx.mUpdatePresetChangeFromEngine);
    EXPECT_EQ(fx.mDescription, "T");

    // Not transmitted: the engine-side attributes are not read at all.
    const ParameterDescriptor off =
        Read(R"~(<param name="P" transmittedtoprocessor="0" updatepresetchangefromengine="bad"/>)~");
    // "bad" is no valid boolean, so the Read above would have thrown if the attribute had been
    // looked at.
    EXPECT_FALSE(off.mTransmittedToProcessor);
    EXPECT_FALSE(off.mUpdatePresetChangeFromEngine);
    EXPECT_TRUE(off.mProcessorParamName.empty());
}

// ---------------------------------------------------------------------------
// Every error of the reader, in the order the steps test them

struct ErrorCase
{
    // One row of an error table, shared by the reader, item list and mapping error tests. The
    // message is compared as a prefix by ExpectError, so it must hold the complete text up to the
    // location.
    const char* label;
    const char* xml;
    bool vst;
    const char* message;
};

// ReadParam works in fixed steps and stops at the first error. Several rows break two rules at
// once, and the expected message tells which step comes first: a missing name is reported before
// an unknown processor, and the host flag check before the optimisation check. Moving a step in
// the reader changes these results.
TEST_F(LoaderParamTest, ErrorsOfTheOrderedSteps)
{
    // Many checks react to an attribute being present, not to its value: mappable="0" still
    // demands "mapping_param", and is_macro_name_param="0" still demands a data parameter. Numbers
    // may be expressions, so datasize="0-4" reaches the range check as -4. The upper limit
    // 67108864 is 64 * 1024 * 1024 bytes.
    const ErrorCase cases[] = {
        {"name required", R"~(<param display_name="D"/>)~", true, "Attribute (name) required not defined"},
        {"name before processor", R"~(<param processor_instance="nope"/>)~", true,
         "Attribute (name) required not defined"},
        {"unknown processor", R"~(<param name="P" processor_instance="nope"/>)~", true,
         "Processor name not defined nope"},
        {"processor before data", R"~(<param name="P" processor_instance="nope" datasize="4"/>)~", true,
         "Processor name not defined nope"},
        {"bad transmittedtoprocessor", R"~(<param name="P" transmittedtoprocessor="no"/>)~", true,
         "Invalid argument for attribute transmittedtoprocessor in node P: required 0 or 1 instead of : no"},
        {"string data in vst", R"~(<param name="P" datainittype="string" datainitval="x"/>)~", true,
         "Param Data not allowed in vst params P"},
        {"data in vst", R"~(<param name="P" datasize="4"/>)~", true, "Param Data not allowed in vst params P"},
        {"variable size transmitted", R"~(<param name="P" datasize="4" variablesize="1"/>)~", false,
         "P: variablesize param MUST have transmittedtoprocessor=\"0\""},
        {"multiple of 4", R"~(<param name="P" datasize="6" datainitval="0.25"/>)~", false,
         "P: When using datainitval, the datasize should be a multiple of 4"},
        {"byte above 255", R"~(<param name="P" datasize="4" datainittype="byte" datainitval="300"/>)~", false,
         "P: byte datainitval must be between 0 and 255."},
        {"negative byte", R"~(<param name="P" datasize="4" datainittype="byte" datainitval="-1"/>)~", false,
         "P: byte datainitval must be between 0 and 255."},
        {"negative datasize", R"~(<param name="P" datasize="0-4"/>)~", false,
         "P: datasize -4 invalid, it must be between 0 and 67108864."},
        {"huge datasize", R"~(<param name="P" datasize="1000000000"/>)~", false,
         "P: datasize 1000000000 invalid, it must be between 0 and 67108864."},
        {"internal midiassignable", R"~(<param name="P" midiassignable="1"/>)~", false,
         "An internal parameter cannot be midiassignable : P"},
        {"mappable without mapping_param", R"~(<param name="P" mappable="0"/>)~", true,
         "Attribute (mapping_param) required not defined"},
        {"mapping param without mappable_param", R"~(<param name="P" is_mapping_param="0"/>)~", true,
         "Attribute (mappable_param) required not defined"},
        {"role with mapping param",
         R"~(<param name="P" is_mapping_param="1" mappable_param="M" is_mapping_maxvalue_param="1"
                   mapping_index="0"/>)~",
         true, "Param P can't have is_mapping_param and is_mapping_maxvalue_param at the same time."},
        {"role without mappable_param", R"~(<param name="P" is_mapping_amount_env_param="0" mapping_index="1"/>)~",
         true, "Attribute (mappable_param) required not defined"},
        {"role without mapping_index", R"~(<param name="P" is_mapping_amount_param="1" mappable_param="M"/>)~", true,
         "Attribute (mapping_index) required not defined"},
        {"macro name with amount role",
         R"~(<param name="P" is_mapping_amount_param="1" mappable_param="M" mapping_index="0"
                   is_macro_name_param="1" datasize="8"/>)~",
         false,
         "Param P can't have is_macro_name_param and is_mapping_param or is_mapping_amount_param at the same time."},
        {"macro name on a float", R"~(<param name="P" is_macro_name_param="0"/>)~", true,
         "Parameter with is_macro_name_param must be a data parameter. (requires attribute datasize)"},
        {"two defaults", R"~(<param name="P" defaultvalnorm="0.1" defaultvalnormeval="0.2"/>)~", true,
         "Param P: can't have both defaultvalnorm and defaultvalnormeval."},
        {"norm and mapped", R"~(<param name="P" defaultvalnorm="0.1" defaultvalmapped="0.2"/>)~", true,
         "Param P: can't have both defaultvalnorm and defaultvalmapped."},
        {"eval and mapped", R"~(<param name="P" defaultvalnormeval="0.1" defaultvalmapped="0.2"/>)~", true,
         "Param P: can't have both defaultvalnorm and defaultvalmapped."},
        {"meter with midi cc", R"~(<param name="P" ismetervalue="1" midicc="1"/>)~", true,
         "Attributes vstnoflag, bypass, automatable, midicc, and isprogramchange are exclusive."},
        {"automatable 1 counts", R"~(<param name="P" automatable="1" bypass="1"/>)~", true,
         "Attributes vstnoflag, bypass, automatable, midicc, and isprogramchange are exclusive."},
        {"internal with host flag", R"~(<param name="P" isprogramchange="0"/>)~", false,
         "Internal parameter P can't have vst flags."},
        {"vstnoflag not 1", R"~(<param name="P" vstnoflag="0"/>)~", true, "Useless parameters vstnoflag"},
        {"bypass not 1", R"~(<param name="P" bypass="2"/>)~", true, "Useless parameters bypass"},
        {"midicc 0", R"~(<param name="P" midicc="0"/>)~", true, "Useless parameters IsMidiCCHelper"},
        {"ismetervalue 0", R"~(<param name="P" ismetervalue="0"/>)~", true, "Useless parameters metervalue"},
        {"host flags before optimisation", R"~(<param name="P" bypass="2" optimizesave="1" optimizesaveload="1"/>)~",
         true, "Useless parameters bypass"},
        {"constant rounding to neither", R"~(<param name="P" savedinstate="THREE"/>)~", true,
         "Invalid argument for attribute savedinstate in node P: required 0 or 1 instead of : 3"},
        {"optimizesave with optimizesaveload", R"~(<param name="P" optimizesaveload="1" optimizesave="1"/>)~", true,
         "P: Can't have optimizesave if optimizesaveload is present."},
        {"optimizeload with optimizesaveload", R"~(<param name="P" optimizesaveload="1" optimizeload="1"/>)~", true,
         "P: Can't have optimizeload if optimizesaveload is present."},
        {"optimizesaveload with ignoreonload", R"~(<param name="P" ignoreonload="1" optimizesaveload="0"/>)~", true,
         "P: Can't have optimizeload and ignoreonload on a parameter."},
        {"optimizeload with ignoreonload", R"~(<param name="P" ignoreonload="1" optimizeload="1"/>)~", true,
         "P: Can't have optimizeload and ignoreonload on a parameter."},
        {"file indexer transmitted", R"~(<param name="P" is_file_indexer="1"/>)~", false,
         "P: file indexer param MUST have transmittedtoprocessor=\"0\""},
        {"indexer capacity", R"~(<param name="P" is_file_indexer="1" indexer_max_paths_count="1025"
                                       transmittedtoprocessor="0"/>)~",
         false, "P: indexer_max_paths_count 1025 invalid, it must be at most 1024."},
        {"audio sample transmitted", R"~(<param name="P" is_audio_sample_object="1"/>)~", false,
         "P: audio sample object param MUST have processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\""},
        {"bad bool", R"~(<param name="P" resetable="yes"/>)~", true,
         "Invalid argument for attribute resetable in node P: required 0 or 1 instead of : yes"},
    };
    for (const ErrorCase& c : cases)
    {
        // Adds the label to every failure reported inside this iteration, including those raised
        // in ExpectError, where the row is not known. The trace ends with the scope, so labels do
        // not pile up.
        SCOPED_TRACE(c.label);
        ExpectError(Reading(c.xml, c.vst), c.message);
    }
}

TEST_F(LoaderParamTest, ProcessorInstanceRequiredWithoutMainProcessor)
{
    // An empty main processor name means there is no default to fall back on. The second check
    // shows that the same element is readable again once it names its processor.
    mMain.clear();
    ExpectError(Reading(R"~(<param name="P"/>)~"), "Attribute (processor_instance) required not defined");
    EXPECT_EQ(Read(R"~(<param name="P" processor_instance="loaderparam_fx"/>)~").mProcessorId, mOtherId);
}

TEST_F(LoaderParamTest, BlockIndexReferences)
{
    // The block node name supplies the index: "IDX_Osc" looks for the block "Osc" in "Osc2" and
    // takes the 2 behind it.
    mState.mInBlockNodeName = "Osc2";
    const ParameterDescriptor d = Read(
        R"(<param name="Gain" display_name="Level IDX_Osc" singleid="IDX_Osc" mappable="1" mapping_param="Mod_IDX_Osc"
                  mapped_slot="IDX_Osc"/>)");
    EXPECT_EQ(d.mName, "Osc2_Gain");
    EXPECT_EQ(d.mDisplayName, "Level 2");
    // The block index 2 is stored as 1 here, one less, while mapped_slot below keeps 2. A plain
    // number is not shifted: singleid="7" gives 7 in DecimalAttributesUseTheStrictConversion.
    EXPECT_EQ(d.mSingleId, 1);
    EXPECT_EQ(d.mMappedSlot, 2);
    EXPECT_EQ(d.mMappingParam, "Mod_2");
    // "Osc2" contains no block "Env", so the reference cannot be resolved. The message carries the
    // full name with its prefix, which shows that the name is built before "singleid" is read.
    ExpectError(Reading(R"(<param name="Gain" singleid="IDX_Env"/>)"),
                "Couldn't find idx in block Env for parameter Osc2_Gain");
}

TEST_F(LoaderParamTest, DecimalAttributesUseTheStrictConversion)
{
    // These attributes take plain decimal numbers. Text without a number throws
    // std::invalid_argument, and a value too large for the integer type throws std::out_of_range,
    // so callers that catch only CException would miss both.
    EXPECT_EQ(Read(R"~(<param name="P" singleid="7"/>)~").mSingleId, 7);
    EXPECT_EQ(Read(R"~(<param name="P" stream="12"/>)~").mStreamId, 12);
    // mHasStream tells an absent attribute from a given one, so no stream number has to be
    // reserved to mean "none".
    EXPECT_TRUE(Read(R"~(<param name="P" stream="12"/>)~").mHasStream);
    EXPECT_FALSE(Read(R"~(<param name="P"/>)~").mHasStream);
    EXPECT_THROW(Read(R"~(<param name="P" singleid="x"/>)~"), std::invalid_argument);
    EXPECT_THROW(Read(R"~(<param name="P" stream="99999999999"/>)~"), std::out_of_range);
    // An empty mapped_slot is an error and does not fall back to the -1 that an absent attribute
    // gives.
    EXPECT_THROW(Read(R"~(<param name="P" mappable="1" mapping_param="M" mapped_slot=""/>)~"), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Value kinds

TEST_F(LoaderParamTest, DataValues)
{
    // With no "datainittype" the initial value is a float repeated over the whole size: 8 bytes
    // hold 0.25 twice. This is why the size must be a multiple of 4 when "datainitval" is used
    // that way.
    const ParameterDescriptor floats = Read(R"~(<param name="P" datasize="8" datainitval="0.25"/>)~", false);
    ASSERT_FALSE(floats.mDefaultValue.IsFloat());
    ASSERT_EQ(floats.mDefaultValue.GetSize(), 8u);
    float values[2];
    // The data is a byte buffer, so the floats are copied out instead of read through a cast
    // pointer. Exact comparison is fine because 0.25 has an exact float representation.
    std::memcpy(values, floats.mDefaultValue.GetData(), sizeof(values));
    EXPECT_EQ(values[0], 0.25f);
    EXPECT_EQ(values[1], 0.25f);

    // The size is an expression, 2+1 = 3, and the byte type has no multiple-of-4 rule.
    const ParameterDescriptor bytes =
        Read(R"~(<param name="P" datasize="2+1" datainittype="byte" datainitval="7"/>)~", false);
    ASSERT_EQ(bytes.mDefaultValue.GetSize(), 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.mDefaultValue.GetData(), bytes.mDefaultValue.GetData() + 3),
              (std::vector<std::uint8_t>{7, 7, 7}));

    // An unknown type is not an error: its "datainitval" of 9 is ignored and the data stays zero,
    // just as when no initial value is given.
    for (const char* xml : {R"~(<param name="P" datasize="4" datainittype="other" datainitval="9"/>)~",
                            R"~(<param name="P" datasize="4"/>)~"})
    {
        const ParameterDescriptor zeros = Read(xml, false);
        ASSERT_EQ(zeros.mDefaultValue.GetSize(), 4u) << xml;
        EXPECT_EQ(std::vector<std::uint8_t>(zeros.mDefaultValue.GetData(), zeros.mDefaultValue.GetData() + 4),
                  (std::vector<std::uint8_t>(4, 0)))
            << xml;
    }

    // A variable size is accepted only together with transmittedtoprocessor="0"; without it the
    // reader throws, as the error table shows.
    const ParameterDescriptor variable =
        Read(R"~(<param name="P" datasize="4" variablesize="1" transmittedtoprocessor="0"/>)~", false);
    EXPECT_EQ(variable.mFlags & kParamFlagVariableSize, kParamFlagVariableSize);
}

TEST_F(LoaderParamTest, TextValues)
{
    // The string type overrides the rest of the element. datasize="x y" could not be evaluated as
    // a size, yet causes no error, and the item child produces no list.
    const ParameterDescriptor text =
        Read(R"~(<param name="P" datainittype="string" datainitval="hello" datasize="x y"><item text="A"/></param>)~",
             false);
    ASSERT_FALSE(text.mDefaultValue.IsFloat());
    // The size is passed explicitly, so the check covers exactly the five characters of "hello"
    // and does not depend on a terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.mDefaultValue.GetData()), text.mDefaultValue.GetSize()),
              "hello");
    EXPECT_EQ(text.mItemList, nullptr);

    // A missing "datainitval" gives an empty data value, which is still data and not the default
    // float.
    const ParameterDescriptor empty = Read(R"~(<param name="P" datainittype="string"/>)~", false);
    ASSERT_FALSE(empty.mDefaultValue.IsFloat());
    EXPECT_EQ(empty.mDefaultValue.GetSize(), 0u);
}

TEST_F(LoaderParamTest, DefaultAttributeReplacesData)
{
    // The default attributes are applied after the data has been set up, so the value ends as the
    // float 0.3 and the 8 bytes are gone.
    const ParameterDescriptor d = Read(R"~(<param name="P" datasize="8" defaultvalnorm="0.3"/>)~", false);
    ASSERT_TRUE(d.mDefaultValue.IsFloat());
    EXPECT_FLOAT_EQ(d.mDefaultValue.GetFloat(), 0.3f);
    EXPECT_FLOAT_EQ(d.mResetValueNorm, 0.3f);
}

TEST_F(LoaderParamTest, DefaultAttributes)
{
    // "defaultvalnormeval" is evaluated as an expression, 0.5 / 2 = 0.25, unlike "defaultvalnorm",
    // which reads only a leading number.
    const ParameterDescriptor eval = Read(R"~(<param name="P" defaultvalnormeval="HALF/2"/>)~");
    EXPECT_FLOAT_EQ(eval.mDefaultValue.GetFloat(), 0.25f);
    EXPECT_FLOAT_EQ(eval.mResetValueNorm, 0.25f);

    // The default is given in mapped units and converted back through the parameter's own mapping.
    // On the linear range it becomes 420 / 19980, about 0.021. The result depends on the mapping
    // being available before the default is computed.
    const ParameterDescriptor mapped =
        Read(R"~(<param name="P" mapping-min="20" mapping-max="20000" defaultvalmapped="440"/>)~");
    EXPECT_NEAR(mapped.mDefaultValue.GetFloat(), (440.0f - 20.0f) / (20000.0f - 20.0f), 1e-6);

    // "resetvalnorm" replaces only the reset value; the default keeps its 0.3.
    const ParameterDescriptor reset =
        Read(R"~(<param name="P" defaultvalnorm="0.3" resetvalnorm="0.7" resetable="1"/>)~");
    EXPECT_FLOAT_EQ(reset.mDefaultValue.GetFloat(), 0.3f);
    EXPECT_FLOAT_EQ(reset.mResetValueNorm, 0.7f);
    EXPECT_TRUE(reset.mResetable);

    // The standard conversion: leading number, rest ignored, no number gives 0.
    EXPECT_FLOAT_EQ(Read(R"~(<param name="P" defaultvalnorm=" 0.75xyz"/>)~").mDefaultValue.GetFloat(), 0.75f);
    EXPECT_FLOAT_EQ(Read(R"~(<param name="P" defaultvalnorm="abc"/>)~").mDefaultValue.GetFloat(), 0.0f);
}

TEST_F(LoaderParamTest, MappingParameterRole)
{
    const ParameterDescriptor d =
        Read(R"~(<param name="P" is_mapping_param="1" mappable_param="Target" savedinstate="0"/>)~");
    EXPECT_EQ(d.mMappingFlags, kMappingFlagIsMappingParam);
    EXPECT_EQ(d.mMappableParam, "Target");
    // A mapping parameter gets a data default of four 0xFF bytes without any "datasize", and this
    // is accepted on a host parameter although an explicit data size is not.
    ASSERT_EQ(d.mDefaultValue.GetSize(), 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(d.mDefaultValue.GetData(), d.mDefaultValue.GetData() + 4),
              (std::vector<std::uint8_t>(4, 0xFF)));
    // "savedinstate" comes later and wins.
    EXPECT_EQ(d.mFlags & 0x3u, kParamFlagSavedInPreset);
}

TEST_F(LoaderParamTest, MappableAndValueRoles)
{
    // mappable="1" alone brings the companion defaults: assignable, one mapping, and -1 for no
    // slot.
    const ParameterDescriptor mappable = Read(R"~(<param name="P" mappable="1" mapping_param="Map"/>)~");
    EXPECT_EQ(mappable.mMappingFlags, kMappingFlagMappable | kMappingFlagMapAssignable);
    EXPECT_EQ(mappable.mMappingParam, "Map");
    EXPECT_EQ(mappable.mNbMapping, 1u);
    EXPECT_EQ(mappable.mMappedSlot, -1);

    // mappable="0" still has its companions read, which is why nb_mapping becomes 3 * 2 = 6 and
    // the slot 2. No flag is set, because both switches are off.
    const ParameterDescriptor full =
        Read(R"~(<param name="P" mappable="0" mapping_param="Map" nb_mapping="THREE*2" mapped_slot="2"
                       map_assignable="0"/>)~");
    EXPECT_EQ(full.mMappingFlags, 0u);
    EXPECT_EQ(full.mNbMapping, 6u);
    EXPECT_EQ(full.mMappedSlot, 2);

    // Without "mappable" its companions are not read.
    EXPECT_EQ(Read(R"~(<param name="P" mapping_param="Map" map_assignable="bad"/>)~").mMappingParam, "");

    // The order of this array has to follow the order of the flag bits, because the loop derives
    // the expected bit from the position.
    const char* roles[] = {"is_mapping_amount_param",     "is_mapping_amount_env_param", "is_mapping_basevalue_param",
                           "is_mapping_totalvalue_param", "is_mapping_minvalue_param",   "is_mapping_maxvalue_param"};
    for (unsigned i = 0; i < 6; ++i)
    {
        const ParameterDescriptor d = Read(std::string(R"(<param name="P" )") + roles[i] +
                                           R"(="1" mappable_param="Src" mapping_index="THREE+1.9"/>)");
        // The first role expects bit 3 and the last one bit 8, for example 1 << 3 = 8 for
        // is_mapping_amount_param. The check is for equality, so a role that set a second mapping
        // flag would fail.
        EXPECT_EQ(d.mMappingFlags, 1u << (3 + i)) << roles[i];
        EXPECT_EQ(d.mMappableParam, "Src");
        // The index expression gives 3 + 1.9 = 4.9 and is cut to 4, not rounded to 5.
        EXPECT_EQ(d.mMappingIndex, 4);
    }

    // Read as internal, because a macro name has to be a data parameter and data is not allowed on
    // host parameters.
    const ParameterDescriptor macro = Read(R"~(<param name="P" is_macro_name_param="1" datasize="16"/>)~", false);
    EXPECT_EQ(macro.mMappingFlags, kMappingFlagIsMacroNameParam);
}

TEST_F(LoaderParamTest, HostFlags)
{
    struct Case
    {
        const char* label;
        const char* xml;
        const char* host;
        std::int32_t flags;
    };
    // Without a host attribute the flags are 1. automatable="0" normally replaces them by 2, so
    // even the bypass bit is lost. For Studio One only bit 0 is cleared: 1 becomes 0, and 0x10001
    // from bypass becomes 0x10000. Bypass is applied first even though it is written second in the
    // element, so the order of the attributes does not matter. isprogramchange="0" is allowed and
    // keeps the 1.
    const Case cases[] = {
        {"automatable 0", R"~(<param name="P" automatable="0"/>)~", "Test Host", 2},
        {"automatable 0 in Studio One", R"~(<param name="P" automatable="0"/>)~", "Studio One 6", 0},
        {"automatable 1 only logs", R"~(<param name="P" automatable="1"/>)~", "Test Host", 1},
        {"automatable expression", R"~(<param name="P" automatable="THREE-3"/>)~", "Test Host", 2},
        {"bypass then automatable 0", R"~(<param name="P" automatable="0" bypass="1"/>)~", "Test Host", 2},
        {"bypass then automatable 0 in Studio One", R"~(<param name="P" automatable="0" bypass="1"/>)~",
         "PreSonus STUDIO ONE", 0x10000},
        {"vstnoflag", R"~(<param name="P" vstnoflag="1"/>)~", "Test Host", 0},
        {"bypass", R"~(<param name="P" bypass="1"/>)~", "Test Host", 0x10001},
        {"midicc", R"~(<param name="P" midicc="yes"/>)~", "Test Host", 0x400},
        {"program change", R"~(<param name="P" isprogramchange="1"/>)~", "Test Host", 0x8000},
        {"program change off", R"~(<param name="P" isprogramchange="0"/>)~", "Test Host", 1},
    };
    for (const Case& c : cases)
    {
        // Each row names its host, so the name left by the previous row has no effect.
        mHost = c.host;
        EXPECT_EQ(Read(c.xml).mVstFlags, c.flags) << c.label;
    }

    // A meter value also changes the general flags: the two saving bits are replaced by 0x8, the
    // same result that notsetmodified="ON" gives below.
    const ParameterDescriptor meter = Read(R"~(<param name="P" ismetervalue="1"/>)~");
    EXPECT_EQ(meter.mVstFlags, 0x802);
    EXPECT_EQ(meter.mFlags, 0x10008u);
}

TEST_F(LoaderParamTest, SavingAndLoadingFlags)
{
    struct Case
    {
        const char* xml;
        std::uint32_t flags;
    };
    // The rows compare complete flag words, so an unwanted extra bit fails as well as a missing
    // one. savedinpreffile="1" replaces the low 0x3 by 0xC, and savedinstate="1" then adds bit 0
    // again, giving 0xD. optimizesaveload sets the same two bits, 0xC00, as optimizesave and
    // optimizeload together. With the value 0 savedinpreffile and optimizesaveload change nothing.
    const Case cases[] = {
        {R"~(<param name="P" savedinpreffile="1"/>)~", 0x1000C},
        {R"~(<param name="P" savedinpreffile="1" savedinstate="1"/>)~", 0x1000D},
        {R"~(<param name="P" savedinpreffile="0"/>)~", 0x10003},
        {R"~(<param name="P" notsetmodified="ON"/>)~", 0x10008},
        {R"~(<param name="P" notsetmodified="1" notsetmodified_typo="0"/>)~", 0x10008},
        {R"~(<param name="P" notsetmodified="OFF"/>)~", 0x10003},
        {R"~(<param name="P" savedinstate="0" savedinpreset="OFF"/>)~", 0x10000},
        {R"~(<param name="P" savedinpresetifuserchangemacro="1" historyignorefromUI="1"
                   historyignorefromprocessor="ON"/>)~",
         0x1E003},
        {R"~(<param name="P" ignoreonload="1" resetonload="1"/>)~", 0x10113},
        {R"~(<param name="P" optimizesave="1" optimizeload="1"/>)~", 0x10C03},
        {R"~(<param name="P" optimizesaveload="1"/>)~", 0x10C03},
        {R"~(<param name="P" optimizesaveload="0"/>)~", 0x10003},
        {R"~(<param name="P" hide-on-mono="1" realtimemidi="ON"/>)~", 0x31003},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.xml).mFlags, c.flags) << c.xml;

    const ParameterDescriptor d =
        Read(R"~(<param name="P" enginelistener="1" can-lose-message-from-processor="1" unit="Hz" vstunitid="3"
                       midiprefixname="Osc"/>)~");
    EXPECT_TRUE(d.mEngineListener);
    EXPECT_TRUE(d.mCanLoseMessageFromProcessor);
    EXPECT_EQ(d.mUnit, "Hz");
    EXPECT_EQ(d.mVstUnitId, 3);
    EXPECT_EQ(d.mMidiPrefixName, "Osc");
    // "noUnit" is a reserved word for having no unit and is stored as an empty text.
    EXPECT_EQ(Read(R"~(<param name="P" unit="noUnit"/>)~").mUnit, "");
}

TEST_F(LoaderParamTest, RpnScaleFactor)
{
    // A factor of 0 is replaced by 1. Text without a leading number converts to 0 and so ends at 1
    // as well, without an error.
    EXPECT_FLOAT_EQ(Read(R"~(<param name="P" rpnscalefactor="0"/>)~").mRpnScaleFactor, 1.0f);
    EXPECT_FLOAT_EQ(Read(R"~(<param name="P" rpnscalefactor="text"/>)~").mRpnScaleFactor, 1.0f);
    EXPECT_FLOAT_EQ(Read(R"~(<param name="P" rpnscalefactor="2.5"/>)~").mRpnScaleFactor, 2.5f);
}

TEST_F(LoaderParamTest, FileIndexerHoldsTheEmptyIndexRecord)
{
    // The element gives no size and no "variablesize"; the indexer role sets the variable size
    // flag itself. It also requires that the parameter is not transmitted.
    const ParameterDescriptor d = Read(R"~(<param name="P" is_file_indexer="1" transmittedtoprocessor="0"/>)~", false);
    EXPECT_EQ(d.mFlags & (kParamFlagIsFileIndexer | kParamFlagVariableSize),
              kParamFlagIsFileIndexer | kParamFlagVariableSize);
    // 27 header bytes, 16 bytes of fields and 16 entries of 262 bytes: 27 + 16 + 4192 = 4235. The
    // size must match before the loops below index into the buffer.
    ASSERT_EQ(d.mDefaultValue.GetSize(), 4235u);
    const std::uint8_t* bytes = d.mDefaultValue.GetData();

    // After the 27 header bytes: the index fields, the vector and its first entry.
    const std::vector<std::uint8_t> fields = {0x00, 0x00, 0x00, 0xFF, 0x01, 0xFF, 0x01, 0x01,
                                              0x10, 0x00, 0x00, 0x01, 0x10, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes + 27, bytes + 27 + fields.size()), fields);
    // The entries start at byte 43. From here the walk must consume the buffer exactly, which the
    // final comparison with 4235 confirms.
    std::size_t offset = 27 + fields.size();
    for (int entry = 0; entry < 16; ++entry)
    {
        // An entry is two marker bytes followed by 260 zero bytes. Fatal checks are used so that
        // one shifted byte ends the test instead of producing thousands of failures.
        ASSERT_EQ(bytes[offset], 0xFF) << entry;
        ASSERT_EQ(bytes[offset + 1], 0x01) << entry;
        offset += 2;
        for (int i = 0; i < 260; ++i, ++offset)
            ASSERT_EQ(bytes[offset], 0) << entry;
    }
    EXPECT_EQ(offset, 4235u);

    const ParameterDescriptor bigger = Read(
        R"~(<param name="P" is_file_indexer="1" indexer_max_paths_count="20" transmittedtoprocessor="0"/>)~", false);
    // The default capacity is 16 paths, so asking for 20 adds four entries of 262 bytes.
    EXPECT_EQ(bigger.mDefaultValue.GetSize(), 4235u + 4u * 262u);
}

TEST_F(LoaderParamTest, AudioSampleValues)
{
    // is_file_indexer="0" does not take the first branch, so the sample object is still read. It
    // gets the variable size flag on its own, like the indexer.
    const ParameterDescriptor object =
        Read(R"~(<param name="P" is_file_indexer="0" is_audio_sample_object="1" transmittedtoprocessor="0"/>)~", false);
    EXPECT_EQ(object.mFlags & (kParamFlagIsAudioSampleObject | kParamFlagVariableSize),
              kParamFlagIsAudioSampleObject | kParamFlagVariableSize);
    // The expected bytes come from saving a default sample with the library's own function, so the
    // test keeps matching if that format changes.
    const std::string expected =
        Veloran::JuceVeloranLib::SaveAudioSample(Veloran::JuceVeloranLib::ISamplesManager::AudioSample());
    // Fatal because the memcmp below reads expected.size() bytes from both buffers and would run
    // past a shorter value.
    ASSERT_EQ(object.mDefaultValue.GetSize(), expected.size());
    EXPECT_EQ(std::memcmp(object.mDefaultValue.GetData(), expected.data(), expected.size()), 0);

    // A sample path is a fixed block of 260 zero bytes. Unlike the sample object it may be
    // transmitted, as no transmittedtoprocessor="0" is needed here.
    const ParameterDescriptor path = Read(R"~(<param name="P" is_audio_sample_path="1"/>)~", false);
    EXPECT_EQ(path.mFlags & kParamFlagIsAudioSamplePath, kParamFlagIsAudioSamplePath);
    ASSERT_EQ(path.mDefaultValue.GetSize(), 260u);
    EXPECT_EQ(std::vector<std::uint8_t>(path.mDefaultValue.GetData(), path.mDefaultValue.GetData() + 260),
              std::vector<std::uint8_t>(260, 0));

    // First match only: the file indexer wins and the others are not read.
    const ParameterDescriptor first = Read(
        R"~(<param name="P" is_file_indexer="1" is_audio_sample_object="bad" transmittedtoprocessor="0"/>)~", false);
    EXPECT_EQ(first.mFlags & kParamFlagIsAudioSampleObject, 0u);
}

TEST_F(LoaderParamTest, ProgramChangeDescriptor)
{
    ContentLoader::ParametersParsingHelper helper(&mDescriptions, true, true, false, true);
    ParameterDescriptor d;
    // Set beforehand to show that the function overwrites the whole descriptor instead of only
    // filling in its own fields.
    d.mUnit = "left over";
    ContentLoader::MakeProgramChangeDescriptor(d, helper, 3);
    EXPECT_EQ(d.mName, "VST_ProgramChange_3");
    EXPECT_EQ(d.mDisplayName, "VST_ProgramChange_3");
    EXPECT_EQ(d.mUnit, "");
    EXPECT_FLOAT_EQ(d.mDefaultValue.GetFloat(), 0.0f);
    EXPECT_EQ(d.mVstFlags, 0x8000);
    EXPECT_EQ(d.mVstUnitId, 1);
    EXPECT_FALSE(d.mTransmittedToProcessor);
    EXPECT_EQ(d.mFlags, 0x10u);
    EXPECT_EQ(d.mType, kParamTypeDiscrete);
    ASSERT_NE(d.mItemList, nullptr);
    // One item per program number, "0" to "127". Fatal because front() and back() need a list that
    // is not empty.
    ASSERT_EQ(d.mItemList->mItems.size(), 128u);
    EXPECT_EQ(d.mItemList->mItems.front(), "0");
    EXPECT_EQ(d.mItemList->mItems.back(), "127");
    // The texts alone are enough: there are no processor values, and the parameter is not
    // transmitted to a processor.
    EXPECT_TRUE(d.mItemList->mProcessorValues.empty());
    EXPECT_EQ(mDescriptions.mItemLists.size(), 1u);
}

// ---------------------------------------------------------------------------
// Item lists

TEST_F(LoaderParamTest, AutomaticItemValues)
{
    // Items without "processorvalue" are numbered from 0 in document order, and the list is marked
    // as automatic. Having items at all makes the parameter discrete.
    const ParameterDescriptor d = Read(R"~(<param name="P"><item text="A"/><item text="B"/><item text="C"/></param>)~");
    EXPECT_EQ(d.mType, kParamTypeDiscrete);
    ASSERT_NE(d.mItemList, nullptr);
    EXPECT_EQ(Texts(*d.mItemList), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(d.mItemList->mProcessorValues, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_TRUE(d.mItemList->mAutomaticValues);
    // Without "default_item" the value is the first item; the reset value stays.
    EXPECT_FLOAT_EQ(d.mDefaultValue.GetFloat(), 0.0f);
    EXPECT_FLOAT_EQ(d.mResetValueNorm, 0.5f);
}

TEST_F(LoaderParamTest, ExplicitProcessorValues)
{
    // The parameter is not transmitted, so values may be given for some items only.
    const char* mixed =
        R"~(<param name="P" transmittedtoprocessor="0"><item text="A" processorvalue="10"/><item text="B"/>
           <item text="C" processorvalue="12"/></param>)~";
    const ParameterDescriptor d = Read(mixed);
    // B gets 1, its position in the list, and not 11: the counter goes on by item and does not
    // follow the explicit values. One explicit value is enough to lose the automatic mark.
    EXPECT_EQ(d.mItemList->mProcessorValues, (std::vector<std::int32_t>{10, 1, 12}));
    EXPECT_FALSE(d.mItemList->mAutomaticValues);

    // A transmitted parameter must give every value once one is given.
    ExpectError(Reading(R"~(<param name="P"><item text="A" processorvalue="10"/><item text="B"/></param>)~"),
                "Attribute (processorvalue) required not defined");

    // The check only applies after an explicit value.
    const ParameterDescriptor late =
        Read(R"~(<param name="P"><item text="A"/><item text="B" processorvalue="5"/></param>)~");
    EXPECT_EQ(late.mItemList->mProcessorValues, (std::vector<std::int32_t>{0, 5}));
}

TEST_F(LoaderParamTest, ProcessorValuesMustBeExactIntegers)
{
    // "3.0" is accepted because its value is a whole number; what matters is the value, not how it
    // is written.
    EXPECT_EQ(Read(R"~(<param name="P"><item text="A" processorvalue="3.0"/></param>)~").mItemList->mProcessorValues,
              (std::vector<std::int32_t>{3}));
    // Four ways to miss an exact integer: a fraction, a number beyond the 32-bit range, 2^24 + 1,
    // which is the first positive integer a float cannot hold, and not-a-number, which equals
    // nothing.
    for (const char* value : {"2.5", "1e20", "16777217", "nan"})
    {
        // ExpectError is not used here because the location behind the message is checked as well.
        // Only a CException is caught, so any other type fails the test.
        try
        {
            Read(std::string(R"(<param name="P"><item text="A" processorvalue=")") + value + R"("/></param>)");
            ADD_FAILURE() << value;
        }
        catch (const Veloran::CException& e)
        {
            // Located by the reader's full name rather than the source unit.
            EXPECT_TRUE(StartsWithMessage(e.what(), "P uses a non int discrete value, the items should be mapped "
                                                    "to int values for the processor"))
                << e.what();
            EXPECT_NE(std::string(e.what()).find("(Veloran::WrapperLib::ContentLoader::ReadUnversionnedItemList:"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST_F(LoaderParamTest, ItemTextLength)
{
    // 256 characters are the longest text allowed, and 257 is the first length refused. For
    // generated items the number counts too: a prefix of 256 characters plus "1" is 257, so the
    // very first generated item fails.
    const std::string ok(256, 'x');
    EXPECT_EQ(Read(R"(<param name="P"><item text=")" + ok + R"("/></param>)").mItemList->mItems.front(), ok);
    const std::string tooLong(257, 'x');
    ExpectError(Reading(R"(<param name="P"><item text=")" + tooLong + R"("/></param>)"), "Item too long " + tooLong);
    // Generated texts obey the same limit.
    ExpectError(Reading(R"(<param name="P"><item from="1" to="2" text=")" + ok + R"("/></param>)"),
                "Item too long " + ok + "1");
}

TEST_F(LoaderParamTest, OnlyNamedListIsShared)
{
    // The pointer is kept because the test is about identity: a parameter whose only child is a
    // named list must point at this very object, not at an equal one.
    ItemList* shapes = AddRootList("Shapes", R"~(<item_list><item text="Sine"/><item text="Saw"/></item_list>)~");
    const ParameterDescriptor a = Read(R"~(<param name="A"><item_list name="Shapes"/></param>)~");
    const ParameterDescriptor b = Read(R"~(<param name="B"><item_list name="Shapes"/></param>)~");
    EXPECT_EQ(a.mItemList, shapes);
    EXPECT_EQ(b.mItemList, shapes);
    EXPECT_TRUE(a.mVersionedMappings.empty());

    const ParameterDescriptor copy = Read(R"~(<param name="C"><item_list name="Shapes"/><item text="Off"/></param>)~");
    // A second child means a list of its own has to be built. If "Off" were appended to the shared
    // list, A and B would change too; the last check on shapes guards against that.
    ASSERT_NE(copy.mItemList, shapes);
    EXPECT_EQ(Texts(*copy.mItemList), (std::vector<std::string>{"Sine", "Saw", "Off"}));
    EXPECT_EQ(copy.mItemList->mProcessorValues, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(Texts(*shapes), (std::vector<std::string>{"Sine", "Saw"}));

    // Inside a root-level list a lone named list is shared whatever else it says.
    EXPECT_EQ(ContentLoader::ReadUnversionnedItemList(
                  Parse(R"~(<item_list><item_list name="Shapes" version="x"/></item_list>)~"), mContext, "Root", false),
              shapes);
}

TEST_F(LoaderParamTest, NamedListInsideAList)
{
    AddRootList("L", R"~(<item_list><item text="x"/><item text="y"/><item text="z"/></item_list>)~");
    const ParameterDescriptor d =
        Read(R"~(<param name="P"><item text="A"/><item_list name="L"/><item text="B"/></param>)~");
    // The texts of the named list are inserted where it is referenced, and the numbering runs on
    // across it: x, y, z get 1 to 3 and B gets 4.
    EXPECT_EQ(Texts(*d.mItemList), (std::vector<std::string>{"A", "x", "y", "z", "B"}));
    EXPECT_EQ(d.mItemList->mProcessorValues, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
}

TEST_F(LoaderParamTest, GeneratedListsAreCached)
{
    const ParameterDescriptor a = Read(R"~(<param name="A"><item from="1" to="4"/></param>)~");
    // "THREE+1" is evaluated before the cache is searched, so both elements lead to the key
    // "__From1_To4" and share one list.
    const ParameterDescriptor b = Read(R"~(<param name="B"><item from="1" to="THREE+1"/></param>)~");
    ASSERT_NE(a.mItemList, nullptr);
    EXPECT_EQ(a.mItemList, b.mItemList);
    EXPECT_EQ(Texts(*a.mItemList), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(a.mItemList->mProcessorValues, (std::vector<std::int32_t>{0, 1, 2, 3}));
    ASSERT_EQ(mContext.mItemLists.count("__From1_To4"), 1u);
    EXPECT_EQ(mContext.mItemLists["__From1_To4"], a.mItemList);
    // Two reads left a single list in the descriptions; a cache that was missed would leave two.
    EXPECT_EQ(mDescriptions.mItemLists.size(), 1u);
}

struct GeneratorCase
{
    // The key is the name under which the generated list is expected in the context; texts and
    // values are its contents.
    const char* label;
    const char* item;
    const char* key;
    std::vector<std::string> texts;
    std::vector<std::int32_t> values;
};

TEST_F(LoaderParamTest, Generators)
{
    // The range form builds "From_To" keys, the counted form "From_Step_Nb", with the step written
    // even when it is the default 1 and the text added at the end. Whole numbers appear as
    // integers in the key, others with six decimals. Item texts use six significant digits
    // instead, so 1000000 becomes "1e+06" while its key keeps all digits. A falling range counts
    // down, but its processor values still rise from 0. nb="0" gives an empty list, not a null
    // one.
    const GeneratorCase cases[] = {
        {"downwards", R"~(<item from="4" to="1"/>)~", "__From4_To1", {"4", "3", "2", "1"}, {0, 1, 2, 3}},
        {"stepped",
         R"~(<item from="0" nb="3" step="0.5" text="Gain"/>)~",
         "__From0.000000_Step0.500000_Nb3_Gain",
         {"Gain0", "Gain0.5", "Gain1"},
         {0, 1, 2}},
        {"stepped integers", R"~(<item from="1" nb="3" step="2"/>)~", "__From1_Step2_Nb3", {"1", "3", "5"}, {0, 1, 2}},
        {"default step", R"~(<item from="-2" nb="2" text="v"/>)~", "__From-2_Step1_Nb2_v", {"v-2", "v-1"}, {0, 1}},
        {"six significant digits", R"~(<item from="1000000" nb="1"/>)~", "__From1000000_Step1_Nb1", {"1e+06"}, {0}},
        {"first processor value",
         R"~(<item from="1" to="2" first-processor-value="10"/>)~",
         "__From1_To2",
         {"1", "2"},
         {10, 11}},
        {"empty", R"~(<item from="0" nb="0"/>)~", "__From0_Step1_Nb0", {}, {}},
    };
    for (const GeneratorCase& c : cases)
    {
        // Emptied so that finding the key afterwards proves that this row created the entry.
        mContext.mItemLists.clear();
        const ParameterDescriptor d = Read(std::string(R"~(<param name="P">)~") + c.item + "</param>");
        ASSERT_NE(d.mItemList, nullptr) << c.label;
        EXPECT_EQ(Texts(*d.mItemList), c.texts) << c.label;
        EXPECT_EQ(d.mItemList->mProcessorValues, c.values) << c.label;
        EXPECT_EQ(mContext.mItemLists.count(c.key), 1u) << c.label;
    }
}

TEST_F(LoaderParamTest, GeneratorInsideAList)
{
    // The generator continues the numbering of the list it is added to: Off is 0, Ch1 to Ch3 are 1
    // to 3, and All is 4.
    const ParameterDescriptor d =
        Read(R"~(<param name="P"><item text="Off"/><item from="1" to="3" text="Ch"/><item text="All"/></param>)~");
    EXPECT_EQ(Texts(*d.mItemList), (std::vector<std::string>{"Off", "Ch1", "Ch2", "Ch3", "All"}));
    EXPECT_EQ(d.mItemList->mProcessorValues, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    // Appended generators are not registered.
    EXPECT_TRUE(mContext.mItemLists.empty());

    // A cached list is appended and the counter continues after it.
    Read(R"~(<param name="Q"><item from="1" to="2"/></param>)~");
    // The element before has registered "__From1_To2", so this generator takes the cached texts.
    // Their own values 0 and 1 are not copied; they are numbered 1 and 2 behind A.
    const ParameterDescriptor e =
        Read(R"~(<param name="R"><item text="A"/><item from="1" to="2"/><item text="B"/></param>)~");
    EXPECT_EQ(Texts(*e.mItemList), (std::vector<std::string>{"A", "1", "2", "B"}));
    EXPECT_EQ(e.mItemList->mProcessorValues, (std::vector<std::int32_t>{0, 1, 2, 3}));
}

TEST_F(LoaderParamTest, ItemListErrors)
{
    // A list with an explicit processor value cannot be mixed with other items, since automatic
    // numbering would lose that value. It may still be used alone or with a version.
    AddRootList("Explicit", R"~(<item_list><item text="a" processorvalue="4"/></item_list>)~");
    // The limit of 100000 items is checked before anything is generated. A negative count ends in
    // the same message, and so does the range from -2000000000 to 2000000000, whose length no
    // longer fits in 32 bits and must not wrap to a small number. A default item has to lie
    // between 0 and the item count minus 1.
    const ErrorCase cases[] = {
        {"versioned and ordinary",
         R"~(<param name="P"><item_list name="Explicit" version="1.0.0"/><mapping version="1.0.0" mapping="X(2)"/></param>)~",
         true, "P: can't have versionned item_list and normal items in the same param."},
        {"unknown only list", R"~(<param name="P"><item_list name="Missing"/></param>)~", true,
         "Item List Missing not existing"},
        {"unknown inner list", R"~(<param name="P"><item text="a"/><item_list name="Missing"/></param>)~", true,
         "Item List Missing not existing"},
        {"list without name", R"~(<param name="P"><item_list/></param>)~", true,
         "Attribute (name) required not defined"},
        {"item without text", R"~(<param name="P"><item text="a"/><item processorvalue="1"/></param>)~", true,
         "Attribute (text) required not defined"},
        {"append explicit values", R"~(<param name="P"><item text="a"/><item_list name="Explicit"/></param>)~", true,
         "Can't use item_list with processor_value attributes when it's not the only node."},
        {"to with nb", R"~(<param name="P"><item from="1" to="2" nb="3"/></param>)~", true,
         "P: 'to' and 'nb' are mutually exclusive."},
        {"to with step", R"~(<param name="P"><item from="1" to="2" step="3"/></param>)~", true,
         "P: 'to' and 'step' can't be used together. Use 'step' and 'nb' instead."},
        {"from alone", R"~(<param name="P"><item from="1"/></param>)~", true, "P: 'from' requires 'to' or 'nb'."},
        {"huge count", R"~(<param name="P"><item from="0" nb="1000000000"/></param>)~", true,
         "P: more than 100000 items in one item list."},
        {"negative count", R"~(<param name="P"><item from="0" nb="0-1"/></param>)~", true,
         "P: more than 100000 items in one item list."},
        {"huge range", R"~(<param name="P"><item from="0-2000000000" to="2000000000"/></param>)~", true,
         "P: more than 100000 items in one item list."},
        {"default item too large", R"~(<param name="P" default_item="5"><item from="1" to="5"/></param>)~", true,
         "P: default_item 5 invalid. Parameter has 5 discrete values."},
        {"default item negative", R"~(<param name="P" default_item="0-1"><item text="a"/></param>)~", true,
         "P: default_item -1 invalid. Parameter has 1 discrete values."},
    };
    for (const ErrorCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        ExpectError(Reading(c.xml, c.vst), c.message);
    }

    // Here the versioned list has a sibling, so it cannot simply be shared, and the version is
    // refused. A lone named list takes the sharing path first, where its version is ignored (see
    // OnlyNamedListIsShared).
    ExpectError(
        [&] {
            ContentLoader::ReadUnversionnedItemList(
                Parse(R"~(<item_list><item text="a"/><item_list name="Explicit" version="1"/></item_list>)~"), mContext,
                "Root", false);
        },
        "Root: can't have versionned item_list inside another item_list.");

    // Only reachable by a direct call: callers check "from" first.
    std::int32_t counter = 0;
    ExpectError(
        [&] { ContentLoader::GetPrecomputedFromToList(nullptr, Parse(R"~(<item to="1"/>)~"), "C", mContext, counter); },
        "Internal error in GetPrecomputedFromToList.");
}

TEST_F(LoaderParamTest, DefaultItem)
{
    // Item 2 of five is normalised by the largest index: 2 / (5 - 1) = 0.5. "default_item" is an
    // expression, 3 - 1 here.
    const ParameterDescriptor five =
        Read(R"~(<param name="P" default_item="THREE-1"><item from="1" to="5"/></param>)~");
    EXPECT_FLOAT_EQ(five.mDefaultValue.GetFloat(), 0.5f);
    EXPECT_FLOAT_EQ(five.mResetValueNorm, 0.5f);

    // With one item the divisor would be 0, so the value is simply 0. The explicit reset value is
    // left alone.
    const ParameterDescriptor one =
        Read(R"~(<param name="P" default_item="0" resetvalnorm="0.9"><item text="a"/></param>)~");
    EXPECT_FLOAT_EQ(one.mDefaultValue.GetFloat(), 0.0f);
    EXPECT_FLOAT_EQ(one.mResetValueNorm, 0.9f);

    // An empty list does not read "default_item".
    const ParameterDescriptor empty = Read(R"~(<param name="P" default_item="7"><item from="0" nb="0"/></param>)~");
    // 7 would be out of range and throw if it were read. The value is still 0, as for any list
    // without a default item.
    EXPECT_EQ(empty.GetNbItems(), 0u);
    EXPECT_FLOAT_EQ(empty.mDefaultValue.GetFloat(), 0.0f);
}

TEST_F(LoaderParamTest, VersionedItemLists)
{
    ItemList* a = AddRootList("A", R"~(<item_list><item text="a"/></item_list>)~");
    ItemList* b = AddRootList("B", R"~(<item_list><item text="b1"/><item text="b2"/></item_list>)~");
    // Each versioned item_list becomes one entry, in document order. The second version, "1.0",
    // shows that a version equal to the one before is accepted; only a lower one is refused.
    const ParameterDescriptor d = Read(
        R"~(<param name="P" default_item="1"><item_list name="A" version="1.0.0"/><item_list name="A" version="1.0"/>
           <item_list name="B" version="VERSION_B"/></param>)~");
    ASSERT_EQ(d.mVersionedMappings.size(), 3u);
    EXPECT_EQ(d.mVersionedMappings[0].mItemList, a);
    EXPECT_EQ(d.mVersionedMappings[2].mItemList, b);
    EXPECT_EQ(d.mVersionedMappings[2].mVersion, (VersionNumbers{2, 1, 0}));
    // The last entry is the current one and supplies the parameter's own list. default_item="1" is
    // therefore measured against the two items of B, 1 / (2 - 1) = 1, and would be out of range
    // for A.
    EXPECT_EQ(d.mItemList, b);
    EXPECT_FLOAT_EQ(d.mDefaultValue.GetFloat(), 1.0f);
    // An entry made from an item list carries the default mapping from 0 to 1.
    EXPECT_EQ(d.mVersionedMappings[2].mMapping.GetMin(), 0.0f);
    EXPECT_EQ(d.mVersionedMappings[2].mMapping.GetMax(), 1.0f);

    ExpectError(
        Reading(
            R"~(<param name="P"><item_list name="A" version="1.2.0"/><item_list name="A" version="1.1.9"/></param>)~"),
        "Versionned item lists must be ordered by version number");
    ExpectError(Reading(R"~(<param name="P"><item_list name="Nope" version="1.0.0"/></param>)~"),
                "Item List Nope not existing");
    ExpectError(Reading(R"~(<param name="P"><item_list version="1.0.0"/></param>)~"),
                "Attribute (name) required not defined");
}

TEST_F(LoaderParamTest, BlockItemLists)
{
    ItemList* list = AddRootList("Names", R"~(<item_list><item text="a"/><item text="b"/></item_list>)~");
    // Returns the registered list itself when its size equals the expected count. The block name
    // only appears in the error messages.
    EXPECT_EQ(ContentLoader::GetBlockItemList(mContext, "Names", "Osc", 2), list);
    ExpectError([&] { ContentLoader::GetBlockItemList(mContext, "Other", "Osc", 2); },
                "can't find item_list Other for block Osc");
    ExpectError([&] { ContentLoader::GetBlockItemList(mContext, "Names", "Osc", 3); },
                "item_list Names has 2 values but block Osc expects 3");
}

// ---------------------------------------------------------------------------
// Mappings

TEST_F(LoaderParamTest, CurveMappings)
{
    // The "~" delimiter is needed: the text contains a closing bracket followed by a quote, as in
    // Exp(3)", which would end a plain R"( literal in the middle.
    const ParameterDescriptor exp =
        Read(R"~(<param name="P" mapping="Exp(3)" mapping-min="20" mapping-max="20000"/>)~");
    // GetIf gives null when the mapping holds another curve type, so the pointer check is at the
    // same time the check of the type. Inside opens members that are not public.
    const auto* curve =
        Inside(Inside(exp.mMapping).GetHolder()).GetIf<Veloran::MappingTools::ExponentialPotardMapping>();
    ASSERT_NE(curve, nullptr);
    EXPECT_FLOAT_EQ(Inside(*curve).GetSteepness(), 3.0f);
    EXPECT_FLOAT_EQ(exp.mMapping.GetMin(), 20.0f);
    EXPECT_FLOAT_EQ(exp.mMapping.GetMax(), 20000.0f);
    EXPECT_EQ(exp.mMapping.GetPrecision(), -1);
    EXPECT_EQ(exp.mMapping.GetFineTunePrecision(), -1);
    EXPECT_FALSE(Inside(exp.mMapping).IsFlipped());

    // Without "mapping" a range alone gives a linear curve. The limits are expressions: 3 * 2 + 4
    // = 10.
    const ParameterDescriptor linear = Read(R"~(<param name="P" mapping-min="0" mapping-max="THREE*2+4"/>)~");
    EXPECT_NE(Inside(Inside(linear.mMapping).GetHolder()).GetIf<Veloran::MappingTools::LinearPotardMapping>(), nullptr);
    EXPECT_FLOAT_EQ(linear.mMapping.GetMax(), 10.0f);

    // An absolute curve takes no range: a bad one is not even read.
    const ParameterDescriptor absolute = Read(R"~(<param name="P" mapping="Harmonic(8)" mapping-min="(("/>)~");
    EXPECT_NE(Inside(Inside(absolute.mMapping).GetHolder()).GetIf<Veloran::MappingTools::HarmonicMapping>(), nullptr);
    EXPECT_FLOAT_EQ(absolute.mMapping.GetMin(), 0.0f);
    EXPECT_FLOAT_EQ(absolute.mMapping.GetMax(), 1.0f);

    const ParameterDescriptor flipped = Read(R"~(<param name="P" mapping="linear" mapping-min="1" mapping-max="2"
                                                       mapping-flipped="1"/>)~");
    EXPECT_TRUE(Inside(flipped.mMapping).IsFlipped());

    // A precision on its own does not declare a mapping, so it is dropped and the precision stays
    // at -1, which stands for not set.
    const ParameterDescriptor none = Read(R"~(<param name="P" mapping-precision="2"/>)~");
    EXPECT_EQ(none.mMapping.GetPrecision(), -1);
}

TEST_F(LoaderParamTest, MappingPrecisions)
{
    struct Case
    {
        const char* attributes;
        int precision;
        int fineTune;
    };
    // The fine-tune precision falls back to the normal one when it is absent or -1. Given alone it
    // is ignored, because it is only considered together with "mapping-precision".
    const Case cases[] = {
        {R"(mapping-precision="2")", 2, 2},
        {R"(mapping-precision="2" mapping-precision-finetune="3")", 2, 3},
        {R"(mapping-precision="2" mapping-precision-finetune="-1")", 2, 2},
        {R"(mapping-precision-finetune="3")", -1, -1},
    };
    for (const Case& c : cases)
    {
        const ParameterDescriptor d =
            Read(std::string(R"(<param name="P" mapping-min="0" mapping-max="1" )") + c.attributes + "/>");
        EXPECT_EQ(d.mMapping.GetPrecision(), c.precision) << c.attributes;
        EXPECT_EQ(d.mMapping.GetFineTunePrecision(), c.fineTune) << c.attributes;
    }
}

TEST_F(LoaderParamTest, TableMappings)
{
    // The range of a table mapping comes from its values, here the first, 1, and the last, 8. That
    // is why a table cannot be combined with range attributes.
    AddTable("T", {1.0f, 2.0f, 4.0f, 8.0f});
    const ParameterDescriptor a = Read(R"~(<param name="A" mapping-table="T" mapping-precision="1"/>)~");
    const ParameterDescriptor b = Read(R"~(<param name="B" mapping-table="T"/>)~");
    EXPECT_FLOAT_EQ(a.mMapping.GetMin(), 1.0f);
    EXPECT_FLOAT_EQ(a.mMapping.GetMax(), 8.0f);
    EXPECT_EQ(a.mMapping.GetPrecision(), 1);
    EXPECT_EQ(b.mMapping.GetPrecision(), -1);
    // Both parameters use the one table in the descriptions, compared by address. The precision
    // belongs to the parameter's mapping, so A can have 1 while B has none.
    EXPECT_EQ(Veloran::Inside(a.mMapping).GetMapping(), mDescriptions.mMappingTables["T"].get());
    EXPECT_EQ(Veloran::Inside(b.mMapping).GetMapping(), Veloran::Inside(a.mMapping).GetMapping());
}

TEST_F(LoaderParamTest, MappingErrors)
{
    // The table exists, so the row that combines it with a curve can fail only because of the
    // combination. The first row names an unknown table on purpose: the combination is refused
    // before the table is looked up.
    AddTable("T", {1.0f, 2.0f});
    // A missing lower limit is reported before a missing upper one. The boolean error names the
    // element, "param" or "mapping", and not the parameter, unlike most of the other messages.
    const ErrorCase cases[] = {
        {"table with range", R"~(<param name="P" mapping-table="Unknown" mapping-max="2"/>)~", true,
         "mapping-table is not compatible with mapping, mapping-min, and mapping-max."},
        {"table with curve", R"~(<param name="P" mapping-table="T" mapping="Exp(2)"/>)~", true,
         "mapping-table is not compatible with mapping, mapping-min, and mapping-max."},
        {"table missing", R"~(<param name="P" mapping-table="Unknown"/>)~", true, "mapping-table 'Unknown' not found."},
        {"min missing", R"~(<param name="P" mapping="linear"/>)~", true,
         "P: Attribute (mapping-min) required not defined"},
        {"max missing", R"~(<param name="P" mapping="linear" mapping-min="0"/>)~", true,
         "P: Attribute (mapping-max) required not defined"},
        {"bad flip", R"~(<param name="P" mapping-min="0" mapping-max="1" mapping-flipped="true"/>)~", true,
         "Invalid argument for attribute mapping-flipped in node param: required 0 or 1 instead of : true"},
        {"unknown curve", R"~(<param name="P" mapping="Nope(2)" mapping-min="0" mapping-max="1"/>)~", true,
         "Potard Mapping not found Nope(2)"},
        {"attributes and children",
         R"~(<param name="P" mapping-min="0" mapping-max="1"><mapping version="1.0.0" mapping="X(2)"/></param>)~", true,
         "P: can't have <mapping> child node if the param already has mapping attributes"},
        {"child without version", R"~(<param name="P"><mapping mapping="Harmonic(2)"/></param>)~", true,
         "P: Attribute (version) required not defined"},
        {"child without mapping", R"~(<param name="P"><mapping version="1.0.0"/></param>)~", true,
         "P: missing mapping info in <mapping> child node."},
        {"children out of order",
         R"~(<param name="P"><mapping version="2.0.0" mapping="Harmonic(2)"/><mapping version="1.5.0" mapping="Harmonic(3)"/></param>)~",
         true, "Versionned mappings must be ordered by version number"},
        {"bad flip in child",
         R"~(<param name="P"><mapping version="1.0.0" mapping="Harmonic(2)" mapping-flipped="2"/></param>)~", true,
         "Invalid argument for attribute mapping-flipped in node mapping: required 0 or 1 instead of : 2"},
    };
    for (const ErrorCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        ExpectError(Reading(c.xml, c.vst), c.message);
    }
}

TEST_F(LoaderParamTest, VersionedMappings)
{
    // Each mapping child adds an entry without an item list. As with versioned lists, the last one
    // also becomes the parameter's own mapping, so min, max and precision below come from the
    // second child.
    const ParameterDescriptor d = Read(
        R"~(<param name="P"><mapping version="1.0.0" mapping-min="0" mapping-max="10"/>
           <mapping version="VERSION_B" mapping="Exp(2)" mapping-min="1" mapping-max="5" mapping-precision="3"/></param>)~");
    ASSERT_EQ(d.mVersionedMappings.size(), 2u);
    EXPECT_EQ(d.mVersionedMappings[0].mItemList, nullptr);
    EXPECT_EQ(d.mVersionedMappings[0].mVersion, (VersionNumbers{1, 0, 0}));
    EXPECT_FLOAT_EQ(d.mVersionedMappings[0].mMapping.GetMax(), 10.0f);
    EXPECT_EQ(d.mVersionedMappings[1].mVersion, (VersionNumbers{2, 1, 0}));
    EXPECT_NE(Inside(Inside(d.mMapping).GetHolder()).GetIf<Veloran::MappingTools::ExponentialPotardMapping>(), nullptr);
    EXPECT_FLOAT_EQ(d.mMapping.GetMin(), 1.0f);
    EXPECT_FLOAT_EQ(d.mMapping.GetMax(), 5.0f);
    EXPECT_EQ(d.mMapping.GetPrecision(), 3);

    // Mapping attributes on a parameter with versioned item lists set its mapping only.
    AddRootList("A", R"~(<item_list><item text="a"/><item text="b"/></item_list>)~");
    // Mapping attributes exclude mapping children but not versioned item lists. The parameter gets
    // its range of 0 to 4, while the entry keeps the default maximum of 1.
    const ParameterDescriptor items =
        Read(R"~(<param name="Q" mapping-min="0" mapping-max="4"><item_list name="A" version="1.0.0"/></param>)~");
    ASSERT_EQ(items.mVersionedMappings.size(), 1u);
    EXPECT_FLOAT_EQ(items.mMapping.GetMax(), 4.0f);
    EXPECT_FLOAT_EQ(items.mVersionedMappings[0].mMapping.GetMax(), 1.0f);
}

TEST_F(LoaderParamTest, NodeMappingReadsFirstAttributes)
{
    auto* element = const_cast<XmlTools::Node*>(Parse(R"~(<action mapping-min="2" mapping-max="3"/>)~"));
    // The second "mapping-max" decides the test: the first one, 3, must win here, whereas
    // ReadParam lets a later attribute replace an earlier one.
    element->append_attribute(mDocuments.back()->mDocument.allocate_attribute("mapping-max", "9"));
    const std::optional<ParamMapping> mapping = ContentLoader::ReadNodeMapping(element, "ctx", mContext);
    ASSERT_TRUE(mapping.has_value());
    EXPECT_FLOAT_EQ(mapping->GetMax(), 3.0f);
    // "mapping-flipped" only modifies a mapping and does not declare one, so the result is empty
    // and no error is raised.
    EXPECT_FALSE(ContentLoader::ReadNodeMapping(Parse(R"~(<action mapping-flipped="1"/>)~"), "ctx", mContext));
}

// A derived loader supplies the curves itself.
class CustomMappingLoader : public ContentLoader
{
public:
    CustomMappingLoader() : ContentLoader(84, true, {}) {}
    // Notes each requested text before handling it, so a test can see that the reader came here
    // and with what. Texts it does not know go on to the base class, which keeps the standard
    // curves working.
    ParamMapping CreateParamMapping(const std::string& text, ParsingContext& context) override
    {
        mRequested.push_back(text);
        if (text == "Custom")
            return ParamMapping(
                Veloran::PotardMappingUtils::CreateMapping(Veloran::PotardMappingUtils::kMappingHarmonic, 4.0f));
        return ContentLoader::CreateParamMapping(text, context);
    }
    std::vector<std::string> mRequested;
};

TEST_F(LoaderParamTest, CurvesComeFromTheContextsLoader)
{
    // ReadParam still runs on the fixture's mLoader; only the context points to the custom one.
    // Finding the curve therefore proves that it was requested through the context. The harmonic
    // curve is absolute, which is why the element needs no range.
    CustomMappingLoader custom;
    mContext.mLoader = &custom;
    const ParameterDescriptor d = Read(R"~(<param name="P" mapping="Custom"/>)~");
    EXPECT_EQ(custom.mRequested, (std::vector<std::string>{"Custom"}));
    EXPECT_NE(Inside(Inside(d.mMapping).GetHolder()).GetIf<Veloran::MappingTools::HarmonicMapping>(), nullptr);

    // Without a loader the factory is used directly.
    mContext.mLoader = nullptr;
    const ParameterDescriptor direct = Read(R"~(<param name="P" mapping="X(2)" mapping-min="0" mapping-max="1"/>)~");
    EXPECT_NE(Inside(Inside(direct.mMapping).GetHolder()).GetIf<Veloran::MappingTools::PolynomialPotardMapping>(),
              nullptr);
}

// ---------------------------------------------------------------------------
// Small helpers

TEST(LoaderParamHost, DetectHostApplication)
{
    // The name is searched for "studio one" in any case and at any place, so versions behind it
    // and a vendor in front do not matter. The space is part of it, hence "StudioOne" is not
    // recognised. 0 means that no known host was found.
    EXPECT_EQ(DetectHostApplication("Studio One 6"), kHostStudioOne);
    EXPECT_EQ(DetectHostApplication("PreSonus STUDIO ONE"), kHostStudioOne);
    // Compared with the plain number to pin the value itself; the checks above would still pass if
    // the constant were changed.
    EXPECT_EQ(DetectHostApplication("studio one"), 38);
    EXPECT_EQ(DetectHostApplication("StudioOne"), 0);
    EXPECT_EQ(DetectHostApplication("REAPER"), 0);
    EXPECT_EQ(DetectHostApplication(""), 0);
}

} // namespace
