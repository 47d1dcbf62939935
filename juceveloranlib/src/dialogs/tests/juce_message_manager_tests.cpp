// The message manager as the editor uses it: built from GUI XML, showing
// its notifications, the help of the component under the pointer, and the
// controlled form that asks the engine to describe a parameter.

#include "juceveloranlib/src/dialogs/MessageManager.h"
#include "juceveloranlib/src/dialogs/tests/DialogsTestSupport.h"
#include "juceveloranlib/src/dialogs/tests/Inside.h"

#include <vector>

using namespace DialogsTest;
using JVL::MessageManager;
using JVL::MessageManagerControlled;
using Veloran::Inside;

namespace
{
// The line along the bottom of the 300 by 120 root, from y = 90 to 119. Most tests name it as the
// manager's parent. It has no tooltip of its own.
constexpr const char* kStatusLine = R"(<label title="status" x="0" y="90" w="300" h="30" bg-color="FF202020"/>)";

// Null when the builder has no manager or one of another type. The pointer belongs to the GUI and
// must not outlive it.
MessageManager* ManagerOf(const DialogsGui& gui)
{
    return dynamic_cast<MessageManager*>(gui.mBuilder.GetMessageManager());
}
} // namespace

TEST(MessageManagerGui, ANotificationShowsInTheNotificationAreaOfItsParent)
{
    MemoryGenerator generator;
    DialogsGui gui(generator, R"(<messagemanager parent="status" x="0" y="0" w="300" h="30" text-color="FFE8C547"/>)",
                   kStatusLine);
    ASSERT_TRUE(gui.mOk) << gui.mBuilder.GetLastError();
    MessageManager* manager = ManagerOf(gui);
    ASSERT_NE(manager, nullptr);
    UI::SmartComponent* status = gui.Find("status");
    // The parent attribute is a component's title, resolved to the view built from the components
    // part.
    EXPECT_EQ(Inside(*manager).GetAttachedParent(), status);
    EXPECT_EQ(manager->GetNotificationArea().getParentComponent(), status);
    // The area exists from the start but stays hidden until there is something to tell.
    EXPECT_FALSE(manager->GetNotificationArea().isVisible());

    manager->ShowNotificationNow("Loading preset Warm Pad");
    // Two texts in a row: the later one replaces the earlier, with no queue between them.
    manager->ShowNotificationNow("Preset Warm Pad loaded");
    EXPECT_TRUE(manager->GetNotificationArea().isVisible());
    EXPECT_EQ(manager->GetNotificationArea().GetText(), "Preset Warm Pad loaded");
    EXPECT_TRUE(MatchesGolden(Snapshot(*gui.mRoot), "message_manager"));
}

// The manager's background colour shows behind a notification only: idle,
// and with an area left without a text (a timed text gone, an emptied
// notification), its parent shows through.
TEST(MessageManagerGui, ABackgroundColourShowsOnlyBehindANotification)
{
    MemoryGenerator generator;
    DialogsGui gui(generator, R"(<messagemanager parent="status" x="0" y="0" w="300" h="30" bg-color="FF3050A0"/>)",
                   kStatusLine);
    ASSERT_TRUE(gui.mOk) << gui.mBuilder.GetLastError();
    MessageManager* manager = ManagerOf(gui);
    ASSERT_NE(manager, nullptr);
    // Two clearly different colours, so that one pixel tells whether the status line or the
    // manager's background is on top.
    const juce::Colour status(0xFF202020u), own(0xFF3050A0u);
    // The pixel (296, 116) lies in the status line's lower right corner, at (296, 26) in its own
    // coordinates, where a short text does not reach. It therefore shows a background colour.
    EXPECT_EQ(Snapshot(*gui.mRoot).getPixelAt(296, 116), status) << "idle";
    manager->ShowNotification("Preset saved");
    EXPECT_EQ(Snapshot(*gui.mRoot).getPixelAt(296, 116), own) << "behind a notification";
    manager->HideAll();
    EXPECT_EQ(Snapshot(*gui.mRoot).getPixelAt(296, 116), status) << "idle again";

    // The end of the timer stands for the end of the text's time, so the test follows the
    // manager's own state and not a guessed delay.
    const auto expired = [&] { return !manager->isTimerRunning(MessageManager::kTimedNotificationTimer); };
    manager->ShowNotificationFor("\"Cutoff\" Undone !", 40);
    EXPECT_EQ(Snapshot(*gui.mRoot).getPixelAt(296, 116), own) << "behind a timed text";
    Pump(10000, expired);
    // Pump also returns when its limit is reached. This check tells that case from a real expiry
    // before the pixel is read.
    ASSERT_TRUE(expired());
    EXPECT_EQ(Snapshot(*gui.mRoot).getPixelAt(296, 116), status) << "its time is up";
    // The first call brings the background back, so that the empty text after it has something to
    // remove.
    manager->ShowNotification("Preset saved");
    manager->ShowNotification("");
    EXPECT_EQ(Snapshot(*gui.mRoot).getPixelAt(296, 116), status) << "an emptied notification";
}

