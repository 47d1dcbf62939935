// Top-level components and message pop-ups built from GUI XML, opened,
// clicked and closed through the window as a user would.

#include "WindowsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/Inside.h"
#include "juceveloranlib/src/windows/AboutPanel.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/windows/TopLevelComponent.h"
#include "juceveloranlib/src/windows/tests/gui/Inside.h"

using namespace WindowsTest;
using JVL::MessagePopup;
using JVL::ZTopLevelComponent;
using Veloran::Inside;

namespace
{
// It starts with a space, so it can be appended straight after another attribute's closing quote
// without running the two together.
const std::string kFont = R"( font="Inter-Regular.ttf" fontsize="14" text-color="FFE0E0E0")";

// Returns one message-popup element whose children carry the pop-up's own title plus a fixed
// suffix, such as " Title", " Message" or " Buttons 1". The pop-up finds its parts by these
// titles, so a changed suffix makes a part go missing. The sizes matter to the layout tests: the
// message takes 50 of the 150 pixels in height, which leaves 100 for the rest, and the button row
// starts at 110, 40 above the bottom edge.
std::string Popup(const std::string& name, const std::string& attributes, bool allButtons = true)
{
    std::string xml = "<message-popup title=\"" + name +
                      "\" x=\"50\" y=\"50\" w=\"300\" h=\"150\" bg-color=\"FF2A2D33\" " + attributes + ">\n";
    xml +=
        "<label title=\"" + name + " Title\" x=\"0\" y=\"0\" w=\"300\" h=\"30\" bg-color=\"FF3A3F47\"" + kFont + "/>\n";
    xml += "<label title=\"" + name + " Message\" x=\"10\" y=\"40\" w=\"280\" h=\"50\" text-justify=\"9\"" + kFont +
           "/>\n";
    xml += "<button title=\"" + name + " Buttons 1\" x=\"210\" y=\"110\" w=\"80\" h=\"30\" bg-color=\"FF55C1FF\"" +
           kFont + "/>\n";
    // With allButtons false the middle button is left out, and GetButton(1) then gives null. The
    // titles count from 1 and the indexes from 0, so " Buttons 3" is still GetButton(2) and does
    // not move up into the gap.
    if (allButtons)
        xml += "<button title=\"" + name + " Buttons 2\" x=\"120\" y=\"110\" w=\"80\" h=\"30\" bg-color=\"FF4CAF50\"" +
               kFont + "/>\n";
    xml += "<button title=\"" + name + " Buttons 3\" x=\"30\" y=\"110\" w=\"80\" h=\"30\" bg-color=\"FFE57373\"" +
           kFont + "/>\n";
    xml += "<button title=\"" + name + " Checkbox\" x=\"10\" y=\"95\" w=\"12\" h=\"12\" bg-color=\"FFFFFFFF\"/>\n";
    xml += "<label title=\"" + name + " Checkbox Text\" x=\"26\" y=\"92\" w=\"200\" h=\"18\" text-justify=\"33\"" +
           kFont + "/>\n";
    return xml + "</message-popup>\n";
}

// The opening half of a 400 x 300 parent. The element is left open so that a test can put its own
// components inside, and the XML is complete only once kPanelEnd follows. "Behind" serves as the
// reference for placed components and as something else that can hold the focus.
const std::string kPanelStart =
    R"(<smartcomponent title="Panel" x="0" y="0" w="400" h="300" bg-color="FF30343A">
  <button title="Behind" x="10" y="10" w="100" h="24" bg-color="FF5E5E62" text="Behind" font="Inter-Regular.ttf" fontsize="14"/>
)";
const std::string kPanelEnd = "</smartcomponent>\n";
} // namespace

// ---- Top-level component ---------------------------------------------------------------------------------

