// Comboboxes and text boxes as a user meets them: menus read and answered
// through the menu runner, keys typed into the window, clicks elsewhere, the
// bound forms over an in-memory instrument with their gestures, and pictures.

#include "juceveloranlib/src/Midi/IMidiAssignmentManager.h"
#include "juceveloranlib/src/MidiWidgets/MidiAssignementCC.h"
#include "juceveloranlib/src/MidiWidgets/tests/RecordingMidiManager.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/Combobox.h"
#include "juceveloranlib/src/buttons/ComboboxCustom.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "juceveloranlib/src/buttons/tests/ButtonsTestSupport.h"
#include "juceveloranlib/src/buttons/tests/Inside.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/graphics/tests/Inside.h"

#include <functional>

using namespace ButtonsTest;
using Veloran::Inside;
using Veloran::JuceVeloranLib::Combobox;
using Veloran::JuceVeloranLib::ComboboxCustom;
using Veloran::JuceVeloranLib::TextBox;
using Veloran::JuceVeloranLib::TextBoxControlled;

namespace
{
// Parameters 1 to 3 are lists of four, three and two items, and 8 to 10 are data blocks of eight,
// four and two bytes. All of them exist before a widget is made, because widgets get them through
// the context's generator.
struct Fixture : testing::Test
{
    Fixture()
    {
        context.mControllerGenerator = &generator;
        Items(1, {"Saw", "Square", "Triangle", "Sine"});
        Items(2, {"A", "B", "C"});
        Items(3, {"Off", "On"});
        generator.mParams[3].mName = "Retrigger";
        // The last argument is the size of the data block in bytes, and the block assigned below
        // has the same size.
        generator.mParams[8] = MakeParam("name", 0.0f, 0.0f, 0, 8);
        generator.mParams[8].mData.assign(8, 0);
        generator.mParams[9] = MakeParam("code", 0.0f, 0.0f, 0, 4);
        generator.mParams[9].mData.assign(4, 0);
        generator.mParams[10] = MakeParam("short", 0.0f, 0.0f, 0, 2);
        generator.mParams[10].mData.assign(2, 0);
    }
    ~Fixture() override { screen.Close(); }

    void Items(std::uint32_t id, std::vector<std::string> texts)
    {
        // The number of steps is the number of texts, read before the texts are moved away below.
        // Item i of n then stands at i / (n - 1), so with four texts 1/3 is the second one.
        generator.mParams[id] =
            MakeParam("param" + std::to_string(id), 0.0f, 0.0f, static_cast<std::int32_t>(texts.size()));
        generator.mParams[id].mItemTexts = std::move(texts);
    }
    // Makes one widget through its factory row, without a builder. It is named "box" and gets no
    // MIDI manager. An element without a row gives null.
    template <class Kind>
    std::unique_ptr<Kind> Make(const std::string& element, const std::string& xml)
    {
        // The parsed document stays with the fixture after the call, until the next Make replaces
        // it.
        mXml = std::make_unique<Xml>(xml);
        for (const auto& row : JVL::GetButtonFactoryRows())
            if (row.mElement == element)
            {
                std::unique_ptr<UI::SmartComponent> made = row.mCreate(mXml->Root, "box", nullptr, context);
                auto* kind = dynamic_cast<Kind*>(made.get());
                EXPECT_NE(kind, nullptr) << element;
                // Ownership moves from the base pointer to the typed one. Without the release both
                // would delete the widget.
                made.release();
                return std::unique_ptr<Kind>(kind);
            }
        return nullptr;
    }
    std::unique_ptr<Combobox> Box(const std::string& attributes, const std::string& children = "")
    {
        return Make<Combobox>("combobox", "<combobox " + attributes + ">" + children + "</combobox>");
    }
    float Value(std::uint32_t id) { return generator.mParams[id].mValue; }
    std::vector<std::string> Calls()
    {
        // The swap leaves the generator's list empty, so the tests also call this just to drop
        // what came before the step they look at.
        std::vector<std::string> calls;
        calls.swap(generator.mCalls);
        return calls;
    }
    // Writes an entry as its id and text, with "#" before a header's text, "*" after a ticked
    // entry and "-" after a disabled one. Item "Triangle" with id 3, disabled, reads "3 Triangle
    // -".
    static std::vector<std::string> Texts(const std::vector<MenuEntry>& entries)
    {
        std::vector<std::string> texts;
        for (const MenuEntry& e : entries)
            texts.push_back(std::to_string(e.mId) + (e.mHeader ? " #" : " ") + e.mText + (e.mTicked ? " *" : "") +
                            (e.mEnabled ? "" : " -"));
        return texts;
    }

    MemoryGenerator generator;
    GraphicsTest::Context context;
    std::unique_ptr<Xml> mXml;
    Screen screen;
};
} // namespace

// ---- Combobox ------------------------------------------------------------------------------------------

TEST_F(Fixture, AClickOpensTheMenuAndAChoiceWritesTheItemInOneGesture)
{
    // The recorder exists before the first click, so that it catches the menu and can answer it.
    MenuRecorder menus;
    auto box = Box(R"(param="1" disable-elements="Triangle")");
    screen.Show(*box, 120, 24);
    EXPECT_EQ(box->GetText(), "Saw");
    screen.Click(*box, {60, 12});
    ASSERT_EQ(menus.mMenus.size(), 1u);
    EXPECT_EQ(menus.mTargets[0], box.get());
    // Id 0 belongs to the header and the items count from 1, so the id is the item's index plus
    // one.
    EXPECT_EQ(Texts(menus.mMenus[0]),
              (std::vector<std::string>{"0 #param1", "1 Saw *", "2 Square", "3 Triangle -", "4 Sine"}));
    auto clicked = RecordInts(*box, "ClickOnItem");
    Calls();
    // Id 4 is item 3, "Sine", at 3 / 3 = 1. The signal checked below reports the index 3, not the
    // id.
    menus.Choose(4);
    EXPECT_FLOAT_EQ(Value(1), 1.0f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"begin 1", "value 1 1", "end 1"}));
    EXPECT_EQ(box->GetText(), "Sine");
    EXPECT_EQ(*clicked, std::vector<int>{3});
    screen.Click(*box, {60, 12});
    // Id 0 is the answer of a menu closed without a choice.
    menus.Choose(0);
    EXPECT_FLOAT_EQ(Value(1), 1.0f) << "a dismissed menu changes nothing";
    // 1/3 of the way through four items is index 1, "Square".
    generator.HostSets(1, 1.0f / 3.0f);
    EXPECT_EQ(box->GetText(), "Square") << "the host's change shows";
}

TEST_F(Fixture, ChoosingTheShownEntryWritesNothingButStillAnswers)
{
    MenuRecorder menus;
    auto box = Box(R"(param="1")");
    auto clicked = RecordInts(*box, "ClickOnItem");
    box->ShowDropDown();
    Calls();
    // Id 1 is "Saw", which the box already shows. The gesture opens and closes with no value in
    // it, yet the item signal still goes out.
    menus.Choose(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"begin 1", "end 1"}));
    EXPECT_EQ(*clicked, std::vector<int>{0});
    auto forced = Box(R"(param="1" force-notify-param="1")");
    forced->ShowDropDown();
    Calls();
    // The same choice with force-notify-param set writes the unchanged value 0 inside the gesture.
    menus.Choose(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"begin 1", "value 1 0", "end 1"}));
}

TEST_F(Fixture, DisplayOrderExclusionsAndSubMenus)
{
    MenuRecorder menus;
    // The order names item indices, so "2_0" shows "Triangle" and then "Saw". The ids number the
    // displayed places: "Triangle" gets 1 although it is item 2.
    auto ordered = Box(R"(param="1" header="0" display-order="2_0")");
    ordered->ShowDropDown();
    EXPECT_EQ(Texts(menus.mMenus.back()), (std::vector<std::string>{"1 Triangle", "2 Saw *"}));
    // Moves the parameter to item 1, which the order leaves out. No entry is ticked then, but the
    // text still comes from the parameter.
    generator.HostSets(1, 1.0f / 3.0f);
    EXPECT_EQ(ordered->mDisplayValue, -1) << "the parameter's item is not displayed";
    EXPECT_EQ(ordered->GetText(), "Square");
    ordered->ShowDropDown();
    EXPECT_EQ(Texts(menus.mMenus.back()), (std::vector<std::string>{"1 Triangle", "2 Saw"}));
    menus.Choose(0);

    generator.HostSets(1, 0.0f);
    auto excluded = Box(R"(param="1" header="0" exclude-elements="Square")");
    excluded->ShowDropDown();
    EXPECT_EQ(Texts(menus.mMenus.back()), (std::vector<std::string>{"1 Saw *", "2 Triangle", "3 Sine"}));
    // Without "Square" three entries remain. Id 3 is the third of them, "Sine", which is item 3 of
    // the parameter and so writes 3 / 3 = 1, not 2 / 3.
    menus.Choose(3);
    EXPECT_FLOAT_EQ(Value(1), 1.0f);

    // The ids run on into the submenu: "A" has 1 at the top, "B" and "C" have 2 and 3 inside.
    auto grouped = Box(R"(param="2" header="0" display-order="0")", R"(<submenu title="More" display-order="1_2"/>)");
    grouped->ShowDropDown();
    const std::vector<MenuEntry>& top = menus.mMenus.back();
    // The second entry is read next, so a wrong count has to stop the test here.
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[1].mText, "More");
    EXPECT_EQ(Texts(top[1].mSubMenu), (std::vector<std::string>{"2 B", "3 C"}));
    menus.Choose(3);
    EXPECT_FLOAT_EQ(Value(2), 1.0f);
    EXPECT_EQ(grouped->mDisplayValue, 2);
}

