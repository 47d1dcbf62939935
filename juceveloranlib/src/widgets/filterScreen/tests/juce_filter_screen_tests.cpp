// The filter response and LFO shape screens built from GUI XML by the real
// builder, over the in-memory instrument: responses against their formulas,
// what redraws and what does not, drags as gestures, bad attributes, and
// one picture of the family.

#include "basictools/Resources.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLContextHolder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/Inside.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/filterScreen/CombFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/LPGFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/LfoShapeScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/MultiModeBiquadScreen.h"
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
using JVL::CombFilterScreen;
using JVL::IFilterScreen;
using JVL::LfoShapeScreen;
using JVL::MultiModeBiquadScreen;
using Veloran::Inside;

namespace
{
// The curve's points, built now when due.
std::vector<juce::Point<float>> CurvePoints(Veloran::JuceVeloranLib::IFilterScreen& screen)
{
    return Inside(screen).GetCurvePoints();
}

// One full turn in radians. The comb's response repeats once per comb frequency, so a frequency f
// stands at the angle kPi2 * f / frequency.
constexpr float kPi2 = 6.2831855f;

// The glow's blur programs come from the content's shaders, as in the product.
struct ShaderFolder
{
    ShaderFolder() { CSingleton<Veloran::Resources>::GetInstance()->AddNewResourcesPath(CONTENT_DIR "/"); }
};
// A namespace-scope object, so the path is registered during static initialisation, before a test
// body can ask for a program.
const ShaderFolder kShaderFolder;

// Writes the text to a scratch file and returns its path. A file of the same name is overwritten,
// so a test may build several layouts one after the other.
std::string ScratchFile(const std::string& name, const std::string& text)
{
    const std::filesystem::path folder = std::filesystem::path(PICTURE_OUTPUT_DIR) / "scratch";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete when the path is handed on. Binary mode keeps the text byte for byte.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Tests run in parallel processes: each writes files of its own.
std::string TestName()
{
    // current_test_info() is null outside a running test, so this may be called from test bodies
    // and fixtures but not from static initialisation.
    return testing::UnitTest::GetInstance()->current_test_info()->name();
}

Veloran::ParamMapping Linear(float min, float max)
{
    return Veloran::ParamMapping(min, max, Veloran::PotardMappingUtils::kMappingLinear, 1.0f);
}

// Mouse events as the window hears them.
struct Window
{
    // Keeps the root's size and gives it a desktop position. A peer is needed before mouse events
    // can be sent through the window, hence the wait for both the peer and the showing state.
    explicit Window(juce::Component& root)
    {
        root.setBounds(10, 150, root.getWidth(), root.getHeight());
        root.addToDesktop(0);
        root.setVisible(true);
        mRoot = &root;
        Pump(50, [&] { return root.getPeer() != nullptr && root.isShowing(); });
    }
    // The modifiers are a static of JUCE's, so a button left pressed here would still be down in
    // the next test of the process. The root belongs to the caller and is taken off the desktop,
    // not deleted.
    ~Window()
    {
        juce::ModifierKeys::currentModifiers = {};
        mRoot->removeFromDesktop();
    }
    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods)
    {
        SendMouse(*mRoot, target, at, mods);
    }
    // A press at from, moves through the points, a release at the last one.
    void Drag(juce::Component& target, juce::Point<int> from, const std::vector<juce::Point<int>>& through)
    {
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        // A move without a button comes first, so the pointer is already over the target when the
        // press arrives.
        Send(target, from, {});
        Send(target, from, left);
        for (const auto& p : through)
            Send(target, p, left);
        // Sending no modifiers after the left button is the release. With an empty path it happens
        // at the point of the press, which makes the drag a plain click.
        Send(target, through.empty() ? from : through.back(), {});
        juce::ModifierKeys::currentModifiers = {};
    }
    juce::Component* mRoot;
};

// The root in a window, rendered by an OpenGL context where one can be made.
struct ShownWithOpenGL
{
    // Members are initialised in the order they are declared: the window shows the root before the
    // holder attaches a context to it. They are destroyed in reverse, so the context holder goes
    // while the window is still there.
    explicit ShownWithOpenGL(UI::ViewComp& root)
        : mWindow(root), mHolder(Inside<UI::ViewComp>(root).GetViewContext(), root), mView(root)
    {
        mHolder.Attach(root);
        // Ends early in two ways: the context renders, or the holder has no context at all.
        // Rendering() tells the two apart, and tests skip in the second case.
        Pump(20000, [&] { return mHolder.IsRendering() || !Inside(mHolder).HasContext(); });
    }
    bool Rendering() const { return mHolder.IsRendering(); }
    // True once one more frame was rendered after a repaint.
    bool NextFrame()
    {
        // The count is read before the repaint is asked for; read afterwards, it could already
        // include the new frame and the wait would look for one more.
        const int before = mHolder.GetFramesRendered();
        mView.repaint();
        Pump(10000, [&] { return mHolder.GetFramesRendered() > before; });
        // Asked again because the wait also ends at its time limit, when no new frame may have
        // come.
        return mHolder.GetFramesRendered() > before;
    }
    // The names whose program the view's shader cache holds, asked on the OpenGL thread.
    std::vector<std::string> HeldPrograms(const std::vector<std::string>& names)
    {
        std::vector<std::string> held;
        // The lambda captures locals by reference, so the last argument must stay true: it blocks
        // until the OpenGL thread has run the lambda. Names are added in the order asked, which
        // lets a test compare the result with its own list.
        Inside(mHolder).GetContext()->executeOnGLThread(
            [&](juce::OpenGLContext&) {
                for (const std::string& name : names)
                    if (Inside<UI::ViewComp>(mView).GetViewContext().mShaderCache.GetProgram(name) != nullptr)
                        held.push_back(name);
            },
            true);
        return held;
    }
    Window mWindow;
    UI::OpenGLContextHolder mHolder;
    UI::ViewComp& mView;
};

// The vertical pass, then the horizontal one. HeldPrograms returns names in the order asked, so
// comparing its result with this whole list holds when both programs are cached.
const std::vector<std::string> kBlurPrograms = {"common/ConvoBlurY", "common/ConvoBlurX"};

// The pixels of the area in the blue of the multi-mode screens' curves.
int BlueCurvePixels(const juce::Image& shown, juce::Rectangle<int> area)
{
    int blue = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const juce::Colour c = shown.getPixelAt(x, y);
            // The curve colour 55C1FF has blue 255 and red 85 and counts. The background 50555C
            // fails on blue (92), the comb's E8C547 on both (blue 71, red 232), and white on red.
            blue += c.getBlue() > 150 && c.getRed() < 150 ? 1 : 0;
        }
    return blue;
}

