// The component's reading of a slot's parameter actions file: constants,
// includes, the element table, the product's own elements and the errors.

#include "basictools/Resources.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "wrapperlib/src/Params/tests/Inside.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/FakeComponent.h"
#include "wrapperlib/src/VST3/tests/Inside.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/ParamForcer.h"
#include "wrapperlib/src/actions/SampleExportDescription.h"
#include "wrapperlib/src/actions/tests/Inside.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
using Testing::InstrumentDescBuilder;

// An action the product component builds for its own element.
class ProductAction final : public IParamAction
{};

// Adds one element name to those the base class reads; the handling of files, constants and
// includes that the tests check comes from BaseController itself.
class ActionsComponent final : public BaseController
{
public:
    // Null means that the name is not the product's. In the "unknown element" case no_such_action
    // gets null here, and the read ends with "Unknown action: no_such_action".
    std::unique_ptr<IParamAction> CreateProductAction(const ActionCreation& creation) override
    {
        if (creation.mElementName != "product_action")
            return nullptr;
        return std::make_unique<ProductAction>();
    }
};

// Each test gets its own temporary resources folder and one instrument shared by slots 1 and 2.
// Slot 0 is left without an instrument, which the name resolver test relies on.
class ComponentActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string; the
        // folder's real name is in pattern only after the call.
        std::string pattern = testing::TempDir() + "component_actions_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mFolder = pattern;
        // Resources is one object for the whole process, so a folder set by an earlier test would
        // still be in force without this line.
        CSingleton<Resources>::GetInstance()->SetResourcesFolder(mFolder.string());
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        for (const char* name : {"A", "B", "C"})
            builder.AddContinuous(name, 0.0f);
        // Created with the extra flag, so that the resolver test can show that such a parameter is
        // found by name too.
        builder.AddContinuous("Hidden", 0.0f, true);
        // The component counts its references and starts with the one held here. TearDown gives it
        // back, so nothing else deletes it.
        mComponent = new ActionsComponent();
        for (std::uint32_t slot : {1u, 2u})
        {
            // The instrument id goes in first, because CreateSlotParameters takes only the slot
            // and has to learn from the slot's record which parameters to create.
            Inside(*mComponent).SetSlotInstrumentId(slot, mInstrument);
            ASSERT_TRUE(mComponent->CreateSlotParameters(slot));
        }
    }
    void TearDown() override
    {
        // Actions listen to the slot's parameters, so they are dropped, on the message thread,
        // before the parameters themselves are released below.
        OnMessageThread([&] {
            for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
                mComponent->GetSlotRecord(slot)->ClearActions();
        });
        for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
            mComponent->ReleaseSlotParameters(slot);
        // A count other than 0 means that something in the test still holds a reference to the
        // component.
        EXPECT_EQ(mComponent->release(), 0u);
        std::error_code ignored;
        // With the error code passed in, a folder that can't be removed doesn't throw out of
        // TearDown.
        std::filesystem::remove_all(mFolder, ignored);
    }

    // The callers capture locals by reference and use them right after the call, so the work must
    // have finished when this returns.
    static void OnMessageThread(const std::function<void()>& work) { PluginMessageLoop::GetInstance().RunLocked(work); }

    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the next read. An existing file is replaced, not extended.
    void Write(const std::string& name, const std::string& text) { std::ofstream(mFolder / name) << text; }
    static std::string Forcer(const std::string& param, const std::string& value)
    {
        // Both arguments go in as plain text, without escaping. The parameter may therefore also
        // be a constant's name: with FIRST defined as "A", Forcer("FIRST", "0.5") forces parameter
        // A.
        return "<param_forcer val=\"" + value + "\"><multiple_params param=\"" + param + "\"/></param_forcer>";
    }
    // Reads "Test_actions.xml" for slot 1; the exception's text, or empty.
    std::string Read(std::uint32_t slot = 1)
    {
        std::string error;
        OnMessageThread([&] {
            // The slot's record and its index must belong together; both are set from the same
            // argument.
            BaseController::ActionSlotContext context;
            context.mSlot = mComponent->GetSlotRecord(slot);
            context.mSlotIndex = slot;
            // The exception is caught inside the work, so it never has to pass through RunLocked,
            // and its text outlives it in the string outside.
            try
            {
                mComponent->ReadActionsFile(context, "Test");
            }
            catch (const std::exception& e)
            {
                error = e.what();
            }
        });
        return error;
    }
    std::size_t ActionCount(std::uint32_t slot = 1) { return mComponent->GetSlotRecord(slot)->mActions.size(); }
    ParamId Id(const std::string& name, std::uint32_t slot = 1)
    {
        return InstrumentDescBuilder(InstrumentDescBuilder::Get(mInstrument)).IdOf(name, slot);
    }
    // The forcer at a place of the slot's action list: its parameters and value.
    std::pair<std::vector<ParamId>, float> ForcerAt(std::size_t index, std::uint32_t slot = 1)
    {
        const auto& actions = mComponent->GetSlotRecord(slot)->mActions;
        // A place past the end, or an action of another type, gives an empty list and 0. A wrong
        // action list then fails the comparison instead of crashing the test.
        if (index >= actions.size())
            return {};
        const auto* forcer = dynamic_cast<const ParamForcer*>(actions[index].get());
        if (forcer == nullptr)
            return {};
        return {Inside(*forcer).GetParams(), Inside(*forcer).GetForcedValue()};
    }
    using Forced = std::pair<std::vector<ParamId>, float>;
    // Counts the listeners of slot 1's parameter only, since Id defaults to that slot.
    std::size_t Listeners(const std::string& name)
    {
        return Inside(Inside(*mComponent).GetParameterNotifier()).GetNbListeners(Id(name));
    }

    std::filesystem::path mFolder;
    std::uint32_t mInstrument = 0;
    // A plain pointer: the object's life follows its reference count, see SetUp and TearDown.
    ActionsComponent* mComponent = nullptr;
};
} // namespace

