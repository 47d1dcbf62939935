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
    if (mCount == 1)
        element.setVisible(false);
}

bool ActiveFiltersComponent::keyPressed(const juce::KeyPress& key)
{
    // Leaving the chips sideways or by Tab ends filter browsing; the list's
    // host closes the panels when it is told the filters changed.
    return SimpleFilledComponent::keyPressed(key);
}
} // namespace Veloran::JuceVeloranLib
