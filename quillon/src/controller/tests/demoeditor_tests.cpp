// The demo instrument's own editor, opened over the real component as a host
// opens it, and met as a user meets it: the controls a screen reader reaches
// with their names, roles and values; the keyboard's way through them (Tab,
// Shift+Tab, the panels' shortcuts); a value set by a screen reader reaching
// the host as one edit; the help of the control under the pointer and the
// pages of the lower row, pictured as the host's window shows them; MIDI
// learn from a press on a knob and from the MIDI page's list, whose rows
// delete their assignments; the preset browser opened from the header, whose
// list loads the preset clicked.

#include "basictools/Resources.h"
#include "juceveloranlib/src/BrowserPage/PresetBrowser.h"
#include "juceveloranlib/src/BrowserPage/PresetInfoViewer.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/BrowserCombobox.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/PresetSavePopup.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/tests/Inside.h"
#include "juceveloranlib/src/BrowserPage/TagsListComponent.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/BrowserToolbarPreset.h"
#include "juceveloranlib/src/BrowserPage/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/Midi/MidiConfigManager.h"
#include "juceveloranlib/src/MidiViews/MidiAssignmentResultList.h"
#include "juceveloranlib/src/MidiViews/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/EditableButton.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SimpleFilledComponent.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartSearchBar.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultList.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/TagsController.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "juceveloranlib/src/SampleBrowserViews/NewSampleBrowser.h"
#include "juceveloranlib/src/SampleBrowserViews/UserFolderIndex.h"
#include "juceveloranlib/src/SampleBrowserViews/tests/Inside.h"
#include "juceveloranlib/src/UserPresets/ViewBase/UserPresetsViewBase.h"
#include "juceveloranlib/src/actions/ModulationManager.h"
#include "juceveloranlib/src/actions/tests/Inside.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "juceveloranlib/src/buttons/tests/MenuRecorder.h"
#include "juceveloranlib/src/dialogs/MessageManager.h"
#include "juceveloranlib/src/widgetbases/tests/Inside.h"
#include "juceveloranlib/src/widgets/envelopes/ADSREnvelope.h"
#include "juceveloranlib/src/widgets/keyboards/IKeyboard.h"
#include "juceveloranlib/src/widgets/keyboards/SoftKeyboard.h"
#include "juceveloranlib/src/widgets/keyboards/tests/Inside.h"
#include "juceveloranlib/src/widgets/meters/Oscilloscope.h"
#include "juceveloranlib/src/widgets/meters/tests/Inside.h"
#include "juceveloranlib/src/widgets/sliders/features/WithModulationDisplay.h"
#include "juceveloranlib/src/widgets/tools/FileNavigator.h"
#include "juceveloranlib/src/widgets/tools/tests/Inside.h"
#include "juceveloranlib/src/widgets/tools/tests/ScriptedChooser.h"
#include "juceveloranlib/src/widgets/undo/UndoSystemDisplayList.h"
#include "juceveloranlib/src/windows/tests/gui/Inside.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"
#include "quillon/src/controller/QuillonController.h"
#include "quillon/src/controller/tests/ComponentTestSupport.h"
#include "quillon/src/controller/tests/EditorTestSupport.h"
#include "quillon/src/controller/tests/Inside.h"
#include "tools/hostkit/EditorWindow.h"
#include "tools/hostkit/Vst3Host.h"
#include "wrapperlib/src/GUI/PluginEditor.h"
#include "wrapperlib/src/GUI/RidedBaseView.h"
#include "wrapperlib/src/GUI/RidedUIBuilder.h"
#include "wrapperlib/src/GUI/RidedViewComp.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"
#include "wrapperlib/src/VST3/tests/Inside.h"
#include "wrapperlib/src/VST3/tests/ProductContent.h"

#include "pluginterfaces/gui/iplugview.h"
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using Veloran::Inside;

namespace
{
namespace fs = std::filesystem;
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;
using namespace Steinberg;
using Veloran::WrapperLib::PluginEditor;
using Veloran::WrapperLib::PluginMessageLoop;
using Veloran::WrapperLib::RidedBaseView;
using Role = juce::AccessibilityRole;
using Veloran::Quillon::Testing::OnMessageThread;
using Veloran::Quillon::Testing::WaitFor;
using Pointer = Veloran::Quillon::Testing::XUser;
using Veloran::Inside;

class DemoEditorTest : public Veloran::Quillon::Testing::ComponentTest
{
protected:
    void SetUp() override
    {
        CopyBundleFonts();
        mHost = std::make_unique<Veloran::HostKit::HostApplication>("Veloran Test Host");
        Start(mHost.get());
        if (!HasFatalFailure())
            mComponent->setComponentHandler(&mHostHandler);
    }
    void TearDown() override
    {
        Close();
        Stop();
    }
    // The editor's waits ask at the shared pace, not the component tests' one.
    template <class Condition>
    static bool WaitFor(Condition condition, int seconds = 20)
    {
        return Veloran::Quillon::Testing::WaitFor(condition, seconds);
    }
    // The editor in a window of the host's, at its full size.
    RidedBaseView& Open()
    {
        mWindow = std::make_unique<Veloran::HostKit::X11HostWindow>(900, 580);
        EXPECT_TRUE(mWindow->IsOpen()) << "run under xvfb-run";
        mView = mComponent->createView(Vst::ViewType::kEditor);
        EXPECT_NE(mView, nullptr);
        EXPECT_EQ(mView->attached(mWindow->Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
        auto& view = *dynamic_cast<RidedBaseView*>(mView);
        PluginMessageLoop::GetInstance().RunLocked(
            [&] { EXPECT_TRUE(Builder().GetLastError().empty()) << Builder().GetLastError(); });
        // The pointer's events reach the editor once the X server shows it painted.
        EXPECT_TRUE(WaitFor([&] {
            mWindow->Pump();
            const std::uint32_t pixel = mWindow->PixelAt(8, 8);
            return pixel != Veloran::HostKit::X11HostWindow::kBackground && pixel != 0xFF000000u;
        })) << "the editor never painted";
        // The editor holds the keyboard focus from the start, as after a
        // user's click: an editor losing it hides its tooltip, and on a
        // display without a window manager the focus could otherwise move
        // while a test hovers or clicks.
        void* editorWindow = nullptr;
        PluginMessageLoop::GetInstance().RunLocked(
            [&] { editorWindow = Root().getTopLevelComponent()->getWindowHandle(); });
        EXPECT_TRUE(Veloran::Quillon::Testing::GiveXFocus(*mWindow, editorWindow));
        EXPECT_TRUE(WaitFor([&] {
            mWindow->Pump();
            bool focused = false;
            PluginMessageLoop::GetInstance().RunLocked([&] {
                const juce::ComponentPeer* peer = Root().getPeer();
                focused = peer != nullptr && peer->isFocused();
            });
            return focused;
        })) << "the editor's window takes the X focus";
        // The editor's focus watch sees the focus first: two of its ticks.
        const int ticks = Inside(view).GetWatchTicks();
        EXPECT_TRUE(WaitFor([&] { return Inside(view).GetWatchTicks() >= ticks + 2; }))
            << "the window watch never ticked";
        return view;
    }
    void Close()
    {
        if (mView == nullptr)
            return;
        EXPECT_EQ(mView->removed(), kResultOk);
        EXPECT_EQ(mView->release(), 0u);
        mView = nullptr;
        mWindow.reset();
    }
    Veloran::WrapperLib::RidedUIBuilder& Builder()
    {
        return *Inside(dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost())).GetBuilder();
    }
    UI::SmartComponent& Find(const std::string& name)
    {
        UI::SmartComponent* component = Builder().FindComponent(name);
        EXPECT_NE(component, nullptr) << name;
        return *component;
    }
    Veloran::WrapperLib::ParamId ParamIdOf(const std::string& name)
    {
        const auto id =
            mComponent->GetInstrumentParamDescProxy().GetParamIdFromName(mComponent->GetSlotInstrumentId(0), name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(0xFFFFFFFFu);
    }
    Veloran::WrapperLib::RidedViewComp& Root()
    {
        return *dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost()).GetRootComponent();
    }
    ::testing::AssertionResult MatchesGolden(const std::string& name);
    int ShownPage();
    // Whether the status line shows a help text over "Ready".
    bool HelpShows()
    {
        return OnMessageThread([&] {
            auto* manager = dynamic_cast<Veloran::JuceVeloranLib::MessageManager*>(Builder().GetMessageManager());
            return manager != nullptr && manager->GetNotificationArea().isVisible();
        });
    }
    // What a screen reader names: the focused component's own handler.
    static std::string Title(juce::Component* component)
    {
        if (component == nullptr)
            return "none";
        juce::AccessibilityHandler* handler = component->getAccessibilityHandler();
        return handler != nullptr ? handler->getTitle().toStdString() : "no handler";
    }
    static std::string FocusedTitle() { return Title(juce::Component::getCurrentlyFocusedComponent()); }
    // The preset browser in its final state: the database's population has
    // ended and been taken in (the tags and the featured order come with it,
    // last), and the list shows the newest request's rows.
    bool BrowserSettled()
    {
        return OnMessageThread([&] {
            auto* browser = mComponent->GetPresetBrowserController();
            return browser != nullptr && !browser->IsPopulating() && !browser->IsPresetListPending() &&
                   !Veloran::Inside<Veloran::JuceVeloranLib::PresetBrowserController>(*browser).ArePanelNamesPending();
        });
    }
    // A key as the window hears it: the focused component first, then its parents.
    static bool Press(const juce::KeyPress& key)
    {
        juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused == nullptr || focused->getPeer() == nullptr)
            return false;
        return focused->getPeer()->handleKeyPress(key);
    }

    std::unique_ptr<Veloran::HostKit::HostApplication> mHost;
    Veloran::HostKit::RecordingComponentHandler mHostHandler;
    IPlugView* mView = nullptr;
    std::unique_ptr<Veloran::HostKit::X11HostWindow> mWindow;
};

// What a screen reader says of a control: its name and role.
struct Reached
{
    std::string mName;
    Role mRole;
};

bool operator==(const Reached& a, const Reached& b)
{
    return a.mName == b.mName && a.mRole == b.mRole;
}

std::ostream& operator<<(std::ostream& out, const Reached& reached)
{
    return out << "{" << reached.mName << ", role " << static_cast<int>(reached.mRole) << "}";
}

// The controls of the editor's first page in the Tab order, as the screen reader names them.
const std::vector<Reached>& Controls()
{
    static const std::vector<Reached> controls = {
        {"Level", Role::slider},
        {"Brightness", Role::slider},
        {"Breath Noise", Role::slider},
        {"Pan", Role::slider},
        {"Cutoff", Role::slider},
        {"Resonance", Role::slider},
        {"Filter Envelope Amount", Role::slider},
        {"Key Tracking", Role::slider},
        {"Vibrato", Role::button},
        {"Vibrato Rate", Role::slider},
        {"Vibrato Depth", Role::slider},
        {"Vibrato Delay", Role::slider},
        {"Sound Page", Role::button},
        {"Modulation Page", Role::button},
        {"Effects Page", Role::button},
        {"Macros Page", Role::button},
        {"MIDI Page", Role::button},
        {"Mute", Role::comboBox},
        {"Mute Amount", Role::slider},
        {"Growl", Role::slider},
        {"Growl Rate", Role::slider},
        {"Unison Detune", Role::slider},
        {"Glide", Role::comboBox},
        {"Glide Time", Role::slider},
        {"Unison Voices", Role::comboBox},
        {"Bend Range", Role::editableText},
        {"Amp Velocity", Role::slider},
        {"Filter Velocity", Role::slider},
        {"Velocity Link", Role::button},
    };
    return controls;
}

// The controls that take the focus as the editor opens: the glide time
// waits for a glide mode.
std::vector<Reached> ReachableControls()
{
    std::vector<Reached> reachable;
    for (const Reached& control : Controls())
        if (control.mName != "Glide Time")
            reachable.push_back(control);
    return reachable;
}

// Every handler under a handler, depth first, in the toolkit's order.
void Walk(juce::AccessibilityHandler& handler, std::vector<juce::AccessibilityHandler*>& found, int depth = 0)
{
    if (depth > 64)
        return;
    for (juce::AccessibilityHandler* child : handler.getChildren())
    {
        found.push_back(child);
        Walk(*child, found, depth + 1);
    }
}
// The history records nothing for a while after it was cleared (the preset
// the component started with): waits until it takes a step.
bool WaitUntilTheHistoryRecords(Veloran::WrapperLib::UndoSystem& undo)
{
    return WaitFor([&] {
        return OnMessageThread([&] {
            const int before = undo.GetCurrentIndex();
            undo.BeginTransaction("probe", false);
            undo.AddLambdaChange([] { return true; }, [] { return true; }, "probe");
            undo.EndTransaction(false);
            return undo.GetCurrentIndex() > before;
        });
    });
}
} // namespace

// An open editor with nothing moving paints nothing: its window watch, the
// meters' and the parameters' timers tick, and no frame is painted. Counted
// in ticks of the window watch, never in time.
TEST_F(DemoEditorTest, AnIdleEditorPaintsNothingWhileItsTimersTick)
{
    RidedBaseView& view = Open();
    constexpr int kQuietTicks = 3;
    constexpr int kIdleTicks = 20;
    // The watch back at its usual pace after the attach's quicker looks.
    EXPECT_TRUE(WaitFor([&] {
        mWindow->Pump();
        return !OnMessageThread([&] { return Inside(view).IsWatchingAnAttach(); });
    }));
    // Whatever the opening started (the first meter values, a hover) ends first.
    int settledFrames = -1;
    EXPECT_TRUE(WaitFor([&] {
        mWindow->Pump();
        const int frames = Inside(view).GetFramesPainted();
        const int ticks = Inside(view).GetWatchTicks();
        if (!WaitFor([&] { return Inside(view).GetWatchTicks() >= ticks + kQuietTicks; }))
            return false;
        settledFrames = frames;
        return Inside(view).GetFramesPainted() == frames;
    })) << "the editor kept painting";
    const int ticks = Inside(view).GetWatchTicks();
    EXPECT_TRUE(WaitFor([&] {
        mWindow->Pump();
        return Inside(view).GetWatchTicks() >= ticks + kIdleTicks;
    })) << "the window watch stopped";
    EXPECT_EQ(Inside(view).GetFramesPainted(), settledFrames) << "frames painted while idle";
}

// Building the editor's preset browser page puts a hardware controller's
// browsing on the presets, as ending a browse does. The value is the
// controller's alone: the host hears nothing of it and the preset is not
// marked modified.
TEST_F(DemoEditorTest, TheBrowserPagePutsTheHardwareBrowsingOnThePresetsAndTellsTheHostNothing)
{
    Veloran::WrapperLib::ParamInterface* mode = OnMessageThread([&] {
        return &mComponent->GetReservedInternalParamInterface(
            Veloran::WrapperLib::kReservedInternalHardwareTrelvoMk2FilterMode, 0);
    });
    const auto value = [&] { return OnMessageThread([&] { return mode->GetValue().GetFloat(); }); };
    EXPECT_FLOAT_EQ(value(), 0.0f);
    const bool modified = OnMessageThread([&] { return mComponent->GetPresetManager()->IsModified(); });
    Open();
    EXPECT_FLOAT_EQ(value(), 1.0f);
    EXPECT_EQ(mHostHandler.LastValues().count(mode->GetId()), 0u);
    EXPECT_EQ(OnMessageThread([&] { return mComponent->GetPresetManager()->IsModified(); }), modified);
}

TEST_F(DemoEditorTest, AScreenReaderReachesEveryControlByItsNameRoleAndValue)
{
    RidedBaseView& view = Open();
    std::map<std::string, std::string> values;
    // The handlers under the editor's, by name, as the screen reader lists them.
    const auto reach = [&] {
        std::map<std::string, Reached> named;
        PluginMessageLoop::GetInstance().RunLocked([&] {
            juce::AccessibilityHandler* top = view.getAccessibilityHandler();
            ASSERT_NE(top, nullptr);
            std::vector<juce::AccessibilityHandler*> handlers;
            Walk(*top, handlers);
            for (juce::AccessibilityHandler* handler : handlers)
            {
                const std::string name = handler->getTitle().toStdString();
                if (name.empty())
                    continue;
                named.emplace(name, Reached{name, handler->getRole()});
                if (juce::AccessibilityValueInterface* value = handler->getValueInterface())
                    values[name] = value->getCurrentValueAsString().toStdString();
            }
        });
        return named;
    };
    std::map<std::string, Reached> named = reach();
    for (const Reached& control : ReachableControls())
    {
        const auto found = named.find(control.mName);
        ASSERT_NE(found, named.end()) << control.mName << " is out of the screen reader's reach";
        EXPECT_EQ(found->second, control);
    }
    EXPECT_EQ(named.count("Glide Time"), 0u) << "disabled while glide is off";
    // The sliders read their parameters' own display, units included.
    for (const auto& [name, shown] : std::vector<std::pair<std::string, std::string>>{
             {"Cutoff", "Cutoff Value"}, {"Vibrato Rate", "Rate Value"}, {"Level", "Level Value"}})
    {
        const std::string text = OnMessageThread([&, &shown = shown] { return Find(shown).GetText(); });
        EXPECT_FALSE(text.empty()) << shown;
        EXPECT_EQ(values[name], text) << "what the editor shows under the knob";
    }
    // With a glide mode the glide time comes within reach.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, ParamIdOf("Glide Mode"),
                                Veloran::WrapperLib::ParamValue(0.5f));
    });
    ASSERT_TRUE(WaitFor([&] { return OnMessageThread([&] { return Find("Glide Time Bar").isEnabled(); }); }));
    named = reach();
    ASSERT_EQ(named.count("Glide Time"), 1u);
    EXPECT_EQ(named.at("Glide Time"), (Reached{"Glide Time", Role::slider}));
}

TEST_F(DemoEditorTest, TabWalksThePanelsInOrderAndShiftTabWalksBack)
{
    Open();
    std::vector<std::string> forward;
    std::vector<std::string> backward;
    const std::vector<Reached> controls = ReachableControls();
    PluginMessageLoop::GetInstance().RunLocked([&] {
        Find("Level Knob").grabKeyboardFocus();
        forward.push_back(FocusedTitle());
        for (std::size_t i = 0; i < controls.size(); ++i)
        {
            EXPECT_TRUE(Press(juce::KeyPress(juce::KeyPress::tabKey))) << "the Tab is used after " << FocusedTitle();
            forward.push_back(FocusedTitle());
        }
        for (std::size_t i = 0; i < 2; ++i)
        {
            Press(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
            backward.push_back(FocusedTitle());
        }
    });
    std::vector<std::string> expected;
    for (const Reached& control : controls)
        expected.push_back(control.mName);
    expected.push_back(controls.front().mName); // round again at the end
    EXPECT_EQ(forward, expected);
    EXPECT_EQ(backward, (std::vector<std::string>{controls.back().mName, controls[controls.size() - 2].mName}));
}

TEST_F(DemoEditorTest, EachPanelsShortcutTakesTheFocusToItsFirstControl)
{
    Open();
    const std::vector<std::pair<char, std::string>> shortcuts = {
        {'f', "Cutoff"}, {'v', "Vibrato"}, {'c', "Mute"}, {'p', "Glide"}, {'e', "Amp Velocity"}, {'t', "Level"}};
    PluginMessageLoop::GetInstance().RunLocked([&] {
        Find("Pan Knob").grabKeyboardFocus();
        for (const auto& [key, name] : shortcuts)
        {
            EXPECT_TRUE(
                Press(juce::KeyPress(key, juce::ModifierKeys::altModifier, static_cast<juce::juce_wchar>(key))));
            EXPECT_EQ(FocusedTitle(), name) << "Alt+" << key;
            juce::AccessibilityHandler* handler =
                juce::Component::getCurrentlyFocusedComponent()->getAccessibilityHandler();
            ASSERT_NE(handler, nullptr);
            EXPECT_EQ(handler->getHelp().toStdString().rfind(std::string("Shortcut: Alt+") + key, 0), 0u)
                << "the help tells the shortcut";
        }
    });
}

TEST_F(DemoEditorTest, AValueSetByAScreenReaderIsOneEditOfTheHosts)
{
    Open();
    const auto cutoff = ParamIdOf("Filter Cutoff");
    const std::uint64_t begins = mHostHandler.mBegins;
    const std::uint64_t ends = mHostHandler.mEnds;
    std::string text;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        juce::AccessibilityHandler* handler = Find("Cutoff Knob").getAccessibilityHandler();
        ASSERT_NE(handler, nullptr);
        ASSERT_NE(handler->getValueInterface(), nullptr);
        handler->getValueInterface()->setValue(0.25);
        text = handler->getValueInterface()->getCurrentValueAsString().toStdString();
    });
    EXPECT_EQ(mHostHandler.mBegins - begins, 1u);
    EXPECT_EQ(mHostHandler.mEnds - ends, 1u);
    const auto last = mHostHandler.LastValues();
    ASSERT_EQ(last.count(cutoff), 1u) << mHostHandler.Summary();
    EXPECT_NEAR(last.at(cutoff), 0.25, 1e-3);
    EXPECT_NE(text, "14550 Hz") << "the screen reader reads the new value: " << text;
}

