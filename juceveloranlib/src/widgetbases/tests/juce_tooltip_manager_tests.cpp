// The tooltip managers as a user meets them: the pointer over a knob and a
// label on the desktop, the help on a message manager or a tooltip window,
// its refresh driven through the timer callbacks, the controlled message
// manager, and the help gone when the editor closes. Tables of the
// parameter help texts.

#include "juceveloranlib/src/DeclarativeUI/Components/tests/Inside.h"
#include "juceveloranlib/src/widgetbases/TooltipComponent.h"
#include "juceveloranlib/src/widgetbases/TooltipManagers.h"
#include "juceveloranlib/src/widgetbases/tests/Inside.h"
#include "juceveloranlib/src/widgetbases/tests/WidgetBasesTestSupport.h"
#include "juceveloranlib/src/widgets/SliderFactory.h"

using namespace WidgetBasesTest;
using Veloran::Inside;
using Veloran::JuceVeloranLib::IHidesTooltipOnClick;
using Veloran::JuceVeloranLib::ITooltipMessageDisplay;
using Veloran::JuceVeloranLib::ITooltipWindow;
using Veloran::JuceVeloranLib::ParamTooltipManager;
using Veloran::JuceVeloranLib::TextTooltipManager;
using Veloran::JuceVeloranLib::TooltipComponent;

namespace
{
// Sets the name and the text alone; the other fields keep their defaults, so these entries suit
// InformationText and not the bubble checks.
UI::ParamTooltipInfo Info(const std::string& name, const std::string& text)
{
    UI::ParamTooltipInfo info;
    info.mName = name;
    info.mText = text;
    return info;
}

// A message manager that records what the managers give it.
class Messages : public UI::SmartComponent, public ITooltipMessageDisplay
{
public:
    Messages() : SmartComponent("Message Manager"), mBubble("bubble") {}

    // An empty text still raises mVisible, and ClearHelp alone lowers it, so a test can tell help
    // that was written empty from help that was hidden.
    void SetNotificationText(const std::string& text) override
    {
        mNotification = text;
        mVisible = true;
    }
    // Counts its calls, so a test can tell a fresh clearing from an area that was empty already.
    // The wanted flag and the anchor name keep their last values.
    void ClearHelp() override
    {
        mNotification.clear();
        mVisible = false;
        mBubbleEntries.clear();
        ++mClears;
    }
    void SetBubbleTooltips(const std::vector<UI::ParamTooltipInfo>& entries) override { mBubbleEntries = entries; }
    void AnchorBubbleTo(UI::SmartComponent& component) override { mAnchoredTo = component.GetName(); }
    // A real bubble and not a stub: the show delay a manager asks for can be read from this
    // component's own timer.
    TooltipComponent& GetBubble() override { return mBubble; }
    bool IsParameterHelpMode() const override { return mParameterHelp; }
    bool IsBubbleMode() const override { return mBubbleMode; }
    void SetBubbleWanted(bool wanted) override { mBubbleWanted = wanted; }
    int GetInformationMode() const override { return mMode; }
    juce::Colour GetBubbleTextColour() const override { return juce::Colour(0xFFE8C547u); }
    bool IsControlled() const override { return mControlled; }
    // Keeps each hand-over in order, repeats included, and records a null view as "none".
    void SetController(UI::IViewControlled* view) override
    {
        mControllers.push_back(view == nullptr ? "none" : view->GetComponent()->GetName());
    }

