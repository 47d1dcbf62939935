// Knobs and faders as a user meets them: the value path over an in-memory
// instrument, attributes of GUI XML, mouse drags, clicks and double clicks
// sent through the window, the automatic reset, the hit test and pictures.

#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/tests/ViewsTestSupport.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/widgets/DoubleSlider.h"
#include "juceveloranlib/src/widgets/HoverableSlider.h"
#include "juceveloranlib/src/widgets/Slider.h"
#include "juceveloranlib/src/widgets/SliderFactory.h"
#include "juceveloranlib/src/widgets/sliders/tests/SliderTestImages.h"
#include "juceveloranlib/src/widgets/tests/Inside.h"

#include <algorithm>
#include <filesystem>
#include <map>

using namespace ViewsTest;
using SliderTest::CursorImage;
using SliderTest::KnobFrame;
using Veloran::Inside;
using Veloran::JuceVeloranLib::DoubleSlider;
using Veloran::JuceVeloranLib::HoverableSlider;
using Veloran::JuceVeloranLib::Slider;
using Veloran::JuceVeloranLib::SliderAttributes;

namespace
{
// A controller with a value mapping of its own (shown range and precisions).
class MappedController : public MemoryController
{
public:
    MappedController(MemoryGenerator& generator, std::uint32_t id, UI::IViewControlled* view, Veloran::ParamMapping m)
        : MemoryController(generator, id, view), mMapping(std::move(m))
    {}
    Veloran::ParamMapping GetParamMapping() const override { return mMapping; }
    Veloran::ParamMapping mMapping;
};

// A controller that tells whether its parameter may be reset and takes presses for MIDI learn.
class ExtrasController : public MappedController
{
public:
    using MappedController::MappedController;
    bool IsResettable() const override { return mResettable; }
    bool HandleMidiLearnClick(bool right, bool toggle) override
    {
        return mTakesPresses || MemoryController::HandleMidiLearnClick(right, toggle);
    }
    bool mResettable = true;
    bool mTakesPresses = false;
};

// Makes the controllers for the fixture's sliders. Its three maps are read once, when a slider is
// created and asks for its controller, so a test has to fill them before it makes the slider; a
// later change needs a new one.
class MappedGenerator : public MemoryGenerator
{
public:
    std::unique_ptr<UI::IParameterController> CreateController(std::uint32_t id, UI::SmartComponent*,
                                                               UI::IViewControlled* view) override
    {
        const auto found = mMappings.find(id);
        auto controller = std::make_unique<ExtrasController>(
            *this, id, view, found != mMappings.end() ? found->second : Veloran::ParamMapping());
        // Only the presence of the id counts, never the bool stored under it: mNotResettable[1] =
        // false would also make parameter 1 refuse a reset.
        controller->mResettable = mNotResettable.count(id) == 0;
        controller->mTakesPresses = mLearnTakes.count(id) != 0;
        return controller;
    }
    std::map<std::uint32_t, Veloran::ParamMapping> mMappings;
    std::map<std::uint32_t, bool> mNotResettable;
    std::map<std::uint32_t, bool> mLearnTakes;
};

// Builds the mapping that gives a parameter a shown range and two numbers of decimals. With
// Range(0, 100, 1, 2) the value 0.4567 is taken as 45.7, or as 45.67 in fine mode.
Veloran::ParamMapping Range(float min, float max, int precision, int fine)
{
    Veloran::ParamMapping mapping(Veloran::PotardMappingUtils::CreateMapping(1, 1.0f));
    mapping.SetRange(min, max);
    mapping.SetPrecision(precision);
    mapping.SetFineTunePrecision(fine);
    return mapping;
}

// Overwrites the file at path. The stream opens an existing file at its end, so it is moved to the
// start and truncated before writing. The ASSERT needs a function returning void, and it ends only
// this helper, not the code that calls it.
void WriteImage(const std::string& path, const juce::Image& image)
{
    juce::FileOutputStream stream{juce::File(juce::String(path))};
    stream.setPosition(0);
    stream.truncate();
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
}

// Gives each test its own resource folder with generated images, an in-memory parameter store and,
// after Show, a real window to send mouse events to. Make and FromXml build a slider without a
// window; Show takes ownership of one and puts it on the screen, which Send, Drag and Wheel need.
// Parameter 1 is continuous, 2 has five items, 3 is shown as 0 to 100.
struct SliderFixture : testing::Test
{
    SliderFixture()
    {
        // The temporary folder replaces the content folder as a whole, so the real fonts are
        // linked in for sliders that name a font file.
        std::filesystem::create_directory_symlink(ContentDir() + "fonts", mFolder / "fonts");
        // Writes dial_161.png to dial_1616.png, the strip called dial_16.png, whose name carries
        // the frame count. The loop after it writes the same frames as dial.png, a name without a
        // count, which therefore needs image-nb.
        for (int frame = 1; frame <= 16; ++frame)
            WriteImage(mFolder / ("dial_16" + std::to_string(frame) + ".png"), KnobFrame(frame, 16));
        for (int frame = 1; frame <= 16; ++frame)
            WriteImage(mFolder / ("dial" + std::to_string(frame) + ".png"), KnobFrame(frame, 16));
        WriteImage(mFolder / "cursor.png", CursorImage());
        for (int frame = 1; frame <= 4; ++frame)
        {
            WriteImage(mFolder / ("small" + std::to_string(frame) + ".png"),
                       KnobFrame(frame, 4).rescaled(30, 30, juce::Graphics::highResamplingQuality));
            WriteImage(mFolder / ("large" + std::to_string(frame) + ".png"),
                       KnobFrame(frame, 4).rescaled(60, 60, juce::Graphics::highResamplingQuality));
        }
        // The folder is switched first and the image manager dropped after it, so that the next
        // use loads from the new folder and finds no pictures cached by an earlier test.
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(mFolder.Path() + "/");
        CSingleton<JVL::VeloranImageManager>::DestroyInstance();
        // The numbers are the stored value, the default a reset goes to and, for a discrete
        // parameter, the count of items. Parameter 2 with five items has the positions 0, 0.25,
        // 0.5, 0.75 and 1.
        generator.mParams[1] = MakeParam("cutoff", 0.25f, 0.5f);
        generator.mParams[2] = MakeParam("mode", 0.0f, 0.0f, 5);
        generator.mParams[3] = MakeParam("gain", 0.1234f, 0.5f);
        generator.mMappings[3] = Range(0.0f, 100.0f, 1, 2);
        context.mControllerGenerator = &generator;
        // The mover is one function object shared by all sliders. The real one is kept for the
        // destructor and a recorder takes its place, so no slider here moves the pointer and each
        // placement can be checked.
        mRealMover = Slider::GetPointerMover();
        Slider::GetPointerMover() = [this](juce::MouseInputSource&, juce::Point<float> screen) {
            mPointerPlacements.push_back(screen.roundToInt());
        };
    }
    ~SliderFixture() override
    {
        // The recorder captures this fixture, so it must not stay installed once the fixture is
        // gone.
        Slider::GetPointerMover() = mRealMover;
        // The window goes before mSlider, which is destroyed with the members: a JUCE parent does
        // not delete its children, it only lets go of them. generator is declared ahead of mSlider
        // and so outlives it.
        mWindow.reset();
        CSingleton<JVL::VeloranImageManager>::DestroyInstance();
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(ContentDir());
    }

    // Parameter 3 (0..100, precision 1, fine 2) takes 0.4567 as 45.7, then in fine mode as 45.67.
    void ExpectCoarseThenFineValues(Slider& slider)
    {
        // Parameter 3 starts at 12.34 and so leaves a residue of 0.04, which a coarse value would
        // carry along: 45.74 instead of 45.7.
        slider.mFineResidue = 0.0f;
        slider.SetValue(0.4567f);
        EXPECT_NEAR(Value(3) * 100.0f, 45.7f, 1e-3f);
        // In fine mode both decimals belong to the value itself, so 45.67 is stored with no
        // residue on top.
        slider.mFineMode = true;
        slider.SetValue(0.4567f);
        EXPECT_NEAR(Value(3) * 100.0f, 45.67f, 1e-3f);
    }
    // The slider has no size, parent or window yet. That is enough for the value path and for
    // handlers called directly; mouse events need Show.
    std::unique_ptr<Slider> Make(std::uint32_t id, SliderAttributes attributes = SliderAttributes())
    {
        return std::make_unique<Slider>("slider", attributes, &generator, id);
    }
    std::unique_ptr<Slider> FromXml(const std::string& xml)
    {
        // The document is a member so that its nodes stay valid after the call; the next
        // assignment to mXml frees them.
        mXml = std::make_unique<Xml>(xml);
        return Slider::Create(mXml->Root, "slider", nullptr, context);
    }

    // Puts the slider at (20, 20) of a window on the screen. Drags stay on
    // the (640 x 480) screen: past its edge the toolkit moves the pointer back.
    Slider& Show(std::unique_ptr<Slider> slider, int width, int height, int top = 150)
    {
        mWindow = std::make_unique<juce::Component>();
        // The default top of 150 leaves room for upward drags: a move to y = -105 in the slider
        // lies at 150 + 20 - 105 = 65 on the screen. The extra 40 pixels give a margin of 20 on
        // each side.
        mWindow->setBounds(10, top, width + 40, height + 40);
        slider->setBounds(20, 20, width, height);
        slider->UpdateAfterChildrenLoading();
        mWindow->addAndMakeVisible(*slider);
        mSlider = std::move(slider);
        // Gives the window its native peer, which Wheel needs to deliver events; Pump then lets
        // the window system's messages through.
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
        Pump(50);
        return *mSlider;
    }

