// The family's widgets as the other families use them: the exclusive values
// action greys items of real comboboxes, the help hides on a click on a
// combobox, and the pop-ups take real buttons and text boxes as their parts.

#include "ButtonsTestSupport.h"
#include "juceveloranlib/src/actions/ActionFactory.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/Combobox.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "juceveloranlib/src/buttons/tests/Inside.h"
#include "juceveloranlib/src/widgetbases/TooltipManagers.h"
#include "juceveloranlib/src/windows/InputPopups.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/windows/WindowFactory.h"
#include "juceveloranlib/src/windows/tests/gui/Inside.h"

using namespace ButtonsTest;
using JVL::Combobox;
using Veloran::Inside;

namespace
{
const std::string kFont = R"( font="Inter-Regular.ttf" fontsize="14" text-color="FFE0E0E0")";

// The family's rows, the windows' and the actions', over the in-memory
// instrument; the root view in a window on the screen.
struct Editor : testing::Test
{
    Editor()
    {
        // Both parameters have the same four items, so item i stands at i / 3: "LFO" at 1/3,
        // "Wheel" at 2/3 and "Env" at 1. The value 0 they start with is "None".
        for (std::uint32_t id : {1u, 2u})
        {
            generator.mParams[id] = MakeParam("source" + std::to_string(id), 0.0f, 0.0f, 4);
            generator.mParams[id].mItemTexts = {"None", "LFO", "Wheel", "Env"};
        }
        builder.AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        builder.AddWidgetFactoryRows(JVL::GetWindowFactoryRows());
        builder.AddActionFactoryRows(JVL::GetActionFactoryRows());
    }
    // Runs before the members go, so the window is closed and the root emptied while the builder
    // is still there.
    ~Editor() override
    {
        screen.Close();
        root.ClearSmartChildren();
    }
    void Build(const std::string& components, const std::string& actions = std::string())
    {
        // Without actions the document still holds an empty actions element.
        const std::string path =
            ScratchFile("interfaces.xml", R"(<rootnode><components x="0" y="0" w="400" h="300">)" + components +
                                              "</components><actions>" + actions + "</actions></rootnode>");
        // On a failed build the ASSERT returns from this helper before the window is shown. The
        // test then goes on, and Find throws for the component it misses.
        ASSERT_TRUE(builder.BuildUI(path)) << builder.GetLastError();
        screen.Show(root, 400, 300);
    }
    template <class T>
    T& Find(const std::string& name)
    {
        auto* found = dynamic_cast<T*>(builder.FindComponent(name));
        if (found == nullptr)
            throw std::runtime_error("no " + name);
        return *found;
    }

    MemoryGenerator generator;
    UI::ViewComp root;
    MemoryBuilder builder{&root, generator};
    Screen screen;
};

// Builds the menu without opening it. The header is skipped, so position i of the result is item i
// of the parameter.
std::vector<bool> EnabledEntries(Combobox& box)
{
    std::vector<bool> enabled;
    for (const MenuEntry& entry : Entries(box.BuildMenu()))
        if (!entry.mHeader)
            enabled.push_back(entry.mEnabled);
    return enabled;
}

// A tooltip window that records what the manager asks of it.
class TipWindow : public juce::Component, public JVL::ITooltipWindow
{
public:
    // Neither method changes the window's own visibility, so a test can tell what the manager does
    // to it by itself.
    void ShowTooltipText(juce::Component& target, const std::string& text) override
    {
        mCalls.push_back("show " + target.getName().toStdString() + " " + text);
    }
    void HideTooltipAfter(int delayMs) override { mCalls.push_back("hide " + std::to_string(delayMs)); }
    std::vector<std::string> mCalls;
};
} // namespace

