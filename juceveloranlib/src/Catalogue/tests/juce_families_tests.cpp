// A builder given every family builds the families' real widgets from GUI
// XML; one without them finds no creator for the tables' names.

#include "juceveloranlib/src/Catalogue/Families.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/BuilderTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/actions/SignalDispatcher.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "juceveloranlib/src/buttons/tests/Inside.h"
#include "juceveloranlib/src/dialogs/DynaList.h"
#include "juceveloranlib/src/dialogs/tests/Inside.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/widgetbases/Spinner.h"
#include "juceveloranlib/src/widgetbases/tests/Inside.h"
#include "juceveloranlib/src/widgets/DoubleSlider.h"
#include "juceveloranlib/src/widgets/HoverableSlider.h"
#include "juceveloranlib/src/widgets/Slider.h"
#include "juceveloranlib/src/widgets/extras/Shadower.h"
#include "juceveloranlib/src/widgets/ormandv1/DeprecatedParamEQ.h"
#include "juceveloranlib/src/widgets/ormandv1/DeprecatedVelocityCurveEditor.h"
#include "juceveloranlib/src/widgets/tools/FileNavigator.h"
#include "juceveloranlib/src/widgets/tools/LoggerOutputView.h"
#include "juceveloranlib/src/widgets/tools/WebBrowser.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/windows/SampleMissingPopup.h"
#include "juceveloranlib/src/windows/Window.h"
#include "juceveloranlib/src/windows/tests/gui/Inside.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"
#include "juceveloranlib/src/zoomable/ZoomableHeader.h"

#include <filesystem>
#include <typeinfo>

using namespace BuilderTest;
using Veloran::Inside;
using Veloran::JuceVeloranLib::DoubleSlider;
using Veloran::JuceVeloranLib::HoverableSlider;
using Veloran::JuceVeloranLib::Slider;

namespace
{
// Writes a grey PNG for the widgets to load. ASSERT_TRUE returns from this helper alone, so after
// a failed write the fixture's constructor carries on while the test is already marked as failed.
void WriteImage(const std::string& path, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    // The temporary Graphics is gone at the end of this statement, so the fill is finished before
    // the image is encoded below.
    juce::Graphics(image).fillAll(juce::Colours::grey);
    // A FileOutputStream appends to a file that exists already. The fixture gives each image its
    // own name in its own folder, so every stream here starts at the beginning of a file.
    juce::FileOutputStream stream{juce::File(juce::String(path))};
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
}

// One plain knob, one fader, one slider with two parameters and one with a hover image, all
// straight under the components element. No file is called dial_4.png, small.png or large.png: the
// fixture writes numbered frames, for instance dial_41.png to dial_44.png and small1.png to
// small4.png, the latter matching image-nb 4. cursor.png is a single file and is used under its
// own name.
const char* const kSliderGui = R"(<rootnode>
  <components x="0" y="0" w="400" h="200">
    <knob title="Cutoff" x="10" y="10" w="40" h="40" param="1" image="dial_4.png"/>
    <fader title="Level" x="60" y="10" w="40" h="120" param="2" style="kVerticalFader" image="cursor.png"/>
    <double_knob title="Range" x="110" y="10" w="40" h="40" image="dial_4.png">
      <multiple_params param="3"/><multiple_params param="4"/>
    </double_knob>
    <hoverable_knob title="Drive" x="160" y="10" w="60" h="60" param="5" image="small.png" image-nb="4"
                    hover-image="large.png"/>
  </components>
</rootnode>)";

// Points the shared resources at a temporary folder with generated images for the length of one
// test and puts them back afterwards. The resources and the image manager are singletons, so
// whatever a test left in them would reach the tests that run after it in the same process.
struct FamiliesFixture : testing::Test
{
    // Fills the folder first, then switches the singletons to it, and writes the slider XML last.
    FamiliesFixture()
    {
        // The resources folder moves to mFolder below, so the fonts have to be reachable from
        // there as well. This overload throws when the link can't be made, which fails the test
        // before its body runs.
        std::filesystem::create_directory_symlink(GraphicsTest::ContentDir() + "fonts", mFolder / "fonts");
        // Frames count from 1, and the number goes between the base name and the extension: frame
        // 3 of small gives small3.png. The three sets differ in size, 40, 30 and 60 pixels square.
        for (int frame = 1; frame <= 4; ++frame)
        {
            WriteImage(mFolder / ("dial_4" + std::to_string(frame) + ".png"), 40, 40);
            WriteImage(mFolder / ("small" + std::to_string(frame) + ".png"), 30, 30);
            WriteImage(mFolder / ("large" + std::to_string(frame) + ".png"), 60, 60);
        }
        WriteImage(mFolder / "cursor.png", 40, 20);
        // The folder is passed with a trailing slash, the same form as ContentDir(), to which a
        // bare "fonts" is appended above.
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(mFolder.Path() + "/");
        // Dropping the manager makes the next GetInstance() start a new one, so no image loaded
        // from another folder is carried into this test.
        CSingleton<Veloran::JuceVeloranLib::VeloranImageManager>::DestroyInstance();
        mGui = WriteFile(mFolder / "gui.xml", kSliderGui);
    }
    // Takes things down in the reverse order of use: the components first, then the image manager
    // they draw from, then the folder setting. The builders are locals of the test bodies and are
    // gone before this runs.
    ~FamiliesFixture() override
    {
        mRoot.ClearSmartChildren();
        CSingleton<Veloran::JuceVeloranLib::VeloranImageManager>::DestroyInstance();
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(GraphicsTest::ContentDir());
    }

