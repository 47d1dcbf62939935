/*
 * Joins the general filled component to the interface through which an ActiveFilterList drives its
 * panel. Calls from the list arrive through IActiveFiltersPanel and are forwarded to
 * SimpleFilledComponent. User input takes the opposite way: clicks and keys reach the overrides
 * here, which act on the list and its host through mActiveFilters.
 */
#pragma once
// The chips of the browser's active filters: a click on a chip removes its filter.
#include "juceveloranlib/src/PresetBrowser/ActiveFilterList.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SimpleFilledComponent.h"

namespace Veloran::JuceVeloranLib
{
class ActiveFiltersComponent : public SimpleFilledComponent, public IActiveFiltersPanel
{
public:
    ActiveFiltersComponent(const std::string& name, const FilledComponentParams& params);

    bool keyPressed(const juce::KeyPress& key) override;
    void OnElementUpdated(EditableButton& element, const std::string& name, bool selected, bool matching) override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    // The list's view of the panel: the panel's own operations.
    void SetOwnerList(ActiveFilterList* list) override { mActiveFilters = list; }
    // This and the forwarders below exist because a function inherited from one base does not
    // override a virtual of the same name in the other base. The calls are qualified with
    // SimpleFilledComponent on purpose: unqualified, each would call itself without end.
    void FillWithNames(const std::vector<std::string>& names) override { SimpleFilledComponent::FillWithNames(names); }
    using SimpleFilledComponent::FillWithNames;
    // Declaring a name here hides the base's overloads of it, so the using-declaration that
    // follows brings the others back for callers of this class.
    void HighlightElement(std::int32_t index, std::int32_t number) override
    {
        SimpleFilledComponent::HighlightElement(index, number);
    }
    using SimpleFilledComponent::HighlightElement;
    void ScrollToElement(std::int32_t index) override { SimpleFilledComponent::ScrollToElement(index); }
    void UpdateElement(std::int32_t index) override { SimpleFilledComponent::UpdateElement(index); }
    std::string GetElementImagePath(const std::string& name, bool hover, bool useDefault) override
    {
        return SimpleFilledComponent::GetElementImagePath(name, hover, useDefault);
    }
    bool IsEnabledInTree() const override { return SimpleFilledComponent::IsEnabledInTree(); }
    void ShowIf(bool show) override { SimpleFilledComponent::ShowIf(show); }
    void ShowIf(int value) override { SimpleFilledComponent::ShowIf(value); }
    void SetVisible(bool visible) override { SimpleFilledComponent::SetVisible(visible); }
    void SetShowSelectedOnly(bool selectedOnly) override { SimpleFilledComponent::SetShowSelectedOnly(selectedOnly); }
    void UpdateListenersColour() override { SimpleFilledComponent::UpdateListenersColour(); }
    void RemoveFromParent() override { SimpleFilledComponent::RemoveFromParent(); }
    std::vector<std::string> GetNames() const override { return SimpleFilledComponent::GetNames(); }
    std::vector<std::string> GetSelectedNames() const override { return SimpleFilledComponent::GetSelectedNames(); }
    bool IsSelected(const std::string& name) const override { return SimpleFilledComponent::IsSelected(name); }
    bool IsNameDisabled(const std::string& name) const override { return SimpleFilledComponent::IsNameDisabled(name); }
    std::string GetImageFolder() const override { return SimpleFilledComponent::GetImageFolder(); }

    // Null until SetOwnerList is called, so users of the pointer must check it first. This class
    // never deletes the list.
    ActiveFilterList* mActiveFilters = nullptr;
};
} // namespace Veloran::JuceVeloranLib
