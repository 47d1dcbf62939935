/*
 * Shows filter suggestions for typed text, grouped in one row per category, and lets the arrow
 * keys move through them. Loading first finds the rows and zones by name, which showing results
 * relies on. Each search then discards the old items, queries the database per category, adds the
 * names that fit, and stacks the zones that have items. The item list is flat and ordered by row,
 * and an item's index is its position there, so selection, colours and the search bar refer to the
 * same suggestion. The selection is separate state, so code that clears it also refreshes the
 * colours where items stay on screen.
 */
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SearchResultDialog.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/PresetBrowser/ActiveFilterList.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartSearchBarPresetBrowser.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/graphics/Drawable.h"

#include <algorithm>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
// The position in this array is the category number used to index the rows: 1 is the Type row and
// 4 the Banks row. The zone names below follow the same order, so keep the two in step.
const char* const kResultRows[] = {"Instrument Filter Result", "Type Filter Result",  "Subtype Filter Result",
                                   "Style Filter Result",      "Banks Filter Result", "SoundStore Filter Result",
                                   "Designer Filter Result"};
const char* const kZones[] = {"Instrument Filter Zone", "Type Filter Zone",  "Subtype Filter Zone",
                              "Style Filter Zone",      "Banks Filter Zone", "SoundStore Filter Zone",
                              "Designer Filter Zone"};

// The categories the suggestions search: table, key column, row limit, spoken word.
struct SearchedCategory
{
    std::uint64_t mCategory;
    const char* mTable;
    const char* mKeyColumn;
    int mLimit;
    const char* mWord;
};
// Entries stand in ascending category order. Items are created in this order, which keeps those of
// one row together and the rows in sequence; the row navigation depends on that.
constexpr SearchedCategory kSearched[] = {
    {1, "Types_V2", "type_v2", 3, "type"},
    {2, "Subtypes_V2", "subtype_v2", 2, "sub-type"},
    {3, "Characteristics", "characteristic_key", 3, "style"},
    {4, "Packs", "pack", 2, "bank"},
};

// Null means the category has no table to search, as with 0 for instruments.
const SearchedCategory* FindSearched(std::uint64_t category)
{
    for (const SearchedCategory& searched : kSearched)
        if (searched.mCategory == category)
            return &searched;
    return nullptr;
}

// Fails when there is no manager, no controller, or a controller of another type, so the dialog
// can hold a plain reference.
PresetBrowserController& RequireController(IPresetManager* manager)
{
    auto* controller =
        manager != nullptr ? dynamic_cast<PresetBrowserController*>(manager->GetBrowserController()) : nullptr;
    if (controller == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *controller;
}
} // namespace

// The controller is kept by reference and must outlive the dialog. Colours start at zero, fully
// transparent, until the XML sets them.
SearchResultDialog::SearchResultDialog(const std::string& name, PresetBrowserController& controller)
    : SmartComponent(name), mItemBackgroundColour(0), mItemTextColour(0), mItemActiveTextColour(0),
      mController(controller)
{}

// The rows own the items and delete them with the dialog.
SearchResultDialog::~SearchResultDialog() = default;

// Empties the member list before deleting, so code that runs during a deletion, such as a focus
// change, finds no pointer to a dead item. The category leads back to the row that owns the item.
void SearchResultDialog::DeleteItems()
{
    std::vector<SearchResultComponent*> items;
    items.swap(mItems);
    for (SearchResultComponent* item : items)
        mRows[item->GetCategory()]->DeleteSmartChild(item);
}

// Valid for 0 to 7; larger numbers give an empty string instead of reading past the array.
const char* SearchResultDialog::GetFilterTypeName(std::uint64_t category)
{
    static const char* const names[] = {"Instrument", "Type",         "Subtype",        "Style",
                                        "Bank",       "Store (Bank)", "Store (Preset)", "Designer"};
    return category < 8 ? names[category] : "";
}

std::unique_ptr<SearchResultDialog> SearchResultDialog::Create(const XmlTools::Node* node, const std::string& name,
                                                               DeclarativeUI::UIBuilderContext& context)
{
    // If the generator is not a UI builder the manager stays null, and creation ends in the
    // exception from RequireController.
    auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    auto dialog = std::make_unique<SearchResultDialog>(
        name, RequireController(builder != nullptr ? builder->GetPresetManager() : nullptr));
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const auto colour = [&](const char* attribute, juce::Colour& target) {
        if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute(attribute, node, style))
            target = juce::Colour(DeclarativeUI::ColourFromString(context, DeclarativeUI::ValueOf(a)));
    };
    colour("item-bg-color", dialog->mItemBackgroundColour);
    colour("item-text-color", dialog->mItemTextColour);
    colour("item-text-color-active", dialog->mItemActiveTextColour);
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute("search-result-width", node, style))
        dialog->mResultWidth =
            static_cast<int>(ArithmeticExpression::evaluate(DeclarativeUI::ValueOf(a), context.mNumericConstants));
    return dialog;
}

