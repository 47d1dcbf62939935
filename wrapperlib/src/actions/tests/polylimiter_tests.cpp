#include "wrapperlib/src/Params/tests/Inside.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/tests/Inside.h"
#include "wrapperlib/src/actions/tests/LimitTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace Veloran::WrapperLib::Testing
{
namespace
{
// The demo instrument's row of the instruments table.
constexpr std::int32_t kDemoInstrument = 84;
const std::vector<std::string> kVoiceItems = {"Mono", "2", "4", "8", "16"};

class PolyLimiterTest : public ::testing::Test
{
protected:
    PolyLimiterTest()
    {
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        builder.AddContinuous("PolyLimiter", 0.0f, true);
        builder.AddContinuous("PolyBudget", 0.0f, true);
        builder.AddDiscrete("Poly", kVoiceItems, 0.0f, true);
        builder.AddDiscrete("PolyVst", kVoiceItems, 0.0f);
        builder.AddDiscrete("Unison", {"1", "2", "4", "8", "16"}, 0.0f, true);
        builder.AddDiscrete("Unison2", {"2", "4", "8", "16"}, 0.0f, true);
        builder.AddDiscrete("Unison3", {"12", "16"}, 0.0f, true);
        builder.AddDiscrete("Unison0", {"0", "2"}, 0.0f, true);
        builder.AddContinuous("UnisonOn", 0.0f, true);
        builder.AddContinuous("PolyOn", 1.0f, true);
        builder.AddDiscrete("Display", {"1", "2", "4", "8", "16"}, 0.0f, true);
        builder.AddDiscrete("Output", {"1 voice", "6 voices", "12 voices"}, 0.0f, true);
        builder.AddContinuous("Level", 0.0f, true);
        builder.AddDiscrete("NoItems", {}, 0.0f, true);
        mComponent.SetSlotInstrument(0, mInstrument);
    }

    std::unique_ptr<PolyLimiter> Make(const std::string& xml, std::uint32_t fileSlot = 0)
    {
        XmlSnippet snippet(xml);
        return PolyLimiter::Create(WithElement(mComponent.Frame(fileSlot, mContext), snippet.Root()));
    }
    // A limiter of slot 0 for the demo instrument with the given attributes.
    std::unique_ptr<PolyLimiter> MakeFor(const std::string& instrumentAttributes)
    {
        return Make(R"(<poly_limiter poly_display_param="Display"><instrument name="Corvane DORER" )" +
                    instrumentAttributes + "/></poly_limiter>");
    }

    ParamId Id(const std::string& name)
    {
        return InstrumentDescBuilder(InstrumentDescBuilder::Get(mInstrument)).IdOf(name);
    }
    float Value(const std::string& name) { return mComponent.GetParamValue(Id(name)); }
    void Set(const std::string& name, float value, ChangeSource source = kChangeSourceInternal)
    {
        mComponent.performEdit(source, Id(name), ParamValue(value));
    }
    // How often the limiter re-sent or wrote the parameter.
    int OwnWrites(const PolyLimiter& limiter, const std::string& name)
    {
        int count = 0;
        for (const auto& call : mComponent.GetEditCalls())
        {
            if (call.mKind == FakeComponent::EditCall::kPerform && call.mId == Id(name) &&
                call.mSource == Inside(limiter).GetOwnChangeSource())
                ++count;
        }
        return count;
    }

    std::uint32_t mInstrument = 0;
    ReservedActionComponent mComponent;
    ActionParsingContext mContext;
};
} // namespace

TEST(PolyLimiterVoices, VoiceListsFromItemTexts)
{
    struct Case
    {
        std::vector<std::string> items;
        std::vector<std::int32_t> processorValues;
        std::vector<std::int32_t> voices;
    };
    const std::vector<Case> cases = {
        {{"Mono", "Legato", "2", "4 Voices", "Poly 8"}, {0, 1, 2, 3, 4}, {1, 1, 2, 4, 8}},
        {{"Full"}, {15}, {16}},
        {{"LEGATO 4", "MonoPoly 6", "x12y"}, {0, 1, 2}, {1, 1, 12}},
        {{"99999999999"}, {0}, {std::numeric_limits<std::int32_t>::max()}},
        // A list without processor values counts by position.
        {{"Off", "On"}, {}, {1, 2}},
        {{}, {}, {}},
    };
    for (const Case& c : cases)
    {
        ItemList items;
        items.mItems = c.items;
        items.mProcessorValues = c.processorValues;
        EXPECT_EQ(PolyLimiter::BuildVoiceList(items), c.voices) << (c.items.empty() ? "" : c.items[0]);
    }
}

TEST_F(PolyLimiterTest, CreationErrors)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(<poly_limiter><instrument max_voices="8"/></poly_limiter>)", "Attribute (name) required not defined"},
        {R"(<poly_limiter><instrument name="Nope"/></poly_limiter>)", "poly_limiter: Unknown instrument \"Nope\"."},
        {R"(<poly_limiter><instrument name=""/></poly_limiter>)", "poly_limiter: Unknown instrument \"\"."},
        {R"(<poly_limiter slot_id="7"/>)", "[PolyLimiter] slot_id out of range: 7 (slots 0 to 2)"},
        {R"(<poly_limiter slot_id="-1"/>)", "[PolyLimiter] slot_id out of range: -1 (slots 0 to 2)"},
        {R"(<poly_limiter><instrument name="Corvane DORER" max_voices="8+"/></poly_limiter>)",
         "Unexpected end of expression 8+"},
    };
    for (const auto& [xml, message] : cases)
        EXPECT_EQ(ThrownMessage([&, xml = xml] { Make(xml); }), message) << xml;
}

