// Windows and dialogs built from GUI XML or in code, opened, clicked, typed
// into and closed through the window as a user would; modal runs end
// asynchronously and their results arrive through the message loop.

#include "WindowsTestSupport.h"
#include "juceveloranlib/src/windows/Dialog.h"
#include "juceveloranlib/src/windows/TopLevelComponent.h"
#include "juceveloranlib/src/windows/Window.h"
#include "juceveloranlib/src/windows/tests/gui/Inside.h"

#include <boost/any.hpp>
#include <boost/signals2.hpp>

using namespace WindowsTest;
using JVL::OkCancelDialog;
using JVL::VeloranDialog;
using JVL::ZWindow;
using Veloran::Inside;

namespace
{
// The description label of any dialog.
juce::Label& Description(VeloranDialog& dialog)
{
    return Inside(dialog).GetDescription();
}

// Opens a 400 by 300 root component and leaves it unclosed on purpose: each test puts its own
// elements after it and then adds kPanelEnd, without which the XML is not well formed. The button
// "Behind" gives the tests something outside the dialog to click.
const std::string kPanelStart =
    R"(<smartcomponent title="Panel" x="0" y="0" w="400" h="300" bg-color="FF30343A">
  <button title="Behind" x="10" y="10" w="100" h="24" bg-color="FF5E5E62" text="Behind" font="Inter-Regular.ttf" fontsize="14"/>
)";
const std::string kPanelEnd = "</smartcomponent>\n";

// Looks the slot up by name and gives an empty function when there is none, so a caller has to
// test the result before calling it.
std::function<void(int)> IntSlot(UI::SmartComponent& component, const std::string& name)
{
    UI::SignalSlotEntry entry;
    if (!static_cast<UI::Slots&>(component).GetSlot(name, entry))
        return {};
    // The cast needs the exact stored type; a slot registered with another signature throws
    // boost::bad_any_cast instead of returning an empty function.
    return boost::any_cast<std::function<void(int)>>(entry.mValue);
}

// Counts the emissions of a void signal.
int* CountSignal(UI::SmartComponent& component, const std::string& name, std::vector<std::unique_ptr<int>>& counters)
{
    UI::SignalSlotEntry entry;
    if (!static_cast<UI::Signals&>(component).GetSignal(name, entry))
        return nullptr;
    // Each counter has its own heap allocation, so the pointer held by the connected lambda and by
    // the caller stays valid when the vector grows. The vector owns the counters, and a null
    // result means that the signal does not exist.
    counters.push_back(std::make_unique<int>(0));
    int* counter = counters.back().get();
    // The entry holds a pointer to the signal, so this connects to the component's own signal and
    // not to a copy.
    boost::any_cast<boost::signals2::signal<void()>*>(entry.mValue)->connect([counter] { ++*counter; });
    return counter;
}

// A dialog made in code and placed in the panel as the builder would place it.
template <class Dialog>
Dialog& Place(Editor& editor, std::unique_ptr<Dialog> dialog)
{
    // The raw pointer is taken first because release() below empties the unique_ptr; from then on
    // the panel's child list is given the dialog. "Panel" must already be built, since the result
    // of Find is used without a check.
    Dialog* raw = dialog.get();
    UI::SmartComponent* panel = editor.Find("Panel");
    panel->addAndMakeVisible(raw);
    panel->AddSmartChild(dialog.release());
    // Called last, once the dialog has its parent, so that the update after loading runs with the
    // dialog already in place in the tree.
    raw->UpdateAfterChildrenLoading();
    return *raw;
}

// Types text into the focused component, one character at a time.
void Type(Editor& editor, const std::string& text)
{
    // Key code 0 with only the text character set makes each press plain text input. One char
    // becomes one character, so the text should be ASCII. Whatever has the focus receives it.
    for (const char c : text)
        editor.Key(juce::KeyPress(0, {}, static_cast<juce::juce_wchar>(c)));
}
} // namespace

