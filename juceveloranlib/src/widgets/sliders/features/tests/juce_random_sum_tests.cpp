// The random fader (its band and deviation marker) and the parameter sum
// (result = base + offset, kept both ways) on sliders built from GUI XML.

#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"
#include "juceveloranlib/src/widgets/sliders/SoftBar.h"
#include "juceveloranlib/src/widgets/sliders/TextSlider.h"
#include "juceveloranlib/src/widgets/sliders/features/WithFaderRandom.h"
#include "juceveloranlib/src/widgets/sliders/features/tests/FeatureTestSupport.h"

using namespace SliderTest;
using namespace FeatureTest;
using JVL::WithFaderRandom;
using JVL::WithParamSum;

namespace
{
// Checks the painting, arithmetic and parameter traffic of two slider features. One fixture binds
// parameters 50 to 52 by title, paints faders into small transparent images and probes single
// pixels, or asks the slider for its marker position. The other routes the context to its own
// generator, moves one of base, offset and result with HostSets and reads what the slider wrote to
// the others. Values assigned straight to mParams report no change, so they set up a starting
// state, while HostSets plays the engine moving a parameter.
struct RandomFaderSet
{
    static constexpr std::string_view kName = "randomfader";
};
struct FaderSet
{
    static constexpr std::string_view kName = "fader";
};
struct ParameterSumSet
{
    static constexpr std::string_view kName = "parametersum";
};
using RandomFader = JVL::SliderComposer<ISlider, RandomFaderSet, WithFaderRandom>;
using PlainFader = JVL::SliderComposer<ISlider, FaderSet, JVL::WithFader>;
using RandomFaderBar = JVL::SliderComposer<JVL::SoftBar, RandomFaderSet, WithFaderRandom>;
using Sum = JVL::SliderComposer<ISlider, ParameterSumSet, WithParamSum>;

// These ids are repeated as literal digits in the XML of kRandomParams and Sums::Make, so a
// changed number has to change in both places.
constexpr std::uint32_t kRandAmount = 50;
constexpr std::uint32_t kDeviation = 51;
constexpr std::uint32_t kLock = 52;
constexpr std::uint32_t kBase = 60;
constexpr std::uint32_t kOffset = 61;
constexpr std::uint32_t kResult = 62;

const char* const kRandomParams = R"(<multiple_params param="50" title="rand-amount"/>)"
                                  R"(<multiple_params param="51" title="deviation"/>)"
                                  R"(<multiple_params param="52" title="rand-lock"/>)";

struct Randoms : FeatureFixture
{
    Randoms()
    {
        // With amount 0 there is no band until a test raises it. Deviation 0.5 is the neutral
        // middle, which the slider holds as 0.
        generator.mParams[kRandAmount] = MakeParam("amount", 0.0f, 0.0f);
        generator.mParams[kDeviation] = MakeParam("deviation", 0.5f, 0.5f);
        generator.mParams[kLock] = MakeParam("lock", 0.0f, 0.0f);
    }
    // A vertical fader of 20 x 120 painted on its own.
    juce::Image Picture(const std::string& attributes, float value, float amount, float deviation, float lock)
    {
        // Each call sets the four parameters before the slider is built, so nothing carries over
        // from an earlier picture and the slider has to pick the values up without a change
        // report.
        generator.mParams[1].mValue = value;
        generator.mParams[kRandAmount].mValue = amount;
        generator.mParams[kDeviation].mValue = deviation;
        generator.mParams[kLock].mValue = lock;
        auto slider = FromXml<RandomFader>(R"(<slider param="1" fader-size="8" fader-color="FFE8C547" )" + attributes +
                                           ">" + kRandomParams + "</slider>");
        return Paint(*slider);
    }
    // A template because the plain fader, a different composed type, goes through the same steps
    // when it serves as the reference picture.
    template <class Slider>
    static juce::Image Paint(Slider& slider)
    {
        slider.setBounds(0, 0, 20, 120);
        slider.UpdateAfterChildrenLoading();
        // The image starts cleared to transparent, so an alpha of 0 at a probe means that nothing
        // was painted there.
        juce::Image image(juce::Image::ARGB, 20, 120, true);
        juce::Graphics g(image);
        slider.PaintBackground(g);
        return image;
    }
};
} // namespace

