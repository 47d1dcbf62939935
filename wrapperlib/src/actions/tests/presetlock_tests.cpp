/*
 * Exercises the preset lock and the customisable preset parameter against a fake component. The
 * fixture puts one instrument in slot 0, the actions are built from small XML texts, and edits
 * then reach them through performEdit: plain edits, edits with another change source, or a preset
 * load that raises a loading flag. Results are read back as parameter values, as the fake's list
 * of edit calls and as inner state opened by Inside. Order matters: an action reacts to edits made
 * after its creation, and the edit list is cleared just before the step whose writes are counted.
 */
#include "wrapperlib/src/actions/CustomablePresetParam.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/actions/tests/Inside.h"
#include "wrapperlib/src/actions/tests/LimitTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Veloran::Inside;

namespace Veloran::WrapperLib::Testing
{
namespace
{
// Slot 0 holds: Lock and the lockable Cutoff, Drive (continuous), a data
// parameter Blob; Preset (4 items, the last one "Custom"), Preset2 (2 items)
// and the continuous Amount and Tone for the customisable preset.
class PresetActionTest : public ::testing::Test
{
protected:
    PresetActionTest()
    {
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        builder.AddContinuous("Lock", 0.0f);
        // The defaults of Cutoff and Drive are part of the expectations: a test that never sets
        // Drive expects the lock to remember 0.2 for it, and a preset load that writes 0.2 again
        // leaves nothing to restore.
        builder.AddContinuous("Cutoff", 0.1f);
        builder.AddContinuous("Drive", 0.2f);
        builder.AddData("Blob", {1, 2, 3});
        builder.AddDiscrete("Preset", {"Soft", "Hard", "Wide", "Custom"}, 0.0f);
        builder.AddDiscrete("Preset2", {"One", "Custom"}, 0.0f);
        builder.AddContinuous("Amount", 0.0f);
        builder.AddContinuous("Tone", 0.0f);
        builder.AddContinuous("CustomLock", 0.0f);
        mComponent.SetSlotInstrument(0, mInstrument);
        // kLockXml names its lock parameter through this constant, so creation with it depends on
        // "LOCKNAME" being replaced by "Lock". Without the entry the name would match no
        // parameter.
        mContext.mStringConstants["LOCKNAME"] = "Lock";
    }

    ActionCreation Creation(const XmlSnippet& snippet)
    {
        return WithElement(mComponent.Frame(0, mContext), snippet.Root());
    }
    // The parsed XML is a local that dies on return, so a lock has to take what it needs from the
    // element while Create runs. MakeCustom works the same way.
    std::unique_ptr<PresetParametersLock> MakeLock(const std::string& xml)
    {
        XmlSnippet snippet(xml);
        return PresetParametersLock::Create(Creation(snippet));
    }
    std::unique_ptr<CustomablePresetParam> MakeCustom(const std::string& xml)
    {
        XmlSnippet snippet(xml);
        return CustomablePresetParam::Create(Creation(snippet));
    }

    // Looks the id up by name at each call, so the tests don't depend on the order in which the
    // constructor adds the parameters.
    ParamId Id(const std::string& name)
    {
        return InstrumentDescBuilder(InstrumentDescBuilder::Get(mInstrument)).IdOf(name);
    }
    float Value(const std::string& name) { return mComponent.GetParamValue(Id(name)); }
    // Edits go out with source 13 unless a test says otherwise. The lock learns from this source
    // and the customisable preset reacts to it, as long as no loading flag is up.
    void Set(const std::string& name, float value, ChangeSource source = 13)
    {
        mComponent.performEdit(source, Id(name), ParamValue(value));
    }
    // A preset load as the preset manager makes it: the values arrive while
    // the component says a preset is loading.
    void LoadPreset(const std::vector<std::pair<std::string, float>>& values)
    {
        // The flag has to be up before the first value arrives and down after the last. Left up,
        // later calls of Set would still count as part of the load and teach the lock nothing.
        mComponent.mLoadingPreset = true;
        for (const auto& [name, value] : values)
            Set(name, value, kChangeSourceInternal);
        mComponent.mLoadingPreset = false;
    }
    // The values written to a parameter, in order.
    std::vector<float> WritesTo(const std::string& name)
    {
        // The list holds the test's own calls of Set as well as the writes an action makes in
        // answer, so callers clear it first. Values are read as floats, which rules out the data
        // parameter Blob.
        std::vector<float> writes;
        for (const auto& call : mComponent.GetEditCalls())
        {
            if (call.mKind == FakeComponent::EditCall::kPerform && call.mId == Id(name))
                writes.push_back(call.mValue.GetFloat());
        }
        return writes;
    }

