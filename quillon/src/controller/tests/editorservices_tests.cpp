// The editor's services over the real component, as a host and a user meet
// them: the sample-rate warning and a missing sample shown in the GUI's own
// pop-ups, the GUI XML's accessibility layers walked with Tab, the editor's
// size kept in the preferences, the GUI rebuilt in place, the standalone
// application's link, the computer keyboard played through the editor's
// key handling and through the X server's keys, and the views of further
// instrument slots built into the main GUI.

#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/BrowserPage/PresetBrowser.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/PresetSavePopup.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/tests/Inside.h"
#include "juceveloranlib/src/BrowserPage/TagsListComponent.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/BrowserToolbarPreset.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/tests/Inside.h"
#include "juceveloranlib/src/BrowserPage/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/DeclarativeUI/Views/MidiAssignable.h"
#include "juceveloranlib/src/DeclarativeUI/tests/Inside.h"
#include "juceveloranlib/src/Midi/MidiConfigManager.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartSearchBar.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/tests/QuietBrowserView.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "juceveloranlib/src/SoundDesignManager/Window/SoundDesignerWindow.h"
#include "juceveloranlib/src/SoundDesignManager/Window/tests/Inside.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/dialogs/DialogsFactory.h"
#include "juceveloranlib/src/dialogs/MessageManager.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/tests/Inside.h"
#include "juceveloranlib/src/widgetbases/TooltipManagers.h"
#include "juceveloranlib/src/widgetbases/tests/Inside.h"
#include "juceveloranlib/src/widgets/graphicswidgets/MiniPresetManager.h"
#include "juceveloranlib/src/widgets/graphicswidgets/tests/Inside.h"
#include "juceveloranlib/src/windows/AccessibilityLayersManager.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/windows/SampleMissingPopup.h"
#include "juceveloranlib/src/windows/tests/gui/Inside.h"
#include "quillon/src/controller/QuillonController.h"
#include "quillon/src/controller/tests/ComponentTestSupport.h"
#include "quillon/src/controller/tests/EditorTestSupport.h"
#include "quillon/src/controller/tests/Inside.h"
#include "tools/hostkit/EditorWindow.h"
#include "tools/hostkit/Vst3Host.h"
#include "wrapperlib/src/GUI/ComputerKeyboard.h"
#include "wrapperlib/src/GUI/EditorShortcutViews.h"
#include "wrapperlib/src/GUI/PluginEditor.h"
#include "wrapperlib/src/GUI/RidedBaseView.h"
#include "wrapperlib/src/GUI/RidedGuiParamController.h"
#include "wrapperlib/src/GUI/RidedUIBuilder.h"
#include "wrapperlib/src/GUI/RidedViewComp.h"
#include "wrapperlib/src/IPC/tests/IPCTestSupport.h"
#include "wrapperlib/src/NKS/NKSHostExtension.h"
#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/Inside.h"
#include "wrapperlib/src/VST3/tests/ProductContent.h"
#include "wrapperlib/src/tests/Inside.h"
#include "wrapperlib/src/zentra/ZentraClient.h"
#include "wrapperlib/src/zentra/standin/StandinAgent.h"
#include "wrapperlib/src/zentra/tests/Inside.h"

#include "pluginterfaces/gui/iplugview.h"
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using Veloran::Inside;

namespace
{
namespace fs = std::filesystem;
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;
using namespace Steinberg;
using Veloran::Quillon::Testing::GiveXFocus;
using Veloran::Quillon::Testing::OnMessageThread;

// These tests ask every 2 ms, as they always did.
constexpr int kPollMs = 2;

// Polls at this suite's own interval; `seconds` sets how long a test may wait before it gives up.
// Conditions that look at the editor wrap their reads in OnMessageThread, since the waiting itself
// is done from the test's thread.
template <class Condition>
bool WaitFor(Condition condition, int seconds = 20)
{
    return Veloran::Quillon::Testing::WaitFor(condition, seconds, kPollMs);
}

using Veloran::Inside;
using Veloran::WrapperLib::ComputerKeyboard;
using Veloran::WrapperLib::PluginEditor;
using Veloran::WrapperLib::PluginMessageLoop;
using Veloran::WrapperLib::RidedBaseView;

// Starts with a space so that it can be pasted straight after the closing quote of an XML
// attribute. TestGui adds it to each label and button that needs a font.
constexpr const char* kFont = R"( font="Inter-Regular.ttf" fontsize="13" text-color="FFE0E0E0")";

// A small editor with the GUI's own pop-ups and two accessibility layers.
std::string TestGui()
{
    // The titles and numbers below are a contract with the tests: components are looked up by
    // title, the size tests expect 400x320 and 300x240, and the Tab test expects the order Level,
    // Pan, Cutoff that the two inner layers give. Changing one here means changing the tests that
    // name it.
    std::string xml = R"(<rootnode>
  <resolutions>
    <resolution name="75%" w="300" h="240"/>
    <resolution name="100%" w="400" h="320"/>
  </resolutions>
  <sharedcomponents>
    <messagemanager x="10" y="290" w="380" h="24" text-color="FFE0E0E0"/>
  </sharedcomponents>
  <components x="0" y="0" w="400" h="320" bg-color="FF14171C">
    <fader title="Cutoff Bar" param="Filter Cutoff" tooltip="The filter's cutoff" style="kHorizontalBar" alpha-hit-test="0" x="10" y="10" w="200" h="16" bg-color="FF2A3038" fg-color="FFE0A030"/>
    <fader title="Level Bar" param="Level" style="kHorizontalBar" alpha-hit-test="0" x="10" y="40" w="200" h="16" bg-color="FF2A3038" fg-color="FFE0A030"/>
    <fader title="Pan Bar" param="Pan" style="kHorizontalBar" alpha-hit-test="0" x="10" y="70" w="200" h="16" bg-color="FF2A3038" fg-color="FFE0A030"/>
    <buttoncontrolled title="Vibrato Button" param="Vibrato On" x="290" y="10" w="60" h="16" bg-color="FF2A3038" bg-active-color="FF2E7D32"/>
    <label title="Bars Help" text="Bars" tooltip="The filter, the level and the pan" x="220" y="10" w="60" h="16")";
    // Each raw string stops in the middle of an open tag, kFont adds its attributes to that tag,
    // and the next raw string begins with the `/>` or `>` that closes it. Text added between two
    // pieces has to keep this pattern or the GUI file is no longer well-formed XML.
    xml += kFont;
    xml += R"(/>
    <message-popup title="MessagePopup" x="50" y="50" w="300" h="150" bg-color="FF2A2D33">
      <label title="MessagePopup Title" x="0" y="0" w="300" h="30")";
    xml += kFont;
    xml += R"(/>
      <label title="MessagePopup Message" x="10" y="40" w="280" h="50" text-justify="9")";
    xml += kFont;
    xml += R"(/>
      <button title="MessagePopup Buttons 1" x="210" y="110" w="80" h="30" bg-color="FF55C1FF")";
    xml += kFont;
    xml += R"(/>
      <button title="MessagePopup Buttons 2" x="120" y="110" w="80" h="30" bg-color="FF4CAF50")";
    xml += kFont;
    xml += R"(/>
      <button title="MessagePopup Buttons 3" x="30" y="110" w="80" h="30" bg-color="FFE57373")";
    xml += kFont;
    xml += R"(/>
    </message-popup>
    <sample-missing-popup title="SampleMissingPopup" x="0" y="0" w="380" h="200" bg-color="FF202328" sample-bg-color="FF3A3F47" sample-text-color="FFE0E0E0" sample-font="Inter-Regular.ttf" sample-textbox-fontsize="12" sample-button-fontsize="12" sample-button-hover="FF55C1FF">
      <label title="SampleMissingPopup Top" x="0" y="0" w="380" h="50" text="Some samples could not be found")";
    xml += kFont;
    xml += R"(/>
      <smartcomponent title="SampleMissingPopup Bottom" x="0" y="150" w="380" h="50">
        <button title="SampleMissingPopup Ok Button" x="10" y="10" w="80" h="30" bg-color="FF55C1FF" text="Ok")";
    xml += kFont;
    xml += R"(/>
      </smartcomponent>
    </sample-missing-popup>
  </components>
  <actions>
    <mini_preset_manager title="Tone Presets">
      <param key="level" name="Level"/>
      <param key="pan" name="Pan"/>
    </mini_preset_manager>
    <accessibilitylayer title="Main Layer">
      <accessibilitylayer title="Tone">
        <smartcomponent title="Level Bar" name="Level" description="The instrument's level" shortcut="Alt+l"/>
        <smartcomponent title="Pan Bar" name="Pan"/>
      </accessibilitylayer>
      <accessibilitylayer title="Filter">
        <smartcomponent title="Cutoff Bar" name="Cutoff"/>
      </accessibilitylayer>
    </accessibilitylayer>
  </actions>
</rootnode>
)";
    return xml;
}

// Runs one component with at most one open view on a GUI file the test can rewrite. A test changes
// mGuiFile, or its content, before it calls OpenView, since the file is read when the GUI is
// built. Tests that attach the view to a local X11 window take it out with removed() before they
// end, because the window is destroyed before TearDown runs.
class EditorServicesTest : public Veloran::Quillon::Testing::ComponentTest
{
protected:
    void SetUp() override { Start("Veloran Test Host"); }
    void TearDown() override { Stop(); }
    // Writes the GUI file and creates the host before the component starts. The component gets the
    // host as a raw pointer, so mHost has to live until Stop has taken the component down. A test
    // may call Stop and then Start again to get a fresh instance; that also puts TestGui back into
    // the file.
    void Start(const std::string& hostName)
    {
        CopyBundleFonts();
        mGuiFile = Veloran::WrapperLib::Testing::ProductContent::Folder() / "editorservices_gui.xml";
        // The stream is a temporary, so it is flushed and closed at the end of this statement. A
        // named stream still open when the editor reads the file could leave it a partly written
        // GUI.
        std::ofstream(mGuiFile) << TestGui();
        mHost = std::make_unique<Veloran::HostKit::HostApplication>(hostName);
        ComponentTest::Start(mHost.get());
    }
    // Ends the view first and the component after it, because the view was made by the component.
    // Some tests call this themselves and TearDown calls it again, so the view's part is skipped
    // once mView is null.
    void Stop()
    {
        if (mView != nullptr)
        {
            // Tests that used a host window have already called removed() by now, so the view gets
            // it a second time here; tests that never attached the view get it once. The release
            // after it has to bring the count to 0, which shows that the test held the last
            // reference.
            mView->removed();
            EXPECT_EQ(mView->release(), 0u);
            mView = nullptr;
        }
        ComponentTest::Stop();
    }
    // The editor of the component on the test's GUI file.
    PluginEditor& Editor()
    {
        // GetEditorHost is null until a view has been asked for. The view made here serves that
        // purpose alone and is released at once, while the editor host stays with the component
        // for the lines below.
        if (mComponent->GetEditorHost() == nullptr)
        {
            // The first view makes the component's editor.
            IPlugView* first = mComponent->createView(Vst::ViewType::kEditor);
            EXPECT_NE(first, nullptr);
            if (first != nullptr)
                first->release();
        }
        auto* editor = dynamic_cast<PluginEditor*>(mComponent->GetEditorHost());
        PluginMessageLoop::GetInstance().RunLocked([&] {
            // Drops the GUI the editor has built so far, then points it at the test's file, so
            // that the next createView builds from mGuiFile. This happens on each call: a test
            // that calls Editor() or OpenView() again loses the current GUI and every pointer into
            // it.
            editor->Release();
            Inside(*editor).SetGuiFile(mGuiFile.string());
        });
        return *editor;
    }
    // Editor() has to come first, or the view would show the product's own GUI instead of the
    // test's. The fixture keeps the one reference in mView, so a test that opens a second view
    // releases the first and sets mView to null beforehand; otherwise the old pointer would be
    // overwritten and its reference lost.
    RidedBaseView& OpenView()
    {
        Editor();
        mView = mComponent->createView(Vst::ViewType::kEditor);
        EXPECT_NE(mView, nullptr);
        return *dynamic_cast<RidedBaseView*>(mView);
    }
    // Looks the root up anew on each call. A rebuild replaces the root component, so a reference
    // kept from before it no longer belongs to the open GUI. Callers are on the message thread.
    Veloran::WrapperLib::RidedViewComp& Root()
    {
        return *dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost()).GetRootComponent();
    }
    // The test's GUI file becomes the demo instrument's as shipped; its text.
    std::string UseDemoGui()
    {
        // Reads the shipped file whole and writes it over the test's GUI file, so it must be
        // called before the view is opened. The extra parentheses round the first iterator below
        // keep the line from being parsed as a function declaration.
        std::ifstream demo(Veloran::WrapperLib::Testing::ProductContent::Folder() / "Corvane DORER_gui.xml");
        std::string gui((std::istreambuf_iterator<char>(demo)), std::istreambuf_iterator<char>());
        std::ofstream(mGuiFile) << gui;
        return gui;
    }
    // Opens the view in the host window and waits until it is shown, its
    // window holds the X focus and the toolkit's focus is inside the view
    // (inside its root component with `inRoot`).
    void OpenFocused(Veloran::HostKit::X11HostWindow& window, RidedBaseView*& view, bool inRoot = false)
    {
        // The ASSERT macros leave the function with a bare return, so it has to be void and hands
        // the view out through `view`. Callers wrap the call in ASSERT_NO_FATAL_FAILURE, so that a
        // failure here stops them before they use the pointer.
        view = &OpenView();
        RidedBaseView& shown = *view;
        ASSERT_EQ(mView->attached(window.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
        // The view must be on screen before the focus is requested, because X gives the input
        // focus to viewable windows only. Pumping the host window in each round lets it handle its
        // own X events while the test waits.
        ASSERT_TRUE(WaitFor([&] {
            window.Pump();
            return OnMessageThread([&] { return shown.isShowing(); });
        }));
        ASSERT_TRUE(GiveXFocus(window, OnMessageThread([&] { return shown.getWindowHandle(); }), kPollMs));
        // The toolkit has handled the focus coming in: handled after the focus
        // moved on, it would take the focus back for a button of the editor.
        ASSERT_TRUE(WaitFor([&] {
            return OnMessageThread([&] {
                const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
                // isParentOf holds for a descendant at any depth but not for the area itself, so
                // the focus has to sit on something within it. With `inRoot` a focus that rests on
                // the root component, or on the view beside it, does not count yet.
                const juce::Component& area = inRoot ? static_cast<juce::Component&>(Root()) : shown;
                return focused != nullptr && area.isParentOf(focused);
            });
        })) << "the editor takes the focus in";
    }
    Veloran::JuceVeloranLib::MessagePopup* Popup() { return Veloran::JuceVeloranLib::FindMessagePopup(Root()); }
    // May be called from the test's thread: the read itself is moved to the message thread.
    // Polling with it inside WaitFor is therefore fine, and so is comparing it right after an edit
    // that ran under RunLocked.
    float ParamValue(Veloran::WrapperLib::ParamId id)
    {
        return OnMessageThread([&] { return mComponent->GetParamInterface(id).GetValue().GetFloat(); });
    }
    // Resolves the name for the instrument in slot 0. An unknown name is recorded as a failure,
    // and the test goes on with the id 0xFFFFFFFF instead of dereferencing an empty optional.
    Veloran::WrapperLib::ParamId ParamIdOf(const std::string& name)
    {
        const auto id =
            mComponent->GetInstrumentParamDescProxy().GetParamIdFromName(mComponent->GetSlotInstrumentId(0), name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(0xFFFFFFFFu);
    }
    // The note parameters follow one another from the id of the first, so the key number is simply
    // added: key 48 is the first id plus 48. The keyboard tests rely on this to turn a computer
    // key and an octave into the parameter to check.
    Veloran::WrapperLib::ParamId KeyboardNote(int key)
    {
        const auto first =
            mComponent->GetReservedIds().GetGeneralParamId(0, Veloran::WrapperLib::kGeneralKeyboardNote1);
        EXPECT_TRUE(first.has_value());
        return first.value_or(0) + static_cast<Veloran::WrapperLib::ParamId>(key);
    }

    std::unique_ptr<Veloran::HostKit::HostApplication> mHost;
    // Holds the reference createView returned, or null when no view is open. Stop goes by that
    // null, so a test that releases the view itself has to clear it as well.
    IPlugView* mView = nullptr;
    fs::path mGuiFile;
};

// ---- The GUI's own pop-ups -------------------------------------------------------------------------------

TEST_F(EditorServicesTest, TheSampleRateWarningShowsWhenTheEditorOpensAboveNinetySixKilohertz)
{
    struct Case
    {
        // 96000 is the boundary case: it must not warn, so the limit itself still counts as
        // supported and the first rate tried above it, 192000, does warn.
        double mRate;
        bool mWarned;
    };
    for (const Case& c : {Case{48000.0, false}, Case{96000.0, false}, Case{192000.0, true}})
    {
        // The rate is given to the component before the view is opened, because this test is about
        // the check made on opening. The fields are the process mode, the sample size, the largest
        // block and the rate, in that order.
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 512, c.mRate};
        ASSERT_EQ(mComponent->setupProcessing(setup), kResultOk);
        OpenView();
        // A missing popup and a hidden one both count as not shown, so the two cases without a
        // warning do not depend on whether the popup has been built.
        const bool shown = OnMessageThread([&] { return Popup() != nullptr && Popup()->isVisible(); });
        EXPECT_EQ(shown, c.mWarned) << c.mRate;
        if (c.mWarned)
            PluginMessageLoop::GetInstance().RunLocked([&] {
                auto* title = Popup()->GetTitleComponent();
                auto* message = Popup()->GetMessageComponent();
                // A failed ASSERT in here leaves only the lambda, not the test. The release after
                // the block still runs, so the next rate starts with no view open.
                ASSERT_NE(title, nullptr);
                ASSERT_NE(message, nullptr);
                EXPECT_EQ(title->GetText(), "Warning");
                EXPECT_EQ(message->GetText(), "This audio engine doesn't support sample rates higher than 96kHz. "
                                              "The sound can be degraded.");
                // One "Ok" button closes it.
                ASSERT_NE(Popup()->GetButton(0), nullptr);
                EXPECT_TRUE(Popup()->GetButton(0)->isVisible());
                // The second button may be missing or merely hidden; both mean that one button is
                // on offer. Testing the pointer first keeps the visibility check away from a null
                // button.
                EXPECT_FALSE(Popup()->GetButton(1) != nullptr && Popup()->GetButton(1)->isVisible());
                Popup()->OnComponentClicked(Popup()->GetButton(0));
                EXPECT_FALSE(Popup()->isVisible());
            });
        // The view has to go before the next round, since OpenView stores the new one over mView.
        // It was not attached to a window here, so there is no removed() to call first.
        EXPECT_EQ(mView->release(), 0u);
        mView = nullptr;
    }
}

TEST_F(EditorServicesTest, AnOpenEditorWarnsWhenTheHostRaisesTheSampleRate)
{
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 512, 44100.0};
    ASSERT_EQ(mComponent->setupProcessing(setup), kResultOk);
    OpenView();
    // The baseline: at 44100 the popup exists but is hidden. The later check therefore proves that
    // the raised rate made it appear, and not that it was open all along.
    EXPECT_FALSE(OnMessageThread([&] { return Popup()->isVisible(); }));
    setup.sampleRate = 176400.0;
    ASSERT_EQ(mComponent->setupProcessing(setup), kResultOk);
    // The popup is waited for, not read once. Nothing in this test promises that it is up by the
    // time setupProcessing returns.
    EXPECT_TRUE(WaitFor([&] { return OnMessageThread([&] { return Popup()->isVisible(); }); }));
}

namespace
{
// A view of the samples manager besides the popup: what it is told of each sample.
struct SampleStatusRecorder : Veloran::JuceVeloranLib::ISamplesManager::IListener
{
    using ParamIdType = Veloran::JuceVeloranLib::ISamplesManager::ParamIdType;
    // Just stores the report. The popup listens to the same manager, so these entries show that a
    // listener outside the GUI is told the same about a sample.
    void SampleChanged(ParamIdType id, int result, const std::string& path) override
    {
        mReports.push_back({id, result, path});
    }
    // Clearing the pointer tells the test that there is no manager left to unregister from.
    // Without it the RemoveListener at the end could go to a destroyed manager.
    void SamplesManagerDestroyed(Veloran::JuceVeloranLib::ISamplesManager*) override { mManager = nullptr; }
    void SamplesManagerReplaced(Veloran::JuceVeloranLib::ISamplesManager*) override {}
    Veloran::JuceVeloranLib::ISamplesManager* mManager = nullptr;
    struct Report
    {
        ParamIdType mId;
        int mResult;
        std::string mPath;
    };
    std::vector<Report> mReports;
};
} // namespace

