/*
 * Checks three actions that write parameters in answer to parameter changes: one holds its
 * parameters at a fixed value, one keeps a group equal, and one ties a target to the proxy that a
 * selector picks. They share a fixture whose fake component records edits and passes them on to
 * the registered actions. A test creates an action from XML, edits a parameter through Set, then
 * looks at the values and at the order and change source of the recorded calls. Call counts matter
 * as much as values, because an action hears its own writes and must not answer them endlessly.
 */
#include "wrapperlib/src/Params/tests/Inside.h"
#include "wrapperlib/src/actions/DiscreteParamSwapper.h"
#include "wrapperlib/src/actions/ParamForcer.h"
#include "wrapperlib/src/actions/ProxyParam.h"
#include "wrapperlib/src/actions/tests/ActLinkTestSupport.h"
#include "wrapperlib/src/actions/tests/Inside.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

using Veloran::Inside;

namespace Veloran::WrapperLib::Testing
{
namespace
{
// Actions are locals of the tests, so they go before the component they are registered with.
class ForcingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        // The last argument decides whether a parameter counts as internal. E, F, T and XV get
        // false, and the proxy and swapper tests are refused when two such parameters meet in one
        // group.
        builder.AddContinuous("P", 0.0f, true);
        builder.AddContinuous("Q", 0.0f, true);
        builder.AddContinuous("E", 0.0f, false);
        builder.AddContinuous("F", 0.0f, false);
        builder.AddContinuous("I1", 0.0f, true);
        builder.AddContinuous("I2", 0.0f, true);
        // Three items, so a swapper on SEL needs exactly three proxies.
        builder.AddDiscrete("SEL", {"one", "two", "three"}, 0.0f, true);
        builder.AddContinuous("T", 0.0f, false);
        for (const char* name : {"X0", "X1", "X2"})
            builder.AddContinuous(name, 0.0f, true);
        builder.AddContinuous("XV", 0.0f, false);
        // Holds data instead of a number and serves as a target whose value can't be read.
        builder.AddData("DATA", {1, 2, 3});
        mComponent.SetSlotInstrument(0, mInstrument);
    }

    // The snippet is stored because the returned creation works on its element, which must still
    // be there when Create runs.
    ActionCreation Creation(const std::string& xml)
    {
        mSnippets.push_back(std::make_unique<XmlSnippet>(xml));
        return WithElement(mComponent.Frame(0, mContext), mSnippets.back()->First());
    }
    ParamId Id(const std::string& name) { return mComponent.Resolver(0)(name); }
    // The edit is recorded like the writes it causes, so it is the first call after
    // ClearEditCalls. Source 1 sets a value without the actions reacting.
    void Set(const std::string& name, float value, ChangeSource source = 13)
    {
        mComponent.performEdit(source, Id(name), ParamValue(value));
    }
    float Get(const std::string& name) { return mComponent.GetParamValue(Id(name)); }

    FakeActionComponent mComponent;
    ActionParsingContext mContext;
    std::vector<std::unique_ptr<XmlSnippet>> mSnippets;
    std::uint32_t mInstrument = 0;
};

// The order of the proxies is the order of the selector's items: item 0 belongs to X0, item 2 to
// X2.
constexpr const char* kSwapper = R"(<discrete_param_swapper selector_param="SEL" target_param="T">
    <proxy_param title="X0"/><proxy_param title="X1"/><proxy_param title="X2"/>
  </discrete_param_swapper>)";
} // namespace

// ---- ParamForcer ---------------------------------------------------------