// ---- Window -----------------------------------------------------------------------------------------------

TEST(Window, CloseButtonSizeAndPlaceFollowTheTitleHeight)
{
    struct Case
    {
        std::string attributes;
        juce::Rectangle<int> close;
    };
    // The gap at the top equals the gap at the right edge. With a title height of 60 the button is
    // 50 wide, leaving 5 above and x = 200 - 50 - 5 = 145. The other two rows both fit a title 26
    // high: (26 - 40) / 2 = -7, so the button sticks out by 7 at the top and right, and (26 - 20)
    // / 2 = 3.
    const std::vector<Case> cases = {
        {"", {200 - 33, -7, 40, 40}},
        {R"(title-height="60")", {200 - 55, 5, 50, 50}},
        {R"(close-button-size="20")", {200 - 23, 3, 20, 20}},
    };
    for (const Case& c : cases)
    {
        Editor editor;
        ASSERT_TRUE(editor.Build(kPanelStart +
                                 R"(<window title="Win" window-title="Settings" x="0" y="0" w="200" h="150" )" +
                                 c.attributes + "/>" + kPanelEnd))
            << editor.mBuilder->GetLastError();
        auto* window = editor.Find<ZWindow>("Win");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Inside(*window).GetCloseButton().getBounds(), c.close) << c.attributes;
        // Compared for equality, so any further flag on a plain window fails here as well.
        EXPECT_EQ(Inside<Veloran::JuceVeloranLib::ZTopLevelComponent>(*window).GetBehaviourFlags(),
                  JVL::ZTopLevelComponent::kCenterOnOpening);
    }
}

TEST(Window, CloseButtonClosesAndTheSlotHidesIt)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(
        kPanelStart + R"(<window title="Win" window-title="Settings" x="0" y="0" w="200" h="150" title-height="40"/>)" +
        kPanelEnd))
        << editor.mBuilder->GetLastError();
    auto* window = editor.Find<ZWindow>("Win");
    window->Show();
    // Show centres the window in its 400 by 300 parent and ignores the x and y of the XML: (400 -
    // 200) / 2 = 100 and (300 - 150) / 2 = 75.
    EXPECT_EQ(window->getPosition(), juce::Point<int>(100, 75));
    const auto slot = IntSlot(*window, "CloseOrOpenCloseButton");
    ASSERT_TRUE(slot);
    // The argument reads as "closed": 1 hides the button and 0 brings it back. It has to be
    // visible again before the click below.
    slot(1);
    EXPECT_FALSE(Inside(*window).GetCloseButton().isVisible());
    slot(0);
    EXPECT_TRUE(Inside(*window).GetCloseButton().isVisible());
    editor.Click(Inside(*window).GetCloseButton());
    EXPECT_FALSE(window->isVisible());
}

TEST(Window, ColoursAndTitleAttributes)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(
        kPanelStart +
        R"(<window title="Win" window-title="Settings" x="0" y="0" w="200" h="150" title-text-color="00FFFFFF" close-button-hover-color="FFFF0000" show-close-button="0"/>)" +
        kPanelEnd))
        << editor.mBuilder->GetLastError();
    auto* window = editor.Find<ZWindow>("Win");
    // A transparent title text colour leaves the close button without hover colour.
    EXPECT_EQ(Inside(*window).GetCloseButton().GetHoverColour(), juce::Colour(0x00FFFFFFu));
    // Hidden through show-close-button="0"; the button object still exists, which is why its hover
    // colour could be read above.
    EXPECT_FALSE(Inside(*window).GetCloseButton().isVisible());
    // A fresh editor for the failing build, so that the error text comes from this XML alone.
    Editor missing;
    EXPECT_FALSE(missing.Build(kPanelStart + R"(<window title="Win" x="0" y="0" w="200" h="150"/>)" + kPanelEnd));
    EXPECT_NE(missing.mBuilder->GetLastError().find("Attribute (window-title) required not defined"), std::string::npos)
        << missing.mBuilder->GetLastError();
}

