// The value texts of the views' controllers (through the view's own text,
// seconds and milliseconds), what they say of the host's bypass switch, of
// the description's flags and of MIDI learn, and the text the undo
// shortcuts show.

#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/DeclarativeUI/tests/DeclUITestSupport.h"
#include "juceveloranlib/src/MidiWidgets/tests/RecordingMidiManager.h"
#include "juceveloranlib/src/widgetbases/WidgetBasesFactory.h"
#include "juceveloranlib/src/widgets/SliderFactory.h"
#include "juceveloranlib/src/widgets/joystick/Joystick.h"
#include "juceveloranlib/src/widgets/joystick/JoystickFactory.h"
#include "juceveloranlib/src/widgets/sliders/ISlider.h"
#include "wrapperlib/src/GUI/RidedBaseView.h"
#include "wrapperlib/src/GUI/RidedGuiParamController.h"
#include "wrapperlib/src/VST3/tests/FakeComponent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
using Veloran::WrapperLib::FormatSecondsOrMilliseconds;

struct Case
{
    // The first part of the unit says what the value is held in. The digits are decimals, for
    // seconds first and milliseconds second, in ms-s units too: s-ms-prec-2-1 means two for
    // seconds and one for milliseconds.
    const char* mUnit;
    double mValue;
    const char* mText;
};

// From one second on the text is in seconds, below that in milliseconds: under s-ms, 1.0 gives
// 1.000 s and 0.02 gives 20 ms. Where no precision is named, seconds get three decimals and
// milliseconds none.
TEST(ValueText, SecondsAndMilliseconds)
{
    const Case cases[] = {
        {"s-ms-prec-2-1", 1.5, "1.50 s"},
        {"s-ms-prec-2-1", 0.0375, "37.5 ms"},
        {"s-ms", 1.0, "1.000 s"},
        {"s-ms", 0.02, "20 ms"},
        {"ms-s", 1500.0, "1.500 s"},
        {"ms-s", 20.0, "20 ms"},
        {"ms-s-prec-1-2", 999.5, "999.50 ms"},
        // A precision that is no digit keeps the default.
        {"s-ms-prec-x-y", 2.0, "2.000 s"},
        // Only the seconds' precision named.
        {"s-ms-prec-4", 0.5, "500 ms"},
        {"s-ms-prec-4", 3.0, "3.0000 s"},
    };
    // Runs over the same table in both locales, so an expected text cannot depend on the locale;
    // where tells in a failure which pass it was.
    const auto check = [&](const char* where) {
        for (const Case& c : cases)
        {
            const auto text = FormatSecondsOrMilliseconds(c.mUnit, c.mValue);
            // This assertion leaves only the lambda, not the test. It has to come before the
            // optional is dereferenced.
            ASSERT_TRUE(text.has_value()) << c.mUnit;
            EXPECT_EQ(*text, c.mText) << c.mUnit << " " << c.mValue << " " << where;
        }
    };
    check("in the C locale");
    // A unit has to name both parts to be handled here. A plain s or ms, an empty unit and a
    // run-together sms give no value at all, rather than an empty text.
    for (const char* other : {"s", "ms", "", "dB", "sms"})
        EXPECT_FALSE(FormatSecondsOrMilliseconds(other, 1.0).has_value()) << other;
    // Under a host's comma locale the texts keep the point of the view's own value texts.
    DeclUITest::CommaLocale comma;
    // Fatal, since without the locale the second pass would only repeat the first one.
    ASSERT_TRUE(comma.Active()) << "de_DE.UTF-8 is not installed";
    check("under de_DE");
}

