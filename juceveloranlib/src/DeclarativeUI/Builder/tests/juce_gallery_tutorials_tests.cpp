// The tutorials gallery page: the demo's tour read from the content's
// tutorial folder, launched from the tutorial list and walked through with
// the text box's buttons, each step loading its preset, setting its
// parameters and calling its slots; the overlay's picture on the second step.

#include "GalleryTestSupport.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "juceveloranlib/src/Preset/IPresetBrowserLoader.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/Tutorials/TutoFocusComponent.h"
#include "juceveloranlib/src/Tutorials/TutoListComponent.h"
#include "juceveloranlib/src/Tutorials/TutoTextDisplay.h"
#include "juceveloranlib/src/Tutorials/TutoZoneSelection.h"
#include "juceveloranlib/src/Tutorials/TutorialAction.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace BuilderTest;
using namespace GalleryTest;

namespace
{
namespace fs = std::filesystem;
using Veloran::Inside;

// The ids serve as keys into mGenerator.mParams and into a step's parameter values. The readable
// names belonging to them are given in the TutorialsPage constructor.
constexpr std::uint32_t kCutoff = 42000;
constexpr std::uint32_t kLevel = 42001;
constexpr std::uint32_t kHost = 42002;

// Leads from the test's data folder up to the repository's content folder. Callers append a
// relative name directly, so the closing slash has to stay.
std::string SourceContent()
{
    return DataDir() + "../../../../../../content/";
}

// The browser's loading as the tutorial sees it: every request is recorded.
class RecordingLoader : public JVL::IPresetBrowserLoader
{
public:
    // Keeps every path but only the latest async, slot and flags values. It returns mResult, so a
    // test can make a load fail by clearing that field beforehand.
    bool LoadPresetFromPath(bool async, std::int32_t slot, const std::string& path, std::int32_t flags) override
    {
        mLoads.push_back(path);
        mAsync = async;
        mSlot = slot;
        mFlags = flags;
        return mResult;
    }
    std::vector<std::string> mLoads;
    // Starts as true so that a later false can only have come from a recorded call, not from the
    // initial state.
    bool mAsync = true;
    std::int32_t mSlot = -1;
    std::int32_t mFlags = 0;
    bool mResult = true;
};

// Preset manager that keeps preferences in a map and hands out the recording loader, or none, as
// the test chooses.
class TutorialPresets : public JVL::IPresetManager
{
public:
    // The method is const but gives out a changeable loader, which is why mLoader is mutable. With
    // mWithLoader off it returns null, the state of a GUI whose preset browser does not exist.
    JVL::IPresetBrowserLoader* GetPresetBrowserController() const override { return mWithLoader ? &mLoader : nullptr; }
    // An unknown key returns false and leaves the caller's value as it was.
    bool GetPreferenceValue(const std::string& key, float& value, std::int32_t) override
    {
        const auto found = mPreferences.find(key);
        if (found == mPreferences.end())
            return false;
        value = found->second;
        return true;
    }
    void SetPreferenceValue(const std::string& key, float value, bool save, std::int32_t) override
    {
        mPreferences[key] = value;
        // Stays true once any call has asked for saving, so a later call without it does not hide
        // the earlier one.
        mSaved = mSaved || save;
    }
    mutable RecordingLoader mLoader;
    bool mWithLoader = true;
    std::map<std::string, float> mPreferences;
    bool mSaved = false;
};

// The gallery's builder, its parameters named as the demo instrument names them.
class TutorialsBuilder : public MemoryBuilder
{
public:
    // Image switching is turned off and the families are added in the constructor, so a test that
    // builds its own page gets the same builder as one that uses the gallery page.
    TutorialsBuilder(UI::SmartComponent* root, MemoryGenerator& generator, JVL::IPresetManager* presets)
        : MemoryBuilder(root, generator, presets, kByName)
    {
        Veloran::Inside<Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder>(*this).SetImageSwitchingEnabled(false);
        UI::AddAllFamilies(*this);
    }
};

// Fixture of the tutorial tests. The constructor fills the generator and copies the content files.
// Build() reads the page and looks up the three tutorial objects, and Show() opens the window that
// Click() needs. Steps run from the page can then be followed in mPresets.mLoader and mGenerator.
struct TutorialsPage
{
    // With build = false the test can change parameters, preferences or builder flags first, and
    // then call Build() or BuildUI itself.
    explicit TutorialsPage(bool build = true)
    {
        mGenerator.mParams[kCutoff] = MakeParam("Filter Cutoff", 0.7f, 0.5f);
        mGenerator.mParams[kLevel] = MakeParam("Level", 0.5f, 0.5f);
        mGenerator.mParams[kHost] = MakeParam("Host Name", 0.0f, 0.0f, 3);
        // Three items over the range 0 to 1: 0 stands for "Reaper", 0.5 for "Ableton Live 11
        // Suite" and 1 for "Bitwig".
        mGenerator.mParams[kHost].mItemTexts = {"Reaper", "Ableton Live 11 Suite", "Bitwig"};
        // The tutorials are read from the resources folder, so the content's gui_xml tree is
        // copied there before anything is built.
        fs::copy(SourceContent() + "gui_xml", mFolders.Resources() + "/gui_xml", fs::copy_options::recursive);
        const std::string presets = JVL::GetPresetsFolderPath();
        const std::string preset = "/Corvane DORER/Factory/Factory/Breathy Pad";
        // copy_file does not create folders, so the preset's parent folders have to exist first.
        fs::create_directories(fs::path(presets + preset).parent_path());
        // overwrite_existing keeps a copy left by an earlier test from making this call throw.
        fs::copy_file(SourceContent() + "Presets" + preset, presets + preset, fs::copy_options::overwrite_existing);
        if (build)
            Build();
    }
    // The same order as in the other gallery fixture: the window first, then the children, while
    // presets, generator and builder are still alive.
    ~TutorialsPage()
    {
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    // The casts give null when the build did not get as far as an object, or when it has another
    // type. Tests that use these pointers therefore assert mResult or the pointer first.
    bool Build()
    {
        mResult = mBuilder.BuildUI(DataDir() + "gallery_tutorials.xml", kLegacyProduct);
        mAction = dynamic_cast<JVL::TutorialAction*>(mBuilder.FindAction("Tutorial"));
        mFocus = dynamic_cast<JVL::TutoFocusComponent*>(mBuilder.FindComponent("Tutorial_Focus"));
        mList = dynamic_cast<JVL::TutoListComponent*>(mBuilder.FindComponent("Tuto_List"));
        return mResult;
    }
    // Returns whether the page is really showing. Tests assert this, because clicks go through the
    // window's peer.
    bool Show()
    {
        mRoot.setBounds(0, 0, 640, 400);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        ComponentsTest::Pump(5000, [this] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
        return mRoot.isShowing();
    }
    // One press and release in the middle of the component, as the window hears them.
    void Click(juce::Component& target)
    {
        const juce::Point<int> middle = target.getLocalBounds().getCentre();
        // The pointer arrives first: buttons take a release only while the
        // display reports the pointer over them.
        const juce::Point<int> global = target.localPointToGlobal(middle);
        juce::Desktop::setMousePosition(global);
        // Moving the pointer is a request to the display, and its effect may arrive later. The
        // wait lets the reported position catch up before the press is sent.
        ComponentsTest::Pump(2000, [global] { return juce::Desktop::getMousePosition() == global; });
        // Three events make the click: a move with no button, a press, and a state with no button
        // again, which is the release.
        ComponentsTest::SendMouse(mRoot, target, middle, juce::ModifierKeys());
        ComponentsTest::SendMouse(mRoot, target, middle, juce::ModifierKeys::leftButtonModifier);
        ComponentsTest::SendMouse(mRoot, target, middle, juce::ModifierKeys());
    }
    // Throws with the name in the message, so a misspelt or unbuilt component ends the test there
    // and not in a null dereference.
    UI::SmartComponent& Named(const std::string& name)
    {
        UI::SmartComponent* found = mBuilder.FindComponent(name);
        if (found == nullptr)
            throw std::runtime_error("no component " + name);
        return *found;
    }

    GalleryFolders mFolders;
    MemoryGenerator mGenerator;
    TutorialPresets mPresets;
    UI::ViewComp mRoot;
    // Takes pointers or references to the root, the generator and the presets, so it must stay
    // declared after them.
    TutorialsBuilder mBuilder{&mRoot, mGenerator, &mPresets};
    bool mResult = false;
    // These three are looked up by Build() and are null until then. They point into the built GUI
    // and are not owned here.
    JVL::TutorialAction* mAction = nullptr;
    JVL::TutoFocusComponent* mFocus = nullptr;
    JVL::TutoListComponent* mList = nullptr;
};

TEST(GalleryTutorials, TheDemoTourPlaysThroughFromTheList)
{
    TutorialsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_NE(page.mAction, nullptr);
    ASSERT_TRUE(page.Show());
    // The tutorial's name keeps its number, "01_Tour", while its button and title show "Tour".
    ASSERT_EQ(page.mAction->GetTutoNames(), std::vector<std::string>{"01_Tour"});
    const std::vector<JVL::Button*> buttons = Inside(*page.mList).GetButtons("Getting Started");
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->GetText(), "Tour");
    // The product is an instrument in the instruments table.
    ASSERT_NE(Inside(*page.mList).GetMainTitle(), nullptr);
    EXPECT_EQ(Inside(*page.mList).GetMainTitle()->GetText(), "Explore The Instrument");

    // The click goes from the list's button to the action, which makes tutorial 0 current and runs
    // its first step. The checks that follow go through what that step touches.
    page.Click(*buttons[0]);
    EXPECT_EQ(Inside(*page.mAction).GetCurrentTutoId(), 0);
    EXPECT_TRUE(page.mFocus->isVisible());
    EXPECT_TRUE(page.Named("Tutorial_Main").isVisible());
    EXPECT_EQ(page.Named("Tutorial_Title").GetText(), "Tour");
    EXPECT_EQ(page.Named("tuto_TextBox_Steps").GetText(), "1/3");
    // The first step has nothing before it, so the button for going back is hidden. It appears on
    // the second step.
    EXPECT_FALSE(page.mList->GetPreviousButton()->isVisible());
    ASSERT_EQ(page.mPresets.mLoader.mLoads, std::vector<std::string>{"/Corvane DORER/Factory/Factory/Breathy Pad"});
    // The recorder starts with mAsync = true, so false shows that the step asked for a load that
    // finishes before the call returns.
    EXPECT_FALSE(page.mPresets.mLoader.mAsync);
    EXPECT_EQ(page.mPresets.mLoader.mFlags, 3);
    auto& display = dynamic_cast<JVL::TutoTextDisplay&>(page.Named("Tutorial_TextDisplay"));
    // ASSERT before looking at the children: three texts make three children, and the number in a
    // child's name is its place in the list, so the third is "tips_2".
    ASSERT_EQ(Inside(display).GetTexts().size(), 3u);
    EXPECT_EQ(display.GetSmartChildCount(), 3u);
    EXPECT_NE(display.FindChild("TutoTextDisplay_tips_2", false), nullptr);

    page.Click(*page.mList->GetNextButton());
    EXPECT_EQ(page.Named("tuto_TextBox_Steps").GetText(), "2/3");
    // The page starts with 0.7 for the cutoff and 0.5 for the level, so both values must have come
    // from the second step.
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[kCutoff].mValue, 0.25f);
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[kLevel].mValue, 0.8f);
    EXPECT_EQ(Inside(*page.mFocus).GetFocusedComponents().size(), 2u);
    EXPECT_TRUE(page.mList->GetPreviousButton()->isVisible());
    // The focused knob takes clicks through the overlay; the page outside does not.
    const juce::Point<int> knob = page.mFocus->getLocalPoint(&page.Named("Cutoff Knob"), juce::Point<int>(32, 32));
    // hitTest returning false lets the click pass through the overlay to the component beneath;
    // true makes the overlay keep it.
    EXPECT_FALSE(page.mFocus->hitTest(knob.x, knob.y));
    EXPECT_TRUE(page.mFocus->hitTest(300, 300));
    EXPECT_FALSE(page.mFocus->hitTest(500, 300)) << "the side panel is never dimmed";