// The fixture holds the parameters, the root and the builder that joins them. A test changes XML
// attributes, calls Build, finds its screens by title and then moves parameters through the
// generator. Googletest makes a new fixture for each test, so changed values do not carry over.
struct Screens : testing::Test
{
    Screens()
    {
        // Has to happen before the first Build, since the builder learns the screens' XML elements
        // from these rows.
        mBuilder.AddWidgetFactoryRows(JVL::GetScreenFactoryRows());
        // The multi-mode filter: cutoff in Hz, resonance as Q (with-q), type.
        Param(1, "Cutoff", 0.05f, Linear(0.0f, 20000.0f));
        // 0.1 of 0..20 is a Q of 2, which the expected responses below are computed with.
        Param(2, "Resonance", 0.1f, Linear(0.0f, 20.0f));
        // The controls carry the mappings of the values they drive.
        Param(3, "Cutoff control", 0.5f, Linear(0.0f, 20000.0f));
        Param(4, "Resonance control", 0.5f, Linear(0.0f, 20.0f));
        // Fourteen items share 0..1 evenly. 1/14 is the start of item 1 (eLP12), 0.5/14 the middle
        // of item 0 and 5.5/14 the middle of item 5.
        Param(5, "Type", 1.0f / 14.0f, {}, 14);
        // The comb: frequency in Hz, gain direct (with-q), feed-forward switch.
        Param(10, "Comb frequency", 0.05f, Linear(0.0f, 20000.0f));
        Param(11, "Comb gain", 1.0f, {});
        Param(12, "Comb frequency control", 0.5f, Linear(0.0f, 20000.0f));
        Param(13, "Comb gain control", 0.5f, {});
        // Three items: 0 falls in item 0, 0.5 in item 1 and 0.9 in item 2. Item 1 is the one that
        // switches to feed forward.
        Param(14, "Comb feed forward", 0.0f, {}, 3);
        // The LFO's twelve roles.
        for (std::uint32_t r = 0; r < LfoShapeScreen::kRoleCount; ++r)
            Param(20 + r, LfoShapeScreen::RoleNames()[r], 0.0f, {});
        // An LFO role r has the parameter 20 + r, so 21 is role 1. At 0.5 the symmetry leaves the
        // wave unwarped: the sine's peak stays at a quarter of the period.
        generator.mParams[21].mValue = 0.5f; // symmetry
        // With three items, 0 selects Smooth, 0.5 KeyTrack and 1 Fade.
        generator.mParams[26].mItems = 3;    // setting
        generator.mParams[27].mMapping = Linear(0.0f, 2.0f);
        generator.mParams[27].mDefault = 0.0f; // no smoothing unless it is the setting shown
    }
    // The destructor's body runs before the members are destroyed. Without this call mBuilder,
    // declared last, would go first, and the screens would live on until mRoot's own destruction.
    ~Screens() override { mRoot.ClearSmartChildren(); }

    // Replaces any entry with the same id. Zero items is what the continuous parameters pass; the
    // switches pass their number of steps. An empty mapping is a default-constructed one.
    void Param(std::uint32_t id, const std::string& name, float value, Veloran::ParamMapping mapping,
               std::int32_t items = 0)
    {
        generator.mParams[id] = MakeParam(name, value, 0.5f, items);
        generator.mParams[id].mMapping = mapping;
    }
    // Turns each pair into an element such as <multiple_params param="1" title="Cutoff"/>. The
    // title is the role the screen knows the parameter by. Nothing is escaped, so roles must be
    // plain text without quotes or markup.
    static std::string Roles(const std::vector<std::pair<std::uint32_t, std::string>>& roles)
    {
        std::string xml;
        for (const auto& [id, role] : roles)
            xml += "<multiple_params param=\"" + std::to_string(id) + "\" title=\"" + role + "\"/>";
        return xml;
    }
    static std::string MultiModeRoles()
    {
        return Roles({{1, "Cutoff"}, {2, "Resonance"}, {3, "Cutoff_Cont"}, {4, "Resonance_Cont"}, {5, "Type"}});
    }
    static std::string CombRoles()
    {
        return Roles({{10, "Freq"}, {11, "Gain"}, {12, "Freq_Cont"}, {13, "Gain_Cont"}, {14, "FeedFwd"}});
    }
    // Binds the roles to the ids the constructor gave them; the offset of 20 has to be the same in
    // both places.
    static std::string LfoRoles()
    {
        std::vector<std::pair<std::uint32_t, std::string>> roles;
        for (std::uint32_t r = 0; r < LfoShapeScreen::kRoleCount; ++r)
            roles.emplace_back(20 + r, LfoShapeScreen::RoleNames()[r]);
        return Roles(roles);
    }
    // Builds the components into the root; false with the builder's error.
    bool Build(const std::string& components, int width = 420, int height = 300)
    {
        // The file is named after the running test, and a second Build in that test writes over
        // it. The width and height are those of the root's components node, not of a screen.
        const std::string path = ScratchFile(
            TestName() + ".xml", "<rootnode><components x=\"0\" y=\"0\" w=\"" + std::to_string(width) + "\" h=\"" +
                                     std::to_string(height) + "\">" + components + "</components></rootnode>");
        return mBuilder.BuildUI(path);
    }
    template <class Kind>
    Kind* Find(const std::string& title)
    {
        // Gives null both for an unknown title and for a component of another type. The check is a
        // non-fatal one, because ASSERT cannot be used in a function that returns a value, so
        // callers assert the pointer themselves before using it.
        auto* found = dynamic_cast<Kind*>(mBuilder.FindComponent(title));
        EXPECT_NE(found, nullptr) << title;
        return found;
    }
    // Takes the recorded calls out of the generator and leaves its list empty, so each use sees
    // what happened since the one before. Tests also call it and drop the result, to forget what
    // building and showing recorded.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        calls.swap(generator.mCalls);
        return calls;
    }

    // The order matters: mBuilder is initialised from mRoot and generator, so it must be declared
    // after them, and the generator outlives both.
    MemoryGenerator generator;
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, generator};
};

// A 200 x 100 screen at the origin. Several tests depend on that size: 400 curve samples, a height
// of 100 for the dB axis, and (100, 50) as the centre where drags begin. The attributes given must
// not repeat those already here, as XML allows each name once per element.
std::string MultiModeXml(const std::string& attributes)
{
    return "<filterscreen_multimode title=\"Multi\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" with-q=\"1\" " + attributes +
           ">" + Screens::MultiModeRoles() + "</filterscreen_multimode>";
}
} // namespace