TEST_F(Editor, TheExclusiveValuesActionGreysWhatTheOtherComboboxHolds)
{
    // Both comboboxes start on item 0, "None". The non-excl-values attribute exempts that index,
    // so both may hold it at once.
    Build(R"(<combobox title="Source A" x="10" y="10" w="120" h="24" param="1"/>
             <combobox title="Source B" x="10" y="50" w="120" h="24" param="2"/>)",
          R"(<exclusive_combobox title="Sources" non-excl-values="0">
               <multiple_params param="1"/><multiple_params param="2"/>
               <combobox title="Source A"/><combobox title="Source B"/></exclusive_combobox>)");
    auto& a = Find<Combobox>("Source A");
    auto& b = Find<Combobox>("Source B");
    EXPECT_EQ(a.GetNbItems(), 4);
    MenuRecorder menus;
    // The user gives "Wheel" to the first source.
    screen.Click(a, {20, 12});
    ASSERT_TRUE(menus.IsOpen());
    // Entry 0 is the header, so entry 3 is item 2, "Wheel", which is written as 2/3.
    menus.Choose(menus.mMenus.back()[3].mId); // under the parameter's name
    EXPECT_FLOAT_EQ(generator.mParams[1].mValue, 2.0f / 3.0f);
    // The false stands at index 2, the item the first combobox has just taken. "None" stays
    // enabled because index 0 is exempt.
    EXPECT_EQ(EnabledEntries(b), (std::vector<bool>{true, true, false, true}));
    EXPECT_TRUE(Inside(b).IsItemDisabled(2));
    // The host moves it on: "Wheel" is free again, "Env" is taken.
    generator.HostSets(1, 1.0f);
    EXPECT_EQ(EnabledEntries(b), (std::vector<bool>{true, true, true, false}));
    // "None" is for everyone.
    generator.HostSets(2, 0.0f);
    // Now both hold "None" and "Env" is given back, so neither list has a grey entry left.
    generator.HostSets(1, 0.0f);
    EXPECT_EQ(EnabledEntries(a), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(EnabledEntries(b), (std::vector<bool>{true, true, true, true}));
    // Indices outside the list change nothing.
    b.SetItemDisabled(-1, true);
    b.SetItemDisabled(4, true);
    EXPECT_EQ(EnabledEntries(b), (std::vector<bool>{true, true, true, true}));
}

TEST_F(Editor, AClickOnAComboboxHidesTheHelpAClickElsewhereShowsIt)
{
    Build(R"(<combobox title="Source A" x="10" y="10" w="120" h="24" param="1" tooltip="Modulation source"/>
             <button title="Go" x="10" y="50" w="60" h="24" text="Go" tooltip="Starts"/>)");
    TipWindow window;
    JVL::TextTooltipManager manager(&window);
    auto& box = Find<Combobox>("Source A");
    auto& go = Find<JVL::Button>("Go");
    manager.AddComponent(&box);
    manager.AddComponent(&go);
    // The manager hears the components' clicks as their listener.
    manager.OnClick(&go, UI::SmartComponent::MakeSyntheticMouseEvent(&go));
    ASSERT_EQ(window.mCalls, std::vector<std::string>{"show Go Starts"});
    // The recording window does not show itself on a "show" call, so the test makes it visible.
    // Otherwise the check that it is hidden would prove nothing.
    window.setVisible(true);
    manager.OnClick(&box, UI::SmartComponent::MakeSyntheticMouseEvent(&box));
    // The list still begins with the earlier "show", so the newest entry is read.
    EXPECT_EQ(window.mCalls.back(), "hide 50");
    EXPECT_FALSE(window.isVisible()) << "the help would cover the menu";
}

TEST_F(Editor, TheMessagePopupTicksARealCheckboxAndShowsItsTitleIcon)
{
    Build(R"(<message-popup title="MessagePopup" x="50" y="50" w="300" h="150" bg-color="FF2A2D33">
      <icon-button title="MessagePopup Title" x="0" y="0" w="300" h="30")" +
          kFont + R"(/>
      <label title="MessagePopup Message" x="10" y="40" w="280" h="40")" +
          kFont + R"(/>
      <button title="MessagePopup Buttons 1" x="210" y="110" w="80" h="30")" +
          kFont + R"(/>
      <button title="MessagePopup Checkbox" x="10" y="90" w="12" h="12" bg-active-color="FF55C1FF"/>
      <label title="MessagePopup Checkbox Text" x="26" y="88" w="200" h="18")" +
          kFont + R"(/>
    </message-popup>)");
    auto& popup = Find<JVL::MessagePopup>("MessagePopup");
    auto& checkbox = Find<JVL::Button>("MessagePopup Checkbox");
    int remembered = 0;
    popup.ShowMessage("Missing sample", "Breath.wav was not found.");
    // The type argument is written out to reach the checkbox call through the interface instead of
    // the concrete pop-up. The callback counts its runs, so the later check can tell one run from
    // two.
    Inside<JVL::IMessagePopup>(popup).SetCheckbox("Do not ask again", [&] { return ++remembered > 0; }, {0});
    // Lets the message loop run before the checkbox is read.
    Pump(100);
    EXPECT_TRUE(checkbox.IsToggle());
    // The user ticks the box, then Ok.
    checkbox.SetToggleState(true);
    // Reports the click on button 0 to the pop-up directly, without a mouse event.
    popup.OnComponentClicked(popup.GetButton(0));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(remembered, 1) << "the ticked box's callback runs as the popup closes";
    // The title button takes an icon.
    auto& title = Find<JVL::Button>("MessagePopup Title");
    // The cast makes the call go through the interface the pop-ups use, not through the button's
    // own methods.
    static_cast<JVL::IPopupButton&>(title).SetPopupIconText("!");
    EXPECT_TRUE(Inside(title).GetIcon().mEnabled);
    EXPECT_EQ(Inside(title).GetIcon().mText, "!");
}

