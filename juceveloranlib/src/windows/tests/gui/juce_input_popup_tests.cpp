// The progress, text-input and combobox pop-ups from GUI XML: their buttons,
// the Return and Escape keys and clicks beside them, through the window.

#include "WindowsTestSupport.h"
#include "juceveloranlib/src/windows/InputPopups.h"
#include "juceveloranlib/src/windows/tests/gui/Inside.h"

using namespace WindowsTest;
using JVL::BrowserComboboxMessagePopup;
using JVL::ProgressBarPopup;
using JVL::TextInputPopup;
using Veloran::Inside;

namespace
{
// The leading space lets this be appended directly after the closing quote of another attribute.
const std::string kFont = R"( font="Inter-Regular.ttf" fontsize="14" text-color="FFE0E0E0")";

// A pop-up element of the given kind with its title, message, two buttons and its own part.
std::string Popup(const std::string& element, const std::string& name, const std::string& part,
                  const std::string& attributes = std::string())
{
    // The title, message and button elements take the pop-up's own title as a prefix, for example
    // "Rename TextInputPopup Buttons 1". Changing one of these suffixes separates the element from
    // the pop-up that looks for it.
    std::string xml = "<" + element + " title=\"" + name +
                      "\" x=\"50\" y=\"50\" w=\"300\" h=\"170\" bg-color=\"FF2A2D33\" " + attributes + ">\n";
    xml +=
        "<label title=\"" + name + " Title\" x=\"0\" y=\"0\" w=\"300\" h=\"30\" bg-color=\"FF3A3F47\"" + kFont + "/>\n";
    xml += "<label title=\"" + name + " Message\" x=\"10\" y=\"40\" w=\"280\" h=\"40\" text-justify=\"9\"" + kFont +
           "/>\n";
    xml += part + "\n";
    // The two buttons cover x from 210 to 290 and from 120 to 200, so a click at the centre of one
    // cannot hit the other.
    xml += "<button title=\"" + name + " Buttons 1\" x=\"210\" y=\"130\" w=\"80\" h=\"30\" bg-color=\"FF55C1FF\"" +
           kFont + "/>\n";
    xml += "<button title=\"" + name + " Buttons 2\" x=\"120\" y=\"130\" w=\"80\" h=\"30\" bg-color=\"FF5E5E62\"" +
           kFont + "/>\n";
    return xml + "</" + element + ">\n";
}

// The panel fills the 400 x 300 root, while the pop-up covers 300 x 170 from (50, 50). This leaves
// room around the pop-up for the clicks beside it.
std::string Panel(const std::string& inside)
{
    return R"(<smartcomponent title="Panel" x="0" y="0" w="400" h="300" bg-color="FF30343A">)" + inside +
           "</smartcomponent>";
}

// This uses kFont while it is being initialised, so kFont has to stay above it in this file. The
// title does not include the word in front of "TextInputPopup", so the same entry serves a pop-up
// named "Rename TextInputPopup".
const std::string kTextEntry =
    R"(<textbox title="TextInputPopup Text Entry" x="10" y="90" w="280" h="28" bg-color="FF111015" text-justify="33")" +
    kFont + "/>";
const std::string kCombobox =
    R"(<browsercombobox title="BrowserComboboxMessagePopup Save Pack Selector" x="10" y="90" w="280" h="28" bg-color="FF111015"/>)";
} // namespace

TEST(ProgressBarPopup, CancelMarksItCancelledAndLeavesItOpen)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(
        Panel(Popup("progressbar-popup", "Download ProgressBarPopup",
                    R"(<progressbar title="Download ProgressBarPopup ProgressBar" x="10" y="90" w="280" h="10"/>)"))))
        << editor.mBuilder->GetLastError();
    auto* popup = editor.Find<ProgressBarPopup>("Download ProgressBarPopup");
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetProgressBar(), nullptr);
    int cancels = 0;
    popup->SetCancelCallback([&] { ++cancels; });
    popup->Show();
    // The XML gives the button no text. The pop-up supplies "Cancel" itself, and this is checked
    // once it has been shown.
    EXPECT_EQ(popup->GetButton(0)->GetText(), "Cancel");
    EXPECT_TRUE(popup->GetButton(0)->isVisible());
    editor.Click(*popup->GetButton(0));
    EXPECT_TRUE(popup->IsCancelled());
    EXPECT_EQ(cancels, 1);
    // Cancelling only raises the flag and runs the callback. The pop-up stays open until someone
    // calls Hide, and hiding does not clear the flag.
    EXPECT_TRUE(Inside<JVL::ZTopLevelComponent>(*popup).IsOpen());
    popup->Hide();
    EXPECT_TRUE(popup->IsCancelled());
}