// ---- Tooltips and pictures ---------------------------------------------------------------------------

namespace
{
constexpr int kPixelTolerance = 40;
constexpr double kDifferingShare = 0.005;

std::string GoldenPath(const std::string& name)
{
    return std::string(VELORAN_GOLDEN_DIR) + "/" + name + ".png";
}
} // namespace

// The window's picture against a committed one; VELORAN_UPDATE_GOLDEN=1
// writes it instead. The window is read again until it matches: painting
// follows the events by a frame or two.
::testing::AssertionResult DemoEditorTest::MatchesGolden(const std::string& name)
{
    const std::string golden = GoldenPath(name);
    Veloran::HostKit::Picture picture;
    if (const char* update = std::getenv("VELORAN_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1")
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        mWindow->Pump();
        if (!mWindow->Snapshot(picture) || !Veloran::HostKit::WritePng(golden, picture))
            return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess() << "written";
    }
    Veloran::HostKit::Picture expected;
    if (!Veloran::HostKit::ReadPng(golden, expected))
        return ::testing::AssertionFailure() << "cannot read " << golden;
    Veloran::HostKit::PictureComparison comparison;
    const bool matched = WaitFor(
        [&] {
            mWindow->Pump();
            if (!mWindow->Snapshot(picture))
                return false;
            comparison = Veloran::HostKit::ComparePictures(picture, expected, kPixelTolerance);
            return comparison.mSameSize && comparison.mShare <= kDifferingShare;
        },
        10);
    if (matched)
        return ::testing::AssertionSuccess();
    const std::string actual = std::string(PICTURE_OUTPUT_DIR) + "/" + name + ".actual.png";
    Veloran::HostKit::WritePng(actual, picture);
    Veloran::HostKit::WritePng(std::string(PICTURE_OUTPUT_DIR) + "/" + name + ".diff.png", comparison.mDifference);
    return ::testing::AssertionFailure() << comparison.mDiffering << " pixels differ (" << comparison.mShare * 100.0
                                         << " %), see " << actual;
}

TEST_F(DemoEditorTest, HoveringAKnobShowsItsHelpInTheStatusLineUntilThePointerLeaves)
{
    Open();
    Pointer pointer;
    ASSERT_TRUE(pointer.IsOpen());
    juce::Point<int> origin;
    juce::Point<int> knob;
    juce::Point<int> outside;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_EQ(Find("Status").GetText(), "Ready");
        EXPECT_EQ(Find("CPU Meter").GetText(), "0%") << "the meter at rest shows the GUI's text";
    });
    // Where the knob is on the screen, read again at each step: on a loaded
    // machine the embedded window can still be settling when the test starts.
    const auto locate = [&] {
        origin = pointer.OriginOf(mWindow->Handle());
        PluginMessageLoop::GetInstance().RunLocked([&] {
            // Places in the editor's own window, which sits at the top left of the host's.
            const juce::Point<int> editor = Root().getTopLevelComponent()->getScreenPosition();
            knob = Find("Cutoff Knob").getScreenBounds().getCentre() - editor;
            outside = Find("Filter Title").getScreenBounds().getCentre() - editor;
        });
    };
    locate();
    const auto shown = [&] {
        return OnMessageThread([&] {
            auto* manager = dynamic_cast<Veloran::JuceVeloranLib::MessageManager*>(Builder().GetMessageManager());
            auto& area = manager->GetNotificationArea();
            return area.isVisible() ? area.GetText() : std::string();
        });
    };
    // Onto the knob from outside it; the pointer keeps moving a little over
    // it, as a hand does, until the editor has heard it enter.
    pointer.Move(origin + outside);
    int step = 0;
    ASSERT_TRUE(WaitFor([&] {
        locate();
        pointer.Move(origin + knob + juce::Point<int>(step++ % 3, 0));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return shown() == "Cutoff: the cutoff frequency of the filter";
    })) << shown();
    pointer.Move(origin + knob);
    EXPECT_TRUE(MatchesGolden("demo_editor_tooltip"));
    pointer.Move(origin + outside);
    EXPECT_TRUE(WaitFor([&] { return !HelpShows(); })) << "the help goes with the pointer: " << shown();
}

// ---- Pages -----------------------------------------------------------------------------------------------

namespace
{
// The panels of each page of the lower row, and its tab.
struct Page
{
    const char* mTab;
    std::vector<const char*> mPanels;
};

const std::vector<Page>& Pages()
{
    static const std::vector<Page> pages = {
        {"Sound Tab", {"Character Panel", "Play Panel", "Velocity Panel"}},
        {"Modulation Tab", {"Envelopes Panel", "LFO Panel", "Mod Matrix Panel"}},
        {"Effects Tab", {"Reverb Panel", "Chorus Panel", "Ensemble Panel"}},
        {"Macros Tab", {"macroPanel"}},
        {"MIDI Tab", {"MIDI Learn Panel", "MIDI Assignments Panel"}},
    };
    return pages;
}
} // namespace

// Which page shows: its panels visible, the others hidden, only its tab on; -1 for anything else.
int DemoEditorTest::ShownPage()
{
    return OnMessageThread([&] {
        int shown = -1;
        for (std::size_t i = 0; i < Pages().size(); ++i)
        {
            bool all = true;
            bool none = true;
            for (const char* panel : Pages()[i].mPanels)
            {
                const bool visible = Find(panel).isVisible();
                all = all && visible;
                none = none && !visible;
            }
            auto* tab = dynamic_cast<Veloran::JuceVeloranLib::Button*>(&Find(Pages()[i].mTab));
            const bool on = tab != nullptr && tab->GetToggleState();
            if (all && on)
            {
                if (shown != -1)
                    return -1;
                shown = static_cast<int>(i);
            }
            else if (!none || on)
                return -1;
        }
        return shown;
    });
}

TEST_F(DemoEditorTest, ATabClickShowsItsPageAndTheEditorOpensAgainAtIt)
{
    Open();
    EXPECT_EQ(ShownPage(), 0) << "the sound page first";
    Pointer pointer;
    ASSERT_TRUE(pointer.IsOpen());
    const auto centreOf = [&](const char* name) {
        return OnMessageThread([&] {
            return Find(name).getScreenBounds().getCentre() - Root().getTopLevelComponent()->getScreenPosition();
        });
    };
    const juce::Point<int> origin = pointer.OriginOf(mWindow->Handle());
    const auto lastTab = [&] {
        return OnMessageThread(
            [&] { return mComponent->GetParamInterface(ParamIdOf("Last Tab")).GetValue().GetFloat(); });
    };
    pointer.Click(origin + centreOf("Modulation Tab"));
    ASSERT_TRUE(WaitFor([&] { return ShownPage() == 1; })) << ShownPage();
    EXPECT_FLOAT_EQ(lastTab(), 0.25f) << "the page is the parameter's";
    pointer.Move(origin + juce::Point<int>(450, 40));
    ASSERT_TRUE(WaitFor([&] { return !HelpShows(); })) << "the tab's help goes with the pointer";
    EXPECT_TRUE(MatchesGolden("demo_editor_modulation"));
    // Tab walks the page shown: from its tabs to its first control.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        Find("MIDI Tab").grabKeyboardFocus();
        Press(juce::KeyPress(juce::KeyPress::tabKey));
        EXPECT_EQ(FocusedTitle(), "Amp Attack");
    });
    // Closed and opened again, the editor shows the same page.
    Close();
    Open();
    EXPECT_EQ(ShownPage(), 1);
    pointer.Click(origin + centreOf("Effects Tab"));
    ASSERT_TRUE(WaitFor([&] { return ShownPage() == 2; })) << ShownPage();
    EXPECT_FLOAT_EQ(lastTab(), 0.5f);
    pointer.Move(origin + juce::Point<int>(450, 40));
    ASSERT_TRUE(WaitFor([&] { return !HelpShows(); }));
    EXPECT_TRUE(MatchesGolden("demo_editor_effects"));
    // The parameter moved from elsewhere (a preset load brings the first page back): the editor follows.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, ParamIdOf("Last Tab"),
                                Veloran::WrapperLib::ParamValue(0.0f));
    });
    EXPECT_TRUE(WaitFor([&] { return ShownPage() == 0; })) << ShownPage();
}

// The header's Playlists button opens the playlists over the pages; a
// playlist made with the new-playlist button is listed and opened.
TEST_F(DemoEditorTest, TheHeaderOpensThePlaylistsWhereANewPlaylistIsListed)
{
    Open();
    Pointer pointer;
    ASSERT_TRUE(pointer.IsOpen());
    const juce::Point<int> origin = pointer.OriginOf(mWindow->Handle());
    const auto centreOf = [&](const char* name) {
        return OnMessageThread([&] {
            return Find(name).getScreenBounds().getCentre() - Root().getTopLevelComponent()->getScreenPosition();
        });
    };
    const auto shown = [&](const char* name) { return OnMessageThread([&] { return Find(name).isShowing(); }); };
    EXPECT_FALSE(shown("Playlists Panel"));
    pointer.Click(origin + centreOf("Playlists Button"));
    ASSERT_TRUE(WaitFor([&] { return shown("Playlists Panel"); }));
    pointer.Click(origin + centreOf("New Playlist Button"));
    ASSERT_TRUE(WaitFor([&] { return shown("TextInputPopup"); }));
    EXPECT_EQ(OnMessageThread([&] { return Find("TextInputPopup Title").GetText(); }), "New Playlist");
    OnMessageThread([&] {
        dynamic_cast<Veloran::JuceVeloranLib::TextBox&>(Find("TextInputPopup Text Entry")).SetEntryText("Gig");
        return 0;
    });
    pointer.Click(origin + centreOf("TextInputPopup Buttons 1"));
    ASSERT_TRUE(WaitFor([&] { return !shown("TextInputPopup"); }));
    // The menu's items are its own, not the GUI's named components.
    const auto firstItem = [&]() -> juce::Component* {
        auto* menu = dynamic_cast<Veloran::JuceVeloranLib::UserPresetsViewBase*>(&Find("Playlist Titles"));
        return menu != nullptr ? menu->GetItem(0) : nullptr;
    };
    const auto firstText = [&] {
        return OnMessageThread([&] {
            auto* item = dynamic_cast<UI::SmartComponent*>(firstItem());
            return item != nullptr ? item->GetText() : std::string();
        });
    };
    ASSERT_TRUE(WaitFor([&] { return firstText() == "Gig"; })) << firstText();
    pointer.Click(origin + OnMessageThread([&] {
                      return firstItem()->getScreenBounds().getCentre() -
                             Root().getTopLevelComponent()->getScreenPosition();
                  }));
    ASSERT_TRUE(
        WaitFor([&] { return OnMessageThread([&] { return Find("Current Playlist Name").GetText(); }) == "Gig"; }));
    pointer.Click(origin + centreOf("Playlists Button"));
    EXPECT_TRUE(WaitFor([&] { return !shown("Playlists Panel"); }));
}

// The header's three panels share the space under it: opening one closes
// the others, and the presets tab goes off with its browser.
TEST_F(DemoEditorTest, TheHeaderPanelsTakeTurns)
{
    Open();
    Pointer pointer;
    ASSERT_TRUE(pointer.IsOpen());
    const juce::Point<int> origin = pointer.OriginOf(mWindow->Handle());
    const auto click = [&](const char* name) {
        pointer.Click(origin + OnMessageThread([&] {
                          return Find(name).getScreenBounds().getCentre() -
                                 Root().getTopLevelComponent()->getScreenPosition();
                      }));
    };
    const auto shown = [&] {
        return OnMessageThread([&] {
            std::string which;
            for (const char* name : {"Preset Browser", "Playlists Panel", "Samples Panel"})
                which += Find(name).isShowing() ? "1" : "0";
            return which;
        });
    };
    const auto presetsOn = [&] {
        return OnMessageThread([&] {
            return dynamic_cast<Veloran::JuceVeloranLib::Button&>(Find("Toolbar_Preset_Lib")).GetToggleState();
        });
    };
    ASSERT_EQ(shown(), "000");
    struct Step
    {
        const char* mButton;
        const char* mShown;
        bool mPresetsOn;
    };
    for (const Step& step : {Step{"Toolbar_Preset_Lib", "100", true}, Step{"Playlists Button", "010", false},
                             Step{"Samples Button", "001", false}, Step{"Toolbar_Preset_Lib", "100", true},
                             Step{"Samples Button", "001", false}, Step{"Samples Button", "000", false}})
    {
        click(step.mButton);
        EXPECT_TRUE(WaitFor([&] { return shown() == step.mShown; })) << step.mButton << ": " << shown();
        EXPECT_EQ(presetsOn(), step.mPresetsOn) << step.mButton;
    }
}

TEST_F(DemoEditorTest, TheGuiFilesFolderComesFirstInTheResourceSearch)
{
    Open();
    const std::string gui =
        OnMessageThread([&] { return Inside(dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost())).GetGuiFile(); });
    ASSERT_FALSE(gui.empty());
    const std::list<std::string> search = CSingleton<Veloran::Resources>::GetInstance()->GetSearchList();
    ASSERT_FALSE(search.empty());
    EXPECT_EQ(std::filesystem::path(search.front()).lexically_normal(),
              (std::filesystem::path(gui).parent_path() / "").lexically_normal());
}

TEST_F(DemoEditorTest, TheLogoOpensTheAboutBoxWithTheBuildAndAClickClosesIt)
{
    Open();
    Pointer pointer;
    ASSERT_TRUE(pointer.IsOpen());
    const juce::Point<int> origin = pointer.OriginOf(mWindow->Handle());
    const auto centreOf = [&](const char* name) {
        return OnMessageThread([&] {
            return Find(name).getScreenBounds().getCentre() - Root().getTopLevelComponent()->getScreenPosition();
        });
    };
    const auto shown = [&] { return OnMessageThread([&] { return Find("AboutPanel").isShowing(); }); };
    EXPECT_FALSE(shown());
    pointer.Click(origin + centreOf("Logo"));
    ASSERT_TRUE(WaitFor(shown));
    EXPECT_EQ(OnMessageThread([&] { return Find("AboutPanel_Name").GetText(); }), "Corvane DORER");
    EXPECT_EQ(OnMessageThread([&] { return Find("AboutPanel_Version").GetText(); }), "1.0.0.3538");
    pointer.Click(origin + centreOf("AboutPanel_Version"));
    EXPECT_TRUE(WaitFor([&] { return !shown(); }));
}

// The host's about-box call: a host that only asks opens nothing; otherwise
// the open view shows the about panel. Without a view there is nothing to show.
TEST_F(DemoEditorTest, TheHostsAboutBoxCallShowsTheAboutPanel)
{
    EXPECT_EQ(mComponent->openAboutBox(false), kResultOk);
    Open();
    const auto shown = [&] { return OnMessageThread([&] { return Find("AboutPanel").isShowing(); }); };
    ASSERT_FALSE(shown());
    EXPECT_EQ(mComponent->openAboutBox(true), kResultOk);
    // The call shows the panel before it returns, or not at all.
    EXPECT_FALSE(shown());
    EXPECT_EQ(mComponent->openAboutBox(false), kResultOk);
    EXPECT_TRUE(WaitFor(shown));
}

// ---- Samples --------------------------------------------------------------------------------------------

// The editor over the demo's factory samples, installed where the samples
// manager looks for them.
class DemoSamplesTest : public DemoEditorTest
{
protected:
    void SetUp() override
    {
        std::error_code error;
        mSamples = UserDataFolder() / "Veloran" / "Samples" / "Corvane DORER";
        fs::create_directories(mSamples, error);
        fs::copy(fs::path(CONTENT_DIR) / "Samples", mSamples,
                 fs::copy_options::recursive | fs::copy_options::skip_existing, error);
        ASSERT_FALSE(error) << error.message();
        DemoEditorTest::SetUp();
    }
    // The slot's path as the browser's own binding reads it.
    std::string PathParam()
    {
        return OnMessageThread([&] {
            auto& browser = dynamic_cast<Veloran::JuceVeloranLib::NewSampleBrowser&>(Find("Samples Panel"));
            return browser.GetParameterController(ParamIdOf("Breath Sample Path")).GetDataAsText();
        });
    }
    fs::path mSamples;
};

// The header's Samples button opens the sample browser over the pages: it
// shows the factory bank of the breath slot, whose rows keep their font
// while the user goes to another bank and back; a click on a sample loads it
// into the slot (its path parameter and its record), and the button closes it.
TEST_F(DemoSamplesTest, TheHeaderOpensTheSampleBrowserWhereAClickLoadsASample)
{
    Open();
    Pointer pointer;
    ASSERT_TRUE(pointer.IsOpen());
    const juce::Point<int> origin = pointer.OriginOf(mWindow->Handle());
    const auto centreOf = [&](juce::Component& component) {
        return OnMessageThread([&] {
            return component.getScreenBounds().getCentre() - Root().getTopLevelComponent()->getScreenPosition();
        });
    };
    const auto shown = [&](const char* name) { return OnMessageThread([&] { return Find(name).isShowing(); }); };
    EXPECT_FALSE(shown("Samples Panel"));
    pointer.Click(origin + centreOf(Find("Samples Button")));
    ASSERT_TRUE(WaitFor([&] { return shown("Samples Panel"); }));
    auto& browser = dynamic_cast<Veloran::JuceVeloranLib::NewSampleBrowser&>(Find("Samples Panel"));
    const auto rows = [&] {
        return OnMessageThread([&] {
            std::vector<std::string> texts;
            for (std::size_t i = 0; i < Inside(browser).GetSampleList()->GetItemCount(); ++i)
                texts.push_back(Inside(browser).GetSampleList()->GetItem(i)->GetText());
            return texts;
        });
    };
    const std::vector<std::string> breath{"Breath Noise", "Soft Air"};
    ASSERT_TRUE(WaitFor([&] { return rows() == breath; }));
    const auto bankRow = [&](const char* name) {
        return OnMessageThread([&] { return Inside(browser).GetBankList()->FindItem(name); });
    };
    const auto fontOf = [&](const char* name) {
        return OnMessageThread([&] { return Inside(browser).GetBankList()->FindItem(name)->mFont.getHeight(); });
    };
    ASSERT_NE(bankRow("Breath"), nullptr);
    ASSERT_NE(bankRow("My Samples"), nullptr);
    const float font = fontOf("Breath");
    pointer.Click(origin + centreOf(*bankRow("My Samples")));
    ASSERT_TRUE(WaitFor([&] { return rows().empty(); }));
    pointer.Click(origin + centreOf(*bankRow("Breath")));
    ASSERT_TRUE(WaitFor([&] { return rows() == breath; }));
    EXPECT_FLOAT_EQ(fontOf("Breath"), font);
    EXPECT_FLOAT_EQ(fontOf("My Samples"), font);
    EXPECT_TRUE(MatchesGolden("demo_editor_samples"));
    const std::string soft = (mSamples / "Factory" / "Breath" / "Soft Air.wav").generic_string();
    pointer.Click(origin + OnMessageThread([&] { return centreOf(*Inside(browser).GetSampleList()->GetItem(1)); }));
    ASSERT_TRUE(WaitFor([&] { return PathParam() == soft; })) << PathParam();
    // The samples manager made the slot's record of it.
    EXPECT_TRUE(WaitFor([&] {
        return OnMessageThread([&] {
            Veloran::WrapperLib::SlotRecord* record = mComponent->GetSlotRecord(0);
            auto* samples = record != nullptr
                                ? dynamic_cast<Veloran::JuceVeloranLib::ISamplesManager*>(record->mSamplesManager.get())
                                : nullptr;
            std::string path;
            return samples != nullptr &&
                   samples->ResolveSamplePath(samples->GetSample(ParamIdOf("Breath Sample")), path) ==
                       Veloran::JuceVeloranLib::ISamplesManager::kSuccess &&
                   path == soft;
        });
    }));
    // A file chosen for import is copied into the default user bank of the
    // samples manager's folder and loaded from there; the original stays.
    const fs::path outside = Veloran::WrapperLib::Testing::ProductContent::Root() / "Hiss.wav";
    fs::copy_file(mSamples / "Factory" / "Breath" / "Soft Air.wav", outside, fs::copy_options::overwrite_existing);
    OnMessageThread([&] {
        UI::SignalSlotEntry entry;
        EXPECT_TRUE(browser.GetSlot("AddSample", entry));
        boost::any_cast<std::function<void(const std::string&)>>(entry.mValue)(outside.string());
        return 0;
    });
    const std::string imported = (mSamples / "User" / "My Samples" / "Hiss.wav").generic_string();
    EXPECT_TRUE(fs::exists(imported));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(WaitFor([&] { return PathParam() == imported; })) << PathParam();
    EXPECT_TRUE(WaitFor([&] { return rows() == std::vector<std::string>{"Hiss"}; }));
    pointer.Click(origin + centreOf(Find("Samples Button")));
    EXPECT_TRUE(WaitFor([&] { return !shown("Samples Panel"); }));
}