// Has to run before results are shown, because the row and zone pointers are filled here. A
// missing one throws, so later code uses them without null checks.
void SearchResultDialog::UpdateAfterChildrenLoading()
{
    for (std::size_t i = 0; i < kCategoryCount; ++i)
    {
        mRows[i] = FindChild(kResultRows[i], true);
        if (mRows[i] == nullptr)
            throw std::runtime_error("SearchResultDialog not all mandatory Results component have been found.");
        mRows[i]->setWantsKeyboardFocus(false);
        mRows[i]->mBackgroundColour = juce::Colour(0x00FFFFFFu);
        // Transparent, yet its suggestions take the clicks.
        mRows[i]->mIgnoreAlphaHitTest = true;
    }
    for (std::size_t i = 0; i < kCategoryCount; ++i)
    {
        mZones[i] = FindChild(kZones[i], true);
        if (mZones[i] == nullptr)
            throw std::runtime_error("SearchResultDialog not all mandatory Zones component have been found.");
        mZones[i]->setWantsKeyboardFocus(false);
        mZones[i]->mIgnoreAlphaHitTest = true;
    }
    setAlwaysOnTop(true);
    // Height and scale are remembered as a pair so that the zone height can be recomputed for
    // another scale. The first zone's height stands for that of the others.
    mZoneHeightAtLoad = mZones[0]->getHeight();
    mScaleAtLoad = GetScaleFactor();
}

// A new layout of the dialog closes the suggestions, so ShowResults turns visibility on after its
// own size changes.
void SearchResultDialog::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    HideResults();
}

// Hiding from outside also goes through HideResults, so the shown state is updated too. The flag
// stops a call that comes back while HideResults is already running.
void SearchResultDialog::setVisible(bool visible)
{
    SmartComponent::setVisible(visible);
    if (!visible && mShown && !mHiding)
        HideResults();
}

std::vector<std::string> SearchResultDialog::RunCategoryQuery(std::uint64_t category, const std::string& text)
{
    const SearchedCategory* searched = FindSearched(category);
    std::vector<std::string> names;
    if (searched == nullptr)
        return names;
    // The controller's query, with the search's LIKE value bound in place of
    // its quoted pattern: typed text never becomes SQL.
    const std::string pattern = SearchLikeValue(text);
    // Table and column come from the constant list above, and the placeholder takes the typed text
    // as a bound value.
    const std::string query = mController.BuildMatchingNamesQuery("? ", searched->mTable, searched->mKeyColumn);
    // The limit is per category, so a type search ends in "LIMIT 3".
    const std::string sql = query + "LIMIT " + std::to_string(searched->mLimit);
    // A failed query is logged and not thrown; the names collected so far, possibly none, are
    // returned.
    if (mController.GetDatabase().execute(sql, {SqlParam(pattern)}, CollectFirstColumnCallback, &names) != 0)
        VLOG("database", kLogError, "search suggestions failed for ", pattern);
    return names;
}