    page.Click(*page.mList->GetNextButton());
    EXPECT_EQ(page.Named("tuto_TextBox_Steps").GetText(), "3/3");
    // The step's slot switched the button on. Nothing in this test clicked it.
    EXPECT_TRUE(dynamic_cast<JVL::Button&>(page.Named("Toolbar_Preset_Lib")).GetToggleState()) << "the step's slot ran";
    // On the last step the same button is used to finish, so its text changes. Going back one step
    // turns it into "Next" again.
    EXPECT_EQ(page.mList->GetNextButton()->GetText(), "Close");

    page.Click(*page.mList->GetPreviousButton());
    EXPECT_EQ(page.Named("tuto_TextBox_Steps").GetText(), "2/3");
    EXPECT_EQ(page.mList->GetNextButton()->GetText(), "Next");
    page.Click(*page.mList->GetNextButton());
    // Two clicks on one button: the first goes from 2/3 to 3/3, and the second, on what is now
    // "Close", ends the tour.
    page.Click(*page.mList->GetNextButton());
    // -1 stands for no running tutorial. The overlay and the text box disappear along with it.
    EXPECT_EQ(Inside(*page.mAction).GetCurrentTutoId(), -1);
    EXPECT_FALSE(page.mFocus->isVisible());
    EXPECT_FALSE(page.Named("Tutorial_Main").isVisible());
}