TEST(TopLevel, PlainOneOpensCentredWithoutDarkeningAndIgnoresClicksAndEscape)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(kPanelStart + R"(<toplevel title="Top" x="0" y="0" w="100" h="80" bg-color="FF202328"/>)" +
                             kPanelEnd))
        << editor.mBuilder->GetLastError();
    auto* top = editor.Find<ZTopLevelComponent>("Top");
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(top->isVisible());
    // No behaviour attribute is given, so this is the default: centring is on, while darkening and
    // both ways of closing are off.
    EXPECT_EQ(Inside(*top).GetBehaviourFlags(), ZTopLevelComponent::kCenterOnOpening);
    // Drawn on the editor's OpenGL pass; a layout paints its texture again.
    EXPECT_TRUE(top->IsOpenGLRendered());
    // A texture has to be present for its dirty areas to be read. They are asserted empty first,
    // so whatever is found after UpdateChildrenBounds was put there by that call.
    top->SetCachedTexture(std::make_unique<UI::OpenGLRenderedSmartComponent::CachedTexture>(*top));
    ASSERT_TRUE(Inside(*Inside<UI::OpenGLRenderedSmartComponent>(*top).GetCachedTexture()).GetDirtyAreas().isEmpty());
    top->UpdateChildrenBounds();
    EXPECT_EQ(Inside(*Inside<UI::OpenGLRenderedSmartComponent>(*top).GetCachedTexture()).GetDirtyAreas().getBounds(),
              top->getLocalBounds());
    top->Show();
    EXPECT_TRUE(Inside(*top).IsOpen());
    // Centred in the 400 x 300 panel: (400 - 100) / 2 = 150 and (300 - 80) / 2 = 110. The x and y
    // of 0 in the XML are overridden.
    EXPECT_EQ(top->getBounds(), juce::Rectangle<int>(150, 110, 100, 80));
    EXPECT_EQ(Inside(*top).GetTransparentPanel().getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
    // An alpha of 0 means that nothing is tinted, yet the transparent panel still covers the whole
    // parent and takes the clicks made beside the component.
    EXPECT_EQ(Inside(Inside(*top).GetTransparentPanel()).GetOverlayColour(), juce::Colour(0x00FFFFFFu));
    EXPECT_EQ(editor.Focused(), top);
    // The point (5, 5) is well clear of the component at (150, 110), so the click lands on the
    // panel around it.
    editor.Click(Inside(*top).GetTransparentPanel(), {5, 5});
    EXPECT_TRUE(Inside(*top).IsOpen());
    // The component already holds the focus here, so the key does reach it and is ignored only
    // because close-on-escape was not asked for.
    editor.Key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(Inside(*top).IsOpen());
    // Made visible by other means, it opens in full at its next layout.
    top->Hide();
    // Visible and open are separate states. setVisible alone changes just the first, and the
    // layout that follows notices the difference and does the rest of the opening, including
    // taking the focus.
    top->setVisible(true);
    ASSERT_FALSE(Inside(*top).IsOpen());
    top->UpdateChildrenBounds();
    EXPECT_TRUE(Inside(*top).IsOpen());
    EXPECT_EQ(editor.Focused(), top);
}

TEST(TopLevel, AttributesAsATable)
{
    struct Case
    {
        std::string attributes;
        // Expected behaviour bits: 1 closes on a click, 2 closes on Escape, 8 darkens the parent
        // and 16 centres on opening. Since 16 is on by default, it is missing only from the row
        // that sets center-on-opening to 0.
        std::uint8_t flags;
        // The colour the component stores, as ARGB. Rows that set no colour, or whose colour is
        // not read, expect the default 0x80000000, a half-transparent black.
        juce::uint32 darkening;
    };
    const std::vector<Case> cases = {
        {R"(darkening-parent="1")", 16 | 8, 0x80000000u},
        {R"(darkening-parent="1" darkening-color="40FF0000")", 16 | 8, 0x40FF0000u},
        // No darkening bit: the colour is not read.
        {R"(darkening-color="40FF0000")", 16, 0x80000000u},
        {R"(close-on-click="1" close-on-escape="1" center-on-opening="0")", 1 | 2, 0x80000000u},
        {R"(predefined-style="closing")", 16 | 2, 0x80000000u},
    };
    for (const Case& c : cases)
    {
        // A new editor for each row, so that no attribute, focus or open component carries over
        // from the row before.
        Editor editor;
        ASSERT_TRUE(editor.Build(
            kPanelStart + "<toplevel title=\"Top\" x=\"0\" y=\"0\" w=\"100\" h=\"80\" " + c.attributes + "/>" +
                kPanelEnd,
            R"(<predefined-styles><predefined-style title="closing" close-on-escape="1"/></predefined-styles>)"))
            << editor.mBuilder->GetLastError();
        auto* top = editor.Find<ZTopLevelComponent>("Top");
        ASSERT_NE(top, nullptr) << c.attributes;
        EXPECT_EQ(Inside(*top).GetBehaviourFlags(), c.flags) << c.attributes;
        EXPECT_EQ(Inside(*top).GetDarkeningColour(), juce::Colour(c.darkening)) << c.attributes;
        top->Show();
        // The stored colour reaches the overlay only when bit 8 is set. The third row has flags
        // 16, so its overlay stays the clear 0x00FFFFFF although the component holds 0x80000000.
        EXPECT_EQ(Inside(Inside(*top).GetTransparentPanel()).GetOverlayColour(),
                  juce::Colour((c.flags & 8) != 0 ? c.darkening : 0x00FFFFFFu))
            << c.attributes;
    }
}