// Once the editor is built, every listener of the slot's samples manager,
// the popup among them, is told the status of each sample.
TEST_F(EditorServicesTest, ASampleMissingBeforeTheEditorOpensIsListedInItsPopup)
{
    using Veloran::JuceVeloranLib::ISamplesManager;
    const Veloran::WrapperLib::ParamId sample = ParamIdOf("Breath Sample");
    // Nothing creates the "moved" folder in this test, so the path stands for a file that was
    // there when the sound was saved and is gone now.
    const std::string missing =
        (Veloran::WrapperLib::Testing::ProductContent::Root() / "moved" / "breath.wav").string();
    SampleStatusRecorder recorder;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // The sample parameter takes a serialised record, not a bare path. The record is handed
        // over as bytes with an explicit length, because binary data cannot rely on a terminating
        // zero.
        const std::string record = Veloran::JuceVeloranLib::SaveAudioSample(ISamplesManager::AudioSample(missing));
        mComponent->performEdit(
            Veloran::WrapperLib::kChangeSourceInternal, sample,
            Veloran::WrapperLib::ParamValue(reinterpret_cast<const std::uint8_t*>(record.data()), record.size()));
        // The recorder registers before OpenView because the statuses are reported once the editor
        // is built; registered afterwards, it would miss them. A slot without a record gives a
        // null manager, which the ASSERT reports before it is used.
        auto* slot = mComponent->GetSlotRecord(0);
        recorder.mManager = slot != nullptr ? dynamic_cast<ISamplesManager*>(slot->mSamplesManager.get()) : nullptr;
        ASSERT_NE(recorder.mManager, nullptr);
        recorder.mManager->AddListener(&recorder);
    });
    OpenView();
    PluginMessageLoop::GetInstance().RunLocked([&] {
        auto* popup =
            dynamic_cast<Veloran::JuceVeloranLib::SampleMissingPopup*>(Root().FindChild("SampleMissingPopup", true));
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        ASSERT_EQ(Inside(*popup).GetRows().size(), 1u);
        EXPECT_EQ(Inside(*popup).GetRows()[0].mSampleId, sample);
        EXPECT_EQ(Inside(*popup).GetRows()[0].mPath, missing);
        // Looks for one matching report instead of comparing the whole list, since the manager may
        // also report the instrument's other samples. Any result other than kSuccess counts as
        // missing.
        const auto heard = std::find_if(recorder.mReports.begin(), recorder.mReports.end(), [&](const auto& report) {
            return report.mId == sample && report.mPath == missing && report.mResult != ISamplesManager::kSuccess;
        });
        EXPECT_NE(heard, recorder.mReports.end()) << "the other views of the manager hear of the missing sample too";
    });
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // The recorder lives on this function's stack while the manager lives on with the
        // component until TearDown. Left registered, it would be called after it is gone.
        if (recorder.mManager != nullptr)
            recorder.mManager->RemoveListener(&recorder);
    });
}

// ---- MIDI-learn marks -------------------------------------------------------------------------------

TEST_F(EditorServicesTest, MidiLearnMarksFollowTheComponentsReservedParameters)
{
    using Veloran::WrapperLib::ParamValue;
    OpenView();
    const Veloran::WrapperLib::ParamId cutoff = ParamIdOf("Filter Cutoff");
    PluginMessageLoop::GetInstance().RunLocked([&] {
        auto* builder = Inside(dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost())).GetBuilder();
        auto* view = dynamic_cast<UI::IViewControlled*>(builder->FindComponent("Cutoff Bar"));
        ASSERT_NE(view, nullptr);
        // `marks` is a reference into the view's own state, so each check below reads what the
        // preceding edit left there; it does not have to be fetched again.
        Veloran::JuceVeloranLib::MidiAssignable& marks = view->GetMidiAssignable(cutoff);
        ASSERT_TRUE(marks.mIsAssignable);
        const auto reserved = [&](unsigned entry) {
            return mComponent->GetReservedInternalParamInterface(entry, 0).GetId();
        };
        // Each step goes through performEdit on a reserved parameter of slot 0, the way the
        // component itself announces MIDI-learn changes. The test never touches `marks` directly,
        // so a mark that moves has come through the controller's listening.
        const auto set = [&](unsigned entry, ParamValue value) {
            mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, reserved(entry), value);
        };
        set(Veloran::WrapperLib::kReservedInternalMIDIAssign, ParamValue(1.0f));
        EXPECT_TRUE(marks.mMidiLearnOn);
        set(Veloran::WrapperLib::kReservedInternalCurrentParamIdSelectedForMidiCCAssignment,
            ParamValue(static_cast<float>(cutoff)));
        // The selected id travels as a float, which holds whole numbers exactly up to 16777216. An
        // id beyond that could be rounded, and the wrong control, or none, would be marked.
        EXPECT_TRUE(marks.mIsSelected);
        // A new assignment: the parameter's id, then the controller and the channel.
        const auto notice = [](std::int32_t id, std::int32_t controller, std::int32_t channel, std::size_t size) {
            // Lays the three numbers out little-endian, 4 bytes each, and leaves the rest zero:
            // controller 74 becomes 4A 00 00 00 at offsets 4 to 7. The `size` check cuts the data
            // where a short notice ends; with 10 bytes the channel at offset 8 gets two of its
            // four bytes, so the notice is incomplete.
            std::vector<std::uint8_t> bytes(size, 0);
            const std::int32_t fields[3] = {id, controller, channel};
            for (std::size_t f = 0; f < 3; ++f)
                for (std::size_t b = 0; b < 4 && f * 4 + b < size; ++b)
                    bytes[f * 4 + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(fields[f]) >> (8 * b));
            return ParamValue(bytes.data(), bytes.size());
        };
        set(Veloran::WrapperLib::kReservedInternalParamIdMidiAssignmentChanged,
            notice(static_cast<std::int32_t>(cutoff), 74, 3, 24));
        EXPECT_EQ(marks.mControllerNumber, 74);
        EXPECT_EQ(marks.mChannel, 3);
        // Another parameter's notice, and a short one (read past its end
        // before): nothing changes.
        set(Veloran::WrapperLib::kReservedInternalParamIdMidiAssignmentChanged,
            notice(static_cast<std::int32_t>(cutoff) + 1, 20, 1, 24));
        set(Veloran::WrapperLib::kReservedInternalParamIdMidiAssignmentChanged,
            notice(static_cast<std::int32_t>(cutoff), 21, 2, 10));
        // Both notices carried values of their own, 20 and 1, then 21 and 2. The unchanged 74 and
        // 3 show that the first was dropped for its id and the second for its length.
        EXPECT_EQ(marks.mControllerNumber, 74);
        EXPECT_EQ(marks.mChannel, 3);
        set(Veloran::WrapperLib::kReservedInternalCurrentParamIdSelectedForMidiCCAssignment,
            ParamValue(static_cast<float>(cutoff + 1)));
        EXPECT_FALSE(marks.mIsSelected);
        set(Veloran::WrapperLib::kReservedInternalMIDIAssign, ParamValue(0.0f));
        EXPECT_FALSE(marks.mMidiLearnOn);
        // Rebound to another parameter, the controller listens for that one's marks only once.
        UI::IParameterController& controller = view->GetParameterController(cutoff);
        auto& own = dynamic_cast<Veloran::WrapperLib::RidedGuiParamController&>(controller);
        // Rebinding has to replace the registrations, not add to them. The count before and after
        // must match; if the old entries stayed, the control would also light up for the parameter
        // it no longer shows.
        const std::size_t registered = Inside(own).GetMarkParams().size();
        EXPECT_GE(registered, 3u);
        view->SetParamIdForIndex(0, ParamIdOf("Filter Resonance"));
        EXPECT_EQ(Inside(own).GetMarkParams().size(), registered);
    });
}

// A press offered to the plug-in's controller: taken only while learning,
// and then it picks the parameter, or takes its controller away with the
// right button; the learn switch itself stays a switch.
TEST_F(EditorServicesTest, APressGoesToMidiLearnOnlyWhileLearning)
{
    using Veloran::WrapperLib::ParamId;
    using Veloran::WrapperLib::ParamValue;
    const ParamId cutoff = ParamIdOf("Filter Cutoff");
    const ParamId learn = OnMessageThread([&] {
        return mComponent->GetReservedInternalParamInterface(Veloran::WrapperLib::kReservedInternalMIDIAssign, 0)
            .GetId();
    });
    // Stands for "no parameter selected" and for "no controller assigned", so both columns of the
    // table can use the same value.
    constexpr std::int32_t kNone = -1;
    // Each row gives the learn switch's state, the parameter pressed and the button, then whether
    // the press is taken, the parameter selected afterwards and the cutoff's controller
    // afterwards. In "learning, right button" the press is taken, selects nothing and removes the
    // assignment, so 74 becomes kNone.
    const struct
    {
        const char* mWhat;
        bool mLearning;
        ParamId mParam;
        bool mRight;
        bool mTaken;
        std::int32_t mSelected;
        std::int32_t mController;
    } cases[] = {
        {"learning off", false, cutoff, false, false, kNone, 74},
        {"learning off, right button", false, cutoff, true, false, kNone, 74},
        {"learning", true, cutoff, false, true, static_cast<std::int32_t>(cutoff), 74},
        {"learning, right button", true, cutoff, true, true, kNone, kNone},
        {"the learn switch", true, learn, false, false, kNone, 74},
    };
    for (const auto& c : cases)
    {
        PluginMessageLoop::GetInstance().RunLocked([&] {
            // Every case starts from the same state: no selection, controller 74 on the cutoff and
            // the learn switch as the row says. The right-button case deletes the assignment, so
            // without this reset the row after it would find none.
            mComponent->ClearLastSelectedParameterId();
            mComponent->SetMIDICCAssigned(static_cast<std::int32_t>(cutoff), 74, 0, false, false);
            mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, learn,
                                    ParamValue(c.mLearning ? 1.0f : 0.0f));
            // The controller comes from the generator the GUI uses, so the press runs through the
            // same code as a click on a widget, without building a view.
            Veloran::WrapperLib::GuiParamControllerGenerator generator(*mComponent);
            auto controller = generator.CreateController(c.mParam, nullptr, nullptr);
            EXPECT_EQ(controller->HandleMidiLearnClick(c.mRight, false), c.mTaken) << c.mWhat;
            EXPECT_EQ(mComponent->GetSelectedParamForMidiLearn(), c.mSelected) << c.mWhat;
            EXPECT_EQ(mComponent->IsMidiLearnOn(), c.mLearning) << c.mWhat << ": a press never switches learning";
            // Starts at kNone so that a parameter without an assignment compares as kNone even if
            // the lookup leaves its outputs untouched.
            std::int32_t controllerNumber = kNone;
            std::int32_t channel = kNone;
            mComponent->GetMIDIAssignmentOfParam(static_cast<std::int32_t>(cutoff),
                                                 Veloran::JuceVeloranLib::MidiConfigManager::kUserConfig,
                                                 controllerNumber, channel);
            EXPECT_EQ(controllerNumber, c.mController) << c.mWhat;
        });
    }
}

// ---- Accessibility -----------------------------------------------------------------------------------

TEST_F(EditorServicesTest, TabWalksTheGuiXmlsAccessibilityLayersInTheEditor)
{
    Veloran::HostKit::X11HostWindow window(400, 320);
    ASSERT_TRUE(window.IsOpen()) << "run under xvfb-run";
    RidedBaseView& view = OpenView();
    ASSERT_EQ(mView->attached(window.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    // Gives "none" both when nothing has the focus and when the focused component is not one of
    // the GUI's own, so a lost focus shows up in the comparison as a readable word.
    const auto focusedName = [] {
        auto* focused = dynamic_cast<UI::SmartComponent*>(juce::Component::getCurrentlyFocusedComponent());
        return focused != nullptr ? focused->GetName() : std::string("none");
    };
    std::vector<std::string> visited;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        auto* builder = Inside(dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost())).GetBuilder();
        EXPECT_TRUE(builder->GetLastError().empty()) << builder->GetLastError();
        UI::SmartComponent* level = builder->FindComponent("Level Bar");
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(level->getWantsKeyboardFocus()) << "a layer's component takes the focus";
        EXPECT_EQ(level->getTitle().toStdString(), "Level");
        // Starts on Level, so the three Tabs visit Pan in the same layer, Cutoff in the next
        // layer, and then Level again, because the walk wraps round at the end of the outer layer.
        level->grabKeyboardFocus();
        for (int i = 0; i < 3; ++i)
        {
            // The focused component is fetched anew for each key, since the key before has moved
            // the focus. The key is given to the component directly, so this test covers the walk
            // itself and not the way from the X server.
            juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
            ASSERT_NE(focused, nullptr);
            focused->keyPressed(juce::KeyPress(juce::KeyPress::tabKey));
            visited.push_back(focusedName());
        }
    });
    EXPECT_EQ(visited, (std::vector<std::string>{"Pan Bar", "Cutoff Bar", "Level Bar"}));
    // The editor leaves the host's window before the window goes.
    EXPECT_EQ(view.removed(), kResultOk);
}

TEST_F(EditorServicesTest, TheAccessibilityLayersAreNamedActionsOfTheBuilder)
{
    OpenView();
    PluginMessageLoop::GetInstance().RunLocked([&] {
        auto* builder = Inside(dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost())).GetBuilder();
        // "Tone" and "Filter" are nested inside "Main Layer", yet all three are found by name
        // alone: the builder registers inner layers next to the outer one.
        for (const char* name : {"Main Layer", "Tone", "Filter"})
        {
            auto* layer = dynamic_cast<Veloran::JuceVeloranLib::AccessibilityLayer*>(builder->FindAction(name));
            ASSERT_NE(layer, nullptr) << name;
            EXPECT_EQ(layer->GetName(), name);
        }
    });
}

// A layer may name the root by its own name, as well as by the builder's.
TEST_F(EditorServicesTest, ALayerNamesTheRootByItsOwnName)
{
    std::string gui = TestGui();
    const std::string filter = "      <accessibilitylayer title=\"Filter\">";
    // The ASSERT guards the insert below: std::string::insert throws when it is given npos. The
    // new layer goes in just before the "Filter" line and ends with a line break, so that line
    // stays whole.
    ASSERT_NE(gui.find(filter), std::string::npos);
    gui.insert(gui.find(filter), R"(      <accessibilitylayer title="Editor Layer">
        <smartcomponent title="RIDED_VIEW_COMP" name="Editor" description="The whole instrument"/>
      </accessibilitylayer>
)");
    std::ofstream(mGuiFile, std::ios::trunc) << gui;
    Veloran::HostKit::X11HostWindow window(400, 320);
    ASSERT_TRUE(window.IsOpen()) << "run under xvfb-run";
    RidedBaseView& view = OpenView();
    ASSERT_EQ(mView->attached(window.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        auto* builder = Inside(dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost())).GetBuilder();
        EXPECT_TRUE(builder->GetLastError().empty()) << builder->GetLastError();
        EXPECT_NE(builder->FindAction("Editor Layer"), nullptr);
        // JUCE creates an accessibility handler only for a component that has a window, which is
        // why the view is attached before this is asked. In an editor that is not on the desktop
        // the pointer would be null.
        juce::AccessibilityHandler* handler = Root().getAccessibilityHandler();
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->getTitle().toStdString(), "Editor");
        EXPECT_EQ(handler->getDescription().toStdString(), "The whole instrument");
    });
    EXPECT_EQ(view.removed(), kResultOk);
}

// The accessibility layers' gallery, as a user meets it with the pointer and
// the keys typed on the X server: the welcome pop-up, open when the editor
// opens, closes from its button and hands the focus to the first component
// of the layers; Tab walks the layers past the closed pop-up's and goes round
// the layer that keeps the focus; Alt+H goes to the help; a screen reader
// reads each component's name and help.
TEST_F(EditorServicesTest, TheAccessibilityGalleryIsWalkedWithThePointerAndTheKeys)
{
    {
        // The inner block closes both streams, so the gallery is completely on disk before
        // OpenFocused builds the GUI from it.
        std::ifstream gallery(fs::path(TEST_DATA_DIR) / "gallery_accessibility.xml");
        std::ofstream(mGuiFile, std::ios::trunc) << gallery.rdbuf();
    }
    // The X server's key codes of a US keyboard.
    constexpr unsigned kXTab = 23;
    // X key codes are the kernel's scan codes plus 8: 42 gives 50 for Shift, 56 gives 64 for Alt,
    // 35 gives 43 for H and 15 gives 23 for Tab.
    constexpr unsigned kXShiftKey = 50;
    constexpr unsigned kXAltKey = 64;
    constexpr unsigned kXH = 43;
    Veloran::HostKit::X11HostWindow window(400, 320);
    ASSERT_TRUE(window.IsOpen()) << "run under xvfb-run";
    RidedBaseView* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenFocused(window, opened));
    RidedBaseView& view = *opened;
    const auto find = [&](const char* name) {
        return OnMessageThread([&] {
            return Inside(dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost())).GetBuilder()->FindComponent(name);
        });
    };
    const auto focusedName = [] {
        return OnMessageThread([] {
            auto* focused = dynamic_cast<UI::SmartComponent*>(juce::Component::getCurrentlyFocusedComponent());
            return focused != nullptr ? focused->GetName() : std::string("none");
        });
    };
    UI::SmartComponent* popup = find("Welcome Popup");
    UI::SmartComponent* ok = find("Welcome Ok");
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(OnMessageThread([&] { return popup->isShowing(); })) << "open when the editor opens";
    // The editor has stopped asking for the focus (it would take it back).
    ASSERT_TRUE(WaitFor([&] {
        // While this timer runs, the component still tries to bring the keyboard focus into the
        // editor. Clicks and keys sent during that time could find the focus moved under them, so
        // the test waits until it has stopped.
        return !OnMessageThread([&] {
            return mComponent->GetMessageListener()->isTimerRunning(
                Veloran::WrapperLib::BaseControllerMessageListener::kTimerKeyboardFocus);
        });
    }));

    Veloran::Quillon::Testing::XUser user;
    ASSERT_TRUE(user.IsOpen());
    // A key held for long enough repeats, and a repeated Tab would move the focus two places. In X
    // the repeat is a setting of the server and not of one client, so it is turned on again after
    // the last step.
    user.AutoRepeat(false);
    // The click position is the window's place on the screen plus the button's centre in the
    // view's coordinates. The second part is computed from the live layout, so moving the button
    // in the gallery file does not break the test.
    const juce::Point<int> origin = user.OriginOf(OnMessageThread([&] { return view.getWindowHandle(); }));
    user.Click(origin + OnMessageThread([&] { return view.getLocalPoint(ok, ok->getLocalBounds().getCentre()); }));
    EXPECT_TRUE(WaitFor([&] { return !OnMessageThread([&] { return popup->isVisible(); }); })) << "Ok closes it";
    EXPECT_TRUE(WaitFor([&] { return focusedName() == "Play Box"; })) << focusedName();

    // Each step starts from the focus the step before it left, so rows cannot be reordered or
    // dropped on their own. Shift+Tab from "Low Box" goes backwards round the tone layer to "High
    // Box", and Alt+H then leaves that layer for "Help Box".
    const struct
    {
        std::vector<unsigned> mHeld;
        unsigned mKey;
        const char* mFocused;
    } steps[] = {
        {{}, kXTab, "Stop Box"},           {{}, kXTab, "Help Box"},
        {{}, kXTab, "Info Box"},           {{}, kXTab, "Low Box"}, // past the closed pop-up's layer
        {{}, kXTab, "High Box"},           {{}, kXTab, "Low Box"}, // the tone layer keeps the focus
        {{kXShiftKey}, kXTab, "High Box"}, {{kXAltKey}, kXH, "Help Box"},
        {{}, kXTab, "Info Box"},           {{kXShiftKey}, kXTab, "Help Box"},
    };
    int step = 0;
    for (const auto& s : steps)
    {
        // Modifiers go down in the listed order and come up in reverse after the key, as a hand
        // would do it. Released too early, Shift+Tab would arrive as a plain Tab.
        for (unsigned held : s.mHeld)
            user.Key(held, true);
        user.Key(s.mKey, true);
        user.Key(s.mKey, false);
        for (auto held = s.mHeld.rbegin(); held != s.mHeld.rend(); ++held)
            user.Key(*held, false);
        // The keys travel through the X server, so the focus moves some time later and has to be
        // waited for. The check is an EXPECT, so a wrong step is reported with its number and the
        // walk continues.
        EXPECT_TRUE(WaitFor([&] { return focusedName() == s.mFocused; }))
            << "step " << step << ": " << focusedName() << " instead of " << s.mFocused;
        ++step;
    }
    user.AutoRepeat(true);

    // What a screen reader reads.
    const struct
    {
        const char* mComponent;
        const char* mTitle;
        const char* mDescription;
        const char* mHelp;
    } readers[] = {
        {"Help Box", "Help", "The instrument's manual", "Shortcut: Alt+h . Opens the manual"},
        {"Info Box", "Info", "", "Shows the instrument's version"},
        {"Welcome Popup", "Welcome", "", ""},
    };
    for (const auto& reader : readers)
    {
        UI::SmartComponent* component = find(reader.mComponent);
        ASSERT_NE(component, nullptr) << reader.mComponent;
        PluginMessageLoop::GetInstance().RunLocked([&] {
            juce::AccessibilityHandler* handler = component->getAccessibilityHandler();
            ASSERT_NE(handler, nullptr) << reader.mComponent;
            EXPECT_EQ(handler->getTitle().toStdString(), reader.mTitle) << reader.mComponent;
            EXPECT_EQ(handler->getDescription().toStdString(), reader.mDescription) << reader.mComponent;
            EXPECT_EQ(handler->getHelp().toStdString(), reader.mHelp) << reader.mComponent;
        });
    }
    EXPECT_EQ(view.removed(), kResultOk);
}