TEST(TextInputPopup, OkTrimsReturnDoesNotAndTheCallbackDecides)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(Panel(Popup("text-input-popup", "Rename TextInputPopup", kTextEntry))))
        << editor.mBuilder->GetLastError();
    auto* popup = editor.Find<TextInputPopup>("Rename TextInputPopup");
    ASSERT_NE(popup, nullptr);
    auto* box = dynamic_cast<TestTextBox*>(popup->GetTextBox());
    ASSERT_NE(box, nullptr);
    std::vector<std::string> asked;
    bool accept = false;
    // The callback records each text it is asked about and answers with accept. While accept is
    // false, the pop-up must stay open after both Ok and Return.
    popup->SetValidateCallback([&](const std::string& text) {
        asked.push_back(text);
        return accept;
    });
    popup->SetTitle("Rename");
    // The two spaces at each end tell the two ways of confirming apart, since only one of them
    // strips the spaces.
    box->SetEntryText("  My Tag  ");
    popup->Show();
    // Half a second later the text box takes the focus, the caret at its end.
    popup->timerCallback();
    // The timer callback was called by hand, so the test does not have to wait for the real timer.
    EXPECT_TRUE(box->mActive);
    EXPECT_TRUE(box->mCaretAtEnd);
    EXPECT_EQ(editor.Focused(), box);
    editor.Click(*popup->GetButton(0));
    EXPECT_TRUE(Inside<JVL::ZTopLevelComponent>(*popup).IsOpen());
    // Back in the text box, Return.
    editor.Focus(*box);
    editor.Key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(Inside<JVL::ZTopLevelComponent>(*popup).IsOpen());
    // Ok asked first, with the spaces trimmed, and Return asked second, with the text exactly as
    // typed. The order of the entries follows the order of the two actions above.
    EXPECT_EQ(asked, (std::vector<std::string>{"My Tag", "  My Tag  "}));
    // A click on the text box is its own.
    editor.Click(*box);
    EXPECT_TRUE(Inside<JVL::ZTopLevelComponent>(*popup).IsOpen());
    // The answer is now yes, so the same Return key that was refused before closes the pop-up.
    // Closing also makes the text box inactive again.
    accept = true;
    editor.Focus(*box);
    editor.Key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(box->mActive);
}

TEST(TextInputPopup, AskNamePutsTheOpenersIconOnATitleButton)
{
    std::string xml = Popup("text-input-popup", "Rename TextInputPopup", kTextEntry);
    const std::string label = "<label title=\"Rename TextInputPopup Title\"";
    // Only the opening of the tag is swapped. The element closes itself, so no end tag has to
    // change, and its position, colours and font stay as Popup wrote them. If Popup named the
    // title differently, find would fail and replace would throw.
    xml.replace(xml.find(label), label.size(), "<button title=\"Rename TextInputPopup Title\"");
    Editor editor;
    ASSERT_TRUE(editor.Build(Panel(xml))) << editor.mBuilder->GetLastError();
    auto* popup = editor.Find<TextInputPopup>("Rename TextInputPopup");
    auto* title = dynamic_cast<TestButton*>(popup->GetTitleComponent());
    ASSERT_NE(title, nullptr);
    int cancels = 0;
    // This callback belongs to an earlier use of the same pop-up. AskName has to displace it, and
    // the count at the end shows whether it did.
    popup->SetCancelCallback([&] { ++cancels; });
    constexpr juce::juce_wchar kGlyph = 0xE001;
    // The validator refuses every name, so pressing Ok cannot close the pop-up. The test can then
    // go on to press the second button of the same opening.
    popup->AskName(
        "Rename", kGlyph, "Old", 20, [](const std::string&) { return false; }, nullptr);
    // The icon reaches the button as UTF-8. The code point U+E001 becomes the three bytes EE 80
    // 81.
    EXPECT_EQ(title->mIcon, juce::String::charToString(kGlyph).toStdString());
    EXPECT_EQ(popup->GetButton(0)->GetText(), "Ok");
    editor.Click(*popup->GetButton(0));
    EXPECT_TRUE(Inside<JVL::ZTopLevelComponent>(*popup).IsOpen()) << "a refused name keeps it open";
    EXPECT_EQ(popup->GetButton(0)->GetText(), "Ok");
    // The earlier use's cancel callback does not run for this one.
    editor.Click(*popup->GetButton(1));
    EXPECT_EQ(cancels, 0);
}

TEST(TextInputPopup, CancelCallbackAndClicksBeside)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(Panel(Popup("text-input-popup", "Rename TextInputPopup", kTextEntry))))
        << editor.mBuilder->GetLastError();
    auto* popup = editor.Find<TextInputPopup>("Rename TextInputPopup");
    int cancels = 0;
    popup->SetCancelCallback([&] { ++cancels; });
    popup->Show();
    EXPECT_EQ(popup->GetButton(1)->GetText(), "Cancel");
    editor.Click(*popup->GetButton(1));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(popup->isVisible());
    // The callback is removed before the next opening, so closing has to work without one, and the
    // count stays at 1.
    popup->SetCancelCallback(nullptr);
    popup->Show();
    editor.Click(Inside<JVL::ZTopLevelComponent>(*popup).GetTransparentPanel(), {5, 5});
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(cancels, 1);
}

