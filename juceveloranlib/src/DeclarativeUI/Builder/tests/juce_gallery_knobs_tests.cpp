// The gallery page of the OpenGL knobs, the copy icons under their copy
// selector, a shadowed switch, a glowing panel, four voices that the icons
// copy and paste and two buttons swap and reset, and the designer's colour
// window, built as the editor builds it with every family: a click on an
// icon picks the copy source through the selector's parameters, a second one
// pastes, and the page's picture with the knobs painted without an OpenGL
// context.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/widgets/extras/ColorSelector.h"
#include "juceveloranlib/src/widgets/extras/CopyIcon.h"
#include "juceveloranlib/src/widgets/extras/OpenGLSlider.h"
#include "juceveloranlib/src/widgets/extras/Shadower.h"
#include "juceveloranlib/src/widgets/extras/tests/Inside.h"
#include "juceveloranlib/src/widgets/sliders/ISlider.h"

using namespace BuilderTest;
using namespace GalleryTest;
using Veloran::Inside;

namespace
{
constexpr std::uint32_t kSource = 27010;
// Voice v's level and tone: 27100 + 10 (v - 1) and the next.
constexpr std::uint32_t kVoices = 27100;
constexpr float kLevels[4] = {0.8f, 0.3f, 0.55f, 0.15f};
constexpr float kTones[4] = {0.2f, 0.9f, 0.45f, 0.7f};

std::uint32_t LevelOf(int voice)
{
    return kVoices + 10u * static_cast<std::uint32_t>(voice - 1);
}

void AddKnobPageParameters(MemoryGenerator& generator)
{
    generator.mParams[27001] = MakeParam("Level", 0.7f, 0.5f);
    generator.mParams[27002] = MakeParam("Pan", 0.3f, 0.5f);
    generator.mParams[27003] = MakeParam("Mode", 0.55f, 0.0f, 5);
    generator.mParams[kSource] = MakeParam("Copy source", 0.0f, 0.0f, 5);
    for (std::uint32_t i = 1; i <= 4; ++i)
        generator.mParams[kSource + i] = MakeParam("Copy voice " + std::to_string(i), 0.0f, 0.0f);
    for (int v = 1; v <= 4; ++v)
    {
        const std::string voice = "Voice " + std::to_string(v);
        generator.mParams[LevelOf(v)] = MakeParam(voice + " level", kLevels[v - 1], 0.5f);
        generator.mParams[LevelOf(v) + 1] = MakeParam(voice + " tone", kTones[v - 1], 0.5f);
    }
}

struct KnobPage : GalleryPage
{
    KnobPage()
    {
        AddKnobPageParameters(mGenerator);
        UI::AddAllActionFamilies(mBuilder);
        Build("knobs");
    }
    JVL::CopyIcon& Icon(int i)
    {
        return dynamic_cast<JVL::CopyIcon&>(*mBuilder.FindComponent("Copy " + std::to_string(i)));
    }
    // Voice v's level and tone.
    std::pair<float, float> Voice(int v)
    {
        return {mGenerator.mParams[LevelOf(v)].mValue, mGenerator.mParams[LevelOf(v) + 1].mValue};
    }
    logtest::TempDir mDesktop;
    logtest::EnvGuard mDesktopDir{"XDG_DESKTOP_DIR", mDesktop.Path()};
};
} // namespace

TEST(GalleryKnobs, AClickOnAnIconPicksTheCopySourceAndTheOthersOfferThePaste)
{
    KnobPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show(page.mRoot.getBounds()));
    page.mGenerator.mCalls.clear();
    page.Click(page.Icon(2));
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[kSource].mValue, 0.5f) << "the second of five steps";
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[kSource + 2].mValue, 1.0f);
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[kSource + 1].mValue, 0.0f);
    EXPECT_TRUE(Inside(page.Icon(2)).IsPulsing()) << "the source confirms with a pulse";
    EXPECT_EQ(page.Icon(2).GetText(), "from");
    for (int i : {1, 3, 4})
    {
        EXPECT_EQ(Inside(page.Icon(i)).GetMode(), 1) << i;
        EXPECT_EQ(page.Icon(i).mTooltipText, "Paste here") << i;
        EXPECT_EQ(page.Icon(i).GetText(), "to") << i;
    }
    EXPECT_EQ(page.Icon(1).mTooltipText, "Paste here");
    // The colour window of the page's shared section shows beside it.
    auto window = page.mBuilder.GetSharedObject<JVL::ColorSelector>(JVL::ColorSelector::kSharedKey);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
}

// The second click pastes: the page's copier copies the lit voice at the
// first click and pastes it onto the clicked one at the second, then tells
// the selector, whose icons go back to copying, ready for the next copy.
TEST(GalleryKnobs, ASecondClickPastesTheVoiceAndTheIconsCopyAgain)
{
    KnobPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show(page.mRoot.getBounds()));
    page.Click(page.Icon(2));
    page.Click(page.Icon(3));
    EXPECT_EQ(page.Voice(3), std::make_pair(kLevels[1], kTones[1])) << "voice 2 pasted onto voice 3";
    EXPECT_EQ(page.Voice(2), std::make_pair(kLevels[1], kTones[1]));
    for (int v : {1, 4})
        EXPECT_EQ(page.Voice(v), std::make_pair(kLevels[v - 1], kTones[v - 1])) << v;
    for (int i = 1; i <= 4; ++i)
    {
        EXPECT_EQ(Inside(page.Icon(i)).GetMode(), 0) << i;
        EXPECT_EQ(page.Icon(i).GetText(), "copy") << i;
        EXPECT_EQ(page.Icon(i).mTooltipText, "Copy this voice") << i;
        EXPECT_FLOAT_EQ(page.mGenerator.mParams[kSource + static_cast<std::uint32_t>(i)].mValue, 0.0f) << i;
    }
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[kSource].mValue, 0.0f) << "back to the first index";
    // The next click starts another copy.
    page.Click(page.Icon(1));
    EXPECT_EQ(page.Icon(1).GetText(), "from");
    EXPECT_EQ(page.Icon(4).GetText(), "to");
    page.Click(page.Icon(4));
    EXPECT_EQ(page.Voice(4), std::make_pair(kLevels[0], kTones[0]));
    EXPECT_EQ(page.Icon(4).GetText(), "copy");
}