// Asks ComputeResponse for one frequency at a time and compares the level in dB. With w =
// frequency / cutoff, the second-order low pass has the power 1 / ((1 - w²)² + w²/q²), and the
// steeper modes multiply its dB value by two or three.
TEST_F(Screens, TheMultiModeResponseFollowsTheFormulaAtKnownFrequencies)
{
    // With slotModeOnly the mode comes from the SetMode slot. Without it the slot calls below
    // would be ignored, and every row would be answered by the type parameter's mode.
    ASSERT_TRUE(Build(MultiModeXml("slotModeOnly=\"1\""))) << mBuilder.GetLastError();
    auto* screen = Find<MultiModeBiquadScreen>("Multi");
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(Inside<JVL::IFilterScreen>(*screen).GetCutoffValue(), 1000.0f)
        << "read through the cutoff's mapping at creation";
    EXPECT_FLOAT_EQ(screen->GetQ(), 2.0f);
    EXPECT_EQ(Inside(*screen).GetMode(), 1) << "eLP12 before any mode is set";
    struct Case
    {
        const char* mode;
        // The frequency as a multiple of the cutoff; 10 asks at 10000 Hz.
        float w;
        float expected;
    };
    const float q = 2.0f;
    // Worked for q = 2: eLP12 at w = 1 gives 10 log10(4) = 6.02 dB, eLP24 12.04 and eLP36 18.06.
    // At w = 10 the divisor is 99² + 100/4 = 9826, about -39.9 dB. eLP6 at w = 3 is 1/10, exactly
    // -10 dB, and eNotch12 at w = 2 is 9 / (9 + 1), about -0.46 dB.
    const Case cases[] = {
        {"eLP12", 0.01f, 0.0f},
        {"eLP12", 1.0f, 10.0f * std::log10(q * q)},
        {"eLP24", 1.0f, 20.0f * std::log10(q * q)},
        {"eLP36", 1.0f, 30.0f * std::log10(q * q)},
        {"eLP12", 10.0f, 10.0f * std::log10(1.0f / ((1.0f - 100.0f) * (1.0f - 100.0f) + 100.0f / (q * q)))},
        {"eHP12", 1.0f, 10.0f * std::log10(q * q)},
        {"eHP12", 100.0f, 0.0f},
        {"eBP12", 1.0f, 10.0f * std::log10(q)},
        {"eBP24", 1.0f, 20.0f * std::log10(q)},
        {"eLP6", 1.0f, 10.0f * std::log10(0.5f)},
        {"eHP6", 1.0f, 10.0f * std::log10(0.5f)},
        {"eLP6", 3.0f, 10.0f * std::log10(1.0f / 10.0f)},
        {"eHP6", 3.0f, 10.0f * std::log10(9.0f / 10.0f)},
        {"eNotch12", 2.0f, 10.0f * std::log10(9.0f / (9.0f + 4.0f / (q * q)))},
    };
    for (const Case& c : cases)
    {
        UI::SignalSlotEntry slot;
        ASSERT_TRUE(screen->GetSlot("SetMode", slot));
        // any_cast needs the exact type the slot was stored with and throws for another one.
        // SetMode takes a string, whereas the LFO's fade slots take nothing.
        boost::any_cast<std::function<void(const std::string&)>>(slot.mValue)(c.mode);
        // The output has to be sized beforehand, one element for each frequency asked.
        std::vector<float> out(1, 0.0f);
        screen->ComputeResponse({1000.0f * c.w}, out);
        EXPECT_NEAR(out[0], c.expected, 0.02f) << c.mode << " at w = " << c.w;
    }
    // The notch's zero is drawn below the screen.
    boost::any_cast<std::function<void(const std::string&)>>([&] {
        UI::SignalSlotEntry slot;
        screen->GetSlot("SetMode", slot);
        return slot.mValue;
    }())("eNotch24");
    std::vector<float> out(1, 0.0f);
    // At the cutoff the notch's numerator (1 - w²)² is 0, and the logarithm of 0 is minus
    // infinity. ComputeResponse passes that on; placing it is left to the curve.
    screen->ComputeResponse({1000.0f}, out);
    EXPECT_TRUE(std::isinf(out[0]) && out[0] < 0.0f);
}

// Compares the built curve with positions worked out here from the same screen's ComputeResponse,
// so it tests the placing on the axis and not the filter formula.
TEST_F(Screens, TheCurveIsPlacedOnTheDbAxisAndOutsideItTenPixelsAway)
{
    ASSERT_TRUE(Build(MultiModeXml("dB-scale-min=\"-20\" dB-scale-max=\"20\" mode=\"eBP12\"")))
        << mBuilder.GetLastError();
    auto* screen = Find<MultiModeBiquadScreen>("Multi");
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(Inside<JVL::IFilterScreen>(*screen).GetDbAxis().GetMin(), -20.0f);
    EXPECT_FLOAT_EQ(Inside<JVL::IFilterScreen>(*screen).GetDbAxis().GetMax(), 20.0f);
    ASSERT_EQ(Inside<JVL::IFilterScreen>(*screen).GetSampleFrequencies().size(), 400u) << "two samples per pixel";
    EXPECT_FLOAT_EQ(Inside<JVL::IFilterScreen>(*screen).GetSampleFrequencies().front(), 20.0f);
    EXPECT_LT(Inside<JVL::IFilterScreen>(*screen).GetSampleFrequencies().back(), 20000.0f);
    const std::vector<juce::Point<float>> points = CurvePoints(*screen);
    ASSERT_EQ(points.size(), 400u);
    std::vector<float> response(400, 0.0f);
    screen->ComputeResponse(Inside<JVL::IFilterScreen>(*screen).GetSampleFrequencies(), response);
    // A step of 37 visits eleven points spread over the curve, from sample 0 to sample 370.
    for (std::size_t i = 0; i < points.size(); i += 37)
    {
        const float r = response[i];
        // The axis runs from -20 dB at 0 to 20 dB at the height of 100, so 0 dB is at 50 and 6 dB
        // at 65. Larger levels have larger y, opposite to JUCE's downward axis. Levels outside the
        // range go to -10 or 110, which keeps the line out of view beyond the edge.
        const float expected = r < -20.0f ? -10.0f : (r > 20.0f ? 110.0f : (r + 20.0f) / 40.0f * 100.0f);
        EXPECT_NEAR(points[i].y, expected, 1e-3f) << i;
    }
    // (W2, 0), (0, 0) and the first point close the fill.
    const std::vector<float>& fill = Inside<JVL::IFilterScreen>(*screen).GetFillPolygon();
    // The polygon is a flat list of x, y pairs: 800 numbers for 400 points and 6 for the three
    // closing points. The sixth number from the end is therefore the x of (W2, 0), with W2 = 400,
    // and the last one is the first point's y again.
    ASSERT_EQ(fill.size(), 2 * points.size() + 6);
    EXPECT_FLOAT_EQ(fill[fill.size() - 6], 400.0f);
    EXPECT_FLOAT_EQ(fill.back(), points.front().y);
}

// Equal bounds would leave an axis of length 0, and placing a level divides by that length. The
// build still succeeds, and the axis stays at -80 to 60 dB.
TEST_F(Screens, EqualDbBoundsKeepTheDefaultAxis)
{
    ASSERT_TRUE(Build(MultiModeXml("dB-scale-min=\"10\" dB-scale-max=\"10\""))) << mBuilder.GetLastError();
    auto* screen = Find<MultiModeBiquadScreen>("Multi");
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(Inside<JVL::IFilterScreen>(*screen).GetDbAxis().GetMin(), -80.0f);
    EXPECT_FLOAT_EQ(Inside<JVL::IFilterScreen>(*screen).GetDbAxis().GetMax(), 60.0f);
}

// A changed parameter marks the geometry dirty, and the curve is built again when its points are
// next asked for. The test follows both the flag and the build count, so it would notice a
// needless rebuild as well as a missed one.
TEST_F(Screens, TheCurveIsRebuiltOnlyWhenADrawnValueChanges)
{
    ASSERT_TRUE(Build(MultiModeXml(""))) << mBuilder.GetLastError();
    auto* screen = Find<MultiModeBiquadScreen>("Multi");
    ASSERT_NE(screen, nullptr);
    // Builds the curve once, so that the flag is clear and the count read next is a fair starting
    // point.
    CurvePoints(*screen);
    const int built = Inside<JVL::IFilterScreen>(*screen).GetBuildCount();
    EXPECT_FALSE(Inside<JVL::IFilterScreen>(*screen).IsGeometryDirty());
    struct Case
    {
        std::uint32_t id;
        float value;
        bool redraws;
    };
    // The rows run in order on one screen, and each starts from the values the earlier ones left.
    // The unchanged cutoff of 0.05 must therefore come before the row that moves it to 0.1.
    const Case cases[] = {
        {3, 0.9f, false},         // cutoff control
        {4, 0.1f, false},         // resonance control
        {1, 0.05f, false},        // cutoff unchanged
        {1, 0.1f, true},          // cutoff
        {2, 0.2f, true},          // resonance
        {5, 1.0f / 14.0f, false}, // the current type
        {5, 5.5f / 14.0f, true},  // eHP12
    };
    int expected = built;
    for (const Case& c : cases)
    {
        generator.HostSets(c.id, c.value);
        EXPECT_EQ(Inside<JVL::IFilterScreen>(*screen).IsGeometryDirty(), c.redraws) << c.id << " " << c.value;
        // Asking for the points builds a dirty curve and so clears the flag for the next row. For
        // a clean curve the count must stay as it was.
        CurvePoints(*screen);
        expected += c.redraws ? 1 : 0;
        EXPECT_EQ(Inside<JVL::IFilterScreen>(*screen).GetBuildCount(), expected) << c.id;
    }
    EXPECT_EQ(Inside(*screen).GetMode(), 5);
    EXPECT_FLOAT_EQ(Inside<JVL::IFilterScreen>(*screen).GetCutoffValue(), 2000.0f);
}