TEST(ComboboxPopup, ValuesDefaultsAndKeys)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(Panel(Popup("combobox-popup", "BrowserComboboxMessagePopup", kCombobox))))
        << editor.mBuilder->GetLastError();
    auto* popup = editor.Find<BrowserComboboxMessagePopup>("BrowserComboboxMessagePopup");
    ASSERT_NE(popup, nullptr);
    // The exact set of flags is fixed here: 26 is 16 + 8 + 2. Adding or dropping one behaviour
    // changes the sum and fails the test.
    EXPECT_EQ(Inside<Veloran::JuceVeloranLib::ZTopLevelComponent>(*popup).GetBehaviourFlags(), 26);
    auto* combobox = dynamic_cast<TestCombobox*>(popup->GetCombobox());
    ASSERT_NE(combobox, nullptr);
    TestTextBox& box = *combobox->mTextBox;
    // A TestTextBox starts with a limit of 1000, so finding 32 shows that the pop-up has set its
    // own restrictions on the combobox's text box.
    EXPECT_EQ(box.mMaximumLength, 32);
    std::vector<std::string> values;
    // Each confirmed value is collected, and the whole list is compared only at the end. A value
    // passed on by a closing that should be silent would therefore show up as an extra entry.
    popup->SetValueCallback([&](const std::string& value) { values.push_back(value); });

    // Confirmed empty: the default value (empty when none was set).
    popup->Show();
    editor.Click(*popup->GetButton(0));
    EXPECT_FALSE(popup->isVisible());
    popup->SetDefaultValue("User Pack");
    popup->Show();
    editor.Key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_FALSE(popup->isVisible());

    // Clicks beside it, on the combobox or its text box never close it.
    popup->Show();
    popup->timerCallback();
    // This is the same click that closes a TextInputPopup, but here it must have no effect.
    editor.Click(Inside<JVL::ZTopLevelComponent>(*popup).GetTransparentPanel(), {5, 5});
    editor.Click(box);
    EXPECT_TRUE(Inside<JVL::ZTopLevelComponent>(*popup).IsOpen());
    editor.Focus(box);
    // Each character is sent as its own key press, with the character as the key's text. The slash
    // is not among the allowed characters, so the seven typed characters leave six in the box.
    for (const char c : std::string("My/Pack"))
        editor.Key(juce::KeyPress(0, {}, static_cast<juce::juce_wchar>(c)));
    EXPECT_EQ(box.GetEntryText(), "MyPack");
    editor.Key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_FALSE(popup->isVisible());

    // Escape closes it (its flags say so); Cancel passes nothing on.
    popup->Show();
    editor.Key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(popup->isVisible());
    popup->Show();
    editor.Click(*popup->GetButton(1));
    EXPECT_FALSE(popup->isVisible());
    // Three confirmations give three values: the empty text, the default and the typed name.
    // Escape and Cancel have added nothing.
    EXPECT_EQ(values, (std::vector<std::string>{"", "User Pack", "MyPack"}));
}

TEST(InputPopups, MissingPartsFailToLoad)
{
    struct Case
    {
        std::string xml;
        std::string message;
    };
    // The first three cases leave out the one part that their kind of pop-up needs. The fourth has
    // its text box but a title without the required ending, so only the title can be the reason
    // for its failure.
    const std::vector<Case> cases = {
        {Popup("progressbar-popup", "Download ProgressBarPopup", ""),
         "Missing mandatory ProgressBar in ProgressBarPopup"},
        {Popup("text-input-popup", "Rename TextInputPopup", ""), "Missing mandatory TextBox in TextInputPopup"},
        {Popup("combobox-popup", "BrowserComboboxMessagePopup", ""),
         "Missing mandatory BrowserCombobox in BrowserComboboxMessagePopup"},
        {Popup("text-input-popup", "Rename", kTextEntry),
         "Popup title must have the format \"<some optional string> TextInputPopup\""},
    };
    for (const Case& c : cases)
    {
        Editor editor;
        // A missing part makes the whole build fail, with the message left in the builder. Each
        // case has its own editor, so no error from the case before can satisfy the search.
        EXPECT_FALSE(editor.Build(Panel(c.xml)));
        EXPECT_NE(editor.mBuilder->GetLastError().find(c.message), std::string::npos)
            << editor.mBuilder->GetLastError();
    }
}

TEST(InputPopups, Picture)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(Panel(Popup("text-input-popup", "Rename TextInputPopup", kTextEntry))))
        << editor.mBuilder->GetLastError();
    auto* popup = editor.Find<TextInputPopup>("Rename TextInputPopup");
    popup->SetTitle("Rename playlist");
    popup->SetMessage("Choose a new name for the playlist.");
    dynamic_cast<TestTextBox*>(popup->GetTextBox())->SetEntryText("Evening set");
    // The test calls neither timerCallback nor Pump before the snapshot, so the picture does not
    // depend on how long the pop-up has been open.
    popup->Show();
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(editor.mRoot), "text_input_popup"));
}