    TooltipComponent mBubble;
    std::string mNotification;
    bool mVisible = false;
    int mClears = 0;
    std::vector<UI::ParamTooltipInfo> mBubbleEntries;
    std::string mAnchoredTo;
    bool mParameterHelp = true;
    bool mBubbleMode = false;
    bool mBubbleWanted = false;
    int mMode = 0;
    bool mControlled = false;
    std::vector<std::string> mControllers;
};

// Logs shows and hides into one list, so their order can be checked as well as their number. It is
// also a juce::Component, because the click test checks the visibility of the window itself.
class TipWindow : public juce::Component, public ITooltipWindow
{
public:
    void ShowTooltipText(juce::Component& target, const std::string& text) override
    {
        mCalls.push_back("show " + target.getName().toStdString() + " " + text);
    }
    void HideTooltipAfter(int delayMs) override { mCalls.push_back("hide " + std::to_string(delayMs)); }
    std::vector<std::string> mCalls;
};

// A plain component apart from the second base. It handles no clicks itself, so whatever hides the
// help after a click comes from the manager.
class DropDown : public UI::SmartComponent, public IHidesTooltipOnClick
{
public:
    DropDown() : SmartComponent("dropdown") {}
};

// The editor: a fader and a label built from GUI XML, on the desktop, with
// the parameter manager as the builder's registry of parameter views.
struct HelpFixture : testing::Test
{
    // Parameter 1 is the one the fader names with param="1" in the XML; its 0.25 is the value the
    // tests read back as 25%.
    HelpFixture() { mGenerator.mParams[1] = MakeParam("Cutoff", 0.25f, 0.5f); }
    // Called by each test itself, so that it can first change mMessages or pass more fader
    // attributes. The extra text is spliced in right after h="20", so it has to begin with a
    // space.
    void Build(const std::string& faderExtra = "")
    {
        mRoot.setSize(300, 100);
        mBuilder = std::make_unique<Builder>(&mRoot, mGenerator);
        mBuilder->AddWidgetFactoryRows(Veloran::JuceVeloranLib::GetSliderFactoryRows());
        // Set before BuildUI, because the fader is registered with this manager while the builder
        // creates it.
        mBuilder->GetBuildContext().mTooltipManager = &mParams;
        const std::string xml = R"(<rootnode><components x="0" y="0" w="300" h="100">
            <fader title="cutoff" param="1" style="kHorizontalBar" x="20" y="20" w="100" h="20")" +
                                faderExtra + R"(/>
            <label title="help" x="150" y="20" w="100" h="20"/>
          </components></rootnode>)";
        ASSERT_TRUE(mBuilder->BuildUI(WriteGui(mFolder.Path(), xml))) << mBuilder->GetLastError();
        mFader = mBuilder->FindComponent("cutoff");
        mLabel = mBuilder->FindComponent("help");
        mLabel->mTooltipText = "Opens the browser";
        mLabel->mTooltipDelayMs = 600;
        // The text manager gets the label by hand; the fader joins it only in the test that adds
        // it.
        mText.AddComponent(mLabel);
        mWindow = std::make_unique<Window>(mRoot, 300, 100);
        mMouse = std::make_unique<Mouse>(*mWindow->mWindow);
    }
    // The window and the components go while the managers and mMessages are still alive, so
    // whatever the components report on their way out finds its receivers.
    ~HelpFixture() override
    {
        mWindow.reset();
        mRoot.ClearSmartChildren();
    }
    // The point (5, 5) of the root lies above and to the left of both widgets, which start at y 20
    // and at x 20 and 150. The second move is therefore an entry, even when the pointer was over
    // the component before.
    void Hover(UI::SmartComponent& component)
    {
        mMouse->Send(mRoot, {5, 5});
        mMouse->Send(component, {10, 10});
    }
    // Both widgets end at y 40, so (5, 95) is clear of them yet still inside the 100 pixel high
    // root.
    void Leave() { mMouse->Send(mRoot, {5, 95}); }

    logtest::TempDir mFolder;
    MemoryGenerator mGenerator;
    // Declared before the two managers, which hold its address. Members are destroyed in reverse
    // order, so it outlives them, and they outlive mRoot.
    Messages mMessages;
    ParamTooltipManager mParams{&mMessages};
    TextTooltipManager mText{&mMessages};
    Root mRoot;
    std::unique_ptr<Builder> mBuilder;
    std::unique_ptr<Window> mWindow;
    std::unique_ptr<Mouse> mMouse;
    UI::SmartComponent* mFader = nullptr;
    UI::SmartComponent* mLabel = nullptr;
};
} // namespace

