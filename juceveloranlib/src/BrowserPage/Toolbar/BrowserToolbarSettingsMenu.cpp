// The toolbar's settings menu: preset files, the editor's size and skin,
// help and the internal tools that marker files switch on.
#include "basictools/Log.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/BrowserToolbarPreset.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/SoundDesignManager/SpellChecker.h"
#include "juceveloranlib/src/SoundDesignManager/Window/SoundDesignerWindow.h"
#include "juceveloranlib/src/TutoEditor/ContentWindow.h"
#include "juceveloranlib/src/Tutorials/TutoZoneSelection.h"
#include "juceveloranlib/src/Tutorials/TutorialAction.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Ids of the fixed entries. They stay clear of 0, which JUCE reports when a menu is dismissed, and
// below kFirstRunningItem, from which BuildSettingsMenu numbers the entries whose count varies. A
// new fixed id must also stay under that limit, or it would be taken for a bank.
constexpr std::int32_t kSaveItem = 1;
constexpr std::int32_t kSaveAsItem = 2;
constexpr std::int32_t kNewPresetItem = 3;
constexpr std::int32_t kImportItem = 4;
constexpr std::int32_t kExportPresetItem = 5;
constexpr std::int32_t kAudioSettingsItem = 6;
constexpr std::int32_t kAboutItem = 7;
constexpr std::int32_t kTutorialsItem = 9;
constexpr std::int32_t kSoundDesignerModeItem = 11;
constexpr std::int32_t kSoundDesignWindowItem = 12;
constexpr std::int32_t kTutoEditorItem = 13;
constexpr std::int32_t kDebugWindowItem = 14;
constexpr std::int32_t kZoomInItem = 16;
constexpr std::int32_t kZoomOutItem = 17;
constexpr std::int32_t kFirstRunningItem = 19;
constexpr std::int32_t kUserBanks = 1;
constexpr std::int32_t kAllBanks = 2;

// The byte length goes along and the bytes are read as UTF-8, so bank, skin and resolution names
// outside ASCII show correctly.
juce::String Text(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
}

// The error_code overload makes a failed lookup count as "not there" instead of throwing while the
// menu is being built.
bool ExistsOnDisk(const std::string& path)
{
    std::error_code ignored;
    return !path.empty() && std::filesystem::exists(std::filesystem::u8path(path), ignored);
}

// Gives an empty string for a null manager, a failed query, a record that is not an object, a
// missing key or a value that is not a string, so callers need a single test for "no text".
std::string ResourceText(IPresetManager* manager, const char* key)
{
    nlohmann::json record;
    if (manager == nullptr || !manager->GetProductResources(record, BrowserToolbarPreset::kInstrumentId))
        return {};
    const auto found = record.is_object() ? record.find(key) : record.end();
    return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}
} // namespace

// Hands out a reference to one static launcher shared by the whole process, so assigning to it
// replaces how pages are opened for every toolbar.
BrowserToolbarPreset::UrlLauncher& BrowserToolbarPreset::GetUrlLauncher()
{
    static UrlLauncher launcher = [](const std::string& url) { return juce::URL(Text(url)).launchInDefaultBrowser(); };
    return launcher;
}

// Accepts http and https in either letter case, after trimming the ends. Something other than a
// slash must follow the "://", so a bare scheme or a third slash is refused. Inner white space,
// quotes, angle brackets and backslashes are refused as well.
bool BrowserToolbarPreset::IsWebAddress(const std::string& url)
{
    // The address comes from another program: nothing but a web page is opened.
    const juce::String text = Text(url).trim();
    if (!(text.startsWithIgnoreCase("https://") || text.startsWithIgnoreCase("http://")))
        return false;
    const juce::String rest = text.fromFirstOccurrenceOf("://", false, false);
    return rest.isNotEmpty() && !rest.startsWithChar('/') && !text.containsAnyOf(" \t\r\n\"'<>\\");
}

