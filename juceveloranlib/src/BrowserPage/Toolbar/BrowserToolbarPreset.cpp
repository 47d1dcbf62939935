/*
 * Drives the preset toolbar: it steps through presets, opens the preset menu, keeps the shown name
 * in line with the load state and reports changes as named signals. The constructor makes the
 * signals and slots, UpdateAfterChildrenLoading then finds the main toolbar's buttons, and
 * InitAfterAllGUILoaded finds its pop-ups. Next, previous and a menu pick lead to OnPresetStepped,
 * which shows the name at once and starts a timer; timerCallback asks for the load, and
 * OnPresetLoaded settles the name and the list. The current and awaited paths in the browser's
 * model are the state these steps share.
 */
#include "juceveloranlib/src/BrowserPage/Toolbar/BrowserToolbarPreset.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserNavigation.h"
#include "juceveloranlib/src/SoundDesignManager/Window/SoundDesignerWindow.h"
#include "juceveloranlib/src/TutoEditor/ContentWindow.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kPresetChannel = "preset";

// Signals without arguments, in registration order.
const char* const kVoidSignals[] = {"LoadAnyPreset",
                                    "LoadPreset",
                                    "LoadPresetMulti",
                                    "StartLoadPresetMulti",
                                    "StopLoadPresetMulti",
                                    "StartLoadPreset",
                                    "StopLoadPreset",
                                    "OpenAudioSettings",
                                    "OpenAbout",
                                    "ImportSuccessful",
                                    "SaveDone",
                                    "TutoClicked",
                                    "ZoomIn",
                                    "ZoomOut",
                                    "PresetLoadedAllDone",
                                    "DeletePreset",
                                    "DeletePlaylistPreset",
                                    "CreateNewPlaylist",
                                    "PresetSelectedInToolbar"};

// For these indices, in a mode other than 1, the favourite button acts on the first child of the
// edited preset instead of the preset itself.
bool IsPresetHost(std::int32_t instrument)
{
    return instrument == 1 || instrument == 50 || instrument == 60;
}

// Names are UTF-8, while juce::String's plain char constructor expects ASCII, so the text is
// decoded explicitly.
juce::String Text(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
}

// The fallback stands in only for a missing node or attribute; an attribute that is there is
// parsed, with the context's constants available to it.
bool ReadBool(const XmlTools::Node* node, const char* attribute, bool fallback, const std::string& name,
              DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Attribute* found = node != nullptr ? XmlTools::FindAttribute(node, attribute) : nullptr;
    if (found == nullptr)
        return fallback;
    return XmlTools::GetBoolAttribute(found, name, context.mNumericConstants, context.mStringConstants);
}

// The value is looked up once among the string constants: the name of a constant gives that
// constant's text, and other values are returned as written. A missing attribute gives an empty
// text just as an empty one can, so a caller that must tell them apart passes present.
std::string ReadText(const XmlTools::Node* node, const char* attribute, DeclarativeUI::UIBuilderContext& context,
                     bool* present = nullptr)
{
    const XmlTools::Attribute* found = node != nullptr ? XmlTools::FindAttribute(node, attribute) : nullptr;
    if (present != nullptr)
        *present = found != nullptr;
    if (found == nullptr)
        return {};
    const std::string value = DeclarativeUI::ValueOf(found);
    const auto alias = context.mStringConstants.find(value);
    return alias != context.mStringConstants.end() ? alias->second : value;
}

// Gives null alike for a missing parent, a missing child and a child of another type, so one test
// at the caller covers all three.
template <class Kind>
Kind* FindAs(DeclarativeUI::SmartComponent* parent, const std::string& name)
{
    return parent != nullptr ? dynamic_cast<Kind*>(parent->FindChild(name, true)) : nullptr;
}

// Rounds up so that a fraction of a pixel counts: a text 80.2 wide measures 81 and does not fit a
// button of 80.
int TextWidth(const juce::Font& font, const std::string& text)
{
    return static_cast<int>(std::ceil(font.getStringWidthFloat(Text(text))));
}

// A toolbar button as the browser's clickable entry: its click is the
// button's own press, which a disabled button ignores.
class ToolbarButtonEntry final : public IBrowseEntryView
{
public:
    // Keeps a reference and owns nothing, so the entry must not outlive the button.
    // PressBrowserButton makes one on the stack for a single call.
    explicit ToolbarButtonEntry(Button& button) : mButton(button) {}
    bool IsSwitchedOn() const override { return mButton.GetToggleState(); }
    // The highlight and mouse calls have no effect on a toolbar button; only the state, the click
    // and the repaint reach it.
    void SetBrowseHighlight(bool /*highlighted*/) override {}
    void SendMouseEnter() override {}
    void SendMouseExit() override {}
    void SendClick() override { mButton.PressIfEnabled(); }
    void Repaint() override { mButton.repaint(); }

private:
    Button& mButton;
};
} // namespace

