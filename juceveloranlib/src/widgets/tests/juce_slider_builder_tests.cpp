// The slider rows as the GUI builder takes them: GUI XML with knobs and the
// composed sliders built into a component tree and used.

#include "basictools/Resources.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/BuilderTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/widgets/Slider.h"
#include "juceveloranlib/src/widgets/SliderFactory.h"
#include "juceveloranlib/src/widgets/sliders/ImageSlider.h"
#include "juceveloranlib/src/widgets/sliders/SoftBar.h"
#include "juceveloranlib/src/widgets/sliders/SoftKnob.h"
#include "juceveloranlib/src/widgets/sliders/TextSlider.h"
#include "juceveloranlib/src/widgets/sliders/tests/Inside.h"

using namespace BuilderTest;
namespace JVL = Veloran::JuceVeloranLib;

namespace
{
// A root and a builder that knows the slider family's rows.
template <class Builder = TestBuilder>
struct Built
{
    // The rows go in before any BuildUI call, since the builder finds the slider elements through
    // them. mRoot is declared before mBuilder, so the component whose address the builder gets is
    // constructed first and destroyed last.
    Built() : mBuilder(&mRoot) { mBuilder.AddWidgetFactoryRows(JVL::GetSliderFactoryRows()); }
    // The destructor body runs before either member goes, so the built children are cleared while
    // the builder still exists.
    ~Built() { mRoot.ClearSmartChildren(); }
    UI::ViewComp mRoot;
    Builder mBuilder;
};
} // namespace

// Covers both ways to a composed view: an element of its own (softknob, softbar) and the generic
// slider element, where the view attribute picks the class. The casts check the class made, not
// just that something carries the title.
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
    Built<> built;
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
    // Without a view attribute the element still gives an ISlider, but not the soft bar that the
    // slider above asked for.
    EXPECT_EQ(dynamic_cast<JVL::SoftBar*>(plain), nullptr);
}

namespace
{
using ComponentsTest::SendMouse;
using Veloran::Inside;

void SaveFrame(const std::string& path, juce::Colour colour, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    // The temporary Graphics is gone at the end of this statement, so the drawing is finished
    // before the PNG is written.
    juce::Graphics(image).fillAll(colour);
    juce::File file{juce::String(path)};
    // A juce::FileOutputStream opens an existing file at its end, so a leftover would keep its old
    // bytes in front of the new PNG.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
}
} // namespace

TEST(SliderRows, TheTextAndImageViewsAreBuiltAndUsed)
{
    const std::string folder = ScratchDir("slider_rows_views");
    // The strip name knob_4.png stands for four files with the frame number put before the
    // extension: knob_41.png to knob_44.png.
    for (int n = 1; n <= 4; ++n)
        SaveFrame(folder + "knob_4" + std::to_string(n) + ".png", juce::Colour(0xFF55C1FFu), 20, 20);
    // The digit strip is numbered from 0, not from 1: digits0.png to digits11.png, twelve frames.
    for (int n = 0; n <= 11; ++n)
        SaveFrame(folder + "digits" + std::to_string(n) + ".png", juce::Colour(0xFFE8C547u), 6, 10);
    auto* resources = CSingleton<Veloran::Resources>::GetInstance();
    // The resource folder belongs to a singleton that other tests share, so the old one is kept to
    // be put back at the end.
    const std::string previous = resources->GetResourcesFolder();
    resources->SetResourcesFolder(folder);
    const std::string path = WriteFile(folder + "gui.xml", R"(<rootnode>
  <components x="0" y="0" w="200" h="60">
    <textslider x="10" y="10" w="60" h="20" title="Text" param="1" display-mapping="0" precision-displayed="2"/>
    <imageslider x="80" y="10" title="Image" param="2" image="knob_4.png"/>
    <imagetextslider x="110" y="10" w="40" h="20" title="Digits" param="3" image="digits.png"/>
    <slider x="160" y="10" w="30" h="20" title="Generic" param="4" view="textslider" type="customreset"/>
  </components>
</rootnode>)");
    {
        // The tree lives in an inner block so that its views are destroyed before the resource
        // folder changes back.
        Built<> built;
        ASSERT_TRUE(built.mBuilder.BuildUI(path)) << built.mBuilder.GetLastError();
        auto* text = dynamic_cast<JVL::TextSlider*>(built.mBuilder.FindComponent("Text"));
        auto* image = dynamic_cast<JVL::ImageSlider*>(built.mBuilder.FindComponent("Image"));
        auto* digits = dynamic_cast<JVL::ImageTextSlider*>(built.mBuilder.FindComponent("Digits"));
        ASSERT_NE(text, nullptr);
        ASSERT_NE(image, nullptr);
        ASSERT_NE(digits, nullptr);
        EXPECT_NE(dynamic_cast<JVL::TextSlider*>(built.mBuilder.FindComponent("Generic")), nullptr);
        EXPECT_EQ(image->getBounds(), juce::Rectangle<int>(80, 10, 20, 20)) << "the size of the strip's first frame";
        EXPECT_EQ(image->mFrameCount, 4);
        EXPECT_EQ(text->GetText(), "0.00");
        ASSERT_NE(Inside(*text).GetEditor(), nullptr) << "the builder ran the children-loaded step";

        built.mRoot.setBounds(10, 150, 200, 60);
        built.mRoot.addToDesktop(0);
        built.mRoot.setVisible(true);
        ComponentsTest::Pump(50);
        // A press arms typing; "2" and Return choose the last of the three steps.
        SendMouse(built.mRoot, *text, {5, 10}, {});
        SendMouse(built.mRoot, *text, {5, 10}, juce::ModifierKeys::leftButtonModifier);
        SendMouse(built.mRoot, *text, {5, 10}, {});
        // JUCE keeps the modifier state in a static; it is cleared so that the key press below
        // does not seem to come with a mouse button held.
        juce::ModifierKeys::currentModifiers = {};
        ComponentsTest::Pump(20);
        ASSERT_TRUE(Inside(*text).IsArmed());
        // Where the window system gives no keyboard focus, the key goes straight to the slider, so
        // typing is tested either way.
        juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        (focused != nullptr ? focused : text)->keyPressed(juce::KeyPress('2', {}, '2'));
        ComponentsTest::Pump(20);
        ASSERT_TRUE(Inside(*text).IsEditing());
        Inside(*text).GetEditor()->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        ComponentsTest::Pump(20);
        EXPECT_FALSE(Inside(*text).IsEditing());
        // Steps count from 0, so index 2 of three is the top: 2 / (3 - 1) = 1.
        EXPECT_FLOAT_EQ(*built.mBuilder.mSizeValue, 1.0f);
        built.mRoot.removeFromDesktop();
    }
    resources->SetResourcesFolder(previous);
}

