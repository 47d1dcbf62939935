// The Utilities tab and its parameter-name field.
#include "WindowTestSupport.h"
#include "juceveloranlib/src/SoundDesignManager/Window/TabUtils.h"
#include "juceveloranlib/src/SoundDesignManager/Window/TypeaheadEditor.h"

namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
{
// Drives the Utilities tab of an open window by clicks and key presses. A test calls OpenUtilities
// first: it opens the window and sets mUtils, which ChooseOperator dereferences, and Key needs the
// content's peer.
class UtilitiesTest : public WindowTest
{
protected:
    void OpenUtilities()
    {
        OpenWindow();
        // Position 2 must be the Utilities tab. The check of the current tab catches a changed tab
        // order before the content is cast, and the cast gives null if another component stands
        // there.
        Click(*mContent->GetTabs().getTabbedButtonBar().getTabButton(2));
        ASSERT_EQ(Controller().GetCurrentTab(), kTabUtilities);
        mUtils = dynamic_cast<TabUtils*>(mContent->GetTabs().getTabContentComponent(2));
        ASSERT_NE(mUtils, nullptr);
    }
    // Picks an operator as the user does, through the combo box's menu.
    void ChooseOperator(ButtonsTest::MenuRecorder& menus, const std::string& text)
    {
        Click(Inside(*mUtils).GetOperatorCombo());
        ASSERT_TRUE(menus.IsOpen());
        // The recorder keeps the menus of the whole test, so the one just opened is the last.
        // Entries are found by their text and answered by their id, which keeps the tests
        // independent of the ids; an unknown text fails with that text.
        for (const ButtonsTest::MenuEntry& entry : menus.mMenus.back())
            if (entry.mText == text)
                return menus.Answer(entry.mId);
        FAIL() << text;
    }
    // A key as the window hears it, for the component with the focus.
    bool Key(const juce::KeyPress& key) { return mContent->getPeer()->handleKeyPress(key); }
    void Type(juce::Component& target, const std::string& text)
    {
        // Key presses go to the peer, which hands them to the focused component, so the focus has
        // to move before the first one. Each char becomes one press, so the text should be plain
        // ASCII.
        target.grabKeyboardFocus();
        for (const char c : text)
            Key(juce::KeyPress(static_cast<int>(c), {}, static_cast<juce::juce_wchar>(c)));
    }
    TabUtils* mUtils = nullptr;
};

TEST(TypeaheadTest, CandidatesMatchWhateverTheirCase)
{
    const std::vector<std::string> candidates = {"Filter Cutoff", "LFO Rate"};
    // The typed text may stand anywhere in a name: "cut" is found inside "Filter Cutoff". An empty
    // text keeps the whole list in its order.
    EXPECT_EQ(MatchCandidates(candidates, "cut"), std::vector<std::string>{"Filter Cutoff"});
    EXPECT_EQ(MatchCandidates(candidates, "RATE"), std::vector<std::string>{"LFO Rate"});
    EXPECT_EQ(MatchCandidates(candidates, ""), candidates);
    EXPECT_EQ(MatchCandidates(candidates, "x"), std::vector<std::string>{});
}

TEST(TypeaheadTest, ComparisonsAndValues)
{
    // The two-character operators stand beside their one-character beginnings, so "<=" read as "<"
    // would fail here.
    const std::vector<std::pair<std::string, ParameterComparison>> operators = {
        {"==", kEqual}, {"<=", kAtMost}, {">=", kAtLeast}, {"<", kBelow}, {">", kAbove}, {"!=", kDiffers}};
    for (const auto& [text, code] : operators)
        EXPECT_EQ(ComparisonOfOperator(text), code) << text;
    EXPECT_FALSE(ComparisonOfOperator("=").has_value());
    float value = 0.0f;
    EXPECT_TRUE(ParseWholeFloat("1e-3", value));
    EXPECT_FLOAT_EQ(value, 0.001f);
    // The number has to take up the whole text: an exponent as in "1e-3" is accepted, while a
    // trailing letter or even a trailing space is refused.
    for (const std::string bad : {"", "1x", "abc", "0.5 "})
        EXPECT_FALSE(ParseWholeFloat(bad, value)) << bad;
}

TEST_F(UtilitiesTest, TheOperatorSwitchesBetweenGetAndSet)
{
    ButtonsTest::MenuRecorder menus;
    OpenUtilities();
    juce::TextEditor& value = Inside(*mUtils).GetValueEditor();
    EXPECT_EQ(Inside(*mUtils).GetGetButton().getButtonText(), "GET");
    ChooseOperator(menus, "New");
    EXPECT_EQ(Inside(*mUtils).GetGetButton().getButtonText(), "SET");
    Type(value, "abc");
    EXPECT_EQ(value.getText(), "abc");
    // The operator decides what the value field accepts: "New" let the letters "abc" through, a
    // comparison lets only a number through. The field is emptied before typing so that the
    // earlier letters cannot mix with the result.
    ChooseOperator(menus, "<");
    EXPECT_EQ(Inside(*mUtils).GetGetButton().getButtonText(), "GET");
    value.clear();
    Type(value, "a0.5b");
    // The keys arrive one by one: 'a' is dropped, '0', '.' and '5' stay, 'b' is dropped.
    EXPECT_EQ(value.getText(), "0.5");
}

TEST_F(UtilitiesTest, GetWithoutANumberIsAWrongValueAndStartsNothing)
{
    OpenUtilities();
    // Nothing was typed, so the value field is still empty. The idle controller afterwards shows
    // that the click was refused before a task began.
    Click(Inside(*mUtils).GetGetButton());
    EXPECT_EQ(Controller().GetStatus().mText, "Wrong value");
    EXPECT_EQ(Controller().GetStatus().mKind, kStatusError);
    EXPECT_TRUE(Controller().IsIdle());
}

TEST_F(UtilitiesTest, CheckTellsWhetherThePresetsShareOneInstrumentAndFillsTheParameterField)
{
    ButtonsTest::MenuRecorder menus;
    Write(MakeValidPreset("Soft Pad", "Warm Pack"));
    Write(MakeValidPreset("Deep Pad", "Warm Pack"));
    OpenUtilities();
    // Without a passed check the field offers only the hint, once per click.
    TypeaheadEditor& field = Inside(*mUtils).GetParameterField();
    Click(field.GetEditor());
    Click(field.GetEditor());
    EXPECT_EQ(Inside(field).GetCandidates(),
              (std::vector<std::string>{TypeaheadEditor::kHint, TypeaheadEditor::kHint}));
    EXPECT_EQ(Controller().GetStatus().mText, TypeaheadEditor::kHint);

    // Choosing a pack starts a task, so the test waits for it before Check is clicked.
    ChoosePack(menus, "Warm Pack");
    ASSERT_TRUE(WaitForIdle());
    Click(Inside(*mUtils).GetCheckButton());
    EXPECT_EQ(Controller().GetStatus().mText, "All presets shared the same instrument");
    ASSERT_TRUE(Controller().IsSameInstrument());

    // The instrument's own names in its order, not the current preset's keys.
    std::vector<std::string> names;
    // These 40 names and "Filter Cutoff" make 41 candidates, more than the popup shows at once, so
    // its height is expected to stop at kMaxRows rows. The name with the lowest id comes last, so
    // a list sorted by id would not match.
    for (std::uint32_t id = 100; id < 140; ++id)
        mManager.mParams.emplace_back(id, "Param " + std::to_string(id));
    mManager.mParams.emplace_back(7u, "Filter Cutoff");
    for (const auto& param : mManager.mParams)
        names.push_back(param.second);
    // Both keys exist only in the current preset. If the field took its names from there, they
    // would turn up among the candidates.
    mManager.mCurrent.mStringValues["__Macro1_Name"] = "Brightness";
    mManager.mCurrent.mFloatValues["Stored Only"] = 0.25f;
    // Emptied so that the record holds only what the next click asks for, which has to be a single
    // request for part 1.
    mManager.mListedParts.clear();
    Click(field.GetEditor());
    EXPECT_EQ(mManager.mListedParts, std::vector<std::uint32_t>{1u});
    EXPECT_EQ(Inside(field).GetCandidates(), names);
    ASSERT_NE(Inside(field).GetPopup(), nullptr);
    EXPECT_EQ(Inside(field).GetPopup()->getHeight(),
              Inside(field).GetPopup()->GetList().getRowHeight() * TypeaheadEditor::kMaxRows);
    Type(field.GetEditor(), "cut");
    // The suggestions are pumped for instead of read at once, as they may follow the typing with a
    // delay. Only "Filter Cutoff" contains "cut", so one suggestion marks the narrowed list.
    ComponentsTest::Pump(2000, [&field] { return Inside(field).GetSuggestions().size() == 1u; });
    EXPECT_EQ(Inside(field).GetSuggestions(), std::vector<std::string>{"Filter Cutoff"});

    // Down moves into the list; a letter there types into the field again.
    ASSERT_TRUE(Key(juce::KeyPress(juce::KeyPress::downKey)));
    ASSERT_NE(Inside(field).GetPopup(), nullptr);
    EXPECT_TRUE(Inside(field).GetPopup()->GetList().hasKeyboardFocus(true));
    EXPECT_EQ(Inside(field).GetPopup()->GetList().getSelectedRow(), 0);
    Key(juce::KeyPress('o', {}, 'o'));
    EXPECT_TRUE(field.GetEditor().hasKeyboardFocus(true));
    ComponentsTest::Pump(2000, [&field] { return Inside(field).GetSuggestions().size() == 1u; });
    EXPECT_EQ(field.GetEditor().getText(), "cuto");
    // Return in the list takes the name.
    ASSERT_TRUE(Key(juce::KeyPress(juce::KeyPress::downKey)));
    Key(juce::KeyPress(juce::KeyPress::returnKey));
    ComponentsTest::Pump(2000, [&field] { return Inside(field).GetPopup() == nullptr; });
    EXPECT_EQ(field.GetEditor().getText(), "Filter Cutoff");
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing

namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
{
TEST_F(UtilitiesTest, BulkEditsRunAsTasksWithTheValuesOfTheClick)
{
    ButtonsTest::MenuRecorder menus;
    // A copy of the id is kept to work out where the file has to be after the rename.
    PresetDataId soft = MakeValidPreset("Soft Pad", "Warm Pack").mId;
    const std::string softPath = Write(MakeValidPreset("Soft Pad", "Warm Pack"));
    Write(MakeValidPreset("Deep Pad", "Warm Pack"));
    OpenUtilities();
    ChoosePack(menus, "Warm Pack");
    ASSERT_TRUE(WaitForIdle());

    // A prefix added to every name; the files follow the names.
    Type(Inside(*mUtils).GetAffixEditor(), "New ");
    Click(Inside(*mUtils).GetAffixButton());
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(Controller().GetStatus().mText, "Affix Changed");
    EXPECT_FALSE(Exists(softPath));
    // The path follows from the id, so changing the name in the copy gives the expected new path.
    soft.mName = "New Soft Pad";
    EXPECT_TRUE(Exists(PresetPath(soft))) << PresetPath(soft);

    // Removed again, wherever it stands.
    Click(Inside(*mUtils).GetAddCombo());
    ASSERT_TRUE(menus.IsOpen());
    menus.Answer(2);
    // The affix field still holds "New ", so the same text is now taken away and the preset
    // returns to its first path.
    Click(Inside(*mUtils).GetAffixButton());
    ASSERT_TRUE(WaitForIdle());
    EXPECT_TRUE(Exists(softPath));

    // A conversion without its name tells so.
    Click(Inside(*mUtils).GetToVariationButton());
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(Controller().GetStatus().mText, "Variation is empty.");
    EXPECT_EQ(Controller().GetStatus().mKind, kStatusError);
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