TEST_F(PolyLimiterTest, ReadsInstrumentRecords)
{
    mContext.mNumericConstants["VOICES"] = 16;
    mContext.mStringConstants["POLYNAME"] = "Poly";
    auto limiter = Make(R"(<poly_limiter slot_id="1+1" poly_display_param="Display">
        <instrument name="Corvane DORER" poly_off_param="PolyOn" max_voices="VOICES/2"/>
        <instrument name="Corvane DORER" poly_param="POLYNAME" poly_on_param="PolyOn" unison_param="Unison"
                    unison_on_param="UnisonOn" output_poly_param="Output" max_voices="VOICES" budget="500"/>
        <instrument name="Tarn" max_voices="4"/>
    </poly_limiter>)");
    EXPECT_EQ(limiter->GetSlotId(), 2u);
    const auto& limits = Inside(*limiter).GetInstrumentLimits();
    ASSERT_EQ(limits.size(), 2u);
    const PolyLimiter::InstrumentLimits& demo = limits.at(kDemoInstrument);
    EXPECT_EQ(demo.mPolyParam, "Poly");
    EXPECT_EQ(demo.mPolyOnParam, "PolyOn");
    EXPECT_EQ(demo.mUnisonParam, "Unison");
    EXPECT_EQ(demo.mUnisonOnParam, "UnisonOn");
    EXPECT_EQ(demo.mOutputParam, "Output");
    EXPECT_EQ(demo.mMaxVoices, 16);
    EXPECT_EQ(demo.mBudget, 500);
    // Set by the first record's poly_off_param, it stays set.
    EXPECT_TRUE(demo.mPolyOnInverted);
    EXPECT_EQ(limits.at(90).mMaxVoices, 4);
    EXPECT_EQ(Inside(*limiter).GetDisplayVoiceList(), (std::vector<std::int32_t>{1, 2, 4, 8, 16}));
}

TEST_F(PolyLimiterTest, TakesItsOwnChangeSource)
{
    auto limiter = MakeFor(R"(max_voices="8")");
    EXPECT_EQ(Inside(*limiter).GetOwnChangeSource(), 11);
    EXPECT_EQ(mComponent.TakeChangeSource(), 13u);
    auto second = MakeFor(R"(max_voices="8")");
    EXPECT_EQ(Inside(*second).GetOwnChangeSource(), 15);
}