// ---- The editor's size ------------------------------------------------------------------------------------

TEST_F(EditorServicesTest, TheChosenSizeIsKeptInThePreferencesAndComesBackAtTheNextOpening)
{
    // No size has been chosen yet, so the view opens at 400x320, the larger of the two. Ctrl+-
    // takes the next smaller one, 300x240, and reports the key as used.
    RidedBaseView& view = OpenView();
    ViewRect size{};
    ASSERT_EQ(mView->getSize(&size), kResultTrue);
    EXPECT_EQ(size.getWidth(), 400) << "the largest size that fits the display";
    PluginMessageLoop::GetInstance().RunLocked(
        [&] { EXPECT_TRUE(view.keyPressed(juce::KeyPress('-', juce::ModifierKeys::ctrlModifier, '-'))); });
    ASSERT_EQ(mView->getSize(&size), kResultTrue);
    EXPECT_EQ(size.getWidth(), 300);
    EXPECT_EQ(mView->release(), 0u);
    mView = nullptr;
    // The preferences file holds the choice: a new instance opens small.
    Stop();
    // A new component has nothing in memory from the first, so a width of 300 can only come from
    // what was stored. Start rewrites the GUI file with the same text, and the sizes on offer stay
    // the same.
    Start("Veloran Test Host");
    OpenView();
    ASSERT_EQ(mView->getSize(&size), kResultTrue);
    EXPECT_EQ(size.getWidth(), 300);
    EXPECT_EQ(size.getHeight(), 240);
    // Back to large for the tests after.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // The stored choice outlives this test. Left at 300x240, it would make later tests that
        // expect a 400 pixel wide editor fail.
        dynamic_cast<RidedBaseView*>(mView)->keyPressed(juce::KeyPress('+', juce::ModifierKeys::ctrlModifier, '+'));
    });
    ASSERT_EQ(mView->getSize(&size), kResultTrue);
    EXPECT_EQ(size.getWidth(), 400);
}

// The toolkit's displays replaced by two made-up ones while it lives (on
// the message thread): the primary one, away from the host's window at the
// origin, leaves room for the small size only; the one under the window
// for the large one. Logical and physical pixels stay the same.
class TwoDisplays
{
public:
    TwoDisplays()
    {
        PluginMessageLoop::GetInstance().RunLocked([&] {
            juce::Displays& displays = Toolkit();
            mSaved = displays.displays;
            juce::Displays::Display primary = displays.displays.getReference(0);
            primary.isMain = true;
            primary.totalArea = primary.userArea = {3000, 0, 350, 280};
            primary.topLeftPhysical = primary.totalArea.getTopLeft();
            primary.scale = 1.0;
            juce::Displays::Display under = primary;
            under.isMain = false;
            under.totalArea = under.userArea = {0, 0, 1600, 1200};
            under.topLeftPhysical = under.totalArea.getTopLeft();
            displays.displays = {primary, under};
        });
    }
    ~TwoDisplays()
    {
        // Puts the real list back whatever way the test ends. The toolkit keeps its displays for
        // the whole process, so the made-up ones would otherwise decide the editor's size in later
        // tests.
        PluginMessageLoop::GetInstance().RunLocked([&] { Toolkit().displays = mSaved; });
    }
    // A copy would put the saved list back twice, the second time possibly over another test's
    // displays.
    TwoDisplays(const TwoDisplays&) = delete;
    TwoDisplays& operator=(const TwoDisplays&) = delete;

private:
    // The desktop hands out its displays as const, but the list inside is a public member. Casting
    // the const away is what lets the test replace it.
    static juce::Displays& Toolkit() { return const_cast<juce::Displays&>(juce::Desktop::getInstance().getDisplays()); }
    juce::Array<juce::Displays::Display> mSaved;
};

// Without a chosen size the editor takes the largest size that fits the
// display that shows it; one not on the desktop yet opens on the primary one.
TEST_F(EditorServicesTest, WithoutAChosenSizeTheEditorFitsTheDisplayThatShowsIt)
{
    Veloran::HostKit::X11HostWindow window(400, 320);
    ASSERT_TRUE(window.IsOpen()) << "run under xvfb-run";
    // The component has its editor before the stored size is erased. With the preference present,
    // the editor would open at the stored size and the display would have no say.
    Editor();
    PluginMessageLoop::GetInstance().RunLocked(
        [&] { mComponent->GetSlotPreferences(0).mGuiStrPrefs.erase(PluginEditor::kGuiSizePreference); });
    TwoDisplays displays;
    RidedBaseView& view = OpenView();
    ViewRect size{};
    ASSERT_EQ(mView->getSize(&size), kResultTrue);
    EXPECT_EQ(size.getWidth(), 300) << "not shown yet: the primary display";
    ASSERT_EQ(mView->attached(window.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    ASSERT_TRUE(WaitFor([&] {
        window.Pump();
        return OnMessageThread([&] { return view.isShowing(); });
    }));
    // A GUI built again in the shown view sizes itself for the display under it.
    EXPECT_TRUE(OnMessageThread([&] { return view.Rebuild(); }));
    ASSERT_EQ(mView->getSize(&size), kResultTrue);
    EXPECT_EQ(size.getWidth(), 400);
    EXPECT_EQ(size.getHeight(), 320);
    EXPECT_EQ(mView->removed(), kResultOk);
}

// The "Anti-aliasing" and "FrameLimiter" commands reach the built editor's root view.
TEST_F(EditorServicesTest, TheAntiAliasingAndFrameLimitReachTheEditorsRootView)
{
    OpenView();
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // Starts with anti-aliasing off, so the change to on is visible. The two settings are
        // independent: switching anti-aliasing off at the end leaves the frame limit at 3.
        EXPECT_FALSE(Inside<UI::ViewComp>(Root()).GetMultisampling());
        mComponent->SetEditorAntiAliasing(true);
        EXPECT_TRUE(Inside<UI::ViewComp>(Root()).GetMultisampling());
        mComponent->SetEditorFrameLimit(3);
        EXPECT_EQ(Inside<UI::ViewComp>(Root()).GetSwapInterval(), 3);
        mComponent->SetEditorAntiAliasing(false);
        EXPECT_FALSE(Inside<UI::ViewComp>(Root()).GetMultisampling());
        EXPECT_EQ(Inside<UI::ViewComp>(Root()).GetSwapInterval(), 3);
    });
}

// ---- The parameter dump ----------------------------------------------------------------------------------

TEST_F(EditorServicesTest, TheParameterDumpListsEveryParameterWithItsItems)
{
    OpenView();
    // The dump is written to a path of the test's own, so neither the user's desktop nor another
    // test's file is involved.
    const fs::path dump = Veloran::WrapperLib::Testing::ProductContent::Root() / "param.txt";
    std::string text;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        auto* builder = Inside(dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost())).GetBuilder();
        ASSERT_TRUE(builder->DumpParameters(false, dump.string()));
        std::ifstream in(dump);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    // Name, id and value are padded to columns so that the lines align, and each item of a list
    // parameter follows on a line of its own. The expected text includes the trailing blanks, so
    // an editor that strips them would break the check.
    EXPECT_EQ(Veloran::WrapperLib::RidedUIBuilder::DumpLine("Unison", 17, 0.5f, {"Off", "2", "4"}),
              "Param: Unison               - Id:17                   - Val: 0.5                 \n"
              " ---- Off\n ---- 2\n ---- 4\n");
    EXPECT_NE(text.find("Param: Filter Cutoff        - Id:"), std::string::npos);
    // The first argument of DumpParameters was false, so the helper parameters have to be absent.
    // A dump that listed them would bury the instrument's own parameters.
    EXPECT_EQ(text.find("MIDI CC helper "), std::string::npos) << "helpers only with includeAll";
    // A name longer than the column keeps all of its characters.
    EXPECT_EQ(Veloran::WrapperLib::RidedUIBuilder::DumpLine(std::string(30, 'n'), 1, 0.0f, {}).substr(7, 30),
              std::string(30, 'n'));
}

TEST_F(EditorServicesTest, TheBuilderBaseDumpsTheParametersToTheDesktopFile)
{
    OpenView();
    // The desktop folder follows HOME; point it at a folder of the test's own.
    const fs::path home = Veloran::WrapperLib::Testing::ProductContent::Root() / "dump-home";
    fs::create_directories(home / "Desktop");
    // A file left by an earlier run would satisfy the check at the end even if nothing were
    // written now.
    fs::remove(home / "Desktop" / "param.txt");
    // The value is copied into a string before setenv is called, because the pointer getenv
    // returned may no longer be valid after the environment changes.
    const char* previous = std::getenv("HOME");
    const std::string savedHome = previous != nullptr ? previous : "";
    ::setenv("HOME", home.c_str(), 1);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // The reference has the base class's type, so the one-argument form looked up here is the
        // one declared there, which picks the desktop file by itself.
        Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder& base =
            *Inside(dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost())).GetBuilder();
        base.DumpParameters(false);
    });
    // HOME belongs to the whole process, so it goes back to what it was. A variable that was not
    // set before is removed again, because an empty HOME is not the same as none.
    if (previous != nullptr)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
    std::ifstream in(home / "Desktop" / "param.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Param: Filter Cutoff        - Id:"), std::string::npos);
}

// ---- Rebuild and the standalone application ------------------------------------------------------------

class RecordingApplication final : public Veloran::JuceVeloranLib::IStandaloneHost
{
public:
    // Stores the code and the bare pointer and does not look behind it, so the test can compare a
    // null pointer as easily as a real one.
    void OnPluginNotification(std::int32_t code, const void* data) override
    {
        mCodes.push_back(code);
        mData.push_back(data);
    }
    std::vector<std::int32_t> mCodes;
    std::vector<const void*> mData;
};

TEST_F(EditorServicesTest, ARebuiltGuiReplacesTheOldOneInTheOpenViewAndKeepsTheApplicationsLink)
{
    RidedBaseView& view = OpenView();
    RecordingApplication application;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_FALSE(view.OpenAudioSettings()) << "no application yet";
        // Linking an application enables the audio settings; before that, OpenAudioSettings
        // answers false. After the link the call is passed on as a notification, which the
        // recorder then holds.
        view.SetStandaloneHost(&application);
        EXPECT_TRUE(view.IsAudioSettingsEnabled());
        EXPECT_TRUE(view.OpenAudioSettings());
    });
    // The application opens its audio settings on (0, no data).
    EXPECT_EQ(application.mCodes, std::vector<std::int32_t>{0});
    EXPECT_EQ(application.mData, std::vector<const void*>{nullptr});
    auto* oldRoot = OnMessageThread([&] { return &Root(); });
    // A SafePointer turns null when its component is deleted. That is how the test tells a new GUI
    // from one that was merely refreshed: the old bar has to be gone while a bar of the same title
    // exists.
    juce::Component::SafePointer<juce::Component> oldBar =
        OnMessageThread([&] { return static_cast<juce::Component*>(Root().FindChild("Cutoff Bar", true)); });
    ASSERT_NE(oldBar.getComponent(), nullptr);
    EXPECT_TRUE(OnMessageThread([&] { return view.Rebuild(); }));
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_EQ(oldBar.getComponent(), nullptr) << "the old GUI is gone";
        // View, editor and component tree must agree on the new root after a rebuild. One that
        // kept the old root or the old builder would go on using deleted components.
        EXPECT_EQ(Inside(view).GetRootComponent(), &Root());
        EXPECT_EQ(Root().getParentComponent(), &view);
        EXPECT_NE(Root().FindChild("Cutoff Bar", true), nullptr);
        EXPECT_EQ(view.GetBuilder(), Inside(dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost())).GetBuilder());
        EXPECT_TRUE(view.IsAudioSettingsEnabled());
    });
    (void)oldRoot;
    ViewRect size{};
    EXPECT_EQ(mView->getSize(&size), kResultTrue);
    // The application is a local variable, while the view lives until TearDown. The link is cut
    // first so that the view keeps no pointer to it.
    PluginMessageLoop::GetInstance().RunLocked([&] { view.SetStandaloneHost(nullptr); });
}

// Runs a slot of the root (or of another component) as a connection of the
// GUI XML does (message thread).
void RunRootSlot(UI::SmartComponent& root, const std::string& name)
{
    // The slot comes back as a boost::any holding a function without arguments. An unknown name
    // fails and returns before the cast, and a slot with another signature would make the any_cast
    // throw.
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(root.GetSlot(name, entry)) << name;
    boost::any_cast<std::function<void()>>(entry.mValue)();
}

TEST_F(EditorServicesTest, TheRootsOpenZentraSlotAsksTheCompanionToOpenItsWindow)
{
    Veloran::IPC::Testing::TempSocketFolder sockets;
    // No companion is installed: only the stand-in answers.
    char pattern[] = "/tmp/veloran-programs-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable array and not a
    // string literal. The new folder is empty, which makes it a programs folder in which no
    // companion is installed.
    const std::string programs = ::mkdtemp(pattern);
    Veloran::TestAccess<Veloran::Zentra::ZentraClient>::SetProgramsFolderOverride(programs);
    Veloran::Zentra::StandinAgent agent;
    ASSERT_TRUE(agent.Start());
    const auto received = [&](const std::string& command) {
        const std::vector<std::string> commands = Inside(agent).GetReceivedCommands();
        return std::count(commands.begin(), commands.end(), command);
    };

    // A root that no view shows reaches no component.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // This root is not part of any view, so its slot has no component to pass the request to.
        // It runs first: if it did send something, the count below would be 2 instead of 1.
        Veloran::WrapperLib::RidedViewComp loose("Loose Root");
        RunRootSlot(loose, "OpenZentra");
    });
    OpenView();
    PluginMessageLoop::GetInstance().RunLocked([&] { RunRootSlot(Root(), "OpenZentra"); });
    ASSERT_TRUE(WaitFor([&] { return received("open_gui") > 0; }));
    EXPECT_EQ(received("open_gui"), 1) << "the loose root sent nothing";
    // The link's start-up asks the companion's version first.
    const std::vector<std::string> commands = Inside(agent).GetReceivedCommands();
    // The order is compared by position in the list. If "get_version" were missing, find would
    // return the end, which is not before "open_gui", so the check would fail as it should.
    EXPECT_LT(std::find(commands.begin(), commands.end(), "get_version"),
              std::find(commands.begin(), commands.end(), "open_gui"));

    // The component lets its link go while the stand-in still answers.
    Stop();
    // The override is static and would reach the tests after this one, so it is taken back before
    // the folder it names is deleted.
    Veloran::TestAccess<Veloran::Zentra::ZentraClient>::SetProgramsFolderOverride(std::nullopt);
    std::error_code ignored;
    fs::remove_all(programs, ignored);
}

TEST_F(EditorServicesTest, TheConsoleClicksAWidgetOfTheOpenEditorByItsTitle)
{
    Veloran::IPC::Testing::TempSocketFolder sockets;
    OpenView();
    const Veloran::WrapperLib::ParamId vibrato = ParamIdOf("Vibrato On");
    // The parameter starts at 1, so the first click has to bring it to 0 and the second back to 1.
    // Seeing both directions rules out a click that merely sets a fixed value.
    EXPECT_FLOAT_EQ(ParamValue(vibrato), 1.0f);
    // The console is started through the same notification the standalone application sends.
    // Before it there is no console to execute anything.
    PluginMessageLoop::GetInstance().RunLocked(
        [&] { mComponent->OnStandaloneHostMessage(Veloran::JuceVeloranLib::kStandaloneStartRemoteConsole, nullptr); });
    Veloran::WrapperLib::RemoteController* console = Inside(*mComponent).GetRemoteConsole();
    ASSERT_NE(console, nullptr);
    // Each line is executed on the message thread, because it reaches into the GUI. The reply is a
    // text: an echo of what was done or an error message.
    const auto run = [&](const std::string& line) { return OnMessageThread([&] { return console->Execute(line); }); };
    EXPECT_EQ(run("click \"Vibrato Button\""), "MouseClick Vibrato Button");
    EXPECT_FLOAT_EQ(ParamValue(vibrato), 0.0f) << "the click went through the button's controller";
    EXPECT_EQ(run("click \"Vibrato Button\""), "MouseClick Vibrato Button");
    EXPECT_FLOAT_EQ(ParamValue(vibrato), 1.0f);
    // A title nobody has is answered with an error text and not with a crash or silence. The blank
    // at the end belongs to the reply.
    EXPECT_EQ(run("click Nobody"), "Error: Component doesn't exists ");
    // The signal and its argument go to the component named last. The echo joins both without a
    // separator, and the label's text then shows that the signal arrived.
    EXPECT_EQ(run("signal \"SetText('Filter')\" \"Bars Help\""), "SetText('Filter')Bars Help");
    EXPECT_EQ(OnMessageThread([&] { return Root().FindChild("Bars Help", true)->GetText(); }), "Filter");
    // Without its GUI the console finds no editor.
    PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->GetEditorHost()->Release(); });
    EXPECT_EQ(run("click \"Vibrato Button\""), "Error: BaseController or UIBuilder not ready yet");
}

TEST_F(EditorServicesTest, DebugKeysNeedTheDebugMarker)
{
    RidedBaseView& view = OpenView();
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // With no debugmode.txt in the marker folder, Shift+R and Shift+D are not taken, so they
        // stay free for the host. The rebuild flag proves that R has started nothing in the
        // background either.
        for (const int key : {'R', 'D'})
            EXPECT_FALSE(view.keyPressed(juce::KeyPress(key, juce::ModifierKeys::shiftModifier, key)));
        EXPECT_FALSE(Inside<UI::BaseView>(view).IsRebuildPending());
    });
}

// ---- Hosts with the vendor callbacks ----------------------------------------------------------------------

