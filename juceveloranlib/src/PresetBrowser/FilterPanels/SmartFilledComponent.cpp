/*
 * Ties a filter panel's list to a filter controller. While mController is set, names, selection
 * and matching are read from it; without one the list falls back on SimpleFilledComponent's own
 * data. Calls into the controller and emitted signals may run code that destroys the panel, so
 * several methods hold a SafePointer and test it before going on. The classes further down change
 * how entries look: one edits its last entry in place, the others show images, with
 * OnElementUpdated choosing the content and PlaceElement fitting it whenever the layout moves.
 */
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledComponent.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace Veloran::JuceVeloranLib
{
SmartFilledComponent::SmartFilledComponent(const std::string& name, const FilledComponentParams& params)
    : SimpleFilledComponent(name, params)
{}

std::vector<std::string> SmartFilledComponent::GetSelectedNames() const
{
    return mController != nullptr ? mController->GetSelectedNames() : SimpleFilledComponent::GetSelectedNames();
}

std::vector<std::string> SmartFilledComponent::GetNames() const
{
    return mController != nullptr ? mController->GetNames() : SimpleFilledComponent::GetNames();
}

bool SmartFilledComponent::IsMatching(const std::string& name) const
{
    // Without a controller there is no filter, so every name matches.
    return mController != nullptr ? mController->IsMatching(name) : true;
}

bool SmartFilledComponent::IsSelected(const std::string& name) const
{
    return mController != nullptr ? mController->IsSelected(name) : SimpleFilledComponent::IsSelected(name);
}

void SmartFilledComponent::AddName(const std::string& name)
{
    // With a controller the typed name goes there alone; the base list is not given it directly.
    if (mController == nullptr)
    {
        SimpleFilledComponent::AddName(name);
        return;
    }
    mController->AddTypedName(name);
}

void SmartFilledComponent::AddOrRemoveName(bool added, const std::string& name, bool commandDown, bool notify)
{
    // The additional element is the entry for adding a name, not a name itself, so toggling it
    // must not reach the controller.
    if (name.empty() || name == GetAdditionalElementName())
        return;
    const juce::Component::SafePointer<SmartFilledComponent> alive(this);
    if (mController != nullptr)
        mController->ToggleFromPanel(name, commandDown);
    // Unlike ClearSelection, which picks one side, a toggle goes to the controller and then to the
    // base as well, provided the panel survived the first call.
    if (alive != nullptr)
        SimpleFilledComponent::AddOrRemoveName(added, name, commandDown, notify);
}

void SmartFilledComponent::AddNames(const std::vector<std::string>& names, bool commandDown, bool notify)
{
    if (mController != nullptr)
        mController->ToggleSelected(std::string(), commandDown, false);
    // Names go through AddOrRemoveName one at a time, so empty ones and the additional element's
    // are dropped here too.
    for (const std::string& name : names)
        AddOrRemoveName(true, name, commandDown, notify);
}

void SmartFilledComponent::ClearSelection(bool refilter)
{
    if (mController != nullptr)
        mController->ClearSelection(refilter);
    else
        SimpleFilledComponent::ClearSelection(refilter);
}

juce::Colour SmartFilledComponent::GetElementBackgroundColour(std::size_t index, bool selected) const
{
    // The focused entry's colour wins over the selected one. A focused index of -1 equals no
    // element's index. The fallback 0x66FFFFFF is white at 40 % opacity (0x66 is 102 of 255).
    if (mController != nullptr && static_cast<std::int64_t>(index) == mController->GetFocusedIndex())
        return IsUnsetColour(mItemHoverColour) ? juce::Colour(0x66FFFFFFu) : mItemHoverColour;
    return SimpleFilledComponent::GetElementBackgroundColour(index, selected);
}

void SmartFilledComponent::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    SimpleFilledComponent::InitAfterAllGUILoaded(root);
    const juce::Component::SafePointer<SmartFilledComponent> alive(this);
    if (!mDefaultSelected.empty())
    {
        if (mController != nullptr)
            mController->SetSelection({mDefaultSelected}, true);
        // The names are read back after SetSelection, so listeners get the selection actually in
        // force, not the configured default.
        if (alive != nullptr && mSelectedNamesSignal != nullptr)
            Emit(mSelectedNamesSignal, JoinNames(GetSelectedNames()));
    }
    if (alive == nullptr)
        return;
    UpdateChildrenBounds();
    // Sends 1 for an empty list and 0 otherwise, so listeners learn the state once at start-up.
    if (mIsEmptySignal != nullptr)
        Emit(mIsEmptySignal, mCount == 0 ? 1 : 0);
}