    std::uint32_t mInstrument = 0;
    // The actions are locals of the test bodies and so are destroyed before this component, on
    // which the customisable preset listens.
    ReservedActionComponent mComponent;
    ActionParsingContext mContext;
};

const char* const kLockXml = R"(<preset_parameters_lock lock="LOCKNAME">
    <param name="Cutoff"/><param name="Drive"/><other name="Nothing"/><param name="Cutoff"/>
</preset_parameters_lock>)";

// Each preset node belongs to the item at the same position, and its values go to the param nodes
// in their order: choosing "Hard" writes Amount 0.3 and Tone 0.4. Four items need three nodes,
// since the last item is the custom one. The space and the doubled comma are there on purpose;
// "0.5,,0.6" still counts as two values.
const char* const kCustomXml = R"(<customablepresetparam>
    <preset_param name="Preset"/>
    <param name="Amount"/><param name="Tone"/>
    <preset values="0.1,0.2"/><preset values="0.3, 0.4"/><preset values="0.5,,0.6"/>
</customablepresetparam>)";
} // namespace

// ---- Preset parameter lock ----------------------------------------------

TEST_F(PresetActionTest, LockCreationErrors)
{
    // Each text breaks one rule. "Blob" does exist in the instrument but holds data, so it gets
    // past the lookup and fails on its type; messages about a lockable parameter end with its
    // name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(<preset_parameters_lock/>)", "Attribute (lock) required not defined"},
        {R"(<preset_parameters_lock lock="Nothing"/>)", "[PresetParametersLock] Lock parameter not found"},
        {R"(<preset_parameters_lock lock="Lock"><param name="Gone"/></preset_parameters_lock>)",
         "[PresetParametersLock] Lockable parameter not found: Gone"},
        {R"(<preset_parameters_lock lock="Lock"><param name="Blob"/></preset_parameters_lock>)",
         "[PresetParametersLock] Lockable parameters must be floats: Blob"},
        {R"(<preset_parameters_lock lock="Lock"><param/></preset_parameters_lock>)",
         "Attribute (name) required not defined"},
    };
    // The copy in the capture is needed because a lambda can't capture a structured binding before
    // C++20.
    for (const auto& [xml, message] : cases)
        EXPECT_EQ(ThrownMessage([&, xml = xml] { MakeLock(xml); }), message) << xml;
}

TEST_F(PresetActionTest, LockRemembersTheValuesAtCreation)
{
    // Changed before the lock exists, so that remembering 0.6 proves creation reads the current
    // value and not the default 0.1.
    Set("Cutoff", 0.6f);
    auto lock = MakeLock(kLockXml);
    EXPECT_EQ(Inside(*lock).GetLockId(), Id("Lock"));
    // Cutoff listed twice keeps one entry; "other" children are ignored.
    ASSERT_EQ(Inside(*lock).GetRememberedValues().size(), 2u);
    EXPECT_FLOAT_EQ(Inside(*lock).GetRememberedValues().at(Id("Cutoff")), 0.6f);
    EXPECT_FLOAT_EQ(Inside(*lock).GetRememberedValues().at(Id("Drive")), 0.2f);
}

