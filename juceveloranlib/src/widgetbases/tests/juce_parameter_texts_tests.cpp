// The parameter texts, label, CPU meter, change notifier and spinner as the
// builder makes them from GUI XML over the in-memory instrument: tables of
// texts, following the parameter, the notifier's bursts and the spinner's
// turns driven through their timer callbacks, and a picture.

#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "juceveloranlib/src/widgetbases/ParamChangedNotifier.h"
#include "juceveloranlib/src/widgetbases/ParameterTexts.h"
#include "juceveloranlib/src/widgetbases/Spinner.h"
#include "juceveloranlib/src/widgetbases/tests/Inside.h"
#include "juceveloranlib/src/widgetbases/tests/WidgetBasesTestSupport.h"

#include <cmath>
#include <set>

using namespace WidgetBasesTest;
using Veloran::Inside;
using Veloran::JuceVeloranLib::CpuMeter;
using Veloran::JuceVeloranLib::ParamChangedNotifier;
using Veloran::JuceVeloranLib::ParamLabel;
using Veloran::JuceVeloranLib::ParamTextDisplay;
using Veloran::JuceVeloranLib::Spinner;

namespace
{
// Parameters that write themselves as the plug-in's do: item names, or the
// mapped value with its unit.
class DisplayGenerator;

// Text widgets in these tests read their parameter through this controller, so GetValueText fixes
// the exact strings the tables compare with. Everything it doesn't override comes from
// MemoryController.
class DisplayController : public MemoryController
{
public:
    using MemoryController::MemoryController;
    // A data parameter whose default block is empty has no size, as in the plug-in.
    std::int32_t GetDataSize() const override;
    // Looks at the declared block size in the parameter, not at GetDataSize. Parameter 4 therefore
    // still counts as a data parameter while GetDataSize reports 0 for it.
    bool IsDataParameter() const override { return Param().mDataSize > 0; }
    std::string GetValueText() const override
    {
        static const std::vector<std::string> kItems = {"Saw", "Square", "Triangle", "Noise"};
        // The item count is tested first, so a parameter with items never gets a Hz text. The
        // modulo keeps the index inside the four names, even for a parameter declared with more
        // items than that.
        if (Param().mItems > 0)
            return kItems[static_cast<std::size_t>(GetDiscreteValueIndex()) % kItems.size()];
        // Rounds to the nearest whole number, unlike the label and the CPU meter, which cut: 0.25
        // gives 5000 Hz and 1.0 gives 20000 Hz.
        return std::to_string(static_cast<int>(std::lround(GetValue() * 20000.0f))) + " Hz";
    }
};

class DisplayGenerator : public MemoryGenerator
{
public:
    // Hands itself to the controller as the generator. The downcast in
    // DisplayController::GetDataSize relies on this: a DisplayController made over another kind of
    // MemoryGenerator would make that cast invalid.
    std::unique_ptr<UI::IParameterController> CreateController(std::uint32_t id, UI::SmartComponent*,
                                                               UI::IViewControlled* view) override
    {
        return std::make_unique<DisplayController>(*this, id, view);
    }
    // Ids whose controllers report a data size of 0, whatever size the parameter declares. The set
    // is read at each GetDataSize call, so an id has to be in it before a GUI is built for the
    // text shown from the start to reflect it.
    std::set<std::uint32_t> mEmptyDefaultBlocks;
};

// Defined after DisplayGenerator because the cast needs the complete class; inside
// DisplayController only its forward declaration is known.
std::int32_t DisplayController::GetDataSize() const
{
    const auto& empty = static_cast<const DisplayGenerator&>(mGenerator).mEmptyDefaultBlocks;
    return empty.count(mParamId) > 0 ? 0 : MemoryController::GetDataSize();
}

// Runs a registered (int) slot as a connection would.
bool CallIntSlot(UI::Slots& owner, const std::string& name, int value)
{
    // Gives false both for a name that isn't registered and for a slot with another signature, so
    // a test can assert on the result. The signature check comes before the any_cast, which throws
    // if the stored type is not the one asked for.
    UI::SignalSlotEntry entry;
    if (!owner.GetSlot(name, entry) || entry.mSignature != UI::e_void_int)
        return false;
    boost::any_cast<UI::SlotType<UI::e_void_int>>(entry.mValue)(value);
    return true;
}

// The five parameters the tests share, by id: 1 a plain value, 2 a choice of four items, 3 a data
// block with text, 4 a data block reported as empty, 5 the load for the CPU meter. Each test gets
// a fresh fixture, so a value set in one test doesn't reach the next.
struct TextsFixture : testing::Test
{
    TextsFixture()
    {
        mGenerator.mParams[1] = MakeParam("cutoff", 0.25f, 0.5f);
        mGenerator.mParams[2] = MakeParam("wave", 0.0f, 0.0f, 4);
        mGenerator.mParams[3] = MakeParam("name", 0.0f, 0.0f, 0, 16);
        mGenerator.mParams[3].mData = {'L', 'e', 'a', 'd'};
        mGenerator.mParams[4] = MakeParam("empty", 0.0f, 0.0f, 0, 16);
        mGenerator.mEmptyDefaultBlocks.insert(4);
        mGenerator.mParams[5] = MakeParam("CPU", 0.0f, 0.0f);
    }
    // Dereferences what Find returns, so the name must be the title of a component in the built
    // GUI. Tests assert built.mOk before calling it.
    std::string TextOf(const Built& built, const std::string& name) const { return built.Find(name)->GetText(); }