    // Declared first and so destroyed last, after mRoot and whatever components it still holds.
    logtest::TempDir mFolder;
    std::string mGui;
    // The root view that the tests hand to their builders. Builders made one after the other in a
    // test share it, so a test that builds a second set of components clears it in between.
    UI::ViewComp mRoot;
};
} // namespace

// Checks the exact kind, the parameter count and the place of each slider in kSliderGui, not just
// that something was built under the title.
TEST_F(FamiliesFixture, SlidersBuildThroughTheFamilies)
{
    TestBuilder builder(&mRoot);
    UI::AddAllFamilies(builder);
    ASSERT_TRUE(builder.BuildUI(mGui)) << builder.GetLastError();

    struct Expected
    {
        const char* title;
        // Both flags are compared in both directions. DoubleSlider and HoverableSlider are Sliders
        // too, so the cast to Slider alone would not notice a plain knob that came out as one of
        // them.
        bool isDouble;
        bool isHoverable;
        // One for a param attribute, or the number of multiple_params children: Range has two of
        // them, for parameters 3 and 4, and expects 2.
        unsigned params;
        juce::Rectangle<int> bounds;
    };
    // The bounds repeat x, y, w and h from the XML unchanged, because the components element
    // starts at 0, 0 and the sliders are direct children of mRoot.
    for (const Expected& e :
         {Expected{"Cutoff", false, false, 1, {10, 10, 40, 40}}, Expected{"Level", false, false, 1, {60, 10, 40, 120}},
          Expected{"Range", true, false, 2, {110, 10, 40, 40}}, Expected{"Drive", false, true, 1, {160, 10, 60, 60}}})
    {
        auto* slider = dynamic_cast<Slider*>(builder.FindComponent(e.title));
        // Stops at a missing slider, since the checks after it read through the pointer. It also
        // means that Cutoff is known to exist as a Slider once the loop is through.
        ASSERT_NE(slider, nullptr) << e.title;
        EXPECT_EQ(dynamic_cast<DoubleSlider*>(slider) != nullptr, e.isDouble) << e.title;
        EXPECT_EQ(dynamic_cast<HoverableSlider*>(slider) != nullptr, e.isHoverable) << e.title;
        EXPECT_EQ(slider->GetParamCount(), e.params) << e.title;
        EXPECT_EQ(slider->getBounds(), e.bounds) << e.title;
        EXPECT_EQ(slider->getParentComponent(), &mRoot) << e.title;
    }
    // The knob's controller is the builder's own.
    auto* knob = dynamic_cast<Slider*>(builder.FindComponent("Cutoff"));
    // Cutoff is bound to parameter 1, so a value set on the widget has to arrive in the builder's
    // mSizeValue. That shows the families' widget was wired to this builder's parameters and not
    // merely created.
    knob->SetValue(1.0f);
    EXPECT_FLOAT_EQ(*builder.mSizeValue, 1.0f);
}

// Uses the same XML as the test above without registering anything, so the missing families are
// the only difference between success and failure.
TEST_F(FamiliesFixture, WithoutTheFamiliesTheSlidersAreNotAvailable)
{
    TestBuilder builder(&mRoot);
    EXPECT_FALSE(builder.BuildUI(mGui));
    // The knob is the first element in the file, so it is the one named in the error, by element
    // and title.
    EXPECT_NE(builder.GetLastError().find("Node not existing knob title = Cutoff"), std::string::npos)
        << builder.GetLastError();
}