TEST_F(PresetActionTest, LockedParameterKeepsTheUserValueThroughAPresetLoad)
{
    // The order carries the test: the edit to 0.3 is learnt, the load of 0.8 is not, and the lock
    // is switched on only afterwards. ApplyLock then finds 0.8 where it remembers 0.3 and writes
    // 0.3 back. Drive was loaded with the value it already had, so it needs no write.
    auto lock = MakeLock(kLockXml);
    Set("Cutoff", 0.3f);
    LoadPreset({{"Cutoff", 0.8f}, {"Drive", 0.2f}});
    Set("Lock", 1.0f);
    // Cleared after the Lock parameter itself was set, or that write would be counted with the
    // restoring one.
    mComponent.ClearEditCalls();
    EXPECT_TRUE(lock->ApplyLock());
    EXPECT_FLOAT_EQ(Value("Cutoff"), 0.3f);
    // The restoring write must leave the remembered value alone, so a later preset load can be
    // undone in the same way.
    EXPECT_FLOAT_EQ(Inside(*lock).GetRememberedValues().at(Id("Cutoff")), 0.3f);
    // Only the changed parameter is written, silently, and reported modified.
    ASSERT_EQ(mComponent.GetEditCalls().size(), 1u);
    EXPECT_EQ(mComponent.GetEditCalls()[0].mSource, kChangeSourceStoreOnly);
    EXPECT_EQ(mComponent.mPresetManager.mReportedModifications, 1);
    // Nothing left to restore.
    EXPECT_FALSE(lock->ApplyLock());
}

TEST_F(PresetActionTest, LockOffOrAtHalfRestoresNothing)
{
    auto lock = MakeLock(kLockXml);
    Set("Cutoff", 0.3f);
    LoadPreset({{"Cutoff", 0.8f}});
    // The lock holds strictly above one half: exactly 0.5 still counts as off. This differs from
    // the lock parameter of the customisable preset, which is on at 0.5.
    for (const float lockValue : {0.0f, 0.5f})
    {
        Set("Lock", lockValue);
        EXPECT_FALSE(lock->ApplyLock()) << lockValue;
        EXPECT_FLOAT_EQ(Value("Cutoff"), 0.8f) << lockValue;
        // Learning doesn't depend on the lock being on: 0.3 was remembered with the lock off and
        // stays so, ready for when it is switched on.
        EXPECT_FLOAT_EQ(Inside(*lock).GetRememberedValues().at(Id("Cutoff")), 0.3f) << lockValue;
    }
    EXPECT_EQ(mComponent.mPresetManager.mReportedModifications, 0);
}

TEST_F(PresetActionTest, LockLearnsOnlyFromUserChanges)
{
    struct Case
    {
        const char* what;
        std::function<void(ReservedActionComponent&, bool)> set;
        ChangeSource source;
    };
    // The first four cases raise one flag each and use a source the lock would otherwise learn
    // from, so the flag alone has to stop it. The view being built is in slot 2 although the lock
    // belongs to slot 0: a flag in another slot counts too.
    const std::vector<Case> cases = {
        {"preset manager loading", [](ReservedActionComponent& c, bool on) { c.mPresetManager.mLoadingPreset = on; },
         13},
        {"component loading", [](ReservedActionComponent& c, bool on) { c.mLoadingPreset = on; }, 13},
        {"host state", [](ReservedActionComponent& c, bool on) { c.mSettingStateFromPresetData = on; }, 13},
        {"slot 2 view built", [](ReservedActionComponent& c, bool on) { c.mSlotRecords[2].mGuiBuilding = on; }, 13},
        // Not a preset or state change: a shown value is learnt.
        {"show only", [](ReservedActionComponent&, bool) {}, kChangeSourceShowOnly},
    };
    auto lock = MakeLock(kLockXml);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // With all flags down this value is learnt, which gives each case the same start. The 0.9
        // written next then shows whether the case let the lock learn.
        Set("Cutoff", 0.25f);
        c.set(mComponent, true);
        Set("Cutoff", 0.9f, c.source);
        c.set(mComponent, false);
        const float expected = c.source == kChangeSourceShowOnly ? 0.9f : 0.25f;
        EXPECT_FLOAT_EQ(Inside(*lock).GetRememberedValues().at(Id("Cutoff")), expected);
    }
}