TEST_F(Randoms, TheBandAndTheMarker)
{
    const juce::Colour band(0xFF2060A0u);
    const std::string colour = R"(rand-color="FF2060A0")";
    // v = 0.5, A = 0.25: the band runs from the top of 0.75 (y 28) to the bottom of 0.25 (y 92);
    // the cap covers 56..64.
    juce::Image image = Picture(colour, 0.5f, 0.25f, 0.5f, 0.0f);
    // The probes stay two pixels or so inside or outside the band's edges at 28 and 92 and clear
    // of the cap, so rounding at an edge does not decide the result.
    EXPECT_EQ(image.getPixelAt(10, 30).getARGB(), band.getARGB());
    EXPECT_EQ(image.getPixelAt(10, 90).getARGB(), band.getARGB());
    EXPECT_EQ(image.getPixelAt(10, 26).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(10, 94).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(10, 60).getARGB(), 0xFFE8C547u) << "the cap on top";
    // Near an end the band stops at 1: v = 0.9, A = 0.3 gives 0.6..1 (y 0 .. 44 + 8).
    image = Picture(colour, 0.9f, 0.3f, 0.5f, 0.0f);
    // At 0.9 the cap's top is near y 11 (0.1 of the 112 pixels of travel), so rows 1 and 51 show
    // the band on either side of the cap.
    EXPECT_EQ(image.getPixelAt(10, 1).getARGB(), band.getARGB());
    EXPECT_EQ(image.getPixelAt(10, 51).getARGB(), band.getARGB());
    EXPECT_EQ(image.getPixelAt(10, 54).getAlpha(), 0);
    // Without a colour, with no amount or locked: exactly the fader.
    generator.mParams[1].mValue = 0.5f;
    // The reference is built after parameter 1 went back to 0.5, since the last Picture call left
    // it at 0.9.
    auto plain = FromXml<PlainFader>(R"(<slider param="1" fader-size="8" fader-color="FFE8C547"/>)");
    const juce::Image fader = Paint(*plain);
    // The three pictures differ in one condition each: no rand-color, amount 0, and a lock of 0.6,
    // which counts as on. The comparison runs down the middle column and stops at the first row
    // that differs.
    for (const juce::Image& same : {Picture("", 0.5f, 0.25f, 0.5f, 0.0f), Picture(colour, 0.5f, 0.0f, 0.5f, 0.0f),
                                    Picture(colour, 0.5f, 0.25f, 0.5f, 0.6f)})
        for (int y = 0; y < 120; ++y)
            ASSERT_EQ(same.getPixelAt(10, y).getARGB(), fader.getPixelAt(10, y).getARGB()) << y;
    // A lock of exactly 0.5 does not lock.
    EXPECT_EQ(Picture(colour, 0.5f, 0.25f, 0.5f, 0.5f).getPixelAt(10, 30).getARGB(), band.getARGB());
}

// Without the triangular law the marker is value + amount * (2 * deviation - 1), held in 0..1. For
// example 0.5 + 0.25 * 1 = 0.75, while 0.9 + 0.3 = 1.2 ends at 1.
TEST_F(Randoms, WhereTheDeviationPutsTheMarker)
{
    struct Case
    {
        // With the triangular law a full deviation does not reach the end of the range. For value
        // 0.5 and amount 0.4 the range is -0.2..0.2, yet the marker is expected at 0.58, 0.4 of
        // the way up; for value 0 the range is 0..0.4 and the marker 0.16, the same fraction.
        bool triangle;
        float value;
        float amount;
        float deviation; // the parameter's value
        // 0 stands for a continuous parameter. The five-item cases fit equal fifths rather than
        // the nearest grid value: 0.5 + 0.3 = 0.8 falls in the last fifth and gives 1, where
        // rounding to the nearest quarter would give 0.75.
        std::int32_t items;
        float marker;
    };
    for (const Case c : {
             Case{false, 0.5f, 0.25f, 0.5f, 0, 0.5f},
             Case{false, 0.5f, 0.25f, 1.0f, 0, 0.75f},
             Case{false, 0.5f, 0.25f, 0.0f, 0, 0.25f},
             Case{false, 0.9f, 0.3f, 1.0f, 0, 1.0f},
             Case{false, 0.1f, 0.3f, 0.0f, 0, 0.0f},
             // Triangular law on [-A v, A (1 - v)] with mode 0.
             Case{true, 0.5f, 0.4f, 0.5f, 0, 0.5f},
             Case{true, 0.5f, 0.4f, 1.0f, 0, 0.58f},
             Case{true, 0.5f, 0.4f, 0.0f, 0, 0.42f},
             Case{true, 0.0f, 0.4f, 1.0f, 0, 0.16f},
             // A list parameter snaps it to its items; with one item it sits at 0.
             Case{false, 0.5f, 0.3f, 0.5f, 5, 0.5f},
             Case{false, 0.5f, 0.3f, 0.8f, 5, 0.75f},
             Case{false, 0.5f, 0.3f, 1.0f, 5, 1.0f},
             Case{false, 0.5f, 0.3f, 0.1f, 5, 0.25f},
             Case{false, 0.5f, 0.3f, 1.0f, 1, 0.0f},
         })
    {
        generator.mParams[kRandAmount].mValue = c.amount;
        generator.mParams[kDeviation].mValue = c.deviation;
        auto slider = FromXml<RandomFader>(std::string(R"(<slider param="1" fader-size="8" triangle-random=")") +
                                           (c.triangle ? "1" : "0") + R"(">)" + kRandomParams + "</slider>");
        // Value and item count are passed in, so parameter 1 stays untouched; amount, deviation
        // and the law come from the slider.
        EXPECT_NEAR(slider->MarkerPosition(c.value, c.items), c.marker, 1e-5f)
            << c.triangle << " " << c.value << " " << c.amount << " " << c.deviation << " " << c.items;
    }
}