TEST(TooltipTexts, InformationModes)
{
    const std::vector<UI::ParamTooltipInfo> main = {Info("Cutoff", "1.2 kHz"), Info("Drive", "")};
    const std::vector<UI::ParamTooltipInfo> alternatives = {Info("Cutoff", "Filter frequency"),
                                                            Info("Drive", "Saturation")};
    struct Case
    {
        int mMode;
        bool mControlled;
        std::string mText;
    };
    // Mode 0 joins the names. Mode 1 pairs each name with its alternative text. Mode 2 pairs it
    // with the main text and appends the alternatives in brackets; Drive has an empty main text
    // and so gets no colon. When controlled, mode 2 leaves just the alternatives, without
    // brackets, while mode 0 stays as it was.
    const std::vector<Case> cases = {
        {0, false, "Cutoff, Drive"},
        {1, false, "Cutoff: Filter frequency, Drive: Saturation"},
        {2, false, "Cutoff: 1.2 kHz, Drive [Filter frequency, Saturation]"},
        {2, true, "Filter frequency, Saturation"},
        {0, true, "Cutoff, Drive"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParamTooltipManager::InformationText(main, alternatives, c.mMode, c.mControlled), c.mText)
            << c.mMode << c.mControlled;
    // Mode 2 without alternatives keeps the main text alone.
    EXPECT_EQ(ParamTooltipManager::InformationText(main, {}, 2, false), "Cutoff: 1.2 kHz, Drive");
    // No entries give an empty string, with no stray separator or bracket.
    EXPECT_EQ(ParamTooltipManager::InformationText({}, {}, 1, false), "");
}

TEST_F(HelpFixture, HoveringAKnobShowsItsParameterAtOnceAndFollowsItsValue)
{
    Build();
    ASSERT_TRUE(mParams.IsRegistered(mFader));
    // Mode 2 puts the value and the description in one line, so the refresh below can show that
    // the value moves while the description stays.
    mMessages.mMode = 2;
    Hover(*mFader);
    EXPECT_EQ(Inside<Veloran::JuceVeloranLib::TooltipManagerBase>(mParams).GetCurrent(), mFader);
    EXPECT_EQ(mMessages.mNotification, "Cutoff: 25% [Cutoff description]");
    EXPECT_TRUE(mParams.isTimerRunning());
    EXPECT_EQ(mParams.getTimerInterval(), ParamTooltipManager::kRefreshMs);
    // A value that moves while the pointer stays shows at the next refresh.
    mGenerator.HostSets(1, 0.5f);
    // Called by hand, so the test does not have to wait for the interval to pass.
    mParams.timerCallback();
    EXPECT_EQ(mMessages.mNotification, "Cutoff: 50% [Cutoff description]");
    // Leaving hides the help.
    Leave();
    EXPECT_EQ(Inside<Veloran::JuceVeloranLib::TooltipManagerBase>(mParams).GetCurrent(), nullptr);
    EXPECT_FALSE(mMessages.mVisible);
    EXPECT_FALSE(mParams.isTimerRunning());
    // Its bubble was not asked for.
    EXPECT_FALSE(mMessages.mBubbleWanted);
    EXPECT_TRUE(mMessages.mBubbleEntries.empty());
}

// Mode 2 adds the alternative values even for a view that shows no information.
TEST_F(HelpFixture, ModeTwoShowsTheAlternativesOfAViewWithoutInformation)
{
    Build();
    auto* view = dynamic_cast<UI::IViewControlled*>(mFader);
    ASSERT_NE(view, nullptr);
    // Empties the main part of the text. In mode 2 the bracket still follows with its separating
    // space, which is why the first expected text starts with a blank.
    view->mTooltipDescription = false;
    struct Case
    {
        int mMode;
        bool mControlled;
        std::string mText;
    };
    for (const Case& c : {Case{2, false, " [Cutoff description]"}, Case{2, true, "Cutoff description"},
                          Case{1, false, ""}, Case{0, false, ""}})
    {
        mMessages.mMode = c.mMode;
        mMessages.mControlled = c.mControlled;
        // A marker that has to be overwritten: modes 0 and 1 expect an empty text, and without the
        // marker a call that wrote nothing would pass as well.
        mMessages.mNotification = "before";
        mParams.ShowTooltip(view);
        EXPECT_EQ(mMessages.mNotification, c.mText) << c.mMode << c.mControlled;
    }
    mMessages.mControlled = false;
}

TEST_F(HelpFixture, AViewThatAsksForTheBubbleGetsItAfterItsDelay)
{
    Build(R"( param-tooltip-popup="1")");
    // Changed after the build and before the hover, which shows that the delay is taken from the
    // view when its help is shown.
    mFader->mTooltipDelayMs = 420;
    Hover(*mFader);
    EXPECT_TRUE(mMessages.mBubbleWanted);
    EXPECT_EQ(mMessages.mAnchoredTo, "cutoff");
    // The entries checked below have already arrived while this delay is still running: the text
    // is handed over first and the bubble appears later.
    EXPECT_TRUE(mMessages.mBubble.isTimerRunning());
    EXPECT_EQ(mMessages.mBubble.getTimerInterval(), 420);
    ASSERT_EQ(mMessages.mBubbleEntries.size(), 1u);
    EXPECT_EQ(mMessages.mBubbleEntries[0].mName, "Cutoff");
    EXPECT_EQ(mMessages.mBubbleEntries[0].mText, "25%");
    EXPECT_EQ(mMessages.mBubbleEntries[0].mParamName, "Cutoff");
    // Mode 0: the label alone.
    EXPECT_EQ(mMessages.mNotification, "Cutoff");
    // A drag stops the bubble's delay and keeps refreshing.
    mParams.stopTimer();
    // The refresh timer was stopped just before, so if it runs afterwards, the drag has started
    // it.
    mParams.OnMouseDrag(mFader, UI::SmartComponent::MakeSyntheticMouseEvent(mFader));
    EXPECT_FALSE(mMessages.mBubble.isTimerRunning());
    EXPECT_TRUE(mParams.isTimerRunning());
}

TEST_F(HelpFixture, DisabledHelpClearsTheNotification)
{
    Build();
    Hover(*mFader);
    ASSERT_FALSE(mMessages.mNotification.empty());
    dynamic_cast<UI::IViewControlled*>(mFader)->mTooltipEnabled = false;
    // Taken after the hover, whose own mouse moves may have cleared the help too; the difference
    // then belongs to the refresh alone.
    const int clears = mMessages.mClears;
    // The pointer has not moved since the view was disabled, so the refresh itself must look at
    // the flag again.
    mParams.timerCallback();
    EXPECT_TRUE(mMessages.mNotification.empty());
    EXPECT_EQ(mMessages.mClears, clears + 1);
    // Without parameter help nothing is written.
    dynamic_cast<UI::IViewControlled*>(mFader)->mTooltipEnabled = true;
    // The view is enabled again at this point, so a notification that stays empty is due to the
    // parameter help being off.
    mMessages.mParameterHelp = false;
    mParams.timerCallback();
    EXPECT_TRUE(mMessages.mNotification.empty());
}

TEST_F(HelpFixture, TextTooltipsGoToTheNotificationAndInBubbleModeToTheBubble)
{
    Build();
    // Bubble mode adds the bubble to the notification and does not replace it, so the same text is
    // expected in both places.
    mMessages.mBubbleMode = true;
    Hover(*mLabel);
    EXPECT_EQ(Inside<Veloran::JuceVeloranLib::TooltipManagerBase>(mText).GetCurrent(), mLabel);
    EXPECT_EQ(mMessages.mNotification, "Opens the browser");
    ASSERT_EQ(mMessages.mBubbleEntries.size(), 1u);
    EXPECT_EQ(mMessages.mBubbleEntries[0].mText, "Opens the browser");
    EXPECT_EQ(mMessages.mBubbleEntries[0].mColour, juce::Colour(0xFFE8C547u));
    EXPECT_TRUE(mMessages.mBubbleWanted);
    // The 600 milliseconds are the delay that Build gave the label.
    EXPECT_EQ(mMessages.mBubble.getTimerInterval(), 600);
    Leave();
    EXPECT_TRUE(mMessages.mNotification.empty());
    EXPECT_EQ(Inside<Veloran::JuceVeloranLib::TooltipManagerBase>(mText).GetCurrent(), nullptr);
}

// A parameter view with a text of its own: one manager writes the status
// area, the parameter help while it is on, the text while it is off.
TEST_F(HelpFixture, AViewWithATextOfItsOwnHasOneWriterOfTheStatusArea)
{
    Build();
    // Tells the text manager about the parameter help, so it can give way where both managers know
    // the same view.
    mText.SetParameterHelp(&mParams);
    mFader->mTooltipText = "The filter's cutoff";
    mText.AddComponent(mFader);
    Hover(*mFader);
    EXPECT_EQ(Inside<Veloran::JuceVeloranLib::TooltipManagerBase>(mParams).GetCurrent(), mFader);
    EXPECT_EQ(Inside<Veloran::JuceVeloranLib::TooltipManagerBase>(mText).GetCurrent(), nullptr)
        << "left to the parameter help";
    // One refresh could hide a conflict, as the last writer wins. Several rounds with both timers
    // show that the text does not flicker between two writers.
    for (int refresh = 0; refresh < 3; ++refresh)
    {
        mText.timerCallback();
        mParams.timerCallback();
        EXPECT_EQ(mMessages.mNotification, "Cutoff") << refresh;
    }
    Leave();
    EXPECT_FALSE(mMessages.mVisible);

    // Its parameter help off, the text shows and stays.
    dynamic_cast<UI::IViewControlled*>(mFader)->mTooltipEnabled = false;
    Hover(*mFader);
    EXPECT_EQ(Inside<Veloran::JuceVeloranLib::TooltipManagerBase>(mText).GetCurrent(), mFader);
    for (int refresh = 0; refresh < 3; ++refresh)
    {
        mParams.timerCallback();
        mText.timerCallback();
        // The parameter manager runs on both sides of the text manager and comes last, so a write
        // or a clearing by it would show in the check.
        mParams.timerCallback();
        EXPECT_EQ(mMessages.mNotification, "The filter's cutoff") << refresh;
    }
    Leave();
    EXPECT_FALSE(mMessages.mVisible);
    EXPECT_EQ(Inside<Veloran::JuceVeloranLib::TooltipManagerBase>(mText).GetCurrent(), nullptr);
}

TEST(TooltipWindowHelp, TheWindowShowsTheTextAndFadesAfterTheDelay)
{
    TipWindow window;
    TextTooltipManager manager(&window);
    UI::SmartComponent label("label");
    label.mTooltipText = "Save the preset";
    manager.AddComponent(&label);
    manager.AddComponent(&label);
    // Adding the same component twice leaves one listener; with two, a single entry of the pointer
    // would show the text twice.
    EXPECT_EQ(Inside<UI::SmartComponent>(label).GetListenerCount(), 1u);
    const juce::MouseEvent event = UI::SmartComponent::MakeSyntheticMouseEvent(&label);
    manager.OnMouseEnter(&label, event);
    manager.timerCallback();
    // One show comes from the entry and the other from the refresh.
    EXPECT_EQ(window.mCalls, (std::vector<std::string>{"show label Save the preset", "show label Save the preset"}));
    // Drags do nothing to text tooltips.
    manager.stopTimer();
    manager.OnMouseDrag(&label, event);
    EXPECT_FALSE(manager.isTimerRunning());
    manager.OnMouseExit(&label, event);
    EXPECT_EQ(window.mCalls.back(), "hide 50");
    // Hiding with nothing current leaves the window alone.
    manager.HideTooltip(50);
    // Still the two shows and the one hide from above.
    EXPECT_EQ(window.mCalls.size(), 3u);
    // Disabled: nothing is shown.
    manager.mEnabled = false;
    manager.OnMouseEnter(&label, event);
    EXPECT_EQ(window.mCalls.size(), 3u);
}

TEST(TooltipWindowHelp, AClickOnADropDownHidesTheHelpAndItsDisplay)
{
    TipWindow window;
    // JUCE components start out invisible, so without this line the check after the click would
    // pass even if nothing had hidden the window.
    window.setVisible(true);
    TextTooltipManager manager(&window);
    DropDown dropDown;
    dropDown.mTooltipText = "Choose";
    manager.AddComponent(&dropDown);
    const juce::MouseEvent event = UI::SmartComponent::MakeSyntheticMouseEvent(&dropDown);
    // The click needs help that is showing: the entry makes the drop-down current, and the click
    // then has something to hide.
    manager.OnMouseEnter(&dropDown, event);
    manager.OnClick(&dropDown, event);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(Inside<Veloran::JuceVeloranLib::TooltipManagerBase>(manager).GetCurrent(), nullptr);
    EXPECT_EQ(window.mCalls.back(), "hide 50");
}

TEST_F(HelpFixture, TheControlledMessageManagerGetsTheHoveredView)
{
    // Set before Build, so the mode is in force from the first mouse event.
    mMessages.mControlled = true;
    Build();
    Hover(*mFader);
    // The entry (and the moves that come with it) hand the view over.
    ASSERT_FALSE(mMessages.mControllers.empty());
    // Looks at the last hand-over and not at the count, because one hover may send several moves.
    EXPECT_EQ(mMessages.mControllers.back(), "cutoff");
    EXPECT_EQ(Inside<Veloran::JuceVeloranLib::TooltipManagerBase>(mParams).GetCurrent(), mFader);
    // Each move over it hands it over again; the message manager ignores the same view.
    mMessages.mControllers.clear();
    // Two pixels from where Hover left the pointer and still on the fader, so this is a move and
    // not a new entry.
    mMouse->Send(*mFader, {12, 10});
    EXPECT_EQ(mMessages.mControllers, (std::vector<std::string>{"cutoff"}));
    Leave();
    EXPECT_EQ(mMessages.mControllers.back(), "none");
    EXPECT_EQ(Inside<Veloran::JuceVeloranLib::TooltipManagerBase>(mParams).GetCurrent(), nullptr);
    EXPECT_TRUE(mMessages.mNotification.empty());
}

TEST_F(HelpFixture, TheHelpGoesWhenTheEditorCloses)
{
    Build();
    Hover(*mFader);
    ASSERT_TRUE(mMessages.mVisible);
    // The components go first, then the managers.
    mWindow.reset();
    // The pointer never leaves the fader, so the help has to go because the components go.
    mRoot.ClearSmartChildren();
    EXPECT_EQ(Inside<Veloran::JuceVeloranLib::TooltipManagerBase>(mParams).GetCurrent(), nullptr);
    EXPECT_FALSE(mParams.isTimerRunning());
    EXPECT_FALSE(mParams.IsRegistered(mFader));
    EXPECT_FALSE(mMessages.mVisible);
    // A manager destroyed while help shows hides it.
    Messages messages;
    // Declared outside the block, so the label outlives the manager and its listeners can still be
    // counted afterwards.
    UI::SmartComponent label("label");
    label.mTooltipText = "x";
    {
        TextTooltipManager manager(&messages);
        manager.AddComponent(&label);
        manager.OnMouseEnter(&label, UI::SmartComponent::MakeSyntheticMouseEvent(&label));
        ASSERT_TRUE(messages.mVisible);
    }
    EXPECT_FALSE(messages.mVisible);
    // The manager has to take itself off the label when it is destroyed, or the label would keep a
    // listener that no longer exists.
    EXPECT_EQ(Inside<UI::SmartComponent>(label).GetListenerCount(), 0u);
}
