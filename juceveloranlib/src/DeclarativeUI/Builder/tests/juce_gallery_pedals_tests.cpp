// The pedals gallery page: a row of six partials, three modulable buttons
// (one in assign mode with its amount on, one whose source is not assigned)
// and an effect pedal board with a drive pedal and three effects, built as
// the editor builds it with every family; the views answer the mouse there
// too, and the page's picture.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/widgets/pedals/EffectPedals.h"
#include "juceveloranlib/src/widgets/pedals/ModulableButton.h"
#include "juceveloranlib/src/widgets/pedals/PartialSelector.h"
#include "juceveloranlib/src/widgets/pedals/tests/Inside.h"
#include "juceveloranlib/src/widgets/pedals/tests/PedalsTestImages.h"

using namespace BuilderTest;
using namespace GalleryTest;
using Veloran::Inside;

namespace
{
constexpr std::uint32_t kCurrent = 28000; // then six selected, six mute, six solo
constexpr std::uint32_t kRouting = 28100; // then the first pedal and four slots
constexpr std::uint32_t kChorus = 28200;  // on/off, amount, feedback; Delay at 28210, Reverb at 28220

void AddPedalsPageParameters(MemoryGenerator& generator)
{
    generator.mParams[kCurrent] = MakeParam("Current partial", 0.0f, 0.0f, 7);
    for (std::uint32_t i = 1; i <= 18; ++i)
        generator.mParams[kCurrent + i] = MakeParam("Partial flag " + std::to_string(i), 0.0f, 0.0f, 2);
    generator.mParams[kRouting] = MakeParam("Pedal routing", 1.0f, 1.0f, 2);
    generator.mParams[kRouting + 1] = MakeParam("First pedal", 0.0f, 0.0f, 2);
    for (std::uint32_t k = 1; k <= 4; ++k)
        generator.mParams[kRouting + 1 + k] = MakeParam("Pedal slot " + std::to_string(k), 0.0f, 0.0f, 5);
    for (std::uint32_t base : {kChorus, kChorus + 10, kChorus + 20})
    {
        generator.mParams[base] = MakeParam("Effect on " + std::to_string(base), 0.0f, 0.0f, 2);
        generator.mParams[base + 1] = MakeParam("Effect mod amount " + std::to_string(base), 0.0f, 0.0f, 2);
        generator.mParams[base + 2] = MakeParam("Effect feedback " + std::to_string(base), 0.0f, 0.0f, 4);
    }
}

// The cables as bars: in and out short, links as long as their span.
void WritePageCables(const std::string& folder)
{
    PedalsTest::WriteBlock(folder + "cable_in1.png", 24, 8, 0xFF4CB2E0u);
    for (int k = 1; k <= 5; ++k)
    {
        PedalsTest::WriteBlock(folder + "cable_out" + std::to_string(k) + ".png", 110 * (k - 1) + 60, 6, 0xFFE0A030u);
        PedalsTest::WriteBlock(folder + "cable_direct" + std::to_string(k) + ".png", 110 * (k - 1) + 60, 6,
                               0xFF9A6AE0u);
    }
    for (int k = 1; k <= 4; ++k)
        PedalsTest::WriteBlock(folder + "cable_link" + std::to_string(k) + ".png", 110 * k, 6, 0xFF55C08Au);
    PedalsTest::WriteBlock(folder + "cable_nostomp.png", 180, 6, 0xFFC05555u);
    PedalsTest::WriteBlock(folder + "cable_nostomp_direct.png", 180, 6, 0xFF8888AAu);
}

struct PedalsPage : GalleryPage
{
    PedalsPage()
    {
        const std::string folder = mFolders.Resources() + "/pedals/";
        WritePageCables(folder);
        PedalsTest::WriteAssigned(folder);
        AddPedalsPageParameters(mGenerator);
        // Partial 2 edited, partials 2 and 4 selected; the drive, chorus, delay and phaser on the board.
        mGenerator.mParams[kCurrent].mValue = 2.0f / 6.0f;
        mGenerator.mParams[kCurrent + 4].mValue = 1.0f;
        mGenerator.mParams[kRouting + 1].mValue = 1.0f;
        mGenerator.mParams[kRouting + 2].mValue = 0.25f;
        mGenerator.mParams[kRouting + 3].mValue = 0.5f;
        mGenerator.mParams[kRouting + 5].mValue = 1.0f;
        mGenerator.mParams[kChorus].mValue = 1.0f;
        mGenerator.mParams[kChorus + 12].mValue = 2.0f / 3.0f; // Delay: not assigned, on
        mGenerator.mParams[kChorus + 20].mValue = 1.0f;
        Build("pedals");
    }
    template <class Kind>
    Kind* Find(const std::string& name)
    {
        return dynamic_cast<Kind*>(mBuilder.FindComponent(name));
    }
    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods)
    {
        mTime += 200;
        ComponentsTest::SendMouse(mRoot, target, at, mods, mTime);
    }
    void Press(juce::Component& target, juce::Point<int> from, juce::Point<int> to)
    {
        const juce::ModifierKeys down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
        // A button asks the display where the pointer is at its release.
        const juce::Point<int> global = target.localPointToGlobal(to);
        juce::Desktop::setMousePosition(global);
        ComponentsTest::Pump(2000, [&] { return juce::Desktop::getMousePosition() == global; });
        Send(target, from, {});
        Send(target, from, down);
        Send(target, (from + to) / 2, down);
        Send(target, to, down);
        Send(target, to, {});
        juce::ModifierKeys::currentModifiers = {};
    }
    juce::int64 mTime = juce::Time::currentTimeMillis();
};
} // namespace

