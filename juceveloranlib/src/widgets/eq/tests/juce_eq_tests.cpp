// The five-band and multi-band EQ editors as the builder makes them from GUI
// XML over the in-memory instrument: their response against the bands'
// formulas at known points, handles dragged, right-dragged and double
// clicked as one gesture on the band's parameters, the selected band's
// parameter, and errors as a table of texts.

#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/eq/EqFactory.h"
#include "juceveloranlib/src/widgets/eq/EqResponse.h"
#include "juceveloranlib/src/widgets/eq/MultiBandEQ.h"
#include "juceveloranlib/src/widgets/eq/ParamEQEditor.h"
#include "juceveloranlib/src/widgets/eq/tests/Inside.h"
#include "juceveloranlib/src/widgets/ormandv1/DeprecatedParamEQ.h"
#include "juceveloranlib/src/widgets/ormandv1/LegacyEditorsFactory.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"

#include <cmath>
#include <filesystem>
#include <map>

using namespace FamilyTest;
namespace EqResponse = Veloran::JuceVeloranLib::EqResponse;
using Veloran::Inside;
using Veloran::ParamMapping;
using Veloran::JuceVeloranLib::Band;
using Veloran::JuceVeloranLib::DeprecatedParamEQ;
using Veloran::JuceVeloranLib::MultiBandEQ;
using Veloran::JuceVeloranLib::ParamEQ;