TEST_F(Fixture, AnEmptyDisplayOrderShowsNoEntryAndStepsWriteNothing)
{
    MenuRecorder menus;
    // With three items 0.5 is index 1, "B".
    generator.mParams[2].mValue = 0.5f;
    // An attribute that is present but empty displays no entry, whereas a missing one displays all
    // items.
    auto box = Box(R"(param="2" header="0" display-order="")");
    EXPECT_EQ(box->mDisplayValue, -1);
    EXPECT_EQ(box->GetText(), "B") << "the parameter's item is still shown";
    box->ShowDropDown();
    EXPECT_TRUE(menus.mMenus.back().empty());
    menus.Choose(0);
    Calls();
    // One step forward and two back do not cancel out. Over three items, four such rounds would
    // end on another item if the steps moved at all.
    for (int step = 0; step < 4; ++step)
    {
        CallSlot<void()>(*box, "SetNextItem");
        CallSlot<void()>(*box, "SetPreviousItem");
        CallSlot<void()>(*box, "SetPreviousItem");
    }
    EXPECT_TRUE(Calls().empty()) << "no displayed entry to step to";
    EXPECT_FLOAT_EQ(Value(2), 0.5f);
}

TEST_F(Fixture, TheAdditionalOnOffEntry)
{
    MenuRecorder menus;
    // For a parameter with two steps 0.3 still counts as off, so the entry gets no tick.
    generator.mParams[3].mValue = 0.3f;
    auto box = Box(R"(header="0")", R"(<multiple_params title="main-param" param="2"/>)"
                                    R"(<multiple_params title="additional-param" param="3"/>)");
    box->ShowDropDown();
    // The entry comes after the three items as id 4 and shows the second parameter's name, not one
    // of its item texts.
    EXPECT_EQ(Texts(menus.mMenus.back()), (std::vector<std::string>{"1 A *", "2 B", "3 C", "4 Retrigger"}));
    menus.Choose(4);
    // The choice switches the additional parameter alone. The main parameter and the displayed
    // item stay as they were.
    EXPECT_FLOAT_EQ(Value(3), 1.0f);
    EXPECT_FLOAT_EQ(Value(2), 0.0f);
    EXPECT_EQ(box->mDisplayValue, 0);
    box->ShowDropDown();
    // Looks at the last entry of the newest menu, the additional one. Choosing it again switches
    // it off.
    EXPECT_TRUE(menus.mMenus.back().back().mTicked);
    menus.Choose(4);
    EXPECT_FLOAT_EQ(Value(3), 0.0f);
}

TEST_F(Fixture, LongAndEmptyLists)
{
    MenuRecorder menus;
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i)
        many.push_back("Item " + std::to_string(i));
    Items(5, many);
    auto longBox = Box(R"(param="5" header="0")");
    longBox->ShowDropDown();
    ASSERT_EQ(menus.mMenus.back().size(), 300u);
    // Id 300 is item 299, the last, at 299 / 299 = 1. The ids must hold for a list of this length.
    menus.Choose(300);
    EXPECT_FLOAT_EQ(Value(5), 1.0f);
    EXPECT_EQ(longBox->GetText(), "Item 299");
    CallSlot<void()>(*longBox, "SetNextItem");
    EXPECT_FLOAT_EQ(Value(5), 0.0f) << "next wraps to the first";
    CallSlot<void()>(*longBox, "SetPreviousItem");
    EXPECT_FLOAT_EQ(Value(5), 1.0f) << "previous wraps to the last";

    generator.mParams[6] = MakeParam("empty", 0.0f, 0.0f, 0);
    // The log is opened before the box because a combobox with an empty list already reports on
    // this channel while it is made.
    ChannelLog log("parameters");
    auto empty = Box(R"(param="6")");
    screen.Show(*empty, 100, 20);
    screen.Click(*empty, {50, 10});
    // The one menu counted is the long list's from above.
    EXPECT_TRUE(menus.mMenus.size() == 1u) << "an empty list opens no menu";
    CallSlot<void()>(*empty, "SetNextItem");
    CallSlot<void()>(*empty, "SetPreviousItem");
    EXPECT_TRUE(empty->GetText().empty());

    // Steps without item texts are no items either.
    generator.mParams[7] = MakeParam("steps", 0.5f, 0.0f, 4);
    auto untitled = Box(R"(param="7")");
    screen.Show(*untitled, 100, 20);
    screen.Click(*untitled, {50, 10});
    EXPECT_TRUE(menus.mMenus.size() == 1u) << "a discrete parameter without texts opens no menu";
    CallSlot<void()>(*untitled, "SetNextItem");
    EXPECT_FLOAT_EQ(Value(7), 0.5f);
}

TEST_F(Fixture, ItemsAreShownAndWrittenAsTheirIndex)
{
    auto box = Box(R"(param="2")");
    generator.HostSets(2, 0.5f);
    EXPECT_EQ(box->GetText(), "B");
    generator.HostSets(2, 1.0f);
    EXPECT_EQ(box->GetText(), "C");
    ChannelLog log("gui");
    // A value that is not a number falls back to the first item.
    generator.HostSets(2, std::nanf(""));
    EXPECT_EQ(box->GetText(), "A");
    // A value above 1 shows the last item and logs once. The count of 1 below also shows that
    // neither the not-a-number value nor the values up to 1 log this text.
    generator.HostSets(2, 7.0f);
    EXPECT_EQ(box->GetText(), "C");
    EXPECT_EQ(log.Count("Combobox updated to a > 1 value"), 1);
    // Index 1 of three items is written as 1 / 2.
    CallSlot<void(int)>(*box, "SwitchToIdx", 1);
    EXPECT_FLOAT_EQ(Value(2), 0.5f);
}

namespace
{
// Lines "<owner>.cpp:<line> [ Veloran::JuceVeloranLib::<owner>::<operation> ] <text>...".
int CountLocated(const ChannelLog& log, const std::string& operation, const std::string& text,
                 const std::string& owner = "Combobox")
{
    const std::string file = owner + ".cpp:";
    const std::string rest = " [ Veloran::JuceVeloranLib::" + owner + "::" + operation + " ] " + text;
    int count = 0;
    for (const logtest::LogLine& line : log.mLines)
    {
        const std::string& m = line.message;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        if (m.rfind(file, 0) != 0)
            continue;
        const std::size_t end = m.find_first_not_of("0123456789", file.size());
        // If the first character that is no digit stands right after the colon, there is no line
        // number. If there is none, nothing follows the number. Either way the line does not
        // count.
        if (end != file.size() && end != std::string::npos && m.compare(end, rest.size(), rest) == 0)
            ++count;
    }
    return count;
}
} // namespace