// A host context that offers the vendor callbacks' interface beside the application's.
class VendorCallbacksHost final : public Vst::IHostApplication, public nks::INKS1Host
{
public:
    // Copies character by character into the 16-bit buffer. The loop runs to size() inclusive, so
    // the last round writes the terminating zero; the 17 characters and the zero fit easily into
    // the 128 places.
    tresult PLUGIN_API getName(Vst::String128 name) override
    {
        const std::string text = "Veloran Test Host";
        for (std::size_t i = 0; i <= text.size(); ++i)
            name[i] = i < text.size() ? static_cast<char16>(text[i]) : 0;
        return kResultOk;
    }
    // The host creates no objects. The result pointer is cleared as well as the error returned, so
    // that a caller who looks only at the pointer sees nothing either.
    tresult PLUGIN_API createInstance(TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kNotImplemented;
    }
    TPtrInt PLUGIN_API NotifyPlugInCode(int32, int32, void*, float) override { return 1; }
    // The class has two interface bases, so each answer has to be cast to the base that was asked
    // for; the addresses may differ. FUnknown is answered with the application interface, so that
    // repeated requests for it give the same pointer.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, nks::INKS1Host::iid))
        {
            *obj = static_cast<nks::INKS1Host*>(this);
            return kResultOk;
        }
        if (FUnknownPrivate::iidEqual(iid, Vst::IHostApplication::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        {
            *obj = static_cast<Vst::IHostApplication*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // The object is static and outlives every holder, so it is not counted. A constant 1 keeps a
    // caller from believing that the last reference has gone.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

TEST_F(EditorServicesTest, AHostWithTheVendorCallbacksGetsTheCompactEditorAndALateRefresh)
{
    // SetUp has already started a component with the ordinary host; it is ended here so that a
    // second one can start with the vendor interface. The cast on Start picks one of the host's
    // two bases.
    Stop();
    // The component keeps the host's interface until it is terminated.
    static VendorCallbacksHost host;
    ComponentTest::Start(static_cast<Vst::IHostApplication*>(&host));
    // Start reports trouble through the test framework and returns no result, so the test asks for
    // a fatal failure before it uses the component.
    ASSERT_FALSE(HasFatalFailure());
    Veloran::HostKit::X11HostWindow window(400, 320);
    ASSERT_TRUE(window.IsOpen()) << "run under xvfb-run";
    RidedBaseView& view = OpenView();
    auto& editor = dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost());
    EXPECT_TRUE(OnMessageThread([&] { return Inside(editor).GetBuilder()->GetBuildContext().mHostSupportsNks; }));
    EXPECT_FALSE(OnMessageThread([&] { return Inside(editor).GetBuilder()->GetBuildContext().mHostNameTest; }))
        << "a host other than the standalone application";
    // The refresh is pending as soon as the editor is built and has not run yet. The wait at the
    // end sees the same flag cleared.
    EXPECT_TRUE(OnMessageThread([&] { return Inside(editor).IsNksRefreshPending(); }));
    ASSERT_EQ(mView->attached(window.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    // The host's frame takes 68 pixels of the screen, and the editor may be
    // as small as the screen leaves it.
    ASSERT_TRUE(WaitFor([&] { return OnMessageThread([&] { return view.isShowing(); }); }));
    PluginMessageLoop::GetInstance().RunLocked([&] {
        const juce::Displays::Display* display =
            juce::Desktop::getInstance().getDisplays().getDisplayForPoint(Root().getScreenPosition());
        ASSERT_NE(display, nullptr);
        // The room left is the bottom of the display's user area minus the view's top and the 68
        // pixels of the frame. With a bottom of 1000 and a top of 100 that makes 832. The max
        // keeps a view near the bottom of the screen from getting a negative height.
        EXPECT_EQ(Root().GetMaxHeight(), std::max(0, display->userArea.getBottom() - view.getScreenY() - 68));
    });
    // The late refresh comes, once.
    EXPECT_TRUE(WaitFor([&] { return !OnMessageThread([&] { return Inside(editor).IsNksRefreshPending(); }); }));
    EXPECT_EQ(view.removed(), kResultOk);
}

// The gallery of the root: each of its signals shows on an element, each of
// its slots runs from a button (message thread throughout).
TEST_F(EditorServicesTest, TheRootsGalleryShowsEachSignalAndRunsEachSlot)
{
    {
        std::ifstream gallery(fs::path(TEST_DATA_DIR) / "gallery_editorroot.xml");
        std::ofstream(mGuiFile, std::ios::trunc) << gallery.rdbuf();
    }
    RidedBaseView& view = OpenView();
    RecordingApplication application;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        Veloran::WrapperLib::RidedViewComp& root = Root();
        // A missing element is recorded as a failure and returned as null. The helpers below
        // accept that null, so one renamed element in the gallery does not crash the rest of the
        // test.
        const auto find = [&](const std::string& name) {
            UI::SmartComponent* component = root.FindChild(name, true);
            EXPECT_NE(component, nullptr) << name;
            return component;
        };
        const auto text = [&](const std::string& name) {
            UI::SmartComponent* component = find(name);
            return component != nullptr ? component->GetText() : std::string("missing");
        };
        const auto visible = [&](const std::string& name) {
            UI::SmartComponent* component = find(name);
            return component != nullptr && component->isVisible();
        };
        // Runs the element's own SimulateMouseDown slot, so a press takes the way the gallery's
        // connections define, from the button's signal to the root's slot.
        const auto press = [&](const std::string& name) {
            if (UI::SmartComponent* component = find(name))
                RunRootSlot(*component, "SimulateMouseDown");
        };
        ASSERT_NE(root.FindChild("Splash", true), nullptr) << "the gallery is the editor's GUI";
        EXPECT_EQ(text("Base View Status"), "Shown");

        // An instrument slot's load.
        root.ShowSplash("Trumpet");
        EXPECT_EQ(text("Splash"), "images/instrument_splash/Trumpet.jpg");
        root.ShowSplash("");
        EXPECT_EQ(text("Splash"), "");
        // A table of member functions: each round calls one of them on the root and reads the
        // label that is connected to that signal.
        const struct
        {
            void (Veloran::WrapperLib::RidedViewComp::*mEmit)();
            const char* mStatus;
        } loads[] = {{&Veloran::WrapperLib::RidedViewComp::EmitCurrentGuiNotActivated, "Not Activated"},
                     {&Veloran::WrapperLib::RidedViewComp::EmitCurrentGuiBuildInvalid, "Invalid"},
                     {&Veloran::WrapperLib::RidedViewComp::EmitSlotLoaded, "Loaded"}};
        for (const auto& load : loads)
        {
            (root.*load.mEmit)();
            EXPECT_EQ(text("Slot Status"), load.mStatus);
        }
        // Slot 0 is the main slot and hides the mark, while a further slot shows it. Checking 0
        // first makes the change to visible the second call's doing.
        root.EmitCurrentSlotEdited(0);
        EXPECT_FALSE(visible("Slot Edited Mark")) << "the main slot";
        root.EmitCurrentSlotEdited(2);
        EXPECT_TRUE(visible("Slot Edited Mark"));

        // The keys.
        EXPECT_TRUE(visible("Escape Panel"));
        EXPECT_TRUE(view.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
        EXPECT_FALSE(visible("Escape Panel"));
        const struct
        {
            int mKey;
            const char* mMark;
            bool mShown;
        } arrows[] = {{juce::KeyPress::downKey, "Up Mark", false},
                      {juce::KeyPress::upKey, "Up Mark", true},
                      {juce::KeyPress::leftKey, "Right Mark", false},
                      {juce::KeyPress::rightKey, "Right Mark", true}};
        for (const auto& arrow : arrows)
        {
            // Each arrow key flips a mark one way and the opposite key flips it back, so the rows
            // depend on their order: down hides the "Up Mark" that up then shows.
            EXPECT_TRUE(root.keyPressed(juce::KeyPress(arrow.mKey))) << arrow.mKey;
            EXPECT_EQ(visible(arrow.mMark), arrow.mShown) << arrow.mKey;
        }

        // The standalone application's audio settings.
        root.EmitSetAudioSettingsEnabled(0);
        EXPECT_FALSE(visible("Audio Settings"));
        view.SetStandaloneHost(&application);
        EXPECT_TRUE(visible("Audio Settings"));
        press("Audio Settings");
        EXPECT_EQ(application.mCodes, std::vector<std::int32_t>{0});
        view.SetStandaloneHost(nullptr);

        // Shrunk below what it asked for, the editor offers to grow back.
        root.setBounds(0, 0, root.getWidth(), 200);
        root.UpdateSize();
        EXPECT_TRUE(visible("Optimize Size"));
        press("Optimize Size");
        EXPECT_EQ(root.getHeight(), 320);
        root.UpdateSize();
        EXPECT_FALSE(visible("Optimize Size")) << "nothing left to grow";

        // The companion, the automatic mapping and the search bar: each button
        // holds its one connection to the root.
        for (const char* button : {"Companion", "Automap", "Search"})
            if (UI::SmartComponent* component = find(button))
                EXPECT_EQ(Veloran::JuceVeloranLib::DeclarativeUI::ConnectionsOf(*component).size(), 1u) << button;

        // OpenGL's frames: off from one button, on again from the other.
        const auto rendering = [&] { return Inside<UI::ViewComp>(root).IsRenderingEnabled(); };
        EXPECT_TRUE(rendering());
        press("Frames Off");
        EXPECT_FALSE(rendering());
        press("Frames On");
        EXPECT_TRUE(rendering());
    });

    // The debug marker's rebuild key: the GUI hears that it is about to go
    // and stops OpenGL's frames; the rebuilt one draws them again.
    const fs::path marker = fs::path(Veloran::JuceVeloranLib::GetModeMarkerFolder()) / "debugmode.txt";
    fs::create_directories(marker.parent_path());
    std::ofstream(marker) << "1";
    juce::Component::SafePointer<UI::SmartComponent> oldStatus;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        oldStatus = Root().FindChild("Rebuild Status", true);
        ASSERT_NE(oldStatus.getComponent(), nullptr);
        EXPECT_EQ(oldStatus->GetText(), "Built");
        // The key only announces the rebuild. The old GUI is still alive on the following lines,
        // so its status label can be read and the stopped frames and the pending flag can be
        // checked. The replacement comes later, on the message thread.
        EXPECT_TRUE(view.keyPressed(juce::KeyPress('R', juce::ModifierKeys::shiftModifier, 'R')));
        EXPECT_EQ(oldStatus->GetText(), "Rebuilding");
        EXPECT_FALSE(Inside<UI::ViewComp>(Root()).IsRenderingEnabled());
        EXPECT_TRUE(Inside<UI::BaseView>(view).IsRebuildPending());
    });
    // The SafePointer turns null when the old label is deleted, which is the sign that the
    // deferred rebuild has run. Waiting for the text "Built" alone would not do, since the old
    // label also started with it.
    EXPECT_TRUE(WaitFor([&] { return OnMessageThread([&] { return oldStatus.getComponent() == nullptr; }); }))
        << "the GUI was not rebuilt";
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_FALSE(Inside<UI::BaseView>(view).IsRebuildPending());
        UI::SmartComponent* status = Root().FindChild("Rebuild Status", true);
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->GetText(), "Built");
        EXPECT_TRUE(Inside<UI::ViewComp>(Root()).IsRenderingEnabled());
    });
    fs::remove(marker);
}

// ---- The computer keyboard -------------------------------------------------------------------------------

class ComputerKeyboardTest : public EditorServicesTest
{
protected:
    // The host's name makes the difference: under this one the editor takes itself to run in the
    // standalone application and enables the computer keyboard. The base class's SetUp is
    // replaced, so the component is started once and with this name.
    void SetUp() override { Start("Standalone Veloran"); }
    // Presses and releases through the editor's key handling, with the
    // machine's key state standing in.
    bool Press(RidedBaseView& view, int scanCode, int keyCode, juce::ModifierKeys modifiers = {})
    {
        // The key is marked as down before the event is sent, since the keyboard may ask for the
        // state of the keys while it handles the press. The scan code decides which note plays;
        // the key code and the modifiers decide about shortcuts. A second Press without a Release
        // acts as a key repeat.
        mDown.insert(scanCode);
        bool used = false;
        PluginMessageLoop::GetInstance().RunLocked([&] {
            used = view.keyPressed(juce::KeyPress(keyCode, modifiers, static_cast<juce::juce_wchar>(keyCode)));
        });
        return used;
    }
    void Release(RidedBaseView& view, int scanCode)
    {
        // The view is told that some key has changed, not which one. The keyboard finds out by
        // reading the states, so the key has to be out of the set before the call.
        mDown.erase(scanCode);
        PluginMessageLoop::GetInstance().RunLocked([&] { view.keyStateChanged(false); });
    }
    void UseStandIns(RidedBaseView& view)
    {
        PluginMessageLoop::GetInstance().RunLocked([&] {
            // Replaces the two readers of the machine's real keys and modifiers. The first
            // captures the fixture, which outlives the view. Without this a note would end at
            // once, because nobody really holds the key.
            Inside(Inside(view).GetComputerKeyboard())
                .SetReaders([this](int scanCode) { return mDown.count(scanCode) != 0; },
                            [] { return juce::ModifierKeys(); });
        });
    }
    std::set<int> mDown;
};

TEST_F(ComputerKeyboardTest, LetterKeysPlayNotesByScanCodeAndRepeatsPlayNothingMore)
{
    RidedBaseView& view = OpenView();
    UseStandIns(view);
    ASSERT_TRUE(Inside(Inside(view).GetComputerKeyboard()).IsEnabled()) << "the standalone application's keyboard";
    auto& editor = dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost());
    EXPECT_TRUE(OnMessageThread([&] { return Inside(editor).GetBuilder()->GetBuildContext().mHostNameTest; }))
        << "the editor is built for the standalone application";
    // Scan codes 30, 17 and 31 are the keys A, W and S, and they play 48, 49 and 50, as on a piano
    // from C upwards. A note that sounds has the value 100/127, about 0.787, and one that does not
    // has 0.
    EXPECT_TRUE(Press(view, 30, 'a'));
    EXPECT_FLOAT_EQ(ParamValue(KeyboardNote(48)), 100.0f / 127.0f);
    EXPECT_TRUE(Press(view, 30, 'a')) << "a repeat is the keyboard's";
    EXPECT_TRUE(Press(view, 17, 'w'));
    EXPECT_FLOAT_EQ(ParamValue(KeyboardNote(49)), 100.0f / 127.0f);
    Release(view, 30);
    EXPECT_FLOAT_EQ(ParamValue(KeyboardNote(48)), 0.0f);
    // Releasing one key must leave the others alone. The view's message does not name the key, so
    // the keyboard has to compare each sounding note with its own key.
    EXPECT_FLOAT_EQ(ParamValue(KeyboardNote(49)), 100.0f / 127.0f) << "W is still held";
    Release(view, 17);
    EXPECT_FLOAT_EQ(ParamValue(KeyboardNote(49)), 0.0f);
    // With a modifier held the letters are shortcuts, not notes.
    EXPECT_FALSE(Press(view, 31, 's', juce::ModifierKeys::altModifier));
    // S would play note 50, so this is the parameter that would have moved if Alt had been
    // ignored.
    EXPECT_FLOAT_EQ(ParamValue(KeyboardNote(50)), 0.0f);

    // A release the editor never sees (a pop-up took it) still ends the
    // note, from the machine's keys; with nothing held nothing is watched.
    const auto watching = [&] {
        return OnMessageThread([&] { return Inside(Inside(view).GetComputerKeyboard()).IsWatchingKeys(); });
    };
    EXPECT_TRUE(WaitFor([&] { return !watching(); }, 10)) << "no key held: the watch ends at its next tick";
    EXPECT_TRUE(Press(view, 30, 'a'));
    EXPECT_TRUE(watching());
    // The key goes up without keyStateChanged being called, so the view is not told. Only the
    // watch, which reads the keys by itself, can end the note now.
    mDown.erase(30);
    EXPECT_TRUE(WaitFor([&] { return ParamValue(KeyboardNote(48)) == 0.0f; }, 10));
    EXPECT_TRUE(WaitFor([&] { return !watching(); }, 10));
}

TEST_F(ComputerKeyboardTest, OctaveKeysStopAtTheirLimitsAndReleaseTheNotesPlayed)
{
    RidedBaseView& view = OpenView();
    UseStandIns(view);
    ComputerKeyboard& keyboard = Inside(view).GetComputerKeyboard();
    // A, then octave up, then releasing A: the note played is released.
    EXPECT_TRUE(Press(view, 30, 'a'));
    EXPECT_TRUE(Press(view, 45, 'x'));
    Release(view, 45);
    // One octave up moves A from 48 to 60. Releasing A afterwards must touch neither: 48 was
    // already ended by the octave change, and 60 was never played.
    EXPECT_EQ(Inside(keyboard).GetOctave(), 1);
    EXPECT_FLOAT_EQ(ParamValue(KeyboardNote(48)), 0.0f) << "changing the octave releases the notes";
    Release(view, 30);
    EXPECT_FLOAT_EQ(ParamValue(KeyboardNote(60)), 0.0f);
    // Up to 2, then X is not the keyboard's; down to -3, then Z is not.
    EXPECT_TRUE(Press(view, 45, 'x'));
    Release(view, 45);
    EXPECT_EQ(Inside(keyboard).GetOctave(), 2);
    EXPECT_FALSE(Press(view, 45, 'x'));
    Release(view, 45);
    EXPECT_EQ(Inside(keyboard).GetOctave(), 2);
    // From octave 2 five steps down lead through 1, 0, -1 and -2 to -3, and all of them are taken.
    // The sixth press is refused and leaves the octave where it is.
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(Press(view, 44, 'z'));
        Release(view, 44);
    }
    EXPECT_EQ(Inside(keyboard).GetOctave(), -3);
    EXPECT_FALSE(Press(view, 44, 'z'));
    Release(view, 44);
    EXPECT_EQ(Inside(keyboard).GetOctave(), -3);
    // At octave -3, A plays 48 - 36.
    EXPECT_TRUE(Press(view, 30, 'a'));
    // Three octaves down are 36 semitones: 48 - 36 = 12. The lowest octave therefore still gives a
    // valid note number.
    EXPECT_FLOAT_EQ(ParamValue(KeyboardNote(12)), 100.0f / 127.0f);
    // Losing the focus releases it.
    PluginMessageLoop::GetInstance().RunLocked([&] { view.focusLost(juce::Component::focusChangedDirectly); });
    EXPECT_FLOAT_EQ(ParamValue(KeyboardNote(12)), 0.0f);
}

// A held octave key repeats as any key does: each repeat steps the octave
// again until its limit, even with a note key still held whose note the
// first step released.
TEST_F(ComputerKeyboardTest, AHeldOctaveKeysRepeatsStepTheOctaveUntilItsLimit)
{
    RidedBaseView& view = OpenView();
    UseStandIns(view);
    ComputerKeyboard& keyboard = Inside(view).GetComputerKeyboard();
    // Reads the octave on the message thread, where the key presses change it.
    const auto octave = [&] { return OnMessageThread([&] { return Inside(keyboard).GetOctave(); }); };
    EXPECT_TRUE(Press(view, 30, 'a'));
    EXPECT_FLOAT_EQ(ParamValue(KeyboardNote(48)), 100.0f / 127.0f);
    // Z goes down and repeats with A still held.
    for (int expected : {-1, -2, -3})
    {
        EXPECT_TRUE(Press(view, 44, 'z'));
        EXPECT_EQ(octave(), expected);
    }
    EXPECT_FLOAT_EQ(ParamValue(KeyboardNote(48)), 0.0f) << "the first step released A's note";
    // 36, 24 and 12 are what A would play at octaves -1, -2 and -3. A is held all the time, so a
    // keyboard that played held keys again after an octave change would show up here.
    for (int note : {36, 24, 12})
        EXPECT_FLOAT_EQ(ParamValue(KeyboardNote(note)), 0.0f) << "a repeat of Z plays no note of A";
    EXPECT_FALSE(Press(view, 44, 'z')) << "at -3 the repeat is not the keyboard's";
    EXPECT_EQ(octave(), -3);
    Release(view, 44);
    Release(view, 30);
    // X the same way, up to 2.
    for (int expected : {-2, -1, 0, 1, 2})
    {
        EXPECT_TRUE(Press(view, 45, 'x'));
        EXPECT_EQ(octave(), expected);
    }
    EXPECT_FALSE(Press(view, 45, 'x'));
    EXPECT_EQ(octave(), 2);
    Release(view, 45);
    // Released, the key is pressed anew and no repeat is taken for it.
    EXPECT_TRUE(Press(view, 44, 'z'));
    EXPECT_EQ(octave(), 1);
    Release(view, 44);
}

TEST_F(EditorServicesTest, InADawTheLettersAreNotNotes)
{
    RidedBaseView& view = OpenView();
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // The ordinary test host does not carry the standalone name, so the keyboard is off and
        // the letter is not taken. The host keeps it for its own shortcuts.
        EXPECT_FALSE(Inside(Inside(view).GetComputerKeyboard()).IsEnabled());
        EXPECT_FALSE(view.keyPressed(juce::KeyPress('a', {}, 'a')));
    });
}