// The browser's "Added folders" tab: a folder chosen from elsewhere on disk
// with "Import folder..." is listed there and used where it lies (nothing is
// copied), its samples load into the slot, the list comes back in a new
// instance of the plug-in, and a removal takes it off the list only. The
// banks' tab copies a folder chosen there into a new user bank, and shows a
// user bank chosen there again, with its samples, after a visit to the folders.
TEST_F(DemoSamplesTest, TheAddedFoldersTabListsAFolderFromElsewhereAndLoadsItsSamples)
{
    const fs::path outside = UserDataFolder() / "Elsewhere" / "Field Recordings";
    fs::create_directories(outside);
    for (const char* name : {"Rain.wav", "Wind.wav"})
        fs::copy_file(mSamples / "Factory" / "Breath" / "Soft Air.wav", outside / name,
                      fs::copy_options::overwrite_existing);
    std::ofstream(outside / "notes.txt") << "not a sample";
    const fs::path mine = mSamples / "User" / "My Samples";
    fs::create_directories(mine);
    fs::copy_file(mSamples / "Factory" / "Breath" / "Soft Air.wav", mine / "Hum.wav",
                  fs::copy_options::overwrite_existing);
    const fs::path index = mSamples / Veloran::JuceVeloranLib::UserFolderIndex::kFileName;
    const auto indexed = [&] { return Veloran::JuceVeloranLib::UserFolderIndex(mSamples.string()).Read(); };

    Open();
    Pointer pointer;
    ASSERT_TRUE(pointer.IsOpen());
    juce::Point<int> origin = pointer.OriginOf(mWindow->Handle());
    const auto centreOf = [&](juce::Component& component) {
        return OnMessageThread([&] {
            return component.getScreenBounds().getCentre() - Root().getTopLevelComponent()->getScreenPosition();
        });
    };
    const auto shown = [&](const char* name) { return OnMessageThread([&] { return Find(name).isShowing(); }); };
    const auto browser = [&]() -> Veloran::JuceVeloranLib::NewSampleBrowser& {
        return dynamic_cast<Veloran::JuceVeloranLib::NewSampleBrowser&>(Find("Samples Panel"));
    };
    const auto texts = [&](auto list) {
        return OnMessageThread([&] {
            std::vector<std::string> found;
            for (std::size_t i = 0; i < list()->GetItemCount(); ++i)
                found.push_back(list()->GetItem(i)->GetText());
            return found;
        });
    };
    const auto rows = [&] { return texts([&] { return Inside(browser()).GetSampleList(); }); };
    const auto folders = [&] { return texts([&] { return Inside(browser()).GetFolderList(); }); };
    const auto folderView = [&] { return OnMessageThread([&] { return Inside(browser()).IsFolderView(); }); };
    // The folder navigator's chooser, answered as the system's would be.
    const auto script = [&] {
        return OnMessageThread([&] {
            auto chooser = std::make_unique<Veloran::JuceVeloranLib::Testing::ScriptedChooser>();
            Veloran::JuceVeloranLib::Testing::ScriptedChooser* script = chooser.get();
            Inside(dynamic_cast<Veloran::JuceVeloranLib::FileNavigator&>(Find("Samples Folder Navigator")))
                .SetDialogRunner(std::move(chooser));
            return script;
        });
    };
    const auto choose = [&](Veloran::JuceVeloranLib::Testing::ScriptedChooser& chooser, const fs::path& folder) {
        pointer.Click(origin + centreOf(Find("Samples Panel_ImportFolder")));
        if (!WaitFor([&] { return OnMessageThread([&] { return chooser.mOpened.size(); }) == 1u; }))
            return false;
        return OnMessageThread([&] {
            return chooser.mOpened[0].mMode == Veloran::JuceVeloranLib::IFileDialogRunner::kFolder &&
                   chooser.Answer({folder});
        });
    };
    const auto openBrowser = [&] {
        if (!shown("Samples Panel"))
            pointer.Click(origin + centreOf(Find("Samples Button")));
        return WaitFor([&] { return shown("Samples Panel"); });
    };

    ASSERT_TRUE(openBrowser());
    EXPECT_TRUE(shown("Samples Panel_ImportSample"));
    EXPECT_FALSE(shown("Samples Folders Viewport"));
    pointer.Click(origin + centreOf(Find("Samples Folders Tab")));
    ASSERT_TRUE(WaitFor(folderView));
    EXPECT_TRUE(WaitFor([&] { return shown("Samples Folders Viewport"); }));
    // Single files go into the banks only: their import waits on the banks' tab.
    EXPECT_FALSE(shown("Samples Banks Viewport"));
    EXPECT_FALSE(shown("Samples Panel_ImportSample"));
    EXPECT_TRUE(folders().empty());
    Veloran::JuceVeloranLib::Testing::ScriptedChooser* chooser = script();
    ASSERT_TRUE(choose(*chooser, outside));
    ASSERT_TRUE(WaitFor([&] { return folders() == std::vector<std::string>{"Field Recordings"}; }));
    const std::vector<std::string> recordings{"Rain", "Wind"};
    ASSERT_TRUE(WaitFor([&] { return rows() == recordings; })) << ::testing::PrintToString(rows());
    EXPECT_EQ(indexed(), std::vector<std::string>{outside.string()});
    EXPECT_FALSE(fs::exists(mSamples / "User" / "Field Recordings")) << "an added folder is not copied";
    pointer.Click(origin + OnMessageThread([&] { return centreOf(*Inside(browser()).GetSampleList()->GetItem(1)); }));
    const std::string wind = (outside / "Wind.wav").generic_string();
    ASSERT_TRUE(WaitFor([&] { return PathParam() == wind; })) << PathParam();
    EXPECT_TRUE(MatchesGolden("demo_editor_samples_folders"));
    // The index was written whole under another name and renamed: nothing else is left beside it.
    for (const fs::directory_entry& entry : fs::directory_iterator(mSamples))
        EXPECT_TRUE(entry.is_directory() || entry.path() == index) << entry.path();

    // Closed, and opened again in a new view, the browser keeps its tab.
    pointer.Click(origin + centreOf(Find("Samples Button")));
    ASSERT_TRUE(WaitFor([&] { return !shown("Samples Panel"); }));
    Close();
    Open();
    origin = pointer.OriginOf(mWindow->Handle());
    ASSERT_TRUE(openBrowser());
    EXPECT_TRUE(folderView());
    EXPECT_TRUE(shown("Samples Folders Viewport"));
    EXPECT_TRUE(WaitFor([&] { return folders() == std::vector<std::string>{"Field Recordings"}; }));

    // A new instance of the plug-in reads the folder back from the index.
    Close();
    Stop();
    Start(mHost.get());
    ASSERT_FALSE(HasFatalFailure());
    mComponent->setComponentHandler(&mHostHandler);
    Open();
    origin = pointer.OriginOf(mWindow->Handle());
    ASSERT_TRUE(openBrowser());
    EXPECT_FALSE(folderView());
    pointer.Click(origin + centreOf(Find("Samples Folders Tab")));
    ASSERT_TRUE(WaitFor(folderView));
    ASSERT_TRUE(WaitFor([&] { return folders() == std::vector<std::string>{"Field Recordings"}; }));
    auto* folder = OnMessageThread([&] { return Inside(browser()).GetFolderList()->GetItem(0); });
    pointer.Click(origin + centreOf(*folder));
    ASSERT_TRUE(WaitFor([&] { return rows() == recordings; })) << ::testing::PrintToString(rows());
    pointer.Click(origin + OnMessageThread([&] { return centreOf(*Inside(browser()).GetSampleList()->GetItem(1)); }));
    EXPECT_TRUE(WaitFor([&] { return PathParam() == wind; })) << PathParam();

    // Its remove button shows under the pointer; the removal asks first,
    // then takes the folder off the list and the index, and leaves it on disk.
    juce::Component* remove = OnMessageThread([&] { return Inside(*folder).GetRemoveButton(); });
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(WaitFor([&] {
        pointer.Move(origin + centreOf(*folder) + juce::Point<int>(1, 0));
        return OnMessageThread([&] { return remove->isShowing(); });
    }));
    pointer.Click(origin + centreOf(*remove));
    const auto popupText = [&] {
        return OnMessageThread(
            [&] { return Find("MessagePopup").isShowing() ? Find("MessagePopup Message").GetText() : std::string(); });
    };
    ASSERT_TRUE(WaitFor([&] { return !popupText().empty(); }));
    EXPECT_NE(popupText().find(outside.string()), std::string::npos) << popupText();
    pointer.Click(origin + centreOf(Find("MessagePopup Buttons 1")));
    EXPECT_TRUE(WaitFor([&] { return popupText().empty(); }));
    EXPECT_TRUE(WaitFor([&] { return folders().empty(); }));
    EXPECT_TRUE(WaitFor([&] { return rows().empty(); }));
    EXPECT_TRUE(indexed().empty());
    EXPECT_TRUE(fs::exists(outside / "Wind.wav"));

    // Back on the banks' tab, the same import copies the folder's samples into a new user bank.
    pointer.Click(origin + centreOf(Find("Samples Banks Tab")));
    ASSERT_TRUE(WaitFor([&] { return !folderView(); }));
    EXPECT_TRUE(WaitFor([&] { return shown("Samples Banks Viewport") && shown("Samples Panel_ImportSample"); }));
    chooser = script();
    ASSERT_TRUE(choose(*chooser, outside));
    EXPECT_TRUE(WaitFor([&] { return rows() == recordings; })) << ::testing::PrintToString(rows());
    EXPECT_TRUE(fs::exists(mSamples / "User" / "Field Recordings" / "Wind.wav"));
    EXPECT_FALSE(fs::exists(mSamples / "User" / "Field Recordings" / "notes.txt"));
    EXPECT_TRUE(indexed().empty());

    // A user bank chosen on the banks' tab is still that user bank once the
    // folders' tab was shown in between: its samples are listed and load.
    auto* bank = OnMessageThread([&] { return Inside(browser()).GetBankList()->FindItem("My Samples"); });
    ASSERT_NE(bank, nullptr);
    pointer.Click(origin + centreOf(*bank));
    const std::vector<std::string> hum{"Hum"};
    ASSERT_TRUE(WaitFor([&] { return rows() == hum; })) << ::testing::PrintToString(rows());
    pointer.Click(origin + centreOf(Find("Samples Folders Tab")));
    ASSERT_TRUE(WaitFor(folderView));
    pointer.Click(origin + centreOf(Find("Samples Banks Tab")));
    ASSERT_TRUE(WaitFor([&] { return !folderView(); }));
    EXPECT_TRUE(WaitFor([&] {
        return OnMessageThread([&] { return Inside(browser()).GetBankList()->GetSelectedName(); }) == "My Samples";
    }));
    ASSERT_TRUE(WaitFor([&] { return rows() == hum; })) << ::testing::PrintToString(rows());
    pointer.Click(origin + OnMessageThread([&] { return centreOf(*Inside(browser()).GetSampleList()->GetItem(0)); }));
    const std::string humPath = (mine / "Hum.wav").generic_string();
    EXPECT_TRUE(WaitFor([&] { return PathParam() == humPath; })) << PathParam();
}

// ---- Presets --------------------------------------------------------------------------------------------

// The header's preset toolbar: the arrows step through the browser's
// results and, once the delay is over, the preset is heard (its values are
// the parameters'); the heart likes the preset shown; the name carries "*"
// once the sound is edited.
// The editor over the demo's factory presets, installed where the plug-in looks for them.
class DemoPresetsTest : public DemoEditorTest
{
protected:
    void SetUp() override
    {
        std::error_code error;
        const fs::path presets = UserDataFolder() / "Veloran" / "Presets";
        fs::create_directories(presets, error);
        fs::copy(fs::path(CONTENT_DIR) / "Presets", presets,
                 fs::copy_options::recursive | fs::copy_options::skip_existing, error);
        ASSERT_FALSE(error) << error.message();
        DemoEditorTest::SetUp();
    }
};

// The right arrow key steps to the next preset as the header's arrow does,
// the left one back again.
TEST_F(DemoPresetsTest, TheArrowKeysStepThroughThePresets)
{
    Open();
    const auto shown = [&] { return OnMessageThread([&] { return Find("Toolbar_Preset_Preset").GetText(); }); };
    const std::string first = shown();
    PluginMessageLoop::GetInstance().RunLocked(
        [&] { EXPECT_TRUE(Root().keyPressed(juce::KeyPress(juce::KeyPress::rightKey))); });
    ASSERT_TRUE(WaitFor([&] { return !shown().empty() && shown() != first; })) << "the next name shows";
    PluginMessageLoop::GetInstance().RunLocked(
        [&] { EXPECT_TRUE(Root().keyPressed(juce::KeyPress(juce::KeyPress::leftKey))); });
    EXPECT_TRUE(WaitFor([&] { return shown() == first; })) << shown();
}