// Fills the menu and, in the context, the names and first ids that OnSettingsMenuChosen needs to
// read the answer. Ids run on from 19 in the order banks, resolutions, skins, manual, FAQ, custom
// entries. With 3 banks, 2 resolutions and 2 skins, the banks get 19 to 21, the resolutions 22 and
// 23, the skins 24 and 25, the manual 26, the FAQ 27, and custom entries start at 28. Changing the
// order in which ids are taken means moving the matching mFirst... line too.
juce::PopupMenu BrowserToolbarPreset::BuildSettingsMenu(SettingsMenuContext& context)
{
    PresetBrowserController& browser = Browser();
    // Starts from an empty context, because resolutions and skins are appended below and leftovers
    // would shift the index computed from an id.
    context = SettingsMenuContext();
    const bool intoFactory = mPresetManager != nullptr && mPresetManager->IsSoundDesignMode();
    // This instrument's banks only, in case-insensitive alphabetical order.
    context.mBanks = browser.GetPackNamesOfInstrument(intoFactory ? kAllBanks : kUserBanks,
                                                      PresetBrowserController::kAnyMode, kInstrumentId);

    std::int32_t id = kFirstRunningItem;
    context.mFirstBankId = id;
    juce::PopupMenu banks;
    for (const std::string& bank : context.mBanks)
        banks.addItem(id++, Text(bank));

    // These labels merely mention the keys; nothing here binds them.
    const bool shortcuts = mSettings.mStandalone || mSettings.mContextMode == 1;
    juce::PopupMenu resize;
    resize.addItem(kZoomOutItem, shortcuts ? "Zoom Out (Ctrl -)" : "Zoom Out");
    resize.addItem(kZoomInItem, shortcuts ? "Zoom In (Ctrl +)" : "Zoom In");
    // Taken before the loop, so it is the id of the first resolution. Without a builder the run is
    // empty and the next one starts at the same id.
    context.mFirstResolutionId = id;
    std::string currentSkin;
    // The skins are collected here but get their ids further down, once it is known whether there
    // are enough of them for a Theme submenu.
    std::vector<std::pair<std::string, std::string>> skins;
    if (mBuilder != nullptr)
    {
        const DeclarativeUI::BuildContext& build = mBuilder->GetBuildContext();
        for (const DeclarativeUI::ResolutionEntry& resolution : build.mResolutions)
        {
            context.mResolutions.push_back(resolution.mName);
            resize.addItem(id++, Text(resolution.mName), true, resolution.mName == build.mCurrentResolution);
        }
        for (const DeclarativeUI::SkinEntry& skin : build.mSkins)
            skins.emplace_back(skin.mName, skin.mDisplayName);
        currentSkin = build.mCurrentSkin;
    }

    // The banks have used up their ids by now, whether or not the Export submenu is added below,
    // so leaving it out does not shift the later runs.
    juce::PopupMenu exports;
    exports.addItem(kExportPresetItem, "Export Preset...");
    exports.addSubMenu("Export Bank", banks);

    juce::PopupMenu menu;
    // A new preset is made by loading the default preset file, so the entry is left out when that
    // file is missing.
    if (ExistsOnDisk(browser.GetDefaultPresetPath()))
    {
        menu.addItem(kNewPresetItem, "New Preset...");
        menu.addSeparator();
    }
    if (mSettings.mEnableSave)
    {
        // A factory preset can be saved over in sound design mode alone; otherwise Save is greyed
        // out and "Save Preset As..." remains usable.
        const bool factory = mPresetManager != nullptr && mPresetManager->GetEditedIdentity().mFactory;
        menu.addItem(kSaveItem, intoFactory ? "Save (SD)" : "Save Preset", intoFactory || !factory);
        menu.addItem(kSaveAsItem, "Save Preset As...");
        if (HasImportEntry())
            menu.addItem(kImportItem, "Import...");
        if (HasExportEntry())
            menu.addSubMenu("Export", exports);
        menu.addSeparator();
    }
    menu.addSubMenu("Resize Window", resize);
    // With fewer than two skins mSkins stays empty and this id equals mManualId. The size check in
    // OnSettingsMenuChosen then fails for the skin run, and the id is correctly read as the
    // manual.
    context.mFirstSkinId = id;
    if (skins.size() >= 2)
    {
        juce::PopupMenu theme;
        for (const auto& [name, label] : skins)
        {
            // The stored name is what the skin is chosen by later; the label is for display.
            context.mSkins.push_back(name);
            theme.addItem(id++, Text(label), true, name == currentSkin);
        }
        menu.addSubMenu("Theme", theme);
    }
    if (mAudioSettingsEnabled)
        menu.addItem(kAudioSettingsItem, "Audio Midi Settings");
    menu.addSeparator();
    if (HasTutorialsEntry())
        menu.addItem(kTutorialsItem, "Tutorials");
    // The custom entries come last in the numbering because their count is not known here; nothing
    // is numbered after them that they could collide with.
    context.mManualId = id++;
    context.mFaqId = id++;
    context.mFirstCustomId = id;
    juce::PopupMenu help;
    help.addItem(context.mManualId, "User Manual");
    help.addItem(context.mFaqId, "FAQ");
    menu.addSubMenu("Help", help);
    menu.addItem(kAboutItem, "About");
    menu.addSeparator();
    if (mPresetManager != nullptr && mPresetManager->HasSoundDesignModeFile())
    {
        menu.addSeparator();
        menu.addItem(kSoundDesignerModeItem, "Sound Designer Mode ", true, intoFactory);
    }
    // Validator mode offers the window too, without sound design mode being on.
    if (intoFactory || (mPresetManager != nullptr && mPresetManager->IsValidatorMode()))
        menu.addItem(kSoundDesignWindowItem, "Open Sound Design Window ");
    if (mBuilder != nullptr && mBuilder->IsModeMarkerPresent("tutoeditor"))
        menu.addItem(kTutoEditorItem, "Open Tuto Editor Window ");
    if (mBuilder != nullptr && mBuilder->IsModeMarkerPresent("debug"))
        menu.addItem(kDebugWindowItem, "Open Debug Window ");
    AddCustomMenuItems(context.mFirstCustomId, menu);
    return menu;
}

