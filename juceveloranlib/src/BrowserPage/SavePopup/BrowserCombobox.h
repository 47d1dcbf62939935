#pragma once
// The editable drop-down of the preset forms: a text box and a button. Banks
// are offered in a flat menu (the text box stays free for a new bank); types
// as submenus of their subtypes, each ending in " + New" for a subtype typed
// by the user. Message thread.
#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/windows/PopupButton.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class Button;
class IPresetManager;
class PresetBrowserController;
class TextBox;

// Added to the name characters (kNameAllowedCharacters) where types and
// comments are typed.
extern const char* const kPresetExtraCharacters;

// The controller of the manager, or std::runtime_error "The preset Browser
// Controller hasn't been created yet".
PresetBrowserController& RequireBrowserController(IPresetManager* manager);

class BrowserCombobox : public DeclarativeUI::SmartComponent,
                        public DeclarativeUI::ISmartComponentListener,
                        public IPopupCombobox
{
public:
    enum ItemKind : std::int32_t
    {
        kTypes = 0,
        kPacks = 1,
        kNoItems = 2,
    };
    static constexpr const char* kNewSubtypeEntry = " + New";

    // Throws std::runtime_error without a preset browser controller.
    BrowserCombobox(const std::string& name, IPresetManager* manager, bool fixedButtonWidth);
    ~BrowserCombobox() override;

    // The creator of "browsercombobox".
    static std::unique_ptr<BrowserCombobox> Create(const XmlTools::Node* node, const std::string& name,
                                                   DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void SetText(std::string_view text) override;
    void RefreshItems();
    void SetTextEditable(bool editable);
    void ShowItemsMenu(bool onButton, const juce::MouseEvent* event);
    void SetEllipsis();
    void SetNoEllipsis();

    // The text box's committed text.
    std::string GetComboText() const;
    TextBox* GetTextBox() const { return mTextBox; }
    DeclarativeUI::SmartComponent* GetComboTextBox() const override;

    // ---- Component -------------------------------------------------------------------
    void enablementChanged() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(juce::Component::FocusChangeType cause) override;

    // ---- Its children's notifications -----------------------------------------------
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseDoubleClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnTextEditEnded(DeclarativeUI::SmartComponent* component, bool accepted) override;
    void OnTextReturnKey(DeclarativeUI::SmartComponent* component) override;
    bool OnArrowKey(DeclarativeUI::SmartComponent* component, bool up) override;

    // Read and written by the forms that hold the combobox.
    bool mEllipsis = false;
    std::int32_t mSelectedIndex = -1;
    bool mNewSubtype = false;
    std::vector<std::string> mItems;
    std::vector<std::string> mSubtypes;
    std::int32_t mItemKind = kNoItems;
    std::string mPickedType;
    std::string mPreviousType;
    bool mFixedButtonWidth = false;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void OnEditingChanged(bool accepted);
    void OnMenuChosen(int id, bool onTextBox, const std::vector<std::int32_t>& totals);
    void ApplyEnablement(bool enabled);
    void ClickButton();
    void FitButton();

    IPresetManager* mPresetManager;
    PresetBrowserController* mController;
    TextBox* mTextBox = nullptr;
    Button* mButton = nullptr;
    // No bool signature exists: 1 editable, 0 not.
    using EditableSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_int>;
    std::unique_ptr<EditableSignal> mTextIsEditable;
};
} // namespace Veloran::JuceVeloranLib