TEST_F(Fixture, RunTimeErrorsNameTheirSourcePlace)
{
    // One way to cause an error: the channel it is logged on, the parameter the box is bound to,
    // the action on the finished box, and the operation and text the line must name.
    struct Case
    {
        const char* mChannel;
        const char* mParam;
        std::function<void(Combobox&)> mAction;
        const char* mOperation;
        const char* mText;
    };
    // Returns an action that hands the text to the box's slot. The inner function keeps a copy of
    // the pointer, which stays valid because it is given string literals.
    const auto rename = [](const char* text) {
        return [text](Combobox& box) { CallSlot<void(const std::string&)>(box, "AddRenamedElements", text); };
    };
    generator.mParams[6] = MakeParam("empty", 0.0f, 0.0f, 0);
    // "Nope" is not an item of the list, and "A,B,C" has three parts where a replacement is a
    // pair. The last case needs no action, because making the box already logs.
    const std::vector<Case> cases = {
        {"gui", "2", [&](Combobox&) { generator.HostSets(2, -0.5f); }, "UpdateViewFromModel",
         "Combobox updated to a negative value\n[LOG] ## getName() = box\n[LOG] ## param_value = "},
        {"gui", "2", [&](Combobox&) { generator.HostSets(2, 7.0f); }, "UpdateViewFromModel",
         "Combobox updated to a > 1 value\n[LOG] ## getName() = box\n[LOG] ## param_value = "},
        {"gui", "2", rename("Nope,X"), "AddMainViewReplacementText",
         "Combobox \n[LOG] ## getName() = box received a non valid replacement text: Nope"},
        {"gui", "2", rename("A,B,C"), "CreateSlot",
         "Combobox \n[LOG] ## getName() = box received a badly formatted replacement text: A,B,C"},
        // An empty list has no text to show, from the first one on.
        {"parameters", "6", [](Combobox&) {}, "UpdateTextValue",
         "Combobox::UpdateTextValue failed\n[LOG] ## item_index = 0\n[LOG] ## getName() = box\n[LOG] ## "
         "GetParameterController().GetTextArray().size() = 0"},
    };
    for (const Case& c : cases)
    {
        // An earlier case has sent parameter 2 a value outside 0 to 1, so it is put back before
        // the next box reads it.
        generator.mParams[2].mValue = 0.0f;
        // Opened before the box is made, so that lines logged during construction are caught too.
        ChannelLog log(c.mChannel);
        auto box = Box(std::string("param=\"") + c.mParam + "\"");
        c.mAction(*box);
        const int located = CountLocated(log, c.mOperation, c.mText);
        EXPECT_GE(located, 1) << c.mText;
        // Compares the lines that carry a place with all lines that hold the text. If they are
        // equal, no such line came without its place.
        EXPECT_EQ(located, log.Count(c.mText)) << "every such line carries its place: " << c.mText;
    }
}

TEST_F(Fixture, RenamedTextsAndItemTexts)
{
    MenuRecorder menus;
    // A semicolon parts the pairs and a comma parts an item's text from its replacement. "Saw"
    // becomes "Sawtooth", and the limit of 5 leaves "Sawto".
    auto box = Box(R"(param="1" header="0" renamed-elements="Saw,Sawtooth;Square,Pulse" nb-char-max="5")");
    auto changed = RecordTexts(*box, "TextChanged");
    EXPECT_EQ(box->GetText(), "Sawto") << "cut to 5 characters";
    box->ShowDropDown();
    EXPECT_EQ(menus.mMenus.back()[0].mText, "Saw") << "the menu keeps the item's own text";
    menus.Choose(0);
    // Gives item 2, "Triangle", a new shown text. The host's value 2/3 then selects that item.
    CallSlot<void(const std::string&, int)>(*box, "SetItemText", std::string("Ramp"), 2);
    generator.HostSets(1, 2.0f / 3.0f);
    EXPECT_EQ(box->GetText(), "Ramp");
    // The second pair, "C", has no replacement part, but the first one still applies and takes the
    // place of "Ramp".
    CallSlot<void(const std::string&)>(*box, "AddRenamedElements", std::string("Triangle,Tri;C"));
    EXPECT_EQ(box->GetText(), "Tri");
    EXPECT_FALSE(changed->empty());
}

TEST_F(Fixture, ADefaultTextAndAWholeCharacterCut)
{
    // The limit counts bytes; a cut inside a character backs off to its start.
    const struct
    {
        // "Größe" has 7 bytes, because "ö" and "ß" take two each. A limit of 3 falls inside the
        // "ö" and gives "Gr", and 4 gives "Grö". A limit of 0 shows nothing, and -1 means no
        // limit.
        const char* text;
        const char* limit;
        const char* shown;
    } cuts[] = {
        {"Größe", "3", "Gr"},    {"Größe", "4", "Grö"},   {"Größe", "5", "Grö"}, {"Größe", "6", "Größ"},
        {"Größe", "7", "Größe"}, {"Größe", "9", "Größe"}, {"Größe", "0", ""},    {"Größe", "-1", "Größe"},
        {"𝄞ab", "2", ""},        {"𝄞ab", "5", "𝄞a"}, // a character of four bytes
        {"ab", "1", "a"},
    };
    for (const auto& c : cuts)
    {
        // With two items the value 0 is the tested text and 1 is "x".
        Items(7, {c.text, "x"});
        auto cut = Box(std::string(R"(param="7" nb-char-max=")") + c.limit + "\"");
        auto changed = RecordTexts(*cut, "TextChanged");
        // The value goes away and comes back, so the tested text arrives as a change and is
        // recorded too.
        generator.HostSets(7, 1.0f);
        generator.HostSets(7, 0.0f);
        EXPECT_EQ(cut->GetText(), c.shown) << c.text << " cut to " << c.limit;
        // The limit cuts the other item as well. One byte is enough for "x", so only a limit of 0
        // empties it.
        const std::string other = std::string(c.limit) == "0" ? "" : "x";
        EXPECT_EQ(*changed, (std::vector<std::string>{other, c.shown})) << c.text << " cut to " << c.limit;
    }
    // The default text stays on the box whatever the parameter does, while the signal still
    // carries the text of the item.
    auto fixed = Box(R"(param="1" default-text="Wave")");
    auto changed = RecordTexts(*fixed, "TextChanged");
    generator.HostSets(1, 1.0f);
    generator.HostSets(1, 0.0f);
    EXPECT_EQ(fixed->GetText(), "Wave");
    EXPECT_EQ(*changed, (std::vector<std::string>{"Sine", "Saw"})) << "once per change, with the item's text";
}

// A disabled drop-down is covered by its disable colour, over its text and glyph.
TEST_F(Fixture, ADisabledViewIsCoveredByItsDisableColour)
{
    const juce::Colour green(0xFF00FF00u);
    auto box = Box(R"(param="1" display-drop-down="1")");
    box->mDisableColour = green; // the common attributes' "disable-color", as the builder gives it
    box->setSize(120, 24);
    // Paints the box into an image of its own size, so no window is needed and single pixels can
    // be compared.
    const auto shown = [&] {
        juce::Image image(juce::Image::ARGB, 120, 24, true);
        juce::Graphics g(image);
        box->paintEntireComponent(g, true);
        return image;
    };
    EXPECT_NE(shown().getPixelAt(4, 12), green) << "enabled";
    box->setEnabled(false);
    // The first point lies near the left edge, the second at the right end, where the drop-down
    // glyph is.
    EXPECT_EQ(shown().getPixelAt(4, 12), green) << "disabled";
    EXPECT_EQ(shown().getPixelAt(110, 12), green) << "over the glyph";
}

// The hover colour shows only while enabled, and goes when the mouse leaves,
// also when the view was disabled meanwhile.
TEST_F(Fixture, TheHoverColourGoesWhenTheMouseLeavesEvenIfDisabled)
{
    const juce::Colour white(0xFFFFFFFFu), red(0xFFFF0000u);
    // The two flags set whether the view is enabled when the mouse enters and when it leaves. The
    // colour is the one expected between the two, with the view enabled again.
    struct Case
    {
        const char* what;
        bool disabledBeforeEntering;
        bool disabledBeforeLeaving;
        juce::Colour hovered;
    };
    const Case cases[] = {
        {"enabled throughout", false, false, red},
        {"disabled while hovered", false, true, red},
        {"disabled before entering", true, true, white},
    };
    for (const Case& c : cases)
    {
        auto box = Box(R"(param="1" text-color-hover="FFFF0000")");
        box->SetTextColour(white); // the common attributes' text colour, as the builder gives it
        screen.Show(*box, 120, 24);
        // The pointer starts outside the box, so the next position counts as entering it.
        screen.Send(*box, {-10, 12}, {});
        box->setEnabled(!c.disabledBeforeEntering);
        screen.Send(*box, {60, 12}, {});
        // Enabled again before the check. A box entered while disabled has not taken the hover
        // colour, and enabling it under the mouse does not bring it up.
        box->setEnabled(true);
        EXPECT_EQ(box->mEnabledTextColour, c.hovered) << c.what;
        // Sets the state in which the mouse leaves. In the second and third case the box is
        // disabled at that moment, and its text must still end up white.
        box->setEnabled(!c.disabledBeforeLeaving);
        screen.Send(*box, {-10, 12}, {});
        box->setEnabled(true);
        EXPECT_EQ(box->mEnabledTextColour, white) << c.what;
        EXPECT_EQ(box->mTextColour, white) << c.what;
        // The box ends with this round, so the window closes while it still exists.
        screen.Close();
    }
}

