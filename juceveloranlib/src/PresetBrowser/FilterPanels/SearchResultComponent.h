#pragma once
// One filter suggestion of the search dialog: a category's name that the
// typed text matches; a click (or Return on it) applies it as a filter.
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class SmartSearchBarPresetBrowser;

class SearchResultComponent : public DeclarativeUI::SmartComponent
{
public:
    class SearchResultComponentAH : public SmartComponentAH
    {
    public:
        explicit SearchResultComponentAH(SearchResultComponent& item)
            : SmartComponentAH(item, juce::AccessibilityRole::button)
        {}
    };

    SearchResultComponent(std::uint64_t category, const std::string& name, std::int32_t index,
                          SmartSearchBarPresetBrowser* searchBar);

    void mouseDown(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    std::uint64_t GetCategory() const { return mCategory; }
    const std::string& GetFilterName() const { return mFilterName; }
    std::int32_t GetIndex() const { return mIndex; }

private:
    std::uint64_t mCategory;
    std::string mFilterName;
    std::int32_t mIndex;
    SmartSearchBarPresetBrowser* mSearchBar;
};
} // namespace Veloran::JuceVeloranLib