TEST(GalleryTutorials, Picture)
{
    TutorialsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show());
    // at(0) throws if the list has no button, where operator[] would read past the end.
    page.Click(*Inside(*page.mList).GetButtons("Getting Started").at(0));
    // Goes on to the second step, the one whose overlay is compared with the stored picture.
    page.Click(*page.mList->GetNextButton());
    // The tooltip of zone 1 shows while the mouse is over the zone.
    ComponentsTest::SendMouse(page.mRoot, *page.mFocus, {40, 90}, juce::ModifierKeys());
    // Checked before the picture is taken, so that missing tooltips are reported as such and not
    // just as a picture that differs.
    EXPECT_TRUE(Inside(*page.mFocus).AreTooltipsShown());
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_tutorials"));
}
} // namespace

namespace
{
// The slots a step calls, on a component of the page, each recording its arguments.
struct SlotRecorder
{
    // The slots capture this, so the recorder must outlive any signal sent to the component. The
    // tests create it after the page and send nothing once it is gone.
    explicit SlotRecorder(UI::SmartComponent& target)
    {
        target.RegisterSlot("Void", std::function<void()>([this] { mCalls.push_back("void"); }));
        target.RegisterSlot("Int", std::function<void(int)>([this](int a) { mCalls.push_back(std::to_string(a)); }));
        target.RegisterSlot("IntInt", std::function<void(int, int)>([this](int a, int b) {
                                mCalls.push_back(std::to_string(a) + "," + std::to_string(b));
                            }));
        // Text is recorded in quotes, so a text argument "1" cannot be mistaken for the number 1
        // recorded by the Int slot.
        target.RegisterSlot("Text", std::function<void(const std::string&)>(
                                        [this](const std::string& a) { mCalls.push_back("'" + a + "'"); }));
        target.RegisterSlot("TextInt",
                            std::function<void(const std::string&, int)>([this](const std::string& a, int b) {
                                mCalls.push_back("'" + a + "'," + std::to_string(b));
                            }));
        // Written with two decimals, so 0.25 is recorded as "0.25" and not in a longer form that
        // depends on the conversion.
        target.RegisterSlot("Double", std::function<void(double)>(
                                          [this](double a) { mCalls.push_back(juce::String(a, 2).toStdString()); }));
    }
    std::vector<std::string> mCalls;
};

// One request to a slot and its expected outcome: the return value, the call the slot heard and
// the text logged on a refusal.
struct PreSignalCase
{
    const char* mDest;
    const char* mSlot;
    const char* mValue;
    bool mSent;
    const char* mCall;    // what the slot heard, empty when it was not called
    const char* mMessage; // the log line of a refusal
};

class GalleryTutorialPreSignals : public testing::TestWithParam<PreSignalCase>
{};

TEST_P(GalleryTutorialPreSignals, CallTheNamedSlotWithTheValueText)
{
    // Set up before the page so that it is in place when the signal is sent. Colours are off,
    // which keeps the logged text free of colour codes that would break the search.
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\nGUI error\n");
    TutorialsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    SlotRecorder recorder(page.Named("Tutorials Header"));
    const PreSignalCase& c = GetParam();
    // The braces form one signal: destination, slot name and the value as text. The conversion to
    // the slot's argument types happens inside the call.
    EXPECT_EQ(page.mAction->SendPreSignal({c.mDest, c.mSlot, c.mValue}), c.mSent);
    // An empty mCall stands for an empty list. A refused signal must therefore not have reached
    // any slot, not even with a default argument.
    EXPECT_EQ(recorder.mCalls,
              std::string(c.mCall).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.mCall});
    if (c.mMessage[0] != '\0')
    {
        EXPECT_NE(log.Text().find(c.mMessage), std::string::npos) << log.Text();
    }
}