// Two screens share the same parameters. The plain one takes its mode from the type parameter, the
// slotted one from its slot, and each has to ignore the other's source.
TEST_F(Screens, TheSetModeSlotActsOnlyWithSlotModeOnly)
{
    ASSERT_TRUE(Build(MultiModeXml("") +
                      "<filterscreen_multimode title=\"Slotted\" x=\"0\" y=\"100\" w=\"200\" "
                      "h=\"100\" slotModeOnly=\"1\">" +
                      MultiModeRoles() + "</filterscreen_multimode>"))
        << mBuilder.GetLastError();
    auto* plain = Find<MultiModeBiquadScreen>("Multi");
    auto* slotted = Find<MultiModeBiquadScreen>("Slotted");
    ASSERT_TRUE(plain != nullptr && slotted != nullptr);
    // The lambda must return void, because a failing ASSERT leaves it with a bare return.
    const auto setMode = [](MultiModeBiquadScreen& screen, const std::string& mode) {
        UI::SignalSlotEntry slot;
        ASSERT_TRUE(screen.GetSlot("SetMode", slot));
        boost::any_cast<std::function<void(const std::string&)>>(slot.mValue)(mode);
    };
    setMode(*plain, "eHP24");
    EXPECT_EQ(Inside(*plain).GetMode(), 1);
    setMode(*slotted, "eHP24");
    EXPECT_EQ(Inside(*slotted).GetMode(), 6);
    EXPECT_EQ(Inside(*slotted).GetFamily(), 1);
    EXPECT_EQ(Inside(*slotted).GetSlope(), 1);
    // The middle of item 0. One change reaches both screens: the plain one goes from mode 1 to
    // mode 0, while the slotted one keeps the 6 its slot set.
    generator.HostSets(5, 0.5f / 14.0f);
    EXPECT_EQ(Inside(*slotted).GetMode(), 6) << "the type parameter is ignored";
    EXPECT_EQ(Inside(*plain).GetMode(), 0);
    setMode(*slotted, "eSomething") /* logged, ignored */;
    EXPECT_EQ(Inside(*slotted).GetMode(), 6);
}

// With a = kPi2 * f / frequency, feed forward has the power 1 + g² + 2g cos(a) and feedback 1 / (1
// + g² - 2g cos(a)). The rows read peaks, a dip, a point between them and the flat line at zero
// gain.
TEST_F(Screens, TheCombResponseFollowsTheFormula)
{
    ASSERT_TRUE(Build("<filterscreen_comb title=\"Comb\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" with-q=\"1\">" +
                      CombRoles() + "</filterscreen_comb>"))
        << mBuilder.GetLastError();
    auto* comb = Find<CombFilterScreen>("Comb");
    ASSERT_NE(comb, nullptr);
    EXPECT_FLOAT_EQ(Inside(*comb).GetFrequency(), 1000.0f);
    // A full gain parameter reads as 0.99. With a gain of 1 the feedback's divisor would be 0 at
    // each multiple of the frequency.
    EXPECT_FLOAT_EQ(Inside(*comb).GetGain(), 0.99f);
    EXPECT_FALSE(Inside(*comb).IsFeedForward());
    struct Case
    {
        float feedForwardValue;
        float gainValue;
        float f;
        float expected;
    };
    const float g = 0.99f;
    // Worked for g = 0.99: feedback at 1000 or 3000 Hz divides by 0.01², which is 40 dB. At 500 Hz
    // it divides by 1.99², about -6 dB. Feed forward at 1000 Hz is +6 dB, and at 250 Hz the cosine
    // is 0, leaving 1.9801, about 3 dB. Gain 0 gives 0 dB at any frequency.
    const Case cases[] = {
        {0.0f, 1.0f, 1000.0f, 40.0f},
        {0.0f, 1.0f, 3000.0f, 40.0f},
        {0.0f, 1.0f, 500.0f, 10.0f * std::log10(1.0f / ((1.0f + g) * (1.0f + g)))},
        {0.5f, 1.0f, 1000.0f, 10.0f * std::log10((1.0f + g) * (1.0f + g))},
        {0.5f, 1.0f, 250.0f, 10.0f * std::log10(1.0f + g * g + 2.0f * g * std::cos(kPi2 * 0.25f))},
        {0.5f, 0.0f, 777.0f, 0.0f},
        {0.0f, 0.0f, 777.0f, 0.0f},
        {0.9f, 1.0f, 1000.0f, 40.0f}, // item 2 counts as feedback
    };
    for (const Case& c : cases)
    {
        // Both parameters are set in each row, since the values of the row before would otherwise
        // remain.
        generator.HostSets(14, c.feedForwardValue);
        generator.HostSets(11, c.gainValue);
        std::vector<float> out(1, 0.0f);
        comb->ComputeResponse({c.f}, out);
        EXPECT_NEAR(out[0], c.expected, 0.05f) << c.feedForwardValue << " " << c.gainValue << " " << c.f;
    }
    // The rows above went through ComputeResponse and left the curve dirty. The first CurvePoints
    // builds it once; the second, after the control changes, must find nothing to do, hence built
    // + 1 at the end.
    const int built = Inside<JVL::IFilterScreen>(*comb).GetBuildCount();
    CurvePoints(*comb);
    generator.HostSets(12, 0.1f);
    generator.HostSets(13, 0.1f);
    EXPECT_FALSE(Inside<JVL::IFilterScreen>(*comb).IsGeometryDirty()) << "the controls' parameters do not redraw";
    CurvePoints(*comb);
    EXPECT_EQ(Inside<JVL::IFilterScreen>(*comb).GetBuildCount(), built + 1);
}