// The host's bypass switch is no part of the sound a comparison of presets
// takes, whatever the presets hold.
TEST(ParameterControllers, TheHostsBypassSwitchSaysSo)
{
    using namespace Veloran::WrapperLib;
    // The instrument is known by a number. The builder edits the description behind that number,
    // and the component is given it by putting the number in slot 0.
    const std::uint32_t instrument = Testing::InstrumentDescBuilder::CreateInstrument();
    Testing::InstrumentDescBuilder builder(Testing::InstrumentDescBuilder::Get(instrument));
    builder.AddContinuous("Bypass", 0.0f).mVstFlags = kVstFlagCanAutomate | kVstFlagIsBypass;
    builder.AddContinuous("Cutoff", 0.5f);
    const ParamId bypass = builder.IdOf("Bypass");
    const ParamId cutoff = builder.IdOf("Cutoff");
    Testing::FakeComponent component;
    component.SetSlotInstrument(0, instrument);
    GuiParamControllerGenerator generator(component);
    // Neither a component nor a view is passed: whether a parameter is the bypass has to be
    // answered without them.
    EXPECT_TRUE(generator.CreateController(bypass, nullptr, nullptr)->IsBypass());
    EXPECT_FALSE(generator.CreateController(cutoff, nullptr, nullptr)->IsBypass());
    EXPECT_FALSE(generator.IsPresetRelevantParam(bypass)) << "saved in presets, but the bypass";
    EXPECT_TRUE(generator.IsPresetRelevantParam(cutoff));
    // The static form answers for a component and an id, without a controller being made first.
    EXPECT_TRUE(RidedGuiParamController::IsBypassParam(component, bypass));
    EXPECT_FALSE(RidedGuiParamController::IsBypassParam(component, cutoff));
    // This id does not come from the builder. The answer has to be false, not a failure to find
    // the parameter.
    EXPECT_FALSE(RidedGuiParamController::IsBypassParam(component, 0xFFFFFFFFu));
}

// The description's byte flag reaches the views as it is.
TEST(ParameterControllers, TheDescriptorFlagIsTheDescriptionsStreamMark)
{
    using namespace Veloran::WrapperLib;
    const std::uint32_t instrument = Testing::InstrumentDescBuilder::CreateInstrument();
    Testing::InstrumentDescBuilder builder(Testing::InstrumentDescBuilder::Get(instrument));
    // Eight zero bytes serve as the data; only the mark is under test, not the content.
    builder.AddData("Scope", std::vector<std::uint8_t>(8, 0)).mHasStream = true;
    builder.AddContinuous("Cutoff", 0.5f);
    Testing::FakeComponent component;
    component.SetSlotInstrument(0, instrument);
    GuiParamControllerGenerator generator(component);
    const auto scope = generator.CreateController(builder.IdOf("Scope"), nullptr, nullptr);
    const auto cutoff = generator.CreateController(builder.IdOf("Cutoff"), nullptr, nullptr);
    // The bool mark arrives as the number 1, and IsStreamData has to agree with it. The parameter
    // without the mark gives 0.
    EXPECT_EQ(scope->GetDescriptorFlag(), 1);
    EXPECT_TRUE(scope->IsStreamData());
    EXPECT_EQ(cutoff->GetDescriptorFlag(), 0);
}

// A view bound to one parameter, only to be there.
class BareView : public Veloran::JuceVeloranLib::DeclarativeUI::IViewControlled
{
public:
    // The base gets the generator and one id, so that GetParameterController with this id gives a
    // controller tied to the view.
    BareView(Veloran::JuceVeloranLib::DeclarativeUI::IParameterControllerGenerator& generator, std::uint32_t id)
        : IViewControlled(&generator, id, nullptr)
    {}
    // Does nothing, as the tests ask the controller for its texts and never for what is drawn.
    void UpdateViewFromModel(std::uint32_t) override {}
};

// A view that writes its values its own way.
class TextView : public BareView
{
public:
    using BareView::BareView;
    // Ignores the id and the parameter's value, so a test can hand the controller a text that
    // differs from what the parameter holds.
    std::string GetParamValueAsText(std::uint32_t) override { return mText; }
    std::string mText;
};