// Gathers the settings from the node's attributes, the builder's build context and the numeric
// constants. Without a UIBuilder the slot index, the standalone flag and the context mode keep the
// values the struct starts with.
BrowserToolbarSettings BrowserToolbarSettings::Read(const XmlTools::Node* node, const std::string& name,
                                                    DeclarativeUI::UIBuilderContext& context)
{
    BrowserToolbarSettings settings;
    settings.mExtension = ReadText(node, "extension", context);
    settings.mBackupExtension = ReadText(node, "backup-extension", context);
    settings.mInlineDelete = ReadBool(node, "inline-delete", false, name, context);
    settings.mInstrumentsImagePath =
        ReadText(node, "instruments-img-path", context, &settings.mHasInstrumentsImagePath);
    settings.mEnableSave = ReadBool(node, "enable-save", true, name, context);
    settings.mUpdateFiltersAfterImport = ReadBool(node, "update-filters-after-import", true, name, context);
    settings.mPopupShowSubtype = ReadBool(node, "popup-show-subtype", false, name, context);
    settings.mPopupShownCharacteristics = ReadText(node, "popup-shown-characs", context);
    settings.mPopupExpandedType = ReadText(node, "popup-show-subtype-for-type", context);
    // Milliseconds between the last step and its load, 10 unless the attribute says otherwise;
    // OnPresetStepped hands it to the timer.
    settings.mPresetLoadDelay = DeclarativeUI::GetAttributeOrDefault<int>(
        "preset-load-delay", node, nullptr, 10, context.mNumericConstants, std::numeric_limits<int>::max());
    if (auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator))
    {
        settings.mSlotIndex = builder->GetBuildContext().mSlotIndex;
        // The editor runs inside the standalone application.
        settings.mStandalone = builder->GetBuildContext().mHostNameTest;
        settings.mContextMode = builder->GetBuildContext().mHostNumber;
    }
    const auto playlists = context.mNumericConstants.find("IS_USING_PLAYLISTS");
    // Playlists are off only if the constant exists and differs from 1: no constant gives true, 1
    // gives true, 0 gives false.
    settings.mPlaylistsEnabled = playlists == context.mNumericConstants.end() || playlists->second == 1.0;
    return settings;
}

// The manager may be null: the toolbar then listens to nothing and the conversion slots do
// nothing.
BrowserToolbarPreset::BrowserToolbarPreset(const std::string& name, IPresetManager* manager,
                                           const BrowserToolbarSettings& settings)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresetManager(manager), mSettings(settings),
      mLastFolder(juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)), mPresetMenu(manager, 2, true)
{
    // With the extensions abc and bak the patterns read "*.abc;*.bak"; with only one of them set
    // there is no separator.
    if (!mSettings.mExtension.empty())
        mFilePatterns = "*." + mSettings.mExtension;
    if (!mSettings.mExtension.empty() && !mSettings.mBackupExtension.empty())
        mFilePatterns += ";";
    if (!mSettings.mBackupExtension.empty())
        mFilePatterns += "*." + mSettings.mBackupExtension;
    mPresetMenu.SetTypeMenuOptions(mSettings.mPopupShowSubtype, mSettings.mPopupShownCharacteristics);
    mPresetMenu.mExpandedType = mSettings.mPopupExpandedType;

    mCustomItemClicked = std::make_unique<IntSignal>();
    RegisterSignal("CustomItemClicked", mCustomItemClicked.get());
    for (const char* signal : kVoidSignals)
    {
        // The map owns the signal and the registration gets a raw pointer to it, so an entry must
        // not be replaced or erased once registered.
        auto& made = mVoidSignals[signal];
        made = std::make_unique<VoidSignal>();
        RegisterSignal(signal, made.get());
    }
    mPresetNameSignal = std::make_unique<StringSignal>();
    RegisterSignal("ChangeCurrentPresetName", mPresetNameSignal.get());
    mPresetMultiNameSignal = std::make_unique<StringSignal>();
    RegisterSignal("ChangeCurrentPresetMultiName", mPresetMultiNameSignal.get());
    mSaveSignal = std::make_unique<IntSignal>();
    RegisterSignal("Save", mSaveSignal.get());
    mIsStandaloneSignal = std::make_unique<IntSignal>();
    RegisterSignal("IsStandalone", mIsStandaloneSignal.get());

    // Values above 0 switch the setting on; 0 and negative values switch it off.
    RegisterSlot("SetAudioSettingsEnabled", std::function<void(int)>([this](int v) { mAudioSettingsEnabled = v > 0; }));
    RegisterSlot("ResultListChanged", std::function<void()>([] {}));
    RegisterSlot("NewPresetToLoad", std::function<void(const std::string&, int)>(
                                        [this](const std::string& path, int slot) { OnNewPresetToLoad(path, slot); }));
    RegisterSlot("Save", std::function<void()>([this] { SavePreset(false, 0); }));
    RegisterSlot("SaveAs", std::function<void()>([this] { SavePreset(true, 0); }));
    RegisterSlot("OpenSettingsMenu", std::function<void()>([this] { ShowSettingsMenu(); }));
    RegisterSlot("ConvertSingleToMulti", std::function<void()>([this] {
                     if (mPresetManager != nullptr)
                         mPresetManager->ConvertCurrentEditedPresetFromSingleToMulti(true);
                 }));
    RegisterSlot("ConvertSingleToMultiWithoutDuplicatingChild", std::function<void()>([this] {
                     if (mPresetManager != nullptr)
                         mPresetManager->ConvertCurrentEditedPresetFromSingleToMulti(false);
                 }));
    RegisterSlot("ConvertMultiToSingle", std::function<void()>([this] {
                     if (mPresetManager != nullptr)
                         mPresetManager->ConvertCurrentEditedPresetFromMultiToSingle();
                 }));
    RegisterSlot("PresetInfoMenuClicked", std::function<void()>([this] { ShowPresetInfoMenu(); }));
    // 0 steps back; other values, negative ones included, step forward.
    RegisterSlot("LoadPreviousOrNextPreset", std::function<void(int)>([this](int v) {
                     if (v != 0)
                         LoadNextPreset();
                     else
                         LoadPreviousPreset();
                 }));
    // Done last, when the signals exist, because callbacks such as OnPresetLoaded emit them.
    if (mPresetManager != nullptr)
        mPresetManager->AddListener(this);
}

