// The value bars bound to no parameter, and the range cells of the MIDI
// assignment list built on them, with drags sent through a window.

#include "basictools/math/mapping/FormatFloat.h"
#include "juceveloranlib/src/Midi/IMidiAssignmentManager.h"
#include "juceveloranlib/src/widgets/sliders/MidiMinMaxSlider.h"
#include "juceveloranlib/src/widgets/sliders/tests/SliderTestSupport.h"

#include <functional>

using namespace SliderTest;

namespace
{
// A bar with its own storage: it answers GetValue from mValue and logs every SetValue in mSet. A
// test can therefore tell "nothing was written" from "the same value was written again".
class Bar : public JVL::IUncontrolledSlider
{
public:
    Bar() : IUncontrolledSlider("bar") {}
    float GetValue() override { return mValue; }
    void SetValue(float value) override
    {
        mValue = value;
        mSet.push_back(value);
    }
    // Each drag starts from 0.2, so the expected results below count from this number.
    float mValue = 0.2f;
    std::vector<float> mSet;
};

// The component's MIDI-learn side over the configuration manager.
class Manager : public JVL::IMidiAssignmentManager
{
public:
    // The user configuration is created and made current first, so that the assignments a test
    // makes have a configuration to go into.
    Manager()
    {
        AddUserConfig("User");
        SetCurrentMIDIConfig("User");
    }
    std::int32_t RemoveMIDIConfig(const std::string&) override { return -1; }
    void SetMIDIAssignmentRelative(bool, std::int32_t, std::int32_t, bool) override {}
    // The trailing flag is dropped here: the base manager's version takes only the range,
    // controller and channel. The qualified call is needed, since an unqualified one could find
    // this override again.
    void SetMIDIAssignmentRange(float min, float max, std::int32_t controller, std::int32_t channel, bool) override
    {
        MidiConfigManager::SetMIDIAssignmentRange(min, max, controller, channel);
    }
    bool SetMIDICCAssigned(std::int32_t paramId, std::int32_t controller, std::int32_t channel, bool, bool) override
    {
        return MidiConfigManager::SetMIDICCAssigned(paramId, controller, channel);
    }
    // 128 and 129 lie just above the MIDI control change numbers 0 to 127, so neither can be
    // mistaken for a real controller.
    bool IsAftertouchController(std::int32_t controller) override { return controller == 128; }
    bool IsPitchBendController(std::int32_t controller) override { return controller == 129; }
    bool HasAssignmentTableSize(std::uint32_t, std::uint32_t) override { return true; }
    bool IsMidiLearnOn() override { return false; }
    void SetMidiLearnMode(bool) override {}
    std::int32_t GetSelectedParamForMidiLearn() override { return -1; }
    void SetSelectedParamForMidiLearn(std::int32_t) override {}
    std::uint32_t GetMidiAssignParamId() override { return 0; }
    std::uint32_t GetAssignmentChangedParamId() override { return 0; }
    std::string GetParameterName(std::uint32_t id) override { return "p" + std::to_string(id); }
};

// The fixture owns the component under test in mTarget, and the window only parents it. Place has
// to come before SendTo or DragTo, which use both pointers unchecked.
struct Uncontrolled : SliderFixture
{
    // A component of any kind on the window, sent mouse events like a slider.
    template <class Kind>
    Kind& Place(std::unique_ptr<Kind> component, int width, int height)
    {
        mWindow = std::make_unique<juce::Component>();
        mWindow->setBounds(10, 150, width + 40, height + 40);
        component->setBounds(20, 20, width, height);
        mWindow->addAndMakeVisible(*component);
        // The window has a peer only once it is on the desktop, and SendTo delivers its events
        // through that peer.
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
        Pump(50);
        mTarget = std::move(component);
        return static_cast<Kind&>(*mTarget);
    }
    // The point is in the target's own coordinates. It goes to screen coordinates and then to the
    // peer's: with the child at (20, 20), a target point (30, 30) is (50, 50) in the window.
    void SendTo(juce::Point<int> at, juce::ModifierKeys mods)
    {
        juce::ComponentPeer* peer = mWindow->getPeer();
        // JUCE keeps the current modifiers in a static, so it is set to agree with the event for
        // code that reads it instead of the event's own modifiers.
        juce::ModifierKeys::currentModifiers = mods;
        const juce::Point<float> local = peer->globalToLocal(mTarget->localPointToGlobal(at).toFloat());
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, local, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               juce::Time::currentTimeMillis());
    }
    // Plays a whole gesture: a move without buttons to enter the component, the press, four drag
    // steps and the release. Multiplying by i before dividing by 4 makes the last step land
    // exactly on the end point: -50 gives -12, -25, -37, -50.
    void DragTo(juce::Point<int> from, juce::Point<int> to)
    {
        const juce::ModifierKeys button(juce::ModifierKeys::leftButtonModifier);
        SendTo(from, {});
        SendTo(from, button);
        for (int i = 1; i <= 4; ++i)
            SendTo(from + (to - from) * i / 4, button);
        SendTo(to, {});
        // The static outlives the test, so a button left in it would look pressed to the next one.
        juce::ModifierKeys::currentModifiers = {};
    }
    // The target goes while its parent window still exists, and both go before the base fixture
    // starts to be torn down.
    ~Uncontrolled() override
    {
        mTarget.reset();
        mWindow.reset();
    }
    std::unique_ptr<UI::SmartComponent> mTarget;
};
} // namespace