TEST_F(Randoms, ParametersFollowTheEngine)
{
    auto slider =
        FromXml<RandomFader>(std::string(R"(<slider param="1" fader-size="8">)") + kRandomParams + "</slider>");
    // The slider exists already, so these reports test the update path, not the reading at set-up.
    generator.HostSets(kRandAmount, 0.3f);
    generator.HostSets(kDeviation, 0.25f);
    generator.HostSets(kLock, 0.7f);
    EXPECT_FLOAT_EQ(slider->mAmount, 0.3f);
    // The 0..1 parameter is stored as a signed deviation: 2 * 0.25 - 1 = -0.5.
    EXPECT_FLOAT_EQ(slider->mDeviation, -0.5f);
    EXPECT_TRUE(slider->mLocked);
    // Without the titles nothing is read and nothing is drawn.
    auto bare = FromXml<RandomFader>(R"(<slider param="1" fader-size="8" rand-color="FF2060A0"/>)");
    // Parameter 50 still holds 0.3 here, so an amount of 0 shows that the slider does not find it
    // by id alone; the title makes the binding.
    EXPECT_EQ(bare->mAmountIndex, -1);
    EXPECT_EQ(bare->mAmount, 0.0f);
    // The fader's set-up still runs, with its errors.
    EXPECT_EQ(AnyMessageOf([&] { FromXml<RandomFader>(R"(<slider param="1"/>)"); }),
              "Fader slider needs a fader-image or a fader-size");
    // Here it matters that some error is raised, not how it reads, so the check is just that the
    // message is not empty.
    EXPECT_EQ(AnyMessageOf([&] {
                  FromXml<RandomFader>(R"(<slider param="1" fader-size="8" triangle-random="2"/>)");
              }).empty(),
              false);
}

TEST_F(Randoms, Picture)
{
    Board board(*this, 110, 140);
    // Each slider gets its own amount and deviation parameters, bound by title, so the three can
    // differ on one board. The lock is left out, which leaves the band unlocked.
    const auto add = [&](float value, float amount, float deviation, juce::Rectangle<int> at, const char* more) {
        const std::uint32_t a = board.NextParam(amount, 0);
        const std::uint32_t d = board.NextParam(deviation, 0);
        board.Add<RandomFaderBar>(std::string(R"(<softbar bg-color="FF30343A" fg-color="FF55C1FF" fader-size="8" )") +
                                      R"(fader-color="FFE8C547" rand-color="90E05050" )" + more +
                                      R"(><multiple_params param=")" + std::to_string(a) +
                                      R"(" title="rand-amount"/><multiple_params param=")" + std::to_string(d) +
                                      R"(" title="deviation"/></softbar>)",
                                  value, at);
    };
    // The marker sits at the value in the first bar and at the band's upper end, 0.75, in the
    // second. The third has its band cut off at 1 and uses the triangular law.
    add(0.5f, 0.25f, 0.5f, {10, 10, 20, 120}, "");
    add(0.5f, 0.25f, 1.0f, {40, 10, 20, 120}, "");
    add(0.9f, 0.3f, 0.1f, {70, 10, 30, 120}, R"(triangle-random="1")");
    board.mBoard->setVisible(true);
    EXPECT_TRUE(MatchesGolden(Snapshot(*board.mBoard), "random_fader"));
}