// AddAllFamilies() already covers the other two calls, so each family is registered twice here.
// The build has to work as if each had been given once.
TEST_F(FamiliesFixture, GivingTheFamiliesTwiceKeepsOneRowEach)
{
    TestBuilder builder(&mRoot);
    UI::AddAllFamilies(builder);
    UI::AddAllWidgetFamilies(builder);
    UI::AddAllActionFamilies(builder);
    ASSERT_TRUE(builder.BuildUI(mGui)) << builder.GetLastError();
    // Four elements stand directly under components in kSliderGui, so four children means that no
    // widget was built a second time.
    EXPECT_EQ(mRoot.GetSmartChildCount(), 4u);
}

// Runs the same file through a builder without the families and one with them, this time for an
// action. The components element is empty, so no widget can be the cause of the first failure.
TEST_F(FamiliesFixture, ActionsBuildThroughTheFamilies)
{
    const std::string gui = WriteFile(mFolder / "actions.xml", R"(<rootnode>
  <components x="0" y="0" w="100" h="100"/>
  <actions><signal_dispatcher title="Route" slot_transfered="SignalAllVoid"><target/></signal_dispatcher></actions>
</rootnode>)");
    TestBuilder without(&mRoot);
    EXPECT_FALSE(without.BuildUI(gui));
    // The text carries the XML name, the class name and the title, so a reader of the error can
    // find the row that is needed as well as the element that asked for it.
    EXPECT_NE(
        without.GetLastError().find("Action signal_dispatcher (SignalDispatcher, title = Route) is not available"),
        std::string::npos)
        << without.GetLastError();
    TestBuilder builder(&mRoot);
    UI::AddAllFamilies(builder);
    // The failed attempt above created no widgets from its empty components element, so the root
    // can be used again without clearing it.
    ASSERT_TRUE(builder.BuildUI(gui)) << builder.GetLastError();
    EXPECT_NE(dynamic_cast<Veloran::JuceVeloranLib::SignalDispatcher*>(builder.FindAction("Route")), nullptr);
}

// Covers widgets that are laid out by their parent, with an action bound to the same parameter.
// All four children give x 0 in the XML, so any other position comes from the flex row.
TEST_F(FamiliesFixture, SharedWidgetBasesBuildThroughTheFamilies)
{
    const std::string gui = WriteFile(mFolder / "bases.xml", R"(<rootnode>
  <components x="0" y="0" w="300" h="100">
    <flex-horizontal title="Row" x="0" y="0" w="300" h="40" adapt-to-children-length="1">
      <paramtext title="Size Text" x="0" y="0" w="60" h="20" param="1"/>
      <cpumeter title="Load" x="0" y="0" w="40" h="20" param="1"/>
      <param-label title="Steps" x="0" y="0" w="50" h="20" param="1" min-val="0" max-val="2" unit="x"/>
      <spinner title="Wait" x="0" y="0" w="20" h="20" period="2"/>
    </flex-horizontal>
  </components>
  <actions><param_changed_notifier title="Changed" param="1"/></actions>
</rootnode>)");
    TestBuilder builder(&mRoot);
    UI::AddAllFamilies(builder);
    ASSERT_TRUE(builder.BuildUI(gui)) << builder.GetLastError();
    // Laid out one after the other, the row as long as they need.
    EXPECT_EQ(builder.FindComponent("Steps")->getX(), 100);
    // The children's widths are 60 + 40 + 50 + 20 = 170 and the row comes out one pixel longer, at
    // 171. The 300 from the XML is given up because adapt-to-children-length is set. In the same
    // way Steps starts at 60 + 40 = 100.
    EXPECT_EQ(builder.FindComponent("Row")->getWidth(), 171);
    // The value, a space and the unit attribute. 0 is also the lower end of the label's range,
    // min-val 0 to max-val 2.
    EXPECT_EQ(builder.FindComponent("Steps")->GetText(), "0 x");
    EXPECT_NE(builder.FindAction("Changed"), nullptr);
}

