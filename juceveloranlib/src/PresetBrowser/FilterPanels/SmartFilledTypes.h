#pragma once
// The types panel: every type that still matches shows, under its title, a
// panel of its subtypes that works with the subtypes controller.
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledComponent.h"

namespace Veloran::JuceVeloranLib
{
class SmartFilledTypes : public SmartFilledComponent
{
public:
    SmartFilledTypes(const std::string& name, const FilledComponentParams& params);

    void OnElementUpdated(EditableButton& element, const std::string& name, bool selected, bool matching) override;
    void PlaceElement(std::size_t index) override;
    void HighlightElement(std::int32_t index) override;
    using SmartFilledComponent::HighlightElement;
    void OnFocusGained(DeclarativeUI::SmartComponent* component) override;
    bool keyPressed(const juce::KeyPress& key) override;

    std::string ContainerName(const std::string& type) const { return GetName() + " subtypes filter zoomable " + type; }
    std::string SubtypePanelName(const std::string& type) const { return GetName() + " subtypes filter " + type; }

    std::int32_t mSubtypePanelHeight = 350;
    std::int32_t mSubtypePanelWidth = 750;
    FilledComponentParams mSubtypePanelParams;
    std::int32_t mFocusedTypeIndex = 0;
};
} // namespace Veloran::JuceVeloranLib