// Builds the menu anew for each opening, so the entries match the banks, skins and modes of that
// moment. The answer arrives through a callback that may run after this method has returned, which
// is why the context is shared with the callback instead of living on the stack.
void BrowserToolbarPreset::ShowSettingsMenu()
{
    auto context = std::make_shared<SettingsMenuContext>();
    juce::PopupMenu menu = BuildSettingsMenu(*context);
    // The toolbar can be deleted while the menu is open; the callback then finds a null pointer
    // and does nothing.
    const juce::Component::SafePointer<BrowserToolbarPreset> alive(this);
    auto chosen = [alive, context](int result) {
        if (alive == nullptr)
            return;
        // The button is released for a dismissed menu too, and before the choice is handled, so
        // the callback does not touch the toolbar after the action.
        if (alive->mSettingsButton != nullptr)
            alive->mSettingsButton->SetToggleState(false);
        alive->OnSettingsMenuChosen(result, *context);
    };
    // Without a button there is nothing to anchor to, so the menu runs with default options.
    if (mSettingsButton == nullptr)
    {
        GetMenuRunner()(menu, juce::PopupMenu::Options(), std::move(chosen));
        return;
    }
    mSettingsButton->SetToggleState(true);
    ShowMenuAt(menu, juce::PopupMenu::Options().withMinimumWidth(mSettingsButton->getWidth()), *mSettingsButton,
               std::move(chosen));
}