TEST(SliderRows, UnknownSliderViewsAreRefused)
{
    const std::string path = WriteFile(ScratchDir("slider_rows_unknown") + "gui.xml", R"(<rootnode>
  <components x="0" y="0" w="300" h="100">
    <slider x="10" y="10" w="50" h="20" title="Text" param="1" view="knob"/>
  </components>
</rootnode>)");
    Built<> built;
    // knob is an element name but no view, so the whole build fails and names the cause instead of
    // falling back on a default slider.
    EXPECT_FALSE(built.mBuilder.BuildUI(path));
    EXPECT_NE(built.mBuilder.GetLastError().find("view unknown"), std::string::npos) << built.mBuilder.GetLastError();
}

namespace
{
// Counts the element names that reach the slider hook.
class HookBuilder : public TestBuilder
{
public:
    explicit HookBuilder(UI::SmartComponent* root) : TestBuilder(root) {}
    bool TryCreateSlider(UI::SmartComponent*& slider, const XmlTools::Node* node, const std::string& name,
                         const std::string& title) override
    {
        // Recorded before the base decides, so a name counts even when the base refuses it.
        mNames.push_back(name);
        return TestBuilder::TryCreateSlider(slider, node, name, title);
    }
    std::vector<std::string> mNames;
};
} // namespace

// The composed sliders come through the builder's slider hook, which a
// derived builder can take over; the knobs of the element table never reach it.
TEST(SliderRows, TheSliderHookCreatesTheComposedSliders)
{
    const std::string path = WriteFile(ScratchDir("slider_rows_hook") + "gui.xml", R"(<rootnode>
  <components x="0" y="0" w="300" h="100">
    <softknob x="10" y="10" w="50" h="50" title="Soft" param="1"/>
    <knob x="70" y="10" w="50" h="50" title="Plain" param="2"/>
    <slider x="130" y="10" w="80" h="20" title="Bar" param="3" view="softbar"/>
  </components>
</rootnode>)");
    Built<HookBuilder> built;
    HookBuilder& builder = built.mBuilder;
    ASSERT_TRUE(builder.BuildUI(path)) << builder.GetLastError();
    // The exact list also fixes the order of the elements and shows that the plain knob was made
    // by another route.
    EXPECT_EQ(builder.mNames, (std::vector<std::string>{"softknob", "slider"}));
    EXPECT_NE(dynamic_cast<JVL::SoftKnob*>(builder.FindComponent("Soft")), nullptr);
    EXPECT_NE(dynamic_cast<JVL::SoftBar*>(builder.FindComponent("Bar")), nullptr);
    EXPECT_NE(dynamic_cast<JVL::Slider*>(builder.FindComponent("Plain")), nullptr);

    // The out pointer starts at a real component, so a write to it, even of null, would show. The
    // null node passed below must not be read for a refused name.
    UI::SmartComponent* untouched = &built.mRoot;
    EXPECT_FALSE(builder.TryCreateSlider(untouched, nullptr, "knob", "K"));
    EXPECT_EQ(untouched, &built.mRoot);
}