// Leaving out the parent attribute is valid: the build succeeds and the manager attaches itself to
// the root view.
TEST(MessageManagerGui, WithoutAParentTheManagerGoesToTheRootView)
{
    MemoryGenerator generator;
    DialogsGui gui(generator, R"(<messagemanager x="0" y="0" w="300" h="30"/>)", kStatusLine);
    ASSERT_TRUE(gui.mOk) << gui.mBuilder.GetLastError();
    EXPECT_EQ(Inside(*ManagerOf(gui)).GetAttachedParent(), gui.mRoot.get());
}

TEST(MessageManagerGui, NotificationTextsFollowTheParentWidthAndRepeatsChangeNothing)
{
    MemoryGenerator generator;
    DialogsGui gui(generator, R"(<messagemanager parent="status" x="10" y="4" w="200" h="20"/>)", kStatusLine);
    ASSERT_TRUE(gui.mOk) << gui.mBuilder.GetLastError();
    MessageManager* manager = ManagerOf(gui);
    UI::SmartComponent& area = manager->GetNotificationArea();
    manager->ShowNotification("Cutoff");
    // Bounds and font height are copied here, as the area itself changes in the steps below.
    const juce::Rectangle<int> first = area.getBounds();
    const float firstHeight = area.mFont.getHeight();
    EXPECT_TRUE(area.isVisible());
    // The same text again: no refit, even after the parent has grown.
    gui.Find("status")->setSize(600, 30);
    // ShowNotification compares with the text already shown and returns early on a repeat. The
    // widening of the parent from 300 to 600 therefore goes unnoticed at this point.
    manager->ShowNotification("Cutoff");
    EXPECT_EQ(area.getBounds(), first);
    // ShowNotificationNow refits: twice the width, twice the font, and the
    // manager's own bounds scaled by the ratio of that font to its own.
    manager->ShowNotificationNow("Cutoff");
    // The font grows with the parent's width, 600 / 300 = 2. The tolerance allows for rounding in
    // the font's height.
    EXPECT_NEAR(area.mFont.getHeight(), 2.0f * firstHeight, 0.01f);
    const float ratio = area.mFont.getHeight() / manager->GetScaledFont().getHeight();
    // The expected width is cut to a whole number by the cast, so a product of 399.9 would count
    // as 399.
    EXPECT_EQ(area.getBounds().getWidth(), static_cast<int>(static_cast<float>(manager->getWidth()) * ratio));
    EXPECT_NE(area.getBounds(), first);
    // Hiding also empties the text. Without that, showing the same text next would look like a
    // repeat.
    manager->HideAll();
    EXPECT_FALSE(area.isVisible());
    EXPECT_EQ(area.GetText(), "");
}

TEST(MessageManagerGui, SlotsShowNotificationsAndSetTheDescriptionMode)
{
    MemoryGenerator generator;
    DialogsGui gui(generator, R"(<messagemanager parent="status" x="0" y="0" w="300" h="30"/>)", kStatusLine);
    ASSERT_TRUE(gui.mOk) << gui.mBuilder.GetLastError();
    MessageManager* manager = ManagerOf(gui);
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(manager->GetSlot("show-msg-notif", entry));
    // The stored type takes the string by const reference, and the cast has to say so too. Asking
    // for a function that takes std::string by value would throw.
    boost::any_cast<std::function<void(const std::string&)>>(entry.mValue)("Sample missing");
    EXPECT_EQ(manager->GetNotificationArea().GetText(), "Sample missing");
    ASSERT_TRUE(manager->GetSlot("ShowDescription", entry));
    boost::any_cast<std::function<void(int)>>(entry.mValue)(2);
    // The slot's argument becomes the mode as it is. Mode 2 is the one that adds a notification in
    // brackets to a description.
    EXPECT_EQ(manager->mShowDescription, 2);
    ASSERT_TRUE(manager->GetSlot("show-msg-window", entry));
    // The window slot has to exist and accept a text, but it leaves the notification area as it
    // was.
    boost::any_cast<std::function<void(const std::string&)>>(entry.mValue)("ignored");
    EXPECT_EQ(manager->GetNotificationArea().GetText(), "Sample missing");
}