TEST(Window, Picture)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(
        kPanelStart +
        R"(<window title="Win" window-title="Settings" x="0" y="0" w="240" h="160" font="Inter-Regular.ttf" fontsize="14" title-separator-color="FF55C1FF" darkening-parent="1">
             <label title="Body" x="20" y="50" w="200" h="40" text="Window content" font="Inter-Regular.ttf" fontsize="14" text-color="FFE0E0E0"/>
           </window>)" +
        kPanelEnd))
        << editor.mBuilder->GetLastError();
    editor.Find<ZWindow>("Win")->Show();
    // The snapshot takes the whole root, so the darkened panel around the window is part of the
    // compared picture.
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(editor.mRoot), "window"));
}

// ---- Dialogs ------------------------------------------------------------------------------------------------

TEST(Dialog, ButtonRowLayout)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(kPanelStart + kPanelEnd));
    auto& three = Place(editor, std::make_unique<VeloranDialog>("Three", 200, 100, nullptr, false));
    for (const char* text : {"A", "B", "C"})
        three.AddButton(text, [](VeloranDialog&) { return true; });
    // Normally a button is 80 wide in a 100 wide slot, and the slots are packed to the right edge.
    // Three slots need 300 but the dialog has 200, so each shrinks to 200 / 3 = 66 and its button
    // to 66 - 20 = 46. The row starts at 200 - 3 * 66 = 2, then 68 and 134. The top is 100 - 5 -
    // 22 = 73.
    EXPECT_EQ(three.GetActionButton(0)->getBounds(), juce::Rectangle<int>(2, 73, 46, 22));
    EXPECT_EQ(three.GetActionButton(1)->getX(), 68);
    EXPECT_EQ(three.GetActionButton(2)->getX(), 134);
    auto& one = Place(editor, std::make_unique<VeloranDialog>("One", 400, 150, nullptr, false));
    one.AddButton("Go", [](VeloranDialog&) { return true; });
    // One button fits at full size: x = 400 - 100 = 300, which leaves 20 free at the right, and y
    // = 150 - 5 - 22 = 123.
    EXPECT_EQ(one.GetActionButton(0)->getBounds(), juce::Rectangle<int>(300, 123, 80, 22));
    one.SetDescription("", 20);
    one.AddTextEditor("name", "Name", "", 25, 10, [](VeloranDialog&) { return true; });
    // With an empty description the first text editor is placed from the top edge of the
    // description label, 5 pixels further down.
    EXPECT_EQ(one.GetTextEditor(0)->getY(), Description(one).getY() + 5);
}