// Sends real mouse events to five screens and checks three things: which parameter moved and how
// far, that the listed others stayed, and that the generator heard one begin and one end for the
// gesture.
TEST_F(Screens, DragsEditTheControlParametersAsOneGestureEach)
{
    // Screens whose nodes leave roles out: a direction without a parameter edits nothing.
    Param(40, "Gate mode", 0.0f, {}, 3);
    Param(41, "Gate level", 0.5f, {});
    Param(42, "Gate level control", 0.5f, {});
    Param(43, "Skarn mode", 0.0f, {}, 4);
    Param(44, "Skarn width control", 0.5f, {});
    Param(45, "Tolk mode", 0.5f, {});
    Param(46, "Tolk resonance control", 0.5f, {});
    ASSERT_TRUE(Build(MultiModeXml("") +
                          "<filterscreen_comb title=\"Comb\" x=\"0\" y=\"100\" w=\"200\" h=\"100\" with-q=\"1\">" +
                          CombRoles() + "</filterscreen_comb>" +
                          "<filterscreen_lpg title=\"Gate\" x=\"0\" y=\"200\" w=\"200\" h=\"100\">" +
                          Roles({{40, "Mode"}, {41, "Level"}, {42, "Level_Cont"}}) + "</filterscreen_lpg>" +
                          "<filterscreen_skarn title=\"Skarn\" x=\"200\" y=\"0\" w=\"200\" h=\"100\">" +
                          Roles({{43, "Mode"}, {44, "Width_Cont"}}) + "</filterscreen_skarn>" +
                          "<filterscreen_tolk title=\"Tolk\" x=\"200\" y=\"100\" w=\"200\" h=\"100\">" +
                          Roles({{45, "Mode"}, {46, "Resonance_Cont"}}) + "</filterscreen_tolk>",
                      420, 300))
        << mBuilder.GetLastError();
    auto* multi = Find<MultiModeBiquadScreen>("Multi");
    auto* comb = Find<CombFilterScreen>("Comb");
    auto* gate = Find<JVL::LumoraShared::LPGFilterScreen>("Gate");
    auto* skarn = Find<JVL::LumoraShared::SkarnFilterScreen>("Skarn");
    auto* tolk = Find<JVL::LumoraShared::TolkFilterScreen>("Tolk");
    ASSERT_TRUE(multi != nullptr && comb != nullptr && gate != nullptr && skarn != nullptr && tolk != nullptr);
    Window window(mRoot);
    // Drops the calls recorded so far, so the first row sees just its own drag.
    Calls();
    struct Case
    {
        IFilterScreen* screen;
        std::vector<juce::Point<int>> path;
        std::uint32_t edited; // kNone: nothing is
        // The parameter's value after the drag, which starts at 0.5.
        float expected;
        std::vector<std::uint32_t> untouched;
    };
    // The press is at (100, 50). 110 is within 15 pixels and does nothing, 116 is past them and
    // becomes the reference, and 191 is 75 pixels further: 75 / 750 = 0.1, so 0.5 becomes 0.6.
    const std::vector<juce::Point<int>> right = {{110, 50}, {116, 50}, {191, 50}};
    // (100, 30) is 20 pixels up and becomes the reference; y = -45 is 75 pixels above it, again
    // 0.1. Moving up raises the value, and the drag continues outside the screen.
    const std::vector<juce::Point<int>> up = {{100, 30}, {100, 20}, {100, -45}};
    const Case cases[] = {
        // Past 15 pixels the reference moves there; 75 pixels more are 0.1.
        {multi, right, 3, 0.6f, {4}},
        {multi, up, 4, 0.6f, {3}},
        {comb, {{116, 50}, {41, 50}}, 12, 0.4f, {13}},
        {comb, {{100, 80}, {100, 155}}, 13, 0.4f, {12}},
        // The gate has no horizontal drag; its vertical one edits the level control.
        {gate, right, IFilterScreen::kNone, 0.0f, {40, 41, 42}},
        {gate, up, 42, 0.6f, {40, 41}},
        // Skarn in mode 0 has no vertical drag, and no cutoff control for the horizontal one.
        {skarn, up, IFilterScreen::kNone, 0.0f, {43, 44}},
        {skarn, right, IFilterScreen::kNone, 0.0f, {43, 44}},
        // A node without a cutoff control.
        {tolk, right, IFilterScreen::kNone, 0.0f, {45, 46}},
        {tolk, up, 46, 0.6f, {45}},
    };
    for (const Case& c : cases)
    {
        const std::string name =
            c.screen->GetName() + (c.edited == IFilterScreen::kNone ? " none" : " " + std::to_string(c.edited));
        // Starts the edited parameter in the middle, so that the expected value does not depend on
        // earlier rows and neither direction meets an end.
        if (c.edited != IFilterScreen::kNone)
            generator.mParams[c.edited].mValue = 0.5f;
        std::vector<float> before;
        for (std::uint32_t id : c.untouched)
            before.push_back(generator.mParams[id].mValue);
        window.Drag(*c.screen, {100, 50}, c.path);
        for (std::size_t i = 0; i < c.untouched.size(); ++i)
            EXPECT_FLOAT_EQ(generator.mParams[c.untouched[i]].mValue, before[i]) << name << ": " << c.untouched[i];
        const std::vector<std::string> calls = Calls();
        if (c.edited == IFilterScreen::kNone)
        {
            // No call at all may be recorded: a drag without a parameter must not open an empty
            // gesture either.
            EXPECT_TRUE(calls.empty()) << name << ": " << (calls.empty() ? "" : calls.front());
            continue;
        }
        EXPECT_NEAR(generator.mParams[c.edited].mValue, c.expected, 1e-4f) << name;
        ASSERT_FALSE(calls.empty()) << name;
        // Begin first, end last and a single begin together mean that the moves all fall inside
        // one gesture.
        EXPECT_EQ(calls.front(), "begin " + std::to_string(c.edited));
        EXPECT_EQ(calls.back(), "end " + std::to_string(c.edited));
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin " + std::to_string(c.edited)), 1);
    }
    // Moves within 15 pixels change nothing.
    window.Drag(*multi, {100, 50}, {{110, 60}, {85, 40}});
    EXPECT_TRUE(Calls().empty());
    // 750 pixels cover the whole range, and values stop at the ends.
    generator.mParams[3].mValue = 0.0f;
    // The reference is set at 120, so 870 is exactly 750 pixels further and takes the value from 0
    // to 1. The move to 1400 would go beyond and must leave it at 1.
    window.Drag(*multi, {100, 50}, {{120, 50}, {500, 50}, {870, 50}, {1400, 50}});
    EXPECT_FLOAT_EQ(generator.mParams[3].mValue, 1.0f);
    // Skarn in mode 2 drags its width control; without a "Width" the width keeps its initial value.
    generator.HostSets(43, 0.5f);
    ASSERT_EQ(Inside(*skarn).GetMode(), 2);
    EXPECT_FLOAT_EQ(Inside(*skarn).GetWidth(), 0.5f);
    Calls();
    window.Drag(*skarn, {100, 50}, up);
    EXPECT_NEAR(generator.mParams[44].mValue, 0.6f, 1e-4f);
    EXPECT_FLOAT_EQ(generator.mParams[43].mValue, 0.5f);
}

// Reads the computed wave itself, one value in -1..1 for each pixel of the width, so index i of
// 100 is the phase i / 100.
TEST_F(Screens, TheLfoWaveMorphsWarpsAndSmooths)
{
    ASSERT_TRUE(Build("<lfoscreen title=\"Lfo\" x=\"0\" y=\"0\" w=\"100\" h=\"50\" waveforms=\"Sine,Triangle,Saw\">" +
                      LfoRoles() + "</lfoscreen>"))
        << mBuilder.GetLastError();
    auto* lfo = Find<LfoShapeScreen>("Lfo");
    ASSERT_NE(lfo, nullptr);
    ASSERT_EQ(Inside(*lfo).GetWaveforms(),
              (std::vector<int>{LfoShapeScreen::kSine, LfoShapeScreen::kTriangle, LfoShapeScreen::kSaw}));
    // Shape 0: a sine shifted by a quarter period, so it starts at 0 going up.
    std::vector<float> wave = Inside(*lfo).GetWave();
    ASSERT_EQ(wave.size(), 100u);
    EXPECT_NEAR(wave[0], 0.0f, 1e-4f);
    EXPECT_GT(wave[5], wave[0]);
    EXPECT_NEAR(wave[25], 1.0f, 1e-3f);
    // Shape 1: the last waveform alone.
    generator.HostSets(20, 1.0f);
    wave = Inside(*lfo).GetWave();
    // The shape's 0..1 spans the list from its first waveform to its last: with three of them, 1
    // is position 2 and 0.5 would be position 1, the triangle alone.
    EXPECT_FLOAT_EQ(Inside(*lfo).GetShapePosition(), 2.0f);
    // The saw falls from 1 by 0.02 a pixel: 1 at 0, 0.8 at 10, 0 at 50 and -0.98 at 99.
    for (int i : {0, 10, 50, 99})
        EXPECT_NEAR(wave[static_cast<std::size_t>(i)], 1.0f - 2.0f * static_cast<float>(i) / 100.0f, 1e-4f) << i;
    // Smooth acts only while the setting selects it.
    generator.HostSets(26, 0.5f); // KeyTrack
    // Rebuilds the wave to clear the flag, so that the check below is about the smoothing
    // parameter and not about the change of setting.
    Inside(*lfo).GetWave();
    generator.HostSets(27, 0.8f);
    EXPECT_FALSE(Inside(*lfo).IsGeometryDirty());
    // The smoothing value arrived while KeyTrack was selected and drew nothing; selecting Smooth
    // makes it count, so the wave has to be built again.
    generator.HostSets(26, 0.0f); // Smooth
    EXPECT_TRUE(Inside(*lfo).IsGeometryDirty());
    EXPECT_FLOAT_EQ(Inside(*lfo).GetSettingValue(0), 0.8f);
    const std::vector<float> smoothed = Inside(*lfo).GetWave();
    // One pole from 0: the first value moves only part of the way.
    const float c = std::exp(-1.0f / (0.8f * 100.0f));
    EXPECT_NEAR(smoothed[0], 1.0f * (1.0f - c), 1e-4f);
}

