#pragma once
// The filter panels bound to a filter controller: the plain panel, the one a
// user adds names to, the panels of image files and of per-name images.
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SimpleFilledComponent.h"
#include "juceveloranlib/src/PresetBrowser/SmartFilledController.h"

namespace Veloran::JuceVeloranLib
{
class SmartFilledComponent : public SimpleFilledComponent
{
public:
    SmartFilledComponent(const std::string& name, const FilledComponentParams& params);

    std::vector<std::string> GetSelectedNames() const override;
    std::vector<std::string> GetNames() const override;
    bool IsMatching(const std::string& name) const override;
    bool IsSelected(const std::string& name) const override;
    void AddName(const std::string& name) override;
    void AddOrRemoveName(bool added, const std::string& name, bool commandDown, bool notify) override;
    void AddNames(const std::vector<std::string>& names, bool commandDown, bool notify) override;
    void ClearSelection(bool refilter) override;
    juce::Colour GetElementBackgroundColour(std::size_t index, bool selected) const override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void SetController(SmartFilledController* controller) override { mController = controller; }
    SmartFilledController* GetController() const { return mController; }

    SmartFilledController* mController = nullptr;
    bool mFocusResultsAfterClick = false;
};

// A panel whose last element " + " lets the user type a new name.
class EditableSmartFilledComponent : public SmartFilledComponent
{
public:
    using SmartFilledComponent::SmartFilledComponent;
    void OnToggleStateChanged(DeclarativeUI::SmartComponent* component) override;
};

// A panel whose names are image files, shown as the elements' images.
class SmartFilledIcon : public SmartFilledComponent
{
public:
    using SmartFilledComponent::SmartFilledComponent;
    void OnElementUpdated(EditableButton& element, const std::string& name, bool selected, bool matching) override;
    void PlaceElement(std::size_t index) override;

private:
    void FitWidthToImage(EditableButton& element);
};

// A panel that draws its controller's image of each name above its text.
class SmartFilledWithImage : public SmartFilledComponent
{
public:
    using SmartFilledComponent::SmartFilledComponent;
    void OnElementUpdated(EditableButton& element, const std::string& name, bool selected, bool matching) override;
    void PlaceElement(std::size_t index) override;
    juce::Font ElementFont(const EditableButton& element) const override;
    std::string ImageName(const std::string& text) const { return GetName() + " image " + text; }

    std::int32_t mImageHorizontalPadding = 15;
    std::int32_t mImageTopPadding = 15;
    std::int32_t mImageCorner = 0;
};
} // namespace Veloran::JuceVeloranLib