namespace
{
// Both factory tables go to each builder, so the choice between the older and the newer five-band
// editor is part of what is tested.
const std::vector<const std::vector<JVL::WidgetFactoryRow>*> kRows = {&JVL::GetLegacyEditorsFactoryRows(),
                                                                      &JVL::GetEqFactoryRows()};
// The key that the builders are told is the legacy one; kProduct only has to differ from it.
constexpr const char* kLegacy = "ORMAND1";
constexpr const char* kProduct = "CORVANE";
constexpr double kPi = 3.14159265358979323846;

// A magnitude of 1 gives 0 dB and 10 gives 20 dB. Multiplying magnitudes adds their dB values,
// which the checks on combined bands rely on.
double Db(double magnitude)
{
    return 20.0 * std::log10(magnitude);
}

// Every value a view wrote lies inside a begin/end pair of its parameter,
// and the parameters had exactly the given numbers of such pairs.
void ExpectGestures(const std::vector<std::string>& calls, const std::map<std::uint32_t, int>& expected)
{
    // Counts begins and ends by parameter and remembers which gestures are open. The map operator
    // creates a missing entry as 0 or false, so a value written before the first begin of its
    // parameter fails without a special case.
    std::map<std::uint32_t, int> begins;
    std::map<std::uint32_t, int> ends;
    std::map<std::uint32_t, bool> open;
    for (const std::string& call : calls)
    {
        // A logged call is a verb, a space and the parameter id. stoul stops after the digits, so
        // whatever follows the id is ignored, but it throws when the text has no leading number.
        const auto space = call.find(' ');
        const std::string verb = call.substr(0, space);
        const auto id = static_cast<std::uint32_t>(std::stoul(call.substr(space + 1)));
        if (verb == "begin")
        {
            ++begins[id];
            open[id] = true;
        }
        else if (verb == "end")
        {
            ++ends[id];
            open[id] = false;
        }
        else if (verb == "value")
        {
            EXPECT_TRUE(open[id]) << call << " outside a gesture";
        }
    }
    for (const auto& [id, count] : expected)
    {
        // Looking up an id that never began inserts it with 0, so the failure here names the
        // parameter.
        EXPECT_EQ(begins[id], count) << "parameter " << id;
        EXPECT_EQ(ends[id], count) << "parameter " << id;
    }
    // After the loop the map holds each expected id, so a larger size means a gesture on some
    // other parameter. With 7, 8 and 18 expected and an extra begin on 9, the sizes are 4 and 3.
    EXPECT_EQ(begins.size(), expected.size()) << "gestures on other parameters";
}

// One gesture on each parameter.
void ExpectOneGesturePerParameter(const std::vector<std::string>& calls, const std::vector<std::uint32_t>& ids)
{
    std::map<std::uint32_t, int> expected;
    for (const std::uint32_t id : ids)
        expected[id] = 1;
    ExpectGestures(calls, expected);
}

// Lists the written parameters in the order of their first write, each once. Writes to 18, 7, 8,
// 7, 8 during a drag give {18, 7, 8}, so a test can check the order without depending on how many
// mouse moves were sent.
std::vector<std::uint32_t> Written(const std::vector<std::string>& calls)
{
    std::vector<std::uint32_t> ids;
    for (const std::string& call : calls)
        if (call.rfind("value ", 0) == 0)
        {
            // Skips the six characters of "value " to reach the id.
            const auto id = static_cast<std::uint32_t>(std::stoul(call.substr(6)));
            if (std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        }
    return ids;
}
} // namespace

// ---- The display maths ------------------------------------------------------------------------------

TEST(EqResponseTest, SectionsReachTheirGainWhereTheDesignPutsIt)
{
    // K = tan(pi f / rate); the centre of a peak is at omega = 2 atan K.
    const double k = std::tan(kPi * 1000.0 / 44100.0);
    // For 1000 Hz at a rate of 44100 this is 2 pi 1000 / 44100, about 0.1425 radians per sample.
    // The tangent and arc tangent cancel, so the peak must sit exactly at the asked frequency.
    const double centre = 2.0 * std::atan(k);
    // 12 dB as a factor, about 3.98. The sections take and return factors, not dB.
    const double v = std::pow(10.0, 12.0 / 20.0);
    struct Case
    {
        const char* mName;
        EqResponse::Biquad mSection;
        double mOmega;
        double mExpected;
    };
    // A shelf has the full gain at its own end of the spectrum and 1 at the other, and a peak has
    // 1 at both ends. The last row has a gain of 1, so it must be flat even at an omega that is
    // neither an end nor the centre.
    const std::vector<Case> cases = {
        {"low shelf at DC", EqResponse::LowShelfBoost(k, v), 0.0, v},
        {"low shelf at Nyquist", EqResponse::LowShelfBoost(k, v), kPi, 1.0},
        {"high shelf at DC", EqResponse::HighShelfBoost(k, v), 0.0, 1.0},
        {"high shelf at Nyquist", EqResponse::HighShelfBoost(k, v), kPi, v},
        {"peak at DC", EqResponse::PeakBoost(k, v, 0.7), 0.0, 1.0},
        {"peak at Nyquist", EqResponse::PeakBoost(k, v, 0.7), kPi, 1.0},
        {"peak at its centre", EqResponse::PeakBoost(k, v, 0.7), centre, v},
        {"flat section", EqResponse::PeakBoost(k, 1.0, 0.7), 1.234, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EqResponse::Magnitude(c.mSection, c.mOmega), c.mExpected, 1e-9) << c.mName;
}

// Checks the bands that are computed straight from a frequency in Hz, without a sample rate. At
// the corner a shelf has half its gain in dB, so 9 dB gives 4.5 there, while a peak has its full 9
// dB.
TEST(EqResponseTest, AnalogueBandsReachTheirGainWhereTheFormulaPutsIt)
{
    struct Case
    {
        const char* mName;
        double (*mBand)(double, double, double, double);
        double mFrequency;
        double mExpectedDb;
        // The values at f0 are exact, hence 1e-9. The far points only approach their limit, so
        // they get a wider margin: 0.01 dB for the peak two decades away and 1e-4 dB for the
        // shelves three decades away.
        double mTolerance;
    };
    // A band at 1 kHz, +9 dB, quality 0.7.
    const std::vector<Case> cases = {
        {"peak at f0", EqResponse::AnalogPeak, 1000.0, 9.0, 1e-9},
        {"peak far below", EqResponse::AnalogPeak, 10.0, 0.0, 0.01},
        {"peak far above", EqResponse::AnalogPeak, 100000.0, 0.0, 0.01},
        {"low shelf far below", EqResponse::AnalogLowShelf, 1.0, 9.0, 1e-4},
        {"low shelf at f0", EqResponse::AnalogLowShelf, 1000.0, 4.5, 1e-9},
        {"low shelf far above", EqResponse::AnalogLowShelf, 1.0e6, 0.0, 1e-4},
        {"high shelf far below", EqResponse::AnalogHighShelf, 1.0, 0.0, 1e-4},
        {"high shelf at f0", EqResponse::AnalogHighShelf, 1000.0, 4.5, 1e-9},
        {"high shelf far above", EqResponse::AnalogHighShelf, 1.0e6, 9.0, 1e-4},
    };
    for (const Case& c : cases)
    {
        // The arguments are the frequency asked for, the band's own frequency, its gain in dB and
        // its quality.
        EXPECT_NEAR(Db(c.mBand(c.mFrequency, 1000.0, 9.0, 0.7)), c.mExpectedDb, c.mTolerance) << c.mName;
        // A cut is the mirror of the boost.
        EXPECT_NEAR(Db(c.mBand(c.mFrequency, 1000.0, -9.0, 0.7)), -c.mExpectedDb, c.mTolerance) << c.mName;
    }
}

TEST(EqResponseTest, TablesAndLabels)
{
    struct Lookup
    {
        float mV;
        float mFrequency;
        float mGain;
        float mQuality;
    };
    // Values outside 0 to 1 take the nearest end of the table, and NAN takes the first entry. A
    // lookup must not turn such a value into an index, since a bad one would read outside the
    // table.
    for (const Lookup& l : std::vector<Lookup>{{-1.0f, 20.0f, 0.1f, 1.0f},
                                               {0.0f, 20.0f, 0.1f, 1.0f},
                                               {0.5f, 2018.0f, 1.0f, 6.0f},
                                               {1.0f, 20000.0f, 10.0f, 20.0f},
                                               {2.0f, 20000.0f, 10.0f, 20.0f},
                                               {NAN, 20.0f, 0.1f, 1.0f}})
    {
        EXPECT_FLOAT_EQ(EqResponse::Lookup(EqResponse::kFrequencyTable, l.mV), l.mFrequency) << l.mV;
        EXPECT_FLOAT_EQ(EqResponse::Lookup(EqResponse::kGainTable, l.mV), l.mGain) << l.mV;
        EXPECT_FLOAT_EQ(EqResponse::Lookup(EqResponse::kQualityTable, l.mV), l.mQuality) << l.mV;
    }
    struct Label
    {
        double mValue;
        const char* mText;
    };
    // From a thousand on, the label counts in K with at most one decimal, and a zero decimal is
    // dropped: 1204.197 becomes "1.2K" but 20000 becomes "20K". Smaller values and the minus sign
    // are written as they are.
    for (const Label& label : std::vector<Label>{{12, "12"}, {1204.197, "1.2K"}, {20000, "20K"}, {-15, "-15"}})
        EXPECT_EQ(EqResponse::LabelText(label.mValue), label.mText) << label.mValue;
    // The window stays centred, so near an end it shrinks on both sides. Index 0 averages only
    // itself and gives 0, index 1 averages three values and gives 10/3, and index 2 has the full
    // five and gives 10/5 = 2. Clipping only the outer side would give 10/3 at index 0.
    const std::vector<float> smoothed = EqResponse::SmoothCentred({0, 0, 10, 0, 0}, 2);
    EXPECT_FLOAT_EQ(smoothed[0], 0.0f);
    EXPECT_FLOAT_EQ(smoothed[1], 10.0f / 3.0f);
    EXPECT_FLOAT_EQ(smoothed[2], 2.0f);
}

// ---- The five-band editor -------------------------------------------------------------------------

namespace
{
// Lists consecutive parameter ids: first 0 and count 3 give 0, 1 and 2. The order matters, because
// these entries carry no titles and the editor assigns them by position.
std::string ParamList(int first, int count)
{
    std::string xml;
    for (int i = 0; i < count; ++i)
        xml += "<multiple_params param=\"" + std::to_string(first + i) + "\"/>";
    return xml;
}

// Puts the attributes into the opening tag as they are, so each case supplies its own quoting. The
// default of 19 parameters is 18 for the bands and one for the selected band; 18 leaves the
// selection out.
std::string ParamEq(const std::string& attributes, int params = 19)
{
    return R"(<param-eq title="eq" x="0" y="0" w="400" h="200" color="FF20D0A0" )" + attributes + ">" +
           ParamList(0, params) + "</param-eq>";
}

// Holds the in-memory parameters of a five-band editor and builds it from XML. Tests change a
// parameter with HostSets as a host would, or drive the mouse, and then read the editor or the log
// in mCalls.
struct ParamEqFixture : testing::Test
{
    ParamEqFixture()
    {
        // Frequency, gain, (quality), on per band, then the selected band.
        const std::vector<float> values = {0.1f, 0.5f, 1.0f, 0.3f, 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f,
                                           1.0f, 0.7f, 0.5f, 0.5f, 1.0f, 0.9f, 0.5f, 1.0f, 0.0f};
        // The ids are the positions in the list. Band 0 has 0 to 2, band 1 has 3 to 6, band 2 has
        // 7 to 10, band 3 has 11 to 14, band 4 has 15 to 17, and 18 is the selected band. Bands 0
        // and 4 have no quality, so they take three ids instead of four.
        for (std::uint32_t id = 0; id < values.size(); ++id)
            generator.mParams[id] = MakeParam("eq " + std::to_string(id), values[id], 0.5f);
        // Five items spread the selection over 0 to 1 in steps of 0.25, so band b is stored as b /
        // 4: band 2 is 0.5 and band 4 is 1.
        generator.mParams[18].mItems = 5;
    }
    // The caller owns the result and must keep it for as long as it uses eq, which points to a
    // widget inside it. A failed build leaves eq as it was, so tests check mOk first.
    std::unique_ptr<Built> Build(const std::string& xml, const std::string& product = kProduct, unsigned slot = 0)
    {
        auto built = std::make_unique<Built>(generator, kRows, xml, 420, 220, product, kLegacy, slot);
        if (built->mOk)
            eq = built->Get<ParamEQ>("eq");
        return built;
    }
    float Value(std::uint32_t id) const { return generator.mParams.at(id).mValue; }

    MemoryGenerator generator;
    ParamEQ* eq = nullptr;
};
} // namespace

TEST_F(ParamEqFixture, TheProductPicksTheEditor)
{
    {
        // The legacy sibling's slot view keeps the older editor.
        auto built = Build(ParamEq(""), kLegacy, 1);
        ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
        EXPECT_NE(built->Get<DeprecatedParamEQ>("eq"), nullptr);
    }
    // The older editor needs both the legacy product and a slot view. Each pass here meets only
    // one of the two, legacy with slot 0 and then the other product with slot 1, and so gets the
    // newer editor.
    for (unsigned slot : {0u, 1u})
    {
        // Slot 0's view of the legacy product, and another product's slot view.
        auto built = Build(ParamEq(""), slot == 0 ? kLegacy : kProduct, slot);
        ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
        EXPECT_NE(built->Get<ParamEQ>("eq"), nullptr) << slot;
    }
    auto built = Build(ParamEq(""));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    ASSERT_NE(eq, nullptr);
    // The default XML has the 19th parameter, which is what gives the editor a selection.
    EXPECT_TRUE(eq->HasSelection());
}

TEST_F(ParamEqFixture, ErrorsNameTheElement)
{
    struct Case
    {
        std::string mXml;
        std::string mError;
    };
    // The expected texts are searched for inside the whole error, so they may be fragments of it.
    // The 17-parameter case is one below the smallest accepted number, which another test builds
    // with 18.
    const std::vector<Case> cases = {
        {ParamEq(R"(freq-lines="0")"),
         " : mNumGridLines must be greater than 0. juceveloranlib/src/widgets/eq/ParamEQEditor.cpp"},
        {ParamEq(R"(dB-lines="0")"), "param-eq eq: dB-lines must be greater than 0."},
        {ParamEq("", 17), "param-eq eq: needs 18 parameters (a 19th for the selected band), not 17"},
        {ParamEq(R"(pin-image="nothing.png")"), " : Can't find image nothing.png for param-eq ("},
        // A text without a leading integer reads as 0.
        {ParamEq(R"(freq-lines="none")"),
         " : mNumGridLines must be greater than 0. juceveloranlib/src/widgets/eq/ParamEQEditor.cpp"},
    };
    for (const Case& c : cases)
    {
        auto built = Build(c.mXml);
        EXPECT_FALSE(built->mOk) << c.mXml;
        EXPECT_NE(built->mBuilder.GetLastError().find(c.mError), std::string::npos) << c.mXml << "\n"
                                                                                    << built->mBuilder.GetLastError();
    }
}

// Reads the attributes straight from an element, without building a widget. Numbers keep the
// leading integer, so "3.9" is 3 and "2*3" is 2. A flag is on only when that integer is exactly 1,
// so "01" and "1abc" switch it on, while "2", "yes" and "true" switch it off.
TEST(ParamEqAttributes, NumbersAndFlagsAreTheTextsLeadingInteger)
{
    struct Case
    {
        const char* mAttributes;
        int mPointSize;
        int mDbLines;
        int mFreqLines;
        bool mGrid;
        bool mGlow;
        bool mInvertedQ;
    };
    const Case cases[] = {
        {"", 10, 2, 1, true, false, false},
        {R"(point-size="12px" dB-lines="3.9" freq-lines=" 4")", 12, 3, 4, true, false, false},
        // No expressions.
        {R"(point-size="2*3" dB-lines="+5" freq-lines="7 lines")", 2, 5, 7, true, false, false},
        {R"(draw-grid="2" draw-glow="1" inverted-q="01")", 10, 2, 1, false, true, true},
        {R"(draw-grid="yes" draw-glow="1abc" inverted-q="true")", 10, 2, 1, false, true, false},
    };
    for (const Case& c : cases)
    {
        DeclUITest::Xml xml(std::string("<param-eq ") + c.mAttributes + "/>");
        Veloran::JuceVeloranLib::DeclarativeUI::UIBuilderContext context;
        const ParamEQ::Attributes read = ParamEQ::GetParamEQAttribute(xml.Root, context, "eq");
        EXPECT_EQ(read.mPointSize, c.mPointSize) << c.mAttributes;
        EXPECT_EQ(read.mDbLines, c.mDbLines) << c.mAttributes;
        EXPECT_EQ(read.mFreqLines, c.mFreqLines) << c.mAttributes;
        EXPECT_EQ(read.mDrawGrid, c.mGrid) << c.mAttributes;
        EXPECT_EQ(read.mDrawGlow, c.mGlow) << c.mAttributes;
        EXPECT_EQ(read.mInvertedQ, c.mInvertedQ) << c.mAttributes;
    }
}

TEST_F(ParamEqFixture, ThePinImageIsTheComponentsDrawableImage)
{
    const std::string folder = GraphicsTest::ScratchFolder();
    // create_directory_symlink throws when the name is already taken, so an existing link is
    // removed first. remove deletes the link itself and not the fonts behind it, and does nothing
    // when there is no link.
    std::filesystem::remove(folder + "fonts");
    std::filesystem::create_directory_symlink(GraphicsTest::ContentDir() + "fonts", folder + "fonts");
    {
        // The inner block ends the stream's life before the build, so the picture is fully written
        // when it is read. The sides differ, 7 by 9, so that swapped width and height would show.
        juce::Image image(juce::Image::ARGB, 7, 9, true);
        juce::FileOutputStream stream(juce::File(juce::String(folder + "pin.png")));
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
    }
    // Stays in scope until the end of the test, because the build looks up the picture through the
    // resources folder.
    const GraphicsTest::ScopedResourcesFolder resources(folder);
    auto built = Build(ParamEq(R"(pin-image="pin.png")"));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    ASSERT_TRUE(eq->GetDrawableImage("pin-image").isValid());
    EXPECT_EQ(eq->GetDrawableImage("pin-image").getBounds(), juce::Rectangle<int>(0, 0, 7, 9));
}

TEST_F(ParamEqFixture, TheResponseIsTheBandsFormulas)
{
    auto built = Build(ParamEq(""));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    // All gains at 0 dB: flat.
    for (const double f : {12.0, 100.0, 1000.0, 10000.0, 20000.0})
        EXPECT_NEAR(eq->ResponseDb(f), 0.0, 1e-9) << f;
    const float flatY = eq->DbToY(0.0);
    // A flat curve is a horizontal line, so its bounds have no height and start at the row of 0
    // dB.
    EXPECT_NEAR(Veloran::Inside(*eq).GetCurvePath().getBounds().getHeight(), 0.0f, 1e-3f);
    EXPECT_NEAR(Veloran::Inside(*eq).GetCurvePath().getBounds().getY(), flatY, 1e-3f);
    EXPECT_LE(Inside(*eq).GetAreaPath().getBounds().getHeight(), std::abs(flatY - eq->GetPlotHeight() * 0.5f) + 1.0f);

    // The peak of band 2 alone at +20 dB reaches its gain at its centre.
    const std::vector<double> frequencies = {12.0, 150.0, 661.677, 2018.0, 5000.0, 15000.0};
    // Parameter 8 is the gain of band 2. The gain table turns 1 into a factor of 10, which is +20
    // dB, 0.5 into 1, which is 0 dB, and 0 into 0.1, which is -20 dB.
    generator.HostSets(8, 1.0f);
    EXPECT_NEAR(eq->BandGainDb(2), 20.0f, 1e-4f);
    const double peak = eq->BandFrequency(2);
    EXPECT_FLOAT_EQ(static_cast<float>(peak), 2018.0f);
    EXPECT_NEAR(eq->ResponseDb(peak), 20.0, 1e-6);
    // The peak's skirt never quite reaches 0 dB, so the far end gets a wide margin instead of
    // 1e-6.
    EXPECT_NEAR(eq->ResponseDb(12.0), 0.0, 0.1);
    std::vector<double> boost;
    for (const double f : frequencies)
        boost.push_back(eq->ResponseDb(f));
    // Band 1 alone cut to -20 dB: the exact mirror at its own centre.
    generator.HostSets(8, 0.5f);
    // Parameter 4 is the gain of band 1. Band 2 has just gone back to 0 dB, so the samples taken
    // below hold the cut alone.
    generator.HostSets(4, 0.0f);
    EXPECT_NEAR(eq->BandGainDb(1), -20.0f, 1e-4f);
    EXPECT_NEAR(eq->ResponseDb(eq->BandFrequency(1)), -20.0, 1e-6);
    std::vector<double> cut;
    for (const double f : frequencies)
        cut.push_back(eq->ResponseDb(f));
    // Both: the bands' magnitudes multiply, their gains in dB add.
    generator.HostSets(8, 1.0f);
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        EXPECT_NEAR(eq->ResponseDb(frequencies[i]), boost[i] + cut[i], 1e-9) << frequencies[i];
    // With band 1 flat again, the highest point of the drawn curve belongs to band 2 alone.
    generator.HostSets(4, 0.5f);
    // The drawn curve passes through the response at the peak's column.
    const int column = eq->FrequencyToX(peak);
    const juce::Rectangle<float> top = Veloran::Inside(*eq).GetCurvePath().getBounds();
    // Rows count downwards, so the top of the bounds is the largest gain. The response is taken at
    // the frequency of the whole column and not at the exact peak, because the curve is drawn by
    // column; 1.5 pixels cover the remaining rounding.
    EXPECT_NEAR(top.getY(), eq->DbToY(eq->ResponseDb(eq->XToFrequency(column))), 1.5f);
    // Switching band 2 off removes its peak and its handle.
    generator.HostSets(10, 0.0f);
    EXPECT_FALSE(eq->GetHandle(2).isVisible());
    EXPECT_NEAR(eq->ResponseDb(peak), 0.0, 1e-9);
    generator.HostSets(10, 1.0f);
    EXPECT_TRUE(eq->GetHandle(2).isVisible());
    // The handle must also come back at the place its band's values give, not only become visible.
    EXPECT_EQ(eq->GetHandle(2).GetCentre(), eq->HandleCentre(2));
}

TEST_F(ParamEqFixture, MappingsFollowTheParameters)
{
    // Band 2's frequency gets its own range of 40 to 400 Hz, which must win over the frequency
    // table. It is set before the build, and band 0 is left without one so that the table can be
    // checked below.
    generator.mParams[7].mMapping = ParamMapping(40.0f, 400.0f, Veloran::PotardMappingUtils::kMappingLinear, 1.0f);
    auto built = Build(ParamEq(R"(inverted-q="1")"));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    for (const float v : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
    {
        generator.HostSets(7, v);
        EXPECT_GE(eq->BandFrequency(2), 40.0f) << v;
        EXPECT_LE(eq->BandFrequency(2), 400.0f) << v;
        // One pixel either way allows for rounding the frequency to a column.
        EXPECT_GE(eq->GetHandle(2).GetCentre().x, eq->FrequencyToX(40.0) - 1) << v;
        EXPECT_LE(eq->GetHandle(2).GetCentre().x, eq->FrequencyToX(400.0) + 1) << v;
    }
    // Values that are not numbers read as 0.
    generator.HostSets(8, NAN);
    // Parameter 9 is band 2's quality. Read as 0 with inverted-q, it takes the table's far end,
    // 20, while the gain read as 0 gives -20 dB and puts the handle on the lowest row of the plot.
    generator.HostSets(9, INFINITY);
    EXPECT_NEAR(eq->BandGainDb(2), -20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(eq->BandQuality(2), 20.0f) << "inverted";
    EXPECT_EQ(eq->GetHandle(2).GetCentre().y, ParamEQ::kTop + eq->GetPlotHeight());
    // Band 0 keeps the whole table.
    generator.HostSets(0, 1.0f);
    EXPECT_FLOAT_EQ(eq->BandFrequency(0), 20000.0f);
    // The quality table read from the other end: a higher value widens the peak.
    generator.HostSets(4, 1.0f);
    // Half as far again as the centre lies on the slope of the peak, where its width shows. At the
    // centre itself the gain would be the same for any quality.
    const double beside = eq->BandFrequency(1) * 1.5;
    // Inverted, 0.2 reads the table near its narrow end and 0.8 near its wide end, so the second
    // gives more gain beside the centre. The checks at 1 and 0 fix the two ends: quality 1 and
    // quality 20.
    generator.HostSets(5, 0.2f);
    const double narrow = eq->ResponseDb(beside);
    generator.HostSets(5, 0.8f);
    EXPECT_GT(eq->ResponseDb(beside), narrow + 1.0);
    generator.HostSets(5, 1.0f);
    EXPECT_FLOAT_EQ(eq->BandQuality(1), 1.0f);
    generator.HostSets(5, 0.0f);
    EXPECT_FLOAT_EQ(eq->BandQuality(1), 20.0f);
}

TEST_F(ParamEqFixture, DragsAreOneGestureOnTheBand)
{
    auto built = Build(ParamEq(""));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    built->Show();
    auto& mouse = *built->mMouse;
    // The handles move under the mouse: positions are the editor's.
    JVL::DraggablePoint& handle = eq->GetHandle(2);
    const juce::Point<int> from = handle.GetCentre();
    const juce::Point<int> to = from + juce::Point<int>(60, -50);
    // Drops what was logged before, so that only the calls of this drag are counted.
    generator.mCalls.clear();
    mouse.Drag(*eq, from, to);
    ExpectOneGesturePerParameter(generator.mCalls, {7, 8, 18});
    // The press selects the band before the drag writes the frequency and then the gain, so a
    // listener already knows the selected band when its values change.
    EXPECT_EQ(Written(generator.mCalls), (std::vector<std::uint32_t>{18, 7, 8}));
    EXPECT_FLOAT_EQ(Value(18), 0.5f) << "band 2 is selected";
    EXPECT_TRUE(handle.IsSelected());
    // The handle is where the mouse left it, and the band's values map back to that place.
    EXPECT_NEAR(handle.GetCentre().x, to.x, 1);
    EXPECT_NEAR(handle.GetCentre().y, to.y, 1);
    // A column covers a range of frequencies, so the comparison is a ratio with 2 percent to
    // spare.
    EXPECT_NEAR(eq->BandFrequency(2) / eq->XToFrequency(to.x), 1.0, 0.02);
    // The gain runs from 1 on the top row of the plot to 0 on the bottom one, so halfway down it
    // is 0.5, which is 0 dB.
    EXPECT_NEAR(Value(8), 1.0f - static_cast<float>(to.y - ParamEQ::kTop) / eq->GetPlotHeight(), 1e-4f);

    // The right button moves a peak's quality, dragging up raises it.
    const float quality = Value(9);
    generator.mCalls.clear();
    mouse.Drag(*eq, handle.GetCentre(), handle.GetCentre() + juce::Point<int>(0, -40), Mouse::Right());
    // Parameter 18 gets a gesture again although band 2 is already selected: a press writes the
    // selection without comparing it with the current one.
    ExpectOneGesturePerParameter(generator.mCalls, {9, 18});
    // The change in quality is the distance moved as a share of the plot height, added to the
    // value at the start of the drag.
    EXPECT_NEAR(Value(9), quality + 40.0f / eq->GetPlotHeight(), 1e-4f);

    // On a shelf the right button changes nothing but the selection.
    JVL::DraggablePoint& shelf = eq->GetHandle(4);
    generator.mCalls.clear();
    mouse.Drag(*eq, shelf.GetCentre(), shelf.GetCentre() + juce::Point<int>(0, -40), Mouse::Right());
    // Band 4 has no quality parameter, so the only write is the selection, and 4 / 4 stores it as
    // 1.
    EXPECT_EQ(Written(generator.mCalls), std::vector<std::uint32_t>{18});
    EXPECT_FLOAT_EQ(Value(18), 1.0f);

    // A double click resets the gain to 0 dB and keeps the frequency.
    const float frequency = Value(7);
    generator.mCalls.clear();
    // Parameter 7 is left out of the gestures expected below, so even a rewrite of the same
    // frequency within a gesture would fail.
    mouse.DoubleClick(*eq, handle.GetCentre());
    EXPECT_FLOAT_EQ(Value(8), 0.5f);
    EXPECT_FLOAT_EQ(Value(7), frequency);
    // Each of the two clicks selects the band.
    ExpectGestures(generator.mCalls, {{8, 1}, {18, 2}});
}

TEST_F(ParamEqFixture, WithoutTheSelectionParameterAPressTouchesOnlyTheBand)
{
    // With 18 parameters there is no id to write the selection to. Dragging then touches only 11
    // and 12, band 3's frequency and gain, and the handle does not become selected.
    auto built = Build(ParamEq("", 18));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    built->Show();
    EXPECT_FALSE(eq->HasSelection());
    JVL::DraggablePoint& handle = eq->GetHandle(3);
    generator.mCalls.clear();
    built->mMouse->Drag(*eq, handle.GetCentre(), handle.GetCentre() + juce::Point<int>(-30, 20));
    EXPECT_EQ(Written(generator.mCalls), (std::vector<std::uint32_t>{11, 12}));
    ExpectOneGesturePerParameter(generator.mCalls, {11, 12});
    EXPECT_FALSE(handle.IsSelected());
}

TEST_F(ParamEqFixture, TheSelectionFollowsTheHost)
{
    auto built = Build(ParamEq(""));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    generator.mCalls.clear();
    // 0.75 of the four steps is band 3.
    generator.HostSets(18, 0.75f);
    EXPECT_EQ(Inside(*eq).GetSelectedBand(), 3);
    EXPECT_TRUE(eq->GetHandle(3).IsSelected());
    EXPECT_FALSE(eq->GetHandle(0).IsSelected());
    // Writing back here would answer each host change with a new edit.
    EXPECT_TRUE(Written(generator.mCalls).empty()) << "a host change is not written back";
}

// ---- The multi-band editor -------------------------------------------------------------------------

namespace
{
// Well above the band ids, which end at 34 in the fixture.
constexpr std::uint32_t kEdited = 100;

// Numbers the parameters in the order of the titles, so BandXml("Peak", 10) has Freq 10, Gain 11,
// Q 12 and Active 13. A shorter or different list shifts the ids: with Freq, Gain and FreqControl
// from 0, FreqControl is 2.
std::string BandXml(const std::string& type, int first, const std::string& extra = "",
                    const std::vector<std::string>& titles = {"Freq", "Gain", "Q", "Active"})
{
    std::string xml = "<band type=\"" + type +
                      "\" default-freq-mapping=\"1\" default-gain-mapping=\"1\" "
                      "default-q-mapping=\"1\" " +
                      extra + ">";
    for (std::size_t i = 0; i < titles.size(); ++i)
        xml += "<multiple_params title=\"" + titles[i] + "\" param=\"" + std::to_string(first + static_cast<int>(i)) +
               "\"/>";
    return xml + "</band>";
}

// A height of 201 gives rows 0 to 200, so 0 dB falls exactly on row 100. With edited false the
// selection parameter is left out, and the number of bands is then free.
std::string MultiEq(const std::string& bands, bool edited = true, const std::string& attributes = "")
{
    return R"(<multibandeq title="multi" x="0" y="0" w="400" h="201" fg-color="FF55C1FF" bg-color="FF101418" )"
           R"(grid-color="FF808080" pt-color="FFFFFFFF" )" +
           attributes + ">" +
           (edited ? "<multiple_params title=\"EditedBand\" param=\"" + std::to_string(kEdited) + "\"/>"
                   : std::string()) +
           bands + "</multibandeq>";
}

// Holds the parameters of up to four bands and builds the multi-band editor. As in the five-band
// fixture, eq points into the result of Build and is valid only while that lives.
struct MultiEqFixture : testing::Test
{
    MultiEqFixture()
    {
        // Band k: Freq 10k, Gain 10k+1, Q 10k+2, Active 10k+3, FreqControl 10k+4.
        for (std::uint32_t band = 0; band < 4; ++band)
        {
            const std::uint32_t first = 10 * band;
            generator.mParams[first] = MakeParam("freq", 0.2f + 0.2f * static_cast<float>(band), 0.5f);
            generator.mParams[first + 1] = MakeParam("gain", 0.5f, 0.5f);
            generator.mParams[first + 2] = MakeParam("q", 0.5f, 0.5f);
            generator.mParams[first + 3] = MakeParam("active", 1.0f, 1.0f);
            generator.mParams[first + 4] = MakeParam("control", 0.0f, 0.0f);
        }
        // Three values store bands 0, 1 and 2 as 0, 0.5 and 1. A layout that uses this parameter
        // must therefore have exactly three bands.
        generator.mParams[kEdited] = MakeParam("edited", 0.0f, 0.0f, 3);
    }
    std::unique_ptr<Built> Build(const std::string& xml)
    {
        auto built = std::make_unique<Built>(generator, kRows, xml, 420, 220, kProduct, kLegacy);
        if (built->mOk)
            eq = built->Get<MultiBandEQ>("multi");
        return built;
    }
    std::string ThreeBands() const { return BandXml("LowShelf", 0) + BandXml("Peak", 10) + BandXml("HiShelf", 20); }
    float Value(std::uint32_t id) const { return generator.mParams.at(id).mValue; }

    MemoryGenerator generator;
    MultiBandEQ* eq = nullptr;
};
} // namespace

TEST_F(MultiEqFixture, ErrorsNameTheProblem)
{
    struct Case
    {
        std::string mXml;
        std::string mError;
    };
    // Most cases leave out the edited band, because a single band against its three values is an
    // error of its own. That mismatch has a separate row. The last row shows that line-thickness
    // is read as an expression, unlike the numbers of the five-band editor.
    const std::vector<Case> cases = {
        {MultiEq(BandXml("Notch", 0), false), "[MultiBandEQ] Unknown band type : Notch."},
        {MultiEq(BandXml("Peak", 0, "", {"Freq", "Gain", "Q", "Active", "FreqControl", "Other"}), false),
         "[MultiBandEQ] Too many parameters for a band."},
        {MultiEq(BandXml("Peak", 0, "", {"Gain", "Q"}), false),
         "[MultiBandEQ] Unable to find mandatory parameter(s) : Freq."},
        {MultiEq(BandXml("Peak", 0, "", {"Freq", "Q"}), false),
         "[MultiBandEQ] Unable to find mandatory parameter(s) : Gain."},
        {MultiEq(BandXml("Peak", 0)), "multibandeq multi: the number of bands (1) must match the number of values in "
                                      "the EditedBand param (3)."},
        {MultiEq(R"(<band><multiple_params title="Freq" param="0"/><multiple_params title="Gain" param="1"/></band>)",
                 false),
         "type"},
        {MultiEq("", false, R"(line-thickness="thick")"), "Unknown character in expression thick"},
    };
    for (const Case& c : cases)
    {
        auto built = Build(c.mXml);
        EXPECT_FALSE(built->mOk) << c.mXml;
        EXPECT_NE(built->mBuilder.GetLastError().find(c.mError), std::string::npos) << c.mXml << "\n"
                                                                                    << built->mBuilder.GetLastError();
    }
}

TEST_F(MultiEqFixture, AnEmptyEditorDrawsTheZeroLine)
{
    auto built = Build(MultiEq("", false));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    // The curve holds one row for each pixel column.
    ASSERT_EQ(Inside(*eq).GetCurve().size(), 400u);
    for (const double row : Inside(*eq).GetCurve())
        EXPECT_DOUBLE_EQ(row, 100.0);
    // Decade lines at 100 Hz, 1 kHz and 10 kHz.
    ASSERT_EQ(Inside(*eq).GetMajorColumns().size(), 3u);
    const std::vector<double> decades = {100.0, 1000.0, 10000.0};
    for (std::size_t i = 0; i < 3; ++i)
    {
        const int column = Inside(*eq).GetMajorColumns()[i];
        // A grid line sits on the first column that reaches its frequency, so the column before it
        // must still be below.
        EXPECT_GE(MultiBandEQ::ColumnFrequency(column, 400), decades[i]);
        EXPECT_LT(MultiBandEQ::ColumnFrequency(column - 1, 400), decades[i]);
    }
    EXPECT_GT(Inside(*eq).GetMinorColumns().size(), 20u);
}

TEST_F(MultiEqFixture, TheGridColourIsTheElementsOwnElseItsStyles)
{
    std::string element = MultiEq(ThreeBands(), true, R"(predefined-style="look")");
    const std::string own = R"(grid-color="FF808080" )";
    // The text must match what MultiEq writes, including the space at its end; otherwise find
    // returns npos and erase throws.
    element.erase(element.find(own), own.size());
    const struct
    {
        // The element's own colour wins over the style's, and the style's is used when the element
        // has none. With neither, the grid is opaque black. The 23 in the last row is the length
        // of the removed predefined-style attribute.
        std::string mElement;
        juce::uint32 mGrid;
    } cases[] = {{element, 0xFF00FF00u},
                 {MultiEq(ThreeBands(), true, R"(predefined-style="look")"), 0xFF808080u},
                 {element.substr(0, element.find(R"(predefined-style="look")")) +
                      element.substr(element.find(R"(predefined-style="look")") + 23),
                  0xFF000000u}};
    for (const auto& c : cases)
    {
        logtest::TempDir folder;
        Root root;
        root.setSize(420, 220);
        Builder builder(&root, generator, kRows);
        Veloran::Inside<Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder>(builder).SetLegacyProductKeys(kLegacy, "");
        // The style is declared beside the components and not inside the element, so each case
        // writes a whole GUI file.
        const std::string gui = R"(<rootnode><predefined-styles><predefined-style title="look" grid-color="FF00FF00"/>)"
                                R"(</predefined-styles><components x="0" y="0" w="420" h="220">)" +
                                c.mElement + "</components></rootnode>";
        ASSERT_TRUE(builder.BuildUI(WriteGui(folder.Path(), gui), kProduct)) << builder.GetLastError();
        auto* built = dynamic_cast<MultiBandEQ*>(builder.FindComponent("multi"));
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(Inside(*built).GetGridColour().getARGB(), c.mGrid) << c.mElement;
        // Removes the widgets while the builder still exists. Locals go in reverse order, so
        // without this the builder would be destroyed before the root and its children.
        root.ClearSmartChildren();
    }
}

TEST_F(MultiEqFixture, TheCurveIsTheProductOfTheBands)
{
    auto built = Build(MultiEq(ThreeBands()));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    ASSERT_EQ(Inside(*eq).GetBandCount(), 3u);
    // The peak at +12 dB (gain mapping -15 .. +15).
    generator.HostSets(11, 0.9f);
    // The mapping turns 0.9 into -15 + 30 * 0.9 = 12 dB.
    Band& peak = eq->GetBand(1);
    EXPECT_NEAR(peak.GetGain(), 12.0, 1e-4);
    EXPECT_NEAR(Inside(peak).GetQuality(), 1.05, 1e-4);
    struct Point
    {
        const char* mName;
        double mFrequency;
        double mExpectedDb;
    };
    // Both shelves are still at 0 dB and contribute a factor of 1, so the product shows the peak
    // alone.
    const std::vector<Point> points = {
        {"peak's centre", peak.GetFrequency(), 12.0},
        {"far below", 10.0, 0.0},
        {"far above", 30000.0, 0.0},
    };
    for (const Point& p : points)
    {
        double product = 1.0;
        for (std::size_t b = 0; b < Inside(*eq).GetBandCount(); ++b)
            product *= eq->GetBand(b).MagnitudeAt(p.mFrequency);
        EXPECT_NEAR(Db(product), p.mExpectedDb, 0.2) << p.mName;
    }
    // The drawn curve's highest row is the peak's gain, at the peak's column.
    const auto& curve = Inside(*eq).GetCurve();
    // Row 0 is the top, so the largest gain is the smallest row, and the distance from the start
    // of the vector is its column.
    const auto top = std::min_element(curve.begin(), curve.end());
    EXPECT_NEAR(*top, eq->RowOfMagnitude(std::pow(10.0, 12.0 / 20.0)), 0.5);
    EXPECT_NEAR(static_cast<double>(top - curve.begin()), eq->HandleCentre(1).x, 2.0);
    // A band switched off leaves the curve and hides its handle.
    generator.HostSets(13, 0.0f);
    EXPECT_FALSE(Inside(*eq).GetHandle(1).isVisible());
    // curve refers to the editor's own vector, so it already holds the rows computed after the
    // switch.
    EXPECT_NEAR(*std::min_element(curve.begin(), curve.end()), 100.0, 0.01);
    generator.HostSets(13, 1.0f);
    EXPECT_TRUE(Inside(*eq).GetHandle(1).isVisible());
    // Values that are not numbers read as the bottom of the mapping.
    generator.HostSets(10, NAN);
    // With both at 0, band 1 sits at 20 Hz and -15 dB. The rows must stay finite, since one value
    // that is not a number would carry through the product of the bands.
    generator.HostSets(11, NAN);
    EXPECT_DOUBLE_EQ(eq->GetBand(1).GetFrequency(), 20.0);
    EXPECT_DOUBLE_EQ(eq->GetBand(1).GetGain(), -15.0);
    for (const double row : curve)
        EXPECT_TRUE(std::isfinite(row));
}

TEST_F(MultiEqFixture, DragsAreOneGestureOnTheBand)
{
    auto built = Build(MultiEq(ThreeBands()));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    built->Show();
    auto& mouse = *built->mMouse;
    // The handles move under the mouse: positions are the editor's.
    JVL::DraggablePoint& handle = Inside(*eq).GetHandle(1);
    const juce::Point<int> from = handle.GetCentre();
    const juce::Point<int> to = from + juce::Point<int>(50, -40);
    generator.mCalls.clear();
    mouse.Drag(*eq, from, to);
    ExpectOneGesturePerParameter(generator.mCalls, {10, 11, kEdited});
    // Band 1 is stored as 1 / 2, as the three bands span 0 to 1 in two steps.
    EXPECT_FLOAT_EQ(Value(kEdited), 0.5f) << "band 1 of 3";
    EXPECT_TRUE(handle.IsSelected());
    EXPECT_FALSE(Inside(*eq).GetHandle(0).IsSelected());
    const Band& band = eq->GetBand(1);
    EXPECT_NEAR(band.GetFrequency(), MultiBandEQ::ColumnFrequency(to.x, eq->getWidth()), 1e-3);
    // Row 0 is +15 dB and row 200 is -15 dB. A handle dropped on row 60 reads -15 + 30 * 0.7 = 6
    // dB, which the next check turns back into the stored value 21 / 30 = 0.7.
    EXPECT_NEAR(band.GetGain(), -15.0 + 30.0 * (1.0 - to.y / 200.0), 1e-4);
    EXPECT_NEAR(Value(11), (band.GetGain() + 15.0) / 30.0, 1e-5);
    EXPECT_NEAR(handle.GetCentre().x, to.x, 1);
    EXPECT_NEAR(handle.GetCentre().y, to.y, 1);

    // Right drags move the quality: down raises it on a boost, lowers it on a cut.
    struct Case
    {
        float mGain;
        int mDown;
        double mChange;
    };
    // 60 pixels change the quality by 0.1 of its range. The stored gain 0.9 is a boost of 12 dB
    // and 0.1 a cut of -12 dB, so the same downward drag gives 0.6 in the first case and 0.4 in
    // the last.
    for (const Case& c : std::vector<Case>{{0.9f, 60, 0.1}, {0.9f, -60, -0.1}, {0.1f, 60, -0.1}})
    {
        generator.HostSets(11, c.mGain);
        // Each case starts from the middle, so the changes do not add up. The handle's centre is
        // read again for the drag, because the new gain has moved it.
        generator.HostSets(12, 0.5f);
        generator.mCalls.clear();
        mouse.Drag(*eq, handle.GetCentre(), handle.GetCentre() + juce::Point<int>(0, c.mDown), Mouse::Right());
        EXPECT_NEAR(Value(12), 0.5 + c.mChange, 1e-4) << c.mGain << " " << c.mDown;
        ExpectOneGesturePerParameter(generator.mCalls, {12, kEdited});
    }

    // A double click: 0 dB, the frequency kept.
    const float frequency = Value(10);
    generator.mCalls.clear();
    // The last case left the band at -12 dB, so the reset has something to change.
    mouse.DoubleClick(*eq, handle.GetCentre());
    EXPECT_FLOAT_EQ(Value(11), 0.5f);
    EXPECT_NEAR(Value(10), frequency, 1e-5f);
    EXPECT_DOUBLE_EQ(eq->GetBand(1).GetGain(), 0.0);
}

TEST_F(MultiEqFixture, FreqControlTakesTheDragsAndABandWithoutQKeepsItsQuality)
{
    // Three bands match the three values of the edited parameter. Bands 0 and 2 have no Active
    // parameter and must still show handles that can be dragged.
    const std::string bands = BandXml("Peak", 0, "", {"Freq", "Gain", "FreqControl"}) + BandXml("Peak", 10) +
                              BandXml("LowShelf", 20, "", {"Freq", "Gain"});
    // FreqControl of band 0 is parameter 2 here.
    generator.mParams[2] = MakeParam("control", 0.0f, 0.0f);
    auto built = Build(MultiEq(bands));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    built->Show();
    auto& mouse = *built->mMouse;
    JVL::DraggablePoint& handle = Inside(*eq).GetHandle(0);
    const float freq = Value(0);
    mouse.Drag(*eq, handle.GetCentre(), handle.GetCentre() + juce::Point<int>(70, 0));
    // When a band has a FreqControl, the horizontal drag writes there and leaves Freq alone.
    EXPECT_FLOAT_EQ(Value(0), freq) << "the curve's frequency stays";
    EXPECT_GT(Value(2), 0.0f) << "the control parameter took the drag";
    // No "Q": the right button changes nothing, the quality stays 0.7.
    JVL::DraggablePoint& shelf = Inside(*eq).GetHandle(2);
    generator.mCalls.clear();
    mouse.Drag(*eq, shelf.GetCentre(), shelf.GetCentre() + juce::Point<int>(0, 60), Mouse::Right());
    // The press still selects band 2, so the edited parameter is the only one written.
    EXPECT_EQ(Written(generator.mCalls), std::vector<std::uint32_t>{kEdited});
    EXPECT_DOUBLE_EQ(Inside(eq->GetBand(2)).GetQuality(), 0.7);
}

TEST_F(MultiEqFixture, TheEditedBandFollowsTheHostAndThePointsColourSlotNeverThrows)
{
    auto built = Build(MultiEq(ThreeBands()));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    // 1 is the last of the three values, band 2.
    generator.HostSets(kEdited, 1.0f);
    EXPECT_TRUE(Inside(*eq).GetHandle(2).IsSelected());
    EXPECT_FALSE(Inside(*eq).GetHandle(1).IsSelected());
    struct Case
    {
        const char* mText;
        juce::Colour mColour;
    };
    // The first case sets opaque green, so the transparent white that follows proves that an
    // unreadable text is applied as a colour and does not just leave the old one.
    for (const Case& c : std::vector<Case>{{"FF00FF00", juce::Colour(0xFF00FF00u)},
                                           {"not a colour", juce::Colour(0x00FFFFFFu)},
                                           {"", juce::Colour(0x00FFFFFFu)}})
    {
        EXPECT_TRUE(CallSlot<void(const std::string&)>(*eq, "SetPointsColor", std::string(c.mText))) << c.mText;
        // The slot must reach each handle, not only the selected one.
        for (std::size_t b = 0; b < Inside(*eq).GetBandCount(); ++b)
            EXPECT_EQ(Inside(*eq).GetHandle(b).GetPointColour(), c.mColour) << c.mText;
    }
}
