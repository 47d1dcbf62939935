// The MIDI-learn state of a binding and its overlay, and the move of an
// assignment by the assignment list's cells, over a real configuration
// manager.

#include "basictools/CException.h"
#include "basictools/math/mapping/FormatFloat.h"
#include "juceveloranlib/src/DeclarativeUI/IParameterController.h"
#include "juceveloranlib/src/DeclarativeUI/Views/MidiAssignable.h"
#include "juceveloranlib/src/Midi/IMidiAssignmentManager.h"
#include "juceveloranlib/src/MidiWidgets/MidiAssignementWidgets.h"
#include "juceveloranlib/src/MidiWidgets/tests/Inside.h"
#include "juceveloranlib/src/MidiWidgets/tests/RecordingMidiManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
namespace JVL = Veloran::JuceVeloranLib;
using Veloran::Inside;

// Keeps JUCE initialised for the whole run: googletest calls SetUp before the first test and
// TearDown after the last, so components in the fixtures can rely on the message manager.
class Environment : public testing::Environment
{
public:
    void SetUp() override { mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { mJuce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
};
// Registration happens during static initialisation, before the tests run. Googletest takes
// ownership of the object, so nothing here deletes it.
[[maybe_unused]] testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new Environment);

using Manager = MidiTest::RecordingMidiManager;

// A parameter with fixed answers. The two flags passed in decide which of the overlay modes, learn
// or map-assign, the parameter accepts.
class Controller : public JVL::DeclarativeUI::IParameterController
{
public:
    Controller(std::uint32_t id, bool learnable, bool mapAssignable)
        : IParameterController(id), mLearnable(learnable), mMapAssignable(mapAssignable)
    {}
    float GetValue() const override { return 0.0f; }
    std::int32_t GetParamNbDiscreteValues() const override { return 0; }
    std::string GetParamName() const override { return "p"; }
    std::string GetValueText() const override { return ""; }
    void SetValue(float, bool) override {}
    bool IsMidiLearnable() const override { return mLearnable; }
    std::string GetUnitText() const override { return " Hz"; }
    // The ends of the range map to 20 and 200, so the texts of a row's minimum and maximum cannot
    // come out equal.
    Veloran::ParamMapping GetParamMapping() const override { return Veloran::ParamMapping(20.0f, 200.0f, 0, 1.0f); }
    bool IsMapAssignable() const override { return mMapAssignable; }

    bool mLearnable;
    bool mMapAssignable;
};

// Alpha is zero but the colour is white. Colours compare by all four channels, so transparent
// black would not be equal to it.
const juce::Colour kNoTint = juce::Colour(0x00FFFFFFu);
const juce::Colour kRed(0x80FF0000u);
const juce::Colour kViolet(0x808A2BE2u);

// The view sits inside a parent because the overlay also depends on whether the parent is enabled.
// Its 20 by 10 size matches the image used in the picture test.
struct LearnFixture : testing::Test
{
    Manager manager;
    juce::Component parent;
    juce::Component view;
    void SetUp() override
    {
        parent.setSize(100, 100);
        view.setBounds(10, 10, 20, 10);
        parent.addAndMakeVisible(view);
    }
    void TearDown() override { parent.removeAllChildren(); }
};
} // namespace