// A running timer is the sign of a step that has not been loaded, so it has to be asked before
// stopTimer. The buttons are tested because only the main toolbar looks them up.
BrowserToolbarPreset::~BrowserToolbarPreset()
{
    // A step whose delay had not ended is never loaded.
    if (isTimerRunning(0))
        ForgetPendingStep();
    stopTimer(0);
    for (Button* button : {mPresetButton, mSettingsButton, mNextButton, mPreviousButton, mFavoriteButton})
        if (button != nullptr)
            button->RemoveListener(this);
    // The manager is called here, so it has to outlive the toolbar.
    if (mPresetManager != nullptr)
        mPresetManager->RemoveListener(this);
}

// A generator that is not a UIBuilder still yields a toolbar, but one without a preset manager,
// which is why many methods test mPresetManager.
std::unique_ptr<DeclarativeUI::SmartComponent> BrowserToolbarPreset::Create(const XmlTools::Node* node,
                                                                            const std::string& name,
                                                                            DeclarativeUI::UIBuilderContext& context)
{
    const BrowserToolbarSettings settings = BrowserToolbarSettings::Read(node, name, context);
    auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    auto toolbar = std::make_unique<BrowserToolbarPreset>(
        name, builder != nullptr ? builder->GetPresetManager() : nullptr, settings);
    toolbar->SetBuilder(builder);
    // The flag decides and not the text, so an attribute that is present but empty is still passed
    // on.
    if (settings.mHasInstrumentsImagePath)
        toolbar->SetInstrumentsImagePath(settings.mInstrumentsImagePath);
    return toolbar;
}

// Asked of the manager at each use instead of being stored, so no pointer to an earlier controller
// is kept here.
PresetBrowserController& BrowserToolbarPreset::Browser() const
{
    return RequirePresetBrowser(mPresetManager);
}

// Null if no page is attached or if the page does not implement the toolbar's interface, so
// callers have to test it.
IToolbarBrowserPage* BrowserToolbarPreset::BrowserPage() const
{
    return dynamic_cast<IToolbarBrowserPage*>(Browser().GetBrowser());
}

IPresetBrowserView* BrowserToolbarPreset::MainPage() const
{
    return IsMainToolbar() ? Browser().GetBrowser() : nullptr;
}

// A name that is not in kVoidSignals is ignored silently, so the spelling must match exactly.
// Signals with an argument, such as Save or CustomItemClicked, have their own members and cannot
// be sent this way.
void BrowserToolbarPreset::Emit(const std::string& signal)
{
    if (const auto found = mVoidSignals.find(signal); found != mVoidSignals.end())
        DeclarativeUI::EmitSignal(found->second);
}