// The display's item for a situation of the polyphony, unison and switches.
TEST_F(PolyLimiterTest, LimitsTheDisplayedPolyphony)
{
    struct Case
    {
        const char* what;
        std::string attributes;
        std::vector<std::pair<std::string, float>> values;
        float display;
        bool polyResent;
    };
    const std::vector<Case> cases = {
        {"max 8, polyphony at 16", R"(max_voices="8" poly_param="Poly")", {{"Poly", 1.0f}}, 0.75f, true},
        {"max 8, unison on at 4",
         R"(max_voices="8" poly_param="Poly" unison_param="Unison" unison_on_param="UnisonOn")",
         {{"Poly", 1.0f}, {"Unison", 0.5f}, {"UnisonOn", 1.0f}},
         0.25f,
         true},
        {"max 8, unison off at 4",
         R"(max_voices="8" poly_param="Poly" unison_param="Unison" unison_on_param="UnisonOn")",
         {{"Poly", 1.0f}, {"Unison", 0.5f}, {"UnisonOn", 0.0f}},
         0.75f,
         true},
        {"max 8, unison at 16 starting at 2",
         R"(max_voices="8" poly_param="Poly" unison_param="Unison2")",
         {{"Poly", 1.0f}, {"Unison2", 1.0f}},
         0.0f,
         true},
        {"max 8, switched unison at 16 starting at 2",
         R"(max_voices="8" poly_param="Poly" unison_param="Unison2" unison_on_param="UnisonOn")",
         {{"Poly", 1.0f}, {"Unison2", 1.0f}, {"UnisonOn", 1.0f}},
         0.0f,
         true},
        // Even its smallest unison is above the maximum: the switch turns unison off.
        {"max 8, switched unison starting at 12",
         R"(max_voices="8" poly_param="Poly" unison_param="Unison3" unison_on_param="UnisonOn")",
         {{"Poly", 1.0f}, {"Unison3", 1.0f}, {"UnisonOn", 1.0f}},
         0.75f,
         true},
        // A unison item of no voice counts as one.
        {"max 8, unison of 0 voices",
         R"(max_voices="8" poly_param="Poly" unison_param="Unison0")",
         {{"Poly", 1.0f}, {"Unison0", 0.0f}},
         0.75f,
         true},
        {"negative max is no limit", R"(max_voices="0-4" poly_param="Poly")", {{"Poly", 1.0f}}, 1.0f, true},
        {"max 0 follows the polyphony", R"(poly_param="Poly")", {{"Poly", 0.5f}}, 0.5f, true},
        {"poly on at 0.2",
         R"(poly_param="Poly" poly_on_param="PolyOn")",
         {{"Poly", 0.5f}, {"PolyOn", 0.2f}},
         0.0f,
         true},
        {"poly off at 0.2",
         R"(poly_param="Poly" poly_off_param="PolyOn")",
         {{"Poly", 0.5f}, {"PolyOn", 0.2f}},
         0.5f,
         true},
        // With an output parameter only its changes update the display.
        {"output parameter",
         R"(poly_param="Poly" output_poly_param="Output")",
         {{"Poly", 1.0f}, {"Output", 0.5f}},
         0.6f,
         true},
        {"max 8, polyphony within", R"(max_voices="8" poly_param="Poly")", {{"Poly", 0.5f}}, 0.5f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const auto& [name, value] : c.values)
            Set(name, value, kChangeSourceStoreOnly);
        Set("Display", 0.6f, kChangeSourceStoreOnly);
        auto limiter = MakeFor(c.attributes);
        mComponent.ClearEditCalls();
        limiter->SetInstrument(kDemoInstrument);
        EXPECT_FLOAT_EQ(Value("Display"), c.display);
        EXPECT_EQ(OwnWrites(*limiter, "Poly") == 1, c.polyResent);
        // The polyphony parameter is sent again as it is, not moved.
        EXPECT_FLOAT_EQ(Value("Poly"), c.values.front().second);
    }
}

