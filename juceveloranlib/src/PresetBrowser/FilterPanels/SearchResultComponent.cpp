/*
 * Carries one suggestion's category, name and list position, and hands the position to the search
 * bar on a mouse press or Return. Without a search bar, presses do nothing.
 */
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SearchResultComponent.h"

#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartSearchBarPresetBrowser.h"

namespace Veloran::JuceVeloranLib
{
// The component name joins category word and filter name: category 1 with "Bass" gives "Type Bass
// Filter Result".
SearchResultComponent::SearchResultComponent(std::uint64_t category, const std::string& name, std::int32_t index,
                                             SmartSearchBarPresetBrowser* searchBar)
    : SmartComponent(std::string(SearchResultDialog::GetFilterTypeName(category)) + " " + name + " Filter Result"),
      mCategory(category), mFilterName(name), mIndex(index), mSearchBar(searchBar)
{
    SetText(name);
}

void SearchResultComponent::mouseDown(const juce::MouseEvent& /*event*/)
{
    if (mSearchBar != nullptr)
        mSearchBar->ApplySuggestion(mIndex);
}

bool SearchResultComponent::keyPressed(const juce::KeyPress& key)
{
    // Return is consumed when there is a bar to receive it; other keys go on to the base class.
    if (key.getKeyCode() == juce::KeyPress::returnKey && mSearchBar != nullptr)
    {
        mSearchBar->ApplySuggestion(mIndex);
        return true;
    }
    return SmartComponent::keyPressed(key);
}

std::unique_ptr<juce::AccessibilityHandler> SearchResultComponent::createAccessibilityHandler()
{
    return std::make_unique<SearchResultComponentAH>(*this);
}
} // namespace Veloran::JuceVeloranLib