// Reads a menu result back into an action: fixed ids through the switch, then the numbered runs by
// subtracting their first id. The context must be the one filled while building this very menu,
// since the same number can mean a bank in one menu and a skin in the next.
void BrowserToolbarPreset::OnSettingsMenuChosen(std::int32_t result, const SettingsMenuContext& context)
{
    switch (result)
    {
    case kSaveItem:
        DeclarativeUI::EmitSignal(mSaveSignal, 1);
        return;
    case kSaveAsItem:
        SavePreset(true, 0);
        return;
    case kNewPresetItem:
        BeforeNewPreset();
        Browser().LoadPresetFromPath(false, 0, Browser().GetDefaultPresetPath(), 3);
        return;
    case kImportItem:
        // The import ends once a file is chosen; the filters follow it there.
        Import(mFilePatterns);
        return;
    case kExportPresetItem:
        ExportPreset();
        return;
    case kAudioSettingsItem:
        Emit("OpenAudioSettings");
        return;
    case kAboutItem:
        Emit("OpenAbout");
        return;
    case kTutorialsItem:
        Emit("TutoClicked");
        return;
    case kSoundDesignerModeItem:
        if (mPresetManager != nullptr)
            mPresetManager->SetSoundDesignMode(mPresetManager->IsSoundDesignMode() ? 0 : 1);
        return;
    case kSoundDesignWindowItem:
        OpenSoundDesignWindow();
        return;
    case kTutoEditorItem:
        OpenTutorialEditorWindow();
        return;
    case kDebugWindowItem:
        if (mBuilder != nullptr)
            mBuilder->OpenDebugWindow();
        return;
    case kZoomInItem:
        Emit("ZoomIn");
        return;
    case kZoomOutItem:
        Emit("ZoomOut");
        return;
    default:
        break;
    }
    // If the banks start at 19, result 20 gives index 1. A result below the first id would wrap to
    // a huge unsigned number, so both the lower bound and the size are checked before the index is
    // used.
    const auto bank = static_cast<std::size_t>(result - context.mFirstBankId);
    if (result >= context.mFirstBankId && bank < context.mBanks.size())
        return ExportBank(context.mBanks[bank]);
    const auto resolution = static_cast<std::size_t>(result - context.mFirstResolutionId);
    if (result >= context.mFirstResolutionId && resolution < context.mResolutions.size())
    {
        if (mBuilder != nullptr)
            mBuilder->SetResolution(context.mResolutions[resolution]);
        return;
    }
    const auto skin = static_cast<std::size_t>(result - context.mFirstSkinId);
    if (result >= context.mFirstSkinId && skin < context.mSkins.size())
    {
        // Picking the ticked skin again changes nothing and spares a rebuild.
        if (mBuilder == nullptr || context.mSkins[skin] == mBuilder->GetBuildContext().mCurrentSkin)
            return;
        // The skin is kept as a string value of this view's slot. It is stored before the rebuild
        // is requested, so the new choice is in place by the time the view is built again.
        const unsigned slot = mBuilder->GetBuildContext().mSlotIndex;
        if (mPresetManager != nullptr)
            mPresetManager->SetSlotStringValue("__SKIN__", context.mSkins[skin], true, static_cast<std::int32_t>(slot));
        // A root that is not a ViewComp, or has no host view, gets no rebuild; the skin value has
        // been stored all the same.
        auto* root = dynamic_cast<DeclarativeUI::ViewComp*>(mBuilder->GetBuildContext().mRootView);
        if (root != nullptr && root->GetHostView() != nullptr)
            root->GetHostView()->RequestRebuild();
        return;
    }
    if (result == context.mManualId || result == context.mFaqId)
    {
        // The address comes from the product's resource record. An empty one is passed over
        // silently, while one that fails IsWebAddress is logged and not opened.
        const std::string url = ResourceText(mPresetManager, result == context.mManualId ? "ResourcesUrl" : "FAQUrl");
        if (IsWebAddress(url))
            GetUrlLauncher()(url);
        else if (!url.empty())
            VLOG("gui", kLogError, "not a web address, not opened: ", url);
        return;
    }
    // Whatever matched nothing above ends here, including the 0 of a dismissed menu, so the
    // handler is also called with results below mFirstCustomId.
    HandleCustomMenuItem(context.mFirstCustomId, result);
}