    // A slider of any kind on the window.
    template <class Kind>
    Kind& ShowKind(std::unique_ptr<Kind> slider, int width, int height)
    {
        // Show stores a unique_ptr<Slider>, so the typed pointer is taken before ownership moves.
        // The reference returned is valid until the next Show or the end of the test.
        Kind* raw = slider.get();
        Show(std::unique_ptr<Slider>(slider.release()), width, height);
        return *raw;
    }

    // Mouse events as the window hears them; positions in the slider's coordinates.
    void Send(juce::Point<int> at, juce::ModifierKeys mods) { SendMouse(*mWindow, *mSlider, at, mods); }
    // Plays a whole gesture: hover at the start, press, five moves with the button down, release
    // at the end point. The modifier keys are held throughout.
    void Drag(juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys keys = {}, bool right = false)
    {
        const juce::ModifierKeys button =
            keys.withFlags(right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
        Send(from, keys);
        Send(from, button);
        const int steps = 5;
        // Multiplying before dividing keeps the steps even and makes the last one land on the end
        // point: 26 pixels up goes to -5, -10, -15, -20 and -26.
        for (int i = 1; i <= steps; ++i)
            Send(from + (to - from) * i / steps, button);
        Send(to, keys);
        // The modifiers are a static of JUCE, cleared here so that later code does not still see
        // this drag's keys.
        juce::ModifierKeys::currentModifiers = {};
        Pump(10);
    }
    // Sends the wheel through the window's peer, so JUCE itself finds the component under the
    // point. The peer wants window coordinates, hence the way from slider to screen to peer.
    void Wheel(juce::Point<int> at, float deltaY)
    {
        juce::ComponentPeer* peer = mWindow->getPeer();
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = deltaY;
        const juce::Point<float> local = peer->globalToLocal(mSlider->localPointToGlobal(at).toFloat());
        peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, local, juce::Time::currentTimeMillis(),
                               wheel);
    }
    // The normalized value in the store, not what the slider shows. An unknown id would be added
    // to the map by operator[].
    float Value(std::uint32_t id) { return generator.mParams[id].mValue; }

    logtest::TempDir mFolder;
    MappedGenerator generator;
    UI::UIBuilderContext context;
    std::unique_ptr<Xml> mXml;
    std::unique_ptr<juce::Component> mWindow;
    std::unique_ptr<Slider> mSlider;
    Slider::PointerMover mRealMover;
    std::vector<juce::Point<int>> mPointerPlacements;
};
} // namespace

// ---- Value path ------------------------------------------------------------------------------

struct QuantizeCase
{
    float value;
    bool reversed;
    float position;
};

class SliderQuantize : public SliderFixture, public testing::WithParamInterface<QuantizeCase>
{};

