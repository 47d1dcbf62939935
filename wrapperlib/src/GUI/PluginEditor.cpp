#include "wrapperlib/src/GUI/PluginEditor.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/DebugTools/DebugController.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"
#include "juceveloranlib/src/graphics/widgets/LocalPresetManager.h"
#include "juceveloranlib/src/graphics/widgets/MiniPresetManager.h"
#include "juceveloranlib/src/widgets/ormandv1/BrowsableVelocityEditor.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/windows/SampleMissingPopup.h"
#include "wrapperlib/src/GUI/HostApplicationDetection.h"
#include "wrapperlib/src/GUI/RidedBaseView.h"
#include "wrapperlib/src/GUI/RidedUIBuilder.h"
#include "wrapperlib/src/GUI/RidedViewComp.h"
#include "wrapperlib/src/GUI/X11Window.h"
#include "wrapperlib/src/Remote/Editor/RemoteEditor.h"
#include "wrapperlib/src/ReservedParamIdTable.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veloran::WrapperLib
{
// Follows the builder's resolution changes: the view and the host take the
// root's new size.
class PluginEditorResizer final : public JuceVeloranLib::DeclarativeUI::IWindowResizer
{
public:
    explicit PluginEditorResizer(PluginEditor& editor) : mEditor(editor) {}
    void OnResolutionChanged() override
    {
        if (RidedViewComp* root = mEditor.GetRootComponent())
            root->FitParentToSize();
        mEditor.SaveGuiSize();
    }

private:
    PluginEditor& mEditor;
};

// Refreshes the views once, a while after a view opened in a host with the
// vendor callbacks.
class NksRefreshTimer final : public juce::Timer
{
public:
    explicit NksRefreshTimer(PluginEditor& editor) : mEditor(editor) {}
    ~NksRefreshTimer() override { stopTimer(); }
    void timerCallback() override
    {
        stopTimer();
        mEditor.RefreshViews();
    }

private:
    PluginEditor& mEditor;
};

PluginEditor::PluginEditor(BaseController& controller, Builds builds)
    : mController(controller), mBuilds(std::move(builds))
{}

bool PluginEditor::IsNksRefreshPending() const
{
    return mNksRefresh != nullptr && mNksRefresh->isTimerRunning();
}

PluginEditor::~PluginEditor()
{
    Release();
}

bool PluginEditor::BuildGui()
{
    X11Window::PrepareServer();
    mRemoteEditor.reset();
    mBuilder.reset();
    mRoot.reset();
    if (mLookAndFeel == nullptr)
        mLookAndFeel = std::make_unique<JuceVeloranLib::ZLookAndFeel::EditorScope>();
    mRoot = std::make_unique<RidedViewComp>("RIDED_VIEW_COMP");
    mBuilder = mBuilds.mMakeBuilder ? mBuilds.mMakeBuilder(mController, mRoot.get(), 0)
                                    : std::make_unique<RidedUIBuilder>(mController, mRoot.get(), 0);
    if (mResizer == nullptr)
        mResizer = std::make_unique<PluginEditorResizer>(*this);
    mBuilder->AddResolutionListener(mResizer.get());
    mBuilder->SetFlags(RidedUIBuilder::kStrictParameters);
    // With the debug marker file, Shift+D and the settings menu open the designers' tool.
    mBuilder->SetDebugControllerCreator([] { return std::make_unique<JuceVeloranLib::Debug::DebugController>(); });
    // Hosts with the vendor callbacks show the editor in their compact frame.
    mBuilder->GetBuildContext().mHostSupportsNks = mController.GetNksHostNotifier().HostOffersVendorCallbacks();
    // Inside the standalone application the plug-in is a library, not the application itself.
    mBuilder->GetBuildContext().mHostNameTest = mController.IsStandaloneHost();
    mGuiFile = mGuiFileOverride.empty() ? mController.GetGuiXmlPath() : mGuiFileOverride;
    if (mGuiFile.empty())
        VLOG("description", 4, "[XML] File not found ", "_gui.xml");
    else if (mGuiFileOverride.empty() && mBuilds.mEditorFile)
        mGuiFile = mBuilds.mEditorFile(mGuiFile);
    // What the user saves from the editor goes to the user's folder, never into the installation.
    mBuilder->GetBuildContext().mUserFolder = BaseController::GetUserFolder();
    if (SlotRecord* record = mController.GetSlotRecord(0))
        mBuilder->GetBuildContext().mSamplesManager =
            dynamic_cast<JuceVeloranLib::ISamplesManager*>(record->mSamplesManager.get());
    // An own GUI file is built as it is, past a product builder's own form.
    const bool built =
        mGuiFileOverride.empty() ? mBuilder->BuildUI(mGuiFile) : mBuilder->BuildUI(mGuiFile, std::string(), mGuiFile);
    LinkSamplesManagers();
    LinkMiniPresetManagers();
    mRoot->EmitGuiLoaded();
    // The editor takes the keyboard focus once it shows.
    if (BaseControllerMessageListener* listener = mController.GetMessageListener())
        listener->startTimer(BaseControllerMessageListener::kTimerKeyboardFocus, 50);
    return built;
}

void PluginEditor::LinkMiniPresetManagers()
{
    // Sample paths in mini and local presets are kept relative to slot 0's samples folder.
    SlotRecord* record = mController.GetSlotRecord(0);
    auto* samples =
        record != nullptr ? dynamic_cast<JuceVeloranLib::ISamplesManager*>(record->mSamplesManager.get()) : nullptr;
    const std::string folder = samples != nullptr ? samples->GetSamplesFolder() : std::string();
    for (const auto& [name, action] : mBuilder->GetBuildContext().mNamedActions)
    {
        if (auto* manager = dynamic_cast<JuceVeloranLib::MiniPresetManager*>(action))
            manager->SetBaseFolder(folder);
        if (auto* manager = dynamic_cast<JuceVeloranLib::LocalPresetManager*>(action))
            manager->SetSamplesRoot(folder);
    }
    for (const auto& [name, component] : mBuilder->GetBuildContext().mNamedComponents)
        if (auto* profiles = dynamic_cast<JuceVeloranLib::BrowsableVelocityEditor*>(component))
            profiles->SetUserFolder(mBuilder->GetBuildContext().mUserFolder);
}

void PluginEditor::LinkSamplesManagers()
{
    JuceVeloranLib::SampleMissingPopup* popup = JuceVeloranLib::FindSampleMissingPopup(*mRoot);
    if (popup == nullptr)
        return;
    for (std::uint32_t slot = 0; slot < 3; ++slot)
    {
        SlotRecord* record = mController.GetSlotRecord(slot);
        auto* samples =
            record != nullptr ? dynamic_cast<JuceVeloranLib::ISamplesManager*>(record->mSamplesManager.get()) : nullptr;
        if (samples == nullptr)
            continue;
        // A sample that went missing before the editor opened is listed too.
        popup->AddSamplesManager(samples);
        popup->ReportAllSamples(*samples);
    }
}

void PluginEditor::ApplyGuiSize()
{
    const auto& resolutions = mBuilder->GetBuildContext().mResolutions;
    if (resolutions.empty())
        return;
    const bool previous = mApplyingGuiSize;
    mApplyingGuiSize = true;
    Preferences& preferences = mController.GetSlotPreferences(0);
    bool applied = false;
    // A product with the "GUI Size" parameter: the parameter's command applies it.
    if (const std::optional<ParamId> id = mController.GetReservedIds().GetGeneralParamId(0, kGeneralGUISize))
        for (const ParamPref& preference : preferences.mParamPrefs)
            if (preference.mName == kGuiSizePreference)
            {
                mController.performEdit(kChangeSourceInternal, *id, ParamValue(preference.mValue));
                applied = true;
            }
    if (!applied)
    {
        const auto saved = preferences.mGuiStrPrefs.find(kGuiSizePreference);
        if (saved != preferences.mGuiStrPrefs.end())
            for (const auto& resolution : resolutions)
                if (!applied && resolution.mName == saved->second)
                {
                    mBuilder->SetResolution(resolution.mName);
                    applied = true;
                }
    }
    if (!applied)
    {
        // The largest size that fits the screen.
        const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        if (display != nullptr)
            mBuilder->FitResolution(display->userArea.getWidth(), display->userArea.getHeight(),
                                    static_cast<float>(display->scale));
        else
            mBuilder->SetResolution(resolutions.back().mName);
    }
    mApplyingGuiSize = previous;
}

void PluginEditor::SaveGuiSize()
{
    if (mApplyingGuiSize || mBuilder == nullptr)
        return;
    const std::string& current = mBuilder->GetBuildContext().mCurrentResolution;
    if (current.empty())
        return;
    Preferences& preferences = mController.GetSlotPreferences(0);
    auto saved = preferences.mGuiStrPrefs.find(kGuiSizePreference);
    if (saved != preferences.mGuiStrPrefs.end() && saved->second == current)
        return;
    preferences.mGuiStrPrefs[kGuiSizePreference] = current;
    if (!preferences.Save())
        VLOG("gui", 4, "The editor's size could not be saved in the preferences");
}

bool PluginEditor::ShowMessage(const std::string& title, const std::string& text)
{
    JuceVeloranLib::MessagePopup* popup = mRoot != nullptr ? JuceVeloranLib::FindMessagePopup(*mRoot) : nullptr;
    if (popup == nullptr)
    {
        VLOG("gui", 4, "Mandatory component MessagePopup not found");
        return false;
    }
    popup->ShowMessage(title, text);
    return true;
}

void PluginEditor::ShowSampleRateWarning()
{
    ShowMessage("Warning", "This audio engine doesn't support sample rates higher than 96kHz. The sound can be "
                           "degraded.");
}

Steinberg::IPlugView* PluginEditor::CreateView()
{
    if (mRoot == nullptr || mBuilder == nullptr)
        mBuildResult = BuildGui();
    // One view shows the root at a time: an older view the host still holds
    // shows nothing from now on.
    if (mView != nullptr)
        mView->ForgetRoot();
    auto* view = new RidedBaseView(mController, Steinberg::ViewRect(0, 0, mRoot->getWidth(), mRoot->getHeight()),
                                   mBuilder.get(), mRoot.get(), mBuildResult);
    mView = view;
    mRoot->SetParentBaseView(view);
    view->SetHostView();
    // Every widget shows the parameters' current values. The views are asked
    // directly: notifying every parameter's listeners again would run the
    // parameter actions, which recompute (and report to the host) values the
    // user never touched.
    ApplyGuiSize();
    RefreshViews();
    mRoot->FitParentToSize();
    if (mController.HasReservedInternalParam(kReservedInternalPluginHostType, 0))
    {
        const ParamId id = mController.GetReservedInternalParamInterface(kReservedInternalPluginHostType, 0).GetId();
        mController.performEdit(kChangeSourceInternal, id,
                                ParamValue(static_cast<float>(DetectHostApplication()) * (1.0f / 47.0f)));
    }
    if (mBuilder->GetBuildContext().mHostSupportsNks)
    {
        mNksRefresh = std::make_unique<NksRefreshTimer>(*this);
        mNksRefresh->startTimer(kNksRefreshDelayMs);
    }
    if (!mController.IsSampleRateSupported())
        ShowSampleRateWarning();
    return view;
}

bool PluginEditor::RebuildGui()
{
    if (mController.GetPresetManager() == nullptr)
        return false;
    JuceVeloranLib::PresetBrowserController* browser = mController.GetPresetBrowserController();
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    // The browser's and the store's views go with the old GUI; the new GUI's
    // views register again.
    browser->ForgetViews();
    RidedBaseView* view = mView;
    if (view != nullptr)
        view->ForgetRoot();
    mController.SetGuiBuilding(true);
    struct BuildingMark
    {
        BaseController& mController;
        ~BuildingMark() { mController.SetGuiBuilding(false); }
    } mark{mController};
    mBuildResult = BuildGui();
    if (view == nullptr)
        return mBuildResult;
    view->ReplaceRoot(mRoot.get(), mBuilder.get(), mBuildResult);
    mRoot->SetParentBaseView(view);
    view->SetHostView();
    ApplyGuiSize();
    RefreshViews();
    mRoot->FitParentToSize();
    view->NotifyHostOfSize(true);
    if (view->IsAttached())
        mRoot->setVisible(true);
    mRoot->EmitSetAudioSettingsEnabled(view->IsAudioSettingsEnabled() ? 1 : 0);
    return mBuildResult;
}

void PluginEditor::RefreshViews()
{
    if (mBuilder == nullptr)
        return;
    for (const auto& [name, component] : mBuilder->GetBuildContext().mNamedComponents)
        if (auto* view = dynamic_cast<JuceVeloranLib::DeclarativeUI::IViewControlled*>(component))
            for (const auto& param : view->GetParams())
                if (param != nullptr &&
                    param->mParamId != JuceVeloranLib::DeclarativeUI::IParameterController::kNoParam)
                    view->UpdateViewFromModel(param->mParamId);
}

void PluginEditor::ForgetView(Steinberg::IPlugView* view)
{
    if (view != nullptr && view == static_cast<Steinberg::IPlugView*>(mView))
        mView = nullptr;
}

void PluginEditor::Release()
{
    mNksRefresh.reset();
    // Nothing is left to take the focus.
    if (BaseControllerMessageListener* listener = mController.GetMessageListener())
        listener->stopTimer(BaseControllerMessageListener::kTimerKeyboardFocus);
    // The views the browser holds are the GUI's, which goes now.
    if (mRoot != nullptr)
        if (JuceVeloranLib::PresetBrowserController* browser = mController.GetPresetBrowserController())
            browser->ForgetViews();
    if (mView != nullptr)
    {
        mView->ForgetRoot();
        mView = nullptr;
    }
    mRoot.reset();
    mRemoteEditor.reset();
    mBuilder.reset();
    mLookAndFeel.reset();
}

IRemoteEditor* PluginEditor::GetMainUIBuilder()
{
    if (mBuilder == nullptr)
        return nullptr;
    if (mRemoteEditor == nullptr)
        mRemoteEditor = std::make_unique<RemoteEditor>(*mBuilder);
    return mRemoteEditor.get();
}

EditorFocus PluginEditor::GrabKeyboardFocus()
{
    if (mRoot == nullptr)
        return EditorFocus::kNoEditor;
    for (juce::Component* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr;
         c = c->getParentComponent())
        if (c == mRoot.get())
            return EditorFocus::kInside;
    mRoot->grabKeyboardFocus();
    return EditorFocus::kRequested;
}

void PluginEditor::FocusFirstStartPopup()
{
    if (mRoot == nullptr || mBuilder == nullptr || mView == nullptr)
        return;
    if (juce::Component* popup = mBuilder->FindComponent("First Start MessagePopup"))
        if (popup->isShowing())
            popup->grabKeyboardFocus();
}

void PluginEditor::SetResolution(const std::string& resolution)
{
    if (mBuilder != nullptr)
        mBuilder->SetResolution(resolution);
}
} // namespace Veloran::WrapperLib