// The controller takes the view's text of the value, reads it back for the
// seconds and milliseconds units, and adds the unit; items need no view.
TEST(ParameterControllers, TheValueTextIsTheViewsTextWithTheUnit)
{
    using namespace Veloran::WrapperLib;
    // Hides the Case of the surrounding namespace. The number is replaced by mShown, the text that
    // the view gives for it.
    struct Case
    {
        const char* mUnit;
        const char* mShown;
        const char* mText;
    };
    // With a seconds or milliseconds unit the view's text is turned back into a number and
    // formatted anew: "0.0375" is read as seconds and becomes 37.5 ms. Another unit is put after
    // the text with a space, and an empty unit adds nothing, not even the space.
    const Case cases[] = {
        {"dB", "12.3", "12.3 dB"},
        {"", "12.3", "12.3"},
        {"s-ms-prec-2-1", "0.0375", "37.5 ms"},
        {"s-ms-prec-2-1", "1.5", "1.50 s"},
        {"ms-s", "1500", "1.500 s"},
        {"ms-s", "20", "20 ms"},
        // The view's rounding is what the seconds read.
        {"s-ms", "0.04", "40 ms"},
    };
    for (const Case& c : cases)
    {
        // Each row builds its own instrument, as the unit belongs to the description and not to
        // the controller.
        const std::uint32_t instrument = Testing::InstrumentDescBuilder::CreateInstrument();
        Testing::InstrumentDescBuilder builder(Testing::InstrumentDescBuilder::Get(instrument));
        builder.AddContinuous("Time", 0.25f).mUnit = c.mUnit;
        Testing::FakeComponent component;
        component.SetSlotInstrument(0, instrument);
        GuiParamControllerGenerator generator(component);
        const ParamId time = builder.IdOf("Time");
        // The parameter's 0.25 turns up in none of the expected texts of the table, which shows
        // that the number comes from the view. The text is set after the view exists, so it has to
        // be fetched when GetValueText is called.
        TextView view(generator, time);
        view.mText = c.mShown;
        EXPECT_EQ(view.GetParameterController(time).GetValueText(), c.mText) << c.mUnit << " " << c.mShown;
        // A view with no text of its own writes the value as it is held.
        if (std::string(c.mUnit) == "dB")
        {
            // Checked with dB only, because a seconds unit would format the number anew and hide
            // the digits the view wrote. The held 0.25 comes out with six decimals.
            BareView bare(generator, time);
            EXPECT_EQ(bare.GetParameterController(time).GetValueText(), "0.250000 dB");
        }
    }
}

// A value is written as its view shows it: a controller without a view has
// no text for it, while item names need no view.
TEST(ParameterControllers, AValueHasTextOnlyThroughAView)
{
    using namespace Veloran::WrapperLib;
    const std::uint32_t instrument = Testing::InstrumentDescBuilder::CreateInstrument();
    Testing::InstrumentDescBuilder builder(Testing::InstrumentDescBuilder::Get(instrument));
    builder.AddContinuous("Drive", 0.5f).mUnit = "dB";
    builder.AddDiscrete("Mode", {"Low", "High"}, 0.0f).mUnit = "dB";
    Testing::FakeComponent component;
    component.SetSlotInstrument(0, instrument);
    GuiParamControllerGenerator generator(component);
    const ParamId drive = builder.IdOf("Drive");
    // Both parameters have the unit dB, so the difference lies in their kind. Without a view the
    // continuous one gives nothing, not even its unit, while the discrete one at 0.0 is item 0 and
    // reads "Low dB".
    EXPECT_EQ(generator.CreateController(drive, nullptr, nullptr)->GetValueText(), "");
    EXPECT_EQ(generator.CreateController(builder.IdOf("Mode"), nullptr, nullptr)->GetValueText(), "Low dB");
    BareView view(generator, drive);
    // Through a view the same parameter does get a text. Only its last three characters are
    // compared, the space and the unit; the digits are checked in the test before.
    const std::string shown = view.GetParameterController(drive).GetValueText();
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(shown.substr(shown.size() - 3), " dB") << shown;
}