namespace
{
// A main controller that reports a preset load.
class LoadingController : public RichController
{
public:
    using RichController::RichController;
    bool IsLoadingPreset() const override { return *mLoading; }
    // Points at the generator's flag, so a test can switch loading on after the controller was
    // made. It must be set before IsLoadingPreset is called, and the generator must outlive the
    // controller.
    const bool* mLoading = nullptr;
};

class LoadingGenerator : public RichGenerator
{
public:
    std::unique_ptr<UI::IParameterController> CreateController(std::uint32_t id, UI::SmartComponent* component,
                                                               UI::IViewControlled* view) override
    {
        // Parameter 1 is the slider's first parameter; the test relies on its controller to tell
        // the slider about a preset load, also when the moved parameter is another one.
        if (id != 1)
            return RichGenerator::CreateController(id, component, view);
        auto controller = std::make_unique<LoadingController>(*this, id, view, Veloran::ParamMapping(), true);
        controller->mLoading = &mLoading;
        return controller;
    }
    bool mLoading = false;
};

struct Sums : FeatureFixture
{
    Sums()
    {
        // Parameter 1 has to exist in this generator too. Once the context points here, changes
        // must go through sums, as sliders built by Make no longer use the fixture's generator.
        sums.mParams = generator.mParams;
        sums.mParams[kBase] = MakeParam("base", 0.25f, 0.0f);
        sums.mParams[kOffset] = MakeParam("offset", 0.5f, 0.5f);
        sums.mParams[kResult] = MakeParam("result", 0.0f, 0.0f);
        context.mControllerGenerator = &sums;
    }
    // The bound order is 1, 60, 61 and then 62. Without the last one the slider has no title for
    // the result and falls back to index 0.
    std::unique_ptr<Sum> Make(const std::string& attributes, bool withResult = true)
    {
        std::string xml =
            R"(<slider param="1" )" + attributes +
            R"(><multiple_params param="60" title="sum-base"/><multiple_params param="61" title="sum-offset"/>)";
        if (withResult)
            xml += R"(<multiple_params param="62" title="sum-result"/>)";
        return FromXml<Sum>(xml + "</slider>");
    }
    float SumValue(std::uint32_t id) { return sums.mParams[id].mValue; }
    // Tests hold their sliders in local pointers, which are destroyed before the fixture and so
    // before this generator.
    LoadingGenerator sums;
};
} // namespace

TEST_F(Sums, SetUpErrors)
{
    struct Case
    {
        std::string xml;
        const char* error;
    };
    // Either missing title gives the same message. "Bipolar" with a capital is refused, so the
    // type names are case-sensitive.
    for (const Case& c : {
             Case{R"(<slider param="1"><multiple_params param="60" title="sum-base"/></slider>)",
                  "(slider) WithParamSum misses multiple-param with title \"sum-base\" or \"sum-offset\""},
             Case{R"(<slider param="1"><multiple_params param="61" title="sum-offset"/></slider>)",
                  "(slider) WithParamSum misses multiple-param with title \"sum-base\" or \"sum-offset\""},
             Case{R"(<slider param="1" sum-offset-type="Bipolar"><multiple_params param="60" title="sum-base"/>)"
                  R"(<multiple_params param="61" title="sum-offset"/></slider>)",
                  "(slider) WithParamSum invalid offset type Bipolar"},
         })
        EXPECT_EQ(AnyMessageOf([&] { FromXml<Sum>(c.xml); }), c.error) << c.xml;
    auto slider = Make(R"(sum-offset-type="")");
    EXPECT_EQ(slider->mOffsetType, WithParamSum::kBipolar) << "an empty type keeps the type";
}

TEST_F(Sums, TheOffsetWritesTheResult)
{
    struct Case
    {
        const char* attributes;
        float base;
        float offset;
        float result;
    };
    // With no type given the offset is bipolar, 2 * v - 1: 0.25 + (2 * 0.75 - 1) = 0.75. Sums
    // outside 0..1 are clamped, as in 0.9 + 1 = 1.9, written as 1.
    for (const Case c : {
             Case{"", 0.25f, 0.75f, 0.75f},
             Case{"", 0.9f, 1.0f, 1.0f},
             Case{"", 0.5f, 0.0f, 0.0f},
             Case{R"(sum-offset-type="positive")", 0.25f, 0.5f, 0.75f},
             // Negative offsets: the offset parameter's v stands for v - 1.
             Case{R"(sum-offset-type="negative")", 0.75f, 0.5f, 0.25f},
             Case{R"(sum-offset-type="negative")", 0.25f, 0.0f, 0.0f},
         })
    {
        sums.mParams[kBase].mValue = c.base;
        // No case expects 0.123, so a result that was not written cannot pass.
        sums.mParams[kResult].mValue = 0.123f;
        auto slider = Make(c.attributes);
        sums.HostSets(kOffset, c.offset);
        EXPECT_NEAR(SumValue(kResult), c.result, 1e-6f) << c.attributes << " " << c.base << " " << c.offset;
        // The clamped case shows why this matters: working back from result 1 with base 0.9 would
        // turn the offset from 1 into (0.1 + 1) / 2 = 0.55.
        EXPECT_NEAR(SumValue(kOffset), c.offset, 1e-6f) << "the result's write does not come back";
    }
}