TEST_F(LearnFixture, OverlayColours)
{
    Controller learnable(5, true, false);
    JVL::MidiAssignable state;
    state.Init(&manager, &view, &learnable);
    EXPECT_EQ(learnable.mMidiAssignable, &state);
    EXPECT_TRUE(state.mIsAssignable);
    EXPECT_EQ(state.mControllerNumber, -1);
    EXPECT_EQ(state.GetOverlayColour(), kNoTint) << "no mode on";

    state.mMidiLearnOn = true;
    EXPECT_EQ(state.GetOverlayColour(), kViolet) << "learnable, no controller yet";
    manager.SetMIDICCAssigned(5, 7, 2, false, true);
    // Handing the controller over again makes the state read the assignment 7/2 from the manager.
    // Learn mode is switched on again afterwards, so the colour check does not rely on the flag
    // surviving this call.
    state.SetParameterController(&learnable);
    EXPECT_EQ(state.mControllerNumber, 7);
    EXPECT_EQ(state.mChannel, 2);
    state.mMidiLearnOn = true;
    EXPECT_EQ(state.GetOverlayColour(), kRed) << "assigned";
    view.setEnabled(false);
    EXPECT_EQ(state.GetOverlayColour(), kNoTint);
    view.setEnabled(true);
    parent.setEnabled(false);
    EXPECT_EQ(state.GetOverlayColour(), kNoTint) << "a disabled parent counts";
    parent.setEnabled(true);

    // Map-assign: destinations show violet, the target and mapped ones red.
    Controller destination(6, false, true);
    JVL::MidiAssignable map;
    map.Init(&manager, &view, &destination);
    map.mMapAssignOn = true;
    EXPECT_EQ(map.GetOverlayColour(), kViolet);
    map.mIsMacroDestination = true;
    EXPECT_EQ(map.GetOverlayColour(), kRed);
    Controller neither(8, false, false);
    JVL::MidiAssignable none;
    none.Init(&manager, &view, &neither);
    // Both modes are on, yet the parameter accepts neither, so a mode alone gives no tint.
    none.mMidiLearnOn = none.mMapAssignOn = true;
    EXPECT_EQ(none.GetOverlayColour(), kNoTint);

    // A state that was never initialised has no view or controller and must still answer with the
    // empty tint.
    EXPECT_EQ(JVL::MidiAssignable().GetOverlayColour(), kNoTint);
    EXPECT_THROW(JVL::MidiAssignable().Init(&manager, nullptr, &learnable), Veloran::CException);
}

TEST_F(LearnFixture, OverlayPictureWithTheSelectionFrame)
{
    Controller learnable(5, true, false);
    JVL::MidiAssignable state;
    state.Init(&manager, &view, &learnable);
    // The last argument clears the image, so a pixel nobody painted reads as alpha 0.
    juce::Image image(juce::Image::ARGB, 20, 10, true);
    {
        // The graphics context ends with this block, before the pixels are read.
        juce::Graphics g(image);
        EXPECT_FALSE(state.PaintOverlay(g)) << "no mode: nothing to draw";
    }
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0);
    state.mMidiLearnOn = true;
    state.mIsSelected = true;
    {
        juce::Graphics g(image);
        ASSERT_TRUE(state.PaintOverlay(g));
        // PaintOverlay leaves the tint as the current colour and the caller fills its own shape
        // with it. This rectangle covers x 8 to 11 and y 4 to 5, which includes the pixel (9, 5)
        // checked below.
        g.fillRect(8, 4, 4, 2);
    }
    // Black at columns 1 and 2 with (0, 0) and (4, 4) clear means the frame starts one pixel
    // inside the edge.
    EXPECT_EQ(image.getPixelAt(1, 1), juce::Colour(0xFF000000)) << "the 2-pixel frame";
    EXPECT_EQ(image.getPixelAt(2, 5), juce::Colour(0xFF000000));
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(4, 4).getAlpha(), 0);
    const juce::Colour tint = image.getPixelAt(9, 5);
    EXPECT_EQ(tint.getAlpha(), kViolet.getAlpha()) << "the caller's tint";
    // ARGB images store premultiplied colour, so at half alpha a channel can come back slightly
    // rounded; alpha itself is exact.
    EXPECT_NEAR(tint.getRed(), kViolet.getRed(), 2);
    EXPECT_NEAR(tint.getGreen(), kViolet.getGreen(), 2);
    EXPECT_NEAR(tint.getBlue(), kViolet.getBlue(), 2);
}