// Runs the same dialog twice: first ended by a button whose callback returns true, then by Hide. A
// callback that returns false keeps the run going.
TEST(Dialog, ModalRunEndsWithTheAcceptedButtonAndBlocksTheEditor)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(
        kPanelStart +
        R"(<dialog title="Ask" window-title="Question" x="0" y="0" w="300" h="120" darkening-parent="1"/>)" +
        kPanelEnd))
        << editor.mBuilder->GetLastError();
    auto* dialog = editor.Find<VeloranDialog>("Ask");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Inside(*dialog).IsModal());
    int refused = 0;
    dialog->AddButton("No", [&](VeloranDialog&) {
        ++refused;
        return false;
    });
    dialog->AddButton("Yes", [](VeloranDialog&) { return true; });
    dialog->AddTextEditor("value", "Value", "start", 25, 20, [](VeloranDialog&) { return true; });
    std::vector<int> results;
    // ShowModal returns at once, which is why the test can go on to click. The result reaches the
    // vector only while Pump runs the message loop.
    dialog->ShowModal([&](int result) { results.push_back(result); });
    ASSERT_TRUE(Inside(*dialog).IsDialogOpen());
    // The native title comes from window-title; the title attribute is only the name by which Find
    // looks the dialog up.
    EXPECT_EQ(Inside(*dialog).GetWindow()->getName(), "Question");
    EXPECT_TRUE(Inside(*dialog).GetTransparentPanel().isVisible());
    // The darkening panel covers the full 400 by 300 parent, not just the area around the dialog.
    EXPECT_EQ(Inside(*dialog).GetTransparentPanel().getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
    // The rest of the editor takes no clicks while the modal run lasts.
    int behindClicks = 0;
    // Counts clicks that really arrive at the button behind, independent of anything the button
    // itself does with them.
    struct Counter : juce::MouseListener
    {
        int* mCount;
        explicit Counter(int* count) : mCount(count) {}
        void mouseUp(const juce::MouseEvent&) override { ++*mCount; }
    } counter(&behindClicks);
    editor.Find("Behind")->addMouseListener(&counter, false);
    editor.Click(*editor.Find("Behind"));
    EXPECT_EQ(behindClicks, 0);
    editor.Click(*dialog->GetActionButton(0));
    editor.Pump(20);
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(Inside(*dialog).IsDialogOpen());
    dialog->GetTextEditor(0)->setText("typed", true);
    editor.Click(*dialog->GetActionButton(1));
    editor.Pump(30);
    // The result is the index of the accepted button: "Yes" was added second, so 1. The refused
    // click on "No" left no entry.
    EXPECT_EQ(results, std::vector<int>{1});
    EXPECT_FALSE(Inside(*dialog).IsDialogOpen());
    EXPECT_FALSE(Inside(*dialog).GetTransparentPanel().isVisible());
    // The text of an editor is read back under the name given to AddTextEditor, here after the
    // dialog has closed.
    EXPECT_EQ(dialog->GetAttributeValue("value"), "typed");
    editor.Click(*editor.Find("Behind"));
    EXPECT_EQ(behindClicks, 1);
    // The listener is a local object that is destroyed before the editor, so the button must let
    // go of it first.
    editor.Find("Behind")->removeMouseListener(&counter);
    // The collected value stays until the next close.
    dialog->ShowModal([&](int result) { results.push_back(result); });
    dialog->GetTextEditor(0)->setText("again", true);
    EXPECT_EQ(dialog->GetAttributeValue("value"), "typed");
    // Hide ends the modal run with -1, which no button index can equal, and still collects the
    // editor text.
    dialog->Hide();
    editor.Pump(30);
    EXPECT_EQ(results, (std::vector<int>{1, -1}));
    EXPECT_EQ(dialog->GetAttributeValue("value"), "again");
}

// Two ways to leave without clicking a button, told apart by result and signal. Escape gives 0 and
// leaves ButtonClosePressed silent; the title bar button gives -1 and emits it once. IsNotVisible
// is emitted for both closings, hence the count of 2.
TEST(Dialog, EscapeAndTheTitleBarCloseButton)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(
        kPanelStart + R"(<dialog title="Ask" window-title="Question" x="0" y="0" w="300" h="120"/>)" + kPanelEnd))
        << editor.mBuilder->GetLastError();
    auto* dialog = editor.Find<VeloranDialog>("Ask");
    std::vector<std::unique_ptr<int>> counters;
    int* closePressed = CountSignal(*dialog, "ButtonClosePressed", counters);
    int* notVisible = CountSignal(*dialog, "IsNotVisible", counters);
    dialog->AddButton("Ok", [](VeloranDialog&) { return true; });
    std::vector<int> results;
    const auto record = [&](int result) { results.push_back(result); };
    dialog->ShowModal(record);
    editor.Key(juce::KeyPress(juce::KeyPress::escapeKey));
    editor.Pump(30);
    EXPECT_EQ(results, std::vector<int>{0});
    EXPECT_EQ(*closePressed, 0);
    dialog->ShowModal(record);
    juce::Button* close = Inside(*dialog).GetWindow()->getCloseButton();
    ASSERT_NE(close, nullptr);
    editor.Click(*close);
    editor.Pump(30);
    EXPECT_EQ(results, (std::vector<int>{0, -1}));
    EXPECT_EQ(*closePressed, 1);
    EXPECT_EQ(*notVisible, 2);
}