    // A member, while each Built is a local of a test body: the widgets and their controllers go
    // first, and the references they hold to the generator stay valid until then.
    DisplayGenerator mGenerator;
};
} // namespace

TEST_F(TextsFixture, ParameterTextsShowTheParametersOwnDisplayFromTheStart)
{
    Built built(mGenerator, R"(
        <paramtext title="cutoff" param="1" x="0" y="0" w="100" h="20"/>
        <paramtext title="wave" param="2" x="0" y="20" w="100" h="20"/>
        <paramtext title="name" param="3" x="0" y="40" w="100" h="20"/>
        <paramtext title="empty" param="4" x="0" y="60" w="100" h="20" text="placeholder"/>)");
    ASSERT_TRUE(built.mOk) << built.mBuilder.GetLastError();
    EXPECT_EQ(TextOf(built, "cutoff"), "5000 Hz");
    EXPECT_EQ(TextOf(built, "wave"), "Saw");
    EXPECT_EQ(TextOf(built, "name"), "Lead");
    // The placeholder from the XML is gone: an empty data block is shown as empty text and doesn't
    // fall back to the GUI's own.
    EXPECT_EQ(TextOf(built, "empty"), "");

    // Rows run in order on the same GUI. For the wave, 0.3 selects item 1 of four (Square) and
    // 0.99 item 3 (Noise); the cutoff rows take in both ends of the range.
    const std::vector<std::tuple<std::uint32_t, float, std::string, std::string>> changes = {
        {1, 0.5f, "cutoff", "10000 Hz"}, {2, 0.3f, "wave", "Square"},     {2, 0.99f, "wave", "Noise"},
        {1, 0.0f, "cutoff", "0 Hz"},     {1, 1.0f, "cutoff", "20000 Hz"},
    };
    for (const auto& [id, value, name, text] : changes)
    {
        mGenerator.HostSets(id, value);
        EXPECT_EQ(TextOf(built, name), text) << name << " " << value;
    }
    // No terminating zero: the length of 4 passed along is what ends the text. The call goes
    // straight to the widget's IViewControlled side and not through the generator.
    const std::uint8_t bass[] = {'B', 'a', 's', 's'};
    dynamic_cast<UI::IViewControlled*>(built.Find("name"))->SetParamData(3, bass, 4, true);
    EXPECT_EQ(TextOf(built, "name"), "Bass");
}

