#include "wrapperlib/src/GUI/PluginEditor.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/BrowserToolbarPreset.h"
#include "juceveloranlib/src/DebugTools/DebugController.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLRenderedSmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/dialogs/DialogsFactory.h"
#include "juceveloranlib/src/dialogs/MessageManager.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"
#include "juceveloranlib/src/widgetbases/TooltipManagers.h"
#include "juceveloranlib/src/widgets/graphicswidgets/LocalPresetManager.h"
#include "juceveloranlib/src/widgets/graphicswidgets/MiniPresetManager.h"
#include "juceveloranlib/src/widgets/ormandv1/BrowsableVelocityEditor.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/windows/SampleMissingPopup.h"
#include "wrapperlib/src/GUI/RidedBaseView.h"
#include "wrapperlib/src/GUI/RidedUIBuilder.h"
#include "wrapperlib/src/GUI/RidedViewComp.h"
#include "wrapperlib/src/GUI/X11Window.h"
#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/Remote/Editor/RemoteEditor.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VeloranProcessor/HostApplicationDetection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <set>
#include <vector>

namespace Veloran::WrapperLib
{
namespace UI = JuceVeloranLib::DeclarativeUI;

namespace
{
// Moves a component of a built tree under another parent, where it stands.
void MoveInto(UI::SmartComponent& part, UI::SmartComponent& parent)
{
    if (auto* from = dynamic_cast<UI::SmartComponent*>(part.getParentComponent()))
        from->DetachSmartChild(&part);
    parent.addAndMakeVisible(part);
    parent.AddSmartChild(&part);
}

// Moves the named child of a component (found at any depth) under another parent.
void MoveChildInto(UI::SmartComponent* from, const std::string& name, UI::SmartComponent* parent)
{
    UI::SmartComponent* part = from != nullptr ? from->FindChild(name, true) : nullptr;
    if (part != nullptr && parent != nullptr)
        MoveInto(*part, *parent);
}

// A colour constant of a build; a CException when the GUI defines none of that name.
juce::Colour ColourConstant(const RidedUIBuilder& builder, const std::string& name)
{
    const auto& colours = builder.GetBuildContext().mColourConstants;
    const auto found = colours.find(name);
    if (found == colours.end())
        VELORAN_THROW("Color constant " + name + " not defined");
    return juce::Colour(found->second);
}

void SetButtonTextColour(JuceVeloranLib::Button& button, juce::Colour colour)
{
    button.mStateTextColours[0] = colour;
    button.mStateTextColours[1] = colour;
    button.SetTextColour(colour);
    button.repaint();
}

// Every component of a tree, the tree's root included.
void CollectTree(UI::SmartComponent& component, std::set<const UI::SmartComponent*>& components)
{
    components.insert(&component);
    for (unsigned child = 0; child < component.GetSmartChildCount(); ++child)
        if (UI::SmartComponent* next = component.GetSmartChild(child))
            CollectTree(*next, components);
}

JuceVeloranLib::VeloranImageManager& Images()
{
    return *CSingleton<JuceVeloranLib::VeloranImageManager>::GetInstance();
}

// The image cache during one build: every build, light or not and however it
// ends, frees the decoded images nothing holds. The cache itself is kept:
// another instance's editor and the next build share its decoded images, and
// it goes with the last editor (the look-and-feel's scope).
class ImageBuildScope
{
public:
    ImageBuildScope() = default;
    ~ImageBuildScope() { End(); }
    ImageBuildScope(const ImageBuildScope&) = delete;
    ImageBuildScope& operator=(const ImageBuildScope&) = delete;
    void End()
    {
        if (mEnded)
            return;
        mEnded = true;
        Images().ReleaseUnusedImages();
    }

private:
    bool mEnded = false;
};
} // namespace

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

PluginEditor::~PluginEditor()
{
    Release();
}

std::unique_ptr<RidedUIBuilder> PluginEditor::MakeBuilder(UI::SmartComponent* root, unsigned slot)
{
    return mBuilds.mMakeBuilder ? mBuilds.mMakeBuilder(mController, root, slot)
                                : std::make_unique<RidedUIBuilder>(mController, root, slot);
}

bool PluginEditor::BuildGui(bool check, bool /*light*/)
{
    X11Window::PrepareServer();
    // The slots' views live inside the root that goes.
    for (std::uint32_t slot = 1; slot < kSlotCount; ++slot)
        CloseSlotView(slot);
    // An open view and the browser's views let go of the root before it goes.
    if (mView != nullptr)
        mView->ForgetRoot();
    if (mRoot != nullptr)
        if (JuceVeloranLib::PresetBrowserController* browser = mController.GetPresetBrowserController())
            browser->ForgetViews();
    mRemoteEditor.reset();
    mBuilder.reset();
    mRoot.reset();
    mOwnOpenGLBackground = nullptr;
    if (mLookAndFeel == nullptr)
        mLookAndFeel = std::make_unique<JuceVeloranLib::ZLookAndFeel::EditorScope>();
    mRoot = std::make_unique<RidedViewComp>("RIDED_VIEW_COMP");
    mBuilder = MakeBuilder(mRoot.get(), 0);
    if (mResizer == nullptr)
        mResizer = std::make_unique<PluginEditorResizer>(*this);
    mBuilder->AddResolutionListener(mResizer.get());
    mBuilder->SetFlags(check ? RidedUIBuilder::kStrictParameters | RidedUIBuilder::kRecordUsedComponents
                             : RidedUIBuilder::kStrictParameters);
    // The panels not shown at first are built once the editor shows (the
    // file check builds everything at once, to report every error).
    mBuilder->SetBuildsContentWhenShown(!check);
    mBuilder->SetLateContentListener([this, building = false](bool built) mutable {
        // As a build: the mapping's selectors made now show their destinations at its end.
        if (!built)
        {
            building = !mController.IsBuildingSlotView(0);
            if (building)
                mController.SetGuiBuilding(true);
            return;
        }
        if (building)
            mController.SetGuiBuilding(false);
        building = false;
        LinkMiniPresetManagers();
    });
    // With the debug marker file, Shift+D and the settings menu open the designers' tool.
    mBuilder->SetDebugControllerCreator([] { return std::make_unique<JuceVeloranLib::Debug::DebugController>(); });
    // Hosts with the vendor callbacks show the editor in their compact frame.
    mBuilder->GetBuildContext().mHostSupportsNks = mController.GetNksHostNotifier().HostOffersVendorCallbacks();
    // Inside the standalone application the plug-in is a library, not the application itself.
    mBuilder->GetBuildContext().mHostNameTest = mController.IsStandaloneHost();
    // The context's number: 1 while the engine cache serves the slots' engines.
    mBuilder->GetBuildContext().mHostNumber = mController.HasSwitchingEngineHost() ? 1 : 0;
    mGuiFile = mGuiFileOverride.empty() ? mController.GetGuiXmlPath() : mGuiFileOverride;
    if (mGuiFile.empty())
        VLOG("description", 4, "[XML] File not found ", mController.GetGuiXmlName());
    else if (mGuiFileOverride.empty() && mBuilds.mEditorFile)
        mGuiFile = mBuilds.mEditorFile(mGuiFile);
    // What the user saves from the editor goes to the user's folder, never into the installation.
    mBuilder->GetBuildContext().mUserFolder = BaseController::GetUserFolder();
    if (SlotRecord* record = mController.GetSlotRecord(0))
        mBuilder->GetBuildContext().mSamplesManager =
            dynamic_cast<JuceVeloranLib::ISamplesManager*>(record->mSamplesManager.get());
    // The image paths' case is checked for this build only.
    JuceVeloranLib::VeloranImageManager& images = Images();
    ImageBuildScope imageBuild;
    struct CaseCheck
    {
        JuceVeloranLib::VeloranImageManager& mImages;
        ~CaseCheck() { mImages.SetCaseChecking(false); }
    } caseCheck{images};
    images.SetCaseChecking(check);
    // The instrument's GUI file puts its folder first in the resource search.
    // An own GUI file is built as it is, past a product builder's own form.
    const bool built = mGuiFileOverride.empty() ? mBuilder->BuildUI(mGuiFile, std::string(), std::string(), true)
                                                : mBuilder->BuildUI(mGuiFile, std::string(), mGuiFile);
    images.SetCaseChecking(false);
    imageBuild.End();
    const std::string mismatch =
        VersionMismatchMessage(BaseController::GetVersionText(), mController.GetInstrumentVersion());
    if (!mismatch.empty())
    {
        VLOG("init", 4, mismatch);
        if (!IsRunningInWrapperLibTests())
            ShowMessage("Warning", mismatch);
    }
    mController.LoadPurchasableContentIntoStore(false, false);
    mOwnOpenGLBackground = mRoot->GetOpenGLBackground();
    mBuildResult = built;
    if (mView != nullptr)
        ShowInView(*mView);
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

JuceVeloranLib::SampleMissingPopup* PluginEditor::BuiltSampleMissingPopup() const
{
    // The builder keeps the popup it built; it goes with the view.
    return mBuilder != nullptr ? dynamic_cast<JuceVeloranLib::SampleMissingPopup*>(mBuilder->GetSampleMissingPopup())
                               : nullptr;
}

void PluginEditor::LinkSamplesManagers()
{
    JuceVeloranLib::SampleMissingPopup* popup = BuiltSampleMissingPopup();
    for (std::uint32_t slot = 0; slot < 3; ++slot)
    {
        SlotRecord* record = mController.GetSlotRecord(slot);
        auto* manager =
            record != nullptr ? dynamic_cast<JuceVeloranLib::ISamplesManager*>(record->mSamplesManager.get()) : nullptr;
        if (manager == nullptr)
            continue;
        if (popup != nullptr)
            popup->AddSamplesManager(manager);
        // Every view built on the manager hears of its samples, a missing one
        // opening the popup.
        manager->ReportSampleStatuses();
    }
}

void PluginEditor::AddSamplesManager(JuceVeloranLib::ISamplesManager* manager)
{
    JuceVeloranLib::SampleMissingPopup* popup = BuiltSampleMissingPopup();
    if (popup == nullptr || manager == nullptr)
        return;
    // A sample that went missing before the popup listened is listed too.
    popup->AddSamplesManager(manager);
    popup->ReportAllSamples(*manager);
}

void PluginEditor::SetSlotsAvailable(bool slot1, bool slot2)
{
    if (mRoot == nullptr)
        return;
    mRoot->SetSlotAvailable(1, slot1);
    mRoot->SetSlotAvailable(2, slot2);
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
        // The largest size that fits the display that shows the editor; a root
        // not on the desktop yet will open on the primary one. No window frame
        // on Linux takes from the height: the host's decorations are its own.
        const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
        const juce::Displays::Display* display = UI::IsShowingOnDesktop(*mRoot)
                                                     ? displays.getDisplayForPoint(mRoot->getScreenPosition())
                                                     : displays.getPrimaryDisplay();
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

void PluginEditor::OpenAboutBox()
{
    if (mView != nullptr)
        mView->OpenAboutBox();
}

void PluginEditor::ShowSampleRateWarning()
{
    ShowMessage("Warning", "This audio engine doesn't support sample rates higher than 96kHz. The sound can be "
                           "degraded.");
}

void PluginEditor::SetNotificationText(const std::string& text)
{
    if (mBuilder == nullptr)
        return;
    if (auto* messages = dynamic_cast<JuceVeloranLib::MessageManager*>(mBuilder->GetMessageManager()))
        messages->SetNotificationAreaText(text);
}

Steinberg::IPlugView* PluginEditor::CreateView()
{
    if (mRoot == nullptr || mBuilder == nullptr)
    {
        // Through the component, which owns this editor as its host.
        mBuildResult = mController.BuildGui(false);
        for (std::uint32_t slot = 1; slot < kSlotCount; ++slot)
            mController.BuildLightGui(slot);
    }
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
    // A rebuild inside a build (createView's) leaves the guard to its holder.
    const bool tookGuard = !mController.IsBuildingSlotView(0);
    if (tookGuard)
        mController.SetGuiBuilding(true);
    struct BuildingMark
    {
        BaseController& mController;
        bool mTook;
        ~BuildingMark()
        {
            if (mTook)
                mController.SetGuiBuilding(false);
        }
    } mark{mController, tookGuard};
    mController.CloseExtraSlotViews();
    // The open view shows the new GUI (the build links it).
    return BuildGui();
}

void PluginEditor::ShowInView(RidedBaseView& view)
{
    view.ReplaceRoot(mRoot.get(), mBuilder.get(), mBuildResult);
    mRoot->SetParentBaseView(&view);
    view.SetHostView();
    ApplyGuiSize();
    RefreshViews();
    mRoot->FitParentToSize();
    view.NotifyHostOfSize(true);
    if (view.IsAttached())
    {
        mRoot->AttachOpenGL();
        mRoot->setVisible(true);
    }
    mRoot->EmitSetAudioSettingsEnabled(view.IsAudioSettingsEnabled() ? 1 : 0);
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
    for (std::uint32_t slot = 1; slot < kSlotCount; ++slot)
        CloseSlotView(slot);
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
    mOwnOpenGLBackground = nullptr;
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

UI::IParameterControllerGenerator* PluginEditor::GetUIBuilder(std::uint32_t slot)
{
    if (slot == 0)
        return mBuilder.get();
    return GetSlotBuilder(slot);
}

bool PluginEditor::BuildSlotView(std::uint32_t slot, const std::string& instrumentName, bool sidePanel, bool /*light*/)
{
    // The name becomes a file name in the resource folders: one plain name.
    if (slot == 0 || slot >= mSlotViews.size() || instrumentName.find_first_of("/\\") != std::string::npos)
        return false;
    Resources* resources = CSingleton<Resources>::GetInstance();
    const std::string guiFile = instrumentName + "_gui.xml";
    std::string folder;
    if (!resources->FindFile(guiFile, folder, true) || mRoot == nullptr)
        return false;
    const std::string n = std::to_string(slot);
    UI::SmartComponent* container = mRoot->FindChild("Slot " + n + " View", true);
    if (container == nullptr)
    {
        VLOG("gui", 4, "The GUI file does not contain any instrument View");
        return false;
    }
    // The slot's earlier view gives back what it put into the main GUI
    // before it goes with its builder.
    CloseSlotView(slot);
    container->ClearSmartChildren();

    auto view = std::make_unique<UI::BaseViewOpenGLAdapter>("Slot " + n + " View Comp");
    view->mViewContext = container->mViewContext;
    // The slot's GUI is built at its own size; the editor's scale comes back after.
    UI::ViewContext* context = container->mViewContext;
    const float scale = context != nullptr ? context->mScale : 1.0f;
    struct ScaleRestore
    {
        UI::ViewContext* mContext;
        float mScale;
        void Restore()
        {
            if (mContext != nullptr)
                mContext->mScale = mScale;
            mContext = nullptr;
        }
        ~ScaleRestore() { Restore(); }
    } restore{context, scale};
    if (context != nullptr)
        context->mScale = 1.0f;

    SlotView& record = mSlotViews[slot];
    // A view that is not built leaves nothing behind, whichever way the build
    // ends: its builder goes before the components that its actions hold.
    struct Unbuilt
    {
        SlotView& mRecord;
        bool mKept = false;
        ~Unbuilt()
        {
            if (!mKept)
            {
                mRecord.mBuilder.reset();
                mRecord = SlotView();
            }
        }
    } unbuilt{record};
    record.mBuilder = MakeBuilder(view.get(), slot);
    RidedUIBuilder& builder = *record.mBuilder;
    // "View Component" of the slot's GUI is the editor's root.
    builder.RegisterComponent(mRoot.get());
    if (instrumentName == BaseController::kSiblingOrganProductName)
        builder.GetBuildContext().mNumericConstants["ONDINE_BOTTOM_PADDING"] = 30.0;
    builder.SetHosted(true);
    UI::BuildContext& buildContext = builder.GetBuildContext();
    buildContext.mHosted = true;
    buildContext.mHostNameTest = mController.IsStandaloneHost();
    buildContext.mResourcesFolder = folder;
    if (SlotRecord* slotRecord = mController.GetSlotRecord(slot))
        buildContext.mSamplesManager =
            dynamic_cast<JuceVeloranLib::ISamplesManager*>(slotRecord->mSamplesManager.get());
    builder.SetFlags(RidedUIBuilder::kStrictParameters);

    std::string path = folder + guiFile;
    if (sidePanel)
    {
        std::string sideFolder;
        path = resources->FindFile("BuildSidePanel_gui.xml", sideFolder, true) ? sideFolder + "BuildSidePanel_gui.xml"
                                                                               : std::string();
    }
    ImageBuildScope imageBuild;
    // Built as GUI XML itself, past a product builder's own form.
    const bool built = !path.empty() && builder.BuildUI(path, instrumentName, path);
    imageBuild.End();
    restore.Restore();

    if (!built)
        return false;
    // Built, the slot's GUI answers "View Component" with its own view again:
    // the main GUI's root is not the slot's to reach once its connections
    // are made.
    builder.RegisterComponent(view.get());
    view->setBounds(0, 0, container->getWidth(), container->getHeight());
    if (!sidePanel && !MergeSlotToolbars(slot, builder))
        return false;
    MergeSlotSettings(slot, builder);
    unbuilt.mKept = true;
    UI::SmartComponent* shown = view.get();
    container->addAndMakeVisible(*shown);
    container->AddSmartChild(view.release());
    // Its widgets show the slot's current values (the parameters' listeners are not run again).
    for (const auto& [name, component] : buildContext.mNamedComponents)
        if (auto* controlled = dynamic_cast<UI::IViewControlled*>(component))
            for (const auto& param : controlled->GetParams())
                if (param != nullptr && param->mParamId != UI::IParameterController::kNoParam)
                    controlled->UpdateViewFromModel(param->mParamId);
    shown->Show();
    return true;
}

bool PluginEditor::MergeSlotToolbars(std::uint32_t slot, RidedUIBuilder& builder)
{
    const std::string n = std::to_string(slot);
    UI::SmartComponent* file = builder.FindComponent("toolbarfile");
    UI::SmartComponent* toolbar = file != nullptr ? file->FindChild("Toolbar_Specific", true) : nullptr;
    UI::SmartComponent* target = mRoot->FindChild("Slot " + n + " Toolbar_Specific", true);
    if (toolbar == nullptr || target == nullptr)
    {
        VLOG("gui", 4, "Cannot find Toolbar_Specific component on slot ", slot);
        return false;
    }
    if (target->getWidth() < toolbar->getWidth())
    {
        VLOG("gui", 4, "Error when loading specific toolbar - w:", toolbar->getWidth(), " must be < ",
             target->getWidth());
        return false;
    }
    int width = 0;
    for (int child = 0; child < toolbar->getNumChildComponents(); ++child)
        width = std::max(width, toolbar->getChildComponent(child)->getRight());
    const int height = toolbar->getHeight();
    toolbar->setBounds(target->getWidth() - width - height / 4, std::max(0, (target->getHeight() - height) / 2), width,
                       height);
    toolbar->setVisible(true);
    MoveInto(*toolbar, *target);
    try
    {
        const juce::Colour second = ColourConstant(builder, "BROWSER_SPEC_COLOR_2");
        for (unsigned child = 0; child < toolbar->GetSmartChildCount(); ++child)
            if (auto* button = dynamic_cast<JuceVeloranLib::Button*>(toolbar->GetSmartChild(child)))
                SetButtonTextColour(*button, second);
        if (auto* close = dynamic_cast<JuceVeloranLib::Button*>(mRoot->FindChild("Close Instrument View " + n, true)))
        {
            const juce::Colour first = ColourConstant(builder, "BROWSER_SPEC_COLOR_1");
            close->mBackgroundColourInactive = first;
            close->mBackgroundColourActive = first;
            close->mUseStateBackgroundColours = true;
            close->mBackgroundColour = first;
            close->SetHoverColour(first);
            SetButtonTextColour(*close, second);
        }
    }
    catch (const CException& error)
    {
        VLOG("gui", 4, "Error when loading color on slot ui ", error.what());
    }

    // The bottom toolbar, and the slot's message area beside the editor's own.
    UI::SmartComponent* bottomFile = builder.FindComponent("bottomtoolbarfile");
    UI::SmartComponent* background = bottomFile != nullptr ? bottomFile->FindChild("Toolbar_bottom_BG", true) : nullptr;
    UI::SmartComponent* bottom =
        background != nullptr ? background->FindChild("Toolbar_bottom_Specific", true) : nullptr;
    UI::SmartComponent* bottomTarget = mRoot->FindChild("Slot " + n + " Toolbar_bottom_Specific", true);
    if (bottom != nullptr && bottomTarget != nullptr)
    {
        bottom->setTopLeftPosition(std::min(bottomTarget->getWidth() - bottom->getWidth() - 4, 0), bottom->getY());
        MoveInto(*bottom, *bottomTarget);
    }
    UI::SmartComponent* messages = builder.GetMessageManager();
    UI::SmartComponent* messagesTarget = mRoot->FindChild("Toolbar_bottom_BG", true);
    if (messages != nullptr && messagesTarget != nullptr)
    {
        SlotView& record = mSlotViews[slot];
        record.mMessageManager = messages;
        record.mMessageManagerHome = dynamic_cast<UI::SmartComponent*>(messages->getParentComponent());
        MoveInto(*messages, *messagesTarget);
    }
    return true;
}

void PluginEditor::MergeSlotSettings(std::uint32_t slot, RidedUIBuilder& builder)
{
    UI::SmartComponent* fixed = builder.FindComponent("Settings_Content_Fixed");
    UI::SmartComponent* panel = fixed != nullptr ? fixed->FindChild("settingsPanel", true) : nullptr;
    UI::SmartComponent* target = mRoot->FindChild("Settings Slot " + std::to_string(slot) + " Content", true);
    if (panel == nullptr || target == nullptr)
        return;
    target->SetHeight(panel->getHeight());
    target->StoreBoundsInParent();
    panel->setBounds(0, 0, target->getWidth(), panel->getHeight());
    MoveInto(*panel, *target);
    if (UI::SmartComponent* settings = mBuilder != nullptr ? mBuilder->FindComponent("settingsPanel") : nullptr)
    {
        settings->resized();
        settings->repaint();
    }
    target->repaint();
}

void PluginEditor::CloseSlotView(std::uint32_t slot)
{
    if (slot == 0 || slot >= mSlotViews.size() || mSlotViews[slot].mBuilder == nullptr)
        return;
    SlotView& record = mSlotViews[slot];
    RidedUIBuilder& builder = *record.mBuilder;
    const std::string n = std::to_string(slot);
    UI::SmartComponent* container = mRoot != nullptr ? mRoot->FindChild("Slot " + n + " View", true) : nullptr;
    if (mRoot != nullptr)
    {
        // What the slot put into the main GUI goes back into its own view.
        MoveChildInto(mRoot->FindChild("Slot " + n + " Toolbar_Specific", true), "Toolbar_Specific",
                      builder.FindComponent("toolbarfile"));
        MoveChildInto(mRoot->FindChild("Slot " + n + " Toolbar_bottom_Specific", true), "Toolbar_bottom_Specific",
                      builder.FindComponent("bottomtoolbarfile"));
        MoveChildInto(mBuilder != nullptr ? mBuilder->FindComponent("Settings Slot " + n + " Content") : nullptr,
                      "settingsPanel", builder.FindComponent("Settings_Content_Fixed"));
        if (record.mMessageManager != nullptr && record.mMessageManagerHome != nullptr)
            MoveInto(*record.mMessageManager, *record.mMessageManagerHome);

        // Nothing of the main GUI keeps hold of the slot's objects.
        std::set<const UI::SmartComponent*> components;
        if (container != nullptr)
            CollectTree(*container, components);
        components.erase(container);
        for (const auto& [name, component] : builder.GetBuildContext().mNamedComponents)
            if (component != nullptr && component != mRoot.get())
                components.insert(component);
        std::set<const UI::Slots*> owners(components.begin(), components.end());
        for (const auto& [name, action] : builder.GetBuildContext().mNamedActions)
            if (const auto* owner = dynamic_cast<const UI::Slots*>(action))
                owners.insert(owner);
        UI::SignalConnector::DisconnectSlotOwners(
            *mRoot, [&owners](const UI::Slots* owner) { return owners.count(owner) != 0; });
        if (const auto* background = dynamic_cast<const UI::SmartComponent*>(mRoot->GetOpenGLBackground()))
            if (components.count(background) != 0)
                mRoot->SetOpenGLBackground(mOwnOpenGLBackground);
    }
    // The builder goes before the components that its actions hold.
    record.mBuilder.reset();
    record = SlotView();
    if (container != nullptr)
        container->ClearSmartChildren();
    Images().ReleaseUnusedImages();
}

void PluginEditor::HideParameterHelp()
{
    std::vector<RidedUIBuilder*> builders{mBuilder.get()};
    for (std::uint32_t slot = 1; slot < mSlotViews.size(); ++slot)
        builders.push_back(mSlotViews[slot].mBuilder.get());
    for (RidedUIBuilder* builder : builders)
    {
        if (builder == nullptr)
            continue;
        if (auto* help =
                builder->GetSharedObject<JuceVeloranLib::ParamTooltipManager>(JuceVeloranLib::kParamTooltipManagerKey))
            help->HideTooltip(0);
        if (auto* messages = dynamic_cast<JuceVeloranLib::MessageManagerControlled*>(builder->GetMessageManager()))
            messages->SetController(nullptr);
    }
}

void PluginEditor::BeginSlotLoad(std::uint32_t slot, const std::string& instrumentName)
{
    if (mRoot == nullptr)
        return;
    mRoot->EmitCurrentSlotEdited(static_cast<int>(slot));
    mRoot->ShowSplash(instrumentName);
}

void PluginEditor::EndSlotLoad(std::uint32_t slot, SlotGuiResult result)
{
    if (mRoot == nullptr)
        return;
    mRoot->ShowSplash(std::string());
    mRoot->SetSlotGuiActivated(static_cast<std::int32_t>(slot), result == SlotGuiResult::kLoaded);
    switch (result)
    {
    case SlotGuiResult::kLoaded:
        mRoot->EmitSlotLoaded();
        break;
    case SlotGuiResult::kBuildInvalid:
        mRoot->EmitCurrentGuiBuildInvalid();
        break;
    case SlotGuiResult::kNotActivated:
        mRoot->EmitCurrentGuiNotActivated();
        break;
    }
}

JuceVeloranLib::SoundDesignManager::SoundDesignerWindow* PluginEditor::GetSoundDesignWindow()
{
    if (mRoot == nullptr)
        return nullptr;
    // The GUI's main preset toolbar owns the window.
    JuceVeloranLib::PresetBrowserController* browser = mController.GetPresetBrowserController();
    auto* toolbar =
        browser != nullptr ? dynamic_cast<JuceVeloranLib::BrowserToolbarPreset*>(browser->GetToolbar()) : nullptr;
    return toolbar != nullptr ? toolbar->GetSoundDesignWindow() : nullptr;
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

void PluginEditor::SetAntiAliasing(bool on)
{
    if (mRoot != nullptr)
        mRoot->SetAntiAliasing(on);
}

void PluginEditor::SetSwapInterval(std::int32_t frames)
{
    if (mRoot != nullptr)
        mRoot->SetSwapInterval(frames);
}
} // namespace Veloran::WrapperLib