TEST(Dialog, TheTitleSpaceStartsAt6AndIsTheBarLess12)
{
    struct Spy : juce::LookAndFeel_V4
    {
        // Draws nothing and only records what the window passes in. The icon pointer is reduced to
        // a flag because the image need not outlive the call.
        void drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics&, int w, int h, int x, int width,
                                        const juce::Image* icon, bool left) override
        {
            calls.push_back({w, h, x, width, icon == nullptr, left});
        }
        struct Call
        {
            int w, h, x, width;
            bool noIcon, left;
        };
        std::vector<Call> calls;
    } spy;
    Editor editor;
    ASSERT_TRUE(editor.Build(
        kPanelStart + R"(<dialog title="Ask" window-title="Question" x="0" y="0" w="300" h="120"/>)" + kPanelEnd))
        << editor.mBuilder->GetLastError();
    auto* dialog = editor.Find<VeloranDialog>("Ask");
    dialog->AddButton("Ok", [](VeloranDialog&) { return true; });
    dialog->ShowModal();
    auto* window = Inside(*dialog).GetWindow();
    ASSERT_NE(window, nullptr);
    // The spy is set only around a direct paint call into an offscreen image, so the recorded
    // calls come from this one paint. Setting the look and feel back to null before the dialog is
    // hidden keeps the window from using the spy any further.
    window->setLookAndFeel(&spy);
    juce::Image image(juce::Image::ARGB, window->getWidth(), window->getHeight(), true);
    juce::Graphics g(image);
    window->paint(g);
    window->setLookAndFeel(nullptr);
    dialog->Hide();
    editor.Pump(30);
    // A fatal check, because the lines below index the first call.
    ASSERT_EQ(spy.calls.size(), 1u);
    EXPECT_EQ(spy.calls[0].x, 6);
    // The title space starts at 6 and leaves 6 at the other end, so a bar 300 wide would give 288.
    // The lower bound of 1 covers bars of 12 or less.
    EXPECT_EQ(spy.calls[0].width, std::max(1, spy.calls[0].w - 12)) << "not cut before the close button";
    EXPECT_GT(spy.calls[0].h, 0);
    EXPECT_TRUE(spy.calls[0].noIcon);
    EXPECT_TRUE(spy.calls[0].left);
}

TEST(Dialog, NonModalStaysOpenOnAcceptedButtonsAndClosesFromItsTitleBar)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(kPanelStart +
                             R"(<dialog title="Tool" window-title="Tool" x="0" y="0" w="300" h="120" modal="0"/>)" +
                             kPanelEnd))
        << editor.mBuilder->GetLastError();
    auto* dialog = editor.Find<VeloranDialog>("Tool");
    int clicks = 0;
    // Returning true would end a modal run; with modal="0" the dialog stays open and the callback
    // can run again on the next click.
    dialog->AddButton("Apply", [&](VeloranDialog&) {
        ++clicks;
        return true;
    });
    dialog->Show();
    ASSERT_TRUE(Inside(*dialog).IsDialogOpen());
    // The rest of the editor still takes clicks.
    EXPECT_FALSE(Inside(*dialog).GetWindow()->isCurrentlyModal(false));
    editor.Click(*dialog->GetActionButton(0));
    editor.Pump(20);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Inside(*dialog).IsDialogOpen());
    // The title bar button is what closes a dialog that its action buttons leave open.
    editor.Click(*Inside(*dialog).GetWindow()->getCloseButton());
    editor.Pump(30);
    EXPECT_FALSE(Inside(*dialog).IsDialogOpen());
    EXPECT_FALSE(Inside(*dialog).GetTransparentPanel().isVisible());
}

