/*
 * Declares the editable filter button that replaces the gradient outline of its base with a
 * rounded one; the override forwards to its own drawing method.
 */
#pragma once
// A filter button of the browser views placed by GUI XML, with its own
// rounded outline.
#include "juceveloranlib/src/PresetBrowser/FilterPanels/EditableButton.h"

namespace Veloran::JuceVeloranLib
{
class FilterItem : public EditableButton
{
public:
    using EditableButton::EditableButton;

    // The creator of "filteritem".
    static std::unique_ptr<FilterItem> Create(const XmlTools::Node* node, const std::string& name,
                                              DeclarativeUI::UIBuilderContext& context);

    // Strokes the top edge in the first colour and the bottom edge in the second, with corners
    // fading to the side colour. Draws nothing when the item or a parent is disabled.
    void DrawOutline(juce::Graphics& g, float x, float y, float width, float height, float cornerSize,
                     const juce::Colour& first, const juce::Colour& second);
    void DrawGradientOutline(juce::Graphics& g, float x, float y, float width, float height, float cornerSize,
                             const juce::Colour& light, const juce::Colour& dark, bool down) override;

    // Opaque, so the sides look the same in both pressed states.
    static constexpr std::uint32_t kSideColour = 0xFF1E1E23u;

private:
    bool EnabledInTree() const
    {
        for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
            if (!c->isEnabled())
                return false;
        return true;
    }
};
} // namespace Veloran::JuceVeloranLib