TEST_F(ForcingTest, ForcerWritesItsValueBackWithTheChangesSource)
{
    auto action = ParamForcer::Create(
        Creation(R"(<param_forcer val="0.5"><multiple_params param="P"/><multiple_params param="Q"/></param_forcer>)"));
    // Nothing is written at creation.
    EXPECT_FLOAT_EQ(Get("P"), 0.0f);
    mComponent.ClearEditCalls();
    Set("P", 0.8f, 13);
    EXPECT_FLOAT_EQ(Get("P"), 0.5f);
    const auto performs = PerformCalls(mComponent);
    // The edit to 0.8 and one write back to 0.5. The forcer's own write reaches it again as a
    // change and must not lead to a third call.
    ASSERT_EQ(performs.size(), 2u);
    EXPECT_EQ(performs[1].mSource, 13);
    EXPECT_EQ(performs[1].mId, Id("P"));
    // A different source shows that the write back takes over the source of the change and that a
    // parameter listed second is held as well.
    Set("Q", 0.1f, 2);
    EXPECT_FLOAT_EQ(Get("Q"), 0.5f);
}

// Both the string constant and the loop variable are replaced inside the name, so PREFIXK becomes
// I1 and then I2. The unknown child element is passed over without an error.
TEST_F(ForcingTest, ForcerParamsMayComeFromLoops)
{
    mContext.mStringConstants["PREFIX"] = "I";
    auto action = ParamForcer::Create(Creation(
        R"(<param_forcer val="1"><for src="K" from="1" to="2"><multiple_params param="PREFIXK"/></for><other/></param_forcer>)"));
    EXPECT_EQ(Inside(*action).GetParams(), (std::vector<ParamId>{Id("I1"), Id("I2")}));
    Set("I2", 0.3f);
    EXPECT_FLOAT_EQ(Get("I2"), 1.0f);
}

// The number is taken from the start of the text: leading blanks are skipped, 0.5abc gives 0.5,
// and abc gives 0 without an error.
TEST_F(ForcingTest, ForcerValueIsReadWithTheCConversionWhateverTheLocale)
{
    const struct
    {
        const char* mText;
        float mExpected;
    } cases[] = {{"0.25", 0.25f}, {" 0.75", 0.75f}, {"1", 1.0f}, {"0.5abc", 0.5f}, {"abc", 0.0f}, {"1e-1", 0.1f}};
    // A comma decimal locale, where the machine has one.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // A copy is needed because a later setlocale call may overwrite the string behind the returned
    // pointer.
    const std::string saved = previous != nullptr ? previous : "C";
    // The second locale is tried only if the first is missing. If neither exists, setlocale
    // changes nothing and the cases below run in the current locale. In a comma locale a
    // locale-bound conversion would stop at the point and read 0.25 as 0.
    const bool commaLocale =
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mText);
        auto action = ParamForcer::Create(Creation(std::string(R"(<param_forcer val=")") + c.mText +
                                                   R"("><multiple_params param="P"/></param_forcer>)"));
        EXPECT_FLOAT_EQ(Inside(*action).GetForcedValue(), c.mExpected);
    }
    if (commaLocale)
    {
        // The message must keep its decimal point as well, so writing the number has to be as
        // independent of the locale as reading it.
        EXPECT_TRUE(ThrowsMessage(
            [&] {
                ParamForcer::Create(Creation(R"(<param_forcer val="1.5"><multiple_params param="P"/></param_forcer>)"));
            },
            "ParamForcer: val attribute's value must be 0 <= x <= 1, but is 1.500000"));
    }
    // The locale belongs to the whole process, so later tests would inherit it. A failed EXPECT
    // doesn't leave the test, so this line is still reached after one.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// NaN fails any comparison, so a range check that looks only for values below 0 or above 1 would