// A step waiting for its load stays the browser's current preset, whatever
// happens meanwhile: the list shown again (the browser's database filled at
// the start, or changed by another instance), before or after the load was
// asked for, or an earlier load ending. The next step goes on from it.
TEST_F(DemoPresetsTest, AStepWaitingForItsLoadStaysCurrentUntilLoaded)
{
    Open();
    const auto shown = [&] { return OnMessageThread([&] { return Find("Toolbar_Preset_Preset").GetText(); }); };
    const auto heard = [&] {
        return OnMessageThread([&] { return mComponent->GetPresetManager()->GetEditedIdentity().mName; });
    };
    const std::string first = shown();
    auto* browser = mComponent->GetPresetBrowserController();
    ASSERT_NE(browser, nullptr);
    auto& toolbar = dynamic_cast<Veloran::JuceVeloranLib::BrowserToolbarPreset&>(Find("Preset Toolbar"));
    const std::pair<const char*, std::function<void()>> meanwhile[] = {
        {"the list shown again in the delay", [&] { browser->UpdatePresetList(true, true); }},
        {"the list shown again once the load was asked for",
         [&] {
             toolbar.timerCallback(0);
             browser->UpdatePresetList(true, true);
         }},
        {"an earlier load ending in the delay", [&] { mComponent->GetPresetManager()->NotifyCurrentPresetChanged(); }},
        {"the sound edited in the delay",
         [&] {
             mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, ParamIdOf("Brightness"),
                                     Veloran::WrapperLib::ParamValue(0.9f));
         }},
    };
    for (const auto& [what, action] : meanwhile)
    {
        SCOPED_TRACE(what);
        const std::function<void()>& happening = action;
        std::string next;
        PluginMessageLoop::GetInstance().RunLocked([&] {
            ASSERT_TRUE(Root().keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
            next = Find("Toolbar_Preset_Preset").GetText();
            EXPECT_NE(browser->GetAttachedBrowser(), nullptr) << "the list reveals";
            happening();
            EXPECT_EQ(Find("Toolbar_Preset_Preset").GetText(), next);
            ASSERT_TRUE(Root().keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
        });
        EXPECT_NE(next, first);
        EXPECT_TRUE(WaitFor([&] {
            return shown() == first && heard() == first &&
                   OnMessageThread([&] { return browser->GetModel().mAwaitedPresetPath.empty(); });
        })) << shown()
            << " / " << heard();
    }
}

// A step whose load cannot be asked for (the preset's information being
// changed) gives the loaded preset back: it is current again, its name shows.
TEST_F(DemoPresetsTest, AStepWhoseLoadCannotBeAskedForGivesTheLoadedPresetBack)
{
    Open();
    auto* browser = mComponent->GetPresetBrowserController();
    ASSERT_NE(browser, nullptr);
    auto& toolbar = dynamic_cast<Veloran::JuceVeloranLib::BrowserToolbarPreset&>(Find("Preset Toolbar"));
    PluginMessageLoop::GetInstance().RunLocked([&] {
        const std::string first = Find("Toolbar_Preset_Preset").GetText();
        mComponent->GetPresetManager()->SetInfoChangeInProgress(true);
        EXPECT_TRUE(Root().keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
        EXPECT_NE(Find("Toolbar_Preset_Preset").GetText(), first);
        toolbar.timerCallback(0);
        mComponent->GetPresetManager()->SetInfoChangeInProgress(false);
        EXPECT_EQ(Find("Toolbar_Preset_Preset").GetText(), first);
        const auto& model = browser->GetModel();
        EXPECT_EQ(model.mCurrentPresetId.mName, first);
        EXPECT_NE(model.mCurrentIndex, -1);
        EXPECT_TRUE(browser->GetModel().mAwaitedPresetPath.empty());
    });
}

TEST_F(DemoPresetsTest, TheHeaderStepsToTheNextPresetWhichIsHeardAndLikesIt)
{
    Open();
    Pointer pointer;
    ASSERT_TRUE(pointer.IsOpen());
    const auto centreOf = [&](const char* name) {
        return OnMessageThread([&] {
            return Find(name).getScreenBounds().getCentre() - Root().getTopLevelComponent()->getScreenPosition();
        });
    };
    const auto shown = [&] { return OnMessageThread([&] { return Find("Toolbar_Preset_Preset").GetText(); }); };
    const std::vector<std::string> names = {
        "Level", "Brightness", "Breath", "Filter Cutoff", "Filter Resonance", "Vibrato Rate", "Vibrato Depth", "Growl"};
    const auto values = [&] {
        return OnMessageThread([&] {
            std::vector<float> read;
            for (const std::string& name : names)
                read.push_back(mComponent->GetParamInterface(ParamIdOf(name)).GetValue().GetFloat());
            return read;
        });
    };
    const std::vector<float> before = values();
    const std::string first = shown();
    const juce::Point<int> origin = pointer.OriginOf(mWindow->Handle());
    pointer.Click(origin + centreOf("Toolbar_Preset_Next"));
    ASSERT_TRUE(WaitFor([&] { return !shown().empty() && shown() != first; })) << "the next name shows";
    const std::string next = shown();
    ASSERT_TRUE(WaitFor([&] { return values() != before; })) << "the next preset is never heard";
    EXPECT_EQ(shown(), next) << "the loaded preset is the one shown";
    // The values are applied before the manager names the preset it loaded.
    EXPECT_TRUE(WaitFor([&] {
        return OnMessageThread([&] { return mComponent->GetPresetManager()->GetEditedIdentity().mName; }) == next;
    })) << OnMessageThread([&] { return mComponent->GetPresetManager()->GetEditedIdentity().mName; });

    pointer.Click(origin + centreOf("Toolbar_Preset_Favorite"));
    auto* browser = mComponent->GetPresetBrowserController();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(WaitFor([&] {
        return OnMessageThread([&] {
            const std::string path = browser->GetModel().mCurrentPresetPath;
            return !path.empty() && browser->GetPresetByPath(path).mFavorite;
        });
    })) << "the heart likes the preset";
    pointer.Click(origin + centreOf("Toolbar_Preset_Favorite"));
    EXPECT_TRUE(WaitFor([&] {
        return OnMessageThread(
            [&] { return !browser->GetPresetByPath(browser->GetModel().mCurrentPresetPath).mFavorite; });
    })) << "and a second press unlikes it";

    PluginMessageLoop::GetInstance().RunLocked([&] {
        mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, ParamIdOf("Brightness"),
                                Veloran::WrapperLib::ParamValue(0.9f));
    });
    EXPECT_TRUE(WaitFor([&] { return shown() == next + "*"; })) << shown();
}

// The browser page, its filter panels filled, keeps its layout through the
// zoom steps: each size shows everything, texts included, at that size's
// scale, and a size met again shows every component where it was.
TEST_F(DemoPresetsTest, TheBrowserPageKeepsItsLayoutThroughTheZoomSteps)
{
    RidedBaseView& view = Open();
    Pointer pointer;
    ASSERT_TRUE(pointer.IsOpen());
    const juce::Point<int> origin = pointer.OriginOf(mWindow->Handle());
    pointer.Click(origin + OnMessageThread([&] {
                      return Find("Toolbar_Preset_Lib").getScreenBounds().getCentre() -
                             Root().getTopLevelComponent()->getScreenPosition();
                  }));
    const auto shownEntries = [&](const char* panel) {
        return OnMessageThread([&] {
            int shown = 0;
            for (juce::Component* entry : Find(panel).getChildren())
                shown += entry->isShowing() && !entry->getBounds().isEmpty() ? 1 : 0;
            return shown;
        });
    };
    // The list fills on its own: its rows, and the body grown to hold them.
    const auto listRows = [&] {
        return OnMessageThread([&] {
            auto& list = dynamic_cast<Veloran::JuceVeloranLib::PresetsResultList&>(Find("PRL Body"));
            const int rows = list.GetNbRows();
            return list.getHeight() >= rows * list.GetRowHeightPixels() ? rows : -1;
        });
    };
    // The tags list fills from the database after it is shown, and then
    // takes the height of its items; the population writes its tags last,
    // so only its end gives them all.
    const auto tagItems = [&] {
        return OnMessageThread([&] {
            auto& tags = dynamic_cast<Veloran::JuceVeloranLib::TagsListComponent&>(Find("Tags List"));
            const Veloran::JuceVeloranLib::TagsController& controller = Veloran::Inside(tags).GetTagsController();
            const std::size_t stored =
                mComponent->GetPresetBrowserController()->GetModel().GetTags(!controller.mEditMode).size();
            return tags.GetItemCount() == controller.mTags.size() && controller.mTags.size() == stored
                       ? tags.GetItemCount()
                       : 0;
        });
    };
    ASSERT_TRUE(WaitFor([&] {
        return BrowserSettled() && shownEntries("List Types Filter") == 5 && shownEntries("List Packs Filter") == 3 &&
               listRows() >= 10 && tagItems() > 0;
    })) << shownEntries("List Types Filter")
        << " types, " << shownEntries("List Packs Filter") << " banks, " << listRows() << " rows, " << tagItems()
        << " tags, settled " << BrowserSettled();
    // Every component the page shows, by its path of names and places among its siblings.
    using Layout = std::map<std::string, juce::Rectangle<int>>;
    const auto layout = [&] {
        return OnMessageThread([&] {
            Layout shown;
            juce::Component& root = Root();
            const std::function<void(juce::Component&, const std::string&)> walk = [&](juce::Component& component,
                                                                                       const std::string& path) {
                shown[path] = root.getLocalArea(&component, component.getLocalBounds());
                // An entry's text height as drawn, compared as the height of an empty area.
                if (auto* entry = dynamic_cast<Veloran::JuceVeloranLib::EditableButton*>(&component))
                    shown[path + " text"] = {0, 0, 0, juce::roundToInt(entry->GetScaledFont().getHeight())};
                int index = 0;
                for (juce::Component* child : component.getChildren())
                {
                    if (child->isShowing())
                        walk(*child, path + "/" + child->getName().toStdString() + "#" + std::to_string(index));
                    ++index;
                }
            };
            walk(Find("Preset Browser"), "Preset Browser");
            return shown;
        });
    };
    // What differs from the first layout scaled by the ratio. At another size
    // the rounding of the levels above, the truncated row heights and the
    // fixed margins of texts add up to a few percent; at the first size
    // nothing moves.
    const auto differences = [](const Layout& first, const Layout& now, double ratio) {
        std::string found;
        if (first.size() != now.size())
            found += std::to_string(first.size()) + " components shown, then " + std::to_string(now.size()) + "\n";
        for (const auto& [path, at] : first)
        {
            const auto it = now.find(path);
            if (it == now.end())
                continue;
            const juce::Rectangle<int>& b = it->second;
            const auto off = [&](int a, int v) {
                const double expected = a * ratio;
                return std::abs(expected - v) > (ratio == 1.0 ? 1.0 : 2.0 + 0.05 * expected);
            };
            if (off(at.getX(), b.getX()) || off(at.getY(), b.getY()) || off(at.getWidth(), b.getWidth()) ||
                off(at.getHeight(), b.getHeight()))
                found += path + ": " + at.toString().toStdString() + " then " + b.toString().toStdString() + "\n";
        }
        return found;
    };
    const Layout first = layout();
    ASSERT_GT(first.size(), 40u);
    struct Step
    {
        char mKey;
        int mWidth;
        double mRatio;
    };
    std::string keys;
    for (const Step& step : {Step{'+', 1125, 1.25}, Step{'-', 900, 1.0}, Step{'-', 675, 0.75}, Step{'+', 900, 1.0}})
    {
        PluginMessageLoop::GetInstance().RunLocked([&] {
            EXPECT_TRUE(view.keyPressed(juce::KeyPress(step.mKey, juce::ModifierKeys::ctrlModifier, step.mKey)));
        });
        keys += step.mKey;
        ASSERT_TRUE(WaitFor([&] { return OnMessageThread([&] { return Root().getWidth(); }) == step.mWidth; })) << keys;
        std::string found;
        EXPECT_TRUE(WaitFor([&] {
            found = differences(first, layout(), step.mRatio);
            return found.empty();
        })) << "after Ctrl "
            << keys << ":\n"
            << found.substr(0, 2000);
    }
}

// ---- Sizes -----------------------------------------------------------------------------------------------

// The zoom keys step through the sizes that "UI Zoom" offers, the parameter
// following, and stop at both ends; the editor opens at the parameter's
// default, 100 %. A size is neither a step of the sound's history nor an
// edit the host sees.
TEST_F(DemoEditorTest, TheZoomKeysStepThroughEverySizeOfUiZoomAndStopAtBothEnds)
{
    RidedBaseView& view = Open();
    Veloran::WrapperLib::UndoSystem* undo = mComponent->GetUndoSystem();
    ASSERT_NE(undo, nullptr);
    ASSERT_TRUE(WaitUntilTheHistoryRecords(*undo));
    const int history = OnMessageThread([&] { return undo->GetCurrentIndex(); });
    const std::uint64_t edits = mHostHandler.mBegins + mHostHandler.mEnds;
    struct Size
    {
        int mWidth;
        int mHeight;
        float mZoom;
    };
    const auto now = [&] {
        ViewRect rect{};
        EXPECT_EQ(mView->getSize(&rect), kResultTrue);
        const float zoom =
            OnMessageThread([&] { return mComponent->GetParamInterface(ParamIdOf("UI Zoom")).GetValue().GetFloat(); });
        return Size{rect.getWidth(), rect.getHeight(), zoom};
    };
    const auto expect = [&](const Size& size, const std::string& after) {
        const Size shown = now();
        EXPECT_EQ(shown.mWidth, size.mWidth) << after;
        EXPECT_EQ(shown.mHeight, size.mHeight) << after;
        EXPECT_NEAR(shown.mZoom, size.mZoom, 1e-6f) << after;
    };
    expect({900, 580, 1.0f / 3.0f}, "the opening");
    struct Step
    {
        char mKey;
        Size mSize;
    };
    const Step steps[] = {{'-', {675, 435, 0.0f}},         {'-', {675, 435, 0.0f}},
                          {'+', {900, 580, 1.0f / 3.0f}},  {'+', {1125, 725, 2.0f / 3.0f}},
                          {'+', {1350, 870, 1.0f}},        {'+', {1350, 870, 1.0f}},
                          {'-', {1125, 725, 2.0f / 3.0f}}, {'-', {900, 580, 1.0f / 3.0f}}};
    std::string keys;
    for (const Step& step : steps)
    {
        PluginMessageLoop::GetInstance().RunLocked([&] {
            EXPECT_TRUE(view.keyPressed(juce::KeyPress(step.mKey, juce::ModifierKeys::ctrlModifier, step.mKey)));
        });
        keys += step.mKey;
        expect(step.mSize, "after Ctrl " + keys);
    }
    EXPECT_EQ(OnMessageThread([&] { return undo->GetCurrentIndex(); }), history);
    EXPECT_EQ(mHostHandler.mBegins + mHostHandler.mEnds, edits) << mHostHandler.Summary();
}

// ---- The modulation matrix -------------------------------------------------------------------------------

namespace
{
// The matrix's destinations in the manager's order, with their own parameters.
struct Destination
{
    const char* mKnob;
    const char* mParam;
};

const std::vector<Destination>& Destinations()
{
    static const std::vector<Destination> destinations = {
        {"Mod Pitch Knob", "Voice Edit Tune"}, {"Mod Cutoff Knob", "Filter Cutoff"}, {"Mod Level Knob", "Level"}};
    return destinations;
}

const std::vector<const char*>& Sources()
{
    static const std::vector<const char*> sources = {"LFO 1 Source", "LFO 2 Source", "Wheel Source"};
    return sources;
}

// The amount of source s on destination d: the sources of one destination are adjacent.
std::string PairName(std::size_t source, std::size_t destination)
{
    return "ModPairAmount" + std::to_string(1 + 3 * destination + source);
}
} // namespace

class DemoModulationTest : public DemoEditorTest
{
protected:
    // The modulation page, as the "Last Tab" parameter brings it (a tab's
    // click is the pages' test).
    void OpenModulationPage()
    {
        SetParam("Last Tab", 0.25f);
        Open();
        ASSERT_TRUE(mPointer.IsOpen());
        mOrigin = mPointer.OriginOf(mWindow->Handle());
        ASSERT_TRUE(WaitFor([&] { return ShownPage() == 1; })) << ShownPage();
        Rest();
    }
    // A click on a control, and the wait for what it does.
    template <class Condition>
    bool ClickFor(const char* name, Condition condition)
    {
        mPointer.Click(mOrigin + CentreOf(name));
        return WaitFor(condition);
    }
    // The pointer over the header, where nothing listens. Moved again until
    // the help goes: after a drag the knob puts the pointer back where the
    // press was, which can come after a first move.
    void Rest()
    {
        int step = 0;
        ASSERT_TRUE(WaitFor([&] {
            mPointer.Move(mOrigin + juce::Point<int>(450 + step++ % 3, 40));
            return !HelpShows();
        }));
    }
    juce::Point<int> CentreOf(const char* name)
    {
        return OnMessageThread([&] {
            return Find(name).getScreenBounds().getCentre() - Root().getTopLevelComponent()->getScreenPosition();
        });
    }
    // Onto a control from where the pointer is, moving a little over it, as
    // a hand does, until the condition holds.
    template <class Condition>
    bool HoverUntil(const char* name, Condition condition)
    {
        int step = 0;
        return WaitFor([&] {
            mPointer.Move(mOrigin + CentreOf(name) + juce::Point<int>(step++ % 3, 0));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return condition();
        });
    }
    // A press on a control (`above` pixels over its centre), a drag upwards
    // by `distance` pixels in small steps, and the release.
    void DragUp(const char* name, int above, int distance)
    {
        DragUpFrom(CentreOf(name) - juce::Point<int>(0, above), distance);
    }
    // The same from a point of the host's window.
    void DragUpFrom(juce::Point<int> at, int distance)
    {
        const juce::Point<int> from = mOrigin + at;
        mPointer.Move(from);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        mPointer.Button(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        for (int moved = 4; moved <= distance; moved += 4)
        {
            mPointer.Move(from - juce::Point<int>(0, moved));
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        mPointer.Button(false);
    }
    float Param(const std::string& name)
    {
        const auto id = ParamIdOf(name);
        return OnMessageThread([&] { return mComponent->GetParamInterface(id).GetValue().GetFloat(); });
    }
    void SetParam(const std::string& name, float value)
    {
        const auto id = ParamIdOf(name);
        PluginMessageLoop::GetInstance().RunLocked([&] {
            mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, id,
                                    Veloran::WrapperLib::ParamValue(value));
        });
    }
    // The source a destination knob shows: its amount's pair, -1 while it shows none.
    int ShownSource(std::size_t destination)
    {
        std::vector<std::uint32_t> pairs;
        for (std::size_t s = 0; s < Sources().size(); ++s)
            pairs.push_back(ParamIdOf(PairName(s, destination)));
        return OnMessageThread([&] {
            auto& knob =
                dynamic_cast<Veloran::JuceVeloranLib::WithModulationDisplay&>(Find(Destinations()[destination].mKnob));
            auto& view = dynamic_cast<UI::IViewControlled&>(knob);
            if (!knob.mModulated)
                return -1;
            const std::uint32_t bound = view.GetParamIdFromIdx(knob.GetAmountParamIndex());
            for (std::size_t s = 0; s < pairs.size(); ++s)
                if (pairs[s] == bound)
                    return static_cast<int>(s);
            return -2;
        });
    }
    // What the modulation manager holds: the sources picked and hovered.
    std::string ManagerState()
    {
        return OnMessageThread([&] {
                   auto* manager =
                       dynamic_cast<Veloran::JuceVeloranLib::ModulationManager*>(Builder().FindAction("Mod Manager"));
                   if (manager == nullptr)
                       return std::string("no manager");
                   return "current " + std::to_string(Inside(*manager).GetCurrentSrc()) + ", hovered " +
                          std::to_string(Inside(*manager).GetHoveredSrc());
               }) +
               ", shown " + std::to_string(ShownSource(0)) + " " + std::to_string(ShownSource(1)) + " " +
               std::to_string(ShownSource(2));
    }
    bool AllShow(int source)
    {
        for (std::size_t d = 0; d < Destinations().size(); ++d)
            if (ShownSource(d) != source)
                return false;
        return true;
    }
    // The parameter each knob edits as its own value.
    bool KnobsKeepTheirOwnParameters()
    {
        bool kept = true;
        for (const Destination& destination : Destinations())
        {
            const auto id = ParamIdOf(destination.mParam);
            kept = kept && OnMessageThread([&] {
                       return dynamic_cast<UI::IViewControlled&>(Find(destination.mKnob)).GetParamIdFromIdx(0) == id;
                   });
        }
        return kept;
    }

    Pointer mPointer;
    juce::Point<int> mOrigin;
};

TEST_F(DemoModulationTest, HoveringASourceShowsItsAmountsOnTheKnobsUntilThePointerLeaves)
{
    // LFO 2 moves the pitch down a little and the cutoff up; the level not at all.
    SetParam(PairName(1, 0), 0.3f);
    SetParam(PairName(1, 1), 0.85f);
    OpenModulationPage();
    EXPECT_TRUE(AllShow(-1)) << "no source in focus, no amount shown";
    ASSERT_TRUE(HoverUntil("LFO 2 Source", [&] { return AllShow(1); })) << ManagerState();
    EXPECT_TRUE(KnobsKeepTheirOwnParameters());
    EXPECT_FLOAT_EQ(Param("Mod Focus Source"), 0.0f) << "a hover picks nothing";
    EXPECT_TRUE(MatchesGolden("demo_editor_modulation_lfo2"));
    // From one source to the next: the knobs follow.
    ASSERT_TRUE(HoverUntil("LFO 1 Source", [&] { return AllShow(0); })) << ManagerState();
    Rest();
    EXPECT_TRUE(WaitFor([&] { return AllShow(-1); })) << "the knobs show their own values again: " << ManagerState();
    EXPECT_TRUE(KnobsKeepTheirOwnParameters());
}

TEST_F(DemoModulationTest, HoveringAKnobLightsTheSourcesThatMoveIt)
{
    SetParam(PairName(1, 1), 0.85f);
    SetParam(PairName(2, 1), 0.2f);
    OpenModulationPage();
    ASSERT_TRUE(HoverUntil("Mod Cutoff Knob", [&] { return HelpShows(); }));
    EXPECT_TRUE(MatchesGolden("demo_editor_modulation_cutoff"));
    Rest();
}

TEST_F(DemoModulationTest, ADragOnAKnobEditsThePickedSourcesAmountAsOneUndoableStep)
{
    const std::string pair = PairName(2, 2); // the wheel on the level
    const auto pairId = ParamIdOf(pair);
    OpenModulationPage();
    Veloran::WrapperLib::UndoSystem* undo = mComponent->GetUndoSystem();
    ASSERT_NE(undo, nullptr);
    ASSERT_TRUE(WaitUntilTheHistoryRecords(*undo));
    ASSERT_TRUE(ClickFor("Wheel Source", [&] { return Param("Mod Focus Source") == 1.0f; })) << "the wheel picked";
    ASSERT_TRUE(WaitFor([&] { return ShownSource(2) == 2; })) << "its amount on the level shown";
    const float level = Param("Level");
    const int before = OnMessageThread([&] { return undo->GetCurrentIndex(); });
    const std::uint64_t begins = mHostHandler.mBegins;
    const std::uint64_t ends = mHostHandler.mEnds;

    // On the ring: the amount. The knob is 56 pixels across, its ring the outer fifth.
    constexpr int kRing = 24;
    DragUp("Mod Level Knob", kRing, 80);
    ASSERT_TRUE(WaitFor([&] { return mHostHandler.mEnds > ends; })) << mHostHandler.Summary();
    EXPECT_GT(Param(pair), 0.6f) << "the drag moved the wheel's amount on the level";
    EXPECT_FLOAT_EQ(Param("Level"), level) << "and not the level itself";
    EXPECT_EQ(mHostHandler.mBegins - begins, 1u) << "one gesture of the host's";
    EXPECT_EQ(mHostHandler.mEnds - ends, 1u);
    const auto last = mHostHandler.LastValues();
    ASSERT_EQ(last.count(pairId), 1u) << mHostHandler.Summary();
    EXPECT_NEAR(last.at(pairId), Param(pair), 1e-6);
    EXPECT_EQ(OnMessageThread([&] { return undo->GetCurrentIndex(); }), before + 1) << "one step of the history";

    PluginMessageLoop::GetInstance().RunLocked([&] { undo->Undo(); });
    EXPECT_FLOAT_EQ(Param(pair), 0.5f) << "one undo takes the whole drag back";
    EXPECT_FLOAT_EQ(Param("Level"), level);
    EXPECT_EQ(OnMessageThread([&] { return undo->GetCurrentIndex(); }), before);

    // The centre keeps the knob's own value, the source in focus or not.
    SetParam("Level", 0.5f);
    DragUp("Mod Level Knob", 0, 40);
    EXPECT_TRUE(WaitFor([&] { return Param("Level") > 0.5f; })) << "the centre moved the level";
    EXPECT_FLOAT_EQ(Param(pair), 0.5f) << "and not the amount";
    Rest();

    // Picked again, the wheel lets go: the ring edits the knob's own value once more.
    ASSERT_TRUE(ClickFor("Wheel Source", [&] { return Param("Mod Focus Source") == 0.0f; }));
    ASSERT_TRUE(WaitFor([&] { return AllShow(-1); }));
    const float moved = Param("Level");
    DragUp("Mod Level Knob", kRing, 40);
    EXPECT_TRUE(WaitFor([&] { return Param("Level") > moved; })) << "the ring moved the level";
    EXPECT_FLOAT_EQ(Param(pair), 0.5f) << "the amount stayed";
}

TEST_F(DemoModulationTest, ADragOnTheAmpEnvelopesSustainPointIsOneUndoableStepOfBothItsParameters)
{
    OpenModulationPage();
    Veloran::WrapperLib::UndoSystem* undo = mComponent->GetUndoSystem();
    ASSERT_NE(undo, nullptr);
    ASSERT_TRUE(WaitUntilTheHistoryRecords(*undo));
    const float decay = Param("AmpEnv_Decay");
    const float sustain = Param("AmpEnv_Sustain");
    const float attack = Param("AmpEnv_Attack");
    const int before = OnMessageThread([&] { return undo->GetCurrentIndex(); });
    const std::uint64_t begins = mHostHandler.mBegins;
    const std::uint64_t ends = mHostHandler.mEnds;
    const juce::Point<int> from =
        mOrigin + OnMessageThread([&] {
            auto& shape = dynamic_cast<Veloran::JuceVeloranLib::ADSREnvelope&>(Find("Amp Envelope Shape"));
            return shape.GetPoint(3).getScreenBounds().getCentre() - Root().getTopLevelComponent()->getScreenPosition();
        });
    // Right (a longer decay) and down (a lower sustain), in small steps as a hand moves.
    const auto hovered = [&] {
        return OnMessageThread([&] {
            auto& shape = dynamic_cast<Veloran::JuceVeloranLib::ADSREnvelope&>(Find("Amp Envelope Shape"));
            return shape.GetPoint(3).isMouseOver();
        });
    };
    mPointer.Move(from);
    ASSERT_TRUE(WaitFor(hovered)) << "the pointer is over the sustain point";
    mPointer.Button(true);
    for (int moved = 2; moved <= 12; moved += 2)
        mPointer.Move(from + juce::Point<int>(moved, moved));
    ASSERT_TRUE(WaitFor([&] { return Param("AmpEnv_Decay") > decay && Param("AmpEnv_Sustain") < sustain; }));
    mPointer.Button(false);
    ASSERT_TRUE(WaitFor([&] { return mHostHandler.mEnds >= ends + 2; })) << mHostHandler.Summary();
    EXPECT_GT(Param("AmpEnv_Decay"), decay);
    EXPECT_LT(Param("AmpEnv_Sustain"), sustain);
    EXPECT_FLOAT_EQ(Param("AmpEnv_Attack"), attack) << "the point before stays";
    EXPECT_EQ(mHostHandler.mBegins - begins, 2u) << "one gesture per parameter";
    EXPECT_EQ(mHostHandler.mEnds - ends, 2u);
    EXPECT_EQ(OnMessageThread([&] { return undo->GetCurrentIndex(); }), before + 1) << "one step of the history";

    PluginMessageLoop::GetInstance().RunLocked([&] { undo->Undo(); });
    EXPECT_FLOAT_EQ(Param("AmpEnv_Decay"), decay) << "one undo takes the whole drag back";
    EXPECT_FLOAT_EQ(Param("AmpEnv_Sustain"), sustain);
    EXPECT_EQ(OnMessageThread([&] { return undo->GetCurrentIndex(); }), before);
    Rest();
}

// ---- The undo history ---------------------------------------------------------------------------------------

// The header's history buttons and the list they open, clicked as a user
// clicks them: in a DAW, Ctrl+Z is the host's.
class DemoHistoryTest : public DemoModulationTest
{
protected:
    Veloran::WrapperLib::UndoSystem& OpenWithHistory()
    {
        Open();
        mOrigin = mPointer.OriginOf(mWindow->Handle());
        Rest();
        Veloran::WrapperLib::UndoSystem* undo = mComponent->GetUndoSystem();
        EXPECT_NE(undo, nullptr);
        EXPECT_TRUE(WaitUntilTheHistoryRecords(*undo));
        return *undo;
    }
    int Current(Veloran::WrapperLib::UndoSystem& undo)
    {
        return OnMessageThread([&] { return undo.GetCurrentIndex(); });
    }
    bool Enabled(const char* name)
    {
        return OnMessageThread([&] { return Find(name).isEnabled(); });
    }
    std::string Tooltip(const char* name)
    {
        return OnMessageThread([&] { return Find(name).mTooltipText; });
    }
    bool Shows(const char* name)
    {
        return OnMessageThread([&] { return Find(name).isShowing(); });
    }
    // What the status line shows over "Ready".
    std::string HelpText()
    {
        return OnMessageThread([&] {
            auto* manager = dynamic_cast<Veloran::JuceVeloranLib::MessageManager*>(Builder().GetMessageManager());
            auto& area = manager->GetNotificationArea();
            return area.isVisible() ? area.GetText() : std::string();
        });
    }
    Veloran::JuceVeloranLib::UndoSystemDisplayList& List()
    {
        return dynamic_cast<Veloran::JuceVeloranLib::UndoSystemDisplayList&>(Find("History List"));
    }
    // The middle of a row of the history list, in the host's window.
    juce::Point<int> RowCentre(int row)
    {
        return OnMessageThread([&] {
            Veloran::JuceVeloranLib::UndoSystemDisplayList& list = List();
            const juce::Point<int> local(list.getWidth() / 2, list.RowTop(row) + list.GetRowHeightPixels() / 2);
            return list.localPointToGlobal(local) - Root().getTopLevelComponent()->getScreenPosition();
        });
    }
    // A drag on the cutoff knob, as one step of the history after `before`.
    bool DragTheCutoff(Veloran::WrapperLib::UndoSystem& undo, int before)
    {
        DragUp("Cutoff Knob", 0, 60);
        const bool recorded = WaitFor([&] { return Current(undo) == before + 1; });
        Rest();
        return recorded;
    }
};

TEST_F(DemoHistoryTest, TheHeadersUndoAndRedoStepBackAndForwardAndNameTheirStep)
{
    Veloran::WrapperLib::UndoSystem& undo = OpenWithHistory();
    const float cutoff = Param("Filter Cutoff");
    const int before = Current(undo);
    EXPECT_TRUE(WaitFor([&] { return !Enabled("Redo"); })) << "nothing to do again yet";
    EXPECT_EQ(Tooltip("Redo"), "Redo");
    ASSERT_TRUE(DragTheCutoff(undo, before)) << "the drag is one step of the history";
    const float moved = Param("Filter Cutoff");
    ASSERT_NE(moved, cutoff);
    const std::string step =
        OnMessageThread([&] { return undo.GetTransactionName(static_cast<unsigned>(before + 1)); });
    EXPECT_EQ(step.rfind("Cutoff : ", 0), 0u) << step;
    EXPECT_TRUE(Enabled("Undo"));
    EXPECT_EQ(Tooltip("Undo"), "Undo \"" + step + "\"");
    EXPECT_TRUE(HoverUntil("Undo", [&] { return HelpText() == "Undo \"" + step + "\""; }))
        << "the status line names the step: " << HelpText();

    ASSERT_TRUE(ClickFor("Undo", [&] { return Current(undo) == before; })) << "a click on Undo takes the drag back";
    EXPECT_TRUE(WaitFor([&] { return Param("Filter Cutoff") == cutoff; }));
    EXPECT_TRUE(WaitFor([&] { return Enabled("Redo"); }));
    EXPECT_EQ(Tooltip("Redo"), "Redo \"" + step + "\"");
    const std::uint64_t ends = mHostHandler.mEnds;
    ASSERT_TRUE(ClickFor("Redo", [&] { return Current(undo) == before + 1; })) << "a click on Redo does it again";
    EXPECT_TRUE(WaitFor([&] { return Param("Filter Cutoff") == moved; }));
    EXPECT_TRUE(WaitFor([&] { return !Enabled("Redo"); }));
    // The host hears the step as an edit of its own.
    EXPECT_TRUE(WaitFor([&] { return mHostHandler.mEnds > ends; })) << mHostHandler.Summary();
    const auto last = mHostHandler.LastValues();
    ASSERT_EQ(last.count(ParamIdOf("Filter Cutoff")), 1u) << mHostHandler.Summary();
    EXPECT_NEAR(last.at(ParamIdOf("Filter Cutoff")), moved, 1e-6);
}

TEST_F(DemoHistoryTest, TheHistoryButtonOpensTheListAndTheStepClickedIsWhereTheSoundGoes)
{
    Veloran::WrapperLib::UndoSystem& undo = OpenWithHistory();
    const float cutoff = Param("Filter Cutoff");
    ASSERT_TRUE(DragTheCutoff(undo, Current(undo)));
    const float moved = Param("Filter Cutoff");
    const int newest = Current(undo);
    EXPECT_FALSE(Shows("History List")) << "closed at the opening";

    ASSERT_TRUE(ClickFor("ShowHistory", [&] { return Shows("History List"); })) << "the history opens";
    OnMessageThread([&] {
        Veloran::JuceVeloranLib::UndoSystemDisplayList& list = List();
        const Veloran::JuceVeloranLib::ISRows& rows = list;
        EXPECT_EQ(rows.GetNbRows(), newest + 1) << "a row per state";
        EXPECT_EQ(rows.GetText(0, 0), "Initial State");
        EXPECT_EQ(rows.GetText(newest, 0), undo.GetTransactionName(static_cast<unsigned>(newest)));
        EXPECT_EQ(list.GetSelection(), std::vector<std::int32_t>{newest}) << "the current state lit";
        return 0;
    });
    // The first row: the sound as the editor started with it.
    mPointer.Click(mOrigin + RowCentre(0));
    ASSERT_TRUE(WaitFor([&] { return Current(undo) == 0; }));
    EXPECT_TRUE(WaitFor([&] { return Param("Filter Cutoff") == cutoff; }));
    EXPECT_TRUE(WaitFor([&] { return !Enabled("Undo") && Enabled("Redo"); })) << "nothing left to take back";
    EXPECT_EQ(OnMessageThread([&] { return List().GetSelection(); }), std::vector<std::int32_t>{0});
    // The newest again.
    mPointer.Click(mOrigin + RowCentre(newest));
    ASSERT_TRUE(WaitFor([&] { return Current(undo) == newest; }));
    EXPECT_TRUE(WaitFor([&] { return Param("Filter Cutoff") == moved; }));
    EXPECT_TRUE(WaitFor([&] { return Enabled("Undo") && !Enabled("Redo"); }));
    // The history button closes it again, and so does its own Close button.
    ASSERT_TRUE(ClickFor("ShowHistory", [&] { return !Shows("History List"); }));
    ASSERT_TRUE(ClickFor("ShowHistory", [&] { return Shows("History List"); }));
    EXPECT_TRUE(ClickFor("History Close", [&] { return !Shows("History List"); }));
    // Escape closes it too, wherever the keyboard focus is in the editor.
    ASSERT_TRUE(ClickFor("ShowHistory", [&] { return Shows("History List"); }));
    PluginMessageLoop::GetInstance().RunLocked(
        [&] { EXPECT_TRUE(Press(juce::KeyPress(juce::KeyPress::escapeKey))) << FocusedTitle(); });
    EXPECT_TRUE(WaitFor([&] { return !Shows("History List"); }));
}

// ---- Macros ------------------------------------------------------------------------------------------------

// The macro page as the user reaches it: the pointer helpers are the
// modulation tests'.
class DemoMacroTest : public DemoModulationTest
{
protected:
    // The editor at the page that "Last Tab" holds, the pointer ready.
    void OpenAt(int page)
    {
        Open();
        ASSERT_TRUE(mPointer.IsOpen());
        mOrigin = mPointer.OriginOf(mWindow->Handle());
        ASSERT_TRUE(WaitFor([&] { return ShownPage() == page; })) << ShownPage();
    }
    std::string TextOf(const char* name)
    {
        return OnMessageThread([&] { return Find(name).GetText(); });
    }
    bool Showing(const char* name)
    {
        return OnMessageThread([&] { return Find(name).isShowing(); });
    }
    // The id of an entry of a sub-menu of the last menu shown; 0 when absent.
    static int EntryOf(const ButtonsTest::MenuRecorder& menus, const std::string& sub, const std::string& text)
    {
        if (menus.mMenus.empty())
            return 0;
        for (const ButtonsTest::MenuEntry& group : menus.mMenus.back())
            if (group.mText == sub)
                for (const ButtonsTest::MenuEntry& entry : group.mSubMenu)
                    if (entry.mText == text)
                        return entry.mId;
        return 0;
    }
};

TEST_F(DemoMacroTest, ADestinationPickedFromItsListMovesWithTheMacroKnobAndEachIsOneUndoStep)
{
    OpenAt(0);
    Veloran::WrapperLib::UndoSystem* undo = mComponent->GetUndoSystem();
    ASSERT_NE(undo, nullptr);
    ASSERT_TRUE(WaitUntilTheHistoryRecords(*undo));
    ASSERT_TRUE(ClickFor("Macros Tab", [&] { return ShownPage() == 3; })) << ShownPage();
    EXPECT_FLOAT_EQ(Param("Last Tab"), 0.75f);
    Rest();
    // The first macro is the one edited: its lists show, the others' not.
    EXPECT_TRUE(Showing("Macro 1 Destination 1"));
    EXPECT_FALSE(Showing("Macro 2 Destination 1"));
    EXPECT_EQ(TextOf("Macro 1 Name"), "Brightness");
    EXPECT_EQ(TextOf("Macro 1 Destination 1"), "Cutoff");
    EXPECT_TRUE(Showing("Macro Container 1"));
    EXPECT_TRUE(MatchesGolden("demo_editor_macros"));

    // The first destination's list: the chorus depth instead of the cutoff.
    std::optional<ButtonsTest::MenuRecorder> menus;
    PluginMessageLoop::GetInstance().RunLocked([&] { menus.emplace(); });
    const int steps = OnMessageThread([&] { return undo->GetCurrentIndex(); });
    mPointer.Click(mOrigin + CentreOf("Macro 1 Destination 1"));
    ASSERT_TRUE(WaitFor([&] { return OnMessageThread([&] { return menus->IsOpen(); }); })) << "the list opens";
    const int depthEntry = OnMessageThread([&] { return EntryOf(*menus, "Main", "Chorus Depth"); });
    ASSERT_NE(depthEntry, 0) << "the list offers the chorus depth";
    PluginMessageLoop::GetInstance().RunLocked([&] { menus->Choose(depthEntry); });
    EXPECT_TRUE(WaitFor([&] { return TextOf("Macro 1 Destination 1") == "Chorus Depth"; }))
        << TextOf("Macro 1 Destination 1");
    EXPECT_EQ(TextOf("Macro Container 1"), "Chorus Depth") << "the row names its new destination";
    EXPECT_EQ(OnMessageThread([&] { return undo->GetCurrentIndex(); }), steps + 1) << "one step of the history";
    PluginMessageLoop::GetInstance().RunLocked([&] { menus.reset(); });
    Rest();

    // The macro's knob, dragged up, moves the chorus depth with it.
    const float macro = Param("Macro1");
    const float depth = Param("Chorus Depth");
    DragUp("Macro 1 Knob", 0, 60);
    EXPECT_TRUE(WaitFor([&] { return Param("Macro1") > macro + 0.1f; })) << Param("Macro1");
    EXPECT_TRUE(WaitFor([&] { return Param("Chorus Depth") > depth + 0.05f; })) << Param("Chorus Depth");
    // The values move before the release is handled: the step is whole once
    // the drag's transaction has closed.
    EXPECT_TRUE(WaitFor([&] {
        return OnMessageThread([&] {
            return undo->GetCurrentIndex() == steps + 2 && !undo->IsInTransaction() &&
                   !undo->IsPendingTransactionOpen();
        });
    })) << "the drag is one more step: "
        << OnMessageThread([&] { return undo->GetCurrentIndex(); }) - steps;
    Rest();

    // One undo takes the drag back, the next one the choice.
    PluginMessageLoop::GetInstance().RunLocked([&] { undo->Undo(); });
    EXPECT_TRUE(WaitFor([&] { return Param("Macro1") == macro; })) << Param("Macro1") << " for " << macro;
    EXPECT_TRUE(WaitFor([&] { return std::abs(Param("Chorus Depth") - depth) < 1e-4f; }))
        << Param("Chorus Depth") << " for " << depth;
    PluginMessageLoop::GetInstance().RunLocked([&] { undo->Undo(); });
    EXPECT_TRUE(WaitFor([&] { return TextOf("Macro 1 Destination 1") == "Cutoff"; }))
        << TextOf("Macro 1 Destination 1");
}

// A row's click selects it and Delete removes its destination; "Add
// destination" and a touch on a knob of the upper row make that knob's
// parameter the free entry's destination, which then follows the macro.
TEST_F(DemoMacroTest, DeleteFreesARowAndAddDestinationFillsItWithTheNextControlTouched)
{
    SetParam("Last Tab", 0.75f);
    OpenAt(3);
    Veloran::WrapperLib::UndoSystem* undo = mComponent->GetUndoSystem();
    ASSERT_NE(undo, nullptr);
    ASSERT_TRUE(WaitUntilTheHistoryRecords(*undo));
    const auto steps = [&] { return OnMessageThread([&] { return undo->GetCurrentIndex(); }); };
    auto* mapping = mComponent->GetParamMappingMgr();
    ASSERT_NE(mapping, nullptr);
    const auto mapped = [&](std::size_t entry) {
        return OnMessageThread([&] {
            std::int32_t target = -1;
            const auto macro = mapping->FindParamId("Macro1");
            return macro && mapping->FindMappingTarget(*macro, target, entry) ? target : -1;
        });
    };
    ASSERT_EQ(TextOf("Macro Container 4"), "Env Amount");
    ASSERT_NE(mapped(3), -1);

    // The last row selected, then Delete: the row goes, its list shows none.
    const int before = steps();
    ASSERT_TRUE(ClickFor("Macro Container 4", [&] {
        return OnMessageThread(
            [&] { return dynamic_cast<Veloran::JuceVeloranLib::Button&>(Find("Macro Container 4")).GetToggleState(); });
    })) << "the click selects the row";
    PluginMessageLoop::GetInstance().RunLocked(
        [&] { EXPECT_TRUE(Press(juce::KeyPress(juce::KeyPress::deleteKey))) << FocusedTitle(); });
    EXPECT_TRUE(WaitFor([&] { return !Showing("Macro Container 4"); }));
    EXPECT_EQ(mapped(3), -1);
    EXPECT_EQ(TextOf("Macro 1 Destination 4"), "");
    EXPECT_EQ(steps(), before + 1) << "one step of the history";
    Rest();

    // "Add destination", then the level knob of the upper row.
    ASSERT_TRUE(ClickFor("Panel Macro Add Destination",
                         [&] { return OnMessageThread([&] { return mapping->IsMappingInProgress(); }); }));
    const int added = steps();
    const float level = Param("Level");
    ASSERT_TRUE(ClickFor("Level Knob", [&] { return mapped(3) == static_cast<std::int32_t>(ParamIdOf("Level")); }))
        << mapped(3) << " " << mapped(0) << " " << mapped(1) << " " << mapped(2) << " level " << ParamIdOf("Level")
        << " assigning " << OnMessageThread([&] { return mapping->IsMappingInProgress(); });
    EXPECT_FALSE(OnMessageThread([&] { return mapping->IsMappingInProgress(); })) << "the touch ends the assignment";
    EXPECT_TRUE(WaitFor([&] { return TextOf("Macro Container 4") == "Level"; })) << TextOf("Macro Container 4");
    EXPECT_TRUE(Showing("Macro Container 4"));
    EXPECT_EQ(TextOf("Macro 1 Destination 4"), "Level");
    EXPECT_EQ(steps(), added + 1) << "one step of the history";
    Rest();

    // The macro moves the level now.
    const float macro = Param("Macro1");
    DragUp("Macro 1 Knob", 0, 60);
    EXPECT_TRUE(WaitFor([&] { return Param("Macro1") > macro + 0.1f; })) << Param("Macro1");
    EXPECT_TRUE(WaitFor([&] { return std::abs(Param("Level") - level) > 0.01f; })) << Param("Level");
    Rest();
}

// "Edit" under a macro shows that macro's destinations, and its name is typed in.
TEST_F(DemoMacroTest, EditShowsAnotherMacrosDestinationsAndItsNameIsTypedIn)
{
    SetParam("Last Tab", 0.75f);
    OpenAt(3);
    auto* mapping = mComponent->GetParamMappingMgr();
    ASSERT_NE(mapping, nullptr);
    ASSERT_TRUE(ClickFor("Macro 2 Choice", [&] { return Showing("Macro 2 Destination 1"); }));
    EXPECT_FLOAT_EQ(Param("Macro Edited"), 0.5f);
    EXPECT_FALSE(Showing("Macro 1 Destination 1"));
    EXPECT_EQ(OnMessageThread([&] { return mapping->GetSelectedMacroIndex(); }), 1);
    // The rows follow: the second macro's destinations and ranges.
    EXPECT_TRUE(WaitFor([&] { return TextOf("Macro Container 1") == "Level"; })) << TextOf("Macro Container 1");
    EXPECT_EQ(TextOf("Macro 2 Destination 1"), "Level");
    const auto minimum = ParamIdOf("Macro2_Mapped1_Min");
    EXPECT_EQ(OnMessageThread(
                  [&] { return dynamic_cast<UI::IViewControlled&>(Find("Macro Min 1 Knob")).GetParamIdFromIdx(0); }),
              minimum);
    Rest();

    // A click on its name, Ctrl+A, "Air" and Return: the macro's new name.
    ASSERT_TRUE(ClickFor("Macro 2 Name", [&] {
        return OnMessageThread(
            [&] { return dynamic_cast<Veloran::JuceVeloranLib::TextBox&>(Find("Macro 2 Name")).EditorHasFocus(); });
    })) << "the click opens the name for typing";
    PluginMessageLoop::GetInstance().RunLocked([&] {
        Press(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 'a'));
        for (const char c : std::string("Air"))
            Press(juce::KeyPress(0, juce::ModifierKeys(), static_cast<juce::juce_wchar>(c)));
        Press(juce::KeyPress(juce::KeyPress::returnKey));
    });
    EXPECT_TRUE(WaitFor([&] {
        return OnMessageThread([&] {
            const auto& names = mapping->GetSlot(0).mMacroNames;
            return names.size() > 1 && names[1] == "Air";
        });
    })) << OnMessageThread([&] {
        auto& box = dynamic_cast<Veloran::JuceVeloranLib::TextBox&>(Find("Macro 2 Name"));
        return "shown " + box.GetStoredText() + ", typed " + box.GetEditor().getText().toStdString() + ", named " +
               mapping->GetSlot(0).mMacroNames.at(1);
    });
    Rest();
}

// ---- MIDI learn ----------------------------------------------------------------------------------------------

namespace
{
using Veloran::WrapperLib::ParamId;
constexpr ParamId kNoParamId = 0xFFFFFFFFu;
} // namespace

// MIDI learn as the host feeds the controllers in: the pointer helpers are
// the macro tests'.
class DemoMidiTest : public DemoMacroTest
{
protected:
    void SetUp() override
    {
        DemoMacroTest::SetUp();
        if (HasFatalFailure())
            return;
        // Set up for processing as a host is before its first block.
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 512, 48000.0};
        ASSERT_EQ(mComponent->setupProcessing(setup), kResultOk);
    }
    // The host's parameter that carries a controller of the first channel.
    Vst::ParamID HelperOf(int16 controller)
    {
        return OnMessageThread([&] {
            Vst::ParamID id = kNoParamId;
            return mComponent->getMidiControllerAssignment(0, 0, controller, id) == kResultTrue ? id : kNoParamId;
        });
    }
    // One audio block that carries a controller's value, as a host sends it.
    void SendController(Vst::ParamID helper, double value)
    {
        Veloran::WrapperLib::HostParameterChanges changes;
        changes.Add(helper, {{0, value}});
        Vst::ProcessData data{};
        data.inputParameterChanges = &changes;
        EXPECT_EQ(mComponent->process(data), kResultOk);
    }
    using DemoMacroTest::Param;
    float Param(ParamId id)
    {
        return OnMessageThread([&] { return mComponent->GetParamInterface(id).GetValue().GetFloat(); });
    }
    // The controller and channel learnt for a parameter; -1 for none.
    std::pair<int, int> Assignment(ParamId id)
    {
        return OnMessageThread([&] { return AssignmentHere(id); });
    }
    // The same, on the message thread.
    std::pair<int, int> AssignmentHere(ParamId id)
    {
        std::int32_t controller = -1;
        std::int32_t channel = -1;
        mComponent->GetMIDIAssignmentOfParam(static_cast<std::int32_t>(id),
                                             Veloran::JuceVeloranLib::MidiConfigManager::kUserConfig, controller,
                                             channel);
        return std::make_pair(static_cast<int>(controller), static_cast<int>(channel));
    }
    bool Learning()
    {
        return OnMessageThread([&] { return mComponent->IsMidiLearnOn(); });
    }
    // The value a controller byte stands for.
    static double Byte(int byte) { return static_cast<double>(byte) / 127.0; }
};