// The name of the included file is itself a constant, and LATER is defined only inside that file,
// so the third forcer resolves only if the include is read at its place in the document.
TEST_F(ComponentActionsTest, ConstantsAndIncludesCreateActionsInDocumentOrder)
{
    Write("Test_actions.xml", "<rootnode><constants>"
                              "<string name=\"FIRST\" value=\"A\"/>"
                              "<string name=\"INCLUDED\" value=\"Test_more.xml\"/>"
                              "<double name=\"HALF\" value=\"1 / 2\"/>"
                              "</constants>"
                              "<constants><string name=\"IGNORED\" value=\"C\"/></constants>" +
                                  Forcer("FIRST", "0.5") + "<xmlfile_actions filename=\"INCLUDED\"/>" +
                                  Forcer("LATER", "0.25") + "<product_action/></rootnode>");
    // The included file's constants stay for the rest of the including file.
    Write("Test_more.xml", "<rootnode><constants><string name=\"LATER\" value=\"C\"/></constants>" +
                               Forcer("B", "0.75") + "</rootnode>");
    ASSERT_EQ(Read(), "");
    // A from FIRST, then B from the included file at the place of the include, then C from LATER,
    // then the product's own element.
    ASSERT_EQ(ActionCount(), 4u);
    EXPECT_EQ(ForcerAt(0), (Forced{{Id("A")}, 0.5f}));
    EXPECT_EQ(ForcerAt(1), (Forced{{Id("B")}, 0.75f}));
    EXPECT_EQ(ForcerAt(2), (Forced{{Id("C")}, 0.25f}));
    // The forcer registers itself once with the parameter it forces; the reading test further down
    // checks that this registration goes away again.
    EXPECT_EQ(Listeners("A"), 1u);
    EXPECT_NE(dynamic_cast<ProductAction*>(mComponent->GetSlotRecord(1)->mActions[3].get()), nullptr);
    // Slot 2's parameters are another slot's: nothing follows them.
    EXPECT_EQ(ActionCount(2), 0u);
}

