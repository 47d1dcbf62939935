// The slider rows as the GUI builder takes them: GUI XML with knobs and the
// composed sliders built into a component tree.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/BuilderTestSupport.h"
#include "juceveloranlib/src/widgets/Slider.h"
#include "juceveloranlib/src/widgets/SliderFactory.h"
#include "juceveloranlib/src/widgets/sliders/SoftBar.h"
#include "juceveloranlib/src/widgets/sliders/SoftKnob.h"

using namespace BuilderTest;
namespace JVL = Veloran::JuceVeloranLib;

namespace
{
struct Built
{
    Built() : mBuilder(&mRoot, 0) { mBuilder.AddWidgetFactoryRows(JVL::GetSliderFactoryRows()); }
    ~Built() { mRoot.ClearSmartChildren(); }
    UI::ViewComp mRoot;
    TestBuilder mBuilder;
};
} // namespace

TEST(SliderRows, TheBuilderMakesEveryComposedView)
{
    const std::string path = WriteFile(ScratchDir("slider_rows") + "gui.xml", R"(<rootnode>
  <components x="0" y="0" w="300" h="100">
    <softknob x="10" y="10" w="50" h="50" title="Knob" param="1" fg-color="FF55C1FF"/>
    <softbar x="70" y="10" w="20" h="80" title="Bar" param="2" type="customreset"/>
    <slider x="100" y="10" w="80" h="20" title="Generic" param="3" view="softbar" type="discretized" steps="5"/>
    <slider x="100" y="40" w="80" h="20" title="Plain" param="4"/>
  </components>
</rootnode>)");
    Built built;
    ASSERT_TRUE(built.mBuilder.BuildUI(path)) << built.mBuilder.GetLastError();
    auto* knob = dynamic_cast<JVL::SoftKnob*>(built.mBuilder.FindComponent("Knob"));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getBounds(), juce::Rectangle<int>(10, 10, 50, 50));
    EXPECT_EQ(knob->mForegroundColour, juce::Colour(0xFF55C1FFu));
    auto* bar = dynamic_cast<JVL::SoftBar*>(built.mBuilder.FindComponent("Bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetAttribute("type").ToString(), "customreset");
    auto* generic = dynamic_cast<JVL::SoftBar*>(built.mBuilder.FindComponent("Generic"));
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->GetAttribute("steps").ToInt(), 5);
    auto* plain = dynamic_cast<JVL::ISlider*>(built.mBuilder.FindComponent("Plain"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<JVL::SoftBar*>(plain), nullptr);
}

TEST(SliderRows, ViewsOfLaterBuildsAreRefusedByName)
{
    const std::string path = WriteFile(ScratchDir("slider_rows_missing") + "gui.xml", R"(<rootnode>
  <components x="0" y="0" w="300" h="100">
    <textslider x="10" y="10" w="50" h="20" title="Text" param="1"/>
  </components>
</rootnode>)");
    Built built;
    EXPECT_FALSE(built.mBuilder.BuildUI(path));
    EXPECT_NE(built.mBuilder.GetLastError().find("textslider"), std::string::npos) << built.mBuilder.GetLastError();
}