// MIDI learn from a knob's press: the "MIDI Assign" switch as the host's or a
// control's edit sets it.
class DemoMidiLearnTest : public DemoMidiTest
{
protected:
    void SetUp() override
    {
        DemoMidiTest::SetUp();
        if (HasFatalFailure())
            return;
        Open();
        ASSERT_TRUE(mPointer.IsOpen());
        mOrigin = mPointer.OriginOf(mWindow->Handle());
    }
    void SetLearning(bool on)
    {
        PluginMessageLoop::GetInstance().RunLocked([&] {
            const ParamId learn =
                mComponent->GetReservedInternalParamInterface(Veloran::WrapperLib::kReservedInternalMIDIAssign, 0)
                    .GetId();
            mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, learn,
                                    Veloran::WrapperLib::ParamValue(on ? 1.0f : 0.0f));
        });
    }
    // What the knob shows: the value its screen reader reads.
    double KnobValue()
    {
        return OnMessageThread([&] {
            juce::AccessibilityHandler* handler = Find("Cutoff Knob").getAccessibilityHandler();
            return handler != nullptr && handler->getValueInterface() != nullptr
                       ? handler->getValueInterface()->getCurrentValue()
                       : -1.0;
        });
    }
    bool KnobLearning()
    {
        return OnMessageThread([&] {
            auto& view = dynamic_cast<UI::IViewControlled&>(Find("Cutoff Knob"));
            return !view.GetParams().empty() && view.GetParams().front()->mMidiAssignable.mMidiLearnOn;
        });
    }
    // Parameter and knob both at the value.
    bool Shows(ParamId id, double value)
    {
        return std::abs(Param(id) - value) < 1e-4 && std::abs(KnobValue() - value) < 1e-4;
    }
};