TEST_F(TextsFixture, LabelsShowAWholeNumberOfTheirRangeAndAUnit)
{
    struct Case
    {
        int mMin;
        int mMax;
        float mValue;
        const char* mUnit;
        const char* mText;
    };
    // The value is mapped linearly from min to max and cut toward zero. 0.505 of 0 to 100 is 50.5
    // and shows 50; 0.24 of -12 to 12 is -6.24 and shows -6, where rounding down would give -7. A
    // reversed range works the same way: 10 to 0 at 0.25 is 7.5, shown as 7. The space before the
    // unit stays even when the unit is empty.
    const std::vector<Case> cases = {
        {0, 100, 0.505f, "%", "50 %"},   {0, 100, 1.0f, "%", "100 %"},    {-12, 12, 0.5f, "st", "0 st"},
        {-12, 12, 0.25f, "st", "-6 st"}, {-12, 12, 0.24f, "st", "-6 st"}, {0, 10, 0.3f, "", "3 "},
        {10, 0, 0.25f, "dB", "7 dB"},    {10, 0, 1.0f, "dB", "0 dB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParamLabel::Format(c.mValue, c.mMin, c.mMax, c.mUnit), c.mText) << c.mMin << " " << c.mValue;
    // NaN is shown as the minimum; converting it to an int directly would be undefined behaviour.
    EXPECT_EQ(ParamLabel::Format(std::nanf(""), -12, 12, "st"), "-12 st");

    // Range attributes are read as far as they are numeric: 12abc counts as 12 and +8 as 8. With
    // parameter 1 at 0.25, pitch is -12 + 0.25 * 24 = -6 and plain is 0 + 0.25 * 8 = 2.
    Built built(mGenerator, R"(
        <param-label title="pitch" param="1" x="0" y="0" w="100" h="20" min-val="-12" max-val="12abc" unit="st"/>
        <param-label title="plain" param="1" x="0" y="20" w="100" h="20" min-val="x" max-val="+8"/>)");
    ASSERT_TRUE(built.mOk) << built.mBuilder.GetLastError();
    EXPECT_EQ(TextOf(built, "pitch"), "-6 st");
    // Not numbers: 0.
    EXPECT_EQ(TextOf(built, "plain"), "2 ");
    mGenerator.HostSets(1, 0.75f);
    EXPECT_EQ(TextOf(built, "pitch"), "6 st");
    EXPECT_EQ(TextOf(built, "plain"), "6 ");
}

// The required-attribute texts are the bare reader's, as the label's and the
// spinner's descriptions give them; only the widgets' own checks name them.
TEST_F(TextsFixture, ALabelWithoutItsRangeIsRefused)
{
    // With both range attributes absent the message names min-val, so that one is checked first.
    // The spinner rows separate a missing period, one that can't be parsed, and one that parses
    // but is out of range.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(<param-label title="pitch" param="1" x="0" y="0" w="9" h="9"/>)",
         "Attribute (min-val) required not defined"},
        {R"(<param-label title="pitch" param="1" x="0" y="0" w="9" h="9" max-val="3"/>)",
         "Attribute (min-val) required not defined"},
        {R"(<param-label title="pitch" param="1" x="0" y="0" w="9" h="9" min-val="3"/>)",
         "Attribute (max-val) required not defined"},
        {R"(<spinner title="wait" x="0" y="0" w="9" h="9"/>)", "Attribute (period) required not defined"},
        {R"(<spinner title="wait" x="0" y="0" w="9" h="9" period="2$"/>)", "Unknown character in expression 2$"},
        {R"(<spinner title="wait" x="0" y="0" w="9" h="9" period="0"/>)",
         "wait: attribute period must be above 0, not 0.000000"},
        {R"(<spinner title="wait" x="0" y="0" w="9" h="9" period="1" spinning="yes"/>)",
         "Invalid argument for attribute spinning in node spinner: required 0 or 1 instead of : yes"},
    };
    for (const auto& [xml, message] : cases)
    {
        Built built(mGenerator, xml);
        EXPECT_FALSE(built.mOk) << xml;
        EXPECT_EQ(GraphicsTest::BuiltErrorMessage(built.mBuilder.GetLastError()), message) << xml;
    }
}