// The X server's own keys (X test events) reach the editor in its window.
TEST_F(ComputerKeyboardTest, KeysTypedOnTheXServerPlayTheEditorsNotes)
{
    Veloran::HostKit::X11HostWindow window(400, 320);
    ASSERT_TRUE(window.IsOpen()) << "run under xvfb-run";
    RidedBaseView& view = OpenView();
    ASSERT_EQ(mView->attached(window.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    Veloran::Quillon::Testing::XUser user;
    ASSERT_TRUE(user.IsOpen());
    // The editor takes the keyboard focus as a click would give it.
    ASSERT_TRUE(WaitFor([&] {
        window.Pump();
        return OnMessageThread([&] { return view.isShowing(); });
    }));
    ASSERT_TRUE(GiveXFocus(window, OnMessageThread([&] { return view.getWindowHandle(); }), kPollMs))
        << "the editor's window takes the X focus";
    PluginMessageLoop::GetInstance().RunLocked([&] { view.grabKeyboardFocus(); });
    user.AutoRepeat(false);
    // The scan code of A is 30, and X adds 8 to it, so the server is sent key 38.
    const unsigned keyA = 30 + 8;
    user.Key(keyA, true);
    // The result is stored and checked after the key has been released. A failed check before that
    // would leave the key down on the X server for the tests that follow.
    const bool played = WaitFor([&] { return ParamValue(KeyboardNote(48)) > 0.5f; }, 10);
    user.Key(keyA, false);
    EXPECT_TRUE(played) << "the press reached the editor";
    EXPECT_TRUE(WaitFor([&] { return ParamValue(KeyboardNote(48)) == 0.0f; }, 10)) << "the release too";
    user.AutoRepeat(true);
    EXPECT_EQ(view.removed(), kResultOk);
}
} // namespace

// ---- The preset browser's shortcuts and the views it holds -----------------------------------------------

namespace
{
namespace JVL = Veloran::JuceVeloranLib;
using Veloran::WrapperLib::IBrowserShortcutView;
using Veloran::WrapperLib::IStoreShortcutView;
using Veloran::WrapperLib::IToolbarShortcutView;

// A filter panel of the stand-in browser page: keeps what it is given.
class StandInPanel final : public JVL::IFilterPanel
{
public:
    void SetController(JVL::SmartFilledController*) override {}
    void FillWithNames(const std::vector<std::string>& names) override { mNames = names; }
    void HighlightElement(std::int32_t, std::int32_t) override {}
    void ScrollToElement(std::int32_t) override {}
    void UpdateElement(std::int32_t) override {}
    std::string GetElementImagePath(const std::string&, bool, bool) override { return {}; }
    bool IsEnabledInTree() const override { return true; }
    void ShowIf(bool) override {}
    void SetVisible(bool) override {}
    void SetShowSelectedOnly(bool) override {}
    void UpdateListenersColour() override {}
    void RemoveFromParent() override {}
    std::vector<std::string> GetNames() const override { return mNames; }
    std::vector<std::string> GetSelectedNames() const override { return {}; }
    bool IsSelected(const std::string&) const override { return false; }
    bool IsNameDisabled(const std::string&) const override { return false; }
    std::vector<std::string> mNames;
};

// The preset toolbar and the browser page as a GUI with a preset browser
// registers them with the browser controller; both write what they are
// asked into one list.
class StandInToolbar final : public JVL::IPresetToolbarView, public IToolbarShortcutView
{
public:
    // The list is shared with the page and held by reference, so one vector shows the order of the
    // calls across both views. It has to outlive them.
    explicit StandInToolbar(std::vector<std::string>& calls) : mCalls(calls) {}
    bool IsSavePopupShowing() const override { return mSavePopup; }
    bool IsMessagePopupShowing() const override { return false; }
    void PressBrowserButton() override { mCalls.push_back("browser button"); }
    bool IsSaveViewAvailable() const override { return mSaveAvailable; }
    void OpenSaveAs(bool shiftHeld) override { mCalls.push_back(shiftHeld ? "save as shift" : "save as"); }
    std::vector<std::string>& mCalls;
    bool mSavePopup = false;
    bool mSaveAvailable = true;
};

class StandInPage final : public JVL::QuietBrowserView, public IBrowserShortcutView
{
public:
    explicit StandInPage(std::vector<std::string>& calls) : mCalls(calls) {}
    // Makes a panel the first time a name is asked for and returns the same one afterwards. The
    // browser thus gets a usable panel for every name, and the map owns them until the page goes.
    JVL::IFilterPanel* FindFilterPanel(const std::string& name) override
    {
        auto& panel = mPanels[name];
        if (panel == nullptr)
            panel = std::make_unique<StandInPanel>();
        return panel.get();
    }

    void PressSearchButton() override { mCalls.push_back("search button"); }
    bool FocusSearchBox() override
    {
        mCalls.push_back("search box");
        return true;
    }
    // Switches the tags list off for the case of a page without one: the shortcut then has to
    // leave the tags button and the liked entry alone.
    bool HasTagsList() const override { return mHasTags; }
    void PressTagsButton() override { mCalls.push_back("tags button"); }
    void SelectLikedTag() override { mCalls.push_back("liked"); }
    void SelectTag(std::int32_t index) override { mCalls.push_back("tag " + std::to_string(index)); }

    std::vector<std::string>& mCalls;
    std::map<std::string, std::unique_ptr<StandInPanel>> mPanels;
    bool mHasTags = true;
};

// The GUI's "Sound Store" component.
class StandInStore final : public UI::SmartComponent, public IStoreShortcutView
{
public:
    // The title is the name under which the editor looks for the store. The component is created
    // outside any GUI, so the test enters it in the builder's list by hand.
    StandInStore() : SmartComponent("Sound Store") {}
    void CloseStore() override { ++mClosed; }
    int mClosed = 0;
};

constexpr int kCtrl = juce::ModifierKeys::ctrlModifier;
constexpr int kAlt = juce::ModifierKeys::altModifier;
constexpr int kShift = juce::ModifierKeys::shiftModifier;
} // namespace

class BrowserShortcutsTest : public EditorServicesTest
{
protected:
    JVL::PresetBrowserController& Browser()
    {
        JVL::PresetBrowserController* browser = mComponent->GetPresetBrowserController();
        EXPECT_NE(browser, nullptr);
        return *browser;
    }
    // The views register as the GUI's would.
    void Register(StandInToolbar& toolbar, StandInPage& page)
    {
        // The browser keeps both views as plain pointers. A test with views of its own either
        // makes the browser forget them or ends the GUI before they are destroyed.
        PluginMessageLoop::GetInstance().RunLocked([&] {
            Browser().SetToolbarBrowser(&toolbar);
            Browser().SetBrowserOpen(true);
            Browser().setBrowserComponent(&page);
        });
    }
    // Returns whether the view took the key. The calls it caused are in the list by then, since
    // the key is handled inside this call.
    bool Press(RidedBaseView& view, int key, int modifiers)
    {
        return OnMessageThread([&] {
            return view.keyPressed(
                juce::KeyPress(key, juce::ModifierKeys(modifiers), static_cast<juce::juce_wchar>(key)));
        });
    }
    // The window goes before the component, as a host's would.
    void TearDown() override
    {
        mWindow.reset();
        EditorServicesTest::TearDown();
    }
    // The demo GUI's editor opened with the focus in a host window, and the
    // browser's toolbar, which is the GUI's own.
    void OpenWithTheGuisToolbar()
    {
        mWindow = std::make_unique<Veloran::HostKit::X11HostWindow>(900, 580);
        ASSERT_TRUE(mWindow->IsOpen()) << "run under xvfb-run";
        RidedBaseView* view = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenFocused(*mWindow, view));
        mToolbar = OnMessageThread([&] { return dynamic_cast<JVL::BrowserToolbarPreset*>(Browser().GetToolbar()); });
        ASSERT_NE(mToolbar, nullptr) << "the GUI's toolbar is the browser's";
    }
    RidedBaseView& View() { return *dynamic_cast<RidedBaseView*>(mView); }
    // The open GUI's browser page, its search bar and its tags list.
    void FindThePage(JVL::PresetBrowser*& page, JVL::SmartSearchBar*& bar, JVL::TagsListComponent*& tags)
    {
        // Hands out three pointers into the open GUI; the search bar and the tags list belong to
        // the page. They are valid until the GUI is rebuilt or released, and a missing one stops
        // the caller's ASSERT_NO_FATAL_FAILURE.
        page = GuiComponent<JVL::PresetBrowser>("Preset Browser");
        ASSERT_NE(page, nullptr);
        bar = OnMessageThread([&] { return Veloran::Inside(*page).GetSearchBar(); });
        tags = OnMessageThread([&] { return Veloran::Inside(*page).GetTagsList(); });
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(tags, nullptr);
    }
    // The open GUI's component of that title, as a T.
    template <class T>
    T* GuiComponent(const char* title)
    {
        // A component with this title but another type gives null, just as a missing one does, so
        // callers check the result before they use it.
        auto& editor = dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost());
        return OnMessageThread([&] { return dynamic_cast<T*>(Inside(editor).GetBuilder()->FindComponent(title)); });
    }

    std::unique_ptr<Veloran::HostKit::X11HostWindow> mWindow;
    JVL::BrowserToolbarPreset* mToolbar = nullptr;
};

TEST_F(BrowserShortcutsTest, EachShortcutPressesItsButtonsAndSetsItsBrowsingMode)
{
    // `calls` is the exact list in its exact order, so an extra or a swapped press fails as well.
    // The digits count from 1 on the keyboard and from 0 in the list: Ctrl+Alt+1 selects tag 0 and
    // Ctrl+Alt+9 tag 8, both in mode 2.
    struct Case
    {
        const char* name;
        int key;
        int modifiers;
        bool hasTags;
        bool saveAvailable;
        std::vector<std::string> calls;
        std::int32_t mode; // -1: unchanged
    };
    const std::vector<Case> cases = {
        {"Ctrl+F", 'f', kCtrl, true, true, {"browser button", "search button", "search box"}, -1},
        {"Ctrl+F upper case", 'F', kCtrl, true, true, {"browser button", "search button", "search box"}, -1},
        {"Ctrl+Alt+L", 'l', kCtrl | kAlt, true, true, {"browser button", "tags button", "liked"}, 1},
        {"Ctrl+Alt+L without tags", 'L', kCtrl | kAlt, false, true, {"browser button"}, 1},
        {"Ctrl+Alt+1", '1', kCtrl | kAlt, true, true, {"browser button", "tag 0"}, 2},
        {"Ctrl+Alt+9", '9', kCtrl | kAlt, true, true, {"browser button", "tag 8"}, 2},
        {"Ctrl+Alt+S", 's', kCtrl | kAlt, true, true, {"save as"}, -1},
        {"Ctrl+Alt+Shift+S", 'S', kCtrl | kAlt | kShift, true, true, {"save as shift"}, -1},
        {"Ctrl+Alt+S without a save view", 's', kCtrl | kAlt, true, false, {}, -1},
    };
    RidedBaseView& view = OpenView();
    std::vector<std::string> calls;
    StandInToolbar toolbar(calls);
    StandInPage page(calls);
    Register(toolbar, page);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Back to mode 0 before every case. This is why an unchanged mode can be checked as 0
        // below, and why a mode left by the case before cannot pass for a new one.
        PluginMessageLoop::GetInstance().RunLocked([&] { Browser().SetBrowsingMode(0, false); });
        calls.clear();
        page.mHasTags = c.hasTags;
        toolbar.mSaveAvailable = c.saveAvailable;
        // The key is taken in every row, even where no save view exists and the list stays empty.
        // Otherwise the host might act on a shortcut that belongs to the editor.
        EXPECT_TRUE(Press(view, c.key, c.modifiers)) << "the editor keeps the shortcut";
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(OnMessageThread([&] { return Browser().GetBrowsingMode(); }), c.mode < 0 ? 0 : c.mode);
    }
    // Near misses are no shortcuts of the browser.
    for (const auto& [key, modifiers] :
         std::vector<std::pair<int, int>>{{'f', kCtrl | kShift}, {'f', kAlt}, {'l', kCtrl}, {'0', kCtrl | kAlt}})
    {
        calls.clear();
        Press(view, key, modifiers);
        EXPECT_TRUE(calls.empty()) << static_cast<char>(key) << " with modifiers " << modifiers;
    }
    // The toolbar and the page are locals and go before the component does. The browser has to
    // drop its pointers to them now.
    PluginMessageLoop::GetInstance().RunLocked([&] { Browser().ForgetViews(); });
}

TEST_F(BrowserShortcutsTest, EscapeClosesTheSoundStoreOfTheGui)
{
    RidedBaseView& view = OpenView();
    StandInStore store;
    // The builder finds components by name in this map, so an entry is enough to make the store
    // part of the GUI. The map holds a plain pointer, and the entry is erased at the end, before
    // the store goes out of scope.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        Inside(dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost()))
            .GetBuilder()
            ->GetBuildContext()
            .mNamedComponents["Sound Store"] = &store;
    });
    EXPECT_TRUE(Press(view, juce::KeyPress::escapeKey, 0));
    EXPECT_EQ(store.mClosed, 1);
    Press(view, juce::KeyPress::escapeKey, kShift);
    EXPECT_EQ(store.mClosed, 1) << "Escape with a modifier leaves the store open";
    PluginMessageLoop::GetInstance().RunLocked([&] {
        Inside(dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost()))
            .GetBuilder()
            ->GetBuildContext()
            .mNamedComponents.erase("Sound Store");
    });
}

// The toolbar and the page are the GUI's: once the GUI is rebuilt or goes,
// the browser must hold neither (it would call freed views).
TEST_F(BrowserShortcutsTest, ARebuiltOrReleasedGuiLeavesTheBrowserNoViewOfTheOldOne)
{
    RidedBaseView& view = OpenView();
    // The rebuild comes first because the release leaves the view without a GUI. In each round new
    // views are registered, so the second round does not lean on the first.
    for (const bool rebuild : {true, false})
    {
        SCOPED_TRACE(rebuild ? "rebuilt" : "released");
        std::vector<std::string> calls;
        auto toolbar = std::make_unique<StandInToolbar>(calls);
        auto page = std::make_unique<StandInPage>(calls);
        toolbar->mSavePopup = true;
        Register(*toolbar, *page);
        // The open save popup is seen through the toolbar, which proves that the browser really
        // asks the registered view. The same question must answer false once the view is
        // forgotten.
        EXPECT_TRUE(OnMessageThread([&] { return Browser().IsToolbarPopupShowing(); }));
        PluginMessageLoop::GetInstance().RunLocked([&] {
            if (rebuild)
                EXPECT_TRUE(view.Rebuild());
            else
                dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost()).Release();
        });
        // The old GUI's views are gone.
        toolbar.reset();
        page.reset();
        PluginMessageLoop::GetInstance().RunLocked([&] {
            EXPECT_EQ(Browser().GetToolbar(), nullptr);
            EXPECT_EQ(Browser().GetBrowser(), nullptr);
            EXPECT_FALSE(Browser().IsToolbarPopupShowing());
            // Both calls normally reach the views, so they are made here with none registered: the
            // browser has to cope with the null pointers.
            Browser().RefreshResults();
            Browser().SetBrowsingMode(1, true);
        });
        if (!rebuild)
            continue;
        // The shortcuts of the new GUI find no view and change nothing but the mode.
        EXPECT_TRUE(Press(view, 'f', kCtrl));
        EXPECT_TRUE(Press(view, '2', kCtrl | kAlt));
        EXPECT_TRUE(calls.empty());
    }
}

// The GUI's own toolbar and browser page take part in the shortcuts: the
// demo editor as shipped, whose preset toolbar's library button opens the
// browser and whose page's search field has the name the page looks for.
TEST_F(BrowserShortcutsTest, TheGuisToolbarOpensTheBrowserAndItsPageTakesTheSearchAndTheTags)
{
    const std::string gui = UseDemoGui();
    // The test depends on two titles in the shipped GUI. Checking them first turns a renamed
    // component into a clear message instead of a null pointer later on.
    ASSERT_NE(gui.find("title=\"Toolbar_Preset_Lib\""), std::string::npos);
    ASSERT_NE(gui.find("title=\"searchbar\""), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(OpenWithTheGuisToolbar());
    RidedBaseView& view = View();
    JVL::Button* library = OnMessageThread([&] { return Veloran::Inside(*mToolbar).GetLibButton(); });
    ASSERT_NE(library, nullptr);
    JVL::PresetBrowser* page = nullptr;
    JVL::SmartSearchBar* bar = nullptr;
    JVL::TagsListComponent* tags = nullptr;
    ASSERT_NO_FATAL_FAILURE(FindThePage(page, bar, tags));
    ASSERT_FALSE(OnMessageThread([&] { return page->isVisible(); })) << "the browser starts closed";

    // Ctrl+F: the library button opens the browser, whose search bar takes the focus.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_TRUE(view.keyPressed(juce::KeyPress('f', juce::ModifierKeys(kCtrl), 'f')));
        EXPECT_TRUE(library->GetToggleState()) << "the library button was pressed";
        EXPECT_TRUE(page->isShowing());
        EXPECT_EQ(Browser().GetBrowser(), static_cast<JVL::IPresetBrowserView*>(page));
        EXPECT_TRUE(bar->EditorHasFocus());
    });
    // Again, over a typed search: the browser stays open and the whole text is selected.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // Moves the focus away from the search bar first, so that the focus found afterwards is
        // the second Ctrl+F's work and not left over from the first.
        page->FocusResultList();
        bar->SetText("Growl");
        EXPECT_TRUE(view.keyPressed(juce::KeyPress('F', juce::ModifierKeys(kCtrl), 'F')));
        // The library button is a toggle: pressing it while the browser is open would close the
        // browser. The shortcut therefore has to see that the page is already up and skip the
        // press.
        EXPECT_TRUE(library->GetToggleState()) << "a press would have closed the browser";
        EXPECT_TRUE(page->isShowing());
        EXPECT_TRUE(bar->EditorHasFocus());
        // "Growl" has five letters, so the selected range runs from 0 to 5, the end not included.
        // With the whole text selected, the next letter typed replaces the old search.
        EXPECT_EQ(bar->GetEditor().getHighlightedRegion(), juce::Range<int>(0, 5));
    });
    // Ctrl+Alt+L: the liked presets, on the tags list's liked entry.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_TRUE(view.keyPressed(juce::KeyPress('l', juce::ModifierKeys(kCtrl | kAlt), 'l')));
        EXPECT_TRUE(page->isShowing());
        EXPECT_EQ(Browser().GetBrowsingMode(), 1);
        EXPECT_EQ(Veloran::Inside(*tags).GetTagsController().mSelectedTag, JVL::TagsController::kLikedTag);
    });
    // Ctrl+Alt+1: the list's first tag; a digit past the last tag selects nothing.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        JVL::TagsController& controller = Veloran::Inside(*tags).GetTagsController();
        // A known tag is put at the front, so "the first tag" does not depend on what is stored on
        // the machine. The list is rebuilt afterwards, or it would still show and select by its
        // old items.
        controller.mTags.insert(controller.mTags.begin(),
                                JVL::TagEntry{"shortcut_tag", "Shortcut Tag", "FF3B82F6", true});
        tags->RebuildItems(true);
        EXPECT_TRUE(view.keyPressed(juce::KeyPress('1', juce::ModifierKeys(kCtrl | kAlt), '1')));
        EXPECT_EQ(Browser().GetBrowsingMode(), 2);
        EXPECT_EQ(controller.mSelectedTag, "shortcut_tag");
        EXPECT_TRUE(tags->IsItemSelected(0));
        // The check for a digit past the end makes sense only if there are fewer than nine tags.
        // On a machine with more, the key would rightly select one.
        if (controller.mTags.size() < 9)
        {
            EXPECT_TRUE(view.keyPressed(juce::KeyPress('9', juce::ModifierKeys(kCtrl | kAlt), '9')));
            EXPECT_EQ(controller.mSelectedTag, "shortcut_tag") << "no ninth tag to select";
        }
    });
    // A disabled library button is not pressed: the browser stays closed.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // Closes the browser by hand and resets the button's state first, so that a press would be
        // visible in both. A closed page stays registered with the browser, ready to be shown
        // again.
        library->SetToggleState(false);
        page->Hide();
        library->setEnabled(false);
        EXPECT_TRUE(view.keyPressed(juce::KeyPress('f', juce::ModifierKeys(kCtrl), 'f')));
        EXPECT_FALSE(library->GetToggleState());
        EXPECT_FALSE(page->isVisible());
        EXPECT_EQ(Browser().GetBrowser(), static_cast<JVL::IPresetBrowserView*>(page)) << "closed, still the view";
    });
    EXPECT_EQ(view.removed(), kResultOk);
}

namespace
{
// Counts the clicks a button tells its listeners of.
class ClickCounter final : public UI::ISmartComponentListener
{
public:
    ClickCounter() : ISmartComponentListener("Click Counter") {}
    void OnClick(UI::SmartComponent*, const juce::MouseEvent&) override { ++mClicks; }
    int mClicks = 0;
};

// The X server's key codes of a US keyboard.
constexpr unsigned kXCtrl = 37;
constexpr unsigned kXAlt = 64;
constexpr unsigned kXShift = 50;
constexpr unsigned kXF = 41;
constexpr unsigned kXL = 46;
constexpr unsigned kXS = 39;
} // namespace