TEST_F(PresetActionTest, LockStoredByTheActionFileReader)
{
    // The loop takes in both ends: IDX becomes 0 and then 1, "NIDX" becomes N0 and N1, and the
    // string constants turn these into Cutoff and Drive. Two remembered values show that both
    // rounds ran.
    XmlSnippet snippet(R"(<rootnode><preset_parameters_lock lock="Lock">
        <for src="IDX" from="0" to="1"><param name="NIDX"/></for>
    </preset_parameters_lock></rootnode>)");
    mContext.mStringConstants["N0"] = "Cutoff";
    mContext.mStringConstants["N1"] = "Drive";
    ActionFileParsingHelper::ReadActionElements(snippet.Root(), mComponent.Frame(0, mContext));
    SlotRecord& record = *mComponent.GetSlotRecord(0);
    // The reader keeps locks in a list of their own, apart from the actions of the slot.
    EXPECT_TRUE(record.mActions.empty());
    ASSERT_EQ(record.mPresetLocks.size(), 1u);
    EXPECT_EQ(Inside(*record.mPresetLocks[0]).GetRememberedValues().size(), 2u);
}

// ---- Customisable preset parameter --------------------------------------

TEST(CustomablePresetValues, SplitsAtCommasWithoutTheLocale)
{
    // Empty pieces between commas are dropped, while a piece that is no number, such as "abc",
    // still yields 0 and so keeps its place. Text after a number is ignored, and a leading space
    // or plus sign is accepted.
    const std::vector<std::pair<std::string, std::vector<float>>> cases = {
        {"0.5,,1", {0.5f, 1.0f}},
        {",,,", {}},
        {"", {}},
        {" 2.5", {2.5f}},
        {"abc,0.25", {0.0f, 0.25f}},
        {"1e3", {1000.0f}},
        {"+0.75,-1", {0.75f, -1.0f}},
        {"0.5x", {0.5f}},
    };
    for (const auto& [text, expected] : cases)
    {
        SCOPED_TRACE(text);
        const std::vector<float> values = CustomablePresetParam::ParseValues(text);
        // Stops the test on a wrong count, so the loop below can't index past the end of the
        // expected values.
        ASSERT_EQ(values.size(), expected.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_FLOAT_EQ(values[i], expected[i]);
    }
}

TEST_F(PresetActionTest, CustomCreationErrors)
{
    // One message serves for too few and for too many values: two values for one parameter and a
    // preset node without values both give it.
    const std::string kTooFewValues = "[CustomablePresetParam] not enough or too many values given in preset node "
                                      "according to the number of affected parameter given";
    // An unknown preset_param name gives the same message as none at all, even when a valid one
    // stands before it. In the last case Preset has four items and so needs three preset nodes,
    // but gets two.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(<customablepresetparam/>)", "[CustomablePresetParam] should declare one preset_param node"},
        {R"(<customablepresetparam><preset_param name="Nothing"/></customablepresetparam>)",
         "[CustomablePresetParam] should declare one preset_param node"},
        {R"(<customablepresetparam><preset_param name="Preset"/><preset_param name="Nothing"/></customablepresetparam>)",
         "[CustomablePresetParam] should declare one preset_param node"},
        {R"(<customablepresetparam><preset_param/></customablepresetparam>)", "Attribute (name) required not defined"},
        {R"(<customablepresetparam><preset_param name="Preset"/><param name="Gone"/></customablepresetparam>)",
         "[CustomablePresetParam] affected parameter not found: Gone"},
        {R"(<customablepresetparam><preset_param name="Preset"/><param name="Amount"/>
            <preset values="0.1,0.2"/></customablepresetparam>)",
         kTooFewValues},
        {R"(<customablepresetparam><preset_param name="Preset"/><param name="Amount"/>
            <preset/></customablepresetparam>)",
         kTooFewValues},
        {R"(<customablepresetparam><preset_param name="Amount"/></customablepresetparam>)",
         "[CustomablePresetParam] preset param must be discrete"},
        {R"(<customablepresetparam><preset_param name="Preset"/><param name="Amount"/>
            <preset values="1"/><preset values="1"/></customablepresetparam>)",
         "[CustomablePresetParam] not enough preset nodes were given"},
    };
    for (const auto& [xml, message] : cases)
        EXPECT_EQ(ThrownMessage([&, xml = xml] { MakeCustom(xml); }), message) << xml;
}