// Up is negative y and raises the value: 0.2 + 50/100 = 0.7 in either orientation. 200 pixels are
// two whole ranges, so those cases run into the limits: 0.2 - 2 stops at 0, or at -1 when bipolar,
// and 0.2 + 2 stops at 1.
TEST_F(Uncontrolled, DragsMoveTheValueAHundredPixelsARange)
{
    struct Case
    {
        bool bipolar;
        int orientation;
        int dy;
        float expected;
    };
    for (const Case c : {Case{false, 0, -50, 0.7f}, Case{false, 1, -50, 0.7f}, Case{false, 0, 200, 0.0f},
                         Case{true, 0, 200, -1.0f}, Case{false, 0, -200, 1.0f}})
    {
        auto bar = std::make_unique<Bar>();
        bar->mBipolar = c.bipolar;
        bar->mOrientation = c.orientation;
        Bar& placed = Place(std::move(bar), 60, 60);
        // The pointer leaves the 60 pixel component in the long cases; JUCE keeps sending drags to
        // the component that was pressed.
        DragTo({30, 30}, {30, 30 + c.dy});
        EXPECT_NEAR(placed.mValue, c.expected, 1e-5f) << c.bipolar << " " << c.orientation << " " << c.dy;
        EXPECT_FALSE(placed.mDragging);
    }
}

// The drag event is built by hand and handed straight to the bar, because DragTo always presses
// first. An empty mSet shows that not even an unchanged value was written.
TEST_F(Uncontrolled, ADragWithoutAPressDoesNothing)
{
    Bar& bar = Place(std::make_unique<Bar>(), 60, 60);
    bar.mouseDrag(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                   0.0f, &bar, &bar, juce::Time(), {}, juce::Time(), 0, true));
    EXPECT_TRUE(bar.mSet.empty());
}

// Orientation 0 fills from the left and 1 from the bottom: 0.25 of 40 is 10 pixels, so y starts at
// 30. A bipolar bar grows from the middle with half the length as its unit: -0.5 of 50 covers x
// from 25 to 50. Setting a size is enough here, so no window is used.
TEST_F(Uncontrolled, BarGeometry)
{
    Bar bar;
    bar.setSize(100, 40);
    struct Case
    {
        bool bipolar;
        int orientation;
        float value;
        juce::Rectangle<float> expected;
    };
    for (const Case c : {Case{true, 0, -0.5f, {25, 0, 25, 40}}, Case{true, 0, 0.5f, {50, 0, 25, 40}},
                         Case{false, 0, 0.25f, {0, 0, 25, 40}}, Case{false, 1, 0.25f, {0, 30, 100, 10}},
                         Case{true, 1, 0.5f, {0, 10, 100, 10}}, Case{true, 1, -1.0f, {0, 20, 100, 20}}})
    {
        bar.mBipolar = c.bipolar;
        bar.mOrientation = c.orientation;
        EXPECT_EQ(bar.GetBarBounds(c.value), c.expected) << c.bipolar << " " << c.orientation << " " << c.value;
    }
}