TEST_F(Fixture, ComboboxConfigurationErrors)
{
    // Five indices do not fit four items, and 9 lies outside 0 to 3. The two attributes that
    // exclude each other are both empty, so being present is enough to conflict. The submenu
    // errors name 3 whether the main list shows all items or none. A text that is no number gives
    // the message of std::stoi itself. 2147483648 is one more than an int holds.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(<combobox param="1" display-order="0_1_2_3_4"/>)",
         "display-order 0_1_2_3_4 attribute on component box not well formed (idxVstX_idxVstY_...)"},
        {R"(<combobox param="1" display-order="0_9"/>)",
         "display-order attribute on component box out of order for indexParam 9"},
        {R"(<combobox param="1" display-order="" exclude-elements=""/>)",
         "box: display-order and exclude-elements are not compatible"},
        {R"(<combobox param="1" exclude-elements="Noise"/>)",
         "box: exclude-elements: 'Noise' not found in text array."},
        {R"(<combobox param="1" disable-elements="Noise"/>)",
         "box: disable-elements: 'Noise' not found in text array."},
        {R"(<combobox param="1" renamed-elements="Saw"/>)", "box: renamed-elements badly formatted"},
        {R"(<combobox param="1" renamed-elements="Noise,N"/>)",
         "box: renamed-elements: 'Noise' not found in text array."},
        {R"(<combobox param="2"><submenu title="S" display-order="1"/></combobox>)",
         "display-order 1 attribute on component box out of order for indexParam 3"},
        {R"(<combobox param="2" display-order=""><submenu title="S" display-order="1"/></combobox>)",
         "display-order 1 attribute on component box out of order for indexParam 3"},
        {R"(<combobox param="2" exclude-elements="A,B,C"><submenu title="S" display-order="1"/></combobox>)",
         "display-order 1 attribute on component box out of order for indexParam 3"},
        {R"(<combobox param="1" display-order="x"/>)", "stoi"},
        {R"(<combobox param="1" display-drop-down="1" responsive-drop-down="1" dropdown-icon-offset-x="2"/>)",
         "Incompatible attributes ('dropdown-icon-offset-x' and 'responsive-drop-down') on component box"},
        // The integers name the combobox before a size error.
        {R"(<combobox param="1" nb-char-max="2147483648"/>)",
         "box: attribute nb-char-max too big: 2147483648 (max 2147483647)"},
        {R"(<combobox param="1" display-drop-down="1" dropdown-icon-offset-y="3000000000"/>)",
         "box: attribute dropdown-icon-offset-y too big: 3000000000 (max 2147483647)"},
    };
    // The text is captured under a new name because a lambda cannot capture a structured binding
    // directly in C++17.
    for (const auto& [xml, message] : cases)
        EXPECT_EQ(AnyMessageOf([&, &xml = xml] { Make<Combobox>("combobox", xml); }), message) << xml;
}

TEST_F(Fixture, MidiLearnTakesTheClickWithoutAMenu)
{
    MenuRecorder menus;
    auto box = Box(R"(param="1")");
    // The parameter is reached through a const reference, and the cast lets the test switch
    // learning on without a MIDI manager.
    const_cast<JVL::MidiAssignable&>(box->GetParams().front()->mMidiAssignable).mMidiLearnOn = true;
    screen.Show(*box, 100, 20);
    Calls();
    screen.Click(*box, {50, 10});
    EXPECT_TRUE(menus.mMenus.empty());
    // The click selects the parameter and opens no gesture, so there is neither "begin" nor a
    // value among the calls.
    EXPECT_EQ(Calls(), std::vector<std::string>{"select 1"});
}

// A pop-up panel of the GUI XML that places itself against a reference.
class Panel : public UI::SmartComponent, public JVL::ReferencePositionHandler
{
public:
    using SmartComponent::SmartComponent;
};

// The buttons' rows and the pop-up panel's.
void AddCustomComboRows(MemoryBuilder& builder)
{
    // The buttons' rows give the items and the combobox itself. The extra row makes the panel the
    // combobox opens, which the buttons' rows do not supply here.
    builder.AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
    builder.AddWidgetFactoryRows({{"smartcomponentover",
                                   [](const XmlTools::Node*, const std::string& title, JVL::IMidiAssignmentManager*,
                                      UI::UIBuilderContext&) { return std::make_unique<Panel>(title); },
                                   true}});
}

TEST_F(Fixture, TheCustomComboboxChoosesThroughItsButtons)
{
    UI::ViewComp root;
    MemoryBuilder builder(&root, generator);
    AddCustomComboRows(builder);
    // The buttons are found by their names: the component's name with "_Item1", "_Item2" and so on
    // for the items, and with "_Close" for the closing button. The panel stands before the
    // combobox, which looks it up by name.
    const std::string path = ScratchFile("custom.xml", R"(<rootnode>
  <components x="0" y="0" w="300" h="200">
    <smartcomponentover title="Pop" x="0" y="100" w="200" h="60">
      <button title="Pop_Item1" x="0" y="0" w="40" h="20"/>
      <button title="Pop_Item2" x="50" y="0" w="40" h="20"/>
      <button title="Pop_Item3" x="100" y="0" w="40" h="20"/>
      <button title="Pop_Close" x="150" y="0" w="40" h="20"/>
    </smartcomponentover>
    <combobox-custom title="Chooser" x="0" y="0" w="100" h="20" param="2" custom-comp="Pop" close-timer="-5" rf-x="0" rf-y="100"/>
  </components>
</rootnode>)");
    ASSERT_TRUE(builder.BuildUI(path)) << builder.GetLastError();
    auto* chooser = dynamic_cast<ComboboxCustom*>(builder.FindComponent("Chooser"));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->mCloseTimerMs, 300) << "a negative close timer keeps the default";
    // The three item buttons are collected in order and the closing button is kept apart from
    // them.
    ASSERT_EQ(chooser->mItemButtons.size(), 3u);
    EXPECT_NE(chooser->mCloseButton, nullptr);
    auto clicked = RecordInts(*chooser, "ClickOnItem");
    chooser->OpenCustomComponent();
    EXPECT_TRUE(chooser->mIsOpen);
    // The parameter is still at 0, so opening the component switches the first item's button on.
    EXPECT_TRUE(chooser->mItemButtons[0]->mToggleState);
    const juce::MouseEvent event = UI::SmartComponent::MakeSyntheticMouseEvent(chooser->mItemButtons[1]);
    // Reports the second button's click by hand. Index 1 of three items is written as 0.5.
    chooser->OnClick(chooser->mItemButtons[1], event);
    EXPECT_FLOAT_EQ(Value(2), 0.5f);
    EXPECT_EQ(*clicked, std::vector<int>{1});
    // The combobox counts as closed at once, while its component stays visible until the timer has
    // run.
    EXPECT_FALSE(chooser->mIsOpen);
    EXPECT_TRUE(chooser->isTimerRunning());
    // Waits for the component to go, at most two seconds, so a slow machine does not fail at
    // exactly 300 ms.
    Pump(2000, [&] { return !builder.FindComponent("Pop")->isVisible(); });
    EXPECT_FALSE(builder.FindComponent("Pop")->isVisible()) << "closed 300 ms later";
    root.ClearSmartChildren();
}

TEST_F(Fixture, AClickThatCannotOpenTheCustomComponentIsLoggedWithItsPlace)
{
    UI::ViewComp root;
    MemoryBuilder builder(&root, generator);
    AddCustomComboRows(builder);
    const std::string path = ScratchFile("disabled.xml", R"(<rootnode>
  <components x="0" y="0" w="300" h="200">
    <smartcomponentover title="Pop" x="0" y="100" w="200" h="60">
      <button title="Pop_Item1" x="0" y="0" w="40" h="20"/>
    </smartcomponentover>
    <combobox-custom title="Chooser" x="0" y="0" w="100" h="20" param="2" custom-comp="Pop" rf-x="0" rf-y="100"/>
  </components>
</rootnode>)");
    ASSERT_TRUE(builder.BuildUI(path)) << builder.GetLastError();
    auto* chooser = dynamic_cast<ComboboxCustom*>(builder.FindComponent("Chooser"));
    ASSERT_NE(chooser, nullptr);
    screen.Show(root, 300, 200);
    // Disabled after the window is shown. The parameter is valid, so the disabled state is what
    // keeps the component closed.
    chooser->setEnabled(false);
    ChannelLog log("parameters");
    screen.Click(*chooser, {50, 10});
    EXPECT_FALSE(chooser->mIsOpen);
    // The message has no text of its own, only the two dumped values, so it begins with the line
    // break that comes before the first dump.
    const std::string dumps = "\n[LOG] ## isEnabled() = 0\n[LOG] ## GetParameterController().IsValid() = 1";
    EXPECT_EQ(log.Count(dumps), 1);
    // The same single line is counted a second time, now together with its source place.
    EXPECT_EQ(CountLocated(log, "mouseDown", dumps, "ComboboxCustom"), 1) << "the line names its place first";
    // The root belongs to this test and is gone before the fixture's destructor runs, so the
    // window must close here.
    screen.Close();
    root.ClearSmartChildren();
}

