#pragma once
// The preset strip of the editor ("browser_toolbar_preset"): the current
// preset's name with its modified mark, previous and next with a delayed
// load, the liked switch and the preset menu. The toolbar of slot 0 is the
// main one: it registers with the browser controller and drives it; a part
// toolbar shows its part and passes its loads on. Message thread only.
#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/PresetPopupMenu.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/SavePopupListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/BrowserShortcutViews.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserNavigation.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserViews.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class UIBuilder;
}

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
class SoundDesignerWindow;
}

namespace Veloran::JuceVeloranLib::TutoEditor
{
class TutoEditorWindow;
}

namespace Veloran::JuceVeloranLib
{
class Button;
class MessagePopup;
class PresetBrowserController;

// The save pop-up as the toolbar needs it; the save pop-up implements it.
class IToolbarSavePopup
{
public:
    virtual ~IToolbarSavePopup() = default;
    // Fills it for the identity; the listener writes what the user confirms.
    // part: 0 for a whole preset, 1 + the part's index for a part of a multi.
    virtual void OpenSavePopup(const PresetDataId& identity, SavePopupListener* listener, std::int32_t part) = 0;
    virtual void ShowSavePopup() = 0;
};

// The browser page as the toolbar needs it; the page implements it.
class IToolbarBrowserPage
{
public:
    virtual ~IToolbarBrowserPage() = default;
    // Ends tree browsing and shows only that bank's presets; closePanels:
    // the filter panels close and the banks panel opens.
    virtual void SelectPack(const std::string& pack, bool closePanels) = 0;
    virtual bool IsAllSoundsTabActive() const = 0;
    // The page's bank name and image show that bank; the filters are left as they are.
    virtual void ShowBank(const std::string& pack) = 0;
};

// What the preset information menu acts on, as it was when it opened.
struct PresetInfoMenuContext
{
    PresetDataId mPreset;
    // The selected result rows' files, or the shown preset's file.
    std::vector<std::string> mPaths;
    std::vector<TagEntry> mTags;
    // The names of the tags any of mPaths carries.
    std::set<std::string> mTagNames;
    std::vector<std::string> mPlaylists;
    std::int32_t mFirstPlaylistId = 0;
    bool mHasPlaylists = false;
};

// The ids of the settings menu's running entries, as it was when it opened.
struct SettingsMenuContext
{
    std::vector<std::string> mBanks;
    std::vector<std::string> mResolutions;
    std::vector<std::string> mSkins;
    std::int32_t mFirstBankId = 0;
    std::int32_t mFirstResolutionId = 0;
    std::int32_t mFirstSkinId = 0;
    std::int32_t mManualId = 0;
    std::int32_t mFaqId = 0;
    std::int32_t mFirstCustomId = 0;
};

// What the toolbar's attributes give.
struct BrowserToolbarSettings
{
    std::string mExtension;
    std::string mBackupExtension;
    bool mInlineDelete = false;
    bool mEnableSave = true;
    bool mUpdateFiltersAfterImport = true;
    bool mPopupShowSubtype = false;
    std::string mPopupShownCharacteristics;
    std::string mPopupExpandedType;
    bool mHasInstrumentsImagePath = false;
    std::string mInstrumentsImagePath;
    std::int32_t mPresetLoadDelay = 10;
    std::uint32_t mSlotIndex = 0;
    bool mStandalone = false;
    // The editor context's host number; 1 gets the zoom keys named as in
    // the standalone application.
    std::int32_t mContextMode = 0;
    bool mPlaylistsEnabled = true;

