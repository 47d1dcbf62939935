// The filter model screens: their responses at known points, then each built
// from GUI XML by the real builder over the in-memory instrument, following
// its own parameters and choosing what its drags edit.

#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/widgets/filterScreen/BrennFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/Dask8FilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/FilterResponses.h"
#include "juceveloranlib/src/widgets/filterScreen/FormantFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/LPGFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/PhaserFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/Q47FilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/ScreenFactory.h"
#include "juceveloranlib/src/widgets/filterScreen/SkarnFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/TolkFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/tests/Inside.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

using namespace ViewsTest;
using Veloran::Inside;
namespace Lumora = JVL::LumoraShared;
namespace R = JVL::LumoraShared::FilterResponses;

// Each row calls a response or feedback function while the table is being initialized; the loop
// below only compares the stored results.
TEST(FilterResponses, LevelsAtKnownPoints)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The sum is 2 to within float precision, so both Tolk rows at the cutoff expect -20 *
    // log10(2), about -6.02 dB.
    const float bandK = 1.9636412f + 0.036358833f; // res 0
    // The expected values are written as formulas to show where they come from. The Skarn low-pass
    // at its cutoff gives 100 * log10(0.5), about -30.1 dB, and its band pass 100 * log10((16 /
    // 17)^2), about -5.27 dB. The phaser with 8 stages gives 3.0103 - 2.9897, about 0.02 dB. The
    // Brenn feedback at 0.25 lies 7/12 of the way from 0.735 to 1.13, about 0.965.
    const struct
    {
        const char* mName;
        float mLevel, mExpected;
    } cases[] = {
        {"tolk low-pass at fc", R::Tolk(1000.0f, 1000.0f, 0.0f, false, 0.0f), -20.0f * std::log10(bandK)},
        {"tolk high-pass at fc", R::Tolk(1000.0f, 1000.0f, 0.0f, false, 1.0f), -20.0f * std::log10(bandK)},
        {"tolk low-pass far below fc", R::Tolk(10.0f, 1000.0f, 0.5f, false, 0.0f), 0.0f},
        {"tolk high-pass far below fc", R::Tolk(10.0f, 1000.0f, 0.5f, false, 1.0f), -80.0f},
        {"tolk notch at fc", R::Tolk(1000.0f, 1000.0f, 0.5f, false, 0.5f), -inf},
        {"skarn low-pass at fc", R::Skarn(1000.0f, 1000.0f, 0, 100.0f), 100.0f * std::log10(0.5f)},
        {"skarn band reject, lower corner", R::Skarn(500.0f, 1000.0f, 2, 50.0f),
         100.0f * std::log10(std::max(0.5f, 1.0f / 257.0f))},
        {"skarn band pass at fc", R::Skarn(1000.0f, 1000.0f, 3, 50.0f),
         100.0f * std::log10(16.0f / 17.0f * 16.0f / 17.0f)},
        {"skarn mode 5 untouched", R::Skarn(1000.0f, 1000.0f, 5, 50.0f), 0.0f},
        {"phaser 2 stages at fc", R::Phaser(1000.0f, 1000.0f, 2), -inf},
        {"phaser 8 stages at fc", R::Phaser(1000.0f, 1000.0f, 8), 10.0f * std::log10(2.0f) - 2.9896998f},
        {"brenn feedback at res 1", R::BrennFeedback(1.0f), 3.7758f},
        {"brenn feedback at 0.5", R::BrennFeedback(0.5f), 1.8f},
        {"brenn feedback at 0.25", R::BrennFeedback(0.25f), 0.735f + (1.13f - 0.735f) * 0.07f / 0.12f},
        {"brenn far below fc", R::Brenn(1.0f, 1000.0f, 1.8f),
         20.0f * std::log10(1.7857f / ((2.0f + 1.8f) * 1.8f + 1.0f))},
        {"q47 feedback at res 1", R::Q47Feedback(1.0f), 3.8615f},
        {"q47 feedback at res 0", R::Q47Feedback(0.0f), 0.009999f},
        {"q47 type 1 far below fc", R::Q47(1.0f, 1000.0f, 0.0f, 1), 10.0f * std::log10(1.7857f / 1.0f)},
        {"q47 other type far below fc", R::Q47(1.0f, 1000.0f, 0.0f, 9), 0.0f},
        {"dask8 feedback at 0.3", R::Dask8Feedback(0.3f), 0.55f + 0.575f * 0.5f},
        {"dask8 type 1 far below fc", R::Dask8(1.0f, 1000.0f, 0.0f, 1), 10.0f * std::log10(1.7857f)},
        {"lpg far below the corner", R::Lpg(1.0f, 15000.0f, -3.0f), -3.0f},
    };
    // Equal infinities have to be compared for equality, as their difference is NaN and fits no
    // tolerance. The tolerance of 2e-3 is in dB for the levels and a plain number for the feedback
    // rows.
    for (const auto& c : cases)
        if (std::isinf(c.mExpected))
            EXPECT_EQ(c.mLevel, c.mExpected) << c.mName;
        else
            EXPECT_NEAR(c.mLevel, c.mExpected, 2e-3f) << c.mName;
}

