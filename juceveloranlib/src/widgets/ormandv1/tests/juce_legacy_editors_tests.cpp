// The legacy EQ and velocity curve editors as the builder makes them from
// GUI XML over the in-memory instrument: errors as a table of texts, the
// EQ's mappings and curve, dragging a band or a point as one gesture on its
// parameters, the velocity markers' fade, and one picture of the family.

#include "juceveloranlib/src/widgets/curves/CurvesFactory.h"
#include "juceveloranlib/src/widgets/ormandv1/DeprecatedParamEQ.h"
#include "juceveloranlib/src/widgets/ormandv1/DeprecatedVelocityCurveEditor.h"
#include "juceveloranlib/src/widgets/ormandv1/LegacyEditorsFactory.h"
#include "juceveloranlib/src/widgets/ormandv1/tests/Inside.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"

#include <cmath>
#include <filesystem>

using namespace FamilyTest;
using Veloran::Inside;
using Veloran::JuceVeloranLib::DeprecatedBasicCurveEditor;
using Veloran::JuceVeloranLib::DeprecatedParamEQ;
using Veloran::JuceVeloranLib::DeprecatedVelocityCurveEditor;
using Veloran::JuceVeloranLib::GetLegacyEditorsFactoryRows;

namespace
{
// The curves family chooses the legacy sibling slot view's velocity editor.
const std::vector<const std::vector<JVL::WidgetFactoryRow>*> kRows = {&GetLegacyEditorsFactoryRows(),
                                                                      &JVL::GetCurvesFactoryRows()};
// Goes into two arguments of Built. The EQ's error table replaces the first of them with "OTHER"
// to get the five-band editor instead of the legacy one.
constexpr const char* kLegacy = "ORMAND1";

// Binds a run of consecutive ids in order: first 3 and count 2 give ids 3 and 4. A count of zero
// gives no elements.
std::string ParamList(int first, int count)
{
    std::string xml;
    for (int i = 0; i < count; ++i)
        xml += "<multiple_params param=\"" + std::to_string(first + i) + "\"/>";
    return xml;
}

// The extra attributes are pasted into the opening tag, and the parameters are bound to ids from 0
// up, so a slot's number and its parameter id are the same in these tests.
std::string Eq(const std::string& attributes, int params = DeprecatedParamEQ::kSlotCount)
{
    return R"(<param-eq title="eq" x="0" y="0" w="300" h="160" color="FF20D0A0" fg-color="FF20D0A0" )" + attributes +
           ">" + ParamList(0, params) + "</param-eq>";
}

// Holds the in-memory parameters and builds the EQ over them. The generator belongs to the
// fixture, so values changed by one build are still there for the next build in the same test.
struct EqFixture : testing::Test
{
    EqFixture()
    {
        // Bands: frequency, gain, (Q), enabled.
        const std::vector<float> values = {0.2f, 0.5f, 1.0f, 0.4f, 0.5f, 0.5f, 1.0f,
                                           0.6f, 0.5f, 0.5f, 1.0f, 0.8f, 0.5f, 1.0f};
        // The index becomes the id. Band 1 has ids 0 to 2, band 2 has 3 to 6, band 3 has 7 to 10
        // and band 4 has 11 to 13; the outer bands have no Q.
        for (std::uint32_t id = 0; id < values.size(); ++id)
            generator.mParams[id] = MakeParam("eq " + std::to_string(id), values[id], 0.5f);
    }
    // The eq pointer refers to a component inside the returned object, so the caller must keep
    // that object while using it. After a failed build the pointer is left as it was.
    std::unique_ptr<Built> Build(const std::string& xml)
    {
        auto built = std::make_unique<Built>(generator, kRows, xml, 320, 200, kLegacy, kLegacy, 1);
        if (built->mOk)
            eq = built->Get<DeprecatedParamEQ>("eq");
        return built;
    }
    float Value(std::uint32_t id) const { return generator.mParams.at(id).mValue; }

    MemoryGenerator generator;
    DeprecatedParamEQ* eq = nullptr;
};
} // namespace

TEST_F(EqFixture, ErrorsNameTheElement)
{
    // Each row is one bad element, the product it is built for and a part of the error it must
    // give.
    struct Case
    {
        std::string mXml;
        std::string mProduct;
        std::string mError;
    };
    const std::vector<Case> cases = {
        // Another product's slot view gets the five-band editor, over eighteen parameters.
        {Eq(""), "OTHER", "param-eq eq: needs 18 parameters (a 19th for the selected band), not 14"},
        {Eq(R"(min-freq="20")"), kLegacy, "One of the attributes (freq-min or freq-max) is not defined"},
        {Eq("", 13), kLegacy, "eq: param-eq needs 14 parameters, not 13"},
        {Eq(R"(pin-image="nothing.png")"), kLegacy, "Can't find image nothing.png for param-eq"},
        {Eq(R"(min-freq="0" max-freq="20000")"), kLegacy, "eq: param-eq needs 0 < min-freq"},
        {Eq(R"(min-freq="20000" max-freq="30000")"), kLegacy, "eq: param-eq needs 0 < min-freq"},
        {Eq(R"(dB-lines="0")"), kLegacy, "eq: param-eq needs dB-lines and freq-lines above 0"},
    };
    for (const Case& c : cases)
    {
        Built built(generator, kRows, c.mXml, 320, 200, c.mProduct, kLegacy, 1);
        EXPECT_FALSE(built.mOk) << c.mXml;
        // Searches for the text inside the error, so the builder may add context around it.
        EXPECT_NE(built.mBuilder.GetLastError().find(c.mError), std::string::npos) << c.mXml << "\n"
                                                                                   << built.mBuilder.GetLastError();
    }
}