TEST_F(DemoMidiLearnTest, APressOnTheCutoffKnobLearnsTheNextControllerForGood)
{
    const ParamId cutoff = ParamIdOf("Filter Cutoff");
    const Vst::ParamID cc74 = HelperOf(74);
    ASSERT_NE(cc74, kNoParamId);
    // The factory configuration gives CC 74 to the cutoff: the user's is without it.
    PluginMessageLoop::GetInstance().RunLocked(
        [&] { mComponent->SetMIDICCAssigned(static_cast<std::int32_t>(cutoff), -1, -1, false, true); });
    ASSERT_EQ(Assignment(cutoff), std::make_pair(-1, -1));
    const float unmoved = Param(cutoff);
    SendController(cc74, Byte(10));
    OnMessageThread([&] { return mComponent->DrainMidiControllerChanges(); });
    ASSERT_FLOAT_EQ(Param(cutoff), unmoved) << "CC 74 moves the cutoff only once learnt";
    Veloran::WrapperLib::UndoSystem* undo = mComponent->GetUndoSystem();
    ASSERT_NE(undo, nullptr);
    ASSERT_TRUE(WaitUntilTheHistoryRecords(*undo));
    const int steps = OnMessageThread([&] { return undo->GetCurrentIndex(); });

    SetLearning(true);
    ASSERT_TRUE(WaitFor([&] { return KnobLearning(); })) << "the knob shows that learning is on";
    const float before = Param(cutoff);
    const juce::Point<int> knob = OnMessageThread([&] { return Find("Cutoff Knob").getScreenBounds().getCentre(); }) -
                                  OnMessageThread([&] { return Root().getTopLevelComponent()->getScreenPosition(); });
    mPointer.Click(mOrigin + knob);
    ASSERT_TRUE(WaitFor([&] {
        return OnMessageThread([&] { return mComponent->MIDICCAssignmentParamChanged(); }) == cutoff;
    })) << "the press picks the cutoff for learning";
    EXPECT_FLOAT_EQ(Param(cutoff), before) << "the press is learning's, not an edit";

    // The next controller is learnt and moves the cutoff and its knob.
    SendController(cc74, Byte(32));
    ASSERT_TRUE(WaitFor([&] { return Assignment(cutoff) == std::make_pair(74, 0); }));
    EXPECT_TRUE(WaitFor([&] { return Shows(cutoff, Byte(32)); })) << Param(cutoff) << " " << KnobValue();
    SetLearning(false);
    ASSERT_TRUE(WaitFor([&] { return !KnobLearning(); }));
    SendController(cc74, Byte(96));
    EXPECT_TRUE(WaitFor([&] { return Shows(cutoff, Byte(96)); })) << Param(cutoff) << " " << KnobValue();

    // Undo takes the learning back, redo brings it again.
    ASSERT_GT(OnMessageThread([&] { return undo->GetCurrentIndex(); }), steps);
    ASSERT_TRUE(WaitFor([&] {
        PluginMessageLoop::GetInstance().RunLocked([&] {
            if (AssignmentHere(cutoff) == std::make_pair(74, 0) && undo->CanUndo() && !undo->IsBusy())
                undo->Undo();
        });
        return Assignment(cutoff) != std::make_pair(74, 0);
    })) << "an undo forgets the controller";
    EXPECT_GE(OnMessageThread([&] { return undo->GetCurrentIndex(); }), steps) << "and no more than the learning";
    const float left = Param(cutoff);
    SendController(cc74, Byte(10));
    OnMessageThread([&] { return mComponent->DrainMidiControllerChanges(); });
    EXPECT_FLOAT_EQ(Param(cutoff), left) << "the controller no longer moves the cutoff";
    PluginMessageLoop::GetInstance().RunLocked([&] {
        while (AssignmentHere(cutoff) != std::make_pair(74, 0) && undo->CanRedo())
            undo->Redo();
    });
    ASSERT_EQ(Assignment(cutoff), std::make_pair(74, 0)) << "a redo learns it again";

    // Saved with the host's state and restored, the learning holds.
    Veloran::HostKit::MemoryStream state;
    ASSERT_EQ(OnMessageThread([&] { return mComponent->getState(&state); }), kResultOk);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, cutoff,
                                Veloran::WrapperLib::ParamValue(0.5f));
    });
    state.Rewind();
    ASSERT_EQ(OnMessageThread([&] { return mComponent->setState(&state); }), kResultOk);
    ASSERT_TRUE(WaitFor([&] { return Inside(*mComponent).GetPendingHostStateCount() == 0; }));
    EXPECT_EQ(Assignment(cutoff), std::make_pair(74, 0));
    SendController(cc74, Byte(64));
    EXPECT_TRUE(WaitFor([&] { return Shows(cutoff, Byte(64)); })) << Param(cutoff) << " " << KnobValue();
}

// ---- The MIDI page -----------------------------------------------------------------------------------------

// The MIDI page as the user reaches it; the list is read through its rows.
class DemoMidiPageTest : public DemoMidiTest
{
protected:
    void OpenTheMidiPage()
    {
        SetParam("Last Tab", 1.0f);
        OpenAt(4);
        Rest();
    }
    Veloran::JuceVeloranLib::MidiAssignmentResultList& List()
    {
        return dynamic_cast<Veloran::JuceVeloranLib::MidiAssignmentResultList&>(Find("MIDI Assignment List"));
    }
    int RowCount()
    {
        return OnMessageThread([&] { return static_cast<int>(Veloran::Inside(List()).GetRows().size()); });
    }
    // What the parameter's row shows, "channel/controller control"; empty without a row.
    std::string RowOf(ParamId id)
    {
        return OnMessageThread([&] {
            for (const Veloran::JuceVeloranLib::MidiAssignmentRow& row : Veloran::Inside(List()).GetRows())
                if (row.mParamId == static_cast<std::int32_t>(id))
                    return row.GetText(0) + "/" +
                           (row.mControllerWidget != nullptr ? row.mControllerWidget->GetStoredText()
                                                             : row.GetText(1)) +
                           " " + row.GetText(2);
            return std::string();
        });
    }
    // The row of a controller of the first channel; -1 when none.
    int RowOfController(int controller)
    {
        return OnMessageThread([&] {
            const auto& rows = Veloran::Inside(List()).GetRows();
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (rows[i].mControllerNumber == controller && rows[i].mChannel == 0)
                    return static_cast<int>(i);
            return -1;
        });
    }
    // Where the row shows its control's name, in the host's window.
    juce::Point<int> RowPoint(int row)
    {
        return OnMessageThread([&] {
            auto& list = List();
            const int h = list.GetRowHeightPixels();
            const juce::Point<int> local(Inside<Veloran::JuceVeloranLib::ResultList>(list).GetColumns()[2].mX + 10,
                                         row * h + h / 2);
            return list.localPointToGlobal(local) - Root().getTopLevelComponent()->getScreenPosition();
        });
    }
    // Whether the whole row is in the scroller's view.
    bool RowShows(int row)
    {
        return OnMessageThread([&] {
            auto& scroller =
                dynamic_cast<Veloran::JuceVeloranLib::ZoomableComponent&>(Find("MIDI Assignment Scroller"));
            const int h = List().GetRowHeightPixels();
            return scroller.GetViewport().getViewArea().contains(juce::Rectangle<int>(0, row * h, 1, h));
        });
    }
    std::vector<std::int32_t> Selection()
    {
        return OnMessageThread([&] { return List().GetSelection(); });
    }
    // The id of an entry of the last menu shown; 0 when absent.
    static int TopEntryOf(const ButtonsTest::MenuRecorder& menus, const std::string& text)
    {
        if (menus.mMenus.empty())
            return 0;
        for (const ButtonsTest::MenuEntry& entry : menus.mMenus.back())
            if (entry.mText == text)
                return entry.mId;
        return 0;
    }
    bool Near(ParamId id, double value) { return std::abs(Param(id) - value) < 1e-4; }
    // The centre of a row's minimum cell, in the host's window.
    juce::Point<int> MinCellPoint(int row)
    {
        return OnMessageThread([&] {
            const auto& cell = *Veloran::Inside(List()).GetRows()[static_cast<std::size_t>(row)].mMinSlider;
            return cell.getScreenBounds().getCentre() - Root().getTopLevelComponent()->getScreenPosition();
        });
    }
    // The range minimum of a controller of the first channel in the working configuration.
    float StoredMin(int controller)
    {
        return OnMessageThread([&] {
            return mComponent->GetMidiConfigManager()
                ->GetCurrentMIDIConfig(false)
                .GetAssignment(controller, 0)
                .GetMin();
        });
    }
};

// "Learn" on, the mute's amount picked from "Assign from list": it waits in a
// row of its own, the next controller moved is learnt, and the row shows the
// controller's channel and number. With "Learn" off the controller moves it;
// another page ends learning.
TEST_F(DemoMidiPageTest, AControlPickedFromTheListLearnsTheNextControllerAndItsRowShowsIt)
{
    OpenTheMidiPage();
    const ParamId amount = ParamIdOf("Mute Amount");
    const Vst::ParamID cc21 = HelperOf(21);
    ASSERT_NE(cc21, kNoParamId);
    ASSERT_EQ(Assignment(amount), std::make_pair(-1, -1));
    // The factory configuration's assignments, by controller.
    ASSERT_EQ(RowCount(), 8);
    EXPECT_EQ(RowOf(ParamIdOf("Filter Cutoff")), "1/74 Filter Cutoff");
    EXPECT_EQ(RowOfController(1), 0);
    EXPECT_EQ(RowOfController(129), 7);
    EXPECT_TRUE(MatchesGolden("demo_editor_midi"));
    EXPECT_TRUE(RowShows(0));
    EXPECT_FALSE(RowShows(7)) << "the list scrolls to its last rows";
    // Tab walks the page from its tab: the switch, the button, the list.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        Find("MIDI Tab").grabKeyboardFocus();
        std::vector<std::string> walked;
        for (int i = 0; i < 3; ++i)
        {
            Press(juce::KeyPress(juce::KeyPress::tabKey));
            walked.push_back(FocusedTitle());
        }
        EXPECT_EQ(walked, (std::vector<std::string>{"MIDI Learn", "Assign From List", "MIDI Assignments"}));
    });
    const float unmoved = Param(amount);
    SendController(cc21, Byte(10));
    OnMessageThread([&] { return mComponent->DrainMidiControllerChanges(); });
    ASSERT_FLOAT_EQ(Param(amount), unmoved) << "CC 21 moves nothing before it is learnt";

    ASSERT_TRUE(ClickFor("Learn Switch", [&] { return Learning(); }));
    std::optional<ButtonsTest::MenuRecorder> menus;
    PluginMessageLoop::GetInstance().RunLocked([&] { menus.emplace(); });
    ASSERT_TRUE(ClickFor("Midi Assign From List", [&] { return OnMessageThread([&] { return menus->IsOpen(); }); }))
        << "the list of the controls opens";
    const int entry = OnMessageThread([&] { return TopEntryOf(*menus, "Mute Amount"); });
    ASSERT_NE(entry, 0) << ::testing::PrintToString(OnMessageThread([&] { return menus->mLines; }));
    EXPECT_EQ(OnMessageThread([&] { return TopEntryOf(*menus, "MIDI Assign"); }), 0) << "no internal parameter";
    PluginMessageLoop::GetInstance().RunLocked([&] { menus->Choose(entry); });
    PluginMessageLoop::GetInstance().RunLocked([&] { menus.reset(); });
    EXPECT_TRUE(WaitFor([&] { return RowOf(amount) == "-/- Mute Amount"; })) << RowOf(amount);
    EXPECT_EQ(OnMessageThread([&] { return mComponent->MIDICCAssignmentParamChanged(); }), amount);
    EXPECT_EQ(Selection(), std::vector<std::int32_t>{8}) << "the row waiting is selected";
    EXPECT_TRUE(WaitFor([&] { return RowShows(8); })) << "and scrolled into view";
    Rest();

    // The next controller moved is learnt, and moves the mute's amount.
    SendController(cc21, Byte(40));
    EXPECT_TRUE(WaitFor([&] { return RowOf(amount) == "1/21 Mute Amount"; })) << RowOf(amount);
    EXPECT_EQ(Assignment(amount), std::make_pair(21, 0));
    EXPECT_EQ(RowCount(), 9);
    EXPECT_TRUE(WaitFor([&] { return Near(amount, Byte(40)); })) << Param(amount);

    ASSERT_TRUE(ClickFor("Learn Switch", [&] { return !Learning(); }));
    SendController(cc21, Byte(100));
    EXPECT_TRUE(WaitFor([&] { return Near(amount, Byte(100)); })) << Param(amount);
    EXPECT_EQ(RowOf(amount), "1/21 Mute Amount");

    // Learning ends with the page.
    ASSERT_TRUE(ClickFor("Learn Switch", [&] { return Learning(); }));
    ASSERT_TRUE(ClickFor("Sound Tab", [&] { return ShownPage() == 0; })) << ShownPage();
    EXPECT_TRUE(WaitFor([&] { return !Learning(); }));
    Rest();
}

// A drag up on a row's minimum cell raises its range's minimum, 100 pixels
// for the whole range, and the cell shows the new end.
TEST_F(DemoMidiPageTest, ADragOnARowsMinimumCellRaisesItsRangesMinimum)
{
    OpenTheMidiPage();
    const int row = RowOfController(1);
    ASSERT_EQ(row, 0);
    ASSERT_TRUE(RowShows(row));
    const float before = StoredMin(1);
    ASSERT_LT(before, 0.5f);
    const std::string shown =
        OnMessageThread([&] { return Veloran::Inside(List()).GetRows()[row].mMinSlider->GetText(); });
    DragUpFrom(MinCellPoint(row), 40);
    EXPECT_TRUE(WaitFor([&] { return std::abs(StoredMin(1) - (before + 0.4f)) < 0.02f; })) << StoredMin(1);
    EXPECT_NEAR(OnMessageThread([&] { return Veloran::Inside(List()).GetRows()[row].mMinSlider->GetValue(); }),
                before + 0.4f, 0.02f);
    EXPECT_NE(OnMessageThread([&] { return Veloran::Inside(List()).GetRows()[row].mMinSlider->GetText(); }), shown);
    Rest();
}