// Both ways of closing are switched on in one component. Each has to hide the component, and
// Escape is also checked to hide the transparent panel, which would otherwise go on covering the
// parent.
TEST(TopLevel, EscapeAndPanelClicksCloseWhenAsked)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(
        kPanelStart + R"(<toplevel title="Top" x="0" y="0" w="100" h="80" close-on-click="1" close-on-escape="1"/>)" +
        kPanelEnd))
        << editor.mBuilder->GetLastError();
    auto* top = editor.Find<ZTopLevelComponent>("Top");
    top->Show();
    // Escape with shift held is used but does not close.
    editor.Key(juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_TRUE(Inside(*top).IsOpen());
    // Called directly to see the return value: true tells JUCE that the key was used, so it is not
    // passed on to the parent components even though nothing closes.
    EXPECT_TRUE(top->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    editor.Key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(top->isVisible());
    EXPECT_FALSE(Inside(*top).GetTransparentPanel().isVisible());
    // Escape has just hidden the component, so it must be opened again for the click to have
    // something to close.
    top->Show();
    editor.Click(Inside(*top).GetTransparentPanel(), {5, 5});
    EXPECT_FALSE(top->isVisible());
}

TEST(TopLevel, ClosingHandsTheFocusBack)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(kPanelStart + R"(<toplevel title="Top" x="0" y="0" w="100" h="80" close-on-escape="1"/>)" +
                             kPanelEnd))
        << editor.mBuilder->GetLastError();
    auto* behind = editor.Find("Behind");
    // JUCE gives a component the keyboard focus only if it wants it, so this has to come before
    // Focus. The assertion below makes sure that there really is a focus to hand back.
    behind->setWantsKeyboardFocus(true);
    editor.Focus(*behind);
    ASSERT_EQ(editor.Focused(), behind);
    auto* top = editor.Find<ZTopLevelComponent>("Top");
    top->Show();
    EXPECT_EQ(editor.Focused(), top);
    editor.Key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(editor.Focused(), behind);
}

TEST(TopLevel, ResizingTheParentRecentresAnOpenOne)
{
    Editor editor;
    ASSERT_TRUE(
        editor.Build(kPanelStart + R"(<toplevel title="Top" x="0" y="0" w="100" h="80" using-scale="1"/>)" + kPanelEnd))
        << editor.mBuilder->GetLastError();
    auto* top = editor.Find<ZTopLevelComponent>("Top");
    auto* panel = editor.Find("Panel");
    top->Show();
    panel->setSize(300, 200);
    // Half of the new 300 x 200 parent less half of the component. The component's current size is
    // used instead of 100 x 80, because using-scale allows the resize to change it. At an
    // unchanged size the result would be (100, 60).
    EXPECT_EQ(top->getPosition(), juce::Point<int>(150 - top->getWidth() / 2, 100 - top->getHeight() / 2));
    EXPECT_EQ(Inside(*top).GetTransparentPanel().getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
}

// The position comes in two copies: the configured one, read from the XML, and the working one in
// mReferencePosition, which callers may change. Hide copies the configured values back, so a
// change lasts for one opening at most.
TEST(TopLevel, ReferencePositionIsRestoredWhenHidden)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(
        kPanelStart +
        R"(<toplevel title="Top" x="0" y="0" w="100" h="80" rf-container-ref="Behind" rf-alignment="BL"/>)" +
        kPanelEnd))
        << editor.mBuilder->GetLastError();
    auto* top = editor.Find<ZTopLevelComponent>("Top");
    ASSERT_NE(top, nullptr);
    // The name in rf-container-ref must have been resolved to a component, or the positions
    // compared below would say nothing about placing by reference.
    ASSERT_NE(Inside(*top).GetConfiguredPosition().mReference, nullptr);
    top->Show();
    const juce::Point<int> first = top->getPosition();
    // Whatever a user of the component did to its working position, closing restores the XML's.
    top->mReferencePosition.mX = 0.5f;
    top->mReferencePosition.mY = 0.5f;
    top->mReferencePosition.mAbsolute = true;
    top->Hide();
    EXPECT_FALSE(top->mReferencePosition.mAbsolute);
    // The name was not changed above. It is checked because the restore must bring back a whole
    // position, still tied to its reference, and not just the three changed values.
    EXPECT_EQ(top->mReferencePosition.mReferenceName, "Behind");
    top->Show();
    EXPECT_EQ(top->getPosition(), first);
}