// An item's text names the item the views show: the item index read in
// single precision, where 10 items at 0.7 and 0.9 are items 7 and 9.
TEST(ParameterControllers, AnItemsTextIsTheItemTheViewsShow)
{
    using namespace Veloran::WrapperLib;
    const std::uint32_t instrument = Testing::InstrumentDescBuilder::CreateInstrument();
    Testing::InstrumentDescBuilder builder(Testing::InstrumentDescBuilder::Get(instrument));
    std::vector<std::string> items;
    for (int i = 0; i < 10; ++i)
        items.push_back("Item " + std::to_string(i));
    builder.AddDiscrete("Mode", items, 0.0f);
    // The last argument sets this parameter apart from the first. The items are the same, so both
    // have to give the same index and text for each value below.
    builder.AddDiscrete("Hidden mode", items, 0.0f, true);
    Testing::FakeComponent component;
    component.SetSlotInstrument(0, instrument);
    GuiParamControllerGenerator generator(component);
    for (const ParamId id : {builder.IdOf("Mode"), builder.IdOf("Hidden mode")})
    {
        const auto controller = generator.CreateController(id, nullptr, nullptr);
        // The single-precision 0.7 lies a little below 0.7. Times 10 in single precision it rounds
        // to exactly 7, while in double precision it stays near 6.9999999 and would be cut to item
        // 6. 0.15 gives 1.5, cut to item 1, and 1.0 gives 10, which is held at the last item, 9.
        for (const auto& [value, item] :
             {std::pair{0.7f, 7}, std::pair{0.9f, 9}, std::pair{0.0f, 0}, std::pair{0.15f, 1}, std::pair{1.0f, 9}})
        {
            // The value changes after the controller was made and without a notification, so the
            // controller has to read the parameter each time it is asked. A value kept from its
            // creation would show here.
            component.FindParam(id)->SetValue(ParamValue(value), kChangeSourceInternal, kNotifyNever);
            EXPECT_EQ(controller->GetDiscreteValueIndex(), item) << id << " " << value;
            EXPECT_EQ(controller->GetValueText(), "Item " + std::to_string(item)) << id << " " << value;
        }
    }
}

// A builder whose views get the plug-in's controllers over the component.
class ControllerBuilder : public Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder
{
public:
    // The generator is held by reference and has to outlive the builder.
    ControllerBuilder(Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* root,
                      Veloran::WrapperLib::GuiParamControllerGenerator& generator)
        : UIBuilder(nullptr, nullptr, root, 0), mGenerator(generator)
    {}
    // The views built from the XML get their controllers through this override, so the test reads
    // the texts of the same controllers that the generator makes elsewhere.
    std::unique_ptr<Veloran::JuceVeloranLib::DeclarativeUI::IParameterController> CreateController(
        std::uint32_t id, Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* component,
        Veloran::JuceVeloranLib::DeclarativeUI::IViewControlled* view) override
    {
        return mGenerator.CreateController(id, component, view);
    }
    // A controller that changes to another parameter goes to the same generator, with the new id.
    void RebindController(Veloran::JuceVeloranLib::DeclarativeUI::IParameterController* controller,
                          std::uint32_t id) override
    {
        mGenerator.RebindController(controller, id);
    }

private:
    Veloran::WrapperLib::GuiParamControllerGenerator& mGenerator;
};