// The value is split at '|' according to the slot's arguments: Int takes 42 from "42|9", IntInt
// takes 3 and 7 from "3|7", while a single text keeps "a|b" whole. Too few parts, a text that is
// no number, a number too large for an int, an unknown slot and an unknown destination are refused
// with a message, without throwing.
INSTANTIATE_TEST_SUITE_P(
    Cases, GalleryTutorialPreSignals,
    testing::Values(PreSignalCase{"Tutorials Header", "Void", "ignored", true, "void", ""},
                    PreSignalCase{"Tutorials Header", "Int", "42|9", true, "42", ""},
                    PreSignalCase{"Tutorials Header", "IntInt", "3|7", true, "3,7", ""},
                    PreSignalCase{"Tutorials Header", "IntInt", "3", false, "",
                                  "Tutorials - [SendPreSignal] Couldn't send signal toTutorials Header"},
                    PreSignalCase{"Tutorials Header", "Text", "a|b", true, "'a|b'", ""},
                    PreSignalCase{"Tutorials Header", "TextInt", "name|5", true, "'name',5", ""},
                    PreSignalCase{"Tutorials Header", "Double", "0.25", true, "0.25", ""},
                    PreSignalCase{"Tutorials Header", "Int", "x", false, "",
                                  "Tutorials - [SendPreSignal] Slot destination doesn't exist invalid stoi argument"},
                    PreSignalCase{"Tutorials Header", "Int", "99999999999", false, "",
                                  "Slot destination doesn't exist stoi argument out of range"},
                    PreSignalCase{"Tutorials Header", "Missing", "", false, "",
                                  "Tutorials - [SendPreSignal] slot doesn't exist : Missing"},
                    PreSignalCase{"Nobody", "Void", "", false, "",
                                  "Slot destination doesn't exist 'Nobody' not found in components and actions."}));

TEST(GalleryTutorialSteps, ASlotCalledTwiceLeavesNoConnectionBehind)
{
    TutorialsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    SlotRecorder recorder(page.Named("Tutorials Header"));
    JVL::TutorialStep step;
    // The same slot is called twice within one step, so both calls use the action's internal
    // signal for int arguments.
    step.mPreSignals = {{"Tutorials Header", "Int", "1"}, {"Tutorials Header", "Int", "2"}};
    EXPECT_TRUE(page.mAction->ExecuteAction(step));
    // If the first connection were still there when the second signal went out, the slot would
    // hear 2 twice and the list would be 1, 2, 2.
    EXPECT_EQ(recorder.mCalls, (std::vector<std::string>{"1", "2"}));
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(page.mAction->GetSignal("__Internal_PreActionint", entry));
    // any_cast on the address held in the entry needs the exact signal type. The count is zero
    // because a connection made for a call is removed after it.
    EXPECT_EQ(boost::any_cast<UI::SignalType<UI::e_void_int>*>(entry.mValue)->num_slots(), 0u);
}

TEST(GalleryTutorialSteps, MappedValuesBecomeNormalisedOnes)
{
    // Built later by hand, so that the item count and the mapping are in place before the page
    // reads its parameters.
    TutorialsPage page(false);
    page.mGenerator.mParams[kLevel].mItems = 5;
    page.mGenerator.mParams[kCutoff].mMapping =
        Veloran::ParamMapping(0.0f, 1000.0f, Veloran::PotardMappingUtils::kMappingLinear, 1.0f);
    ASSERT_TRUE(page.Build()) << page.mBuilder.GetLastError();
    struct Case
    {
        std::uint32_t mId;
        float mValue;
        float mExpected;
    };
    // The level has 5 items, numbered 0 to 4: 2.9 is cut to item 2, and 2 / 4 gives 0.5. The
    // cutoff runs linearly from 0 to 1000, so 250 gives 0.25, and 5000 lies above the range and is
    // held at 1.
    for (const Case& c : {Case{kLevel, 2.9f, 0.5f}, Case{kCutoff, 250.0f, 0.25f}, Case{kCutoff, 5000.0f, 1.0f}})
    {
        JVL::TutorialStep step;
        // The third field marks the number as a mapped value, which has to be converted before it
        // is written to the parameter.
        step.mParamValues = {{static_cast<std::int32_t>(c.mId), c.mValue, true}};
        EXPECT_TRUE(page.mAction->ExecuteAction(step));
        EXPECT_NEAR(page.mGenerator.mParams[c.mId].mValue, c.mExpected, 1e-5f) << c.mValue;
    }
}

TEST(GalleryTutorialSteps, APresetThatDoesNotLoadStopsTheStep)
{
    TutorialsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show());
    // The loader is still there but reports a failed load, unlike the second half of the test,
    // where there is no loader at all.
    page.mPresets.mLoader.mResult = false;
    EXPECT_FALSE(page.mAction->LoadTuto(0));
    // The tutorial becomes current before its first step is run, so a step that fails leaves id 0
    // in place. CloseTuto() below is what resets it.
    EXPECT_EQ(Inside(*page.mAction).GetCurrentTutoId(), 0) << "the tutorial stays running";
    EXPECT_EQ(page.Named("tuto_TextBox_Steps").GetText(), "") << "the step is not shown";
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[kCutoff].mValue, 0.7f);
    // Without a preset browser the click reports the failure instead of leaving the handler.
    page.mAction->CloseTuto();
    page.mPresets.mWithLoader = false;
    page.Click(*Inside(*page.mList).GetButtons("Getting Started").at(0));
    // CloseTuto() put the id back to -1 beforehand, so 0 shows that this second click did launch
    // and that the failure did not escape through the handler.
    EXPECT_EQ(Inside(*page.mAction).GetCurrentTutoId(), 0);
}

TEST(GalleryTutorialSteps, UnsavedChangesAskFirstAndUnknownNamesShowAnError)
{
    TutorialsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show());
    auto& popup = dynamic_cast<JVL::MessagePopup&>(page.Named("MessagePopup"));
    // Marks the current preset as having unsaved changes, which a tutorial's preset load would
    // discard. The list button therefore asks before launching.
    page.mPresets.SetModified(true);
    page.Click(*Inside(*page.mList).GetButtons("Getting Started").at(0));
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetTitleComponent()->GetText(), "Warning");
    // The question comes before the launch: while the popup is open no tutorial has become
    // current.
    EXPECT_EQ(Inside(*page.mAction).GetCurrentTutoId(), -1);
    // Button 1 is Cancel and button 0, used below, is Ok.
    page.Click(*popup.GetButton(1));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(Inside(*page.mAction).GetCurrentTutoId(), -1) << "Cancel leaves everything as it was";
    // Cancelling did not clear the modified state, so the second click asks again instead of
    // launching straight away.
    page.Click(*Inside(*page.mList).GetButtons("Getting Started").at(0));
    page.Click(*popup.GetButton(0));
    EXPECT_EQ(Inside(*page.mAction).GetCurrentTutoId(), 0) << "Ok launches";

    // The same popup serves for errors. Its title and message are replaced, so what is left from
    // the earlier warning cannot be mistaken for the report.
    page.mAction->RequestTutoByName("No Such Tour");
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetTitleComponent()->GetText(), "Error");
    EXPECT_EQ(popup.GetMessageComponent()->GetText(), "Error while loading Tutorial : No Such Tour");
}