// Separates two costs: a repaint, and a rebuild of the wave. Moving the dot needs the first
// without the second, and the edit parameters need neither.
TEST_F(Screens, LfoChangesThatDrawNothingNeverRepaint)
{
    ASSERT_TRUE(Build("<lfoscreen title=\"Lfo\" x=\"0\" y=\"0\" w=\"100\" h=\"50\">" + LfoRoles() + "</lfoscreen>"))
        << mBuilder.GetLastError();
    auto* lfo = Find<LfoShapeScreen>("Lfo");
    ASSERT_NE(lfo, nullptr);
    Inside(*lfo).GetWave();
    struct Case
    {
        std::uint32_t id;
        float value;
        bool repaints;
        bool rebuilds;
    };
    // The rows run in order and their values stay. The dot check after the loop needs both phase
    // feedback and phase at 0.25.
    const Case cases[] = {
        {22, 0.3f, false, false},  // ShapeEdit
        {23, 0.3f, false, false},  // SymmetryEdit
        {28, 0.3f, false, false},  // KeyTrack
        {30, 0.25f, true, false},  // PhaseFeedback: the dot only
        {31, 0.25f, false, false}, // ValueFeedback without sample and hold
        {25, 0.25f, true, true},   // Phase
        {24, 1.0f, true, true},    // Unipolar
    };
    // Held by reference, so what the screen records later shows up here.
    GraphicsTest::RepaintRecorder& repaints = GraphicsTest::RecordRepaints(*lfo);
    for (const Case& c : cases)
    {
        // Cleared for each row, since a repaint left from an earlier row would count for this one.
        repaints.mFullRepaints = 0;
        repaints.mAreas.clear();
        generator.HostSets(c.id, c.value);
        EXPECT_EQ(repaints.mFullRepaints > 0 || !repaints.mAreas.empty(), c.repaints) << c.id;
        EXPECT_EQ(Inside(*lfo).IsGeometryDirty(), c.rebuilds) << c.id;
        // Builds the wave if the row made it dirty, so the next row starts with a clear flag.
        Inside(*lfo).GetWave();
    }
    EXPECT_TRUE(Inside(*lfo).IsUnipolar());
    juce::Point<float> dot;
    EXPECT_TRUE(lfo->GetDot(dot));
    // 0.25 of phase feedback less 0.25 of phase is 0, the left edge.
    EXPECT_FLOAT_EQ(dot.x, 0.0f) << "phase feedback minus phase";
    generator.HostSets(30, 0.0f);
    EXPECT_FALSE(lfo->GetDot(dot)) << "phase feedback 0 hides the dot";
    // The fade slots.
    UI::SignalSlotEntry slot;
    ASSERT_TRUE(lfo->GetSlot("DisplayFadeCurve", slot));
    boost::any_cast<std::function<void()>>(slot.mValue)();
    EXPECT_TRUE(Inside(*lfo).IsFadeCurveShown());
    ASSERT_TRUE(lfo->GetSlot("HideFadeCurve", slot));
    boost::any_cast<std::function<void()>>(slot.mValue)();
    EXPECT_FALSE(Inside(*lfo).IsFadeCurveShown());
}

// Unlike the filter screens, which need 750 pixels for a whole range, the LFO screen needs 600.
// Horizontal drags edit parameter 23 and vertical ones parameter 22; both start at 0.
TEST_F(Screens, AnLfoDragMovesSymmetryEditOverItsRangeIn600Pixels)
{
    ASSERT_TRUE(Build("<lfoscreen title=\"Lfo\" x=\"0\" y=\"0\" w=\"200\" h=\"100\">" + LfoRoles() + "</lfoscreen>"))
        << mBuilder.GetLastError();
    auto* lfo = Find<LfoShapeScreen>("Lfo");
    ASSERT_NE(lfo, nullptr);
    Window window(mRoot);
    Calls();
    // The reference moves to 70, so 370 is 300 pixels further: 300 / 600 = 0.5.
    window.Drag(*lfo, {50, 50}, {{70, 50}, {370, 50}});
    EXPECT_NEAR(generator.mParams[23].mValue, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(generator.mParams[22].mValue, 0.0f);
    // Another 600 pixels on top of 0.5 would give 1.5; the value stops at 1.
    window.Drag(*lfo, {50, 50}, {{70, 50}, {670, 50}});
    EXPECT_FLOAT_EQ(generator.mParams[23].mValue, 1.0f);
    // Up from 60 to 0 is 60 pixels, 0.1 of the range.
    window.Drag(*lfo, {50, 80}, {{50, 60}, {50, 0}});
    EXPECT_NEAR(generator.mParams[22].mValue, 0.1f, 1e-4f);
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin 23"), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "end 23"), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin 22"), 1);
    EXPECT_EQ(calls.back(), "end 22");
}

// A bad attribute must make BuildUI fail, with a message that names the attribute or the value.
// The expected text is searched for inside the message, so the builder may put more around it.
TEST_F(Screens, BadAttributesGiveClearErrors)
{
    struct Case
    {
        std::string xml;
        std::string error;
    };
    // One entry more than the twelve roles. The ids wrap around, so the thirteenth names parameter
    // 20 again: each id exists, and the count alone is wrong.
    std::string tooMany;
    for (int i = 0; i < 13; ++i)
        tooMany +=
            "<multiple_params param=\"" + std::to_string(20 + i % 12) + "\" title=\"r" + std::to_string(i) + "\"/>";
    const Case cases[] = {
        {MultiModeXml("mode=\"eLP99\""), "Unknown filter mode eLP99"},
        {MultiModeXml("draw-glow=\"yes\""), "draw-glow"},
        {"<filterscreen_comb title=\"Comb\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" with-q=\"2\">" + CombRoles() +
             "</filterscreen_comb>",
         "with-q"},
        {"<lfoscreen title=\"Lfo\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" waveforms=\"Sine,Cosine\">" + LfoRoles() +
             "</lfoscreen>",
         "Lfo: waveforms: 'Cosine' not found."},
        {"<lfoscreen title=\"Lfo\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" waveforms=\"\">" + LfoRoles() + "</lfoscreen>",
         "Lfo: waveforms: '' not found."},
        {"<lfoscreen title=\"Lfo\" x=\"0\" y=\"0\" w=\"10\" h=\"10\">" + tooMany + "</lfoscreen>",
         "[LfoShapeScreen] Too many parameters."},
    };
    for (const Case& c : cases)
    {
        // Takes away whatever the previous row's failed build left in the root.
        mRoot.ClearSmartChildren();
        EXPECT_FALSE(Build(c.xml)) << c.xml;
        EXPECT_NE(mBuilder.GetLastError().find(c.error), std::string::npos)
            << mBuilder.GetLastError() << "\n expected: " << c.error;
    }
}