// A slider with its own mapping and precision, and each axis of a joystick:
// their controllers' texts (what a screen reader, the tooltips and the
// assignment lists read) are the ones the widgets show, with the unit; a
// text display writes the value in the parameter's own mapping.
TEST(ParameterControllers, WidgetsWithTheirOwnMappingsGiveTheirTexts)
{
    using namespace Veloran::WrapperLib;
    namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;
    const std::uint32_t instrument = Testing::InstrumentDescBuilder::CreateInstrument();
    Testing::InstrumentDescBuilder builder(Testing::InstrumentDescBuilder::Get(instrument));
    // The reference is last used before the next Add call, so nothing relies on it staying valid
    // while the description grows.
    ParameterDescriptor& driveDescription = builder.AddContinuous("Drive", 0.5f);
    driveDescription.mUnit = "dB";
    // The parameter's own mapping: 0.5 over 0 to 10 with one decimal is 5.0, which the text
    // display shows. The bar below brings a different mapping for the same parameter.
    driveDescription.mMapping.SetRange(0.0f, 10.0f);
    driveDescription.mMapping.SetPrecision(1);
    builder.AddContinuous("Pan X", 0.75f).mUnit = "%";
    builder.AddContinuous("Pan Y", 0.1f).mUnit = "%";
    Testing::FakeComponent component;
    component.SetSlotInstrument(0, instrument);
    GuiParamControllerGenerator generator(component);
    const ParamId drive = builder.IdOf("Drive");
    const ParamId x = builder.IdOf("Pan X");
    const ParamId y = builder.IdOf("Pan Y");
    UI::ViewComp root;
    ControllerBuilder gui(&root, generator);
    // The factory rows have to be added before BuildUI, which makes the elements of the file from
    // them.
    gui.AddWidgetFactoryRows(Veloran::JuceVeloranLib::GetSliderFactoryRows());
    gui.AddWidgetFactoryRows(Veloran::JuceVeloranLib::GetJoystickFactoryRows());
    gui.AddWidgetFactoryRows(Veloran::JuceVeloranLib::GetWidgetBasesFactoryRows());
    logtest::TempDir folder;
    const std::string path = folder.Path() + "/texts.xml";
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before BuildUI reads it. The ids are streamed into the XML because they are known
    // only at run time.
    std::ofstream(path, std::ios::binary)
        << R"(<rootnode><components x="0" y="0" w="300" h="200">)"
        << R"(<softbar type="fader" title="Bar" x="0" y="0" w="20" h="100" fader-size="6" mapping-min="0" mapping-max="200"
               mapping-precision="2" param=")"
        << drive << R"("/>)"
        << R"(<joystick title="Pad" x="100" y="0" w="100" h="100" mapping-min="-50" mapping-max="50"
               mapping-precision="1"><multiple_params param=")"
        << x << R"("/><multiple_params param=")" << y << R"("/></joystick>)"
        << R"(<paramtext title="Text" x="0" y="150" w="100" h="20" param=")" << drive << R"("/>)"
        << "</components></rootnode>";
    ASSERT_TRUE(gui.BuildUI(path)) << gui.GetLastError();
    // The views are found by their title. The cast gives null for a component of another kind, and
    // the assertions below end the test before such a pointer is used.
    auto* bar = dynamic_cast<Veloran::JuceVeloranLib::ISlider*>(gui.FindComponent("Bar"));
    auto* pad = dynamic_cast<Veloran::JuceVeloranLib::Joystick*>(gui.FindComponent("Pad"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(pad, nullptr);
    // 0.5 over the bar's range of 0 to 200 with two decimals is 100.00, not the 5.0 of the
    // description's mapping.
    EXPECT_EQ(bar->GetParameterController(drive).GetValueText(), "100.00 dB");
    // Ties the controller's text to what the bar itself reports, whatever the number is.
    EXPECT_EQ(bar->GetParameterController(drive).GetValueText(), bar->GetParamValueText(drive) + " dB");
    // One view holds two controllers, told apart by the id. X at 0.75 is -50 + 0.75 * 100 = 25.0,
    // and Y at 0.1 is -50 + 0.1 * 100 = -40.0.
    EXPECT_EQ(pad->GetParameterController(x).GetValueText(), "25.0 %");
    EXPECT_EQ(pad->GetParameterController(y).GetValueText(), "-40.0 %");
    // A text display shows the value as the parameter writes it.
    EXPECT_EQ(gui.FindComponent("Text")->GetText(), "5.0 dB");
    // Removes the built views while the builder, the generator and the component still exist. The
    // root is declared before the builder and so destroyed after it; views left in it would
    // outlive the builder.
    root.ClearSmartChildren();
}

// The description's flags as the views read them, and the component's own
// answers passed on unchanged.
TEST(ParameterControllers, TheDescriptionsFlagsAndTheComponentsAnswers)
{
    using namespace Veloran::WrapperLib;
    struct Case
    {
        std::uint32_t mFlags;
        // False only when kParamFlagNotSetModified stands without a saving flag. With
        // kParamFlagSavedInState or kParamFlagSavedInPreset beside it, a change counts again.
        bool mCounts;
        bool mOptimizedLoad;
        // Expected of HasStorageFlag7 and IsAudioSamplePath alike, so the two have to agree for
        // every row.
        bool mFlag7;
        bool mFlag6;
    };
    const Case cases[] = {
        {0, true, false, false, false},
        {kParamFlagNotSetModified, false, false, false, false},
        {kParamFlagNotSetModified | kParamFlagSavedInState, true, false, false, false},
        {kParamFlagNotSetModified | kParamFlagSavedInPreset | kParamFlagOptimizeLoad, true, true, false, false},
        {kParamFlagOptimizeSave | kParamFlagOptimizeLoad, true, true, false, false},
        {kParamFlagIsAudioSamplePath, true, false, true, false},
        {kParamFlagIsAudioSampleObject, true, false, false, true},
    };
    for (const Case& c : cases)
    {
        const std::uint32_t instrument = Testing::InstrumentDescBuilder::CreateInstrument();
        Testing::InstrumentDescBuilder builder(Testing::InstrumentDescBuilder::Get(instrument));
        // Assigned rather than added to, so the parameter has exactly the flags of the row.
        builder.AddContinuous("Named", 0.5f).mFlags = c.mFlags;
        // An empty name is still an entry that IdOf finds; its controller has to answer false to
        // HasName.
        builder.AddContinuous("", 0.5f);
        Testing::FakeComponent component;
        component.SetSlotInstrument(0, instrument);
        GuiParamControllerGenerator generator(component);
        const auto named = generator.CreateController(builder.IdOf("Named"), nullptr, nullptr);
        const auto save = named->GetSaveFlags();
        EXPECT_EQ(save.mCountsAsModification, c.mCounts) << c.mFlags;
        EXPECT_EQ(save.mOptimizedLoad, c.mOptimizedLoad) << c.mFlags;
        EXPECT_EQ(named->HasStorageFlag7(), c.mFlag7) << c.mFlags;
        EXPECT_EQ(named->IsAudioSamplePath(), c.mFlag7) << c.mFlags;
        EXPECT_EQ(named->HasStorageFlag6(), c.mFlag6) << c.mFlags;
        EXPECT_TRUE(named->HasName());
        EXPECT_FALSE(generator.CreateController(builder.IdOf(""), nullptr, nullptr)->HasName());
        for (const bool answer : {false, true})
        {
            // The two answers are always opposite, so a controller that mixed them up would fail
            // in both rounds. It was made before the loop and has to ask the component each time.
            component.mPresetManagerFlag = answer;
            component.mAnythingLoading = !answer;
            EXPECT_EQ(named->GetPresetManagerFlag(), answer);
            EXPECT_EQ(named->IsControllerBusy(), !answer);
        }
    }
}

// The component as it answers MIDI learn: on or off, and the parameter it learns.
class LearningComponent : public Veloran::WrapperLib::Testing::FakeComponent
{
public:
    // Hands out the address of a member, so the manager lives as long as the component, and a test
    // can switch learning on and off through mMidi.
    Veloran::JuceVeloranLib::IMidiAssignmentManager* GetMidiAssignmentManager() override { return &mMidi; }
    // Only reads mSelected here, so the test decides which parameter is being learned.
    Veloran::WrapperLib::ParamId MIDICCAssignmentParamChanged() override { return mSelected; }

    MidiTest::RecordingMidiManager mMidi;
    Veloran::WrapperLib::ParamId mSelected = 0xFFFFFFFFu;
};

TEST(ParameterControllers, SelectedForMidiLearnOnlyWhileLearningIt)
{
    using namespace Veloran::WrapperLib;
    const std::uint32_t instrument = Testing::InstrumentDescBuilder::CreateInstrument();
    Testing::InstrumentDescBuilder builder(Testing::InstrumentDescBuilder::Get(instrument));
    builder.AddContinuous("Cutoff", 0.5f);
    builder.AddContinuous("Resonance", 0.5f);
    LearningComponent component;
    component.SetSlotInstrument(0, instrument);
    GuiParamControllerGenerator generator(component);
    const ParamId cutoff = builder.IdOf("Cutoff");
    // One controller serves all rows, so its answer has to follow the component's present state.
    const auto controller = generator.CreateController(cutoff, nullptr, nullptr);
    struct Case
    {
        bool mLearning;
        ParamId mSelected;
        bool mAnswer;
    };
    // Learning has to be on and this very parameter has to be the chosen one. The first row has it
    // chosen with learning off, the third has another one chosen, and the last has learning on
    // with an id that stands for none.
    for (const Case& c : {Case{false, cutoff, false}, Case{true, cutoff, true},
                          Case{true, builder.IdOf("Resonance"), false}, Case{true, 0xFFFFFFFFu, false}})
    {
        component.mMidi.mLearn = c.mLearning;
        component.mSelected = c.mSelected;
        EXPECT_EQ(controller->IsSelectedForMidiLearn(), c.mAnswer) << c.mLearning << " " << c.mSelected;
    }
}
} // namespace

TEST(UndoRedoMessage, TheNameIsQuotedAndCutToOneHundredAndFiftyCharactersWithItsQuote)
{
    struct Case
    {
        // Counted without the quotes, which UndoRedoMessage adds.
        std::size_t nameLength;
        std::string expected;
    };
    // The limit of 150 takes in the opening quote but not the closing one. 149 letters and the
    // quote make 150 and stay whole. 150 letters would make 151, so the name is cut to 146 letters
    // and three dots, which with the quote is 150 again.
    const std::vector<Case> cases = {
        {0, "\"\" Undone !"},
        {5, "\"nnnnn\" Undone !"},
        {149, "\"" + std::string(149, 'n') + "\" Undone !"},
        {150, "\"" + std::string(146, 'n') + "...\" Undone !"},
        {200, "\"" + std::string(146, 'n') + "...\" Undone !"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Veloran::WrapperLib::UndoRedoMessage(std::string(c.nameLength, 'n'), " Undone !"), c.expected)
            << c.nameLength;
}

// Names in other scripts: the cut counts characters, never splitting one.
TEST(UndoRedoMessage, ANameOfManyByteCharactersIsMeasuredAndCutInCharacters)
{
    // The count constructor of std::string repeats a single byte, so a character of several bytes
    // is joined up in a loop.
    const auto repeat = [](const std::string& character, std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += character;
        return text;
    };
    const std::string e = "\xC3\xA9";       // two bytes
    const std::string yen = "\xE5\x86\x86"; // three bytes
    // 150 characters with the quote: kept whole, though longer in bytes.
    EXPECT_EQ(Veloran::WrapperLib::UndoRedoMessage(repeat(e, 149), " Undone !"), "\"" + repeat(e, 149) + "\" Undone !");
    // Of 200 characters 146 stay, as with plain letters, although they take 438 bytes.
    EXPECT_EQ(Veloran::WrapperLib::UndoRedoMessage(repeat(yen, 200), " Redone !"),
              "\"" + repeat(yen, 146) + "...\" Redone !");
    // The 146 characters kept are the a and 145 two-byte ones, 291 bytes. After the a each of
    // these begins at an odd offset in the name, so cutting the name after an even number of bytes
    // would split one.
    EXPECT_EQ(Veloran::WrapperLib::UndoRedoMessage("a" + repeat(e, 160), " Undone !"),
              "\"a" + repeat(e, 145) + "...\" Undone !");
}