TEST_F(TextsFixture, TheCpuMeterChangesOnlyWithTheWholePercentage)
{
    Built built(mGenerator, R"(<cpumeter title="cpu" param="5" x="0" y="0" w="60" h="20" text="--"/>)");
    ASSERT_TRUE(built.mOk) << built.mBuilder.GetLastError();
    auto* meter = dynamic_cast<CpuMeter*>(built.Find("cpu"));
    ASSERT_NE(meter, nullptr);
    // Reads the text directly after the host's change, so it also shows that the meter updates
    // within the HostSets call and not on a later timer.
    const auto counted = [&](float value) {
        mGenerator.HostSets(5, value);
        return meter->GetText();
    };
    // A first 0 changes nothing: the GUI's own text stays.
    EXPECT_EQ(counted(0.0f), "--");
    // 0.4 percent is cut to 0, equal to the percentage the meter starts from, so the text isn't
    // rewritten.
    EXPECT_EQ(counted(0.004f), "--");
    EXPECT_EQ(counted(0.999f), "99%");
    EXPECT_EQ(counted(1.0f), "100%");
    EXPECT_EQ(counted(0.421f), "42%");
    EXPECT_EQ(Inside(*meter).GetShownPercentage(), 42);
    EXPECT_EQ(counted(0.4299f), "42%");
    // NaN counts as 0 percent. Here the text does change, because the percentage shown before was
    // 42 and not 0.
    EXPECT_EQ(counted(std::nanf("")), "0%");
}

// The GUI's text, or none, stays until a notification changes the whole percentage.
TEST_F(TextsFixture, TheCpuMeterKeepsTheGuisTextUntilThePercentageChanges)
{
    struct Case
    {
        float load;
        const char* attributes;
        const char* text;
    };
    for (const Case c : {Case{0.0f, "", ""}, Case{0.37f, "", ""}, Case{0.37f, R"(text="0%")", "0%"}})
    {
        // Set before the build, so the widget is created over a load that is already there. Even
        // 0.37 isn't shown at that point.
        mGenerator.mParams[5].mValue = c.load;
        Built built(mGenerator,
                    std::string(R"(<cpumeter title="cpu" param="5" x="0" y="0" w="60" h="20" )") + c.attributes + "/>");
        ASSERT_TRUE(built.mOk) << built.mBuilder.GetLastError();
        auto* meter = dynamic_cast<CpuMeter*>(built.Find("cpu"));
        ASSERT_NE(meter, nullptr);
        EXPECT_EQ(meter->GetText(), c.text) << c.load << " " << c.attributes;
        // After a start at 0.37 this still changes nothing, so the remembered percentage begins at
        // 0 and isn't taken from the parameter during the build.
        mGenerator.HostSets(5, 0.004f);
        EXPECT_EQ(meter->GetText(), c.text) << "a load under one percent changes nothing";
        mGenerator.HostSets(5, 0.5f);
        EXPECT_EQ(meter->GetText(), "50%");
    }
}

TEST_F(TextsFixture, TheCpuMeterShowsTheLoadInWholePercent)
{
    Built built(mGenerator, R"(<cpumeter title="cpu" param="5" x="0" y="0" w="60" h="20"/>)");
    ASSERT_TRUE(built.mOk) << built.mBuilder.GetLastError();
    // The mixer reports its averaged share of the block period as the
    // parameter (its own tests check the average); the meter cuts the rest.
    for (const auto& [load, text] : std::vector<std::pair<float, std::string>>{{0.375f, "37%"}, {0.805f, "80%"}})
    {
        mGenerator.HostSets(5, load);
        EXPECT_EQ(built.Find("cpu")->GetText(), text) << load;
    }
}