TEST_F(Fixture, ACloseTimerBeyondIntNamesTheCombobox)
{
    UI::ViewComp root;
    MemoryBuilder builder(&root, generator);
    AddCustomComboRows(builder);
    // One more than the largest int. The error must come from the build, so the panel needs no
    // item buttons.
    const std::string path = ScratchFile("custom_timer.xml", R"(<rootnode>
  <components x="0" y="0" w="300" h="200">
    <smartcomponentover title="Pop" x="0" y="100" w="200" h="60"/>
    <combobox-custom title="Chooser" x="0" y="0" w="100" h="20" param="2" custom-comp="Pop" close-timer="2147483648"/>
  </components>
</rootnode>)");
    EXPECT_FALSE(builder.BuildUI(path));
    EXPECT_EQ(GraphicsTest::BuiltErrorMessage(builder.GetLastError()),
              "Chooser: attribute close-timer too big: 2147483648 (max 2147483647)");
    root.ClearSmartChildren();
}

TEST_F(Fixture, TheCustomComboboxNeedsItsComponent)
{
    // The widget is made from its factory row alone, with no tree around it. The first call fails
    // on the missing attribute, the second on a name that cannot be looked up yet.
    EXPECT_EQ(AnyMessageOf([&] { Make<ComboboxCustom>("combobox-custom", R"(<combobox-custom param="2"/>)"); }),
              "Attribute (custom-comp) required not defined");
    EXPECT_EQ(AnyMessageOf([&] {
                  Make<ComboboxCustom>("combobox-custom", R"(<combobox-custom param="2" custom-comp="Pop"/>)");
              }),
              "The RootComponent has not yet loaded its children so the custom component Pop cannot be found. "
              "\nPlease move the custom component definition outside of this component");

    // In a build the root is named from the start: as the first child of the root the combobox
    // is still refused, although the component it names exists.
    UI::ViewComp root;
    MemoryBuilder builder(&root, generator);
    builder.AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
    // The name asked for is that of the root view, which does exist, so the refusal comes from the
    // order of loading and not from an unknown name.
    const std::string path = ScratchFile("first.xml", R"(<rootnode>
  <components x="0" y="0" w="300" h="200">
    <combobox-custom title="Chooser" x="0" y="0" w="100" h="20" param="2" custom-comp="View Component"/>
  </components>
</rootnode>)");
    EXPECT_FALSE(builder.BuildUI(path));
    EXPECT_NE(builder.GetLastError().find("The RootComponent has not yet loaded its children so the custom component "
                                          "View Component cannot be found."),
              std::string::npos)
        << builder.GetLastError();
    root.ClearSmartChildren();
}

// ---- Text box: filters and commits -----------------------------------------------------------------------

struct FilterCase
{
    std::int32_t type;
    int maxLength;
    const char* text;
    const char* stored;
    // An empty text means that the channel must stay silent altogether.
    const char* logged;
};

class TextFilters : public Fixture, public testing::WithParamInterface<FilterCase>
{};

TEST_P(TextFilters, CommitForms)
{
    const FilterCase& c = GetParam();
    TextBox::TextBoxAttributes attributes;
    attributes.mDataType = c.type;
    attributes.mMaxLength = c.maxLength;
    // Made directly from its attributes, without XML, factory or window, so only the text handling
    // is tried.
    TextBox box("t", attributes);
    ChannelLog log("gui");
    box.SetText(c.text);
    EXPECT_EQ(box.GetStoredText(), c.stored) << c.text;
    if (*c.logged != '\0')
        EXPECT_EQ(log.Count(c.logged), 1) << c.text;
    else
        EXPECT_EQ(log.mLines.size(), 0u) << c.text;
}

// Decimal text is read as a number: "007" gives 7, and "12ab" gives the 12 at its start. Numbers
// that are too big stop at 4294967295, while "-1" ends there without a log line. The filter comes
// before the length: "a/b:c*" becomes "abc" and then "ab". The length counts characters, so "äöüß"
// keeps three of them although they take six bytes.
INSTANTIATE_TEST_SUITE_P(
    TextBoxes, TextFilters,
    testing::Values(FilterCase{TextBox::kDec, 0, "007", "7", ""}, FilterCase{TextBox::kDec, 0, "12ab", "12", ""},
                    FilterCase{TextBox::kDec, 0, "abc", "",
                               "juceveloranlib/src/widgets/TextBox:611 [ Veloran::JuceVeloranLib::TextBox::"
                               "FilterInputText ] the text entered in textbox is non decimal : abc"},
                    FilterCase{TextBox::kDec, 0, "4294967296", "4294967295",
                               "the integer entered in textbox is too big : 4294967296."},
                    FilterCase{TextBox::kDec, 0, "99999999999999999999999", "4294967295", "too big"},
                    FilterCase{TextBox::kDec, 0, "-1", "4294967295", ""}, FilterCase{TextBox::kDec, 0, "", "", ""},
                    FilterCase{TextBox::kHex, 0, "ff", "0xff", ""}, FilterCase{TextBox::kHex, 0, "0XFF", "0xff", ""},
                    FilterCase{TextBox::kHex, 0, "zz", "",
                               "juceveloranlib/src/widgets/TextBox:611 [ Veloran::JuceVeloranLib::TextBox::"
                               "FilterInputText ] the text entered in textbox is non hexadecimal : zz"},
                    FilterCase{TextBox::kFilename, 0, "a/b:c*", "abc", ""},
                    FilterCase{TextBox::kFilename, 2, "a/b:c*", "ab", ""},
                    FilterCase{TextBox::kLimitedString, 0, "a<b>c!", "abc", ""},
                    FilterCase{TextBox::kString, 3, "abcdef", "abc", ""},
                    FilterCase{TextBox::kString, 3, "äöüß", "äöü", ""}));

TEST_F(Fixture, TextBoxAttributeErrors)
{
    // A character beyond 16 bits is refused as a password character just as two letters are.
    // Transparent white is refused because it stands for a colour that was not given.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(<textbox data-type="octal"/>)", "textbox: unknown data type 'octal'"},
        {R"(<textbox password-char="ab"/>)", "textbox: password-char: must be only one unicode character."},
        {R"(<textbox password-char="😀"/>)", "textbox: password-char: must be only one unicode character."},
        {R"(<textbox focused-border-color="00ffffff"/>)",
         "Cannot use transparentwhite colour for attribute focused-border-color on component textbox as it is the "
         "default value"},
        {R"(<textbox param="2" data-type="string"/>)",
         "box: TextBox with discrete param must have data-type=\"dec\" or data-type=\"hex\"."},
        {R"(<textbox param="99" data-type="dec"/>)", "box: TextBox parameter must be data or discrete."},
        {R"(<textbox discrete-offset="2147483648"/>)",
         "box: attribute discrete-offset too big: 2147483648 (max 2147483647)"},
    };
    // Parameter 99 has neither steps nor a data block, so no form of text box fits it.
    generator.mParams[99] = MakeParam("plain", 0.0f, 0.0f);
    for (const auto& [xml, message] : cases)
        EXPECT_EQ(AnyMessageOf([&, &xml = xml] { Make<UI::SmartComponent>("textbox", xml); }), message) << xml;
}

// ---- Text box: the edit ---------------------------------------------------------------------------------------

struct EditFixture : Fixture
{
    // Takes over the box and shows it beside a second component that can hold the focus. A box
    // opened earlier is deleted here, so a test that opens two must first remove the listener and
    // close the window.
    TextBox& Open(std::unique_ptr<TextBox> box)
    {
        mBox = std::move(box);
        mOther = std::make_unique<UI::SmartComponent>("other");
        // A click elsewhere can end an edit only if something else is able to take the focus.
        mOther->setWantsKeyboardFocus(true);
        mBox->mFont = InterFont(14.0f);
        screen.Show(*mBox, 160, 24, 40, 80);
        screen.Add(*mOther, {20, 60, 60, 20});
        // No builder has made the box, so the fixture makes the calls that follow loading, once
        // the font is set and the box is in the window.
        mBox->UpdateAfterChildrenLoading();
        mBox->UpdateChildrenBounds();
        mBox->AddListener(&mListener);
        return *mBox;
    }
    // The listener is destroyed before the box, so it is removed first. The window closes here
    // because the box and its neighbour are gone when the base fixture's destructor closes it
    // again. A test that opened no box leaves mBox null.
    ~EditFixture() override
    {
        if (mBox)
            mBox->RemoveListener(&mListener);
        screen.Close();
    }
    // Keys go to the text editor's own key handling, the way the toolkit
    // hands them on once the window has the X keyboard focus.
    void Type(const std::string& text)
    {
        mBox->GetEditor().insertTextAtCaret(juce::String::fromUTF8(text.c_str()));
        // The editor tells its listener of a change from the message loop.
        Pump(20);
    }
    void Key(int code)
    {
        mBox->GetEditor().keyPressed(juce::KeyPress(code));
        Pump(20);
    }
    // The toolkit tells the editor's listener of a focus loss after the
    // focus moved; without the X focus of its own the test tells it.
    void FocusLost(TextBox& box)
    {
        // The wait gives the toolkit time to move the focus. The loss is reported by hand only if
        // the editor really has no focus, so an edit that goes on is not ended by mistake.
        Pump(50);
        if (!box.EditorHasFocus())
            box.textEditorFocusLost(box.GetEditor());
    }
    // An event reads as a word and the component's name, for example "validated box".
    int Heard(const std::string& what)
    {
        return static_cast<int>(std::count(mListener.mEvents.begin(), mListener.mEvents.end(), what));
    }