TEST(FilterResponses, FormantsAndGateCorners)
{
    // Halfway between vowels 3 and 4; vowel 4 alone.
    const R::Formants half = R::FormantsAt(2.0f, 1.0f, 3.5f);
    // The first argument scales the frequencies: 301 becomes 602.
    EXPECT_FLOAT_EQ(half.mFrequency[0], 2.0f * 301.0f);
    // The stored gain is a linear factor: -11 dB becomes 10^-0.55, about 0.282.
    EXPECT_FLOAT_EQ(half.mGain[1], std::pow(10.0f, 0.05f * -11.0f));
    EXPECT_FLOAT_EQ(half.mQuality[1], 1100.0f / 70.0f);
    // A "Vowel" parameter of 1 maps to 4, so this is the upper end of what a screen asks for. A
    // factor of 1 leaves the frequencies unscaled.
    const R::Formants last = R::FormantsAt(1.0f, 1.0f, 4.0f);
    EXPECT_FLOAT_EQ(last.mFrequency[1], 1400.0f);
    EXPECT_FLOAT_EQ(last.mFrequency[3], 3800.0f);
    // 650 is the first formant frequency of vowel 0, so the response is taken right on a formant.
    EXPECT_TRUE(std::isfinite(R::Formant(650.0f, R::FormantsAt(1.0f, 1.0f, 0.0f))));
    // NaN compares false with any bound, so a clamp built on comparisons alone would let it
    // through to the vowel lookup.
    const R::Formants outside = R::FormantsAt(1.0f, 1.0f, std::nanf(""));
    EXPECT_FLOAT_EQ(outside.mFrequency[0], 650.0f) << "a vowel that is no number reads the first";
    // Worked out, the corners are 15000, 24036, 10925 and about 659.7. The last row has an offset
    // of about 61.9 - 130 - 7.9 = -76.0; its level of 0 enters the formulas as 0.145.
    const struct
    {
        int mMode;
        float mLevel, mCorner, mOffset;
    } cases[] = {
        {1, 1.0f, 15000.0f, 0.0f},
        {0, 1.0f, (75925.0f - 36314.0f) - 15575.0f, 0.0f},
        {2, 1.0f, (17884.0f - 7844.0f) + 885.0f, 0.0f},
        {0, 0.0f, 4543.0f * 0.145f + 1.0f, 427.0f * 0.145f - 130.0f - 377.0f * 0.145f * 0.145f},
    };
    for (const auto& c : cases)
    {
        float corner = 1.0f;
        float offset = 0.0f;
        R::LpgCorner(c.mMode, c.mLevel, corner, offset);
        // Neighbouring floats near 24036 are about 0.002 apart, so the corner gets a wider
        // tolerance than the offset.
        EXPECT_NEAR(corner, c.mCorner, 0.05f) << c.mMode << " " << c.mLevel;
        EXPECT_NEAR(offset, c.mOffset, 1e-3f) << c.mMode << " " << c.mLevel;
    }
    // The start values 7 and 8 match none of the results above, so finding them again shows that
    // mode 3 wrote to neither reference.
    float corner = 7.0f;
    float offset = 8.0f;
    R::LpgCorner(3, 0.5f, corner, offset);
    EXPECT_EQ(corner, 7.0f) << "other modes keep the corner";
    EXPECT_EQ(offset, 8.0f);
}