TEST_F(TextsFixture, TheNotifierSignalsOncePerBurstOfChanges)
{
    // Only the folder of this Built is used, as the place for the GUI file written next. The test
    // runs its own Builder because it needs a full rootnode with actions and looks them up with
    // FindAction.
    Built built(mGenerator, R"(<label title="l" x="0" y="0" w="9" h="9"/>)");
    const std::string path = WriteGui(built.mFolder.Path(), R"(<rootnode><components x="0" y="0" w="10" h="10"/>
        <actions>
          <param_changed_notifier title="notifier" timer-interval="250.7"><multiple_params param="1"/>
            <multiple_params param="2"/></param_changed_notifier>
          <param_changed_notifier title="default" param="1"/>
        </actions></rootnode>)");
    // Declared before the builder, which keeps its address, and so destroyed after it.
    Root root;
    root.setSize(10, 10);
    Builder builder(&root, mGenerator);
    ASSERT_TRUE(builder.BuildUI(path)) << builder.GetLastError();
    auto* notifier = dynamic_cast<ParamChangedNotifier*>(builder.FindAction("notifier"));
    auto* plain = dynamic_cast<ParamChangedNotifier*>(builder.FindAction("default"));
    ASSERT_NE(notifier, nullptr);
    ASSERT_NE(plain, nullptr);
    // The fraction of 250.7 is cut off; without the attribute the interval is 1500.
    EXPECT_EQ(Inside(*notifier).GetInterval(), 250);
    EXPECT_EQ(Inside(*plain).GetInterval(), 1500);
    int signals = 0;
    UI::Slots counter;
    // The lambda holds a reference to signals, so the counter has to be declared after it.
    counter.RegisterSlot<void()>("count", [&] { ++signals; });
    ASSERT_TRUE(UI::SignalConnector(*notifier, counter).Connect("oneParamChanged", "count"));
    // A drag: many changes, one signal, the quiet time restarted by each.
    for (int i = 0; i < 10; ++i)
        mGenerator.HostSets(i % 2 == 0 ? 1 : 2, 0.1f * static_cast<float>(i));
    EXPECT_EQ(signals, 1);
    EXPECT_TRUE(notifier->isTimerRunning());
    EXPECT_EQ(notifier->getTimerInterval(), 250);
    // The quiet time passes: the next change signals again.
    notifier->timerCallback();
    EXPECT_FALSE(Inside(*notifier).IsSent());
    mGenerator.HostSets(2, 0.5f);
    EXPECT_EQ(signals, 2);
    // A parameter it does not watch says nothing.
    notifier->timerCallback();
    mGenerator.HostSets(3, 0.5f);
    EXPECT_EQ(signals, 2);
}