TEST(TopLevel, AReferencePositionLandsOnWholePixelsByTruncation)
{
    struct Case
    {
        std::string attributes;
        // In the first row 20.75 and 40.75 become 20 and 40, where rounding would give 21 and 41.
        // The offsets also replace the place of "Behind" and are not added to its (10, 10), which
        // would give 30 and 50. In the second row the odd width of 73 is what produces the half
        // pixel.
        juce::Point<int> expected;
    };
    // "Behind" is at (10, 10), 100 x 24, in a 400 x 300 panel.
    const std::vector<Case> cases = {
        {R"(w="100" h="80" rf-x="20.75" rf-y="40.75")", {20, 40}},
        // Centred on the reference: 10 + 50 - 73 / 2 = 23.5; below its top edge: 10.
        {R"(w="73" h="80" rf-alignment="CBI")", {23, 10}},
    };
    for (const Case& c : cases)
    {
        Editor editor;
        ASSERT_TRUE(editor.Build(kPanelStart + R"(<toplevel title="Top" x="0" y="0" rf-container-ref="Behind" )" +
                                 c.attributes + "/>" + kPanelEnd))
            << editor.mBuilder->GetLastError();
        auto* top = editor.Find<ZTopLevelComponent>("Top");
        top->Show();
        EXPECT_EQ(top->getPosition(), c.expected) << c.attributes;
    }
}

// Closed with Escape and opened again, a placed component comes back where it
// first opened; an explicit one keeps its share of a parent resized meanwhile.
TEST(TopLevel, AReopenedComponentComesBackWhereItFirstOpened)
{
    struct Case
    {
        std::string attributes;
        juce::Point<int> first;
        // Where the component must reappear after the panel went from 400 x 300 to 200 x 150 while
        // it was closed. Each coordinate halves, so (20, 40) becomes (10, 20).
        juce::Point<int> inHalfTheParent;
    };
    // "Behind" is at (10, 10), 100 x 24, in a 400 x 300 panel; the panel
    // halved halves it too.
    const std::vector<Case> cases = {
        {R"(rf-x="20" rf-y="40")", {20, 40}, {10, 20}},
        // Inside its bottom-left corner: the top edge on the reference's, the right edge on its right edge.
        {R"(rf-alignment="BL")", {10, 10}, {5, 5}},
    };
    for (const Case& c : cases)
    {
        Editor editor;
        ASSERT_TRUE(editor.Build(kPanelStart +
                                 R"(<toplevel title="Top" x="0" y="0" w="100" h="80" close-on-escape="1" )"
                                 R"(rf-container-ref="Behind" )" +
                                 c.attributes + "/>" + kPanelEnd))
            << editor.mBuilder->GetLastError();
        auto* top = editor.Find<ZTopLevelComponent>("Top");
        top->Show();
        const juce::Point<int> first = top->getPosition();
        // Closing by the key instead of Hide takes the path a user takes. It works because the XML
        // sets close-on-escape and Show has given the component the focus.
        editor.Key(juce::KeyPress(juce::KeyPress::escapeKey));
        ASSERT_FALSE(top->isVisible()) << c.attributes;
        top->Show();
        EXPECT_EQ(top->getPosition(), first) << c.attributes;
        editor.Key(juce::KeyPress(juce::KeyPress::escapeKey));
        // Resized while the component is hidden, so the new place has to be worked out from the
        // new parent size on the next Show and cannot be the remembered pixels.
        editor.Find("Panel")->setSize(200, 150);
        top->Show();
        EXPECT_EQ(top->getPosition(), c.inHalfTheParent) << c.attributes;
    }
}

TEST(TopLevel, Errors)
{
    // Each row makes the whole build fail, for one of three reasons: a reference that names no
    // component, a pop-up title without the required ending, and a pop-up with a proper title but
    // none of its parts.
    struct Case
    {
        std::string components;
        // Looked for as a part of the last error, so the builder may put other text around it.
        std::string message;
    };
    const std::vector<Case> cases = {
        {R"(<toplevel title="Top" x="0" y="0" w="10" h="10" rf-container-ref="Nowhere"/>)",
         "The parent reference component Nowhere has not been found."},
        {Popup("ErrorPopup", ""), "Popup title must have the format \"<some optional string> MessagePopup\""},
        {R"(<message-popup title="Bare MessagePopup" x="0" y="0" w="10" h="10"/>)",
         "Missing mandatory component in IMessagePopup"},
    };
    for (const Case& c : cases)
    {
        Editor editor;
        EXPECT_FALSE(editor.Build(kPanelStart + c.components + kPanelEnd));
        EXPECT_NE(editor.mBuilder->GetLastError().find(c.message), std::string::npos)
            << editor.mBuilder->GetLastError();
    }
}