TEST(MessageManagerGui, AttributesAndTheirErrors)
{
    MemoryGenerator generator;
    // The two popup switches get opposite values and each colour is different, so an attribute
    // stored in the wrong member makes a check fail.
    DialogsGui gui(
        generator,
        R"(<messagemanager parent="status" x="0" y="0" w="300" h="30" show-description="1" popup-active="0" text-popup-active="1"
                        popup-bg-color="FF112233" popup-text-color="FFAABBCC" desc-bg-color="FF445566"/>)",
        kStatusLine);
    ASSERT_TRUE(gui.mOk) << gui.mBuilder.GetLastError();
    MessageManager* manager = ManagerOf(gui);
    EXPECT_EQ(manager->mShowDescription, 1);
    EXPECT_FALSE(manager->mPopupActive);
    EXPECT_TRUE(manager->mTextPopupActive);
    EXPECT_EQ(manager->mPopupBackgroundColour, juce::Colour(0xFF112233u));
    EXPECT_EQ(manager->GetBubbleTextColour(), juce::Colour(0xFFAABBCCu));
    // The description's background belongs to the notification area, not to the manager.
    EXPECT_EQ(manager->GetNotificationArea().mBackgroundColour, juce::Colour(0xFF445566u));

    // The switch takes a number. A word makes the whole build fail, with the attribute named in
    // the error.
    DialogsGui bad(generator, R"(<messagemanager x="0" y="0" w="300" h="30" popup-active="yes"/>)", kStatusLine);
    EXPECT_FALSE(bad.mOk);
    EXPECT_NE(bad.mBuilder.GetLastError().find("popup-active"), std::string::npos) << bad.mBuilder.GetLastError();
}

TEST(MessageManagerGui, HoveringAComponentWithATooltipShowsItsText)
{
    MemoryGenerator generator;
    DialogsGui gui(generator, R"(<messagemanager parent="status" x="0" y="0" w="300" h="30"/>)",
                   std::string(kStatusLine) +
                       R"(<label title="browse" x="20" y="20" w="100" h="30" tooltip="Opens the browser"/>)");
    ASSERT_TRUE(gui.mOk) << gui.mBuilder.GetLastError();
    // Hover and Leave send through the mouse that this call creates.
    gui.ShowOnDesktop();
    MessageManager* manager = ManagerOf(gui);
    // The pointer comes from the root's corner at (1, 1) and lands at (25, 25) in root
    // coordinates, inside the label.
    gui.Hover(*gui.Find("browse"));
    EXPECT_TRUE(manager->GetNotificationArea().isVisible());
    EXPECT_EQ(manager->GetNotificationArea().GetText(), "Opens the browser") << "at once, not after a timer";
    // The pointer goes to (1, 119), over the status line. With no tooltip there, the text is taken
    // away.
    gui.Leave();
    EXPECT_FALSE(manager->GetNotificationArea().isVisible());
}