namespace
{
// The curve's points, built now when due.
std::vector<juce::Point<float>> CurvePoints(Veloran::JuceVeloranLib::IFilterScreen& screen)
{
    // Taking the base class lets one helper serve every screen type in these tests.
    return Inside(screen).GetCurvePoints();
}

// Maps 0 .. 1 evenly to min .. max: the "Cutoff" value 0.05 over 0 .. 20000 stands for 1000.
Veloran::ParamMapping Linear(float min, float max)
{
    return Veloran::ParamMapping(min, max, Veloran::PotardMappingUtils::kMappingLinear, 1.0f);
}

// An in-memory instrument with one parameter set that the screens share. Several roles point at
// the same id, so one host change can reach more than one screen.
struct FilterModels : testing::Test
{
    FilterModels()
    {
        // The rows have to be known before Build, since the builder looks up the filterscreen
        // elements through them.
        mBuilder.AddWidgetFactoryRows(JVL::GetScreenFactoryRows());
        // The ids 1 to 4 are the ones that Roles writes into every screen.
        Param(1, "Cutoff", 0.05f, Linear(0.0f, 20000.0f));
        Param(2, "Resonance", 0.5f, {});
        Param(3, "Cutoff control", 0.5f, Linear(0.0f, 20000.0f));
        Param(4, "Resonance control", 0.5f, {});
        // "Mode" and "Order" are the two parameters with an item count, as the screens read them
        // as list indices.
        Param(5, "Mode", 0.0f, {}, 4);
        Param(6, "Width", 0.5f, {});
        Param(7, "Width control", 0.5f, {});
        Param(8, "Order", 0.0f, {}, 4);
        Param(9, "Level", 1.0f, {});
        Param(10, "Level control", 0.5f, {});
        Param(11, "Shift", 0.5f, Linear(0.5f, 2.0f));
        Param(12, "Q", 0.5f, Linear(0.5f, 4.0f));
        Param(13, "Vowel", 0.875f, {});
        Param(14, "Shift control", 0.5f, {});
        Param(15, "Q control", 0.5f, {});
        // Tolk reads its mode as a position in 0 .. 1, so it gets a parameter of its own without
        // items.
        Param(16, "Tolk mode", 0.5f, {});
    }
    // This body runs before any member is destroyed, so the screens go while the builder, the root
    // and the generator still exist.
    ~FilterModels() override { mRoot.ClearSmartChildren(); }
    void Param(std::uint32_t id, const std::string& name, float value, Veloran::ParamMapping mapping,
               std::int32_t items = 0)
    {
        generator.mParams[id] = MakeParam(name, value, 0.5f, items);
        generator.mParams[id].mMapping = mapping;
    }
    // Writes one XML element per role, the parameter id in "param" and the role in "title". The
    // cutoff and resonance roles common to the screens come first, then the ones given.
    static std::string Roles(const std::vector<std::pair<int, std::string>>& roles)
    {
        std::string xml = "<multiple_params param=\"1\" title=\"Cutoff\"/><multiple_params param=\"2\" "
                          "title=\"Resonance\"/><multiple_params param=\"3\" title=\"Cutoff_Cont\"/>"
                          "<multiple_params param=\"4\" title=\"Resonance_Cont\"/>";
        for (const auto& [id, role] : roles)
            xml += "<multiple_params param=\"" + std::to_string(id) + "\" title=\"" + role + "\"/>";
        return xml;
    }
    // Writes the components to a file and builds from it, so the tests also cover the parsing.
    // False means the build failed; GetLastError then has the reason.
    bool Build(const std::string& components)
    {
        const std::filesystem::path folder = std::filesystem::path(PICTURE_OUTPUT_DIR) / "scratch";
        std::filesystem::create_directories(folder);
        // The file is named after the running test, so the tests of this fixture do not overwrite
        // each other's input.
        const std::string path =
            (folder / (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".xml")).string();
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before BuildUI opens it.
        std::ofstream(path, std::ios::binary)
            << "<rootnode><components x=\"0\" y=\"0\" w=\"420\" h=\"400\">" << components << "</components></rootnode>";
        return mBuilder.BuildUI(path);
    }
    template <class Kind>
    Kind* Find(const std::string& title)
    {
        // The cast gives null both for a missing title and for a component of another class.
        auto* found = dynamic_cast<Kind*>(mBuilder.FindComponent(title));
        // An ASSERT cannot be used in a function that returns a value, so the test goes on with
        // null and callers check the pointer themselves.
        EXPECT_NE(found, nullptr) << title;
        return found;
    }

    // The builder takes the root and the generator, so it is declared after them and destroyed
    // before them.
    MemoryGenerator generator;
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, generator};
};