// let it through. The element with neither a val nor a known parameter gets the message about the
// parameter, so parameters are looked up before a missing val is reported.
TEST_F(ForcingTest, FaultyForcersAreRefused)
{
    const struct
    {
        const char* mXml;
        const char* mMessage;
    } cases[] = {
        {R"(<param_forcer val="1.5"><multiple_params param="P"/></param_forcer>)",
         "ParamForcer: val attribute's value must be 0 <= x <= 1, but is 1.500000"},
        {R"(<param_forcer val="-0.1"><multiple_params param="P"/></param_forcer>)",
         "ParamForcer: val attribute's value must be 0 <= x <= 1, but is -0.100000"},
        {R"(<param_forcer val="nan"><multiple_params param="P"/></param_forcer>)",
         "ParamForcer: val attribute's value must be 0 <= x <= 1, but is nan"},
        {R"(<param_forcer><multiple_params param="P"/></param_forcer>)", "ParamForcer: you must specify a val "},
        {R"(<param_forcer val="0.5"><multiple_params param="Nope"/></param_forcer>)", "ParamForcer: unknown param "},
        {R"(<param_forcer><multiple_params param="Nope"/></param_forcer>)", "ParamForcer: unknown param "},
        {R"(<param_forcer val="0.5"><multiple_params name="P"/></param_forcer>)",
         "Attribute (param) required not defined"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mXml);
        EXPECT_TRUE(ThrowsMessage([&] { ParamForcer::Create(Creation(c.mXml)); }, c.mMessage));
    }
}

// ---- ProxyParam ----------------------------------------------------------

TEST_F(ForcingTest, ProxiesCopyEachOtherAndSkipEqualValues)
{
    auto action = ProxyParam::Create(Creation(
        R"(<proxy_param><multiple_params param="E"/><multiple_params param="I1"/><multiple_params param="I2"/></proxy_param>)"));
    mComponent.ClearEditCalls();
    Set("I1", 0.3f, 13);
    EXPECT_FLOAT_EQ(Get("E"), 0.3f);
    EXPECT_FLOAT_EQ(Get("I2"), 0.3f);
    const auto performs = PerformCalls(mComponent);
    // The edit and one copy for each of the other two parameters, in the order of declaration. The
    // copies come back as changes too, but by then the values agree.
    ASSERT_EQ(performs.size(), 3u);
    EXPECT_EQ(performs[1].mId, Id("E"));
    EXPECT_EQ(performs[1].mSource, 13);
    EXPECT_EQ(performs[2].mId, Id("I2"));

    mComponent.ClearEditCalls();
    Set("E", 0.3f);
    // I1 and I2 already hold 0.3, so the edit stands alone. Skipping equal values is what ends the
    // chain of copies.
    EXPECT_EQ(PerformCalls(mComponent).size(), 1u);
}

// E and F are both non-internal, which breaks the rule of one such parameter per group. E with
// internal ones such as I1 and I2 is accepted in the test above.
TEST_F(ForcingTest, FaultyProxiesAreRefusedWithoutRegistrations)
{
    const struct
    {
        const char* mXml;
        const char* mMessage;
    } cases[] = {
        {R"(<proxy_param><multiple_params param="E"/><multiple_params param="I1"/><multiple_params param="F"/></proxy_param>)",
         "ParamForcer: Only one param should be vst(usualy the param used by engine) , others should be internal "},
        {R"(<proxy_param><multiple_params param="E"/><multiple_params param="Nope"/></proxy_param>)",
         "ParamForcer: unknown param "},
        {R"(<proxy_param><multiple_params/></proxy_param>)", "Attribute (param) required not defined"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mXml);
        EXPECT_TRUE(ThrowsMessage([&] { ProxyParam::Create(Creation(c.mXml)); }, c.mMessage));
    }
    // E comes first in two of the elements and is valid there, so a creation that registered
    // parameters while reading them would leave a listener behind.
    for (const char* name : {"E", "I1", "F"})
        EXPECT_EQ(Inside(mComponent.GetNotifier()).GetNbListeners(Id(name)), 0u) << name;
}

// ---- DiscreteParamSwapper ------------------------------------------------