// Follows the pop-up through one error: shown without its button, laid out again, then reset to
// its normal state.
TEST_F(FamiliesFixture, ALoadingErrorGoesToTheMessagePopupWithoutButtons)
{
    // Two labels share the title A, which makes the build fail. They stand after the pop-up, so
    // the pop-up and its parts exist by the time the build gives up.
    const std::string gui = WriteFile(mFolder / "broken.xml", R"(<rootnode>
  <components x="0" y="0" w="300" h="200">
    <message-popup title="MessagePopup" x="0" y="0" w="200" h="100">
      <label title="MessagePopup Title" x="0" y="0" w="200" h="20"/>
      <label title="MessagePopup Message" x="0" y="20" w="200" h="40"/>
      <button title="MessagePopup Buttons 1" x="0" y="70" w="50" h="20"/>
    </message-popup>
    <label title="A" x="0" y="0" w="10" h="10"/><label title="A" x="0" y="0" w="10" h="10"/>
  </components>
</rootnode>)");
    TestBuilder builder(&mRoot);
    UI::AddAllFamilies(builder);
    ASSERT_FALSE(builder.BuildUI(gui));
    // The lookup works although BuildUI() returned false: what was built before the error stays
    // available, and the error can be shown with it.
    auto* popup = dynamic_cast<Veloran::JuceVeloranLib::MessagePopup*>(builder.FindComponent("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetButton(0), nullptr);
    // A cast across to the interface, which is all that the caller showing a loading error needs
    // to know of the pop-up.
    auto* shown = dynamic_cast<UI::ILoadingErrorPopup*>(popup);
    ASSERT_NE(shown, nullptr) << "the root view shows the error through the pop-up itself";
    shown->ShowLoadingError("Error on GUI loading", builder.GetLastError());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetTitleComponent()->GetText(), "Error on GUI loading");
    EXPECT_EQ(popup->GetMessageComponent()->GetText(), builder.GetLastError());
    EXPECT_FALSE(popup->GetButton(0)->isVisible()) << "nothing to press";
    // Marks the layout without buttons. It is set by ShowLoadingError() and cleared by Reset().
    EXPECT_TRUE(popup->mLoadingErrorLayout);
    // Laid out again once OpenGL draws the editor, the button stays hidden.
    shown->UpdateLayoutForOpenGL();
    EXPECT_FALSE(popup->GetButton(0)->isVisible());
    // Gives the button back, so the same pop-up can serve ordinary messages after an error.
    popup->Reset();
    EXPECT_FALSE(popup->mLoadingErrorLayout);
    EXPECT_TRUE(popup->GetButton(0)->isVisible());
}

// Builds the message manager, the progress and status bars and both kinds of list from one file.
TEST_F(FamiliesFixture, TheDialogsBuildThroughTheFamilies)
{
    // The message manager names Status as its parent, although that label stands further down, in
    // the components element. The link therefore has to be made by title and not by the order in
    // the file.
    const std::string gui = WriteFile(mFolder / "dialogs.xml", R"(<rootnode>
  <sharedcomponents><messagemanager parent="Status" x="0" y="0" w="300" h="20"/></sharedcomponents>
  <components x="0" y="0" w="300" h="200">
    <label title="Status" x="0" y="180" w="300" h="20"/>
    <label title="Help" x="0" y="0" w="50" h="20" tooltip="Opens the browser"/>
    <progressbar title="Download" x="0" y="30" w="200" h="20"/>
    <statusbar title="Install" x="0" y="60" w="200" h="20"/>
    <circularstatusbar title="Busy" x="210" y="30" w="40" h="40" radius="15" thickness="3"/>
    <sclist title="Presets" x="0" y="90" w="200" h="40"><label title="Presets_Item_1" x="0" y="0" w="200" h="20"/></sclist>
    <dynalist title="Rows" x="0" y="140" w="200" h="30" template-comp="Row" initial-nb-elem="2">
      <label title="Row" x="0" y="0" w="200" h="10"/>
    </dynalist>
  </components>
</rootnode>)");
    TestBuilder builder(&mRoot);
    UI::AddAllFamilies(builder);
    ASSERT_TRUE(builder.BuildUI(gui)) << builder.GetLastError();
    ASSERT_NE(builder.GetMessageManager(), nullptr);
    EXPECT_EQ(builder.GetMessageManager()->getParentComponent(), builder.FindComponent("Status"));
    for (const char* name : {"Download", "Install", "Busy", "Presets", "Rows"})
        EXPECT_NE(builder.FindComponent(name), nullptr) << name;
    // A list names its copies by putting the item's index before the template's name. With
    // initial-nb-elem 2 the second copy has index 1, hence "1Row".
    EXPECT_EQ(builder.FindComponent("Rows")->FindChild("1Row", false)->GetName(), "1Row");
}

// A list item is a deep copy of the template row. The test looks at one widget of each kind in the
// copy, to see that it kept its class and its settings.
TEST_F(FamiliesFixture, ATemplateListCopiesEachKindAsItself)
{
    // Push lies inside the shadower and not directly in the row, so the copy has to go down more
    // than one level. Solo and Push differ in monostable, which gives both button modes to
    // compare.
    const std::string gui = WriteFile(mFolder / "list.xml", R"(<rootnode><components x="0" y="0" w="300" h="200">
    <dynalist title="Rows" x="0" y="0" w="300" h="40" template-comp="Row" initial-nb-elem="2">
      <label title="Row" x="0" y="0" w="300" h="40">
        <button title="Solo" x="0" y="0" w="40" h="20"/>
        <shadower title="Shade" x="50" y="0" w="100" h="40" radius="4" off-x="2" off-y="3" alpha="0.5">
          <button title="Push" x="10" y="10" w="40" h="20" monostable="1"/>
        </shadower>
        <spinner title="Wait" x="160" y="0" w="20" h="20" period="2"/>
        <flex-horizontal title="Box" x="190" y="0" w="40" h="40"/>
        <label title="Name" x="240" y="0" w="60" h="20"/>
      </label>
    </dynalist>
  </components></rootnode>)");
    TestBuilder builder(&mRoot);
    UI::AddAllFamilies(builder);
    ASSERT_TRUE(builder.BuildUI(gui)) << builder.GetLastError();
    auto* list = dynamic_cast<Veloran::JuceVeloranLib::DynaList*>(builder.FindComponent("Rows"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(Inside(*list).GetItems().size(), 2u);
    UI::SmartComponent* row = Inside(*list).GetItems()[1];
    // Item 1 is the second copy, and its descendants carry the same index prefix as the item: Solo
    // becomes "1Solo". Passing true searches below the direct children too, which Push needs.
    const auto child = [&](const char* name) { return row->FindChild(std::string("1") + name, true); };
    using Veloran::JuceVeloranLib::Button;
    auto* solo = dynamic_cast<Button*>(child("Solo"));
    auto* push = dynamic_cast<Button*>(child("Push"));
    ASSERT_NE(solo, nullptr);
    ASSERT_NE(push, nullptr);
    // Without a monostable attribute a button is a toggle. Solo guards against a copy that is
    // always momentary, and Push against one that always toggles.
    EXPECT_TRUE(solo->IsToggle());
    EXPECT_FALSE(push->IsToggle()) << "a momentary template gives a momentary copy";
    auto* shade = dynamic_cast<Veloran::JuceVeloranLib::Shadower*>(child("Shade"));
    ASSERT_NE(shade, nullptr);
    // The same shadow relative to its height (the items follow the list's scale).
    UI::SmartComponent* shadeTemplate = Inside(*list).GetTemplate()->FindChild("Shade", true);
    const juce::DropShadow copy = shade->GetShadow();
    const juce::DropShadow original = dynamic_cast<Veloran::JuceVeloranLib::Shadower*>(shadeTemplate)->GetShadow();
    // The cast to double keeps the fraction that a division of two int heights would drop. For an
    // item at half the template's height the ratio is 0.5, so an original radius of 4 is expected
    // as 2.
    const double ratio = static_cast<double>(shade->getHeight()) / shadeTemplate->getHeight();
    // DropShadow holds its radius and offset as whole numbers, so a scaled value can be rounded.
    // The tolerance of one pixel allows for that; the colour below isn't scaled and has to match
    // exactly.
    EXPECT_NEAR(copy.radius, original.radius * ratio, 1.0);
    EXPECT_NEAR(copy.offset.x, original.offset.x * ratio, 1.0);
    EXPECT_NEAR(copy.offset.y, original.offset.y * ratio, 1.0);
    EXPECT_EQ(copy.colour, original.colour);
    auto* wait = dynamic_cast<Veloran::JuceVeloranLib::Spinner*>(child("Wait"));
    ASSERT_NE(wait, nullptr);
    // Measured against the template's own spinner, so the test does not depend on how a period is
    // turned into a step.
    EXPECT_FLOAT_EQ(Inside(*wait).GetStep(), Inside(*dynamic_cast<Veloran::JuceVeloranLib::Spinner*>(
                                                        Inside(*list).GetTemplate()->FindChild("Wait", true)))
                                                 .GetStep());
    EXPECT_NE(dynamic_cast<UI::Flex*>(child("Box")), nullptr);
    EXPECT_EQ(dynamic_cast<Button*>(child("Name")), nullptr);
}

// The close button, the row button and the path box appear nowhere in the XML; the panels create
// them. The casts show that these are the full widgets and not plain components.
TEST_F(FamiliesFixture, PanelsMakeTheirOwnButtonsAndPathBoxesAsTheEditorsWidgets)
{
    const std::string gui = WriteFile(mFolder / "panels.xml", R"(<rootnode><components x="0" y="0" w="400" h="300">
    <window title="Settings" window-title="Settings" x="0" y="0" w="300" h="200" title-text-color="FFE0E0E0"/>
    <sample-missing-popup title="SampleMissingPopup" x="0" y="0" w="380" h="200">
      <label title="SampleMissingPopup Top" x="0" y="0" w="380" h="50"/>
      <smartcomponent title="SampleMissingPopup Bottom" x="0" y="150" w="380" h="50">
        <button title="SampleMissingPopup Ok Button" x="10" y="10" w="80" h="30" text="Ok"/>
      </smartcomponent>
    </sample-missing-popup>
  </components></rootnode>)");
    TestBuilder builder(&mRoot);
    UI::AddAllFamilies(builder);
    ASSERT_TRUE(builder.BuildUI(gui)) << builder.GetLastError();
    using Veloran::JuceVeloranLib::Button;
    auto* window = dynamic_cast<Veloran::JuceVeloranLib::ZWindow*>(builder.FindComponent("Settings"));
    ASSERT_NE(window, nullptr);
    // The accessor returns a less specific type, so the address is cast to find out what the
    // window really made.
    auto* close = dynamic_cast<Button*>(&Inside(*window).GetCloseButton());
    ASSERT_NE(close, nullptr) << "the close button is a button";
    EXPECT_FALSE(close->IsToggle());
    // Visits both toggle states, because the text colour is chosen by state. The XML value
    // FFE0E0E0 is alpha first, so it equals 0xFFE0E0E0, an opaque light grey.
    for (bool state : {true, false})
    {
        close->SetToggleState(state);
        EXPECT_EQ(close->mTextColour, juce::Colour(0xFFE0E0E0u)) << "both state colours are the title's";
    }

    auto* popup =
        dynamic_cast<Veloran::JuceVeloranLib::SampleMissingPopup*>(builder.FindComponent("SampleMissingPopup"));
    ASSERT_NE(popup, nullptr);
    // Reports a file as not found, which gives the pop-up its first row. The button and path box
    // at index 0 belong to that row.
    popup->SampleChanged(1, Veloran::JuceVeloranLib::ISamplesManager::kFileNotFound, "/samples/kick.wav");
    auto* locate = dynamic_cast<Button*>(Inside(*popup).GetRowButton(0));
    ASSERT_NE(locate, nullptr);
    EXPECT_FALSE(locate->IsToggle());
    EXPECT_EQ(locate->GetText(), "Locate");
    auto* path = dynamic_cast<Veloran::JuceVeloranLib::TextBox*>(Inside(*popup).GetRowPathBox(0));
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(Inside(*path).IsEditing());
    // Compares the stored text, which has to be the complete path that was reported.
    EXPECT_EQ(path->GetStoredText(), "/samples/kick.wav");
    popup->Hide();
}

// Builds the tools, the zoomable pair and the two legacy editors in one go, then shows that the
// legacy EQ depends on both the slot and the product.
TEST_F(FamiliesFixture, ToolsZoomableAndLegacyEditorsBuildThroughTheFamilies)
{
    std::string params;
    // Makes 133 entries from only 20 parameters: entry 20 is parameter 0 again, and the last one,
    // entry 132, is parameter 12.
    for (int i = 0; i < 129 + 4; ++i)
        params += "<multiple_params param=\"" + std::to_string(i % 20) + "\"/>";
    // Parameters 0 to 13, fourteen in all. The legacy EQ accepts that number and the five-band EQ
    // refuses it, so the same file tells the two apart.
    std::string eqParams;
    for (int i = 0; i < 14; ++i)
        eqParams += "<multiple_params param=\"" + std::to_string(i) + "\"/>";
    const std::string gui = WriteFile(mFolder / "tools.xml", R"(<rootnode>
  <components x="0" y="0" w="600" h="400">
    <zoomablecomponent title="Zoom" x="0" y="0" w="200" h="100" attached_comp="Sheet">
      <label title="Sheet" x="0" y="0" w="400" h="300"/>
      <zoomableheader title="Ruler" x="0" y="0" w="400" h="16" fixed-edge="top"/>
    </zoomablecomponent>
    <file_navigator title="Browse" x="210" y="0" w="100" h="30" param="1"/>
    <webbrowser title="Web" x="320" y="0" w="100" h="60"/>
    <logger_output title="Log" x="0" y="110" w="300" h="100"/>
    <velocitycurveeditor title="Curve" x="310" y="110" w="150" h="100">)" +
                                                                 params + R"(</velocitycurveeditor>
    <param-eq title="EQ" x="0" y="220" w="300" h="150">)" + eqParams +
                                                                 R"(</param-eq>
  </components>
</rootnode>)");
    // The legacy sibling's view in an additional slot.
    TestBuilder builder(&mRoot, 1);
    UI::AddAllFamilies(builder);
    // Has to come before BuildUI(), which picks the widget classes while it builds. The first key
    // is the same name that BuildUI() gets as its product.
    Veloran::Inside<Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder>(builder).SetLegacyProductKeys("ORMAND1", "");
    ASSERT_TRUE(builder.BuildUI(gui, "ORMAND1")) << builder.GetLastError();
    namespace JVL = Veloran::JuceVeloranLib;
    EXPECT_NE(dynamic_cast<JVL::ZoomableComponent*>(builder.FindComponent("Zoom")), nullptr);
    EXPECT_NE(dynamic_cast<JVL::ZoomableHeader*>(builder.FindComponent("Ruler")), nullptr);
    EXPECT_NE(dynamic_cast<JVL::FileNavigator*>(builder.FindComponent("Browse")), nullptr);
    EXPECT_NE(dynamic_cast<JVL::WebBrowser*>(builder.FindComponent("Web")), nullptr);
    EXPECT_NE(dynamic_cast<JVL::LoggerOutputView*>(builder.FindComponent("Log")), nullptr);
    EXPECT_NE(dynamic_cast<JVL::DeprecatedVelocityCurveEditor*>(builder.FindComponent("Curve")), nullptr);
    EXPECT_NE(dynamic_cast<JVL::DeprecatedParamEQ*>(builder.FindComponent("EQ")), nullptr);

    // Another product's slot view, and slot 0's view of the legacy product, get
    // the five-band EQ, which needs eighteen parameters.
    for (const auto& [slot, product] : {std::pair<unsigned, const char*>{1, "CORVANE"}, {0, "ORMAND1"}})
    {
        // The next builder puts the same titles into the same root, so the components of the
        // previous build have to go first.
        mRoot.ClearSmartChildren();
        TestBuilder other(&mRoot, slot);
        UI::AddAllFamilies(other);
        Veloran::Inside<Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder>(other).SetLegacyProductKeys("ORMAND1", "");
        EXPECT_FALSE(other.BuildUI(gui, product)) << product;
        // Matches the text down to the number given, 14, which shows that the parameter count made
        // the build fail and not some other element of this large file.
        EXPECT_NE(other.GetLastError().find("param-eq EQ: needs 18 parameters (a 19th for the selected band), not 14"),
                  std::string::npos)
            << other.GetLastError();
    }
}

TEST_F(FamiliesFixture, ASlotViewGetsPlaceholdersInPlaceOfTheFamiliesWidgets)
{
    // The label inside the first element is there to show whether a replaced element's children
    // are visited.
    const std::string gui = WriteFile(mFolder / "slot.xml", R"(<rootnode><components x="0" y="0" w="100" h="100">
    <presetbrowser x="0" y="0" w="10" h="10" title="P"><label x="0" y="0" w="10" h="10" title="Never"/></presetbrowser>
    <preset-viewer x="0" y="0" w="10" h="10" title="V"/>
    <toolbar_midiconfig x="0" y="0" w="10" h="10" title="T"/>
    <preset-save-popup x="0" y="0" w="10" h="10" title="S"/>
  </components></rootnode>)");
    TestBuilder builder(&mRoot, 1);
    UI::AddAllFamilies(builder);
    Veloran::Inside<Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder>(builder).SetLegacyProductKeys("ORMAND1", "");
    ASSERT_TRUE(builder.BuildUI(gui, "ORMAND1")) << builder.GetLastError();
    for (const char* name : {"P", "V", "T", "S"})
    {
        UI::SmartComponent* placeholder = builder.FindComponent(name);
        ASSERT_NE(placeholder, nullptr) << name;
        // typeid of the dereferenced pointer gives the object's real class, and the comparison is
        // exact. A dynamic_cast would not do, since it also accepts every class derived from
        // SmartComponent.
        EXPECT_EQ(typeid(*placeholder), typeid(UI::SmartComponent)) << name << " is a plain component";
    }
    EXPECT_EQ(builder.FindComponent("Never"), nullptr) << "a placeholder's children are not built";
}

// Builds the filter containers, the single filter items and the search bar together in one view.
TEST_F(FamiliesFixture, TheFilterPanelsBuildThroughTheFamilies)
{
    const std::string gui = WriteFile(mFolder / "filters.xml", R"(<rootnode>
  <components x="0" y="0" w="400" h="300">
    <simplefilledcomponent title="Modes" x="0" y="0" w="200" h="30" item-h="24"/>
    <smartfilledcomponent title="List Types Filter" x="0" y="30" w="200" h="30" item-h="24"/>
    <editablesmartfilledcomponent title="List Tags Filter" x="0" y="60" w="200" h="30" item-h="24"/>
    <smartfilledicon title="Icons" x="0" y="90" w="200" h="30" item-h="24"/>
    <smartfilledtypes title="Types" x="0" y="180" w="200" h="30" item-h="24"/>
    <smartfilledwithimage title="Grid Packs Filter" x="0" y="120" w="200" h="30" item-h="24"/>
    <smartfilledbanklist title="List Packs Filter" x="0" y="210" w="200" h="30" item-h="24"/>
    <smartfilledbankimage title="Bank Images" x="0" y="240" w="200" h="30" item-h="24"/>
    <activefilterscomponent title="Active Filters" x="0" y="150" w="200" h="30" item-h="24"/>
    <editablebutton title="New Tag" x="200" y="0" w="100" h="24"/>
    <filteritem title="Liked" x="200" y="30" w="100" h="24"/>
    <smartsearchbar title="Search" x="200" y="60" w="100" h="24"/>
    <message-popup title="MessagePopup" x="0" y="0" w="200" h="100" visible="0">
      <label title="MessagePopup Title" x="0" y="0" w="200" h="20"/>
      <label title="MessagePopup Message" x="0" y="20" w="200" h="40"/>
      <button title="MessagePopup Buttons 1" x="0" y="70" w="60" h="20"/>
    </message-popup>
  </components>
</rootnode>)");
    TestBuilder builder(&mRoot);
    UI::AddAllFamilies(builder);
    ASSERT_TRUE(builder.BuildUI(gui)) << builder.GetLastError();
    // Looks the twelve filter widgets up by title. Only their presence is checked, not their
    // class; the message pop-up is left out of the list.
    for (const char* name :
         {"Modes", "List Types Filter", "List Tags Filter", "Icons", "Grid Packs Filter", "Active Filters", "New Tag",
          "Liked", "Search", "Types", "List Packs Filter", "Bank Images"})
        EXPECT_NE(builder.FindComponent(name), nullptr) << name;
}

// Builds the header on its own first, then shows that the list itself is refused when the MIDI
// configuration is not there.
TEST_F(FamiliesFixture, TheMidiAssignmentListBuildsThroughTheFamilies)
{
    // Shared by the header and the list. Every piece starts with a space, so it can be joined
    // directly to the attribute before it.
    const std::string style =
        R"( title-color="FFFFFFFF" header-color="FF909090" bar-color="FF3A7BD5" font="Inter-Regular.ttf")"
        R"( fontsize-title="14" fontsize="12" scrollbar-width="6" row-height="20" bg-hover-color="FF303030")"
        R"( bg-active-color="FF3A7BD5" text-hover-color="FFFFFFFF" text-active-color="FFFFFFFF")"
        R"( text-color-grey="FF808080")";
    const std::string header =
        R"(<midiassignmentresultlistheader title="Assignments Header" x="0" y="0" w="300" h="20")" + style + "/>";
    const std::string gui =
        WriteFile(mFolder / "midilist.xml",
                  R"(<rootnode><components x="0" y="0" w="300" h="200">)" + header + R"(</components></rootnode>)");
    TestBuilder builder(&mRoot);
    UI::AddAllFamilies(builder);
    ASSERT_TRUE(builder.BuildUI(gui)) << builder.GetLastError();
    EXPECT_NE(builder.FindComponent("Assignments Header"), nullptr);

    // The list needs the component's MIDI configuration manager, which this builder has not.
    mRoot.ClearSmartChildren();
    // The list gets the shared style and its slider attributes as well, so that the absent MIDI
    // configuration is what the error reports and not an absent attribute.
    const std::string list =
        WriteFile(mFolder / "midilist2.xml",
                  R"(<rootnode><components x="0" y="0" w="300" h="200">)"
                  R"(<midiassignmentresultlist title="Assignments" x="0" y="20" w="300" h="180")" +
                      style +
                      R"( slider-margin="2" slider-empty-color="FF202020" slider-fill-color="FF3A7BD5")"
                      R"( slider-border-color="FF000000" slider-border-thickness="1" slider-text-color="FFFFFFFF")"
                      R"( slider-background-transparency="0"/></components></rootnode>)");
    TestBuilder other(&mRoot);
    UI::AddAllFamilies(other);
    EXPECT_FALSE(other.BuildUI(list));
    EXPECT_NE(other.GetLastError().find("midiassignmentresultlist (title = Assignments) needs the MIDI configuration"),
              std::string::npos)
        << other.GetLastError();
}