// Each element is 200 wide and 40 high; tests place them 40 apart so that they do not overlap.
std::string Element(const char* element, const char* title, int y, const std::string& roles)
{
    return std::string("<") + element + " title=\"" + title + "\" x=\"0\" y=\"" + std::to_string(y) +
           "\" w=\"200\" h=\"40\">" + roles + "</" + element + ">";
}
} // namespace

// One build holds all the model screens, and the steps depend on each other. Id 5 sets the mode of
// both Skarn and the gate, id 6 is Skarn's width and Brenn's drive, and id 8 is the phaser's order
// and the type of Q47 and Dask8. Values set for an early check still hold in the later ones.
TEST_F(FilterModels, EachScreenFollowsItsOwnParameters)
{
    ASSERT_TRUE(
        Build(Element("filterscreen_tolk", "Tolk", 0, Roles({{16, "Mode"}})) +
              Element("filterscreen_skarn", "Skarn", 40, Roles({{5, "Mode"}, {6, "Width"}, {7, "Width_Cont"}})) +
              Element("filterscreen_phaser", "Phaser", 80, Roles({{8, "Order"}})) +
              Element("filterscreen_lpg", "Gate", 120, Roles({{5, "Mode"}, {9, "Level"}, {10, "Level_Cont"}})) +
              Element("filterscreen_formant", "Formant", 160,
                      Roles({{11, "FreqShift"}, {12, "Q"}, {13, "Vowel"}, {14, "FreqShift_Cont"}, {15, "Q_Cont"}})) +
              Element("filterscreen_brenn", "Brenn", 200, Roles({{6, "Drive"}})) +
              Element("filterscreen_q47", "Q47", 240, Roles({{8, "Type"}})) +
              Element("filterscreen_dask8", "Dask8", 280, Roles({{8, "Type"}}))))
        << mBuilder.GetLastError();
    auto* tolk = Find<Lumora::TolkFilterScreen>("Tolk");
    auto* skarn = Find<Lumora::SkarnFilterScreen>("Skarn");
    auto* phaser = Find<Lumora::PhaserFilterScreen>("Phaser");
    auto* gate = Find<Lumora::LPGFilterScreen>("Gate");
    auto* formant = Find<Lumora::FormantFilterScreen>("Formant");
    // Stops here when a screen is missing, since the checks below dereference these pointers.
    ASSERT_TRUE(tolk && skarn && phaser && gate && formant);
    // Tolk: below 0.175 a band-pass, from there a morph from low-pass to high-pass.
    const struct
    {
        float mMode;
        bool mBandPass;
        float mMorph;
    } tolkCases[] = {{0.1f, true, 0.0f}, {0.175f, false, 0.0f}, {1.0f, false, 1.0f}};
    // The middle case sits on the boundary itself: the screen tests for less than 0.175, so 0.175
    // already counts as low-pass with a morph of 0.
    for (const auto& c : tolkCases)
    {
        generator.HostSets(16, c.mMode);
        EXPECT_EQ(Inside(*tolk).IsBandPass(), c.mBandPass) << c.mMode;
        EXPECT_NEAR(Inside(*tolk).GetMorph(), c.mMorph, 1e-5f) << c.mMode;
    }
    // Phaser: order 0 has 2 stages, order 3 has 8.
    EXPECT_EQ(Inside(*phaser).GetStages(), 2);
    // 0.8 lies in the last quarter and selects item 3 of 4. The 2 stages read before show that the
    // build already notified the screen, since its count starts at 0.
    generator.HostSets(8, 0.8f);
    EXPECT_EQ(Inside(*phaser).GetStages(), 8);
    // Skarn: in modes 0 and 1 the width does not redraw, nor does a vertical drag edit it.
    CurvePoints(*skarn);
    // The curve was built just above, so the flag is clear and the count settled; a later rise or
    // a dirty flag can only come from the width change.
    const int builds = Inside<JVL::IFilterScreen>(*skarn).GetBuildCount();
    generator.HostSets(6, 0.9f);
    EXPECT_EQ(Inside<JVL::IFilterScreen>(*skarn).GetBuildCount(), builds);
    // The count alone would not show a pending redraw, because a change merely marks the curve and
    // the build follows on demand.
    EXPECT_FALSE(Inside<JVL::IFilterScreen>(*skarn).IsGeometryDirty());
    EXPECT_EQ(skarn->GetResonanceParam(), JVL::IFilterScreen::kNone);
    generator.HostSets(5, 0.5f); // mode 2
    EXPECT_EQ(Inside(*skarn).GetMode(), 2);
    // No width notification came with the mode change, so this shows that the screen recomputed
    // the width from the 0.9 set earlier, to 45.5.
    EXPECT_FLOAT_EQ(Inside(*skarn).GetWidth(), 5.0f + 45.0f * 0.9f);
    EXPECT_EQ(skarn->GetResonanceParam(), 7u);
    EXPECT_TRUE(Inside<JVL::IFilterScreen>(*skarn).IsGeometryDirty());
    // The gate: mode 2 now, level 1: corner and offset of b = 1; no horizontal drag.
    EXPECT_NEAR(Inside(*gate).GetCorner(), (17884.0f - 7844.0f) + 885.0f, 0.05f);
    EXPECT_EQ(gate->GetCutoffParam(), JVL::IFilterScreen::kNone);
    EXPECT_EQ(gate->GetResonanceParam(), 10u);
    // The formant's drags edit its own controls; vowel 0.875 x 4 = 3.5.
    EXPECT_EQ(formant->GetCutoffParam(), 14u);
    EXPECT_EQ(formant->GetResonanceParam(), 15u);
    EXPECT_FLOAT_EQ(Inside(*formant).GetVowel(), 3.5f);
    // The list holds base pointers, so the checks below run for every screen with the parameter
    // values left by the steps above.
    for (auto* screen : std::initializer_list<JVL::IFilterScreen*>{
             tolk, skarn, phaser, gate, formant, Find<Lumora::BrennFilterScreen>("Brenn"),
             Find<Lumora::Q47FilterScreen>("Q47"), Find<Lumora::Dask8FilterScreen>("Dask8")})
    {
        const auto points = CurvePoints(*screen);
        // The screens are 200 wide, so 400 points make two samples per pixel.
        EXPECT_EQ(points.size(), 400u) << screen->GetName();
        // A response may be minus infinity, as the 2-stage phaser at its cutoff is, yet the points
        // handed to drawing have to be finite.
        for (const auto& p : points)
            EXPECT_TRUE(std::isfinite(p.y)) << screen->GetName();
    }
}