TEST(GalleryPedals, TheViewsAnswerTheMouseAsTheEditorBuildsThem)
{
    PedalsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show(juce::Rectangle<int>(10, 10, 640, 320)));
    auto* partials = page.Find<JVL::PartialSelector>("Gallery Partials");
    ASSERT_NE(partials, nullptr);
    EXPECT_EQ(Inside(*partials).GetStatuses()[1], JVL::PartialSelector::kStatusCurrent);
    UI::SmartComponent* fifth = page.mBuilder.FindComponent("Gallery Partials_Item_5");
    page.Press(*fifth, {30, 14}, {30, 14});
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[kCurrent].mValue, 5.0f / 6.0f) << "the fifth partial is edited";
    EXPECT_EQ(page.mGenerator.mParams[kCurrent + 5].mValue, 1.0f);

    auto* chorus = page.Find<JVL::ModulableButton>("Mod Chorus");
    ASSERT_NE(chorus, nullptr);
    chorus->SetModulated(true);
    page.Press(*chorus, {30, 14}, {30, 14});
    EXPECT_EQ(page.mGenerator.mParams[kChorus + 1].mValue, 1.0f) << "assign mode: the amount";
    EXPECT_EQ(page.mGenerator.mParams[kChorus].mValue, 1.0f);
    EXPECT_FALSE(page.Find<JVL::ModulableButton>("Mod Delay")->isEnabled()) << "its source is not assigned";
}

TEST(GalleryPedals, Picture)
{
    PedalsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto* chorus = page.Find<JVL::ModulableButton>("Mod Chorus");
    ASSERT_NE(chorus, nullptr);
    chorus->SetModulated(true);
    page.mGenerator.HostSets(kChorus + 1, 1.0f);
    // The picture's tolerance would let one item's look slip: partial 2 is
    // edited and the preset's selection of partial 4 stays shown.
    auto* partials = page.Find<JVL::PartialSelector>("Gallery Partials");
    ASSERT_NE(partials, nullptr);
    EXPECT_EQ(Inside(*partials).GetStatuses(), (std::vector<int>{0, 3, 0, 1, 0, 0}));
    for (const char* resolution : {"100%", "50%"})
    {
        page.mBuilder.SetResolution(resolution);
        if (resolution[0] == '1')
        {
            EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_pedals"));
        }
    }
    EXPECT_FLOAT_EQ(page.mBuilder.GetBuildContext().mScaleFactor, 0.5f);
    auto* board = page.Find<JVL::EffectPedals>("Gallery Board");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(Inside(*board).GetActivePositions(), (std::vector<int>{0, 1, 2, 4}))
        << "the board survives the resolution change";
}