// ---- Message pop-ups -------------------------------------------------------------------------------------

TEST(MessagePopup, FindsItsPartsAndResetsToOneOkButton)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(kPanelStart + Popup("Error MessagePopup", "") + kPanelEnd))
        << editor.mBuilder->GetLastError();
    auto* popup = editor.Find<MessagePopup>("Error MessagePopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetTitleComponent(), editor.Find("Error MessagePopup Title"));
    // The XML gives the title label no text, so "Info" was written by the pop-up itself when it
    // was set up.
    EXPECT_EQ(popup->GetTitleComponent()->GetText(), "Info");
    // Darkening is the only bit set. Unlike a plain top-level component, a pop-up is not centred
    // on opening and does not ask to be closed by Escape.
    EXPECT_EQ(Inside<Veloran::JuceVeloranLib::ZTopLevelComponent>(*popup).GetBehaviourFlags(),
              ZTopLevelComponent::kDarkeningParent);
    EXPECT_FALSE(popup->isVisible());
    // It follows the editor's scale without being told; its attributes may say otherwise.
    EXPECT_EQ(popup->mResizeMode, ZTopLevelComponent::kResizeModeScale);
    {
        // A " Buttons 2" that is no button takes no entry and is not listened to.
        std::string xml = Popup("Error MessagePopup", "", false);
        // Put in before the closing tag, so that the label becomes a child of the pop-up and
        // carries the exact title under which the middle button is looked for.
        xml.insert(xml.rfind("</message-popup>"),
                   R"(<label title="Error MessagePopup Buttons 2" x="120" y="110" w="80" h="30"/>)");
        // A separate editor keeps the first one and its pop-up alive for the checks at the end of
        // the test.
        Editor plain;
        ASSERT_TRUE(plain.Build(kPanelStart + xml + kPanelEnd)) << plain.mBuilder->GetLastError();
        auto* other = plain.Find<MessagePopup>("Error MessagePopup");
        EXPECT_EQ(other->GetButton(1), nullptr);
        EXPECT_NE(other->GetButton(0), nullptr);
        auto* label = plain.Find("Error MessagePopup Buttons 2");
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->HasListener(other));
        // Setting a button that has no entry is accepted and does nothing. The label with the
        // matching title must keep its own text.
        other->SetButton(
            1, "Later", [] { return true; }, true, true);
        EXPECT_NE(label->GetText(), "Later");
    }
    {
        Editor resizing;
        ASSERT_TRUE(resizing.Build(kPanelStart + Popup("Error MessagePopup", R"(is-resizing="1")") + kPanelEnd))
            << resizing.mBuilder->GetLastError();
        EXPECT_EQ(resizing.Find<MessagePopup>("Error MessagePopup")->mResizeMode,
                  ZTopLevelComponent::kResizeModeResizing);
    }
    // Opened without any setup, so what shows is the state left by Reset: a single "Ok", with the
    // other buttons and the checkbox hidden.
    popup->Show();
    EXPECT_TRUE(popup->GetButton(0)->isVisible());
    EXPECT_EQ(popup->GetButton(0)->GetText(), "Ok");
    EXPECT_FALSE(popup->GetButton(1)->isVisible());
    EXPECT_FALSE(popup->GetButton(2)->isVisible());
    EXPECT_FALSE(Inside<Veloran::JuceVeloranLib::IMessagePopup>(*popup).GetCheckbox()->isVisible());
    EXPECT_EQ(Inside(Inside<JVL::ZTopLevelComponent>(*popup).GetTransparentPanel()).GetOverlayColour(),
              juce::Colour(0x80000000u));
    // The default "Ok" has no callback from the test and still closes the pop-up, together with
    // the panel that darkens the parent.
    editor.Click(*popup->GetButton(0));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(Inside<JVL::ZTopLevelComponent>(*popup).GetTransparentPanel().isVisible());
}