TEST(Dialog, AnEditorClosedDuringAModalRunIsNotCalledBack)
{
    // Declared outside the inner block because both lambdas capture it by reference and the
    // message loop is pumped after the editor has gone.
    int calls = 0;
    {
        Editor editor;
        ASSERT_TRUE(editor.Build(
            kPanelStart + R"(<dialog title="Ask" window-title="Question" x="0" y="0" w="300" h="120"/>)" + kPanelEnd))
            << editor.mBuilder->GetLastError();
        auto* dialog = editor.Find<VeloranDialog>("Ask");
        dialog->AddButton("Ok", [&](VeloranDialog&) {
            ++calls;
            return true;
        });
        // The editor is destroyed at the end of this block with the run still open, so neither the
        // button callback nor this result callback may fire later.
        dialog->ShowModal([&](int) { ++calls; });
    }
    // Pump is static, so messages left over from the destroyed editor can still be delivered here.
    // A late callback would raise the count.
    Editor::Pump(50);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

// Both dialog elements need window-title: the build fails and the error names the attribute.
TEST(Dialog, Errors)
{
    Editor editor;
    EXPECT_FALSE(editor.Build(kPanelStart + R"(<dialog title="Ask" x="0" y="0" w="300" h="120"/>)" + kPanelEnd));
    EXPECT_NE(editor.mBuilder->GetLastError().find("Attribute (window-title) required not defined"), std::string::npos);
    Editor second;
    EXPECT_FALSE(
        second.Build(kPanelStart + R"(<okcanceldialog title="Ask" x="0" y="0" w="300" h="120"/>)" + kPanelEnd));
    EXPECT_NE(second.mBuilder->GetLastError().find("Attribute (window-title) required not defined"), std::string::npos);
}

// ---- OK and Cancel dialog --------------------------------------------------------------------------------

TEST(OkCancelDialog, DefaultsFromXml)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(
        kPanelStart +
        R"(<okcanceldialog title="Confirm" window-title="Delete" label="Delete the preset?" x="0" y="0" w="600" h="130"/>)" +
        kPanelEnd))
        << editor.mBuilder->GetLastError();
    auto* dialog = editor.Find<OkCancelDialog>("Confirm");
    ASSERT_NE(dialog, nullptr);
    // The base class is named explicitly because the title and the open state are reached through
    // the access type of VeloranDialog, not that of OkCancelDialog.
    EXPECT_EQ(Inside<Veloran::JuceVeloranLib::VeloranDialog>(*dialog).GetTitle(), "Delete");
    EXPECT_EQ(Description(*dialog).getText(), "Delete the preset?");
    // The first action button exists even while hidden. It takes index 0, which is why Cancel
    // reports 1 and Ok reports 2 further down.
    EXPECT_EQ(dialog->GetActionButton(0)->getButtonText(), "Don't show this again");
    EXPECT_FALSE(dialog->GetActionButton(0)->isVisible());
    EXPECT_EQ(dialog->GetCancelButton().getButtonText(), "Cancel");
    EXPECT_EQ(dialog->GetOkButton().getButtonText(), "Ok");
    // Same row rule as for any dialog: 600 - 100 = 500 for Ok, 100 less for Cancel, and 130 - 5 -
    // 22 = 103 for the top.
    EXPECT_EQ(dialog->GetOkButton().getBounds(), juce::Rectangle<int>(500, 103, 80, 22));
    EXPECT_EQ(dialog->GetCancelButton().getX(), 400);
    std::vector<int> results;
    const auto record = [&](int result) { results.push_back(result); };
    dialog->ShowModal(record);
    editor.Click(dialog->GetCancelButton());
    editor.Pump(30);
    dialog->ShowModal(record);
    editor.Click(dialog->GetOkButton());
    editor.Pump(30);
    EXPECT_EQ(results, (std::vector<int>{1, 2}));
}