// The bar lies over the component's whole background: its disabled and hover
// colours and an override image show beside the bar as on any component.
TEST_F(Uncontrolled, TheBarLiesOverTheComponentsOwnBackground)
{
    // setUp changes one thing about a bar that is otherwise the same in each case, and beside is
    // the ARGB colour then expected to the right of the bar.
    struct Case
    {
        const char* name;
        std::function<void(Bar&)> setUp;
        juce::uint32 beside;
    };
    const std::vector<Case> cases{
        {"plain", [](Bar&) {}, 0xFF30343Au},
        {"disabled",
         [](Bar& b) {
             b.setEnabled(false);
             b.mBackgroundDisableColour = juce::Colour(0xFF0000FFu);
         },
         0xFF0000FFu},
        {"hovered",
         [](Bar& b) {
             b.mForcedHover = true;
             b.mHoverColour = juce::Colour(0xFF00FF00u);
         },
         0xFF00FF00u},
        {"override image",
         [](Bar& b) {
             // The image is only 4 by 4 pixels, so white at (75, 20) also shows that it is
             // stretched over the component.
             b.mOverrideImage = juce::Image(juce::Image::ARGB, 4, 4, true);
             b.mOverrideImage.clear(b.mOverrideImage.getBounds(), juce::Colours::white);
         },
         0xFFFFFFFFu},
    };
    for (const Case& c : cases)
    {
        Bar bar;
        bar.setSize(100, 40);
        bar.mValue = 0.25f;
        bar.mBarColour = juce::Colour(0xFFFF0000u);
        bar.mBackgroundColour = juce::Colour(0xFF30343Au);
        // Runs after the shared colours, so that a case can replace them, and before
        // ResizeDrawables and the snapshot, so that its changes are in place for both.
        c.setUp(bar);
        bar.ResizeDrawables();
        const juce::Image picture = Snapshot(bar);
        // At 0.25 the bar covers the first 25 of 100 pixels: x = 10 lies on it and x = 75 well
        // outside.
        EXPECT_EQ(picture.getPixelAt(10, 20).getARGB(), 0xFFFF0000u) << c.name << ": the bar";
        EXPECT_EQ(picture.getPixelAt(75, 20).getARGB(), c.beside) << c.name << ": beside the bar";
    }
}

// One cell edits the upper end of an assignment and another follows the lower end. The last
// constructor argument picks the end: 1 for the maximum, 0 for the minimum. The assignment of
// controller 10 to parameter 3 is made before either cell is built.
TEST_F(Uncontrolled, MidiRangeCellsEditTheAssignment)
{
    Manager manager;
    manager.SetMIDICCAssigned(3, 10, 0, false, true);
    generator.mParams[3] = MakeParam("gain", 0.0f, 0.0f);
    RichController controller(generator, 3, nullptr, Range(0.0f, 100.0f, 1, 2), true);
    auto maximum = std::make_unique<JVL::MidiMinMaxSlider>("Param_3_Max_Slider", &manager, &controller, 10, 0, 1);
    EXPECT_EQ(maximum->GetValue(), 1.0f);
    EXPECT_EQ(maximum->GetText(), "100.0Hz");
    auto& placed = Place(std::move(maximum), 80, 20);
    // 40 pixels down at 100 pixels a range takes 1.0 to 0.6, which the parameter's 0 to 100 range
    // shows as 60.0.
    DragTo({40, 10}, {40, 50});
    EXPECT_NEAR(placed.GetValue(), 0.6f, 1e-5f);
    EXPECT_EQ(placed.GetText(), Veloran::FormatFloat(60.0f, 1) + "Hz");
    std::int32_t param = -1;
    std::int32_t mode = 0;
    float min = 0.0f;
    float max = 0.0f;
    bool relative = false;
    // Reads the range back from the manager, to prove that the drag reached the assignment and not
    // just the cell. The tolerance is one step of a 7-bit controller value.
    manager.GetMIDIAssignment(10, 0, param, min, max, relative, mode, false);
    EXPECT_NEAR(max, 0.6f, 1.0f / 127.0f);
    JVL::MidiMinMaxSlider minimum("Param_3_Min_Slider", &manager, &controller, 10, 0, 0);
    manager.SetMIDIAssignmentRange(0.25f, 0.6f, 10, 0, false);
    // The range was changed behind the cell's back, and this call makes it take the new minimum.
    minimum.UpdateFromAssignment();
    EXPECT_NEAR(minimum.GetValue(), 0.25f, 1.0f / 127.0f);
}

TEST_F(Uncontrolled, Picture)
{
    auto board = std::make_unique<UI::SmartComponent>("board");
    board->setSize(120, 60);
    board->mBackgroundColour = juce::Colour(0xFF23262Bu);
    board->ResizeDrawables();
    Bar plain;
    plain.mValue = 0.3f;
    Bar bipolar;
    bipolar.mBipolar = true;
    bipolar.mValue = -0.5f;
    bipolar.mBarColour = juce::Colour(0xFFE8C547u);
    Bar vertical;
    vertical.mOrientation = 1;
    vertical.mValue = 0.75f;
    board->addAndMakeVisible(plain);
    board->addAndMakeVisible(bipolar);
    board->addAndMakeVisible(vertical);
    plain.setBounds(10, 10, 70, 15);
    bipolar.setBounds(10, 35, 70, 15);
    vertical.setBounds(90, 10, 20, 40);
    for (Bar* bar : {&plain, &bipolar, &vertical})
    {
        bar->mBackgroundColour = juce::Colour(0xFF30343Au);
        bar->ResizeDrawables();
    }
    EXPECT_TRUE(MatchesGolden(Snapshot(*board), "uncontrolled"));
    // The bars are on the stack, so they are only detached; removeAllChildren does not delete
    // them. The board, declared first, is destroyed last.
    board->removeAllChildren();
}
