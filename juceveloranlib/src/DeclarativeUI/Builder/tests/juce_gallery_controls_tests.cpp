// The gallery page of the parameter controls: knobs and faders drawn from
// strips and cursors, the double and the hoverable knob, the composed views
// drawn from images, icon buttons, a stepping and a copying button, a
// drop-down with its own content and a text on a data parameter, built as
// the editor builds them; clicks and hovers through the window, and the
// page's picture.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/ButtonControlled.h"
#include "juceveloranlib/src/buttons/ComboboxCustom.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "juceveloranlib/src/widgets/DoubleSlider.h"
#include "juceveloranlib/src/widgets/HoverableSlider.h"
#include "juceveloranlib/src/widgets/Slider.h"
#include "juceveloranlib/src/widgets/sliders/ISlider.h"
#include "juceveloranlib/src/widgets/sliders/ImageSlider.h"
#include "juceveloranlib/src/widgets/sliders/SlidingKnob.h"
#include "juceveloranlib/src/widgets/sliders/SoftImageKnob.h"
#include "juceveloranlib/src/widgets/sliders/tests/SliderTestImages.h"

#include <functional>

using namespace GalleryTest;

namespace
{
// The strips, cursors, glyphs and centres the page's controls draw.
void WriteControlImages(const std::string& folder)
{
    // The prefix ends in the frame count and the frame number follows with no separator, counted
    // from 1: the first file is dial_161.png and the last dial_1616.png.
    for (int frame = 1; frame <= 16; ++frame)
        WritePng(folder, "dial_16" + std::to_string(frame) + ".png", SliderTest::KnobFrame(frame, 16));
    WritePng(folder, "cursor.png", SliderTest::CursorImage());
    // The same four frames are written at 40 and at 64 pixels, as small_41 to small_44 and
    // large_41 to large_44, so the two strips differ in size alone.
    for (int frame = 1; frame <= 4; ++frame)
    {
        const juce::Image knob = SliderTest::KnobFrame(frame, 4);
        WritePng(folder, "small_4" + std::to_string(frame) + ".png",
                 knob.rescaled(40, 40, juce::Graphics::highResamplingQuality));
        WritePng(folder, "large_4" + std::to_string(frame) + ".png",
                 knob.rescaled(64, 64, juce::Graphics::highResamplingQuality));
    }
    // Eight frames under the same naming rule, meter_81.png to meter_88.png.
    for (int n = 1; n <= 8; ++n)
        WritePng(folder, "meter_8" + std::to_string(n) + ".png", SliderTest::MeterFrame(n, juce::Colour(0xFF55C1FFu)));
    // This set counts from 0 and has no frame count in its name: twelve files, digits0.png to
    // digits11.png.
    for (int n = 0; n <= 11; ++n)
        WritePng(folder, "digits" + std::to_string(n) + ".png", SliderTest::DigitFrame(n));
    WritePng(folder, "centre.png", SliderTest::DiscImage(juce::Colour(0xFF4A505Au), 20));
}

void AddControlParameters(MemoryGenerator& generator)
{
    generator.mParams[1] = MakeParam("Level", 0.7f, 0.5f);
    generator.mParams[2] = MakeParam("Fader", 0.35f, 0.0f);
    generator.mParams[3] = MakeParam("Pair first", 0.6f, 0.5f);
    generator.mParams[4] = MakeParam("Pair second", 0.2f, 0.5f);
    generator.mParams[5] = MakeParam("Balance", 0.3f, 0.5f);
    generator.mParams[6] = MakeParam("Balance second", 0.8f, 0.5f);
    generator.mParams[7] = MakeParam("Grow", 0.5f, 0.0f);
    generator.mParams[8] = MakeParam("Plain", 0.3f, 0.0f);
    generator.mParams[9] = MakeParam("Image knob", 0.6f, 0.0f);
    generator.mParams[10] = MakeParam("Sliding", 0.25f, 0.0f);
    generator.mParams[11] = MakeParam("Meter", 0.75f, 0.0f);
    // With five items, 0.75 is the one at index 3, whose text is "7". The list of texts needs one
    // entry for each item, in the order of the values.
    generator.mParams[12] = MakeParam("Transpose", 0.75f, 0.5f, 5);
    generator.mParams[12].mItemTexts = {"-12", "-5", "0", "7", "12"};
    generator.mParams[13] = MakeParam("Power", 1.0f, 0.0f, 2);
    generator.mParams[14] = MakeParam("Wave step", 0.0f, 0.0f, 4);
    // 0.5 is the middle one of three items, "Saw", so picking the third item in the click test is
    // a real change.
    generator.mParams[15] = MakeParam("Wave", 0.5f, 0.0f, 3);
    generator.mParams[15].mItemTexts = {"Sine", "Saw", "Square"};
    // A data parameter: it has no items, and its content is a block of 32 bytes in place of a
    // value.
    generator.mParams[16] = MakeParam("Note", 0.0f, 0.0f, 0, 32);
    const std::string note = "Warm pad, slow attack";
    generator.mParams[16].mData.assign(note.begin(), note.end());
    // The text takes 21 bytes and the remaining 11 become zeros, so the block keeps its declared
    // size. The editor has to show the text without this padding.
    generator.mParams[16].mData.resize(32, 0);
}

struct ControlsPage : GalleryPage
{
    ControlsPage()
    {
        // The images go into the page's own resource folder, and both they and the parameters come
        // before Build, which creates the controls that use them.
        WriteControlImages(mFolders.Resources());
        AddControlParameters(mGenerator);
        Build("controls");
    }
};
} // namespace