// Draws the screens side by side with different attributes and compares the result with a stored
// image. The two LFO screens are bound to the same parameters, so their differences come from
// their XML and from the fade slot.
TEST_F(Screens, ThePictureOfTheFamily)
{
    // Set directly before Build, so the screens read these values at creation. Phase feedback must
    // not be 0, or the dot would be missing from the picture.
    generator.mParams[11].mValue = 0.8f;
    generator.mParams[20].mValue = 0.5f;
    generator.mParams[30].mValue = 0.3f;
    ASSERT_TRUE(Build("<filterscreen_multimode title=\"Multi\" x=\"10\" y=\"10\" w=\"190\" h=\"120\" with-q=\"1\" "
                      "fg-color=\"FF55C1FF\" bg-color=\"FF50555C\" mode=\"eLP24\">" +
                          MultiModeRoles() +
                          "</filterscreen_multimode>"
                          "<filterscreen_comb title=\"Comb\" x=\"210\" y=\"10\" w=\"190\" h=\"120\" with-q=\"1\" "
                          "fg-color=\"FFE8C547\" bg-color=\"FF50555C\" draw-shadows=\"0\" dB-scale-min=\"-30\" "
                          "dB-scale-max=\"30\">" +
                          CombRoles() +
                          "</filterscreen_comb>"
                          "<lfoscreen title=\"Lfo\" x=\"10\" y=\"150\" w=\"190\" h=\"120\" fg-color=\"FF7BD88F\" "
                          "border-color=\"FFB0B0B0\" line-thickness=\"2\">" +
                          LfoRoles() +
                          "</lfoscreen>"
                          "<lfoscreen title=\"Fade\" x=\"210\" y=\"150\" w=\"190\" h=\"120\" fg-color=\"FFFF8A65\" "
                          "border-color=\"FFB0B0B0\" unipolar=\"1\" waveforms=\"Saw,Square\" "
                          "fade-color=\"40FFFFFF\">" +
                          LfoRoles() + "</lfoscreen>",
                      410, 280))
        << mBuilder.GetLastError();
    auto* fade = Find<LfoShapeScreen>("Fade");
    ASSERT_NE(fade, nullptr);
    generator.HostSets(26, 1.0f); // Fade setting
    generator.HostSets(29, 0.4f);
    // The slot belongs to one component: the fade curve is switched on for "Fade" and stays off
    // for "Lfo".
    UI::SignalSlotEntry slot;
    ASSERT_TRUE(fade->GetSlot("DisplayFadeCurve", slot));
    boost::any_cast<std::function<void()>>(slot.mValue)();
    mRoot.mBackgroundColour = juce::Colour(0xFF23262Bu);
    mRoot.ResizeDrawables();
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "filter_screens"));
}

// Draws the family through a real OpenGL context. Multi and Lfo leave the glow at its default,
// while Comb turns it off.
TEST_F(Screens, OneOpenGLFrameDrawsEveryScreenWithGlowAndShadows)
{
    ASSERT_TRUE(Build("<filterscreen_multimode title=\"Multi\" x=\"10\" y=\"10\" w=\"190\" h=\"120\" with-q=\"1\" "
                      "fg-color=\"FF55C1FF\" bg-color=\"FF50555C\">" +
                          MultiModeRoles() +
                          "</filterscreen_multimode>"
                          "<filterscreen_comb title=\"Comb\" x=\"210\" y=\"10\" w=\"190\" h=\"120\" with-q=\"1\" "
                          "fg-color=\"FFE8C547\" draw-glow=\"0\">" +
                          CombRoles() +
                          "</filterscreen_comb>"
                          "<lfoscreen title=\"Lfo\" x=\"10\" y=\"150\" w=\"190\" h=\"120\" fg-color=\"FF7BD88F\" "
                          "border-color=\"FFB0B0B0\">" +
                          LfoRoles() + "</lfoscreen>",
                      410, 280))
        << mBuilder.GetLastError();
    mRoot.mBackgroundColour = juce::Colour(0xFF23262Bu);
    mRoot.ResizeDrawables();
    ShownWithOpenGL gl(mRoot);
    // A machine without OpenGL skips the test instead of failing it.
    if (!gl.Rendering())
        GTEST_SKIP() << "no OpenGL context on this display";
    std::vector<UI::SmartComponent*> screens = {Find<MultiModeBiquadScreen>("Multi"), Find<CombFilterScreen>("Comb"),
                                                Find<LfoShapeScreen>("Lfo")};
    // Frames after a change of the curve and after a resize (the glow buffers are made again).
    for (int pass = 0; pass < 3; ++pass)
    {
        // Pass 0 draws the first frame as built. Pass 1 moves the cutoff from 1000 to 4000 Hz,
        // which changes the curve, and pass 2 shrinks the screen from 190 x 120 to 150 x 100.
        if (pass == 1)
            generator.HostSets(1, 0.2f);
        if (pass == 2)
            screens[0]->setSize(150, 100);
        ASSERT_TRUE(gl.NextFrame()) << pass;
    }
    for (UI::SmartComponent* screen : screens)
    {
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(screen->HasOpenGLFailed()) << screen->GetName();
        EXPECT_TRUE(screen->IsDrawnWithOpenGL()) << screen->GetName();
    }
    EXPECT_EQ(gl.HeldPrograms(kBlurPrograms), kBlurPrograms) << "the glow is blurred up, then across";
    // The curve's colour shows where the multi-mode screen is.
    EXPECT_GT(BlueCurvePixels(CaptureWindow(mRoot), {10, 10, 150, 100}), 50);
}

// The glow lights the pixels around the curve: a screen with it is clearly
// brighter there than the same screen without it (the blurred curve's alpha
// squared on its way through the glow buffer lit none by more than 10 of 255).
TEST_F(Screens, TheGlowLightsThePixelsAroundTheCurve)
{
    // The attributes both screens share, so that the glow is their one difference besides title
    // and position. Shadows and the pretty alpha are turned off to leave the glow as the one thing
    // that can brighten the surroundings.
    const std::string screen = "y=\"10\" w=\"190\" h=\"120\" with-q=\"1\" fg-color=\"FF55C1FF\" "
                               "bg-color=\"FF50555C\" draw-shadows=\"0\" pretty-alpha-amount=\"0\"";
    ASSERT_TRUE(Build("<filterscreen_multimode title=\"Glow\" x=\"0\" " + screen + ">" + MultiModeRoles() +
                          "</filterscreen_multimode><filterscreen_multimode title=\"Plain\" x=\"200\" "
                          "draw-glow=\"0\" " +
                          screen + ">" + MultiModeRoles() + "</filterscreen_multimode>",
                      400, 140))
        << mBuilder.GetLastError();
    ShownWithOpenGL gl(mRoot);
    if (!gl.Rendering())
        GTEST_SKIP() << "no OpenGL context on this display";
    ASSERT_TRUE(gl.NextFrame());
    // The frame is on the window once the curve of the screen without glow shows there.
    juce::Image shown;
    // Asks the screen without glow, so the count comes from its curve. Each call stores its
    // capture in shown, and the comparison below uses the last one taken.
    const auto curveShown = [&] {
        shown = CaptureWindow(mRoot);
        return BlueCurvePixels(shown, {200, 10, 190, 120}) > 50;
    };
    Pump(10000, curveShown);
    ASSERT_TRUE(curveShown());
    // The screens are 200 pixels apart, so x and 200 + x are the same place on each. A step of 16
    // in blue is above the 10 mentioned above, and 1000 pixels are a little over 4 percent of the
    // 190 x 120.
    int lit = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 190; ++x)
        {
            const int glow = shown.getPixelAt(x, 10 + y).getBlue();
            const int plain = shown.getPixelAt(200 + x, 10 + y).getBlue();
            lit += glow - plain >= 16 ? 1 : 0;
        }
    EXPECT_GT(lit, 1000) << "pixels the glow lights";
}

