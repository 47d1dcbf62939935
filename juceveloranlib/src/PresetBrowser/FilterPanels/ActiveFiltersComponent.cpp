/*
 * Turns clicks and keys on a row of filter chips into operations on the active filter list.
 * OnElementUpdated styles each element, OnClick maps the clicked chip to a filter index and has
 * the list remove that filter, and keyPressed decides when focus goes back to the search bar. With
 * mLastElement set, the final element is an extra one that stands for no filter, so both OnClick
 * and OnElementUpdated test for it first.
 */
#include "juceveloranlib/src/PresetBrowser/FilterPanels/ActiveFiltersComponent.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
// The delete cross of the icon font.
const char* const kCross = "\xEE\xA4\x85";
} // namespace

ActiveFiltersComponent::ActiveFiltersComponent(const std::string& name, const FilledComponentParams& params)
    : SimpleFilledComponent(name, params)
{
    mNavigationHint =
        ": Active filter, press Enter to remove it or arrow keys to navigate through other active filters.";
}

void ActiveFiltersComponent::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    // With mLastElement set and mCount 4, index 3 is the extra element: it emits its own signal
    // and returns, as it has no filter to remove.
    if (mLastElement && mCount > 0 && IndexOf(component) == static_cast<std::int64_t>(mCount) - 1)
    {
        Emit(mLastAdditionalElementClickedSignal);
        return;
    }
    auto* chip = dynamic_cast<EditableButton*>(component);
    if (chip == nullptr)
        return;
    // A chip is never on: its click only removes its filter.
    chip->SetToggleState(false);
    if (mActiveFilters == nullptr)
        return;
    // Chips may carry the same text, so the position tells them apart. The element index doubles
    // as the filter index, so elements and filters must stay in the same order.
    for (std::size_t i = 0; i < mElements.size(); ++i)
    {
        const EditableButton& element = *mElements[i];
        if (element.GetText() == chip->GetText() && element.getPosition() == chip->getPosition())
        {
            if (i < mActiveFilters->GetFilters().size())
                mActiveFilters->RemoveFilter(i, true);
            return;
        }
    }
}

void ActiveFiltersComponent::OnElementUpdated(EditableButton& element, const std::string&, bool, bool)
{
    element.SetToggleState(false);
    element.mTextDisableColour = mTextColourActive;
    const bool last = mLastElement && mCount > 0 && IndexOf(&element) == static_cast<std::int64_t>(mCount) - 1;
    if (!last)
    {
        element.SetIsToggle(true);
        element.mStateTextColours[0] = mTitleTextColour;
        element.mStateTextColours[1] = mTitleTextColour;
        element.SetTextColour(mTitleTextColour);
        if (mCross)
            element.AddDeleteButton(kCross);
        return;
    }
    element.SetIsToggle(false);
    element.mStateTextColours[0] = mTextColour;
    element.mStateTextColours[1] = mTextColour;
    element.SetTextColour(mTextColour);
    // A count of 1 means that only the extra element is left, with no chip before it.
    if (mCount == 1)
        element.setVisible(false);
}

bool ActiveFiltersComponent::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const bool plain = !key.getModifiers().isAnyModifierKeyDown();
    // Tab leaves with or without modifiers, the arrows only without. With mCount 4, Right leaves
    // from index 3, but from index 2 it goes to the base class.
    const bool leaves = code == juce::KeyPress::tabKey ||
                        (plain && code == juce::KeyPress::rightKey && mFocusedIndex + 1 == mCount) ||
                        (plain && code == juce::KeyPress::leftKey && mFocusedIndex == 0);
    if (!leaves)
        return SimpleFilledComponent::keyPressed(key);
    // Leaving the chips by Tab or past either end ends filter browsing: the
    // user goes back to typing in the search bar.
    IActiveFilterHost* host = mActiveFilters != nullptr ? mActiveFilters->GetHost() : nullptr;
    if (host != nullptr && host->HasBrowserView())
    {
        host->CloseFilterPanels();
        host->FocusSearchBar();
    }
    return true;
}
} // namespace Veloran::JuceVeloranLib