TEST_F(PresetActionTest, CustomFailedCreationLeavesNoListener)
{
    // The message isn't looked at here; ThrownMessage serves to take the exception. One preset
    // node is too few for the four items of Preset, so creation fails.
    ThrownMessage([&] {
        MakeCustom(R"(<customablepresetparam><preset_param name="Preset"/><param name="Amount"/>
            <preset values="1"/></customablepresetparam>)");
    });
    Set("Amount", 0.7f);
    mComponent.ClearEditCalls();
    Set("Preset", 0.0f);
    // The one call is the test's own Set. A listener left behind by the failed creation could
    // answer it with writes to Amount.
    EXPECT_EQ(mComponent.GetEditCalls().size(), 1u);
}

TEST_F(PresetActionTest, CustomPresetItemsWriteTheirSets)
{
    auto custom = MakeCustom(kCustomXml);
    EXPECT_EQ(Inside(*custom).GetNbItems(), 4u);
    struct Case
    {
        float preset;
        float amount;
        float tone;
    };
    // Items 0 to 2 have sets; item 3 (from 0.75 on) recalls the custom values, zeros so far.
    const std::vector<Case> cases = {
        {0.0f, 0.1f, 0.2f}, {0.3f, 0.3f, 0.4f}, {0.74f, 0.5f, 0.6f}, {1.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.6f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.preset);
        Set("Preset", c.preset);
        EXPECT_FLOAT_EQ(Value("Amount"), c.amount);
        EXPECT_FLOAT_EQ(Value("Tone"), c.tone);
        // Preset keeps the exact value written, such as 0.74. It also shows that the set's own
        // writes to Amount and Tone are not taken for edits, which would have moved Preset to the
        // custom item.
        EXPECT_FLOAT_EQ(Value("Preset"), c.preset);
    }
}

TEST_F(PresetActionTest, EditingAnAffectedParameterSelectsTheCustomItem)
{
    auto custom = MakeCustom(kCustomXml);
    Set("Preset", 0.3f);
    mComponent.ClearEditCalls();
    // Source 15 differs from the default of Set, so the check further down can tell a source
    // passed on from a fixed one.
    Set("Amount", 0.9f, 15);
    EXPECT_FLOAT_EQ(Value("Preset"), 1.0f);
    EXPECT_FLOAT_EQ(Value("Amount"), 0.9f);
    EXPECT_FLOAT_EQ(Value("Tone"), 0.4f);
    // The custom values are a picture of the whole group at the time of the edit: Amount as
    // edited, and Tone with the 0.4 that item 1 had written.
    ASSERT_EQ(Inside(*custom).GetCustomValues().size(), 2u);
    EXPECT_FLOAT_EQ(Inside(*custom).GetCustomValues()[0], 0.9f);
    EXPECT_FLOAT_EQ(Inside(*custom).GetCustomValues()[1], 0.4f);
    // The switch to the custom item carries the edit's change source.
    for (const auto& call : mComponent.GetEditCalls())
        EXPECT_EQ(call.mSource, 15);
    EXPECT_EQ(WritesTo("Preset"), std::vector<float>{1.0f});

    // Back on a preset item and then on the custom item: the values come back.
    Set("Preset", 0.0f);
    EXPECT_FLOAT_EQ(Value("Amount"), 0.1f);
    Set("Preset", 1.0f);
    EXPECT_FLOAT_EQ(Value("Amount"), 0.9f);
    EXPECT_FLOAT_EQ(Value("Tone"), 0.4f);
}

// With no-recall an edit still moves the preset parameter to its custom item, but the values
// aren't kept, and choosing that item later writes nothing. Amount therefore stays at the 0.25 of
// item 0 instead of going back to 0.6.
TEST_F(PresetActionTest, NoRecallNeitherRemembersNorRecalls)
{
    auto custom = MakeCustom(R"(<customablepresetparam no-recall="1">
        <preset_param name="Preset2"/><param name="Amount"/><preset values="0.25"/>
    </customablepresetparam>)");
    Set("Amount", 0.6f);
    EXPECT_FLOAT_EQ(Value("Preset2"), 1.0f);
    EXPECT_FLOAT_EQ(Inside(*custom).GetCustomValues()[0], 0.0f);
    Set("Preset2", 0.0f);
    EXPECT_FLOAT_EQ(Value("Amount"), 0.25f);
    mComponent.ClearEditCalls();
    Set("Preset2", 1.0f);
    EXPECT_TRUE(WritesTo("Amount").empty());
    EXPECT_FLOAT_EQ(Value("Amount"), 0.25f);
}