// The user's own keys, typed on the X server, over the demo GUI whose page
// has an all-sounds tab: the page's search and tags buttons are that tab's.
// Ctrl+F clicks it and selects the search bar's text; Ctrl+Alt+L clicks it
// and selects the tags list's liked entry; Ctrl+Alt+S opens the save pop-up.
TEST_F(BrowserShortcutsTest, TheUsersKeysPressTheBrowsersButtonsAndOpenTheSavePopup)
{
    std::string gui = UseDemoGui();
    // The new button goes in right before the liked-sounds button, so it becomes a sibling in the
    // same place of the page. The file is rewritten before the view is opened.
    const std::string liked = "<button title=\"Liked Sounds Button\"";
    const std::size_t at = gui.find(liked);
    ASSERT_NE(at, std::string::npos);
    gui.insert(at, R"(<button title="All Sounds Button" x="582" y="219" w="174" h="30" text="All presets"/>)");
    std::ofstream(mGuiFile) << gui;
    // Declared outside the GUI and added to the button as a listener, it has to be taken off again
    // before the test ends, because the button lives until TearDown.
    ClickCounter allSounds;
    ASSERT_NO_FATAL_FAILURE(OpenWithTheGuisToolbar());
    RidedBaseView& view = View();
    JVL::PresetBrowser* page = nullptr;
    JVL::SmartSearchBar* bar = nullptr;
    JVL::TagsListComponent* tags = nullptr;
    ASSERT_NO_FATAL_FAILURE(FindThePage(page, bar, tags));
    auto* button = GuiComponent<JVL::Button>("All Sounds Button");
    ASSERT_NE(button, nullptr);
    auto* popup = GuiComponent<JVL::PresetSavePopup>("PresetSavePopup");
    ASSERT_NE(popup, nullptr);
    PluginMessageLoop::GetInstance().RunLocked([&] { button->AddListener(&allSounds); });
    // The count grows over the whole test and is not reset: 1 after Ctrl+F, 2 after Ctrl+Alt+L,
    // and still 2 after the chord with the disabled button.
    const auto clicks = [&] { return OnMessageThread([&] { return allSounds.mClicks; }); };
    Veloran::Quillon::Testing::XUser user;
    ASSERT_TRUE(user.IsOpen());
    user.AutoRepeat(false);
    // The chord as a hand types it; the focus back in the editor first.
    const auto chord = [&](std::vector<unsigned> modifiers, unsigned key) {
        // Every chord starts with the focus in the editor, since the one before may have moved it
        // into the search bar or the popup, where the keys would be treated as text.
        PluginMessageLoop::GetInstance().RunLocked([&] { view.grabKeyboardFocus(); });
        for (unsigned m : modifiers)
            user.Key(m, true);
        user.Key(key, true);
        user.Key(key, false);
        for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
            user.Key(*m, false);
    };

    // Ctrl+F: the browser opens, its search button is clicked, the search text is selected.
    PluginMessageLoop::GetInstance().RunLocked([&] { bar->SetText("Growl"); });
    chord({kXCtrl}, kXF);
    EXPECT_TRUE(WaitFor([&] { return clicks() == 1; })) << "the search button was not clicked";
    EXPECT_TRUE(WaitFor([&] { return OnMessageThread([&] { return bar->EditorHasFocus(); }); }));
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_TRUE(page->isShowing());
        EXPECT_EQ(bar->GetEditor().getHighlightedRegion(), juce::Range<int>(0, 5));
    });

    // Ctrl+Alt+L: the tags button is clicked and the liked entry selected.
    PluginMessageLoop::GetInstance().RunLocked(
        [&] { Veloran::Inside(*tags).GetTagsController().mSelectedTag.clear(); });
    chord({kXCtrl, kXAlt}, kXL);
    EXPECT_TRUE(WaitFor([&] { return clicks() == 2; })) << "the tags button was not clicked";
    EXPECT_TRUE(WaitFor([&] {
        return OnMessageThread(
            [&] { return Veloran::Inside(*tags).GetTagsController().mSelectedTag == JVL::TagsController::kLikedTag; });
    }));
    EXPECT_EQ(OnMessageThread([&] { return Browser().GetBrowsingMode(); }), 1);

    // A disabled tab is not pressed; the rest of the shortcut runs.
    PluginMessageLoop::GetInstance().RunLocked([&] { button->setEnabled(false); });
    chord({kXCtrl}, kXF);
    EXPECT_TRUE(WaitFor([&] { return OnMessageThread([&] { return bar->EditorHasFocus(); }); }));
    EXPECT_EQ(clicks(), 2);

    // Ctrl+Alt+S and Ctrl+Alt+Shift+S: the save pop-up, on the edited sound.
    const auto popupOpen = [&] {
        // Asks for both states, the popup's own idea of being open and its real visibility on
        // screen, so a popup that is marked open inside a hidden parent does not count.
        return OnMessageThread([&] {
            return Veloran::Inside<Veloran::JuceVeloranLib::ZTopLevelComponent>(*popup).IsOpen() && popup->isShowing();
        });
    };
    for (const bool shift : {false, true})
    {
        SCOPED_TRACE(shift ? "with Shift" : "without Shift");
        ASSERT_FALSE(popupOpen());
        chord(shift ? std::vector<unsigned>{kXCtrl, kXAlt, kXShift} : std::vector<unsigned>{kXCtrl, kXAlt}, kXS);
        EXPECT_TRUE(WaitFor(popupOpen)) << "the save pop-up did not open";
        // Closed again in each round, because the next one starts by requiring a closed popup.
        PluginMessageLoop::GetInstance().RunLocked([&] { popup->Hide(); });
    }
    user.AutoRepeat(true);
    PluginMessageLoop::GetInstance().RunLocked([&] { button->RemoveListener(&allSounds); });
    EXPECT_EQ(view.removed(), kResultOk);
}

// Ctrl+Alt+S saves through the demo GUI's own toolbar: a preset that may
// not be saved in place, or any preset with Shift held, goes through the
// save pop-up; a user's own preset without Shift is saved in place. Nothing
// starts while the pop-up or a confirmation is open.
TEST_F(BrowserShortcutsTest, TheGuisCtrlAltSSavesThroughTheSavePopupAndShiftAlwaysAsks)
{
    UseDemoGui();
    ASSERT_NO_FATAL_FAILURE(OpenWithTheGuisToolbar());
    RidedBaseView& view = View();
    auto* popup = GuiComponent<JVL::PresetSavePopup>("PresetSavePopup");
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(Popup(), nullptr);
    auto& presets = *mComponent->GetPresetManager();
    const auto popupOpen = [&] {
        return OnMessageThread([&] {
            // Presses in this test go straight to the view on the message thread, so the popup can
            // be read right after the key. No waiting is needed, unlike with keys typed on the X
            // server.
            return Veloran::Inside<Veloran::JuceVeloranLib::ZTopLevelComponent>(*popup).IsOpen() && popup->isShowing();
        });
    };
    const auto press = [&](int modifiers) {
        PluginMessageLoop::GetInstance().RunLocked(
            [&] { EXPECT_TRUE(view.keyPressed(juce::KeyPress('s', juce::ModifierKeys(modifiers), 's'))); });
    };
    const auto nameShown = [&] {
        return OnMessageThread([&] { return Veloran::Inside(*popup).GetNameEditor()->GetStoredText(); });
    };
    // A sound that is a factory one, or has no name or no pack, has nowhere to be saved in place.
    // The first part of the test depends on starting with such a sound.
    const JVL::PresetDataId first = OnMessageThread([&] { return presets.GetEditedIdentity(); });
    ASSERT_TRUE(first.mFactory || first.mName.empty() || first.mPackName.empty())
        << "the demo starts on a sound that is not saved in place";
    ASSERT_FALSE(popupOpen());

    // Without Shift the pop-up opens all the same, on the edited sound.
    press(kCtrl | kAlt);
    ASSERT_TRUE(popupOpen()) << "Ctrl+Alt+S opens the save pop-up";
    EXPECT_EQ(nameShown(), first.mName);
    // Again while it is open: what the user typed stays.
    PluginMessageLoop::GetInstance().RunLocked([&] { Veloran::Inside(*popup).GetNameEditor()->SetText("Typed Name"); });
    press(kCtrl | kAlt | kShift);
    EXPECT_TRUE(popupOpen());
    EXPECT_EQ(nameShown(), "Typed Name") << "a second press refilled the pop-up";
    PluginMessageLoop::GetInstance().RunLocked([&] { popup->Hide(); });
    ASSERT_FALSE(popupOpen());

    // The user's own preset becomes the edited one.
    JVL::PresetDataId mine = first;
    mine.mName = "Shortcut Save";
    mine.mPackName = "Mine";
    mine.mFactory = false;
    mine.mPlaylistPreset = 0;
    // Does what the popup's Ok would do, without going through its fields. The file lands under
    // the presets root in product, "User", pack and name.
    PluginMessageLoop::GetInstance().RunLocked([&] { mToolbar->PopupSaveOk(mine, false); });
    const fs::path file = fs::path(OnMessageThread([&] { return presets.GetPresetsRoot(); })) / "Corvane DORER" /
                          "User" / "Mine" / "Shortcut Save";
    ASSERT_TRUE(fs::exists(file)) << file;
    ASSERT_EQ(OnMessageThread([&] { return presets.GetEditedIdentity().mName; }), "Shortcut Save");
    // The file is deleted while the preset stays the edited one. From here on its existence shows
    // whether a later press has written it.
    fs::remove_all(file);

    // Shift: the pop-up, nothing written behind the user's back.
    press(kCtrl | kAlt | kShift);
    ASSERT_TRUE(popupOpen()) << "Ctrl+Alt+Shift+S always asks";
    EXPECT_EQ(nameShown(), "Shortcut Save");
    EXPECT_FALSE(fs::exists(file)) << "Shift saved without asking";
    PluginMessageLoop::GetInstance().RunLocked([&] { popup->Hide(); });

    // A confirmation on screen: no save starts under it.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // Any text does for the confirmation; that it is on screen is what has to hold the save
        // back. It is hidden again so that the last press can go through.
        Popup()->Reset();
        Popup()->SetTitle("Overwrite existing file ?");
        Popup()->Show();
    });
    ASSERT_TRUE(OnMessageThread([&] { return Popup()->isShowing(); }));
    press(kCtrl | kAlt);
    EXPECT_FALSE(popupOpen());
    EXPECT_FALSE(fs::exists(file)) << "saved under the confirmation";
    PluginMessageLoop::GetInstance().RunLocked([&] { Popup()->Hide(); });

    // Without Shift the user's preset is saved in place.
    press(kCtrl | kAlt);
    EXPECT_FALSE(popupOpen());
    // The same keys that were blocked a moment ago now write the file without opening the popup,
    // so the difference is the confirmation and nothing else.
    EXPECT_TRUE(fs::exists(file)) << "Ctrl+Alt+S saves the user's preset in place";
    EXPECT_EQ(view.removed(), kResultOk);
}

TEST_F(ComputerKeyboardTest, UndoAndRedoShowTheTransactionsNameOnTheMessageDisplay)
{
    RidedBaseView& view = OpenView();
    Veloran::WrapperLib::UndoSystem* undo = mComponent->GetUndoSystem();
    ASSERT_NE(undo, nullptr);
    // Longer than the message display takes, to see how the name is cut: 200 letters come out as
    // 146 followed by three dots.
    const std::string longName(200, 'n');
    // The history may already hold steps, so all positions are compared with this one.
    const int base = OnMessageThread([&] { return undo->GetCurrentIndex(); });
    for (const std::string& name : {std::string("Cutoff"), longName})
        // The history records nothing for a while after it was cleared (the
        // preset the component started with): try until it takes the step.
        ASSERT_TRUE(WaitFor([&] {
            // The condition does the work as well as the check: each round offers one transaction
            // and succeeds when the index has moved. A refused one leaves the index alone, so
            // exactly one step per name is recorded.
            return OnMessageThread([&] {
                const int before = undo->GetCurrentIndex();
                undo->BeginTransaction(name, false);
                undo->AddLambdaChange([] { return true; }, [] { return true; }, name);
                undo->EndTransaction(false);
                return undo->GetCurrentIndex() > before;
            });
        }));
    ASSERT_EQ(OnMessageThread([&] { return undo->GetCurrentIndex(); }), base + 2);
    const auto shown = [&] {
        return OnMessageThread([&] {
            auto* messages = dynamic_cast<Veloran::JuceVeloranLib::MessageManager*>(
                Inside(dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost())).GetBuilder()->GetMessageManager());
            return messages != nullptr ? messages->GetNotificationArea().GetText() : std::string("no message display");
        });
    };
    // Scan code 0 belongs to none of the note keys used here; Ctrl+Z is recognised by its key code
    // and modifier. The long name was added last, so it is undone first.
    EXPECT_TRUE(Press(view, 0, 'z', juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(shown(), "\"" + std::string(146, 'n') + "...\" Undone !");
    EXPECT_TRUE(Press(view, 0, 'z', juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(shown(), "\"Cutoff\" Undone !");
    // Two undos lead back to where the test began. The first redo then brings "Cutoff" back, the
    // second, with Ctrl+Shift+Z, the long name, and the index is at base + 2 again.
    EXPECT_EQ(OnMessageThread([&] { return undo->GetCurrentIndex(); }), base);
    EXPECT_TRUE(Press(view, 0, 'y', juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(shown(), "\"Cutoff\" Redone !");
    EXPECT_TRUE(Press(view, 0, 'z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(shown(), "\"" + std::string(146, 'n') + "...\" Redone !");
    EXPECT_EQ(OnMessageThread([&] { return undo->GetCurrentIndex(); }), base + 2);
}

// ---- The GUI's mini presets ---------------------------------------------------------------------------------

TEST_F(EditorServicesTest, TheGuisMiniPresetsComeBackThroughThePluginsControllers)
{
    OpenView();
    const Veloran::WrapperLib::ParamId level = ParamIdOf("Level");
    const Veloran::WrapperLib::ParamId pan = ParamIdOf("Pan");
    const fs::path file = mGuiFile.parent_path() / "tone_mini_preset.xml";
    // A file from an earlier run must not be what the load below reads.
    fs::remove(file);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        auto& editor = dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost());
        auto* manager = dynamic_cast<Veloran::JuceVeloranLib::MiniPresetManager*>(
            Inside(editor).GetBuilder()->FindAction("Tone Presets"));
        ASSERT_NE(manager, nullptr);
        // The plug-in's controllers answer the manager's questions.
        auto& controller = manager->GetParameterController(level);
        // Compared with the component's own description instead of a fixed value, so the test
        // holds whichever way the parameter is defined.
        EXPECT_EQ(controller.IsResettable(), mComponent->GetParamDescriptor(level).mResetable);
        EXPECT_FALSE(controller.IsAudioSamplePath());
        // The folder sample paths are kept under is the samples manager's.
        auto* record = mComponent->GetSlotRecord(0);
        auto* samples = record != nullptr
                            ? dynamic_cast<Veloran::JuceVeloranLib::ISamplesManager*>(record->mSamplesManager.get())
                            : nullptr;
        // Without a samples manager the folder has to be empty, so the expectation is built to
        // cover both situations.
        EXPECT_EQ(Inside(*manager).GetBaseFolder(), samples != nullptr ? samples->GetSamplesFolder() : std::string());

        // Saves 0.25 and 0.75, moves the parameters to 0.9 and 0.1, and loads. Without the move in
        // between, a load that does nothing would pass. SaveInternal and LoadInternal return 0 on
        // success.
        mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, level,
                                Veloran::WrapperLib::ParamValue(0.25f));
        mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, pan,
                                Veloran::WrapperLib::ParamValue(0.75f));
        ASSERT_EQ(manager->SaveInternal(file.string()), 0) << Inside(*manager).GetLastErrorDetail();
        mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, level,
                                Veloran::WrapperLib::ParamValue(0.9f));
        mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, pan, Veloran::WrapperLib::ParamValue(0.1f));
        ASSERT_EQ(manager->LoadInternal(file.string()), 0) << Inside(*manager).GetLastErrorDetail();
    });
    // The values have been through a text file, so a small tolerance is allowed for the conversion
    // to digits and back.
    EXPECT_NEAR(ParamValue(level), 0.25f, 1e-5f);
    EXPECT_NEAR(ParamValue(pan), 0.75f, 1e-5f);
    fs::remove(file);
}

// ---- The tooltip when the editor loses the focus ----------------------------------------------------------

// The standalone host's request: the first-start popup takes the keyboard
// focus when it shows, and nothing moves while it is hidden.
TEST_F(EditorServicesTest, TheFirstStartPopupTakesTheFocusWhenTheStandaloneHostAsks)
{
    std::string gui = TestGui();
    const std::string popup = R"(    <message-popup title="First Start MessagePopup" x="50" y="50" w="300" h="150">
      <label title="First Start MessagePopup Title" x="0" y="0" w="300" h="30"/>
      <label title="First Start MessagePopup Message" x="10" y="40" w="280" h="50"/>
      <button title="First Start MessagePopup Buttons 1" x="210" y="110" w="80" h="30"/>
    </message-popup>
)";
    // Inserted as the last children of the components block, before the GUI is built. The label
    // and button titles start with the popup's own title, as those of the other message popup do.
    gui.insert(gui.find("  </components>"), popup);
    std::ofstream(mGuiFile) << gui;
    Veloran::HostKit::X11HostWindow window(400, 320);
    ASSERT_TRUE(window.IsOpen()) << "run under xvfb-run";
    RidedBaseView* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenFocused(window, opened, true));
    RidedBaseView& view = *opened;
    juce::Component* first = OnMessageThread([&] {
        return static_cast<juce::Component*>(Inside(dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost()))
                                                 .GetBuilder()
                                                 ->FindComponent("First Start MessagePopup"));
    });
    ASSERT_NE(first, nullptr);
    // Hidden comes first: once the popup has had the focus, the hidden case could no longer show
    // that the request alone moves nothing.
    for (const bool shown : {false, true})
    {
        const bool focused = OnMessageThread([&] {
            // JUCE gives the focus only to components that want it, so the popup is told to.
            // hasKeyboardFocus(false) then asks about the popup itself and not about a child in
            // it.
            first->setWantsKeyboardFocus(true);
            first->setVisible(shown);
            mComponent->OnStandaloneHostMessage(Veloran::JuceVeloranLib::kStandaloneFocusFirstStartPopup, nullptr);
            return first->hasKeyboardFocus(false);
        });
        EXPECT_EQ(focused, shown) << (shown ? "shown" : "hidden");
    }
    EXPECT_EQ(view.removed(), kResultOk);
}

TEST_F(EditorServicesTest, TheTooltipGoesWhenTheEditorLosesTheKeyboardFocus)
{
    Veloran::HostKit::X11HostWindow window(400, 320);
    // The second window exists only to take the focus away. Both must be open before the test can
    // move the focus between them.
    Veloran::HostKit::X11HostWindow other(100, 100);
    ASSERT_TRUE(window.IsOpen() && other.IsOpen()) << "run under xvfb-run";
    RidedBaseView* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenFocused(window, opened));
    RidedBaseView& view = *opened;
    ASSERT_TRUE(WaitFor([&] { return Inside(view).IsEditorFocused(); })) << "the view sees its focus";

    // The pointer over a label shows its tooltip on the message display (a
    // control with parameters leaves its help to the parameter help).
    auto* tooltips = OnMessageThread([&] {
        return Inside(dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost()))
            .GetBuilder()
            ->GetSharedObject<Veloran::JuceVeloranLib::TextTooltipManager>(
                Veloran::JuceVeloranLib::kTextTooltipManagerKey);
    });
    ASSERT_NE(tooltips, nullptr);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        auto* tab = Root().FindChild("Bars Help", true);
        ASSERT_NE(tab, nullptr);
        // An event made by hand at (5, 5) inside the label, given straight to the tooltip manager.
        // The real pointer does not move, so where it happens to be does not matter.
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, {},
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, tab, tab,
                                     juce::Time::getCurrentTime(), {5.0f, 5.0f}, juce::Time::getCurrentTime(), 0,
                                     false);
        tooltips->OnMouseEnter(tab, event);
        EXPECT_EQ(Inside<Veloran::JuceVeloranLib::TooltipManagerBase>(*tooltips).GetCurrent(), tab);
    });

    // Another window takes the focus: the tooltip goes with it. The editor
    // has stopped asking for the focus by then (it would take it back).
    ASSERT_TRUE(WaitFor([&] {
        // Checked before the focus is handed over: while this timer runs, the editor could take
        // the focus back and the tooltip would have no reason to go.
        return !OnMessageThread([&] {
            return mComponent->GetMessageListener()->isTimerRunning(
                Veloran::WrapperLib::BaseControllerMessageListener::kTimerKeyboardFocus);
        });
    }));
    ASSERT_TRUE(GiveXFocus(other, other.Handle(), kPollMs));
    EXPECT_TRUE(WaitFor([&] { return !Inside(view).IsEditorFocused(); }));
    EXPECT_TRUE(WaitFor([&] {
        return OnMessageThread(
            [&] { return Inside<Veloran::JuceVeloranLib::TooltipManagerBase>(*tooltips).GetCurrent() == nullptr; });
    })) << "the tooltip is hidden";
    EXPECT_EQ(view.removed(), kResultOk);
}

