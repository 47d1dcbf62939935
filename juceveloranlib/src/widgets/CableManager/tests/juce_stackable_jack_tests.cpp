// The stackable jacks built from GUI XML by the real builder: their cable
// counters, the ring they draw once shown, the highlight colour slot, and
// their errors.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/CableManager/CablesFactory.h"
#include "juceveloranlib/src/widgets/CableManager/StackableCableJacks.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace ViewsTest;
using JVL::StackableCableInput;
using JVL::StackableCableOutput;

namespace
{
struct StackableJacks : testing::Test
{
    StackableJacks()
    {
        // The rows must be in place before BuildUI, which meets the jack tags. Parameters 1 and 2
        // are the ones the two inputs in kJacks name.
        mBuilder.AddWidgetFactoryRows(JVL::GetCablesFactoryRows());
        generator.mParams[1] = MakeParam("Patch input", 0.0f, 0.0f, 3);
        generator.mParams[2] = MakeParam("Patch input 2", 0.0f, 0.0f, 3);
    }
    // Clears the built jacks while the builder and the generator still exist. Left to the members'
    // own destruction, mBuilder would go before mRoot and its children.
    ~StackableJacks() override { mRoot.ClearSmartChildren(); }
    std::string Build(const std::string& components)
    {
        const std::string path = mFolder + "jacks.xml";
        // The stream is a temporary that ends with this statement, so the file is flushed and
        // closed before BuildUI reads it.
        std::ofstream(path, std::ios::binary)
            << "<rootnode><components x=\"0\" y=\"0\" w=\"100\" h=\"60\">" << components << "</components></rootnode>";
        return mBuilder.BuildUI(path) ? "built" : mBuilder.GetLastError();
    }
    static void SetHighlight(JVL::DeclarativeUI::SmartComponent& jack, const std::string& text)
    {
        UI::SignalSlotEntry entry;
        // A failed ASSERT leaves this helper but not the calling test, and it needs a function
        // that returns void.
        ASSERT_TRUE(jack.GetSlot("SetHighlightColor", entry));
        // any_cast wants the exact stored type. A slot registered with another signature would
        // throw here.
        boost::any_cast<std::function<void(const std::string&)>>(entry.mValue)(text);
    }

    // The order of the members counts: mBuilder is constructed from mRoot and generator, and
    // mResources from mFolder.
    MemoryGenerator generator;
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, generator};
    std::string mFolder = GraphicsTest::ScratchFolder();
    GraphicsTest::ScopedResourcesFolder mResources{mFolder};
};

// Some attributes are left out on purpose: "In" has no highlight-color and "Out 1" no stack-max,
// so both show defaults. The "1+2" checks that stack-max is evaluated as an expression.
const char* const kJacks = R"(
<stackable_cableinput title="In" x="0" y="0" w="30" h="20" param="1" none-index="0"/>
<stackable_cableinput title="In 2" x="0" y="30" w="30" h="20" param="2" highlight-color="FF0000FF"/>
<stackable_cableoutput title="Out" x="40" y="0" w="30" h="20" out-target="Osc" cable-color="FFE8C547"
  stack-max="1+2"/>
<stackable_cableoutput title="Out 1" x="40" y="30" w="30" h="20" out-target="Noise"/>)";
} // namespace

TEST(JackRing, AThirtyByTwentyJackDrawsItsRingCentred)
{
    const JVL::JackRing ring = JVL::GetJackRing(30, 20, false);
    EXPECT_NEAR(ring.mBox.getWidth() / 2.0f, 6.6667f, 1e-3f);
    EXPECT_FLOAT_EQ(ring.mThickness, 1.6f);
    EXPECT_EQ(ring.mBox.getCentre(), juce::Point<float>(15.0f, 10.0f));
    EXPECT_FLOAT_EQ(JVL::GetJackRing(30, 20, true).mThickness, 2.4f) << "a highlighted ring is half as thick again";
    // Integer halves of 31 and 21 are 15 and 10, the same centre as for 30 by 20. Float halves
    // would give 15.5 and 10.5.
    const JVL::JackRing odd = JVL::GetJackRing(31, 21, false);
    EXPECT_EQ(odd.mBox.getCentre(), juce::Point<float>(15.0f, 10.0f)) << "the centre is an integer half";
}