TEST_F(ForcingTest, SwapperConnectsTheTargetToTheChosenProxy)
{
    auto action = DiscreteParamSwapper::Create(Creation(kSwapper));
    Set("T", 0.2f, 1); // silently
    // Position 0.5 * 3 items = 1.5, rounded down to item 1, so X1 takes over the 0.2 from T.
    Set("SEL", 0.5f);  // item 1
    EXPECT_EQ(Inside(*action).GetCurrentIndex(), 1);
    EXPECT_FLOAT_EQ(Get("X1"), 0.2f);
    EXPECT_FLOAT_EQ(Get("T"), 0.2f);

    Set("T", 0.6f);
    EXPECT_FLOAT_EQ(Get("X1"), 0.6f);
    Set("X1", 0.9f);
    EXPECT_FLOAT_EQ(Get("T"), 0.9f);
    mComponent.ClearEditCalls();
    Set("X0", 0.4f);
    // X0 is not the chosen proxy, so its edit sets off no write and T keeps 0.9.
    EXPECT_EQ(PerformCalls(mComponent).size(), 1u);
    EXPECT_FLOAT_EQ(Get("T"), 0.9f);

    // Every write of the swapper carries its own change source.
    mComponent.ClearEditCalls();
    // Choosing item 2 copies T to X2, the edit of T goes to X2, and the edit of X2 goes to T. That
    // is one write for each edit, with no echo back.
    Set("SEL", 1.0f);
    Set("T", 0.1f);
    Set("X2", 0.7f);
    std::vector<ChangeSource> sources;
    for (const auto& call : PerformCalls(mComponent))
        sources.push_back(call.mSource);
    const ChangeSource own = Inside(*action).GetChangeSource();
    // The comparison has a meaning only because the edits' source 13 differs from the code this
    // swapper took; with equal codes the pairs would look alike.
    EXPECT_EQ(sources, (std::vector<ChangeSource>{13, own, 13, own, 13, own}));
    EXPECT_FLOAT_EQ(Get("T"), 0.7f);
}

// The position is multiplied by the three items and rounded down: 0.3 gives 0.9 and item 0, while
// 0.34 gives 1.02 and item 1. Position 1.0 would give 3, so it is held at item 2, as is 5.0, and
// negative positions are held at item 0.
TEST_F(ForcingTest, SelectorPositionsPickItems)
{
    auto action = DiscreteParamSwapper::Create(Creation(kSwapper));
    const struct
    {
        float mPosition;
        int mIndex;
    } cases[] = {{0.0f, 0}, {0.3f, 0}, {0.34f, 1}, {0.5f, 1}, {0.67f, 2}, {1.0f, 2}, {-1.0f, 0}, {5.0f, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mPosition);
        action->ParamChangedNotification(Id("SEL"), ParamValue(c.mPosition), 13);
        EXPECT_EQ(Inside(*action).GetCurrentIndex(), c.mIndex);
    }
}

// Codes come from one counter in the component and advance in steps of two: the controller has 11,
// the swapper gets 13, and 15 is next.
TEST_F(ForcingTest, SwapperTakesAChangeSourceOfItsOwn)
{
    // A view controller took the first code: the swapper's writes must not look like its own.
    RecordingListener controller;
    const std::uint32_t controllerSource = mComponent.RegisterController(Id("X1"), &controller);
    EXPECT_EQ(controllerSource, 11u);
    auto action = DiscreteParamSwapper::Create(Creation(kSwapper));
    EXPECT_EQ(Inside(*action).GetChangeSource(), 13);
    EXPECT_EQ(mComponent.GetChangeSourceCounter(), 15u);
    // Sent with source 2 because the usual 13 is the swapper's own code in this test.
    Set("SEL", 0.5f, 2);
    ASSERT_FALSE(controller.mCalls.empty());
    // The controller listens on X1, the proxy just chosen. If the swapper's write carried the
    // controller's code, the controller could take it for its own.
    EXPECT_NE(controller.mCalls.back().mSource, static_cast<ChangeSource>(controllerSource));
    // The component outlives this local listener, so the registration has to end here.
    mComponent.UnregisterController(Id("X1"), &controller);

    // Without a component there is no counter to take from.
    ActionCreation creation = Creation(kSwapper);
    creation.mComponent = ActionComponent();
    // The swapper is a temporary that lasts until the end of this statement, long enough for the
    // source to be read. It starts at 11 even though the component's counter has moved on.
    EXPECT_EQ(Inside(*DiscreteParamSwapper::Create(creation)).GetChangeSource(), 11);
}