// Checks what the trailing true in the factory rows brings about: a label written inside a screen
// element becomes a child of that screen.
TEST_F(FilterModels, ComponentsWrittenInsideAScreenAreBuiltInIt)
{
    const std::pair<const char*, std::string> screens[] = {
        {"filterscreen_tolk", Roles({{16, "Mode"}})},
        {"filterscreen_skarn", Roles({{5, "Mode"}, {6, "Width"}, {7, "Width_Cont"}})},
        {"filterscreen_phaser", Roles({{8, "Order"}})},
        {"filterscreen_lpg", Roles({{5, "Mode"}, {9, "Level"}, {10, "Level_Cont"}})},
        {"filterscreen_formant",
         Roles({{11, "FreqShift"}, {12, "Q"}, {13, "Vowel"}, {14, "FreqShift_Cont"}, {15, "Q_Cont"}})},
        {"filterscreen_brenn", Roles({{6, "Drive"}})},
        {"filterscreen_q47", Roles({{8, "Type"}})},
        {"filterscreen_dask8", Roles({{8, "Type"}})},
    };
    std::string xml;
    int y = 0;
    for (const auto& [element, roles] : screens)
    {
        // The element name also serves as the title, so the loop below can find the screen and its
        // caption by the same string.
        xml += Element(element, element, y,
                       roles + "<label title=\"" + std::string(element) +
                           " caption\" x=\"2\" y=\"2\" w=\"40\" h=\"10\" text=\"Cap\"/>");
        y += 40;
    }
    ASSERT_TRUE(Build(xml)) << mBuilder.GetLastError();
    for (const auto& [element, roles] : screens)
    {
        const UI::SmartComponent* caption = mBuilder.FindComponent(std::string(element) + " caption");
        // Ends the test on a missing caption, as the next check calls through the pointer.
        ASSERT_NE(caption, nullptr) << element;
        // Finding the caption is not enough, since it could have been built beside the screen; its
        // parent shows where it went.
        EXPECT_EQ(caption->getParentComponent(), mBuilder.FindComponent(element)) << element;
    }
}