// Only the main toolbar registers itself with the browser and looks up its buttons; other toolbars
// return early, hence the null tests elsewhere. Five buttons are mandatory and a missing one
// throws, while the banner and the library button may be absent.
void BrowserToolbarPreset::UpdateAfterChildrenLoading()
{
    if (!IsMainToolbar())
        return;
    Browser().SetToolbarBrowser(this);
    mPresetButton = FindAs<Button>(this, "Toolbar_Preset_Preset");
    mSettingsButton = FindAs<Button>(this, "Toolbar_Settings_Button");
    mBanner = FindChild("Toolbar_banner", true);
    mPreviousButton = FindAs<Button>(this, "Toolbar_Preset_Previous");
    mNextButton = FindAs<Button>(this, "Toolbar_Preset_Next");
    mFavoriteButton = FindAs<Button>(this, "Toolbar_Preset_Favorite");
    mLibButton = FindAs<Button>(this, "Toolbar_Preset_Lib");
    const bool complete = mPresetButton != nullptr && mNextButton != nullptr && mPreviousButton != nullptr &&
                          mSettingsButton != nullptr && mFavoriteButton != nullptr;
    if (!complete)
    {
        VLOG("internal", kLogError, "Missing mandatory button in toolbar. ", __FILE__, ":", __LINE__,
             " Veloran::JuceVeloranLib::BrowserToolbarPreset::IsMandatoryButtonsDefined");
        throw CException("Missing at least one mandatory button", __FILE__, __LINE__);
    }
    for (Button* button : {mPresetButton, mSettingsButton, mNextButton, mPreviousButton, mFavoriteButton})
        button->AddListener(this);
    mPresetButton->mEllipsize = true;
    if (mBanner != nullptr)
        mBannerText = mBanner->GetText();
}

// Both pop-ups are searched from the root, since they are not children of the toolbar. The main
// toolbar cannot work without them and throws; a null root throws as well.
void BrowserToolbarPreset::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    if (IsMainToolbar())
    {
        mSavePopup = root != nullptr ? root->FindChild("PresetSavePopup", true) : nullptr;
        mSaveDialog = dynamic_cast<IToolbarSavePopup*>(mSavePopup);
        if (mSaveDialog == nullptr)
            throw std::runtime_error("Mandatory component preset save popup not found in BrowserToolbarPreset");
        mMessagePopup = FindAs<MessagePopup>(root, "MessagePopup");
        if (mMessagePopup == nullptr)
            throw std::runtime_error("Mandatory component MessagePopup not found  in BrowserToolbarPreset");
    }
    // Takes the same path as a change of manager, so the banner, the name and the load signals are
    // up to date without waiting for a first load.
    OnManagerChanged();
    // Only the main toolbar looks up the message pop-up, so the short circuit keeps other toolbars
    // from asking for the database here.
    if (isVisible() && mMessagePopup != nullptr && !Browser().GetDatabase().IsLoaded())
    {
        mMessagePopup->Reset();
        mMessagePopup->SetTitle("Error");
        mMessagePopup->SetMessage("Some critical files are corrupted. Please reinstall your plugin.");
        mMessagePopup->Show();
    }
    DeclarativeUI::EmitSignal(mIsStandaloneSignal, mSettings.mStandalone ? 1 : 0);
}

bool BrowserToolbarPreset::IsSavePopupShowing() const
{
    // On screen: a pop-up that only its own flag calls visible does not count.
    return mSavePopup != nullptr && mSavePopup->isShowing();
}

bool BrowserToolbarPreset::IsMessagePopupShowing() const
{
    return mMessagePopup != nullptr && mMessagePopup->isShowing();
}

void BrowserToolbarPreset::PressBrowserButton()
{
    if (mLibButton == nullptr)
        return;
    ToolbarButtonEntry entry(*mLibButton);
    ClickButtonUnlessOn(&entry);
}

// The progress message of an import or export is a message pop-up too, so saving is unavailable
// while one runs.
bool BrowserToolbarPreset::IsSaveViewAvailable() const
{
    return IsMainToolbar() && mSettings.mEnableSave && !IsSavePopupShowing() && !IsMessagePopupShowing();
}

void BrowserToolbarPreset::SetLikedButton(bool liked)
{
    if (mFavoriteButton != nullptr)
        mFavoriteButton->SetToggleState(liked);
}