// ---- The views of the further instrument slots ------------------------------------------------------------

namespace
{
using Veloran::Inside;
using Veloran::WrapperLib::kReservedInternalGUIVisible;

// The lines the logger writes meanwhile.
class SlotLogLines final : public CLog::Output
{
public:
    // Listens from construction to destruction, so a test creates it just before the part whose
    // messages it wants and does not see older ones. The destructor signs off, and the logger
    // keeps no pointer to a destroyed object.
    SlotLogLines() { CSingleton<CLog>::GetInstance()->SetOutput(this); }
    ~SlotLogLines() override { CSingleton<CLog>::GetInstance()->ReleaseOutput(this); }
    SlotLogLines(const SlotLogLines&) = delete;
    SlotLogLines& operator=(const SlotLogLines&) = delete;
    void Receive(const std::string& line) override
    {
        // Lines may be written from any thread that logs while the test's thread searches, so both
        // sides take the same lock.
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(line);
    }
    bool Has(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return std::any_of(mLines.begin(), mLines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

private:
    std::mutex mMutex;
    std::vector<std::string> mLines;
};
} // namespace

// The main GUI has the places of slot 1's view; slot 1 holds the product's
// own instrument with its parameters, and the instruments' GUI files (and the
// side panel) are in the resource folder.
class SlotViewsTest : public EditorServicesTest
{
protected:
    // Copied into the product's resource folder for each test and removed afterwards, so that the
    // instrument names used below can be resolved to GUI files. A new fixture file has to be added
    // here to be both copied and removed.
    static constexpr const char* kFiles[] = {"slotviews_gui.xml", "SlotFixture_gui.xml", "WideToolbar_gui.xml",
                                             "BuildSidePanel_gui.xml"};
    void SetUp() override
    {
        EditorServicesTest::SetUp();
        // A fatal failure in the base class returns to this function and does not stop it. Going
        // on would use a component that did not start.
        if (HasFatalFailure())
            return;
        const fs::path content = Veloran::WrapperLib::Testing::ProductContent::Folder();
        for (const char* file : kFiles)
            fs::copy_file(fs::path(TEST_DATA_DIR) / file, content / file, fs::copy_options::overwrite_existing);
        // Changes the path after Start has written its own GUI file, and before anything is
        // opened, so Editor() points the component at the slot GUI.
        mGuiFile = content / "slotviews_gui.xml";
        PluginMessageLoop::GetInstance().RunLocked([&] {
            // Slot 1 gets the same instrument as slot 0, so parameter names resolve the same way
            // in both. The id has to be set before CreateSlotParameters, which makes the
            // parameters for the instrument the slot holds.
            Inside(*mComponent).SetSlotInstrumentId(1, mComponent->GetSlotInstrumentId(0));
            ASSERT_TRUE(mComponent->CreateSlotParameters(1));
            ASSERT_TRUE(mComponent->HasReservedInternalParam(kReservedInternalGUIVisible, 1));
        });
    }
    void TearDown() override
    {
        // The component goes first, so no open editor still uses the files when they are deleted.
        // A file that is already missing is ignored.
        EditorServicesTest::TearDown();
        std::error_code ignored;
        for (const char* file : kFiles)
            fs::remove(Veloran::WrapperLib::Testing::ProductContent::Folder() / file, ignored);
    }
    PluginEditor& Gui() { return dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost()); }
    float SlotGuiVisible()
    {
        return OnMessageThread([&] {
            return mComponent->GetReservedInternalParamInterface(kReservedInternalGUIVisible, 1).GetValue().GetFloat();
        });
    }
    UI::SmartComponent* InRoot(const std::string& name) { return Root().FindChild(name, true); }
    // The usage events of the session with that category, event and content.
    int StatsEvents(const std::string& category, const std::string& event, const std::string& content)
    {
        // Works on a copy of the record taken on the message thread. Entries without the expected
        // keys are skipped through the defaults, since events of other kinds lie in the same list.
        const nlohmann::json stats =
            OnMessageThread([&] { return Inside(*mComponent->GetPresetManager()).GetStatsRecord(); });
        int count = 0;
        if (stats.contains("Events"))
            for (const nlohmann::json& item : stats["Events"])
                if (item.value("Category", "") == category && item.value("Event", "") == event &&
                    item.contains("content") && item["content"] == content)
                    ++count;
        return count;
    }
};

TEST_F(SlotViewsTest, TheEditorOpensTheSidePanelOfTheInstrumentInASlot)
{
    // The component's first view is of the product's own GUI, which has no place for slot 1.
    Editor();
    // The product's own view may already have been counted, so the test compares with this number
    // and expects exactly one more.
    const int opened = StatsEvents("GUI", "Open Instrument", "Corvane DORER");
    OpenView();
    PluginMessageLoop::GetInstance().RunLocked([&] {
        Veloran::WrapperLib::RidedUIBuilder* builder = Gui().GetSlotBuilder(1);
        ASSERT_NE(builder, nullptr) << "slot 1 holds an instrument: its light view is built";
        EXPECT_NE(builder->FindComponent("Side Panel Title"), nullptr);
        UI::SmartComponent* view = InRoot("Slot 1 View");
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->GetSmartChildCount(), 1u);
        EXPECT_EQ(view->GetSmartChild(0)->GetName(), "Slot 1 View Comp");
        // The panel fills the place it is put into: the place measures 400x180, and the view
        // starts at its corner.
        EXPECT_EQ(view->GetSmartChild(0)->getBounds(), juce::Rectangle<int>(0, 0, 400, 180));
        EXPECT_TRUE(Inside<UI::UIBuilderBase>(*builder).IsHosted());
        // A side panel merges no toolbar and does not show the slot.
        EXPECT_EQ(InRoot("Slot 1 Toolbar_Specific")->GetSmartChildCount(), 0u);
        EXPECT_FALSE(mComponent->IsSlotGuiVisible(1));
        EXPECT_FALSE(mComponent->IsAnythingLoading()) << "the building mark is cleared";
        EXPECT_EQ(Gui().GetSlotBuilder(2), nullptr) << "slot 2 holds nothing";
        // Slot 0 is the main GUI and not a view inside it, and a slot without an instrument has
        // nothing to show. That leaves slot 1 as the one that can be built here.
        EXPECT_FALSE(mComponent->CanBuildSlotGui(0));
        EXPECT_TRUE(mComponent->CanBuildSlotGui(1));
        EXPECT_FALSE(mComponent->CanBuildSlotGui(2));
        EXPECT_FALSE(mComponent->CanBuildSlotGui(3));
    });
    EXPECT_EQ(SlotGuiVisible(), 0.0f);
    EXPECT_EQ(StatsEvents("GUI", "Open Instrument", "Corvane DORER"), opened + 1);
}

// Building the GUI loads the store content, which tells the root which
// further slots hold an instrument (also without a store).
TEST_F(SlotViewsTest, TheBuiltGuiKnowsWhichSlotsHoldAnInstrument)
{
    OpenView();
    // SetUp has put an instrument into slot 1 and left slot 2 empty, so one answer of each kind is
    // checked.
    EXPECT_TRUE(OnMessageThread([&] { return Inside(Root()).IsSlotAvailable(1); }));
    EXPECT_FALSE(OnMessageThread([&] { return Inside(Root()).IsSlotAvailable(2); }));
}

// The editor's visibility reaches the "GUI Visible" of the part being edited
// when that part holds an instrument.
TEST_F(SlotViewsTest, TheEditedPartsGuiVisibleFollowsTheEditor)
{
    // Slot 2 holds nothing; part 0 is the whole preset.
    const struct
    {
        std::int32_t mPart;
        bool mVisible;
        bool mFollows;
    } cases[] = {{0, true, false}, {1, true, true}, {1, false, true}, {2, true, false}};
    for (const auto& c : cases)
    {
        // The parameter is first set to the opposite of what the editor is about to report. Then a
        // change means that it followed: for {1, false} it goes from 1 to 0, while for {0, true}
        // it starts at 0 and has to stay there.
        const float before = c.mVisible ? 0.0f : 1.0f;
        PluginMessageLoop::GetInstance().RunLocked([&] {
            const auto& param = mComponent->GetReservedInternalParamInterface(kReservedInternalGUIVisible, 1);
            mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, param.GetId(),
                                    Veloran::WrapperLib::ParamValue(before));
            mComponent->GetPresetManager()->SetCurrentSlot(c.mPart);
            mComponent->SetGuiVisible(c.mVisible);
        });
        EXPECT_EQ(SlotGuiVisible(), c.mFollows ? 1.0f - before : before) << c.mPart << " " << c.mVisible;
    }
    // The part being edited goes back to the whole preset, so the teardown does not run with an
    // empty slot selected.
    PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->GetPresetManager()->SetCurrentSlot(0); });
}

TEST_F(SlotViewsTest, ASlotsViewTakesItsPlacesInTheMainGuiAndGivesThemBackWhenItCloses)
{
    using Veloran::JuceVeloranLib::Button;
    OpenView();
    const juce::Colour first(0xFF2E7D32u);
    const juce::Colour second(0xFFE0A030u);
    // The count before the slot's view exists. It has to be one higher while the view is open and
    // back to this number after it closes.
    const std::size_t rootConnections =
        OnMessageThread([&] { return Veloran::JuceVeloranLib::DeclarativeUI::ConnectionsOf(Root()).size(); });
    // Both are safe pointers, so that after the close the test can ask whether the components are
    // really deleted and not just taken out of the GUI.
    juce::Component::SafePointer<UI::SmartComponent> label;
    juce::Component::SafePointer<UI::SmartComponent> messages;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        ASSERT_TRUE(mComponent->BuildSlotView(1, "SlotFixture", false, false));
        Veloran::WrapperLib::RidedUIBuilder* builder = Gui().GetSlotBuilder(1);
        ASSERT_NE(builder, nullptr);
        EXPECT_EQ(&mComponent->GetUIBuilder(1),
                  static_cast<Veloran::JuceVeloranLib::DeclarativeUI::IParameterControllerGenerator*>(builder));
        EXPECT_EQ(builder->FindComponent("Side Panel Title"), nullptr) << "the side panel went first";
        EXPECT_FALSE(mComponent->IsAnythingLoading());
        EXPECT_TRUE(mComponent->IsSlotGuiVisible(1));

        // The view fills its place; its widgets are bound to slot 1's parameters.
        UI::SmartComponent* view = InRoot("Slot 1 View");
        ASSERT_EQ(view->GetSmartChildCount(), 1u);
        EXPECT_EQ(view->GetSmartChild(0)->getBounds(), juce::Rectangle<int>(0, 0, 400, 180));
        auto* bar = dynamic_cast<UI::IViewControlled*>(builder->FindComponent("Slot Cutoff Bar"));
        ASSERT_NE(bar, nullptr);
        ASSERT_FALSE(bar->GetParams().empty());
        // Parameters of slot 1 are those of slot 0 shifted by 1000000. A widget that kept the
        // plain id would move the main instrument instead of the one in the slot.
        EXPECT_EQ(bar->GetParams()[0]->mParamId, 1000000u + ParamIdOf("Filter Cutoff"));

        // The top toolbar: as wide as its buttons reach, at the right of its place, centred, in the slot's colours.
        UI::SmartComponent* toolbar = InRoot("Slot 1 Toolbar_Specific")->FindChild("Toolbar_Specific", false);
        ASSERT_NE(toolbar, nullptr);
        // The place is 280 wide and the toolbar 100, with a quarter of its height of 24 as the
        // margin: 280 - 100 - 6 puts it at x = 174.
        EXPECT_EQ(toolbar->getBounds(), juce::Rectangle<int>(280 - 100 - 24 / 4, 4, 100, 24));
        EXPECT_TRUE(toolbar->isVisible());
        for (const char* name : {"Slot Tool A", "Slot Tool B"})
        {
            auto* tool = dynamic_cast<Button*>(toolbar->FindChild(name, false));
            ASSERT_NE(tool, nullptr) << name;
            EXPECT_EQ(tool->mTextColour, second) << name;
        }
        auto* close = dynamic_cast<Button*>(InRoot("Close Instrument View 1"));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->mBackgroundColour, first);
        EXPECT_EQ(close->mBackgroundColourActive, first);
        EXPECT_EQ(close->GetHoverColour(), first);
        EXPECT_EQ(close->mTextColour, second);

        // The bottom toolbar at the left of its place, the slot's message area beside the editor's.
        UI::SmartComponent* bottom =
            InRoot("Slot 1 Toolbar_bottom_Specific")->FindChild("Toolbar_bottom_Specific", false);
        ASSERT_NE(bottom, nullptr);
        EXPECT_EQ(bottom->getPosition(), juce::Point<int>(0, 4));
        messages = InRoot("Toolbar_bottom_BG")->FindChild("Message Manager", false);
        EXPECT_NE(messages.getComponent(), nullptr);

        // The settings panel fills the slot's settings place, which takes its height.
        UI::SmartComponent* settings = InRoot("Settings Slot 1 Content");
        ASSERT_EQ(settings->GetSmartChildCount(), 1u);
        EXPECT_EQ(settings->GetSmartChild(0)->GetName(), "settingsPanel");
        EXPECT_EQ(settings->GetSmartChild(0)->getBounds(), juce::Rectangle<int>(0, 0, 400, 60));
        // The place has taken the panel's height of 60, so the settings page can be laid out round
        // it.
        EXPECT_EQ(settings->getHeight(), 60);

        // "View Component" of the slot's GUI is the editor's root.
        label = builder->FindComponent("Slot Status");
        ASSERT_NE(label.getComponent(), nullptr);
        // One connection more than before the build: the slot's status label listens to the root's
        // signal, and emitting it by hand shows that the text arrives.
        EXPECT_EQ(Veloran::JuceVeloranLib::DeclarativeUI::ConnectionsOf(Root()).size(), rootConnections + 1);
        Root().EmitSlotLoaded();
        EXPECT_EQ(label->GetText(), "Loaded");
    });
    EXPECT_EQ(SlotGuiVisible(), 1.0f);
    EXPECT_EQ(StatsEvents("GUI", "Open Instrument", "SlotFixture"), 1);

    PluginMessageLoop::GetInstance().RunLocked([&] {
        mComponent->CloseSlotView(1, true);
        EXPECT_EQ(Gui().GetSlotBuilder(1), nullptr);
        EXPECT_EQ(label.getComponent(), nullptr) << "the slot's view went";
        EXPECT_EQ(messages.getComponent(), nullptr) << "its message area went with it";
        for (const char* place :
             {"Slot 1 View", "Slot 1 Toolbar_Specific", "Slot 1 Toolbar_bottom_Specific", "Settings Slot 1 Content"})
            EXPECT_EQ(InRoot(place)->GetSmartChildCount(), 0u) << place;
        EXPECT_EQ(InRoot("Toolbar_bottom_BG")->FindChild("Message Manager", false), nullptr);
        EXPECT_EQ(Veloran::JuceVeloranLib::DeclarativeUI::ConnectionsOf(Root()).size(), rootConnections)
            << "the root keeps no connection to the slot";
        // Emits once more after the close. A connection left behind would now call into the
        // deleted label.
        Root().EmitSlotLoaded();
        EXPECT_FALSE(mComponent->IsSlotGuiVisible(1));
        try
        {
            // Asking for a builder that does not exist throws instead of returning a reference to
            // nothing. ADD_FAILURE catches the case in which the call returns all the same.
            mComponent->GetUIBuilder(1);
            ADD_FAILURE() << "a slot without a builder has none to give";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(error.what(), "No UI builder available for this slot idx: 1");
        }
    });
    EXPECT_EQ(SlotGuiVisible(), 0.0f);
}

TEST_F(SlotViewsTest, ASlotWhoseInstrumentChangedIsRebuiltAndTheEditorToldHowItWent)
{
    RidedBaseView& view = OpenView();
    SlotLogLines log;
    // Plain pointers into the main GUI. They hold as long as that GUI does, so they are not used
    // again after the rebuild at the end of the test.
    UI::SmartComponent* status = nullptr;
    UI::SmartComponent* splash = nullptr;
    std::uint32_t own = 0;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        status = InRoot("Slot Load Status");
        splash = InRoot("Slot Splash");
        own = mComponent->GetSlotInstrumentId(0);
    });
    ASSERT_NE(status, nullptr);
    ASSERT_NE(splash, nullptr);
    // The label shows how a load went, and the build runs later on the message thread, so each
    // outcome is waited for by its text.
    const auto statusBecomes = [&](const std::string& text) {
        return WaitFor([&] { return OnMessageThread([&] { return status->GetText() == text; }); });
    };
    // The view is built once the desktop has settled after the close, not
    // inside the call; the splash shows meanwhile.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        mComponent->RebuildSlotGui(1);
        EXPECT_TRUE(mComponent->IsSlotViewBuildPending(1));
        EXPECT_EQ(splash->GetText(), "images/instrument_splash/Corvane DORER.jpg");
        EXPECT_EQ(status->GetText(), "Waiting");
    });
    // The product's own GUI has no slot toolbar: its view cannot be built.
    // The splash is cleared again.
    ASSERT_TRUE(statusBecomes("Invalid"));
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_FALSE(mComponent->IsSlotViewBuildPending(1));
        EXPECT_EQ(splash->GetText(), "");
        EXPECT_FALSE(Inside(Root()).IsSlotGuiActivated(1));
        EXPECT_EQ(Gui().GetSlotBuilder(1), nullptr);
        // An emptied slot has no view to activate.
        Inside(*mComponent).SetSlotInstrumentId(1, 0);
        mComponent->RebuildSlotGui(1);
    });
    ASSERT_TRUE(statusBecomes("Not Activated"));
    // The preset manager's part selection takes the same road.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // The instrument is put back before the slot is selected, so the selection finds something
        // to build and fails on the GUI file again.
        Inside(*mComponent).SetSlotInstrumentId(1, own);
        mComponent->GetPresetManager()->SetCurrentSlot(1);
    });
    ASSERT_TRUE(statusBecomes("Invalid"));
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // Slot 0 is the main GUI itself.
        status->SetText("Waiting");
        mComponent->RebuildSlotGui(0);
        EXPECT_FALSE(mComponent->IsSlotViewBuildPending(0));
        EXPECT_EQ(status->GetText(), "Waiting");
        // A GUI rebuilt while a slot waits for its view takes the wait along.
        mComponent->RebuildSlotGui(1);
        EXPECT_TRUE(mComponent->IsSlotViewBuildPending(1));
    });
    // The wait belongs to the GUI that is being replaced. If it survived, the build would later
    // start against a main GUI that has just been made anew.
    EXPECT_TRUE(OnMessageThread([&] { return view.Rebuild(); }));
    EXPECT_FALSE(OnMessageThread([&] { return mComponent->IsSlotViewBuildPending(1); }));
    EXPECT_TRUE(log.Has("Building gui failed for Corvane DORER"));
}