TEST(GalleryTutorialSteps, AFailingLaunchFromThePopupIsReportedNotThrown)
{
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\nGUI error\n");
    TutorialsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show());
    // The two settings work together: the unsaved changes put the popup in between, and the absent
    // loader makes the launch fail only after Ok is pressed, inside the popup's own callback.
    page.mPresets.mWithLoader = false;
    page.mPresets.SetModified(true);
    page.Click(*Inside(*page.mList).GetButtons("Getting Started").at(0));
    auto& popup = dynamic_cast<JVL::MessagePopup&>(page.Named("MessagePopup"));
    ASSERT_TRUE(popup.isVisible());
    page.Click(*popup.GetButton(0));
    // The failure has to be found in the log. An exception leaving the callback would end the test
    // before this line.
    EXPECT_NE(log.Text().find("The preset Browser Controller hasn't been created yet"), std::string::npos)
        << log.Text();
}

TEST(GalleryTutorialSteps, HostNamesPickTheRoutingHelp)
{
    TutorialsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    // With three items, 0.5 selects the second, "Ableton Live 11 Suite", which is matched to the
    // shorter tutorial name "Ableton Live". 0 selects "Reaper", whose name is the same in both
    // places.
    for (const auto& [value, expected] :
         std::vector<std::pair<float, std::string>>{{0.5f, "Ableton Live"}, {0.0f, "Reaper"}})
    {
        // Goes through HostSets, as a change from the host does, so the action hears of it and its
        // answer follows the value.
        page.mGenerator.HostSets(kHost, value);
        EXPECT_EQ(page.mAction->GetHelpTutoName(), expected);
    }
}

// A GUI without the tutorial's panels: the strict build names the first one
// missing; outside the strict checks the action builds without them, its
// unknown host parameter counts as parameter 0, and a launch shows nothing.
TEST(GalleryTutorialSteps, MissingPanelsFailOnlyTheStrictBuild)
{
    // Writes a page with an empty component area and just the tutorial action. launch-first-time
    // is 0, so no first start offer gets mixed into the result.
    const auto write = [](const std::string& path, const std::string& param) {
        std::ofstream(path) << "<rootnode><components x=\"0\" y=\"0\" w=\"200\" h=\"100\"/><actions>"
                            << "<tuto_action title=\"Tutorial\" param=\"" << param << "\" launch-first-time=\"0\"/>"
                            << "</actions></rootnode>";
    };
    struct Case
    {
        std::uint32_t mFlags;
        const char* mParam;
        bool mBuilds;
        std::uint32_t mHostParam;
    };
    // Only the first case sets bit 1, the strict one; the value 4 sets another bit and builds like
    // 0. A host parameter that is not known becomes id 0 when the build is not strict.
    const Case cases[] = {
        {2u, "Host Name", false, kHost},
        {0u, "Host Name", true, kHost},
        {0u, "Nobody", true, 0u},
        {4u, "Nobody", true, 0u},
    };
    for (const Case& c : cases)
    {
        TutorialsPage page(false);
        const std::string path = page.mFolders.Resources() + "/bare_tutorial.xml";
        write(path, c.mParam);
        // The flags are set on a builder that has not built anything yet, which is why the page is
        // created with build = false.
        page.mBuilder.SetFlags(c.mFlags);
        // Calls BuildUI directly, because Build() would read the gallery's own page. The page's
        // mAction stays null, so the action is looked up below.
        EXPECT_EQ(page.mBuilder.BuildUI(path, kLegacyProduct), c.mBuilds) << c.mFlags << " " << c.mParam;
        auto* action = dynamic_cast<JVL::TutorialAction*>(page.mBuilder.FindAction("Tutorial"));
        if (!c.mBuilds)
        {
            EXPECT_NE(page.mBuilder.GetLastError().find("TutoFocusComponent Tutorial_Focus not found ."),
                      std::string::npos)
                << page.mBuilder.GetLastError();
            continue;
        }
        ASSERT_NE(action, nullptr) << page.mBuilder.GetLastError();
        // Index 0 is the action's first parameter, the one given by the param attribute.
        EXPECT_EQ(action->GetParamIdFromIdx(0), c.mHostParam) << c.mFlags << " " << c.mParam;
        ASSERT_FALSE(action->GetTutoNames().empty());
        // The tutorial itself is found, as the names above show, but the missing overlay means
        // there is nothing to show the step on. The call reports false and does not touch the
        // absent panel.
        EXPECT_FALSE(action->LoadTuto(0)) << "no overlay: the step is not shown";
        action->CloseTuto();
    }
}

TEST(GalleryTutorialSteps, CloseSlotWaitsForAFirstLaunch)
{
    TutorialsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    int closed = 0;
    page.Named("Tutorials Header").RegisterSlot("Closed", std::function<void()>([&closed] { ++closed; }));
    // Connected to the action's closing signal, so the counter records what listeners hear, not
    // how often the slot is called.
    UI::SignalConnector(*page.mAction, page.Named("Tutorials Header")).Connect("TutoClosedVoid", "Closed");
    UI::SignalSlotEntry slot;
    ASSERT_TRUE(page.mAction->GetSlot("CloseTuto", slot));
    // The slot is stored as a boost::any, and the cast throws if the type named here is not
    // exactly the stored one.
    const auto close = boost::any_cast<UI::SlotType<UI::e_void_void>>(slot.mValue);
    close();
    // The first call is ignored: no tutorial has been launched yet, so nothing is announced as
    // closed.
    EXPECT_EQ(closed, 0);
    page.mAction->LoadTuto(0);
    page.mAction->CloseTuto();
    close();
    // Counted through: the early call gives 0, CloseTuto() after the launch makes 1, and the slot
    // makes 2. The slot closes even though the tutorial has already ended; what counts is that one
    // was launched before.
    EXPECT_EQ(closed, 2) << "after a launch the slot closes again";
}
} // namespace