// The controlled manager: parameter 1 takes the id of the described
// parameter, parameter 2 is the engine's answer; the hovered view shows
// parameter 7.
struct ControlledFixture : testing::Test
{
    // The parameters have to exist before Build, as the XML refers to them by these ids.
    ControlledFixture()
    {
        generator.mParams[1] = MakeParam("Request", 0.0f, 0.0f);
        generator.mParams[2] = MakeParam("Answer", 0.0f, 0.0f, 0, 64);
        generator.mParams[7] = MakeParam("Tone", 0.25f, 0.5f);
    }
    // Builds the GUI with a controlled manager and puts it on the desktop. The two multiple_params
    // elements make the manager a controlled one: the first is the request, the second the answer,
    // so their order matters.
    void Build(const std::string& attributes)
    {
        gui = std::make_unique<DialogsGui>(
            generator,
            R"(<messagemanager parent="status" x="0" y="0" w="300" h="30" )" + attributes +
                R"(><multiple_params param="1"/><multiple_params param="2"/></messagemanager>)",
            std::string(kStatusLine) + R"(<paramtext title="tone" param="7" x="20" y="20" w="100" h="20"/>)");
        ASSERT_TRUE(gui->mOk) << gui->mBuilder.GetLastError();
        // The cast gives null if the builder made a plain manager, and the next line then stops
        // the build.
        manager = dynamic_cast<MessageManagerControlled*>(ManagerOf(*gui));
        ASSERT_NE(manager, nullptr);
        // The widgets register their views with the parameter tooltip manager (paramtext has no tooltip).
        UI::SmartComponent* tone = gui->Find("tone");
        // Done by hand for this view. Without the registration, hovering over it would not reach
        // the manager as a described parameter.
        gui->mBuilder.GetBuildContext().mTooltipManager->Register(tone, dynamic_cast<UI::IViewControlled*>(tone));
        gui->ShowOnDesktop();
    }
    // Plays the engine's part: puts the text in parameter 2 and reports the change. The text must
    // be shorter than 64 characters so that a zero still ends it.
    void Answer(const std::string& text)
    {
        // Refilled with zeros each time, so a short answer after a long one keeps no tail of the
        // old text.
        generator.mParams[2].mData.assign(64, 0);
        std::copy(text.begin(), text.end(), generator.mParams[2].mData.begin());
        // Comes last, because the data has to be complete when the manager hears of the change.
        generator.HostSets(2, 0.0f);
    }
    std::string Notification() const { return manager->GetNotificationArea().GetText(); }

    MemoryGenerator generator;
    std::unique_ptr<DialogsGui> gui;
    // Points into gui and is set again by each Build; a copy kept from before a second Build would
    // dangle.
    MessageManagerControlled* manager = nullptr;
};

TEST_F(ControlledFixture, HoveringAsksTheEngineAndShowsItsAnswer)
{
    // The popup is switched off so that the description goes to the notification area, where the
    // test reads it.
    ASSERT_NO_FATAL_FAILURE(Build(R"(popup-active="0")"));
    gui->Hover(*gui->Find("tone"));
    EXPECT_EQ(Inside(*manager).GetDescribedParamId(), 7);
    // Binding puts a placeholder in the value text. It marks the time in which no answer has come
    // yet.
    EXPECT_EQ(Inside(*manager).GetValueText(), MessageManagerControlled::kWaitingForEngine);
    EXPECT_TRUE(manager->isTimerRunning(MessageManagerControlled::kRequestTimer));
    EXPECT_EQ(manager->getTimerInterval(MessageManagerControlled::kRequestTimer), 20);
    // The request: the described id written to parameter 1, without notification.
    manager->SendRequest();
    EXPECT_FLOAT_EQ(generator.mParams[1].mValue, 7.0f);
    // The raw text is the described parameter's own value, 0.25, printed with six decimals.
    EXPECT_EQ(Inside(*manager).GetRawValueText(), "0.250000");
    // While the engine has not answered, the described parameter shows nothing else.
    manager->ShowNotification("other text");
    // A notification in this state would look like the parameter's value, so it is held back.
    EXPECT_NE(Notification(), "other text");
    Answer("Bright");
    EXPECT_EQ(Inside(*manager).GetValueText(), "Bright");
    // The line is put together from the parameter's name and the engine's answer.
    EXPECT_EQ(Notification(), "Tone: Bright");
    // Binding the same parameter again keeps the answer.
    manager->SetController(dynamic_cast<UI::IViewControlled*>(gui->Find("tone")));
    EXPECT_EQ(Inside(*manager).GetValueText(), "Bright");
    // Leaving unbinds and stops asking.
    gui->Leave();
    // The id -1 means that no parameter is described. The timer has to stop as well, or requests
    // would go on with nothing to ask about.
    EXPECT_EQ(Inside(*manager).GetDescribedParamId(), -1);
    EXPECT_FALSE(manager->isTimerRunning(MessageManagerControlled::kRequestTimer));
}