// The voice buttons move whole voices: a swap of the first two, both ways,
// and a reset of the last to its defaults; the voices' faders follow.
TEST(GalleryKnobs, TheVoiceButtonsSwapAndResetVoices)
{
    KnobPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show(page.mRoot.getBounds()));
    auto& swap = page.Find<JVL::Button>("Swap voices");
    page.Click(swap);
    EXPECT_EQ(page.Voice(1), std::make_pair(kLevels[1], kTones[1]));
    EXPECT_EQ(page.Voice(2), std::make_pair(kLevels[0], kTones[0]));
    auto& fader = page.Find<JVL::ISlider>("Voice 1 level");
    EXPECT_FLOAT_EQ(fader.GetParameterController(LevelOf(1)).GetValue(), kLevels[1]);
    page.Click(swap);
    EXPECT_EQ(page.Voice(1), std::make_pair(kLevels[0], kTones[0])) << "swapped back";
    page.Click(page.Find<JVL::Button>("Reset voice"));
    EXPECT_EQ(page.Voice(4), std::make_pair(0.5f, 0.5f));
    EXPECT_EQ(page.Voice(3), std::make_pair(kLevels[2], kTones[2]));
}

// Icons without "hover" (so no pointer sets their colours) under the
// selector: once the source's pulse ends, the icon shows the colours of its
// status again, not transparent ones.
TEST(GalleryKnobs, AnIconsPulseEndsOnTheColoursOfItsStatus)
{
    GalleryPage page;
    AddKnobPageParameters(page.mGenerator);
    UI::AddAllActionFamilies(page.mBuilder);
    const logtest::TempDir folder;
    const std::string path = folder.Path() + "/copy_icons.xml";
    std::ofstream(path) << R"(<rootnode><components x="0" y="0" w="200" h="60">
      <copyicon title="Copy 1" x="0" y="0" w="40" h="40" index="1" text="1" bg-color="FF000080"
        text-color="FF008000" default-color="FFB8C0CC" default-circle-color="FF3A4452"
        active-color="FF15181D" active-circle-color="FFE0A030"/>
      <copyicon title="Copy 2" x="50" y="0" w="40" h="40" index="2" text="2" default-color="FFB8C0CC"
        default-circle-color="FF3A4452" active-color="FF15181D" active-circle-color="FFE0A030"/>
      </components><actions>
      <copyselector title="Copy" nb-components="2">
        <multiple_params param="27010"/><multiple_params param="27011"/><multiple_params param="27012"/>
        <component name="Copy 1"/><component name="Copy 2"/>
      </copyselector></actions></rootnode>)";
    ASSERT_TRUE(page.mBuilder.BuildUI(path)) << page.mBuilder.GetLastError();
    auto& icon = page.Find<JVL::CopyIcon>("Copy 1");
    EXPECT_EQ(icon.mBackgroundColour, juce::Colour(0xFF3A4452u)) << "the status colours from the start";
    auto* selector = dynamic_cast<UI::ISmartComponentListener*>(page.mBuilder.FindAction("Copy"));
    ASSERT_NE(selector, nullptr);
    selector->OnClick(&icon,
                      juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                       0.0f, 0.0f, &icon, &icon, juce::Time(), {}, juce::Time(), 1, false));
    ASSERT_TRUE(Inside(icon).IsPulsing());
    for (int tick = 0; tick < 1000 && Inside(icon).IsPulsing(); ++tick)
        Inside(icon).StepPulse();
    EXPECT_FALSE(Inside(icon).IsPulsing());
    EXPECT_EQ(icon.mBackgroundColour, juce::Colour(0xFF3A4452u));
    EXPECT_EQ(icon.mTextColour, juce::Colour(0xFFB8C0CCu));
}

TEST(GalleryKnobs, Picture)
{
    KnobPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.Icon(2).UpdateStatus(1, JVL::CopyIcon::kActive);
    page.Icon(3).UpdateStatus(2, JVL::CopyIcon::kSelected);
    for (const char* resolution : {"50%", "100%"})
    {
        page.mBuilder.SetResolution(resolution);
        if (resolution[0] == '1')
        {
            EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_knobs"));
        }
    }
    auto* knob = dynamic_cast<JVL::OpenGLSlider*>(page.mBuilder.FindComponent("Mode knob"));
    ASSERT_NE(knob, nullptr);
    EXPECT_FLOAT_EQ(knob->GetLook().mValue, 0.5f) << "the stepped knob shows its step";
    EXPECT_FLOAT_EQ(knob->GetLook().mWidth, 72.0f) << "the look follows the resolution";
}