namespace
{
TEST(GalleryTutorialViews, FirstStartTourIsOfferedOnceAndNotToARestoredProject)
{
    for (const bool restored : {false, true})
    {
        // The offer is made while the page is built, so the preference and the preset state must
        // be in place before Build().
        TutorialsPage page(false);
        // A value of 1 means that the offer is still due.
        page.mPresets.mPreferences[JVL::TutorialAction::kStartPreference] = 1.0f;
        // Marks the preset as having come from the host's saved state, which is how a reopened
        // project is told from a fresh start.
        if (restored)
            page.mPresets.EditPresetState([](auto& state) { state.mPresetData.mId.mFromHostState = true; });
        ASSERT_TRUE(page.Build()) << page.mBuilder.GetLastError();
        auto& popup = dynamic_cast<JVL::MessagePopup&>(page.Named("First Start MessagePopup"));
        EXPECT_EQ(popup.isVisible(), !restored);
        // Making the offer sets the preference to 0, so it is not made a second time. A restored
        // project leaves it at 1, and the offer stays due for the next fresh start.
        EXPECT_FLOAT_EQ(page.mPresets.mPreferences[JVL::TutorialAction::kStartPreference], restored ? 1.0f : 0.0f);
        // The cleared preference is also saved; otherwise the offer would come back in the next
        // session.
        EXPECT_EQ(page.mPresets.mSaved, !restored);
        if (!restored)
        {
            EXPECT_EQ(popup.GetTitleComponent()->GetText(), "Welcome");
        }
    }
}

TEST(GalleryTutorialViews, RoutingHelpShowsTheHostsTutorialOnly)
{
    TutorialsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.mGenerator.HostSets(kHost, 0.5f);
    ASSERT_EQ(page.mAction->GetHelpTutoName(), "Ableton Live");
    // Both names are given, but the host is known, so its own tutorial is shown and the one for an
    // unknown host is left out.
    page.mList->SetCategory("Routing Help", {"Ableton Live", "Unknown Host"});
    ASSERT_EQ(Inside(*page.mList).GetButtons("Routing Help").size(), 1u);
    EXPECT_EQ(Inside(*page.mList).GetButtons("Routing Help")[0]->GetName(), "Ableton Live");
    // No name fits the current host here, so the entry for an unknown host takes its place.
    page.mList->SetCategory("Routing Help", {"Cakewalk", "Unknown Host"});
    ASSERT_EQ(Inside(*page.mList).GetButtons("Routing Help").size(), 1u);
    EXPECT_EQ(Inside(*page.mList).GetButtons("Routing Help")[0]->GetName(), "Unknown Host");
    page.mList->SetCategory("Routing Help", {"Cakewalk"});
    // Neither the host's tutorial nor the one for an unknown host is in the list, so the category
    // is empty and its heading is removed as well.
    EXPECT_EQ(Inside(*page.mList).GetHeading("Routing Help"), nullptr) << "the entry goes with its heading";
    // Filling a category again replaces its buttons.
    page.mList->SetCategory("Getting Started", {"01_Tour", "02_More"});
    UI::SmartComponent* heading = Inside(*page.mList).GetHeading("Getting Started");
    page.mList->SetCategory("Getting Started", {"02_More"});
    // Compares addresses: a category that is filled again keeps its heading object, and only the
    // buttons below it are made anew.
    EXPECT_EQ(Inside(*page.mList).GetHeading("Getting Started"), heading);
    EXPECT_EQ(Inside(*page.mList).GetButtons("Getting Started").size(), 1u);
}

TEST(GalleryTutorialViews, TextBlocksStackWithoutGapsAndGrowWithTheScale)
{
    TutorialsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto& display = dynamic_cast<JVL::TutoTextDisplay&>(page.Named("Tutorial_TextDisplay"));
    // The first number is the kind of the block. The children's names below show it: 2 becomes a
    // body and 8 an image, each followed by its place in the list.
    display.SetTexts({{2, "first"}, {8, "missing.png"}, {2, "second"}});
    display.LayOut();
    ASSERT_EQ(display.GetSmartChildCount(), 3u);
    UI::SmartComponent* first = display.FindChild("TutoTextDisplay_body_0", false);
    UI::SmartComponent* image = display.FindChild("TutoTextDisplay_image_1", false);
    UI::SmartComponent* second = display.FindChild("TutoTextDisplay_body_2", false);
    ASSERT_TRUE(first != nullptr && image != nullptr && second != nullptr);
    EXPECT_EQ(image->getHeight(), 0) << "a picture that is not found takes no room";
    // The blocks follow one another directly. With the image at height 0, the second text begins
    // exactly where the first one ends.
    EXPECT_EQ(second->getY(), first->getBottom() + image->getHeight());
    EXPECT_EQ(display.getHeight(), second->getBottom());
    // Read before the resolution changes, since the height of this child belongs to the 100%
    // layout.
    const int atOne = first->getHeight();
    page.mBuilder.SetResolution("50%");
    display.LayOut();
    // Looked up again by name and not through first, so the test does not depend on the child
    // surviving the new layout.
    const int atHalf = display.FindChild("TutoTextDisplay_body_0", false)->getHeight();
    EXPECT_LT(atHalf, atOne);
    // The tolerance of 2 pixels covers the integer halving here and the rounding of the scaled
    // text height.
    EXPECT_NEAR(atHalf, atOne / 2, 2) << "text-y and text scale together";
}

TEST(GalleryTutorialViews, OverlayDimsAllButTheSidePanelWhenAStepFocusesNothing)
{
    TutorialsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show());
    JVL::TutoFocusComponent& focus = *page.mFocus;
    // The overlay is shown directly, without launching a tutorial, so zones and focused components
    // are exactly what the test sets.
    focus.setVisible(true);
    focus.SetZones({});
    focus.SetFocusedComponents({});
    // The setters only store their lists. The dimmed and the clear areas are worked out here, so
    // this call has to follow them.
    focus.UpdateFocusZones();
    EXPECT_TRUE(focus.hitTest(100, 100)) << "clicks on the dimmed page stop at the overlay";
    EXPECT_FALSE(focus.hitTest(500, 100)) << "the side panel takes them";
    EXPECT_TRUE(Inside(focus).GetDimArea().containsPoint(juce::Point<int>(100, 100)));
    EXPECT_FALSE(Inside(focus).GetDimArea().containsPoint(juce::Point<int>(500, 100)));