    class Listener : public RecordingListener
    {
    public:
        void OnTextChanged(UI::SmartComponent* c) override { Add("text", c); }
        // One callback serves both ends of an edit, so the flag is turned into two different words
        // for the tests to count.
        void OnTextEditEnded(UI::SmartComponent* c, bool accepted) override
        {
            Add(accepted ? "validated" : "cancelled", c);
        }
    };

    std::unique_ptr<TextBox> mBox;
    std::unique_ptr<UI::SmartComponent> mOther;
    Listener mListener;
};

TEST_F(EditFixture, TypingThenReturnCommitsAndValidates)
{
    // With immediate-text-update off, typing stays in the editor until the edit is committed,
    // which the check before Return relies on.
    auto box = Make<TextBox>("textbox", R"(<textbox editable="1" immediate-text-update="0"/>)");
    TextBox& b = Open(std::move(box));
    auto validated = RecordTexts(b, "TextValidatedSuccessfully");
    screen.Click(b, {40, 12});
    EXPECT_TRUE(b.mEditorOpen);
    Type("hello");
    EXPECT_EQ(b.GetStoredText(), "") << "nothing is committed while typing";
    Key(juce::KeyPress::returnKey);
    EXPECT_EQ(b.GetStoredText(), "hello");
    EXPECT_FALSE(b.mEditorOpen);
    // The signal and the listener are two separate reports of the same commit, and both must come
    // once.
    EXPECT_EQ(*validated, std::vector<std::string>{"hello"});
    EXPECT_EQ(Heard("validated box"), 1);
}

TEST_F(EditFixture, OnlyAnEditableEnabledBoxKeepsItsBackgroundOtherwiseItTakesTheDisableColour)
{
    auto box = Make<TextBox>("textbox", R"(<textbox editable="1"/>)");
    TextBox& b = Open(std::move(box));
    // The two disable colours differ, so the test shows which one the background takes: the
    // general one.
    b.mDisableColour = juce::Colour(0xFF112233u);
    b.mBackgroundDisableColour = juce::Colour(0xFF778899u);
    const juce::Colour normal = b.mBackgroundColour;
    // The normal colour must differ from the disable colour, or the checks below could not tell
    // them apart.
    EXPECT_NE(normal.getARGB(), 0xFF112233u);
    b.setEnabled(false);
    EXPECT_EQ(b.mBackgroundColour.getARGB(), 0xFF112233u);
    b.setEnabled(true);
    EXPECT_EQ(b.mBackgroundColour, normal);
    b.SetEditing(false);
    EXPECT_EQ(b.mBackgroundColour.getARGB(), 0xFF112233u) << "a box that cannot be edited";
}

TEST_F(EditFixture, EscapeRestoresTheLastCommit)
{
    auto box = Make<TextBox>("textbox", R"(<textbox editable="1" immediate-text-update="0"/>)");
    TextBox& b = Open(std::move(box));
    // This commit is the text that Escape must bring back, in the stored text as well as in the
    // editor.
    b.SetText("kept");
    screen.Click(b, {40, 12});
    Type("xyz");
    Key(juce::KeyPress::escapeKey);
    EXPECT_EQ(b.GetStoredText(), "kept");
    EXPECT_EQ(b.GetEditor().getText().toStdString(), "kept");
    EXPECT_EQ(Heard("cancelled box"), 1);
}

TEST_F(EditFixture, RestrictionsHoldForASetTextAndForTypingBesideTextOrOverASelection)
{
    auto box = Make<TextBox>("textbox", R"(<textbox editable="1" immediate-text-update="0"/>)");
    TextBox& b = Open(std::move(box));
    // At most five characters, and only "a", "b" and "c".
    b.SetInputRestrictions(5, "abc");
    b.SetText("abxa");
    EXPECT_EQ(b.GetStoredText(), "aba") << "a set text keeps the allowed characters";
    b.SetText("abcabcabc");
    EXPECT_EQ(b.GetStoredText(), "abcab") << "and the length";
    b.SetText("aba");
    screen.Click(b, {40, 12});
    ASSERT_TRUE(b.mEditorOpen);
    b.GetEditor().setCaretPosition(3);
    // With "aba" in the editor two of the five places are free. "cxcc" loses the "x", and two of
    // the remaining three letters fit.
    Type("cxcc");
    EXPECT_EQ(b.GetEditor().getText().toStdString(), "abacc") << "typing fills the room left by the text";
    // The selection covers the positions 1 to 3, "bac". Typing over it frees three places besides
    // the two letters that stay, so three of the six "b" go in between "a" and "c".
    b.GetEditor().setHighlightedRegion({1, 4});
    Type("bbbbbb");
    EXPECT_EQ(b.GetEditor().getText().toStdString(), "abbbc") << "a selection typed over gives its room";
    Key(juce::KeyPress::returnKey);
    EXPECT_EQ(b.GetStoredText(), "abbbc");
}

TEST_F(EditFixture, EveryKeystrokeCommitsByDefault)
{
    auto box = Make<TextBox>("textbox", R"(<textbox editable="1" data-type="dec"/>)");
    TextBox& b = Open(std::move(box));
    screen.Click(b, {40, 12});
    // The letter is dropped while typing. Had it reached the commit, "4a2" would have been stored
    // as 4, the number at its start.
    Type("4a2");
    EXPECT_EQ(b.GetStoredText(), "42") << "the filter keeps the digits";
    // Escape goes back to the last commit, and here that is already the typed text, because each
    // keystroke was committed.
    Key(juce::KeyPress::escapeKey);
    EXPECT_EQ(b.GetStoredText(), "42") << "escape reverts nothing that was typed";
}

TEST_F(EditFixture, AClickElsewhereEndsTheEditAsValidated)
{
    auto box = Make<TextBox>("textbox", R"(<textbox editable="1" immediate-text-update="0"/>)");
    TextBox& b = Open(std::move(box));
    auto validated = RecordTexts(b, "TextValidatedSuccessfully");
    screen.Click(b, {40, 12});
    Type("abc");
    // The box is 160 wide, so x = 100 is still inside it.
    screen.Click(b, {100, 12});
    EXPECT_TRUE(b.mEditorOpen) << "a click inside the box keeps the edit";
    screen.Click(*mOther, {10, 10});
    EXPECT_FALSE(b.mEditorOpen) << "a click elsewhere closes the editor";
    Pump(200, [&] { return !validated->empty(); });
    // The loss of focus is reported by hand only if nothing has been heard of it. A second report
    // could add another entry to the list checked below.
    if (validated->empty())
        FocusLost(b);
    EXPECT_EQ(b.GetStoredText(), "abc");
    EXPECT_EQ(*validated, std::vector<std::string>{"abc"});
    EXPECT_FALSE(b.mEditorOpen);
}

TEST_F(EditFixture, TheDesktopIsWatchedOnlyWhileABoxEdits)
{
    using Watch = Veloran::TestAccess<Veloran::JuceVeloranLib::GlobalMouseHandler>;
    auto box = Make<TextBox>("textbox", R"(<textbox editable="1" immediate-text-update="0"/>)");
    TextBox& b = Open(std::move(box));
    EXPECT_FALSE(Watch::IsListening()) << "a closed box needs no mouse-down of the process";
    screen.Click(b, {40, 12});
    ASSERT_TRUE(b.mEditorOpen);
    // The watch on mouse-downs of the whole process starts with the edit and must end with it,
    // even if the box lives on.
    EXPECT_TRUE(Watch::IsListening()) << "an edit ends on a click elsewhere";
    screen.Click(*mOther, {10, 10});
    EXPECT_FALSE(b.mEditorOpen) << "the click elsewhere still reaches the box";
    // Waits for the focus to move, then gives the toolkit a little more time if the editor still
    // holds it.
    Pump(200, [&] { return !b.EditorHasFocus(); });
    if (b.EditorHasFocus())
        FocusLost(b);
    EXPECT_FALSE(Watch::IsListening()) << "the watch ends with the edit";
}