// Buttons are told apart by pointer. The null test has to come first: a null component would equal
// a button pointer that was never set, and that branch would then dereference it.
void BrowserToolbarPreset::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& /*event*/)
{
    if (component == nullptr)
        return;
    if (component == mSettingsButton)
    {
        // The button is a toggle, and the menu opens only if the click left it on.
        if (mSettingsButton->GetToggleState())
            ShowSettingsMenu();
    }
    else if (component == mNextButton)
        LoadNextPreset();
    else if (component == mPreviousButton)
        LoadPreviousPreset();
    else if (component == mPresetButton)
        ShowPresetMenu();
    else if (component == mFavoriteButton)
    {
        PresetDataId identity = mPresetManager != nullptr ? mPresetManager->GetEditedIdentity() : PresetDataId();
        // A host preset passes the favourite on to its first child; without children it keeps its
        // own identity.
        if (mPresetManager != nullptr && IsPresetHost(identity.mInstrumentIndex) && identity.mMode != 1)
        {
            const std::vector<PresetDataId> parts = mPresetManager->GetEditedPreset().mChildren;
            if (!parts.empty())
                identity = parts.front();
        }
        PresetBrowserController& browser = Browser();
        const std::string path = browser.GetPresetFilePath(identity, true);
        // The favourite is stored under a key made from the preset's file path, so a preset
        // without a file is not marked.
        if (!path.empty())
            browser.SetFavorite(browser.GetModel().GetPresetKeyId(path), mFavoriteButton->GetToggleState(), true, -1,
                                true);
    }
}

// The arrows step whatever modifiers are held and count as handled even if there is nothing to
// step to. Keys not dealt with here go to the base class.
bool BrowserToolbarPreset::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::downKey)
    {
        LoadNextPreset();
        return true;
    }
    if (code == juce::KeyPress::upKey)
    {
        LoadPreviousPreset();
        return true;
    }
    // Leaving out Alt keeps AltGr, which Windows reports as Ctrl with Alt, from setting off these
    // shortcuts.
    const bool ctrlOnly = mods.isCtrlDown() && !mods.isAltDown();
    if (ctrlOnly && (code == 'L' || code == 'l') && mFavoriteButton != nullptr)
    {
        mFavoriteButton->SimulateClick();
        return true;
    }
    // The result list handles Ctrl with 1 to 9 itself, so the key is passed on whole. It counts as
    // handled even without a list; 0 is not included.
    if (ctrlOnly && code >= '1' && code <= '9')
    {
        IPresetBrowserView* page = MainPage();
        if (auto* list = page != nullptr ? dynamic_cast<juce::Component*>(page->GetResultList()) : nullptr)
            list->keyPressed(key);
        return true;
    }
    return SmartComponent::keyPressed(key);
}

void BrowserToolbarPreset::ListResultsOnce()
{
    // An editor without the browser page never searched: the steps walk all presets.
    PresetBrowserController& browser = Browser();
    // With a page attached, an empty list can be the answer to the user's own search and is left
    // alone; a list that has rows is not searched again.
    if (browser.GetModel().mResults.empty() && browser.GetBrowser() == nullptr)
        browser.UpdatePresetList(true, false);
}

// HandleNextPreset may take over the step. Otherwise the selection moves in the model, and a
// negative result means there is nothing to step to. No file is loaded here: OnPresetStepped puts
// that off.
void BrowserToolbarPreset::LoadNextPreset()
{
    if (IsSavePopupShowing())
        return;
    VLOG(kPresetChannel, 2, "Load Next Preset - val:", 1);
    if (HandleNextPreset())
        return;
    ListResultsOnce();
    if (Browser().SelectNextPreset(true) < 0)
        return;
    OnPresetStepped();
}

// The mirror of LoadNextPreset, with the same tests in the same order; a change to one usually
// belongs in the other.
void BrowserToolbarPreset::LoadPreviousPreset()
{
    if (IsSavePopupShowing())
        return;
    VLOG(kPresetChannel, 2, "Load Previous Preset - val:", 1);
    if (HandlePreviousPreset())
        return;
    ListResultsOnce();
    if (Browser().SelectPreviousPreset(true) < 0)
        return;
    OnPresetStepped();
}

// The two texts may differ: OnPresetLoaded shows the name with the modified marker but gives
// screen readers the bare name. If the button is not accessible itself, the toolbar carries the
// title.
void BrowserToolbarPreset::SetShownName(const std::string& text, const std::string& accessibleTitle, bool announce)
{
    if (mPresetButton == nullptr)
        return;
    mPresetButton->SetText(text);
    DeclarativeUI::SmartComponent& titled =
        mPresetButton->isAccessible() ? static_cast<DeclarativeUI::SmartComponent&>(*mPresetButton) : *this;
    titled.SetAccessibilityTexts(accessibleTitle, {}, {}, announce);
    mPresetButton->repaint();
}