namespace
{
std::string FileText(const fs::path& path)
{
    // Binary mode keeps the bytes as they are, which matters where the text is written back later.
    // A file that cannot be opened gives an empty string.
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The names the part-name display showed, each time it appeared.
class ShownNames final : public juce::ComponentListener
{
public:
    // Registers with the label and signs off in the destructor, so the object has to be destroyed
    // while the label still exists.
    explicit ShownNames(juce::Label& display) : mDisplay(display) { mDisplay.addComponentListener(this); }
    ~ShownNames() override { mDisplay.removeComponentListener(this); }
    void componentVisibilityChanged(juce::Component& component) override
    {
        // Becoming hidden raises the same callback and is ignored. The text is read at the moment
        // the label appears, so each entry is a name that was really shown.
        if (component.isVisible())
            mNames.push_back(mDisplay.getText().toStdString());
    }
    std::vector<std::string> mNames;

private:
    juce::Label& mDisplay;
};
} // namespace

// With the sound-design window of the preset toolbar open, rebuilding a
// slot's view tells it the slot, shows the part's name while the view is
// built and records whether it could be.
TEST_F(SlotViewsTest, ASlotRebuildTellsTheSoundDesignWindowTheSlotThePartAndHowItWent)
{
    using Veloran::JuceVeloranLib::SoundDesignManager::SoundDesignerWindow;
    const fs::path content = Veloran::WrapperLib::Testing::ProductContent::Folder();
    // The main GUI with a preset toolbar.
    std::string gui = FileText(mGuiFile);
    const std::string font = R"( font="Inter-Regular.ttf" fontsize="13")";
    std::string toolbar = R"(<browser_toolbar_preset title="Preset Toolbar" x="0" y="0" w="200" h="30">)";
    // These are the buttons the test gives the preset toolbar. They overlap on purpose of brevity:
    // position does not matter here, since none of them is clicked.
    for (const char* button : {"Toolbar_Preset_Preset", "Toolbar_Preset_Previous", "Toolbar_Preset_Next",
                               "Toolbar_Preset_Favorite", "Toolbar_Settings_Button"})
        toolbar += std::string(R"(<button title=")") + button + R"(" x="0" y="0" w="30" h="30")" + font + "/>";
    toolbar += "</browser_toolbar_preset>";
    gui.insert(gui.find("</components>"), toolbar);
    std::ofstream(mGuiFile, std::ios::trunc) << gui;
    OpenView();
    // The instrument's own GUI file is given a slot view's places for the
    // second attempt, and given back afterwards.
    const fs::path ownGui = content / "Corvane DORER_gui.xml";
    // Writes the instrument's own GUI file back when the test ends, also when an ASSERT ends it
    // early. The old text is read while this object is made, before the test overwrites the file.
    struct GiveBack
    {
        fs::path mPath;
        std::string mText;
        ~GiveBack() { std::ofstream(mPath, std::ios::binary | std::ios::trunc) << mText; }
    } giveBack{ownGui, FileText(ownGui)};

    SlotLogLines log;
    SoundDesignerWindow* window = nullptr;
    std::vector<std::int32_t> slots;
    std::unique_ptr<ShownNames> shown;
    juce::Label* display = nullptr;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        auto* presetToolbar = dynamic_cast<Veloran::JuceVeloranLib::BrowserToolbarPreset*>(
            mComponent->GetPresetBrowserController()->GetToolbar());
        ASSERT_NE(presetToolbar, nullptr);
        // Before the toolbar has opened its window the editor has none to report. Afterwards both
        // must give the same one, since a rebuild reports to the window through the editor.
        EXPECT_EQ(Gui().GetSoundDesignWindow(), nullptr);
        presetToolbar->OpenSoundDesignWindow();
        window = presetToolbar->GetSoundDesignWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Gui().GetSoundDesignWindow(), window);
        window->mSlotEdited.connect([&slots](std::int32_t slot) { slots.push_back(slot); });
        display = &Veloran::Inside(*window).GetContent().GetPartNameDisplay();
        shown = std::make_unique<ShownNames>(*display);

        // The product's own GUI has no slot toolbar: the view cannot be built.
        mComponent->RebuildSlotGui(1);
        // The window learns the slot inside the call, while the result comes later. The part's
        // name has to be visible in between, which is checked here before the message thread goes
        // on.
        EXPECT_EQ(slots, std::vector<std::int32_t>{1});
        EXPECT_TRUE(display->isVisible()) << "the part's name shows until the view is built";
    });
    ASSERT_NE(window, nullptr);
    using BuildRecord = std::map<std::int32_t, bool>;
    const auto recordBecomes = [&](const BuildRecord& record) {
        return WaitFor(
            [&] { return OnMessageThread([&] { return Veloran::Inside(*window).GetBuildRecord() == record; }); });
    };
    // The whole record is compared, so an entry for another slot would also fail. The first
    // attempt leaves slot 1 as false, and the second replaces that entry with true.
    ASSERT_TRUE(recordBecomes(BuildRecord{{1, false}}));
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_EQ(shown->mNames, std::vector<std::string>{"Corvane DORER"});
        EXPECT_EQ(Veloran::Inside(*window).GetPartName(), "");
        EXPECT_FALSE(display->isVisible());
        EXPECT_EQ(Gui().GetSlotBuilder(1), nullptr);

        // The same instrument gets a GUI file with the places a slot view needs, so the second
        // attempt differs from the first in this file alone and succeeds.
        std::ofstream(ownGui, std::ios::trunc) << FileText(content / "SlotFixture_gui.xml");
        mComponent->RebuildSlotGui(1);
    });
    ASSERT_TRUE(recordBecomes(BuildRecord{{1, true}}));
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_NE(Gui().GetSlotBuilder(1), nullptr);
        EXPECT_EQ(slots, (std::vector<std::int32_t>{1, 1}));
        EXPECT_EQ(shown->mNames, (std::vector<std::string>{"Corvane DORER", "Corvane DORER"}));
        EXPECT_EQ(Veloran::Inside(*window).GetPartName(), "");
        EXPECT_FALSE(display->isVisible());
        // Signs the listener off on the message thread while the window and its label are still
        // there.
        shown.reset();
    });
    EXPECT_TRUE(log.Has("Building gui failed for Corvane DORER"));
}

// The slot's GUI reaches the main GUI's root while it is built (its
// connections are made then); built, its builder names its own view "View
// Component", so what the builder does to every component it knows (a debug
// tool's listener) stays inside the slot.
TEST_F(SlotViewsTest, ABuiltSlotsGuiNamesItsOwnViewTheViewComponent)
{
    OpenView();
    PluginMessageLoop::GetInstance().RunLocked([&] {
        ASSERT_TRUE(mComponent->BuildSlotView(1, "SlotFixture", false, false));
        Veloran::WrapperLib::RidedUIBuilder* builder = Gui().GetSlotBuilder(1);
        ASSERT_NE(builder, nullptr);
        UI::SmartComponent* own = InRoot("Slot 1 View Comp");
        ASSERT_NE(own, nullptr);
        // While the slot is built, this name stands for the main GUI's root, so that the slot's
        // connections can reach it. Afterwards it stands for the slot's own view, which this line
        // checks.
        EXPECT_EQ(builder->FindComponent("View Component"), own);
        UI::SmartComponent* label = builder->FindComponent("Slot Status");
        ASSERT_NE(label, nullptr);
        Root().EmitSlotLoaded();
        EXPECT_EQ(label->GetText(), "Loaded") << "the connection made during the build stays";

        // The watcher is set and taken back within this block, because it lives on the stack and
        // the components would otherwise keep pointing at it.
        ClickCounter watcher;
        builder->SetDebugController(&watcher);
        EXPECT_TRUE(own->IsDebugListened());
        EXPECT_TRUE(label->IsDebugListened());
        EXPECT_FALSE(Root().IsDebugListened()) << "the main GUI's root is not the slot's";
        builder->SetDebugController(nullptr);
        EXPECT_FALSE(own->IsDebugListened());
    });
}

TEST_F(SlotViewsTest, ATopToolbarWiderThanItsPlaceLeavesNoViewOfTheSlot)
{
    OpenView();
    SlotLogLines log;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // The build fails at the toolbar: 300 is wider than the 280 of its place. The checks that
        // follow make sure nothing that was placed before the failure stays behind.
        EXPECT_FALSE(mComponent->BuildSlotView(1, "WideToolbar", false, false));
        EXPECT_EQ(Gui().GetSlotBuilder(1), nullptr);
        EXPECT_EQ(InRoot("Slot 1 View")->GetSmartChildCount(), 0u);
        EXPECT_EQ(InRoot("Slot 1 Toolbar_Specific")->GetSmartChildCount(), 0u);
        EXPECT_FALSE(mComponent->IsSlotGuiVisible(1));
        EXPECT_FALSE(mComponent->IsAnythingLoading()) << "the building mark is cleared on failure too";
    });
    EXPECT_TRUE(log.Has("Error when loading specific toolbar - w:300 must be < 280"));
    EXPECT_EQ(SlotGuiVisible(), 0.0f);
    // An instrument name is one file name of the resource folders.
    EXPECT_FALSE(OnMessageThread([&] { return mComponent->BuildSlotView(1, "../SlotFixture", false, false); }));
    const std::string error = OnMessageThread([&] {
        // The exception is caught on the message thread and handed over as text, so it does not
        // have to cross from one thread to the other.
        try
        {
            mComponent->GetUIBuilder(2);
        }
        catch (const std::runtime_error& e)
        {
            return std::string(e.what());
        }
        return std::string("no error");
    });
    EXPECT_EQ(error, "No UI builder available for this slot idx: 2");
}

// The sibling keys of the product's description reach the builders of its
// parts: the view of the sibling that keeps older widgets, in a further part,
// has a plain placeholder for its preset save popup and leaves the popup's
// children unbuilt; the same view of another instrument builds the popup.
TEST_F(SlotViewsTest, ASiblingsViewInAPartIsBuiltAsTheDescriptionsKeysSay)
{
    const std::pair<std::string, std::string> keys("Arcwave", "Isola");
    EXPECT_EQ(mComponent->GetSiblingProductKeys(), keys);
    const fs::path content = Veloran::WrapperLib::Testing::ProductContent::Folder();
    std::string gui = FileText(fs::path(TEST_DATA_DIR) / "SlotFixture_gui.xml");
    const std::string popup = R"(<preset-save-popup title="Slot Save Popup" x="0" y="0" w="200" h="100">)"
                              R"(<label title="Slot Save Popup Name" x="0" y="0" w="100" h="20"/>)"
                              R"(</preset-save-popup>)";
    const std::string components = "</components>";
    // The popup is added to a copy of the working slot GUI, so it is the one thing that can make
    // the two builds end differently.
    gui.insert(gui.find(components), popup);
    // Both instruments get the very same file. What differs is the name, and "Arcwave" is one of
    // the two keys in the product's description.
    for (const char* name : {"Arcwave", "Glimmer"})
        std::ofstream(content / (std::string(name) + "_gui.xml"), std::ios::trunc) << gui;
    // Deletes the two files when the test ends, also after a failed ASSERT, so that later tests do
    // not find these instruments.
    struct Remove
    {
        fs::path mFolder;
        ~Remove()
        {
            std::error_code ignored;
            for (const char* name : {"Arcwave", "Glimmer"})
                fs::remove(mFolder / (std::string(name) + "_gui.xml"), ignored);
        }
    } remove{content};
    OpenView();
    const struct
    {
        const char* mInstrument;
        bool mPlaceholder;
    } cases[] = {{"Arcwave", true}, {"Glimmer", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mInstrument);
        PluginMessageLoop::GetInstance().RunLocked([&] {
            const bool built = mComponent->BuildSlotView(1, c.mInstrument, false, false);
            Veloran::WrapperLib::RidedUIBuilder* builder = Gui().GetSlotBuilder(1);
            // The ordinary popup insists on children that this file does not have, so a refused
            // build proves that a real popup was tried. There is no view to close in this case.
            if (!c.mPlaceholder)
            {
                // The popup itself wants its own children: without them the view is refused.
                EXPECT_FALSE(built);
                return;
            }
            ASSERT_TRUE(built);
            ASSERT_NE(builder, nullptr);
            UI::SmartComponent* shown = builder->FindComponent("Slot Save Popup");
            ASSERT_NE(shown, nullptr);
            // The title is found, but the component behind it is a plain one. Its child is neither
            // attached to it nor known to the builder, so it has not been built at all.
            EXPECT_EQ(dynamic_cast<Veloran::JuceVeloranLib::PresetSavePopup*>(shown), nullptr);
            EXPECT_EQ(shown->GetSmartChildCount(), 0u);
            EXPECT_EQ(builder->FindComponent("Slot Save Popup Name"), nullptr);
            mComponent->CloseSlotView(1, true);
        });
    }
}

TEST_F(SlotViewsTest, ARebuiltGuiClosesTheSlotsViewFirst)
{
    RidedBaseView& view = OpenView();
    juce::Component::SafePointer<UI::SmartComponent> label;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        ASSERT_TRUE(mComponent->BuildSlotView(1, "SlotFixture", false, false));
        // Held as a safe pointer across the rebuild, to see that the slot's own components are
        // deleted together with its view.
        label = Gui().GetSlotBuilder(1)->FindComponent("Slot Status");
    });
    ASSERT_NE(label.getComponent(), nullptr);
    EXPECT_EQ(SlotGuiVisible(), 1.0f);
    EXPECT_TRUE(OnMessageThread([&] { return view.Rebuild(); }));
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_EQ(label.getComponent(), nullptr);
        EXPECT_EQ(Gui().GetSlotBuilder(1), nullptr);
        EXPECT_FALSE(mComponent->IsSlotGuiVisible(1));
        EXPECT_EQ(InRoot("Slot 1 View")->GetSmartChildCount(), 0u);
    });
    EXPECT_EQ(SlotGuiVisible(), 0.0f);
}

// Decoded images that nothing holds any more are freed when a slot's view
// closes and when a GUI is built, full or light, and a slot's view, light or
// not, is built with the builder's flags 2 alone.
TEST_F(SlotViewsTest, ClosingASlotsViewAndBuildingAGuiFreeTheImagesNothingHolds)
{
    RidedBaseView& view = OpenView();
    // Any number no real image is stored under will do; the test finds its image again by it.
    constexpr juce::int64 kHash = 0x5EEDF00DLL;
    // The toolkit's own clock frees unused images too; not during this test.
    juce::ImageCache::setCacheTimeout(3600 * 1000);
    // The timeout is global to the toolkit. 5000 ms is its default, and it comes back however the
    // test ends.
    struct TimeoutRestore
    {
        ~TimeoutRestore() { juce::ImageCache::setCacheTimeout(5000); }
    } restore;
    // Puts a small image in the cache that nobody else refers to. Looking it up makes a temporary
    // reference that is gone when the function returns, so the cache is the only holder again.
    const auto unheld = [&] {
        juce::ImageCache::addImageToCache(juce::Image(juce::Image::ARGB, 3, 3, true), kHash);
        return juce::ImageCache::getFromHashCode(kHash).isValid();
    };
    const auto stillCached = [&] { return juce::ImageCache::getFromHashCode(kHash).isValid(); };
    PluginMessageLoop::GetInstance().RunLocked([&] {
        ASSERT_TRUE(mComponent->BuildSlotView(1, "SlotFixture", false, false));
        ASSERT_TRUE(unheld());
        mComponent->CloseSlotView(1, true);
        EXPECT_FALSE(stillCached()) << "a slot's view closed";

        // A new image for every step: the step before has just freed the last one, and without a
        // new one each later check would pass by itself.
        ASSERT_TRUE(unheld());
        EXPECT_TRUE(view.Rebuild());
        EXPECT_FALSE(stillCached()) << "a full build";

        ASSERT_TRUE(unheld());
        EXPECT_TRUE(mComponent->BuildLightGui(1));
        ASSERT_NE(Gui().GetSlotBuilder(1), nullptr);
        EXPECT_EQ(Gui().GetSlotBuilder(1)->GetFlags(), 2u) << "a light slot view";
        EXPECT_FALSE(stillCached()) << "a light build";
    });
}

// No build forgets the image cache: a build of the editor or of a slot's view
// shares the images already decoded (another instance's editor does the same).
// The cache goes with the last editor, so the next editor reads changed files.
TEST_F(SlotViewsTest, BuildsKeepTheImageCacheAndTheLastEditorTakesItAlong)
{
    // A pointer and not a reference, because the view is released further down and a second one
    // takes its place.
    RidedBaseView* view = &OpenView();
    const fs::path file = Veloran::WrapperLib::Testing::ProductContent::Folder() /
                          ("image_cache_probe_" + std::to_string(::getpid()) + ".png");
    struct Remove
    {
        fs::path mFile;
        ~Remove()
        {
            std::error_code ignored;
            fs::remove(mFile, ignored);
        }
    } remove{file};
    // Writes a picture of the given width, which the test then uses to tell the versions apart.
    // The stream opens an existing file at its end, so it is set back and truncated; otherwise the
    // new picture would be appended to the old one.
    const auto write = [&](int width) {
        juce::Image image(juce::Image::ARGB, width, 2, true);
        juce::FileOutputStream stream{juce::File(juce::String(file.string()))};
        stream.setPosition(0);
        stream.truncate();
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
    };
    const std::string name = file.filename().string();
    const auto images = [] { return CSingleton<Veloran::JuceVeloranLib::VeloranImageManager>::GetInstance(); };
    // Loads the file only if the manager does not have the image yet. The width therefore tells
    // where it came from: 3 is the picture decoded earlier, 5 the one now on disk.
    const auto shownWidth = [&] {
        if (!images()->FindImage(name).isValid())
            images()->ReloadImage(name);
        return images()->FindImage(name).getWidth();
    };
    const struct
    {
        const char* build;
        std::function<bool()> run;
    } cases[] = {
        {"the editor", [&] { return view->Rebuild(); }},
        {"a slot's view",
         [&] {
             const bool built = mComponent->BuildSlotView(1, "SlotFixture", false, false);
             mComponent->CloseSlotView(1, true);
             return built;
         }},
        {"a light slot view", [&] { return mComponent->BuildLightGui(1); }},
    };
    PluginMessageLoop::GetInstance().RunLocked([&] {
        write(3);
        // Reads the first version into the cache, then the file is changed behind it. As long as
        // the cache lives, the width has to stay 3.
        ASSERT_EQ(shownWidth(), 3);
        write(5);
        for (const auto& test : cases)
        {
            // An unchanged generation says that the cache was not forgotten, and the width says
            // that this very image is still in it. Either one alone could hold for another reason.
            const std::uint64_t generation = images()->GetCacheGeneration();
            ASSERT_TRUE(test.run()) << test.build;
            EXPECT_EQ(images()->GetCacheGeneration(), generation) << test.build;
            EXPECT_EQ(shownWidth(), 3) << test.build << ": the image decoded before";
        }
    });
    // This ends the test's own view; the Editor() call after it then drops the GUI. Both have to
    // go before the image manager can.
    mView->removed();
    EXPECT_EQ(mView->release(), 0u);
    mView = nullptr;
    Editor(); // releases the editor's GUI: the last one of the process
    EXPECT_FALSE(OnMessageThread([] { return CSingleton<Veloran::JuceVeloranLib::VeloranImageManager>::IsCreated(); }))
        << "the cache went with the last editor";
    view = &OpenView();
    ASSERT_TRUE(OnMessageThread([&] { return view->Rebuild(); }));
    // The manager is created anew by the second editor and starts empty, so the file is read again
    // and gives the width of 5.
    EXPECT_EQ(OnMessageThread([&] { return shownWidth(); }), 5) << "the next editor reads the file again";
}

// A hardware display about to show a parameter: the help of the parameter
// under the pointer leaves the editor's message display at once.
TEST_F(EditorServicesTest, TheParameterHelpGoesAtOnceForTheHardwareDisplay)
{
    OpenView();
    PluginMessageLoop::GetInstance().RunLocked([&] {
        PluginEditor& editor = dynamic_cast<PluginEditor&>(*mComponent->GetEditorHost());
        auto* help = Inside(editor).GetBuilder()->GetSharedObject<Veloran::JuceVeloranLib::ParamTooltipManager>(
            Veloran::JuceVeloranLib::kParamTooltipManagerKey);
        ASSERT_NE(help, nullptr);
        // Takes the first component found that is bound to a parameter; which one it is does not
        // matter, as long as it has a parameter help to show.
        UI::SmartComponent* knob = nullptr;
        for (const auto& [name, component] : Inside(editor).GetBuilder()->GetBuildContext().mNamedComponents)
            if (auto* view = dynamic_cast<UI::IViewControlled*>(component);
                view != nullptr && !view->GetParams().empty())
                knob = knob != nullptr ? knob : component;
        ASSERT_NE(knob, nullptr);
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, {},
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, knob, knob,
                                     juce::Time::getCurrentTime(), {5.0f, 5.0f}, juce::Time::getCurrentTime(), 0,
                                     false);
        // Entering the component makes it the current one and starts the timer that refreshes its
        // help. Both are checked first, so that the hide has something to undo.
        help->OnMouseEnter(knob, event);
        ASSERT_EQ(Inside<Veloran::JuceVeloranLib::TooltipManagerBase>(*help).GetCurrent(), knob);
        ASSERT_TRUE(help->isTimerRunning());
        // Clearing the current component would not be enough by itself: a timer still running
        // could show the help again over the hardware's message.
        editor.HideParameterHelp();
        EXPECT_EQ(Inside<Veloran::JuceVeloranLib::TooltipManagerBase>(*help).GetCurrent(), nullptr);
        EXPECT_FALSE(help->isTimerRunning()) << "no refresh brings it back";
    });
}