    // Throws CException naming the element's title for a bad value.
    static BrowserToolbarSettings Read(const XmlTools::Node* node, const std::string& name,
                                       DeclarativeUI::UIBuilderContext& context);
};

class BrowserToolbarPreset : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::ISmartComponentListener,
                             public IPresetManager::IListener,
                             public IPresetToolbarView,
                             public IToolbarLikeView,
                             public IToolbarShortcutView,
                             public SavePopupListener,
                             public juce::MultiTimer
{
public:
    static constexpr std::int32_t kInstrumentId = 84;

    BrowserToolbarPreset(const std::string& name, IPresetManager* manager, const BrowserToolbarSettings& settings);
    ~BrowserToolbarPreset() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    // ---- SmartComponent --------------------------------------------------------
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    bool keyPressed(const juce::KeyPress& key) override;

    // ---- ISmartComponentListener ----------------------------------------------
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    // ---- IPresetManager::IListener ---------------------------------------------
    void PresetManagerChangedNotification() override { OnManagerChanged(); }
    void CurrentPresetChangedNotification() override { OnPresetLoaded(); }
    void PresetLoadingEndedNotification() override { OnPresetLoadFinished(); }
    void EditedIdentityChangedNotification(const PresetDataId& identity, std::int32_t part, std::int32_t index) override
    {
        OnPresetNameChanged(identity, part, index);
    }

    // ---- IPresetToolbarView, IToolbarLikeView ---------------------------------
    bool IsSavePopupShowing() const override;
    bool IsMessagePopupShowing() const override;
    void SetLikedButton(bool liked) override;

    // ---- IToolbarShortcutView ----------------------------------------------------
    // The library button; once on, a press would close the browser the
    // shortcut is there to show.
    void PressBrowserButton() override;
    // The main toolbar with saving on, and neither the save pop-up nor a
    // confirmation open (a second start would refill the fields being typed,
    // or save behind the question).
    bool IsSaveViewAvailable() const override;
    void OpenSaveAs(bool shiftHeld) override { SavePreset(shiftHeld, 0); }

    void timerCallback(int timerId) override;
    bool IsStepWaiting() const override { return isTimerRunning(0); }

    // ---- own operations ---------------------------------------------------------
    virtual void ImportBackupFile(const std::string& /*path*/) {}
    virtual void AddCustomMenuItems(std::int32_t /*firstId*/, juce::PopupMenu& /*menu*/) {}
    virtual void HandleCustomMenuItem(std::int32_t /*firstId*/, std::int32_t /*result*/) {}
    virtual void ShowPresetMenu();
    void OnPresetLoadResult(std::int32_t outcome) override;
    void UpdateFavoriteButton() override;
    virtual void SendPresetName();
    virtual void AfterPresetNameSent() {}
    virtual void BeforeNewPreset() {}
    virtual bool HandleNextPreset() { return false; }
    virtual bool HandlePreviousPreset() { return false; }
    virtual void UpdateBanner();
    virtual bool HasImportEntry() { return true; }
    virtual bool HasExportEntry() { return true; }
    virtual bool HasTutorialsEntry() { return true; }
    virtual void SetInstrumentsImagePath(const std::string& /*path*/) {}

    // ---- saving ------------------------------------------------------------------
    // Saves over the edited preset's own file where that is allowed, else
    // opens the save pop-up (forcePopup: always); part 0 is the whole preset.
    virtual void SavePreset(bool forcePopup, std::int32_t part);
    void PopupSaveOk(const PresetDataId& identity, bool directSave) override;
    void PopupClosed() override;
    // Opens at the mouse; the choice is carried out when it arrives.
    virtual void ShowPresetInfoMenu();
    juce::PopupMenu BuildPresetInfoMenu(PresetInfoMenuContext& context);
    void OnPresetInfoMenuChosen(std::int32_t result, const PresetInfoMenuContext& context);

    // ---- settings menu -----------------------------------------------------------
    virtual void ShowSettingsMenu();
    juce::PopupMenu BuildSettingsMenu(SettingsMenuContext& context);
    void OnSettingsMenuChosen(std::int32_t result, const SettingsMenuContext& context);
    // The settings menu's help links: only web addresses are opened.
    static bool IsWebAddress(const std::string& url);
    // Opens a web address in the browser; tests replace it.
    using UrlLauncher = std::function<bool(const std::string& url)>;
    static UrlLauncher& GetUrlLauncher();
    // The internal tools' windows (marker files switch their entries on).
    virtual void OpenSoundDesignWindow();
    virtual void OpenTutorialEditorWindow();
    SoundDesignManager::SoundDesignerWindow* GetSoundDesignWindow() const { return mSoundDesignWindow.get(); }

    // ---- export and import -------------------------------------------------------
    void ExportPreset();
    void ExportBank(const std::string& bank);
    // patterns: the preset files offered beside playlists (and sysex files).
    void Import(const std::string& patterns);
    // Carries out an import of a chosen file (empty: cancelled).
    void ImportChosenFile(const std::string& path);
    // A chosen export file without extension gets the preset extension.
    std::string WithExtension(const std::string& path) const;
    // The local time as "%Y%m%d_%Hh%M".
    static std::string GetDateStamp(std::time_t when);

    void LoadNextPreset();
    void LoadPreviousPreset();
    void OnPresetStepped();
    // The browser no longer awaits the step this toolbar will not load.
    void ForgetPendingStep();
    void OnNewPresetToLoad(const std::string& path, std::int32_t slot);
    PresetDataId GetDisplayedPresetId() const;
    std::string FitPresetName(const Button& button, const PresetDataId& preset) const;
    const std::string& GetFilePatterns() const { return mFilePatterns; }

    void OnManagerChanged();
    void OnPresetLoaded();
    void OnPresetLoadFinished();
    void OnPresetNameChanged(const PresetDataId& identity, std::int32_t part, std::int32_t index);

    bool IsMainToolbar() const { return mSettings.mSlotIndex == 0; }
    void SetBuilder(DeclarativeUI::UIBuilder* builder) { mBuilder = builder; }

private:
    VELORAN_TESTS_LOOK_INSIDE;

protected:
    PresetBrowserController& Browser() const;
    // The controller's browser view (a waiting page attached first); null
    // when it is no browser page.
    IToolbarBrowserPage* BrowserPage() const;
    // The page of the main toolbar's editor (a waiting page attached first).
    IPresetBrowserView* MainPage() const;
    void Emit(const std::string& signal);
    void SetShownName(const std::string& text, const std::string& accessibleTitle, bool announce);
    void OnPresetMenuPick(std::int32_t result);
    void ListResultsOnce();
    void ShowProgress(const std::string& title, const std::string& message);
    void HideProgress();
    void ShowError(const std::string& message);
    void ShowImportSucceeded();

    IPresetManager* mPresetManager;
    BrowserToolbarSettings mSettings;
    Button* mPresetButton = nullptr;
    Button* mSettingsButton = nullptr;
    Button* mNextButton = nullptr;
    Button* mPreviousButton = nullptr;
    Button* mFavoriteButton = nullptr;
    Button* mLibButton = nullptr;
    DeclarativeUI::SmartComponent* mBanner = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    DeclarativeUI::SmartComponent* mSavePopup = nullptr;
    IToolbarSavePopup* mSaveDialog = nullptr;
    DeclarativeUI::UIBuilder* mBuilder = nullptr;
    std::string mPendingPresetPath;
    std::int32_t mSavePart = 0;
    std::string mBannerText;
    std::string mFilePatterns;
    std::string mPlaylistPattern = "*.vplst";
    juce::File mLastFolder;
    bool mAudioSettingsEnabled = false;
    bool mNameAnnounced = false;
    PresetPopupMenu mPresetMenu;

private:
    void ImportFile(const std::string& path);

    std::map<std::string, std::unique_ptr<VoidSignal>> mVoidSignals;
    std::unique_ptr<IntSignal> mCustomItemClicked;
    std::unique_ptr<IntSignal> mSaveSignal;
    std::unique_ptr<IntSignal> mIsStandaloneSignal;
    std::unique_ptr<StringSignal> mPresetNameSignal;
    std::unique_ptr<StringSignal> mPresetMultiNameSignal;
    std::unique_ptr<SoundDesignManager::SoundDesignerWindow> mSoundDesignWindow;
    std::unique_ptr<TutoEditor::TutoEditorWindow> mTutoEditorWindow;
};
} // namespace Veloran::JuceVeloranLib