void SmartFilledComponent::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<SmartFilledComponent> alive(this);
    if (mController != nullptr)
    {
        // A normal panel updates the browser and later runs the base click. A preview panel just
        // asks for the description of the clicked entry and changes no selection here.
        if (!mPreviewPanel)
            mController->UpdateBrowserAfterClick(mCloseOnClick);
        else if (component != nullptr)
        {
            // Stays -1 if no element has the clicked text; both position flags below are then
            // false. With equal texts the first element counts.
            std::int64_t index = -1;
            for (std::size_t i = 0; i < mElements.size(); ++i)
                if (mElements[i]->GetText() == component->GetText())
                {
                    index = static_cast<std::int64_t>(i);
                    break;
                }
            const std::int64_t first = std::max<std::int32_t>(mFirstShownIndex, 0);
            const bool isFirst = index == first;
            // Concerns the first visible row alone. With 6 as the first shown index and 4 elements
            // per row, index 6 is the first and index 9 the last of the row.
            const bool isLastOfRow = mElemByRow > 0 && index == first + mElemByRow - 1;
            const juce::Rectangle<int> screen = component->getScreenBounds();
            const std::int32_t number = mElementResize ? 100 : static_cast<std::int32_t>(10.0f * mScale);
            mController->ShowDescription(component->GetText(), screen.getX(), screen.getY(), screen.getWidth(),
                                         screen.getHeight(), number, isFirst, isLastOfRow);
        }
    }
    if (alive == nullptr || mPreviewPanel)
        return;
    // The base click comes before the focus change, because it may filter the results and may also
    // destroy the panel.
    SimpleFilledComponent::OnClick(component, event);
    // The user goes on in the results the click has just filtered.
    if (alive != nullptr && mFocusResultsAfterClick && mController != nullptr)
        if (ISmartFilterOwner* owner = mController->GetOwner())
            owner->FocusResultList();
}

// ---- Adding a name in place -----------------------------------------------------------------------------------

void EditableSmartFilledComponent::OnToggleStateChanged(DeclarativeUI::SmartComponent* component)
{
    auto* element = dynamic_cast<EditableButton*>(component);
    // Toggles made during an update are not the user's, and just the last element can be edited.
    // Testing mCount for 0 first keeps mCount - 1 a valid index.
    if (InUpdate() || element == nullptr || mCount == 0 || GetElement(mCount - 1) != element)
        return;
    // Switching on starts the editing: the element widens to make room for the text, and its
    // neighbours are laid out again.
    if (element->GetToggleState())
    {
        element->setSize(mEditWidth, element->getHeight());
        element->SetTextColour(mEditTextColour);
        if (TextBox* editor = element->GetTextEditor())
            editor->SetTextColour(mEditTextColour);
        Reorganize();
        return;
    }
    // Switching off ends the editing. A new text is added as a name; an empty one gets the
    // additional element's text back; that text left unchanged just shrinks the element to a
    // square again.
    const std::string text = element->GetText();
    const std::string plus = GetAdditionalElementName();
    if (!text.empty() && text != plus)
    {
        AddName(text);
        if (mTrackChanges)
            mChanges.emplace_back(text, true);
    }
    else if (text.empty())
    {
        element->SetText(plus);
        element->setSize(element->getHeight(), element->getHeight());
    }
    else
        element->setSize(element->getHeight(), element->getHeight());
    Reorganize();
}

// ---- Image file names ------------------------------------------------------------------------------------------

void SmartFilledIcon::FitWidthToImage(EditableButton& element)
{
    const juce::Image& image = element.GetDrawableImage("bg-image");
    if (!image.isValid() || image.getHeight() <= 0)
        return;
    // The cast avoids integer division. An image of 300 by 200 in an element 40 high gives 1.5 and
    // a width of 60; the height stays as it is.
    const double ratio = static_cast<double>(image.getWidth()) / image.getHeight();
    element.setBounds(element.getX(), element.getY(),
                      std::max(0, static_cast<int>(std::lround(element.getHeight() * ratio))), element.getHeight());
}