// The name changes at once and the load waits. Each step restarts the timer, so with a delay of 10
// ms, five steps 5 ms apart show five names and load only the last preset.
void BrowserToolbarPreset::OnPresetStepped()
{
    PresetBrowserModel& model = Browser().GetModel();
    mPendingPresetPath = model.mCurrentPresetPath;
    // Marks the choice as still to be loaded. OnPresetLoaded clears it when a load settles, and
    // ForgetPendingStep clears it when the step comes to nothing.
    model.mAwaitedPresetPath = model.mCurrentPresetPath;
    VLOG(kPresetChannel, 2, "PreviousNextReloadTimer Selected : ", model.mCurrentPresetId.mPackName, ",",
         model.mCurrentPresetId.mName);
    if (mPresetButton != nullptr)
    {
        SetShownName(model.mCurrentPresetId.mName, model.mCurrentPresetId.mName, true);
        // The step has just been announced, so OnPresetLoaded will not announce the same name a
        // second time.
        mNameAnnounced = true;
    }
    stopTimer(0);
    startTimer(0, mSettings.mPresetLoadDelay);
}

void BrowserToolbarPreset::timerCallback(int timerId)
{
    if (timerId != 0)
        return;
    // JUCE timers repeat until stopped; without this the same preset would be requested again
    // after each interval.
    stopTimer(0);
    PresetBrowserController& browser = Browser();
    // If the load is taken on, nothing more is done here and OnPresetLoaded finishes the step.
    if (browser.LoadPresetFromPath(true, 0, mPendingPresetPath, 3))
        return;
    // Nothing loads: unless another choice came since, the loaded preset is
    // current again, the list shows it, and its name shows once no load runs.
    const bool stillChosen = browser.GetModel().mCurrentPresetPath == mPendingPresetPath;
    // The comparison above has to be made first, because FollowLoadedPreset changes which preset
    // is current.
    ForgetPendingStep();
    if (!stillChosen)
        return;
    browser.FollowLoadedPreset();
    if (IPresetBrowserView* view = browser.GetAttachedBrowser())
        view->RevealCurrentPreset();
    // The announced name belonged to the preset that did not load, so the next name has to be
    // announced again.
    mNameAnnounced = false;
    if (mPresetButton != nullptr && (mPresetManager == nullptr || !mPresetManager->IsLoadingPreset()))
    {
        const std::string name = GetDisplayedPresetId().mName;
        SetShownName(name + (mPresetManager != nullptr ? mPresetManager->GetModifiedMarker() : std::string()), name,
                     true);
    }
}

// Goes through the manager with a cast instead of calling Browser(), so a missing manager or
// controller is simply passed over, also in the destructor. The awaited path is cleared only if it
// is still this toolbar's own, which leaves a newer choice untouched.
void BrowserToolbarPreset::ForgetPendingStep()
{
    auto* browser = mPresetManager != nullptr
                        ? dynamic_cast<PresetBrowserController*>(mPresetManager->GetBrowserController())
                        : nullptr;
    if (browser != nullptr && browser->GetModel().mAwaitedPresetPath == mPendingPresetPath)
        browser->GetModel().mAwaitedPresetPath.clear();
}

// On the toolbar of part 3, slot 0 is redirected to slot 3 while an explicit slot 2 stays 2; on
// the main toolbar 0 stays 0. Only the redirected case drops an empty path here.
void BrowserToolbarPreset::OnNewPresetToLoad(const std::string& path, std::int32_t slot)
{
    if (slot != 0 || mSettings.mSlotIndex == 0)
    {
        Browser().LoadPresetFromPath(true, slot, path, 3);
        return;
    }
    if (path.empty())
        return;
    VLOG(kPresetChannel, 2, "A load on the toolbar of part ", mSettings.mSlotIndex, " goes to that part");
    Browser().LoadPresetFromPath(true, static_cast<std::int32_t>(mSettings.mSlotIndex), path, 3);
}

// The button stays switched on while the menu is open; OnPresetMenuPick switches it off again.
void BrowserToolbarPreset::ShowPresetMenu()
{
    PresetBrowserController& browser = Browser();
    mPresetMenu.mTargetComponent = mPresetButton;
    mPresetMenu.mSelectedPreset = browser.GetModel().mCurrentPresetId;
    if (mPresetButton != nullptr)
        mPresetButton->SetToggleState(true);
    const std::int32_t mode = browser.GetBrowsingMode();
    // The filter menu is offered in modes 1 and 2, and in other modes only while filters are
    // active.
    mPresetMenu.mShowFilterMenu = mode == 2 || mode == 1 || browser.HasActiveFilters();
    juce::Component::SafePointer<BrowserToolbarPreset> alive(this);
    mPresetMenu.ShowPopupMenu(
        PresetPopupMenu::kTypesMenu, true,
        [alive](std::int32_t result) {
            if (alive != nullptr)
                alive->OnPresetMenuPick(result);
        },
        this);
}