// Opens a fresh window each time, replacing one that is already open, unlike
// OpenTutorialEditorWindow, which keeps the existing one. Does nothing when no primary display is
// reported.
void BrowserToolbarPreset::OpenSoundDesignWindow()
{
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        return;
    const int width = display->userArea.getWidth();
    const int height = display->userArea.getHeight();
    // The new window is in place before the old one goes.
    // In the standalone application the window is not kept on top of the others.
    auto window = std::make_unique<SoundDesignManager::SoundDesignerWindow>(
        mPresetManager, static_cast<float>(width), static_cast<float>(height), mSettings.mStandalone);
    // After the swap the member holds the new window and the local holds the old one, which the
    // reset then destroys.
    std::swap(window, mSoundDesignWindow);
    window.reset();
    const juce::Component::SafePointer<BrowserToolbarPreset> alive(this);
    // This pointer serves purely as an identity to compare with. A delayed close request from a
    // window that has since been replaced no longer matches, and so cannot destroy its successor.
    SoundDesignManager::SoundDesignerWindow* opened = mSoundDesignWindow.get();
    mSoundDesignWindow->mCloseCallback = [alive, opened] {
        // Deleted once its close button's handler has returned.
        juce::MessageManager::callAsync([alive, opened] {
            if (alive != nullptr && alive->mSoundDesignWindow.get() == opened)
                alive->mSoundDesignWindow.reset();
        });
    };
    mSoundDesignWindow->setBounds(SoundDesignManager::SoundDesignerWindow::OpeningBounds(width, height));
    mSoundDesignWindow->setUsingNativeTitleBar(true);
    mSoundDesignWindow->setVisible(true);
}

// Connects three parts: a controller that edits, a window that owns it, and the builder, which
// reports clicks to the controller. Returns at once if the window exists or no primary display is
// reported.
void BrowserToolbarPreset::OpenTutorialEditorWindow()
{
    if (mTutoEditorWindow != nullptr)
        return;
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        return;
    // The instrument view's runtime and zone overlay, when its GUI declares them.
    TutorialAction* action =
        mBuilder != nullptr ? dynamic_cast<TutorialAction*>(mBuilder->GetTutorialAction()) : nullptr;
    TutoZoneSelection* zones =
        mBuilder != nullptr ? dynamic_cast<TutoZoneSelection*>(mBuilder->GetTutoZoneSelection()) : nullptr;
    TutoEditor::TutoRuntime runtime =
        action != nullptr ? TutoEditor::TutoRuntime::Of(*action) : TutoEditor::TutoRuntime{};
    // The controller takes its source from the runtime first, because the runtime is moved into
    // the window afterwards.
    auto controller = std::make_unique<TutoEditor::TutoEditorController>(runtime.mSource, mPresetManager,
                                                                         SoundDesignManager::LoadProductSpellChecker());
    controller->SetZoneSelection(zones);
    // The lookup captures the builder itself and not the toolbar, so the builder has to stay alive
    // for as long as the controller may look components up.
    if (DeclarativeUI::UIBuilder* builder = mBuilder; builder != nullptr)
        controller->SetComponentLookup([builder](const std::string& name) { return builder->FindComponent(name); });
    auto window = std::make_unique<TutoEditor::TutoEditorWindow>(std::move(controller), std::move(runtime));
    const juce::Component::SafePointer<BrowserToolbarPreset> alive(this);
    TutoEditor::TutoEditorWindow* opened = window.get();
    // The identity check makes a late call from a window no longer held here do nothing.
    window->mCloseCallback = [alive, opened] {
        if (alive == nullptr || alive->mTutoEditorWindow.get() != opened)
            return;
        // The builder lets go of the controller right away, since the window owning it is deleted
        // a little later and clicks must not reach it after that.
        if (alive->mBuilder != nullptr)
            alive->mBuilder->SetTutorialEditorListener(nullptr);
        // Deleted once its close button's handler has returned.
        juce::MessageManager::callAsync([alive, opened] {
            if (alive != nullptr && alive->mTutoEditorWindow.get() == opened)
                alive->mTutoEditorWindow.reset();
        });
    };
    window->setBounds(TutoEditor::TutoEditorWindow::OpeningBounds(display->userArea));
    // Moving the unique_ptr leaves the window where it is in memory, so `opened` stays valid for
    // the listener set below and for the close callback.
    mTutoEditorWindow = std::move(window);
    mTutoEditorWindow->setVisible(true);
    // The editor hears the clicks on the instrument view's components.
    if (mBuilder != nullptr)
        mBuilder->SetTutorialEditorListener(&opened->GetController());
}
} // namespace Veloran::JuceVeloranLib