TEST_F(EditFixture, AnUnfocusedEditorsCaretDoesNotBlink)
{
    using Veloran::JuceVeloranLib::FocusedCaret;
    // The look-and-feel is local and goes before the box, which belongs to the fixture. That is
    // why the editor is detached from it in the last line.
    Veloran::JuceVeloranLib::ZLookAndFeel lookAndFeel;
    auto box = Make<TextBox>("textbox", R"(<textbox editable="1"/>)");
    TextBox& b = Open(std::move(box));
    juce::TextEditor& editor = b.GetEditor();
    editor.setLookAndFeel(&lookAndFeel);
    b.SetText("some text");
    editor.moveCaretToEnd(false);
    // The caret lies somewhere below the editor, so the search goes depth first. It is a
    // std::function because a lambda held by auto could not call itself by name.
    const std::function<FocusedCaret*(juce::Component&)> findCaret = [&](juce::Component& parent) -> FocusedCaret* {
        for (juce::Component* child : parent.getChildren())
        {
            if (auto* caret = dynamic_cast<FocusedCaret*>(child))
                return caret;
            if (FocusedCaret* caret = findCaret(*child))
                return caret;
        }
        return nullptr;
    };
    FocusedCaret* caret = findCaret(editor);
    ASSERT_NE(caret, nullptr) << "the look-and-feel makes the caret";
    EXPECT_FALSE(Inside(*caret).IsBlinking());
    EXPECT_FALSE(caret->isVisible());
    b.GrabFocusAndSelectAll();
    // The focus arrives through the window system, so the test waits up to five seconds for it.
    // Without it the blinking check would have no meaning.
    Pump(5000, [&] { return editor.hasKeyboardFocus(false); });
    ASSERT_TRUE(editor.hasKeyboardFocus(false));
    EXPECT_TRUE(Inside(*caret).IsBlinking()) << "a focused editor shows where it types";
    mOther->grabKeyboardFocus();
    Pump(5000, [&] { return !Inside(*caret).IsBlinking(); });
    EXPECT_FALSE(Inside(*caret).IsBlinking()) << "the blink stops with the focus";
    EXPECT_FALSE(caret->isVisible());
    // Must come before the look-and-feel is destroyed at the end of the test, because the editor
    // outlives it.
    editor.setLookAndFeel(nullptr);
}

TEST_F(EditFixture, NotEditableAndSimpleClickOptions)
{
    auto fixed = Make<TextBox>("textbox", R"(<textbox/>)");
    TextBox& f = Open(std::move(fixed));
    screen.Click(f, {40, 12});
    EXPECT_FALSE(f.mEditorOpen);
    EXPECT_FALSE(f.GetEditor().isEnabled());
    // Opening the second box deletes the first, so the listener and the window let go of it
    // beforehand.
    mBox->RemoveListener(&mListener);
    screen.Close();
    auto twice = Make<TextBox>("textbox", R"(<textbox editable="1" dont-edit-on-simple-click="1"/>)");
    TextBox& t = Open(std::move(twice));
    screen.Click(t, {40, 12});
    EXPECT_FALSE(t.mEditorOpen) << "a single click leaves it closed";
    // The double click is sent straight to the box, so that its effect does not depend on the
    // timing of two clicks.
    t.mouseDoubleClick(UI::SmartComponent::MakeSyntheticMouseEvent(&t));
    EXPECT_TRUE(t.mEditorOpen);
}

TEST_F(EditFixture, ReturnInAMultilineBoxStartsANewLine)
{
    // Both multiline and return-starts-new-line are set, so Return is typed as text instead of
    // ending the edit.
    auto box = Make<TextBox>(
        "textbox", R"(<textbox editable="1" multiline="1" return-starts-new-line="1" immediate-text-update="0"/>)");
    TextBox& b = Open(std::move(box));
    screen.Click(b, {40, 12});
    Type("a");
    Key(juce::KeyPress::returnKey);
    EXPECT_TRUE(b.mEditorOpen);
    EXPECT_EQ(b.GetEditor().getText().toStdString(), "a\n");
    EXPECT_EQ(Heard("validated box"), 0);
}

TEST_F(EditFixture, EllipsizedTextAndTheWholeTextWhenEditing)
{
    auto box = Make<TextBox>("textbox", R"(<textbox editable="1" ellipsize="1"/>)");
    TextBox& b = Open(std::move(box));
    const std::string longText = "A rather long preset name that cannot fit";
    b.SetText(longText);
    const std::string shown = b.GetEditor().getText().toStdString();
    EXPECT_TRUE(b.mIsEllipsized);
    // The last three characters are cut off next, which needs at least three of them.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    // What stands before the dots must be the beginning of the long text. The search from position
    // 0 matches only there.
    EXPECT_EQ(longText.rfind(shown.substr(0, shown.size() - 3), 0), 0u);
    screen.Click(b, {40, 12});
    EXPECT_EQ(b.mFullText, longText) << "a press brings back the whole text for editing";
    // The editor holds the whole text once it has the focus, which depends on the window system.
    // The box's own copy is checked in any case.
    if (b.EditorHasFocus())
    {
        EXPECT_EQ(b.GetEditor().getText().toStdString(), longText);
    }
}

// Bytes are dropped until the text fits, then three more; a character cut on
// the way goes whole, and no more than that.
TEST_F(EditFixture, AnEllipsizedTextKeepsWholeCharacters)
{
    auto box = Make<TextBox>("textbox", R"(<textbox editable="1" ellipsize="1"/>)");
    TextBox& b = Open(std::move(box));
    // The editor is made as wide as the first part, so the second part has to go. "Größ" has 6
    // bytes, and three fewer end inside the "ö", which goes whole and leaves "Gr". With nothing
    // beyond it, "ab" is shown as it is.
    const struct
    {
        const char* fits;
        const char* beyond;
        const char* shown;
    } cases[] = {
        {"abcdef", "gh", "abc..."}, {"Größ", "e", "Gr..."}, {"éééé", "bbbb", "éé..."},
        {"abéé", "é", "ab..."},     {"a𝄞", "bb", "a..."}, // a character of four bytes
        {"ab", "", "ab"},
    };
    for (const auto& c : cases)
    {
        const juce::Font font = b.GetEditor().getFont();
        // Rounded up, so that the first part is not a fraction of a pixel too wide for the editor.
        const int width = static_cast<int>(std::ceil(font.getStringWidthFloat(juce::String::fromUTF8(c.fits))));
        b.GetEditor().setSize(width, b.GetEditor().getHeight());
        const std::string text = std::string(c.fits) + c.beyond;
        // Set after the size, because the cut is made for the width the editor has at that moment.
        b.SetText(text);
        EXPECT_EQ(b.GetEditor().getText().toStdString(), c.shown) << text;
        EXPECT_EQ(b.mIsEllipsized, *c.beyond != '\0') << text;
    }
}

// The caret goes to the start of its own line, not of the whole text.
TEST_F(EditFixture, SetTextAndADoubleClickStartAtTheCaretsLine)
{
    auto box = Make<TextBox>("textbox", R"(<textbox editable="1" multiline="1" immediate-text-update="0"/>)");
    TextBox& b = Open(std::move(box));
    juce::TextEditor& editor = b.GetEditor();
    editor.setSize(150, 60);
    b.SetText("one\ntwo");
    // Position 6 is inside "two", whose line starts at 4, after the three letters and the line
    // break.
    editor.setCaretPosition(6);
    b.SetText("one\ntwo");
    EXPECT_EQ(editor.getCaretPosition(), 4) << "the start of the second line";
    // With this option on, the double click would select the whole text and hide where the
    // selection starts.
    b.mSelectAllOnOpen = false;
    editor.setCaretPosition(6);
    b.mouseDoubleClick(UI::SmartComponent::MakeSyntheticMouseEvent(&b));
    EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>(4, 7)) << "the caret's line to the end";
}

// ---- Bound text boxes -------------------------------------------------------------------------------------------

