#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/buttons/ComboboxView.h"
#include "juceveloranlib/src/widgets/graphicswidgets/LocalPresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class LocalPresetManager;
class LocalPresetPopupItem;
class MessagePopup;
class TextInputPopup;

// What one opening of a local preset menu keeps: the menu, its entry views
// and whether the press fell on an entry's delete mark.
struct LocalPresetMenuContext
{
    juce::PopupMenu mMenu;
    std::vector<std::unique_ptr<LocalPresetPopupItem>> mItems;
    bool mDeleteRequested = false;
    juce::Font mFont;
    juce::Colour mHighlightColour;
    juce::Colour mTextColour;
    juce::Colour mHighlightedTextColour;
    int mItemHeight = 0;

    void AddItem(int id, const std::string& label, bool deletable, bool current, float scale);
};

// One preset entry of the menu: its label, and for a user preset a delete
// mark at the right end.
class LocalPresetPopupItem : public DeclarativeUI::SmartComponent
{
public:
    LocalPresetPopupItem(const std::string& label, bool deletable, bool current, LocalPresetMenuContext& owner);
    ~LocalPresetPopupItem() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void PaintBackground(juce::Graphics& g) override;


    juce::Font mIconFont;
    juce::Colour mHighlightedTextColour;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    bool IsHighlightedByMenu() const;

    bool mDeletable;
    bool mCurrent;
    LocalPresetMenuContext& mOwner;
};

// A drop-down of the local presets of one target of a local preset manager
// ("localpresetcombobrowser"): it can show the target's current preset, and a
// click opens a menu of the factory and user presets, optionally followed by
// "Save", "Save As" and one custom entry. A user preset is deleted from the
// menu after a confirmation. The manager links itself through its "handler"
// attributes. Message thread.
class LocalPresetComboboxBrowser : public ComboboxView, public LocalPresetManager::GuiHandler
{
public:
    static constexpr int kAbsent = 2147483647;
    static constexpr std::size_t kMaxNameLength = 256;
    static constexpr const char* kAllowedNameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

    explicit LocalPresetComboboxBrowser(const std::string& name);
    ~LocalPresetComboboxBrowser() override;

    static std::unique_ptr<LocalPresetComboboxBrowser> Create(const XmlTools::Node* node, const std::string& name,
                                                              DeclarativeUI::UIBuilderContext& context);
    void ReadAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);

    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void PaintAssignmentOverlay(juce::Graphics&) override {}
    bool CreateSignal(const std::string& name) override;
    void OnTargetPresetNameChanged(std::size_t target, const std::string& name) override;

    void RefreshDisplayedName(bool targetChanged);
    bool SaveAndSelect(const std::string& name, bool failIfExists);
    // What a choice in the menu does: its id (0: dismissed) and whether the
    // press fell on a delete mark. False after a refused load.
    bool OnMenuResult(int result, bool deleteRequested);
    bool ConfirmDelete();

    LocalPresetManager* GetManager() const;
    int GetTarget() const { return mTarget; }

protected:
    void SetTarget(int target) { mTarget = target; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void BuildMenu(LocalPresetMenuContext& context);
    void AddPresetEntry(LocalPresetMenuContext& context, int id, const std::string& name, bool user,
                        std::string& folder);
    void ShowCurrentName(const std::string& name);
    void ShowLastError();
    void ShowSaveAs();
    void LoadGlobal();
    void SaveGlobal();
    void StepItem(int step);

    std::string mCurrentName;
    int mCurrentIndex = -1;
    juce::Colour mHighlightedTextColour{0x00000000u};
    juce::Colour mHighlightColour{0x00000000u};
    std::string mHeader;
    bool mShowName = false;
    bool mShowSave = false;
    std::string mNoneText = "None";
    std::string mCustomItem;
    bool mUseGlobal = false;
    int mTarget = 0;
    TextInputPopup* mSavePopup = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    int mPendingDeletion = -1;
    int mSaveId = kAbsent;
    int mSaveAsId = kAbsent;
    int mCustomId = kAbsent;
    std::unique_ptr<DeclarativeUI::SignalType<DeclarativeUI::e_void_void>> mCustomItemSignal;
    std::unique_ptr<DeclarativeUI::SignalType<DeclarativeUI::e_void_int>> mGlobalSignal;
};

// The same drop-down whose target is the step of a discrete parameter, less
// an offset ("localpresetcombobrowser_controlled").
class LocalPresetComboboxBrowserControlled : public LocalPresetComboboxBrowser, public DeclarativeUI::IViewControlled
{
public:
    LocalPresetComboboxBrowserControlled(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t id);
    ~LocalPresetComboboxBrowserControlled() override;

    static std::unique_ptr<LocalPresetComboboxBrowserControlled> Create(const XmlTools::Node* node,
                                                                        const std::string& name,
                                                                        DeclarativeUI::UIBuilderContext& context);
    void UpdateViewFromModel(std::uint32_t paramId) override;
    bool CreateSignal(const std::string& name) override;

    int mTargetOffset = 0;
};
} // namespace Veloran::JuceVeloranLib