// Takes one name editor through empty, forbidden, badly ended, overlong and valid input. The
// accept callback may run only for the valid name.
TEST(OkCancelDialog, NameEditorValidatesOnReturnAndOk)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(kPanelStart + kPanelEnd));
    std::vector<std::string> accepted;
    auto& dialog = Place(editor, std::make_unique<OkCancelDialog>(
                                     "Name", "Name the curve",
                                     [&](VeloranDialog& d) {
                                         // Reads the value inside the callback, so the editor text
                                         // must have been collected before the callback runs and
                                         // not only when the dialog closes.
                                         accepted.push_back(d.GetAttributeValue("curve"));
                                         return true;
                                     },
                                     "", "", [](VeloranDialog&) { return true; }, ""));
    dialog.AddNameEditor("curve", "Name", "");
    std::vector<int> results;
    dialog.ShowModal([&](int result) { results.push_back(result); });
    juce::TextEditor& name = *dialog.GetTextEditor(0);
    // The name editor has the focus as soon as the dialog opens; the key presses below rely on it.
    EXPECT_EQ(editor.Focused(), &name);
    // Return in an empty editor does nothing.
    editor.Key(juce::KeyPress(juce::KeyPress::returnKey));
    editor.Pump(20);
    EXPECT_TRUE(Inside<Veloran::JuceVeloranLib::VeloranDialog>(dialog).IsDialogOpen());
    Type(editor, "a/b");
    editor.Click(dialog.GetOkButton());
    editor.Pump(20);
    EXPECT_TRUE(Inside<Veloran::JuceVeloranLib::VeloranDialog>(dialog).IsDialogOpen());
    // The slash is not in the allowed set, so Ok does not close the dialog. The reason replaces
    // the description in red, and Ok stays disabled until the text changes.
    EXPECT_EQ(Description(dialog).getText(), "Please use alphanumeric characters or any of ' _-.&(){}[]'");
    EXPECT_FALSE(dialog.GetOkButton().isEnabled());
    EXPECT_EQ(Description(dialog).findColour(juce::Label::textColourId), juce::Colour(0xFFFF0000u));
    // Typing enables Ok again; the red description stays.
    name.setText("", true);
    // Type writes to the focused component, so the focus is put back explicitly after the click on
    // Ok.
    editor.Focus(name);
    // Two dots pass the character check, as a dot is allowed, but fail the separate rule about the
    // first and last character. This shows the second message.
    Type(editor, "..");
    EXPECT_TRUE(dialog.GetOkButton().isEnabled());
    editor.Key(juce::KeyPress(juce::KeyPress::returnKey));
    editor.Pump(20);
    EXPECT_TRUE(Inside<Veloran::JuceVeloranLib::VeloranDialog>(dialog).IsDialogOpen());
    EXPECT_EQ(Description(dialog).getText(), "A name cannot begin or end with a dot or a space");
    name.setText("", true);
    // Of 40 typed characters the editor keeps the first 32 and drops the rest without an error.
    Type(editor, std::string(40, 'x'));
    EXPECT_EQ(name.getText().length(), 32);
    name.setText("", true);
    Type(editor, "My Curve");
    // Return in the editor takes the same way as a click on Ok, so the run ends with Ok's result,
    // 2.
    editor.Key(juce::KeyPress(juce::KeyPress::returnKey));
    editor.Pump(30);
    EXPECT_FALSE(Inside<Veloran::JuceVeloranLib::VeloranDialog>(dialog).IsDialogOpen());
    EXPECT_EQ(results, std::vector<int>{2});
    // A single entry proves that none of the rejected attempts reached the accept callback.
    EXPECT_EQ(accepted, std::vector<std::string>{"My Curve"});
}