TEST_F(PolyLimiterTest, FollowsChangesOfWatchedParameters)
{
    auto limiter = MakeFor(R"(max_voices="8" poly_param="Poly" unison_param="Unison" unison_on_param="UnisonOn")");
    Set("Unison", 0.5f, kChangeSourceStoreOnly);
    limiter->SetInstrument(kDemoInstrument);
    EXPECT_FLOAT_EQ(Value("Display"), 0.0f);
    Set("Poly", 1.0f, 13);
    EXPECT_FLOAT_EQ(Value("Display"), 0.75f);
    mComponent.ClearEditCalls();
    Set("UnisonOn", 1.0f, 13);
    EXPECT_FLOAT_EQ(Value("Display"), 0.25f);
    // Unison switched on: the unison switch is sent again too.
    EXPECT_EQ(OwnWrites(*limiter, "UnisonOn"), 1);
    // The same position again: nothing is re-sent.
    mComponent.ClearEditCalls();
    Set("UnisonOn", 1.0f, 13);
    EXPECT_EQ(OwnWrites(*limiter, "Poly"), 0);
    EXPECT_EQ(OwnWrites(*limiter, "Display"), 0);
}

TEST_F(PolyLimiterTest, OutputParameterDrivesTheDisplay)
{
    auto limiter = MakeFor(R"(poly_param="Poly" output_poly_param="Output")");
    limiter->SetInstrument(kDemoInstrument);
    // 12 voices: the display's last entry not above 12 is 8.
    Set("Output", 1.0f, 13);
    EXPECT_FLOAT_EQ(Value("Display"), 0.75f);
    Set("Output", 0.0f, 13);
    EXPECT_FLOAT_EQ(Value("Display"), 0.0f);
}

TEST_F(PolyLimiterTest, OwnChangeSourceIsIgnored)
{
    auto limiter = MakeFor(R"(max_voices="8" poly_param="Poly")");
    limiter->SetInstrument(kDemoInstrument);
    mComponent.ClearEditCalls();
    Set("Poly", 1.0f, Inside(*limiter).GetOwnChangeSource());
    EXPECT_EQ(mComponent.GetEditCalls().size(), 1u);
    EXPECT_FLOAT_EQ(Value("Display"), 0.0f);
}

TEST_F(PolyLimiterTest, EngineOverridesCarryTheLimitedValues)
{
    auto limiter = MakeFor(R"(max_voices="8" poly_param="Poly" unison_param="Unison" unison_on_param="UnisonOn")");
    // Before the limiter knows its parameters nothing is overridden.
    for (const auto& entry : limiter->GetEngineOverrides())
        EXPECT_FALSE(entry.mEnabled);
    limiter->SetInstrument(kDemoInstrument);
    Set("Poly", 1.0f);
    const auto overrides = limiter->GetEngineOverrides();
    EXPECT_TRUE(overrides[0].mEnabled);
    EXPECT_EQ(overrides[0].mId, Id("Poly"));
    // 16 voices asked, 8 allowed.
    EXPECT_FLOAT_EQ(overrides[0].mValue, 0.75f);
    EXPECT_FLOAT_EQ(Value("Poly"), 1.0f);
    EXPECT_TRUE(overrides[1].mEnabled);
    EXPECT_EQ(overrides[1].mId, Id("Unison"));
    EXPECT_TRUE(overrides[2].mEnabled);
    EXPECT_EQ(overrides[2].mId, Id("UnisonOn"));
    EXPECT_FLOAT_EQ(overrides[2].mValue, 0.0f);
}