// A result of 0 or less picks nothing but still releases the button. A preset that the current
// results do not hold clears the filters first, so that the rebuilt list can contain it.
void BrowserToolbarPreset::OnPresetMenuPick(std::int32_t result)
{
    if (mPresetButton != nullptr)
        mPresetButton->SetToggleState(false);
    if (result <= 0)
        return;
    PresetBrowserController& browser = Browser();
    const PresetDataId picked = mPresetMenu.mSelectedPreset;
    const std::string path = browser.GetPresetFilePath(picked, true);
    PresetBrowserModel& model = browser.GetModel();
    bool listed = false;
    // In mode 0 the rows are not consulted: the pick counts as not listed and the filters are
    // cleared.
    if (browser.GetBrowsingMode() != 0)
        for (const PresetResultRow& row : model.mResults)
            listed = listed || row.filePath == path;
    if (!listed)
    {
        browser.ClearAllFilters(true);
        Emit("PresetSelectedInToolbar");
        // Entries numbered above this count narrow the list to the picked type. If the count is
        // 40, entry 41 sets the type filter and entry 12 leaves the filters cleared.
        if (result > mPresetMenu.mNbAllPresetsEntries)
        {
            browser.GetTypesController()->SetSelection({picked.mType}, false);
            // The subtype is narrowed too, but only for the one type set as expanded; the empty
            // test keeps a toolbar without that setting from matching a preset without a type.
            if (!mPresetMenu.mExpandedType.empty() && mPresetMenu.mExpandedType == picked.mType)
                browser.GetSubtypesController()->SetSelection({picked.mSubtype}, false);
        }
        // The selections are made before the refresh and the search, so the list is built once,
        // from the final filters.
        browser.RefreshActiveFilters();
        browser.UpdatePresetList(true, true);
    }
    if (path.empty())
        model.ClearCurrentPreset();
    else if (picked.mInstrumentIndex != 0)
    {
        model.mCurrentPresetId = picked;
        model.mCurrentPresetPath = path;
        // The pick came from the menu and not from a row, so no index or row is claimed for it.
        model.mCurrentIndex = -1;
        model.mSelectedRow = -1;
    }
    // Reads the path and the name from the model, so the model has to be updated before this call.
    OnPresetStepped();
}