TEST_F(Editor, TheTextInputPopupEditsThroughARealTextBox)
{
    // The parts carry the pop-up's title "Rename TextInputPopup" as their prefix, except the text
    // box, whose title has no "Rename".
    Build(R"(<text-input-popup title="Rename TextInputPopup" x="50" y="50" w="300" h="170" bg-color="FF2A2D33">
      <label title="Rename TextInputPopup Title" x="0" y="0" w="300" h="30")" +
          kFont + R"(/>
      <label title="Rename TextInputPopup Message" x="10" y="40" w="280" h="40")" +
          kFont + R"(/>
      <textbox title="TextInputPopup Text Entry" x="10" y="90" w="280" h="28" editable="1")" +
          kFont + R"(/>
      <button title="Rename TextInputPopup Buttons 1" x="210" y="130" w="80" h="30")" +
          kFont + R"(/>
      <button title="Rename TextInputPopup Buttons 2" x="120" y="130" w="80" h="30")" +
          kFont + R"(/>
    </text-input-popup>)");
    auto& popup = Find<JVL::TextInputPopup>("Rename TextInputPopup");
    auto& box = Find<JVL::TextBox>("TextInputPopup Text Entry");
    // The pop-up must have found this very box. Otherwise the later steps would type into one the
    // pop-up does not read.
    ASSERT_EQ(popup.GetTextBox(), &box);
    std::vector<std::string> asked;
    // Accepts any text and keeps what it was asked, so the pop-up can close and the test can see
    // the exact string passed on.
    popup.SetValidateCallback([&](const std::string& text) {
        asked.push_back(text);
        return true;
    });
    static_cast<JVL::IPopupTextEntry&>(box).SetEntryText("Warm Pad");
    popup.Show();
    // The timer's callback is called by hand, so the test need not wait for the timer.
    popup.timerCallback();
    EXPECT_TRUE(box.mEditorOpen) << "the entry is active once the popup is open";
    // The user adds to the name; the typed text is the entry's before any commit.
    box.GetEditor().moveCaretToEnd(false);
    box.GetEditor().insertTextAtCaret(" 2 ");
    EXPECT_EQ(static_cast<JVL::IPopupTextEntry&>(box).GetEntryText(), "Warm Pad 2 ");
    popup.OnClick(popup.GetButton(0), UI::SmartComponent::MakeSyntheticMouseEvent(popup.GetButton(0)));
    // The entry held "Warm Pad 2 " with a space at the end. The validator gets it without that
    // space, while the spaces between the words stay.
    EXPECT_EQ(asked, std::vector<std::string>{"Warm Pad 2"});
    EXPECT_FALSE(popup.isVisible());
    // The restrictions the popups give hold for typing.
    static_cast<JVL::IPopupTextEntry&>(box).SetEntryRestrictions(3, "abc");
    // Emptied first, so all three characters of room are free. The filter comes before the length:
    // "abxcab" becomes "abcab" and then "abc", while cutting first would leave "ab".
    box.GetEditor().setText("");
    box.GetEditor().insertTextAtCaret("abxcab");
    EXPECT_EQ(box.GetEditor().getText().toStdString(), "abc");
}