TEST_F(PresetActionTest, NoRecallAcceptsANumericConstant)
{
    // The attribute holds a name here, so it has to be looked up among the numeric constants
    // before it is read as a switch.
    mContext.mNumericConstants["RECALL_OFF"] = 1.0;
    auto custom = MakeCustom(R"(<customablepresetparam no-recall="RECALL_OFF">
        <preset_param name="Preset2"/><param name="Amount"/><preset values="0.25"/>
    </customablepresetparam>)");
    EXPECT_TRUE(Inside(*custom).GetSettings().mNoRecall);
}

TEST_F(PresetActionTest, LockParameterFreezesTheGroup)
{
    auto custom = MakeCustom(R"(<customablepresetparam>
        <preset_param name="Preset"/><param name="Amount"/><param name="Tone"/>
        <lock_param name="CustomLock"/>
        <preset values="0.1,0.2"/><preset values="0.3,0.4"/><preset values="0.5,0.6"/>
    </customablepresetparam>)");
    // This lock is on from 0.5 upwards and off at 0.49. While it is on, choosing an item writes
    // none of the group's parameters.
    Set("CustomLock", 0.5f);
    EXPECT_TRUE(Inside(*custom).IsLocked());
    Set("Amount", 0.7f, kChangeSourceStoreOnly);
    mComponent.ClearEditCalls();
    Set("Preset", 0.3f);
    EXPECT_TRUE(WritesTo("Amount").empty());
    EXPECT_TRUE(WritesTo("Tone").empty());
    // Editing the group still selects the custom item.
    Set("Tone", 0.8f);
    EXPECT_FLOAT_EQ(Value("Preset"), 1.0f);
    Set("CustomLock", 0.49f);
    EXPECT_FALSE(Inside(*custom).IsLocked());
    // Item 1 writes its set again once the lock is off, with no new creation needed.
    Set("Preset", 0.3f);
    EXPECT_FLOAT_EQ(Value("Amount"), 0.3f);
}

// An unknown lock name is tolerated and leaves the group without a lock, whereas an unknown
// affected parameter makes creation fail.
TEST_F(PresetActionTest, UnknownLockParameterLeavesNoLock)
{
    auto custom = MakeCustom(R"(<customablepresetparam>
        <preset_param name="Preset2"/><param name="Amount"/><lock_param name="Missing"/><preset values="0.25"/>
    </customablepresetparam>)");
    EXPECT_EQ(Inside(*custom).GetSettings().mLockParam, CustomablePresetParam::kNoParam);
}

TEST_F(PresetActionTest, PresetLoadsClearTheCustomValues)
{
    auto custom = MakeCustom(kCustomXml);
    // The edit selects the custom item and fills the custom values, so there is something for the
    // load to clear.
    Set("Amount", 0.9f);
    EXPECT_FLOAT_EQ(Inside(*custom).GetCustomValues()[0], 0.9f);
    LoadPreset({{"Preset", 0.0f}, {"Amount", 0.1f}});
    EXPECT_FLOAT_EQ(Inside(*custom).GetCustomValues()[0], 0.0f);
    // The loaded preset's values were not overwritten by a set.
    EXPECT_FLOAT_EQ(Value("Amount"), 0.1f);
    // Amount was written after Preset during the load. Taken for a user edit, it would have moved
    // Preset to 1.0.
    EXPECT_FLOAT_EQ(Value("Preset"), 0.0f);
}

TEST_F(PresetActionTest, CustomDestroyedStopsListening)
{
    auto custom = MakeCustom(kCustomXml);
    // Item 0 would write 0.1 to Amount, so the 0.0 found afterwards means that nothing listened
    // any more.
    custom.reset();
    Set("Preset", 0.0f);
    EXPECT_FLOAT_EQ(Value("Amount"), 0.0f);
}
} // namespace Veloran::WrapperLib::Testing