// The key goes to the focused name editor and must still reach the dialog. The result is 1, the
// same as a click on Cancel, whereas the plain dialog with one button reports 0 for Escape.
TEST(OkCancelDialog, EscapeInANameEditorCancels)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(kPanelStart + kPanelEnd));
    auto& dialog = Place(
        editor, std::make_unique<OkCancelDialog>(
                    "Name", "", [](VeloranDialog&) { return true; }, "", "", [](VeloranDialog&) { return true; }, ""));
    dialog.AddNameEditor("curve", "Name", "Old");
    std::vector<int> results;
    dialog.ShowModal([&](int result) { results.push_back(result); });
    editor.Key(juce::KeyPress(juce::KeyPress::escapeKey));
    editor.Pump(30);
    EXPECT_EQ(results, std::vector<int>{1});
}

TEST(OkCancelDialog, Picture)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(kPanelStart + kPanelEnd));
    auto& dialog = Place(editor, std::make_unique<OkCancelDialog>(
                                     "Name", "Name the new curve", [](VeloranDialog&) { return true; }, "Save", "",
                                     [](VeloranDialog&) { return true; }, ""));
    // The dialog was made in code and has no XML attributes, so its size and window title are set
    // here, before it is shown.
    dialog.setSize(360, 130);
    dialog.SetTitle("New curve");
    dialog.SetDescription("Name the new curve", -1);
    dialog.AddNameEditor("curve", "Name", "Soft attack");
    dialog.ShowModal();
    editor.Pump(20);
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(editor.mRoot), "okcancel_dialog"));
    // Ends the modal run inside the test; the pump after it lets the closing finish before the
    // editor is destroyed.
    dialog.Hide();
    editor.Pump(20);
}

// ---- Open panels ------------------------------------------------------------------------------------------

namespace
{
// Every top-level component, pop-up and dialog that is open below root, in
// tree order (a dialog is found inside its window).
void CollectOpenPanels(juce::Component& component, std::vector<juce::Component*>& found)
{
    // The two branches exclude each other, so a component is listed at most once. A ZWindow is
    // found through its base class in the first branch.
    if (auto* top = dynamic_cast<JVL::ZTopLevelComponent*>(&component);
        top != nullptr && Veloran::Inside(*top).IsOpen())
        found.push_back(&component);
    else if (auto* dialog = dynamic_cast<VeloranDialog*>(&component);
             dialog != nullptr && Inside(*dialog).IsDialogOpen())
        found.push_back(&component);
    // Goes on into the children even below a match, so a panel open inside another one is listed
    // too, after its parent.
    for (juce::Component* child : component.getChildren())
        CollectOpenPanels(*child, found);
}

std::vector<juce::Component*> FindOpenPanels(juce::Component& root)
{
    std::vector<juce::Component*> found;
    CollectOpenPanels(root, found);
    return found;
}
} // namespace

TEST(OpenPanels, ATestFindsEveryOpenPanel)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(kPanelStart +
                             R"(<window title="Win" window-title="Settings" x="0" y="0" w="200" h="150"/>
           <toplevel title="Top" x="0" y="0" w="100" h="80"/>
           <dialog title="Ask" window-title="Question" x="0" y="0" w="300" h="120"/>)" +
                             kPanelEnd))
        << editor.mBuilder->GetLastError();
    // Panels that are built but not yet shown do not count as open.
    EXPECT_TRUE(FindOpenPanels(editor.mRoot).empty());
    auto* window = editor.Find<ZWindow>("Win");
    auto* top = editor.Find<JVL::ZTopLevelComponent>("Top");
    auto* dialog = editor.Find<VeloranDialog>("Ask");
    window->Show();
    top->Show();
    std::vector<int> results;
    dialog->ShowModal([&](int result) { results.push_back(result); });
    // One entry each for the window, the top-level component and the dialog. The window that hosts
    // the dialog adds no entry of its own.
    EXPECT_EQ(FindOpenPanels(editor.mRoot).size(), 3u);
    dialog->Hide();
    top->Hide();
    window->Hide();
    editor.Pump(30);
    EXPECT_TRUE(FindOpenPanels(editor.mRoot).empty());
    EXPECT_EQ(results, std::vector<int>{-1});
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}