TEST(MessagePopup, ButtonsCallbacksDecideWhetherItCloses)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(kPanelStart + Popup("Ask MessagePopup", "") + kPanelEnd))
        << editor.mBuilder->GetLastError();
    auto* popup = editor.Find<MessagePopup>("Ask MessagePopup");
    std::vector<int> calls;
    // Reset comes first because it goes back to the lone "Ok" button and would undo any settings
    // made before it.
    popup->Reset();
    popup->SetTitle("Question");
    popup->SetMessage("Keep the change?");
    // A click closes the pop-up only if the callback returns true and the last argument is true as
    // well. "Yes" has both and closes. "Not yet" returns false, and "Stay" passes false as its
    // last argument, so each runs its callback and leaves the pop-up open.
    popup->SetButton(
        0, "Yes",
        [&] {
            calls.push_back(0);
            return true;
        },
        true, true);
    popup->SetButton(
        1, "Not yet",
        [&] {
            calls.push_back(1);
            return false;
        },
        true, true);
    popup->SetButton(
        2, "Stay",
        [&] {
            calls.push_back(2);
            return true;
        },
        true, false);
    popup->Show();
    editor.Click(*popup->GetButton(1));
    EXPECT_TRUE(Inside<JVL::ZTopLevelComponent>(*popup).IsOpen());
    editor.Click(*popup->GetButton(2));
    EXPECT_TRUE(Inside<JVL::ZTopLevelComponent>(*popup).IsOpen());
    // A click beside the pop-up closes it unless it is kept open.
    popup->mKeepOpenOnOutsideClick = true;
    // The pop-up starts at (50, 50), so (5, 5) falls on the panel beside it.
    editor.Click(Inside<JVL::ZTopLevelComponent>(*popup).GetTransparentPanel(), {5, 5});
    EXPECT_TRUE(Inside<JVL::ZTopLevelComponent>(*popup).IsOpen());
    popup->mKeepOpenOnOutsideClick = false;
    editor.Click(Inside<JVL::ZTopLevelComponent>(*popup).GetTransparentPanel(), {5, 5});
    EXPECT_FALSE(popup->isVisible());
    // The click outside closed the pop-up, so it is shown again. Show keeps the buttons as they
    // were set, and "Yes" still runs its own callback.
    popup->Show();
    editor.Click(*popup->GetButton(0));
    EXPECT_FALSE(popup->isVisible());
    // The order of the clicks on the buttons. The two clicks outside add nothing, because closing
    // that way runs no button's callback.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 0}));
    // Valid indexes are 0 to 2. A larger one throws, in contrast to index 1 in a pop-up that
    // merely lacks that button, which is ignored.
    EXPECT_THROW(popup->SetButton(3, "x", nullptr, true, true), std::out_of_range);
}

TEST(MessagePopup, CheckboxRunsItsCallbackForTheListedButtonsWhenTicked)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(kPanelStart + Popup("Ask MessagePopup", "") + kPanelEnd))
        << editor.mBuilder->GetLastError();
    auto* popup = editor.Find<MessagePopup>("Ask MessagePopup");
    int ticked = 0;
    popup->Reset();
    popup->SetButton(
        1, "Cancel", [] { return true; }, true, true);
    // The set at the end lists the button indexes that count. Here it is only 0, the "Ok" that
    // Reset left in place, so "Cancel" at index 1 must not run the callback even when the box is
    // ticked.
    Inside<Veloran::JuceVeloranLib::IMessagePopup>(*popup).SetCheckbox("Don't ask again",
                                                                       [&] {
                                                                           ++ticked;
                                                                           return true;
                                                                       },
                                                                       {0});
    popup->Show();
    auto* box = dynamic_cast<TestButton*>(Inside<Veloran::JuceVeloranLib::IMessagePopup>(*popup).GetCheckbox());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(editor.Find("Ask MessagePopup Checkbox Text")->GetText(), "Don't ask again");
    // The box is not ticked and the button is not listed, so neither condition for the callback is
    // met.
    editor.Click(*popup->GetButton(1));
    EXPECT_EQ(ticked, 0);
    popup->Show();
    editor.Click(*box);
    EXPECT_TRUE(box->GetPopupToggleState());
    // Now the box is ticked, but button 1 is still not in the set, so the count stays at 0.
    editor.Click(*popup->GetButton(1));
    EXPECT_EQ(ticked, 0);
    popup->Show();
    // The box is not clicked again after the pop-up was closed and reopened. The count goes to 1
    // because the tick outlives the closing and button 0 is listed.
    editor.Click(*popup->GetButton(0));
    EXPECT_EQ(ticked, 1);
}