TEST_F(LearnFixture, ControllerForgetsAStateThatGoes)
{
    Controller learnable(5, true, false);
    {
        // The state is destroyed before the controller, which must then not keep a pointer to it.
        JVL::MidiAssignable state;
        state.Init(&manager, &view, &learnable);
    }
    EXPECT_EQ(learnable.mMidiAssignable, nullptr);
}

TEST_F(LearnFixture, MoveKeepsTheRangeAndFreesTheNewKey)
{
    // Parameter 5 sits on controller 10 with a range of its own, and parameter 6 already holds
    // controller 20, the key the move is going to.
    manager.SetMIDICCAssigned(5, 10, 0, false, true);
    manager.SetMIDIAssignmentRange(0.2f, 0.6f, 10, 0, false);
    manager.SetMIDICCAssigned(6, 20, 0, false, true);
    manager.mCalls.clear();
    std::int32_t param = -1, mode = 0;
    float before[2] = {0.0f, 0.0f};
    bool relative = false;
    // The stored range is read back first, because it may differ from 0.2 and 0.6 by up to a step
    // of 1/127. The move is then held to exactly these stored values.
    manager.GetMIDIAssignment(10, 0, param, before[0], before[1], relative, mode, false);
    JVL::MidiAssignementWidgetBase cell(&manager, 10, 0);
    cell.MoveAssignment(20, 0);
    // The order matters: the new key is freed from parameter 6, parameter 5 leaves its old key,
    // and then it takes the new one. The range comes last because it is addressed by controller
    // and channel, here 20/0, and not by parameter.
    EXPECT_EQ(manager.mCalls, (std::vector<std::string>{"assign 6 -1/-1 host", "assign 5 -1/-1 host",
                                                        "assign 5 20/0 host", "range 20/0"}));
    float min = 0.0f, max = 0.0f;
    manager.GetMIDIAssignment(20, 0, param, min, max, relative, mode, false);
    EXPECT_EQ(param, 5);
    EXPECT_NEAR(min, 0.2f, 1.0f / 127.0f);
    EXPECT_EQ(min, before[0]);
    EXPECT_EQ(max, before[1]);
    manager.GetMIDIAssignment(10, 0, param, min, max, relative, mode, false);
    EXPECT_EQ(param, -1);
    std::int32_t controller = 0, channel = 0;
    EXPECT_FALSE(manager.FindMIDIAssignmentOfParam(6, controller, channel, false));
    EXPECT_EQ(cell.mControllerNumber, 20);
    EXPECT_FALSE(cell.mUpdating);
}