    // A zone at x = 2 starts its clear area at 4; a tooltip without room above goes below it.
    JVL::TutoZone zone{"7", 2, 10, 100, 30};
    JVL::TutorialTooltip tip;
    tip.mId = "7";
    tip.mText = "below";
    // Without coordinates of its own the tooltip is placed from its zone, which is what the
    // position checks below look at.
    tip.mNoCoordinates = true;
    focus.SetZones({zone});
    focus.SetTooltips({{"7", {tip}}});
    focus.UpdateFocusZones();
    EXPECT_EQ(Inside(focus).GetClearArea().getBounds().getX(), 4);
    // Called for its side effect: the point lies inside the zone, and the hit test is where the
    // overlay notices the pointer and shows the zone's tooltips.
    focus.hitTest(50, 20);
    ASSERT_TRUE(Inside(focus).AreTooltipsShown());
    const JVL::TutorialTooltip& placed = Inside(focus).GetTooltips().at("7").front();
    // The bottom edge of the zone, 10 + 30 = 40, plus a gap of 20 gives 60. Above the zone there
    // are just 10 pixels, too few for the tooltip.
    EXPECT_EQ(placed.mY, 10 + 30 + 20);
    // Lined up with the zone's own left edge at 2, not with the clear area, which starts at 4.
    EXPECT_EQ(placed.mX, 2);
    focus.hitTest(300, 300);
    EXPECT_FALSE(Inside(focus).AreTooltipsShown()) << "leaving every zone hides the tooltips";
}

TEST(GalleryTutorialViews, APopupIsClearWhileOpenAndDimmedAgainOnceClosed)
{
    TutorialsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show());
    JVL::TutoFocusComponent& focus = *page.mFocus;
    auto& popup = dynamic_cast<JVL::MessagePopup&>(page.Named("MessagePopup"));
    const std::vector<JVL::ZTopLevelComponent*>& topLevels = focus.GetTopLevelComponents();
    // The overlay must know the popup as a top level component; the areas checked below depend on
    // that.
    ASSERT_NE(std::find(topLevels.begin(), topLevels.end(), &popup), topLevels.end());
    focus.setVisible(true);
    focus.SetZones({});
    focus.SetFocusedComponents({});
    // Establishes the state without the popup. From here on the test does not call this again, so
    // the overlay has to follow the popup's opening and closing by itself.
    focus.UpdateFocusZones();

    popup.Show();
    ASSERT_TRUE(popup.isVisible());
    // A point 10 pixels inside the popup's corner, converted to the overlay's coordinates because
    // the areas are kept in those.
    const juce::Point<int> inside =
        focus.getLocalArea(&popup, popup.getLocalBounds()).getTopLeft() + juce::Point<int>(10, 10);
    UI::SmartComponent& sidePanel = page.Named("SidePanel Tabs Container");
    // The side panel is clear in any case. If the point lay in it, the checks would say nothing
    // about the popup.
    ASSERT_FALSE(focus.getLocalArea(&sidePanel, sidePanel.getLocalBounds()).contains(inside));
    EXPECT_TRUE(Inside(focus).GetClearArea().containsPoint(inside)) << "an open popup takes its clicks";
    EXPECT_FALSE(Inside(focus).GetDimArea().containsPoint(inside));

    popup.Hide();
    ASSERT_FALSE(popup.isVisible());
    // The area must be worked out again on closing, or clicks would keep passing through where the
    // popup had been.
    EXPECT_FALSE(Inside(focus).GetClearArea().containsPoint(inside)) << "a closed popup leaves no hole behind";
    EXPECT_TRUE(Inside(focus).GetDimArea().containsPoint(inside));
    EXPECT_TRUE(focus.hitTest(inside.x, inside.y)) << "clicks where it was stop at the overlay again";
}
} // namespace