// Outcome 0 is the start of a load: the step buttons are switched off and StartLoadPreset goes
// out, to be matched by StopLoadPreset in OnPresetLoaded. Outcomes 1 and 2 are errors, shown only
// if the toolbar is visible and has a pop-up.
void BrowserToolbarPreset::OnPresetLoadResult(std::int32_t outcome)
{
    if (outcome == 0)
    {
        for (Button* button : {mNextButton, mPreviousButton})
            if (button != nullptr)
                button->SetToggleState(false);
        Emit("StartLoadPreset");
        return;
    }
    if (!isVisible() || mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Error");
    if (outcome == 1)
        mMessagePopup->SetMessage("The preset can't be found.");
    else if (outcome == 2)
        mMessagePopup->SetMessage("This preset can't be opened in this version of Corvane DORER.\nPlease update to "
                                  "the latest version.");
    mMessagePopup->Show();
}

void BrowserToolbarPreset::UpdateFavoriteButton()
{
    if (mFavoriteButton != nullptr && mPresetManager != nullptr)
        mFavoriteButton->SetToggleState(mPresetManager->GetEditedIdentity().mFavorite);
}

PresetDataId BrowserToolbarPreset::GetDisplayedPresetId() const
{
    if (mPresetManager == nullptr)
        return {};
    // The main toolbar's shows the identity alone: the whole preset is copied only for a part's.
    if (mSettings.mSlotIndex == 0)
        return mPresetManager->GetEditedIdentity();
    const PresetData edited = mPresetManager->GetEditedPreset();
    // Slots count from 1 and children from 0: slot 2 shows mChildren[1] and needs at least two
    // children. With fewer, the identity of the whole preset is shown.
    if (edited.mChildren.size() >= mSettings.mSlotIndex)
        return edited.mChildren[mSettings.mSlotIndex - 1];
    return edited.mId;
}

// The bare name is measured first, without the marker. If it is too wide, letters are dropped from
// the end until the rest fits with the dots and the marker: Violin is tried as Viol..., then
// Vio..., and at worst as the dots alone.
std::string BrowserToolbarPreset::FitPresetName(const Button& button, const PresetDataId& preset) const
{
    const std::string& name = preset.mName;
    if (name.empty())
        return {};
    const std::string marker = mPresetManager != nullptr ? mPresetManager->GetModifiedMarker() : std::string();
    const juce::Font font = button.GetScaledFont();
    const int width = button.getWidth();
    if (TextWidth(font, name) <= width)
        return name + marker;
    // The loop starts at size() - 2, which is unsigned and would wrap round for a single letter.
    if (name.size() == 1)
        return name;
    const std::string suffix = "..." + marker;
    std::string candidate;
    for (std::size_t k = name.size() - 2;; --k)
    {
        candidate = name.substr(0, k) + suffix;
        // Testing for 0 before the next decrement ends the loop even if the dots alone are too
        // wide.
        if (TextWidth(font, candidate) <= width || k == 0)
            break;
    }
    return candidate;
}

void BrowserToolbarPreset::UpdateBanner()
{
    if (mBanner == nullptr)
        return;
    std::string text = GetInstrumentName(kInstrumentId, false);
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    mBanner->SetText(text);
}

// Mode 1 uses the multi signal and other modes the single one, so exactly one of the two goes out.
// The name is sent in full, not shortened as on the button.
void BrowserToolbarPreset::SendPresetName()
{
    const PresetDataId shown = GetDisplayedPresetId();
    const std::string text =
        shown.mName + (mPresetManager != nullptr ? mPresetManager->GetModifiedMarker() : std::string());
    DeclarativeUI::EmitSignal(shown.mMode == 1 ? mPresetMultiNameSignal : mPresetNameSignal, text);
}

void BrowserToolbarPreset::OnManagerChanged()
{
    UpdateBanner();
    // Called directly, because JUCE itself calls it only when the enabled state changes, and a new
    // manager does not change that.
    if (IsMainToolbar())
        enablementChanged();
    OnPresetLoaded();
}

// Runs when a load has ended and also for a change of manager. For a part's toolbar the controller
// stays null, so no step can be waiting and its name is updated each time.
void BrowserToolbarPreset::OnPresetLoaded()
{
    const PresetDataId shown = GetDisplayedPresetId();
    auto* controller = mPresetManager != nullptr && IsMainToolbar()
                           ? dynamic_cast<PresetBrowserController*>(mPresetManager->GetBrowserController())
                           : nullptr;
    // A step in its delay keeps its name; otherwise the load that ended
    // settles the choice before the list shows it.
    const bool stepWaits = controller != nullptr && controller->IsStepWaiting();
    if (controller != nullptr && !stepWaits)
        controller->GetModel().mAwaitedPresetPath.clear();
    if (mPresetButton != nullptr && !stepWaits)
    {
        const std::string marker = mPresetManager != nullptr ? mPresetManager->GetModifiedMarker() : std::string();
        const bool announce = !mNameAnnounced;
        // The flag covers one load only: the load that follows a step is silent, and the next one
        // is announced.
        mNameAnnounced = false;
        SetShownName(shown.mName + marker, shown.mName, announce);
    }
    // The view the controller holds now: the page comes and goes with the
    // browser. A page still waiting shows the current preset once attached.
    if (IPresetBrowserView* browser = controller != nullptr ? controller->GetAttachedBrowser() : nullptr)
    {
        browser->RevealCurrentPreset();
        if (auto* page = dynamic_cast<IBrowserNavigationView*>(browser))
            page->EmitSignal("NewPresetToDisplay");
    }
    // These signals go out even if a step is waiting; only the button keeps that step's name. The
    // end of the load is reported before the kind of preset, and the name follows last.
    Emit("StopLoadPreset");
    Emit(shown.mMode == 1 ? "LoadPresetMulti" : "LoadPreset");
    Emit("LoadAnyPreset");
    SendPresetName();
    AfterPresetNameSent();
    // The step buttons may be null in a part's toolbar; the casts give the list a single element
    // type.
    for (juce::Component* part : {static_cast<juce::Component*>(mNextButton),
                                  static_cast<juce::Component*>(mPreviousButton), static_cast<juce::Component*>(this)})
        if (part != nullptr)
            part->setEnabled(true);
}

void BrowserToolbarPreset::OnPresetLoadFinished()
{
    Emit("PresetLoadedAllDone");
}

void BrowserToolbarPreset::OnPresetNameChanged(const PresetDataId& identity, std::int32_t part, std::int32_t index)
{
    // A load in progress announces its own name when it ends.
    if (mPresetManager != nullptr && mPresetManager->IsLoadingPreset())
        return;
    // A step in its delay keeps its name.
    if (mPresetButton != nullptr && !IsStepWaiting())
    {
        // Part 0 with index -1 stands for the whole preset, whose identity came with the call. For
        // other values the displayed preset is asked for again.
        const PresetDataId shown = part != 0 || index != -1 ? GetDisplayedPresetId() : identity;
        const std::string fitted = FitPresetName(*mPresetButton, shown);
        // An unchanged text is not set again, so a rename that only alters letters beyond the cut
        // is not announced. SendPresetName below still sends the full name.
        if (fitted != mPresetButton->GetText())
            SetShownName(fitted, fitted, true);
    }
    SendPresetName();
}

} // namespace Veloran::JuceVeloranLib