// Rebuilds the suggestions for the text at the given place. The selection is reset first because
// its index refers to the list about to be deleted.
void SearchResultDialog::ShowResults(const std::string& text, int x, int y, int width)
{
    ClearSelection();
    DeleteItems();
    const float scale = GetScaleFactor();
    // A width from the XML is unscaled, so 400 becomes 600 at scale 1.5. Zero means it was not
    // set, and the caller's width is used as it is.
    const int shownWidth = mResultWidth != 0 ? static_cast<int>(static_cast<float>(mResultWidth) * scale) : width;
    setBounds(x, y, shownWidth, getHeight());
    for (const SearchedCategory& searched : kSearched)
    {
        DeclarativeUI::SmartComponent* row = mRows[searched.mCategory];
        const SearchResultComponent* last = nullptr;
        for (const std::string& name : RunCategoryQuery(searched.mCategory, text))
        {
            // The length counts characters after UTF-8 decoding, so an accented letter adds one
            // character width and not two.
            const int w = mItemWidthPerCharacter * juce::String::fromUTF8(name.c_str()).length() + mItemBaseWidth;
            // Where the item would end after the row's last one: what does not fit is left out.
            const int left =
                last == nullptr ? 0 : last->getRight() + static_cast<int>(scale * static_cast<float>(mItemMargin + w));
            // With the last item ending at 100, a margin of 10, a width of 60 and scale 1, the sum
            // is 170 and a row 170 wide leaves the name out. The loop goes on, so a shorter name
            // after it may still fit.
            if (left >= row->getWidth())
                continue;
            // The index is the list size before the item is appended, which makes it the item's
            // position in the list.
            auto made = std::make_unique<SearchResultComponent>(searched.mCategory, name,
                                                                static_cast<std::int32_t>(mItems.size()), mSearchBar);
            // The row is a flex container: these place the item in it.
            made->SetAttribute("align-self", 3);
            made->SetAttribute("flex-margin-right", mItemMargin);
            made->SetAttribute("max-height", mItemMaxHeight);
            made->SetAttribute("min-width", w);
            made->SetAttribute("fontsize", static_cast<double>(mItemFontSize));
            made->setBounds(left, 0, w, static_cast<int>(scale * static_cast<float>(mItemHeight)));
            made->setVisible(true);
            row->addAndMakeVisible(*made);
            // Ownership passes to the row here, and DeleteItems later removes the item through
            // that row. The list keeps a plain pointer.
            SearchResultComponent* item = made.release();
            row->AddSmartChild(item);
            item->SetHoverColour(GetHoverColour());
            item->setWantsKeyboardFocus(true);
            item->mIgnoreAlphaHitTest = true;
            item->SetAccessibilityTexts("Filter by " + std::string(searched.mWord) + " : " + name +
                                            ". Press Enter to add this filter",
                                        {}, {}, false);
            mItems.push_back(item);
            // Laying the row out now gives this item its real right edge, which the fit test for
            // the next name reads.
            row->UpdateChildrenBounds();
            // The row's font at the text height: a drawable's font follows its
            // height, so it is given at the height the row laid the item out at.
            item->SetFont(row->mFont.withHeight(scale * static_cast<float>(mItemTextHeight)));
            last = item;
        }
    }
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < kCategoryCount; ++i)
    {
        // A zone counts as used when at least one item sits in its row; the others are hidden and
        // take no space.
        const bool used = std::any_of(mItems.begin(), mItems.end(), [&](const SearchResultComponent* item) {
            return item->getParentComponent() == mRows[i];
        });
        mZones[i]->setVisible(used);
        if (used)
            shown.push_back(i);
    }
    if (shown.empty())
    {
        HideResults();
        return;
    }
    // The shown zones stack from the top at their own height, so the dialog
    // is as tall as they are (a resize would scale them with it).
    const int zoneHeight =
        mScaleAtLoad > 0.0f ? static_cast<int>(static_cast<float>(mZoneHeightAtLoad) * scale / mScaleAtLoad) : 0;
    setSize(getWidth(), zoneHeight * static_cast<int>(shown.size()));
    for (std::size_t k = 0; k < shown.size(); ++k)
    {
        DeclarativeUI::SmartComponent* zone = mZones[shown[k]];
        zone->setBounds(0, zoneHeight * static_cast<int>(k), getWidth(), zoneHeight);
        mRows[shown[k]]->setBounds(0, 0, zone->getWidth(), zoneHeight);
    }
    RefreshItemColours();
    SmartComponent::setVisible(true);
    mShown = true;
    repaint();
}

// Leaves the selection and the items in place; callers that want them gone clear them separately.
void SearchResultDialog::HideResults()
{
    if (SearchResultComponent* selected = GetItem(GetSelectedIndex()))
        selected->SetTextColour(mTextColour);
    // The shown flag is still true during the next call, so this flag is what keeps setVisible
    // from calling back into this method.
    mHiding = true;
    SmartComponent::setVisible(false);
    mHiding = false;
    mShown = false;
}

// Changes state only: the highlight stays until RefreshItemColours runs.
void SearchResultDialog::ClearSelection()
{
    mSelectionActive = false;
    mSelectedIndex = -1;
}

// Null for -1 and for an index past the end, so callers can pass the selected index without
// checking for a selection.
SearchResultComponent* SearchResultDialog::GetItem(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < mItems.size() ? mItems[static_cast<std::size_t>(index)]
                                                                         : nullptr;
}

bool SearchResultDialog::IsActiveFilter(const SearchResultComponent& item) const
{
    const auto& filters = mController.GetActiveFilters().GetFilters();
    // Type and name must both match, because two categories may hold the same name.
    return std::any_of(filters.begin(), filters.end(), [&](const ActiveFilter& filter) {
        return filter.GetType() == item.GetCategory() && filter.GetName() == item.GetFilterName();
    });
}

void SearchResultDialog::RefreshItemColours()
{
    for (SearchResultComponent* item : mItems)
    {
        // The selected item gets its hover colour as background and keeps its text colour; the
        // others are set back in full, which also undoes an earlier highlight.
        if (mSelectionActive && item->GetIndex() == mSelectedIndex)
            item->mBackgroundColour = item->GetHoverColour();
        else
        {
            item->mBackgroundColour = mItemBackgroundColour;
            item->SetTextColour(IsActiveFilter(*item) ? mItemActiveTextColour : mItemTextColour);
        }
        item->repaint();
    }
}