// Both screens turn the glow off, so nothing in the root has a reason to ask the cache for the
// blur programs.
TEST_F(Screens, ScreensWithoutGlowBuildNoBlurProgram)
{
    ASSERT_TRUE(Build("<filterscreen_multimode title=\"Multi\" x=\"10\" y=\"10\" w=\"190\" h=\"120\" with-q=\"1\" "
                      "fg-color=\"FF55C1FF\" draw-glow=\"0\">" +
                          MultiModeRoles() +
                          "</filterscreen_multimode>"
                          "<filterscreen_comb title=\"Comb\" x=\"210\" y=\"10\" w=\"190\" h=\"120\" with-q=\"1\" "
                          "fg-color=\"FFE8C547\" draw-glow=\"0\">" +
                          CombRoles() + "</filterscreen_comb>",
                      410, 140))
        << mBuilder.GetLastError();
    auto* multi = Find<MultiModeBiquadScreen>("Multi");
    ASSERT_NE(multi, nullptr);
    ShownWithOpenGL gl(mRoot);
    if (!gl.Rendering())
        GTEST_SKIP() << "no OpenGL context on this display";
    // The frame must be drawn before the cache is asked, as an empty cache before any drawing
    // would prove nothing. The check of IsDrawnWithOpenGL rules out that the screen was drawn some
    // other way.
    ASSERT_TRUE(gl.NextFrame());
    EXPECT_TRUE(multi->IsDrawnWithOpenGL());
    EXPECT_TRUE(gl.HeldPrograms(kBlurPrograms).empty());
}

// The glow is blurred up the curve's buffer (H high) and across the blurred
// one (W2 = 2 x width wide), eight texels of deviation at scale 1.
TEST_F(Screens, TheGlowPassesGetTheSizeAndDeviationOfTheirBlur)
{
    ASSERT_TRUE(Build("<filterscreen_multimode title=\"Multi\" x=\"10\" y=\"10\" w=\"190\" h=\"120\" with-q=\"1\" "
                      "fg-color=\"FF55C1FF\">" +
                          MultiModeRoles() + "</filterscreen_multimode>",
                      210, 140))
        << mBuilder.GetLastError();
    ShownWithOpenGL gl(mRoot);
    if (!gl.Rendering())
        GTEST_SKIP() << "no OpenGL context on this display";
    ASSERT_TRUE(gl.NextFrame());
    // Both programs must exist before their uniforms can be read below.
    ASSERT_EQ(gl.HeldPrograms(kBlurPrograms), kBlurPrograms);
    struct Case
    {
        std::string mProgram;
        std::string mUniform;
        float mValue;
    };
    // The screen is 190 x 120: the vertical pass gets its height of 120, the horizontal one 2 x
    // 190 = 380.
    const std::vector<Case> cases = {
        {"common/ConvoBlurY", "height", 120.0f},       {"common/ConvoBlurY", "sigma", 8.0f},
        {"common/ConvoBlurY", "glowMultiplier", 1.0f}, {"common/ConvoBlurX", "width", 380.0f},
        {"common/ConvoBlurX", "sigma", 8.0f},          {"common/ConvoBlurX", "glowMultiplier", 1.0f},
    };
    for (const Case& c : cases)
    {
        // Neither a value nor a sampler of -1 is expected, so a missing program or uniform leaves
        // these as they are and fails the checks.
        float value = -1.0f;
        GLint sampler = -1;
        // OpenGL calls need the context current, so the reading runs on its thread. The call
        // blocks because the lambda writes to the locals above.
        Inside(gl.mHolder)
            .GetContext()
            ->executeOnGLThread(
                [&](juce::OpenGLContext&) {
                    using namespace juce::gl;
                    juce::OpenGLShaderProgram* program =
                        Inside<UI::ViewComp>(gl.mView).GetViewContext().mShaderCache.GetProgram(c.mProgram);
                    if (program == nullptr)
                        return;
                    // A program object keeps the uniform values last given to it, so they can
                    // still be read after the frame that set them.
                    const GLuint id = program->getProgramID();
                    // The location is -1 for a name that is not an active uniform of the program.
                    const GLint location = glGetUniformLocation(id, c.mUniform.c_str());
                    if (location >= 0)
                        glGetUniformfv(id, location, &value);
                    // The sampler's value is a texture unit: the source has to be read from unit
                    // 0.
                    const GLint texture = glGetUniformLocation(id, "sourceTexture");
                    if (texture >= 0)
                        glGetUniformiv(id, texture, &sampler);
                },
                true);
        EXPECT_FLOAT_EQ(value, c.mValue) << c.mProgram << " " << c.mUniform;
        EXPECT_EQ(sampler, 0) << c.mProgram;
    }
}

// Two edge cases: screens without width must give empty curves and no dot, and parameter values
// that are not numbers or lie outside 0..1 must still be read as finite ones.
TEST_F(Screens, EmptyScreensAndValuesOutsideTheRangeDrawNothingWrong)
{
    ASSERT_TRUE(Build("<filterscreen_multimode title=\"Multi\" x=\"0\" y=\"0\" w=\"10\" h=\"100\" with-q=\"1\">" +
                      MultiModeRoles() +
                      "</filterscreen_multimode><lfoscreen title=\"Lfo\" x=\"0\" y=\"100\" w=\"10\" h=\"50\">" +
                      LfoRoles() + "</lfoscreen>"))
        << mBuilder.GetLastError();
    auto* multi = Find<MultiModeBiquadScreen>("Multi");
    auto* lfo = Find<LfoShapeScreen>("Lfo");
    ASSERT_TRUE(multi != nullptr && lfo != nullptr);
    // A layout may leave a screen without width.
    multi->setSize(0, 100);
    multi->UpdateChildrenBounds();
    lfo->setSize(0, 50);
    lfo->UpdateChildrenBounds();
    EXPECT_TRUE(Inside<JVL::IFilterScreen>(*multi).GetSampleFrequencies().empty());
    EXPECT_TRUE(CurvePoints(*multi).empty());
    EXPECT_EQ(Inside<JVL::IFilterScreen>(*multi).GetFillPolygon().size(), 6u) << "only the three closing points";
    // Any phase feedback above 0 would show the dot on a screen with width, so the missing dot
    // comes from the size.
    generator.HostSets(30, 0.5f);
    juce::Point<float> dot;
    EXPECT_FALSE(lfo->GetDot(dot)) << "no dot on an empty screen";
    EXPECT_TRUE(Inside(*lfo).GetWave().empty());
    // Not a number, infinity, just below the range and above it. They arrive through the host's
    // path like ordinary changes, while both screens still have no width.
    for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity(), -0.1f, 1.5f})
    {
        generator.HostSets(1, bad);
        EXPECT_TRUE(std::isfinite(Inside<JVL::IFilterScreen>(*multi).GetCutoffValue())) << bad;
        generator.HostSets(20, bad);
        EXPECT_TRUE(std::isfinite(Inside(*lfo).GetShapePosition())) << bad;
    }
}