namespace
{
// The tutorial zones' overlay, shown over the page.
JVL::TutoZoneSelection& ShownZones(TutorialsPage& page)
{
    // The cast is to a reference, so a component of another type throws instead of giving null.
    auto& zones = dynamic_cast<JVL::TutoZoneSelection&>(page.Named("Tutorial Zones"));
    zones.setVisible(true);
    // Brought above its siblings so that mouse events at its positions reach it. The argument
    // false leaves the keyboard focus where it is.
    zones.toFront(false);
    return zones;
}

TEST(GalleryTutorialViews, ZonesAreDrawnOutMovedAndRenamedWithTheMouse)
{
    TutorialsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show());
    auto& zones = ShownZones(page);
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    // A drag-out on empty space adds the zone at the release.
    ComponentsTest::SendMouse(page.mRoot, zones, {20, 200}, left);
    ComponentsTest::SendMouse(page.mRoot, zones, {120, 260}, left);
    // An event without buttons after one with the left button is the release, and this is the
    // moment at which the zone is added.
    ComponentsTest::SendMouse(page.mRoot, zones, {120, 260}, juce::ModifierKeys());
    ASSERT_EQ(zones.mZones.size(), 1u);
    // Traced from the drag: it starts at 20, 200 and ends at 120, 260, so the width is 120 - 20 =
    // 100 and the height 260 - 200 = 60.
    EXPECT_EQ((std::vector<int>{zones.mZones[0].mX, zones.mZones[0].mY, zones.mZones[0].mW, zones.mZones[0].mH}),
              (std::vector<int>{20, 200, 100, 60}));
    // A drag on its body moves it, in one gesture.
    ComponentsTest::SendMouse(page.mRoot, zones, {60, 230}, left);
    ComponentsTest::SendMouse(page.mRoot, zones, {70, 240}, left);
    ComponentsTest::SendMouse(page.mRoot, zones, {80, 250}, left);
    ComponentsTest::SendMouse(page.mRoot, zones, {80, 250}, juce::ModifierKeys());
    // The pointer went from 60, 230 to 80, 250 in two moves, 20 in each direction, so the zone
    // goes from 20, 200 to 40, 220. Adding the distance from the start at both moves would give 10
    // + 20 and end at 50.
    EXPECT_EQ(zones.mZones[0].mX, 40);
    EXPECT_EQ(zones.mZones[0].mY, 220);
    // The release has ended the gesture; a mode left over here would let the next mouse event go
    // on moving the zone.
    EXPECT_EQ(Inside(zones).GetDragMode(), JVL::ZoneDragMode::kNone);
    // The right button offers the zone's menu; it is asynchronous and dismissed here.
    ComponentsTest::SendMouse(page.mRoot, zones, {60, 240},
                              juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    ComponentsTest::SendMouse(page.mRoot, zones, {60, 240}, juce::ModifierKeys());
    // The call returns true if a menu was open, so it both checks the menu and closes it.
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "the zone's menu was open";
    // Closing takes effect through messages, so the loop runs until no menu is left that could get
    // in the way of later tests.
    ComponentsTest::Pump(2000, [] { return !juce::PopupMenu::dismissAllActiveMenus(); });
    EXPECT_EQ(zones.mZones.size(), 1u);
}

TEST(GalleryTutorialViews, OnlyALeftReleaseEndsAZoneGesture)
{
    TutorialsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show());
    auto& zones = ShownZones(page);
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    const auto middle = juce::ModifierKeys(juce::ModifierKeys::middleButtonModifier);
    // A left click on empty space adds nothing: the next left release elsewhere would draw a zone out.
    ComponentsTest::SendMouse(page.mRoot, zones, {20, 200}, left);
    ComponentsTest::SendMouse(page.mRoot, zones, {20, 200}, juce::ModifierKeys());
    // Press and release at the same point give a zone without size, which is not added.
    ASSERT_TRUE(zones.mZones.empty());
    ComponentsTest::SendMouse(page.mRoot, zones, {120, 260}, middle);
    // If the earlier click at 20, 200 were still in progress, or if the middle button counted,
    // this release at 120, 260 would have drawn out a zone.
    ComponentsTest::SendMouse(page.mRoot, zones, {120, 260}, juce::ModifierKeys());
    EXPECT_TRUE(zones.mZones.empty()) << "a middle click draws no zone";
    ComponentsTest::SendMouse(page.mRoot, zones, {20, 200}, left);
    ComponentsTest::SendMouse(page.mRoot, zones, {120, 260}, left);
    ComponentsTest::SendMouse(page.mRoot, zones, {120, 260}, juce::ModifierKeys());
    // The same two points with the left button do add a zone, so the middle button made the
    // difference and not the positions.
    EXPECT_EQ(zones.mZones.size(), 1u);
}

// Counts the wheel events that reach it.
class WheelSink : public UI::SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    // Counts without calling the base class, whose version passes the wheel on to the parent. An
    // event is therefore counted by one sink and stops there.
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++mWheels; }
    int mWheels = 0;
};

TEST(GalleryTutorialViews, TheWheelOverTheZonesScrollsTheShownContentOrElseReachesTheParent)
{
    struct Case
    {
        const char* mName;
        bool mBound;
        bool mWithContent;
        int mContentWheels;
        int mParentWheels;
    };
    // The wheel is redirected only when the overlay is bound and the container has content to
    // show. In the other two cases it goes up to the parent. The counts also rule out delivery to
    // both.
    for (const Case& c : {Case{"bound, content shown", true, true, 1, 0}, Case{"bound, no content", true, false, 0, 1},
                          Case{"not bound", false, true, 0, 1}})
    {
        WheelSink parent("Editor");
        JVL::ZoomableComponent zoomable("Main Viewport", "Content", "", false, false, true, true, true);
        zoomable.setSize(300, 200);
        WheelSink* content = nullptr;
        if (c.mWithContent)
        {
            auto owned = std::make_unique<WheelSink>("Content");
            // The plain pointer is kept for reading the count, because release() below gives the
            // ownership away. It stays null in the case without content.
            content = owned.get();
            zoomable.addAndMakeVisible(*owned);
            // Added twice on purpose: addAndMakeVisible makes it a visible JUCE child, and
            // AddSmartChild enters it among the smart children and takes over the object.
            zoomable.AddSmartChild(owned.release());
        }
        JVL::TutoZoneSelection zones("Tutorial Zones");
        if (c.mBound)
            Inside(zones).Bind(&zoomable);
        parent.setBounds(0, 0, 300, 200);
        // The overlay covers the whole parent, so the wheel at 50, 50 lands on it. The container
        // is not placed in this window, so its content can only get the event through the binding.
        zones.setBounds(0, 0, 300, 200);
        parent.addAndMakeVisible(zones);
        parent.addToDesktop(0);
        parent.setVisible(true);
        juce::ComponentPeer* peer = parent.getPeer();
        ASSERT_NE(peer, nullptr);
        // The braces set all fields to zero, so just the vertical movement assigned below is
        // carried by the event.
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = 0.5f;
        // Sent through the window's peer, so JUCE itself finds the component under the pointer and
        // the test sees the usual route of a wheel event.
        peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, {50.0f, 50.0f},
                               juce::Time::currentTimeMillis(), wheel);
        EXPECT_EQ(content != nullptr ? content->mWheels : 0, c.mContentWheels) << c.mName;
        EXPECT_EQ(parent.mWheels, c.mParentWheels) << c.mName;
        // The overlay is taken out of its parent and the window is closed before these local
        // objects are destroyed at the end of the pass.
        parent.removeChildComponent(&zones);
        parent.removeFromDesktop();
    }
}
} // namespace