// Finds the row from the item's parent, and returns kNoRow when nothing is selected.
std::int32_t SearchResultDialog::SelectedRow() const
{
    const SearchResultComponent* selected = GetItem(GetSelectedIndex());
    if (selected == nullptr)
        return kNoRow;
    for (std::size_t i = 0; i < kCategoryCount; ++i)
        if (selected->getParentComponent() == mRows[i])
            return static_cast<std::int32_t>(i);
    return kNoRow;
}

void SearchResultDialog::FocusSelected()
{
    if (SearchResultComponent* selected = GetItem(GetSelectedIndex()))
        if (selected->isShowing())
            selected->grabKeyboardFocus();
    RefreshItemColours();
}

void SearchResultDialog::SelectNextRow()
{
    // The first press selects the first item, whichever row it is in.
    if (!mSelectionActive)
    {
        if (mItems.empty())
            return;
        mSelectionActive = true;
        mSelectedIndex = 0;
        return FocusSelected();
    }
    const std::int32_t row = SelectedRow();
    if (row >= 6)
        return;
    const auto last = static_cast<std::int32_t>(mItems.size()) - 1;
    // Steps until the row changes. With items 0 to 2 in one row and 3 and 4 in the next, item 1
    // leads to 3. When no later row has items, the walk ends on the last item.
    while (mSelectedIndex < last && SelectedRow() == row)
        ++mSelectedIndex;
    FocusSelected();
}

// Moves to the start of the row above, or back to the search bar when there is none. From item 4
// in the example of two rows with items 0 to 2 and 3 to 4, it passes 3, reaches 2 in the upper
// row, and goes on to 0.
void SearchResultDialog::SelectPreviousRow()
{
    const auto focusBar = [this] {
        if (mSearchBar != nullptr && mSearchBar->isShowing())
            mSearchBar->GrabFocusAndSelectAll();
    };
    if (!mSelectionActive)
        return focusBar();
    const std::int32_t row = SelectedRow();
    if (row == 0)
    {
        ClearSelection();
        RefreshItemColours();
        return focusBar();
    }
    while (mSelectedIndex > 0)
    {
        --mSelectedIndex;
        if (SelectedRow() != row)
        {
            // The first item of the previous row.
            const std::int32_t previous = SelectedRow();
            while (mSelectedIndex > 0 && GetItem(mSelectedIndex - 1)->getParentComponent() == mRows[previous])
                --mSelectedIndex;
            return FocusSelected();
        }
    }
    // No earlier row was found, so the selection is dropped before the focus returns to the bar.
    ClearSelection();
    RefreshItemColours();
    focusBar();
}

// Walks the flat list, so after the last item of a row comes the first of the next. Items reaching
// beyond the dialog's right edge are skipped, except that the walk stops at the end of the list.
void SearchResultDialog::SelectNextItem()
{
    if (!mSelectionActive)
        return;
    const auto last = static_cast<std::int32_t>(mItems.size()) - 1;
    while (mSelectedIndex < last)
    {
        ++mSelectedIndex;
        const SearchResultComponent* item = GetItem(mSelectedIndex);
        if (item->getRight() <= getWidth())
            break;
    }
    FocusSelected();
}

void SearchResultDialog::SelectPreviousItem()
{
    if (!mSelectionActive)
        return;
    while (mSelectedIndex > 0)
    {
        --mSelectedIndex;
        if (GetItem(mSelectedIndex)->getRight() <= getWidth())
            break;
    }
    FocusSelected();
}

// Plain Tab keeps the base class behaviour. Unmodified arrows are consumed while results are
// shown, even when the selection cannot move. Remaining keys go to the search bar, so typing can
// continue there.
bool SearchResultDialog::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::tabKey && !mods.isAnyModifierKeyDown())
        return SmartComponent::keyPressed(key);
    if (mShown && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown())
    {
        if (code == juce::KeyPress::rightKey)
            return SelectNextItem(), true;
        if (code == juce::KeyPress::leftKey)
            return SelectPreviousItem(), true;
        if (code == juce::KeyPress::downKey)
            return SelectNextRow(), true;
        if (code == juce::KeyPress::upKey)
            return SelectPreviousRow(), true;
    }
    return mSearchBar != nullptr && mSearchBar->keyPressed(key);
}

void SearchResultDialog::focusLost(juce::Component::FocusChangeType cause)
{
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // Focus moving to a child, such as a suggestion, keeps the dialog open.
    if (focused == nullptr || !isParentOf(focused))
    {
        // Runs before the selection is cleared, because it uses the selected index to reset that
        // item's text colour.
        HideResults();
        ClearSelection();
        RefreshItemColours();
    }
    SmartComponent::focusLost(cause);
}
} // namespace Veloran::JuceVeloranLib