// Parameter 2 has five items, so every result is a multiple of 1/4. Values beyond 0..1 are held at
// the ends, and with reversed set 0.99 gives 0 instead of 1.
TEST_P(SliderQuantize, DiscreteParameterPositions)
{
    SliderAttributes attributes;
    attributes.mReversed = GetParam().reversed;
    auto slider = Make(2, attributes);
    EXPECT_FLOAT_EQ(slider->QuantizeNormalized(GetParam().value), GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(Sliders, SliderQuantize,
                         testing::Values(QuantizeCase{0.0f, false, 0.0f}, QuantizeCase{0.2f, false, 0.25f},
                                         QuantizeCase{0.5f, false, 0.5f}, QuantizeCase{0.79f, false, 0.75f},
                                         QuantizeCase{0.99f, false, 1.0f}, QuantizeCase{1.0f, false, 1.0f},
                                         QuantizeCase{0.99f, true, 0.0f}, QuantizeCase{-0.5f, false, 0.0f},
                                         QuantizeCase{1.5f, false, 1.0f}));

// NaN and huge numbers must give neither a frame outside 1..16 nor a position outside 0..1. NaN
// compares false with everything, so a clamp made of plain comparisons may let it through; the
// expected result is the lowest position and the first frame.
TEST_F(SliderFixture, ValuesFromOutsideThatAreNoPositions)
{
    SliderAttributes attributes;
    attributes.mNbImages = 16;
    attributes.mShowGhost = true;
    auto slider = Make(1, attributes);
    EXPECT_FLOAT_EQ(slider->QuantizeNormalized(std::nanf("")), 0.0f);
    EXPECT_FLOAT_EQ(slider->QuantizeNormalized(2.0f), 1.0f);
    generator.HostSets(1, std::nanf(""));
    EXPECT_EQ(slider->mFrameNumber, 1);
    generator.HostSets(1, 1e30f);
    EXPECT_EQ(slider->mFrameNumber, 16);
    // A negative ghost value stands for no ghost, so NaN has to end up there and not at 0, which
    // is a real position.
    slider->SetGhostValue(0, std::nanf(""));
    EXPECT_LT(slider->mGhostValue, 0.0f) << "no ghost";
    auto discrete = Make(2);
    generator.HostSets(2, -1e30f);
    EXPECT_FLOAT_EQ(discrete->GetParameterPosition(), 0.0f);
}

// Five items divide 0..1 into five equal stretches: 0.62 * 5 = 3.1, so index 3 and position 3 / 4
// = 0.75. Choosing the nearest position would give 0.5 instead.
TEST_F(SliderFixture, ADiscretePositionFallsIntoItsLowerStep)
{
    auto slider = Make(2);
    std::vector<int> indices;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(slider->GetSignal(UI::IViewControlled::kDiscreteParameterValueChanged, entry));
    // The entry holds a pointer to the signal, since a signal cannot be copied; the cast throws if
    // the type does not match exactly. Connecting comes before SetValue so that the change is
    // heard.
    boost::any_cast<boost::signals2::signal<void(int)>*>(entry.mValue)->connect([&](int i) { indices.push_back(i); });
    slider->SetValue(0.62f);
    EXPECT_FLOAT_EQ(Value(2), 0.75f);
    EXPECT_EQ(indices, (std::vector<int>{3}));
}

// In coarse mode the slider rounds a new value to the coarse precision but carries the finer
// digits of the old one along. Fine mode takes both decimals from the new value.
TEST_F(SliderFixture, PrecisionsAndTheFineResidue)
{
    auto slider = Make(3);
    // 12.34 shown at precision 1 keeps 0.04 as its finer digits.
    EXPECT_NEAR(slider->mFineResidue, 0.04f, 1e-4f);
    // 0.2 is 20.0 at one decimal; the kept 0.04 is added, which gives 20.04.
    slider->SetValue(0.2f);
    EXPECT_NEAR(Value(3) * 100.0f, 20.04f, 1e-3f);
    ExpectCoarseThenFineValues(*slider);
    EXPECT_EQ(slider->GetParamValueAsText(UI::IViewControlled::kNoParam), "45.67");
}

// A number reader that follows the locale expects a comma and stops at the point, so 12.34 would
// become 12. Shown values, attributes and typed text are each checked.
TEST_F(SliderFixture, UnderACommaLocaleNumbersAreReadWithAPoint)
{
    ComponentsTest::CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "no de_DE.UTF-8 locale";

    // The value path: shown values written and read back at their precisions.
    auto slider = Make(3);
    EXPECT_NEAR(slider->mFineResidue, 0.04f, 1e-4f);
    ExpectCoarseThenFineValues(*slider);

    // The decimal attributes.
    mXml = std::make_unique<Xml>(
        R"(<fader param="1" inner-width="0.25" shift-px="3.9" mapping-min="0.5" mapping-max="2.5"/>)");
    const SliderAttributes record = Slider::ReadSliderAttributes(mXml->Root, context);
    EXPECT_FLOAT_EQ(record.mInnerWidth, 0.25f);
    // shift-px is a whole number of pixels: 3.9 is cut to 3, not rounded to 4.
    EXPECT_EQ(record.mShiftPx, 3);
    EXPECT_FLOAT_EQ(record.mMapping.GetMin(), 0.5f);
    EXPECT_FLOAT_EQ(record.mMapping.GetMax(), 2.5f);

    // A typed value.
    SliderAttributes attributes;
    attributes.mStyle = Slider::kDraggableText;
    auto text = Make(1, attributes);
    juce::TextEditor* editor = Inside(*text).GetTextEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText("0.5");
    text->textEditorReturnKeyPressed(*editor);
    EXPECT_FLOAT_EQ(Value(1), 0.5f);
}

// The builder's attribute reader sizes any component through the virtual
// hook; a slider with a strip takes the size of one frame.
TEST_F(SliderFixture, SizeFromImageIsTheComponentsHookAndReadsAStripFrame)
{
    auto slider = FromXml(R"(<knob param="1" image="dial_16.png"/>)");
    EXPECT_EQ(slider->getBounds(), juce::Rectangle<int>(0, 0, 40, 40)) << "at creation";
    UI::SmartComponent& component = *slider;
    // Only a dimension of 0 is filled from the frame: the height becomes 40, the width stays 25.
    slider->setBounds(5, 6, 25, 0);
    component.SetSizeFromImage("image");
    EXPECT_EQ(slider->getBounds(), juce::Rectangle<int>(5, 6, 25, 40)) << "a given width stays";
    slider->setBounds(5, 6, 0, 0);
    component.SetSizeFromImage("no-such-drawable");
    EXPECT_EQ(slider->getBounds(), juce::Rectangle<int>(5, 6, 0, 0));
}

// The expected frames follow 1 + value * 64, cut to a whole number and held at 64: 0.5 gives 33,
// and 1 would give 65 but stays at 64. mNbImages alone is enough for this, with no picture loaded.
TEST_F(SliderFixture, StripFramesFollowTheValue)
{
    SliderAttributes attributes;
    attributes.mNbImages = 64;
    auto slider = Make(1, attributes);
    for (const auto& [value, frame] : std::vector<std::pair<float, int>>{{0.0f, 1}, {0.5f, 33}, {1.0f, 64}})
    {
        generator.HostSets(1, value);
        EXPECT_EQ(slider->mFrameNumber, frame) << value;
    }
    // The same rule spreads the five items over the strip: 0.25 * 64 + 1 = 17 and 0.75 * 64 + 1 =
    // 49.
    auto discrete = Make(2, attributes);
    std::vector<int> frames;
    for (float value : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
    {
        generator.HostSets(2, value);
        frames.push_back(discrete->mFrameNumber);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 17, 33, 49, 64}));
}

// ---- Attributes ---------------------------------------------------------------------------------

struct AttributeCase
{
    const char* xml;
    const char* error;
};

class SliderAttributeErrors : public SliderFixture, public testing::WithParamInterface<AttributeCase>
{};

// AnyMessageOf gives the text of the exception thrown, or an empty text when nothing is thrown, so
// a creation that succeeds fails the comparison too.
TEST_P(SliderAttributeErrors, CreationFailsWithTheMessage)
{
    EXPECT_EQ(AnyMessageOf([&] { FromXml(GetParam().xml); }), GetParam().error) << GetParam().xml;
}

// Several cases pair a required attribute with what makes it required: dial.png carries no frame
// count in its name, mapping asks for mapping-min, and mapping-min for mapping-max. The offset is
// refused since parameter 1 has no items. 4294967295 is the largest 32-bit unsigned number, the id
// an element without param ends up with.
INSTANTIATE_TEST_SUITE_P(
    Sliders, SliderAttributeErrors,
    testing::Values(
        AttributeCase{R"(<knob param="1" image="dial.png"/>)", "Attribute (image-nb) required not defined"},
        AttributeCase{R"(<knob param="1" image="dial_16_.png" image-nb="x"/>)",
                      "The slider attribute image-nb is not an integer: x"},
        AttributeCase{R"(<fader param="1" mapping="linear"/>)", "Attribute (mapping-min) required not defined"},
        AttributeCase{R"(<fader param="1" mapping-min="0"/>)", "Attribute (mapping-max) required not defined"},
        AttributeCase{R"(<knob param="1" image="nothing_16.png"/>)",
                      "Can't find image strip nothing_16.png for slider slider"},
        AttributeCase{R"(<fader param="1" style="kVerticalFader" image="nothing.png"/>)",
                      "Can't find image nothing.png for slider slider"},
        AttributeCase{R"(<fader param="1" discrete-value-offset="1"/>)",
                      "The slider attribute discrete-value-offset can be used only for discrete parameters."},
        AttributeCase{R"(<fader param="1" circular="yes"/>)",
                      "Invalid argument for attribute circular in node fader: required 0 or 1 instead of : yes"},
        AttributeCase{R"(<fader style="kVerticalBar"/>)",
                      "An IViewControlled does not have its IParameterController param_id 4294967295"}));

// Reading and constructing are separate steps: the record holds what was read from the element,
// and the slider made from it limits or completes that. The count of 16 comes from the image's
// name and 100 from working out 50 * 2.
TEST_F(SliderFixture, AttributesRead)
{
    ChannelLog description("description");
    mXml = std::make_unique<Xml>(R"(<knob param="1" style="kRotaryKnob" inner-width="1.5" mapping-precision="2"
        automatic-reset-ms="50*2" origin="0.5" unbounded-drag="0" image="dial_16.png"/>)");
    const SliderAttributes record = Slider::ReadSliderAttributes(mXml->Root, context);
    EXPECT_EQ(record.mStyle, Slider::kRotaryKnob);
    EXPECT_EQ(record.mNbImages, 16);
    EXPECT_EQ(record.mAutomaticResetMs, 100);
    EXPECT_FLOAT_EQ(record.mOrigin, 0.5f);
    EXPECT_FALSE(record.mUnboundedDrag);
    EXPECT_EQ(description.Count("unknown style :kRotaryKnob, set it to default value kRotaryKnob"), 1);
    auto slider = std::make_unique<Slider>("slider", record, &generator, 1);
    // 1.5 is more than the whole width and is held at 1 in the slider.
    EXPECT_FLOAT_EQ(slider->mInnerWidth, 1.0f);
    EXPECT_TRUE(slider->mUnboundedDrag) << "unbounded-drag is read but not used";
    EXPECT_EQ(Inside(*slider).GetMapping().GetPrecision(), 2);
    EXPECT_EQ(Inside(*slider).GetMapping().GetFineTunePrecision(), 2);
}

// An attribute missing on the element is looked up in the predefined style it names; one given on
// both is taken from the element. Values in a style may be names of constants, so RESET becomes
// 200 and STRIP becomes small.png.
TEST_F(SliderFixture, AttributesFallBackOnThePredefinedStyle)
{
    Xml style(R"(<style name="bar" style="kVerticalBar" automatic-reset-ms="RESET" inner-width="0.25"
        image="STRIP" hover-image="large.png"/>)");
    // The context gets only a pointer to the style's node, so the local document has to live until
    // the last read in this test.
    context.mPredefinedStyles["bar"] = style.Root;
    context.mNumericConstants["RESET"] = 200.0;
    context.mStringConstants["STRIP"] = "small.png";
    mXml = std::make_unique<Xml>(R"(<fader predefined-style="bar" inner-width="0.5"/>)");
    const SliderAttributes record = Slider::ReadSliderAttributes(mXml->Root, context);
    EXPECT_EQ(record.mStyle, Slider::kVerticalBar);
    EXPECT_EQ(record.mAutomaticResetMs, 200);
    EXPECT_FLOAT_EQ(record.mInnerWidth, 0.5f) << "the element wins";
    EXPECT_EQ(record.mImageName, "small.png");
    mXml = std::make_unique<Xml>(R"(<hoverable_knob predefined-style="bar" param="1" image-nb="4"/>)");
    EXPECT_EQ(AnyMessageOf([&] { HoverableSlider::Create(mXml->Root, "hover", nullptr, context); }), "")
        << "hover-image from the style";
}

// The picture is 20 pixels wide. For a bar inner-width is the share it fills: 0.2 is 4 pixels,
// centred, from x = 8. For the icon style the same number gives the margin: 0.2 * 20 / 2 = 2. At
// 0.5 both start at 5, so only 0.2 tells them apart.
TEST_F(SliderFixture, InnerWidthOfBarsAndIcons)
{
    for (const auto& [style, inner, firstX] :
         std::vector<std::tuple<std::int32_t, float, int>>{{Slider::kVerticalBar, 0.5f, 5},
                                                           {Slider::kVerticalBar, 0.2f, 8},
                                                           {Slider::kDraggableIcon, 0.5f, 5},
                                                           {Slider::kDraggableIcon, 0.2f, 2},
                                                           {Slider::kVerticalBar, 1.0f, 0}})
    {
        SliderAttributes attributes;
        attributes.mStyle = style;
        attributes.mInnerWidth = inner;
        auto slider = Make(1, attributes);
        slider->setSize(20, 40);
        slider->mBackgroundColour = juce::Colours::black;
        slider->mForegroundColour = juce::Colours::white;
        // The icon's bar runs from the value line to the origin (0: the top).
        generator.HostSets(1, style == Slider::kDraggableIcon ? 0.0f : 1.0f);
        const juce::Image picture = Snapshot(*slider);
        // The row at the middle: the value bar's first white pixel.
        int first = -1;
        for (int x = 0; x < 20 && first < 0; ++x)
            if (picture.getPixelAt(x, 20).getBrightness() > 0.9f)
                first = x;
        EXPECT_EQ(first, firstX) << style << " " << inner;
    }
}

// ---- Mouse --------------------------------------------------------------------------------------------

TEST_F(SliderFixture, KnobDragsMeasureVerticallyAndAreOneGesture)
{
    Slider& knob = Show(Make(1), 40, 40);
    generator.mCalls.clear();
    Drag({20, 20}, {20, -105});
    EXPECT_NEAR(Value(1), 0.75f, 1e-4f) << "125 pixels up on 250 per range";
    ASSERT_FALSE(generator.mCalls.empty());
    // The five moves must lie inside one gesture: begin comes first, end last, and there is no
    // second begin.
    EXPECT_EQ(generator.mCalls.front(), "begin 1");
    EXPECT_EQ(generator.mCalls.back(), "end 1");
    EXPECT_EQ(std::count_if(generator.mCalls.begin(), generator.mCalls.end(),
                            [](const std::string& c) { return c.rfind("begin", 0) == 0; }),
              1);
    Drag({20, 20}, {145, 20});
    EXPECT_NEAR(Value(1), 0.75f, 1e-4f) << "sideways moves nothing";
    Drag({20, 20}, {20, 220}, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    EXPECT_NEAR(Value(1), 0.7f, 1e-4f) << "a fine drag: 4000 pixels per range";
    knob.mFineTune = false;
    Drag({20, 20}, {20, 45}, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    EXPECT_NEAR(Value(1), 0.6f, 1e-4f) << "without fine-tune Ctrl changes nothing";
    // From 0.9 the drag asks for 0.5 more. What lies beyond 1 is dropped, not stored, so the next
    // drag of 25 pixels down gives 1 - 0.1 = 0.9 at once.
    generator.HostSets(1, 0.9f);
    Drag({20, 20}, {20, -105});
    EXPECT_FLOAT_EQ(Value(1), 1.0f) << "the range's end holds";
    Drag({20, 20}, {20, 45});
    EXPECT_NEAR(Value(1), 0.9f, 1e-4f) << "and the way back starts at the end";
}

// The knob leaves its value alone on a wheel turn. Two presses at one spot in quick succession are
// what JUCE takes for a double click, which brings parameter 1 to its default of 0.5.
TEST_F(SliderFixture, WheelGoesToTheParentAndDoubleClickResets)
{
    Show(Make(1), 40, 40);
    Wheel({20, 20}, 0.5f);
    EXPECT_FLOAT_EQ(Value(1), 0.25f);
    Send({20, 20}, {});
    for (int i = 0; i < 2; ++i)
    {
        Send({20, 20}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
        Send({20, 20}, {});
    }
    Pump(10);
    EXPECT_FLOAT_EQ(Value(1), 0.5f);
}

TEST_F(SliderFixture, CtrlDoubleClickDropsTheFinerDigits)
{
    Slider& slider = Show(Make(3), 40, 40);
    const juce::MouseEvent e = UI::SmartComponent::MakeSyntheticMouseEvent(&slider);
    const juce::MouseEvent ctrl(e.source, e.position, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier), 0.0f, 0.0f,
                                0.0f, 0.0f, 0.0f, &slider, &slider, e.eventTime, e.mouseDownPosition, e.mouseDownTime,
                                2, false);
    slider.mouseDoubleClick(ctrl);
    // A reset to the default would give about 50; with Ctrl only the residue goes, 12.34 to 12.3.
    EXPECT_NEAR(Value(3) * 100.0f, 12.3f, 1e-3f);
}

TEST_F(SliderFixture, StepsCircularAndFollowMouse)
{
    Slider& slider = Show(Make(1), 40, 100);
    // Five steps put the value on multiples of 1/4, chosen by fifths of the range. 20 pixels give
    // 0.5 + 0.08 = 0.58, still in the third fifth; 26 give 0.604, in the fourth, which is 0.75.
    slider.mNbDragSteps = 5;
    generator.HostSets(1, 0.5f);
    Drag({20, 50}, {20, 30});
    EXPECT_FLOAT_EQ(Value(1), 0.5f) << "20 pixels are less than a tenth";
    Drag({20, 50}, {20, 24});
    EXPECT_FLOAT_EQ(Value(1), 0.75f) << "one step";
    slider.mNbDragSteps = 2;
    // Away from the last press, so that it is no double click.
    Send({5, 90}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    Send({5, 90}, {});
    EXPECT_FLOAT_EQ(Value(1), 0.0f) << "a click toggles a two-step slider";
    Send({35, 5}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    Send({35, 5}, {});
    EXPECT_FLOAT_EQ(Value(1), 1.0f);
    slider.mNbDragSteps = -1;
    slider.mFollowMouse = true;
    generator.HostSets(1, 0.0f);
    Drag({20, 90}, {20, 40});
    EXPECT_NEAR(Value(1), 0.5f, 1e-4f) << "50 pixels on a 100 high fader";
}

// 375 pixels up are 1.5 ranges, so the value passes the end twice. The window sits at the top of
// the screen so that the whole way, from y = 430 up to 55, stays on it.
TEST_F(SliderFixture, CircularDragsWrap)
{
    SliderAttributes attributes;
    attributes.mCircular = true;
    Show(Make(1, attributes), 40, 420, 10);
    generator.HostSets(1, 0.75f);
    Drag({20, 400}, {20, 25});
    EXPECT_NEAR(Value(1), 0.25f, 1e-4f) << "0.75 + 1.5 wraps to 0.25";
}

// A press farther than half the cursor size, 10 pixels, from the cursor moves it to the pointer: y
// = 150 of 200 is 1 - 150 / 200 = 0.25. At 0.5 the cursor is at y = 100, so the press at 95 only
// grabs it.
TEST_F(SliderFixture, FaderCursorJumps)
{
    SliderAttributes attributes;
    attributes.mStyle = Slider::kVerticalBar;
    attributes.mFaderCursorSize = 20;
    Slider& slider = Show(Make(1, attributes), 40, 200);
    generator.HostSets(1, 0.5f);
    Send({20, 95}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    Send({20, 95}, {});
    EXPECT_FLOAT_EQ(Value(1), 0.5f) << "within half a cursor: grabbed";
    Send({20, 150}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    Send({20, 150}, {});
    EXPECT_NEAR(Value(1), 0.25f, 1e-4f);
    // Presses on the cursor, apart in x so that no two make a double click.
    slider.mJumpOnlyWhenFar = false;
    Send({5, 145}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    Send({5, 145}, {});
    EXPECT_NEAR(Value(1), 0.275f, 1e-4f) << "without jump-only-when-far a press on the cursor moves it too";
    slider.mJumpOnlyWhenFar = true;
    Send({35, 150}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    Send({35, 150}, {});
    EXPECT_NEAR(Value(1), 0.275f, 1e-4f) << "within half a cursor again: grabbed";
    slider.mFaderCursorSize = 0;
    Send({20, 10}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    Send({20, 10}, {});
    EXPECT_NEAR(Value(1), 0.275f, 1e-4f) << "without a cursor size nothing jumps";
}

TEST_F(SliderFixture, DisabledIgnoresTheMouse)
{
    Slider& slider = Show(Make(1), 40, 40);
    slider.setEnabled(false);
    generator.mCalls.clear();
    Drag({20, 20}, {20, -105});
    EXPECT_FLOAT_EQ(Value(1), 0.25f);
    EXPECT_TRUE(generator.mCalls.empty());
}

// The release starts a timer that takes the value back to the default in steps. The test stops it
// and calls timerCallback by hand, so the steps do not depend on real time.
TEST_F(SliderFixture, AutomaticResetRunsToTheDefault)
{
    SliderAttributes attributes;
    attributes.mAutomaticResetMs = 100;
    Slider& slider = Show(Make(1, attributes), 40, 40);
    generator.HostSets(1, 0.9f);
    Send({20, 20}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    Send({20, 20}, {});
    ASSERT_TRUE(Inside(slider).GetTimerReset().isTimerRunning());
    Inside(slider).GetTimerReset().stopTimer();
    std::vector<float> steps;
    for (int i = 0; i < 10; ++i)
    {
        Inside(slider).GetTimerReset().timerCallback();
        steps.push_back(Value(1));
    }
    // The way from 0.9 to 0.5 is split over ten callbacks: 0.4 / 10 = 0.04, so the first gives
    // 0.86.
    EXPECT_NEAR(steps.front(), 0.86f, 1e-5f);
    EXPECT_NEAR(steps.back(), 0.5f, 1e-6f);
    EXPECT_FALSE(Inside(slider).GetTimerReset().isTimerRunning());
    // A press stops a running reset, so it cannot overwrite the drag.
    generator.HostSets(1, 0.9f);
    Send({20, 20}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    Send({20, 20}, {});
    ASSERT_TRUE(Inside(slider).GetTimerReset().isTimerRunning());
    Send({20, 20}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE(Inside(slider).GetTimerReset().isTimerRunning());
    Send({20, 20}, {});
    Inside(slider).GetTimerReset().stopTimer();
}

// ---- Hit test and pictures -------------------------------------------------------------------------------

TEST_F(SliderFixture, KnobHitTestFollowsTheFrameAlpha)
{
    auto knob = FromXml(R"(<knob param="1" image="dial_16.png"/>)");
    knob->setSize(40, 40);
    EXPECT_EQ(knob->mNbImages, 16);
    EXPECT_TRUE(knob->hitTest(20, 20));
    EXPECT_FALSE(knob->hitTest(0, 0)) << "a transparent corner";
    EXPECT_FALSE(knob->hitTest(-1, 20));
    EXPECT_FALSE(knob->hitTest(40, 20));
    // Without the alpha test the corner counts, but the bounds still apply, so a knob of size 0
    // has no inside.
    knob->mIgnoreAlphaHitTest = true;
    EXPECT_TRUE(knob->hitTest(0, 0));
    knob->setSize(0, 0);
    EXPECT_FALSE(knob->hitTest(0, 0)) << "no size, no inside";
}

TEST_F(SliderFixture, CursorPlacement)
{
    auto fader = FromXml(R"(<fader param="1" style="kVerticalFader" image="cursor.png" alpha-hit-test="0"/>)");
    fader->setSize(40, 200);
    fader->UpdateAfterChildrenLoading();
    const juce::Image& cursor = fader->GetDrawableImage("image");
    ASSERT_TRUE(cursor.isValid());
    // The cursor is 20 high on a 200 high fader, so it travels 180: its top is at 180 for value 0
    // and at 0 for value 1.
    EXPECT_EQ(fader->GetCursorBounds(cursor, 0.0f), juce::Rectangle<int>(0, 180, 40, 20));
    EXPECT_EQ(fader->GetCursorBounds(cursor, 1.0f), juce::Rectangle<int>(0, 0, 40, 20));
    // Cropping lengthens the way past both ends by its amount: 180 + 10 = 190 at the bottom, 0 -
    // 10 = -10 at the top.
    fader->mCroppingMin = 10;
    fader->mCroppingMax = 10;
    EXPECT_EQ(fader->GetCursorBounds(cursor, 0.0f).getY(), 190);
    EXPECT_EQ(fader->GetCursorBounds(cursor, 1.0f).getY(), -10);
}

TEST_F(SliderFixture, Pictures)
{
    auto board = std::make_unique<UI::SmartComponent>("board");
    board->setSize(250, 220);
    board->mBackgroundColour = juce::Colour(0xFF23262Bu);
    board->ResizeDrawables();
    std::vector<std::unique_ptr<Slider>> sliders;
    std::uint32_t id = 100;
    // Each slider on a parameter of its own, read and painted as the builder leaves it.
    const auto add = [&](std::string xml, float value, std::int32_t items, juce::Rectangle<int> bounds) {
        generator.mParams[id] = MakeParam("p", value, 0.0f, items);
        for (std::int32_t i = 1; i <= items; ++i)
            generator.mParams[id].mItemTexts.push_back("#" + std::to_string(i));
        generator.mMappings[id] = Range(0.0f, 100.0f, 1, 2);
        // Puts the common attributes behind the element name, at the first space, so each text
        // passed in needs at least one attribute. id moves on here, so the parameter, its item
        // texts and its mapping have to be set before this line.
        xml.insert(xml.find(' '), " param=\"" + std::to_string(id++) + "\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"");
        mXml = std::make_unique<Xml>(xml);
        auto slider = Slider::Create(mXml->Root, "slider", nullptr, context);
        board->addAndMakeVisible(*slider);
        // The general attribute reader may also take in the 10 x 10 bounds inserted above, so the
        // real bounds are set after it.
        UI::SmartComponent::GetSmartComponentAttribute(*mXml->Root, *slider, context);
        slider->setBounds(bounds);
        slider->ResizeDrawables();
        slider->UpdateChildrenBounds();
        slider->UpdateAfterChildrenLoading();
        sliders.push_back(std::move(slider));
    };
    const std::string colours = R"( bg-color="FF30343A" fg-color="FF55C1FF")";
    add(R"(<knob image="dial_16.png"/>)", 0.0f, 0, {10, 10, 40, 40});
    add(R"(<knob image="dial_16.png"/>)", 0.5f, 0, {60, 10, 40, 40});
    add(R"(<knob image="dial_16.png" fg-color="804CAF50"/>)", 1.0f, 0, {110, 10, 40, 40});
    add(R"(<fader style="kVerticalFader" image="cursor.png"/>)", 0.3f, 0, {10, 60, 40, 150});
    add(R"(<fader style="kVerticalBar" inner-width="0.5")" + colours + "/>", 0.7f, 0, {60, 60, 20, 150});
    add(R"(<fader style="kVerticalFaderAndBar" image="cursor.png")" + colours + "/>", 0.5f, 5, {90, 60, 40, 150});
    add(R"(<fader style="kHorizontalBar" origin="0.5")" + colours + "/>", 0.25f, 0, {140, 60, 100, 20});
    add(R"(<fader style="kHorizontalBar" origin="0.5")" + colours + "/>", 0.75f, 0, {140, 90, 100, 20});
    add(R"(<fader style="kHorizontalFader" image="cursor.png"/>)", 0.75f, 0, {140, 120, 100, 20});
    add(R"(<fader style="kDraggableIcon" text="=" font="Inter-Regular.ttf" fontsize="16" text-color="white")" +
            colours + "/>",
        0.5f, 0, {140, 150, 30, 60});
    add(R"(<knob style="kDraggableText" font="Inter-Regular.ttf" fontsize="14" text-color="white")" + colours + "/>",
        0.1234f, 0, {175, 150, 70, 24});
    add(R"(<knob style="kDraggableText" font="Inter-Regular.ttf" fontsize="14" text-color="white")" + colours + "/>",
        0.5f, 3, {175, 180, 70, 24});
    EXPECT_TRUE(MatchesGolden(Snapshot(*board), "sliders"));
    // The vector owns the sliders, not the board, so they are taken off it before either is
    // destroyed.
    for (auto& slider : sliders)
        board->removeChildComponent(slider.get());
}

// ---- Typed values ---------------------------------------------------------------------------------------

TEST_F(SliderFixture, TypedValues)
{
    auto text = FromXml(R"(<knob param="3" style="kDraggableText" type-value="1"/>)");
    Slider& slider = Show(std::move(text), 60, 24);
    juce::TextEditor* editor = Inside(slider).GetTextEditor();
    ASSERT_NE(editor, nullptr);
    Send({30, 12}, {});
    for (int i = 0; i < 2; ++i)
    {
        Send({30, 12}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
        Send({30, 12}, {});
    }
    Pump(20);
    ASSERT_TRUE(editor->isVisible()) << "type-value: a double click opens the entry";
    EXPECT_EQ(editor->getText().toStdString(), "12.34");
    EXPECT_FLOAT_EQ(Value(3), 0.1234f) << "and resets nothing";
    // Letters do not get in; at most 6 characters.
    editor->selectAll();
    // insertTextAtCaret runs the editor's input filter, as typing does: the text loses its letters
    // and becomes 40.25.
    editor->insertTextAtCaret("4a0b.25x");
    EXPECT_EQ(editor->getText().toStdString(), "40.25");
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    Pump(20);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_NEAR(Value(3) * 100.0f, 40.3f + 0.04f, 1e-3f) << "the typed value at precision 1 plus the fine residue";

    slider.ShowTextEditor(true);
    editor->setText("77");
    editor->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    Pump(20);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_NEAR(Value(3) * 100.0f, 40.34f, 1e-3f) << "Escape applies nothing";

    slider.ShowTextEditor(true);
    // JUCE calls this on a modal component when a click lands elsewhere; it is called directly
    // here in place of such a click.
    slider.inputAttemptWhenModal();
    EXPECT_FALSE(editor->isVisible()) << "a click outside closes the entry";

    ChannelLog gui("gui");
    // These consist of characters a number may contain but are no numbers. The value has to stay
    // as it is, with one log line each, rather than become 0.
    for (const char* bad : {"-", ".", "-."})
    {
        slider.ShowTextEditor(true);
        editor->setText(bad);
        slider.textEditorReturnKeyPressed(*editor);
        EXPECT_NEAR(Value(3) * 100.0f, 40.34f, 1e-3f) << bad;
    }
    EXPECT_EQ(gui.Count("typed value is no number"), 3);
}

// The two attributes work only as a pair. The border colour then goes to the caret, the outline
// and the highlight, the background colour to the highlighted text.
TEST_F(SliderFixture, TheFocusedColoursOfTheEntry)
{
    struct Case
    {
        const char* colours;
        juce::uint32 caretAndBorder;
        juce::uint32 highlightedText;
    };
    juce::TextEditor plain;
    const juce::uint32 caret = plain.findColour(juce::CaretComponent::caretColourId).getARGB();
    const juce::uint32 focusedOutline = plain.findColour(juce::TextEditor::focusedOutlineColourId).getARGB();
    const Case cases[] = {
        {R"(focused-bg-color="FF112233" focused-border-color="FF445566")", 0xFF445566u, 0xFF112233u},
        // One alone is ignored: the editor keeps its own colours.
        {R"(focused-border-color="FF445566")", caret, plain.findColour(0x1000203).getARGB()},
    };
    for (const Case& c : cases)
    {
        auto slider = FromXml(std::string(R"(<knob param="3" style="kDraggableText" )") + c.colours + "/>");
        slider->UpdateAfterChildrenLoading();
        const juce::TextEditor& editor = *Inside(*slider).GetTextEditor();
        EXPECT_EQ(editor.findColour(juce::CaretComponent::caretColourId).getARGB(), c.caretAndBorder) << c.colours;
        EXPECT_EQ(editor.findColour(juce::TextEditor::highlightedTextColourId).getARGB(), c.highlightedText);
        EXPECT_EQ(editor.findColour(juce::TextEditor::focusedOutlineColourId).getARGB(), focusedOutline)
            << "the focused outline stays the editor's own";
        if (c.caretAndBorder == 0xFF445566u)
        {
            for (int id : {juce::TextEditor::outlineColourId, juce::TextEditor::highlightColourId})
            {
                EXPECT_EQ(editor.findColour(id).getARGB(), 0xFF445566u) << std::hex << id;
            }
        }
    }
}

// Typed numbers start at the offset: with offset 1 and four items, 1 to 4 stand for the indices 0
// to 3, and 2 gives 1 / 3. A number past the end is held at the last item and 0 at the first,
// instead of being refused.
TEST_F(SliderFixture, TypedDiscreteValuesWithAnOffsetAndReversal)
{
    generator.mParams[4] = MakeParam("items", 0.0f, 0.0f, 4);
    SliderAttributes attributes;
    attributes.mStyle = Slider::kDraggableText;
    attributes.mDiscreteValueOffset = 1;
    auto slider = Make(4, attributes);
    juce::TextEditor& editor = *Inside(*slider).GetTextEditor();
    for (const auto& [typed, value] : std::vector<std::pair<const char*, float>>{
             {"1", 0.0f}, {"2", 1.0f / 3.0f}, {"9", 1.0f}, {"0", 0.0f}, {"4", 1.0f}})
    {
        editor.setText(typed);
        slider->textEditorReturnKeyPressed(editor);
        EXPECT_NEAR(Value(4), value, 1e-6f) << typed;
    }
    EXPECT_EQ(slider->GetParamValueAsText(UI::IViewControlled::kNoParam), "4");
    // 2 is index 1 from the start; counted from the end it is index 2 of 0..3, which gives 2 / 3.
    slider->mReversed = true;
    editor.setText("2");
    slider->textEditorReturnKeyPressed(editor);
    EXPECT_NEAR(Value(4), 2.0f / 3.0f, 1e-6f) << "a reversed slider counts the typed index from the other end";
}

// Stored 1 / 3 is index 1. Reversed, the slider shows index 3 - 1 = 2, item C, and its entry reads
// 2 + 1 = 3. Typing 1 names item A, index 0, which is stored from the other end as 1. Text, entry
// and typing must use the same reversal, or Return on an unchanged entry would change the value.
TEST_F(SliderFixture, AReversedDiscreteTextRoundTrips)
{
    struct Case
    {
        bool reversed;
        const char* shown;
        const char* entry;
        const char* typed;
        float stored;
    };
    for (const Case& c : {Case{true, "C", "3", "1", 1.0f}, Case{false, "B", "2", "1", 0.0f}})
    {
        generator.mParams[4] = MakeParam("items", 1.0f / 3.0f, 0.0f, 4);
        generator.mParams[4].mItemTexts = {"A", "B", "C", "D"};
        SliderAttributes attributes;
        attributes.mStyle = Slider::kDraggableText;
        attributes.mDiscreteValueOffset = 1;
        attributes.mReversed = c.reversed;
        Slider& slider = Show(Make(4, attributes), 60, 24);
        EXPECT_EQ(slider.GetText(), c.shown) << "the item under the position, without a unit";
        slider.ShowTextEditor(true);
        juce::TextEditor& editor = *Inside(slider).GetTextEditor();
        EXPECT_EQ(editor.getText().toStdString(), c.entry);
        slider.textEditorReturnKeyPressed(editor);
        EXPECT_NEAR(Value(4), 1.0f / 3.0f, 1e-6f) << "Return on the unchanged entry keeps the value";
        EXPECT_EQ(slider.GetText(), c.shown);
        slider.ShowTextEditor(true);
        editor.setText(c.typed);
        slider.textEditorReturnKeyPressed(editor);
        EXPECT_NEAR(Value(4), c.stored, 1e-6f) << c.typed;
        EXPECT_EQ(slider.GetText(), "A") << "the typed index names the item shown";
    }
}

// ---- Double slider -------------------------------------------------------------------------------------

TEST_F(SliderFixture, DoubleSliderEditsTheSecondWithShiftOrTheRightButton)
{
    generator.mParams[5] = MakeParam("second", 0.25f, 0.75f);
    auto made = [&] {
        mXml = std::make_unique<Xml>(
            R"(<double_knob image="dial_16.png"><multiple_params param="1"/><multiple_params param="5"/></double_knob>)");
        return DoubleSlider::Create(mXml->Root, "double", nullptr, context);
    };
    std::unique_ptr<DoubleSlider> created;
    const std::string error = AnyMessageOf([&] { created = made(); });
    ASSERT_EQ(error, "");
    ASSERT_EQ(created->GetParamCount(), 2u);
    DoubleSlider& slider = ShowKind(std::move(created), 40, 40);
    Drag({20, 20}, {20, -5});
    EXPECT_NEAR(Value(1), 0.35f, 1e-4f);
    EXPECT_FLOAT_EQ(Value(5), 0.25f);
    Drag({20, 20}, {20, -5}, juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR(Value(1), 0.35f, 1e-4f);
    EXPECT_NEAR(Value(5), 0.35f, 1e-4f);
    Drag({20, 20}, {20, 45}, {}, true);
    EXPECT_NEAR(Value(5), 0.25f, 1e-4f) << "the right button edits the second";
    Drag({20, 20}, {20, 45});
    EXPECT_NEAR(Value(1), 0.25f, 1e-4f) << "after a release the first is current again";
    // If follow-mouse applied, 25 pixels on a height of 40 would add 0.625 and give 0.875; 0.35
    // shows the usual 250 pixels per range.
    slider.mFollowMouse = true;
    Drag({20, 20}, {20, -5});
    EXPECT_NEAR(Value(1), 0.35f, 1e-4f) << "follow-mouse only with Ctrl";
    // A double click resets both, also when disabled.
    slider.setEnabled(false);
    slider.mouseDoubleClick(UI::SmartComponent::MakeSyntheticMouseEvent(&slider));
    EXPECT_FLOAT_EQ(Value(1), 0.5f);
    EXPECT_FLOAT_EQ(Value(5), 0.75f);
}

// Parameter 2 at 0.5 of five items is index 2. Parameter 5 stands at 0, so a text of its own would
// read 0; the discrete text follows the main parameter whichever of the two ids is asked for.
TEST_F(SliderFixture, TheDiscreteTextOfAnyParameterIsTheMainParametersIndex)
{
    generator.mParams[5] = MakeParam("second", 0.0f, 0.0f, 5);
    generator.mParams[2].mValue = 0.5f;
    mXml = std::make_unique<Xml>(
        R"(<double_knob image="dial_16.png"><multiple_params param="2"/>
           <multiple_params param="5"/></double_knob>)");
    std::unique_ptr<DoubleSlider> slider;
    ASSERT_EQ(AnyMessageOf([&] { slider = DoubleSlider::Create(mXml->Root, "double", nullptr, context); }), "");
    EXPECT_EQ(slider->GetParamValueAsText(2), "2");
    EXPECT_EQ(slider->GetParamValueAsText(5), "2") << "the second parameter's own value plays no part";
}

// Each case drags 25 pixels, enough to move a value by 0.1, and neither value may change while
// learning is on. The select calls are compared as an exact list: Shift or the right button
// reaches the second parameter, and repeated calls are part of the expected result.
TEST_F(SliderFixture, DoubleSliderOffersThePressToMidiLearnForEachParameterItReaches)
{
    generator.mParams[5] = MakeParam("second", 0.25f, 0.75f);
    mXml = std::make_unique<Xml>(
        R"(<double_knob image="dial_16.png"><multiple_params param="1"/><multiple_params param="5"/></double_knob>)");
    DoubleSlider& slider = ShowKind(DoubleSlider::Create(mXml->Root, "double", nullptr, context), 40, 40);
    for (const auto& param : slider.GetParams())
        const_cast<JVL::MidiAssignable&>(param->mMidiAssignable).mMidiLearnOn = true;
    const auto selections = [&] {
        std::vector<std::string> selected;
        for (const std::string& call : generator.mCalls)
            if (call.rfind("select ", 0) == 0)
                selected.push_back(call);
        return selected;
    };
    struct Case
    {
        bool right;
        juce::ModifierKeys keys;
        std::vector<std::string> selected;
    };
    const Case cases[] = {
        {false, {}, {"select 1"}},
        {true, {}, {"select 1", "select 5"}},
        {false, juce::ModifierKeys(juce::ModifierKeys::shiftModifier), {"select 5", "select 5"}},
        {true, juce::ModifierKeys(juce::ModifierKeys::shiftModifier), {"select 1", "select 5", "select 5"}},
    };
    for (const Case& c : cases)
    {
        generator.mCalls.clear();
        Drag({20, 20}, {20, -5}, c.keys, c.right);
        EXPECT_EQ(selections(), c.selected) << c.right << " " << c.keys.isShiftDown();
        EXPECT_FLOAT_EQ(Value(1), 0.25f);
        EXPECT_FLOAT_EQ(Value(5), 0.25f);
    }
}

// The image messages say double slider where a plain slider says slider. In the last case
// parameter 2 is discrete and parameter 1 is not: one continuous parameter is enough for the
// offset to be refused.
TEST_F(SliderFixture, DoubleSliderErrors)
{
    for (
        const auto& [xml, message] : std::vector<std::pair<std::string, std::string>>{
            {R"(<double_knob image="nothing_16.png" param="1"/>)",
             "Can't find image strip nothing_16.png for double slider double"},
            {R"(<double_fader style="kVerticalFader" image="nothing.png" param="1"/>)",
             "Can't find image nothing.png for double slider double"},
            {R"(<double_fader discrete-value-offset="1"><multiple_params param="2"/><multiple_params param="1"/></double_fader>)",
             "The slider attribute discrete-value-offset can be used only for discrete parameters."}})
    {
        mXml = std::make_unique<Xml>(xml);
        EXPECT_EQ(AnyMessageOf([&] { DoubleSlider::Create(mXml->Root, "double", nullptr, context); }), message) << xml;
    }
}

// ---- Hoverable slider ---------------------------------------------------------------------------------

TEST_F(SliderFixture, HoverableSliderFramesHitCircleAndErrors)
{
    mXml =
        std::make_unique<Xml>(R"(<hoverable_knob param="1" image="small.png" image-nb="4" hover-image="large.png"/>)");
    auto knob = HoverableSlider::Create(mXml->Root, "hover", nullptr, context);
    EXPECT_EQ(knob->getWidth(), 60) << "the size of the wider strip";
    knob->setSize(60, 60);
    // The small frame is 30 pixels, centred in 60: (60 - 30) / 2 = 15 on each side. Entering then
    // switches to the large strip, whose frame fills the knob.
    EXPECT_EQ(knob->GetFrameBounds(), juce::Rectangle<int>(15, 15, 30, 30));
    knob->mouseEnter(UI::SmartComponent::MakeSyntheticMouseEvent(knob.get()));
    EXPECT_EQ(knob->GetFrameBounds(), juce::Rectangle<int>(0, 0, 60, 60));

    knob->mIgnoreAlphaHitTest = true;
    knob->setSize(100, 100);
    // The results fit a radius compared with the squared distance, as a share of half the width:
    // 39 / 50 squared is 0.608, inside 0.64, and 41 / 50 squared is 0.672, outside. In pixels the
    // edge is at 50 * 0.8 = 40.
    knob->mHitRadius = 0.64f;
    EXPECT_TRUE(knob->hitTest(50 + 39, 50));
    EXPECT_FALSE(knob->hitTest(50 + 41, 50));

    for (const auto& [xml, message] : std::vector<std::pair<std::string, std::string>>{
             {R"(<hoverable_knob param="1" image="small.png" image-nb="4"/>)",
              "Attribute (hover-image) required not defined"},
             {R"(<hoverable_knob param="1" image="" image-nb="4" hover-image="large.png"/>)",
              "Can't find image strip  for slider hover"},
             {R"(<hoverable_knob param="1" image="small.png" image-nb="4" hover-image="large.png" hit-radius="0"/>)",
              ""},
             {R"(<hoverable_knob param="1" image="small.png" image-nb="4" hover-image="none.png" hit-radius="-1"/>)",
              ""}})
    {
        mXml = std::make_unique<Xml>(xml);
        std::unique_ptr<HoverableSlider> made;
        EXPECT_EQ(AnyMessageOf([&] { made = HoverableSlider::Create(mXml->Root, "hover", nullptr, context); }), message)
            << xml;
        // Nothing is made when creation threw; otherwise a hit-radius of 0 or below has fallen
        // back to 1.
        if (made)
        {
            EXPECT_FLOAT_EQ(made->mHitRadius, 1.0f);
        }
    }
}

// Two knobs come from one element; only one of them has heard mouseEnter, so the picture shows the
// small and the large strip side by side.
TEST_F(SliderFixture, DoubleAndHoverablePictures)
{
    generator.mParams[5] = MakeParam("second", 0.8f, 0.75f);
    auto board = std::make_unique<UI::SmartComponent>("board");
    board->setSize(200, 80);
    board->mBackgroundColour = juce::Colour(0xFF23262Bu);
    board->ResizeDrawables();
    mXml = std::make_unique<Xml>(
        R"(<double_fader style="kVerticalBar"><multiple_params param="1"/><multiple_params param="5"/></double_fader>)");
    std::unique_ptr<Slider> one = DoubleSlider::Create(mXml->Root, "double", nullptr, context);
    one->mBackgroundColour = juce::Colour(0xFF30343Au);
    one->mForegroundColour = juce::Colour(0xFF55C1FFu);
    one->setBounds(10, 10, 20, 60);
    Xml hoverXml(R"(<hoverable_knob param="5" image="small.png" image-nb="4" hover-image="large.png"/>)");
    std::unique_ptr<HoverableSlider> away = HoverableSlider::Create(hoverXml.Root, "away", nullptr, context);
    away->setBounds(50, 10, 60, 60);
    std::unique_ptr<HoverableSlider> over = HoverableSlider::Create(hoverXml.Root, "over", nullptr, context);
    over->setBounds(120, 10, 60, 60);
    over->mouseEnter(UI::SmartComponent::MakeSyntheticMouseEvent(over.get()));
    for (juce::Component* c : {static_cast<juce::Component*>(one.get()), static_cast<juce::Component*>(away.get()),
                               static_cast<juce::Component*>(over.get())})
        board->addAndMakeVisible(c);
    EXPECT_TRUE(MatchesGolden(Snapshot(*board), "double_hoverable"));
    board->removeAllChildren();
}

// ---- Factory rows ------------------------------------------------------------------------------------------

TEST_F(SliderFixture, FactoryRowsCreateEachKind)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"knob", R"(<knob param="1" image="dial_16.png"/>)"},
        {"fader", R"(<fader param="1" style="kVerticalFader" image="cursor.png"/>)"},
        {"double_knob",
         R"(<double_knob image="dial_16.png"><multiple_params param="1"/><multiple_params param="3"/></double_knob>)"},
        {"double_fader",
         R"(<double_fader style="kHorizontalBar"><multiple_params param="1"/><multiple_params param="3"/></double_fader>)"},
        {"hoverable_knob", R"(<hoverable_knob param="1" image="small.png" image-nb="4" hover-image="large.png"/>)"},
    };
    const auto& rows = Veloran::JuceVeloranLib::GetSliderFactoryRows();
    // The nine composed views follow (their tests are the builder's and the sliders' own).
    ASSERT_EQ(rows.size(), cases.size() + 9);
    // Each remaining row must be known to IsSliderElementName too, so a row added to the table
    // alone fails here.
    for (std::size_t i = cases.size(); i < rows.size(); ++i)
        EXPECT_TRUE(UI::IsSliderElementName(rows[i].mElement)) << rows[i].mElement;
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        EXPECT_EQ(rows[i].mElement, cases[i].first);
        mXml = std::make_unique<Xml>(cases[i].second);
        std::unique_ptr<UI::SmartComponent> made = rows[i].mCreate(mXml->Root, "made", nullptr, context);
        auto* slider = dynamic_cast<Slider*>(made.get());
        ASSERT_NE(slider, nullptr) << cases[i].first;
        // rfind at position 0 tests for a prefix. Each cast has to succeed for its own kind and
        // fail for the others, so a row that makes a plain Slider under another name does not
        // pass.
        EXPECT_EQ(dynamic_cast<DoubleSlider*>(slider) != nullptr, cases[i].first.rfind("double", 0) == 0);
        EXPECT_EQ(dynamic_cast<HoverableSlider*>(slider) != nullptr, cases[i].first == "hoverable_knob");
        EXPECT_EQ(slider->GetParamCount(), cases[i].first.rfind("double", 0) == 0 ? 2u : 1u);
    }
}

TEST_F(SliderFixture, LearningLeavesTheMouseToMidiLearn)
{
    Slider& slider = Show(Make(1), 40, 40);
    const_cast<JVL::MidiAssignable&>(slider.GetParams().front()->mMidiAssignable).mMidiLearnOn = true;
    Drag({20, 20}, {20, -5});
    EXPECT_FLOAT_EQ(Value(1), 0.25f);
}

// The slider flagged for the mover leaves Shift-drags to it, as otherwise one drag could both move
// the component and change its value. Flag and Shift are needed together: either one alone leaves
// the knob working.
TEST_F(SliderFixture, AShiftDragOfTheMoversTargetIsLeftToTheMover)
{
    Slider& slider = Show(Make(1), 40, 40);
    slider.SetDebugFlag(UI::SmartComponent::kDebugMoverFlag, true);
    Drag({20, 20}, {20, -5}, juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
    EXPECT_FLOAT_EQ(Value(1), 0.25f);
    Drag({20, 20}, {20, -5});
    EXPECT_GT(Value(1), 0.25f) << "without Shift the knob turns";
    slider.SetDebugFlag(UI::SmartComponent::kDebugMoverFlag, false);
    const float before = Value(1);
    Drag({20, 20}, {20, -5}, juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
    EXPECT_GT(Value(1), before) << "a Shift-drag of any other knob turns it";
}

// Slots are found by name and come in a boost::any, so the cast has to name the exact type,
// std::function<void(int)>. The slots take an int even for a switch such as Reverse.
TEST_F(SliderFixture, SlotsAndGhost)
{
    SliderAttributes attributes;
    attributes.mNbImages = 16;
    attributes.mShowGhost = true;
    auto slider = Make(1, attributes);
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(slider->GetSlot("Reverse", entry));
    boost::any_cast<std::function<void(int)>>(entry.mValue)(1);
    EXPECT_TRUE(slider->mReversed);
    ASSERT_TRUE(slider->GetSlot("SetNbDiscretizationSteps", entry));
    boost::any_cast<std::function<void(int)>>(entry.mValue)(4);
    EXPECT_EQ(slider->mNbDragSteps, 4);
    slider->SetGhostValue(0, 0.5f);
    // The ghost uses the same frame rule as the value: 1 + 0.5 * 16 = 9.
    EXPECT_EQ(slider->mGhostFrameNumber, 9);
    EXPECT_FLOAT_EQ(slider->mGhostValue, 0.5f);
    // What the controllers hand the bound view: a shown-only value, and -1
    // when the parameter's MIDI assignment changes.
    UI::IViewControlled& view = *slider;
    view.UpdateViewFromNotifiedValue(1, 0.25);
    EXPECT_FLOAT_EQ(slider->mGhostValue, 0.25f);
    // 1 + 0.25 * 16 = 5. The slider is still reversed from above, and the ghost frame is not
    // mirrored, or it would be 13.
    EXPECT_EQ(slider->mGhostFrameNumber, 5);
    view.UpdateViewFromNotifiedValue(1, -1.0);
    EXPECT_LT(slider->mGhostValue, 0.0f) << "cleared";
    view.SetGhostValue(1, 0.5f);
    EXPECT_FLOAT_EQ(slider->mGhostValue, 0.5f);
    slider->mShowGhost = false;
    slider->SetGhostValue(0, 1.0f);
    EXPECT_FLOAT_EQ(slider->mGhostValue, 0.5f) << "ignored without show-ghost";
}

// A 50-pixel drag at 250 per range moves the handle by less than the pointer, so on release the
// pointer is put where the handle is: 10 + 180 * 0.2 = 46, not 60. The fixture's recorder catches
// the placement in screen coordinates.
TEST_F(SliderFixture, ReleasePutsThePointerOnTheHandle)
{
    SliderAttributes attributes;
    attributes.mStyle = Slider::kHorizontalBar;
    Slider& slider = Show(Make(1, attributes), 200, 20);
    generator.HostSets(1, 0.0f);
    Drag({10, 10}, {60, 10});
    EXPECT_NEAR(Value(1), 0.2f, 1e-4f);
    // f = 10: the handle lies at 10 + trunc(180 * v) (v summed over the drag's steps).
    const int x = 10 + static_cast<int>(180.0f * slider.GetParameterPosition());
    // One pixel of tolerance, because five summed steps may end just below 0.2 and the cast cuts
    // 45.99 to 45.
    EXPECT_NEAR(x, 46, 1);
    const juce::Point<int> expected = slider.localPointToGlobal(juce::Point<int>(x, 10));
    EXPECT_EQ(mPointerPlacements, (std::vector<juce::Point<int>>{expected}));
    mPointerPlacements.clear();
    Send({10, 10}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    Send({10, 10}, {});
    EXPECT_TRUE(mPointerPlacements.empty()) << "a click without movement leaves the pointer";
}

struct SensitivityCase
{
    const char* what;
    std::int32_t style;
    bool followMouse;
    bool fineTune;
    std::uint32_t param;
    int modifiers;
    bool doubleSlider;
    float sensitivity;
    bool fine;
};

class SliderSensitivity : public SliderFixture, public testing::WithParamInterface<SensitivityCase>
{};

// At 60 x 80 the results tell width from height: 80 is a vertical follow, 60 a horizontal one.
// GetDragSensitivity also sets mFineMode, so the mode is checked after the call.
TEST_P(SliderSensitivity, PixelsPerRange)
{
    const SensitivityCase& c = GetParam();
    SliderAttributes attributes;
    attributes.mStyle = c.style;
    attributes.mFollowMouse = c.followMouse;
    attributes.mFineTune = c.fineTune;
    std::unique_ptr<Slider> slider = c.doubleSlider
                                         ? std::make_unique<DoubleSlider>("double", attributes, &generator, c.param)
                                         : Make(c.param, attributes);
    slider->setSize(60, 80);
    const juce::MouseEvent plain = UI::SmartComponent::MakeSyntheticMouseEvent(slider.get());
    const juce::MouseEvent e(plain.source, plain.position, juce::ModifierKeys(c.modifiers), 0.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, slider.get(), slider.get(), plain.eventTime, plain.mouseDownPosition,
                             plain.mouseDownTime, 1, false);
    EXPECT_FLOAT_EQ(slider->GetDragSensitivity(e), c.sensitivity) << c.what;
    EXPECT_EQ(slider->mFineMode, c.fine) << c.what;
}

constexpr int kCtrl = juce::ModifierKeys::ctrlModifier;
constexpr int kRight = juce::ModifierKeys::rightButtonModifier;

// Some rows fix a precedence. On a plain slider follow-mouse beats Ctrl, so the result is 80 and
// not fine. A double slider follows the mouse only with Ctrl, and its right button picks the
// second parameter, so it does not switch to fine.
INSTANTIATE_TEST_SUITE_P(
    Sliders, SliderSensitivity,
    testing::Values(
        SensitivityCase{"default", Slider::kRotaryKnob, false, true, 1, 0, false, 250.0f, false},
        SensitivityCase{"follow vertical", Slider::kVerticalBar, true, true, 1, kCtrl, false, 80.0f, false},
        SensitivityCase{"follow horizontal", Slider::kHorizontalBar, true, true, 1, 0, false, 60.0f, false},
        SensitivityCase{"follow text", Slider::kDraggableText, true, true, 1, 0, false, 250.0f, false},
        SensitivityCase{"ctrl fine", Slider::kRotaryKnob, false, true, 1, kCtrl, false, 4000.0f, true},
        SensitivityCase{"right fine", Slider::kRotaryKnob, false, true, 1, kRight, false, 4000.0f, true},
        SensitivityCase{"no fine-tune", Slider::kRotaryKnob, false, false, 1, kCtrl, false, 250.0f, false},
        SensitivityCase{"discrete fader", Slider::kVerticalFader, false, true, 2, 0, false, 160.0f, false},
        SensitivityCase{"discrete bar", Slider::kVerticalBar, false, true, 2, 0, false, 250.0f, false},
        SensitivityCase{"double follow", Slider::kVerticalBar, true, true, 1, 0, true, 250.0f, false},
        SensitivityCase{"double follow ctrl", Slider::kVerticalBar, true, true, 1, kCtrl, true, 80.0f, false},
        SensitivityCase{"double right", Slider::kRotaryKnob, false, true, 1, kRight, true, 250.0f, false},
        SensitivityCase{"double ctrl fine", Slider::kRotaryKnob, false, true, 1, kCtrl, true, 4000.0f, true}));

TEST_F(SliderFixture, SingleImageFadersLogAndSkipTheAlphaHitTest)
{
    ChannelLog gui("gui");
    auto fader = FromXml(R"(<fader param="1" style="kVerticalFader" image="cursor.png"/>)");
    fader->setSize(40, 200);
    fader->UpdateAfterChildrenLoading();
    fader->UpdateAfterChildrenLoading();
    EXPECT_EQ(
        gui.Count("The Fader/Bar slider slider with only one image should have the attribute alpha-hit-test to 0."), 1);
    // The corner is inside although the cursor is not there: the whole fader takes the mouse.
    EXPECT_TRUE(fader->hitTest(0, 0));
    ASSERT_TRUE(fader->GetSlot("SetImage", *std::make_unique<UI::SignalSlotEntry>()));
}

// What the controller may offer: a parameter that may not be reset ignores a
// double click (a text slider opens its entry instead), and a press that MIDI
// learn takes moves nothing.
TEST_F(SliderFixture, ControllersDecideResetAndLearnPresses)
{
    // Set before the slider is made, because the generator copies the answer into the controller
    // at creation. The second half therefore shows a new slider after changing the maps.
    generator.mNotResettable[1] = true;
    Show(Make(1), 40, 100);
    const juce::ModifierKeys button(juce::ModifierKeys::leftButtonModifier);
    for (int i = 0; i < 2; ++i)
    {
        Send({20, 50}, {});
        Send({20, 50}, button);
        Send({20, 50}, {});
    }
    Pump(10);
    EXPECT_FLOAT_EQ(Value(1), 0.25f) << "not resetable";
    generator.mNotResettable.clear();
    generator.mLearnTakes[1] = true;
    generator.mCalls.clear();
    Show(Make(1), 40, 100);
    Drag({20, 80}, {20, 30});
    EXPECT_FLOAT_EQ(Value(1), 0.25f) << "the press went to MIDI learn";
    // Compares the two counts and not a fixed number, so it holds whether or not a taken press
    // opens a gesture.
    EXPECT_EQ(std::count(generator.mCalls.begin(), generator.mCalls.end(), "begin 1"),
              std::count(generator.mCalls.begin(), generator.mCalls.end(), "end 1"))
        << "every gesture opened is closed";
    EXPECT_TRUE(mPointerPlacements.empty()) << "its release is ignored";
}

// Drag sends five moves between press and release, and each one is logged once; press and release
// add no such line.
TEST_F(SliderFixture, EachDragStepIsLoggedOnTheEventChannel)
{
    Show(Make(1), 40, 100);
    ChannelLog log("gui_event");
    Drag({20, 80}, {20, 30});
    EXPECT_EQ(log.Count("Slider::MouseDrag mGuiOldValueNormalized="), 5);
    EXPECT_EQ(log.Count("[LOG] ## sensitivity = 250"), 5);
}