TEST_F(LearnFixture, ControllerTextAndChannelMenu)
{
    struct TextCase
    {
        const char* text;
        std::int32_t number;
    };
    // Text is read as a leading integer limited to 0 to 127. Blanks before the number and letters
    // after it are ignored, text without digits gives 0, and a number too long for an integer ends
    // at 127.
    for (const TextCase& c : {TextCase{"200", 127}, TextCase{"-5", 0}, TextCase{"abc", 0}, TextCase{" 42x", 42},
                              TextCase{"+7", 7}, TextCase{"99999999999999999999", 127}})
        EXPECT_EQ(JVL::MidiAssignementWidgetBase::ReadControllerNumber(c.text), c.number) << c.text;

    manager.SetMIDICCAssigned(5, 10, 0, false, true);
    JVL::MidiAssignementWidgetBase cell(&manager, 10, 0);
    manager.mCalls.clear();
    cell.ApplyControllerText("10");
    EXPECT_TRUE(manager.mCalls.empty()) << "the current number changes nothing";
    cell.ApplyControllerText("200");
    EXPECT_EQ(cell.mControllerNumber, 127);

    // The previous step moved parameter 5 to controller 127 on channel 0, so this cell starts on
    // the live assignment.
    JVL::MidiAssignementChannel channel("channel", &manager, 127, 0);
    manager.mCalls.clear();
    // Menu answers count from 1 and channels from 0: answer 1 is channel 0, where the cell already
    // is, and 0 means the menu was dismissed. Answer 16 below is therefore channel 15.
    channel.OnChannelChosen(1);
    channel.OnChannelChosen(0);
    EXPECT_TRUE(manager.mCalls.empty()) << "the current channel, and a dismissed menu";
    channel.OnChannelChosen(16);
    EXPECT_EQ(channel.mChannel, 15);
    std::int32_t controller = 0, number = 0;
    ASSERT_TRUE(manager.FindMIDIAssignmentOfParam(5, controller, number, false));
    EXPECT_EQ(controller, 127);
    EXPECT_EQ(number, 15);

    // A click opens the menu without waiting; the cell may go before the answer.
    struct MenuCell : JVL::MidiAssignementChannel
    {
        using MidiAssignementChannel::MidiAssignementChannel;
        // Keeps the callback instead of opening a menu, so the test can answer when it likes, even
        // after the cell has gone.
        void ShowChannelMenu(juce::PopupMenu& menu, std::function<void(int)> done) override
        {
            mItems = menu.getNumItems();
            mDone = std::move(done);
        }
        int mItems = 0;
        std::function<void(int)> mDone;
    };
    auto clicked = std::make_unique<MenuCell>("clicked", &manager, 127, 15);
    clicked->mouseUp(JVL::DeclarativeUI::SmartComponent::MakeSyntheticMouseEvent(clicked.get()));
    ASSERT_TRUE(clicked->mDone) << "the menu is shown and waits for its answer";
    EXPECT_EQ(clicked->mItems, 16);
    clicked->mDone(3);
    EXPECT_EQ(clicked->mChannel, 2);
    // The callback is copied because the cell's own copy is destroyed with it on the next line.
    const std::function<void(int)> late = clicked->mDone;
    clicked.reset();
    late(5);
    ASSERT_TRUE(manager.FindMIDIAssignmentOfParam(5, controller, number, false));
    EXPECT_EQ(number, 2) << "an answer after the cell went changes nothing";
}

TEST_F(LearnFixture, RangeEndsOfARow)
{
    manager.SetMIDICCAssigned(5, 10, 0, false, true);
    Controller controller(5, true, false);
    // The last argument picks the end of the range: 0 is the minimum and 1 the maximum. A fresh
    // assignment spans 0 to 1.
    JVL::MidiMinMaxRange minimum(&manager, &controller, 10, 0, 0);
    JVL::MidiMinMaxRange maximum(&manager, &controller, 10, 0, 1);
    EXPECT_EQ(minimum.GetValue(), 0.0f);
    EXPECT_EQ(maximum.GetValue(), 1.0f);
    const Veloran::ParamMapping mapping = controller.GetParamMapping();
    // The normalized end 1.0 maps to 200, is formatted with the mapping's precision and is
    // followed by the controller's unit text.
    EXPECT_EQ(maximum.GetText(),
              Veloran::FormatFloat(mapping.NormalizedToMapped(1.0f), mapping.GetPrecision()) + " Hz");
    EXPECT_NE(maximum.GetText(), minimum.GetText());
    // Dragging the minimum above the maximum keeps the inverted range.
    maximum.OnUserValue(0.25f);
    minimum.OnUserValue(0.75f);
    // Both cells reload from the manager, so the checks below see the stored range and not just
    // what each cell was last given.
    minimum.UpdateFromAssignment();
    maximum.UpdateFromAssignment();
    EXPECT_NEAR(minimum.GetValue(), 0.75f, 1.0f / 127.0f);
    EXPECT_NEAR(maximum.GetValue(), 0.25f, 1.0f / 127.0f);
    EXPECT_GT(minimum.GetValue(), maximum.GetValue());
    // Without a controller there is no mapping or unit to format with, so the text stays empty.
    JVL::MidiMinMaxRange noController(&manager, nullptr, 10, 0, 2);
    EXPECT_EQ(noController.GetValue(), 0.0f);
    EXPECT_EQ(noController.GetText(), "");
}