// Without a usable polyphony parameter no update computes the unison values:
// the engine must get the parameters' own values, not a stale or zero one.
TEST_F(PolyLimiterTest, NoUnisonOverrideWithoutPolyphonyParameter)
{
    constexpr std::int32_t kTarn = 90;
    for (const std::string poly : {"", R"(poly_param="Level")", R"(poly_param="Missing")"})
    {
        SCOPED_TRACE(poly);
        Set("Unison", 0.0f, kChangeSourceStoreOnly);
        Set("UnisonOn", 0.0f, kChangeSourceStoreOnly);
        auto limiter = Make(R"(<poly_limiter poly_display_param="Display">
            <instrument name="Corvane DORER" max_voices="8" poly_param="Poly" unison_param="Unison"
                        unison_on_param="UnisonOn"/>
            <instrument name="Tarn" max_voices="8" unison_param="Unison" unison_on_param="UnisonOn" )" +
                            poly + "/></poly_limiter>");
        // A previous instrument leaves its computed values behind.
        limiter->SetInstrument(kDemoInstrument);
        Set("UnisonOn", 1.0f);
        Set("Unison", 0.5f);
        EXPECT_TRUE(limiter->GetEngineOverrides()[1].mEnabled);

        limiter->SetInstrument(kTarn);
        Set("Unison", 0.9f);
        Set("UnisonOn", 0.0f);
        for (const auto& entry : limiter->GetEngineOverrides())
            EXPECT_FALSE(entry.mEnabled);
        EXPECT_FLOAT_EQ(Value("Unison"), 0.9f);

        // Back on an instrument with a polyphony parameter, its update sets them again.
        limiter->SetInstrument(kDemoInstrument);
        const auto overrides = limiter->GetEngineOverrides();
        EXPECT_TRUE(overrides[1].mEnabled);
        EXPECT_FLOAT_EQ(overrides[1].mValue, 0.9f);
        EXPECT_TRUE(overrides[2].mEnabled);
        EXPECT_FLOAT_EQ(overrides[2].mValue, 0.0f);
    }
}

TEST_F(PolyLimiterTest, WithoutPolyphonyParameterPassesTheLimits)
{
    auto limiter = MakeFor(R"(max_voices="64" budget="500")");
    limiter->SetInstrument(kDemoInstrument);
    EXPECT_FLOAT_EQ(Value("PolyLimiter"), 0.125f);
    EXPECT_FLOAT_EQ(Value("PolyBudget"), 0.5f);
    EXPECT_FLOAT_EQ(Value("Display"), 1.0f);
    EXPECT_EQ(Inside(*limiter).GetMaxVoices(), 64);

    // An instrument without record keeps the last maximum.
    Set("PolyLimiter", 0.0f, kChangeSourceStoreOnly);
    limiter->SetInstrument(85);
    EXPECT_EQ(Inside(*limiter).GetCurrentInstrument(), 85);
    EXPECT_FLOAT_EQ(Value("PolyLimiter"), 0.125f);
}

TEST_F(PolyLimiterTest, NonDiscreteOrEmptyPolyphonyParameterIsIgnored)
{
    for (const std::string name : {"Level", "NoItems", "Missing"})
    {
        SCOPED_TRACE(name);
        auto limiter = MakeFor(R"(max_voices="32" poly_param=")" + name + "\"");
        Set("PolyLimiter", 0.0f, kChangeSourceStoreOnly);
        limiter->SetInstrument(kDemoInstrument);
        EXPECT_TRUE(Inside(*limiter).GetPolyVoiceList().empty());
        EXPECT_FLOAT_EQ(Value("PolyLimiter"), 32.0f / 512.0f);
    }
}

TEST_F(PolyLimiterTest, HostVisiblePolyphonyOfSlotZeroIsRefused)
{
    auto limiter = MakeFor(R"(max_voices="8" poly_param="PolyVst")");
    EXPECT_EQ(ThrownMessage([&] { limiter->SetInstrument(kDemoInstrument); }),
              "PolyLimiter must be used with internal parameters only param:PolyVst");
}

TEST_F(PolyLimiterTest, UnregisterStopsListening)
{
    auto limiter = MakeFor(R"(max_voices="8" poly_param="Poly" unison_param="Unison" poly_on_param="PolyOn")");
    limiter->SetInstrument(kDemoInstrument);
    EXPECT_GT(Inside(static_cast<const Veloran::WrapperLib::IParamListener&>(*limiter)).GetNbRegistrations(), 0u);
    limiter->SetInstrument(0);
    EXPECT_EQ(Inside(static_cast<const Veloran::WrapperLib::IParamListener&>(*limiter)).GetNbRegistrations(), 0u);
    mComponent.ClearEditCalls();
    Set("Poly", 1.0f, 13);
    Set("Unison", 1.0f, 13);
    EXPECT_EQ(mComponent.GetEditCalls().size(), 2u);
    // Set up again, then destroyed: no registration is left behind.
    limiter->SetInstrument(kDemoInstrument);
    limiter.reset();
    mComponent.ClearEditCalls();
    Set("Poly", 1.0f, 13);
    EXPECT_EQ(mComponent.GetEditCalls().size(), 1u);
}