TEST_F(StackableJacks, TheJacksCountTheirCables)
{
    ASSERT_EQ(Build(kJacks), "built");
    auto* in = dynamic_cast<StackableCableInput*>(mBuilder.FindComponent("In"));
    auto* out = dynamic_cast<StackableCableOutput*>(mBuilder.FindComponent("Out"));
    // A missing jack, or one of another type, comes back from the casts as null, and the test must
    // stop before using it.
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(in->mParamId, 1u);
    EXPECT_EQ(in->mNoneIndex, 0);
    EXPECT_EQ(out->mTarget, "Osc");
    EXPECT_EQ(out->mCableColour, juce::Colour(0xFFE8C547u));
    EXPECT_EQ(out->mMaximum, 3);
    EXPECT_EQ(dynamic_cast<StackableCableOutput*>(mBuilder.FindComponent("Out 1"))->mMaximum, 1) << "the default";

    EXPECT_TRUE(in->CanAddCable());
    // AddCable answers the place the new cable takes, counted from 0. An input has one place, so
    // it is full after this.
    EXPECT_EQ(in->AddCable(), 0);
    EXPECT_FALSE(in->CanAddCable());
    EXPECT_EQ(in->GetCableCount(), 1);
    in->RemoveCable();
    EXPECT_EQ(in->GetCableCount(), 0);

    // Places 0, 1 and 2 fill the maximum of 3.
    for (int expected : {0, 1, 2})
        EXPECT_EQ(out->AddCable(), expected);
    EXPECT_FALSE(out->CanAddCable());
    out->RemoveCable();
    EXPECT_TRUE(out->CanAddCable());
    EXPECT_EQ(out->GetCableCount(), 2);
    // Two cables are left, so the third removal finds none. The count must stop at 0, or the
    // AddCable at the end would not give place 0.
    out->RemoveCable();
    out->RemoveCable();
    out->RemoveCable();
    EXPECT_EQ(out->GetCableCount(), 0) << "a removal too many frees no place";
    EXPECT_EQ(out->AddCable(), 0);
}

TEST_F(StackableJacks, TheRingShowsInItsHighlightColour)
{
    ASSERT_EQ(Build(kJacks), "built");
    auto* in = dynamic_cast<StackableCableInput*>(mBuilder.FindComponent("In"));
    auto* in2 = dynamic_cast<StackableCableInput*>(mBuilder.FindComponent("In 2"));
    auto* out = dynamic_cast<StackableCableOutput*>(mBuilder.FindComponent("Out"));
    // "In" and "Out" keep the built-in colours of their kinds, both with alpha 0x99. "In 2" takes
    // the opaque blue from its attribute.
    EXPECT_EQ(in->mHighlightColour, juce::Colour(0x99FF0000u));
    EXPECT_EQ(in2->mHighlightColour, juce::Colour(0xFF0000FFu));
    EXPECT_EQ(out->mHighlightColour, juce::Colour(0x9900FF29u));

    const auto ringPixel = [](juce::Component& jack) {
        const juce::Image image = jack.createComponentSnapshot(jack.getLocalBounds(), true, 1.0f);
        // The ring's box has its top at 10 - 6.67 = 3.33, in pixel row 3, and its middle at x =
        // 15. The stroke must cover this pixel whole, since the colours below are compared
        // exactly.
        return image.getPixelAt(15, 3); // inside the ring's top
    };
    EXPECT_EQ(ringPixel(*in2).getAlpha(), 0) << "nothing is drawn until the jack is shown";
    in2->mShown = true;
    EXPECT_EQ(ringPixel(*in2).getARGB(), 0xFF0000FFu);
    // The highlight also mixes the colour 0.4 of the way to white.
    in2->mHighlighted = true;
    EXPECT_EQ(ringPixel(*in2), juce::Colour(0xFF0000FFu).interpolatedWith(juce::Colours::white, 0.4f));

    out->mShown = true;
    SetHighlight(*out, "FF00FF00");
    EXPECT_EQ(out->mHighlightColour, juce::Colour(0xFF00FF00u));
    // The jack is still shown, so the empty pixel below can come from the transparent colour
    // alone.
    SetHighlight(*out, "not hex");
    EXPECT_EQ(out->mHighlightColour.getAlpha(), 0) << "bad text makes the ring transparent";
    EXPECT_EQ(ringPixel(*out).getAlpha(), 0);
}

TEST_F(StackableJacks, BadJacksGiveClearErrors)
{
    const struct
    {
        const char* mXml;
        const char* mText;
    } cases[] = {
        {R"(<stackable_cableoutput title="Out" x="0" y="0" w="30" h="20"/>)",
         "Attribute (out-target) required not defined"},
        {R"(<stackable_cableoutput title="Out" x="0" y="0" w="30" h="20" out-target="Osc" stack-max="-2"/>)",
         "Out: stack-max (-2) is not a count of cables"},
        {R"(<stackable_cableoutput title="Out" x="0" y="0" w="30" h="20" out-target="Osc" stack-max="100000"/>)",
         "Out: stack-max (100000) is not a count of cables"},
    };
    for (const auto& c : cases)
    {
        // Each case writes the same jacks.xml anew. The message is searched for, not compared
        // whole, so text around it does not matter.
        const std::string error = Build(c.mXml);
        EXPECT_NE(error.find(c.mText), std::string::npos) << c.mXml << "\n" << error;
    }
}