TEST_F(EditFixture, ABoundDiscreteBoxWritesInOneGestureAndClamps)
{
    // Item index and shown number differ by the offset of 1, so the first item shows as "1" and
    // the last as "5".
    Items(4, {"1", "2", "3", "4", "5"});
    auto box =
        Make<TextBoxControlled>("textbox", R"(<textbox param="4" data-type="dec" editable="1" discrete-offset="1"/>)");
    TextBox& b = Open(std::move(box));
    EXPECT_EQ(b.GetStoredText(), "1");
    Calls();
    screen.Click(b, {40, 12});
    // 9 less the offset is 8, beyond the last index 4. It is held at 4, written as 4 / 4 = 1 and
    // shown as 4 + 1 = 5.
    Type("9");
    Key(juce::KeyPress::returnKey);
    EXPECT_FLOAT_EQ(Value(4), 1.0f);
    EXPECT_EQ(b.GetStoredText(), "5") << "the entry is replaced by the clamped value";
    const std::vector<std::string> calls = Calls();
    ASSERT_FALSE(calls.empty());
    // Any value is written between the first and the last call, and a single "begin" means the
    // whole edit is one gesture.
    EXPECT_EQ(calls.front(), "begin 4");
    EXPECT_EQ(calls.back(), "end 4");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin 4"), 1);
    // 0.25 of four steps is index 1, shown as 2. The empty list below proves that showing a host's
    // change does not send it back to the host.
    generator.HostSets(4, 0.25f);
    EXPECT_EQ(b.GetStoredText(), "2") << "the host's change shows";
    EXPECT_TRUE(Calls().empty()) << "and is not written back";
}

TEST_F(Fixture, BoundDataBoxesEncodeTheirText)
{
    struct Case
    {
        std::uint32_t param;
        const char* type;
        const char* text;
        std::vector<std::uint8_t> bytes;
        const char* logged;
    };
    // Numbers are stored low byte first: 70000 is 0x11170, and a block of two bytes keeps 0x70 and
    // 0x11 and loses the rest. Text fills the block from the start and the remainder is zero. An
    // empty decimal text writes zeros and logs.
    const std::vector<Case> cases = {
        {9, "hex", "ff", {0xFF, 0, 0, 0}, ""},
        {10, "dec", "70000", {0x70, 0x11}, ""},
        {8, "string", "hello", {'h', 'e', 'l', 'l', 'o', 0, 0, 0}, ""},
        {9,
         "dec",
         "",
         {0, 0, 0, 0},
         "juceveloranlib/src/widgets/TextBox:758 [ Veloran::JuceVeloranLib::TextBoxControlled::EncodeText ] the text "
         "entered in textbox is non decimal : "},
    };
    for (const Case& c : cases)
    {
        auto box = Make<TextBoxControlled>("textbox", std::string(R"(<textbox param=")") + std::to_string(c.param) +
                                                          R"(" data-type=")" + c.type + R"(" editable="1"/>)");
        // A first text makes the block differ from zero, so the bytes checked come from the tested
        // text. The log is opened after it and holds nothing of this step.
        box->SetText("1");
        ChannelLog log("gui");
        box->SetText(c.text);
        EXPECT_EQ(generator.mParams[c.param].mData, c.bytes) << c.type << " " << c.text;
        EXPECT_EQ(log.Count("the text entered in textbox is non"), *c.logged != '\0' ? 1 : 0) << c.type << c.text;
        if (*c.logged != '\0')
        {
            EXPECT_EQ(log.Count(c.logged), 1) << c.type << " " << c.text;
        }
        // Ends the edit. A gesture left open would keep the host waiting for its end.
        box->NotifyEditing(true);
        EXPECT_FALSE(Inside(*box).IsGestureOpen());
    }
    // All eight bytes are used and no zero ends the text, so the reader must stop at the size of
    // the block.
    generator.mParams[8].mData = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    auto full = Make<TextBoxControlled>("textbox", R"(<textbox param="8" data-type="string"/>)");
    EXPECT_EQ(full->GetStoredText(), "abcdefgh") << "a block without a zero byte ends at its size";
    auto updates = RecordTexts(*full, "TextUpdated");
    // The parameter has not changed, yet the signal must still come.
    full->UpdateViewFromModel(8);
    EXPECT_EQ(*updates, std::vector<std::string>{"abcdefgh"}) << "an update without change still reports";
}

// ---- Pictures ------------------------------------------------------------------------------------------------------

TEST_F(Fixture, PicturesOfComboboxesAndTextBoxes)
{
    // The widgets are drawn as children of one board, so a single picture covers them all.
    auto board = std::make_unique<UI::SmartComponent>("board");
    board->setSize(360, 80);
    board->mBackgroundColour = juce::Colour(0xFF1D1F23u);
    board->ResizeDrawables();
    // Gives the widgets the same font and colours, set in code so that the picture does not depend
    // on defaults.
    const auto look = [](UI::SmartComponent& c) {
        c.mFont = InterFont(13.0f);
        c.mBackgroundColour = juce::Colour(0xFF30343Au);
        c.mBorderColour = juce::Colour(0xFF8A8F99u);
        c.mBorder = true;
        c.mBorderThickness = 1.0f;
        c.mBorderResize = false;
        c.SetTextColour(juce::Colour(0xFFE0E0E0u));
    };
    // Puts the parameter on "Square", so both comboboxes show an item other than the first.
    generator.HostSets(1, 1.0f / 3.0f);
    auto plain = Box(R"(param="1")");
    auto glyph = Box(R"(param="1" display-drop-down="1" custom-dropdown-icon="v" drop-down-font="Inter" )"
                     R"(drop-down-color="ff55c1ff")");
    auto text = Make<TextBox>("textbox", R"(<textbox editable="1" empty-text="Search..."/>)");
    auto filled = Make<TextBox>("textbox", R"(<textbox editable="1"/>)");
    const std::pair<UI::SmartComponent*, juce::Rectangle<int>> placed[] = {
        {plain.get(), {10, 10, 160, 24}},
        {glyph.get(), {190, 10, 160, 24}},
        {text.get(), {10, 46, 160, 24}},
        {filled.get(), {190, 46, 160, 24}},
    };
    for (const auto& [component, bounds] : placed)
    {
        // The bounds come first, because the drawables and children are laid out for the size the
        // component has by then.
        component->setBounds(bounds);
        look(*component);
        component->ResizeDrawables();
        component->UpdateAfterChildrenLoading();
        component->UpdateChildrenBounds();
        board->addAndMakeVisible(*component);
    }
    // The other text box stays empty, so the picture also shows the text given for an empty box.
    filled->SetText("Warm Pad");
    EXPECT_TRUE(MatchesGolden(Snapshot(*board), "combobox_textbox"));
    // The board does not own the widgets, which belong to the pointers above, so it lets go of
    // them before they are deleted.
    board->removeAllChildren();
}

// ---- The MIDI assignment list's controller-number cell ------------------------------------------------------------

namespace
{
using MidiManager = MidiTest::RecordingMidiManager;

struct CellFixture : EditFixture
{
    MidiManager manager;
};
} // namespace

TEST_F(CellFixture, ReturnMovesTheAssignmentAndFocusLossDoesNot)
{
    // Parameter 5 starts on controller 10, channel 3, with a range of its own that has to survive
    // the move.
    manager.SetMIDICCAssigned(5, 10, 3, false, true);
    manager.SetMIDIAssignmentRange(0.25f, 0.75f, 10, 3, false);
    TextBox::TextBoxAttributes attributes;
    attributes.mEditable = true;
    attributes.mImmediateTextUpdate = false;
    TextBox& cell = Open(std::make_unique<JVL::MidiAssignementCC>("CC_Selector_5", &manager, 10, 3, attributes));
    auto& cc = dynamic_cast<JVL::MidiAssignementCC&>(cell);
    EXPECT_EQ(cell.GetStoredText(), "10");
    // Drops the calls that set up the assignment, so that the list shows what the cell does.
    manager.mCalls.clear();
    screen.Click(cell, {40, 12});
    Type("20");
    screen.Click(*mOther, {10, 10});
    // This ends the edit as a click elsewhere would, with 20 typed but not confirmed by Return.
    FocusLost(cell);
    EXPECT_TRUE(manager.mCalls.empty()) << "losing the focus applies nothing";
    EXPECT_EQ(cc.mControllerNumber, 10);
    screen.Click(cell, {40, 12});
    // Controller numbers end at 127, so 200 is held there.
    Type("200");
    Key(juce::KeyPress::returnKey);
    // The old assignment is released first, then the new one is made, and the range follows once
    // there is an assignment to hold it.
    EXPECT_EQ(manager.mCalls, (std::vector<std::string>{"assign 5 -1/-1 host", "assign 5 127/3 host", "range 127/3"}));
    EXPECT_EQ(cc.mControllerNumber, 127);
    EXPECT_EQ(cc.mChannel, 3);
    EXPECT_EQ(cell.GetStoredText(), "127") << "the cell shows the number it now has";
    std::int32_t param = -1, mode = 0;
    float min = 0.0f, max = 0.0f;
    bool relative = false;
    manager.GetMIDIAssignment(127, 3, param, min, max, relative, mode, false);
    EXPECT_EQ(param, 5);
    // The tolerance is one step of a controller's 0 to 127 range, which allows for the range being
    // rounded to such steps.
    EXPECT_NEAR(min, 0.25f, 1.0f / 127.0f);
    EXPECT_NEAR(max, 0.75f, 1.0f / 127.0f);
}