// The choice itself still moves to item 1. Only the copy to X1 is left out, so the 0.3 set
// silently before stays in place; writing a substitute such as 0 would destroy the proxy's value.
TEST_F(ForcingTest, SwapperWritesNothingWhenTheTargetCantBeRead)
{
    auto action =
        DiscreteParamSwapper::Create(Creation(R"(<discrete_param_swapper selector_param="SEL" target_param="DATA">
        <proxy_param title="X0"/><proxy_param title="X1"/><proxy_param title="X2"/></discrete_param_swapper>)"));
    Set("X1", 0.3f, 1);
    Set("SEL", 0.5f);
    EXPECT_EQ(Inside(*action).GetCurrentIndex(), 1);
    EXPECT_FLOAT_EQ(Get("X1"), 0.3f);
}

// The first two elements have one proxy for three items and still get the message about the
// unknown id, so ids are checked before the number of proxies. XV is refused because T, the
// target, is already the one non-internal parameter of the group.
TEST_F(ForcingTest, FaultySwappersAreRefused)
{
    mContext.mStringConstants["KIND"] = "swap";
    const struct
    {
        const char* mXml;
        const char* mMessage;
    } cases[] = {
        {R"(<discrete_param_swapper selector_param="Nope" target_param="T"><proxy_param title="X0"/></discrete_param_swapper>)",
         "[DISCRETE PARAM SWAPPER] Selector ParamID undefined"},
        {R"(<discrete_param_swapper selector_param="SEL" target_param="Nope"><proxy_param title="X0"/></discrete_param_swapper>)",
         "[DISCRETE PARAM SWAPPER] Target ParamID undefined"},
        {R"(<discrete_param_swapper selector_param="SEL" target_param="T"><proxy_param title="X0"/><proxy_param title="Nope"/></discrete_param_swapper>)",
         "[DISCRETE PARAM SWAPPER]  One of the Proxy Params ID undefined"},
        {R"(<discrete_param_swapper selector_param="SEL" target_param="T"><proxy_param title="X0"/><proxy_param title="X1"/></discrete_param_swapper>)",
         "[DISCRETE PARAM SWAPPER] You should specify as much proxy_param as items number in selector_param"},
        {R"(<discrete_param_swapper selector_param="SEL" target_param="T"><proxy_param title="X0"/><proxy_param title="XV"/><proxy_param title="X2"/></discrete_param_swapper>)",
         "ParamForcer (discrete_param_swapper) : Only one param should be vst (usualy the param used by engine), "
         "others should be internal"},
        {R"(<discrete_param_swapper target_param="T"><proxy_param title="X0"/></discrete_param_swapper>)",
         "Attribute (selector_param) required not defined"},
        {R"(<discrete_param_swapper selector_param="SEL"><proxy_param title="X0"/></discrete_param_swapper>)",
         "Attribute (target_param) required not defined"},
        {R"(<discrete_param_swapper selector_param="SEL" target_param="T"><proxy_param name="X0"/></discrete_param_swapper>)",
         "Attribute (title) required not defined"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mXml);
        EXPECT_TRUE(ThrowsMessage([&] { DiscreteParamSwapper::Create(Creation(c.mXml)); }, c.mMessage));
    }
    // SEL and T are valid in several of these elements, yet neither they nor X0 may keep a
    // listener once creation has failed.
    for (const char* name : {"SEL", "T", "X0"})
        EXPECT_EQ(Inside(mComponent.GetNotifier()).GetNbListeners(Id(name)), 0u) << name;
}
} // namespace Veloran::WrapperLib::Testing