TEST(MessagePopup, ResizesToItsMessageKeepingButtonsAtTheBottom)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(kPanelStart + Popup("Info MessagePopup", "", false) + kPanelEnd))
        << editor.mBuilder->GetLastError();
    auto* popup = editor.Find<MessagePopup>("Info MessagePopup");
    // Reset laid out the empty message: 100 * 0.15 high.
    EXPECT_EQ(Inside<Veloran::JuceVeloranLib::IMessagePopup>(*popup).GetNonMessageHeight(), 100);
    EXPECT_EQ(popup->GetMessageComponent()->getHeight(), 15);
    EXPECT_EQ(popup->getHeight(), 115);
    // Measured from the bottom edge, since that distance has to stay the same while the pop-up's
    // height changes. It matches the 150 - 110 = 40 of the XML. The third button is followed too,
    // although it is hidden, because it must be in place if it is shown later.
    const int first = popup->getHeight() - popup->GetButton(0)->getY();
    const int third = popup->getHeight() - popup->GetButton(2)->getY();
    EXPECT_EQ(first, 40);
    EXPECT_EQ(third, 40);
    popup->SetMessage("One line.");
    const int oneLine = popup->GetMessageComponent()->getHeight();
    popup->SetMessage("A message long enough to be wrapped over several lines of the pop-up, so that the pop-up "
                      "grows to show all of it and keeps its buttons at the bottom.");
    const int wrapped = popup->GetMessageComponent()->getHeight();
    // The margin of 20 is more than the font size of 14, so a small difference in measuring a
    // single line cannot pass for wrapping.
    EXPECT_GT(wrapped, oneLine + 20);
    EXPECT_EQ(popup->getHeight(), wrapped + 100);
    EXPECT_EQ(popup->getHeight() - popup->GetButton(0)->getY(), first);
    EXPECT_EQ(popup->getHeight() - popup->GetButton(2)->getY(), third);
    // Without resizing, only the text changes.
    popup->mResizeToFitMessage = false;
    popup->SetMessage("Short.");
    EXPECT_EQ(popup->GetMessageComponent()->getHeight(), wrapped);
    EXPECT_EQ(popup->GetMessageComponent()->GetText(), "Short.");
}

TEST(MessagePopup, AVeryLongMessageIsCutToTheParent)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(kPanelStart + Popup("Info MessagePopup", "") + kPanelEnd))
        << editor.mBuilder->GetLastError();
    auto* popup = editor.Find<MessagePopup>("Info MessagePopup");
    // 400 lines at a font size of 14 need thousands of pixels, far more than the panel's 300. The
    // tags, the %s and the entity would show up as changed text if the message were treated as
    // markup or as a format string.
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "<b>line</b> %s &amp; " + std::to_string(i) + "\n";
    popup->ShowMessage("Error", text);
    // Only the height is limited. The label still holds the complete text, and the checks below
    // make sure that the button stays inside the shortened pop-up, as it could not be clicked
    // otherwise.
    EXPECT_LE(popup->getHeight(), 300);
    // Shown as it is: nothing is interpreted.
    EXPECT_EQ(popup->GetMessageComponent()->GetText(), text);
    EXPECT_TRUE(popup->GetButton(0)->isVisible());
    EXPECT_LE(popup->GetButton(0)->getBottom(), popup->getHeight());
}

TEST(MessagePopup, StackedPopupsAreDismissedOneByOne)
{
    Editor editor;
    ASSERT_TRUE(
        editor.Build(kPanelStart + Popup("First MessagePopup", "") + Popup("Second MessagePopup", "") + kPanelEnd))
        << editor.mBuilder->GetLastError();
    auto* first = editor.Find<MessagePopup>("First MessagePopup");
    auto* second = editor.Find<MessagePopup>("Second MessagePopup");
    // Both pop-ups have the same place and size in the XML and one short line of text, so their
    // "Ok" buttons lie exactly on top of each other.
    first->ShowMessage("First", "Under.");
    second->ShowMessage("Second", "Over.");
    auto* panel = editor.Find("Panel");
    // The later one is on top: a click at the buttons' place reaches the second pop-up's button.
    const juce::Point<int> okCentre = second->GetButton(0)->getBounds().getCentre() + second->getPosition();
    EXPECT_EQ(panel->getComponentAt(okCentre), second->GetButton(0));
    editor.Click(*second->GetButton(0));
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(Inside<ZTopLevelComponent>(*first).IsOpen());
    // The same point now reaches the first pop-up's button, which shows that the second one took
    // its covering panel away with it.
    EXPECT_EQ(panel->getComponentAt(okCentre), first->GetButton(0));
    editor.Click(*first->GetButton(0));
    EXPECT_FALSE(first->isVisible());
}