TEST_F(Sums, TheBaseAndTheResultWriteTheOffset)
{
    struct Case
    {
        const char* attributes;
        // Moving the base keeps the result and changes the offset instead: base 0.75 under result
        // 0.25 is a difference of -0.5, which is 0.25 as a bipolar offset and clamps to 0 as a
        // positive one.
        std::uint32_t moved;
        float to;
        float offset;
    };
    for (const Case c : {
             // Result 0.5 with base 0.25: diff 0.25, bipolar (0.25 + 1) / 2.
             Case{"", kResult, 0.5f, 0.625f},
             Case{"", kBase, 0.75f, 0.25f},
             Case{R"(sum-offset-type="positive")", kResult, 0.5f, 0.25f},
             Case{R"(sum-offset-type="positive")", kBase, 0.75f, 0.0f},
             Case{R"(sum-offset-type="negative")", kResult, 0.0f, 0.75f},
         })
    {
        // Starting values are restored for each case because the previous one moved them.
        sums.mParams[kBase].mValue = 0.25f;
        sums.mParams[kResult].mValue = 0.25f;
        sums.mParams[kOffset].mValue = 0.5f;
        auto slider = Make(c.attributes);
        sums.HostSets(c.moved, c.to);
        EXPECT_NEAR(SumValue(kOffset), c.offset, 1e-6f) << c.attributes << " " << c.moved << " " << c.to;
    }
}

TEST_F(Sums, MappedValuesAddPlainUnits)
{
    // Base 0..100, offset -50..50, result 0..200: base 40 + offset 25 = 65 of 200.
    sums.mMappings[kBase] = Range(0.0f, 100.0f);
    sums.mMappings[kOffset] = Range(-50.0f, 50.0f);
    sums.mMappings[kResult] = Range(0.0f, 200.0f);
    sums.mParams[kBase].mValue = 0.4f;
    // The offset's range carries the sign itself: 0.75 of -50..50 is already +25, and it is added
    // to the base without a further bipolar step.
    auto slider = Make(R"(sum-mapped-values="1" sum-offset-type="positive")");
    sums.HostSets(kOffset, 0.75f);
    EXPECT_NEAR(SumValue(kResult), 65.0f / 200.0f, 1e-6f);
    // Result 100 with base 40: offset 60, beyond its range, written as 1.
    sums.HostSets(kResult, 0.5f);
    EXPECT_NEAR(SumValue(kOffset), 1.0f, 1e-6f);
}

TEST_F(Sums, RepeatsPresetLoadsAndTheFirstParameter)
{
    auto slider = Make("");
    sums.HostSets(kOffset, 0.75f);
    // Drops the calls of the first move, so the log holds just what the repeated one causes.
    sums.mCalls.clear();
    sums.HostSets(kOffset, 0.75f);
    EXPECT_EQ(sums.CallsOf("value 62"), Strings{}) << "the same sum again writes nothing";
    // A preset load leaves the offset as the preset has it.
    sums.mLoading = true;
    // Outside a load this would write (0.1 - 0.25 + 1) / 2 = 0.425 into the offset.
    sums.HostSets(kResult, 0.1f);
    EXPECT_NEAR(SumValue(kOffset), 0.75f, 1e-6f);
    // Loading is switched off again so that the next check depends on mBackPropagation alone.
    sums.mLoading = false;
    // Without back-propagation (the editor around a rebinding) neither.
    slider->mBackPropagation = false;
    sums.HostSets(kBase, 0.0f);
    EXPECT_NEAR(SumValue(kOffset), 0.75f, 1e-6f);
    // Without "sum-result" the sum goes into the first bound parameter.
    sums.mParams[kBase].mValue = 0.25f;
    // The earlier slider is still alive and follows the same offset, but it writes its sum to
    // parameter 62, so the value found in parameter 1 comes from this one.
    auto first = Make("", false);
    EXPECT_EQ(first->mResultIndex, 0);
    sums.HostSets(kOffset, 1.0f);
    EXPECT_NEAR(SumValue(1), 1.0f, 1e-6f);
}
