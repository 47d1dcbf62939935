#pragma once
// The filter suggestions under the preset search bar ("search-result-dialog",
// component "SearchResultDialog"): per filter category a row of the type,
// subtype, style and bank names that contain the typed letters. Arrow keys
// move between them; the search bar applies the chosen one.
#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SearchResultComponent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class PresetBrowserController;
class SmartSearchBarPresetBrowser;

class SearchResultDialog : public DeclarativeUI::SmartComponent
{
public:
    static constexpr std::size_t kCategoryCount = 7;
    // No suggestion selected, or no row holds it.
    static constexpr std::int32_t kNoRow = 7;

    SearchResultDialog(const std::string& name, PresetBrowserController& controller);
    ~SearchResultDialog() override;

    // Throws std::runtime_error without a browser controller.
    static std::unique_ptr<SearchResultDialog> Create(const XmlTools::Node* node, const std::string& name,
                                                      DeclarativeUI::UIBuilderContext& context);
    // "Instrument", "Type", "Subtype", "Style", "Bank", "Store (Bank)", "Store (Preset)", "Designer".
    static const char* GetFilterTypeName(std::uint64_t category);
    // The names of a searchable category (1 to 4) that contain the text,
    // lower-cased and without spaces; at most the category's row limit.
    std::vector<std::string> RunCategoryQuery(std::uint64_t category, const std::string& text);

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void setVisible(bool visible) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusLost(juce::Component::FocusChangeType cause) override;

    // Rebuilds the suggestions for the text, placed at (x, y) in the parent.
    void ShowResults(const std::string& text, int x, int y, int width);
    void HideResults();
    bool IsShown() const { return mShown; }
    void SelectNextItem();
    void SelectPreviousItem();
    void SelectNextRow();
    void SelectPreviousRow();
    void RefreshItemColours();
    std::int32_t SelectedRow() const;
    void ClearSelection();

    SearchResultComponent* GetItem(std::int32_t index) const;
    std::int32_t GetSelectedIndex() const { return mSelectionActive ? mSelectedIndex : -1; }

    SmartSearchBarPresetBrowser* mSearchBar = nullptr;
    juce::Colour mItemBackgroundColour;
    juce::Colour mItemTextColour;
    juce::Colour mItemActiveTextColour;
    int mResultWidth = 0;
    int mItemMargin = 10;
    int mItemBaseWidth = 30;
    int mItemWidthPerCharacter = 16;
    int mItemTextHeight = 20;
    int mItemHeight = 120;
    int mItemFontSize = 30;
    int mItemMaxHeight = 80;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void FocusSelected();
    void DeleteItems();
    bool IsActiveFilter(const SearchResultComponent& item) const;

    PresetBrowserController& mController;
    bool mShown = false;
    bool mHiding = false;
    int mZoneHeightAtLoad = 0;
    float mScaleAtLoad = 0.0f;
    std::array<DeclarativeUI::SmartComponent*, kCategoryCount> mRows{};
    std::array<DeclarativeUI::SmartComponent*, kCategoryCount> mZones{};
    std::vector<SearchResultComponent*> mItems;
    std::int32_t mSelectedIndex = -1;
    bool mSelectionActive = false;
};
} // namespace Veloran::JuceVeloranLib
