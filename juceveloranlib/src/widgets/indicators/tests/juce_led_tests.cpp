// The lamp built from GUI XML by the real builder over the in-memory
// instrument: nothing before a value, the inner disc's alpha from the value,
// the image's opacity, the missing image, and the picture of the family.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/indicators/IndicatorsFactory.h"
#include "juceveloranlib/src/widgets/indicators/Led.h"
#include "juceveloranlib/src/widgets/indicators/tests/Inside.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace ViewsTest;
using JVL::Led;
using Veloran::Inside;

namespace
{
// Each test gets its own instrument, root view and builder. The members' order matters: mBuilder
// holds a pointer to mRoot and so comes after it, and generator, declared first, is destroyed
// last.
struct Leds : testing::Test
{
    Leds()
    {
        mBuilder.AddWidgetFactoryRows(JVL::GetIndicatorsFactoryRows());
        generator.mParams[1] = MakeParam("Glow", 0.0f, 0.0f);
        generator.mParams[2] = MakeParam("Half", 0.5f, 0.0f);
        mFolder = GraphicsTest::ScratchFolder();
    }
    // The lamps go before the members do, while the generator they were built with still exists.
    ~Leds() override { mRoot.ClearSmartChildren(); }
    bool Build(const std::string& components)
    {
        const std::string path = mFolder + "leds.xml";
        // The stream is a temporary, closed at the end of this statement, so the builder reads a
        // complete file.
        std::ofstream(path, std::ios::binary)
            << "<rootnode><components x=\"0\" y=\"0\" w=\"200\" h=\"60\" bg-color=\"FF15181D\">" << components
            << "</components></rootnode>";
        return mBuilder.BuildUI(path);
    }
    // The colour at the centre of a lamp, painted on its own.
    juce::Colour CentreOf(Led& led)
    {
        // Starts fully transparent, so alpha 0 at the centre means that nothing was painted there.
        juce::Image image(juce::Image::ARGB, led.getWidth(), led.getHeight(), true);
        juce::Graphics g(image);
        led.PaintBackground(g);
        return image.getPixelAt(led.getWidth() / 2, led.getHeight() / 2);
    }

    MemoryGenerator generator;
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, generator};
    std::string mFolder;
};

const char* const kLed = R"(<led title="Lamp" x="10" y="10" w="40" h="20" param="1" bg-color="FF202020"
    fg-color="FFFF4040"/>)";
} // namespace

TEST_F(Leds, TheInnerDiscTakesTheValueAsAlphaOnceAValueArrived)
{
    ASSERT_TRUE(Build(kLed)) << mBuilder.GetLastError();
    auto* led = dynamic_cast<Led*>(mBuilder.FindComponent("Lamp"));
    ASSERT_NE(led, nullptr);
    struct Case
    {
        float value;
        juce::uint8 alpha;
    };
    // 0.5 gives 127.5, which rounds to 128; 2.0 and -1.0 end at the limits, and NaN counts as 0.
    const Case cases[] = {{0.0f, 0}, {0.5f, 128}, {2.0f, 255}, {-1.0f, 0}, {std::nanf(""), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Led::InnerAlpha(c.value), c.alpha) << c.value;
    // Building may already have delivered a value, so the blank lamp is checked only if none has
    // come.
    if (!Inside(*led).HasReceivedValue())
    {
        EXPECT_EQ(CentreOf(*led).getAlpha(), 0) << "nothing before a value";
    }
    // A value of 0 still counts as received: the outer disc appears, under an inner one of alpha
    // 0.
    generator.HostSets(1, 0.0f);
    EXPECT_TRUE(Inside(*led).HasReceivedValue());
    EXPECT_EQ(CentreOf(*led), juce::Colour(0xFF202020u)) << "the outer disc only";
    // At 1.0 the alpha is 255, so the inner colour covers the outer one at the centre.
    generator.HostSets(1, 1.0f);
    EXPECT_EQ(CentreOf(*led), juce::Colour(0xFFFF4040u));
}

TEST_F(Leds, AMissingImageIsAnErrorThatNamesTheLamp)
{
    // Led::Create throws for this image; the build then returns false and the text is found in
    // GetLastError.
    EXPECT_FALSE(Build(R"(<led title="Lamp" x="0" y="0" w="20" h="20" param="1" image="nowhere.png"/>)"));
    EXPECT_NE(mBuilder.GetLastError().find("Can't find image nowhere.png for Led Lamp"), std::string::npos)
        << mBuilder.GetLastError();
}

TEST_F(Leds, ThePictureOfTheFamily)
{
    // Added before Build, so that the lamp with param 3 has its parameter.
    generator.mParams[3] = MakeParam("Full", 1.0f, 0.0f);
    ASSERT_TRUE(Build(R"(<led title="Lamp" x="10" y="10" w="40" h="20" param="3" bg-color="FF202020"
      fg-color="FFFF4040"/><led title="Half" x="70" y="10" w="40" h="40" param="2" bg-color="FF303030" fg-color="FF40FF80"/>
      <led title="Off" x="130" y="10" w="40" h="40" param="1" bg-color="FF303030" fg-color="FF40A0FF"/>)"))
        << mBuilder.GetLastError();
    // Each lamp needs a value before the snapshot, even the one at 0, or its discs would be left
    // out of the picture.
    generator.HostSets(1, 0.0f);
    generator.HostSets(2, 0.5f);
    generator.HostSets(3, 1.0f);
    mRoot.setSize(200, 60);
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "leds"));
}