// The rows run one after another on the same slot, so they also show that a read starts by
// dropping what the last one left: "unknown element" keeps three actions and the next row expects
// none.
TEST_F(ComponentActionsTest, FaultsRaiseTheirMessagesAndKeepWhatWasCreated)
{
    const struct
    {
        const char* mName;
        std::string mText;
        std::string mMessage;
        // How many actions stand before the faulty element and must survive the exception, such as
        // 1 for a forcer followed by an include without a file name.
        std::size_t mKept;
    } cases[] = {
        {"include without file name", "<rootnode>" + Forcer("A", "0") + "<xmlfile_actions/></rootnode>",
         "Attribute (filename) required not defined", 1},
        {"cache without count", "<rootnode><engine_cache smooth_transition=\"1\"/></rootnode>",
         "engine_cache: Attribute (max_count) required not defined", 0},
        {"unknown element",
         "<rootnode>" + Forcer("A", "0") + Forcer("B", "0") + Forcer("C", "0") + "<no_such_action/></rootnode>",
         "Unknown action: no_such_action", 3},
        {"no root", "<other/>", "Node (rootnode) required not defined ", 0},
        {"empty file", "", "Node (rootnode) required not defined ", 0},
        {"array", "<rootnode>" + Forcer("A", "0") + "<array/></rootnode>",
         "<array> and <replace> nodes are not supported in this context. Use <for> instead.", 1},
        {"constant without value", "<rootnode><constants><double name=\"X\"/></constants></rootnode>",
         "Attribute (value) required not defined", 0},
        {"constant names overlap",
         "<rootnode><constants><double name=\"a\" value=\"1\"/><double name=\"ab\" "
         "value=\"2\"/></constants></rootnode>",
         "Conflict in constant names (one is a substring of the other): ab vs a ", 0},
        {"limiter for slot 5", "<rootnode><poly_limiter slot_id=\"5\"/></rootnode>",
         "[PolyLimiter] slot_id out of range: 5 (slots 0 to 2)", 0},
        {"limiter for slot -1", "<rootnode><poly_limiter slot_id=\"-1\"/></rootnode>",
         "[PolyLimiter] slot_id out of range: -1 (slots 0 to 2)", 0},
        {"constant name with a digit", "<rootnode><constants><string name=\"1x\" value=\"A\"/></constants></rootnode>",
         "Constants can't begin with a '-' or a number: 1x", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Write("Test_actions.xml", c.mText);
        // Compared up to one character past the message, which must be the opening bracket of the
        // place. A read without error gives an empty string and fails the comparison.
        const std::string error = Read();
        // The text is the message followed by where it was raised.
        EXPECT_EQ(error.substr(0, c.mMessage.size() + 1), c.mMessage + "(") << error;
        EXPECT_EQ(ActionCount(), c.mKept);
    }
}

TEST_F(ComponentActionsTest, OnlyTheFirstConstantsSectionIsRead)
{
    // A file with nothing but constants is valid and creates no action.
    Write("Test_actions.xml", "<rootnode><constants><string name=\"P\" value=\"A\"/></constants></rootnode>");
    EXPECT_EQ(Read(), "");
    EXPECT_EQ(ActionCount(), 0u);
    // "Q" of the second section is no constant: the forcer names a parameter "Q".
    Write("Test_actions.xml", "<rootnode><constants/><constants><string name=\"Q\" value=\"A\"/></constants>" +
                                  Forcer("Q", "0.5") + "</rootnode>");
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // beginning of the text. An empty first section still counts as the first.
    EXPECT_EQ(Read().rfind("ParamForcer: unknown param", 0), 0u);
    EXPECT_EQ(ActionCount(), 0u);
}

TEST_F(ComponentActionsTest, ConstantsDeclaredTwiceKeepTheFirst)
{
    // The second P carries ignore-if-exists and is skipped, so the forcer still reaches A. Without
    // that attribute, as in the next file, an equal name counts as a substring of the first and is
    // refused.
    Write("Test_actions.xml", "<rootnode><constants>"
                              "<string name=\"P\" value=\"A\"/>"
                              "<string name=\"P\" value=\"B\" ignore-if-exists=\"1\"/>"
                              "</constants>" +
                                  Forcer("P", "0.5") + "</rootnode>");
    ASSERT_EQ(Read(), "");
    EXPECT_EQ(ForcerAt(0), (Forced{{Id("A")}, 0.5f}));
    Write("Test_actions.xml", "<rootnode><constants><string name=\"P\" value=\"A\"/><string name=\"P\" value=\"B\"/>"
                              "</constants></rootnode>");
    EXPECT_NE(Read().find("Conflict in constant names (one is a substring of the other): P vs P "), std::string::npos);
}

TEST_F(ComponentActionsTest, IncludeLoopsAreRefused)
{
    // A file that includes itself, two that include each other, and a chain
    // longer than the depth limit.
    Write("Test_actions.xml",
          "<rootnode>" + Forcer("A", "0.5") + "<xmlfile_actions filename=\"Test_actions.xml\"/></rootnode>");
    std::string error = Read();
    EXPECT_EQ(error.rfind("Action file includes itself: ", 0), 0u) << error;
    // The forcer before the include was created once: the loop is noticed before the file's
    // elements are read a second time.
    EXPECT_EQ(ActionCount(), 1u);

    Write("Test_actions.xml", "<rootnode><xmlfile_actions filename=\"Other.xml\"/></rootnode>");
    Write("Other.xml",
          "<rootnode>" + Forcer("B", "0.5") + "<xmlfile_actions filename=\"Test_actions.xml\"/></rootnode>");
    error = Read();
    EXPECT_EQ(error.rfind("Action file includes itself: ", 0), 0u) << error;
    EXPECT_EQ(ActionCount(), 1u);

    // Each file includes the next, and the last one names a file that is never written. A missing
    // include is skipped without error, so only the depth limit can raise the message expected
    // here.
    const unsigned files = ActionFileParsingHelper::kMaxIncludeDepth + 1;
    Write("Test_actions.xml", "<rootnode><xmlfile_actions filename=\"Chain1.xml\"/></rootnode>");
    for (unsigned i = 1; i <= files; ++i)
        Write("Chain" + std::to_string(i) + ".xml",
              "<rootnode><xmlfile_actions filename=\"Chain" + std::to_string(i + 1) + ".xml\"/></rootnode>");
    error = Read();
    EXPECT_EQ(error.rfind("Action files nested too deep: ", 0), 0u) << error;

    // After a refused read the next one starts from scratch.
    Write("Test_actions.xml", "<rootnode>" + Forcer("C", "0.5") + "</rootnode>");
    EXPECT_EQ(Read(), "");
    EXPECT_EQ(ActionCount(), 1u);
}

TEST_F(ComponentActionsTest, MissingIncludesAreSkippedAndEscapingNamesRefused)
{
    Write("Test_actions.xml",
          "<rootnode><xmlfile_actions filename=\"missing.xml\"/>" + Forcer("A", "0.5") + "</rootnode>");
    // The missing file raises nothing, and the forcer after it is still created.
    EXPECT_EQ(Read(), "");
    EXPECT_EQ(ActionCount(), 1u);
    // One name climbs out of the folder and one is absolute. Both must raise an error rather than
    // be skipped like a missing file.
    for (const char* name : {"../outside.xml", "/etc/passwd"})
    {
        SCOPED_TRACE(name);
        Write("Test_actions.xml", std::string("<rootnode><xmlfile_actions filename=\"") + name + "\"/></rootnode>");
        EXPECT_EQ(Read().rfind("File name must stay inside the resources folders: ", 0), 0u);
    }
}

TEST_F(ComponentActionsTest, ReadingASlotAgainDropsItsActionsFirst)
{
    Write("Test_actions.xml", "<rootnode>" + Forcer("A", "0.5") + "</rootnode>");
    ASSERT_EQ(Read(), "");
    ASSERT_EQ(ActionCount(), 1u);
    ASSERT_EQ(Listeners("A"), 1u);
    // A slot without an actions file is no error either: the read only empties the slot's list.
    std::filesystem::remove(mFolder / "Test_actions.xml");
    EXPECT_EQ(Read(), "");
    EXPECT_EQ(ActionCount(), 0u);
    // The forcer is gone with its registrations.
    EXPECT_EQ(Listeners("A"), 0u);
}

TEST_F(ComponentActionsTest, NamesResolveToTheSlotsIds)
{
    auto slot1 = mComponent->ParameterNameResolver(1);
    auto slot2 = mComponent->ParameterNameResolver(2);
    const ParamId b = InstrumentDescBuilder(InstrumentDescBuilder::Get(mInstrument)).IdOf("B");
    // A slot's id is the instrument's id plus one million for each slot number, so slot 2 adds
    // 2000000.
    EXPECT_EQ(slot1("B"), b + 1000000u);
    EXPECT_EQ(slot2("B"), b + 2000000u);
    EXPECT_EQ(slot2("Hidden"), Id("Hidden", 2));
    // This value stands for "no such parameter", both for an unknown name and for a slot without
    // an instrument.
    EXPECT_EQ(slot2("Unknown"), 0xFFFFFFFFu);
    // Slot 0 holds no instrument here.
    EXPECT_EQ(mComponent->ParameterNameResolver(0)("B"), 0xFFFFFFFFu);
}

TEST_F(ComponentActionsTest, SampleExportDataOfAnInstrumentWithoutFile)
{
    SampleExportDescription description;
    // In no slot and no actions file: nothing, and no error.
    EXPECT_FALSE(mComponent->GetSampleExportData(12, description));
    // In no slot: read from the instrument's actions file, through its include.
    const std::string name = JuceVeloranLib::GetInstrumentName(12, true);
    ASSERT_FALSE(name.empty());
    // The file name is the instrument's name followed by "_actions.xml"; the samples manager
    // itself sits one include deeper.
    Write(name + "_actions.xml", "<rootnode><xmlfile_actions filename=\"Samples.xml\"/></rootnode>");
    Write("Samples.xml", "<rootnode><samplesmanager ignore-export-folders=\"Drafts\">"
                         "<indexer param=\"Index\" extension=\".wav;.aif\"/>"
                         "<sample param=\"Sample\" processor_param=\"Path\" export-subfolder=\"Breath\"/>"
                         "</samplesmanager></rootnode>");
    ASSERT_TRUE(mComponent->GetSampleExportData(12, description));
    // The sample element's param and processor_param go to separate lists; the indexer's param
    // "Index" is in neither.
    EXPECT_EQ(description.mSampleParams, std::vector<std::string>{"Sample"});
    EXPECT_EQ(description.mProcessorParams, std::vector<std::string>{"Path"});
    EXPECT_EQ(description.mIgnoreExportFolders, std::vector<std::string>{"Drafts"});
    EXPECT_EQ(description.mExportSubfolders, std::vector<std::string>{"Breath"});
    // A damaged file answers false without passing an error on.
    Write("Samples.xml", "<rootnode><samplesmanager><sample/></samplesmanager></rootnode>");
    EXPECT_FALSE(mComponent->GetSampleExportData(12, description));
    // Held by a slot without a samples manager: the slot's answer, no file read.
    mComponent->GetSlotRecord(2)->mInstrumentId = 12;
    EXPECT_FALSE(mComponent->GetSampleExportData(12, description));
}
} // namespace Veloran::WrapperLib
