#pragma once
// The preset browser's search field ("smartsearchbarpresetbrowser"): the
// search bar that reports its text after the quiet delay, and that turns the
// typed text into filter suggestions in the "SearchResultDialog" under it.
// Return or a click on a suggestion adds that filter and clears the text.
#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SearchResultDialog.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartSearchBar.h"

#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class ActiveFiltersComponent;
class PresetBrowserController;

class SmartSearchBarPresetBrowser : public SmartSearchBar
{
public:
    static constexpr int kRefreshTimer = 0;
    static constexpr int kValidationTimer = 1;

    SmartSearchBarPresetBrowser(const std::string& name, const TextBoxAttributes& settings,
                                PresetBrowserController& controller, DeclarativeUI::SmartComponent* dialogParent);

    // Throws std::runtime_error without a browser controller.
    static std::unique_ptr<SmartSearchBarPresetBrowser> Create(const XmlTools::Node* node, const std::string& name,
                                                               DeclarativeUI::UIBuilderContext& context);

    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void timerCallback(int timerId) override;
    void OnSearchChanged() override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void focusGained(juce::Component::FocusChangeType cause) override;
    void focusLost(juce::Component::FocusChangeType cause) override;
    // A mouse-down outside the bar while it is edited.
    void SetValidateOnFocusLoss(bool validate) override;
    void UpdateEditorTitle() override { UpdateAccessibleTitle(); }
    // The editor's title for screen readers: the active filters and what the keys do.
    void UpdateAccessibleTitle();

    void ShowSuggestions();
    // Applies the suggestion of that index; false when there is none.
    bool ApplySuggestion(std::int32_t index);
    void ApplyFilterItem(const SearchResultComponent& item);
    std::string GetActiveFiltersText() const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Validate();
    void EmitValidated();

    PresetBrowserController& mController;
    DeclarativeUI::SmartComponent* mDialogParent;
    SearchResultDialog* mDialog = nullptr;
    std::unique_ptr<VoidSignal> mFilterValidatedVoid;
    // Signals carry no bool: 1 for true, 0 for false.
    std::unique_ptr<DeclarativeUI::SignalType<DeclarativeUI::e_void_int>> mFilterValidated;
    std::unique_ptr<VoidSignal> mDeleteKeyPressed;
};
} // namespace Veloran::JuceVeloranLib