TEST_F(ControlledFixture, AnAnswerEndingInAtIsCompletedByTheNextNotification)
{
    // A notification given after an answer of "Level@", and the whole description it must lead to.
    struct Case
    {
        std::string mNotification;
        std::string mDescription;
    };
    // The @ is replaced by a comma, a space and the notification, so "Level@" and "3 dB" give
    // "Level, 3 dB". An empty notification leaves two spaces in its place.
    for (const Case& c : {Case{"3 dB", "Level, 3 dB"}, Case{"", "Level  "}})
    {
        ASSERT_NO_FATAL_FAILURE(Build(R"(popup-active="0")"));
        // Bound directly, without the mouse, as these tests are about the texts and not about
        // hovering.
        manager->SetController(dynamic_cast<UI::IViewControlled*>(gui->Find("tone")));
        Answer("Level@");
        EXPECT_EQ(Inside(*manager).GetValueText(), "Level@") << "incomplete: nothing shown yet";
        manager->ShowNotification(c.mNotification);
        EXPECT_EQ(Inside(*manager).GetValueText(), c.mDescription);
        EXPECT_EQ(Notification(), c.mDescription);
    }
}

TEST_F(ControlledFixture, ModeTwoAppendsTheNotificationInBrackets)
{
    ASSERT_NO_FATAL_FAILURE(Build(R"(popup-active="0" show-description="2")"));
    manager->SetController(dynamic_cast<UI::IViewControlled*>(gui->Find("tone")));
    manager->ShowNotification("x");
    // Even in this mode, the brackets need a description in front of them, and there is none
    // before the answer.
    EXPECT_EQ(Notification(), "") << "waiting for the engine: nothing for a described parameter";
    Answer("Bright");
    manager->ShowNotification("x");
    // The description "Tone: Bright" comes from the answer; the "x" sent after it is appended.
    EXPECT_EQ(Notification(), "Tone: Bright [x]");
}

TEST_F(ControlledFixture, AViewDeletedWhileDescribedIsForgotten)
{
    ASSERT_NO_FATAL_FAILURE(Build(R"(popup-active="0")"));
    UI::SmartComponent* tone = gui->Find("tone");
    manager->SetController(dynamic_cast<UI::IViewControlled*>(tone));
    // The view goes away while the manager still describes it, with no unbinding beforehand.
    gui->mRoot->DeleteSmartChild(tone);
    // This is where a pointer to the deleted view would be used. The raw text stays empty because
    // there is no view left to read a value from.
    manager->SendRequest();
    EXPECT_EQ(Inside(*manager).GetRawValueText(), "");
}

TEST(MessageManagerGui, AControlledManagerNeedsTwoParameters)
{
    MemoryGenerator generator;
    // Parameter 1 exists, so the build fails for the missing second element and not for an unknown
    // parameter.
    generator.mParams[1] = MakeParam("Request", 0.0f, 0.0f);
    DialogsGui gui(generator,
                   R"(<messagemanager x="0" y="0" w="300" h="30"><multiple_params param="1"/></messagemanager>)",
                   kStatusLine);
    EXPECT_FALSE(gui.mOk);
    EXPECT_NE(gui.mBuilder.GetLastError().find("request and an answer"), std::string::npos)
        << gui.mBuilder.GetLastError();
}

// The shortcuts' undo texts: shown for a while, then cleared, unless another
// text took their place meanwhile.
TEST(MessageManagerGui, ATimedTextGoesWhenItsTimeIsUpButNotALaterOne)
{
    MemoryGenerator generator;
    DialogsGui gui(generator, R"(<messagemanager parent="status" x="0" y="0" w="300" h="30"/>)", kStatusLine);
    ASSERT_TRUE(gui.mOk) << gui.mBuilder.GetLastError();
    MessageManager* manager = ManagerOf(gui);
    ASSERT_NE(manager, nullptr);
    // The same timer ends both texts below, so its stop marks the moment at which clearing is
    // decided.
    const auto expired = [&] { return !manager->isTimerRunning(MessageManager::kTimedNotificationTimer); };

    manager->ShowNotificationFor("\"Cutoff\" Undone !", 40);
    EXPECT_EQ(manager->GetNotificationArea().GetText(), "\"Cutoff\" Undone !");
    EXPECT_TRUE(manager->GetNotificationArea().isVisible());
    Pump(10000, expired);
    ASSERT_TRUE(expired());
    EXPECT_EQ(manager->GetNotificationArea().GetText(), "");

    manager->ShowNotificationFor("\"Cutoff\" Redone !", 40);
    // Replaces the timed text but leaves its timer running. When the time is up, the text shown is
    // no longer the timed one and has to stay.
    manager->ShowNotification("Preset Warm Pad loaded");
    Pump(10000, expired);
    ASSERT_TRUE(expired());
    EXPECT_EQ(manager->GetNotificationArea().GetText(), "Preset Warm Pad loaded");
}