TEST_F(PolyLimiterTest, TheReaderKeepsTheFirstLimiterOfASlot)
{
    XmlSnippet snippet(R"(<rootnode>
        <poly_limiter><instrument name="Corvane DORER" max_voices="8"/></poly_limiter>
        <poly_limiter><instrument name="Corvane DORER" max_voices="4"/></poly_limiter>
        <poly_limiter slot_id="1"><instrument name="Corvane DORER" max_voices="2"/></poly_limiter>
    </rootnode>)");
    ActionFileParsingHelper::ReadActionElements(snippet.Root(), mComponent.Frame(0, mContext));
    SlotRecord& slot0 = *mComponent.GetSlotRecord(0);
    SlotRecord& slot1 = *mComponent.GetSlotRecord(1);
    EXPECT_TRUE(slot0.mActions.empty());
    ASSERT_NE(slot0.mPolyLimiter, nullptr);
    EXPECT_EQ(Inside(*slot0.mPolyLimiter).GetInstrumentLimits().at(kDemoInstrument).mMaxVoices, 8);
    ASSERT_NE(slot1.mPolyLimiter, nullptr);
    EXPECT_EQ(slot1.mPolyLimiter->GetSlotId(), 1u);
    EXPECT_EQ(Inside(*slot1.mPolyLimiter).GetInstrumentLimits().at(kDemoInstrument).mMaxVoices, 2);
}

// Read with a set prepared in the alternate table, a limiter still goes to
// the live record of the slot it names: the swap leaves limiters in place.
TEST_F(PolyLimiterTest, ALimiterReadWithTheAlternateSetServesTheLiveRecord)
{
    const struct
    {
        const char* mElement;
        std::uint32_t mSlot;
    } cases[] = {
        {R"(<poly_limiter><instrument name="Corvane DORER" max_voices="8"/></poly_limiter>)", 0},
        {R"(<poly_limiter slot_id="1"><instrument name="Corvane DORER" max_voices="2"/></poly_limiter>)", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mElement);
        SlotRecord alternate;
        ActionCreation frame = mComponent.Frame(0, mContext);
        frame.mSlotRecord = &alternate;
        XmlSnippet snippet(std::string("<rootnode>") + c.mElement + "</rootnode>");
        ActionFileParsingHelper::ReadActionElements(snippet.Root(), frame);
        EXPECT_EQ(alternate.mPolyLimiter, nullptr);
        SlotRecord& live = *mComponent.GetSlotRecord(c.mSlot);
        ASSERT_NE(live.mPolyLimiter, nullptr);
        EXPECT_EQ(live.mPolyLimiter->GetSlotId(), c.mSlot);
        live.mPolyLimiter.reset();
    }
}

TEST_F(PolyLimiterTest, LimiterOfAnotherSlotResolvesThere)
{
    const std::uint32_t other = InstrumentDescBuilder::CreateInstrument();
    InstrumentDescBuilder builder(InstrumentDescBuilder::Get(other));
    builder.AddContinuous("Spacer", 0.0f, true);
    builder.AddDiscrete("Poly", kVoiceItems, 1.0f);
    builder.AddContinuous("PolyLimiter", 0.0f, true);
    mComponent.SetSlotInstrument(1, other);
    auto limiter = Make(R"(<poly_limiter slot_id="1" poly_display_param="Display">
        <instrument name="Corvane DORER" max_voices="4" poly_param="Poly"/></poly_limiter>)");
    // Outside slot 0 a host-visible polyphony parameter is accepted.
    limiter->SetInstrument(kDemoInstrument);
    const ParamId slot1Poly = InstrumentDescBuilder(InstrumentDescBuilder::Get(other)).IdOf("Poly", 1);
    EXPECT_TRUE(limiter->FindNotifier(slot1Poly) != nullptr);
    // 16 voices limited to 4; the display of slot 0 shows it.
    EXPECT_FLOAT_EQ(Value("Display"), 0.5f);
}
} // namespace Veloran::WrapperLib::Testing