TEST_F(EqFixture, MappingsAndLabels)
{
    auto built = Build(Eq(""));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    EXPECT_FLOAT_EQ(eq->NormalizedToFrequency(0.0f), 20.0f);
    EXPECT_FLOAT_EQ(eq->NormalizedToFrequency(1.0f), 20000.0f);
    // Halfway gives a tenth of the range rather than its middle: 20 + 0.1 x 19980 = 2018. The low
    // frequencies get most of the travel.
    EXPECT_FLOAT_EQ(eq->NormalizedToFrequency(0.5f), 2018.0f);
    // Gain is centred: 0.5 is 0 dB and the two ends are 20 dB up and down.
    EXPECT_FLOAT_EQ(DeprecatedParamEQ::GainDb(0.5f), 0.0f);
    EXPECT_NEAR(DeprecatedParamEQ::GainDb(1.0f), 20.0f, 1e-4);
    EXPECT_NEAR(DeprecatedParamEQ::GainDb(0.0f), -20.0f, 1e-4);
    EXPECT_FLOAT_EQ(DeprecatedParamEQ::QOf(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(DeprecatedParamEQ::QOf(1.0f), 20.0f);
    struct Label
    {
        double mValue;
        const char* mText;
    };
    // Values from a thousand up are shortened with a K. The row for -13.33 pins the rounding: it
    // goes down to -13.4, not to the nearest tenth, -13.3.
    for (const Label& label : std::vector<Label>{
             {12, "12"}, {1204.197, "1.2K"}, {-13.33, "-13.4"}, {20, "20"}, {20000, "20K"}, {-20, "-20"}})
        EXPECT_EQ(DeprecatedParamEQ::LabelText(label.mValue), label.mText) << label.mValue;
    // Dragging back maps every column into the parameter's range.
    for (int x = Inside(*eq).GetLeftMargin(); x < 280; x += 37)
    {
        // Steps across the plot from its left margin; the result is written to a parameter, so it
        // must stay within 0 to 1 at the edges too.
        const float normalized = eq->XToNormalized(1, static_cast<float>(x));
        EXPECT_GE(normalized, 0.0f);
        EXPECT_LE(normalized, 1.0f);
    }
}

TEST_F(EqFixture, AllGainsAtTheMiddleDrawAStraightLineAndAPeakReachesTwentyDb)
{
    auto built = Build(Eq(""));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    // With the four gains at 0.5, which is 0 dB, the path has no height and lies on the middle
    // line of the plot.
    const juce::Rectangle<float> flat = Inside(*eq).GetCurvePath().getBounds();
    EXPECT_FLOAT_EQ(flat.getHeight(), 0.0f);
    EXPECT_NEAR(flat.getY(), Inside(*eq).GetTopMargin() + eq->GetPlotHeight() / 2.0f, 1.0f);
    // Id 4 is band 2's gain; 1.0 stands for 20 dB.
    generator.HostSets(4, 1.0f);
    EXPECT_NEAR(eq->LevelAt(eq->BandFrequency(2)), 20.0, 0.5);
    // A quarter of the plot above the middle, while the pin sits at the top edge.
    EXPECT_EQ(eq->GetPinCentre(2).y, Inside(*eq).GetTopMargin());
    // Curve and pin use different vertical scales: 20 dB moves the curve by a quarter of the plot
    // height but the pin by half of it. Two pixels are allowed for the drawing.
    EXPECT_LT(Inside(*eq).GetCurvePath().getBounds().getY(),
              Inside(*eq).GetTopMargin() + eq->GetPlotHeight() / 2.0f - eq->GetPlotHeight() / 4.0f + 2.0f);
}

TEST_F(EqFixture, ABandWithLimitsStaysBetweenThem)
{
    // The attributes carry the band number, so these limits belong to band 1, whose frequency is
    // id 0.
    auto built = Build(Eq(R"(min1="100" max1="1000")"));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    // The two ends and one value between them are set as the host would set them, so the limits
    // must hold without any dragging.
    for (const float value : {0.0f, 0.3f, 1.0f})
    {
        generator.HostSets(0, value);
        EXPECT_GE(eq->BandFrequency(1), 100.0f) << value;
        EXPECT_LE(eq->BandFrequency(1), 1000.0f) << value;
    }
}

TEST_F(EqFixture, DraggingAPinIsOneGestureOnItsParameters)
{
    auto built = Build(Eq(""));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    built->Show();
    const juce::Point<int> pin = eq->GetPinCentre(1);
    // Drops calls recorded while building and showing, so that the first entry is the start of the
    // gesture.
    generator.mCalls.clear();
    // Screen y grows downwards, so an offset of -30 raises the gain while +40 raises the
    // frequency.
    built->mMouse->Drag(*eq, pin, pin + juce::Point<int>(40, -30));
    ASSERT_FALSE(generator.mCalls.empty());
    // The order is part of the check: frequency and gain are both opened before the first value is
    // written, and the gain is closed last.
    EXPECT_EQ(generator.mCalls.front(), "begin 0");
    EXPECT_EQ(generator.mCalls[1], "begin 1");
    // A drag consists of several mouse events, yet each parameter must be opened and closed once
    // for the whole drag.
    EXPECT_EQ(std::count(generator.mCalls.begin(), generator.mCalls.end(), "begin 0"), 1);
    EXPECT_EQ(std::count(generator.mCalls.begin(), generator.mCalls.end(), "end 0"), 1);
    EXPECT_EQ(std::count(generator.mCalls.begin(), generator.mCalls.end(), "end 1"), 1);
    EXPECT_EQ(generator.mCalls.back(), "end 1");
    EXPECT_GT(Value(0), 0.2f);
    EXPECT_GT(Value(1), 0.5f);
    // No other band moved.
    EXPECT_FLOAT_EQ(Value(3), 0.4f);
    EXPECT_FLOAT_EQ(Value(4), 0.5f);
    // The release clears the selection; -1 stands for no band.
    EXPECT_EQ(Inside(*eq).GetSelectedBand(), -1);
    // The pin follows the pointer.
    const juce::Point<int> moved = eq->GetPinCentre(1);
    // The position passes through normalized parameter values and back to whole pixels, so a few
    // pixels of difference are accepted.
    EXPECT_NEAR(moved.x, pin.x + 40, 3);
    EXPECT_NEAR(moved.y, pin.y - 30, 2);
}

TEST_F(EqFixture, APressSetsTheBandButIsNoDrag)
{
    auto built = Build(Eq(""));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    built->Show();
    int dragged = 0;
    const auto heard = Listen<void(int)>(*eq, "ComponentDraggedY", [&](int) { ++dragged; });
    const juce::Point<int> pin = eq->GetPinCentre(2);
    generator.mCalls.clear();
    // The first event has no button and only places the pointer; the second, at the same spot, is
    // the press.
    built->mMouse->Send(*eq, pin);
    built->mMouse->Send(*eq, pin, Mouse::Left());
    // Tests whether a recorded call starts with the prefix. The value prefixes end in a space, so
    // id 3 would not match an id such as 30.
    const auto has = [&](const std::string& prefix) {
        return std::any_of(generator.mCalls.begin(), generator.mCalls.end(),
                           [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    };
    // The press has already selected the band and written its values, but without a move the drag
    // signal must not have fired.
    EXPECT_EQ(dragged, 0);
    EXPECT_EQ(Inside(*eq).GetSelectedBand(), 2);
    for (const char* call : {"begin 3", "begin 4", "value 3 ", "value 4 "})
        EXPECT_TRUE(has(call)) << call;
    // A move with the button held is a drag again, and the release ends the gesture.
    built->mMouse->Send(*eq, pin + juce::Point<int>(10, 0), Mouse::Left());
    EXPECT_GT(dragged, 0);
    // The same position without a button is the release, which has to close the gesture.
    built->mMouse->Send(*eq, pin + juce::Point<int>(10, 0));
    // This is global state in JUCE; it is cleared so that the next test does not start with the
    // left button held.
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_TRUE(has("end 3"));
    EXPECT_EQ(Inside(*eq).GetSelectedBand(), -1);
}

// A disabled EQ, or one inside a disabled parent, hears no mouse at all: no
// value, no gesture, not even the mouse-up signal.
TEST_F(EqFixture, WhileDisabledTheMouseIsIgnoredEntirely)
{
    // The first pass disables the EQ itself, the second its root. Each pass builds a new
    // component, so the disabled state does not carry over.
    for (const bool parentDisabled : {false, true})
    {
        auto built = Build(Eq(""));
        ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
        built->Show();
        int ups = 0;
        const auto heard = Listen<void()>(*eq, "MouseUpVoid", [&] { ++ups; });
        (parentDisabled ? static_cast<juce::Component&>(*built->mRoot) : *eq).setEnabled(false);
        // In JUCE isEnabled is also false when a parent is disabled, so this holds in both passes.
        ASSERT_FALSE(eq->isEnabled());
        const juce::Point<int> pin = eq->GetPinCentre(2);
        generator.mCalls.clear();
        // The toolkit still delivers the mouse to a disabled component.
        built->mMouse->Drag(*eq, pin, pin + juce::Point<int>(20, 20));
        EXPECT_TRUE(generator.mCalls.empty()) << parentDisabled << testing::PrintToString(generator.mCalls);
        EXPECT_EQ(Inside(*eq).GetSelectedBand(), -1) << parentDisabled;
        EXPECT_EQ(ups, 0) << parentDisabled;
    }
}

TEST_F(EqFixture, TheRightButtonSetsAPeaksQOnly)
{
    // Bands 1 and 4 have no Q, so the right button must change nothing there; band 2 has its Q in
    // id 5.
    for (const int band : {1, 2, 4})
    {
        auto built = Build(Eq(""));
        ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
        built->Show();
        const juce::Point<int> pin = eq->GetPinCentre(band);
        // Taken again in each pass, because the pass for band 2 leaves its Q at about 1.0 in the
        // shared generator and band 4 is compared with that.
        const std::map<std::uint32_t, float> before = [&] {
            std::map<std::uint32_t, float> values;
            for (const auto& [id, param] : generator.mParams)
                values[id] = param.mValue;
            return values;
        }();
        // Half the plot height upwards is worth 0.5, so band 2's Q goes from 0.5 to about 1.0.
        // Frequency and gain must stay although the pointer moves.
        built->mMouse->Drag(*eq, pin, pin - juce::Point<int>(0, eq->GetPlotHeight() / 2), Mouse::Right());
        for (const auto& [id, value] : before)
        {
            const bool isQ = band == 2 && id == 5;
            if (isQ)
                EXPECT_NEAR(generator.mParams.at(id).mValue, value + 0.5f, 0.02f) << band;
            else
                EXPECT_FLOAT_EQ(generator.mParams.at(id).mValue, value) << band << " " << id;
        }
    }
}

TEST_F(EqFixture, AnUnboundSlotIsNeverWritten)
{
    std::string xml = R"(<param-eq title="eq" x="0" y="0" w="300" h="160" color="FF20D0A0">)";
    // Slot 0, band 1's frequency, gets the id -1, which leaves it unbound; the other slots keep
    // their own number as id.
    for (int i = 0; i < DeprecatedParamEQ::kSlotCount; ++i)
        xml += "<multiple_params param=\"" + std::string(i == 0 ? "-1" : std::to_string(i)) + "\"/>";
    xml += "</param-eq>";
    auto built = Build(xml);
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    built->Show();
    const juce::Point<int> pin = eq->GetPinCentre(1);
    generator.mCalls.clear();
    built->mMouse->Drag(*eq, pin, pin + juce::Point<int>(40, -30));
    for (const std::string& call : generator.mCalls)
    {
        // "value 1 0.5": the id is the second word.
        const std::size_t space = call.find(' ');
        // Takes the second word. In "begin 1" there is no second space, so the count becomes very
        // large and substr stops at the end of the text.
        EXPECT_NE(call.substr(space + 1, call.find(' ', space + 1) - space - 1), "0") << call;
    }
    // The gain is still bound, so the same drag must go on writing it while the frequency has
    // nowhere to go.
    EXPECT_GT(Value(1), 0.5f);
}

// ---- Velocity curve editor --------------------------------------------------------------------------------

namespace
{
// Eight x and y pairs, that is 16 coordinate parameters; this is also the most points the editor
// can hold.
constexpr int kPairs = 8;
// The number of velocity parameters, ids 0 to 127, and therefore also the id of the point count
// that follows them. Point i has its x at 129 + 2i and its y right after, so point 1 uses 131 and
// 132.
constexpr std::uint32_t kCount = 128;

// The usual list is 128 + 1 + 16 = 145 parameters. The last argument spoils that number for the
// error cases: 0 pairs with -1 gives 128, 8 pairs with 1 gives 146.
std::string Velocity(const std::string& attributes, int pairs = kPairs, int extra = 0)
{
    return R"(<velocitycurveeditor title="vel" x="10" y="10" w="200" h="120" fg-color="FFE0A030" )" + attributes + ">" +
           ParamList(0, DeprecatedVelocityCurveEditor::kVelocityCount + 1 + 2 * pairs + extra) +
           "</velocitycurveeditor>";
}

// Sets up 128 silent velocities, a point count and the coordinates, then builds the editor over
// them. As with the EQ fixture, the editor pointer is valid only while the object returned by
// Build lives.
struct VelocityFixture : testing::Test
{
    VelocityFixture()
    {
        for (std::uint32_t id = 0; id < kCount; ++id)
            generator.mParams[id] = MakeParam("velocity " + std::to_string(id), 0.0f, 0.0f);
        // Three points: index trunc(9 x 0.375) = 3.
        generator.mParams[kCount] = MakeParam("points", 0.375f, 0.0f, kPairs + 1);
        const std::vector<float> xy = {0.0f, 0.0f, 0.5f, 0.7f, 1.0f, 1.0f};
        // Pairs beyond the three points are filled with 1.0; they matter only once the count is
        // raised.
        for (std::uint32_t i = 0; i < 2 * kPairs; ++i)
            generator.mParams[kCount + 1 + i] =
                MakeParam("curve " + std::to_string(i), i < xy.size() ? xy[i] : 1.0f, 0.0f);
    }
    std::unique_ptr<Built> Build(const std::string& xml)
    {
        auto built = std::make_unique<Built>(generator, kRows, xml, 220, 140, kLegacy, kLegacy, 1);
        if (built->mOk)
            editor = built->Get<DeprecatedVelocityCurveEditor>("vel");
        return built;
    }
    MemoryGenerator generator;
    DeprecatedVelocityCurveEditor* editor = nullptr;
};
} // namespace

TEST_F(VelocityFixture, ErrorsNameTheElement)
{
    struct Case
    {
        std::string mXml;
        std::string mError;
    };
    // The first row has too few parameters for the velocities and the count; the second has
    // enough, but its coordinates do not pair up.
    const std::vector<Case> cases = {
        {Velocity("", 0, -1), "vel: velocity curve editor needs at least 129 parameters, not 128"},
        {Velocity("", kPairs, 1), "Velocity curve editor - Wrong number of curve parameters"},
    };
    for (const Case& c : cases)
    {
        Built built(generator, kRows, c.mXml, 400, 300, kLegacy, kLegacy, 1);
        EXPECT_FALSE(built.mOk);
        EXPECT_NE(built.mBuilder.GetLastError().find(c.mError), std::string::npos) << built.mBuilder.GetLastError();
    }
}

TEST_F(VelocityFixture, ThePointsComeFromTheParameters)
{
    auto built = Build(Velocity(R"(firstxaxisfixed="1" lastxaxisfixed="1" gap-size="0")"));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    ASSERT_EQ(editor->GetPointCount(), 3);
    const int s = editor->GetPointSize();
    // A point is placed by its top left corner, which can travel the editor's size less the
    // point's own. The y is turned over because 0 is at the bottom of the curve and at the top of
    // the screen.
    EXPECT_EQ(editor->GetPoint(1).getPosition(),
              juce::Point<int>(static_cast<int>((200 - s) * 0.5f), static_cast<int>((120 - s) * (1.0f - 0.7f))));
    EXPECT_EQ(editor->mMaxPoints, kPairs);
    // A count below two leaves the curve.
    generator.HostSets(kCount, 0.1f);
    // 9 x 0.1 is 0.9, which truncates to 0; a curve needs its two end points, so the three points
    // stay.
    EXPECT_EQ(editor->GetPointCount(), 3);
    // A count above the pairs is held to them.
    generator.HostSets(kCount, 1.0f);
    // 9 x 1.0 is one more than the eight pairs there are parameters for.
    EXPECT_EQ(editor->GetPointCount(), kPairs);
}

TEST_F(VelocityFixture, DraggingAPointIsOneGestureAndWritesWithoutMovingTheEditor)
{
    auto built = Build(Velocity(""));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    built->Show();
    auto& point = editor->GetPoint(1);
    const juce::Point<int> before = point.getPosition();
    // Cleared after Show, so the counts below cover the drag alone.
    generator.mCalls.clear();
    // Positions in the editor's coordinates: the point moves under the pointer.
    const juce::Point<int> centre = point.getBounds().getCentre();
    built->mMouse->Drag(*editor, centre, centre + juce::Point<int>(10, 20));
    EXPECT_EQ(point.getPosition(), before + juce::Point<int>(10, 20));
    // 131 is the x of point 1: 128 velocities, one count, then two parameters for point 0.
    EXPECT_EQ(std::count(generator.mCalls.begin(), generator.mCalls.end(), "begin 131"), 1);
    EXPECT_EQ(std::count(generator.mCalls.begin(), generator.mCalls.end(), "end 131"), 1);
    // The point count belongs to the same gesture even though dragging a point does not change it.
    EXPECT_EQ(std::count(generator.mCalls.begin(), generator.mCalls.end(), "begin 128"), 1);
    const int s = editor->GetPointSize();
    // The expected values come from the new corner position divided by the travel, with y turned
    // over, the reverse of how the points were placed.
    EXPECT_NEAR(generator.mParams.at(131).mValue, static_cast<float>(before.x + 10) / (200 - s), 1e-5);
    EXPECT_NEAR(generator.mParams.at(132).mValue, 1.0f - static_cast<float>(before.y + 20) / (120 - s), 1e-5);
    // Writing divides by 8 while reading multiplies by 9 and truncates: 3 / 8 = 0.375 and 9 x
    // 0.375 = 3.375, so the count survives the round trip.
    EXPECT_FLOAT_EQ(generator.mParams.at(kCount).mValue, 3.0f / kPairs);
}

TEST_F(VelocityFixture, ClicksAddAndRightClicksRemove)
{
    auto built = Build(Velocity(""));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    built->Show();
    // The spot is free of points, so the click adds one, and the new count has to reach its
    // parameter at once.
    built->mMouse->Click(*editor, {150, 30});
    ASSERT_EQ(editor->GetPointCount(), 4);
    EXPECT_FLOAT_EQ(generator.mParams.at(kCount).mValue, 4.0f / kPairs);
    // The first and last stay; a middle point goes.
    // Sent to the editor: a removed point is gone before its release.
    for (const int index : {0, 3})
    {
        built->mMouse->Click(*editor, editor->GetPoint(index).getBounds().getCentre(), Mouse::Right());
        EXPECT_EQ(editor->GetPointCount(), 4) << index;
    }
    // Index 1 is a middle point, so the same click that did nothing on the two ends removes it.
    built->mMouse->Click(*editor, editor->GetPoint(1).getBounds().getCentre(), Mouse::Right());
    EXPECT_EQ(editor->GetPointCount(), 3);
    EXPECT_FLOAT_EQ(generator.mParams.at(kCount).mValue, 3.0f / kPairs);
}

TEST_F(VelocityFixture, AVelocityMarkerFadesInTwentyTicks)
{
    auto built = Build(Velocity(""));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    built->Show();
    // The id is the velocity number: setting parameter 64 lights marker 64 at full life and starts
    // the timer.
    generator.HostSets(64, 0.5f);
    EXPECT_EQ(Inside(*editor).GetMarkerLife(64), DeprecatedVelocityCurveEditor::kMarkerLife);
    EXPECT_TRUE(Inside(*editor).IsAnimating());
    // Values of 0 and above 1 show nothing.
    generator.HostSets(10, 0.0f);
    generator.HostSets(11, 1.5f);
    EXPECT_EQ(Inside(*editor).GetMarkerLife(10), 0);
    EXPECT_EQ(Inside(*editor).GetMarkerLife(11), 0);
    // Runs the message loop until the timer stops, with a limit so that a fade that does not end
    // fails the test instead of hanging it.
    Pump(10000, [&] { return !Inside(*editor).IsAnimating(); });
    EXPECT_EQ(Inside(*editor).GetMarkerLife(64), 0);
    EXPECT_FALSE(Inside(*editor).IsAnimating());
}

// A marker reported while the editor is hidden, or one hidden mid-fade, still
// fades out: none is left standing when the editor shows again.
TEST_F(VelocityFixture, AMarkerReportedWhileHiddenStillFades)
{
    auto built = Build(Velocity(""));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    // Makes sure of the precondition: the window has not been shown yet when the first marker
    // arrives.
    ASSERT_FALSE(editor->isShowing());
    generator.HostSets(64, 0.5f);
    EXPECT_EQ(Inside(*editor).GetMarkerLife(64), DeprecatedVelocityCurveEditor::kMarkerLife);
    EXPECT_TRUE(Inside(*editor).IsAnimating());
    built->Show();
    // A second marker is lit just before the window is hidden, so one marker starts hidden and the
    // other is hidden during its fade.
    generator.HostSets(65, 0.25f);
    built->mWindow->setVisible(false);
    ASSERT_FALSE(editor->isShowing());
    // The fade has to run on while nothing is visible; if the timer depended on showing, this
    // would wait until its limit and the checks below would fail.
    Pump(10000, [&] { return !Inside(*editor).IsAnimating(); });
    EXPECT_EQ(Inside(*editor).GetMarkerLife(64), 0);
    EXPECT_EQ(Inside(*editor).GetMarkerLife(65), 0);
    EXPECT_FALSE(Inside(*editor).IsAnimating());
}

// ---- Picture ---------------------------------------------------------------------------------------------------

TEST(LegacyEditorsPicture, Family)
{
    // The curve's points are their images: a plain one and the pressed one.
    const std::string folder = GraphicsTest::ScratchFolder();
    // Creating the link fails if one is left from an earlier run, so it is removed first. Removing
    // a link does not touch the fonts it points to.
    std::filesystem::remove(folder + "fonts");
    std::filesystem::create_directory_symlink(GraphicsTest::ContentDir() + "fonts", folder + "fonts");
    for (const auto& [name, colour] : {std::pair<const char*, juce::uint32>{"curve_point.png", 0xFFE0A030u},
                                       std::pair<const char*, juce::uint32>{"curve_point_hover.png", 0xFFFFFFFFu}})
    {
        // A 12 by 12 transparent image with a filled disc; its height becomes the size of the
        // curve's points, which is checked after the build.
        juce::Image image(juce::Image::ARGB, 12, 12, true);
        juce::Graphics g(image);
        g.setColour(juce::Colour(colour));
        g.fillEllipse(1.0f, 1.0f, 10.0f, 10.0f);
        juce::FileOutputStream stream(juce::File(juce::String(folder + name)));
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
    }
    // Has to exist before the build, because the XML refers to the two images by name alone.
    const GraphicsTest::ScopedResourcesFolder resources(folder);
    MemoryGenerator generator;
    // The same layout as in the EQ fixture, with the gains away from the middle so that the
    // picture shows a curve.
    const std::vector<float> eqValues = {0.25f, 0.75f, 1.0f, 0.45f, 0.3f,  0.6f, 1.0f,
                                         0.65f, 0.85f, 0.3f, 1.0f,  0.85f, 0.4f, 1.0f};
    for (std::uint32_t id = 0; id < eqValues.size(); ++id)
        generator.mParams[id] = MakeParam("eq", eqValues[id], 0.5f);
    // The EQ uses ids 0 to 13 of the same generator; starting at 100 keeps the velocity editor's
    // parameters apart from them.
    const std::uint32_t base = 100;
    for (std::uint32_t id = 0; id < kCount; ++id)
        generator.mParams[base + id] = MakeParam("velocity", 0.0f, 0.0f);
    // 9 x 0.5 is 4.5, which truncates to 4, the number of pairs given below.
    generator.mParams[base + kCount] = MakeParam("points", 0.5f, 0.0f, kPairs + 1);
    const std::vector<float> xy = {0.0f, 0.0f, 0.3f, 0.55f, 0.6f, 0.75f, 1.0f, 1.0f};
    for (std::uint32_t i = 0; i < 2 * kPairs; ++i)
        generator.mParams[base + kCount + 1 + i] = MakeParam("curve", i < xy.size() ? xy[i] : 1.0f, 0.0f);
    Built built(generator, kRows,
                R"(<param-eq title="eq" x="10" y="10" w="300" h="150" color="FF20D0A0" fg-color="FF20D0A0">)" +
                    ParamList(0, DeprecatedParamEQ::kSlotCount) +
                    R"(</param-eq><velocitycurveeditor title="vel" x="320" y="10" w="170" h="150" fg-color="FFE0A030" )"
                    R"(bg-image="curve_point.png" bg-image-hover="curve_point_hover.png">)" +
                    ParamList(static_cast<int>(base), DeprecatedVelocityCurveEditor::kVelocityCount + 1 + 2 * kPairs) +
                    "</velocitycurveeditor>",
                500, 170, kLegacy, kLegacy, 1);
    ASSERT_TRUE(built.mOk) << built.mBuilder.GetLastError();
    built.mRoot->mBackgroundColour = juce::Colour(0xFF1C2230u);
    auto* velocity = built.Get<DeprecatedVelocityCurveEditor>("vel");
    ASSERT_EQ(velocity->GetPointSize(), 12) << "the points are as high as their image";
    // Lights one velocity marker so that the picture includes it.
    generator.HostSets(base + 80, 0.45f);
    EXPECT_TRUE(MatchesGolden(Snapshot(*built.mRoot), "legacy_editors"));
}

// ---- Breakpoint curve editor (the base, which has no element of its own) -------------------------------------

namespace
{
// A curve editor without a builder: the constructor sets the size first and then calls the loading
// step by hand. After that the editor holds its two end points.
struct Curve
{
    Curve(bool firstFixed, bool lastFixed, int gap) : mEditor("Curve", false, firstFixed, lastFixed, gap)
    {
        mEditor.setSize(220, 120);
        mEditor.UpdateAfterChildrenLoading();
    }
    DeprecatedBasicCurveEditor mEditor;
};
} // namespace

// Without a "bg-image" a point paints nothing of its own.
TEST(BreakpointCurve, APointWithoutAnImageIsNotPainted)
{
    Curve curve(false, false, 0);
    DeprecatedBasicCurveEditor::DeprecatedBasicPoint& point = curve.mEditor.GetPoint(0);
    // Taken of the point alone, without the editor, so the curve's line cannot show up in the
    // pixels.
    const juce::Image shot = point.createComponentSnapshot(point.getLocalBounds(), false, 1.0f);
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
            ASSERT_EQ(shot.getPixelAt(x, y).getAlpha(), 0) << x << " " << y;
}

TEST(BreakpointCurve, PointsKeepTheirOrderAndConstraints)
{
    Curve curve(true, true, 0);
    DeprecatedBasicCurveEditor& editor = curve.mEditor;
    ASSERT_EQ(editor.GetPointCount(), 2);
    const int s = editor.GetPointSize();
    // The later positions rest on this size: in an editor of 220 by 120 a point can travel 180
    // across and 80 down.
    EXPECT_EQ(s, 40);
    EXPECT_EQ(editor.GetPoint(0).getPosition(), juce::Point<int>(0, 120 - s));
    EXPECT_EQ(editor.GetPoint(1).getPosition(), juce::Point<int>(220 - s, 0));
    EXPECT_EQ(editor.GetPoint(1).getName(), "Curve1");
    // A middle point stops at its neighbours.
    editor.AddPoint(0.5f, 0.5f);
    ASSERT_EQ(editor.GetPointCount(), 3);
    // x 500 is far beyond the last point at 180, so the point stops level with it; points never
    // change places by being moved.
    editor.MovePoint(1, 500, 10);
    EXPECT_EQ(editor.GetPoint(1).getX(), editor.GetPoint(2).getX());
    // The other way, x stops at the first point's 0 and y at 80, the lowest position inside the
    // editor.
    editor.MovePoint(1, -50, 500);
    EXPECT_EQ(editor.GetPoint(1).getPosition(), juce::Point<int>(0, 120 - s));
    // The first and last stay on their edges.
    editor.MovePoint(0, 60, 10);
    // Only the x is held: the y of 10 is taken, which the values at the end of the test depend on.
    EXPECT_EQ(editor.GetPoint(0).getX(), 0);
    editor.MovePoint(2, 10, 10);
    EXPECT_EQ(editor.GetPoint(2).getX(), 220 - s);
    // The first and last are never removed.
    editor.RemovePoint(0);
    // The index is that of the last point while there are three; both calls must leave the count
    // as it is.
    editor.RemovePoint(2);
    EXPECT_EQ(editor.GetPointCount(), 3);
    editor.RemovePoint(1);
    EXPECT_EQ(editor.GetPointCount(), 2);
    const auto points = editor.GetCurvePoints();
    ASSERT_EQ(points.size(), 2u);
    // Both were moved to y 10 of the 80 they can travel.
    EXPECT_FLOAT_EQ(points[0].first, 0.0f);
    // y is counted from the bottom: 1 - 10 / 80 = 0.875.
    EXPECT_FLOAT_EQ(points[0].second, 0.875f);
    EXPECT_FLOAT_EQ(points[1].first, 1.0f);
    EXPECT_FLOAT_EQ(points[1].second, 0.875f);
}

TEST(BreakpointCurve, APointAddedLeftOfTheFirstBecomesTheFirst)
{
    Curve curve(true, false, 0);
    DeprecatedBasicCurveEditor& editor = curve.mEditor;
    editor.MovePoint(0, 0, 0);
    // An x below 0 lies left of the existing first point, so the new one is inserted in front of
    // it and the others move up by one.
    editor.AddPoint(-0.5f, 0.2f);
    // The first point is fixed to the left edge here, so this brings the new one from its negative
    // x back to 0.
    editor.ApplyConstraints();
    ASSERT_EQ(editor.GetPointCount(), 3);
    EXPECT_EQ(editor.GetPoint(0).getX(), 0);
    // The stored indices have to follow the new order, since a point is addressed by its index.
    EXPECT_EQ(editor.GetPoint(0).mIndex, 0);
    EXPECT_EQ(editor.GetPoint(2).mIndex, 2);
}

TEST(BreakpointCurve, AGapCutsTheLineShortOfEveryPoint)
{
    for (const int gap : {0, 6})
    {
        Curve curve(false, false, gap);
        // The left end of the path's bounds shows where the line starts, as the first point is the
        // leftmost.
        const juce::Rectangle<float> line = Inside(curve.mEditor).GetCurvePath().getBounds();
        const juce::Point<int> first = curve.mEditor.GetPoint(0).getBounds().getCentre();
        if (gap == 0)
            EXPECT_FLOAT_EQ(line.getX(), static_cast<float>(first.x));
        else
            EXPECT_GT(line.getX(), static_cast<float>(first.x) + 2.0f);
    }
}

TEST(BreakpointCurve, NoMoreThanTheMostPointsByClicking)
{
    Curve curve(false, false, 0);
    DeprecatedBasicCurveEditor& editor = curve.mEditor;
    // The clicks are sent through a real window, so the editor is put into one and the test waits
    // for its native peer before using the mouse.
    juce::Component window;
    window.setBounds(10, 150, 240, 140);
    window.addAndMakeVisible(editor);
    window.addToDesktop(0);
    window.setVisible(true);
    Pump(2000, [&] { return window.getPeer() != nullptr; });
    Mouse mouse(window);
    // The editor starts with two points: the first click brings the third, the second click meets
    // the limit and must add nothing.
    editor.mMaxPoints = 3;
    mouse.Click(editor, {110, 60});
    EXPECT_EQ(editor.GetPointCount(), 3);
    EXPECT_TRUE(editor.mModified);
    mouse.Click(editor, {150, 60});
    EXPECT_EQ(editor.GetPointCount(), 3);
    // The editor belongs to the Curve object and not to the window, so it is detached before the
    // two are destroyed.
    window.removeAllChildren();
}