TEST(GalleryControls, EveryControlIsBuiltAsItsElementSays)
{
    ControlsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    using Check = std::function<bool(UI::SmartComponent*)>;
    // The argument is a typed null pointer that only carries the class to test for and is never
    // dereferenced. As the test is a dynamic_cast, a component of a derived class passes too.
    const auto is = [](auto* kind) {
        return Check([](UI::SmartComponent* c) { return dynamic_cast<std::remove_pointer_t<decltype(kind)>*>(c); });
    };
    // Most rows check the class of the component. The Play Icon and Flagged Icon rows check
    // instead that the icon is enabled, and their static_cast relies on the page declaring both as
    // buttons.
    const std::vector<std::pair<const char*, Check>> built = {
        {"Strip Knob", is((JVL::Slider*)nullptr)},
        {"Cursor Fader", is((JVL::Slider*)nullptr)},
        {"Pair Knob", is((JVL::DoubleSlider*)nullptr)},
        {"Pair Fader", is((JVL::DoubleSlider*)nullptr)},
        {"Growing Knob", is((JVL::HoverableSlider*)nullptr)},
        {"Plain Slider", is((JVL::ISlider*)nullptr)},
        {"Image Knob", is((JVL::SoftImageKnob*)nullptr)},
        {"Sliding Knob", is((JVL::SlidingKnob*)nullptr)},
        {"Meter Slider", is((JVL::ImageSlider*)nullptr)},
        {"Digits Slider", is((JVL::ImageTextSlider*)nullptr)},
        {"Play Icon", [](UI::SmartComponent* c) { return static_cast<JVL::Button*>(c)->mIcon.mEnabled; }},
        {"Flagged Icon", [](UI::SmartComponent* c) { return static_cast<JVL::Button*>(c)->mIcon.mEnabled; }},
        {"Power Icon", is((JVL::ButtonControlled*)nullptr)},
        {"Step Button", is((JVL::CircularButton*)nullptr)},
        {"Copy Layer", is((JVL::CopyBlockComponent*)nullptr)},
        {"Wave Chooser", is((JVL::ComboboxCustom*)nullptr)},
        {"Note Editor", is((JVL::TextBoxControlled*)nullptr)},
    };
    for (const auto& [name, check] : built)
    {
        UI::SmartComponent* component = page.mBuilder.FindComponent(name);
        // This has to stop the test on null, because the two icon checks dereference the component
        // without looking.
        ASSERT_NE(component, nullptr) << name;
        EXPECT_TRUE(check(component)) << name;
    }
    EXPECT_TRUE(page.Find<JVL::Button>("Power Icon").mIcon.mEnabled);
    // The text comes back from the 32-byte block with its trailing zeros dropped.
    EXPECT_EQ(page.Find<JVL::TextBox>("Note Editor").GetText(), "Warm pad, slow attack");
}

// A click on the stepping button moves its parameter one item; one on the
// icon button bound to a parameter switches it; one on an item of the
// drop-down's content picks it.
TEST(GalleryControls, ClicksStepSwitchAndPick)
{
    ControlsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    // The clicks below go through the window, so the page has to be on screen first.
    ASSERT_TRUE(page.Show(page.mRoot.getBounds()));
    page.Click(*page.mBuilder.FindComponent("Step Button"));
    // Four items lie 1/3 apart, so one step from 0.0 gives 1/3.
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[14].mValue, 1.0f / 3.0f);
    page.Click(*page.mBuilder.FindComponent("Power Icon"));
    // The parameter starts at 1.0, so the click switches it off, and the button's own toggle state
    // has to follow.
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[13].mValue, 0.0f);
    EXPECT_FALSE(page.Find<JVL::Button>("Power Icon").mToggleState);
    auto& chooser = page.Find<JVL::ComboboxCustom>("Wave Chooser");
    page.Click(chooser);
    // The content's items can be clicked only while the drop-down is open, so the test stops here
    // if the first click did not open it.
    ASSERT_TRUE(chooser.mIsOpen);
    page.Click(*page.mBuilder.FindComponent("Wave Menu_Item3"));
    // The third of three items is the last one, at 1.0.
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[15].mValue, 1.0f);
}

TEST(GalleryControls, Picture)
{
    ControlsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    // Going to 50% and back means that the picture also shows whether images and layout return to
    // full size unchanged.
    page.mBuilder.SetResolution("50%");
    page.mBuilder.SetResolution("100%");
    // The drop-down open over its own content.
    page.Find<JVL::ComboboxCustom>("Wave Chooser").OpenCustomComponent();
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_controls"));
}