TEST(MessagePopup, Picture)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(kPanelStart + Popup("MessagePopup", R"(darkening-color="A0000000")") + kPanelEnd))
        << editor.mBuilder->GetLastError();
    // The text before "MessagePopup" in a title is optional, and this pop-up has none. It is found
    // by a search from the root, without giving its title.
    auto* popup = JVL::FindMessagePopup(editor.mRoot);
    ASSERT_NE(popup, nullptr);
    popup->ShowMessage("Error", "The preset could not be loaded: the file is damaged.");
    // Added while the pop-up is already open, so the picture also shows that a button set after
    // opening appears.
    popup->SetButton(
        1, "Retry", [] { return true; }, true, true);
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(editor.mRoot), "message_popup"));
}

// ---- About panel ----------------------------------------------------------------------------------------

TEST(About, TheBoxFillsInTheBuildAndAClickOnItsContentClosesIt)
{
    Editor editor;
    // The XML is cut wherever kFont has to go in, because a raw string cannot take in a constant.
    // The name label brings its own text, while the other three are left empty for the panel to
    // fill.
    ASSERT_TRUE(editor.Build(kPanelStart +
                             R"(<aboutpanel title="AboutPanel" x="0" y="0" w="240" h="160" bg-color="FF202328">
             <smartcomponent title="AboutPanel_Content" x="0" y="0" w="240" h="160" bg-color="FF2A2D33">
               <label title="AboutPanel_Name" x="10" y="10" w="220" h="24" text="Our Brass")" +
                             kFont + R"(/>
               <label title="AboutPanel_Version" x="10" y="40" w="220" h="24")" +
                             kFont + R"(/>
               <label title="AboutPanel_BuildArch" x="10" y="70" w="220" h="24")" +
                             kFont + R"(/>
               <label title="AboutPanel_BuildTime" x="10" y="100" w="220" h="24")" +
                             kFont + R"(/>
             </smartcomponent>
           </aboutpanel>)" + kPanelEnd))
        << editor.mBuilder->GetLastError();
    auto* about = editor.Find<JVL::AboutPanel>("AboutPanel");
    ASSERT_NE(about, nullptr);
    // 27 is 1 + 2 + 8 + 16: closing on a click, closing on Escape, darkening the parent and
    // centring, all without a behaviour attribute in the XML.
    EXPECT_EQ(Inside<Veloran::JuceVeloranLib::ZTopLevelComponent>(*about).GetBehaviourFlags(), 27);
    EXPECT_EQ(editor.Find<UI::SmartComponent>("AboutPanel_Name")->GetText(), "Our Brass") << "the XML's text stays";
    EXPECT_EQ(editor.Find<UI::SmartComponent>("AboutPanel_Version")->GetText(), "1.0.0.3538");
    EXPECT_EQ(editor.Find<UI::SmartComponent>("AboutPanel_BuildArch")->GetText(), "(x64)");
    // This value is compared with what BuildValue returns instead of a fixed text. Only its ending
    // is fixed: an underscore and the last part of the version above.
    const std::string time = editor.Find<UI::SmartComponent>("AboutPanel_BuildTime")->GetText();
    EXPECT_EQ(time, JVL::AboutPanel::BuildValue("_BuildTime"));
    EXPECT_EQ(time.substr(time.size() - 5), "_3538");
    EXPECT_FALSE(about->isVisible());
    editor.mBuilder->OpenAboutBox();
    EXPECT_TRUE(Inside<ZTopLevelComponent>(*about).IsOpen());
    // The last label ends at y = 124, so (230, 150) is a bare spot of the content and the click
    // reaches the content itself, not a label on it.
    editor.Click(*editor.Find<UI::SmartComponent>("AboutPanel_Content"), {230, 150});
    EXPECT_FALSE(Inside<ZTopLevelComponent>(*about).IsOpen()) << "a click on the content closes the box";
}

TEST(About, WithoutContentOnlyEscapeOrTheBackgroundClosesIt)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(kPanelStart +
                             R"(<aboutpanel title="AboutPanel" x="0" y="0" w="240" h="160" bg-color="FF202328">
             <label title="Something" x="10" y="10" w="220" h="24")" +
                             kFont + R"(/></aboutpanel>)" + kPanelEnd))
        << editor.mBuilder->GetLastError();
    auto* about = editor.Find<JVL::AboutPanel>("AboutPanel");
    ASSERT_NE(about, nullptr);
    editor.mBuilder->OpenAboutBox();
    // This label is an ordinary child of the panel and not the content component, so a click on it
    // is not taken as a request to close.
    editor.Click(*editor.Find<UI::SmartComponent>("Something"), {5, 5});
    EXPECT_TRUE(Inside<ZTopLevelComponent>(*about).IsOpen()) << "no content to click";
    // Without the content component the box can still be closed, because closing on Escape belongs
    // to the panel itself.
    editor.Key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(Inside<ZTopLevelComponent>(*about).IsOpen());
}