// "Delete" in a row's menu, or a click on the row and the Delete key: the
// assignment goes with its row, and its controller moves the parameter no more.
TEST_F(DemoMidiPageTest, AnAssignmentDeletedFromItsRowsMenuOrByKeyGoesAndItsControllerMovesNothing)
{
    OpenTheMidiPage();
    struct Way
    {
        const char* mName;
        int mController;
        bool mByMenu;
    };
    const Way ways[] = {{"the row's menu", 7, true}, {"the Delete key", 10, false}};
    for (const Way& way : ways)
    {
        SCOPED_TRACE(way.mName);
        const Vst::ParamID helper = HelperOf(static_cast<int16>(way.mController));
        ASSERT_NE(helper, kNoParamId);
        const int row = RowOfController(way.mController);
        ASSERT_GE(row, 0);
        const auto id =
            static_cast<ParamId>(OnMessageThread([&] { return Veloran::Inside(List()).GetRows()[row].mParamId; }));
        const int rows = RowCount();
        SendController(helper, Byte(30));
        ASSERT_TRUE(WaitFor([&] { return Near(id, Byte(30)); })) << "assigned, it moves " << Param(id);

        if (way.mByMenu)
        {
            std::optional<ButtonsTest::MenuRecorder> menus;
            PluginMessageLoop::GetInstance().RunLocked([&] { menus.emplace(); });
            mPointer.Click(mOrigin + RowPoint(row), 3);
            ASSERT_TRUE(WaitFor([&] { return OnMessageThread([&] { return menus->IsOpen(); }); }))
                << "a right click opens the row's menu";
            EXPECT_EQ(
                OnMessageThread([&] { return menus->mLines; }),
                (std::vector<std::string>{"Absolute[1 ticked]", "Relative[2]", "Delete[3]", "Change Parameter[4]"}));
            PluginMessageLoop::GetInstance().RunLocked([&] {
                menus->Choose(3);
                menus.reset();
            });
        }
        else
        {
            mPointer.Click(mOrigin + RowPoint(row));
            ASSERT_TRUE(WaitFor([&] { return Selection() == std::vector<std::int32_t>{row}; }))
                << "the click selects the row";
            EXPECT_EQ(OnMessageThread([&] { return mComponent->MIDICCAssignmentParamChanged(); }), id)
                << "and picks its control to learn";
            PluginMessageLoop::GetInstance().RunLocked(
                [&] { EXPECT_TRUE(Press(juce::KeyPress(juce::KeyPress::deleteKey))) << FocusedTitle(); });
        }
        EXPECT_TRUE(WaitFor([&] { return RowCount() == rows - 1 && RowOfController(way.mController) == -1; }))
            << RowCount();
        EXPECT_EQ(RowOf(id), "");
        EXPECT_EQ(Assignment(id), std::make_pair(-1, -1));
        const float left = Param(id);
        SendController(helper, Byte(90));
        OnMessageThread([&] { return mComponent->DrainMidiControllerChanges(); });
        EXPECT_FLOAT_EQ(Param(id), left) << "the controller no longer moves it";
        Rest();
    }
}

// ---- The preset browser ------------------------------------------------------------------------------------

// The browser as the header's "Presets" opens it over the panels; its list
// is read through its rows.
class DemoBrowserTest : public DemoModulationTest
{
protected:
    // The factory presets as an installation ships them, beside the resources,
    // and a user's presets folder of their own: the other tests of a program
    // run without them.
    void SetUp() override
    {
        std::error_code error;
        fs::remove_all(UserPresets(), error);
        fs::copy(fs::path(CONTENT_DIR) / "Presets", Shipped(), fs::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
        DemoModulationTest::SetUp();
    }
    void TearDown() override
    {
        DemoModulationTest::TearDown();
        std::error_code error;
        fs::remove_all(Shipped(), error);
        fs::remove_all(UserPresets(), error);
    }
    static fs::path Shipped() { return Veloran::WrapperLib::Testing::ProductContent::Root() / "preset"; }
    fs::path UserPresets() const { return UserDataFolder() / "Veloran" / "Presets"; }
    // As a learned controller presses and releases its browse button.
    void PressHardwareBrowse()
    {
        namespace WL = Veloran::WrapperLib;
        const auto id = mComponent->GetReservedIds().GetReservedVstParamId(0, WL::kReservedVstActiveFilterCategory);
        ASSERT_TRUE(id.has_value());
        constexpr WL::ChangeSource kLearnedController = 5;
        PluginMessageLoop::GetInstance().RunLocked([&] {
            EXPECT_TRUE(mComponent->performEdit(kLearnedController, *id, WL::ParamValue(1.0f)));
            EXPECT_TRUE(mComponent->performEdit(kLearnedController, *id, WL::ParamValue(0.0f)));
        });
    }
    void OpenTheBrowser()
    {
        Open();
        ASSERT_TRUE(mPointer.IsOpen());
        mOrigin = mPointer.OriginOf(mWindow->Handle());
        Rest();
        ASSERT_TRUE(ClickFor("Toolbar_Preset_Lib", [&] {
            return OnMessageThread([&] { return Find("Preset Browser").isShowing(); }) && RowCount() > 0;
        })) << "the browser lists the presets";
        // The rows are re-ordered once the population's featured presets are in.
        ASSERT_TRUE(WaitFor([&] { return BrowserSettled(); })) << "the browser's population never ends";
        Rest();
    }
    Veloran::JuceVeloranLib::PresetsResultList& List()
    {
        return dynamic_cast<Veloran::JuceVeloranLib::PresetsResultList&>(Find("PRL Body"));
    }
    int RowCount()
    {
        return OnMessageThread([&] { return List().GetNbRows(); });
    }
    std::vector<std::string> Names()
    {
        return OnMessageThread([&] {
            std::vector<std::string> names;
            for (const Veloran::JuceVeloranLib::SBrowserRow& row : Inside(List()).GetRows())
                names.push_back(row.mPresetName);
            return names;
        });
    }
    // Where the row shows its name, in the host's window.
    juce::Point<int> RowPoint(int row)
    {
        return OnMessageThread([&] {
            auto& list = List();
            const int h = list.GetRowHeightPixels();
            const juce::Point<int> local(Inside<Veloran::JuceVeloranLib::ResultList>(list).GetColumns()[0].mTextX + 40,
                                         row * h + h / 2);
            return list.localPointToGlobal(local) - Root().getTopLevelComponent()->getScreenPosition();
        });
    }
};

// "Presets" opens the browser with the factory presets listed; a click on a
// row loads that preset into the instrument, and "Presets" closes it again;
// closed, the page stays the browser's view.
TEST_F(DemoBrowserTest, TheBrowserListsTheFactoryPresetsAndARowClickedLoadsItsSound)
{
    OpenTheBrowser();
    const std::vector<std::string> names = Names();
    EXPECT_GE(names.size(), 10u);
    const auto growl = std::find(names.begin(), names.end(), "Growl Bass");
    ASSERT_NE(growl, names.end()) << ::testing::PrintToString(names);
    // A liked preset shows its heart.
    PluginMessageLoop::GetInstance().RunLocked([&] { List().SetRowsLiked({1}, true); });
    EXPECT_TRUE(OnMessageThread([&] { return Inside(List()).GetRows()[1].mFavorite; }));
    EXPECT_TRUE(MatchesGolden("demo_editor_browser"));

    // The preset's own cutoff: 0.35.
    SetParam("Filter Cutoff", 0.9f);
    const int row = static_cast<int>(growl - names.begin());
    ASSERT_EQ(Names(), names) << "the list keeps its order until the click";
    mPointer.Click(mOrigin + RowPoint(row));
    EXPECT_TRUE(WaitFor([&] { return std::abs(Param("Filter Cutoff") - 0.35f) < 1e-4f; })) << Param("Filter Cutoff");
    EXPECT_EQ(OnMessageThread([&] { return List().GetSelection(); }), std::vector<std::int32_t>{row});
    Rest();
    ASSERT_TRUE(ClickFor("Toolbar_Preset_Lib",
                         [&] { return OnMessageThread([&] { return !Find("Preset Browser").isVisible(); }); }));
    EXPECT_TRUE(OnMessageThread([&] {
        return dynamic_cast<Veloran::JuceVeloranLib::IPresetBrowserView*>(&Find("Preset Browser")) ==
               mComponent->GetPresetBrowserController()->GetBrowser();
    }));
}

// The editor opens with the browser closed and its page not filled yet (no
// list made, no preset's info read): the "Presets" button shows the page
// with its rows and the viewer's preset.
TEST_F(DemoBrowserTest, TheClosedBrowserIsFilledWhenThePresetsButtonOpensIt)
{
    Open();
    ASSERT_TRUE(mPointer.IsOpen());
    mOrigin = mPointer.OriginOf(mWindow->Handle());
    Rest();
    auto* browser = mComponent->GetPresetBrowserController();
    const auto page = [&] {
        return dynamic_cast<Veloran::JuceVeloranLib::IPresetBrowserView*>(&Find("Preset Browser"));
    };
    const auto viewerName = [&] { return OnMessageThread([&] { return Find("Preset Name Editor").GetText(); }); };
    ASSERT_FALSE(OnMessageThread([&] { return Find("Preset Browser").isShowing(); })) << "the browser starts closed";
    EXPECT_TRUE(OnMessageThread([&] { return browser->GetAttachedBrowser() == nullptr && browser->IsViewWaiting(); }));
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(viewerName(), "");

    ASSERT_TRUE(ClickFor("Toolbar_Preset_Lib", [&] {
        return OnMessageThread([&] { return Find("Preset Browser").isShowing(); }) && RowCount() > 0;
    })) << "the browser lists the presets";
    EXPECT_TRUE(OnMessageThread([&] { return browser->GetAttachedBrowser() == page(); }));
    const std::string current = OnMessageThread([&] { return browser->GetCurrentPresetId().mName; });
    EXPECT_FALSE(current.empty());
    EXPECT_TRUE(WaitFor([&] { return viewerName() == current; })) << viewerName() << " / " << current;
}

// A hardware controller that starts browsing while the browser is closed
// brings it up, as the "Presets" button would: the page asks for the
// library and the GUI opens it.
TEST_F(DemoBrowserTest, TheHardwaresBrowsingOpensTheClosedBrowser)
{
    Open();
    ASSERT_TRUE(mPointer.IsOpen());
    Rest();
    const auto shown = [&] { return OnMessageThread([&] { return Find("Preset Browser").isShowing(); }); };
    const auto libraryOn = [&] {
        return OnMessageThread([&] {
            return dynamic_cast<Veloran::JuceVeloranLib::Button&>(Find("Toolbar_Preset_Lib")).GetToggleState();
        });
    };
    ASSERT_FALSE(shown()) << "the browser starts closed";
    ASSERT_FALSE(libraryOn());
    PressHardwareBrowse();
    EXPECT_TRUE(WaitFor(shown));
    EXPECT_TRUE(libraryOn());
    EXPECT_TRUE(OnMessageThread([&] { return mComponent->GetPresetBrowserController()->IsTreeBrowsing(); }));
}

// The hardware's browsing starts at the root of the tree, which counts every
// preset: the browser left on the liked presets shows them all again when
// the hardware brings it up. The page has no home or all-sounds tab, so no
// other page needs opening for that.
TEST_F(DemoBrowserTest, TheHardwaresBrowsingFromTheRootShowsEveryPreset)
{
    OpenTheBrowser();
    auto* browser = mComponent->GetPresetBrowserController();
    const auto mode = [&] { return OnMessageThread([&] { return browser->GetBrowsingMode(); }); };
    ASSERT_TRUE(ClickFor("Liked Sounds Button", [&] { return mode() == 1; }));
    const auto shown = [&] { return OnMessageThread([&] { return Find("Preset Browser").isShowing(); }); };
    ASSERT_TRUE(ClickFor("Toolbar_Preset_Lib", [&] { return !shown(); }));
    ASSERT_EQ(mode(), 1) << "closed, the browser keeps its mode";
    PressHardwareBrowse();
    EXPECT_TRUE(WaitFor(shown));
    EXPECT_TRUE(WaitFor([&] { return mode() == 0; })) << mode();
}

// A preset the hardware steps to brings the instrument's page back from the
// open browser; the viewer's Delete asks first, and refuses factory presets.
TEST_F(DemoBrowserTest, AHardwareStepClosesTheBrowserAndDeleteRefusesAFactoryPreset)
{
    OpenTheBrowser();
    const auto shown = [&] { return OnMessageThread([&] { return Find("Preset Browser").isShowing(); }); };
    const auto libraryOn = [&] {
        return OnMessageThread([&] {
            return dynamic_cast<Veloran::JuceVeloranLib::Button&>(Find("Toolbar_Preset_Lib")).GetToggleState();
        });
    };
    ASSERT_TRUE(libraryOn());
    const auto popupText = [&] {
        return OnMessageThread([&] {
            const juce::Component& popup = Find("MessagePopup");
            return popup.isShowing() ? Find("MessagePopup Message").GetText() : std::string();
        });
    };
    ASSERT_TRUE(ClickFor("Delete Preset Button", [&] { return !popupText().empty(); }));
    EXPECT_EQ(popupText(), "You are not allowed to delete the selected presets");
    ASSERT_TRUE(ClickFor("MessagePopup Buttons 1", [&] { return popupText().empty(); }));

    PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->GetPresetBrowserController()->StepPreset(1); });
    EXPECT_TRUE(WaitFor([&] { return !shown(); }));
    EXPECT_FALSE(libraryOn());
}

// The "Liked presets" button over the tags shows the liked presets.
TEST_F(DemoBrowserTest, TheLikedButtonShowsTheLikedPresets)
{
    OpenTheBrowser();
    auto* browser = mComponent->GetPresetBrowserController();
    ASSERT_EQ(OnMessageThread([&] { return browser->GetBrowsingMode(); }), 0);
    EXPECT_TRUE(ClickFor("Liked Sounds Button", [&] {
        return OnMessageThread([&] { return browser->GetBrowsingMode(); }) == 1;
    })) << OnMessageThread([&] { return browser->GetBrowsingMode(); });
}

// In the tags, a click on a tag lists that tag's presets and names the tag
// over the list; a click on another tag lists the other's.
TEST_F(DemoBrowserTest, ATagClickedListsItsPresetsAndAnotherTagClickedListsTheOthers)
{
    namespace JVL = Veloran::JuceVeloranLib;
    OpenTheBrowser();
    auto* browser = mComponent->GetPresetBrowserController();
    auto* page = OnMessageThread([&] { return dynamic_cast<JVL::PresetBrowser*>(&Find("Preset Browser")); });
    ASSERT_NE(page, nullptr);
    JVL::TagsListComponent* list = OnMessageThread([&] { return Inside(*page).GetTagsList(); });
    ASSERT_NE(list, nullptr);
    // The tags are listed once the presets' database is filled.
    ASSERT_TRUE(WaitFor([&] {
        return OnMessageThread(
            [&] { return browser->GetTagsController().mTags.size() >= 2 && list->GetItemCount() >= 2; });
    }));
    // The first two presets listed get the first tag, the third the second
    // tag, and no other preset has either.
    std::vector<std::string> names;
    std::vector<std::string> tagNames;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        const JVL::PresetResultRows& results = browser->GetModel().mResults;
        ASSERT_GE(results.size(), 3u);
        std::vector<std::string> every;
        for (std::size_t row = 0; row < results.size(); ++row)
            every.push_back(results[row].filePath);
        for (std::size_t row = 0; row < 3; ++row)
            names.push_back(results[row].mId.mName);
        JVL::TagsController& tags = browser->GetTagsController();
        for (std::size_t tag = 0; tag < 2; ++tag)
            EXPECT_TRUE(tags.RemovePresetsFromTag(every, tags.mTags[tag]));
        EXPECT_TRUE(tags.AddPresetsToTag({results[0].filePath, results[1].filePath}, tags.mTags[0]));
        EXPECT_TRUE(tags.AddPresetsToTag({results[2].filePath}, tags.mTags[1]));
        tagNames = {tags.mTags[0].mDisplayName, tags.mTags[1].mDisplayName};
    });
    ASSERT_EQ(names.size(), 3u);
    ASSERT_EQ(tagNames.size(), 2u);
    const auto itemCentre = [&](int index) {
        return OnMessageThread([&] {
            const juce::Component* item = list->GetItem(index);
            return item != nullptr
                       ? item->getScreenBounds().getCentre() - Root().getTopLevelComponent()->getScreenPosition()
                       : juce::Point<int>();
        });
    };
    const auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    const auto title = [&] {
        return OnMessageThread([&] { return Find("Browse Panel Title Current Tag").GetText(); });
    };
    struct Case
    {
        int tag;
        std::vector<std::string> listed;
    };
    for (const Case& c : {Case{0, {names[0], names[1]}}, Case{1, {names[2]}}})
    {
        const std::string& tag = tagNames[static_cast<std::size_t>(c.tag)];
        mPointer.Click(mOrigin + itemCentre(c.tag));
        EXPECT_TRUE(WaitFor([&] { return title() == tag; })) << tag << ": " << title();
        // Named, the tag's presets are listed already.
        EXPECT_EQ(sorted(Names()), sorted(c.listed)) << tag;
        EXPECT_EQ(OnMessageThread([&] { return browser->GetBrowsingMode(); }), 2) << tag;
        Rest();
    }
}

// The browser page shows the clicked preset in its information viewer once
// the preset is loaded; the tags list sits beside the results.
TEST_F(DemoBrowserTest, ARowClickedLoadsThePresetAndTheInformationViewerShowsItsName)
{
    OpenTheBrowser();
    const std::vector<std::string> names = Names();
    const auto muted = std::find(names.begin(), names.end(), "Muted Lead");
    ASSERT_NE(muted, names.end()) << ::testing::PrintToString(names);
    EXPECT_TRUE(OnMessageThread([&] {
        return dynamic_cast<Veloran::JuceVeloranLib::IPresetBrowserView*>(&Find("Preset Browser")) ==
               mComponent->GetPresetBrowserController()->GetBrowser();
    }));
    EXPECT_TRUE(OnMessageThread([&] { return Find("Tags List").isShowing(); }));

    SetParam("Filter Cutoff", 0.9f);
    const float before = Param("Filter Cutoff");
    mPointer.Click(mOrigin + RowPoint(static_cast<int>(muted - names.begin())));
    EXPECT_TRUE(WaitFor([&] { return std::abs(Param("Filter Cutoff") - before) > 1e-4f; })) << Param("Filter Cutoff");
    const auto shownName = [&] {
        return OnMessageThread([&] {
            auto& viewer = dynamic_cast<Veloran::JuceVeloranLib::PresetInfoViewer&>(Find("Preset Info Viewer"));
            return Veloran::Inside(viewer).GetNameEditor()->GetStoredText();
        });
    };
    EXPECT_TRUE(WaitFor([&] { return shownName() == "Muted Lead"; })) << shownName();
}