TEST_F(TextsFixture, TheSpinnerTurnsWhileSpinningAndVisible)
{
    Built built(mGenerator, R"(
        <spinner title="spin" x="0" y="0" w="20" h="20" period="2" text="o"/>
        <spinner title="still" x="20" y="0" w="20" h="20" period="1.5" spinning="0"/>)");
    ASSERT_TRUE(built.mOk) << built.mBuilder.GetLastError();
    auto* spin = dynamic_cast<Spinner*>(built.Find("spin"));
    auto* still = dynamic_cast<Spinner*>(built.Find("still"));
    ASSERT_NE(spin, nullptr);
    // The step is the angle for one tick: 20 ms of a 2 s period is a hundredth of a turn, about
    // 0.0628 radians.
    EXPECT_NEAR(Inside(*spin).GetStep(), 2.0 * M_PI * 0.01, 1e-6);
    EXPECT_TRUE(spin->isTimerRunning());
    EXPECT_EQ(spin->getTimerInterval(), Spinner::kTickMs);
    EXPECT_FALSE(still->isTimerRunning());
    // One turn in 2 s: 100 ticks of 20 ms.
    for (int i = 0; i < 25; ++i)
        spin->timerCallback();
    EXPECT_NEAR(Inside(*spin).GetAngle(), M_PI / 2.0, 1e-4);
    for (int i = 0; i < 75; ++i)
        spin->timerCallback();
    // After 100 summed float steps the angle may land just below a full turn or just past it.
    // Adding 0.001 before the fmod brings both cases close to 0.001; without it, an angle slightly
    // under 2 pi would stay near 6.28 and fail.
    EXPECT_NEAR(std::fmod(Inside(*spin).GetAngle() + 1e-3, 2.0 * M_PI), 1e-3, 2e-3);

    // Hidden: the timer stops, the angle stays; shown again it goes on.
    for (int i = 0; i < 10; ++i)
        spin->timerCallback();
    const float angle = Inside(*spin).GetAngle();
    spin->setVisible(false);
    EXPECT_FALSE(spin->isTimerRunning());
    spin->setVisible(true);
    EXPECT_TRUE(spin->isTimerRunning());
    EXPECT_FLOAT_EQ(Inside(*spin).GetAngle(), angle);

    // The slot: off shows the text upright; on while hidden waits for the showing.
    ASSERT_TRUE(CallIntSlot(*spin, "SetSpinning", 0));
    EXPECT_FALSE(spin->isTimerRunning());
    EXPECT_FLOAT_EQ(Inside(*spin).GetAngle(), 0.0f);
    // Turning needs both the spinning state and visibility, so the timer must stay off after the
    // slot call and start with setVisible(true).
    spin->setVisible(false);
    ASSERT_TRUE(CallIntSlot(*spin, "SetSpinning", 1));
    EXPECT_FALSE(spin->isTimerRunning());
    spin->setVisible(true);
    EXPECT_TRUE(spin->isTimerRunning());
    // Made directly with a period that is not above 0: it does not turn.
    Spinner broken("broken", 0.0);
    EXPECT_FLOAT_EQ(Inside(broken).GetStep(), 0.0f);
}

TEST_F(TextsFixture, Picture)
{
    mGenerator.mParams[5].mValue = 0.0f;
    Built built(mGenerator, R"(
        <paramtext title="cutoff" param="1" x="5" y="5" w="110" h="24" font="Inter-Regular.ttf" fontsize="14"
            text-color="FFE8C547" bg-color="FF30343A"/>
        <param-label title="pitch" param="1" x="5" y="34" w="110" h="24" min-val="-12" max-val="12" unit="st"
            font="Inter-Regular.ttf" fontsize="14" text-color="white" bg-color="FF30343A"/>
        <cpumeter title="cpu" param="5" x="5" y="63" w="110" h="24" font="Inter-Regular.ttf" fontsize="14"
            text-color="FF55C1FF" bg-color="FF1A1C20" border-color="FF55C1FF" border="1" border-width="1"/>
        <spinner title="spin" x="125" y="34" w="24" h="24" period="2" text="+" font="Inter-Regular.ttf"
            fontsize="18" text-color="white"/>)",
                160, 92);
    ASSERT_TRUE(built.mOk) << built.mBuilder.GetLastError();
    built.mRoot->mBackgroundColour = juce::Colour(0xFF23262Bu);
    // Changed after the build because the meter doesn't show the load it was built over; set
    // earlier, the picture would have an empty meter.
    mGenerator.HostSets(5, 0.42f);
    auto* spin = dynamic_cast<Spinner*>(built.Find("spin"));
    // Twelve ticks of 3.6 degrees turn the plus sign by 43.2 degrees, clearly different from
    // upright, whereas a quarter turn of a plus would look almost the same. Ticking by hand ties
    // the angle to the count and not to elapsed time.
    for (int i = 0; i < 12; ++i)
        spin->timerCallback();
    EXPECT_TRUE(MatchesGolden(Snapshot(*built.mRoot), "parameter_texts"));
}