void SmartFilledIcon::OnElementUpdated(EditableButton& element, const std::string& name, bool, bool)
{
    // The name is itself the image's path, so an unchanged one needs no new load.
    if (element.GetImageEntryPath("bg-image") == name)
        return;
    std::error_code error;
    // With the error code, exists reports a failure as false instead of throwing, so an unreadable
    // path is treated like a missing file.
    if (name.empty() || !std::filesystem::exists(name, error))
    {
        element.RemoveDrawableImage("bg-image");
        return;
    }
    element.SetDrawableImagePath("bg-image", name);
    FitWidthToImage(element);
}

void SmartFilledIcon::PlaceElement(std::size_t index)
{
    // The width depends on the height, so it is worked out again after each placement.
    if (EditableButton* element = GetElement(index))
        FitWidthToImage(*element);
}

// ---- Per-name images ---------------------------------------------------------------------------------------------

juce::Font SmartFilledWithImage::ElementFont(const EditableButton& element) const
{
    // The text is 37.5 % of the element's height. That height is the element's
    // relative one divided by its scale, and the element draws it at that scale
    // (its font is in pixels): the integer part, at every zoom step.
    juce::Font font = SmartFilledComponent::ElementFont(element);
    // A height of 50 gives 18.75 and so 18; a height of 2 would give 0, which the lower limit
    // raises to 1.
    font.setHeight(std::max(1.0f, std::trunc(0.375f * static_cast<float>(element.getHeight()))));
    return font;
}

void SmartFilledWithImage::OnElementUpdated(EditableButton& element, const std::string& name, bool, bool matching)
{
    element.SetFont(ElementFont(element));
    const std::string imageName = ImageName(name);
    // Elements are reused for other names, so children left from an earlier name are removed.
    // Counting down keeps the remaining indices valid while children are deleted.
    for (std::size_t c = element.GetSmartChildCount(); c-- > 0;)
    {
        DeclarativeUI::SmartComponent* child = element.GetSmartChild(static_cast<unsigned>(c));
        if (child != nullptr && child->GetName() != imageName)
        {
            // The list stops listening before the child is deleted, while the pointer is still
            // good.
            child->RemoveListener(this);
            element.DeleteSmartChild(child);
        }
    }
    if (mController == nullptr)
        return;
    const std::string path = mController->GetItemImagePath(name);
    if (path.empty())
        return;
    DeclarativeUI::SmartComponent* image = element.FindChild(imageName, false);
    if (image == nullptr)
    {
        auto made = std::make_unique<DeclarativeUI::SmartComponent>(imageName);
        // Clicks pass through the image, so they reach the element it covers.
        made->setInterceptsMouseClicks(false, false);
        made->setEnabled(element.isEnabled());
        if (mImageCorner > 0)
        {
            made->mCornerSize = static_cast<float>(std::lround(mImageCorner * mScale));
            made->mRoundedCorners = 15;
            made->mBackgroundImageCorners = true;
        }
        image = made.get();
        element.AddSmartChild(made.release());
        // The element keeps the image as its smart child, but the list becomes its JUCE parent.
        // Its bounds are therefore in the list's coordinates, which is why PlaceElement adds the
        // element's position.
        addAndMakeVisible(image);
    }
    // Done for a reused image too, so a changed path or matching state shows without creating a
    // new child.
    image->SetDrawableImagePath("bg-image", path);
    image->setVisible(matching);
    PlaceElement(static_cast<std::size_t>(std::max<std::int64_t>(IndexOf(&element), 0)));
}

void SmartFilledWithImage::PlaceElement(std::size_t index)
{
    EditableButton* element = GetElement(index);
    if (element == nullptr)
        return;
    DeclarativeUI::SmartComponent* image = element->FindChild(ImageName(element->GetText()), false);
    if (image == nullptr)
        return;
    // The image is a square sized by the element's width, not its height. Width 100, padding 5 and
    // scale 1.5 give 100 - 15 = 85, starting 7 pixels in; padding wider than the element gives 0.
    const int side = std::max(0, element->getWidth() - static_cast<int>(2.0f * mImageHorizontalPadding * mScale));
    image->setBounds(static_cast<int>(mImageHorizontalPadding * mScale) + element->getX(),
                     static_cast<int>(mImageTopPadding * mScale) + element->getY(), side, side);
}
} // namespace Veloran::JuceVeloranLib