// The browser's shortcuts as a user types them, from the editor as it
// opens: Ctrl+F opens the browser with its search bar taking the typing,
// and again selects what was typed to be typed over; Ctrl+Alt+L turns to
// the liked presets, the tags list on its "Liked" entry.
TEST_F(DemoBrowserTest, CtrlFOpensTheBrowserAtItsSearchAndCtrlAltLAtTheLikedPresets)
{
    namespace JVL = Veloran::JuceVeloranLib;
    Open();
    ASSERT_TRUE(mPointer.IsOpen());
    mOrigin = mPointer.OriginOf(mWindow->Handle());
    Rest();
    // X key codes: the PC keyboard's scan codes + 8.
    constexpr unsigned kCtrl = 29 + 8;
    constexpr unsigned kAlt = 56 + 8;
    constexpr unsigned kF = 33 + 8;
    constexpr unsigned kL = 38 + 8;
    const auto chord = [&](const std::vector<unsigned>& keys) {
        for (unsigned key : keys)
            mPointer.Key(key, true);
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
            mPointer.Key(*key, false);
    };
    auto* page = OnMessageThread([&] { return dynamic_cast<JVL::PresetBrowser*>(&Find("Preset Browser")); });
    ASSERT_NE(page, nullptr);
    auto* library = OnMessageThread([&] { return dynamic_cast<JVL::Button*>(&Find("Toolbar_Preset_Lib")); });
    ASSERT_NE(library, nullptr);
    JVL::SmartSearchBar* bar = OnMessageThread([&] { return Veloran::Inside(*page).GetSearchBar(); });
    ASSERT_NE(bar, nullptr) << "the page finds its search bar";
    JVL::TagsListComponent* tags = OnMessageThread([&] { return Veloran::Inside(*page).GetTagsList(); });
    ASSERT_NE(tags, nullptr);
    ASSERT_FALSE(OnMessageThread([&] { return page->isShowing(); })) << "the browser starts closed";
    auto* browser = mComponent->GetPresetBrowserController();
    ASSERT_NE(browser, nullptr);
    mPointer.AutoRepeat(false);

    chord({kCtrl, kF});
    EXPECT_TRUE(WaitFor([&] { return OnMessageThread([&] { return page->isShowing() && bar->EditorHasFocus(); }); }))
        << "the browser open at its search, the focus on " << OnMessageThread([&] { return FocusedTitle(); });
    EXPECT_TRUE(OnMessageThread([&] { return library->GetToggleState(); })) << "the library button is on";
    EXPECT_TRUE(OnMessageThread([&] { return browser->GetBrowser() == static_cast<JVL::IPresetBrowserView*>(page); }));

    // Typed into the search, then Ctrl+F again: the browser stays, the text is selected.
    for (unsigned key : {34u + 8, 19u + 8, 24u + 8, 17u + 8, 38u + 8}) // g r o w l
        chord({key});
    ASSERT_TRUE(WaitFor([&] {
        return OnMessageThread([&] { return bar->GetEditor().getText().toStdString(); }) == "growl";
    })) << OnMessageThread([&] { return bar->GetEditor().getText().toStdString(); });
    // The search filters the results once its delay has passed.
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<std::string> names = Names();
        return !names.empty() && std::all_of(names.begin(), names.end(), [](const std::string& name) {
            return name.find("Growl") != std::string::npos;
        });
    })) << ::testing::PrintToString(Names());
    chord({kCtrl, kF});
    EXPECT_TRUE(WaitFor([&] {
        return OnMessageThread([&] { return bar->GetEditor().getHighlightedRegion() == juce::Range<int>(0, 5); });
    })) << "the whole search text selected";
    EXPECT_TRUE(OnMessageThread([&] { return page->isShowing() && bar->EditorHasFocus(); }));
    EXPECT_TRUE(OnMessageThread([&] { return library->GetToggleState(); })) << "a press would have closed it";
    EXPECT_EQ(OnMessageThread([&] { return bar->GetEditor().getText().toStdString(); }), "growl");

    chord({kCtrl, kAlt, kL});
    EXPECT_TRUE(WaitFor([&] {
        return OnMessageThread([&] {
            return browser->GetBrowsingMode() == 1 &&
                   Veloran::Inside(*tags).GetTagsController().mSelectedTag == JVL::TagsController::kLikedTag;
        });
    })) << "the liked presets, the tags list on \"Liked\"";
    EXPECT_EQ(OnMessageThread([&] { return Veloran::Inside(*tags).GetTagsController().GetSelectedTagDisplayName(); }),
              "Liked");
    EXPECT_TRUE(OnMessageThread([&] { return page->isShowing() && library->GetToggleState(); }));
    // The liked view may clear the search; the chord is never typed into it.
    EXPECT_EQ(OnMessageThread([&] { return bar->GetEditor().getText().toStdString(); }).find("growll"),
              std::string::npos);
    mPointer.AutoRepeat(true);
}

// An editor closed while a button is still held never hears its release:
// the editor of the next instance, in the same process, still takes the
// first click of its user (here "Presets" after the first editor's
// "Samples"), and its pointer's moves stay moves.
TEST_F(DemoBrowserTest, TheNextInstancesEditorTakesItsFirstClickAfterAnEditorClosedUnderAHeldButton)
{
    Open();
    ASSERT_TRUE(mPointer.IsOpen());
    mOrigin = mPointer.OriginOf(mWindow->Handle());
    Rest();
    mPointer.Move(mOrigin + CentreOf("Samples Button"));
    mPointer.Button(true);
    ASSERT_TRUE(WaitFor([&] { return OnMessageThread([&] { return Find("Samples Panel").isShowing(); }); }));
    Close();
    Stop();
    mPointer.Button(false);

    Start(mHost.get());
    ASSERT_FALSE(HasFatalFailure());
    mComponent->setComponentHandler(&mHostHandler);
    OpenTheBrowser();
    EXPECT_GE(Names().size(), 10u);
}

// The filter panels sit side by side on the page: a type chosen in one
// leaves the banks and the designers offered only where there are presets
// of that type; the other banks stay listed, dimmed.
TEST_F(DemoBrowserTest, ATypeChosenNarrowsTheBanksAndDesignersToThoseWithResults)
{
    namespace JVL = Veloran::JuceVeloranLib;
    OpenTheBrowser();
    const auto panel = [&](const char* name) -> JVL::SimpleFilledComponent& {
        return dynamic_cast<JVL::SimpleFilledComponent&>(Find(name));
    };
    // The names a panel shows, and of them those a click can choose.
    const auto names = [&](const char* name, bool offeredOnly) {
        return OnMessageThread([&] {
            std::vector<std::string> shown;
            JVL::SimpleFilledComponent& filter = panel(name);
            for (std::size_t i = 0; i < filter.GetCount(); ++i)
                if (const JVL::EditableButton* entry = filter.GetElement(i);
                    entry != nullptr && entry->isShowing() && (!offeredOnly || entry->isEnabled()))
                    shown.push_back(entry->GetText());
            std::sort(shown.begin(), shown.end());
            return shown;
        });
    };
    const std::vector<std::string> banks{"Factory", "Stage", "Studio"};
    ASSERT_TRUE(WaitFor([&] { return names("List Packs Filter", false) == banks; }))
        << ::testing::PrintToString(names("List Packs Filter", false));
    EXPECT_EQ(names("List Packs Filter", true), banks);
    // The designers' panel lists a designer of 15 presets or more, none here:
    // what it would offer is read from its filter.
    auto* browser = mComponent->GetPresetBrowserController();
    const auto offeredDesigners = [&] {
        return OnMessageThread([&] {
            std::vector<std::string> offered;
            for (const char* designer : {"Ann Keller", "Lena Voss", "Marc Orlan"})
                if (browser->GetDesignersFilter()->IsMatching(designer))
                    offered.emplace_back(designer);
            return offered;
        });
    };
    const auto pad = OnMessageThread([&] {
        JVL::SimpleFilledComponent& types = panel("List Types Filter");
        for (std::size_t i = 0; i < types.GetCount(); ++i)
            if (const JVL::EditableButton* entry = types.GetElement(i); entry != nullptr && entry->GetText() == "Pad")
                return entry->getScreenBounds().getCentre() - Root().getTopLevelComponent()->getScreenPosition();
        return juce::Point<int>();
    });
    ASSERT_NE(pad, juce::Point<int>()) << ::testing::PrintToString(names("List Types Filter", false));

    mPointer.Click(mOrigin + pad);
    // The pads: "Breathy Pad" (Factory) and "Evolving Choir" (Studio), both by Lena Voss.
    EXPECT_TRUE(WaitFor([&] {
        return names("List Packs Filter", true) == std::vector<std::string>{"Factory", "Studio"};
    })) << ::testing::PrintToString(names("List Packs Filter", true));
    EXPECT_EQ(names("List Packs Filter", false), banks) << "the bank without pads stays listed";
    EXPECT_EQ(offeredDesigners(), std::vector<std::string>{"Lena Voss"});
}

// ---- Saving a preset -------------------------------------------------------------------------------------

// "Save As" of the preset browser opens the save pop-up on the edited sound;
// its name typed and Ok clicked, the sound is a user preset, on disk and in
// the browser's database.
class DemoPresetSaveTest : public DemoModulationTest
{
protected:
    Veloran::JuceVeloranLib::PresetSavePopup& Popup()
    {
        return dynamic_cast<Veloran::JuceVeloranLib::PresetSavePopup&>(Find("PresetSavePopup"));
    }
    bool PopupOpen()
    {
        return OnMessageThread(
            [&] { return Veloran::Inside<Veloran::JuceVeloranLib::ZTopLevelComponent>(Popup()).IsOpen(); });
    }
};

TEST_F(DemoPresetSaveTest, SaveAsNamesTheSoundAndSavesItAsAUserPresetThatTheBrowserLists)
{
    Open();
    ASSERT_TRUE(mPointer.IsOpen());
    mOrigin = mPointer.OriginOf(mWindow->Handle());
    PluginMessageLoop::GetInstance().RunLocked([&] { Find("Preset Browser").Show(); });
    ASSERT_TRUE(ClickFor("Save As Button", [&] { return PopupOpen(); })) << "Save As opens the pop-up";
    ASSERT_TRUE(WaitFor([&] {
        return OnMessageThread([&] { return Veloran::Inside(Popup()).GetNameEditor()->EditorHasFocus(); });
    })) << "the name takes the focus, selected";
    PluginMessageLoop::GetInstance().RunLocked([&] {
        for (const char c : std::string("Night Drive"))
            Press(juce::KeyPress(0, juce::ModifierKeys(), static_cast<juce::juce_wchar>(c)));
    });
    const std::string bank =
        OnMessageThread([&] { return Veloran::Inside(Popup()).GetBankSelector()->GetComboText(); });
    EXPECT_EQ(bank, "User") << "a factory preset is saved into a user bank";
    // The author, then Return: the pop-up checks and saves.
    ASSERT_TRUE(ClickFor("Save Author Name Editor", [&] {
        return OnMessageThread([&] { return Veloran::Inside(Popup()).GetAuthorEditor()->EditorHasFocus(); });
    }));
    PluginMessageLoop::GetInstance().RunLocked([&] {
        Press(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 'a'));
        for (const char c : std::string("Demo User"))
            Press(juce::KeyPress(0, juce::ModifierKeys(), static_cast<juce::juce_wchar>(c)));
        Press(juce::KeyPress(juce::KeyPress::returnKey));
    });
    ASSERT_TRUE(WaitFor([&] { return !PopupOpen(); }))
        << OnMessageThread([&] { return Find("MessagePopup Message").GetText(); });
    Veloran::JuceVeloranLib::PresetDataId saved;
    saved.mName = "Night Drive";
    saved.mPackName = bank;
    saved.mInstrumentIndex = 84;
    EXPECT_TRUE(WaitFor([&] {
        return OnMessageThread(
            [&] { return mComponent->GetPresetBrowserController()->CountPresetsNamed(saved, true); });
    })) << "the browser lists it";
    const std::string root = OnMessageThread([&] { return mComponent->GetPresetManager()->GetPresetsRoot(); });
    EXPECT_TRUE(fs::exists(fs::path(root) / "Corvane DORER" / "User" / bank / "Night Drive")) << root;
    EXPECT_EQ(OnMessageThread([&] { return mComponent->GetPresetManager()->GetEditedIdentity().mName; }), "Night Drive")
        << "the saved preset is the edited one";
}

// ---- The keyboard strip --------------------------------------------------------------------------------

// The strip at the bottom plays the instrument as a user's hand does, and
// shows the notes the host plays. The test's thread is the host's audio
// thread.
class DemoKeyboardTest : public DemoEditorTest
{
protected:
    void SetUp() override
    {
        DemoEditorTest::SetUp();
        if (HasFatalFailure())
            return;
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, kBlock, 48000.0};
        ASSERT_EQ(mComponent->setupProcessing(setup), kResultOk);
        ASSERT_EQ(mComponent->setActive(true), kResultOk);
        ASSERT_EQ(mComponent->setProcessing(true), kResultOk);
        Open();
        ASSERT_TRUE(mPointer.IsOpen());
        mOrigin = mPointer.OriginOf(mWindow->Handle());
    }
    void TearDown() override
    {
        mPointer.Button(false);
        if (mComponent != nullptr)
        {
            mComponent->setProcessing(false);
            mComponent->setActive(false);
        }
        DemoEditorTest::TearDown();
    }
    Veloran::JuceVeloranLib::SoftKeyboard& Keys()
    {
        return dynamic_cast<Veloran::JuceVeloranLib::SoftKeyboard&>(Find("Keyboard"));
    }
    // Where on the screen a point of a note's key is: across its middle, at
    // a share of the key's height (of the black keys' height for a black one).
    juce::Point<int> KeyPoint(int note, float height)
    {
        return mOrigin + OnMessageThread([&] {
                   auto& keys = Keys();
                   const auto [left, right] = Inside(keys).GetKeyRange(note - kFirstNote);
                   const bool white = Veloran::JuceVeloranLib::IsWhiteNote(static_cast<std::uint32_t>(note));
                   const int extent = white ? keys.getHeight() : Inside(keys).GetBlackKeyHeight();
                   const juce::Point<int> local((left + right) / 2, static_cast<int>(height * extent));
                   return keys.localPointToGlobal(local) - Root().getTopLevelComponent()->getScreenPosition();
               });
    }
    float Note(int note)
    {
        const ParamId id = ParamIdOf("KeyboardNote" + std::to_string(note + 1));
        return OnMessageThread([&] { return mComponent->GetParamInterface(id).GetValue().GetFloat(); });
    }
    bool Lit(int note)
    {
        return OnMessageThread([&] { return Keys().IsKeyPressed(note - kFirstNote); });
    }
    // The loudest sample of some blocks, the host's events in the first one.
    float Render(int blocks, Veloran::WrapperLib::HostEventList* events = nullptr)
    {
        std::vector<float> left(kBlock), right(kBlock);
        float* channels[2] = {left.data(), right.data()};
        Vst::AudioBusBuffers output{};
        output.numChannels = 2;
        output.channelBuffers32 = channels;
        float peak = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            Veloran::WrapperLib::HostEventList none;
            Vst::ProcessData data{};
            data.processMode = Vst::kRealtime;
            data.symbolicSampleSize = Vst::kSample32;
            data.numSamples = kBlock;
            data.numOutputs = 1;
            data.outputs = &output;
            data.inputEvents = b == 0 && events != nullptr ? events : &none;
            EXPECT_EQ(mComponent->process(data), kResultOk);
            for (int i = 0; i < kBlock; ++i)
                peak = std::max({peak, std::fabs(left[static_cast<std::size_t>(i)]),
                                 std::fabs(right[static_cast<std::size_t>(i)])});
        }
        return peak;
    }
    // Renders until the instrument is silent: the release of a note ends.
    bool RendersToSilence()
    {
        for (int round = 0; round < 200; ++round)
            if (Render(8) < 1e-4f)
                return true;
        return false;
    }

    static constexpr int kBlock = 512;
    static constexpr int kFirstNote = 21;
    Pointer mPointer;
    juce::Point<int> mOrigin;
};

TEST_F(DemoKeyboardTest, APressOnAKeySoundsItsNoteAndTheReleaseEndsIt)
{
    ASSERT_TRUE(RendersToSilence()) << "the instrument is quiet at the start";
    // Three quarters down the key: velocity 95 of 127.
    mPointer.Move(KeyPoint(60, 0.75f));
    mPointer.Button(true);
    ASSERT_TRUE(WaitFor([&] { return Note(60) > 0.0f; })) << "the press reaches the key's parameter";
    EXPECT_NEAR(Note(60), 95.0f / 127.0f, 2.5f / 127.0f) << "from the height of the press";
    EXPECT_TRUE(WaitFor([&] { return Lit(60); }));
    EXPECT_GT(Render(16), 0.01f) << "the engine plays the note";
    mPointer.Button(false);
    // The host goes on playing meanwhile: what the engine heard comes back
    // to the key a block or two later.
    ASSERT_TRUE(WaitFor([&] { return Render(1) >= 0.0f && Note(60) == 0.0f; })) << "the release is the note off";
    EXPECT_TRUE(RendersToSilence()) << "the note ends";
    EXPECT_TRUE(WaitFor([&] { return Render(1) >= 0.0f && !Lit(60); }));
    EXPECT_EQ(Note(60), 0.0f) << "nothing stays held";
}

TEST_F(DemoKeyboardTest, ADragAcrossTheKeysGlidesFromNoteToNote)
{
    mPointer.Move(KeyPoint(60, 0.8f));
    mPointer.Button(true);
    ASSERT_TRUE(WaitFor([&] { return Note(60) > 0.0f; }));
    // Along the white keys' fronts: D, then E; each note stops as the next starts.
    for (const int note : {62, 64})
    {
        mPointer.Move(KeyPoint(note, 0.8f));
        EXPECT_TRUE(WaitFor([&] { return Render(1) >= 0.0f && Note(note) > 0.0f; })) << note;
        EXPECT_TRUE(WaitFor([&] { return Render(1) >= 0.0f && Note(note - 2) == 0.0f; })) << note - 2;
    }
    EXPECT_GT(Render(16), 0.01f);
    mPointer.Button(false);
    EXPECT_TRUE(WaitFor([&] { return Render(1) >= 0.0f && Note(64) == 0.0f; }));
    EXPECT_TRUE(RendersToSilence());
    // What the engine heard reaches the keys on the message thread's timer: a
    // report of a press read before the release can still come after it, and
    // the release's report follows. Nothing stays held once they are in.
    const auto released = [&] {
        for (const int note : {60, 61, 62, 63, 64})
            if (Note(note) != 0.0f)
                return false;
        return true;
    };
    EXPECT_TRUE(WaitFor([&] { return Render(1) >= 0.0f && released(); }));
    for (const int note : {60, 61, 62, 63, 64})
        EXPECT_EQ(Note(note), 0.0f) << note;
}

// The effects page's scope reads the engine's own output stream as it plays.
TEST_F(DemoKeyboardTest, TheScopeDrawsWhatTheEnginePlays)
{
    PluginMessageLoop::GetInstance().RunLocked([&] {
        mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, ParamIdOf("Last Tab"),
                                Veloran::WrapperLib::ParamValue(0.5f));
    });
    ASSERT_TRUE(WaitFor([&] { return ShownPage() == 2; })) << ShownPage();
    const auto drawn = [&] {
        return OnMessageThread([&] {
            const auto& scope = dynamic_cast<Veloran::JuceVeloranLib::Oscilloscope&>(Find("Output Scope"));
            float peak = 0.0f;
            for (const float v : Inside(scope).GetDisplayValues())
                peak = std::max(peak, std::fabs(v));
            return peak;
        });
    };
    EXPECT_TRUE(WaitFor([&] { return Render(1) >= 0.0f && drawn() < 1e-4f; })) << "silent before the note";
    Veloran::WrapperLib::HostEventList on;
    on.AddNote(true, 57, 0.9f, 0);
    EXPECT_GT(Render(4, &on), 0.01f);
    // The host goes on playing while the scope reads at its own pace.
    EXPECT_TRUE(WaitFor([&] { return Render(1) >= 0.0f && drawn() > 0.01f; })) << drawn();
    Veloran::WrapperLib::HostEventList off;
    off.AddNote(false, 57, 0.0f, 0);
    Render(1, &off);
    EXPECT_TRUE(RendersToSilence());
}

TEST_F(DemoKeyboardTest, TheNotesTheHostPlaysLightTheirKeys)
{
    Veloran::WrapperLib::HostEventList on;
    on.AddNote(true, 64, 0.8f, 0);
    on.AddNote(true, 69, 0.5f, 100);
    EXPECT_GT(Render(8, &on), 0.01f);
    // The editor reads what the engine heard at its own pace, on its thread.
    EXPECT_TRUE(WaitFor([&] { return Lit(64) && Lit(69); }));
    EXPECT_FALSE(Lit(65));
    Veloran::WrapperLib::HostEventList off;
    off.AddNote(false, 64, 0.0f, 0);
    Render(1, &off);
    EXPECT_TRUE(WaitFor([&] { return !Lit(64); }));
    EXPECT_TRUE(Lit(69)) << "still held";
    Veloran::WrapperLib::HostEventList last;
    last.AddNote(false, 69, 0.0f, 0);
    Render(1, &last);
    EXPECT_TRUE(WaitFor([&] { return !Lit(69); }));
}
